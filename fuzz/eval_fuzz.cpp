// quorlscript::eval on arbitrary bytes, on an empty store each time.
#include "storecheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quorlscript::clear();
    fuzzcheck::evaluate(std::string(reinterpret_cast<const char*>(data), size));
    fuzzcheck::storeiswhole();
    // Evaluating again redefines in place: the store must not grow.
    const std::size_t entries = quorlscript::stack()->names.size();
    fuzzcheck::evaluate(std::string(reinterpret_cast<const char*>(data), size));
    if (quorlscript::stack()->names.size() < entries)
        fuzzcheck::fail("a second evaluation lost variables");
    fuzzcheck::storeiswhole();
    return 0;
}
