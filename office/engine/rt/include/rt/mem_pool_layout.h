// The records of the engine's memory pools, for the pool code and the checks that walk it.
//
// On this 64-bit host every link is a pointer and every payload 16-byte aligned, so each
// 32-bit word of the phone's layout is a 64-bit word here: a chunk header is two words
// (size word, preceding chunk), payloads grow in 16-byte steps, a free chunk holds its two
// free-list links in a 16-byte minimum payload, and a remainder under one header and one
// minimum payload stays with the chunk it came from.
//
// Under AddressSanitizer chunk headers, large-block headers and free payloads are
// poisoned, and an in-use payload is addressable exactly as far as it was asked for, so a
// read of freed memory or a write past a payload is reported. The pool reaches headers
// only through the accessors below, which the sanitizer does not watch.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rt {

// A chunk header; a free chunk keeps `pack_links` at the start of its payload.
struct pack {
    uintptr_t sizeWord;  // payload bytes; bit 0 set while in use
    pack* preceding;     // the physically preceding chunk; null for the first
};

struct pack_links {
    pack* prev;
    pack* next;
};

constexpr size_t kPackHeader = sizeof(pack);
constexpr size_t kGranule = alignof(std::max_align_t);
constexpr size_t kMinPayload = sizeof(pack_links);
// A remainder smaller than this is given away with the chunk instead of split off.
constexpr size_t kMinSplit = kPackHeader + kMinPayload;
constexpr uintptr_t kInUse = 1;

static_assert(kPackHeader % kGranule == 0 && kMinPayload % kGranule == 0);

// A block of a pool's ring, and the header of each fixed region.
struct _B_MEMORY {
    int32_t size;    // bytes obtained from the platform, header included
    int32_t usable;  // bytes of the chunk area
    pack* first;
    pack* freeList;  // the smallest free chunk
    char* start;
    char* end;
    _B_MEMORY* prev;
    _B_MEMORY* next;
    uint32_t maxFree;
    uint32_t totalFree;
};

constexpr size_t kBlockHeader = (sizeof(_B_MEMORY) + kGranule - 1) / kGranule * kGranule;

// A pool block's free chunks by size, kept beside its free list so that a best fit and a
// free chunk's place in the list are found without walking it: the first listed chunk of
// each class of payload sizes (FreeSizeClass).
constexpr size_t kSizeClasses = 64;
struct FreeIndex {
    uint64_t filled;  // bit c set while heads[c] is a listed chunk
    pack* heads[kSizeClasses];
    pack* last;  // the largest listed chunk, the list's tail
};
constexpr size_t kFreeIndexBytes = (sizeof(FreeIndex) + kGranule - 1) / kGranule * kGranule;
// A pool block's header: the block's, its index by size, then its slot in its ring's order
// (RingOrder) in a granule of its own. Fixed regions keep the block's alone.
constexpr size_t kRingSlotOffset = kBlockHeader + kFreeIndexBytes;
constexpr size_t kRingBlockHeader = kRingSlotOffset + kGranule;

// A large block's header. The marker sits where a chunk keeps its size word, right before
// the preceding-chunk word, so one look tells the two apart.
struct large_pack {
    uintptr_t size;  // bytes obtained from the platform, header included
    large_pack* prev;
    uintptr_t marker;
    large_pack* next;
};

constexpr uintptr_t kLargeMarker = 0x7fffffff;
constexpr uintptr_t kLargeMarkerMask = ~uintptr_t{0xF};
constexpr size_t kLargeHeader = sizeof(large_pack);
static_assert(offsetof(large_pack, marker) + kPackHeader == sizeof(large_pack));

// The large blocks of one pool by address (large_index.h).
struct LargeIndex {
    const large_pack** slots;
    uint32_t capacity;  // a power of two, or 0
    uint32_t count;
    uint32_t bits;  // log2 of the capacity
};

// The blocks of one ring in ring order from the current block (ring_order.h): each block at
// a slot of its own, in the ring's order, with free slots on both sides.
struct RingOrder {
    _B_MEMORY** slots;  // `capacity` of them, null where no block stands
    // A tree of the largest free chunks: each leaf (from `capacity` on) a slot's maxFree, 0 for
    // an empty slot and for the current block's, each node above the larger of its two
    // children, node 1 the root.
    uint32_t* largest;
    uint32_t capacity;  // a power of two, or 0
    uint32_t low;       // the current block's slot
    uint32_t high;      // one past the last block's
};

// The blocks of one ring by address (block_index.h), and in ring order in the same array.
struct BlockIndex {
    _B_MEMORY** blocks;  // sorted by address
    uint32_t count;
    uint32_t capacity;
    RingOrder order;
};

struct _B_MEMPOOL {
    _B_MEMORY* fontRing;
    _B_MEMORY* heapRing;
    large_pack* fontLarge;
    large_pack* heapLarge;
    LargeIndex fontLargeIndex;
    LargeIndex heapLargeIndex;
    BlockIndex fontBlocks;
    BlockIndex heapBlocks;
    uint32_t fileMap;
    uint8_t enabled;
    uint8_t heapReady;
    int32_t docActive;
    int32_t budget;
    int32_t used;
};

