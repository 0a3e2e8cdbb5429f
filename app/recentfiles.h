// File > Open Recent: the last files opened, most recent first, kept between
// runs with the other settings. On GTK the toolkit also adds each file to the
// desktop's own list of recent files.
#pragma once

#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/string.h>

class Settings;

class RecentFiles {
public:
    static constexpr std::size_t most = 9;

    // Lists the files remembered in settings in menu, whose items then carry
    // the IDs wxID_FILE1 to wxID_FILE9.
    RecentFiles(wxMenu* menu, Settings& settings);

    // Puts the file first (once), and remembers the list at once.
    void add(const wxString& path);
    void remove(std::size_t i);
    wxString at(std::size_t i) const;
    std::size_t count() const;

private:
    void save();
    void relabel();

    Settings& settings_;
    wxFileHistory history_;
};
