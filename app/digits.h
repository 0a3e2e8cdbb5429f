// Counts written as the user's locale writes them ("3.000.010" in German,
// "3,000,010" in American English, "3000010" in the C locale), while the
// program itself keeps reading numbers in the C locale.
#pragma once

#include <cstddef>
#include <string>

struct DigitGrouping {
    std::string separator;  // in the locale's encoding; empty: no grouping
    std::string sizes;      // as nl_langinfo(GROUPING) gives them: "\3" is every three
    std::string point = ".";
};

// digits with separator put between its groups, counted from the right.
std::string groupdigits(const std::string& digits, const DigitGrouping& grouping);

// A number as the C locale writes it ("3000010", "12.5"), its whole part
// grouped and its point the locale's.
std::string localnumber(const std::string& cnumber, const DigitGrouping& grouping);

// The grouping of the locale that LC_ALL, LC_NUMERIC or LANG names.
DigitGrouping usergrouping();

// A number written as the user's locale writes it.
std::string localnumber(const std::string& cnumber);
