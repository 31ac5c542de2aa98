// The region's algorithms: size classes over 8 KB chunks, span pools, large blocks from the
// top, reclaiming, expansion heaps and the memory-level checks.
#include "framework/palCHeapImpl.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "framework/palCRescueMemory.h"

using palheap::Offset;
using palheap::palCHeapMapping;

void palheap::RefuseFree(const char* why, const void* p)
{
    std::fprintf(stderr, "palCHeap: %s: %p\n", why, p);
    std::abort();
}

namespace {

using palheap::RefuseFree;

constexpr uint32_t kLowFigure = 0x17FFFF;
constexpr uint32_t kLevelZero = 0x40000;

uint32_t& WordAt(uint8_t* p) { return *reinterpret_cast<uint32_t*>(p); }

uint8_t* Payload(ST_SPAN* span) { return reinterpret_cast<uint8_t*>(span) + palheap::kSpanHeader; }

ST_SPAN* SpanOf(void* payload)
{
    return reinterpret_cast<ST_SPAN*>(static_cast<uint8_t*>(payload) - palheap::kSpanHeader);
}

ST_SPAN* Span(Offset offset) { return palCHeapMapping::As<ST_SPAN>(offset); }

CLinkedMemory* Chunk(Offset offset) { return palCHeapMapping::As<CLinkedMemory>(offset); }

// The second word of a freed object of 8 bytes or more (the first links the free list). A
// live object may hold the same value; the free list then tells.
constexpr uint32_t kFreedMark = 0xF4EEB10Cu;

// An object given out of `chunk` and not yet freed, or the process ends.
void CheckSmallFree(const CLinkedMemory* chunk, uint8_t* object, bool pooled)
{
    const uint8_t* data = palCHeapMapping::At(chunk->dataStart);
    const auto offset = object - data;
    if (chunk->classIndex == 0 || chunk->stride == 0 || offset < 0 || offset % chunk->stride != 0 ||
        offset >= static_cast<ptrdiff_t>(chunk->bumpOffset)) {
        RefuseFree("a pointer the heap did not give", object);
    }
    const uint32_t usable = chunk->stride - (pooled ? 4u : 0u);
    bool listed = chunk->freeCount >= chunk->totalCount;
    if (!listed && (usable < 8 || WordAt(object + 4) == kFreedMark)) {
        Offset at = chunk->freeList;
        for (uint32_t n = 0; at != 0 && n < chunk->freeCount && !listed; ++n) {
            listed = at == palCHeapMapping::Of(object);
            at = WordAt(palCHeapMapping::At(at));
        }
    }
    if (listed) {
        RefuseFree("a block freed twice", object);
    }
    if (usable >= 8) {
        WordAt(object + 4) = kFreedMark;
    }
}

CLinkedMemory* ChunkHolding(const void* p)
{
    return reinterpret_cast<CLinkedMemory*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{palheap::kChunkBytes - 1});
}

// A chunk leaving the chunk pool's free list carries the list's link over its header.
CLinkedMemory* Fresh(uint8_t* memory)
{
    if (memory == nullptr) {
        return nullptr;
    }
    std::memset(memory, 0, sizeof(CLinkedMemory));
    return reinterpret_cast<CLinkedMemory*>(memory);
}

// Bytes a region's slot in the mapping keeps in front of its block.
constexpr uint64_t DescriptorBytes() { return (sizeof(palCHeapImpl) + 7) & ~uint64_t{7}; }

}  // namespace

uint8_t* CLinkedMemory::Allocate()
{
    uint8_t* object = nullptr;
    if (freeList != 0) {
        object = palCHeapMapping::At(freeList);
        freeList = WordAt(object);
    } else {
        if (bumpOffset / stride >= totalCount) {
            return nullptr;
        }
        object = palCHeapMapping::At(dataStart) + bumpOffset;
        bumpOffset += stride;
    }
    --freeCount;
    return object;
}

void ST_HEAPSHARED::FillClassTables()
{
    for (uint32_t position = 1; position <= 64; ++position) {
        objectSize[position] = 4 * position;
        classAt[position] = position;
    }
    for (uint32_t position = 65; position < palheap::kClassCount; ++position) {
        const uint32_t count = 8160 / (260 * (position - 64));
        objectSize[position] = (8160 / count) & ~3u;
        classAt[position] = objectSize[position] / 260 + 64;
    }
    for (uint32_t position = 1; position < palheap::kClassCount; ++position) {
        perChunk[position] = 8160 / objectSize[position];
        perPool[position] = palheap::kPoolData / (objectSize[position] + 4);
        poolData[position] = palheap::kPoolData;
    }
}

