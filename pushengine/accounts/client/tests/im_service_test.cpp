// The IM service of an account: its settings at construction and start, the brands, the
// refusals of tasks 800 and 810 while the gateway is down or the account cannot exchange
// data, and answers from the relay, which reach their task by its id and only while it runs.
#include "im_service_fixture.h"
#include "kwd/host/write_faults.h"

namespace yx::test {
namespace {

TEST_F(IMService, AlertSettingsDefaultToTrueOnceAndStartAsksForAStateReset)
{
    ASSERT_TRUE(im);
    for (uint32_t key : {kFirstUseSetting, kNewMessageAlertSetting, kInactiveAlertSetting})
        EXPECT_TRUE(setting(key).equals(YxBoolean(true))) << std::hex << key;
    ui([&] {
        EXPECT_EQ(im->setSetting(kNewMessageAlertSetting, YxBoolean(false)), yx::kOk);
        EXPECT_EQ(im->setSetting(kPresenceSetting, YxInteger(263)), yx::kOk);
    });
    restartAccount();
    findService();
    EXPECT_TRUE(setting(kNewMessageAlertSetting).equals(YxBoolean(false))) << "present: kept";
    EXPECT_TRUE(setting(kInactiveAlertSetting).equals(YxBoolean(true)));
    ui([&] { EXPECT_EQ(im->getPresence(), Yx_PRESENCE_OFFLINE) << "through the 8-bit cast"; });

    // The alerts follow their settings; the one while inactive only while inactive.
    ui([&] { outcomes.watched = {kTaskNewMessageAlert, kTaskInactiveAlert}; });
    const struct {
        bool newMessage, inactive;
        YxIMOperationMode mode;
        std::vector<std::string> alerts;
    } alerts[] = {{true, true, Yx_IM_MODE_INACTIVE, {"812 5", "813 5"}},
                  {false, true, Yx_IM_MODE_INACTIVE, {"813 5"}},
                  {true, false, Yx_IM_MODE_INACTIVE, {"812 5"}},
                  {true, true, Yx_IM_MODE_OFFLINE, {"812 5"}}};
    for (const auto& row : alerts) {
        ui([&] {
            im->setSetting(kNewMessageAlertSetting, YxBoolean(row.newMessage));
            im->setSetting(kInactiveAlertSetting, YxBoolean(row.inactive));
            im->setOperationMode(row.mode, Yx_REASON_SERVICE_STARTING);
            im->notifyIfNeeded();
        });
        EXPECT_EQ(awaitOutcomes(row.alerts.size()), row.alerts) << row.newMessage << row.inactive << row.mode;
    }
    ui([&] { outcomes.watched = {kTaskSendMessage, kTaskGatewayStatus, kTaskModifyRoster}; });

    // A roster save that never ran: the next mode request asks for a reset.
    const struct {
        YxObject savePending;
        bool reset;
    } rows[] = {{YxBoolean(true), true}, {YxBoolean(false), false}, {YxObject(), false}};
    for (const auto& row : rows) {
        ui([&] {
            im->setSetting(kStateResetSetting, YxObject());
            im->setSetting(kRosterSavePendingSetting, row.savePending);
            im->start();
        });
        EXPECT_EQ(setting(kStateResetSetting).equals(YxBoolean(true)), row.reset);
        EXPECT_TRUE(setting(kRosterSavePendingSetting).equals(YxBoolean(false)));
    }
}

// The first start makes the account always on: home (16) and IM (18) profiles in mode 3 at
// every time, no global override, the day from 2002-01-01 00:00; roaming (17) follows the
// device's roaming profile when that is on demand (as a missing one reads). Once done (0x1000F)
// a later start leaves the profiles as the user set them.
// An account's connection profile as text: its four modes, "own" or "override", and its day.
class IMProfiles : public IMService {
protected:
    std::string modes(int32_t key)
    {
        std::string text;
        ui([&] {
            const YxConnectionProfile profile(
                context->getConfig()->getValue(account().getAccountId(), static_cast<YxCfgAccountKey>(key)));
            for (bool weekday : {true, false})
                for (bool offPeak : {true, false})
                    text += std::to_string(profile.getMode(weekday, offPeak, nullptr));
            const YxDateTime start = profile.getDayStartTime(true, nullptr),
                             stop = profile.getDayStopTime(false, nullptr);
            text += profile.getAllowGlobalOverride() ? " override" : " own";
            if (!start.isNull() && !stop.isNull())
                text += " " + std::to_string(start.getYear()) + "-" + std::to_string(stop.getMonth()) + "-" +
                        std::to_string(stop.getDay()) + " " + std::to_string(start.getHour() + stop.getMinute());
        });
        return text;
    }
};

TEST_F(IMProfiles, TheFirstStartSetsTheConnectionProfilesOnce)
{
    EXPECT_EQ(modes(kHomeProfileKey), "3333 own 2002-1-1 0");
    EXPECT_EQ(modes(kIMProfileKey), "3333 own 2002-1-1 0");
    EXPECT_EQ(modes(kRoamingProfileKey), "1111 own 2002-1-1 0") << "no roaming profile reads as on demand";
    EXPECT_TRUE(setting(kProfilesInitializedSetting).equals(YxBoolean(true)));

    // The device roams always on: so does the account, when the profiles are set again.
    ui([&] {
        YxConnectionProfile roaming{YxIntArrayMap()};
        roaming.setMode(true, false, Yx_CONNECTION_MODE_ALWAYS_ON, false);
        context->getConfig()->setValue(Yx_CFG_GLB_CONN_PROF_ROAMING, roaming);
        im->setSetting(kProfilesInitializedSetting, YxBoolean(false));
        im->start();
    });
    EXPECT_EQ(modes(kRoamingProfileKey), "3333 own 2002-1-1 0");

    // Done once: the user's own profile stays.
    ui([&] {
        YxConnectionProfile own{YxIntArrayMap()};
        own.setMode(true, false, Yx_CONNECTION_MODE_ON_DEMAND, false);
        ASSERT_EQ(account().setConnectionProfile(kHomeProfileKey, own, false), yx::kOk);
        im->start();
    });
    EXPECT_EQ(modes(kHomeProfileKey).substr(0, 4), "1111");
}

// A write that fails at any step of the first start: the done flag (0x1000F) is written only
// over three stored profiles, so the next start (the account made anew from what the files
// hold) sets them all.
TEST_F(IMProfiles, AProfileStoreThatFailsIsDoneAgainAtTheNextStart)
{
    const auto unset = [&] {
        ui([&] {
            YxConnectionProfile periodic{YxIntArrayMap()};
            periodic.setMode(true, false, Yx_CONNECTION_MODE_PERIODIC, false);
            for (int32_t key : {kHomeProfileKey, kRoamingProfileKey, kIMProfileKey})
                ASSERT_EQ(account().setConnectionProfile(key, periodic, false), yx::kOk);
            ASSERT_EQ(im->setSetting(kProfilesInitializedSetting, YxBoolean(false)), yx::kOk);
        });
    };
    const std::vector<std::string> set{"3333 own 2002-1-1 0", "1111 own 2002-1-1 0", "3333 own 2002-1-1 0"};
    const auto profiles = [&] {
        return std::vector<std::string>{modes(kHomeProfileKey), modes(kRoamingProfileKey), modes(kIMProfileKey)};
    };
    unset();
    long steps = 0;
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::Watch([&](long) { ++steps; });
    ui([&] { im->start(); });
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(profiles(), set);
    ASSERT_GE(steps, 3) << "each profile's store writes";
    for (long step = 1; step <= steps; ++step) {
        SCOPED_TRACE("failure at step " + std::to_string(step));
        unset();
        Kwd::Host::WriteFaults::FailAt(step);
        ui([&] { im->start(); });
        Kwd::Host::WriteFaults::Reset();
        if (setting(kProfilesInitializedSetting).equals(YxBoolean(true)))
            EXPECT_EQ(profiles(), set) << "done only when stored";
        restartAccount();
        findService();
        EXPECT_EQ(profiles(), set);
        EXPECT_TRUE(setting(kProfilesInitializedSetting).equals(YxBoolean(true)));
    }
}

TEST_F(IMService, BrandsCompareAsEachNetworkDoes)
{
    const struct {
        const char16_t* brand;
        bool yahoo, gtalk, msn;
    } rows[] = {{u"MSN", false, false, true},   {u"msn", false, false, true},   {u"Yahoo", false, false, false},
                {u"yahoo", true, false, false}, {u"GMail", false, true, false}, {u"msnx", false, false, false}};
    for (const auto& row : rows) {
        ui([&] {
            ASSERT_EQ(account().record().setAccountBrandId(YxString(row.brand)), yx::kOk);
            EXPECT_EQ(im->isYahooAccount(), row.yahoo);
            EXPECT_EQ(im->isGtalkAccount(), row.gtalk);
            EXPECT_EQ(im->isMsnAccount(), row.msn);
        });
    }
}

// Tasks 800 and 810 while the gateway is offline (its state at start) or worse fail at once;
// once it is online they still fail while the account cannot exchange data, and a forced
// send goes out regardless of the account.
TEST_F(IMService, SendsAreRefusedWhileTheGatewayOrTheAccountIsDown)
{
    YxInstantMessage message;
    message.setBody(YxString(u"hi"));
    // Offline last: it takes the mode offline, which skips the gateway's next notifications.
    for (YxGatewayStatus status : {Yx_GATEWAY_UNREACHABLE, Yx_GATEWAY_CLIENT_PAUSED, Yx_GATEWAY_OFFLINE}) {
        gatewayStatus(status);
        add(kTaskSendMessage, message);
        add(kTaskModifyRoster, rosterChange());
        EXPECT_EQ(outcomesSince(), (std::vector<std::string>{"809 5", "800" + kGatewayDown, "810" + kGatewayDown}))
            << status;
    }
    ui([&] { im->setOperationMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED); });
    gatewayStatus(Yx_GATEWAY_ONLINE);
    ui([&] {
        account().setAccountStatus(2, 0);  // logging in again
        EXPECT_EQ(im->getGatewayStatus(), Yx_GATEWAY_ONLINE);
        EXPECT_EQ(im->sendRequest(kMessageRequest, message, 0, false), yx::im::kInvalidState) << "account not active";
    });
    add(kTaskSendMessage, message);
    EXPECT_EQ(outcomesSince(), (std::vector<std::string>{"809 5", "800" + kOffline}));
}

// A request of no task: refused unforced while the account cannot exchange data, and sent
// when forced; the relay sees exactly the forced one.
TEST_F(IMService, AForcedRequestIsSentWhileTheAccountIsDown)
{
    YxPresenceUpdateRequest presence;
    presence.setPresenceType(Yx_PRESENCE_AWAY);
    ui([&] { account().setAccountStatus(2, 0); });
    const std::size_t since = relay.eventCount();
    ui([&] {
        EXPECT_EQ(im->sendRequest(kPresenceRequest, presence, 0, false), yx::im::kInvalidState);
        EXPECT_EQ(im->sendRequest(kPresenceRequest, presence, 0, true), yx::kOk);
    });
    std::vector<int> commands;
    for (int round = 0; round < 50 && commands.empty(); ++round) {
        settle();
        for (const nlohmann::json& e : relay.events(since))
            if (e.value("dir", "") == "in" && e.value("kind", "") == "data" && e.value("content", -1) == kServiceId)
                commands.push_back(e.value("command", -1));
    }
    EXPECT_EQ(commands, std::vector<int>{kPresenceRequest});
}

// Bytes from the relay that are no record: a data packet 10 changes nothing, an answer leaves
// its task waiting (a real answer still ends it); both give the read's failure back and read
// nothing past the bytes given (under ASan). A status of another type is no status either:
// read as 0 (unknown) it would let sends through again.
TEST_F(IMService, PacketsThatAreNoRecordChangeNothing)
{
    const auto statusOf = [](const YxObject& status) {
        YxIntArrayMap record;
        if (!status.isNull())
            record.put(yx::records::im::kGatewayStatus, status);
        YxDynamicBufferOutputStream out;
        EXPECT_EQ(record.serializeAll(&out), yx::kOk);
        return hex(YxBlob(out.getBuffer(), out.getLength()));
    };
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "0b0000000100107412";
    const struct {
        const char* what;
        std::string hex;
        bool answer;  // also tried as an answer
    } rows[] = {{"nothing", "", true},
                {"a cut value", "0b000000010010741204", true},
                {"a cut key", "0b0000000100107", true},
                {"a count past the bytes", "0b7fffffff", true},
                {"a string longer than the bytes", "0b00000001001074120600000000ffffffff61", true},
                {"an unknown type", "0b0000000100107412ee00000001", true},
                {"no map", "0400000001", true},
                {"maps nested past the bound", deep + "0400000001", true},
                {"a status that is a string", statusOf(YxString(u"1")), false},
                {"a status that is a long", statusOf(YxLong(1)), false},
                {"no status", statusOf(YxObject()), false}};
    goOnline();
    ui([&] { im->setOperationMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED); });
    gatewayStatus(Yx_GATEWAY_UNREACHABLE);
    outcomesSince();
    YxInstantMessage message;
    message.setBody(YxString(u"hi"));
    for (const auto& row : rows) {
        const YxBlob bytes = blobOfHex(row.hex);
        ui([&] {
            YxMemoryBufferInputStream data(bytes.getData(), bytes.getSize());
            EXPECT_NE(im->dataReceived(nullptr, nullptr, kServiceId, kGatewayStatusData, &data), yx::kOk) << row.what;
            EXPECT_EQ(im->getGatewayStatus(), Yx_GATEWAY_UNREACHABLE) << row.what;
        });
    }
    gatewayStatus(Yx_GATEWAY_ONLINE);
    outcomesSince();
    for (const auto& row : rows) {
        if (!row.answer)
            continue;
        const YxBlob bytes = blobOfHex(row.hex);
        const uint32_t task = add(kTaskSendMessage, message);
        ui([&] {
            YxMemoryBufferInputStream answer(bytes.getData(), bytes.getSize());
            EXPECT_NE(im->responseReceived(reinterpret_cast<void*>(static_cast<uintptr_t>(task)), nullptr, kServiceId,
                                           kMessageRequest + 1, &answer),
                      yx::kOk)
                << row.what;
        });
        settle();
        EXPECT_EQ(outcomesSince(), std::vector<std::string>{}) << row.what;
        respond(kMessageRequest + 1, task, YxInstantMessageResponse());
        EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"800 5"}) << row.what;
    }
}

