// The command that opens a file at a line in the user's editor: from a
// template of their own, or from the desktop's default application for text
// files, read by GIO from a scratch XDG data folder.
#include "editor.h"
#include "messages.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

struct TemplateCase {
    const char* commandtemplate;
    Arguments arguments;  // for the file "/tmp/a b/$(x);'q'.qrl" at line 12
    bool linepassed;
};

std::ostream& operator<<(std::ostream& os, const TemplateCase& c)
{
    return os << c.commandtemplate;
}

class Template : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(Template, SplitsOnceAndKeepsThePathWhole)
{
    const EditorCommand command = editorcommand(GetParam().commandtemplate, "/tmp/a b/$(x);'q'.qrl", 12);
    EXPECT_EQ(command.problem, "");
    EXPECT_EQ(command.arguments, GetParam().arguments);
    EXPECT_EQ(command.linepassed, GetParam().linepassed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Template, ::testing::Values(
    TemplateCase{"gvim --remote-silent +{line} {file}", {"gvim", "--remote-silent", "+12", "/tmp/a b/$(x);'q'.qrl"}, true},
    TemplateCase{"code -g {file}:{line}", {"code", "-g", "/tmp/a b/$(x);'q'.qrl:12"}, true},
    TemplateCase{"'/opt/my editor/bin/ed' --line \"{line}\"", {"/opt/my editor/bin/ed", "--line", "12", "/tmp/a b/$(x);'q'.qrl"}, true},
    TemplateCase{"mousepad", {"mousepad", "/tmp/a b/$(x);'q'.qrl"}, false}));
// clang-format on

// A file's name put into the text of a shell's script would run as
// commands: such a command is refused, and the file as the script's argument
// is not.
TEST(Template, PuttingTheFileIntoAShellScriptIsRefused)
{
    for (const char* commandtemplate :
         {"sh -c 'gvim {file}'", "bash -lc \"gvim '{file}'\"", "env A=1 /bin/dash -ec 'exec gvim +{line} {file}'"}) {
        const EditorCommand command = editorcommand(commandtemplate, "/tmp/$(touch x).qrl", 1);
        EXPECT_TRUE(command.arguments.empty()) << commandtemplate;
        EXPECT_EQ(command.problem.rfind("The editor command puts {file} into a shell's script", 0), 0u)
            << command.problem;
    }
    EXPECT_EQ(editorcommand("sh -c 'exec gvim \"$1\"' sh {file}", "/tmp/$(touch x).qrl", 1).arguments,
              (Arguments{"sh", "-c", "exec gvim \"$1\"", "sh", "/tmp/$(touch x).qrl"}));
}

TEST(Template, ThatCannotBeSplitIsSaid)
{
    const EditorCommand command = editorcommand("gvim '+{line}", "/tmp/f.qrl", 1);
    EXPECT_TRUE(command.arguments.empty());
    EXPECT_EQ(command.problem.rfind("The editor command cannot be read: ", 0), 0u) << command.problem;
}

// A scratch desktop in a folder of its own: its applications and the
// default one for text/plain, stand-ins on its PATH that record how they were
// started, and a file to open whose name a shell would split and whose text
// a shell would run.
class ScratchDesktop {
public:
    // A folder of this process's own: ctest runs each case in a process of its own, side by side.
    explicit ScratchDesktop(const std::string& name)
        : home_(::testing::TempDir() + "editor-desktop-" + name + "-" + std::to_string(getpid()))
    {
        std::filesystem::remove_all(home_);
        for (const char* folder : {"/data/applications", "/config", "/bin"})
            std::filesystem::create_directories(home_ + folder);
        // The stand-ins write their name and arguments, each ending in a NUL.
        const std::string recording = "printf '%s\\0' \"${0##*/}\" \"$@\" > '" + record() + "'\n";
        for (const char* program :
             {"gedit", "emacsclient", "flatpak", "code", "my-editor", "vim", "x-terminal-emulator", "record-editor"})
            standin(program, recording);
        standin("failing-editor", recording + "echo 'failing-editor: cannot open display :9' >&2\nexit 1\n");
        std::ofstream(file()) << "integer@y = 6; touch '" << marker() << "'\n";
    }
    ~ScratchDesktop() { std::filesystem::remove_all(home_); }
    ScratchDesktop(const ScratchDesktop&) = delete;
    ScratchDesktop& operator=(const ScratchDesktop&) = delete;

    std::string file() const { return home_ + "/a b $x; it's \"q\".qrl"; }
    std::string marker() const { return home_ + "/EXECUTED-BY-A-SHELL"; }
    std::string record() const { return home_ + "/record"; }

    // The default application for text/plain: a desktop entry with this Exec
    // line, as written in the file.
    void setdefault(const std::string& id, const std::string& exec, bool terminal) const
    {
        std::ofstream(home_ + "/data/applications/" + id + ".desktop")
            << "[Desktop Entry]\nType=Application\nName=Stand-in Editor\nIcon=stand-in\nExec=" << exec
            << "\nMimeType=text/plain;\n"
            << (terminal ? "Terminal=true\n" : "");
        std::ofstream(home_ + "/config/mimeapps.list") << "[Default Applications]\ntext/plain=" << id << ".desktop\n";
    }

