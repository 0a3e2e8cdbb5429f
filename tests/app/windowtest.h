// The harness of the window tests: the real main window on a (virtual)
// display, driven by real events. Every modal dialog is caught by the
// toolkit's test hooks; one that a test did not expect fails the test and is
// cancelled at once. ExpectBox and ExpectOpen answer the boxes and the file
// dialog a test expects; Window makes a fresh MainFrame on an empty store for
// each test.
#pragma once

#include "detailspane.h"
#include "quorlscript.h"
#include "quorlview.h"
#include "variablelist.h"

#include <gtest/gtest.h>

class FailFastHook;
#define wxTEST_DIALOG_HOOK_CLASS FailFastHook
#include <wx/testing.h>

#include <wx/cmdline.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dnd.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <wx/clipbrd.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Readable failure messages for the toolkit's strings.
inline void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_string() << '"';
}

// Lets the window handle its events until done() holds, for at most the
// given time; gives whether it came to hold. Every test that waits for the
// window waits through here.
inline bool waituntil(const std::function<bool()>& done, long milliseconds = 5000)
{
    const wxLongLong until = wxGetLocalTimeMillis() + milliseconds;
    for (;;) {
        if (done())
            return true;
        if (wxGetLocalTimeMillis() >= until)
            return false;
        wxYield();
        wxMilliSleep(5);
    }
}

// Lets the window handle its events for a while, where there is nothing to
// wait for but GTK's own work (laying out, a window manager's placing).
inline void letrun(long milliseconds)
{
    waituntil([] { return false; }, milliseconds);
}

class FailFastHook : public wxTestingModalHook {
public:
    FailFastHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func) {}

protected:
    int Enter(wxDialog* dialog) override
    {
        const int result = wxTestingModalHook::Enter(dialog);
        return result == wxID_NONE ? wxID_CANCEL : result;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};

struct Box {
    wxString message;
    wxString caption;
    long style = 0;
};

// Records a message box and dismisses it with OK.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    explicit ExpectBox(Box& seen) : seen_(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        seen_.message = dialog->GetMessage();
        seen_.caption = dialog->GetCaption();
        seen_.style = dialog->GetMessageDialogStyle() & (wxOK | wxCANCEL | wxYES_NO | wxICON_MASK);
        return wxID_OK;
    }

private:
    Box& seen_;
};

struct FileDialogSeen {
    wxString title, wildcard;
    long style = 0;
};

// Picks a file in the open dialog, or cancels it when the path is empty.
class ExpectOpen : public wxExpectModalBase<wxFileDialog, ExpectOpen> {
public:
    explicit ExpectOpen(const wxString& path, FileDialogSeen* seen = nullptr) : path_(path), seen_(seen) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (seen_)
            *seen_ = {dialog->GetMessage(), dialog->GetWildcard(), dialog->GetWindowStyle()};
        if (path_.empty())
            return wxID_CANCEL;
        // The GTK chooser takes the path asynchronously.
        dialog->SetPath(path_);
        waituntil([dialog, this] { return dialog->GetPath() == path_; }, 2500);
        EXPECT_EQ(dialog->GetPath(), path_) << "the file chooser did not take the path";
        return wxID_OK;
    }

private:
    wxString path_;
    FileDialogSeen* seen_;
};

inline wxString fixture(const char* name)
{
    return wxString(FIXTURE_DIR "/") + name;
}

// A fixture of the reading's own tests: files whose bytes are the point.
inline wxString readingfixture(const char* name)
{
    return wxString(READING_FIXTURE_DIR "/") + name;
}

// Turns a checkable menu item over as a click on it does.
inline void toggle(MainFrame* frame, int id)
{
    wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
    item->Check(!item->IsChecked());
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    event.SetInt(item->IsChecked() ? 1 : 0);
    frame->ProcessWindowEvent(event);
}

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        quorlscript::clear();
        frame = new MainFrame();
        frame->Show(true);
        wxYield();
    }
    // A test that turned File > Reload When Files Change on leaves it off,
    // as the saved settings have it by default, even when it failed.
    void TearDown() override
    {
        if (frame && frame->GetMenuBar()->IsChecked(ID_RELOADONCHANGE))
            toggle(frame, ID_RELOADONCHANGE);
        if (frame)
            frame->Destroy();
        wxYield();
    }

    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    // A double-click on the selected row, as the data view reports it.
    void doubleclick()
    {
        wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_ACTIVATED, frame->listBox, frame->listBox->GetSelection());
        frame->listBox->ProcessWindowEvent(event);
    }

    void open(const wxString& path) { wxTEST_DIALOG(command(ID_OPEN), ExpectOpen(path)); }

    // Opens path with File > Reload When Files Change on.
    void openwatched(const wxString& path)
    {
        if (!frame->GetMenuBar()->IsChecked(ID_RELOADONCHANGE))
            toggle(frame, ID_RELOADONCHANGE);
        open(path);
    }

    Box openfailing(const wxString& path)
    {
        Box box;
        wxTEST_DIALOG(command(ID_OPEN), ExpectOpen(path), ExpectBox(box));
        return box;
    }

    Box details(int position)
    {
        frame->listBox->selectrow(position);
        Box box;
        wxTEST_DIALOG(doubleclick(), ExpectBox(box));
        return box;
    }

    // The rows as their Name column shows them.
    std::vector<wxString> listed() const
    {
        std::vector<wxString> items;
        for (std::size_t i = 0; i < frame->listBox->rowcount(); ++i)
            items.push_back(frame->listBox->rowname(i));
        return items;
    }

    wxString status() const { return frame->GetStatusBar()->GetStatusText(0); }

    // Presses Enter in the focused window and gives the box that opens.
    Box pressenter()
    {
        Box box;
        const auto press = [&box] {
            wxUIActionSimulator().Char(WXK_RETURN);
            waituntil([&box] { return !box.caption.empty(); }, 1000);
        };
        wxTEST_DIALOG(press(), ExpectBox(box));
        return box;
    }

    wxWeakRef<MainFrame> frame;
};

