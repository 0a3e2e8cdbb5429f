// The engine's name index: which store entry holds a name, in constant time.
// Inside the engine only; not installed.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace quorlscript_detail {

// Finds store entries by name in constant time. Open addressing; a slot holds
// an entry number plus one (zero marks a free slot) and, above it, 32 bits of
// the name's hash, which place the entry and spare most name comparisons.
// The names themselves stay in the store, so the index holds no copy that
// could drift from it, and growing it never reads a name again.
class NameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    static std::uint32_t hash(std::string_view name)
    {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
    }

    // names[entry] is the name of each entry: the store's names, or any
    // other array of texts numbered as the index's entries are.
    template <typename Names>
    std::size_t find(std::string_view name, std::uint32_t hash, const Names& names) const
    {
        if (!slots_)
            return npos;
        for (std::size_t s = hash & mask();; s = (s + 1) & mask()) {
            const std::uint64_t slot = slots_[s];
            if (slot == 0)
                return npos;
            const std::size_t entry = static_cast<std::uint32_t>(slot) - 1;
            if (slot >> 32 == hash && names[entry] == name)
                return entry;
        }
    }

    // Makes room for the given number of entries; call before add, which
    // then cannot fail.
    void makeroom(std::size_t entries)
    {
        if (2 * entries > size_)
            grow();
    }

    void add(std::size_t entry, std::uint32_t hash)
    {
        place(slots_.get(), mask(), (std::uint64_t{hash} << 32) | (entry + 1));
    }

    void prefetch(std::uint32_t hash) const
    {
        if (slots_)
            __builtin_prefetch(&slots_[hash & mask()]);
    }

private:
    // Zeroed memory from calloc, which skips clearing memory it knows is
    // fresh from the kernel.
    struct Free {
        void operator()(std::uint64_t* p) const { std::free(p); }
    };
    using Slots = std::unique_ptr<std::uint64_t[], Free>;

    std::size_t mask() const { return size_ - 1; }

    static void place(std::uint64_t* slots, std::size_t mask, std::uint64_t slot)
    {
        std::size_t s = (slot >> 32) & mask;
        while (slots[s] != 0)
            s = (s + 1) & mask;
        slots[s] = slot;
    }

    // Doubles the table when it is half full. Slots move in table order,
    // which writes the new table almost in order too.
    void grow()
    {
        const std::size_t size = size_ ? 2 * size_ : 64;
        Slots slots(static_cast<std::uint64_t*>(std::calloc(size, sizeof(std::uint64_t))));
        if (!slots)
            throw std::bad_alloc();
        for (std::size_t s = 0; s < size_; ++s)
            if (slots_[s] != 0)
                place(slots.get(), size - 1, slots_[s]);
        slots_ = std::move(slots);
        size_ = size;
    }

    Slots slots_;
    std::size_t size_ = 0;
};

}  // namespace quorlscript_detail
