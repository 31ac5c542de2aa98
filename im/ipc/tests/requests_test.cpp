// Every request the client writes, as the fake engine reads and judges it.
#include <functional>

#include "ipc/event_records.h"
#include "ipc/provision_records.h"
#include "support/client_fixture.h"

namespace im::test {
namespace {

using namespace Yx::ADAPTER;
using nlohmann::json;

// Request records the rows point their packets at.
struct Records {
    int account = 3;
    yxIMUserReq user{2, "buddy@example.net"};
    yxIMUserReq nullUser{2, std::nullopt};
    yxIMSendReq send{2, "buddy@example.net", "hello"};
    yxIMSetPresenceReq presenceFull{1, YX_PRESENCE_AWAY, "out", 2, "later"};
    yxIMSetPresenceReq presenceShort{1, YX_PRESENCE_BUSY, std::nullopt, -1, std::nullopt};
    yxIMSetOperationModeReq mode{1, YX_IM_MODE_ONLINE};
    yxIMRosterObj roster = [] {
        yxIMRosterObj r;
        r.im_userId = "amy";
        r.im_fromSubscription = 2;
        r.im_isDeleteRequest = 1;
        r.im_nickName = "Amy";
        return r;
    }();
    yxIMRosterObj rosterNegatives = [] {
        yxIMRosterObj r;
        r.im_userId = "bob";
        r.im_isDeleteRequest = 2;
        return r;
    }();
    yxIMModifyRosterEntryReq modify{1, &roster};
    yxIMModifyRosterEntryReq modifyNegatives{1, &rosterNegatives};
    YxText search = std::string("am");
    yxIMLoginInfoObj login{1, 0, "s3cret"};
    yxIMSetLoginInfoReq setLogin{4, &login};
    yxIMSetSaveThreadFlagReq saveFlag{1, "amy", 5};
    yxIMSetOenerRosterReq owner{1, "Me"};
    yxAppGetAccountsReq accounts{0, 1};
    YxText msisdn = std::string("4915551234");
    int dormancy = 1;
    yxAppSendLogFilesReq logs{
        2, "logs", std::nullopt, 2, {{1, "a@example.net", "A", 1}, {2, "b@example.net", "B & b", 2}}};
    yxProvGetAvailableConnectorsReq scopes{2, {1, 3}};
    yxProvGetAvailableConnectorsReq noScopes{0, {}};
    yxProvActivateServiceReq activate{2, 283};
    yxProvDeactivateServiceReq deactivate{2, 283, 1};
    yxConnector connector = [] {
        yxConnector c;
        c.prov_scope = 5;
        c.prov_page = 1;
        c.prov_name = "Chat & more";
        c.prov_nocId = 10;
        c.prov_hostId = 20;
        c.prov_connectorId = "im-1";
        c.prov_ispServerId = 7;
        c.prov_ispId = 123456;
        return c;
    }();
    yxProvAddAccountReq addAccount{&connector, std::nullopt, "pa<ss"};
    YxText marketing = std::string("me@example.net");
    yxProvUpdatePasswordReq password{3, "n\xC3\xA9w", 0};
};

struct Row {
    int id;
    const char* cmd;
    std::function<void(Records&, yxPacket&)> fill;
    json expected;  // the ipc_data the engine reads
};

void Pointer(yxPacket& p, void* data) { p.ipc_data = data; }

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {300, "IM.GetRoster", [](Records& r, yxPacket& p) { Pointer(p, &r.account); }, List({Short(3)})},
        {301, "IM.GetMessageThread", [](Records& r, yxPacket& p) { Pointer(p, &r.user); },
         List({Short(2), Str("buddy@example.net")})},
        {302, "IM.GetMessageThreadWithLinks", [](Records& r, yxPacket& p) { Pointer(p, &r.user); },
         List({Short(2), Str("buddy@example.net")})},
        {303, "IM.Send", [](Records& r, yxPacket& p) { Pointer(p, &r.send); },
         List({Short(2), Str("buddy@example.net"), Str("hello")})},
        {304, "IM.SetPresence", [](Records& r, yxPacket& p) { Pointer(p, &r.presenceFull); },
         List({Short(1), Short(2), Str("out"), Short(2), Str("later")})},
        {304, "IM.SetPresence", [](Records& r, yxPacket& p) { Pointer(p, &r.presenceShort); },
         List({Short(1), Short(3), Str("")})},
        {305, "IM.ResetUnreadMessageCount", [](Records& r, yxPacket& p) { Pointer(p, &r.user); },
         List({Short(2), Str("buddy@example.net")})},
        {306, "IM.ClearThread", [](Records& r, yxPacket& p) { Pointer(p, &r.user); },
         List({Short(2), Str("buddy@example.net")})},
        {307, "IM.GetPresence", [](Records& r, yxPacket& p) { Pointer(p, &r.account); }, List({Short(3)})},
        {308, "IM.GetOperationMode", [](Records& r, yxPacket& p) { Pointer(p, &r.account); }, List({Short(3)})},
        {309, "IM.SetOperationMode", [](Records& r, yxPacket& p) { Pointer(p, &r.mode); }, List({Short(1), Short(2)})},
        {310, "IM.GetGatewayStatus", [](Records& r, yxPacket& p) { Pointer(p, &r.account); }, List({Short(3)})},
        {311, "IM.ModifyRosterEntry", [](Records& r, yxPacket& p) { Pointer(p, &r.modify); },
         List({Short(1), Map({{1078278, "im_userId", Str("amy")},
                              {1078283, "im_fromSubscription", Int(2)},
                              {1078277, "im_isDeleteRequest", Bool(true)},
                              {1078279, "im_nickName", Str("Amy")}})})},
        {311, "IM.ModifyRosterEntry", [](Records& r, yxPacket& p) { Pointer(p, &r.modifyNegatives); },
         List({Short(1), Map({{1078278, "im_userId", Str("bob")}})})},
        {318, "IM.GetUnreadMessageCount", [](Records&, yxPacket& p) { yxSetDataInt(p, 4); }, List({Short(4)})},
        {319, "IM.GetAllActiveConversations", [](Records&, yxPacket&) {}, List({})},
        {320, "IM.SearchAllBuddies", [](Records& r, yxPacket& p) { Pointer(p, &r.search); }, List({Str("am")})},
        {321, "IM.GetLoginInfo", [](Records&, yxPacket& p) { yxSetDataInt(p, 4); }, List({Short(4)})},
        {322, "IM.SetLoginInfo", [](Records& r, yxPacket& p) { Pointer(p, &r.setLogin); },
         List({Short(4), Map({{1078307, "im_autoLogin", Bool(true)},
                              {1078308, "im_savePassword", Bool(false)},
                              {1078309, "im_password", Str("s3cret")}})})},
        {323, "IM.GetSaveThreadFlag", [](Records& r, yxPacket& p) { Pointer(p, &r.user); },
         List({Short(2), Str("buddy@example.net")})},
        {324, "IM.SetSaveThreadFlag", [](Records& r, yxPacket& p) { Pointer(p, &r.saveFlag); },
         List({Short(1), Str("amy"), Bool(true)})},
        {325, "IM.NotifyUIRunning", [](Records&, yxPacket& p) { yxSetDataInt(p, 7); }, List({Bool(true)})},
        {326, "IM.SetOwnerRoster", [](Records& r, yxPacket& p) { Pointer(p, &r.owner); }, List({Short(1), Str("Me")})},
        {500, "Application.GetAccounts", [](Records& r, yxPacket& p) { Pointer(p, &r.accounts); },
         List({Bool(false), Bool(true)})},
        {503, "Application.GetMSISDN", [](Records&, yxPacket&) {}, List({})},
        {504, "Application.SetMSISDN", [](Records& r, yxPacket& p) { Pointer(p, &r.msisdn); },
         List({Str("4915551234")})},
        {505, "Application.Obliterate", [](Records&, yxPacket&) {}, List({})},
        {506, "Application.ResetAllData", [](Records&, yxPacket& p) { yxSetDataInt(p, 2); }, List({Short(2)})},
        {507, "Application.UpdateAllData", [](Records&, yxPacket& p) { yxSetDataInt(p, 2); }, List({Short(2)})},
        {508, "Application.SendLogFiles", [](Records& r, yxPacket& p) { Pointer(p, &r.logs); },
         List({Short(2), Map({{1054721, "mail_subject", Str("logs")},
                              {1054722, "mail_body", Null()},
                              {1054726, "mail_to",
                               List({Map({{1054743, "mail_addrId", Int(1)},
                                          {1054740, "mail_addr", Str("a@example.net")},
                                          {1054741, "mail_addrDispName", Str("A")},
                                          {1054742, "mail_addrType", Int(1)}}),
                                     Map({{1054743, "mail_addrId", Int(2)},
                                          {1054740, "mail_addr", Str("b@example.net")},
                                          {1054741, "mail_addrDispName", Str("B & b")},
                                          {1054742, "mail_addrType", Int(2)}})})}})})},
        {509, "Application.EnableConnectivity", [](Records&, yxPacket&) {}, List({})},
        {510, "Application.PauseConnectivity", [](Records&, yxPacket& p) { yxSetDataInt(p, 5); }, List({Int(100000)})},
        {800, "Provision.GetAvailableConnectors", [](Records& r, yxPacket& p) { Pointer(p, &r.scopes); },
         List({List({Int(1), Int(3)})})},
        {800, "Provision.GetAvailableConnectors", [](Records& r, yxPacket& p) { Pointer(p, &r.noScopes); },
         List({List({Null()})})},
        {801, "Provision.GetServices", [](Records& r, yxPacket& p) { Pointer(p, &r.account); }, List({Short(3)})},
        {802, "Provision.ActivateService", [](Records& r, yxPacket& p) { Pointer(p, &r.activate); },
         List({Short(2), Short(283)})},
        {803, "Provision.DeactivateService", [](Records& r, yxPacket& p) { Pointer(p, &r.deactivate); },
         List({Short(2), Short(283), Bool(true)})},
        {804, "Provision.AddAccount", [](Records& r, yxPacket& p) { Pointer(p, &r.addAccount); },
         List({Map({{1050634, "prov_scope", Short(5)},
                    {1050663, "prov_page", Int(1)},
                    {1050635, "prov_name", Str("Chat & more")},
                    {1050673, "prov_ispBrandId", Null()},
                    {1050640, "prov_nocId", Int(10)},
                    {1050641, "prov_hostId", Int(20)},
                    {1050662, "prov_connectorId", Str("im-1")},
                    {1050658, "prov_ispServerId", Int(7)},
                    {1050682, "prov_ispId", V("long", 123456)},
                    {1050644, "prov_username", Null()},
                    {1050639, "prov_password", Str("pa<ss")}})})},
        {805, "Provision.RemoveAccount", [](Records&, yxPacket& p) { yxSetDataInt(p, 9); }, List({Short(9)})},
        {806, "Provision.SendMarketingMail", [](Records& r, yxPacket& p) { Pointer(p, &r.marketing); },
         List({Str("me@example.net")})},
        {807, "Provision.UpdatePassword", [](Records& r, yxPacket& p) { Pointer(p, &r.password); },
         List({Short(3), Str("n\xC3\xA9w"), Bool(false)})},
        {709, "Device.SetFastDormancyEnabled", [](Records& r, yxPacket& p) { Pointer(p, &r.dormancy); },
         List({Bool(true)})},
    };
    return rows;
}

