#include "positions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Where the line break that ends the line starting at start begins, and
// where the next line starts; both the text's size on the last line.
std::size_t breakafter(std::string_view text, std::size_t start, std::size_t& next)
{
    for (std::size_t at = start; at < text.size(); ++at) {
        if (text[at] == '\n') {
            next = at + 1;
            return at;
        }
        if (text[at] == '\r') {
            next = at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
            return at;
        }
    }
    next = text.size();
    return text.size();
}

// Where line begins, or the text's size when it has fewer lines.
std::size_t linestart(std::string_view text, std::size_t line)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < line; ++i) {
        std::size_t next = 0;
        if (breakafter(text, at, next) == text.size())
            return text.size();
        at = next;
    }
    return at;
}

std::size_t lineend(std::string_view text, std::size_t start)
{
    std::size_t next = 0;
    return breakafter(text, start, next);
}

// The bytes of the UTF-8 sequence that lead starts, and the UTF-16 units it
// takes, by the lead byte alone.
void measurelead(unsigned char lead, std::size_t& bytes, std::size_t& units)
{
    if (lead >= 0xF0 && lead <= 0xF4) {
        bytes = 4;
        units = 2;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        bytes = 3;
        units = 1;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        bytes = 2;
        units = 1;
    } else {
        bytes = 1;
        units = 1;
    }
}

// The same for the sequence at text[at]: a lead byte whose following bytes
// are not all continuation bytes (so never one before a line break) starts
// no sequence and counts as one of each, as a byte that starts none does.
void measure(std::string_view text, std::size_t at, std::size_t& bytes, std::size_t& units)
{
    measurelead(static_cast<unsigned char>(text[at]), bytes, units);
    for (std::size_t i = 1; i < bytes; ++i)
        if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            bytes = 1;
            units = 1;
            return;
        }
}

// The byte offset of the character-th character of the line [start, end).
std::size_t offsetinline(std::string_view text, std::size_t start, std::size_t end, std::size_t character,
                         PositionEncoding encoding)
{
    if (encoding == PositionEncoding::utf8)
        return character >= end - start ? end : start + character;
    std::size_t at = start;
    std::size_t counted = 0;
    while (at < end) {
        std::size_t bytes = 1;
        std::size_t units = 1;
        measure(text, at, bytes, units);
        if (counted + units > character)
            return at;
        counted += units;
        at += bytes < end - at ? bytes : end - at;
    }
    return end;
}

// How many bytes fewer than UTF-16 units the sequences that start in
// [start, end) hold: a sequence of n bytes takes one unit, or two for four
// bytes; one that end cuts counts whole, as the line index counts the
// sequences before each of its checkpoints. Counted as measure counts, so
// that both agree on any bytes.
std::size_t saved(std::string_view text, std::size_t start, std::size_t end)
{
    std::size_t fewer = 0;
    for (std::size_t at = start; at < end;) {
        std::size_t bytes = 1;
        std::size_t units = 1;
        measure(text, at, bytes, units);
        fewer += bytes > units ? bytes - units : 0;
        at += bytes;
    }
    return fewer;
}

// The start of the sequence that offset lies inside, or offset.
std::size_t sequencestart(std::string_view text, std::size_t offset)
{
    for (std::size_t back = 1; back <= 3 && back <= offset; ++back) {
        const std::size_t at = offset - back;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;  // a continuation byte: the lead is further back
        std::size_t bytes = 1;
        std::size_t units = 1;
        measure(text, at, bytes, units);
        return bytes > back ? at : offset;
    }
    return offset;
}

}  // namespace

std::size_t byteoffset(std::string_view text, std::size_t line, std::size_t character, PositionEncoding encoding)
{
    const std::size_t start = linestart(text, line);
    return offsetinline(text, start, lineend(text, start), character, encoding);
}

// In UTF-16 units, an offset inside a character has the position of the
// character's start.
Position positionat(std::string_view text, std::size_t offset, PositionEncoding encoding)
{
    offset = std::min(offset, text.size());
    if (encoding == PositionEncoding::utf16)
        offset = sequencestart(text, offset);
    Position at;
    std::size_t start = 0;
    for (std::size_t next = 0; breakafter(text, start, next) < offset && next <= offset; start = next)
        ++at.line;
    at.character = offset - start - (encoding == PositionEncoding::utf16 ? saved(text, start, offset) : 0);
    return at;
}

LineIndex::LineIndex(std::string_view text)
{
    starts_.push_back(0);
    if (text.find('\r') == std::string_view::npos) {
        // Lines end at LF only: found at memory speed.
        for (const char *at = text.data(), *end = text.data() + text.size();
             (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr;)
            starts_.push_back(static_cast<std::size_t>(++at - text.data()));
    } else {
        for (std::size_t start = 0, next = 0; breakafter(text, start, next) < text.size(); start = next)
            starts_.push_back(next);
    }
    // Each checkpoint counts the sequences that start before it, whole. A
    // stretch of ASCII, which saves nothing, is passed eight bytes at a time.
    std::uint64_t fewer = 0;
    std::size_t at = 0;
    for (std::size_t point = 0; point <= text.size(); point += checkpoint) {
        if (at + checkpoint == point) {
            std::uint64_t high = 0;
            for (std::size_t word = 0; word < checkpoint; word += 8) {
                std::uint64_t bytes = 0;
                std::memcpy(&bytes, text.data() + at + word, 8);
                high |= bytes;
            }
            if ((high & 0x8080808080808080u) == 0)
                at = point;
        }
        for (; at < point;) {
            std::size_t bytes = 1;
            std::size_t units = 1;
            measure(text, at, bytes, units);
            fewer += bytes > units ? bytes - units : 0;
            at += bytes;
        }
        savedbefore_.push_back(fewer);
    }
}

std::size_t LineIndex::unitsaved(std::string_view text, std::size_t offset) const
{
    // A sequence that runs across the checkpoint was counted whole before
    // it; its bytes after the checkpoint then count as bytes of their own.
    const std::size_t k = offset / checkpoint;
    return savedbefore_[k] + saved(text, k * checkpoint, offset);
}

std::size_t LineIndex::offset(std::string_view text, Position position, PositionEncoding encoding) const
{
    if (position.line >= starts_.size())
        return text.size();
    const std::size_t start = starts_[position.line];
    return offsetinline(text, start, lineend(text, start), position.character, encoding);
}

Position LineIndex::position(std::string_view text, std::size_t offset, PositionEncoding encoding) const
{
    offset = std::min(offset, text.size());
    if (encoding == PositionEncoding::utf16)
        offset = sequencestart(text, offset);
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - starts_.begin()) - 1;
    const std::size_t start = starts_[line];
    if (encoding == PositionEncoding::utf8)
        return {line, offset - start};
    // Offsets inside a sequence (of text that is not UTF-8) count as its end.
    const std::size_t fewer = unitsaved(text, offset) - std::min(unitsaved(text, offset), unitsaved(text, start));
    return {line, (offset - start) - std::min(offset - start, fewer)};
}
