#include "common/component_heap.h"

#include <cstdlib>

namespace {
long g_refuseCountdown = 0;
bool g_refuseSticky = false;
long g_blocksInUse = 0;

bool Refused()
{
    if (g_refuseCountdown == 0) {
        return false;
    }
    if (g_refuseCountdown > 1) {
        --g_refuseCountdown;
        return false;
    }
    if (!g_refuseSticky) {
        g_refuseCountdown = 0;
    }
    return true;
}
}  // namespace

extern "C" {

void* common_IHeapInl_Alloc(int size)
{
    if (size <= 0 || Refused()) {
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

void RefuseComponentHeapRequest(long n, bool sticky)
{
    g_refuseCountdown = n;
    g_refuseSticky = sticky;
}

long ComponentHeapBlocksInUse() { return g_blocksInUse; }

}  // namespace common
