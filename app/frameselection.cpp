// What acts on the selected variable: the Data box (double-click, Enter,
// Show), Copy and Copy Name, and the list's context menu.
#include "quorlview.h"

#include "detailspane.h"
#include "editor.h"
#include "filenames.h"
#include "messages.h"
#include "narrowtext.h"
#include "quorlscript.h"
#include "scriptrun.h"
#include "settings.h"
#include "storegate.h"
#include "variablelist.h"

#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>

void MainFrame::OnDoubleClick(wxCommandEvent&)
{
    std::size_t entry = 0;
    if (!selectedentry(entry))
        return;
    // The text is finished before the box opens, so this method does not read the store while the
    // box is up.
    const VariableStack& store = *quorlscript::stack();
    const wxString message = messages::data(messages::beginningof(fromnarrow(store.names[entry])),
                                            messages::beginningof(valuetext(entry)), typetext(store.types[entry]));
    showbox(message, messages::datacaption(), wxOK | wxICON_INFORMATION);
}

// Goes from the selected row through the list's map to an index into the stack's names: with only
// entries 4 and 9 listed, row 1 is entry 9. Use entry only when the result is true; an index past
// the names is written to it and then refused.
bool MainFrame::selectedentry(std::size_t& entry) const
{
    const long row = listBox->selectedrow();
    if (row < 0)
        return false;
    entry = listBox->map().entry(static_cast<std::size_t>(row));
    return entry < quorlscript::stack()->names.size();
}

// An entry that the list does not show has a negative row, and the selection then stays as it is.
void MainFrame::selectentry(std::size_t entry)
{
    const long row = listBox->row(entry);
    if (row >= 0)
        listBox->selectrow(row);
}

void MainFrame::selectname(const std::string& name)
{
    if (const std::optional<std::size_t> entry = entrynamed(name))
        selectentry(*entry);
}

// Compares whole names exactly, from the start, and gives the first of equal ones.
std::optional<std::size_t> MainFrame::entrynamed(const std::string& name)
{
    const std::vector<std::string>& names = quorlscript::stack()->names;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - names.begin());
}

// Unlike selectentry, says in the status line when an existing entry has no row. An entry past the
// names has no name to report and goes on to selectentry.
void MainFrame::selectasked(std::size_t entry)
{
    if (listBox->row(entry) < 0 && entry < quorlscript::stack()->names.size()) {
        SetStatusText(messages::hiddenbyfilter(fromnarrow(quorlscript::stack()->names[entry])), 0);
        return;
    }
    selectentry(entry);
}

wxString MainFrame::valuetext(std::size_t entry) const
{
    // The value that a reference made of "$" and the listed text gives (the
    // name as the Name column shows it). The converted buffer belongs to the
    // string it came from: keep that alive.
    const wxString shown = VariableList::nametext(entry);
    const wxScopedCharBuffer shownnarrow = shown.mb_str(wxConvLibc);
    std::string reference = "$";
    reference.append(shownnarrow.data(), shownnarrow.length());
    return fromnarrow(quorlscript::context(reference, 0));
}

