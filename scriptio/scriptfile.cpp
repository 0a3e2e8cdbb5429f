#include "scriptfile.h"

#include "narrowtext.h"
#include "textdecoding.h"

#include <wx/convauto.h>
#include <wx/log.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <langinfo.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Remembers the system error of the last failure the toolkit logs while it is
// active, and passes every message on to the log target that was active before.
class SystemErrorCapture : public wxLogChain {
public:
    SystemErrorCapture() : wxLogChain(nullptr) {}
    const wxString& reason() const { return reason_; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        wxUIntPtr code = 0;
        if (info.GetNumValue(wxLOG_KEY_SYS_ERROR_CODE, &code))
            reason_ = wxSysErrorMsgStr(static_cast<unsigned long>(code));
        else if (reason_.empty())
            reason_ = msg;
        wxLogChain::DoLogRecord(level, msg, info);
    }

private:
    wxString reason_;
};

bool filestartswithbom(wxFile& file)
{
    char head[4];
    file.Seek(0);
    const ssize_t got = file.Read(head, sizeof head);
    file.Seek(0);
    return got > 0 && startswithbom(head, static_cast<std::size_t>(got));
}

// Reads the lines through the toolkit's text stream. ReadLine stops at a
// decoded NUL as if the stream had failed; the NUL is consumed, so resetting
// the stream and reading on keeps "a NUL ends a line". The stream reads ahead
// and pushes bytes back, so its position may stand still over several NULs;
// only many stops at one position mean it cannot go on, and then the text
// read so far is not the whole file: stuck is set.
wxString readlines(wxFileInputStream& file, bool& stuck)
{
    constexpr int stopsatoneposition = 64;
    wxTextInputStream lines(file, " \t", wxConvAuto());
    wxString text;
    wxFileOffset stoppedat = wxInvalidOffset;
    int stops = 0;
    stuck = false;
    for (;;) {
        if (!file.IsOk()) {
            const bool decoderstop = file.GetLastError() == wxSTREAM_READ_ERROR && !file.GetFile()->Error();
            if (!decoderstop)
                break;
            const wxFileOffset position = file.TellI();
            stops = position == stoppedat ? stops + 1 : 1;
            stoppedat = position;
            if (stops > stopsatoneposition) {
                stuck = true;
                break;
            }
            file.Reset();
            continue;
        }
        if (file.Eof())
            break;
        text += lines.ReadLine();
        text += '\n';
    }
    return text;
}

