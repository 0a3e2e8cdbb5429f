// How the text of one statement (what stands between two ";") divides into a
// type word, a name and a value field: the one rule the evaluator runs by,
// shared with what shows a script's statements to a user (the language
// server's outline). Inside the project only; not installed.
#pragma once

#include "bytesearch.h"
#include "quorlscript.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quorlscript_detail {

inline bool iswhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The six type words and the type IDs they stand for.
inline constexpr std::pair<std::string_view, std::int32_t> typewords[] = {
    {"integer", QRL_INTEGER}, {"boolean", QRL_BOOLEAN}, {"string", QRL_STRING},
    {"bignum", QRL_BIGNUM},   {"byte", QRL_BYTE},       {"float", QRL_FLOAT},
};

// Whether word, of the same length as text, spells it: a comparison of a
// length known when compiling, which costs a load and a compare, where a
// comparison of any length is a call of memcmp.
template <std::size_t N>
bool spells(std::string_view word, const char (&text)[N])
{
    return std::memcmp(word.data(), text, N - 1) == 0;
}

// The type ID a type word stands for, or 0 for a word that is none of the
// six (those of typewords, which tests hold this to).
inline std::int32_t typeofword(std::string_view word)
{
    switch (word.size()) {
    case 4:
        return spells(word, "byte") ? QRL_BYTE : 0;
    case 5:
        return spells(word, "float") ? QRL_FLOAT : 0;
    case 6:
        return spells(word, "string") ? QRL_STRING : spells(word, "bignum") ? QRL_BIGNUM : 0;
    case 7:
        return spells(word, "integer") ? QRL_INTEGER : spells(word, "boolean") ? QRL_BOOLEAN : 0;
    default:
        return 0;
    }
}

// Calls typed with a type ID (or 0, for none) as a std::integral_constant,
// and returns what it returns: what typed does is compiled for each type
// apart.
template <typename Typed>
[[gnu::always_inline]] inline decltype(auto) withtype(std::int32_t type, Typed&& typed)
{
    switch (type) {
    case QRL_INTEGER:
        return typed(std::integral_constant<std::int32_t, QRL_INTEGER>());
    case QRL_BOOLEAN:
        return typed(std::integral_constant<std::int32_t, QRL_BOOLEAN>());
    case QRL_STRING:
        return typed(std::integral_constant<std::int32_t, QRL_STRING>());
    case QRL_BIGNUM:
        return typed(std::integral_constant<std::int32_t, QRL_BIGNUM>());
    case QRL_BYTE:
        return typed(std::integral_constant<std::int32_t, QRL_BYTE>());
    case QRL_FLOAT:
        return typed(std::integral_constant<std::int32_t, QRL_FLOAT>());
    default:
        return typed(std::integral_constant<std::int32_t, 0>());
    }
}

// The same for a word from whose first byte at least 8 can be read, told
// without a branch on which word it is, for text whose types come in any
// order: the word's bytes, multiplied, pick one of eight candidates, and one
// comparison with it decides. Tests hold it to typeofword.
inline std::int32_t typeofwordwithin(std::string_view word)
{
    struct Candidate {
        std::uint64_t bytes;
        std::int32_t type;
    };
    // A word shorter than 8 bytes as a number: its bytes, little-endian,
    // and its length in the highest byte, which the word leaves free (so
    // that a word and the same word with a zero byte after it differ).
    static constexpr auto bytesof = [](std::string_view text) {
        std::uint64_t bytes = 0;
        for (std::size_t i = text.size(); i-- > 0;)
            bytes = bytes << 8 | static_cast<unsigned char>(text[i]);
        return bytes | std::uint64_t{text.size()} << 56;
    };
    // A multiplier under which the six words fall on six different slots.
    static constexpr auto slotof = [](std::uint64_t bytes) {
        return static_cast<std::size_t>((bytes * 0xC2CE6F447ED4D57Bu) >> 61);
    };
    static constexpr std::array<Candidate, 8> candidates = [] {
        std::array<Candidate, 8> slots{};
        for (Candidate& slot : slots)
            slot = {~std::uint64_t{0}, 0};  // no word's bytes
        for (const auto& [text, type] : typewords)
            slots[slotof(bytesof(text))] = {bytesof(text), type};
        return slots;
    }();
    static_assert([] {
        std::size_t words = 0;
        for (const Candidate& slot : candidates)
            words += slot.type != 0;
        return words == std::size(typewords);
    }());
    // A word of 8 bytes or more is none: the empty word, which no candidate
    // is, stands for it.
    const std::size_t size = word.size() < 8 ? word.size() : 0;
    std::uint64_t bytes;
    std::memcpy(&bytes, word.data(), sizeof bytes);
    bytes = (bytes & ((std::uint64_t{1} << (8 * size)) - 1)) | std::uint64_t{size} << 56;
    const Candidate& candidate = candidates[slotof(bytes)];
    return candidate.bytes == bytes ? candidate.type : 0;
}

