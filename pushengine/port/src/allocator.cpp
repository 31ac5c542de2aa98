#include "yx/port/allocator.h"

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

constexpr int kPoolCount = 10;
constexpr uint8_t kNone = 255;  // no chunk: the end of a free list, a large block without record
// The link of a chunk in use: apart from kNone, which also ends a free list, so that a chunk
// in use and the last free one can be told apart (a second free, a leak count).
constexpr uint8_t kInUse = 254;
constexpr int32_t kLargestChunk = 192;
constexpr uint32_t kLargeMagic = 0xA1B2C3D4;
constexpr uint32_t kSentry = 0xDEADBEEF;
constexpr std::size_t kChunkAlignment = 16;

// (chunk size, chunks per page), in increasing size.
constexpr int16_t kPoolShapes[kPoolCount][2] = {{8, 32},  {16, 32}, {24, 32}, {32, 32},  {48, 12},
                                                {64, 12}, {80, 12}, {96, 12}, {160, 12}, {192, 12}};

// A large block's record in the tracking pool.
struct LargeRecord {
    int64_t size;  // with the header
    void* block;
};

}  // namespace

struct _YxAllocationPool;

struct _YxAllocationPage {
    uint8_t freeCount;
    uint8_t firstFree;
    _YxAllocationPool* pool;
    _YxAllocationPage* nextFree;
    _YxAllocationPage* previousFree;
    _YxAllocationPage* nextPage;
    _YxAllocationPage* previousPage;
    // Then one link byte per chunk, then the chunks from the pool's chunk offset.
    uint8_t* links() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// A large block's header: 16 bytes, so the caller's bytes keep the host's alignment.
struct LargeHeader {
    uint32_t magic;
    uint8_t recordIndex;
    _YxAllocationPage* recordPage;
};
// The page map needs every page longer than its granule; the smallest has 32 chunks of 8.
static_assert(sizeof(_YxAllocationPage) + 32 * 8 > yx_port::PageMap::kGranule, "pages outgrow a granule");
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
        std::size_t capacity = capacity_ ? capacity_ : 64;
        while ((count_ + more) * 2 > capacity)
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
    void* find(uintptr_t key, uintptr_t address) const
    {
        for (std::size_t i = slot(key); capacity_ && entries_[i].key != kEmpty; i = (i + 1) & (capacity_ - 1)) {
            const Entry& e = entries_[i];
            if (e.key == key && address >= reinterpret_cast<uintptr_t>(e.value) && address < e.end)
                return e.value;
        }
        return nullptr;
    }

private:
    static constexpr uintptr_t kEmpty = 0, kTombstone = 1;
    struct Entry {
        uintptr_t key;
        void* value;
        uintptr_t end;
    };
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

}  // namespace

struct _YxAllocator;

struct _YxAllocationPool {
    uint8_t inUse;
    uint8_t chunksPerPage;
    uint8_t shift;
    uint8_t secondShift;
    int16_t chunkSize;
    int16_t indexMode;  // 1 power of two, 0 sum of two powers of two, 2 any other size
    int16_t freeThreshold;
    int32_t pageSize;
    int32_t chunkOffset;
    // ceil(2^32 / chunk size): offset × this >> 32 is offset / chunk size for any offset in a
    // page, without a division on every free.
    uint64_t reciprocal;
    int64_t pageCount;
    int64_t freeChunks;
    _YxAllocator* owner;
    int64_t bytesAsked;
    int64_t currentChunkBytes;
    int64_t totalChunkBytes;
    int64_t peakChunkBytes;
    int64_t pagesEverAllocated;
    int64_t peakPageCount;
    _YxAllocationPage* freePages;
    _YxAllocationPage* allPages;
    _YxAllocationPage* cachedEmptyPage;

