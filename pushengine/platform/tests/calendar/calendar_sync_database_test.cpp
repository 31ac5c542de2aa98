// The calendar sync database over the platform's calendars: without several calendars every
// item is in the account's primary book; the account's own attendee turns into the meeting
// status and back; emptying every book answers "Not finished" until the platform has told the
// end of each removal, then tells its handlers once, whatever else calls in meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common_database_fixture.h"
#include "yx/platform/calendar_event_conversion.h"
#include "yx/platform/qxv_client_calendar_sync_database.h"
#include "yx/port/conversions.h"
#include "yx/stores/data_store_notification_handler.h"

namespace {

constexpr uint8_t kAccount = 3;
constexpr YxResult kResetNotFinished = 0x00010002;

struct CalendarAccountServices : YxCalendarSyncDatabaseServices {
    bool supportsSeveralCalendars() override { return false; }
    bool syncRecurrenceExceptions() override { return true; }
    YxString getAccountAddress() override { return YxString(u"kim@x.org"); }
};

struct StoreChanges : YxDataStoreNotificationHandler {
    YxResult onDataStoreChanged(YxClientSyncService*, YxSyncItemIdentifier* item, YxSyncFolderIdentifier*,
                                YxSyncFolderIdentifier*, uint8_t op, YxSyncItemChangeKey*,
                                const YxSyncItemData*) override
    {
        changes.push_back(std::to_string(op) + (item == yx::stores::allItemsItem() ? " all" : ""));
        return yx::kOk;
    }
    std::vector<std::string> changes;
};

YxAppointment meetingWithOwn(const YxMeetingParticipant& own)
{
    YxAppointment a;
    a.setSummary(YxString(u"Plan"));
    a.setStartTime(YxDateTime(int64_t{1767261600000}));
    a.setEndTime(YxDateTime(int64_t{1767265200000}));
    a.setOrganizer(YxMeetingParticipant(YxString(u"Olga"), YxString(u"olga@x.org"), 0, 0, 0, 0));
    a.addAttendee(YxMeetingParticipant(YxString(u"Ann"), YxString(u"ann@x.org"), 0, 1, 0, 1));
    a.addAttendee(own);
    return a;
}

int statusOf(const YxAppointment& a, const char* address)
{
    for (uint32_t i = 0; i < a.getNumberOfAttendees(); ++i)
        if (yx::test::narrow(a.getAttendee(i).getEmailAddress()) == address)
            return a.getAttendee(i).getStatus();
    return -1;
}

class CalendarSyncDatabase : public yx::test::PortTest {
protected:
    void SetUp() override
    {
        service.service = YxQXVClientCalendarSyncDatabase::kCalendarContent;
        host.Call([&] {
            ASSERT_EQ(manager.initialize(), yx::kOk);
            const int32_t id =
                manager.createCalendarId(YxString(u"acme"), YxString(u"kim@x.org"), YxString(u"kim@x.org"));
            ASSERT_NE(manager.createCalendarBook(kAccount, 0, id), nullptr);
            database = std::make_unique<YxQXVClientCalendarSyncDatabase>(&context, &service, &manager, &services);
            ASSERT_EQ(database->initialize(YxString(u"cal")), yx::kOk);
            ASSERT_EQ(heard.registerWithDatabase(database.get()), yx::kOk);
        });
    }
    void TearDown() override
    {
        host.Call([&] {
            heard.unregisterWithDatabase(database.get());
            database.reset();
        });
    }
    Kwd::Social::Calendarbook& book() { return manager.getKwdCalendarBook(kAccount, 0)->get(); }
    int eventCount()
    {
        Kwd::Base::Collection::IList* ids = book().GetEventIdsN();
        const int count = ids ? ids->GetCount() : -1;
        if (ids) {
            ids->RemoveAll(true);
            delete ids;
        }
        return count;
    }
    // Added as another application would: straight into the platform's calendar.
    long long addedByAnotherApp(const YxAppointment& a)
    {
        Kwd::Social::CalEvent event;
        EXPECT_EQ(yxAppointmentToKwdCalEvent(a, event, true), yx::kOk);
        EXPECT_EQ(book().AddEvent(event), E_SUCCESS);
        return event.GetRecordId();
    }

