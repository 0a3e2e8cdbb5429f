// The orders the list can show the store's entries in: the file's order, or
// sorted by name, type or value, either way. An order is a permutation of
// entry numbers, four bytes a row; entries that sort alike keep the file's
// order, both ways.
#pragma once

#include "quorlscript.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class SortKey { fileorder, name, type, value };

// Names as people sort them: runs of digits by their number ("port2" before
// "port10"), ASCII letters without their case, other bytes by their value.
// naturalkey makes a name into bytes that compare so as plain bytes (what a
// sort compares, made once a name); naturalcompare compares two names so,
// negative, zero or positive, as strcmp.
std::string naturalkey(std::string_view name);
int naturalcompare(std::string_view a, std::string_view b);

// Values of the number types (INTEGER, BOOLEAN, BIGNUM, BYTE, and FLOAT text
// that is a number) by number and before the others, which sort as names do;
// BIGNUMs beyond a double's 53 bits as their integers.
int valuecompare(const VariableStack& store, std::size_t a, std::size_t b);

// The store's first count entries in the order key gives, reversed when
// descending.
std::vector<std::uint32_t> sortedentries(const VariableStack& store, std::size_t count, SortKey key, bool descending);