// On the clipboard whole, however long: only the Data box shortens.
void MainFrame::copy(const wxString& text)
{
    // The locker opens the clipboard and closes it on return; if it cannot be opened, nothing is
    // copied. The clipboard takes over the data object, so it is not deleted here.
    const wxClipboardLocker clipboard;
    if (!clipboard)
        return;
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

void MainFrame::OnCopy(wxCommandEvent&)
{
    std::size_t entry = 0;
    if (selectedentry(entry))
        copy(valuetext(entry));
}

void MainFrame::OnCopyName(wxCommandEvent&)
{
    std::size_t entry = 0;
    if (selectedentry(entry))
        copy(fromnarrow(quorlscript::stack()->names[entry]));
}

void MainFrame::OnUpdateSelectionItem(wxUpdateUIEvent& event)
{
    std::size_t entry = 0;
    event.Enable(selectedentry(entry));
}

wxMenu* MainFrame::makecontextmenu()
{
    wxMenu* menu = new wxMenu();
    menu->Append(ID_SHOW, _("&Show"), _("Show the variable's name, value and type"));
    menu->Append(wxID_COPY, _("Copy &Value"), _("Copy the variable's value"));
    menu->Append(ID_COPYNAME, _("Copy &Name"), _("Copy the variable's name"));
    menu->Append(ID_OPENINEDITOR, _("Open in &Editor"), _("Open the file that defined the variable at its line"));
    return menu;
}

void MainFrame::showselected()
{
    if (!detailsPane->IsShownOnScreen() || gate_->opening())
        return;  // the open shows the selection once it is done
    std::size_t entry = 0;
    detailsPane->show(selectedentry(entry) ? std::optional<std::size_t>(entry) : std::nullopt);
}

// path and line are written only on success. It fails while a file opens, with nothing selected,
// and for a variable whose origin names no source.
bool MainFrame::selectedorigin(wxString& path, std::uint32_t& line) const
{
    std::size_t entry = 0;
    if (gate_->opening() || !selectedentry(entry))
        return false;
    const VariableOrigin origin = quorlscript::origin(entry);
    if (origin.source.empty())
        return false;
    path = wxString::FromUTF8(origin.source.data(), origin.source.size());
    line = origin.line;
    return true;
}

void MainFrame::OnOpenInEditor(wxCommandEvent&)
{
    wxString path;
    std::uint32_t line = 0;
    if (selectedorigin(path, line))
        openineditor(path, line);
}

void MainFrame::openineditor(const wxString& path, std::uint32_t line)
{
    wxFileName file(path);
    if (!file.FileExists()) {
        SetStatusText(messages::cannotopenineditor(path), 0);
        return;
    }
    // editorcommand wants an absolute path; the messages keep the path as it was given.
    file.MakeAbsolute();
    const EditorCommand command =
        editorcommand(settings_->readtext(editorcommandkey, "").utf8_string(), filenamebytes(file.GetFullPath()), line);
    if (!command.problem.empty()) {
        showerror(wxString::FromUTF8(command.problem));
        return;
    }
    // Set before startcommand, because a start that fails is reported at once and that message
    // must be the one left standing.
    SetStatusText(messages::editorstarting(path, wxString::FromUTF8(command.program)), 0);
    // The outcome comes later, from the main loop: the window may be gone.
    const wxWeakRef<MainFrame> frame(this);
    // What the report needs is copied into it, since path and command may be gone when it runs.
    // The weak reference turns null when the window is destroyed.
    startcommand(command, [frame, path, line, linepassed = command.linepassed](const EditorOutcome& outcome) {
        if (frame)
            frame->SetStatusText(messages::editoroutcome(outcome, path, line, linepassed), 0);
    });
}

const char* const MainFrame::editorcommandkey = "/Editor/Command";

void MainFrame::OnPreferences(wxCommandEvent&)
{
    wxString command = settings_->readtext(editorcommandkey, "");
    bool chosen = false;
    {
        // Held until the dialog is gone: reloadchanged puts a reload off while the gate is busy.
        const StoreGate::Box box(*gate_);
        wxTextEntryDialog dialog(this, messages::editorcommandprompt(), messages::preferencescaption(), command);
        chosen = dialog.ShowModal() == wxID_OK;
        command = dialog.GetValue();
    }
    // Cancel leaves the setting alone. An entry of spaces only is stripped to nothing, which
    // editorcommand takes as the desktop's default application.
    if (chosen)
        settings_->writetext(editorcommandkey, command.Strip(wxString::both));
}

// A right click selects the row under the pointer first; the Menu key (and
// Shift+F10) acts on the selected row, the menu below it.
void MainFrame::OnContextMenu(wxDataViewEvent& event)
{
    // A click below the last row has no item; the selection then stays, and the menu acts on it.
    if (event.GetItem().IsOk())
        listBox->selectrow(listBox->rowof(event.GetItem()));
    showcontextmenu(wxDefaultPosition);
}

void MainFrame::OnContextMenuKey(wxContextMenuEvent&)
{
    const wxDataViewItem selected = listBox->GetSelection();
    // With nothing selected, or the selected row scrolled out of view, the rectangle is empty and
    // the menu opens at the pointer instead.
    const wxRect row = selected.IsOk() ? listBox->GetItemRect(selected) : wxRect();
    showcontextmenu(row.IsEmpty() ? wxDefaultPosition : row.GetBottomLeft());
}

void MainFrame::showcontextmenu(const wxPoint& where)
{
    // PopupMenu does not take the menu over, so it is held here and freed once the menu has been
    // dismissed.
    const std::unique_ptr<wxMenu> menu(makecontextmenu());
    const StoreGate::Box box(*gate_);
    listBox->PopupMenu(menu.get(), where);
}
