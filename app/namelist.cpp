#include "namelist.h"

#include <algorithm>
#include <string>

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
