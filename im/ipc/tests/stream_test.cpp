// The engine's bytes in any pieces, hostile bytes on the wire, and the blocking client.
#include <thread>

#include "ipc/event_records.h"
#include "ipc/yx_sync.h"
#include "support/client_fixture.h"

namespace im::test {
namespace {

using namespace Yx::ADAPTER;
using nlohmann::json;

// The blocking exchange these tests repeat: a request for the account's operation mode.
yxPacket OperationModeRequest(int* account)
{
    yxPacket request;
    request.ipc_cmd = YX_API_IM_GETOPERATIONMODE;
    request.ipc_data = account;
    return request;
}

json GatewayEvent(int account)
{
    return {{"op", "event"},
            {"cmd", "Event.IMGatewayStatus"},
            {"data", Map({{1077272, "ipc_dcAccountId", Short(account)},
                          {1077278, "ipc_dcData", Map({{1078290, "im_gatewayStatus", Int(1)}})}})}};
}

std::vector<int> Accounts(Recorder& events, std::size_t count)
{
    std::vector<int> accounts;
    for (std::size_t i = 0; i < count; ++i) {
        Received event(events.Take(YX_API_EVENT_IMGATEWAYSTATUS));
        if (!event) {
            break;
        }
        accounts.push_back(static_cast<yxEvtIMGatewayStatus*>(event->ipc_data)->ipc_dcAccountId);
    }
    return accounts;
}

TEST_F(ClientTest, PacketsInAnyPiecesArriveOnceInOrder)
{
    Start();
    const json splits[] = {{{"size", 1}}, {{"size", 8191}}, {{"random", true}}};
    int account = 0;
    for (const json& split : splits) {
        SCOPED_TRACE(split.dump());
        json request = split;
        request["op"] = "split";
        ASSERT_TRUE(engine_.request(request).value("ok", false));
        std::vector<int> expected;
        for (int i = 0; i < 3; ++i) {
            expected.push_back(++account);
            ASSERT_EQ(engine_.request(GatewayEvent(account)).value("sent", 0), 1);
        }
        EXPECT_EQ(Accounts(events_, 3), expected);
    }
    ASSERT_TRUE(engine_.request({{"op", "split"}}).value("ok", false));
    // Two in one write, a lone NUL between.
    ASSERT_TRUE(engine_.request({{"op", "hold"}}).value("ok", false));
    engine_.request(GatewayEvent(100));
    engine_.request({{"op", "raw"}, {"hex", "00"}});
    engine_.request(GatewayEvent(101));
    ASSERT_EQ(engine_.request({{"op", "release"}}).value("released", 0), 3);
    EXPECT_EQ(Accounts(events_, 2), (std::vector<int>{100, 101}));
    EXPECT_FALSE(Received(events_.Take(0, std::chrono::milliseconds(200))));
}

TEST_F(ClientTest, AHugePacketWithoutNulIsDroppedAndTheNextOneTaken)
{
    Start();
    ASSERT_TRUE(engine_.request({{"op", "raw"}, {"repeat", 64 << 20}, {"text", "x"}}).value("ok", false));
    ASSERT_TRUE(engine_.request({{"op", "raw"}, {"hex", "00"}}).value("ok", false));
    engine_.request(GatewayEvent(7));
    EXPECT_EQ(Accounts(events_, 1), std::vector<int>{7});
    EXPECT_EQ(events_.Count(), 0u);
}

TEST_F(ClientTest, ABlockingClientQueuesTheNewestTenEvents)
{
    Start(false, 10);
    for (int i = 1; i <= 15; ++i) {
        ASSERT_EQ(engine_.request(GatewayEvent(i)).value("sent", 0), 1);
    }
    // The last event's arrival is seen through the queue itself.
    for (int tries = 0; tries < 200 && handle_->QueCount() < 10; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(handle_->QueCount(), 10);
    std::vector<int> accounts;
    while (Received event{handle_->Dequeue()}) {
        accounts.push_back(static_cast<yxEvtIMGatewayStatus*>(event->ipc_data)->ipc_dcAccountId);
    }
    EXPECT_EQ(accounts, (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(ClientTest, ABlockingSendReturnsItsAnswerAndASecondOneIsBusy)
{
    Start(false, 10);
    Answer("IM.GetOperationMode", json::array({{{"data", Short(2)}}}));
    int account = 1;
    yxPacket request = OperationModeRequest(&account);
    Received answer(handle_->SendPacket(&request, 10000L));
    ASSERT_EQ(handle_->GetErrorCode(), 0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*static_cast<int*>(answer->ipc_data), 2);

    // The next answer is held: while the first send waits, a second one is refused.
    Answer("IM.GetOperationMode", json::array({{{"queued", true}, {"task", 40}, {"hold", true}, {"data", Short(1)}}}));
    std::thread waiting([&] {
        yxPacket first = OperationModeRequest(&account);
        Received held(handle_->SendPacket(&first, 10000L));
        EXPECT_EQ(handle_->GetErrorCode(), 0);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->ipc_task_id, 40);
    });
    ASSERT_FALSE(engine_.wait({{"kind", "queued"}, {"task", 40}}).is_null());
    yxPacket second = OperationModeRequest(&account);
    EXPECT_EQ(handle_->SendPacket(&second, 10000L), nullptr);
    EXPECT_EQ(handle_->GetErrorCode(), YX_SEND_BUSY);
    ASSERT_TRUE(engine_.request({{"op", "complete"}, {"task", 40}}).value("ok", false));
    waiting.join();
    int sent = 0;
    for (const json& e : engine_.events()) {
        sent += e["kind"] == "request" && e["cmd"] == "IM.GetOperationMode" ? 1 : 0;
    }
    EXPECT_EQ(sent, 2);
}

TEST_F(ClientTest, ABlockingSendThatTimesOutFreesTheClientAndDropsTheLateAnswer)
{
    Start(false, 10);
    Answer("IM.GetOperationMode",
           json::array({{{"queued", true}, {"task", 41}, {"hold", true}, {"data", Short(1)}}, {{"data", Short(2)}}}));
    int account = 1;
    yxPacket request = OperationModeRequest(&account);
    EXPECT_EQ(handle_->SendPacket(&request, 300L), nullptr);
    EXPECT_EQ(handle_->GetErrorCode(), YX_SEND_WAIT_FAILED);
    ASSERT_TRUE(engine_.request({{"op", "complete"}, {"task", 41}}).value("ok", false));
    Received answer(handle_->SendPacket(&request, 10000L));
    ASSERT_EQ(handle_->GetErrorCode(), 0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ipc_token, request.ipc_token);
}

TEST_F(ClientTest, AnAnswerLandingAsTheWaitTimesOutIsTakenAndTheNextWaitWaits)
{
    Start(false, 10);
    Answer("IM.GetOperationMode",
           json::array({{{"queued", true}, {"task", 42}, {"hold", true}, {"data", Short(1)}}, {{"data", Short(2)}}}));
    // The held answer is let go after the wait timed out and before it is settled; the event
    // sent behind it shows when the receive thread is past the answer.
    struct HookReset {
        ~HookReset() { CYxWaitObj::SetTimedOutHook(nullptr); }
    } hookReset;
    bool landed = false;
    CYxWaitObj::SetTimedOutHook([&] {
        if (landed) {
            return;
        }
        landed = true;
        ASSERT_TRUE(engine_.request({{"op", "complete"}, {"task", 42}}).value("ok", false));
        ASSERT_EQ(engine_.request(GatewayEvent(9)).value("sent", 0), 1);
        for (int tries = 0; tries < 500 && handle_->QueCount() == 0; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(handle_->QueCount(), 1);
    });
    int account = 1;
    yxPacket request = OperationModeRequest(&account);
    Received late(handle_->SendPacket(&request, 300L));
    ASSERT_TRUE(landed);
    EXPECT_EQ(handle_->GetErrorCode(), 0);
    EXPECT_TRUE(late);
    if (late) {
        EXPECT_EQ(late->ipc_token, request.ipc_token);
        EXPECT_EQ(*static_cast<int*>(late->ipc_data), 1);
    }

    // The wait gave back one count, not two: the next request waits for its own answer.
    Received next(handle_->SendPacket(&request, 10000L));
    ASSERT_EQ(handle_->GetErrorCode(), 0);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->ipc_token, request.ipc_token);
    EXPECT_EQ(*static_cast<int*>(next->ipc_data), 2);
}

TEST_F(ClientTest, ABlockingRequestThatCannotBeWrittenLeavesTheClientFree)
{
    Start(false, 10);
    yxPacket unwritable;
    unwritable.ipc_cmd = YX_API_IM_BLOCKBUDDY;  // no command string: 203
    EXPECT_EQ(handle_->SendPacket(&unwritable, 1000L), nullptr);
    EXPECT_EQ(handle_->GetErrorCode(), 203);
    yxPacket noRecord;
    noRecord.ipc_cmd = YX_API_IM_GETMESSAGETHREAD;  // no request record: -107
    EXPECT_EQ(handle_->SendPacket(&noRecord, 1000L), nullptr);
    EXPECT_EQ(handle_->GetErrorCode(), -107);
    Answer("IM.GetOperationMode", json::array({{{"data", Short(2)}}}));
    int account = 1;
    yxPacket request = OperationModeRequest(&account);
    Received answer(handle_->SendPacket(&request, 10000L));
    EXPECT_EQ(handle_->GetErrorCode(), 0);
    ASSERT_TRUE(answer);
}

}  // namespace
}  // namespace im::test
