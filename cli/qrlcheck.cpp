// qrlcheck: evaluates quorlscript files as the viewer's File > Open does, one
// after another into one store, and prints every variable, or the ones asked
// for.
#include "filenames.h"
#include "narrowtext.h"
#include "output.h"
#include "quorlscript.h"
#include "scriptfile.h"
#include "scriptrun.h"
#include "toolkitchecks.h"
#include "unicode.h"
#include "valuetext.h"
#include "version.h"
#include "warnings.h"

#include <wx/cmdline.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum Status { evaluated = 0, scripterror = 1, refused = 2, undefined = 3 };

const char* const usage =
    "Usage: qrlcheck [-q] [-w | --warnings=error] [--json] [--show-origin] [--get NAME [--type]]... [--color=WHEN] "
    "FILE...\n";

const char* const help = "Evaluates quorlscript files in the order given into one store, as successive\n"
                         "File > Open commands of quorlview do, and prints every variable, one a line:\n"
                         "its name, type and value, separated by single spaces. Control characters and\n"
                         "the backslash are escaped as \\n, \\t, \\\\ and \\xNN. A FILE of - is standard input.\n"
                         "\n"
                         "  --json          print a JSON array of {name, type, type_id, value} instead\n"
                         "  --get NAME      print only that variable's value, as it is held (no escaping),\n"
                         "                  one newline after it; with --json its object. Give --get\n"
                         "                  again for more names: each is printed in the order given\n"
                         "  --type          with --get, print the variable's type instead of its value\n"
                         "  --show-origin   print FILE:LINE: before each variable, the file that last\n"
                         "                  defined it and the line its statement begins on; with\n"
                         "                  --json, give each object \"file\" and \"line\"\n"
                         "  -q, --quiet     print no variables, only the errors and warnings\n"
                         "  -w              print no warnings\n"
                         "  --warnings=error  exit with status 1 when a file gives a warning\n"
                         "  --color=WHEN    colour the errors: auto (on a terminal, unless NO_COLOR is\n"
                         "                  set; the default), always or never\n"
                         "  --help          show this help and exit\n"
                         "  --version       show the version and exit\n"
                         "\n"
                         "Errors go to standard error as FILE:LINE: error: MESSAGE, and warnings of what\n"
                         "the language did that its writer most likely did not mean (integer@x=42; stores\n"
                         "2) as FILE:LINE: warning: MESSAGE [CODE]; with --json each variable's warnings\n"
                         "are in its object's \"warnings\" too.\n"
                         "Exit status: 0 when every file was evaluated, 1 when a script error occurred\n"
                         "(or, with --warnings=error, a warning),\n"
                         "2 for a usage error, a file that cannot be read, decoded or represented, or\n"
                         "too little memory to evaluate a file, 3 when a name given with --get is not\n"
                         "defined. When several apply, the highest is returned.\n";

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

// Errors in the form compilers use, in their colours when asked for: a bold
// "FILE:LINE:" and a bold red "error:".
class Diagnostics {
public:
    void usecolour(bool colour) { colour_ = colour; }

    void error(const wxString& path, std::optional<std::uint32_t> line, const std::string& message) const
    {
        std::string where = utf8(shownname(path));
        if (line)
            where += ':' + std::to_string(*line);
        where += ':';
        if (colour_)
            std::cerr << "\033[1m" << where << "\033[0m \033[1;31merror:\033[0m " << message << '\n';
        else
            std::cerr << where << " error: " << message << '\n';
    }

    void warning(const wxString& path, std::uint32_t line, const std::string& message, std::string_view code) const
    {
        const std::string where = utf8(shownname(path)) + ':' + std::to_string(line) + ':';
        if (colour_)
            std::cerr << "\033[1m" << where << "\033[0m \033[1;35mwarning:\033[0m " << message << " [" << code << "]\n";
        else
            std::cerr << where << " warning: " << message << " [" << code << "]\n";
    }

private:
    bool colour_ = false;
};

Diagnostics diagnostics;
Readable readable;

// What the warnings are for: none, said on standard error, or failing the
// check too.
enum class Warnings { off, said, fail };
Warnings warningsasked = Warnings::said;
std::size_t warningssaid = 0;
// Beside the variables of the JSON output: each variable's warnings.
std::vector<EntryWarning> entrywarnings;

// The threads that read a file's text for its warnings while the main
// thread evaluates it.
unsigned threadsforwarnings()
{
    return std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
}

