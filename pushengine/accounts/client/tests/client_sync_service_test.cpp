// The sync service over a content handler that records what it is asked: received packages
// processed one step per task with the client's notifications and the end of the first
// synchronisation, the sends of local changes (at once, later, again after a failure), the
// resend delays of partial successes and the manual send/receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kwd/host/clock.h"
#include "log_lines.h"
#include "sync_package_fixture.h"
#include "sync_notifications.h"
#include "sync_services_fixture.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/sync/sync_item.h"

namespace yx::test {
namespace {

constexpr YxResult kPartialSuccess = 0x00030002;
constexpr YxResult kNoConnection = 0xC0030007;
constexpr YxResult kPacketTimedOut = 0xC0050006;
constexpr YxResult kTransportNack = 0xC005FF00;

// A content handler with nothing of its own to send: it counts the sends asked of it.
struct SendingHandler : PackageHandler {
    bool sendPendingChanges(bool force) override
    {
        calls.push_back(std::string("send ") + (force ? "forced" : "unforced"));
        return sendAnswer;
    }
    YxResult checkForUpdates() override
    {
        calls.push_back("check for updates");
        return checkAnswer;
    }
    YxResult sendAllSyncItemResultsIfNeeded(void*, uint8_t callType, YxObjectList& results) override
    {
        calls.push_back("results " + std::to_string(results.isNull() ? 0 : results.getSize()) + " call " +
                        std::to_string(callType));
        results = YxObjectList();
        return yx::kOk;
    }
    int32_t getPackagesInDeliveryCount() const override { return inDelivery; }
    // The observers hear of it as from any handler.
    void syncPackageReceived(YxSyncPackage* package) override { YxSyncContentHandler::syncPackageReceived(package); }
    bool sendAnswer = false;
    YxResult checkAnswer = yx::kOk;
    int32_t inDelivery = 0;
};

// A received "updates" package of `count` deletes from sync id `first`, as the server writes it.
std::unique_ptr<YxSyncPackage> updates(YxSyncContentHandler* handler, int32_t first, uint32_t count, uint32_t remaining,
                                       bool endOfData, uint8_t callType = YX_SYNC_CALL_REQUEST)
{
    YxIntArrayMap map;
    map.putShort(Yx_KEY_SYNC_PACKAGE_TYPE, YX_SYNC_PACKAGE_UPDATES);
    map.putShort(Yx_KEY_SYNC_PACKAGE_FLAGS, endOfData ? YX_SYNC_PACKAGE_FLAG_END_OF_DATA : 0);
    map.putShort(Yx_KEY_SYNC_SESSION_ID, 0);
    map.putInt(Yx_KEY_SYNC_TRANSACTION_ID, 0);
    YxObjectList items;
    for (uint32_t i = 0; i < count; ++i)
        items.add(changeItem(first + static_cast<int32_t>(i), YX_SYNC_UPDATE_DELETE, 1, 1));
    map.put(Yx_KEY_SYNC_ITEM_LIST, items);
    map.putShort(Yx_KEY_SYNC_VERSION, 1);
    map.putInt(Yx_KEY_SYNC_REMAINING_ITEM_COUNT, static_cast<int32_t>(remaining));
    map.putInt(Yx_KEY_SYNC_DATA_STORE_CHANGE_COUNT, 0);
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(map.serializeAll(&out), yx::kOk);
    return receivedFrom(Bytes(out.getBuffer(), out.getBuffer() + out.getLength()), handler, nullptr, callType);
}

class SyncService : public SyncServices {
protected:
    SyncService() : SyncServices(false)
    {
        platform.commonInfo = true;
        activate(kCalendarId);
        svc = service(kCalendarId);
        EXPECT_NE(svc, nullptr);
        ui([&] {
            account->record().setAccountStatus(YxClientAccount::kStatusActive, 0);
            account->setEndpointStatus(Yx_ENDPOINT_STATUS_UP, 0);
            svc->setSyncContentHandler(&handler);
            YxResult result = 1;
            logStore = std::make_unique<YxMemTransactionalStore>(result);
            log = std::make_unique<YxSyncTxLog>(logStore.get(), &merger, &result);
            handler.log = log.get();
            context->addClientObserver(&notifications);
        });
    }
    ~SyncService() override
    {
        ui([&] {
            context->removeClientObserver(&notifications);
            svc->setSyncContentHandler(nullptr);
        });
    }
    YxClientSyncServiceInfo* info() { return dynamic_cast<YxClientSyncServiceInfo*>(svc->getServiceInfo()); }
    // A pending local change of the update type.
    void logChange(int32_t syncId, uint32_t update)
    {
        ui([&] { ASSERT_EQ(log->logChange(0, changeItem(syncId, update)), yx::kOk); });
    }
    // The delays of the tasks of the type scheduled since the last call, live or not.
    std::vector<uint32_t> takeDelays(uint32_t type)
    {
        std::vector<uint32_t> delays;
        ui([&] {
            for (const auto& s : ctx().scheduled)
                if (s.type == type)
                    delays.push_back(s.delay);
            ctx().scheduled.clear();
        });
        return delays;
    }
    int live(uint32_t type)
    {
        int n = 0;
        ui([&] {
            for (int32_t i = 0; i < svc->getLocalTaskCount(); ++i)
                n += svc->getLocalTaskAt(i)->type == type && !svc->getLocalTaskAt(i)->isDone();
        });
        return n;
    }
    void cancelTasks(uint32_t type)
    {
        ui([&] {
            std::vector<uint32_t> ids;
            for (int32_t i = 0; i < svc->getLocalTaskCount(); ++i)
                if (svc->getLocalTaskAt(i)->type == type && !svc->getLocalTaskAt(i)->isDone())
                    ids.push_back(svc->getLocalTaskAt(i)->id);
            for (uint32_t taskId : ids)
                svc->cancelTask(taskId);
        });
        settle();
    }

