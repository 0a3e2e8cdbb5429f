#include "openprogress.h"

#include "filenames.h"

#include "messages.h"

#include <wx/app.h>
#include <wx/button.h>

namespace {

// How often the progress dialog is redrawn (milliseconds).
constexpr long redrawms = 100;

}  // namespace

int permille(std::size_t done, std::size_t total)
{
    return total ? static_cast<int>(1000.0 * static_cast<double>(done) / static_cast<double>(total)) : 1000;
}

OpenProgress::OpenProgress(wxWindow* parent, const wxString& path, long delayms)
    : parent_(parent), path_(shownname(path)), delayms_(delayms)
{
}

OpenProgress::~OpenProgress() = default;

bool OpenProgress::answer(const wxString& what, int permille)
{
    if (!dialog_ && watch_.Time() >= delayms_) {
        dialog_ = std::make_unique<wxProgressDialog>(messages::openingcaption(), path_ + "\n" + what, 1000, parent_,
                                                     wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
        // The dialog disables the window it belongs to, and GTK drops a close
        // request (the close box, the window manager's) for a disabled
        // window: the window is enabled again, so that closing it stops the
        // open and ends the program. Its commands wait behind the store's gate.
        parent_->Enable();
    }
    // The dialog is redrawn a few times a second, enough to read; the
    // window's events are handled at every call.
    if (dialog_ && (!shownonce_ || watch_.Time() - lastshown_ >= redrawms)) {
        const wxString message = path_ + "\n" + what;
        const bool goon = permille < 0 ? dialog_->Pulse(message) : dialog_->Update(permille, message);
        if (!goon)
            cancelled_ = true;
        shownonce_ = true;
        lastshown_ = watch_.Time();
    } else if (dialog_ && dialog_->WasCancelled()) {
        cancelled_ = true;
    }
    wxTheApp->Yield(true);
    return !cancelled_;
}