TEST_F(ClientTest, EveryRequestPassesTheEnginesTableCheck)
{
    Start();
    Records records;
    int token = 0;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.cmd);
        const std::size_t since = engine_.eventCount();
        yxPacket packet;
        packet.ipc_cmd = row.id;
        row.fill(records, packet);
        ASSERT_EQ(handle_->SendPacket(&packet), 0);
        ++token;
        EXPECT_EQ(packet.ipc_token, token);
        const json seen = RequestSeen(row.cmd, since);
        ASSERT_FALSE(seen.is_null());
        EXPECT_EQ(seen["ipc_type"], 0);
        EXPECT_EQ(seen["ipc_id"], packet.ipc_task_id);
        EXPECT_EQ(seen["ipc_token"], token);
        EXPECT_EQ(seen["data"], row.expected);
        EXPECT_EQ(seen["keys"], json({1077258, 1077259, 1077260, 1077261, 1077262}));
        packet.ipc_data = nullptr;
        Received(responses_.Take(row.id));
    }
    EXPECT_EQ(engine_.violations(), json::array());
}

// The requests the engine saw from `since` up to a probe that does go out: 1 proves that
// everything sent before the probe was refused unsent; -1 when the probe never came.
int RequestsUpToAProbe(CYxHandleObj& handle, FakeEngine& engine, std::size_t since)
{
    int account = 1;
    yxPacket probe;
    probe.ipc_cmd = YX_API_IM_GETOPERATIONMODE;
    probe.ipc_data = &account;
    if (handle.SendPacket(&probe) != 0 ||
        engine.wait({{"kind", "request"}, {"cmd", "IM.GetOperationMode"}}, 10000, since).is_null()) {
        return -1;
    }
    int requests = 0;
    for (const json& e : engine.events(since)) {
        requests += e["kind"] == "request" ? 1 : 0;
    }
    return requests;
}