    // One multiplication for every pool: choosing between shifts by the index mode costs a
    // mispredicted branch whenever requests of mixed sizes follow each other.
    uint8_t* chunk(_YxAllocationPage* page, uint32_t i) const
    {
        return reinterpret_cast<uint8_t*>(page) + chunkOffset + std::size_t{i} * static_cast<std::size_t>(chunkSize);
    }
    uint32_t indexOf(_YxAllocationPage* page, const void* p) const
    {
        const std::size_t offset =
            static_cast<std::size_t>(static_cast<const uint8_t*>(p) - (reinterpret_cast<uint8_t*>(page) + chunkOffset));
        return static_cast<uint32_t>((offset * reciprocal) >> 32);
    }
};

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
    _YxAllocationPool pools[kPoolCount];
    _YxAllocationPool trackingPool;
    yx_port::PageMap pages;
    // The pool for each size in steps of 8, so that choosing one costs no search.
    int8_t poolBySize[kLargestChunk / 8 + 1];
};

namespace {

_YxAllocator* gAllocator = nullptr;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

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
    pool->freeThreshold = static_cast<int16_t>(chunksPerPage + chunksPerPage / 2);
    pool->reciprocal = ((uint64_t{1} << 32) + static_cast<uint64_t>(chunkSize) - 1) / static_cast<uint64_t>(chunkSize);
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
    pool->chunkOffset = static_cast<int32_t>(
        roundUp(sizeof(_YxAllocationPage) + static_cast<std::size_t>(chunksPerPage), kChunkAlignment));
    pool->pageSize = pool->chunkOffset + chunkSize * chunksPerPage;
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
    void* memory = Kwd_alloc(sizeof(_YxAllocator));
    if (!memory)
        return nullptr;
    std::memset(memory, 0, sizeof(_YxAllocator));
    auto* allocator = new (memory) _YxAllocator();
    allocator->created = 1;
    yx_Alloc_InitPool(&allocator->trackingPool, allocator, sizeof(LargeRecord), 32);
    for (const auto& shape : kPoolShapes)
        yx_Alloc_AddPool(allocator, shape[0], shape[1]);
    for (int32_t step = 0, pool = 0; step <= kLargestChunk / 8; ++step) {
        while (allocator->pools[pool].chunkSize < step * 8)
            ++pool;
        allocator->poolBySize[step] = static_cast<int8_t>(pool);
    }
    return allocator;
}

void destroyAllocator(_YxAllocator* allocator)
{
    allocator->pages.release();
    Kwd_free(allocator);
}

// The page whose block holds p (its header included: FreePtrFromPage refuses what is not a
// chunk), or null.
[[gnu::always_inline]] inline _YxAllocationPage* pageHolding(_YxAllocator* allocator, const void* p)
{
    auto* page = static_cast<_YxAllocationPage*>(allocator->pages.find(p));
    if (page && static_cast<const uint8_t*>(p) >= reinterpret_cast<uint8_t*>(page) + page->pool->pageSize)
        return nullptr;
    return page;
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
    auto* page = static_cast<_YxAllocationPage*>(Kwd_alloc(static_cast<std::size_t>(pool->pageSize)));
    if (!page)
        return nullptr;
    if (!allocator->pages.add(page, static_cast<std::size_t>(pool->pageSize))) {
        Kwd_free(page);
        return nullptr;
    }
    const uint8_t n = pool->chunksPerPage;
    page->freeCount = n;
    page->firstFree = 0;
    page->pool = pool;
    for (uint8_t i = 0; i < n; ++i)
        page->links()[i] = i + 1 < n ? static_cast<uint8_t>(i + 1) : kNone;
    page->previousPage = nullptr;
    page->nextPage = pool->allPages;
    if (pool->allPages)
        pool->allPages->previousPage = page;
    pool->allPages = page;
    page->nextFree = page->previousFree = nullptr;
    pushFree(pool, page);
    YX_POISON(pool->chunk(page, 0), static_cast<std::size_t>(pool->chunkSize) * n);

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

// Chunks are a few words long: stores in line beat a call to memset (kept from turning into
// one).
[[gnu::optimize("no-tree-loop-distribute-patterns")]] void zeroChunk(uint8_t* chunk, std::size_t size)
{
    const uint64_t zero = 0;
    for (std::size_t at = 0; at < size; at += sizeof zero)
        std::memcpy(chunk + at, &zero, sizeof zero);
}

}  // namespace

