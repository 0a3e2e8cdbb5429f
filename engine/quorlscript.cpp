#include "quorlscript.h"

#include "bytecount.h"
#include "nameindex.h"
#include "statementtext.h"
#include "valuetext.h"
#include "windowcut.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_map>

VariableStack quorlscript::variables;

using quorlscript_detail::countbyte;
using quorlscript_detail::NameIndex;
using quorlscript_detail::StatementText;
using quorlscript_detail::WindowCut;

namespace {

NameIndex nameindex;
std::uint32_t lastline = 0;

// The six bytes that strtol skips before a number, whatever the locale.
bool isnumberspace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isdecimaldigit(char c)
{
    return c >= '0' && c <= '9';
}

// Base-10 conversion read the way strtol/strtoll read it, with the range test
// and the exceptions of std::stoi/std::stoll ("stoi" or "stoll" as what()).
// Inlined into each caller, so that the loop over a big number's digits
// (about 19) is a branch apart from the loop over a 32-bit number's or a
// byte's (up to 10 or 3), which the predictor learns apart.
[[gnu::always_inline]] inline std::int64_t todecimal(std::string_view text, std::int64_t min, std::int64_t max,
                                                     const char* what)
{
    std::size_t i = 0;
    while (i < text.size() && isnumberspace(text[i]))
        ++i;
    // Signs come in any order in a file: taken without a branch on which
    // one it is, which would be mispredicted at about every other number.
    bool negative = false;
    if (i < text.size()) {
        const char sign = text[i];
        negative = sign == '-';
        i += static_cast<std::size_t>(negative | (sign == '+'));
    }
    if (i == text.size() || !isdecimaldigit(text[i]))
        throw std::invalid_argument(what);

    // The magnitude accumulates as unsigned, so that min's magnitude fits. Up
    // to 19 digits cannot pass 2^64, so the range is tested once at the end;
    // only a longer run of digits is tested digit by digit.
    const std::uint64_t limit = negative ? 0 - static_cast<std::uint64_t>(min) : static_cast<std::uint64_t>(max);
    constexpr std::size_t safedigits = 19;
    const std::size_t safeend = std::min(text.size(), i + safedigits);
    std::uint64_t magnitude = 0;
    for (; i < safeend; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (digit > 9)
            break;
        magnitude = magnitude * 10 + digit;
    }
    bool outofrange = magnitude > limit;
    for (; i < text.size() && isdecimaldigit(text[i]); ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (outofrange || magnitude > (limit - digit) / 10)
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

// The value of a definition of type Type, converted from its text.
template <std::int32_t Type>
boost::any convertas(std::string_view text, std::uint32_t line)
{
    if constexpr (Type == QRL_INTEGER)
        return toint32(text);
    else if constexpr (Type == QRL_BOOLEAN) {
        if (text == "true")
            return std::int32_t{1};
        if (text == "false")
            return std::int32_t{0};
        throw QRL_EXCEPTION(qrlmessage::nologicvalue, line);
    } else if constexpr (Type == QRL_STRING)
        return unquote(text);
    else if constexpr (Type == QRL_BIGNUM)
        return todecimal(text, INT64_MIN, INT64_MAX, "stoll");
    else if constexpr (Type == QRL_BYTE)
        return static_cast<std::uint8_t>(toint32(text));
    else
        return std::string(text);
}

// Room for one more element, growing geometrically as push_back would.
template <typename T>
void makeroom(std::vector<T>& v)
{
    if (v.size() == v.capacity())
        v.reserve(v.empty() ? 16 : 2 * v.size());
}

// Room for the given number of elements: exactly that many in an empty
// array, at least twice the present size in one that holds some already, so
// that many small scripts added to a big store still copy it rarely.
template <typename T>
void makeroom(std::vector<T>& v, std::size_t elements)
{
    if (elements > v.capacity())
        v.reserve(std::max(elements, 2 * v.size()));
}

// The pair in a sorted array of (entry, ...) pairs that is entry's, or end.
template <typename Array>
auto notedfor(Array& noted, std::size_t entry)
{
    const auto found = std::lower_bound(noted.begin(), noted.end(), entry,
                                        [](const auto& pair, std::size_t e) { return pair.first < e; });
    return found != noted.end() && found->first == entry ? found : noted.end();
}

// Which entry each value that was a reference named. A file's references
// are mostly in new entries, which come in order: those are a sorted array,
// eight bytes each, changed in place when the entry is redefined. The
// references of redefined entries that had none when added are in a map.
class References {
public:
    static constexpr std::size_t none = NameIndex::npos;

    std::size_t of(std::size_t entry) const
    {
        const auto noted = notedfor(added_, entry);
        if (noted != added_.end())
            return noted->second == unnamed ? none : noted->second;
        const auto found = changed_.find(entry);
        return found != changed_.end() ? found->second : none;
    }

    // The newest entry's value named the entry named. May throw, before
    // anything changed.
    void added(std::size_t entry, std::size_t named)
    {
        added_.emplace_back(static_cast<std::uint32_t>(entry), static_cast<std::uint32_t>(named));
    }

    // entry's new value named named, or none. May throw only when entry had
    // no reference, which is then still right.
    void redefined(std::size_t entry, std::size_t named)
    {
        const auto noted = notedfor(added_, entry);
        if (noted != added_.end())
            noted->second = named == none ? unnamed : static_cast<std::uint32_t>(named);
        else if (named != none)
            changed_.insert_or_assign(entry, named);
        else if (!changed_.empty())
            changed_.erase(entry);
    }

    void clear()
    {
        added_.clear();
        changed_.clear();
    }

private:
    // Entries are below 2^32 - 1 (the name index numbers them in 32 bits).
    static constexpr std::uint32_t unnamed = static_cast<std::uint32_t>(-1);
    using Noted = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // entry, entry it named

    Noted added_;
    std::unordered_map<std::size_t, std::size_t> changed_;
};

// Where each store entry was last defined, kept beside the store so that the
// store stays as its users know it. Four bytes an entry for its line; the
// source by runs, since entries are added in order and one eval adds all of
// its new ones under one source, with the few entries that a later source
// redefined noted apart; for the values that were references, the entry
// they named (its name is in the store, and stays as it is).
struct Origins {
    std::vector<std::string> sources{std::string()};  // 0 is the unnamed one
    std::vector<std::uint32_t> lines;
    std::vector<std::pair<std::size_t, std::uint32_t>> runs;  // first entry, source
    std::unordered_map<std::size_t, std::uint32_t> moved;     // entry, source
    References references;
    static constexpr std::size_t none = NameIndex::npos;
    std::uint32_t current = 0;  // the source of the eval under way

    // The source's number, named once however often it is evaluated.
    std::uint32_t sourcenamed(std::string_view name)
    {
        const auto found = std::find(sources.begin(), sources.end(), name);
        if (found != sources.end())
            return static_cast<std::uint32_t>(found - sources.begin());
        sources.emplace_back(name);
        return static_cast<std::uint32_t>(sources.size() - 1);
    }

    // From here on entries are added under source, starting at entry first.
    // Done before anything is defined, so that adding an entry never has a
    // run to make. A run that took no entry is taken over.
    void beginrun(std::size_t first, std::uint32_t source)
    {
        current = source;
        if (!runs.empty() && runs.back().second == source)
            return;
        if (!runs.empty() && runs.back().first == first)
            runs.back().second = source;
        else
            runs.emplace_back(first, source);
    }

    // The source entry was added under.
    std::uint32_t addedunder(std::size_t entry) const
    {
        const auto after = std::upper_bound(runs.begin(), runs.end(), entry,
                                            [](std::size_t e, const auto& run) { return e < run.first; });
        return after == runs.begin() ? 0 : std::prev(after)->second;
    }

    std::uint32_t sourceof(std::size_t entry) const
    {
        const auto found = moved.find(entry);
        return found != moved.end() ? found->second : addedunder(entry);
    }

    // Room for entry's line, made before the store changes so that noting a
    // new entry cannot fail.
    void makeroomfornew(std::size_t entry)
    {
        if (lines.size() != entry)
            lines.resize(entry);  // entries put in the store by hand
        makeroom(lines);
    }

    // After the store took a new entry, which has room.
    void addnew(std::uint32_t line) { lines.push_back(line); }

    // What a definition leaves to note beyond its line: a redefinition, or a
    // reference. The store is right whatever happens here: what finds no
    // memory to be noted (a new reference, or a source that a redefinition
    // moved) is left out.
    void noteapart(std::size_t entry, bool added, std::size_t reference)
    {
        try {
            if (added) {
                if (reference != none)
                    references.added(entry, reference);
                return;
            }
            references.redefined(entry, reference);
            if (addedunder(entry) != current)
                moved.insert_or_assign(entry, current);
            else if (!moved.empty())
                moved.erase(entry);
        } catch (const std::bad_alloc&) {
        }
    }
};

Origins origins;

// At most how many names a script can add: every definition ends with a
// ";", and the shortest one, "byte@a= 1;", takes 10 bytes. Room made for
// more than there are is never touched, so it costs address space only.
std::size_t mostdefinitions(std::string_view script)
{
    return std::min(countbyte(script, ';'), script.size() / 10);
}

// Makes room in the store's arrays and in the name index for every name the
// script can add before the first statement runs. Growing statement by
// statement would hold the old and the new arrays at once at every doubling
// and leave up to half of the last one unused: for a big file, a third of the
// peak memory; and the index would move every slot at each doubling. The room
// is only a saving, so a failed allocation is let go: the arrays then grow as
// they go.
void makeroomfor(std::string_view script)
{
    const std::size_t entries = quorlscript::variables.names.size() + mostdefinitions(script);
    try {
        makeroom(quorlscript::variables.names, entries);
        makeroom(quorlscript::variables.values, entries);
        makeroom(quorlscript::variables.types, entries);
        makeroom(origins.lines, entries);
        nameindex.makeroom(entries, quorlscript::variables.names);
    } catch (const std::bad_alloc&) {
    }
}
}  // namespace

// The evaluator and the store's index: what the public functions share,
// which no caller of the library needs to see.
class QUORLSCRIPT_NO_EXPORT quorlscript::Machinery {
public:
    struct Statement;

    static std::size_t find(std::string_view name);
    static std::string resolve(std::string_view text, std::uint32_t hash, std::uint32_t line, std::size_t& entry);
    static std::size_t define(std::string_view name, std::uint32_t hash, boost::any&& value, std::int32_t type,
                              std::uint32_t line);
    template <typename Masks>
    static void cutnext(const char*& begin, const char* end, std::uint32_t& line, Statement& next);
    static void run(const Statement& statement);
    template <std::int32_t Type>
    static void runas(const Statement& statement);
    template <std::int32_t Type>
    static void convertahead(const Statement* statements, const std::uint8_t* which, std::size_t count,
                             boost::any* values);
    static void definevalue(const Statement& statement, boost::any&& value, std::size_t referenced);
    template <typename Masks>
    static bool evaluate(const std::string& script, const Progress& goon);
    static bool evaluateavx2(const std::string& script, const Progress& goon);
};

std::size_t quorlscript::Machinery::find(std::string_view name)
{
    return nameindex.find(name, NameIndex::hash(name), variables.names);
}

std::size_t quorlscript::Machinery::define(std::string_view name, std::uint32_t hash, boost::any&& value,
                                           std::int32_t type, std::uint32_t line)
{
    const NameIndex::Spot spot = nameindex.locate(name, hash, variables.names);
    if (spot.entry != NameIndex::npos) {
        variables.values[spot.entry] = std::move(value);
        variables.types[spot.entry] = type;
        origins.lines[spot.entry] = line;
        return spot.entry;
    }
    // Grow the index, all three arrays and the origins before touching any,
    // so a failed allocation leaves the store as it was.
    const bool regrown = nameindex.makeroom(variables.names.size() + 1, variables.names);
    makeroom(variables.names);
    makeroom(variables.values);
    makeroom(variables.types);
    origins.makeroomfornew(variables.names.size());
    variables.names.emplace_back(name);  // the one step here that can fail
    variables.values.push_back(std::move(value));
    variables.types.push_back(type);
    const std::size_t entry = variables.names.size() - 1;
    if (regrown)
        nameindex.add(entry, hash);
    else
        nameindex.addat(spot.slot, entry, hash);
    origins.addnew(line);
    return entry;
}

void quorlscript::editvar(std::string name, boost::any value, std::int32_t type)
{
    const std::size_t entries = variables.names.size();
    origins.beginrun(entries, 0);
    const std::size_t entry = Machinery::define(name, NameIndex::hash(name), std::move(value), type, 0);
    origins.noteapart(entry, entry == entries, Origins::none);
}

VariableOrigin quorlscript::origin(std::size_t entry)
{
    if (entry >= origins.lines.size())
        return {};
    const std::size_t reference = origins.references.of(entry);
    return VariableOrigin{origins.sources[origins.sourceof(entry)], origins.lines[entry],
                          reference == References::none ? std::string_view()
                                                        : std::string_view(variables.names[reference])};
}

void quorlscript::clear()
{
    // The arrays keep their capacity for the next script: most of the time
    // a viewer closes a file to open one much like it. The index starts
    // small again, so that a small script looks its names up in a table
    // that fits the caches rather than in one sized for the last big file.
    variables.names.clear();
    variables.values.clear();
    variables.types.clear();
    nameindex = NameIndex();
    origins.lines.clear();
    origins.runs.clear();
    origins.moved.clear();
    origins.references.clear();
    origins.sources.resize(1);
    origins.current = 0;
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
}  // namespace

std::int32_t quorlscript::getinteger(std::string name)
{
    return getas<std::int32_t>(Machinery::find(name), 0);
}

std::int32_t quorlscript::getboolean(std::string name)
{
    return getas<std::int32_t>(Machinery::find(name), 0);
}

std::string quorlscript::getstring(std::string name)
{
    return getas<std::string>(Machinery::find(name), {});
}

std::int64_t quorlscript::getbignum(std::string name)
{
    return getas<std::int64_t>(Machinery::find(name), 0);
}

std::uint8_t quorlscript::getbyte(std::string name)
{
    return getas<std::uint8_t>(Machinery::find(name), 0);
}

std::string quorlscript::getfloat(std::string name)
{
    return getas<std::string>(Machinery::find(name), {});
}

std::size_t quorlscript_detail::entryof(std::string_view name)
{
    const std::size_t entry = nameindex.find(name, NameIndex::hash(name), quorlscript::variables.names);
    return entry == NameIndex::npos ? static_cast<std::size_t>(-1) : entry;
}

std::string quorlscript_detail::rendervalue(const boost::any& value, std::int32_t type, std::uint32_t line)
{
    switch (type) {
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
        throw QRL_EXCEPTION(qrlmessage::typecasting, line);
    }
}

namespace {
// The value of type that the whole number held by entry converts to when
// rendered as text and read back, taken without the text, where that
// cannot fail: a number of type's width or narrower, a byte's low bits, a
// boolean's 1 or 0. Empty for anything else, which then goes by the text
// (and fails there as it must).
boost::any numberasrendered(std::int32_t type, std::size_t entry)
{
    const boost::any& held = quorlscript::variables.values[entry];
    const std::int32_t heldtype = quorlscript::variables.types[entry];
    if (heldtype == QRL_BOOLEAN && type == QRL_BOOLEAN) {
        const auto* flag = boost::any_cast<std::int32_t>(&held);
        return flag ? boost::any(std::int32_t{*flag == 1 ? 1 : 0}) : boost::any();
    }
    std::int64_t number = 0;
    if (const auto* integer = heldtype == QRL_INTEGER ? boost::any_cast<std::int32_t>(&held) : nullptr)
        number = *integer;
    else if (const auto* byte = heldtype == QRL_BYTE ? boost::any_cast<std::uint8_t>(&held) : nullptr)
        number = *byte;
    else if (const auto* big = heldtype == QRL_BIGNUM ? boost::any_cast<std::int64_t>(&held) : nullptr) {
        if (type != QRL_BIGNUM)
            return {};  // may be out of a 32-bit range
        number = *big;
    } else
        return {};
    switch (type) {
    case QRL_INTEGER:
        return static_cast<std::int32_t>(number);
    case QRL_BIGNUM:
        return number;
    case QRL_BYTE:
        return static_cast<std::uint8_t>(number);
    default:
        return {};
    }
}
}  // namespace

std::string quorlscript::render(std::size_t entry, std::uint32_t line)
{
    return quorlscript_detail::rendervalue(variables.values[entry], variables.types[entry], line);
}

std::string quorlscript::context(std::string text, std::uint32_t line)
{
    if (text.find('$') == std::string::npos)
        return text;
    std::size_t entry = NameIndex::npos;
    return Machinery::resolve(text, NameIndex::hash(std::string_view(text).substr(1)), line, entry);
}

// A text holding "$": whatever stands first is dropped, "$" or not, and the
// rest (whose hash is given) names the variable whose value is rendered, with
// entry set to it; a name not in the store is the text itself.
std::string quorlscript::Machinery::resolve(std::string_view text, std::uint32_t hash, std::uint32_t line,
                                            std::size_t& entry)
{
    text.remove_prefix(1);
    entry = nameindex.find(text, hash, variables.names);
    if (entry == NameIndex::npos)
        return std::string(text);
    return render(entry, line);
}

// One statement cut into its parts. Parsing reads nothing but the text, so
// the evaluator can look at the statements after this one before it runs.
// Laid out in 64 bytes: a batch of them is read three times over.
struct quorlscript::Machinery::Statement {
    enum class Kind : std::uint8_t { end, comment, failed, definition };
    Kind kind = Kind::end;
    bool reference = false;
    std::uint8_t valuetype = 0;   // the type ID of a definition's type word, or 0
    std::uint32_t line = 0;       // of its ";"
    std::uint32_t firstline = 0;  // of its first byte that is no white space
    std::uint32_t hash = 0;       // of the name
    const char* error = nullptr;  // a failure found while cutting, raised when run
    std::string_view name, field;
    std::uint32_t referencehash = 0;  // of the name a reference names
};

// Cuts the statement that starts at begin into next, moving begin past its
// ";" and line to the line of that ";"; next becomes an end marker when no
// ";" follows. Only the fields that next's kind uses are written: clearing
// the whole statement first cost more than cutting most statements does.
template <typename Masks>
[[gnu::always_inline]] inline void quorlscript::Machinery::cutnext(const char*& begin, const char* end,
                                                                   std::uint32_t& line, Statement& next)
{
    const std::uint32_t before = line;
    StatementText cut;
    WindowCut window;
    bool reference = false;
    if (static_cast<std::size_t>(end - begin) >= quorlscript_detail::cutwindow &&
        quorlscript_detail::cutinwindow<Masks>(begin, window)) {
        line += static_cast<std::uint32_t>(window.linefeeds);
        next.firstline = before + static_cast<std::uint32_t>(window.leadlinefeeds);
        cut = window.cut;
        reference = window.reference;
        // typeofwordwithin reads 8 bytes from the type word's first: they
        // lie in the window when the word begins 8 bytes or more before its
        // end.
        if (cut.kind == StatementText::Kind::definition)
            next.valuetype = static_cast<std::uint8_t>(cut.lead + 8 <= quorlscript_detail::cutwindow
                                                           ? quorlscript_detail::typeofwordwithin(cut.type)
                                                           : quorlscript_detail::typeofword(cut.type));
        begin += window.length + 1;
    } else {
        const auto [semicolon, linefeeds] = quorlscript_detail::findcounting<';', '\n'>(begin, end);
        if (semicolon == end) {
            next.kind = Statement::Kind::end;
            return;
        }
        line += static_cast<std::uint32_t>(linefeeds);
        const std::string_view text(begin, static_cast<std::size_t>(semicolon - begin));
        cut = quorlscript_detail::cutstatement(text, static_cast<std::size_t>(end - begin));
        next.firstline = before + static_cast<std::uint32_t>(countbyte(text.substr(0, cut.lead), '\n'));
        reference = cut.kind == StatementText::Kind::definition && quorlscript_detail::isreference(cut.field);
        next.valuetype = static_cast<std::uint8_t>(quorlscript_detail::typeofword(cut.type));
        begin = semicolon + 1;
    }
    next.line = line;
    switch (cut.kind) {
    case StatementText::Kind::comment:
        next.kind = Statement::Kind::comment;
        break;
    case StatementText::Kind::failed:
        next.kind = Statement::Kind::failed;
        next.error = cut.error;
        break;
    case StatementText::Kind::definition:
        next.kind = Statement::Kind::definition;
        next.name = cut.name;
        next.field = cut.field;
        next.hash = NameIndex::hash(next.name);
        next.reference = reference;
        if (reference)
            next.referencehash = NameIndex::hash(next.field.substr(1));
        break;
    }
}

void quorlscript::Machinery::run(const Statement& statement)
{
    if (statement.kind == Statement::Kind::failed)
        throw QRL_EXCEPTION(statement.error, statement.line);
    if (statement.kind != Statement::Kind::definition)
        return;
    quorlscript_detail::withtype(statement.valuetype, [&](auto type) { runas<type>(statement); });
}

// A definition whose type word stands for Type, 0 for none.
template <std::int32_t Type>
void quorlscript::Machinery::runas(const Statement& statement)
{
    const std::uint32_t line = statement.line;
    // A field holding "$" names a variable whose value, rendered, is the
    // text converted; a number's value may be taken straight instead (see
    // numberasrendered). Any other field is converted as it stands.
    std::string rendered;
    std::string_view value = statement.field;
    boost::any number;
    std::size_t referenced = NameIndex::npos;
    if (statement.reference) {
        value.remove_prefix(1);
        referenced = nameindex.find(value, statement.referencehash, variables.names);
        if (referenced != NameIndex::npos) {
            number = numberasrendered(Type, referenced);
            if (number.empty()) {
                rendered = render(referenced, line);
                value = rendered;
            }
        }
    }
    if (statement.name.empty())
        throw QRL_EXCEPTION(qrlmessage::novariablename, line);
    if constexpr (Type == 0)
        throw QRL_EXCEPTION(qrlmessage::novalidtype, line);
    else
        definevalue(statement, number.empty() ? convertas<Type>(value, line) : std::move(number), referenced);
}

// Converts the values of the statements at positions which (count of them),
// all definitions of type Type with a name and a field that is no
// reference, into values. A value that fails to convert is left empty: the
// statement converts it again when its turn comes, and fails there, after
// the statements before it ran.
template <std::int32_t Type>
void quorlscript::Machinery::convertahead(const Statement* statements, const std::uint8_t* which, std::size_t count,
                                          boost::any* values)
{
    for (std::size_t k = 0; k < count; ++k) {
        const Statement& statement = statements[which[k]];
        try {
            values[which[k]] = convertas<Type>(statement.field, statement.line);
        } catch (const std::exception&) {
        } catch (const QRL_EXCEPTION&) {
        }
    }
}

// Defines a definition's variable with its value, converted, and notes
// where it came from: referenced is the entry its field named, or none.
void quorlscript::Machinery::definevalue(const Statement& statement, boost::any&& value, std::size_t referenced)
{
    const std::size_t entries = variables.names.size();
    const std::size_t entry =
        define(statement.name, statement.hash, std::move(value), statement.valuetype, statement.firstline);
    const bool added = entry == entries;
    if (!added || referenced != Origins::none)
        origins.noteapart(entry, added, referenced);
}

bool quorlscript::eval(std::string script)
{
    return eval(std::move(script), Progress(), {});
}

bool quorlscript::eval(std::string script, const Progress& goon)
{
    return eval(std::move(script), goon, {});
}

// The statements of the script, evaluated in order: the evaluator's loop,
// for a window cut that reads with Masks. Inlined into each function that
// is compiled for the instructions of its masks.
template <typename Masks>
[[gnu::always_inline]] inline bool quorlscript::Machinery::evaluate(const std::string& script, const Progress& goon)
{
    // How many statements run between two calls of goon: often enough for a
    // window to show progress several times a second, seldom enough to cost
    // nothing.
    constexpr std::size_t statementsbetweencalls = 4096;
    std::size_t statements = 0;
    std::uint32_t line = 1;
    const char* const end = script.data() + script.size();
    const char* begin = script.data();
    // Statements are cut a batch at a time. The values of the batch's
    // definitions are converted first, one type after another, since a
    // file's types come in any order and code that follows that order is
    // mispredicted at almost every statement; then the statements run in
    // order, each definition taking its value. What a value depends on
    // besides its text (a reference) is converted when its statement runs.
    // Batches of 256 statements (16 KB) were faster than batches of 64, 128
    // or 512.
    constexpr std::size_t batch = 256;
    constexpr std::size_t types = QRL_FLOAT + 1;  // type IDs, 0 for none
    std::array<Statement, batch> cut;
    std::array<boost::any, batch> values;                       // converted ahead, or empty
    std::array<std::array<std::uint8_t, batch>, types> oftype;  // positions in cut
    static_assert(batch - 1 <= UINT8_MAX, "a position in the batch takes a byte");
    static_assert(sizeof(Statement) == 64);
    // The index slots of a statement are fetched from memory a few
    // statements before it runs: in a large store a slot is rarely in the
    // cache. (Fetched when the whole batch is cut, they made evaluation
    // slower.)
    constexpr std::size_t ahead = 8;
    const auto fetchslots = [](const Statement& statement) {
        if (statement.kind != Statement::Kind::definition)
            return;
        nameindex.prefetch(statement.hash);
        if (statement.reference)
            nameindex.prefetch(statement.referencehash);
    };
    for (;;) {
        std::array<std::size_t, types> counts{};
        std::size_t size = 0;
        for (; size < batch; ++size) {
            Statement& statement = cut[size];
            cutnext<Masks>(begin, end, line, statement);
            if (statement.kind == Statement::Kind::end)
                break;
            if (size < ahead)
                fetchslots(statement);
            const bool convertible =
                (statement.kind == Statement::Kind::definition) & !statement.reference & !statement.name.empty();
            const std::size_t type = convertible ? static_cast<std::size_t>(statement.valuetype) : 0;
            oftype[type][counts[type]++] = static_cast<std::uint8_t>(size);
        }
        convertahead<QRL_INTEGER>(cut.data(), oftype[QRL_INTEGER].data(), counts[QRL_INTEGER], values.data());
        convertahead<QRL_BOOLEAN>(cut.data(), oftype[QRL_BOOLEAN].data(), counts[QRL_BOOLEAN], values.data());
        convertahead<QRL_STRING>(cut.data(), oftype[QRL_STRING].data(), counts[QRL_STRING], values.data());
        convertahead<QRL_BIGNUM>(cut.data(), oftype[QRL_BIGNUM].data(), counts[QRL_BIGNUM], values.data());
        convertahead<QRL_BYTE>(cut.data(), oftype[QRL_BYTE].data(), counts[QRL_BYTE], values.data());
        convertahead<QRL_FLOAT>(cut.data(), oftype[QRL_FLOAT].data(), counts[QRL_FLOAT], values.data());
        for (std::size_t i = 0; i < size; ++i) {
            if (i + ahead < size)
                fetchslots(cut[i + ahead]);
            lastline = cut[i].line;
            if (!values[i].empty())
                definevalue(cut[i], std::move(values[i]), Origins::none);
            else
                run(cut[i]);
            if (goon && ++statements % statementsbetweencalls == 0 &&
                !goon(static_cast<std::size_t>(begin - script.data())))
                return false;
        }
        if (size < batch)
            return true;
    }
}

#if defined(QUORLSCRIPT_VECTOR_TARGETS)
// The same loop for processors with AVX2, whose window cut compares 32 bytes
// at once, with the bit instructions (counting, the lowest set bit, shifts
// by a count) that every such processor has too.
[[gnu::target("avx2,bmi,bmi2,popcnt")]] bool quorlscript::Machinery::evaluateavx2(const std::string& script,
                                                                                  const Progress& goon)
{
    return evaluate<quorlscript_detail::Avx2Masks>(script, goon);
}

namespace {
bool hasavx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
}
}  // namespace
#endif

// What evaluation costs beside what users wait for, at 1,000,000 generated
// variables (38 MB), Release build, fresh processes (docs/performance.md):
// the evaluation itself about 54 ms (58 ms without the AVX2 loop), of
// qrlcheck's whole 125 ms (the AVX2 loop saves it 3.8%) and of the window's
// first open's 260 ms, where reading the file and GTK's taking the list's
// rows cost more. A change here is worth what it saves of those.
bool quorlscript::eval(std::string script, const Progress& goon, std::string_view source)
{
    return evalinplace(script, goon, source);
}

bool quorlscript::evalinplace(const std::string& script, const Progress& goon, std::string_view source)
{
    lastline = 1;
    origins.beginrun(variables.names.size(), origins.sourcenamed(source));
    makeroomfor(script);
#if defined(QUORLSCRIPT_VECTOR_TARGETS)
    static const bool avx2 = hasavx2();
    if (avx2)
        return Machinery::evaluateavx2(script, goon);
#endif
    return Machinery::evaluate<quorlscript_detail::NarrowMasks>(script, goon);
}

std::uint32_t quorlscript::errorline()
{
    return lastline;
}
