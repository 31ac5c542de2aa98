// The heap and font pools: rounding and splitting, large blocks, the budget, realloc,
// frees that must change nothing, and a long seeded run that checks the pools after
// every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pool_check.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "rt/unmet_requests.h"
#include "rt_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using namespace rt;
using rt_testing::EngineRuntime;
using rt_testing::PoisonProblems;
using rt_testing::PoolProblems;

size_t PayloadSize(void* ptr) { return PackSize(ChunkOf(ptr)); }

// The bytes asked for are addressable and the one after them is not.
bool ExposedAsAsked(const void* payload, int size)
{
#if defined(__SANITIZE_ADDRESS__)
    const auto* bytes = static_cast<const char*>(payload);
    return __asan_region_is_poisoned(const_cast<void*>(payload), static_cast<size_t>(size)) == nullptr &&
           __asan_address_is_poisoned(bytes + size) != 0;
#else
    (void)payload;
    (void)size;
    return true;
#endif
}

struct PoolFigures {
    int32_t used;
    uint32_t totalFree;
    uint32_t maxFree;
    bool operator==(const PoolFigures&) const = default;
};

PoolFigures Figures() { return {gpMemPool->used, gpMemPool->heapRing->totalFree, gpMemPool->heapRing->maxFree}; }

using MemPool = EngineRuntime;

TEST_F(MemPool, SizesOfZeroOrBelowAndADisabledPoolGiveNull)
{
    EXPECT_EQ(TqMalloc(0), nullptr);
    EXPECT_EQ(TqMalloc(-1), nullptr);
    EXPECT_EQ(TqMalloc(INT_MIN), nullptr);
    void* kept = TqMalloc(64);
    gpMemPool->enabled = 0;
    EXPECT_EQ(TqMalloc(16), nullptr);
    TqFree(kept);  // ignored while disabled
    gpMemPool->enabled = 1;
    EXPECT_TRUE(PackInUse(ChunkOf(kept)));
    TqFree(kept);
}

// How a free chunk of a given payload serves a request: whole when what would be left
// could not stand as a chunk of its own (a header and a minimum payload), else split.
// The host's words are twice the phone's, so are these figures.
TEST_F(MemPool, AFreeChunkIsGivenWholeOrSplit)
{
    struct Case {
        size_t freeChunk;
        int request;
        size_t given;
        size_t remainder;  // 0: none split off
        const char* why;
    } cases[] = {
        {16, 1, 16, 0, "one byte takes the smallest payload"},
        {64, 48, 64, 0, "a remainder of 16 cannot stand alone"},
        {80, 48, 48, 16, "a remainder of 32 becomes a free chunk of 16"},
        {48, 48, 48, 0, "an exact fit"},
        {64, 33, 64, 0, "33 rounds up to 48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        void* before = TqMalloc(16);
        void* hole = TqMalloc(static_cast<int>(c.freeChunk));
        void* after = TqMalloc(16);
        TqFree(hole);
        void* served = TqMalloc(c.request);
        EXPECT_EQ(served, hole) << "best fit takes the smallest chunk that fits";
        EXPECT_EQ(PayloadSize(served), c.given);
        pack* next = ChunkAfter(ChunkOf(served));
        if (c.remainder != 0) {
            EXPECT_FALSE(PackInUse(next));
            EXPECT_EQ(PackSize(next), c.remainder);
        } else {
            EXPECT_EQ(next, ChunkOf(after));
        }
        EXPECT_EQ(PoolProblems(), "");
        for (void* p : {before, served, after}) {
            TqFree(p);
        }
    }
}

// What a split leaves is the newest free chunk of its size: it goes first among the free
// chunks of that size (as a freed chunk does), so the next request of that size takes it.
TEST_F(MemPool, ASplitsRemainderComesFirstAmongTheFreeChunksOfItsSize)
{
    const size_t header = 16;  // a chunk's header on this host (see the table above)
    std::vector<void*> kept;
    const auto hole = [&kept](int size) {
        void* p = TqMalloc(size);
        kept.push_back(TqMalloc(16));  // keeps the hole from joining the next one
        return p;
    };
    void* older = hole(48);
    void* newer = hole(48);
    void* split = hole(static_cast<int>(64 + header + 48));
    TqFree(older);
    TqFree(newer);
    TqFree(split);
    void* served = TqMalloc(64);
    ASSERT_EQ(served, split);
    void* remainder = static_cast<char*>(split) + 64 + header;
    ASSERT_EQ(PackSize(ChunkOf(remainder)), 48u);
    EXPECT_EQ(PoolProblems(), "");
    void* next = TqMalloc(48);
    EXPECT_EQ(next, remainder) << "the remainder first, then the chunk freed last";
    void* then = TqMalloc(48);
    EXPECT_EQ(then, newer);
    EXPECT_EQ(PoolProblems(), "");
    for (void* p : {served, next, then}) {
        TqFree(p);
    }
    for (void* p : kept) {
        TqFree(p);
    }
    EXPECT_EQ(PoolProblems(), "");
}

// A split's remainder takes the place of the chunk it came from when every chunk before it
// is smaller: in the chunk's size class or a lower one, at the head of its class or behind
// a smaller chunk of that class. Each time the list, its order and its index stay whole,
// and the next request of the remainder's size gets the remainder.
TEST_F(MemPool, ASplitsRemainderKeepsTheListAndItsIndexInOrder)
{
    struct Case {
        int smaller;  // a free chunk listed before the one split
        int split;
        int request;
        const char* why;
    } cases[] = {
        {48, 2000, 64, "the remainder stays in the chunk's class, at its head"},
        {48, 2048, 64, "the remainder moves to a lower class, which it heads"},
        {1808, 3632, 1824, "the remainder joins the class of the chunk before it, behind that chunk"},
        {48, 128, 64, "the remainder is as large as the chunk before it, so goes before that one"},
        {1600, 2000, 1616, "the remainder is smaller than the chunk before it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<void*> kept;
        const auto hole = [&kept](int size) {
            void* p = TqMalloc(size);
            kept.push_back(TqMalloc(16));  // keeps the hole from joining the next one
            return p;
        };
        void* smaller = hole(c.smaller);
        void* split = hole(c.split);
        TqFree(smaller);
        TqFree(split);
        ASSERT_EQ(PoolProblems(), "");
        void* served = TqMalloc(c.request);
        ASSERT_EQ(served, split);
        EXPECT_EQ(PoolProblems(), "");
        pack* remainder = ChunkAfter(ChunkOf(served));
        ASSERT_FALSE(PackInUse(remainder));
        void* next = TqMalloc(static_cast<int>(PackSize(remainder)));
        EXPECT_EQ(next, PayloadOf(remainder));
        EXPECT_EQ(PoolProblems(), "");
        for (void* p : {served, next}) {
            TqFree(p);
        }
        for (void* p : kept) {
            TqFree(p);
        }
        EXPECT_EQ(PoolProblems(), "");
    }
}

// Every request is served by the smallest free chunk that holds it, the free chunks of a
// block being found by size class: holes on both sides of class bounds, several sizes sharing
// a class, and requests of every size up to the largest hole.
TEST_F(MemPool, ARequestTakesTheSmallestFreeChunkThatHoldsIt)
{
    const int holeSizes[] = {9008, 48, 1040, 512, 640, 560, 1024, 528, 4096, 1008, 5008, 544, 656};
    std::vector<void*> kept;
    std::vector<std::pair<int, void*>> holes;
    for (const int size : holeSizes) {
        holes.push_back({size, TqMalloc(size)});
        kept.push_back(TqMalloc(16));  // keeps the hole from joining the next one
    }
    for (const auto& hole : holes) {
        TqFree(hole.second);
    }
    ASSERT_EQ(PoolProblems(), "");
    std::sort(holes.begin(), holes.end());
    for (int request = 16; request <= holes.back().first; request += 16) {
        const auto fit = std::lower_bound(holes.begin(), holes.end(), std::pair<int, void*>{request, nullptr});
        void* served = TqMalloc(request);
        EXPECT_EQ(served, fit->second) << request << " bytes: the hole of " << fit->first;
        ASSERT_EQ(PoolProblems(), "") << request;
        TqFree(served);
    }
    for (void* p : kept) {
        TqFree(p);
    }
    EXPECT_EQ(PoolProblems(), "");
}

TEST_F(MemPool, PayloadsAreAlignedForAnyType)
{
    for (int size : {1, 7, 24, 100, 4000, 10240, 20000}) {
        void* p = TqMalloc(size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
        TqFree(p);
    }
}

TEST_F(MemPool, TheLastFreeOfABlockReturnsItToThePlatform)
{
    long before = porting::OutstandingHeapBlocks();
    void* only = TqMalloc(100);
    EXPECT_EQ(gpMemPool->heapReady, 1);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), before + 2);  // the block and the ring's index
    TqFree(only);
    EXPECT_EQ(gpMemPool->heapReady, 0);
    EXPECT_EQ(gpMemPool->heapRing, nullptr);
    EXPECT_EQ(gpMemPool->used, 0);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), before);
    void* next = TqMalloc(100);
    EXPECT_EQ(gpMemPool->heapRing->size, kStandardBlockSize);
    TqFree(next);
}

