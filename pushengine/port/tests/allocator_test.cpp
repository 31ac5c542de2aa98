// The engine heap over a platform heap of this test's own: the C heap, counting the blocks it
// holds and failing the Nth request on demand, with the platform's info log captured.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "yx/port/allocator.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

long gFailAt = 0;  // the platform request that fails, counted from when it was set; 0 none
long gRequests = 0;
long gLiveBlocks = 0;
long gPlatformAllocations = 0;  // Kwd_alloc calls, successful or not
std::size_t gLargestRequest = 0;
// What this heap refuses, as a phone's would: no block is that large.
constexpr std::size_t kPlatformLimit = std::size_t{1} << 30;
std::vector<std::string> gLog;

bool failsNow(std::size_t size)
{
    ++gPlatformAllocations;
    gLargestRequest = std::max(gLargestRequest, size);
    return size > kPlatformLimit || (gFailAt != 0 && ++gRequests == gFailAt);
}

void logLine(const char* format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    gLog.emplace_back(line);
}

}  // namespace

namespace {

// When set, blocks come 8 bytes past the C heap's 16-byte alignment, as a platform heap that
// promises less might give them.
bool gMisaligned = false;
std::set<void*> gShifted;

void* shifted(void* base)
{
    if (!base)
        return nullptr;
    void* block = static_cast<char*>(base) + 8;
    gShifted.insert(block);
    return block;
}

// The C heap's own block under a block of this heap.
void* baseOf(void* block)
{
    if (gShifted.erase(block) == 0)
        return block;
    return static_cast<char*>(block) - 8;
}

}  // namespace

namespace {

// When set, blocks are cut from one run of address space where a test wants them (across a
// 1 MiB border, in many regions), and a block given back is given again to the next request
// of its size, last freed first, as a platform heap with size classes would: a test sees an
// address it freed come back, as a page of another pool, a large block or a foreign block.
class Arena {
public:
    static constexpr std::size_t kRegion = std::size_t{1} << 20;
    static constexpr std::size_t kRegions = 40;
    // Regions as far apart as 4 GiB of address, whose addresses agree in their low 32 bits.
    static constexpr std::size_t kRegionsIn4GiB = std::size_t{1} << 12;

    explicit Arena(std::size_t regions = kRegions) : regions_(regions)
    {
        mapping_ = ::mmap(nullptr, (regions_ + 1) * kRegion, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapping_ == MAP_FAILED)
            std::abort();
        const auto at = reinterpret_cast<uintptr_t>(mapping_);
        base_ = reinterpret_cast<char*>((at + kRegion - 1) & ~(kRegion - 1));
        next_ = base_;
    }
    ~Arena()
    {
#if defined(__SANITIZE_ADDRESS__)
        // Only the blocks cut: the shadow of gigabytes never used is never written.
        for (const auto& [block, size] : extents_)
            ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
        ::munmap(mapping_, (regions_ + 1) * kRegion);
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // The first address of region r: a border, for r > 0.
    char* region(std::size_t r) const { return base_ + r * kRegion; }
    // New blocks are cut from here on; blocks given back are no longer given again.
    void cutFrom(char* at)
    {
        next_ = at;
        freed_.clear();
    }
    bool holds(const void* p) const { return live_.count(const_cast<void*>(p)) != 0; }
    // The size of the block cut last at p, whether it is held or was given back.
    std::size_t sizeOf(void* p) const { return sizes_.at(p); }

    void* allocate(std::size_t size)
    {
        std::vector<char*>& again = freed_[size];
        char* block = nullptr;
        if (!again.empty()) {
            block = again.back();
            again.pop_back();
        } else {
            block = next_;
            next_ += (size + 15) / 16 * 16;
            if (next_ > region(regions_))
                std::abort();
        }
        live_[block] = size;
        sizes_[block] = size;
        extents_[block] = std::max(extents_[block], size);
        return block;
    }
    void release(void* block)
    {
        freed_[live_.at(block)].push_back(static_cast<char*>(block));
        live_.erase(block);
    }

private:
    std::size_t regions_;
    void* mapping_;
    char* base_;
    char* next_;
    std::map<void*, std::size_t> live_, sizes_;
    std::map<void*, std::size_t> extents_;  // the longest block ever cut at each address
    std::map<std::size_t, std::vector<char*>> freed_;
};

Arena* gArena = nullptr;

// The platform heap placed in an arena for one test.
class PlacedPlatformHeap {
public:
    explicit PlacedPlatformHeap(std::size_t regions = Arena::kRegions) : arena_(regions) { gArena = &arena_; }
    ~PlacedPlatformHeap() { gArena = nullptr; }
    PlacedPlatformHeap(const PlacedPlatformHeap&) = delete;
    PlacedPlatformHeap& operator=(const PlacedPlatformHeap&) = delete;
    Arena* operator->() { return &arena_; }

private:
    Arena arena_;
};

}  // namespace

void* Kwd_alloc(std::size_t size)
{
    if (failsNow(size))
        return nullptr;
    ++gLiveBlocks;
    if (gArena)
        return gArena->allocate(size);
    return gMisaligned ? shifted(std::malloc(size + 8)) : std::malloc(size == 0 ? 1 : size);
}

void* Kwd_realloc(void* block, std::size_t size)
{
    if (failsNow(size))
        return nullptr;
    if (!block)
        ++gLiveBlocks;
    if (gArena) {
        void* moved = gArena->allocate(size);
        if (block) {
            std::memcpy(moved, block, std::min(size, gArena->sizeOf(block)));
            gArena->release(block);
        }
        return moved;
    }
    if (!block && gMisaligned)
        return shifted(std::malloc(size + 8));
    if (gShifted.count(block)) {
        void* base = std::realloc(static_cast<char*>(block) - 8, size + 8);
        if (!base)
            return nullptr;
        gShifted.erase(block);
        return shifted(base);
    }
    return std::realloc(block, size);
}

void Kwd_free(void* block)
{
    if (block)
        --gLiveBlocks;
    if (gArena && gArena->holds(block))
        gArena->release(block);
    else
        std::free(baseOf(block));
}

void __App_info(const char*, int, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(format, args);
    va_end(args);
}

void __App_exception(const char*, int, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logLine(format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", gLog.back().c_str());
}

namespace {

class EngineHeap : public testing::Test {
protected:
    EngineHeap()
    {
        gFailAt = gRequests = 0;
        gLog.clear();
        liveAtStart_ = gLiveBlocks;
    }
    ~EngineHeap() override
    {
        gFailAt = 0;
        EXPECT_FALSE(yx_Alloc_Counters().exists) << "the test left chunks behind";
        EXPECT_EQ(gLiveBlocks, liveAtStart_) << "platform blocks leaked";
    }
    static void failPlatformRequest(long nth)
    {
        gRequests = 0;
        gFailAt = nth;
    }
    // Runs a workload with each of its platform requests failing in turn, until a run fails
    // none: every block it holds (filled with 1) must be usable, and given back, nothing stays.
    template <typename Workload>
    static void failEachPlatformRequest(Workload workload)
    {
        for (long step = 1;; ++step) {
            failPlatformRequest(step);
            const std::vector<void*> held = workload();
            const bool reached = gRequests >= step;
            gFailAt = 0;
            for (void* p : held)
                EXPECT_EQ(static_cast<unsigned char*>(p)[0], 1) << "step " << step;
            for (void* p : held)
                yx_free(p);
            ASSERT_FALSE(yx_Alloc_Counters().exists) << "step " << step;
            if (!reached)
                break;
        }
    }
    // Blocks of the sizes that the heap gives, filled with 1, the last one grown to `grown`;
    // beforeEach is told the index of each size before it is asked.
    template <typename BeforeEach>
    static std::vector<void*> filledBlocks(std::initializer_list<size_t> sizes, size_t grown, BeforeEach beforeEach)
    {
        std::vector<void*> held;
        size_t index = 0;
        for (const size_t size : sizes) {
            beforeEach(index++);
            if (void* p = yx_allocate(size)) {
                std::memset(p, 1, size);
                held.push_back(p);
            }
        }
        if (!held.empty())
            if (void* p = yx_reallocate(held.back(), grown))
                held.back() = p;
        return held;
    }

private:
    long liveAtStart_;
};

size_t alignmentOf(const void* p) { return size_t{1} << __builtin_ctzll(reinterpret_cast<uintptr_t>(p) | 16); }

// The pools as a caller sees them.
struct PoolShape {
    size_t chunk;
    size_t perPage;
};
constexpr PoolShape kPools[] = {{8, 32},  {16, 32}, {24, 32},  {32, 32},  {48, 12}, {64, 12},
                                {80, 12}, {96, 12}, {160, 12}, {192, 12}, {1040, 8}};
// The 1 KiB pool serves requests past the large blocks the cache keeps, and no smaller one.
constexpr size_t kLargestCached = 1024;

// The chunk size that serves a request, 0 for the platform heap.
int32_t poolFor(size_t size)
{
    for (const PoolShape& pool : kPools)
        if (size <= pool.chunk && (pool.chunk <= 192 || size > kLargestCached))
            return static_cast<int32_t>(pool.chunk);
    return 0;
}

// One page of the pool, which has none yet: its chunks, which come lowest first.
std::vector<char*> fillPage(const PoolShape& pool)
{
    std::vector<char*> chunks;
    for (size_t i = 0; i < pool.perPage; ++i)
        chunks.push_back(static_cast<char*>(yx_allocate(pool.chunk)));
    return chunks;
}

// Fills the cache's place for large blocks of `size` (blocks from elsewhere), so that the next
// one freed goes back to the platform at once.
void fillCachePlace(size_t size)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 16; ++i)
        blocks.push_back(yx_allocate(size));
    for (void* p : blocks)
        yx_free(p);
}

#if defined(__SANITIZE_ADDRESS__)
bool whollyPoisoned(const char* p, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (!__asan_address_is_poisoned(p + i))
            return false;
    return true;
}
#endif

}  // namespace

