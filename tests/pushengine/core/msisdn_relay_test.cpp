// The phone-number validation end to end: a connect while validation blocks the connectors
// sends the device's encoded relay address over the phone's HTTP stack to the relay's
// validation prefix, and only a valid number lets the engine's accounts ping their connectors;
// the relay judges each status message that reaches it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "kwd/net/wifi_manager.h"
#include "support/connector_pings.h"
#include "support/no_wifi_events.h"
#include "provisioning_fixture.h"
#include "yx/client_accounts/client_account.h"
#include "yx/platform/qxv_http_client.h"
#include "yx/transport/endpoint_info.h"

namespace yx::test {
namespace {

// The connectors of the engine's accounts: one host of the relay's network, one instance each.
constexpr uint8_t kAccounts[] = {2, 3, 4};

// What the platform context does when its HTTP client ends a transaction: the task it belongs
// to ends with it.
struct TaskFinisher : YxCommonClientHTTPClientListener {
    explicit TaskFinisher(YxClientContext* c) : context(c) {}
    void onHttpClientRequestComplete(const YxHTTPTransaction& transaction, YxResult result) override
    {
        YxClientTask* task = context->getTask(transaction.getParentTaskId());
        if (!task)
            return;
        YxIntArrayMap response;
        response.put(0, transaction);
        context->finishTask(task, yx::succeeded(result) ? Yx_TASK_STATE_COMPLETED : Yx_TASK_STATE_FAILED, response,
                            yx::succeeded(result) ? YxError() : YxError(100, result));
    }
    YxClientContext* context;
};

YxEndpointInfo connectorEndpoint()
{
    const std::string key(16, 'k');
    return YxEndpointInfo(YxTransportProfile(YxObject()), YxObjectList(YxObject()),
                          YxBlob(reinterpret_cast<const unsigned char*>(key.data()), 16), YxBlob(), YxBlob());
}

class ValidationOnRelay : public RelayRegistration {
protected:
    void SetUp() override
    {
        RelayRegistration::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            wifi = std::make_unique<Kwd::Net::Wifi::WifiManager>();
            wifi->Construct(wifiEvents);
            http = std::make_unique<YxQXVHTTPClient>(context.get(), wifi.get());
            finisher = std::make_unique<TaskFinisher>(context.get());
            http->addListener(finisher.get());
            ctx().httpRequests = [this](YxHTTPTransaction& t) { return http->makeRequest(t); };
            ctx().realMsisdnSteps = true;
            ctx().dataFolder = u"/Home/";
            context->getConfig()->setValue(Yx_CFG_BRAND_UPDATE_REQUIRED, YxBoolean(false));
            const std::string url = "http://127.0.0.1:" + std::to_string(relay.httpPort()) + "/msisdn/validate/";
            context->setMSISDNValidationParameters(true, true, Yx_MSISDN_VALIDATION_HTTP, 0, 1, YxString(u""),
                                                   YxString(url.c_str(), -1, YxStringEncoding::UTF8), YxString(u""));
            context->setConnectionToConnectorsAllowed(false);
            for (const uint8_t instance : kAccounts) {
                const uint8_t id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                                       YxString(u"user@acme.test"), 7);
                auto* made = new YxClientAccountImpl(context.get(), id);
                ctx().adoptAccount(made);
                const YxTransportAddress address(kRelayNoc, kConnectorHost, instance);
                made->setEndpointAddress(address);
                const YxEndpointInfo info = connectorEndpoint();
                made->setEndpointInfo(address, &info);
                accounts.push_back(made);
            }
        });
    }
    void TearDown() override
    {
        ui([&] {
            ctx().httpRequests = nullptr;
            http.reset();
            wifi.reset();
        });
        RelayRegistration::TearDown();
    }
    void scriptValidationReply(const std::string& body)
    {
        ASSERT_TRUE(relay.require({{"op", "http"}, {"replies", {{"validation", {{{"status", 200}, {"body", body}}}}}}})
                        .has_value());
    }
    std::set<int> pinged(std::size_t since) { return pingedConnectors(relay, kConnectorHost, since); }
    bool connectorsAllowed()
    {
        bool allowed = false;
        ui([&] { allowed = context->getMSISDNValidationConnectionToConnectorsAllowed(); });
        return allowed;
    }
    // The validation the connect started, once the relay heard it and the engine took its answer.
    void connectAndAwaitValidation(std::size_t since)
    {
        connect();
        ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
        ASSERT_TRUE(awaitRelay({{"kind", "validation"}}, since).has_value()) << relay.events(since).dump();
        waitUntil([&] { return !hasLive(Yx_TASK_SEND_MSISDN_VALIDATION); });
        ASSERT_FALSE(hasLive(Yx_TASK_SEND_MSISDN_VALIDATION));
        for (int i = 0; i < 10; ++i)
            settle();
    }

    NoWifiEvents wifiEvents;
    std::unique_ptr<Kwd::Net::Wifi::WifiManager> wifi;
    std::unique_ptr<YxQXVHTTPClient> http;
    std::unique_ptr<TaskFinisher> finisher;
    std::vector<YxClientAccountImpl*> accounts;
};

