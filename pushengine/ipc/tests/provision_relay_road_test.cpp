// The road a provisioning application sees, against the test relay: the connector list from
// the relay's directory, an IMAP-style account whose mail servers go to the directory before
// it registers with its connector and logs in, several accounts all or nothing, and a service
// switched on whose default settings reach the connector as settings messages.
#include <algorithm>
#include <string>
#include <vector>

#include "account_road.h"
#include "loopback_ipc.h"
#include "relay_ipc_fixture.h"
#include "offered_services.h"
#include "wire_bytes.h"
#include "yx/api/account_api.h"
#include "yx/ipc/event_adapter.h"
#include "yx/ipc/provision_adapter.h"

namespace yx::test {
namespace {

constexpr const char* kSecret = "s3cret-pw";

json boolean(bool v) { return {{"t", "bool"}, {"v", v}}; }

// A mail connector of scope 2 as a client completes it: the relay's connector as its endpoint,
// the user's mail servers beside it.
json imapConnector(const std::string& user)
{
    const json servers = intMap({{0x101005, str("imap.acme.test")},
                                 {0x101006, str("smtp.acme.test")},
                                 {0x10100E, shortOf(993)},
                                 {0x10100F, shortOf(587)}});
    return intMap({{0x10080A, shortOf(2)},
                   {0x100826, str("imap-conn")},
                   {0x100831, str("imap")},
                   {0x100814, str(user)},
                   {0x10080F, str(kSecret)},
                   {0x10080C, str(user + "@acme.test")},
                   {0x100810, num("int", kRelayNoc)},
                   {0x100811, num("int", kConnectorHost)},
                   {0x101015, servers}});
}

// Every key of 1 to 1023 at any depth of a typed value, as a client reads it.
void smallKeys(const json& value, std::vector<long long>& found)
{
    if (value.value("t", "") == "int-map")
        for (const json& entry : value["v"]) {
            const long long key = entry.value("key", 0LL);
            if (key >= 1 && key <= 1023)
                found.push_back(key);
            smallKeys(entry["v"], found);
        }
    if (value.value("t", "") == "list")
        for (const json& item : value["v"])
            smallKeys(item, found);
}

class ProvisionOverRelay : public AdaptersOverRelay {
protected:
    std::vector<YxDeviceIPCAdapter*> makeAdapters(YxClientContext* engine) override
    {
        return {new YxDeviceIPCProvisionAdapter(engine), new YxDeviceIPCEventAdapter(engine)};
    }
    void SetUp() override
    {
        AdaptersOverRelay::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(relay.require({{"op", "connector"}, {"mode", "answer"}}).has_value());
    }
    json await(const std::string& cmd, const json& args)
    {
        return AdaptersOverRelay::await("Provision." + cmd, args, 200);
    }
    // The relay knows the user and lets it log in.
    void relayUser(const std::string& user)
    {
        ASSERT_TRUE(
            relay.require({{"op", "account"}, {"user", user}, {"password", kSecret}, {"services", {256}}}).has_value());
    }
};

TEST_F(ProvisionOverRelay, TheDirectorysConnectorsReachTheClientInWireKeysAtEveryDepth)
{
    const json server = relayMap({{34, {{"t", "int"}, {"v", 7}}}, {49, relayText("imap")}});
    const json connector = relayMap(
        {{10, {{"t", "short"}, {"v", 2}}}, {38, relayText("imap-conn")}, {46, {{"t", "list"}, {"v", {server}}}}});
    ASSERT_TRUE(relay.require({{"op", "directory"}, {"mode", "answer"}, {"connectors", {connector}}}).has_value());
    const std::size_t since = relay.eventCount();
    const json answer = await("GetAvailableConnectors", list({list({shortOf(2)}), boolean(true)}));
    ASSERT_EQ(code(answer), 0) << answer.dump();
    EXPECT_TRUE(relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 2}}, 100, since).has_value())
        << "asked of the relay's directory";
    std::vector<long long> small;
    smallKeys(answer["data"], small);
    EXPECT_TRUE(small.empty()) << answer.dump();
    const std::string written = answer["data"].dump();
    for (const long long key : {0x10080A, 0x100826, 0x10082E, 0x100822})
        EXPECT_NE(written.find("\"key\":" + std::to_string(key)), std::string::npos) << std::hex << key;
    const json listed = valueAt(answer["data"], 0x100824);
    EXPECT_EQ(listed.value("v", json::array()).size(), 1u) << "the list where clients read it, prov_connectors";
}

