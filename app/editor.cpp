#include "editor.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <wx/translation.h>

#include <string_view>

namespace {

std::string replaced(std::string text, std::string_view mark, const std::string& with)
{
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
        text.replace(at, mark.size(), with);
    return text;
}

EditorCommand fromtemplate(const std::string& commandtemplate, const std::string& file, std::uint32_t line)
{
    EditorCommand command;
    int count = 0;
    char** words = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(commandtemplate.c_str(), &count, &words, &error)) {
        command.problem =
            wxString::Format(_("The editor command cannot be read: %s"), wxString::FromUTF8(error->message))
                .utf8_string();
        g_error_free(error);
        return command;
    }
    bool namesfile = false;
    for (int i = 0; i < count; ++i) {
        const std::string word = words[i];
        namesfile = namesfile || word.find("{file}") != std::string::npos;
        // The line first: a path may hold "{line}" and must stay as it is.
        command.arguments.push_back(replaced(replaced(word, "{line}", std::to_string(line)), "{file}", file));
    }
    g_strfreev(words);
    if (!namesfile)
        command.arguments.push_back(file);
    command.linepassed = commandtemplate.find("{line}") != std::string::npos;
    return command;
}

// How the editors we know take a line, by the name of their program.
std::vector<std::string> withline(const std::string& program, const std::string& file, std::uint32_t line)
{
    const std::string name = program.substr(program.rfind('/') + 1);
    const std::string number = std::to_string(line);
    if (name == "gedit" || name == "geany" || name == "gvim" || name == "vim" || name == "emacs" || name == "nvim" ||
        name == "pluma" || name == "xed")
        return {program, "+" + number, file};
    if (name == "kate" || name == "kwrite")
        return {program, "-l", number, file};
    if (name == "mousepad")
        return {program, "--line=" + number, file};
    if (name == "code" || name == "codium")
        return {program, "-g", file + ":" + number};
    return {};
}

// Whether the application's desktop entry says it runs in a terminal, as
// vim and nano do: started on its own it would have no window.
bool runsinterminal(GAppInfo* app)
{
    return G_IS_DESKTOP_APP_INFO(app) && g_desktop_app_info_get_boolean(G_DESKTOP_APP_INFO(app), "Terminal");
}

// The command run in the system's terminal emulator: Debian's
// x-terminal-emulator runs what follows -e, each argument as it is.
EditorCommand interminalemulator(EditorCommand command, const std::string& program)
{
    gchar* emulator = g_find_program_in_path("x-terminal-emulator");
    if (!emulator) {
        command.arguments.clear();
        command.problem = wxString::Format(_("The default application for text files, %s, runs in a terminal, and "
                                             "there is no terminal emulator (x-terminal-emulator). Set an editor "
                                             "command in Edit > Preferences."),
                                           wxString::FromUTF8(program))
                              .utf8_string();
        return command;
    }
    command.arguments.insert(command.arguments.begin(), {emulator, "-e"});
    g_free(emulator);
    return command;
}

EditorCommand automatic(const std::string& file, std::uint32_t line)
{
    EditorCommand command;
    GAppInfo* app = g_app_info_get_default_for_type("text/plain", FALSE);
    if (!app) {
        command.problem =
            _("There is no default application for text files. Set an editor command in Edit > Preferences.")
                .utf8_string();
        return command;
    }
    const char* executable = g_app_info_get_executable(app);
    const std::string program = executable ? executable : "";
    const bool interminal = runsinterminal(app);
    g_object_unref(app);
    if (program.empty()) {
        command.problem = _("The default application for text files names no program.").utf8_string();
        return command;
    }
    command.arguments = withline(program, file, line);
    if (command.arguments.empty()) {
        command.arguments = {program, file};
        command.linepassed = false;
    }
    if (interminal)
        return interminalemulator(std::move(command), program);
    return command;
}

}  // namespace

EditorCommand editorcommand(const std::string& commandtemplate, const std::string& file, std::uint32_t line)
{
    if (commandtemplate.find_first_not_of(" \t") == std::string::npos)
        return automatic(file, line);
    return fromtemplate(commandtemplate, file, line);
}

std::string startcommand(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return _("There is no command to run.").utf8_string();
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    GError* error = nullptr;
    // Started on its own: the viewer never waits for the editor, and GLib
    // reaps it.
    if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error)) {
        std::string why = error->message;
        g_error_free(error);
        return why;
    }
    return {};
}
