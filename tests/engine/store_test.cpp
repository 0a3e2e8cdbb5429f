// The variable store and the rendering of references.
#include "store_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using testing_support::dump;
using testing_support::outcome;

namespace {

// The store is static state of quorlscript, shared by every test in the program, so it is emptied
// before each one. Without that, entries left by an earlier test would shift positions and add to
// the counts and dumps checked here.
class Store : public ::testing::Test {
protected:
    void SetUp() override { quorlscript::clear(); }
};

// Overwriting "a" must leave it at entry 0. Erasing and appending it would give "b | c | a"
// instead. As dump() casts each value by its type ID, the test also fails if value and type do not
// change together.
TEST_F(Store, RedefinitionKeepsPositionAndTakesNewType)
{
    quorlscript::editvar("a", std::int32_t{1}, QRL_INTEGER);
    quorlscript::editvar("b", std::int32_t{2}, QRL_INTEGER);
    quorlscript::editvar("c", std::int32_t{3}, QRL_INTEGER);
    quorlscript::editvar("a", std::string("text"), QRL_STRING);
    EXPECT_EQ(dump(), "a=STRING \"text\" | b=INTEGER 2 | c=INTEGER 3");
    EXPECT_EQ(quorlscript::getstring("a"), "text");
}

TEST_F(Store, NamesCompareByExactBytes)
{
    // Six names that would fall together if the lookup trimmed white space, folded case or stopped
    // at a line feed. The empty name is an entry like the others.
    for (const char* name : {"x", "X", " x", "x ", "x\n", ""})
        quorlscript::editvar(name, std::int32_t{1}, QRL_INTEGER);
    EXPECT_EQ(quorlscript::stack()->names.size(), 6u);
    // The length has to be passed, as a plain literal would end at the zero byte and give "x". The
    // two names differ only after that byte, so comparing them as C strings would merge both with
    // "x" and overwrite its 1.
    quorlscript::editvar(std::string("x\0y", 3), std::int32_t{2}, QRL_INTEGER);
    quorlscript::editvar(std::string("x\0z", 3), std::int32_t{3}, QRL_INTEGER);
    EXPECT_EQ(quorlscript::getinteger(std::string("x\0y", 3)), 2);
    EXPECT_EQ(quorlscript::getinteger("x"), 1);
}

TEST_F(Store, GettersReadTheRepresentationNotTheType)
{
    quorlscript::editvar("b", std::int32_t{1}, QRL_BOOLEAN);
    quorlscript::editvar("i", std::int32_t{7}, QRL_INTEGER);
    quorlscript::editvar("f", std::string("2.50"), QRL_FLOAT);
    quorlscript::editvar("s", std::string("str"), QRL_STRING);
    quorlscript::editvar("n", std::int64_t{1} << 40, QRL_BIGNUM);
    quorlscript::editvar("y", std::uint8_t{200}, QRL_BYTE);
    // An empty any has no representation at all, so the INTEGER type ID does not help and the
    // getter throws.
    quorlscript::editvar("empty", boost::any(), QRL_INTEGER);

    EXPECT_EQ(quorlscript::getinteger("b"), 1);
    // The stored 7 comes back as it is, not reduced to 0 or 1, since INTEGER and BOOLEAN share
    // std::int32_t.
    EXPECT_EQ(quorlscript::getboolean("i"), 7);
    EXPECT_EQ(quorlscript::getstring("f"), "2.50");
    EXPECT_EQ(quorlscript::getfloat("s"), "str");
    EXPECT_EQ(quorlscript::getbignum("n"), std::int64_t{1} << 40);
    EXPECT_EQ(quorlscript::getbyte("y"), 200);

    // any_cast needs the exact type held: even a widening read, from 32 to 64 bits, throws rather
    // than converts.
    EXPECT_THROW(quorlscript::getbignum("i"), boost::bad_any_cast);
    EXPECT_THROW(quorlscript::getinteger("n"), boost::bad_any_cast);
    EXPECT_THROW(quorlscript::getbyte("i"), boost::bad_any_cast);
    EXPECT_THROW(quorlscript::getinteger("s"), boost::bad_any_cast);
    EXPECT_THROW(quorlscript::getstring("i"), boost::bad_any_cast);
    EXPECT_THROW(quorlscript::getinteger("empty"), boost::bad_any_cast);
    EXPECT_EQ(quorlscript::stack()->names.size(), 7u);
}

// A missing name does not throw, unlike a wrong representation, so a getter's 0 or empty text
// can't tell an absent variable from one that holds just that.
TEST_F(Store, MissingNamesGiveZeroOrEmptyText)
{
    EXPECT_EQ(quorlscript::getinteger("x"), 0);
    EXPECT_EQ(quorlscript::getboolean("x"), 0);
    EXPECT_EQ(quorlscript::getbignum("x"), 0);
    EXPECT_EQ(quorlscript::getbyte("x"), 0);
    EXPECT_EQ(quorlscript::getstring("x"), "");
    EXPECT_EQ(quorlscript::getfloat("x"), "");
}

TEST_F(Store, ClearEmptiesAndRestartsAtEntryZero)
{
    quorlscript::clear();
    EXPECT_EQ(dump(), "");
    quorlscript::editvar("a", std::int32_t{1}, QRL_INTEGER);
    quorlscript::editvar("b", std::int32_t{2}, QRL_INTEGER);
    quorlscript::clear();
    EXPECT_EQ(quorlscript::getinteger("a"), 0);
    // "b" was entry 1 before the clear and must now become entry 0. A name index that outlived the
    // clear would still point to the old place.
    quorlscript::editvar("b", std::int32_t{3}, QRL_INTEGER);
    EXPECT_EQ(dump(), "b=INTEGER 3");
    EXPECT_EQ(quorlscript::stack(), &quorlscript::variables);
}

// "v" and i. (Appended rather than "v" + std::to_string(i): GCC 12 at -O3
// warns wrongly about the insert that form makes, GCC bug 105329.)
std::string numberedname(int i)
{
    std::string name = "v";
    name += std::to_string(i);
    return name;
}

TEST_F(Store, ManyNamesStayUniqueAndInOrder)
{
    // The first round adds the names and the second redefines each with a value one higher, so the
    // size must stay 5000 and entry i must end as i + 1.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5000; ++i)
            quorlscript::editvar(numberedname(i), std::int32_t{i + round}, QRL_INTEGER);
    const VariableStack& s = *quorlscript::stack();
    ASSERT_EQ(s.names.size(), 5000u);
    ASSERT_EQ(s.values.size(), 5000u);
    ASSERT_EQ(s.types.size(), 5000u);
    for (int i = 0; i < 5000; i += 499) {
        EXPECT_EQ(s.names[i], numberedname(i));
        EXPECT_EQ(quorlscript::getinteger(s.names[i]), i + 1);
    }
}

// Scripts of 1 to 2,048 names, each also redefining names of the ones before,
// evaluated into one store: the name index is sized for each script as it
// starts and grows past its room at many sizes, and every name stays one
// entry with its last value.
TEST_F(Store, NamesFromManyScriptsStayUniqueAsTheIndexGrows)
{
    std::map<std::string, int> last;
    for (int script = 0; script < 12; ++script) {
        std::string text;
        // Script n writes 2^n names from v(37n) on. The ranges overlap once 2^n is more than 37:
        // script 6 writes v222 to v285, and script 7 starts at v259. The map keeps the last writer
        // of each name.
        for (int i = script * 37; i < script * 37 + (1 << script); ++i) {
            text += "integer@";
            text += numberedname(i);
            text += " = ";
            text += std::to_string(script);
            text += ";\n";
            last[numberedname(i)] = script;
        }
        ASSERT_TRUE(quorlscript::eval(text));
    }
    const VariableStack& s = *quorlscript::stack();
    ASSERT_EQ(s.names.size(), last.size());
    for (const auto& [name, value] : last)
        ASSERT_EQ(quorlscript::getinteger(name), value) << name;
}

// context() on a store holding one variable of each kind.
struct Reference {
    const char* text;
    const char* rendered;
};

// Lets a failing case be printed by its text.
std::ostream& operator<<(std::ostream& os, const Reference& r)
{
    return os << '"' << r.text << '"';
}

class Context : public ::testing::TestWithParam<Reference> {
protected:
    void SetUp() override
    {
        quorlscript::clear();
        quorlscript::editvar("neg", std::int32_t{-42}, QRL_INTEGER);
        quorlscript::editvar("big", std::int64_t{-9000000000}, QRL_BIGNUM);
        quorlscript::editvar("t", std::int32_t{1}, QRL_BOOLEAN);
        quorlscript::editvar("f", std::int32_t{0}, QRL_BOOLEAN);
        // Only 1 renders as "true"; this 2 gives "false", just as 0 does.
        quorlscript::editvar("two", std::int32_t{2}, QRL_BOOLEAN);
        quorlscript::editvar("c", std::uint8_t{65}, QRL_BYTE);
        quorlscript::editvar("fl", std::string("2.50"), QRL_FLOAT);
        quorlscript::editvar("s", std::string("$neg"), QRL_STRING);
        quorlscript::editvar("e", std::string(), QRL_STRING);
        // With a "$" anywhere in the text, context() drops the first byte, whatever it is, and
        // looks up the rest. So "ab$c" asks for "b$c" and finds this entry, while "ab$d" finds
        // none and comes back as "b$d".
        quorlscript::editvar("b$c", std::string("found"), QRL_STRING);
    }
};

TEST_P(Context, RendersOrPassesThrough)
{
    // The 9 is the line an error would carry; it has no part in the rendered text.
    EXPECT_EQ(quorlscript::context(GetParam().text, 9), GetParam().rendered);
}

// A table of cases, one a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(References, Context, ::testing::Values(
    Reference{"$neg", "-42"},
    Reference{"$big", "-9000000000"},
    Reference{"$t", "true"},
    Reference{"$f", "false"},
    Reference{"$two", "false"},
    Reference{"$c", "65"},
    Reference{"$fl", "2.50"},
    Reference{"$s", "$neg"},  // a rendered value is final
    Reference{"$e", ""},
    Reference{"$NEG", "NEG"},
    Reference{"$unknown", "unknown"},
    Reference{"$", ""},
    Reference{"ab$c", "found"},
    Reference{"xb$c", "found"},
    Reference{"ab$d", "b$d"},
    Reference{"plain", "plain"},
    Reference{"", ""}));