// Reads the text for its warnings on threads of their own while it is
// evaluated: they read the text and nothing else, never the store, which the
// main thread alone evaluates into and then reads for the warnings' names.
std::future<quorlwarnings::TextReading> readforwarnings(const std::string& script)
{
    const auto read = [&script] { return quorlwarnings::readstatements(script, threadsforwarnings()); };
    try {
        return std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, read);  // no thread to be had: read after
    }
}

// Says the warnings of a file, and keeps them for the JSON output.
void saywarnings(const wxString& path, const std::vector<quorlwarnings::Warning>& warnings)
{
    const std::string file = utf8(shownname(path));
    for (const quorlwarnings::Warning& found : warnings) {
        const std::string message = readable(quorlwarnings::say(found));
        const std::string_view code = quorlwarnings::kindof(found).code;
        diagnostics.warning(path, found.line, message, code);
        ++warningssaid;
        if (!found.name.empty())
            if (const std::size_t entry = quorlscript_detail::entryof(found.name);
                entry != static_cast<std::size_t>(-1))
                entrywarnings.push_back({entry, {file, found.line, std::string(code), message}});
    }
}

// Running out of memory, while reading or evaluating, ends the file's
// evaluation like an error: what it held is freed by then, and the
// variables defined before stay.
Status outofmemory(const wxString& path)
{
    diagnostics.error(path, std::nullopt, "not enough memory to evaluate this file");
    return refused;
}

// "-" is standard input, named as compilers name it.
Status evaluateandreport(const wxString& argument, const wxString& path)
{
    const bool standardinput = argument == "-";
    ScriptFile file = standardinput ? readscript(STDIN_FILENO) : readscript(argument);
    switch (file.problem) {
    case ScriptFile::Problem::undecodable:
    case ScriptFile::Problem::unrepresentable:
        diagnostics.error(path, file.line, problemtext(file));
        return refused;
    case ScriptFile::Problem::unreadable:
    case ScriptFile::Problem::none:
        break;
    }
    // What was read before a read error is evaluated, as the viewer does.
    Status status = evaluated;
    if (file.problem == ScriptFile::Problem::unreadable) {
        diagnostics.error(path, std::nullopt, utf8(file.reason));
        status = refused;
    }
    // The text is evaluated where it lies, and read for its warnings meanwhile.
    const bool warn = warningsasked != Warnings::off;
    const quorlwarnings::StoreBefore before = warn ? quorlwarnings::storebefore() : quorlwarnings::StoreBefore();
    std::future<quorlwarnings::TextReading> reading;
    if (warn)
        reading = readforwarnings(file.script);
    const ScriptOutcome run = evaluatescriptinplace(file.script, {}, utf8(shownname(path)));
    std::optional<quorlwarnings::TextReading> read;
    if (warn)
        read = reading.get();
    switch (run.ending) {
    case ScriptOutcome::Ending::finished:
    case ScriptOutcome::Ending::stopped:
        break;
    case ScriptOutcome::Ending::failed:
        diagnostics.error(path, run.error->line, readable(run.error->message));
        status = std::max(status, scripterror);
        break;
    case ScriptOutcome::Ending::outofmemory:
        return outofmemory(path);
    }
    if (read)
        saywarnings(path,
                    quorlwarnings::findwarnings(std::move(*read), before,
                                                run.ending == ScriptOutcome::Ending::failed ? run.error->line : 0));
    return status;
}

