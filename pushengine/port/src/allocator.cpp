#include "yx/port/allocator.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "kwd/log.h"
#include "kwd/memory.h"
#include "page_map.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define YX_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define YX_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define YX_POISON(address, size) ((void)(address), (void)(size))
#define YX_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

constexpr int kPoolCount = 11;
// The tracking pool stands after the others in the allocator's pool array, so that a page's pool
// is one index, whichever it is.
constexpr int kTrackingPool = kPoolCount;
// The page map's tag of a large block named there (one longer than a granule, with a record).
// Its place in the pool array is a pool of no chunks: a free that meets such a block leaves the
// pools' path at its first test, which every free makes anyway.
constexpr int kLargeTag = kPoolCount + 1;
constexpr uint8_t kNone = 255;  // a large block without record
constexpr int32_t kLargestChunk = 192;
constexpr uint32_t kLargeMagic = 0xA1B2C3D4;
constexpr uint32_t kSentry = 0xDEADBEEF;
constexpr std::size_t kChunkAlignment = 16;
constexpr std::size_t kCacheLine = 64;
// Large blocks of up to this many caller bytes are kept aside when freed, a few of each size in
// steps of 16, for the next request of their size: a churn of such blocks then costs neither
// the platform heap nor the page map nor a record, as glibc's thread cache spares its own
// heap. The platform gets them back when their size's place is full, when the cache holds too
// many bytes, when nothing else holds the allocator, when the allocator is freed, and when the
// platform refuses a request.
constexpr std::size_t kCachedLargest = 1024;
// Blocks of 1 KiB behind a 16-byte head (the decoder's shared blocks of values and texts, among
// others) come by the thousand and live together, where a cache of freed blocks serves few:
// they have a pool of their own, past the cache's largest, for requests from 1,025 bytes up
// to its chunk. Larger and smaller large requests keep the platform's blocks.
constexpr int kKibPool = kPoolCount - 1;
constexpr std::size_t kKibChunk = 1040;
constexpr int kCacheClasses = static_cast<int>((kCachedLargest - kLargestChunk) / 16);
constexpr int kCachedPerClass = 7;
constexpr int64_t kCacheBudget = 64 * 1024;  // caller bytes kept aside at most

// (chunk size, chunks per page), in increasing size.
constexpr int16_t kPoolShapes[kPoolCount][2] = {{8, 32},  {16, 32}, {24, 32},  {32, 32},  {48, 12},      {64, 12},
                                                {80, 12}, {96, 12}, {160, 12}, {192, 12}, {kKibChunk, 8}};
static_assert(kPoolShapes[kKibPool - 1][0] == kLargestChunk, "the pools of small requests end at the largest chunk");
constexpr int32_t kTrackingChunksPerPage = 32;

// A large block's record in the tracking pool.
struct LargeRecord {
    int64_t size;  // with the header
    void* block;
};

constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// The pool for each size in steps of 8, so that choosing one costs no search, and no load that
// waits for the allocator's address.
constexpr auto kPoolBySize = [] {
    std::array<int8_t, kLargestChunk / 8 + 1> table{};
    for (int32_t step = 0, pool = 0; step <= kLargestChunk / 8; ++step) {
        while (roundUp(static_cast<std::size_t>(kPoolShapes[pool][0]), 4) < static_cast<std::size_t>(step) * 8)
            ++pool;
        table[static_cast<std::size_t>(step)] = static_cast<int8_t>(pool);
    }
    return table;
}();

}  // namespace

struct _YxAllocationPool;

// A page: this header, then its chunks. Which chunks are free is one bit each (a page holds at
// most 32): taking the lowest free chunk and giving one back cost a few instructions and no
// branch, and a chunk that is free already shows in the same word.
struct _YxAllocationPage {
    uint32_t freeBits;
    uint8_t freeCount;
    _YxAllocationPool* pool;
    _YxAllocationPage* nextFree;
    _YxAllocationPage* previousFree;
    _YxAllocationPage* nextPage;
    _YxAllocationPage* previousPage;
};

namespace {
constexpr int kMostChunksPerPage = 32;  // the bits of freeBits
constexpr std::size_t kChunkOffset = roundUp(sizeof(_YxAllocationPage), kChunkAlignment);

constexpr bool everyPageFitsItsFreeBits()
{
    for (const auto& shape : kPoolShapes)
        if (roundUp(static_cast<std::size_t>(shape[1]), 4) > kMostChunksPerPage)
            return false;
    return kTrackingChunksPerPage <= kMostChunksPerPage;
}
}  // namespace
static_assert(everyPageFitsItsFreeBits(), "a page has one free bit per chunk");

// A large block's header: 16 bytes, so the caller's bytes keep the host's alignment.
struct LargeHeader {
    uint32_t magic;
    uint8_t recordIndex;
    uint8_t named : 1;   // known by the page map rather than the registry
    uint8_t cached : 1;  // freed, kept aside for its size: not in use
    uint8_t slack : 4;   // the bytes of its length past those asked: fewer than its class's step
    uint8_t cacheClass;  // its size's place in the cache, 0 for none
    _YxAllocationPage* recordPage;
};
// The page map needs every page longer than its granule; the smallest has 32 chunks of 8.
static_assert(kChunkOffset + 32 * 8 > yx_port::PageMap::kGranule, "pages outgrow a granule");
static_assert(kChunkAlignment > yx_port::PageMap::kTagMask, "a page's tag fits below its alignment");
static_assert(kLargeTag <= static_cast<int>(yx_port::PageMap::kTagMask), "a pool index is a page's tag");
static_assert(sizeof(LargeHeader) == 16, "the caller's bytes follow at 16");
namespace {

// Addresses to pointers, with several values per key: the live large blocks by their
// addresses. Its table comes from the platform
// heap, never from the engine heap it serves; a free finds its page in constant time however
// many pages are held.
class AddressIndex {
public:
    // No destructor: the registry of large blocks must outlive every static destructor that
    // may still free one.
    void release()
    {
        Kwd_free(entries_);
        entries_ = nullptr;
        capacity_ = count_ = used_ = 0;
    }

