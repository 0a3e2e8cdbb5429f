// The list's orders: names as people sort them, values by number where they
// are numbers, ties in the file's order both ways.
#include "roworder.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>
#include <vector>

namespace {

struct CompareCase {
    std::string a, b;
    int expected;  // the sign naturalcompare gives
};

int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(RowOrder, NamesCompareAsPeopleSortThem)
{
    const std::vector<CompareCase> cases{
        {"port2", "port10", -1},
        {"port10", "port2", 1},
        {"port", "port1", -1},
        {"Port", "port", 0},  // case aside; the file's order decides
        {"alpha", "Beta", -1},
        {"a007", "a7", 0},  // leading zeros aside
        {"a9x", "a10", -1},
        {"v99999999999999999999", "v100000000000000000000", -1},  // beyond 64 bits
        {"a_b", "a-b", 1},                                        // other bytes by their value
        {"\xc3\xa9t\xc3\xa9", "zoo", 1},                          // UTF-8 after ASCII
        {"a5", "a/", 1},  // a digit against the bytes on either side of the digits
        {"a5", "a:", -1},
        {"a0", "a", 1},
        {"x1y", "x01y", 0},
        {"v9\xff", "v10", -1},
        {"", "a", -1},
        {"", "", 0},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(sign(naturalcompare(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        // The keys a sort compares instead, as plain bytes.
        EXPECT_EQ(sign(naturalkey(c.a).compare(naturalkey(c.b))), c.expected) << c.a << " vs " << c.b << " as keys";
    }
}

VariableStack store()
{
    VariableStack s;
    const auto add = [&s](const char* name, boost::any value, std::int32_t type) {
        s.names.emplace_back(name);
        s.values.push_back(std::move(value));
        s.types.push_back(type);
    };
    add("port10", std::int32_t{8080}, QRL_INTEGER);           // 0
    add("host", std::string("alpha"), QRL_STRING);            // 1
    add("port2", std::int32_t{-1}, QRL_INTEGER);              // 2
    add("big", std::int64_t{9007199254740993}, QRL_BIGNUM);   // 3: beyond a double's 53 bits
    add("Host", std::string("Alpha"), QRL_STRING);            // 4: ties with host by value and name
    add("ratio", std::string("2.5"), QRL_FLOAT);              // 5
    add("nan", std::string("abc"), QRL_FLOAT);                // 6: a FLOAT that is no number sorts as text
    add("flag", std::int32_t{1}, QRL_BOOLEAN);                // 7
    add("c", std::uint8_t{200}, QRL_BYTE);                    // 8
    add("big2", std::int64_t{9007199254740992}, QRL_BIGNUM);  // 9
    return s;
}

struct OrderCase {
    SortKey key;
    bool descending;
    std::vector<std::uint32_t> expected;
};

TEST(RowOrder, SortsByEachColumnEitherWayWithTiesInFileOrder)
{
    const VariableStack s = store();
    const std::vector<OrderCase> cases{
        {SortKey::fileorder, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {SortKey::name, false, {3, 9, 8, 7, 1, 4, 6, 2, 0, 5}},
        {SortKey::name, true, {5, 0, 2, 6, 1, 4, 7, 8, 9, 3}},
        {SortKey::type, false, {0, 2, 7, 1, 4, 3, 9, 8, 5, 6}},
        {SortKey::type, true, {5, 6, 8, 3, 9, 1, 4, 7, 0, 2}},
        {SortKey::value, false, {2, 7, 5, 8, 0, 9, 3, 6, 1, 4}},
        {SortKey::value, true, {1, 4, 6, 3, 9, 0, 8, 5, 7, 2}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(sortedentries(s, s.names.size(), c.key, c.descending), c.expected)
            << static_cast<int>(c.key) << (c.descending ? " descending" : "");
}

}  // namespace
