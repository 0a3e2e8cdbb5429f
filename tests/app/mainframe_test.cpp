// The main window: start-up, its menus and list, the Data box, typing to
// find, the Help boxes and Exit, on the real toolkit (windowtest.h has the
// harness; the other parts of the window have test files of their own).
#include "windowtest.h"

#include <wx/display.h>
#include <wx/textdlg.h>

#include <gio/gio.h>

#include <wx/apptrait.h>
#include <wx/evtloop.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

namespace {

wxWeakRef<MainFrame> startupframe;

TEST(StartUp, OnInitShowsTheEmptyMainWindow)
{
    ASSERT_TRUE(startupframe);
    EXPECT_TRUE(startupframe->IsShown());
    EXPECT_EQ(startupframe->GetTitle(), "quorlview");
    EXPECT_EQ(startupframe->listBox->rowcount(), 0u);
    EXPECT_EQ(startupframe->GetStatusBar()->GetStatusText(0), "No file");
    EXPECT_TRUE(quorlscript::stack()->names.empty());
    startupframe->Destroy();
    wxYield();
}

TEST_F(Window, BuildsTheMenusAndTheListAsSpecified)
{
    EXPECT_EQ(frame->GetTitle(), "quorlview");
    EXPECT_EQ(frame->GetSize(), wxSize(500, 500));
    EXPECT_EQ(frame->GetMinSize(), wxSize(500, 500));
    EXPECT_EQ(frame->listBox->GetId(), ID_LISTBOX);
    EXPECT_EQ(frame->listBox->GetName(), "listBox");
    EXPECT_EQ(frame->listBox->sortkey(), SortKey::fileorder);
    EXPECT_EQ(frame->GetStatusBar()->GetId(), 0);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 1);
    EXPECT_EQ(status(), "No file");

    const wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&View");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Help");
    struct Item {
        int id;
        const char* label;
        const char* help;
    };
    for (const Item& item :
         {Item{ID_OPEN, "&Open\tCTRL-O", "Open a file"},
          Item{ID_RELOAD, "&Reload\tF5", "Open again the files opened since the last Close"},
          Item{ID_CLOSE, "&Close", "Close a file"}, Item{ID_EXIT, "&Exit\tALT-F4", "Exit the program"},
          Item{ID_DATATYPES, "&Data types", "Show data types fo quorlscript"}, Item{ID_ABOUT, "&About", "About"}}) {
        const wxMenuItem* found = bar->FindItem(item.id);
        ASSERT_TRUE(found) << item.label;
        EXPECT_EQ(found->GetItemLabel(), item.label);
        EXPECT_EQ(found->GetHelp(), item.help);
    }
    for (const auto& [id, flags, key] :
         {std::tuple{ID_OPEN, wxACCEL_CTRL, int('O')}, std::tuple{ID_RELOAD, wxACCEL_NORMAL, int(WXK_F5)},
          std::tuple{ID_EXIT, wxACCEL_ALT, int(WXK_F4)}}) {
        const std::unique_ptr<wxAcceleratorEntry> accel(bar->FindItem(id)->GetAccel());
        ASSERT_TRUE(accel);
        EXPECT_EQ(accel->GetFlags(), flags);
        EXPECT_EQ(accel->GetKeyCode(), key);
    }
    const wxMenu* file = bar->GetMenu(0);
    ASSERT_EQ(file->GetMenuItemCount(), 7u);
    EXPECT_EQ(file->FindItemByPosition(2)->GetId(), ID_RELOADONCHANGE);
    EXPECT_EQ(file->FindItemByPosition(2)->GetItemLabelText(), "Reload When Files Change");
    EXPECT_TRUE(file->FindItemByPosition(2)->IsCheckable());
    EXPECT_EQ(file->FindItemByPosition(3)->GetItemLabelText(), "Open Recent");
    EXPECT_TRUE(file->FindItemByPosition(3)->IsSubMenu());
    EXPECT_TRUE(file->FindItemByPosition(5)->IsSeparator());
}

