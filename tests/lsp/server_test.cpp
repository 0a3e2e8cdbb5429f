// The language server as an editor runs it: framed messages on standard
// input, the answers read from standard output, the exit status.
#include "framing.h"
#include "runprogram.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

std::string document(const char* name)
{
    return testing_support::slurp(std::string(DOCUMENTS_DIR "/") + name);
}

json initialize(int id = 1)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}};
}

json opened(const std::string& text)
{
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/didOpen"},
            {"params",
             {{"textDocument",
               {{"uri", "file:///d.qrl"}, {"languageId", "quorlscript"}, {"version", 1}, {"text", text}}}}}};
}

const json shutdown = {{"jsonrpc", "2.0"}, {"id", 99}, {"method", "shutdown"}};
const json exitnote = {{"jsonrpc", "2.0"}, {"method", "exit"}};

struct ServerCase {
    const char* what;
    std::string input;                // framed messages, or any bytes
    std::vector<std::string> answer;  // fragments expected in the output, in order
    int status;
};

std::string framed(const std::vector<json>& messages)
{
    std::ostringstream out;
    for (const json& message : messages)
        writeframe(out, message.dump());
    return out.str();
}

testing_support::Outcome serve(const std::string& input)
{
    const std::string path = ::testing::TempDir() + "lsp-input-" + std::to_string(::getpid());
    std::ofstream(path, std::ios::binary) << input;
    auto run = testing_support::runprogram(".", SERVER_PATH, "< '" + path + "'");
    std::remove(path.c_str());
    return run;
}

TEST(LanguageServer, AnswersAsTheProtocolAsks)
{
    const std::vector<ServerCase> cases{
        {"a request before initialize",
         framed({{{"jsonrpc", "2.0"}, {"id", 5}, {"method", "textDocument/hover"}}}),
         {R"("code":-32002)", R"("id":5)"},
         1},
        {"initialize, shutdown, exit",
         framed({initialize(), shutdown, exitnote}),
         {R"("positionEncoding":"utf-16")", R"("id":99,"jsonrpc":"2.0","result":null)"},
         0},
        {"exit without shutdown", framed({initialize(), exitnote}), {R"("id":1)"}, 1},
        {"the end of input", framed({initialize()}), {R"("id":1)"}, 1},
        {"an unknown method, and a notification without an answer",
         framed({initialize(),
                 {{"jsonrpc", "2.0"}, {"method", "$/unknown"}},
                 {{"jsonrpc", "2.0"}, {"id", "x"}, {"method", "nothing/here"}}}),
         {R"("code":-32601)", R"("id":"x")"},
         1},
        {"not JSON, then a request",
         "Content-Length: 3\r\n\r\n{]}" + framed({initialize(7)}),
         {R"("code":-32700)", R"("id":7)"},
         1},
        {"a header it cannot read, kept in step",
         "Content-Length: x\r\n\r\n" + framed({initialize(8)}),
         {R"("code":-32600)", R"("id":8)"},
         1},
        {"a script error: the engine's words on the statement's line",
         framed({initialize(), opened(document("logic-error.qrl"))}),
         {R"("message":"No logic value!")", R"("end":{"character":22,"line":1})"},
         1},
        {"a script without error: no diagnostic",
         framed({initialize(), opened("integer@a = 1;\n")}),
         {R"("diagnostics":[])"},
         1},
    };
    for (const ServerCase& c : cases) {
        const testing_support::Outcome run = serve(c.input);
        std::size_t at = 0;
        for (const std::string& fragment : c.answer) {
            const std::size_t found = run.out.find(fragment, at);
            EXPECT_NE(found, std::string::npos) << c.what << ": no " << fragment << " in " << run.out;
            if (found != std::string::npos)
                at = found + fragment.size();
        }
        EXPECT_EQ(run.status, c.status) << c.what;
    }
}

}  // namespace
