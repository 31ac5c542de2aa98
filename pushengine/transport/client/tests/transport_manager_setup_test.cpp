// The transport manager without a link: what it builds and takes from the platform, the
// link's keep-alive time-out, a relogin's steps for each kind of error, and the context
// tasks its delivery observer finishes.
#include <gtest/gtest.h>

#include "connection_fixture.h"
#include "yx/testing/failing_allocator.h"
#include "yx/client_transport/client_transport_settings.h"
#include "yx/base/scalars.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/simple_data_transfer_service.h"

namespace yx::test {
namespace {

constexpr uint32_t kUnhandledTaskType = 9999;

class TransportManagerSetup : public ConnectionManagerTest {
protected:
    TransportManagerSetup() : ConnectionManagerTest("[storage]\nHome=200000\n", true)
    {
        ui([&] { account = context->addAccount(5); });
    }
    YxClientTransportManagerImpl& transport() { return *ctx().transport(); }
    Calls callsOf(const std::vector<std::string>& names)
    {
        Calls found;
        ui([&] {
            for (const std::string& c : context->calls)
                if (std::find(names.begin(), names.end(), c.substr(0, c.find('('))) != names.end())
                    found.push_back(c);
        });
        return found;
    }
    FakeAccount* account = nullptr;
};

TEST_F(TransportManagerSetup, ItBuildsTheLinkOverTheConnectionsStreamsAndThePlatformsHandlers)
{
    ui([&] {
        YxTransportMultiplexer* mux = transport().getMultiplexer();
        ASSERT_NE(mux, nullptr);
        EXPECT_EQ(transport().getTransportSettings()->getLocalAddress()->getNOCId(),
                  YxClientTransportSettings::kProvisionalNocId);
        EXPECT_EQ(transport().getUpgradeHandler(), nullptr) << "none on this platform";
        ASSERT_NE(transport().getProvisioningHandler(), nullptr) << "the relay registration's";
        EXPECT_EQ(transport().getProvisioningHandler()->getDirectoryAddress()->getNOCId(),
                  YxClientTransportSettings::kProvisionalNocId)
            << "until the relay's challenge tells its own";
        EXPECT_FALSE(transport().isLinkReady()) << "not connected";
    });
    // The platform's handlers: a statistics handler that fails to start stays until the end.
    for (YxResult start : {yx::kOk, yx::kFailed}) {
        SCOPED_TRACE(start);
        ui([&] {
            ctx().withPlatformHandlers = true;
            ctx().statisticsStart = start;
            context->calls.clear();
            {
                YxClientTransportManagerImpl other(context.get());
                EXPECT_EQ(other.initialize(), yx::kOk);
                EXPECT_NE(other.getUpgradeHandler(), nullptr);
                EXPECT_EQ(context->calls, Calls{"statistics.initialize"});
            }
            EXPECT_EQ(context->calls, (Calls{"statistics.initialize", "statistics.deleted"}));
        });
    }
}

TEST_F(TransportManagerSetup, TheDataTransferProvidersJoinTheLinkAndFollowTheConnection)
{
    ui([&] {
        YxTransportMultiplexer* mux = transport().getMultiplexer();
        YxSimpleDataTransferServiceProvider* simple = transport().getSimpleDataTransferProvider();
        ASSERT_NE(simple, nullptr);
        YxTransportContentHandler* handler = mux->setContentHandler(0, 254, nullptr);
        EXPECT_EQ(handler, simple) << "content 254 of instance 0";
        mux->setContentHandler(0, 254, handler);
        YxAutomatedDataTransferServiceProvider* automated = transport().getAutomatedDataTransferProvider();
        ASSERT_NE(automated, nullptr);
        EXPECT_TRUE(automated->isEndpointAvailable());
        EXPECT_FALSE(automated->isConnectionAvailable());
        YxAutomatedDataTransferServiceImpl* resources = transport().getResourceDataTransferService();
        ASSERT_NE(resources, nullptr);
        EXPECT_EQ(resources->getContentId(), 6);
        EXPECT_EQ(transport().getResourceDataTransferService(), resources) << "one per content";
        transport().setConnectionAvailableToDataProvider(true);
        EXPECT_TRUE(automated->isConnectionAvailable());
        transport().setConnectionAvailableToDataProvider(false);
        EXPECT_FALSE(automated->isConnectionAvailable());
    });
}

TEST_F(TransportManagerSetup, OutOfMemoryAtEachStepLeavesAManagerWithoutALinkOrWithAWholeOne)
{
    ui([&] {
        ctx().withPlatformHandlers = true;
        const int runs = yx::testing::runOutOfMemoryAtEachStep(
            [&] {
                YxClientTransportManagerImpl other(context.get());
                EXPECT_EQ(other.initialize(), yx::kOk);
                if (YxTransportMultiplexer* mux = other.getMultiplexer()) {
                    EXPECT_NE(other.getTransportSettings(), nullptr);
                    EXPECT_EQ(mux->getKeepaliveTimeout(), 60000u) << "set up whole";
                }
            },
            [](bool) {});
        EXPECT_GT(runs, 5);
    });
}

TEST_F(TransportManagerSetup, TheLinksKeepaliveTimeoutFollowsTheSwitch)
{
    const struct {
        bool keepalives;
        uint32_t before;
        uint32_t after;
    } rows[] = {
        {true, 0, 60000},
        {true, 5000, 5000},
        {false, 0, 0},
        {false, 5000, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.keepalives) + " " + std::to_string(row.before));
        ui([&] {
            YxTransportMultiplexer* mux = transport().getMultiplexer();
            manager().getConnectionSettings()->setShouldSendKeepAlive(row.keepalives);
            mux->setKeepaliveTimeout(row.before);
            mux->setKeepaliveCheck(true);
            transport().updateLinkKeepAliveTimeout();
            EXPECT_EQ(mux->getKeepaliveTimeout(), row.after);
        });
    }
}

TEST_F(TransportManagerSetup, ARelogin)
{
    const YxError certificate(YxClientTransportManagerImpl::kErrorCertificateRefused);
    const YxError other(42);
    const std::vector<std::string> down = {"setAccountConnectionUp(0,1,240)", "cancelUploads(5)"};
    const auto with = [&](std::vector<std::string> calls, std::initializer_list<std::string> more) {
        calls.insert(calls.end(), more);
        return calls;
    };
    const struct {
        const char* name;
        bool silent;
        const YxError* error;
        bool hasAddress;
        std::vector<std::string> calls;
    } rows[] = {
        {"silent logs in again", true, nullptr, true, with(down, {"updateCompletePeerAddress(0)", "login(1)"})},
        {"silent with another error logs in again", true, &other, true,
         with(down, {"updateCompletePeerAddress(0)", "login(1)"})},
        {"silent, the certificate refused", true, &certificate, true,
         with(down, {"updateCompletePeerAddress(0)", "setAccountStatus(4,510)", "setAllowSelfSignedCertificate(0)"})},
        {"not silent", false, nullptr, true, with(down, {"updateCompletePeerAddress(0)", "setAccountStatus(4,0)"})},
        {"not silent with an error", false, &other, true,
         with(down, {"updateCompletePeerAddress(0)", "setAccountStatus(4,42)"})},
        {"no address", true, nullptr, false, with(down, {"login(1)"})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            account->hasAddress = row.hasAddress;
            account->endpointAddress = YxTransportAddress(0x77, 9, 42);
            context->calls.clear();
            transport().execReloginRequired(account, row.silent, row.error);
            EXPECT_EQ(account->endpointAddress.getInstanceId(), row.hasAddress ? 0 : 42);
            EXPECT_EQ(account->endpointAddress.getNOCId(), 0x77u);
            EXPECT_EQ(account->endpointAddress.getHostId(), 9u);
        });
        EXPECT_EQ(callsOf({"setAccountConnectionUp", "cancelUploads", "updateCompletePeerAddress", "setAccountStatus",
                           "setAllowSelfSignedCertificate", "login"}),
                  row.calls);
    }
}