// The blocks are found by address among many, whatever order the platform gave them in:
// every chunk of a ring of forty blocks is freed in a shuffled order and each block goes
// back once emptied; a pointer just before a block's chunks, at their end or off the chunk
// grid is no chunk of any block.
TEST_F(MemPool, EveryChunkOfManyBlocksIsFoundByItsAddress)
{
    std::mt19937 random(7);
    std::vector<void*> held;
    while (gpMemPool->heapBlocks.count < 40) {
        const int size = held.size() % 17 == 0 ? 9000 : static_cast<int>(16 + random() % 600);
        void* p = TqMalloc(size);
        ASSERT_NE(p, nullptr);
        held.push_back(p);
    }
    const BlockIndex& index = gpMemPool->heapBlocks;
    for (uint32_t i = 1; i < index.count; ++i) {
        ASSERT_LT(index.blocks[i - 1], index.blocks[i]) << "the index is sorted by address";
    }
    PoolFigures figures = Figures();
    for (uint32_t i = 0; i < index.count; ++i) {
        const _B_MEMORY* block = index.blocks[i];
        TqFree(block->start - kGranule + kPackHeader);
        TqFree(block->end + kPackHeader);
        TqFree(block->start + kPackHeader + 8);
    }
    EXPECT_EQ(Figures(), figures);
    EXPECT_EQ(PoolProblems(), "");
    std::shuffle(held.begin(), held.end(), random);
    for (size_t i = 0; i < held.size(); ++i) {
        TqFree(held[i]);
        if (i % 97 == 0) {
            ASSERT_EQ(PoolProblems(), "") << "after " << i + 1 << " frees";
        }
    }
    EXPECT_EQ(gpMemPool->heapRing, nullptr);
    EXPECT_EQ(gpMemPool->heapBlocks.count, 0u);
    EXPECT_EQ(gpMemPool->heapBlocks.blocks, nullptr) << "the index goes back with the last block";
    EXPECT_EQ(gpMemPool->used, 0);
}