TEST_F(EngineHeap, EachSizeComesFromItsPoolAlignedForTheHost)
{
    const struct {
        size_t size;
        int32_t pool;  // 0: the platform heap
    } cases[] = {{0, 8},   {1, 8},    {8, 8},       {9, 16},      {24, 24},   {25, 32},   {33, 48},
                 {64, 64}, {65, 80},  {96, 96},     {97, 160},    {160, 160}, {161, 192}, {192, 192},
                 {193, 0}, {1024, 0}, {1025, 1040}, {1040, 1040}, {1041, 0},  {5000, 0}};
    std::vector<void*> blocks;
    for (const auto& c : cases) {
        void* p = yx_allocate(c.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(yx_Alloc_ChunkSizeOf(p), c.pool) << c.size;
        const size_t wanted = c.pool == 0 ? 16 : std::min<size_t>(16, size_t{1} << __builtin_ctz(c.pool));
        EXPECT_GE(alignmentOf(p), wanted) << c.size;
        std::memset(p, 0x5A, c.size);  // the whole request is the caller's
        blocks.push_back(p);
    }
    EXPECT_EQ(yx_Alloc_Counters().missedChunks, 4);
    EXPECT_EQ(yx_Alloc_Counters().currentMissedChunks, 4);
    for (void* p : blocks)
        yx_free(p);
}

// Each pool's chunk, dirtied and given back, comes back zero-filled to its last byte, and the
// chunks on either side keep theirs.
TEST_F(EngineHeap, ChunksAreZeroFilledUnlessTheFlagSaysNot)
{
    std::vector<size_t> sizes;
    for (size_t size = 1; size <= 192; ++size)
        sizes.push_back(size);
    for (const size_t size : {1025, 1032, 1033, 1040})
        sizes.push_back(size);
    for (const size_t size : sizes) {
        auto* before = static_cast<unsigned char*>(yx_allocate(size));  // also keeps the page
        auto* p = static_cast<unsigned char*>(yx_allocate(size));
        auto* after = static_cast<unsigned char*>(yx_allocate(size));
        const auto chunk = static_cast<size_t>(yx_Alloc_ChunkSizeOf(p));
        ASSERT_GE(chunk, size);
        std::memset(before, 0x5A, chunk);
        std::memset(after, 0x5A, chunk);
        std::memset(p, 0xAB, chunk);
        yx_free(p);
        auto* again = static_cast<unsigned char*>(yx_allocate(size));
        ASSERT_EQ(again, p) << size;
        EXPECT_EQ(std::count(again, again + chunk, 0), static_cast<long>(chunk)) << size;
        EXPECT_EQ(std::count(before, before + chunk, 0x5A), static_cast<long>(chunk)) << size;
        EXPECT_EQ(std::count(after, after + chunk, 0x5A), static_cast<long>(chunk)) << size;
        std::memset(again, 0xAB, chunk);
        yx_free(again);
        auto* raw = static_cast<unsigned char*>(yx_allocate(size | kYxNoZeroFill));
        ASSERT_EQ(raw, p);
        EXPECT_EQ(raw[0], 0xAB);
        for (void* q : {before, raw, after})
            yx_free(q);
    }
}

TEST_F(EngineHeap, ReallocationStaysMovesOrGrows)
{
    auto* p = static_cast<unsigned char*>(yx_allocate(20));
    for (int i = 0; i < 24; ++i)
        p[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(yx_reallocate(p, 24), p);
    auto* moved = static_cast<unsigned char*>(yx_reallocate(p, 25));
    ASSERT_NE(moved, p);
    EXPECT_EQ(yx_Alloc_ChunkSizeOf(moved), 32);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(moved[i], i);
    auto* large = static_cast<unsigned char*>(yx_reallocate(moved, 1000));
    EXPECT_EQ(yx_Alloc_ChunkSizeOf(large), 0);
    EXPECT_EQ(large[23], 23);
    std::memset(large, 7, 1000);
    auto* larger = static_cast<unsigned char*>(yx_reallocate(large, 100'000));
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(larger[999], 7);
    EXPECT_EQ(alignmentOf(larger), 16u);
    yx_free(larger);
    void* fresh = yx_reallocate(nullptr, 3);
    EXPECT_EQ(yx_Alloc_ChunkSizeOf(fresh), 8);
    yx_free(fresh);
}

// A size the host can ask for and the phone never could: never served by a smaller block.
TEST_F(EngineHeap, AHugeRequestIsAskedOfThePlatformWhole)
{
    void* keeper = yx_allocate(8);
    for (const std::size_t size : {std::size_t{1} << 31, (std::size_t{1} << 31) + 8, (std::size_t{1} << 32) + 8}) {
        gLargestRequest = 0;
        EXPECT_EQ(yx_allocate(size), nullptr) << size;
        EXPECT_GE(gLargestRequest, size);
        EXPECT_EQ(yx_reallocate(keeper, size), nullptr) << size;
    }
    yx_free(keeper);
}

TEST_F(EngineHeap, TheAllocatorComesWithTheFirstChunkAndGoesWithTheLastPage)
{
    EXPECT_FALSE(yx_Alloc_Counters().exists);
    void* a = yx_allocate(1);
    void* b = yx_allocate(1);
    EXPECT_TRUE(yx_Alloc_Counters().exists);
    EXPECT_EQ(yx_Alloc_Counters().pageCount, 1);
    yx_free(a);
    EXPECT_TRUE(yx_Alloc_Counters().exists);
    yx_free(b);
    EXPECT_FALSE(yx_Alloc_Counters().exists);
    EXPECT_FALSE(gLog.empty());  // its statistics, on going
    void* c = yx_allocate(1);
    EXPECT_TRUE(yx_Alloc_Counters().exists);
    yx_free(c);
    void* large = yx_allocate(300);  // the platform's alone: no allocator made
    EXPECT_FALSE(yx_Alloc_Counters().exists);
    yx_free(large);
}

TEST_F(EngineHeap, AnEmptyPageStaysCachedUntilThePoolHasFreeChunksEnough)
{
    std::vector<void*> chunks;
    for (int i = 0; i < 33; ++i)
        chunks.push_back(yx_allocate(8));
    EXPECT_EQ(yx_Alloc_Counters().pageCount, 2);
    yx_free(chunks.back());  // its page is empty, but the pool has only 32 free chunks
    chunks.pop_back();
    EXPECT_EQ(yx_Alloc_Counters().pageCount, 2);
    for (int i = 0; i < 16; ++i) {
        yx_free(chunks.back());
        chunks.pop_back();
    }
    EXPECT_EQ(yx_Alloc_Counters().pageCount, 1);  // 48 free: the cached page went
    for (void* p : chunks)
        yx_free(p);
}

TEST_F(EngineHeap, PointersThatAreNotTheEnginesGoToThePlatformUnchanged)
{
    void* keeper = yx_allocate(8);
    void* foreign = Kwd_alloc(100);
    const long live = gLiveBlocks;
    yx_free(foreign);
    EXPECT_EQ(gLiveBlocks, live - 1);
    yx_free(nullptr);
    yx_free(keeper);
}

// A page below the host's alignment would give misaligned chunks: such a page goes back and
// the platform serves the request, and nothing is lost.
TEST_F(EngineHeap, APageThePlatformGivesMisalignedIsNotUsed)
{
    gMisaligned = true;
    std::vector<void*> blocks;
    for (size_t size : {1, 16, 100, 192, 300, 1030}) {
        void* p = yx_allocate(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(yx_Alloc_ChunkSizeOf(p), 0);
        std::memset(p, 1, size);
        blocks.push_back(p);
    }
    blocks.back() = yx_reallocate(blocks.back(), 5000);
    for (void* p : blocks)
        yx_free(p);
    gMisaligned = false;
    EXPECT_TRUE(gShifted.empty());
}

// The registry of large blocks grows now and then, not at every block: a churn of large
// blocks, a few thousand alive, asks the platform for the blocks and a handful of tables.
TEST_F(EngineHeap, ALargeBlockChurnAsksThePlatformForLittleMoreThanTheBlocks)
{
    constexpr int kLive = 4096, kChurn = 20'000;
    std::vector<void*> live;
    for (int i = 0; i < kLive; ++i)
        live.push_back(yx_allocate(300));
    std::mt19937 random(27);
    const long before = gPlatformAllocations;
    for (int i = 0; i < kChurn; ++i) {
        void*& victim = live[random() % kLive];
        yx_free(victim);
        victim = yx_allocate(300);
    }
    EXPECT_LE(gPlatformAllocations - before, kChurn + 16);
    for (void* p : live)
        yx_free(p);
}

// Every platform request of a mixed workload fails in turn: each call answers a usable block
// or null, never a broken one, and nothing stays held.
TEST_F(EngineHeap, APlatformFailureAtEachStepGivesNullAndLosesNothing)
{
    failEachPlatformRequest([] {
        return filledBlocks({1, 100, 192, 193, 4000, 16, 1030, 16, 600}, 9000, [](size_t) {});
    });
}

TEST_F(EngineHeap, TheLeakReportOfASeededWorkload)
{
    std::mt19937 random(2010);
    std::vector<std::pair<void*, size_t>> live;
    for (int i = 0; i < 3000; ++i) {
        if (!live.empty() && random() % 3 == 0) {
            const size_t at = random() % live.size();
            yx_free(live[at].first);
            live.erase(live.begin() + static_cast<long>(at));
        } else {
            const size_t size = random() % 260;
            live.emplace_back(yx_allocate(size), size);
        }
    }
    std::map<int32_t, long> leakedByPool;
    long largeLeaks = 0;
    std::map<uintptr_t, long> largeLengths;  // each leaked large block's, as the report gives it
    for (const auto& [p, size] : live) {
        const int32_t pool = yx_Alloc_ChunkSizeOf(p);
        if (pool)
            ++leakedByPool[pool];
        else
            ++largeLeaks;
        if (!pool)
            largeLengths[reinterpret_cast<uintptr_t>(p) - 16] = static_cast<long>(size) + 16;
    }
    gLog.clear();
    YxAllocatorFree();
    EXPECT_FALSE(yx_Alloc_Counters().exists);
    long reportedLarge = 0;
    std::vector<std::pair<int, long>> poolLines;  // the pools, then the tracking pool
    long total = -1;
    for (const std::string& line : gLog) {
        int pool = 0;
        long chunks = 0, pages = 0, bytes = 0;
        if (std::sscanf(line.c_str(), "***  %d byte pool: leaked %ld chunks from %ld pages. (%ld bytes)", &pool,
                        &chunks, &pages, &bytes) == 4) {
            EXPECT_EQ(bytes, chunks * pool);
            poolLines.emplace_back(pool, chunks);
        }
        unsigned long block = 0;
        long length = 0;
        if (std::sscanf(line.c_str(), "Free Leaked bytes 0x%lx (%ld bytes) from system pool", &block, &length) == 2) {
            ++reportedLarge;
            EXPECT_EQ(length, largeLengths[block]) << "the bytes asked, with the header";
        }
        std::sscanf(line.c_str(), "***  total: %ld bytes", &total);
    }
    ASSERT_FALSE(poolLines.empty());
    EXPECT_EQ(poolLines.back(), std::make_pair(16, largeLeaks));  // one record per large block
    poolLines.pop_back();
    std::map<int32_t, long> reported;
    for (const auto& [pool, chunks] : poolLines)
        reported[pool] = chunks;
    EXPECT_EQ(reported, leakedByPool);
    EXPECT_EQ(reportedLarge, largeLeaks);
    EXPECT_GT(total, 0);
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "yx-allocate memory leak stats:"), gLog.end());
}

TEST_F(EngineHeap, StatisticsAreLoggedOnlyWhileTheAllocatorExists)
{
    yx_Alloc_DumpDiagnostics(0);
    EXPECT_TRUE(gLog.empty());
    void* p = yx_allocate(10);
    yx_Alloc_DumpDiagnostics(1);
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "yx-allocate memory usage stats:"), gLog.end());
    EXPECT_EQ(std::find(gLog.begin(), gLog.end(), "***  8 byte pool:"), gLog.end());  // brief
    gLog.clear();
    yx_Alloc_DumpDiagnostics(0);
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "***  16 byte pool:"), gLog.end());
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), " Current total bytes:            16"), gLog.end());
    yx_Alloc_validate_heap();
    yx_Alloc_dumpChunkTraces();
    yx_free(p);
}