// Against the relay's gateway: a message, a roster change and a network subscription it
// answers succeed; an error it
// answers ends the task as answered, with the error; the gateway finds every record the
// engine sent of its record's key types.
TEST_F(IMService, TheRelaysGatewayAnswersMessagesRosterChangesAndSubscriptions)
{
    goOnline();
    const std::size_t since = relay.eventCount();
    YxInstantMessage message;
    message.setBody(YxString(u"hi"));
    message.setToUserId(YxString(u"amy@im"));
    YxSubscribeNetworkChangeRequest subscription;
    YxObjectList phones;
    phones.add(YxString(u"+1555"));
    subscription.setPhoneList(phones);
    ui([&] { outcomes.watched.insert(kTaskSubscribeNetworkChange); });
    const std::string refused = " 5 6014 " + std::to_string(yx::kFailed);
    const struct {
        const char* mode;
        std::vector<std::string> outcomes;
    } rows[] = {{"answer", {"800 5", "810 5", "822 5"}},
                {"error", {"800" + refused, "810" + refused, "822" + refused}}};
    for (const auto& row : rows) {
        ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", row.mode}, {"error", kErrorGatewayDown}}).has_value());
        add(kTaskSendMessage, message);
        EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{row.outcomes[0]}) << row.mode;
        add(kTaskModifyRoster, rosterChange());
        EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{row.outcomes[1]}) << row.mode;
        add(kTaskSubscribeNetworkChange, subscription);
        EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{row.outcomes[2]}) << row.mode;
    }
    // A subscription without its request sends nothing and fails.
    add(kTaskSubscribeNetworkChange, YxObject());
    EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"822 8"});
    for (const nlohmann::json& e : relay.events(since))
        EXPECT_NE(e.value("kind", ""), "violation") << e.dump();
}

