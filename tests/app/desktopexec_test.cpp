// A desktop entry's Exec line made into the arguments that open one file,
// and told the line where the editor is known.
#include "desktopexec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// One Exec line and what execarguments must make of it. The file's path holds a space, so a result
// that splits it, or leaves it unescaped in a URI, differs from the expected list.
struct ExecCase {
    const char* title;
    DesktopEntry entry;
    Arguments arguments;  // for the file "/f/a b.qrl" at line 7; empty when the line cannot be read
    // False for an unknown editor, and also for a known one whose command leaves no place for the
    // line: in "gedit --file=%f" the file sits inside a word, so no +7 is added.
    bool linepassed;
};

// GoogleTest prints the parameter with this. The suite is instantiated without a name generator,
// so its tests are numbered and the title appears only in that printed value.
std::ostream& operator<<(std::ostream& os, const ExecCase& c)
{
    return os << c.title;
}

class Exec : public ::testing::TestWithParam<ExecCase> {};

TEST_P(Exec, GivesTheFileAsOneArgumentAndTheLineWhereKnown)
{
    const ExecArguments exec = execarguments(GetParam().entry, "/f/a b.qrl", 7);
    EXPECT_EQ(exec.arguments, GetParam().arguments);
    EXPECT_EQ(exec.linepassed, GetParam().linepassed);
    // The two sides tie the problem to the result: a case with expected arguments must report no
    // problem, and one with none, such as the unterminated quote, must give a reason.
    EXPECT_EQ(exec.problem.empty(), !GetParam().arguments.empty()) << exec.problem;
}

// Fills in what most cases share: the name stands for %c, the icon for %i and the entry's own
// location for %k. The case without an icon builds its DesktopEntry directly, since %i must then
// vanish with no "--icon" left behind. With the id "x", an editor has to be recognised from its
// command.
DesktopEntry entry(const char* id, const char* exec)
{
    return {id, exec, "My Editor", "accessories-text-editor", "/apps/my.desktop"};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, Exec, ::testing::Values(
    ExecCase{"kate_by_id", entry("org.kde.kate", "kate -b %U"), {"kate", "-b", "-l", "7", "/f/a b.qrl"}, true},
    ExecCase{"mousepad_by_program", entry("x", "/usr/bin/mousepad %F"), {"/usr/bin/mousepad", "--line=7", "/f/a b.qrl"}, true},
    ExecCase{"unknown_gets_a_uri_for_u", entry("org.gnome.TextEditor", "gnome-text-editor %U"), {"gnome-text-editor", "file:///f/a%20b.qrl"}, false},
    ExecCase{"known_without_field_code", entry("x", "gvim -f"), {"gvim", "-f", "+7", "/f/a b.qrl"}, true},
    ExecCase{"flatpak_forwarding", entry("org.gnome.gedit", "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=gedit --file-forwarding org.gnome.gedit @@u %U @@"),
             {"/usr/bin/flatpak", "run", "--branch=stable", "--arch=x86_64", "--command=gedit", "--file-forwarding", "org.gnome.gedit", "+7", "@@u", "/f/a b.qrl", "@@"}, true},
    ExecCase{"flatpak_forwarding_a_file_with_its_line", entry("com.visualstudio.code", "flatpak run --command=code --file-forwarding com.visualstudio.code @@ %F @@"),
             {"flatpak", "run", "--command=code", "--file-forwarding", "com.visualstudio.code", "@@", "/f/a b.qrl", "@@"}, false},
    ExecCase{"flatpak_option_with_its_value_apart", entry("x", "flatpak run --branch stable org.kde.kate//stable %U"),
             {"flatpak", "run", "--branch", "stable", "org.kde.kate//stable", "-l", "7", "/f/a b.qrl"}, true},
    ExecCase{"flatpak_command", entry("x", "flatpak run --command=mousepad org.example.Bundle %F"),
             {"flatpak", "run", "--command=mousepad", "org.example.Bundle", "--line=7", "/f/a b.qrl"}, true},
    ExecCase{"env_options_and_assignments", entry("x", "env -u FOO -i -- A=1 nvim %F"), {"env", "-u", "FOO", "-i", "--", "A=1", "nvim", "+7", "/f/a b.qrl"}, true},
    ExecCase{"env_splitting_its_own_string", entry("x", "env -S 'gedit --new' %F"), {"env", "-S", "gedit --new", "/f/a b.qrl"}, false},
    ExecCase{"icon_name_and_location", entry("x", "my-editor %i --name=%c %k %F"), {"my-editor", "--icon", "accessories-text-editor", "--name=My Editor", "/apps/my.desktop", "/f/a b.qrl"}, false},
    ExecCase{"no_icon", DesktopEntry{"x", "my-editor %i %F", "", "", ""}, {"my-editor", "/f/a b.qrl"}, false},
    ExecCase{"deprecated_codes_dropped", entry("x", "my-editor %d %D %n %N %v %m %F"), {"my-editor", "/f/a b.qrl"}, false},
    ExecCase{"percent_sign_before_f", entry("x", "gedit 100%%f %f"), {"gedit", "100%f", "+7", "/f/a b.qrl"}, true},
    ExecCase{"file_inside_a_word", entry("x", "gedit --file=%f"), {"gedit", "--file=/f/a b.qrl"}, false},
    ExecCase{"quoted_words", entry("x", R"("/opt/my editor/gedit" "--title=a \"b\" \$c" %U)"), {"/opt/my editor/gedit", "--title=a \"b\" $c", "+7", "/f/a b.qrl"}, true},
    ExecCase{"unterminated_quote", entry("x", "gedit \"%F"), {}, false}));
// clang-format on

TEST(ProgramNames, LookThroughWrappers)
{
    // The folder is dropped from the program's path, and the words after it are not taken for
    // names.
    EXPECT_EQ(programnames({"/usr/bin/gedit", "%U"}), (Arguments{"gedit"}));
    // The words are already split, so "FOO=bar baz" is a single assignment to skip despite its
    // space.
    EXPECT_EQ(programnames({"env", "LANG=C", "FOO=bar baz", "kate"}), (Arguments{"kate"}));
    // With nothing left for env to run there is no name at all, not "env".
    EXPECT_EQ(programnames({"env", "LANG=C"}), Arguments{});
    // Two names come back, the application's ID without its "//beta" branch and then the base name
    // of --command, so an editor can be known by either.
    EXPECT_EQ(programnames({"flatpak", "run", "--command=/app/bin/gedit", "org.gnome.gedit//beta"}),
              (Arguments{"org.gnome.gedit", "gedit"}));
    EXPECT_EQ(programnames({"flatpak", "run", "--branch=stable"}), Arguments{});
    // Only "flatpak run" is a wrapper to look through; with another subcommand flatpak is itself
    // the program.
    EXPECT_EQ(programnames({"flatpak", "update"}), (Arguments{"flatpak"}));
}

}  // namespace