TEST_F(EngineHeap, SentriesCatchAnOverrunAtFree)
{
    auto* p = static_cast<unsigned char*>(yx_allocate_sentry(20));
    EXPECT_EQ(alignmentOf(p), 16u);
    std::memset(p, 1, 20);
    EXPECT_TRUE(checkSentry(p));
    p = static_cast<unsigned char*>(yx_reallocate_sentry(p, 300));
    EXPECT_EQ(p[19], 1);
    EXPECT_TRUE(checkSentry(p));
    p[300] = 0;  // one byte past the end
    EXPECT_FALSE(checkSentry(p));
    EXPECT_EQ(gLog.back(), "checkSentry failed on end of chunk");
    p[300] = 0xEF;
    yx_free_sentry(p);
}

TEST_F(EngineHeap, ASecondFreeOfAChunkIsCaught)
{
    EXPECT_DEATH(
        {
            void* keeper = yx_allocate(16);
            void* p = yx_allocate(16);
            yx_free(p);
            yx_free(p);
            yx_free(keeper);
        },
        "freed twice");
}

// What a caller may do with a large block it freed already: each is a second free.
constexpr struct {
    const char* what;
    void (*misuse)(void* freed);
} kSecondUses[] = {
    {"free", [](void* freed) { yx_free(freed); }},
    {"reallocate", [](void* freed) { yx_reallocate(freed, 500); }},
};

// A large block leaves the registry when it is given back: a second free, or a reallocation of
// it, must not reach the platform heap as a foreign pointer.
TEST_F(EngineHeap, ASecondFreeOfALargeBlockIsCaught)
{
    for (const auto& c : kSecondUses) {
        EXPECT_DEATH(
            {
                void* keeper = yx_allocate(16);
                void* p = yx_allocate(300);
                yx_free(p);
                c.misuse(p);
                yx_free(keeper);
            },
            "freed twice")
            << c.what;
        EXPECT_DEATH(
            {
                void* p = yx_allocate(300);               // no allocator: the registry alone knows it
                void* moved = yx_reallocate(p, 1 << 20);  // past the platform's small blocks: moved
                c.misuse(p);
                yx_free(moved);
            },
            "freed twice")
            << c.what << " after a move";
        EXPECT_DEATH(
            {
                void* keeper = yx_allocate(16);  // the allocator: the page map knows it
                void* p = yx_allocate(300);
                void* moved = yx_reallocate(p, 1 << 20);
                c.misuse(p);
                yx_free(moved);
                yx_free(keeper);
            },
            "freed twice")
            << c.what << " after a move, with the allocator";
    }
}

