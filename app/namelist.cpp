#include "namelist.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

// On GTK the list measures the width of every row to size its one column, and
// does so again as rows arrive: seconds for 100,000 names. A fixed-width
// column that fills the list, with rows all as high as the first, needs no
// measuring. (A name wider than the list is cut off; its Data box shows it.)
void prepare(wxListBox* list)
{
#ifdef __WXGTK__
    GtkTreeView* view = list->m_treeview;
    if (GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0)) {
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_column_set_expand(column, TRUE);
        gtk_tree_view_set_fixed_height_mode(view, TRUE);
    }
#endif
    // The list's best size would measure every name too; the sizer makes it
    // fill the window anyway.
    list->SetMinSize(wxSize(50, 50));
}

namespace {

void appendfrom(wxListBox* list, std::size_t first, std::size_t count, const NameAt& name,
                const BetweenBatches& between)
{
    constexpr std::size_t batch = 8192;
    wxArrayString names;
    names.reserve(batch);
    for (std::size_t start = first; start < count; start += batch) {
        names.clear();
        const std::size_t end = std::min(count, start + batch);
        for (std::size_t i = start; i < end; ++i)
            names.push_back(name(i));
        list->Append(names);
        if (between && !between(end))
            return;
    }
}

#ifdef __WXGTK__
// Detached from its view, the list's store takes rows without the view
// following each one. The view gets its store back however appending ends.
class DetachedModel {
public:
    explicit DetachedModel(wxListBox* list) : view_(list->m_treeview), model_(gtk_tree_view_get_model(view_))
    {
        g_object_ref(model_);
        gtk_tree_view_set_model(view_, nullptr);
    }
    ~DetachedModel()
    {
        gtk_tree_view_set_model(view_, model_);
        g_object_unref(model_);
    }
    DetachedModel(const DetachedModel&) = delete;
    DetachedModel& operator=(const DetachedModel&) = delete;

private:
    GtkTreeView* view_;
    GtkTreeModel* model_;
};
#endif

}  // namespace

void append(wxListBox* list, std::size_t count, const NameAt& name, const BetweenBatches& between)
{
    const std::size_t first = list->GetCount();
    if (first >= count)
        return;
#ifdef __WXGTK__
    const DetachedModel detached(list);
#endif
    appendfrom(list, first, count, name, between);
}

#ifdef __WXGTK__
namespace {

// GTK asks row by row, from the top, whether a row matches the typed text.
// The rows hold objects it cannot compare, and a million rows must not each
// be asked about their text: the matching row is found once for each new
// text, and each row only compares its position with it.
struct TypeAhead {
    NameFinder find;
    std::string typed;
    long row = -1;
};

gboolean rowdiffers(GtkTreeModel* model, gint, const gchar* key, GtkTreeIter* iter, gpointer data)
{
    auto* search = static_cast<TypeAhead*>(data);
    if (search->typed != key) {
        search->typed = key;
        search->row = search->find(key);
    }
    if (search->row < 0)
        return TRUE;
    GtkTreePath* path = gtk_tree_model_get_path(model, iter);
    const long position = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return position != search->row;
}

void forget(gpointer data)
{
    delete static_cast<TypeAhead*>(data);
}

}  // namespace
#endif

void enabletypeahead(wxListBox* list, NameFinder find)
{
#ifdef __WXGTK__
    GtkTreeView* view = list->m_treeview;
    gtk_tree_view_set_enable_search(view, TRUE);
    gtk_tree_view_set_search_column(view, 0);
    gtk_tree_view_set_search_equal_func(view, rowdiffers, new TypeAhead{std::move(find), {}, -1}, forget);
#else
    (void)list;
    (void)find;
#endif
}

