// The application object, and the main window: how it is built, its boxes
// and the Help menu. What the window does is in MainFrame's files named for
// it: commandline, framefiles (opening, reloading, closing), frameselection
// (what acts on the selected variable), framechanges (what the last reload
// changed), framematches (showing only what matches).
#include "quorlview.h"
#include "filenames.h"

#include "detailspane.h"
#include "filewatch.h"
#include "findbar.h"
#include "matchfilter.h"
#include "messages.h"
#include "namematch.h"
#include "quorlscript.h"
#include "recentfiles.h"
#include "reloadchanges.h"
#include "settings.h"
#include "storegate.h"
#include "translations.h"
#include "valueview.h"
#include "variablelist.h"

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <gio/gio.h>

#include <clocale>
#include <cmath>
#include <iterator>
#include <memory>

bool quorlview::OnInit()
{
    // The toolkit leaves the C library in the "C" locale, whose narrow
    // encoding is ASCII. Only the character type follows the user's
    // environment, so that numbers are read the same everywhere.
    std::setlocale(LC_CTYPE, "");
    // Messages from the C library and GTK's own (its file chooser) in the
    // user's language too; numbers stay read as in the "C" locale.
    std::setlocale(LC_MESSAGES, "");
    usetranslations();
    // GTK's start chose the file names' conversion by the locale; names are
    // bytes, as the command line's were taken.
    usefilenamebytes();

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

SortKey sortkeyofitem(int id)
{
    switch (id) {
    case ID_SORTNAME:
        return SortKey::name;
    case ID_SORTTYPE:
        return SortKey::type;
    case ID_SORTVALUE:
        return SortKey::value;
    default:
        return SortKey::fileorder;
    }
}

VariableList::Column columnofitem(int id)
{
    switch (id) {
    case ID_COLUMNVALUE:
        return VariableList::value;
    case ID_COLUMNTYPE:
        return VariableList::type;
    default:
        return VariableList::origin;
    }
}

// The settings' names of the columns, for whether each shows and its width.
const char* const columnkeys[VariableList::columns] = {"Name", "Value", "Type", "DefinedIn"};

}  // namespace

