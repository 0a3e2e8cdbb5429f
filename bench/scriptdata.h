// Realistic generated scripts, and the same variables as JSON, for measuring.
#pragma once

#include <cstddef>
#include <string>

struct ScriptData {
    std::string script;  // one statement a line, with comments and references
    std::string json;    // the same variables as one JSON object, name to value
    std::size_t variables = 0;
};

// The same n and seed always give the same data.
ScriptData generatescript(std::size_t n, unsigned seed = 7);

// Writes generated data of about the given size in bytes to a file, and
// returns the number of statements written.
std::size_t writescriptfile(const std::string& path, std::size_t bytes, unsigned seed = 7);

// Writes the script of generatescript(n, seed) to a file, holding only a
// little of it in memory at a time.
void writestatements(const std::string& path, std::size_t n, unsigned seed = 7);
