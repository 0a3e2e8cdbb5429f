#include "outline.h"

#include "bytecount.h"
#include "nameindex.h"
#include "statementtext.h"
#include "windowcut.h"

#include <algorithm>
#include <cstring>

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

OutlineStatement outlined(const StatementText& parts, std::size_t from, std::size_t to)
{
    OutlineStatement statement;
    statement.kind = kindof(parts.kind);
    statement.begin = static_cast<std::uint32_t>(std::min(from + parts.lead, to));
    statement.end = static_cast<std::uint32_t>(to);
    statement.name = parts.name;
    statement.field = parts.field;
    statement.typeid_ = static_cast<std::int8_t>(quorlscript_detail::typeofword(parts.type));
    statement.typelength = static_cast<std::uint8_t>(parts.type.size());  // "@" is among the first nine bytes
    return statement;
}

OutlineStatement cut(std::string_view text, std::size_t from, std::size_t to)
{
    return outlined(quorlscript_detail::cutstatement(text.substr(from, to - from)), from, to);
}

std::size_t countsemicolons(std::string_view text)
{
    return quorlscript_detail::countbyte(text, ';');
}

// Links the definitions of each name, and each reference to the definition
// its name has at its statement, through each name's latest definition so
// far (found with the engine's own kind of name index). As in the engine,
// the index's slots are fetched from memory a few statements ahead: in a
// large document a slot is rarely in the cache.
void linkdefinitions(std::vector<OutlineStatement>& statements)
{
    using quorlscript_detail::NameIndex;
    // The hashes of each statement's name and of the name its field refers
    // to, known before the statement's turn comes.
    std::vector<std::uint32_t> namehashes(statements.size());
    std::vector<std::uint32_t> referencehashes(statements.size());
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const OutlineStatement& statement = statements[i];
        if (statement.kind != OutlineStatement::Kind::definition)
            continue;
        namehashes[i] = NameIndex::hash(statement.name);
        if (quorlscript_detail::isreference(statement.field))
            referencehashes[i] = NameIndex::hash(statement.field.substr(1));
    }
    NameIndex index;
    std::vector<std::string_view> names;  // each name once, in the order first defined
    std::vector<std::uint32_t> latest;    // each name's latest definition so far
    constexpr std::size_t ahead = 8;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (i + ahead < statements.size()) {
            index.prefetch(namehashes[i + ahead]);
            index.prefetch(referencehashes[i + ahead]);
        }
        OutlineStatement& statement = statements[i];
        if (statement.kind != OutlineStatement::Kind::definition)
            continue;
        if (quorlscript_detail::isreference(statement.field)) {
            const std::size_t entry = index.find(statement.field.substr(1), referencehashes[i], names);
            if (entry != NameIndex::npos)
                statement.referenceddefinition = latest[entry];
        }
        if (statement.typeid_ == 0 || statement.name.empty())
            continue;  // it defines nothing
        const std::size_t entry = index.find(statement.name, namehashes[i], names);
        const auto number = static_cast<std::uint32_t>(i);
        if (entry == NameIndex::npos) {
            index.makeroom(names.size() + 1, names);
            index.add(names.size(), namehashes[i]);
            names.push_back(statement.name);
            latest.push_back(number);
        } else {
            statement.previousdefinition = latest[entry];
            statements[latest[entry]].nextdefinition = number;
            latest[entry] = number;
        }
    }
}

}  // namespace

Outline makeoutline(std::string_view text)
{
    Outline outline;
    outline.statements.reserve(countsemicolons(text) + 1);
    std::size_t from = 0;
    // Most statements are cut within a window of 64 bytes at once, as the
    // evaluator cuts them.
    const std::size_t windows =
        text.size() >= quorlscript_detail::cutwindow ? text.size() - quorlscript_detail::cutwindow + 1 : 0;
    quorlscript_detail::WindowCut window;
    while (from < text.size()) {
        if (from < windows && quorlscript_detail::cutinwindow(text.data() + from, window)) {
            outline.statements.push_back(outlined(window.cut, from, from + window.length));
            from += window.length + 1;
            continue;
        }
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

    linkdefinitions(outline.statements);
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
