// The phone-number validation in one run of this platform's own context: its connection and
// transport managers on a link to the relay, its HTTP client on the phone's HTTP stack to the
// relay's validation prefix, and three engine accounts with connectors. A refusal sets the
// active accounts aside and opens nothing; a valid number brings them back, stores the number
// and lets every account ping its connector, as the relay sees; a later failed check closes
// the connectors again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "account_statuses.h"
#include "provisioning_fixture.h"
#include "support/connector_pings.h"
#include "yx/api/client_info_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/ipc/ipc_server.h"
#include "yx/platform/qxv_client_platform_context.h"
#include "yx/transport/endpoint_info.h"

namespace yx::test {
namespace {

constexpr uint8_t kConnectorInstances[] = {2, 3, 4};
constexpr int32_t kProfileMobileNumberKey = 105;

// The port's context with what only the device profile's and the info file's own classes do.
class PortContext : public YxQXVClientPlatformContext {
public:
    PortContext() : YxQXVClientPlatformContext(nullptr) {}
    ~PortContext() override
    {
        uninitialize();
        releaseAllTasks();
    }
    YxString getRootDataFilePath() override { return YxString(u"/Home/yx/"); }
    YxResult createDefaultDeviceProfile(bool) override
    {
        const YxTransportProfile profile(yx::profile::kDevice, YxString(u"Vorn"), YxString(u"1.0"),
                                         YxTransportProfile::getAllCodecs());
        return YxGetDeviceProfileInfo(this).isNull() ? YxSetDeviceProfileInfo(this, profile) : yx::kOk;
    }
    YxResult createInfoFile(YxClientTask*) override { return yx::kOk; }
    // An engine account made by the test, released with the context's own.
    void adoptAccount(YxClientAccount* account) { accounts_.add(account); }
    YxClientConnectionManagerImpl& manager()
    {
        return *static_cast<YxClientConnectionManagerImpl*>(getConnectionManager());
    }
};

// The relay's device with a SIM and a locale, and room for the platform's files too.
std::string deviceProfile()
{
    std::string profile = installedDeviceProfile();
    const std::string storage = "Home=200000";
    profile.replace(profile.find(storage), storage.size(), "Home=400000");
    return profile + "[device]\nlocale=en_US\n[sim]\nmcc=262\nmnc=1\nimsi=262011234567\n";
}

class PlatformValidationOnRelay : public PortTest {
protected:
    PlatformValidationOnRelay() : PortTest(deviceProfile()) {}
    ~PlatformValidationOnRelay() override
    {
        host.Call([&] { context.reset(); });
        relay.stop();  // before its state folder goes, so that nothing writes there again
        std::filesystem::remove_all(stateDir);
        YxSecurityUtils::clearInstallationValues();
    }
    void SetUp() override
    {
        RelayOptions options;
        options.stateDir = stateDir;
        options.arguments = {"--challenge", "valid"};
        std::string error;
        ASSERT_TRUE(relay.start(options, &error)) << error;
        const std::string url = "http://127.0.0.1:" + std::to_string(relay.httpPort()) + "/msisdn/validate/";
        putHostBytes("/Home/strings-en_US.lan",
                     "[common_strings]\ngeneral.relay_host=relay.test\n"
                     "general.msisdn_validation_blocks_usage=1\ngeneral.msisdn_validation_protocol=http\n"
                     "general.msisdn_validation_wait_time_minutes=1\ngeneral.msisdn_validation_url=" +
                         url + "\n");
        YxResult started = yx::kFailed;
        host.Call([&] {
            context = std::make_unique<PortContext>();
            started = context->initialize();
        });
        ASSERT_EQ(started, yx::kOk);
        host.Call([&] {
            context->setPaused(false, 0, 0);
            context->getConfig()->setValue(Yx_CFG_BRAND_UPDATE_REQUIRED, YxBoolean(false));
            context->setConnectionToConnectorsAllowed(false);
            for (const uint8_t instance : kConnectorInstances)
                addAccountWithConnector(instance);
        });
    }
    void addAccountWithConnector(uint8_t instance)
    {
        const uint8_t id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                               YxString(u"user@acme.test"), 7);
        auto* account = new YxClientAccountImpl(context.get(), id);
        context->adoptAccount(account);
        account->setAccountStatus(Yx_ACCOUNT_ACTIVE, 0);
        const YxTransportAddress address(kRelayNoc, kConnectorHost, instance);
        account->setEndpointAddress(address);
        const std::string key(16, 'k');
        const YxEndpointInfo info(YxTransportProfile(YxObject()), YxObjectList(YxObject()),
                                  YxBlob(reinterpret_cast<const unsigned char*>(key.data()), 16), YxBlob(), YxBlob());
        account->setEndpointInfo(address, &info);
        accounts.push_back(account);
    }
    void settle() { ASSERT_TRUE(host.Advance(200)); }
    // Runs the loop in real time, as sockets need, until `done` or 10 s pass.
    void waitUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 500 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            settle();
        }
    }
    uint8_t state()
    {
        uint8_t s = 0;
        host.Call([&] { s = context->manager().connectionState; });
        return s;
    }
    bool validationLive()
    {
        bool live = false;
        host.Call([&] {
            const YxClientTask* task = context->getTaskByType(Yx_TASK_SEND_MSISDN_VALIDATION, Yx_TASK_STATE_NONE);
            live = task && !task->isDone();
        });
        return live;
    }
    void scriptValidationReply(const std::string& body)
    {
        ASSERT_TRUE(relay.require({{"op", "http"}, {"replies", {{"validation", {{{"status", 200}, {"body", body}}}}}}})
                        .has_value());
    }
    // The validation `start` begins, once the relay heard it and the engine took its answer.
    void validate(const std::function<void()>& start, std::size_t since)
    {
        start();
        bool heard = false;
        for (int i = 0; i < 100 && !heard; ++i) {
            heard = relay.wait({{"kind", "validation"}}, 20, since).has_value();
            settle();
        }
        ASSERT_TRUE(heard) << relay.events(since).dump();
        waitUntil([&] { return !validationLive(); });
        ASSERT_FALSE(validationLive());
        for (int i = 0; i < 10; ++i)
            settle();
    }
    std::set<int> pinged(std::size_t since) { return pingedConnectors(relay, kConnectorHost, since); }
    std::vector<std::pair<int, int>> statuses()
    {
        std::vector<std::pair<int, int>> out;
        host.Call([&] { out = accountStatuses(*context->getConfig(), accounts); });
        return out;
    }
    // The stored number and the device profile's; "<none>" where there is none.
    std::pair<std::string, std::string> numbers()
    {
        std::pair<std::string, std::string> out{"<none>", "<none>"};
        host.Call([&] {
            const YxObject stored = context->getConfig()->getValue(Yx_CFG_PHONE_NUM);
            if (stored.getType() == YX_TYPE_STRING)
                out.first = narrow(YxString(stored));
            const YxObject profiled = YxGetDeviceProfileInfo(context.get()).get(kProfileMobileNumberKey);
            if (profiled.getType() == YX_TYPE_STRING)
                out.second = narrow(YxString(profiled));
        });
        return out;
    }

    RelayClient relay;
    std::unique_ptr<PortContext> context;
    std::vector<YxClientAccountImpl*> accounts;
    std::string stateDir =
        (std::filesystem::temp_directory_path() / ("yx_relay_state_p" + std::to_string(::getpid()))).string();
};