    // Room for `more` insertions without allocating; false when it cannot be had.
    bool reserve(std::size_t more)
    {
        if ((used_ + more) * 2 <= capacity_)
            return true;
        // At most a quarter full after rehashing: a table left just under half full would be
        // rehashed again at the next insertion, and at every one after it.
        std::size_t capacity = capacity_ ? capacity_ : 64;
        while ((count_ + more) * 4 > capacity)
            capacity *= 2;
        auto* fresh = static_cast<Entry*>(Kwd_alloc(capacity * sizeof(Entry)));
        if (!fresh)
            return false;
        std::memset(static_cast<void*>(fresh), 0, capacity * sizeof(Entry));
        Entry* old = entries_;
        const std::size_t oldCapacity = capacity_;
        entries_ = fresh;
        capacity_ = capacity;
        count_ = used_ = 0;
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (old[i].key > kTombstone)
                insert(old[i].key, old[i].value, old[i].end);
        Kwd_free(old);
        return true;
    }
    // After reserve. value stands for the addresses from itself up to end.
    void insert(uintptr_t key, void* value, uintptr_t end)
    {
        std::size_t i = slot(key);
        while (entries_[i].key > kTombstone)
            i = (i + 1) & (capacity_ - 1);
        if (entries_[i].key == kEmpty)
            ++used_;
        entries_[i] = {key, value, end};
        ++count_;
    }
    // Gives the table back when it holds nothing, as after a reservation that went unused.
    void trim()
    {
        if (count_ == 0)
            release();
    }
    void erase(uintptr_t key, const void* value)
    {
        for (std::size_t i = slot(key); capacity_ && entries_[i].key != kEmpty; i = (i + 1) & (capacity_ - 1))
            if (entries_[i].key == key && entries_[i].value == value) {
                entries_[i].key = kTombstone;
                --count_;
                break;
            }
        trim();
    }
    // The value under key whose addresses hold address, or null.
    void* find(uintptr_t key, uintptr_t address)
    {
        const Entry* e = locate(key, address);
        return e ? e->value : nullptr;
    }

private:
    static constexpr uintptr_t kEmpty = 0, kTombstone = 1;
    struct Entry {
        uintptr_t key;
        void* value;
        uintptr_t end;
    };
    Entry* locate(uintptr_t key, uintptr_t address)
    {
        for (std::size_t i = slot(key); capacity_ && entries_[i].key != kEmpty; i = (i + 1) & (capacity_ - 1)) {
            Entry& e = entries_[i];
            if (e.key == key && address >= reinterpret_cast<uintptr_t>(e.value) && address < e.end)
                return &e;
        }
        return nullptr;
    }
    std::size_t slot(uintptr_t key) const
    {
        return capacity_ ? static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (capacity_ - 1) : 0;
    }

    Entry* entries_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t count_ = 0;
    std::size_t used_ = 0;  // used and tombstone slots
};

// Large blocks outlive the allocator (a block asked before any small one has no allocator to
// count it), so their registry stands apart.
AddressIndex gLargeBlocks;

// The caller addresses of the large blocks given back last. Once given back a block leaves the
// registry and would pass for the platform's own: a second free would reach the platform heap
// twice. A foreign block the platform has since placed at such an address exactly would be
// taken for one too; the engine frees its own blocks only, so the window is kept short.
class FreedLargeBlocks {
public:
    void add(const void* p)
    {
        addresses_[next_] = p;
        next_ = (next_ + 1) % kKept;
    }
    bool holds(const void* p) const
    {
        for (const void* a : addresses_)
            if (a == p)
                return true;
        return false;
    }

private:
    static constexpr std::size_t kKept = 256;
    const void* addresses_[kKept] = {};
    std::size_t next_ = 0;
};

FreedLargeBlocks gFreedLarge;

[[noreturn, gnu::cold, gnu::noinline]] void reportFreedLarge(const void* p, const char* caller)
{
    AppLogException("%s: large block %p is not in use (freed twice)", caller, p);
    std::abort();
}

// A pointer that is neither a chunk nor a live large block: the platform's, unless the engine
// gave it back already.
void requireNotFreedLarge(const void* p, const char* caller)
{
    if (gFreedLarge.holds(p))
        reportFreedLarge(p, caller);
}

// The page map or the registry forgets a live large block (with the large blocks' helpers).
void forgetLarge(void* block);
void unguard(void* block);
int64_t askedLength(const LargeRecord& record);
void releaseCachedBlocks();

}  // namespace

struct _YxAllocator;

namespace {

// The cache's place for a large request of `bytes`, 1 to kCacheClasses, or 0 when it has none.
constexpr uint8_t cacheClassOf(std::size_t bytes)
{
    return bytes > static_cast<std::size_t>(kLargestChunk) && bytes <= kCachedLargest
               ? static_cast<uint8_t>((bytes + 15) / 16 - static_cast<std::size_t>(kLargestChunk) / 16)
               : 0;
}
// The caller bytes of every block of a class: a request of its sizes is made this long.
constexpr std::size_t cacheClassBytes(uint8_t cacheClass)
{
    return (std::size_t{cacheClass} + static_cast<std::size_t>(kLargestChunk) / 16) * 16;
}
static_assert(cacheClassOf(kLargestChunk + 1) == 1 && cacheClassOf(kCachedLargest) == kCacheClasses);
static_assert(cacheClassBytes(cacheClassOf(kLargestChunk + 1)) == kLargestChunk + 16);

// Large blocks freed and kept for their size, last freed first. Each keeps its header, record
// and name (page map or registry) and is marked cached, so a free or reallocation of it is
// caught as a second one; the caller bytes are poisoned under the sanitizer.
struct LargeBlockCache {
    uint8_t counts[kCacheClasses];
    int32_t blocks;
    int64_t bytes;
    void* kept[kCacheClasses][kCachedPerClass];
};

}  // namespace

// What every allocation and free of a pool reads and writes shares its first cache line; the
// rest is read when a page comes or goes.
struct alignas(kCacheLine) _YxAllocationPool {
    _YxAllocationPage* freePages;
    _YxAllocationPage* cachedEmptyPage;
    int64_t bytesAsked;
    int64_t currentChunkBytes;
    int64_t totalChunkBytes;
    int64_t peakChunkBytes;
    int32_t freeChunks;
    // ceil(2^32 / chunk size): offset × this >> 32 is offset / chunk size for any offset in a
    // page, without a division on every free.
    uint32_t reciprocal;
    int16_t chunkSize;
    int16_t freeThreshold;
    uint16_t chunkBytes;  // chunks per page × chunk size
    uint8_t chunksPerPage;
    uint8_t inUse;

    uint8_t shift;
    uint8_t secondShift;
    int16_t indexMode;  // 1 power of two, 0 sum of two powers of two, 2 any other size
    int32_t pageSize;
    int64_t pageCount;
    _YxAllocator* owner;
    int64_t pagesEverAllocated;
    int64_t peakPageCount;
    _YxAllocationPage* allPages;

    uint8_t* chunk(_YxAllocationPage* page, uint32_t i) const
    {
        return reinterpret_cast<uint8_t*>(page) + kChunkOffset + std::size_t{i} * static_cast<std::size_t>(chunkSize);
    }
};
static_assert(offsetof(_YxAllocationPool, shift) == kCacheLine, "the hot fields fill the first line");

namespace {
bool heldOnlyByCache(const _YxAllocator* allocator);
}

struct _YxAllocator {
    uint8_t created;
    uint8_t poolCount;
    int16_t largestChunk;
    int64_t pageCount;
    int64_t missedChunks;
    int64_t missedBytes;
    int64_t peakMissedChunks;
    int64_t currentMissedChunks;
    int64_t largestMissed;
    int64_t peakSize;
    int64_t currentSize;
    // The pools in increasing chunk size, the tracking pool, then the empty one of large blocks.
    _YxAllocationPool pools[kLargeTag + 1];
    LargeBlockCache cache;
    void* memory;  // the platform block this allocator stands in, aligned within it

    _YxAllocationPool* trackingPool() { return &pools[kTrackingPool]; }
};

