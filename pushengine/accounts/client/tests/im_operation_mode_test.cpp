// The IM service's operation mode and gateway status against the test relay: the mode
// requests the relay sees (going online, inactivity, activity), the gateway's notifications
// and what they do to the mode, the device's own reasons (pause, roaming, low battery), and a
// lost mode request sent again with a growing delay until the gateway is taken as offline.
#include "im_service_fixture.h"

namespace yx::test {
namespace {

std::string asciiOfUtf16Hex(const std::string& hex)
{
    std::string text;
    for (std::size_t i = 0; i + 3 < hex.size(); i += 4)
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return text;
}

// What the IM service sent the relay since `since`: "mode M[ reset][ version V]" for a mode
// request (8), "presence P" for a presence update (11).
class IMOperationMode : public IMService {
protected:
    void SetUp() override
    {
        IMService::SetUp();
        ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "answer"}}).has_value());
    }
    std::vector<std::string> sentToRelay(std::size_t since)
    {
        std::vector<std::string> sent;
        for (const nlohmann::json& e : relay.events(since)) {
            if (e.value("dir", "") != "in" || e.value("kind", "") != "data" || e.value("content", -1) != kServiceId)
                continue;
            const int command = e.value("command", -1);
            std::map<int, nlohmann::json> fields;
            if (e.contains("record") && e["record"].is_object())
                for (const nlohmann::json& entry : e["record"]["v"])
                    fields[entry[0].get<int>()] = entry[1];
            const auto field = [&](int key) { return fields.count(key) ? fields[key]["v"] : nlohmann::json(); };
            if (command == kOperationModeRequest) {
                std::string text = "mode " + field(yx::records::im::kOperationMode).dump();
                if (field(yx::records::im::kStateReset) == true)
                    text += " reset";
                if (field(yx::records::im::kProtocolVersion).is_string())
                    text += " version " + asciiOfUtf16Hex(field(yx::records::im::kProtocolVersion).get<std::string>());
                sent.push_back(text);
            } else if (command == kPresenceRequest) {
                sent.push_back("presence " + field(yx::records::im::kPresenceType).dump());
            } else {
                sent.push_back("command " + std::to_string(command));
            }
        }
        return sent;
    }
    // What reached the relay once the loop ran a while.
    std::vector<std::string> awaitSent(std::size_t since, std::size_t count)
    {
        std::vector<std::string> sent = sentToRelay(since);
        for (int round = 0; round < 50 && sent.size() < count; ++round) {
            settle();
            sent = sentToRelay(since);
        }
        return sent;
    }
    std::vector<std::string> modeRequests(std::size_t since)
    {
        std::vector<std::string> modes;
        for (std::string& s : sentToRelay(since))
            if (s.rfind("mode ", 0) == 0)
                modes.push_back(std::move(s));
        return modes;
    }
    // The gateway's notification (data packet 10), sent by the relay's IM gateway from the
    // connector the engine asked.
    void relayGatewayStatus(int status)
    {
        const auto sent = relay.require({{"op", "im"}, {"status", status}});
        ASSERT_TRUE(sent.has_value());
        ASSERT_EQ((*sent)["sent"], 1);
    }
    // What the relay's IM gateway holds of the account: its connector's only entry.
    nlohmann::json gatewayAccount()
    {
        const auto report = relay.require({{"op", "im"}});
        if (!report || (*report)["accounts"].size() != 1)
            return nullptr;
        return (*report)["accounts"].begin().value();
    }
    // The account active and its connector reachable: the recovery's mode request is out.
    void activate()
    {
        const std::size_t since = relay.eventCount();
        ui([&] {
            account().setEndpointStatus(Yx_ENDPOINT_STATUS_UP, 0);
            account().setAccountStatus(YxClientAccount::kStatusActive, 0);
        });
        awaitNotice("gateway 0");
        for (int round = 0; round < 50 && awaitSent(since, 2).size() < 2; ++round)
            settle();
        noticesSince();
    }
    YxIMOperationMode mode()
    {
        YxIMOperationMode m = Yx_IM_MODE_OFFLINE;
        ui([&] { m = im->getOperationMode(); });
        return m;
    }
    YxGatewayStatus gateway()
    {
        YxGatewayStatus g = Yx_GATEWAY_UNKNOWN;
        ui([&] { g = im->getGatewayStatus(); });
        return g;
    }
    void setMode(YxIMOperationMode m, YxOperationModeChangeReason reason)
    {
        ui([&] { im->setOperationMode(m, reason); });
    }
};