TEST_F(ClientTest, RequestsTheClientCannotWriteAreRefusedUnsent)
{
    Start();
    struct Case {
        int id;
        void* data;
        int expected;
    };
    const Case cases[] = {
        {312, nullptr, 203},                         // a buddy command without a command string
        {501, nullptr, 203},                         // GetAppVersion: no row
        {1000, nullptr, 203}, {700, nullptr, -107},  // a Device command with a string but no writer
        {301, nullptr, -107},                        // GetMessageThread without its record
        {311, nullptr, -107}, {709, nullptr, -107}, {800, nullptr, -107}, {804, nullptr, -107}, {807, nullptr, -107},
    };
    const std::size_t since = engine_.eventCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        yxPacket packet;
        packet.ipc_cmd = c.id;
        packet.ipc_data = c.data;
        EXPECT_EQ(handle_->SendPacket(&packet), c.expected);
    }
    EXPECT_EQ(handle_->SendPacket(nullptr), YX_SEND_NULL_PACKET);
    EXPECT_EQ(RequestsUpToAProbe(*handle_, engine_, since), 1);
}

TEST_F(ClientTest, TextsArriveExactly)
{
    Start();
    const std::string texts[] = {
        "a < b && c > d",
        "\"quoted\" and 'single'",
        "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xF0\x9F\x98\x80",  // Hangul and an emoji
        "line one\nline two\r\nend",
        "]]> <![CDATA[ &amp; &#65;",
        "tab\there",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::size_t since = engine_.eventCount();
        yxIMSendReq send{1, text, text};
        yxPacket packet;
        packet.ipc_cmd = YX_API_IM_SEND;
        packet.ipc_data = &send;
        ASSERT_EQ(handle_->SendPacket(&packet), 0);
        const json seen = RequestSeen("IM.Send", since);
        ASSERT_FALSE(seen.is_null());
        EXPECT_EQ(seen["data"], List({Short(1), Str(text), Str(text)}));
    }
    EXPECT_EQ(engine_.violations(), json::array());
}

