// The language server as an editor runs it: framed messages on standard
// input, the answers read from standard output, the exit status.
#include "framing.h"
#include "runprogram.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// The path is joined by literal concatenation, so DOCUMENTS_DIR has to be a macro that expands to
// a string literal. The cases that use these documents rely on exact line and character positions
// in them, so an edit to a document moves the expected ranges here too.
std::string document(const char* name)
{
    return testing_support::slurp(std::string(DOCUMENTS_DIR "/") + name);
}

// With the default empty capabilities the cases expect the plain forms: UTF-16 positions,
// plaintext hover and a flat symbol list. The id matters where a case looks for the answer by it;
// later requests in a session therefore start at 2.
json initialize(int id = 1, json capabilities = json::object())
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", "initialize"}, {"params", {{"capabilities", capabilities}}}};
}

// What Neovim and most editors offer: Markdown in hover, symbols in a tree.
const json editorcapabilities = {{"textDocument",
                                  {{"hover", {{"contentFormat", {"markdown", "plaintext"}}}},
                                   {"documentSymbol", {{"hierarchicalDocumentSymbolSupport", true}}}}}};
// UTF-8 is offered first, and the case that uses this expects the server to choose it. Without
// this offer the same place in a line has a different character number as soon as something
// outside ASCII stands before it.
const json utf8capabilities = {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}};

// Line and character count from 0, as the protocol does, while the server's messages name lines
// from 1. The URI is the one opened() uses, so the question meets that document. A position goes
// in even for methods that take none; some tests erase it again.
json ask(int id, const char* method, std::size_t line, std::size_t character)
{
    return {{"jsonrpc", "2.0"},
            {"id", id},
            {"method", method},
            {"params",
             {{"textDocument", {{"uri", "file:///d.qrl"}}}, {"position", {{"line", line}, {"character", character}}}}}};
}

// Replaces the characters from "from" up to but not including "to" within one line. In
// "integer@port = 80;" the digits stand at 15 and 16, so changed(1, 15, 17, "81") makes it 81. It
// has no id and so gets no answer. The additional braces around the change make contentChanges a
// list holding one object.
json changed(std::size_t line, std::size_t from, std::size_t to, const std::string& text)
{
    const json range = {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", line}, {"character", to}}}};
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/didChange"},
            {"params",
             {{"textDocument", {{"uri", "file:///d.qrl"}, {"version", 2}}},
              {"contentChanges", {{{"range", range}, {"text", text}}}}}}};
}

// The text travels inside JSON, so it must be valid UTF-8: dump() in framed() throws on other
// bytes. NUL and CR are allowed, since they are written as escapes and come back as the same
// characters.
json opened(const std::string& text)
{
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/didOpen"},
            {"params",
             {{"textDocument",
               {{"uri", "file:///d.qrl"}, {"languageId", "quorlscript"}, {"version", 1}, {"text", text}}}}}};
}

// The id 99 is well above the ids the other requests use, so the answer to shutdown can be told
// from theirs.
const json shutdown = {{"jsonrpc", "2.0"}, {"id", 99}, {"method", "shutdown"}};
// A notification, hence no id. The exit status the cases expect depends on what came before it: 0
// after a shutdown, 1 without one.
const json exitnote = {{"jsonrpc", "2.0"}, {"method", "exit"}};

// One row of a table that expectanswers() runs, each in a server process of its own, so no state
// passes from row to row. The status is 1 in the rows whose input ends, or exits, without a
// shutdown first.
struct ServerCase {
    const char* what;
    std::string input;                // framed messages, or any bytes
    std::vector<std::string> answer;  // fragments expected in the output, in order
    int status;
};

// The order of the vector is the order in which the server reads the messages. The result is a
// plain string, so a case can put malformed bytes in front of it to test how the server finds the
// next good frame.
std::string framed(const std::vector<json>& messages)
{
    std::ostringstream out;
    for (const json& message : messages)
        writeframe(out, message.dump());
    return out.str();
}

// Runs one whole session: the input is complete before the server starts, and the end of the file
// ends the session even where no exit was sent. The process id in the name keeps test processes
// running side by side apart; calls within one process follow each other and can use the same name
// again.
testing_support::Outcome serve(const std::string& input)
{
    const std::string path = ::testing::TempDir() + "lsp-input-" + std::to_string(::getpid());
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the server opens it. Binary mode keeps CR LF and the frame lengths as they
    // are.
    std::ofstream(path, std::ios::binary) << input;
    // The quotes let the path hold spaces; a single quote in the temporary directory's name would
    // end them early.
    auto run = testing_support::runprogram(".", SERVER_PATH, "< '" + path + "'");
    std::remove(path.c_str());
    return run;
}

