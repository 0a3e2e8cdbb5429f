// Evaluating a script text and putting its errors in plain words, shared by
// the viewer and the command-line checker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ScriptError {
    std::uint32_t line;
    std::string message;
};

// The name a user sees for a type ID: "INTEGER" to "FLOAT", or "" for none.
const char* typetext(std::int32_t type);

// Evaluates the script into the engine's store. On a script error, gives the
// line of the failing statement and what went wrong; the variables defined
// before that statement stay in the store. Running out of memory is no script
// error: std::bad_alloc leaves, and the store keeps the variables defined
// before the statement that needed the memory, as after a script error.
std::optional<ScriptError> runscript(std::string script);
