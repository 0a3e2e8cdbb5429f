/*
 * Builds pseudo-random variable definitions as script text and, in step, a JSON object with the
 * same names and values. One generator makes every statement, drawing from a seeded engine and
 * remembering earlier integers that later statements may refer to. The result is either returned
 * whole in memory or written to a file in chunks, where only the script text is kept.
 */
#include "scriptdata.h"

#include <fstream>
#include <random>
#include <vector>

namespace {

const char* const words[] = {"count", "total", "name",  "price", "level", "speed",  "colour",  "size",
                             "owner", "limit", "ratio", "state", "width", "height", "enabled", "label"};

// Seven digits at every size: a statement's length does not grow with the
// number of statements, so a complexity fit sees the evaluator and not
// longer names.
std::string numbered(std::size_t index)
{
    const std::string digits = std::to_string(index);
    // 42 becomes "0000042"; the size test keeps the unsigned subtraction from wrapping once an
    // index has eight digits.
    return std::string(digits.size() < 7 ? 7 - digits.size() : 0, '0') + digits;
}

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    // Appends one statement, or a comment line before it now and then.
    void statement(ScriptData& out, std::size_t index)
    {
        if (pick(20) == 0)
            out.script += "# " + std::string(words[pick(16)]) + " settings follow;\n";
        // The index makes each name unique, whatever words are drawn.
        std::string name = std::string(words[pick(16)]) + "_" + numbered(index);
        if (pick(4) == 0)
            name += "_" + std::string(words[pick(16)]) + std::string(pick(12), 'x');

        std::string word, value, json;
        // The empty test must come first, as pick(0) would divide by zero.
        const bool reference = !numbers_.empty() && pick(10) == 0;
        if (reference) {
            const auto& [earlier, earliervalue] = numbers_[pick(numbers_.size())];
            // JSON has no references, so it gets the value the earlier name holds.
            word = "integer", value = "$" + earlier, json = earliervalue;
        } else {
            switch (pick(6)) {
            case 0:
                // The remainder, 0 to 2000000, becomes an int before the subtraction, giving
                // -1000000 to 1000000 without unsigned wrap.
                word = "integer", value = json = std::to_string(int(random_() % 2000001) - 1000000);
                break;
            case 1:
                word = "boolean", value = json = pick(2) ? "true" : "false";
                break;
            case 2: {
                const std::string text = std::string(words[pick(16)]) + std::to_string(pick(1000));
                word = "string", value = "\"" + text + "\"", json = value;
                break;
            }
            case 3:
                // The shift leaves multiples of 4294967296, so any value but 0 needs more than 32
                // bits.
                word = "bignum", value = json = std::to_string(static_cast<std::int64_t>(random_() << 32));
                break;
            case 4:
                word = "byte", value = json = std::to_string(pick(256));
                break;
            default:
                word = "float", value = json = std::to_string(pick(100000)) + "." + std::to_string(pick(90) + 10);
                break;
            }
        }
        // Only literals are remembered, so a reference is one step from its number; the cap bounds
        // the table.
        if (word == "integer" && !reference && numbers_.size() < 1000)
            numbers_.emplace_back(name, value);

        out.script += word + "@" + name + " = " + value + ";\n";
        // Index 0 opens the object, so numbering must start there for valid JSON.
        out.json += (index ? ",\n\"" : "{\n\"") + name + "\": " + json;
        ++out.variables;
    }

private:
    std::size_t pick(std::size_t n) { return random_() % n; }

    std::mt19937_64 random_;
    std::vector<std::pair<std::string, std::string>> numbers_;
};

}  // namespace

ScriptData generatescript(std::size_t n, unsigned seed)
{
    ScriptData out;
    out.script.reserve(n * 40);
    out.json.reserve(n * 40);
    Generator generator(seed);
    for (std::size_t i = 0; i < n; ++i)
        generator.statement(out, i);
    out.json += n ? "\n}\n" : "{}\n";
    return out;
}

namespace {

// Writes statements a thousand at a time, while more(statements, bytes)
// says so, and returns the number written.
template <typename More>
std::size_t writechunks(const std::string& path, unsigned seed, More more)
{
    std::ofstream file(path, std::ios::binary);
    Generator generator(seed);
    ScriptData chunk;
    std::size_t written = 0, index = 0;
    while (more(index, written)) {
        chunk.script.clear();
        // The byte total grows only between chunks, so a limit of 1 byte still yields 1000
        // statements, while a count of 1500 stops exactly, after 1000 and 500.
        for (int i = 0; i < 1000 && more(index, written); ++i)
            generator.statement(chunk, index++);
        file << chunk.script;
        written += chunk.script.size();
        // Dropped unused, or the JSON of the whole file would pile up in memory.
        chunk.json.clear();
    }
    return index;
}

}  // namespace

std::size_t writescriptfile(const std::string& path, std::size_t bytes, unsigned seed)
{
    return writechunks(path, seed, [bytes](std::size_t, std::size_t written) { return written < bytes; });
}

void writestatements(const std::string& path, std::size_t n, unsigned seed)
{
    writechunks(path, seed, [n](std::size_t index, std::size_t) { return index < n; });
}
