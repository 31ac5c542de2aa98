// The engine's own contact capabilities, entry by entry against the table the address book
// adapter and the relay's contact schema rely on: fields in order, combinations in order,
// each with its default value and maximum count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

enum class Default { Empty, Name, Company, Address, Agent, Manager, EmptyList, NullDate };

struct Row {
    int32_t field;
    Default value;
    int32_t maximum;
    std::vector<const char16_t*> words;
};

std::vector<Row> expectedTable()
{
    std::vector<Row> rows = {{0, Default::Empty, 1, {}}, {1, Default::Name, 1, {}}, {4, Default::Empty, 1, {}}};
    const std::vector<const char16_t*> kinds = {u"VOICE", u"FAX", u"CELL", u"VIDEO", u"PAGER", u"ISDN", u"RADIO"};
    for (const char16_t* place : {u"WORK", u"HOME", u"CAR"}) {
        rows.push_back({4, Default::Empty, 1, {place}});
        for (const char16_t* kind : kinds)
            rows.push_back({4, Default::Empty, 1, {place, kind}});
    }
    for (const char16_t* kind : kinds)
        rows.push_back({4, Default::Empty, 1, {kind}});
    const std::vector<Row> rest = {
        {5, Default::Empty, 3, {}},           {6, Default::Empty, 1, {}},
        {7, Default::Company, 1, {}},         {8, Default::Address, 1, {u"HOME"}},
        {8, Default::Address, 1, {u"WORK"}},  {8, Default::Address, 1, {u"POSTAL"}},
        {9, Default::Empty, 1, {}},           {9, Default::Empty, 1, {u"OTHER"}},
        {9, Default::Empty, 1, {u"PRIVATE"}}, {9, Default::Empty, 1, {u"BUSINESS"}},
        {10, Default::Agent, 1, {}},          {12, Default::EmptyList, 1, {}},
        {13, Default::Empty, 1, {}},          {14, Default::NullDate, 1, {}},
        {15, Default::NullDate, 1, {}},       {17, Default::EmptyList, 1, {}},
        {20, Default::Manager, 1, {}},        {3, Default::Empty, 1, {}},
        {21, Default::Empty, 1, {}},          {22, Default::Empty, 3, {}},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

bool isEmptyText(const YxObject& value) { return value.getType() == YX_TYPE_STRING && YxString(value).length() == 0; }

bool holdsEmptyTexts(const YxObject& value, int32_t count)
{
    if (value.getType() != YX_TYPE_INT_ARRAY_MAP)
        return false;
    const YxIntArrayMap map(value);
    if (map.getCount() != count)
        return false;
    for (int32_t key = 0; key < count; ++key) {
        if (!isEmptyText(map.get(key)))
            return false;
    }
    return true;
}

// A field of a contact map holding exactly one untyped value, an empty text.
bool hasOneEmptyValue(const YxIntArrayMap& contact, int32_t field)
{
    const YxObjectList values = contact.getList(field);
    return !values.isNull() && values.getSize() == 2 && values.getAt(0).getType() == YX_TYPE_INT_ARRAY_MAP &&
           YxIntArrayMap(values.getAt(0)).getCount() == 0 && isEmptyText(values.getAt(1));
}

bool matches(Default kind, const YxObject& value)
{
    const YxIntArrayMap contact(value.getType() == YX_TYPE_INT_ARRAY_MAP ? value : YxObject());
    switch (kind) {
        case Default::Empty: return isEmptyText(value);
        case Default::Name: return holdsEmptyTexts(value, 5);
        case Default::Company: return holdsEmptyTexts(value, 2);
        case Default::Address: return holdsEmptyTexts(value, 7);
        case Default::Agent:
            return !contact.isNull() && contact.getCount() == 2 && hasOneEmptyValue(contact, 0) &&
                   hasOneEmptyValue(contact, 4);
        case Default::Manager: return !contact.isNull() && contact.getCount() == 1 && hasOneEmptyValue(contact, 0);
        case Default::EmptyList: return value.getType() == YX_TYPE_LIST && YxObjectList(value).getSize() == 0;
        case Default::NullDate: return value.isNull();
    }
    return false;
}

class DefaultContactCapabilities : public CoreTest {};

TEST_F(DefaultContactCapabilities, TheDefaultContactCapabilitiesAreTheTableEntryByEntry)
{
    YxContactCapabilities caps;
    ui([&] { caps = context->getContactCapabilities(); });
    const std::vector<Row> rows = expectedTable();

    std::vector<int32_t> fieldOrder;
    for (const Row& row : rows) {
        if (fieldOrder.empty() || fieldOrder.back() != row.field)
            fieldOrder.push_back(row.field);
    }
    const YxObjectList fields = caps.getSupportedFields();
    ASSERT_EQ(fields.getSize(), fieldOrder.size());
    for (uint32_t i = 0; i < fields.getSize(); ++i)
        EXPECT_EQ(fields.getIntAt(i, -1), fieldOrder[i]) << "field at " << i;

    uint32_t entries = 0;
    size_t row = 0;
    for (int32_t field : fieldOrder) {
        const YxObjectList list = caps.getList(field);
        ASSERT_FALSE(list.isNull()) << field;
        entries += list.getSize();
        for (uint32_t i = 0; i < list.getSize(); ++i, ++row) {
            ASSERT_LT(row, rows.size()) << "more entries than the table";
            const Row& want = rows[row];
            ASSERT_EQ(want.field, field) << "entry " << i << " of field " << field;
            const YxIntArrayMap entry(list.getAt(i));
            YxContactParameter expected;
            for (const char16_t* word : want.words)
                expected.add(YxString(word));
            const YxContactParameter got(entry.get(YxContactCapabilities::kParameter));
            EXPECT_TRUE(got.equivalent(expected)) << "row " << row << " (field " << field << ")";
            EXPECT_EQ(got.getSize(), expected.getSize()) << "row " << row;
            EXPECT_EQ(entry.getInt(YxContactCapabilities::kMaximumCount, -99), want.maximum) << "row " << row;
            EXPECT_TRUE(matches(want.value, entry.get(YxContactCapabilities::kDefaultValue)))
                << "default of row " << row << " (field " << field << ")";
        }
    }
    EXPECT_EQ(entries, 54u);
    EXPECT_EQ(caps.getList(VCARD_VALUE_TEL).getSize(), 32u);
}

// Each call gives a map of its own: a caller completing it cannot change the next one's.
TEST_F(DefaultContactCapabilities, EachCallGivesItsOwnCapabilities)
{
    ui([&] {
        YxContactCapabilities first = context->getContactCapabilities();
        first.addSupportedField(VCARD_VALUE_EMAIL, YxString(u"x"), 9, {});
        first.remove(VCARD_VALUE_NOTE);
        const YxContactCapabilities second = context->getContactCapabilities();
        YxObject value;
        int32_t count = 0;
        ASSERT_TRUE(second.getFieldDefaultValue(VCARD_VALUE_EMAIL, value, count, {}));
        EXPECT_EQ(count, 3);
        EXPECT_TRUE(second.containsKey(VCARD_VALUE_NOTE));
    });
}

// Short of memory at any step (from then on, or that step alone) the table is whole or null:
// a table missing an entry would read as a field or combination the engine does not support.
TEST_F(DefaultContactCapabilities, ARefusedAllocationAtAnyStepGivesTheWholeTableOrNone)
{
    ui([&] {
        const YxContactCapabilities whole = context->getContactCapabilities();
        for (const bool fromThenOn : {true, false}) {
            int nulls = 0;
            int64_t n = 0;
            for (bool refused = true; refused; ++n) {
                yx::testing::resetAllocationCount();
                fromThenOn ? yx::testing::failAllocationsFrom(n) : yx::testing::failOneAllocation(n);
                const YxContactCapabilities made = context->getContactCapabilities();
                refused = yx::testing::allocationCount() > n;
                yx::testing::allowAllocations();
                nulls += made.isNull() ? 1 : 0;
                if (!made.isNull()) {
                    EXPECT_TRUE(made.equals(whole)) << (fromThenOn ? "from" : "only") << " allocation " << n;
                }
            }
            EXPECT_GT(nulls, 0);
            EXPECT_GT(n, 100) << "the table allocates at every entry";
        }
    });
}

}  // namespace
