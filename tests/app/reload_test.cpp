// Reload, Reload When Files Change, and Open Recent.
#include "changesdialog.h"
#include "filewatch.h"
#include "recentfiles.h"
#include "settings.h"
#include "windowtest.h"

#include <algorithm>
#include <functional>

namespace {

// File > Reload (and Ctrl+R) empties the store and opens again, in order,
// the files opened since the last Close, as they are now on disk; the
// selected name stays selected. After Close there is nothing to reload.
TEST_F(Window, ReloadOpensTheFilesAgainAndKeepsTheSelection)
{
    const wxString path = hostile().write("reload.qrl", "integer@a = 1;\ninteger@b = 2;\n");
    open(path);
    open(fixture("second.qrl"));
    EXPECT_EQ(listed(), (Names{"a", "b", "c"}));
    frame->listBox->selectrow(1);
    hostile().write("reload.qrl", "integer@x = 9;\ninteger@b = 5;\n");

    command(ID_RELOAD);
    EXPECT_EQ(listed(), (Names{"x", "b", "c", "a"}));
    EXPECT_EQ(status(), fixture("second.qrl") + " (reloaded: 1 changed, 1 added, 0 removed)");
    EXPECT_EQ(frame->listBox->selectedrow(), 1);
    EXPECT_EQ(details(1).message, "Name: b\nValue: 5\nType: INTEGER");

    frame->listBox->SetFocus();
    wxYield();
    hostile().write("reload.qrl", "integer@b = 7;\n");
    wxUIActionSimulator().Char('r', wxMOD_CONTROL);
    waituntil([&] { return listed() == Names{"b", "c", "a"}; }, 1000);
    EXPECT_EQ(listed(), (Names{"b", "c", "a"}));

    EXPECT_TRUE(enabled(frame, ID_RELOAD));
    command(ID_CLOSE);
    EXPECT_FALSE(enabled(frame, ID_RELOAD));
    command(ID_RELOAD);
    EXPECT_EQ(listed(), Names{});
}

// Reads View > Changes, one line a row ("name|change|before|after"), and
// chooses the row of the given name, or closes the dialog when it is empty.
class ExpectChanges : public wxExpectModalBase<ChangesDialog, ExpectChanges> {
public:
    ExpectChanges(Names& rows, const std::string& choose, bool& picked) : rows_(rows), choose_(choose), picked_(picked)
    {
    }

protected:
    int OnInvoked(ChangesDialog* dialog) const override
    {
        for (std::size_t row = 0; row < dialog->rows(); ++row) {
            std::string line;
            for (int column = 0; column < ChangesDialog::columns; ++column)
                line.append(column ? "|" : "").append(dialog->cell(row, ChangesDialog::Column(column)).utf8_string());
            rows_.push_back(line);
            if (!choose_.empty() && dialog->cell(row, ChangesDialog::name).utf8_string() == choose_)
                picked_ = dialog->pick(static_cast<long>(row));
        }
        return choose_.empty() ? wxID_CANCEL : wxID_OK;
    }

private:
    Names& rows_;
    std::string choose_;
    bool& picked_;
};

// A reload compares the variables after it with those before: the status
// line counts what changed, Next and Previous Change go through the changed
// and added names in list order and wrap, the pane says what a changed value
// was and marks a new name, View > Changes lists every change with the
// removed name, and choosing a name there selects it. An Open of another
// file marks nothing; a reload that changes nothing says so.
TEST_F(Window, ReloadMarksWhatChanged)
{
    const wxString path = hostile().write("changes.qrl", "integer@port = 8080;\nstring@host = \"a\";\n"
                                                         "integer@gone = 1;\nbyte@same = 3;\n");
    open(path);
    frame->listBox->selectrow(0);
    hostile().write("changes.qrl", "integer@port = 8081;\nstring@host = \"a\";\nbyte@same = 3;\n"
                                   "integer@fresh = 2;\n");
    command(ID_RELOAD);
    EXPECT_EQ(listed(), (Names{"port", "host", "same", "fresh"}));
    EXPECT_EQ(status(), path + " (reloaded: 1 changed, 1 added, 1 removed)");
    EXPECT_EQ(frame->listBox->selectedrow(), 0);
    EXPECT_EQ(frame->detailsPane->change().text(), "Changed by the last reload: was 8080, INTEGER");

    const std::vector<std::pair<int, int>> steps{{ID_NEXTCHANGE, 3}, {ID_NEXTCHANGE, 0}, {ID_PREVIOUSCHANGE, 3}};
    std::vector<int> rows;
    Names notes;
    for (const auto& [id, row] : steps) {
        command(id);
        rows.push_back(static_cast<int>(frame->listBox->selectedrow()));
        notes.push_back(status().utf8_string());
    }
    EXPECT_EQ(rows, (std::vector<int>{3, 0, 3}));
    EXPECT_EQ(notes[1], "Wrapped to the top");
    EXPECT_EQ(notes[2], "Wrapped to the bottom");
    // The note passes with the next command: what the status line said comes back.
    command(ID_PREVIOUSCHANGE);
    EXPECT_EQ(frame->listBox->selectedrow(), 0);
    EXPECT_EQ(status(), path + " (reloaded: 1 changed, 1 added, 1 removed)");
    command(ID_NEXTCHANGE);
    EXPECT_EQ(frame->listBox->selectedrow(), 3);
    EXPECT_EQ(status(), path + " (reloaded: 1 changed, 1 added, 1 removed)");
    EXPECT_EQ(frame->detailsPane->change().text(), "New since the last load");
    frame->listBox->selectrow(1);
    wxYield();
    EXPECT_FALSE(frame->detailsPane->change().window()->IsShownOnScreen());

    Names changes;
    bool picked = false;
    wxTEST_DIALOG(command(ID_CHANGES), ExpectChanges(changes, "port", picked));
    EXPECT_EQ(changes, (Names{"port|changed|8080, INTEGER|8081, INTEGER", "fresh|added||2, INTEGER",
                              "gone|removed|1, INTEGER|"}));
    EXPECT_TRUE(picked);
    EXPECT_EQ(frame->listBox->selectedrow(), 0);
    changes.clear();
    wxTEST_DIALOG(command(ID_CHANGES), ExpectChanges(changes, "gone", picked));
    EXPECT_FALSE(picked) << "a removed name cannot be chosen";

    open(fixture("second.qrl"));
    EXPECT_FALSE(enabled(frame, ID_NEXTCHANGE));
    EXPECT_FALSE(enabled(frame, ID_CHANGES));
    EXPECT_FALSE(frame->detailsPane->change().window()->IsShownOnScreen());

    command(ID_RELOAD);
    EXPECT_EQ(status(), fixture("second.qrl") + " (reloaded: no change)");
    EXPECT_FALSE(enabled(frame, ID_NEXTCHANGE));
}

// File > Reload When Files Change reloads on its own, keeping the
// selection, after a write in place and after an editor's write-and-rename;
// a burst of writes whose first ones are broken, each seen by the window,
// causes one reload, of the last (a reload of a broken one would show an
// error box and fail the test). The choice survives the window; unchecked, nothing reloads.
TEST_F(Window, ReloadWhenFilesChangeFollowsWritesAndRenames)
{
    const wxString path = hostile().write("watched.qrl", "integer@a = 1;\ninteger@b = 2;\n");
    if (frame->GetMenuBar()->IsChecked(ID_RELOADONCHANGE))  // left so by an earlier run that failed
        toggle(frame, ID_RELOADONCHANGE);
    toggle(frame, ID_RELOADONCHANGE);
    open(path);
    frame->listBox->selectrow(1);

    hostile().write("watched.qrl", "integer@x = 1;\ninteger@b = 3;\n");
    EXPECT_TRUE(waitforlist(frame, {"x", "b"}));
    EXPECT_EQ(frame->listBox->selectedrow(), 1);
    EXPECT_EQ(status(), path + " (reloaded: 1 changed, 1 added, 1 removed)");

    hostile().write("watched.qrl.new", "integer@b = 4;\ninteger@y = 2;\n");
    ASSERT_TRUE(wxRenameFile(path + ".new", path));
    EXPECT_TRUE(waitforlist(frame, {"b", "y"}));
    EXPECT_EQ(frame->listBox->selectedrow(), 0);
    EXPECT_EQ(details(0).message, "Name: b\nValue: 4\nType: INTEGER");

    for (int i = 0; i < 5; ++i) {  // a burst, well within the watch's settling time
        hostile().write("watched.qrl", "integer@broken = ;\n");
        letrun(20);
    }
    hostile().write("watched.qrl", "integer@last = 5;\n");
    EXPECT_TRUE(waitforlist(frame, {"last"}));

    // A restart keeps the choice.
    frame->Destroy();
    wxYield();
    quorlscript::clear();
    frame = new MainFrame();
    frame->Show(true);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_RELOADONCHANGE));
    toggle(frame, ID_RELOADONCHANGE);
    open(path);
    hostile().write("watched.qrl", "integer@unseen = 6;\n");
    EXPECT_FALSE(waitforlist(frame, {"unseen"}, 1000));
    EXPECT_EQ(listed(), Names{"last"});
}