// Task 800 whose request data is no message fails with "Invalid data" (after the gateway's
// refusal); nothing reaches the relay.
TEST_F(IMService, AMessageTaskWithoutAMessageSendsNothing)
{
    add(kTaskSendMessage, YxString(u"hi"));
    // The gateway's status task the refusal queued may end in the same turn.
    const std::vector<std::string> refused = awaitOutcomes(1);
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.front(), "800" + kGatewayDown);
    goOnline();
    const std::size_t since = relay.eventCount();
    const std::string invalid =
        "800 8 " + std::to_string(YxClientTask::kErrorInternal) + " " + std::to_string(0xC0010008u);
    for (const YxObject& data : {YxObject(), YxObject(YxString(u"hi")), YxObject(YxInteger(5))}) {
        add(kTaskSendMessage, data);
        EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{invalid}) << data.getType();
    }
    settle();
    for (const nlohmann::json& e : relay.events(since))
        EXPECT_FALSE(e.value("dir", "") == "in" && e.value("content", -1) == kServiceId) << e.dump();
}

// The answer names its task by id: it ends a running 800 or 810 once; an answer after the
// task ended, for an id of no task or of a task of another type, is dropped.
TEST_F(IMService, AnswersReachTheirRunningTaskByIdOnly)
{
    goOnline();
    YxInstantMessage message;
    message.setBody(YxString(u"hi"));
    const uint32_t sent = add(kTaskSendMessage, message);
    const uint32_t roster = add(kTaskModifyRoster, rosterChange());
    EXPECT_EQ(outcomesSince(), std::vector<std::string>{}) << "both wait for their answer";

    respond(kRosterRequest + 1, sent, YxRosterUpdateResponse());
    respond(kMessageRequest + 1, roster, YxInstantMessageResponse());
    respond(kMessageRequest + 1, sent + roster + 1000, YxInstantMessageResponse());
    EXPECT_EQ(outcomesSince(), std::vector<std::string>{}) << "answers of another kind or task";

    YxInstantMessageResponse refused;
    refused.setError(YxError(7, static_cast<YxResult>(0xC0010004)));
    respond(kMessageRequest + 1, sent, refused);
    respond(kRosterRequest + 1, roster, YxRosterUpdateResponse());
    // An answer's error: the task ends as answered, with the error.
    EXPECT_EQ(outcomesSince(), (std::vector<std::string>{"800 5 7 " + std::to_string(0xC0010004u), "810 5"}));

    // The tasks are gone: late answers and delivery reports find nothing.
    respond(kMessageRequest + 1, sent, YxInstantMessageResponse());
    ui([&] {
        im->handleSendFailed(nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(roster)), 3);
        im->handleSendTimedOut(nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(sent)));
    });
    settle();
    EXPECT_EQ(outcomesSince(), std::vector<std::string>{});

    // A running task's delivery failure ends it; an answer in the same turn, while the ended
    // task still waits to be finished, finds it ended.
    const uint32_t lost = add(kTaskSendMessage, message);
    ui([&] {
        void* context = reinterpret_cast<void*>(static_cast<uintptr_t>(lost));
        im->handleSendTimedOut(nullptr, context);
        YxDynamicBufferOutputStream out;
        ASSERT_EQ(YxInstantMessageResponse().serializeAll(&out), yx::kOk);
        YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
        im->responseReceived(context, nullptr, kServiceId, kMessageRequest + 1, &in);
        im->handleSendFailed(nullptr, context, 3);
    });
    settle();
    EXPECT_EQ(outcomesSince(), std::vector<std::string>{"800 7"});
}

}  // namespace
}  // namespace yx::test
