// The list box of variable names, made to cope with a million entries.
#pragma once

#include <wx/arrstr.h>
#include <wx/listbox.h>

#include <functional>

// Lets the list measure its rows cheaply. Call once, after creating it.
void prepare(wxListBox* list);

// Gives name i of the names to list.
using NameAt = std::function<wxString(std::size_t i)>;

// Replaces every item of the list with count names, in their order. The names
// are converted a batch at a time, so no second copy of them all is held
// beside the list's own.
void fill(wxListBox* list, std::size_t count, const NameAt& name);

// Finds the row of the first name that begins with text the user typed
// (UTF-8), or gives -1.
using NameFinder = std::function<long(const char* typed)>;

// Typing in the focused list opens the toolkit's search field and selects the
// row that find gives for what has been typed; Enter then acts as a
// double-click. Call once, after prepare.
void enabletypeahead(wxListBox* list, NameFinder find);