int palCHeapImpl::Initialize(uint32_t bytes, ST_HEAPSHARED* sharedRecord, uint8_t* block)
{
    if (block == nullptr) {
        return 0;
    }
    size = bytes;
    blockStart = block;
    blockEnd = block + bytes;
    uint8_t* kept = block + palheap::kChunkHeader;
    if (sharedRecord == nullptr) {
        sharedRecord = new (kept) ST_HEAPSHARED{};
        sharedRecord->FillClassTables();
        kept = reinterpret_cast<uint8_t*>(sharedRecord + 1);
    }
    shared = sharedRecord;
    const uintptr_t mask = ~uintptr_t{palheap::kChunkBytes - 1};
    chunkAreaStart = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(kept) & mask) + palheap::kChunkBytes);
    chunkAreaEnd = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(blockEnd) & mask);
    if (chunkAreaStart > blockEnd) {
        return 0;
    }
    chunkCount = chunkAreaEnd > chunkAreaStart
                     ? static_cast<uint32_t>((chunkAreaEnd - chunkAreaStart) / palheap::kChunkBytes)
                     : 0;
    chunkPool = reinterpret_cast<CLinkedMemory*>(block);
    *chunkPool = CLinkedMemory{};
    chunkPool->stride = static_cast<uint16_t>(palheap::kChunkBytes);
    chunkPool->freeCount = chunkPool->totalCount = chunkCount;
    chunkPool->dataStart = palCHeapMapping::Of(chunkAreaStart);
    std::fill(std::begin(partlyUsed), std::end(partlyUsed), 0);
    std::fill(std::begin(emptyChunks), std::end(emptyChunks), 0);
    std::fill(std::begin(freeSpans), std::end(freeSpans), 0);
    emptyChunkBytes = 0;
    neverUsedBottom = chunkAreaStart;
    neverUsedTop = regionTop = blockEnd;
    lowestSpan = nullptr;
    nextRegion = nullptr;
    freeSpanCount = freeSpanBytes = 0;
    reclaiming = 0;
    return 1;
}

void palCHeapImpl::Finalize()
{
    size = 0;
    blockStart = blockEnd = nullptr;
    nextRegion = nullptr;
}

int palCHeapImpl::Position(uint32_t n) { return static_cast<int>(((n - 1) | 3) / 260 + 65); }

void palCHeapImpl::PushChunk(Offset* list, CLinkedMemory* chunk)
{
    chunk->next = *list;
    if (*list != 0) {
        Chunk(*list)->backLink = palCHeapMapping::Of(&chunk->next);
    }
    *list = palCHeapMapping::Of(chunk);
    chunk->backLink = palCHeapMapping::Of(list);
}

void palCHeapImpl::UnlinkChunk(CLinkedMemory* chunk)
{
    if (chunk->backLink == 0) {
        return;
    }
    *palCHeapMapping::As<Offset>(chunk->backLink) = chunk->next;
    if (chunk->next != 0) {
        Chunk(chunk->next)->backLink = chunk->backLink;
    }
    chunk->backLink = chunk->next = 0;
}

void palCHeapImpl::SetUpChunk(CLinkedMemory* chunk, int classIndex, uint32_t stride)
{
    chunk->classIndex = static_cast<uint16_t>(classIndex);
    chunk->stride = static_cast<uint16_t>(stride);
    chunk->bumpOffset = 0;
    chunk->freeCount = chunk->totalCount = 8160 / stride;
    chunk->dataStart = palCHeapMapping::Of(reinterpret_cast<uint8_t*>(chunk) + palheap::kChunkHeader);
    chunk->freeList = 0;
    shared->allocationFlag = 1;
    PushChunk(&partlyUsed[classIndex], chunk);
}

CLinkedMemory* palCHeapImpl::TakePoolChunk()
{
    CLinkedMemory* chunk = Fresh(chunkPool->Allocate());
    neverUsedBottom = std::max(neverUsedBottom, palCHeapMapping::At(chunkPool->dataStart) + chunkPool->bumpOffset);
    return chunk;
}

