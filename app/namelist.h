// The list box of variable names, made to cope with a million entries.
#pragma once

#include <wx/arrstr.h>
#include <wx/listbox.h>

#include <functional>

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
