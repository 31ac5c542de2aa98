#include "pool_check.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>

#include "rt/large_index.h"
#include "rt/mem_pool_layout.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace rt;

namespace rt_testing {

namespace {

// Tiles a chunk area; the free chunks found, and the problems, go to the caller.
void WalkChunks(const _B_MEMORY& block, bool precedingKept, std::set<pack*>& free, std::ostringstream& problems)
{
    pack* previous = nullptr;
    pack* chunk = block.first;
    while (reinterpret_cast<char*>(chunk) < block.end) {
        size_t size = PackSize(chunk);
        if (size < kMinPayload || size % kGranule != 0) {
            problems << "chunk " << chunk << " has size " << size << "; ";
            return;
        }
        if (precedingKept && PackPreceding(chunk) != previous) {
            problems << "chunk " << chunk << " does not lead back to " << previous << "; ";
        }
        if (!PackInUse(chunk)) {
            if (previous != nullptr && !PackInUse(previous)) {
                problems << "free chunks " << previous << " and " << chunk << " touch; ";
            }
            free.insert(chunk);
        }
        previous = chunk;
        chunk = ChunkAfter(chunk);
    }
    if (reinterpret_cast<char*>(chunk) != block.end) {
        problems << "chunks overrun the area of block " << &block << "; ";
    }
}

// The block's index by size class: each class's first listed chunk, its bit set exactly
// when it has one, and the list's last chunk.
void CheckFreeIndex(const _B_MEMORY& block, pack* tail, std::ostringstream& problems)
{
    const auto& index = *reinterpret_cast<const FreeIndex*>(reinterpret_cast<const char*>(&block) + kBlockHeader);
    pack* heads[kSizeClasses] = {};
    for (pack* chunk = block.freeList; chunk != nullptr; chunk = PackLinks(chunk).next) {
        pack*& head = heads[FreeSizeClass(PackSize(chunk))];
        head = head != nullptr ? head : chunk;
    }
    for (size_t c = 0; c < kSizeClasses; ++c) {
        const bool filled = (index.filled >> c & 1) != 0;
        if (filled != (heads[c] != nullptr) || (filled && index.heads[c] != heads[c])) {
            problems << "size class " << c << " of block " << &block << " is headed by " << index.heads[c]
                     << (filled ? "" : " (empty)") << ", the list by " << heads[c] << "; ";
        }
    }
    if (index.last != tail) {
        problems << "block " << &block << " says its last free chunk is " << index.last << ", the list " << tail
                 << "; ";
    }
}

void CheckBlock(const _B_MEMORY& block, std::ostringstream& problems)
{
    std::set<pack*> free;
    WalkChunks(block, true, free, problems);
    size_t total = 0;
    size_t last = 0;
    pack* previous = nullptr;
    std::set<pack*> listed;
    for (pack* chunk = block.freeList; chunk != nullptr; chunk = PackLinks(chunk).next) {
        if (!listed.insert(chunk).second) {
            problems << "free list of " << &block << " loops; ";
            return;
        }
        if (PackLinks(chunk).prev != previous) {
            problems << "free list back link of " << chunk << " is wrong; ";
        }
        if (PackSize(chunk) < last) {
            problems << "free list of " << &block << " is out of order; ";
        }
        last = PackSize(chunk);
        total += last;
        previous = chunk;
    }
    if (listed != free) {
        problems << "free list of " << &block << " holds " << listed.size() << " chunks, the area " << free.size()
                 << "; ";
    }
    if (block.totalFree != total || block.maxFree != last) {
        problems << "block " << &block << " says maxFree " << block.maxFree << " totalFree " << block.totalFree
                 << ", the list " << last << " and " << total << "; ";
    }
    CheckFreeIndex(block, previous, problems);
}

// The ring's order: the ring's blocks from the current one at rising slots from the first
// to the last, each where its slot says, no other slot taken, the tree's leaves their blocks'
// maxFree (0 for an empty slot and for the current block's) and each node the larger of its
// children.
void CheckRingOrder(_B_MEMORY* ring, const RingOrder& order, std::ostringstream& problems)
{
    if (ring == nullptr) {
        return;
    }
    if (order.low > order.high || order.high > order.capacity) {
        problems << "the ring order spans slots " << order.low << " to " << order.high << " of " << order.capacity
                 << "; ";
        return;
    }
    if (RingSlot(ring) != order.low || RingSlot(ring->prev) != order.high - 1) {
        problems << "the ring order spans slots " << order.low << " to " << order.high << ", the ring "
                 << RingSlot(ring) << " to " << RingSlot(ring->prev) << "; ";
    }
    std::set<uint32_t> taken;
    uint32_t previous = 0;
    _B_MEMORY* block = ring;
    do {
        const uint32_t slot = RingSlot(block);
        if (slot < order.low || slot >= order.high || order.slots[slot] != block) {
            problems << "block " << block << " is not at its slot " << slot << " of the ring order; ";
            return;
        }
        if (block != ring && slot <= previous) {
            problems << "block " << block << " stands at slot " << slot << ", before its ring predecessor; ";
        }
        previous = slot;
        taken.insert(slot);
        block = block->next;
    } while (block != ring && taken.size() <= order.capacity);
    for (uint32_t slot = 0; slot < order.capacity; ++slot) {
        const _B_MEMORY* at = order.slots[slot];
        if (at != nullptr && taken.count(slot) == 0) {
            problems << "slot " << slot << " of the ring order holds a block out of the ring; ";
        }
        if (order.largest[order.capacity + slot] != (at != nullptr && at != ring ? at->maxFree : 0)) {
            problems << "leaf " << slot << " of the ring order says " << order.largest[order.capacity + slot] << "; ";
        }
    }
    for (uint32_t node = 1; node < order.capacity; ++node) {
        if (order.largest[node] != std::max(order.largest[2 * node], order.largest[2 * node + 1])) {
            problems << "node " << node << " of the ring order's tree is not the larger of its children; ";
        }
    }
}

// The ring, and the index by address that must hold exactly the ring's blocks in order.
int64_t CheckRing(_B_MEMORY* ring, const BlockIndex& index, std::ostringstream& problems)
{
    for (uint32_t i = 1; i < index.count; ++i) {
        if (!std::less<const void*>()(index.blocks[i - 1], index.blocks[i])) {
            problems << "the block index is out of order at " << i << "; ";
        }
    }
    const std::set<const _B_MEMORY*> indexed(index.blocks, index.blocks + index.count);
    if (index.count == 0 && index.blocks != nullptr) {
        problems << "an empty block index keeps its array; ";
    }
    int64_t bytes = 0;
    uint32_t count = 0;
    if (ring == nullptr) {
        if (index.count != 0) {
            problems << "the block index holds " << index.count << " blocks of an empty ring; ";
        }
        return 0;
    }
    _B_MEMORY* block = ring;
    do {
        if (block->next->prev != block) {
            problems << "ring links of " << block << " are broken; ";
        }
        if (indexed.count(block) == 0) {
            problems << "block " << block << " is not in the block index; ";
        }
        CheckBlock(*block, problems);
        bytes += block->size;
        ++count;
        block = block->next;
    } while (block != ring && count <= index.count);
    if (index.count != count) {
        problems << "the block index holds " << index.count << " blocks, the ring " << count << "; ";
    }
    CheckRingOrder(ring, index.order, problems);
    return bytes;
}

// The list, and the index that must hold exactly the listed blocks.
int64_t CheckLargeList(large_pack* list, const LargeIndex& index, std::ostringstream& problems)
{
    int64_t bytes = 0;
    uint32_t count = 0;
    large_pack* previous = nullptr;
    for (large_pack* block = list; block != nullptr; block = LargeHeader(block).next) {
        large_pack header = LargeHeader(block);
        if (header.prev != previous || header.marker != kLargeMarker) {
            problems << "large block " << block << " is damaged; ";
        }
        if (!LargeIndexHolds(index, block)) {
            problems << "large block " << block << " is not in the index; ";
        }
        bytes += static_cast<int64_t>(header.size);
        previous = block;
        ++count;
    }
    if (index.count != count) {
        problems << "the large index holds " << index.count << " blocks, the list " << count << "; ";
    }
    if (count == 0 && index.slots != nullptr) {
        problems << "an empty large index keeps its table; ";
    }
    return bytes;
}

void CheckRegion(const _B_MEMORY* region, std::ostringstream& problems)
{
    if (region == nullptr) {
        return;
    }
    std::set<pack*> free;
    WalkChunks(*region, false, free, problems);
    std::set<pack*> listed;
    size_t last = 0;
    for (pack* chunk = region->freeList; chunk != nullptr; chunk = PackLinks(chunk).next) {
        if (!listed.insert(chunk).second) {
            problems << "region free list loops; ";
            return;
        }
        if (PackSize(chunk) < last) {
            problems << "region free list is out of order; ";
        }
        last = PackSize(chunk);
    }
    if (listed != free) {
        problems << "region free list does not hold exactly the free chunks; ";
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The shadow keeps an addressable prefix per 8 bytes, so a granule whose first byte is
// poisoned is poisoned whole.
constexpr size_t kShadowGranule = 8;

void CheckPoisoned(const void* start, size_t length, const char* what, std::ostringstream& problems)
{
    const auto* bytes = static_cast<const char*>(start);
    for (size_t offset = 0; offset < length; offset += kShadowGranule) {
        if (__asan_address_is_poisoned(bytes + offset) == 0) {
            problems << what << " " << start << " is addressable at byte " << offset << "; ";
            return;
        }
    }
}

void CheckRingPoisoned(_B_MEMORY* ring, std::ostringstream& problems)
{
    _B_MEMORY* block = ring;
    while (block != nullptr) {
        for (pack* chunk = block->first; reinterpret_cast<char*>(chunk) < block->end; chunk = ChunkAfter(chunk)) {
            CheckPoisoned(chunk, kPackHeader, "the header of chunk", problems);
            if (!PackInUse(chunk)) {
                CheckPoisoned(PayloadOf(chunk), PackSize(chunk), "free chunk", problems);
            }
        }
        block = block->next == ring ? nullptr : block->next;
    }
}
#endif

}  // namespace

std::string PoisonProblems()
{
    std::ostringstream problems;
#if defined(__SANITIZE_ADDRESS__)
    CheckRingPoisoned(gpMemPool->heapRing, problems);
    CheckRingPoisoned(gpMemPool->fontRing, problems);
#endif
    return problems.str();
}

std::string PoolProblems()
{
    std::ostringstream problems;
    int64_t bytes = CheckRing(gpMemPool->heapRing, gpMemPool->heapBlocks, problems) +
                    CheckRing(gpMemPool->fontRing, gpMemPool->fontBlocks, problems) +
                    CheckLargeList(gpMemPool->heapLarge, gpMemPool->heapLargeIndex, problems) +
                    CheckLargeList(gpMemPool->fontLarge, gpMemPool->fontLargeIndex, problems);
    if (bytes != gpMemPool->used) {
        problems << "used is " << gpMemPool->used << ", the blocks add up to " << bytes << "; ";
    }
    if (gpMemPool->used > gpMemPool->budget) {
        problems << "used " << gpMemPool->used << " passed the budget " << gpMemPool->budget << "; ";
    }
    return problems.str();
}

std::string RegionProblems()
{
    std::ostringstream problems;
    CheckRegion(gpFennikEventMem, problems);
    CheckRegion(gpFennikThreadStackMem, problems);
    return problems.str();
}

}  // namespace rt_testing