CLinkedMemory* palCHeapImpl::TakeRecycledChunk()
{
    return chunkPool->freeList != 0 ? Fresh(chunkPool->Allocate()) : nullptr;
}

CLinkedMemory* palCHeapImpl::ChunkWithRoom(int classIndex)
{
    if (partlyUsed[classIndex] != 0) {
        return Chunk(partlyUsed[classIndex]);
    }
    if (emptyChunks[classIndex] == 0) {
        return nullptr;
    }
    CLinkedMemory* chunk = Chunk(emptyChunks[classIndex]);
    UnlinkChunk(chunk);
    emptyChunkBytes = emptyChunkBytes > palheap::kEmptyChunkTake ? emptyChunkBytes - palheap::kEmptyChunkTake : 0;
    PushChunk(&partlyUsed[classIndex], chunk);
    return chunk;
}

uint8_t* palCHeapImpl::TakeObject(CLinkedMemory* chunk)
{
    if (chunk->freeCount == 1) {
        UnlinkChunk(chunk);
    }
    return chunk->Allocate();
}

void* palCHeapImpl::Alloc(uint32_t n)
{
    const uint32_t c = ((n - 1) & ~3u) + 4;
    if (c > palheap::kLargestMedium) {
        void* block = LargeAlloc(c);
        shared->allocationFlag = 1;
        return block != nullptr ? block : FindLargeSpaceDesperately(c);
    }
    const int position = c / 4 <= 64 ? static_cast<int>(c / 4) : Position(n);
    const int classIndex = static_cast<int>(shared->classAt[position]);
    const uint32_t stride = shared->objectSize[position];
    if (CLinkedMemory* chunk = ChunkWithRoom(classIndex)) {
        return TakeObject(chunk);
    }
    CLinkedMemory* fresh = nullptr;
    if (NeverUsedSize() > palheap::kNeverUsedReserve) {
        fresh = TakePoolChunk();
    } else {
        fresh = TakeRecycledChunk();
        if (fresh == nullptr) {
            fresh = CreateUnalignedFragmentPool(classIndex, stride);
        }
        if (fresh == nullptr) {
            fresh = FindFragmentPoolDesperately(classIndex, stride);
        }
    }
    if (fresh == nullptr) {
        FragmentPoolAllocationFailed();
        return nullptr;
    }
    if (fresh->classIndex != 0) {
        shared->allocationFlag = 1;
    } else {
        SetUpChunk(fresh, classIndex, stride);
    }
    return TakeObject(fresh);
}

void palCHeapImpl::Free(void* p)
{
    auto* object = static_cast<uint8_t*>(p);
    CLinkedMemory* chunk = nullptr;
    const bool pooled = object > neverUsedBottom;
    if (pooled) {
        const uint32_t word = WordAt(object - 4);
        if (word <= palheap::kPoolSlotMark) {
            LargeFree(p);
            shared->recheck = shared->lowMemory;
            return;
        }
        chunk = Chunk(word & ~palheap::kPoolSlotMark);
    } else {
        chunk = ChunkHolding(object);
    }
    CheckSmallFree(chunk, object, pooled);
    WordAt(object) = chunk->freeList;
    chunk->freeList = palCHeapMapping::Of(object);
    ++chunk->freeCount;
    if (chunk->backLink == 0) {
        PushChunk(&partlyUsed[chunk->classIndex], chunk);
    } else if (chunk->freeCount == chunk->totalCount) {
        UnlinkChunk(chunk);
        PushChunk(&emptyChunks[chunk->classIndex], chunk);
        emptyChunkBytes += palheap::kEmptyChunkGain;
        shared->recheck = shared->lowMemory;
    }
}

uint32_t palCHeapImpl::MemSize(const void* p) const
{
    const auto* object = static_cast<const uint8_t*>(p);
    if (object < neverUsedBottom) {
        return ChunkHolding(object)->stride;
    }
    const uint32_t word = *reinterpret_cast<const uint32_t*>(object - 4);
    return word <= palheap::kPoolSlotMark ? word : Chunk(word & ~palheap::kPoolSlotMark)->stride - 4u;
}

