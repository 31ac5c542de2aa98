#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "log_lines.h"
#include "port_fixture.h"
#include "yx/base/scalars.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/port/conversions.h"

namespace {

using Kwd::Base::String;
using Kwd::Social::Contact;
using Kwd::Social::RecordId;

struct Person {
    std::u16string first, last;
    std::vector<std::u16string> emails, numbers;
};

YxCondition condition(YxKeyPath path, uint8_t comparison, const YxObject& value, uint8_t link = Yx_LOGICAL_NONE)
{
    YxCondition c;
    c.path = path;
    c.comparison = YxComparisonOperator(comparison);
    c.value = value;
    c.logicalOperator = link;
    return c;
}

class AddressBookSearch : public yx::test::PortTest {
protected:
    RecordId add(const Person& person)
    {
        RecordId id = -1;
        host.Call([&] {
            if (!constructed) {
                ASSERT_EQ(book.addressBook().Construct(), E_SUCCESS);
                constructed = true;
            }
            Contact c;
            c.SetValue(Kwd::Social::CONTACT_PROPERTY_ID_FIRST_NAME, String(person.first.c_str()));
            c.SetValue(Kwd::Social::CONTACT_PROPERTY_ID_LAST_NAME, String(person.last.c_str()));
            for (const std::u16string& email : person.emails)
                ASSERT_EQ(c.AddEmail(Kwd::Social::Email(1, String(email.c_str()))), E_SUCCESS);
            for (const std::u16string& number : person.numbers)
                ASSERT_EQ(c.AddPhoneNumber(Kwd::Social::PhoneNumber(2, String(number.c_str()))), E_SUCCESS);
            ASSERT_EQ(book.addressBook().AddContact(c), E_SUCCESS);
            id = c.GetRecordId();
        });
        return id;
    }
    std::vector<RecordId> search(uint32_t sortKey, const std::vector<YxCondition>& chain, YxResult expected = yx::kOk)
    {
        YxObjectList ids;
        host.Call([&] {
            EXPECT_EQ(book.getContactsList(sortKey, false, chain.empty() ? nullptr : chain.data(), 0, 0, ids),
                      expected);
        });
        std::vector<RecordId> out;
        for (uint32_t i = 0; i < ids.getSize(); ++i)
            out.push_back(YxLong(ids.getAt(i)).getValue());
        return out;
    }
    YxQXVAddressBook book{nullptr, nullptr};
    bool constructed = false;
};

TEST_F(AddressBookSearch, ChainsOfConditionsTakeEachContactOnce)
{
    const RecordId ann = add({u"Ann", u"Berg", {u"ann@x.org"}, {u"111"}});
    const RecordId bob = add({u"Bob", u"Berg", {u"bob@x.org"}, {u"222"}});
    const RecordId cy = add({u"Cy", u"Dahl", {}, {u"111"}});
    const YxKeyPath first(0x102001), family(0x102014), tel(4), email(5);
    struct Row {
        const char* what;
        std::vector<YxCondition> chain;
        std::vector<RecordId> ids;
    };
    const Row rows[] = {
        {"two ORs matching one contact",
         {condition(first, Yx_COMPARE_EQUAL, YxString(u"Ann"), Yx_LOGICAL_OR),
          condition(email, Yx_COMPARE_EQUAL, YxString(u"ann@x.org"))},
         {ann}},
        {"OR adds the others",
         {condition(tel, Yx_COMPARE_EQUAL, YxString(u"111"), Yx_LOGICAL_OR),
          condition(family, Yx_COMPARE_EQUAL, YxString(u"Berg"))},
         {ann, bob, cy}},
        {"AND filters",
         {condition(family, Yx_COMPARE_EQUAL, YxString(u"Berg"), Yx_LOGICAL_AND),
          condition(tel, Yx_COMPARE_EQUAL, YxString(u"222"))},
         {bob}},
        {"no e-mail passes a null value only", {condition(email, Yx_COMPARE_EQUAL, YxObject())}, {cy}},
        {"key 0 matches nothing", {condition(YxKeyPath(0), Yx_COMPARE_EQUAL, YxString(u"Ann"))}, {}},
        {"another key matches nothing", {condition(YxKeyPath(9), Yx_COMPARE_EQUAL, YxString(u"Ann"))}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(search(0x102001, row.chain), row.ids);
    }
}

TEST_F(AddressBookSearch, SortKeysOrderBySmallestValue)
{
    const RecordId a = add({u"Zed", u"Able", {u"zz@x.org", u"bb@x.org"}, {u"900"}});
    const RecordId b = add({u"Amy", u"Cole", {u"cc@x.org"}, {u"300", u"100"}});
    const RecordId c = add({u"Max", u"Beck", {u"aa@x.org", u"yy@x.org"}, {u"200"}});
    EXPECT_EQ(search(5, {}), (std::vector<RecordId>{c, a, b}));
    EXPECT_EQ(search(4, {}), (std::vector<RecordId>{b, c, a}));
    EXPECT_EQ(search(1, {}), (std::vector<RecordId>{a, c, b}));
    EXPECT_EQ(search(0x102013, {}), (std::vector<RecordId>{b, c, a}));
}

TEST_F(AddressBookSearch, EveryPageOfTheBookIsRead)
{
    std::vector<RecordId> all;
    for (int i = 0; i < 23; ++i) {
        const std::string name = "n" + std::to_string(100 + i);
        all.push_back(add({u"x", std::u16string(name.begin(), name.end()), {}, {}}));
    }
    EXPECT_EQ(search(1, {}), all);
}

TEST_F(AddressBookSearch, AnEmptyBookAnswersNoIds)
{
    host.Call([&] { ASSERT_EQ(book.addressBook().Construct(), E_SUCCESS); });
    EXPECT_TRUE(search(1, {}).empty());
}

TEST_F(AddressBookSearch, AFailedRecordCountStopsTheWalkWithTheFailure)
{
    // The book was never opened: the platform cannot count its records. The walk must not go
    // on to read pages of a book it could not count.
    yx::test::LogLines& log = *new yx::test::LogLines("qxv.contacts");
    EXPECT_TRUE(search(1, {}, kwdResultToYxResult(Kwd::E_INVALID_STATE)).empty());
    const std::vector<std::string> lines = log.lines;
    log.detach();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "GetContactCount found -1 records");
    EXPECT_EQ(lines[1].rfind("failed to get record count. Err=0x", 0), 0U) << lines[1];
}

}  // namespace
