// Reading and evaluating together, as File > Open runs them, into a store
// that keeps what earlier inputs defined (cleared now and then).
#include "filesupport.h"
#include "storecheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static unsigned runs = 0;
    if (++runs % 64 == 0)
        quorlscript::clear();
    const ScriptFile file = readscript(fuzzcheck::scratchfile(data, size));
    if (file.problem == ScriptFile::Problem::none)
        fuzzcheck::evaluate(file.script);
    fuzzcheck::storeiswhole();
    return 0;
}