    yx::test::HostContext context;
    yx::test::HostService service;
    CalendarAccountServices services;
    YxQXVCalendarBookManager manager{&context};
    std::unique_ptr<YxQXVClientCalendarSyncDatabase> database;
    StoreChanges heard;
};

// Without several calendars there are no folders, the default folder is 0 and a null folder
// and folder 0 are the same primary book.
TEST_F(CalendarSyncDatabase, WithoutFoldersEveryItemIsInThePrimaryBook)
{
    host.Call([&] {
        YxSyncItemIdentifier* made = nullptr;
        ASSERT_EQ(database->addItem(nullptr, meetingWithOwn(YxMeetingParticipant()), &made, nullptr), yx::kOk);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(eventCount(), 1);
        YxSyncFolderIdentifier* zero = database->createFolderIdentifier(0);
        EXPECT_EQ(yx::stores::numberOf(database->getItemList(nullptr).get(0)), yx::stores::numberOf(made));
        EXPECT_EQ(database->getItemList(zero).size(), 1);
        EXPECT_EQ(database->getItemList(yx::stores::allItemsFolder()).size(), 1);
        EXPECT_TRUE(database->hasItem(zero, made));
        YxSyncItemData read;
        EXPECT_EQ(database->getItem(nullptr, made, read, YxSyncItemData::wholeItem()), yx::kOk);
        EXPECT_EQ(yx::test::narrow(YxAppointment(read).getSummary()), "Plan");
        EXPECT_EQ(database->getFolderList(nullptr).size(), 0);
        EXPECT_FALSE(database->hasFolder(zero));
        YxFolder folder;
        EXPECT_EQ(database->getFolder(zero, folder, YxFolder()), yx::kUnsupported);
        EXPECT_EQ(database->getDefaultFolderId(), 0);
        YxSyncFolderIdentifier* special = nullptr;
        EXPECT_EQ(database->getSpecialFolderIdentifier(0, &special), yx::kOk);
        EXPECT_EQ(yx::stores::numberOf(special), 0);
        special->release();
        YxSyncFolderIdentifier* other = database->createFolderIdentifier(9);
        EXPECT_FALSE(database->hasItem(other, made)) << "no book for that folder";
        EXPECT_EQ(database->getItem(other, made, read, YxSyncItemData::wholeItem()), yx::kFailed);
        EXPECT_EQ(database->deleteItem(other, made), yx::kOk) << "nothing to delete";
        EXPECT_EQ(database->deleteItem(nullptr, made), yx::kOk);
        EXPECT_EQ(database->getItemList(nullptr).size(), 0);
        other->release();
        zero->release();
        made->release();
    });
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"1", "3"}));
}

// The account's own attendee (its address in any letter case) sets the meeting status read,
// and takes its status from the meeting status written. (The platform keeps no attendee status
// 4, so that row of the reading cannot come from it.)
TEST_F(CalendarSyncDatabase, TheAccountsOwnAttendeeCarriesTheMeetingStatus)
{
    const struct {
        YxMeetingParticipantStatus attendee;
        YxMeetingParticipantRole role;
        YxAppointmentMeetingStatus meeting;
    } reads[] = {{0, 0, 0}, {1, 0, 2}, {2, 0, 6}, {3, 0, 5}, {1, 1, 3}, {2, 1, 4}, {3, 1, 5}};
    for (const auto& row : reads) {
        SCOPED_TRACE(std::to_string(row.attendee) + " " + std::to_string(row.role));
        host.Call([&] {
            const long long id = addedByAnotherApp(meetingWithOwn(
                YxMeetingParticipant(YxString(u"Kim"), YxString(u"KIM@x.org"), 0, row.role, 0, row.attendee)));
            YxSyncItemIdentifier* item = database->createItemIdentifier(id);
            YxSyncItemData read;
            ASSERT_EQ(database->getItem(nullptr, item, read, YxSyncItemData::wholeItem()), yx::kOk);
            EXPECT_EQ(YxAppointment(read).getMeetingStatus(), row.meeting);
            item->release();
        });
    }
    const struct {
        YxAppointmentMeetingStatus meeting;
        YxMeetingParticipantStatus attendee;
    } writes[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 2}};
    for (const auto& row : writes) {
        SCOPED_TRACE(std::to_string(row.meeting));
        host.Call([&] {
            YxAppointment a =
                meetingWithOwn(YxMeetingParticipant(YxString(u"Kim"), YxString(u"kim@X.org"), 0, 1, 0, 4));
            a.setMeetingStatus(row.meeting);
            YxSyncItemIdentifier* item = nullptr;
            ASSERT_EQ(database->addItem(nullptr, a, &item, nullptr), yx::kOk);
            std::unique_ptr<Kwd::Social::CalEvent> stored(book().GetEventN(yx::stores::numberOf(item)));
            ASSERT_TRUE(stored);
            YxAppointment back;
            ASSERT_EQ(kwdCalEventToYxAppointment(*stored, back, true), yx::kOk);
            EXPECT_EQ(statusOf(back, "kim@X.org"), row.attendee);
            EXPECT_EQ(statusOf(back, "ann@x.org"), 1) << "others keep theirs";
            EXPECT_EQ(a.getAttendee(1).getStatus(), 4) << "the caller's record is not changed";
            item->release();
        });
    }
}

