// Unicode primitives: byte-order marks, one UTF-8, UTF-16 or UTF-32 sequence
// decoded or one character encoded as UTF-8, and whether the locale's
// encoding is UTF-8. Shared by the decoder of script files and the text that
// crosses between the engine and the toolkit. The sequence functions are
// here, inline, because the decoder calls them for every character.
#pragma once

#include <cstddef>
#include <cstdint>

enum class Encoding { unmarked, utf8, utf16le, utf16be, utf32le, utf32be };

namespace unicode {

// What a sequence function gives for bytes that make no character, and for
// a sequence that the end of the data cuts short where that can be told.
inline constexpr std::size_t invalid = 0;
inline constexpr std::size_t incomplete = static_cast<std::size_t>(-1);

inline bool iscont(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at b, or invalid.
inline std::size_t utf8sequence(const unsigned char* b, std::size_t n, char32_t& cp)
{
    const unsigned char c = b[0];
    if (c < 0x80)
        return cp = c, 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        len = 3, cp = c & 0x0F, lo = (c == 0xE0 ? 0xA0 : 0x80), hi = (c == 0xED ? 0x9F : 0xBF);
    else if (c >= 0xF0 && c <= 0xF4)
        len = 4, cp = c & 0x07, lo = (c == 0xF0 ? 0x90 : 0x80), hi = (c == 0xF4 ? 0x8F : 0xBF);
    else
        return invalid;
    if (n < len || b[1] < lo || b[1] > hi)
        return invalid;
    for (std::size_t i = 1; i < len; ++i) {
        if (!iscont(b[i]))
            return invalid;
        cp = (cp << 6) | (b[i] & 0x3F);
    }
    return len;
}

inline char32_t unit16(const unsigned char* b, bool le)
{
    return le ? char32_t(b[0] | (b[1] << 8)) : char32_t((b[0] << 8) | b[1]);
}

inline std::size_t utf16sequence(const unsigned char* b, std::size_t n, bool le, char32_t& cp)
{
    if (n < 2)
        return invalid;
    cp = unit16(b, le);
    if (cp >= 0xDC00 && cp <= 0xDFFF)
        return invalid;
    if (cp < 0xD800 || cp > 0xDBFF)
        return 2;
    if (n < 4)
        return invalid;
    const char32_t low = unit16(b + 2, le);
    if (low < 0xDC00 || low > 0xDFFF)
        return invalid;
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    return 4;
}

inline std::size_t utf32sequence(const unsigned char* b, std::size_t n, bool le, char32_t& cp)
{
    if (n < 4)
        return invalid;
    cp = le ? char32_t(b[0] | (b[1] << 8) | (b[2] << 16) | (char32_t(b[3]) << 24))
            : char32_t((char32_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return invalid;
    return 4;
}

inline std::size_t markedsequence(Encoding encoding, const unsigned char* b, std::size_t n, char32_t& cp)
{
    switch (encoding) {
    case Encoding::utf8:
        return utf8sequence(b, n, cp);
    case Encoding::utf16le:
        return utf16sequence(b, n, true, cp);
    case Encoding::utf16be:
        return utf16sequence(b, n, false, cp);
    case Encoding::utf32le:
        return utf32sequence(b, n, true, cp);
    case Encoding::utf32be:
        return utf32sequence(b, n, false, cp);
    case Encoding::unmarked:
        break;
    }
    return invalid;
}

// Writes cp (at most 0x10FFFF, no surrogate) as UTF-8 and gives how many
// bytes it took, 1 to 4.
inline std::size_t encodeutf8(char32_t cp, char* bytes)
{
    if (cp < 0x80)
        return bytes[0] = static_cast<char>(cp), 1;
    std::size_t n;
    if (cp < 0x800)
        n = 2, bytes[0] = char(0xC0 | (cp >> 6));
    else if (cp < 0x10000)
        n = 3, bytes[0] = char(0xE0 | (cp >> 12));
    else
        n = 4, bytes[0] = char(0xF0 | (cp >> 18));
    for (std::size_t i = 1; i < n; ++i)
        bytes[i] = char(0x80 | ((cp >> (6 * (n - 1 - i))) & 0x3F));
    return n;
}

// The byte-order marks the toolkit's automatic detection recognises.
inline Encoding markedencoding(const unsigned char* b, std::size_t n, std::size_t& bomsize)
{
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return bomsize = 3, Encoding::utf8;
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
        return bomsize = 4, Encoding::utf32le;
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        return bomsize = 4, Encoding::utf32be;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return bomsize = 2, Encoding::utf16le;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return bomsize = 2, Encoding::utf16be;
    return bomsize = 0, Encoding::unmarked;
}

}  // namespace unicode

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool isvalidutf8(const char* data, std::size_t size);

// The encoding the data's byte-order mark names, or unmarked.
Encoding markedencoding(const char* data, std::size_t size);

// Whether the data starts with a UTF-8, UTF-16 or UTF-32 byte-order mark.
bool startswithbom(const char* data, std::size_t size);

// Whether the C library's current LC_CTYPE locale is a UTF-8 one.
bool isutf8locale();
