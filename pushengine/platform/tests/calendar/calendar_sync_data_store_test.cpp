// The calendar's data stores: which local changes go to the server (only those of
// synchronised, writable folders), and the changes other applications make to the phone's
// calendars turned into engine changes and meeting mails, while the engine's own writes are
// not heard back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common_database_fixture.h"
#include "failing_schema_db.h"
#include "social_db.h"
#include "yx/platform/calendar_event_conversion.h"
#include "yx/platform/qxv_client_calendar_sync_data_store.h"
#include "yx/stores/simple_db.h"

namespace calendar_data_store {

constexpr uint8_t kAccount = 3;
constexpr uint16_t kCalendar = YxQXVClientCalendarSyncDatabase::kCalendarContent;

struct AccountServices : YxCalendarSyncDatabaseServices {
    bool supportsSeveralCalendars() override { return several; }
    bool syncRecurrenceExceptions() override { return true; }
    YxString getAccountAddress() override { return YxString(u"kim@x.org"); }
    YxString getIspName() override { return YxString(u"acme"); }
    YxQXVClientCalendarSyncDataStore* getCalendarDataStore() override { return store; }
    bool several = false;
    YxQXVClientCalendarSyncDataStore* store = nullptr;
};

// The calendar service's settings and mails as the data store asks for them.
struct CalendarServices : YxCalendarSyncDataStoreServices {
    int32_t getFolderSyncMode() override { return mode; }
    bool getSyncFolderFlag(YxSyncFolderIdentifier* folder) override { return yx::stores::numberOf(folder) == selected; }
    int32_t getMinTimeBetweenMultipleUpdatesMs(uint16_t content) override { return content == kCalendar ? ms : -2; }
    void sendMeetingInvitation(const YxAppointment& a) override
    {
        mails.push_back("invitation " + yx::test::narrow(a.getSummary()));
    }
    void sendMeetingUpdateNotice(const YxAppointment& a) override
    {
        mails.push_back("update " + yx::test::narrow(a.getSummary()));
    }
    int32_t mode = kDefaultFolderOnly;
    int64_t selected = -1;
    int32_t ms = -1;
    std::vector<std::string> mails;
};

// What reaches the content handler, as "<kind> <folder>".
struct SentToServer : YxSyncLocalChangeHandler, YxSyncDataStoreService {
    YxResult itemChanged(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier*, YxSyncItemChangeKey*,
                         YxSyncItemIdentifier*, const YxSyncItemData& data, uint32_t) override
    {
        const std::string summary = data.isNull() ? "" : summaryOf(data);
        sent.push_back("item " + folderOf(folder) + (summary.empty() ? "" : " " + summary));
        return yx::kOk;
    }
    YxResult folderChanged(YxSyncFolderIdentifier*, YxSyncFolderIdentifier* folder, YxSyncItemChangeKey*,
                           YxSyncFolderIdentifier*, const YxFolder&) override
    {
        sent.push_back("folder " + folderOf(folder));
        return yx::kOk;
    }
    YxResult itemDeleted(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier*) override
    {
        sent.push_back("deleted " + folderOf(folder));
        return yx::kOk;
    }
    YxResult folderDeleted(YxSyncFolderIdentifier* folder) override
    {
        sent.push_back("folder deleted " + folderOf(folder));
        return yx::kOk;
    }
    YxResult itemPruned(YxSyncFolderIdentifier*, YxSyncItemIdentifier*, int32_t) override { return yx::kOk; }
    YxResult folderPruned(YxSyncFolderIdentifier*, int32_t) override { return yx::kOk; }

    YxMutex* getGlobalLock() override { return &lock; }
    YxSyncLocalChangeHandler* getSyncContentHandler() override { return this; }
    uint8_t getAccountId() const override { return kAccount; }
    uint16_t getServiceId() const override { return kCalendar; }
    void handleClientNotification(int32_t, const YxObject&) override {}