// Large blocks of every size from just past the pools to past two granules, cut one after
// another across a region border so that the short ones share granules: each is read back
// whole, is no chunk, and goes back alone, whether the page map or the registry knows it, before
// or after it was moved.
TEST_F(EngineHeap, LargeBlocksOfEverySizeNearAGranuleAreEachTheirOwn)
{
    PlacedPlatformHeap heap;
    heap->cutFrom(heap->region(1));
    void* keeper = yx_allocate(8);  // the allocator, and with it the page map, all along
    heap->cutFrom(heap->region(2) - 20'000);
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (size_t size = 193; size <= 560; ++size) {
        auto* p = static_cast<unsigned char*>(yx_allocate(size));
        ASSERT_NE(p, nullptr);
        std::memset(p, static_cast<int>(size & 0xFF), size);
        blocks.emplace_back(p, size);
    }
    std::mt19937 random(5);
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (size_t i = 0; i < blocks.size(); ++i) {
        auto [p, size] = blocks[i];
        if (i % 3 == 0) {
            p = static_cast<unsigned char*>(yx_reallocate(p, size + 300));
            ASSERT_NE(p, nullptr);
        }
        for (size_t k = 0; k < size; ++k)
            ASSERT_EQ(p[k], size & 0xFF) << size << " byte block, byte " << k;
        EXPECT_EQ(yx_Alloc_ChunkSizeOf(p), 0) << size;
        unsigned char* const block = p - 16;  // behind its 16-byte header
        ASSERT_TRUE(heap->holds(block)) << size;
        const int32_t keptBefore = yx_Alloc_Counters().cachedLargeBlocks;
        yx_free(p);
        // Back with the platform, or kept for its size (the platform's block still).
        EXPECT_EQ(heap->holds(block), yx_Alloc_Counters().cachedLargeBlocks == keptBefore + 1) << size;
    }
    yx_free(keeper);  // the blocks kept go with the allocator
    for (const auto& [p, size] : blocks)
        EXPECT_FALSE(heap->holds(p - 16)) << size;
}

// A second free of a block at either side of the two thresholds (the largest chunk, its page
// kept by a neighbour; a block the page map names rather than the registry), at a region
// border, is caught whether the free before it left the page map at the block's region or
// elsewhere; a foreign block of the same size goes to the platform.
TEST_F(EngineHeap, ASecondFreeAtEachThresholdIsCaughtNearAndFar)
{
    constexpr size_t kNamedFrom = 256 - 16 + 1;  // a header and more than a granule
    for (const size_t size : {size_t{192}, size_t{193}, kNamedFrom - 1, kNamedFrom, size_t{1} << 20})
        for (const bool far : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, " << (far ? "far" : "near"));
            EXPECT_DEATH(
                {
                    PlacedPlatformHeap heap;
                    heap->cutFrom(heap->region(1));
                    void* keeper = yx_allocate(16);
                    heap->cutFrom(heap->region(3) - 16);  // a large block's caller bytes start on the border
                    void* neighbour = size <= 192 ? yx_allocate(size) : nullptr;
                    void* p = yx_allocate(size);
                    std::memset(p, 1, size);
                    yx_free(p);
                    if (far)
                        yx_Alloc_ChunkSizeOf(keeper);  // the page map looks up another region
                    yx_free(p);
                    yx_free(neighbour);
                    yx_free(keeper);
                },
                "freed twice");
            PlacedPlatformHeap heap;
            heap->cutFrom(heap->region(1));
            void* keeper = yx_allocate(16);
            heap->cutFrom(heap->region(3) - 16);
            void* foreign = Kwd_alloc(size);
            if (far)
                yx_Alloc_ChunkSizeOf(keeper);
            const long live = gLiveBlocks;
            yx_free(foreign);
            EXPECT_EQ(gLiveBlocks, live - 1);
            yx_free(keeper);
        }
}

// Blocks whose addresses agree in their low 32 bits, 4 GiB apart: a large block the page map
// names, a page of chunks, another large block and a foreign block. Each is found as itself
// and given back alone, whichever region the page map looked up last.
TEST_F(EngineHeap, BlocksFourGiBApartAreEachTheirOwn)
{
    PlacedPlatformHeap heap(Arena::kRegionsIn4GiB + 8);
    const size_t apart = Arena::kRegionsIn4GiB;
    ASSERT_EQ(heap->region(apart) - heap->region(0), ptrdiff_t{1} << 32);
    heap->cutFrom(heap->region(1));
    void* keeper = yx_allocate(8);
    void* tracked = yx_allocate(300);  // the first large block: its record's page comes here
    heap->cutFrom(heap->region(3) - 16);
    auto* large = static_cast<char*>(yx_allocate(300));
    heap->cutFrom(heap->region(3 + apart) - 16);
    const std::vector<char*> chunks = fillPage(kPools[2]);
    heap->cutFrom(heap->region(5));
    auto* second = static_cast<char*>(yx_allocate(300));
    heap->cutFrom(heap->region(5 + apart) + 16);
    void* foreign = Kwd_alloc(300);
    ASSERT_EQ(large, heap->region(3));
    ASSERT_TRUE(heap->holds(heap->region(3 + apart) - 16)) << "the page";
    ASSERT_EQ(second, heap->region(5) + 16);
    ASSERT_EQ(foreign, heap->region(5 + apart) + 16);
    std::memset(large, 1, 300);
    std::memset(second, 2, 300);
    EXPECT_EQ(yx_Alloc_ChunkSizeOf(large), 0);
    for (char* p : chunks)
        EXPECT_EQ(yx_Alloc_ChunkSizeOf(p), 24);
    const long live = gLiveBlocks;
    yx_free(foreign);  // the page map looked up another region last
    EXPECT_EQ(gLiveBlocks, live - 1);
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (i % 2)
            yx_Alloc_ChunkSizeOf(large);  // every other free from afar
        yx_free(chunks[i]);
    }
    ASSERT_TRUE(heap->holds(large - 16));
    ASSERT_TRUE(heap->holds(second - 16));
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(large[i], 1);
        ASSERT_EQ(second[i], 2);
    }
    yx_free(second);  // kept for its size, so still the platform's block
    EXPECT_EQ(yx_Alloc_Counters().cachedLargeBlocks, 1);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(large[i], 1);
    yx_free(large);
    EXPECT_EQ(yx_Alloc_Counters().cachedLargeBlocks, 2);
    yx_free(tracked);
    yx_free(keeper);
    EXPECT_FALSE(heap->holds(second - 16));
    EXPECT_FALSE(heap->holds(large - 16));
}

