// The evaluator, case by case: each script runs on an empty store, and the
// resulting store and the outcome are compared with the expected texts.
#include "store_dump.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using testing_support::dump;
using testing_support::outcome;

namespace {

struct Case {
    const char* script;
    const char* store;
    const char* result;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << '"' << c.script << '"';
}

class Eval : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { quorlscript::clear(); }
};

TEST_P(Eval, GivesStoreAndOutcome)
{
    const Case& c = GetParam();
    EXPECT_EQ(outcome(c.script), c.result);
    EXPECT_EQ(dump(), c.store);
}

// Single statements, grouped by the rule they test.
// A table of cases, one a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Statements, Eval, ::testing::Values(
    // The value starts two bytes after the end of the name, then past white space,
    // and ends with (and includes) its first white-space byte.
    Case{"integer@x = 5;", "x=INTEGER 5", "ok"},
    Case{"integer@x =42;", "x=INTEGER 42", "ok"},
    Case{"integer@x= 42;", "x=INTEGER 42", "ok"},
    Case{"integer@x=42;", "x=INTEGER 2", "ok"},
    Case{"integer@x 12;", "x=INTEGER 2", "ok"},
    Case{"integer@x  = 5;", "", "invalid_argument stoi @1"},
    Case{"integer@x = 5 6 7;", "x=INTEGER 5", "ok"},
    // Whole numbers as strtol reads them, in the 32-bit range.
    Case{"integer@x = 12abc;", "x=INTEGER 12", "ok"},
    Case{"integer@x = 0x1F;", "x=INTEGER 0", "ok"},
    Case{"integer@x = 007;", "x=INTEGER 7", "ok"},
    Case{"integer@x = -17;", "x=INTEGER -17", "ok"},
    Case{"integer@x = +17;", "x=INTEGER 17", "ok"},
    Case{"integer@x = abc;", "", "invalid_argument stoi @1"},
    Case{"integer@x = -;", "", "invalid_argument stoi @1"},
    Case{"integer@x = +-1;", "", "invalid_argument stoi @1"},
    Case{"integer@x = 2147483647;", "x=INTEGER 2147483647", "ok"},
    Case{"integer@x = -2147483648;", "x=INTEGER -2147483648", "ok"},
    Case{"integer@x = 2147483648;", "", "out_of_range stoi @1"},
    Case{"integer@x = -2147483649;", "", "out_of_range stoi @1"},
    Case{"integer@x = 99999999999999999999999;", "", "out_of_range stoi @1"},
    Case{"integer@x = 0000000000000000000000042;", "x=INTEGER 42", "ok"},
    // Booleans: exactly "true" or "false".
    Case{"boolean@b = true;", "b=BOOLEAN 1", "ok"},
    Case{"boolean@b = false;", "b=BOOLEAN 0", "ok"},
    Case{"boolean@b = TRUE;", "", "No logic value! @1"},
    Case{"boolean@b = true ;", "", "No logic value! @1"},
    // Strings lose their first and last byte, whatever they are.
    Case{"string@s = \"hello\";", "s=STRING \"hello\"", "ok"},
    Case{"string@s = \"hello world\";", "s=STRING \"hello\"", "ok"},
    Case{"string@s = \"abc\" ;", "s=STRING \"abc\"\"", "ok"},
    Case{"string@s = abc;", "s=STRING \"b\"", "ok"},
    Case{"string@s = \"\";", "s=STRING \"\"", "ok"},
    Case{"string@s = x;", "s=STRING \"\"", "ok"},
    Case{"string@s = \"a;b\";", "s=STRING \"\"", "Invalid command! @1"},
    // Big numbers: the 64-bit range.
    Case{"bignum@n = 9223372036854775807;", "n=BIGNUM 9223372036854775807", "ok"},
    Case{"bignum@n = -9223372036854775808;", "n=BIGNUM -9223372036854775808", "ok"},
    Case{"bignum@n = 9223372036854775808;", "", "out_of_range stoll @1"},
    Case{"bignum@n = -9223372036854775809;", "", "out_of_range stoll @1"},
    Case{"bignum@n = x;", "", "invalid_argument stoll @1"},
    // Around 19 digits, the most that are added up before the range is tested.
    Case{"bignum@n = 9999999999999999999;", "", "out_of_range stoll @1"},
    Case{"bignum@n = 18446744073709551616;", "", "out_of_range stoll @1"},
    Case{"bignum@n = 92233720368547758070;", "", "out_of_range stoll @1"},
    Case{"bignum@n = 00000000000000000009223372036854775807;", "n=BIGNUM 9223372036854775807", "ok"},
    Case{"bignum@n = -0000000000000000000009223372036854775808;", "n=BIGNUM -9223372036854775808", "ok"},
    Case{"integer@x = 0000000000000000002147483647;", "x=INTEGER 2147483647", "ok"},
    // Bytes: range-tested as 32-bit numbers, then the low 8 bits.
    Case{"byte@c = 255;", "c=BYTE 255", "ok"},
    Case{"byte@c = 256;", "c=BYTE 0", "ok"},
    Case{"byte@c = 300;", "c=BYTE 44", "ok"},
    Case{"byte@c = -1;", "c=BYTE 255", "ok"},
    Case{"byte@c = -200;", "c=BYTE 56", "ok"},
    Case{"byte@c = -256;", "c=BYTE 0", "ok"},
    Case{"byte@c = 2147483647;", "c=BYTE 255", "ok"},
    Case{"byte@c = 2147483648;", "", "out_of_range stoi @1"},
    Case{"byte@c = 3000000000;", "", "out_of_range stoi @1"},
    Case{"byte@c = z;", "", "invalid_argument stoi @1"},
    // Floats: the value text as it stands.
    Case{"float@f = 3.14;", "f=FLOAT \"3.14\"", "ok"},
    Case{"float@f = pi;", "f=FLOAT \"pi\"", "ok"},
    Case{"float@f = 3.14 ;", "f=FLOAT \"3.14 \"", "ok"},
    Case{"float@f = 1\t2;", "f=FLOAT \"1\t\"", "ok"},
    // Leading white space goes; the "@" among the first nine bytes; the type word exact.
    Case{"   integer@x = 5;", "x=INTEGER 5", "ok"},
    Case{"\t\n integer@x = 5;", "x=INTEGER 5", "ok"},
    Case{"integer @x = 5;", "", "No valid type! @1"},
    Case{"integer  @x = 5;", "", "Invalid command! @1"},
    Case{"abcdefgh@x = 5;", "", "No valid type! @1"},
    Case{"abcdefghi@x = 5;", "", "Invalid command! @1"},
    Case{"Integer@x = 5;", "", "No valid type! @1"},
    Case{"\rinteger@x = 5;", "", "No valid type! @1"},
    // The name: up to the first space or "=", any other byte allowed.
    Case{"integer@ = 5;", "", "No variable name! @1"},
    Case{"integer@x;", "", "Invalid value! @1"},
    Case{"integer@x ;", "", "Invalid value! @1"},
    Case{"integer@x=;", "", "Invalid value! @1"},
    Case{"integer@x@y = 5;", "x@y=INTEGER 5", "ok"},
    Case{"integer@x\ty = 5;", "x\ty=INTEGER 5", "ok"},
    Case{"integer@#$ = 5;", "#$=INTEGER 5", "ok"},
    // Comments, and statements with nothing in them.
    Case{"# any text;", "", "ok"},
    Case{"  # any text;", "", "ok"},
    Case{";", "", "Invalid command! @1"},
    Case{"   ;", "", "Invalid command! @1"},
    Case{"in#@x = 5;", "", "No valid type! @1"},
    // The type word is judged after the name and before the conversion.
    Case{"nonsense@x = abc;", "", "No valid type! @1"},
    Case{"nonsense@ = 5;", "", "No variable name! @1"},
    // An empty value field: nothing follows the two bytes after the name.
    Case{"integer@x=5;", "", "No value! @1"},
    Case{"integer@x =;", "", "No value! @1"},
    Case{"float@f = ;", "", "No value! @1"},
    Case{"float@f =  \t\n ;", "", "No value! @2"},
    Case{"nonsense@=5;", "", "No value! @1"},
    // A reference to an unknown name is its text without the first byte.
    Case{"string@s = \"US$5\";", "s=STRING \"S$5\"", "ok"},
    Case{"integer@x = $5;", "x=INTEGER 5", "ok"},
    Case{"string@s = $;", "", "out_of_range substr @1"},
    Case{"float@f = a$b;", "f=FLOAT \"$b\"", "ok"}));
