#include "rt/large_index.h"

#include <cstdint>

#include "common/porting.h"

namespace rt {

namespace {

constexpr uint32_t kFirstCapacity = 16;

size_t Home(const LargeIndex& index, const large_pack* block)
{
    // Fibonacci hashing of the address: blocks from the platform heap differ in high bits.
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(key >> (64 - index.bits));
}

size_t Next(const LargeIndex& index, size_t slot) { return (slot + 1) & (index.capacity - 1); }

void Place(LargeIndex& index, const large_pack* block)
{
    size_t slot = Home(index, block);
    while (index.slots[slot] != nullptr) {
        slot = Next(index, slot);
    }
    index.slots[slot] = block;
    ++index.count;
}

}  // namespace

bool LargeIndexReserve(LargeIndex& index)
{
    if ((index.count + 1) * 4 <= index.capacity * 3) {
        return true;
    }
    const uint32_t capacity = index.capacity == 0 ? kFirstCapacity : index.capacity * 2;
    const uint64_t bytes = uint64_t{capacity} * sizeof(const large_pack*);
    if (bytes > INT32_MAX) {
        return false;
    }
    auto* slots = static_cast<const large_pack**>(BMallocEx(static_cast<int>(bytes)));
    if (slots == nullptr) {
        return false;
    }
    for (uint32_t i = 0; i < capacity; ++i) {
        slots[i] = nullptr;
    }
    LargeIndex grown{slots, capacity, 0, 0};
    while ((1u << grown.bits) < capacity) {
        ++grown.bits;
    }
    for (uint32_t i = 0; i < index.capacity; ++i) {
        if (index.slots[i] != nullptr) {
            Place(grown, index.slots[i]);
        }
    }
    BFreeEx(index.slots);
    index = grown;
    return true;
}

void LargeIndexAdd(LargeIndex& index, const large_pack* block) { Place(index, block); }

bool LargeIndexHolds(const LargeIndex& index, const large_pack* block)
{
    if (index.count == 0) {
        return false;
    }
    for (size_t slot = Home(index, block); index.slots[slot] != nullptr; slot = Next(index, slot)) {
        if (index.slots[slot] == block) {
            return true;
        }
    }
    return false;
}

void LargeIndexRemove(LargeIndex& index, const large_pack* block)
{
    if (index.count == 0) {
        return;
    }
    size_t hole = Home(index, block);
    while (index.slots[hole] != block) {
        if (index.slots[hole] == nullptr) {
            return;
        }
        hole = Next(index, hole);
    }
    // Backward shift: each later entry of the run moves into the hole when its home lies
    // at or before the hole (cyclically), so no lookup ever stops short at a gap.
    for (size_t slot = Next(index, hole); index.slots[slot] != nullptr; slot = Next(index, slot)) {
        const size_t home = Home(index, index.slots[slot]);
        const bool movable = hole <= slot ? (home <= hole || home > slot) : (home <= hole && home > slot);
        if (movable) {
            index.slots[hole] = index.slots[slot];
            hole = slot;
        }
    }
    index.slots[hole] = nullptr;
    --index.count;
}

void LargeIndexRelease(LargeIndex& index)
{
    BFreeEx(index.slots);
    index = {};
}

}  // namespace rt