[[gnu::always_inline]] inline void* yx_Alloc_AllocateFromPool(_YxAllocationPool* pool, std::size_t size,
                                                              _YxAllocationPage** outPage, uint8_t* outIndex)
{
    if (!pool->freePages && !yx_Alloc_AllocatePage(pool))
        return nullptr;
    _YxAllocationPage* page = pool->freePages;
    const uint8_t i = page->firstFree;
    page->firstFree = page->links()[i];
    page->links()[i] = kInUse;
    --page->freeCount;
    --pool->freeChunks;
    if (page->freeCount == 0)
        unlinkFree(pool, page);
    if (pool->cachedEmptyPage == page)
        pool->cachedEmptyPage = nullptr;
    const std::size_t asked = withoutFlag(size);
    pool->bytesAsked += static_cast<int64_t>(asked);
    pool->currentChunkBytes += pool->chunkSize;
    pool->totalChunkBytes += pool->chunkSize;
    raise(pool->peakChunkBytes, pool->currentChunkBytes);
    uint8_t* chunk = pool->chunk(page, i);
    YX_UNPOISON(chunk, static_cast<std::size_t>(pool->chunkSize));
    if (!(size & kYxNoZeroFill))
        zeroChunk(chunk, static_cast<std::size_t>(pool->chunkSize));
    if (outPage)
        *outPage = page;
    if (outIndex)
        *outIndex = i;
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

void freeLargeBlock(void* block);

}  // namespace

namespace {

// A chunk that is not in use would go twice on the free list and be handed out twice.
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
    if (page->links()[i] != kInUse)
        reportNotInUse(pool, page, i, caller);
}

[[noreturn, gnu::cold, gnu::noinline]] void reportNotAChunk(const void* p, const char* caller)
{
    AppLogException("%s: %p is not the start of a chunk", caller, p);
    std::abort();
}

// The index of the chunk p starts, which must be in use.
[[gnu::always_inline]] inline uint32_t liveChunkIndex(_YxAllocationPage* page, const void* p, const char* caller)
{
    const _YxAllocationPool* pool = page->pool;
    const uint32_t i = pool->indexOf(page, p);
    if (pool->chunk(page, i) != p)
        reportNotAChunk(p, caller);
    requireInUse(pool, page, i, caller);
    return i;
}

}  // namespace

// Frees a page whatever it still holds; true when the allocator went with it.
[[gnu::noinline]] bool yx_Alloc_FreePage(_YxAllocationPool* pool, _YxAllocationPage* page, int quiet)
{
    _YxAllocator* allocator = pool->owner;
    const uint8_t n = pool->chunksPerPage;
    if (pool == &allocator->trackingPool && page->freeCount != n) {
        for (uint8_t i = 0; i < n; ++i) {
            if (page->links()[i] != kInUse)
                continue;
            auto* record = reinterpret_cast<LargeRecord*>(pool->chunk(page, i));
            if (!record->block)
                continue;
            AppLog("Free Leaked bytes 0x%lx (%lld bytes) from system pool",
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record->block)),
                   static_cast<long long>(record->size));
            void* block = record->block;
            record->block = nullptr;
            gLargeBlocks.erase(reinterpret_cast<uintptr_t>(block) + sizeof(LargeHeader), block);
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
    allocator->pages.remove(page, static_cast<std::size_t>(pool->pageSize));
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
    return false;
}