// clang-format on

// Whole texts, grouped by the rule they test.
// A table of cases, one a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, Eval, ::testing::Values(
    // Cutting at ";": what follows the last one is never run, and an empty statement fails.
    Case{"", "", "ok"},
    Case{" \t\n\n ", "", "ok"},
    Case{"integer@x = 5", "", "ok"},
    Case{";;", "", "Invalid command! @1"},
    Case{"integer@x = 1;;", "x=INTEGER 1", "Invalid command! @1"},
    Case{"integer@x\n= 5;", "x\n=INTEGER 5", "ok"},
    // Comments run from "#" to the next ";", across lines.
    Case{"# note\ninteger@x = 5;", "", "ok"},
    Case{"# note;\ninteger@x = 5;", "x=INTEGER 5", "ok"},
    // A redefinition takes the new type and value in the first place.
    Case{"integer@x = 5;\nstring@x = \"s\";", "x=STRING \"s\"", "ok"},
    Case{"integer@a = 1;integer@b = 2;integer@a = 3;", "a=INTEGER 3 | b=INTEGER 2", "ok"},
    // References give the rendered value, which is then converted by the new type.
    Case{"integer@x = 5;\ninteger@y = $x;", "x=INTEGER 5 | y=INTEGER 5", "ok"},
    Case{"string@s = \"abc\";\nstring@t = $s;", "s=STRING \"abc\" | t=STRING \"b\"", "ok"},
    Case{"byte@c = 300;\ninteger@i = $c;", "c=BYTE 44 | i=INTEGER 44", "ok"},
    Case{"integer@x = 5;\ninteger@y = $x ;", "x=INTEGER 5", "invalid_argument stoi @2"},
    Case{"string@e = \"\";\nstring@s = $e;", "e=STRING \"\"", "out_of_range substr @2"},
    Case{"float@e = \"\";\nfloat@f = $e;\nstring@s = $f;", "e=FLOAT \"\"\"\" | f=FLOAT \"\"\"\" | s=STRING \"\"", "ok"},
    Case{"boolean@b = true;\ninteger@i = $b;", "b=BOOLEAN 1", "invalid_argument stoi @2"},
    // Numbers named by numbers: as if rendered and read back, in every pairing.
    Case{"integer@x = -300;\nbyte@c = $x;", "x=INTEGER -300 | c=BYTE 212", "ok"},
    Case{"integer@x = -2147483648;\nbignum@n = $x;", "x=INTEGER -2147483648 | n=BIGNUM -2147483648", "ok"},
    Case{"byte@c = 200;\nbignum@n = $c;\nbyte@d = $c;", "c=BYTE 200 | n=BIGNUM 200 | d=BYTE 200", "ok"},
    Case{"bignum@n = -9223372036854775808;\nbignum@m = $n;",
         "n=BIGNUM -9223372036854775808 | m=BIGNUM -9223372036854775808", "ok"},
    Case{"bignum@n = 9000000000;\ninteger@x = $n;", "n=BIGNUM 9000000000", "out_of_range stoi @2"},
    Case{"bignum@n = -5;\nbyte@c = $n;", "n=BIGNUM -5 | c=BYTE 251", "ok"},
    Case{"byte@c = 7;\nfloat@f = $c;", "c=BYTE 7 | f=FLOAT \"7\"", "ok"},
    Case{"boolean@b = false;\nboolean@c = $b;", "b=BOOLEAN 0 | c=BOOLEAN 0", "ok"},
    Case{"integer@x = 1;\nboolean@b = $x;", "x=INTEGER 1", "No logic value! @2"},
    Case{"integer@x = 1;\ninteger@ = $x;", "x=INTEGER 1", "No variable name! @2"},
    Case{"integer@x = 1;\nnumber@y = $x;", "x=INTEGER 1", "No valid type! @2"},
    Case{"string@s = \"\r5\";\ninteger@i = $s;", "s=STRING \"\r5\" | i=INTEGER 5", "ok"},
    Case{"string@s = \"\v-5x\";\nbyte@i = $s;", "s=STRING \"\v-5x\" | i=BYTE 251", "ok"},
    Case{"string@s = \"$x\";\nstring@t = $s;\nfloat@u = $t;",
         "s=STRING \"x\" | t=STRING \"\" | u=FLOAT \"\"", "ok"},
    Case{"string@s = \"$$\";\nfloat@t = $s;", "s=STRING \"$\" | t=FLOAT \"$\"", "ok"},
    // Line numbers: the line of the ";", counting every line feed before it, also past what a
    // byte holds and across the 16-byte blocks the count reads at once.
    Case{"integer@x = 5;\nboolean@b = maybe\n;", "x=INTEGER 5", "No logic value! @3"},
    Case{"integer@x = 1;\n  \n;", "x=INTEGER 1", "Invalid command! @3"},
    Case{"\n\ninteger@x\n=\n\n5;", "x\n=INTEGER 5", "ok"},
    Case{"\ninteger@a = 1;\n\ninteger\n@b = 2;", "a=INTEGER 1", "No valid type! @5"},
    Case{"\ninteger@a = 1;\n# skipped\ninteger@b = 2;\nbyte@c = 999999999999;", "a=INTEGER 1",
         "out_of_range stoi @5"},
    Case{"integer@a = 5;\n\ninteger@b = abc;\n", "a=INTEGER 5", "invalid_argument stoi @3"},
    Case{"\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nx;", "", "Invalid command! @21"}));
