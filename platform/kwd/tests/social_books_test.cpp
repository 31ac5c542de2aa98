#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kwd/base/numbers.h"
#include "kwd/host/write_faults.h"
#include "kwd/social.h"
#include "kwdhost/host.h"
#include "social_db_judge.h"
#include "tools_common/run_command.h"

using namespace Kwd;
using namespace Kwd::Social;
using Kwd::Base::String;

namespace {

Contact Person(const wchar_t* first, const wchar_t* last)
{
    Contact c;
    c.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String(first));
    c.SetValue(CONTACT_PROPERTY_ID_LAST_NAME, String(last));
    return c;
}

std::vector<std::string> Names(Base::Collection::IList* contacts)
{
    std::vector<std::string> names;
    if (contacts == nullptr) {
        return {GetErrorMessage(GetLastResult())};
    }
    for (int i = 0; i < contacts->GetCount(); ++i) {
        String first;
        static_cast<Contact*>(contacts->GetAt(i))->GetValue(CONTACT_PROPERTY_ID_FIRST_NAME, first);
        names.push_back(first.ToUtf8());
    }
    contacts->RemoveAll(true);
    delete contacts;
    return names;
}

struct Changes : IRecordEventListener, IRecordClearResultListener {
    void OnRecordChangedN(RecordChangeType change, RecordType type, Record& record, Base::Collection::IList* one,
                          Base::Collection::IList* two) override
    {
        seen.push_back(std::to_string(change) + " " + std::to_string(type) + " " +
                       std::to_string(record.GetRecordId()));
        EXPECT_EQ(one, nullptr);
        EXPECT_EQ(two, nullptr);
    }
    void OnVolumeChanged() override { seen.push_back("volume"); }
    void OnAllRecordsCleared(RecordType type, int count) override
    {
        seen.push_back("cleared " + std::to_string(type) + " " + std::to_string(count));
    }
    std::vector<std::string> seen;
};

}  // namespace

