#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/phone_book_importer.h"
#include "kwdhost/host.h"

using Kwd::RequestId;
using Kwd::Social::Addressbook;
using Kwd::Social::Contact;
using Vexel::PhoneBookContactImporter;

namespace {

// The device's phone book with contacts the test adds, and an importer over it.
class PhoneBook : public ::testing::Test {
protected:
    struct Person {
        std::vector<std::string> emails;
        std::vector<std::string> phones;
    };

    void Add(const std::vector<Person>& people)
    {
        host.Call([&] {
            Addressbook book;
            ASSERT_EQ(book.Construct(), E_SUCCESS);
            for (const Person& person : people) {
                Contact contact;
                for (const auto& email : person.emails) {
                    contact.AddEmail(Kwd::Social::Email(0, Kwd::Base::String(email.c_str())));
                }
                for (const auto& phone : person.phones) {
                    contact.AddPhoneNumber(Kwd::Social::PhoneNumber(2, Kwd::Base::String(phone.c_str())));
                }
                ASSERT_EQ(book.AddContact(contact), E_SUCCESS);
            }
        });
    }

    std::vector<RequestId> Request(PhoneBookContactImporter& with)
    {
        events.clear();
        host.Call([&] { with.RequestContactBuddyList(); });
        return events;
    }

    std::vector<std::string> Listed(const PhoneBookContactImporter& from)
    {
        std::vector<std::string> out;
        host.Call([&] {
            for (const auto& info : from.GetContactBuddyList()) {
                EXPECT_EQ(info->GetSource(), Vexel::USER_SOURCE_PHONEBOOK);
                out.push_back(std::to_string(info->GetIndex()) + ":" + info->GetEmails().ToUtf8() + "/" +
                              info->GetPhones().ToUtf8());
            }
        });
        return out;
    }

    kwdhost::Host host;
    std::vector<RequestId> events;
    PhoneBookContactImporter importer{[this](RequestId id, Kwd::Base::Collection::IList*) { events.push_back(id); }};
};

// 45 contacts span three pages of 20; every one is numbered from 1 in the book's order, its
// addresses and numbers joined by "^".
TEST_F(PhoneBook, EveryContactOfEveryPageIsNumberedInTheBooksOrder)
{
    std::vector<Person> people = {
        {{"a@x.example", "a2@x.example"}, {"+82 10 1", "02-1"}}, {{}, {"0101"}}, {{"c@x.example"}, {}}};
    for (int n = 4; n <= 45; ++n) {
        people.push_back({{"p" + std::to_string(n) + "@x.example"}, {std::to_string(n)}});
    }
    Add(people);
    EXPECT_EQ(Request(importer), std::vector<RequestId>{9804});
    const auto listed = Listed(importer);
    ASSERT_EQ(listed.size(), 45U);
    EXPECT_EQ(listed[0], "1:a@x.example^a2@x.example/+82 10 1^02-1");
    EXPECT_EQ(listed[1], "2:/0101");
    EXPECT_EQ(listed[2], "3:c@x.example/");
    EXPECT_EQ(listed[20], "21:p21@x.example/21");  // the second page's first
    EXPECT_EQ(listed[44], "45:p45@x.example/45");
}

TEST_F(PhoneBook, AListThatIsNotDirtyIsServedAsItIsUntilMarkedDirty)
{
    Add({{{"a@x.example"}, {"1"}}});
    EXPECT_EQ(Request(importer), std::vector<RequestId>{9804});
    Add({{{"b@x.example"}, {"2"}}});
    EXPECT_EQ(Request(importer), std::vector<RequestId>{9804});
    EXPECT_EQ(Listed(importer).size(), 1U);
    host.Call([&] { importer.SetDirtyContactBuddyList(); });
    EXPECT_EQ(Request(importer), std::vector<RequestId>{9804});
    EXPECT_EQ(Listed(importer), (std::vector<std::string>{"1:a@x.example/1", "2:b@x.example/2"}));
    Contact none;
    EXPECT_EQ(PhoneBookContactImporter::FromContact(none)->GetEmails().ToUtf8(), "");
}

// A book that cannot be opened fails, keeps nothing and stays dirty: the next request reads.
TEST_F(PhoneBook, ABookThatCannotBeOpenedFailsAndIsReadAgainNextTime)
{
    Add({{{"a@x.example"}, {"1"}}});
    PhoneBookContactImporter missing([this](RequestId id, Kwd::Base::Collection::IList*) { events.push_back(id); },
                                     4242);
    EXPECT_EQ(Request(missing), std::vector<RequestId>{9805});
    EXPECT_TRUE(Listed(missing).empty());
    EXPECT_TRUE(missing.IsDirtyContactBuddyList());
    EXPECT_FALSE(missing.IsProgressingContactBuddyList());
    EXPECT_EQ(Request(missing), std::vector<RequestId>{9805});
}

}  // namespace
