// Events the fake engine pushes, read into the client's records; and the end of a connection.
#include <functional>
#include <future>
#include <thread>

#include "ipc/event_records.h"
#include "ipc/local_time.h"
#include "ipc/sock_manager.h"
#include "support/client_fixture.h"

namespace im::test {
namespace {

using namespace Yx::ADAPTER;
using nlohmann::json;

constexpr int kAccountKey = 1077272;  // ipc_dcAccountId
constexpr int kDcDataKey = 1077278;   // ipc_dcData

struct EventRow {
    const char* name;
    const char* cmd;
    json data;
    int id;
    std::function<void(const yxPacket&)> check;
};

const std::vector<EventRow>& EventRows()
{
    static const std::vector<EventRow> rows = {
        {"new message", "Event.IMNewMessage",
         Map({{kAccountKey, "ipc_dcAccountId", Short(2)},
              {kDcDataKey, "ipc_dcData",
               Map({{1078292, "im_messageType", Int(1)},
                    {1078298, "im_body", Str("hi <there> & \xEC\x95\x88\xEB\x85\x95")},
                    {1078293, "im_fromUserId", Str("amy")},
                    {1078294, "im_toUserId", Str("me")},
                    {1078280, "im_timestamp", V("date-time", 1000)}})}}),
         YX_API_EVENT_IMNEWMESSAGE,
         [](const yxPacket& p) {
             const auto& e = *static_cast<const yxEvtIMNewMessage*>(p.ipc_data);
             EXPECT_EQ(e.ipc_dcAccountId, 2);
             EXPECT_EQ(e.msg.im_messageType, 1);
             EXPECT_EQ(e.msg.im_body, "hi <there> & \xEC\x95\x88\xEB\x85\x95");
             EXPECT_EQ(e.msg.im_fromUserId, "amy");
             EXPECT_FALSE(e.msg.im_subject);
             EXPECT_EQ(e.msg.im_timestamp, "1000");
         }},
        {"gateway status", "Event.IMGatewayStatus",
         Map({{kAccountKey, "ipc_dcAccountId", Short(3)},
              {kDcDataKey, "ipc_dcData", Map({{1078290, "im_gatewayStatus", Int(4)}})}}),
         YX_API_EVENT_IMGATEWAYSTATUS,
         [](const yxPacket& p) {
             const auto& e = *static_cast<const yxEvtIMGatewayStatus*>(p.ipc_data);
             EXPECT_EQ(e.ipc_dcAccountId, 3);
             EXPECT_EQ(e.im_gatewayStatus, YX_GATEWAY_UNREACHABLE);
         }},
        {"operation mode", "Event.IMOperationMode",
         Map({{kAccountKey, "ipc_dcAccountId", Short(1)},
              {1078291, "im_operationMode", Short(1)},
              {1078310, "im_operationModeChangeReason", Short(6)}}),
         YX_API_EVENT_IMOPERATIONMODE,
         [](const yxPacket& p) {
             const auto& e = *static_cast<const yxEvtIMOperationMode*>(p.ipc_data);
             EXPECT_EQ(e.ipc_dcAccountId, 1);
             EXPECT_EQ(e.im_operationMode, YX_IM_MODE_INACTIVE);
             EXPECT_EQ(e.im_operationModeChangeReason, YX_REASON_ACTIVITY_DETECTED);
         }},
        {"roster update", "Event.IMRosterUpdated",
         Map({{kAccountKey, "ipc_dcAccountId", Short(5)},
              {1078299, "im_roster",
               List({Map({{1078278, "im_userId", Str("amy")},
                          {1078285, "im_groups", List({Str("Friends")})},
                          {1078303, "im_lastMessage",
                           Map({{1078298, "im_body", Str("yo")}, {1078280, "im_timestamp", V("date-time", 5000)}})}}),
                     Map({{1078278, "im_userId", Str("bob")}, {1078283, "im_fromSubscription", Int(2)}})})}}),
         YX_API_EVENT_IMROSTERUPDATED,
         [](const yxPacket& p) {
             const auto& e = *static_cast<const yxRosterUpdatedSax*>(p.ipc_data);
             EXPECT_EQ(e.nAccountId, 5);
             ASSERT_EQ(e.vRoster.size(), 2u);
             EXPECT_EQ(e.vRoster[0].im_userId, "amy");
             EXPECT_EQ(e.vRoster[0].im_groups, "Friends");
             EXPECT_EQ(e.vRoster[0].im_body, "yo");
             EXPECT_EQ(e.vRoster[0].im_timestamp, "5000");
             EXPECT_EQ(e.vRoster[0].im_fromSubscription, -1);
             EXPECT_EQ(e.vRoster[1].im_fromSubscription, 2);
             EXPECT_EQ(e.vRoster[1].im_toSubscription, -1);
         }},
        {"service activated", "Event.ClientNotification",
         Map({{1077270, "ipc_notifEvtType", Int(12)},
              {1077271, "ipc_notifEvtData", Map({{0, nullptr, Int(7)}, {1, nullptr, Short(283)}})}}),
         YX_API_EVENT_CLIENTNOTIFICATION,
         [](const yxPacket& p) {
             const auto& e = *static_cast<const yxEvtClientNotification*>(p.ipc_data);
             EXPECT_EQ(e.ipc_notifEvtType, 12);
             EXPECT_EQ(e.serviceActivated.key0, 7);
             EXPECT_EQ(e.serviceActivated.key1, 283);
         }},
        {"account removed", "Event.ClientNotification",
         Map({{1077270, "ipc_notifEvtType", Int(14)}, {1077271, "ipc_notifEvtData", Int(3)}}),
         YX_API_EVENT_CLIENTNOTIFICATION,
         [](const yxPacket& p) {
             const auto& e = *static_cast<const yxEvtClientNotification*>(p.ipc_data);
             EXPECT_EQ(e.ipc_notifEvtType, 14);
             EXPECT_EQ(e.intValue, 3);
         }},
        {"data wipe", "Event.ClientNotification", Map({{1077270, "ipc_notifEvtType", Int(10)}}),
         YX_API_EVENT_CLIENTNOTIFICATION,
         [](const yxPacket& p) {
             const auto& e = *static_cast<const yxEvtClientNotification*>(p.ipc_data);
             EXPECT_EQ(e.ipc_notifEvtType, 10);
             EXPECT_FALSE(e.hasData);
         }},
    };
    return rows;
}

TEST_F(ClientTest, EventsReadBackAsTheEngineSentThem)
{
    Start();
    for (const EventRow& row : EventRows()) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(engine_.request({{"op", "event"}, {"cmd", row.cmd}, {"data", row.data}}).value("sent", 0), 1);
        Received event(events_.Take(row.id));
        ASSERT_TRUE(event);
        EXPECT_EQ(event->ipc_type, YX_PACKET_EVENT);
        row.check(*event);
    }
    EXPECT_EQ(events_.Count(), 0u);
}

TEST_F(ClientTest, TheFilterTheClientSetsBlocksWhatItAsksFor)
{
    Start();
    const json blocked = engine_.request({{"op", "filters"}})["blocked"][0];
    const auto has = [&](const std::string& s) {
        return std::find(blocked.begin(), blocked.end(), s) != blocked.end();
    };
    EXPECT_TRUE(has("Event.Connect/0"));
    EXPECT_TRUE(has("Event.Connect/6"));
    EXPECT_TRUE(has("Event.ClientNotification/1"));
    EXPECT_FALSE(has("Event.ClientNotification/10"));
    EXPECT_FALSE(has("Event.ClientNotification/12"));
    EXPECT_FALSE(has("Event.ClientNotification/14"));
    EXPECT_FALSE(has("Event.ClientNotification/21"));
    EXPECT_TRUE(has("Event.DataChange/1/1/283"));
    EXPECT_TRUE(has("Event.DownloadProgress/6/2/256"));
    EXPECT_FALSE(has("Event.IMNewMessage/1"));
    // 7 Connect, 37 notifications less the 3 removed, 4 change kinds and 7 statuses for each
    // of the two accounts' one service.
    EXPECT_EQ(blocked.size(), 7u + 34u + 4u * 2u + 7u * 2u);
    ASSERT_EQ(
        engine_
            .request({{"op", "event"}, {"cmd", "Event.Connect"}, {"data", Map({{1077268, "ipc_connEvtCode", Int(2)}})}})
            .value("sent", -1),
        0);
    EXPECT_FALSE(Received(events_.Take(0, std::chrono::milliseconds(200))));
}

TEST_F(ClientTest, AnEngineCloseGivesOneInternalEvent)
{
    Start();
    ASSERT_TRUE(engine_.request({{"op", "close"}}).value("ok", false));
    Received internal(events_.Take(YX_API_EVENT_INTERNAL));
    ASSERT_TRUE(internal);
    EXPECT_EQ(internal->ipc_err_result, YX_INTERNALEVENT_LOCALSOCKET_DISCONNECTED);
    EXPECT_EQ(internal->ipc_type, 0);
    EXPECT_FALSE(Received(events_.Take(0, std::chrono::milliseconds(300))));

    // The next request connects again, and its answer is read on the new connection.
    Answer("IM.GetOperationMode", json::array({{{"data", Short(1)}}}));
    int account = 1;
    Received answer = Ask(YX_API_IM_GETOPERATIONMODE, &account);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*static_cast<int*>(answer->ipc_data), 1);
    EXPECT_FALSE(engine_.wait({{"kind", "connect"}, {"connection", 2}}).is_null());
}

