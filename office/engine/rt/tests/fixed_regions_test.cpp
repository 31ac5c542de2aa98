// The fixed regions: which region serves a request, splitting, merging on free, and frees
// the walk does not reach exactly.
#include <gtest/gtest.h>

#include "pool_check.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt_fixture.h"

namespace {

using namespace rt;
using rt_testing::EngineRuntime;
using rt_testing::RegionProblems;

using FixedRegions = EngineRuntime;

bool Inside(const _B_MEMORY* region, const void* payload)
{
    auto* at = static_cast<const char*>(payload);
    return at >= region->start && at < region->end;
}

// 65,535 bytes are asked of the 32 KB event region, which cannot hold them, though the
// stack region could.
TEST_F(FixedRegions, StackSizedRequestsGoToTheStackRegion)
{
    enum Where { kStack, kEvents, kNowhere };
    struct Case {
        int size;
        Where where;
    } cases[] = {{65536, kStack}, {200000, kStack}, {65535, kNowhere}, {32000, kEvents}, {1, kEvents}};
    for (const Case& c : cases) {
        void* memory = TqThreadMalloc(c.size);
        EXPECT_EQ(memory != nullptr && Inside(gpFennikThreadStackMem, memory), c.where == kStack) << c.size;
        EXPECT_EQ(memory != nullptr && Inside(gpFennikEventMem, memory), c.where == kEvents) << c.size;
        EXPECT_EQ(memory == nullptr, c.where == kNowhere) << c.size;
        TqThreadFree(memory);
    }
    EXPECT_EQ(TqThreadMalloc(0), nullptr);
    EXPECT_EQ(TqThreadMalloc(-4), nullptr);
    EXPECT_EQ(RegionProblems(), "");
}

TEST_F(FixedRegions, ARegionThatIsFullGivesNullWithoutEndingTheOperation)
{
    std::vector<void*> stacks;
    while (void* stack = TqThreadMalloc(131072)) {
        stacks.push_back(stack);
    }
    EXPECT_EQ(stacks.size(), 3u) << "459,776 bytes hold three 128 KB stacks";
    EXPECT_EQ(Tqcontext.fatalErrorPending, 0);
    for (void* stack : stacks) {
        TqThreadFree(stack);
    }
    EXPECT_EQ(gpFennikThreadStackMem->freeList, gpFennikThreadStackMem->first);
    EXPECT_EQ(PackSize(gpFennikThreadStackMem->first),
              static_cast<size_t>(gpFennikThreadStackMem->usable) - kPackHeader);
}

TEST_F(FixedRegions, FreedNeighboursMergeInAnyOrder)
{
    for (int order = 0; order < 6; ++order) {
        void* pieces[3] = {TqThreadMalloc(70000), TqThreadMalloc(70000), TqThreadMalloc(70000)};
        int sequences[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (int index : sequences[order]) {
            TqThreadFree(pieces[index]);
            ASSERT_EQ(RegionProblems(), "") << "order " << order;
        }
        EXPECT_EQ(gpFennikThreadStackMem->freeList, gpFennikThreadStackMem->first) << "order " << order;
    }
}

TEST_F(FixedRegions, FreesTheWalkDoesNotReachExactlyChangeNothing)
{
    auto* piece = static_cast<char*>(TqThreadMalloc(100));
    void* other = TqThreadMalloc(100);
    pack* freeBefore = gpFennikEventMem->freeList;
    TqThreadFree(piece + 16);
    TqThreadFree(piece + 8);
    int local = 0;
    TqThreadFree(&local);
    TqThreadFree(nullptr);
    EXPECT_EQ(gpFennikEventMem->freeList, freeBefore);
    TqThreadFree(piece);
    TqThreadFree(piece);
    EXPECT_EQ(RegionProblems(), "");
    TqThreadFree(other);
}

TEST_F(FixedRegions, SmallRequestsSplitTheFreeChunk)
{
    void* a = TqThreadMalloc(24);
    void* b = TqThreadMalloc(24);
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), static_cast<ptrdiff_t>(32 + kPackHeader));
    TqThreadFree(a);
    TqThreadFree(b);
}

}  // namespace
