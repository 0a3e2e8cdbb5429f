// File bytes and the script text they give, through the real toolkit streams.
#include "narrowtext.h"
#include "scriptfile.h"
#include "textdecoding.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <clocale>

namespace {

using Problem = ScriptFile::Problem;

wxString fixture(const char* name)
{
    return wxString(FIXTURE_DIR "/") + name;
}

// The defaults describe a successful read, so a table row names only file and text unless a
// refusal is expected.
struct Read {
    const char* file;
    std::string script;
    Problem problem = Problem::none;
    std::uint32_t line = 0;
};

// GoogleTest prints parameters through this operator, so a failing case is shown by its file name
// instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const Read& r)
{
    return os << r.file;
}

class ReadScript : public ::testing::TestWithParam<Read> {};

TEST_P(ReadScript, GivesTheScriptText)
{
    const Read& expected = GetParam();
    const ScriptFile got = readscript(fixture(expected.file));
    EXPECT_EQ(got.script, expected.script);
    EXPECT_EQ(got.problem, expected.problem);
    EXPECT_EQ(got.line, expected.line);
}

using namespace std::string_literals;

// A table of cases, one a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Fixtures, ReadScript, ::testing::Values(
    Read{"lf.qrl", "a\nb\n\n"},
    Read{"crlf.qrl", "a\nb\n\n"},
    Read{"no-final-eol.qrl", "a\nb\n"},
    Read{"cr.qrl", "a\nb\n"},
    Read{"lone-cr-at-end.qrl", "a\n"},
    Read{"nul.qrl", "a\nb\n"},
    Read{"two-nuls.qrl", "abc\n\ndef\n\n"},
    Read{"nul-run-at-start.qrl", "\n\n\n\ninteger@x = 5;\n\n"},
    Read{"empty.qrl", "\n"},
    Read{"utf8-bom.qrl", "a\nb\n\n"},
    Read{"utf16le-bom.qrl", "a\nb\n"},
    Read{"utf16be-bom.qrl", "a\nb\n"},
    Read{"utf32le-bom.qrl", "a\n\n"},
    Read{"non-ascii.qrl", "string@caf\xc3\xa9 = \"na\xc3\xafve\";\n\n"},
    Read{"latin1.qrl", "caf\xc3\xa9\n\n"},
    Read{"utf8-bom-invalid.qrl", "", Problem::undecodable, 3},
    Read{"utf16-lone-surrogate.qrl", "", Problem::undecodable, 2},
    Read{"utf16-odd-length.qrl", "", Problem::undecodable, 1}));
// clang-format on

TEST(ReadScriptFailures, MissingFileIsUnreadableWithTheSystemsReason)
{
    const ScriptFile got = readscript(fixture("no-such-file.qrl"));
    EXPECT_EQ(got.problem, Problem::unreadable);
    // This is the system's English message for ENOENT, so the test expects that wording to be
    // passed on unchanged.
    EXPECT_EQ(got.reason, "No such file or directory");
    EXPECT_EQ(got.script, "");
}

TEST(ReadScriptFailures, DirectoryIsUnreadableAfterOneEmptyLine)
{
    // On Linux a directory can be opened for reading and fails only at the first read. That is why
    // the text is a single line end, as for an empty file, and not empty as for a missing one.
    const ScriptFile got = readscript(FIXTURE_DIR);
    EXPECT_EQ(got.problem, Problem::unreadable);
    EXPECT_EQ(got.reason, "Is a directory");
    EXPECT_EQ(got.script, "\n");
}

TEST(ReadScriptFailures, TextOutsideTheNarrowEncodingIsRefusedWithItsLine)
{
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    const ScriptFile got = readscript(fixture("non-ascii.qrl"));
    // The locale is restored straight after the read, before any check, so later tests do not run
    // in the C locale. The same fixture reads without a problem in the table above; only the
    // locale makes the difference here.
    std::setlocale(LC_CTYPE, saved.c_str());
    EXPECT_EQ(got.problem, Problem::unrepresentable);
    EXPECT_EQ(got.line, 1u);
    EXPECT_EQ(got.script, "");
}

TEST(NarrowText, InvalidBytesShowAsReplacementCharacters)
{
    EXPECT_EQ(fromnarrow("na\xc3\xafve"), wxString::FromUTF8("na\xc3\xafve"));
    // A sequence cut off at the end gives one replacement character, while FF and FE below give
    // one each.
    EXPECT_EQ(fromnarrow("na\xc3"), wxString::FromUTF8("na\xef\xbf\xbd"));
    // The literal is split because a hex escape takes in every hex digit that follows, and "a" is
    // one.
    EXPECT_EQ(fromnarrow("\xff\xfe"
                         "a"),
              wxString::FromUTF8("\xef\xbf\xbd\xef\xbf\xbd"
                                 "a"));
    EXPECT_EQ(fromnarrow(""), "");
}

TEST(TextDecoding, UndecodableLineCountsEveryKindOfLineEnd)
{
    const std::string data = "\xef\xbb\xbf"
                             "a\r\nb\rc\nd"s +
                             '\0' + "e\xc0\x80";
    EXPECT_EQ(undecodableline(data.data(), data.size()), 5u);
    EXPECT_EQ(undecodableline("\xff\xff", 2), 0u);  // no mark: always decodes
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The toolkit stays initialized for as long as this object lives, so it has to be in scope
    // while the tests run.
    wxInitializer toolkit;
    // A C program starts in the "C" locale, where the non-ASCII fixtures would be refused. This
    // takes the character encoding from the environment, which has to be UTF-8 for the expected
    // texts to match.
    std::setlocale(LC_CTYPE, "");
    return RUN_ALL_TESTS();
}
