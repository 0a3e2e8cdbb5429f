// How UTF-8 text becomes the engine's script text, the rule that reading a
// file and the language server's documents share: a UTF-8 byte-order mark at
// the start is dropped; every line end (LF, CR LF, lone CR) and every NUL is
// one LF, a LF or NUL right after a CR belonging to that CR; and the last
// line gets a LF too, unless the text ends with a lone CR, whose LF it
// already is. This is what the toolkit's text stream gives line by line.
// Header only, without the toolkit: the language server uses it as well.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

inline constexpr char utf8bom[] = "\xEF\xBB\xBF";

// Where each byte of the script text came from in the text it was made of.
struct ScriptTextMap {
    std::size_t dropped = 0;         // the byte-order mark's bytes, taken from the front
    std::vector<std::size_t> joins;  // in order, the script text's offsets of LFs made of two bytes

    // The offset in the original text of an offset in the script text (up
    // to its size; the LF added after the last line maps to the text's end).
    std::size_t original(std::size_t scriptoffset) const
    {
        const auto before = std::lower_bound(joins.begin(), joins.end(), scriptoffset);
        return scriptoffset + dropped + static_cast<std::size_t>(before - joins.begin());
    }

    // The offset in the script text of an offset in the original text; both
    // bytes of a two-byte line end give its LF.
    std::size_t script(std::size_t offset) const
    {
        offset -= std::min(offset, dropped);
        // The k-th join's first byte stands at joins[k] + k, past the mark.
        std::size_t low = 0;
        std::size_t high = joins.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (joins[middle] + middle < offset)
                low = middle + 1;
            else
                high = middle;
        }
        return offset - low;
    }
};

// Makes text into script text in place; map, when given, learns where its
// bytes came from.
inline void makescripttext(std::string& text, ScriptTextMap* map = nullptr)
{
    std::size_t from = 0;
    if (text.compare(0, 3, utf8bom) == 0)
        from = 3;
    if (map) {
        map->dropped = from;
        map->joins.clear();
    }
    const bool plain = std::memchr(text.data(), '\r', text.size()) == nullptr &&
                       std::memchr(text.data(), '\0', text.size()) == nullptr;
    if (plain) {
        text.erase(0, from);
        text += '\n';
        return;
    }
    bool endswithlonecr = false;
    std::size_t out = 0;
    for (std::size_t in = from; in < text.size(); ++in) {
        const char c = text[in];
        if (c == '\r') {
            const bool joined = in + 1 < text.size() && (text[in + 1] == '\n' || text[in + 1] == '\0');
            if (joined) {
                if (map)
                    map->joins.push_back(out);
                ++in;
            }
            endswithlonecr = !joined && in + 1 == text.size();
            text[out++] = '\n';
        } else {
            text[out++] = c == '\0' ? '\n' : c;
        }
    }
    text.resize(out);
    if (!endswithlonecr)
        text += '\n';
}
