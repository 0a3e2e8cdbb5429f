// What a reload changed, compared by name: the store after evaluating one
// script against the store after another.
#include "reloadchanges.h"

#include <gtest/gtest.h>

#include <string>

namespace {

VariableStack evaluated(const std::string& script)
{
    quorlscript::clear();
    quorlscript::eval(script);
    return *quorlscript::stack();
}

// "kind name" for each change in order, then the entries Next Change visits
// from the top.
std::string compared(const std::string& before, const std::string& after)
{
    VariableStack earlier = evaluated(before);
    const ReloadChanges changes(std::move(earlier), evaluated(after));
    std::string out;
    for (const ReloadChanges::Change& change : changes.all()) {
        const char* kind = change.kind == ReloadChanges::Kind::changed ? "changed"
                           : change.kind == ReloadChanges::Kind::added ? "added"
                                                                       : "removed";
        out += std::string(out.empty() ? "" : ", ") + kind + " " + change.name;
    }
    // The entries of the store after the reload that are marked.
    std::string marked;
    const VariableStack now = evaluated(after);
    for (std::size_t entry = 0; entry < now.names.size(); ++entry)
        if (changes.of(entry))
            marked.append(" ").append(std::to_string(entry));
    return out + " |" + marked;
}

struct ChangeCase {
    const char* before;
    const char* after;
    const char* changes;
};

class Compared : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(Compared, ByNameTypeAndValue)
{
    EXPECT_EQ(compared(GetParam().before, GetParam().after), GetParam().changes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Compared, ::testing::Values(
    ChangeCase{"integer@a = 1; integer@b = 2;", "integer@a = 1; integer@b = 2;", " |"},
    ChangeCase{"integer@a = 1; integer@b = 2;", "integer@a = 1; integer@b = 3;", "changed b | 1"},
    // The same text under another type is a change; so is a float written otherwise.
    ChangeCase{"integer@a = 1;", "bignum@a = 1;", "changed a | 0"},
    ChangeCase{"float@f = 2.5;", "float@f = 2.50;", "changed f | 0"},
    // A name inserted before the others moves them: they are found by name.
    ChangeCase{"integer@a = 1; integer@b = 2;", "integer@n = 0; integer@a = 1; integer@b = 2;", "added n | 0"},
    ChangeCase{"integer@a = 1; integer@b = 2; integer@c = 3;", "integer@c = 3; integer@a = 5;",
               "changed a, removed b | 1"},
    ChangeCase{"", "string@s = \"x\"; byte@y = 7;", "added s, added y | 0 1"},
    ChangeCase{"string@s = \"x\"; byte@y = 7;", "", "removed s, removed y |"}));
// clang-format on

}  // namespace
