// The type words: typeofword, which the evaluator runs by, against the list of
// the six that the language server offers, and the words that are near them;
// typeofwordwithin, its reading without branches, against typeofword.
#include "statementtext.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using quorlscript_detail::typeofword;
using quorlscript_detail::typeofwordwithin;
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

// As the evaluator reads it: the word in a statement, with more bytes after
// it that are not its own.
TEST(TypeWord, ReadWithoutBranchesAgreesWithTypeofword)
{
    std::vector<std::string> words = {"",
                                      "b",
                                      "byt",
                                      "bytes",
                                      "Byte",
                                      "flo4t",
                                      "floats",
                                      "strinG",
                                      "bignun",
                                      "String",
                                      "integer ",
                                      "Integer",
                                      "boolean2",
                                      "booleaN",
                                      "intege",
                                      "@",
                                      "integers",
                                      "longer than eight",
                                      std::string("byte\0", 5),
                                      std::string("float\0", 6),
                                      std::string("\0\0\0\0", 4)};
    for (const auto& [word, id] : typewords) {
        words.emplace_back(word);
        for (std::size_t at = 0; at < word.size(); ++at)
            for (const char other : {'\0', '\xff', 'x'}) {
                std::string near(word);
                near[at] = other;
                words.push_back(near);
            }
    }
    for (const std::string& word : words) {
        const std::string statement = word + "@name = 1;";
        const std::string_view within = std::string_view(statement).substr(0, word.size());
        EXPECT_EQ(typeofwordwithin(within), typeofword(within)) << '"' << word << '"';
    }
}

}  // namespace
