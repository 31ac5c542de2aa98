// Contacts as the relay sends them, written through the adapter into the platform's book: what
// sqlite3 reads from social.db is what the records said, and another app's edit there reaches
// the engine's listener and reads back through the adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "book_heard.h"
#include "core_fixture.h"
#include "port_fixture.h"
#include "python_judge.h"
#include "social_db.h"
#include "wire_bytes.h"
#include "yx/platform/qxv_address_book.h"

namespace {

using Kwd::Base::String;

// sqlite3's hex() of a text as the engine holds it.
std::string hexOf(const YxObject& value)
{
    const std::string text = value.getType() == YX_TYPE_STRING ? yx::test::utf8(YxString(value)) : "";
    std::string hex = yx::test::toHex(yx::test::Bytes(text.begin(), text.end()));
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    return hex;
}

YxObject subKey(const YxContact& contact, int32_t field, int32_t key)
{
    const YxIntArrayMap map(contact.getDefaultValue(field));
    return map.getType() == YX_TYPE_INT_ARRAY_MAP ? map.get(key) : YxObject();
}

// The text columns of a platform contact as the conversion writes them from the record (none
// of these relay texts is long enough to be cut).
std::string expectedRow(const YxContact& c)
{
    return hexOf(subKey(c, 1, 1)) + "|" + hexOf(subKey(c, 1, 0)) + "|" + hexOf(c.getDefaultValue(3)) + "|" +
           hexOf(c.getDefaultValue(6)) + "|" + hexOf(subKey(c, 7, 0)) + "|" + hexOf(c.getDefaultValue(13));
}

class RelayContacts : public yx::test::PortTest {
protected:
    RelayContacts()
    {
        context.dataFolder = u"/Home/";
        host.Call([&] {
            adapter = std::make_unique<YxQXVAddressBook>(&context, nullptr);
            ASSERT_EQ(adapter->initialize(), yx::kOk);
            adapter->addAddressBookListener(&heard);
        });
    }
    ~RelayContacts() override
    {
        host.Call([&] { adapter.reset(); });
    }
    std::string sqlite(const std::string& sql) { return yx::test::socialDb(host.DeviceFolder(), sql); }

