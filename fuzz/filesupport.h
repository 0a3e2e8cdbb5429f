// The toolkit's base library and a scratch file for harnesses that read.
#pragma once

#include "scriptfile.h"

#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzcheck {

class SilentLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override {}
};

// Writes the input to a file of this process's own and gives its path.
inline wxString scratchfile(const std::uint8_t* data, std::size_t size)
{
    static const bool started = [] {
        wxInitialize();
        // The toolkit owns the log target from here.
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
        delete wxLog::SetActiveTarget(new SilentLog);
        std::setlocale(LC_CTYPE, "C.UTF-8");
        return true;
    }();
    (void)started;
    static const std::string path = "/tmp/quorlview-fuzz-" + std::to_string(getpid()) + ".qrl";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    return wxString(path);
}

}  // namespace fuzzcheck
