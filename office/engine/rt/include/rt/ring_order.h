// The blocks of a pool ring in ring order, for a request's search: the first block after
// the current one whose largest free chunk can serve it, found in one descent of a tree of
// the blocks' largest free chunks instead of a walk of the ring, whose length grows with the
// document. A request tries the current block itself first.
//
// A grown block goes in just before the current block, or becomes the current block, and the
// current block's successor succeeds it when it goes: so the current block is always the
// order's first, and a block joins at one end or the other. Each block keeps its slot;
// the slots are moved only when an end runs out of room, all at once, to the middle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rt/mem_pool_layout.h"

namespace rt {

// Bytes of an order with room for `blocks` blocks, and a multiple of the pointer's size.
size_t RingOrderBytes(uint32_t blocks);
// Moves the order's blocks, in order, to the middle of `storage` (RingOrderBytes(blocks)
// bytes, aligned for a pointer), which holds the order from now on. The caller frees the
// old storage; `blocks` must hold at least the blocks in the order.
void RingOrderMove(RingOrder& order, void* storage, uint32_t blocks);
// Adds a block laid out with its free list: as the first block when `first`, else as the
// last. The order must have room for one more block (its storage for twice as many).
void RingOrderAdd(RingOrder& order, _B_MEMORY* block, bool first);
void RingOrderRemove(RingOrder& order, _B_MEMORY* block);
// Follows a change of the block's maxFree.
void RingOrderNoteLargest(RingOrder& order, const _B_MEMORY* block);
// The first block in order after the current one whose largest free chunk holds `size`
// bytes, or null; each tree level descended counts a step.
_B_MEMORY* RingOrderFirstFit(const RingOrder& order, size_t size, long& steps);

}  // namespace rt
