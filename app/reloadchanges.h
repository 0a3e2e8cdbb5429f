// What a reload changed: the variables after it compared with those before
// it, by name. Kept until the next reload, Close or Open; of the variables
// before, only the values that changed or were removed are kept.
#pragma once

#include "quorlscript.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ReloadChanges {
public:
    enum class Kind { changed, added, removed };
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    struct Change {
        Kind kind = Kind::changed;
        std::string name;
        std::size_t entry = none;  // in the store after the reload; none for a removed name
        std::int32_t oldtype = 0;  // before the reload, for a changed or removed name
        boost::any oldvalue;
    };

    ReloadChanges() = default;
    // Compares after with before, whose values it takes over as it needs them.
    ReloadChanges(VariableStack before, const VariableStack& after);

    std::size_t count(Kind kind) const;
    bool empty() const { return changes_.empty(); }
    // Every change: the changed and added names in store order, then the
    // removed ones in the order they had.
    const std::vector<Change>& all() const { return changes_; }
    // The change of store entry, or nothing.
    const Change* of(std::size_t entry) const;

private:
    std::vector<Change> changes_;
    std::size_t marked_ = 0;  // how many of changes_, from the first, are in the store
};