// Logged in, the user goes online: one mode request (with the version) and the presence; five
// minutes without activity on the virtual clock ask for inactive, a message brings it back.
TEST_F(IMOperationMode, GoingOnlineThenInactiveAfterFiveMinutesThenOnlineOnActivity)
{
    activate();
    std::size_t since = relay.eventCount();
    setMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED);
    EXPECT_EQ(awaitSent(since, 2), (std::vector<std::string>{"mode 2 version 1.1", "presence 1"}));
    EXPECT_EQ(awaitNotice("mode 2 reason 4"), std::vector<std::string>{"mode 2 reason 4"});
    const nlohmann::json online = gatewayAccount();
    EXPECT_EQ(online["mode"], 2) << online.dump();
    EXPECT_EQ(online["presence"], 1) << online.dump();
    relayGatewayStatus(Yx_GATEWAY_ONLINE);
    EXPECT_EQ(awaitNotice("gateway 1"), std::vector<std::string>{"gateway 1"});

    // The waits above took a few seconds of the virtual clock: not yet five minutes.
    since = relay.eventCount();
    advance(kInactivityMillis - 15000);
    settle();
    EXPECT_EQ(modeRequests(since), std::vector<std::string>{}) << "not yet five minutes";
    for (int second = 0; second < 20 && modeRequests(since).empty(); ++second)
        advance(1000);
    EXPECT_EQ(awaitSent(since, 2), (std::vector<std::string>{"mode 1 version 1.1", "presence 1"}));
    EXPECT_EQ(mode(), Yx_IM_MODE_INACTIVE);
    EXPECT_EQ(awaitNotice("mode 1 reason 5"), (std::vector<std::string>{"gateway 0", "mode 1 reason 5"}));

    since = relay.eventCount();
    YxInstantMessage message;
    message.setBody(YxString(u"hi"));
    add(kTaskSendMessage, message);
    EXPECT_EQ(modeRequests(since), std::vector<std::string>{"mode 2 version 1.1"});
    EXPECT_EQ(mode(), Yx_IM_MODE_ONLINE);
    EXPECT_EQ(awaitNotice("mode 2 reason 6"), std::vector<std::string>{"mode 2 reason 6"});
    const nlohmann::json back = gatewayAccount();
    EXPECT_EQ(back["mode"], 2);
    EXPECT_EQ(back["messages"], nlohmann::json::parse(R"([[null, "hi"]])")) << back.dump();
}

const std::string kOfflineRequest = "mode 0 reset version 1.1";

