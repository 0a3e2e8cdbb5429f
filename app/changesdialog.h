// View > Changes: every change of the last reload, removed names included,
// each with its value before and after, and the selected change's values
// whole below the list. Choosing a name that is still defined (Select, a
// double-click or Enter) ends the dialog with it.
#pragma once

#include "valueview.h"

#include <wx/dataview.h>
#include <wx/dialog.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class ChangesDialog : public wxDialog {
public:
    enum Column { name, change, before, after, columns };
    // The whole text of row's column (of a value, without its type); the
    // type of the value in row's column, or nothing; whether row's name is
    // still defined.
    using Text = std::function<wxString(std::size_t row, Column column)>;
    using Type = std::function<wxString(std::size_t row, Column column)>;
    using Defined = std::function<bool(std::size_t row)>;

    ChangesDialog(wxWindow* parent, std::size_t rows, Text text, Type type, Defined defined);
    ~ChangesDialog() override;

    // Takes row as the one chosen when its name is still defined.
    bool pick(long row);
    // The row chosen, once the dialog ended with wxID_OK.
    std::optional<std::size_t> chosen() const { return chosen_; }

    std::size_t rows() const;
    // What a cell shows: a long value's beginning and its type, on one line.
    wxString cell(std::size_t row, Column column) const;
    // The selected row, or -1.
    long selected() const;
    void select(std::size_t row);
    const ValueView& wholebefore() const { return *before_; }
    const ValueView& wholeafter() const { return *after_; }
    wxDataViewCtrl* list() const { return list_; }

private:
    void showwhole();
    wxString withtype(const wxString& value, std::size_t row, Column column) const;

    Text text_;
    Type type_;
    Defined defined_;
    wxDataViewCtrl* list_;
    class Model;
    Model* model_;
    std::unique_ptr<ValueView> before_;
    std::unique_ptr<ValueView> after_;
    std::optional<std::size_t> chosen_;
};