    yx::test::TestContext context;
    std::unique_ptr<YxQXVAddressBook> adapter;
    std::vector<std::string> log;
    yx::test::BookHeard heard{log, "store"};
};

TEST_F(RelayContacts, TwoHundredRelayContactsLandInSocialDbAsSent)
{
    std::vector<std::string> seeds;
    for (int seed = 1; seed <= 200; ++seed)
        seeds.push_back(std::to_string(seed));
    const std::vector<std::string> answers = yx::test::askPython("contact_record_judge.py", seeds);
    ASSERT_EQ(answers.size(), seeds.size());
    // The numbers the platform keeps of each, with their types, by the judge's own statement
    // of the number-type table.
    std::string input;
    for (const std::string& seed : seeds)
        input += seed + "\n";
    const yx::test::JudgeRun kept =
        yx::test::runJudge(std::string(YX_JUDGES_DIR) + "/contact_record_judge.py", {"--platform-numbers"}, input);
    ASSERT_EQ(kept.exitStatus, 0);
    const std::vector<std::string> numbers = yx::test::linesOf(kept.out);
    ASSERT_EQ(numbers.size(), seeds.size());
    std::string expectedRows, expectedPhones, expectedEmails, expectedAddresses, expectedUrls, expectedIms;
    std::vector<int64_t> ids;
    std::vector<YxContact> sent;
    for (size_t i = 0; i < answers.size(); ++i) {
        const std::string& answer = answers[i];
        const size_t space = numbers[i].find(' ');
        ASSERT_NE(space, std::string::npos) << numbers[i];
        ASSERT_EQ(numbers[i].substr(0, space), answer.substr(0, answer.find(' ')));  // the same contact
        YxResult r = yx::kOk;
        const YxContact contact(yx::test::parse(yx::test::fromHex(answer.substr(0, answer.find(' '))), &r));
        ASSERT_EQ(r, yx::kOk);
        int64_t id = -1;
        host.Call([&] { ASSERT_EQ(adapter->addContact(contact, 254, &id), yx::kOk); });
        ids.push_back(id);
        sent.push_back(contact);
        expectedRows += std::to_string(id) + "|" + expectedRow(contact) + "\n";
        std::istringstream phones(numbers[i].substr(space + 1));
        for (std::string phone; std::getline(phones, phone, ',');)  // "type:hex"
            expectedPhones += std::to_string(id) + "|" + phone.replace(phone.find(':'), 1, "|") + "\n";
        expectedEmails += std::to_string(id) + "|" + hexOf(contact.getDefaultValue(5)) + "\n";
        expectedAddresses += std::to_string(id) + "|0";  // the relay's addresses are typed HOME
        for (int32_t part = 0; part < 7; ++part)
            expectedAddresses += "|" + hexOf(subKey(contact, 8, part));
        expectedAddresses += "\n";
        expectedUrls += std::to_string(id) + "|2|" + hexOf(contact.getDefaultValue(9)) + "\n";  // untyped: other
        expectedIms += std::to_string(id) + "|Google Talk|" + hexOf(contact.getDefaultValue(22)) + "\n";
    }
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(log, std::vector<std::string>{});  // the engine's own additions
    EXPECT_EQ(sqlite("SELECT id, hex(first_name), hex(last_name), hex(nick_name), hex(job_title), hex(company), "
                     "hex(note) FROM contacts ORDER BY id"),
              expectedRows);
    EXPECT_EQ(sqlite("SELECT contact, type, hex(value) FROM contact_values WHERE kind = 0 ORDER BY contact, position"),
              expectedPhones);
    EXPECT_EQ(sqlite("SELECT contact, hex(value) FROM contact_values WHERE kind = 1 ORDER BY contact, position"),
              expectedEmails);
    EXPECT_EQ(sqlite("SELECT contact, type, hex(post_office_box), hex(extended), hex(street), hex(city), "
                     "hex(region), hex(postal_code), hex(country) FROM contact_addresses ORDER BY contact, position"),
              expectedAddresses);
    EXPECT_EQ(sqlite("SELECT contact, type, hex(value) FROM contact_values WHERE kind = 2 ORDER BY contact, position"),
              expectedUrls);
    EXPECT_EQ(sqlite("SELECT contact, provider, hex(address) FROM contact_im_addresses ORDER BY contact, position"),
              expectedIms);
    // The relay's photos are random bytes, no picture: the platform keeps none of them.
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM contact_thumbnails"), "0\n");

    // Another app edits one of them there: the engine hears it and reads the edit back.
    const int64_t edited = ids[117];
    Kwd::Social::Addressbook another;
    ASSERT_EQ(another.Construct(), E_SUCCESS);
    std::unique_ptr<Kwd::Social::Contact> theirs(another.GetContactN(edited));
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(theirs->SetValue(Kwd::Social::CONTACT_PROPERTY_ID_NICK_NAME, String(u"Edited \u00e9")), E_SUCCESS);
    ASSERT_EQ(another.UpdateContact(*theirs), E_SUCCESS);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(log, std::vector<std::string>{"store updated " + std::to_string(edited)});
    host.Call([&] {
        YxContact back;
        ASSERT_EQ(adapter->getContact(edited, YxContact(), back), yx::kOk);
        EXPECT_EQ(yx::test::utf8(YxString(back.getDefaultValue(3))), "Edited \xC3\xA9");
        // The rest reads back as sent.
        for (const int32_t field : {5, 9, 13, 22})
            EXPECT_EQ(hexOf(back.getDefaultValue(field)), hexOf(sent[117].getDefaultValue(field))) << field;
        for (int32_t part = 0; part < 7; ++part)
            EXPECT_EQ(hexOf(subKey(back, 8, part)), hexOf(subKey(sent[117], 8, part))) << part;
    });
    EXPECT_EQ(sqlite("SELECT nick_name FROM contacts WHERE id = " + std::to_string(edited)), "Edited \xC3\xA9\n");
}

}  // namespace
