// Cutting a statement whose ";" lies within the 64 bytes from its start, all
// at once: the positions of every ";", line feed, "@", blank, "=" and tab in
// those bytes as bit masks, and each part of the statement from a few bit
// operations, where cutstatement searches the bytes part by part. It cuts
// exactly as cutstatement does (the tests and the "cut" fuzz harness hold it
// to that); the evaluator uses it for every statement that is short enough
// and not at the very end of the script. Inside the project only.
#pragma once

#include "quorlscript.h"
#include "statementtext.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorlscript_detail {

constexpr std::size_t cutwindow = 64;

// A statement cut within a window, and what the evaluator counts with it.
struct WindowCut {
    StatementText cut;
    std::size_t length = 0;         // of its text, up to its ";"
    std::size_t linefeeds = 0;      // in its text
    std::size_t leadlinefeeds = 0;  // in the white space before its first byte
};

#if defined(__SSE2__)
// Which of the 64 bytes at p equal c, one bit each.
inline std::uint64_t bytemask64(const __m128i (&blocks)[4], char c)
{
    const __m128i needle = _mm_set1_epi8(c);
    std::uint64_t mask = 0;
    for (int b = 0; b < 4; ++b)
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(blocks[b], needle)))}
                << (16 * b);
    return mask;
}

// Bits from..63.
inline std::uint64_t from(std::size_t bit)
{
    return bit >= 64 ? 0 : ~std::uint64_t{0} << bit;
}

inline std::size_t lowest(std::uint64_t bits)
{
    return static_cast<std::size_t>(__builtin_ctzll(bits));
}

inline std::size_t countbits(std::uint64_t bits)
{
    std::size_t count = 0;
    for (; bits != 0; bits &= bits - 1)
        ++count;
    return count;
}

// Cuts the statement that starts at p, whose 64 bytes from p on must all be
// readable. False when no ";" lies among them: then cutstatement must.
inline bool cutinwindow(const char* p, WindowCut& out)
{
    const __m128i blocks[4] = {
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)),
    };
    const std::uint64_t semicolons = bytemask64(blocks, ';');
    if (semicolons == 0)
        return false;
    const std::size_t end = lowest(semicolons);  // below 64
    const std::uint64_t inside = (std::uint64_t{1} << end) - 1;
    const std::uint64_t linefeeds = bytemask64(blocks, '\n') & inside;
    const std::uint64_t blanks = bytemask64(blocks, ' ') & inside;
    const std::uint64_t white = blanks | linefeeds | (bytemask64(blocks, '\t') & inside);

    out.length = end;
    out.linefeeds = countbits(linefeeds);
    StatementText& cut = out.cut;
    cut = StatementText();
    const std::uint64_t text = inside & ~white;  // bytes that are no white space
    cut.lead = text == 0 ? end : lowest(text);
    out.leadlinefeeds = countbits(linefeeds & ~from(cut.lead));
    const std::size_t lead = cut.lead;
    if (lead < end && p[lead] == '#') {
        cut.kind = StatementText::Kind::comment;
        return true;
    }
    cut.kind = StatementText::Kind::failed;
    // The "@" among the nine bytes from the lead on.
    const std::uint64_t ats = bytemask64(blocks, '@') & inside & from(lead) & ~from(lead + 9);
    if (ats == 0) {
        cut.error = qrlmessage::invalidcommand;
        return true;
    }
    const std::size_t at = lowest(ats);
    const std::uint64_t delimiters = (blanks | (bytemask64(blocks, '=') & inside)) & from(at + 1);
    if (delimiters == 0 || lowest(delimiters) == end - 1) {
        cut.error = qrlmessage::invalidvalue;
        return true;
    }
    const std::size_t delimiter = lowest(delimiters);
    const std::uint64_t fieldbytes = text & from(delimiter + 2);
    if (fieldbytes == 0) {
        cut.error = qrlmessage::novalue;
        return true;
    }
    const std::size_t start = lowest(fieldbytes);
    const std::uint64_t after = white & from(start);
    const std::size_t fieldend = after == 0 ? end : lowest(after) + 1;
    cut.kind = StatementText::Kind::definition;
    cut.type = std::string_view(p + lead, at - lead);
    cut.name = std::string_view(p + at + 1, delimiter - at - 1);
    cut.field = std::string_view(p + start, fieldend - start);
    return true;
}
#else
inline bool cutinwindow(const char*, WindowCut&)
{
    return false;
}
#endif

}  // namespace quorlscript_detail
