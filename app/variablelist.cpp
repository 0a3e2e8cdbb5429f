#include "variablelist.h"

#include "narrowtext.h"
#include "quorlscript.h"
#include "scriptrun.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <utility>

// Rows made as they are drawn. GTK asks for the cells of the rows in view
// (and of those a screen reader reads), nothing more: a million rows cost
// the four bytes of their entry in the map.
class VariableList::Model : public wxDataViewVirtualListModel {
public:
    explicit Model(const VariableList& list) : wxDataViewVirtualListModel(0), list_(list) {}

    unsigned GetColumnCount() const override { return columns; }
    wxString GetColumnType(unsigned) const override { return "string"; }

    void GetValueByRow(wxVariant& variant, unsigned row, unsigned column) const override
    {
        variant =
            row < list_.rowcount() && column < columns ? list_.cell(row, static_cast<Column>(column)) : wxString();
    }

    // What the last reload changed or added stands out in bold.
    bool GetAttrByRow(unsigned row, unsigned column, wxDataViewItemAttr& attr) const override
    {
        if (column != name || row >= list_.rowcount() || !list_.cells_.marked ||
            !list_.cells_.marked(list_.map_.entry(row)))
            return false;
        attr.SetBold(true);
        return true;
    }

    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

private:
    const VariableList& list_;
};

namespace {

GtkTreeView* treeview(VariableList* list)
{
    return GTK_TREE_VIEW(list->GtkGetTreeView());
}

GtkTreeViewColumn* gtkcolumn(wxDataViewColumn* column)
{
    return GTK_TREE_VIEW_COLUMN(column->GetGtkHandle());
}

// The column a header click sorts by; Defined In sorts by nothing.
std::optional<SortKey> sortkeyof(VariableList::Column column)
{
    switch (column) {
    case VariableList::name:
        return SortKey::name;
    case VariableList::value:
        return SortKey::value;
    case VariableList::type:
        return SortKey::type;
    default:
        return std::nullopt;
    }
}

struct HeaderClick {
    VariableList* list;
    VariableList::Column column;
};

}  // namespace

