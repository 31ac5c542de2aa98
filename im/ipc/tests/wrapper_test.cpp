// A command's call holder against the fake engine: request through setters, answer through
// accessors, one answer held at a time.
#include "ipc/command_classes.h"
#include "support/client_fixture.h"

namespace im::test {
namespace {

using namespace Yx::ADAPTER;
using nlohmann::json;

TEST_F(ClientTest, ACallHolderSendsThroughSettersAndReadsThroughAccessors)
{
    Start();
    Answer("Application.GetAccounts",
           json::array({{{"data", List({Map({{1058843, "account_id", Short(6)},
                                             {1058828, "account_name", Str("Chat")},
                                             {1058830, "account_services",
                                              Map({{283, nullptr,
                                                    Map({{1058876, "service_isEnabled", Bool(true)},
                                                         {1078290, "im_gatewayStatus", Int(8)}})}})}})})}},
                        {{"data", List({})}}}));
    CYxIPC<APPLICATION::CGetAccounts> call(*handle_);
    ASSERT_TRUE(call.Init());
    ASSERT_TRUE(call.GetIPCData()->SetIncludeServices(true));
    const std::size_t since = engine_.eventCount();
    ASSERT_EQ(call.SendRequest(), 0);
    EXPECT_EQ(call.GetStatus(), YX_IPC_SENT);
    EXPECT_EQ(RequestSeen("Application.GetAccounts", since)["data"], List({Bool(false), Bool(true)}));
    call.SetRespPacket(responses_.Take(YX_API_APP_GETACCOUNTS));
    EXPECT_EQ(call.GetRespToken(), call.GetReqToken());
    EXPECT_EQ(call.GetRespResult(), 0);
    const APPLICATION::CGetAccounts& accounts = *call.GetIPCData();
    ASSERT_EQ(accounts.GetAccountSize(), 1);
    EXPECT_EQ(accounts.GetId(0), 6);
    EXPECT_STREQ(accounts.GetName(0), "Chat");
    bool enabled = false;
    EXPECT_TRUE(accounts.GetIMServiceIsEnabled(0, enabled));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(accounts.GetIMServiceUnreachableReason(0), YX_UNREACHABLE_LOW_BATTERY);

    // A second answer replaces (and releases) the first; the token is the second send's.
    const int firstToken = call.GetReqToken();
    ASSERT_EQ(call.SendRequest(), 0);
    EXPECT_EQ(call.GetReqToken(), firstToken + 1);
    call.SetRespPacket(responses_.Take(YX_API_APP_GETACCOUNTS));
    EXPECT_EQ(call.GetIPCData()->GetAccountSize(), 0);
    call.Clear();
    EXPECT_EQ(call.GetIPCData()->GetAccountSize(), -1);
    EXPECT_EQ(call.SendRequest(), -1);
}

}  // namespace
}  // namespace im::test
