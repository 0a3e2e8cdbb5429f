// What the viewer does with files, without a window: opening in order,
// failures, Reload and what it changed, the selection made again, and the
// status line's texts. The window here writes down what it is asked.
#include "session.h"

#include "quorlscript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A window that keeps what the session tells it: one line for each call
// that changes the rows, the selection or the boxes.
class WrittenWindow : public SessionWindow {
public:
    Lines calls;
    std::size_t rows = 0;  // the store's first names listed
    std::optional<std::string> selected;
    bool matches = false;
    wxString statusline;
    wxArrayString watched;
    bool closed = false;

    std::unique_ptr<WindowOpen> beginopen(const wxString& path) override
    {
        calls.push_back("open " + leaf(path));
        return std::make_unique<Open>(calls);
    }
    void listfirst(std::size_t count) override
    {
        rows = count;
        calls.push_back("list " + std::to_string(count));
    }
    void holdrows() override { calls.push_back("hold"); }
    void releaserows(const std::optional<std::vector<std::size_t>>& changed) override
    {
        std::string line = "release";
        if (!changed)
            line += " all";
        else
            for (const std::size_t entry : *changed)
                line += " " + std::to_string(entry);
        calls.push_back(line);
    }
    void showrows() override {}
    void emptyrows() override
    {
        rows = 0;
        selected.reset();
        calls.push_back("empty");
    }
    void showselected() override {}
    std::optional<std::string> selectedname() const override { return selected; }
    void selectname(const std::string& name) override
    {
        const std::vector<std::string>& names = quorlscript::stack()->names;
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(rows), name) !=
            names.begin() + static_cast<std::ptrdiff_t>(rows))
            selected = name;
        calls.push_back("select " + name);
    }
    bool matching() const override { return matches; }
    wxString status() const override { return statusline; }
    void showstatus(const wxString& text) override { statusline = text; }
    void watch(const wxArrayString& files) override { watched = files; }
    void closenow() override { closed = true; }

    static std::string leaf(const wxString& path)
    {
        return std::filesystem::path(path.utf8_string()).filename().string();
    }

private:
    class Open : public WindowOpen {
    public:
        explicit Open(Lines& calls) : calls_(calls) {}
        bool answer(const wxString&, int) override { return true; }
        // The box's first line names the file and the line; the next says what
        // went wrong.
        void fail(const wxString& message, const wxString& path, std::uint32_t line) override
        {
            const std::string text = message.utf8_string();
            const std::size_t second = text.find('\n') + 1;
            calls_.push_back("box " + leaf(path) + ":" + std::to_string(line) + " " +
                             text.substr(second, text.find('\n', second) - second));
        }

    private:
        Lines& calls_;
    };
};

class SessionTest : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("quorlview-session-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    WrittenWindow window;
    Session session{window};

    SessionTest()
    {
        quorlscript::clear();
        std::filesystem::create_directories(dir);
    }
    ~SessionTest() override
    {
        std::filesystem::remove_all(dir);
        quorlscript::clear();
    }

    wxString write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir / name, std::ios::binary) << text;
        return wxString::FromUTF8((dir / name).string());
    }

    std::string said() const { return window.statusline.utf8_string(); }

    Lines names() const
    {
        const std::vector<std::string>& all = quorlscript::stack()->names;
        return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(window.rows)};
    }
};

// Files open in order; a script error reports its line in a box, leaves the
// rows as they were, and the next file still opens. The files are watched
// from the moment each is opened, a failed one too, and the status line
// names the last that opened.
TEST_F(SessionTest, OpensInOrderAndGoesOnPastAFailure)
{
    const wxString first = write("first.qrl", "integer@a = 1;\nstring@b = \"x\";\n");
    const wxString broken = write("broken.qrl", "integer@d = 4;\nboolean@f = maybe;\n");
    const wxString second = write("second.qrl", "integer@c = 3;\nfloat@a = 2.5;\n");
    wxArrayString files;
    for (const wxString& path : {first, broken, second})
        files.push_back(path);

    session.openall(files);

    EXPECT_EQ(window.calls, (Lines{"open first.qrl", "list 2", "open broken.qrl", "box broken.qrl:2 No logic value!",
                                   "open second.qrl", "list 4"}));
    EXPECT_EQ(names(), (Lines{"a", "b", "d", "c"}));
    EXPECT_EQ(session.files(), files);
    EXPECT_EQ(window.watched, files);
    EXPECT_EQ(window.statusline, second);
}

