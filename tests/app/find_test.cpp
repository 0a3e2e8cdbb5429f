// Edit > Find: the find bar.
#include "findbar.h"
#include "windowtest.h"

#include <wx/progdlg.h>

namespace {

// Text typed in the find field while a file opens is looked for once the
// list is back.
TEST_F(Window, FindTextTypedWhileAFileOpensSelectsItsMatchAfter)
{
    const wxString big = bigscript(300'000);
    frame->findBar->open();
    frame->findBar->field()->SetValue("");
    frame->progressdelayms = 0;
    bool typed = false;
    duringopen([&] { EXPECT_TRUE(frame->openfile(big)); },
               [&] {
                   wxGenericProgressDialog* dialog = progressdialog();
                   if (typed || !dialog || !dialog->GetMessage().Contains("Evaluating"))
                       return false;
                   typed = true;
                   frame->findBar->field()->SetFocus();
                   wxUIActionSimulator().Text("v299998");
                   return true;
               });
    if (!typed)
        GTEST_SKIP() << "the file was open before the test could type";
    EXPECT_EQ(selectedname(frame), "v299998");
}

// Edit > Find: Ctrl+F opens the bar even with the list focused (GTK's own
// search would take the key); typed text selects the first name that holds
// it, in either case of ASCII letters unless asked; Find Next, Find Previous
// and Enter step through the matches and wrap with a word; values match when
// asked; no match says so.
TEST_F(Window, FindStepsThroughNamesAndValuesAndWraps)
{
    open(hostile().write("find.qrl", "integer@alpha = 1;\nstring@Beta = \"needle\";\ninteger@gamma = 3;\n"
                                     "string@alphabet = \"hay\";\n"));
    frame->listBox->SetFocus();
    wxYield();
    wxUIActionSimulator().Char('f', wxMOD_CONTROL);
    waituntil([&] { return frame->findBar->IsShown(); }, 1000);
    ASSERT_TRUE(frame->findBar->IsShown());
    FindBar& bar = *frame->findBar;

    bar.field()->SetValue("alpha");
    EXPECT_EQ(frame->listBox->selectedrow(), 0);
    command(ID_FINDNEXT);
    EXPECT_EQ(frame->listBox->selectedrow(), 3);
    EXPECT_EQ(bar.note(), "");
    command(ID_FINDNEXT);
    EXPECT_EQ(frame->listBox->selectedrow(), 0);
    EXPECT_EQ(bar.note(), "Wrapped to the top");
    command(ID_FINDPREVIOUS);
    EXPECT_EQ(frame->listBox->selectedrow(), 3);
    EXPECT_EQ(bar.note(), "Wrapped to the bottom");

    bar.field()->SetValue("beta");
    EXPECT_EQ(frame->listBox->selectedrow(), 1);
    bar.matchcase()->SetValue(true);
    bar.field()->SetValue("beta");
    EXPECT_EQ(bar.note(), "No match");
    bar.matchcase()->SetValue(false);

    bar.field()->SetValue("needle");
    EXPECT_EQ(bar.note(), "No match");
    bar.values()->SetValue(true);
    bar.step(Direction::forward);
    EXPECT_EQ(frame->listBox->selectedrow(), 1);

    bar.field()->SetValue("a");
    bar.field()->SetFocus();
    wxYield();
    const long before = frame->listBox->selectedrow();
    wxUIActionSimulator().Char(WXK_RETURN);
    waituntil([&] { return frame->listBox->selectedrow() != before; }, 1000);
    EXPECT_NE(frame->listBox->selectedrow(), before);
}

}  // namespace
