// The adapter "IM" over real sockets, judged by the IPC client, beside real IM accounts whose
// IM services run: dispatch and the required arguments, message formatting in threads and in
// the new-message event, the account-wide commands and the IM service's events.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "mail_ipc_fixture.h"
#include "relay_codecs.h"
#include "yx/base/security_utils.h"
#include "yx/api/im_api.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/client_accounts/im_service.h"

namespace yx::test {
namespace {

using namespace yx::im;

constexpr int kMarkupList = 0x107038;
constexpr int kBodyKey = 0x10741A;
constexpr int kRosterKey = 0x10741B;
constexpr int kGroupAccount = 0x10281B;
constexpr int kEventData = 0x10701E;

class IMAdapter : public MailIPCTest {
protected:
    void SetUp() override
    {
        // The IM service keeps its roster and threads encrypted under the installation's key.
        ASSERT_TRUE(installFromFile(true));
        startServers(false);
        conn = connect(context->xml, "xml");
    }
    void TearDown() override { YxSecurityUtils::clearInstallationValues(); }
    json call(const std::string& cmd, const std::vector<json>& args) { return ask(conn, "IM." + cmd, list(args)); }
    // An IM account whose IM service started and is ready.
    uint8_t addIMAccount()
    {
        const uint8_t id = addAccount(false, 5);
        startService(id, kServiceId);
        return id;
    }
    // On the loop.
    YxClientInstantMessagingService* imOf(uint8_t id)
    {
        YxClientAccountImpl* account = accountOf(id);
        return account ? dynamic_cast<YxClientInstantMessagingService*>(account->getActiveServiceById(kServiceId))
                       : nullptr;
    }
    // A message from the buddy as the relay's gateway delivers it.
    void receive(uint8_t id, const std::string& from, const std::string* body)
    {
        ui([&] {
            YxInstantMessage message;
            message.setFromUserId(text(from));
            if (body)
                message.setBody(text(*body));
            YxDynamicBufferOutputStream out;
            ASSERT_EQ(message.serializeAll(&out), yx::kOk);
            YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
            ASSERT_EQ(imOf(id)->requestReceived(nullptr, nullptr, kServiceId, kMessageRequest, &in), yx::kOk);
        });
        ASSERT_TRUE(host.Advance(100));
    }
    // A buddy on the account's roster with the nickname and status text given (empty: none).
    void buddy(uint8_t id, const std::string& user, const std::string& nickname, const std::string& status = "")
    {
        ui([&] {
            YxClientRosterEntry entry = imOf(id)->getRosterEntry(text(user), true);
            ASSERT_FALSE(entry.isNull());
            if (!nickname.empty())
                entry.setNickname(text(nickname));
            if (!status.empty())
                entry.setStatusText(text(status));
        });
    }
    // The event, the engine's clock turning until it comes (or two seconds of it pass).
    json awaitEvent(int listener, const std::string& cmd, int since = 0)
    {
        for (int turn = 0; turn < 20; ++turn) {
            EXPECT_TRUE(host.Advance(100));
            const json event = waitFor(listener, {{"cmd", cmd}}, since, 50);
            if (event.is_object())
                return event;
        }
        return json();
    }
    // The request data of the account's task of that type still running, which ends in the
    // state given; null when none came within a second of the engine's clock (the request
    // may still be on its way when this is called).
    YxObject endTask(uint8_t id, uint32_t type, uint8_t state)
    {
        YxObject request;
        bool ended = false;
        for (int turn = 0; turn < 50 && !ended; ++turn) {
            ui([&] {
                YxClientInstantMessagingService* service = imOf(id);
                for (int32_t i = 0; i < service->getLocalTaskCount() && !ended; ++i) {
                    YxClientTask* task = service->getLocalTaskAt(i);
                    if (task->type != type || task->isDone())
                        continue;
                    request = task->getTaskRequestData().clone();
                    ended = true;
                    if (state == Yx_TASK_STATE_CANCELLED)
                        service->cancelTask(task->id);
                    else
                        service->finishTask(task, state, YxObject(), YxError());
                }
            });
            if (!ended) {
                EXPECT_TRUE(host.Advance(20));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return request;
    }
    int mode(int account)
    {
        const json answer = call("GetOperationMode", {shortOf(account)});
        return answer["data"].value("v", -1);
    }
    int conn = 0;
};

// ---- dispatch ----

TEST_F(IMAdapter, ThreadCommandsNeedTheAccountAndTheBuddyAndAReadyService)
{
    const uint8_t mailOnly = addAccount(false);
    const uint8_t id = addIMAccount();
    struct Row {
        const char* cmd;
        std::vector<json> args;
        int code;
        long long result;
    };
    const Row rows[] = {
        {"ClearThread", {shortOf(id), str("amy@im")}, 0, 0},
        {"ResetUnreadMessageCount", {shortOf(id), str("amy@im")}, 0, 0},
        {"ClearThread", {shortOf(id)}, 101, kBadParameter},
        {"ResetUnreadMessageCount", {shortOf(id)}, 101, kBadParameter},
        {"ClearThread", {shortOf(id), null()}, 101, kBadParameter},
        {"ClearThread", {null(), str("amy@im")}, 101, kBadParameter},
        {"ClearThread", {str("1"), str("amy@im")}, 101, kBadParameter},
        {"ClearThread", {shortOf(77), str("amy@im")}, 302, kNotFound},
        {"ClearThread", {shortOf(mailOnly), str("amy@im")}, 302, kNotFound},
        {"GetRoster", {shortOf(mailOnly)}, 302, kNotFound},
        {"Unknown", {shortOf(id)}, 101, kNotSupported},
        {"clearthread", {shortOf(id), str("amy@im")}, 101, kNotSupported},
    };
    for (const Row& row : rows) {
        const json answer = call(row.cmd, row.args);
        EXPECT_EQ(code(answer), row.code) << row.cmd << " " << json(row.args).dump();
        EXPECT_EQ(result(answer), row.result) << row.cmd << " " << json(row.args).dump();
    }
}

TEST_F(IMAdapter, AnAccountIdCountsByItsLowEightBits)
{
    const uint8_t id = addIMAccount();
    ASSERT_EQ(id, 1);
    ui([&] { imOf(id)->setOperationMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED); });
    EXPECT_EQ(mode(257), Yx_IM_MODE_ONLINE);
    EXPECT_EQ(code(call("SetOperationMode", {shortOf(257), shortOf(256 + Yx_IM_MODE_INACTIVE)})), 0);
    ui([&] { EXPECT_EQ(YxGetIMOperationMode(imOf(id)), Yx_IM_MODE_INACTIVE); });
    EXPECT_EQ(code(call("GetRoster", {shortOf(258)})), 302) << "258 is account 2, which does not exist";
}

// ---- commands that queue a task of the IM service ----

TEST_F(IMAdapter, QueuedCommandsHandTheirRecordToTheServiceAndAnswerWhenTheTaskEnds)
{
    const uint8_t id = addIMAccount();
    const json phones = strings({"+15551234567"});
    struct Row {
        const char* cmd;
        std::vector<json> args;
        uint32_t task;
        // The entry's keys besides the user id, as text: "key=value".
        std::vector<std::string> keys;
    };
    const Row rows[] = {
        {"BlockBuddy", {str("amy@im")}, kTaskModifyRoster, {"0x10740b=2"}},
        {"UnblockBuddy", {str("amy@im")}, kTaskModifyRoster, {"0x10740b=1"}},
        {"AcceptBuddyInvite", {str("amy@im")}, kTaskModifyRoster, {"0x10740b=1"}},
        {"DeclineBuddyInvite", {str("amy@im")}, kTaskModifyRoster, {"0x10740b=0"}},
        {"RemoveBuddy", {str("amy@im")}, kTaskModifyRoster, {"0x107405=true"}},
        {"InviteBuddy", {str("amy@im")}, kTaskModifyRoster, {"0x10740c=3"}},
        {"InviteBuddyEx", {str("amy@im"), null(), null()}, kTaskModifyRoster, {"0x10740c=3"}},
        {"InviteBuddyEx", {str("amy@im"), list(), list()}, kTaskModifyRoster, {"0x10740c=3"}},
        {"InviteBuddyEx", {str("amy@im"), phones, null()}, kTaskModifyRoster, {"0x10740c=3", "0x107430=invite"}},
        {"SetBuddyNickname", {str("amy@im"), str("Amy")}, kTaskModifyRoster, {"0x107407=Amy"}},
    };
    for (const Row& row : rows) {
        std::vector<json> args = {shortOf(id)};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const int since = client().order({{"op", "send"},
                                          {"conn", conn},
                                          {"cmd", std::string("IM.") + row.cmd},
                                          {"data", list(args)},
                                          {"id", 77}})["sent"];
        EXPECT_FALSE(waitFor(conn, {{"id", 77}}, since, 100).is_object()) << row.cmd << ": answered before its end";
        const YxObject request = endTask(id, row.task, Yx_TASK_STATE_COMPLETED);
        const json answer = awaitEvent(conn, std::string("IM.") + row.cmd, since);
        ASSERT_TRUE(answer.is_object()) << row.cmd << ": the task's end was never answered";
        EXPECT_EQ(answer["id"], 77);
        EXPECT_EQ(resultOf(answer), json({{"code", 0}, {"result", 0}})) << row.cmd;
        std::vector<std::string> keys;
        ui([&] {
            const YxRosterEntry entry(YxIntArrayMap(request).get(0));
            EXPECT_EQ(utf8(entry.getUserId()), "amy@im") << row.cmd;
            for (int32_t i = 0; i < entry.getCount(); ++i) {
                const int32_t key = entry.getKeyAt(i);
                if (key == yx::records::im::kUserId)
                    continue;
                const YxObject value = entry.getAt(i);
                char hex[16];
                std::snprintf(hex, sizeof hex, "0x%x=", static_cast<unsigned>(key));
                std::string shown = value.getType() == YX_TYPE_INTEGER ? std::to_string(YxInteger(value).getValue())
                                    : value.getType() == YX_TYPE_BOOLEAN
                                        ? (YxBoolean(value).getValue() ? "true" : "false")
                                    : value.getType() == YX_TYPE_STRING ? utf8(YxString(value))
                                                                        : "invite";
                if (shown == "invite") {
                    const YxExternalInviteEntry invite(value);
                    EXPECT_EQ(invite.getPhoneList().getSize(), 1u) << row.cmd;
                    EXPECT_FALSE(invite.hasEmailList()) << "an absent list stays absent";
                }
                keys.push_back(hex + shown);
            }
        });
        EXPECT_EQ(keys, row.keys) << row.cmd;
    }

    // A message goes out as the device's, its body as typed; the short presence form when
    // the inactive presence is null, whatever inactive text came.
    const std::string body = "two\r\n\r\nlines";
    std::vector<YxObject> requests;
    for (const auto& [cmd, args, type] : std::vector<std::tuple<std::string, std::vector<json>, uint32_t>>{
             {"Send", {shortOf(id), str("amy@im"), str(body)}, kTaskSendMessage},
             {"SetPresence",
              {shortOf(id), shortOf(256 + Yx_PRESENCE_AWAY), str("away"), null(), str("gone")},
              kTaskSendPresence},
         }) {
        const int since =
            client().order({{"op", "send"}, {"conn", conn}, {"cmd", "IM." + cmd}, {"data", list(args)}})["sent"];
        requests.push_back(endTask(id, type, Yx_TASK_STATE_FAILED));
        const json answer = awaitEvent(conn, "IM." + cmd, since);
        ASSERT_TRUE(answer.is_object()) << cmd;
        EXPECT_EQ(code(answer), 100) << "a failed task answers its failure: " << answer.dump();
    }
    // The network-change subscription names the account's user; the owner's roster its
    // nickname alone; a client's own entry goes as it came.
    struct Record {
        std::string cmd;
        std::vector<json> args;
        uint32_t task;
        std::string expected;
    };
    const Record records[] = {
        {"SubscribeNetworkChange",
         {shortOf(id), phones},
         kTaskSubscribeNetworkChange,
         "0x107406=user 0x107435=+15551234567"},
        {"SetOwnerRoster", {shortOf(id), str("Me")}, kTaskSendPersonalInfo, "0x107407=Me"},
        {"ModifyRosterEntry",
         {shortOf(id), intMap({{0x107406, str("bob@im")}, {0x107407, str("Bob")}})},
         kTaskModifyRoster,
         "0x107406=bob@im 0x107407=Bob"},
    };
    for (const Record& record : records) {
        const int since = client().order(
            {{"op", "send"}, {"conn", conn}, {"cmd", "IM." + record.cmd}, {"data", list(record.args)}})["sent"];
        YxObject request = endTask(id, record.task, Yx_TASK_STATE_COMPLETED);
        ASSERT_TRUE(awaitEvent(conn, "IM." + record.cmd, since).is_object()) << record.cmd;
        ui([&] {
            YxIntArrayMap map(request);
            if (record.task != kTaskSubscribeNetworkChange)  // an entry travels under key 0
                map = YxIntArrayMap(map.get(0));
            std::string shown;
            for (int32_t i = 0; i < map.getCount(); ++i) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "0x%x=", static_cast<unsigned>(map.getKeyAt(i)));
                const YxObject value = map.getAt(i);
                const YxObject text = value.getType() == YX_TYPE_LIST ? YxObjectList(value).getAt(0) : value;
                shown += (shown.empty() ? "" : " ") + std::string(hex) +
                         (text.getType() == YX_TYPE_STRING ? utf8(YxString(text)) : "?");
            }
            EXPECT_EQ(shown, record.expected) << record.cmd;
        });
    }

