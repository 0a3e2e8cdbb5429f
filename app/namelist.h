// The list box of variable names, made to cope with a million entries.
#pragma once

#include <wx/arrstr.h>
#include <wx/listbox.h>

// Lets the list measure its rows cheaply. Call once, after creating it.
void prepare(wxListBox* list);

// Replaces every item of the list with names, in their order.
void fill(wxListBox* list, const wxArrayString& names);