// clang-format on

TEST_F(Store, ReferenceToEmptyNameResolvesWhenDefined)
{
    // Only editvar can make this entry, since a script statement with an empty name fails. "$"
    // without its first byte is the empty name, so it now renders "3" rather than empty text.
    quorlscript::editvar("", std::int32_t{3}, QRL_INTEGER);
    EXPECT_EQ(quorlscript::context("$", 0), "3");
}

TEST_F(Store, UnknownTypeIdFailsWithTypeCastingAndTheCallersLine)
{
    // editvar stores any type ID unchecked; the failure comes only when a reference has to render
    // the value.
    for (std::int32_t type : {0, 7, -1}) {
        quorlscript::editvar("v", std::int32_t{1}, type);
        EXPECT_EQ(quorlscript::stack()->types[0], type);
        try {
            quorlscript::context("$v", 12);
            ADD_FAILURE() << "no exception for type " << type;
        } catch (const QRL_EXCEPTION& e) {
            EXPECT_STREQ(e.what(), "Type Casting!");
            EXPECT_EQ(e.line(), 12u);
        }
    }
}

TEST_F(Store, WrongRepresentationFailsWithBadCast)
{
    // The text "5" is not converted to fit its INTEGER type: rendering casts by the type ID and
    // throws.
    quorlscript::editvar("v", std::string("5"), QRL_INTEGER);
    quorlscript::editvar("e", boost::any(), QRL_STRING);
    EXPECT_THROW(quorlscript::context("$v", 0), boost::bad_any_cast);
    EXPECT_THROW(quorlscript::context("$e", 0), boost::bad_any_cast);
}

