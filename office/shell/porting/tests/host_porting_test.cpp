#include <gtest/gtest.h>

#include <cstring>

#include "common/porting.h"
#include "porting/host_seams.h"

namespace {

uint32_t g_virtualTick = 0;
uint32_t VirtualTick() { return g_virtualTick; }

TEST(HostTick, ReadsTheSourceATestSets)
{
    porting::SetTickSource(VirtualTick);
    g_virtualTick = 1000;
    EXPECT_EQ(BGetTickCount(), 1000u);
    g_virtualTick = 1250;
    EXPECT_EQ(BGetElapsedTime(1000), 250);
    porting::SetTickSource(nullptr);
}

TEST(HostTick, ElapsedTimeSpansTheWrapAround)
{
    porting::SetTickSource(VirtualTick);
    g_virtualTick = 20;
    EXPECT_EQ(BGetElapsedTime(0xFFFFFFF0u), 36);
    porting::SetTickSource(nullptr);
}

TEST(HostMemory, SizesOfZeroOrBelowGiveNull)
{
    for (int size : {0, -1, -65536}) {
        EXPECT_EQ(BMalloc(size), nullptr) << size;
        EXPECT_EQ(BMallocEx(size), nullptr) << size;
        EXPECT_EQ(BFileMapMalloc(size), nullptr) << size;
    }
    BFree(nullptr);
    BFreeEx(nullptr);
    BFileMapFree(nullptr);
}

TEST(HostMemory, CountsTheBlocksOutAndRefusesTheNthRequest)
{
    long before = porting::OutstandingHeapBlocks();
    porting::RefuseHeapRequest(2);
    void* first = BMallocEx(64);
    EXPECT_NE(first, nullptr);
    EXPECT_TRUE(porting::HeapRefusalPending());
    EXPECT_EQ(BMallocEx(64), nullptr);
    EXPECT_FALSE(porting::HeapRefusalPending());
    void* third = BMalloc(64);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), before + 2);
    BFreeEx(first);
    BFree(third);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), before);
}

TEST(HostMemory, ARefusedReallocKeepsTheOldBlock)
{
    auto* block = static_cast<char*>(BMallocEx(16));
    std::memcpy(block, "kept", 5);
    porting::RefuseHeapRequest(1);
    EXPECT_EQ(BRealloc(block, 1 << 20), nullptr);
    EXPECT_STREQ(block, "kept");
    auto* grown = static_cast<char*>(BRealloc(block, 1 << 20));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "kept");
    BFreeEx(grown);
}

TEST(HostMemory, StickyRefusalLastsUntilCleared)
{
    porting::RefuseHeapRequest(1, true);
    EXPECT_TRUE(porting::HeapRefusalPending());
    EXPECT_EQ(BMallocEx(8), nullptr);
    EXPECT_FALSE(porting::HeapRefusalPending()) << "it has come, and goes on";
    EXPECT_EQ(BMallocEx(8), nullptr);
    porting::RefuseHeapRequest(0);
    void* block = BMallocEx(8);
    EXPECT_NE(block, nullptr);
    BFreeEx(block);
}

std::string g_traced;
void Collect(const char* message) { g_traced += message; }

TEST(HostTrace, DropsLinesUntilASinkIsSet)
{
    g_traced.clear();
    BTrace("dropped\n");
    porting::SetTraceSink(Collect);
    BTrace("kept\n");
    BTrace(nullptr);
    porting::SetTraceSink(nullptr);
    EXPECT_EQ(g_traced, "kept\n");
}

TEST(HostTrace, TheEngineFormatsRefuseStoresThroughArguments)
{
    char buffer[32] = "untouched";
    EXPECT_EQ(TqSprintf(buffer, "%d-%s", 42, "x"), 4);
    EXPECT_STREQ(buffer, "42-x");
    int stored = 0;
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(TqSprintf(buffer, "ab%n", &stored), -1);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(TqSprintf(nullptr, "x"), -1);
    porting::SetTraceSink(Collect);
    g_traced.clear();
    TqTrace("%s", "dropped");
    BErrorTrace("%s", "dropped");
    porting::SetTraceSink(nullptr);
    EXPECT_EQ(g_traced, "") << "only BTrace reaches the sink";
}

}  // namespace
