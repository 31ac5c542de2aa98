#include "common/component_heap.h"

#include <cstdlib>

#include "common/refusal_countdown.h"

namespace {
common::RefusalCountdown g_refusal;
long g_blocksInUse = 0;
}  // namespace

extern "C" {

void* common_IHeapInl_Alloc(int size)
{
    if (size <= 0 || g_refusal.Refuses()) {
        return nullptr;
    }
    void* block = std::malloc(static_cast<size_t>(size));
    g_blocksInUse += block != nullptr ? 1 : 0;
    return block;
}

void common_IHeapInl_Free(void* block)
{
    if (block != nullptr) {
        --g_blocksInUse;
        std::free(block);
    }
}

}  // extern "C"

namespace common {

void RefuseComponentHeapRequest(long n, bool sticky) { g_refusal.Arm(n, sticky); }

long ComponentHeapBlocksInUse() { return g_blocksInUse; }

}  // namespace common