// The gateway's states as the relay reports them: online while inactive stays unknown; an
// overtaken, offline or failed gateway takes the mode offline with its reason and asks the
// relay to reset; while the mode is offline the relay's status is not taken.
TEST_F(IMOperationMode, TheGatewaysStatusDrivesTheMode)
{
    activate();
    relayGatewayStatus(Yx_GATEWAY_ONLINE);
    EXPECT_EQ(awaitNotice("gateway 0"), std::vector<std::string>{"gateway 0"}) << "inactive: online shows unknown";
    EXPECT_EQ(gateway(), Yx_GATEWAY_UNKNOWN);

    const struct {
        YxGatewayStatus status;
        uint8_t accountStatus;
        YxOperationModeChangeReason reason;
        std::vector<std::string> sent;  // a failed login sends nothing
    } rows[] = {{Yx_GATEWAY_OVERTAKEN, YxClientAccount::kStatusActive, Yx_REASON_GATEWAY_OVERTAKEN, {kOfflineRequest}},
                {Yx_GATEWAY_ERROR, YxClientAccount::kStatusActive, Yx_REASON_GATEWAY_ERROR, {kOfflineRequest}},
                {Yx_GATEWAY_OFFLINE, YxClientAccount::kStatusActive, Yx_REASON_GATEWAY_OFFLINE, {kOfflineRequest}},
                {Yx_GATEWAY_OFFLINE, YxClientAccount::kStatusLoginFailed, Yx_REASON_INVALID_PASSWORD, {}}};
    for (const auto& row : rows) {
        setMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED);
        relayGatewayStatus(Yx_GATEWAY_ONLINE);
        awaitNotice("gateway 1");
        noticesSince();
        ui([&] { account().record().setAccountStatus(row.accountStatus, 0); });
        const std::size_t since = relay.eventCount();
        relayGatewayStatus(row.status);
        const std::string modeNotice = "mode 0 reason " + std::to_string(row.reason);
        EXPECT_EQ(awaitNotice(modeNotice),
                  (std::vector<std::string>{"gateway " + std::to_string(row.status), modeNotice}))
            << row.status;
        EXPECT_EQ(mode(), Yx_IM_MODE_OFFLINE);
        EXPECT_EQ(awaitSent(since, row.sent.size()), row.sent) << row.status;
        ui([&] { account().record().setAccountStatus(YxClientAccount::kStatusActive, 0); });
    }
    // Offline: the relay's status is skipped.
    relayGatewayStatus(Yx_GATEWAY_ONLINE);
    settle();
    settle();
    EXPECT_EQ(gateway(), Yx_GATEWAY_OFFLINE);
    EXPECT_EQ(noticesSince(), std::vector<std::string>{});
}

// An error answer that names no waiting task is the gateway's: 6020 overtaken, any other code
// an error; either takes the mode offline.
TEST_F(IMOperationMode, AnErrorAnswerOfNoTaskTakesTheGatewayDown)
{
    const struct {
        int32_t code;
        const char* notices[2];
    } rows[] = {{kErrorGatewayOvertaken, {"gateway 3", "mode 0 reason 1"}}, {7, {"gateway 5", "mode 0 reason 9"}}};
    activate();
    for (const auto& row : rows) {
        setMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED);
        relayGatewayStatus(Yx_GATEWAY_ONLINE);
        awaitNotice("gateway 1");
        noticesSince();
        YxIMOperationModeChangeResponse refused;
        refused.setError(YxError(row.code, yx::kFailed));
        respond(kOperationModeRequest + 1, kOperationModeContext, refused);
        EXPECT_EQ(awaitNotice(row.notices[1]), (std::vector<std::string>{row.notices[0], row.notices[1]}));
    }
}

// Forced online while the gateway is offline: connectivity asked for and the request sent,
// also when the mode is online already. Paused, a change is only kept and told.
TEST_F(IMOperationMode, OnlineByTheUserIsForcedAndPausedOnlyStores)
{
    activate();
    relayGatewayStatus(Yx_GATEWAY_OFFLINE);  // the mode goes offline with it
    awaitNotice("mode 0 reason 7");
    settle();
    std::size_t since = relay.eventCount();
    setMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED);
    setMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED);
    EXPECT_EQ(awaitSent(since, 4),
              (std::vector<std::string>{"mode 2 version 1.1", "presence 1", "mode 2 version 1.1", "presence 1"}));
    EXPECT_EQ(gateway(), Yx_GATEWAY_OFFLINE) << "forced: the gateway has not spoken yet";

    // The pause takes the mode offline (and says so to the relay). Then, with the connector
    // not known to be up, the client is paused (6): a change is only kept and told.
    ui([&] { ASSERT_EQ(account().pause(), yx::kOk); });
    EXPECT_EQ(lastNotice("mode 0 reason 0"), "mode 0 reason 0");
    ui([&] { account().setEndpointStatus(Yx_ENDPOINT_STATUS_UNKNOWN, 0); });
    settle();
    noticesSince();
    since = relay.eventCount();
    setMode(Yx_IM_MODE_INACTIVE, Yx_REASON_UNSPECIFIED);
    EXPECT_EQ(awaitNotice("mode 1 reason 0"), std::vector<std::string>{"mode 1 reason 0"});
    setMode(Yx_IM_MODE_ONLINE, Yx_REASON_UNSPECIFIED);
    EXPECT_EQ(awaitNotice("mode 2 reason 0"), (std::vector<std::string>{"gateway 6", "mode 2 reason 0"}));
    EXPECT_EQ(mode(), Yx_IM_MODE_ONLINE);
    settle();
    EXPECT_EQ(modeRequests(since), std::vector<std::string>{});
}