// The fragments are compared as exact text, so they must follow the key order of the output, which
// is alphabetical in these answers: "end" before "start", "error" before "id", "id" before
// "result".
void expectanswers(const std::vector<ServerCase>& cases)
{
    for (const ServerCase& c : cases) {
        const testing_support::Outcome run = serve(c.input);
        // The search for a fragment starts where the last one found ended, which is what enforces
        // their order. What lies between two matches, such as diagnostics sent between two
        // answers, is passed over.
        std::size_t at = 0;
        for (const std::string& fragment : c.answer) {
            const std::size_t found = run.out.find(fragment, at);
            EXPECT_NE(found, std::string::npos) << c.what << ": no " << fragment << " in " << run.out;
            // After a miss the position stays where it was, so the following fragments are still
            // looked for and one failure does not bring on others.
            if (found != std::string::npos)
                at = found + fragment.size();
        }
        // Checked even when a fragment was missing, since EXPECT does not stop the test; the name
        // of the case says which row failed.
        EXPECT_EQ(run.status, c.status) << c.what;
    }
}

// These cases are about the session itself: what may be asked when, which error code answers a bad
// message, and how the server stays in step with the frames. In the malformed cases a good
// initialize follows, and its id in the output shows that the server went on reading.
TEST(LanguageServer, AnswersAsTheProtocolAsks)
{
    // In "{]}" the announced length of 3 is right and only the JSON is broken, so the next frame
    // starts just after it. In the row with two statements on the failing line, "a" stands at
    // character 8 and "c" at 38, so the hovers at 9 and 39 ask just behind a one-letter name,
    // which still counts as being on it.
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
        {"two statements on the failing line: the one after the failure is not evaluated",
         framed({initialize(), opened("integer@a = 1; integer@b = x; integer@c = 3;\n"),
                 ask(2, "textDocument/hover", 0, 9), ask(3, "textDocument/hover", 0, 39)}),
         {R"("id":2,"jsonrpc":"2.0","result":{"contents":{"kind":"plaintext","value":"a · INTEGER\n1"})",
          R"("id":3,"jsonrpc":"2.0","result":{"contents":{"kind":"plaintext","value":"c · INTEGER\nNot evaluated: evaluation stops at the error on line 1."})"},
         1},
    };
    expectanswers(cases);
}