// With the details pane hidden the list fills the margin alone; shown, the
// list and the pane share it, both growing with the window, neither narrower
// than the pane needs to show a short value.
TEST_F(Window, ListKeepsATwentyPixelMarginAndGrowsWithTheWindow)
{
    for (const bool pane : {false, true}) {
        if (frame->GetMenuBar()->IsChecked(ID_DETAILSPANE) != pane)
            toggle(frame, ID_DETAILSPANE);
        int panewidth = -1;
        int listwidth = -1;
        for (const wxSize size : {wxSize(500, 500), wxSize(800, 640)}) {
            frame->SetSize(size);
            frame->Layout();
            wxYield();
            const wxSize panel = frame->splitter->GetParent()->GetClientSize();
            const wxRect both = frame->splitter->GetRect();
            EXPECT_EQ(both.GetLeftTop(), wxPoint(20, 20));
            EXPECT_EQ(both.GetSize(), wxSize(panel.x - 40, panel.y - 40));
            const wxRect list = frame->listBox->GetRect();
            EXPECT_EQ(list.GetLeftTop(), wxPoint(0, 0));
            EXPECT_EQ(list.GetHeight(), both.GetHeight());
            EXPECT_EQ(frame->detailsPane->IsShown(), pane);
            if (!pane) {
                EXPECT_EQ(list.GetWidth(), both.GetWidth());
                continue;
            }
            EXPECT_LT(list.GetWidth(), both.GetWidth());
            const int needed = frame->detailsPane->neededwidth();
            EXPECT_GE(frame->detailsPane->GetSize().x, needed);
            EXPECT_GE(list.GetWidth(), needed);
            if (panewidth >= 0) {
                EXPECT_GT(frame->detailsPane->GetSize().x, panewidth);
                EXPECT_GT(list.GetWidth(), listwidth);
            }
            panewidth = frame->detailsPane->GetSize().x;
            listwidth = list.GetWidth();
        }
    }
    frame->SetSize(wxSize(200, 200));
    EXPECT_GE(frame->GetSize().x, 500);
    EXPECT_GE(frame->GetSize().y, 500);
}

// The window's size is remembered when it closes, and a remembered size
// larger than the screen is made to fit it.
TEST_F(Window, RemembersItsSizeAndFitsItToTheScreen)
{
    const auto closeandreopen = [this](wxSize size) {
        frame->SetSize(size);
        wxYield();
        const wxSize closed = frame->GetSize();
        frame->Close(true);
        wxYield();
        frame = new MainFrame();
        frame->Show(true);
        wxYield();
        return closed;
    };
    // A window manager that has just started may take a while to give the
    // new window its size.
    const wxSize remembered = closeandreopen(wxSize(720, 560));
    waituntil([&] { return frame->GetSize() == remembered; }, 2000);
    EXPECT_EQ(frame->GetSize(), remembered);
    closeandreopen(wxSize(5000, 4000));
    const wxRect area = wxDisplay(0U).GetClientArea();
    const auto fits = [&] {
        const wxSize size = frame->GetSize();
        return size.x > 100 && size.x <= area.width && size.y <= area.height;
    };
    waituntil(fits, 2000);
    EXPECT_LE(frame->GetSize().x, area.width);
    EXPECT_LE(frame->GetSize().y, area.height);
    // The next tests start at the first size.
    closeandreopen(wxSize(500, 500));
    waituntil([&] { return frame->GetSize() == wxSize(500, 500); }, 2000);
    EXPECT_EQ(frame->GetSize(), wxSize(500, 500));
}

class CancelPreferences : public wxExpectModalBase<wxTextEntryDialog> {
protected:
    int OnInvoked(wxTextEntryDialog*) const override { return wxID_CANCEL; }
};

// The keys GNOME programs answer to: Ctrl+W closes the file, Ctrl+comma
// opens Preferences, F1 the manual (a box that names it, on a machine whose
// desktop has no help viewer for manual pages).
TEST_F(Window, AnswersTheDesktopsKeys)
{
    open(fixture("first.qrl"));
    frame->listBox->SetFocus();
    wxYield();
    wxUIActionSimulator().Char('w', wxMOD_CONTROL);
    waituntil([&] { return frame->listBox->rowcount() == 0; }, 1000);
    EXPECT_EQ(frame->listBox->rowcount(), 0u);

    wxTEST_DIALOG(
        {
            wxUIActionSimulator().Char(',', wxMOD_CONTROL);
            letrun(200);
        },
        CancelPreferences());

    if (GAppInfo* viewer = g_app_info_get_default_for_uri_scheme("man")) {
        g_object_unref(viewer);
        GTEST_SKIP() << "this desktop has a viewer for manual pages";
    }
    Box manual;
    wxTEST_DIALOG(
        {
            wxUIActionSimulator().Char(WXK_F1);
            letrun(200);
        },
        ExpectBox(manual));
    EXPECT_TRUE(manual.message.Contains("man quorlview")) << manual.message;
}