// Returns chunk i to its page; true when the allocator went with the page.
[[gnu::always_inline]] inline bool yx_Alloc_FreeChunkFromPage(_YxAllocationPool* pool, _YxAllocationPage* page,
                                                              uint32_t i)
{
    if (i == kNone)
        return false;
    requireInUse(pool, page, i, "yx_free");
    uint8_t* chunk = pool->chunk(page, i);
    if (pool == &pool->owner->trackingPool)
        std::memset(chunk, 0, sizeof(LargeRecord));
    YX_POISON(chunk, static_cast<std::size_t>(pool->chunkSize));
    page->links()[i] = page->firstFree;
    page->firstFree = static_cast<uint8_t>(i);
    ++page->freeCount;
    ++pool->freeChunks;
    pool->currentChunkBytes -= pool->chunkSize;
    if (pool->cachedEmptyPage && pool->freeChunks >= pool->freeThreshold) {
        _YxAllocationPage* cached = pool->cachedEmptyPage;
        pool->cachedEmptyPage = nullptr;
        yx_Alloc_FreePage(pool, cached, 0);
    }
    if (page->freeCount == 1)
        pushFree(pool, page);
    if (page->freeCount == pool->chunksPerPage) {
        if (pool->freeChunks >= pool->freeThreshold || pool->pageCount == 1)
            return yx_Alloc_FreePage(pool, page, 0);
        pool->cachedEmptyPage = page;
    }
    return false;
}

[[gnu::always_inline]] inline bool yx_Alloc_FreePtrFromPage(_YxAllocationPage* page, void* p)
{
    return yx_Alloc_FreeChunkFromPage(page->pool, page, liveChunkIndex(page, p, "yx_free"));
}

namespace {

LargeHeader* headerOf(void* block) { return static_cast<LargeHeader*>(block); }
void* callerBytes(void* block) { return static_cast<uint8_t*>(block) + sizeof(LargeHeader); }

// Records a block that has its header in the allocator's tracking pool, when it can.
void track(void* block, std::size_t total)
{
    LargeHeader* header = headerOf(block);
    header->magic = kLargeMagic;
    header->recordPage = nullptr;
    header->recordIndex = kNone;
    if (!gAllocator)
        return;
    _YxAllocationPage* page = nullptr;
    uint8_t index = kNone;
    auto* record = static_cast<LargeRecord*>(
        yx_Alloc_AllocateFromPool(&gAllocator->trackingPool, sizeof(LargeRecord), &page, &index));
    if (!record)
        return;
    record->size = static_cast<int64_t>(total);
    record->block = block;
    header->recordPage = page;
    header->recordIndex = index;
}

void untrack(void* block)
{
    LargeHeader* header = headerOf(block);
    if (gAllocator && header->recordPage && header->recordIndex != kNone)
        yx_Alloc_FreeChunkFromPage(&gAllocator->trackingPool, header->recordPage, header->recordIndex);
    header->recordPage = nullptr;
    header->recordIndex = kNone;
}

void countMiss(std::size_t bytes, bool alive)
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

[[gnu::noinline]] void* allocateLarge(std::size_t bytes)
{
    if (bytes > SIZE_MAX - sizeof(LargeHeader) || !gLargeBlocks.reserve(1))
        return nullptr;
    const std::size_t total = bytes + sizeof(LargeHeader);
    void* block = Kwd_alloc(total);
    if (!block) {
        gLargeBlocks.trim();
        return nullptr;
    }
    countMiss(bytes, true);
    track(block, total);
    registerLarge(block);
    return callerBytes(block);
}

// The block behind caller bytes the registry knows, or null.
void* largeBlockOf(void* p)
{
    const auto key = reinterpret_cast<uintptr_t>(p);
    return gLargeBlocks.find(key, key);
}

void freeLargeBlock(void* block)
{
    gLargeBlocks.erase(reinterpret_cast<uintptr_t>(callerBytes(block)), block);
    gFreedLarge.add(callerBytes(block));
    untrack(block);
    Kwd_free(block);
}

}  // namespace

