// Opening files (File > Open, Open Recent, drops, the command line), Reload,
// Reload When Files Change, Close, and closing the window: the commands pass
// to the session, and what the session asks of the window is answered here.
#include "quorlview.h"

#include "filewatch.h"
#include "findbar.h"
#include "matchfilter.h"
#include "messages.h"
#include "openprogress.h"
#include "quorlscript.h"
#include "recentfiles.h"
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
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <utility>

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

bool MainFrame::opening() const
{
    return gate_->opening();
}

void MainFrame::OnClose(wxCommandEvent&)
{
    session_->close();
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
        showstatus(messages::gonefromrecent(path));
        return;
    }
    openfile(path);
}

void MainFrame::OnReload(wxCommandEvent&)
{
    session_->reload();
}

void MainFrame::OnReloadOnChange(wxCommandEvent& event)
{
    settings_->writeflag(reloadonchangekey, event.IsChecked());
    watch(session_->files());
}

// A change that arrives while a file opens or a box is up waits for them to
// end, and then reloads once; a window on its way out no longer reloads.
void MainFrame::reloadchanged()
{
    if (IsBeingDeleted() || session_->stopping())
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
        session_->stop();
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

namespace {

// An open as the window shows it: the store lent from start to end, a busy
// pointer while the file is read and evaluated, and the progress dialog once
// the open has taken a while.
class FrameOpen : public WindowOpen {
public:
    FrameOpen(MainFrame* frame, StoreGate& gate, const wxString& path, long delayms,
              std::function<void(const wxString&, const wxString&, std::uint32_t)> showerrorat)
        : opening_(gate),
          progress_(std::make_unique<OpenProgress>(frame, path, delayms)),
          busy_(std::in_place),
          showerrorat_(std::move(showerrorat))
    {
    }

    bool answer(const wxString& what, int permille) override { return progress_->answer(what, permille); }

    void fail(const wxString& message, const wxString& path, std::uint32_t line) override
    {
        busy_.reset();
        progress_.reset();
        showerrorat_(message, path, line);
    }

private:
    StoreGate::Opening opening_;
    std::unique_ptr<OpenProgress> progress_;
    std::optional<wxBusyCursor> busy_;
    std::function<void(const wxString&, const wxString&, std::uint32_t)> showerrorat_;
};

}  // namespace

std::unique_ptr<WindowOpen> MainFrame::beginopen(const wxString& path)
{
    recent_->add(path);
    return std::make_unique<FrameOpen>(this, *gate_, path, progressdelayms,
                                       [this](const wxString& message, const wxString& file, std::uint32_t line) {
                                           showerrorat(message, file, line);
                                       });
}

// The list makes no row of its own: listing is one new map of rows, of four
// bytes a row. Should memory run out for it (a sort's order), the list shows
// what it did before.
void MainFrame::listfirst(std::size_t count)
{
    try {
        listBox->listfirst(count);
    } catch (const std::bad_alloc&) {
        showerror(messages::toolittlememorytolist());
    }
}

void MainFrame::holdrows()
{
    listBox->holdrows();
}

void MainFrame::releaserows(const std::optional<std::vector<std::size_t>>& changed)
{
    listBox->releaserows(changed);
}

// What was typed in the find bar during an open is looked for now, and the
// selection shown; the names that match are found again among the new.
void MainFrame::showrows()
{
    showmatches();
    findBar->catchup();
    showselected();
}

void MainFrame::emptyrows()
{
    filter_->stop();
    listBox->listfirst(0);
    showselected();
}

std::optional<std::string> MainFrame::selectedname() const
{
    std::size_t entry = 0;
    if (!selectedentry(entry))
        return std::nullopt;
    return quorlscript::stack()->names[entry];
}

wxString MainFrame::status() const
{
    return GetStatusBar() ? GetStatusBar()->GetStatusText(0) : wxString();
}

// The settings are read before the status line is made.
void MainFrame::showstatus(const wxString& text)
{
    if (GetStatusBar())
        SetStatusText(text, 0);
}

void MainFrame::watch(const wxArrayString& files)
{
    const bool watching = GetMenuBar()->IsChecked(ID_RELOADONCHANGE);
    watch_->watch(watching ? files : wxArrayString());
}

void MainFrame::closenow()
{
    Close(true);
}
