// The relay's wake-up texts by SMS, in one run of this platform's own context: registered at
// the relay and then paused by the user, the engine reads the trigger texts the relay made
// (among other words, as a phone's messaging may wrap them, or alone) on its SMS trigger port: a
// wake-up leaves it asleep as paused, the one that clears power saving unpauses it and it
// connects again. Unpaused and dropped by the relay, the engine awaits a trigger rather than
// reconnect, and the wake-up connects it.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kwd/host/messaging.h"
#include "log_lines.h"
#include "provisioning_fixture.h"
#include "yx/api/connection_api.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/platform/qxv_client_platform_context.h"

namespace yx::test {
namespace {

constexpr int kTriggerPort = 4010;
// Ten minutes of the engine's clock: far past any reconnect wait after a first failure.
constexpr int kUpgradeService = 7;
constexpr int kHeldMillis = 10 * 60 * 1000;

// The engine's context but for the info file and a data folder of the test's; its device
// profile is its own, so the configuration's trigger switch reaches the relay link.
class TriggerContext : public YxQXVClientPlatformContext {
public:
    TriggerContext() : YxQXVClientPlatformContext(nullptr) {}
    ~TriggerContext() override
    {
        uninitialize();
        releaseAllTasks();
    }
    YxString getRootDataFilePath() override { return YxString(u"/Home/yx/"); }
    YxResult createInfoFile(YxClientTask*) override { return yx::kOk; }
    YxClientConnectionManagerImpl& manager()
    {
        return *static_cast<YxClientConnectionManagerImpl*>(getConnectionManager());
    }
};

// A UDP port nobody holds now: where the relay's own datagram goes unheard.
uint16_t unheardUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class SmsTriggerOnRelay : public PortTest {
protected:
    SmsTriggerOnRelay() : PortTest(deviceProfile()) {}
    ~SmsTriggerOnRelay() override
    {
        host.Call([&] { context.reset(); });
        relay.stop();
        std::filesystem::remove_all(stateDir);
        YxSecurityUtils::clearInstallationValues();
    }
    static std::string deviceProfile()
    {
        std::string profile = installedDeviceProfile();
        const std::string storage = "Home=200000";
        profile.replace(profile.find(storage), storage.size(), "Home=400000");
        return profile + "[device]\nlocale=en_US\n[sim]\nmcc=262\nmnc=1\nimsi=262011234567\n";
    }
    void SetUp() override
    {
        RelayOptions options;
        options.stateDir = stateDir;
        options.arguments = {"--challenge", "valid"};
        std::string error;
        ASSERT_TRUE(relay.start(options, &error)) << error;
        putHostBytes("/Home/strings-en_US.lan",
                     "[common_strings]\ngeneral.relay_host=relay.test\n"
                     "push.trigger_port=" +
                         std::to_string(kTriggerPort) + "\npush.qxv.enable_trigger=1\n");
        YxResult started = yx::kFailed;
        host.Call([&] {
            context = std::make_unique<TriggerContext>();
            started = context->initialize();
        });
        ASSERT_EQ(started, yx::kOk);
        host.Call([&] {
            context->setPaused(false, 0, 0);
            context->getConfig()->setValue(Yx_CFG_BRAND_UPDATE_REQUIRED, YxBoolean(false));
            context->manager().setConnectionInfo(YxString(u"relay.test"), relay.relayPort());
            // Always on, whatever the day and hour of the device's clock and with no account yet:
            // a trigger out of the push window is only logged.
            ASSERT_EQ(YxConnectionSetModeOverride(context.get(), Yx_CONNECTION_MODE_ALWAYS_ON), yx::kOk);
        });
    }
    void settle() { ASSERT_TRUE(host.Advance(200)); }
    // Steps of the engine's clock, with time for the sockets between them.
    void waitUntil(const std::function<bool()>& done, int steps = 500)
    {
        for (int i = 0; i < steps && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            settle();
        }
    }
    // Five seconds of the engine's clock.
    void settleAWhile()
    {
        waitUntil([] { return false; }, 25);
    }
    // What every logger said during the step.
    std::string heardDuring(const std::function<void()>& step)
    {
        LogLines* lines = nullptr;
        host.Call([&] { lines = new LogLines(YxLogger::getRootLogger()); });
        step();
        std::string heard;
        host.Call([&] {
            for (const std::string& line : lines->lines)
                heard += line + "\n";
            lines->detach();
        });
        return heard;
    }
    // The relay's text on the port, alone or among other words as a phone's messaging may wrap it.
    void textBySms(int command, bool wrap)
    {
        const auto made =
            relay.require({{"op", "trigger"}, {"port", unheardUdpPort()}, {"framing", "sms"}, {"command", command}});
        ASSERT_TRUE(made.has_value());
        const std::string text = (*made)["text"].get<std::string>();
        EXPECT_EQ(
            Kwd::Host::InjectSms(kTriggerPort, "+4917012345", wrap ? "Your code: " + text + " (do not reply)" : text),
            1);
    }
    uint8_t state()
    {
        uint8_t s = 0;
        host.Call([&] { s = context->manager().connectionState; });
        return s;
    }

    RelayClient relay;
    std::unique_ptr<TriggerContext> context;
    std::string stateDir =
        (std::filesystem::temp_directory_path() / ("yx_relay_state_sms" + std::to_string(::getpid()))).string();
};

TEST_F(SmsTriggerOnRelay, TheRelaysTextsOnTheTriggerPortAreReadAndWakeAPausedEngine)
{
    host.Call([&] { context->manager().establishConnection(13); });
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_CONNECTED; });
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED) << relay.events(0).dump();
    bool triggers = false;
    host.Call([&] { triggers = YxConnectionTriggersEnabled(context.get()); });
    ASSERT_TRUE(triggers) << "the configuration's switch reached the connection settings";

    // Paused by the user and so disconnected, the engine makes no connect of its own.
    host.Call([&] { context->setPaused(true, Yx_PAUSE_REASON_USER, 0); });
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_DISCONNECTED);

    // A wake-up the manager reads, decoded under the relay's key, but a paused engine sleeps on.
    std::size_t since = relay.eventCount();
    const std::string paused = heardDuring([&] {
        textBySms(0, true);
        settleAWhile();
    });
    EXPECT_NE(paused.find("client is paused"), std::string::npos) << paused;
    EXPECT_FALSE(relay.wait({{"kind", "connect"}}, 20, since).has_value()) << "a paused engine connected";

    // The trigger that clears power saving, the relay's text alone, unpauses it and connects.
    since = relay.eventCount();
    const std::string woken = heardDuring([&] {
        textBySms(1, false);
        waitUntil([&] { return relay.wait({{"kind", "connect"}}, 20, since).has_value(); });
    });
    EXPECT_TRUE(relay.wait({{"kind", "connect"}}, 2000, since).has_value()) << "the woken engine reached the relay\n"
                                                                            << woken;
    EXPECT_NE(woken.find("Client is unpaused so that it can reconnect"), std::string::npos) << woken;
}

