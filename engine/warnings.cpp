#include "warnings.h"

#include "bytecount.h"
#include "quorlscript.h"
#include "scriptrun.h"
#include "statementtext.h"
#include "valuetext.h"
#include "windowcut.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>

namespace quorlwarnings {

namespace {

using quorlscript_detail::iswhite;
using quorlscript_detail::StatementText;

constexpr std::size_t noentry = static_cast<std::size_t>(-1);

const std::vector<WarningKind> kinds = {
    {Trap::skippedbyte, "skipped-byte",
     QRL_N_("the value starts two bytes after the name: \"{1}\" is passed over and the value is \"{2}\"")},
    {Trap::ignoredtext, "ignored-text", QRL_N_("the value ends at its first white space: \"{1}\" after it is ignored")},
    {Trap::stringspace, "string-space", QRL_N_("only \"{1}\" is stored: the value ends at its first white space")},
    {Trap::stringends, "string-ends",
     QRL_N_("a string value loses its first and last bytes, whatever they are: \"{1}\" is stored")},
    {Trap::semicoloninstring, "semicolon-in-string",
     QRL_N_("the statement ends at this \";\": a string value cannot hold one, and \"{1}\" is stored")},
    {Trap::commentswallows, "comment-swallows",
     QRL_N_("this comment has no \";\" of its own: it runs on to line {1} and takes in \"{2}\"")},
    {Trap::numbertrailing, "number-trailing",
     QRL_N_("only \"{1}\" is read as the number: \"{2}\" after it is not part of it")},
    {Trap::hexadecimal, "hexadecimal", QRL_N_("numbers are read in decimal only: \"{1}\" gives 0")},
    {Trap::leadingsignorzeros, "leading-sign-or-zeros", QRL_N_("\"{1}\" is read as {2}")},
    {Trap::bytewraps, "byte-wraps", QRL_N_("a byte keeps the low 8 bits of its number: {1} gives {2}")},
    {Trap::floattext, "float-text", QRL_N_("a float value is kept as the text it is, and \"{1}\" is no number")},
    {Trap::valuekeepsspace, "value-keeps-space",
     QRL_N_("the white space that ends the value is part of it: \"{1}\" is stored with it")},
    {Trap::referencespace, "reference-space",
     QRL_N_("\"{1}\" looks up a name that ends with the white space after it, which no variable has: the value is "
            "the text \"{2}\"")},
    {Trap::dollarinside, "dollar-inside",
     QRL_N_("a \"$\" anywhere in a value makes it a reference: its first byte is dropped and \"{1}\" is looked up "
            "as a name")},
    {Trap::undefinedreference, "undefined-reference",
     QRL_N_("\"${1}\" names no variable defined before it: the value is the text \"{1}\"")},
    {Trap::casereference, "case-reference",
     QRL_N_("\"${1}\" names no variable defined before it, and names are compared with their case: \"{2}\" is "
            "defined")},
    {Trap::casename, "case-name", QRL_N_("\"{1}\" and \"{2}\" differ only in case: they are two variables")},
    {Trap::typechange, "type-change", QRL_N_("\"{1}\" was {2} and is redefined as {3}")},
};

// A part of the text as a warning quotes it: on one line, control
// characters written as C writes them, and cut after 40 bytes.
std::string quoted(std::string_view text)
{
    constexpr std::size_t most = 40;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < most; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > most)
        out += "...";
    return out;
}

std::string_view trimmedend(std::string_view text)
{
    while (!text.empty() && iswhite(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isdigit(char c)
{
    return c >= '0' && c <= '9';
}

bool ishexdigit(char c)
{
    return isdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// strtod's own form of a decimal number: a sign, digits with one point
// among them, an exponent.
bool isfloatnumber(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isdigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isdigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponent = i;
        while (i < text.size() && isdigit(text[i]))
            ++i;
        if (i == exponent)
            return false;
    }
    return i == text.size();
}

bool samebutcase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size() || a == b)
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Whether strtol (or strtoll) reads a number within the range from text.
bool readsnumber(std::string_view text, bool wide)
{
    std::size_t i = 0;
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) && text[i] != '\0')
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const unsigned long long limit = wide ? (negative ? 9223372036854775808ULL : 9223372036854775807ULL)
                                          : (negative ? 2147483648ULL : 2147483647ULL);
    unsigned long long magnitude = 0;
    const std::size_t digits = i;
    for (; i < text.size() && isdigit(text[i]); ++i) {
        const auto digit = static_cast<unsigned>(text[i] - '0');
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    return i > digits;
}

// Whether a statement fails, told from its text alone. A reference whose
// value must be a number or a truth value counts as failing: only its value
// would tell.
bool failsastext(std::string_view statement)
{
    const StatementText cut = quorlscript_detail::cutstatement(statement);
    if (cut.kind != StatementText::Kind::definition)
        return cut.kind == StatementText::Kind::failed;
    const std::int32_t type = quorlscript_detail::typeofword(cut.type);
    if (type == 0 || cut.name.empty())
        return true;
    if (quorlscript_detail::isreference(cut.field))
        return type != QRL_STRING && type != QRL_FLOAT;
    switch (type) {
    case QRL_BOOLEAN:
        return cut.field != "true" && cut.field != "false";
    case QRL_INTEGER:
    case QRL_BYTE:
        return !readsnumber(cut.field, false);
    case QRL_BIGNUM:
        return !readsnumber(cut.field, true);
    default:
        return false;
    }
}

// Whether a name holds a capital letter, eight bytes at a time: a byte b
// below 0x80 is one when b + 0x3F reaches 0x80 and b + 0x25 does not. A
// short name is read with the bytes before it in the text (from), which the
// shift then drops.
bool hascapital(std::string_view name, const char* from)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    const auto capitals = [](std::uint64_t word) {
        return ((word + 0x3F * ones) & ~(word + 0x25 * ones) & ~word & 0x80 * ones) != 0;
    };
    const char* end = name.data() + name.size();
    std::uint64_t word = 0;
    if (name.size() < 8) {
        if (std::endian::native != std::endian::little || end - from < 8)
            return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        std::memcpy(&word, end - 8, 8);
        return name.size() > 0 && capitals(word >> (8 * (8 - name.size())));
    }
    for (std::size_t at = 0; at + 8 <= name.size(); at += 8) {
        std::memcpy(&word, name.data() + at, 8);
        if (capitals(word))
            return true;
    }
    std::memcpy(&word, end - 8, 8);
    return capitals(word);
}

// One statement that ran, and where it stands.
struct Ran {
    std::string_view text;  // without its ";"
    std::size_t offset = 0;
    std::uint32_t line = 0;  // of its first byte
};

// A reference whose name is looked up once every definition is known.
struct Lookup {
    std::string_view defined;  // by the statement
    std::string_view name;     // as written after the "$"
    std::size_t begin = 0;     // the field, as offsets
    std::size_t end = 0;
    std::uint32_t line = 0;
    std::uint32_t statementline = 0;
    std::size_t definitions = 0;  // that ran before its statement
};

class Finder {
public:
    explicit Finder(std::string_view text) : text_(text) {}

