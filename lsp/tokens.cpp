/*
 * Turns a document's outline into the protocol's semantic tokens and folding ranges.
 * semantictokens picks the statements, statementtokens cuts each into parts, and Tokens splits the
 * parts by line and writes them as numbers. Each token is placed relative to the one before it, so
 * parts must be added in text order.
 */
#include "tokens.h"

#include "statementtext.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using json = nlohmann::json;

// The legend's types and modifiers, by their index.
enum TokenType : std::uint32_t { typeword, name, number, text, truth, comment, ignored };
// Modifiers are sent as a set of bits, so this is bit 0, the legend's first modifier, and not an
// index.
enum Modifier : std::uint32_t { declaration = 1 };

// The tokens in the protocol's relative encoding: each line of a part a
// token of its own, since a token may not span lines.
class Tokens {
public:
    explicit Tokens(const AnalysedText& document) : document_(document) {}

    // The range is half open and may be empty. From 10 to 20 with a line feed at 14, it gives 10
    // to 14 and 15 to 20; a blank line gives nothing.
    void add(std::size_t from, std::size_t to, TokenType type, std::uint32_t modifiers = 0)
    {
        while (from < to) {
            const std::size_t feed = document_.text.find('\n', from);
            const std::size_t end = std::min(feed == std::string_view::npos ? to : feed, to);
            if (end > from)
                one(from, end, type, modifiers);
            from = end + 1;
        }
    }

    // Moves the numbers out, so it is called once, after the last add.
    json take() { return {{"data", std::move(data_)}}; }

private:
    void one(std::size_t from, std::size_t to, TokenType type, std::uint32_t modifiers)
    {
        const Position start = document_.places.position(from);
        const Position end = document_.places.position(to);
        // A token left out here does not touch line_ and character_, so the next one still counts
        // from the last token written.
        if (end.line != start.line || end.character <= start.character)
            return;
        const std::size_t deltaline = start.line - line_;
        const std::size_t deltastart = deltaline == 0 ? start.character - character_ : start.character;
        for (const std::size_t number :
             {deltaline, deltastart, end.character - start.character, std::size_t{type}, std::size_t{modifiers}})
            data_.push_back(number);
        line_ = start.line;
        character_ = start.character;
    }

    const AnalysedText& document_;
    json data_ = json::array();
    // Where the last token written starts; zeros make the first token count from the start of the
    // document.
    std::size_t line_ = 0;
    std::size_t character_ = 0;
};

TokenType valuetype(std::int8_t type)
{
    switch (type) {
    case QRL_STRING:
        return text;
    case QRL_BOOLEAN:
        return truth;
    default:
        return number;
    }
}

// Adds the parts from left to right, as Tokens needs. A statement that is neither a comment nor a
// definition gets no tokens.
void statementtokens(const AnalysedText& document, const OutlineStatement& s, Tokens& tokens)
{
    if (s.kind == OutlineStatement::Kind::comment) {
        tokens.add(s.begin, s.end, comment);
        return;
    }
    if (s.kind != OutlineStatement::Kind::definition)
        return;
    const std::string_view type = s.type();
    if (s.typeid_ != 0)
        tokens.add(offsetin(document, type), offsetin(document, type) + type.size(), typeword);
    const std::size_t namebegin = offsetin(document, s.name);
    tokens.add(namebegin, namebegin + s.name.size(), name, declaration);
    // A byte passed over after the name's delimiter, that is not the "=" or
    // the space the canonical form has there, is ignored.
    const std::size_t delimiter = namebegin + s.name.size();
    const std::size_t fieldbegin = offsetin(document, s.field);
    const char passed = document.text[delimiter + 1];
    if (delimiter + 1 < fieldbegin && !quorlscript_detail::iswhite(passed) && passed != '=')
        tokens.add(delimiter + 1, delimiter + 2, ignored);
    const std::string_view field = written(s.field);
    // A reference is coloured as a name, whatever the type of the value it stands for.
    tokens.add(fieldbegin, fieldbegin + field.size(),
               quorlscript_detail::isreference(s.field) ? name : valuetype(s.typeid_));
    // What follows the value's white space, to the ";".
    std::size_t rest = fieldbegin + s.field.size();
    while (rest < s.end && quorlscript_detail::iswhite(document.text[rest]))
        ++rest;
    std::size_t end = s.end;
    // Trims the white space before the ";". If nothing else is left, rest equals end and add
    // writes nothing.
    while (end > rest && quorlscript_detail::iswhite(document.text[end - 1]))
        --end;
    tokens.add(rest, end, ignored);
}

}  // namespace

// The order must match TokenType and Modifier, whose numbers are sent as places in these lists:
// truth is 4, so it shows as "keyword".
json tokenlegend()
{
    return {{"tokenTypes", {"type", "variable", "number", "string", "keyword", "comment", "ignored"}},
            {"tokenModifiers", {"declaration"}}};
}

json semantictokens(const AnalysedText& document, bool whole, Position from, Position to)
{
    const std::vector<OutlineStatement>& statements = document.outline.statements;
    const std::size_t first = whole ? 0 : document.outline.firstending(document.places.offset(from));
    // The + 1 takes in the statement that to falls in: if that is number 4, last is 5. Statements
    // are taken whole, so tokens may lie a little outside the range.
    const std::size_t last =
        whole ? statements.size()
              : std::min(document.outline.firstending(document.places.offset(to)) + 1, statements.size());
    Tokens tokens(document);
    for (std::size_t k = first; k < last; ++k)
        statementtokens(document, statements[k], tokens);
    return tokens.take();
}

json foldingranges(const AnalysedText& document)
{
    json ranges = json::array();
    for (const OutlineStatement& s : document.outline.statements) {
        // A failed statement with no text of its own has nothing to fold.
        if (s.kind == OutlineStatement::Kind::failed && s.name.empty() && s.field.empty() && s.begin >= s.end)
            continue;
        const std::size_t startline = document.places.position(s.begin).line;
        const std::size_t endline = document.places.position(s.end).line;
        if (endline <= startline)
            continue;
        json range = {{"startLine", startline}, {"endLine", endline}};
        // Other statements fold without a kind.
        if (s.kind == OutlineStatement::Kind::comment)
            range["kind"] = "comment";
        ranges.push_back(std::move(range));
    }
    return ranges;
}