TEST_F(ProvisionOverRelay, AnImapAccountRegistersAndLogsInAtTheRelayAndItsIdIsAnswered)
{
    relayUser("amy");
    ASSERT_TRUE(relay.require({{"op", "login"}, {"mode", "answer"}, {"error", 0}}).has_value());
    const std::size_t since = relay.eventCount();
    const json answer = await("AddAccount", list({imapConnector("amy"), boolean(true)}));
    ASSERT_EQ(code(answer), 0) << answer.dump() << relay.events(since).dump();
    ASSERT_EQ(answer["data"].value("t", ""), "short");
    const auto id = static_cast<uint8_t>(answer["data"]["v"].get<int>());
    EXPECT_TRUE(relay.wait({{"dir", "in"}, {"kind", "data"}, {"content", 2}, {"command", 17}}, 100, since))
        << "the mail servers went to the directory first";
    EXPECT_TRUE(relay.wait({{"kind", "connector-registered"}, {"by", "device"}}, 100, since).has_value());
    EXPECT_TRUE(relay.wait({{"kind", "login"}, {"user", "amy"}}, 100, since).has_value());
    ui([&] {
        YxClientAccountImpl* account = YxAccountGetById(context.get(), id, false);
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->getAccountStatus(), Yx_ACCOUNT_ACTIVE);
        EXPECT_TRUE(YxAccountIsPasswordLocallyStored(account));
        EXPECT_EQ(utf8(account->record().getEmailValue()), "amy@acme.test");
    });
    EXPECT_EQ(relay.violations(), nlohmann::json::array()) << "the relay judged every record";
}

TEST_F(ProvisionOverRelay, AllOrNothingRemovesTheAccountMadeAtTheRelayWhenTheNextFails)
{
    relayUser("amy");
    // Bob is not the relay's: his login is refused.
    ASSERT_TRUE(relay.require({{"op", "login"}, {"mode", "answer"}, {"error", 0}}).has_value());
    const std::size_t since = relay.eventCount();
    const json answer =
        await("AddAccountEx", list({boolean(true), list({list({imapConnector("amy"), boolean(true)}),
                                                         list({imapConnector("bob"), boolean(true)})})}));
    ASSERT_EQ(code(answer), 109) << answer.dump();
    EXPECT_EQ(resultOf(answer).value("desc", ""), "one or more accounts failed to provision");
    const json entries = answer["data"].value("v", json::array());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(valueAt(entries[0], 0x10700F)["v"].value("code", -1), 0) << "its own outcome is kept";
    EXPECT_NE(valueAt(entries[1], 0x10700F)["v"].value("code", 0), 0);
    const auto logout = awaitRelay({{"dir", "in"}, {"kind", "data"}, {"content", 4}, {"command", 3}}, since, 300);
    EXPECT_TRUE(logout.has_value()) << "the account made logs out at the relay as it is removed";
    unsigned short left = 1;
    ui([&] { left = YxAccountGetCount(context.get()); });
    EXPECT_EQ(left, 0);
}

// An account logged in at the relay, with the adapter "Provision" beside it.
class ActivationOverRelay : public WithJudgingClient<SettingsExchange> {
protected:
    void SetUp() override
    {
        SettingsExchange::SetUp();
        if (HasFatalFailure())
            return;
        uint16_t port = 0;
        ui([&] { port = ipc_.start(ctx(), {new YxDeviceIPCProvisionAdapter(context.get())}); });
        ASSERT_NE(port, 0);
        conn = client().connect(port, "binary", "127.0.0.1");
    }
    void TearDown() override
    {
        ui([&] {
            ipc_.stop(ctx());
            ctx().commonResources = nullptr;
        });
        SettingsExchange::TearDown();
    }
    // The services the connector offers the account.
    void offer(const std::vector<int16_t>& services)
    {
        ui([&] { offerServices(*context->getConfig(), id, services); });
    }

