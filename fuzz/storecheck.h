// What every harness checks after a run: only the documented errors left the
// engine, and the store is whole.
#pragma once

#include "quorlscript.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace fuzzcheck {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Runs f, letting through only the engine's documented exceptions. Anything
// else escapes and ends the run as a finding.
template <typename F>
void documentedonly(F&& f)
{
    try {
        f();
    } catch (const QRL_EXCEPTION& e) {
        if (!e.what() || e.line() == 0)
            fail("script error without message or line");
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    } catch (const boost::bad_any_cast&) {
    }
}

// Three arrays of one length, unique names, every value held as its type
// says, and every entry renders.
inline void storeiswhole()
{
    const VariableStack& s = *quorlscript::stack();
    if (s.names.size() != s.values.size() || s.names.size() != s.types.size())
        fail("store arrays differ in length");
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        if (!seen.insert(s.names[i]).second)
            fail("a name is stored twice");
        if (s.types[i] < 1 || s.types[i] > 6)
            fail("a type ID outside 1 to 6");
        try {
            quorlscript::context("$" + s.names[i], 0);
        } catch (...) {
            fail("a stored variable does not render");
        }
    }
}

}  // namespace fuzzcheck
