/*
 * Answers an editor's hover, definition, symbol and completion requests as JSON, from a document
 * that is already analysed. A position becomes a byte offset; hover and definition then find the
 * statement there and let spotof decide whether it is on a name or a reference, while completion
 * looks at the text typed before it. Null is the answer when there is nothing to show. Values come
 * from the StoreKeeper, asked for the state of the store before a given statement index;
 * definition and symbols need only the outline. Names, fields and typed prefixes are views into
 * the document's text, which is how their ranges are found.
 */
#include "languagefeatures.h"

#include "scriptrun.h"
#include "statementtext.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using json = nlohmann::json;

// Works by subtracting pointers, so part must be a view into document.text itself. A view of a
// copied string would give a meaningless offset, even if the characters are the same.
std::size_t offsetin(const AnalysedText& document, std::string_view part)
{
    return static_cast<std::size_t>(part.data() - document.text.data());
}

json positionjson(const AnalysedText& document, std::size_t offset)
{
    const Position at = document.places.position(offset);
    return {{"line", at.line}, {"character", at.character}};
}

// The range covers from up to, but not including, to; callers that want the ";" in it pass the
// offset after it.
json rangejson(const AnalysedText& document, std::size_t from, std::size_t to)
{
    return {{"start", positionjson(document, from)}, {"end", positionjson(document, to)}};
}

json rangeof(const AnalysedText& document, std::string_view part)
{
    const std::size_t from = offsetin(document, part);
    return rangejson(document, from, from + part.size());
}

// Drops one white space byte at most: "$a " becomes "$a", but a field that ends in two blanks
// keeps the first. Hover, hints and the reference ranges use this form, so the blank is neither
// shown nor marked.
std::string_view written(std::string_view field)
{
    if (!field.empty() && quorlscript_detail::iswhite(field.back()))
        field.remove_suffix(1);
    return field;
}

namespace {

using json = nlohmann::json;

// The protocol's kinds of symbols and completion items.
constexpr int symbolvariable = 13;
constexpr int completionvariable = 6;
constexpr int completionkeyword = 14;

// How many names completion offers at once; a client asks again as the
// user types more of the name.
constexpr std::size_t completionlimit = 200;

// Texts put together by appending (GCC 12 at -O3 warns wrongly about
// chains of "text" + std::string).
std::string joined(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const std::string_view part : parts)
        text += part;
    return text;
}

// The line on which a statement begins, counted from 1 as the user sees it.
std::size_t lineof(const AnalysedText& document, std::size_t statement)
{
    return document.places.position(document.outline.statements[statement].begin).line + 1;
}

std::string definedon(const AnalysedText& document, std::size_t statement)
{
    return joined({"Defined on line ", std::to_string(lineof(document, statement)), "."});
}

// Why a statement has no value: it comes after the one that ended
// evaluation, or has no ";".
std::string notevaluated(const AnalysedText& document, std::size_t statement)
{
    const OutlineStatement& s = document.outline.statements[statement];
    if (!s.terminated)
        return "Not evaluated: the statement has no \";\" yet.";
    const std::size_t failed = document.ran;
    const std::size_t line = document.places.position(document.outline.statements[failed].end).line + 1;
    return joined({"Not evaluated: evaluation stops at the error on line ", std::to_string(line), "."});
}

// Falls back to the type word as written in the script when typetext has no text for the type.
std::string typename_(std::int32_t type, std::string_view word)
{
    const char* text = typetext(type);
    return *text ? text : std::string(word);
}

// Hover text: the name and its type, the value on a line of its own, and a
// remark.
struct HoverText {
    std::string name;
    std::string type;
    std::optional<std::string> value;
    std::string remark;
    // Where a value taken through references comes from, a statement a
    // step: its line and its text; "..." for more than are shown.
    std::vector<std::pair<std::string, std::string>> chain;
};

// A code span that no backtick in the text can end.
std::string codespan(const std::string& text)
{
    return text.find('`') == std::string::npos ? joined({"`", text, "`"}) : joined({"`` ", text, " ``"});
}

// A code block whose fence no run of backticks in the value can close.
std::string fenced(const std::string& value)
{
    // Finds the longest run of backticks and makes the fence one longer, with three as the
    // minimum: a value holding a run of 3 gets a fence of 4, and one without backticks gets 3.
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : value) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
    return joined({fence, "\n", value, "\n", fence});
}

