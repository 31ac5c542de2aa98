// The calendar service of an account: its reload runs as the blocking task 800, which needs
// the connection and finishes as soon as it has run; the delivery results the context still
// holds for it after it has gone reach nothing.
#include <gtest/gtest.h>

#include "sync_services_fixture.h"
#include "yx/client_accounts/client_calendar_service.h"
#include "yx/sync/sync_content_handler.h"

namespace yx::test {
namespace {

TEST_F(SyncServices, TheCalendarsReloadIsItsBlockingTask)
{
    activate(kCalendarId);
    auto* calendar = dynamic_cast<YxClientCalendarService*>(service(kCalendarId));
    ASSERT_NE(calendar, nullptr);
    ui([&] {
        EXPECT_NE(calendar->getSyncContentHandler(), nullptr);
        EXPECT_EQ(calendar->getSyncMap(), calendar->getSyncContentHandler()->getSyncMap());
        EXPECT_TRUE(calendar->taskTypeRequiresConnection(YxClientSyncService::kReloadTaskType));
        EXPECT_EQ(calendar->getRefreshDataKey(), 29);
        EXPECT_FALSE(calendar->isRefreshDataPending());
        EXPECT_EQ(YxCalendarReload(calendar), yx::kOk);
        const YxClientTask* task = calendar->getBlockingTask();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->type, YxClientSyncService::kReloadTaskType);
        EXPECT_EQ(YxCalendarReload(nullptr), yx::kInvalidParameter);
        // Run as the processor runs it once connected: the refresh is asked for, the task ends.
        calendar->processTask(const_cast<YxClientTask*>(task));
        EXPECT_TRUE(calendar->isRefreshDataPending());
        EXPECT_EQ(calendar->getBlockingTask(), nullptr) << "finished at once";
    });
}

TEST_F(SyncServices, DeliveriesAfterTheCalendarServiceWentReachNothing)
{
    activate(kCalendarId);
    auto* calendar = dynamic_cast<YxClientCalendarService*>(service(kCalendarId));
    ASSERT_NE(calendar, nullptr);
    YxCalendarTransportDeliveryObserver* observer = nullptr;
    ui([&] { observer = calendar->getDeliveryObserver(); });
    ASSERT_NE(observer, nullptr);
    ui([&] { account->deactivateService(kCalendarId, false); });
    for (int i = 0; i < 6; ++i)
        settle();
    ASSERT_EQ(service(kCalendarId), nullptr);
    ui([&] {
        const YxTransportAddress address(kSyncRelayNoc, kSyncConnectorHost, 1);
        observer->sendSucceeded(&address, nullptr);
        observer->sendFailed(&address, nullptr, 1);
        observer->sendTimedOut(&address, nullptr);
    });
}

}  // namespace
}  // namespace yx::test