void* palCHeapImpl::LargeAlloc(uint32_t c)
{
    const uint32_t total = ((c + 27) & ~0xFFu) + 256;
    const uint32_t payload = total - palheap::kSpanHeader;
    if (ST_SPAN* span = SearchSpanList(c, false, 0)) {
        RemoveSpanFromList(span);
        if (span->size > total && span->size - total > palheap::kLargestMedium) {
            span->size -= total;
            auto* block = reinterpret_cast<ST_SPAN*>(Payload(span) + span->size);
            block->inUse = 1;
            block->size = payload;
            block->sizeWord = palCHeapMapping::Of(&block->size);
            block->lower = palCHeapMapping::Of(span);
            block->upper = span->upper;
            block->backLink = block->next = 0;
            if (span->upper != 0) {
                Span(span->upper)->lower = palCHeapMapping::Of(block);
            }
            span->upper = palCHeapMapping::Of(block);
            AddSpanToList(span);
            return Payload(block);
        }
        span->inUse = 1;
        return Payload(span);
    }
    if (NeverUsedSize() < total) {
        return nullptr;
    }
    neverUsedTop -= total;
    auto* block = reinterpret_cast<ST_SPAN*>(neverUsedTop);
    block->inUse = 1;
    block->size = payload;
    block->sizeWord = palCHeapMapping::Of(&block->size);
    block->lower = 0;
    block->upper = palCHeapMapping::Of(lowestSpan);
    block->backLink = block->next = 0;
    if (lowestSpan != nullptr) {
        lowestSpan->lower = palCHeapMapping::Of(block);
    }
    lowestSpan = block;
    return Payload(block);
}

void* palCHeapImpl::AlignedLargeAlloc(uint32_t n, uint32_t alignment)
{
    if (n == 0 || alignment == 0 || (alignment & (alignment - 1)) != 0) {
        return nullptr;
    }
    const uintptr_t mask = ~uintptr_t{alignment - 1};
    ST_SPAN* span = SearchSpanList(n, true, alignment);
    if (span != nullptr) {
        RemoveSpanFromList(span);
        span->inUse = 1;
    } else {
        if (NeverUsedSize() < uint64_t{n} + palheap::kSpanHeader + alignment) {
            return nullptr;
        }
        auto* payload =
            reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(neverUsedTop) - n - palheap::kSpanHeader) & mask);
        auto* header = reinterpret_cast<ST_SPAN*>(payload - palheap::kSpanHeader);
        if (reinterpret_cast<uint8_t*>(header) < neverUsedBottom) {
            return nullptr;
        }
        header->inUse = 1;
        header->size = static_cast<uint32_t>(neverUsedTop - payload);
        header->sizeWord = palCHeapMapping::Of(&header->size);
        header->lower = 0;
        header->upper = palCHeapMapping::Of(lowestSpan);
        header->backLink = header->next = 0;
        if (lowestSpan != nullptr) {
            lowestSpan->lower = palCHeapMapping::Of(header);
        }
        lowestSpan = header;
        neverUsedTop = reinterpret_cast<uint8_t*>(header);
        span = header;
    }
    uint8_t* start = Payload(span);
    uint8_t* end = start + span->size;
    auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(start) + alignment - 1) & mask);
    ST_SPAN* block = span;
    if (aligned != start) {
        // A new header just below the aligned payload; the gap in front goes to a free span of
        // its own, to the lower neighbour, or back to the untouched zone.
        auto* moved = reinterpret_cast<ST_SPAN*>(aligned - palheap::kSpanHeader);
        const uint32_t gap = static_cast<uint32_t>(aligned - start);
        const ST_SPAN old = *span;
        *moved = ST_SPAN{1, 0, old.lower, old.upper, 0, 0, static_cast<uint32_t>(end - aligned)};
        moved->sizeWord = palCHeapMapping::Of(&moved->size);
        if (old.upper != 0) {
            Span(old.upper)->lower = palCHeapMapping::Of(moved);
        }
        if (gap >= palheap::kLargestMedium) {
            span->size = gap - palheap::kSpanHeader;
            span->upper = palCHeapMapping::Of(moved);
            moved->lower = palCHeapMapping::Of(span);
            LargeFree(Payload(span));
        } else if (old.lower != 0) {
            ST_SPAN* lower = Span(old.lower);
            lower->upper = palCHeapMapping::Of(moved);
            if (lower->inUse == 0) {
                RemoveSpanFromList(lower);
                lower->size += gap;
                AddSpanToList(lower);
            } else {
                lower->size += gap;
            }
        } else {
            neverUsedTop += gap;
            lowestSpan = moved;
        }
        block = moved;
    }
    const uint32_t remainder = static_cast<uint32_t>(end - (aligned + n));
    if (remainder > palheap::kLargestMedium) {
        auto* rest = reinterpret_cast<ST_SPAN*>(aligned + n);
        *rest = ST_SPAN{1, 0, palCHeapMapping::Of(block), block->upper, 0, 0, remainder - palheap::kSpanHeader};
        rest->sizeWord = palCHeapMapping::Of(&rest->size);
        if (block->upper != 0) {
            Span(block->upper)->lower = palCHeapMapping::Of(rest);
        }
        block->upper = palCHeapMapping::Of(rest);
        block->size = n;
        LargeFree(Payload(rest));
    } else {
        block->size = n + remainder;
    }
    return aligned;
}