    // What the store held before the text ran: asked once the text has run.
    void setbefore(const StoreBefore& before) { before_ = &before; }

    std::vector<Warning> take() { return std::move(found_); }

    // Takes over what a finder of a later part of the same text found, whose
    // part followed the definitions this one counted.
    void join(Finder&& later)
    {
        for (Lookup& lookup : later.lookups_)
            lookup.definitions += definitions_;
        definitions_ += later.definitions_;
        found_.insert(found_.end(), std::make_move_iterator(later.found_.begin()),
                      std::make_move_iterator(later.found_.end()));
        lookups_.insert(lookups_.end(), later.lookups_.begin(), later.lookups_.end());
        capitals_.insert(capitals_.end(), later.capitals_.begin(), later.capitals_.end());
    }

    void statement(const Ran& ran, const StatementText& cut)
    {
        ran_ = ran;
        name_ = cut.name;
        first_ = ran.offset + cut.lead;
        if (cut.kind == StatementText::Kind::comment)
            comment(ran.text.substr(cut.lead));
        else if (cut.kind == StatementText::Kind::definition)
            definition(cut);
    }

    // The references and the redefinitions, once every statement that ran
    // is known: names are looked up in the store as it is after the text.
    // Where the text redefined a name, walk gives its statements again.
    template <typename Walk>
    void names(const Walk& walk);
    std::size_t definitionsrun() const { return definitions_; }
    bool hasreferences() const { return !lookups_.empty(); }
    // Names that differ only in case from another defined name, found among
    // those with a capital letter (few, and each pair has one).
    void casenames();
    [[gnu::noinline, gnu::cold]] void notecapital(std::string_view name) { capitals_.push_back({name, first_, ran_}); }

private:
    std::size_t placeof(std::string_view part) const { return static_cast<std::size_t>(part.data() - text_.data()); }

