#include <gtest/gtest.h>

#include "kwd/base.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Base::Collection;

TEST(DateTime, CountsMillisecondsFromYearOne)
{
    DateTime epoch;
    ASSERT_EQ(epoch.SetValue(1970, 1, 1), E_SUCCESS);
    EXPECT_EQ(epoch.GetTime().GetTicks(), DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime().GetTime().GetTicks(), 0);
    EXPECT_EQ(epoch.GetDayOfWeek(), 5);  // a Thursday

    DateTime t;
    ASSERT_EQ(t.SetValue(2012, 2, 29, 23, 59, 59, 999), E_SUCCESS);
    EXPECT_EQ(t.AddMilliseconds(1), E_SUCCESS);
    EXPECT_EQ(t.ToString(), String(L"2012-03-01 00:00:00.000"));
    ASSERT_EQ(t.SetValue(2012, 1, 31), E_SUCCESS);
    EXPECT_EQ(t.AddMonths(1), E_SUCCESS);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.AddYears(1), E_SUCCESS);
    EXPECT_EQ(t.GetDay(), 28);
}

TEST(DateTime, RefusesWhatIsNoDate)
{
    // clang-format off
    struct { int y, mo, d, h, mi, s; } bad[] = {
        {2011, 2, 29, 0, 0, 0}, {2011, 13, 1, 0, 0, 0}, {0, 1, 1, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0}, {2011, 1, 1, 24, 0, 0}, {2011, 4, 31, 0, 0, 0},
    };
    // clang-format on
    for (auto& c : bad) {
        DateTime t;
        EXPECT_EQ(t.SetValue(c.y, c.mo, c.d, c.h, c.mi, c.s), E_OUT_OF_RANGE) << c.y << "-" << c.mo << "-" << c.d;
    }
    DateTime max = DateTime::GetMaxValue();
    EXPECT_EQ(max.AddMilliseconds(1), E_OUT_OF_RANGE);
    EXPECT_EQ(max.ToString(), String(L"9999-12-31 23:59:59.999"));
}

TEST(DateTime, TextRoundTripsAndSortsAsTheInstants)
{
    DateTime a;
    DateTime b;
    a.SetValue(999, 12, 31, 23, 0, 0);
    b.SetValue(2010, 4, 22, 8, 5, 3, 7);
    EXPECT_LT(a.ToString().CompareTo(b.ToString()), 0);
    DateTime parsed;
    ASSERT_EQ(DateTime::Parse(b.ToString(), parsed), E_SUCCESS);
    EXPECT_EQ(parsed, b);
    EXPECT_EQ(DateTime::Parse(String(L"2010-02-30 00:00:00"), parsed), E_INVALID_FORMAT);
}

TEST(Numbers, ParseAndDecode)
{
    // clang-format off
    struct { const wchar_t* text; result parse; int parsed; result decode; int decoded; } cases[] = {
        {L"42",          E_SUCCESS,        42, E_SUCCESS,        42},
        {L"-7",          E_SUCCESS,        -7, E_SUCCESS,        -7},
        {L"0x1F",        E_INVALID_FORMAT, 0,  E_SUCCESS,        31},
        {L"#ff",         E_INVALID_FORMAT, 0,  E_SUCCESS,        255},
        {L"010",         E_SUCCESS,        10, E_SUCCESS,        8},
        {L"+5",          E_INVALID_FORMAT, 0,  E_INVALID_FORMAT, 0},
        {L" 5",          E_INVALID_FORMAT, 0,  E_INVALID_FORMAT, 0},
        {L"5x",          E_INVALID_FORMAT, 0,  E_INVALID_FORMAT, 0},
        {L"",            E_INVALID_FORMAT, 0,  E_INVALID_FORMAT, 0},
        {L"2147483648",  E_OUT_OF_RANGE,   0,  E_OUT_OF_RANGE,   0},
    };
    // clang-format on
    for (auto& c : cases) {
        int value = 0;
        EXPECT_EQ(Integer::Parse(String(c.text), value), c.parse) << c.text;
        EXPECT_EQ(value, c.parsed) << c.text;
        value = 0;
        EXPECT_EQ(Integer::Decode(String(c.text), value), c.decode) << c.text;
        EXPECT_EQ(value, c.decoded) << c.text;
    }
    long long big = 0;
    EXPECT_EQ(LongLong::Parse(String(L"9007199254740993"), big), E_SUCCESS);
    EXPECT_EQ(big, 9007199254740993LL);
    double d = 0;
    EXPECT_EQ(Double::Parse(String(L"2.5e3"), d), E_SUCCESS);
    EXPECT_EQ(d, 2500.0);
    EXPECT_TRUE(Integer(3).Equals(Integer(3)));
    EXPECT_FALSE(Integer(3).Equals(Long(3)));
}

