// The language server's reading of a document, on arbitrary text: its
// outline agrees with what the engine evaluated (the names defined, in the
// store's order, each with its last definition's type), the definitions of a
// name link up in order, and hover, definition, completion and symbols answer
// at positions all over the text, in both encodings, without failing.
#include "inlayhints.h"
#include "languagefeatures.h"
#include "names.h"
#include "outline.h"
#include "positions.h"
#include "quorlscript.h"
#include "storekeeper.h"
#include "tokens.h"
#include "warnings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

void checklinks(const Outline& outline)
{
    const auto& statements = outline.statements;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const OutlineStatement& s = statements[i];
        require(s.begin <= s.end && (i == 0 || statements[i - 1].end < s.begin || statements[i - 1].end == s.end));
        if (s.previous() != nostatement)
            require(s.previous() < i && statements[s.previous()].next() == i &&
                    statements[s.previous()].name == s.name);
        if (s.next() != nostatement)
            require(s.next() > i && statements[s.next()].previous() == i);
        if (s.referenced() != nostatement)
            require(s.referenced() < i && statements[s.referenced()].name == s.field.substr(1));
    }
}

// The store holds, in its order, the names the statements that ran defined,
// each with the type of its last definition among them.
void checkagainststore(const Outline& outline, std::size_t ran)
{
    const VariableStack& store = *quorlscript::stack();
    std::size_t entry = 0;
    for (std::size_t i = 0; i < ran; ++i) {
        const OutlineStatement& s = outline.statements[i];
        if (s.kind != OutlineStatement::Kind::definition || s.previous() != nostatement)
            continue;
        require(entry < store.names.size() && store.names[entry] == s.name);
        std::size_t last = i;
        while (outline.statements[last].next() != nostatement && outline.statements[last].next() < ran)
            last = outline.statements[last].next();
        require(store.types[entry] == outline.statements[last].typeid_);
        ++entry;
    }
    require(entry == store.names.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The editor's text, and the script text the server makes of it.
    const std::string editortext(reinterpret_cast<const char*>(data), size);
    std::string text = editortext;
    ScriptTextMap map;
    makescripttext(text, &map);
    const Outline outline = makeoutline(text);
    checklinks(outline);
    const LineIndex lines(text);
    const LineIndex editorlines(editortext);
    StoreKeeper keeper;
    const ScriptOutcome outcome = keeper.evaluate(1, text);
    const std::size_t ran = keeper.statementsrun(1, text, outline, lines, outcome);
    require(ran <= outline.terminated);
    require((ran == outline.terminated) == (outcome.ending == ScriptOutcome::Ending::finished));
    // What the store holds after the keeper pinned down the failing
    // statement is what the whole evaluation left.
    checkagainststore(outline, ran);
    // The warnings of what ran: each part, and each fix, within the text.
    for (const quorlwarnings::Warning& warning : quorlwarnings::findwarnings(
             text, {}, outcome.ending == ScriptOutcome::Ending::failed ? outcome.error->line : 0)) {
        require(warning.begin <= warning.end && warning.end <= text.size());
        require(!warning.fix || (warning.fix->begin <= warning.fix->end && warning.fix->end <= text.size()));
    }

    for (const PositionEncoding encoding : {PositionEncoding::utf16, PositionEncoding::utf8}) {
        const AnalysedText document{
            "file:///fuzz.qrl", 1, text, outline, EditorPlaces{editortext, editorlines, map, encoding}, ran};
        symbols(document, true).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        const Position end = editorlines.position(editortext, size, encoding);
        for (const nlohmann::json& answer : {semantictokens(document, true, {}, {}), foldingranges(document),
                                             inlayhints(document, keeper, {}, end, HintKinds{})})
            answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        for (std::size_t offset = 0; offset <= size; offset += 1 + size / 64) {
            const Position at = editorlines.position(editortext, offset, encoding);
            // The index and a plain reading agree on every position.
            const Position read = positionat(editortext, offset, encoding);
            require(at.line == read.line && at.character == read.character);
            for (const nlohmann::json& answer :
                 {hover(document, keeper, at, true), definition(document, at), completion(document, keeper, at),
                  references(document, at, true), highlights(document, at), preparerename(document, at)})
                answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }
    quorlscript::clear();
    return 0;
}