// The relay's data packet 1 (the gateway recovered): the expected status comes back (0 while
// inactive) and the current mode is asked again, without the version; the packet is
// acknowledged.
TEST_F(IMOperationMode, TheGatewaysRecoveryAsksTheModeAgain)
{
    activate();
    ui([&] { im->processGatewayStatus(Yx_GATEWAY_UNREACHABLE, YxError()); });
    EXPECT_EQ(awaitNotice("gateway 4"), std::vector<std::string>{"gateway 4"});
    const std::size_t since = relay.eventCount();
    const auto injected = relay.require({{"op", "data"},
                                         {"content", kServiceId},
                                         {"command", kGatewayRecovery},
                                         {"flags", 1},  // an acknowledgement asked for
                                         {"record", {{"t", "imap"}, {"v", nlohmann::json::array()}}},
                                         {"from", relayAddress(kRelayNoc, kConnectorHost, connectorInstance())},
                                         {"to", engine}});
    ASSERT_TRUE(injected.has_value());
    EXPECT_EQ(awaitNotice("gateway 0"), std::vector<std::string>{"gateway 0"});
    EXPECT_EQ(awaitSent(since, 2), (std::vector<std::string>{"mode 1", "presence 1"}));
    EXPECT_EQ(mode(), Yx_IM_MODE_INACTIVE);
    EXPECT_TRUE(awaitRelay({{"dir", "in"}, {"kind", "ack"}, {"ids", {(*injected)["packet_id"]}}}, since).has_value())
        << relay.events(since).dump();
}

// At start (reason 11) nothing is told: the restored mode (offline stays offline, any other
// becomes inactive) is only kept. The account's services then resume on the live link, and a
// mode not offline starts a recovery that tells the gateway unknown, never a mode. A start
// after a roster save that never ran makes the next mode request ask for a reset; the relay's
// answer clears that.
TEST_F(IMOperationMode, AtStartNothingIsToldAndAStateResetIsAskedOnce)
{
    settle();
    noticesSince();
    const struct {
        YxObject last;
        YxIMOperationMode restored;
        std::vector<std::string> toldOnResume;
    } rows[] = {{YxInteger(Yx_IM_MODE_OFFLINE), Yx_IM_MODE_OFFLINE, {}},
                {YxInteger(Yx_IM_MODE_ONLINE), Yx_IM_MODE_INACTIVE, {"gateway 0"}},
                {YxObject(), Yx_IM_MODE_INACTIVE, {"gateway 0"}}};
    for (const auto& row : rows) {
        ui([&] { im->setSetting(kLastOperationModeSetting, row.last); });
        restartAccount();
        findService();
        EXPECT_EQ(mode(), row.restored);
        EXPECT_EQ(gateway(), Yx_GATEWAY_OFFLINE);
        EXPECT_EQ(noticesSince(), std::vector<std::string>{}) << "the start itself";
        settle();
        settle();
        EXPECT_EQ(noticesSince(), row.toldOnResume);
        EXPECT_EQ(mode(), row.restored);
    }

    ui([&] {
        im->setSetting(kRosterSavePendingSetting, YxBoolean(true));
        im->start();
    });
    ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "never"}}).has_value());
    std::size_t since = relay.eventCount();
    activate();
    // The account's changes may each start a recovery: every request asks for the reset.
    const std::vector<std::string> recovery = modeRequests(since);
    ASSERT_FALSE(recovery.empty());
    for (const std::string& request : recovery)
        EXPECT_EQ(request, "mode 1 reset");
    EXPECT_TRUE(setting(kStateResetSetting).equals(YxBoolean(true))) << "until the relay answers";
    respond(kOperationModeRequest + 1, kOperationModeContext, YxIMOperationModeChangeResponse());
    EXPECT_TRUE(setting(kStateResetSetting).equals(YxBoolean(false)));
    since = relay.eventCount();
    setMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED);
    EXPECT_EQ(awaitSent(since, 1).at(0), "mode 2 version 1.1");
}

