#include "positions.h"

#include <algorithm>

namespace {

// Where line begins, or the text's size when it has fewer lines.
std::size_t linestart(std::string_view text, std::size_t line)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < line; ++i) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            return text.size();
        at = end + 1;
    }
    return at;
}

std::size_t lineend(std::string_view text, std::size_t start)
{
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
        end = text.size();
    if (end > start && text[end - 1] == '\r')
        --end;
    return end;
}

// The bytes of the UTF-8 sequence that starts with lead, and the UTF-16
// units it takes; a byte that starts no sequence counts as one of each.
void measure(unsigned char lead, std::size_t& bytes, std::size_t& units)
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

}  // namespace

namespace {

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
        measure(static_cast<unsigned char>(text[at]), bytes, units);
        if (counted + units > character)
            return at;
        counted += units;
        at += bytes < end - at ? bytes : end - at;
    }
    return end;
}

// How many characters (in the encoding) the bytes [start, end) hold.
std::size_t charactersbetween(std::string_view text, std::size_t start, std::size_t end, PositionEncoding encoding)
{
    if (encoding == PositionEncoding::utf8)
        return end - start;
    std::size_t units = 0;
    for (std::size_t at = start; at < end;) {
        std::size_t bytes = 1;
        std::size_t these = 1;
        measure(static_cast<unsigned char>(text[at]), bytes, these);
        units += these;
        at += bytes < end - at ? bytes : end - at;
    }
    return units;
}

}  // namespace

std::size_t byteoffset(std::string_view text, std::size_t line, std::size_t character, PositionEncoding encoding)
{
    const std::size_t start = linestart(text, line);
    return offsetinline(text, start, lineend(text, start), character, encoding);
}

std::size_t linelength(std::string_view text, std::size_t line, PositionEncoding encoding)
{
    const std::size_t start = linestart(text, line);
    return charactersbetween(text, start, lineend(text, start), encoding);
}

LineIndex::LineIndex(std::string_view text)
{
    starts_.push_back(0);
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        starts_.push_back(at + 1);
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
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return {line, charactersbetween(text, starts_[line], offset, encoding)};
}
