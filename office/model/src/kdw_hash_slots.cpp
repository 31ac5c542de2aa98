#include "model/kdw_hash_slots.h"

namespace {

constexpr uint32_t kFewestSlots = 64;

}  // namespace

void KDWHashSlots::Forget()
{
    slots_.resize(0);
    used_ = 0;
}

bool KDWHashSlots::File(uint32_t hash, uint32_t row)
{
    if (!Grow(used_ + 1)) {
        return false;
    }
    Place(Slot{hash, row + 1});
    ++used_;
    return true;
}

bool KDWHashSlots::Grow(uint32_t needed)
{
    uint32_t size = slots_.count();
    if (size >= kFewestSlots && needed <= size / 2) {
        return true;
    }
    size = size < kFewestSlots ? kFewestSlots : size;
    while (needed > size / 2) {
        size *= 2;
    }
    BArray<Slot> wider;
    if (wider.resize(size) == 0) {
        return false;
    }
    // The new slots are zero (free): every filed row moves to its place among them.
    BArray<Slot> old;
    old.assign(slots_);
    slots_.assign(wider);
    for (uint32_t i = 0; i < old.count(); ++i) {
        if (old[i].row != 0) {
            Place(old[i]);
        }
    }
    return true;
}

void KDWHashSlots::Place(Slot filed)
{
    uint32_t slot = filed.hash & Mask();
    for (++probes; slots_[slot].row != 0; slot = Next(slot)) {
        ++probes;
    }
    slots_[slot] = filed;
}
