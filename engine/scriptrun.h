/// @file
/// Running a script and classifying how it ended: the one place that turns
/// the engine's exceptions into outcomes, with plain words for each, for
/// programs that show them to a user. evaluatescript says every way a run
/// can end (stopped and out of memory too); runscript, the older call, says
/// only which error ended it.
#pragma once

#include "quorlscript.h"

#include <cstdint>
#include <optional>
#include <string>

/// How a script ended when the engine met one of its errors.
struct ScriptError {
    /// The engine's documented errors (quorlscript::eval says when each comes).
    enum class Kind {
        script,            ///< QRL_EXCEPTION: what is its qrlmessage text
        notanumber,        ///< std::invalid_argument from a number conversion: what is "stoi" or "stoll"
        numberoutofrange,  ///< std::out_of_range from a number conversion: what is "stoi" or "stoll"
        emptystring,       ///< std::out_of_range from taking the quotes off an empty string value
        wrongkind,         ///< boost::bad_any_cast: a referenced value held in another representation
    };

    Kind kind;            ///< which of the engine's errors
    std::string what;     ///< the exception's own what()
    std::uint32_t line;   ///< the line of the ";" that ends the failing statement
    std::string message;  ///< what went wrong, in plain words, for the user
};

/// How one run of a script ended.
struct ScriptOutcome {
    enum class Ending {
        finished,     ///< every statement was evaluated
        stopped,      ///< goon asked to stop: line is the statement that ran last
        failed,       ///< one of the engine's errors ended it: error says which
        outofmemory,  ///< memory ran out (std::bad_alloc): line is the statement that needed it
    };

    Ending ending = Ending::finished;
    std::uint32_t line = 0;            ///< where it ended; 0 when finished
    std::optional<ScriptError> error;  ///< set when, and only when, it failed
};

/// The name a user sees for a type ID: "INTEGER" to "FLOAT", or "" for none.
QUORLSCRIPT_EXPORT const char* typetext(std::int32_t type);

/// Evaluates the script into the engine's store. On an error of the engine's,
/// gives its classification; the variables defined before the failing
/// statement stay in the store. Anything else leaves as it came, running out
/// of memory too (std::bad_alloc), with the store as after a script error.
QUORLSCRIPT_EXPORT std::optional<ScriptError> runscript(std::string script);

/// The same, with goon told how far evaluation is and able to stop it, as
/// quorlscript::eval with goon does; stopping is no error.
QUORLSCRIPT_EXPORT std::optional<ScriptError> runscript(std::string script, const quorlscript::Progress& goon);

/// Evaluates the script into the engine's store, with goon (which may be
/// empty) told how far evaluation is and source naming the script, as
/// quorlscript::eval takes them, and says how the run ended. Whatever way it
/// ended, the variables defined before its last statement stay in the store;
/// nothing is thrown for the engine's errors or for running out of memory.
QUORLSCRIPT_EXPORT ScriptOutcome evaluatescript(std::string script,
                                                const quorlscript::Progress& goon = quorlscript::Progress(),
                                                std::string_view source = {});

/// The same, reading the caller's script where it lies, as
/// quorlscript::evalinplace does.
QUORLSCRIPT_EXPORT ScriptOutcome evaluatescriptinplace(const std::string& script,
                                                       const quorlscript::Progress& goon = quorlscript::Progress(),
                                                       std::string_view source = {});
