// "Show only matches": the listed entries that match, found a slice at a
// time on a timer, so the window answers between slices even when a million
// names are looked at. The list goes on showing what it did until they are
// all found, and then shows them in one step. A new start replaces an
// unfinished one.
#pragma once

#include "namematch.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VariableList;

class MatchFilter : public wxEvtHandler {
public:
    // mayread says whether the store is the window's to read now; shown is
    // called each time the list has come to show a new part.
    MatchFilter(VariableList& list, std::function<bool()> mayread, std::function<void()> shown);
    ~MatchFilter() override;
    MatchFilter(const MatchFilter&) = delete;
    MatchFilter& operator=(const MatchFilter&) = delete;

    // Starts showing only the listed names that hold sought (in its sought
    // form), or, with values, whose value does; none when sought is none.
    void start(std::optional<std::string> sought, const FindOptions& options);
    // Drops an unfinished part; the list stays as it is.
    void stop();
    bool running() const { return found_.has_value(); }

    // How long a slice goes on before the window has its turn (milliseconds).
    static constexpr long slicems = 20;

private:
    void slice(wxTimerEvent& event);
    void finish();

    VariableList& list_;
    std::function<bool()> mayread_;
    std::function<void()> shown_;
    wxTimer timer_;
    std::optional<std::vector<std::uint32_t>> found_;  // the matches so far, ascending
    std::optional<std::string> sought_;
    FindOptions options_;
    std::size_t next_ = 0;  // the next entry to look at
};
