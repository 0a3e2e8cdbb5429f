// Edit > Find: a bar under the list. Text typed there selects the next name
// that contains it (and, when asked, the next value); Find Next and Find
// Previous (F3, Shift+F3, and Enter, Shift+Enter in the field) move through
// the matches and wrap, with a word in the bar; no match says so. With "Show
// only matches" checked, the list shows only the matching names while the
// bar is open.
#pragma once

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "namematch.h"
#include "rowmap.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class VariableList;

// Where the search goes from a row: the next match after it, or before it.
enum class Direction { forward, backward };

// The next of rows rows after from (or before it) for which wanted holds,
// wrapping at the ends; -1 when none does. from may be -1 (no row yet).
// wrapped says whether it went past an end.
long nextrow(long from, Direction direction, std::size_t rows, const std::function<bool(std::size_t row)>& wanted,
             bool& wrapped);

// The next of the list's rows, after from (or before it), that shows a
// variable whose name (or, with values, value) holds text, wrapping at the
// end of the list; -1 when none does. from may be -1 (no row yet). wrapped
// says whether it went past an end.
long findentry(const std::string& text, long from, Direction direction, const FindOptions& options, std::size_t rows,
               const RowMap& map, bool& wrapped);

// What the list is to show: every name, or only those that match.
struct ShownNames {
    bool onlymatches = false;
    // The text in its sought form; none when no name can hold it (it has a
    // character the names cannot).
    std::optional<std::string> sought;
    FindOptions options;
};

class FindBar : public wxPanel {
public:
    FindBar(wxWindow* parent, VariableList& list);

    // Shows the bar and puts the cursor in its field, the text selected.
    void open();
    // Hides the bar and gives the list its focus back.
    void close();
    // Moves to the next or previous match of the field's text.
    void step(Direction direction);
    // Looks for the field's text when it changed without being looked for
    // (typed while an open held the list), from the selected row on.
    void catchup();

    wxTextCtrl* field() const { return field_; }
    wxCheckBox* values() const { return values_; }
    wxCheckBox* matchcase() const { return matchcase_; }
    wxCheckBox* onlymatches() const { return onlymatches_; }
    wxString note() const { return note_->GetLabel(); }

    // What the list is to show as the bar stands.
    ShownNames shown() const;
    // Called whenever that may have changed: the text, a check box, the bar
    // opened or closed.
    std::function<void()> shownchanged;

private:
    // Searches from row from (itself included when typing).
    void search(long from, Direction direction);
    void OnKeyDown(wxKeyEvent& event);
    void tellshownchanged();
    // The check boxes' rule for what matches.
    FindOptions options() const;

    VariableList& list_;
    wxTextCtrl* field_;
    wxCheckBox* values_;
    wxCheckBox* matchcase_;
    wxCheckBox* onlymatches_;
    wxStaticText* note_;
    wxString sought_;  // the text last looked for
};
