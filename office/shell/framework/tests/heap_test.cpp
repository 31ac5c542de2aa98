// The heap's size classes, spans, reallocation, platform blocks, expansion heaps and memory
// levels, each against the figures the heap promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/palCGlVarList.h"
#include "framework/palCMemPool.h"
#include "framework/tqSingleLinkedList.h"
#include "heap_fixture.h"

namespace {

struct SizeRow {
    uint32_t request;
    uint32_t memSize;
    const char* why;
};

TEST_F(HeapTest, RequestsLandInTheirClasses)
{
    palCHeap& h = Make(16 * kMegabyte);
    EXPECT_EQ(h.IAlloc(0), nullptr);
    const SizeRow rows[] = {
        {1, 4, "the smallest class"},
        {2, 4, "rounded up to 4"},
        {3, 4, "rounded up to 4"},
        {4, 4, "exactly one class"},
        {10, 12, "the next multiple of 4"},
        {256, 256, "the last small class"},
        {257, 260, "the first medium class"},
        {300, 544, "medium class 66"},
        {1040, 1164, "medium class 68"},
        {2080, 2720, "the last medium request, class 74"},
        {2081, 2276, "a large block: 2304 bytes cut from the top, 2276 of payload"},
    };
    std::vector<void*> blocks;
    for (const SizeRow& row : rows) {
        void* p = h.IAlloc(row.request);
        ASSERT_NE(p, nullptr) << row.why;
        EXPECT_EQ(h.IMemSize(p), row.memSize) << row.request << ": " << row.why;
        blocks.push_back(p);
    }
    for (void* p : blocks) {
        h.IFree(p);
    }
}

TEST_F(HeapTest, ALargeBlockIsCutFromTheTopAndGivenBack)
{
    palCHeap& h = Make(16 * kMegabyte);
    uint8_t* top = First().neverUsedTop;
    void* p = h.IAlloc(2081);
    EXPECT_EQ(First().neverUsedTop, top - 2304);
    EXPECT_EQ(static_cast<uint8_t*>(p), top - 2304 + 28);
    h.IFree(p);
    EXPECT_EQ(First().neverUsedTop, top) << "the lowest span goes back to the untouched zone";
    EXPECT_EQ(First().freeSpanCount, 0u);
}

TEST_F(HeapTest, AdjacentFreeSpansBecomeOne)
{
    palCHeap& h = Make(16 * kMegabyte);
    void* a = h.IAlloc(5000);
    void* b = h.IAlloc(5000);
    void* c = h.IAlloc(5000);
    void* lowest = h.IAlloc(5000);
    h.IFree(b);
    h.IFree(a);
    EXPECT_EQ(First().freeSpanCount, 1u) << "a and b merged";
    h.IFree(c);
    EXPECT_EQ(First().freeSpanCount, 1u) << "c joined them";
    void* again = h.IAlloc(5000);
    EXPECT_NE(again, nullptr);
    h.IFree(again);
    h.IFree(lowest);
    EXPECT_EQ(First().neverUsedTop, First().regionTop) << "everything merged back into the untouched zone";
}

TEST_F(HeapTest, AWhollyFreeChunkIsFiledAndTakenBack)
{
    palCHeap& h = Make(16 * kMegabyte);
    const uint32_t perChunk = 8160 / 2720;
    std::vector<void*> objects;
    for (uint32_t k = 0; k < perChunk; ++k) {
        objects.push_back(h.IAlloc(2080));
    }
    for (void* p : objects) {
        h.IFree(p);
    }
    EXPECT_NE(First().emptyChunks[74], 0u);
    EXPECT_EQ(First().emptyChunkBytes, 8320u);
    void* again = h.IAlloc(2000);
    EXPECT_EQ(First().emptyChunks[74], 0u);
    EXPECT_EQ(First().emptyChunkBytes, 160u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(again) & ~uintptr_t{8191},
              reinterpret_cast<uintptr_t>(objects[0]) & ~uintptr_t{8191});
    h.IFree(again);
}

TEST_F(HeapTest, ReallocationKeepsOrDoublesTheBlock)
{
    palCHeap& h = Make(16 * kMegabyte);
    auto* p = static_cast<uint8_t*>(h.IAlloc(3000));
    const uint32_t size = h.IMemSize(p);
    std::memset(p, 0x5A, size);
    EXPECT_EQ(h.IRealloc(p, size / 2), p) << "half the size stays";
    EXPECT_EQ(h.IRealloc(p, size - 1), p);
    auto* moved = static_cast<uint8_t*>(h.IRealloc(p, size));
    ASSERT_NE(moved, p) << "the size itself moves";
    EXPECT_GE(h.IMemSize(moved), 2 * size);
    for (uint32_t k = 0; k < size; ++k) {
        ASSERT_EQ(moved[k], 0x5A) << k;
    }
    auto* small = static_cast<uint8_t*>(h.IRealloc(moved, 100));
    EXPECT_EQ(h.IMemSize(small), 200u) << "below half: a new block of twice the request";
    EXPECT_EQ(small[99], 0x5A);
    h.IFree(small);
}

TEST_F(HeapTest, WhatTheRegionsCannotServeComesFromThePlatform)
{
    palCHeap& h = Make(kMegabyte);
    auto* big = static_cast<uint8_t*>(h.IAlloc(3 * kMegabyte));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(h.IMemSize(big), 3 * kMegabyte);
    EXPECT_EQ(First().shared->overused, 3 * kMegabyte);
    big[3 * kMegabyte - 1] = 1;
    h.IFree(big);
    EXPECT_EQ(First().shared->overused, 0u);

    porting::RefuseHeapRequest(1);
    EXPECT_EQ(h.IAlloc(3 * kMegabyte), nullptr) << "a refused platform block gives null";
}

// The owner table holds a megabyte per entry: host addresses far above 2 GiB must still find
// their expansion heap.
TEST_F(HeapTest, ExpansionHeapsOwnTheirPointers)
{
    palCHeap& h = Make(2 * kMegabyte, 10 * kMegabyte, 2 * kMegabyte, 0);
    std::vector<uint8_t*> blocks;
    for (int k = 0; k < 300; ++k) {
        auto* p = static_cast<uint8_t*>(h.IAlloc(20000));
        ASSERT_NE(p, nullptr);
        std::memset(p, k & 0xFF, 20000);
        blocks.push_back(p);
    }
    EXPECT_GT(First().shared->heapSize, 2 * kMegabyte) << "expansion heaps were added";
    EXPECT_EQ(First().shared->overused, 0u) << "no platform block was needed";
    int inExpansions = 0;
    for (uint8_t* p : blocks) {
        if (!First().HoldsBlock(p)) {
            palCHeapImpl* region = First().WhereIs(p);
            ASSERT_NE(region, nullptr);
            EXPECT_TRUE(region->HoldsBlock(p));
            ++inExpansions;
        }
    }
    EXPECT_GT(inExpansions, 0);
    for (size_t k = 0; k < blocks.size(); ++k) {
        ASSERT_EQ(blocks[k][19999], k & 0xFF);
        h.IFree(blocks[k]);
    }
    EXPECT_EQ(h.IMemTest(0), 1);
    EXPECT_EQ(First().shared->heapSize, 2 * kMegabyte) << "the idle expansion heaps went back";
    EXPECT_EQ(First().nextRegion, nullptr);
}

TEST_F(HeapTest, SmallHeapsServeObjectsFromSpanPools)
{
    palCHeap& h = Make(kMegabyte);
    auto* p = static_cast<uint8_t*>(h.IAlloc(100));
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p, First().neverUsedBottom) << "an untouched zone under 1.5 MB cuts pools from spans";
    EXPECT_EQ(h.IMemSize(p), 100u);
    h.IFree(p);
}