// Unpaused, the engine the relay dropped awaits a trigger: in ten minutes of its clock it makes
// no connect of its own (it plans none), and the wake-up text connects it at once.
TEST_F(SmsTriggerOnRelay, AWakeUpConnectsAnUnpausedEngineTheRelayDropped)
{
    host.Call([&] { context->manager().establishConnection(13); });
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_CONNECTED; });
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED) << relay.events(0).dump();
    // The connect's own work done (its last step the upgrade check the relay answers): a drop
    // amid it leaves work that reconnects of its own accord.
    const nlohmann::json upgradeAnswered = {{"dir", "out"}, {"kind", "data"}, {"content", kUpgradeService}};
    waitUntil([&] { return relay.wait(upgradeAnswered, 20).has_value(); });
    ASSERT_TRUE(relay.wait(upgradeAnswered, 20).has_value()) << relay.events(0).dump();
    settleAWhile();

    const std::size_t closed = relay.eventCount();
    const std::string dropped = heardDuring([&] {
        ASSERT_TRUE(relay.require({{"op", "close"}}).has_value());
        waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
        ASSERT_TRUE(host.Advance(kHeldMillis));
        settleAWhile();
    });
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_DISCONNECTED);
    EXPECT_NE(dropped.find("dtEarliestConnectTime=NULL"), std::string::npos) << dropped;
    ASSERT_FALSE(relay.wait({{"kind", "connect"}}, 20, closed).has_value())
        << "the engine reconnected of its own accord: " << relay.events(closed).dump();

    const std::size_t sent = relay.eventCount();
    const std::string woken = heardDuring([&] {
        textBySms(0, true);
        waitUntil([&] { return relay.wait({{"kind", "connect"}}, 20, sent).has_value(); });
    });
    EXPECT_TRUE(relay.wait({{"kind", "connect"}}, 2000, sent).has_value()) << "the wake-up reached the relay\n"
                                                                           << woken;
    EXPECT_NE(woken.find("port " + std::to_string(kTriggerPort) + " received"), std::string::npos) << woken;
    EXPECT_EQ(woken.find("client is paused"), std::string::npos) << woken;
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_CONNECTED; });
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
}

}  // namespace
}  // namespace yx::test