VariableList::VariableList(wxWindow* parent, wxWindowID id, const wxString& windowname, Cells cells)
    : wxDataViewCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE, wxDefaultValidator, windowname),
      cells_(std::move(cells)),
      model_(new Model(*this))
{
    AssociateModel(model_);
    // Name, Value and Type fit the list in a window of the default 500
    // pixels beside the details pane; a wider list gives Name and Value more.
    const int typewidth = GetTextExtent("BOOLEAN").x + 16;
    const int rest = std::max(250 - typewidth, 120);
    const std::array<std::pair<wxString, int>, columns> titles{{
        {_("Name"), rest * 11 / 20},
        {_("Value"), rest - rest * 11 / 20},
        {_("Type"), typewidth},
        {_("Defined In"), 150},
    }};
    for (unsigned c = 0; c < columns; ++c) {
        wxDataViewColumn* column = AppendTextColumn(titles[c].first, c, wxDATAVIEW_CELL_INERT, titles[c].second,
                                                    wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
        column->GetRenderer()->EnableEllipsize(c == origin ? wxELLIPSIZE_MIDDLE : wxELLIPSIZE_END);
        viewcolumns_[c] = column;
        // Every column of fixed width, rows all as high as the first: GTK
        // then measures no row it does not draw.
        GtkTreeViewColumn* gtk = gtkcolumn(column);
        gtk_tree_view_column_set_sizing(gtk, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_column_set_fixed_width(gtk, titles[c].second);
        gtk_tree_view_column_set_expand(gtk, c == name || c == value ? TRUE : FALSE);
        if (sortkeyof(static_cast<Column>(c))) {
            gtk_tree_view_column_set_clickable(gtk, TRUE);
            g_signal_connect_data(
                gtk, "clicked", G_CALLBACK(+[](GtkTreeViewColumn*, gpointer data) {
                    const auto* click = static_cast<HeaderClick*>(data);
                    click->list->headerclicked(click->column);
                }),
                new HeaderClick{this, static_cast<Column>(c)},
                [](gpointer data, GClosure*) { delete static_cast<HeaderClick*>(data); }, GConnectFlags(0));
        }
        // A line feed in a name shows as a mark, on the row's one line.
        GList* renderers = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(gtk));
        for (GList* r = renderers; r; r = r->next)
            if (GTK_IS_CELL_RENDERER_TEXT(r->data))
                g_object_set(r->data, "single-paragraph-mode", TRUE, nullptr);
        g_list_free(renderers);
    }
    gtk_tree_view_set_fixed_height_mode(treeview(this), TRUE);
    // wx reports only the user's changes of the selection; GTK's own signal
    // reports every one.
    g_signal_connect(gtk_tree_view_get_selection(treeview(this)), "changed",
                     G_CALLBACK(+[](GtkTreeSelection*, gpointer data) {
                         auto* list = static_cast<VariableList*>(data);
                         if (list->selectionchanged_)
                             list->selectionchanged_();
                     }),
                     this);
    // The list's best size would be its columns' widths; the window's sizer
    // makes it fill its share anyway.
    SetMinSize(wxSize(50, 50));
}

VariableList::~VariableList()
{
    g_signal_handlers_disconnect_matched(gtk_tree_view_get_selection(treeview(this)), G_SIGNAL_MATCH_DATA, 0, 0,
                                         nullptr, nullptr, this);
    // The model reads this list: it goes first.
    AssociateModel(nullptr);
    model_->DecRef();
}

wxString VariableList::nametext(std::size_t entry)
{
    return fromnarrow(quorlscript::stack()->names[entry]);
}

wxString VariableList::cell(std::size_t row, Column column) const
{
    if (lent_) {
        const auto found = std::lower_bound(lent_->rows.begin(), lent_->rows.end(), row);
        if (found == lent_->rows.end() || *found != row)
            return {};
        return lent_->cells[static_cast<std::size_t>(found - lent_->rows.begin())][column];
    }
    return freshcell(row, column);
}

wxString VariableList::freshcell(std::size_t row, Column column) const
{
    const std::size_t entry = map_.entry(row);
    const VariableStack& store = *quorlscript::stack();
    if (entry >= store.names.size())
        return {};
    switch (column) {
    case name:
        return nametext(entry);
    case value:
        return cells_.value ? cells_.value(entry) : wxString();
    case type:
        return typetext(store.types[entry]);
    case origin:
        return cells_.origin ? cells_.origin(entry) : wxString();
    default:
        return {};
    }
}

long VariableList::selectedrow() const
{
    return rowof(GetSelection());
}

long VariableList::rowof(const wxDataViewItem& item) const
{
    return item.IsOk() ? static_cast<long>(model_->GetRow(item)) : -1;
}

void VariableList::selectrow(long row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= rowcount()) {
        UnselectAll();
        return;
    }
    const wxDataViewItem item = model_->GetItem(static_cast<unsigned>(row));
    // The cursor first: GTK moves the selection with it.
    SetCurrentItem(item);
    Select(item);
    // GTK's own scrolling: before the list is drawn it waits for the row
    // itself and forgets it with a new model, where wx's EnsureVisible
    // would scroll later to a row that may be gone.
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(row), -1);
    gtk_tree_view_scroll_to_cell(treeview(this), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

void VariableList::listfirst(std::size_t count)
{
    const std::size_t was = listed_;
    listed_ = count;
    if (matches_)
        matches_->erase(std::lower_bound(matches_->begin(), matches_->end(), count), matches_->end());
    try {
        rebuild(true);
    } catch (...) {
        listed_ = was;
        throw;
    }
}

void VariableList::sortby(SortKey key, bool descending)
{
    if (key == key_ && (descending == descending_ || key == SortKey::fileorder))
        return;
    key_ = key;
    descending_ = key != SortKey::fileorder && descending;
    rebuild(true, true);
}

void VariableList::showonly(std::vector<std::uint32_t> matches)
{
    matches_ = std::move(matches);
    rebuild(false);
}

void VariableList::showall()
{
    if (!matches_)
        return;
    matches_.reset();
    rebuild(false);
}

RowMap VariableList::makerows(bool reorder)
{
    if (reorder)
        order_ = key_ == SortKey::fileorder ? std::vector<std::uint32_t>()
                                            : sortedentries(*quorlscript::stack(), listed_, key_, descending_);
    if (!matches_)
        return key_ == SortKey::fileorder ? RowMap::firstentries(listed_) : RowMap(order_);
    if (key_ == SortKey::fileorder)
        return RowMap(*matches_);
    std::vector<bool> matching(listed_);
    for (const std::uint32_t match : *matches_)
        matching[match] = true;
    std::vector<std::uint32_t> shown;
    shown.reserve(matches_->size());
    for (const std::uint32_t e : order_)
        if (matching[e])
            shown.push_back(e);
    return RowMap(std::move(shown));
}

// Rows of the same entries in the same rows need no new model: only those
// whose values changed are told to GTK, which draws them again and lets a
// screen reader know. The same entries in other rows move; anything else is
// made anew.
void VariableList::rebuild(bool reorder, bool sameentries, const std::vector<std::size_t>& changed)
{
    if (held_)
        return;  // releaserows makes the rows
    const std::optional<std::size_t> entry = selectedentry();
    RowMap next = makerows(reorder);
    const bool sameset = sameentries && next.rows() == map_.rows() && next.rows() > 0;
    if (!sameset)
        resetrows(std::move(next));
    else if (!(next == map_))
        moverows(std::move(next));
    if (sameset)
        redrawentries(changed);
    showsortindicator();
    if (entry)
        selectrow(map_.row(*entry));
}

void VariableList::redrawentries(const std::vector<std::size_t>& entries)
{
    GtkTreeModel* model = gtk_tree_view_get_model(treeview(this));
    for (const std::size_t e : entries) {
        const long row = map_.row(e);
        if (row < 0)
            continue;
        GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(row), -1);
        GtkTreeIter iter;
        if (gtk_tree_model_get_iter(model, &iter, path))
            gtk_tree_model_row_changed(model, path, &iter);
        gtk_tree_path_free(path);
    }
}

