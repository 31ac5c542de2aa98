// Rows of a document table found by a hash of what makes two rows alike, so that sharing
// one record among many equal ones never compares a new row with every stored one. Open
// addressing with linear probing, at most half full; each slot keeps its row's hash, so
// growing never looks at the rows again. The slots come from the heap pool as the rows do.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"

class KDWHashSlots {
public:
    // The first row filed under `hash` that `matches` (called with the row) takes, or -1.
    template <class Matches>
    int32_t Find(uint32_t hash, Matches matches)
    {
        if (slots_.count() == 0) {
            return -1;
        }
        for (uint32_t slot = hash & Mask();; slot = Next(slot)) {
            ++probes;
            const Slot kept = slots_[slot];
            if (kept.row == 0) {
                return -1;
            }
            if (kept.hash == hash && matches(kept.row - 1)) {
                return static_cast<int32_t>(kept.row - 1);
            }
        }
    }
    // Files `row` under `hash`; false, nothing filed, when the heap refuses the room.
    bool File(uint32_t hash, uint32_t row);
    // Forgets every row.
    void Forget();

    // Slots looked at, by finding and filing, since the slots were made.
    uint64_t probes = 0;

private:
    struct Slot {
        uint32_t hash;
        uint32_t row;  // the row + 1, 0 when the slot is free
    };
    bool Grow(uint32_t needed);
    void Place(Slot filed);
    uint32_t Mask() const { return slots_.count() - 1; }
    uint32_t Next(uint32_t slot) const { return (slot + 1) & Mask(); }

    // A power of two of slots, or none before the first row.
    BArray<Slot> slots_;
    uint32_t used_ = 0;
};

// FNV-1a steps, for the hashes of rows.
constexpr uint32_t kKDWHashStart = 2166136261u;
constexpr uint32_t KDWHashStep(uint32_t hash, uint32_t value) { return (hash ^ value) * 16777619u; }
