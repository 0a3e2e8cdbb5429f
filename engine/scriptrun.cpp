/*
 * Runs a script through the engine and turns each exception it can end with into a value. Every
 * entry point ends in evaluatescriptinplace, whose handlers pick the kind and line, while the
 * helpers above it add the user's wording. The engine's store and its errorline() are shared by
 * the whole process, so a run's line has to be read before the next evaluation.
 */
#include "scriptrun.h"

#include "quorlscript.h"

#include <new>
#include <stdexcept>
#include <string_view>

namespace {

bool isnumberconversion(std::string_view what)
{
    // Compares the characters, not the pointers, so a what() text from any buffer matches.
    return what == "stoi" || what == "stoll";
}

// What the user reads for each kind; a script error's own message is plain
// enough as it stands.
std::string plainwords(ScriptError::Kind kind, const std::string& what)
{
    switch (kind) {
    case ScriptError::Kind::script:
        return what;
    case ScriptError::Kind::notanumber:
        return "The value is not a whole number.";
    case ScriptError::Kind::numberoutofrange:
        return "The number is out of range for its type.";
    case ScriptError::Kind::emptystring:
        return "The string value is empty: there are no quotes to take from it.";
    case ScriptError::Kind::wrongkind:
        return "A referenced variable holds a value of the wrong kind.";
    }
    // Reached only for a value outside the enumerators; without a default label, compilers can
    // warn when a new Kind has no case.
    return what;
}

ScriptError classified(ScriptError::Kind kind, std::string what, std::uint32_t line)
{
    // Must come before the return, which moves what away: for Kind::script the message is a copy
    // of it.
    std::string message = plainwords(kind, what);
    return ScriptError{kind, std::move(what), line, std::move(message)};
}

}  // namespace

const char* typetext(std::int32_t type)
{
    static const char* const texts[] = {"INTEGER", "BOOLEAN", "STRING", "BIGNUM", "BYTE", "FLOAT"};
    // IDs start at 1, the array at 0: 1 gives "INTEGER", 6 gives "FLOAT", and 0 or 7 gives "".
    return type >= 1 && type <= 6 ? texts[type - 1] : "";
}

ScriptOutcome evaluatescript(std::string script, const quorlscript::Progress& goon, std::string_view source)
{
    return evaluatescriptinplace(script, goon, source);
}

ScriptOutcome evaluatescriptinplace(const std::string& script, const quorlscript::Progress& goon,
                                    std::string_view source)
{
    using Ending = ScriptOutcome::Ending;
    using Kind = ScriptError::Kind;
    const auto failed = [](Kind kind, std::string what, std::uint32_t line) {
        return ScriptOutcome{Ending::failed, line, classified(kind, std::move(what), line)};
    };
    try {
        if (quorlscript::evalinplace(script, goon, source))
            return ScriptOutcome{};
        return ScriptOutcome{Ending::stopped, quorlscript::errorline(), std::nullopt};
    } catch (const QRL_EXCEPTION& e) {
        // This exception carries its own line; the standard and boost ones below do not, so they
        // take errorline().
        return failed(Kind::script, e.what(), e.line());
    } catch (const std::invalid_argument& e) {
        return failed(Kind::notanumber, e.what(), quorlscript::errorline());
    } catch (const std::out_of_range& e) {
        // Number conversions and substr throw the same type, so only the text separates them:
        // "stoll" means out of range, any text but the two names an empty string.
        const Kind kind = isnumberconversion(e.what()) ? Kind::numberoutofrange : Kind::emptystring;
        return failed(kind, e.what(), quorlscript::errorline());
    } catch (const boost::bad_any_cast& e) {
        return failed(Kind::wrongkind, e.what(), quorlscript::errorline());
    } catch (const std::bad_alloc&) {
        return ScriptOutcome{Ending::outofmemory, quorlscript::errorline(), std::nullopt};
    }
}

std::optional<ScriptError> runscript(std::string script)
{
    return runscript(std::move(script), quorlscript::Progress());
}

// Running out of memory leaves runscript as std::bad_alloc, as it always has.
std::optional<ScriptError> runscript(std::string script, const quorlscript::Progress& goon)
{
    ScriptOutcome outcome = evaluatescript(std::move(script), goon);
    if (outcome.ending == ScriptOutcome::Ending::outofmemory)
        throw std::bad_alloc();
    // A stopped run gives an empty optional, just as a finished one does.
    return std::move(outcome.error);
}