json hovercontents(const HoverText& hover, bool markdown)
{
    std::string text = markdown ? joined({"**", hover.name, "**"}) : hover.name;
    if (!hover.type.empty())
        text += joined({" · ", hover.type});
    if (hover.value)
        text += joined({"\n", markdown ? fenced(*hover.value) : *hover.value});
    if (!hover.remark.empty())
        text += joined({markdown ? "\n\n" : "\n", hover.remark});
    if (!hover.chain.empty()) {
        text += markdown ? "\n\nWhere the value comes from:\n" : "\nWhere the value comes from:";
        for (const auto& [line, statement] : hover.chain) {
            // An empty line number is the mark chainfrom leaves when it stops early.
            if (line.empty())
                text += markdown ? "\n- ..." : "\n...";
            else if (markdown)
                text += joined({"\n- line ", line, ": ", codespan(statement)});
            else
                text += joined({"\nline ", line, ": ", statement});
        }
    }
    return {{"kind", markdown ? "markdown" : "plaintext"}, {"value", text}};
}

// A statement's text as hover quotes it: on one line (a line feed as \n),
// cut after 60 bytes.
std::string quoted(const AnalysedText& document, std::size_t statement)
{
    const OutlineStatement& s = document.outline.statements[statement];
    const std::string_view text = document.text.substr(s.begin, s.end - s.begin);
    constexpr std::size_t most = 60;
    std::string out;
    // The limit counts bytes of the source, not of the escaped output, so 60 bytes that include
    // line feeds can come out longer than 60. A text of 60 bytes is quoted whole and closed with
    // ";", one of 61 is cut and gets "...".
    for (std::size_t i = 0; i < text.size() && i < most; ++i) {
        if (text[i] == '\n')
            out += "\\n";
        else if (text[i] == '\t')
            out += "\\t";
        else
            out += text[i];
    }
    return text.size() > most ? joined({out, "..."}) : joined({out, ";"});
}

// Where a value taken through references comes from: the statement the
// reference takes it from, then the one that statement's own reference
// takes it from, to the first whose value is no reference.
std::vector<std::pair<std::string, std::string>> chainfrom(const AnalysedText& document, std::size_t statement)
{
    constexpr std::size_t moststeps = 16;
    std::vector<std::pair<std::string, std::string>> chain;
    for (std::size_t step = 0; statement != nostatement; ++step) {
        // The walk ends at a statement without a reference or after 16 steps, whichever comes
        // first. A chain of 20 gives 16 entries and then the empty pair, which keeps the hover
        // short.
        if (step == moststeps) {
            chain.emplace_back("", "");
            break;
        }
        chain.emplace_back(std::to_string(lineof(document, statement)), quoted(document, statement));
        statement = document.outline.statements[statement].referenced();
    }
    return chain;
}

HoverText namehover(const AnalysedText& document, StoreKeeper& keeper, std::size_t k)
{
    const OutlineStatement& s = document.outline.statements[k];
    HoverText hover{std::string(s.name), typename_(s.typeid_, s.type()), std::nullopt, "", {}};
    // From document.ran on nothing was evaluated, so the keeper is not asked and the remark says
    // why there is no value.
    if (k >= document.ran) {
        hover.remark = notevaluated(document, k);
        return hover;
    }
    // The point is k + 1 because the value wanted is the one statement k itself stores; asking
    // before k would leave its own effect out.
    const auto values =
        keeper.valuesbefore(document.revision, document.text, document.outline, document.ran, k + 1, {k});
    if (values.front())
        hover.value = values.front()->text;
    if (s.previous() != nostatement)
        hover.remark =
            joined({"Redefines the variable defined on line ", std::to_string(lineof(document, s.previous())), "."});
    // Starts at the source of the reference, since the hover already shows this statement.
    if (s.referenced() != nostatement)
        hover.chain = chainfrom(document, s.referenced());
    return hover;
}

std::optional<HoverText> referencehover(const AnalysedText& document, StoreKeeper& keeper, std::size_t k)
{
    const OutlineStatement& s = document.outline.statements[k];
    const std::string_view name = s.field.substr(1);
    // Reached only for a field that isreference accepts. Without a target, a field that does not
    // begin with "$" gives no hover at all, and one that does gets a remark that the name is not
    // defined.
    if (s.referenced() == nostatement) {
        // Only a field that begins with "$" is plainly meant as a reference.
        if (s.field.front() != '$')
            return std::nullopt;
        return HoverText{joined({"$", written(s.field).substr(1)}),
                         "",
                         std::nullopt,
                         "No variable of this name is defined before this statement.",
                         {}};
    }
    const OutlineStatement& target = document.outline.statements[s.referenced()];
    HoverText hover{joined({"$", name}),
                    typename_(target.typeid_, target.type()),
                    std::nullopt,
                    definedon(document, s.referenced()),
                    {}};
    if (s.referenced() >= document.ran) {
        hover.remark += joined({" ", notevaluated(document, s.referenced())});
        return hover;
    }
    // The point is k, not k + 1: the reference takes the value the variable has before this
    // statement, which may itself redefine the same name.
    const auto values =
        keeper.valuesbefore(document.revision, document.text, document.outline, document.ran, k, {s.referenced()});
    if (values.front())
        hover.value = values.front()->text;
    // A target that holds a plain value needs no chain, as the remark already names its line.
    if (target.referenced() != nostatement)
        hover.chain = chainfrom(document, s.referenced());
    return hover;
}

