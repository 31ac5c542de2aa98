#include "rt/block_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "common/porting.h"
#include "rt/ring_order.h"

namespace rt {

namespace {

constexpr uint32_t kFirstBlockSlots = 16;

// Addresses of unrelated blocks compare through std::less, which orders every pointer.
_B_MEMORY** UpperBound(const BlockIndex& index, const void* at)
{
    return std::upper_bound(index.blocks, index.blocks + index.count, at,
                            [](const void* a, const _B_MEMORY* b) { return std::less<const void*>()(a, b); });
}

}  // namespace

bool BlockIndexReserve(BlockIndex& index)
{
    if (index.count < index.capacity) {
        return true;
    }
    const uint32_t capacity = index.capacity == 0 ? kFirstBlockSlots : index.capacity * 2;
    const uint64_t bytes = uint64_t{capacity} * sizeof(_B_MEMORY*) + RingOrderBytes(capacity);
    if (bytes > INT32_MAX) {
        return false;
    }
    // One platform block for both orders: growing the index asks the platform once.
    auto* blocks = static_cast<_B_MEMORY**>(BMallocEx(static_cast<int>(bytes)));
    if (blocks == nullptr) {
        return false;
    }
    if (index.count > 0) {
        std::memcpy(blocks, index.blocks, index.count * sizeof(_B_MEMORY*));
    }
    RingOrderMove(index.order, blocks + capacity, capacity);
    BFreeEx(index.blocks);
    index.blocks = blocks;
    index.capacity = capacity;
    return true;
}

void BlockIndexAdd(BlockIndex& index, _B_MEMORY* block)
{
    _B_MEMORY** at = UpperBound(index, block);
    std::memmove(at + 1, at, static_cast<size_t>(index.blocks + index.count - at) * sizeof(_B_MEMORY*));
    *at = block;
    ++index.count;
}

void BlockIndexRemove(BlockIndex& index, const _B_MEMORY* block)
{
    _B_MEMORY** end = index.blocks + index.count;
    _B_MEMORY** at = UpperBound(index, block);
    if (at == index.blocks || at[-1] != block) {
        return;
    }
    std::memmove(at - 1, at, static_cast<size_t>(end - at) * sizeof(_B_MEMORY*));
    --index.count;
}

_B_MEMORY* BlockIndexFind(const BlockIndex& index, const void* at)
{
    if (index.count == 0) {
        return nullptr;
    }
    // Halved without branches: every free asks, for addresses in no order the branch
    // predictor could learn, so each step is a conditional move rather than a likely miss.
    const std::less<const void*> below;
    _B_MEMORY* const* base = index.blocks;
    for (size_t n = index.count; n > 1;) {
        const size_t half = n / 2;
        base = below(at, base[half]) ? base : base + half;
        n -= half;
    }
    return below(at, *base) ? nullptr : *base;
}

void BlockIndexRelease(BlockIndex& index)
{
    BFreeEx(index.blocks);
    index = {};
}

}  // namespace rt
