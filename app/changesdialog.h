// View > Changes: every change of the last reload, removed names included,
// each with its value before and after. Choosing a name that is still
// defined (Select, a double-click or Enter) ends the dialog with it.
#pragma once

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <cstddef>
#include <functional>
#include <optional>

class ChangesDialog : public wxDialog {
public:
    enum Column { name, change, before, after, columns };
    // The text of row's column; whether row's name is still defined.
    using Text = std::function<wxString(std::size_t row, Column column)>;
    using Defined = std::function<bool(std::size_t row)>;

    ChangesDialog(wxWindow* parent, std::size_t rows, Text text, Defined defined);

    // Takes row as the one chosen when its name is still defined.
    bool pick(long row);
    // The row chosen, once the dialog ended with wxID_OK.
    std::optional<std::size_t> chosen() const { return chosen_; }
    wxListCtrl* list() const { return list_; }

private:
    wxListCtrl* list_;
    Defined defined_;
    std::optional<std::size_t> chosen_;
};
