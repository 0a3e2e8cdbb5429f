// The main window: its menus and list, opening files, the boxes, typing to
// find, and start-up, on the real toolkit (windowtest.h has the harness).
#include "closerequest.h"
#include "findbar.h"
#include "recentfiles.h"
#include "settings.h"
#include "windowtest.h"

#include <wx/apptrait.h>
#include <wx/clipbrd.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>

namespace {

wxWeakRef<MainFrame> startupframe;

TEST(StartUp, OnInitShowsTheEmptyMainWindow)
{
    ASSERT_TRUE(startupframe);
    EXPECT_TRUE(startupframe->IsShown());
    EXPECT_EQ(startupframe->GetTitle(), "quorlview");
    EXPECT_EQ(startupframe->listBox->GetCount(), 0u);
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
    EXPECT_FALSE(frame->listBox->HasFlag(wxLB_SORT));
    EXPECT_EQ(frame->GetStatusBar()->GetId(), 0);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 1);
    EXPECT_EQ(status(), "No file");

    const wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Help");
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

TEST_F(Window, ListKeepsATwentyPixelMarginAndGrowsWithTheWindow)
{
    for (const wxSize size : {wxSize(500, 500), wxSize(800, 640)}) {
        frame->SetSize(size);
        frame->Layout();
        wxYield();
        const wxSize panel = frame->listBox->GetParent()->GetClientSize();
        const wxRect list = frame->listBox->GetRect();
        EXPECT_EQ(list.GetLeftTop(), wxPoint(20, 20));
        EXPECT_EQ(list.GetSize(), wxSize(panel.x - 40, panel.y - 40));
    }
    frame->SetSize(wxSize(200, 200));
    EXPECT_GE(frame->GetSize().x, 500);
    EXPECT_GE(frame->GetSize().y, 500);
}

TEST_F(Window, OpenListsTheStoreAndShowsThePath)
{
    FileDialogSeen seen;
    wxTEST_DIALOG(command(ID_OPEN), ExpectOpen(fixture("first.qrl"), &seen));
    EXPECT_EQ(seen.title, "Open quorlscript file");
    EXPECT_EQ(seen.wildcard, "quorlscript file (*.qrl)|*.qrl|All files (*.*)|*");
    EXPECT_TRUE(seen.style & wxFD_OPEN);
    EXPECT_TRUE(seen.style & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(listed(), (Names{"a", "b"}));
    EXPECT_EQ(status(), fixture("first.qrl"));
}

TEST_F(Window, SecondOpenAccumulatesAndRedefinitionKeepsItsPlace)
{
    open(fixture("first.qrl"));
    open(fixture("second.qrl"));
    EXPECT_EQ(listed(), (Names{"a", "b", "c"}));
    EXPECT_EQ(status(), fixture("second.qrl"));
    EXPECT_EQ(details(0).message, "Name: a\nValue: 2.5\nType: FLOAT");

    open(fixture("second.qrl"));
    EXPECT_EQ(listed(), (Names{"a", "b", "c"}));
}

TEST_F(Window, FileThatDefinesNothingStillShowsItsPath)
{
    open(fixture("first.qrl"));
    open(readingfixture("lf.qrl"));
    EXPECT_EQ(listed(), (Names{"a", "b"}));
    EXPECT_EQ(status(), readingfixture("lf.qrl"));
}

TEST_F(Window, ScriptErrorNamesFileAndLineAndKeepsWhatWasShown)
{
    open(fixture("first.qrl"));
    const Box box = openfailing(fixture("third-fails.qrl"));
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.style, wxOK | wxICON_ERROR);
    EXPECT_TRUE(box.message.StartsWith(fixture("third-fails.qrl") + ", line 3:\nNo logic value!\n")) << box.message;
    EXPECT_TRUE(box.message.Contains("were kept")) << box.message;

    EXPECT_EQ(listed(), (Names{"a", "b"}));
    EXPECT_EQ(status(), fixture("first.qrl"));
    EXPECT_EQ(quorlscript::stack()->names.size(), 4u);

    open(fixture("second.qrl"));
    EXPECT_EQ(listed(), (Names{"a", "b", "d", "e", "c"}));
}

TEST_F(Window, StandardConversionErrorsAreInPlainWords)
{
    struct Case {
        const char* script;
        const char* says;
    };
    const wxString path = wxFileName::CreateTempFileName("quorlview-test");
    for (const Case& c :
         {Case{"integer@x = 1;\n\ninteger@y = abc;\n", "line 3:\nThe value is not a whole number."},
          Case{"bignum@x = 9223372036854775808;\n", "line 1:\nThe number is out of range for its type."},
          Case{"string@e = \"\";\nstring@s = $e;\n", "line 2:\nThe string value is empty"}}) {
        wxFile(path, wxFile::write).Write(wxString(c.script));
        const Box box = openfailing(path);
        EXPECT_TRUE(box.message.StartsWith(path + ", " + c.says)) << box.message;
    }
    wxRemoveFile(path);
}

TEST_F(Window, CancelShowsTheErrorBoxAndChangesNothing)
{
    open(fixture("first.qrl"));
    Box box;
    wxTEST_DIALOG(command(ID_OPEN), ExpectOpen(""), ExpectBox(box));
    EXPECT_EQ(box.message, "Error");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.style, wxOK | wxICON_ERROR);
    EXPECT_EQ(listed(), (Names{"a", "b"}));
    EXPECT_EQ(status(), fixture("first.qrl"));
    EXPECT_EQ(quorlscript::stack()->names.size(), 2u);
}

TEST_F(Window, CloseEmptiesListStoreAndStatus)
{
    open(fixture("first.qrl"));
    command(ID_CLOSE);
    command(ID_CLOSE);
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(quorlscript::stack()->names.empty());
    EXPECT_EQ(status(), "No file");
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
    ASSERT_EQ(frame->listBox->GetCount(), expected.size());
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        const Box box = details(i);
        EXPECT_EQ(box.message, wxString::FromUTF8(expected[i]));
        EXPECT_EQ(box.caption, "Data");
        EXPECT_EQ(box.style, wxOK | wxICON_INFORMATION);
        EXPECT_EQ(frame->listBox->GetSelection(), i);
    }
    EXPECT_EQ(status(), fixture("types.qrl"));
}

