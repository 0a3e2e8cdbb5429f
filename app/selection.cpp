// What acts on the selected variable: the Data box (double-click, Enter,
// Show), Copy and Copy Name, and the list's context menu.
#include "quorlview.h"

#include "messages.h"
#include "narrowtext.h"
#include "quorlscript.h"
#include "scriptrun.h"
#include "storegate.h"

#include <wx/clipbrd.h>
#include <wx/menu.h>

#include <memory>

namespace {

// A message box lays out its whole text before it appears: a value of a
// megabyte takes many seconds and is far wider than the screen. Beyond this
// many characters the box shows the beginning and says how long the text is.
constexpr std::size_t boxtextlimit = 2000;

wxString shortened(const wxString& text)
{
    if (text.length() <= boxtextlimit)
        return text;
    return text.Left(boxtextlimit) + wxString::FromUTF8("\xe2\x80\xa6") +
           wxString::Format(" (%zu characters in all)", text.length());
}

}  // namespace

void MainFrame::OnDoubleClick(wxCommandEvent&)
{
    std::size_t entry = 0;
    if (!selectedentry(entry))
        return;
    const VariableStack& store = *quorlscript::stack();
    const wxString message = messages::data(shortened(fromnarrow(store.names[entry])), shortened(valuetext(entry)),
                                            typetext(store.types[entry]));
    showbox(message, messages::datacaption(), wxOK | wxICON_INFORMATION);
}

bool MainFrame::selectedentry(std::size_t& entry) const
{
    const int selection = listBox->GetSelection();
    if (selection == wxNOT_FOUND || static_cast<std::size_t>(selection) >= quorlscript::stack()->names.size())
        return false;
    entry = static_cast<std::size_t>(selection);
    return true;
}

wxString MainFrame::valuetext(std::size_t entry) const
{
    // The value that a reference made of "$" and the listed text gives. The
    // converted buffer belongs to the string it came from: keep that alive.
    const wxString shown = listBox->GetString(static_cast<unsigned>(entry));
    const wxScopedCharBuffer shownnarrow = shown.mb_str(wxConvLibc);
    return fromnarrow(quorlscript::context("$" + std::string(shownnarrow.data(), shownnarrow.length()), 0));
}

// On the clipboard whole, however long: only the Data box shortens.
void MainFrame::copy(const wxString& text)
{
    // Opens the clipboard and closes it on return. If it can't be opened, nothing is copied and no
    // message is given.
    const wxClipboardLocker clipboard;
    if (!clipboard)
        return;
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

void MainFrame::OnCopy(wxCommandEvent&)
{
    std::size_t entry = 0;
    if (selectedentry(entry))
        copy(valuetext(entry));
}

// Takes the name from the store, not the text of the row.
void MainFrame::OnCopyName(wxCommandEvent&)
{
    std::size_t entry = 0;
    if (selectedentry(entry))
        copy(fromnarrow(quorlscript::stack()->names[entry]));
}

// Uses the same test as the copy handlers, so an enabled item has an entry to act on.
void MainFrame::OnUpdateSelectionItem(wxUpdateUIEvent& event)
{
    std::size_t entry = 0;
    event.Enable(selectedentry(entry));
}

wxMenu* MainFrame::makecontextmenu()
{
    wxMenu* menu = new wxMenu();
    menu->Append(ID_SHOW, "&Show", "Show the variable's name, value and type");
    menu->Append(wxID_COPY, "Copy &Value", "Copy the variable's value");
    menu->Append(ID_COPYNAME, "Copy &Name", "Copy the variable's name");
    return menu;
}

// A right click selects the row under the pointer first; the Menu key acts
// on the selected row.
void MainFrame::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint where = event.GetPosition();
    // The Menu key gives wxDefaultPosition, which must not be converted. A click comes in screen
    // coordinates, while HitTest and PopupMenu take those of the list.
    if (where != wxDefaultPosition) {
        where = listBox->ScreenToClient(where);
        const int row = listBox->HitTest(where);
        // A click below the last row hits none and keeps the current selection.
        if (row != wxNOT_FOUND)
            listBox->SetSelection(row);
    }
    // Must outlive PopupMenu, which returns only once the menu has closed.
    const std::unique_ptr<wxMenu> menu(makecontextmenu());
    const StoreGate::Box box(*gate_);
    listBox->PopupMenu(menu.get(), where);
}
