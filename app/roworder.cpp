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

// Takes ASCII digits only and accepts negative chars, for which the C library's function of this
// name is undefined.
bool isdigit(char c)
{
    return c >= '0' && c <= '9';
}

// The result is unsigned so that bytes from 128 up sort after ASCII, also where char is signed.
unsigned char folded(char c)
{
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// A number type's value as a number; nothing for the others, or a FLOAT
// whose text is no number.
std::optional<double> numberof(const VariableStack& store, std::size_t entry)
{
    // The casts below that take a value or a reference throw when the entry doesn't hold what its
    // type says.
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
        // The whole text must be read as a number, so "12abc" and an empty text give nothing. NaN
        // is refused because it is neither less nor greater than any number, which would break the
        // ordering that std::sort requires.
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

}  // namespace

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

// What a value sorts by, made once an entry, so that a sort reads the store
// once an entry.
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

int naturalcompare(std::string_view a, std::string_view b)
{
    const int compared = naturalkey(a).compare(naturalkey(b));
    return compared < 0 ? -1 : compared > 0 ? 1 : 0;
}

int valuecompare(const VariableStack& store, std::size_t a, std::size_t b)
{
    return comparekeys(valuekey(store, a), valuekey(store, b));
}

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