void palCHeapImpl::LargeFree(void* p)
{
    ST_SPAN* span = SpanOf(p);
    if (span->sizeWord != palCHeapMapping::Of(&span->size)) {
        RefuseFree("a pointer the heap did not give", p);
    }
    if (span->inUse != 1) {
        RefuseFree("a block freed twice", p);
    }
    // Its own mark too, when it merges into the span below or goes back to the untouched zone.
    span->inUse = 0;
    if (span->upper != 0 && Span(span->upper)->inUse == 0) {
        ST_SPAN* upper = Span(span->upper);
        RemoveSpanFromList(upper);
        span->size += upper->size + palheap::kSpanHeader;
        span->upper = upper->upper;
        if (span->upper != 0) {
            Span(span->upper)->lower = palCHeapMapping::Of(span);
        }
    }
    if (span->lower != 0) {
        ST_SPAN* lower = Span(span->lower);
        if (lower->inUse == 0) {
            RemoveSpanFromList(lower);
            lower->size += span->size + palheap::kSpanHeader;
            lower->upper = span->upper;
            if (span->upper != 0) {
                Span(span->upper)->lower = palCHeapMapping::Of(lower);
            }
            span = lower;
        }
        span->inUse = 0;
        AddSpanToList(span);
        return;
    }
    neverUsedTop += span->size + palheap::kSpanHeader;
    lowestSpan = Span(span->upper);
    if (lowestSpan != nullptr) {
        lowestSpan->lower = 0;
    }
}

void palCHeapImpl::AddSpanToList(ST_SPAN* span)
{
    const uint64_t end = static_cast<uint64_t>(Payload(span) + span->size - blockStart);
    const uint32_t addressBucket = static_cast<uint32_t>(std::min<uint64_t>(end >> 17, palheap::kAddressBuckets - 1));
    const uint32_t sizeBucket = std::min<uint32_t>(span->size >> 10, palheap::kSizeBuckets - 1);
    Offset* slot = &freeSpans[addressBucket * palheap::kSizeBuckets + sizeBucket];
    span->next = *slot;
    if (*slot != 0) {
        Span(*slot)->backLink = palCHeapMapping::Of(&span->next);
    }
    *slot = palCHeapMapping::Of(span);
    span->backLink = palCHeapMapping::Of(slot);
    ++freeSpanCount;
    freeSpanBytes += span->size;
}

void palCHeapImpl::RemoveSpanFromList(ST_SPAN* span)
{
    *palCHeapMapping::As<Offset>(span->backLink) = span->next;
    if (span->next != 0) {
        Span(span->next)->backLink = span->backLink;
    }
    span->backLink = span->next = 0;
    --freeSpanCount;
    freeSpanBytes -= span->size;
}

