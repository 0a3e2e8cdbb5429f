#include "outline.h"

#include "statementtext.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

using quorlscript_detail::StatementText;

OutlineStatement::Kind kindof(StatementText::Kind kind)
{
    switch (kind) {
    case StatementText::Kind::comment:
        return OutlineStatement::Kind::comment;
    case StatementText::Kind::definition:
        return OutlineStatement::Kind::definition;
    case StatementText::Kind::failed:
        break;
    }
    return OutlineStatement::Kind::failed;
}

OutlineStatement cut(std::string_view text, std::size_t from, std::size_t to)
{
    const StatementText parts = quorlscript_detail::cutstatement(text.substr(from, to - from));
    OutlineStatement statement;
    statement.kind = kindof(parts.kind);
    statement.begin = std::min(from + parts.lead, to);
    statement.end = to;
    statement.type = parts.type;
    statement.name = parts.name;
    statement.field = parts.field;
    statement.typeid_ = quorlscript_detail::typeofword(parts.type);
    return statement;
}

std::size_t countsemicolons(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ';'));
}

}  // namespace

Outline makeoutline(std::string_view text)
{
    Outline outline;
    outline.statements.reserve(countsemicolons(text) + 1);
    std::size_t from = 0;
    while (from < text.size()) {
        const void* found = std::memchr(text.data() + from, ';', text.size() - from);
        if (!found)
            break;
        const auto semicolon = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        outline.statements.push_back(cut(text, from, semicolon));
        from = semicolon + 1;
    }
    outline.terminated = outline.statements.size();
    if (text.find_first_not_of(" \t\n\r", from) != std::string_view::npos) {
        outline.statements.push_back(cut(text, from, text.size()));
        outline.statements.back().terminated = false;
    }

    // Each name's latest definition so far links the definitions of a name,
    // and says what a reference names at its statement.
    std::unordered_map<std::string_view, std::size_t> latest;
    latest.reserve(outline.statements.size());
    for (std::size_t i = 0; i < outline.statements.size(); ++i) {
        OutlineStatement& statement = outline.statements[i];
        if (statement.kind != OutlineStatement::Kind::definition)
            continue;
        if (quorlscript_detail::isreference(statement.field)) {
            const auto named = latest.find(statement.field.substr(1));
            if (named != latest.end())
                statement.referenced = named->second;
        }
        if (statement.typeid_ == 0 || statement.name.empty())
            continue;  // it defines nothing
        const auto [at, added] = latest.try_emplace(statement.name, i);
        if (!added) {
            statement.previous = at->second;
            outline.statements[at->second].next = i;
            at->second = i;
        }
    }
    return outline;
}

std::size_t Outline::statementat(std::size_t offset) const
{
    const std::size_t first = firstending(offset);
    if (first == statements.size() || statements[first].begin > offset)
        return nostatement;
    return first;
}

std::size_t Outline::firstending(std::size_t offset) const
{
    const auto found = std::lower_bound(statements.begin(), statements.end(), offset,
                                        [](const OutlineStatement& s, std::size_t at) { return s.end < at; });
    return static_cast<std::size_t>(found - statements.begin());
}
