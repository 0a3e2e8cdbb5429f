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

// The window is read with vector compares on x86-64, where SSE2 is always
// there and wider ones may be; elsewhere cutstatement cuts every statement.
#if defined(__x86_64__) && defined(__GNUC__)
#define QUORLSCRIPT_VECTOR_TARGETS 1
#include <immintrin.h>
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

// Where the bytes a statement divides at lie in a window, one bit a byte.
struct WindowMasks {
    std::uint64_t semicolons = 0, linefeeds = 0, white = 0, delimiters = 0, ats = 0, dollars = 0;
};

#if defined(QUORLSCRIPT_VECTOR_TARGETS)
// The masks of the 64 bytes at p, in as many blocks as the processor
// compares at once. Avx2Masks::of() is compiled for AVX2, so a function that
// inlines it must be too: the evaluator picks one of the two at run time.
// Both give the same masks: the window cut's tests hold each to
// cutstatement. (AVX-512's 64-byte compares were measured too, on a
// processor that has them: slower than AVX2's, though faster than SSE2's.)

// Four blocks of 16 bytes: SSE2, which every x86-64 processor has. All four,
// though the statement may end in the first: a loop over as many blocks as
// it takes was a branch mispredicted at about every other statement, which
// cost more than the blocks it skipped.
struct NarrowMasks {
    static WindowMasks of(const char* p)
    {
        WindowMasks masks;
        for (std::size_t b = 0; b < 4; ++b) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * b));
            const auto bits = [](__m128i matches) {
                return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))};
            };
            const __m128i linefeeds = _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'));
            const __m128i blanks = _mm_cmpeq_epi8(block, _mm_set1_epi8(' '));
            const __m128i tabs = _mm_cmpeq_epi8(block, _mm_set1_epi8('\t'));
            const __m128i equals = _mm_cmpeq_epi8(block, _mm_set1_epi8('='));
            const std::size_t shift = 16 * b;
            masks.semicolons |= bits(_mm_cmpeq_epi8(block, _mm_set1_epi8(';'))) << shift;
            masks.linefeeds |= bits(linefeeds) << shift;
            masks.white |= bits(_mm_or_si128(_mm_or_si128(blanks, tabs), linefeeds)) << shift;
            masks.delimiters |= bits(_mm_or_si128(blanks, equals)) << shift;
            masks.ats |= bits(_mm_cmpeq_epi8(block, _mm_set1_epi8('@'))) << shift;
            masks.dollars |= bits(_mm_cmpeq_epi8(block, _mm_set1_epi8('$'))) << shift;
        }
        return masks;
    }
};

// Two blocks of 32 bytes: AVX2.
struct Avx2Masks {
    [[gnu::target("avx2")]] static std::uint64_t bits(const __m256i& matches)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(matches));
    }

    [[gnu::target("avx2")]] static WindowMasks of(const char* p)
    {
        WindowMasks masks;
        for (std::size_t b = 0; b < 2; ++b) {
            const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * b));
            const __m256i linefeeds = _mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n'));
            const __m256i blanks = _mm256_cmpeq_epi8(block, _mm256_set1_epi8(' '));
            const __m256i tabs = _mm256_cmpeq_epi8(block, _mm256_set1_epi8('\t'));
            const __m256i equals = _mm256_cmpeq_epi8(block, _mm256_set1_epi8('='));
            const std::size_t shift = 32 * b;
            masks.semicolons |= bits(_mm256_cmpeq_epi8(block, _mm256_set1_epi8(';'))) << shift;
            masks.linefeeds |= bits(linefeeds) << shift;
            masks.white |= bits(_mm256_or_si256(_mm256_or_si256(blanks, tabs), linefeeds)) << shift;
            masks.delimiters |= bits(_mm256_or_si256(blanks, equals)) << shift;
            masks.ats |= bits(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('@'))) << shift;
            masks.dollars |= bits(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('$'))) << shift;
        }
        return masks;
    }
};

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
// readable, reading them with Masks. False when no ";" lies among them: then
// cutstatement must.
template <typename Masks = NarrowMasks>
[[gnu::always_inline]] inline bool cutinwindow(const char* p, WindowCut& out)
{
    const WindowMasks masks = Masks::of(p);
    if (masks.semicolons == 0)
        return false;
    const std::size_t end = lowest(masks.semicolons);  // below 64
    const std::uint64_t inside = (std::uint64_t{1} << end) - 1;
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
struct NarrowMasks {};

template <typename Masks = NarrowMasks>
bool cutinwindow(const char*, WindowCut&)
{
    return false;
}
#endif

}  // namespace quorlscript_detail
