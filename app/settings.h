// The viewer's settings (the recent files, the options), kept between runs in
// the user's configuration folder ($XDG_CONFIG_HOME, by default ~/.config,
// then quorlview/quorlview.conf).
//
// The file is the user's, so it may hold anything: the viewer starts and works
// whatever it holds, and never loses it silently. A file that is not a
// settings file (not UTF-8 text of "key=value" lines and "[groups]", or
// larger than any the viewer writes) is moved aside to quorlview.conf.broken
// and the viewer starts afresh; one that cannot be read or moved is left as it
// is and not written. Every save writes a temporary file in the same folder
// and renames it over the old one, so the file is whole at every moment.
// Problems never stop the viewer: the first one is told once, in words.
#pragma once

#include <wx/config.h>
#include <wx/string.h>

#include <functional>
#include <memory>

// Where the settings are kept.
wxString configfile();

class Settings {
public:
    // Reads the settings file. tell is called with what went wrong, in plain
    // words, the first time the file cannot be read or saved.
    explicit Settings(std::function<void(const wxString&)> tell);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The settings as read, with the changes made since; save() keeps them.
    wxConfigBase& config();
    void save();

    // A yes-or-no setting such as "/Options/ReloadWhenFilesChange"; written
    // at once.
    bool readflag(const wxString& key, bool otherwise);
    void writeflag(const wxString& key, bool value);
    // A number and a text, the same way.
    long readnumber(const wxString& key, long otherwise);
    void writenumber(const wxString& key, long value);
    wxString readtext(const wxString& key, const wxString& otherwise);
    void writetext(const wxString& key, const wxString& value);

    // The largest settings file read; the viewer's own are a few hundred bytes.
    static constexpr std::size_t largest = 1 << 20;

private:
    void read();
    void problem(const wxString& message);

    std::function<void(const wxString&)> tell_;
    bool told_ = false;
    bool writable_ = true;  // false when a file that could not be read is still in place
    std::unique_ptr<wxConfigBase> config_;
};
