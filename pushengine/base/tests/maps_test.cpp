#include <gtest/gtest.h>

#include "wire_bytes.h"
#include "yx/base/maps.h"
#include "yx/testing/failing_allocator.h"

namespace {

using yx::test::text;

YxIntArrayMap mapOf(std::initializer_list<std::pair<int32_t, YxObject>> entries)
{
    YxIntArrayMap map;
    for (const auto& [key, value] : entries)
        map.put(key, value);
    return map;
}

TEST(IntArrayMaps, KeepInsertionOrderAndReplaceInPlace)
{
    YxIntArrayMap map = mapOf({{5, YxInteger(1)}, {3, YxInteger(2)}, {9, YxInteger(3)}});
    const YxObject old = map.put(3, YxInteger(4));
    EXPECT_EQ(YxInteger(old).getValue(), 2);
    EXPECT_EQ(text(map), "{5=1, 3=4, 9=3}");
    EXPECT_TRUE(map.remove(3).equals(YxInteger(4)));
    EXPECT_EQ(map.getKeyAt(1), 9);
    EXPECT_EQ(map.getCount(), 2);
    EXPECT_TRUE(map.remove(77).isNull());
    EXPECT_EQ(text(mapOf({{-1, YxObject()}})), "{4294967295=null}");
    EXPECT_EQ(text(YxIntArrayMap()), "{}");
}

TEST(IntArrayMaps, GrowByDoublingAndNeverShrink)
{
    YxIntArrayMap map;
    for (int32_t key = 0; key < 17; ++key) {
        map.putInt(key, key);
        EXPECT_EQ(map.getCapacity(), key < 8 ? 8 : key < 16 ? 16 : 32) << key;
    }
    map.remove(0);
    map.clear();
    EXPECT_EQ(map.getCapacity(), 32);
    EXPECT_EQ(YxIntArrayMap(20).getCapacity(), 20);
}

TEST(IntArrayMaps, RefusedGrowthLeavesTheMapAsItWas)
{
    YxIntArrayMap map;
    for (int32_t key = 0; key < 8; ++key)
        map.putInt(key, key);
    yx::testing::failAllocationsFrom(1);  // the integer is made, the arrays are not
    map.putInt(8, 8);
    yx::testing::allowAllocations();
    EXPECT_EQ(map.getCount(), 8);
    EXPECT_EQ(map.getCapacity(), 8);
    EXPECT_EQ(map.getInt(7, -1), 7);
}

TEST(IntArrayMaps, TypedGettersNeverConvert)
{
    YxBuffer buffer(8);
    buffer.append(reinterpret_cast<const unsigned char*>("ab"), 2);
    const YxIntArrayMap map = mapOf({{1, YxLong(int64_t{5})},
                                     {2, buffer},
                                     {3, YxString(u"s")},
                                     {4, YxBoolean(true)},
                                     {5, YxShort(3)},
                                     {6, YxDateTime(int64_t{7})},
                                     {7, YxError(1)},
                                     {8, YxObjectList()}});
    EXPECT_EQ(map.getInt(1, -9), -9);
    EXPECT_EQ(map.getLong(1, -9), 5);
    EXPECT_EQ(map.getBlob(2).getSize(), 2u);
    EXPECT_TRUE(map.getBlob(3).isNull());
    EXPECT_EQ(yx::test::narrow(map.getString(3).c_str()), "s");
    EXPECT_EQ(yx::test::narrow(map.getString(1, YxString(u"f")).c_str()), "f");
    EXPECT_TRUE(map.getString(99).isNull());
    EXPECT_TRUE(map.getBoolean(4, false));
    EXPECT_EQ(map.getShort(5, 0), 3);
    EXPECT_EQ(map.getDateTime(6).getMillisValue(), 7);
    EXPECT_EQ(map.getError(7).getCode(), 1);
    EXPECT_FALSE(map.getList(8).isNull());
    EXPECT_TRUE(map.getIntArrayMap(8).isNull());
    EXPECT_TRUE(map.getArrayMap(8).isNull());
}

TEST(IntArrayMaps, EqualityReadsMissingKeysAsNull)
{
    EXPECT_FALSE(mapOf({{1, YxInteger(2)}}).equals(mapOf({{1, YxInteger(2)}, {3, YxObject()}})));
    EXPECT_TRUE(mapOf({{1, YxObject()}}).equals(mapOf({{2, YxObject()}})));
    EXPECT_TRUE(mapOf({{1, YxInteger(2)}, {2, YxInteger(3)}}).equals(mapOf({{2, YxInteger(3)}, {1, YxInteger(2)}})));
    EXPECT_EQ(mapOf({{1, YxInteger(2)}}).compare(mapOf({{1, YxInteger(3)}})), 1);
}

TEST(IntArrayMaps, CompactDiffMaskAndValues)
{
    YxIntArrayMap sparse = mapOf({{1, YxObject()}, {2, YxInteger(7)}, {3, YxObject()}});
    sparse.compact();
    EXPECT_EQ(text(sparse), "{2=7}");
    EXPECT_EQ(text(mapOf({{1, YxInteger(2)}, {2, YxInteger(3)}}).diff(mapOf({{1, YxInteger(2)}}))), "{2=3}");
    EXPECT_EQ(text(mapOf({{1, YxObject()}}).diff(YxIntArrayMap())), "{}");
    const YxIntArrayMap full = mapOf({{1, YxInteger(1)}, {2, YxInteger(2)}, {3, YxInteger(3)}});
    EXPECT_EQ(text(full.applyKeyMask(mapOf({{3, YxObject()}, {1, YxObject()}}))), "{1=1, 3=3}");
    EXPECT_EQ(text(full.applyKeyMask(YxIntArrayMap(YxObject()))), "{1=1, 2=2, 3=3}");
    EXPECT_EQ(text(full.getValues()), "[1, 2, 3]");
    EXPECT_TRUE(full.containsValue(YxInteger(2)));
    EXPECT_FALSE(full.containsValue(YxObject()));
    EXPECT_TRUE(sparse.putIfNotNull(9, YxObject()).isNull());
    EXPECT_FALSE(sparse.containsKey(9));
}

TEST(IntArrayMaps, CopiedDataSharesTheValues)
{
    YxIntArrayMap source = mapOf({{2, YxString(u"a")}, {1, YxInteger(7)}});
    YxIntArrayMap copy(new YxIntArrayMapData(yx::dataOf<YxIntArrayMapData>(source)));
    EXPECT_EQ(text(copy), "{2=\"a\", 1=7}");
    EXPECT_EQ(copy.getAt(0).getData(), source.getAt(0).getData());
    copy.putInt(3, 3);
    EXPECT_EQ(source.getCount(), 2);
}

TEST(IntArrayMaps, DeepCloneIsIndependent)
{
    YxObjectList inner;
    inner.addInt(1);
    const YxIntArrayMap source = mapOf({{1, inner}});
    YxIntArrayMap copy = source.deepClone();
    copy.getList(1).addInt(2);
    EXPECT_EQ(source.getList(1).getSize(), 1u);
    EXPECT_EQ(copy.getList(1).getSize(), 2u);
}

TEST(ArrayMaps, KeysCompareByTypeAndValue)
{
    YxArrayMap map;
    map.put(YxString(u"1"), YxInteger(1));
    map.put(YxInteger(1), YxInteger(2));
    map.put(YxString(u"1"), YxInteger(3));
    EXPECT_EQ(map.getCount(), 2);
    EXPECT_EQ(map.getInt(YxString(u"1"), 0), 3);
    EXPECT_EQ(text(map), "{\"1\", 3}, {1, 2}");
    EXPECT_EQ(text(YxArrayMap()), "");
    YxArrayMap copy = map.deepClone();
    EXPECT_NE(copy.getKeyAt(0).getData(), map.getKeyAt(0).getData());
    EXPECT_TRUE(copy.equals(map));
}

}  // namespace