// Reload opens the same files again in their order, as they are now, and
// compares: the status line counts what changed after the last file's path,
// the rows are held while it runs, and where the names stand as they stood
// only the changed rows are redrawn. The selected name is selected again.
TEST_F(SessionTest, ReloadOpensTheFilesAgainAndSaysWhatChanged)
{
    const wxString path = write("reload.qrl", "integer@a = 1;\ninteger@b = 2;\n");
    const wxString second = write("second.qrl", "integer@c = 3;\n");
    session.open(path);
    session.open(second);
    window.selected = "b";
    window.calls.clear();

    write("reload.qrl", "integer@a = 1;\ninteger@b = 5;\n");
    session.reload();
    EXPECT_EQ(window.calls, (Lines{"hold", "empty", "open reload.qrl", "list 2", "open second.qrl", "list 3",
                                   "release 1", "select b"}));
    EXPECT_EQ(window.statusline, second + " (reloaded: 1 changed, 0 added, 0 removed)");
    EXPECT_EQ(window.selected, "b");
    ASSERT_EQ(session.changes().all().size(), 1U);
    EXPECT_EQ(session.changes().of(1)->name, "b");

    // Other names: every row is made again; a name no longer defined cannot
    // be selected again.
    write("reload.qrl", "integer@x = 9;\ninteger@a = 1;\n");
    window.calls.clear();
    session.reload();
    EXPECT_EQ(window.calls, (Lines{"hold", "empty", "open reload.qrl", "list 2", "open second.qrl", "list 3",
                                   "release all", "select b"}));
    EXPECT_EQ(names(), (Lines{"x", "a", "c"}));
    EXPECT_EQ(window.selected, std::nullopt);
    EXPECT_EQ(window.statusline, second + " (reloaded: 0 changed, 1 added, 1 removed)");

    window.calls.clear();
    session.reload();
    EXPECT_EQ(window.statusline, second + " (reloaded: no change)");
    EXPECT_EQ(window.calls.back(), "release");

    // An Open forgets the changes; a Close forgets the files too, and there
    // is nothing to reload.
    write("reload.qrl", "integer@x = 8;\n");
    session.reload();
    EXPECT_FALSE(session.changes().empty());
    session.open(second);
    EXPECT_TRUE(session.changes().empty());
    session.close();
    EXPECT_TRUE(session.files().empty());
    EXPECT_TRUE(window.watched.empty());
    EXPECT_EQ(said(), "No file");
    window.calls.clear();
    session.reload();
    EXPECT_EQ(window.calls, Lines{});
}

// While only matches are shown, a reload's selection waits for the matches
// to be found again; the count goes before what the status line said, and
// comes off it when every name shows again.
TEST_F(SessionTest, TheMatchesCountAndTheSelectionWaitForTheFilter)
{
    const wxString path = write("matches.qrl", "integer@port = 1;\ninteger@pin = 2;\n");
    session.open(path);
    window.matches = true;
    session.matchesshown(1, 2);
    EXPECT_EQ(said(), "1 of 2 shown · " + path.utf8_string());
    session.matchesshown(2, 2);
    EXPECT_EQ(said(), "2 of 2 shown · " + path.utf8_string()) << "the count replaces the count";

    window.selected = "pin";
    window.calls.clear();
    session.reload();
    EXPECT_EQ(window.calls.back(), "select pin");
    window.selected.reset();
    window.calls.clear();
    session.matchesshown(1, 2);
    EXPECT_EQ(window.calls, Lines{"select pin"});
    session.matchesshown(1, 2);
    EXPECT_EQ(window.calls, Lines{"select pin"}) << "once";

    session.allshown();
    EXPECT_EQ(window.statusline, path + " (reloaded: no change)");
    window.statusline = "Copied";
    session.matchesshown(1, 2);
    session.allshown();
    EXPECT_EQ(window.statusline, "Copied");
    window.statusline = "something else";
    session.allshown();
    EXPECT_EQ(window.statusline, "something else") << "a text that is no count stays";
}

// A settings problem is said at once, and at the start in place of "No
// file"; one that comes up later (an open saves the recent files) is said
// again beside the path of the file that opens, which would otherwise cover
// it, and only then.
TEST_F(SessionTest, ASettingsProblemIsSaidBesideTheNextPath)
{
    Session fresh(window);
    fresh.started();
    EXPECT_EQ(said(), "No file");

    session.settingsproblem("Settings cannot be saved");
    EXPECT_EQ(said(), "Settings cannot be saved");
    session.started();
    EXPECT_EQ(said(), "Settings cannot be saved");
    const wxString path = write("a.qrl", "integer@a = 1;\n");
    session.open(path);
    EXPECT_EQ(window.statusline, path);

    session.settingsproblem("Settings cannot be saved");
    session.open(path);
    EXPECT_EQ(window.statusline, path + ". Settings cannot be saved");
    session.open(path);
    EXPECT_EQ(window.statusline, path);
}

// A variable's warnings are those of the statement that last defined it:
// a later file's definition without one takes them away; opening the same
// file again does not say them twice; Close forgets them.
TEST_F(SessionTest, KeepsTheWarningsOfEachVariablesStatement)
{
    const auto codes = [this](std::size_t entry) {
        Lines found;
        for (const quorlwarnings::Warning* warning : session.warningsof(entry))
            found.emplace_back(quorlwarnings::kindof(*warning).code);
        return found;
    };
    const wxString traps = write("traps.qrl", "integer@port=8080;\nstring@s = abc;\nbyte@b = 7;\n");
    session.open(traps);
    EXPECT_EQ(codes(0), Lines{"skipped-byte"});
    EXPECT_EQ(codes(1), Lines{"string-ends"});
    EXPECT_EQ(codes(2), Lines{});
    session.open(traps);
    EXPECT_EQ(codes(0), Lines{"skipped-byte"});
    session.open(write("fixed.qrl", "integer@port = 8080;\n"));
    EXPECT_EQ(codes(0), Lines{});
    EXPECT_EQ(codes(1), Lines{"string-ends"});
    session.close();
    session.open(write("again.qrl", "string@s = \"s\";\n"));
    EXPECT_EQ(codes(0), Lines{});
}

// Once the window is to close nothing opens or reloads.
TEST_F(SessionTest, NothingOpensOnceStopped)
{
    const wxString path = write("a.qrl", "integer@a = 1;\n");
    session.open(path);
    session.stop();
    window.calls.clear();
    EXPECT_FALSE(session.open(path));
    session.reload();
    wxArrayString twice;
    twice.push_back(path);
    twice.push_back(path);
    session.openall(twice);
    EXPECT_EQ(window.calls, Lines{});
    EXPECT_TRUE(session.stopping());
}

}  // namespace
