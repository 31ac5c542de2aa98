// Answers the fake engine was told to give, read back through the client's records.
#include "ipc/event_records.h"
#include "ipc/provision_records.h"
#include "support/client_fixture.h"

namespace im::test {
namespace {

using namespace Yx::ADAPTER;
using nlohmann::json;

json LastMessage(const std::string& body, long long stamp)
{
    return Map({{1078298, "im_body", Str(body)},
                {1078293, "im_fromUserId", Str("them")},
                {1078294, "im_toUserId", Str("me")},
                {1078280, "im_timestamp", V("date-time", stamp)}});
}

json RosterEntry(int i)
{
    const std::string id = "buddy" + std::to_string(i);
    std::vector<E> entries = {{1078278, "im_userId", Str(id)},
                              {1078279, "im_nickName", Str("Nick <" + std::to_string(i) + ">")},
                              {1078281, "im_presenceType", Int(i % 8)},
                              {1078282, "im_statusText", Str("status " + std::to_string(i))},
                              {1078285, "im_groups", List({Str("Friends"), Str("Work")})},
                              {1078304, "im_unreadMessageCount", Int(i)},
                              {1078316, "im_avatarFilePath", Str("/Media/a" + std::to_string(i))}};
    if (i % 2 == 0) {
        entries.push_back({1078283, "im_fromSubscription", Int(1)});
        entries.push_back({1078284, "im_toSubscription", Int(3)});
        entries.push_back({1078303, "im_lastMessage", LastMessage("hi " + std::to_string(i), 1000LL * i)});
    }
    return Map(std::move(entries));
}

TEST_F(ClientTest, ARosterOfTwoHundredEntriesReadsBackAsSent)
{
    Start();
    std::vector<json> entries;
    for (int i = 0; i < 200; ++i) {
        entries.push_back(RosterEntry(i));
    }
    Answer("IM.GetRoster", json::array({{{"data", List(entries)}}}));
    int account = 1;
    yxPacket request;
    request.ipc_cmd = YX_API_IM_GETROSTER;
    request.ipc_data = &account;
    Received answer = Exchange(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ipc_token, request.ipc_token);
    const auto& roster = *static_cast<yxGetRosterResp*>(answer->ipc_data);
    ASSERT_EQ(roster.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        const yxRosterSax& e = roster[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.im_userId, "buddy" + std::to_string(i));
        EXPECT_EQ(e.im_nickName, "Nick <" + std::to_string(i) + ">");
        EXPECT_EQ(e.im_presenceType, i % 8);
        EXPECT_EQ(e.im_statusText, "status " + std::to_string(i));
        EXPECT_EQ(e.im_groups, "FriendsWork");
        EXPECT_EQ(e.im_unreadMessageCount, i);
        EXPECT_EQ(e.im_avatorPath, "/Media/a" + std::to_string(i));
        if (i % 2 == 0) {
            EXPECT_EQ(e.im_fromSubscription, 1);
            EXPECT_EQ(e.im_toSubscription, 3);
            EXPECT_EQ(e.im_body, "hi " + std::to_string(i));
            EXPECT_EQ(e.im_timestamp, std::to_string(1000LL * i));
        } else {
            EXPECT_EQ(e.im_fromSubscription, -1);
            EXPECT_EQ(e.im_toSubscription, -1);
            EXPECT_FALSE(e.im_body);
            EXPECT_FALSE(e.im_timestamp);
        }
    }
}

TEST_F(ClientTest, ThreadsAndConversationsReadBackAsSent)
{
    Start();
    const json message = Map({{1078292, "im_messageType", Int(1)},
                              {1078298, "im_body", Str("see http://x.example")},
                              {1078293, "im_fromUserId", Str("amy")},
                              {1078294, "im_toUserId", Str("me")},
                              {1078280, "im_timestamp", V("date-time", 1234)},
                              {1077304, "ipc_markup_linklist",
                               List({Map({{1077305, "ipc_markup_type", Int(4)},
                                          {1077307, "ipc_markup_length", Int(16)},
                                          {1077306, "ipc_markup_offset", Int(4)}}),
                                     Map({{1077305, "ipc_markup_type", Int(2)},
                                          {1077307, "ipc_markup_length", Int(3)},
                                          {1077306, "ipc_markup_offset", Int(1)}})})}});
    Answer("IM.GetMessageThread", json::array({{{"data", List({message, message})}}}));
    Answer("IM.GetMessageThreadWithLinks", json::array({{{"data", List({message})}}}));
    const json pair = Map({{1058843, "account_id", Short(1)}, {1078299, "im_roster", List({RosterEntry(2)})}});
    const json emptyPair = Map({{1058843, "account_id", Short(2)}, {1078299, "im_roster", List({})}});
    Answer("IM.GetAllActiveConversations", json::array({{{"data", List({pair, emptyPair})}}}));

    yxIMUserReq user{1, "amy"};
    Received threadAnswer = Ask(YX_API_IM_GETMESSAGETHREAD, &user);
    ASSERT_TRUE(threadAnswer);
    const auto& messages = *static_cast<yxGetMessageThreadResp*>(threadAnswer->ipc_data);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].im_body, "see http://x.example");
    EXPECT_EQ(messages[1].im_fromUserId, "amy");
    EXPECT_EQ(messages[1].im_timestamp, "1234");

