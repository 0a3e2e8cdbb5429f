// A document's statements, cut as the evaluator cuts them, with where each
// stands in the text and how definitions of one name follow each other. Text
// only: what a statement's value is comes from evaluating (storekeeper.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::size_t nostatement = static_cast<std::size_t>(-1);

struct OutlineStatement {
    enum class Kind { comment, failed, definition };
    Kind kind = Kind::failed;
    std::size_t begin = 0;   // its first byte that is no white space
    std::size_t end = 0;     // its ";", or the text's end for the text after the last ";"
    bool terminated = true;  // false for text after the last ";", which never runs
    // Views into the document's text; set for a definition.
    std::string_view type, name, field;
    std::int32_t typeid_ = 0;  // 0 when the type word is none of the six
    // The definitions of the same name before and after this one.
    std::size_t previous = nostatement;
    std::size_t next = nostatement;
    // For a "$" reference: the definition, before this statement, of the name
    // the field refers to, when there is one.
    std::size_t referenced = nostatement;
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
