#include "quorlview.h"

#include "filewatch.h"
#include "findbar.h"
#include "namelist.h"
#include "narrowtext.h"
#include "opening.h"
#include "quorlscript.h"
#include "recentfiles.h"
#include "scriptfile.h"
#include "scriptrun.h"
#include "settings.h"
#include "storegate.h"
#include "version.h"

#include <wx/clipbrd.h>
#include <wx/cmdline.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

const char* const versiontext = "quorlview " QUORLVIEW_VERSION "\n";

// Whether File > Reload When Files Change is checked, kept between runs.
const char* const reloadonchangekey = "/Options/ReloadWhenFilesChange";

unsigned char foldascii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool startsignoringasciicase(const std::string& name, const std::string& prefix)
{
    return name.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) {
               return foldascii(static_cast<unsigned char>(a)) == foldascii(static_cast<unsigned char>(b));
           });
}

// The first of the listed names that begins with the typed text: names are
// case-sensitive, so an exact beginning comes first; failing that, one that
// differs only in the case of ASCII letters. -1 when none does.
long firstnamestarting(const char* typed, std::size_t listed)
{
    std::string prefix;
    std::uint32_t line;
    if (!tonarrow(wxString::FromUTF8(typed), prefix, line) || prefix.empty())
        return -1;
    const std::vector<std::string>& names = quorlscript::stack()->names;
    const std::size_t count = std::min(listed, names.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i].compare(0, prefix.size(), prefix) == 0)
            return static_cast<long>(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (startsignoringasciicase(names[i], prefix))
            return static_cast<long>(i);
    }
    return -1;
}

// Files dropped on the window open as the command line's do.
class FileDrop : public wxFileDropTarget {
public:
    explicit FileDrop(MainFrame* frame) : frame_(frame) {}
    // Refused while a file opens: a drop is no event the gate sees.
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths) override
    {
        if (frame_->opening())
            return false;
        frame_->openfiles(paths);
        return true;
    }

private:
    MainFrame* frame_;
};

}  // namespace

bool quorlview::OnInit()
{
    // The toolkit leaves the C library in the "C" locale, whose narrow
    // encoding is ASCII. Only the character type follows the user's
    // environment, so that numbers are read the same everywhere.
    std::setlocale(LC_CTYPE, "");

    // main has answered --help, --version and usage errors before the
    // toolkit started; what reaches the parser here is a list of files.
    if (!wxApp::OnInit())
        return false;

    MainFrame* frame = new MainFrame();
    frame->endprocessonclose = true;
    frame->Show(true);
    // The files open once the window is up and the event loop runs, so that
    // their boxes stand over the window.
    if (!files_.empty()) {
        const wxArrayString files = files_;
        frame->CallAfter([frame, files] { frame->openfiles(files); });
    }
    return true;
}

namespace {

void describecommandline(wxCmdLineParser& parser)
{
    static const wxCmdLineEntryDesc options[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "show this help and exit", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, nullptr, "version", "show the version and exit", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "FILE", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    parser.SetDesc(options);
    parser.SetLogo("Shows the variables of quorlscript files. Each FILE opens as File > Open\n"
                   "with that file would, in the order given.");
    parser.SetSwitchChars("-");
}

}  // namespace

std::optional<int> quorlview::answercommandline(int argc, char** argv)
{
    // The parser's messages about a command line it cannot take go to
    // standard error while it parses.
    wxMessageOutputStderr errors;
    wxMessageOutput* const previous = wxMessageOutput::Set(&errors);
    wxCmdLineParser parser(argc, argv);
    describecommandline(parser);
    const int parsed = parser.Parse(false);
    wxMessageOutput::Set(previous);
    switch (parsed) {
    case -1:
        std::fputs(parser.GetUsageString().utf8_str(), stdout);
        return 0;
    case 0:
        break;
    default:
        std::fputs(parser.GetUsageString().utf8_str(), stderr);
        return 2;
    }
    if (parser.Found("version")) {
        std::fputs(versiontext, stdout);
        return 0;
    }
    return std::nullopt;
}

void quorlview::OnInitCmdLine(wxCmdLineParser& parser)
{
    describecommandline(parser);
}

bool quorlview::OnCmdLineParsed(wxCmdLineParser& parser)
{
    files_.clear();
    for (std::size_t i = 0; i < parser.GetParamCount(); ++i)
        files_.push_back(wxFileName(parser.GetParam(i)).GetAbsolutePath());
    return true;
}

MainFrame::MainFrame() : wxFrame(nullptr, wxID_ANY, "quorlview"), gate_(std::make_unique<StoreGate>(this, ID_EXIT))
{
    SetInitialSize(wxSize(500, 500));

    wxMenu* fileMenu = new wxMenu();
    fileMenu->Append(ID_OPEN, "&Open\tCTRL-O", "Open a file");
    fileMenu->Append(ID_RELOAD, "&Reload\tF5", "Open again the files opened since the last Close");
    fileMenu->AppendCheckItem(ID_RELOADONCHANGE, "Reload &When Files Change",
                              "Reload on its own when a file opened since the last Close changes on disk");
    wxMenu* recentMenu = new wxMenu();
    fileMenu->AppendSubMenu(recentMenu, "Open &Recent", "Open a file opened before");
    fileMenu->Append(ID_CLOSE, "&Close", "Close a file");
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_EXIT, "&Exit\tALT-F4", "Exit the program");