    // A command whose task is cancelled is never answered.
    const int since = client().order({{"op", "send"},
                                      {"conn", conn},
                                      {"cmd", "IM.SetOwnerRoster"},
                                      {"data", list({shortOf(id), str("Me")})}})["sent"];
    EXPECT_FALSE(endTask(id, kTaskSendPersonalInfo, Yx_TASK_STATE_CANCELLED).isNull());
    EXPECT_FALSE(awaitEvent(conn, "IM.SetOwnerRoster", since).is_object());
    ui([&] {
        ASSERT_EQ(requests.size(), 2u);
        const YxInstantMessage sent(requests[0]);
        EXPECT_EQ(utf8(sent.getBody()), body);
        EXPECT_EQ(utf8(sent.getToUserId()), "amy@im");
        EXPECT_EQ(sent.getInstantMessageType(), Yx_IM_MESSAGE_FROM_DEVICE);
        EXPECT_TRUE(sent.hasTimestamp());
        const std::string presence = utf8(requests[1].toString());
        EXPECT_EQ(presence.find("gone"), std::string::npos) << "the inactive text went out: " << presence;
        EXPECT_NE(presence.find("away"), std::string::npos) << presence;
    });
}

TEST_F(IMAdapter, ReadsAnswerWhatTheServiceHoldsAndWritesReachIt)
{
    const uint8_t id = addIMAccount();
    ui([&] { imOf(id)->setOperationMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED); });
    const std::string hello = "hello";
    receive(id, "amy@im", &hello);
    receive(id, "amy@im", &hello);

