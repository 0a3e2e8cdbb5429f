// Which store entry each row of the list shows. With every listed name in
// the file's order, row i shows entry i; sorted or filtered, the rows show a
// list of entries, four bytes a row. Every command that starts from a row or
// ends at one goes through here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class RowMap {
public:
    // No row.
    RowMap() = default;
    // Row i shows entry i, for the first count entries.
    static RowMap firstentries(std::size_t count)
    {
        RowMap map;
        map.count_ = count;
        return map;
    }
    // The rows show these entries, in this order.
    explicit RowMap(std::vector<std::uint32_t> entries)
        : inorder_(false), count_(entries.size()), entries_(std::move(entries))
    {
        ascending_ = std::is_sorted(entries_.begin(), entries_.end());
    }

    std::size_t rows() const { return count_; }

    // The entry that row shows; the row is one of the map's.
    std::size_t entry(std::size_t row) const { return inorder_ ? row : entries_[row]; }

    // The row that shows entry; -1 when none does.
    long row(std::size_t entry) const
    {
        if (inorder_)
            return entry < count_ ? static_cast<long>(entry) : -1;
        if (ascending_) {
            const auto found = std::lower_bound(entries_.begin(), entries_.end(), entry);
            if (found == entries_.end() || *found != entry)
                return -1;
            return static_cast<long>(found - entries_.begin());
        }
        // A sorted order is looked up through its inverse, made the first
        // time it is needed.
        if (rowof_.empty() && !entries_.empty()) {
            rowof_.assign(*std::max_element(entries_.begin(), entries_.end()) + std::size_t{1}, none);
            for (std::size_t r = 0; r < entries_.size(); ++r)
                rowof_[entries_[r]] = static_cast<std::uint32_t>(r);
        }
        if (entry >= rowof_.size() || rowof_[entry] == none)
            return -1;
        return static_cast<long>(rowof_[entry]);
    }

    // Whether both show the same entries in the same rows.
    bool operator==(const RowMap& other) const
    {
        if (count_ != other.count_)
            return false;
        if (inorder_ && other.inorder_)
            return true;
        for (std::size_t r = 0; r < count_; ++r)
            if (entry(r) != other.entry(r))
                return false;
        return true;
    }

private:
    static constexpr std::uint32_t none = ~std::uint32_t{0};

    bool inorder_ = true;
    bool ascending_ = true;
    std::size_t count_ = 0;
    std::vector<std::uint32_t> entries_;
    mutable std::vector<std::uint32_t> rowof_;  // the row of each entry, for an order not ascending
};