    std::uint32_t lineat(std::size_t offset) const
    {
        return ran_.line +
               static_cast<std::uint32_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(ran_.offset),
                                                     text_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    }

    Warning& add(Trap trap, std::size_t begin, std::size_t end, std::vector<std::string> arguments)
    {
        Warning warning{trap,           lineat(begin), begin, end, std::move(arguments), std::string(name_),
                        lineat(first_), std::nullopt};
        found_.push_back(std::move(warning));
        return found_.back();
    }

    void comment(std::string_view text);
    void definition(const StatementText& cut);
    bool skippedbyte(const StatementText& cut);
    void plainvalue(std::int32_t type, std::string_view field, std::string_view rest);
    void number(std::int32_t type, std::string_view field);
    void string(std::string_view field, std::string_view rest);
    void reference(std::string_view field);
    bool definedbefore(std::size_t entry, std::size_t definitions) const;
    void unresolved(const Lookup& lookup);

    std::string_view text_;
    const StoreBefore* before_ = nullptr;
    Ran ran_;
    std::string_view name_;  // the statement's, for its warnings
    std::size_t first_ = 0;  // the statement's first byte that is no white space
    std::vector<Warning> found_;
    std::vector<Lookup> lookups_;
    // The first definition in the text of each name with a capital letter.
    struct Capital {
        std::string_view name;
        std::size_t first;  // the statement's first byte
        Ran ran;
    };
    std::vector<Capital> capitals_;
    std::size_t definitions_ = 0;
    // Once the text redefined a name: for each entry, its type as the
    // statements so far left it (0 for none yet).
    std::vector<std::int32_t> types_;
};

void Finder::comment(std::string_view text)
{
    const std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos)
        return;
    // A later line of the comment that reads as a statement.
    std::size_t start = feed + 1;
    std::uint32_t lines = 1;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && iswhite(line.front()))
            line.remove_prefix(1);
        if (quorlscript_detail::atsign(line) != std::string_view::npos) {
            const std::size_t at = placeof(text.substr(feed));
            Warning& warning = add(Trap::commentswallows, placeof(text), placeof(text) + text.size(),
                                   {std::to_string(lineat(placeof(text)) + lines), quoted(trimmedend(line))});
            warning.fix = Fix{at, at, ";"};
            return;
        }
        start = end + 1;
        ++lines;
    }
}

void Finder::definition(const StatementText& cut)
{
    const std::int32_t type = quorlscript_detail::typeofword(cut.type);
    if (type == 0 || cut.name.empty())
        return;  // it failed: no statement after it ran
    ++definitions_;
    if (hascapital(cut.name, text_.data())) [[unlikely]]
        notecapital(cut.name);
    // The value read is then not the one written: what else it is, is no
    // matter (and another fix of it would undo this one's).
    if (skippedbyte(cut))
        return;
    const std::size_t fieldend = placeof(cut.field) + cut.field.size();
    const std::string_view statement = trimmedend(ran_.text);
    const std::size_t statementend = placeof(statement) + statement.size();
    const std::string_view rest = text_.substr(fieldend, statementend > fieldend ? statementend - fieldend : 0);
    if (quorlscript_detail::isreference(cut.field)) {
        reference(cut.field);
        if (!rest.empty())
            add(Trap::ignoredtext, fieldend, statementend, {quoted(rest)}).fix =
                Fix{placeof(trimmedend(cut.field)), statementend, ""};
        return;
    }
    plainvalue(type, cut.field, rest);
}

bool Finder::skippedbyte(const StatementText& cut)
{
    const std::size_t delimiter = placeof(cut.name) + cut.name.size();
    const char passed = text_[delimiter + 1];
    if (iswhite(passed) || passed == '=')
        return false;
    Warning& warning = add(Trap::skippedbyte, delimiter, placeof(cut.field) + trimmedend(cut.field).size(),
                           {quoted(std::string_view(&passed, 1)), quoted(trimmedend(cut.field))});
    warning.fix = Fix{delimiter, delimiter + 1, " = "};
    return true;
}

