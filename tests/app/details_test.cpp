// The details pane beside the list, and opening a variable's line in the
// editor.
#include "closerequest.h"
#include "windowtest.h"

#include <wx/textdlg.h>

#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Answers Edit > Preferences with the editor command given.
class EnterText : public wxExpectModalBase<wxTextEntryDialog> {
public:
    explicit EnterText(const wxString& text) : text_(text) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        dialog->SetValue(text_);
        return wxID_OK;
    }

private:
    wxString text_;
};

// The pane follows the selection however it changes (the find bar and the
// links select without an event), says when nothing is selected, shows the
// type word and ID, the whole value, where it was defined, and a reference
// as a link that selects the variable it names.
TEST_F(Window, DetailsPaneFollowsTheSelection)
{
    if (!frame->GetMenuBar()->IsChecked(ID_DETAILSPANE))
        toggle(frame, ID_DETAILSPANE);
    const wxString path = hostile().write("pane.qrl", "integer@port = 8080;\n\n  string@long =\n\"" +
                                                          std::string(5000, 'x') + "\";\ninteger@copy = $port;\n");
    open(path);
    DetailsPane* pane = frame->detailsPane;
    EXPECT_TRUE(pane->nothing()->IsShown());
    EXPECT_EQ(pane->nothing()->GetLabel(), "No variable is selected.");

    frame->listBox->selectrow(0);
    EXPECT_FALSE(pane->nothing()->IsShown());
    EXPECT_EQ(pane->name()->GetValue(), "port");
    EXPECT_EQ(pane->type()->GetValue(), "INTEGER (1)");
    EXPECT_EQ(pane->value().text(), "8080");
    EXPECT_EQ(pane->origin()->GetLabel(), "pane.qrl, line 1");
    EXPECT_EQ(pane->folder()->GetLabel(), wxFileName(path).GetPath());
    EXPECT_EQ(pane->origin()->GetToolTipText(), path + ", line 1");
    EXPECT_FALSE(pane->reference()->IsShown());

    frame->listBox->selectrow(1);
    EXPECT_EQ(pane->value().text(),
              wxString(2000, 'x') + wxString::FromUTF8("\xe2\x80\xa6") + " (5000 characters in all)");
    EXPECT_EQ(pane->origin()->GetLabel(), "pane.qrl, line 3");

    frame->listBox->selectrow(2);
    EXPECT_EQ(pane->value().text(), "8080");
    ASSERT_TRUE(pane->reference()->IsShown());
    EXPECT_EQ(pane->reference()->GetLabel(), "from $port");
    wxHyperlinkEvent click(pane->reference(), pane->reference()->GetId(), "");
    pane->reference()->ProcessWindowEvent(click);
    EXPECT_EQ(frame->listBox->selectedrow(), 0);
    EXPECT_EQ(pane->name()->GetValue(), "port");

    command(ID_CLOSE);
    EXPECT_TRUE(pane->nothing()->IsShown());

    toggle(frame, ID_DETAILSPANE);
    EXPECT_FALSE(pane->IsShown());
    toggle(frame, ID_DETAILSPANE);
}

