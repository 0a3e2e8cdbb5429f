// The engine's name index: which store entry holds a name, in constant time.
// Inside the engine only; not installed.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorlscript_detail {

// One round of multiplying by an odd constant and folding the high bits
// down, so that every bit of h reaches the low ones.
inline std::uint64_t mix(std::uint64_t h)
{
    h *= 0xBF58476D1CE4E5B9u;
    return h ^ (h >> 31);
}

// The two halves of the 128-bit product of a and b, one folded onto the
// other, which spreads the bits of both factors over the whole result.
// Where the compiler has no 128-bit integer, two rounds of mix do much the
// same.
inline std::uint64_t foldedproduct(std::uint64_t a, std::uint64_t b)
{
#if defined(__SIZEOF_INT128__)
    const __uint128_t product = static_cast<__uint128_t>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#else
    return mix(b ^ mix(a));
#endif
}

// Finds store entries by name in constant time. Open addressing; a slot of
// four bytes holds an entry number plus one in its low bits (zero marks a
// free slot: as many bits as the table has slots in powers of two), and
// above them the hash's bits that do not pick the slot, which spare most name
// comparisons. Four bytes, not eight with the whole hash, because a large
// table is rarely in the cache: half the room is half the memory a script's
// names touch at random. Growing the table therefore hashes the names again;
// they stay in the store, so the index holds no copy that could drift from it.
class NameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // A name's hash, read eight bytes at a time: names are short, and the
    // library's std::hash costs more than the probe it guides. Each word is
    // multiplied in and the high half folded down, so every byte of the name
    // reaches the low bits that pick a slot. A name of 8 to 32 bytes is read
    // as four words that overlap as its length needs, the same steps for
    // each length: a loop over its words ended at a mispredicted branch for
    // about every other name, names of many lengths coming mixed. The four
    // are folded two by two in 128-bit products, which mix as much in three
    // multiplications as mixing word by word does in five and the steps
    // between them.
    static std::uint32_t hash(std::string_view name)
    {
        const char* p = name.data();
        std::size_t n = name.size();
        std::uint64_t h = 0x9E3779B97F4A7C15u ^ n;
        if (n >= 8 && n <= 32) {
            const std::size_t step = (n - 8) / 3;  // at most 8: the words leave no gap
            const std::uint64_t first = load<std::uint64_t>(p), second = load<std::uint64_t>(p + step),
                                third = load<std::uint64_t>(p + n - 8 - step), last = load<std::uint64_t>(p + n - 8);
            // Each word with a constant of its own, so that words swapped
            // give another hash.
            return static_cast<std::uint32_t>(
                foldedproduct(foldedproduct(first ^ 0x243F6A8885A308D3u, second ^ h) ^
                                  foldedproduct(third ^ 0xA4093822299F31D0u, last ^ 0x082EFA98EC4E6C89u),
                              0x13198A2E03707344u ^ n));
        }
        for (; n > 8; p += 8, n -= 8)
            h = mix(h ^ load<std::uint64_t>(p));
        // The last one to eight bytes: in a name of eight or more, the last
        // eight, read again in part.
        if (name.size() >= 8)
            h = mix(h ^ load<std::uint64_t>(p + n - 8));
        else if (n >= 4)
            h = mix(h ^ load<std::uint32_t>(p) ^ (std::uint64_t{load<std::uint32_t>(p + n - 4)} << 32));
        else if (n > 0)
            h = mix(h ^ byte(p[0]) ^ (byte(p[n / 2]) << 8) ^ (byte(p[n - 1]) << 16));
        return static_cast<std::uint32_t>(mix(h));
    }

    // Where a name stands: its entry, or npos and the slot that an entry of
    // that name would take, which stays right until the table grows.
    struct Spot {
        std::size_t entry;
        std::size_t slot;
    };

    // names[entry] is the name of each entry: the store's names, or any
    // other array of texts numbered as the index's entries are.
    template <typename Names>
    Spot locate(std::string_view name, std::uint32_t hash, const Names& names) const
    {
        if (!slots_)
            return {npos, npos};
        const std::uint32_t tag = tagof(hash);
        for (std::size_t g = home(hash);; g = (g + groupsize) & mask()) {
            const Group group = look(slots_.get() + g, tag, ~static_cast<std::uint32_t>(mask()));
            for (unsigned tagged = group.tagged; tagged != 0; tagged &= tagged - 1) {
                const std::size_t entry = (slots_[g + lowest(tagged)] & mask()) - 1;
                if (names[entry] == name)
                    return {entry, npos};
            }
            if (group.free != 0)
                return {npos, g + lowest(group.free)};
        }
    }

    template <typename Names>
    std::size_t find(std::string_view name, std::uint32_t hash, const Names& names) const
    {
        return locate(name, hash, names).entry;
    }

    // Makes room for the given number of entries, names holding those the
    // index has; call before add, which then cannot fail. Called with the
    // count a whole script can add, it sizes the table once, rather than
    // moving every slot at each doubling. True when the table grew: a slot
    // that locate gave before is then no longer right.
    template <typename Names>
    bool makeroom(std::size_t entries, const Names& names)
    {
        if (entries <= holds(size_))
            return false;
        grow(entries, names);
        return true;
    }

    // Adds entry at the slot that locate gave for its name, when the table
    // has not grown since.
    void addat(std::size_t slot, std::size_t entry, std::uint32_t hash)
    {
        slots_[slot] = static_cast<std::uint32_t>(tagof(hash) | (entry + 1));
    }

    void add(std::size_t entry, std::uint32_t hash)
    {
        place(slots_.get(), mask(), home(hash), static_cast<std::uint32_t>(tagof(hash) | (entry + 1)));
    }

    // Inlined always: GCC takes a function that only prefetches for one
    // without effects, and drops the calls of it (and of any function that
    // only calls it) unless it was inlined first.
    [[gnu::always_inline]] void prefetch(std::uint32_t hash) const
    {
        if (slots_)
            __builtin_prefetch(&slots_[home(hash)]);
    }