void Finder::plainvalue(std::int32_t type, std::string_view field, std::string_view rest)
{
    const std::string_view value = trimmedend(field);
    const std::size_t begin = placeof(field);
    const std::size_t valueend = begin + value.size();
    if (type == QRL_STRING) {
        string(field, rest);
        return;
    }
    if (!rest.empty())
        add(Trap::ignoredtext, placeof(rest), placeof(rest) + rest.size(), {quoted(rest)}).fix =
            Fix{valueend, placeof(rest) + rest.size(), ""};
    if (type == QRL_INTEGER || type == QRL_BIGNUM || type == QRL_BYTE) {
        number(type, value);
    } else if (type == QRL_FLOAT) {
        if (!isfloatnumber(value))
            add(Trap::floattext, begin, valueend, {quoted(value)});
        else if (value.size() < field.size() && rest.empty())
            add(Trap::valuekeepsspace, begin, begin + field.size(), {quoted(field)}).fix =
                Fix{valueend, begin + field.size(), ""};
    }
}

// The text as strtol reads it: the value ran, so it begins with a number.
void Finder::number(std::int32_t type, std::string_view value)
{
    const std::size_t begin = placeof(value);
    std::size_t i = 0;
    while (i < value.size() && std::strchr(" \t\n\v\f\r", value[i]) && value[i] != '\0')
        ++i;
    const std::size_t signat = i;
    const bool negative = i < value.size() && value[i] == '-';
    const bool plus = i < value.size() && value[i] == '+';
    if (negative || plus)
        ++i;
    const std::size_t digitsat = i;
    while (i < value.size() && isdigit(value[i]))
        ++i;
    if (i == digitsat)
        return;
    const std::string_view digits = value.substr(digitsat, i - digitsat);
    const std::string_view after = value.substr(i);

    if (digits == "0" && (after.size() >= 2 && (after[0] == 'x' || after[0] == 'X') && ishexdigit(after[1]))) {
        std::size_t end = 1;
        unsigned long long hex = 0;
        bool fits = true;
        while (end < after.size() && ishexdigit(after[end])) {
            const char c = after[end++];
            const unsigned digit = isdigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            fits = fits && hex <= (std::numeric_limits<unsigned long long>::max() >> 4);
            hex = hex << 4 | digit;
        }
        const unsigned long long most = type == QRL_BIGNUM ? std::numeric_limits<long long>::max()
                                        : type == QRL_BYTE ? 255
                                                           : std::numeric_limits<std::int32_t>::max();
        const std::size_t hexend = begin + i + end;
        Warning& warning =
            add(Trap::hexadecimal, begin + signat, hexend, {quoted(value.substr(signat, i + end - signat))});
        if (fits && hex <= most && end == after.size())
            warning.fix = Fix{begin + digitsat, hexend, std::to_string(hex)};
        return;
    }
    if (!after.empty())
        add(Trap::numbertrailing, begin + signat, begin + value.size(),
            {quoted(value.substr(signat, i - signat)), quoted(after)});
    const bool zeros = digits.size() > 1 && digits[0] == '0';
    const std::size_t first = digits.find_first_not_of('0');
    const std::string_view significant = first == std::string_view::npos ? std::string_view() : digits.substr(first);
    // A byte's number is within 32 bits, or the statement would have failed.
    const bool wraps =
        type == QRL_BYTE &&
        (negative ? !significant.empty() : significant.size() > 3 || (significant.size() == 3 && significant > "255"));
    if (!plus && !zeros && !wraps)
        return;
    const std::string canonical =
        (negative && !significant.empty() ? "-" : "") + std::string(significant.empty() ? "0" : significant);
    if (plus || zeros)
        add(Trap::leadingsignorzeros, begin + signat, begin + i, {quoted(value.substr(signat, i - signat)), canonical})
            .fix = Fix{begin + signat, begin + i, canonical};
    if (wraps)
        add(Trap::bytewraps, begin + signat, begin + i,
            {std::string(value.substr(signat, i - signat)),
             std::to_string(static_cast<std::uint8_t>(std::stoll(canonical)))});
}