TEST(Addressbook, ContactsPersistAndSqliteReadsThem)
{
    kwdhost::Host host;
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    Contact kim = Person(L"Kim", L"Minji");
    kim.SetValue(CONTACT_PROPERTY_ID_NOTE, String(L"it's 100% \"quoted\"; DROP TABLE contacts"));
    Base::DateTime birthday;
    birthday.SetValue(1990, 5, 17);
    ASSERT_EQ(kim.SetValue(CONTACT_PROPERTY_ID_BIRTHDAY, birthday), E_SUCCESS);
    ASSERT_EQ(kim.AddPhoneNumber(PhoneNumber(2, String(L"+821055501234"))), E_SUCCESS);
    ASSERT_EQ(kim.AddEmail(Email(1, String(L"kim@example.com"))), E_SUCCESS);
    ASSERT_EQ(book.AddContact(kim), E_SUCCESS);
    EXPECT_NE(kim.GetRecordId(), INVALID_RECORD_ID);
    EXPECT_EQ(book.AddContact(kim), E_INVALID_ARG);  // already kept
    for (const wchar_t* first : {L"Lee", L"Park", L"50%_off"}) {
        Contact c = Person(first, L"X");
        ASSERT_EQ(book.AddContact(c), E_SUCCESS);
    }
    EXPECT_EQ(Sqlite(host, "SELECT first_name, note FROM contacts ORDER BY id LIMIT 1"),
              "Kim|it's 100% \"quoted\"; DROP TABLE contacts\n");
    EXPECT_EQ(Sqlite(host, "SELECT kind, type, value FROM contact_values ORDER BY kind"),
              "0|2|+821055501234\n1|1|kim@example.com\n");

    // Another opening (a later run) reads them back whole.
    Addressbook later;
    ASSERT_EQ(later.Construct(), E_SUCCESS);
    EXPECT_EQ(later.GetContactCount(), 4);
    std::unique_ptr<Contact> back(later.GetContactN(kim.GetRecordId()));
    ASSERT_TRUE(back);
    Base::DateTime date;
    EXPECT_EQ(back->GetValue(CONTACT_PROPERTY_ID_BIRTHDAY, date), E_SUCCESS);
    EXPECT_TRUE(date == birthday);
    EXPECT_EQ(back->GetValue(CONTACT_PROPERTY_ID_ANNIVERSARY, date), E_OBJ_NOT_FOUND);
    std::unique_ptr<Base::Collection::IList> phones(back->GetValuesN(CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
    ASSERT_EQ(phones->GetCount(), 1);
    EXPECT_EQ(static_cast<PhoneNumber*>(phones->GetAt(0))->GetPhoneNumber(), String(L"+821055501234"));
    phones->RemoveAll(true);

    EXPECT_EQ(Names(later.GetContactsN(1, 3)), (std::vector<std::string>{"Kim", "Lee", "Park"}));
    EXPECT_EQ(Names(later.GetContactsN(2, 3)), std::vector<std::string>{"50%_off"});
    EXPECT_EQ(Names(later.GetContactsN(0, 3)), std::vector<std::string>{"E_INVALID_ARG"});
    EXPECT_EQ(Names(later.SearchContactsByNameN(String(L"ki"))), std::vector<std::string>{"Kim"});
    EXPECT_EQ(Names(later.SearchContactsByNameN(String(L"%_"))), std::vector<std::string>{"50%_off"});
    EXPECT_EQ(Names(later.SearchContactsByNameN(String(L"x"))), (std::vector<std::string>{"Lee", "Park", "50%_off"}));
}

TEST(Addressbook, AMissingRecordIsNotFoundNeverAnother)
{
    kwdhost::Host host;
    AddressbookManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    AddressbookId account = manager.CreateAddressbook(String(L"sns"), String(L"kim@example.com"));
    ASSERT_GT(account, 0);
    EXPECT_EQ(manager.CreateAddressbook(String(L"sns"), String(L"kim@example.com")), -1);
    EXPECT_EQ(GetLastResult(), E_OBJ_ALREADY_EXIST);
    EXPECT_EQ(manager.GetAddressbookId(String(L"sns"), String(L"kim@example.com")), account);
    EXPECT_EQ(manager.GetAddressbookId(String(L"sns"), String(L"lee@example.com")), -1);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);

    Addressbook phone;
    Addressbook other;
    ASSERT_EQ(phone.Construct(), E_SUCCESS);
    ASSERT_EQ(other.Construct(nullptr, account), E_SUCCESS);
    Contact mine = Person(L"Mine", L"Own");
    ASSERT_EQ(phone.AddContact(mine), E_SUCCESS);
    Contact theirs = Person(L"Theirs", L"Other");
    ASSERT_EQ(other.AddContact(theirs), E_SUCCESS);

    // Each book lists only its own ids.
    Contact second = Person(L"Second", L"Own");
    ASSERT_EQ(phone.AddContact(second), E_SUCCESS);
    auto ids = [](const Addressbook& book) {
        std::vector<RecordId> found;
        std::unique_ptr<Base::Collection::IList> list(book.GetContactIdsN());
        for (int i = 0; list && i < list->GetCount(); ++i) {
            found.push_back(static_cast<const Base::LongLong*>(list->GetAt(i))->ToValue());
        }
        if (list) {
            list->RemoveAll(true);
        }
        return found;
    };
    EXPECT_EQ(ids(phone), (std::vector<RecordId>{mine.GetRecordId(), second.GetRecordId()}));
    EXPECT_EQ(ids(other), std::vector<RecordId>{theirs.GetRecordId()});
    EXPECT_EQ(Addressbook().GetContactIdsN(), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    ASSERT_EQ(phone.RemoveContact(second.GetRecordId()), E_SUCCESS);

    // A record of another book, or none at all, is not found through this one.
    for (RecordId id : {theirs.GetRecordId(), RecordId(999999), RecordId(-1)}) {
        EXPECT_EQ(phone.GetContactN(id), nullptr) << id;
        EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND) << id;
        EXPECT_EQ(phone.RemoveContact(id), E_OBJ_NOT_FOUND) << id;
        Contact copy = *std::unique_ptr<Contact>(other.GetContactN(theirs.GetRecordId()));
        copy.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String(L"Hijacked"));
        if (id == theirs.GetRecordId()) {
            EXPECT_EQ(phone.UpdateContact(copy), E_OBJ_NOT_FOUND);
        }
    }
    std::unique_ptr<Contact> still(other.GetContactN(theirs.GetRecordId()));
    String first;
    still->GetValue(CONTACT_PROPERTY_ID_FIRST_NAME, first);
    EXPECT_EQ(first, String(L"Theirs"));
    EXPECT_EQ(phone.GetContactCount(), 1);

    EXPECT_EQ(manager.DeleteAddressbook(DEFAULT_ADDRESSBOOK_ID), E_INVALID_ARG);
    ASSERT_EQ(manager.DeleteAddressbook(account), E_SUCCESS);
    EXPECT_EQ(manager.DeleteAddressbook(account), E_OBJ_NOT_FOUND);
    EXPECT_EQ(Sqlite(host, "SELECT COUNT(*) FROM contacts"), "1\n");
    Addressbook gone;
    EXPECT_EQ(gone.Construct(nullptr, account), E_OBJ_NOT_FOUND);

    Contact bad;
    EXPECT_EQ(bad.SetValue(CONTACT_PROPERTY_ID_BIRTHDAY, String(L"x")), E_INVALID_ARG);
    EXPECT_EQ(bad.AddPhoneNumber(PhoneNumber(7, String(L"1"))), E_INVALID_ARG);
    EXPECT_EQ(bad.AddEmail(Email(0, String())), E_INVALID_ARG);
    EXPECT_EQ(bad.RemoveAt(CONTACT_MPROPERTY_ID_EMAILS, 0), E_OUT_OF_RANGE);
}

TEST(Addressbook, ChangesByAnotherAppAndAClearingReachTheListeners)
{
    kwdhost::Host host;
    Changes changes;
    Addressbook watched;
    host.Call([&] { ASSERT_EQ(watched.Construct(&changes), E_SUCCESS); });
    // The test, as another app, changes the phone's book.
    Addressbook another;
    ASSERT_EQ(another.Construct(), E_SUCCESS);
    Contact c = Person(L"New", L"Person");
    ASSERT_EQ(another.AddContact(c), E_SUCCESS);
    c.SetValue(CONTACT_PROPERTY_ID_NICK_NAME, String(L"Newbie"));
    ASSERT_EQ(another.UpdateContact(c), E_SUCCESS);
    Contact d = Person(L"Second", L"Person");
    ASSERT_EQ(another.AddContact(d), E_SUCCESS);
    ASSERT_EQ(another.RemoveContact(c.GetRecordId()), E_SUCCESS);
    ASSERT_TRUE(host.RunUntilIdle());
    std::string id = std::to_string(c.GetRecordId());
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"0 1 " + id, "1 1 " + id,
                                                      "0 1 " + std::to_string(d.GetRecordId()), "2 1 " + id}));
    changes.seen.clear();
    host.Call([&] {
        ASSERT_EQ(watched.RemoveAllContacts(changes), E_SUCCESS);
        EXPECT_TRUE(changes.seen.empty());  // on a later turn
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"cleared 1 1", "volume"}));
    EXPECT_EQ(another.GetContactCount(), 0);
}

