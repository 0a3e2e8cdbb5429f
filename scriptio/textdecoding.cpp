#include "textdecoding.h"

#include "scripttext.h"
#include "scripttextwriter.h"
#include "wordbytes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace unicode;

namespace {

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

// Eight bytes that stand for themselves in every step: ASCII, no NUL, no CR.
bool isplainword(const unsigned char* b)
{
    const std::uint64_t word = wordbytes::load(b);
    return (word & wordbytes::highbits) == 0 && !wordbytes::hasbyte(word, 0) && !wordbytes::hasbyte(word, '\r');
}

}  // namespace

namespace {

// Eight bytes of UTF-16 or UTF-32 that hold only characters that stand for
// themselves (ASCII, no NUL, no CR) go to the text at once: runs of plain
// text decode without looking at each unit alone.
template <Encoding encoding>
bool putplainunits(const unsigned char* b, ScriptTextWriter& out)
{
    constexpr bool wide = encoding == Encoding::utf32le || encoding == Encoding::utf32be;
    constexpr bool le = encoding == Encoding::utf16le || encoding == Encoding::utf32le;
    if constexpr (std::endian::native != std::endian::little)
        return false;  // the masks read byte 0 as the lowest
#ifdef __SSE2__
    // Sixteen bytes at a time: eight UTF-16 units or four UTF-32 units.
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    if constexpr (!le && !wide)
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    if constexpr (!le && wide)
        v = _mm_srli_epi32(v, 24);  // the low byte; the others must be 0
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i mask =
        wide ? (le ? _mm_set1_epi32(static_cast<int>(0xFFFFFF80u)) : _mm_set1_epi32(static_cast<int>(0x80FFFFFFu)))
             : _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i plain = wide ? _mm_and_si128(raw, mask) : _mm_and_si128(v, mask);
    const __m128i zero = _mm_setzero_si128();
    const __m128i special = wide ? _mm_or_si128(_mm_cmpeq_epi32(v, zero), _mm_cmpeq_epi32(v, _mm_set1_epi32('\r')))
                                 : _mm_or_si128(_mm_cmpeq_epi16(v, zero), _mm_cmpeq_epi16(v, _mm_set1_epi16('\r')));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(plain, zero)) != 0xFFFF || _mm_movemask_epi8(special) != 0)
        return false;
    __m128i bytes = wide ? _mm_packs_epi32(v, v) : v;
    bytes = _mm_packus_epi16(bytes, bytes);
    char* to = out.room(8);
    if constexpr (wide) {
        const int four = _mm_cvtsi128_si32(bytes);
        std::memcpy(to, &four, 4);
        out.wrote(4);
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), bytes);
        out.wrote(8);
    }
    return true;
#else
    constexpr std::uint64_t notascii = wide ? (le ? 0xFFFFFF80FFFFFF80ULL : 0x80FFFFFF80FFFFFFULL)
                                            : (le ? 0xFF80FF80FF80FF80ULL : 0x80FF80FF80FF80FFULL);
    constexpr int units = wide ? 2 : 4;
    constexpr int step = wide ? 32 : 16;
    constexpr int low = le ? 0 : step - 8;  // where a unit's low byte sits
    std::uint64_t word;
    std::memcpy(&word, b, 8);
    if (word & notascii)
        return false;
    unsigned char chars[units];
    for (int i = 0; i < units; ++i) {
        chars[i] = static_cast<unsigned char>(word >> (step * i + low));
        if (chars[i] == 0 || chars[i] == '\r')
            return false;
    }
    out.putplain(chars, units);
    return true;
#endif
}

// Bytes putplainunits takes at a time.
constexpr std::size_t plainunitbytes =
#ifdef __SSE2__
    16;
#else
    8;
#endif

}  // namespace