TEST_F(ClientTest, AReconnectionSetsTheSameFilterBeforeItsFirstRequest)
{
    Start();
    const json first = engine_.request({{"op", "filters"}})["blocked"][0];
    ASSERT_TRUE(engine_.request({{"op", "close"}}).value("ok", false));
    ASSERT_TRUE(Received(events_.Take(YX_API_EVENT_INTERNAL)));
    Answer("IM.GetOperationMode", json::array({{{"data", Short(1)}}}));
    int account = 1;
    ASSERT_TRUE(Ask(YX_API_IM_GETOPERATIONMODE, &account));

    // A new connection starts with nothing blocked: without the filter again, the client
    // would get every event it once declined.
    const json log = engine_.events();
    std::vector<std::string> onSecond;
    for (const json& e : log) {
        if (e.value("kind", "") == "request" && e.value("connection", 0) == 2) {
            onSecond.push_back(e.value("cmd", ""));
        }
    }
    ASSERT_GE(onSecond.size(), 2u);
    EXPECT_EQ(onSecond[0], "Event.SetFilter");
    EXPECT_EQ(onSecond[1], "IM.GetOperationMode");
    EXPECT_EQ(engine_.request({{"op", "filters"}})["blocked"][0], first);
    EXPECT_EQ(
        engine_
            .request({{"op", "event"}, {"cmd", "Event.Connect"}, {"data", Map({{1077268, "ipc_connEvtCode", Int(2)}})}})
            .value("sent", -1),
        0);
}