// clang-format on

// Where each variable was last defined: "name:LINE" per entry, with "<-ref"
// for a value taken from a reference, after evaluating the script as a.qrl.
std::string origins(const std::string& script)
{
    quorlscript::clear();
    evaluatescript(script, {}, "a.qrl");
    std::string out;
    for (std::size_t i = 0; i < quorlscript::stack()->names.size(); ++i) {
        const VariableOrigin origin = quorlscript::origin(i);
        out += (i ? " | " : "") + quorlscript::stack()->names[i] + ":" + std::to_string(origin.line);
        if (!origin.reference.empty())
            out += "<-" + std::string(origin.reference);
        if (origin.source != "a.qrl")
            out += " from \"" + std::string(origin.source) + "\"";
    }
    return out;
}

struct OriginCase {
    const char* script;
    const char* origins;
};

std::ostream& operator<<(std::ostream& os, const OriginCase& c)
{
    return os << '"' << c.script << '"';
}

class Origin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(Origin, IsTheLineOnWhichTheStatementBegins)
{
    EXPECT_EQ(origins(GetParam().script), GetParam().origins);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Scripts, Origin, ::testing::Values(
    OriginCase{"integer@a = 1;\ninteger@b = 2;", "a:1 | b:2"},
    // Across lines: the first byte that is no white space, not the ";".
    OriginCase{"integer@a = 1;\n\n  integer@b =\n2;", "a:1 | b:3"},
    OriginCase{"\n\t\n integer@a = 1\n\n;", "a:3"},
    // After a comment: the comment ends at its ";".
    OriginCase{"# note\n;\n\ninteger@a = 1;", "a:4"},
    OriginCase{"# note;integer@a = 1;", "a:1"},
    // Several on one line.
    OriginCase{"\ninteger@a = 1; integer@b = 2;integer@c = 3;", "a:2 | b:2 | c:2"},
    // A redefinition moves the origin, the entry keeps its place.
    OriginCase{"integer@a = 1;\ninteger@b = 2;\nstring@a = \"x\";", "a:3 | b:2"},
    // A reference names the variable, as written after the "$"; a redefinition
    // without one forgets it; a "$" that names nothing is no reference.
    OriginCase{"integer@a = 1;\ninteger@b = $a;", "a:1 | b:2<-a"},
    OriginCase{"integer@a = 1;\ninteger@b = $a;\ninteger@b = 3;", "a:1 | b:3"},
    OriginCase{"integer@a = 1;\ninteger@c = 2;\ninteger@b = $a;\ninteger@b = $c;", "a:1 | c:2 | b:4<-c"},
    OriginCase{"integer@a = 1;\ninteger@b = 2;\ninteger@b = $a;", "a:1 | b:3<-a"},
    OriginCase{"integer@a = 1;\ninteger@b = 2;\ninteger@b = $a;\ninteger@b = 4;", "a:1 | b:4"},
    OriginCase{"integer@a = 1;\nfloat@b = $nothing;", "a:1 | b:2"},
    OriginCase{"float@$a = 1;\nfloat@b = x$a;\nfloat@c = $$a;", "$a:1 | b:2<-$a | c:3<-$a"},
    // A failing statement records nothing; what came before stays.
    OriginCase{"integer@a = 1;\ninteger@a = x;", "a:1"}));
