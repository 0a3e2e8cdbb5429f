// A failed check inside the toolkit, in the programs users run: told once on
// standard error for each place, and the program goes on.
#include "toolkitchecks.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

#include <string>

namespace {

void failtwice()
{
    for (int i = 0; i < 2; ++i)
        wxFAIL_MSG("the check under test");
}

TEST(ToolkitChecks, EachPlaceIsToldOnceAndTheProgramGoesOn)
{
    const wxAssertHandler_t before = wxSetAssertHandler(nullptr);
    logtoolkitchecks("someprogram");
    ::testing::internal::CaptureStderr();
    failtwice();
    failtwice();
    wxFAIL_MSG("another place");
    const std::string told = ::testing::internal::GetCapturedStderr();
    wxSetAssertHandler(before);

    EXPECT_EQ(told.find("someprogram: a check inside the toolkit failed, and the program goes on: "), 0u) << told;
    EXPECT_NE(told.find("the check under test"), std::string::npos) << told;
    EXPECT_EQ(told.find("the check under test"), told.rfind("the check under test")) << told;
    EXPECT_NE(told.find("another place"), std::string::npos) << told;
}

}  // namespace