// Large blocks that cross one, two and several region borders of the page map, from a start
// just short of a border: each is written whole, is no chunk, and goes back alone.
TEST_F(EngineHeap, LargeBlocksAcrossManyRegionsAreEachTheirOwn)
{
    PlacedPlatformHeap heap;
    heap->cutFrom(heap->region(1));
    void* keeper = yx_allocate(8);  // the allocator, and with it the page map, all along
    std::size_t next = 2;
    for (const std::size_t size : {Arena::kRegion / 2, Arena::kRegion, 2 * Arena::kRegion + 1, 5 * Arena::kRegion}) {
        heap->cutFrom(heap->region(next) - 4'096);
        next += size / Arena::kRegion + 2;
        auto* p = static_cast<unsigned char*>(yx_allocate(size));
        ASSERT_NE(p, nullptr) << size;
        std::memset(p, 0x5A, size);
        EXPECT_EQ(yx_Alloc_ChunkSizeOf(p), 0) << size;
        EXPECT_EQ(yx_Alloc_ChunkSizeOf(p + size / 2), 0) << size;
        unsigned char* const block = p - 16;  // behind its 16-byte header
        ASSERT_TRUE(heap->holds(block)) << size;
        yx_free(p);
        EXPECT_FALSE(heap->holds(block)) << size;
    }
    yx_free(keeper);
}

// The page map knows a large block by its header and first byte only. Wherever the header
// starts in a granule (its caller bytes in the next one from 240 on, and in the next region
// at a border), with a page of chunks cut right after the block: no byte of the block is a
// chunk, every chunk is its pool's, a second free of the block is caught, and once the block
// has moved, a foreign block the platform puts in its old place goes to the platform.
TEST_F(EngineHeap, ALargeBlockIsKnownByItsHeadWhereverItStartsInAGranule)
{
    constexpr size_t kSize = 300, kGrown = 700;
    struct Place {
        size_t region;
        ptrdiff_t offset;  // of the header, from the region's start
    };
    // Each in a region of its own: a foreign block is never put where an earlier place's
    // block, given back, had its caller bytes (that one would be caught as freed twice).
    for (const Place place :
         {Place{21, 4096}, Place{23, 4096 + 16}, Place{25, 4096 + 224}, Place{27, 4096 + 240}, Place{30, -16}}) {
        SCOPED_TRACE(testing::Message() << "header at region " << place.region << " " << place.offset);
        const auto run = [&](bool freeTwice) {
            PlacedPlatformHeap heap;
            heap->cutFrom(heap->region(1));
            void* keeper = yx_allocate(8);
            void* tracked = yx_allocate(kSize);  // the records' page, away from the block
            char* const at = heap->region(place.region) + place.offset;
            heap->cutFrom(at);
            auto* large = static_cast<char*>(yx_allocate(kSize));
            const std::vector<char*> chunks = fillPage(kPools[2]);
            EXPECT_EQ(large, at + 16);
            EXPECT_TRUE(heap->holds(large + (kSize + 15) / 16 * 16)) << "the page right after the block";
            std::memset(large, 3, kSize);
            for (size_t k = 0; k < kSize; k += 4)
                ASSERT_EQ(yx_Alloc_ChunkSizeOf(large + k), 0) << "byte " << k;
            for (char* chunk : chunks)
                ASSERT_EQ(yx_Alloc_ChunkSizeOf(chunk), 24);
            if (freeTwice) {
                yx_free(large);
                yx_free(large);
            }
            auto* moved = static_cast<char*>(yx_reallocate(large, kGrown));
            ASSERT_NE(moved, large);
            for (size_t k = 0; k < kSize; ++k)
                ASSERT_EQ(moved[k], 3) << "byte " << k;
            void* foreign = Kwd_alloc(heap->sizeOf(at));
            ASSERT_EQ(foreign, at);
            const long live = gLiveBlocks;
            yx_free(foreign);
            EXPECT_EQ(gLiveBlocks, live - 1);
            for (size_t i = 0; i < chunks.size(); i += 2)
                yx_free(chunks[i]);
            yx_free(moved);
            for (size_t i = 1; i < chunks.size(); i += 2)
                yx_free(chunks[i]);
            yx_free(tracked);
            yx_free(keeper);
        };
        run(false);
        EXPECT_DEATH(run(true), "freed twice");
    }
}

// Large blocks on either side of the page map's granule (the registry's and the page map's),
// made, moved and given back at random: the counters follow each live block, and once all are
// back nothing is counted and no leak is reported.
TEST_F(EngineHeap, LargeBlockCountersFollowAChurnOfBothKinds)
{
    ASSERT_NE(yx_allocate(8), nullptr);  // the allocator all along, so the page map names blocks
    const int64_t missedBefore = yx_Alloc_Counters().missedChunks;
    std::mt19937 random(144);
    // 193 to 1,108 bytes past the 1 KiB pool's: 240 and 241 bytes are the granule's border.
    const auto largeSize = [&random] {
        const size_t size = 193 + random() % 900;
        return poolFor(size) == 0 ? size : size + 16;
    };
    std::vector<void*> live;
    int64_t asked = 0;
    for (int i = 0; i < 4000; ++i) {
        const unsigned step = random() % 4;
        if (!live.empty() && step == 0) {
            const size_t at = random() % live.size();
            yx_free(live[at]);
            live.erase(live.begin() + static_cast<long>(at));
        } else if (!live.empty() && step == 1) {
            void*& p = live[random() % live.size()];
            p = yx_reallocate(p, largeSize());
            ASSERT_NE(p, nullptr);
            ++asked;  // a large block's reallocation is asked of the platform too
        } else {
            live.push_back(yx_allocate(largeSize()));
            ASSERT_NE(live.back(), nullptr);
            ++asked;
        }
        ASSERT_EQ(yx_Alloc_Counters().currentMissedChunks, static_cast<int64_t>(live.size())) << "step " << i;
    }
    EXPECT_EQ(yx_Alloc_Counters().missedChunks - missedBefore, asked);
    for (void* p : live)
        yx_free(p);
    EXPECT_EQ(yx_Alloc_Counters().currentMissedChunks, 0);
    gLog.clear();
    YxAllocatorFree();  // the keeper is the one leak left
    for (const std::string& line : gLog)
        EXPECT_EQ(line.rfind("Free Leaked bytes", 0), std::string::npos) << line;
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "***  8 byte pool: leaked 1 chunks from 1 pages. (8 bytes)"),
              gLog.end());
}

// A pointer that is not a chunk in use would corrupt a page's free list, or hand a chunk out
// twice: whatever reaches the heap with one stops the process.
TEST_F(EngineHeap, APointerThatIsNotALiveChunkIsCaught)
{
    const struct {
        const char* what;
        void (*misuse)(char* freed, char* live);
        const char* message;
    } cases[] = {
        {"free inside", [](char*, char* live) { yx_free(live + 8); }, "not the start of a chunk"},
        {"grow freed", [](char* freed, char*) { yx_reallocate(freed, 100); }, "not in use"},
        {"keep freed", [](char* freed, char*) { yx_reallocate(freed, 4); }, "not in use"},
        {"grow inside", [](char*, char* live) { yx_reallocate(live + 8, 100); }, "not the start of a chunk"},
        {"keep inside", [](char*, char* live) { yx_reallocate(live + 8, 4); }, "not the start of a chunk"},
        // The first chunk of the page: its header lies just before.
        {"free in the page's header", [](char*, char* live) { yx_free(live - 16); }, "not the start of a chunk"},
        {"grow in the page's header", [](char*, char* live) { yx_reallocate(live - 16, 100); },
         "not the start of a chunk"},
    };
    for (const auto& c : cases)
        EXPECT_DEATH(
            {
                auto* live = static_cast<char*>(yx_allocate(16));
                auto* freed = static_cast<char*>(yx_allocate(16));
                yx_free(freed);
                c.misuse(freed, live);
            },
            c.message)
            << c.what;
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(EngineHeap, UsingAFreedChunkIsCaughtUnderTheSanitizer)
{
    EXPECT_DEATH(
        {
            void* keeper = yx_allocate(16);
            auto* p = static_cast<volatile char*>(yx_allocate(16));
            yx_free(const_cast<char*>(p));
            p[3] = 1;
            yx_free(keeper);
        },
        "use-after-poison");
}
#endif

// A page at a 1 MiB border of the address space: starting on it, ending on it, or across it with
// the border in its header, its middle or its last chunk. Every chunk is found as its pool's,
// on either side, and taken back.
TEST_F(EngineHeap, APageAtARegionBorderServesAndTakesBackEveryChunk)
{
    PlacedPlatformHeap heap;
    for (const PoolShape& pool : kPools) {
        heap->cutFrom(heap->region(3));
        yx_free(yx_allocate(pool.chunk));
        const size_t pageSize = heap->sizeOf(heap->region(3));  // given back, but known
        const size_t chunkBytes = pool.chunk * pool.perPage;
        for (const size_t before : {size_t{0}, size_t{16}, chunkBytes / 32 * 16, chunkBytes - 16, pageSize}) {
            SCOPED_TRACE(testing::Message() << pool.chunk << "-byte pool, " << before << " bytes before the border");
            heap->cutFrom(heap->region(1));
            void* keeper = yx_allocate(pool.chunk == 8 ? 16 : 8);  // the allocator, away from the border
            char* const page = heap->region(2) - before;
            heap->cutFrom(page);
            const std::vector<char*> chunks = fillPage(pool);
            ASSERT_GE(chunks[0], page);
            ASSERT_LT(chunks[0], page + 64);
            for (size_t i = 0; i < chunks.size(); ++i) {
                ASSERT_EQ(chunks[i], chunks[0] + i * pool.chunk);
                EXPECT_EQ(yx_Alloc_ChunkSizeOf(chunks[i]), pool.chunk);
                EXPECT_EQ(yx_Alloc_ChunkSizeOf(chunks[i] + pool.chunk - 1), pool.chunk);
                std::memset(chunks[i], 0x5A, pool.chunk);
            }
            EXPECT_EQ(yx_Alloc_ChunkSizeOf(page), pool.chunk);               // its header
            EXPECT_EQ(yx_Alloc_ChunkSizeOf(chunks.back() + pool.chunk), 0);  // one past it
            std::vector<char*> order = chunks;
            std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(before)));
            for (char* p : order)
                yx_free(p);
            EXPECT_EQ(yx_Alloc_ChunkSizeOf(chunks[0]), 0);  // the pool's only page went with its last chunk
            EXPECT_EQ(yx_Alloc_Counters().pageCount, 1);
            yx_free(keeper);
            ASSERT_FALSE(yx_Alloc_Counters().exists);
        }
    }
}

