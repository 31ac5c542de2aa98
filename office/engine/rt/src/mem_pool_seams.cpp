#include "rt/mem_pool_seams.h"

#include "rt/mem_pool_layout.h"

namespace rt {

namespace {
long g_refuseCountdown = 0;
bool g_refuseSticky = false;
bool g_refusalCame = false;
}  // namespace

void RefuseHeapPoolRequest(long n, bool sticky)
{
    g_refuseCountdown = n;
    g_refuseSticky = sticky;
    g_refusalCame = false;
}

bool HeapPoolRefusalPending() { return g_refuseCountdown != 0 && !g_refusalCame; }

bool HeapPoolRequestRefused()
{
    if (g_refuseCountdown == 0) {
        return false;
    }
    if (g_refuseCountdown > 1) {
        --g_refuseCountdown;
        return false;
    }
    g_refusalCame = true;
    if (!g_refuseSticky) {
        g_refuseCountdown = 0;
    }
    return true;
}

long HeapPoolBlocksInUse()
{
    if (gpMemPool == nullptr) {
        return 0;
    }
    long inUse = 0;
    if (_B_MEMORY* ring = gpMemPool->heapRing) {
        _B_MEMORY* block = ring;
        do {
            for (pack* chunk = block->first; reinterpret_cast<char*>(chunk) < block->end; chunk = ChunkAfter(chunk)) {
                inUse += PackInUse(chunk) ? 1 : 0;
            }
            block = block->next;
        } while (block != ring);
    }
    for (large_pack* large = gpMemPool->heapLarge; large != nullptr; large = LargeHeader(large).next) {
        ++inUse;
    }
    return inUse;
}

}  // namespace rt