// The index of a ring grows in steps of its own, each a platform request made before the
// block's: a refused step refuses the block as a refused block does (null, the stop
// pending), leaves the ring and its index as they were, and the next request grows both.
TEST_F(MemPool, ARefusedGrowthOfTheBlockIndexRefusesTheBlockAndKeepsThePool)
{
    std::vector<void*> held;
    // Chunks until the ring's index is full and its blocks have no room left: the next
    // request needs a block, and the index room for it.
    const auto fillUntilRefused = [&held] {
        for (;;) {
            void* p = TqMalloc(9000);
            if (p == nullptr) {
                return;
            }
            held.push_back(p);
        }
    };
    TqFree(TqMalloc(16));
    while (gpMemPool->heapBlocks.count == 0 || gpMemPool->heapBlocks.count < gpMemPool->heapBlocks.capacity) {
        held.push_back(TqMalloc(9000));
        ASSERT_NE(held.back(), nullptr);
    }
    const uint32_t full = gpMemPool->heapBlocks.count;
    const uint32_t capacity = gpMemPool->heapBlocks.capacity;
    const long outstanding = porting::OutstandingHeapBlocks();
    porting::RefuseHeapRequest(1);
    fillUntilRefused();
    EXPECT_FALSE(porting::HeapRefusalPending());
    porting::RefuseHeapRequest(0);
    EXPECT_EQ(Tqcontext.fatalErrorPending, 1) << "the refusal was not reported";
    Tqcontext.fatalErrorPending = 0;
    EXPECT_EQ(gpMemPool->heapBlocks.count, full);
    EXPECT_EQ(gpMemPool->heapBlocks.capacity, capacity) << "the refused request was not the index's";
    EXPECT_EQ(porting::OutstandingHeapBlocks(), outstanding);
    EXPECT_EQ(PoolProblems(), "");
    porting::RefuseHeapRequest(2);  // the index grows, its block is refused
    fillUntilRefused();
    porting::RefuseHeapRequest(0);
    Tqcontext.fatalErrorPending = 0;
    EXPECT_EQ(gpMemPool->heapBlocks.count, full);
    EXPECT_GT(gpMemPool->heapBlocks.capacity, capacity);
    EXPECT_EQ(PoolProblems(), "");
    held.push_back(TqMalloc(9000));
    ASSERT_NE(held.back(), nullptr);
    EXPECT_EQ(gpMemPool->heapBlocks.count, full + 1);
    EXPECT_EQ(PoolProblems(), "");
    std::mt19937 random(11);
    std::shuffle(held.begin(), held.end(), random);
    for (size_t i = 0; i < held.size(); ++i) {
        TqFree(held[i]);
        ASSERT_EQ(PoolProblems(), "") << "after " << i + 1 << " frees";
    }
    EXPECT_EQ(gpMemPool->heapRing, nullptr);
    EXPECT_EQ(gpMemPool->used, 0);
}

TEST_F(MemPool, FreesOfPointersThePoolDidNotHandOutChangeNothing)
{
    void* a = TqMalloc(100);
    void* b = TqMalloc(100);
    void* large = TqMalloc(20000);
    TqFree(a);
    TqFree(large);
    PoolFigures figures = Figures();
    TqFree(a);                                 // a second free of a chunk
    TqFree(large);                             // of a large block, now back with the platform
    TqFree(static_cast<char*>(b) + kGranule);  // inside a payload
    TqFree(static_cast<char*>(b) + 8);         // off the chunk grid
    int local = 0;
    TqFree(&local);  // not pool memory at all
    EXPECT_EQ(Figures(), figures);
    EXPECT_EQ(gpMemPool->heapLarge, nullptr);
    EXPECT_EQ(PoolProblems(), "");
    // Inside a large block that is still held, or at its header: the block stays, whole.
    auto* held = static_cast<char*>(TqMalloc(20000));
    ASSERT_NE(held, nullptr);
    figures = Figures();
    for (const std::ptrdiff_t offset : {std::ptrdiff_t{8}, std::ptrdiff_t(kGranule), std::ptrdiff_t(kLargeHeader),
                                        std::ptrdiff_t{4096}, -std::ptrdiff_t(kLargeHeader)}) {
        SCOPED_TRACE(offset);
        TqFree(held + offset);
        EXPECT_EQ(TqRealloc(held + offset, 30000), nullptr);
        EXPECT_EQ(Figures(), figures);
        EXPECT_EQ(PoolProblems(), "");
    }
    TqFree(held);
    EXPECT_EQ(gpMemPool->heapLarge, nullptr);
    TqFree(b);
}

// Hundreds of large blocks, some moved by a resize, freed in a shuffled order: each is found
// by its address and freed once (a second free changes nothing), and the pool stays whole
// at every step while its index of large blocks grows and closes the gaps frees leave.
TEST_F(MemPool, EveryLargeBlockIsFoundAmongHundreds)
{
    constexpr int kBlocks = 300;
    gpMemPool->budget = 64 << 20;
    void* small = TqMalloc(100);
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(TqMalloc(10240 + 16 * (i % 7)));
        ASSERT_NE(blocks.back(), nullptr) << "block " << i;
        if (i % 3 == 0) {
            blocks.back() = TqRealloc(blocks.back(), 30000 + 16 * i);
            ASSERT_NE(blocks.back(), nullptr) << "block " << i << " grown";
        }
    }
    ASSERT_EQ(PoolProblems(), "");
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(20261231));
    for (size_t i = 0; i < blocks.size(); ++i) {
        TqFree(blocks[i]);
        const int32_t used = gpMemPool->used;
        TqFree(blocks[i]);
        ASSERT_EQ(gpMemPool->used, used) << "a second free of block " << i;
        ASSERT_EQ(PoolProblems(), "") << "after " << i + 1 << " frees";
    }
    EXPECT_EQ(gpMemPool->heapLarge, nullptr);
    EXPECT_EQ(gpMemPool->heapLargeIndex.count, 0u);
    TqFree(small);
}

// The large blocks' index takes its table from the platform before the block: a refusal of
// either leaves no table behind (it would never be returned while no large block lives).
// With no large block held, or with so many that the index must grow for the next: a
// refusal at each platform request leaves the pool whole and, once all is freed, no index.
TEST_F(MemPool, ARefusedLargeBlockLeavesNoIndexBehind)
{
    gpMemPool->budget = 64 << 20;
    for (const int held : {0, 12}) {
        for (long refused = 1; refused <= 3; ++refused) {
            SCOPED_TRACE(testing::Message() << held << " held, request " << refused << " refused");
            std::vector<void*> blocks;
            for (int i = 0; i < held; ++i) {
                blocks.push_back(TqMalloc(20000));
                ASSERT_NE(blocks.back(), nullptr);
            }
            porting::RefuseHeapRequest(refused);
            blocks.push_back(TqMalloc(20000));
            porting::RefuseHeapRequest(0);
            EXPECT_EQ(PoolProblems(), "");
            for (void* block : blocks)
                TqFree(block);
            EXPECT_EQ(PoolProblems(), "");
            EXPECT_EQ(gpMemPool->heapLarge, nullptr);
            EXPECT_EQ(gpMemPool->heapLargeIndex.slots, nullptr);
        }
    }
}

