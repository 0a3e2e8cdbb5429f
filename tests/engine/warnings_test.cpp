// The traps, a case a row: the script, the warnings it gives ("LINE CODE:
// TEXT"), and the script with every fix applied, which must evaluate to
// what its writer meant and give no warning of its own.
#include "scriptrun.h"
#include "warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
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

struct TrapCase {
    const char* script;
    Lines said;
    const char* fixed;  // nullptr: no fix
    const char* meant;  // what the fixed script stores, the store's text
};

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
    EXPECT_EQ(first.fixed, trap.fixed);
    const Found again = found(first.fixed);
    EXPECT_EQ(again.said, Lines{}) << "the fixed script warns again";
    EXPECT_EQ(storetext(), trap.meant);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Traps, ::testing::Values(
    TrapCase{"integer@x = 5;\nstring@s = \"a\";\nfloat@f = 2.5;\nbyte@b = 200;\n", {}, nullptr, ""},
    // The value starts two bytes after the name.
    TrapCase{"integer@x=42;", {"1 skipped-byte: the value starts two bytes after the name: \"4\" is passed over and the value is \"2\""},
             "integer@x = 42;", "x INTEGER 42\n"},
    TrapCase{"integer@x 12;", {"1 skipped-byte: the value starts two bytes after the name: \"1\" is passed over and the value is \"2\""},
             "integer@x = 12;", "x INTEGER 12\n"},
    // The value ends at its first white space.
    TrapCase{"string@s = \"hello world\";", {"1 string-space: only \"hello\" is stored: the value ends at its first white space"},
             nullptr, ""},
    TrapCase{"integer@x = 5 6 7;", {"1 ignored-text: the value ends at its first white space: \"6 7\" after it is ignored"},
             "integer@x = 5;", "x INTEGER 5\n"},
    TrapCase{"string@s = abc;", {"1 string-ends: a string value loses its first and last bytes, whatever they are: \"b\" is stored"},
             "string@s = \"abc\";", "s STRING abc\n"},
    TrapCase{"string@s = \"abc\" ;", {"1 string-ends: a string value loses its first and last bytes, whatever they are: \"abc\"\" is stored"},
             "string@s = \"abc\";", "s STRING abc\n"},
    TrapCase{"string@s = \"abc;", {"1 string-ends: a string value loses its first and last bytes, whatever they are: \"ab\" is stored"},
             "string@s = \"abc\";", "s STRING abc\n"},
    TrapCase{"string@s = \"a;b\";\n", {"1 semicolon-in-string: the statement ends at this \";\": a string value cannot hold one, and \"\" is stored"},
             nullptr, ""},
    // A comment runs to the next ";".
    TrapCase{"# the port\ninteger@port = 8080;\ninteger@x = 1;",
             {"1 comment-swallows: this comment has no \";\" of its own: it runs on to line 2 and takes in \"integer@port = 8080\""},
             "# the port;\ninteger@port = 8080;\ninteger@x = 1;", "port INTEGER 8080\nx INTEGER 1\n"},
    TrapCase{"# two lines\nof prose;\ninteger@x = 1;", {}, nullptr, ""},
    // Numbers as strtol reads them.
    TrapCase{"integer@x = 12abc;", {"1 number-trailing: only \"12\" is read as the number: \"abc\" after it is not part of it"},
             nullptr, ""},
    TrapCase{"integer@x = 0x1F;", {"1 hexadecimal: numbers are read in decimal only: \"0x1F\" gives 0"},
             "integer@x = 31;", "x INTEGER 31\n"},
    TrapCase{"byte@c = 0xFFF;", {"1 hexadecimal: numbers are read in decimal only: \"0xFFF\" gives 0"}, nullptr, ""},
    TrapCase{"integer@x = +5;\nbignum@n = 007;", {"1 leading-sign-or-zeros: \"+5\" is read as 5", "2 leading-sign-or-zeros: \"007\" is read as 7"},
             "integer@x = 5;\nbignum@n = 7;", "x INTEGER 5\nn BIGNUM 7\n"},
    TrapCase{"byte@c = 255;\nbyte@d = -0;\nbyte@e = 0;", {}, nullptr, ""},
    TrapCase{"byte@c = 0255;", {"1 leading-sign-or-zeros: \"0255\" is read as 255"}, "byte@c = 255;", "c BYTE 255\n"},
    TrapCase{"byte@c = 300;\nbyte@d = -1;", {"1 byte-wraps: a byte keeps the low 8 bits of its number: 300 gives 44",
                                            "2 byte-wraps: a byte keeps the low 8 bits of its number: -1 gives 255"}, nullptr, ""},
    TrapCase{"float@f = pi;", {"1 float-text: a float value is kept as the text it is, and \"pi\" is no number"}, nullptr, ""},
    TrapCase{"float@f = 3.14 ;", {"1 value-keeps-space: the white space that ends the value is part of it: \"3.14 \" is stored with it"},
             "float@f = 3.14;", "f FLOAT 3.14\n"},
    // References.
    TrapCase{"float@a = 2.5;\nfloat@s = $a ;", {"2 reference-space: \"$a\" looks up a name that ends with the white space after it, which no variable has: the value is the text \"a \""},
             "float@a = 2.5;\nfloat@s = $a;", "a FLOAT 2.5\ns FLOAT 2.5\n"},
    TrapCase{"string@s = \"US$5\";", {"1 dollar-inside: a \"$\" anywhere in a value makes it a reference: its first byte is dropped and \"US$5\"\" is looked up as a name"},
             nullptr, ""},
    TrapCase{"float@f = $typo;", {"1 undefined-reference: \"$typo\" names no variable defined before it: the value is the text \"typo\""},
             nullptr, ""},
    TrapCase{"float@f = $later;\nfloat@later = 1;", {"1 undefined-reference: \"$later\" names no variable defined before it: the value is the text \"later\""},
             nullptr, ""},
    TrapCase{"integer@port = 80;\nfloat@p = $Port;", {"2 case-reference: \"$Port\" names no variable defined before it, and names are compared with their case: \"port\" is defined"},
             "integer@port = 80;\nfloat@p = $port;", "port INTEGER 80\np FLOAT 80\n"},
    // A redefinition under another type word.
    TrapCase{"integer@x = 1;\nstring@x = \"s\";\nfloat@g = $x;", {"2 type-change: \"x\" was INTEGER and is redefined as STRING"}, nullptr, ""},
    TrapCase{"integer@x = 1;\ninteger@x = 2;\nfloat@g = $gone;\nfloat@h = $x;", {"3 undefined-reference: \"$gone\" names no variable defined before it: the value is the text \"gone\""},
             nullptr, ""}
));
// clang-format on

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