namespace {

class ByValue : public IComparer {
public:
    result Compare(const Object& a, const Object& b, int& cmp) const override
    {
        cmp = static_cast<const Integer&>(a).ToValue() - static_cast<const Integer&>(b).ToValue();
        return E_SUCCESS;
    }
};

template <typename List>
class ObjectLists : public testing::Test {};
using ListKinds = testing::Types<ArrayList, LinkedList>;
TYPED_TEST_SUITE(ObjectLists, ListKinds);

}  // namespace

TYPED_TEST(ObjectLists, HoldPointersAndDeleteOnlyWhenAsked)
{
    TypeParam list;
    list.Construct(10);
    Integer kept(5);
    list.Add(*new Integer(3));
    list.Add(kept);
    list.InsertAt(*new Integer(9), 0);
    ASSERT_EQ(list.GetCount(), 3);
    int index = -1;
    EXPECT_EQ(list.IndexOf(Integer(5), index), E_SUCCESS);  // matched by Equals
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(GetLastResult(), E_OUT_OF_RANGE);

    list.Sort(ByValue());
    EXPECT_EQ(static_cast<const Integer*>(list.GetAt(0))->ToValue(), 3);
    EXPECT_EQ(static_cast<const Integer*>(list.GetAt(2))->ToValue(), 9);

    IEnumerator* walk = list.GetEnumeratorN();
    int sum = 0;
    while (walk->MoveNext() == E_SUCCESS) {
        sum += static_cast<Integer*>(walk->GetCurrent())->ToValue();
    }
    delete walk;
    EXPECT_EQ(sum, 17);

    EXPECT_EQ(list.Remove(kept), E_SUCCESS);  // not deleted: it lives on the stack
    list.RemoveAll(true);                     // deletes the two that were new
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(kept.ToValue(), 5);
}

TEST(HashMap, KeysMatchByValueAndRemovalsDeallocateOnRequest)
{
    HashMap map;
    map.Construct(16, 0.75f);
    EXPECT_EQ(map.Add(*new String(L"a"), *new Integer(1)), E_SUCCESS);
    String duplicate(L"a");
    Integer other(2);
    EXPECT_EQ(map.Add(duplicate, other), E_OBJ_ALREADY_EXIST);
    const Object* value = map.GetValue(String(L"a"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(static_cast<const Integer*>(value)->ToValue(), 1);
    EXPECT_EQ(map.GetValue(String(L"b")), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    IList* keys = map.GetKeysN();
    EXPECT_EQ(keys->GetCount(), 1);
    delete keys;
    EXPECT_EQ(map.Remove(String(L"a"), true), E_SUCCESS);
    EXPECT_EQ(map.Remove(String(L"a"), true), E_OBJ_NOT_FOUND);
}

TEST(HashMapT, IntegerKeysAndObjectKeys)
{
    HashMapT<int, ByteBuffer*> buffers;
    buffers.Construct(16, 0.75f);
    ByteBuffer one;
    EXPECT_EQ(buffers.Add(3, &one), E_SUCCESS);
    EXPECT_EQ(buffers.Add(3, &one), E_OBJ_ALREADY_EXIST);
    ByteBuffer* found = nullptr;
    EXPECT_EQ(buffers.GetValue(3, found), E_SUCCESS);
    EXPECT_EQ(found, &one);
    EXPECT_EQ(buffers.GetValue(4, found), E_OBJ_NOT_FOUND);

    HashMapT<String, int> counts;
    counts.Add(String(L"x"), 1);
    int n = 0;
    EXPECT_EQ(counts.GetValue(String("x"), n), E_SUCCESS);
    EXPECT_EQ(n, 1);

    ArrayListT<int> list;
    list.Add(4);
    list.Add(2);
    EXPECT_TRUE(list.Contains(2));
    EXPECT_EQ(list.RemoveAt(5), E_OUT_OF_RANGE);
}