ST_SPAN* palCHeapImpl::SearchSpanList(uint32_t n, bool aligned, uint32_t alignment)
{
    if (freeSpanCount == 0) {
        return nullptr;
    }
    const uint32_t firstSizeBucket = std::min<uint32_t>(n >> 10, palheap::kSizeBuckets - 1);
    for (int addressBucket = palheap::kAddressBuckets - 1; addressBucket >= 0; --addressBucket) {
        uint64_t nearest = UINT64_MAX;
        for (uint32_t sizeBucket = firstSizeBucket; sizeBucket < palheap::kSizeBuckets; ++sizeBucket) {
            for (Offset at = freeSpans[addressBucket * palheap::kSizeBuckets + sizeBucket]; at != 0;
                 at = Span(at)->next) {
                ST_SPAN* span = Span(at);
                uint8_t* start = Payload(span);
                uint8_t* end = start + span->size;
                const uint64_t distance = static_cast<uint64_t>(regionTop - end);
                if (span->size >= n && distance < nearest) {
                    if (!aligned) {
                        return span;
                    }
                    const uintptr_t first =
                        (reinterpret_cast<uintptr_t>(start) + alignment - 1) & ~uintptr_t{alignment - 1};
                    if (first + n < reinterpret_cast<uintptr_t>(end)) {
                        return span;
                    }
                }
                nearest = std::min(nearest, distance);
            }
        }
    }
    return nullptr;
}

bool palCHeapImpl::IsLargeSpaceAvailable(uint32_t c)
{
    const uint32_t total = ((c + 27) & ~0xFFu) + 256;
    return NeverUsedSize() >= total || SearchSpanList(c, false, 0) != nullptr;
}

CLinkedMemory* palCHeapImpl::FindFragmentPool(int classIndex, uint32_t stride)
{
    if (CLinkedMemory* chunk = ChunkWithRoom(classIndex)) {
        return chunk;
    }
    // A chunk from the untouched zone, or else a recycled one (from a forced reclaim if need be).
    const bool untouched = NeverUsedSize() >= palheap::kChunkBytes && chunkPool->freeCount > 0;
    if (!untouched && chunkPool->freeList == 0 && ReclaimChunks(true) < 1) {
        return nullptr;
    }
    if (!untouched && chunkPool->freeList == 0) {
        return nullptr;
    }
    CLinkedMemory* chunk = TakePoolChunk();
    if (chunk == nullptr) {
        return nullptr;
    }
    SetUpChunk(chunk, classIndex, stride);
    return chunk;
}

CLinkedMemory* palCHeapImpl::FindFragmentPoolDesperately(int classIndex, uint32_t stride)
{
    if (NeverUsedSize() >= palheap::kChunkBytes + 1) {
        return TakePoolChunk();
    }
    for (palCHeapImpl* region = nextRegion; region != nullptr; region = region->nextRegion) {
        region->ReclaimChunks(true);
        if (CLinkedMemory* chunk = region->FindFragmentPool(classIndex, stride)) {
            return chunk;
        }
    }
    if (palCHeapImpl* region = TryHeapExpansion(0)) {
        if (CLinkedMemory* chunk = region->FindFragmentPool(classIndex, stride)) {
            return chunk;
        }
    }
    return static_cast<CLinkedMemory*>(FragmentAllocationFailed(classIndex, stride));
}

CLinkedMemory* palCHeapImpl::CreateUnalignedFragmentPool(int classIndex, uint32_t stride)
{
    void* payload = LargeAlloc(palheap::kPoolRequest);
    if (payload == nullptr) {
        payload = FindLargeSpaceDesperately(palheap::kPoolRequest);
    }
    if (payload == nullptr) {
        return nullptr;
    }
    auto* pool = static_cast<CLinkedMemory*>(payload);
    *pool = CLinkedMemory{};
    pool->classIndex = static_cast<uint16_t>(classIndex);
    pool->stride = static_cast<uint16_t>(stride + 4);
    pool->freeCount = pool->totalCount = palheap::kPoolData / (stride + 4);
    auto* bytes = static_cast<uint8_t*>(payload);
    pool->dataStart = palCHeapMapping::Of(bytes + palheap::kChunkHeader + 4);
    const uint32_t mark = palCHeapMapping::Of(pool) | palheap::kPoolSlotMark;
    for (uint32_t slot = 0; slot < pool->totalCount; ++slot) {
        WordAt(bytes + palheap::kChunkHeader + slot * pool->stride) = mark;
    }
    shared->allocationFlag = 1;
    PushChunk(&partlyUsed[classIndex], pool);
    return pool;
}

void palCHeapImpl::ReleaseUnalignedFragmentPool(CLinkedMemory* pool)
{
    UnlinkChunk(pool);
    LargeFree(pool);
}

