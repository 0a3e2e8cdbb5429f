// The harness of the window tests: the real main window on a (virtual)
// display, driven by real events. Every modal dialog is caught by the
// toolkit's test hooks; one that a test did not expect fails the test and is
// cancelled at once. ExpectBox and ExpectOpen answer the boxes and the file
// dialog a test expects; Window makes a fresh MainFrame on an empty store for
// each test.
#pragma once

#include "quorlscript.h"
#include "quorlview.h"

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

#include <vector>

// Readable failure messages for the toolkit's strings.
inline void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_string() << '"';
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
        for (int i = 0; i < 500 && dialog->GetPath() != path_; ++i) {
            wxYield();
            wxMilliSleep(5);
        }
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

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        quorlscript::clear();
        frame = new MainFrame();
        frame->Show(true);
        wxYield();
    }
    void TearDown() override
    {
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

    void doubleclick()
    {
        wxCommandEvent event(wxEVT_LISTBOX_DCLICK, ID_LISTBOX);
        event.SetEventObject(frame->listBox);
        frame->listBox->ProcessWindowEvent(event);
    }

    void open(const wxString& path) { wxTEST_DIALOG(command(ID_OPEN), ExpectOpen(path)); }

    Box openfailing(const wxString& path)
    {
        Box box;
        wxTEST_DIALOG(command(ID_OPEN), ExpectOpen(path), ExpectBox(box));
        return box;
    }

    Box details(int position)
    {
        frame->listBox->SetSelection(position);
        Box box;
        wxTEST_DIALOG(doubleclick(), ExpectBox(box));
        return box;
    }

    std::vector<wxString> listed() const
    {
        std::vector<wxString> items;
        for (unsigned i = 0; i < frame->listBox->GetCount(); ++i)
            items.push_back(frame->listBox->GetString(i));
        return items;
    }

    wxString status() const { return frame->GetStatusBar()->GetStatusText(0); }

    // Presses Enter in the focused window and gives the box that opens.
    Box pressenter()
    {
        Box box;
        const auto press = [&box] {
            wxUIActionSimulator().Char(WXK_RETURN);
            for (int i = 0; i < 100 && box.caption.empty(); ++i) {
                wxYield();
                wxMilliSleep(10);
            }
        };
        wxTEST_DIALOG(press(), ExpectBox(box));
        return box;
    }

    wxWeakRef<MainFrame> frame;
};

using Names = std::vector<wxString>;
