#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account_tags.h"
#include "book_heard.h"
#include "core_fixture.h"
#include "cut_sweep.h"
#include "log_lines.h"
#include "object_list_longs.h"
#include "port_fixture.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/port/conversions.h"

namespace {

using Kwd::Base::String;
using Kwd::Social::Contact;
using yx::test::accounts;

YxContact named(const char16_t* given, std::initializer_list<const char16_t*> categories = {})
{
    YxContact contact;
    YxIntArrayMap name;
    name.put(1, YxString(given));
    name.put(0, YxString(u"Lund"));
    contact.accessValueList(1).add(YxContactParameterMap(), name);
    if (categories.size() > 0) {
        YxObjectList names;
        for (const char16_t* category : categories)
            names.add(YxString(category));
        contact.accessValueList(17).add(YxContactParameterMap(), names);
    }
    return contact;
}

YxContact category(const std::u16string& name)
{
    YxContact contact;
    contact.accessValueList(0).add(YxContactParameterMap(), YxString(name.c_str()));
    return contact;
}

std::u16string text(const YxObject& value)
{
    return value.getType() == YX_TYPE_STRING ? std::u16string(YxString(value).c_str()) : u"<none>";
}

std::u16string givenName(const YxContact& contact) { return text(YxIntArrayMap(contact.getDefaultValue(1)).get(1)); }

// The phone's own book through an opened adapter, on the engine's loop, with a listener.
class AddressBook : public yx::test::PortTest {
protected:
    AddressBook()
    {
        context.dataFolder = u"/Home/";
        host.Call([&] {
            adapter = std::make_unique<YxQXVAddressBook>(&context, nullptr);
            ASSERT_EQ(adapter->initialize(), yx::kOk);
            adapter->addAddressBookListener(&heard);
        });
    }
    ~AddressBook() override
    {
        host.Call([&] { adapter.reset(); });
    }
    int64_t add(const YxContact& contact)
    {
        int64_t id = -1;
        host.Call([&] { EXPECT_EQ(adapter->addContact(contact, 254, &id), yx::kOk); });
        return id;
    }
    // What the listener heard once the platform's later turns ran.
    std::vector<std::string> heardSoFar()
    {
        EXPECT_TRUE(host.RunUntilIdle());
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    yx::test::TestContext context;
    std::unique_ptr<YxQXVAddressBook> adapter;
    std::vector<std::string> log;
    yx::test::BookHeard heard{log, "store"};
};

TEST_F(AddressBook, TheEnginesOwnWritesAreNotHeardBackAnotherAppsAre)
{
    const int64_t id = add(named(u"Ann"));
    host.Call([&] {
        EXPECT_EQ(adapter->updateContact(id, named(u"Anna")), yx::kOk);
        int64_t categoryId = -1;
        EXPECT_EQ(adapter->addCategory(category(u"Friends"), 254, &categoryId), yx::kOk);
        EXPECT_EQ(adapter->updateContact(id, named(u"Anna", {u"Friends"})), yx::kOk);  // the category changes too
        EXPECT_EQ(adapter->updateCategory(categoryId, category(u"Pals")), yx::kOk);
        EXPECT_EQ(adapter->removeCategory(categoryId), yx::kOk);
    });
    EXPECT_EQ(heardSoFar(), std::vector<std::string>{});

    // The test, as another app, changes the same book.
    Kwd::Social::Addressbook another;
    ASSERT_EQ(another.Construct(), E_SUCCESS);
    std::unique_ptr<Contact> theirs(another.GetContactN(id));
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(theirs->SetValue(Kwd::Social::CONTACT_PROPERTY_ID_NICK_NAME, String(u"Annie")), E_SUCCESS);
    ASSERT_EQ(another.UpdateContact(*theirs), E_SUCCESS);
    Contact added;
    ASSERT_EQ(added.SetValue(Kwd::Social::CONTACT_PROPERTY_ID_FIRST_NAME, String(u"Bo")), E_SUCCESS);
    ASSERT_EQ(another.AddContact(added), E_SUCCESS);
    const std::string addedId = std::to_string(added.GetRecordId());
    EXPECT_EQ(heardSoFar(),
              (std::vector<std::string>{"store updated " + std::to_string(id), "store added " + addedId}));

    // Removed by the engine: not heard; by the other app: heard, also after an engine write
    // of the same contact that came first.
    host.Call([&] { EXPECT_EQ(adapter->removeContact(id), yx::kOk); });
    host.Call([&] { EXPECT_EQ(adapter->updateContact(added.GetRecordId(), named(u"Bob")), yx::kOk); });
    ASSERT_EQ(another.RemoveContact(added.GetRecordId()), E_SUCCESS);
    EXPECT_EQ(heardSoFar(), std::vector<std::string>{"store removed " + addedId});

    // While the guard is set nothing is heard at all.
    const int64_t third = add(named(u"Cy"));
    host.Call([&] { adapter->setSelfNotificationGuard(true); });
    std::unique_ptr<Contact> cy(another.GetContactN(third));
    ASSERT_NE(cy, nullptr);
    ASSERT_EQ(another.RemoveContact(third), E_SUCCESS);
    EXPECT_EQ(heardSoFar(), std::vector<std::string>{});
}

// Each write of the engine waits for its one echo; an echo the guard silenced, or one for a
// write the platform refused, is not waited for afterwards, so another app's later change of
// the same contact is heard.
TEST_F(AddressBook, NoEchoIsWaitedForThatWillNotCome)
{
    struct Case {
        const char* name;
        std::function<void(int64_t)> engineWrites;
    };
    const std::vector<Case> cases = {
        {"update while the guard is set",
         [&](int64_t id) {
             host.Call([&] {
                 adapter->setSelfNotificationGuard(true);
                 EXPECT_EQ(adapter->updateContact(id, named(u"Quiet")), yx::kOk);
             });
             EXPECT_TRUE(host.RunUntilIdle());
             host.Call([&] { adapter->setSelfNotificationGuard(false); });
         }},
        {"category change while the guard is set",
         [&](int64_t id) {
             host.Call([&] {
                 int64_t c = -1;
                 EXPECT_EQ(adapter->addCategory(category(u"Quiet"), 254, &c), yx::kOk);
                 adapter->setSelfNotificationGuard(true);
                 EXPECT_EQ(adapter->updateContact(id, named(u"Quiet", {u"Quiet"})), yx::kOk);
             });
             EXPECT_TRUE(host.RunUntilIdle());
             host.Call([&] { adapter->setSelfNotificationGuard(false); });
         }},
        {"update of a contact the platform has not",
         [&](int64_t) { host.Call([&] { EXPECT_TRUE(yx::failed(adapter->updateContact(987654, named(u"No")))); }); }},
        {"two quick updates",
         [&](int64_t id) {
             host.Call([&] {
                 EXPECT_EQ(adapter->updateContact(id, named(u"One")), yx::kOk);
                 EXPECT_EQ(adapter->updateContact(id, named(u"Two")), yx::kOk);
             });
         }},
    };
    Kwd::Social::Addressbook another;
    ASSERT_EQ(another.Construct(), E_SUCCESS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t id = add(named(u"Ann"));
        c.engineWrites(id);
        EXPECT_EQ(heardSoFar(), std::vector<std::string>{});
        std::unique_ptr<Contact> theirs(another.GetContactN(id));
        ASSERT_NE(theirs, nullptr);
        ASSERT_EQ(theirs->SetValue(Kwd::Social::CONTACT_PROPERTY_ID_NICK_NAME, String(u"Theirs")), E_SUCCESS);
        ASSERT_EQ(another.UpdateContact(*theirs), E_SUCCESS);
        EXPECT_EQ(heardSoFar(), std::vector<std::string>{"store updated " + std::to_string(id)});
    }
}

// A write of the engine that fails at any write step of the platform's store (the contact's
// or a category's) leaves no echo waited for: whatever part of it happened is not heard, and
// another app's next change of the contact is.
TEST_F(AddressBook, AWriteFailedAtAnyStepLeavesNoEchoWaitedFor)
{
    int64_t friends = -1;
    host.Call([&] { ASSERT_EQ(adapter->addCategory(category(u"Friends"), 254, &friends), yx::kOk); });
    struct Write {
        const char* name;
        std::function<YxResult(int64_t&)> run;  // on the contact's id; an addition sets it
    };
    const std::vector<Write> writes = {
        {"update", [&](int64_t& id) { return adapter->updateContact(id, named(u"Anna", {u"Friends"})); }},
        {"add", [&](int64_t& id) { return adapter->addContact(named(u"Cy", {u"Friends"}), 254, &id); }},
    };
    Kwd::Social::Addressbook another;
    ASSERT_EQ(another.Construct(), E_SUCCESS);
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        long steps = 0;
        for (long step = 0; step == 0 || step <= steps; ++step) {
            SCOPED_TRACE(step);
            int64_t id = add(named(u"Ann"));
            EXPECT_EQ(heardSoFar(), std::vector<std::string>{});
            const auto workload = [&] {
                bool ok = false;
                host.Call([&] { ok = write.run(id) == yx::kOk; });
                return ok;
            };
            if (step == 0) {
                Kwd::Host::WriteFaults::Reset();
                ASSERT_TRUE(workload());
                steps = Kwd::Host::WriteFaults::Steps();
                ASSERT_GT(steps, 0);
            } else {
                yx::test::failedAt(step, workload);
            }
            EXPECT_EQ(heardSoFar(), std::vector<std::string>{});
            std::unique_ptr<Contact> theirs(another.GetContactN(id));
            if (!theirs)
                continue;  // the addition did not happen
            ASSERT_EQ(theirs->SetValue(Kwd::Social::CONTACT_PROPERTY_ID_NICK_NAME, String(u"Theirs")), E_SUCCESS);
            ASSERT_EQ(another.UpdateContact(*theirs), E_SUCCESS);
            EXPECT_EQ(heardSoFar(), std::vector<std::string>{"store updated " + std::to_string(id)});
        }
    }
}

TEST_F(AddressBook, ContactsGoThroughTheAdapterAndBack)
{
    const int64_t ann = add(named(u"Ann")), bo = add(named(u"Bo"));
    host.Call([&] {
        YxContact out;
        ASSERT_EQ(adapter->getContact(ann, YxContact(), out), yx::kOk);
        EXPECT_EQ(givenName(out), u"Ann");
        EXPECT_TRUE(adapter->hasContact(bo));
        YxObjectList ids;
        ASSERT_EQ(adapter->getContactsList(ids), yx::kOk);
        ASSERT_EQ(ids.getSize(), 2u);
        EXPECT_EQ(ids.getLongAt(0, -1), ann);
        EXPECT_EQ(ids.getLongAt(1, -1), bo);

        ASSERT_EQ(adapter->updateContact(bo, named(u"Bob")), yx::kOk);
        ASSERT_EQ(adapter->getUpdatedContact(bo, YxContact(), out), yx::kOk);
        EXPECT_EQ(givenName(out), u"Bob");

        ASSERT_EQ(adapter->removeContact(ann), yx::kOk);
        EXPECT_FALSE(adapter->hasContact(ann));
        YxContact untouched = named(u"Kept");
        EXPECT_TRUE(yx::failed(adapter->getContact(ann, YxContact(), untouched)));
        EXPECT_TRUE(yx::failed(adapter->updateContact(ann, named(u"Ghost"))));
        EXPECT_TRUE(yx::failed(adapter->removeContact(ann)));
        EXPECT_EQ(adapter->removeAllData(7), yx::kOk);  // the account's contacts go by their clear
        EXPECT_TRUE(adapter->getContactsCapabilities().getCount() == 0);
    });
}

TEST_F(AddressBook, CategoriesAndTheContactsInThem)
{
    host.Call([&] {
        int64_t friends = -1, work = -1, again = -1;
        ASSERT_EQ(adapter->addCategory(category(u"Friends"), 254, &friends), yx::kOk);
        ASSERT_EQ(adapter->addCategory(category(u"Work"), 254, &work), yx::kOk);
        ASSERT_EQ(adapter->addCategory(category(u"Work"), 254, &again), yx::kOk);  // a duplicate is added all the same
        EXPECT_NE(again, work);
        EXPECT_TRUE(adapter->isCategory(friends));
        EXPECT_TRUE(adapter->hasContact(friends));

        YxContact out;
        ASSERT_EQ(adapter->getCategory(friends, YxContact(), out), yx::kOk);
        EXPECT_TRUE(out.getBoolean(0x10202A, false));
        EXPECT_EQ(text(out.getDefaultValue(0)), u"Friends");
        ASSERT_EQ(adapter->updateCategory(friends, category(std::u16string(120, u'f'))), yx::kOk);
        ASSERT_EQ(adapter->getCategory(friends, YxContact(), out), yx::kOk);
        EXPECT_EQ(text(out.getDefaultValue(0)), std::u16string(100, u'f'));  // cut to 100
        ASSERT_EQ(adapter->updateCategory(friends, category(u"Friends")), yx::kOk);

        YxObjectList ids;
        ASSERT_EQ(adapter->getCategoryList(254, ids), yx::kOk);
        EXPECT_EQ(ids.getSize(), 3u);

        int64_t ann = -1;
        ASSERT_EQ(adapter->addContact(named(u"Ann", {u"Friends", u"Work"}), 254, &ann), yx::kOk);
        const auto members = [&](int64_t categoryId) {
            std::unique_ptr<Kwd::Social::Category> c(adapter->addressBook().GetCategoryN(categoryId));
            return c && c->HasMember(ann);
        };
        EXPECT_TRUE(members(friends));
        EXPECT_TRUE(members(work));
        EXPECT_TRUE(members(again));  // both categories of that name
        ASSERT_EQ(adapter->getContact(ann, YxContact(), out), yx::kOk);
        ASSERT_EQ(out.getNumValues(17), 1u);  // one value: the list of names
        EXPECT_EQ(YxObjectList(out.getDefaultValue(17)).getSize(), 3u);

        ASSERT_EQ(adapter->updateContact(ann, named(u"Ann", {u"Work"})), yx::kOk);
        EXPECT_FALSE(members(friends));
        EXPECT_TRUE(members(work));
        ASSERT_EQ(adapter->updateContact(ann, named(u"Ann")), yx::kOk);  // no field 17: in none
        EXPECT_FALSE(members(work));
        EXPECT_FALSE(members(again));

        ASSERT_EQ(adapter->removeCategory(work), yx::kOk);
        EXPECT_FALSE(adapter->isCategory(work));
        EXPECT_TRUE(yx::failed(adapter->removeCategory(work)));
        EXPECT_TRUE(yx::failed(adapter->updateCategory(work, category(u"Gone"))));
        EXPECT_TRUE(yx::failed(adapter->addCategory(category(u""), 254, nullptr)));
        ASSERT_EQ(adapter->removeAllCategories(254), yx::kOk);
        EXPECT_FALSE(adapter->isCategory(friends));
    });
}

// An account's book: new contacts of another app are tagged with the account; the phone's own
// book tags nothing; the end of a clear tells the listeners and drops the account's tags.
TEST_F(AddressBook, NewContactsOfAnAccountsBookAreTaggedAndAClearDropsTheTags)
{
    context.addAccount(7);
    std::unique_ptr<YxQXVAddressBook> account;
    host.Call([&] {
        account = std::make_unique<YxQXVAddressBook>(&context, context.getAccountById(7, false));
        EXPECT_EQ(account->accountId(), 7);
        // The platform side of an account's book needs the account's record (brand and
        // e-mail): opened here on the default book.
        ASSERT_EQ(account->YxDeviceAddressBook::initialize(), yx::kOk);
        ASSERT_EQ(account->addressBook().Construct(account.get()), E_SUCCESS);
        account->addAddressBookListener(&heard);
    });
    Kwd::Social::Addressbook another;
    ASSERT_EQ(another.Construct(), E_SUCCESS);
    Contact added;
    ASSERT_EQ(added.SetValue(Kwd::Social::CONTACT_PROPERTY_ID_FIRST_NAME, String(u"Bo")), E_SUCCESS);
    ASSERT_EQ(another.AddContact(added), E_SUCCESS);
    const std::string id = std::to_string(added.GetRecordId());
    // Both books hear it; only the account's tags it.
    EXPECT_EQ(heardSoFar(), (std::vector<std::string>{"store added " + id, "store added " + id}));
    host.Call([&] {
        EXPECT_EQ(accounts(account->getMetaDataStore()->getAccountTagMap(added.GetRecordId())), std::vector<int>{7});
        EXPECT_FALSE(adapter->getMetaDataStore()->getAccountTagMap(added.GetRecordId()).hasAnyAccount());
        EXPECT_EQ(account->removeAllContacts(7), YxClientContext::kNotFinished);
    });
    // The platform tells the end of the clear, then that both books changed as a whole.
    EXPECT_EQ(heardSoFar(), (std::vector<std::string>{"store allRemoved 7 0", "store allUpdated", "store allUpdated"}));
    host.Call([&] {
        EXPECT_FALSE(account->getMetaDataStore()->getAccountTagMap(added.GetRecordId()).hasAnyAccount());
        EXPECT_EQ(account->removeAllContacts(7), yx::kOk);
        account.reset();
    });
}

// The engine's own removal is not heard back, so it cannot be the echo that drops the
// removed contact's tags: the removal itself does, and only a removal that happened.
TEST_F(AddressBook, TheEnginesOwnRemovalDropsTheContactsTags)
{
    const int64_t id = add(named(u"Ann"));
    host.Call([&] {
        YxDeviceAddressBookMetaDataStore& tags = *adapter->getMetaDataStore();
        ASSERT_EQ(tags.setAccountTagMap(id, yx::test::tagged({7})), yx::kOk);
        ASSERT_EQ(tags.setAccountTagMap(987654, yx::test::tagged({7})), yx::kOk);
        EXPECT_TRUE(yx::failed(adapter->removeContact(987654)));
        EXPECT_EQ(accounts(tags.getAccountTagMap(987654)), std::vector<int>{7});
        EXPECT_EQ(adapter->removeContact(id), yx::kOk);
    });
    EXPECT_EQ(heardSoFar(), std::vector<std::string>{});
    host.Call([&] {
        YxObjectList forSeven;
        adapter->getMetaDataStore()->getContactsForAccount(7, forSeven);
        EXPECT_EQ(yx::test::longs(forSeven), std::vector<int64_t>{987654});
    });
}

// The platform numbers contacts and categories apart, so a category may carry a contact's
// id: another app's change of that category is heard, and leaves the contact's tags alone.
TEST_F(AddressBook, ACategoryChangeLeavesTheTagsOfTheContactWithItsId)
{
    const int64_t id = add(named(u"Ann"));
    host.Call([&] { ASSERT_EQ(adapter->getMetaDataStore()->setAccountTagMap(id, yx::test::tagged({7})), yx::kOk); });
    Kwd::Social::Addressbook another;
    ASSERT_EQ(another.Construct(), E_SUCCESS);
    Kwd::Social::Category theirs;
    ASSERT_EQ(theirs.SetName(String(u"Theirs")), E_SUCCESS);
    ASSERT_EQ(another.AddCategory(theirs), E_SUCCESS);
    ASSERT_EQ(theirs.GetRecordId(), id);
    ASSERT_EQ(theirs.SetName(String(u"Renamed")), E_SUCCESS);
    ASSERT_EQ(another.UpdateCategory(theirs), E_SUCCESS);
    ASSERT_EQ(another.RemoveCategory(id), E_SUCCESS);
    const std::string said = std::to_string(id);
    EXPECT_EQ(heardSoFar(),
              (std::vector<std::string>{"store added " + said, "store updated " + said, "store removed " + said}));
    host.Call([&] { EXPECT_EQ(accounts(adapter->getMetaDataStore()->getAccountTagMap(id)), std::vector<int>{7}); });
}

// Writes to a platform book that was never opened fail with the platform's result and say so.
TEST_F(AddressBook, WritesThePlatformRefusesFailWithTheirLines)
{
    yx::test::LogLines& log = *new yx::test::LogLines("qxv.contacts");
    host.Call([&] {
        YxQXVAddressBook closed(&context, nullptr);
        int64_t id = 55;
        EXPECT_TRUE(yx::failed(closed.addContact(named(u"Ann"), 254, &id)));
        EXPECT_EQ(id, 55);  // no id handed out
        EXPECT_TRUE(yx::failed(closed.updateContact(1, named(u"Ann"))));
    });
    const std::vector<std::string> lines = log.lines;
    log.detach();
    const auto has = [&](const std::string& start) {
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has("AddContact failed (result ")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("YxQXVAddressBook::updateContact()")) << ::testing::PrintToString(lines);
}

TEST_F(AddressBook, AContactsAccountComesFromItsServiceProviderFields)
{
    host.Call([&] {
        EXPECT_EQ(adapter->getContactAccountId(1, YxString(u""), YxString(u"a@x.org")), 254);
        EXPECT_EQ(adapter->getContactAccountId(1, YxString(u"Brand"), YxString(u"")), 254);
        EXPECT_EQ(adapter->getContactAccountId(1, YxString(u"Brand"), YxString(u"a@x.org")), 0);  // no such account
        EXPECT_EQ(YxQXVAddressBook::kwdToYxAddressBookChangeType(Kwd::Social::RECORD_CHANGE_TYPE_REMOVED), 2);
        EXPECT_EQ(YxQXVAddressBook::kwdToYxAddressBookChangeType(static_cast<Kwd::Social::RecordChangeType>(3)), 3);
        YxResult r = yx::kOk;
        EXPECT_EQ(YxQXVAddressBook::getAddressBookId(nullptr, &r), -1);
        EXPECT_EQ(r, yx::kInvalidParameter);
    });
    // An account's adapter that cannot find its account's record refuses to open.
    context.addAccount(7);
    host.Call([&] {
        YxQXVAddressBook account(&context, context.getAccountById(7, false));
        EXPECT_EQ(account.initialize(), yx::kInvalidParameter);
    });
}

}  // namespace
