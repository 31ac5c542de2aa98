// One region of the heap: 8 KB chunks of small and medium objects sorted by size class,
// taken from the bottom of the region's untouched zone, and large blocks (spans) cut from
// its top and merged again when freed. Regions beyond the first ("expansion heaps") are
// added when the first runs short; all of them share one record of class tables and figures.
#pragma once

#include <cstdint>

#include "framework/palCHeapMapping.h"

class palCRescueMemory;

namespace palheap {

constexpr uint32_t kChunkBytes = 8192;
constexpr uint32_t kChunkHeader = 32;
constexpr int kClassCount = 75;
constexpr uint32_t kLargestMedium = 2080;
constexpr uint32_t kSpanHeader = 28;
constexpr int kAddressBuckets = 128;
constexpr int kSizeBuckets = 24;
constexpr int kOwnerEntries = 2048;
// Bytes per chunk that a wholly free chunk adds to the empty-chunk figure, and that one taken
// back into use removes.
constexpr uint32_t kEmptyChunkGain = 8320;
constexpr uint32_t kEmptyChunkTake = 8160;
// The untouched zone at or below which new chunks come from recycled chunks and span pools.
constexpr uint32_t kNeverUsedReserve = 0x180000;
constexpr uint32_t kPoolRequest = 8360;
constexpr uint32_t kPoolData = 8320;
constexpr uint32_t kPoolSlotMark = 0x80000000u;
constexpr uint32_t kReclaimThreshold = 0x400000;
// The platform's share of the phone's memory that the heap may plan on.
constexpr int64_t kPlatformMemory = 0x1E00000;

// A free the heap cannot take ends the process, told on stderr: a block freed twice would be
// handed out twice, a pointer it never gave would corrupt its lists; going on would lose data.
[[noreturn]] void RefuseFree(const char* why, const void* p);

}  // namespace palheap

// The header at the start of every chunk and span pool, and of a region's chunk pool.
struct CLinkedMemory {
    uint16_t classIndex;  // 0: not set up
    uint16_t stride;
    uint32_t bumpOffset;
    uint32_t freeCount;
    uint32_t totalCount;
    palheap::Offset dataStart;
    palheap::Offset freeList;  // each free object holds the next in its first word
    palheap::Offset backLink;  // the slot that points at this chunk; 0 in no list
    palheap::Offset next;

    // An object, or null when none is left.
    uint8_t* Allocate();
};
static_assert(sizeof(CLinkedMemory) == palheap::kChunkHeader);

// The header in front of every large block.
struct ST_SPAN {
    uint32_t inUse;
    palheap::Offset sizeWord;
    palheap::Offset lower;
    palheap::Offset upper;
    palheap::Offset backLink;
    palheap::Offset next;
    uint32_t size;  // payload bytes; the word just in front of the payload
};
static_assert(sizeof(ST_SPAN) == palheap::kSpanHeader);

class palCHeapImpl;

// What every region shares: the owner table, the size classes and the heap's figures.
struct ST_HEAPSHARED {
    palCHeapImpl* owners[palheap::kOwnerEntries][2];
    uint32_t objectSize[palheap::kClassCount];
    uint32_t perChunk[palheap::kClassCount];
    uint32_t perPool[palheap::kClassCount];
    uint32_t poolData[palheap::kClassCount];
    uint32_t classAt[palheap::kClassCount];
    palCHeapImpl* firstHeap;
    uint8_t lowMemory;
    palCRescueMemory* rescue;
    uint8_t allocationFlag;
    uint8_t recheck;
    uint8_t inRescue;
    uint32_t growthStep;
    uint32_t allowedTotal;
    uint32_t heapSize;
    uint32_t overused;
    uint32_t platformKeep;

    void FillClassTables();
};

class palCHeapImpl {
public:
    // Sets the region up over `block` (size bytes, 8-byte aligned); the first region also
    // places the shared record in it. 0 without a block.
    int Initialize(uint32_t size, ST_HEAPSHARED* sharedRecord, uint8_t* block);
    void Finalize();

