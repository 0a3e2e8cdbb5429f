// Time from File > Open to the window being idle again with the list shown,
// in the real window, the peak memory the first open adds (run one size a
// process for that figure), the longest time the window's thread went without
// handling an event during the open (the largest gap between the ticks of a
// timer of 20 ms), and the time from typing the last name into the list until
// it is selected: each keystroke searches from the top, so this is the longest
// such search. Needs a display (or xvfb-run). The script is
// written a little at a time, so the first open finds a heap that has never
// grown, as a user's does.
// The details pane's update: the longest time from a change of selection
// (spread over the whole list) until the pane shows the variable and the
// window has drawn it.
// Show only matches: typing the last name's beginning a character at a time in the
// find bar, the longest time from a keystroke until the list shows only the
// matches (each keystroke waits for that); then the same typed at a typist's
// pace, 100 ms a key, the time from the last keystroke until the list is
// complete and the longest gap meanwhile; and unchecking it, the time until
// the whole list is back.
// Sorting: a click on the Name header until the list is sorted and idle;
// and the model's one reset with every row listed.
// Usage: window_bench [VARIABLES...] [--repetitions N] [--no-typing]
#include "checkboxclick.h"
#include "detailspane.h"
#include "findbar.h"
#include "peakmemory.h"
#include "quorlscript.h"
#include "quorlview.h"
#include "reloadchanges.h"
#include "roworder.h"
#include "scriptdata.h"
#include "variablelist.h"

#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Answers the file dialog with the benchmark's file and notes when the
// dialog closed: the measured time starts there.
class OpenHook : public wxModalDialogHook {
public:
    wxString path;
    Clock::time_point closed;
    bool unexpected = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files) {
            unexpected = true;
            if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
                std::fprintf(stderr, "unexpected box: %s\n", box->GetMessage().utf8_str().data());
            return wxID_OK;
        }
        files->SetPath(path);
        for (int i = 0; i < 1000 && files->GetPath() != path; ++i) {
            wxYield();
            wxMilliSleep(2);
        }
        closed = Clock::now();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// Runs the event loop until a pass finds nothing left to do, then paints.
void waitidle(wxWindow* window)
{
    for (;;) {
        const Clock::time_point start = Clock::now();
        wxYield();
        if (!wxTheApp->Pending() && Clock::now() - start < std::chrono::milliseconds(5))
            break;
    }
    window->Update();
}

// Seconds from typing the last listed name until the list selects it and is
// idle, or -1 when it never does.
double typetofind(MainFrame* frame)
{
    VariableList* list = frame->listBox;
    const long last = static_cast<long>(list->rowcount()) - 1;
    const wxString name = list->rowname(static_cast<std::size_t>(last));
    frame->Raise();
    list->SetFocus();
    waitidle(frame);
    const Clock::time_point start = Clock::now();
    wxUIActionSimulator().Text(name.utf8_str());
    while (list->selectedrow() != last && Clock::now() - start < std::chrono::seconds(60))
        wxYield();
    waitidle(frame);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    wxUIActionSimulator().Char(WXK_ESCAPE);
    waitidle(frame);
    return list->selectedrow() == last ? seconds : -1;
}

// Ticks every 20 ms while it runs and keeps the largest gap between two
// ticks, or between the start or the end and the nearest tick: the longest
// time the window's thread handled no event.
class GapWatch {
public:
    GapWatch()
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
    }
    void start()
    {
        longest_ = 0;
        last_ = Clock::now();
        timer_.Start(20);
    }
    double stop()
    {
        tick();
        timer_.Stop();
        return longest_;
    }

private:
    void tick()
    {
        const Clock::time_point now = Clock::now();
        longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
        last_ = now;
    }

    wxTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

// Seconds of the longest details pane update; -1 when it shows another variable.
double paneupdate(MainFrame* frame)
{
    const auto count = static_cast<std::size_t>(frame->listBox->rowcount());
    if (count == 0 || !frame->detailsPane->IsShown())
        return -1;
    double longest = 0;
    for (std::size_t k = 0; k < 100; ++k) {
        const auto row = static_cast<int>(k == 0 ? count - 1 : (k * 7919) % count);
        const Clock::time_point start = Clock::now();
        frame->listBox->selectrow(row);
        frame->Update();
        wxYield();
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        if (frame->detailsPane->name()->GetValue() != frame->listBox->rowname(static_cast<unsigned>(row)))
            return -1;
    }
    return longest;
}

