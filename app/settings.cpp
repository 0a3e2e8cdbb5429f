/*
 * Loads the user's settings into an in-memory wxFileConfig and writes all of it back whenever one
 * of the write methods changes a value. Loading goes from readbytes through the UTF-8 and line
 * checks to configfrom; text that fails a check is renamed out of the way and an empty config
 * takes its place. Saving serialises the config and hands the bytes to replacefile. The two halves
 * share writable_: reading clears it when a file it could not use stays in place, and save then
 * does nothing.
 */
#include "settings.h"

#include "messages.h"
#include "unicode.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/stdpaths.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

wxString configfile()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    // The layout is set on the one wxStandardPaths object the program shares, so it also holds for
    // later path lookups elsewhere.
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return paths.GetUserConfigDir() + "/quorlview/quorlview.conf";
}

namespace {

wxString systemerror(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

// How reading the file went.
enum class Reading { fine, missing, unreadable, notsettings };

// bytes is meant for use only when the result is fine. why is filled for unreadable and
// notsettings, and left alone for missing, which is the normal state of a first run.
Reading readbytes(const wxString& path, std::string& bytes, wxString& why)
{
    struct stat info {};
    if (stat(path.fn_str(), &info) != 0) {
        if (errno == ENOENT)
            return Reading::missing;
        why = systemerror(errno);
        return Reading::unreadable;
    }
    if (S_ISDIR(info.st_mode)) {
        why = _("a folder is in its place");
        return Reading::unreadable;
    }
    // Checked before open, because opening a FIFO for reading would wait until something wrote to
    // it.
    if (!S_ISREG(info.st_mode)) {
        why = _("it is not a regular file");
        return Reading::unreadable;
    }
    if (static_cast<unsigned long long>(info.st_size) > Settings::largest) {
        why = wxString::Format(_("it holds %llu bytes, far more than any settings file"),
                               static_cast<unsigned long long>(info.st_size));
        return Reading::notsettings;
    }
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = systemerror(errno);
        return Reading::unreadable;
    }
    // One byte more than the limit, so that a file growing after stat is noticed: 1048576 bytes
    // still pass, while a 1048577th makes got exceed largest below.
    bytes.resize(Settings::largest + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno is turned into words before close, which may change it.
            why = systemerror(errno);
            close(fd);
            return Reading::unreadable;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    if (got > Settings::largest) {
        why = _("it grew past the size of any settings file");
        return Reading::notsettings;
    }
    return Reading::fine;
}

// Steps from sequence to sequence, so one bad sequence anywhere rejects the text. A zero byte is
// valid UTF-8 but is refused too, as no text file holds one. Empty text passes.
bool wellformedutf8(std::string_view text)
{
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = unicode::utf8sequence(b + i, text.size() - i, cp);
        if (length == unicode::invalid || cp == 0)
            return false;
        i += length;
    }
    return true;
}

std::string_view trimmed(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    // Both positions are inclusive, hence the + 1: in " a=1\r" they are 1 and 3, which gives the
    // three characters "a=1". Dropping "\r" lets files with CRLF line ends through.
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// Each line blank, a comment, a [group], or key=value with a key: what the
// toolkit's reader takes without complaint.
bool settingslines(std::string_view text)
{
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack its newline; text then becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // Under three characters there is no room for a name: "[a]" passes and "[]" does not.
            if (line.back() != ']' || line.size() < 3)
                return false;
            continue;
        }
        const auto equals = line.find('=');
        // Only the key must be there: "key=" is a line with an empty value, while "=5" is refused.
        if (equals == std::string_view::npos || trimmed(line.substr(0, equals)).empty())
            return false;
    }
    return true;
}

std::unique_ptr<wxConfigBase> configfrom(const std::string& text)
{
    wxStringInputStream stream(wxString::FromUTF8(text));
    auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    // Values are read as they were written: a file named "$HOME.qrl" or
    // "$(date).qrl" is no variable to expand.
    config->SetExpandEnvVars(false);
    return config;
}

