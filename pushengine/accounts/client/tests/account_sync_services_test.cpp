// An account's synchronising services over the stores a platform gives: made all or none,
// their data removed as each kind asks (and again while a store or the address book is not
// finished), and the refresh of all data with the contacts' hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "sync_services_fixture.h"
#include "log_lines.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/transport/endpoint_info.h"

namespace yx::test {
namespace {

// Each step of making the stores failing in turn: the start fails with its result, nothing
// it made is kept (ASan sees a leak), the service is stored in error state; all steps
// succeeding give the service its stores under its folder.
TEST_F(SyncServices, AServiceTakesItsStoresAllOrNone)
{
    const struct {
        const char* name;
        YxResult stores, database, txStore;
        std::vector<std::string> calls;
    } rows[] = {
        {"stores refused", yx::kOutOfMemory, yx::kOk, yx::kOk, {"stores 257"}},
        {"database refused", yx::kOk, yx::kFailed, yx::kOk, {"stores 257", "database /Home/acct/s257/"}},
        {"transaction log refused",
         yx::kOk,
         yx::kOk,
         yx::kUnsupported,
         {"stores 257", "database /Home/acct/s257/", "txstore 257 txlog"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        platform.storesAnswer = row.stores;
        platform.databaseAnswer = row.database;
        platform.txStoreAnswer = row.txStore;
        activate(kCalendarId);
        EXPECT_EQ(service(kCalendarId), nullptr);
        // Stopped again, its error state and why kept beside.
        const YxResult why = row.stores != yx::kOk ? row.stores : row.database != yx::kOk ? row.database : row.txStore;
        ui([&] {
            YxClientConfig* config = context->getConfig();
            EXPECT_FALSE(config->isServiceActive(id, kCalendarId));
            EXPECT_EQ(YxIntArrayMap(config->getValue(id, Yx_CFG_ACCOUNT_SERVICE_STATES)).getInt(kCalendarId, -1), 3);
            EXPECT_EQ(static_cast<YxResult>(
                          YxIntArrayMap(config->getValue(id, Yx_CFG_ACCOUNT_SERVICE_ERRORS)).getInt(kCalendarId, 0)),
                      why);
        });
        const auto calls = platform.take();
        ASSERT_GE(calls.size(), row.calls.size());
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + row.calls.size()), row.calls);
    }
    platform.storesAnswer = platform.databaseAnswer = platform.txStoreAnswer = yx::kOk;
    activate(kCalendarId);
    YxClientSyncService* calendar = service(kCalendarId);
    ASSERT_NE(calendar, nullptr);
    ui([&] {
        EXPECT_TRUE(calendar->isInitialized());
        EXPECT_NE(calendar->getDataStore(), nullptr);
        EXPECT_NE(calendar->getTransactionalStore(), nullptr);
        EXPECT_NE(calendar->getServiceInfo(), nullptr);
        EXPECT_NE(calendar->getSyncDatabase(), nullptr);
        EXPECT_EQ(StoresPlatform::text(calendar->getDataPath()), "/Home/acct/s257/");
        EXPECT_EQ(calendar->getClientServiceType(), 1);
        EXPECT_FALSE(calendar->hasCompletedDataInitialization()) << "until its first synchronisation";
    });
    EXPECT_EQ(storedState(kCalendarId), 1);
    // Made again from the configuration at a restart.
    restart();
    EXPECT_NE(service(kCalendarId), nullptr);
}

// A transaction log that cannot be made (its first commit refused) fails the start of each
// service that merges its changes: none runs without its log.
TEST_F(SyncServices, AServiceWhoseLogCannotBeMadeDoesNotStart)
{
    platform.commitAnswer = yx::kFailed;
    for (const uint16_t serviceId : {kMailId, kCalendarId, kContactsId}) {
        SCOPED_TRACE(serviceId);
        activate(serviceId);
        EXPECT_EQ(service(serviceId), nullptr);
        ui([&] {
            YxClientConfig* config = context->getConfig();
            EXPECT_FALSE(config->isServiceActive(id, serviceId));
            EXPECT_EQ(static_cast<YxResult>(
                          YxIntArrayMap(config->getValue(id, Yx_CFG_ACCOUNT_SERVICE_ERRORS)).getInt(serviceId, 0)),
                      yx::kFailed);
        });
    }
    platform.commitAnswer = yx::kOk;
    activate(kCalendarId);
    EXPECT_NE(service(kCalendarId), nullptr);
}

// What each kind removes, with and without its data, and how a removal not finished is run
// again until it is. "#" stands for the account's id.
TEST_F(SyncServices, ARemovedServiceResetsWhatItsKindAsks)
{
    constexpr YxResult kNotDone = 0x00010002;
    const struct {
        const char* name;
        uint16_t service;
        bool removeData;
        bool withBook;
        std::deque<YxResult> book, reset;
        std::vector<std::string> calls;
    } rows[] = {
        {"mail keeps nothing, even without its data", kMailId, false, true, {}, {}, {"resetData 256"}},
        {"calendar without its data", kCalendarId, false, true, {}, {}, {}},
        {"calendar with its data, the store slow",
         kCalendarId,
         true,
         true,
         {},
         {kNotDone, kNotDone},
         {"resetData 257", "resetData 257", "resetData 257", "removeContentFiles 257"}},
        {"contacts with their data, the book slow",
         kContactsId,
         true,
         true,
         {kNotDone, yx::kOk},
         {},
         {"removeAllData #", "removeAllData #", "removeContentFiles 258"}},
        {"contacts with their data, the book refusing",
         kContactsId,
         true,
         true,
         {yx::kFailed},
         {},
         {"removeAllData #", "contactsResetTask # 1", "removeContentFiles 258"}},
        {"contacts with their data, no book",
         kContactsId,
         true,
         false,
         {},
         {},
         {"contactsResetTask # 1", "removeContentFiles 258"}},
        {"contacts without their data", kContactsId, false, true, {}, {}, {"contactsResetTask # 0"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        activate(row.service);
        YxClientSyncService* running = service(row.service);
        ASSERT_NE(running, nullptr);
        CountingMap map;
        std::string folder;
        ui([&] {
            running->setSyncMap(&map);
            folder = StoresPlatform::text(running->getDataPath());
        });
        std::filesystem::create_directories(hostPath(folder + "db"));
        platform.take();
        platform.withBook = row.withBook;
        platform.bookAnswers = row.book;
        platform.resetAnswers = row.reset;
        ui([&] {
            ctx().scheduled.clear();
            account->deactivateService(row.service, row.removeData);
        });
        for (int i = 0; i < 6; ++i)
            settle();
        EXPECT_EQ(service(row.service), nullptr);
        const auto notDone = [&](const std::deque<YxResult>& answers) {
            return std::count(answers.begin(), answers.end(), kNotDone);
        };
        std::vector<uint32_t> retries;
        ui([&] { retries = yx::test::delaysOf(ctx(), Yx_TASK_DEACTIVATE_SERVICE); });
        std::vector<uint32_t> expectedRetries(1 + notDone(row.book) + notDone(row.reset), 250u);
        expectedRetries[0] = 0;
        EXPECT_EQ(retries, expectedRetries) << "at once, then each unfinished removal again 250 ms later";
        std::vector<std::string> expected;
        for (std::string line : row.calls) {
            if (const auto at = line.find('#'); at != std::string::npos)
                line.replace(at, 1, std::to_string(id));
            expected.push_back(line);
        }
        EXPECT_EQ(platform.take(), expected);
        EXPECT_EQ(map.resets, 1) << "the sync map once, when the data is gone";
        EXPECT_FALSE(std::filesystem::exists(hostPath(folder))) << "the service's folder goes in every case";
    }
}

// The account's deletion takes its folder and the platform's data of it; a platform that
// keeps all accounts in the engine's folder loses nothing of it.
TEST_F(SyncServices, TheAccountsFolderGoesWithTheAccountsPlatformData)
{
    for (const bool ownFolder : {false, true}) {
        SCOPED_TRACE(ownFolder ? "a folder of its own" : "the engine's folder");
        std::string folder;
        ui([&] {
            ctx().dataFolder = u"/Home/";
            ctx().perAccountFolders = ownFolder;
            folder = StoresPlatform::text(context->getDataFilePath(id, YxString(u"")));
        });
        std::filesystem::create_directories(hostPath(folder + "s256"));
        platform.take();
        // The last one through the account's deletion itself.
        ui([&] {
            if (ownFolder)
                EXPECT_EQ(account->deleteStoredAccount(), yx::kOk);
            else
                YxClientAccountImpl::removePlatformAccountDataFiles(account);
        });
        EXPECT_EQ(std::filesystem::exists(hostPath(folder)), !ownFolder);
        EXPECT_TRUE(std::filesystem::exists(hostPath("/Home/cfg.bin"))) << "the engine's files stay";
        EXPECT_EQ(platform.take(), (std::vector<std::string>{"removeAccountFiles " + std::to_string(id)}));
        ui([&] { EXPECT_EQ(context->getConfig()->hasAccount(id), !ownFolder); });
    }
}

// A refresh reloads what has no reload pending; the contacts hold the server's updates first,
// and a restart lets go of a hold left behind. Busy while the contacts process packages.
TEST_F(SyncServices, ARefreshReloadsEachServiceOnceAndHoldsTheContactsUpdates)
{
    for (uint16_t s : {kMailId, kCalendarId, kContactsId})
        activate(s);
    LogLines& log = *new LogLines("sdapi");
    const auto reloads = [&] {
        std::vector<std::string> seen;
        ui([&] {
            for (const std::string& line : log.lines)
                if (line.find("eload") != std::string::npos)
                    seen.push_back(line);
            log.lines.clear();
        });
        return seen;
    };
    const struct {
        const char* name;
        bool mailPending, calendarPending, contactsPending;
        std::vector<std::string> lines;
        bool held;
    } rows[] = {
        {"nothing pending", false, false, false, {"Reloading Mail", "Reloading Calendar", "Reloading Contacts"}, true},
        {"mail and contacts pending",
         true,
         false,
         true,
         {"Skip reloading mail since previous reload is pending", "Reloading Calendar",
          "Skip reloading contacts since previous reload is pending"},
         false},
        {"calendar pending", false, true, false, {"Reloading Mail", "Reloading Contacts"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            account->record().setPendingRefreshData(static_cast<YxCfgAccountKey>(27), row.mailPending);
            account->record().setPendingRefreshData(static_cast<YxCfgAccountKey>(29), row.calendarPending);
            account->record().setPendingRefreshData(static_cast<YxCfgAccountKey>(28), row.contactsPending);
            ASSERT_TRUE(yx::succeeded(account->setContactsHoldServerUpdates(false)));
        });
        reloads();
        ui([&] { EXPECT_EQ(account->refreshAllData(), yx::kOk); });
        EXPECT_EQ(reloads(), row.lines);
        EXPECT_EQ(contactsHeld(), row.held);
    }
    // Received packages still being processed: the refresh waits.
    YxClientSyncService* contacts = service(kContactsId);
    ui([&] {
        account->record().setPendingRefreshData(static_cast<YxCfgAccountKey>(28), false);
        ASSERT_TRUE(yx::succeeded(account->setContactsHoldServerUpdates(false)));
        contacts->addLocalAsyncTask(YxClientSyncService::kProcessPackagesTaskType, YxObject(), 3600000, true);
        EXPECT_EQ(account->refreshAllData(), kBusyResult);
    });
    EXPECT_FALSE(contactsHeld());
    ui([&] { log.detach(); });

    // A hold that outlived the engine is let go when the contacts start again.
    ui([&] { ASSERT_TRUE(yx::succeeded(account->setContactsHoldServerUpdates(true))); });
    restart();
    EXPECT_FALSE(contactsHeld());
}

}  // namespace
}  // namespace yx::test
