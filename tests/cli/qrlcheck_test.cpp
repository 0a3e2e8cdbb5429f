// The built qrlcheck binary: standard output, standard error and exit status,
// case by case, the cases kept as files in cases/. It runs in that folder, so
// paths in its messages are short.
#include "output.h"
#include "runprogram.h"
#include "version.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using testing_support::Outcome;
using testing_support::slurp;

// Runs the program from the cases folder.
Outcome run(const char* program, const std::string& args, const char* lang = "C.UTF-8", const std::string& before = "")
{
    return testing_support::runprogram(CASES_DIR, program, args, lang, before);
}

Outcome qrlcheck(const std::string& args, const char* lang = "C.UTF-8")
{
    return run(QRLCHECK_PATH, args, lang);
}

// The checker under a limit of 100 MB of address space.
Outcome qrlcheck_limited(const std::string& args)
{
    return run(QRLCHECK_PATH, args, "C.UTF-8", "ulimit -v 100000 &&");
}

// A case is a NAME.status file in the cases folder, with the expected exit
// status; beside it NAME.out and NAME.err hold the expected standard output
// and error (none: empty), NAME.args the command line, run in that folder by
// the shell (none: NAME.qrl), and NAME.lang the locale (none: C.UTF-8).
struct Case {
    std::string name;
    std::string args;
    std::string lang;
    std::string out;
    std::string err;
    int status = 0;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::vector<Case> cases()
{
    std::vector<Case> found;
    const std::filesystem::path folder = CASES_DIR;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".status")
            continue;
        const std::string stem = entry.path().stem().string();
        const auto beside = [&](const char* extension) { return (folder / (stem + extension)).string(); };
        Case c;
        c.name = stem;
        c.args = std::filesystem::exists(beside(".args")) ? trimmed(slurp(beside(".args"))) : stem + ".qrl";
        c.lang = std::filesystem::exists(beside(".lang")) ? trimmed(slurp(beside(".lang"))) : "C.UTF-8";
        c.out = slurp(beside(".out"));
        c.err = slurp(beside(".err"));
        c.status = std::stoi(slurp(beside(".status")));
        found.push_back(std::move(c));
    }
    std::sort(found.begin(), found.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
    return found;
}

class Qrlcheck : public ::testing::TestWithParam<Case> {};

TEST_P(Qrlcheck, PrintsReportsAndExits)
{
    const Case& c = GetParam();
    const Outcome run = qrlcheck(c.args, c.lang.c_str());
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
}

// The test takes the case's name, which GoogleTest allows without its dashes.
std::string testname(const ::testing::TestParamInfo<Case>& tested)
{
    std::string name = tested.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Qrlcheck, ::testing::ValuesIn(cases()), testname);

// On a terminal the errors come in the compilers' colours, unless NO_COLOR
// is set (and not empty); --color=always colours them even then. The
// terminal is script(1)'s.
TEST(QrlcheckColour, OnATerminalUnlessNoColor)
{
    const std::string onterminal = "script -qec \"'" QRLCHECK_PATH "' fails-at-2.qrl\" /dev/null";
    const auto coloured = [](const Outcome& run) { return run.out.find("\033[1;31merror:") != std::string::npos; };
    EXPECT_TRUE(coloured(run("env", onterminal))) << run("env", onterminal).out;
    EXPECT_FALSE(coloured(run("env", "NO_COLOR=1 " + onterminal)));
    EXPECT_TRUE(coloured(run("env", "NO_COLOR= " + onterminal)));
    const std::string always = "script -qec \"'" QRLCHECK_PATH "' --color=always fails-at-2.qrl\" /dev/null";
    EXPECT_TRUE(coloured(run("env", "NO_COLOR=1 " + always)));
}

// The JSON form escapes strings exactly as nlohmann::json does: every ASCII
// character alone, and text with multi-byte characters.
TEST(QrlcheckJson, EscapesAsNlohmannJsonDoes)
{
    std::vector<std::string> texts = {"", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "a\"b\\c\n\x7f"};
    for (int c = 0; c < 0x80; ++c)
        texts.emplace_back(1, static_cast<char>(c));
    for (const std::string& text : texts) {
        std::string ours;
        appendjsonstring(ours, text);
        EXPECT_EQ(ours, nlohmann::json(text).dump()) << nlohmann::json(text).dump();
    }
}

TEST(QrlcheckVersion, NamesTheProjectsVersion)
{
    const Outcome run = qrlcheck("--version");
    EXPECT_EQ(run.out, "qrlcheck (quorlview) " QUORLVIEW_VERSION "\n");
    EXPECT_EQ(run.status, 0);
}