// The language features on one document: a variable redefined, references
// before and after, a character outside ASCII, and an error that ends
// evaluation before the last statement.
TEST(LanguageServer, TellsWhereEachValueComesFrom)
{
    const std::string references = document("references.qrl");
    const std::vector<ServerCase> cases{
        {"hover on a name: its type and its value there, and what it redefines",
         framed({initialize(1, editorcapabilities), opened(references), ask(2, "textDocument/hover", 3, 9)}),
         {R"("id":2)", R"(**port** · INTEGER\n```\n8080\n```\n\nRedefines the variable defined on line 2.)",
          R"("range":{"end":{"character":12,"line":3},"start":{"character":8,"line":3}})"},
         1},
        {"hover on a reference: the value it takes there, before the redefinition",
         framed({initialize(1, editorcapabilities), opened(references), ask(2, "textDocument/hover", 2, 16)}),
         {R"("id":2)", R"(**$port** · INTEGER\n```\n80\n```\n\nDefined on line 2.)"},
         1},
        {"hover past a character outside ASCII, counted in UTF-16",
         framed({initialize(), opened(references), ask(2, "textDocument/hover", 4, 40)}),
         {R"("value":"$port · INTEGER\n8080\nDefined on line 4.")",
          R"("range":{"end":{"character":44,"line":4},"start":{"character":39,"line":4}})"},
         1},
        {"the same place counted in UTF-8 bytes, when the client offers them",
         framed({initialize(1, utf8capabilities), opened(references), ask(2, "textDocument/hover", 4, 42)}),
         {R"("positionEncoding":"utf-8")", R"("value":"$port · INTEGER\n8080\nDefined on line 4.")",
          R"("range":{"end":{"character":46,"line":4},"start":{"character":41,"line":4}})"},
         1},
        {"after the error: a name is not evaluated, a reference keeps the value defined before the error",
         framed({initialize(), opened(references), ask(2, "textDocument/hover", 6, 10),
                 ask(3, "textDocument/hover", 6, 17)}),
         {R"("value":"after · INTEGER\nNot evaluated: evaluation stops at the error on line 6.")",
          R"("value":"$port · INTEGER\n8080\nDefined on line 4.")"},
         1},
        {"definition of a reference, and of a redefined name",
         framed({initialize(), opened(references), ask(2, "textDocument/definition", 2, 16),
                 ask(3, "textDocument/definition", 3, 9)}),
         {R"("id":2,"jsonrpc":"2.0","result":{"range":{"end":{"character":12,"line":1},"start":{"character":8,"line":1}})",
          R"("id":3,"jsonrpc":"2.0","result":{"range":{"end":{"character":12,"line":1},"start":{"character":8,"line":1}})"},
         1},
        {"symbols: every definition in order, a redefinition said",
         framed({initialize(1, editorcapabilities), opened(references), ask(2, "textDocument/documentSymbol", 0, 0)}),
         {R"("detail":"INTEGER","kind":13,"name":"port")", R"("name":"copy")",
          R"("detail":"INTEGER · redefines line 2","kind":13,"name":"port")", R"("name":"host")", R"("name":"later")",
          R"("name":"flag")", R"("name":"after")"},
         1},
        {"symbols for a client without hierarchical ones: each with its location",
         framed({initialize(), opened(references), ask(2, "textDocument/documentSymbol", 0, 0)}),
         {R"("kind":13,"location":{"range":{"end":{"character":18,"line":1},"start":{"character":0,"line":1}},"uri":"file:///d.qrl"},"name":"port")"},
         1},
        {"closing a document clears its diagnostic, and requests on it answer null",
         framed({initialize(),
                 opened(references),
                 {{"jsonrpc", "2.0"},
                  {"method", "textDocument/didClose"},
                  {"params", {{"textDocument", {{"uri", "file:///d.qrl"}}}}}},
                 ask(2, "textDocument/hover", 3, 9)}),
         {R"("diagnostics":[],"uri":"file:///d.qrl")", R"("id":2,"jsonrpc":"2.0","result":null)"},
         1},
        {"completion after $: the names defined before, with their values there",
         framed({initialize(), opened(references), ask(2, "textDocument/completion", 2, 16)}),
         {R"("detail":"INTEGER = 80","documentation":"Defined on line 2.","kind":6,"label":"port")",
          R"("newText":"port","range":{"end":{"character":16,"line":2},"start":{"character":16,"line":2}})"},
         1},
        {"no completion of names where the byte after the name's delimiter is a \"$\": it is skipped",
         framed({initialize(), opened("integer@a = 1;\ninteger@b=$"), ask(2, "textDocument/completion", 1, 11),
                 ask(3, "textDocument/completion", 1, 10)}),
         {R"("id":2,"jsonrpc":"2.0","result":null)", R"("id":3,"jsonrpc":"2.0","result":null)"},
         1},
        {"completion at the start of a statement: the type words",
         framed({initialize(), opened(references), ask(2, "textDocument/completion", 7, 0)}),
         {R"("label":"integer")", R"("label":"boolean")", R"("label":"string")", R"("label":"bignum")",
          R"("label":"byte")", R"("label":"float")"},
         1},
        {"incremental changes, the first found through the analysed text's lines: the diagnostic goes, hover "
         "reads the new text",
         framed({initialize(), opened(references), ask(2, "textDocument/hover", 6, 10), changed(5, 15, 20, "true"),
                 changed(1, 15, 17, "81"), ask(3, "textDocument/hover", 2, 16), ask(4, "textDocument/hover", 6, 10)}),
         {R"("value":"after · INTEGER\nNot evaluated)", R"("value":"$port · INTEGER\n81\nDefined on line 2.")",
          R"("value":"after · INTEGER\n8080\nWhere the value comes from:\nline 4: integer@port = 8080;")",
          R"("diagnostics":[])"},
         1},
    };
    expectanswers(cases);
}

// Every place of a name: its definitions and the references that resolve to
// them (not a reference to another name, nor one before any definition);
// highlights say which are written; a rename changes exactly those places
// and is refused where the new name cannot be one, is defined already, or
// would change another variable's value; hover follows a value through its
// references to where it was written.
TEST(LanguageServer, FindsRenamesAndFollowsEveryUseOfAName)
{
    const std::string text = "float@early = $port;\ninteger@port = 80;\ninteger@copy = $port;\n"
                             "integer@port = 8080;\ninteger@copy2 = $copy;\nfloat@other = $p;\n";
    // Adds keys to the params of a request built by ask(), which knows only document and position.
    // The request is taken by value, so the result is a new message; a key already present would
    // be overwritten.
    const auto with = [](json request, const json& more) {
        for (const auto& [key, value] : more.items())
            request["params"][key] = value;
        return request;
    };
    // Position 3:10 lies within the second definition of port (8 to 12), so the answer has to
    // reach back to the first definition as well. With declarations included three places are
    // expected.
    json references = with(ask(2, "textDocument/references", 3, 10), {{"context", {{"includeDeclaration", true}}}});
    json uses = with(ask(3, "textDocument/references", 3, 10), {{"context", {{"includeDeclaration", false}}}});
    const std::vector<ServerCase> cases{
        {"references from a definition: both definitions and the reference between, not the one before",
         framed({initialize(), opened(text), references, uses}),
         {R"("id":2,"jsonrpc":"2.0","result":[{"range":{"end":{"character":12,"line":1},"start":{"character":8,"line":1}})",
          R"({"range":{"end":{"character":20,"line":2},"start":{"character":16,"line":2}})",
          R"({"range":{"end":{"character":12,"line":3},"start":{"character":8,"line":3}},"uri":"file:///d.qrl"}])",
          R"("id":3,"jsonrpc":"2.0","result":[{"range":{"end":{"character":20,"line":2},"start":{"character":16,"line":2}},"uri":"file:///d.qrl"}])"},
         1},
        {"highlights from a reference: definitions written (3), references read (2)",
         framed({initialize(), opened(text), ask(2, "textDocument/documentHighlight", 2, 17)}),
         {R"("id":2,"jsonrpc":"2.0","result":[{"kind":3,"range":{"end":{"character":12,"line":1})",
          R"({"kind":2,"range":{"end":{"character":20,"line":2})",
          R"({"kind":3,"range":{"end":{"character":12,"line":3})"},
         1},
        {"prepare: the name under the cursor; nothing on a reference to no variable",
         framed({initialize(), opened(text), ask(2, "textDocument/prepareRename", 2, 18),
                 ask(3, "textDocument/prepareRename", 0, 16)}),
         {R"("id":2,"jsonrpc":"2.0","result":{"placeholder":"port","range":{"end":{"character":20,"line":2},"start":{"character":16,"line":2}}})",
          R"("id":3,"jsonrpc":"2.0","result":null)"},
         1},
        {"a rename: every place, the new name each",
         framed({initialize(), opened(text), with(ask(2, "textDocument/rename", 1, 9), {{"newName", "listen"}})}),
         {R"("id":2,"jsonrpc":"2.0","result":{"changes":{"file:///d.qrl":[{"newText":"listen","range":{"end":{"character":12,"line":1},"start":{"character":8,"line":1}}},{"newText":"listen","range":{"end":{"character":20,"line":2},"start":{"character":16,"line":2}}},{"newText":"listen","range":{"end":{"character":12,"line":3},"start":{"character":8,"line":3}}}]}}})"},
         1},
        {"refused renames: no name, a name defined already, a name a reference to nothing would take",
         framed({initialize(), opened(text), with(ask(2, "textDocument/rename", 1, 9), {{"newName", "a=b"}}),
                 with(ask(3, "textDocument/rename", 1, 9), {{"newName", "copy"}}),
                 with(ask(4, "textDocument/rename", 1, 9), {{"newName", "p"}}),
                 with(ask(5, "textDocument/rename", 0, 15), {{"newName", "q"}})}),
         {R"("error":{"code":-32803,"message":"A name cannot hold a space, \"=\", \";\", a tab or a line end."},"id":2)",
          R"("error":{"code":-32803,"message":"A variable named copy is defined already."},"id":3)",
          R"("error":{"code":-32803,"message":"The rename would change the value of other."},"id":4)",
          R"("error":{"code":-32803,"message":"There is no variable to rename here."},"id":5)"},
         1},
        {"hover follows a value through its references, in Markdown a list",
         framed({initialize(1, editorcapabilities), opened(text), ask(2, "textDocument/hover", 4, 10)}),
         {R"(**copy2** · INTEGER\n```\n80\n```\n\nWhere the value comes from:\n\n- line 3: `integer@copy = $port;`\n- line 2: `integer@port = 80;`)"},
         1},
    };
    expectanswers(cases);
}

// Values where the code is: at a reference the value it takes there (80,
// not the 8080 a later redefinition stores), after a statement whose stored
// value is not what its text seems to say the value stored; the client's
// settings turn each kind off. Semantic tokens say what each part is,
// folding ranges where statements and comments span lines.
TEST(LanguageServer, ShowsValuesAndPartsWhereTheCodeIs)
{
    // In "integer@x=42;" the byte after "=" is passed over, so 2 is stored and a hint is due
    // behind the statement, at character 13. The string with a space stores hello, with its hint
    // at 25. The string "a" stores what it shows and gets no hint. The last two lines are one
    // comment, which runs on to its ";".
    const std::string text = "integer@port = 80;\ninteger@copy = $port;\ninteger@port = 8080;\ninteger@x=42;\n"
                             "string@s = \"hello world\";\nstring@fine = \"a\";\n# two\nlines;\n";
    json hints = ask(2, "textDocument/inlayHint", 0, 0);
    hints["params"].erase("position");
    hints["params"]["range"] = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 8}, {"character", 0}}}};
    // The options sent with initialize hold inlayHints directly, while the later settings message
    // puts them under "quorlscript". Both forms are tried in one session.
    json noreferences = initialize();
    noreferences["params"]["initializationOptions"] = {{"inlayHints", {{"references", false}}}};
    // Names storedValues alone. The second answer is expected to be empty, so the references
    // setting given at initialize has to stay off when this change arrives.
    const json nostored = {{"jsonrpc", "2.0"},
                           {"method", "workspace/didChangeConfiguration"},
                           {"params", {{"settings", {{"quorlscript", {{"inlayHints", {{"storedValues", false}}}}}}}}}};
    // The answer is a flat list with five numbers per token: lines down from the last token,
    // characters from the last token's start (or from the line's start on a new line), length,
    // index into tokenTypes, modifier bits.
    json tokens = ask(3, "textDocument/semanticTokens/full", 0, 0);
    tokens["params"].erase("position");
    json folding = ask(4, "textDocument/foldingRange", 0, 0);
    folding["params"].erase("position");
    // In the token data, 0,8,4,1,1 is port: 8 characters on, 4 long, a variable being declared.
    // For the string with a space, 0,4,6,3,0 is the part "hello with its opening quote, at 11, and
    // 0,7,6,6,0 is the rest from 18 on, marked ignored. The comment over two lines comes as two
    // tokens, one per line, but as a single folding range from 6 to 7.
    const std::vector<ServerCase> cases{
        {"inlay hints: the reference's value there, and stored values the text does not show",
         framed({initialize(), opened(text), hints}),
         {R"("inlayHintProvider":true)",
          R"("id":2,"jsonrpc":"2.0","result":[{"label":"= 80","paddingLeft":true,"position":{"character":20,"line":1}},{"label":"= 2","paddingLeft":true,"position":{"character":13,"line":3}},{"label":"= hello","paddingLeft":true,"position":{"character":25,"line":4}}])"},
         1},
        {"inlay hints turned off, each kind by a setting",
         framed({noreferences, opened(text), hints, nostored, hints}),
         {R"("id":2,"jsonrpc":"2.0","result":[{"label":"= 2",)", R"("id":2,"jsonrpc":"2.0","result":[]})"},
         1},
        {"semantic tokens: type word, declared name, number, reference, ignored text, string, comment over lines",
         framed({initialize(), opened(text), tokens, folding}),
         {R"("legend":{"tokenModifiers":["declaration"],"tokenTypes":["type","variable","number","string","keyword","comment","ignored"]})",
          R"("id":3,"jsonrpc":"2.0","result":{"data":[0,0,7,0,0,0,8,4,1,1,0,7,2,2,0,1,0,7,0,0,0,8,4,1,1,0,7,5,1,0)",
          R"(1,0,6,0,0,0,7,1,1,1,0,4,6,3,0,0,7,6,6,0,)", R"(1,0,5,5,0,1,0,5,5,0]})",
          R"("id":4,"jsonrpc":"2.0","result":[{"endLine":7,"kind":"comment","startLine":6}])"},
         1},
    };
    expectanswers(cases);
}

}  // namespace