    static std::string folderOf(YxSyncFolderIdentifier* f) { return f ? std::to_string(yx::stores::numberOf(f)) : "-"; }
    static std::string summaryOf(const YxSyncItemData& d) { return yx::test::narrow(YxAppointment(d).getSummary()); }
    YxMutex lock;
    std::vector<std::string> sent;
};

YxAppointment meeting(const char* summary, int attendees)
{
    YxAppointment a;
    a.setSummary(YxString(summary, -1, YxStringEncoding::UTF8));
    a.setStartTime(YxDateTime(int64_t{1767261600000}));
    a.setEndTime(YxDateTime(int64_t{1767265200000}));
    if (attendees > 0)
        a.setOrganizer(YxMeetingParticipant(YxString(u"Kim"), YxString(u"kim@x.org"), 0, 0, 0, 0));
    const char16_t* addresses[] = {u"ann@x.org", u"bo@x.org"};
    for (int i = 0; i < attendees; ++i)
        a.addAttendee(YxMeetingParticipant(YxString(u"A"), YxString(addresses[i]), 0, 1, 0, 1));
    return a;
}

class CalendarDataStore : public yx::test::PortTest {
protected:
    void SetUp() override
    {
        service.service = kCalendar;
        service.account = kAccount;
        host.Call([&] {
            ASSERT_EQ(initializeManager(), yx::kOk);
            const int32_t id = manager.createCalendarId(YxString(u"acme"), YxString(u"kim@x.org"), YxString(u"kim"));
            ASSERT_NE(manager.createCalendarBook(kAccount, 0, id), nullptr);
            database = std::make_unique<YxQXVClientCalendarSyncDatabase>(&context, &service, &manager, &account);
            ASSERT_EQ(database->initialize(YxString(u"cal")), yx::kOk);
            store = std::make_unique<YxQXVClientCalendarSyncDataStore>(database.get(), &server, &calendar, &manager,
                                                                       nullptr);
            account.store = store.get();
        });
    }
    void TearDown() override
    {
        host.Call([&] {
            store.reset();
            database.reset();
        });
    }
    // Over its own folder database file.
    virtual YxResult initializeManager() { return manager.initialize(); }
    Kwd::Social::Calendarbook& book() { return manager.getKwdCalendarBook(kAccount, 0)->get(); }
    // As another application would: straight into the platform's calendar.
    long long addedByAnotherApp(const YxAppointment& a)
    {
        Kwd::Social::CalEvent event;
        EXPECT_EQ(yxAppointmentToKwdCalEvent(a, event, true), yx::kOk);
        EXPECT_EQ(book().AddEvent(event), E_SUCCESS);
        return event.GetRecordId();
    }
    // A folder record of the account with that access level.
    int64_t folderWithAccess(int access)
    {
        YxCalendarFolder folder;
        folder.setFolderName(YxString(u"Team"));
        folder.setAccessLevel(static_cast<YxCalendarFolderAccessLevel>(access));
        yx::sync::putInt(folder, Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, kAccount);
        int64_t id = 0;
        EXPECT_TRUE(manager.getFolderDb()->addRecord(id, folder));
        return id;
    }
    std::vector<std::string> changeIn(int64_t folderId)
    {
        server.sent.clear();
        YxSyncFolderIdentifier* folder = database->createFolderIdentifier(folderId);
        YxSyncItemIdentifier* item = database->createItemIdentifier(int64_t{77});
        const YxAppointment changed = meeting("Plan", 0);
        EXPECT_EQ(store->onDataStoreChanged(nullptr, item, nullptr, folder, Yx_SYNC_OP_CHANGED, nullptr, &changed),
                  yx::kOk);
        item->release();
        folder->release();
        return server.sent;
    }