// clang-format on

// Each eval names its source; a later file's redefinition takes the entry's
// origin there, and editvar's has none.
TEST(Origins, NameTheSourceOfEachEvalAndFollowRedefinition)
{
    quorlscript::clear();
    quorlscript::eval("integer@a = 1;\ninteger@b = 2;", {}, "first.qrl");
    quorlscript::eval("\n\ninteger@b = $a;", {}, "second.qrl");
    quorlscript::eval("integer@c = 3;");
    quorlscript::editvar("a", std::int32_t{5}, QRL_INTEGER);
    const auto seen = [](std::size_t entry) {
        const VariableOrigin origin = quorlscript::origin(entry);
        return std::string(origin.source) + ":" + std::to_string(origin.line) + ":" + std::string(origin.reference);
    };
    EXPECT_EQ(seen(0), ":0:");
    EXPECT_EQ(seen(1), "second.qrl:3:a");
    EXPECT_EQ(seen(2), ":1:");
    EXPECT_EQ(seen(3), ":0:");  // past the store

    // An eval that adds nothing leaves the next one's entries alone; a
    // redefinition back in the file that added the entry is from there.
    quorlscript::eval("# nothing;", {}, "empty.qrl");
    quorlscript::eval("integer@d = 4;", {}, "third.qrl");
    quorlscript::eval("integer@b = 6;", {}, "first.qrl");
    EXPECT_EQ(seen(3), "third.qrl:1:");
    EXPECT_EQ(seen(1), "first.qrl:1:");

    quorlscript::clear();
    EXPECT_EQ(seen(0), ":0:");
    quorlscript::eval("integer@z = 1;", {}, "second.qrl");
    EXPECT_EQ(seen(0), "second.qrl:1:");
}

