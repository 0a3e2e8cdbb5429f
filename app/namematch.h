// Matching what the user types against the listed names (and values): ASCII
// letters in either case unless asked otherwise. Shared by type-to-find in
// the list and the find bar.
#pragma once

#include "rowmap.h"

#include <cstddef>
#include <string>
#include <string_view>

struct FindOptions {
    bool values = false;     // values match too
    bool matchcase = false;  // otherwise ASCII letters match either case
};

// c with ASCII capitals made small, by table: a find step may look at every
// byte of a million names.
char foldascii(char c);

// Whether text holds sought; when the case does not matter, sought is folded
// already.
bool holds(std::string_view text, std::string_view sought, bool matchcase);

// text as holds() looks for it: folded when the case does not matter.
std::string soughtform(std::string text, bool matchcase);

// Whether the store's entry matches: its name holds sought (in its sought
// form), or, with values, its value as the Data box shows it.
bool entrymatches(std::size_t entry, std::string_view sought, const FindOptions& options);

// The first of the rows that shows a name beginning with typed (UTF-8):
// names are case-sensitive, so an exact beginning comes first; failing that,
// one that differs only in the case of ASCII letters. -1 when none does.
long firstnamestarting(const char* typed, std::size_t rows, const RowMap& map);