Status check(const wxString& argument)
{
    const wxString path = argument == "-" ? wxString("<stdin>") : argument;
    try {
        return evaluateandreport(argument, path);
    } catch (const std::bad_alloc&) {
        return outofmemory(path);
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
        {wxCMD_LINE_OPTION, nullptr, "get", nullptr, wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_SWITCH, nullptr, "type", nullptr, wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, nullptr, "show-origin", nullptr, wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "q", "quiet", nullptr, wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, "w", nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_OPTION, nullptr, "warnings", nullptr, wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, nullptr, "color", nullptr, wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "FILE", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    parser.SetDesc(options);
    parser.SetSwitchChars("-");
}

// What the command line asks for, once it has parsed.
struct Request {
    std::vector<std::string> names;  // --get, in order, in the engine's bytes
    Field field = Field::value;
    bool json = false;
    bool quiet = false;
    bool origin = false;
};

// NO_COLOR, when set and not empty, turns colour off unless it is asked for.
bool colourwanted(const wxString& when)
{
    if (when == "always")
        return true;
    if (when == "never")
        return false;
    const char* nocolor = std::getenv("NO_COLOR");
    return isatty(STDERR_FILENO) && !(nocolor && *nocolor);
}

// The names given with --get, in the engine's bytes, or false with a usage
// error said.
bool namesasked(const wxCmdLineParser& parser, std::vector<std::string>& names)
{
    for (const wxCmdLineArg& arg : parser.GetArguments()) {
        if (arg.GetKind() != wxCMD_LINE_OPTION || arg.GetLongName() != "get")
            continue;
        std::string name;
        std::uint32_t line = 0;
        if (!tonarrow(arg.GetStrVal(), name, line)) {
            std::cerr << "qrlcheck: the name " << utf8(arg.GetStrVal())
                      << " holds characters that the locale's encoding cannot represent\n";
            return false;
        }
        names.push_back(std::move(name));
    }
    return true;
}

// Prints what was asked for; gives undefined when a name asked for is not in
// the store.
Status print(const Request& request)
{
    Printer out(stdout);
    std::stable_sort(entrywarnings.begin(), entrywarnings.end(),
                     [](const EntryWarning& a, const EntryWarning& b) { return a.entry < b.entry; });
    const Shown shown{readable, request.origin, &entrywarnings};
    if (request.names.empty()) {
        if (request.quiet)
            return evaluated;
        if (request.json)
            printjson(out, shown);
        else
            printlines(out, shown);
        return evaluated;
    }
    Status status = evaluated;
    const VariableStack& store = *quorlscript::stack();
    for (const std::string& name : request.names) {
        const auto found = std::find(store.names.begin(), store.names.end(), name);
        if (found == store.names.end()) {
            std::cerr << "qrlcheck: " << readable(name) << ": not defined\n";
            status = undefined;
        } else if (!request.quiet) {
            printentry(out, shown, static_cast<std::size_t>(found - store.names.begin()), request.field, request.json);
        }
    }
    return status;
}

// Ends the process once everything is printed: freeing a million variables
// one by one takes longer than printing them did, and the system takes the
// memory back whole. Under AddressSanitizer the process ends as usual, so
// that its leak checker still looks at everything.
int exitnow(Status status)
{
#if defined(__SANITIZE_ADDRESS__)
    return status;
#else
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
#endif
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
    readable = Readable();

    // File names are taken as their bytes, whatever the locale.
    usefilenamebytes();
    FileNameArguments arguments(argc, argv);
    wxCmdLineParser parser(argc, arguments.argv());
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
    wxString when = "auto";
    if (parser.Found("color", &when) && when != "auto" && when != "always" && when != "never") {
        std::cerr << "qrlcheck: --color takes auto, always or never, not " << utf8(when) << '\n' << usage;
        return refused;
    }
    diagnostics.usecolour(colourwanted(when));
    wxString warnings;
    if (parser.Found("warnings", &warnings) && warnings != "error") {
        std::cerr << "qrlcheck: --warnings takes error, not " << utf8(warnings) << '\n' << usage;
        return refused;
    }
    if (parser.Found("w") && parser.Found("warnings")) {
        std::cerr << "qrlcheck: -w and --warnings=error cannot go together\n" << usage;
        return refused;
    }
    warningsasked = parser.Found("w") ? Warnings::off : parser.Found("warnings") ? Warnings::fail : Warnings::said;
    Request request;
    request.json = parser.Found("json");
    request.origin = parser.Found("show-origin");
    request.quiet = parser.Found("quiet");
    if (!namesasked(parser, request.names))
        return refused;
    if (parser.Found("type")) {
        if (request.names.empty()) {
            std::cerr << "qrlcheck: --type needs --get NAME\n" << usage;
            return refused;
        }
        request.field = Field::type;
    }
    if (parser.GetParamCount() == 0) {
        std::cerr << "qrlcheck: no file given\n" << usage;
        return refused;
    }

    Status status = evaluated;
    for (std::size_t i = 0; i < parser.GetParamCount(); ++i)
        status = std::max(status, check(parser.GetParam(i)));
    status = std::max(status, print(request));
    if (warningsasked == Warnings::fail && warningssaid > 0)
        status = std::max(status, scripterror);
    return exitnow(status);
}

}  // namespace

int main(int argc, char** argv)
{
    logtoolkitchecks("qrlcheck");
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
