// Tells when files changed on disk, once a burst of changes has settled.
#pragma once

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/fswatcher.h>
#include <wx/timer.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <set>

class FileWatch : public wxEvtHandler {
public:
    // changed is called once the watched files have had no change for
    // settlems milliseconds.
    explicit FileWatch(std::function<void()> changed, int settlems = 300);
    ~FileWatch() override;
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches these files from now on, in place of those watched before; no
    // files stops watching.
    void watch(const wxArrayString& files);

    // Puts the call off by another settlems, as if the files changed again.
    void later();
    // How many times the call was put off.
    std::size_t putoff() const { return putoff_; }

private:
    void OnChange(wxFileSystemWatcherEvent& event);
    bool watched(const wxFileName& path) const;

    std::function<void()> changed_;
    int settlems_;
    std::size_t putoff_ = 0;
    wxTimer settle_;
    std::set<wxString> files_;
    std::set<wxString> folders_;
    std::unique_ptr<wxFileSystemWatcher> watcher_;
};