MainFrame::MainFrame()
    : wxFrame(nullptr, wxID_ANY, "quorlview"),
      gate_(std::make_unique<StoreGate>(this, ID_EXIT)),
      session_(std::make_unique<Session>(static_cast<SessionWindow&>(*this)))
{
    SetInitialSize(wxSize(500, 500));
#ifdef __WXGTK__
    wrapmessageboxes();
#endif

    wxMenu* fileMenu = new wxMenu();
    fileMenu->Append(ID_OPEN, _("&Open") + "\tCTRL-O", _("Open a file"));
    fileMenu->Append(ID_RELOAD, _("&Reload") + "\tF5", _("Open again the files opened since the last Close"));
    fileMenu->AppendCheckItem(ID_RELOADONCHANGE, _("Reload &When Files Change"),
                              _("Reload on its own when a file opened since the last Close changes on disk"));
    wxMenu* recentMenu = new wxMenu();
    fileMenu->AppendSubMenu(recentMenu, _("Open &Recent"), _("Open a file opened before"));
    fileMenu->Append(ID_CLOSE, _("&Close"), _("Close a file"));
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_EXIT, _("&Exit") + "\tALT-F4", _("Exit the program"));

    wxMenu* editMenu = new wxMenu();
    editMenu->Append(wxID_COPY, _("&Copy") + "\tCTRL-C", _("Copy the selected variable's value"));
    editMenu->Append(ID_COPYNAME, _("Copy &Name") + "\tCTRL-SHIFT-C", _("Copy the selected variable's name"));
    editMenu->AppendSeparator();
    editMenu->Append(ID_FIND, _("&Find") + "\tCTRL-F", _("Find a variable by its name or value"));
    editMenu->Append(ID_FINDNEXT, _("Find Ne&xt") + "\tF3", _("Find the next match"));
    editMenu->Append(ID_FINDPREVIOUS, _("Find Pre&vious") + "\tSHIFT-F3", _("Find the previous match"));
    editMenu->AppendSeparator();
    editMenu->Append(ID_NEXTCHANGE, _("Next C&hange") + "\tF8",
                     _("Select the next variable the last reload changed or added"));
    editMenu->Append(ID_PREVIOUSCHANGE, _("Previous Chan&ge") + "\tSHIFT-F8",
                     _("Select the previous variable the last reload changed or added"));
    editMenu->AppendSeparator();
    editMenu->Append(ID_OPENINEDITOR, _("Open in &Editor") + "\tCTRL-E",
                     _("Open the file that defined the selected variable at its line in a text editor"));
    editMenu->Append(wxID_PREFERENCES, _("&Preferences..."), _("Choose the text editor"));

    wxMenu* sortMenu = new wxMenu();
    sortMenu->AppendRadioItem(ID_SORTFILEORDER, _("&File Order"),
                              _("List the variables in the order the files define them"));
    sortMenu->AppendRadioItem(ID_SORTNAME, _("&Name"), _("Sort the list by name"));
    sortMenu->AppendRadioItem(ID_SORTTYPE, _("&Type"), _("Sort the list by type"));
    sortMenu->AppendRadioItem(ID_SORTVALUE, _("&Value"), _("Sort the list by value"));
    sortMenu->AppendSeparator();
    sortMenu->AppendCheckItem(ID_SORTDESCENDING, _("&Descending"), _("Sort from the last to the first"));
    wxMenu* columnsMenu = new wxMenu();
    columnsMenu->AppendCheckItem(ID_COLUMNVALUE, _("&Value"), _("Show each variable's value in the list"));
    columnsMenu->AppendCheckItem(ID_COLUMNTYPE, _("&Type"), _("Show each variable's type in the list"));
    columnsMenu->AppendCheckItem(ID_COLUMNORIGIN, _("&Defined In"),
                                 _("Show the file and line that defined each variable in the list"));

    wxMenu* viewMenu = new wxMenu();
    viewMenu->AppendCheckItem(ID_DETAILSPANE, _("&Details Pane"), _("Show the selected variable beside the list"));
    viewMenu->AppendSubMenu(sortMenu, _("&Sort"), _("Choose the order of the list"));
    viewMenu->AppendSubMenu(columnsMenu, _("C&olumns"), _("Choose the list's columns"));
    viewMenu->Append(ID_CHANGES, _("&Changes..."), _("List what the last reload changed, added and removed"));

    wxMenu* helpMenu = new wxMenu();
    helpMenu->Append(ID_DATATYPES, _("&Data types"), _("Show data types fo quorlscript"));
    helpMenu->Append(ID_ABOUT, _("&About"), _("About"));

    wxMenuBar* menuBar = new wxMenuBar();
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(editMenu, _("&Edit"));
    menuBar->Append(viewMenu, _("&View"));
    menuBar->Append(helpMenu, _("&Help"));

    Bind(wxEVT_MENU, &MainFrame::OnOpen, this, ID_OPEN);
    Bind(wxEVT_MENU, &MainFrame::OnClose, this, ID_CLOSE);
    Bind(wxEVT_MENU, &MainFrame::OnExit, this, ID_EXIT);
    Bind(wxEVT_MENU, &MainFrame::OnDatatypes, this, ID_DATATYPES);
    Bind(wxEVT_MENU, &MainFrame::OnAbout, this, ID_ABOUT);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnCloseWindow, this);
    Bind(wxEVT_MENU, &MainFrame::OnReload, this, ID_RELOAD);
    // A settings file that cannot be read or saved is told once, in the
    // status line: at once, and again beside the path of the open during
    // which it happened, which would otherwise cover it.
    settings_ = std::make_unique<Settings>([this](const wxString& problem) { session_->settingsproblem(problem); });
    restorewindow();
    recent_ = std::make_unique<RecentFiles>(recentMenu, *settings_);
    Bind(wxEVT_MENU, &MainFrame::OnOpenRecent, this, wxID_FILE1, wxID_FILE9);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!session_->files().empty()); }, ID_RELOAD);
    Bind(wxEVT_MENU, &MainFrame::OnReloadOnChange, this, ID_RELOADONCHANGE);
    fileMenu->Check(ID_RELOADONCHANGE, settings_->readflag(reloadonchangekey, false));
    watch_ = std::make_unique<FileWatch>([this] { reloadchanged(); });
    // Keys beside the menus' own: Ctrl+R reloads too, as F5 does, and the
    // keys GNOME programs answer to (Ctrl+Q, Ctrl+W, Ctrl+comma, F1); the
    // menus' labels stay as they are.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'R', ID_RELOAD},        {wxACCEL_CTRL, 'Q', ID_EXIT},        {wxACCEL_CTRL, 'W', ID_CLOSE},
        {wxACCEL_CTRL, ',', wxID_PREFERENCES}, {wxACCEL_NORMAL, WXK_F1, ID_MANUAL},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
    Bind(wxEVT_MENU, &MainFrame::OnManual, this, ID_MANUAL);
    Bind(wxEVT_MENU, &MainFrame::OnCopy, this, wxID_COPY);
    Bind(wxEVT_MENU, &MainFrame::OnCopyName, this, ID_COPYNAME);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { OnDoubleClick(event); }, ID_SHOW);
    for (const int id : {int(wxID_COPY), int(ID_COPYNAME), int(ID_SHOW)})
        Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateSelectionItem, this, id);
    Bind(wxEVT_MENU, &MainFrame::OnOpenInEditor, this, ID_OPENINEDITOR);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            wxString path;
            std::uint32_t line = 0;
            event.Enable(selectedorigin(path, line));
        },
        ID_OPENINEDITOR);
    Bind(wxEVT_MENU, &MainFrame::OnPreferences, this, wxID_PREFERENCES);
    Bind(wxEVT_MENU, &MainFrame::OnDetailsPane, this, ID_DETAILSPANE);
    Bind(wxEVT_MENU, &MainFrame::OnNextChange, this, ID_NEXTCHANGE);
    Bind(wxEVT_MENU, &MainFrame::OnNextChange, this, ID_PREVIOUSCHANGE);
    Bind(wxEVT_MENU, &MainFrame::OnChanges, this, ID_CHANGES);
    Bind(wxEVT_MENU, &MainFrame::OnSort, this, ID_SORTFILEORDER, ID_SORTDESCENDING);
    Bind(wxEVT_MENU, &MainFrame::OnColumn, this, ID_COLUMNVALUE, ID_COLUMNORIGIN);
    // The items follow the list, whose headers sort it too.
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            if (event.GetId() == ID_SORTDESCENDING) {
                event.Check(listBox->descending());
                event.Enable(listBox->sortkey() != SortKey::fileorder);
            } else {
                event.Check(sortkeyofitem(event.GetId()) == listBox->sortkey());
            }
        },
        ID_SORTFILEORDER, ID_SORTDESCENDING);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) { event.Check(listBox->columnshown(columnofitem(event.GetId()))); },
        ID_COLUMNVALUE, ID_COLUMNORIGIN);
    for (const int id : {int(ID_NEXTCHANGE), int(ID_PREVIOUSCHANGE), int(ID_CHANGES)})
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!changes().empty()); }, id);

    SetMenuBar(menuBar);

    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    splitter =
        new wxSplitterWindow(panel, ID_SPLITTER, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
    VariableList::Cells cells;
    cells.value = [this](std::size_t entry) { return messages::inaline(valuetext(entry)); };
    cells.origin = [](std::size_t entry) {
        const VariableOrigin origin = quorlscript::origin(entry);
        if (origin.source.empty())
            return wxString();
        const wxFileName file(wxString::FromUTF8(origin.source.data(), origin.source.size()));
        return messages::definedat(file.GetFullName(), origin.line);
    };
    cells.marked = [this](std::size_t entry) { return changes().of(entry) != nullptr; };
    listBox = new VariableList(splitter, ID_LISTBOX, "listBox", std::move(cells));
    gate_->shut(listBox);
    gate_->lendstoreto([this](bool lent) {
        if (lent)
            listBox->lendstore();
        else
            listBox->storeback();
    });
    restorecolumns();
    // GTK runs type-to-find itself, without an event: it asks the gate.
    listBox->findastyped([this](const char* typed) {
        return gate_->opening() ? -1 : firstnamestarting(typed, listBox->rowcount(), listBox->map());
    });
    DetailsPane::Actions actions;
    actions.valuetext = [this](std::size_t entry) { return valuetext(entry); };
    actions.select = [this](const std::string& name) {
        if (const std::optional<std::size_t> entry = entrynamed(name))
            selectasked(*entry);
    };
    actions.changetext = [this](std::size_t entry) { return changetext(entry); };
    actions.warningtext = [this](std::size_t entry) { return messages::warningnote(session_->warningsof(entry)); };
    actions.openineditor = [this] {
        wxCommandEvent event(wxEVT_MENU, ID_OPENINEDITOR);
        OnOpenInEditor(event);
    };
    detailsPane = new DetailsPane(splitter, std::move(actions));
    listBox->onselectionchanged([this] { showselected(); });
    // The pane is a share of the width, which dragging the sash sets: both
    // sides grow with the window, neither narrower than the pane needs to
    // show a short value. Only a drag changes the share, not a window made
    // smaller than the share allows.
    splitter->SetMinimumPaneSize(detailsPane->neededwidth());
    detailsshare_ = detailsshare();
    splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
        sashdragged_ = true;
        event.Skip();
    });
    splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& event) {
        const int width = splitter->GetSize().GetWidth();
        if (sashdragged_ && width > 0) {
            detailsshare_ = static_cast<double>(width - event.GetSashPosition()) / width;
            settings_->writenumber(detailssharekey, std::lround(detailsshare_ * 1000));
        }
        sashdragged_ = false;
        event.Skip();
    });
    // After the splitter's own handling of a new size, which would give the
    // change to one side.
    splitter->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { placesash(); });
    });
    sizer->Add(splitter, 3, wxEXPAND | wxALL, 20);
    listBox->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &MainFrame::OnContextMenu, this);
    listBox->Bind(wxEVT_CONTEXT_MENU, &MainFrame::OnContextMenuKey, this);
    // A double-click or Enter on a row.
    Connect(wxEVT_DATAVIEW_ITEM_ACTIVATED, wxCommandEventHandler(MainFrame::OnDoubleClick));
    findBar = new FindBar(panel, *listBox);
    findBar->Hide();
    filter_ = std::make_unique<MatchFilter>(
        *listBox, [this] { return !gate_->opening(); },
        [this] { session_->matchesshown(listBox->rowcount(), listBox->listed()); });
    findBar->shownchanged = [this] { showmatches(); };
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

    splitter->Initialize(listBox);
    const bool paneshown = settings_->readflag(detailspanekey, true);
    viewMenu->Check(ID_DETAILSPANE, paneshown);
    showdetailspane(paneshown);

    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, ID_STATUSBAR);
    session_->started();

    // A drop lands on whichever window is under the pointer.
    SetDropTarget(makedroptarget());
    panel->SetDropTarget(makedroptarget());
    listBox->SetDropTarget(makedroptarget());
}