// A file descriptor closed on every path.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A regular file opened for reading, or -1. Without O_NONBLOCK, opening a
// pipe would wait for a writer.
int openregular(const wxString& path, std::size_t& size)
{
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        size = static_cast<std::size_t>(info.st_size);
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Reads on to the end of the file, after the bytes already in bytes; false
// on a read error.
bool readtoend(int fd, std::string& bytes, std::size_t expected)
{
    std::size_t used = bytes.size();
    bytes.resize(std::max(expected + 1, used + 1));
    for (;;) {
        if (used == bytes.size())
            bytes.resize(2 * bytes.size());
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return true;
}

// The whole of a regular file; false on any error, which the reference
// reading then meets and reports itself.
bool slurp(const wxString& path, std::string& bytes)
{
    std::size_t size = 0;
    const Descriptor fd(openregular(path, size));
    bytes.clear();
    return fd.get() >= 0 && readtoend(fd.get(), bytes, size);
}

// Bytes read at a time where the file is decoded as it is read.
constexpr std::size_t piecesize = 1 << 20;

// Decodes the file a piece at a time, so that a big file that does not
// decode in place (UTF-16, UTF-32, a locale other than UTF-8) is never held
// whole beside its text. The first piece is already in piece.
bool decodeinpieces(int fd, std::string& piece, std::size_t size, ScriptFile& result)
{
    const Encoding mark = markedencoding(piece.data(), piece.size());
    const bool marked = mark != Encoding::unmarked;
    // Plain text in UTF-32 gives a quarter as many bytes of text, in UTF-16 half.
    const bool utf32 = mark == Encoding::utf32le || mark == Encoding::utf32be;
    const bool utf16 = mark == Encoding::utf16le || mark == Encoding::utf16be;
    ScriptDecoder decoder(utf32 ? size / 4 : utf16 ? size / 2 : size);
    std::size_t pending = piece.size();
    piece.resize(piecesize);  // once: the bytes a piece leaves over move to its front
    for (bool end = false; !end;) {
        if (pending < piecesize) {
            const ssize_t got = ::read(fd, piece.data() + pending, piecesize - pending);
            if (got < 0)
                return false;
            end = got == 0;
            pending += static_cast<std::size_t>(got);
        }
        const std::size_t took = decoder.feed(piece.data(), pending, end);
        std::memmove(piece.data(), piece.data() + took, pending - took);
        pending -= took;
        if (decoder.outcome() != Decoded::Outcome::decoded)
            break;
    }
    switch (decoder.outcome()) {
    case Decoded::Outcome::decoded:
        result.script = decoder.finish();
        // A file too short for the stream to tell its encoding decodes to
        // nothing, but its mark still asks for the check below.
        if (size >= 4)
            return true;
        break;
    case Decoded::Outcome::unrepresentable:
        result.problem = ScriptFile::Problem::unrepresentable;
        result.line = decoder.currentline();
        break;
    case Decoded::Outcome::undecodable:
        result.problem = ScriptFile::Problem::undecodable;
        break;
    }
    // Undecodable bytes anywhere in a marked file come first, on the line
    // that counting the file's own line ends gives.
    if (marked) {
        std::string bytes;
        if (::lseek(fd, 0, SEEK_SET) != 0 || !readtoend(fd, bytes, size))
            return false;
        if (const std::uint32_t line = undecodableline(bytes.data(), bytes.size())) {
            result.problem = ScriptFile::Problem::undecodable;
            result.line = line;
            result.script.clear();
        }
    }
    return true;
}

void decodewhole(std::string bytes, ScriptFile& result)
{
    const Decoded decoded = decodescript(bytes);
    result.script = std::move(bytes);
    result.line = decoded.line;
    switch (decoded.outcome) {
    case Decoded::Outcome::undecodable:
        result.problem = ScriptFile::Problem::undecodable;
        break;
    case Decoded::Outcome::unrepresentable:
        result.problem = ScriptFile::Problem::unrepresentable;
        break;
    case Decoded::Outcome::decoded:
        break;
    }
}

bool startswithwidemark(const std::string& bytes)
{
    const Encoding mark = markedencoding(bytes.data(), bytes.size());
    return mark != Encoding::unmarked && mark != Encoding::utf8;
}

// The file has read without error once already.
std::uint32_t undecodablelineoffile(const wxString& path)
{
    std::string bytes;
    return slurp(path, bytes) ? undecodableline(bytes.data(), bytes.size()) : 0;
}

}  // namespace

std::string problemtext(const ScriptFile& file)
{
    switch (file.problem) {
    case ScriptFile::Problem::undecodable:
        return "this line holds bytes that cannot be decoded in the file's encoding";
    case ScriptFile::Problem::unrepresentable:
        return std::string("this line holds characters that the locale's encoding (") + nl_langinfo(CODESET) +
               ") cannot represent; use a UTF-8 locale, such as LANG=C.UTF-8";
    case ScriptFile::Problem::unreadable:
    case ScriptFile::Problem::none:
        break;
    }
    return {};
}

ScriptFile readscript(const wxString& path)
{
    // Whatever cannot be read to its end (a missing file, a directory, a
    // device, a read error) is left to the reference, which reports it as
    // the toolkit does.
    std::size_t size = 0;
    const Descriptor fd(openregular(path, size));
    ScriptFile result;
    std::string bytes(std::min(size + 1, piecesize), '\0');
    const ssize_t got = fd.get() < 0 ? -1 : ::read(fd.get(), bytes.data(), bytes.size());
    if (got < 0)
        return readscriptreference(path);
    bytes.resize(static_cast<std::size_t>(got));

    // UTF-8 in a UTF-8 locale, the common case, is decoded in place.
    if (!isutf8locale() || startswithwidemark(bytes)) {
        if (!decodeinpieces(fd.get(), bytes, size, result))
            return readscriptreference(path);
        return result;
    }
    if (!readtoend(fd.get(), bytes, size))
        return readscriptreference(path);
    decodewhole(std::move(bytes), result);
    return result;
}

ScriptFile readscript(int fd)
{
    ScriptFile result;
    std::string bytes;
    if (!readtoend(fd, bytes, 0)) {
        result.problem = ScriptFile::Problem::unreadable;
        result.reason = wxSysErrorMsgStr(static_cast<unsigned long>(errno));
        return result;
    }
    decodewhole(std::move(bytes), result);
    return result;
}

ScriptFile readscriptreference(const wxString& path)
{
    ScriptFile result;
    // A device or a pipe may never end (/dev/zero), and opening a pipe waits
    // for a writer: only regular files are read. A directory goes on to the
    // stream, which reports it as the system does.
    struct stat info;
    if (::stat(path.fn_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        result.problem = ScriptFile::Problem::unreadable;
        result.reason = "Not a regular file";
        wxLogError("can't read '%s': it is not a regular file but a device, a pipe or a socket", path);
        return result;
    }
    wxLog::GetActiveTarget();  // creates the default target, which the chain passes on to
    SystemErrorCapture capture;

    wxFileInputStream file(path);
    if (!file.GetFile()->IsOpened()) {
        result.problem = ScriptFile::Problem::unreadable;
        result.reason = capture.reason();
        return result;
    }
    bool stuck = false;
    const wxString text = readlines(file, stuck);
    if (stuck) {
        // The stream stops short of the bytes it cannot decode and keeps
        // giving empty lines there, so the line comes from the bytes.
        result.problem = ScriptFile::Problem::undecodable;
        result.line = undecodablelineoffile(path);
        if (result.line == 0)
            result.line = static_cast<std::uint32_t>(text.Freq('\n')) + 1;
        return result;
    }
    if (file.GetFile()->Error()) {
        result.problem = ScriptFile::Problem::unreadable;
        result.reason = capture.reason();
    } else if (filestartswithbom(*file.GetFile())) {
        // The text stream ends silently at bytes it cannot decode, so check
        // the bytes themselves.
        result.line = undecodablelineoffile(path);
        if (result.line != 0) {
            result.problem = ScriptFile::Problem::undecodable;
            return result;
        }
    }
    if (!tonarrow(text, result.script, result.line)) {
        result.script.clear();
        if (result.problem == ScriptFile::Problem::none)
            result.problem = ScriptFile::Problem::unrepresentable;
    }
    return result;
}
