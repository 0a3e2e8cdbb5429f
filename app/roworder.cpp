#include "roworder.h"

#include <boost/any.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>

namespace {

bool isdigit(char c)
{
    return c >= '0' && c <= '9';
}

unsigned char folded(char c)
{
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Compares the runs of digits that start a and b by their number, and moves
// both past them.
int comparenumbers(std::string_view& a, std::string_view& b)
{
    const auto run = [](std::string_view& text) {
        std::size_t end = 0;
        while (end < text.size() && isdigit(text[end]))
            ++end;
        std::string_view digits = text.substr(0, end);
        text.remove_prefix(end);
        const std::size_t first = digits.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : digits.substr(first);
    };
    const std::string_view x = run(a);
    const std::string_view y = run(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    const int compared = x.compare(y);
    return compared < 0 ? -1 : compared > 0 ? 1 : 0;
}

// A number type's value as a number; nothing for the others, or a FLOAT
// whose text is no number.
std::optional<double> numberof(const VariableStack& store, std::size_t entry)
{
    const boost::any& value = store.values[entry];
    switch (store.types[entry]) {
    case QRL_INTEGER:
    case QRL_BOOLEAN:
        return static_cast<double>(boost::any_cast<std::int32_t>(value));
    case QRL_BIGNUM:
        return static_cast<double>(boost::any_cast<std::int64_t>(value));
    case QRL_BYTE:
        return static_cast<double>(boost::any_cast<std::uint8_t>(value));
    case QRL_FLOAT: {
        const std::string& text = boost::any_cast<const std::string&>(value);
        char* end = nullptr;
        errno = 0;
        const double number = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0' || std::isnan(number))
            return std::nullopt;
        return number;
    }
    default:
        return std::nullopt;
    }
}

std::string_view textof(const VariableStack& store, std::size_t entry)
{
    const auto* text = boost::any_cast<std::string>(&store.values[entry]);
    return text ? std::string_view(*text) : std::string_view();
}

// BIGNUM values beyond a double's 53 bits compare as their integers.
int comparebignums(const VariableStack& store, std::size_t a, std::size_t b)
{
    const auto x = boost::any_cast<std::int64_t>(store.values[a]);
    const auto y = boost::any_cast<std::int64_t>(store.values[b]);
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

int naturalcompare(std::string_view a, std::string_view b)
{
    while (!a.empty() && !b.empty()) {
        if (isdigit(a.front()) && isdigit(b.front())) {
            if (const int compared = comparenumbers(a, b))
                return compared;
            continue;
        }
        const unsigned char x = folded(a.front());
        const unsigned char y = folded(b.front());
        if (x != y)
            return x < y ? -1 : 1;
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    return a.empty() ? (b.empty() ? 0 : -1) : 1;
}

int valuecompare(const VariableStack& store, std::size_t a, std::size_t b)
{
    if (store.types[a] == QRL_BIGNUM && store.types[b] == QRL_BIGNUM)
        return comparebignums(store, a, b);
    const std::optional<double> x = numberof(store, a);
    const std::optional<double> y = numberof(store, b);
    if (x && y)
        return *x < *y ? -1 : *x > *y ? 1 : 0;
    if (x || y)
        return x ? -1 : 1;
    return naturalcompare(textof(store, a), textof(store, b));
}

std::vector<std::uint32_t> sortedentries(const VariableStack& store, std::size_t count, SortKey key, bool descending)
{
    std::vector<std::uint32_t> order(std::min(count, store.names.size()));
    std::iota(order.begin(), order.end(), 0U);
    const auto compared = [&store, key](std::uint32_t a, std::uint32_t b) {
        switch (key) {
        case SortKey::name:
            return naturalcompare(store.names[a], store.names[b]);
        case SortKey::type:
            return store.types[a] < store.types[b] ? -1 : store.types[a] > store.types[b] ? 1 : 0;
        case SortKey::value:
            return valuecompare(store, a, b);
        case SortKey::fileorder:
            break;
        }
        return 0;
    };
    if (key == SortKey::fileorder)
        return order;
    // Entries that compare alike stay in the file's order either way: the
    // entry number decides last, and is never reversed.
    std::sort(order.begin(), order.end(), [&compared, descending](std::uint32_t a, std::uint32_t b) {
        const int c = compared(a, b);
        if (c != 0)
            return descending ? c > 0 : c < 0;
        return a < b;
    });
    return order;
}
