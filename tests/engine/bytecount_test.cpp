// The byte count the evaluator's line numbers rest on, against std::count, at
// every length around its 16-byte blocks and its 255-block rounds, and with
// every byte value as the one counted (a signed char compares as negative).
#include "bytecount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using quorlscript_detail::countbyte;

TEST(CountByte, AgreesWithStdCountAtEveryLength)
{
    constexpr std::size_t longest = 2 * 255 * 16 + 40;
    std::string text;
    for (std::size_t i = 0; i < longest; ++i)
        text += i % 3 == 0 ? '\n' : static_cast<char>('a' + i % 7);
    for (std::size_t size = 0; size <= longest; ++size) {
        const std::string_view prefix(text.data(), size);
        ASSERT_EQ(countbyte(prefix, '\n'), static_cast<std::size_t>(std::count(prefix.begin(), prefix.end(), '\n')))
            << "length " << size;
    }
}

TEST(CountByte, CountsEveryByteValueInATextOfOnlyThatByte)
{
    for (int value = 0; value < 256; ++value) {
        const std::string text(255 * 16 + 17, static_cast<char>(value));
        ASSERT_EQ(countbyte(text, static_cast<char>(value)), text.size()) << "byte " << value;
        ASSERT_EQ(countbyte(text, static_cast<char>(value ^ 1)), 0u) << "byte " << value;
    }
}

TEST(CountByte, StartsAnywhereInMemory)
{
    const std::string text(100, ';');
    for (std::size_t offset = 0; offset < 16; ++offset)
        EXPECT_EQ(countbyte(std::string_view(text).substr(offset), ';'), 100 - offset);
}

}  // namespace