// Where a position falls in a definition: on its type word and name, or
// in a value field that refers to a variable.
enum class Spot { none, name, reference };

Spot spotof(const AnalysedText& document, std::size_t statement, std::size_t offset)
{
    if (statement == nostatement)
        return Spot::none;
    const OutlineStatement& s = document.outline.statements[statement];
    if (s.kind != OutlineStatement::Kind::definition)
        return Spot::none;
    // The end is included, so a cursor just behind the last letter still counts as on the name. So
    // does every earlier offset in the statement, which covers the type word and the "@".
    if (offset <= offsetin(document, s.name) + s.name.size())
        return Spot::name;
    const std::size_t field = offsetin(document, s.field);
    // The end is included here too, and written keeps the blank after the field out of the spot.
    if (offset >= field && offset <= field + written(s.field).size() && quorlscript_detail::isreference(s.field))
        return Spot::reference;
    return Spot::none;
}

json location(const AnalysedText& document, std::size_t statement)
{
    return {{"uri", document.uri}, {"range", rangeof(document, document.outline.statements[statement].name)}};
}

// The text from the start of the statement the position is in up to the
// position, without the white space it begins with.
std::string_view typedsofar(std::string_view text, std::size_t offset)
{
    // Offset 0 is handled apart because offset - 1 would wrap around and make rfind search the
    // whole text. For "a; b" at offset 4 the ";" is at 1, so the text starts at 2 and is cut to 4
    // - 2 = 2 bytes, " b", which the loop below trims to "b".
    const std::size_t semicolon = offset == 0 ? std::string_view::npos : text.rfind(';', offset - 1);
    std::string_view typed = text.substr(semicolon == std::string_view::npos ? 0 : semicolon + 1);
    typed = typed.substr(0, offset - static_cast<std::size_t>(typed.data() - text.data()));
    // Moving the front of the view keeps it inside the document even when nothing is left, so
    // rangeof still gives an empty range at the cursor.
    while (!typed.empty() && (quorlscript_detail::iswhite(typed.front()) || typed.front() == '\r'))
        typed.remove_prefix(1);
    return typed;
}

json typewordcompletion(const AnalysedText& document, std::string_view typed)
{
    json items = json::array();
    // Every type word is offered whatever has been typed; the list is marked complete, so
    // narrowing it is left to the client. The edit replaces the typed letters with the word and
    // its "@".
    for (const auto& [word, type] : quorlscript_detail::typewords) {
        const std::string insert = joined({word, "@"});
        items.push_back({{"label", word},
                         {"kind", completionkeyword},
                         {"detail", typetext(type)},
                         {"textEdit", {{"range", rangeof(document, typed)}, {"newText", insert}}}});
    }
    return {{"isIncomplete", false}, {"items", items}};
}

json namecompletion(const AnalysedText& document, StoreKeeper& keeper, std::string_view prefix, std::size_t offset)
{
    // The names defined before the position, each by its last definition there.
    const std::size_t point = document.outline.firstending(offset);
    std::vector<std::size_t> definitions;
    bool incomplete = false;
    // A definition is passed over when the same name is defined again before the point. With x
    // defined by statements 0 and 3 and the point at 5, only 3 is offered; with the point at 2, it
    // is 0, because 3 comes later.
    for (std::size_t i = 0; i < point; ++i) {
        const OutlineStatement& s = document.outline.statements[i];
        if (s.kind != OutlineStatement::Kind::definition || s.typeid_ == 0 || s.name.empty() ||
            (s.next() != nostatement && s.next() < point) || s.name.substr(0, prefix.size()) != prefix)
            continue;
        // Only a match beyond the limit marks the list incomplete: exactly 200 names are a
        // complete list, and the 201st sets the flag and ends the search.
        if (definitions.size() == completionlimit) {
            incomplete = true;
            break;
        }
        definitions.push_back(i);
    }
    // The values are read by the same index as definitions, and a name without a value is still
    // offered, with its type alone.
    const auto values =
        keeper.valuesbefore(document.revision, document.text, document.outline, document.ran, point, definitions);
    json items = json::array();
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const OutlineStatement& s = document.outline.statements[definitions[i]];
        std::string detail = typename_(s.typeid_, s.type());
        if (values[i])
            detail += joined({" = ", values[i]->text});
        items.push_back({{"label", s.name},
                         {"kind", completionvariable},
                         {"detail", detail},
                         {"documentation", definedon(document, definitions[i])},
                         {"textEdit", {{"range", rangeof(document, prefix)}, {"newText", s.name}}}});
    }
    return {{"isIncomplete", incomplete}, {"items", items}};
}

}  // namespace

