/*
 * Answers a client's messages about open scripts and publishes diagnostics for them. handle parses
 * a frame and handlemessage sorts it into a request, which is answered under its id, or a
 * notification, which changes state. Opening or changing a text stores it and marks its uri in
 * changed_; publishchanged later evaluates the marked documents and sends what it finds. evaluated
 * and analysed fill each document's outcome and analysis on first need, and newtext drops both
 * whenever the text is replaced. Requests other than initialize are refused before initialize and
 * after shutdown.
 */
#include "server.h"

#include "names.h"
#include "quorlscript.h"
#include "scriptrun.h"
#include "tokens.h"

#include <algorithm>
#include <future>
#include <new>
#include <system_error>
#include <utility>

namespace {

using json = nlohmann::json;

// JSON-RPC's and the protocol's error codes.
enum ErrorCode {
    parseerror = -32700,
    invalidrequest = -32600,
    methodnotfound = -32601,
    servernotinitialized = -32002,
    internalerror = -32603,
    // For a well-formed request that a feature declines by throwing Refused, as against one the
    // server cannot read or does not know.
    requestfailed = -32803,
};

// A member of an object (const or not), or null.
template <typename Json>
Json* member(Json& object, const char* name)
{
    // Any kind of value may be passed, so lookups can be chained through a message of unexpected
    // shape: a string or an array where an object should be gives null. The pointer leads into
    // object itself and lasts only as long as that does.
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// Gives a copy and leaves the message whole. An absent member and one of another type both read as
// the empty string, so callers cannot tell these from a string that is really empty.
std::string stringmember(const json& object, const char* name)
{
    const json* value = member(object, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// A string member moved out of the message: a document's text is large.
std::string takestring(json& object, const char* name)
{
    // The member stays in the message but its text is gone afterwards, so each one can be taken
    // only once. This is why the params of a notification are passed without const.
    json* value = member(object, name);
    return value && value->is_string() ? std::move(value->get_ref<std::string&>()) : std::string();
}

// The parser stores whole numbers from zero up as unsigned, so -1, 1.5 and "3" all read as 0, as
// does an absent member.
std::size_t countmember(const json& object, const char* name)
{
    const json* value = member(object, name);
    return value && value->is_number_unsigned() ? value->get<std::size_t>() : 0;
}

Position positionof(const json& at)
{
    return {countmember(at, "line"), countmember(at, "character")};
}

// Without a position the start of the document is taken; the request is not refused.
Position positionin(const json& params)
{
    const json* at = member(params, "position");
    return at ? positionof(*at) : Position{};
}

}  // namespace

void Server::handle(const Frame& frame)
{
    // A frame that could not be read has no id to answer under, so its problem is reported with a
    // null id. The end of input gets no answer.
    switch (frame.kind) {
    case Frame::Kind::message:
        break;
    case Frame::Kind::oversized:
    case Frame::Kind::badheader:
        fail(nullptr, invalidrequest, frame.problem);
        return;
    case Frame::Kind::end:
        return;
    }
    json message;
    try {
        // The last argument turns off the parser's exceptions: bad JSON comes back as a discarded
        // value, tested below. Running out of memory still throws, hence the catch.
        message = json::parse(frame.body, nullptr, false);
    } catch (const std::bad_alloc&) {
        fail(nullptr, internalerror, "not enough memory to read this message");
        return;
    }
    if (message.is_discarded()) {
        fail(nullptr, parseerror, "the message is not JSON");
        return;
    }
    handlemessage(message);
}

void Server::handlemessage(json& message)
{
    const json* method = member(message, "method");
    const json* id = member(message, "id");
    // Fractions, null, booleans, arrays and objects are no ids here. A message with such an id is
    // rejected as a whole, not taken for a notification, because id is still non-null when it is
    // tested below.
    const bool validid = id && (id->is_number_integer() || id->is_string());
    // A message that is not an object, such as an array of requests, also ends here, since member
    // finds no method in it. Messages carrying a result or an error are dropped without a reply:
    // answering a response would be wrong in the protocol.
    if (!method || !method->is_string() || (id && !validid)) {
        // A response from the client, or something that is no message.
        if (!member(message, "result") && !member(message, "error"))
            fail(validid ? *id : json(nullptr), invalidrequest, "not a request or a notification");
        return;
    }
    json* params = member(message, "params");
    // Stands in for absent params, so the handlers can look up members without testing for null
    // first. It is not const because notifications move texts out of their params.
    json noparams = json::object();
    if (id)
        request(*id, method->get<std::string>(), params ? *params : noparams);
    else
        notification(method->get<std::string>(), params ? *params : noparams);
}

void Server::request(const json& id, const std::string& method, const json& params)
{
    // Tested before the shutdown flag, so initialize after a shutdown is answered as a second
    // initialize.
    if (method == "initialize") {
        if (initialized_) {
            fail(id, invalidrequest, "initialize came twice");
            return;
        }
        initialized_ = true;
        respond(id, initialize(params));
        return;
    }
    if (!initialized_) {
        fail(id, servernotinitialized, "the server is not initialized");
        return;
    }
    if (shutdown_) {
        fail(id, invalidrequest, "the server is shutting down");
        return;
    }
    if (method == "shutdown") {
        // Only the flag changes here. The exit status is set when the exit notification comes, and
        // depends on this flag.
        shutdown_ = true;
        respond(id, nullptr);
        return;
    }
    bool known = true;
    try {
        // answer reports an unknown method through known, not by throwing, so that a null result
        // can still be a proper answer. Failures inside a feature become error replies here, and
        // the server goes on to the next message.
        json result = answer(method, params, known);
        if (known)
            respond(id, std::move(result));
        else
            fail(id, methodnotfound, "unknown method: " + method);
    } catch (const Refused& refused) {
        fail(id, requestfailed, refused.what());
    } catch (const std::bad_alloc&) {
        fail(id, internalerror, "not enough memory to answer");
    }
}

// Methods that need more than a document and one position are handled first, each in its own
// branch; the rest go through the table. A known method on a document that is not open, or whose
// text could not be held in memory, gives null, except code actions, which give an empty array.
json Server::answer(const std::string& method, const json& params, bool& known)
{
    using Feature = json (*)(Server&, const AnalysedText&, Position);
    // Built once, at the first call that gets here. The lambdas capture nothing, as they must to
    // convert to plain function pointers; the server is passed in so that they can reach its
    // keeper and settings.
    static const std::map<std::string, Feature> features{
        {"textDocument/hover", [](Server& server, const AnalysedText& document,
                                  Position at) { return hover(document, server.keeper_, at, server.markdown_); }},
        {"textDocument/definition",
         [](Server&, const AnalysedText& document, Position at) { return definition(document, at); }},
        {"textDocument/documentSymbol", [](Server& server, const AnalysedText& document,
                                           Position) { return symbols(document, server.hierarchicalsymbols_); }},
        {"textDocument/completion", [](Server& server, const AnalysedText& document,
                                       Position at) { return completion(document, server.keeper_, at); }},
        {"textDocument/documentHighlight",
         [](Server&, const AnalysedText& document, Position at) { return highlights(document, at); }},
        {"textDocument/prepareRename",
         [](Server&, const AnalysedText& document, Position at) { return preparerename(document, at); }},
        {"textDocument/semanticTokens/full",
         [](Server&, const AnalysedText& document, Position) { return semantictokens(document, true, {}, {}); }},
        {"textDocument/foldingRange",
         [](Server&, const AnalysedText& document, Position) { return foldingranges(document); }},
    };
    if (method == "textDocument/codeAction") {
        known = true;
        return codeactions(params);
    }
    if (method == "textDocument/inlayHint" || method == "textDocument/semanticTokens/range") {
        known = true;
        const std::optional<AnalysedText> document = analysed(params);
        const json* range = member(params, "range");
        const json* start = range ? member(*range, "start") : nullptr;
        const json* end = range ? member(*range, "end") : nullptr;
        // Both ends of the range are required: without one of them the answer is null, not the
        // whole document.
        if (!document || !start || !end)
            return nullptr;
        if (method == "textDocument/semanticTokens/range")
            return semantictokens(*document, false, positionof(*start), positionof(*end));
        return inlayhints(*document, keeper_, positionof(*start), positionof(*end), hints_);
    }
    if (method == "textDocument/references" || method == "textDocument/rename") {
        known = true;
        const std::optional<AnalysedText> document = analysed(params);
        if (!document)
            return nullptr;
        if (method == "textDocument/rename") {
            // outcome can be dereferenced because analysed has just called evaluated, which sets
            // it. The document is certain to be in the map for the same reason, so at does not
            // throw.
            const Document& open = documents_.at(std::string(document->uri));
            return rename(*document, keeper_, *open.outcome, positionin(params), stringmember(params, "newName"));
        }
        const json* context = member(params, "context");
        const json* declarations = context ? member(*context, "includeDeclaration") : nullptr;
        // Declarations are left out only for a literal false. An absent context, an absent member
        // or a value of another type all count as true.
        return references(*document, positionin(params), !declarations || *declarations != false);
    }
    const auto feature = features.find(method);
    // Settled before the document is looked up, so an unknown method is reported as such even when
    // its params name no open document.
    known = feature != features.end();
    if (!known)
        return nullptr;
    const std::optional<AnalysedText> document = analysed(params);
    if (!document)
        return nullptr;
    return feature->second(*this, *document, positionin(params));
}

void Server::notification(const std::string& method, json& params)
{
    // Comes before the test of the flags below, so exit works in every state, even before
    // initialize. The status is 0 only if a shutdown request came first.
    if (method == "exit") {
        exitstatus_ = shutdown_ ? 0 : 1;
        return;
    }
    if (!initialized_ || shutdown_)
        return;
    if (method == "textDocument/didOpen" || method == "textDocument/didChange") {
        try {
            if (method == "textDocument/didOpen")
                opendocument(params);
            else
                change(params);
        } catch (const std::bad_alloc&) {
            // The failure may have come when some of the changes were already made or their texts
            // moved out of params, so the stored text may no longer match the client's. It is
            // given up until a whole text arrives. The uri is still in params, as it is only ever
            // copied from there.
            losttext(params);
        }
    } else if (method == "workspace/didChangeConfiguration") {
        const json* settings = member(params, "settings");
        const json* ours = settings ? member(*settings, "quorlscript") : nullptr;
        if (ours)
            readsettings(*ours);
    } else if (method == "textDocument/didClose") {
        const json* document = member(params, "textDocument");
        const std::string uri = document ? stringmember(*document, "uri") : std::string();
        // The empty list makes the editor take down the diagnostics it still shows for the closed
        // document. For a uri that was not open nothing is sent.
        if (documents_.erase(uri) > 0) {
            changed_.erase(uri);
            send({{"jsonrpc", "2.0"},
                  {"method", "textDocument/publishDiagnostics"},
                  {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
        }
    }
    // Other notifications ("initialized", "$/cancelRequest", ...) need nothing.
}

// Takes over only the settings that are present and boolean; the others keep their values, so a
// client may send just what changed. initialize passes its options directly, while a configuration
// change has them under "quorlscript".
void Server::readsettings(const json& settings)
{
    const json* hints = member(settings, "inlayHints");
    if (!hints)
        return;
    if (const json* references = member(*hints, "references"); references && references->is_boolean())
        hints_.references = references->get<bool>();
    if (const json* stored = member(*hints, "storedValues"); stored && stored->is_boolean())
        hints_.storedvalues = stored->get<bool>();
}

json Server::initialize(const json& params)
{
    // Each step passes null on to the next, so a client that leaves out any level of its
    // capabilities simply lacks the feature.
    const json* general = member(params, "capabilities");
    general = general ? member(*general, "general") : nullptr;
    const json* encodings = general ? member(*general, "positionEncodings") : nullptr;
    // UTF-8 is taken wherever it stands in the client's list, even after UTF-16. The choice is
    // reported back below and must not change later, since every position sent or received is
    // counted by encoding_.
    if (encodings && encodings->is_array())
        for (const json& offered : *encodings)
            if (offered == "utf-8")
                encoding_ = PositionEncoding::utf8;
    const json* textdocument = member(params, "capabilities");
    textdocument = textdocument ? member(*textdocument, "textDocument") : nullptr;
    const json* hover = textdocument ? member(*textdocument, "hover") : nullptr;
    const json* formats = hover ? member(*hover, "contentFormat") : nullptr;
    markdown_ =
        formats && formats->is_array() && std::find(formats->begin(), formats->end(), "markdown") != formats->end();
    const json* symbol = textdocument ? member(*textdocument, "documentSymbol") : nullptr;
    const json* hierarchical = symbol ? member(*symbol, "hierarchicalDocumentSymbolSupport") : nullptr;
    // Compared with true, not converted: a value that is not a boolean counts as no support
    // instead of throwing.
    hierarchicalsymbols_ = hierarchical && *hierarchical == true;
    if (const json* options = member(params, "initializationOptions"))
        readsettings(*options);
    // What is promised here has to agree with answer and notification. The sync kind asks for
    // incremental changes, which change applies; a provider listed without a handler would only
    // earn the client errors.
    return {{"capabilities",
             {{"positionEncoding", encoding_ == PositionEncoding::utf8 ? "utf-8" : "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
              {"hoverProvider", true},
              {"definitionProvider", true},
              {"documentSymbolProvider", true},
              {"completionProvider", {{"triggerCharacters", {"$"}}}},
              {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
              {"referencesProvider", true},
              {"documentHighlightProvider", true},
              {"renameProvider", {{"prepareProvider", true}}},
              {"inlayHintProvider", true},
              {"semanticTokensProvider", {{"legend", tokenlegend()}, {"full", true}, {"range", true}}},
              {"foldingRangeProvider", true}}},
            {"serverInfo", {{"name", "quorlscript-language-server"}}}};
}

void Server::opendocument(json& params)
{
    json* document = member(params, "textDocument");
    const std::string uri = document ? stringmember(*document, "uri") : std::string();
    if (uri.empty())
        return;
    // An already open uri is simply overwritten. The entry is made before the text is taken, so if
    // memory runs out from here on, losttext finds a document to mark as lost.
    Document& opened = documents_[uri];
    opened.lost = false;
    opened.text = takestring(*document, "text");
    // newtext must come after both assignments: it builds the script from text and reads lost to
    // decide whether there is a text at all.
    newtext(opened);
    changed_[uri] = true;
}

void Server::losttext(const json& params)
{
    const json* document = member(params, "textDocument");
    const auto found = documents_.find(document ? stringmember(*document, "uri") : std::string());
    if (found == documents_.end())
        return;
    Document& lost = found->second;
    // Swapping with an empty string gives the memory back, which clear need not do; memory is what
    // has just run out.
    std::string().swap(lost.text);
    lost.lost = true;
    newtext(lost);
    // Marked as changed so that the client is told about the lack of memory with the next
    // diagnostics.
    changed_[found->first] = true;
}

// Whole texts and ranges, in order, as the client sends them. A lost text
// takes only a whole one.
void Server::change(json& params)
{
    const json* document = member(params, "textDocument");
    const std::string uri = document ? stringmember(*document, "uri") : std::string();
    const auto found = documents_.find(uri);
    json* changes = member(params, "contentChanges");
    if (found == documents_.end() || !changes || !changes->is_array())
        return;
    std::string& text = found->second.text;
    // The analysed text's line index finds a position at once, as long as
    // the text is still that one: until the first change is made.
    const LineIndex* lines = found->second.analysis ? &found->second.analysis->lines : nullptr;
    // Positions count in the text as the changes before have left it. After "ab" is inserted at
    // the start of "xyz", character 3 of the next range lies between x and y. The old line index
    // would know nothing of that, so once a change is made byteoffset reads the text itself.
    const auto offset = [&](const json& position) {
        const Position at = positionof(position);
        return lines ? lines->offset(text, at, encoding_) : byteoffset(text, at.line, at.character, encoding_);
    };
    for (json& change : *changes) {
        const json* range = member(change, "range");
        std::string replacement = takestring(change, "text");
        if (!range) {
            text = std::move(replacement);
            found->second.lost = false;
            lines = nullptr;
            continue;
        }
        // Ranges into a lost text have nothing to refer to. A whole text later in the same list
        // clears the flag above, and the ranges after it are applied again.
        if (found->second.lost)
            continue;
        const json* start = member(*range, "start");
        const json* end = member(*range, "end");
        if (!start || !end)
            continue;
        const std::size_t from = offset(*start);
        // An end before the start would make the length wrap round. With from 5 and an end at 3,
        // to becomes 5 and the replacement is inserted at 5 with nothing removed.
        const std::size_t to = std::max(from, offset(*end));
        text.replace(from, to - from, replacement);
        lines = nullptr;
    }
    // Called once after all changes, so the script text is made only from the final text. It also
    // frees the analysis that lines pointed into, so it cannot move into the loop.
    newtext(found->second);
    changed_[uri] = true;
}

// Remakes the script text and its map from text and drops what was derived from the old one. Every
// path that alters text or lost must end here, or requests would be answered from a stale outcome
// and outline.
void Server::newtext(Document& document)
{
    document.outofmemory = document.lost;
    std::string().swap(document.script);
    document.map = {};
    if (!document.lost) {
        try {
            document.script = document.text;
            makescripttext(document.script, &document.map);
        } catch (const std::bad_alloc&) {
            // The script is given up but text is kept, unlike in losttext: later ranges still
            // apply to it, and the next change tries again to make the script.
            std::string().swap(document.script);
            document.map = {};
            document.outofmemory = true;
        }
    }
    // Each text gets a number no earlier one had, across all documents, because the counter
    // belongs to the server. The keeper is handed it along with the script.
    document.revision = ++revisions_;
    document.outcome.reset();
    document.analysis.reset();
}

// Evaluates at most once per text: the outcome stays until newtext resets it, so requests and
// diagnostics share one run. The reference returned is to the document's own outcome and ends with
// it.
const ScriptOutcome& Server::evaluated(Document& document)
{
    if (!document.outcome && document.outofmemory) {
        document.outcome = ScriptOutcome{};
        document.outcome->ending = ScriptOutcome::Ending::outofmemory;
        document.outcome->line = 1;
    }
    if (!document.outcome) {
        // A thread reads the text for its warnings while the keeper evaluates
        // it here: that thread reads the text and nothing else, never the
        // store, which the keeper alone evaluates into and then reads for the
        // warnings' names.
        const std::string& script = document.script;
        std::future<quorlwarnings::TextReading> reading;
        try {
            reading = std::async(std::launch::async, [&script] { return quorlwarnings::readstatements(script); });
        } catch (const std::system_error&) {
            // When no thread can be started the same reading is done on this thread, at the call
            // of get below, so the result is the same but comes later.
            reading = std::async(std::launch::deferred, [&script] { return quorlwarnings::readstatements(script); });
        }
        // If this throws, the future's destructor still waits for a started thread, so the script
        // is not changed or freed while it is being read.
        document.outcome = keeper_.evaluate(document.revision, document.script);
        document.warnings.clear();
        try {
            // Outside the test that follows, so the thread is waited for whatever the ending was.
            // Memory running out in here costs only the warnings; the outcome already set stands.
            quorlwarnings::TextReading read = reading.get();
            if (document.outcome->ending != ScriptOutcome::Ending::outofmemory)
                document.warnings = quorlwarnings::findwarnings(
                    std::move(read), {},
                    document.outcome->ending == ScriptOutcome::Ending::failed ? document.outcome->line : 0);
        } catch (const std::bad_alloc&) {
            document.warnings.clear();
        }
    }
    return *document.outcome;
}

// Brings a document's cached parts up to date and bundles them for the features. The result refers
// to the document's text and line index instead of holding them, so it must not be kept past the
// next change or close.
std::optional<AnalysedText> Server::analysed(const json& params)
{
    const json* textdocument = member(params, "textDocument");
    const auto found = documents_.find(textdocument ? stringmember(*textdocument, "uri") : std::string());
    if (found == documents_.end())
        return std::nullopt;
    Document& document = found->second;
    const ScriptOutcome& outcome = evaluated(document);
    if (document.outofmemory)
        return std::nullopt;
    if (!document.analysis)
        document.analysis = readtext(document);
    Document::Analysis& analysis = *document.analysis;
    // Neither readtext nor publishchanged fills this in, as it needs the keeper and the outcome.
    // The first request after a change does so, and later ones reuse it.
    if (!analysis.ran)
        analysis.ran =
            keeper_.statementsrun(document.revision, document.script, analysis.outline, analysis.scriptlines, outcome);
    return AnalysedText{found->first,
                        document.revision,
                        document.script,
                        analysis.outline,
                        EditorPlaces{document.text, analysis.lines, document.map, encoding_},
                        *analysis.ran};
}

// The editor's lines are found on a thread of their own while the script
// text is cut; both read their text and nothing else.
std::unique_ptr<Server::Document::Analysis> Server::readtext(const Document& document)
{
    const std::string& text = document.text;
    std::future<LineIndex> editorlines;
    try {
        editorlines = std::async(std::launch::async, [&text] { return LineIndex(text); });
    } catch (const std::system_error&) {
        editorlines = std::async(std::launch::deferred, [&text] { return LineIndex(text); });
    }
    Outline outline = makeoutline(document.script);
    LineIndex scriptlines(document.script);
    return std::make_unique<Document::Analysis>(
        Document::Analysis{std::move(outline), std::move(scriptlines), editorlines.get(), std::nullopt});
}

// Each changed document is evaluated into the store on this thread while a
// thread of its own cuts the same text into its outline, reading the text
// and nothing else: never the store, which stays the keeper's. The text
// cannot change meanwhile, as the outline is taken before this returns. The
// diagnostic goes out first; requests then find the outline made.
void Server::publishchanged()
{
    for (const auto& [uri, changed] : changed_) {
        const auto found = documents_.find(uri);
        if (!changed || found == documents_.end())
            continue;
        Document& document = found->second;
        std::future<std::unique_ptr<Document::Analysis>> outline;
        // Skipped when a request has already made the analysis since the last change, or when
        // there is no script text to cut.
        if (!document.analysis && !document.outofmemory)
            outline = readtextaside(document);
        // While the outline's thread runs, nothing called from here may write the document's text,
        // script or map. evaluated keeps to that: it sets only the outcome and the warnings.
        try {
            send({{"jsonrpc", "2.0"},
                  {"method", "textDocument/publishDiagnostics"},
                  {"params", {{"uri", uri}, {"diagnostics", diagnostics(document)}}}});
        } catch (const std::bad_alloc&) {
            // The document keeps its last diagnostic until it changes again.
        }
        // Not valid when no reading was started or it could not be set up for lack of memory; get
        // on such a future must not be called. In the deferred case the outline is cut here, after
        // the diagnostic has gone out.
        if (outline.valid()) {
            try {
                document.analysis = outline.get();
            } catch (const std::bad_alloc&) {
                // Made again when a request needs it.
            }
        }
    }
    changed_.clear();
}

std::future<std::unique_ptr<Server::Document::Analysis>> Server::readtextaside(const Document& document)
{
    const Document* read = &document;
    try {
        return std::async(std::launch::async, [read] { return readtext(*read); });
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, [read] { return readtext(*read); });  // no thread to be had
    } catch (const std::bad_alloc&) {
        return {};  // made when a request needs it
    }
}

// The warnings of the statements that ran, then the error that ends
// evaluation, on the line qrlcheck names, with its words.
json Server::diagnostics(Document& document)
{
    const ScriptOutcome& run = evaluated(document);
    json all = json::array();
    // Handed from one warning to the next, so that warnings in text order are placed in a single
    // walk over the text instead of each being counted from the start.
    std::pair<std::size_t, Position> known{0, Position{}};
    for (const quorlwarnings::Warning& warning : document.warnings)
        all.push_back(warningdiagnostic(document, warning, known));
    std::string message;
    if (run.ending == ScriptOutcome::Ending::failed)
        message = run.error->message;
    else if (run.ending == ScriptOutcome::Ending::outofmemory)
        message = "not enough memory to evaluate this file";
    else
        return all;
    // The engine's line, as the editor's positions: a NUL ends a line for
    // the engine but not for the editor.
    const std::string& script = document.script;
    std::size_t start = 0;
    for (std::uint32_t line = 1; line < run.line && start < script.size(); ++line)
        start = std::min(script.find('\n', start), script.size() - 1) + 1;
    const std::size_t end = std::min(script.find('\n', start), script.size());
    const auto at = [&](std::size_t scriptoffset) {
        const Position position = positionat(document.text, document.map.original(scriptoffset), encoding_);
        return json{{"line", position.line}, {"character", position.character}};
    };
    const json range = {{"start", at(start)}, {"end", at(end)}};
    all.push_back({{"range", range}, {"severity", 1}, {"source", "quorlscript"}, {"message", message}});
    return all;
}

namespace {

// The position of offset in text, read on from a known position before it.
Position positionfrom(std::string_view text, std::pair<std::size_t, Position>& known, std::size_t offset,
                      PositionEncoding encoding)
{
    // The walk only goes forward. An offset before the known place, as when warnings overlap,
    // starts again from the beginning of the text. known must come from the same text and
    // encoding.
    if (offset < known.first)
        known = {0, Position{}};
    const Position step = positionat(text.substr(known.first), offset - known.first, encoding);
    Position at = known.second;
    // From known (2, 4), a step of (0, 3) stays on the line and gives (2, 7), while a step of (1,
    // 1) crosses a line end and gives (3, 1): characters add up only within one line.
    if (step.line == 0) {
        at.character += step.character;
    } else {
        at.line += step.line;
        at.character = step.character;
    }
    known = {offset, at};
    return at;
}

json positionjson(Position position)
{
    return {{"line", position.line}, {"character", position.character}};
}

}  // namespace

json Server::warningdiagnostic(const Document& document, const quorlwarnings::Warning& warning,
                               std::pair<std::size_t, Position>& known) const
{
    // The warning's places are in the script text, so each goes through the map to the editor's
    // text first. Start is found before end so that the walk goes forward, leaving known at the
    // end for the next warning.
    const Position start = positionfrom(document.text, known, document.map.original(warning.begin), encoding_);
    const Position end = positionfrom(document.text, known, document.map.original(warning.end), encoding_);
    return {{"range", {{"start", positionjson(start)}, {"end", positionjson(end)}}},
            {"severity", 2},
            {"code", quorlwarnings::kindof(warning).code},
            {"source", "quorlscript"},
            {"message", quorlwarnings::say(warning)}};
}

// The client names the range and the diagnostics it shows there; the fixes
// come from the warnings found with the text, whose parts the range touches.
json Server::codeactions(const json& params)
{
    const json* textdocument = member(params, "textDocument");
    const std::string uri = textdocument ? stringmember(*textdocument, "uri") : std::string();
    const auto found = documents_.find(uri);
    if (found == documents_.end())
        return json::array();
    Document& document = found->second;
    // Makes sure the warnings have been looked for in the current text. The outline is not needed,
    // so this does not go through analysed, and positions are found with byteoffset instead of the
    // line index.
    evaluated(document);
    if (document.outofmemory)
        return json::array();
    const json* range = member(params, "range");
    const auto scriptoffset = [&](const char* end) {
        const json* place = range ? member(*range, end) : nullptr;
        Position position;
        if (place && place->is_object()) {
            const json* line = member(*place, "line");
            const json* character = member(*place, "character");
            position.line = line && line->is_number_unsigned() ? line->get<std::size_t>() : 0;
            position.character = character && character->is_number_unsigned() ? character->get<std::size_t>() : 0;
        }
        return document.map.script(byteoffset(document.text, position.line, position.character, encoding_));
    };
    const std::size_t from = scriptoffset("start");
    const std::size_t to = scriptoffset("end");
    json actions = json::array();
    std::pair<std::size_t, Position> known{0, Position{}};
    for (const quorlwarnings::Warning& warning : document.warnings) {
        // Touching counts at both ends: for a warning from 10 to 14, a cursor at 14 (from and to
        // both 14) gets the fix, and one at 15 does not. Warnings without a fix are passed over.
        if (!warning.fix || warning.end < from || warning.begin > to)
            continue;
        json diagnostic = warningdiagnostic(document, warning, known);
        // A place of its own for the fix, which may lie before the warning's end. Using known here
        // could send the walk for the next warning back to the start.
        std::pair<std::size_t, Position> again{0, Position{}};
        const Position start = positionfrom(document.text, again, document.map.original(warning.fix->begin), encoding_);
        const Position end = positionfrom(document.text, again, document.map.original(warning.fix->end), encoding_);
        json edit = {{"range", {{"start", positionjson(start)}, {"end", positionjson(end)}}},
                     {"newText", warning.fix->replacement}};
        actions.push_back({{"title", "Fix: " + quorlwarnings::say(warning)},
                           {"kind", "quickfix"},
                           {"diagnostics", json::array({std::move(diagnostic)})},
                           {"isPreferred", true},
                           {"edit", {{"changes", {{uri, json::array({std::move(edit)})}}}}}});
    }
    return actions;
}

void Server::send(const json& message)
{
    // Texts may hold bytes that are not UTF-8, and error messages can quote them. With replace
    // these become replacement characters; the default would throw and the client would get no
    // message.
    writeframe(out_, message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Server::respond(const json& id, json result)
{
    // Moved, not copied: a document's symbols are a large answer.
    send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

// id is the request's own, or null where none could be read, as for bad frames and bad JSON.
void Server::fail(const json& id, int code, const std::string& message)
{
    send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}