    // The presence summary writes its texts even when they are null.
    const json presence = call("GetPresence", {shortOf(id)})["data"];
    for (long long key : {0x107409LL, 0x10740ALL, 0x107421LL, 0x107422LL, 0x107407LL, 0x10742CLL})
        EXPECT_FALSE(valueAt(presence, key).is_null()) << std::hex << key << " " << presence.dump();
    EXPECT_EQ(valueAt(presence, 0x107407), null());

    EXPECT_EQ(call("GetUnreadMessageCount", {shortOf(id)})["data"], num("int", 2));
    EXPECT_EQ(code(call("ResetUnreadMessageCount", {shortOf(id), str("amy@im")})), 0);
    EXPECT_EQ(call("GetUnreadMessageCount", {shortOf(id)})["data"], num("int", 0));

    const json keep = json{{"t", "bool"}, {"v", true}};
    EXPECT_EQ(call("GetSaveThreadFlag", {shortOf(id), str("amy@im")})["data"], json({{"t", "bool"}, {"v", false}}));
    EXPECT_EQ(code(call("SetSaveThreadFlag", {shortOf(id), str("amy@im"), keep})), 0);
    EXPECT_EQ(call("GetSaveThreadFlag", {shortOf(id), str("amy@im")})["data"], keep);

    const json roster = call("GetRoster", {shortOf(id)})["data"].value("v", json::array());
    ASSERT_EQ(roster.size(), 1u);
    EXPECT_EQ(valueAt(roster[0], 0x107406), str("amy@im"));
    EXPECT_EQ(call("GetMessageThread", {shortOf(id), str("amy@im")})["data"].value("v", json::array()).size(), 2u);
    EXPECT_EQ(code(call("ClearThread", {shortOf(id), str("amy@im")})), 0);
    EXPECT_EQ(call("GetMessageThread", {shortOf(id), str("amy@im")})["data"].value("v", json::array()).size(), 0u);