TEST_F(ClientTest, TextsNoDocumentCanHoldAreRefusedUnsent)
{
    // Written as they stand they make a document the engine refuses, and the request would
    // never be answered although its send succeeded.
    Start();
    const std::string texts[] = {
        std::string("start of heading \x01"), "escape \x1B[0m",
        "a byte that is no UTF-8 \xFF",       "a cut sequence \xE2\x82",
        "a surrogate \xED\xA0\x80",           "a non-character \xEF\xBF\xBE",
        "an overlong slash \xC0\xAF",
    };
    const std::size_t since = engine_.eventCount();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        yxIMSendReq send{1, "amy", text};
        yxPacket packet;
        packet.ipc_cmd = YX_API_IM_SEND;
        packet.ipc_data = &send;
        EXPECT_EQ(handle_->SendPacket(&packet), -107);
        yxIMSendReq badUser{1, text, "hello"};
        packet.ipc_data = &badUser;
        EXPECT_EQ(handle_->SendPacket(&packet), -107);
    }
    EXPECT_EQ(RequestsUpToAProbe(*handle_, engine_, since), 1);
    EXPECT_EQ(engine_.violations(), json::array());
}

TEST_F(ClientTest, CallbackSendOnAClientWithoutResponseCallbackSendsNothing)
{
    handle_ = std::make_unique<CYxHandleObj>();
    ASSERT_EQ(handle_->Construct(&events_, nullptr, "127.0.0.1", 4006, 10), 0);
    int account = 1;
    yxPacket packet;
    packet.ipc_cmd = YX_API_IM_GETROSTER;
    packet.ipc_data = &account;
    EXPECT_EQ(handle_->SendPacket(&packet), YX_SEND_NO_CALLBACK);
    EXPECT_TRUE(engine_.wait({{"kind", "request"}}, 300).is_null());
}

TEST_F(ClientTest, AClientThatCannotConnectIsNotBuilt)
{
    host_ = std::make_unique<kwdhost::Host>("[loopback]\n4006=1\n");
    CYxHandleObj handle;
    EXPECT_EQ(handle.Construct(&events_, &responses_, "127.0.0.1", 4006, 10), -1);
    EXPECT_FALSE(handle.IsAvailable());
}

}  // namespace
}  // namespace im::test