TEST(Addressbook, AFailedWriteLeavesNoPartOfTheContact)
{
    kwdhost::Host host;
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    for (long step = 1;; ++step) {
        ASSERT_LT(step, 40);
        Contact c = Person(L"Kim", L"Minji");
        c.AddPhoneNumber(PhoneNumber(2, String(L"0101234")));
        c.AddEmail(Email(0, String(L"kim@example.com")));
        Host::WriteFaults::Reset();
        Host::WriteFaults::FailAt(step, E_STORAGE_FULL);
        result r = book.AddContact(c);
        Host::WriteFaults::Reset();
        if (!IsFailed(r)) {
            EXPECT_GT(step, 1);  // the writes did pass the seam
            EXPECT_EQ(book.GetContactCount(), 1);
            break;
        }
        EXPECT_EQ(c.GetRecordId(), INVALID_RECORD_ID) << step;
        EXPECT_EQ(book.GetContactCount(), 0) << step;
        EXPECT_EQ(Sqlite(host, "SELECT COUNT(*) FROM contact_values"), "0\n") << step;
    }
}

Category Group(const wchar_t* name, std::initializer_list<RecordId> members = {})
{
    Category c;
    c.SetName(String(name));
    for (RecordId member : members) {
        c.AddMember(member);
    }
    return c;
}

TEST(Addressbook, CategoriesHoldOnlyTheirBooksContactsAndPersist)
{
    kwdhost::Host host;
    AddressbookManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    AddressbookId account = manager.CreateAddressbook(String(L"sns"), String(L"kim@example.com"));
    Changes changes;
    Addressbook phone;
    Addressbook other;
    host.Call([&] { ASSERT_EQ(phone.Construct(&changes), E_SUCCESS); });
    ASSERT_EQ(other.Construct(nullptr, account), E_SUCCESS);
    Contact kim = Person(L"Kim", L"Minji");
    Contact lee = Person(L"Lee", L"Jun");
    Contact theirs = Person(L"Theirs", L"Other");
    ASSERT_EQ(phone.AddContact(kim), E_SUCCESS);
    ASSERT_EQ(phone.AddContact(lee), E_SUCCESS);
    ASSERT_EQ(other.AddContact(theirs), E_SUCCESS);

    Category family = Group(L"Family", {kim.GetRecordId()});
    ASSERT_EQ(phone.AddCategory(family), E_SUCCESS);
    EXPECT_EQ(phone.AddCategory(family), E_INVALID_ARG);  // kept already
    Category nameless;
    EXPECT_EQ(phone.AddCategory(nameless), E_INVALID_ARG);
    EXPECT_EQ(nameless.SetName(String()), E_INVALID_ARG);
    EXPECT_EQ(family.AddMember(kim.GetRecordId()), E_OBJ_ALREADY_EXIST);
    EXPECT_EQ(family.RemoveMember(lee.GetRecordId()), E_OBJ_NOT_FOUND);
    EXPECT_EQ(family.AddMember(INVALID_RECORD_ID), E_INVALID_ARG);

    // A member that is another book's contact, or none, is refused and nothing is written.
    for (RecordId stranger : {theirs.GetRecordId(), RecordId(999999)}) {
        Category mixed = Group(L"Mixed", {lee.GetRecordId(), stranger});
        EXPECT_EQ(phone.AddCategory(mixed), E_OBJ_NOT_FOUND) << stranger;
        EXPECT_EQ(mixed.GetRecordId(), INVALID_RECORD_ID);
        Category changed = family;
        changed.AddMember(stranger);
        EXPECT_EQ(phone.UpdateCategory(changed), E_OBJ_NOT_FOUND) << stranger;
    }
    EXPECT_EQ(Sqlite(host, "SELECT c.name, m.contact FROM categories c JOIN category_members m ON m.category = c.id"),
              "Family|" + std::to_string(kim.GetRecordId()) + "\n");

    // Another book's category is not found through this one.
    Category foreign = Group(L"Friends", {theirs.GetRecordId()});
    ASSERT_EQ(other.AddCategory(foreign), E_SUCCESS);
    EXPECT_EQ(phone.GetCategoryN(foreign.GetRecordId()), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    EXPECT_EQ(phone.UpdateCategory(Group(L"Hijacked")), E_OBJ_NOT_FOUND);
    Category hijack = foreign;
    hijack.SetName(String(L"Hijacked"));
    EXPECT_EQ(phone.UpdateCategory(hijack), E_OBJ_NOT_FOUND);
    EXPECT_EQ(phone.RemoveCategory(foreign.GetRecordId()), E_OBJ_NOT_FOUND);
    EXPECT_EQ(std::unique_ptr<Category>(other.GetCategoryN(foreign.GetRecordId()))->GetName(), String(L"Friends"));

    ASSERT_EQ(family.AddMember(lee.GetRecordId()), E_SUCCESS);
    ASSERT_EQ(family.RemoveMember(kim.GetRecordId()), E_SUCCESS);
    ASSERT_EQ(phone.UpdateCategory(family), E_SUCCESS);
    Category work = Group(L"Work", {kim.GetRecordId(), lee.GetRecordId()});
    ASSERT_EQ(phone.AddCategory(work), E_SUCCESS);
    // A removed contact leaves every category that held it.
    ASSERT_EQ(phone.RemoveContact(lee.GetRecordId()), E_SUCCESS);
    {
        std::unique_ptr<Base::Collection::IList> all(phone.GetAllCategoriesN());
        ASSERT_NE(all, nullptr);
        ASSERT_EQ(all->GetCount(), 2);
        auto* first = static_cast<Category*>(all->GetAt(0));
        auto* second = static_cast<Category*>(all->GetAt(1));
        EXPECT_EQ(first->GetName(), String(L"Family"));
        EXPECT_EQ(first->GetMemberCount(), 0);
        EXPECT_EQ(second->GetName(), String(L"Work"));
        EXPECT_TRUE(second->HasMember(kim.GetRecordId()));
        EXPECT_FALSE(second->HasMember(lee.GetRecordId()));
        all->RemoveAll(true);
    }
    ASSERT_TRUE(host.RunUntilIdle());
    auto id = [](const Record& r) { return std::to_string(r.GetRecordId()); };
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"0 1 " + id(kim), "0 1 " + id(lee), "0 2 " + id(family),
                                                      "1 2 " + id(family), "0 2 " + id(work), "2 1 " + id(lee)}));
    changes.seen.clear();

    ASSERT_EQ(phone.RemoveCategory(family.GetRecordId()), E_SUCCESS);
    EXPECT_EQ(phone.GetCategoryN(family.GetRecordId()), nullptr);
    ASSERT_EQ(phone.RemoveAllCategories(), E_SUCCESS);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"2 2 " + id(family), "volume"}));
    EXPECT_EQ(phone.GetContactCount(), 1);  // the contacts stay
    ASSERT_EQ(manager.DeleteAddressbook(account), E_SUCCESS);
    EXPECT_EQ(Sqlite(host, "SELECT COUNT(*) FROM categories; SELECT COUNT(*) FROM category_members"), "0\n0\n");
    EXPECT_EQ(Addressbook().AddCategory(work), E_INVALID_STATE);
}

