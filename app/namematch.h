// Matching what the user types against the listed names (and values): ASCII
// letters in either case unless asked otherwise. Shared by type-to-find in
// the list and the find bar.
#pragma once

#include <cstddef>
#include <string_view>

// c with ASCII capitals made small, by table: a find step may look at every
// byte of a million names.
char foldascii(char c);

// Whether text holds sought; when the case does not matter, sought is folded
// already.
bool holds(std::string_view text, std::string_view sought, bool matchcase);

// The first of the first listed names in the store that begins with typed
// (UTF-8): names are case-sensitive, so an exact beginning comes first;
// failing that, one that differs only in the case of ASCII letters. -1 when
// none does.
long firstnamestarting(const char* typed, std::size_t listed);