TEST_F(Window, DataBoxShowsNameValueAndTypeOfEachType)
{
    open(fixture("types.qrl"));
    const std::vector<const char*> expected = {
        "Name: i\nValue: -42\nType: INTEGER",
        "Name: t\nValue: true\nType: BOOLEAN",
        "Name: s\nValue: text\nType: STRING",
        "Name: n\nValue: 9223372036854775807\nType: BIGNUM",
        "Name: y\nValue: 44\nType: BYTE",
        "Name: f\nValue: 2.50\nType: FLOAT",
        "Name: cut\nValue: caf\xef\xbf\xbd\nType: STRING",
    };
    ASSERT_EQ(frame->listBox->rowcount(), expected.size());
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        const Box box = details(i);
        EXPECT_EQ(box.message, wxString::FromUTF8(expected[i]));
        EXPECT_EQ(box.caption, "Data");
        EXPECT_EQ(box.style, wxOK | wxICON_INFORMATION);
        EXPECT_EQ(frame->listBox->selectedrow(), i);
    }
    EXPECT_EQ(status(), fixture("types.qrl"));
}

TEST_F(Window, DoubleClickWithoutSelectionShowsNothing)
{
    open(fixture("first.qrl"));
    frame->listBox->selectrow(wxNOT_FOUND);
    FailFastHook nodialog(__FILE__, __LINE__, "");
    doubleclick();
}

TEST_F(Window, EnterOnASelectedNameShowsItsDetails)
{
    open(fixture("first.qrl"));
    frame->listBox->selectrow(1);
    frame->Raise();
    frame->listBox->SetFocus();
    wxYield();
    const Box box = pressenter();
    EXPECT_EQ(box.message, "Name: b\nValue: x\nType: STRING");
}

// Typing in the focused list selects the first name that begins with the
// typed text, case-sensitively first; no box opens until Enter.
TEST_F(Window, TypingSelectsTheFirstNameThatBeginsWithIt)
{
    open(fixture("typeahead.qrl"));
    frame->Raise();
    frame->listBox->SetFocus();
    wxYield();
    const auto type = [this](const char* text, const char* expected) {
        wxUIActionSimulator().Text(text);
        waituntil([&] { return selectedname(frame) == expected; }, 1000);
    };
    struct Case {
        const char* typed;
        const char* selected;
    };
    for (const Case& c : {Case{"cos", "cost"}, Case{"Cou", "Counter"}, Case{"cou", "count"}, Case{"tot", "Total"}}) {
        type(c.typed, c.selected);
        EXPECT_EQ(selectedname(frame), c.selected) << c.typed;
        wxUIActionSimulator().Char(WXK_ESCAPE);  // closes the search field: the next text starts anew
        wxYield();
    }

    type("cos", "cost");
    const Box box = pressenter();
    EXPECT_EQ(box.message, "Name: cost\nValue: 3\nType: INTEGER");
}

TEST_F(Window, HelpBoxesShowTheirFixedTexts)
{
    Box types, about;
    wxTEST_DIALOG(command(ID_DATATYPES), ExpectBox(types));
    wxTEST_DIALOG(command(ID_ABOUT), ExpectBox(about));
    EXPECT_EQ(types.caption, "Data types");
    EXPECT_EQ(types.message, "TYPES     ---  ID\nINTEGER   ---  1\nBOOLEAN   ---  2\nSTRING    ---  3\n"
                             "BIGNUM    ---  4\nBYTE      ---  5\nFLOAT     ---  6");
    EXPECT_EQ(about.caption, "About");
    EXPECT_TRUE(about.message.StartsWith("quorlview"));
    EXPECT_TRUE(
        about.message.EndsWith("\n\nThis reads out a quorlscript file and returns all variables names in a list.\n"
                               "Double-clicking a variable name displays the name, content, and type of a variable."));
    for (const Box& box : {types, about})
        EXPECT_EQ(box.style, wxOK | wxICON_INFORMATION);
}