namespace {

// The messages the server wrote.
std::vector<json> messagesin(const std::string& out)
{
    std::istringstream in(out);
    // The second argument is greater than the length of any body within the output, so it leaves
    // room for whatever frame the server wrote.
    FrameReader reader(in, out.size() + 1);
    std::vector<json> messages;
    // Stops at the first frame that is not a message, which is normally the end of the output. A
    // body that is not JSON makes parse() throw, and that fails the test.
    for (Frame frame = reader.next(); frame.kind == Frame::Kind::message; frame = reader.next())
        messages.push_back(json::parse(frame.body));
    return messages;
}

// Gives the result of the first message with this id. Null can mean three things: the result was
// null, the answer was an error, or no answer came. A loop over null runs zero times, so callers
// notice a missing answer by comparing what they collected.
json answerto(const std::vector<json>& messages, int id)
{
    for (const json& message : messages)
        if (message.contains("id") && message["id"] == id)
            return message.value("result", json());
    return nullptr;
}

// A later publication for a document replaces the earlier one, so the last is what an editor would
// show. The URI is not compared, so this suits sessions that open one document. With no
// publication at all the result is an empty array, the same as for a document without diagnostics.
json diagnosticsin(const std::vector<json>& messages)
{
    json last = json::array();
    for (const json& message : messages)
        if (message.value("method", "") == "textDocument/publishDiagnostics")
            last = message["params"]["diagnostics"];
    return last;
}

// Lines and characters count from 0 and the end is exclusive, as in the protocol, so a Span can be
// compared with a range from the server without conversion.
struct Span {
    std::size_t line, character, endline, endcharacter;
};

// Builds the same JSON shape as the server's ranges, so that one comparison covers all four
// numbers.
json rangeof(const Span& span)
{
    return {{"start", {{"line", span.line}, {"character", span.character}}},
            {"end", {{"line", span.endline}, {"character", span.endcharacter}}}};
}

// Where error is nullptr, errorat is not read and stays {}. The bytes are a std::string because
// they may hold NULs, which a plain C string could not carry.
struct BytesCase {
    const char* what;
    std::string bytes;
    const char* error;                 // the engine's words, or nullptr for none
    Span errorat;                      // where, in the editor's lines and characters
    std::vector<std::string> symbols;  // each "name line:character", where its name begins
};

}  // namespace

