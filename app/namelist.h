// The list box of variable names, made to cope with a million entries.
#pragma once

#include "rowmap.h"

#include <wx/arrstr.h>
#include <wx/listbox.h>

#include <cstdint>
#include <functional>
#include <memory>

// Lets the list measure its rows cheaply. Call once, after creating it.
void prepare(wxListBox* list);

// Gives name i of the names to list.
using NameAt = std::function<wxString(std::size_t i)>;

// Lists names up to the count-th, in their order, after the rows the list
// already holds: rows 0 to n-1 are taken to show names 0 to n-1. The names are
// converted a batch at a time, so no second copy of them all is held beside
// the list's own.
// between, when given, is called after each batch with the number of rows
// listed so far; when it returns false, listing stops there.
using BetweenBatches = std::function<bool(std::size_t listed)>;
void append(wxListBox* list, std::size_t count, const NameAt& name, const BetweenBatches& between = {});

// Finds the row of the first name that begins with text the user typed
// (UTF-8), or gives -1.
using NameFinder = std::function<long(const char* typed)>;

// Calls changed whenever the selected row changes, however it changed: by
// the user or by the program. Call once, and call ignoreselection before
// what changed reads goes: destroying the list changes its selection too.
void onselectionchanged(wxListBox* list, std::function<void()> changed);
void ignoreselection(wxListBox* list);

// Typing in the focused list opens the toolkit's search field and selects the
// row that find gives for what has been typed; Enter then acts as a
// double-click. Call once, after prepare.
void enabletypeahead(wxListBox* list, NameFinder find);

// The list's rows: those of every listed name, or only some of them. While
// only some show, the rows of every name are kept aside, and the shown rows
// share their items with them: showing a part copies no name, and showing
// every name again makes none.
class ListRows {
public:
    explicit ListRows(wxListBox* list);
    ~ListRows();
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;

    wxListBox* list() const { return list_; }
    // Which entry each shown row shows.
    const RowMap& map() const { return map_; }
    // The row that shows entry, or -1.
    long row(std::size_t entry) const { return map_.row(entry, list_->GetCount()); }
    // How many names are listed, shown or not.
    std::size_t listed() const;

    // Lists names after those listed, as append() does, shown or kept aside.
    void append(std::size_t count, const NameAt& name, const BetweenBatches& between = {});
    // Lists no name.
    void clear();

    // A part of the listed names, built a few at a time while the list still
    // shows what it did.
    class Part;
    struct PartGone {
        void operator()(Part* part) const;
    };
    using PartHeld = std::unique_ptr<Part, PartGone>;
    PartHeld startpart() const;
    // Adds the row of entry, which comes after every entry added before.
    void add(Part& part, std::uint32_t entry) const;

    // Shows only the part, or every name. The selected entry stays selected
    // when it is shown.
    void show(PartHeld part);
    void showall();

private:
    // Puts store in the list's place, selecting the row of the entry that
    // was selected, when it shows.
    void replacestore(struct _GtkListStore* store, RowMap map);

    wxListBox* list_;
    struct _GtkListStore* all_ = nullptr;  // every name's rows, while a part shows; one reference
    RowMap map_;
};
