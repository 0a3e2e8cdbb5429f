// Renders the whole store and the outcome of an eval call as short texts, so
// that engine tests can state expectations as data.
#pragma once

#include "quorlscript.h"
#include "scriptrun.h"

#include <string>

namespace testing_support {

// "name=TYPE value" per entry, joined by " | ". Each value is read in the
// representation its type ID names, so a wrong representation throws.
inline std::string dump()
{
    const VariableStack& s = *quorlscript::stack();
    std::string out;
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        if (i)
            out += " | ";
        out += s.names[i] + "=";
        const boost::any& v = s.values[i];
        switch (s.types[i]) {
        case QRL_INTEGER:
            out += "INTEGER " + std::to_string(boost::any_cast<std::int32_t>(v));
            break;
        case QRL_BOOLEAN:
            out += "BOOLEAN " + std::to_string(boost::any_cast<std::int32_t>(v));
            break;
        case QRL_STRING:
            out += "STRING \"" + boost::any_cast<std::string>(v) + "\"";
            break;
        case QRL_BIGNUM:
            out += "BIGNUM " + std::to_string(boost::any_cast<std::int64_t>(v));
            break;
        case QRL_BYTE:
            out += "BYTE " + std::to_string(boost::any_cast<std::uint8_t>(v));
            break;
        case QRL_FLOAT:
            out += "FLOAT \"" + boost::any_cast<std::string>(v) + "\"";
            break;
        default:
            out += "type " + std::to_string(s.types[i]);
            break;
        }
    }
    return out;
}

// "ok", or the error's kind, message and line: "No logic value! @3",
// "invalid_argument stoi @1", "out_of_range substr @2", "bad_any_cast @1".
// A script error whose line differs from the engine's errorline() says so.
inline std::string outcome(const std::string& script)
{
    const auto error = runscript(script);
    if (!error)
        return "ok";
    const std::string line = " @" + std::to_string(error->line);
    switch (error->kind) {
    case ScriptError::Kind::script:
        if (error->line != quorlscript::errorline())
            return "line mismatch: " + std::to_string(error->line) + " @" + std::to_string(quorlscript::errorline());
        return error->what + line;
    case ScriptError::Kind::notanumber:
        return "invalid_argument " + error->what + line;
    case ScriptError::Kind::numberoutofrange:
        return "out_of_range " + error->what + line;
    case ScriptError::Kind::emptystring:
        return "out_of_range " +
               std::string(error->what.rfind("basic_string::substr", 0) == 0 ? "substr" : error->what) + line;
    case ScriptError::Kind::wrongkind:
        return "bad_any_cast" + line;
    }
    return "unknown";
}

}  // namespace testing_support