    // The service's own status (the device offline here), as a notification record.
    int held = -1;
    ui([&] { held = YxGetGatewayStatus(imOf(id)); });
    const json gateway = call("GetGatewayStatus", {shortOf(id)})["data"];
    EXPECT_EQ(gateway.value("t", ""), "int-map");
    EXPECT_EQ(valueAt(gateway, 0x107412), num("int", held));
}

TEST_F(IMAdapter, LoginInformationReachesTheServiceAndObserversNeverSeeItsPassword)
{
    const uint8_t id = addIMAccount();
    const int observer = connect(context->observer, "binary");
    ASSERT_TRUE(ask(observer, "Event.GetFilter", list()).is_object());
    const json login = intMap({{0x107423, json{{"t", "bool"}, {"v", true}}},
                               {0x107424, json{{"t", "bool"}, {"v", true}}},
                               {0x107425, str("s3cret-pass")}});
    EXPECT_EQ(code(call("SetLoginInfo", {shortOf(id), login})), 0);
    ui([&] {
        const YxIMLoginInfo stored = YxGetIMLoginInfo(imOf(id));
        EXPECT_TRUE(stored.getAutoLoginFlag());
        EXPECT_EQ(utf8(stored.getPassword()), "s3cret-pass");
    });
    const json read = call("GetLoginInfo", {shortOf(id)});
    EXPECT_EQ(valueAt(read["data"], 0x107425), str("s3cret-pass")) << "the asking client gets its own";
    ASSERT_TRUE(host.Advance(100));
    const json observed = client().packets(observer);
    ASSERT_GE(observed.size(), 4u) << "both requests and both answers observed";
    EXPECT_EQ(observed.dump().find("s3cret"), std::string::npos) << observed.dump();
    EXPECT_NE(observed.dump().find("*****"), std::string::npos);
}