// The list outlives this part of the window: it must not report to it.
MainFrame::~MainFrame()
{
    listBox->letgo();
}

void MainFrame::showbox(const wxString& message, const wxString& caption, long style)
{
    const StoreGate::Box box(*gate_);
    wxMessageBox(message, caption, style);
}

void MainFrame::showerror(const wxString& message)
{
    showbox(message, messages::errorcaption(), wxOK | wxICON_ERROR);
}

void MainFrame::showerrorat(const wxString& message, const wxString& path, std::uint32_t line)
{
    if (line == 0 || !wxFileName::FileExists(path)) {
        showerror(message);
        return;
    }
    int answer = wxID_OK;
    {
        const StoreGate::Box box(*gate_);
        wxMessageDialog dialog(this, message, messages::errorcaption(), wxOK | wxHELP | wxICON_ERROR);
        dialog.SetHelpLabel(messages::openineditor());
        answer = dialog.ShowModal();
    }
    if (answer == wxID_HELP)
        openineditor(path, line);
}

const char* const MainFrame::windowwidthkey = "/Window/Width";
const char* const MainFrame::windowheightkey = "/Window/Height";
const char* const MainFrame::windowmaximizedkey = "/Window/Maximized";

// The size the window had when it was last closed, made to fit the screen
// it is on now, and whether it was maximised.
void MainFrame::restorewindow()
{
    const long width = settings_->readnumber(windowwidthkey, 0);
    const long height = settings_->readnumber(windowheightkey, 0);
    if (width > 0 && height > 0) {
        const int display = wxDisplay::GetFromWindow(this);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0U : static_cast<unsigned>(display)).GetClientArea();
        SetSize(wxSize(static_cast<int>(std::min<long>(width, area.width)),
                       static_cast<int>(std::min<long>(height, area.height))));
    }
    if (settings_->readflag(windowmaximizedkey, false))
        Maximize();
}

