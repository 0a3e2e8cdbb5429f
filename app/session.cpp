#include "session.h"

#include "messages.h"
#include "quorlscript.h"

#include <algorithm>
#include <iterator>
#include <utility>

void Session::started()
{
    window_.showstatus(settingsproblem_.empty() ? messages::nofile() : settingsproblem_);
    settingsproblem_.clear();
}

void Session::settingsproblem(const wxString& problem)
{
    settingsproblem_ = problem;
    window_.showstatus(problem);
}

// While a file opens, the window answers and repaints, but keeps its
// commands from the store; a close asked for meanwhile stops the open at its
// next step and then closes the window.
bool Session::open(const wxString& path)
{
    if (opening_ || stopping_)
        return false;
    files_.push_back(path);
    window_.watch(files_);
    changes_ = ReloadChanges();
    OpenOutcome outcome;
    {
        opening_ = true;
        stopopen_ = false;
        const std::unique_ptr<WindowOpen> shown = window_.beginopen(path);
        outcome = readandevaluate(path, *shown, stopopen_);
        if (!stopping_ && !outcome.failure.empty())
            shown->fail(outcome.failure, path, outcome.line);
        opening_ = false;
    }
    if (stopping_) {
        window_.closenow();
        return false;
    }
    // The file's warnings now, in place of those of an earlier open of it.
    const std::string source = path.utf8_string();
    for (auto noted = warnings_.begin(); noted != warnings_.end();)
        noted = noted->second.source == source ? warnings_.erase(noted) : std::next(noted);
    for (VariableWarning& found : outcome.warnings)
        warnings_.emplace(found.entry, Noted{source, std::move(found.warning)});
    const bool listed = outcome.failure.empty();
    if (listed) {
        window_.showstatus(messages::opened(path, settingsproblem_));
        settingsproblem_.clear();
        // Names already listed keep their rows: a redefinition keeps its
        // entry's name and place, and the entries the store gained since
        // come after them.
        window_.listfirst(quorlscript::stack()->names.size());
    }
    window_.showrows();
    return listed;
}

void Session::openall(const wxArrayString& paths)
{
    for (const wxString& path : paths) {
        if (stopping_)
            break;
        open(path);
    }
}

void Session::reload()
{
    if (files_.empty() || opening_ || stopping_)
        return;
    const std::optional<std::string> selected = window_.selectedname();
    const wxArrayString files = files_;
    // The variables before, kept aside (not copied) to be compared with
    // those after; what did not change is let go after the comparison.
    // The rows show what they did until the files are open again, and then
    // change in one step: where the names stand as they stood, only the
    // rows of changed values.
    window_.holdrows();
    VariableStack& store = *quorlscript::stack();
    VariableStack before{std::move(store.names), std::move(store.values), std::move(store.types)};
    close();
    openall(files);
    const bool samenames = before.names == quorlscript::stack()->names;
    markchanges(std::move(before));
    std::optional<std::vector<std::size_t>> changed;
    if (samenames) {
        changed.emplace();
        for (const ReloadChanges::Change& change : changes_.all())
            changed->push_back(change.entry);
    }
    window_.releaserows(changed);
    if (stopping_)
        return;
    if (selected) {
        window_.selectname(*selected);
        if (window_.matching())
            reselect_ = selected;
    }
    window_.showselected();
}

void Session::close()
{
    window_.emptyrows();
    quorlscript::clear();
    changes_ = ReloadChanges();
    warnings_.clear();
    files_.clear();
    window_.watch(files_);
    window_.showstatus(messages::nofile());
}

std::vector<const quorlwarnings::Warning*> Session::warningsof(std::size_t entry) const
{
    const VariableOrigin origin = quorlscript::origin(entry);
    std::vector<const quorlwarnings::Warning*> found;
    const auto [first, last] = warnings_.equal_range(entry);
    for (auto noted = first; noted != last; ++noted)
        if (noted->second.source == origin.source && noted->second.warning.statementline == origin.line)
            found.push_back(&noted->second.warning);
    // In the order of the text.
    std::sort(found.begin(), found.end(),
              [](const quorlwarnings::Warning* a, const quorlwarnings::Warning* b) { return a->begin < b->begin; });
    return found;
}

void Session::stop()
{
    stopping_ = true;
    stopopen_ = true;
}

void Session::markchanges(VariableStack before)
{
    changes_ = ReloadChanges(std::move(before), *quorlscript::stack());
    window_.showstatus(messages::reloaded(window_.status(), changes_.count(ReloadChanges::Kind::changed),
                                          changes_.count(ReloadChanges::Kind::added),
                                          changes_.count(ReloadChanges::Kind::removed)));
}

// The count goes before what the status line said, unless that was the count
// itself.
void Session::matchesshown(std::size_t shown, std::size_t listed)
{
    const wxString status = window_.status();
    if (countstatus_.empty() || status != countstatus_)
        statusbeforecount_ = status;
    countstatus_ = messages::shownof(shown, listed, statusbeforecount_);
    window_.showstatus(countstatus_);
    if (reselect_) {
        window_.selectname(*reselect_);
        reselect_.reset();
    }
}

void Session::allshown()
{
    reselect_.reset();
    if (!countstatus_.empty() && window_.status() == countstatus_)
        window_.showstatus(statusbeforecount_);
    countstatus_.clear();
}
