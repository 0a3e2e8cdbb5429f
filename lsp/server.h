// The language server: JSON-RPC 2.0 over framed messages. Each document is
// evaluated on its own, in a fresh store, as qrlcheck evaluates one file.
#pragma once

#include "framing.h"
#include "inlayhints.h"
#include "languagefeatures.h"
#include "outline.h"
#include "positions.h"
#include "storekeeper.h"
#include "warnings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Server {
public:
    explicit Server(std::ostream& out) : out_(out) {}

    // Answers one frame as read.
    void handle(const Frame& frame);
    // Evaluates the documents changed since the last call and publishes
    // their diagnostics: a burst of changes is evaluated once. Each one's
    // outline, which hover and the other requests read, is made meanwhile.
    void publishchanged();

    // Whether "exit" came, and the status it asks for: 0 after "shutdown".
    bool ended() const { return exitstatus_.has_value(); }
    int exitstatus() const { return exitstatus_.value_or(1); }

private:
    // One open document, and what is known of its text, made when first needed.
    // The editor's text is what its positions count in; the script text,
    // made of it as a file's bytes are made into script text, is what the
    // engine evaluates and the outline cuts.
    struct Document {
        std::string text;
        std::string script;
        ScriptTextMap map;           // where the script text's bytes are in the editor's
        std::uint64_t revision = 0;  // the server's number for this text
        // Memory ran out making the script text; lost: also keeping the
        // editor's text, which only a whole new text brings back.
        bool outofmemory = false;
        bool lost = false;
        std::optional<ScriptOutcome> outcome;
        std::vector<quorlwarnings::Warning> warnings;  // of the statements that ran, found with the outcome
        struct Analysis {
            Outline outline;
            LineIndex scriptlines;           // the engine's lines, which its errors name
            LineIndex lines;                 // the editor's lines
            std::optional<std::size_t> ran;  // the statements that ran, once asked
        };
        std::unique_ptr<Analysis> analysis;
    };

    void handlemessage(nlohmann::json& message);
    void request(const nlohmann::json& id, const std::string& method, const nlohmann::json& params);
    void notification(const std::string& method, nlohmann::json& params);
    nlohmann::json initialize(const nlohmann::json& params);
    void change(nlohmann::json& params);
    void opendocument(nlohmann::json& params);
    // What memory running out while a notification changed a document leaves.
    void losttext(const nlohmann::json& params);
    nlohmann::json diagnostics(Document& document);
    // A warning as a diagnostic, its range found from a place already known
    // before it (the warnings come in the text's order).
    nlohmann::json warningdiagnostic(const Document& document, const quorlwarnings::Warning& warning,
                                     std::pair<std::size_t, Position>& known) const;
    // The fixes of the warnings whose parts the range touches.
    nlohmann::json codeactions(const nlohmann::json& params);
    // The client's settings: {"inlayHints": {"references": bool, "storedValues": bool}}.
    void readsettings(const nlohmann::json& settings);
    static std::unique_ptr<Document::Analysis> readtext(const Document& document);
    static std::future<std::unique_ptr<Document::Analysis>> readtextaside(const Document& document);
    void newtext(Document& document);
    const ScriptOutcome& evaluated(Document& document);
    // The document a request names, analysed; null when it is not open.
    std::optional<AnalysedText> analysed(const nlohmann::json& params);
    nlohmann::json answer(const std::string& method, const nlohmann::json& params, bool& known);

    void send(const nlohmann::json& message);
    void respond(const nlohmann::json& id, nlohmann::json result);
    void fail(const nlohmann::json& id, int code, const std::string& message);

    std::ostream& out_;
    bool initialized_ = false;
    bool shutdown_ = false;
    std::optional<int> exitstatus_;
    PositionEncoding encoding_ = PositionEncoding::utf16;
    bool markdown_ = false;                      // hover may answer in Markdown
    bool hierarchicalsymbols_ = false;           // symbols may be DocumentSymbol objects
    HintKinds hints_;                            // the inlay hints the client's settings ask for
    std::map<std::string, Document> documents_;  // by URI
    std::map<std::string, bool> changed_;        // URIs to evaluate again
    std::uint64_t revisions_ = 0;
    StoreKeeper keeper_;
};