namespace {

_YxAllocator* gAllocator = nullptr;
// The allocator's pages by address. Beside the allocator rather than in it, so that a free
// looks a pointer up without first waiting for the allocator's address.
yx_port::PageMap gPages;

uint8_t log2Of(uint32_t n)
{
    uint8_t bits = 0;
    while (n > 1) {
        n >>= 1;
        ++bits;
    }
    return bits;
}

std::size_t withoutFlag(std::size_t size) { return size & ~kYxNoZeroFill; }

// A platform request (a block, or room in the page map or the registry) that is refused while
// freed blocks are kept aside is made again once the platform has them back: memory the engine
// no longer uses never makes a request fail. Something besides them holds the allocator
// whenever a request is made, so it stays.
template <typename Request>
auto askPlatform(Request request) -> decltype(request())
{
    auto answer = request();
    if (!answer && gAllocator && gAllocator->cache.blocks != 0) [[unlikely]] {
        releaseCachedBlocks();
        answer = request();
    }
    return answer;
}

}  // namespace

void yx_Alloc_InitPool(_YxAllocationPool* pool, _YxAllocator* owner, int32_t chunkSize, int32_t chunksPerPage)
{
    std::memset(static_cast<void*>(pool), 0, sizeof *pool);
    chunkSize = static_cast<int32_t>(roundUp(static_cast<std::size_t>(chunkSize), 4));
    chunksPerPage = static_cast<int32_t>(roundUp(static_cast<std::size_t>(chunksPerPage), 4));
    pool->inUse = 1;
    pool->owner = owner;
    pool->chunkSize = static_cast<int16_t>(chunkSize);
    pool->chunksPerPage = static_cast<uint8_t>(chunksPerPage);
    pool->chunkBytes = static_cast<uint16_t>(chunkSize * chunksPerPage);
    pool->freeThreshold = static_cast<int16_t>(chunksPerPage + chunksPerPage / 2);
    pool->reciprocal = static_cast<uint32_t>(((uint64_t{1} << 32) + static_cast<uint64_t>(chunkSize) - 1) /
                                             static_cast<uint64_t>(chunkSize));
    const uint32_t size = static_cast<uint32_t>(chunkSize);
    const uint32_t high = 1u << log2Of(size);
    if (high == size) {
        pool->indexMode = 1;
        pool->shift = log2Of(size);
    } else if (((size - high) & (size - high - 1)) == 0) {
        pool->indexMode = 0;
        pool->shift = log2Of(high);
        pool->secondShift = log2Of(size - high);
    } else {
        pool->indexMode = 2;
    }
    pool->pageSize = static_cast<int32_t>(kChunkOffset) + chunkSize * chunksPerPage;
}

void yx_Alloc_AddPool(_YxAllocator* allocator, int32_t chunkSize, int32_t chunksPerPage)
{
    _YxAllocationPool* pool = &allocator->pools[allocator->poolCount++];
    yx_Alloc_InitPool(pool, allocator, chunkSize, chunksPerPage);
    if (pool->chunkSize > allocator->largestChunk)
        allocator->largestChunk = pool->chunkSize;
}

namespace {

[[gnu::noinline]] _YxAllocator* createAllocator()
{
    // The pools' hot lines must be lines: the platform promises 16-byte alignment only.
    void* memory = Kwd_alloc(sizeof(_YxAllocator) + alignof(_YxAllocator));
    if (!memory)
        return nullptr;
    void* aligned = reinterpret_cast<void*>(roundUp(reinterpret_cast<uintptr_t>(memory), alignof(_YxAllocator)));
    std::memset(aligned, 0, sizeof(_YxAllocator));
    auto* allocator = new (aligned) _YxAllocator();
    allocator->memory = memory;
    allocator->created = 1;
    for (const auto& shape : kPoolShapes)
        yx_Alloc_AddPool(allocator, shape[0], shape[1]);
    yx_Alloc_InitPool(allocator->trackingPool(), allocator, sizeof(LargeRecord), kTrackingChunksPerPage);
    return allocator;
}

void destroyAllocator(_YxAllocator* allocator)
{
    gPages.release();
    Kwd_free(allocator->memory);
}

_YxAllocationPage* pageNamed(uintptr_t named)
{
    return static_cast<_YxAllocationPage*>(yx_port::PageMap::blockOf(named));
}

struct PageOfPool {
    _YxAllocationPage* page;  // null: none
    _YxAllocationPool* pool;
};

// The page whose block holds p, its header included, or none.
PageOfPool pageHolding(_YxAllocator* allocator, const void* p)
{
    const uintptr_t named = gPages.find(p);
    _YxAllocationPage* page = pageNamed(named);
    _YxAllocationPool* pool = &allocator->pools[yx_port::PageMap::tagOf(named)];
    if (!page || static_cast<std::size_t>(static_cast<const uint8_t*>(p) - reinterpret_cast<uint8_t*>(page)) >=
                     static_cast<std::size_t>(pool->pageSize))
        return {nullptr, nullptr};
    return {page, pool};
}

void unlinkFree(_YxAllocationPool* pool, _YxAllocationPage* page)
{
    if (page->previousFree)
        page->previousFree->nextFree = page->nextFree;
    else if (pool->freePages == page)
        pool->freePages = page->nextFree;
    if (page->nextFree)
        page->nextFree->previousFree = page->previousFree;
    page->nextFree = page->previousFree = nullptr;
}

void pushFree(_YxAllocationPool* pool, _YxAllocationPage* page)
{
    page->previousFree = nullptr;
    page->nextFree = pool->freePages;
    if (pool->freePages)
        pool->freePages->previousFree = page;
    pool->freePages = page;
}

void raise(int64_t& peak, int64_t value)
{
    if (value > peak)
        peak = value;
}

}  // namespace

[[gnu::noinline]] _YxAllocationPage* yx_Alloc_AllocatePage(_YxAllocationPool* pool)
{
    _YxAllocator* allocator = pool->owner;
    const auto pageSize = static_cast<std::size_t>(pool->pageSize);
    auto* page = static_cast<_YxAllocationPage*>(askPlatform([pageSize] { return Kwd_alloc(pageSize); }));
    if (!page)
        return nullptr;
    // A block below the host's alignment would give misaligned chunks, and has no room for
    // the pool's tag in the page map: the request goes to the platform heap instead.
    const auto tag = static_cast<unsigned>(pool - allocator->pools);
    if (!yx_port::PageMap::canHold(page) || !askPlatform([&] { return gPages.add(page, pageSize, tag); })) {
        Kwd_free(page);
        return nullptr;
    }
    const uint8_t n = pool->chunksPerPage;
    page->freeBits = n == kMostChunksPerPage ? ~uint32_t{0} : (uint32_t{1} << n) - 1;
    page->freeCount = n;
    page->pool = pool;
    page->previousPage = nullptr;
    page->nextPage = pool->allPages;
    if (pool->allPages)
        pool->allPages->previousPage = page;
    pool->allPages = page;
    page->nextFree = page->previousFree = nullptr;
    pushFree(pool, page);
    YX_POISON(pool->chunk(page, 0), static_cast<std::size_t>(pool->chunkBytes));

    ++allocator->pageCount;
    ++pool->pageCount;
    ++pool->pagesEverAllocated;
    raise(pool->peakPageCount, pool->pageCount);
    pool->freeChunks += n;
    allocator->currentSize += int64_t{pool->chunkSize} * n;
    raise(allocator->peakSize, allocator->currentSize);
    return page;
}

