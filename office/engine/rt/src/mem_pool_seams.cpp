#include "rt/mem_pool_seams.h"

#include "common/refusal_countdown.h"
#include "rt/mem_pool_layout.h"

namespace rt {

namespace {
common::RefusalCountdown g_refusal;
long g_requests = 0;
}  // namespace

void RefuseHeapPoolRequest(long n, bool sticky) { g_refusal.Arm(n, sticky); }

bool HeapPoolRefusalPending() { return g_refusal.Pending(); }

bool HeapPoolRequestRefused()
{
    ++g_requests;
    return g_refusal.Refuses();
}

long HeapPoolRequests() { return g_requests; }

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
