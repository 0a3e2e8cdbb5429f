// The progress of an open: the window answers its events while the open goes
// on, and after half a second a dialog says which file it is, how far the
// open is, and offers Cancel (a button, and Escape).
#pragma once

#include "opening.h"

#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>

class wxWindow;

// How much of total done is, in thousandths (1000 for nothing to do).
int permille(std::size_t done, std::size_t total);

// Lets the window answer while an open goes on, and shows how far it is once
// it has taken longer than delayms.
class OpenProgress : public Progress {
public:
    OpenProgress(wxWindow* parent, const wxString& path, long delayms);
    ~OpenProgress() override;
    OpenProgress(const OpenProgress&) = delete;
    OpenProgress& operator=(const OpenProgress&) = delete;

    bool answer(const wxString& what, int permille) override;

private:
    wxWindow* parent_;
    wxString path_;
    long delayms_;
    wxStopWatch watch_;
    std::unique_ptr<wxProgressDialog> dialog_;
    bool cancelled_ = false;
    bool shownonce_ = false;
    long lastshown_ = 0;
};