TEST_F(TransportManagerSetup, AReloginCancelsTheConnectorPingElseTheLoginCheck)
{
    ui([&] {
        const auto cancelled = [&](uint32_t id) {
            const YxClientTask* task = account->getTask(id);
            return !task || task->isDone() || task->state == Yx_TASK_STATE_CANCELLING;
        };
        const uint32_t ping = account->addLocalAsyncTask(Yx_TASK_PING_CONNECTOR, YxObject(), 600000, false);
        const uint32_t check = account->addLocalAsyncTask(YxClientTransportManagerImpl::kTaskConnectorLoginCheck,
                                                          YxObject(), 600000, false);
        transport().execReloginRequired(account, true, nullptr);
        EXPECT_TRUE(cancelled(ping));
        EXPECT_FALSE(cancelled(check)) << "only one of them goes";
        transport().execReloginRequired(account, true, nullptr);
        EXPECT_TRUE(cancelled(check));
    });
}

TEST_F(TransportManagerSetup, ADeliveryFinishesTheTaskItsTokenNames)
{
    const struct {
        const char* name;
        void (*report)(YxTransportDeliveryObserver*, void*);
        uint8_t state;
    } rows[] = {
        {"delivered", [](YxTransportDeliveryObserver* o, void* t) { o->sendSucceeded(&kRelayAddress, t); },
         Yx_TASK_STATE_COMPLETED},
        {"refused", [](YxTransportDeliveryObserver* o, void* t) { o->sendFailed(&kRelayAddress, t, 16); },
         Yx_TASK_STATE_FAILED},
        {"timed out", [](YxTransportDeliveryObserver* o, void* t) { o->sendTimedOut(&kRelayAddress, t); },
         Yx_TASK_STATE_TIMED_OUT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        observer.events.clear();
        ui([&] {
            YxTransportDeliveryObserver* tasks = transport().getTaskDeliveryObserver();
            const uint32_t id = context->addLocalAsyncTask(kUnhandledTaskType, YxObject(), 600000, false);
            void* token = reinterpret_cast<void*>(uintptr_t{id});
            row.report(tasks, token);
            EXPECT_EQ(context->getTask(id)->state, row.state);
            // A second report, a null token and an unknown id change nothing.
            row.report(tasks, token);
            row.report(tasks, nullptr);
            row.report(tasks, reinterpret_cast<void*>(uintptr_t{id + 1000}));
            // The do-nothing observer leaves the task alone.
            const uint32_t other = context->addLocalAsyncTask(kUnhandledTaskType, YxObject(), 600000, false);
            row.report(transport().getDeliveryObserver(), reinterpret_cast<void*>(uintptr_t{other}));
            EXPECT_EQ(context->getTask(id)->state, row.state);
            EXPECT_FALSE(context->getTask(other)->isDone());
            context->cancelTask(other);
        });
        settle();
    }
}

}  // namespace
}  // namespace yx::test