TEST_F(Window, DoubleClickWithoutSelectionShowsNothing)
{
    open(fixture("first.qrl"));
    frame->listBox->SetSelection(wxNOT_FOUND);
    FailFastHook nodialog(__FILE__, __LINE__, "");
    doubleclick();
}

TEST_F(Window, EnterOnASelectedNameShowsItsDetails)
{
    open(fixture("first.qrl"));
    frame->listBox->SetSelection(1);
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
        for (int i = 0; i < 100 && frame->listBox->GetStringSelection() != expected; ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    };
    struct Case {
        const char* typed;
        const char* selected;
    };
    for (const Case& c : {Case{"cos", "cost"}, Case{"Cou", "Counter"}, Case{"cou", "count"}, Case{"tot", "Total"}}) {
        type(c.typed, c.selected);
        EXPECT_EQ(frame->listBox->GetStringSelection(), c.selected) << c.typed;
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

TEST_F(Window, UndecodableFileIsRefusedWithItsLine)
{
    open(fixture("first.qrl"));
    const Box box = openfailing(readingfixture("utf8-bom-invalid.qrl"));
    EXPECT_TRUE(box.message.Contains(", line 3:\n")) << box.message;
    EXPECT_TRUE(box.message.Contains("Nothing was read")) << box.message;
    EXPECT_EQ(listed(), (Names{"a", "b"}));
    EXPECT_EQ(status(), fixture("first.qrl"));
}

// Run with LANG=C: the narrow encoding is ASCII.
TEST_F(Window, NonAsciiTextInAsciiLocaleIsRefused)
{
    if (std::string(std::setlocale(LC_CTYPE, nullptr)) != "C")
        GTEST_SKIP() << "needs LANG=C";
    const Box box = openfailing(readingfixture("non-ascii.qrl"));
    EXPECT_TRUE(box.message.Contains("cannot represent")) << box.message;
    EXPECT_TRUE(box.message.Contains(", line 1:")) << box.message;
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(status(), "No file");
    EXPECT_TRUE(quorlscript::stack()->names.empty());
}

TEST_F(Window, NonAsciiNamesAndValuesShowInAUtf8Locale)
{
    if (std::string(std::setlocale(LC_CTYPE, nullptr)) == "C")
        GTEST_SKIP() << "needs a UTF-8 locale";
    open(readingfixture("non-ascii.qrl"));
    EXPECT_EQ(listed(), (Names{wxString::FromUTF8("caf\xc3\xa9")}));
    EXPECT_EQ(details(0).message, wxString::FromUTF8("Name: caf\xc3\xa9\nValue: na\xc3\xafve\nType: STRING"));
}

TEST_F(Window, UnreadableFileIsReportedByTheToolkitLog)
{
    Box box;
    const auto openandflushlog = [this] {
        command(ID_OPEN);
        wxLog::FlushActive();
    };
    wxTEST_DIALOG(openandflushlog(), ExpectOpen(wxString(FIXTURE_DIR)), ExpectBox(box));
    EXPECT_TRUE(box.message.Contains("Is a directory")) << box.message;
    EXPECT_EQ(status(), wxString(FIXTURE_DIR));
}

// Files no one should write, made once in a scratch folder.
struct HostileFiles {
    wxString dir = wxFileName::CreateTempFileName("quorlview-hostile");
    wxString nuls, chain, everybyte, huge;

    HostileFiles()
    {
        wxRemoveFile(dir);
        wxMkdir(dir);
        nuls = write("nuls.qrl", std::string(4096, '\0'));
        std::string text = "integer@v0 = 1;\n";
        for (int i = 1; i < 100000; ++i)
            text += "integer@v" + std::to_string(i) + " = $v" + std::to_string(i - 1) + ";\n";
        chain = write("chain.qrl", text);
        text.clear();
        for (int b = 0; b < 256; ++b)
            if (b != ' ' && b != '=' && b != ';')
                text += "string@n" + std::string(1, char(b)) + "x = \"" + std::string(1, char(b)) + "\";\n";
        everybyte = write("everybyte.qrl", text);
        huge = write("huge.qrl", "string@" + std::string(1 << 20, 'n') + " = \"" + std::string(1 << 20, 'v') + "\";\n");
    }
    ~HostileFiles() { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

    wxString write(const char* name, const std::string& bytes) const
    {
        const wxString path = dir + "/" + name;
        wxFile(path, wxFile::write).Write(bytes.data(), bytes.size());
        return path;
    }
};

const HostileFiles& hostile()
{
    static const HostileFiles files;
    return files;
}

// A script of count variables "v0" to "v<count-1>", each as big as its number,
// written once into the scratch folder.
wxString bigscript(int count)
{
    static std::map<int, wxString> written;
    auto found = written.find(count);
    if (found == written.end()) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "integer@v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
        found = written.emplace(count, hostile().write(("big" + std::to_string(count) + ".qrl").c_str(), text)).first;
    }
    return found->second;
}

// The open's progress dialog, when one is on the screen.
wxGenericProgressDialog* progressdialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

// Runs act on each tick of a timer of 5 ms during what, as a user's hand
// would act while a file opens; act gives true once it has acted. Gives how
// many ticks the window's thread handled meanwhile.
int duringopen(const std::function<void()>& what, const std::function<bool()>& act)
{
    int ticks = 0;
    bool acted = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        if (!acted)
            acted = act();
    });
    timer.Start(5);
    what();
    timer.Stop();
    return ticks;
}

