// The built qrlcheck binary on fixture files: standard output, standard error
// and exit status, case by case. It runs in the fixture folder, so paths in
// its messages are short.
#include "version.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    std::string out, err;
    int status = -1;
};

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program from the fixture folder, after the shell command in
// before (which ends with "&&" or ";") when there is one.
Outcome run(const char* program, const std::string& args, const char* lang = "C.UTF-8", const std::string& before = "")
{
    // ctest runs cases in parallel: each needs a file of its own.
    std::string err = ::testing::TempDir() + "qrlcheck-stderr-XXXXXX";
    close(mkstemp(err.data()));
    const std::string command = std::string("cd '" FIXTURE_DIR "' && ") + before + " LC_ALL= LC_CTYPE= LANG=" + lang +
                                " '" + program + "' " + args + " 2>'" + err + "'";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.out.append(buffer.data(), n);
    const int wait = pclose(pipe);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    run.err = slurp(err);
    std::remove(err.c_str());
    return run;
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

struct Case {
    const char* what;
    std::string args;
    std::string out;
    std::string err;
    int status;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.what;
}

class Qrlcheck : public ::testing::TestWithParam<Case> {};

TEST_P(Qrlcheck, PrintsReportsAndExits)
{
    const Case& c = GetParam();
    const Outcome run = qrlcheck(c.args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
}

const std::string inventory =
    "count INTEGER 42\nin_stock BOOLEAN true\ntitle STRING Lantern\nserial BIGNUM 9007199254740993\n"
    "shelf BYTE 44\nprice FLOAT 12.50\nreorder_at INTEGER 42\n";

// A table of cases, one a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Qrlcheck, ::testing::Values(
    Case{"example", "../../examples/inventory.qrl", inventory, "", 0},
    Case{"error in the first of two files", "cli/fails-at-2.qrl cli/after.qrl",
         "a STRING again\nd INTEGER 4\n", "cli/fails-at-2.qrl:2: error: No logic value!\n", 1},
    Case{"escaped tab, backslash, control byte and line feed", "cli/escapes.qrl",
         "x\\ty INTEGER 1\npath FLOAT C:\\\\dir\\\\file\nctl STRING a\\x01b\nline\\n INTEGER 2\n", "", 0},
    Case{"non-ASCII name and a value cut inside a character", "cli/non-ascii.qrl",
         "caf\xc3\xa9 INTEGER 1\ncut STRING caf\xef\xbf\xbd\n", "", 0},
    Case{"missing file, then the next file", "cli/missing.qrl cli/after.qrl",
         "d INTEGER 4\na STRING again\n", "cli/missing.qrl: error: No such file or directory\n", 2},
    Case{"directory", "cli", "", "cli: error: Is a directory\n", 2},
    Case{"device that never ends", "/dev/zero cli/after.qrl", "d INTEGER 4\na STRING again\n",
         "/dev/zero: error: Not a regular file\n", 2},
    Case{"script error and unreadable file: the highest status", "cli/fails-at-2.qrl cli", "a INTEGER 1\n",
         "cli/fails-at-2.qrl:2: error: No logic value!\ncli: error: Is a directory\n", 2},
    Case{"plain words for a standard error", "cli/out-of-range.qrl", "n INTEGER 1\n",
         "cli/out-of-range.qrl:3: error: The number is out of range for its type.\n", 1},
    Case{"undecodable bytes after a mark", "read/utf8-bom-invalid.qrl", "",
         "read/utf8-bom-invalid.qrl:3: error: this line holds bytes that cannot be decoded in the file's encoding\n",
         2},
    Case{"no file", "", "", "qrlcheck: no file given\nUsage: qrlcheck [--json] FILE...\n", 2},
    Case{"unknown option", "--jsn cli/after.qrl", "",
         "qrlcheck: Unknown long option 'jsn'\nUsage: qrlcheck [--json] FILE...\n", 2},
    Case{"-- ends the options", "-- --json", "", "--json: error: No such file or directory\n", 2},
    Case{"standard input among files", "cli/after.qrl - < gui/first.qrl", "d INTEGER 4\na INTEGER 1\nb STRING x\n",
         "", 0},
    Case{"error on standard input", "- < gui/third-fails.qrl", "d INTEGER 4\ne INTEGER 5\n",
         "<stdin>:3: error: No logic value!\n", 1},
    Case{"version", "--version", "qrlcheck (quorlview) " QUORLVIEW_VERSION "\n", "", 0},
    Case{"JSON keeps the bytes that are not UTF-8", "--json cli/non-ascii.qrl",
         "[\n  {\n    \"name\": \"caf\xc3\xa9\",\n    \"type\": \"INTEGER\",\n    \"type_id\": 1,\n"
         "    \"value\": \"1\"\n  },\n  {\n    \"name\": \"cut\",\n    \"type\": \"STRING\",\n    \"type_id\": 3,\n"
         "    \"value\": \"caf\xef\xbf\xbd\",\n    \"value_bytes\": [\n      99,\n      97,\n      102,\n      195\n"
         "    ]\n  }\n]\n",
         "", 0}));
// clang-format on

TEST(QrlcheckJson, IsAnArrayOfVariablesInStoreOrder)
{
    const Outcome run = qrlcheck("--json cli/escapes.qrl -- cli/after.qrl");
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
    const Outcome run = qrlcheck("cli/non-ascii.qrl cli/after.qrl", "C");
    EXPECT_EQ(run.err, "cli/non-ascii.qrl:1: error: this line holds characters that the locale's encoding "
                       "(ANSI_X3.4-1968) cannot represent; use a UTF-8 locale, such as LANG=C.UTF-8\n");
    EXPECT_EQ(run.out, "d INTEGER 4\na STRING again\n");
    EXPECT_EQ(run.status, 2);
}

TEST(QrlcheckHelp, NamesEveryOptionAndTheExitStatuses)
{
    const Outcome run = qrlcheck("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* text : {"--json", "--version", "FILE:LINE: error:", "Exit status"})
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
    const Outcome run = qrlcheck_limited("cli/after.qrl '" + path + "'");
    std::remove(path.c_str());

    EXPECT_EQ(run.err, path + ": error: not enough memory to evaluate this file\n");
    EXPECT_EQ(run.status, 2);
    const std::string earlier = "d INTEGER 4\na STRING again\n";
    ASSERT_EQ(run.out.substr(0, earlier.size()), earlier);
    std::istringstream printed(run.out.substr(earlier.size()));
    int count = 0;
    for (std::string line; std::getline(printed, line); ++count)
        ASSERT_EQ(line, "v" + std::to_string(count) + " INTEGER " + std::to_string(count));
    EXPECT_LT(count, variables);
}

// The viewer's command line needs no display: help, version and usage errors
// are answered before the toolkit starts.
TEST(QuorlviewOptions, AnswerWithoutAWindow)
{
    const Outcome help = run(QUORLVIEW_PATH, "--help", "C.UTF-8");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: quorlview [-h] [--version] [FILE...]"), std::string::npos) << help.out;

    const Outcome version = run(QUORLVIEW_PATH, "--version");
    EXPECT_EQ(version.out, "quorlview " QUORLVIEW_VERSION "\n");
    EXPECT_EQ(version.status, 0);

    const Outcome unknown = run(QUORLVIEW_PATH, "--bogus gui/first.qrl");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err.rfind("Unknown long option 'bogus'\n", 0), 0u) << unknown.err;
    EXPECT_EQ(unknown.out, "");
}

}  // namespace
