// Looking at eight bytes at once: tests on a 64-bit word that hold for any of
// its bytes, for scanning text that is mostly plain a word at a time.
#pragma once

#include <cstdint>
#include <cstring>

namespace wordbytes {

inline constexpr std::uint64_t ones = 0x0101010101010101ULL;
inline constexpr std::uint64_t highbits = 0x8080808080808080ULL;

// The eight bytes at p, as they lie in memory.
inline std::uint64_t load(const void* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Whether any of the word's bytes is c.
inline bool hasbyte(std::uint64_t word, unsigned char c)
{
    const std::uint64_t x = word ^ (ones * c);
    return ((x - ones) & ~x & highbits) != 0;
}

// Whether any of the word's bytes is below n (n at most 0x80).
inline bool hasbelow(std::uint64_t word, unsigned n)
{
    return ((word - ones * n) & ~word & highbits) != 0;
}

}  // namespace wordbytes
