// The traps, a case a row: the script, the warnings it gives ("LINE CODE:
// TEXT"), and the script with every fix applied, which must evaluate to
// what its writer meant and give no warning of its own.
#include "scriptrun.h"
#include "warnings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quorlwarnings;
using Lines = std::vector<std::string>;

struct Found {
    Lines said;
    std::string fixed;
};

// Evaluates the script alone, then finds its warnings and applies their fixes.
Found found(const std::string& script, const std::string& before = "")
{
    quorlscript::clear();
    if (!before.empty())
        runscript(before);
    const StoreBefore stored = storebefore();
    const std::optional<ScriptError> error = runscript(script);
    Found out;
    out.fixed = script;
    const std::vector<Warning> warnings = findwarnings(script, stored, error ? error->line : 0);
    for (const Warning& warning : warnings)
        out.said.push_back(std::to_string(warning.line) + " " + std::string(kindof(warning).code) + ": " +
                           say(warning));
    // From the last to the first, so that each fix's offsets still hold.
    for (auto warning = warnings.rbegin(); warning != warnings.rend(); ++warning)
        if (warning->fix)
            out.fixed.replace(warning->fix->begin, warning->fix->end - warning->fix->begin, warning->fix->replacement);
    return out;
}

// The store as "name TYPE value", a variable a line.
std::string storetext()
{
    std::string out;
    const VariableStack& store = *quorlscript::stack();
    for (std::size_t i = 0; i < store.names.size(); ++i)
        out += store.names[i] + " " + typetext(store.types[i]) + " " + quorlscript::render(i, 0) + "\n";
    return out;
}

// A case of tests/engine/traps.json, which the language server's tests read
// too: the script, its warnings, and, where they have fixes, the script
// fixed and the store it gives, "name TYPE value" a variable a line.
struct TrapCase {
    std::string script;
    Lines said;
    std::optional<std::string> fixed;
    std::string meant;
};

std::vector<TrapCase> traps()
{
    std::ifstream in(TRAPS_FILE);
    const nlohmann::json cases = nlohmann::json::parse(in);
    std::vector<TrapCase> found;
    for (const nlohmann::json& c : cases) {
        TrapCase trap{c.at("script"), c.at("warnings"), std::nullopt, ""};
        if (c.contains("fixed")) {
            trap.fixed = c.at("fixed");
            trap.meant = c.at("meant");
        }
        found.push_back(std::move(trap));
    }
    return found;
}

class Traps : public ::testing::TestWithParam<TrapCase> {};

TEST_P(Traps, AreSaidAndFixedAsMeant)
{
    const TrapCase& trap = GetParam();
    const Found first = found(trap.script);
    EXPECT_EQ(first.said, trap.said) << trap.script;
    if (!trap.fixed) {
        EXPECT_EQ(first.fixed, trap.script) << "no fix offered";
        return;
    }
    EXPECT_EQ(first.fixed, *trap.fixed);
    const Found again = found(first.fixed);
    EXPECT_EQ(again.said, Lines{}) << "the fixed script warns again";
    EXPECT_EQ(storetext(), trap.meant);
}

// Named by their place and their first warning's code.
std::string trapname(const ::testing::TestParamInfo<TrapCase>& trap)
{
    std::string name = std::to_string(trap.index) + "_";
    if (trap.param.said.empty())
        return name + "clean";
    const std::string& first = trap.param.said.front();
    const std::size_t code = first.find(' ') + 1;
    for (const char c : first.substr(code, first.find(':') - code))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

void PrintTo(const TrapCase& trap, std::ostream* out)
{
    *out << ::testing::PrintToString(trap.script);
}

INSTANTIATE_TEST_SUITE_P(Cases, Traps, ::testing::ValuesIn(traps()), trapname);

// Only the statements that ran: those after the failing one give nothing.
TEST(Warnings, ComeFromTheStatementsThatRan)
{
    EXPECT_EQ(
        found("integer@x=42;\nboolean@b = maybe;\ninteger@y=42;").said,
        Lines{
            "1 skipped-byte: the value starts two bytes after the name: \"4\" is passed over and the value is \"2\""});
    EXPECT_EQ(found("integer@x=42").said, Lines{}) << "a statement without its \";\" never runs";
}

// A warning's line is its part's; it also says where its statement begins,
// as the store's origin of the variable does.
TEST(Warnings, SayWhereTheirStatementBegins)
{
    quorlscript::clear();
    const std::string script = "\n  string@s =\n abc;";
    runscript(script);
    const std::vector<Warning> warnings = findwarnings(script, {});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].line, 3u);
    EXPECT_EQ(warnings[0].statementline, 2u);
    EXPECT_EQ(warnings[0].statementline, quorlscript::origin(0).line);
    EXPECT_EQ(warnings[0].name, "s");
}

// A name the store held before the text counts as defined before each of
// its statements; a redefinition of it under another type word is said.
TEST(Warnings, SeeTheVariablesOfEarlierFiles)
{
    EXPECT_EQ(found("float@f = $port;", "integer@port = 1;").said, Lines{});
    EXPECT_EQ(found("string@port = \"a\";", "integer@port = 1;").said,
              Lines{"1 type-change: \"port\" was INTEGER and is redefined as STRING"});
}

// A long text read on several threads gives what one thread finds: the
// same warnings, lines, places and fixes, the references' and the names'
// ones too (each part of the text begins at a different statement).
TEST(Warnings, AreTheSameFoundOnSeveralThreads)
{
    std::string script;
    for (int i = 0; script.size() < (std::size_t{3} << 19); ++i) {
        const std::string n = std::to_string(i);
        for (const std::string_view part : std::initializer_list<std::string_view>{
                 "integer@v", n, "=4",         n, ";\n# note ", n, "\nstring@s",   n, " = abc;\n", "float@r", n,
                 " = $v",     n, ";\nfloat@u", n, " = $nope",   n, ";\ninteger@V", n, " = +1;\n"})
            script += part;
    }
    quorlscript::clear();
    ASSERT_FALSE(runscript(script));
    const auto said = [](const std::vector<Warning>& warnings) {
        Lines out;
        for (const Warning& w : warnings)
            out.push_back(std::to_string(w.line) + ":" + std::to_string(w.statementline) + " " +
                          std::to_string(w.begin) + "-" + std::to_string(w.end) + " " + say(w) + " " + w.name +
                          (w.fix ? " fix " + std::to_string(w.fix->begin) + " " + w.fix->replacement : ""));
        return out;
    };
    const Lines one = said(findwarnings(script, {}, 0, 1));
    EXPECT_GT(one.size(), 50000u);
    EXPECT_EQ(said(findwarnings(script, {}, 0, 4)), one);
    EXPECT_EQ(said(findwarnings(script, {}, 0, 3)), one);
    quorlscript::clear();
}

// Every code once, in the enum's order, and every text with something to
// fill in.
TEST(Warnings, TableHasEachTrapOnce)
{
    std::vector<std::string_view> codes;
    for (std::size_t i = 0; i < table().size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(table()[i].trap), i);
        codes.push_back(table()[i].code);
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
}

}  // namespace