    void* Alloc(uint32_t n);
    void Free(void* p);
    uint32_t MemSize(const void* p) const;
    void* LargeAlloc(uint32_t c);
    void LargeFree(void* p);
    // Blocks aligned to `alignment` (a power of two); the size is the alignment for AlignedAlloc.
    void* AlignedAlloc(uint32_t n) { return AlignedLargeAlloc(n, n); }
    void* AlignedLargeAlloc(uint32_t n, uint32_t alignment);
    void AlignedFree(void* p, uint32_t n) { AlignedLargeFree(p, n); }
    void AlignedLargeFree(void* p, uint32_t) { LargeFree(p); }
    ST_SPAN* SearchSpanList(uint32_t n, bool aligned, uint32_t alignment);
    void AddSpanToList(ST_SPAN* span);
    void RemoveSpanFromList(ST_SPAN* span);
    bool IsLargeSpaceAvailable(uint32_t c);
    CLinkedMemory* FindFragmentPool(int classIndex, uint32_t stride);
    CLinkedMemory* FindFragmentPoolDesperately(int classIndex, uint32_t stride);
    CLinkedMemory* CreateUnalignedFragmentPool(int classIndex, uint32_t stride);
    void ReleaseUnalignedFragmentPool(CLinkedMemory* pool);
    void* FindLargeSpaceDesperately(uint32_t c);
    int ReclaimChunks(bool force);
    void EvaluateMemoryConsumption();
    palCHeapImpl* ExpandHeap(uint32_t size);
    palCHeapImpl* TryHeapExpansion(uint32_t minimum);
    void HeapExpansionSucceeded(palCHeapImpl* region);
    uint32_t DetermineHeapGrowth(uint32_t limit) const;
    palCHeapImpl* WhereIs(const void* p) const;
    uint32_t HeapSize() const { return shared->heapSize; }
    int64_t FreeSpaceSize() const;
    int64_t NestedFreeSpaceSize() const;
    uint32_t NeverUsedSize() const { return static_cast<uint32_t>(neverUsedTop - neverUsedBottom); }
    int64_t GetAllowedHeapGrowth() const;
    int64_t GetLimitedHeapGrowth() const;
    int64_t GetPlatformMemoryReserve() const;
    void AllocationFinishesSoon();
    void DeallocationHasFinished();
    void OverusedSizeHasChanged();
    void ThrowExceptionOnMemoryLow(int64_t freeBytes);
    void TryRecoveryFromException();
    void LargeAllocationFailed(uint32_t c);
    void FragmentPoolAllocationFailed();
    void* FragmentAllocationFailed(int classIndex, uint32_t stride);
    int CreateChunkPool() { return 0; }

    bool HoldsBlock(const void* p) const { return p >= blockStart && p <= blockEnd; }

    uint32_t size;
    uint8_t* blockStart;
    uint8_t* blockEnd;
    uint32_t chunkCount;
    uint8_t* chunkAreaStart;
    uint8_t* chunkAreaEnd;
    CLinkedMemory* chunkPool;
    palheap::Offset partlyUsed[palheap::kClassCount];
    palheap::Offset emptyChunks[palheap::kClassCount];
    uint32_t emptyChunkBytes;
    uint8_t* neverUsedBottom;
    uint8_t* neverUsedTop;
    uint8_t* regionTop;
    ST_SPAN* lowestSpan;
    ST_HEAPSHARED* shared;
    palCHeapImpl* nextRegion;
    uint32_t freeSpanCount;
    uint32_t freeSpanBytes;
    palheap::Offset freeSpans[palheap::kAddressBuckets * palheap::kSizeBuckets];
    uint8_t reclaiming;

private:
    // The class position of a request of n bytes (n up to 2080).
    static int Position(uint32_t n);
    void PushChunk(palheap::Offset* list, CLinkedMemory* chunk);
    static void UnlinkChunk(CLinkedMemory* chunk);
    void SetUpChunk(CLinkedMemory* chunk, int classIndex, uint32_t stride);
    // Takes an 8 KB chunk from the untouched zone or the recycled ones through the chunk pool.
    CLinkedMemory* TakePoolChunk();
    CLinkedMemory* TakeRecycledChunk();
    // Steps 4 and 5 of a small allocation: a chunk of the class that has an object free.
    CLinkedMemory* ChunkWithRoom(int classIndex);
    uint8_t* TakeObject(CLinkedMemory* chunk);
    void EnterOwnerTable(palCHeapImpl* region, bool enter) const;
};
