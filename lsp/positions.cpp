#include "positions.h"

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

std::size_t byteoffset(std::string_view text, std::size_t line, std::size_t character, PositionEncoding encoding)
{
    const std::size_t start = linestart(text, line);
    const std::size_t end = lineend(text, start);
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

std::size_t linelength(std::string_view text, std::size_t line, PositionEncoding encoding)
{
    const std::size_t start = linestart(text, line);
    const std::size_t end = lineend(text, start);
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