// A free the heap cannot take ends the process with its reason, whatever list the block went
// to: a block freed twice would be handed out twice, a pointer it never gave would corrupt
// its lists. Each misuse runs in a child; other blocks stay live beside it.
struct BadFreeRow {
    const char* what;
    uint32_t heapSize;
    void (*misuse)(palCHeap& h);
    const char* told;
};

constexpr const char* kTwice = "palCHeap: a block freed twice";
constexpr const char* kForeign = "palCHeap: a pointer the heap did not give";

void FreeTwice(palCHeap& h, uint32_t size, int neighbours)
{
    for (int k = 0; k < neighbours; ++k) {
        h.IAlloc(size);
    }
    void* p = h.IAlloc(size);
    h.IFree(p);
    h.IFree(p);
}

TEST_F(HeapTest, AFreeItCannotTakeEndsTheProcess)
{
    const BadFreeRow rows[] = {
        {"an object of 16 bytes beside live ones", 16 * kMegabyte, [](palCHeap& h) { FreeTwice(h, 16, 3); }, kTwice},
        {"an object of 4 bytes (no room for a mark)", 16 * kMegabyte, [](palCHeap& h) { FreeTwice(h, 4, 3); }, kTwice},
        {"the only object of its chunk", 16 * kMegabyte, [](palCHeap& h) { FreeTwice(h, 200, 0); }, kTwice},
        {"an object of a span pool", kMegabyte, [](palCHeap& h) { FreeTwice(h, 100, 2); }, kTwice},
        {"a large block beside live ones", 16 * kMegabyte, [](palCHeap& h) { FreeTwice(h, 3000, 1); }, kTwice},
        {"a large block merged into the free span below it", 16 * kMegabyte,
         [](palCHeap& h) {
             void* above = h.IAlloc(3000);
             void* below = h.IAlloc(3000);
             h.IAlloc(3000);
             h.IFree(below);
             h.IFree(above);
             h.IFree(above);
         },
         kTwice},
        {"a large block gone back to the untouched zone", 16 * kMegabyte,
         [](palCHeap& h) {
             void* p = h.IAlloc(3000);
             h.IFree(p);
             h.IFree(p);
         },
         kTwice},
        {"inside a small object", 16 * kMegabyte, [](palCHeap& h) { h.IFree(static_cast<uint8_t*>(h.IAlloc(16)) + 4); },
         kForeign},
        {"past the objects given out", 16 * kMegabyte,
         [](palCHeap& h) { h.IFree(static_cast<uint8_t*>(h.IAlloc(16)) + 16); }, kForeign},
        {"inside a large block", 16 * kMegabyte,
         [](palCHeap& h) { h.IFree(static_cast<uint8_t*>(h.IAlloc(3000)) + 100); }, kForeign},
        {"outside every region", 16 * kMegabyte,
         [](palCHeap& h) {
             static uint32_t words[4] = {};
             h.IFree(&words[2]);
         },
         kForeign},
        {"an aligned block of the heap's", 16 * kMegabyte,
         [](palCHeap& h) {
             void* p = h.IAlignedFrameAlloc(4096);
             h.IAlignedFrameFree(p, 4096);
             h.IAlignedFrameFree(p, 4096);
         },
         kTwice},
        {"a platform block freed as an aligned one", 16 * kMegabyte,
         [](palCHeap& h) { h.IAlignedFrameFree(h.PAlloc(256), 64); }, kForeign},
        {"a pointer never given, freed as an aligned block", 16 * kMegabyte,
         [](palCHeap& h) {
             static uint8_t bytes[256] = {};
             h.IAlignedFrameFree(bytes + 64, 64);
         },
         kForeign},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const BadFreeRow& row : rows) {
        palCHeap& h = Make(row.heapSize);
        EXPECT_DEATH(row.misuse(h), row.told) << row.what;
        TearDown();
        heap = nullptr;
    }
}

