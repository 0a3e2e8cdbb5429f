// What the last reload changed, as the window shows it: a word in the status
// line, Next and Previous Change, the pane's note and View > Changes.
#include "quorlview.h"

#include "changesdialog.h"
#include "detailspane.h"
#include "findbar.h"
#include "messages.h"
#include "narrowtext.h"
#include "reloadchanges.h"
#include "scriptrun.h"
#include "storegate.h"
#include "valuetext.h"
#include "variablelist.h"

#include <boost/any.hpp>

namespace {

// A value before the reload, as the Data box would have shown it; nothing
// for one the engine cannot render (a type outside the six, a value not held
// as its type says).
wxString oldvaluetext(const ReloadChanges::Change& change)
{
    try {
        return fromnarrow(quorlscript_detail::rendervalue(change.oldvalue, change.oldtype, 0));
    } catch (const QRL_EXCEPTION&) {
        return {};
    } catch (const boost::bad_any_cast&) {
        return {};
    }
}

wxString kindword(ReloadChanges::Kind kind)
{
    switch (kind) {
    case ReloadChanges::Kind::changed:
        return messages::changedword();
    case ReloadChanges::Kind::added:
        return messages::addedword();
    case ReloadChanges::Kind::removed:
        return messages::removedword();
    }
    return {};
}

}  // namespace

wxString MainFrame::changetext(std::size_t entry) const
{
    const ReloadChanges::Change* change = changes().of(entry);
    if (!change)
        return {};
    if (change->kind == ReloadChanges::Kind::added)
        return messages::newsincelastload();
    return messages::changedfrom(messages::inaline(oldvaluetext(*change)), typetext(change->oldtype));
}

// The next row, in the order the list shows, whose variable the last reload
// changed or added; changes whose rows the list does not show are passed over.
void MainFrame::OnNextChange(wxCommandEvent& event)
{
    const bool forward = event.GetId() == ID_NEXTCHANGE;
    bool wrapped = false;
    const long row = nextrow(
        listBox->selectedrow(), forward ? Direction::forward : Direction::backward, listBox->rowcount(),
        [this](std::size_t shown) { return changes().of(listBox->map().entry(shown)) != nullptr; }, wrapped);
    if (row >= 0) {
        listBox->selectrow(row);
        if (wrapped)
            passingnote(forward ? messages::wrappedtotop() : messages::wrappedtobottom());
        return;
    }
    const bool hidden = changes().count(ReloadChanges::Kind::changed) + changes().count(ReloadChanges::Kind::added) > 0;
    SetStatusText(hidden ? messages::nochangeshown() : messages::nochangetogoto(), 0);
}

void MainFrame::OnChanges(wxCommandEvent&)
{
    const std::vector<ReloadChanges::Change>& all = changes().all();
    const auto text = [this, &all](std::size_t row, ChangesDialog::Column column) -> wxString {
        const ReloadChanges::Change& change = all[row];
        switch (column) {
        case ChangesDialog::name:
            return fromnarrow(change.name);
        case ChangesDialog::change:
            return kindword(change.kind);
        case ChangesDialog::before:
            return change.kind == ReloadChanges::Kind::added ? wxString() : oldvaluetext(change);
        case ChangesDialog::after:
            return change.kind == ReloadChanges::Kind::removed ? wxString() : valuetext(change.entry);
        default:
            return {};
        }
    };
    const auto type = [&all](std::size_t row, ChangesDialog::Column column) -> wxString {
        const ReloadChanges::Change& change = all[row];
        if (column == ChangesDialog::before && change.kind != ReloadChanges::Kind::added)
            return typetext(change.oldtype);
        if (column == ChangesDialog::after && change.kind != ReloadChanges::Kind::removed)
            return typetext(quorlscript::stack()->types[change.entry]);
        return {};
    };
    const auto defined = [&all](std::size_t row) { return all[row].kind != ReloadChanges::Kind::removed; };
    std::optional<std::size_t> chosen;
    {
        const StoreGate::Box box(*gate_);
        ChangesDialog dialog(this, all.size(), text, type, defined);
        if (dialog.ShowModal() == wxID_OK)
            chosen = dialog.chosen();
    }
    if (chosen)
        selectasked(all[*chosen].entry);
}

// A note over the status line's text, which comes back with the next
// command.
void MainFrame::passingnote(const wxString& note)
{
    clearnote();
    PushStatusText(note, 0);
    noteup_ = true;
}

void MainFrame::clearnote()
{
    if (noteup_)
        PopStatusText(0);
    noteup_ = false;
}

bool MainFrame::TryBefore(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_MENU)
        clearnote();
    return wxFrame::TryBefore(event);
}