    int conn = 0;
    // The platform's calendar defaults: a hundred times the key.
    struct CalendarDefaults : YxClientCommonResources {
        YxObject getDefaultSettingValue(uint8_t, uint16_t service, const YxLong& key) override
        {
            return service == 257 ? YxObject(YxInteger(static_cast<int32_t>(key.getValue() * 100))) : YxObject();
        }
    } calendarDefaults_;

private:
    LoopbackIPC ipc_;
};

// Each service's defaults leave in one settings message to the connector on content 255, as
// Python reads it: what was set before kept, the rest defaulted.
TEST_F(ActivationOverRelay, TheDefaultSettingsReachTheConnectorAsASettingsMessage)
{
    offer({256, 258, 257, 273});
    ui([&] {
        auto* mail = account().getSettingsMediator()->getSettingsMediator(256);
        ASSERT_EQ(mail->setLocalValue(0, 1, YxInteger(11), true), yx::kOk);
    });
    const struct {
        int16_t service;
        std::vector<std::string> expected;
    } rows[] = {
        {256,
         {"value 256 0 4 Int(3) 0x40", "value 256 0 1 Int(11) 0x40", "value 256 0 2 Int(4) 0x40",
          "value 256 0 17 ['id-fields'] 0x0", "value 256 0 8 [] 0x0"}},
        {258,
         {"value 258 0 2 False 0x0", "value 258 0 1 Int(20) 0x0", "value 258 0 10 [] 0x0", "value 258 0 8 False 0x0",
          "value 258 0 6 [] 0x0", "value 258 0 4 True 0x0"}},
        // The platform's defaults, whatever was set.
        {257,
         {"value 257 0 1 Int(100) 0x0", "value 257 0 2 Int(200) 0x0", "value 257 0 4 Int(400) 0x0",
          "value 257 0 6 Int(600) 0x0", "value 257 0 7 Int(700) 0x0", "value 257 0 9 Int(900) 0x0"}},
        {273, {"value 273 0 0 Int(102) 0x0", "value 273 0 1 Int(102) 0x0"}},
    };
    ui([&] {
        ctx().commonResources = &calendarDefaults_;
        auto* calendar = account().getSettingsMediator()->getSettingsMediator(257);
        ASSERT_EQ(calendar->setLocalValue(0, 2, YxInteger(5), true), yx::kOk);
    });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.service);
        const std::size_t since = relay.eventCount();
        const json answer = client().ask(conn, "Provision.ActivateService", list({shortOf(id), shortOf(row.service)}));
        EXPECT_EQ(resultOf(answer).value("code", -1), 0) << answer.dump();
        const nlohmann::json message = nextFromDevice(since, kRequestFlag);
        ASSERT_FALSE(message.is_null()) << relay.events(since).dump();
        const std::vector<std::string> lines = decoded(message["object"].get<std::string>());
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        for (const std::string& line : row.expected)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << " in\n" << all;
        // The connector takes them: the next message may go.
        fromConnector(kResponseFlag, nlohmann::json::object(), message["packet_id"].get<int>());
    }
}

// Without the platform's resources the calendar has no defaults to write: it is switched on
// all the same, its settings message holding the state alone.
TEST_F(ActivationOverRelay, WithoutThePlatformsResourcesTheCalendarGoesOnWithoutDefaults)
{
    offer({257});
    const std::size_t since = relay.eventCount();
    const json answer = client().ask(conn, "Provision.ActivateService", list({shortOf(id), shortOf(257)}));
    EXPECT_EQ(resultOf(answer).value("code", -1), 0) << answer.dump();
    const nlohmann::json message = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(message.is_null()) << relay.events(since).dump();
    EXPECT_EQ(decoded(message["object"].get<std::string>()), (std::vector<std::string>{"state 257 1", "end"}));
}

}  // namespace
}  // namespace yx::test