struct StatementText {
    enum class Kind { comment, failed, definition };
    Kind kind = Kind::failed;
    std::size_t lead = 0;         // white space before its first byte
    const char* error = nullptr;  // why a failed statement fails, raised when it runs
    // Views into the statement's text; set for a definition only.
    std::string_view type, name, field;
};

// The searches below take readable, how many bytes from the statement's first
// on may be read (at least its size): a statement inside a larger text lets
// them read whole blocks past its end, which they do not take as its bytes.

// The first space or "=" from position from on, or npos.
inline std::size_t namedelimiter(std::string_view s, std::size_t from, std::size_t readable)
{
    return firstof<' ', '='>(s, from, readable);
}

inline std::size_t namedelimiter(std::string_view s, std::size_t from)
{
    return namedelimiter(s, from, s.size());
}

// How many bytes from a statement's first on may hold the "@" that ends its
// type word.
inline constexpr std::size_t atsignwithin = 9;

// The "@" that ends the type word, among the first atsignwithin bytes.
inline std::size_t atsign(std::string_view s, std::size_t readable)
{
    return firstof<'@'>(s.substr(0, atsignwithin), 0, readable);
}

inline std::size_t atsign(std::string_view s)
{
    return atsign(s, s.size());
}

// The value field begins two bytes past the name's delimiter, after white space...
inline std::size_t valuefieldstart(std::string_view s, std::size_t delimiter)
{
    std::size_t v = delimiter + 2;
    while (v < s.size() && iswhite(s[v]))
        ++v;
    return v;
}

// ... and ends with, and includes, its first white-space byte.
inline std::string_view valuefield(std::string_view s, std::size_t start, std::size_t readable)
{
    const std::size_t white = firstof<' ', '\t', '\n'>(s, start, readable);
    return s.substr(start, white == std::string_view::npos ? s.size() - start : white + 1 - start);
}

// Whether a value field is read as a "$" reference: the field without its
// first byte then names the variable whose value it takes, when one has that
// name; otherwise the field is that text.
inline bool isreference(std::string_view field)
{
    // A short field: a plain loop costs less than the call of memchr.
    return std::find(field.begin(), field.end(), '$') != field.end();
}

// Cuts the text of one statement, without its ";". The type word and the
// name are checked only when it runs.
inline StatementText cutstatement(std::string_view s, std::size_t readable)
{
    StatementText cut;
    while (cut.lead < s.size() && iswhite(s[cut.lead]))
        ++cut.lead;
    s.remove_prefix(cut.lead);
    readable -= cut.lead;
    if (!s.empty() && s[0] == '#') {
        cut.kind = StatementText::Kind::comment;
        return cut;
    }
    cut.kind = StatementText::Kind::failed;
    const std::size_t at = atsign(s, readable);
    if (at == std::string_view::npos) {
        cut.error = qrlmessage::invalidcommand;
        return cut;
    }
    const std::size_t delimiter = namedelimiter(s, at + 1, readable);
    if (delimiter == std::string_view::npos || delimiter == s.size() - 1) {
        cut.error = qrlmessage::invalidvalue;
        return cut;
    }
    const std::size_t start = valuefieldstart(s, delimiter);
    if (start == s.size()) {
        cut.error = qrlmessage::novalue;
        return cut;
    }
    cut.kind = StatementText::Kind::definition;
    cut.type = s.substr(0, at);
    cut.name = s.substr(at + 1, delimiter - at - 1);
    cut.field = valuefield(s, start, readable);
    return cut;
}

inline StatementText cutstatement(std::string_view s)
{
    return cutstatement(s, s.size());
}

}  // namespace quorlscript_detail