    wxMenu* editMenu = new wxMenu();
    editMenu->Append(wxID_COPY, "&Copy\tCTRL-C", "Copy the selected variable's value");
    editMenu->Append(ID_COPYNAME, "Copy &Name\tCTRL-SHIFT-C", "Copy the selected variable's name");
    editMenu->AppendSeparator();
    editMenu->Append(ID_FIND, "&Find\tCTRL-F", "Find a variable by its name or value");
    editMenu->Append(ID_FINDNEXT, "Find Ne&xt\tF3", "Find the next match");
    editMenu->Append(ID_FINDPREVIOUS, "Find Pre&vious\tSHIFT-F3", "Find the previous match");

    wxMenu* helpMenu = new wxMenu();
    helpMenu->Append(ID_DATATYPES, "&Data types", "Show data types fo quorlscript");
    helpMenu->Append(ID_ABOUT, "&About", "About");

    wxMenuBar* menuBar = new wxMenuBar();
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(editMenu, "&Edit");
    menuBar->Append(helpMenu, "&Help");

    Bind(wxEVT_MENU, &MainFrame::OnOpen, this, ID_OPEN);
    Bind(wxEVT_MENU, &MainFrame::OnClose, this, ID_CLOSE);
    Bind(wxEVT_MENU, &MainFrame::OnExit, this, ID_EXIT);
    Bind(wxEVT_MENU, &MainFrame::OnDatatypes, this, ID_DATATYPES);
    Bind(wxEVT_MENU, &MainFrame::OnAbout, this, ID_ABOUT);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnCloseWindow, this);
    Bind(wxEVT_MENU, &MainFrame::OnReload, this, ID_RELOAD);
    // A settings file that cannot be read or saved is told once, in the
    // status line (before it exists, when the window starts).
    settings_ = std::make_unique<Settings>([this](const wxString& problem) {
        if (GetStatusBar())
            SetStatusText(problem, 0);
        else
            settingsproblem_ = problem;
    });
    recent_ = std::make_unique<RecentFiles>(recentMenu, *settings_);
    Bind(wxEVT_MENU, &MainFrame::OnOpenRecent, this, wxID_FILE1, wxID_FILE9);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!openedfiles_.empty()); }, ID_RELOAD);
    Bind(wxEVT_MENU, &MainFrame::OnReloadOnChange, this, ID_RELOADONCHANGE);
    fileMenu->Check(ID_RELOADONCHANGE, settings_->readflag(reloadonchangekey, false));
    watch_ = std::make_unique<FileWatch>([this] { reloadchanged(); });
    // Ctrl+R reloads too, as F5 does.
    wxAcceleratorEntry reload(wxACCEL_CTRL, 'R', ID_RELOAD);
    SetAcceleratorTable(wxAcceleratorTable(1, &reload));
    Bind(wxEVT_MENU, &MainFrame::OnCopy, this, wxID_COPY);
    Bind(wxEVT_MENU, &MainFrame::OnCopyName, this, ID_COPYNAME);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { OnDoubleClick(event); }, ID_SHOW);
    for (const int id : {int(wxID_COPY), int(ID_COPYNAME), int(ID_SHOW)})
        Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateSelectionItem, this, id);

    SetMenuBar(menuBar);

    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    listBox = new wxListBox(panel, ID_LISTBOX, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                            "listBox");
    prepare(listBox);
    gate_->shut(listBox);
    // GTK runs type-to-find itself, without an event: it asks the gate.
    enabletypeahead(listBox, [this](const char* typed) {
        return gate_->opening() ? -1 : firstnamestarting(typed, listBox->GetCount());
    });
    sizer->Add(listBox, 3, wxEXPAND | wxALL, 20);
    listBox->Bind(wxEVT_CONTEXT_MENU, &MainFrame::OnContextMenu, this);
    Connect(wxEVT_LISTBOX_DCLICK, wxCommandEventHandler(MainFrame::OnDoubleClick));
    findBar = new FindBar(panel, listBox);
    findBar->Hide();
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(sizer, 1, wxEXPAND);
    column->Add(findBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 20);
    panel->SetSizer(column);

    const auto finding = [this](Direction direction) {
        if (findBar->IsShown() && !findBar->field()->IsEmpty())
            findBar->step(direction);
        else
            findBar->open();
    };
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { findBar->open(); }, ID_FIND);
    Bind(
        wxEVT_MENU, [finding](wxCommandEvent&) { finding(Direction::forward); }, ID_FINDNEXT);
    Bind(
        wxEVT_MENU, [finding](wxCommandEvent&) { finding(Direction::backward); }, ID_FINDPREVIOUS);
    // A focused GTK list takes Ctrl+F for its own search before any menu
    // accelerator sees it: the key is caught here first. Typing a name's
    // beginning in the list still finds it as before.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == 'F' && event.GetModifiers() == wxMOD_CONTROL) {
            findBar->open();
            return;
        }
        event.Skip();
    });

    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, ID_STATUSBAR);
    SetStatusText(settingsproblem_.empty() ? wxString("No file") : settingsproblem_, 0);

    // A drop lands on whichever window is under the pointer.
    SetDropTarget(new FileDrop(this));
    panel->SetDropTarget(new FileDrop(this));
    listBox->SetDropTarget(new FileDrop(this));
}