// ---- message formatting ----

struct FormatRow {
    std::string body;
    std::string formatted;
};

TEST_F(IMAdapter, AThreadWithLinksJoinsParagraphsAndFindsLinksInTheFormattedBody)
{
    const uint8_t id = addIMAccount();
    ui([&] { imOf(id)->setOperationMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED); });
    const std::string linked = "Mail amy@example.com\r\n\r\nor call 555-123-4567";
    const std::string joined = "Mail amy@example.com\ror call 555-123-4567";
    const FormatRow rows[] = {
        {"one\r\n\r\ntwo", "one\rtwo"},
        {"a\r\n\r\n\r\n\r\nb", "a\r\rb"},
        {"x\r\n\r\n\r\ny", "x\r\r\ny"},
        {"lone\r\nbreak", "lone\r\nbreak"},
        {linked, joined},
        {"", ""},
    };
    for (const FormatRow& row : rows)
        receive(id, "amy@im", &row.body);
    receive(id, "amy@im", nullptr);

    const json plain = call("GetMessageThread", {shortOf(id), str("amy@im")});
    const json formatted = call("GetMessageThreadWithLinks", {shortOf(id), str("amy@im")});
    ASSERT_EQ(code(formatted), 0);
    const json stored = plain["data"].value("v", json::array());
    const json shown = formatted["data"].value("v", json::array());
    ASSERT_EQ(shown.size(), std::size(rows) + 1);
    ASSERT_EQ(stored.size(), shown.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(valueAt(shown[i], kBodyKey).value("v", "<none>"), rows[i].formatted) << i;
        EXPECT_EQ(valueAt(stored[i], kBodyKey).value("v", "<none>"), rows[i].body) << "the thread keeps it: " << i;
        EXPECT_EQ(valueAt(shown[i], kMarkupList).value("t", ""), "list") << i;
        EXPECT_TRUE(valueAt(stored[i], kMarkupList).is_null()) << i;
    }
    // The empty body has an empty list; the message without a body keeps no body and gets none.
    EXPECT_EQ(valueAt(shown[5], kMarkupList).value("v", json::array()).size(), 0u);
    EXPECT_TRUE(valueAt(shown[6], kBodyKey).is_null());
    EXPECT_TRUE(valueAt(shown[6], kMarkupList).is_null());

    // An address, then a phone number, counted in the formatted body.
    const json links = valueAt(shown[4], kMarkupList).value("v", json::array());
    ASSERT_EQ(links.size(), 2u) << links.dump();
    struct Expected {
        int type;
        std::string text;
    };
    const Expected expected[] = {{2, "amy@example.com"}, {6, "555-123-4567"}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(valueAt(links[i], 0x107039).value("v", -1), expected[i].type) << i;
        const int offset = valueAt(links[i], 0x10703A).value("v", -1);
        const int length = valueAt(links[i], 0x10703B).value("v", -1);
        ASSERT_GE(offset, 0);
        ASSERT_LE(static_cast<size_t>(offset + length), joined.size());
        // Where a link starts and ends is the parser's decision; it holds the whole text.
        EXPECT_NE(joined.substr(offset, length).find(expected[i].text), std::string::npos)
            << i << ": " << joined.substr(offset, length);
    }
}

