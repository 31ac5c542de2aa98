#include "common/component_heap.h"

#include <malloc.h>

#include <climits>
#include <cstdlib>

#include "common/refusal_countdown.h"

namespace {
common::RefusalCountdown g_refusal;
long g_blocksInUse = 0;
long g_bytesInUse = 0;
long g_peakBytes = 0;

void Took(void* block)
{
    g_bytesInUse += static_cast<long>(malloc_usable_size(block));
    g_peakBytes = g_bytesInUse > g_peakBytes ? g_bytesInUse : g_peakBytes;
}

void Gave(void* block) { g_bytesInUse -= static_cast<long>(malloc_usable_size(block)); }
}  // namespace

extern "C" {

void* common_IHeapInl_Alloc(int size)
{
    if (size <= 0 || g_refusal.Refuses()) {
        return nullptr;
    }
    void* block = std::malloc(static_cast<size_t>(size));
    if (block != nullptr) {
        ++g_blocksInUse;
        Took(block);
    }
    return block;
}

void common_IHeapInl_Free(void* block)
{
    if (block != nullptr) {
        --g_blocksInUse;
        Gave(block);
        std::free(block);
    }
}

void* common_IHeapInl_Realloc(void* block, int size)
{
    if (block == nullptr) {
        return common_IHeapInl_Alloc(size);
    }
    if (size <= 0 || g_refusal.Refuses()) {
        return nullptr;
    }
    const long before = static_cast<long>(malloc_usable_size(block));
    void* moved = std::realloc(block, static_cast<size_t>(size));
    if (moved != nullptr) {
        g_bytesInUse -= before;
        Took(moved);
    }
    return moved;
}

void* common_IHeapInl_FrameAlloc() { return common_IHeapInl_Alloc(512); }

void common_IHeapInl_FrameFree(void* block) { common_IHeapInl_Free(block); }

int common_IHeapInl_MemSize(void* block) { return block != nullptr ? static_cast<int>(malloc_usable_size(block)) : 0; }

int common_IHeapInl_MemTest(int size) { return size >= 0 && !g_refusal.Pending() ? 1 : 0; }

}  // extern "C"

namespace common {

void RefuseComponentHeapRequest(long n, bool sticky) { g_refusal.Arm(n, sticky); }
bool ComponentHeapRefusalPending() { return g_refusal.Pending(); }

long ComponentHeapBlocksInUse() { return g_blocksInUse; }

long ComponentHeapPeakBytes() { return g_peakBytes; }
void ResetComponentHeapPeak() { g_peakBytes = g_bytesInUse; }

}  // namespace common

void* common_IHeapOpInline::operator new(std::size_t size)
{
    void* block = operator new(size, std::nothrow);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* common_IHeapOpInline::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return size > INT_MAX ? nullptr : common_IHeapInl_Alloc(static_cast<int>(size));
}

void common_IHeapOpInline::operator delete(void* block) noexcept { common_IHeapInl_Free(block); }

void common_IHeapOpInline::operator delete(void* block, const std::nothrow_t&) noexcept { common_IHeapInl_Free(block); }
