// Cutting a statement whose ";" lies within the 64 bytes from its start, all
// at once: the positions of every ";", line feed, "@", blank, "=", tab and "$"
// in those bytes as bit masks, and each part of the statement from a few bit
// operations, where cutstatement searches the bytes part by part. It cuts
// exactly as cutstatement does (tests/engine/windowcut_test.cpp holds it to
// that, and the documents fuzz harness compares the language server's outline,
// cut by cutstatement, with what the engine evaluates); the evaluator uses it
// for every statement short enough and not at the very end of the script.
// Inside the project only.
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
    bool reference = false;         // a definition's field holds a "$"
};

#if defined(__SSE2__)
inline std::uint64_t movemask(__m128i bytes)
{
    return static_cast<std::uint16_t>(_mm_movemask_epi8(bytes));
}

// Where the bytes a statement divides at lie in a window, one bit a byte.
struct WindowMasks {
    std::uint64_t linefeeds = 0, white = 0, delimiters = 0, ats = 0, dollars = 0;
};

// The masks of the four 16-byte blocks. All four, though the statement may
// end in the first: a loop over as many blocks as it takes was a branch
// mispredicted at about every other statement, which cost more than the
// blocks it skipped.
inline WindowMasks windowmasks(const __m128i (&window)[4])
{
    WindowMasks masks;
    for (unsigned b = 0; b < 4; ++b) {
        const __m128i block = window[b];
        const __m128i linefeeds = _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'));
        const __m128i blanks = _mm_cmpeq_epi8(block, _mm_set1_epi8(' '));
        const __m128i tabs = _mm_cmpeq_epi8(block, _mm_set1_epi8('\t'));
        const __m128i equals = _mm_cmpeq_epi8(block, _mm_set1_epi8('='));
        const unsigned shift = 16 * b;
        masks.linefeeds |= movemask(linefeeds) << shift;
        masks.white |= movemask(_mm_or_si128(_mm_or_si128(blanks, tabs), linefeeds)) << shift;
        masks.delimiters |= movemask(_mm_or_si128(blanks, equals)) << shift;
        masks.ats |= movemask(_mm_cmpeq_epi8(block, _mm_set1_epi8('@'))) << shift;
        masks.dollars |= movemask(_mm_cmpeq_epi8(block, _mm_set1_epi8('$'))) << shift;
    }
    return masks;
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

// Cuts the statement that starts at p, whose 64 bytes from p on must all be
// readable. False when no ";" lies among them: then cutstatement must.
inline bool cutinwindow(const char* p, WindowCut& out)
{
    const __m128i window[4] = {
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)),
    };
    const __m128i semicolon = _mm_set1_epi8(';');
    const std::uint64_t semicolons =
        movemask(_mm_cmpeq_epi8(window[0], semicolon)) | movemask(_mm_cmpeq_epi8(window[1], semicolon)) << 16 |
        movemask(_mm_cmpeq_epi8(window[2], semicolon)) << 32 | movemask(_mm_cmpeq_epi8(window[3], semicolon)) << 48;
    if (semicolons == 0)
        return false;
    const std::size_t end = lowest(semicolons);  // below 64
    const std::uint64_t inside = (std::uint64_t{1} << end) - 1;
    const WindowMasks masks = windowmasks(window);
    const std::uint64_t linefeeds = masks.linefeeds & inside;
    const std::uint64_t white = masks.white & inside;

    out.length = end;
    out.linefeeds = bitcount(linefeeds);
    StatementText& cut = out.cut;
    cut = StatementText();
    const std::uint64_t text = inside & ~white;  // bytes that are no white space
    cut.lead = text == 0 ? end : lowest(text);
    out.leadlinefeeds = bitcount(linefeeds & ~from(cut.lead));
    const std::size_t lead = cut.lead;
    if (lead < end && p[lead] == '#') {
        cut.kind = StatementText::Kind::comment;
        return true;
    }
    cut.kind = StatementText::Kind::failed;
    const std::uint64_t ats = masks.ats & inside & from(lead) & ~from(lead + atsignwithin);
    if (ats == 0) {
        cut.error = qrlmessage::invalidcommand;
        return true;
    }
    const std::size_t at = lowest(ats);
    const std::uint64_t delimiters = masks.delimiters & inside & from(at + 1);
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
    out.reference = (masks.dollars & from(start) & ~from(fieldend)) != 0;
    return true;
}
#else
inline bool cutinwindow(const char*, WindowCut&)
{
    return false;
}
#endif

}  // namespace quorlscript_detail