    YxClientSyncService* svc = nullptr;
    SendingHandler handler;
    std::unique_ptr<YxMemTransactionalStore> logStore;
    YxLogChangeMerger merger;
    std::unique_ptr<YxSyncTxLog> log;
    SyncNotifications notifications;
};

// The server's 100 adds in packages of 40, 40 and 20: each package notified as it arrives,
// after each item step and at its end with the Part's counts; each answered by one results
// package; the first synchronisation ends once, with its log line, and a later end of data
// does not repeat it.
TEST_F(SyncService, ReceivedPackagesAreNotifiedAndTheFirstSyncEndsOnce)
{
    auto* lines = new LogLines("sdapi");
    ui([&] {
        EXPECT_EQ(svc->schedulePackageProcessing(updates(&handler, 4097, 40, 60, false).release(), nullptr, nullptr),
                  yx::kOk);
        EXPECT_EQ(svc->schedulePackageProcessing(updates(&handler, 4137, 40, 20, false).release(), nullptr, nullptr),
                  yx::kOk);
        EXPECT_EQ(svc->schedulePackageProcessing(updates(&handler, 4177, 20, 0, true).release(), nullptr, nullptr),
                  yx::kOk);
        EXPECT_EQ(svc->getQueuedPackageCount(), 3);
    });
    EXPECT_EQ(live(Yx_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE), 1) << "one task takes them all";
    for (int i = 0; i < 120 && svc->getQueuedPackageCount(); ++i)
        settle();
    EXPECT_EQ(svc->getQueuedPackageCount(), 0);

    const auto& n = notifications.lines;
    ASSERT_EQ(n.size(), 3u + 100u + 3u);
    EXPECT_EQ(n[0], "5: items 40 remaining 60 end no svc 257");
    EXPECT_EQ(n[1], "6: items 39 remaining 99 end no svc 257");
    EXPECT_EQ(n[39], "6: items 1 remaining 61 end no svc 257");
    EXPECT_EQ(n[40], "6: items 0 remaining 60 end no svc 257") << "the last item step";
    EXPECT_EQ(n[41], "7: end no svc 257");
    EXPECT_EQ(n[84], "5: items 20 remaining 0 end yes svc 257");
    EXPECT_EQ(n[104], "6: items 0 remaining 0 end yes svc 257");
    EXPECT_EQ(n[105], "7: end yes svc 257");
    int results = 0;
    for (const std::string& call : handler.calls)
        if (call.rfind("results ", 0) == 0) {
            ++results;
            EXPECT_TRUE(call == "results 40 call 2" || call == "results 20 call 2") << call;
        }
    EXPECT_EQ(results, 3);
    ui([&] {
        EXPECT_TRUE(svc->hasCompletedDataInitialization());
        EXPECT_FALSE(svc->getLastEndOfSyncTime().isNull());
    });

    // A later end of data is no first synchronisation.
    ui([&] { svc->schedulePackageProcessing(updates(&handler, 5000, 1, 0, true).release(), nullptr, nullptr); });
    for (int i = 0; i < 5; ++i)
        settle();
    int initial = 0;
    for (const std::string& line : lines->lines)
        initial += line == "Initial sync completed. instanceId = " + std::to_string(id) + ", contentId = 257";
    EXPECT_EQ(initial, 1);
    lines->detach();
}

// A temporary store failure stops the package at its item and the task tries again every
// 5,000 ms; after 13 in a row the package is told to stop retrying, and the item gets the
// failure as its result.
TEST_F(SyncService, ATemporaryFailureRetriesEveryFiveSecondsAndTheFourteenthRunGivesUp)
{
    int tries = 0;
    std::vector<long long> at;
    handler.answer = [&](const YxSyncItem&) {
        ++tries;
        at.push_back(Kwd::Host::Clock::Ticks());
        return YxObject(YxSyncItemResult(yx::sync::kTemporaryFailure));
    };
    ui([&] { svc->schedulePackageProcessing(updates(&handler, 4097, 1, 0, true).release(), nullptr, nullptr); });
    settle();
    EXPECT_EQ(tries, 1);
    for (int retry = 1; retry <= 13; ++retry) {
        SCOPED_TRACE(retry);
        advance(4800);
        EXPECT_EQ(tries, retry) << "not before 5,000 ms";
        advance(200);
        EXPECT_EQ(tries, retry + 1);
    }
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_EQ(at[i] - at[i - 1], 5000) << "retry " << i;
    EXPECT_EQ(svc->getQueuedPackageCount(), 0) << "the 14th run went through without abort";
    EXPECT_EQ(handler.calls.back(), "results 1 call 2");
}

// What may not be queued, and a package left queued when the service goes.
TEST_F(SyncService, AQueueTakesOnlyPackagesAndFreesWhatIsLeft)
{
    ui([&] {
        EXPECT_EQ(svc->schedulePackageProcessing(nullptr, nullptr, nullptr), yx::kFailed);
        EXPECT_EQ(svc->getQueuedPackageCount(), 0);
        // A processing task that cannot be scheduled: refused, the package stays the caller's
        // (ASan reports a double free or a leak otherwise).
        ctx().scheduleAnswer = yx::kFailed;
        auto refused = updates(&handler, 4097, 2, 0, false);
        EXPECT_EQ(svc->schedulePackageProcessing(refused.get(), nullptr, nullptr), yx::kUtilityError);
        EXPECT_EQ(svc->getQueuedPackageCount(), 0);
        ctx().scheduleAnswer = yx::kOk;
        // Left to the destruction (ASan reports a leak otherwise).
        svc->schedulePackageProcessing(updates(&handler, 4097, 2, 0, false).release(), nullptr, nullptr);
    });
}

// Send scheduling by what waits: nothing without pending data; low-priority data waits (90 s
// unless the device set another delay); high-priority data leaves at once and replaces the
// delayed send, keeping one immediate send; nothing while a package is in delivery or the
// account is not active.
TEST_F(SyncService, ASendIsScheduledByWhatWaits)
{
    takeDelays(0);
    ui([&] { EXPECT_EQ(info()->scheduleSend(false), yx::kOk); });
    EXPECT_EQ(live(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES) + live(Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES), 0)
        << "nothing pending";

    logChange(4097, YX_SYNC_UPDATE_PRUNE);
    ui([&] { EXPECT_EQ(info()->scheduleSend(false), yx::kOk); });
    EXPECT_EQ(takeDelays(Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES), std::vector<uint32_t>{90000})
        << "a prune is low priority";
    ui([&] { EXPECT_FALSE(info()->getFirstPendingDataChangeTime().isNull()); });

    logChange(4098, YX_SYNC_UPDATE_ADD);
    ui([&] { EXPECT_EQ(info()->scheduleSend(true), yx::kOk); });
    EXPECT_EQ(takeDelays(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES), std::vector<uint32_t>{0});
    settle();
    EXPECT_EQ(live(Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES), 0) << "replaced";
    ui([&] { EXPECT_EQ(info()->scheduleSend(false), yx::kOk); });
    EXPECT_EQ(live(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES), 1) << "one immediate send is enough";
    cancelTasks(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES);

    handler.inDelivery = 1;
    ui([&] { EXPECT_EQ(info()->scheduleClientSend(false, true), yx::kOk); });
    EXPECT_EQ(live(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES), 0) << "a package awaits its results";
    handler.inDelivery = 0;

    ui([&] { account->record().setAccountStatus(4, 0); });
    ui([&] { EXPECT_EQ(info()->scheduleClientSend(false, true), yx::kOk); });
    EXPECT_EQ(live(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES), 0) << "the account is not active";
}

// Which pending changes are urgent: never update types 0 and 6 (prune).
TEST_F(SyncService, OnlyChangesOtherThanPrunesAreUrgent)
{
    const struct {
        uint32_t update;
        bool urgent;
    } rows[] = {{0, false},
                {YX_SYNC_UPDATE_PRUNE, false},
                {YX_SYNC_UPDATE_ADD, true},
                {YX_SYNC_UPDATE_CHANGE, true},
                {YX_SYNC_UPDATE_DELETE, true}};
    int32_t syncId = 4097;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.update);
        ui([&] { log->obliterate(); });
        logChange(syncId++, row.update);
        ui([&] {
            EXPECT_TRUE(svc->hasPendingData());
            EXPECT_EQ(svc->hasHighPriorityPendingData(false), row.urgent);
        });
    }
}