// A document holding CR LF, lone CRs, NULs or a byte-order mark: the server
// evaluates the script text the same bytes give as a file, so its diagnostic
// says what qrlcheck says of that file, and every place it gives is in the
// editor's own lines (which end at LF, CR LF or CR, not at NUL).
TEST(LanguageServer, ReadsADocumentAsQrlcheckReadsTheSameBytes)
{
    using namespace std::string_literals;
    const std::vector<BytesCase> cases{
        {"LF", "integer@a = 1;\ninteger@b = 2;\n", nullptr, {}, {"a 0:8", "b 1:8"}},
        {"CR LF, as Windows saves", "integer@a = 1;\r\ninteger@b = 2;\r\n", nullptr, {}, {"a 0:8", "b 1:8"}},
        {"lone CR",
         "integer@a = 1;\rinteger@b = 2;\rboolean@c = x;\r",
         "No logic value!",
         {2, 0, 2, 14},
         {"a 0:8", "b 1:8", "c 2:8"}},
        {"NUL between statements",
         "integer@a = 1;\0boolean@c = x;\n"s,
         "No logic value!",
         {0, 15, 0, 29},
         {"a 0:8", "c 0:23"}},
        {"a byte-order mark",
         "\xEF\xBB\xBFinteger@a = 1;\nboolean@c = x;\n",
         "No logic value!",
         {1, 0, 1, 14},
         {"a 0:9", "c 1:8"}},
        {"CR inside a string",
         "string@s = \"a\rb\";\ninteger@x = y;\n",
         "The value is not a whole number.",
         {2, 0, 2, 14},
         {"s 0:7", "x 2:8"}},
        {"NUL inside a string",
         "string@s = \"a\0b\";\ninteger@x = 1;\nboolean@c = x;\n"s,
         "No logic value!",
         {2, 0, 2, 14},
         {"s 0:7", "x 1:8", "c 2:8"}},
        {"mixed, and no line end at the end",
         "integer@a = 1;\r\ninteger@b = 2;\rinteger@c = 3;\n\0boolean@d = x;"s,
         "No logic value!",
         {3, 1, 3, 15},
         {"a 0:8", "b 1:8", "c 2:8", "d 3:9"}},
    };
    for (const BytesCase& c : cases) {
        const std::string path = ::testing::TempDir() + "bytes-" + std::to_string(::getpid()) + ".qrl";
        // Binary mode is essential here: a translated line end would give qrlcheck other bytes
        // than the server gets. The temporary stream closes the file before qrlcheck runs.
        std::ofstream(path, std::ios::binary) << c.bytes;
        const testing_support::Outcome checked = testing_support::runprogram(".", QRLCHECK_PATH, "'" + path + "'");
        std::remove(path.c_str());

        // initialize() offers no hierarchical symbols, so the answer is the flat list, whose
        // entries have the "location" that is read below.
        const std::vector<json> messages =
            messagesin(serve(framed({initialize(), opened(c.bytes), ask(2, "textDocument/documentSymbol", 0, 0)})).out);
        // The errors: the warnings of what ran are held to qrlcheck's elsewhere.
        json diagnostics = json::array();
        for (const json& diagnostic : diagnosticsin(messages))
            if (diagnostic["severity"] == 1)
                diagnostics.push_back(diagnostic);
        // The engine's words are checked on both sides: in what qrlcheck writes to its error
        // output, and as the message of the server's one error.
        if (c.error) {
            EXPECT_NE(checked.err.find(std::string(": error: ") + c.error), std::string::npos)
                << c.what << ": qrlcheck says " << checked.err;
            // An ASSERT, because the next lines read element 0; it ends the whole test, so the
            // cases after this one do not run.
            ASSERT_EQ(diagnostics.size(), 1u) << c.what;
            EXPECT_EQ(diagnostics[0]["message"], c.error) << c.what;
            EXPECT_EQ(diagnostics[0]["range"], rangeof(c.errorat)) << c.what;
        } else {
            EXPECT_EQ(checked.status, 0) << c.what << ": qrlcheck says " << checked.err;
            EXPECT_EQ(diagnostics, json::array()) << c.what;
        }
        std::vector<std::string> symbols;
        // Each symbol costs another server run, as the flat list gives the place of the statement
        // and not of the name. The hover is asked name.size() characters behind the statement's
        // start, which for "a" at 0 is character 1, still in the type word. The range it answers
        // with starts at the name, and that gives "a 0:8".
        for (const json& symbol : answerto(messages, 2)) {
            const json& start = symbol["location"]["range"]["start"];
            const std::string name = symbol["name"];
            // The symbol's range starts at its statement; its name follows the type word and "@".
            const json hover =
                answerto(messagesin(serve(framed({initialize(), opened(c.bytes),
                                                  ask(3, "textDocument/hover", start["line"],
                                                      start["character"].get<std::size_t>() + name.size())}))
                                        .out),
                         3);
            const json& at = hover["range"]["start"];
            symbols.push_back(name + " " + std::to_string(at["line"].get<int>()) + ":" +
                              std::to_string(at["character"].get<int>()));
        }
        // Compares whole lists, so a missing, additional or misplaced symbol fails as well as a
        // wrong position.
        EXPECT_EQ(symbols, c.symbols) << c.what;
    }
}