namespace {

// Chunks are a few words long: stores in line beat a call to memset. Sizes are multiples of 8;
// stores overlap where a size asks for fewer, so that every chunk above 32 bytes takes one path
// (a loop over the size mispredicts its end whenever requests of mixed sizes follow each
// other).
[[gnu::always_inline]] inline void zeroChunk(uint8_t* chunk, std::size_t size)
{
    if (size > static_cast<std::size_t>(kLargestChunk)) [[unlikely]] {
        std::memset(chunk, 0, size);  // the 1 KiB pool's
        return;
    }
    const uint64_t zero[2] = {};
    if (size <= 16) {
        std::memcpy(chunk, zero, 8);
        std::memcpy(chunk + size - 8, zero, 8);
        return;
    }
    const std::size_t last = size - 16;
    std::memcpy(chunk, zero, 16);
    std::memcpy(chunk + last, zero, 16);
    if (size <= 32)
        return;
    constexpr std::size_t kStores = kLargestChunk / 16;
#pragma GCC unroll 16
    for (std::size_t k = 1; k < kStores - 1; ++k)
        std::memcpy(chunk + (k * 16 < last ? k * 16 : last), zero, 16);
}

// The page at the head of the free-page list has given its last free chunk.
void dropFullHead(_YxAllocationPool* pool, _YxAllocationPage* page)
{
    pool->freePages = page->nextFree;
    if (page->nextFree)
        page->nextFree->previousFree = nullptr;
    page->nextFree = nullptr;
}

}  // namespace

[[gnu::always_inline]] inline void* yx_Alloc_AllocateFromPool(_YxAllocationPool* pool, std::size_t size,
                                                              _YxAllocationPage** outPage, uint8_t* outIndex)
{
    _YxAllocationPage* page = pool->freePages;
    if (!page) [[unlikely]] {
        page = yx_Alloc_AllocatePage(pool);
        if (!page)
            return nullptr;
    }
    const uint32_t freeBits = page->freeBits;
    const uint32_t i = static_cast<uint32_t>(__builtin_ctz(freeBits));
    page->freeBits = freeBits & (freeBits - 1);
    --pool->freeChunks;
    if (--page->freeCount == 0)
        dropFullHead(pool, page);
    if (pool->cachedEmptyPage == page)
        pool->cachedEmptyPage = nullptr;
    const int64_t chunkSize = pool->chunkSize;
    pool->bytesAsked += static_cast<int64_t>(withoutFlag(size));
    pool->totalChunkBytes += chunkSize;
    const int64_t current = pool->currentChunkBytes + chunkSize;
    pool->currentChunkBytes = current;
    pool->peakChunkBytes = current > pool->peakChunkBytes ? current : pool->peakChunkBytes;
    uint8_t* chunk = pool->chunk(page, i);
    YX_UNPOISON(chunk, static_cast<std::size_t>(chunkSize));
    if (!(size & kYxNoZeroFill))
        zeroChunk(chunk, static_cast<std::size_t>(chunkSize));
    if (outPage)
        *outPage = page;
    if (outIndex)
        *outIndex = static_cast<uint8_t>(i);
    return chunk;
}

void yx_Alloc_FreeAllocatorIfAppropriate(int quiet)
{
    if (!gAllocator || gAllocator->pageCount != 0)
        return;
    if (!quiet)
        yx_Alloc_DumpDiagnostics(0);
    destroyAllocator(gAllocator);
    gAllocator = nullptr;
}

namespace {

// A chunk that is not in use would be handed out twice.
[[noreturn, gnu::cold, gnu::noinline]] void reportNotInUse(const _YxAllocationPool* pool, _YxAllocationPage* page,
                                                           uint32_t i, const char* caller)
{
    AppLogException("%s: chunk %p of the %d byte pool is not in use (freed twice)", caller,
                    static_cast<void*>(pool->chunk(page, i)), pool->chunkSize);
    std::abort();
}

[[gnu::always_inline]] inline void requireInUse(const _YxAllocationPool* pool, _YxAllocationPage* page, uint32_t i,
                                                const char* caller)
{
    if (page->freeBits & (uint32_t{1} << i)) [[unlikely]]
        reportNotInUse(pool, page, i, caller);
}

[[noreturn, gnu::cold, gnu::noinline]] void reportNotAChunk(const void* p, const char* caller)
{
    AppLogException("%s: %p is not the start of a chunk", caller, p);
    std::abort();
}

// Where p lies past the page's header: wraps round for a p inside it.
[[gnu::always_inline]] inline std::size_t offsetInChunks(const _YxAllocationPage* page, const void* p)
{
    return static_cast<std::size_t>(static_cast<const uint8_t*>(p) -
                                    (reinterpret_cast<const uint8_t*>(page) + kChunkOffset));
}

// The index of the chunk that starts offset bytes into the page's chunks, which must be in use.
[[gnu::always_inline]] inline uint32_t liveChunkIndex(const _YxAllocationPool* pool, _YxAllocationPage* page,
                                                      const void* p, std::size_t offset, const char* caller)
{
    const uint32_t i = static_cast<uint32_t>((offset * pool->reciprocal) >> 32);
    if (offset >= pool->chunkBytes || std::size_t{i} * static_cast<std::size_t>(pool->chunkSize) != offset) [[unlikely]]
        reportNotAChunk(p, caller);
    if (i >= kMostChunksPerPage)
        __builtin_unreachable();  // offset lies within the page's chunks
    requireInUse(pool, page, i, caller);
    return i;
}

}  // namespace

// Frees a page whatever it still holds; true when the allocator went with it.
[[gnu::noinline]] bool yx_Alloc_FreePage(_YxAllocationPool* pool, _YxAllocationPage* page, int quiet)
{
    _YxAllocator* allocator = pool->owner;
    const uint8_t n = pool->chunksPerPage;
    if (pool == allocator->trackingPool() && page->freeCount != n) {
        for (uint8_t i = 0; i < n; ++i) {
            if (page->freeBits & (uint32_t{1} << i))
                continue;
            auto* record = reinterpret_cast<LargeRecord*>(pool->chunk(page, i));
            AppLog("Free Leaked bytes 0x%lx (%lld bytes) from system pool",
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record->block)),
                   static_cast<long long>(askedLength(*record)));
            void* block = record->block;
            unguard(block);
            forgetLarge(block);
            gFreedLarge.add(static_cast<uint8_t*>(block) + sizeof(LargeHeader));
            Kwd_free(block);
        }
    }
    if (page->freeCount != 0)
        unlinkFree(pool, page);
    if (page->previousPage)
        page->previousPage->nextPage = page->nextPage;
    else
        pool->allPages = page->nextPage;
    if (page->nextPage)
        page->nextPage->previousPage = page->previousPage;
    if (pool->cachedEmptyPage == page)
        pool->cachedEmptyPage = nullptr;
    gPages.remove(page, static_cast<std::size_t>(pool->pageSize));
    --pool->pageCount;
    pool->freeChunks -= page->freeCount;
    pool->currentChunkBytes -= int64_t{pool->chunkSize} * (n - page->freeCount);
    --allocator->pageCount;
    allocator->currentSize -= int64_t{pool->chunkSize} * n;
    YX_UNPOISON(page, static_cast<std::size_t>(pool->pageSize));
    Kwd_free(page);
    if (allocator->pageCount == 0) {
        yx_Alloc_FreeAllocatorIfAppropriate(quiet);
        return true;
    }
    if (pool != allocator->trackingPool() && heldOnlyByCache(allocator)) {
        releaseCachedBlocks();
        return gAllocator == nullptr;
    }
    return false;
}

