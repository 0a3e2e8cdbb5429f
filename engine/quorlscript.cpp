#include "quorlscript.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

VariableStack quorlscript::variables;

namespace {

// Finds store entries by name in constant time. Open addressing over entry
// numbers (plus one, so zero marks a free slot); the names themselves stay in
// the store, so the index holds no copy that could drift from it.
class NameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t find(std::string_view name, const std::vector<std::string>& names) const
    {
        if (slots_.empty())
            return npos;
        for (std::size_t s = home(name);; s = next(s)) {
            const std::uint32_t entry = slots_[s];
            if (entry == 0)
                return npos;
            if (names[entry - 1] == name)
                return entry - 1;
        }
    }

    // Records that names.back() is a new entry.
    void add(const std::vector<std::string>& names)
    {
        if (2 * names.size() > slots_.size())
            rebuild(names);
        else
            place(names.size() - 1, names.back());
    }

    void clear() { std::vector<std::uint32_t>().swap(slots_); }

private:
    std::size_t home(std::string_view name) const
    {
        return std::hash<std::string_view>{}(name) & (slots_.size() - 1);
    }
    std::size_t next(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }

    void place(std::size_t entry, std::string_view name)
    {
        std::size_t s = home(name);
        while (slots_[s] != 0)
            s = next(s);
        slots_[s] = static_cast<std::uint32_t>(entry + 1);
    }

    void rebuild(const std::vector<std::string>& names)
    {
        std::size_t size = 16;
        while (size < 4 * names.size())  // rebuilt at half full, so a quarter full after
            size *= 2;
        slots_.assign(size, 0);
        for (std::size_t i = 0; i < names.size(); ++i)
            place(i, names[i]);
    }

    std::vector<std::uint32_t> slots_;
};

NameIndex nameindex;
std::uint32_t lastline = 0;