TEST_F(MemPool, RequestsOfTheThresholdOrMoreGoToLargeBlocksFirst)
{
    void* below = TqMalloc(10223);
    EXPECT_EQ(gpMemPool->heapLarge, nullptr) << "10,223 rounds to 10,224, under the threshold";
    void* at = TqMalloc(10240);
    ASSERT_NE(gpMemPool->heapLarge, nullptr);
    EXPECT_EQ(PayloadOf(gpMemPool->heapLarge), at);
    EXPECT_EQ(gpMemPool->used, kStandardBlockSize + 10240 + static_cast<int>(kLargeHeader));
    TqFree(at);
    EXPECT_EQ(gpMemPool->heapLarge, nullptr);
    EXPECT_EQ(gpMemPool->used, kStandardBlockSize);
    TqFree(below);
}

// Fills the first heap block so that a request of `size` fits nowhere, and spends the budget.
std::vector<void*> SpendEverything()
{
    std::vector<void*> held;
    for (int i = 0; i < 7; ++i) {
        held.push_back(TqMalloc(9000));
    }
    gpMemPool->budget = gpMemPool->used;
    return held;
}

TEST_F(MemPool, ALargeRequestFailsQuietlyWhenTheBudgetIsSpent)
{
    std::vector<void*> held = SpendEverything();
    long blocks = porting::OutstandingHeapBlocks();
    EXPECT_EQ(TqMalloc(10240), nullptr);
    EXPECT_EQ(Tqcontext.fatalErrorPending, 0) << "a large request gives null without ending the operation";
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), blocks);
    EXPECT_EQ(PoolProblems(), "");
    for (void* p : held) {
        TqFree(p);
    }
}

TEST_F(MemPool, ASmallRequestThatCannotBeMetEndsTheOperation)
{
    std::vector<void*> held = SpendEverything();
    int result = FennikEscapePoint(-1, [] {
        TqMalloc(10239);
        ADD_FAILURE() << "TqMalloc came back from the stop";
        return 1;
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
    EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded);
    EXPECT_EQ(Tqcontext.fatalErrorPending, 1);
    EXPECT_EQ(PoolProblems(), "");
    for (void* p : held) {
        TqFree(p);
    }
}

TEST_F(MemPool, ABudgetBelowWhatIsUsedAsksThePlatformForNothing)
{
    std::vector<void*> held = SpendEverything();
    gpMemPool->budget = gpMemPool->used - 100000;
    long blocks = porting::OutstandingHeapBlocks();
    EXPECT_EQ(TqMalloc(60000), nullptr);
    EXPECT_EQ(TqMalloc(30000), nullptr);
    EXPECT_EQ(FennikEscapePoint(0, [] { return TqMalloc(5000) != nullptr ? 1 : 2; }), 0);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), blocks);
    EXPECT_EQ(PoolProblems(), "used " + std::to_string(gpMemPool->used) + " passed the budget " +
                                  std::to_string(gpMemPool->budget) + "; ");
    gpMemPool->budget = INT_MAX;
    for (void* p : held) {
        TqFree(p);
    }
}

TEST_F(MemPool, CallocChecksItsProduct)
{
    EXPECT_EQ(TqCalloc(65536, 65536), nullptr);
    EXPECT_EQ(TqCalloc(INT_MAX, 2), nullptr);
    EXPECT_EQ(TqCalloc(-1, 8), nullptr);
    EXPECT_EQ(TqMalloc(INT_MAX), nullptr) << "rounding near 2^31 must not wrap";
    auto* zeroed = static_cast<unsigned char*>(TqCalloc(10, 7));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 70; ++i) {
        EXPECT_EQ(zeroed[i], 0);
    }
    TqFree(zeroed);
}

// The bytes seed + 7 i (mod 256) for every i of the largest allocation. Byte i of seed s is
// byte i + 183 s of seed 0 (183 is 7's inverse mod 256), so every seed's bytes are one run
// of this table: a fill is a copy and a check a compare, which the seeded run does a
// million times.
const unsigned char* SeedPattern(unsigned char seed)
{
    static const std::vector<unsigned char> table = [] {
        std::vector<unsigned char> bytes(65536 + 256);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i * 7);
        return bytes;
    }();
    return table.data() + (183 * seed) % 256;
}

void Fill(void* memory, int length, unsigned char seed)
{
    std::memcpy(memory, SeedPattern(seed), static_cast<size_t>(length));
}

bool Holds(const void* memory, int length, unsigned char seed)
{
    return std::memcmp(memory, SeedPattern(seed), static_cast<size_t>(length)) == 0;
}

TEST_F(MemPool, ReallocKeepsContentsAndThePointerWhereItCan)
{
    EXPECT_EQ(TqRealloc(nullptr, 0), nullptr);
    void* p = TqRealloc(nullptr, 40);
    ASSERT_NE(p, nullptr);
    Fill(p, 40, 1);
    void* grown = TqRealloc(p, 400);
    EXPECT_EQ(grown, p) << "grows into the free chunk after it";
    EXPECT_TRUE(Holds(grown, 40, 1));
    void* fence = TqMalloc(16);
    void* shrunk = TqRealloc(grown, 100);
    EXPECT_EQ(shrunk, p);
    EXPECT_EQ(PayloadSize(shrunk), 112u);
    EXPECT_FALSE(PackInUse(ChunkAfter(ChunkOf(shrunk)))) << "the cut-off tail is free";
    void* moved = TqRealloc(shrunk, 5000);
    EXPECT_NE(moved, shrunk) << "the fence forces a move";
    EXPECT_TRUE(Holds(moved, 40, 1));
    void* large = TqRealloc(moved, 30000);
    EXPECT_EQ(PayloadOf(gpMemPool->heapLarge), large);
    EXPECT_TRUE(Holds(large, 40, 1));
    void* larger = TqRealloc(large, 60000);
    EXPECT_TRUE(Holds(larger, 40, 1));
    void* small = TqRealloc(larger, 200);
    EXPECT_EQ(gpMemPool->heapLarge, nullptr) << "a large block shrunk below the threshold moves to the ring";
    EXPECT_TRUE(Holds(small, 40, 1));
    EXPECT_EQ(PoolProblems(), "");
    EXPECT_EQ(TqRealloc(small, 0), nullptr);
    EXPECT_EQ(TqRealloc(fence, -5), nullptr);
    TqFree(fence);
}

