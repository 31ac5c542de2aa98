// Key names back to ids: every name of the table maps back to its own id, and only the whole
// name in its own case does.
#include <gtest/gtest.h>

#include <set>

#include "yx/base/hash.h"
#include "yx/base/xml_serializer.h"
#include "yx/records/key_values.h"

namespace {

struct Filled {
    Filled() { filled = yx::records::fillKeyValueTable(table); }
    YxKeyValueTable table{YxwcharHashCodeFunction, YxwcharComparatorFunction};
    bool filled = false;
};

}  // namespace

TEST(KeyValues, EveryNameMapsBackToItsId)
{
    Filled names;
    ASSERT_TRUE(names.filled);
    std::set<uint32_t> seen;
    for (const YxKeyNameEntry& row : Yx_KEY_NAME_MAP) {
        EXPECT_EQ(YxGetKeyValue(row.name, names.table), row.key);
        EXPECT_EQ(YxGetKeyName(YxGetKeyValue(row.name, names.table)), row.name);
        seen.insert(row.key);
    }
    EXPECT_EQ(seen.size(), 381u);
}

TEST(KeyValues, OnlyTheWholeNameInItsCaseIsFound)
{
    Filled names;
    const struct {
        const char16_t* name;
        unsigned long key;
    } cases[] = {
        {u"sync_id", 0x100C01},
        {u"SYNC_ID", 0},
        {u"Sync_id", 0},
        {u"", 0},
        {u"sync_i", 0},
        {u"sync_id ", 0},
        {u"type", 0x108001},
        {u"sms_type", 0x10540E},
        {u"mail_addrType", 0x101816},
        {u"prov_error", 0x100801},
        {u"ping_serviceKey", 0x11900D},
        {u"cont_is_cat", 0x10202A},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YxGetKeyValue(c.name, names.table), c.key) << (c.name ? c.name[0] : 0);
}

TEST(KeyValues, AnEmptyTableKnowsNoName)
{
    YxKeyValueTable empty(YxwcharHashCodeFunction, YxwcharComparatorFunction);
    for (const YxKeyNameEntry& row : Yx_KEY_NAME_MAP)
        EXPECT_EQ(YxGetKeyValue(row.name, empty), 0u);
}