// Errors of a reference come before the name and type tests.
TEST_F(Store, ReferenceErrorsComeFirst)
{
    quorlscript::editvar("seven", std::int32_t{1}, 7);
    quorlscript::editvar("wrong", std::string("5"), QRL_INTEGER);
    EXPECT_EQ(outcome("\nnonsense@ = $seven;"), "Type Casting! @2");
    EXPECT_EQ(outcome("nonsense@ = $wrong;"), "bad_any_cast @1");
    EXPECT_EQ(outcome("nonsense@x = $seven;"), "Type Casting! @1");
}

TEST_F(Store, EvalAccumulatesAcrossCalls)
{
    EXPECT_EQ(outcome("integer@a = 1;\ninteger@b = 2;"), "ok");
    EXPECT_EQ(outcome("\n\nstring@a = \"x\";\nboolean@c = $b;"), "No logic value! @4");
    EXPECT_EQ(dump(), "a=STRING \"x\" | b=INTEGER 2");
    EXPECT_EQ(outcome("integer@c = $b;"), "ok");
    EXPECT_EQ(dump(), "a=STRING \"x\" | b=INTEGER 2 | c=INTEGER 2");
}

// eval with goon reports how far it is every 4096 statements, and stops
// after the statement that ran last when goon says so: what was defined
// stays, and errorline() names that statement's line.
TEST_F(Store, EvalTellsHowFarItIsAndStopsWhenAsked)
{
    std::string script;
    for (int i = 0; i < 10000; ++i)
        script += "integer@v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    std::vector<std::size_t> seen;
    EXPECT_TRUE(quorlscript::eval(script, [&seen](std::size_t done) {
        seen.push_back(done);
        return true;
    }));
    // 10000 statements pass 4096 and 8192 but not 12288, hence two reports.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LE(seen.back(), script.size());
    EXPECT_EQ(quorlscript::stack()->names.size(), 10000u);

    quorlscript::clear();
    // The first report comes after statement 4096, so refusing there leaves v0 to v4095, and with
    // one statement a line the last line is 4096 too.
    EXPECT_FALSE(quorlscript::eval(script, [](std::size_t) { return false; }));
    EXPECT_EQ(quorlscript::stack()->names.size(), 4096u);
    EXPECT_EQ(quorlscript::stack()->names.back(), "v4095");
    EXPECT_EQ(quorlscript::errorline(), 4096u);
}