json hover(const AnalysedText& document, StoreKeeper& keeper, Position at, bool markdown)
{
    const std::size_t offset = document.places.offset(at);
    const std::size_t k = document.outline.statementat(offset);
    switch (spotof(document, k, offset)) {
    case Spot::name: {
        const OutlineStatement& s = document.outline.statements[k];
        return {{"contents", hovercontents(namehover(document, keeper, k), markdown)},
                {"range", rangeof(document, s.name)}};
    }
    case Spot::reference: {
        const auto text = referencehover(document, keeper, k);
        if (!text)
            return nullptr;
        return {{"contents", hovercontents(*text, markdown)},
                {"range", rangeof(document, written(document.outline.statements[k].field))}};
    }
    case Spot::none:
        break;
    }
    return nullptr;
}

json definition(const AnalysedText& document, Position at)
{
    const std::size_t offset = document.places.offset(at);
    const std::size_t k = document.outline.statementat(offset);
    switch (spotof(document, k, offset)) {
    case Spot::name: {
        // On a name, the answer is the definition before this one, so repeated requests walk back
        // through redefinitions; the first definition answers with itself.
        const std::size_t previous = document.outline.statements[k].previous();
        return location(document, previous == nostatement ? k : previous);
    }
    case Spot::reference: {
        // Taken from the outline, so it also works in statements that were not evaluated.
        const std::size_t target = document.outline.statements[k].referenced();
        return target == nostatement ? json(nullptr) : location(document, target);
    }
    case Spot::none:
        break;
    }
    return nullptr;
}

json symbols(const AnalysedText& document, bool hierarchical)
{
    json list = json::array();
    const auto& statements = document.outline.statements;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const OutlineStatement& s = statements[i];
        if (s.kind != OutlineStatement::Kind::definition || s.typeid_ == 0 || s.name.empty())
            continue;
        json whole = rangejson(document, s.begin, s.terminated ? s.end + 1 : s.end);
        // The flat form carries the document's URI and one range; the hierarchical form adds the
        // detail and a separate range for the name.
        if (!hierarchical) {
            list.push_back({{"name", s.name},
                            {"kind", symbolvariable},
                            {"location", {{"uri", document.uri}, {"range", std::move(whole)}}}});
            continue;
        }
        std::string detail = typetext(s.typeid_);
        if (s.previous() != nostatement)
            detail += joined({" · redefines line ", std::to_string(lineof(document, s.previous()))});
        list.push_back({{"name", s.name},
                        {"detail", detail},
                        {"kind", symbolvariable},
                        {"range", std::move(whole)},
                        {"selectionRange", rangeof(document, s.name)}});
    }
    return list;
}

json completion(const AnalysedText& document, StoreKeeper& keeper, Position at)
{
    const std::size_t offset = document.places.offset(at);
    const std::string_view typed = typedsofar(document.text, offset);
    if (!typed.empty() && typed.front() == '#')
        return nullptr;
    const std::size_t atsign = quorlscript_detail::atsign(typed);
    if (atsign == std::string_view::npos) {
        // An empty text passes this test too, so all type words are offered at the start of a
        // statement. Any byte other than a to z means no type word is being typed.
        const bool word = std::all_of(typed.begin(), typed.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        return word ? typewordcompletion(document, typed) : json(nullptr);
    }
    // A "$" in the value field (which begins two bytes past the name's
    // delimiter), with the name begun after it.
    const std::size_t delimiter = quorlscript_detail::namedelimiter(typed, atsign + 1);
    // The last "$" counts. In integer@y= $x the delimiter is at 9 and the "$" at 11, which is 9 +
    // 2, so names are offered; in integer@y=$x the "$" is at 10, before the value field, and the
    // answer is null.
    const std::size_t dollar = typed.rfind('$');
    if (delimiter == std::string_view::npos || dollar == std::string_view::npos || dollar < delimiter + 2)
        return nullptr;
    const std::string_view prefix = typed.substr(dollar + 1);
    // White space after the "$" means the name is already finished, so there is nothing left to
    // complete.
    if (std::any_of(prefix.begin(), prefix.end(), quorlscript_detail::iswhite))
        return nullptr;
    return namecompletion(document, keeper, prefix, offset);
}