    // Opens the file at line 7 with the editor command (empty: the
    // default application) in a process of its own, on this desktop, and
    // gives what the stand-in recorded, whether the line was passed and the
    // status line's words, each a line; this folder reads "HOME".
    Arguments openfile(const std::string& commandtemplate) const
    {
        std::filesystem::remove(record());
        Arguments lines = lined(inchild([&] { return openinchild(commandtemplate); }));
        for (std::string& line : lines)
            for (std::size_t at = line.find(home_); at != std::string::npos; at = line.find(home_, at))
                line.replace(at, home_.size(), "HOME");
        return lines;
    }

private:
    void standin(const std::string& program, const std::string& body) const
    {
        const std::string path = home_ + "/bin/" + program;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    std::string openinchild(const std::string& commandtemplate) const
    {
        setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
        setenv("XDG_DATA_DIRS", (home_ + "/none").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (home_ + "/none").c_str(), 1);
        setenv("PATH", (home_ + "/bin" + (withoutsystem_ ? "" : ":/usr/bin:/bin")).c_str(), 1);
        setenv("LANG", "C", 1);
        setenv("DISPLAY", ":5", 1);
        unsetenv("LC_ALL");
        if (chdir(home_.c_str()) != 0)
            return "cannot enter " + home_;
        const EditorCommand command = editorcommand(commandtemplate, file(), 7);
        if (!command.problem.empty())
            return "problem: " + command.problem;
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        std::string status = "no outcome";
        startcommand(command, [&](const EditorOutcome& outcome) {
            status = messages::editoroutcome(outcome, wxString::FromUTF8(file()), 7, command.linepassed).utf8_string();
            g_main_loop_quit(loop);
        });
        if (status == "no outcome") {
            const auto giveup = [](gpointer data) {
                g_main_loop_quit(static_cast<GMainLoop*>(data));
                return gboolean{G_SOURCE_REMOVE};
            };
            g_timeout_add_seconds(10, giveup, loop);
            g_main_loop_run(loop);
        }
        g_main_loop_unref(loop);
        std::string out;
        std::ifstream in(record(), std::ios::binary);
        for (std::string argument; std::getline(in, argument, '\0');)
            out += argument + '\n';
        out += command.linepassed ? "line passed\n" : "line not passed\n";
        return out + "status: " + status;
    }

    static std::string inchild(const std::function<std::string()>& work)
    {
        int pipe[2];
        EXPECT_EQ(::pipe(pipe), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(pipe[0]);
            const std::string out = work();
            _exit(write(pipe[1], out.data(), out.size()) < 0 ? 2 : 0);
        }
        close(pipe[1]);
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = read(pipe[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
        close(pipe[0]);
        int status = 0;
        waitpid(child, &status, 0);
        return out;
    }

    static Arguments lined(const std::string& out)
    {
        Arguments lines;
        for (std::size_t from = 0; from <= out.size();) {
            const std::size_t end = std::min(out.find('\n', from), out.size());
            lines.push_back(out.substr(from, end - from));
            from = end + 1;
        }
        return lines;
    }

    std::string home_;

public:
    // Only the stand-ins are on the PATH, and no terminal emulator.
    void withoutsystemprograms()
    {
        withoutsystem_ = true;
        std::filesystem::remove(home_ + "/bin/x-terminal-emulator");
    }

private:
    bool withoutsystem_ = false;
};

struct EntryCase {
    const char* title;
    const char* id;
    const char* exec;  // as the desktop file has it
    bool terminal;
    Arguments opened;  // what the stand-in recorded, then the line passed or not, then the status line
};

std::ostream& operator<<(std::ostream& os, const EntryCase& c)
{
    return os << c.title;
}

class DefaultEditor : public ::testing::TestWithParam<EntryCase> {};

// The default application's whole command, with the file as one argument
// of the program it names, and the line where that editor is known; never a
// shell that reads the file.
TEST_P(DefaultEditor, StartsTheEntrysCommandWithTheFileAsOneArgument)
{
    const ScratchDesktop desktop(GetParam().id);
    desktop.setdefault(GetParam().id, GetParam().exec, GetParam().terminal);
    EXPECT_EQ(desktop.openfile(""), GetParam().opened);
    EXPECT_FALSE(std::filesystem::exists(desktop.marker()));
}

#define OPENED_AT_LINE "status: HOME/a b $x; it's \"q\".qrl opened in the editor at line 7"
#define OPENED_WITHOUT_LINE                                                                                            \
    "status: HOME/a b $x; it's \"q\".qrl opened in the editor; it could not be told to go to line 7"
#define FILE_PATH "HOME/a b $x; it's \"q\".qrl"

// clang-format off
INSTANTIATE_TEST_SUITE_P(Entries, DefaultEditor, ::testing::Values(
    EntryCase{"gedit", "org.gnome.gedit", "gedit %U", false,
              {"gedit", "+7", FILE_PATH, "line passed", OPENED_AT_LINE}},
    EntryCase{"emacsclient_through_sh", "emacsclient",
              R"(sh -c "if [ -n \\"\\$*\\" ]; then exec emacsclient --alternate-editor= --display=\\"\\$DISPLAY\\" \\"\\$@\\"; else exec emacsclient --alternate-editor= --create-frame; fi" sh %F)",
              false, {"emacsclient", "--alternate-editor=", "--display=:5", "+7", FILE_PATH, "line passed", OPENED_AT_LINE}},
    EntryCase{"env_with_assignment", "envgedit", "env LANG=C.UTF-8 gedit %U", false,
              {"gedit", "+7", FILE_PATH, "line passed", OPENED_AT_LINE}},
    // GIO starts it: a local file goes as its path for %U too, as desktop entries allow.
    EntryCase{"flatpak_run", "texteditor", "flatpak run --branch=stable org.gnome.TextEditor %U", false,
              {"flatpak", "run", "--branch=stable", "org.gnome.TextEditor", FILE_PATH, "line not passed", OPENED_WITHOUT_LINE}},
    EntryCase{"vscode", "vscode", "code --new-window %F", false,
              {"code", "--new-window", "-g", std::string(FILE_PATH) + ":7", "line passed", OPENED_AT_LINE}},
    EntryCase{"percent_and_quoted_words", "quoted", R"(my-editor "--title=100%% sure" 'two words' %f)", false,
              {"my-editor", "--title=100% sure", "two words", FILE_PATH, "line not passed", OPENED_WITHOUT_LINE}},
    EntryCase{"no_field_code", "nocode", "my-editor --new-window", false,
              {"my-editor", "--new-window", FILE_PATH, "line not passed", OPENED_WITHOUT_LINE}},
    EntryCase{"terminal", "vim", "vim %F", true,
              {"x-terminal-emulator", "-e", "vim", "+7", FILE_PATH, "line passed", OPENED_AT_LINE}},
    EntryCase{"missing_program", "missing", "no-such-editor %F", false,
              {"problem: There is no default application for text files. Set an editor command in Edit > Preferences."}},
    EntryCase{"env_of_missing_program", "envmissing", "env LANG=C.UTF-8 no-such-editor %F", false,
              {"line not passed", "status: Stand-in Editor ended at once with status 127: "
                                  "env: 'no-such-editor': No such file or directory"}},
    EntryCase{"failing_editor", "failing", "failing-editor %F", false,
              {"failing-editor", FILE_PATH, "line not passed",
               "status: Stand-in Editor ended at once with status 1: failing-editor: cannot open display :9"}}));
// clang-format on

TEST(DefaultEditor, InATerminalWithoutATerminalEmulatorIsSaid)
{
    ScratchDesktop desktop("noterminal");
    desktop.withoutsystemprograms();
    desktop.setdefault("vim", "vim %F", true);
    EXPECT_EQ(desktop.openfile(""),
              (Arguments{"problem: The default application for text files, Stand-in Editor, runs in a terminal, and "
                         "there is no terminal emulator (x-terminal-emulator). Set an editor command in Edit > "
                         "Preferences."}));
}

struct TemplateRun {
    const char* commandtemplate;
    Arguments opened;  // as for the default application
};

std::ostream& operator<<(std::ostream& os, const TemplateRun& c)
{
    return os << c.commandtemplate;
}

class EditorTemplate : public ::testing::TestWithParam<TemplateRun> {};

// The user's own command: {file} and {line} go into the words after they
// are split, quoted or not, so the file stays one argument whatever it holds.
TEST_P(EditorTemplate, StartsTheCommandWithTheFileAsOneArgument)
{
    const ScratchDesktop desktop("template");
    EXPECT_EQ(desktop.openfile(GetParam().commandtemplate), GetParam().opened);
    EXPECT_FALSE(std::filesystem::exists(desktop.marker()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Templates, EditorTemplate, ::testing::Values(
    TemplateRun{"record-editor +{line} {file}", {"record-editor", "+7", FILE_PATH, "line passed", OPENED_AT_LINE}},
    TemplateRun{"record-editor '{file}' \"--at={line}\"", {"record-editor", FILE_PATH, "--at=7", "line passed", OPENED_AT_LINE}},
    TemplateRun{"record-editor --file={file}:{line}", {"record-editor", std::string("--file=" FILE_PATH) + ":7", "line passed", OPENED_AT_LINE}},
    TemplateRun{"record-editor", {"record-editor", FILE_PATH, "line not passed", OPENED_WITHOUT_LINE}},
    TemplateRun{"sh -c 'exec record-editor \"$0\"' {file}", {"record-editor", FILE_PATH, "line not passed", OPENED_WITHOUT_LINE}},
    TemplateRun{"no-such-program {file}",
                {"line not passed", "status: no-such-program could not be started: Failed to execute child "
                                    "process \xe2\x80\x9cno-such-program\xe2\x80\x9d (No such file or directory)"}}));
// clang-format on

}  // namespace
