// What the viewer does with files, apart from the window that shows it: which
// files are open and in what order, opening and reloading them through the
// engine, what the last reload changed, which name to select again, and what
// the status line says of all this. The window implements SessionWindow and
// passes its commands on; the session needs no display.
#pragma once

#include "opening.h"
#include "reloadchanges.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// An open as the window shows it: while it exists, the store is the open's
// (storegate.h) and the window shows how far the open is.
class WindowOpen : public Progress {
public:
    // The open failed: the progress goes, and a box says why (with a line in
    // a file, it offers to open it there).
    virtual void fail(const wxString& message, const wxString& path, std::uint32_t line) = 0;
};

// What the session asks of the window.
class SessionWindow {
public:
    virtual ~SessionWindow() = default;

    // An open of path begins: the window remembers it among the recent files,
    // lends the store and shows progress until the returned open goes.
    virtual std::unique_ptr<WindowOpen> beginopen(const wxString& path) = 0;
    // The rows: the store's first count names are listed; the rows stay as
    // they are from holdrows until releaserows (changed: the entries whose
    // values alone changed, when the names stand as they stood); after an
    // open, whether it listed anything or not, the rows show what the find
    // bar asks and the details pane the selection; Close empties them.
    virtual void listfirst(std::size_t count) = 0;
    virtual void holdrows() = 0;
    virtual void releaserows(const std::optional<std::vector<std::size_t>>& changed) = 0;
    virtual void showrows() = 0;
    virtual void emptyrows() = 0;
    // The details pane shows the selected variable.
    virtual void showselected() = 0;
    // The selected variable's name (the engine's bytes), and selecting one.
    virtual std::optional<std::string> selectedname() const = 0;
    virtual void selectname(const std::string& name) = 0;
    // Only the names that match the find bar are being looked for.
    virtual bool matching() const = 0;
    // The status line.
    virtual wxString status() const = 0;
    virtual void showstatus(const wxString& text) = 0;
    // The files to watch for changes, in place of those before.
    virtual void watch(const wxArrayString& files) = 0;
    // The window was asked to close during an open, which has now ended.
    virtual void closenow() = 0;
};

class Session {
public:
    explicit Session(SessionWindow& window) : window_(window) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The window has started: the status line says there is no file, or
    // what went wrong with the settings.
    void started();
    // The settings could not be read or saved: the status line says so at
    // once, and again beside the path of the next open, which would
    // otherwise cover it.
    void settingsproblem(const wxString& problem);

    // Reads, evaluates and lists one file; false when a box reported a
    // problem or the window was asked to close meanwhile.
    bool open(const wxString& path);
    // Opens each file in order: a refused file or a script error shows its
    // box, and the next file still opens.
    void openall(const wxArrayString& paths);
    // Empties the store and opens again, in order, every file opened since
    // start-up or the last Close, and compares the variables after with those
    // before. The selected name stays selected when it is still defined.
    void reload();
    // Empties the store and forgets the files.
    void close();
    // The window is to close: an open under way stops at its next step, and
    // nothing opens or reloads any more.
    void stop();

    bool opening() const { return opening_; }
    bool stopping() const { return stopping_; }
    // Since start-up or the last Close, in the order they were opened.
    const wxArrayString& files() const { return files_; }
    // What the last reload changed; empty after an Open or a Close.
    const ReloadChanges& changes() const { return changes_; }
    // The warnings of the statement that last defined store entry.
    std::vector<const quorlwarnings::Warning*> warningsof(std::size_t entry) const;

    // The rows have come to show only what matches: the status line counts
    // them, before what it said, and a reload's selection is made again.
    void matchesshown(std::size_t shown, std::size_t listed);
    // The rows show every name again: the count goes from the status line.
    void allshown();

private:
    void markchanges(VariableStack before);

    SessionWindow& window_;
    wxArrayString files_;
    ReloadChanges changes_;
    // The warnings of the files opened, by store entry, with the file each
    // came from: a variable's are those of the statement its origin names.
    struct Noted {
        std::string source;
        quorlwarnings::Warning warning;
    };
    std::unordered_multimap<std::size_t, Noted> warnings_;
    wxString settingsproblem_;             // not yet shown beside a path
    std::optional<std::string> reselect_;  // a reload's selection, once the matches show
    wxString statusbeforecount_;           // what the status line said before "N of M shown"
    wxString countstatus_;                 // the status line with the count
    bool opening_ = false;
    bool stopping_ = false;
    std::atomic<bool> stopopen_{false};
};
