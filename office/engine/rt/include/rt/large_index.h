// The large blocks of a pool, found by address without reading them: a free or a resize
// checks a pointer against this table before it touches the header in front of it, so a
// stray or second free never reads memory the pool no longer owns, at the cost of one
// lookup instead of a walk of the pool's list. The table lives in the platform heap, as
// the blocks do; open addressing with linear probing, at most three quarters full.
#pragma once

#include "rt/mem_pool_layout.h"

namespace rt {

// Room for one more block: false when the table must grow and the platform refuses.
bool LargeIndexReserve(LargeIndex& index);
// Adds a block; room must have been reserved.
void LargeIndexAdd(LargeIndex& index, const large_pack* block);
bool LargeIndexHolds(const LargeIndex& index, const large_pack* block);
void LargeIndexRemove(LargeIndex& index, const large_pack* block);
// Gives the table back to the platform; the pool holds no large block then.
void LargeIndexRelease(LargeIndex& index);

}  // namespace rt