void Finder::string(std::string_view field, std::string_view rest)
{
    const std::string_view value = trimmedend(field);
    const std::size_t begin = placeof(field);
    const std::size_t valueend = begin + value.size();
    const std::string stored = field.size() <= 2 ? std::string() : std::string(field.substr(1, field.size() - 2));
    const bool opens = !value.empty() && value.front() == '"';
    const bool closes = value.size() >= 2 && value.back() == '"';
    const bool white = value.size() < field.size();
    if (!rest.empty()) {
        if (opens)
            add(Trap::stringspace, begin, placeof(rest) + rest.size(), {quoted(stored)});
        else
            add(Trap::ignoredtext, placeof(rest), placeof(rest) + rest.size(), {quoted(rest)}).fix =
                Fix{valueend, placeof(rest) + rest.size(), ""};
        return;
    }
    // An opening quote whose value ends with white space loses that space as
    // its last byte: the text between is what was meant.
    if (opens && (closes != white))
        return;
    if (opens && !closes) {
        // Ended by a ";" before the quote that closes it on the same line.
        const std::size_t semicolon = valueend;
        const std::size_t lineend = std::min(text_.find('\n', semicolon), text_.size());
        if (text_.substr(semicolon + 1, lineend - semicolon - 1).find('"') != std::string_view::npos) {
            add(Trap::semicoloninstring, semicolon, semicolon + 1, {quoted(stored)});
            return;
        }
        add(Trap::stringends, begin, valueend, {quoted(stored)}).fix = Fix{valueend, valueend, "\""};
        return;
    }
    Warning& warning = add(Trap::stringends, begin, begin + field.size(), {quoted(stored)});
    if (opens)
        warning.fix = Fix{valueend, begin + field.size(), ""};
    else if (value.find('"') == std::string_view::npos)
        warning.fix = Fix{begin, valueend, "\"" + std::string(value) + "\""};
}

void Finder::reference(std::string_view field)
{
    const std::size_t begin = placeof(field);
    const std::string_view value = trimmedend(field);
    if (field.front() != '$') {
        add(Trap::dollarinside, begin, begin + value.size(), {quoted(field.substr(1))});
        return;
    }
    lookups_.push_back(
        {name_, field.substr(1), begin, begin + field.size(), lineat(begin), lineat(first_), definitions_ - 1});
}

bool Finder::definedbefore(std::size_t entry, std::size_t definitions) const
{
    if (entry == noentry)
        return false;
    if (!types_.empty())
        return types_[entry] != 0;
    if (entry < before_->entries)
        return true;
    // Without redefinitions, entries come in the order of the definitions.
    return entry - before_->entries < definitions;
}

void Finder::unresolved(const Lookup& lookup)
{
    const std::string_view name = lookup.name;
    const std::string_view written = trimmedend(name);
    Warning warning;
    warning.name = lookup.defined;
    warning.line = lookup.line;
    warning.statementline = lookup.statementline;
    warning.begin = lookup.begin;
    warning.end = lookup.end;
    if (written.size() < name.size()) {
        warning.trap = Trap::referencespace;
        warning.arguments = {"$" + quoted(written), quoted(name)};
        warning.end = lookup.begin + 1 + written.size();
        warning.fix = Fix{warning.end, lookup.end, ""};
    } else {
        warning.trap = Trap::undefinedreference;
        warning.arguments = {quoted(name)};
        const std::vector<std::string>& names = quorlscript::stack()->names;
        for (std::size_t entry = 0; entry < names.size(); ++entry)
            if (samebutcase(names[entry], name) && definedbefore(entry, lookup.definitions)) {
                warning.trap = Trap::casereference;
                warning.arguments.push_back(quoted(names[entry]));
                warning.fix = Fix{lookup.begin + 1, lookup.begin + 1 + name.size(), names[entry]};
                break;
            }
    }
    found_.push_back(std::move(warning));
}

template <typename Walk>
void Finder::names(const Walk& walk)
{
    const std::size_t added = quorlscript::stack()->names.size() - before_->entries;
    if (definitions_ == added) {
        // Every definition made its name: none was redefined.
        for (const Lookup& lookup : lookups_)
            if (!definedbefore(quorlscript_detail::entryof(lookup.name), lookup.definitions))
                unresolved(lookup);
        return;
    }
    // Some name was redefined: the definitions again, in order, each name's
    // type followed as it changes.
    types_ = before_->types;
    types_.resize(quorlscript::stack()->names.size(), 0);
    std::size_t next = 0;
    std::size_t counted = 0;
    const auto lookupsbefore = [&](std::size_t definitions) {
        for (; next < lookups_.size() && lookups_[next].definitions <= definitions; ++next)
            if (!definedbefore(quorlscript_detail::entryof(lookups_[next].name), 0))
                unresolved(lookups_[next]);
    };
    walk([&](const Ran& ran, const StatementText& cut) {
        ran_ = ran;
        if (cut.kind != StatementText::Kind::definition)
            return;
        const std::int32_t type = quorlscript_detail::typeofword(cut.type);
        if (type == 0 || cut.name.empty())
            return;
        lookupsbefore(counted);
        ++counted;
        const std::size_t entry = quorlscript_detail::entryof(cut.name);
        if (entry == noentry)
            return;
        name_ = cut.name;
        first_ = ran.offset + cut.lead;
        if (types_[entry] != 0 && types_[entry] != type)
            add(Trap::typechange, placeof(cut.type), placeof(cut.name) + cut.name.size(),
                {quoted(cut.name), typetext(types_[entry]), typetext(type)});
        types_[entry] = type;
    });
    lookupsbefore(std::numeric_limits<std::size_t>::max());
}

