// The engine heap: requests of up to 192 bytes come from ten pools of fixed-size chunks carved
// from pages of the platform heap, and those of 1,025 to 1,040 bytes (1 KiB behind a 16-byte
// head) from one more; other ones go to the platform heap behind a 16-byte header and are kept
// in a registry, so that a free never reads outside a block it does not know; a few freed ones
// of up to 1 KiB are kept for the next request of their size. Every chunk is zero-filled
// unless the request says not; a platform block never is.
// Statistics are kept and can be logged; the allocator makes itself on the first small request
// and goes when its last page is freed. Not thread-safe: the engine has one thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/allocator.h"

// A size with this bit set asks for a chunk that is not zero-filled: the top bit of a size,
// which no request the heap could serve sets (0x80000000 on the phone; on a 64-bit host that
// bit belongs to a real size, which must not be served by a smaller block).
inline constexpr std::size_t kYxNoZeroFill = ~(~std::size_t{0} >> 1);

void* yx_allocate_normal(std::size_t size);
void yx_free_normal(void* block);
void* yx_reallocate_normal(void* block, std::size_t size);

// The same with a guard word before and after the caller's bytes, checked at free.
void* yx_allocate_sentry(std::size_t size);
void yx_free_sentry(void* block);
void* yx_reallocate_sentry(void* block, std::size_t size);
void setSentry(void* block, std::size_t length);
bool checkSentry(void* callerBlock);

// Logs the statistics on the platform's info log (brief: the totals only).
void yx_Alloc_DumpDiagnostics(int brief);
// Logs the statistics, frees every page and logs what was leaked.
void YxAllocatorFree();
void yx_Alloc_validate_heap();
void yx_Alloc_dumpChunkTraces();

// What tests and benchmarks look at.
struct YxAllocatorCounters {
    bool exists;
    int64_t pageCount;
    int64_t missedChunks;
    int64_t currentMissedChunks;
    int64_t currentSize;
    int32_t cachedLargeBlocks;  // freed large blocks kept for their size: neither live nor leaked
};
YxAllocatorCounters yx_Alloc_Counters();
// The chunk size of the pool a pointer lies in, or 0 when it is in none.
int32_t yx_Alloc_ChunkSizeOf(const void* block);