// Each file opens or is refused with a box; nothing defined before is lost,
// and the window answers the next command.
TEST_F(Window, HostileFilesOpenOrAreRefusedAndTheWindowGoesOn)
{
    const wxString files[] = {hostile().nuls,
                              "/usr/bin/true",
                              readingfixture("utf16-lone-surrogate.qrl"),
                              readingfixture("utf8-bom-invalid.qrl"),
                              wxString(FIXTURE_DIR),
                              hostile().chain,
                              hostile().everybyte,
                              hostile().huge};
    for (const wxString& file : files) {
        command(ID_CLOSE);
        open(fixture("first.qrl"));
        Box first, second;
        const auto openandflushlog = [this] {
            command(ID_OPEN);
            wxLog::FlushActive();
        };
        wxTEST_DIALOG(openandflushlog(), ExpectOpen(file), ExpectBox(first).Optional(), ExpectBox(second).Optional());
        for (const Box& box : {first, second}) {
            if (!box.message.empty()) {
                EXPECT_EQ(box.style, wxOK | wxICON_ERROR) << file;
            }
        }
        const VariableStack& store = *quorlscript::stack();
        ASSERT_GE(store.names.size(), 2u) << file;
        EXPECT_EQ(store.names[0], "a") << file;
        EXPECT_EQ(store.names[1], "b") << file;
        // The list shows the store, or what it showed before a failed Open.
        ASSERT_LE(frame->listBox->GetCount(), store.names.size()) << file;
        EXPECT_EQ(listed()[0], "a") << file;

        Box types;
        wxTEST_DIALOG(command(ID_DATATYPES), ExpectBox(types));
        EXPECT_EQ(types.caption, "Data types") << file;
    }
}

TEST_F(Window, ChainOfReferencesCarriesTheFirstValue)
{
    open(hostile().chain);
    ASSERT_EQ(frame->listBox->GetCount(), 100000u);
    EXPECT_EQ(details(99999).message, "Name: v99999\nValue: 1\nType: INTEGER");
}

TEST_F(Window, DataBoxOfAMegabyteNameAndValueShowsTheirBeginning)
{
    open(hostile().huge);
    const Box box = details(0);
    EXPECT_LT(box.message.length(), 5000u);
    EXPECT_TRUE(box.message.StartsWith("Name: nnnn")) << box.message.Left(100);
    EXPECT_TRUE(box.message.Contains("(1048576 characters in all)\nValue: vvvv")) << box.message.Left(100);
    EXPECT_TRUE(box.message.EndsWith("(1048576 characters in all)\nType: STRING")) << box.message.Right(100);
}

wxArrayString files(std::initializer_list<wxString> paths)
{
    wxArrayString out;
    for (const wxString& path : paths)
        out.push_back(path);
    return out;
}

// Files given on the command line, dropped on the window, or picked one by
// one open alike: in order, each refused file or script error with its box,
// the variables accumulating and the status showing the last file opened.
class FilesAtOnce : public Window, public ::testing::WithParamInterface<const char*> {
protected:
    void openatonce(const wxArrayString& paths)
    {
        const std::string route = GetParam();
        if (route == "command line") {
            wxCmdLineParser parser;
            wxTheApp->OnInitCmdLine(parser);
            parser.SetCmdLine(wxJoin(quoted(paths), ' '));
            ASSERT_EQ(parser.Parse(false), 0);
            auto& app = static_cast<quorlview&>(*wxTheApp);
            ASSERT_TRUE(app.OnCmdLineParsed(parser));
            frame->openfiles(app.commandlinefiles());
        } else {
            wxDropTarget* target = frame->listBox->GetDropTarget();
            ASSERT_TRUE(target);
            EXPECT_TRUE(static_cast<wxFileDropTarget*>(target)->OnDropFiles(10, 10, paths));
        }
    }

    static wxArrayString quoted(const wxArrayString& paths)
    {
        wxArrayString out;
        for (const wxString& path : paths)
            out.push_back('"' + path + '"');
        return out;
    }
};

TEST_P(FilesAtOnce, OpenInOrderAndAccumulate)
{
    openatonce(files({fixture("first.qrl"), fixture("second.qrl")}));
    EXPECT_EQ(listed(), (Names{"a", "b", "c"}));
    EXPECT_EQ(status(), fixture("second.qrl"));
    EXPECT_EQ(details(0).message, "Name: a\nValue: 2.5\nType: FLOAT");
}