// Decodes unmarked bytes as the text stream does: UTF-8, and from the first
// sequence that is not UTF-8 to the end, ISO-8859-1. A UTF-8 sequence cut
// short by the end of the file is dropped, as if the file ended before it;
// when it reaches into the bytes the stream decided the encoding on, these
// go with it, since the stream decodes them as one piece.
std::size_t ScriptDecoder::feedunmarked(const unsigned char* b, std::size_t n, bool end)
{
    for (std::size_t pos = 0; pos < n;) {
        if (n - pos >= 8 && !out_->aftercr() && isplainword(b + pos)) {
            out_->putplain(b + pos, 8);
            pos += 8;
            continue;
        }
        char32_t cp = b[pos];
        std::size_t len = 1;
        if (!latin1_ && cp >= 0x80) {
            len = laxutf8sequence(b + pos, n - pos, cp);
            if (len == incomplete) {
                if (!end)
                    return pos;
                if (offset_ + pos < decided_)
                    out_->clear();
                return n;
            }
            if (len == invalid) {
                latin1_ = true;
                len = 1;
                cp = b[pos];
            }
        }
        if (!out_->put(cp))
            return outcome_ = Decoded::Outcome::unrepresentable, pos;
        pos += len;
    }
    return n;
}

// Decodes bytes after a mark. A sequence cut short waits for more bytes, or
// at the end of the file is undecodable.
template <Encoding encoding>
std::size_t ScriptDecoder::feedmarked(const unsigned char* b, std::size_t n, bool end)
{
    constexpr bool le = encoding == Encoding::utf16le || encoding == Encoding::utf32le;
    constexpr std::size_t longest = 4;  // bytes of the longest sequence
    for (std::size_t pos = 0; pos < n;) {
        char32_t cp = 0;
        std::size_t len;
        if constexpr (encoding == Encoding::utf8) {
            if (n - pos >= 8 && !out_->aftercr() && isplainword(b + pos)) {
                out_->putplain(b + pos, 8);
                pos += 8;
                continue;
            }
            len = utf8sequence(b + pos, n - pos, cp);
        } else if constexpr (encoding == Encoding::utf16le || encoding == Encoding::utf16be) {
            if (n - pos >= plainunitbytes && !out_->aftercr() && putplainunits<encoding>(b + pos, *out_)) {
                pos += plainunitbytes;
                continue;
            }
            cp = n - pos >= 2 ? unit16(b + pos, le) : 0xD800;
            len = cp < 0xD800 || cp > 0xDFFF ? 2 : utf16sequence(b + pos, n - pos, le, cp);
        } else {
            if (n - pos >= plainunitbytes && !out_->aftercr() && putplainunits<encoding>(b + pos, *out_)) {
                pos += plainunitbytes;
                continue;
            }
            len = utf32sequence(b + pos, n - pos, le, cp);
        }
        if (len == invalid) {
            if (!end && n - pos < longest)
                return pos;
            return outcome_ = Decoded::Outcome::undecodable, pos;
        }
        if (!out_->put(cp))
            return outcome_ = Decoded::Outcome::unrepresentable, pos;
        pos += len;
    }
    return n;
}

ScriptDecoder::ScriptDecoder(std::size_t expected) : out_(std::make_unique<ScriptTextWriter>(expected))
{
}

ScriptDecoder::~ScriptDecoder() = default;

std::size_t ScriptDecoder::feed(const char* data, std::size_t n, bool end)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    std::size_t used = 0;
    if (!started_) {
        if (n < 4 && !end)
            return 0;
        std::size_t bomsize = 0;
        const std::optional<Encoding> encoding = streamencoding(b, n, bomsize, decided_);
        started_ = true;
        // Without an encoding the stream decodes nothing at all.
        encoding_ = encoding.value_or(Encoding::unmarked);
        silent_ = !encoding;
        used = bomsize;
        offset_ = bomsize;
    }
    if (silent_ || outcome_ != Decoded::Outcome::decoded)
        return n;
    std::size_t took = 0;
    switch (encoding_) {
    case Encoding::unmarked:
        took = feedunmarked(b + used, n - used, end);
        break;
    case Encoding::utf8:
        took = feedmarked<Encoding::utf8>(b + used, n - used, end);
        break;
    case Encoding::utf16le:
        took = feedmarked<Encoding::utf16le>(b + used, n - used, end);
        break;
    case Encoding::utf16be:
        took = feedmarked<Encoding::utf16be>(b + used, n - used, end);
        break;
    case Encoding::utf32le:
        took = feedmarked<Encoding::utf32le>(b + used, n - used, end);
        break;
    case Encoding::utf32be:
        took = feedmarked<Encoding::utf32be>(b + used, n - used, end);
        break;
    }
    offset_ += took;
    return used + took;
}

