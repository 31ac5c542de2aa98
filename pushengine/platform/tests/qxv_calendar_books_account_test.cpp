// The books an account gets from the calendar books manager, by its calendar setting and its
// folder records.
#include <gtest/gtest.h>

#include <string>

#include "api_fixture.h"
#include "calendar/social_db.h"
#include "yx/platform/qxv_calendar_book.h"
#include "yx/stores/common_sync_database_services.h"
#include "yx/stores/simple_db.h"

namespace {

struct FolderDbPlace : YxCommonSyncDatabaseContext {
    YxString getServiceDataFilePath(uint8_t account, uint16_t service, const YxString& name) override
    {
        YxString path;
        path.format(u"/Home/yx/a%d/s%d/", account, service);
        return path.append(name);
    }
    YxResult addClientObserver(YxClientObserver*) override { return yx::kOk; }
    YxResult removeClientObserver(YxClientObserver*) override { return yx::kOk; }
};

class CalendarBooksOfAnAccount : public ApiTest {
protected:
    CalendarBooksOfAnAccount()
    {
        ui([&] { ASSERT_EQ(manager->initialize(), yx::kOk); });
    }
    ~CalendarBooksOfAnAccount() override
    {
        ui([&] { manager.reset(); });
    }
    std::string sqlite(const std::string& sql) { return yx::test::socialDb(host, sql); }
    void severalCalendars(YxClientAccountImpl* owner)
    {
        ui([&] {
            YxObjectList words;
            words.add(YxString(u"folders"));
            owner->getSettingsMediator()
                ->getSettingsMediator(YxQXVCalendarBookManager::kCalendarService)
                ->setLocalValue(0, YxQXVCalendarBookManager::kCapabilitiesSetting, words, false);
        });
    }
    // A folder record of the account, as a calendar sync store keeps it.
    int64_t folderRecord(uint8_t accountId, int32_t calendarId, int32_t inUse)
    {
        int64_t id = 0;
        ui([&] {
            YxCalendarFolder folder;
            folder.setFolderName(YxString(u"Team"));
            folder.putInt(Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, accountId);
            folder.putInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, calendarId);
            folder.putInt(Yx_KEY_CAL_FOLDER_DB_IN_USE, inUse);
            ASSERT_TRUE(manager->getFolderDb()->addRecord(id, folder));
        });
        return id;
    }

    // The account as the calendar service sees it: its brand names the platform calendar's ISP.
    YxClientAccountImpl* branded()
    {
        YxClientAccountImpl* owner = account();
        ui([&] { owner->record().setAccountBrandId(YxString(u"acme")); });
        return owner;
    }

    FolderDbPlace place;
    std::unique_ptr<YxQXVCalendarBookManager> manager = std::make_unique<YxQXVCalendarBookManager>(&place);
};

TEST_F(CalendarBooksOfAnAccount, ASingleCalendarAccountGetsOneNamedAfterItsAddress)
{
    YxClientAccountImpl* owner = branded();
    ui([&] { ASSERT_EQ(manager->createCalendarBooks(owner), yx::kOk); });
    YxQXVCalendarBook* book = manager->getCalendarBook(owner->getAccountId(), 0);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(sqlite("SELECT isp, user, name FROM calendars WHERE id = " + std::to_string(book->getCalendarId())),
              "acme|user@acme.test|user@acme.test\n");
    YxObjectList ids;
    ASSERT_EQ(manager->getFolderDb()->query(ids, 0, true, nullptr), yx::kOk);
    ASSERT_EQ(ids.getSize(), 1u);
    const YxCalendarFolder record(manager->getFolderDb()->getRecord(ids.getLongAt(0, 0), YxObject()));
    EXPECT_EQ(record.getFolderName().text(), u"user@acme.test");
    EXPECT_TRUE(record.isDefaultFolder());
    EXPECT_EQ(record.getLong(Yx_KEY_CAL_FOLDER_DB_FOLDER_ID, -1), 0);
    EXPECT_EQ(record.getInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, -1), book->getCalendarId());
    EXPECT_EQ(record.getInt(Yx_KEY_CAL_FOLDER_DB_IN_USE, 0), 1);

    // Started again, the account's record finds the same calendar and makes no second one.
    manager = std::make_unique<YxQXVCalendarBookManager>(&place);
    ui([&] {
        ASSERT_EQ(manager->initialize(), yx::kOk);
        ASSERT_EQ(manager->createCalendarBooks(owner), yx::kOk);
        EXPECT_EQ(manager->initCalendarBooks(owner->getAccountId()), yx::kOk);
    });
    EXPECT_EQ(sqlite("SELECT count(*) FROM calendars"), "1\n");
    ASSERT_NE(manager->getKwdCalendarBook(owner->getAccountId(), 0), nullptr);
}

TEST_F(CalendarBooksOfAnAccount, AMultiCalendarAccountWithoutFoldersGetsNone)
{
    YxClientAccountImpl* owner = account();
    severalCalendars(owner);
    ui([&] { ASSERT_EQ(manager->createCalendarBooks(owner), yx::kOk); });
    EXPECT_EQ(manager->getCalendarBook(owner->getAccountId(), 0), nullptr);
    EXPECT_EQ(sqlite("SELECT count(*) FROM calendars"), "0\n");
}

TEST_F(CalendarBooksOfAnAccount, FolderRecordsGiveTheBooks)
{
    YxClientAccountImpl* owner = account();
    const uint8_t id = owner->getAccountId();
    int32_t first = -1, second = -1;
    ui([&] {
        first = manager->createCalendarId(YxString(u"acme"), YxString(u"u"), YxString(u"Team"));
        second = manager->createCalendarId(YxString(u"acme"), YxString(u"u"), YxString(u"Home"));
    });
    const int64_t used = folderRecord(id, first, 1);
    folderRecord(id, second, 0);
    folderRecord(id, -1, 1);
    const int64_t alsoUsed = folderRecord(id, second, 1);
    folderRecord(static_cast<uint8_t>(id + 1), first, 1);

    // One calendar: every record of the account stands for folder 0, the first one's book.
    ui([&] { ASSERT_EQ(manager->createCalendarBooks(owner), yx::kOk); });
    ASSERT_NE(manager->getCalendarBook(id, 0), nullptr);
    EXPECT_EQ(manager->getCalendarBook(id, 0)->getCalendarId(), first);
    EXPECT_EQ(manager->getCalendarBook(id, used), nullptr);

    // Several: one book per record in use with a calendar.
    severalCalendars(owner);
    ui([&] {
        manager->removeCalendarBooks(id);
        ASSERT_EQ(manager->createCalendarBooks(owner), yx::kOk);
    });
    EXPECT_EQ(manager->getCalendarBook(id, 0), nullptr);
    ASSERT_NE(manager->getCalendarBook(id, alsoUsed), nullptr);
    EXPECT_EQ(manager->getCalendarBook(id, alsoUsed)->getCalendarId(), second);
    EXPECT_EQ(manager->getFolderIdByCalendarId(second), alsoUsed);
}

}  // namespace
