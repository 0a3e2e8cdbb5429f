// Reading a 50 MB script in every encoding the reader knows and in the
// locales machines have, beside the same content as UTF-8 in a UTF-8 locale.
#include "scriptdata.h"
#include "scriptfile.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// How the content is laid out as bytes. The UTF-16 and UTF-32 forms start with a byte order mark,
// as utf8bom does; utf8 and latin1 have none.
enum class Form { utf8, utf8bom, latin1, utf16le, utf16be, utf32le, utf32be };

struct Case {
    const char* name;
    Form form;
    bool accented;       // the content holds U+00E9 for every "e"; else ASCII
    const char* locale;  // LC_CTYPE while reading
};

// UTF-8 in a UTF-8 locale first: each group compares with its first row.
const std::vector<Case> cases = {
    {"ascii/utf8/C.UTF-8", Form::utf8, false, "C.UTF-8"},
    {"ascii/utf8/C", Form::utf8, false, "C"},
    {"ascii/utf16le/C", Form::utf16le, false, "C"},
    {"accented/utf8/C.UTF-8", Form::utf8, true, "C.UTF-8"},
    {"accented/utf8bom/C.UTF-8", Form::utf8bom, true, "C.UTF-8"},
    {"accented/latin1/C.UTF-8", Form::latin1, true, "C.UTF-8"},
    {"accented/utf16le/C.UTF-8", Form::utf16le, true, "C.UTF-8"},
    {"accented/utf16be/C.UTF-8", Form::utf16be, true, "C.UTF-8"},
    {"accented/utf32le/C.UTF-8", Form::utf32le, true, "C.UTF-8"},
    {"accented/utf32be/C.UTF-8", Form::utf32be, true, "C.UTF-8"},
    {"accented/latin1/en_US.ISO-8859-1", Form::latin1, true, "en_US.ISO-8859-1"},
    {"accented/utf8/en_US.ISO-8859-1", Form::utf8, true, "en_US.ISO-8859-1"},
};

// About 50 MB of generated script, as code points.
const std::u32string& content(bool accented)
{
    // Built on the first call, through a file because writescriptfile takes a path. Both texts are
    // built then, whichever is asked for, and stay in memory at four bytes a character.
    static const std::u32string ascii = [] {
        const std::string path = "/tmp/quorlbench-content-" + std::to_string(getpid()) + ".qrl";
        writescriptfile(path, std::size_t{50} << 20);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(path.c_str());
        // Widens each byte to one code point, which is right only while the generated script is
        // pure ASCII.
        return std::u32string(bytes.begin(), bytes.end());
    }();
    // Made from ascii, so it must come after it. Swapping one character for another keeps the
    // count equal, and U+00E9 still fits in a single Latin-1 byte.
    static const std::u32string withaccents = [] {
        std::u32string text = ascii;
        for (char32_t& c : text)
            c = c == 'e' ? char32_t{0xE9} : c;
        return text;
    }();
    return accented ? withaccents : ascii;
}

// Appends the low bytes of value, lowest first when le is set. 0xFEFF in two bytes becomes FF FE
// with le; without it the first shift is 8 * (2 - 1 - 0) = 8, which gives FE FF.
void putunit(std::string& out, char32_t value, int bytes, bool le)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (le ? 8 * i : 8 * (bytes - 1 - i))) & 0xFF);
}

// Covers just what content() holds, code points up to U+00E9: UTF-8 needs at most two bytes,
// Latin-1 one, and UTF-16 no surrogate pairs. Richer content would need more branches here.
std::string encode(const std::u32string& text, Form form)
{
    std::string out;
    switch (form) {
    case Form::utf8bom:
        out = "\xEF\xBB\xBF";
        [[fallthrough]];
    case Form::utf8:
        for (const char32_t c : text) {
            // U+00E9 takes the second branch: 0xC0 | 3 is C3 and 0x80 | 0x29 is A9.
            if (c < 0x80)
                out += static_cast<char>(c);
            else
                out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        }
        break;
    case Form::latin1:
        for (const char32_t c : text)
            out += static_cast<char>(c);
        break;
    case Form::utf16le:
    case Form::utf16be:
        putunit(out, 0xFEFF, 2, form == Form::utf16le);
        for (const char32_t c : text)
            putunit(out, c, 2, form == Form::utf16le);
        break;
    case Form::utf32le:
    case Form::utf32be:
        putunit(out, 0xFEFF, 4, form == Form::utf32le);
        for (const char32_t c : text)
            putunit(out, c, 4, form == Form::utf32le);
        break;
    }
    return out;
}

// Owns one file in /tmp from construction until destruction. The process ID keeps names apart
// between runs at the same time, the counter within one.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& bytes)
        : path_("/tmp/quorlbench-" + std::to_string(getpid()) + "-" + std::to_string(counter_++) + ".qrl")
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anyone reads it.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::string path_;
};

// Every case's file, written once before the first measurement and flushed to
// disk: with repetitions interleaved, writing a 200 MB file just before reading
// it would measure the disk's write-back too.
const ScratchFile& file(std::size_t index)
{
    // Filled in the order of cases, so one index serves both. The pointers keep a ScratchFile from
    // being copied, since a copy's destructor would delete the file. All are removed when the
    // program exits normally.
    static const std::vector<std::unique_ptr<ScratchFile>> files = [] {
        std::vector<std::unique_ptr<ScratchFile>> made;
        made.reserve(cases.size());
        for (const Case& c : cases)
            made.push_back(std::make_unique<ScratchFile>(encode(content(c.accented), c.form)));
        ::sync();
        return made;
    }();
    return *files[index];
}

std::size_t filesize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

void BM_ReadEncoded(benchmark::State& state, std::size_t index)
{
    const Case& c = cases[index];
    // Fetched before the timed loop, so that the first call, which writes every file, is not
    // measured.
    const std::string& path = file(index).path();
    // Copied into a string because the next setlocale call may overwrite the text that the
    // returned pointer refers to.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    // A failed setlocale leaves the locale as it was, so this early return has nothing to restore.
    if (!std::setlocale(LC_CTYPE, c.locale)) {
        state.SkipWithError("the locale is not on this machine (scripts/bench generates it)");
        return;
    }
    for (auto _ : state) {
        const ScriptFile read = readscript(path);
        if (read.problem != ScriptFile::Problem::none)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(read.script.data());
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    // Counts bytes of the file, not characters: the same text is about four times as long in
    // UTF-32 as in Latin-1. Compare forms by time per iteration, not by throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * filesize(path)));
}

// Runs while the program's globals are initialised, before main. cases has to stay above it in
// this file, or the loop would find the vector not yet built.
const bool registered = [] {
    for (std::size_t i = 0; i < cases.size(); ++i)
        benchmark::RegisterBenchmark((std::string("BM_ReadEncoded/") + cases[i].name).c_str(), BM_ReadEncoded, i)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