namespace {

// What a free does when the page became empty or the pool has free chunks enough to let its
// cached empty page go. True when the allocator went.
[[gnu::noinline]] bool settleFreedChunk(_YxAllocationPool* pool, _YxAllocationPage* page)
{
    if (pool->cachedEmptyPage && pool->freeChunks >= pool->freeThreshold) {
        _YxAllocationPage* cached = pool->cachedEmptyPage;
        pool->cachedEmptyPage = nullptr;
        yx_Alloc_FreePage(pool, cached, 0);
    }
    if (page->freeCount == pool->chunksPerPage) {
        if (pool->freeChunks >= pool->freeThreshold || pool->pageCount == 1)
            return yx_Alloc_FreePage(pool, page, 0);
        pool->cachedEmptyPage = page;
    }
    return false;
}

}  // namespace

// Returns chunk i, which is in use, to its page; true when the allocator went with the page.
[[gnu::always_inline]] inline bool yx_Alloc_FreeChunkFromPage(_YxAllocationPool* pool, _YxAllocationPage* page,
                                                              uint32_t i)
{
    if (i == kNone)
        return false;
    YX_POISON(pool->chunk(page, i), static_cast<std::size_t>(pool->chunkSize));
    page->freeBits |= uint32_t{1} << i;
    const uint8_t freeCount = ++page->freeCount;
    const int32_t freeChunks = ++pool->freeChunks;
    pool->currentChunkBytes -= pool->chunkSize;
    // A page that was full: in a heap that is mostly in use, nearly every free.
    if (freeCount == 1)
        pushFree(pool, page);
    // One branch for the two rare cases.
    if ((freeCount == pool->chunksPerPage) | ((pool->cachedEmptyPage != nullptr) & (freeChunks >= pool->freeThreshold)))
        [[unlikely]]
        return settleFreedChunk(pool, page);
    return false;
}

[[gnu::always_inline]] inline bool yx_Alloc_FreePtrFromPage(_YxAllocationPool* pool, _YxAllocationPage* page, void* p,
                                                            const char* caller)
{
    return yx_Alloc_FreeChunkFromPage(pool, page, liveChunkIndex(pool, page, p, offsetInChunks(page, p), caller));
}