// Records a message box and, while it is up, runs what a user's world does
// meanwhile; then dismisses it with OK.
class ExpectBoxWhile : public wxExpectModalBase<wxMessageDialog, ExpectBoxWhile> {
public:
    ExpectBoxWhile(Box& seen, std::function<void()> meanwhile) : seen_(seen), meanwhile_(std::move(meanwhile)) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        seen_.message = dialog->GetMessage();
        meanwhile_();
        return wxID_OK;
    }

private:
    Box& seen_;
    std::function<void()> meanwhile_;
};

// A change to a watched file while a box of the window is up reloads once
// the box is gone, not under it: here a broken write, whose error box would
// otherwise stand over the Data box, then a good one.
TEST_F(Window, ReloadWaitsForABoxToClose)
{
    const wxString path = hostile().write("underbox.qrl", "integer@a = 1;\n");
    openwatched(path);
    frame->listBox->selectrow(0);
    Box data;
    Names whilebox;
    // Each change is seen and put off while the box is up.
    const auto seenandputoff = [this] {
        const std::size_t before = frame->filewatch().putoff();
        EXPECT_TRUE(waituntil([&] { return frame->filewatch().putoff() > before; }));
    };
    const auto meanwhile = [&] {
        hostile().write("underbox.qrl", "integer@a = ;\n");
        seenandputoff();
        hostile().write("underbox.qrl", "integer@a = 1;\ninteger@b = 2;\n");
        seenandputoff();
        for (unsigned row = 0; row < frame->listBox->rowcount(); ++row)
            whilebox.push_back(frame->listBox->rowname(row));
    };
    wxTEST_DIALOG(doubleclick(), ExpectBoxWhile(data, meanwhile));
    EXPECT_EQ(data.message, "Name: a\nValue: 1\nType: INTEGER");
    EXPECT_EQ(whilebox, Names{"a"});
    EXPECT_TRUE(waitforlist(frame, {"a", "b"}));
}

