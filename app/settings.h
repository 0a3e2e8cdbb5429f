// The viewer's settings, kept between runs in the user's configuration folder
// ($XDG_CONFIG_HOME, by default ~/.config, then quorlview/quorlview.conf).
#pragma once

#include <wx/fileconf.h>
#include <wx/string.h>

#include <memory>

// Where the settings are kept.
wxString configfile();

// The settings file, read; changes are written by Flush or when it is
// destroyed.
std::unique_ptr<wxFileConfig> openconfig();
// The same, made ready for writing: the folder is made when missing, since
// without it nothing is kept.
std::unique_ptr<wxFileConfig> writableconfig();

// A yes-or-no setting such as "/Options/ReloadWhenFilesChange".
bool readflag(const wxString& key, bool otherwise);
void writeflag(const wxString& key, bool value);
