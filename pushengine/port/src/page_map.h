// The engine heap's pages by address, so that a free finds the page of a chunk in a few loads
// however many pages are held, and knows a pointer that lies in no page for what it is.
//
// Address space is cut into 256-byte granules. Each granule's slot names the block that starts
// in it and the block that covers its first byte: blocks are longer than a granule and never
// overlap, so no granule has more of either. A block is named by its address with a small tag
// of the caller's in the low bits (blocks are aligned past them), so that what the caller
// needs first comes with the slot rather than from the block. A caller may name only the
// first bytes of a block (still longer than a granule), where those are all it looks up.
// Slots come in leaves of 1 MiB of
// address space, found through a small open-addressing table by region, with the leaf used
// last and those of 16 neighbouring regions kept at hand (a heap's pages lie close together). Its
// memory comes from the platform heap, never from the heap it serves, and goes back with
// release().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kwd/memory.h"

namespace yx_port {

class PageMap {
public:
    static constexpr unsigned kGranuleShift = 8;
    static constexpr std::size_t kGranule = std::size_t{1} << kGranuleShift;
    static constexpr unsigned kTagBits = 4;
    static constexpr uintptr_t kTagMask = (uintptr_t{1} << kTagBits) - 1;

    static bool canHold(const void* block) { return (reinterpret_cast<uintptr_t>(block) & kTagMask) == 0; }
    static void* blockOf(uintptr_t named) { return reinterpret_cast<void*>(named & ~kTagMask); }
    static unsigned tagOf(uintptr_t named) { return static_cast<unsigned>(named & kTagMask); }

    // Records a block's first size bytes (the block more than a granule long, aligned as
    // canHold asks) under a tag; false, with nothing recorded, when the platform has no memory
    // for a leaf. remove() takes the same size.
    bool add(void* block, std::size_t size, unsigned tag)
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(block);
        const uintptr_t end = start + size;
        // Every region the block crosses, not only its ends: a large block can span several.
        for (uintptr_t region = start >> kRegionShift; region <= (end - 1) >> kRegionShift; ++region)
            if (!leafFor(region, true))
                return false;
        name(start, end, start | tag);
        return true;
    }

    void remove(void* block, std::size_t size)
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(block);
        name(start, start + size, 0);
    }

    // The block, with its tag, that starts in p's granule at or before p, else the one that
    // covers the granule's start, or 0: the caller checks that p lies before that block's end.
    uintptr_t find(const void* p)
    {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        Leaf* leaf = leafFor(a >> kRegionShift, false);
        return leaf ? nameIn(*leaf, a) : 0;
    }

    // What find answers, for a p in the region looked up last, in a few instructions; kFar for
    // any other p.
    static constexpr uintptr_t kFar = 1;  // no block: blocks lie past address 0
    uintptr_t findNear(const void* p) const
    {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if ((a >> kRegionShift) != lastRegion_ || !lastLeaf_)
            return kFar;
        return nameIn(*lastLeaf_, a);
    }

    void release()
    {
        for (std::size_t i = 0; i < capacity_; ++i)
            Kwd_free(table_[i].leaf);
        Kwd_free(table_);
        *this = PageMap();
    }

private:
    static constexpr unsigned kRegionShift = 20;
    static constexpr std::size_t kSlotsPerLeaf = std::size_t{1} << (kRegionShift - kGranuleShift);
    static constexpr std::size_t kRecent = 16;

    struct Slot {
        uintptr_t starting;
        uintptr_t covering;
    };
    struct Leaf {
        Slot slots[kSlotsPerLeaf];
    };
    struct Entry {
        uintptr_t region;
        Leaf* leaf;  // null: empty
    };

    // Names the block from start to end in the slots of its granules, whose leaves exist.
    void name(uintptr_t start, uintptr_t end, uintptr_t named)
    {
        Leaf* leaf = leafFor(start >> kRegionShift, false);
        leaf->slots[slotIndex(start)].starting = named;
        for (uintptr_t g = (start >> kGranuleShift) + 1; g <= (end - 1) >> kGranuleShift; ++g) {
            const uintptr_t granule = g << kGranuleShift;
            if (slotIndex(granule) == 0)  // the next region's first granule
                leaf = leafFor(granule >> kRegionShift, false);
            leaf->slots[slotIndex(granule)].covering = named;
        }
    }

    static std::size_t slotIndex(uintptr_t a) { return (a >> kGranuleShift) & (kSlotsPerLeaf - 1); }

    static uintptr_t nameIn(const Leaf& leaf, uintptr_t a)
    {
        const Slot& s = leaf.slots[slotIndex(a)];
        // A mask rather than a branch: which of the two a free meets is anybody's guess.
        const uintptr_t startingHolds = -static_cast<uintptr_t>((s.starting != 0) & (a >= (s.starting & ~kTagMask)));
        return (s.starting & startingHolds) | (s.covering & ~startingHolds);
    }

    std::size_t home(uintptr_t region) const
    {
        return static_cast<std::size_t>((region * 0x9E3779B97F4A7C15ull) >> 32) & (capacity_ - 1);
    }

    // The leaf used last or one of its neighbours inline; the table and a new leaf out of line.
    [[gnu::always_inline]] Leaf* leafFor(uintptr_t region, bool create)
    {
        if (lastLeaf_ && lastRegion_ == region)
            return lastLeaf_;
        if (const Entry& recent = recent_[region & (kRecent - 1)]; recent.leaf && recent.region == region)
            return remember(region, recent.leaf);
        return leafInTable(region, create);
    }

    [[gnu::noinline]] Leaf* leafInTable(uintptr_t region, bool create)
    {
        if (capacity_) {
            for (std::size_t i = home(region); table_[i].leaf; i = (i + 1) & (capacity_ - 1))
                if (table_[i].region == region)
                    return remember(region, table_[i].leaf);
        }
        if (!create || !reserveOne())
            return nullptr;
        auto* leaf = static_cast<Leaf*>(Kwd_alloc(sizeof(Leaf)));
        if (!leaf)
            return nullptr;
        std::memset(static_cast<void*>(leaf), 0, sizeof(Leaf));
        insert(region, leaf);
        return remember(region, leaf);
    }

    Leaf* remember(uintptr_t region, Leaf* leaf)
    {
        lastRegion_ = region;
        lastLeaf_ = leaf;
        recent_[region & (kRecent - 1)] = {region, leaf};
        return leaf;
    }

    // Room for one more leaf at half load at most.
    bool reserveOne()
    {
        if ((count_ + 1) * 2 <= capacity_)
            return true;
        const std::size_t capacity = capacity_ ? capacity_ * 2 : 16;
        auto* fresh = static_cast<Entry*>(Kwd_alloc(capacity * sizeof(Entry)));
        if (!fresh)
            return false;
        std::memset(static_cast<void*>(fresh), 0, capacity * sizeof(Entry));
        Entry* old = table_;
        const std::size_t oldCapacity = capacity_;
        table_ = fresh;
        capacity_ = capacity;
        count_ = 0;
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (old[i].leaf)
                insert(old[i].region, old[i].leaf);
        Kwd_free(old);
        return true;
    }

    void insert(uintptr_t region, Leaf* leaf)
    {
        std::size_t i = home(region);
        while (table_[i].leaf)
            i = (i + 1) & (capacity_ - 1);
        table_[i] = {region, leaf};
        ++count_;
    }

    Entry* table_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t count_ = 0;
    uintptr_t lastRegion_ = 0;
    Leaf* lastLeaf_ = nullptr;
    // The leaves used last, one for each of kRecent neighbouring regions.
    Entry recent_[kRecent] = {};
};

}  // namespace yx_port
