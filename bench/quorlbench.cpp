// Evaluation and reading speed, beside the peers that set the bar: parsing the
// same data as JSON with nlohmann::json, and one memchr pass over the script.
#include "bytecount.h"
#include "peakmemory.h"
#include "quorlscript.h"
#include "scriptdata.h"
#include "scriptfile.h"
#include "scriptrun.h"
#include "statementtext.h"
#include "unicode.h"
#include "warnings.h"

#include <benchmark/benchmark.h>
#include <boost/any.hpp>
#include <nlohmann/json.hpp>
#include <wx/init.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

const ScriptData& data(std::size_t n)
{
    static std::map<std::size_t, ScriptData> cache;
    auto found = cache.find(n);
    if (found == cache.end())
        found = cache.emplace(n, generatescript(n)).first;
    return found->second;
}

void BM_Eval(benchmark::State& state)
{
    const ScriptData& d = data(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        quorlscript::clear();
        std::string script = d.script;
        state.ResumeTiming();
        quorlscript::eval(std::move(script));
    }
    if (quorlscript::stack()->names.size() != d.variables)
        state.SkipWithError("the script did not define every variable");
    quorlscript::clear();
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.script.size()));
}

// Finding the warnings of data(n)'s script after it ran, beside BM_Eval:
// what qrlcheck adds to a file's evaluation by default; on one thread, and
// on four (as qrlcheck --json does, and the language server on two).
void BM_FindWarnings(benchmark::State& state)
{
    const ScriptData& d = data(static_cast<std::size_t>(state.range(0)));
    quorlscript::clear();
    quorlscript::eval(d.script);
    std::size_t found = 0;
    for (auto _ : state)
        found = quorlwarnings::findwarnings(d.script, {}, 0, static_cast<unsigned>(state.range(1))).size();
    state.counters["warnings"] = static_cast<double>(found);
    quorlscript::clear();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.script.size()));
}

// The statements of data(n)'s script, one a line, regrouped: comments first,
// then the definitions a type after another, the references last (they name
// integers, all defined by then). Against BM_Eval it shows what the random
// order of types costs, since here every branch that depends on the type or
// the kind of statement goes the way it went the statement before.
std::string grouped(const std::string& script)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < script.size();) {
        const std::size_t next = std::min(script.find('\n', at), script.size() - 1) + 1;
        lines.push_back(std::string_view(script).substr(at, next - at));
        at = next;
    }
    const auto group = [](std::string_view line) {
        const bool reference = line.find('$') != std::string_view::npos;
        const bool definition = line.front() != '#';
        return std::tuple(reference, definition, line.substr(0, line.find('@')));
    };
    std::stable_sort(lines.begin(), lines.end(),
                     [&](std::string_view a, std::string_view b) { return group(a) < group(b); });
    std::string regrouped;
    for (std::string_view line : lines)
        regrouped += line;
    return regrouped;
}

void BM_EvalGrouped(benchmark::State& state)
{
    const ScriptData& d = data(static_cast<std::size_t>(state.range(0)));
    const std::string script = grouped(d.script);
    for (auto _ : state) {
        state.PauseTiming();
        quorlscript::clear();
        std::string copy = script;
        state.ResumeTiming();
        quorlscript::eval(std::move(copy));
    }
    if (quorlscript::stack()->names.size() != d.variables)
        state.SkipWithError("the regrouped script did not define every variable");
    quorlscript::clear();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}

// Evaluates 64 different generated scripts of range(0) variables in turn,
// as they stand (range(1) 0) or regrouped (1). A script evaluated again and
// again is one that the branch predictor learns by heart when it is small:
// at 2,000 variables BM_Eval runs as fast in mixed order as regrouped. Here
// it meets each order afresh, as it meets a file it opens.
void BM_EvalInTurn(benchmark::State& state)
{
    std::vector<std::string> scripts;
    for (unsigned seed = 1; seed <= 64; ++seed) {
        std::string script = generatescript(static_cast<std::size_t>(state.range(0)), seed).script;
        scripts.push_back(state.range(1) != 0 ? grouped(script) : std::move(script));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        quorlscript::clear();
        std::string copy = scripts[next++ % scripts.size()];
        state.ResumeTiming();
        quorlscript::eval(std::move(copy));
    }
    quorlscript::clear();
}

void BM_JsonPeer(benchmark::State& state)
{
    const ScriptData& d = data(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(d.json);
        state.PauseTiming();
        parsed = nullptr;  // tearing the tree down is not parsing it
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.json.size()));
}

void BM_MemchrFloor(benchmark::State& state)
{
    const ScriptData& d = data(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t statements = 0;
        const char* end = d.script.data() + d.script.size();
        for (const char* p = d.script.data(); (p = static_cast<const char*>(std::memchr(p, ';', end - p))); ++p)
            ++statements;
        benchmark::DoNotOptimize(statements);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.script.size()));
}

// A definition already cut and converted: what the store is built from. The
// text is what a string or float value holds.
struct CutDefinition {
    std::string_view name, text;
    std::int32_t type;
    std::int64_t number;
};

