// The heap and font pools: rings of blocks, each with a best-fit free list ordered by size,
// and large blocks for big requests, all inside one budget.
#include "rt/mem_pool.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "common/porting.h"
#include "rt/block_index.h"
#include "rt/large_index.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool_layout.h"
#include "rt/mem_pool_seams.h"
#include "rt/ring_order.h"
#include "rt/try_frame.h"
#include "rt/unmet_requests.h"

rt::_B_MEMPOOL* gpMemPool = nullptr;
rt::_B_MEMORYMAP gMemoryMap{};

namespace rt {

namespace {

// What the block search costs, for the tests.
long g_blockSearchSteps = 0;

constexpr int32_t kMinimumBudget = 1048576;
constexpr int32_t kBudgetStep = 204800;
constexpr int32_t kLastBudgetToTry = 2097151;

// The heap or the font pool: which ring, large list and sizes a call works on.
struct PoolRing {
    _B_MEMORY*& ring;
    BlockIndex& blocks;
    large_pack*& large;
    LargeIndex& index;
    uint32_t largeThreshold;
    bool heap;
};

PoolRing HeapPool()
{
    return {gpMemPool->heapRing,       gpMemPool->heapBlocks,         gpMemPool->heapLarge,
            gpMemPool->heapLargeIndex, gMemoryMap.heapLargeThreshold, true};
}
PoolRing FontPool()
{
    return {gpMemPool->fontRing,       gpMemPool->fontBlocks,         gpMemPool->fontLarge,
            gpMemPool->fontLargeIndex, gMemoryMap.fontLargeThreshold, false};
}

// Rounds a request up to whole granules; false for sizes of 0 or below.
bool RoundRequest(int size, size_t& rounded)
{
    if (size <= 0) {
        return false;
    }
    rounded = (static_cast<size_t>(size) + kGranule - 1) & ~(kGranule - 1);
    return true;
}

int64_t Remaining() { return int64_t{gpMemPool->budget} - gpMemPool->used; }

bool IsChunkPosition(const _B_MEMORY* block, const void* at)
{
    auto* byte = static_cast<const char*>(at);
    return byte >= block->start && byte < block->end && (byte - block->start) % kGranule == 0;
}

// The index is kept only while the ring holds a block.
void ReleaseEmptyIndex(BlockIndex& index)
{
    if (index.count == 0) {
        BlockIndexRelease(index);
    }
}

// A new block goes in just before the current one, in ring order, or becomes the current one.
_B_MEMORY* AllocMemBlock(const PoolRing& pool, int64_t size, bool makeCurrent)
{
    if (size < static_cast<int64_t>(kRingBlockHeader + kMinSplit) || size > INT_MAX ||
        !BlockIndexReserve(pool.blocks)) {
        return nullptr;
    }
    auto* block = static_cast<_B_MEMORY*>(BMallocEx(static_cast<int>(size)));
    if (block == nullptr) {
        ReleaseEmptyIndex(pool.blocks);
        return nullptr;
    }
    BlockIndexAdd(pool.blocks, block);
    _B_MEMORY*& ring = pool.ring;
    LayOutBlock(block, static_cast<int32_t>(size), kRingBlockHeader);
    tq_minsert(block, block->first);
    RingOrderAdd(pool.blocks.order, block, makeCurrent);
    if (ring == nullptr) {
        block->prev = block->next = block;
        ring = block;
    } else {
        block->next = ring;
        block->prev = ring->prev;
        ring->prev->next = block;
        ring->prev = block;
        if (makeCurrent) {
            ring = block;
        }
    }
    gpMemPool->used += block->size;
    return block;
}

// A block of the standard size, or as large as the request needs, for n bytes.
_B_MEMORY* AppendMemory(const PoolRing& pool, size_t n)
{
    int64_t remaining = Remaining();
    int64_t standard = pool.heap ? gMemoryMap.heapBlockSize : gMemoryMap.fontBlockSize;
    int64_t want = static_cast<int64_t>(n + kRingBlockHeader + kPackHeader);
    if (want > remaining && want > standard) {
        return nullptr;
    }
    const bool makeCurrent = pool.heap && gMemoryMap.growMakesCurrent != 0;
    return AllocMemBlock(pool, std::min(std::max(standard, want), remaining), makeCurrent);
}

_B_MEMORY* GetBlockByIndex(const PoolRing& pool, int) { return pool.ring; }

}  // namespace

long PoolBlockSearchSteps() { return g_blockSearchSteps; }

namespace {

// Blocks after the current one that a request looks at in turn before it asks the ring
// order: in a ring of a few blocks a step along the ring costs what a level of the order's
// tree does, and the tree has several.
constexpr int kBlocksWalked = 3;

// The block and chunk that serve n bytes: the current block when it can, else the first
// block of the ring onwards that can, else a block added for the request. A block whose
// largest free chunk holds n bytes always has a first fit.
pack* GetBlockBySize(const PoolRing& pool, size_t n, _B_MEMORY*& found)
{
    _B_MEMORY* current = GetBlockByIndex(pool, 0);
    _B_MEMORY* block = current;
    for (int walked = 0; walked <= kBlocksWalked; ++walked) {
        ++g_blockSearchSteps;
        if (block->maxFree >= n) {
            found = block;
            return FirstFit(block, n);
        }
        block = block->next;
        if (block == current) {
            break;
        }
    }
    if (block != current) {
        if (_B_MEMORY* fit = RingOrderFirstFit(pool.blocks.order, n, g_blockSearchSteps)) {
            found = fit;
            return FirstFit(fit, n);
        }
    }
    found = AppendMemory(pool, n);
    return found != nullptr ? FirstFit(found, n) : nullptr;
}

_B_MEMORY* GetBlockByPtr(const PoolRing& pool, const void* chunk)
{
    _B_MEMORY* block = BlockIndexFind(pool.blocks, chunk);
    return block != nullptr && IsChunkPosition(block, chunk) ? block : nullptr;
}

// The index is kept only while the pool holds a large block.
void ReleaseEmptyLargeIndex(LargeIndex& index)
{
    if (index.count == 0) {
        LargeIndexRelease(index);
    }
}

void* FennikAllocLargeBlock(const PoolRing& pool, size_t n, int requested)
{
    large_pack*& list = pool.large;
    int64_t total = static_cast<int64_t>(n + kLargeHeader);
    if (Remaining() < total || total > INT_MAX || !LargeIndexReserve(pool.index)) {
        return nullptr;
    }
    auto* block = static_cast<large_pack*>(BMallocEx(static_cast<int>(total)));
    if (block == nullptr) {
        ReleaseEmptyLargeIndex(pool.index);
        return nullptr;
    }
    LargeIndexAdd(pool.index, block);
    SetLargeHeader(block, {static_cast<uintptr_t>(total), nullptr, kLargeMarker, list});
    if (list != nullptr) {
        large_pack head = LargeHeader(list);
        head.prev = block;
        SetLargeHeader(list, head);
    }
    list = block;
    gpMemPool->used += static_cast<int32_t>(total);
    PoisonBytes(block, kLargeHeader);
    PoisonBytes(PayloadOf(block) + requested, n - static_cast<size_t>(requested));
    return PayloadOf(block);
}

// Relinks the neighbours of a large block that moved or left the list.
void RelinkLargeNeighbours(large_pack*& list, const large_pack& header, large_pack* replacement)
{
    if (header.prev != nullptr) {
        large_pack prev = LargeHeader(header.prev);
        prev.next = replacement != nullptr ? replacement : header.next;
        SetLargeHeader(header.prev, prev);
    } else {
        list = replacement != nullptr ? replacement : header.next;
    }
    if (header.next != nullptr) {
        large_pack next = LargeHeader(header.next);
        next.prev = replacement != nullptr ? replacement : header.prev;
        SetLargeHeader(header.next, next);
    }
}

void FennikDeleteLargeBlock(const PoolRing& pool, large_pack* block)
{
    large_pack header = LargeHeader(block);
    RelinkLargeNeighbours(pool.large, header, nullptr);
    LargeIndexRemove(pool.index, block);
    ReleaseEmptyLargeIndex(pool.index);
    gpMemPool->used -= static_cast<int32_t>(header.size);
    UnpoisonBytes(block, header.size);
    BFreeEx(block);
}

void* FennikReallocLargeBlock(const PoolRing& pool, large_pack* block, size_t n, int requested)
{
    large_pack header = LargeHeader(block);
    int64_t total = static_cast<int64_t>(n + kLargeHeader);
    if (static_cast<int64_t>(header.size) + Remaining() < total || total > INT_MAX) {
        return nullptr;
    }
    auto* moved = static_cast<large_pack*>(BRealloc(block, static_cast<int>(total)));
    if (moved == nullptr) {
        return nullptr;
    }
    gpMemPool->used += static_cast<int32_t>(total - static_cast<int64_t>(header.size));
    header.size = static_cast<uintptr_t>(total);
    SetLargeHeader(moved, header);
    RelinkLargeNeighbours(pool.large, header, moved);
    // The old address is only a key here: the block behind it is gone.
    LargeIndexRemove(pool.index, block);
    LargeIndexAdd(pool.index, moved);
    PoisonBytes(moved, kLargeHeader);
    UnpoisonBytes(PayloadOf(moved), static_cast<size_t>(requested));
    PoisonBytes(PayloadOf(moved) + requested, n - static_cast<size_t>(requested));
    return PayloadOf(moved);
}

// The large block whose payload `ptr` is; only blocks the pool's index holds count, so a
// stray or second free never reads or unlinks memory the pool no longer owns.
large_pack* FindLargeBlock(const PoolRing& pool, const void* ptr)
{
    auto* block = reinterpret_cast<large_pack*>(reinterpret_cast<uintptr_t>(ptr) - kLargeHeader);
    if (!LargeIndexHolds(pool.index, block)) {
        return nullptr;
    }
    return (WordBefore(ptr, kPackHeader) & kLargeMarkerMask) == (kLargeMarker & kLargeMarkerMask) ? block : nullptr;
}

size_t LargePayloadSize(large_pack* block) { return LargeHeader(block).size - kLargeHeader; }

void FennikDeleteBlock(const PoolRing& pool, _B_MEMORY* block)
{
    gpMemPool->used -= block->size;
    RingOrderRemove(pool.blocks.order, block);
    BlockIndexRemove(pool.blocks, block);
    ReleaseEmptyIndex(pool.blocks);
    if (block->next == block) {
        pool.ring = nullptr;
        if (pool.heap) {
            gpMemPool->heapReady = 0;
        }
    } else {
        block->prev->next = block->next;
        block->next->prev = block->prev;
        if (pool.ring == block) {
            pool.ring = block->next;
        }
    }
    UnpoisonBytes(block, static_cast<size_t>(block->size));
    BFreeEx(block);
}

// The ring order keeps no maxFree for the current block, whose maxFree changes most.
void NoteLargestFree(const PoolRing& pool, const _B_MEMORY* block)
{
    if (block != pool.ring) {
        RingOrderNoteLargest(pool.blocks.order, block);
    }
}

// Hands out n bytes of a free chunk, splitting off a remainder that can stand alone.
void TakeChunk(_B_MEMORY* block, pack* chunk, size_t n, int requested)
{
    size_t size = PackSize(chunk);
    if (size - n < kMinSplit) {
        tq_mremove(block, chunk);
        SetPackSize(chunk, size, true);
    } else {
        auto* rest = reinterpret_cast<pack*>(PayloadOf(chunk) + n);
        SetPackSize(rest, size - n - kPackHeader, false);
        SetPackPreceding(rest, chunk);
        tq_msplit(block, chunk, rest);
        SetPackSize(chunk, n, true);
        pack* follower = ChunkAfter(rest);
        if (reinterpret_cast<char*>(follower) < block->end) {
            SetPackPreceding(follower, rest);
        }
    }
    ExposePayload(chunk, static_cast<size_t>(requested));
}

// The chunk of a payload pointer when it is one the block handed out, else null.
pack* ChunkInUse(_B_MEMORY* block, void* ptr)
{
    pack* chunk = ChunkOf(ptr);
    if (!PackInUse(chunk)) {
        return nullptr;
    }
    pack* preceding = PackPreceding(chunk);
    if (preceding == nullptr) {
        return reinterpret_cast<char*>(chunk) == block->start ? chunk : nullptr;
    }
    return IsChunkPosition(block, preceding) && ChunkAfter(preceding) == chunk ? chunk : nullptr;
}

// Frees a chunk, merging it with free neighbours; the merged chunk joins the free list.
void ReleaseChunk(_B_MEMORY* block, pack* chunk)
{
    pack* merged = MergeFreeNeighbours(block, chunk, PackPreceding(chunk), tq_mremove);
    pack* after = ChunkAfter(merged);
    if (reinterpret_cast<char*>(after) < block->end) {
        SetPackPreceding(after, merged);
    }
    tq_minsert(block, merged);
}

// Above zero while a request must answer null rather than end the running operation.
int gQuietRequests = 0;

// The heap requests answered with null (see TqUnmetHeapRequests).
long gUnmetHeapRequests = 0;

void* CountedUnmet(void* block)
{
    if (block == nullptr) {
        ++gUnmetHeapRequests;
    }
    return block;
}

// A request made quiet: null, never the end of the operation, when it cannot be met.
template <class Request>
void* Quietly(Request request)
{
    ++gQuietRequests;
    void* block = request();
    --gQuietRequests;
    return block;
}

// A request and a free are a handful of list steps each, which cost about what calling them
// does: the steps are inlined into these and into the entry points below.
RT_FLATTEN void* PoolMalloc(const PoolRing& pool, int size)
{
    size_t n = 0;
    if (!RoundRequest(size, n)) {
        return nullptr;
    }
    if (n >= pool.largeThreshold) {
        if (void* payload = FennikAllocLargeBlock(pool, n, size)) {
            return payload;
        }
    }
    _B_MEMORY* block = nullptr;
    pack* chunk = GetBlockBySize(pool, n, block);
    if (chunk == nullptr) {
        if (static_cast<uint32_t>(size) < kLargeThreshold && gQuietRequests == 0) {
            TqTerminate();
        }
        return nullptr;
    }
    TakeChunk(block, chunk, n, size);
    NoteLargestFree(pool, block);
    return PayloadOf(chunk);
}

RT_FLATTEN void PoolFree(const PoolRing& pool, void* ptr)
{
    // The ring's blocks first: most frees are chunks, and a block is found by address in a
    // search of a few entries, where the large blocks' table is a hashed probe. Neither reads
    // memory the pool does not own: a large block never lies inside a ring block.
    _B_MEMORY* block = GetBlockByPtr(pool, ChunkOf(ptr));
    if (block == nullptr) {
        if (large_pack* large = FindLargeBlock(pool, ptr)) {
            FennikDeleteLargeBlock(pool, large);
        }
        return;
    }
    if (pool.heap && gpMemPool->heapReady == 0) {
        return;
    }
    pack* chunk = ChunkInUse(block, ptr);
    if (chunk == nullptr) {
        return;
    }
    ReleaseChunk(block, chunk);
    if (static_cast<size_t>(block->usable) == PackSize(block->freeList) + kPackHeader) {
        FennikDeleteBlock(pool, block);
    } else {
        NoteLargestFree(pool, block);
    }
}

// Moves a payload to a fresh allocation; null, the old one kept, when there is none.
void* Relocate(const PoolRing& pool, void* ptr, size_t oldSize, size_t n, int size)
{
    void* moved = PoolMalloc(pool, size);
    if (moved == nullptr) {
        return nullptr;
    }
    size_t length = std::min(oldSize, n);
    UnpoisonBytes(ptr, length);
    std::memcpy(moved, ptr, std::min(length, static_cast<size_t>(size)));
    PoolFree(pool, ptr);
    return moved;
}

void ShrinkInPlace(_B_MEMORY* block, pack* chunk, size_t n)
{
    size_t payload = PackSize(chunk);
    auto* rest = reinterpret_cast<pack*>(PayloadOf(chunk) + n);
    SetPackSize(rest, payload - n - kPackHeader, true);
    SetPackPreceding(rest, chunk);
    pack* follower = ChunkAfter(rest);
    if (reinterpret_cast<char*>(follower) < block->end) {
        SetPackPreceding(follower, rest);
    }
    SetPackSize(chunk, n, true);
    // The header was payload a moment ago; the sanitizer must watch it again.
    PoisonBytes(rest, kPackHeader);
    ReleaseChunk(block, rest);
}

bool GrowInPlace(_B_MEMORY* block, pack* chunk, size_t n)
{
    size_t payload = PackSize(chunk);
    pack* follower = ChunkAfter(chunk);
    if (reinterpret_cast<char*>(follower) >= block->end || PackInUse(follower)) {
        return false;
    }
    int64_t slack = static_cast<int64_t>(PackSize(follower) + kPackHeader + payload) - static_cast<int64_t>(n);
    if (slack < 0) {
        return false;
    }
    tq_mremove(block, follower);
    if (slack < static_cast<int64_t>(kMinSplit)) {
        SetPackSize(chunk, payload + kPackHeader + PackSize(follower), true);
        pack* after = ChunkAfter(chunk);
        if (reinterpret_cast<char*>(after) < block->end) {
            SetPackPreceding(after, chunk);
        }
        return true;
    }
    SetPackSize(chunk, n, true);
    auto* rest = reinterpret_cast<pack*>(PayloadOf(chunk) + n);
    SetPackSize(rest, static_cast<size_t>(slack) - kPackHeader, false);
    SetPackPreceding(rest, chunk);
    pack* after = ChunkAfter(rest);
    if (reinterpret_cast<char*>(after) < block->end) {
        SetPackPreceding(after, rest);
    }
    tq_minsert(block, rest);
    return true;
}

void* PoolRealloc(const PoolRing& pool, void* ptr, int size)
{
    if (ptr == nullptr) {
        return PoolMalloc(pool, size);
    }
    if (size == 0) {
        PoolFree(pool, ptr);
        return nullptr;
    }
    size_t n = 0;
    if (!RoundRequest(size, n)) {
        return nullptr;
    }
    if (large_pack* large = FindLargeBlock(pool, ptr)) {
        if (n >= pool.largeThreshold) {
            if (void* moved = FennikReallocLargeBlock(pool, large, n, size)) {
                return moved;
            }
        }
        return Relocate(pool, ptr, LargePayloadSize(large), n, size);
    }
    _B_MEMORY* block = GetBlockByPtr(pool, ChunkOf(ptr));
    if (block == nullptr) {
        return nullptr;
    }
    pack* chunk = ChunkInUse(block, ptr);
    if (chunk == nullptr) {
        return nullptr;
    }
    size_t payload = PackSize(chunk);
    if (n >= pool.largeThreshold) {
        if (void* moved = FennikAllocLargeBlock(pool, n, size)) {
            size_t length = std::min(payload, static_cast<size_t>(size));
            UnpoisonBytes(ptr, length);
            std::memcpy(moved, ptr, length);
            PoolFree(pool, ptr);
            return moved;
        }
        return Relocate(pool, ptr, payload, n, size);
    }
    if (n < payload && payload - n >= kMinSplit) {
        ShrinkInPlace(block, chunk, n);
    } else if (n > payload && !GrowInPlace(block, chunk, n)) {
        return Relocate(pool, ptr, payload, n, size);
    }
    NoteLargestFree(pool, block);
    ExposePayload(chunk, static_cast<size_t>(size));
    return ptr;
}

void* PoolCalloc(void* (*allocate)(int), int count, int size)
{
    int64_t total = int64_t{count} * size;
    if (count <= 0 || size <= 0 || total > INT_MAX) {
        return nullptr;
    }
    void* memory = allocate(static_cast<int>(total));
    if (memory != nullptr) {
        std::memset(memory, 0, static_cast<size_t>(total));
    }
    return memory;
}

void FreeRing(const PoolRing& pool)
{
    while (pool.ring != nullptr) {
        FennikDeleteBlock(pool, pool.ring);
    }
    while (pool.large != nullptr) {
        FennikDeleteLargeBlock(pool, pool.large);
    }
}

}  // namespace

void LayOutBlock(_B_MEMORY* block, int32_t size, size_t header)
{
    std::memset(block, 0, header);
    block->size = size;
    block->usable = static_cast<int32_t>((static_cast<size_t>(size) - header) & ~(kGranule - 1));
    block->start = reinterpret_cast<char*>(block) + header;
    block->end = block->start + block->usable;
    block->first = reinterpret_cast<pack*>(block->start);
    SetPackSize(block->first, static_cast<size_t>(block->usable) - kPackHeader, false);
    SetPackPreceding(block->first, nullptr);
    PoisonBytes(block->start, static_cast<size_t>(block->usable));
}

RT_UNWATCHED pack* FirstNotSmaller(pack* head, size_t size, pack*& before)
{
    before = nullptr;
    pack* after = head;
    while (after != nullptr && PackSize(after) < size) {
        before = after;
        after = PackLinks(after).next;
    }
    return after;
}

namespace {

RT_UNWATCHED inline FreeIndex& IndexOf(_B_MEMORY* block)
{
    return *reinterpret_cast<FreeIndex*>(reinterpret_cast<char*>(block) + kBlockHeader);
}

// Links a free chunk in between two neighbours of the sorted list (null: an end). The chunk
// comes before every listed one of its size or more: it heads its class unless a smaller
// chunk of the same class precedes it.
RT_UNWATCHED void LinkFree(_B_MEMORY* block, pack* chunk, pack* before, pack* after)
{
    const size_t size = PackSize(chunk);
    FreeIndex& index = IndexOf(block);
    const size_t sizeClass = FreeSizeClass(size);
    if (before == nullptr || FreeSizeClass(PackSize(before)) != sizeClass) {
        index.heads[sizeClass] = chunk;
        index.filled |= uint64_t{1} << sizeClass;
    }
    if (after == nullptr) {
        index.last = chunk;
    }
    SetPackLinks(chunk, {before, after});
    if (before != nullptr) {
        SetPackLinks(before, {PackLinks(before).prev, chunk});
    } else {
        block->freeList = chunk;
    }
    if (after != nullptr) {
        SetPackLinks(after, {chunk, PackLinks(after).next});
    }
    block->totalFree += static_cast<uint32_t>(size);
    block->maxFree = std::max(block->maxFree, static_cast<uint32_t>(size));
    PoisonBytes(PayloadOf(chunk), size);
}

}  // namespace

// From the head of the smallest filled class that can serve `size`, the first chunk large
// enough: past the class's own chunks (of a range of sizes) the next class's head is.
RT_UNWATCHED pack* FirstFit(_B_MEMORY* block, size_t size)
{
    const FreeIndex& index = IndexOf(block);
    const size_t sizeClass = FreeSizeClass(size);
    const uint64_t filled = index.filled & (~uint64_t{0} << sizeClass);
    if (filled == 0) {
        return nullptr;
    }
    pack* chunk = index.heads[std::countr_zero(filled)];
    while (chunk != nullptr && PackSize(chunk) < size) {
        chunk = PackLinks(chunk).next;
    }
    return chunk;
}

RT_UNWATCHED void tq_minsert(_B_MEMORY* block, pack* chunk)
{
    pack* after = FirstFit(block, PackSize(chunk));
    pack* before = after != nullptr ? PackLinks(after).prev : IndexOf(block).last;
    LinkFree(block, chunk, before, after);
}

RT_UNWATCHED void tq_mremove(_B_MEMORY* block, pack* chunk)
{
    pack_links links = PackLinks(chunk);
    FreeIndex& index = IndexOf(block);
    const size_t sizeClass = FreeSizeClass(PackSize(chunk));
    if (index.heads[sizeClass] == chunk) {
        if (links.next != nullptr && FreeSizeClass(PackSize(links.next)) == sizeClass) {
            index.heads[sizeClass] = links.next;
        } else {
            index.heads[sizeClass] = nullptr;
            index.filled &= ~(uint64_t{1} << sizeClass);
        }
    }
    if (links.next == nullptr) {
        index.last = links.prev;
    }
    if (links.prev != nullptr) {
        SetPackLinks(links.prev, {PackLinks(links.prev).prev, links.next});
    } else {
        block->freeList = links.next;
    }
    if (links.next != nullptr) {
        SetPackLinks(links.next, {links.prev, PackLinks(links.next).next});
    } else {
        block->maxFree = links.prev != nullptr ? static_cast<uint32_t>(PackSize(links.prev)) : 0;
    }
    block->totalFree -= static_cast<uint32_t>(PackSize(chunk));
}

RT_UNWATCHED void tq_msplit(_B_MEMORY* block, pack* chunk, pack* rest)
{
    const pack_links links = PackLinks(chunk);
    const size_t restSize = PackSize(rest);
    if (links.prev != nullptr && PackSize(links.prev) >= restSize) {
        tq_mremove(block, chunk);
        tq_minsert(block, rest);
        return;
    }
    // Every chunk before the taken one is smaller than the rest, every one after it larger:
    // the rest goes where the chunk was, and no class lies between the two.
    FreeIndex& index = IndexOf(block);
    const size_t chunkSize = PackSize(chunk);
    const size_t chunkClass = FreeSizeClass(chunkSize);
    const size_t restClass = FreeSizeClass(restSize);
    if (index.heads[chunkClass] == chunk) {
        if (restClass == chunkClass) {
            index.heads[chunkClass] = rest;
        } else if (links.next != nullptr && FreeSizeClass(PackSize(links.next)) == chunkClass) {
            index.heads[chunkClass] = links.next;
        } else {
            index.heads[chunkClass] = nullptr;
            index.filled &= ~(uint64_t{1} << chunkClass);
        }
    }
    if (restClass != chunkClass && (links.prev == nullptr || FreeSizeClass(PackSize(links.prev)) != restClass)) {
        index.heads[restClass] = rest;
        index.filled |= uint64_t{1} << restClass;
    }
    SetPackLinks(rest, links);
    if (links.prev != nullptr) {
        SetPackLinks(links.prev, {PackLinks(links.prev).prev, rest});
    } else {
        block->freeList = rest;
    }
    if (links.next != nullptr) {
        SetPackLinks(links.next, {rest, PackLinks(links.next).next});
    } else {
        index.last = rest;
        block->maxFree = static_cast<uint32_t>(restSize);
    }
    block->totalFree -= static_cast<uint32_t>(chunkSize - restSize);
    PoisonBytes(PayloadOf(rest), restSize);
}

pack* MergeFreeNeighbours(_B_MEMORY* block, pack* chunk, pack* preceding, void (*remove)(_B_MEMORY*, pack*))
{
    pack* merged = chunk;
    size_t size = PackSize(chunk);
    if (preceding != nullptr && !PackInUse(preceding)) {
        remove(block, preceding);
        merged = preceding;
        size += PackSize(preceding) + kPackHeader;
    }
    pack* follower = ChunkAfter(chunk);
    if (reinterpret_cast<char*>(follower) < block->end && !PackInUse(follower)) {
        remove(block, follower);
        size += PackSize(follower) + kPackHeader;
    }
    SetPackSize(merged, size, false);
    return merged;
}

int32_t FreeBlockReserve()
{
    int64_t area = (Remaining() - static_cast<int64_t>(kRingBlockHeader)) & ~static_cast<int64_t>(kGranule - 1);
    return static_cast<int32_t>(std::max<int64_t>(0, area - static_cast<int64_t>(kPackHeader)));
}

}  // namespace rt

