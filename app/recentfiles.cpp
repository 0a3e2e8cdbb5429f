#include "recentfiles.h"

#include "settings.h"

RecentFiles::RecentFiles(wxMenu* menu) : history_(most)
{
    history_.UseMenu(menu);
    const std::unique_ptr<wxFileConfig> config = openconfig();
    config->SetPath("/RecentFiles");
    history_.Load(*config);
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
    const std::unique_ptr<wxFileConfig> config = writableconfig();
    config->DeleteGroup("/RecentFiles");
    config->SetPath("/RecentFiles");
    history_.Save(*config);
    config->Flush();
}
