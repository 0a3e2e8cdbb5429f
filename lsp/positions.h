// Positions in a document as the protocol counts them: a line and a
// character, the character counted in UTF-16 code units unless the client
// and the server agreed on UTF-8 bytes. Lines end at LF, CR LF or a lone CR,
// as the protocol says. Documents are UTF-8.
#pragma once

#include "scripttext.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

enum class PositionEncoding { utf16, utf8 };

struct Position {
    std::size_t line = 0;
    std::size_t character = 0;
};

// The byte offset of (line, character) in text; a line past the end gives
// the end of the text, a character past the end of its line the line's end
// (as the protocol asks), and a character inside a code point the point's
// start.
std::size_t byteoffset(std::string_view text, std::size_t line, std::size_t character, PositionEncoding encoding);

// The position of a byte offset (at most the text's size), reading the text
// up to it.
Position positionat(std::string_view text, std::size_t offset, PositionEncoding encoding);

// Where each line of a text begins, and how many UTF-16 units the text
// before every 64th byte takes: positions to byte offsets and back without
// reading the text before the line, nor, for a position, more than 64
// bytes of it.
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
    // UTF-16 units the bytes before offset take fewer than their number.
    std::size_t unitsaved(std::string_view text, std::size_t offset) const;

    std::vector<std::size_t> starts_;
    std::vector<std::uint64_t> savedbefore_;  // unitsaved at every multiple of checkpoint
    static constexpr std::size_t checkpoint = 64;
};

// Places in a document's script text (what the engine reads: scripttext.h)
// as positions in the editor's own text, and back.
struct EditorPlaces {
    std::string_view editortext;
    const LineIndex& lines;  // of the editor's text
    const ScriptTextMap& map;
    PositionEncoding encoding = PositionEncoding::utf16;

    Position position(std::size_t scriptoffset) const
    {
        return lines.position(editortext, map.original(scriptoffset), encoding);
    }
    std::size_t offset(Position at) const { return map.script(lines.offset(editortext, at, encoding)); }
};
