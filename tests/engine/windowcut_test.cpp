// The evaluator's cut of a statement within 64 bytes, held to cutstatement,
// the rule it must follow: on statements of every shape made of the bytes
// the rule looks at, at every length up to past the window, with more text
// after them; read with SSE2's compares and with AVX2's, where the processor
// has them (the evaluator takes AVX2's where it can).
#include "windowcut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <type_traits>

// Where the window is read with vector compares at all (x86-64): elsewhere
// cutstatement cuts every statement.
#if defined(QUORLSCRIPT_VECTOR_TARGETS)
namespace {

using quorlscript_detail::cutinwindow;
using quorlscript_detail::cutstatement;
using quorlscript_detail::cutwindow;
using quorlscript_detail::isreference;
using quorlscript_detail::StatementText;
using quorlscript_detail::WindowCut;

// What the window cut must give for the text at p: the text up to the first
// ";" cut by cutstatement, or nothing when no ";" lies in the window.
template <typename Masks>
testing::AssertionResult cutsalike(const std::string& buffer)
{
    WindowCut window;
    const bool cut = cutinwindow<Masks>(buffer.data(), window);
    const std::size_t semicolon = buffer.find(';');
    if (semicolon >= cutwindow)  // npos too
        return cut ? testing::AssertionFailure() << "cut without a \";\" in the window" : testing::AssertionSuccess();
    if (!cut)
        return testing::AssertionFailure() << "no cut, \";\" at " << semicolon;
    const std::string_view text(buffer.data(), semicolon);
    const StatementText expected = cutstatement(text);
    const auto same = [](std::string_view a, std::string_view b) {
        return a.data() == b.data() && a.size() == b.size();
    };
    const auto linefeeds = [&](std::size_t n) {
        return static_cast<std::size_t>(std::count(text.begin(), text.begin() + n, '\n'));
    };
    const StatementText& got = window.cut;
    if (window.length != semicolon || window.linefeeds != linefeeds(text.size()) || got.kind != expected.kind ||
        got.lead != expected.lead || window.leadlinefeeds != linefeeds(expected.lead) || got.error != expected.error ||
        !same(got.type, expected.type) || !same(got.name, expected.name) || !same(got.field, expected.field) ||
        window.reference != (expected.kind == StatementText::Kind::definition && isreference(expected.field)))
        return testing::AssertionFailure() << "cut differs";
    return testing::AssertionSuccess();
}

template <typename Masks>
class WindowCutWith : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::is_same_v<Masks, quorlscript_detail::Avx2Masks> && !hasavx2())
            GTEST_SKIP() << "this processor has no AVX2";
    }

    static bool hasavx2()
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    }
};

using MaskSources = testing::Types<quorlscript_detail::NarrowMasks, quorlscript_detail::Avx2Masks>;

struct MaskSourceNames {
    template <typename Masks>
    static std::string GetName(int)
    {
        return std::is_same_v<Masks, quorlscript_detail::NarrowMasks> ? "SSE2" : "AVX2";
    }
};
TYPED_TEST_SUITE(WindowCutWith, MaskSources, MaskSourceNames);

TYPED_TEST(WindowCutWith, CutsAsCutstatementDoes)
{
    const std::string cases[] = {
        "integer@count = 5;",
        "\n  \tinteger@count = 5;",
        "# a comment; then more",
        "   # indented comment;",
        "byte@b=1;",
        "integer@x =;",
        "integer@x = ;",
        "integer@x =  \t\n 5 ;",
        "string@s = \"a b\";",
        "noatsignhere = 1;",
        "averylongtype@x = 1;",
        "integer@x;",
        "integer@x ;",
        "@ = 1;",
        "integer@ = 1;",
        "integer@x = $y;",
        ";",
        "\n\n\n;",
        "integer@name_that_runs_well_past_the_first_block_of_sixteen = 1;",
        "integer@name_that_ends_after_the_window_of_sixty_four_bytes_________ = 1;",
    };
    for (const std::string& text : cases) {
        std::string buffer = text + std::string(cutwindow, ';');
        EXPECT_TRUE(cutsalike<TypeParam>(buffer)) << '"' << text << '"';
    }
}

TYPED_TEST(WindowCutWith, CutsRandomStatementsAsCutstatementDoes)
{
    // The bytes the rule looks at, and two that it does not; a ";" seldom,
    // so that statements of every length up to past the window come up.
    const std::string alphabet = " \t\n@=#$\"ax";
    std::mt19937 random(11);
    for (int i = 0; i < 200000; ++i) {
        std::string buffer(cutwindow + 16, 'x');
        const std::size_t length = random() % (cutwindow + 8);
        for (std::size_t b = 0; b < length; ++b)
            buffer[b] = random() % 48 == 0 ? ';' : alphabet[random() % alphabet.size()];
        ASSERT_TRUE(cutsalike<TypeParam>(buffer)) << "case " << i << ": \"" << buffer << '"';
    }
}

}  // namespace
#endif
