// What a user's first open costs: one measurement in a fresh process, whose
// heap has never grown. The file is read into memory first (not timed), then
// one parse is timed and its seconds printed.
// Usage: firstopen write DIR N     writes DIR/script.qrl, data.json, data.ini
//        firstopen eval FILE       quorlscript::eval of the script
//        firstopen json FILE       nlohmann::json::parse of the same variables
//        firstopen inih FILE       inih into a std::vector of name and value
//        firstopen rapidjson FILE  RapidJSON's DOM (Document::Parse) of the JSON
//        firstopen simdjson FILE   simdjson's DOM (dom::parser::parse) of the JSON
//        firstopen memchr FILE     one memchr pass over the file for ";", the floor
#include "quorlscript.h"
#include "scriptdata.h"

#include <ini.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string readfile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same variables as INI: one "name = value" line each, strings unquoted.
std::string asini(const std::string& json)
{
    std::string ini;
    const nlohmann::json variables = nlohmann::json::parse(json);
    for (const auto& [name, value] : variables.items())
        ini += name + " = " + (value.is_string() ? value.get<std::string>() : value.dump()) + "\n";
    return ini;
}

int write(const char* dir, std::size_t n)
{
    const ScriptData data = generatescript(n);
    std::ofstream(std::string(dir) + "/script.qrl", std::ios::binary) << data.script;
    std::ofstream(std::string(dir) + "/data.json", std::ios::binary) << data.json;
    std::ofstream(std::string(dir) + "/data.ini", std::ios::binary) << asini(data.json);
    return 0;
}

int collect(void* user, const char*, const char* name, const char* value)
{
    static_cast<std::vector<std::pair<std::string, std::string>>*>(user)->emplace_back(name, value);
    return 1;
}

template <typename Parse>
int timed(const char* path, Parse parse)
{
    std::string text = readfile(path);
    // simdjson reads up to this many bytes past the end: room for them is
    // made here, untimed, as its users do when they read a file.
    text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    const Clock::time_point start = Clock::now();
    const bool ok = parse(std::move(text));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.4f\n", seconds);
    return ok ? 0 : 1;
}

int run(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "write") == 0)
        return write(argv[2], std::strtoul(argv[3], nullptr, 10));
    if (argc != 3) {
        std::fputs("usage: firstopen write DIR N | eval|json|inih|rapidjson|simdjson|memchr FILE\n", stderr);
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "eval")
        return timed(argv[2], [](std::string text) { return quorlscript::eval(std::move(text)); });
    // What a parse builds is kept until the time is taken, as the engine's
    // store is: tearing it down is not parsing.
    nlohmann::json parsed;
    if (mode == "json")
        return timed(argv[2], [&parsed](const std::string& text) {
            parsed = nlohmann::json::parse(text);
            return !parsed.empty();
        });
    std::vector<std::pair<std::string, std::string>> variables;
    if (mode == "inih")
        return timed(argv[2], [&variables](const std::string& text) {
            return ini_parse_string(text.c_str(), collect, &variables) == 0 && !variables.empty();
        });
    rapidjson::Document document;
    if (mode == "rapidjson")
        return timed(argv[2], [&document](const std::string& text) {
            document.Parse(text.c_str(), text.size());
            return !document.HasParseError() && document.MemberCount() > 0;
        });
    simdjson::dom::parser parser;
    simdjson::dom::element element;
    if (mode == "simdjson")
        return timed(argv[2], [&parser, &element](const std::string& text) {
            return parser.parse(text.data(), text.size(), false).get(element) == simdjson::SUCCESS &&
                   element.is_object();
        });
    if (mode == "memchr")
        return timed(argv[2], [](const std::string& text) {
            std::size_t statements = 0;
            const char* const end = text.data() + text.size();
            for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, ';', end - p))); ++p)
                ++statements;
            return statements > 0;
        });
    std::fputs("firstopen: unknown mode\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "firstopen: %s\n", e.what());
        return 1;
    }
}
