/*
 * Keeps a wxFileHistory, its menu and its settings group in step: each change to the list is
 * followed by relabelling the items and then saving.
 */
#include "recentfiles.h"

#include "filenames.h"
#include "settings.h"

RecentFiles::RecentFiles(wxMenu* menu, Settings& settings) : settings_(settings), history_(most)
{
    // Attached before the load, because Load fills the menus already in use.
    history_.UseMenu(menu);
    wxConfigBase& config = settings_.config();
    config.SetPath("/RecentFiles");
    history_.Load(config);
    // The config object is shared, so its path goes back to the root for other readers.
    config.SetPath("/");
    relabel();
}

void RecentFiles::add(const wxString& path)
{
    history_.AddFileToHistory(path);
    relabel();
    save();
}

void RecentFiles::remove(std::size_t i)
{
    // Later entries move up: after remove(2), the old entry 3 is at(2).
    history_.RemoveFileFromHistory(i);
    relabel();
    save();
}

wxString RecentFiles::at(std::size_t i) const
{
    return history_.GetHistoryFile(i);
}

std::size_t RecentFiles::count() const
{
    return history_.GetCount();
}

void RecentFiles::save()
{
    wxConfigBase& config = settings_.config();
    // Emptied first, so that only what Save writes remains.
    config.DeleteGroup("/RecentFiles");
    config.SetPath("/RecentFiles");
    history_.Save(config);
    config.SetPath("/");
    settings_.save();
}

// The toolkit labels the menu's items with the names as they are held: a
// byte that is not text shows as U+FFFD instead.
void RecentFiles::relabel()
{
    // Entry i has the item ID base + i.
    for (const wxObject* menu : history_.GetMenus())
        for (std::size_t i = 0; i < history_.GetCount(); ++i)
            if (wxMenuItem* item =
                    static_cast<const wxMenu*>(menu)->FindItem(history_.GetBaseId() + static_cast<int>(i)))
                item->SetItemLabel(shownname(item->GetItemLabel()));
}
