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
// Negative, zero or positive, as strcmp.
int naturalcompare(std::string_view a, std::string_view b);

// name made into bytes that compare, as plain bytes, as naturalcompare
// compares the names.
std::string naturalkey(std::string_view name);

// Values of the number types (INTEGER, BOOLEAN, BIGNUM, BYTE, and FLOAT text
// that is a number) by number and before the others, which sort as names do.
int valuecompare(const VariableStack& store, std::size_t a, std::size_t b);

// The store's first count entries in the order key gives, reversed when
// descending.
std::vector<std::uint32_t> sortedentries(const VariableStack& store, std::size_t count, SortKey key, bool descending);
