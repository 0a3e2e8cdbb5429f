/*
 * Whole buffers are checked here by stepping through them with the header's inline sequence
 * functions; both byte-order-mark questions share one detector, and the locale question goes to
 * the C library.
 */
#include "unicode.h"

#include <cstring>
#include <langinfo.h>

bool isvalidutf8(const char* data, std::size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t pos = 0; pos < size;) {
        // Runs of ASCII go eight bytes at a time.
        std::uint64_t word;
        // The size test must come first, or memcpy would read past the end; memcpy also copes with
        // an unaligned b + pos.
        if (size - pos >= 8 && (std::memcpy(&word, b + pos, 8), (word & 0x8080808080808080ULL) == 0)) {
            pos += 8;
            continue;
        }
        char32_t cp;
        const std::size_t len = unicode::utf8sequence(b + pos, size - pos, cp);
        if (len == unicode::invalid)
            return false;
        pos += len;
    }
    return true;
}

Encoding markedencoding(const char* data, std::size_t size)
{
    std::size_t bomsize;
    return unicode::markedencoding(reinterpret_cast<const unsigned char*>(data), size, bomsize);
}

bool startswithbom(const char* data, std::size_t size)
{
    return markedencoding(data, size) != Encoding::unmarked;
}

bool isutf8locale()
{
    // The answer is false until setlocale has selected a UTF-8 locale.
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}
