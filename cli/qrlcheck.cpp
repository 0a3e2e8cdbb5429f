// qrlcheck: evaluates quorlscript files as the viewer's File > Open does, one
// after another into one store, and prints every variable.
#include "narrowtext.h"
#include "quorlscript.h"
#include "scriptfile.h"
#include "scriptrun.h"
#include "unicode.h"
#include "version.h"

#include <nlohmann/json.hpp>
#include <wx/cmdline.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum Status { evaluated = 0, scripterror = 1, refused = 2 };

const char* const usage = "Usage: qrlcheck [--json] FILE...\n";

const char* const help = "Evaluates quorlscript files in the order given into one store, as successive\n"
                         "File > Open commands of quorlview do, and prints every variable, one a line:\n"
                         "its name, type and value, separated by single spaces. Control characters and\n"
                         "the backslash are escaped as \\n, \\t, \\\\ and \\xNN. A FILE of - is standard input.\n"
                         "\n"
                         "  --json     print a JSON array of {name, type, type_id, value} instead\n"
                         "  --help     show this help and exit\n"
                         "  --version  show the version and exit\n"
                         "\n"
                         "Errors go to standard error as FILE:LINE: error: MESSAGE.\n"
                         "Exit status: 0 when every file was evaluated, 1 when a script error occurred,\n"
                         "2 for a usage error, a file that cannot be read, decoded or represented, or\n"
                         "too little memory to evaluate a file.\n";

// Keeps the toolkit's own messages off standard error; the reading function
// still learns the system's reason through its own log chain.
class SilentLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override {}
};

std::string utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// What the user reads: the engine's bytes in the locale's encoding, with
// each invalid byte as U+FFFD, written out as UTF-8. In a UTF-8 locale, valid
// bytes are that already.
std::string readable(const std::string& bytes)
{
    if (isutf8locale() && isvalidutf8(bytes.data(), bytes.size()))
        return bytes;
    return utf8(fromnarrow(bytes));
}

// Appends the text with backslashes and control characters escaped.
void appendescaped(std::string& out, const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else
            out += c;
    }
}

// Calls visit(name, type, value) for every variable in store order, the value
// rendered as the viewer's Data box renders it.
template <typename Visit>
void eachvariable(Visit visit)
{
    const VariableStack& store = *quorlscript::stack();
    for (std::size_t i = 0; i < store.names.size(); ++i)
        visit(store.names[i], store.types[i], quorlscript::context("$" + store.names[i], 0));
}

// A million lines are written from one buffer, a megabyte at a time.
void printlines()
{
    constexpr std::size_t chunk = 1 << 20;
    std::string out;
    out.reserve(chunk + 4096);
    eachvariable([&out](const std::string& name, std::int32_t type, const std::string& value) {
        appendescaped(out, readable(name));
        out += ' ';
        out += typetext(type);
        out += ' ';
        appendescaped(out, readable(value));
        out += '\n';
        if (out.size() >= chunk) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    });
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

nlohmann::json bytearray(const std::string& bytes)
{
    nlohmann::json array = nlohmann::json::array();
    for (const char c : bytes)
        array.push_back(static_cast<unsigned char>(c));
    return array;
}

void printjson()
{
    nlohmann::json out = nlohmann::json::array();
    eachvariable([&out](const std::string& name, std::int32_t type, const std::string& value) {
        nlohmann::json entry = {
            {"name", readable(name)}, {"type", typetext(type)}, {"type_id", type}, {"value", readable(value)}};
        if (!isvalidutf8(name.data(), name.size()))
            entry["name_bytes"] = bytearray(name);
        if (!isvalidutf8(value.data(), value.size()))
            entry["value_bytes"] = bytearray(value);
        out.push_back(std::move(entry));
    });
    std::cout << out.dump(2) << '\n';
}

void reporterror(const wxString& path, std::uint32_t line, const std::string& message)
{
    std::cerr << utf8(path) << ':' << line << ": error: " << message << '\n';
}

// "-" is standard input, named as compilers name it.
Status readandevaluate(const wxString& argument, const wxString& path)
{
    const bool standardinput = argument == "-";
    ScriptFile file = standardinput ? readscript(STDIN_FILENO) : readscript(argument);
    switch (file.problem) {
    case ScriptFile::Problem::undecodable:
    case ScriptFile::Problem::unrepresentable:
        reporterror(path, file.line, problemtext(file));
        return refused;
    case ScriptFile::Problem::unreadable:
    case ScriptFile::Problem::none:
        break;
    }
    // What was read before a read error is evaluated, as the viewer does.
    Status status = evaluated;
    if (file.problem == ScriptFile::Problem::unreadable) {
        std::cerr << utf8(path) << ": error: " << utf8(file.reason) << '\n';
        status = refused;
    }
    if (const auto error = runscript(std::move(file.script))) {
        reporterror(path, error->line, readable(error->message));
        status = std::max(status, scripterror);
    }
    return status;
}

// Running out of memory ends this file's evaluation like an error: what it
// held is freed by then, and the variables defined before stay.
Status check(const wxString& argument)
{
    const wxString path = argument == "-" ? wxString("<stdin>") : argument;
    try {
        return readandevaluate(argument, path);
    } catch (const std::bad_alloc&) {
        std::cerr << utf8(path) << ": error: not enough memory to evaluate this file\n";
        return refused;
    }
}

// The parser's own messages about a command line it cannot take.
class UsageErrors : public wxMessageOutput {
public:
    void Output(const wxString& text) override
    {
        std::string line = utf8(text);
        if (line.empty() || line.back() != '\n')
            line += '\n';
        std::cerr << "qrlcheck: " << line;
    }
};

void describecommandline(wxCmdLineParser& parser)
{
    static const wxCmdLineEntryDesc options[] = {
        {wxCMD_LINE_SWITCH, "h", "help", nullptr, wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, nullptr, "version", nullptr, wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, nullptr, "json", nullptr, wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "FILE", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    parser.SetDesc(options);
    parser.SetSwitchChars("-");
}

int checkfiles(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "");
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::cerr << "qrlcheck: the toolkit's base library could not start\n";
        return refused;
    }
    // The toolkit keeps both from here to the end of the process.
    delete wxLog::SetActiveTarget(new SilentLog);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)
    delete wxMessageOutput::Set(new UsageErrors);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)

    wxCmdLineParser parser(argc, argv);
    describecommandline(parser);
    switch (parser.Parse(false)) {
    case -1:
        std::cout << usage << '\n' << help;
        return evaluated;
    case 0:
        break;
    default:
        std::cerr << usage;
        return refused;
    }
    if (parser.Found("version")) {
        std::cout << "qrlcheck (quorlview) " QUORLVIEW_VERSION "\n";
        return evaluated;
    }
    if (parser.GetParamCount() == 0) {
        std::cerr << "qrlcheck: no file given\n" << usage;
        return refused;
    }

    Status status = evaluated;
    for (std::size_t i = 0; i < parser.GetParamCount(); ++i)
        status = std::max(status, check(parser.GetParam(i)));
    if (parser.Found("json"))
        printjson();
    else
        printlines();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // Running out of memory on a huge file, say, is reported, not a crash.
    try {
        return checkfiles(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "qrlcheck: error: not enough memory\n";
    } catch (const std::exception& e) {
        std::cerr << "qrlcheck: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "qrlcheck: an unexpected error ended the check\n";
    }
    return refused;
}