// Emptying the books: "Not finished" until the platform's removal ends, a second call starts
// none; a completion that is not the end of one of its removals (repeated, another account's,
// another content's) neither ends the reset early nor tells the handlers; the end tells them
// once; an empty calendar resets at once.
TEST_F(CalendarSyncDatabase, ResetAnswersNotFinishedUntilItsRemovalEnds)
{
    host.Call([&] {
        addedByAnotherApp(meetingWithOwn(YxMeetingParticipant()));
        addedByAnotherApp(meetingWithOwn(YxMeetingParticipant()));
        EXPECT_EQ(database->resetData(), kResetNotFinished);
        EXPECT_EQ(database->getRunningRemovals(), 1);
        EXPECT_EQ(database->resetData(), kResetNotFinished);
        EXPECT_EQ(database->getRunningRemovals(), 1) << "no second removal";
        database->notifyAllRecordsCleared(kAccount, YxQXVClientCalendarSyncDatabase::kCalendarContent);
        database->notifyAllRecordsCleared(kAccount + 1, YxQXVClientCalendarSyncDatabase::kCalendarContent);
        database->notifyAllRecordsCleared(kAccount, 258);
        EXPECT_EQ(database->resetData(), kResetNotFinished) << "still running";
        // Still on this turn: the platform's removal ends on a later one.
        EXPECT_TRUE(heard.changes.empty());
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"3 all"}));
    host.Call([&] {
        EXPECT_EQ(eventCount(), 0);
        database->notifyAllRecordsCleared(kAccount, YxQXVClientCalendarSyncDatabase::kCalendarContent);
        EXPECT_EQ(database->getRunningRemovals(), 0);
        EXPECT_EQ(database->resetData(), yx::kOk) << "nothing left to remove";
    });
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"3 all"})) << "told once";
}

// A book the manager makes anew while its removal runs takes that removal with it (the
// platform answers it never): the next reset gives it up and removes on the new book, and
// the all-items deletion is told once, when that one ends.
TEST_F(CalendarSyncDatabase, AResetWhoseBookWentAwayRemovesOnTheNewOne)
{
    host.Call([&] {
        addedByAnotherApp(meetingWithOwn(YxMeetingParticipant()));
        EXPECT_EQ(database->resetData(), kResetNotFinished);
        const uint64_t before = manager.getPlatformGeneration(kAccount, 0);
        ASSERT_EQ(manager.initCalendarBooks(kAccount), yx::kOk);
        EXPECT_NE(manager.getPlatformGeneration(kAccount, 0), before) << "even at the same address";
    });
    ASSERT_TRUE(host.RunUntilIdle());
    host.Call([&] {
        EXPECT_EQ(eventCount(), 1) << "the first removal never ran";
        EXPECT_TRUE(heard.changes.empty());
        EXPECT_EQ(database->resetData(), kResetNotFinished) << "a new removal";
        EXPECT_EQ(database->getRunningRemovals(), 1);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    host.Call([&] {
        EXPECT_EQ(eventCount(), 0);
        EXPECT_EQ(database->resetData(), yx::kOk);
    });
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"3 all"}));
}

// A single all-day event is read in the phone's own time zone (the device's, here GMT),
// whatever zone another application gave it; a recurring one keeps its zone, on which its
// occurrences depend.
TEST_F(CalendarSyncDatabase, ASingleAllDayEventReadsInTheSystemsZone)
{
    host.Call([&] {
        Kwd::Locales::TimeZone tokyo;
        ASSERT_EQ(Kwd::Locales::TimeZone::GetTimeZone(Kwd::Base::String(u"Asia/Tokyo"), tokyo), E_SUCCESS);
        const auto zoneRead = [&](bool recurring) {
            YxAppointment a = meetingWithOwn(YxMeetingParticipant());
            if (recurring) {
                YxRecurrenceRule rule;
                rule.setFrequency(Yx_RRULE_WEEKLY);
                rule.setDayOfWeekMask(0x0A);
                a.setRecurrenceRule(rule);
            }
            Kwd::Social::CalEvent event;
            EXPECT_EQ(yxAppointmentToKwdCalEvent(a, event, true), yx::kOk);
            event.SetAllDayEvent(true);
            EXPECT_EQ(event.SetTimeZone(tokyo), E_SUCCESS);
            EXPECT_EQ(book().AddEvent(event), E_SUCCESS);
            YxSyncItemIdentifier* item = database->createItemIdentifier(event.GetRecordId());
            YxSyncItemData read;
            EXPECT_EQ(database->getItem(nullptr, item, read, YxSyncItemData::wholeItem()), yx::kOk);
            item->release();
            return yx::test::narrow(YxAppointment(read).getTimeZone().toString());
        };
        const std::string gmt =
            yx::test::narrow(kwdTimeZoneToYxTimeZone(Kwd::Locales::TimeZone::GetGmtTimeZone()).toString());
        const std::string inTokyo = yx::test::narrow(kwdTimeZoneToYxTimeZone(tokyo).toString());
        ASSERT_NE(gmt, inTokyo);
        EXPECT_EQ(zoneRead(false), gmt);
        EXPECT_EQ(zoneRead(true), inTokyo);
    });
}

}  // namespace