struct _B_MEMORYMAP {
    int32_t heapBlockSize;
    int32_t fontBlockSize;
    uint32_t heapLargeThreshold;
    uint32_t fontLargeThreshold;
    uint32_t growMakesCurrent;
};

// The phone's figures: the fixed regions and the pool record come off the memory size
// before the budget is set, whatever their size on this host.
constexpr int kStackRegionSize = 459776;
constexpr int kEventRegionSize = 32768;
constexpr int kPhonePoolRecordSize = 36;
constexpr int kFixedMemory = kStackRegionSize + kEventRegionSize + kPhonePoolRecordSize;
constexpr int kStandardBlockSize = 65536;
constexpr uint32_t kLargeThreshold = 10240;
constexpr int kStackRequestSize = 65536;

// Header words, read and written unwatched by the sanitizer. In an unwatched function the
// optimiser lowers a fixed-size __builtin_memcpy to one plain move, which the sanitizer never
// sees; unoptimised, the copy could become a call to memcpy, which the sanitizer's runtime
// checks, so there the bytes are moved one by one. The pool reads these words at every
// request and free: byte by byte they were a third to a half of the table tests' time.
//
// The accessors below are unwatched functions too. The compiler never inlines an unwatched
// function into a watched one, so a watched caller makes one call per accessor (a record of
// several words included), while an unwatched caller, such as the free-list walks, inlines
// them into plain loads and stores.
//
// RT_FLATTEN inlines every call a pool entry point makes. Under the sanitizer it is nothing:
// flattening would inline the unwatched accessors into watched callers, which watches them.
#if defined(__SANITIZE_ADDRESS__)
#define RT_UNWATCHED __attribute__((no_sanitize_address))
#define RT_FLATTEN
template <class T>
RT_UNWATCHED inline T LoadUnwatched(const void* at)
{
    T value;
#if defined(__OPTIMIZE__)
    __builtin_memcpy(&value, at, sizeof(T));
#else
    const auto* from = static_cast<const unsigned char*>(at);
    auto* to = reinterpret_cast<unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        to[i] = from[i];
    }
#endif
    return value;
}

