// Which store entry each row of the list shows. With every name listed, row
// i shows entry i; with only some shown, the rows show a list of entries in
// the store's order. Every command that starts from a row or ends at one
// goes through here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class RowMap {
public:
    // Every name: row i shows entry i.
    RowMap() = default;
    // Only these entries, ascending.
    explicit RowMap(std::vector<std::uint32_t> entries) : all_(false), entries_(std::move(entries)) {}

    // The entry that row shows; the row is one the list holds.
    std::size_t entry(std::size_t row) const { return all_ ? row : entries_[row]; }

    // The row that shows entry, among the list's rows; -1 when none does.
    long row(std::size_t entry, std::size_t rows) const
    {
        if (all_)
            return entry < rows ? static_cast<long>(entry) : -1;
        const auto found = std::lower_bound(entries_.begin(), entries_.end(), entry);
        if (found == entries_.end() || *found != entry)
            return -1;
        return static_cast<long>(found - entries_.begin());
    }

private:
    bool all_ = true;
    std::vector<std::uint32_t> entries_;
};