// The warnings of what ran, as qrlcheck says them, are diagnostics of
// severity Warning with their code and the range of the part concerned
// (here behind a CR LF and a non-ASCII name, in UTF-16 units); a code
// action over a warning's range fixes it, and applying the fix gives a text
// without that warning.
TEST(LanguageServer, WarnsOfTrapsAndFixesThem)
{
    const std::string text = "string@caf\xC3\xA9 = \"a\";\r\ninteger@port=8080;\nstring@s = \"hello world\";\n";
    json action = ask(2, "textDocument/codeAction", 0, 0);
    action["params"].erase("position");
    // An empty range inside the warning, which spans 12 to 17: a cursor resting in the value is
    // enough to be offered the fix.
    action["params"]["range"] = rangeof({1, 14, 1, 14});
    // The list of diagnostics is left empty, so the server has to find the warning from the range
    // and its own analysis of the text.
    action["params"]["context"] = {{"diagnostics", json::array()}};
    const std::vector<json> messages = messagesin(serve(framed({initialize(), opened(text), action})).out);

    const json diagnostics = diagnosticsin(messages);
    // Two warnings and no error are expected; the ASSERT guards the reads of elements 0 and 1
    // below.
    ASSERT_EQ(diagnostics.size(), 2u) << diagnostics.dump();
    EXPECT_EQ(diagnostics[0]["severity"], 2);
    EXPECT_EQ(diagnostics[0]["code"], "skipped-byte");
    EXPECT_EQ(diagnostics[0]["range"], rangeof({1, 12, 1, 17}));
    EXPECT_EQ(diagnostics[0]["message"],
              "the value starts two bytes after the name: \"8\" is passed over and the value is \"080\"");
    EXPECT_EQ(diagnostics[1]["code"], "string-space");
    EXPECT_EQ(diagnostics[1]["range"], rangeof({2, 11, 2, 24}));

    const json actions = answerto(messages, 2);
    ASSERT_EQ(actions.size(), 1u) << actions.dump();
    EXPECT_EQ(actions[0]["kind"], "quickfix");
    const json edits = actions[0]["edit"]["changes"]["file:///d.qrl"];
    ASSERT_EQ(edits.size(), 1u);
    // The edit replaces the "=" alone, at 12 to 13, by one with spaces around it. The byte passed
    // over is then the space, and 8080 is read whole.
    EXPECT_EQ(edits[0]["range"], rangeof({1, 12, 1, 13}));
    EXPECT_EQ(edits[0]["newText"], " = ");

    // The text as it stands after that edit, written out by hand. A second session shows that the
    // first warning is gone and that the one on the string stays.
    const std::string fixed = "string@caf\xC3\xA9 = \"a\";\r\ninteger@port = 8080;\nstring@s = \"hello world\";\n";
    const json after = diagnosticsin(messagesin(serve(framed({initialize(), opened(fixed)})).out));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["code"], "string-space") << "no fix for a space in a string: none can hold one";
}