// The quiet requests a C library's hooks make (expat's) give null where a plain one would
// end the operation, small or large, new or grown, and then leave the pool whole.
TEST_F(MemPool, AQuietRequestThatCannotBeMetGivesNullAndGoesOn)
{
    void* small = TqMalloc(64);
    Fill(small, 64, 3);
    std::vector<void*> held = SpendEverything();
    EXPECT_EQ(TqTryMalloc(10239), nullptr);
    EXPECT_EQ(TqTryMalloc(10240), nullptr);
    EXPECT_EQ(TqTryRealloc(small, 10000), nullptr);
    EXPECT_EQ(TqTryRealloc(nullptr, 10239), nullptr);
    EXPECT_TRUE(Holds(small, 64, 3));
    EXPECT_EQ(Tqcontext.fatalErrorPending, 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 0);
    EXPECT_EQ(PoolProblems(), "");
    // Quiet no longer, a small request ends the operation again.
    EXPECT_EQ(FennikEscapePoint(-1,
                                [] {
                                    TqMalloc(10239);
                                    return 1;
                                }),
              -1);
    held.push_back(small);
    for (void* p : held) {
        TqFree(p);
    }
}

// Each request answered with null is counted, quiet or not, new or grown, so that work which
// gives up on a null can tell a shortage from data it could not read; a met request, a size
// of zero and a free are not.
TEST_F(MemPool, RequestsAnsweredWithNullAreCounted)
{
    const long before = TqUnmetHeapRequests();
    void* small = TqMalloc(64);
    EXPECT_EQ(TqMalloc(0), nullptr);
    EXPECT_EQ(TqRealloc(TqMalloc(32), 0), nullptr);
    EXPECT_EQ(TqUnmetHeapRequests(), before);
    std::vector<void*> held = SpendEverything();
    EXPECT_EQ(TqTryMalloc(10239), nullptr);
    EXPECT_EQ(TqMalloc(10240), nullptr);
    EXPECT_EQ(TqTryRealloc(small, 10000), nullptr);
    EXPECT_EQ(TqUnmetHeapRequests(), before + 3);
    held.push_back(small);
    for (void* p : held) {
        TqFree(p);
    }
    rt::RefuseHeapPoolRequest(1);
    EXPECT_EQ(TqTryMalloc(64), nullptr);
    EXPECT_EQ(TqUnmetHeapRequests(), before + 4);
}

TEST_F(MemPool, AReallocThatCannotBeMetKeepsTheOldBlock)
{
    void* large = TqMalloc(20000);
    Fill(large, 20000, 9);
    std::vector<void*> held = SpendEverything();
    EXPECT_EQ(TqRealloc(large, 40000), nullptr) << "no budget for a bigger block, no room in the ring";
    EXPECT_TRUE(Holds(large, 20000, 9));
    gpMemPool->budget = INT_MAX;
    porting::RefuseHeapRequest(1, true);
    EXPECT_EQ(TqRealloc(large, 40000), nullptr) << "the platform refuses every way";
    porting::RefuseHeapRequest(0);
    EXPECT_TRUE(Holds(large, 20000, 9));
    EXPECT_EQ(Tqcontext.fatalErrorPending, 0);
    EXPECT_EQ(PoolProblems(), "");
    held.push_back(large);
    for (void* p : held) {
        TqFree(p);
    }
}

// The platform refuses one request, at each step of a run that takes every road to it in
// turn (first blocks, ring growth, large blocks, large reallocs both ways): whatever failed
// gave null, the rest kept its contents, and every block goes back in the end.
TEST_F(MemPool, APlatformRefusalAtAnyStepLeavesThePoolsWhole)
{
    struct Held {
        void* memory;
        int size;
        bool font;
    };
    long baseline = porting::OutstandingHeapBlocks();
    int32_t budget = gpMemPool->budget;
    for (long refused = 1;; ++refused) {
        SCOPED_TRACE("request " + std::to_string(refused) + " refused");
        gpMemPool->budget = budget;
        porting::RefuseHeapRequest(refused);
        std::vector<Held> held(4);
        auto check = [&held](const char* step) {
            for (size_t i = 0; i < held.size(); ++i) {
                if (held[i].memory != nullptr) {
                    auto seed = static_cast<unsigned char>(i);
                    EXPECT_TRUE(Holds(held[i].memory, held[i].size, seed)) << step << ", allocation " << i;
                }
            }
            EXPECT_EQ(PoolProblems(), "") << step;
        };
        auto keep = [&held](size_t index, void* memory, int size, bool font = false) {
            if (index >= held.size()) {
                held.resize(index + 1);
            }
            held[index] = {memory, size, font};
            if (memory != nullptr) {
                Fill(memory, size, static_cast<unsigned char>(index));
            }
        };
        auto resize = [&held](size_t index, int size) {
            Held& one = held[index];
            if (void* moved = TqRealloc(one.memory, size); moved != nullptr && one.memory != nullptr) {
                one = {moved, std::min(one.size, size), false};
            } else if (one.memory == nullptr) {
                TqFree(moved);
            }
        };
        keep(0, TqMalloc(100), 100);
        keep(1, TqMalloc(20000), 20000);
        keep(2, TqSysMalloc(50), 50, true);
        keep(3, TqMalloc(60000), 60000);
        check("first allocations");
        resize(1, 40000);
        check("large grown");
        resize(0, 30000);
        check("chunk moved to a large block");
        for (size_t i = 4; i < 34; ++i) {
            keep(i, TqMalloc(5000), 5000);
        }
        check("ring grown");
        resize(3, 100);
        check("large moved to the ring");
        for (const Held& one : held) {
            one.font ? TqSysFree(one.memory) : TqFree(one.memory);
        }
        FennikSysMemFree();
        EXPECT_EQ(porting::OutstandingHeapBlocks(), baseline);
        bool ranOutOfRequests = porting::HeapRefusalPending();
        porting::RefuseHeapRequest(0);
        Tqcontext.fatalErrorPending = 0;
        if (ranOutOfRequests) {
            break;  // every request of the run has been refused once
        }
    }
}

