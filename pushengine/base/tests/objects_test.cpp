#include <gtest/gtest.h>

#include "wire_bytes.h"
#include "yx/base/maps.h"
#include "yx/testing/failing_allocator.h"

namespace {

using yx::test::text;

TEST(TypedObjects, NullHandleBehavesAsTheNullValue)
{
    const YxObject none;
    EXPECT_EQ(none.getType(), YX_TYPE_NULL);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(text(none), "null");
    EXPECT_EQ(yx::test::toHex(yx::test::serialize(none)), "00");
    EXPECT_EQ(none.compare(YxObject()), 0);
    EXPECT_EQ(none.compare(YxInteger(1)), 1);
    EXPECT_EQ(none.getHash(), 0u);
    EXPECT_TRUE(none.clone().isNull());
    EXPECT_TRUE(none.isCompatibleType(YX_TYPE_NULL));
    EXPECT_FALSE(none.isCompatibleType(YX_TYPE_INTEGER));
}

TEST(TypedObjects, HandlesShareTheirDataAndCountIt)
{
    YxInteger a(5);
    EXPECT_EQ(a.getData()->getRefCount(), 1);
    {
        YxObject b(a);
        EXPECT_EQ(a.getData()->getRefCount(), 2);
        YxObject c;
        c = b;
        EXPECT_EQ(a.getData()->getRefCount(), 3);
        const auto& same = c;
        c = same;
        c = a;
        EXPECT_EQ(a.getData()->getRefCount(), 3);
        EXPECT_FALSE(c.addObjectReference(a.getData()));
    }
    EXPECT_EQ(a.getData()->getRefCount(), 1);
    YxObject clone = a.clone();
    EXPECT_NE(clone.getData(), a.getData());
    EXPECT_TRUE(clone.equals(a));
}

TEST(TypedObjects, ComparesByTypeThenValue)
{
    struct Case {
        const char* what;
        YxObject a, b;
        int32_t expected;
    };
    const unsigned char three[] = {1, 2, 3};
    YxBuffer buffer(64);
    buffer.append(three, 3);
    // clang-format off
    const Case cases[] = {
        {"true vs false", YxBoolean(true), YxBoolean(false), 1},
        {"false vs true", YxBoolean(false), YxBoolean(true), -1},
        {"short vs integer of the same value", YxShort(5), YxInteger(5), 1},
        {"integers", YxInteger(-3), YxInteger(2), -1},
        {"longs", YxLong(int64_t{9}), YxLong(int64_t{9}), 0},
        {"blob vs buffer with the same bytes", YxBlob(three, 3), buffer, 0},
        {"buffer vs blob", buffer, YxBlob(three, 3), 0},
        {"blobs of different sizes", YxBlob(three, 2), YxBlob(three, 3), 1},
        {"errors by code", YxError(3), YxError(5), -2},
        {"non-null vs null", YxInteger(0), YxObject(), 1},
        {"strings", YxString(u"a"), YxString(u"b"), -1},
        {"dates", YxDateTime(int64_t{2}), YxDateTime(int64_t{1}), 1},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(c.a.compare(c.b), c.expected) << c.what;
    EXPECT_EQ(YxBlob(three, 3).getHash(), buffer.getHash());
}

TEST(TypedObjects, TextDumps)
{
    const unsigned char bytes[] = {0xAB, 0x01};
    struct Case {
        YxObject value;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {YxBoolean(true), "true"},
        {YxShort(-7), "-7"},
        {YxInteger(42), "42"},
        {YxLong(int64_t{1}), "0x0000000000000001"},
        {YxLong(int64_t{-1}), "0xffffffffffffffff"},
        {YxBlob(bytes, 2), "<len=2, data=AB01>"},
        {YxBlob(uint32_t{0}), "<len=0, data=<null>>"},
        {YxError(1, 0xC0010004, YxString(u"d")), "{Error(code=1, result=0xc0010004, description='d')}"},
        {YxError(2, YxError(1, 0xC0010005)),
         "{Error(code=2, result=0xc0010005, nested='{Error(code=1, result=0xc0010005)}')}"},
        {YxString(u"x"), "\"x\""},
        {YxDateTime(int64_t{1299488702004}), "2011/3/7 9:05:02.004"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(text(c.value), c.text);
}

TEST(TypedObjects, ErrorsTakeTheirResultByRule)
{
    EXPECT_EQ(YxError(5).getResult(), 0xC0010004u);
    EXPECT_EQ(YxError(0).getResult(), 0u);
    EXPECT_EQ(YxError(7, YxError(1, 0xC0010005)).getResult(), 0xC0010005u);
    EXPECT_EQ(YxError(7, YxString(u"d"), YxError(1, 0xC0030005)).getResult(), 0xC0030005u);
    EXPECT_EQ(YxError::ok().getCode(), 0);
    EXPECT_TRUE(YxError(1).getDescription().isNull());
    const YxError made = YxError::create(1, 0xC0010005, u"x %d", 3);
    EXPECT_EQ(yx::test::narrow(made.getDescription().c_str()), "x 3 [Err = Not found (0xc0010005)]");
    const YxError cloned(made.clone());
    EXPECT_EQ(cloned.getDescription().getData(), made.getDescription().getData());
}

TEST(TypedObjects, BufferGrowsAndKeepsItsBytesWhenGrowthFails)
{
    YxBuffer buffer(4);
    const unsigned char five[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(buffer.append(five, 5), yx::kOk);
    EXPECT_EQ(buffer.getCapacity(), 8u);
    ASSERT_EQ(buffer.append(buffer), yx::kOk);  // the bytes move as the buffer grows
    EXPECT_EQ(buffer.getSize(), 10u);
    EXPECT_EQ(buffer.getData()[9], 5);
    ASSERT_EQ(buffer.appendRepeatedBytes(0xEE, 3), yx::kOk);
    EXPECT_EQ(buffer.getSize(), 13u);
    yx::testing::failAllocationsFrom(0);
    EXPECT_EQ(buffer.appendRepeatedBytes(0, 100), yx::kOutOfMemory);
    EXPECT_EQ(buffer.append(five, 100), yx::kOutOfMemory);
    yx::testing::allowAllocations();
    EXPECT_EQ(buffer.getSize(), 13u);
    EXPECT_EQ(buffer.getData()[12], 0xEE);
    EXPECT_EQ(buffer.appendRepeatedBytes(0, 0xFFFFFFFF), yx::kOutOfMemory);
    YxBuffer empty;
    ASSERT_EQ(empty.append(five, 2), yx::kOk);
    EXPECT_EQ(empty.getSize(), 2u);
    YxBuffer none;
    EXPECT_EQ(none.appendRepeatedBytes(0xEE, 0), yx::kOk);  // no bytes to fill, none touched
    EXPECT_EQ(none.getSize(), 0u);
}

TEST(TypedObjects, CloningRunsOutOfMemoryWithoutLeaks)
{
    YxIntArrayMap record;
    record.put(1, YxString(u"text"));
    record.put(2, YxBlob(reinterpret_cast<const unsigned char*>("abc"), 3));
    YxObjectList list;
    for (int i = 0; i < 20; ++i)
        list.addInt(i);
    record.put(3, list);
    YxObject copy;
    yx::testing::runOutOfMemoryAtEachStep([&] { copy = record.clone(); },
                                          [&](bool ranOut) { EXPECT_EQ(copy.isNull(), ranOut); });
    EXPECT_TRUE(copy.equals(record));
}

// Booleans read from the wire are new data like every other value: a count of 1, owned by
// the handle that the reader returns.
TEST(TypedObjects, BooleansReadFromTheWireAreTheirOwnData)
{
    YxResult result;
    const YxObject first = yx::test::parse(yx::test::fromHex("01"), &result);
    const YxObject second = yx::test::parse(yx::test::fromHex("01"), &result);
    ASSERT_EQ(first.getType(), YX_TYPE_BOOLEAN);
    EXPECT_NE(first.getData(), second.getData());
    EXPECT_EQ(first.getData()->getRefCount(), 1);
}

}  // namespace
