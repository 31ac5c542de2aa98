// The tests of a program take one fake engine in turn: what a test leaves in it (a task and
// writes held, answers scripted and never used, other accounts, writes cut into bytes) the
// next never sees, and the next is served on an IPC port of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/client_fixture.h"

namespace im::test {
namespace {

using nlohmann::json;
using namespace Yx::ADAPTER;

// One test's share of the engine, as a ClientTest has it.
class Holder : public ClientTest {
public:
    Holder() { SetUp(); }
    ~Holder() override { TearDown(); }
    void TestBody() override {}
    using ClientTest::Answer;
    using ClientTest::Ask;
    using ClientTest::engine_;
    using ClientTest::handle_;
    using ClientTest::Start;
};

bool Ok(const json& answer) { return answer.value("ok", false); }

TEST(FakeEngineLending, WhatATestLeavesTheNextNeverSees)
{
    uint16_t control = 0;
    uint16_t ipc = 0;
    {
        Holder left;
        left.Start();
        control = left.engine_.controlPort();
        ipc = left.engine_.ipcPort();
        left.Answer("IM.GetOperationMode", json::array({{{"queued", true}, {"hold", true}}, {{"code", 7}}}));
        ASSERT_TRUE(Ok(left.engine_.request(
            {{"op", "state"}, {"accounts", json::array({{{"id", 9}, {"services", json::array({1})}}})}})));
        int account = 1;
        yxPacket request;
        request.ipc_cmd = YX_API_IM_GETOPERATIONMODE;
        request.ipc_data = &account;
        ASSERT_EQ(left.handle_->SendPacket(&request), 0);
        ASSERT_FALSE(left.engine_.wait({{"kind", "queued"}, {"task", 101}}).is_null());
        ASSERT_TRUE(Ok(left.engine_.request({{"op", "split"}, {"size", 1}})));
        ASSERT_TRUE(Ok(left.engine_.request({{"op", "hold"}})));
    }
    Holder next;
    ASSERT_EQ(next.engine_.controlPort(), control) << "the engine is taken again, not started anew";
    EXPECT_NE(next.engine_.ipcPort(), ipc);
    EXPECT_EQ(next.engine_.request({{"op", "state"}}), json({{"ok", true}, {"connections", 0}, {"events", 0}}));
    EXPECT_EQ(next.engine_.request({{"op", "queued"}}).value("tasks", json()), json::array());
    next.Start();
    // Wildcard filters expand over the engine's first accounts again.
    const json blocked = next.engine_.request({{"op", "filters"}}).value("blocked", json());
    ASSERT_EQ(blocked.size(), 1u);
    EXPECT_TRUE(std::count(blocked[0].begin(), blocked[0].end(), "Event.DataChange/1/2/256")) << blocked;
    EXPECT_FALSE(std::count(blocked[0].begin(), blocked[0].end(), "Event.DataChange/1/9/1")) << blocked;
    // Answered at once as a newly started engine answers: no write held, no script left.
    int account = 1;
    Received answer = next.Ask(YX_API_IM_GETOPERATIONMODE, &account);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ipc_err_code, 0);
    EXPECT_EQ(answer->ipc_err_result, 0);
    EXPECT_EQ(answer->ipc_task_id, 0);
    // Task ids count from the start again.
    next.Answer("IM.GetOperationMode", json::array({{{"queued", true}, {"hold", true}}}));
    yxPacket request;
    request.ipc_cmd = YX_API_IM_GETOPERATIONMODE;
    request.ipc_data = &account;
    ASSERT_EQ(next.handle_->SendPacket(&request), 0);
    EXPECT_FALSE(next.engine_.wait({{"kind", "queued"}, {"task", 101}}).is_null());
    const json events = next.engine_.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], json({{"kind", "connect"}, {"connection", 1}, {"n", 0}}));
    EXPECT_EQ(next.engine_.violations(), json::array());
}

}  // namespace
}  // namespace im::test