// What a program was started with: its arguments, one a line, written by a
// small script that stands for the editor.
std::vector<std::string> recorded(const std::string& record)
{
    waituntil([&] { return std::filesystem::exists(record + ".done"); }, 5000);
    std::ifstream in(record, std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');)
        arguments.push_back(argument);
    return arguments;
}

// The status line once it no longer begins with what it said first.
wxString statusafter(const MainFrame* frame, const wxString& first)
{
    const wxStatusBar* statusbar = frame->GetStatusBar();
    waituntil([&] { return !(statusbar->GetStatusText(0).StartsWith(first)); }, 5000);
    return statusbar->GetStatusText(0);
}

// Open in Editor runs the editor command without a shell: a path holding
// spaces, quotes, "$(...)", ";", a leading "-" or non-ASCII letters is one
// whole, absolute argument, and {line} is the line the statement begins on.
TEST_F(Window, OpenInEditorPassesTheFileAsOneArgumentAtItsLine)
{
    const std::string folder = scratchfolder("editor");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::string record = folder + "/record";
    const std::string script = folder + "/record-editor";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << record << "'\ntouch '" << record
            << ".done'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    wxTEST_DIALOG(command(wxID_PREFERENCES), EnterText(wxString::FromUTF8(script) + " --go=\"line {line}\" {file}"));

    for (const char* name :
         {"a b.qrl", "it's \"q\".qrl", "$(touch pwned).qrl", "semi;colon.qrl", "-dash.qrl", "\xc3\xbcn\xc3\xaf.qrl"}) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << "\n\n   integer@a =\n 1;\n";
        std::filesystem::remove(record + ".done");
        open(wxString::FromUTF8(path));
        frame->listBox->selectrow(0);
        EXPECT_TRUE(enabled(frame, ID_OPENINEDITOR));
        command(ID_OPENINEDITOR);
        EXPECT_EQ(recorded(record), (std::vector<std::string>{"--go=line 3", path})) << name;
        EXPECT_EQ(statusafter(frame, "Opening "), wxString::FromUTF8(path) + " opened in the editor at line 3");
    }

    // An editor that fails at once is said to have failed, with what it wrote.
    wxTEST_DIALOG(command(wxID_PREFERENCES), EnterText("sh -c 'echo cannot open display >&2; exit 3' {file}"));
    command(ID_OPENINEDITOR);
    EXPECT_EQ(statusafter(frame, "Opening "), "sh ended at once with status 3: cannot open display");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/pwned"));

    // A file that is gone cannot be opened: the status line says so.
    const wxString gone = wxString::FromUTF8(folder + "/gone.qrl");
    std::ofstream(gone.utf8_string()) << "integer@a = 1;\n";
    open(gone);
    std::filesystem::remove(gone.utf8_string());
    frame->listBox->selectrow(0);
    command(ID_OPENINEDITOR);
    EXPECT_EQ(status(), gone + " no longer exists: it cannot be opened in an editor");

    wxTEST_DIALOG(command(wxID_PREFERENCES), EnterText(""));
    std::filesystem::remove_all(folder);
}

// A file whose name holds a byte that is not text, dropped on the window,
// opens by its bytes, is shown with U+FFFD (status line, recent files), and
// reaches the editor by its bytes.
TEST_F(Window, AFileNamedWithBytesThatAreNotTextOpensAndShowsThem)
{
    const std::string folder = scratchfolder("byte-names");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::string bytes = folder + "/bad\xff name.qrl";
    std::ofstream(bytes) << "\ninteger@a = 1;\n";
    // As the toolkit gives a dropped file's name.
    const wxString name(bytes.c_str(), *wxConvFileName);
    const wxString shown = wxString::FromUTF8(folder + "/bad\xef\xbf\xbd name.qrl");

    wxDropTarget* target = frame->listBox->GetDropTarget();
    ASSERT_TRUE(target);
    EXPECT_TRUE(static_cast<wxFileDropTarget*>(target)->OnDropFiles(10, 10, wxArrayString(1, &name)));
    EXPECT_EQ(listed(), (Names{"a"}));
    EXPECT_EQ(status(), shown);
    const wxMenuItem* recent = frame->GetMenuBar()->FindItem(wxID_FILE1);
    ASSERT_TRUE(recent);
    EXPECT_TRUE(recent->GetItemLabel().Contains(wxString::FromUTF8("bad\xef\xbf\xbd name.qrl")))
        << recent->GetItemLabel();

    const std::string record = folder + "/record";
    const std::string script = folder + "/record-editor";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << record << "'\ntouch '"
                          << record << ".done'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    wxTEST_DIALOG(command(wxID_PREFERENCES), EnterText(wxString::FromUTF8(script) + " +{line} {file}"));
    frame->listBox->selectrow(0);
    command(ID_OPENINEDITOR);
    EXPECT_EQ(recorded(record), (std::vector<std::string>{"+2", bytes}));
    EXPECT_EQ(statusafter(frame, "Opening "), shown + " opened in the editor at line 2");
    wxTEST_DIALOG(command(wxID_PREFERENCES), EnterText(""));
    std::filesystem::remove_all(folder);
}