TEST(Addressbook, AFailedCategoryWriteKeepsTheOldCategoryWhole)
{
    kwdhost::Host host;
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    Contact kim = Person(L"Kim", L"Minji");
    Contact lee = Person(L"Lee", L"Jun");
    ASSERT_EQ(book.AddContact(kim), E_SUCCESS);
    ASSERT_EQ(book.AddContact(lee), E_SUCCESS);
    Category family = Group(L"Family", {kim.GetRecordId()});
    ASSERT_EQ(book.AddCategory(family), E_SUCCESS);
    for (long step = 1;; ++step) {
        ASSERT_LT(step, 40);
        Category changed = *std::unique_ptr<Category>(book.GetCategoryN(family.GetRecordId()));
        changed.SetName(String(L"Kin"));
        changed.RemoveMember(kim.GetRecordId());
        changed.AddMember(lee.GetRecordId());
        Host::WriteFaults::Reset();
        Host::WriteFaults::FailAt(step, E_STORAGE_FULL);
        result r = book.UpdateCategory(changed);
        Host::WriteFaults::Reset();
        std::unique_ptr<Category> kept(book.GetCategoryN(family.GetRecordId()));
        ASSERT_NE(kept, nullptr);
        if (!IsFailed(r)) {
            EXPECT_GT(step, 1);
            EXPECT_EQ(kept->GetName(), String(L"Kin"));
            EXPECT_TRUE(kept->HasMember(lee.GetRecordId()));
            EXPECT_FALSE(kept->HasMember(kim.GetRecordId()));
            break;
        }
        EXPECT_EQ(kept->GetName(), String(L"Family")) << step;
        EXPECT_TRUE(kept->HasMember(kim.GetRecordId())) << step;
        EXPECT_FALSE(kept->HasMember(lee.GetRecordId())) << step;
    }
}