struct LevelCall {
    EPAL_MemoryException level;
    void* user;
};
std::vector<LevelCall> g_levels;
void OnLevel(EPAL_MemoryException level, void* user) { g_levels.push_back({level, user}); }

struct LevelRow {
    int64_t figure;
    EPAL_MemoryException level;
};

TEST(RescueMemory, FiguresBecomeLevelsAndHandlersHearEachChangeOnce)
{
    const LevelRow rows[] = {
        {0x180000, kMemoryLevel4}, {0x17FFFF, kMemoryLevel3}, {0x100000, kMemoryLevel3},
        {0xFFFFF, kMemoryLevel2},  {0x80000, kMemoryLevel2},  {0x7FFFF, kMemoryLevel1},
        {0x40000, kMemoryLevel1},  {0x3FFFF, kMemoryLevel0},  {-5, kMemoryLevel0},
    };
    for (const LevelRow& row : rows) {
        EXPECT_EQ(palCRescueMemory::LevelOf(row.figure), row.level) << row.figure;
    }
    palCRescueMemory rescue;
    int user = 0;
    g_levels.clear();
    rescue.RegisterMemoryException(OnLevel, &user);
    rescue.RegisterMemoryException(nullptr, &user);
    EXPECT_EQ(rescue.RunException(0x180000), 0) << "level 4 is where it starts";
    EXPECT_EQ(rescue.RunException(0x17FFFF), 1);
    EXPECT_EQ(rescue.RunException(0x100000), 0) << "the same level twice is told once";
    EXPECT_EQ(rescue.RunException(0x3FFFF), 1);
    ASSERT_EQ(g_levels.size(), 2u);
    EXPECT_EQ(g_levels[0].level, kMemoryLevel3);
    EXPECT_EQ(g_levels[1].level, kMemoryLevel0);
    EXPECT_EQ(g_levels[0].user, &user);

    rescue.TurnOffMemoryException(true);
    EXPECT_EQ(rescue.RunException(0x180000), 0);
    EXPECT_EQ(g_levels.size(), 2u) << "turned off, nobody hears";
    EXPECT_EQ(rescue.Level(), kMemoryLevel0) << "and the level stays";
    rescue.TurnOffMemoryException(false);
    rescue.UnregisterMemoryException(OnLevel, &user);
    EXPECT_EQ(rescue.RunException(0x180000), 1);
    EXPECT_EQ(g_levels.size(), 2u);
}