// An error after many lines, whole blocks of them in one statement and one a
// statement, names the line of its ";".
TEST(EvalLines, ErrorPastLine256NamesItsLine)
{
    for (const std::size_t before : {255u, 256u, 300u, 5000u}) {
        quorlscript::clear();
        std::string onelinestatements;
        for (std::size_t i = 0; i < before; ++i)
            onelinestatements += "integer@a = 1;\n";
        EXPECT_EQ(outcome(onelinestatements + "x;"), "Invalid command! @" + std::to_string(before + 1));
        EXPECT_EQ(outcome("integer@a = 1;" + std::string(before, '\n') + "x;"),
                  "Invalid command! @" + std::to_string(before + 1));
    }
}

// A long script evaluates as its statements would one by one, whatever
// batches the evaluator cuts it in: statements of every type, comments,
// names defined again and references to them, one a line. The store after
// all of them, and after a failing statement put at any place (at the ends
// of batches too), is compared with what a plain model of the rules gives.
class LongScript {
public:
    explicit LongScript(std::size_t statements)
    {
        for (std::size_t i = 0; i < statements; ++i)
            add(i);
        stores_.push_back(store());
    }

    // The script with statement at replaced by failing, and the store that
    // the statements before it leave.
    std::pair<std::string, std::string> failingat(std::size_t at, const std::string& failing) const
    {
        std::string script;
        for (std::size_t i = 0; i < texts_.size(); ++i)
            script += (i == at ? failing : texts_[i]) + "\n";
        return {script, stores_[at]};
    }