std::optional<std::size_t> VariableList::selectedentry() const
{
    const long selected = selectedrow();
    return selected >= 0 ? std::optional<std::size_t>(map_.entry(static_cast<std::size_t>(selected))) : std::nullopt;
}

void VariableList::holdrows()
{
    lendstore();
    held_ = true;
}

void VariableList::releaserows(const std::optional<std::vector<std::size_t>>& changed)
{
    held_ = false;
    storeback();
    rebuild(true, changed && !matches_, changed ? *changed : std::vector<std::size_t>());
}

// The same rows in another order: GTK moves its rows (their selection, and
// what a screen reader has read of them) as a sort moves them, without
// making its tree of rows again. new_order[i] is the row that row i was.
void VariableList::moverows(RowMap next)
{
    std::vector<gint> neworder(next.rows());
    for (std::size_t row = 0; row < neworder.size(); ++row)
        neworder[row] = static_cast<gint>(map_.row(next.entry(row)));
    map_ = std::move(next);
    GtkTreePath* top = gtk_tree_path_new();
    gtk_tree_model_rows_reordered(gtk_tree_view_get_model(treeview(this)), top, nullptr, neworder.data());
    gtk_tree_path_free(top);
}

// A few rows after those in the file's order (an Open adding its names to a
// big list) are added one by one, which costs GTK a little each; anything
// else is a new model, which costs GTK every row.
void VariableList::resetrows(RowMap next)
{
    constexpr std::size_t fewrows = 4096;
    const std::size_t had = map_.rows();
    const bool added = next.rows() > had && next.rows() - had <= fewrows && next == RowMap::firstentries(next.rows()) &&
                       map_ == RowMap::firstentries(had) && had > 0;
    map_ = std::move(next);
    if (!added) {
        model_->Reset(static_cast<unsigned>(map_.rows()));
        return;
    }
    for (std::size_t row = had; row < map_.rows(); ++row)
        model_->RowAppended();
}