// The traps the engine's table holds (tests/engine/traps.json), through the
// server: each warning a diagnostic of severity Warning on its line, with
// its code and words; the code actions over them, applied, give the fixed
// script the table gives.
TEST(LanguageServer, WarnsOfEachTrapAndFixesIt)
{
    std::ifstream in(TRAPS_FILE);
    const json traps = json::parse(in);
    // An empty table would let the loop below pass without checking a thing.
    ASSERT_FALSE(traps.empty());
    // An offset of an ASCII text from the protocol's line and character.
    const auto offsetat = [](const std::string& text, const json& position) {
        std::size_t at = 0;
        for (std::size_t line = position["line"]; line > 0; --line)
            at = text.find('\n', at) + 1;
        return at + position["character"].get<std::size_t>();
    };
    for (const json& trap : traps) {
        const std::string script = trap["script"];
        const json diagnostics = diagnosticsin(messagesin(serve(framed({initialize(), opened(script)})).out));
        std::vector<std::string> said;
        std::vector<json> actions;
        for (const json& diagnostic : diagnostics) {
            // Errors are passed over: the table's "warnings" are compared with severity 2 alone.
            if (diagnostic["severity"] != 2)
                continue;
            // Builds the form the table uses, "line code: message", with the line counted from 1
            // and so one more than the protocol's.
            said.push_back(std::to_string(diagnostic["range"]["start"]["line"].get<std::size_t>() + 1) + " " +
                           diagnostic["code"].get<std::string>() + ": " + diagnostic["message"].get<std::string>());
            // The id is taken before the action is added, so the action at index i has id 2 + i.
            // The loop that collects the fixes finds its answers by the same sum; id 1 belongs to
            // initialize.
            json action = ask(2 + static_cast<int>(actions.size()), "textDocument/codeAction", 0, 0);
            action["params"].erase("position");
            // An empty range at the start of the warning, so the fix has to be offered at its very
            // edge.
            action["params"]["range"] = {{"start", diagnostic["range"]["start"]},
                                         {"end", diagnostic["range"]["start"]}};
            action["params"]["context"] = {{"diagnostics", json::array({diagnostic})}};
            actions.push_back(action);
        }
        EXPECT_EQ(said, trap["warnings"].get<std::vector<std::string>>()) << script;
        if (!trap.contains("fixed"))
            continue;
        // A new session: the actions could be built only once the diagnostics of the first were
        // known. Opening the same script again makes their ranges fit this one too.
        std::vector<json> asked{initialize(), opened(script)};
        asked.insert(asked.end(), actions.begin(), actions.end());
        const std::vector<json> messages = messagesin(serve(framed(asked)).out);
        // Every fix once (an action offered over two warnings' ranges counts
        // once), from the last to the first.
        std::vector<std::pair<std::size_t, json>> edits;
        for (std::size_t i = 0; i < actions.size(); ++i)
            for (const json& offered : answerto(messages, 2 + static_cast<int>(i)))
                for (const json& edit : offered["edit"]["changes"]["file:///d.qrl"]) {
                    // Offsets are taken in the script as it was sent, the text to which the
                    // server's ranges refer.
                    const std::size_t from = offsetat(script, edit["range"]["start"]);
                    // Compares the whole edit, range and new text, so two different edits at one
                    // place would both be kept.
                    if (std::none_of(edits.begin(), edits.end(), [&](const auto& e) { return e.second == edit; }))
                        edits.emplace_back(from, edit);
                }
        // Going from the last edit to the first keeps the offsets valid: a change at 24 that adds
        // two characters moves nothing before it, so an edit at 9 still meets its place.
        std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::string fixed = script;
        // The end offset, too, is computed in the original script and not in the text being
        // changed, so the length replaced is that of the original range.
        for (const auto& [from, edit] : edits)
            fixed.replace(from, offsetat(script, edit["range"]["end"]) - from, edit["newText"].get<std::string>());
        EXPECT_EQ(fixed, trap["fixed"].get<std::string>()) << script;
    }
}