namespace {

LargeHeader* headerOf(void* block) { return static_cast<LargeHeader*>(block); }
void* callerBytes(void* block) { return static_cast<uint8_t*>(block) + sizeof(LargeHeader); }

// Records a block that has its header in the allocator's tracking pool, when it can.
[[gnu::always_inline]] inline void track(void* block, std::size_t total)
{
    LargeHeader* header = headerOf(block);
    header->magic = kLargeMagic;
    header->named = 0;
    header->cached = 0;
    header->slack = 0;
    header->cacheClass = 0;
    header->recordPage = nullptr;
    header->recordIndex = kNone;
    if (!gAllocator)
        return;
    _YxAllocationPage* page = nullptr;
    uint8_t index = kNone;
    // Unfilled: both of its fields are written next.
    auto* record = static_cast<LargeRecord*>(
        yx_Alloc_AllocateFromPool(gAllocator->trackingPool(), sizeof(LargeRecord) | kYxNoZeroFill, &page, &index));
    if (!record)
        return;
    record->size = static_cast<int64_t>(total);
    record->block = block;
    header->recordPage = page;
    header->recordIndex = index;
    // Only a block of its class's length, with a record (and so the allocator that keeps the
    // cache), is kept aside when freed.
    const uint8_t cacheClass = cacheClassOf(total - sizeof(LargeHeader));
    if (cacheClassBytes(cacheClass) + sizeof(LargeHeader) == total)
        header->cacheClass = cacheClass;
}

[[gnu::always_inline]] inline void untrack(void* block)
{
    LargeHeader* header = headerOf(block);
    if (gAllocator && header->recordPage && header->recordIndex != kNone) {
        _YxAllocationPool* pool = gAllocator->trackingPool();
        // A record given back keeps no address of a block that may be gone.
        std::memset(pool->chunk(header->recordPage, header->recordIndex), 0, sizeof(LargeRecord));
        yx_Alloc_FreeChunkFromPage(pool, header->recordPage, header->recordIndex);
    }
    header->recordPage = nullptr;
    header->recordIndex = kNone;
    header->cacheClass = 0;
}

[[gnu::always_inline]] inline void countMiss(std::size_t bytes, bool alive)
{
    if (!gAllocator)
        return;
    ++gAllocator->missedChunks;
    gAllocator->missedBytes += static_cast<int64_t>(bytes);
    if (alive) {
        ++gAllocator->currentMissedChunks;
        raise(gAllocator->peakMissedChunks, gAllocator->currentMissedChunks);
    }
    raise(gAllocator->largestMissed, static_cast<int64_t>(bytes));
}

// Registered by its caller bytes, standing for the block up to them.
void registerLarge(void* block)
{
    const auto key = reinterpret_cast<uintptr_t>(callerBytes(block));
    gLargeBlocks.insert(key, block, key + 1);
}

// What the page map is told of a named block: its header and the first caller byte, the
// only address a free or a reallocation of it gives. Naming the whole block would cost a
// slot for every granule it covers, on its allocation and on its free, and find nothing
// more: a pointer past its start is no block of the engine's either way.
constexpr std::size_t kNamedLargeExtent = sizeof(LargeHeader) + 1;

// Names a tracked block in the page map, where a free looks first: no look-up in the registry.
// A block with a record keeps the allocator, and so the map, while it lives. False when the
// block is no longer than a granule (two could start in one), or the map has no leaf for it.
bool nameLarge(void* block, std::size_t total)
{
    LargeHeader* header = headerOf(block);
    header->named = header->recordIndex != kNone && total > yx_port::PageMap::kGranule &&
                    yx_port::PageMap::canHold(block) && gPages.add(block, kNamedLargeExtent, kLargeTag);
    return header->named;
}

// Whichever knows the block forgets it.
void forgetLarge(void* block)
{
    const LargeHeader* header = headerOf(block);
    if (header->named)
        gPages.remove(block, kNamedLargeExtent);
    else
        gLargeBlocks.erase(reinterpret_cast<uintptr_t>(callerBytes(block)), block);
}

// What a large block of `bytes` asks of the platform, its header included: the length of its
// cache class where it has one and the allocator is there to keep it.
std::size_t largeTotal(std::size_t bytes)
{
    const uint8_t cacheClass = gAllocator ? cacheClassOf(bytes) : 0;
    return (cacheClass ? cacheClassBytes(cacheClass) : bytes) + sizeof(LargeHeader);
}

// A block of its class's length handed out for `bytes`: the rest is noted, so that the leak
// report gives what was asked, and under the sanitizer guarded as the platform heap guards the
// bytes past its blocks: a block longer than asked must not hide an overrun.
void handOut(void* block, std::size_t bytes)
{
    LargeHeader* header = headerOf(block);
    if (const uint8_t cacheClass = header->cacheClass) {
        const std::size_t slack = cacheClassBytes(cacheClass) - bytes;
        header->slack = static_cast<uint8_t>(slack) & 15;
        YX_POISON(static_cast<uint8_t*>(callerBytes(block)) + bytes, slack);
    }
}
// The bytes asked of a recorded block, with its header: what the leak report gives.
int64_t askedLength(const LargeRecord& record) { return record.size - headerOf(record.block)->slack; }

// The whole class unguarded, before the platform has the block back.
void unguard(void* block)
{
    if (const uint8_t cacheClass = headerOf(block)->cacheClass)
        YX_UNPOISON(callerBytes(block), cacheClassBytes(cacheClass));
}

// The block of a class kept last leaves the cache, no longer marked; the class has one.
[[gnu::always_inline]] inline void* popCached(LargeBlockCache& cache, uint8_t cacheClass)
{
    void* block = cache.kept[cacheClass - 1][--cache.counts[cacheClass - 1]];
    --cache.blocks;
    cache.bytes -= static_cast<int64_t>(cacheClassBytes(cacheClass));
    headerOf(block)->cached = 0;
    YX_UNPOISON(callerBytes(block), cacheClassBytes(cacheClass));
    return block;
}

// A block kept for the size of `bytes`, in use again, or null.
[[gnu::always_inline]] inline void* takeCached(std::size_t bytes)
{
    const uint8_t cacheClass = cacheClassOf(bytes);
    if (!gAllocator || !cacheClass || gAllocator->cache.counts[cacheClass - 1] == 0)
        return nullptr;
    return popCached(gAllocator->cache, cacheClass);
}

// Keeps a freed block for its size; false when it has no class or its place is full.
[[gnu::always_inline]] inline bool keepCached(void* block)
{
    LargeHeader* header = headerOf(block);
    const uint8_t cacheClass = header->cacheClass;
    if (!cacheClass)
        return false;  // no record, so no allocator either
    LargeBlockCache& cache = gAllocator->cache;
    uint8_t& count = cache.counts[cacheClass - 1];
    const auto bytes = static_cast<int64_t>(cacheClassBytes(cacheClass));
    if (count == kCachedPerClass || cache.bytes + bytes > kCacheBudget)
        return false;
    cache.kept[cacheClass - 1][count++] = block;
    ++cache.blocks;
    cache.bytes += bytes;
    header->cached = 1;
    YX_POISON(callerBytes(block), static_cast<std::size_t>(bytes));
    return true;
}

// A chunk of pool `index`, the allocator made first where there is none yet; null when the pool
// cannot serve it (the allocator then goes again if it was made for it).
void* allocateChunkAside(int index, std::size_t size)
{
    if (!gAllocator)
        gAllocator = createAllocator();
    if (!gAllocator)
        return nullptr;
    if (void* chunk = yx_Alloc_AllocateFromPool(&gAllocator->pools[index], size, nullptr, nullptr))
        return chunk;
    if (gAllocator->pageCount == 0)
        yx_Alloc_FreeAllocatorIfAppropriate(1);
    return nullptr;
}

// A request past the small pools (`size` with its flag): the 1 KiB pool's chunk where it fits
// one, else a large block.
[[gnu::noinline]] void* allocateLarge(std::size_t size)
{
    const std::size_t bytes = withoutFlag(size);
    if (bytes - (kCachedLargest + 1) < kKibChunk - kCachedLargest)
        if (void* chunk = allocateChunkAside(kKibPool, size))
            return chunk;
    if (bytes > SIZE_MAX - sizeof(LargeHeader))
        return nullptr;
    if (void* block = takeCached(bytes)) {
        countMiss(bytes, true);
        handOut(block, bytes);
        return callerBytes(block);
    }
    const std::size_t total = largeTotal(bytes);
    void* block = askPlatform([total] { return Kwd_alloc(total); });
    if (!block)
        return nullptr;
    track(block, total);
    if (!nameLarge(block, total)) {
        if (!askPlatform([] { return gLargeBlocks.reserve(1); })) {
            untrack(block);
            Kwd_free(block);
            return nullptr;
        }
        registerLarge(block);
    }
    countMiss(bytes, true);
    handOut(block, bytes);
    return callerBytes(block);
}

// The block behind caller bytes p when the page map's name for p is a large block's, or null.
void* namedLargeBlockOf(void* p, uintptr_t named)
{
    void* block = yx_port::PageMap::blockOf(named);
    return yx_port::PageMap::tagOf(named) == kLargeTag && static_cast<uint8_t*>(p) - sizeof(LargeHeader) == block
               ? block
               : nullptr;
}

void* namedLargeBlockOf(void* p) { return namedLargeBlockOf(p, gPages.find(p)); }

// The block behind caller bytes the page map or the registry knows, or null.
void* largeBlockOf(void* p)
{
    if (void* block = namedLargeBlockOf(p))
        return block;
    const auto key = reinterpret_cast<uintptr_t>(p);
    return gLargeBlocks.find(key, key);
}

// Gives a block back to the platform; its name goes first, before its record (and with it
// perhaps the allocator and the map) does.
void freeLargeBlock(void* block)
{
    unguard(block);
    forgetLarge(block);
    gFreedLarge.add(callerBytes(block));
    untrack(block);
    Kwd_free(block);
}

// Gives every block kept aside back to the platform (the allocator may go with the last).
void releaseCachedBlocks()
{
    while (gAllocator && gAllocator->cache.blocks != 0) {
        LargeBlockCache& cache = gAllocator->cache;
        uint8_t cacheClass = 1;
        while (cache.counts[cacheClass - 1] == 0)
            ++cacheClass;
        freeLargeBlock(popCached(cache, cacheClass));
    }
}

// True when blocks kept aside are all that holds the allocator: no page of chunks, and every
// record a kept block's. They go then, and the allocator with them, as it would have gone
// with the last of them had none been kept.
bool heldOnlyByCache(const _YxAllocator* allocator)
{
    const _YxAllocationPool& tracking = allocator->pools[kTrackingPool];
    return allocator->cache.blocks != 0 && allocator->pageCount == tracking.pageCount &&
           tracking.currentChunkBytes == int64_t{allocator->cache.blocks} * tracking.chunkSize;
}

// A large block the page map or the registry knows is freed: kept for its size, or given back.
void releaseLarge(void* block, const char* caller)
{
    if (headerOf(block)->cached) [[unlikely]]
        reportFreedLarge(callerBytes(block), caller);
    if (!gAllocator) {
        freeLargeBlock(block);
        return;
    }
    --gAllocator->currentMissedChunks;
    if (!keepCached(block))
        freeLargeBlock(block);
    if (gAllocator && heldOnlyByCache(gAllocator)) [[unlikely]]
        releaseCachedBlocks();
}

// A request of up to the largest chunk the pools did not serve: the first one, which makes the
// allocator, or one whose pool has no free chunk.
[[gnu::noinline]] void* allocateAside(std::size_t size)
{
    const std::size_t bytes = withoutFlag(size);
    if (bytes <= static_cast<std::size_t>(kLargestChunk))
        if (void* chunk = allocateChunkAside(kPoolBySize[(bytes + 7) / 8], size))
            return chunk;
    return allocateLarge(bytes);
}

// A pointer in no page: a large block, or the platform's own. `named` is the page map's name
// for p, already looked up.
[[gnu::noinline]] void freeAside(void* p, uintptr_t named)
{
    const auto key = reinterpret_cast<uintptr_t>(p);
    void* block = namedLargeBlockOf(p, named);
    if (block || (block = gLargeBlocks.find(key, key))) {
        releaseLarge(block, "yx_free");
        return;
    }
    requireNotFreedLarge(p, "yx_free");
    Kwd_free(p);  // not the engine's: the platform's own
}

}  // namespace