    Received linksAnswer = Ask(YX_API_IM_GETMESSAGETHREADWITHLINKS, &user);
    ASSERT_TRUE(linksAnswer);
    const auto& withLinks = *static_cast<yxIMGetMessageThreadWithLinksResp*>(linksAnswer->ipc_data);
    ASSERT_EQ(withLinks.size, 1);
    const yxIMMessageObj& m = withLinks.IMMessageObjPtr[0];
    EXPECT_EQ(m.im_messageType, 1);
    EXPECT_EQ(m.im_toUserId, "me");
    ASSERT_EQ(m.linklist_cnt, 2);
    EXPECT_EQ(m.IMMarkupLinklistPtr[0].ipc_markup_type, 4);
    EXPECT_EQ(m.IMMarkupLinklistPtr[0].ipc_markup_length, 16);
    EXPECT_EQ(m.IMMarkupLinklistPtr[0].ipc_markup_offset, 4);
    EXPECT_EQ(m.IMMarkupLinklistPtr[1].ipc_markup_type, 2);

    yxPacket conversations;
    conversations.ipc_cmd = YX_API_IM_GETALLACTIVECONVERSATIONS;
    Received conversationsAnswer = Exchange(conversations);
    ASSERT_TRUE(conversationsAnswer);
    const auto& all = *static_cast<yxIMGetAllActiveConversationsResp*>(conversationsAnswer->ipc_data);
    ASSERT_EQ(all.size, 2);
    EXPECT_EQ(all.IMRosterPairsObjPtr[0].accountId, 1);
    ASSERT_EQ(all.IMRosterPairsObjPtr[0].roster_cnt, 1);
    const yxIMRosterObj& buddy = all.IMRosterPairsObjPtr[0].IMRosterObjPtr[0];
    EXPECT_EQ(buddy.im_userId, "buddy2");
    EXPECT_EQ(buddy.group_num, 2);
    EXPECT_EQ(buddy.im_groupList[1], "Work");
    EXPECT_EQ(buddy.im_toSubscription, 3);
    ASSERT_EQ(buddy.IMMessageObjPtr.size(), 1u);
    EXPECT_EQ(buddy.IMMessageObjPtr[0].im_body, "hi 2");
    EXPECT_EQ(all.IMRosterPairsObjPtr[1].accountId, 2);
    EXPECT_EQ(all.IMRosterPairsObjPtr[1].roster_cnt, 0);
}

