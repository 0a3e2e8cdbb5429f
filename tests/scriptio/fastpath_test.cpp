// The one-pass reading against the line-by-line reference: the same text, the
// same refusal, on the fixtures and on thousands of random files in every
// encoding, in the locale the test runs in and in the C locale.
#include "scriptfile.h"
#include "textdecoding.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <random>

namespace {

// Runs the body in the C library's LC_CTYPE locale of the given name.
class InLocale : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The returned pointer is to storage that the next setlocale call may overwrite, so the
        // name is copied before the locale changes.
        saved_ = std::setlocale(LC_CTYPE, nullptr);
        // A null result means the locale is unavailable and the current one is unchanged. The body
        // is then skipped, but TearDown still runs and sets the saved name again.
        if (!std::setlocale(LC_CTYPE, GetParam()))
            GTEST_SKIP() << "no locale " << GetParam() << " on this machine";
    }
    void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

private:
    std::string saved_;
};

// Escapes unprintable bytes, so that a failing random file can be read in the message and rebuilt
// from it.
std::string shown(const std::string& bytes)
{
    return ::testing::PrintToString(bytes);
}

// A fatal check here returns from this helper only, not from the test that called it, so a loop
// that must stop has to ask HasFatalFailure. Fixtures leave bytes empty because the path already
// identifies them.
void expectsame(const wxString& path, const std::string& bytes = {})
{
    const ScriptFile fast = readscript(path);
    const ScriptFile reference = readscriptreference(path);
    ASSERT_EQ(fast.script, reference.script) << path << ' ' << shown(bytes);
    ASSERT_EQ(fast.problem, reference.problem) << path << ' ' << shown(bytes);
    ASSERT_EQ(fast.line, reference.line) << path << ' ' << shown(bytes);
    ASSERT_EQ(fast.reason, reference.reason) << path << ' ' << shown(bytes);
}

TEST_P(InLocale, AgreesWithTheReferenceOnEveryFixture)
{
    wxArrayString files;
    wxDir::GetAllFiles(ALL_SCRIPTS_DIR, &files, "*.qrl");
    // Without this floor, a folder with no matching scripts would pass with nothing compared.
    ASSERT_GT(files.size(), 30u);
    for (const wxString& file : files)
        expectsame(file);
    expectsame(FIXTURE_DIR);
    expectsame(FIXTURE_DIR "/no-such-file.qrl");
}

// Pieces that matter to decoding and to line ends, in no encoding in
// particular: marks, cut and overlong sequences, surrogates, NULs.
const std::vector<std::string> unmarkedpieces = {"a",
                                                 "b",
                                                 ";",
                                                 " ",
                                                 "@",
                                                 "integer@x = 5;",
                                                 "\n",
                                                 "\r",
                                                 "\r\n",
                                                 std::string(1, '\0'),
                                                 std::string(2, '\0'),
                                                 "\xEF\xBB\xBF",
                                                 "\xEF",
                                                 "\xBB",
                                                 "\xC3\xA9",
                                                 "\xC3",
                                                 "\xA9",
                                                 "\xFE",
                                                 "\xFF",
                                                 "\xFF\xFE",
                                                 "\xFE\xFF",
                                                 "\x80",
                                                 "\xE2\x82\xAC",
                                                 "\xE2\x82",
                                                 "\xF0\x9F\x98\x80",
                                                 "\xF0\x9F",
                                                 "\xED\xA0\x80",
                                                 "\xC0\xAF",
                                                 "\xE0\x80\xAF",
                                                 "\xE0\x80\x8A",
                                                 "\xF0\x80\x80\x80",
                                                 "\xF4\x90\x80\x80",
                                                 "\xF5\x80\x80\x80",
                                                 "\xF8\x88\x80\x80\x80",
                                                 "abcdefghij",
                                                 std::string("\0\0\xFE\xFF", 4),
                                                 std::string("\xFF\xFE\0\0", 4)};

// Characters of a marked file, each to be written in the file's encoding.
const std::vector<char32_t> characters = {'a',  'z',   ';',    ' ',    '\n',   '\r',    0,       0xE9,
                                          0xFF, 0x100, 0x20AC, 0xFEFF, 0xFFFD, 0x1F600, 0xE0061, 0x10FFFF};

// Gives one code point in 2-byte or 4-byte units of the chosen byte order. U+1F600 in 2-byte units
// becomes the pair D83D DE00, stored as 3D D8 00 DE when le is set. A surrogate value is not
// rejected, which randomfile uses to plant a lone one.
std::string encoded(char32_t cp, int unit, bool le)
{
    std::string out;
    auto put = [&](char32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // Little-endian starts with the lowest byte, big-endian with the highest: for 0x20AC
            // the shifts 0, 8 give AC 20 and the shifts 8, 0 give 20 AC.
            const int shift = le ? 8 * i : 8 * (bytes - 1 - i);
            out += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    if (unit == 4)
        put(cp, 4);
    else if (cp < 0x10000)
        put(cp, 2);
    else {
        // The 20 bits left after subtracting 0x10000 are split, the upper ten into the high
        // surrogate and the lower ten into the low one. For U+1F600 the rest is 0xF600, which
        // gives 0x3D and 0x200.
        put(0xD800 + ((cp - 0x10000) >> 10), 2);
        put(0xDC00 + ((cp - 0x10000) & 0x3FF), 2);
    }
    return out;
}

// Picks the shortest UTF-8 form by range, so U+00E9 gives C3 A9 and U+20AC gives E2 82 AC. Zero
// becomes a single NUL byte. Overlong and otherwise invalid forms come from the loose pieces and
// the damage added in randomfile, not from here.
std::string utf8(char32_t cp)
{
    std::string out;
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
        out += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    else if (cp < 0x10000)
        out += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    else
        out += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
                char(0x80 | (cp & 0x3F))};
    return out;
}