void* yx_allocate_normal(std::size_t size)
{
    const std::size_t bytes = withoutFlag(size);
    _YxAllocator* allocator = gAllocator;
    if (bytes > static_cast<std::size_t>(kLargestChunk))
        return allocateLarge(size);
    if (allocator) [[likely]] {
        _YxAllocationPool* pool = &allocator->pools[kPoolBySize[(bytes + 7) / 8]];
        if (pool->freePages) [[likely]]
            return yx_Alloc_AllocateFromPool(pool, size, nullptr, nullptr);
    }
    return allocateAside(size);
}

namespace {

// Frees p when it lies in the page named; false when it lies past the page's end.
[[gnu::always_inline]] inline bool freeInPage(uintptr_t named, void* p)
{
    _YxAllocationPage* page = pageNamed(named);
    // A page exists only while the allocator does.
    _YxAllocationPool* pool = &gAllocator->pools[yx_port::PageMap::tagOf(named)];
    const std::size_t offset = offsetInChunks(page, p);
    if (offset < pool->chunkBytes) [[likely]] {
        yx_Alloc_FreePtrFromPage(pool, page, p, "yx_free");
        return true;
    }
    if (offset + kChunkOffset < static_cast<std::size_t>(pool->pageSize))
        reportNotAChunk(p, "yx_free");  // in the page's header
    return false;
}

// A free the region looked up last does not answer: null, a page elsewhere, a large block or a
// foreign one.
[[gnu::noinline]] void freeFar(void* p)
{
    if (!p)
        return;
    const uintptr_t named = gPages.find(p);
    if (named && freeInPage(named, p))
        return;
    freeAside(p, named);
}

}  // namespace

// Kept free of calls that return, so the common path needs no stack frame.
void yx_free_normal(void* p)
{
    const uintptr_t named = gPages.findNear(p);
    if (named > yx_port::PageMap::kFar) [[likely]] {
        if (!freeInPage(named, p))
            freeAside(p, named);
        return;
    }
    if (named == 0 && p)
        return freeAside(p, 0);
    freeFar(p);
}

void* yx_reallocate_normal(void* p, std::size_t size)
{
    if (!p)
        return yx_allocate_normal(size);
    const std::size_t bytes = withoutFlag(size);
    if (const PageOfPool at = gAllocator ? pageHolding(gAllocator, p) : PageOfPool{nullptr, nullptr}; at.page) {
        liveChunkIndex(at.pool, at.page, p, offsetInChunks(at.page, p), "yx_reallocate");
        const std::size_t chunkSize = static_cast<std::size_t>(at.pool->chunkSize);
        if (chunkSize >= bytes)
            return p;
        void* moved = yx_allocate_normal(size);
        if (!moved)
            return nullptr;
        std::memcpy(moved, p, chunkSize);
        yx_free_normal(p);
        return moved;
    }
    void* block = largeBlockOf(p);
    if (!block) {
        requireNotFreedLarge(p, "yx_reallocate");
        return Kwd_realloc(p, bytes);
    }
    if (headerOf(block)->cached) [[unlikely]]
        reportFreedLarge(p, "yx_reallocate");
    if (bytes > SIZE_MAX - sizeof(LargeHeader))
        return nullptr;
    const std::size_t total = largeTotal(bytes);
    unguard(block);  // the platform copies the whole block; not guarded again if it fails
    // Room in the registry first: once the platform moved the block, nothing may fail.
    void* grown = askPlatform([&] { return gLargeBlocks.reserve(1) ? Kwd_realloc(block, total) : nullptr; });
    if (!grown) {
        gLargeBlocks.trim();  // a block the page map names may have reserved the first entry
        return nullptr;
    }
    // The new entry first: the registry gives its table back when it empties.
    registerLarge(grown);
    if (headerOf(grown)->named)
        gPages.remove(block, kNamedLargeExtent);
    else
        gLargeBlocks.erase(reinterpret_cast<uintptr_t>(p), block);
    headerOf(grown)->named = 0;
    if (grown != block)
        gFreedLarge.add(p);
    untrack(grown);
    countMiss(bytes, false);
    track(grown, total);
    handOut(grown, bytes);
    return callerBytes(grown);
}

// ---- sentries ----

namespace {
// Before the caller's bytes: the guard, 4 bytes of padding and the block's length (so the
// caller's bytes keep 16-byte alignment); after them: the guard again.
constexpr std::size_t kSentryLead = 16;
constexpr std::size_t kSentryOverhead = kSentryLead + 4;
}  // namespace

void setSentry(void* block, std::size_t length)
{
    auto* bytes = static_cast<uint8_t*>(block);
    const uint32_t sentry = kSentry;
    const uint64_t total = length;
    std::memcpy(bytes, &sentry, 4);
    std::memset(bytes + 4, 0, 4);
    std::memcpy(bytes + 8, &total, 8);
    std::memcpy(bytes + length - 4, &sentry, 4);
}

bool checkSentry(void* callerBlock)
{
    auto* bytes = static_cast<uint8_t*>(callerBlock) - kSentryLead;
    uint32_t start = 0, end = 0;
    uint64_t length = 0;
    std::memcpy(&start, bytes, 4);
    if (start != kSentry) {
        AppLog("checkSentry failed on start of chunk");
        return false;
    }
    std::memcpy(&length, bytes + 8, 8);
    std::memcpy(&end, bytes + length - 4, 4);
    if (end != kSentry) {
        AppLog("checkSentry failed on end of chunk");
        return false;
    }
    return true;
}

void* yx_allocate_sentry(std::size_t size)
{
    const std::size_t total = withoutFlag(size) + kSentryOverhead;
    auto* block = static_cast<uint8_t*>(yx_allocate(total | (size & kYxNoZeroFill)));
    if (!block)
        return nullptr;
    setSentry(block, total);
    return block + kSentryLead;
}

void yx_free_sentry(void* p)
{
    if (!p)
        return;
    checkSentry(p);
    yx_free(static_cast<uint8_t*>(p) - kSentryLead);
}

void* yx_reallocate_sentry(void* p, std::size_t size)
{
    if (!p)
        return yx_allocate_sentry(size);
    checkSentry(p);
    const std::size_t total = withoutFlag(size) + kSentryOverhead;
    auto* block = static_cast<uint8_t*>(yx_reallocate(static_cast<uint8_t*>(p) - kSentryLead, total));
    if (!block)
        return nullptr;
    setSentry(block, total);
    return block + kSentryLead;
}

// ---- statistics ----

