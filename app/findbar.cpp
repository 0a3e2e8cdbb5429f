/*
 * Turns the field's text into a selected row, and into the ShownNames that says which names the
 * list is to show. Typing, stepping and catchup end in search, which has findentry and nextrow
 * pick a row, selects it and words the note. Rows are positions in the list as it stands; the
 * RowMap turns them into entries of the stack's names. search keeps the text in sought_, so that
 * catchup can tell whether the field has changed since.
 */
#include "findbar.h"

#include "messages.h"
#include "namematch.h"
#include "narrowtext.h"
#include "quorlscript.h"
#include "variablelist.h"

#include <boost/any.hpp>
#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

// Takes at most rows steps, so no row is tried twice and from itself comes last: from row 2 of 3,
// forward tries 0, 1, 2. A lone match on the selected row is thus found again, with wrapped set.
// No rows gives -1.
long nextrow(long from, Direction direction, std::size_t rows, const std::function<bool(std::size_t row)>& wanted,
             bool& wrapped)
{
    wrapped = false;
    const auto count = static_cast<long>(rows);
    const long step = direction == Direction::forward ? 1 : -1;
    long row = from;
    for (long tried = 0; tried < count; ++tried) {
        row += step;
        if (row >= count || row < 0) {
            row = row >= count ? 0 : count - 1;
            // Coming in from -1 is no wrap: forward starts at row 0, and backward steps to -2 and
            // is brought to the last row.
            wrapped = from >= 0;
        }
        if (wanted(static_cast<std::size_t>(row)))
            return row;
    }
    return -1;
}

long findentry(const std::string& text, long from, Direction direction, const FindOptions& options, std::size_t rows,
               const RowMap& map, bool& wrapped)
{
    wrapped = false;
    // Empty text is refused here, before it can count as held by every name.
    if (text.empty())
        return -1;
    const std::string sought = soughtform(text, options.matchcase);
    const std::size_t entries = quorlscript::stack()->names.size();
    return nextrow(
        from, direction, rows,
        [&](std::size_t row) {
            // The bound comes first, since an entry past the names must not reach entrymatches.
            const std::size_t entry = map.entry(row);
            return entry < entries && entrymatches(entry, sought, options);
        },
        wrapped);
}

namespace {

// The bar's width in a window of the default 500 pixels, within the
// window's margins.
constexpr int narrowestbar = 500 - 2 * 20 - 10;

}  // namespace

FindBar::FindBar(wxWindow* parent, VariableList& list) : wxPanel(parent), list_(list)
{
    field_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    values_ = new wxCheckBox(this, wxID_ANY, _("&Values too"));
    matchcase_ = new wxCheckBox(this, wxID_ANY, _("Match &case"));
    onlymatches_ = new wxCheckBox(this, wxID_ANY, _("Show &only matches"));
    auto* previous = new wxButton(this, wxID_ANY, _("&Previous"));
    auto* next = new wxButton(this, wxID_ANY, _("&Next"));
    note_ = new wxStaticText(this, wxID_ANY, wxEmptyString);

    // Two rows, so that the bar fits the window's width.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, _("Find:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    top->Add(field_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    top->Add(previous, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    top->Add(next, 0, wxALIGN_CENTER_VERTICAL);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(values_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    bottom->Add(matchcase_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    // The check boxes share a row where the window's narrowest width holds
    // them, as in English; the last goes on a row of its own where the
    // language's words are longer.
    const int together = values_->GetBestSize().x + matchcase_->GetBestSize().x + onlymatches_->GetBestSize().x + 30;
    // The 30 in together is the three boxes' right margins of 10. Best widths of 120, 130 and 160
    // make 440, within the 450 of narrowestbar, so last is bottom itself; 20 more would give the
    // third box and the note their own row.
    auto* last = together <= narrowestbar ? bottom : new wxBoxSizer(wxHORIZONTAL);
    last->Add(onlymatches_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    last->Add(note_, 1, wxALIGN_CENTER_VERTICAL);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(top, 0, wxEXPAND | wxBOTTOM, 5);
    rows->Add(bottom, 0, wxEXPAND);
    if (last != bottom)
        rows->Add(last, 0, wxEXPAND | wxTOP, 5);
    SetSizer(rows);

    // Typing looks from the selected row on, the row itself included.
    field_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // Starts one row early: with row 4 selected, from is 3 and row 4 is tried first, so a
        // longer text that still matches keeps its row.
        search(list_.selectedrow() - 1, Direction::forward);
        tellshownchanged();
    });
    for (wxCheckBox* box : {values_, matchcase_, onlymatches_})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { tellshownchanged(); });
    field_->Bind(wxEVT_KEY_DOWN, &FindBar::OnKeyDown, this);
    // Escape closes the bar from any of its controls (a check box, a
    // button), not only from the field.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
            close();
        else
            event.Skip();
    });
    previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { step(Direction::backward); });
    next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { step(Direction::forward); });
}

// The bar must be showing before tellshownchanged, because shown() reads IsShown(). When already
// open, it only gets the focus and its text selected.
void FindBar::open()
{
    if (!IsShown()) {
        Show();
        GetParent()->Layout();
        tellshownchanged();
    }
    field_->SetFocus();
    field_->SelectAll();
}

// Hidden before the change is told, so that shown() then answers with onlymatches false.
void FindBar::close()
{
    Hide();
    GetParent()->Layout();
    list_.SetFocus();
    tellshownchanged();
}

FindOptions FindBar::options() const
{
    return FindOptions{values_->GetValue(), matchcase_->GetValue()};
}

// An empty field means no filter, even with the box checked. Text that tonarrow refuses leaves
// sought unset while onlymatches stays true: no name matches, rather than every name.
ShownNames FindBar::shown() const
{
    ShownNames names;
    names.options = options();
    names.onlymatches = IsShown() && onlymatches_->GetValue() && !field_->IsEmpty();
    std::string text;
    std::uint32_t line = 0;
    if (names.onlymatches && tonarrow(field_->GetValue(), text, line))
        names.sought = soughtform(std::move(text), names.options.matchcase);
    return names;
}

void FindBar::tellshownchanged()
{
    if (shownchanged)
        shownchanged();
}

void FindBar::step(Direction direction)
{
    search(list_.selectedrow(), direction);
}

void FindBar::catchup()
{
    if (IsShown() && field_->GetValue() != sought_)
        search(list_.selectedrow() - 1, Direction::forward);
}

// sought_ is set whatever the outcome, so catchup does not repeat a search that found nothing.
// Without a match the selection stays where it was.
void FindBar::search(long from, Direction direction)
{
    sought_ = field_->GetValue();
    std::string text;
    std::uint32_t line = 0;
    bool wrapped = false;
    const long row = tonarrow(field_->GetValue(), text, line)
                         ? findentry(text, from, direction, options(), list_.rowcount(), list_.map(), wrapped)
                         : -1;
    if (row < 0) {
        note_->SetLabel(field_->IsEmpty() ? wxString() : messages::nomatch());
    } else {
        list_.selectrow(row);
        note_->SetLabel(!wrapped                          ? wxString()
                        : direction == Direction::forward ? messages::wrappedtotop()
                                                          : messages::wrappedtobottom());
    }
    Layout();
}

// Enter and Shift+Enter step through the matches; Escape closes the bar and
// gives the list its focus back.
void FindBar::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        step(event.ShiftDown() ? Direction::backward : Direction::forward);
        break;
    case WXK_ESCAPE:
        close();
        break;
    default:
        event.Skip();
    }
}