TEST(Calendarbook, EventsPersistWithTheirZoneAndAttendees)
{
    kwdhost::Host host;
    CalendarbookManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    CalendarbookId id = manager.CreateCalendarbook(String(L"sns"), String(L"kim@example.com"), String(L"Work"));
    ASSERT_GT(id, 0);
    Changes changes;
    Calendarbook watched;
    host.Call([&] { ASSERT_EQ(watched.Construct(id, &changes), E_SUCCESS); });
    Calendarbook book;
    ASSERT_EQ(book.Construct(id), E_SUCCESS);
    EXPECT_EQ(book.GetName(), String(L"Work"));

    // A zone of one hour east keeping summer time from the last Sunday of March to the last
    // Sunday of October, as the push engine builds it from a synced appointment.
    Locales::TimeRule start(3, Locales::TimeRule::LAST_WEEK, 1, 2, 0, Locales::WALL_TIME);
    Locales::TimeRule end(10, Locales::TimeRule::LAST_WEEK, 1, 3, 0, Locales::WALL_TIME);
    Locales::TimeZone zone(60, start, end, 60, String(L"Europe/Paris"));
    CalEvent event;
    Base::DateTime from;
    Base::DateTime to;
    from.SetValue(2011, 7, 1, 8, 0);
    to.SetValue(2011, 7, 1, 9, 30);
    ASSERT_EQ(event.SetStartAndEndTime(from, to), E_SUCCESS);
    EXPECT_EQ(event.SetStartAndEndTime(to, from), E_INVALID_ARG);
    event.SetSubject(String(L"Review; DROP TABLE events"));
    event.SetLocation(String(L"Room 3"));
    ASSERT_EQ(event.SetTimeZone(zone), E_SUCCESS);
    ASSERT_EQ(event.SetReminder(15), E_SUCCESS);
    EXPECT_EQ(event.SetReminder(40321), E_INVALID_ARG);
    Base::DateTime stamp;
    stamp.SetValue(2011, 6, 30, 17, 5);
    ASSERT_EQ(event.SetTimeStamp(stamp), E_SUCCESS);
    EXPECT_EQ(event.SetStatus(4), E_INVALID_ARG);
    ASSERT_EQ(event.SetStatus(3), E_SUCCESS);
    Attendee lee;
    EXPECT_EQ(lee.SetEmail(String()), E_INVALID_ARG);
    ASSERT_EQ(lee.SetEmail(String(L"lee@example.com")), E_SUCCESS);
    lee.SetName(String(L"Lee"));
    lee.SetRole(ATTENDEE_ROLE_ORGANIZER);
    lee.SetStatus(ATTENDEE_STATUS_ACCEPTED);
    ASSERT_EQ(event.AddAttendee(lee), E_SUCCESS);
    ASSERT_EQ(book.AddEvent(event), E_SUCCESS);
    EXPECT_EQ(Sqlite(host, "SELECT subject, start_ms, end_ms - start_ms, reminder_minutes FROM events"),
              "Review; DROP TABLE events|" + std::to_string(from.GetTime().GetTicks()) + "|5400000|15\n");

    std::unique_ptr<CalEvent> back(book.GetEventN(event.GetRecordId()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->GetTimeZone().Equals(zone));
    EXPECT_EQ(back->GetTimeZone().GetId(), String(L"Europe/Paris"));
    // The zone still converts: 08:00 UTC on 1 July is 10:00 on the wall in summer time.
    EXPECT_EQ(back->GetTimeZone().UtcTimeToWallTime(back->GetStartTime()).GetHour(), 10);
    EXPECT_EQ(back->GetReminder(), std::optional<int>(15));
    EXPECT_EQ(back->GetStatus(), 3);
    EXPECT_EQ(back->GetTimeStamp().GetTime().GetTicks(), stamp.GetTime().GetTicks());
    std::unique_ptr<Base::Collection::IList> attendees(back->GetAllAttendeesN());
    ASSERT_EQ(attendees->GetCount(), 1);
    auto* a = static_cast<Attendee*>(attendees->GetAt(0));
    EXPECT_EQ(a->GetEmail(), String(L"lee@example.com"));
    EXPECT_EQ(a->GetRole(), ATTENDEE_ROLE_ORGANIZER);
    EXPECT_EQ(a->GetStatus(), ATTENDEE_STATUS_ACCEPTED);
    attendees->RemoveAll(true);

    back->SetReminder(std::nullopt);
    ASSERT_EQ(book.UpdateEvent(*back), E_SUCCESS);
    CalEvent stray(*back);
    Calendarbook otherBook;
    CalendarbookId other = manager.CreateCalendarbook(String(L"x"), String(L"y"), String(L"Other"));
    ASSERT_EQ(otherBook.Construct(other), E_SUCCESS);
    EXPECT_EQ(otherBook.UpdateEvent(stray), E_OBJ_NOT_FOUND);
    EXPECT_EQ(otherBook.GetEventN(event.GetRecordId()), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    EXPECT_EQ(otherBook.RemoveEvent(event.GetRecordId()), E_OBJ_NOT_FOUND);

    std::unique_ptr<Base::Collection::IList> ids(book.GetEventIdsN());
    ASSERT_EQ(ids->GetCount(), 1);
    EXPECT_EQ(static_cast<Base::LongLong*>(ids->GetAt(0))->ToValue(), event.GetRecordId());
    ids->RemoveAll(true);

    host.Call([&] { ASSERT_EQ(watched.RemoveAllEvents(changes), E_SUCCESS); });
    ASSERT_TRUE(host.RunUntilIdle());
    std::string eid = std::to_string(event.GetRecordId());
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"0 4 " + eid, "1 4 " + eid, "cleared 4 1", "volume"}));
    ASSERT_EQ(manager.DeleteCalendarbook(id), E_SUCCESS);
    EXPECT_EQ(manager.DeleteCalendarbook(id), E_OBJ_NOT_FOUND);
}

Base::DateTime At(int year, int month, int day, int hour = 0)
{
    Base::DateTime date;
    date.SetValue(year, month, day, hour, 0, 0);
    return date;
}

std::vector<long long> Dates(Base::Collection::IList* list)
{
    std::vector<long long> ticks;
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        ticks.push_back(static_cast<Base::DateTime*>(list->GetAt(i))->GetTime().GetTicks());
    }
    if (list != nullptr) {
        list->RemoveAll(true);
        delete list;
    }
    return ticks;
}