// A page given back leaves no trace in the page map, whatever the platform places at its
// address next: a block of its own, a large block, a page of another pool; and the allocator
// made again knows nothing of the one before.
TEST_F(EngineHeap, APageGivenBackLeavesNoTraceWhateverThePlatformPutsInItsPlace)
{
    PlacedPlatformHeap heap;
    heap->cutFrom(heap->region(1));
    void* keeper = yx_allocate(8);
    char* const page = heap->region(2) - 400;  // across a border: both its leaves looked up
    heap->cutFrom(page);
    auto* chunk = static_cast<char*>(yx_allocate(24));
    ASSERT_TRUE(heap->holds(page));
    const size_t pageSize = heap->sizeOf(page);
    yx_free(chunk);  // the pool's only page: given back at once
    ASSERT_FALSE(heap->holds(page));
    const auto expectNoPage = [&](const char* what) {
        for (size_t at = 0; at < pageSize; at += 8)
            ASSERT_EQ(yx_Alloc_ChunkSizeOf(page + at), 0) << what << ", byte " << at;
    };

    void* foreign = Kwd_alloc(pageSize);
    ASSERT_EQ(foreign, page);
    expectNoPage("the platform's own block");
    long live = gLiveBlocks;
    yx_free(foreign);  // in the region a free looked up last
    EXPECT_EQ(gLiveBlocks, live - 1);

    auto* large = static_cast<char*>(yx_allocate(pageSize - 16));
    ASSERT_TRUE(heap->holds(page));
    expectNoPage("a large block");
    std::memset(large, 1, pageSize - 16);
    fillCachePlace(pageSize - 16);  // so that this block goes back at once
    yx_free(large);
    ASSERT_FALSE(heap->holds(page));

    // The 64-byte pool's pages are as long as the 24-byte pool's.
    auto* other = static_cast<char*>(yx_allocate(64));
    ASSERT_TRUE(heap->holds(page));
    ASSERT_GE(other, page);
    ASSERT_LT(other, page + 64);
    EXPECT_EQ(yx_Alloc_ChunkSizeOf(other), 64);
    yx_free(other);

    const int32_t kept = yx_Alloc_Counters().cachedLargeBlocks;
    yx_free(keeper);
    ASSERT_FALSE(yx_Alloc_Counters().exists);
    // The blocks kept went back with the allocator, after the page: taken, so that the page's
    // address is what the platform gives next.
    std::vector<void*> keptBlocks;
    for (int32_t i = 0; i < kept; ++i)
        keptBlocks.push_back(Kwd_alloc(pageSize));
    for (int round = 0; round < 3; ++round) {
        void* again = yx_allocate(8);  // the allocator, its pages and its map where the old ones were
        foreign = Kwd_alloc(pageSize);
        ASSERT_EQ(foreign, page);
        expectNoPage("the platform's own block, the allocator made again");
        live = gLiveBlocks;
        yx_free(foreign);
        EXPECT_EQ(gLiveBlocks, live - 1);
        yx_free(again);
        ASSERT_FALSE(yx_Alloc_Counters().exists);
    }
    for (void* p : keptBlocks)
        Kwd_free(p);
}

// Pages in more regions than the page map keeps at hand, regions that share a place among its
// recent leaves looked up in turn: each chunk is found as its own pool's and taken back.
TEST_F(EngineHeap, PagesInManyRegionsAreEachFoundAsTheirPoolsOwn)
{
    PlacedPlatformHeap heap;
    constexpr size_t kRegionsUsed = 36;
    std::vector<std::vector<char*>> pages;
    for (size_t r = 1; r <= kRegionsUsed; ++r) {
        heap->cutFrom(heap->region(r) + 4096 * r);
        pages.push_back(fillPage(kPools[r % std::size(kPools)]));
    }
    EXPECT_EQ(yx_Alloc_Counters().pageCount, static_cast<int64_t>(kRegionsUsed));
    for (int pass = 0; pass < 2; ++pass)
        for (size_t r = 0; r + 16 < kRegionsUsed; ++r)
            for (const size_t at : {r, r + 16, r, r + 32 < kRegionsUsed ? r + 32 : r}) {
                const size_t chunk = kPools[(at + 1) % std::size(kPools)].chunk;
                for (char* p : {pages[at].front(), pages[at].back()})
                    ASSERT_EQ(yx_Alloc_ChunkSizeOf(p), chunk) << "region " << at + 1;
            }
    std::vector<char*> all;
    for (const auto& page : pages)
        all.insert(all.end(), page.begin(), page.end());
    std::shuffle(all.begin(), all.end(), std::mt19937(36));
    for (char* p : all)
        yx_free(p);
    EXPECT_FALSE(yx_Alloc_Counters().exists);
}

// Each platform request of a workload with pages across a border fails in turn (the page, a
// leaf of either region, the map's table, a large block): nothing is lost, nothing broken.
TEST_F(EngineHeap, APlatformFailureAtEachStepAcrossABorderLosesNothing)
{
    PlacedPlatformHeap heap;
    failEachPlatformRequest([&] {
        return filledBlocks({8, 24, 24, 300, 64, 192}, 250, [&](size_t i) {
            // The allocator before the border, the pages across it.
            if (i < 2)
                heap->cutFrom(i == 0 ? heap->region(1) : heap->region(2) - 96);
        });
    });
}

// Whatever the pool, a pointer that is not a chunk in use stops the process before it touches
// the page: a second free of its first or last chunk, a pointer inside a chunk or in the page's
// header, a freed chunk reallocated.
TEST_F(EngineHeap, EveryPoolCatchesAPointerThatIsNotAChunkInUse)
{
    using Page = std::vector<char*>;
    const struct {
        const char* what;
        void (*misuse)(const Page& page, size_t chunk);
        const char* message;
    } cases[] = {
        {"second free of the first chunk", [](const Page& page, size_t) { yx_free(page[0]), yx_free(page[0]); },
         "freed twice"},
        {"second free of the last chunk", [](const Page& page, size_t) { yx_free(page.back()), yx_free(page.back()); },
         "freed twice"},
        {"inside a chunk", [](const Page& page, size_t chunk) { yx_free(page[1] + chunk / 2); },
         "not the start of a chunk"},
        {"inside the last chunk", [](const Page& page, size_t chunk) { yx_free(page.back() + chunk - 4); },
         "not the start of a chunk"},
        {"in the page's header", [](const Page& page, size_t) { yx_free(page[0] - 8); }, "not the start of a chunk"},
        {"a freed chunk reallocated",
         [](const Page& page, size_t chunk) { yx_free(page.back()), yx_reallocate(page.back(), chunk + 1); },
         "not in use"},
    };
    for (const PoolShape& pool : kPools)
        for (const auto& c : cases)
            EXPECT_DEATH(c.misuse(fillPage(pool), pool.chunk), c.message) << pool.chunk << "-byte pool: " << c.what;
}

// A chunk keeps its place while its pool's chunk holds the new size, else moves with its bytes
// to the pool, or the platform heap, that holds it; the old chunk is given back.
TEST_F(EngineHeap, ReallocationFromEveryPool)
{
    for (const PoolShape& from : kPools)
        for (const size_t to :
             {size_t{1}, from.chunk, from.chunk + 1, size_t{192}, size_t{193}, size_t{1030}, size_t{4000}}) {
            SCOPED_TRACE(testing::Message() << from.chunk << " to " << to);
            auto* p = static_cast<unsigned char*>(yx_allocate(from.chunk));
            for (size_t i = 0; i < from.chunk; ++i)
                p[i] = static_cast<unsigned char>(i + 1);
            auto* q = static_cast<unsigned char*>(yx_reallocate(p, to));
            ASSERT_NE(q, nullptr);
            const bool stays = to <= from.chunk;
            EXPECT_EQ(q == p, stays);
            const int32_t pool = stays ? static_cast<int32_t>(from.chunk) : poolFor(to);
            EXPECT_EQ(yx_Alloc_ChunkSizeOf(q), pool);
            for (size_t i = 0; i < from.chunk; ++i)
                ASSERT_EQ(q[i], static_cast<unsigned char>(i + 1)) << i;
            for (size_t i = from.chunk; i < static_cast<size_t>(pool); ++i)  // a fresh chunk's rest
                ASSERT_EQ(q[i], 0) << i;
            std::memset(q, 2, to);
            yx_free(q);
            ASSERT_FALSE(yx_Alloc_Counters().exists);  // the old chunk went back
        }
}