// Seconds of the longest Edit > Find step: from the first row, to the
// last name, passing over every other one; -1 when it does not get there.
double findstep(MainFrame* frame)
{
    const int last = static_cast<int>(frame->listBox->rowcount()) - 1;
    const wxString name = frame->listBox->rowname(static_cast<unsigned>(last));
    frame->listBox->selectrow(0);
    frame->findBar->open();
    frame->findBar->field()->ChangeValue(name);
    const Clock::time_point start = Clock::now();
    frame->findBar->step(Direction::forward);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    frame->findBar->Hide();
    return frame->listBox->selectedrow() == last ? seconds : -1;
}

// Runs the event loop until the list shows what the find bar asks.
void waitmatches(MainFrame* frame)
{
    while (frame->matching())
        wxYield();
    waitidle(frame);
}

struct Filtering {
    double keystroke = -1;  // the longest, each waited for; -1 when the list was wrong
    double complete = -1;   // from the last of keys typed at 100 ms a key
    double longestgap = 0;  // while those were typed and shown
    double unfilter = -1;   // unchecked, until the whole list is back
};

Filtering filtering(MainFrame* frame, GapWatch& gaps)
{
    // The last name's beginning, a character more each time.
    const wxString name = frame->listBox->rowname(frame->listBox->rowcount() - 1);
    std::vector<wxString> typed;
    for (std::size_t length = 1; length <= std::min<std::size_t>(name.length(), 10); ++length)
        typed.push_back(name.Left(length));
    Filtering result;
    FindBar& bar = *frame->findBar;
    bar.open();
    bar.field()->ChangeValue("");
    click(bar.onlymatches(), true);
    waitmatches(frame);
    double longest = 0;
    for (const wxString& text : typed) {
        const Clock::time_point start = Clock::now();
        bar.field()->SetValue(text);
        waitmatches(frame);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    const wxString last = frame->listBox->rowcount() ? frame->listBox->rowname(0) : wxString();
    const bool right = last.StartsWith(typed.back());
    bar.field()->ChangeValue("");
    click(bar.onlymatches(), false);
    click(bar.onlymatches(), true);  // the whole list again, the box checked
    waitmatches(frame);

    gaps.start();
    Clock::time_point lastkey;
    for (const wxString& text : typed) {
        while (lastkey != Clock::time_point() && Clock::now() - lastkey < std::chrono::milliseconds(100))
            wxYield();
        bar.field()->SetValue(text);
        lastkey = Clock::now();
    }
    waitmatches(frame);
    result.complete = std::chrono::duration<double>(Clock::now() - lastkey).count();
    result.longestgap = gaps.stop();
    result.keystroke = right ? longest : -1;

    const Clock::time_point start = Clock::now();
    click(bar.onlymatches(), false);
    waitmatches(frame);
    result.unfilter = std::chrono::duration<double>(Clock::now() - start).count();
    bar.close();
    if (frame->listBox->rowcount() != quorlscript::stack()->names.size())
        result.unfilter = -1;
    return result;
}

// Seconds from a click on the Name header until the list is sorted and
// idle; the list goes back to the file's order after it. -1 when the rows
// are not in order.
double sortbyname(MainFrame* frame)
{
    VariableList* list = frame->listBox;
    waitidle(frame);
    const Clock::time_point start = Clock::now();
    gtk_tree_view_column_clicked(GTK_TREE_VIEW_COLUMN(list->viewcolumn(VariableList::name)->GetGtkHandle()));
    waitidle(frame);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const bool sorted = list->sortkey() == SortKey::name && list->rowcount() > 1 &&
                        naturalcompare(list->rowname(0).utf8_string(), list->rowname(1).utf8_string()) <= 0;
    list->sortby(SortKey::fileorder, false);
    waitidle(frame);
    return sorted ? seconds : -1;
}

// Seconds of the model's one reset with every listed row: what an open, a
// reload or the filter's change of rows costs beyond finding the rows.
double modelreset(MainFrame* frame)
{
    waitidle(frame);
    const Clock::time_point start = Clock::now();
    frame->listBox->listfirst(frame->listBox->listed());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Reload {
    double seconds;       // -1 when the reload marked a change
    double peakgrowthmb;  // how much more memory the process held at its peak than before
    double compareseconds;
};

// File > Reload of what is open, from the command to idle, and the
// comparison of the variables before and after alone (on a copy of the
// store, so that all of them are compared, as after a reload that changed
// nothing).
Reload reloadandcompare(MainFrame* frame)
{
    wxCommandEvent reload(wxEVT_MENU, ID_RELOAD);
    resetpeakmemory();
    const long before = peakmemorykb();
    const Clock::time_point start = Clock::now();
    frame->ProcessWindowEvent(reload);
    waitidle(frame);
    const double reloading = std::chrono::duration<double>(Clock::now() - start).count();
    const double growth = double(peakmemorykb() - before) / 1024.0;
    VariableStack copy = *quorlscript::stack();
    const Clock::time_point comparing = Clock::now();
    const bool same = ReloadChanges(std::move(copy), *quorlscript::stack()).empty();
    const double compared = std::chrono::duration<double>(Clock::now() - comparing).count();
    return {frame->changes().empty() && same ? reloading : -1, growth, compared};
}

// The script a size is measured with, gone when the measuring ends, however
// it ends.
struct ScratchScript {
    explicit ScratchScript(std::size_t n) : path("/tmp/window_bench-" + std::to_string(getpid()) + ".qrl")
    {
        writestatements(path, n);
    }
    ~ScratchScript() { std::remove(path.c_str()); }
    ScratchScript(const ScratchScript&) = delete;
    ScratchScript& operator=(const ScratchScript&) = delete;

    std::string path;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes;
    int repetitions = 5;
    bool typing = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc)
            repetitions = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--no-typing") == 0)
            typing = false;
        else
            sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    }
    if (sizes.empty())
        sizes = {100'000, 1'000'000};

    wxApp::SetInstance(new quorlview);
    int fakeargc = 1;
    if (!wxEntryStart(fakeargc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The toolkit could not start: is there a display?\n");
        return 1;
    }
    auto* frame = dynamic_cast<MainFrame*>(wxTheApp->GetTopWindow());
    waitidle(frame);

    OpenHook hook;
    hook.Register();
    std::printf("%12s %14s %16s %18s %16s %16s %16s %16s %16s %16s %18s %16s %16s %16s %16s %16s %16s %16s\n",
                "variables", "file MB", "open-to-idle s", "peak growth MB", "x file size", "type-to-find s",
                "longest gap s", "find step s", "pane update s", "reload s", "reload growth MB", "compare s",
                "filter key s", "filter done s", "filter gap s", "unfilter s", "sort by name s", "model reset s");
    for (const std::size_t n : sizes) {
        const ScratchScript script(n);
        const std::string& path = script.path;
        const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(path));
        hook.path = path;
        std::vector<double> seconds, growth;
        double longestgap = 0;
        GapWatch gaps;
        for (int r = 0; r < repetitions; ++r) {
            wxCommandEvent close(wxEVT_MENU, ID_CLOSE);
            frame->ProcessWindowEvent(close);
            waitidle(frame);
            resetpeakmemory();
            const long before = peakmemorykb();
            wxCommandEvent open(wxEVT_MENU, ID_OPEN);
            gaps.start();
            frame->ProcessWindowEvent(open);
            waitidle(frame);
            const Clock::time_point idle = Clock::now();
            longestgap = std::max(longestgap, gaps.stop());
            seconds.push_back(std::chrono::duration<double>(idle - hook.closed).count());
            // Later opens reuse the memory the first one left to the allocator.
            if (r == 0)
                growth.push_back(double(peakmemorykb() - before) / 1024.0);
            if (frame->listBox->rowcount() != quorlscript::stack()->names.size() || hook.unexpected) {
                std::fprintf(stderr, "the list does not show the store\n");
                return 1;
            }
        }
        const double find = typing ? typetofind(frame) : 0;
        if (find < 0) {
            std::fprintf(stderr, "typing the last name did not select it\n");
            return 1;
        }
        const double step = findstep(frame);
        if (step < 0) {
            std::fprintf(stderr, "finding the last name did not select it\n");
            return 1;
        }
        const double pane = paneupdate(frame);
        if (pane < 0) {
            std::fprintf(stderr, "the details pane did not follow the selection\n");
            return 1;
        }
        const Reload reloaded = reloadandcompare(frame);
        if (reloaded.seconds < 0) {
            std::fprintf(stderr, "a reload of the same file marked a change\n");
            return 1;
        }
        const Filtering filtered = filtering(frame, gaps);
        if (filtered.keystroke < 0 || filtered.unfilter < 0) {
            std::fprintf(stderr, "showing only the matches, or the whole list again, went wrong\n");
            return 1;
        }
        const double sorting = sortbyname(frame);
        if (sorting < 0) {
            std::fprintf(stderr, "a click on the Name header did not sort the list\n");
            return 1;
        }
        const double reset = modelreset(frame);
        const double mb = double(bytes) / (1 << 20);
        std::printf(
            "%12zu %14.1f %16.3f %18.1f %16.1f %16.3f %16.3f %16.3f %16.3f %16.3f %18.1f %16.3f %16.3f %16.3f %16.3f "
            "%16.3f %16.3f %16.3f\n",
            n, mb, median(seconds), median(growth), median(growth) / mb, find, longestgap, step, pane, reloaded.seconds,
            reloaded.peakgrowthmb, reloaded.compareseconds, filtered.keystroke, filtered.complete, filtered.longestgap,
            filtered.unfilter, sorting, reset);
        std::fflush(stdout);
    }
    frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
