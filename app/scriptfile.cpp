#include "scriptfile.h"

#include "narrowtext.h"

#include <wx/convauto.h>
#include <wx/log.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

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

enum class Encoding { detected, utf8, utf16le, utf16be, utf32le, utf32be };

// The byte-order marks the toolkit's automatic detection recognises.
Encoding bomencoding(const unsigned char* b, std::size_t n, std::size_t& bomsize)
{
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return bomsize = 3, Encoding::utf8;
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
        return bomsize = 4, Encoding::utf32le;
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        return bomsize = 4, Encoding::utf32be;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return bomsize = 2, Encoding::utf16le;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return bomsize = 2, Encoding::utf16be;
    return bomsize = 0, Encoding::detected;
}

constexpr std::size_t invalid = 0;

bool iscont(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at b, or 0.
std::size_t utf8sequence(const unsigned char* b, std::size_t n, char32_t& cp)
{
    const unsigned char c = b[0];
    if (c < 0x80)
        return cp = c, 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        len = 3, cp = c & 0x0F, lo = (c == 0xE0 ? 0xA0 : 0x80), hi = (c == 0xED ? 0x9F : 0xBF);
    else if (c >= 0xF0 && c <= 0xF4)
        len = 4, cp = c & 0x07, lo = (c == 0xF0 ? 0x90 : 0x80), hi = (c == 0xF4 ? 0x8F : 0xBF);
    else
        return invalid;
    if (n < len || b[1] < lo || b[1] > hi)
        return invalid;
    for (std::size_t i = 1; i < len; ++i) {
        if (!iscont(b[i]))
            return invalid;
        cp = (cp << 6) | (b[i] & 0x3F);
    }
    return len;
}

char32_t unit16(const unsigned char* b, bool le)
{
    return le ? char32_t(b[0] | (b[1] << 8)) : char32_t((b[0] << 8) | b[1]);
}

std::size_t utf16sequence(const unsigned char* b, std::size_t n, bool le, char32_t& cp)
{
    if (n < 2)
        return invalid;
    cp = unit16(b, le);
    if (cp >= 0xDC00 && cp <= 0xDFFF)
        return invalid;
    if (cp < 0xD800 || cp > 0xDBFF)
        return 2;
    if (n < 4)
        return invalid;
    const char32_t low = unit16(b + 2, le);
    if (low < 0xDC00 || low > 0xDFFF)
        return invalid;
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    return 4;
}

std::size_t utf32sequence(const unsigned char* b, std::size_t n, bool le, char32_t& cp)
{
    if (n < 4)
        return invalid;
    cp = le ? char32_t(b[0] | (b[1] << 8) | (b[2] << 16) | (char32_t(b[3]) << 24))
            : char32_t((char32_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return invalid;
    return 4;
}

// Counts lines the way the text stream ends them: LF, CR LF, lone CR, NUL.
class LineCounter {
public:
    void see(char32_t cp)
    {
        if (cp == '\n' && previous_ == '\r') {
            previous_ = cp;
            return;
        }
        if (cp == '\n' || cp == '\r' || cp == 0)
            ++line_;
        previous_ = cp;
    }
    std::uint32_t line() const { return line_; }

private:
    std::uint32_t line_ = 1;
    char32_t previous_ = 1;
};

bool startswithbom(wxFile& file)
{
    unsigned char head[4];
    file.Seek(0);
    const ssize_t got = file.Read(head, sizeof head);
    file.Seek(0);
    std::size_t bomsize;
    return got > 0 && bomencoding(head, static_cast<std::size_t>(got), bomsize) != Encoding::detected;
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

// The whole of a regular file, with room for one more byte; false on any
// error, which the reference reading then meets and reports itself.
bool slurp(const wxString& path, std::string& bytes)
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    const Descriptor fd(::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info;
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(2 * bytes.size());
        const ssize_t got = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return true;
}

// Turns CR LF and lone CR into LF in place, and adds the line feed that the
// line-by-line reading gives the last line: a file that ends with a lone CR
// gets none, because reading past that CR meets the end of the file.
void normaliselineends(std::string& text)
{
    bool endswithlonecr = false;
    if (std::memchr(text.data(), '\r', text.size())) {
        std::size_t out = 0;
        for (std::size_t in = 0; in < text.size(); ++in) {
            if (text[in] != '\r') {
                text[out++] = text[in];
                continue;
            }
            if (in + 1 < text.size() && text[in + 1] == '\n')
                continue;  // the LF that follows ends the line
            text[out++] = '\n';
            endswithlonecr = in + 1 == text.size();
        }
        text.resize(out);
    }
    if (!endswithlonecr)
        text += '\n';
}

// The common case read straight into the script text: UTF-8 without NUL, in
// a UTF-8 locale, where decoding and the narrow conversion change nothing.
// Gives false for every other input, which takes the reference reading.
bool readfast(const wxString& path, std::string& script)
{
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 || !slurp(path, script))
        return false;
    if (script.compare(0, 3, "\xEF\xBB\xBF") == 0)
        script.erase(0, 3);
    if (std::memchr(script.data(), '\0', script.size()) || !isvalidutf8(script.data(), script.size()))
        return false;
    normaliselineends(script);
    return true;
}

} // namespace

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

bool isvalidutf8(const char* data, std::size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t pos = 0; pos < size;) {
        // Runs of ASCII go eight bytes at a time.
        std::uint64_t word;
        if (size - pos >= 8 && (std::memcpy(&word, b + pos, 8), (word & 0x8080808080808080ULL) == 0)) {
            pos += 8;
            continue;
        }
        char32_t cp;
        const std::size_t len = utf8sequence(b + pos, size - pos, cp);
        if (len == invalid)
            return false;
        pos += len;
    }
    return true;
}

ScriptFile readscript(const wxString& path)
{
    ScriptFile fast;
    if (readfast(path, fast.script))
        return fast;
    return readscriptreference(path);
}

std::uint32_t undecodableline(const char* data, std::size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    std::size_t pos;
    const Encoding encoding = bomencoding(b, size, pos);
    if (encoding == Encoding::detected)
        return 0;
    LineCounter counter;
    while (pos < size) {
        char32_t cp = 0;
        std::size_t len = invalid;
        switch (encoding) {
        case Encoding::utf8: len = utf8sequence(b + pos, size - pos, cp); break;
        case Encoding::utf16le: len = utf16sequence(b + pos, size - pos, true, cp); break;
        case Encoding::utf16be: len = utf16sequence(b + pos, size - pos, false, cp); break;
        case Encoding::utf32le: len = utf32sequence(b + pos, size - pos, true, cp); break;
        case Encoding::utf32be: len = utf32sequence(b + pos, size - pos, false, cp); break;
        case Encoding::detected: break;
        }
        if (len == invalid)
            return counter.line();
        counter.see(cp);
        pos += len;
    }
    return 0;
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
        result.problem = ScriptFile::Problem::undecodable;
        result.line = static_cast<std::uint32_t>(text.Freq('\n')) + 1;
        return result;
    }
    if (file.GetFile()->Error()) {
        result.problem = ScriptFile::Problem::unreadable;
        result.reason = capture.reason();
    } else if (startswithbom(*file.GetFile())) {
        // The text stream ends silently at bytes it cannot decode, so check
        // the bytes themselves. The file has read without error once already.
        std::string bytes;
        if (slurp(path, bytes))
            result.line = undecodableline(bytes.data(), bytes.size());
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