// Paused while inactive with the connector not known to be up: the client is paused (6) and
// the mode goes offline without a request, so nothing would finish the service's pause; it
// ends at once.
TEST_F(IMOperationMode, APauseWithoutAModeRequestStillEnds)
{
    activate();
    ui([&] { account().setEndpointStatus(Yx_ENDPOINT_STATUS_UNKNOWN, 0); });
    settle();
    noticesSince();
    const std::size_t since = relay.eventCount();
    ui([&] { ASSERT_EQ(account().pause(), yx::kOk); });
    // The notification of 6 had not run when 2 replaced it.
    EXPECT_EQ(awaitNotice("mode 0 reason 0"), (std::vector<std::string>{"gateway 2", "mode 0 reason 0"}));
    settle();
    bool preparing = true;
    ui([&] { preparing = account().isPreparingForPause(); });
    EXPECT_FALSE(preparing);
    EXPECT_EQ(modeRequests(since), std::vector<std::string>{});
}

// The device's own reasons: a disconnection for roaming or low battery shows as the client's
// status; a lost login takes the mode offline (invalid password); an expired subscription
// (the relay's NACK 67 of a mode request) takes the gateway offline.
TEST_F(IMOperationMode, TheDevicesOwnStateShowsAsTheGatewaysStatus)
{
    activate();
    const struct {
        YxConnectionReason reason;
        const char* notice;
    } rows[] = {{YxConnectionSettings::kReasonRoamingWithoutPush, "gateway 7"},
                {YxConnectionSettings::kReasonBatteryLow, "gateway 8"}};
    for (const auto& row : rows) {
        relayGatewayStatus(Yx_GATEWAY_ONLINE);
        awaitNotice("gateway 0");
        ui([&] { im->handleConnectionEvent(Yx_CONNECTION_STATE_DISCONNECTED, row.reason); });
        EXPECT_EQ(awaitNotice(row.notice), std::vector<std::string>{row.notice});
        EXPECT_EQ(mode(), Yx_IM_MODE_INACTIVE);
    }
    ui([&] { im->handleConnectionEvent(Yx_CONNECTION_STATE_CONNECTED, 0); });

    // The gateway refuses the next mode request: subscription expired.
    ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "nack"}, {"reason", kSubscriptionExpired}}).has_value());
    setMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED);
    const std::vector<std::string> expired = awaitNotice("mode 0 reason 7");
    // Each refusal takes the mode offline, and the presence and the offline mode asked on the
    // way are refused too: the gateway answers again once the engine sends nothing more, so no
    // late refusal undoes the logins below.
    for (std::size_t quiet = 0, heard = relay.eventCount(); quiet < 10; ++quiet) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        settle();
        if (const std::size_t now = relay.eventCount(); now != heard) {
            heard = now;
            quiet = 0;
        }
    }
    ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "answer"}}).has_value());
    ASSERT_FALSE(expired.empty());
    EXPECT_EQ(expired.back(), "mode 0 reason 7");
    EXPECT_EQ(mode(), Yx_IM_MODE_OFFLINE);
    EXPECT_EQ(gateway(), Yx_GATEWAY_OFFLINE);

    // Logged in again after a failed login: online; a failed login: offline.
    ui([&] { account().setAccountStatus(YxClientAccount::kStatusLoginFailed, 0); });
    ui([&] { account().setAccountStatus(YxClientAccount::kStatusActive, 0); });
    EXPECT_EQ(lastNotice("mode 2 reason 0"), "mode 2 reason 0");
    EXPECT_EQ(gateway(), Yx_GATEWAY_ONLINE);
    ui([&] { account().setAccountStatus(YxClientAccount::kStatusLoginFailed, 0); });
    EXPECT_EQ(lastNotice("mode 0 reason 8"), "mode 0 reason 8");
    // Online again, then the account expired.
    ui([&] { account().setAccountStatus(YxClientAccount::kStatusActive, 0); });
    awaitNotice("mode 2 reason 0");
    ui([&] { account().setAccountStatus(6, 0); });
    EXPECT_EQ(awaitNotice("mode 0 reason 10"), (std::vector<std::string>{"gateway 2", "mode 0 reason 10"}));
}