    std::pair<std::string, std::string> whole() const { return failingat(texts_.size(), ""); }

private:
    void add(std::size_t i)
    {
        stores_.push_back(store());
        const std::string n = std::to_string(i);
        switch (i % 7) {
        case 0:
            define("integer@v" + std::to_string(i % 5) + " = " + n + ";", "INTEGER " + n);
            break;
        case 1:
            define("string@s" + std::to_string(i % 3) + " = \"t" + n + "\";", "STRING \"t" + n + "\"");
            break;
        case 2:
            define(std::string("boolean@b = ") + (i % 2 ? "true" : "false") + ";", i % 2 ? "BOOLEAN 1" : "BOOLEAN 0");
            break;
        case 3: {
            // The variable named was defined last by an earlier statement,
            // in the same batch as this one or in one before.
            std::string named = "v" + std::to_string(i / 7 % 5);
            if (!values_.count(named))
                named = "v0";
            define("integer@r" + std::to_string(i % 4) + " = $" + named + ";", values_.at(named));
            break;
        }
        case 4:
            define("byte@y" + std::to_string(i % 6) + " = " + std::to_string(i % 256) + ";",
                   "BYTE " + std::to_string(i % 256));
            break;
        case 5:
            texts_.push_back("# note " + n + ";");
            break;
        default:
            define("float@f = " + n + ".5;", "FLOAT \"" + n + ".5\"");
            break;
        }
    }

    void define(const std::string& text, const std::string& value)
    {
        texts_.push_back(text);
        const std::string name = text.substr(text.find('@') + 1, text.find(' ') - text.find('@') - 1);
        if (!values_.count(name))
            order_.push_back(name);
        values_[name] = value;
    }

    std::string store() const
    {
        std::string out;
        for (const std::string& name : order_)
            out += (out.empty() ? "" : " | ") + name + "=" + values_.at(name);
        return out;
    }

    std::vector<std::string> texts_;
    std::vector<std::string> stores_;  // before each statement, and after all
    std::vector<std::string> order_;
    std::map<std::string, std::string> values_;
};

TEST(EvalLongScript, EndsAsItsStatementsOneByOne)
{
    const LongScript script(1000);
    const auto [text, store] = script.whole();
    quorlscript::clear();
    EXPECT_EQ(outcome(text), "ok");
    EXPECT_EQ(dump(), store);
}

TEST(EvalLongScript, FailingStatementLeavesWhatRanBefore)
{
    const LongScript script(600);
    const std::pair<const char*, const char*> failures[] = {
        {"integer@bad = x;", "invalid_argument stoi"},
        {"bignum@bad = 99999999999999999999;", "out_of_range stoll"},
        {"boolean@bad = maybe;", "No logic value!"},
        {"string@bad = ;", "No value!"},
        {"x;", "Invalid command!"},
    };
    for (const std::size_t at : {0u, 1u, 63u, 64u, 127u, 128u, 255u, 256u, 257u, 511u, 512u, 599u}) {
        for (const auto& [failing, error] : failures) {
            const auto [text, store] = script.failingat(at, failing);
            quorlscript::clear();
            EXPECT_EQ(outcome(text), std::string(error) + " @" + std::to_string(at + 1)) << failing << " at " << at;
            EXPECT_EQ(dump(), store) << failing << " at " << at;
        }
    }
}

}  // namespace
