#include "settings.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString configfile()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return paths.GetUserConfigDir() + "/quorlview/quorlview.conf";
}

std::unique_ptr<wxFileConfig> openconfig()
{
    return std::make_unique<wxFileConfig>("quorlview", wxEmptyString, configfile(), wxEmptyString,
                                          wxCONFIG_USE_LOCAL_FILE);
}

std::unique_ptr<wxFileConfig> writableconfig()
{
    wxFileName::Mkdir(wxFileName(configfile()).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return openconfig();
}

bool readflag(const wxString& key, bool otherwise)
{
    return openconfig()->ReadBool(key, otherwise);
}

void writeflag(const wxString& key, bool value)
{
    const std::unique_ptr<wxFileConfig> config = writableconfig();
    config->Write(key, value);
    config->Flush();
}
