// Script file bytes to the engine's script text. The text is what reading the
// file line by line through the toolkit's text stream (encoding detected from
// its byte-order mark, each line followed by one LF) and converting the lines
// to the locale's narrow encoding gives, computed in one pass over the bytes.
#pragma once

#include "unicode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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

class ScriptTextWriter;

// Decodes a file's bytes piece by piece as they are read, into the script text.
class ScriptDecoder {
public:
    // expected: about how many bytes the script text will have.
    explicit ScriptDecoder(std::size_t expected);
    ~ScriptDecoder();
    ScriptDecoder(const ScriptDecoder&) = delete;
    ScriptDecoder& operator=(const ScriptDecoder&) = delete;

    // Decodes the front of the bytes that makes whole characters, and gives
    // how many bytes it took: the rest must come again, with what follows it
    // in the file. With end, the bytes run to the end of the file.
    std::size_t feed(const char* data, std::size_t size, bool end);

    // Decoding stops at the first undecodable or unrepresentable character.
    Decoded::Outcome outcome() const { return outcome_; }
    // The line the text has reached (1-based).
    std::uint32_t currentline() const;
    // The script text, once the end of the file has been fed.
    std::string finish();

private:
    std::size_t feedunmarked(const unsigned char* b, std::size_t n, bool end);
    template <Encoding encoding>
    std::size_t feedmarked(const unsigned char* b, std::size_t n, bool end);

    std::unique_ptr<ScriptTextWriter> out_;
    Decoded::Outcome outcome_ = Decoded::Outcome::decoded;
    Encoding encoding_{};
    bool started_ = false;
    bool silent_ = false;  // the file ended before the stream could tell its encoding
    bool latin1_ = false;
    std::size_t decided_ = 0;  // bytes the stream read before it knew the encoding
    std::size_t offset_ = 0;   // bytes of the file decoded so far
};

// Replaces the bytes of a file with its script text; on a refusal the text is
// left empty. Uses the C library's current LC_CTYPE locale.
Decoded decodescript(std::string& text);

// The line (1-based) of the first byte sequence that the encoding named by
// the data's byte-order mark cannot decode, or 0 when all of it decodes.
// Data without a mark always decodes (UTF-8, else ISO-8859-1).
std::uint32_t undecodableline(const char* data, std::size_t size);