// The mail service: its changes and deletes wait with the low-priority data unless all is asked
// for; adds are urgent.
TEST_F(SyncService, MailChangesAndDeletesAreUrgentOnlyWhenAllIsAskedFor)
{
    activate(kMailId);
    YxClientSyncService* mail = service(kMailId);
    ASSERT_NE(mail, nullptr);
    SendingHandler mailHandler;
    mailHandler.log = log.get();
    const struct {
        uint32_t update;
        bool urgent, urgentWithAll;
    } rows[] = {{YX_SYNC_UPDATE_ADD, true, true},
                {YX_SYNC_UPDATE_CHANGE, false, true},
                {YX_SYNC_UPDATE_DELETE, false, true},
                {YX_SYNC_UPDATE_PRUNE, false, false}};
    int32_t syncId = 4097;
    ui([&] {
        account->record().setAccountStatus(YxClientAccount::kStatusActive, 0);
        mail->setSyncContentHandler(&mailHandler);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.update);
            log->obliterate();
            ASSERT_EQ(log->logChange(0, changeItem(syncId++, row.update)), yx::kOk);
            EXPECT_EQ(mail->hasHighPriorityPendingData(false), row.urgent);
            EXPECT_EQ(mail->hasHighPriorityPendingData(true), row.urgentWithAll);
        }
        mail->setSyncContentHandler(nullptr);
    });
}