TEST_F(ClientTest, ARequestReconnectingAsTheLossIsSeenLeavesTheLossTold)
{
    Start();
    Answer("IM.GetOperationMode", json::array({{{"data", Short(1)}}}));
    Received answer;
    struct Cleanup {
        std::thread request;
        ~Cleanup()
        {
            CSockManager::SetConnectionLostHook(nullptr);
            if (request.joinable()) {
                request.join();
            }
        }
    } cleanup;
    std::thread& request = cleanup.request;
    std::promise<void> reconnecting;
    // A request connects again the moment the receive thread has marked the connection lost;
    // the receive thread goes on once that request has closed the lost connection.
    CSockManager::SetConnectionLostHook([&](CSockManager& sockets) {
        request = std::thread([&] {
            int account = 1;
            answer = Ask(YX_API_IM_GETOPERATIONMODE, &account);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!sockets.CloseAsked() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        reconnecting.set_value();
    });
    ASSERT_TRUE(engine_.request({{"op", "close"}}).value("ok", false));
    ASSERT_EQ(reconnecting.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    request.join();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*static_cast<int*>(answer->ipc_data), 1);
    Received internal(events_.Take(YX_API_EVENT_INTERNAL, std::chrono::seconds(2)));
    ASSERT_TRUE(internal);
    EXPECT_EQ(internal->ipc_err_result, YX_INTERNALEVENT_LOCALSOCKET_DISCONNECTED);
    EXPECT_FALSE(Received(events_.Take(0, std::chrono::milliseconds(300))));
}

TEST_F(ClientTest, CloseSocketGivesNoEventAndJoinsTheThread)
{
    Start();
    handle_->Disconnect();
    EXPECT_FALSE(engine_.wait({{"kind", "disconnect"}}).is_null());
    EXPECT_FALSE(Received(events_.Take(0, std::chrono::milliseconds(300))));
    // Joined: the engine's later traffic reaches nobody, and nothing is left running.
    engine_.request({{"op", "event"}, {"cmd", "Event.IMGatewayStatus"}, {"data", Map({})}});
    EXPECT_EQ(events_.Count(), 0u);
}

TEST(LocalTime, StampsBecomeLocalDateTimes)
{
    kwdhost::Host host;
    using Yx::ADAPTER::COMMON::GLocalTime;
    struct Case {
        const char* stamp;
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        {"1000", 1970, 1, 1, 0, 0, 1},
        {"2147483648000", 2038, 1, 19, 3, 14, 8},  // one second past 32-bit seconds
        {"4102444800000", 2100, 1, 1, 0, 0, 0},
        {"-86400000", 1969, 12, 31, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        Kwd::Base::DateTime converted;
        GLocalTime::GetDateTime(c.stamp, converted);
        Kwd::Base::DateTime expected;
        expected.SetValue(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(converted.GetTime().GetTicks(), expected.GetTime().GetTicks());
    }
    for (const char* unchanged : {"0", "999", "abc"}) {
        Kwd::Base::DateTime kept;
        kept.SetValue(2001, 2, 3);
        const long long before = kept.GetTime().GetTicks();
        GLocalTime::GetDateTime(unchanged, kept);
        EXPECT_EQ(kept.GetTime().GetTicks(), before) << unchanged;
    }
}

TEST_F(ClientTest, APacketCutOffByACloseLeavesNothingForTheNextConnection)
{
    Start();
    ASSERT_TRUE(
        engine_.request({{"op", "raw"}, {"text", "<?xml version=\"1.0\"?><yx-int-map><yx-entry"}}).value("ok", false));
    ASSERT_TRUE(engine_.request({{"op", "close"}}).value("ok", false));
    Received internal(events_.Take(YX_API_EVENT_INTERNAL));
    ASSERT_TRUE(internal);
    Answer("IM.GetOperationMode", json::array({{{"data", Short(2)}}}));
    int account = 1;
    Received answer = Ask(YX_API_IM_GETOPERATIONMODE, &account);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*static_cast<int*>(answer->ipc_data), 2);
}

TEST_F(ClientTest, WithTheEngineGoneASendFailsAndTheLossIsToldOnce)
{
    Start();
    engine_.stop();
    Received internal(events_.Take(YX_API_EVENT_INTERNAL));
    ASSERT_TRUE(internal);
    int account = 1;
    yxPacket request;
    request.ipc_cmd = YX_API_IM_GETOPERATIONMODE;
    request.ipc_data = &account;
    EXPECT_EQ(handle_->SendPacket(&request), YX_SEND_FAILED);
    EXPECT_EQ(handle_->SendPacket(&request), YX_SEND_FAILED);
    EXPECT_FALSE(Received(events_.Take(0, std::chrono::milliseconds(300))));
    EXPECT_EQ(responses_.Count(), 0u);
}

}  // namespace
}  // namespace im::test