TEST_F(MemPool, AGrownHeapBlockBecomesCurrentOnlyWhenTheFileTypeAsks)
{
    for (uint32_t makesCurrent : {0u, 1u}) {
        gMemoryMap.growMakesCurrent = makesCurrent;
        std::vector<void*> held;
        _B_MEMORY* first = nullptr;
        while (gpMemPool->heapRing == nullptr || gpMemPool->heapRing->next == gpMemPool->heapRing) {
            held.push_back(TqMalloc(8000));
            first = first != nullptr ? first : gpMemPool->heapRing;
        }
        EXPECT_EQ(gpMemPool->heapRing != first, makesCurrent == 1);
        for (void* p : held) {
            TqFree(p);
        }
        EXPECT_EQ(gpMemPool->heapRing, nullptr);
    }
}

TEST_F(MemPool, FileTypesThatMakeGrownBlocksCurrent)
{
    for (int id = -2; id <= 42; ++id) {
        bool expected = id == 0 || (id >= 2 && id <= 5) || (id >= 7 && id <= 18) || id == 20 || id == 35 || id == 40;
        SetMemoryMapFlagByFileType(id);
        EXPECT_EQ(gMemoryMap.growMakesCurrent, expected ? 1u : 0u) << id;
    }
}

TEST_F(MemPool, TheMemoryMapLeavesTheBudgetAfterTheFixedRegions)
{
    int size = 36700160;
    InitMemoryMap(size);
    EXPECT_EQ(size, 36207580);
    EXPECT_EQ(gMemoryMap.heapBlockSize, 65536);
    EXPECT_EQ(gMemoryMap.heapLargeThreshold, 10240u);
    EXPECT_EQ(gMemoryMap.growMakesCurrent, 0u);
}

TEST_F(MemPool, TheFreeFiguresCountTheRingAndWhatTheBudgetStillAllows)
{
    int32_t reserve = FreeBlockReserve();
    EXPECT_EQ(GetCurrentAvailableMemory(), reserve) << "an empty ring counts nothing";
    void* p = TqMalloc(1000);
    int64_t area = ((int64_t{gpMemPool->budget} - gpMemPool->used - static_cast<int64_t>(kRingBlockHeader)) & ~15) -
                   static_cast<int64_t>(kPackHeader);
    EXPECT_EQ(FreeBlockReserve(), area);
    EXPECT_EQ(GetCurrentAvailableMemory(), FreeBlockReserve() + static_cast<int>(gpMemPool->heapRing->totalFree));
    EXPECT_EQ(GetMaxFreeMemoryPacketSize(), FreeBlockReserve());
    gpMemPool->budget = gpMemPool->used;
    EXPECT_EQ(GetMaxFreeMemoryPacketSize(), static_cast<int>(gpMemPool->heapRing->maxFree));
    gpMemPool->budget = INT_MAX;
    TqFree(p);
}

TEST_F(MemPool, ThePlatformRefusingTheFirstHeapBlockEndsTheOperation)
{
    porting::RefuseHeapRequest(1, true);
    int result = FennikEscapePoint(0, [] { return TqMalloc(10) != nullptr ? 1 : 2; });
    porting::RefuseHeapRequest(0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gpMemPool->heapReady, 0);
    EXPECT_LE(gpMemPool->budget, 2097151) << "the budget was lowered step by step first";
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
}

TEST_F(MemPool, TheFontPoolKeepsItsOwnRing)
{
    void* glyphs = TqSysMalloc(300);
    ASSERT_NE(gpMemPool->fontRing, nullptr);
    EXPECT_EQ(gpMemPool->heapRing, nullptr);
    void* face = TqSysRealloc(nullptr, 20000);
    EXPECT_EQ(PayloadOf(gpMemPool->fontLarge), face);
    void* zeroed = TqSysCalloc(4, 4);
    TqFree(glyphs);  // not the heap's: ignored
    EXPECT_TRUE(PackInUse(ChunkOf(glyphs)));
    EXPECT_EQ(PoolProblems(), "");
    TqSysFree(zeroed);
    TqSysFree(glyphs);
    EXPECT_EQ(gpMemPool->fontRing, nullptr) << "an emptied font block goes back too";
    FennikSysMemFree();
    EXPECT_EQ(gpMemPool->fontLarge, nullptr);
    EXPECT_EQ(gpMemPool->used, 0);
}

TEST_F(MemPool, DroppingTheHeapReleasesEveryBlockAtOnce)
{
    for (int i = 0; i < 40; ++i) {
        TqMalloc(3000 + i * 100);
    }
    TqMalloc(50000);
    FennikHeapMemFree();
    EXPECT_EQ(gpMemPool->heapRing, nullptr);
    EXPECT_EQ(gpMemPool->heapLarge, nullptr);
    EXPECT_EQ(gpMemPool->heapReady, 0);
    EXPECT_EQ(gpMemPool->used, 0);
}

