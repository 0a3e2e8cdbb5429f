// The fast reading path against the line-by-line reference: the same text,
// the same refusal, on the fixtures and on thousands of random files.
#include "scriptfile.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <fstream>
#include <random>

namespace {

// The checks are non-fatal, so a file that differs reports each differing field and the caller's
// loop still goes on to the next file.
void expectsame(const wxString& path)
{
    const ScriptFile fast = readscript(path);
    const ScriptFile reference = readscriptreference(path);
    EXPECT_EQ(fast.script, reference.script) << path;
    EXPECT_EQ(fast.problem, reference.problem) << path;
    EXPECT_EQ(fast.line, reference.line) << path;
    EXPECT_EQ(fast.reason, reference.reason) << path;
}

TEST(FastPath, AgreesWithTheReferenceOnEveryFixture)
{
    wxArrayString files;
    wxDir::GetAllFiles(FIXTURE_DIR, &files);
    // A wrong or empty folder would leave the loop nothing to compare and let the test pass, so at
    // least 21 files are demanded first.
    ASSERT_GT(files.size(), 20u);
    for (const wxString& file : files)
        expectsame(file);
    // A directory and a missing path have no text to read, so these two compare how both readers
    // report failure, reason included.
    expectsame(FIXTURE_DIR);
    expectsame(FIXTURE_DIR "/no-such-file.qrl");
}

// Random files built from pieces that matter to decoding and to line ends.
TEST(FastPath, AgreesWithTheReferenceOnRandomFiles)
{
    // The NUL pieces use the counted constructor, since a literal holding only NULs would convert
    // to an empty string.
    const std::vector<std::string> pieces = {
        "a", "b", ";", " ", "@", "integer@x = 5;", "\n", "\r", "\r\n", std::string(1, '\0'),
        "\xEF\xBB\xBF", "\xEF", "\xBB", "\xC3\xA9", "\xC3", "\xA9", "\xFE", "\xFF", "\xFF\xFE", "\xFE\xFF",
        "\x80", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xC0\xAF", std::string(2, '\0')};
    const wxString path = wxFileName::CreateTempFileName("quorlview-fastpath");
    // The fixed seed, with plain remainders instead of a distribution, gives the same files on
    // each run.
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % pieces.size()];
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the readers open it.
        std::ofstream(path.fn_str(), std::ios::binary | std::ios::trunc) << bytes;
        const ScriptFile fast = readscript(path);
        const ScriptFile reference = readscriptreference(path);
        ASSERT_EQ(fast.script, reference.script) << ::testing::PrintToString(bytes);
        ASSERT_EQ(fast.problem, reference.problem) << ::testing::PrintToString(bytes);
        ASSERT_EQ(fast.line, reference.line) << ::testing::PrintToString(bytes);
    }
    wxRemoveFile(path);
}

} // namespace