TEST_F(ClientTest, SingleValuesReadBackAsSent)
{
    Start();
    Answer("IM.GetPresence", json::array({{{"data", Map({{1078281, "im_presenceType", Int(2)},
                                                         {1078282, "im_statusText", Str("lunch")},
                                                         {1078305, "im_inactivePresenceType", Int(7)},
                                                         {1078306, "im_inactiveStatusText", Str("gone")},
                                                         {1078279, "im_nickName", Str("Me")},
                                                         {1078316, "im_avatarFilePath", Str("/Media/me")}})}}}));
    Answer("IM.GetGatewayStatus", json::array({{{"data", Map({{1078290, "im_gatewayStatus", Int(3)}})}}}));
    Answer("IM.GetOperationMode", json::array({{{"data", Short(2)}}}));
    Answer("IM.GetUnreadMessageCount", json::array({{{"data", Int(17)}}}));
    Answer("IM.GetSaveThreadFlag", json::array({{{"data", Bool(true)}}}));
    Answer("IM.GetLoginInfo", json::array({{{"data", Map({{1078307, "im_autoLogin", Bool(true)},
                                                          {1078308, "im_savePassword", Bool(false)},
                                                          {1078309, "im_password", Str("pw&<")}})}}}));
    Answer("Application.GetMSISDN", json::array({{{"data", Str("4915551234")}}}));

    int account = 4;
    Received presence = Ask(YX_API_IM_GETPRESENCE, &account);
    ASSERT_TRUE(presence);
    const auto& p = *static_cast<yxIMGetPresenceResp*>(presence->ipc_data);
    EXPECT_EQ(p.im_presenceType, 2);
    EXPECT_EQ(p.im_statusText, "lunch");
    EXPECT_EQ(p.im_inactivePresenceType, 7);
    EXPECT_EQ(p.im_inactiveStatusText, "gone");
    EXPECT_EQ(p.im_nickName, "Me");
    EXPECT_EQ(p.im_AvatarPath, "/Media/me");
    EXPECT_EQ(p.im_nAccountId, 4);

    Received gateway = Ask(YX_API_IM_GETGATEWAYSTATUS, &account);
    ASSERT_TRUE(gateway);
    EXPECT_EQ(*static_cast<int*>(gateway->ipc_data), YX_GATEWAY_OVERTAKEN);
    Received mode = Ask(YX_API_IM_GETOPERATIONMODE, &account);
    ASSERT_TRUE(mode);
    EXPECT_EQ(*static_cast<int*>(mode->ipc_data), YX_IM_MODE_ONLINE);

    yxPacket unread;
    unread.ipc_cmd = YX_API_IM_GETUNREADMESSAGECOUNT;
    yxSetDataInt(unread, 4);
    Received unreadAnswer = Exchange(unread);
    ASSERT_TRUE(unreadAnswer);
    EXPECT_EQ(yxDataInt(*unreadAnswer), 17);

    yxIMUserReq user{4, "amy"};
    Received flag = Ask(YX_API_IM_GETSAVETHREADFLAG, &user);
    ASSERT_TRUE(flag);
    EXPECT_EQ(yxDataInt(*flag), 1);

    yxPacket login;
    login.ipc_cmd = YX_API_IM_GETLOGININFO;
    yxSetDataInt(login, 4);
    Received loginAnswer = Exchange(login);
    ASSERT_TRUE(loginAnswer);
    const auto& info = *static_cast<yxIMLoginInfoObj*>(loginAnswer->ipc_data);
    EXPECT_EQ(info.im_autoLogin, 1);
    EXPECT_EQ(info.im_savePassword, 0);
    EXPECT_EQ(info.im_password, "pw&<");

    Received msisdn = Ask(YX_API_APP_GETMSISDN, nullptr);
    ASSERT_TRUE(msisdn);
    EXPECT_EQ(*static_cast<YxText*>(msisdn->ipc_data), "4915551234");
}

