/*
 * Builds inline value hints in two passes over one list of questions. The first pass walks the
 * evaluated definitions and collects what to ask the StoreKeeper; the second turns each answer
 * into a hint or drops it. The vectors asked, statementof and isreference run in parallel, and the
 * answers are read by the same index, so an entry must be added to all three together.
 */
#include "inlayhints.h"

#include "statementtext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// Counts bytes of the value alone: with "= " before it and "..." after it, a label is at most 45
// bytes.
constexpr std::size_t longestlabel = 40;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && quorlscript_detail::iswhite(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && quorlscript_detail::iswhite(text.back()))
        text.remove_suffix(1);
    return text;
}

// What a statement's text seems to say its value is: all that stands after
// the name and its "=", trimmed, a string without its quotes.
std::string_view seemingvalue(const AnalysedText& document, const OutlineStatement& s)
{
    // In integer@x=42 the name ends at offset 9, so the delimiter is the "=" there and 42 is left.
    // In integer@x = 42 the delimiter is the space, so the "=" still heads the rest and is dropped
    // separately.
    const std::size_t delimiter = offsetin(document, s.name) + s.name.size();
    std::string_view after = trimmed(document.text.substr(delimiter + 1, s.end - delimiter - 1));
    if (document.text[delimiter] == ' ' && !after.empty() && after.front() == '=')
        after = trimmed(after.substr(1));
    if (s.typeid_ == QRL_STRING && after.size() >= 2 && after.front() == '"' && after.back() == '"')
        after = after.substr(1, after.size() - 2);
    return after;
}

// "= value" on one line, cut when long.
std::string label(const std::string& value)
{
    std::string shown = "= ";
    for (std::size_t i = 0; i < value.size() && i < longestlabel; ++i)
        shown += value[i] == '\n' ? ' ' : value[i];
    if (value.size() > longestlabel)
        shown += "...";
    return shown;
}

json hint(const AnalysedText& document, std::size_t offset, const std::string& value)
{
    return {{"position", positionjson(document, offset)}, {"label", label(value)}, {"paddingLeft", true}};
}

}  // namespace

json inlayhints(const AnalysedText& document, StoreKeeper& keeper, Position from, Position to, HintKinds kinds)
{
    const std::vector<OutlineStatement>& statements = document.outline.statements;
    const std::size_t first = document.outline.firstending(document.places.offset(from));
    // The + 1 takes in the statement at the end of the range, and the cap leaves out statements
    // that were not evaluated: with firstending giving 7 and ran 5, the loop stops before 5.
    const std::size_t end = std::min(document.outline.firstending(document.places.offset(to)) + 1, document.ran);
    // Each statement's referenced value (just before it) and stored value
    // (just after it), asked of the keeper at once.
    std::vector<StoreKeeper::Asked> asked;
    std::vector<std::size_t> statementof;
    std::vector<bool> isreference;
    for (std::size_t k = first; k < end; ++k) {
        const OutlineStatement& s = statements[k];
        if (s.kind != OutlineStatement::Kind::definition || s.typeid_ == 0 || s.name.empty())
            continue;
        // Asked even when only stored values are wanted, because the second pass compares a
        // string's stored value with it.
        if (s.referenced() != nostatement && (kinds.references || kinds.storedvalues)) {
            asked.push_back({k, s.referenced()});
            statementof.push_back(k);
            isreference.push_back(true);
        }
        if (kinds.storedvalues) {
            asked.push_back({k + 1, k});
            statementof.push_back(k);
            isreference.push_back(false);
        }
    }
    const std::vector<std::optional<Value>> values =
        keeper.valuesat(document.revision, document.text, document.outline, document.ran, asked);
    json hints = json::array();
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (!values[i])
            continue;
        const OutlineStatement& s = statements[statementof[i]];
        if (isreference[i]) {
            if (kinds.references) {
                const std::string_view field = written(s.field);
                hints.push_back(hint(document, offsetin(document, field) + field.size(), values[i]->text));
            }
            continue;
        }
        // A stored value that is not what the text seems to say, or, for a
        // reference, not what the reference gave.
        const bool referenced = i > 0 && isreference[i - 1] && statementof[i - 1] == statementof[i];
        const std::string_view expected =
            referenced ? (values[i - 1] ? std::string_view(values[i - 1]->text) : std::string_view())
                       : seemingvalue(document, s);
        // After a reference, only a string whose referenced value is known is compared; others get
        // no stored value hint.
        if (referenced && (s.typeid_ != QRL_STRING || !values[i - 1]))
            continue;
        // For integer@x=42 the store holds 2 and the text says 42, so "= 2" is shown after the
        // ";".
        if (values[i]->text != expected)
            hints.push_back(hint(document, s.terminated ? s.end + 1 : s.end, values[i]->text));
    }
    return hints;
}