namespace {

wxString notenoughmemorytolist()
{
    return "There is not enough memory to list every variable. "
           "The list shows the first ones; the others are listed after the next file that opens.";
}

// A message box lays out its whole text before it appears: a value of a
// megabyte takes many seconds and is far wider than the screen. Beyond this
// many characters the box shows the beginning and says how long the text is.
constexpr std::size_t boxtextlimit = 2000;

wxString shortened(const wxString& text)
{
    if (text.length() <= boxtextlimit)
        return text;
    return text.Left(boxtextlimit) + wxString::FromUTF8("\xe2\x80\xa6") +
           wxString::Format(" (%zu characters in all)", text.length());
}

}  // namespace

void MainFrame::showbox(const wxString& message, const wxString& caption, long style)
{
    const StoreGate::Box box(*gate_);
    wxMessageBox(message, caption, style);
}

void MainFrame::showerror(const wxString& message)
{
    showbox(message, "Error", wxOK | wxICON_ERROR);
}

void MainFrame::OnOpen(wxCommandEvent&)
{
    wxString path;
    {
        const StoreGate::Box box(*gate_);
        wxFileDialog dialog(this, "Open quorlscript file", "", "", "quorlscript file (*.qrl)|*.qrl|All files (*.*)|*",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK)
            path = dialog.GetPath();
    }
    if (path.empty()) {
        showerror("Error");
        return;
    }
    openfile(path);
}

void MainFrame::openfiles(const wxArrayString& paths)
{
    for (const wxString& path : paths) {
        if (closerequested_)
            break;
        openfile(path);
    }
}

bool MainFrame::opening() const
{
    return gate_->opening();
}

