#include "reloadchanges.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

// Both held as T and equal. A value not held as its type says (a store
// changed by hand) is never the same, and never throws.
template <typename T>
bool equalas(const boost::any& a, const boost::any& b)
{
    // Given a pointer, any_cast answers a wrong type with null; given a reference it would throw.
    const T* first = boost::any_cast<T>(&a);
    const T* second = boost::any_cast<T>(&b);
    return first && second && *first == *second;
}

// The type picks the C++ type to compare as. FLOAT is held as text, so "1.0" and "1.00" count as
// different. A type not listed is never the same.
bool samevalue(const boost::any& a, const boost::any& b, std::int32_t type)
{
    switch (type) {
    case QRL_INTEGER:
    case QRL_BOOLEAN:
        return equalas<std::int32_t>(a, b);
    case QRL_STRING:
    case QRL_FLOAT:
        return equalas<std::string>(a, b);
    case QRL_BIGNUM:
        return equalas<std::int64_t>(a, b);
    case QRL_BYTE:
        return equalas<std::uint8_t>(a, b);
    default:
        return false;
    }
}

// Which entry before held each name. A reload of unchanged files gives the
// names back in the same entries, so entry i is looked at first, and only
// names that moved are looked up by name, in an index made on the first need.
class EarlierEntries {
public:
    explicit EarlierEntries(const std::vector<std::string>& names) : names_(names) {}

    std::size_t of(std::size_t entry, const std::string& name)
    {
        if (entry < names_.size() && names_[entry] == name)
            return entry;
        // The index holds views into names_, so those strings must stay unmoved while lookups go
        // on. For a duplicate name emplace keeps the first entry.
        if (index_.empty())
            for (std::size_t i = 0; i < names_.size(); ++i)
                index_.emplace(names_[i], i);
        const auto found = index_.find(name);
        return found != index_.end() ? found->second : ReloadChanges::none;
    }

private:
    const std::vector<std::string>& names_;
    std::unordered_map<std::string_view, std::size_t> index_;
};

}  // namespace

ReloadChanges::ReloadChanges(VariableStack before, const VariableStack& after)
{
    EarlierEntries earlier(before.names);
    std::vector<bool> kept(before.names.size(), false);
    for (std::size_t entry = 0; entry < after.names.size(); ++entry) {
        const std::size_t was = earlier.of(entry, after.names[entry]);
        if (was == none) {
            changes_.push_back({Kind::added, after.names[entry], entry, 0, {}});
            continue;
        }
        kept[was] = true;
        // The types are compared first, so samevalue needs only one type for both values.
        if (before.types[was] != after.types[entry] ||
            !samevalue(before.values[was], after.values[entry], after.types[entry]))
            changes_.push_back(
                {Kind::changed, after.names[entry], entry, before.types[was], std::move(before.values[was])});
    }
    // Taken before the removed names are appended: two changed, one added and one removed give a
    // mark of 3 in a list of 4.
    marked_ = changes_.size();
    for (std::size_t was = 0; was < before.names.size(); ++was)
        if (!kept[was])
            changes_.push_back(
                {Kind::removed, std::move(before.names[was]), none, before.types[was], std::move(before.values[was])});
}

std::size_t ReloadChanges::count(Kind kind) const
{
    return static_cast<std::size_t>(
        std::count_if(changes_.begin(), changes_.end(), [kind](const Change& change) { return change.kind == kind; }));
}

const ReloadChanges::Change* ReloadChanges::of(std::size_t entry) const
{
    const auto end = changes_.begin() + static_cast<std::ptrdiff_t>(marked_);
    const auto found = std::lower_bound(changes_.begin(), end, entry,
                                        [](const Change& change, std::size_t e) { return change.entry < e; });
    return found != end && found->entry == entry ? &*found : nullptr;
}