// ---- every IM account ----

TEST_F(IMAdapter, TheBuddySearchIsCaseBlindAndAnEmptyTextMatchesNothing)
{
    const uint8_t first = addIMAccount();
    addAccount(false);  // a mail account: never a group
    const uint8_t second = addIMAccount();
    buddy(first, "amy@im", "AMY Lee");
    buddy(first, "bob@im", "", "out with AMY");
    buddy(first, "carl@im", "Carl");
    buddy(second, "dana.amy@im", "Dana");
    buddy(second, "eve@im", "Eve");
    struct Row {
        std::string text;
        std::vector<std::string> first, second;
    };
    const Row rows[] = {
        {"amy", {"amy@im", "bob@im"}, {"dana.amy@im"}},
        {"aMy lEE", {"amy@im"}, {}},
        {"CARL", {"carl@im"}, {}},
        {"nobody", {}, {}},
        {"", {}, {}},
    };
    for (const Row& row : rows) {
        const json answer = call("SearchAllBuddies", {str(row.text)});
        ASSERT_EQ(code(answer), 0);
        const json groups = answer["data"].value("v", json::array());
        ASSERT_EQ(groups.size(), 2u) << "every IM account has a group: " << row.text;
        std::vector<std::vector<std::string>> users(2);
        for (size_t g = 0; g < 2; ++g)
            for (const json& entry : valueAt(groups[g], kRosterKey).value("v", json::array()))
                users[g].push_back(valueAt(entry, 0x107406).value("v", ""));
        EXPECT_EQ(valueAt(groups[0], kGroupAccount).value("v", -1), first);
        EXPECT_EQ(valueAt(groups[1], kGroupAccount).value("v", -1), second);
        EXPECT_EQ(users[0], row.first) << row.text;
        EXPECT_EQ(users[1], row.second) << row.text;
    }
}

TEST_F(IMAdapter, ActiveConversationsAreTheBuddiesWithALastMessage)
{
    EXPECT_EQ(call("GetAllActiveConversations", {})["data"].value("v", json::array()).size(), 0u)
        << "no IM account, no group";
    const uint8_t id = addIMAccount();
    ui([&] { imOf(id)->setOperationMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED); });
    buddy(id, "quiet@im", "Quiet");
    const std::string hello = "hello";
    receive(id, "talker@im", &hello);
    addAccount(false, 5);  // an IM account whose service never started: no group
    const json groups = call("GetAllActiveConversations", {})["data"].value("v", json::array());
    ASSERT_EQ(groups.size(), 1u);
    const json entries = valueAt(groups[0], kRosterKey).value("v", json::array());
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(valueAt(entries[0], 0x107406).value("v", ""), "talker@im");
}