// With no growth left to plan on, the figure is the heap's free space: level 3 comes at the
// allocation that takes it to 0x17FFFF or below.
TEST_F(HeapTest, TheLevelFallsAsTheHeapFills)
{
    const uint32_t size = 4 * kMegabyte;
    palCHeap& h = Make(size, size, 0, 0x1E00000 - size);
    int user = 0;
    g_levels.clear();
    h.RegisterMemoryException(OnLevel, &user);
    std::vector<void*> blocks;
    while (g_levels.empty()) {
        void* p = h.IAlloc(64 * 1024);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(First().shared->overused, 0u);
        blocks.push_back(p);
    }
    EXPECT_EQ(g_levels[0].level, kMemoryLevel3);
    EXPECT_LE(First().NestedFreeSpaceSize(), 0x17FFFF);
    EXPECT_GT(First().NestedFreeSpaceSize() + 64 * 1024 + 256, 0x17FFFF) << "told at the first crossing";
    PAL_MEM_STATUS status{};
    h.IStatus(&status);
    EXPECT_EQ(status.level, kMemoryLevel3);
    EXPECT_EQ(status.heapSize, static_cast<int32_t>(size));
    EXPECT_EQ(status.usedBytes, status.heapSize - status.freeBytes);
    for (void* p : blocks) {
        h.IFree(p);
    }
    EXPECT_EQ(g_levels.back().level, kMemoryLevel4) << "the frees brought it back";
}

TEST_F(HeapTest, ThePoolEmptiesBeyondItsLimit)
{
    Make(16 * kMegabyte);
    palCMemPool* pool = palCMemPool::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(palCMemPool::Instance(), pool) << "one pool";
    void* first = nullptr;
    EXPECT_EQ(pool->ICreate(500, &first), 0x40360100u);
    EXPECT_EQ(pool->IRelease(500, first), 0x40360100u);
    void* again = nullptr;
    pool->ICreate(500, &again);
    EXPECT_EQ(again, first) << "a cached block comes back";
    std::vector<void*> blocks(205);
    for (void*& p : blocks) {
        pool->ICreate(500, &p);
    }
    pool->IRelease(500, again);
    uint32_t released = 500;
    for (size_t k = 0; k < blocks.size(); ++k) {
        pool->IRelease(500, blocks[k]);
        released += 500;
        if (released > palCMemPool::kCachedLimit) {
            EXPECT_EQ(pool->CachedBytes(), 0u) << "purged at " << released;
            released = 0;
        } else {
            EXPECT_EQ(pool->CachedBytes(), released);
        }
    }
    void* large = nullptr;
    pool->ICreate(600, &large);
    pool->IRelease(-1, large);
    EXPECT_EQ(pool->CachedBytes(), released) << "blocks of 512 bytes and more go back to the heap";
    palCMemPool::FreeInstance();
    void* none = nullptr;
    EXPECT_NE(palIGlVarMgr_GetVar(kGlVarMemPool, &none), 0x40000000u);
}

// A singly linked list's nodes come from the pool and go back to it: emptied, the pool holds
// them for the next list, which gets them again.
TEST_F(HeapTest, ASingleLinkedListTakesItsNodesFromThePool)
{
    Make(16 * kMegabyte);
    int a = 0;
    int b = 0;
    int c = 0;
    std::vector<const void*> nodes;
    {
        tqSingleLinkedList list;
        EXPECT_EQ(list.AddHead(&a), 1);
        EXPECT_EQ(list.GetTail(), list.GetHead()) << "the first is head and tail";
        EXPECT_EQ(list.AddHead(nullptr), 1) << "null is ignored";
        EXPECT_EQ(list.AddHead(&b), 1);
        EXPECT_EQ(list.AddHead(&c), 1);
        EXPECT_EQ(list.GetCount(), 3);
        std::vector<void*> order;
        for (const tqSingleLinkedList::Node* n = list.GetHead(); n != nullptr; n = n->next) {
            order.push_back(n->data);
            nodes.push_back(n);
        }
        EXPECT_EQ(order, (std::vector<void*>{&c, &b, &a}));
        EXPECT_EQ(list.GetTail()->data, &a);
        list.RemoveAll();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetHead(), nullptr);
        EXPECT_EQ(list.GetTail(), nullptr);
        EXPECT_EQ(palCMemPool::Instance()->CachedBytes(), 3 * sizeof(tqSingleLinkedList::Node));
        list.AddHead(&a);
    }
    EXPECT_EQ(palCMemPool::Instance()->CachedBytes(), 3 * sizeof(tqSingleLinkedList::Node))
        << "the destructor gave its node back";
    {
        tqSingleLinkedList next;
        next.AddHead(&b);
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), next.GetHead()), nodes.end()) << "a cached node again";
    }
    palCMemPool::FreeInstance();
}

