/*
 * Runs a script through the engine and turns the exception types it catches into a line number and
 * a message; other exceptions pass to the caller.
 */
#include "scriptrun.h"

#include "quorlscript.h"

#include <stdexcept>
#include <string_view>

namespace {

// libstdc++ puts the failing function's name in what(), which tells a std::stoi or std::stoll
// overflow from other out_of_range errors.
bool isnumberconversion(std::string_view what)
{
    return what == "stoi" || what == "stoll";
}

std::string describe(const std::out_of_range& e)
{
    if (isnumberconversion(e.what()))
        return "The number is out of range for its type.";
    return "The string value is empty: there are no quotes to take from it.";
}

}  // namespace

const char* typetext(std::int32_t type)
{
    static const char* const texts[] = {"INTEGER", "BOOLEAN", "STRING", "BIGNUM", "BYTE", "FLOAT"};
    // IDs start at 1: 1 gives texts[0], "INTEGER"; 0, 7 and negative IDs give "".
    return type >= 1 && type <= 6 ? texts[type - 1] : "";
}

std::optional<ScriptError> runscript(std::string script)
{
    std::string message;
    try {
        quorlscript::eval(std::move(script));
        return std::nullopt;
    } catch (const QRL_EXCEPTION& e) {
        message = e.what();
    } catch (const std::invalid_argument&) {
        message = "The value is not a whole number.";
    } catch (const std::out_of_range& e) {
        message = describe(e);
    } catch (const boost::bad_any_cast&) {
        message = "A referenced variable holds a value of the wrong kind.";
    }
    return ScriptError{quorlscript::errorline(), message};
}
