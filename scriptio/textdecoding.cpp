#include "textdecoding.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <optional>

namespace {

enum class Encoding { unmarked, utf8, utf16le, utf16be, utf32le, utf32be };

// The byte-order marks the toolkit's automatic detection recognises.
Encoding markedencoding(const unsigned char* b, std::size_t n, std::size_t& bomsize)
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
    return bomsize = 0, Encoding::unmarked;
}

// What the text stream concludes from the first len bytes of a file: an
// encoding, or nothing yet while they could still begin a longer mark.
std::optional<Encoding> encodingafter(const unsigned char* b, std::size_t len, std::size_t& bomsize)
{
    bomsize = 0;
    if (len >= 4)
        return markedencoding(b, len, bomsize);
    if (len == 0)
        return std::nullopt;
    const unsigned char c = b[0];
    if (c != 0 && c != 0xFF && c != 0xFE && c != 0xEF)
        return Encoding::unmarked;
    if (len == 1)
        return std::nullopt;
    if (c == 0xEF && b[1] == 0xBB) {
        if (len == 2)
            return std::nullopt;
        return b[2] == 0xBF ? (bomsize = 3, Encoding::utf8) : Encoding::unmarked;
    }
    if (c == 0xFE && b[1] == 0xFF)
        return bomsize = 2, Encoding::utf16be;
    if (c == 0xFF && b[1] == 0xFE) {
        if (len == 3 && b[2] != 0)
            return bomsize = 2, Encoding::utf16le;
        return std::nullopt;
    }
    if (c == 0 && b[1] == 0) {
        if (len == 3 && b[2] != 0xFE)
            return Encoding::unmarked;
        return std::nullopt;
    }
    return Encoding::unmarked;
}

// The text stream reads a byte at a time until it can tell the encoding, and
// decodes the bytes read up to then as one piece (decided: how many). A file
// whose every byte could still begin a mark (such as "\0\0" or "\xFF\xFE")
// gives no encoding and decodes to nothing at all.
std::optional<Encoding> streamencoding(const unsigned char* b, std::size_t n, std::size_t& bomsize,
                                       std::size_t& decided)
{
    for (decided = 1; decided <= n; ++decided) {
        if (const auto encoding = encodingafter(b, decided, bomsize))
            return encoding;
    }
    return std::nullopt;
}

constexpr std::size_t invalid = 0;
constexpr std::size_t incomplete = static_cast<std::size_t>(-1);

