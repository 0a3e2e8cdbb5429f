#include "filewatch.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/log.h>

FileWatch::FileWatch(std::function<void()> changed, int settlems)
    : changed_(std::move(changed)), settlems_(settlems), settle_(this)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { changed_(); });
    Bind(wxEVT_FSWATCHER, &FileWatch::OnChange, this);
}

FileWatch::~FileWatch() = default;

// An editor may save by writing a new file and renaming it over the old
// one, which leaves a watch on the file itself watching nothing: the folders
// that hold the files are watched, and their events sorted by name.
void FileWatch::watch(const wxArrayString& files)
{
    files_.clear();
    std::set<wxString> folders;
    for (const wxString& file : files) {
        const wxFileName name(file);
        files_.insert(name.GetFullPath());
        folders.insert(name.GetPath());
    }
    if (files_.empty())
        settle_.Stop();
    // The watcher answers through the event loop, so it is made once one
    // runs; a folder it cannot watch only goes unwatched.
    const wxLogNull quiet;
    if (!watcher_) {
        if (folders.empty() || !wxEventLoopBase::GetActive())
            return;
        watcher_ = std::make_unique<wxFileSystemWatcher>();
        watcher_->SetOwner(this);
    }
    for (const wxString& folder : folders_)
        if (folders.count(folder) == 0)
            watcher_->Remove(wxFileName::DirName(folder));
    for (const wxString& folder : folders)
        if (folders_.count(folder) == 0)
            watcher_->Add(wxFileName::DirName(folder),
                          wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME | wxFSW_EVENT_MODIFY);
    folders_ = std::move(folders);
}

void FileWatch::later()
{
    ++putoff_;
    settle_.StartOnce(settlems_);
}

bool FileWatch::watched(const wxFileName& path) const
{
    return path.IsOk() && files_.count(path.GetFullPath()) > 0;
}

void FileWatch::OnChange(wxFileSystemWatcherEvent& event)
{
    if (watched(event.GetPath()) || watched(event.GetNewPath()))
        later();
}