TEST(Recurrence, OutOfRangeValuesAreRefusedAndTheOldKept)
{
    struct Case {
        const char* what;
        std::function<result(Recurrence&)> set;
        std::function<int(const Recurrence&)> get;
        int kept;
    };
    const Case cases[] = {
        {"frequency", [](Recurrence& r) { return r.SetFrequency(static_cast<RecurFrequency>(4)); },
         [](const Recurrence& r) { return static_cast<int>(r.GetFrequency()); }, FREQ_DAILY},
        {"interval 0", [](Recurrence& r) { return r.SetInterval(0); }, &Recurrence::GetInterval, 1},
        {"interval 256", [](Recurrence& r) { return r.SetInterval(256); }, &Recurrence::GetInterval, 1},
        {"counts", [](Recurrence& r) { return r.SetCounts(-1); }, &Recurrence::GetCounts, 0},
        {"day of week", [](Recurrence& r) { return r.SetDayOfWeek(0x80); }, &Recurrence::GetDayOfWeek, 0},
        {"day of month", [](Recurrence& r) { return r.SetDayOfMonth(32); }, &Recurrence::GetDayOfMonth, 0},
        {"month", [](Recurrence& r) { return r.SetMonthOfYear(13); }, &Recurrence::GetMonthOfYear, 0},
        {"week of month", [](Recurrence& r) { return r.SetWeekOfMonth(6); }, &Recurrence::GetWeekOfMonth, 0},
        {"week start of two days", [](Recurrence& r) { return r.SetWeekStart(0x03); }, &Recurrence::GetWeekStart, 0},
        {"week start past Saturday", [](Recurrence& r) { return r.SetWeekStart(0x80); }, &Recurrence::GetWeekStart, 0},
    };
    for (const Case& c : cases) {
        Recurrence rule;
        EXPECT_EQ(c.set(rule), E_INVALID_ARG) << c.what;
        EXPECT_EQ(c.get(rule), c.kept) << c.what;
    }
    // A series ends by a count or by a date, the one set last.
    Recurrence rule;
    Base::DateTime until = At(2027, 3, 1);
    ASSERT_EQ(rule.SetCounts(10), E_SUCCESS);
    ASSERT_EQ(rule.SetUntil(&until), E_SUCCESS);
    EXPECT_EQ(rule.GetCounts(), 0);
    ASSERT_EQ(rule.SetCounts(5), E_SUCCESS);
    EXPECT_EQ(rule.GetUntil(), nullptr);
}

