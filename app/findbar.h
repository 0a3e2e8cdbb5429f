// Edit > Find: a bar under the list. Text typed there selects the next name
// that contains it (and, when asked, the next value); Find Next and Find
// Previous (F3, Shift+F3, and Enter, Shift+Enter in the field) move through
// the matches and wrap, with a word in the bar; no match says so.
#pragma once

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstddef>
#include <string>

// Where the search goes from a row: the next match after it, or before it.
enum class Direction { forward, backward };

struct FindOptions {
    bool values = false;     // values match too
    bool matchcase = false;  // otherwise ASCII letters match either case
};

// The row of the next listed variable, after from (or before it), whose name
// (or, with values, value) holds text, wrapping at the end of the list; -1
// when none does. from may be -1 (no row yet). wrapped says whether it went
// past an end.
long findentry(const std::string& text, long from, Direction direction, const FindOptions& options, std::size_t listed,
               bool& wrapped);

class FindBar : public wxPanel {
public:
    FindBar(wxWindow* parent, wxListBox* list);

    // Shows the bar and puts the cursor in its field, the text selected.
    void open();
    // Moves to the next or previous match of the field's text.
    void step(Direction direction);
    // Looks for the field's text when it changed without being looked for
    // (typed while an open held the list), from the selected row on.
    void catchup();

    wxTextCtrl* field() const { return field_; }
    wxCheckBox* values() const { return values_; }
    wxCheckBox* matchcase() const { return matchcase_; }
    wxString note() const { return note_->GetLabel(); }

private:
    // Searches from row from (itself included when typing).
    void search(long from, Direction direction);
    void OnKeyDown(wxKeyEvent& event);

    wxListBox* list_;
    wxTextCtrl* field_;
    wxCheckBox* values_;
    wxCheckBox* matchcase_;
    wxStaticText* note_;
    wxString sought_;  // the text last looked for
};
