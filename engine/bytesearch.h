// Finding bytes in a text sixteen at a time, for the short searches that
// cutting statements makes (a name's end, a value's end, the next ";"), where
// a call of memchr costs more than the search. Inside the project only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorlscript_detail {

#if defined(__SSE2__)
// Which of the sixteen bytes at p equal any of Bytes, one bit each.
template <char... Bytes>
unsigned matches16(const char* p)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(Bytes)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The first position at or after from where text holds one of Bytes, or npos.
// readable (at least text.size()) is how many bytes from text.data() on may
// be read: a caller whose text lies inside a larger buffer lets the search
// look at whole blocks past the text's end, whose matches it ignores.
template <char... Bytes>
std::size_t firstof(std::string_view text, std::size_t from, std::size_t readable)
{
    const char* const data = text.data();
    std::size_t i = from;
#if defined(__SSE2__)
    constexpr std::size_t block = 16;
    for (; i < text.size() && readable - i >= block; i += block) {
        unsigned found = matches16<Bytes...>(data + i);
        if (text.size() - i < block)
            found &= (1u << (text.size() - i)) - 1;
        if (found != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(found));
    }
#endif
    for (; i < text.size(); ++i)
        if (((data[i] == Bytes) || ...))
            return i;
    return std::string_view::npos;
}

// Where the first stop byte lies in [p, end), or end, and how many counted
// bytes come before it.
struct StopAndCount {
    const char* stop;
    std::size_t counted;
};

// Set bits one at a time: the counted bytes are line feeds, a statement holds
// one or two, and the instruction that counts them is not in every x86-64.
inline std::size_t bitcount(std::uint64_t bits)
{
    std::size_t count = 0;
    for (; bits != 0; bits &= bits - 1)
        ++count;
    return count;
}

template <char Stop, char Counted>
StopAndCount findcounting(const char* p, const char* end)
{
    std::size_t counted = 0;
#if defined(__SSE2__)
    constexpr std::ptrdiff_t block = 16;
    for (; end - p >= block; p += block) {
        const unsigned stops = matches16<Stop>(p);
        const unsigned counts = matches16<Counted>(p);
        if (stops != 0) {
            const int at = __builtin_ctz(stops);
            return {p + at, counted + bitcount(counts & ((1u << at) - 1))};
        }
        counted += bitcount(counts);
    }
#endif
    for (; p < end; ++p) {
        if (*p == Stop)
            return {p, counted};
        counted += *p == Counted ? 1 : 0;
    }
    return {end, counted};
}

}  // namespace quorlscript_detail