TEST(Calendarbook, SeriesKeepTheirRuleAndLeftOutOccurrences)
{
    kwdhost::Host host;
    CalendarbookManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    CalendarbookId id = manager.CreateCalendarbook(String(L"sns"), String(L"kim@example.com"), String(L"Work"));
    Calendarbook book;
    ASSERT_EQ(book.Construct(id), E_SUCCESS);

    CalEvent weekly;
    ASSERT_EQ(weekly.SetStartAndEndTime(At(2027, 1, 4, 9), At(2027, 1, 4, 10)), E_SUCCESS);
    EXPECT_EQ(weekly.RemoveRecurrenceException(At(2027, 1, 11, 9)), E_INVALID_STATE);
    EXPECT_EQ(weekly.GetInstanceN(At(2027, 1, 11, 9)), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    Recurrence rule;
    Base::DateTime until = At(2027, 3, 1);
    ASSERT_EQ(rule.SetFrequency(FREQ_WEEKLY), E_SUCCESS);
    ASSERT_EQ(rule.SetInterval(2), E_SUCCESS);
    ASSERT_EQ(rule.SetDayOfWeek(CAL_MONDAY | CAL_THURSDAY), E_SUCCESS);
    ASSERT_EQ(rule.SetWeekStart(CAL_MONDAY), E_SUCCESS);
    ASSERT_EQ(rule.SetWeekOfMonth(LAST_WEEK_OF_MONTH), E_SUCCESS);
    ASSERT_EQ(rule.SetUntil(&until), E_SUCCESS);
    ASSERT_EQ(weekly.SetRecurrence(&rule), E_SUCCESS);
    // Out of the series: before its start, past its end.
    EXPECT_EQ(weekly.RemoveRecurrenceException(At(2027, 1, 3, 9)), E_INVALID_ARG);
    EXPECT_EQ(weekly.RemoveRecurrenceException(At(2027, 3, 2, 9)), E_INVALID_ARG);
    ASSERT_EQ(weekly.RemoveRecurrenceException(At(2027, 2, 1, 9)), E_SUCCESS);
    ASSERT_EQ(weekly.RemoveRecurrenceException(At(2027, 1, 18, 9)), E_SUCCESS);
    ASSERT_EQ(weekly.RemoveRecurrenceException(At(2027, 1, 18, 9)), E_SUCCESS);  // once only
    ASSERT_EQ(book.AddEvent(weekly), E_SUCCESS);

    std::unique_ptr<CalEvent> read(book.GetEventN(weekly.GetRecordId()));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetRecurrence(), nullptr);
    EXPECT_TRUE(*read->GetRecurrence() == rule);
    std::vector<long long> leftOut{At(2027, 1, 18, 9).GetTime().GetTicks(), At(2027, 2, 1, 9).GetTime().GetTicks()};
    EXPECT_EQ(Dates(read->GetRecurrenceExceptionsN(EXCEPTION_TYPE_EXDATE)), leftOut);
    EXPECT_EQ(read->GetRecurrenceExceptionsN(3), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    EXPECT_EQ(Sqlite(host,
                     "SELECT frequency, interval, counts, day_of_week, week_of_month, week_start "
                     "FROM event_recurrences; SELECT COUNT(*) FROM event_left_out"),
              "1|2|0|18|5|2\n2\n");

    // An occurrence is the series moved to its start; one left out is not found.
    std::unique_ptr<CalEvent> occurrence(read->GetInstanceN(At(2027, 1, 7, 9)));
    ASSERT_NE(occurrence, nullptr);
    EXPECT_TRUE(occurrence->IsInstance());
    EXPECT_FALSE(read->IsInstance());
    EXPECT_EQ(occurrence->GetRecordId(), weekly.GetRecordId());
    EXPECT_EQ(occurrence->GetRecurrenceId().GetTime().GetTicks(), At(2027, 1, 7, 9).GetTime().GetTicks());
    EXPECT_EQ(occurrence->GetEndTime().GetTime().GetTicks(), At(2027, 1, 7, 10).GetTime().GetTicks());
    EXPECT_EQ(occurrence->GetRecurrence(), nullptr);
    for (const Base::DateTime& missing : {At(2027, 1, 18, 9), At(2027, 1, 1, 9), At(2027, 3, 4, 9)}) {
        EXPECT_EQ(read->GetInstanceN(missing), nullptr);
        EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    }
    // An occurrence never overwrites its series, nor becomes one.
    EXPECT_EQ(book.UpdateEvent(*occurrence), E_INVALID_ARG);
    EXPECT_EQ(occurrence->SetRecurrence(&rule), E_INVALID_STATE);
    EXPECT_NE(std::unique_ptr<CalEvent>(book.GetEventN(weekly.GetRecordId()))->GetRecurrence(), nullptr);

    // A changed occurrence is kept in place of the one it stands for, apart from every
    // calendar's own events.
    occurrence->SetSubject(String(L"Moved review"));
    ASSERT_EQ(occurrence->SetStartAndEndTime(At(2027, 1, 7, 14), At(2027, 1, 7, 15)), E_SUCCESS);
    EXPECT_EQ(read->AddRecurrenceException(*read), E_INVALID_ARG);
    std::unique_ptr<CalEvent> later(read->GetInstanceN(At(2027, 2, 25, 9)));
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(read->RemoveRecurrenceException(At(2027, 2, 25, 9)), E_SUCCESS);
    EXPECT_EQ(read->AddRecurrenceException(*later), E_OBJ_NOT_FOUND);  // left out meanwhile
    EXPECT_EQ(weekly.AddRecurrenceException(*occurrence), E_SUCCESS);
    ASSERT_EQ(read->AddRecurrenceException(*occurrence), E_SUCCESS);
    ASSERT_EQ(book.UpdateEvent(*read), E_SUCCESS);
    read.reset(book.GetEventN(weekly.GetRecordId()));
    EXPECT_EQ(Dates(read->GetRecurrenceExceptionsN(EXCEPTION_TYPE_CHANGE)),
              std::vector<long long>{At(2027, 1, 7, 9).GetTime().GetTicks()});
    std::unique_ptr<CalEvent> moved(read->GetInstanceN(At(2027, 1, 7, 9)));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetSubject(), String(L"Moved review"));
    EXPECT_EQ(moved->GetStartTime().GetTime().GetTicks(), At(2027, 1, 7, 14).GetTime().GetTicks());
    EXPECT_EQ(moved->GetRecordId(), weekly.GetRecordId());
    EXPECT_TRUE(moved->IsInstance());
    std::unique_ptr<Base::Collection::IList> ids(book.GetEventIdsN());
    EXPECT_EQ(ids->GetCount(), 1);
    ids->RemoveAll(true);
    EXPECT_EQ(Sqlite(host, "SELECT COUNT(*) FROM events"), "2\n");
    // Leaving it out forgets its change.
    ASSERT_EQ(weekly.RemoveRecurrenceException(At(2027, 1, 7, 9)), E_SUCCESS);
    EXPECT_EQ(Dates(weekly.GetRecurrenceExceptionsN(EXCEPTION_TYPE_CHANGE)), std::vector<long long>{});

    // A single event again forgets what the series left out and changed.
    ASSERT_EQ(read->SetRecurrence(nullptr), E_SUCCESS);
    ASSERT_EQ(book.UpdateEvent(*read), E_SUCCESS);
    EXPECT_EQ(Sqlite(host, "SELECT COUNT(*) FROM event_recurrences; SELECT COUNT(*) FROM event_left_out"), "0\n0\n");
    EXPECT_EQ(Sqlite(host, "SELECT COUNT(*) FROM event_changed; SELECT COUNT(*) FROM events"), "0\n1\n");
    EXPECT_EQ(read->AddRecurrenceException(*moved), E_INVALID_STATE);
    std::unique_ptr<CalEvent> fourteenth(weekly.GetInstanceN(At(2027, 1, 14, 9)));
    ASSERT_EQ(weekly.AddRecurrenceException(*fourteenth), E_SUCCESS);
    ASSERT_EQ(book.UpdateEvent(weekly), E_SUCCESS);
    ASSERT_EQ(book.RemoveEvent(weekly.GetRecordId()), E_SUCCESS);
    EXPECT_EQ(Sqlite(host,
                     "SELECT COUNT(*) FROM event_recurrences; SELECT COUNT(*) FROM event_left_out; "
                     "SELECT COUNT(*) FROM event_changed; SELECT COUNT(*) FROM events"),
              "0\n0\n0\n0\n");
}

