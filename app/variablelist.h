// The list of variables: GTK's own tree view (through wxDataViewCtrl) over a
// model that reads the store as rows are drawn. A row holds nothing: its
// Name, Value, Type and Defined In are made when GTK draws it or a screen
// reader reads it, from the store entry the row map gives. What the rows
// show (the listed entries, in the file's order or sorted, all or only the
// matches) changes in one step: a new map and one reset of the model.
#pragma once

#include "rowmap.h"
#include "roworder.h"

#include <wx/dataview.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class VariableList : public wxDataViewCtrl {
public:
    enum Column : unsigned { name, value, type, origin, columns };

    // What the window knows of an entry beyond its name and type.
    struct Cells {
        std::function<wxString(std::size_t entry)> value;   // on one line
        std::function<wxString(std::size_t entry)> origin;  // the file's name and line, or nothing
        std::function<bool(std::size_t entry)> marked;      // changed or added by the last reload
    };

    VariableList(wxWindow* parent, wxWindowID id, const wxString& windowname, Cells cells);
    ~VariableList() override;
    VariableList(const VariableList&) = delete;
    VariableList& operator=(const VariableList&) = delete;

    // The rows.
    std::size_t rowcount() const { return map_.rows(); }
    const RowMap& map() const { return map_; }
    // The row that shows entry, or -1.
    long row(std::size_t entry) const { return map_.row(entry); }
    // How many of the store's entries, from the first, the list holds, shown
    // or not.
    std::size_t listed() const { return listed_; }
    // A cell as it is drawn; rowname is the Name column, the variable's name.
    wxString cell(std::size_t row, Column column) const;
    wxString rowname(std::size_t row) const { return cell(row, name); }
    // Entry's name as the Name column shows it.
    static wxString nametext(std::size_t entry);

    // The selected row, or -1; the row of an item of the view.
    long selectedrow() const;
    long rowof(const wxDataViewItem& item) const;
    // Selects row (none for -1), makes it the cursor's row and scrolls it
    // into view.
    void selectrow(long row);

    // The store's first count entries are the list's (an Open lists every
    // entry; a Close none).
    void listfirst(std::size_t count);
    // The order of the rows; with SortKey::fileorder the file's order.
    void sortby(SortKey key, bool descending);
    SortKey sortkey() const { return key_; }
    bool descending() const { return descending_; }
    // Only these entries (ascending), in the shown order; or every listed one.
    void showonly(std::vector<std::uint32_t> matches);
    void showall();
    bool filtered() const { return matches_.has_value(); }

    // Name always shows; the others can be hidden. A width is the column's
    // own, without what a wider list gives it.
    void showcolumn(Column column, bool shown);
    bool columnshown(Column column) const;
    int columnwidth(Column column) const;
    void setcolumnwidth(Column column, int width);
    wxDataViewColumn* viewcolumn(Column column) const { return viewcolumns_[column]; }

    // A reload holds the rows: they stay as they were, drawn from what the
    // list kept (as while the store is lent), while the store is emptied and
    // filled again; what would change them waits for releaserows, which
    // makes them anew in one step. changed, when the reload left the same
    // names in the same entries, holds the entries whose value or type it
    // changed.
    void holdrows();
    void releaserows(const std::optional<std::vector<std::size_t>>& changed);

    // While an open has lent the store to its thread, the rows come from what
    // the list showed when it was lent: the cells of the rows around those in
    // view and around the selected row are kept then, and any other row is
    // drawn empty until the store is back. Nothing of the list reads the
    // store meanwhile.
    void lendstore();
    void storeback();
    bool storelent() const { return lent_.has_value(); }

    // Typing in the list selects the row that find gives for the text typed
    // (UTF-8), -1 for none; Enter then activates it.
    using NameFinder = std::function<long(const char* typed)>;
    void findastyped(NameFinder find);
    // Called whenever the selected row changes, by the user or the program.
    void onselectionchanged(std::function<void()> changed) { selectionchanged_ = std::move(changed); }
    // The window that gave the cells and the selection's callback is going:
    // none of them is called again.
    void letgo();

private:
    class Model;
    struct Kept {
        std::vector<std::size_t> rows;  // ascending
        std::vector<std::array<wxString, columns>> cells;
    };

    wxString freshcell(std::size_t row, Column column) const;
    // Makes the rows anew from the listed entries, the order and the
    // matches, keeping the selected entry selected where it still shows;
    // sameentries when the rows show the same entries as before, changed
    // the entries among them whose values changed.
    void rebuild(bool reorder, bool sameentries = false, const std::vector<std::size_t>& changed = {});
    void redrawentries(const std::vector<std::size_t>& entries);
    RowMap makerows(bool reorder);
    std::optional<std::size_t> selectedentry() const;
    void moverows(RowMap next);
    void resetrows(RowMap next);
    void headerclicked(Column column);
    void showsortindicator();

    Cells cells_;
    Model* model_;
    std::array<wxDataViewColumn*, columns> viewcolumns_{};
    std::size_t listed_ = 0;
    SortKey key_ = SortKey::fileorder;
    bool descending_ = false;
    std::vector<std::uint32_t> order_;  // the listed entries sorted, when key_ sorts
    std::optional<std::vector<std::uint32_t>> matches_;
    RowMap map_;
    std::optional<Kept> lent_;
    int lends_ = 0;  // a reload's hold and an open's loan may overlap
    bool held_ = false;
    std::function<void()> selectionchanged_;
};
