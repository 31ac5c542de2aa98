// An account of the test context on a link to the relay, its connector registration and
// login as the relay's road takes them, and the settings exchange with the connector on
// content 255: shared by the account's road tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "provisioning_fixture.h"
#include "python_judge.h"
#include "yx/client_accounts/client_account.h"
#include "yx/transport/endpoint_info.h"

namespace yx::test {

// A password of several scripts: its UTF-8 bytes are what Python must find.
inline constexpr const char* kPassword = "p\xC3\xA4ss \xCE\xB1\xCE\xB2 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x94\x91";

inline std::string hexOfText(const std::string& bytes)
{
    return hex(YxBlob(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
}

class AccountRoad : public RelayRegistration {
protected:
    AccountRoad() = default;
    explicit AccountRoad(const std::string& hostProfile) : RelayRegistration(hostProfile) {}
    void SetUp() override
    {
        RelayRegistration::SetUp();
        connect();
        ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
        openAccount();
    }
    // A new account of the relay's user, made the fixture's current one: created, started and
    // addressed at the connector.
    void openAccount()
    {
        ui([&] {
            id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                     YxString(u"user@acme.test"), 7);
        });
        ASSERT_NE(id, 0);
        startAccount();
        ui([&] { account().setEndpointAddress(YxTransportAddress(kRelayNoc, kConnectorHost, 0)); });
        engine = relayAddress(kRelayNoc, kFirstDeviceHost, id);
    }
    // The account as the context loads it from the configuration.
    void startAccount()
    {
        ui([&] {
            real = new YxClientAccountImpl(context.get(), id);
            ctx().adoptAccount(real);
        });
    }
    // The engine started again: the account made anew from what cfg.bin holds.
    void restartAccount()
    {
        ui([&] { ctx().dropAccount(real); });
        startAccount();
    }
    YxClientAccountImpl& account() { return *real; }
    uint8_t status()
    {
        uint8_t s = 0;
        ui([&] { s = account().getAccountStatus(); });
        return s;
    }
    uint8_t connectorInstance()
    {
        uint8_t instance = 0xFF;
        ui([&] {
            if (const YxTransportAddress* a = account().getEndpointAddress())
                instance = a->getInstanceId();
        });
        return instance;
    }
    std::string endpointKey()
    {
        std::string key;
        ui([&] {
            if (const YxEndpointInfo* info = account().record().getEndpointInfo())
                key = hex(info->getKey());
        });
        return key;
    }
    uint8_t taskState(uint32_t task)
    {
        uint8_t s = 0;
        ui([&] {
            const YxClientTask* t = context->getTask(task);
            s = t ? t->state : 0;
        });
        return s;
    }
    // Whether the account still holds a task of the type, done or not: a finished task
    // leaves only once its result was handled.
    bool live(uint32_t type)
    {
        bool found = false;
        ui([&] { found = account().getTaskByType(type, Yx_TASK_STATE_NONE) != nullptr; });
        return found;
    }
    // Registers with the relay's connector; the relay's key.
    std::string registerWithConnector()
    {
        EXPECT_TRUE(relay.require({{"op", "connector"}, {"mode", "answer"}}).has_value());
        const std::size_t since = relay.eventCount();
        uint32_t task = 0;
        ui([&] { task = account().registerAccount(YxString(kPassword, -1, YxStringEncoding::UTF8)); });
        EXPECT_NE(task, YxClientTaskProcessor::kNoTask);
        const auto registered = awaitRelay({{"kind", "connector-registered"}, {"by", "device"}}, since);
        EXPECT_TRUE(registered.has_value()) << relay.events(since).dump();
        waitUntil([&] { return !live(Yx_TASK_REGISTER_WITH_CONNECTOR); });
        return registered ? (*registered)["key"].get<std::string>() : std::string();
    }
    // The relay knows the user; its logins answer as `mode` tells.
    void relayAccount(const char* mode, int error = 0)
    {
        ASSERT_TRUE(relay.require({{"op", "account"}, {"user", "user"}, {"password", kPassword}, {"services", {256}}})
                        .has_value());
        ASSERT_TRUE(relay.require({{"op", "login"}, {"mode", mode}, {"error", error}}).has_value());
    }
    void logIn(bool silent = false)
    {
        const std::size_t since = relay.eventCount();
        ui([&] { account().loginAccount(silent); });
        ASSERT_TRUE(awaitRelay({{"dir", "out"}, {"kind", "data"}, {"content", 4}, {"command", 2}}, since))
            << relay.events(since).dump();
        waitUntil([&] { return !live(Yx_TASK_ACCOUNT_LOGIN); });
    }
    void storePassword()
    {
        ui([&] {
            EXPECT_EQ(account().record().setPassword(YxString(kPassword, -1, YxStringEncoding::UTF8), true), yx::kOk);
        });
    }
    // What the keys are sealed under: the store key, else the account's key in the storage.
    std::string sealingKeyHex()
    {
        std::string key;
        ui([&] {
            auto* settings = dynamic_cast<YxClientTransportSettings*>(transport().getTransportSettings());
            if (settings && settings->getStoreKey().getSize() > 0) {
                key = hex(settings->getStoreKey());
                return;
            }
            YxResult r = yx::kOk;
            const YxNarrowString name =
                YxClientAccountRecord::sealingSecretName(id).getNonUnicodeChars(YxStringEncoding::ISO88591, &r);
            key = hex(ctx().protectedStorage.getSecret(name.data()));
        });
        return key;
    }
    // key=…, password=…, status=…, address=… as Python finds them in cfg.bin.
    std::map<std::string, std::string> judged()
    {
        std::map<std::string, std::string> fields;
        for (const std::string& line : runPython("account_judge.py '" + hostPath("/Home/cfg.bin") + "' " +
                                                 std::to_string(id) + " '" + sealingKeyHex() + "'")) {
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return fields;
    }
    // The account's next DATA to its connector, a profile update, draws a NACK of the reason.
    void nackFromConnector(uint8_t reason)
    {
        ASSERT_TRUE(relay.require({{"op", "switch"}, {"ack", "nack"}, {"reason", reason}}).has_value());
        const std::size_t since = relay.eventCount();
        ui([&] { account().sendPendingAccountProfileUpdates(); });
        ASSERT_TRUE(awaitRelay({{"dir", "out"}, {"kind", "nack"}}, since)) << relay.events(since).dump();
        ASSERT_TRUE(relay.require({{"op", "switch"}, {"ack", "ack"}}).has_value());
        settle();
        settle();
    }

    uint8_t id = 0;
    YxClientAccountImpl* real = nullptr;
    nlohmann::json engine;
};

class SettingsExchange : public AccountRoad {
protected:
    using AccountRoad::AccountRoad;
    static constexpr uint16_t kInstantMessaging = 0x11B;
    static constexpr int kResponseFlag = 0x20, kRequestFlag = 0x10;

    void SetUp() override
    {
        AccountRoad::SetUp();
        ui([&] { ctx().dataFolder = u"/Home/"; });
        joinConnector();
    }
    // The current account registered with the connector and logged in at the relay.
    void joinConnector()
    {
        registerWithConnector();
        storePassword();
        relayAccount("answer");
        logIn();
        ASSERT_EQ(status(), Yx_ACCOUNT_ACTIVE);
        ui([&] { ASSERT_NE(account().getSettingsMediator(), nullptr); });
    }
    static std::vector<std::string> decoded(const std::string& hex)
    {
        return runPython("../../../tests/judges/settings_message_judge.py decode " + (hex.empty() ? "''" : hex));
    }
    static std::string written(const nlohmann::json& message)
    {
        const auto lines = runPython("../../../tests/judges/settings_message_judge.py write '" + message.dump() + "'");
        return lines.empty() ? std::string() : lines[0];
    }
    // The account's next settings packet to its connector (a request or a response).
    nlohmann::json nextFromDevice(std::size_t since, int flag, int rounds = 100)
    {
        for (int round = 0; round < rounds; ++round) {
            for (const nlohmann::json& e : relay.events(since))
                if (e.value("dir", "") == "in" && e.value("kind", "") == "data" && e.value("content", -1) == 255 &&
                    (e.value("flags", 0) & flag))
                    return e;
            settle();
        }
        return nlohmann::json();
    }
    // The connector's packet on content 255 to the account.
    nlohmann::json connectorAddress() { return relayAddress(kRelayNoc, kConnectorHost, connectorInstance()); }
    void fromConnector(int flags, const nlohmann::json& message, std::optional<int> packetId = std::nullopt)
    {
        nlohmann::json request{{"op", "data"},
                               {"content", 255},
                               {"command", 0},
                               {"flags", flags},
                               {"object", written(message)},
                               {"from", connectorAddress()},
                               {"to", engine}};
        if (packetId)
            request["packet_id"] = *packetId;
        ASSERT_TRUE(relay.require(request).has_value());
        settle();
        settle();
    }
    std::vector<std::string> notices()
    {
        std::vector<std::string> seen;
        ui([&] {
            seen = observer.events;
            observer.events.clear();
        });
        return seen;
    }
    uint8_t serviceState(uint16_t serviceId)
    {
        uint8_t state = 0;
        ui([&] { state = account().getServiceState(serviceId); });
        return state;
    }
};

}  // namespace yx::test
