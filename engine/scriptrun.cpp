#include "scriptrun.h"

#include "quorlscript.h"

#include <stdexcept>
#include <string_view>

namespace {

bool isnumberconversion(std::string_view what)
{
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
    return what;
}

ScriptError classified(ScriptError::Kind kind, std::string what, std::uint32_t line)
{
    std::string message = plainwords(kind, what);
    return ScriptError{kind, std::move(what), line, std::move(message)};
}

}  // namespace

const char* typetext(std::int32_t type)
{
    static const char* const texts[] = {"INTEGER", "BOOLEAN", "STRING", "BIGNUM", "BYTE", "FLOAT"};
    return type >= 1 && type <= 6 ? texts[type - 1] : "";
}

std::optional<ScriptError> runscript(std::string script)
{
    return runscript(std::move(script), quorlscript::Progress());
}

std::optional<ScriptError> runscript(std::string script, const quorlscript::Progress& goon)
{
    using Kind = ScriptError::Kind;
    try {
        quorlscript::eval(std::move(script), goon);
        return std::nullopt;
    } catch (const QRL_EXCEPTION& e) {
        return classified(Kind::script, e.what(), e.line());
    } catch (const std::invalid_argument& e) {
        return classified(Kind::notanumber, e.what(), quorlscript::errorline());
    } catch (const std::out_of_range& e) {
        const Kind kind = isnumberconversion(e.what()) ? Kind::numberoutofrange : Kind::emptystring;
        return classified(kind, e.what(), quorlscript::errorline());
    } catch (const boost::bad_any_cast& e) {
        return classified(Kind::wrongkind, e.what(), quorlscript::errorline());
    }
}
