// The IM service of an account: its settings at construction and start, the brands, the
// refusals of tasks 800 and 810 while the gateway is down or the account cannot exchange
// data, and answers from the relay, which reach their task by its id and only while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account_road.h"
#include "yx/accounts/client_settings.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/im_service.h"

namespace yx::test {
namespace {

using namespace yx::im;

// Keeps the completed tasks' outcome: type, state and error.
class Outcomes : public YxClientObserver {
public:
    void handleTaskCompletion(YxClientTask* task) override
    {
        if (task->type < kTaskSendMessage || task->type > kTaskSubscribeNetworkChange)
            return;  // the account's and the context's own
        const YxError error = task->getError();
        seen.push_back(std::to_string(task->type) + " " + std::to_string(task->state) +
                       (error.isNull() ? std::string()
                                       : " " + std::to_string(error.getCode()) + " " +
                                             std::to_string(static_cast<uint32_t>(error.getResult()))));
    }
    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleClientNotification(int32_t, YxObject) override {}
    std::vector<std::string> seen;
};

YxBlob blobOfHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return YxBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

const std::string kGatewayDown = " 8 6014 " + std::to_string(0xC0010007u);
const std::string kOffline = " 8 106 " + std::to_string(0xC0010007u);

// An account logged in over a link to the test relay, its IM service started.
class IMService : public AccountRoad {
protected:
    void SetUp() override
    {
        AccountRoad::SetUp();
        ui([&] { ASSERT_EQ(account().setServiceState(kServiceId, 1), yx::kOk); });
        settle();
        settle();
        findService();
        ui([&] { context->addClientObserver(&outcomes); });
    }
    void TearDown() override
    {
        ui([&] { context->removeClientObserver(&outcomes); });
        AccountRoad::TearDown();
    }
    void findService()
    {
        ui([&] { im = dynamic_cast<YxClientInstantMessagingService*>(account().getActiveServiceById(kServiceId)); });
        ASSERT_TRUE(im);
    }
    YxObject setting(uint32_t key)
    {
        YxObject value;
        ui([&] { value = im->getSetting(key); });
        return value;
    }
    // The gateway's status as the relay's data packet 10 brings it.
    void gatewayStatus(YxGatewayStatus status)
    {
        ui([&] {
            YxGatewayStatusNotification notification;
            notification.setGatewayStatus(status);
            YxDynamicBufferOutputStream out;
            ASSERT_EQ(notification.serializeAll(&out), yx::kOk);
            YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
            im->dataReceived(nullptr, nullptr, kServiceId, kGatewayStatusData, &in);
        });
        settle();
        settle();
    }
    // The account active and the gateway online, its notification 809 done.
    void goOnline()
    {
        ui([&] { account().setAccountStatus(YxClientAccount::kStatusActive, 0); });
        gatewayStatus(Yx_GATEWAY_ONLINE);
        ASSERT_EQ(awaitOutcomes(1), std::vector<std::string>{"809 5"});
    }
    // The next `count` outcomes, settling the loop until they are in (or a bound is hit).
    std::vector<std::string> awaitOutcomes(size_t count)
    {
        std::vector<std::string> seen = outcomesSince();
        for (int round = 0; round < 50 && seen.size() < count; ++round) {
            settle();
            for (std::string& more : outcomesSince())
                seen.push_back(std::move(more));
        }
        return seen;
    }
    void respond(uint16_t command, uint32_t taskId, const YxIntArrayMap& response)
    {
        ui([&] {
            YxDynamicBufferOutputStream out;
            ASSERT_EQ(response.serializeAll(&out), yx::kOk);
            YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
            im->responseReceived(reinterpret_cast<void*>(static_cast<uintptr_t>(taskId)), nullptr, kServiceId, command,
                                 &in);
        });
        settle();
    }
    uint32_t add(uint32_t type, const YxObject& request)
    {
        uint32_t taskId = 0;
        ui([&] { taskId = im->addLocalAsyncTask(type, request, 0, true); });
        settle();
        settle();
        return taskId;
    }
    std::vector<std::string> outcomesSince()
    {
        std::vector<std::string> seen;
        ui([&] { seen.swap(outcomes.seen); });
        return seen;
    }
    static YxIntArrayMap rosterChange()
    {
        YxIntArrayMap data;
        YxRosterEntry entry;
        entry.setUserId(YxString(u"amy@im"));
        data.put(0, entry);
        return data;
    }