std::string folded(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

void Finder::casenames()
{
    std::vector<std::string_view> said;  // each spelling once
    for (const Capital& capital : capitals_) {
        if (std::find(said.begin(), said.end(), capital.name) != said.end())
            continue;
        said.push_back(capital.name);
        // The same name in small letters, or another spelling first defined
        // before this one.
        const std::string lower = folded(capital.name);
        std::string other;
        if (lower != capital.name && quorlscript_detail::entryof(lower) != noentry) {
            other = lower;
        } else {
            const std::size_t entry = quorlscript_detail::entryof(capital.name);
            for (const Capital& before : capitals_) {
                if (before.name != capital.name && folded(before.name) == lower &&
                    quorlscript_detail::entryof(before.name) < entry) {
                    other = std::string(before.name);
                    break;
                }
            }
        }
        if (other.empty())
            continue;
        ran_ = capital.ran;
        first_ = capital.first;
        name_ = capital.name;
        const std::size_t begin = placeof(capital.name);
        add(Trap::casename, begin, begin + capital.name.size(), {quoted(capital.name), quoted(other)});
    }
}

}  // namespace

const std::vector<WarningKind>& table()
{
    return kinds;
}

const WarningKind& kindof(Trap trap)
{
    return kinds[static_cast<std::size_t>(trap)];
}

const WarningKind& kindof(const Warning& warning)
{
    return kindof(warning.trap);
}

