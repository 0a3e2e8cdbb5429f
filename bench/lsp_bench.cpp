// The language server as an editor meets it: each iteration starts a fresh
// server process, opens a generated document in it and times, on the wall
// clock, what the user waits for:
// - Open: from sending didOpen (the whole text) to the diagnostic;
// - Change: from an incremental change of the last line to the new diagnostic;
// - Hover, Definition: a request on a "$" reference in the middle of the
//   document, once the server is idle after the change;
// - HoverAfterChange: the same hover sent the moment the change's diagnostic
//   arrives, while the server still readies the document's outline;
// - SymbolsOnOneLine: documentSymbol on a document that is one long line;
// - InlayHints: the hints of a screenful (50 lines) in the middle, idle;
// - References, Rename: on the "$" reference in the middle, idle (a rename
//   evaluates the renamed text to see that nothing else changes).
#include "framing.h"
#include "scriptdata.h"

#include <benchmark/benchmark.h>
#include <ext/stdio_filebuf.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string framed(const json& message)
{
    const std::string body = message.dump();
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A document and the messages that open and change it, made once a size.
struct Document {
    std::string open;      // the didOpen message, framed
    std::string change;    // an incremental change of its last line, framed
    std::size_t line = 0;  // a "$" reference in the middle, and where it stands
    std::size_t character = 0;
};

const Document& document(std::size_t n)
{
    static std::map<std::size_t, Document> cache;
    auto found = cache.find(n);
    if (found != cache.end())
        return found->second;
    const ScriptData data = generatescript(n);
    Document d;
    d.open = framed(
        {{"jsonrpc", "2.0"},
         {"method", "textDocument/didOpen"},
         {"params",
          {{"textDocument",
            {{"uri", "file:///bench.qrl"}, {"languageId", "quorlscript"}, {"version", 1}, {"text", data.script}}}}}});
    std::size_t lines = 0;
    for (const char c : data.script)
        lines += c == '\n' ? 1 : 0;
    const json range = {{"start", {{"line", lines - 1}, {"character", 0}}},
                        {"end", {{"line", lines - 1}, {"character", 0}}}};
    d.change = framed({{"jsonrpc", "2.0"},
                       {"method", "textDocument/didChange"},
                       {"params",
                        {{"textDocument", {{"uri", "file:///bench.qrl"}, {"version", 2}}},
                         {"contentChanges", {{{"range", range}, {"text", "integer@added = 1;"}}}}}}});
    const std::size_t reference = data.script.find("= $", data.script.size() / 2) + 2;
    const std::size_t linestart = data.script.rfind('\n', reference) + 1;
    for (std::size_t i = 0; i < linestart; ++i)
        d.line += data.script[i] == '\n' ? 1 : 0;
    d.character = reference - linestart + 1;
    return cache.emplace(n, std::move(d)).first->second;
}

// A fresh server process, spoken to through two pipes.
class ServerProcess {
public:
    ServerProcess()
    {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(SERVER_PATH, SERVER_PATH, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(out[0], std::ios::in);
        from_ = std::make_unique<std::istream>(buffer_.get());
        reader_ = std::make_unique<FrameReader>(*from_, std::size_t{1} << 30);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess()
    {
        close(to_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }

    void send(const std::string& bytes)
    {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t wrote = write(to_, bytes.data() + done, bytes.size() - done);
            if (wrote <= 0)
                throw std::runtime_error("the server stopped reading");
            done += static_cast<std::size_t>(wrote);
        }
    }

    // Reads messages until one has the given method or id.
    json until(const std::string& method, int id = 0)
    {
        for (;;) {
            const Frame frame = reader_->next();
            if (frame.kind == Frame::Kind::end)
                throw std::runtime_error("the server ended");
            json message = json::parse(frame.body);
            if ((!method.empty() && message.value("method", "") == method) || (id != 0 && message.value("id", 0) == id))
                return message;
        }
    }

    json ask(int id, const char* method, std::size_t line, std::size_t character, json more = json::object())
    {
        json params = {{"textDocument", {{"uri", "file:///bench.qrl"}}},
                       {"position", {{"line", line}, {"character", character}}}};
        for (const auto& [key, value] : more.items())
            params[key] = value;
        send(framed({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}));
        return until("", id);
    }

private:
    pid_t pid_ = -1;
    int to_ = -1;
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
    std::unique_ptr<std::istream> from_;
    std::unique_ptr<FrameReader> reader_;
};

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

enum class Measure { open, change, hover, definition, hoverafterchange, inlayhints, references, rename };

// The request measured once the server is idle, and whether its answer is one.
json idlerequest(ServerProcess& server, const Document& d, Measure measure)
{
    switch (measure) {
    case Measure::inlayhints: {
        const json range = {{"start", {{"line", d.line - 25}, {"character", 0}}},
                            {"end", {{"line", d.line + 25}, {"character", 0}}}};
        return server.ask(3, "textDocument/inlayHint", 0, 0, {{"range", range}});
    }
    case Measure::references:
        return server.ask(3, "textDocument/references", d.line, d.character,
                          {{"context", {{"includeDeclaration", true}}}});
    case Measure::rename:
        return server.ask(3, "textDocument/rename", d.line, d.character, {{"newName", "renamed_in_the_bench"}});
    case Measure::hover:
        return server.ask(3, "textDocument/hover", d.line, d.character);
    default:
        return server.ask(3, "textDocument/definition", d.line, d.character);
    }
}

// One fresh server through open and change; the time of the step measured.
double measured(const Document& d, Measure measure)
{
    ServerProcess server;
    server.send(framed(
        {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}}));
    server.until("", 1);
    Clock::time_point start = Clock::now();
    server.send(d.open);
    server.until("textDocument/publishDiagnostics");
    if (measure == Measure::open)
        return since(start);
    start = Clock::now();
    server.send(d.change);
    server.until("textDocument/publishDiagnostics");
    if (measure == Measure::change)
        return since(start);
    if (measure == Measure::hoverafterchange) {
        start = Clock::now();
        const json answer = server.ask(2, "textDocument/hover", d.line, d.character);
        const double seconds = since(start);
        if (answer["result"].is_null())
            throw std::runtime_error("no hover");
        return seconds;
    }
    // Idle: a first request waits for the outline, the measured one does not.
    server.ask(2, "textDocument/hover", 0, 0);
    start = Clock::now();
    const json answer = idlerequest(server, d, measure);
    const double seconds = since(start);
    if (!answer.contains("result") || answer["result"].is_null() || answer["result"].empty())
        throw std::runtime_error("no answer");
    return seconds;
}

void run(benchmark::State& state, Measure measure)
{
    const Document& d = document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        try {
            state.SetIterationTime(measured(d, measure));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

void BM_LspOpen(benchmark::State& state)
{
    run(state, Measure::open);
}
void BM_LspChange(benchmark::State& state)
{
    run(state, Measure::change);
}
void BM_LspHover(benchmark::State& state)
{
    run(state, Measure::hover);
}
void BM_LspDefinition(benchmark::State& state)
{
    run(state, Measure::definition);
}
void BM_LspHoverAfterChange(benchmark::State& state)
{
    run(state, Measure::hoverafterchange);
}
void BM_LspInlayHints(benchmark::State& state)
{
    run(state, Measure::inlayhints);
}
void BM_LspReferences(benchmark::State& state)
{
    run(state, Measure::references);
}
void BM_LspRename(benchmark::State& state)
{
    run(state, Measure::rename);
}

// documentSymbol on one line of n statements, as a generated or minified
// file has it, in UTF-16 positions (the protocol's default), once the
// server is idle after opening it.
void BM_LspSymbolsOnOneLine(benchmark::State& state)
{
    std::string text;
    for (auto i = state.range(0); i > 0; --i)
        text += "integer@big = 1;";
    const std::string open =
        framed({{"jsonrpc", "2.0"},
                {"method", "textDocument/didOpen"},
                {"params",
                 {{"textDocument",
                   {{"uri", "file:///bench.qrl"}, {"languageId", "quorlscript"}, {"version", 1}, {"text", text}}}}}});
    for (auto _ : state) {
        ServerProcess server;
        server.send(framed(
            {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}}));
        server.until("", 1);
        server.send(open);
        server.until("textDocument/publishDiagnostics");
        server.ask(2, "textDocument/hover", 0, 0);
        const Clock::time_point start = Clock::now();
        const json answer = server.ask(3, "textDocument/documentSymbol", 0, 0);
        state.SetIterationTime(since(start));
        if (answer["result"].size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("not every symbol");
            break;
        }
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_LspOpen)->Apply(sizes);
BENCHMARK(BM_LspChange)->Apply(sizes);
BENCHMARK(BM_LspHover)->Apply(sizes);
BENCHMARK(BM_LspDefinition)->Apply(sizes);
BENCHMARK(BM_LspHoverAfterChange)->Apply(sizes);
BENCHMARK(BM_LspInlayHints)->Apply(sizes);
BENCHMARK(BM_LspReferences)->Apply(sizes);
BENCHMARK(BM_LspRename)->Apply(sizes);
BENCHMARK(BM_LspSymbolsOnOneLine)->Arg(5000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
