#include <gtest/gtest.h>

#include "core_fixture.h"
#include "yx/testing/failing_allocator.h"

namespace yx::test {
namespace {

using Context = CoreTest;

TEST_F(Context, InitializeBuildsInOrderAndUninitializeReleasesInReverse)
{
    ui([&] {
        context->withAsyncServer = true;
        ASSERT_EQ(context->initialize(), yx::kOk);
        EXPECT_EQ(context->calls, (Calls{"createTxStore(0)", "createTxStore(1)", "createConnectionManager",
                                         "createTransportManager", "transport.initialize", "initPlatformIPCInterfaces",
                                         "createPlatformAsyncServer", "initializeExternalAdapters"}));
        EXPECT_NE(context->getConfig(), nullptr);
        EXPECT_NE(context->getSettings(), nullptr);
        EXPECT_NE(context->getSequenceIdGenerator(), nullptr);
        EXPECT_FALSE(context->getLastForcedConnectionTime().isNull());
        context->calls.clear();
        context->uninitialize();
        EXPECT_EQ(context->calls, (Calls{"uninitializeExternalAdapters", "asyncServer.stop", "asyncServer.deleted",
                                         "unInitPlatformIPCInterfaces", "destroyTxStore", "destroyTxStore"}));
        EXPECT_EQ(context->getConfig(), nullptr);
        EXPECT_EQ(context->getConnectionManager(), nullptr);
        // A second teardown finds nothing left to release.
        context->calls.clear();
        context->uninitialize();
        EXPECT_EQ(context->calls, (Calls{"uninitializeExternalAdapters", "unInitPlatformIPCInterfaces"}));
    });
}

TEST_F(Context, InitializeEndsAtTheFirstFailure)
{
    struct Row {
        const char* why;
        StoreAnswer config, settings;
        bool failManager;
        YxResult transportInit;
        YxResult expected;
        bool configKept;
        const char* lastCall;
    };
    const Row rows[] = {
        {"config store fails", StoreAnswer::kFail, StoreAnswer::kMemory, false, yx::kOk, yx::kFileError, false,
         "createTxStore(0)"},
        {"settings store fails, config stays", StoreAnswer::kMemory, StoreAnswer::kFail, false, yx::kOk, yx::kFileError,
         true, "createTxStore(1)"},
        {"platform answers success without a store", StoreAnswer::kNoStore, StoreAnswer::kMemory, false, yx::kOk,
         yx::kFailed, false, "createTxStore(0)"},
        {"no connection manager", StoreAnswer::kMemory, StoreAnswer::kMemory, true, yx::kOk, yx::kOutOfMemory, true,
         "createConnectionManager"},
        {"transport manager fails", StoreAnswer::kMemory, StoreAnswer::kMemory, false, yx::kFileError, yx::kFileError,
         true, "transport.initialize"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ui([&] {
            TestContext c;
            c.storeAnswers[0] = row.config;
            c.storeAnswers[1] = row.settings;
            c.failConnectionManager = row.failManager;
            YxResult result = yx::kOk;
            if (row.transportInit != yx::kOk) {
                struct FailingTransport : TestContext {
                    YxClientTransportManager* createTransportManager() override
                    {
                        auto* t = new FakeTransportManager(calls);
                        t->initializeResult = yx::kFileError;
                        calls.push_back("createTransportManager");
                        return t;
                    }
                } failing;
                result = failing.initialize();
                EXPECT_EQ(failing.calls.back(), row.lastCall);
                EXPECT_EQ(failing.getConfig() != nullptr, row.configKept);
                failing.uninitialize();
            } else {
                result = c.initialize();
                EXPECT_EQ(c.calls.back(), row.lastCall);
                EXPECT_EQ(c.getConfig() != nullptr, row.configKept);
                EXPECT_EQ(c.getSequenceIdGenerator(), nullptr);
            }
            EXPECT_EQ(result, row.expected);
        });
    }
}

TEST_F(Context, ObserversAreToldOnceAndRefusedTwice)
{
    initialize();
    ui([&] {
        RecordingClientObserver second;
        EXPECT_EQ(context->addClientObserver(&observer), yx::kUtilityError);
        EXPECT_EQ(context->addClientObserver(&second), yx::kOk);
        context->getObserverManager()->handleClientNotification(33, YxObject());
        EXPECT_EQ(observer.events, (std::vector<std::string>{"notification(33)"}));
        EXPECT_EQ(second.events, (std::vector<std::string>{"notification(33)"}));
        EXPECT_EQ(context->removeClientObserver(&second), yx::kOk);
        EXPECT_EQ(context->removeClientObserver(&second), yx::kNotFound);
        context->getObserverManager()->handleConnectionEvent(Yx_CONNECTION_STATE_DISCONNECTED, 9);
        EXPECT_EQ(second.events.size(), 1u);
        EXPECT_EQ(observer.events.back(), "connection(1,9)");
    });
}

TEST_F(Context, AnObserverThatRemovesAnotherWhileToldDoesNotReachIt)
{
    initialize();
    ui([&] {
        struct Remover : RecordingClientObserver {
            void handleClientNotification(int32_t id, YxObject data) override
            {
                RecordingClientObserver::handleClientNotification(id, data);
                context->removeClientObserver(victim);
                context->removeClientObserver(this);
            }
            YxClientContext* context = nullptr;
            YxClientObserver* victim = nullptr;
        } a, b;
        a.context = b.context = context.get();
        a.victim = &b;
        b.victim = &a;
        context->removeClientObserver(&observer);
        context->addClientObserver(&a);
        context->addClientObserver(&b);
        context->getObserverManager()->handleClientNotification(19, YxObject());
        EXPECT_EQ(a.events.size() + b.events.size(), 1u);
    });
}

TEST_F(Context, TaskIdsStartAt101AndSkipBelow100AfterWrapping)
{
    ui([&] {
        EXPECT_EQ(context->getNextTaskId(), 101u);
        struct Wrapping : TestContext {
            void setCounter(uint32_t v) { taskIdCounter_ = v; }
        } wrapping;
        wrapping.setCounter(0xFFFFFFFEu);
        EXPECT_EQ(wrapping.getNextTaskId(), 0xFFFFFFFFu);
        EXPECT_EQ(wrapping.getNextTaskId(), 100u);
        EXPECT_EQ(wrapping.getNextTaskId(), 101u);
    });
}

TEST_F(Context, TheGlobalAdapterRegistersItsHandlers)
{
    struct Adapter : YxClientXMLAdapterInterface {
        void registerGlobalAsyncHandlers() override { ++registered; }
        void unregisterGlobalAsyncHandlers() override { ++unregistered; }
        void registerAccountAsyncHandlers(YxClientAccount*) override {}
        void unregisterAccountAsyncHandlers(YxClientAccount*) override {}
        void registerServiceHandlers(YxClientService*) override {}
        void unregisterServiceHandlers(YxClientService*) override {}
        int registered = 0, unregistered = 0;
    } global, mail;
    ui([&] {
        context->registerAsyncHandlers();  // none registered: nothing to call
        EXPECT_EQ(context->addExternalAdapter(256, &mail), yx::kOk);
        EXPECT_EQ(context->addExternalAdapter(0, &global), yx::kOk);
        EXPECT_EQ(context->getExternalAdapter(0), &global);
        EXPECT_EQ(context->getExternalAdapter(257), nullptr);
        ASSERT_EQ(context->initialize(), yx::kOk);
        EXPECT_EQ(global.registered, 1);
        EXPECT_EQ(mail.registered, 0);
        context->unregisterAsyncHandlers();
        EXPECT_EQ(global.unregistered, 1);
        YxClientXMLAdapterInterface* removed = &mail;
        EXPECT_EQ(context->removeExternalAdapter(0, &removed), yx::kOk);
        EXPECT_EQ(removed, &global);
        EXPECT_EQ(context->removeExternalAdapter(0, &removed), yx::kFailed);
        EXPECT_EQ(removed, nullptr);
    });
}

TEST_F(Context, SubProcessorsAreTheAccountsNotBeingRemoved)
{
    initialize();
    ui([&] {
        FakeAccount* local = context->addAccount(YxClientConfig::kLocalAccount);
        FakeAccount* removing = context->addAccount(3);
        context->addAccount(4);
        removing->status = YxClientAccount::kStatusBeingRemoved;
        EXPECT_EQ(context->getNumSubProcessors(), 2);
        EXPECT_EQ(context->getNumAccounts(false), 1);
        EXPECT_EQ(context->getSubProcessor(0), local);
        EXPECT_EQ(static_cast<FakeAccount*>(context->getSubProcessor(1))->getAccountId(), 4);
        EXPECT_EQ(context->getSubProcessor(2), nullptr);
        EXPECT_EQ(context->getAccountByIndex(0, false, false)->getAccountId(), 4);
        EXPECT_EQ(context->getAccountByIndex(0, true, false), removing);
    });
}

// Services that ran their first synchronisation send when the engine is idle; the others
// wait; the services of accounts being removed are left alone.
TEST_F(Context, TheIdleEngineAsksEveryInitialisedServiceToSend)
{
    struct Service : YxClientAccountService {
        explicit Service(bool done) : initialised(done) {}
        bool isInitialized() override { return true; }
        bool isPreparingForPause() override { return false; }
        bool hasCompletedDataInitialization() override { return initialised; }
        YxResult sendPendingData() override
        {
            ++sends;
            return yx::kOk;
        }
        YxTransportContentHandler* getContentHandler() override { return nullptr; }
        bool initialised;
        int sends = 0;
    } done(true), initialising(false), removed(true), local(true);
    initialize();
    ui([&] {
        FakeAccount* one = context->addAccount(3);
        one->services = {{0x100, &initialising}, {0x101, &done}};
        FakeAccount* two = context->addAccount(4);
        two->services = {{0x100, &removed}};
        two->status = YxClientAccount::kStatusBeingRemoved;
        context->addAccount(YxClientConfig::kLocalAccount)->services = {{0x102, &local}};
        context->sendAnyServicesPendingSyncData();
        EXPECT_EQ(done.sends, 1);
        EXPECT_EQ(initialising.sends, 0);
        EXPECT_EQ(removed.sends, 0);
        EXPECT_EQ(local.sends, 1);
    });
}

// Lookups skip accounts being removed (and the local one for names and password problems)
// unless asked; names match whatever their case.
TEST_F(Context, AccountLookupsFindTheFirstVisibleMatch)
{
    initialize();
    ui([&] {
        FakeAccount* local = context->addAccount(YxClientConfig::kLocalAccount);
        FakeAccount* removing = context->addAccount(3);
        FakeAccount* work = context->addAccount(4);
        FakeAccount* home = context->addAccount(5);
        local->displayName = YxString(u"Work");
        removing->displayName = YxString(u"Work");
        removing->status = YxClientAccount::kStatusBeingRemoved;
        work->displayName = YxString(u"Work");
        home->displayName = YxString(u"");
        EXPECT_EQ(context->getAccountById(YxClientConfig::kLocalAccount, false), local);
        EXPECT_EQ(context->getAccountById(3, false), nullptr);
        EXPECT_EQ(context->getAccountById(3, true), removing);
        EXPECT_EQ(context->getAccountById(9, true), nullptr);
        EXPECT_EQ(context->getAccountByDisplayName(YxString(u"wORK")), work);
        EXPECT_EQ(context->getAccountByDisplayName(YxString(u"")), nullptr) << "an empty name matches none";
        EXPECT_EQ(context->getAccountByDisplayName(YxString(YxObject())), nullptr);
        EXPECT_EQ(context->getAccountByDisplayName(YxString(u"Home")), nullptr);

        const struct {
            uint8_t workStatus, homeStatus, id;
        } rows[] = {{3, 3, 0}, {4, 3, 4}, {3, 6, 5}, {6, 4, 4}, {5, 3, 0}};  // 5: being removed, hidden
        for (const auto& row : rows) {
            work->status = row.workStatus;
            home->status = row.homeStatus;
            uint8_t id = 99;
            EXPECT_EQ(context->hasPasswordErrorAccount(id), row.id != 0) << int{row.workStatus};
            EXPECT_EQ(id, row.id);
        }
        work->status = 3;
        context->calls.clear();
        context->setAllAccountConnectionUp(false, true);
        EXPECT_EQ(context->calls, (Calls{"setAccountConnectionUp(0,1,240)", "setAccountConnectionUp(0,1,240)",
                                         "setAccountConnectionUp(0,1,240)"}))
            << "the local account, 4 and 5; not the one being removed";
    });
}

// Pings go to the visible accounts, push-window refreshes to all but the local one and those
// being removed, profile updates to the accounts whose value 13 is true, then the engine's.
TEST_F(Context, OperationsOnAllAccountsReachTheRightOnes)
{
    initialize();
    ui([&] {
        YxClientConfig* config = context->getConfig();
        const uint8_t a = config->createAccount(YxString(u"c"), 1, YxString(u"u"), YxString(u"e"), 1);
        const uint8_t b = config->createAccount(YxString(u"c"), 1, YxString(u"v"), YxString(u"f"), 2);
        const uint8_t c = config->createAccount(YxString(u"c"), 1, YxString(u"w"), YxString(u"g"), 3);
        context->addAccount(YxClientConfig::kLocalAccount);
        context->addAccount(a);
        context->addAccount(b)->status = YxClientAccount::kStatusBeingRemoved;
        context->addAccount(c);
        config->setValue(a, Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING, YxBoolean(false));
        config->setValue(b, Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING, YxBoolean(true));
        config->setValue(c, Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING, YxBoolean(true));
        config->setValue(Yx_CFG_GLB_PROF_PEND, YxBoolean(false));
        context->calls.clear();
        context->YxClientContext::pingAllEndpoints();
        EXPECT_EQ(context->calls, (Calls{call("pingEndpoint", a, 0), call("pingEndpoint", c, 0)}));
        context->calls.clear();
        context->refreshAccountPushWindowTracking();
        EXPECT_EQ(context->calls, (Calls{call("refreshPushWindowTracking", a), call("refreshPushWindowTracking", c)}));
        context->calls.clear();
        context->sendPendingProfileUpdates();
        EXPECT_EQ(context->calls, (Calls{call("sendPendingAccountProfileUpdates", c)}));
        EXPECT_EQ(liveTasksOf(*context, Yx_TASK_SEND_PROFILE_UPDATE), 0) << "the engine's is not pending";
        config->setValue(Yx_CFG_GLB_PROF_PEND, YxBoolean(true));
        context->sendPendingProfileUpdates();
        EXPECT_EQ(liveTasksOf(*context, Yx_TASK_SEND_PROFILE_UPDATE), 1);
    });
}

// Tasks queued on a context whose initialisation failed end as failed; none reaches for a
// manager that is not there.
TEST_F(Context, TasksOnAContextWithoutManagersFail)
{
    ui([&] {
        context->failConnectionManager = true;
        EXPECT_EQ(context->initialize(), yx::kOutOfMemory);
        context->addClientObserver(&observer);
    });
    for (uint32_t type :
         {uint32_t{Yx_TASK_CONNECT}, uint32_t{Yx_TASK_DISCONNECT}, uint32_t{Yx_TASK_CONN_MAN_BATTERY_POLL},
          uint32_t{Yx_TASK_PROCESS_TRANSPORT_INPUT}, uint32_t{Yx_TASK_PING_RELAY}})
        EXPECT_GT(queue(type), 100u);
    settle();
    settle();
    EXPECT_EQ(observer.events.size(), 5u) << ::testing::PrintToString(observer.events);
    for (const std::string& e : observer.events)
        EXPECT_EQ(e.substr(e.find(',')), ",8)") << e;
    ui([&] { EXPECT_EQ(YxClientContext::networkCallback(nullptr, true), yx::kUtilityError); });
}

TEST_F(Context, DefaultHooks)
{
    ui([&] {
        bool flag = false;
        EXPECT_EQ(context->getTaskMaxDelayCount(nullptr), 8);
        EXPECT_EQ(context->getMinTimeBetweenMultipleUpdatesMs(256), 100);
        YxResult packed = yx::kFailed;
        EXPECT_EQ(context->getLogFilePaths(packed).getSize(), 0u);
        EXPECT_EQ(packed, yx::kOk);
        EXPECT_EQ(context->getFirmwareVersion().length(), 0u);
        EXPECT_FALSE(context->getFirmwareVersion().isNull());
        EXPECT_TRUE(context->getClientAppStatusString().isNull());
        EXPECT_TRUE(context->dirFolder(256, YxString(), YxString(), flag).isNull());
        EXPECT_EQ(context->YxClientContext::checkStorageSpaces(nullptr), yx::kOk);
        EXPECT_EQ(context->YxClientContext::reducePlatformNetworkPowerIfPossible(), yx::kUtilityError);
    });
}

// Short of memory at any step, initialisation fails with a failure result, teardown after
// it releases whatever was built, and the engine neither crashes nor leaks (ASan).
TEST_F(Context, InitializeRunsOutOfMemoryAtEachStep)
{
    ui([&] {
        for (int64_t n = 0;; ++n) {
            TestContext c;
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(n);
            const YxResult result = c.initialize();
            const bool failedRun = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
            c.uninitialize();
            if (!failedRun) {
                EXPECT_EQ(result, yx::kOk);
                EXPECT_GT(n, 3);
                break;
            }
            EXPECT_TRUE(yx::failed(result)) << "allocation " << n << ": " << std::hex << result;
        }
    });
}

}  // namespace
}  // namespace yx::test
