// The reading function on arbitrary file contents: it ends, and the fast path
// gives exactly what the line-by-line reference gives.
#include "filesupport.h"
#include "storecheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const wxString path = fuzzcheck::scratchfile(data, size);
    const ScriptFile fast = readscript(path);
    const ScriptFile reference = readscriptreference(path);
    if (fast.script != reference.script || fast.problem != reference.problem || fast.line != reference.line)
        fuzzcheck::fail("the fast path and the reference disagree");
    if (fast.problem == ScriptFile::Problem::none && (fast.script.empty() || fast.script.back() != '\n'))
        fuzzcheck::fail("a script text that does not end with a line feed");
    if (fast.script.find('\r') != std::string::npos)
        fuzzcheck::fail("a carriage return in the script text");
    return 0;
}