private:
    template <typename Word>
    static Word load(const char* p)
    {
        Word word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    static std::uint64_t byte(char c) { return static_cast<unsigned char>(c); }

    // Zeroed memory from calloc, which skips clearing memory it knows is
    // fresh from the kernel.
    struct Free {
        void operator()(std::uint32_t* p) const { std::free(p); }
    };
    using Slots = std::unique_ptr<std::uint32_t[], Free>;

    // Slots and entry numbers share the mask: a table of 2^k slots numbers
    // its entries in k bits, since it holds fewer entries than slots.
    std::size_t mask() const { return size_ - 1; }

    // The bits of a hash above those that pick a slot, where a slot keeps them.
    std::uint32_t tagof(std::uint32_t hash) const { return hash & ~static_cast<std::uint32_t>(mask()); }

    // Slots are looked at four at a time, a group of sixteen bytes that one
    // comparison covers, so a probe costs the same however many of them are
    // taken, and takes no branch for each. A name lies in the first group
    // from its home on that had a free slot when it was added; since slots
    // are never freed, a lookup ends at the first group with a free slot.
    static constexpr std::size_t groupsize = 4;

    std::size_t home(std::uint32_t hash) const { return hash & mask() & ~(groupsize - 1); }

    static unsigned lowest(unsigned bits) { return static_cast<unsigned>(__builtin_ctz(bits)); }

    // Which slots of a group are free, and which hold a tag, one bit each.
    struct Group {
        unsigned free, tagged;
    };

    static Group look(const std::uint32_t* group, std::uint32_t tag, std::uint32_t tagbits)
    {
#if defined(__SSE2__)
        const __m128i slots = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group));
        const __m128i free = _mm_cmpeq_epi32(slots, _mm_setzero_si128());
        const __m128i tagged = _mm_cmpeq_epi32(_mm_and_si128(slots, _mm_set1_epi32(static_cast<int>(tagbits))),
                                               _mm_set1_epi32(static_cast<int>(tag)));
        // A free slot's tag bits are zero too, so a tag of zero would match it.
        return {static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(free))),
                static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(free, tagged))))};
#else
        Group bits{0, 0};
        for (std::size_t i = 0; i < groupsize; ++i) {
            if (group[i] == 0)
                bits.free |= 1u << i;
            else if ((group[i] & tagbits) == tag)
                bits.tagged |= 1u << i;
        }
        return bits;
#endif
    }

    // Puts slot in the first free slot from the group at g on.
    static void place(std::uint32_t* slots, std::size_t mask, std::size_t g, std::uint32_t slot)
    {
        for (;; g = (g + groupsize) & mask) {
            const unsigned free = look(slots + g, 0, 0).free;
            if (free != 0) {
                slots[g + lowest(free)] = slot;
                return;
            }
        }
    }

    // How many entries a table of the given size takes: three quarters of
    // its slots, at which a name not in it still finds a free slot within a
    // cache line or two of where its probe starts.
    static std::size_t holds(std::size_t size)
    {
        return size / 4 * 3;
    }

    // The largest table: its entry numbers and tags share 32 bits.
    static constexpr std::size_t largest = std::size_t{std::numeric_limits<std::uint32_t>::max() / 2} + 1;

    // A table for at least the given number of entries, and at least twice
    // as large as this one, which takes the entries again from their names,
    // in order.
    template <typename Names>
    void grow(std::size_t entries, const Names& names)
    {
        std::size_t size = size_ ? 2 * size_ : 64;
        while (holds(size) < entries && size < largest)
            size *= 2;
        if (holds(size) < entries)
            throw std::bad_alloc();
        Slots slots(static_cast<std::uint32_t*>(std::calloc(size, sizeof(std::uint32_t))));
        if (!slots)
            throw std::bad_alloc();
        slots_ = std::move(slots);
        size_ = size;
        const std::size_t count = std::size(names);
        for (std::size_t entry = 0; entry < count; ++entry)
            add(entry, hash(names[entry]));
    }

    Slots slots_;
    std::size_t size_ = 0;
};

}  // namespace quorlscript_detail