json Account(int id, const std::string& name, std::optional<bool> imEnabled)
{
    std::vector<E> services;
    if (imEnabled) {
        services.push_back({283, nullptr,
                            Map({{1058876, "service_isEnabled", Bool(*imEnabled)},
                                 {1078281, "im_presenceType", Int(1)},
                                 {1078282, "im_statusText", Str("here " + name)},
                                 {1078290, "im_gatewayStatus", Int(1)},
                                 {1078291, "im_operationMode", Int(2)}})});
    }
    services.push_back({256, nullptr, Map({{1058876, "service_isEnabled", Bool(true)}})});
    return Map({{1058828, "account_name", Str(name)},
                {1058817, "account_loginUsername", Str(name + "@example.net")},
                {1058843, "account_id", Short(id)},
                {1058850, "account_ispType", Int(9)},
                {1058860, "account_brandId", Str("brand")},
                {1058830, "account_services", Map(std::move(services))}});
}

TEST_F(ClientTest, AccountsWithTheirImServiceOnAreListed)
{
    Start();
    Answer("Application.GetAccounts",
           json::array({{{"data", List({Account(1, "on", true), Account(2, "off", false), Account(3, "none", {}),
                                        Account(4, "also", true)})}}}));
    yxAppGetAccountsReq request{0, 1};
    Received answer = Ask(YX_API_APP_GETACCOUNTS, &request);
    ASSERT_TRUE(answer);
    const auto& accounts = *static_cast<yxAppGetAccountsResp*>(answer->ipc_data);
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].commonObj.id, 1);
    EXPECT_EQ(accounts[0].commonObj.name, "on");
    EXPECT_EQ(accounts[0].commonObj.loginUsername, "on@example.net");
    EXPECT_EQ(accounts[0].commonObj.ispType, 9);
    EXPECT_EQ(accounts[0].commonObj.brandId, "brand");
    ASSERT_EQ(accounts[0].vServiceObj.size(), 1u);
    EXPECT_EQ(accounts[0].vServiceObj[0].service_key, 283);
    EXPECT_EQ(accounts[0].vServiceObj[0].im_statusText, "here on");
    EXPECT_EQ(accounts[0].vServiceObj[0].im_gatewayStatus, 1);
    EXPECT_EQ(accounts[0].vServiceObj[0].im_operationMode, 2);
    EXPECT_EQ(accounts[1].commonObj.id, 4);
}

TEST_F(ClientTest, AQueuedAnswerNeverReachesTheCallbackItsFinalAnswerDoes)
{
    Start();
    Answer("IM.Send", json::array({{{"queued", true}, {"task", 12}, {"hold", true}, {"result", 0}}}));
    yxIMSendReq send{1, "amy", "hi"};
    yxPacket packet;
    packet.ipc_cmd = YX_API_IM_SEND;
    packet.ipc_data = &send;
    ASSERT_EQ(handle_->SendPacket(&packet), 0);
    ASSERT_FALSE(engine_.wait({{"kind", "queued"}, {"task", 12}}).is_null());
    EXPECT_FALSE(Received(responses_.Take(0, std::chrono::milliseconds(300))));
    ASSERT_TRUE(engine_.request({{"op", "complete"}, {"task", 12}}).value("ok", false));
    Received final(responses_.Take(YX_API_IM_SEND));
    ASSERT_TRUE(final);
    EXPECT_EQ(final->ipc_task_id, 12);
    EXPECT_EQ(final->ipc_err_result, 0);
    EXPECT_EQ(final->ipc_token, packet.ipc_token);
    EXPECT_EQ(responses_.Count(), 0u);
}

TEST_F(ClientTest, EngineErrorsReachTheCallerWithTheirDescription)
{
    Start();
    Answer("IM.SetOperationMode",
           json::array({{{"code", 101}, {"result", 0xC0010002LL}, {"desc", "argument 2 is the \"wrong\" type"}}}));
    yxIMSetOperationModeReq mode{1, 2};
    Received answer = Ask(YX_API_IM_SETOPERATIONMODE, &mode);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ipc_err_code, 101);
    EXPECT_EQ(static_cast<unsigned>(answer->ipc_err_result), 0xC0010002u);
    EXPECT_EQ(answer->ipc_err_desc, "argument 2 is the \"wrong\" type");
}

