// The provisioning end to end: the engine with its real transport against a relay that
// challenges, on a state folder of its own, with the installation's values set.
#pragma once

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "log_lines.h"
#include "python_judge.h"
#include "relay_codecs.h"
#include "relay_fixture.h"
#include "yx/accounts/client_config.h"
#include "yx/base/base64.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/security_utils.h"
#include "yx/client_transport/client_provisioning_handler.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/client_transport/client_transport_settings.h"
#include "yx/transport/multiplexer.h"

namespace yx::test {

// A blob in Base64, as a log line or a file might show it.
inline std::string base64Of(const YxBlob& blob)
{
    YxDynamicBufferOutputStream text;
    YxBase64OutputStream base64(&text, 0);
    EXPECT_EQ(base64.write(blob.getData(), blob.getSize()), yx::kOk);
    EXPECT_EQ(base64.finish(), yx::kOk);
    return std::string(reinterpret_cast<const char*>(text.getBuffer()), text.getLength());
}

inline constexpr uint32_t kRelayNoc = 0x1A2B3C;
inline constexpr uint32_t kFirstDeviceHost = 0x80000100;
// The account the provisioning tests register, and the host of the relay's connector.
inline constexpr uint8_t kRegisteredInstance = 2;
inline constexpr uint32_t kConnectorHost = 0x40000010;

// The device's profile, with the installation's values set before the engine is built:
// its security utilities take the engine key when they are made.
inline std::string installedDeviceProfile()
{
    auto values = installationValues();
    YxSecurityUtils::setInstallationValues(values["engine_key"].c_str(), values["challenge_label"].c_str(),
                                           static_cast<uint32_t>(std::stoul(values["whitening"], nullptr, 0)));
    YxSecurityUtils::setFingerprintLabel(values["fingerprint_label"].c_str());
    YxSecurityUtils::setIMStoreKey(values["im_store_key"].c_str());
    return std::string(kRelayProfile) + "[telephony]\nimei=" + kImei + "\n";
}

class RelayRegistration : public RelayTest {
protected:
    RelayRegistration() : RelayRegistration(installedDeviceProfile()) {}
    explicit RelayRegistration(const std::string& hostProfile) : RelayTest(true, hostProfile)
    {
        // What the device tells of itself: a device profile with every codec the engine speaks.
        const YxTransportProfile profile(yx::profile::kDevice, YxString(u"Vorn"), YxString(u"1.0"),
                                         YxTransportProfile::getAllCodecs());
        ui([&] { context->getConfig()->setValue(Yx_CFG_DEV_PROF, profile); });
    }
    ~RelayRegistration() override
    {
        std::filesystem::remove_all(stateDir_);
        YxSecurityUtils::clearInstallationValues();
    }
    RelayOptions relayOptions() override
    {
        RelayOptions options;
        options.stateDir = stateDir_;
        options.arguments = {"--challenge", challenge_};
        return options;
    }
    YxClientTransportManagerImpl& transport() { return *ctx().transport(); }
    // An active account whose tasks wait for their answers, on a registered link.
    void registerWithAccount(uint8_t instance)
    {
        ui([&] {
            account = context->addAccount(instance);
            account->status = YxClientAccount::kStatusActive;
            account->holdsTasks = true;
            // Valid brand settings: no blocking fetch after the connect holds these tasks back.
            context->getConfig()->setValue(Yx_CFG_BRAND_UPDATE_REQUIRED, YxBoolean(false));
        });
        connect();
        ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    }
    YxClientProvisioningHandler& provisioning() { return *transport().getClientProvisioningHandler(); }
    // Connects and waits until the link is up or down again with its connect task over.
    void connect()
    {
        connectTo(u"relay.test", relay.relayPort());
        waitUntil([&] {
            const uint8_t s = state();
            return s == Yx_CONNECTION_STATE_CONNECTED ||
                   (s == Yx_CONNECTION_STATE_DISCONNECTED && !hasLive(Yx_TASK_CONNECT));
        });
    }
    // The relay's event, with the engine's loop run meanwhile: what the relay answers may need
    // the engine to take it first.
    std::optional<nlohmann::json> awaitRelay(const nlohmann::json& match, std::size_t since, int rounds = 100)
    {
        for (int i = 0; i < rounds; ++i) {
            if (auto event = relay.wait(match, 20, since))
                return event;
            settle();
        }
        return std::nullopt;
    }
    // Ends the link as the device's user does with a pause, and returns once it is down with
    // no connect under way. A link ended for a reason the link itself gave (the relay moved,
    // the socket failed) is brought back by any task still asking for it, as a registration
    // leaves one, each time it is ended; a paused engine lets it stay down. The pause is lifted
    // and the connect the lift starts ended, so the link's last end reads as a pause. The clock
    // is not turned much after, so a test may restart the relay and connect before the engine
    // tries again (a deferred task waits seconds of the clock).
    void endLink()
    {
        const auto down = [&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED && !hasLive(Yx_TASK_CONNECT); };
        ui([&] { context->setPaused(true, Yx_PAUSE_REASON_USER, 0); });
        waitUntil(down);
        ASSERT_TRUE(down()) << "the link is still up";
        ui([&] { context->setPaused(false, 0, 0); });
        endRequestTasks();
        ASSERT_TRUE(down()) << "the lifted pause left the link down";
    }