TEST(QrlcheckJson, IsAnArrayOfVariablesInStoreOrder)
{
    const Outcome run = qrlcheck("--json escapes.qrl -- after.qrl");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json out = nlohmann::json::parse(run.out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0]["name"], "x\ty");
    EXPECT_EQ(out[1]["value"], "C:\\dir\\file");
    EXPECT_EQ(out[2]["value"], "a\x01"
                               "b");
    EXPECT_EQ(out[3]["name"], "line\n");
    EXPECT_EQ(out[4], (nlohmann::json{{"name", "d"}, {"type", "INTEGER"}, {"type_id", 1}, {"value", "4"}}));
    EXPECT_EQ(out[5]["type_id"], 3);
}

TEST(QrlcheckPipe, IsRefusedWithoutWaitingForAWriter)
{
    const std::string fifo = ::testing::TempDir() + "qrlcheck-fifo-" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Outcome run = qrlcheck("'" + fifo + "'");
    std::remove(fifo.c_str());
    EXPECT_EQ(run.err, fifo + ": error: Not a regular file\n");
    EXPECT_EQ(run.status, 2);
}

TEST(QrlcheckLocale, AsciiLocaleRefusesNonAsciiText)
{
    const Outcome run = qrlcheck("non-ascii.qrl after.qrl", "C");
    EXPECT_EQ(run.err, "non-ascii.qrl:1: error: this line holds characters that the locale's encoding "
                       "(ANSI_X3.4-1968) cannot represent; use a UTF-8 locale, such as LANG=C.UTF-8\n");
    EXPECT_EQ(run.out, "d INTEGER 4\na STRING again\n");
    EXPECT_EQ(run.status, 2);
}

// A file whose name holds a byte that is not text is found by its bytes in
// any locale, and named with U+FFFD for that byte.
TEST(QrlcheckFileNames, AreTheirBytes)
{
    const std::string folder = ::testing::TempDir() + "qrlcheck-names-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/bad\xff.qrl") << "integer@a = 1;\nbool@b = 2;\n";
    for (const char* lang : {"C", "C.UTF-8"}) {
        const Outcome run =
            testing_support::runprogram(folder, QRLCHECK_PATH, "--show-origin \"$(printf 'bad\\377.qrl')\"", lang);
        EXPECT_EQ(run.out, "bad\xef\xbf\xbd.qrl:1: a INTEGER 1\n") << lang;
        EXPECT_EQ(run.err, "bad\xef\xbf\xbd.qrl:2: error: No valid type!\n") << lang;
        EXPECT_EQ(run.status, 1) << lang;
    }
    std::filesystem::remove_all(folder);
}

TEST(QrlcheckHelp, NamesEveryOptionAndTheExitStatuses)
{
    const Outcome run = qrlcheck("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* text : {"--json", "--get NAME", "--type", "--quiet", "--color=WHEN", "NO_COLOR", "--version",
                             "FILE:LINE: error:", "Exit status", "3 when"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

// A script of two million variables needs several times its 53 MB to read
// and evaluate: under a limit of 100 MB of address space (the checker starts
// in about 50) memory runs out part way. That is an error like any other:
// named with the file, status 2, and every variable defined before it, by an
// earlier file and by this one, is printed.
TEST(QrlcheckMemory, RunningOutIsReportedAndKeepsWhatWasDefined)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process when memory runs out, and needs more address space to start";
#endif
    constexpr int variables = 2'000'000;
    const std::string path = ::testing::TempDir() + "qrlcheck-big-" + std::to_string(getpid()) + ".qrl";
    {
        std::ofstream script(path);
        for (int i = 0; i < variables; ++i)
            script << "integer@v" << i << " = " << i << ";\n";
    }
    const Outcome run = qrlcheck_limited("after.qrl '" + path + "'");
    std::remove(path.c_str());

    EXPECT_EQ(run.err, path + ": error: not enough memory to evaluate this file\n");
    EXPECT_EQ(run.status, 2);
    const std::string earlier = "d INTEGER 4\na STRING again\n";
    ASSERT_EQ(run.out.substr(0, earlier.size()), earlier);
    std::istringstream printed(run.out.substr(earlier.size()));
    int count = 0;
    for (std::string line; std::getline(printed, line); ++count)
        ASSERT_EQ(line,
                  std::string("v").append(std::to_string(count)).append(" INTEGER ").append(std::to_string(count)));
    EXPECT_LT(count, variables);
}

}  // namespace
