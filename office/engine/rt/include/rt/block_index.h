// The blocks of a pool ring by address: a free or a resize finds the block holding a chunk
// in a binary search instead of a walk of the ring, whose length grows with the document.
// Blocks come from the platform heap in sizes of their own, so the lookup is by range (the
// last block starting at or below the address), kept as an array sorted by address in the
// platform heap, as the blocks are.
#pragma once

#include "rt/mem_pool_layout.h"

namespace rt {

// The same array holds the ring's order (ring_order.h), which grows with it.
//
// Room for one more block, in both orders: false when the array must grow and the platform
// refuses.
bool BlockIndexReserve(BlockIndex& index);
// Adds a block by address; room must have been reserved.
void BlockIndexAdd(BlockIndex& index, _B_MEMORY* block);
void BlockIndexRemove(BlockIndex& index, const _B_MEMORY* block);
// The block whose chunk area may hold `at`, or null: the last block at or below it. The
// caller checks that `at` is a chunk position of the block.
_B_MEMORY* BlockIndexFind(const BlockIndex& index, const void* at);
// Gives the array back to the platform; the ring holds no block then.
void BlockIndexRelease(BlockIndex& index);

}  // namespace rt