// Memory running out anywhere: a message too big for the memory left is
// refused and passed over, a document too big to evaluate says so, and the
// server answers what comes after it.
TEST(LanguageServer, GoesOnWhenMemoryRunsOut)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limits here";
#endif
    const std::string path = ::testing::TempDir() + "lsp-big-" + std::to_string(::getpid());
    {
        // A didOpen of 200 MB, then a small document and a question on it.
        std::ofstream out(path, std::ios::binary);
        out << framed({initialize()});
        // The big message is put together from text and written piece by piece, so the test itself
        // does not have to hold 200 MB as JSON.
        const std::string head = R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
                                 R"({"uri":"file:///big.qrl","languageId":"quorlscript","version":1,"text":")";
        // In a raw string \n is a backslash and an n, which JSON reads as a line end. The piece is
        // therefore 23 bytes long, and 209715200 / 23 gives 9118052 lines.
        const std::string line = R"(integer@v = 12345678;\n)";
        const std::string tail = R"("}}})";
        const std::size_t lines = (std::size_t{200} << 20) / line.size();
        // The length has to be the exact sum of the parts: the server finds the small document
        // behind the big one by passing over just that many bytes.
        out << "Content-Length: " << head.size() + lines * line.size() + tail.size() << "\r\n\r\n" << head;
        for (std::size_t i = 0; i < lines; ++i)
            out << line;
        // The small document has another URI than the big one, so its hover does not depend on
        // what became of that. Shutdown and exit follow, which is why status 0 is expected.
        out << tail << framed({opened("integer@a = 1;\n"), ask(2, "textDocument/hover", 0, 9), shutdown, exitnote});
    }
    // The limits are in kB. The message takes about 204800 kB, so under 100000 it cannot be held
    // even once, while the larger limits let the server get further before memory runs out.
    for (const char* limit : {"100000", "300000", "500000"}) {
        // The ulimit goes before the command in the shell, so it binds the server and not the test
        // process.
        const testing_support::Outcome run = testing_support::runprogram(
            ".", SERVER_PATH, "< '" + path + "'", "C.UTF-8", std::string("ulimit -v ") + limit + " &&");
        EXPECT_EQ(run.status, 0) << limit << " kB: " << run.err;
        EXPECT_NE(run.out.find(
                      R"("id":2,"jsonrpc":"2.0","result":{"contents":{"kind":"plaintext","value":"a · INTEGER\n1"})"),
                  std::string::npos)
            << limit << " kB";
        // Where memory runs out depends on the limit, so one of the three messages is enough.
        const bool said = run.out.find("more than the memory left can hold") != std::string::npos ||
                          run.out.find("not enough memory to read this message") != std::string::npos ||
                          run.out.find("not enough memory to evaluate this file") != std::string::npos;
        // The output is cut to 2000 characters to keep a failure readable.
        EXPECT_TRUE(said) << limit << " kB: " << run.out.substr(0, 2000);
    }
    std::remove(path.c_str());
}