TEST(Calendarbook, AFailedSeriesWriteLeavesTheOldSeriesWhole)
{
    kwdhost::Host host;
    CalendarbookManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    Calendarbook book;
    ASSERT_EQ(book.Construct(manager.CreateCalendarbook(String(L"sns"), String(L"k@example.com"), String(L"W"))),
              E_SUCCESS);
    CalEvent daily;
    ASSERT_EQ(daily.SetStartAndEndTime(At(2027, 1, 4, 9), At(2027, 1, 4, 10)), E_SUCCESS);
    Recurrence rule;
    ASSERT_EQ(rule.SetCounts(10), E_SUCCESS);
    ASSERT_EQ(daily.SetRecurrence(&rule), E_SUCCESS);
    ASSERT_EQ(daily.RemoveRecurrenceException(At(2027, 1, 5, 9)), E_SUCCESS);
    std::unique_ptr<CalEvent> sixth(daily.GetInstanceN(At(2027, 1, 6, 9)));
    sixth->SetSubject(String(L"old change"));
    ASSERT_EQ(daily.AddRecurrenceException(*sixth), E_SUCCESS);
    ASSERT_EQ(book.AddEvent(daily), E_SUCCESS);
    for (long step = 1;; ++step) {
        ASSERT_LT(step, 100);
        CalEvent changed = daily;
        Recurrence monthly;
        ASSERT_EQ(monthly.SetFrequency(FREQ_MONTHLY), E_SUCCESS);
        ASSERT_EQ(changed.SetRecurrence(&monthly), E_SUCCESS);
        ASSERT_EQ(changed.RemoveRecurrenceException(At(2027, 2, 4, 9)), E_SUCCESS);
        std::unique_ptr<CalEvent> march(changed.GetInstanceN(At(2027, 3, 4, 9)));
        march->SetSubject(String(L"new change"));
        ASSERT_EQ(changed.AddRecurrenceException(*march), E_SUCCESS);
        Host::WriteFaults::Reset();
        Host::WriteFaults::FailAt(step, E_STORAGE_FULL);
        result r = book.UpdateEvent(changed);
        Host::WriteFaults::Reset();
        std::unique_ptr<CalEvent> kept(book.GetEventN(daily.GetRecordId()));
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(kept->GetRecurrence(), nullptr) << step;
        std::vector<long long> leftOut = Dates(kept->GetRecurrenceExceptionsN(EXCEPTION_TYPE_EXDATE));
        std::vector<long long> changes = Dates(kept->GetRecurrenceExceptionsN(EXCEPTION_TYPE_CHANGE));
        ASSERT_EQ(changes.size(), 1u) << step;
        Base::DateTime changedAt;
        changedAt.SetValue(Base::TimeSpan(changes[0]));
        std::unique_ptr<CalEvent> change(kept->GetInstanceN(changedAt));
        ASSERT_NE(change, nullptr) << step;
        if (!IsFailed(r)) {
            EXPECT_GT(step, 1);
            EXPECT_EQ(kept->GetRecurrence()->GetFrequency(), FREQ_MONTHLY);
            EXPECT_EQ(leftOut, std::vector<long long>{At(2027, 2, 4, 9).GetTime().GetTicks()});
            EXPECT_EQ(change->GetSubject(), String(L"new change"));
            EXPECT_EQ(Sqlite(host, "SELECT COUNT(*) FROM events"), "2\n");  // the old change is gone
            break;
        }
        EXPECT_EQ(kept->GetRecurrence()->GetCounts(), 10) << step;
        EXPECT_EQ(leftOut, std::vector<long long>{At(2027, 1, 5, 9).GetTime().GetTicks()}) << step;
        EXPECT_EQ(change->GetSubject(), String(L"old change")) << step;
    }
}

TEST(Addressbook, ChangesByAnAppInAnotherProcessReachTheListenersOnce)
{
    kwdhost::Host host;
    Changes changes;
    Addressbook watched;
    host.Call([&] { ASSERT_EQ(watched.Construct(&changes), E_SUCCESS); });
    const vorn::tools::CommandOutcome run =
        vorn::tools::run_command(std::string(KWD_APPHOST) + " --device " + host.DeviceFolder() + " --app-id other " +
                                 KWD_LIFECYCLE_APP + " book-change fail-init 2>&1");
    std::size_t at = run.out.find("life: book changed ");
    ASSERT_NE(at, std::string::npos) << run.out;
    std::istringstream ids(run.out.substr(at + 19));
    std::string first;
    std::string second;
    ids >> first >> second;
    std::vector<std::string> expected = {"0 1 " + first, "1 1 " + first, "0 1 " + second, "2 1 " + first};
    ASSERT_TRUE(host.WaitFor([&] { return changes.seen.size() >= expected.size(); }));
    EXPECT_EQ(changes.seen, expected);

    // This process's own change is told once, not again when its journal entry is read.
    changes.seen.clear();
    Contact mine = Person(L"Mine", L"Own");
    host.Call([&] { ASSERT_EQ(watched.AddContact(mine), E_SUCCESS); });
    host.WaitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(changes.seen, std::vector<std::string>{"0 1 " + std::to_string(mine.GetRecordId())});
}
