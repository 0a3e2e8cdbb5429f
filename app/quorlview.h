// The viewer: the application object and its one main window.
#pragma once

#include "quorlscript.h"
#include "session.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/splitter.h>

#include <memory>
#include <optional>
#include <string>

class DetailsPane;
class FileWatch;
class FindBar;
class MatchFilter;
class OpenProgress;
class RecentFiles;
class Settings;
class StoreGate;
class VariableList;

class quorlview : public wxApp {
public:
    // Answers --help, --version and usage errors before the toolkit starts,
    // since they need no display: gives the exit status then, or nothing
    // when the program is to start.
    static std::optional<int> answercommandline(int argc, wxChar** argv);

    bool OnInit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    // The files named on the command line, in their order.
    const wxArrayString& commandlinefiles() const { return files_; }

private:
    wxArrayString files_;
};

// Command and window IDs.
enum {
    ID_EXIT = 1,
    ID_OPEN = 2,
    ID_CLOSE = 3,
    ID_LISTBOX = 4,
    ID_DATATYPES = 5,
    ID_ABOUT = 6,
    ID_COPYNAME = 7,
    ID_SHOW = 8,
    ID_RELOAD = 9,
    ID_FIND = 10,
    ID_FINDNEXT = 11,
    ID_FINDPREVIOUS = 12,
    ID_RELOADONCHANGE = 13,
    ID_DETAILSPANE = 14,
    ID_OPENINEDITOR = 15,
    ID_SPLITTER = 16,
    ID_NEXTCHANGE = 17,
    ID_PREVIOUSCHANGE = 18,
    ID_CHANGES = 19,
    ID_MANUAL = 20,
    ID_SORTFILEORDER = 21,
    ID_SORTNAME = 22,
    ID_SORTTYPE = 23,
    ID_SORTVALUE = 24,
    ID_SORTDESCENDING = 25,
    ID_COLUMNVALUE = 26,
    ID_COLUMNTYPE = 27,
    ID_COLUMNORIGIN = 28,
    ID_STATUSBAR = 0,
};

class MainFrame : public wxFrame, private SessionWindow {
public:
    MainFrame();
    ~MainFrame() override;

    VariableList* listBox;       // owned by its panel: the data view of the variables
    FindBar* findBar;            // owned by the same panel; hidden until Edit > Find
    wxSplitterWindow* splitter;  // the list and, beside it, the details pane
    DetailsPane* detailsPane;    // shown unless View > Details Pane is unchecked