// The allocator made and given back many times over, among blocks of the platform's own: each
// time it starts from nothing, its page map included.
TEST_F(EngineHeap, TheAllocatorMadeAgainAndAgainKnowsNothingOfTheOnesBefore)
{
    std::mt19937 random(30);
    for (int round = 0; round < 100; ++round) {
        std::vector<void*> held, foreign;
        for (int i = 0; i < 40; ++i) {
            held.push_back(yx_allocate(1 + random() % 260));
            if (i % 8 == 0)
                foreign.push_back(Kwd_alloc(1 + random() % 400));
        }
        std::shuffle(held.begin(), held.end(), random);
        for (void* p : held)
            yx_free(p);
        ASSERT_FALSE(yx_Alloc_Counters().exists) << "round " << round;
        const long live = gLiveBlocks;
        for (void* p : foreign)
            yx_free(p);  // where the allocator's pages may have been
        ASSERT_EQ(gLiveBlocks, live - static_cast<long>(foreign.size())) << "round " << round;
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Every free chunk of a page is poisoned to its last byte and every chunk in use wholly usable,
// whatever the pool, so that the pools hide no use of a freed chunk from the sanitizer.
TEST_F(EngineHeap, FreeChunksArePoisonedAndChunksInUseAreNot)
{
    for (const PoolShape& pool : kPools) {
        SCOPED_TRACE(testing::Message() << pool.chunk << "-byte pool");
        auto* first = static_cast<char*>(yx_allocate(pool.chunk));
        for (size_t i = 1; i < pool.perPage; ++i)
            EXPECT_TRUE(whollyPoisoned(first + i * pool.chunk, pool.chunk)) << "chunk " << i << " of a fresh page";
        yx_free(first);
        const std::vector<char*> page = fillPage(pool);
        for (size_t i = 1; i < page.size(); i += 2)
            yx_free(page[i]);
        for (size_t i = 0; i < page.size(); ++i)
            if (i % 2)
                EXPECT_TRUE(whollyPoisoned(page[i], pool.chunk)) << "freed chunk " << i;
            else
                EXPECT_EQ(__asan_region_is_poisoned(page[i], pool.chunk), nullptr) << "chunk " << i << " in use";
        for (size_t i = 0; i < page.size(); i += 2)
            yx_free(page[i]);
    }
}
#endif

// ---- large blocks kept for their size ----

// A freed large block of up to 1 KiB is kept and serves the next request of its size (in steps
// of 16 bytes) without the platform; while kept it is neither live nor counted as such, and
// its bytes are the sanitizer's to guard. Other sizes do not get it.
TEST_F(EngineHeap, AFreedLargeBlockServesTheNextRequestOfItsSize)
{
    void* keeper = yx_allocate(8);
    for (const auto& [first, same, other] : {std::array<size_t, 3>{193, 208, 209}, std::array<size_t, 3>{500, 510, 520},
                                             std::array<size_t, 3>{1009, 1024, 1041}}) {
        SCOPED_TRACE(testing::Message() << first << " and " << same << " bytes");
        auto* p = static_cast<char*>(yx_allocate(first));
        std::memset(p, 1, first);
        const YxAllocatorCounters before = yx_Alloc_Counters();
        const long live = gLiveBlocks, asked = gPlatformAllocations;
        yx_free(p);
        EXPECT_EQ(gLiveBlocks, live) << "kept, not given back";
        EXPECT_EQ(yx_Alloc_Counters().cachedLargeBlocks, before.cachedLargeBlocks + 1);
        EXPECT_EQ(yx_Alloc_Counters().currentMissedChunks, before.currentMissedChunks - 1);
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_TRUE(whollyPoisoned(p, same));
#endif
        void* elsewhere = yx_allocate(other);
        EXPECT_NE(elsewhere, p);
        yx_free(elsewhere);
        auto* again = static_cast<char*>(yx_allocate(same));
        EXPECT_EQ(again, p);
        EXPECT_EQ(yx_Alloc_Counters().cachedLargeBlocks, before.cachedLargeBlocks + (other <= 1024 ? 1 : 0));
        EXPECT_EQ(yx_Alloc_Counters().currentMissedChunks, before.currentMissedChunks);
        EXPECT_EQ(yx_Alloc_Counters().missedChunks, before.missedChunks + 2);  // each request past the pools
        EXPECT_EQ(gPlatformAllocations - asked, 1) << "only the other size's block asked";
        std::memset(again, 2, same);
        again = static_cast<char*>(yx_reallocate(again, 4000));  // grows as any large block
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again[same - 1], 2);
        yx_free(again);
    }
    yx_free(keeper);
}

// The platform gets a freed block back at once when its size's place holds seven, or when
// the cache holds 64 KiB; a block past 1 KiB or made before the allocator is never kept.
TEST_F(EngineHeap, ABlockGoesBackWhenTheCacheHasNoRoomForIt)
{
    void* early = yx_allocate(300);  // no allocator yet: no record, never kept
    void* keeper = yx_allocate(8);
    yx_free(early);
    void* big = yx_allocate(1041);
    yx_free(big);
    EXPECT_EQ(yx_Alloc_Counters().cachedLargeBlocks, 0);
    yx_free(yx_allocate(1041));
    EXPECT_EQ(yx_Alloc_Counters().cachedLargeBlocks, 0);
    yx_free(yx_allocate(300));  // made with a record: kept
    EXPECT_EQ(yx_Alloc_Counters().cachedLargeBlocks, 1);

    std::vector<void*> blocks;
    for (int i = 0; i < 10; ++i)
        blocks.push_back(yx_allocate(700));
    const long live = gLiveBlocks;
    for (void* p : blocks)
        yx_free(p);
    EXPECT_EQ(yx_Alloc_Counters().cachedLargeBlocks, 1 + 7);  // the 300-byte block, seven of 700
    EXPECT_EQ(gLiveBlocks, live - 3);

    blocks.clear();
    for (size_t size = 1024; size > 800; size -= 16)  // 14 sizes, seven of each: 98 KiB
        for (int i = 0; i < 7; ++i)
            blocks.push_back(yx_allocate(size));
    for (void* p : blocks)
        yx_free(p);
    const int32_t kept = yx_Alloc_Counters().cachedLargeBlocks;
    EXPECT_GE(kept, 64 * 1024 / 1024);
    EXPECT_LE(kept, 64 * 1024 / 700);
    yx_free(keeper);
    EXPECT_FALSE(yx_Alloc_Counters().exists);
}

// Kept blocks never keep the allocator alive: whatever is freed last (a chunk, a kept block, a
// block too large to keep, a chunk reallocated into a large block), the allocator goes with it
// and the platform has every block back; the leak report lists live blocks only.
TEST_F(EngineHeap, KeptBlocksGoWithTheAllocatorAndAreNoLeaks)
{
    const struct {
        const char* what;
        std::vector<size_t> sizes;  // held in this order, freed in this order
    } cases[] = {
        {"a chunk last", {300, 600, 200, 16}},
        {"a kept block last", {16, 300, 600, 200}},
        {"a block too large to keep last", {16, 300, 600, 5000}},
        {"large blocks alone", {300, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const long live = gLiveBlocks;
        std::vector<void*> held;
        void* starter = yx_allocate(8);  // the allocator first, so that every block has a record
        for (const size_t size : c.sizes)
            held.push_back(yx_allocate(size));
        yx_free(starter);
        for (void* p : held) {
            ASSERT_TRUE(yx_Alloc_Counters().exists);
            yx_free(p);
        }
        EXPECT_FALSE(yx_Alloc_Counters().exists);
        EXPECT_EQ(gLiveBlocks, live);
    }
    // The leak report, with blocks kept: only the live ones are leaks.
    void* keeper = yx_allocate(8);
    void* leaked = yx_allocate(600);
    for (const size_t size : {300, 600, 700})
        yx_free(yx_allocate(size));
    ASSERT_EQ(yx_Alloc_Counters().cachedLargeBlocks, 3);
    gLog.clear();
    YxAllocatorFree();
    EXPECT_FALSE(yx_Alloc_Counters().exists);
    const auto leakLines = std::count_if(
        gLog.begin(), gLog.end(), [](const std::string& line) { return line.rfind("Free Leaked bytes", 0) == 0; });
    EXPECT_EQ(leakLines, 1);
    EXPECT_NE(std::find(gLog.begin(), gLog.end(), "***  16 byte pool: leaked 1 chunks from 1 pages. (16 bytes)"),
              gLog.end())
        << "the tracking pool: the live block's record alone";
    (void)keeper;
    (void)leaked;  // given back by the report
}

// A kept block is not in use: freeing or reallocating it is a second free, caught whether the
// page map or the registry knows it, and so is one after the cache gave it back (its place
// full, or the allocator gone).
TEST_F(EngineHeap, ASecondFreeOfAKeptBlockIsCaught)
{
    for (const auto& use : kSecondUses)
        for (const size_t size : {size_t{200}, size_t{600}})  // the registry's, the page map's
            for (const char* when : {"kept", "its place full", "the allocator gone"}) {
                SCOPED_TRACE(testing::Message() << use.what << ", " << size << " bytes, " << when);
                EXPECT_DEATH(
                    {
                        void* keeper = yx_allocate(16);
                        void* p = yx_allocate(size);
                        if (std::strcmp(when, "its place full") == 0)
                            fillCachePlace(size);
                        yx_free(p);
                        if (std::strcmp(when, "the allocator gone") == 0)
                            yx_free(keeper);
                        use.misuse(p);
                    },
                    "freed twice");
            }
}

#if defined(__SANITIZE_ADDRESS__)
// A large block is as long as its size's place in the cache, but only the bytes asked are the
// caller's: under the sanitizer a write past them is caught as the platform heap would catch
// it, however the block came (new, from the cache after a longer request, by reallocation,
// before the allocator, which never keeps it).
TEST_F(EngineHeap, OnlyTheBytesAskedOfALargeBlockAreTheCallers)
{
    auto* early = static_cast<char*>(yx_allocate(193));
    EXPECT_TRUE(__asan_address_is_poisoned(early + 193)) << "made before the allocator";
    yx_free(early);
    void* keeper = yx_allocate(8);
    const struct {
        const char* how;
        char* (*serve)(size_t bytes, size_t classBytes);
    } ways[] = {
        {"new", [](size_t bytes, size_t) { return static_cast<char*>(yx_allocate(bytes)); }},
        {"from the cache",
         [](size_t bytes, size_t classBytes) {
             void* longer = yx_allocate(classBytes);
             yx_free(longer);
             auto* p = static_cast<char*>(yx_allocate(bytes));
             EXPECT_EQ(p, longer);
             return p;
         }},
        {"grown from a chunk",
         [](size_t bytes, size_t) { return static_cast<char*>(yx_reallocate(yx_allocate(100), bytes)); }},
        {"shrunk from a longer block",
         [](size_t bytes, size_t) { return static_cast<char*>(yx_reallocate(yx_allocate(3000), bytes)); }},
    };
    for (const auto& way : ways)
        for (const auto& [bytes, classBytes] :
             {std::pair<size_t, size_t>{193, 208}, {500, 512}, {1009, 1024}, {1024, 1024}}) {
            SCOPED_TRACE(testing::Message() << way.how << ", " << bytes << " bytes");
            char* p = way.serve(bytes, classBytes);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(__asan_region_is_poisoned(p, bytes), nullptr) << "the caller's bytes";
            EXPECT_TRUE(whollyPoisoned(p + bytes, classBytes - bytes)) << "the bytes past them";
            std::memset(p, 1, bytes);
            yx_free(p);
        }
    yx_free(keeper);
}

// The platform has a block back without the guard, whichever way it goes back (freed with its
// place full, reallocated, given back by the leak report), and may place its own there.
TEST_F(EngineHeap, ALargeBlockGoesBackToThePlatformUnguarded)
{
    PlacedPlatformHeap heap;
    const size_t total = 208 + 16;  // a request of 193 bytes, its header included
    const struct {
        const char* how;
        void (*giveBack)(void* p);
    } ways[] = {
        {"freed, its place full",
         [](void* p) {
             fillCachePlace(193);
             yx_free(p);
         }},
        {"reallocated", [](void* p) { yx_free(yx_reallocate(p, 4000)); }},
        {"given back by the leak report", [](void*) { YxAllocatorFree(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        yx_allocate(8);  // the allocator, freed by the leak report
        char* p = static_cast<char*>(yx_allocate(193));
        way.giveBack(p);
        auto* foreign = static_cast<char*>(Kwd_alloc(total));
        EXPECT_EQ(foreign + 16, p);
        EXPECT_EQ(__asan_region_is_poisoned(foreign, total), nullptr);
        Kwd_free(foreign);
        YxAllocatorFree();
    }
}
#endif

// A platform request refused while freed blocks are kept aside is asked again once the cache
// has given them back: memory the engine no longer uses never makes a request fail.
TEST_F(EngineHeap, ARefusedPlatformRequestIsAskedAgainWithTheKeptBlocksBack)
{
    PlacedPlatformHeap heap;
    heap->cutFrom(heap->region(1));
    const struct {
        const char* what;
        std::vector<size_t> kept;  // freed before the request
        long refused;              // the platform request refused, counted from the request
        void* (*request)(void* live);
        bool reallocates = false;  // the live block
    } cases[] = {
        {"a large block of another size", {300, 600, 700}, 1, [](void*) { return yx_allocate(5000); }},
        {"a large block of a kept size's place, empty", {300, 600}, 1, [](void*) { return yx_allocate(400); }},
        {"a page of chunks", {300, 600}, 1, [](void*) { return yx_allocate(48); }},
        {"a page of the 1 KiB pool", {300, 600}, 1, [](void*) { return yx_allocate(1030); }},
        {"the page map's leaf for a page in a new region",
         {300, 600},
         2,
         [](void*) {
             gArena->cutFrom(gArena->region(20));
             return yx_allocate(48);
         }},
        {"the registry's table", {600, 700}, 2, [](void*) { return yx_allocate(200); }},
        {"a reallocation", {300, 600}, 1, [](void* live) { return yx_reallocate(live, 4000); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        void* keeper = yx_allocate(8);
        void* live = yx_allocate(2000);
        for (const size_t size : c.kept)
            yx_free(yx_allocate(size));
        ASSERT_EQ(yx_Alloc_Counters().cachedLargeBlocks, static_cast<int32_t>(c.kept.size()));
        failPlatformRequest(c.refused);
        void* p = c.request(live);
        const long asked = gRequests;
        gFailAt = 0;
        EXPECT_NE(p, nullptr);
        EXPECT_GT(asked, c.refused) << "refused, then asked again";
        EXPECT_EQ(yx_Alloc_Counters().cachedLargeBlocks, 0);
        if (p && c.reallocates)
            live = nullptr;
        yx_free(p);
        yx_free(live);
        yx_free(keeper);
        ASSERT_FALSE(yx_Alloc_Counters().exists);
    }
}

// A second free or reallocation of a kept block is caught at each of its size's seven places,
// while the place is full and after some were handed out again (those are live).
TEST_F(EngineHeap, ASecondFreeAtEachPlaceOfAKeptSizeIsCaught)
{
    for (const auto& use : kSecondUses)
        for (const int handedOut : {0, 3})
            for (int place = 0; place < 7 - handedOut; ++place) {
                SCOPED_TRACE(testing::Message() << use.what << ", " << handedOut << " handed out, place " << place);
                void* keeper = yx_allocate(16);
                std::vector<void*> blocks;
                for (int i = 0; i < 7; ++i)
                    blocks.push_back(yx_allocate(600));
                for (void* p : blocks)
                    yx_free(p);
                for (int i = 0; i < handedOut; ++i)
                    yx_free(yx_allocate(600));  // the last kept comes and goes again
                std::vector<void*> live;
                for (int i = 0; i < handedOut; ++i)
                    live.push_back(yx_allocate(600));
                for (int i = 0; i < handedOut; ++i)
                    EXPECT_EQ(live[static_cast<size_t>(i)], blocks[static_cast<size_t>(6 - i)]);
                EXPECT_DEATH(use.misuse(blocks[static_cast<size_t>(place)]), "freed twice");
                for (void* p : live)
                    yx_free(p);
                EXPECT_EQ(yx_Alloc_Counters().cachedLargeBlocks, 7);
                yx_free(keeper);
            }
}