void* palCHeapImpl::FindLargeSpaceDesperately(uint32_t c)
{
    for (palCHeapImpl* region = nextRegion; region != nullptr; region = region->nextRegion) {
        region->ReclaimChunks(true);
        if (c < region->NeverUsedSize() || c < region->freeSpanBytes) {
            if (void* block = region->LargeAlloc(c)) {
                return block;
            }
        }
    }
    if (palCHeapImpl* region = TryHeapExpansion(0)) {
        if (void* block = region->LargeAlloc(c)) {
            return block;
        }
    }
    LargeAllocationFailed(c);
    return nullptr;
}

int palCHeapImpl::ReclaimChunks(bool force)
{
    if (emptyChunkBytes == 0 || reclaiming != 0) {
        return 0;
    }
    if (!force && emptyChunkBytes <= palheap::kReclaimThreshold) {
        return 0;
    }
    reclaiming = 1;
    int given = 0;
    for (Offset& list : emptyChunks) {
        Offset at = list;
        while (at != 0) {
            CLinkedMemory* chunk = Chunk(at);
            at = chunk->next;
            if (chunk->freeCount != chunk->totalCount) {
                continue;
            }
            UnlinkChunk(chunk);
            auto* memory = reinterpret_cast<uint8_t*>(chunk);
            if (memory < neverUsedBottom) {
                WordAt(memory) = chunkPool->freeList;
                chunkPool->freeList = palCHeapMapping::Of(memory);
                ++chunkPool->freeCount;
            } else {
                LargeFree(memory);
            }
            ++given;
        }
    }
    emptyChunkBytes = 0;
    reclaiming = 0;
    return given;
}

void palCHeapImpl::EnterOwnerTable(palCHeapImpl* region, bool enter) const
{
    const uint8_t* from = enter ? region->chunkAreaStart : reinterpret_cast<uint8_t*>(region);
    const uint8_t* to = enter ? region->chunkAreaEnd : region->blockEnd;
    if (to <= from) {
        return;
    }
    for (Offset mb = palCHeapMapping::Of(from) >> 20; mb <= palCHeapMapping::Of(to - 1) >> 20; ++mb) {
        palCHeapImpl** entry = shared->owners[mb];
        if (enter) {
            entry[entry[0] == nullptr ? 0 : 1] = region;
        } else {
            for (int k = 0; k < 2; ++k) {
                entry[k] = entry[k] == region ? nullptr : entry[k];
            }
        }
    }
}

void palCHeapImpl::EvaluateMemoryConsumption()
{
    palCHeapImpl* previous = nullptr;
    for (palCHeapImpl* region = shared->firstHeap; region != nullptr;) {
        region->ReclaimChunks(true);
        palCHeapImpl* next = region->nextRegion;
        const bool idle = region != shared->firstHeap && region->neverUsedTop == region->regionTop &&
                          region->chunkPool->freeCount == region->chunkPool->totalCount;
        if (!idle) {
            previous = region;
            region = next;
            continue;
        }
        previous->nextRegion = next;
        shared->heapSize -= region->size;
        EnterOwnerTable(region, false);
        const uint64_t slotBytes = DescriptorBytes() + region->size;
        palCHeapMapping::Give(reinterpret_cast<uint8_t*>(region), slotBytes);
        region = next;
    }
}

palCHeapImpl* palCHeapImpl::ExpandHeap(uint32_t bytes)
{
    uint8_t* slot = palCHeapMapping::Take(DescriptorBytes() + bytes);
    if (slot == nullptr) {
        return nullptr;
    }
    auto* region = new (slot) palCHeapImpl;
    if (region->Initialize(bytes, shared, slot + DescriptorBytes()) == 0) {
        palCHeapMapping::Give(slot, DescriptorBytes() + bytes);
        return nullptr;
    }
    shared->heapSize += bytes;
    EnterOwnerTable(region, true);
    HeapExpansionSucceeded(region);
    return region;
}

palCHeapImpl* palCHeapImpl::TryHeapExpansion(uint32_t minimum)
{
    const int64_t allowed = GetAllowedHeapGrowth();
    const uint32_t step = shared->growthStep;
    if (allowed <= 0 || step == 0 || step < minimum || allowed < step) {
        return nullptr;
    }
    return ExpandHeap(step);
}