// A long mixed run of malloc, realloc and free, from 8 bytes to 64 KB, with the contents
// of every live allocation checked and the pools walked after every step.
TEST_F(MemPool, ASeededRunKeepsThePoolsWhole)
{
    struct Live {
        void* memory = nullptr;
        int size = 0;
        unsigned char seed = 0;
    };
    std::vector<Live> live(48);
    std::mt19937 random(20261217);
    auto pickSize = [&] {
        int bucket = static_cast<int>(random() % 100);
        int limit = bucket < 80 ? 256 : bucket < 97 ? 8192 : 65536;
        return 8 + static_cast<int>(random() % static_cast<unsigned>(limit - 7));
    };
    for (int step = 0; step < 200000; ++step) {
        Live& slot = live[random() % live.size()];
        unsigned action = random() % 3;
        if (slot.memory != nullptr) {
            ASSERT_TRUE(Holds(slot.memory, slot.size, slot.seed)) << "step " << step;
        }
        if (slot.memory == nullptr || action == 0) {
            TqFree(slot.memory);
            slot.size = pickSize();
            slot.memory = TqMalloc(slot.size);
            slot.seed = static_cast<unsigned char>(step);
            ASSERT_NE(slot.memory, nullptr) << "step " << step;
            Fill(slot.memory, slot.size, slot.seed);
        } else if (action == 1) {
            int size = pickSize();
            void* moved = TqRealloc(slot.memory, size);
            ASSERT_NE(moved, nullptr) << "step " << step;
            ASSERT_TRUE(Holds(moved, std::min(size, slot.size), slot.seed)) << "step " << step;
            slot.memory = moved;
            slot.size = size;
            Fill(slot.memory, slot.size, slot.seed);
        } else {
            TqFree(slot.memory);
            slot = Live{};
        }
        std::string problems = PoolProblems();
        ASSERT_EQ(problems, "") << "step " << step;
        // The shadow is walked less often: a block's worth of bytes at every step would
        // make the run minutes long.
        if (step % 1000 == 999) {
            ASSERT_EQ(PoisonProblems(), "") << "step " << step;
            for (const Live& held : live) {
                ASSERT_TRUE(held.memory == nullptr || ExposedAsAsked(held.memory, held.size)) << "step " << step;
            }
        }
    }
    for (Live& slot : live) {
        TqFree(slot.memory);
    }
    EXPECT_EQ(gpMemPool->heapRing, nullptr);
    EXPECT_EQ(gpMemPool->heapLarge, nullptr);
    EXPECT_EQ(gpMemPool->used, 0);
}

// The heap ring as a request finds it, walked the plain way: the current block, then the
// ring onwards, each free list from its smallest chunk. `chunk` is null when nothing fits,
// and a grown block then goes in before `block`.
struct RingChoice {
    _B_MEMORY* block = nullptr;
    pack* chunk = nullptr;
};

RingChoice FirstFitInRingOrder(size_t n)
{
    _B_MEMORY* current = gpMemPool->heapRing;
    if (current == nullptr) {
        return {};
    }
    _B_MEMORY* block = current;
    do {
        for (pack* chunk = block->freeList; chunk != nullptr; chunk = PackLinks(chunk).next) {
            if (PackSize(chunk) >= n) {
                return {block, chunk};
            }
        }
        block = block->next;
    } while (block != current);
    return {current, nullptr};
}

std::vector<_B_MEMORY*> RingBlocks()
{
    std::vector<_B_MEMORY*> blocks;
    if (_B_MEMORY* ring = gpMemPool->heapRing) {
        _B_MEMORY* block = ring;
        do {
            blocks.push_back(block);
            block = block->next;
        } while (block != ring);
    }
    return blocks;
}

_B_MEMORY* BlockHolding(const std::vector<_B_MEMORY*>& blocks, const void* payload)
{
    for (_B_MEMORY* block : blocks) {
        if (payload >= block->start && payload < block->end) {
            return block;
        }
    }
    return nullptr;
}

// Checks one request against the plain walk: the same chunk when one fits, else a block
// grown in before the current one and its first chunk, else (large requests only) a
// large block or a refusal. Empty when it holds.
std::string RequestAgainstRingOrder(int size, bool growMakesCurrent, void*& got)
{
    const size_t n = (static_cast<size_t>(size) + kGranule - 1) & ~(kGranule - 1);
    const bool large = n >= gMemoryMap.heapLargeThreshold;
    const RingChoice expected = FirstFitInRingOrder(n);
    const std::vector<_B_MEMORY*> before = RingBlocks();
    _B_MEMORY* current = gpMemPool->heapRing;
    got = TqMalloc(size);
    const std::vector<_B_MEMORY*> after = RingBlocks();
    if (got == nullptr) {
        if (!large || expected.chunk != nullptr || after != before) {
            return "refused though the ring could serve it or was changed";
        }
        return "";
    }
    if (_B_MEMORY* old = BlockHolding(before, got)) {
        if (expected.chunk == nullptr || old != expected.block || got != PayloadOf(expected.chunk)) {
            return "served by another chunk than the first fit in ring order";
        }
        return "";
    }
    if (_B_MEMORY* grown = BlockHolding(after, got)) {
        if (expected.chunk != nullptr) {
            return "grew the ring though a block could serve it";
        }
        if (got != PayloadOf(grown->first) || (current != nullptr && grown->next != expected.block)) {
            return "grown block out of its place";
        }
        if (gpMemPool->heapRing != (growMakesCurrent || current == nullptr ? grown : current)) {
            return "wrong current block after growth";
        }
        return "";
    }
    return large ? "" : "a small request served outside the ring";
}