void MainFrame::rememberwindow()
{
    remembercolumns();
    settings_->writeflag(windowmaximizedkey, IsMaximized());
    if (IsMaximized() || IsFullScreen() || IsIconized())
        return;
    settings_->writenumber(windowwidthkey, GetSize().x);
    settings_->writenumber(windowheightkey, GetSize().y);
}

const char* const MainFrame::detailspanekey = "/View/DetailsPane";
const char* const MainFrame::detailssharekey = "/View/DetailsPaneShare";

// The pane's share of the width, in thousandths in the settings; one that
// leaves either side almost nothing is taken as the default.
double MainFrame::detailsshare()
{
    const long share = settings_->readnumber(detailssharekey, 450);
    return share >= 150 && share <= 850 ? static_cast<double>(share) / 1000 : 0.45;
}

// The sash where the pane's share puts it; the splitter keeps both sides
// at least their minimum.
void MainFrame::placesash()
{
    const int width = splitter->GetSize().x;
    if (splitter->IsSplit() && width > 0 && !sashdragged_)
        splitter->SetSashPosition(width - static_cast<int>(std::lround(width * detailsshare_)));
}

void MainFrame::showdetailspane(bool shown)
{
    if (shown && !splitter->IsSplit()) {
        detailsPane->Show();
        // Before the window is shown the splitter has no width yet: it will
        // have the window's, less its margins.
        const int width = splitter->GetSize().x > 0 ? splitter->GetSize().x : GetClientSize().x - 40;
        splitter->SplitVertically(listBox, detailsPane, -static_cast<int>(std::lround(width * detailsshare_)));
        showselected();
    } else if (!shown && splitter->IsSplit()) {
        splitter->Unsplit(detailsPane);
    }
}