// A mode request the relay holds past the delivery time-out is sent again.
TEST_F(IMOperationMode, AModeRequestHeldByTheRelayIsSentAgain)
{
    activate();
    ASSERT_TRUE(relay.require({{"op", "hold"}, {"dir", "in"}, {"count", 2}}).has_value());
    std::size_t since = relay.eventCount();
    setMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED);
    settle();
    EXPECT_EQ(sentToRelay(since), std::vector<std::string>{}) << "held";
    advance(kOperationModeChangeMillis);
    EXPECT_EQ(lastNotice("gateway 4"), "gateway 4") << "the change timer: unreachable";
    since = relay.eventCount();
    advance(YxClientTransportManagerImpl::kDeliveryTimeoutMillis - kOperationModeChangeMillis);
    // The multiplexer looks at its deliveries now and then: give it a minute.
    for (int second = 0; second < 60 && modeRequests(since).empty(); ++second)
        advance(1000);
    EXPECT_EQ(modeRequests(since), std::vector<std::string>{"mode 2"});
}

// Lost again and again: sent after 5, 10, 20 and 40 s, then the gateway is offline and the
// mode with it; a further loss sends nothing more. A report of the mode request never ends a
// message task, and the relay's answer starts the count again.
TEST_F(IMOperationMode, ALostModeRequestIsResentBoundedThenTheGatewayIsOffline)
{
    goOnline();
    ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "never"}}).has_value());
    void* modeContext = reinterpret_cast<void*>(static_cast<uintptr_t>(kOperationModeContext));
    YxInstantMessage message;
    message.setBody(YxString(u"hi"));
    const uint32_t task = add(kTaskSendMessage, message);
    ui([&] { im->handleSendFailed(nullptr, modeContext, 3); });
    settle();
    EXPECT_EQ(outcomesSince(), std::vector<std::string>{}) << "the message still waits";
    respond(kMessageRequest + 1, task, YxInstantMessageResponse());
    EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"800 5"});
    ui([&] { outcomes.watched = {kTaskSendMessage, kTaskSendOperationMode}; });
    outcomesSince();
    for (uint32_t delay : {5000u, 10000u, 20000u, 40000u}) {
        ui([&] { im->handleSendTimedOut(nullptr, modeContext); });
        advance(delay - 400);
        EXPECT_EQ(outcomesSince(), std::vector<std::string>{}) << delay;
        advance(400);
        EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"807 5"}) << delay;
    }
    noticesSince();
    ui([&] { im->handleSendTimedOut(nullptr, modeContext); });
    EXPECT_EQ(awaitNotice("mode 0 reason 7"), (std::vector<std::string>{"gateway 2", "mode 0 reason 7"}));
    EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"807 5"}) << "the offline request";
    ui([&] { im->handleSendTimedOut(nullptr, modeContext); });
    advance(kModeResendDelayMillis * 16);
    EXPECT_EQ(outcomesSince(), std::vector<std::string>{}) << "past the bound: nothing more";
    EXPECT_EQ(noticesSince(), std::vector<std::string>{});

    // The relay answers: the next loss is sent again.
    respond(kOperationModeRequest + 1, kOperationModeContext, YxIMOperationModeChangeResponse());
    ui([&] { im->handleSendTimedOut(nullptr, modeContext); });
    advance(kModeResendDelayMillis);
    EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"807 5"});
}

}  // namespace
}  // namespace yx::test
