#include "rt/ring_order.h"

#include <algorithm>
#include <cstring>

namespace rt {

namespace {

// Twice the blocks, so that after the blocks move to the middle each end has room for a
// quarter of the slots: a move of all the slots comes once per that many added blocks.
constexpr uint32_t kSlotsPerBlock = 2;

// From a leaf up, each node the larger of its children, until one is already right.
void Raise(RingOrder& order, uint32_t node)
{
    for (node /= 2; node >= 1; node /= 2) {
        const uint32_t larger = std::max(order.largest[2 * node], order.largest[2 * node + 1]);
        if (order.largest[node] == larger) {
            return;
        }
        order.largest[node] = larger;
    }
}

void SetLeaf(RingOrder& order, uint32_t slot, uint32_t largest)
{
    const uint32_t leaf = order.capacity + slot;
    if (order.largest[leaf] != largest) {
        order.largest[leaf] = largest;
        Raise(order, leaf);
    }
}

// What the tree keeps for a slot: the block's maxFree, but 0 for the current block (the
// first), which a request tries before the tree, and whose maxFree changes most often.
uint32_t LeafFor(const RingOrder& order, uint32_t slot) { return slot == order.low ? 0 : order.slots[slot]->maxFree; }

// Gathers the blocks at the start of `slots` (which may be the order's own: no block moves
// to a later slot before it is read), then centres them, and rebuilds the tree.
void Recentre(RingOrder& order, _B_MEMORY** slots, uint32_t* largest, uint32_t capacity)
{
    uint32_t count = 0;
    for (uint32_t slot = order.low; slot < order.high; ++slot) {
        if (order.slots[slot] != nullptr) {
            slots[count++] = order.slots[slot];
        }
    }
    const uint32_t low = (capacity - count) / 2;
    std::memmove(slots + low, slots, count * sizeof(_B_MEMORY*));
    std::fill(slots, slots + low, nullptr);
    std::fill(slots + low + count, slots + capacity, nullptr);
    order = {slots, largest, capacity, low, low + count};
    std::fill(largest, largest + 2 * capacity, 0);
    for (uint32_t slot = low; slot < low + count; ++slot) {
        SetRingSlot(slots[slot], slot);
        largest[capacity + slot] = LeafFor(order, slot);
    }
    for (uint32_t node = capacity - 1; node >= 1; --node) {
        largest[node] = std::max(largest[2 * node], largest[2 * node + 1]);
    }
}

}  // namespace

size_t RingOrderBytes(uint32_t blocks)
{
    const size_t slots = size_t{blocks} * kSlotsPerBlock;
    return slots * sizeof(_B_MEMORY*) + 2 * slots * sizeof(uint32_t);
}

void RingOrderMove(RingOrder& order, void* storage, uint32_t blocks)
{
    const uint32_t capacity = blocks * kSlotsPerBlock;
    auto* slots = static_cast<_B_MEMORY**>(storage);
    Recentre(order, slots, reinterpret_cast<uint32_t*>(slots + capacity), capacity);
}

void RingOrderAdd(RingOrder& order, _B_MEMORY* block, bool first)
{
    if (first ? order.low == 0 : order.high == order.capacity) {
        Recentre(order, order.slots, order.largest, order.capacity);
    }
    const uint32_t slot = first ? --order.low : order.high++;
    order.slots[slot] = block;
    SetRingSlot(block, slot);
    SetLeaf(order, slot, LeafFor(order, slot));
    if (first && slot + 1 < order.high) {
        SetLeaf(order, slot + 1, LeafFor(order, slot + 1));  // the current block until now
    }
}

void RingOrderRemove(RingOrder& order, _B_MEMORY* block)
{
    const uint32_t slot = RingSlot(block);
    const bool current = slot == order.low;
    order.slots[slot] = nullptr;
    SetLeaf(order, slot, 0);
    // Empty slots at the ends go back to the room there: a block that comes and goes at an
    // end, as one grown for a request and emptied again does, keeps taking the same slot.
    // The first slot stays the current block's.
    while (order.high > order.low && order.slots[order.high - 1] == nullptr) {
        --order.high;
    }
    while (order.low < order.high && order.slots[order.low] == nullptr) {
        ++order.low;
    }
    if (current && order.low < order.high) {
        SetLeaf(order, order.low, 0);
    }
}

void RingOrderNoteLargest(RingOrder& order, const _B_MEMORY* block)
{
    const uint32_t slot = RingSlot(block);
    if (slot != order.low) {
        SetLeaf(order, slot, block->maxFree);
    }
}

_B_MEMORY* RingOrderFirstFit(const RingOrder& order, size_t size, long& steps)
{
    if (order.capacity == 0 || order.largest[1] < size) {
        return nullptr;
    }
    uint32_t node = 1;
    while (node < order.capacity) {
        node = 2 * node + (order.largest[2 * node] < size ? 1 : 0);
        ++steps;
    }
    return order.slots[node - order.capacity];
}

}  // namespace rt