void MainFrame::OnSort(wxCommandEvent& event)
{
    if (event.GetId() == ID_SORTDESCENDING)
        listBox->sortby(listBox->sortkey(), event.IsChecked());
    else
        listBox->sortby(sortkeyofitem(event.GetId()), listBox->descending());
}

void MainFrame::OnColumn(wxCommandEvent& event)
{
    const VariableList::Column column = columnofitem(event.GetId());
    listBox->showcolumn(column, event.IsChecked());
    settings_->writeflag(wxString("/List/Show") + columnkeys[column], event.IsChecked());
}

// Value and Type show unless the user hid them; Defined In when asked for.
void MainFrame::restorecolumns()
{
    for (unsigned c = 0; c < VariableList::columns; ++c) {
        const auto column = static_cast<VariableList::Column>(c);
        if (column != VariableList::name)
            listBox->showcolumn(
                column, settings_->readflag(wxString("/List/Show") + columnkeys[c], column != VariableList::origin));
        const long width = settings_->readnumber(wxString("/List/Width") + columnkeys[c], 0);
        if (width >= 20 && width <= 4000)
            listBox->setcolumnwidth(column, static_cast<int>(width));
    }
}

void MainFrame::remembercolumns()
{
    for (unsigned c = 0; c < VariableList::columns; ++c)
        settings_->writenumber(wxString("/List/Width") + columnkeys[c],
                               listBox->columnwidth(static_cast<VariableList::Column>(c)));
}

void MainFrame::OnDetailsPane(wxCommandEvent& event)
{
    showdetailspane(event.IsChecked());
    settings_->writeflag(detailspanekey, event.IsChecked());
}

// The manual page, in the desktop's help viewer where one takes "man:"
// addresses (yelp does); otherwise a box says how to read it.
void MainFrame::OnManual(wxCommandEvent&)
{
    if (GAppInfo* viewer = g_app_info_get_default_for_uri_scheme("man")) {
        g_object_unref(viewer);
        if (g_app_info_launch_default_for_uri("man:quorlview(1)", nullptr, nullptr))
            return;
    }
    showbox(messages::manual(), messages::aboutcaption(), wxOK | wxICON_INFORMATION);
}

void MainFrame::OnDatatypes(wxCommandEvent&)
{
    showbox(messages::datatypes(), messages::datatypescaption(), wxOK | wxICON_INFORMATION);
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    showbox(messages::about(), messages::aboutcaption(), wxOK | wxICON_INFORMATION);
}
