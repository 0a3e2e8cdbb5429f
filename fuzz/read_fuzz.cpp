// The reading function on arbitrary file contents, in a UTF-8 locale and in
// the C locale: it ends, and the one-pass reading gives exactly what the
// line-by-line reference gives.
#include "filesupport.h"
#include "storecheck.h"

#include <clocale>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const wxString path = fuzzcheck::scratchfile(data, size);
    for (const char* locale : {"C", "C.UTF-8"}) {
        std::setlocale(LC_CTYPE, locale);
        const ScriptFile fast = readscript(path);
        const ScriptFile reference = readscriptreference(path);
        if (fast.script != reference.script || fast.problem != reference.problem || fast.line != reference.line)
            fuzzcheck::fail("the one-pass reading and the reference disagree");
        if (fast.problem == ScriptFile::Problem::none && (fast.script.empty() || fast.script.back() != '\n'))
            fuzzcheck::fail("a script text that does not end with a line feed");
        if (fast.script.find('\r') != std::string::npos)
            fuzzcheck::fail("a carriage return in the script text");
    }
    return 0;
}