// scheduleResend by the failure: no send can help without a connection or after the
// server's final refusals; a time-out resends at once, any other failure after 15 s.
TEST_F(SyncService, AResendFollowsTheFailure)
{
    const struct {
        YxResult failure;
        YxResult answer;
        std::vector<uint32_t> delays;
    } rows[] = {
        {kNoConnection, yx::kNothingToDo, {}},
        {kTransportNack | 16, yx::kNothingToDo, {}},
        {kTransportNack | 18, yx::kNothingToDo, {}},
        {kTransportNack | 19, yx::kNothingToDo, {}},
        {kTransportNack | 24, yx::kNothingToDo, {}},
        {kTransportNack | 67, yx::kNothingToDo, {}},
        {kTransportNack | 68, yx::kNothingToDo, {}},
        {kTransportNack | 20, yx::kOk, {15000}},
        {kPacketTimedOut, yx::kOk, {0}},
        {yx::kFailed, yx::kOk, {15000}},
    };
    takeDelays(0);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.failure);
        ui([&] { EXPECT_EQ(info()->scheduleResend(row.failure), row.answer); });
        EXPECT_EQ(takeDelays(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES), row.delays);
        cancelTasks(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES);
    }
}

// Partial successes resend after 60, 120, 240 s, ... up to 900 s, one delayed resend at a
// time; any other result starts again at 60 s, and a success asks for the rest at once.
TEST_F(SyncService, PartialSuccessesDoubleTheResendDelayUpToItsCap)
{
    takeDelays(0);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 7; ++i) {
        ui([&] { svc->syncPackageDeliveryNotification(nullptr, kPartialSuccess); });
        ui([&] { svc->syncPackageDeliveryNotification(nullptr, kPartialSuccess); });
        const auto delays = takeDelays(Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES);
        ASSERT_EQ(delays.size(), 1u) << "one delayed resend at a time";
        seen.push_back(delays[0]);
        cancelTasks(Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{60000, 120000, 240000, 480000, 900000, 900000, 900000}));
    logChange(4097, YX_SYNC_UPDATE_ADD);
    ui([&] { svc->syncPackageDeliveryNotification(nullptr, yx::kOk); });
    EXPECT_EQ(svc->getResendDelayMillis(), 60000u);
    EXPECT_EQ(takeDelays(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES), std::vector<uint32_t>{0}) << "the rest at once";
    cancelTasks(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES);
    ui([&] { svc->syncPackageDeliveryNotification(nullptr, kPartialSuccess); });
    ui([&] { svc->syncPackageDeliveryNotification(nullptr, kPacketTimedOut); });
    EXPECT_EQ(svc->getResendDelayMillis(), 60000u) << "a failure starts again too";
}