std::vector<CutDefinition> cutdefinitions(const std::string& script)
{
    std::vector<CutDefinition> cut;
    for (std::size_t begin = 0, end; (end = script.find(';', begin)) != std::string::npos; begin = end + 1) {
        const quorlscript_detail::StatementText parts =
            quorlscript_detail::cutstatement(std::string_view(script).substr(begin, end - begin));
        if (parts.kind != quorlscript_detail::StatementText::Kind::definition)
            continue;
        const std::int32_t type = quorlscript_detail::typeofword(parts.type);
        std::string_view text = parts.field;
        std::int64_t number = 0;
        if (type == QRL_STRING && text.size() >= 2)
            text = text.substr(1, text.size() - 2);  // held without its quotes
        else if (type == QRL_BOOLEAN)
            number = parts.field == "true";
        else if (type != QRL_STRING && type != QRL_FLOAT && parts.field[0] != '$')
            number = std::stoll(std::string(parts.field));
        cut.push_back({parts.name, text, type, number});
    }
    return cut;
}

// The floor that the store's layout sets under evaluation: the same entries
// put into arrays like the store's (a std::string a name, a boost::any a
// value, its type and its line), from definitions already cut and converted,
// with no name index. What evaluation takes beyond this is cutting,
// converting and finding names.
void BM_StoreFloor(benchmark::State& state)
{
    const std::vector<CutDefinition> cut = cutdefinitions(data(static_cast<std::size_t>(state.range(0))).script);
    for (auto _ : state) {
        VariableStack store;
        std::vector<std::uint32_t> lines;
        store.names.reserve(cut.size());
        store.values.reserve(cut.size());
        store.types.reserve(cut.size());
        lines.reserve(cut.size());
        for (const CutDefinition& definition : cut) {
            store.names.emplace_back(definition.name);
            switch (definition.type) {
            case QRL_STRING:
            case QRL_FLOAT:
                store.values.emplace_back(std::string(definition.text));
                break;
            case QRL_BIGNUM:
                store.values.emplace_back(definition.number);
                break;
            case QRL_BYTE:
                store.values.emplace_back(static_cast<std::uint8_t>(definition.number));
                break;
            default:
                store.values.emplace_back(static_cast<std::int32_t>(definition.number));
                break;
            }
            store.types.push_back(definition.type);
            lines.push_back(static_cast<std::uint32_t>(store.names.size()));
        }
        benchmark::DoNotOptimize(store.names.data());
        state.PauseTiming();
        store = VariableStack();  // tearing the store down is not building it
        lines = std::vector<std::uint32_t>();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Eval)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Complexity()->Unit(benchmark::kMillisecond);
// The first evaluation in a fresh process, as a program that opens one file
// meets it: the store's memory is new to the process. Run it alone
// (--benchmark_filter=BM_EvalOnce) in a process of its own.
BENCHMARK(BM_Eval)->Name("BM_EvalOnce")->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindWarnings)
    ->Args({10'000, 1})
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 2})
    ->Args({1'000'000, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_EvalGrouped)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvalInTurn)->Args({2'000, 0})->Args({2'000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreFloor)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonPeer)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrFloor)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The line feeds of the whole script, counted as the evaluator counts them
// (argument 1) and a byte at a time with std::count (argument 0).
void BM_CountLineFeeds(benchmark::State& state)
{
    const ScriptData& d = data(1'000'000);
    const std::string_view script = d.script;
    for (auto _ : state) {
        const std::size_t lines = state.range(0)
                                      ? quorlscript_detail::countbyte(script, '\n')
                                      : static_cast<std::size_t>(std::count(script.begin(), script.end(), '\n'));
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.script.size()));
}

BENCHMARK(BM_CountLineFeeds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Generated script files, written once and removed at exit.
class ScratchFiles {
public:
    ~ScratchFiles()
    {
        for (const auto& [size, path] : files_)
            std::remove(path.c_str());
    }

    const std::string& megabytes(std::size_t size)
    {
        auto found = files_.find(size);
        if (found == files_.end()) {
            const char* dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
            const std::string path =
                std::string(dir) + "/quorlbench-" + std::to_string(getpid()) + "-" + std::to_string(size) + "mb.qrl";
            writescriptfile(path, size << 20);
            found = files_.emplace(size, path).first;
        }
        return found->second;
    }

private:
    std::map<std::size_t, std::string> files_;
};

std::string scriptfile(std::size_t megabytes)
{
    static ScratchFiles files;
    return files.megabytes(megabytes);
}

std::size_t filesize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

void BM_ReadScript(benchmark::State& state)
{
    const std::string path = scriptfile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const ScriptFile file = readscript(path);
        if (file.problem != ScriptFile::Problem::none)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(file.script.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * filesize(path)));
}

void BM_ReadScriptReference(benchmark::State& state)
{
    const std::string path = scriptfile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const ScriptFile file = readscriptreference(path);
        benchmark::DoNotOptimize(file.script.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * filesize(path)));
}

BENCHMARK(BM_ReadScript)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScriptReference)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Peak memory that reading and evaluating the file adds to the process. The
// kernel's high-water mark is reset to the current size first.
void BM_PeakMemory(benchmark::State& state)
{
    const std::string path = scriptfile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        quorlscript::clear();
        resetpeakmemory();
        const long before = peakmemorykb();
        runscript(readscript(path).script);
        const long after = peakmemorykb();
        state.counters["peak_growth_x_file"] = double(after - before) * 1024.0 / double(filesize(path));
        state.counters["peak_growth_MB"] = double(after - before) / 1024.0;
    }
    quorlscript::clear();
}

BENCHMARK(BM_PeakMemory)->Arg(1)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    wxInitializer toolkit;
    // Reading is measured in a UTF-8 locale, the one users have.
    std::setlocale(LC_CTYPE, "");
    if (!isutf8locale())
        std::setlocale(LC_CTYPE, "C.UTF-8");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