bool iscont(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at b, or invalid.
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

// The sequence at b as the toolkit's UTF-8 decoder takes it: a lead byte and
// its continuation bytes, with no check on what they encode (three- and
// four-byte overlong forms, surrogates and values up to 0x13FFFF pass), but
// lead bytes C0, C1 and F5 to FF refused. Gives its length, invalid, or
// incomplete for a sequence that the end of the data cuts short.
std::size_t laxutf8sequence(const unsigned char* b, std::size_t n, char32_t& cp)
{
    const unsigned char c = b[0];
    if (c < 0x80)
        return cp = c, 1;
    std::size_t len;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        len = 4, cp = c & 0x07;
    else
        return invalid;
    for (std::size_t i = 1; i < len; ++i) {
        if (i == n)
            return incomplete;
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

std::size_t markedsequence(Encoding encoding, const unsigned char* b, std::size_t n, char32_t& cp)
{
    switch (encoding) {
    case Encoding::utf8: return utf8sequence(b, n, cp);
    case Encoding::utf16le: return utf16sequence(b, n, true, cp);
    case Encoding::utf16be: return utf16sequence(b, n, false, cp);
    case Encoding::utf32le: return utf32sequence(b, n, true, cp);
    case Encoding::utf32be: return utf32sequence(b, n, false, cp);
    case Encoding::unmarked: break;
    }
    return invalid;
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

bool hasbyte(std::uint64_t word, unsigned char byte)
{
    const std::uint64_t x = word ^ (0x0101010101010101ULL * byte);
    return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

// Eight bytes that stand for themselves in every step: ASCII, no NUL, no CR.
bool isplainword(const unsigned char* b)
{
    std::uint64_t word;
    std::memcpy(&word, b, 8);
    return (word & 0x8080808080808080ULL) == 0 && !hasbyte(word, 0) && !hasbyte(word, '\r');
}

// Writes decoded characters as the script text: each line followed by one
// LF, whatever ended it, and each character in the locale's narrow encoding.
class ScriptTextWriter {
public:
    explicit ScriptTextWriter(std::size_t expected)
        : utf8locale_(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
    {
        text_.reserve(expected + 1);
    }

    // A LF or a NUL right after a CR belongs to that CR's line end. False
    // when the locale's encoding cannot represent the character.
    bool put(char32_t cp)
    {
        if (aftercr_) {
            aftercr_ = false;
            if (cp == '\n' || cp == 0)
                return true;
        }
        if (cp == '\n' || cp == 0 || cp == '\r') {
            text_ += '\n';
            aftercr_ = cp == '\r';
            return true;
        }
        if (cp < 0x80) {
            text_ += static_cast<char>(cp);
            return true;
        }
        return putnarrow(cp);
    }

    // Copies bytes that isplainword accepted.
    void putplain(const unsigned char* b, std::size_t n)
    {
        aftercr_ = false;
        text_.append(reinterpret_cast<const char*>(b), n);
    }

    bool aftercr() const { return aftercr_; }

    void clear()
    {
        text_.clear();
        aftercr_ = false;
    }

    // The stream learns of the end of the file only when a read finds no more
    // bytes, so the last line end is followed by one more, empty line; but
    // the look-ahead for an LF after a final CR has already met the end.
    std::string finish()
    {
        if (!aftercr_)
            text_ += '\n';
        return std::move(text_);
    }

    std::uint32_t currentline() const
    {
        std::uint32_t line = 1;
        for (const char c : text_)
            line += c == '\n';
        return line;
    }

private:
    bool putnarrow(char32_t cp)
    {
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        if (utf8locale_ && !surrogate && cp <= 0x10FFFF) {
            char bytes[4];
            std::size_t n;
            if (cp < 0x800)
                n = 2, bytes[0] = char(0xC0 | (cp >> 6));
            else if (cp < 0x10000)
                n = 3, bytes[0] = char(0xE0 | (cp >> 12));
            else
                n = 4, bytes[0] = char(0xF0 | (cp >> 18));
            for (std::size_t i = 1; i < n; ++i)
                bytes[i] = char(0x80 | ((cp >> (6 * (n - 1 - i))) & 0x3F));
            text_.append(bytes, n);
            return true;
        }
        // Anything else takes the C library's own conversion, as the toolkit's
        // narrow conversion does.
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(cp), &state);
        if (n == static_cast<std::size_t>(-1))
            return false;
        text_.append(bytes, n);
        return true;
    }

    std::string text_;
    bool utf8locale_;
    bool aftercr_ = false;
};

// Decodes unmarked bytes as the text stream does: UTF-8, and from the first
// sequence that is not UTF-8 to the end, ISO-8859-1. A UTF-8 sequence cut
// short by the end of the file is dropped, as if the file ended before it;
// when it reaches into the bytes the stream decided the encoding on, these
// go with it, since the stream decodes them as one piece.
bool decodeunmarked(const unsigned char* b, std::size_t n, std::size_t decided, ScriptTextWriter& out)
{
    bool latin1 = false;
    for (std::size_t pos = 0; pos < n;) {
        if (n - pos >= 8 && !out.aftercr() && isplainword(b + pos)) {
            out.putplain(b + pos, 8);
            pos += 8;
            continue;
        }
        char32_t cp = b[pos];
        std::size_t len = 1;
        if (!latin1 && cp >= 0x80) {
            len = laxutf8sequence(b + pos, n - pos, cp);
            if (len == incomplete) {
                if (pos < decided)
                    out.clear();
                return true;
            }
            if (len == invalid) {
                latin1 = true;
                len = 1;
                cp = b[pos];
            }
        }
        if (!out.put(cp))
            return false;
        pos += len;
    }
    return true;
}

// Decodes bytes after a mark; undecodableline has found them all valid.
bool decodemarked(Encoding encoding, const unsigned char* b, std::size_t n, ScriptTextWriter& out)
{
    for (std::size_t pos = 0; pos < n;) {
        if (encoding == Encoding::utf8 && n - pos >= 8 && !out.aftercr() && isplainword(b + pos)) {
            out.putplain(b + pos, 8);
            pos += 8;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = markedsequence(encoding, b + pos, n - pos, cp);
        if (len == invalid || !out.put(cp))
            return false;
        pos += len;
    }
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

// The common case: UTF-8 without NUL in a UTF-8 locale, where decoding and
// the narrow conversion change nothing but the line ends. Done in place.
bool decodeinplace(std::string& text)
{
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        return false;
    const std::size_t bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (std::memchr(text.data(), '\0', text.size()) || !isvalidutf8(text.data() + bom, text.size() - bom))
        return false;
    text.erase(0, bom);
    normaliselineends(text);
    return true;
}

} // namespace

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

bool startswithbom(const char* data, std::size_t size)
{
    std::size_t bomsize;
    return markedencoding(reinterpret_cast<const unsigned char*>(data), size, bomsize) != Encoding::unmarked;
}

std::uint32_t undecodableline(const char* data, std::size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    std::size_t pos;
    const Encoding encoding = markedencoding(b, size, pos);
    if (encoding == Encoding::unmarked)
        return 0;
    LineCounter counter;
    while (pos < size) {
        char32_t cp = 0;
        const std::size_t len = markedsequence(encoding, b + pos, size - pos, cp);
        if (len == invalid)
            return counter.line();
        counter.see(cp);
        pos += len;
    }
    return 0;
}

Decoded decodescript(std::string& text)
{
    Decoded result;
    if (startswithbom(text.data(), text.size())) {
        result.line = undecodableline(text.data(), text.size());
        if (result.line != 0) {
            result.outcome = Decoded::Outcome::undecodable;
            text.clear();
            return result;
        }
    }
    if (decodeinplace(text))
        return result;

    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t bomsize, decided;
    const std::optional<Encoding> encoding = streamencoding(b, text.size(), bomsize, decided);
    ScriptTextWriter out(text.size());
    bool represented = true;
    if (encoding == Encoding::unmarked)
        represented = decodeunmarked(b, text.size(), decided, out);
    else if (encoding)
        represented = decodemarked(*encoding, b + bomsize, text.size() - bomsize, out);
    if (!represented) {
        result.outcome = Decoded::Outcome::unrepresentable;
        result.line = out.currentline();
        text.clear();
        return result;
    }
    text = out.finish();
    return result;
}