TEST_F(PlatformValidationOnRelay, ARefusalSetsTheAccountsAsideAndAValidNumberBringsThemBackToPing)
{
    using Statuses = std::vector<std::pair<int, int>>;
    const Statuses active = {{3, 3}, {3, 3}, {3, 3}};
    const Statuses aside = {{8, 8}, {8, 8}, {8, 8}};
    ASSERT_EQ(statuses(), active);

    scriptValidationReply("4915123456789\nErrorCode:12");
    std::size_t since = relay.eventCount();
    validate(
        [&] {
            host.Call([&] {
                context->manager().setConnectionInfo(YxString(u"relay.test"), relay.relayPort());
                context->manager().establishConnection(13);
            });
            waitUntil([&] { return state() == Yx_CONNECTION_STATE_CONNECTED; });
            ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED) << relay.events(since).dump();
        },
        since);
    EXPECT_EQ(statuses(), aside);
    EXPECT_EQ(numbers(), (std::pair<std::string, std::string>{"<none>", "<none>"}));
    EXPECT_TRUE(pinged(since).empty()) << relay.events(since).dump();
    // The context's local servers are up now, each off the host's own port.
    host.Call([&] {
        auto* manager = dynamic_cast<YxDeviceIPCServerManager*>(context->getIPCServerManager());
        ASSERT_NE(manager, nullptr);
        int running = 0;
        for (YxDeviceIPCServer* server : manager->servers()) {
            if (!server->isRunning())
                continue;
            ++running;
            EXPECT_NE(server->getListeningPort(), server->getPort()) << "the host's own port was taken";
        }
        EXPECT_GT(running, 0);
    });

    scriptValidationReply("4915123456789\nErrorCode:0");
    since = relay.eventCount();
    validate([&] { host.Call([&] { context->sendMSISDNValidation(0); }); }, since);
    EXPECT_EQ(statuses(), active);
    EXPECT_EQ(numbers(), (std::pair<std::string, std::string>{"4915123456789", "4915123456789"}));
    waitUntil([&] { return pinged(since).size() == std::size(kConnectorInstances); });
    EXPECT_EQ(pinged(since), (std::set<int>{2, 3, 4})) << relay.events(since).dump();

    // A later check that fails closes the open connectors again: the next round of pings
    // reaches none of them.
    scriptValidationReply("not a number\nErrorCode:0");
    since = relay.eventCount();
    validate([&] { host.Call([&] { context->sendMSISDNValidation(0); }); }, since);
    EXPECT_EQ(statuses(), aside);
    host.Call([&] { context->pingAllEndpoints(); });
    for (int i = 0; i < 10; ++i)
        settle();
    EXPECT_TRUE(pinged(since).empty()) << relay.events(since).dump();
    EXPECT_EQ(numbers(), (std::pair<std::string, std::string>{"4915123456789", "4915123456789"}))
        << "a failed check keeps the number a valid one stored";
}

}  // namespace
}  // namespace yx::test
