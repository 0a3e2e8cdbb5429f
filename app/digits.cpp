/*
 * Turns a number written in the C locale into the user's form, working on its text alone. The
 * whole part is cut off at the point, grouped from its right end, and joined to the fraction with
 * the locale's point. The caller passes the grouping, or leaves it to the user's locale, which is
 * then read once and kept.
 */
#include "digits.h"

#include <climits>
#include <clocale>
#include <langinfo.h>

std::string groupdigits(const std::string& digits, const DigitGrouping& grouping)
{
    if (grouping.separator.empty() || grouping.sizes.empty())
        return digits;
    std::string grouped;
    std::size_t end = digits.size();
    std::size_t group = 0;
    int size = 0;
    // With sizes "\3" and a comma, "3000010" gives "010", then "000"; 3 is not below the 1 digit
    // left, so "3" goes in front without a separator: "3,000,010".
    while (end > 0) {
        // Each size in turn; the last one repeats, and CHAR_MAX or a size
        // below one ends the grouping.
        if (group < grouping.sizes.size())
            size = static_cast<unsigned char>(grouping.sizes[group++]);
        if (size <= 0 || size == CHAR_MAX || static_cast<std::size_t>(size) >= end) {
            grouped.insert(0, digits, 0, end);
            break;
        }
        grouped.insert(0, digits, end - static_cast<std::size_t>(size), static_cast<std::size_t>(size));
        grouped.insert(0, grouping.separator);
        end -= static_cast<std::size_t>(size);
    }
    return grouped;
}

DigitGrouping usergrouping()
{
    // A locale object of its own: the program's LC_NUMERIC stays "C".
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return {};
    // Copied into strings before freelocale, which ends the life of the text nl_langinfo_l points
    // to.
    DigitGrouping grouping{nl_langinfo_l(THOUSEP, user), nl_langinfo_l(GROUPING, user), nl_langinfo_l(RADIXCHAR, user)};
    freelocale(user);
    return grouping;
}

std::string localnumber(const std::string& cnumber, const DigitGrouping& grouping)
{
    const std::size_t point = cnumber.find('.');
    std::string local = groupdigits(cnumber.substr(0, point), grouping);
    if (point != std::string::npos)
        local.append(grouping.point.empty() ? "." : grouping.point).append(cnumber, point + 1);
    return local;
}

std::string localnumber(const std::string& cnumber)
{
    static const DigitGrouping user = usergrouping();
    return localnumber(cnumber, user);
}
