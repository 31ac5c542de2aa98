#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contact_entries.h"
#include "port_fixture.h"
#include "social_db.h"
#include "yx/base/object_list.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/port/conversions.h"

namespace {

using Kwd::Base::String;
using Kwd::Social::Contact;
using namespace yx::test::contact_entries;

class ContactConversion : public yx::test::PortTest {
protected:
    ContactConversion()
    {
        host.Call([&] { ASSERT_EQ(book.addressBook().Construct(), E_SUCCESS); });
    }
    std::string sqlite(const std::string& sql) { return yx::test::socialDb(host.DeviceFolder(), sql); }
    // Converts the engine contact, keeps it in the platform book and answers its record id.
    Kwd::Social::RecordId store(const YxContact& contact)
    {
        Kwd::Social::RecordId id = -1;
        host.Call([&] {
            Contact c;
            ASSERT_EQ(book.yxContactToKwdContact(contact, c), yx::kOk);
            ASSERT_EQ(book.addressBook().AddContact(c), E_SUCCESS);
            id = c.GetRecordId();
        });
        return id;
    }
    YxContact readBack(Kwd::Social::RecordId id)
    {
        YxContact out;
        host.Call([&] {
            std::unique_ptr<Contact> c(book.addressBook().GetContactN(id));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(book.kwdContactToYxContact(*c, out), yx::kOk);
        });
        return out;
    }
    YxQXVAddressBook book{nullptr, nullptr};
};

TEST_F(ContactConversion, APlatformContactFillsTheFixedListSizes)
{
    YxContact out;
    host.Call([&] {
        Contact c;
        ASSERT_EQ(c.AddPhoneNumber(Kwd::Social::PhoneNumber(2, String(u"555 0101"))), E_SUCCESS);
        ASSERT_EQ(c.AddEmail(Kwd::Social::Email(2, String(u"kim@x.org"))), E_SUCCESS);
        ASSERT_EQ(book.kwdContactToYxContact(c, out), yx::kOk);
    });
    EXPECT_EQ(entries(out, 4), (std::vector<std::string>{"CELL=555 0101", "=", "=", "=", "="}));
    EXPECT_EQ(entries(out, 5), (std::vector<std::string>{"OTHER=kim@x.org", "=", "=", "="}));
    EXPECT_EQ(entries(out, 9), (std::vector<std::string>{"=", "="}));
    EXPECT_EQ(entries(out, 22), (std::vector<std::string>{"=", "=", "="}));
    EXPECT_EQ(entries(out, 8), (std::vector<std::string>{"HOME=,,,,,,", "WORK=,,,,,,", "POSTAL=,,,,,,"}));
    EXPECT_TRUE(YxQXVAddressBook::isAddressEmpty(YxIntArrayMap(out.getValueAt(8, 0))));
    EXPECT_TRUE(out.hasValueList(17));
    EXPECT_EQ(out.getNumValues(17), 0U);  // the book has no category
    EXPECT_TRUE(out.hasValueList(23));
    EXPECT_EQ(out.getNumValues(23), 0U);
}

TEST_F(ContactConversion, EveryPhoneTypeHasItsWords)
{
    YxContact out;
    host.Call([&] {
        Contact c;
        for (int type = 0; type <= 6; ++type)
            ASSERT_EQ(c.AddPhoneNumber(Kwd::Social::PhoneNumber(type, String(std::u16string(1, u'0' + type)))),
                      E_SUCCESS);
        ASSERT_EQ(book.kwdContactToYxContact(c, out), yx::kOk);
    });
    EXPECT_EQ(entries(out, 4), (std::vector<std::string>{"VOICE HOME=0", "VOICE WORK=1", "CELL=2", "FAX HOME=3",
                                                         "FAX WORK=4", "PAGER=5", "VOICE=6"}));
}

TEST_F(ContactConversion, UnsetDatesAreNull)
{
    struct Row {
        const char* what;
        int year;
        bool null;
    };
    const Row rows[] = {{"1899", 1899, true}, {"1900", 1900, false}, {"1971", 1971, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        YxContact out;
        host.Call([&] {
            Contact c;
            Kwd::Base::DateTime date;
            ASSERT_EQ(date.SetValue(row.year, 5, 17), E_SUCCESS);
            ASSERT_EQ(c.SetValue(Kwd::Social::CONTACT_PROPERTY_ID_BIRTHDAY, date), E_SUCCESS);
            ASSERT_EQ(c.SetValue(Kwd::Social::CONTACT_PROPERTY_ID_ANNIVERSARY, Kwd::Base::DateTime::GetMinValue()),
                      E_SUCCESS);
            ASSERT_EQ(book.kwdContactToYxContact(c, out), yx::kOk);
        });
        ASSERT_EQ(out.getNumValues(14), 1U);
        EXPECT_EQ(out.getValueAt(14, 0).isNull(), row.null);
        ASSERT_EQ(out.getNumValues(15), 1U);
        EXPECT_TRUE(out.getValueAt(15, 0).isNull());
    }
}

TEST_F(ContactConversion, WrittenContactsReadInSocialDbAsTheRulesSay)
{
    YxContact contact;
    YxIntArrayMap name;
    name.put(1, YxString(std::u16string(60, u'f').c_str()));
    name.put(0, YxString(u"Lund"));
    contact.accessValueList(1).add(YxContactParameterMap(), name);
    contact.accessValueList(13).add(YxContactParameterMap(), YxString(std::u16string(150, u'n').c_str()));
    YxContactValueList emails = contact.accessValueList(5);
    const char16_t* addresses[] = {u"a@x.org", u"", u"b@x.org", u"c@x.org", u"", u"d@x.org", u"e@x.org"};
    for (const char16_t* address : addresses)
        emails.add(typed({u"WORK"}), YxString(address));
    YxContactValueList tels = contact.accessValueList(4);
    tels.add(typed({u"CELL", u"WORK"}), YxString(u"1"));
    tels.add(typed({u"VOICE"}), YxString(u"2"));
    tels.add(typed({u"ISDN"}), YxString(u"3"));
    tels.add(typed({u"FAX"}), YxString(u"4"));
    tels.add(typed({u"CELL"}), YxString(u"5"));
    tels.add(typed({u"HOME"}), YxString(u"6"));  // the sixth non-empty number is not examined
    const Kwd::Social::RecordId id = store(contact);
    const std::string row =
        "SELECT length(first_name), last_name, length(note) FROM contacts WHERE id = " + std::to_string(id);
    EXPECT_EQ(sqlite(row), "50|Lund|100\n");
    EXPECT_EQ(sqlite("SELECT kind, type, value FROM contact_values WHERE contact = " + std::to_string(id) +
                     " ORDER BY kind, position"),
              "0|6|2\n0|4|4\n0|2|5\n1|1|a@x.org\n1|1|b@x.org\n1|1|c@x.org\n1|1|d@x.org\n");

    const YxContact back = readBack(id);
    EXPECT_EQ(entries(back, 4), (std::vector<std::string>{"VOICE=2", "FAX WORK=4", "CELL=5", "=", "="}));
    EXPECT_EQ(entries(back, 5),
              (std::vector<std::string>{"WORK=a@x.org", "WORK=b@x.org", "WORK=c@x.org", "WORK=d@x.org"}));
    EXPECT_EQ(narrow(YxIntArrayMap(back.getDefaultValue(1)).get(0)), "Lund");
    EXPECT_EQ(narrow(YxIntArrayMap(back.getDefaultValue(1)).get(1)), std::string(50, 'f'));
}

// Texts at the limits, with characters outside the basic plane where the cut falls: what
// social.db holds (as sqlite3 reads it) is valid UTF-8 of whole characters, and reads back as
// written. A lone surrogate has no UTF-8 form: it reaches the file as U+FFFD.
TEST_F(ContactConversion, CutsKeepWholeCharactersInSocialDb)
{
    const std::u16string smile = u"\U0001F600";
    struct Row {
        const char* name;
        std::u16string given;
        std::u16string kept;
        const char* hexKept;  // what sqlite3's hex() reads of first_name
    };
    const std::u16string a49(49, u'a'), a50(50, u'a');
    const std::vector<Row> rows = {
        {"pair across the limit", a49 + smile, a49, nullptr},
        {"pair just inside", std::u16string(48, u'a') + smile + u"b", std::u16string(48, u'a') + smile, nullptr},
        {"exactly the limit", a50, a50, nullptr},
        {"U+FFFF kept", u"x\uFFFFy", u"x\uFFFFy", "78EFBFBF79"},
        {"lone high surrogate", u"x\xD800y", u"x\uFFFDy", "78EFBFBD79"},
        {"lone low surrogate at the cut", a49 + u"\xDC00z", a49 + u"\uFFFD", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        YxContact contact;
        YxIntArrayMap name;
        name.put(1, YxString(row.given.c_str()));
        contact.accessValueList(1).add(YxContactParameterMap(), name);
        const Kwd::Social::RecordId id = store(contact);
        const std::string where = " FROM contacts WHERE id = " + std::to_string(id);
        if (row.hexKept)
            EXPECT_EQ(sqlite("SELECT hex(first_name)" + where), std::string(row.hexKept) + "\n");
        // Valid UTF-8 of the kept characters: sqlite3 counts characters, not bytes.
        size_t characters = 0;
        for (size_t i = 0; i < row.kept.size(); ++i)
            characters += (row.kept[i] >= 0xDC00 && row.kept[i] <= 0xDFFF) ? 0 : 1;
        EXPECT_EQ(sqlite("SELECT length(first_name)" + where), std::to_string(characters) + "\n");
        const std::u16string back(YxString(YxIntArrayMap(readBack(id).getDefaultValue(1)).get(1)).c_str());
        EXPECT_EQ(back, row.kept);
    }
}

TEST_F(ContactConversion, ConvertingIntoAStoredContactReplacesAllItHeld)
{
    YxContact first;
    YxIntArrayMap org;
    org.put(0, YxString(u"Acme"));
    first.accessValueList(7).add(YxContactParameterMap(), org);
    first.accessValueList(6).add(YxContactParameterMap(), YxString(u"Boss"));
    first.accessValueList(4).add(typed({u"CELL"}), YxString(u"1"));
    first.accessValueList(4).add(typed({u"PAGER"}), YxString(u"2"));
    first.accessValueList(5).add(typed({u"HOME"}), YxString(u"h@x.org"));
    const Kwd::Social::RecordId id = store(first);
    YxContact second;
    second.accessValueList(5).add(typed({u"OTHER"}), YxString(u"o@x.org"));
    host.Call([&] {
        std::unique_ptr<Contact> c(book.addressBook().GetContactN(id));
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(book.yxContactToKwdContact(second, *c), yx::kOk);
        ASSERT_EQ(book.addressBook().UpdateContact(*c), E_SUCCESS);
    });
    EXPECT_EQ(
        sqlite("SELECT ifnull(company, ''), ifnull(job_title, '') FROM contacts WHERE id = " + std::to_string(id)),
        "|\n");
    EXPECT_EQ(sqlite("SELECT kind, type, value FROM contact_values WHERE contact = " + std::to_string(id)),
              "1|2|o@x.org\n");
}

// What the book says a contact becomes is what it reads back once stored: names past their
// limit cut, untyped addresses typed, the formatted name and the sync keys not kept.
TEST_F(ContactConversion, AContactsStoredFormIsWhatItReadsBackAs)
{
    YxContact contact;
    YxIntArrayMap name;
    name.put(1, YxString(std::u16string(60, u'g').c_str()));
    name.put(0, YxString(u"Lund"));
    contact.accessValueList(1).add(YxContactParameterMap(), name);
    contact.accessValueList(0).add(YxContactParameterMap(), YxString(u"Given Lund"));
    contact.accessValueList(5).add(YxContactParameterMap(), YxString(u"p@acme.test"));
    contact.accessValueList(5).add(typed({u"WORK"}), YxString(u"w@acme.test"));
    contact.accessValueList(4).add(typed({u"CELL", u"WORK"}), YxString(u"1"));
    contact.accessValueList(13).add(YxContactParameterMap(), YxString(u"met at the fair"));
    contact.put(0x100C06, YxInteger(1));
    const Kwd::Social::RecordId id = store(contact);
    YxContact form;
    host.Call([&] { ASSERT_EQ(book.storedFormOf(contact, form), yx::kOk); });
    const YxContact back = readBack(id);
    EXPECT_TRUE(form.equals(back)) << narrow(YxString(form.toString())) << "\n" << narrow(YxString(back.toString()));
    EXPECT_FALSE(form.containsKey(0x100C06));
    EXPECT_TRUE(contact.containsKey(0x100C06)) << "the contact itself is left as it was";
}

TEST_F(ContactConversion, CategoryNamesAreTheContactsMemberships)
{
    const Kwd::Social::RecordId id = store(YxContact());
    host.Call([&] {
        for (const char16_t* name : {u"Friends", u"Work", u"Club"}) {
            Kwd::Social::Category category;
            ASSERT_EQ(category.SetName(String(name)), E_SUCCESS);
            if (name[0] != u'W')
                ASSERT_EQ(category.AddMember(id), E_SUCCESS);
            ASSERT_EQ(book.addressBook().AddCategory(category), E_SUCCESS);
        }
    });
    const YxContact back = readBack(id);
    ASSERT_EQ(back.getNumValues(17), 1U);
    const YxObjectList names(back.getDefaultValue(17));
    ASSERT_EQ(names.getSize(), 2U);
    EXPECT_EQ(narrow(names.getAt(0)), "Friends");
    EXPECT_EQ(narrow(names.getAt(1)), "Club");
}

TEST(ContactConversionHelpers, MapFieldsTypesEveryOtherAddressOther)
{
    YxContact contact;
    YxContactValueList emails = contact.accessValueList(5);
    emails.add(typed({u"HOME"}), YxString(u"h@x.org"));
    emails.add(typed({u"INTERNET", u"WORK"}), YxString(u"w@x.org"));
    emails.add(typed({u"INTERNET"}), YxString(u"i@x.org"));
    emails.add(YxContactParameterMap(), YxString(u"u@x.org"));
    YxContactValueList urls = contact.accessValueList(9);
    urls.add(typed({u"BUSINESS"}), YxString(u"b.org"));
    urls.add(typed({u"HOME"}), YxString(u"h.org"));
    contact.accessValueList(4).add(typed({u"ISDN"}), YxString(u"1"));
    ASSERT_EQ(YxQXVAddressBook(nullptr, nullptr).mapFields(contact), yx::kOk);
    EXPECT_EQ(entries(contact, 5),
              (std::vector<std::string>{"HOME=h@x.org", "INTERNET WORK=w@x.org", "OTHER=i@x.org", "OTHER=u@x.org"}));
    EXPECT_EQ(entries(contact, 9), (std::vector<std::string>{"BUSINESS=b.org", "OTHER=h.org"}));
    EXPECT_EQ(entries(contact, 4), (std::vector<std::string>{"ISDN=1"}));
}

TEST(ContactConversionHelpers, LengthsExtensionsAndEmptyAddresses)
{
    EXPECT_TRUE(YxQXVAddressBook::applyMaximumLength(YxString(YxObject()), 5).isNull());
    struct Cut {
        std::u16string text;
        int maximum;
        std::u16string cut;
    };
    const Cut cuts[] = {{u"abc", 5, u"abc"},
                        {u"abcde", 5, u"abcde"},
                        {u"abcdef", 5, u"abcde"},
                        {u"abcd\U0001F600", 5, u"abcd"},
                        {u"", 0, u""}};
    for (const Cut& row : cuts)
        EXPECT_EQ(std::u16string(YxQXVAddressBook::applyMaximumLength(YxString(row.text.c_str()), row.maximum).c_str()),
                  row.cut);

    const std::pair<YxString, std::u16string> types[] = {{YxString(u"image/jpeg"), u"jpg"},
                                                         {YxString(u"IMAGE/PNG"), u"png"},
                                                         {YxString(u"image/gif"), u"gif"},
                                                         {YxString(u"image/bmp"), u"bmp"},
                                                         {YxString(u"image/vnd.wap.wbmp"), u"wbmp"},
                                                         {YxString(u"image/tiff"), u""},
                                                         {YxString(u"image/pngx"), u""},
                                                         {YxString(u"ximage/png"), u""},
                                                         {YxString(u""), u""},
                                                         {YxString(YxObject()), u""}};
    for (const auto& [type, extension] : types)
        EXPECT_EQ(std::u16string(YxQXVAddressBook::getImageFileExtension(type).c_str()), extension) << narrow(type);

    YxIntArrayMap blank;
    blank.put(2, YxString(u""));
    blank.put(3, YxBlob());
    YxIntArrayMap street;
    street.put(2, YxString(u"Main St"));
    EXPECT_TRUE(YxQXVAddressBook::isAddressEmpty(YxIntArrayMap(YxObject())));
    EXPECT_TRUE(YxQXVAddressBook::isAddressEmpty(YxIntArrayMap(YxString(u"x"))));
    EXPECT_TRUE(YxQXVAddressBook::isAddressEmpty(blank));
    EXPECT_FALSE(YxQXVAddressBook::isAddressEmpty(street));
}

}  // namespace