std::string say(const Warning& warning, std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && isdigit(text[i + 1]) && text[i + 2] == '}') {
            const auto argument = static_cast<std::size_t>(text[i + 1] - '1');
            if (argument < warning.arguments.size())
                out += warning.arguments[argument];
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string say(const Warning& warning)
{
    return say(warning, kindof(warning).text);
}

StoreBefore storebefore()
{
    return {quorlscript::stack()->names.size(), quorlscript::stack()->types};
}

namespace {

// Calls each with every statement that ran from begin on, to the last whose
// ";" lies before end, in order, cut as the evaluator cuts it: most of them
// within a window of 64 bytes at once. line is begin's.
template <typename Each>
void walk(std::string_view text, std::size_t begin, std::size_t end, std::uint32_t line, std::uint32_t errorline,
          const Each& each)
{
    const std::size_t windows =
        text.size() >= quorlscript_detail::cutwindow ? text.size() - quorlscript_detail::cutwindow + 1 : 0;
    quorlscript_detail::WindowCut window;
    for (std::size_t offset = begin; offset < end;) {
        std::string_view statement;
        std::uint32_t feeds = 0;
        StatementText cut;
        if (offset < windows && quorlscript_detail::cutinwindow(text.data() + offset, window)) {
            statement = text.substr(offset, window.length);
            feeds = static_cast<std::uint32_t>(window.linefeeds);
            cut = window.cut;
        } else {
            const std::size_t semicolon = text.find(';', offset);
            if (semicolon == std::string_view::npos)
                return;
            statement = text.substr(offset, semicolon - offset);
            feeds = static_cast<std::uint32_t>(std::count(statement.begin(), statement.end(), '\n'));
            cut = quorlscript_detail::cutstatement(statement);
        }
        // On the error's line, the first statement that fails is the one.
        if (errorline != 0 && (line + feeds > errorline || (line + feeds == errorline && failsastext(statement))))
            return;
        each(Ran{statement, offset, line}, cut);
        line += feeds;
        offset += statement.size() + 1;
    }
}

// Where the text's statements are split into parts for threads: each part
// begins where a statement does, after a ";".
std::vector<std::size_t> partsof(std::string_view text, unsigned parts)
{
    std::vector<std::size_t> starts{0};
    for (unsigned k = 1; k < parts; ++k) {
        const std::size_t semicolon = text.find(';', std::max(starts.back(), text.size() / parts * k));
        if (semicolon == std::string_view::npos)
            break;
        starts.push_back(semicolon + 1);
    }
    starts.push_back(text.size());
    return starts;
}

// A text this long is worth cutting on several threads.
constexpr std::size_t splitfrom = 1 << 20;

}  // namespace

namespace {

// Reads every statement of the text that ran (all of them when errorline is
// 0) for what it says without the store; a long text that ran to its end on
// up to threads threads, a part each, which read the text and nothing else.
// Each part first counts its lines, so that the next knows where it begins.
Finder readall(std::string_view text, unsigned threads, std::uint32_t errorline)
{
    Finder finder(text);
    if (threads <= 1 || errorline != 0 || text.size() < splitfrom) {
        walk(text, 0, text.size(), 1, errorline,
             [&finder](const Ran& ran, const StatementText& cut) { finder.statement(ran, cut); });
        return finder;
    }
    const std::vector<std::size_t> starts = partsof(text, threads);
    const std::size_t parts = starts.size() - 1;
    std::vector<std::uint32_t> lines(parts + 1, 1);
    std::vector<std::optional<Finder>> finders(parts);
    {
        std::vector<std::thread> counting;
        for (std::size_t k = 0; k < parts; ++k)
            counting.emplace_back([&, k] {
                lines[k + 1] = static_cast<std::uint32_t>(
                    quorlscript_detail::countbyte(text.substr(starts[k], starts[k + 1] - starts[k]), '\n'));
            });
        for (std::thread& thread : counting)
            thread.join();
    }
    for (std::size_t k = 1; k <= parts; ++k)
        lines[k] += lines[k - 1];
    std::vector<std::thread> reading;
    for (std::size_t k = 0; k < parts; ++k)
        reading.emplace_back([&, k] {
            // A finder of the thread's own while it reads: finders side by
            // side in one array would share cache lines.
            Finder part(text);
            walk(text, starts[k], starts[k + 1], lines[k], 0,
                 [&part](const Ran& ran, const StatementText& cut) { part.statement(ran, cut); });
            finders[k].emplace(std::move(part));
        });
    for (std::thread& thread : reading)
        thread.join();
    for (std::optional<Finder>& part : finders)
        finder.join(std::move(*part));
    return finder;
}

// The warnings of what was read, once the text has run: the names the
// references and definitions use are looked up in the store.
std::vector<Warning> finish(Finder& finder, std::string_view text, const StoreBefore& before, std::uint32_t errorline)
{
    finder.setbefore(before);
    const auto all = [text, errorline](const auto& each) { walk(text, 0, text.size(), 1, errorline, each); };
    if (finder.hasreferences() || finder.definitionsrun() != quorlscript::stack()->names.size() - before.entries)
        finder.names(all);
    finder.casenames();
    std::vector<Warning> found = finder.take();
    std::stable_sort(found.begin(), found.end(), [](const Warning& a, const Warning& b) { return a.begin < b.begin; });
    return found;
}

}  // namespace

struct TextReading::State {
    std::string_view text;
    Finder finder;
};

TextReading::TextReading() = default;
TextReading::TextReading(TextReading&&) noexcept = default;
TextReading& TextReading::operator=(TextReading&&) noexcept = default;
TextReading::~TextReading() = default;

TextReading readstatements(std::string_view text, unsigned threads)
{
    TextReading reading;
    reading.state_ = std::make_unique<TextReading::State>(TextReading::State{text, readall(text, threads, 0)});
    return reading;
}

std::vector<Warning> findwarnings(TextReading reading, const StoreBefore& before, std::uint32_t errorline)
{
    const std::string_view text = reading.state_->text;
    if (errorline != 0) {
        // The statements after the failing one did not run: read again up to it.
        Finder finder = readall(text, 1, errorline);
        return finish(finder, text, before, errorline);
    }
    return finish(reading.state_->finder, text, before, 0);
}

std::vector<Warning> findwarnings(std::string_view text, const StoreBefore& before, std::uint32_t errorline,
                                  unsigned threads)
{
    Finder finder = readall(text, threads, errorline);
    return finish(finder, text, before, errorline);
}

}  // namespace quorlwarnings
