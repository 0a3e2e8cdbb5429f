/*
 * Writes the variables of the store as text or as JSON, either all of them or a single entry. The
 * print functions append to a Printer's buffer through the helpers here and call written() after
 * each entry, which passes the buffer to the stream once it is large enough; the destructor sends
 * the rest. Readable decides whether bytes can go out unchanged or are converted to UTF-8 first,
 * and escaping comes after that. Entry numbers index the store's arrays directly.
 */
#include "output.h"

#include "narrowtext.h"
#include "quorlscript.h"
#include "scriptrun.h"
#include "unicode.h"
#include "wordbytes.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

using wordbytes::hasbelow;
using wordbytes::hasbyte;
using wordbytes::highbits;
using wordbytes::load;

// Where the first byte that matches stands, or the end: eight bytes at a time
// while no byte of them can match, then one at a time. Names and values are
// mostly plain, so most of them are passed over word by word.
template <typename WordMatches, typename ByteMatches>
std::string_view::const_iterator findspecial(std::string_view text, std::string_view::const_iterator from,
                                             WordMatches wordmatches, ByteMatches bytematches)
{
    auto at = from;
    // The word test may stop too early, which only costs speed, but it must never miss a byte that
    // bytematches accepts. With a special byte at 13 of 20, bytes 0 to 7 are skipped as one word,
    // the word at 8 matches, and the search by byte starts at 8 and stops at 13.
    while (text.end() - at >= 8 && !wordmatches(load(&*at)))
        at += 8;
    return std::find_if(at, text.end(), bytematches);
}

bool isascii(std::string_view bytes)
{
    const auto word = [](std::uint64_t w) { return (w & highbits) != 0; };
    const auto byte = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    return findspecial(bytes, bytes.begin(), word, byte) == bytes.end();
}

// The bytes the text form escapes: control characters and the backslash.
bool needsescape(char c)
{
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20 without
    // this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '\\';
}
// Has to cover every byte needsescape accepts, or findspecial would pass over it unescaped.
bool wordneedsescape(std::uint64_t word)
{
    return hasbelow(word, 0x20) || hasbyte(word, 0x7F) || hasbyte(word, '\\');
}

// The bytes a JSON string escapes.
bool needsjsonescape(char c)
{
    // Unlike the text form, 0x7F goes through as it is, since JSON does not require it to be
    // escaped.
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
}
bool wordneedsjsonescape(std::uint64_t word)
{
    return hasbelow(word, 0x20) || hasbyte(word, '"') || hasbyte(word, '\\');
}

constexpr char hexdigits[] = "0123456789abcdef";

// Appends the bytes as readable text through add, without a copy when they
// pass as they are.
template <typename Add>
void appendreadable(std::string& out, const Readable& readable, const std::string& bytes, Add add)
{
    if (readable.passes(bytes))
        add(out, bytes);
    else
        add(out, readable(bytes));
}

// One decimal number from 0 to 255 a line, so the bytes E9 41 give 233 and 65. The key before the
// bracket is the caller's to write.
void appendbytearray(std::string& out, std::string_view bytes, const char* indent)
{
    out += "[\n";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ",\n";
        out += indent;
        out += "    ";
        out += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    out += '\n';
    out += indent;
    out += "  ]";
}

// The fixed text between the values of one variable's JSON object, for
// objects whose lines after the first start with indent: its fields in
// nlohmann::json's order (by key), as its dump(2) lays them out.
struct JsonLayout {
    // The name piece opens the object, so it must be written first; the later fields bring their
    // own leading comma. The type piece also holds its opening quote, which the caller closes.
    // Building the pieces once saves joining the indent again for every entry.
    explicit JsonLayout(const std::string& lead)
        : indent(lead),
          name("{\n" + lead + "  \"name\": "),
          namebytes(",\n" + lead + "  \"name_bytes\": "),
          type(",\n" + lead + "  \"type\": \""),
          typeid_(",\n" + lead + "  \"type_id\": "),
          value(",\n" + lead + "  \"value\": "),
          valuebytes(",\n" + lead + "  \"value_bytes\": "),
          file(",\n" + lead + "  \"file\": "),
          line(",\n" + lead + "  \"line\": "),
          end("\n" + lead + "}")
    {
    }
    std::string indent, name, namebytes, type, typeid_, value, valuebytes, file, line, end;
};