namespace {

const char kDashes[] = "-------------------------------------------------------";

int64_t percentOf(int64_t a, int64_t b) { return b == 0 ? 0 : a * 100 / b; }
// The totals' form: exact for small b, without overflow for large ones.
int64_t scaledPercentOf(int64_t a, int64_t b) { return b > 100 ? a / (b / 100) : percentOf(a, b); }

void dumpPool(const _YxAllocationPool& pool)
{
    const int64_t n = pool.chunksPerPage;
    AppLog("***  %d byte pool:", pool.chunkSize);
    AppLog("    Total bytes asked:     %8lld", static_cast<long long>(pool.bytesAsked));
    AppLog(
        "    Total chunk bytes:     %8lld  (%lld chunks, [%lld percent overhead])",
        static_cast<long long>(pool.totalChunkBytes), static_cast<long long>(pool.totalChunkBytes / pool.chunkSize),
        static_cast<long long>(pool.bytesAsked ? (pool.totalChunkBytes - pool.bytesAsked) * 100 / pool.bytesAsked : 0));
    AppLog("    Current chunk bytes:   %8lld  (leaked)", static_cast<long long>(pool.currentChunkBytes));
    AppLog("    Peak chunk bytes:      %8lld  (%lld chunks)", static_cast<long long>(pool.peakChunkBytes),
           static_cast<long long>(pool.peakChunkBytes / pool.chunkSize));
    if (pool.peakChunkBytes != 0) {
        const int64_t poolSize = int64_t{pool.chunkSize} * n * pool.peakPageCount;
        const int64_t wasted = poolSize - pool.peakChunkBytes;
        AppLog("    !Peak pool size:       %8lld  (%lld pages, %lld chunks  %lld bytes wasted [%lld percent])",
               static_cast<long long>(poolSize), static_cast<long long>(pool.peakPageCount),
               static_cast<long long>(pool.peakPageCount * n), static_cast<long long>(wasted),
               static_cast<long long>((wasted * 100 + pool.peakChunkBytes / 2) / pool.peakChunkBytes));
    }
    AppLog(" ");
}

}  // namespace

void yx_Alloc_DumpDiagnostics(int brief)
{
    const _YxAllocator* a = gAllocator;
    if (!a)
        return;
    AppLog(" ");
    AppLog("yx-allocate memory usage stats:");
    AppLog("%s", kDashes);
    AppLog(" ");
    int64_t currentTotal = 0, allocatorSize = 0, asked = 0, chunkBytes = 0, chunks = 0, peakChunks = 0, peakBytes = 0;
    for (int i = 0; i < a->poolCount; ++i) {
        const _YxAllocationPool& pool = a->pools[i];
        if (!brief)
            dumpPool(pool);
        currentTotal += pool.currentChunkBytes;
        allocatorSize += int64_t{pool.pageSize} * pool.pageCount;
        asked += pool.bytesAsked;
        chunkBytes += pool.totalChunkBytes;
        chunks += pool.totalChunkBytes / pool.chunkSize;
        peakChunks += pool.peakChunkBytes / pool.chunkSize;
        peakBytes += pool.peakChunkBytes;
    }
    AppLog(" Current total bytes:      %8lld", static_cast<long long>(currentTotal));
    AppLog(" Current allocator size:   %8lld (%lld percent efficiency)", static_cast<long long>(allocatorSize),
           static_cast<long long>(percentOf(currentTotal, allocatorSize)));
    AppLog(" Total bytes asked:        %8lld", static_cast<long long>(asked));
    AppLog(" Total chunk bytes:        %8lld  (%lld chunks, [%lld percent overhead])",
           static_cast<long long>(chunkBytes), static_cast<long long>(chunks),
           static_cast<long long>(scaledPercentOf(chunkBytes - asked, asked)));
    AppLog(" Total missed chunks:      %8lld  [%lld percent miss]", static_cast<long long>(a->missedChunks),
           static_cast<long long>(scaledPercentOf(a->missedChunks, chunks + a->missedChunks)));
    AppLog(" Total missed bytes:       %8lld  [%lld percent miss]", static_cast<long long>(a->missedBytes),
           static_cast<long long>(scaledPercentOf(a->missedBytes, asked + a->missedBytes)));
    AppLog(" Current missed chunks:    %8lld  (leaked)", static_cast<long long>(a->currentMissedChunks));
    AppLog(" Largest malloc'd chunk:   %8lld", static_cast<long long>(a->largestMissed));
    AppLog(" Peak chunks:              %8lld", static_cast<long long>(peakChunks));
    AppLog(" Peak chunk bytes:         %8lld  [%lld percent overhead]", static_cast<long long>(peakBytes),
           static_cast<long long>(percentOf(peakBytes - asked, asked)));
    AppLog(" Peak missed chunks:       %8lld", static_cast<long long>(a->peakMissedChunks));
    AppLog(" !Peak allocator size:     %8lld", static_cast<long long>(a->peakSize));
    AppLog("%s", kDashes);
    AppLog(" ");
    AppLog(" ");
}

void YxAllocatorFree()
{
    // A block kept aside is no leak: back to the platform first. Something else holds the
    // allocator then, or it would have gone with the last such block freed.
    releaseCachedBlocks();
    if (!gAllocator)
        return;
    yx_Alloc_DumpDiagnostics(0);
    AppLog(" ");
    AppLog("yx-allocate memory leak stats:");
    AppLog("%s", kDashes);
    AppLog(" ");
    int64_t totalBytes = 0;
    for (int i = 0; i <= kPoolCount && gAllocator; ++i) {
        _YxAllocationPool* pool = &gAllocator->pools[i];
        if (!pool->allPages)
            continue;
        const int16_t chunkSize = pool->chunkSize;
        int64_t leakedChunks = 0, pages = 0;
        bool allocatorGone = false;
        while (!allocatorGone && pool->allPages) {
            _YxAllocationPage* page = pool->allPages;
            leakedChunks += pool->chunksPerPage - page->freeCount;
            ++pages;
            allocatorGone = yx_Alloc_FreePage(pool, page, 1);
        }
        totalBytes += leakedChunks * chunkSize;
        AppLog("***  %d byte pool: leaked %lld chunks from %lld pages. (%lld bytes)", chunkSize,
               static_cast<long long>(leakedChunks), static_cast<long long>(pages),
               static_cast<long long>(leakedChunks * chunkSize));
    }
    AppLog("***  total: %lld bytes", static_cast<long long>(totalBytes));
    AppLog("%s", kDashes);
    AppLog(" ");
}

void yx_Alloc_validate_heap()
{
    if (!gAllocator)
        return;
    for (int i = 0; i <= kPoolCount; ++i) {
        const _YxAllocationPool* pool = &gAllocator->pools[i];
        for (const _YxAllocationPage* page = pool->allPages; page; page = page->nextPage) {
        }
    }
}

void yx_Alloc_dumpChunkTraces() {}

YxAllocatorCounters yx_Alloc_Counters()
{
    if (!gAllocator)
        return {false, 0, 0, 0, 0, 0};
    return {true,
            gAllocator->pageCount,
            gAllocator->missedChunks,
            gAllocator->currentMissedChunks,
            gAllocator->currentSize,
            gAllocator->cache.blocks};
}

int32_t yx_Alloc_ChunkSizeOf(const void* block)
{
    if (!gAllocator || !block)
        return 0;
    const PageOfPool at = pageHolding(gAllocator, block);
    return at.page ? at.pool->chunkSize : 0;
}