// A delayed resend in waiting is not replaced by an ordinary send.
TEST_F(SyncService, ADelayedResendIsNotOvertaken)
{
    logChange(4097, YX_SYNC_UPDATE_ADD);
    ui([&] { svc->syncPackageDeliveryNotification(nullptr, kPartialSuccess); });
    ui([&] { EXPECT_EQ(info()->scheduleClientSend(false, true), yx::kOk); });
    EXPECT_EQ(live(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES), 0);
    EXPECT_EQ(live(Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES), 1);
}

// Task 503 as it runs: while a package waits for its results it sends nothing and says so;
// once the handler gave that package up (its bounded wait ended in a time-out) the resend
// it asks for goes out at once with force; a paused service or a down endpoint sends nothing.
TEST_F(SyncService, ASendTaskSendsOnlyWhenNothingWaitsForResults)
{
    auto* lines = new LogLines("sdapi");
    const auto runSend = [&](bool force) {
        ui([&] {
            const uint32_t task = svc->addLocalAsyncTask(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES,
                                                         YxClientSendTaskData(force, true, false), 0, true);
            ASSERT_NE(svc->getTask(task), nullptr);
            svc->processTask(svc->getTask(task));
        });
    };
    handler.inDelivery = 1;
    runSend(true);
    EXPECT_EQ(handler.calls, std::vector<std::string>{});
    EXPECT_NE(std::find(lines->lines.begin(), lines->lines.end(),
                        "Attempted new send but already had 1 pending sync packages"),
              lines->lines.end());

    handler.inDelivery = 0;
    takeDelays(0);
    ui([&] { EXPECT_EQ(info()->scheduleResend(kPacketTimedOut), yx::kOk); });
    EXPECT_EQ(takeDelays(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES), std::vector<uint32_t>{0});
    cancelTasks(Yx_TASK_TYPE_SEND_PENDING_SYNC_CHANGES);
    runSend(true);
    EXPECT_EQ(handler.calls, std::vector<std::string>{"send forced"});

    handler.calls.clear();
    ui([&] { account->setEndpointStatus(Yx_ENDPOINT_STATUS_DOWN, 0); });
    runSend(false);
    ui([&] { account->setEndpointStatus(Yx_ENDPOINT_STATUS_UP, 0); });
    ui([&] { account->record().setAccountStatus(4, 0); });
    runSend(false);
    EXPECT_EQ(handler.calls, std::vector<std::string>{});
    lines->detach();
}

// Manual send/receive: refused while the service is not enabled, one at a time, and
// finished by the next end of data.
TEST_F(SyncService, AManualSendReceiveRunsOnceUntilTheEndOfData)
{
    uint32_t first = 0;
    ui([&] {
        first = svc->getUpdates();
        EXPECT_GE(first, 100u);
        EXPECT_EQ(svc->getUpdates(), first) << "the running one";
    });
    ui([&] {
        YxSyncPackage ended(&handler, YX_SYNC_PACKAGE_UPDATES, YX_SYNC_CALL_REQUEST, 0);
        ended.setFlags(YX_SYNC_PACKAGE_FLAG_END_OF_DATA);
        svc->notifyPackageProcessingComplete(&ended);
    });
    settle();
    ui([&] {
        const YxClientTask* task = svc->getTask(first);
        EXPECT_TRUE(!task || task->isDone());
        context->getConfig()->setServiceState(id, kCalendarId, 2, yx::kOk);
        EXPECT_EQ(svc->getUpdates(), 2u);
    });
}

}  // namespace
}  // namespace yx::test