bool iswhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The six bytes that strtol skips before a number, whatever the locale.
bool isnumberspace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Base-10 conversion read the way strtol/strtoll read it, with the range test
// and the exceptions of std::stoi/std::stoll ("stoi" or "stoll" as what()).
std::int64_t todecimal(std::string_view text, std::int64_t min, std::int64_t max, const char* what)
{
    std::size_t i = 0;
    while (i < text.size() && isnumberspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        throw std::invalid_argument(what);

    // Accumulate the magnitude as unsigned so that min's magnitude fits.
    const std::uint64_t limit = negative ? 0 - static_cast<std::uint64_t>(min) : static_cast<std::uint64_t>(max);
    std::uint64_t magnitude = 0;
    bool outofrange = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (magnitude > (limit - digit) / 10)
            outofrange = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (outofrange)
        throw std::out_of_range(what);
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::int32_t toint32(std::string_view text)
{
    return static_cast<std::int32_t>(todecimal(text, INT32_MIN, INT32_MAX, "stoi"));
}

// Drops the first and the last byte. An empty text raises the standard
// out-of-range error of taking a substring at position 1.
std::string unquote(std::string_view text)
{
    if (text.empty())
        return std::string().substr(1);
    if (text.size() <= 2)
        return std::string();
    return std::string(text.substr(1, text.size() - 2));
}

std::int32_t typeid_of(std::string_view word)
{
    static constexpr std::pair<std::string_view, std::int32_t> words[] = {
        {"integer", QRL_INTEGER}, {"boolean", QRL_BOOLEAN}, {"string", QRL_STRING},
        {"bignum", QRL_BIGNUM},   {"byte", QRL_BYTE},       {"float", QRL_FLOAT},
    };
    for (const auto& [text, id] : words)
        if (word == text)
            return id;
    return 0;
}

boost::any convert(std::int32_t type, std::string_view text, std::uint32_t line)
{
    switch (type) {
    case QRL_INTEGER:
        return toint32(text);
    case QRL_BOOLEAN:
        if (text == "true")
            return std::int32_t{1};
        if (text == "false")
            return std::int32_t{0};
        throw QRL_EXCEPTION("No logic value!", line);
    case QRL_STRING:
        return unquote(text);
    case QRL_BIGNUM:
        return todecimal(text, INT64_MIN, INT64_MAX, "stoll");
    case QRL_BYTE:
        return static_cast<std::uint8_t>(toint32(text));
    default:
        return std::string(text);
    }
}

std::size_t valuefieldstart(std::string_view s, std::size_t delimiter)
{
    std::size_t v = delimiter + 2;
    while (v < s.size() && iswhite(s[v]))
        ++v;
    return v;
}

// The value field ends with, and includes, its first white-space byte.
std::string_view valuefield(std::string_view s, std::size_t start)
{
    std::size_t end = start;
    while (end < s.size() && !iswhite(s[end]))
        ++end;
    return s.substr(start, std::min(end + 1, s.size()) - start);
}

} // namespace

namespace {
// Room for one more element, growing geometrically as push_back would.
template <typename T>
void makeroom(std::vector<T>& v)
{
    if (v.size() == v.capacity())
        v.reserve(v.empty() ? 16 : 2 * v.size());
}
} // namespace

std::size_t quorlscript::find(std::string_view name)
{
    return nameindex.find(name, variables.names);
}

void quorlscript::define(std::string_view name, boost::any&& value, std::int32_t type)
{
    const std::size_t entry = find(name);
    if (entry != NameIndex::npos) {
        variables.values[entry] = std::move(value);
        variables.types[entry] = type;
        return;
    }
    // Grow all three arrays before touching any, so a failed allocation
    // leaves them the same length.
    makeroom(variables.names);
    makeroom(variables.values);
    makeroom(variables.types);
    std::string copy(name);
    variables.values.push_back(std::move(value));
    variables.types.push_back(type);
    variables.names.push_back(std::move(copy));
    nameindex.add(variables.names);
}

void quorlscript::editvar(std::string name, boost::any value, std::int32_t type)
{
    define(name, std::move(value), type);
}

void quorlscript::clear()
{
    variables.names.clear();
    variables.values.clear();
    variables.types.clear();
    nameindex.clear();
}

VariableStack* quorlscript::stack()
{
    return &variables;
}

namespace {
template <typename T>
T getas(std::size_t entry, T missing)
{
    if (entry == NameIndex::npos)
        return missing;
    return boost::any_cast<T>(quorlscript::variables.values[entry]);
}
} // namespace

std::int32_t quorlscript::getinteger(std::string name)
{
    return getas<std::int32_t>(find(name), 0);
}

std::int32_t quorlscript::getboolean(std::string name)
{
    return getas<std::int32_t>(find(name), 0);
}

std::string quorlscript::getstring(std::string name)
{
    return getas<std::string>(find(name), {});
}

std::int64_t quorlscript::getbignum(std::string name)
{
    return getas<std::int64_t>(find(name), 0);
}

std::uint8_t quorlscript::getbyte(std::string name)
{
    return getas<std::uint8_t>(find(name), 0);
}

std::string quorlscript::getfloat(std::string name)
{
    return getas<std::string>(find(name), {});
}

std::string quorlscript::render(std::size_t entry, std::uint32_t line)
{
    const boost::any& value = variables.values[entry];
    switch (variables.types[entry]) {
    case QRL_INTEGER:
        return std::to_string(boost::any_cast<std::int32_t>(value));
    case QRL_BOOLEAN:
        return boost::any_cast<std::int32_t>(value) == 1 ? "true" : "false";
    case QRL_STRING:
    case QRL_FLOAT:
        return boost::any_cast<const std::string&>(value);
    case QRL_BIGNUM:
        return std::to_string(boost::any_cast<std::int64_t>(value));
    case QRL_BYTE:
        return std::to_string(boost::any_cast<std::uint8_t>(value));
    default:
        throw QRL_EXCEPTION("Type Casting!", line);
    }
}

std::string quorlscript::context(std::string text, std::uint32_t line)
{
    if (text.find('$') == std::string::npos)
        return text;
    // Whatever stands first is dropped, "$" or not; the rest names the variable.
    text.erase(0, 1);
    const std::size_t entry = find(text);
    if (entry == NameIndex::npos)
        return text;
    return render(entry, line);
}

void quorlscript::statement(std::string_view s, std::uint32_t line)
{
    const std::size_t lead = std::find_if_not(s.begin(), s.end(), iswhite) - s.begin();
    s.remove_prefix(lead);
    if (!s.empty() && s[0] == '#')
        return;

    const std::size_t at = s.substr(0, 9).find('@');
    if (at == std::string_view::npos)
        throw QRL_EXCEPTION("Invalid command!", line);
    const std::size_t delimiter = s.find_first_of(" =", at + 1);
    if (delimiter == std::string_view::npos || delimiter == s.size() - 1)
        throw QRL_EXCEPTION("Invalid value!", line);
    const std::size_t start = valuefieldstart(s, delimiter);
    if (start == s.size())
        throw QRL_EXCEPTION("No value!", line);

    const std::string_view field = valuefield(s, start);
    // Only a field holding "$" can change when resolved; skip the copy otherwise.
    std::string resolved;
    std::string_view value = field;
    if (field.find('$') != std::string_view::npos) {
        resolved = context(std::string(field), line);
        value = resolved;
    }

    const std::string_view name = s.substr(at + 1, delimiter - at - 1);
    if (name.empty())
        throw QRL_EXCEPTION("No variable name!", line);
    const std::int32_t type = typeid_of(s.substr(0, at));
    if (type == 0)
        throw QRL_EXCEPTION("No valid type!", line);
    define(name, convert(type, value, line), type);
}

bool quorlscript::eval(std::string script)
{
    std::uint32_t line = 1;
    lastline = line;
    const char* const end = script.data() + script.size();
    for (const char* begin = script.data(); begin != end;) {
        const char* semicolon = static_cast<const char*>(std::memchr(begin, ';', end - begin));
        if (!semicolon)
            break;
        line += static_cast<std::uint32_t>(std::count(begin, semicolon, '\n'));
        lastline = line;
        statement(std::string_view(begin, semicolon - begin), line);
        begin = semicolon + 1;
    }
    return true;
}

std::uint32_t quorlscript::errorline()
{
    return lastline;
}
