#include "matchfilter.h"

#include "quorlscript.h"
#include "variablelist.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <utility>

MatchFilter::MatchFilter(VariableList& list, std::function<bool()> mayread, std::function<void()> shown)
    : list_(list), mayread_(std::move(mayread)), shown_(std::move(shown)), timer_(this)
{
    Bind(wxEVT_TIMER, &MatchFilter::slice, this);
}

MatchFilter::~MatchFilter()
{
    timer_.Stop();
}

void MatchFilter::start(std::optional<std::string> sought, const FindOptions& options)
{
    sought_ = std::move(sought);
    options_ = options;
    next_ = 0;
    found_.emplace();
    timer_.StartOnce(1);
}

void MatchFilter::stop()
{
    timer_.Stop();
    found_.reset();
}

// Entries are numbered in 32 bits in the list's map: a store beyond that
// shows its first four thousand million.
void MatchFilter::slice(wxTimerEvent&)
{
    if (!found_)
        return;
    if (!mayread_()) {
        stop();  // whoever has the store starts again when it is done
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(slicems);
    const std::size_t end = std::min(
        {list_.listed(), quorlscript::stack()->names.size(), std::size_t{std::numeric_limits<std::uint32_t>::max()}});
    if (!sought_)
        next_ = end;
    constexpr std::size_t between = 1024;  // entries looked at between looks at the clock
    while (next_ < end) {
        const std::size_t upto = std::min(end, next_ + between);
        for (; next_ < upto; ++next_) {
            if (entrymatches(next_, *sought_, options_))
                found_->push_back(static_cast<std::uint32_t>(next_));
        }
        if (next_ < end && Clock::now() >= until) {
            timer_.StartOnce(1);
            return;
        }
    }
    finish();
}

void MatchFilter::finish()
{
    std::vector<std::uint32_t> found = std::move(*found_);
    found_.reset();
    list_.showonly(std::move(found));
    if (shown_)
        shown_();
}
