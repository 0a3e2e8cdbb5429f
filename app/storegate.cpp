#include "storegate.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

StoreGate::StoreGate(wxWindow* window, int exitid) : window_(window), exitid_(exitid)
{
    wxEvtHandler::AddFilter(this);
}

StoreGate::~StoreGate()
{
    wxEvtHandler::RemoveFilter(this);
}

namespace {

// Every item of the menu and of its submenus, separators left out.
void collectitems(wxMenu* menu, std::vector<wxMenuItem*>& items)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        items.push_back(item);
        if (wxMenu* submenu = item->GetSubMenu())
            collectitems(submenu, items);
    }
}

}  // namespace

StoreGate::Opening::Opening(StoreGate& gate) : gate_(gate)
{
    gate_.opening_ = true;
    if (auto* frame = dynamic_cast<wxFrame*>(gate_.window_); frame && frame->GetMenuBar()) {
        std::vector<wxMenuItem*> items;
        for (std::size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
            collectitems(frame->GetMenuBar()->GetMenu(i), items);
        for (wxMenuItem* item : items) {
            if (item->GetId() == gate_.exitid_)
                continue;
            items_.emplace_back(item, item->IsEnabled());
            item->Enable(false);
        }
    }
    for (wxWindow* window : gate_.shut_)
        window->Disable();
    for (const auto& told : gate_.told_)
        told(true);
}

StoreGate::Opening::~Opening()
{
    for (const auto& told : gate_.told_)
        told(false);
    for (wxWindow* window : gate_.shut_)
        window->Enable();
    for (const auto& [item, enabled] : items_)
        item->Enable(enabled);
    gate_.opening_ = false;
}

// Input meant for the window: anything aimed at it, at a window inside it,
// at a menu (its menu bar's or the list's context menu), or at no window in
// particular (an accelerator's command). The progress dialog is a window of
// its own: its Cancel button and Escape pass.
bool StoreGate::meantforwindow(const wxEvent& event) const
{
    // A checked cast: the object may be a menu, which wxDynamicCast would
    // downcast before it checks.
    if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
        return wxGetTopLevelParent(window) == window_;
    return true;
}

int StoreGate::FilterEvent(wxEvent& event)
{
    if (!opening_ || event.GetEventCategory() != wxEVT_CATEGORY_USER_INPUT)
        return Event_Skip;
    const wxEventType type = event.GetEventType();
    // Windows being made, destroyed or focused are not input, though the
    // toolkit files them with it.
    if (type == wxEVT_CREATE || type == wxEVT_DESTROY || type == wxEVT_CHILD_FOCUS)
        return Event_Skip;
    if (type == wxEVT_MENU && event.GetId() == exitid_)
        return Event_Skip;
    if (!meantforwindow(event))
        return Event_Skip;
    // A menu's command that no handler takes goes on to the menu bar and the
    // window, which the filter no longer sees: it is dropped as handled.
    // Other input is dropped unhandled, so that the toolkit's own handling
    // goes on (text typed in the find field stays there).
    return type == wxEVT_MENU ? Event_Processed : Event_Ignore;
}
