// The device API moving the engine to another relay, end to end: the accounts log out through
// the relay, the link ends, and the next connection registers the device afresh; a host that
// differs only in letter case moves nothing.
#include <gtest/gtest.h>

#include <string>

#include "provisioning_fixture.h"
#include "yx/api/account_api.h"
#include "yx/api/connection_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/transport/endpoint_info.h"

// This scenario builds its context itself; the device API's creation is never asked.
YxClientContext* YxClientContext::create(void*) { return nullptr; }

namespace yx::test {
namespace {

constexpr const char* kPassword = "secret";

std::string movableProfile()
{
    std::string profile = installedDeviceProfile();
    const std::string entry = "relay.test=127.0.0.1\n";
    profile.replace(profile.find(entry), entry.size(), entry + "other.test=127.0.0.1\n");
    return profile;
}

class RelayMove : public RelayRegistration {
protected:
    RelayMove() : RelayRegistration(movableProfile()) {}
    void SetUp() override
    {
        RelayRegistration::SetUp();
        if (HasFatalFailure())
            return;
        connect();
        ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
        ui([&] {
            ctx().removesAccounts = true;
            const uint8_t id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                                   YxString(u"user@acme.test"), 7);
            ASSERT_NE(id, 0);
            real = new YxClientAccountImpl(context.get(), id);
            ctx().adoptAccount(real);
            real->setEndpointAddress(YxTransportAddress(kRelayNoc, kConnectorHost, 0));
        });
        ASSERT_TRUE(relay.require({{"op", "connector"}, {"mode", "answer"}}).has_value());
        std::size_t since = relay.eventCount();
        ui([&] { YxAccountRegister(real, L"secret"); });
        ASSERT_TRUE(awaitRelay({{"kind", "connector-registered"}, {"by", "device"}}, since).has_value());
        waitUntil([&] { return !live(Yx_TASK_REGISTER_WITH_CONNECTOR); });
        ASSERT_TRUE(relay.require({{"op", "account"}, {"user", "user"}, {"password", kPassword}, {"services", {256}}})
                        .has_value());
        ASSERT_TRUE(relay.require({{"op", "login"}, {"mode", "answer"}, {"error", 0}}).has_value());
        ui([&] { real->record().setPassword(YxString(u"secret"), true); });
        since = relay.eventCount();
        ui([&] { YxAccountLogin(real, false); });
        ASSERT_TRUE(awaitRelay({{"dir", "out"}, {"kind", "data"}, {"content", 4}, {"command", 2}}, since));
        waitUntil([&] { return !live(Yx_TASK_ACCOUNT_LOGIN); });
    }
    bool live(uint32_t type)
    {
        bool found = false;
        ui([&] { found = real && real->getTaskByType(type, Yx_TASK_STATE_NONE) != nullptr; });
        return found;
    }
    unsigned short accountCount()
    {
        unsigned short n = 0;
        ui([&] { n = YxAccountGetCount(context.get()); });
        return n;
    }
    void moveTo(const char16_t* relayHost)
    {
        ui([&] {
            EXPECT_EQ(YxConnectionSetRelayInfo(context.get(), YxString(relayHost), 0, YxString(YxObject())), yx::kOk);
        });
    }

    YxClientAccountImpl* real = nullptr;
};

TEST_F(RelayMove, TheSameHostInOtherLettersKeepsTheLinkAndTheAccount)
{
    const std::size_t since = relay.eventCount();
    moveTo(u"RELAY.TEST");
    settle();
    settle();
    EXPECT_EQ(accountCount(), 1);
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
    EXPECT_FALSE(relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 4}, {"command", 3}}, 200, since))
        << "no logout";
}

TEST_F(RelayMove, AnotherHostLogsTheAccountsOutAndRegistersAfresh)
{
    const std::size_t since = relay.eventCount();
    uint8_t id = 0;
    ui([&] { id = real->getAccountId(); });
    moveTo(u"other.test");
    EXPECT_EQ(accountCount(), 0);
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
    EXPECT_EQ(state(), Yx_CONNECTION_STATE_DISCONNECTED) << "the old link ends";
    ui([&] { YxConnectionEstablish(context.get()); });
    const auto registration = awaitRelay({{"dir", "in"}, {"kind", "data"}, {"content", 1}, {"command", 4}}, since, 300);
    EXPECT_TRUE(registration.has_value()) << "the keys went: the device registers again";
    const auto logout = awaitRelay({{"dir", "in"}, {"kind", "data"}, {"content", 4}, {"command", 3}}, since, 300);
    ASSERT_TRUE(logout.has_value()) << relay.events(since).dump();
    EXPECT_EQ((*logout)["to"]["host"], kConnectorHost);
    waitUntil([&] {
        bool gone = false;
        ui([&] { gone = context->getAccountById(id, true) == nullptr; });
        return gone;
    });
    real = nullptr;
    bool recorded = true;
    ui([&] {
        EXPECT_EQ(context->getAccountById(id, true), nullptr);
        recorded = context->getConfig()->hasAccount(id);
    });
    EXPECT_FALSE(recorded) << "the record went with the account";
    // The one relay of this test still knows the device it registered first, so it judges the
    // fresh registration against that device's endpoint; a relay the engine moved to would
    // not. Nothing else may deviate.
    ASSERT_TRUE(registration.has_value());
    for (const nlohmann::json& violation : relay.violations())
        EXPECT_EQ(violation["unit"], (*registration)["seq"]) << violation.dump();
}

}  // namespace
}  // namespace yx::test