TEST_F(IMAdapter, TheUserInterfaceComingAndGoingMovesEveryAccountThatIsNotOffline)
{
    struct Row {
        YxIMOperationMode before;
        bool autoLogin;
        bool running;
        YxIMOperationMode after;
    };
    const Row rows[] = {
        {Yx_IM_MODE_ONLINE, false, false, Yx_IM_MODE_OFFLINE},   {Yx_IM_MODE_ONLINE, true, false, Yx_IM_MODE_INACTIVE},
        {Yx_IM_MODE_INACTIVE, false, false, Yx_IM_MODE_OFFLINE}, {Yx_IM_MODE_INACTIVE, true, true, Yx_IM_MODE_ONLINE},
        {Yx_IM_MODE_OFFLINE, true, true, Yx_IM_MODE_OFFLINE},    {Yx_IM_MODE_OFFLINE, true, false, Yx_IM_MODE_OFFLINE},
    };
    std::vector<uint8_t> ids;
    for (size_t i = 0; i < std::size(rows); ++i)
        ids.push_back(addIMAccount());
    for (bool running : {false, true}) {
        for (size_t i = 0; i < std::size(rows); ++i)
            ui([&] {
                YxIMLoginInfo login;
                login.setAutoLoginFlag(rows[i].autoLogin);
                imOf(ids[i])->setLoginInfo(login);
                imOf(ids[i])->setOperationMode(rows[i].before, Yx_REASON_UI_ORIGINATED);
            });
        const json answer = call("NotifyUIRunning", {json{{"t", "bool"}, {"v", running}}});
        EXPECT_EQ(code(answer), 0);
        EXPECT_EQ(answer["data"], list()) << answer.dump();
        for (size_t i = 0; i < std::size(rows); ++i)
            if (rows[i].running == running)
                EXPECT_EQ(mode(ids[i]), rows[i].after) << "row " << i;
    }
}

// ---- events ----

TEST_F(IMAdapter, OnlyTheLastOfTwoGatewayNotificationsBecomesAnEvent)
{
    const uint8_t id = addIMAccount();
    const int listener = connectHeld(context->xml, "xml");
    ASSERT_TRUE(host.Advance(200));
    const size_t before = client().packets(listener).size();
    ui([&] {
        imOf(id)->emitGatewayStatusNotification(Yx_GATEWAY_OFFLINE, YxError());
        imOf(id)->emitGatewayStatusNotification(Yx_GATEWAY_ONLINE, YxError(5, 0xC0010004));
    });
    const json event = awaitEvent(listener, "Event.IMGatewayStatus");
    ASSERT_TRUE(event.is_object());
    EXPECT_EQ(valueAt(event["data"], 0x107018), shortOf(id));
    EXPECT_EQ(valueAt(valueAt(event["data"], kEventData), 0x107412).value("v", -1), Yx_GATEWAY_ONLINE);
    EXPECT_FALSE(valueAt(event["data"], 0x107411).is_null()) << "the error came with the status";
    int gatewayEvents = 0;
    const json seen = client().packets(listener);
    for (size_t i = before; i < seen.size(); ++i)
        gatewayEvents += seen[i].value("cmd", "") == "Event.IMGatewayStatus";
    EXPECT_EQ(gatewayEvents, 1) << "the cancelled notification made an event";

    // Without an error: the account and the status alone.
    const int since = static_cast<int>(client().packets(listener).size());
    ui([&] { imOf(id)->emitGatewayStatusNotification(Yx_GATEWAY_UNREACHABLE, YxError()); });
    const json plain = awaitEvent(listener, "Event.IMGatewayStatus", since);
    ASSERT_TRUE(plain.is_object());
    EXPECT_EQ(plain["data"].value("v", json::array()).size(), 2u) << plain.dump();
}