// How a run ended, for each way but running out of memory (the window's and
// qrlcheck's tests reach that one under a memory limit).
TEST_F(Store, EvaluateScriptSaysHowTheRunEnded)
{
    using Ending = ScriptOutcome::Ending;
    const ScriptOutcome finished = evaluatescript("integer@a = 1;\ninteger@b = 2;");
    EXPECT_EQ(finished.ending, Ending::finished);
    EXPECT_EQ(finished.line, 0u);
    EXPECT_FALSE(finished.error);

    const ScriptOutcome failed = evaluatescript("integer@c = 3;\n\ninteger@d = x;");
    EXPECT_EQ(failed.ending, Ending::failed);
    EXPECT_EQ(failed.line, 3u);
    // ASSERT rather than EXPECT, because the next lines dereference the error.
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->kind, ScriptError::Kind::notanumber);
    EXPECT_EQ(failed.error->line, 3u);
    // evaluatescript does not clear the store: "a" and "b" are from the run before, and "c" was
    // defined ahead of the failing statement.
    EXPECT_EQ(dump(), "a=INTEGER 1 | b=INTEGER 2 | c=INTEGER 3");

    quorlscript::clear();
    std::string script;
    for (int i = 0; i < 5000; ++i)
        script += "integer@v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    // The script must be longer than 4096 statements, or goon would not be asked and the run would
    // finish.
    const ScriptOutcome stopped = evaluatescript(script, [](std::size_t) { return false; });
    EXPECT_EQ(stopped.ending, Ending::stopped);
    EXPECT_EQ(stopped.line, 4096u);
    EXPECT_FALSE(stopped.error);
    EXPECT_EQ(quorlscript::stack()->names.size(), 4096u);
}

TEST(QrlException, IsNoStandardExceptionAndKeepsItsStaticText)
{
    // A handler for std::exception does not catch it, so callers need one of its own.
    static_assert(!std::is_base_of_v<std::exception, QRL_EXCEPTION>);
    static_assert(std::is_same_v<decltype(std::declval<QRL_EXCEPTION>().line()), std::uint32_t>);
    static const char text[] = "Invalid command!";
    const QRL_EXCEPTION e(text, 4000000000u);
    // This compares addresses, not characters: the exception keeps the pointer it was given, so
    // the text must outlive it. The line number is above 2147483647, so passing it through a
    // signed 32-bit type would show.
    EXPECT_EQ(e.what(), text);
    EXPECT_EQ(e.line(), 4000000000u);
}

}  // namespace
