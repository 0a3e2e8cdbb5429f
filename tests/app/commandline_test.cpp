// The viewer's command line needs no display: help, version and usage errors
// are answered by the built program before the toolkit starts.
#include "runprogram.h"
#include "version.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::Outcome;

Outcome quorlview(const std::string& args)
{
    return testing_support::runprogram(FIXTURES_DIR, QUORLVIEW_PATH, args);
}

TEST(QuorlviewOptions, AnswerWithoutAWindow)
{
    const Outcome help = quorlview("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: quorlview [-h] [--version] [FILE...]"), std::string::npos) << help.out;

    const Outcome version = quorlview("--version");
    EXPECT_EQ(version.out, "quorlview " QUORLVIEW_VERSION "\n");
    EXPECT_EQ(version.status, 0);

    const Outcome unknown = quorlview("--bogus first.qrl");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err.rfind("Unknown long option 'bogus'\n", 0), 0u) << unknown.err;
    EXPECT_EQ(unknown.out, "");
}

}  // namespace