// While a file opens, the window answers and repaints, but the gate keeps its
// commands from the store; closing the window stops the open at its next step
// and then ends the program.
bool MainFrame::openfile(const wxString& path)
{
    if (gate_->opening() || closerequested_)
        return false;
    openedfiles_.push_back(path);
    watchopenedfiles();
    recent_->add(path);
    bool listed = false;
    {
        const StoreGate::Opening opening(*gate_);
        auto progress = std::make_unique<OpenProgress>(this, path, progressdelayms);
        OpenOutcome outcome;
        {
            wxBusyCursor busy;
            outcome = readandevaluate(path, *progress, stopopen_);
        }
        if (!closerequested_ && !outcome.failure.empty()) {
            progress.reset();
            showerror(outcome.failure);
        } else if (!closerequested_) {
            SetStatusText(path, 0);
            listnewnames(*progress);
            listed = true;
        }
    }
    if (closerequested_) {
        Close(true);
        return false;
    }
    // What was typed in the find bar meanwhile is looked for now.
    findBar->catchup();
    return listed;
}

// Names already listed stay: a redefinition keeps its entry's name and
// place, so only the entries the store gained since need a row. They are
// listed a batch at a time, the window answering between batches; once
// listing has begun, the open completes (closing the window still ends it).
// Should memory run out while listing, the rows listed so far still stand for
// the store's first entries, in order.
void MainFrame::listnewnames(OpenProgress& progress)
{
    progress.nocancel();
    const VariableStack& store = *quorlscript::stack();
    const std::size_t count = store.names.size();
    const auto between = [this, &progress, count](std::size_t listed) {
        progress.answer(wxString::Format("Listing the names: %zu of %zu", listed, count), permille(listed, count));
        return !closerequested_;
    };
    try {
        append(
            listBox, count, [&store](std::size_t i) { return fromnarrow(store.names[i]); }, between);
    } catch (const std::bad_alloc&) {
        showerror(notenoughmemorytolist());
    }
}

void MainFrame::OnClose(wxCommandEvent&)
{
    listBox->Clear();
    quorlscript::clear();
    openedfiles_.clear();
    watchopenedfiles();
    SetStatusText("No file", 0);
}

MainFrame::~MainFrame() = default;

// A file that is gone leaves the list, and the status line says so.
void MainFrame::OnOpenRecent(wxCommandEvent& event)
{
    const auto i = static_cast<std::size_t>(event.GetId() - wxID_FILE1);
    if (i >= recent_->count())
        return;
    const wxString path = recent_->at(i);
    if (!wxFileName::FileExists(path)) {
        recent_->remove(i);
        SetStatusText(path + " no longer exists: removed from the recent files", 0);
        return;
    }
    openfile(path);
}

// Empties the store and opens again, in order, every file opened since
// start-up or the last Close, each with the boxes of any open. The selected
// name stays selected when it is still defined.
void MainFrame::OnReload(wxCommandEvent&)
{
    if (openedfiles_.empty())
        return;
    std::size_t entry = 0;
    const std::optional<std::string> selected =
        selectedentry(entry) ? std::optional<std::string>(quorlscript::stack()->names[entry]) : std::nullopt;
    const wxArrayString files = openedfiles_;
    wxCommandEvent close;
    OnClose(close);
    openfiles(files);
    if (closerequested_ || !selected)
        return;
    const std::vector<std::string>& names = quorlscript::stack()->names;
    const auto found = std::find(names.begin(), names.end(), *selected);
    const auto row = static_cast<std::size_t>(found - names.begin());
    if (found != names.end() && row < listBox->GetCount())
        listBox->SetSelection(static_cast<int>(row));
}

void MainFrame::OnReloadOnChange(wxCommandEvent& event)
{
    settings_->writeflag(reloadonchangekey, event.IsChecked());
    watchopenedfiles();
}

void MainFrame::watchopenedfiles()
{
    const bool watching = GetMenuBar()->IsChecked(ID_RELOADONCHANGE);
    watch_->watch(watching ? openedfiles_ : wxArrayString());
}

// A change that arrives while a file opens or a box is up waits for them to
// end, and then reloads once; a window on its way out no longer reloads.
void MainFrame::reloadchanged()
{
    if (IsBeingDeleted() || closerequested_)
        return;
    if (gate_->busy()) {
        watch_->later();
        return;
    }
    wxCommandEvent reload(wxEVT_MENU, ID_RELOAD);
    OnReload(reload);
}

void MainFrame::OnExit(wxCommandEvent&)
{
    Close(true);
}