// Writes bytes to a new file beside path and renames it over path. Gives the
// system's reason when it could not.
wxString replacefile(const wxString& path, const std::string& bytes)
{
    const wxString folder = wxFileName(path).GetPath();
    if (!wxFileName::DirExists(folder)) {
        // Silences the toolkit's own log message. If the folder could not be made, mkstemp fails
        // next and its error is the one given.
        const wxLogNull quiet;
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    std::string temporary = (path + ".XXXXXX").utf8_string();
    // mkstemp writes the chosen name over the X's in place, so from here on temporary holds the
    // real path that rename and unlink need.
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return systemerror(errno);
    std::size_t written = 0;
    int error = 0;
    while (written < bytes.size() && error == 0) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too. An earlier
    // error is kept, being nearer the cause.
    if (close(fd) != 0 && error == 0)
        error = errno;
    // Reached with no error only once all bytes are written and the file is closed, so a partial
    // file never takes the place of the old one.
    if (error == 0 && rename(temporary.c_str(), path.fn_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return systemerror(error);
    }
    return {};
}

}  // namespace

// Reading happens here, so tell may be called before the constructor returns, and before config_
// is set: it must not use this object.
Settings::Settings(std::function<void(const wxString&)> tell) : tell_(std::move(tell))
{
    read();
}

Settings::~Settings() = default;

void Settings::read()
{
    const wxString path = configfile();
    std::string bytes;
    wxString why;
    Reading reading = readbytes(path, bytes, why);
    if (reading == Reading::fine && !(wellformedutf8(bytes) && settingslines(bytes))) {
        reading = Reading::notsettings;
        why = _("it is not a settings file");
    }
    // Every way out of this switch leaves config_ set, either from the file or empty, and the
    // other methods rely on that when they use it without a check.
    switch (reading) {
    case Reading::fine:
        config_ = configfrom(bytes);
        return;
    case Reading::missing:
        break;
    case Reading::notsettings: {
        const wxString kept = path + ".broken";
        if (rename(path.fn_str(), kept.fn_str()) == 0) {
            problem(messages::settingskeptaside(why, kept));
            break;
        }
        // The rejected file is still at path, and a later save would rename over it.
        writable_ = false;
        problem(messages::settingsleftasthey(path, why));
        break;
    }
    case Reading::unreadable:
        writable_ = false;
        problem(messages::settingsleftasthey(path, why));
        break;
    }
    config_ = configfrom({});
}

void Settings::problem(const wxString& message)
{
    if (told_)
        return;
    told_ = true;
    if (tell_)
        tell_(message);
}

wxConfigBase& Settings::config()
{
    return *config_;
}

void Settings::save()
{
    if (!writable_)
        return;
    wxStringOutputStream text;
    // The cast holds because config_ comes only from configfrom, which makes a wxFileConfig.
    if (!static_cast<wxFileConfig&>(*config_).Save(text, wxConvUTF8))
        return;
    const wxString path = configfile();
    const wxString why = replacefile(path, text.GetString().utf8_string());
    if (!why.empty())
        problem(messages::settingsnotsaved(path, why));
}

bool Settings::readflag(const wxString& key, bool otherwise)
{
    return config_->ReadBool(key, otherwise);
}

void Settings::writeflag(const wxString& key, bool value)
{
    // The new value is in config_ before the save, so readflag gives it for the rest of the run
    // even when the file cannot be written.
    config_->Write(key, value);
    save();
}

long Settings::readnumber(const wxString& key, long otherwise)
{
    return config_->ReadLong(key, otherwise);
}

void Settings::writenumber(const wxString& key, long value)
{
    config_->Write(key, value);
    save();
}

wxString Settings::readtext(const wxString& key, const wxString& otherwise)
{
    return config_->Read(key, otherwise);
}

void Settings::writetext(const wxString& key, const wxString& value)
{
    config_->Write(key, value);
    save();
}
