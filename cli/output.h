// What qrlcheck prints: every variable as a line of text or as an object of
// a JSON array, or one variable's value, written as it goes through one
// buffer, a megabyte at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The engine's bytes as the user reads them, written as UTF-8: each
// character in the locale's encoding, each invalid byte as U+FFFD. ASCII, and
// valid UTF-8 in a UTF-8 locale, are that already and pass as they are.
class Readable {
public:
    Readable();  // reads the C library's current LC_CTYPE locale
    bool passes(std::string_view bytes) const;
    // The same, for bytes already known to be valid UTF-8 or not.
    bool passes(std::string_view bytes, bool validutf8) const;
    std::string operator()(const std::string& bytes) const;

private:
    bool utf8locale_;
};

// Appends the text with backslashes and control characters escaped (\n, \t,
// \\ and \xNN), as the text form prints names and values.
void appendescaped(std::string& out, std::string_view text);

// Appends the UTF-8 text as a JSON string, escaped exactly as nlohmann::json
// escapes it (\", \\, \b, \f, \n, \r, \t, other control characters as \u00XX;
// everything else as it is).
void appendjsonstring(std::string& out, std::string_view utf8);

// Bytes for a stream, written a megabyte at a time and at the end.
class Printer {
public:
    explicit Printer(std::FILE* to);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Append to this, then call written.
    std::string& text() { return text_; }
    void written();

private:
    std::FILE* to_;
    std::string text_;
};

// A warning of a statement that defined a variable, as its JSON object
// gives it ("warnings": [{"code", "file", "line", "message"}]), in UTF-8.
struct EntryWarning {
    std::size_t entry;
    struct {
        std::string file;
        std::uint32_t line;
        std::string code, message;
    } said;
};

// How the variables are printed: by whom they are read, whether each says
// where it was last defined (--show-origin): "FILE:LINE: " before its line,
// or "file" and "line" in its JSON object; and the warnings beside the JSON
// objects, in store order.
struct Shown {
    const Readable& readable;
    bool origin = false;
    const std::vector<EntryWarning>* warnings = nullptr;
};

// Every variable in store order, a line each: name, type and value, escaped,
// separated by single spaces.
void printlines(Printer& out, const Shown& shown);

// Every variable in store order as a JSON array of {name, type, type_id,
// value} objects, with name_bytes and value_bytes beside a name or value that
// is not UTF-8, laid out as nlohmann::json's dump(2) lays it out.
void printjson(Printer& out, const Shown& shown);

// What --get prints for store entry i: its value as it is held, or its type
// name, one newline after it; or, as JSON, its object alone.
enum class Field { value, type };
void printentry(Printer& out, const Shown& shown, std::size_t entry, Field field, bool json);