    yx::test::HostContext context;
    yx::test::HostService service;
    AccountServices account;
    CalendarServices calendar;
    SentToServer server;
    std::unique_ptr<YxSchemaDb> folderSchemaDb;  // when the manager's folder database is not its own
    YxQXVCalendarBookManager manager{&context};
    std::unique_ptr<YxQXVClientCalendarSyncDatabase> database;
    std::unique_ptr<YxQXVClientCalendarSyncDataStore> store;
};

// Each folder sync mode against the default folder, a selected and an unselected one, and a
// folder the account may only read.
TEST_F(CalendarDataStore, OnlySynchronisedWritableFoldersReachTheServer)
{
    host.Call([&] {
        account.several = true;
        const int64_t writable = folderWithAccess(0), readOnly = folderWithAccess(1), reviewer = folderWithAccess(2);
        const int64_t byDefault = folderWithAccess(0);
        YxCalendarFolder marked(manager.getFolderDb()->getRecord(byDefault, YxObject()));
        marked.setDefaultFolder(true);
        ASSERT_TRUE(manager.getFolderDb()->updateRecord(byDefault, marked));
        ASSERT_EQ(database->getDefaultFolderId(), byDefault);
        const auto sent = [&](int64_t f) { return !changeIn(f).empty(); };
        const struct {
            int32_t mode;
            int64_t selected;
            int64_t folder;
            bool reaches;
        } rows[] = {
            {YxCalendarSyncDataStoreServices::kDefaultFolderOnly, -1, byDefault, true},
            {YxCalendarSyncDataStoreServices::kDefaultFolderOnly, writable, writable, false},
            {YxCalendarSyncDataStoreServices::kNoMode, writable, writable, false},
            {7, writable, writable, false},
            {YxCalendarSyncDataStoreServices::kPerFolder, writable, writable, true},
            {YxCalendarSyncDataStoreServices::kPerFolder, -1, writable, false},
            {YxCalendarSyncDataStoreServices::kPerFolder, -1, byDefault, true},
            {YxCalendarSyncDataStoreServices::kAllFolders, -1, writable, true},
            {YxCalendarSyncDataStoreServices::kAllFolders, -1, readOnly, false},
            {YxCalendarSyncDataStoreServices::kAllFolders, -1, reviewer, false},
            {YxCalendarSyncDataStoreServices::kPerFolder, readOnly, readOnly, false},
        };
        for (const auto& row : rows) {
            calendar.mode = row.mode;
            calendar.selected = row.selected;
            EXPECT_EQ(sent(row.folder), row.reaches) << "mode " << row.mode << " folder " << row.folder;
        }
        // A change to a read-only folder itself (no item) still goes: its name, say.
        calendar.mode = YxCalendarSyncDataStoreServices::kAllFolders;
        server.sent.clear();
        YxSyncFolderIdentifier* folder = database->createFolderIdentifier(readOnly);
        YxCalendarFolder renamed;
        EXPECT_EQ(store->onDataStoreChanged(nullptr, nullptr, nullptr, folder, Yx_SYNC_OP_CHANGED, nullptr, &renamed),
                  yx::kOk);
        folder->release();
        EXPECT_EQ(server.sent, (std::vector<std::string>{"folder " + std::to_string(readOnly)}));
    });
}

// Without folders the primary book's changes (folder 0, or none) always go; the all-items
// marker and a store whose forwarding is off send nothing.
TEST_F(CalendarDataStore, WithoutFoldersThePrimaryBookSyncsAndTheMarkerDoesNot)
{
    host.Call([&] {
        EXPECT_EQ(changeIn(0), (std::vector<std::string>{"item 0 Plan"}));
        server.sent.clear();
        const YxAppointment a = meeting("Plan", 0);
        YxSyncItemIdentifier* item = database->createItemIdentifier(int64_t{5});
        store->onDataStoreChanged(nullptr, item, nullptr, nullptr, Yx_SYNC_OP_DELETED, nullptr, nullptr);
        store->onDataStoreChanged(nullptr, yx::stores::allItemsItem(), nullptr, yx::stores::allItemsFolder(),
                                  Yx_SYNC_OP_DELETED, nullptr, nullptr);
        {
            const StReflectionGaurd engineWrites(store.get());
            store->onDataStoreChanged(nullptr, item, nullptr, nullptr, Yx_SYNC_OP_DELETED, nullptr, nullptr);
        }
        item->release();
        EXPECT_EQ(server.sent, (std::vector<std::string>{"deleted -"}));
        EXPECT_FALSE(store->isFolderSynchronized(nullptr));
    });
}

// Another application's event with two attendees: one added change and one invitation; its
// change an update notice; its removal a deletion. The engine's own write is not heard back,
// nor what arrives while it writes.
TEST_F(CalendarDataStore, AnotherAppsEventsBecomeChangesAndMeetingMails)
{
    long long meetingId = 0;
    host.Call([&] {
        meetingId = addedByAnotherApp(meeting("Review", 2));
        addedByAnotherApp(meeting("Lunch", 0));
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(server.sent, (std::vector<std::string>{"item 0", "item 0"})) << "an add carries no data";
    EXPECT_EQ(calendar.mails, (std::vector<std::string>{"invitation Review"}));
    host.Call([&] {
        server.sent.clear();
        std::unique_ptr<Kwd::Social::CalEvent> event(book().GetEventN(meetingId));
        ASSERT_NE(event, nullptr);
        event->SetSubject(Kwd::Base::String(u"Review moved"));
        ASSERT_EQ(book().UpdateEvent(*event), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(server.sent, (std::vector<std::string>{"item 0 Review moved"}));
    EXPECT_EQ(calendar.mails, (std::vector<std::string>{"invitation Review", "update Review moved"}));
    host.Call([&] {
        server.sent.clear();
        ASSERT_EQ(book().RemoveEvent(meetingId), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(server.sent, (std::vector<std::string>{"deleted 0"}));
}

// The platform tells of the engine's own writes too, on a later turn: an application's write
// through the engine's database goes to the server once, a server's (through the data store)
// not at all, and neither sends
// a meeting mail again. What arrives while the engine writes a server's package is ignored.
TEST_F(CalendarDataStore, TheEnginesOwnWritesAreNotHeardBack)
{
    YxSyncItemIdentifier* made = nullptr;
    host.Call([&] {
        ASSERT_EQ(database->addItem(nullptr, meeting("By the app", 2), &made, nullptr), yx::kOk);
        const StReflectionGaurd engineWrites(store.get());
        ASSERT_EQ(store->addItem(nullptr, meeting("From server", 2), nullptr, nullptr), yx::kOk);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(server.sent, (std::vector<std::string>{"item -"})) << "the app's add, once";
    host.Call([&] {
        server.sent.clear();
        ASSERT_EQ(database->updateItem(nullptr, made, meeting("Changed", 2), nullptr, nullptr, nullptr), yx::kOk);
        ASSERT_EQ(database->deleteItem(nullptr, made), yx::kOk);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(server.sent, (std::vector<std::string>{"item - Changed", "deleted -"}));
    EXPECT_TRUE(calendar.mails.empty()) << "the engine's own writes send their mails themselves";
    host.Call([&] {
        made->release();
        server.sent.clear();
        const long long other = addedByAnotherApp(meeting("Meanwhile", 2));
        const StReflectionGaurd engineWrites(store.get());
        Kwd::Social::CalEvent record;
        store->onRecordAdded(other, record, manager.getKwdCalendarBook(kAccount, 0));
        store->onRecordRemoved(other, record, manager.getKwdCalendarBook(kAccount, 0));
        // Asked on this turn: the platform's own report of the add comes on a later one.
        EXPECT_TRUE(server.sent.empty());
        EXPECT_TRUE(calendar.mails.empty());
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(server.sent, (std::vector<std::string>{"item 0"})) << "heard once the engine no longer writes";
    EXPECT_EQ(calendar.mails, (std::vector<std::string>{"invitation Meanwhile"}));
}

// The server's write reaches the platform, then the manager makes the book anew before the
// platform told of it (what it had posted goes with the old book): the write is not awaited
// for ever, and the user's next change of the item reaches the server.
TEST_F(CalendarDataStore, AnEchoLostWithItsBookEatsNoLaterChange)
{
    long long id = 0;
    host.Call([&] { id = addedByAnotherApp(meeting("Planning", 0)); });
    ASSERT_TRUE(host.RunUntilIdle());
    host.Call([&] {
        server.sent.clear();
        YxSyncItemIdentifier* item = database->createItemIdentifier(id);
        {
            const StReflectionGaurd engineWrites(store.get());
            EXPECT_EQ(store->updateItem(nullptr, item, meeting("From server", 0), nullptr, nullptr, nullptr), yx::kOk);
        }
        item->release();
        ASSERT_EQ(manager.initCalendarBooks(kAccount), yx::kOk);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    host.Call([&] {
        EXPECT_TRUE(server.sent.empty());
        std::unique_ptr<Kwd::Social::CalEvent> event(book().GetEventN(id));
        ASSERT_NE(event, nullptr);
        event->SetSubject(Kwd::Base::String(u"Changed by the user"));
        ASSERT_EQ(book().UpdateEvent(*event), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(server.sent, (std::vector<std::string>{"item 0 Changed by the user"}));
}

// A new folder the store synchronises gets its own platform calendar, which the store hears;
// one it does not gets none. A rename reaches the calendar, a deletion removes it; without
// several calendars folders are "Unsupported".
TEST_F(CalendarDataStore, FoldersCarryTheirPlatformCalendars)
{
    YxSyncFolderIdentifier* made = nullptr;
    int64_t id = 0;
    host.Call([&] {
        YxCalendarFolder team;
        team.setFolderName(YxString(u"Team"));
        YxSyncFolderIdentifier* parent = database->createFolderIdentifier(0);
        EXPECT_EQ(database->addFolder(nullptr, team, &made, nullptr), yx::kUnsupported);
        EXPECT_EQ(database->updateFolder(parent, team, nullptr, nullptr, nullptr), yx::kUnsupported);
        EXPECT_EQ(database->deleteFolder(parent), yx::kUnsupported);

        account.several = true;
        calendar.mode = YxCalendarSyncDataStoreServices::kAllFolders;
        ASSERT_EQ(database->addFolder(nullptr, team, &made, nullptr), yx::kOk);
        id = yx::stores::numberOf(made);
        EXPECT_EQ(server.sent, (std::vector<std::string>{"folder " + std::to_string(id)}));
        const YxCalendarFolder stored(manager.getFolderDb()->getRecord(id, YxObject()));
        EXPECT_EQ(stored.getInt(Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, -1), kAccount);
        EXPECT_EQ(stored.getLong(Yx_KEY_CAL_FOLDER_DB_FOLDER_ID, -1), 0);
        EXPECT_EQ(stored.getInt(Yx_KEY_CAL_FOLDER_DB_IN_USE, 0), 1);
        YxQXVCalendarBook* book = manager.getCalendarBook(kAccount, id);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(stored.getInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, -1), book->getCalendarId());
        EXPECT_EQ(yx::test::narrow(book->getCalendarName()), "Team");
        EXPECT_EQ(manager.getFolderIdByCalendarId(book->getCalendarId()), id);

        calendar.mode = YxCalendarSyncDataStoreServices::kPerFolder;
        YxSyncFolderIdentifier* unselected = nullptr;
        ASSERT_EQ(database->addFolder(made, team, &unselected, nullptr), yx::kOk);
        const int64_t other = yx::stores::numberOf(unselected);
        const YxCalendarFolder without(manager.getFolderDb()->getRecord(other, YxObject()));
        EXPECT_EQ(without.getLong(Yx_KEY_CAL_FOLDER_DB_FOLDER_ID, -1), id);
        EXPECT_FALSE(without.containsKey(Yx_KEY_CAL_FOLDER_DB_IN_USE));
        EXPECT_EQ(manager.getCalendarBook(kAccount, other), nullptr);
        unselected->release();
        parent->release();

        // The phone's calendar application adds an event to the new calendar.
        server.sent.clear();
        calendar.mode = YxCalendarSyncDataStoreServices::kAllFolders;
        Kwd::Social::CalEvent event;
        ASSERT_EQ(yxAppointmentToKwdCalEvent(meeting("In team", 0), event, true), yx::kOk);
        ASSERT_EQ(book->getKwdCalendarBook()->get().AddEvent(event), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    host.Call([&] {
        EXPECT_EQ(server.sent, (std::vector<std::string>{"item " + std::to_string(id)}));
        server.sent.clear();
        YxCalendarFolder renamed;
        renamed.setFolderName(YxString(u"Renamed"));
        ASSERT_EQ(database->updateFolder(made, renamed, nullptr, nullptr, nullptr), yx::kOk);
        const YxCalendarFolder stored(manager.getFolderDb()->getRecord(id, YxObject()));
        EXPECT_EQ(yx::test::narrow(stored.getFolderName()), "Renamed");
        EXPECT_EQ(stored.getInt(Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, -1), kAccount) << "the other keys stay";
        ASSERT_NE(manager.getCalendarBook(kAccount, id), nullptr);
        EXPECT_EQ(yx::test::narrow(manager.getCalendarBook(kAccount, id)->getCalendarName()), "Renamed");
        EXPECT_EQ(database->updateFolder(made, YxCalendarFolder(YxObject()), nullptr, nullptr, nullptr), yx::kOk);
        EXPECT_EQ(server.sent, (std::vector<std::string>{"folder " + std::to_string(id)}));

        server.sent.clear();
        ASSERT_EQ(database->deleteFolder(made), yx::kOk);
        EXPECT_FALSE(manager.getFolderDb()->hasRecord(id));
        EXPECT_EQ(manager.getCalendarBook(kAccount, id), nullptr);
        EXPECT_EQ(server.sent, (std::vector<std::string>{"folder deleted " + std::to_string(id)}));
        EXPECT_EQ(database->deleteFolder(made), yx::kFailed) << "no such record";
        made->release();
    });
}

// The server's items for a folder without a platform calendar (its sync flag switched on after
// it was added; the default folder deleted, so that a new one is made) make the folder's book
// on the way: none is refused, one calendar is made for both items, and the phone's calendar
// application's events in it are heard.
TEST_F(CalendarDataStore, TheServersItemsMakeTheBookTheirFolderLacks)
{
    account.several = true;
    host.Call([&] { manager.removeCalendarBook(kAccount, 0); });  // several calendars: no primary book
    const struct {
        const char* why;
        std::function<YxSyncFolderIdentifier*()> folderLackingABook;
        const char* calendarName;
    } rows[] = {
        {"selected after it was added",
         [&] {
             calendar.mode = YxCalendarSyncDataStoreServices::kPerFolder;
             calendar.selected = -1;
             YxCalendarFolder team;
             team.setFolderName(YxString(u"Team"));
             YxSyncFolderIdentifier* made = nullptr;
             EXPECT_EQ(database->addFolder(nullptr, team, &made, nullptr), yx::kOk);
             calendar.selected = made ? yx::stores::numberOf(made) : -1;
             return made;
         },
         "Team"},
        {"the default folder deleted",
         [&]() -> YxSyncFolderIdentifier* {
             calendar.mode = YxCalendarSyncDataStoreServices::kAllFolders;
             YxCalendarFolder main;
             main.setFolderName(YxString(u"Main"));
             main.setDefaultFolder(true);
             YxSyncFolderIdentifier* made = nullptr;
             EXPECT_EQ(database->addFolder(nullptr, main, &made, nullptr), yx::kOk);
             EXPECT_EQ(database->getDefaultFolderId(), yx::stores::numberOf(made));
             EXPECT_EQ(database->deleteFolder(made), yx::kOk);
             made->release();
             return nullptr;  // the default folder
         },
         "kim@x.org"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        int64_t folderId = 0;
        YxQXVCalendarBook* book = nullptr;
        const std::string calendarsBefore = yx::test::socialDb(host, "SELECT COUNT(*) FROM calendars");
        host.Call([&] {
            YxSyncFolderIdentifier* folder = row.folderLackingABook();
            ASSERT_EQ(manager.getCalendarBook(kAccount, folder ? yx::stores::numberOf(folder) : 0), nullptr);
            {
                const StReflectionGaurd serverWrites(store.get());
                EXPECT_EQ(store->addItem(folder, meeting("From server", 0), nullptr, nullptr), yx::kOk);
                EXPECT_EQ(store->addItem(folder, meeting("Again", 0), nullptr, nullptr), yx::kOk);
            }
            folderId = folder ? yx::stores::numberOf(folder) : database->getDefaultFolderId();
            if (folder)
                folder->release();
            ASSERT_NE(folderId, 0);
            book = manager.getCalendarBook(kAccount, folderId);
            ASSERT_NE(book, nullptr);
            EXPECT_EQ(yx::test::narrow(book->getCalendarName()), row.calendarName);
            const YxCalendarFolder stored(manager.getFolderDb()->getRecord(folderId, YxObject()));
            EXPECT_EQ(stored.getInt(Yx_KEY_CAL_FOLDER_DB_IN_USE, 0), 1);
            EXPECT_EQ(stored.getInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, -1), book->getCalendarId());
            EXPECT_EQ(stored.getInt(Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, -1), kAccount);
        });
        if (!book)
            continue;
        const std::string calendar = std::to_string(book->getCalendarId());
        EXPECT_EQ(std::stoi(yx::test::socialDb(host, "SELECT COUNT(*) FROM calendars")),
                  std::stoi(calendarsBefore) + 1);
        EXPECT_EQ(yx::test::socialDb(host, "SELECT subject FROM events WHERE calendar = " + calendar + " ORDER BY id"),
                  "From server\nAgain\n");
        ASSERT_TRUE(host.RunUntilIdle());
        host.Call([&] {
            server.sent.clear();
            Kwd::Social::CalEvent event;
            ASSERT_EQ(yxAppointmentToKwdCalEvent(meeting("On the phone", 0), event, true), yx::kOk);
            ASSERT_EQ(book->getKwdCalendarBook()->get().AddEvent(event), E_SUCCESS);
        });
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(server.sent, (std::vector<std::string>{"item " + std::to_string(folderId)}));
    }
}

// The "folders" capability comes while the engine runs, and goes again: the default folder's
// record keeps the platform calendar it had, whose events stay reachable under either key (the
// sync map's folder 0 of items added without folders among them); no second calendar is made
// for it, which would leave the first, with the user's events, to no folder from the next start.
TEST_F(CalendarDataStore, TheCapabilityChangingKeepsTheDefaultFoldersCalendar)
{
    int32_t primary = -1;
    int64_t record = 0;
    YxSyncItemIdentifier* old = nullptr;
    host.Call([&] {
        primary = manager.getCalendarBook(kAccount, 0)->getCalendarId();
        YxCalendarFolder folder;  // as the manager makes the primary calendar's record
        folder.setFolderName(YxString(u"kim@x.org"));
        folder.setDefaultFolder(true);
        yx::sync::putLong(folder, Yx_KEY_CAL_FOLDER_DB_FOLDER_ID, 0);
        yx::sync::putInt(folder, Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, kAccount);
        yx::sync::putInt(folder, Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, primary);
        yx::sync::putInt(folder, Yx_KEY_CAL_FOLDER_DB_IN_USE, 1);
        ASSERT_TRUE(manager.getFolderDb()->addRecord(record, folder));
        const StReflectionGaurd serverWrites(store.get());
        ASSERT_EQ(store->addItem(nullptr, meeting("Before", 0), &old, nullptr), yx::kOk);
    });
    ASSERT_NE(old, nullptr);
    const std::string calendars = yx::test::socialDb(host, "SELECT COUNT(*) FROM calendars");
    int added = 1;
    for (const bool several : {true, false, true}) {
        SCOPED_TRACE(several ? "folders came" : "folders went");
        host.Call([&] {
            account.several = several;
            YxSyncFolderIdentifier* zero = database->createFolderIdentifier(int64_t{0});
            YxSyncFolderIdentifier* byRecord = database->createFolderIdentifier(record);
            const StReflectionGaurd serverWrites(store.get());
            EXPECT_EQ(store->addItem(nullptr, meeting("Default", 0), nullptr, nullptr), yx::kOk);
            EXPECT_EQ(store->addItem(several ? byRecord : zero, meeting("Named", 0), nullptr, nullptr), yx::kOk);
            added += 2;
            EXPECT_EQ(store->updateItem(nullptr, old, meeting("Before", 0), nullptr, nullptr, nullptr), yx::kOk);
            EXPECT_EQ(database->getItemList(yx::stores::allItemsFolder()).size(), added);
            // Both keys name the one book, which stays under the one the mode gives.
            for (YxSyncFolderIdentifier* named : {several ? byRecord : zero, several ? zero : byRecord}) {
                YxSyncItemData read;
                EXPECT_EQ(database->getItem(named, old, read, YxSyncItemData()), yx::kOk);
            }
            EXPECT_NE(manager.getCalendarBook(kAccount, several ? record : 0), nullptr);
            zero->release();
            byRecord->release();
            const YxCalendarFolder stored(manager.getFolderDb()->getRecord(record, YxObject()));
            EXPECT_EQ(stored.getInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, -1), primary);
        });
        EXPECT_EQ(yx::test::socialDb(host, "SELECT COUNT(*) FROM calendars"), calendars);
        EXPECT_EQ(yx::test::socialDb(host, "SELECT COUNT(*) FROM events WHERE calendar = " + std::to_string(primary)),
                  std::to_string(added) + "\n");
    }
    ASSERT_TRUE(host.RunUntilIdle());
    host.Call([&] {
        server.sent.clear();
        ASSERT_NE(manager.getKwdCalendarBook(kAccount, record), nullptr);
        Kwd::Social::Calendarbook& kept = manager.getKwdCalendarBook(kAccount, record)->get();
        std::unique_ptr<Kwd::Social::CalEvent> event(kept.GetEventN(yx::stores::numberOf(old)));
        ASSERT_NE(event, nullptr);
        event->SetSubject(Kwd::Base::String(u"Changed by the user"));
        ASSERT_EQ(kept.UpdateEvent(*event), E_SUCCESS);
        old->release();
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(server.sent, (std::vector<std::string>{"item " + std::to_string(record) + " Changed by the user"}));
}

// The engine started without folders, so that only the default folder's calendar has a book;
// folders come. Another folder's record names its platform calendar: its items go there and
// its events can be read and removed, no calendar is made in its place. A record whose calendar
// is gone gets a new one.
TEST_F(CalendarDataStore, TheCalendarAFolderRecordNamesIsOpenedNotReplaced)
{
    const auto recordNaming = [&](int32_t calendarId) {
        YxCalendarFolder folder;
        folder.setFolderName(YxString(u"Team"));
        yx::sync::putInt(folder, Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, kAccount);
        yx::sync::putInt(folder, Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, calendarId);
        yx::sync::putInt(folder, Yx_KEY_CAL_FOLDER_DB_IN_USE, 1);
        int64_t id = 0;
        EXPECT_TRUE(manager.getFolderDb()->addRecord(id, folder));
        return id;
    };
    int32_t team = -1;
    int64_t named = 0, gone = 0;
    host.Call([&] {
        account.several = true;
        calendar.mode = YxCalendarSyncDataStoreServices::kAllFolders;
        team = manager.createCalendarId(YxString(u"acme"), YxString(u"kim@x.org"), YxString(u"Team"));
        named = recordNaming(team);
        gone = recordNaming(team + 100);
    });
    const std::string calendars = yx::test::socialDb(host, "SELECT COUNT(*) FROM calendars");
    host.Call([&] {
        YxSyncFolderIdentifier* folder = database->createFolderIdentifier(named);
        YxSyncItemIdentifier* item = nullptr;
        const StReflectionGaurd serverWrites(store.get());
        ASSERT_EQ(store->addItem(folder, meeting("In team", 0), &item, nullptr), yx::kOk);
        ASSERT_NE(manager.getCalendarBook(kAccount, named), nullptr);
        EXPECT_EQ(manager.getCalendarBook(kAccount, named)->getCalendarId(), team);
        EXPECT_EQ(YxCalendarFolder(manager.getFolderDb()->getRecord(named, YxObject()))
                      .getInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, -1),
                  team);
        manager.forgetCalendarBook(kAccount, named);  // as after the next start without folders
        EXPECT_TRUE(database->hasItem(folder, item));
        EXPECT_EQ(store->deleteItem(folder, item), yx::kOk);
        EXPECT_FALSE(database->hasItem(folder, item));
        ASSERT_EQ(store->addItem(folder, meeting("In team again", 0), nullptr, nullptr), yx::kOk);
        item->release();
        folder->release();
    });
    EXPECT_EQ(yx::test::socialDb(host, "SELECT COUNT(*) FROM calendars"), calendars);
    EXPECT_EQ(yx::test::socialDb(host, "SELECT subject FROM events WHERE calendar = " + std::to_string(team)),
              "In team again\n");
    host.Call([&] {
        YxSyncFolderIdentifier* folder = database->createFolderIdentifier(gone);
        const StReflectionGaurd serverWrites(store.get());
        EXPECT_EQ(store->addItem(folder, meeting("Elsewhere", 0), nullptr, nullptr), yx::kOk);
        folder->release();
        ASSERT_NE(manager.getCalendarBook(kAccount, gone), nullptr);
        EXPECT_EQ(YxCalendarFolder(manager.getFolderDb()->getRecord(gone, YxObject()))
                      .getInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, -1),
                  manager.getCalendarBook(kAccount, gone)->getCalendarId());
    });
    EXPECT_EQ(std::stoi(yx::test::socialDb(host, "SELECT COUNT(*) FROM calendars")), std::stoi(calendars) + 1);
}

// A folder an application names that is not one of the account's: its items are refused, no
// calendar is made, and another account's record is left as it was.
TEST_F(CalendarDataStore, NoBookIsMadeForAFolderNotTheAccounts)
{
    account.several = true;
    calendar.mode = YxCalendarSyncDataStoreServices::kAllFolders;
    int64_t others = 0;
    host.Call([&] {
        YxCalendarFolder folder;
        folder.setFolderName(YxString(u"Theirs"));
        yx::sync::putInt(folder, Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, kAccount + 1);
        ASSERT_TRUE(manager.getFolderDb()->addRecord(others, folder));
    });
    const std::string calendars = yx::test::socialDb(host, "SELECT COUNT(*) FROM calendars");
    for (const int64_t folderId : {others, others + 1000}) {
        SCOPED_TRACE(folderId == others ? "another account's" : "no such folder");
        host.Call([&] {
            YxSyncFolderIdentifier* folder = database->createFolderIdentifier(folderId);
            EXPECT_EQ(database->addItem(folder, meeting("Planted", 0), nullptr, nullptr), yx::kFailed);
            folder->release();
            EXPECT_EQ(manager.getCalendarBook(kAccount, folderId), nullptr);
            const YxCalendarFolder stored(manager.getFolderDb()->getRecord(others, YxObject()));
            EXPECT_FALSE(stored.containsKey(Yx_KEY_CAL_FOLDER_DB_IN_USE));
        });
        EXPECT_EQ(yx::test::socialDb(host, "SELECT COUNT(*) FROM calendars"), calendars);
    }
}

// The manager's folder database failing its Nth call.
class CalendarFolderDbFaults : public CalendarDataStore {
protected:
    YxResult initializeManager() override
    {
        YxSchemaDb* real = nullptr;
        if (yx::failed(YxSchemaDb::open(YxString(u"/Home/folderdb"), true, &real)))
            return yx::kFailed;
        folderSchemaDb = std::make_unique<yx::test::FailingSchemaDb>(real, faults);
        auto folderDb = std::make_unique<YxSimpleDb>();
        if (yx::failed(folderDb->initialize(YxString(u"folderdb"), 4096, folderSchemaDb.get())))
            return yx::kFailed;
        return manager.initialize(folderDb.release());
    }
    yx::test::CallFaults faults;
};

// A failed read or write of the folder database at each step of the book made on demand (the
// default folder deleted): either the server's item is refused and no platform calendar is left
// behind, or it lands in a calendar the default folder's one record names; every platform
// calendar belongs to a folder record, so none is lost to the next start.
TEST_F(CalendarFolderDbFaults, AFailedFolderWriteLeavesNoCalendarToNoFolder)
{
    account.several = true;
    calendar.mode = YxCalendarSyncDataStoreServices::kAllFolders;
    host.Call([&] { manager.removeCalendarBook(kAccount, 0); });  // several calendars: no primary book
    const auto calendarsOfRecords = [&] {
        std::string ids;
        YxObjectList records;
        manager.getFolderDb()->query(records, 0, true, nullptr);
        for (uint32_t i = 0; i < records.getSize(); ++i) {
            const YxCalendarFolder folder(manager.getFolderDb()->getRecord(records.getLongAt(i, 0), YxObject()));
            if (folder.getInt(Yx_KEY_CAL_FOLDER_DB_IN_USE, 0) == 1)
                ids += std::to_string(folder.getInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, -1)) + "\n";
        }
        return ids;
    };
    bool failed = true;
    for (long n = 1; failed; ++n) {
        SCOPED_TRACE("call " + std::to_string(n) + " fails");
        YxResult added = yx::kOk;
        int defaults = 0;
        host.Call([&] {
            faults.failNth(n);
            added = store->addItem(nullptr, meeting("From server", 0), nullptr, nullptr);
            failed = faults.calls >= n;
            faults.failNth(0);
            const auto folders = database->getFolderList(nullptr);
            for (int32_t i = 0; i < folders.size(); ++i) {
                const int64_t id = yx::stores::numberOf(static_cast<YxSyncFolderIdentifier*>(folders.get(i)));
                defaults += YxCalendarFolder(manager.getFolderDb()->getRecord(id, YxObject())).isDefaultFolder();
            }
        });
        EXPECT_TRUE(failed || yx::succeeded(added)) << "refused with nothing failed";
        EXPECT_LE(defaults, 1) << "one default folder";
        std::string named;
        host.Call([&] { named = calendarsOfRecords(); });
        EXPECT_EQ(yx::test::socialDb(host, "SELECT id FROM calendars ORDER BY id"), named);
        host.Call([&] {  // the next round again without a default folder or book
            const int64_t made = database->getDefaultFolderId();
            if (made != 0) {
                YxSyncFolderIdentifier* folder = database->createFolderIdentifier(made);
                EXPECT_EQ(database->deleteFolder(folder), yx::kOk);
                folder->release();
            }
        });
    }
}

// Gone, the store hears nothing more of the books it listened to.
TEST_F(CalendarDataStore, AGoneStoreIsNoLongerTheBooksListener)
{
    host.Call([&] {
        store.reset();
        addedByAnotherApp(meeting("Late", 2));
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_TRUE(server.sent.empty());
    EXPECT_TRUE(calendar.mails.empty());
}

TEST_F(CalendarDataStore, TheMinimumTimeBetweenUpdatesIsTheContextsOrAHundred)
{
    EXPECT_EQ(store->getMinTimeBetweenMultipleUpdatesMs(), 100) << "no context";
    calendar.ms = 2500;
    EXPECT_EQ(store->getMinTimeBetweenMultipleUpdatesMs(), 2500);
}

}  // namespace calendar_data_store