namespace {

void selectionchanged(GtkTreeSelection*, gpointer data)
{
    (*static_cast<std::function<void()>*>(data))();
}

void forgetcallback(gpointer data, GClosure*)
{
    delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void onselectionchanged(wxListBox* list, std::function<void()> changed)
{
    GtkTreeSelection* selection = gtk_tree_view_get_selection(list->m_treeview);
    g_signal_connect_data(selection, "changed", G_CALLBACK(selectionchanged),
                          new std::function<void()>(std::move(changed)), forgetcallback, GConnectFlags(0));
}

void ignoreselection(wxListBox* list)
{
    GtkTreeSelection* selection = gtk_tree_view_get_selection(list->m_treeview);
    g_signal_handlers_disconnect_matched(selection, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                         reinterpret_cast<gpointer>(selectionchanged), nullptr);
}

// The list's own functions act on the store it holds as its own; that is
// made the rows of every name for as long as this lives, while the view goes
// on showing a part.
namespace {

class ActingOn {
public:
    ActingOn(wxListBox* list, GtkListStore* store) : list_(list), shown_(list->m_liststore)
    {
        list_->m_liststore = store;
    }
    ~ActingOn() { list_->m_liststore = shown_; }
    ActingOn(const ActingOn&) = delete;
    ActingOn& operator=(const ActingOn&) = delete;

private:
    wxListBox* list_;
    GtkListStore* shown_;
};

GtkListStore* emptylike(GtkListStore* store)
{
    return gtk_list_store_new(1, gtk_tree_model_get_column_type(GTK_TREE_MODEL(store), 0));
}

}  // namespace

class ListRows::Part {
public:
    Part(GtkListStore* every, GtkListStore* empty) : from(every), store(empty) { g_object_ref(every); }
    ~Part()
    {
        g_object_unref(from);
        if (store)
            g_object_unref(store);
    }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    GtkListStore* from;   // the rows of every name
    GtkListStore* store;  // the part's rows, or null once shown
    std::vector<std::uint32_t> entries;
    GtkTreeIter at{};  // in from: the row of the last entry added
};

ListRows::ListRows(wxListBox* list) : list_(list)
{
}

ListRows::~ListRows()
{
    if (all_)
        g_object_unref(all_);
}

std::size_t ListRows::listed() const
{
    if (!all_)
        return list_->GetCount();
    return static_cast<std::size_t>(gtk_tree_model_iter_n_children(GTK_TREE_MODEL(all_), nullptr));
}

void ListRows::append(std::size_t count, const NameAt& name, const BetweenBatches& between)
{
    if (!all_) {
        ::append(list_, count, name, between);
        return;
    }
    const ActingOn every(list_, all_);
    const std::size_t first = list_->GetCount();
    if (first < count)
        appendfrom(list_, first, count, name, between);
}

// While a part shows, the part empties and the rows of every name start
// again empty: names listed next go aside, not into view.
void ListRows::clear()
{
    list_->Clear();
    if (all_) {
        GtkListStore* empty = emptylike(all_);
        g_object_unref(all_);
        all_ = empty;
        map_ = RowMap(std::vector<std::uint32_t>());
    }
}

void ListRows::PartGone::operator()(Part* part) const
{
    delete part;
}

ListRows::PartHeld ListRows::startpart() const
{
    GtkListStore* from = all_ ? all_ : list_->m_liststore;
    return PartHeld(new Part(from, emptylike(from)));
}

// The rows come in order: the next is found by stepping from the last when
// it is near, and by position otherwise.
void ListRows::add(Part& part, std::uint32_t entry) const
{
    GtkTreeModel* from = GTK_TREE_MODEL(part.from);
    constexpr std::uint32_t near = 64;
    bool found = false;
    if (!part.entries.empty() && entry - part.entries.back() <= near) {
        found = true;
        for (std::uint32_t i = part.entries.back(); found && i < entry; ++i)
            found = gtk_tree_model_iter_next(from, &part.at) != FALSE;
    } else {
        found = gtk_tree_model_iter_nth_child(from, &part.at, nullptr, static_cast<gint>(entry)) != FALSE;
    }
    if (!found)
        return;
    GValue item = G_VALUE_INIT;
    gtk_tree_model_get_value(from, &part.at, 0, &item);
    gint column = 0;
    gtk_list_store_insert_with_valuesv(part.store, nullptr, -1, &column, &item, 1);
    g_value_unset(&item);
    part.entries.push_back(entry);
}

void ListRows::show(PartHeld part)
{
    if (!all_) {
        all_ = list_->m_liststore;
        g_object_ref(all_);
    }
    GtkListStore* store = std::exchange(part->store, nullptr);
    replacestore(store, RowMap(std::move(part->entries)));
}

void ListRows::showall()
{
    if (all_)
        replacestore(std::exchange(all_, nullptr), RowMap());
}

// The selection is given up while the list's store and the view's still
// agree, and made again once they agree on the new one. The view takes over
// the reference to store, as it holds the list's own.
void ListRows::replacestore(GtkListStore* store, RowMap map)
{
    const int selected = list_->GetSelection();
    const bool reselect = selected != wxNOT_FOUND;
    const std::size_t entry = reselect ? map_.entry(static_cast<std::size_t>(selected)) : 0;
    if (reselect)
        list_->SetSelection(wxNOT_FOUND);
    list_->m_liststore = store;
    gtk_tree_view_set_model(list_->m_treeview, GTK_TREE_MODEL(store));
    g_object_unref(store);
    map_ = std::move(map);
    if (!reselect)
        return;
    const long shown = row(entry);
    if (shown >= 0) {
        list_->SetSelection(static_cast<int>(shown));
        list_->EnsureVisible(static_cast<int>(shown));
    }
}
