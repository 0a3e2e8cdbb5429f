// Checks or unchecks a check box as a click does: the box's own event
// follows, which setting its value alone does not send.
#pragma once

#include <wx/checkbox.h>

inline void click(wxCheckBox* box, bool checked)
{
    box->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(checked ? 1 : 0);
    box->ProcessWindowEvent(event);
}