template <class T>
RT_UNWATCHED inline void StoreUnwatched(void* at, const T& value)
{
#if defined(__OPTIMIZE__)
    __builtin_memcpy(at, &value, sizeof(T));
#else
    const auto* from = reinterpret_cast<const unsigned char*>(&value);
    auto* to = static_cast<unsigned char*>(at);
    for (size_t i = 0; i < sizeof(T); ++i) {
        to[i] = from[i];
    }
#endif
}
#else
#define RT_UNWATCHED
#define RT_FLATTEN [[gnu::flatten]]
template <class T>
T LoadUnwatched(const void* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

template <class T>
void StoreUnwatched(void* at, const T& value)
{
    std::memcpy(at, &value, sizeof(T));
}
#endif

// The class of FreeIndex that free chunks of `size` payload bytes belong to. Payloads are
// whole granules of at least one: a class for each size up to kExactClasses granules, then
// four for each power of two above, the last taking every larger size. The classes follow
// the list's order, so each class's chunks stand together in it.
RT_UNWATCHED inline size_t FreeSizeClass(size_t size)
{
    constexpr size_t kExactClasses = 32;
    constexpr int kFirstRangedPower = std::bit_width(kExactClasses * kGranule) - 1;
    if (size <= kExactClasses * kGranule) {
        return size / kGranule - 1;
    }
    const int power = std::bit_width(size) - 1;
    const size_t quarter = (size >> (power - 2)) & 3;
    return std::min(kExactClasses + static_cast<size_t>(power - kFirstRangedPower) * 4 + quarter, kSizeClasses - 1);
}

RT_UNWATCHED inline size_t PackSize(const pack* chunk) { return LoadUnwatched<uintptr_t>(&chunk->sizeWord) & ~kInUse; }
RT_UNWATCHED inline bool PackInUse(const pack* chunk)
{
    return (LoadUnwatched<uintptr_t>(&chunk->sizeWord) & kInUse) != 0;
}
RT_UNWATCHED inline void SetPackSize(pack* chunk, size_t size, bool inUse)
{
    StoreUnwatched<uintptr_t>(&chunk->sizeWord, size | static_cast<uintptr_t>(inUse));
}
RT_UNWATCHED inline pack* PackPreceding(const pack* chunk) { return LoadUnwatched<pack*>(&chunk->preceding); }
RT_UNWATCHED inline void SetPackPreceding(pack* chunk, pack* preceding)
{
    StoreUnwatched(&chunk->preceding, preceding);
}
// Records of several words are read and written a word at a time: a whole-record copy goes
// through the stack, and reading a record back as one wide load just after its words were
// stored one by one waits for the stores to drain.
template <class T, class Record>
RT_UNWATCHED inline T LoadField(const Record* record, size_t offset)
{
    return LoadUnwatched<T>(reinterpret_cast<const char*>(record) + offset);
}
template <class T, class Record>
RT_UNWATCHED inline void StoreField(Record* record, size_t offset, const T& value)
{
    StoreUnwatched(reinterpret_cast<char*>(record) + offset, value);
}
RT_UNWATCHED inline pack_links PackLinks(const pack* chunk)
{
    const auto* links = reinterpret_cast<const pack_links*>(chunk + 1);
    return {LoadField<pack*>(links, offsetof(pack_links, prev)), LoadField<pack*>(links, offsetof(pack_links, next))};
}
RT_UNWATCHED inline void SetPackLinks(pack* chunk, pack_links links)
{
    auto* at = reinterpret_cast<pack_links*>(chunk + 1);
    StoreField(at, offsetof(pack_links, prev), links.prev);
    StoreField(at, offsetof(pack_links, next), links.next);
}
RT_UNWATCHED inline large_pack LargeHeader(const large_pack* block)
{
    return {LoadField<uintptr_t>(block, offsetof(large_pack, size)),
            LoadField<large_pack*>(block, offsetof(large_pack, prev)),
            LoadField<uintptr_t>(block, offsetof(large_pack, marker)),
            LoadField<large_pack*>(block, offsetof(large_pack, next))};
}
RT_UNWATCHED inline void SetLargeHeader(large_pack* block, const large_pack& header)
{
    StoreField(block, offsetof(large_pack, size), header.size);
    StoreField(block, offsetof(large_pack, prev), header.prev);
    StoreField(block, offsetof(large_pack, marker), header.marker);
    StoreField(block, offsetof(large_pack, next), header.next);
}
RT_UNWATCHED inline uintptr_t WordBefore(const void* payload, size_t distance)
{
    return LoadUnwatched<uintptr_t>(static_cast<const char*>(payload) - distance);
}

// A pool block's slot in its ring's order.
inline uint32_t RingSlot(const _B_MEMORY* block)
{
    uint32_t slot;
    std::memcpy(&slot, reinterpret_cast<const char*>(block) + kRingSlotOffset, sizeof slot);
    return slot;
}
inline void SetRingSlot(_B_MEMORY* block, uint32_t slot)
{
    std::memcpy(reinterpret_cast<char*>(block) + kRingSlotOffset, &slot, sizeof slot);
}

inline char* PayloadOf(pack* chunk) { return reinterpret_cast<char*>(chunk) + kPackHeader; }
inline pack* ChunkOf(void* payload) { return reinterpret_cast<pack*>(static_cast<char*>(payload) - kPackHeader); }
inline pack* ChunkAfter(pack* chunk) { return reinterpret_cast<pack*>(PayloadOf(chunk) + PackSize(chunk)); }
inline char* PayloadOf(large_pack* block) { return reinterpret_cast<char*>(block) + kLargeHeader; }

// Shadow state under AddressSanitizer; nothing otherwise.
#if defined(__SANITIZE_ADDRESS__)
void PoisonBytes(const void* start, size_t length);
void UnpoisonBytes(const void* start, size_t length);
// Makes `requested` bytes of a chunk's payload addressable and the rest not.
void ExposePayload(pack* chunk, size_t requested);
#else
inline void PoisonBytes(const void*, size_t) {}
inline void UnpoisonBytes(const void*, size_t) {}
inline void ExposePayload(pack*, size_t) {}
#endif

// Shared by the pools and the fixed regions.
// Lays out a block or region header of `header` bytes with one free chunk over the rest of
// `size` bytes.
void LayOutBlock(_B_MEMORY* block, int32_t size, size_t header = kBlockHeader);
// The free list of a pool block: doubly linked, smallest first, the newest first among equals,
// with its FreeIndex kept in step.
void tq_minsert(_B_MEMORY* block, pack* chunk);
void tq_mremove(_B_MEMORY* block, pack* chunk);
// Takes a listed chunk off a pool block's free list and lists `rest`, a smaller free chunk
// split from its end, in its place: as tq_mremove and tq_minsert would, without the search
// when the rest keeps the chunk's place.
void tq_msplit(_B_MEMORY* block, pack* chunk, pack* rest);
// The first chunk of a pool block's free list of `size` bytes or more (null: none), as a walk
// from the head finds it.
pack* FirstFit(_B_MEMORY* block, size_t size);
// Where a chunk of `size` goes in a free list ordered by size: before the first chunk of
// that size or more, so that the newest comes first among equals. `before` gets the chunk
// ahead of that place (null at the head).
pack* FirstNotSmaller(pack* head, size_t size, pack*& before);
// Joins a chunk being freed with its free neighbours (`preceding` is the chunk before it,
// or null), taking them off their free list with `remove`. Gives the merged chunk, marked
// free, not yet on a list.
pack* MergeFreeNeighbours(_B_MEMORY* block, pack* chunk, pack* preceding, void (*remove)(_B_MEMORY*, pack*));
// The free chunk one more block taking all of the remaining budget would have (0 when none).
int32_t FreeBlockReserve();

}  // namespace rt

extern rt::_B_MEMPOOL* gpMemPool;
extern rt::_B_MEMORYMAP gMemoryMap;
extern rt::_B_MEMORY* gpFennikEventMem;
extern rt::_B_MEMORY* gpFennikThreadStackMem;
