// Counting one byte value in a text, at memory speed. The evaluator counts the
// line feeds of every statement and the ";" of a whole script with it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorlscript_detail {

// How often c occurs in text.
//
// Written with explicit SSE2 instructions rather than a loop left for the
// compiler to vectorise: GCC 12 at -O3 turned a plain loop that summed
// sixteen byte compares into a narrow accumulator into code that added 0xFF
// for each match instead of 1. Here each byte lane counts its own matches by
// subtracting the compare's all-ones (-1), for at most 255 blocks so that no
// lane wraps, and a sum of absolute differences against zero adds the lanes up.
inline std::size_t countbyte(std::string_view text, char c)
{
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    constexpr std::size_t block = 16;
    constexpr std::size_t mostblocks = 255;  // a byte lane holds 255 matches
    const __m128i needle = _mm_set1_epi8(c);
    const __m128i zero = _mm_setzero_si128();
    while (size - i >= block) {
        const std::size_t blocks = std::min((size - i) / block, mostblocks);
        __m128i lanes = zero;
        for (std::size_t b = 0; b < blocks; ++b, i += block) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, needle));
        }
        const __m128i halves = _mm_sad_epu8(lanes, zero);  // two 64-bit sums
        const __m128i sum = _mm_add_epi64(halves, _mm_unpackhi_epi64(halves, halves));
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sum));
    }
#endif
    for (; i < size; ++i)
        count += data[i] == c ? 1 : 0;
    return count;
}

}  // namespace quorlscript_detail