    void OnOpen(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);
    void OnDatatypes(wxCommandEvent& event);
    void OnManual(wxCommandEvent& event);
    void passingnote(const wxString& note);
    void clearnote();
    bool TryBefore(wxEvent& event) override;
    bool noteup_ = false;
    void OnAbout(wxCommandEvent& event);
    void OnReload(wxCommandEvent& event);
    void OnReloadOnChange(wxCommandEvent& event);
    void OnOpenRecent(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnCopyName(wxCommandEvent& event);
    void OnOpenInEditor(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnDetailsPane(wxCommandEvent& event);
    void OnSort(wxCommandEvent& event);        // View > Sort's items
    void OnColumn(wxCommandEvent& event);      // View > Columns' items
    void OnNextChange(wxCommandEvent& event);  // and Previous Change
    void OnChanges(wxCommandEvent& event);

    // Whether the names that match the find bar are being looked for, the
    // list still showing what it did before.
    bool matching() const override;

    // What the last reload changed; empty after an Open or a Close.
    const ReloadChanges& changes() const { return session_->changes(); }

    // Opens the file in the user's editor at the line; says in a box or the
    // status line what could not be done.
    void openineditor(const wxString& path, std::uint32_t line);
    // Shows the selected variable in the details pane.
    void showselected() override;

    // The list's context menu: Show, Copy Value, Copy Name, Open in Editor.
    static wxMenu* makecontextmenu();

    // Opens each file in order as File > Open with that file does: a refused
    // file or a script error shows its box, and the next file still opens.
    void openfiles(const wxArrayString& paths) { session_->openall(paths); }
    // Reads, evaluates and lists one file; false when a box reported a problem
    // or the window was closed meanwhile.
    bool openfile(const wxString& path) { return session_->open(path); }

    // A file is being opened: until it is listed, the store is not the
    // window's (storegate.h).
    bool opening() const;

    // File > Open Recent's files.
    const RecentFiles& recentfiles() const { return *recent_; }
    // What watches the open files for File > Reload When Files Change.
    const FileWatch& filewatch() const { return *watch_; }

    // How long an open goes on before its progress shows (milliseconds).
    long progressdelayms = 500;
    // Closing the window ends the process at once, without freeing what the
    // window and the store hold: the program's main window does so.
    bool endprocessonclose = false;

private:
    // Whether File > Reload When Files Change is checked, kept between runs.
    static const char* const reloadonchangekey;
    // The details pane: whether it shows and how wide it is; the editor command.
    static const char* const detailspanekey;
    static const char* const detailssharekey;
    static const char* const windowwidthkey;
    static const char* const windowheightkey;
    static const char* const windowmaximizedkey;
    void restorewindow();
    void rememberwindow();
    double detailsshare();
    void placesash();
    double detailsshare_ = 0.45;  // the pane's part of the splitter's width
    bool sashdragged_ = false;
    static const char* const editorcommandkey;
    // Which of the list's columns show and how wide each is, kept between
    // runs.
    void restorecolumns();
    void remembercolumns();

    void showdetailspane(bool shown);
    // Where the selected variable was defined, when that is a file that exists.
    bool selectedorigin(wxString& path, std::uint32_t& line) const;
    // An error box; with a line in a file, a button opens it there.
    void showerrorat(const wxString& message, const wxString& path, std::uint32_t line);

    // Files dropped on the window open as the command line's do.
    wxDropTarget* makedroptarget();
    void OnCloseWindow(wxCloseEvent& event);
    void OnContextMenu(class wxDataViewEvent& event);  // a right click on a row
    void OnContextMenuKey(wxContextMenuEvent& event);  // the Menu key, Shift+F10
    void showcontextmenu(const wxPoint& where);
    void OnUpdateSelectionItem(wxUpdateUIEvent& event);
    // The selected list entry's store entry, or false when none is selected.
    bool selectedentry(std::size_t& entry) const;
    // Selects the row that shows store entry, and shows it.
    void selectentry(std::size_t entry);
    static std::optional<std::size_t> entrynamed(const std::string& name);
    // Selects store entry as the user asked to (a link, View > Changes):
    // when the list does not show it, the status line says why.
    void selectasked(std::size_t entry);
    // What the last reload changed of store entry, as the pane says it.
    wxString changetext(std::size_t entry) const;
    // The list shows what the find bar asks: every name, or only those that
    // match.
    void showmatches();
    // The value of list entry i as the Data box renders it, whole.
    wxString valuetext(std::size_t entry) const;
    static void copy(const wxString& text);
    // Shows a message box; what waits for boxes waits meanwhile.
    void showbox(const wxString& message, const wxString& caption, long style);
    void showerror(const wxString& message);
    void reloadchanged();

    // What the session asks of the window (session.h), in framefiles.cpp.
    std::unique_ptr<WindowOpen> beginopen(const wxString& path) override;
    void listfirst(std::size_t count) override;
    void holdrows() override;
    void releaserows(const std::optional<std::vector<std::size_t>>& changed) override;
    void showrows() override;
    void emptyrows() override;
    std::optional<std::string> selectedname() const override;
    void selectname(const std::string& name) override;
    // matching() and showselected() are public above.
    wxString status() const override;
    void showstatus(const wxString& text) override;
    void watch(const wxArrayString& files) override;
    void closenow() override;

    std::unique_ptr<StoreGate> gate_;  // first made, last gone: every handler passes it
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<RecentFiles> recent_;
    std::unique_ptr<FileWatch> watch_;
    std::unique_ptr<MatchFilter> filter_;
    std::unique_ptr<Session> session_;  // the files the window shows
};
