// Script file bytes to the engine's script text. The text is what reading the
// file line by line through the toolkit's text stream (encoding detected from
// its byte-order mark, each line followed by one LF) and converting the lines
// to the locale's narrow encoding gives, computed in one pass over the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Decoded {
    enum class Outcome {
        decoded,
        undecodable,      // bytes invalid in the encoding the byte-order mark names
        unrepresentable,  // text the locale's narrow encoding cannot hold
    };
    Outcome outcome = Outcome::decoded;
    std::uint32_t line = 0;  // 1-based line of the first undecodable or unrepresentable text
};

// Replaces the bytes of a file with its script text; on a refusal the text is
// left empty. Uses the C library's current LC_CTYPE locale.
Decoded decodescript(std::string& text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool isvalidutf8(const char* data, std::size_t size);

// The line (1-based) of the first byte sequence that the encoding named by
// the data's byte-order mark cannot decode, or 0 when all of it decodes.
// Data without a mark always decodes (UTF-8, else ISO-8859-1).
std::uint32_t undecodableline(const char* data, std::size_t size);

// Whether the data starts with a UTF-8, UTF-16 or UTF-32 byte-order mark.
bool startswithbom(const char* data, std::size_t size);
