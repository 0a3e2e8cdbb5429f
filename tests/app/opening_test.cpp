// Opening files: the list and status line, errors and refused files, files
// opened together, big files on their own thread with progress, Cancel,
// closing during an open, running out of memory, and every way into the
// window while a file opens.
#include "closerequest.h"
#include "findbar.h"
#include "windowtest.h"

#include <gtk/gtk.h>

#include <wx/progdlg.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>

namespace {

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
        ASSERT_LE(frame->listBox->rowcount(), store.names.size()) << file;
        EXPECT_EQ(listed()[0], "a") << file;

        Box types;
        wxTEST_DIALOG(command(ID_DATATYPES), ExpectBox(types));
        EXPECT_EQ(types.caption, "Data types") << file;
    }
}

TEST_F(Window, ChainOfReferencesCarriesTheFirstValue)
{
    open(hostile().chain);
    ASSERT_EQ(frame->listBox->rowcount(), 100000u);
    EXPECT_EQ(details(99999).message, "Name: v99999\nValue: 1\nType: INTEGER");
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
    ASSERT_EQ(frame->listBox->rowcount(), 300'002u);
    EXPECT_EQ(frame->listBox->rowname(0), "v0");
    EXPECT_EQ(frame->listBox->rowname(300'001), "b");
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

// While a big file opens, the list goes on being drawn, scrolled, exposed
// and read by a screen reader, and never reads the store the reading thread
// writes (the ThreadSanitizer stage tells): the rows around those in view
// show what they showed before the open, any other row nothing; once the
// file is listed, every row reads the store again.
TEST_F(Window, TheListDrawsWhatItHeldWhileABigFileOpens)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "integer@w" + std::to_string(i) + " = " + std::to_string(i * 7) + ";\n";
    open(hostile().write("before.qrl", text));
    frame->listBox->selectrow(1500);
    for (int i = 0; i < 20; ++i)
        wxYield();
    VariableList* const list = frame->listBox;
    std::vector<std::array<wxString, VariableList::columns>> before(list->rowcount());
    for (std::size_t row = 0; row < before.size(); ++row)
        for (unsigned c = 0; c < VariableList::columns; ++c)
            before[row][c] = list->cell(row, static_cast<VariableList::Column>(c));

    GtkWidget* view = list->GtkGetTreeView();
    GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
    AtkObject* table = gtk_widget_get_accessible(view);
    frame->progressdelayms = 0;
    int lentticks = 0;
    int ticks = 0;
    const auto drawandread = [&] {
        ++ticks;
        if (!list->storelent())
            return false;
        ++lentticks;
        EXPECT_EQ(list->cell(1500, VariableList::name), before[1500][0]);  // the selected row, in view
        // The user scrolls and uncovers the window; a screen reader reads
        // the cells in view.
        gtk_adjustment_set_value(scroll, gtk_adjustment_get_value(scroll) + (ticks % 2 ? 400 : -300));
        frame->SetSize(wxSize(ticks % 2 ? 700 : 520, 600));
        frame->Refresh();
        frame->Update();
        for (int row = 1400; row < 1600; row += 7) {
            for (unsigned c = 0; c < 3; ++c) {
                const wxString shown = list->cell(static_cast<std::size_t>(row), static_cast<VariableList::Column>(c));
                if (!shown.empty()) {
                    EXPECT_EQ(shown, before[static_cast<std::size_t>(row)][c]) << row;
                }
            }
            if (AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), row, 0)) {
                const char* name = atk_object_get_name(cell);
                if (name && *name) {
                    EXPECT_EQ(wxString::FromUTF8(name), before[static_cast<std::size_t>(row)][0]) << row;
                }
                g_object_unref(cell);
            }
        }
        return false;
    };
    duringopen([&] { EXPECT_TRUE(frame->openfile(bigscript(2'000'000))); }, drawandread);
    EXPECT_GE(lentticks, 2);
    EXPECT_FALSE(list->storelent());
    EXPECT_EQ(list->cell(1500, VariableList::name), "w1500");
    EXPECT_EQ(list->cell(3000 + 1'999'999, VariableList::name), "v1999999");
    EXPECT_EQ(list->cell(3000 + 1'999'999, VariableList::value), "1999999");
    frame->SetSize(wxSize(500, 500));
}

// While a big file opens, the window's thread goes on handling events (a
// timer's, here), and the progress dialog names the file and shows how far
// the open is; in the end every name is listed and the dialog is gone.
TEST_F(Window, LongOpenKeepsAnsweringAndShowsProgress)
{
    const wxString big = bigscript(2'000'000);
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
    EXPECT_EQ(frame->listBox->rowcount(), 2'000'000u);
    EXPECT_EQ(frame->listBox->rowname(1'999'999), "v1999999");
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
    // Long enough that the evaluation goes on well past the dialog's first
    // word of it, however fast the machine.
    const wxString big = bigscript(4'000'000);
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
    ASSERT_LT(store.names.size(), 4'000'002u);
    const std::size_t defined = store.names.size() - 2;
    EXPECT_EQ(store.names.back(), "v" + std::to_string(defined - 1));
    EXPECT_TRUE(box.message.Contains(wxString::Format("on line %zu.", defined))) << box.message;

    command(ID_CLOSE);
    open(fixture("second.qrl"));
    EXPECT_EQ(listed(), (Names{"c", "a"}));
}

INSTANTIATE_TEST_SUITE_P(With, CancelOpen, ::testing::Values("button", "Escape"));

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
    openwatched(watched);
    frame->listBox->selectrow(0);
    frame->findBar->open();
    const wxString big = bigscript(2'000'000);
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
        if (tries == 1)
            hostile().write("waits.qrl", "integer@a = 1;\ninteger@b = 3;\ninteger@c = 4;\n");
        frame->findBar->field()->SetValue(tries % 2 ? "v12345" : "v123456");
        wxCommandEvent click(wxEVT_BUTTON, next->GetId());
        click.SetEventObject(next);
        next->ProcessWindowEvent(click);
        for (const int id : {int(ID_FINDNEXT), int(ID_FINDPREVIOUS), int(wxID_COPY), int(ID_COPYNAME), int(ID_SHOW),
                             int(ID_OPEN), int(ID_CLOSE), int(ID_RELOAD), int(wxID_FILE1), int(ID_DATATYPES),
                             int(ID_SORTNAME), int(ID_SORTDESCENDING), int(ID_COLUMNORIGIN)})
            command(id);
        // A command as an accelerator sends it: from its menu, the menu its event's object.
        wxMenu* owner = nullptr;
        frame->GetMenuBar()->FindItem(ID_FINDNEXT, &owner);
        owner->SendEvent(ID_FINDNEXT);
        wxDataViewEvent menu(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, frame->listBox, frame->listBox->GetSelection());
        frame->listBox->ProcessWindowEvent(menu);
        wxContextMenuEvent menukey(wxEVT_CONTEXT_MENU, frame->listBox->GetId(), wxDefaultPosition);
        menukey.SetEventObject(frame->listBox);
        frame->listBox->ProcessWindowEvent(menukey);
        doubleclick();
        EXPECT_FALSE(drop->OnDropFiles(10, 10, files({fixture("second.qrl")})));
        if (tries % 10 == 1) {
            frame->listBox->SetFocus();
            wxUIActionSimulator keys;
            keys.Char('v');
            keys.Char(WXK_RETURN);
            keys.Char('r', wxMOD_CONTROL);
            keys.Char(WXK_F3);
        }
        trying = false;
        return false;
    };
    {
        const FailFastHook nobox(__FILE__, __LINE__, "the tries");  // a box during the open fails the test
        duringopen([&] { EXPECT_TRUE(frame->openfile(big)); }, tryeverywayin);
    }

    EXPECT_GE(tries, 2);
    ASSERT_EQ(frame->listBox->rowcount(), 2'000'002u);
    EXPECT_EQ(frame->listBox->rowname(2'000'001), "v1999999");
    EXPECT_EQ(status(), big);
    EXPECT_EQ(selectedname(frame), frame->findBar->field()->GetValue());
    // The change waited for the open, and reloads now.
    EXPECT_TRUE(
        waituntil([this] { return frame->listBox->rowcount() > 2 && frame->listBox->rowname(2) == "c"; }, 10000));
    EXPECT_EQ(details(1).message, "Name: b\nValue: 3\nType: INTEGER");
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
        if (withdialog && !dialog)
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
void runoutofmemory(MainFrame* frame, const std::function<void(const wxString&)>& open)
{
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
    Names names;
    for (std::size_t row = 0; row < frame->listBox->rowcount(); ++row)
        names.push_back(frame->listBox->rowname(row));
    EXPECT_EQ(names, (Names{"a", "b"}));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), fixture("first.qrl"));
    const VariableStack& store = *quorlscript::stack();
    ASSERT_GE(store.names.size(), 2u);
    EXPECT_EQ(store.names[0], "a");
    EXPECT_LT(store.names.size(), 2'000'002u);

    wxCommandEvent close(wxEVT_MENU, ID_CLOSE);
    frame->ProcessWindowEvent(close);
    open(fixture("second.qrl"));
    names.clear();
    for (std::size_t row = 0; row < frame->listBox->rowcount(); ++row)
        names.push_back(frame->listBox->rowname(row));
    EXPECT_EQ(names, (Names{"c", "a"}));
}

// In a process of its own, started afresh: what earlier tests freed would be
// there to use, within the limit.
TEST_F(Window, RunningOutOfMemoryIsReportedAndTheWindowGoesOn)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers end the process when memory runs out, and reserve address space at start";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            runoutofmemory(frame, [this](const wxString& path) { open(path); });
            std::fflush(nullptr);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
