#include "desktopexec.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace {

std::string basename(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

bool startswith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The Exec value's words. Its quoting is a subset of the shell's, which is
// how GIO reads it too; nothing is expanded or run.
bool splitwords(const std::string& exec, std::vector<std::string>& words, std::string& problem)
{
    int count = 0;
    char** parsed = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(exec.c_str(), &count, &parsed, &error)) {
        problem = error->message;
        g_error_free(error);
        return false;
    }
    words.assign(parsed, parsed + count);
    g_strfreev(parsed);
    return true;
}

bool isfilecode(const std::string& word)
{
    return word == "%f" || word == "%F" || word == "%u" || word == "%U";
}

bool isforwardingmark(const std::string& word)
{
    return word == "@@" || word == "@@u";
}

std::string fileuri(const std::string& file)
{
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    if (!uri)
        return file;
    std::string text = uri;
    g_free(uri);
    return text;
}

// A word's field codes expanded where they stand; the deprecated ones and
// any other codes are dropped, as GIO drops them.
std::string expandcodes(const std::string& word, const DesktopEntry& entry, const std::string& file)
{
    std::string out;
    for (std::size_t at = 0; at < word.size(); ++at) {
        if (word[at] != '%' || at + 1 == word.size()) {
            out += word[at];
            continue;
        }
        switch (word[++at]) {
        case '%':
            out += '%';
            break;
        case 'f':
        case 'F':
            out += file;
            break;
        case 'u':
        case 'U':
            out += fileuri(file);
            break;
        case 'c':
            out += entry.name;
            break;
        case 'k':
            out += entry.location;
            break;
        default:
            break;
        }
    }
    return out;
}

// Whether a word holds %f, %F, %u or %U inside other text.
bool holdsfilecode(const std::string& word)
{
    for (std::size_t at = 0; at + 1 < word.size(); ++at) {
        if (word[at] != '%')
            continue;
        if (std::string_view("fFuU").find(word[at + 1]) != std::string_view::npos)
            return true;
        ++at;  // "%%" is a percent sign, not the start of a code
    }
    return false;
}

// The form of the line a known editor takes, for one of its names.
std::vector<std::string> knownform(const std::vector<std::string>& names, const std::string& file, std::uint32_t line)
{
    for (const std::string& name : names) {
        std::vector<std::string> form = withline(name, file, line);
        if (!form.empty())
            return form;
    }
    return {};
}

// Where the line can go: a known editor, and one place for the file that
// is a word of its own (or none, when the file is appended). Flatpak's file
// forwarding ("@@u %U @@") hands on only real paths, so the file inside its
// marks must be the bare path.
bool linecanbepassed(const std::vector<std::string>& words, const std::vector<std::string>& form,
                     const std::string& file)
{
    if (form.empty())
        return false;
    int filewords = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (isfilecode(words[i])) {
            ++filewords;
            if (i > 0 && isforwardingmark(words[i - 1]) && form.back() != file)
                return false;
        } else if (holdsfilecode(words[i])) {
            return false;
        }
    }
    return filewords <= 1;
}

}  // namespace

ExecArguments execarguments(const DesktopEntry& entry, const std::string& file, std::uint32_t line)
{
    ExecArguments result;
    std::vector<std::string> words;
    if (!splitwords(entry.exec, words, result.problem))
        return result;

    std::vector<std::string> names = {entry.id};
    const std::vector<std::string> programs = programnames(words);
    names.insert(names.end(), programs.begin(), programs.end());
    const std::vector<std::string> form = knownform(names, file, line);
    result.linepassed = linecanbepassed(words, form, file);

    std::vector<std::string>& out = result.arguments;
    bool placedfile = false;
    for (const std::string& word : words) {
        if (isfilecode(word)) {
            placedfile = true;
            if (!result.linepassed) {
                out.push_back(word == "%f" || word == "%F" ? file : fileuri(file));
                continue;
            }
            // The line's own words go before flatpak's forwarding mark.
            const auto at = !out.empty() && isforwardingmark(out.back()) ? out.end() - 1 : out.end();
            out.insert(at, form.begin(), form.end() - 1);
            out.push_back(form.back());
        } else if (word == "%i") {
            if (!entry.icon.empty())
                out.insert(out.end(), {"--icon", entry.icon});
        } else {
            placedfile = placedfile || holdsfilecode(word);
            std::string expanded = expandcodes(word, entry, file);
            if (expanded.empty() && !word.empty())
                continue;
            out.push_back(std::move(expanded));
        }
    }
    if (!placedfile) {
        if (result.linepassed)
            out.insert(out.end(), form.begin(), form.end());
        else
            out.push_back(file);
    }
    if (out.empty()) {
        result.problem = "the command is empty";
        result.linepassed = false;
    }
    return result;
}