void* yx_allocate_normal(std::size_t size)
{
    const std::size_t bytes = withoutFlag(size);
    if (bytes <= static_cast<std::size_t>(kLargestChunk)) {
        if (!gAllocator)
            gAllocator = createAllocator();
        if (gAllocator) {
            _YxAllocationPool* pool = &gAllocator->pools[gAllocator->poolBySize[(bytes + 7) / 8]];
            if (void* chunk = yx_Alloc_AllocateFromPool(pool, size, nullptr, nullptr))
                return chunk;
            if (gAllocator->pageCount == 0)
                yx_Alloc_FreeAllocatorIfAppropriate(1);
        }
    }
    return allocateLarge(bytes);
}

void yx_free_normal(void* p)
{
    if (!p)
        return;
    if (gAllocator)
        if (_YxAllocationPage* page = pageHolding(gAllocator, p)) {
            yx_Alloc_FreePtrFromPage(page, p);
            return;
        }
    if (void* block = largeBlockOf(p)) {
        if (gAllocator)
            --gAllocator->currentMissedChunks;
        freeLargeBlock(block);
        return;
    }
    requireNotFreedLarge(p, "yx_free");
    Kwd_free(p);  // not the engine's: the platform's own
}

void* yx_reallocate_normal(void* p, std::size_t size)
{
    if (!p)
        return yx_allocate_normal(size);
    const std::size_t bytes = withoutFlag(size);
    if (_YxAllocationPage* page = gAllocator ? pageHolding(gAllocator, p) : nullptr) {
        liveChunkIndex(page, p, "yx_reallocate");
        const std::size_t chunkSize = static_cast<std::size_t>(page->pool->chunkSize);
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
    // Room in the registry first: once the platform moved the block, nothing may fail.
    if (bytes > SIZE_MAX - sizeof(LargeHeader) || !gLargeBlocks.reserve(1))
        return nullptr;
    void* grown = Kwd_realloc(block, bytes + sizeof(LargeHeader));
    if (!grown)
        return nullptr;
    // The new entry first: the registry gives its table back when it empties.
    registerLarge(grown);
    gLargeBlocks.erase(reinterpret_cast<uintptr_t>(p), block);
    if (grown != block)
        gFreedLarge.add(p);
    LargeHeader* header = headerOf(grown);
    if (gAllocator && header->recordPage && header->recordIndex != kNone)
        yx_Alloc_FreeChunkFromPage(&gAllocator->trackingPool, header->recordPage, header->recordIndex);
    countMiss(bytes, false);
    track(grown, bytes + sizeof(LargeHeader));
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
    if (!gAllocator)
        return;
    yx_Alloc_DumpDiagnostics(0);
    AppLog(" ");
    AppLog("yx-allocate memory leak stats:");
    AppLog("%s", kDashes);
    AppLog(" ");
    int64_t totalBytes = 0;
    for (int i = 0; i <= kPoolCount && gAllocator; ++i) {
        _YxAllocationPool* pool = i < kPoolCount ? &gAllocator->pools[i] : &gAllocator->trackingPool;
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
        const _YxAllocationPool* pool = i < kPoolCount ? &gAllocator->pools[i] : &gAllocator->trackingPool;
        for (const _YxAllocationPage* page = pool->allPages; page; page = page->nextPage) {
        }
    }
}

void yx_Alloc_dumpChunkTraces() {}

YxAllocatorCounters yx_Alloc_Counters()
{
    if (!gAllocator)
        return {false, 0, 0, 0, 0};
    return {true, gAllocator->pageCount, gAllocator->missedChunks, gAllocator->currentMissedChunks,
            gAllocator->currentSize};
}

int32_t yx_Alloc_ChunkSizeOf(const void* block)
{
    if (!gAllocator || !block)
        return 0;
    const _YxAllocationPage* page = pageHolding(gAllocator, block);
    return page ? page->pool->chunkSize : 0;
}