TEST_F(IMAdapter, ANewMessageArrivesFormattedWithItsLinks)
{
    const uint8_t id = addIMAccount();
    ui([&] { imOf(id)->setOperationMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED); });
    const std::string body = "see www.example.com\r\n\r\nbye";
    receive(id, "amy@im", &body);
    const json event = awaitEvent(conn, "Event.IMNewMessage");
    ASSERT_TRUE(event.is_object());
    EXPECT_EQ(valueAt(event["data"], 0x107018), shortOf(id));
    const json message = valueAt(event["data"], kEventData);
    EXPECT_EQ(valueAt(message, kBodyKey).value("v", ""), "see www.example.com\rbye");
    const json links = valueAt(message, kMarkupList).value("v", json::array());
    ASSERT_EQ(links.size(), 1u) << message.dump();
    EXPECT_EQ(valueAt(links[0], 0x107039).value("v", -1), 4);
    EXPECT_EQ(valueAt(links[0], 0x10703A).value("v", -1), 4);
    // The stored thread keeps what came.
    const json thread = call("GetMessageThread", {shortOf(id), str("amy@im")})["data"].value("v", json::array());
    ASSERT_EQ(thread.size(), 1u);
    EXPECT_EQ(valueAt(thread[0], kBodyKey).value("v", ""), body);
}

TEST_F(IMAdapter, NotificationsOfAnotherContentMakeNoIMEvent)
{
    const uint8_t mail = addAccount(true);
    const uint8_t id = addIMAccount();
    const int since = static_cast<int>(client().packets(conn).size());
    ui([&] {
        YxInstantMessage message;
        message.setBody(YxString(u"not instant"));
        mailOf(mail)->addLocalAsyncTask(kTaskNewMessage, message, 0, true);
        YxObjectList status;
        status.add(YxGatewayStatusNotification());
        status.add(YxError());
        mailOf(mail)->addLocalAsyncTask(kTaskGatewayStatus, status, 0, true);
    });
    ASSERT_TRUE(host.Advance(400));
    // The IM account's own notification after them is the first IM event the client hears.
    ui([&] { imOf(id)->emitOperationModeNotification(Yx_IM_MODE_ONLINE, Yx_REASON_ACTIVITY_DETECTED); });
    const json mode = awaitEvent(conn, "Event.IMOperationMode", since);
    ASSERT_TRUE(mode.is_object());
    EXPECT_EQ(valueAt(mode["data"], 0x107413), shortOf(Yx_IM_MODE_ONLINE));
    EXPECT_EQ(valueAt(mode["data"], 0x107426), shortOf(Yx_REASON_ACTIVITY_DETECTED));
    const json seen = client().packets(conn);
    for (size_t i = static_cast<size_t>(since); i < seen.size(); ++i) {
        const std::string cmd = seen[i].value("cmd", "");
        EXPECT_TRUE(cmd != "Event.IMNewMessage" && cmd != "Event.IMGatewayStatus") << seen[i].dump();
    }
}

TEST_F(IMAdapter, RosterAndOwnerNotificationsCarryOnlyWhatTheEntryHas)
{
    const uint8_t id = addIMAccount();
    ui([&] {
        YxClientRosterEntry changed;
        changed.setUserId(YxString(u"amy@im"));
        YxObjectList entries;
        entries.add(changed);
        imOf(id)->addLocalAsyncTask(kTaskRosterEntryChanged, entries, 0, false);
    });
    const json roster = awaitEvent(conn, "Event.IMRosterUpdated");
    ASSERT_TRUE(roster.is_object());
    EXPECT_EQ(valueAt(roster["data"], 0x107018), shortOf(id));
    const json entries = valueAt(roster["data"], kEventData).value("v", json::array());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(valueAt(entries[0], 0x107406), str("amy@im"));

    ui([&] {
        YxClientRosterEntry owner;
        owner.setStatusText(YxString(u"at work"));
        imOf(id)->emitOwnerInfoChangeNotification(owner);
    });
    const json owner = awaitEvent(conn, "Event.IMOwnerRoster");
    ASSERT_TRUE(owner.is_object());
    EXPECT_EQ(valueAt(owner["data"], 0x107018), shortOf(id));
    EXPECT_EQ(valueAt(owner["data"], 0x10740A), str("at work"));
    EXPECT_TRUE(valueAt(owner["data"], 0x107407).is_null()) << "no nickname, no key: " << owner.dump();
    EXPECT_TRUE(valueAt(owner["data"], 0x10742C).is_null()) << owner.dump();
}

}  // namespace
}  // namespace yx::test
