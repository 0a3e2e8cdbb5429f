// Counts grouped as locales group them.
#include "digits.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct DigitsCase {
    std::string digits;
    DigitGrouping grouping;
    std::string grouped;
};

TEST(Digits, AreGroupedAsTheLocaleSays)
{
    // Each byte of this string is a group size, so "\3" is the value 3 and not a digit. Sizes
    // count from the right and the last one repeats: "\3\2" cuts 300001000 into 000, 01, 00 and
    // 30. CHAR_MAX stops the grouping, which leaves 3000 whole in "3000.010".
    const std::string every3("\3");
    const std::string narrownbsp("\xe2\x80\xaf");
    // The narrow space's literals are broken after each \xaf because a hex escape would otherwise
    // take in the digits that follow.
    const std::vector<DigitsCase> cases{
        {"3000010", {".", every3}, "3.000.010"},  // de_DE
        {"3000010", {",", "\3\3"}, "3,000,010"},  // en_US
        {"3000010",
         {narrownbsp, every3},
         "3\xe2\x80\xaf"
         "000\xe2\x80\xaf"
         "010"},                                                             // fr_FR
        {"300001000", {",", "\3\2"}, "30,00,01,000"},                        // en_IN: three, then twos
        {"3000010", {"", ""}, "3000010"},                                    // C
        {"3000010", {".", ""}, "3000010"},                                   // a separator without sizes
        {"3000010", {".", std::string("\3") + char(CHAR_MAX)}, "3000.010"},  // one group only
        {"999", {".", every3}, "999"},
        {"1000", {".", every3}, "1.000"},
        {"0", {".", every3}, "0"},
        {"18446744073709551615", {".", every3}, "18.446.744.073.709.551.615"},
    };
    for (const DigitsCase& c : cases)
        EXPECT_EQ(groupdigits(c.digits, c.grouping), c.grouped) << c.digits << " with " << c.grouping.separator;
}

TEST(Digits, NumbersTakeTheLocalesPoint)
{
    const DigitGrouping german{".", "\3", ","};
    EXPECT_EQ(localnumber("1234.5", german), "1.234,5");
    EXPECT_EQ(localnumber("12", german), "12");
    // Both a default grouping and an empty decimal point must leave the "." in place.
    EXPECT_EQ(localnumber("0.1", DigitGrouping{}), "0.1");
    EXPECT_EQ(localnumber("0.1", DigitGrouping{"", "", ""}), "0.1");
}

}  // namespace

namespace {

// ctest runs this with LOCPATH naming a folder that holds a generated
// de_DE.UTF-8.
TEST(Digits, FollowTheLocaleTheEnvironmentNames)
{
    // Without the generated locale, de_DE.UTF-8 might not exist on the machine.
    if (!std::getenv("LOCPATH"))
        GTEST_SKIP() << "run by ctest with a German locale generated";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    const DigitGrouping german = usergrouping();
    EXPECT_EQ(localnumber("3000010.5", german), "3.000.010,5");
    // The second usergrouping call must see this change, so a result kept from the German call
    // would fail here.
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(localnumber("3000010.5", usergrouping()), "3000010.5");
    unsetenv("LC_ALL");
}

}  // namespace