// The relay decodes the engine's own address (instance 0) from the request; the valid number
// opens the connectors and every account's connector gets its status message.
TEST_F(ValidationOnRelay, AValidNumberLetsEveryAccountPingItsConnector)
{
    scriptValidationReply("4915123456789\nErrorCode:0");
    const std::size_t since = relay.eventCount();
    connectAndAwaitValidation(since);
    const auto decoded = relay.wait({{"kind", "validation"}}, 100, since);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_TRUE(decoded->contains("address")) << decoded->dump();
    EXPECT_EQ((*decoded)["address"].value("instance", -1), 0);
    uint32_t ownHost = 0;
    ui([&] { ownHost = transport().getTransportSettings()->getLocalAddress()->getHostId(); });
    EXPECT_EQ((*decoded)["address"].value("host", 0u), ownHost);

    EXPECT_TRUE(connectorsAllowed());
    waitUntil([&] { return pinged(since).size() == std::size(kAccounts); });
    EXPECT_EQ(pinged(since), (std::set<int>{2, 3, 4})) << relay.events(since).dump();
    // The relay has heard each ping; its answer may still be on its way back to the engine.
    waitUntil([&] {
        bool done = true;
        ui([&] {
            for (YxClientAccountImpl* each : accounts) {
                const auto* ping = each->getTaskByType(Yx_TASK_PING_CONNECTOR, Yx_TASK_STATE_NONE);
                done = done && (ping == nullptr || ping->isDone());
            }
        });
        return done;
    });
    ui([&] {
        for (YxClientAccountImpl* each : accounts)
            EXPECT_EQ(each->getTaskByType(Yx_TASK_PING_CONNECTOR, Yx_TASK_STATE_NONE) == nullptr ||
                          each->getTaskByType(Yx_TASK_PING_CONNECTOR, Yx_TASK_STATE_NONE)->isDone(),
                      true)
                << "the relay answered account " << int{each->getAccountId()};
    });
}

// A refusal, a number that is none, and a reply without a code keep the connectors closed:
// no status message leaves for any of them.
TEST_F(ValidationOnRelay, NoOtherAnswerOpensTheConnectors)
{
    for (const std::string body : {"4915123456789\nErrorCode:12", "not a number\nErrorCode:0", "4915123456789\n"}) {
        ui([&] { context->setConnectionToConnectorsAllowed(false); });
        scriptValidationReply(body);
        const std::size_t since = relay.eventCount();
        if (state() != Yx_CONNECTION_STATE_CONNECTED) {
            connectAndAwaitValidation(since);
        } else {
            ui([&] { context->sendMSISDNValidation(0); });
            ASSERT_TRUE(awaitRelay({{"kind", "validation"}}, since).has_value());
            waitUntil([&] { return !hasLive(Yx_TASK_SEND_MSISDN_VALIDATION); });
            for (int i = 0; i < 10; ++i)
                settle();
        }
        EXPECT_FALSE(connectorsAllowed()) << body;
        EXPECT_TRUE(pinged(since).empty()) << body << ": " << relay.events(since).dump();
    }
}

}  // namespace
}  // namespace yx::test