void palCHeapImpl::HeapExpansionSucceeded(palCHeapImpl* region)
{
    palCHeapImpl* last = shared->firstHeap;
    while (last->nextRegion != nullptr) {
        last = last->nextRegion;
    }
    last->nextRegion = region;
}

uint32_t palCHeapImpl::DetermineHeapGrowth(uint32_t limit) const
{
    const int64_t allowed = GetAllowedHeapGrowth();
    return allowed <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(allowed, limit));
}

palCHeapImpl* palCHeapImpl::WhereIs(const void* p) const
{
    if (!palCHeapMapping::Contains(p)) {
        return nullptr;
    }
    palCHeapImpl* const* entry = shared->owners[palCHeapMapping::Of(p) >> 20];
    auto claims = [p](const palCHeapImpl* region) { return region->chunkAreaStart < p && p < region->regionTop; };
    if (entry[0] != nullptr && claims(entry[0])) {
        return entry[0];
    }
    if (entry[1] == nullptr || claims(entry[1])) {
        return entry[1];
    }
    return nullptr;
}

int64_t palCHeapImpl::FreeSpaceSize() const
{
    return int64_t{emptyChunkBytes} + freeSpanBytes + (neverUsedTop - chunkAreaStart) -
           int64_t{chunkCount - chunkPool->freeCount} * palheap::kChunkBytes;
}

int64_t palCHeapImpl::NestedFreeSpaceSize() const
{
    int64_t total = 0;
    for (const palCHeapImpl* region = shared->firstHeap; region != nullptr; region = region->nextRegion) {
        total += region->FreeSpaceSize();
    }
    return total - 2 * int64_t{shared->overused};
}

int64_t palCHeapImpl::GetAllowedHeapGrowth() const
{
    return int64_t{shared->allowedTotal} - shared->heapSize - shared->overused;
}

int64_t palCHeapImpl::GetPlatformMemoryReserve() const
{
    return palheap::kPlatformMemory - shared->heapSize - shared->overused;
}

int64_t palCHeapImpl::GetLimitedHeapGrowth() const { return GetPlatformMemoryReserve() - shared->platformKeep; }

void palCHeapImpl::AllocationFinishesSoon()
{
    if (shared->allocationFlag == 0) {
        return;
    }
    const int64_t nested = NestedFreeSpaceSize();
    if (int64_t{NeverUsedSize()} + freeSpanBytes <= kLowFigure && nested <= kLowFigure &&
        TryHeapExpansion(0) == nullptr) {
        ThrowExceptionOnMemoryLow(nested + GetLimitedHeapGrowth());
    }
    shared->allocationFlag = 0;
}

void palCHeapImpl::DeallocationHasFinished()
{
    if (shared->recheck != 0) {
        TryRecoveryFromException();
    }
    shared->recheck = 0;
}

void palCHeapImpl::OverusedSizeHasChanged()
{
    const int64_t nested = NestedFreeSpaceSize();
    if (nested <= kLowFigure && TryHeapExpansion(0) == nullptr) {
        ThrowExceptionOnMemoryLow(nested + GetLimitedHeapGrowth());
    }
}

void palCHeapImpl::ThrowExceptionOnMemoryLow(int64_t freeBytes)
{
    if (shared->inRescue != 0 || reclaiming != 0) {
        return;
    }
    shared->inRescue = 1;
    if (shared->rescue->RunException(freeBytes) != 0) {
        shared->lowMemory = 1;
    }
    shared->inRescue = 0;
}

void palCHeapImpl::TryRecoveryFromException()
{
    if (shared->inRescue != 0 || reclaiming != 0) {
        return;
    }
    const int64_t nested = NestedFreeSpaceSize();
    if (nested < kLevelZero) {
        return;
    }
    shared->inRescue = 1;
    shared->rescue->RunException(nested);
    shared->inRescue = 0;
    shared->lowMemory = nested < 0x180000 ? 1 : 0;
}

void palCHeapImpl::LargeAllocationFailed(uint32_t) { shared->allocationFlag = 1; }

void palCHeapImpl::FragmentPoolAllocationFailed()
{
    shared->allocationFlag = 1;
    ReclaimChunks(true);
}

void* palCHeapImpl::FragmentAllocationFailed(int, uint32_t)
{
    shared->allocationFlag = 1;
    return nullptr;
}
