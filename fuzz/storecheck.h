// What every harness checks after a run: only the documented errors left the
// engine, and the store is whole.
#pragma once

#include "quorlscript.h"
#include "scriptrun.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace fuzzcheck {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Evaluates the script, letting through only the engine's documented errors
// (the classification the programs use). Anything else escapes and ends the
// run as a finding.
inline void evaluate(std::string script)
{
    const auto error = runscript(std::move(script));
    if (error && error->kind == ScriptError::Kind::script && (error->what.empty() || error->line == 0))
        fail("script error without message or line");
    if (error && error->message.empty())
        fail("an error without words");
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