void MainFrame::OnCloseWindow(wxCloseEvent& event)
{
    // The open under way stops at its next step and then closes the window.
    if (gate_->opening()) {
        closerequested_ = true;
        stopopen_ = true;
        if (event.CanVeto())
            event.Veto();
        return;
    }
    if (endprocessonclose) {
        // Tearing down a list of millions of rows and the store behind it
        // takes seconds, and the system takes the memory back at once:
        // the program ends here. Nothing is left to save (the settings are
        // written as they change).
        Hide();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    event.Skip();
}

void MainFrame::OnDoubleClick(wxCommandEvent&)
{
    std::size_t entry = 0;
    if (!selectedentry(entry))
        return;
    const VariableStack& store = *quorlscript::stack();
    const wxString message = "Name: " + shortened(fromnarrow(store.names[entry])) +
                             "\nValue: " + shortened(valuetext(entry)) + "\nType: " + typetext(store.types[entry]);
    showbox(message, "Data", wxOK | wxICON_INFORMATION);
}

bool MainFrame::selectedentry(std::size_t& entry) const
{
    const int selection = listBox->GetSelection();
    if (selection == wxNOT_FOUND || static_cast<std::size_t>(selection) >= quorlscript::stack()->names.size())
        return false;
    entry = static_cast<std::size_t>(selection);
    return true;
}

wxString MainFrame::valuetext(std::size_t entry) const
{
    // The value that a reference made of "$" and the listed text gives. The
    // converted buffer belongs to the string it came from: keep that alive.
    const wxString shown = listBox->GetString(static_cast<unsigned>(entry));
    const wxScopedCharBuffer shownnarrow = shown.mb_str(wxConvLibc);
    return fromnarrow(quorlscript::context("$" + std::string(shownnarrow.data(), shownnarrow.length()), 0));
}

// On the clipboard whole, however long: only the Data box shortens.
void MainFrame::copy(const wxString& text)
{
    const wxClipboardLocker clipboard;
    if (!clipboard)
        return;
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

void MainFrame::OnCopy(wxCommandEvent&)
{
    std::size_t entry = 0;
    if (selectedentry(entry))
        copy(valuetext(entry));
}

void MainFrame::OnCopyName(wxCommandEvent&)
{
    std::size_t entry = 0;
    if (selectedentry(entry))
        copy(fromnarrow(quorlscript::stack()->names[entry]));
}

void MainFrame::OnUpdateSelectionItem(wxUpdateUIEvent& event)
{
    std::size_t entry = 0;
    event.Enable(selectedentry(entry));
}

wxMenu* MainFrame::makecontextmenu()
{
    wxMenu* menu = new wxMenu();
    menu->Append(ID_SHOW, "&Show", "Show the variable's name, value and type");
    menu->Append(wxID_COPY, "Copy &Value", "Copy the variable's value");
    menu->Append(ID_COPYNAME, "Copy &Name", "Copy the variable's name");
    return menu;
}

// A right click selects the row under the pointer first; the Menu key acts
// on the selected row.
void MainFrame::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint where = event.GetPosition();
    if (where != wxDefaultPosition) {
        where = listBox->ScreenToClient(where);
        const int row = listBox->HitTest(where);
        if (row != wxNOT_FOUND)
            listBox->SetSelection(row);
    }
    const std::unique_ptr<wxMenu> menu(makecontextmenu());
    const StoreGate::Box box(*gate_);
    listBox->PopupMenu(menu.get(), where);
}

void MainFrame::OnDatatypes(wxCommandEvent&)
{
    showbox("TYPES     ---  ID\n"
            "INTEGER   ---  1\n"
            "BOOLEAN   ---  2\n"
            "STRING    ---  3\n"
            "BIGNUM    ---  4\n"
            "BYTE      ---  5\n"
            "FLOAT     ---  6",
            "Data types", wxOK | wxICON_INFORMATION);
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    showbox("quorlview " QUORLVIEW_VERSION ", a viewer for quorlscript files.\n\n"
            "This reads out a quorlscript file and returns all variables names in a list.\n"
            "Double-clicking a variable name displays the name, content, and type of a variable.",
            "About", wxOK | wxICON_INFORMATION);
}