TEST_F(Window, DataBoxAndPaneOfAMegabyteNameAndValueShowTheirBeginning)
{
    open(hostile().huge);
    const Box box = details(0);
    EXPECT_LT(box.message.length(), 5000u);
    EXPECT_TRUE(box.message.StartsWith("Name: nnnn")) << box.message.Left(100);
    EXPECT_TRUE(box.message.Contains("(1048576 characters in all)\nValue: vvvv")) << box.message.Left(100);
    EXPECT_TRUE(box.message.EndsWith("(1048576 characters in all)\nType: STRING")) << box.message.Right(100);
    // The pane too shows the value's beginning, which GTK can lay out at once.
    const wxString pane = frame->detailsPane->value().text();
    EXPECT_LT(pane.length(), 3000u);
    EXPECT_TRUE(pane.StartsWith("vvvv"));
    EXPECT_TRUE(pane.EndsWith(" (1048576 characters in all)")) << pane.Right(100);
}

TEST_F(Window, ExitClosesTheWindow)
{
    command(ID_EXIT);
    wxYield();
    EXPECT_FALSE(frame);
}

TEST_F(Window, SavesAScreenshotWithAFileOpen)
{
    open(fixture("types.qrl"));
    frame->listBox->selectrow(2);
    frame->Raise();
    letrun(200);
    const wxRect area = frame->GetScreenRect();
    wxBitmap shot(area.width, area.height);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    // Written whole, then renamed: the run under a window manager saves it
    // too, at the same time.
    const wxString part = wxString(SCREENSHOT_PATH) + "." + std::to_string(wxGetProcessId());
    EXPECT_TRUE(shot.SaveFile(part, wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(wxRenameFile(part, SCREENSHOT_PATH));
}

}  // namespace

namespace {

// GTK's and GLib's criticals and warnings are faults of the window: each fails
// the test that caused it (and is printed as usual). The exceptions are
// messages shown to be the toolkit's own, whatever a program does, by their
// exact text.
const char* const toolkitsown[] = {
    // Under a window manager, wxGTK's first sizing of any frame with a menu
    // bar and a status line, before the frame holds anything (a bare
    // wxFrame with both prints it too).
    "gtk_distribute_natural_allocation: assertion 'extra_space >= 0' failed",
};

GLogWriterOutput failonwarnings(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        std::string domain = "GLib";
        std::string message;
        for (gsize i = 0; i < count; ++i) {
            const std::string key = fields[i].key;
            const auto* value = static_cast<const char*>(fields[i].value);
            if (value == nullptr || fields[i].length > 0)
                continue;
            if (key == "GLIB_DOMAIN")
                domain = value;
            else if (key == "MESSAGE")
                message = value;
        }
        if (std::find(std::begin(toolkitsown), std::end(toolkitsown), message) == std::end(toolkitsown))
            ADD_FAILURE() << domain << " said: " << message;
    }
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_log_set_writer_func(failonwarnings, nullptr, nullptr);
    wxApp::SetInstance(new quorlview);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The toolkit could not start: is there a display?\n");
        return 1;
    }
    wxInitAllImageHandlers();
    // A failed check inside the toolkit would wait for an answer in a dialog:
    // it fails the test instead.
    wxSetAssertHandler(
        [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit check failed in " << func.utf8_string() << ": "
                                                  << cond.utf8_string() << " " << msg.utf8_string();
        });
    // Start-up as the program does it; the StartUp test looks at the result.
    if (wxTheApp->CallOnInit())
        startupframe = dynamic_cast<MainFrame*>(wxTheApp->GetTopWindow());
    // The tests drive the window by yielding, not from a running main loop;
    // what needs an active loop (the file watcher) finds this one.
    int result = 0;
    {
        const std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
        const wxEventLoopActivator activate(loop.get());
        result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