// A name or a value: readable text, and beside it its bytes when they are
// not UTF-8, so that nothing is lost.
void appendjsontext(std::string& out, const Readable& readable, const std::string& bytes, const std::string& key,
                    const std::string& byteskey, const std::string& indent)
{
    const bool valid = isvalidutf8(bytes.data(), bytes.size());
    out += key;
    // Both branches become a string_view, and the one from readable(bytes) points into a temporary
    // string that lives only until this call returns. Do not keep the view in a variable.
    appendjsonstring(out, readable.passes(bytes, valid) ? std::string_view(bytes) : readable(bytes));
    if (!valid) {
        out += byteskey;
        appendbytearray(out, bytes, indent.c_str());
    }
}

void appendnumber(std::string& out, std::int64_t number)
{
    // The longest 64-bit number, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// "FILE:LINE: ", where store entry i was last defined; the file as it was
// named, in UTF-8, escaped as names and values are.
void appendorigin(std::string& out, std::size_t entry)
{
    const VariableOrigin origin = quorlscript::origin(entry);
    appendescaped(out, origin.source);
    out += ':';
    appendnumber(out, origin.line);
    out += ": ";
}

// "warnings": the entry's, when it has any, laid out as dump(2) lays them.
void appendwarnings(std::string& out, const Shown& shown, std::size_t entry, const std::string& lead)
{
    if (!shown.warnings || shown.warnings->empty())
        return;
    // The binary search needs the warnings sorted by entry. With entries 2, 5, 5, 9, asking for 5
    // lands on the first 5 and the loop below writes both; asking for 6 lands on 9 and writes
    // nothing.
    const auto first = std::lower_bound(shown.warnings->begin(), shown.warnings->end(), entry,
                                        [](const EntryWarning& warning, std::size_t e) { return warning.entry < e; });
    if (first == shown.warnings->end() || first->entry != entry)
        return;
    // Each line after the first starts with lead, then its own indent.
    const auto line = [&out, &lead](const char* indent, const char* text) {
        out.append("\n").append(lead).append(indent).append(text);
    };
    // Continues the object after its last field, so this must come before the closing brace of
    // layout.end.
    out += ',';
    line("  ", "\"warnings\": [");
    for (auto warning = first; warning != shown.warnings->end() && warning->entry == entry; ++warning) {
        if (warning != first)
            out += ',';
        line("    ", "{");
        line("      ", "\"code\": ");
        appendjsonstring(out, warning->said.code);
        out += ',';
        line("      ", "\"file\": ");
        appendjsonstring(out, warning->said.file);
        out += ',';
        line("      ", "\"line\": ");
        appendnumber(out, warning->said.line);
        out += ',';
        line("      ", "\"message\": ");
        appendjsonstring(out, warning->said.message);
        line("    ", "}");
    }
    line("  ", "]");
}

// Leaves no newline or comma after the closing brace: what separates objects is up to the caller.
void appendjsonobject(std::string& out, const Shown& shown, std::size_t entry, const JsonLayout& layout)
{
    const Readable& readable = shown.readable;
    const VariableStack& store = *quorlscript::stack();
    appendjsontext(out, readable, store.names[entry], layout.name, layout.namebytes, layout.indent);
    out += layout.type;
    out += typetext(store.types[entry]);  // a plain word: nothing to escape
    out += '"';
    out += layout.typeid_;
    appendnumber(out, store.types[entry]);
    appendjsontext(out, readable, quorlscript::render(entry, 0), layout.value, layout.valuebytes, layout.indent);
    if (shown.origin) {
        const VariableOrigin origin = quorlscript::origin(entry);
        out += layout.file;
        appendjsonstring(out, origin.source);
        out += layout.line;
        appendnumber(out, origin.line);
    }
    appendwarnings(out, shown, entry, layout.indent);
    out += layout.end;
}

}  // namespace

// The locale is asked once here, so a later change of locale does not affect this object.
Readable::Readable() : utf8locale_(isutf8locale())
{
}

bool Readable::passes(std::string_view bytes) const
{
    return isascii(bytes) || (utf8locale_ && isvalidutf8(bytes.data(), bytes.size()));
}

bool Readable::passes(std::string_view bytes, bool validutf8) const
{
    // Gives the same answer as the overload above without checking UTF-8 again, because ASCII is
    // itself valid UTF-8. The flag must belong to these same bytes.
    return utf8locale_ ? validutf8 : isascii(bytes);
}

std::string Readable::operator()(const std::string& bytes) const
{
    if (passes(bytes))
        return bytes;
    // The buffer may point into the string it came from: keep that alive.
    const wxString shown = fromnarrow(bytes);
    const wxScopedCharBuffer converted = shown.utf8_str();
    // Passing the length keeps a zero byte from cutting the text short.
    return std::string(converted.data(), converted.length());
}

