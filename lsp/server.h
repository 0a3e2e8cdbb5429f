// The language server: JSON-RPC 2.0 over framed messages. Each document is
// evaluated on its own, in a fresh store, as qrlcheck evaluates one file.
#pragma once

#include "framing.h"
#include "positions.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <ostream>
#include <string>

class Server {
public:
    explicit Server(std::ostream& out) : out_(out) {}

    // Answers one frame as read.
    void handle(const Frame& frame);
    // Evaluates the documents changed since the last call and publishes
    // their diagnostics: a burst of changes is evaluated once.
    void publishchanged();

    // Whether "exit" came, and the status it asks for: 0 after "shutdown".
    bool ended() const { return exitstatus_.has_value(); }
    int exitstatus() const { return exitstatus_.value_or(1); }

private:
    void handlemessage(const nlohmann::json& message);
    void request(const nlohmann::json& id, const std::string& method, const nlohmann::json& params);
    void notification(const std::string& method, const nlohmann::json& params);
    nlohmann::json initialize(const nlohmann::json& params);
    void change(const nlohmann::json& params);
    nlohmann::json diagnostics(const std::string& text);

    void send(const nlohmann::json& message);
    void respond(const nlohmann::json& id, const nlohmann::json& result);
    void fail(const nlohmann::json& id, int code, const std::string& message);

    std::ostream& out_;
    bool initialized_ = false;
    bool shutdown_ = false;
    std::optional<int> exitstatus_;
    PositionEncoding encoding_ = PositionEncoding::utf16;
    std::map<std::string, std::string> documents_;  // by URI
    std::map<std::string, bool> changed_;           // URIs to evaluate again
};
