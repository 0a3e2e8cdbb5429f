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

std::string naturalkey(std::string_view name)
{
    std::string key;
    key.reserve(name.size() + 5);
    std::size_t i = 0;
    while (i < name.size()) {
        if (!isdigit(name[i])) {
            key.push_back(static_cast<char>(folded(name[i])));
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < name.size() && isdigit(name[end]))
            ++end;
        while (i < end && name[i] == '0')
            ++i;
        // A run of digits: '0', its length without leading zeros, its
        // digits. '0' stands where any digit would: no other byte lies
        // among the digits, so the run sorts against them as its first
        // digit does, and against another run by its length first.
        const auto length = static_cast<std::uint32_t>(end - i);
        key.push_back('0');
        for (int shift = 24; shift >= 0; shift -= 8)
            key.push_back(static_cast<char>((length >> shift) & 0xff));
        key.append(name.substr(i, end - i));
        i = end;
    }
    return key;
}

namespace {

// What a value sorts by, made once an entry: comparing these is comparing
// as valuecompare does, without reading the store again.
struct ValueKey {
    std::optional<double> number;
    bool bignum = false;
    std::int64_t exact = 0;  // a BIGNUM's own value
    std::string text;        // the natural key of a value that is no number
};

ValueKey valuekey(const VariableStack& store, std::size_t entry)
{
    ValueKey key;
    key.number = numberof(store, entry);
    if (store.types[entry] == QRL_BIGNUM) {
        key.bignum = true;
        key.exact = boost::any_cast<std::int64_t>(store.values[entry]);
    }
    if (!key.number)
        key.text = naturalkey(textof(store, entry));
    return key;
}

int comparekeys(const ValueKey& x, const ValueKey& y)
{
    if (x.bignum && y.bignum)
        return x.exact < y.exact ? -1 : x.exact > y.exact ? 1 : 0;
    if (x.number && y.number)
        return *x.number < *y.number ? -1 : *x.number > *y.number ? 1 : 0;
    if (x.number || y.number)
        return x.number ? -1 : 1;
    const int compared = x.text.compare(y.text);
    return compared < 0 ? -1 : compared > 0 ? 1 : 0;
}

// Sorts order by what compared (negative, zero or positive) says of two
// entries; those that compare alike stay in the file's order either way:
// the entry number decides last, and is never reversed.
template <class Compare>
void sortby(std::vector<std::uint32_t>& order, bool descending, const Compare& compared)
{
    std::sort(order.begin(), order.end(), [&compared, descending](std::uint32_t a, std::uint32_t b) {
        const int c = compared(a, b);
        if (c != 0)
            return descending ? c > 0 : c < 0;
        return a < b;
    });
}

}  // namespace

// Names and values are compared through keys made once an entry, which
// compare as plain bytes: a million names sort in a fraction of the time
// that comparing them as text each time takes.
std::vector<std::uint32_t> sortedentries(const VariableStack& store, std::size_t count, SortKey key, bool descending)
{
    std::vector<std::uint32_t> order(std::min(count, store.names.size()));
    std::iota(order.begin(), order.end(), 0U);
    switch (key) {
    case SortKey::fileorder:
        break;
    case SortKey::name: {
        std::vector<std::string> keys(order.size());
        for (std::size_t e = 0; e < keys.size(); ++e)
            keys[e] = naturalkey(store.names[e]);
        sortby(order, descending, [&keys](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]); });
        break;
    }
    case SortKey::type:
        sortby(order, descending, [&store](std::uint32_t a, std::uint32_t b) {
            return store.types[a] < store.types[b] ? -1 : store.types[a] > store.types[b] ? 1 : 0;
        });
        break;
    case SortKey::value: {
        std::vector<ValueKey> keys(order.size());
        for (std::size_t e = 0; e < keys.size(); ++e)
            keys[e] = valuekey(store, e);
        sortby(order, descending, [&keys](std::uint32_t a, std::uint32_t b) { return comparekeys(keys[a], keys[b]); });
        break;
    }
    }
    return order;
}
