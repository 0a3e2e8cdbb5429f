// The language's traps: statements that are legal, and evaluate, but do what
// their writer most likely did not mean (integer@x=42; stores 2). This is the
// one table of them: each warning's code, the sentence that says what the
// language did, and, where the intent is plain, a fix. qrlcheck, the
// language server and the viewer read it. Finding warnings reads the text
// and the store after it ran; it never changes what is evaluated. Inside the
// project only; not installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Marks a sentence for the catalogs; the viewer translates it when it shows it.
#define QRL_N_(text) text

namespace quorlwarnings {

enum class Trap : std::uint8_t {
    skippedbyte,         // integer@x=42;  integer@x 12;
    ignoredtext,         // integer@x = 5 6 7;
    stringspace,         // string@s = "hello world";
    stringends,          // string@s = abc;  string@s = "abc" ;
    semicoloninstring,   // string@s = "a;b";
    commentswallows,     // # a comment without its ;
    numbertrailing,      // integer@x = 12abc;
    hexadecimal,         // integer@x = 0x1F;
    leadingsignorzeros,  // integer@x = +5;  integer@x = 007;
    bytewraps,           // byte@c = 300;
    floattext,           // float@f = pi;
    valuekeepsspace,     // float@f = 3.14 ;
    referencespace,      // $name followed by its white space
    dollarinside,        // string@s = "US$5";
    undefinedreference,  // $typo
    casereference,       // $Port where port is defined
    casename,            // integer@Port = 1; beside integer@port = 2;
    typechange,          // a redefinition under another type word
};

struct WarningKind {
    Trap trap;
    std::string_view code;  // short, stable: what a user turns off or looks up
    // What the language did, in English, with {1}, {2}, ... for the
    // warning's arguments (a part of the text, a value, a line).
    const char* text;
};

// Every warning, in the order of the enum.
const std::vector<WarningKind>& table();
const WarningKind& kindof(Trap trap);

// A change to the text that does what the writer meant: the bytes from
// begin to end (offsets into the text) replaced.
struct Fix {
    std::size_t begin = 0, end = 0;
    std::string replacement;
};

struct Warning {
    Trap trap;
    std::uint32_t line = 0;  // of the part concerned, counted as error lines are
    std::size_t begin = 0;   // the part concerned, as offsets into the text
    std::size_t end = 0;
    std::vector<std::string> arguments;  // what fills {1}, {2}, ... in the kind's text
    std::string name;                    // of the variable the statement defines; empty for a comment
    std::uint32_t statementline = 0;     // where the statement begins (its first byte that is no white space)
    std::optional<Fix> fix;
};

const WarningKind& kindof(const Warning& warning);

// The kind's text, or its translation, with the warning's arguments filled in.
std::string say(const Warning& warning, std::string_view text);
std::string say(const Warning& warning);

// What the store held before a text ran into it: the names it had then
// count as defined before every statement of the text.
struct StoreBefore {
    std::size_t entries = 0;
    std::vector<std::int32_t> types;  // of those entries, before the text redefined any
};
StoreBefore storebefore();

// The warnings of the statements of text that ran, in the order of the text,
// found after the text ran into the store: all of them when it ran to its
// end (errorline 0), else those of the statements before the one that failed
// on that line (a reference to a number or a truth value on it is taken to
// be the one: only its value would tell). A long text that ran to its end
// is read on up to threads threads, which read the text and nothing else;
// the store is read on the calling thread alone.
std::vector<Warning> findwarnings(std::string_view text, const StoreBefore& before, std::uint32_t errorline = 0,
                                  unsigned threads = 1);

// The same in two steps, so that the first can run while the text is being
// evaluated: readstatements reads the text and nothing else (the text must
// not change until the warnings are found); findwarnings, once the text has
// run, asks the store about the names (and reads the text again when
// evaluation stopped at an error).
class TextReading {
public:
    TextReading();
    TextReading(TextReading&&) noexcept;
    TextReading& operator=(TextReading&&) noexcept;
    ~TextReading();

private:
    struct State;
    std::unique_ptr<State> state_;
    friend TextReading readstatements(std::string_view text, unsigned threads);
    friend std::vector<Warning> findwarnings(TextReading reading, const StoreBefore& before, std::uint32_t errorline);
};
TextReading readstatements(std::string_view text, unsigned threads = 1);
std::vector<Warning> findwarnings(TextReading reading, const StoreBefore& before, std::uint32_t errorline);

}  // namespace quorlwarnings
