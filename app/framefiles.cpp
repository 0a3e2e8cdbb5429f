// Opening files (File > Open, Open Recent, drops, the command line), Reload,
// Reload When Files Change, Close, and closing the window.
#include "quorlview.h"

#include "filewatch.h"
#include "findbar.h"
#include "matchfilter.h"
#include "messages.h"
#include "opening.h"
#include "openprogress.h"
#include "quorlscript.h"
#include "recentfiles.h"
#include "reloadchanges.h"
#include "settings.h"
#include "storegate.h"
#include "variablelist.h"

#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

const char* const MainFrame::reloadonchangekey = "/Options/ReloadWhenFilesChange";

namespace {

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

wxDropTarget* MainFrame::makedroptarget()
{
    return new FileDrop(this);
}

void MainFrame::OnOpen(wxCommandEvent&)
{
    wxString path;
    {
        const StoreGate::Box box(*gate_);
        wxFileDialog dialog(this, _("Open quorlscript file"), "", "",
                            _("quorlscript file (*.qrl)") + "|*.qrl|" + _("All files (*.*)") + "|*",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK)
            path = dialog.GetPath();
    }
    if (path.empty()) {
        showerror(messages::nofilechosen());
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
    *changes_ = ReloadChanges();
    recent_->add(path);
    OpenOutcome outcome;
    {
        const StoreGate::Opening opening(*gate_);
        stopopen_ = false;
        auto progress = std::make_unique<OpenProgress>(this, path, progressdelayms);
        {
            wxBusyCursor busy;
            outcome = readandevaluate(path, *progress, stopopen_);
        }
        if (!closerequested_ && !outcome.failure.empty()) {
            progress.reset();
            showerrorat(outcome.failure, path, outcome.line);
        }
    }
    if (closerequested_) {
        Close(true);
        return false;
    }
    const bool listed = outcome.failure.empty();
    if (listed) {
        SetStatusText(messages::opened(path, settingsproblem_), 0);
        settingsproblem_.clear();
        listnewnames();
    }
    // What was typed in the find bar meanwhile is looked for now, and the
    // selection shown; the names that match are found again among the new.
    showmatches();
    findBar->catchup();
    showselected();
    return listed;
}

// Names already listed keep their rows: a redefinition keeps its entry's
// name and place, and the entries the store gained since come after them.
// The list makes no row of its own: listing is one new map of rows, of four
// bytes a row. Should memory run out for it (a sort's order), the list
// shows what it did before.
void MainFrame::listnewnames()
{
    try {
        listBox->listfirst(quorlscript::stack()->names.size());
    } catch (const std::bad_alloc&) {
        showerror(messages::toolittlememorytolist());
    }
}

void MainFrame::OnClose(wxCommandEvent&)
{
    filter_->stop();
    listBox->listfirst(0);
    quorlscript::clear();
    *changes_ = ReloadChanges();
    openedfiles_.clear();
    watchopenedfiles();
    showselected();
    SetStatusText(messages::nofile(), 0);
}

// A file that is gone leaves the list, and the status line says so.
void MainFrame::OnOpenRecent(wxCommandEvent& event)
{
    const auto i = static_cast<std::size_t>(event.GetId() - wxID_FILE1);
    if (i >= recent_->count())
        return;
    const wxString path = recent_->at(i);
    if (!wxFileName::FileExists(path)) {
        recent_->remove(i);
        SetStatusText(messages::gonefromrecent(path), 0);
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
    // The variables before, kept aside (not copied) to be compared with
    // those after; what did not change is let go after the comparison.
    // The list shows what it did until the files are open again, and then
    // changes in one step: where the names stand as they stood, only the
    // rows of changed values.
    listBox->holdrows();
    VariableStack& store = *quorlscript::stack();
    VariableStack before{std::move(store.names), std::move(store.values), std::move(store.types)};
    wxCommandEvent close;
    OnClose(close);
    openfiles(files);
    const bool samenames = before.names == quorlscript::stack()->names;
    markchanges(std::move(before));
    std::optional<std::vector<std::size_t>> changed;
    if (samenames) {
        changed.emplace();
        for (const ReloadChanges::Change& change : changes_->all())
            changed->push_back(change.entry);
    }
    listBox->releaserows(changed);
    if (closerequested_)
        return;
    if (selected)
        selectname(*selected);
    if (selected && filter_->running())
        reselect_ = selected;
    showselected();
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
    rememberwindow();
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