// The files of File > Open Recent, most recent first; each has its item.
Names recentfiles(MainFrame* window)
{
    Names files;
    const RecentFiles& recent = window->recentfiles();
    for (std::size_t i = 0; i < recent.count(); ++i) {
        EXPECT_TRUE(window->GetMenuBar()->FindItem(wxID_FILE1 + static_cast<int>(i)));
        files.push_back(recent.at(i));
    }
    return files;
}

// Files opened any way join File > Open Recent, most recent first, once
// each; the list survives the window (it is kept in the configuration
// folder, a scratch one in the tests); a file that is gone leaves it with a
// word in the status line. A name that looks like a shell's variable is
// kept as it is.
TEST_F(Window, RecentFilesAreKeptBetweenRunsAndAGoneOneLeaves)
{
    const wxString gone = hostile().write("gone.qrl", "integer@g = 1;\n");
    const wxString dollars = hostile().write("$HOME and $(date).qrl", "integer@d = 1;\n");
    open(fixture("first.qrl"));
    frame->openfiles(files({dollars, gone, fixture("second.qrl"), fixture("first.qrl")}));
    Names recent = recentfiles(frame);
    ASSERT_GE(recent.size(), 4u);
    EXPECT_EQ(Names(recent.begin(), recent.begin() + 4),
              (Names{fixture("first.qrl"), fixture("second.qrl"), gone, dollars}));
    EXPECT_TRUE(wxFileExists(configfile()));

    // A restart: a new window on an empty store.
    frame->Destroy();
    wxYield();
    quorlscript::clear();
    frame = new MainFrame();
    frame->Show(true);
    wxYield();
    EXPECT_EQ(recentfiles(frame), recent);

    command(wxID_FILE2);
    EXPECT_EQ(listed(), (Names{"c", "a"}));
    EXPECT_EQ(recentfiles(frame).front(), fixture("second.qrl"));

    wxRemoveFile(gone);
    command(wxID_FILE3);
    EXPECT_EQ(status(), gone + " no longer exists: removed from the recent files");
    recent = recentfiles(frame);
    EXPECT_EQ(std::find(recent.begin(), recent.end(), gone), recent.end());
}

}  // namespace
