// A document's statements, cut as the evaluator cuts them, with where each
// stands in the text and how definitions of one name follow each other. Text
// only: what a statement's value is comes from evaluating (storekeeper.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::size_t nostatement = static_cast<std::size_t>(-1);

// Kept small: a document of a million statements has a million of these.
// Offsets and statement numbers are 32 bits wide, as a document is at most
// the server's message limit.
struct OutlineStatement {
    enum class Kind : std::uint8_t { comment, failed, definition };
    // Views into the document's text; set for a definition.
    std::string_view name, field;
    std::uint32_t begin = 0;  // its first byte that is no white space
    std::uint32_t end = 0;    // its ";", or the text's end for the text after the last ";"
    // The definitions of the same name before and after this one, and, for a
    // "$" reference, the definition before this statement of the name the
    // field refers to, when there is one.
    std::uint32_t previousdefinition = none;
    std::uint32_t nextdefinition = none;
    std::uint32_t referenceddefinition = none;
    Kind kind = Kind::failed;
    std::int8_t typeid_ = 0;      // 0 when the type word is none of the six
    std::uint8_t typelength = 0;  // the type word stands before the name's "@"
    bool terminated = true;       // false for text after the last ";", which never runs

    std::string_view type() const { return {name.data() - 1 - typelength, typelength}; }
    std::size_t previous() const { return widened(previousdefinition); }
    std::size_t next() const { return widened(nextdefinition); }
    std::size_t referenced() const { return widened(referenceddefinition); }

    static constexpr std::uint32_t none = UINT32_MAX;
    static std::size_t widened(std::uint32_t statement) { return statement == none ? nostatement : statement; }
};

struct Outline {
    std::vector<OutlineStatement> statements;
    std::size_t terminated = 0;  // how many statements end with ";"

    // The statement whose text (from its first byte to its ";") holds
    // offset; nostatement for white space between statements.
    std::size_t statementat(std::size_t offset) const;
    // The first statement that ends at or after offset: the statements
    // before it are those before offset.
    std::size_t firstending(std::size_t offset) const;
};

// Cuts text (which must outlive the outline) into its statements.
Outline makeoutline(std::string_view text);