// The pane says the warnings of the statement that last defined the
// variable, with their codes; a later statement without one, in another
// file, takes them away.
TEST_F(Window, ThePaneSaysTheWarningsOfTheVariablesStatement)
{
    const wxString path = hostile().write("traps.qrl", "integer@port=8080;\nstring@s = abc;\nbyte@b = 7;\n");
    open(path);
    const std::vector<std::pair<int, wxString>> expected{
        {0, "Warning: the value starts two bytes after the name: \"8\" is passed over and the value is \"080\" "
            "[skipped-byte]"},
        {1, "Warning: a string value loses its first and last bytes, whatever they are: \"b\" is stored [string-ends]"},
        {2, ""},
    };
    for (const auto& [row, text] : expected) {
        frame->listBox->selectrow(row);
        frame->showselected();
        EXPECT_EQ(frame->detailsPane->warning().text(), text) << row;
        EXPECT_EQ(frame->detailsPane->warning().window()->IsShown(), !text.empty()) << row;
    }
    open(hostile().write("fixed.qrl", "integer@port = 8080;\n"));
    frame->listBox->selectrow(0);
    frame->showselected();
    EXPECT_EQ(frame->detailsPane->warning().text(), "");
}

// "Defined in" fits its label: a long path is cut at its start, the file's
// name and the line kept where there is room for them, the line always; the
// text itself (what a screen reader reads) and the tooltip have it whole.
TEST_F(Window, DefinedInKeepsTheLineAndTheFileNameInSight)
{
    const std::string folder = scratchfolder("a long folder name");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/settings-of-the-server.qrl";
    std::ofstream(path) << "\n\ninteger@port = 8080;\n";
    open(wxString::FromUTF8(path));
    frame->listBox->selectrow(0);
    const wxStaticText* origin = frame->detailsPane->origin();
    const wxStaticText* where = frame->detailsPane->folder();
    for (const wxSize size : {wxSize(500, 500), wxSize(1200, 600)}) {
        frame->SetSize(size);
        letrun(100);
        const wxString whole = wxString::FromUTF8(path) + ", line 3";
        EXPECT_EQ(origin->GetLabelText(), "settings-of-the-server.qrl, line 3");
        EXPECT_EQ(where->GetLabelText(), wxString::FromUTF8(folder));
        EXPECT_EQ(origin->GetToolTipText(), whole);
        EXPECT_EQ(where->GetToolTipText(), whole);
        // Each fits, or GTK cuts its middle with an ellipsis: the line stays in sight.
        for (const wxStaticText* label : {origin, where}) {
            PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label->GetHandle()));
            const bool fits = label->GetTextExtent(label->GetLabelText()).x <= label->GetClientSize().x;
            EXPECT_EQ(pango_layout_is_ellipsized(layout), !fits) << label->GetName();
            EXPECT_EQ(gtk_label_get_ellipsize(GTK_LABEL(label->GetHandle())), PANGO_ELLIPSIZE_MIDDLE);
            if (size.x > 1000) {
                EXPECT_TRUE(fits) << label->GetName() << " " << label->GetClientSize().x;
            }
        }
    }
    frame->SetSize(wxSize(500, 500));
    std::filesystem::remove_all(folder);
}

// A real editor from Debian, started by Open in Editor on the display, shows
// the file: its window's title names it.
TEST_F(Window, OpenInEditorStartsARealEditor)
{
    if (wxFindFirstFile("/usr/bin/mousepad").empty())
        GTEST_SKIP() << "needs mousepad";
    const wxString path = hostile().write("real editor.qrl", "\n\ninteger@a = 1;\n");
    wxTEST_DIALOG(command(wxID_PREFERENCES), EnterText("mousepad --line={line} {file}"));
    open(path);
    frame->listBox->selectrow(0);
    command(ID_OPENINEDITOR);
    EXPECT_TRUE(waituntil([&] { return closewindowtitled(path.utf8_string()); }, 10000))
        << "no window titled with " << path;
    // Until the editor has gone: asked again while its window stays.
    waituntil([&] { return !(closewindowtitled(path.utf8_string())); }, 5000);
    wxTEST_DIALOG(command(wxID_PREFERENCES), EnterText(""));
}

}  // namespace
