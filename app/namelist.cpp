#include "namelist.h"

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

void fill(wxListBox* list, const wxArrayString& names)
{
#ifdef __WXGTK__
    // Detached from its view, the store takes rows without the view
    // following each one.
    GtkTreeView* view = list->m_treeview;
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    g_object_ref(model);
    gtk_tree_view_set_model(view, nullptr);
    list->Clear();
    list->Append(names);
    gtk_tree_view_set_model(view, model);
    g_object_unref(model);
#else
    list->Clear();
    list->Append(names);
#endif
}