std::vector<std::string> programnames(const std::vector<std::string>& words)
{
    std::size_t at = 0;
    if (!words.empty() && basename(words[0]) == "env") {
        // env [options] [NAME=VALUE]... program
        for (at = 1; at < words.size(); ++at) {
            const std::string& word = words[at];
            if (word == "-u" || word == "--unset" || word == "-C" || word == "--chdir")
                ++at;
            else if (startswith(word, "-S") || startswith(word, "--split-string") || startswith(word, "-vS"))
                return {};  // the rest is one string env splits itself
            else if (word == "--" || startswith(word, "-") || word.find('=') != std::string::npos)
                continue;
            else
                break;
        }
    }
    if (at >= words.size())
        return {};
    if (basename(words[at]) != "flatpak" || at + 1 >= words.size() || words[at + 1] != "run")
        return {basename(words[at])};

    // flatpak run [options] APP[//BRANCH] [arguments]
    static constexpr std::array valued = {"--arch",    "--branch",          "--command", "--cwd",
                                          "--runtime", "--runtime-version", "--commit",  "--runtime-commit"};
    std::string command;
    for (at += 2; at < words.size() && startswith(words[at], "-"); ++at) {
        const std::string& word = words[at];
        if (startswith(word, "--command="))
            command = word.substr(std::string_view("--command=").size());
        else if (std::find(valued.begin(), valued.end(), word) != valued.end() && at + 1 < words.size()) {
            if (word == "--command")
                command = words[at + 1];
            ++at;
        }
    }
    if (at >= words.size())
        return {};
    std::vector<std::string> names = {words[at].substr(0, words[at].find("//"))};
    if (!command.empty())
        names.push_back(basename(command));
    return names;
}

std::vector<std::string> withline(const std::string& name, const std::string& file, std::uint32_t line)
{
    enum class Form { plus, dashl, lineequals, gotofile };
    struct Editor {
        std::string_view name;
        Form form;
    };
    // Programs by their names, and their desktop entries and Flatpak
    // applications by their IDs.
    static constexpr std::array<Editor, 27> editors = {{
        {"gedit", Form::plus},
        {"org.gnome.gedit", Form::plus},
        {"geany", Form::plus},
        {"org.geany.Geany", Form::plus},
        {"gvim", Form::plus},
        {"vim", Form::plus},
        {"nvim", Form::plus},
        {"emacs", Form::plus},
        {"emacsclient", Form::plus},
        {"org.gnu.emacs", Form::plus},
        {"pluma", Form::plus},
        {"xed", Form::plus},
        {"org.x.editor", Form::plus},
        {"nano", Form::plus},
        {"kate", Form::dashl},
        {"org.kde.kate", Form::dashl},
        {"kwrite", Form::dashl},
        {"org.kde.kwrite", Form::dashl},
        {"mousepad", Form::lineequals},
        {"org.xfce.mousepad", Form::lineequals},
        {"code", Form::gotofile},
        {"com.visualstudio.code", Form::gotofile},
        {"codium", Form::gotofile},
        {"com.vscodium.codium", Form::gotofile},
        {"code-oss", Form::gotofile},
        {"code-insiders", Form::gotofile},
        {"com.visualstudio.code-oss", Form::gotofile},
    }};
    const auto editor =
        std::find_if(editors.begin(), editors.end(), [&](const Editor& known) { return known.name == name; });
    if (editor == editors.end())
        return {};
    const std::string number = std::to_string(line);
    switch (editor->form) {
    case Form::plus:
        return {"+" + number, file};
    case Form::dashl:
        return {"-l", number, file};
    case Form::lineequals:
        return {"--line=" + number, file};
    case Form::gotofile:
        return {"-g", file + ":" + number};
    }
    return {};
}