// A big file among them opens in its turn, its progress shown, and the
// files after it open once it is listed.
TEST_P(FilesAtOnce, ABigFileOpensInItsTurn)
{
    const wxString big = bigscript(300'000);
    frame->progressdelayms = 0;
    openatonce(files({big, fixture("first.qrl")}));
    ASSERT_EQ(frame->listBox->GetCount(), 300'002u);
    EXPECT_EQ(frame->listBox->GetString(0), "v0");
    EXPECT_EQ(frame->listBox->GetString(300'001), "b");
    EXPECT_EQ(status(), fixture("first.qrl"));
}

TEST_P(FilesAtOnce, AProblemShowsItsBoxAndTheNextFileStillOpens)
{
    Box refused, failed;
    wxTEST_DIALOG(openatonce(files({readingfixture("utf8-bom-invalid.qrl"), fixture("first.qrl"),
                                    fixture("third-fails.qrl"), fixture("types.qrl")})),
                  ExpectBox(refused), ExpectBox(failed));
    EXPECT_TRUE(refused.message.StartsWith(readingfixture("utf8-bom-invalid.qrl") + ", line 3:")) << refused.message;
    EXPECT_TRUE(failed.message.StartsWith(fixture("third-fails.qrl") + ", line 3:")) << failed.message;
    EXPECT_EQ(status(), fixture("types.qrl"));
    EXPECT_EQ(listed().size(), 2u + 2u + 7u);
}

INSTANTIATE_TEST_SUITE_P(Routes, FilesAtOnce, ::testing::Values("command line", "drop"),
                         [](const ::testing::TestParamInfo<const char*>& route) {
                             return std::string(route.param) == "drop" ? "Drop" : "CommandLine";
                         });

TEST(CommandLine, RelativePathsBecomeAbsolute)
{
    wxCmdLineParser parser;
    wxTheApp->OnInitCmdLine(parser);
    parser.SetCmdLine("gui/first.qrl -- -dash.qrl");
    ASSERT_EQ(parser.Parse(false), 0);
    auto& app = static_cast<quorlview&>(*wxTheApp);
    ASSERT_TRUE(app.OnCmdLineParsed(parser));
    const wxString cwd = wxGetCwd();
    EXPECT_EQ(app.commandlinefiles(), files({cwd + "/gui/first.qrl", cwd + "/-dash.qrl"}));
}

// While a big file opens, the window's thread goes on handling events (a
// timer's, here), and the progress dialog names the file and shows how far
// the open is; in the end every name is listed and the dialog is gone.
TEST_F(Window, LongOpenKeepsAnsweringAndShowsProgress)
{
    const wxString big = bigscript(300'000);
    frame->progressdelayms = 0;
    wxString shown;
    const int ticks = duringopen([&] { EXPECT_TRUE(frame->openfile(big)); },
                                 [&] {
                                     if (wxGenericProgressDialog* dialog = progressdialog())
                                         shown = dialog->GetMessage();
                                     return false;
                                 });
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(shown.StartsWith(big + "\n")) << shown;
    EXPECT_EQ(frame->listBox->GetCount(), 300'000u);
    EXPECT_EQ(frame->listBox->GetString(299'999), "v299999");
    EXPECT_EQ(status(), big);
    wxYield();
    EXPECT_FALSE(progressdialog());
}

// Cancel while the file is evaluated: the rule of a script error. The box
// says after which line it stopped, the list and the status line stay as
// they were, the variables defined up to there stay in the store (listed
// with the next file that opens), and the window goes on.
class CancelOpen : public Window, public ::testing::WithParamInterface<const char*> {};

TEST_P(CancelOpen, DuringEvaluationKeepsWhatWasDefinedAndSaysWhere)
{
    open(fixture("first.qrl"));
    const wxString big = bigscript(2'000'000);
    frame->progressdelayms = 0;
    Box box;
    const std::string how = GetParam();
    const auto cancel = [&how] {
        wxGenericProgressDialog* dialog = progressdialog();
        if (!dialog || !dialog->GetMessage().Contains("Evaluating"))
            return false;
        // Each event comes from the dialog's window, as the real ones do.
        if (how == "button") {
            wxWindow* button = dialog->FindWindow(wxID_CANCEL);
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        } else {
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(dialog);
            dialog->GetEventHandler()->ProcessEvent(escape);
        }
        return true;
    };
    duringopen([&] { wxTEST_DIALOG(EXPECT_FALSE(frame->openfile(big)), ExpectBox(box)); }, cancel);

    EXPECT_EQ(box.style, wxOK | wxICON_ERROR);
    EXPECT_TRUE(box.message.StartsWith(big + ":\nOpening was cancelled after the statement that ends on line "))
        << box.message;
    EXPECT_EQ(listed(), (Names{"a", "b"}));
    EXPECT_EQ(status(), fixture("first.qrl"));
    const VariableStack& store = *quorlscript::stack();
    ASSERT_GT(store.names.size(), 2u);
    ASSERT_LT(store.names.size(), 2'000'002u);
    const std::size_t defined = store.names.size() - 2;
    EXPECT_EQ(store.names.back(), "v" + std::to_string(defined - 1));
    EXPECT_TRUE(box.message.Contains(wxString::Format("on line %zu.", defined))) << box.message;

    command(ID_CLOSE);
    open(fixture("second.qrl"));
    EXPECT_EQ(listed(), (Names{"c", "a"}));
}

INSTANTIATE_TEST_SUITE_P(With, CancelOpen, ::testing::Values("button", "Escape"));

// Turns a checkable menu item over as a click on it does.
void toggle(MainFrame* frame, int id)
{
    wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
    item->Check(!item->IsChecked());
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    event.SetInt(item->IsChecked() ? 1 : 0);
    frame->ProcessWindowEvent(event);
}

// Every way into the window a user has, tried while a big file opens: the
// find field and its buttons, Find Next, type-to-find and Enter in the list,
// the context menu, Copy, Show, a drop, Open Recent, Open, Close, Reload and
// Ctrl+R, and a change to a watched file. None may read or change the store
// while the reading thread holds it (the ThreadSanitizer stage tells), none
// opens a box or another file meanwhile; once the names are listed, the text
// typed in the find field selects its match, and the change reloads once.
TEST_F(Window, EveryWayInWaitsWhileAFileOpens)
{
    const wxString watched = hostile().write("waits.qrl", "integer@a = 1;\ninteger@b = 2;\n");
    if (!frame->GetMenuBar()->IsChecked(ID_RELOADONCHANGE))
        toggle(frame, ID_RELOADONCHANGE);
    open(watched);
    frame->listBox->SetSelection(0);
    frame->findBar->open();
    const wxString big = bigscript(300'000);
    // Some tries come before the progress dialog shows, some while it is up.
    frame->progressdelayms = 100;

    wxWindow* const next = wxWindow::FindWindowByLabel("&Next", frame->findBar);
    ASSERT_TRUE(next);
    wxFileDropTarget* const drop = static_cast<wxFileDropTarget*>(frame->listBox->GetDropTarget());
    int tries = 0;
    bool trying = false;  // the key presses below let the window's events, the timer's too, in
    const auto tryeverywayin = [&] {
        if (trying)
            return false;
        trying = true;
        ++tries;
        frame->findBar->field()->SetValue(tries % 2 ? "v12345" : "v123456");
        wxCommandEvent click(wxEVT_BUTTON, next->GetId());
        click.SetEventObject(next);
        next->ProcessWindowEvent(click);
        for (const int id : {int(ID_FINDNEXT), int(ID_FINDPREVIOUS), int(wxID_COPY), int(ID_COPYNAME), int(ID_SHOW),
                             int(ID_OPEN), int(ID_CLOSE), int(ID_RELOAD), int(wxID_FILE1), int(ID_DATATYPES)})
            command(id);
        wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, frame->listBox->GetId(), wxDefaultPosition);
        menu.SetEventObject(frame->listBox);
        frame->listBox->ProcessWindowEvent(menu);
        doubleclick();
        EXPECT_FALSE(drop->OnDropFiles(10, 10, files({fixture("second.qrl")})));
        if (tries % 10 == 1) {
            frame->listBox->SetFocus();
            wxUIActionSimulator keys;
            keys.Char('v');
            keys.Char(WXK_RETURN);
            keys.Char('r', wxMOD_CONTROL);
        }
        if (tries == 3)
            hostile().write("waits.qrl", "integer@a = 1;\ninteger@b = 3;\ninteger@c = 4;\n");
        trying = false;
        return false;
    };
    {
        const FailFastHook nobox(__FILE__, __LINE__, "the tries");  // a box during the open fails the test
        duringopen([&] { EXPECT_TRUE(frame->openfile(big)); }, tryeverywayin);
    }

    EXPECT_GE(tries, 3);
    ASSERT_EQ(frame->listBox->GetCount(), 300'002u);
    EXPECT_EQ(frame->listBox->GetString(300'001), "v299999");
    EXPECT_EQ(status(), big);
    EXPECT_EQ(frame->listBox->GetStringSelection(), frame->findBar->field()->GetValue());
    // The change waited for the open, and reloads now.
    bool reloaded = false;
    for (int i = 0; i < 1000 && !reloaded; ++i) {
        wxYield();
        wxMilliSleep(10);
        reloaded = frame->listBox->GetCount() > 2 && frame->listBox->GetString(2) == "c";
    }
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(details(1).message, "Name: b\nValue: 3\nType: INTEGER");
    toggle(frame, ID_RELOADONCHANGE);
}

// Closing the window while a file opens stops the open and ends the window,
// with no box, whichever way the request comes and whether or not the
// progress dialog is up.
class CloseDuringOpen : public Window, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(CloseDuringOpen, EndsTheWindow)
{
    const auto [how, withdialog] = GetParam();
    const wxString big = bigscript(2'000'000);
    frame->progressdelayms = withdialog ? 0 : 60'000;
    const auto close = [this, how = std::string(how), withdialog = withdialog] {
        wxGenericProgressDialog* dialog = progressdialog();
        if (withdialog && (!dialog || !dialog->GetMessage().Contains("Evaluating")))
            return false;
        if (how == "close request")
            sendcloserequest(frame);
        else if (how == "File > Exit")
            frame->GetMenuBar()->FindItem(ID_EXIT)->GetMenu()->SendEvent(ID_EXIT);
        else
            frame->Close();
        return true;
    };
    duringopen([&] { EXPECT_FALSE(frame->openfile(big)); }, close);
    wxYield();
    EXPECT_FALSE(frame);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringOpen,
                         ::testing::Combine(::testing::Values("close request", "File > Exit", "Close()"),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, bool>>& param) {
                             std::string name = std::get<0>(param.param);
                             name.erase(
                                 std::remove_if(name.begin(), name.end(),
                                                [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                                 name.end());
                             return name + (std::get<1>(param.param) ? "WithTheDialog" : "BeforeTheDialog");
                         });

// Lowers the process's soft limit on address space for the life of the
// object; the hard limit stays, so the old soft limit can come back.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_AS, &before_);
        rlimit limited = before_;
        limited.rlim_cur = std::min(bytes, before_.rlim_max);
        setrlimit(RLIMIT_AS, &limited);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &before_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit before_{};
};

// The address space the process has mapped now.
rlim_t mappedbytes()
{
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Two million variables need several times the script's 53 MB to read and
// evaluate; with 64 MB of address space to spare, memory runs out part way.
// The box names the file, the list and the status line stay as they were,
// the store keeps what was defined, and the window goes on. (This test
// program allocates through the C library; the programs through mimalloc,
// which qrlcheck's test covers.)
TEST_F(Window, RunningOutOfMemoryIsReportedAndTheWindowGoesOn)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers end the process when memory runs out, and reserve address space at start";
#endif
    std::string text;
    for (int i = 0; i < 2'000'000; ++i)
        text += "integer@v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    const wxString big = hostile().write("big.qrl", text);
    text = std::string();
    open(fixture("first.qrl"));

    Box box;
    {
        const AddressSpaceLimit limit(mappedbytes() + (64 << 20));
        wxTEST_DIALOG(frame->openfile(big), ExpectBox(box));
    }
    wxRemoveFile(big);
    EXPECT_EQ(box.style, wxOK | wxICON_ERROR);
    EXPECT_TRUE(box.message.StartsWith(big + ":\nThere is not enough memory to open this file.")) << box.message;
    EXPECT_EQ(listed(), (Names{"a", "b"}));
    EXPECT_EQ(status(), fixture("first.qrl"));
    const VariableStack& store = *quorlscript::stack();
    ASSERT_GE(store.names.size(), 2u);
    EXPECT_EQ(store.names[0], "a");
    EXPECT_LT(store.names.size(), 2'000'002u);

    command(ID_CLOSE);
    open(fixture("second.qrl"));
    EXPECT_EQ(listed(), (Names{"c", "a"}));
}

wxString clipboardtext()
{
    const wxClipboardLocker clipboard;
    wxTextDataObject data;
    if (!clipboard || !wxTheClipboard->GetData(data))
        return "(nothing)";
    return data.GetText();
}

bool enabled(MainFrame* frame, int id)
{
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return frame->GetMenuBar()->FindItem(id)->IsEnabled();
}

// Edit > Copy puts the selected variable's value on the clipboard as the
// Data box renders it, whole and in any script; Copy Name its name. With
// nothing selected both are disabled.
TEST_F(Window, CopyPutsTheValueOrTheNameOnTheClipboardWhole)
{
    open(fixture("types.qrl"));
    EXPECT_FALSE(enabled(frame, wxID_COPY));
    EXPECT_FALSE(enabled(frame, ID_COPYNAME));
    frame->listBox->SetSelection(0);
    EXPECT_TRUE(enabled(frame, wxID_COPY));
    command(wxID_COPY);
    const wxString value = details(0).message.AfterFirst('\n').BeforeFirst('\n').Mid(strlen("Value: "));
    EXPECT_EQ(clipboardtext(), value);
    command(ID_COPYNAME);
    EXPECT_EQ(clipboardtext(), frame->listBox->GetString(0));

    open(readingfixture("non-ascii.qrl"));
    const int last = static_cast<int>(frame->listBox->GetCount()) - 1;
    frame->listBox->SetSelection(last);
    command(wxID_COPY);
    EXPECT_EQ(clipboardtext(), details(last).message.AfterFirst('\n').BeforeFirst('\n').Mid(strlen("Value: ")));

    command(ID_CLOSE);
    open(hostile().huge);
    frame->listBox->SetSelection(0);
    command(wxID_COPY);
    EXPECT_EQ(clipboardtext(), wxString(1 << 20, 'v'));
    command(ID_COPYNAME);
    EXPECT_EQ(clipboardtext(), wxString(1 << 20, 'n'));
}

// The list's context menu offers Show, Copy Value and Copy Name, the items
// of the window's own commands.
TEST_F(Window, ContextMenuOffersShowAndCopy)
{
    const std::unique_ptr<wxMenu> menu(MainFrame::makecontextmenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), ID_SHOW);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Show");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetId(), wxID_COPY);
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "Copy Value");
    EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), ID_COPYNAME);
    EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabelText(), "Copy Name");

    open(fixture("first.qrl"));
    frame->listBox->SetSelection(1);
    Box box;
    wxTEST_DIALOG(command(ID_SHOW), ExpectBox(box));
    EXPECT_EQ(box.message, "Name: b\nValue: x\nType: STRING");
}

// File > Reload (and Ctrl+R) empties the store and opens again, in order,
// the files opened since the last Close, as they are now on disk; the
// selected name stays selected. After Close there is nothing to reload.
TEST_F(Window, ReloadOpensTheFilesAgainAndKeepsTheSelection)
{
    const wxString path = hostile().write("reload.qrl", "integer@a = 1;\ninteger@b = 2;\n");
    open(path);
    open(fixture("second.qrl"));
    EXPECT_EQ(listed(), (Names{"a", "b", "c"}));
    frame->listBox->SetSelection(1);
    hostile().write("reload.qrl", "integer@x = 9;\ninteger@b = 5;\n");

    command(ID_RELOAD);
    EXPECT_EQ(listed(), (Names{"x", "b", "c", "a"}));
    EXPECT_EQ(status(), fixture("second.qrl"));
    EXPECT_EQ(frame->listBox->GetSelection(), 1);
    EXPECT_EQ(details(1).message, "Name: b\nValue: 5\nType: INTEGER");

    frame->listBox->SetFocus();
    wxYield();
    hostile().write("reload.qrl", "integer@b = 7;\n");
    wxUIActionSimulator().Char('r', wxMOD_CONTROL);
    for (int i = 0; i < 100 && listed() != Names{"b", "c", "a"}; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_EQ(listed(), (Names{"b", "c", "a"}));

    EXPECT_TRUE(enabled(frame, ID_RELOAD));
    command(ID_CLOSE);
    EXPECT_FALSE(enabled(frame, ID_RELOAD));
    command(ID_RELOAD);
    EXPECT_EQ(listed(), Names{});
}

// Lets the window answer events until the list shows names, for at most
// the given time; gives whether it did.
bool waitforlist(MainFrame* frame, const Names& names, int milliseconds = 5000)
{
    for (int i = 0; i < milliseconds / 10; ++i) {
        Names now;
        for (unsigned row = 0; row < frame->listBox->GetCount(); ++row)
            now.push_back(frame->listBox->GetString(row));
        if (now == names)
            return true;
        wxYield();
        wxMilliSleep(10);
    }
    return false;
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
    frame->listBox->SetSelection(1);

    hostile().write("watched.qrl", "integer@x = 1;\ninteger@b = 3;\n");
    EXPECT_TRUE(waitforlist(frame, {"x", "b"}));
    EXPECT_EQ(frame->listBox->GetSelection(), 1);

    hostile().write("watched.qrl.new", "integer@b = 4;\ninteger@y = 2;\n");
    ASSERT_TRUE(wxRenameFile(path + ".new", path));
    EXPECT_TRUE(waitforlist(frame, {"b", "y"}));
    EXPECT_EQ(frame->listBox->GetSelection(), 0);
    EXPECT_EQ(details(0).message, "Name: b\nValue: 4\nType: INTEGER");

    for (int i = 0; i < 5; ++i) {
        hostile().write("watched.qrl", "integer@broken = ;\n");
        wxYield();
        wxMilliSleep(20);
        wxYield();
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
    if (!frame->GetMenuBar()->IsChecked(ID_RELOADONCHANGE))
        toggle(frame, ID_RELOADONCHANGE);
    open(path);
    frame->listBox->SetSelection(0);
    Box data;
    Names whilebox;
    const auto meanwhile = [&] {
        hostile().write("underbox.qrl", "integer@a = ;\n");
        for (int i = 0; i < 40; ++i) {
            wxYield();
            wxMilliSleep(20);
        }
        hostile().write("underbox.qrl", "integer@a = 1;\ninteger@b = 2;\n");
        for (int i = 0; i < 40; ++i) {
            wxYield();
            wxMilliSleep(20);
        }
        for (unsigned row = 0; row < frame->listBox->GetCount(); ++row)
            whilebox.push_back(frame->listBox->GetString(row));
    };
    wxTEST_DIALOG(doubleclick(), ExpectBoxWhile(data, meanwhile));
    EXPECT_EQ(data.message, "Name: a\nValue: 1\nType: INTEGER");
    EXPECT_EQ(whilebox, Names{"a"});
    EXPECT_TRUE(waitforlist(frame, {"a", "b"}));
    toggle(frame, ID_RELOADONCHANGE);
}

// Text typed in the find field while the names of an open are listed is
// looked for once the list is back.
TEST_F(Window, FindTextTypedWhileNamesAreListedSelectsItsMatchAfter)
{
    const wxString big = bigscript(300'000);
    frame->findBar->open();
    frame->findBar->field()->SetValue("");
    frame->progressdelayms = 0;
    bool typed = false;
    duringopen([&] { EXPECT_TRUE(frame->openfile(big)); },
               [&] {
                   wxGenericProgressDialog* dialog = progressdialog();
                   if (typed || !dialog || !dialog->GetMessage().Contains("Listing"))
                       return false;
                   typed = true;
                   frame->findBar->field()->SetFocus();
                   wxUIActionSimulator().Text("v299998");
                   return true;
               });
    if (!typed)
        GTEST_SKIP() << "the names were listed before the test could type";
    EXPECT_EQ(frame->listBox->GetStringSelection(), "v299998");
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
// word in the status line.
TEST_F(Window, RecentFilesAreKeptBetweenRunsAndAGoneOneLeaves)
{
    const wxString gone = hostile().write("gone.qrl", "integer@g = 1;\n");
    open(fixture("first.qrl"));
    frame->openfiles(files({gone, fixture("second.qrl"), fixture("first.qrl")}));
    Names recent = recentfiles(frame);
    ASSERT_GE(recent.size(), 3u);
    EXPECT_EQ(Names(recent.begin(), recent.begin() + 3), (Names{fixture("first.qrl"), fixture("second.qrl"), gone}));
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

// The settings file may hold anything, or be anything. Each case starts the
// window on a scratch configuration folder made so: the window starts and
// opens a file with no box from the toolkit, says once in the status line
// when the settings could not be read or saved, and keeps what it could not
// understand: moved aside whole, or left as it is.
struct SettingsCase {
    const char* name;
    std::function<void(const wxString& folder)> make;  // folder: where quorlview.conf goes
    const char* told;  // how the status line begins once it tells, or nullptr when all is well
    enum { atstart, atsave } when;
    enum { read, movedaside, leftasitis } kept;
    bool needsnonroot;  // root reads and writes whatever the file's mode
};

std::string randombytes(std::size_t count)
{
    std::string bytes(count, '\0');
    unsigned state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 16);
    }
    return bytes;
}

void writebytes(const wxString& path, const std::string& bytes)
{
    wxFile(path, wxFile::write).Write(bytes.data(), bytes.size());
}

// The folder's entries and what each holds: a folder as "<folder>", a file
// bigger than any settings file by its size, one that cannot be read as
// "<unreadable>".
std::map<wxString, std::string> contents(const wxString& folder)
{
    std::map<wxString, std::string> found;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name); more; more = dir.GetNext(&name)) {
        const wxString path = folder + "/" + name;
        std::string bytes = "<folder>";
        if (!wxDirExists(path) && !wxFile::Access(path, wxFile::read)) {
            bytes = "<unreadable>";
        } else if (!wxDirExists(path)) {
            wxFile file(path);
            const auto size = static_cast<std::size_t>(file.Length());
            bytes = "<" + std::to_string(size) + " bytes>";
            if (size <= (1 << 20)) {
                bytes.resize(size);
                file.Read(bytes.data(), bytes.size());
            }
        }
        found[name] = bytes;
    }
    return found;
}

void openthrough(MainFrame* window, const wxString& path)
{
    wxCommandEvent open(wxEVT_MENU, ID_OPEN);
    open.SetEventObject(window);
    wxTEST_DIALOG(window->ProcessWindowEvent(open), ExpectOpen(path));
}

// XDG_CONFIG_HOME set to a scratch folder for the life of the object.
class ScratchConfigHome {
public:
    ScratchConfigHome() : home(wxFileName::CreateTempFileName("quorlview-settings"))
    {
        wxRemoveFile(home);
        wxMkdir(home);
        wxGetEnv("XDG_CONFIG_HOME", &before_);
        wxSetEnv("XDG_CONFIG_HOME", home);
    }
    ~ScratchConfigHome()
    {
        wxChmod(home + "/quorlview", 0700);
        wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
        wxSetEnv("XDG_CONFIG_HOME", before_);
    }
    ScratchConfigHome(const ScratchConfigHome&) = delete;
    ScratchConfigHome& operator=(const ScratchConfigHome&) = delete;

    const wxString home;

private:
    wxString before_;
};

// clang-format off
const SettingsCase settingscases[] = {
    {"Healthy", [](const wxString& f) { writebytes(f + "/quorlview.conf", "[Options]\nReloadWhenFilesChange=0\n"); }, nullptr, SettingsCase::atstart, SettingsCase::read, false},
    {"RandomBytes", [](const wxString& f) { writebytes(f + "/quorlview.conf", randombytes(64 << 10)); }, "The settings could not be read (it is not a settings file): the file was kept as ", SettingsCase::atstart, SettingsCase::movedaside, false},
    {"InvalidUtf8", [](const wxString& f) { writebytes(f + "/quorlview.conf", "[RecentFiles]\nfile1=/tmp/\xff\xfe.qrl\n"); }, "The settings could not be read (it is not a settings file)", SettingsCase::atstart, SettingsCase::movedaside, false},
    {"EntryWithoutName", [](const wxString& f) { writebytes(f + "/quorlview.conf", "[RecentFiles]\n=x\n"); }, "The settings could not be read (it is not a settings file)", SettingsCase::atstart, SettingsCase::movedaside, false},
    {"TwoHundredMegabytes", [](const wxString& f) { writebytes(f + "/quorlview.conf", ""); ASSERT_EQ(truncate((f + "/quorlview.conf").fn_str(), 200 << 20), 0); }, "The settings could not be read (it holds 209715200 bytes", SettingsCase::atstart, SettingsCase::movedaside, false},
    {"FolderInItsPlace", [](const wxString& f) { wxMkdir(f + "/quorlview.conf"); }, "The settings in ", SettingsCase::atstart, SettingsCase::leftasitis, false},
    {"ItsFolderAPlainFile", [](const wxString& f) { wxFileName::Rmdir(f); writebytes(f, "not a folder"); }, "The settings in ", SettingsCase::atstart, SettingsCase::leftasitis, false},
    {"Unreadable", [](const wxString& f) { writebytes(f + "/quorlview.conf", "[Options]\n"); wxChmod(f + "/quorlview.conf", 0); }, "The settings in ", SettingsCase::atstart, SettingsCase::leftasitis, true},
    {"ReadOnlyFolder", [](const wxString& f) { writebytes(f + "/quorlview.conf", "[Options]\n"); wxChmod(f, 0500); }, "The settings could not be saved in ", SettingsCase::atsave, SettingsCase::leftasitis, true},
};
// clang-format on

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, NeverStopsTheViewerAndIsNeverLost)
{
    const SettingsCase& c = GetParam();
    if (c.needsnonroot && geteuid() == 0)
        GTEST_SKIP() << "root reads and writes files whatever their mode";
    const ScratchConfigHome scratch;
    const wxString folder = scratch.home + "/quorlview";
    wxMkdir(folder);
    c.make(folder);
    const auto made = contents(scratch.home);
    const auto madeinfolder = contents(folder);

    quorlscript::clear();
    wxWeakRef<MainFrame> window = new MainFrame();
    window->Show(true);
    wxYield();
    wxLog::FlushActive();
    const auto status = [&window] { return window->GetStatusBar()->GetStatusText(0); };
    const bool toldatstart = c.told && c.when == SettingsCase::atstart;
    if (toldatstart)
        EXPECT_TRUE(status().StartsWith(c.told)) << status();
    else
        EXPECT_EQ(status(), "No file");

    // The window works; a save that fails is told at the first, once.
    openthrough(window, fixture("first.qrl"));
    EXPECT_EQ(window->listBox->GetCount(), 2u);
    if (c.told && !toldatstart)
        EXPECT_TRUE(status().StartsWith(fixture("first.qrl") + ". " + c.told)) << status();
    else
        EXPECT_EQ(status(), fixture("first.qrl"));
    openthrough(window, fixture("second.qrl"));
    EXPECT_EQ(status(), fixture("second.qrl"));
    window->Destroy();
    wxYield();
    wxLog::FlushActive();

    const auto savedhere = [](const std::string& bytes) {
        return bytes.find(fixture("second.qrl").utf8_string()) != std::string::npos;
    };
    auto now = contents(folder);
    switch (c.kept) {
    case SettingsCase::read:
        EXPECT_EQ(now.size(), 1u);
        EXPECT_TRUE(savedhere(now["quorlview.conf"]));
        break;
    case SettingsCase::movedaside:
        EXPECT_EQ(now.size(), 2u);
        EXPECT_TRUE(now["quorlview.conf.broken"] == madeinfolder.at("quorlview.conf"));
        EXPECT_TRUE(savedhere(now["quorlview.conf"]));
        break;
    case SettingsCase::leftasitis:
        EXPECT_TRUE(contents(scratch.home) == made && now == madeinfolder) << "what was there changed";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFile, ::testing::ValuesIn(settingscases),
                         [](const ::testing::TestParamInfo<SettingsCase>& param) {
                             return std::string(param.param.name);
                         });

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
    for (int i = 0; i < 100 && !frame->findBar->IsShown(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    ASSERT_TRUE(frame->findBar->IsShown());
    FindBar& bar = *frame->findBar;

    bar.field()->SetValue("alpha");
    EXPECT_EQ(frame->listBox->GetSelection(), 0);
    command(ID_FINDNEXT);
    EXPECT_EQ(frame->listBox->GetSelection(), 3);
    EXPECT_EQ(bar.note(), "");
    command(ID_FINDNEXT);
    EXPECT_EQ(frame->listBox->GetSelection(), 0);
    EXPECT_EQ(bar.note(), "Wrapped to the top");
    command(ID_FINDPREVIOUS);
    EXPECT_EQ(frame->listBox->GetSelection(), 3);
    EXPECT_EQ(bar.note(), "Wrapped to the bottom");

    bar.field()->SetValue("beta");
    EXPECT_EQ(frame->listBox->GetSelection(), 1);
    bar.matchcase()->SetValue(true);
    bar.field()->SetValue("beta");
    EXPECT_EQ(bar.note(), "No match");
    bar.matchcase()->SetValue(false);

    bar.field()->SetValue("needle");
    EXPECT_EQ(bar.note(), "No match");
    bar.values()->SetValue(true);
    bar.step(Direction::forward);
    EXPECT_EQ(frame->listBox->GetSelection(), 1);

    bar.field()->SetValue("a");
    bar.field()->SetFocus();
    wxYield();
    const int before = frame->listBox->GetSelection();
    wxUIActionSimulator().Char(WXK_RETURN);
    for (int i = 0; i < 100 && frame->listBox->GetSelection() == before; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_NE(frame->listBox->GetSelection(), before);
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
    frame->listBox->SetSelection(2);
    frame->Raise();
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    const wxRect area = frame->GetScreenRect();
    wxBitmap shot(area.width, area.height);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    EXPECT_TRUE(shot.SaveFile(SCREENSHOT_PATH, wxBITMAP_TYPE_PNG));
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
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
