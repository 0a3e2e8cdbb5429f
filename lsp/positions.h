// Positions in a document as the protocol counts them: a line and a
// character, the character counted in UTF-16 code units unless the client
// and the server agreed on UTF-8 bytes. Documents are UTF-8.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

enum class PositionEncoding { utf16, utf8 };

// The byte offset of (line, character) in text; a line past the end gives
// the end of the text, a character past the end of its line the line's end
// (as the protocol asks), and a character inside a code point the point's
// start.
std::size_t byteoffset(std::string_view text, std::size_t line, std::size_t character, PositionEncoding encoding);

// How many characters (in the encoding) the line has, without its line break.
std::size_t linelength(std::string_view text, std::size_t line, PositionEncoding encoding);

struct Position {
    std::size_t line = 0;
    std::size_t character = 0;
};

// Where each line of a text begins: positions to byte offsets and back
// without reading the text before the line.
class LineIndex {
public:
    explicit LineIndex(std::string_view text);

    // As byteoffset does.
    std::size_t offset(std::string_view text, Position position, PositionEncoding encoding) const;
    // The position of a byte offset (at most the text's size).
    Position position(std::string_view text, std::size_t offset, PositionEncoding encoding) const;
    // Where a line begins; npos past the last line.
    std::size_t linestart(std::size_t line) const
    {
        return line < starts_.size() ? starts_[line] : std::string_view::npos;
    }

private:
    std::vector<std::size_t> starts_;
};