    uint8_t lastReason()
    {
        uint8_t reason = 0;
        ui([&] { reason = manager().lastDisconnectReason; });
        return reason;
    }
    // A restart of the relay on its state folder, or on none.
    void restartRelay(bool forget = false)
    {
        relay.stop();
        if (forget)
            std::filesystem::remove_all(stateDir_);
        std::string error;
        ASSERT_TRUE(relay.start(relayOptions(), &error)) << error;
    }
    std::map<std::string, std::string> judgeSecrets()
    {
        std::map<std::string, std::string> fields;
        for (const std::string& line :
             runPython("secrets_judge.py '" + hostPath("/Home/cfg.bin") + "' '" + YX_INSTALLATION_INI + "' " + kImei)) {
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return fields;
    }

    // The lines every logger gives at its finest level while `work` runs; the appender is
    // attached, read and detached on the loop, where the engine logs.
    std::vector<std::string> loggedWhile(const std::function<void()>& work)
    {
        LogLines* log = nullptr;
        ui([&] { log = new LogLines(YxLogger::getRootLogger()); });
        std::vector<std::string> lines;
        struct Detach {
            std::function<void()> run;
            ~Detach() { run(); }
        } detach{[&] {
            ui([&] {
                lines = log->lines;
                log->detach();
            });
        }};
        work();
        return lines;
    }
    // No line holds a secret (in hex of either case or in base64) or a secret text; the
    // device's private key and the relay key are secrets always.
    void expectNothingSecretIn(const std::vector<std::string>& lines, std::vector<YxBlob> secrets,
                               std::vector<std::string> texts)
    {
        EXPECT_FALSE(lines.empty()) << "the loggers were heard";
        ui([&] {
            YxTransportSettings* settings = transport().getTransportSettings();
            secrets.push_back(settings->getPrivateKey());
            YxResult r = yx::kOk;
            if (YxEndpointInfo* endpoint = settings->getEndpointInfo(0, nullptr, &r)) {
                secrets.push_back(endpoint->getKey());
                endpoint->release();
            }
        });
        for (const YxBlob& secret : secrets) {
            if (secret.getSize() == 0)
                continue;
            std::string upper = hex(secret);
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            texts.push_back(hex(secret));
            texts.push_back(upper);
            texts.push_back(base64Of(secret));
        }
        EXPECT_GE(texts.size(), 6u) << "the device's private key and the relay key are known";
        for (const std::string& line : lines)
            for (const std::string& secret : texts)
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    FakeAccount* account = nullptr;
    std::string challenge_ = "valid";
    std::string stateDir_ =
        (std::filesystem::temp_directory_path() / ("yx_relay_state_" + std::to_string(::getpid()))).string();
};

}  // namespace yx::test