void VariableList::headerclicked(Column column)
{
    const std::optional<SortKey> key = sortkeyof(column);
    if (!key || lent_)
        return;
    // Ascending, then descending, then the file's order again.
    if (*key != key_)
        sortby(*key, false);
    else if (!descending_)
        sortby(*key, true);
    else
        sortby(SortKey::fileorder, false);
}

void VariableList::showsortindicator()
{
    for (unsigned c = 0; c < columns; ++c) {
        GtkTreeViewColumn* gtk = gtkcolumn(viewcolumns_[c]);
        const bool sorting = key_ != SortKey::fileorder && sortkeyof(static_cast<Column>(c)) == key_;
        gtk_tree_view_column_set_sort_indicator(gtk, sorting ? TRUE : FALSE);
        if (sorting)
            gtk_tree_view_column_set_sort_order(gtk, descending_ ? GTK_SORT_DESCENDING : GTK_SORT_ASCENDING);
    }
}

void VariableList::showcolumn(Column column, bool shown)
{
    if (column != name)
        viewcolumns_[column]->SetHidden(!shown);
}

bool VariableList::columnshown(Column column) const
{
    return !viewcolumns_[column]->IsHidden();
}

int VariableList::columnwidth(Column column) const
{
    return gtk_tree_view_column_get_fixed_width(gtkcolumn(viewcolumns_[column]));
}

void VariableList::setcolumnwidth(Column column, int width)
{
    if (width > 0)
        gtk_tree_view_column_set_fixed_width(gtkcolumn(viewcolumns_[column]), width);
}

void VariableList::lendstore()
{
    if (lends_++ > 0)
        return;
    // The rows in view and a page either side, and those around the
    // selected row, where GTK may still be on its way to.
    const std::size_t rows = rowcount();
    const auto page = static_cast<std::size_t>(std::max(GetCountPerPage(), 64));
    std::vector<std::size_t> kept;
    const auto keep = [&kept, rows, page](std::size_t row) {
        for (std::size_t r = row > page ? row - page : 0; r < std::min(rows, row + 2 * page); ++r)
            kept.push_back(r);
    };
    const wxDataViewItem top = GetTopItem();
    keep(top.IsOk() ? model_->GetRow(top) : 0);
    if (const long selected = selectedrow(); selected >= 0)
        keep(static_cast<std::size_t>(selected));
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    Kept cells;
    for (const std::size_t row : kept) {
        std::array<wxString, columns>& texts = cells.cells.emplace_back();
        for (unsigned c = 0; c < columns; ++c)
            texts[c] = freshcell(row, static_cast<Column>(c));
    }
    cells.rows = std::move(kept);
    lent_ = std::move(cells);
}

void VariableList::storeback()
{
    if (--lends_ > 0)
        return;
    lent_.reset();
    Refresh();
}

namespace {

// GTK asks row by row, from the top, whether a row matches the typed text.
// A million rows must not each be asked for their text: the matching row is
// found once for each new text, and each row only compares its position
// with it.
struct TypeAhead {
    VariableList::NameFinder find;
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

}  // namespace

void VariableList::findastyped(NameFinder find)
{
    GtkTreeView* view = treeview(this);
    gtk_tree_view_set_enable_search(view, TRUE);
    gtk_tree_view_set_search_column(view, name);
    gtk_tree_view_set_search_equal_func(view, rowdiffers, new TypeAhead{std::move(find), {}, -1},
                                        [](gpointer data) { delete static_cast<TypeAhead*>(data); });
}

void VariableList::letgo()
{
    selectionchanged_ = {};
    cells_ = Cells();
}