void appendescaped(std::string& out, std::string_view text)
{
    for (auto plain = text.begin(); plain != text.end();) {
        const auto special = findspecial(
            text, plain, [](std::uint64_t word) { return wordneedsescape(word); },
            [](char c) { return needsescape(c); });
        // Copies the whole plain run at once; its length is zero when two special bytes stand side
        // by side.
        out.append(&*plain, static_cast<std::size_t>(special - plain));
        if (special == text.end())
            break;
        const auto byte = static_cast<unsigned char>(*special);
        if (*special == '\\')
            out += "\\\\";
        else if (*special == '\n')
            out += "\\n";
        else if (*special == '\t')
            out += "\\t";
        else {
            // Two digits every time, so a hex digit that follows in the text is not taken for part
            // of the escape. Byte 0x1B becomes \x1b.
            out += "\\x";
            out += hexdigits[byte >> 4];
            out += hexdigits[byte & 0xF];
        }
        plain = special + 1;
    }
}

// Adds the quotes too, and expects valid UTF-8: bytes from 0x80 up are copied without a check.
void appendjsonstring(std::string& out, std::string_view utf8)
{
    out += '"';
    for (auto plain = utf8.begin(); plain != utf8.end();) {
        const auto special = findspecial(
            utf8, plain, [](std::uint64_t word) { return wordneedsjsonescape(word); },
            [](char c) { return needsjsonescape(c); });
        out.append(&*plain, static_cast<std::size_t>(special - plain));
        if (special == utf8.end())
            break;
        switch (*special) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hexdigits[static_cast<unsigned char>(*special) >> 4];
            out += hexdigits[static_cast<unsigned char>(*special) & 0xF];
            break;
        }
        plain = special + 1;
    }
    out += '"';
}

Printer::Printer(std::FILE* to) : to_(to)
{
    // The buffer is emptied at 1 MiB, and the extra 4096 bytes let the entry that crosses that
    // mark usually fit without growing it.
    text_.reserve((1 << 20) + 4096);
}

// The stream is flushed but not closed, so it must stay open until the Printer is gone.
Printer::~Printer()
{
    std::fwrite(text_.data(), 1, text_.size(), to_);
    std::fflush(to_);
}

void Printer::written()
{
    // Checked between entries, so an entry is not split by the limit and the buffer can go past it
    // for a while.
    if (text_.size() >= (1 << 20)) {
        std::fwrite(text_.data(), 1, text_.size(), to_);
        text_.clear();
    }
}

// A newline inside a name or value is escaped, which keeps each variable on one line.
void printlines(Printer& out, const Shown& shown)
{
    const Readable& readable = shown.readable;
    const VariableStack& store = *quorlscript::stack();
    for (std::size_t i = 0; i < store.names.size(); ++i) {
        std::string& text = out.text();
        if (shown.origin)
            appendorigin(text, i);
        appendreadable(text, readable, store.names[i], appendescaped);
        text += ' ';
        text += typetext(store.types[i]);
        text += ' ';
        appendreadable(text, readable, quorlscript::render(i, 0), appendescaped);
        text += '\n';
        out.written();
    }
}

void printjson(Printer& out, const Shown& shown)
{
    const std::size_t count = quorlscript::stack()->names.size();
    // Without this case an empty store would print a blank line between the brackets.
    if (count == 0) {
        out.text() += "[]\n";
        return;
    }
    const JsonLayout layout("  ");
    out.text() += "[\n";
    for (std::size_t i = 0; i < count; ++i) {
        std::string& text = out.text();
        // The layout indents only the lines after an object's first, so the first line gets its
        // two spaces here. Putting the comma before every object but the first leaves none after
        // the last.
        text += i ? ",\n  " : "  ";
        appendjsonobject(text, shown, i, layout);
        out.written();
    }
    out.text() += "\n]\n";
}

// With json set, field is ignored and the whole object is printed, its origin inside it rather
// than as a prefix.
void printentry(Printer& out, const Shown& shown, std::size_t entry, Field field, bool json)
{
    std::string& text = out.text();
    if (shown.origin && !json)
        appendorigin(text, entry);
    if (json)
        appendjsonobject(text, shown, entry, JsonLayout(""));
    else if (field == Field::type)
        text += typetext(quorlscript::stack()->types[entry]);
    else
        text += quorlscript::render(entry, 0);
    text += '\n';
    out.written();
}
