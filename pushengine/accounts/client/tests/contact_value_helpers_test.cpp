// The helpers that append a typed value to a contact's value list: the type words under the type
// parameter, none without a first word, and the word a field map item remembers for a field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire_bytes.h"
#include "yx/client_accounts/contact_search_service.h"
#include "yx/records/contact_field_map.h"

namespace {

// The type words of value i, or "untyped" when its map holds no type parameter.
std::vector<std::string> typesAt(const YxContactValueList& list, uint32_t i)
{
    const YxContactParameterMap map = list.getParameterMapAt(i);
    if (!map.hasParameter(0))
        return {"untyped"};
    const YxContactParameter type = map.getParameter(0);
    std::vector<std::string> words;
    for (uint32_t w = 0; w < type.getSize(); ++w)
        words.push_back(yx::test::utf8(YxString(type.getAt(w))));
    return words;
}

TEST(ContactValueHelpers, TypeWordsGoUnderTheTypeParameter)
{
    struct Case {
        const char16_t* first;
        const char16_t* second;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {u"HOME", nullptr, {"HOME"}},   {u"WORK", u"FAX", {"WORK", "FAX"}}, {u"CELL", u"CELL", {"CELL"}},
        {nullptr, u"FAX", {"untyped"}}, {nullptr, nullptr, {"untyped"}},
    };
    YxContactValueList list;
    for (const Case& c : cases)
        ASSERT_EQ(addValueToContactListParam(list, YxString(u"555"), c.first, c.second), yx::kOk);
    ASSERT_EQ(list.getSize(), 5u);
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        EXPECT_EQ(typesAt(list, i), cases[i].types) << i;
        EXPECT_EQ(yx::test::utf8(YxString(list.getValueAt(i))), "555");
    }
    ASSERT_EQ(addValueToContactList(list, YxString(u"plain")), yx::kOk);
    EXPECT_EQ(typesAt(list, 5), std::vector<std::string>{"untyped"});
    EXPECT_TRUE(list.isValidObject());
}

TEST(ContactValueHelpers, AFieldMapItemGivesTheTypeItRemembers)
{
    YxContactFieldMapItem item;
    YxContactParameter remembered(YxString(u"PAGER"));
    ASSERT_TRUE(item.mapFieldParameters(4, remembered, YxContactParameter(YxString(u"OTHER"))));
    YxContactValueList list;
    ASSERT_EQ(addValueToContactList2(list, YxString(u"1"), &item, 4), yx::kOk);
    ASSERT_EQ(addValueToContactList2(list, YxString(u"2"), &item, 5), yx::kOk);
    ASSERT_EQ(addValueToContactList2(list, YxString(u"3"), nullptr, 4), yx::kOk);
    EXPECT_EQ(typesAt(list, 0), std::vector<std::string>{"PAGER"});
    EXPECT_EQ(typesAt(list, 1), std::vector<std::string>{"untyped"});
    EXPECT_EQ(typesAt(list, 2), std::vector<std::string>{"untyped"});
}

}  // namespace
