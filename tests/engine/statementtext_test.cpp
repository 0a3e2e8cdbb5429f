// The type words: typeofword, which the evaluator runs by, against the list of
// the six that the language server offers, and the words that are near them.
#include "statementtext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quorlscript_detail::typeofword;
using quorlscript_detail::typewords;

TEST(TypeWord, EachOfTheSixGivesItsTypeId)
{
    for (const auto& [word, id] : typewords)
        EXPECT_EQ(typeofword(word), id) << word;
}

TEST(TypeWord, WordsNearThemAreNone)
{
    for (const char* word : {"", "b", "byt", "bytes", "Byte", "flo4t", "floats", "strinG", "bignun", "String",
                             "integer ", "Integer", "boolean2", "booleaN", "intege", "@", "integer@"})
        EXPECT_EQ(typeofword(word), 0) << '"' << word << '"';
    // A word read out of a longer text: only its own bytes count.
    const std::string text = "bytes";
    EXPECT_EQ(typeofword(std::string_view(text).substr(0, 4)), QRL_BYTE);
}

}  // namespace
