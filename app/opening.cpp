#include "opening.h"

#include "messages.h"
#include "openprogress.h"
#include "quorlscript.h"
#include "scriptfile.h"
#include "scriptrun.h"
#include "valuetext.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Files smaller than this open in well under the half second after which
// progress shows; they are read and evaluated on the window's thread.
constexpr unsigned long long backgroundfrom = 4 << 20;

constexpr std::size_t noentry = static_cast<std::size_t>(-1);

// What the user reads when a file is refused before evaluation, or nothing
// when its script text can be evaluated. (A file that cannot be read is
// reported by the toolkit's log, and what was read is evaluated.)
wxString refusal(const wxString& path, const ScriptFile& file)
{
    wxString problem = wxString::FromUTF8(problemtext(file));
    if (problem.empty())
        return {};
    problem[0] = wxToupper(problem[0]);
    return messages::refused(path, file.line, problem);
}

// How far the thread that reads and evaluates is, for the window's thread.
struct Shared {
    std::atomic<bool> evaluating{false};
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> stop{false};

    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;  // guarded by mutex
};

// The warnings of the statements that defined variables, found on the
// thread that evaluated the script, which holds the store until it is done.
std::vector<VariableWarning> variablewarnings(const std::string& script, const quorlwarnings::StoreBefore& before,
                                              std::uint32_t errorline)
{
    std::vector<VariableWarning> found;
    for (quorlwarnings::Warning& warning : quorlwarnings::findwarnings(script, before, errorline)) {
        const std::size_t entry = warning.name.empty() ? noentry : quorlscript_detail::entryof(warning.name);
        if (entry != noentry)
            found.push_back({entry, std::move(warning)});
    }
    return found;
}

// Reads and evaluates, telling shared how far it is and stopping when asked.
OpenOutcome evaluatefile(const wxString& path, Shared& shared)
{
    OpenOutcome outcome;
    // Running out of memory is reported like a script error: by the time
    // the box shows, the file's text and whatever the failing statement held
    // are freed, and the variables defined before it stay in the store.
    try {
        ScriptFile file = readscript(path);
        outcome.failure = refusal(path, file);
        if (!outcome.failure.empty()) {
            outcome.line = file.line;
            return outcome;
        }
        if (shared.stop) {
            outcome.cancelled = true;
            outcome.failure = messages::cancelledwhilereading(path);
            return outcome;
        }
        shared.total = file.script.size();
        shared.evaluating = true;
        const auto goon = [&shared](std::size_t done) {
            shared.done = done;
            return !shared.stop;
        };
        const quorlwarnings::StoreBefore before = quorlwarnings::storebefore();
        const ScriptOutcome run = evaluatescriptinplace(file.script, goon, path.utf8_string());
        switch (run.ending) {
        case ScriptOutcome::Ending::finished:
            outcome.warnings = variablewarnings(file.script, before, 0);
            break;
        case ScriptOutcome::Ending::failed:
            outcome.failure = messages::scripterror(path, *run.error);
            outcome.line = run.error->line;
            outcome.warnings = variablewarnings(file.script, before, run.error->line);
            break;
        case ScriptOutcome::Ending::stopped:
            outcome.cancelled = true;
            outcome.failure = messages::cancelledafter(path, run.line);
            break;
        case ScriptOutcome::Ending::outofmemory:
            outcome.failure = messages::outofmemory(path);
            break;
        }
    } catch (const std::bad_alloc&) {
        outcome.failure = messages::outofmemory(path);
    } catch (const std::exception& e) {
        // Nothing else is expected; on the reading thread it would end the
        // program, so it ends the open instead.
        outcome.failure = messages::unexpected(path, wxString::FromUTF8(e.what()));
    }
    return outcome;
}

bool worthathread(const wxString& path)
{
    const wxFileName file(path);
    const wxULongLong size = file.FileExists() ? file.GetSize() : wxInvalidSize;
    return size != wxInvalidSize && size.GetValue() >= backgroundfrom;
}

}  // namespace

OpenOutcome readandevaluate(const wxString& path, Progress& progress, const std::atomic<bool>& stop)
{
    Shared shared;
    if (!worthathread(path))
        return evaluatefile(path, shared);

    OpenOutcome outcome;
    std::thread worker;
    try {
        worker = std::thread([&outcome, &shared, path = wxString(path.wc_str())] {
            OpenOutcome result = evaluatefile(path, shared);
            const std::lock_guard<std::mutex> lock(shared.mutex);
            outcome = std::move(result);
            shared.finished = true;
            shared.changed.notify_one();
        });
    } catch (const std::system_error&) {
        // No thread to be had (no memory for its stack, say): open it here.
        return evaluatefile(path, shared);
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            if (shared.changed.wait_for(lock, std::chrono::milliseconds(10), [&shared] { return shared.finished; }))
                break;
        }
        const std::size_t total = shared.total;
        const std::size_t done = std::min<std::size_t>(shared.done, total);
        const bool goon = shared.evaluating ? progress.answer(messages::evaluating(done, total), permille(done, total))
                                            : progress.answer(messages::reading(), -1);
        if (!goon || stop)
            shared.stop = true;
    }
    worker.join();
    return outcome;
}