// A random file: loose pieces, or a mark and characters in its encoding,
// sometimes with a stray byte, a lone surrogate or a cut tail.
std::string randomfile(std::mt19937& random)
{
    std::string bytes;
    const int count = static_cast<int>(random() % 14);
    // Kinds 0 and 1, a third of the files, are loose pieces; kinds 2 to 5 start with a mark.
    const int kind = static_cast<int>(random() % 6);
    if (kind <= 1) {
        for (int i = 0; i < count; ++i)
            bytes += unmarkedpieces[random() % unmarkedpieces.size()];
        return bytes;
    }
    static const char* const marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xFF\xFE\0\0", "\0\0\xFE\xFF"};
    // The sizes are kept apart because two marks contain NULs: measured as a C string, FF FE 00 00
    // would shrink to the UTF-16 mark and 00 00 FE FF to nothing.
    static const std::size_t marksizes[] = {3, 2, 2, 4, 4};
    // Kinds 2 to 5 give 1 to 4, and the random bit raises that to at most 5. Taken modulo 5, the
    // value indexes the tables above, so 5 stands for the UTF-8 mark at index 0; unit and le do
    // not matter for that one.
    const int mark = kind - 1 + static_cast<int>(random() % 2);  // 1 to 5
    const int unit = mark >= 3 ? 4 : 2;
    const bool le = mark == 1 || mark == 3;
    // A UTF-16LE file whose first character is 0 begins with the same four bytes as the UTF-32LE
    // mark, so the random files include that overlap too.
    bytes.assign(marks[mark % 5], marksizes[mark % 5]);
    for (int i = 0; i < count; ++i) {
        const char32_t cp = characters[random() % characters.size()];
        bytes += mark % 5 == 0 ? utf8(cp) : encoded(cp, unit, le);
    }
    // Three draws in eight damage the tail; the other five leave the file well formed.
    switch (random() % 8) {
    case 0:
        bytes += '\x80';
        break;
    case 1:
        // ED A0 80 is U+D800 written in UTF-8 style. The other form is four bytes wide for both
        // unit sizes: in a UTF-16 file it reads as the lone surrogate DC00 next to a zero unit.
        bytes += mark % 5 == 0 ? "\xED\xA0\x80" : encoded(0xDC00, 4, le);
        break;
    case 2:
        // The mark guarantees at least two bytes, so there is something to remove. With no
        // characters drawn, the mark itself is cut.
        bytes.pop_back();
        break;
    default:
        break;
    }
    return bytes;
}

TEST_P(InLocale, AgreesWithTheReferenceOnRandomFiles)
{
    const wxString path = wxFileName::CreateTempFileName("quorlview-fastpath");
    // The generator restarts from this seed for each locale, so all locales are tested on the same
    // sequence of files.
    std::mt19937 random(20261216);
    const int rounds = std::getenv("QUORLVIEW_ROUNDS") ? std::atoi(std::getenv("QUORLVIEW_ROUNDS")) : 3000;
    for (int round = 0; round < rounds; ++round) {
        const std::string bytes = randomfile(random);
        std::ofstream(path.fn_str(), std::ios::binary | std::ios::trunc) << bytes;
        expectsame(path, bytes);
        // Leaving the loop, rather than the test, keeps the failing round's message last and still
        // reaches the removal of the temporary file.
        if (HasFatalFailure())
            break;
    }
    wxRemoveFile(path);
}

// Test names may not contain dots or hyphens, so only letters and digits are kept: "C.UTF-8"
// becomes CUTF8. Names must also stay distinct after this when a locale is added to the list.
std::string localename(const ::testing::TestParamInfo<const char*>& locale)
{
    std::string name;
    for (const char* c = locale.param; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

// Files are decoded a piece at a time as they are read: any cut between the
// pieces gives the text and the outcome that decoding the whole gives.
TEST_P(InLocale, DecodesAlikeInPiecesCutAnywhere)
{
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = randomfile(random);
        // The two decoders are constructed with different sizes, the true length and 0, and the
        // results must not depend on that.
        ScriptDecoder whole(bytes.size());
        whole.feed(bytes.data(), bytes.size(), true);
        ScriptDecoder pieces(0);
        std::string pending;
        for (std::size_t pos = 0; pos < bytes.size();) {
            // Each step takes 1 to 5 bytes, so cuts fall inside marks, multibyte sequences,
            // surrogate pairs and CR LF.
            const std::size_t cut = std::min(bytes.size(), pos + 1 + random() % 5);
            pending.append(bytes, pos, cut - pos);
            pos = cut;
            // feed returns how many bytes it used up. The rest stays at the front of pending and
            // is offered again together with the next bytes, so a split sequence can be completed.
            pending.erase(0, pieces.feed(pending.data(), pending.size(), false));
        }
        // The final call is made even when pending is empty, as it tells the decoder that no more
        // bytes follow. For an empty file it is the only call.
        pieces.feed(pending.data(), pending.size(), true);
        ASSERT_EQ(pieces.outcome(), whole.outcome()) << shown(bytes);
        // The text is compared only when decoding succeeded; otherwise the line where each decoder
        // stopped must agree.
        if (whole.outcome() == Decoded::Outcome::decoded)
            ASSERT_EQ(pieces.finish(), whole.finish()) << shown(bytes);
        else
            ASSERT_EQ(pieces.currentline(), whole.currentline()) << shown(bytes);
    }
}

// The single-byte locale is there only where the test command generated it.
INSTANTIATE_TEST_SUITE_P(Locales, InLocale, ::testing::Values("C.UTF-8", "C", "en_US.ISO-8859-1"), localename);

}  // namespace
