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
    bool wrapped = false;
    std::string visits;
    for (std::size_t entry = changes.next(std::nullopt, true, wrapped); entry != ReloadChanges::none && !wrapped;
         entry = changes.next(entry, true, wrapped))
        visits.append(" ").append(std::to_string(entry));
    return out + " |" + visits;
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

TEST(Compared, NextAndPreviousWrap)
{
    VariableStack earlier = evaluated("integer@a = 1; integer@b = 2; integer@c = 3;");
    const ReloadChanges changes(std::move(earlier), evaluated("integer@a = 0; integer@b = 2; integer@c = 0;"));
    bool wrapped = false;
    EXPECT_EQ(changes.next(1, true, wrapped), 2u);
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(changes.next(2, true, wrapped), 0u);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(changes.next(1, false, wrapped), 0u);
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(changes.next(0, false, wrapped), 2u);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(changes.next(std::nullopt, false, wrapped), 2u);
    EXPECT_FALSE(wrapped);
    EXPECT_NE(changes.of(0), nullptr);
    EXPECT_EQ(changes.of(1), nullptr);
}

}  // namespace
