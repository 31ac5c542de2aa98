#include <gtest/gtest.h>

#include <functional>

#include "wire_bytes.h"
#include "yx/base/maps.h"
#include "yx/testing/failing_allocator.h"

namespace {

YxObjectList integers(std::initializer_list<int32_t> values)
{
    YxObjectList list;
    for (int32_t v : values)
        list.addInt(v);
    return list;
}

// A list doubles as it grows, and a reservation makes room for all it asks: adding n elements
// read from a peer moves the array a few dozen times, not n / 16 times (n squared elements).
TEST(ObjectLists, GrowByDoublingAndReserveWhatIsAsked)
{
    YxObjectList list;
    for (int i = 0; i < 17; ++i)
        list.addInt(i);
    EXPECT_EQ(list.getCapacity(), 32u);
    for (int i = 17; i < 33; ++i)
        list.addInt(i);
    EXPECT_EQ(list.getCapacity(), 64u);
    YxObjectList reserved(100);
    EXPECT_EQ(reserved.getCapacity(), 100u);
    for (int i = 0; i < 101; ++i)
        reserved.addInt(i);
    EXPECT_EQ(reserved.getCapacity(), 200u);

    YxObjectList large;
    yx::testing::resetAllocationCount();
    for (int i = 0; i < 100000; ++i)
        ASSERT_EQ(large.add(YxObject()), yx::kOk);
    EXPECT_LE(yx::testing::allocationCount(), 20) << "arrays made for 100,000 elements";
    EXPECT_EQ(large.getSize(), 100000u);
}

TEST(ObjectLists, AccessorsAreSafeForAnyIndex)
{
    YxObjectList list;
    list.addLong(5);
    EXPECT_TRUE(list.getAt(1).isNull());
    EXPECT_EQ(list.getIntAt(0, 9), 9);
    EXPECT_EQ(list.getLongAt(0, 9), 5);
    EXPECT_EQ(list.getIntAt(7, 9), 9);
    EXPECT_FALSE(list.getBooleanAt(0, false));
}

TEST(ObjectLists, SortedIndexByBinarySearch)
{
    const YxObjectList ascending = integers({1, 3, 5});
    const int32_t probes[] = {0, 1, 2, 3, 4, 5, 6};
    const uint32_t expected[] = {0, 0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ascending.getSortedIndexFor(YxInteger(probes[i]), true), expected[i]) << probes[i];
    const YxObjectList descending = integers({5, 3, 1});
    const uint32_t expectedDown[] = {3, 2, 2, 1, 1, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(descending.getSortedIndexFor(YxInteger(probes[i]), false), expectedDown[i]) << probes[i];
    EXPECT_EQ(YxObjectList().getSortedIndexFor(YxInteger(1), true), 0u);
}

TEST(ObjectLists, EditingOperations)
{
    YxObjectList list = integers({1, 2, 3});
    list.insertAt(1, YxInteger(9));
    list.insertAt(4, YxInteger(8));
    EXPECT_EQ(yx::test::narrow(list.toString().c_str()), "[1, 9, 2, 3, 8]");
    EXPECT_EQ(YxInteger(list.removeAt(0)).getValue(), 1);
    list.reverse();
    EXPECT_EQ(yx::test::narrow(list.toString().c_str()), "[8, 3, 2, 9]");
    list.setAt(0, YxObject());
    list.appendList(list);
    EXPECT_EQ(yx::test::narrow(list.toString().c_str()), "[null, 3, 2, 9, null, 3, 2, 9]");
    YxObjectList one = integers({4});
    EXPECT_EQ(YxInteger(one.remove()).getValue(), 4);
    EXPECT_TRUE(one.isEmpty());
    EXPECT_TRUE(one.remove().isNull());
    for (int i = 0; i < 40; ++i)
        one.insertAt(0, YxInteger(i));
    EXPECT_EQ(one.getIntAt(39, -1), 0);
    EXPECT_EQ(one.getIntAt(0, -1), 39);
}

TEST(ObjectLists, CompareAndDeepClone)
{
    YxObjectList a, b;
    a.addInt(1);
    b.addLong(1);
    EXPECT_EQ(a.compare(b), 1);
    YxIntArrayMap map;
    map.putInt(1, 1);
    YxObjectList source;
    source.add(map);
    source.add(YxBlob(reinterpret_cast<const unsigned char*>("xyz"), 3));
    YxObjectList copy = source.deepClone();
    YxIntArrayMap(copy.getAt(0)).putInt(2, 2);
    EXPECT_EQ(YxIntArrayMap(source.getAt(0)).getCount(), 1);
    EXPECT_TRUE(copy.getAt(1).equals(source.getAt(1)));
    EXPECT_NE(copy.getAt(1).getData(), source.getAt(1).getData());
}

TEST(ObjectLists, RefusedGrowthLeavesTheListAsItWas)
{
    YxObjectList list;
    for (int i = 0; i < 16; ++i)
        list.addInt(i);
    const YxInteger extra(16);
    yx::testing::failAllocationsFrom(0);
    EXPECT_EQ(list.add(extra), yx::kOutOfMemory);
    EXPECT_EQ(list.insertAt(3, extra), yx::kOutOfMemory);
    yx::testing::allowAllocations();
    EXPECT_EQ(list.getSize(), 16u);
    EXPECT_EQ(list.getIntAt(3, -1), 3);
}

TEST(ObjectLists, AListWhoseDataCouldNotBeMadeReadsAsEmpty)
{
    yx::testing::failAllocationsFrom(0);
    YxObjectList list;
    yx::testing::allowAllocations();
    ASSERT_TRUE(list.isNull());
    EXPECT_EQ(list.getSize(), 0u);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(list.getAt(0).isNull());
    EXPECT_EQ(list.getLongAt(0, 7), 7);
    EXPECT_EQ(list.addLong(1), yx::kOutOfMemory);
}

TEST(ObjectLists, ANumberThatCouldNotBeMadeIsRefused)
{
    YxObjectList list;
    const std::function<YxResult()> adds[] = {[&] { return list.addShort(1); }, [&] { return list.addInt(1); },
                                              [&] { return list.addLong(1); }};
    for (const auto& add : adds) {
        yx::testing::failAllocationsFrom(0);
        const YxResult added = add();
        yx::testing::allowAllocations();
        EXPECT_EQ(added, yx::kOutOfMemory);
    }
    EXPECT_EQ(list.getSize(), 0u);
}

// Error values compare by the difference of their codes, which may be the most negative
// number: a descending search must still place the object after a larger one.
TEST(ObjectLists, SortedIndexOfErrorsWithExtremeCodes)
{
    YxObjectList descending;
    descending.add(YxError(0));
    EXPECT_EQ(descending.getSortedIndexFor(YxError(INT32_MIN), false), 1u);
    EXPECT_EQ(descending.getSortedIndexFor(YxError(INT32_MIN), true), 0u);
}

}  // namespace