using Names = std::vector<wxString>;

// What several parts of the window's tests share: scratch files, big
// scripts, acting while a file opens, waiting for the list.

// Files no one should write, made once in a scratch folder.
struct HostileFiles {
    wxString dir = wxFileName::CreateTempFileName("quorlview-hostile");
    wxString nuls, chain, everybyte, huge;

    HostileFiles()
    {
        wxRemoveFile(dir);
        wxMkdir(dir);
        nuls = write("nuls.qrl", std::string(4096, '\0'));
        std::string text = "integer@v0 = 1;\n";
        for (int i = 1; i < 100000; ++i)
            text += "integer@v" + std::to_string(i) + " = $v" + std::to_string(i - 1) + ";\n";
        chain = write("chain.qrl", text);
        text.clear();
        for (int b = 0; b < 256; ++b)
            if (b != ' ' && b != '=' && b != ';')
                text += "string@n" + std::string(1, char(b)) + "x = \"" + std::string(1, char(b)) + "\";\n";
        everybyte = write("everybyte.qrl", text);
        huge = write("huge.qrl", "string@" + std::string(1 << 20, 'n') + " = \"" + std::string(1 << 20, 'v') + "\";\n");
    }
    ~HostileFiles() { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

    wxString write(const char* name, const std::string& bytes) const
    {
        const wxString path = dir + "/" + name;
        wxFile(path, wxFile::write).Write(bytes.data(), bytes.size());
        return path;
    }
};

// A folder of this test process's own under the temporary folder: the
// window's tests run side by side, the same test in two processes.
inline std::string scratchfolder(const std::string& name)
{
    return ::testing::TempDir() + name + "-" + std::to_string(wxGetProcessId());
}

inline const HostileFiles& hostile()
{
    static const HostileFiles files;
    return files;
}

// A script of count variables "v0" to "v<count-1>", each as big as its number,
// written once into the scratch folder.
inline wxString bigscript(int count)
{
    static std::map<int, wxString> written;
    auto found = written.find(count);
    if (found == written.end()) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "integer@v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
        found = written.emplace(count, hostile().write(("big" + std::to_string(count) + ".qrl").c_str(), text)).first;
    }
    return found->second;
}

// The open's progress dialog, when one is on the screen.
inline wxGenericProgressDialog* progressdialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

// Runs act on each tick of a timer of 5 ms during what, as a user's hand
// would act while a file opens; act gives true once it has acted. Gives how
// many ticks the window's thread handled meanwhile.
inline int duringopen(const std::function<void()>& what, const std::function<bool()>& act)
{
    int ticks = 0;
    bool acted = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        if (!acted)
            acted = act();
    });
    timer.Start(5);
    what();
    timer.Stop();
    return ticks;
}

inline wxArrayString files(std::initializer_list<wxString> paths)
{
    wxArrayString out;
    for (const wxString& path : paths)
        out.push_back(path);
    return out;
}

// Lets the window answer events until the list shows names, for at most
// the given time; gives whether it did.
inline bool waitforlist(MainFrame* frame, const Names& names, int milliseconds = 5000)
{
    return waituntil(
        [frame, &names] {
            Names now;
            for (std::size_t row = 0; row < frame->listBox->rowcount(); ++row)
                now.push_back(frame->listBox->rowname(row));
            return now == names;
        },
        milliseconds);
}

// The Name column of the selected row, or nothing.
inline wxString selectedname(MainFrame* frame)
{
    const long row = frame->listBox->selectedrow();
    return row >= 0 ? frame->listBox->rowname(static_cast<std::size_t>(row)) : wxString();
}

// Selects the first row whose Name column shows name; false when none does.
inline bool selectnamed(MainFrame* frame, const wxString& name)
{
    for (std::size_t row = 0; row < frame->listBox->rowcount(); ++row)
        if (frame->listBox->rowname(row) == name) {
            frame->listBox->selectrow(static_cast<long>(row));
            return true;
        }
    return false;
}

inline wxString clipboardtext()
{
    const wxClipboardLocker clipboard;
    wxTextDataObject data;
    if (!clipboard || !wxTheClipboard->GetData(data))
        return "(nothing)";
    return data.GetText();
}

inline bool enabled(MainFrame* frame, int id)
{
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return frame->GetMenuBar()->FindItem(id)->IsEnabled();
}
