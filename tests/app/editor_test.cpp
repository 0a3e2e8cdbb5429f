// The command that opens a file at a line in the user's editor: from a
// template of their own, or from the desktop's default application for text
// files, read by GIO from a scratch XDG data folder.
#include "editor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

TEST(Template, ThatCannotBeSplitIsSaid)
{
    const EditorCommand command = editorcommand("gvim '+{line}", "/tmp/f.qrl", 1);
    EXPECT_TRUE(command.arguments.empty());
    EXPECT_EQ(command.problem.rfind("The editor command cannot be read: ", 0), 0u) << command.problem;
}

// How the scratch desktop's default editor runs.
enum class Runs { onitsown, interminal, interminalwithoutemulator };

// The automatic command in a process of its own, whose GIO reads the
// desktop's default text editor from a scratch folder: a desktop file for
// program, named as the default for text/plain; a problem is one line,
// "problem: ...". The scratch PATH has an x-terminal-emulator but for
// interminalwithoutemulator.
Arguments automatic(const std::string& program, Runs runs = Runs::onitsown)
{
    const std::string home = ::testing::TempDir() + "editor-xdg-" + program;
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/data/applications");
    std::filesystem::create_directories(home + "/config");
    std::ofstream(home + "/data/applications/fake-" + program + ".desktop")
        << "[Desktop Entry]\nType=Application\nName=Fake\nExec=" << home << "/" << program
        << " %F\nMimeType=text/plain;\n"
        << (runs == Runs::onitsown ? "" : "Terminal=true\n");
    std::ofstream(home + "/config/mimeapps.list")
        << "[Default Applications]\ntext/plain=fake-" << program << ".desktop\n";
    std::ofstream(home + "/" + program) << "#!/bin/sh\n";
    std::filesystem::permissions(home + "/" + program, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home + "/bin");
    std::ofstream(home + "/bin/x-terminal-emulator") << "#!/bin/sh\n";
    std::filesystem::permissions(home + "/bin/x-terminal-emulator", std::filesystem::perms::owner_all);

    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_DIRS", (home + "/none").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (home + "/none").c_str(), 1);
        setenv("PATH", (home + (runs == Runs::interminalwithoutemulator ? "/none" : "/bin")).c_str(), 1);
        const EditorCommand command = editorcommand("", "/tmp/f.qrl", 7);
        std::string out;
        for (const std::string& argument : command.arguments)
            out += argument + '\n';
        out += command.problem.empty() ? (command.linepassed ? "line passed" : "line not passed")
                                       : "problem: " + command.problem;
        if (write(pipe[1], out.data(), out.size()) < 0)
            _exit(2);
        _exit(0);
    }
    close(pipe[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Arguments lines;
    for (std::size_t from = 0; from <= out.size();) {
        const std::size_t end = std::min(out.find('\n', from), out.size());
        lines.push_back(out.substr(from, end - from));
        from = end + 1;
    }
    for (std::string& line : lines)
        for (std::size_t at = line.find(home); at != std::string::npos; at = line.find(home, at))
            line.replace(at, home.size(), "HOME");
    return lines;
}

TEST(Automatic, TellsTheDefaultEditorTheLineInItsOwnForm)
{
    EXPECT_EQ(automatic("gedit"), (Arguments{"HOME/gedit", "+7", "/tmp/f.qrl", "line passed"}));
    EXPECT_EQ(automatic("kate"), (Arguments{"HOME/kate", "-l", "7", "/tmp/f.qrl", "line passed"}));
    EXPECT_EQ(automatic("mousepad"), (Arguments{"HOME/mousepad", "--line=7", "/tmp/f.qrl", "line passed"}));
    EXPECT_EQ(automatic("gnome-text-editor"), (Arguments{"HOME/gnome-text-editor", "/tmp/f.qrl", "line not passed"}));
}

TEST(Automatic, RunsATerminalEditorInTheTerminalEmulator)
{
    EXPECT_EQ(automatic("vim", Runs::interminal),
              (Arguments{"HOME/bin/x-terminal-emulator", "-e", "HOME/vim", "+7", "/tmp/f.qrl", "line passed"}));
    EXPECT_EQ(automatic("vim", Runs::interminalwithoutemulator),
              (Arguments{"problem: The default application for text files, HOME/vim, runs in a terminal, and there is "
                         "no terminal emulator (x-terminal-emulator). Set an editor command in Edit > Preferences."}));
}

}  // namespace
