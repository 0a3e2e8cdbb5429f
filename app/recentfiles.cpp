#include "recentfiles.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <memory>

namespace {

std::unique_ptr<wxFileConfig> openconfig()
{
    return std::make_unique<wxFileConfig>("quorlview", wxEmptyString, RecentFiles::configfile(), wxEmptyString,
                                          wxCONFIG_USE_LOCAL_FILE);
}

}  // namespace

RecentFiles::RecentFiles(wxMenu* menu) : history_(most)
{
    history_.UseMenu(menu);
    const std::unique_ptr<wxFileConfig> config = openconfig();
    config->SetPath("/RecentFiles");
    history_.Load(*config);
}

wxString RecentFiles::configfile()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return paths.GetUserConfigDir() + "/quorlview/quorlview.conf";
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
    // The folder may not exist yet; without it the list is simply not kept.
    wxFileName::Mkdir(wxFileName(configfile()).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const std::unique_ptr<wxFileConfig> config = openconfig();
    config->DeleteGroup("/RecentFiles");
    config->SetPath("/RecentFiles");
    history_.Save(*config);
    config->Flush();
}
