#include "recentfiles.h"

#include "settings.h"

RecentFiles::RecentFiles(wxMenu* menu, Settings& settings) : settings_(settings), history_(most)
{
    history_.UseMenu(menu);
    wxConfigBase& config = settings_.config();
    config.SetPath("/RecentFiles");
    history_.Load(config);
    config.SetPath("/");
}

void RecentFiles::add(const wxString& path)
{
    history_.AddFileToHistory(path);
    save();
}

void RecentFiles::remove(std::size_t i)
{
    history_.RemoveFileFromHistory(i);
    save();
}

wxString RecentFiles::at(std::size_t i) const
{
    return history_.GetHistoryFile(i);
}

std::size_t RecentFiles::count() const
{
    return history_.GetCount();
}

void RecentFiles::save()
{
    wxConfigBase& config = settings_.config();
    config.DeleteGroup("/RecentFiles");
    config.SetPath("/RecentFiles");
    history_.Save(config);
    config.SetPath("/");
    settings_.save();
}
