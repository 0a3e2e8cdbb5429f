#include "toolkitchecks.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace {

const char* programname = "";

// A check may fail on any thread, and again and again in a loop: each place
// is told once.
void tellonce(const wxString& file, int line, const wxString& function, const wxString& condition,
              const wxString& message)
{
    static std::mutex mutex;
    static std::set<std::pair<wxString, int>> told;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!told.emplace(file, line).second)
        return;
    std::fprintf(stderr, "%s: a check inside the toolkit failed, and the program goes on: %s:%d in %s: %s%s%s\n",
                 programname, file.utf8_str().data(), line, function.utf8_str().data(), condition.utf8_str().data(),
                 message.empty() ? "" : ": ", message.utf8_str().data());
}

}  // namespace

void logtoolkitchecks(const char* program)
{
    programname = program;
    wxSetAssertHandler(tellonce);
}