json Connector(const std::string& name, int depth)
{
    std::vector<E> entries = {
        {1050634, "prov_scope", Short(depth)},
        {1050635, "prov_name", Str(name)},
        {1050682, "prov_ispId", V("long", 99)},
        {1050700, "prov_ispCertRequired", Bool(true)},
        {1050702, "prov_ispServers",
         List({Map({{1050658, "prov_ispServerId", Int(depth)}, {1050673, "prov_ispBrandId", Str("brand-" + name)}})})}};
    if (depth < 3) {
        entries.push_back({1050701, "prov_subconnectors",
                           List({Connector(name + ".a", depth + 1), Connector(name + ".b", depth + 1)})});
    }
    return Map(std::move(entries));
}

TEST_F(ClientTest, ConnectorsThreeLevelsDeepReadBackWhole)
{
    Start();
    Answer("Provision.GetAvailableConnectors",
           json::array({{{"data", Map({{1050660, "prov_connectors", List({Connector("top", 1)})}})}}}));
    yxProvGetAvailableConnectorsReq request{1, {5}};
    Received answer = Ask(YX_API_PROV_GETAVAILABLECONNECTORS, &request);
    ASSERT_TRUE(answer);
    const auto& resp = *static_cast<yxProvGetAvailableConnectorsResp*>(answer->ipc_data);
    ASSERT_EQ(resp.size, 1);
    const yxConnector& top = resp.list[0];
    EXPECT_EQ(top.prov_name, "top");
    EXPECT_EQ(top.prov_ispId, 99);
    EXPECT_EQ(top.prov_ispCertRequired, 1);
    ASSERT_EQ(top.subconn_size, 2);
    const yxConnector& third = top.subconnector_list[1].subconnector_list[0];
    EXPECT_EQ(third.prov_name, "top.b.a");
    EXPECT_EQ(third.prov_scope, 3);
    ASSERT_EQ(third.ispServers_size, 1);  // past 256 characters of path: still read
    EXPECT_EQ(third.ispServer_list[0].prov_ispBrandId, "brand-top.b.a");
    EXPECT_EQ(third.ispServer_list[0].prov_ispServerId, 3);
}

TEST_F(ClientTest, ServicesAndProvisioningValuesReadBack)
{
    Start();
    Answer(
        "Provision.GetServices",
        json::array(
            {{{"data", Map({{7, nullptr,
                             Map({{1058876, "service_isEnabled", Bool(true)}, {1058877, "service_desc", Str("Mail")}})},
                            {283, nullptr, Map({{1058876, "service_isEnabled", Bool(false)}})}})}}}));
    Answer("Provision.AddAccount", json::array({{{"data", Short(12)}}}));
    Answer("Provision.UpdatePassword", json::array({{{"data", Short(3)}}}));
    int account = 1;
    Received servicesAnswer = Ask(YX_API_PROV_GETSERVICES, &account);
    ASSERT_TRUE(servicesAnswer);
    const auto& list = *static_cast<yxProvGetServicesResp*>(servicesAnswer->ipc_data);
    ASSERT_EQ(list.size, 2);
    EXPECT_EQ(list.list[0].contentId, 7);
    EXPECT_EQ(list.list[0].service_isEnabled, 1);
    EXPECT_EQ(list.list[0].service_desc, "Mail");
    EXPECT_EQ(list.list[1].contentId, 283);
    EXPECT_EQ(list.list[1].service_isEnabled, 0);

    yxConnector connector;
    yxProvAddAccountReq add{&connector, std::string("me"), std::string("pw")};
    Received added = Ask(YX_API_PROV_ADDACCOUNT, &add);
    ASSERT_TRUE(added);
    EXPECT_EQ(*static_cast<int*>(added->ipc_data), 12);

    yxProvUpdatePasswordReq update{3, std::string("pw"), 1};
    Received updated = Ask(YX_API_PROV_UPDATEPASSWORD, &update);
    ASSERT_TRUE(updated);
    EXPECT_EQ(yxDataInt(*updated), 3);
}

}  // namespace
}  // namespace im::test