std::uint32_t ScriptDecoder::currentline() const
{
    return out_->currentline();
}

std::string ScriptDecoder::finish()
{
    return out_->finish();
}

namespace {

// A quick pass that finds most marked data valid; false sends it to the pass
// that looks at every sequence (UTF-16 with surrogate pairs goes there too).
bool plainlyvalid(Encoding encoding, const unsigned char* b, std::size_t n)
{
    switch (encoding) {
    case Encoding::utf8:
        return isvalidutf8(reinterpret_cast<const char*>(b), n);
    case Encoding::utf16le:
    case Encoding::utf16be: {
        bool surrogate = n % 2 != 0;
        for (std::size_t pos = 0; pos + 1 < n; pos += 2)
            surrogate |= (unit16(b + pos, encoding == Encoding::utf16le) & 0xF800) == 0xD800;
        return !surrogate;
    }
    case Encoding::utf32le:
    case Encoding::utf32be: {
        bool bad = n % 4 != 0;
        char32_t cp;
        for (std::size_t pos = 0; pos + 3 < n; pos += 4)
            bad |= utf32sequence(b + pos, 4, encoding == Encoding::utf32le, cp) == invalid;
        return !bad;
    }
    case Encoding::unmarked:
        break;
    }
    return true;
}

std::size_t highbytes(const char* data, std::size_t size)
{
    std::size_t count = 0;
    std::size_t pos = 0;
    for (std::uint64_t word; pos + 8 <= size; pos += 8) {
        std::memcpy(&word, data + pos, 8);
        count += static_cast<std::size_t>(std::popcount(word & 0x8080808080808080ULL));
    }
    for (; pos < size; ++pos)
        count += static_cast<unsigned char>(data[pos]) >= 0x80;
    return count;
}

// The common case: UTF-8 in a UTF-8 locale, where decoding and the narrow
// conversion change nothing but the line ends, NULs and the mark. Done in
// place.
bool decodeinplace(std::string& text)
{
    if (!isutf8locale())
        return false;
    // A NUL first could begin a UTF-32 mark: the decoder reads such a start
    // as the text stream does.
    const std::size_t bom = text.compare(0, 3, utf8bom) == 0 ? 3 : 0;
    if ((!text.empty() && text[0] == '\0') || !isvalidutf8(text.data() + bom, text.size() - bom))
        return false;
    makescripttext(text);
    return true;
}

}  // namespace

std::uint32_t undecodableline(const char* data, std::size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    std::size_t pos;
    const Encoding encoding = markedencoding(b, size, pos);
    if (encoding == Encoding::unmarked || plainlyvalid(encoding, b + pos, size - pos))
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
    // Text that decodes in place is valid UTF-8 after at most a UTF-8 mark, so
    // there is nothing undecodable to look for.
    if (decodeinplace(text))
        return result;
    if (startswithbom(text.data(), text.size())) {
        result.line = undecodableline(text.data(), text.size());
        if (result.line != 0) {
            result.outcome = Decoded::Outcome::undecodable;
            text.clear();
            return result;
        }
    }

    // Bytes past ASCII take two in UTF-8 when the file turns out to be
    // ISO-8859-1; sized for that, the text never grows while it is written.
    ScriptDecoder decoder(text.size() + highbytes(text.data(), text.size()));
    decoder.feed(text.data(), text.size(), true);
    result.outcome = decoder.outcome();
    if (result.outcome != Decoded::Outcome::decoded) {
        // Marked bytes were all found valid above.
        result.line = decoder.currentline();
        text.clear();
        return result;
    }
    text = decoder.finish();
    return result;
}