// A block released to the pool twice would be linked to itself and handed out again and
// again; one released under a second size would sit on two lists. Each ends the process.
TEST_F(HeapTest, ThePoolRefusesABlockReleasedTwice)
{
    struct Row {
        const char* what;
        int32_t first;
        int32_t second;
    };
    const Row rows[] = {
        {"the smallest block cached", 8, 8},
        {"a block of 500 bytes", 500, 500},
        {"released by its heap size, then by another", -1, 20},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Row& row : rows) {
        Make(16 * kMegabyte);
        EXPECT_DEATH(
            {
                palCMemPool* pool = palCMemPool::Instance();
                void* block = nullptr;
                pool->ICreate(row.first < 0 ? 16 : row.first, &block);
                void* other = nullptr;
                pool->ICreate(row.first < 0 ? 16 : row.first, &other);
                pool->IRelease(row.first, other);
                pool->IRelease(row.first, block);
                pool->IRelease(row.second, block);
            },
            "palCMemPool: a block released twice")
            << row.what;
        TearDown();
        heap = nullptr;
    }

    // A live block may hold the mark's bits by chance: the list clears it.
    Make(16 * kMegabyte);
    palCMemPool* pool = palCMemPool::Instance();
    void* block = nullptr;
    pool->ICreate(16, &block);
    const uint64_t lookalike = uint64_t{0xCAC4} << 48;
    std::memcpy(block, &lookalike, sizeof lookalike);
    EXPECT_EQ(pool->IRelease(16, block), 0x40360100u);
    void* again = nullptr;
    pool->ICreate(16, &again);
    EXPECT_EQ(again, block) << "cached and handed out once";
    void* next = nullptr;
    pool->ICreate(16, &next);
    EXPECT_NE(next, block);
    pool->IRelease(16, again);
    pool->IRelease(16, next);
    palCMemPool::FreeInstance();
}

}  // namespace

namespace {

TEST_F(HeapTest, AlignedBlocksSitOnTheirAlignmentAndKeepTheirNeighbours)
{
    palCHeap& h = Make(16 * kMegabyte);
    std::vector<std::pair<uint8_t*, uint32_t>> blocks;
    const uint32_t sizes[] = {4096, 512, 8192, 16384, 1024, 65536};
    for (int round = 0; round < 3; ++round) {
        for (uint32_t size : sizes) {
            auto* plain = static_cast<uint8_t*>(h.IAlloc(3000 + round));
            std::memset(plain, 0x11, 3000);
            blocks.emplace_back(plain, 0);
            auto* p = static_cast<uint8_t*>(h.IAlignedFrameAlloc(size));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % size, 0u) << size;
            EXPECT_GE(h.IMemSize(p), size);
            std::memset(p, static_cast<int>(size >> 9), size);
            blocks.emplace_back(p, size);
        }
    }
    for (auto& [p, size] : blocks) {
        const uint8_t fill = size == 0 ? 0x11 : static_cast<uint8_t>(size >> 9);
        const uint32_t length = size == 0 ? 3000 : size;
        for (uint32_t k = 0; k < length; k += 97) {
            ASSERT_EQ(p[k], fill) << "a neighbour wrote into a block";
        }
    }
    for (auto& [p, size] : blocks) {
        size == 0 ? h.IFree(p) : h.IAlignedFrameFree(p, size);
    }
    EXPECT_EQ(First().neverUsedTop, First().regionTop) << "every span merged back";
    EXPECT_EQ(h.IAlignedFrameAlloc(3000), nullptr) << "not a power of two";
}

TEST_F(HeapTest, AlignedBlocksTheRegionCannotServeComeFromThePlatform)
{
    palCHeap& h = Make(kMegabyte);
    auto* p = static_cast<uint8_t*>(h.IAlignedFrameAlloc(2 * kMegabyte));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (2 * kMegabyte), 0u);
    p[2 * kMegabyte - 1] = 7;
    h.IAlignedFrameFree(p, 2 * kMegabyte);
}

}  // namespace
