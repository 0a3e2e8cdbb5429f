/*
 * Answers find-references, highlight, prepare-rename and rename requests for the script variable
 * under the cursor. Each request turns the editor's position into a script offset, resolves that
 * to one definition, then collects the places of its name through the links the outline holds.
 * Places are matched by name, so redefinitions count as the same variable. Rename alone also
 * builds the changed text and has the keeper evaluate it before it hands out edits.
 */
#include "names.h"

#include "statementtext.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using json = nlohmann::json;

// The protocol's kinds of highlights.
constexpr int highlightread = 2;
constexpr int highlightwrite = 3;

// A place of a name in the text, as script offsets.
struct Place {
    std::size_t begin, end;
    bool definition;
};

// A statement cut as a definition can still define nothing, when its type word is unknown or its
// name is empty. The outline links no such statement as a definition, so this test must agree with
// the one there.
bool defines(const OutlineStatement& s)
{
    return s.kind == OutlineStatement::Kind::definition && s.typeid_ != 0 && !s.name.empty();
}

// The name a reference's field looks up: all of it but its first byte.
std::string_view referencename(const OutlineStatement& s)
{
    // Only for a statement whose reference resolved: substr(1) throws on an empty field. The
    // result stays a view into the script text, which offsetin needs.
    return s.field.substr(1);
}

// A definition of the variable at the offset: the statement whose name it
// is on, or the one the reference it is on takes its value from.
std::optional<std::size_t> definitionat(const AnalysedText& document, std::size_t offset)
{
    const std::size_t k = document.outline.statementat(offset);
    if (k == nostatement)
        return std::nullopt;
    const OutlineStatement& s = document.outline.statements[k];
    if (!defines(s))
        return std::nullopt;
    const std::size_t name = offsetin(document, s.name);
    // Both ends count, so a cursor just behind the last letter still hits: a name of three bytes
    // at 10 answers for offsets 10 to 13.
    if (offset >= name && offset <= name + s.name.size())
        return k;
    const std::size_t field = offsetin(document, s.field);
    if (s.referenced() != nostatement && offset >= field && offset <= field + s.field.size())
        return s.referenced();
    return std::nullopt;
}

// Every definition of the name that statement defines, and every reference
// that takes its value from one of them, in the text's order.
std::vector<Place> placesof(const AnalysedText& document, std::size_t definition)
{
    const std::vector<OutlineStatement>& statements = document.outline.statements;
    const std::string_view name = statements[definition].name;
    std::vector<Place> places;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const OutlineStatement& s = statements[i];
        if (s.kind != OutlineStatement::Kind::definition)
            continue;
        if (defines(s) && s.name == name) {
            const std::size_t begin = offsetin(document, s.name);
            places.push_back({begin, begin + s.name.size(), true});
        }
        // Checked apart from defines, because a statement with an unknown type word can still
        // refer to a variable. Redefining x from $x adds two places, the name first and then the
        // reference, which keeps the list ascending as rename needs.
        if (s.referenced() != nostatement && statements[s.referenced()].name == name) {
            const std::string_view looked = referencename(s);
            const std::size_t begin = offsetin(document, looked);
            places.push_back({begin, begin + looked.size(), false});
        }
    }
    return places;
}

// Why a new name cannot be one, or nothing: the statement cuts a name at its
// first space or "=", a ";" ends the statement, and a reference ends at its
// first white space.
std::optional<std::string> whynoname(const std::string& name)
{
    if (name.empty())
        return "A name cannot be empty.";
    if (name.find_first_of(" =;\t\n\r") != std::string::npos)
        return "A name cannot hold a space, \"=\", \";\", a tab or a line end.";
    return std::nullopt;
}

}  // namespace

json references(const AnalysedText& document, Position at, bool declarations)
{
    const std::optional<std::size_t> definition = definitionat(document, document.places.offset(at));
    if (!definition)
        return nullptr;
    // Made an array at once, so a variable without references gives an empty list, not null, when
    // declarations are left out.
    json locations = json::array();
    for (const Place& place : placesof(document, *definition))
        if (declarations || !place.definition)
            locations.push_back({{"uri", document.uri}, {"range", rangejson(document, place.begin, place.end)}});
    return locations;
}

json highlights(const AnalysedText& document, Position at)
{
    const std::optional<std::size_t> definition = definitionat(document, document.places.offset(at));
    if (!definition)
        return nullptr;
    json list = json::array();
    for (const Place& place : placesof(document, *definition))
        list.push_back({{"range", rangejson(document, place.begin, place.end)},
                        {"kind", place.definition ? highlightwrite : highlightread}});
    return list;
}

json preparerename(const AnalysedText& document, Position at)
{
    const std::size_t offset = document.places.offset(at);
    const std::optional<std::size_t> definition = definitionat(document, offset);
    if (!definition)
        return nullptr;
    for (const Place& place : placesof(document, *definition))
        if (offset >= place.begin && offset <= place.end)
            return {{"range", rangejson(document, place.begin, place.end)},
                    {"placeholder", std::string(document.outline.statements[*definition].name)}};
    return nullptr;
}

json rename(const AnalysedText& document, StoreKeeper& keeper, const ScriptOutcome& outcome, Position at,
            const std::string& newname)
{
    const std::optional<std::size_t> definition = definitionat(document, document.places.offset(at));
    if (!definition)
        throw Refused("There is no variable to rename here.");
    if (const std::optional<std::string> why = whynoname(newname))
        throw Refused(*why);
    const std::vector<OutlineStatement>& statements = document.outline.statements;
    const std::string_view oldname = statements[*definition].name;
    // Looks at the whole text, so a definition further down also blocks the name. Giving a
    // variable its present name is refused here too.
    if (std::any_of(statements.begin(), statements.end(),
                    [&](const OutlineStatement& s) { return defines(s) && s.name == newname; }))
        throw Refused("A variable named " + newname + " is defined already.");

    const std::vector<Place> places = placesof(document, *definition);
    std::string after;
    after.reserve(document.text.size() + places.size() * newname.size());
    std::size_t done = 0;
    json edits = json::array();
    for (const Place& place : places) {
        // Copies the text between the last place and this one, then the new name. With places 4 to
        // 5 and 10 to 11, it takes bytes 0 to 3, the name, bytes 5 to 9 and the name again; the
        // rest from 11 follows after the loop. Places out of order would make the length wrap
        // around.
        after.append(document.text.substr(done, place.begin - done)).append(newname);
        done = place.end;
        // Ranges refer to the text before the rename, as the protocol wants, so earlier edits do
        // not shift later ones.
        edits.push_back({{"range", rangejson(document, place.begin, place.end)}, {"newText", newname}});
    }
    after.append(document.text.substr(done));
    // The check on definitions cannot see a "$" reference to the new name that resolved to nothing
    // so far; after the rename it could find a value.
    if (const std::optional<std::string> changed =
            keeper.renamechanges(document.revision, document.text, outcome, after, oldname, newname))
        throw Refused(*changed == newname ? "The rename would change what " + newname + " evaluates to."
                                          : "The rename would change the value of " + *changed + ".");
    return {{"changes", {{std::string(document.uri), std::move(edits)}}}};
}