// A long run of requests and frees of many sizes over a ring of over a hundred blocks, with
// spells where the budget is spent and large requests are refused or served by the ring:
// every chunk handed out is the one a plain walk of the ring picks, and every refusal one
// the walk confirms.
TEST_F(MemPool, EveryRequestTakesTheFirstFitInRingOrder)
{
    for (uint32_t makesCurrent : {0u, 1u}) {
        SCOPED_TRACE(makesCurrent);
        gMemoryMap.growMakesCurrent = makesCurrent;
        gpMemPool->budget = 4 << 20;
        std::vector<void*> live(400);
        live[0] = TqMalloc(16);  // sets the heap up, which lays out the standard sizes
        gMemoryMap.heapBlockSize = 16384;
        std::mt19937 random(20270102 + makesCurrent);
        bool spent = false;
        for (int step = 0; step < 20000; ++step) {
            if (step % 2000 == 1900 || step % 2000 == 1950) {
                spent = !spent;
                gpMemPool->budget = spent ? gpMemPool->used : 4 << 20;
            }
            void*& slot = live[random() % live.size()];
            if (slot != nullptr) {
                TqFree(slot);
                slot = nullptr;
                continue;
            }
            const unsigned bucket = random() % 100;
            int size = bucket < 80   ? 16 + static_cast<int>(random() % 240)
                       : bucket < 97 ? 256 + static_cast<int>(random() % 2800)
                                     : 10240 + static_cast<int>(random() % 5000);
            if (spent && size < 10240) {
                continue;
            }
            if (spent) {
                gpMemPool->budget = gpMemPool->used;  // what frees gave back stays spent
            }
            ASSERT_EQ(RequestAgainstRingOrder(size, makesCurrent != 0, slot), "")
                << "step " << step << ", " << size << " bytes";
            ASSERT_EQ(PoolProblems(), "") << "step " << step;
        }
        for (void* p : live) {
            TqFree(p);
        }
        EXPECT_EQ(gpMemPool->heapRing, nullptr);
    }
}

// Fills the ring up to `blocks` blocks, each left with no room for a narrow chunk: a
// 3000-byte chunk and a 440-byte one in the rest of each 4096-byte block.
constexpr int kWide = 3000;
constexpr int kNarrow = 440;
constexpr size_t kNarrowPayload = 448;

void FillFullBlocks(uint32_t blocks, std::vector<void*>& held)
{
    while (gpMemPool->heapBlocks.count < blocks) {
        held.push_back(TqMalloc(kWide));
        held.push_back(TqMalloc(kNarrow));
    }
    // The first block's rest takes a few narrow chunks of later pairs: what those left is
    // taken now.
    const auto roomForANarrowChunk = [](const _B_MEMORY* block) { return block->maxFree >= kNarrowPayload; };
    while (std::ranges::any_of(RingBlocks(), roomForANarrowChunk)) {
        held.push_back(TqMalloc(kNarrow));
    }
}

// Frees a narrow chunk of the block a walk of the ring reaches last, then asks for one:
// the search steps of that request, which must be served by the hole.
long SearchStepsToTheLastBlock(std::vector<void*>& held)
{
    const std::vector<_B_MEMORY*> blocks = RingBlocks();
    const auto hole = std::find_if(held.begin(), held.end(), [&](void* p) {
        return BlockHolding({blocks.back()}, p) != nullptr && PayloadSize(p) == kNarrowPayload;
    });
    if (hole == held.end()) {
        ADD_FAILURE() << "no narrow chunk in the ring's last block";
        return LONG_MAX;
    }
    void* freed = *hole;
    TqFree(freed);
    const long before = PoolBlockSearchSteps();
    *hole = TqMalloc(kNarrow);
    const long steps = PoolBlockSearchSteps() - before;
    EXPECT_EQ(*hole, freed) << "the only hole of the ring serves the request";
    EXPECT_EQ(RingBlocks(), blocks);
    return steps;
}

// A request's search for a block does not grow with the blocks in use: a hole in the block
// a walk of the ring reaches last is found among 2,000 full blocks, whether grown blocks go
// last or become the current one, in no more steps than a walk of a few dozen blocks.
TEST_F(MemPool, ARequestsSearchForABlockStaysBoundedAmongThousandsOfFullBlocks)
{
    constexpr long kBound = 64;
    for (uint32_t makesCurrent : {0u, 1u}) {
        SCOPED_TRACE(makesCurrent);
        gpMemPool->budget = 64 << 20;
        std::vector<void*> held{TqMalloc(16)};  // sets the heap up, which lays out the standard sizes
        gMemoryMap.heapBlockSize = 4096;
        gMemoryMap.growMakesCurrent = makesCurrent;
        FillFullBlocks(10, held);
        EXPECT_LE(SearchStepsToTheLastBlock(held), kBound) << "among 10 blocks";
        FillFullBlocks(2000, held);
        EXPECT_LE(SearchStepsToTheLastBlock(held), kBound) << "among 2000 blocks";
        EXPECT_EQ(PoolProblems(), "");
        for (void* p : held) {
            TqFree(p);
        }
        EXPECT_EQ(gpMemPool->heapRing, nullptr);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Engine code that reads freed memory or writes past its payload is caught on the spot.
using MemPoolDeathTest = EngineRuntime;

TEST_F(MemPoolDeathTest, ReadingAFreedBlockIsReported)
{
    auto* freed = static_cast<volatile char*>(TqMalloc(64));
    void* neighbour = TqMalloc(64);
    TqFree(const_cast<char*>(freed));
    EXPECT_DEATH((void)freed[0], "use-after-poison");
    TqFree(neighbour);
}

TEST_F(MemPoolDeathTest, WritingPastAPayloadIsReported)
{
    for (int size : {24, 32, 20000}) {
        auto* payload = static_cast<volatile char*>(TqMalloc(size));
        EXPECT_DEATH(payload[size] = 1, "use-after-poison|heap-buffer-overflow") << size;
        TqFree(const_cast<char*>(payload));
    }
}

// A payload shrunk in place gives its tail back as a chunk of its own, header included.
TEST_F(MemPoolDeathTest, WritingPastAShrunkPayloadIsReported)
{
    void* neighbour = TqMalloc(64);
    auto* payload = static_cast<volatile char*>(TqRealloc(TqMalloc(200), 10));
    ASSERT_EQ(PayloadSize(const_cast<char*>(payload)), kGranule) << "shrunk in place";
    for (size_t past : {kGranule, kGranule + kPackHeader / 2}) {
        EXPECT_DEATH(payload[past] = 1, "use-after-poison") << past;
    }
    TqFree(const_cast<char*>(payload));
    TqFree(neighbour);
}

TEST_F(MemPoolDeathTest, ChunkHeadersArePoisoned)
{
    auto* payload = static_cast<volatile char*>(TqMalloc(64));
    EXPECT_DEATH((void)payload[-1], "use-after-poison");
    TqFree(const_cast<char*>(payload));
}
#endif

}  // namespace
