// The two fixed regions outside the budget: fiber-stack sized requests and the small
// objects of the fibers and queued events. Their chunks keep no preceding-chunk word, so
// a free walks the region from its first chunk; the free list is singly linked.
#include <cstring>

#include "common/porting.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/try_frame.h"

rt::_B_MEMORY* gpFennikEventMem = nullptr;
rt::_B_MEMORY* gpFennikThreadStackMem = nullptr;

using namespace rt;

namespace {

pack* NextFree(const pack* chunk) { return PackLinks(chunk).next; }
void SetNextFree(pack* chunk, pack* next) { SetPackLinks(chunk, {nullptr, next}); }

void thread_minsert(_B_MEMORY* region, pack* chunk)
{
    size_t size = PackSize(chunk);
    pack* before = nullptr;
    pack* after = FirstNotSmaller(region->freeList, size, before);
    SetNextFree(chunk, after);
    if (before != nullptr) {
        SetNextFree(before, chunk);
    } else {
        region->freeList = chunk;
    }
    PoisonBytes(PayloadOf(chunk), size);
}

void thread_mremove(_B_MEMORY* region, pack* chunk)
{
    pack* before = nullptr;
    for (pack* at = region->freeList; at != nullptr; before = at, at = NextFree(at)) {
        if (at == chunk) {
            if (before != nullptr) {
                SetNextFree(before, NextFree(chunk));
            } else {
                region->freeList = NextFree(chunk);
            }
            return;
        }
    }
}

_B_MEMORY* GetThreadBlockBySize(int size)
{
    return size >= kStackRequestSize ? gpFennikThreadStackMem : gpFennikEventMem;
}

bool RegionHolds(const _B_MEMORY* region, const void* chunk)
{
    auto* at = static_cast<const char*>(chunk);
    return region != nullptr && at >= region->start && at < region->end;
}

_B_MEMORY* GetThreadBlockByPtr(const void* chunk)
{
    if (RegionHolds(gpFennikThreadStackMem, chunk)) {
        return gpFennikThreadStackMem;
    }
    return RegionHolds(gpFennikEventMem, chunk) ? gpFennikEventMem : nullptr;
}

_B_MEMORY* MakeRegion(int size)
{
    auto* region = static_cast<_B_MEMORY*>(BMallocEx(size));
    if (region == nullptr) {
        TqTerminate();
        return nullptr;
    }
    LayOutBlock(region, size);
    region->freeList = nullptr;
    thread_minsert(region, region->first);
    return region;
}

void FreeRegion(_B_MEMORY*& region)
{
    if (region != nullptr) {
        UnpoisonBytes(region, static_cast<size_t>(region->size));
        BFreeEx(region);
        region = nullptr;
    }
}

}  // namespace

extern "C" {

void* TqThreadMalloc(int size)
{
    if (size <= 0) {
        return nullptr;
    }
    size_t n = (static_cast<size_t>(size) + kGranule - 1) & ~(kGranule - 1);
    _B_MEMORY* region = GetThreadBlockBySize(size);
    if (region == nullptr) {
        return nullptr;
    }
    pack* chunk = region->freeList;
    while (chunk != nullptr && PackSize(chunk) < n) {
        chunk = NextFree(chunk);
    }
    if (chunk == nullptr) {
        return nullptr;
    }
    thread_mremove(region, chunk);
    size_t available = PackSize(chunk);
    if (available - n >= kMinSplit) {
        auto* rest = reinterpret_cast<pack*>(PayloadOf(chunk) + n);
        SetPackSize(rest, available - n - kPackHeader, false);
        thread_minsert(region, rest);
        available = n;
    }
    SetPackSize(chunk, available, true);
    ExposePayload(chunk, static_cast<size_t>(size));
    return PayloadOf(chunk);
}

void TqThreadFree(void* ptr)
{
    if (ptr == nullptr) {
        return;
    }
    pack* target = ChunkOf(ptr);
    _B_MEMORY* region = GetThreadBlockByPtr(target);
    if (region == nullptr) {
        return;
    }
    pack* preceding = nullptr;
    pack* chunk = region->first;
    while (chunk < target) {
        preceding = chunk;
        chunk = ChunkAfter(chunk);
    }
    if (chunk != target || !PackInUse(chunk)) {
        return;
    }
    thread_minsert(region, MergeFreeNeighbours(region, chunk, preceding, thread_mremove));
}

void FennikThreadMemInit() { gpFennikThreadStackMem = MakeRegion(kStackRegionSize); }
void FennikEventMemInit() { gpFennikEventMem = MakeRegion(kEventRegionSize); }
void FennikThreadMemFree() { FreeRegion(gpFennikThreadStackMem); }
void FennikEventMemFree() { FreeRegion(gpFennikEventMem); }

}  // extern "C"