using namespace rt;

namespace {

void FennikHeapMemInit()
{
    gpMemPool->budget = std::max(gpMemPool->budget, kMinimumBudget);
    for (;;) {
        ReInitMemoryMap(0);
        if (AllocMemBlock(HeapPool(), gMemoryMap.heapBlockSize, false) != nullptr) {
            gpMemPool->heapReady = 1;
            return;
        }
        gpMemPool->budget -= kBudgetStep;
        if (gpMemPool->budget <= kLastBudgetToTry) {
            // Where the stop comes back (no escape point set), give up rather than spin.
            TqTerminate();
            return;
        }
    }
}

void FennikSysMemInit()
{
    if (AllocMemBlock(FontPool(), gMemoryMap.fontBlockSize, false) == nullptr && gQuietRequests == 0) {
        TqTerminate();
    }
}

}  // namespace

extern "C" {

RT_FLATTEN void* TqMalloc(int size)
{
    if (gpMemPool == nullptr || gpMemPool->enabled == 0) {
        return nullptr;
    }
    if (gpMemPool->heapReady == 0) {
        FennikHeapMemInit();
    }
    if (size <= 0 || gpMemPool->heapReady == 0) {
        return nullptr;
    }
    if (HeapPoolRequestRefused()) {
        ++gUnmetHeapRequests;
        if (static_cast<uint32_t>(size) < kLargeThreshold && gQuietRequests == 0) {
            TqTerminate();
        }
        return nullptr;
    }
    return CountedUnmet(PoolMalloc(HeapPool(), size));
}

void* TqTryMalloc(int size)
{
    return Quietly([&] { return TqMalloc(size); });
}

void* TqTryRealloc(void* ptr, int size)
{
    return Quietly([&] { return TqRealloc(ptr, size); });
}

void* TqCalloc(int count, int size) { return PoolCalloc(TqMalloc, count, size); }

void* TqRealloc(void* ptr, int size)
{
    if (gpMemPool == nullptr || gpMemPool->enabled == 0) {
        return nullptr;
    }
    if (ptr == nullptr) {
        return TqMalloc(size);
    }
    return size != 0 ? CountedUnmet(PoolRealloc(HeapPool(), ptr, size)) : PoolRealloc(HeapPool(), ptr, size);
}

long TqUnmetHeapRequests() { return gUnmetHeapRequests; }

RT_FLATTEN void TqFree(void* ptr)
{
    if (ptr == nullptr || gpMemPool == nullptr || gpMemPool->enabled == 0) {
        return;
    }
    PoolFree(HeapPool(), ptr);
}

void* TqSysMalloc(int size)
{
    if (gpMemPool == nullptr) {
        return nullptr;
    }
    if (gpMemPool->fontRing == nullptr) {
        FennikSysMemInit();
    }
    if (size <= 0 || gpMemPool->fontRing == nullptr) {
        return nullptr;
    }
    return PoolMalloc(FontPool(), size);
}

void* TqSysTryMalloc(int size)
{
    return Quietly([&] { return TqSysMalloc(size); });
}

void* TqSysTryRealloc(void* ptr, int size)
{
    return Quietly([&] { return TqSysRealloc(ptr, size); });
}

void* TqSysCalloc(int count, int size) { return PoolCalloc(TqSysMalloc, count, size); }

void* TqSysRealloc(void* ptr, int size)
{
    if (gpMemPool == nullptr) {
        return nullptr;
    }
    if (ptr == nullptr) {
        return TqSysMalloc(size);
    }
    return PoolRealloc(FontPool(), ptr, size);
}

void TqSysFree(void* ptr)
{
    if (ptr != nullptr && gpMemPool != nullptr) {
        PoolFree(FontPool(), ptr);
    }
}

void InitMemoryMap(int& memorySize)
{
    gMemoryMap = {};
    memorySize -= kFixedMemory;
    ReInitMemoryMap(memorySize);
}

void ReInitMemoryMap(int)
{
    gMemoryMap.heapBlockSize = kStandardBlockSize;
    gMemoryMap.fontBlockSize = kStandardBlockSize;
    gMemoryMap.heapLargeThreshold = kLargeThreshold;
    gMemoryMap.fontLargeThreshold = kLargeThreshold;
}

void InitMemPool()
{
    gpMemPool = static_cast<_B_MEMPOOL*>(BMalloc(sizeof(_B_MEMPOOL)));
    if (gpMemPool == nullptr) {
        TqTerminate();
        return;
    }
    *gpMemPool = {};
    gpMemPool->enabled = 1;
}

namespace {
long g_heapGeneration = 0;
}  // namespace

void FennikHeapMemFree()
{
    if (gFennikEngineHooks.closeFontLibrary != nullptr) {
        gFennikEngineHooks.closeFontLibrary();
    }
    if (gpMemPool != nullptr) {
        FreeRing(HeapPool());
        gpMemPool->heapReady = 0;
    }
    ++g_heapGeneration;
}

long FennikHeapGeneration() { return g_heapGeneration; }

void FennikSysMemFree()
{
    if (gpMemPool != nullptr) {
        FreeRing(FontPool());
    }
}

void EndMemPool()
{
    BFree(gpMemPool);
    gpMemPool = nullptr;
}

int StartHeapPool(int memory)
{
    InitMemoryMap(memory);
    InitMemPool();
    if (gpMemPool == nullptr) {
        return 0;
    }
    gpMemPool->budget = memory;
    return 1;
}

void StopHeapPool()
{
    if (gpMemPool == nullptr) {
        return;
    }
    FennikHeapMemFree();
    FennikSysMemFree();
    EndMemPool();
}

void SetMemoryMapFlagByFileType(int extensionId)
{
    switch (extensionId) {
        case 0:
        case 2:
        case 3:
        case 4:
        case 5:
        case 20:
        case 35:
        case 40: gMemoryMap.growMakesCurrent = 1; return;
        default: gMemoryMap.growMakesCurrent = extensionId >= 7 && extensionId <= 18 ? 1 : 0; return;
    }
}

void TqFreeByThreadID() {}
void TqFreeByThreadIDForRender() {}
void TqMemClearThreadID() {}
void TqMemClearThreadIDEx(void*) {}
void* TqFileMapMalloc() { return nullptr; }

void TqFileMapFree(void* ptr)
{
    BFreeEx(ptr);
    if (gpMemPool != nullptr) {
        gpMemPool->fileMap = 0;
    }
}

}  // extern "C"

TqQuietRequests::TqQuietRequests() { ++gQuietRequests; }

TqQuietRequests::~TqQuietRequests() { --gQuietRequests; }