    YxClientInstantMessagingService* im = nullptr;
    Outcomes outcomes;
};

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
    for (YxGatewayStatus status : {Yx_GATEWAY_OFFLINE, Yx_GATEWAY_UNREACHABLE, Yx_GATEWAY_CLIENT_PAUSED}) {
        gatewayStatus(status);
        add(kTaskSendMessage, message);
        add(kTaskModifyRoster, rosterChange());
        EXPECT_EQ(outcomesSince(), (std::vector<std::string>{"809 5", "800" + kGatewayDown, "810" + kGatewayDown}))
            << status;
    }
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

// Bytes from the relay that are no record: a data packet 10 changes nothing, an answer ends
// its task as failed; nothing is read past the bytes given (under ASan).
TEST_F(IMService, PacketsThatAreNoRecordChangeNothing)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "0b0000000100107412";
    const struct {
        const char* what;
        std::string hex;
    } rows[] = {{"nothing", ""},
                {"a cut value", "0b000000010010741204"},
                {"a cut key", "0b0000000100107"},
                {"a count past the bytes", "0b7fffffff"},
                {"a string longer than the bytes", "0b00000001001074120600000000ffffffff61"},
                {"an unknown type", "0b0000000100107412ee00000001"},
                {"no map", "0400000001"},
                {"maps nested past the bound", deep + "0400000001"}};
    goOnline();
    YxInstantMessage message;
    message.setBody(YxString(u"hi"));
    for (const auto& row : rows) {
        const YxBlob bytes = blobOfHex(row.hex);
        const uint32_t task = add(kTaskSendMessage, message);
        ui([&] {
            YxMemoryBufferInputStream data(bytes.getData(), bytes.getSize());
            EXPECT_EQ(im->dataReceived(nullptr, nullptr, kServiceId, kGatewayStatusData, &data), yx::kOk);
            EXPECT_EQ(im->getGatewayStatus(), Yx_GATEWAY_ONLINE) << row.what;
            YxMemoryBufferInputStream answer(bytes.getData(), bytes.getSize());
            EXPECT_EQ(im->responseReceived(reinterpret_cast<void*>(static_cast<uintptr_t>(task)), nullptr, kServiceId,
                                           kMessageRequest + 1, &answer),
                      yx::kOk);
        });
        settle();
        EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"800 8 106 " + std::to_string(yx::kFailed)}) << row.what;
    }
}

// Task 800 whose request data is no message fails with "Invalid data" (after the gateway's
// refusal); nothing reaches the relay.
TEST_F(IMService, AMessageTaskWithoutAMessageSendsNothing)
{
    add(kTaskSendMessage, YxString(u"hi"));
    EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"800" + kGatewayDown});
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
    gatewayStatus(Yx_GATEWAY_ONLINE);
    ui([&] { account().setAccountStatus(YxClientAccount::kStatusActive, 0); });
    outcomesSince();
    YxInstantMessage message;
    message.setBody(YxString(u"hi"));
    const uint32_t sent = add(kTaskSendMessage, message);
    const uint32_t roster = add(kTaskModifyRoster, rosterChange());
    for (const std::string& seen : outcomesSince())
        ASSERT_EQ(seen, "809 5") << "both wait for their answer";

    respond(kRosterRequest + 1, sent, YxRosterUpdateResponse());
    respond(kMessageRequest + 1, roster, YxInstantMessageResponse());
    respond(kMessageRequest + 1, sent + roster + 1000, YxInstantMessageResponse());
    EXPECT_EQ(outcomesSince(), std::vector<std::string>{}) << "answers of another kind or task";

    YxInstantMessageResponse refused;
    refused.setError(YxError(7, static_cast<YxResult>(0xC0010004)));
    respond(kMessageRequest + 1, sent, refused);
    respond(kRosterRequest + 1, roster, YxRosterUpdateResponse());
    EXPECT_EQ(outcomesSince(), (std::vector<std::string>{"800 8 7 " + std::to_string(0xC0010004u), "810 5"}));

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
