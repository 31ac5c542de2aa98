// The adapter "Mail" over real sockets, judged by the IPC client, beside real mail services
// whose store is the platform's SQLite files: dispatch and features, folders, message content,
// lists and counts, conversations and senders.
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "testing/case_sample.h"
#include "mail_ipc_fixture.h"
#include "yx/api/settings_api.h"
#include "kwd/host/write_faults.h"
#include "yx/records/appointment.h"
#include "yx/records/meeting_participant.h"
#include "yx/records/text_view_parser.h"

// The engine's own factory, which the mail stores' library brings in and these tests never run.
YxClientContext* YxClientContext::create(void*) { return nullptr; }

namespace yx::test {
namespace {

class MailAdapter : public MailIPCTest {
protected:
    void SetUp() override
    {
        startServers(false);
        conn = connect(context->xml, "xml");
    }
    json call(const std::string& cmd, const std::vector<json>& args) { return mailAsk(conn, cmd, args); }
    // Sends without waiting: a pending request is answered when its task ends.
    int send(const std::string& cmd, const std::vector<json>& args)
    {
        return client().order({{"op", "send"}, {"conn", conn}, {"cmd", "Mail." + cmd}, {"data", list(args)}})["sent"];
    }
    // Whether the service runs a task of the type that is not done.
    bool runs(uint8_t id, uint32_t type)
    {
        bool found = false;
        ui([&] {
            YxClientMailService* service = mailOf(id);
            const YxClientTask* blocking = service->getTaskByType(type, Yx_TASK_STATE_NONE);
            found = blocking && !blocking->isDone();
            for (int32_t i = 0; i < service->getLocalTaskCount(); ++i)
                found |= service->getLocalTaskAt(i)->type == type && !service->getLocalTaskAt(i)->isDone();
        });
        return found;
    }
    int conn = 0;
};

// ---- dispatch, reload, updates and features ----

TEST_F(MailAdapter, ReloadAndUpdatesNeedAReadyServiceAndOneUpdateAtATime)
{
    const uint8_t bare = addAccount(false);
    // No such account, and an account without a mail service: no task starts.
    for (int account : {77, int{bare}}) {
        for (const char* cmd : {"Reload", "GetUpdates", "GetFolderList", "GetMessage"}) {
            const json answer = call(cmd, {shortOf(account), str(special(1)), str("01")});
            EXPECT_EQ(resultOf(answer),
                      json({{"code", 302}, {"result", kNotFound}, {"desc", "no such account or service."}}))
                << cmd << " " << account;
        }
    }
    EXPECT_EQ(liveTasksOf(*context, 800), 0);

    const uint8_t id = addAccount();
    const int since = send("Reload", {shortOf(id)});
    EXPECT_FALSE(waitFor(conn, {{"cmd", "Mail.Reload"}}, since, 200).is_object()) << "pending until the task ends";
    EXPECT_TRUE(runs(id, 800));
    // Its end answers the request once.
    ui([&] {
        YxClientTask* reload = mailOf(id)->getTaskByType(800, Yx_TASK_STATE_NONE);
        ASSERT_NE(reload, nullptr);
        mailOf(id)->finishTask(reload, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
    });
    ASSERT_TRUE(host.Advance(200));
    const json reloaded = waitFor(conn, {{"cmd", "Mail.Reload"}}, since);
    ASSERT_TRUE(reloaded.is_object());
    EXPECT_EQ(resultOf(reloaded), json({{"code", 0}, {"result", 0}}));

    // A get-updates task not done refuses another; once it ended (timed out), a new one starts.
    uint32_t running = 0;
    ui([&] { running = mailOf(id)->addLocalAsyncTask(505, YxObject(), 60000, false); });
    const json refused = call("GetUpdates", {shortOf(id)});
    EXPECT_EQ(resultOf(refused), json({{"code", 101},
                                       {"result", kFailedResult},
                                       {"desc", "GetUpdates already in progress so ignoring new request"}}));
    EXPECT_TRUE(runs(id, 505));
    ui([&] { mailOf(id)->finishTask(mailOf(id)->getTask(running), Yx_TASK_STATE_TIMED_OUT, YxObject(), YxError()); });
    const int queued = send("GetUpdates", {shortOf(id)});
    EXPECT_FALSE(waitFor(conn, {{"cmd", "Mail.GetUpdates"}}, queued, 200).is_object());
    EXPECT_TRUE(runs(id, 505)) << "a new get-updates task runs";
}

TEST_F(MailAdapter, ExtraFeatureListsAreStoredAsGivenEvenEmpty)
{
    const uint8_t id = addAccount();
    for (const json& features : {list({str("conversations"), str("push")}), list()}) {
        const json set = call("SetClientExtraFeatures", {shortOf(id), features});
        EXPECT_EQ(resultOf(set), json({{"code", 0}, {"result", 0}}));
        YxObject stored;
        ui([&] { YxSettingsGetValue(context.get(), id, kMailService, 17, stored); });
        ASSERT_EQ(stored.getType(), YX_TYPE_LIST);
        EXPECT_EQ(YxObjectList(stored).getSize(), features["v"].size());
    }
    // What the connector supports, as the settings hold it (nothing yet).
    const json server = call("GetServerExtraFeatures", {shortOf(id)});
    EXPECT_EQ(code(server), 0);
    // A wrong type never reaches the handler.
    EXPECT_EQ(code(call("SetClientExtraFeatures", {shortOf(id), str("push")})), 101);
}

// The free-storage monitor starts anew before a message is made, and after a delete only
// while full storage holds connectivity back.
TEST_F(MailAdapter, TheStorageMonitorRestartsBeforeACreateAndAfterADeleteOnlyWhenStorageIsFull)
{
    // The newest monitor task (a cancelled one may linger until its cancellation ran).
    auto monitor = [&] {
        uint32_t id = 0;
        ui([&] {
            for (int32_t i = 0; i < context->getLocalTaskCount(); ++i)
                if (context->getLocalTaskAt(i)->type == Yx_TASK_STORAGE_FREE_MONITOR)
                    id = std::max(id, context->getLocalTaskAt(i)->id);
        });
        return id;
    };
    ui([&] { context->mail->checkEFSSpaceBeforeCreate(); });
    const uint32_t first = monitor();
    EXPECT_NE(first, 0u);
    const struct {
        bool paused;
        int32_t reason;
        bool restarts;
    } rows[] = {{false, 0, false}, {true, 1, false}, {true, 5, false}, {true, Yx_PAUSE_REASON_STORAGE_FULL, true}};
    uint32_t before = first;
    for (const auto& row : rows) {
        ui([&] {
            context->setPaused(row.paused, row.reason, 0);
            context->mail->checkEFSSpaceAfterDelete();
        });
        const uint32_t after = monitor();
        EXPECT_EQ(after != before, row.restarts) << row.paused << " " << row.reason;
        EXPECT_NE(after, 0u);
        before = after;
    }
    ui([&] { context->setPaused(false, 0, 0); });
}

TEST_F(MailAdapter, AnUnknownSendersLocalNameIsEmptyTextNeverNull)
{
    const uint8_t id = addAccount();
    ui([&] {
        const YxString name = context->mail->getLocalContactFromEmail(mailOf(id), YxString(u"nobody@acme.test"));
        EXPECT_FALSE(name.isNull());
        EXPECT_EQ(name.length(), 0u);
        EXPECT_EQ(context->mail->getLocalContactFromEmail(nullptr, YxString(u"x@y")).length(), 0u);
    });
}

// Names missing from a message are the address book's in the answer, and only there.
TEST_F(MailAdapter, EmptyNamesAreCompletedFromTheLocalAddressBookButNeverStored)
{
    const uint8_t id = addAccount();
    YxClientSyncService* book = startLocalAddressBook();
    ASSERT_NE(book, nullptr);
    // Over the binary framing alone: yxipc's judge of the XML framing takes a name of one blank,
    // in the answers and in the message's change event, for layout between elements.
    close(conn);
    startServers();
    const int binary = connect(context->binary, "binary");
    ui([&] {
        YxContact kim;
        YxIntArrayMap name;
        name.put(1, YxString(u"Kim"));
        name.put(0, YxString(u"Lee"));
        kim.forceDefaultValue(1, name);
        kim.accessValueList(5).add(YxContactParameterMap(), YxString(u"kim@acme.test"));
        YxSyncItemIdentifier* made = nullptr;
        ASSERT_EQ(YxContactsCreateContact(book, kim, &made), yx::kOk);
        made->release();
    });
    const std::string message = store(id, special(1),
                                      {.subject = "names",
                                       .from = "kim@acme.test",
                                       .fromName = "",
                                       .recipients = {{0, "kim@acme.test", ""},
                                                      {0, "kim@acme.test", "Boss"},
                                                      {1, "kim@acme.test", " "},
                                                      {2, "nobody@acme.test", ""}}});
    ui([&] {
        EXPECT_EQ(utf8(context->mail->getLocalContactFromEmail(mailOf(id), YxString(u"kim@acme.test"))), "Kim Lee");
        EXPECT_EQ(utf8(context->mail->getLocalContactFromEmail(mailOf(id), YxString(u"nobody@acme.test"))), "");
    });
    // The names of the sender and of each recipient kind, in the answer's order.
    auto names = [&](const char* cmd, std::vector<json> args) {
        const json answer = mailAsk(binary, cmd, args);
        EXPECT_EQ(code(answer), 0) << answer.dump();
        json mail = answer["data"];
        if (std::string(cmd) == "GetMessageWithLinks")
            mail = mail["v"][0]["v"];
        std::vector<std::string> out;
        for (const json& field : mail["v"]) {
            const int key = field["key"];
            if (key == Yx_KEY_MAIL_SENDER)
                for (const json& part : field["v"]["v"])
                    if (part["key"] == Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME)
                        out.push_back("from " + part["v"].value("v", std::string("<null>")));
            if (key >= Yx_KEY_MAIL_RECIPIENT_TO && key <= Yx_KEY_MAIL_RECIPIENT_BCC)
                for (const json& to : field["v"]["v"])
                    for (const json& part : to["v"])
                        if (part["key"] == Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME)
                            out.push_back(std::to_string(key - Yx_KEY_MAIL_RECIPIENT_TO) + " " +
                                          part["v"].value("v", std::string("<null>")));
        }
        return out;
    };
    const std::vector<std::string> completed = {"from Kim Lee", "0 Kim Lee", "0 Boss", "1  ", "2 "};
    EXPECT_EQ(names("GetMessageWithLinks", {shortOf(id), str(special(1)), str(message), null(), null(), null()}),
              completed);
    const std::vector<std::string> stored = {"from ", "0 ", "0 Boss", "1  ", "2 "};
    EXPECT_EQ(names("GetMessage", {shortOf(id), str(special(1)), str(message), null(), null()}), stored);
}

TEST_F(MailAdapter, ADataChangeCarriesTheMessageWithoutBodyOrAttachmentContent)
{
    const uint8_t id = addAccount();
    const std::string message =
        store(id, special(1), {.subject = "With parts", .body = "the body text", .attachment = "notes.txt"});
    const json event = waitFor(conn, {{"cmd", "Event.DataChange"}});
    ASSERT_TRUE(event.is_object());
    json fields;
    for (const json& entry : event["data"]["v"])
        if (entry["key"] == 0x10701E)
            fields = entry["v"]["v"];
    std::set<long long> keys;
    for (const json& field : fields)
        keys.insert(field["key"].get<long long>());
    EXPECT_EQ(keys.count(0x101802), 0u) << "the body went out";
    EXPECT_EQ(keys.count(0x100C14), 0u) << "the attachment's content went out";
    EXPECT_EQ(keys.count(0x100C13), 1u) << "the attachment list is kept";
    EXPECT_EQ(keys.count(0x101801), 1u);
    EXPECT_NE(fields.dump().find("notes.txt"), std::string::npos) << fields.dump();
    // The store keeps its body.
    const json read = call("GetMessage", {shortOf(id), str(special(1)), str(message), null(), null()});
    EXPECT_NE(read.dump().find("the body text"), std::string::npos) << read.dump();
}

// 200 messages reach two accounts' stores while a client listens on the binary port: one
// change event each, without bodies; the lists, summaries and messages it reads give what was
// stored, in the order the sqlite3 shell finds in the store's files.
TEST_F(MailAdapter, TwoHundredMessagesOfTwoAccountsAsAClientSeesThem)
{
    startServers();
    const int binary = connect(context->binary, "binary");
    const uint8_t accounts[] = {addAccount(), addAccount()};
    const int since = client().order({{"op", "packets"}, {"conn", binary}})["packets"].size();
    std::map<std::string, Sent> sent;  // by id text
    for (int i = 0; i < 200; ++i) {
        const uint8_t account = accounts[i % 2];
        Sent mail{.subject = "Mail " + std::to_string(i),
                  .body = "Body of mail " + std::to_string(i) + "\r\nsecond line",
                  .delivered = 1767225600000 + i * 60000LL,
                  .from = "sender" + std::to_string(i % 7) + "@relay.test",
                  .fromName = "Sender " + std::to_string(i % 7),
                  .attachment = i % 10 == 0 ? "file" + std::to_string(i) + ".txt" : ""};
        sent[std::to_string(account) + "/" + store(account, special(1), mail)] = mail;
    }
    size_t changes = 0;
    for (int tries = 0; tries < 50 && changes < 200; ++tries) {
        changes = 0;
        const json packets = client().order({{"op", "packets"}, {"conn", binary}, {"since", since}})["packets"];
        for (const json& packet : packets)
            if (packet["cmd"] == "Event.DataChange") {
                ++changes;
                EXPECT_EQ(packet.dump().find("Body of mail"), std::string::npos);
                EXPECT_EQ(packet.dump().find("\"key\":1051668"), std::string::npos) << "attachment content";
            }
        if (changes < 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(changes, 200u);

    const auto key = [](int32_t k) { return "key_" + std::to_string(k); };
    for (const uint8_t account : accounts) {
        const json listed = mailAsk(binary, "GetMessageList", {shortOf(account), str(special(1)), null(), null()});
        const std::vector<std::string> ids = texts(listed["data"]);
        ASSERT_EQ(ids.size(), 100u);
        const json page = mailAsk(binary, "GetMessageSummaries",
                                  {shortOf(account), str(special(1)), null(), strings(ids), null(), null(), null()});
        ASSERT_EQ(page["data"]["v"].size(), 100u);
        std::vector<std::string> rows;
        for (size_t i = 0; i < ids.size(); ++i) {
            const Sent& mail = sent.at(std::to_string(account) + "/" + ids[i]);
            const std::string summary = page["data"]["v"][i].dump();
            EXPECT_NE(summary.find("\"" + mail.subject + "\""), std::string::npos) << summary;
            EXPECT_NE(summary.find(mail.from), std::string::npos) << summary;
            EXPECT_NE(summary.find(std::to_string(mail.delivered)), std::string::npos) << summary;
            EXPECT_EQ(summary.find("Body of mail"), std::string::npos) << "summaries leave the body out";
            rows.push_back(mail.subject + "|" + mail.from + "|" + std::to_string(mail.delivered));
        }
        // The whole message of the newest, body and all.
        const json whole =
            mailAsk(binary, "GetMessage", {shortOf(account), str(special(1)), str(ids[0]), null(), null()});
        EXPECT_NE(whole.dump().find(sent.at(std::to_string(account) + "/" + ids[0]).body.substr(0, 12)),
                  std::string::npos);
        EXPECT_EQ(rows, sqlite("SELECT " + key(Yx_KEY_MAIL_SUBJECT) + "," + key(Yx_KEY_MAIL_SENDER) + "_" +
                               std::to_string(Yx_KEY_MAIL_ADDRESS) + "," + key(Yx_KEY_MAIL_DELIVERY_TIME) +
                               " FROM maildb_table0 WHERE " + key(Yx_KEY_MAIL_ACCOUNT_ID) + " = " +
                               std::to_string(account) + " ORDER BY " + key(Yx_KEY_MAIL_DELIVERY_TIME) + " DESC;"));
    }
}

// ---- folders ----

TEST_F(MailAdapter, TheFolderListStartsWithTheSpecialFoldersWithoutJunk)
{
    const uint8_t id = addAccount();
    const json answer = call("GetFolderList", {shortOf(id), null()});
    ASSERT_EQ(code(answer), 0) << answer.dump();
    const std::vector<std::string> folders = texts(answer["data"]);
    ASSERT_GE(folders.size(), 6u);
    const std::vector<std::string> first(folders.begin(), folders.begin() + 6);
    std::vector<std::string> names;
    for (const std::string& folder : first) {
        const json record = call("GetFolder", {shortOf(id), str(folder)});
        names.push_back(record.dump().find("Inbox") != std::string::npos    ? "Inbox"
                        : record.dump().find("Outbox") != std::string::npos ? "Outbox"
                        : record.dump().find("Drafts") != std::string::npos ? "Drafts"
                        : record.dump().find("Trash") != std::string::npos  ? "Trash"
                        : record.dump().find("Sent") != std::string::npos   ? "Sent"
                        : record.dump().find("Saved") != std::string::npos  ? "Saved"
                                                                            : record.dump());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Inbox", "Outbox", "Drafts", "Trash", "Sent", "Saved"}));
    for (const std::string& folder : folders)
        EXPECT_EQ(call("GetFolder", {shortOf(id), str(folder)}).dump().find("Junk"), std::string::npos);
}

TEST_F(MailAdapter, SpecialFolderNumbersNameTheirFoldersUpToSevenOnly)
{
    const uint8_t id = addAccount();
    const json junk = call("GetFolder", {shortOf(id), str(special(6))});
    ASSERT_EQ(code(junk), 0) << junk.dump();
    EXPECT_EQ(junk["data"], intMap({{0x100C1A, str("Junk")}, {0x100C01, str(special(6))}}));
    for (int n : {8, 9, 200, 256}) {
        const json none = call("GetFolder", {shortOf(id), str(special(n))});
        EXPECT_EQ(resultOf(none),
                  json({{"code", 101}, {"result", kNotFound}, {"desc", "the specified folder does not exist"}}))
            << n;
    }
    // A summary list fails as a whole on a text that names nothing, drops a missing folder,
    // and keeps only the masked keys.
    const json masked = call("GetFolderSummaries", {shortOf(id), strings({special(1), special(9), special(5)}),
                                                    intMap({{0x100C1A, null()}})});
    ASSERT_EQ(code(masked), 0) << masked.dump();
    EXPECT_EQ(masked["data"], list({intMap({{0x100C1A, str("Inbox")}, {0x100C01, str(special(1))}}),
                                    intMap({{0x100C1A, str("Sent")}, {0x100C01, str(special(5))}})}));
    EXPECT_EQ(code(call("GetFolderSummaries", {shortOf(id), strings({special(1), "xyz"}), null()})), 101);
}

TEST_F(MailAdapter, UserFoldersAreCreatedRenamedMovedAndDeletedButTheInboxNeverMoves)
{
    const uint8_t id = addAccount();
    const json created = call("CreateFolder", {shortOf(id), str(special(1)), str("Work")});
    ASSERT_EQ(code(created), 0) << created.dump();
    const std::string work = created["data"]["v"];
    EXPECT_EQ(texts(call("GetFolderList", {shortOf(id), str(special(1))})["data"]), std::vector<std::string>{work});
    EXPECT_EQ(code(call("RenameFolder", {shortOf(id), str(work), str("Projects")})), 0);
    EXPECT_NE(call("GetFolder", {shortOf(id), str(work)}).dump().find("Projects"), std::string::npos);

    const json inbox = call("MoveFolder", {shortOf(id), str(special(1)), str(work)});
    EXPECT_EQ(resultOf(inbox), json({{"code", 101}, {"result", kBadParameter}, {"desc", "cannot move a root folder"}}));
    const json moved = call("MoveFolder", {shortOf(id), str(work), str(special(5))});
    ASSERT_EQ(code(moved), 0) << moved.dump();
    const std::string after = moved["data"]["v"];
    EXPECT_EQ(texts(call("GetFolderList", {shortOf(id), str(special(5))})["data"]), std::vector<std::string>{after});
    EXPECT_EQ(code(call("MoveFolder", {shortOf(id), str(after), str(special(9))})), 101);

    EXPECT_EQ(code(call("DeleteFolder", {shortOf(id), str(after)})), 0);
    EXPECT_EQ(code(call("GetFolder", {shortOf(id), str(after)})), 101);
    EXPECT_EQ(code(call("DeleteFolder", {shortOf(id), str("zz")})), 101);
}

TEST_F(MailAdapter, FolderPropertiesFollowTheSyncModeAndTheFoldersKind)
{
    const uint8_t id = addAccount();
    const std::string sent = special(5);
    auto setMode = [&](int mode) {
        ui([&] { ASSERT_EQ(YxSettingsSetValue(context.get(), id, kMailService, 4, YxInteger(mode), true), yx::kOk); });
    };
    auto typeOfSent = [&] {
        YxFolderSyncType type = static_cast<YxFolderSyncType>(0);
        ui([&] {
            YxSyncFolderIdentifier* folder = YxMailGetSpecialFolderIdentifier(mailOf(id), 5);
            YxMailGetFolderSyncType(mailOf(id), folder, type);
            folder->release();
        });
        return int{type};
    };
    for (int mode : {0, 3}) {
        setMode(mode);
        for (const char* cmd : {"SetFolderSyncType", "SetFolderNumMessages", "SetFolderSyncFlag", "GetFolderSyncFlag",
                                "SetFolderSyncState", "GetFolderSyncState"}) {
            const bool setsFlag = std::string(cmd).find("Flag") != std::string::npos ||
                                  std::string(cmd).find("State") != std::string::npos;
            const json refused = call(cmd, {shortOf(id), str(sent), setsFlag ? num("bool", 1) : num("int", 1)});
            EXPECT_EQ(resultOf(refused),
                      json({{"code", 101},
                            {"result", kNotSupported},
                            {"desc", "current folder sync mode(" + std::to_string(mode) +
                                         ") does not support this feature, please set the mode to (1) first. [Err = "
                                         "Unsupported (0xc0010003)]"}}))
                << cmd << " " << refused.dump();
        }
    }
    EXPECT_EQ(typeOfSent(), 0) << "nothing was written while the mode refused";
    setMode(2);
    // Without a sync type of 1 the message count is refused, also in modes 1 and 2.
    const json untyped = call("SetFolderNumMessages", {shortOf(id), str(sent), num("int", 50)});
    EXPECT_EQ(resultOf(untyped)["desc"],
              "current folder sync type does not support this feature, please set the "
              "syncType to (1) first. [Err = Unsupported (0xc0010003)]");
    // 257 is type 1 (its low 8 bits); then the count is taken.
    const json typed = call("SetFolderSyncType", {shortOf(id), str(sent), num("int", 257)});
    EXPECT_EQ(code(typed), 0) << typed.dump();
    EXPECT_EQ(typeOfSent(), 1);
    EXPECT_EQ(code(call("SetFolderSyncType", {shortOf(id), str(sent), num("int", 1)})), 0) << "unchanged, ok";
    setMode(1);
    EXPECT_EQ(code(call("SetFolderNumMessages", {shortOf(id), str(sent), num("int", 50)})), 0);

    // The Inbox may be flagged but not given a state; Drafts neither; Sent and Trash both.
    EXPECT_EQ(code(call("SetFolderSyncFlag", {shortOf(id), str(special(1)), num("bool", 1)})), 0);
    const std::string predefined = "invalid parameter. predefined folder should be sent or trash.";
    EXPECT_EQ(resultOf(call("SetFolderSyncFlag", {shortOf(id), str(special(4)), num("bool", 1)})),
              json({{"code", 101}, {"result", kBadParameter}, {"desc", predefined}}));
    EXPECT_EQ(resultOf(call("SetFolderSyncState", {shortOf(id), str(special(1)), num("bool", 1)})),
              json({{"code", 101}, {"result", kBadParameter}, {"desc", predefined}}));
    EXPECT_EQ(code(call("SetFolderSyncFlag", {shortOf(id), str(sent), num("bool", 0)})), 0);
    EXPECT_EQ(call("GetFolderSyncFlag", {shortOf(id), str(sent)})["data"], json({{"t", "bool"}, {"v", false}}));
    EXPECT_EQ(code(call("SetFolderSyncState", {shortOf(id), str(special(3)), num("bool", 1)})), 0);
    // A folder the server never named has no properties; a text that names nothing neither.
    const std::string work = call("CreateFolder", {shortOf(id), str(special(1)), str("Work")})["data"]["v"];
    EXPECT_EQ(resultOf(call("SetFolderSyncFlag", {shortOf(id), str(work), num("bool", 1)})),
              json({{"code", 101}, {"result", kNotFound}, {"desc", "the specified folder does not exist"}}));
    EXPECT_EQ(result(call("GetFolderSyncFlag", {shortOf(id), str("nothing")})), kNotFound);
}

// ---- message content ----

TEST_F(MailAdapter, BodiesAreCutToTheAskedLengthAndNeverPastOneAnswer)
{
    const uint8_t id = addAccount();
    const std::string message = store(id, special(1), {.body = "0123456789"});
    const struct {
        json max;
        std::string body;
    } rows[] = {{num("int", 0), ""},
                {num("int", 4), "0123"},
                {num("int", 100), "0123456789"},
                {num("int", -1), "0123456789"},
                {null(), "0123456789"}};
    for (const auto& row : rows) {
        const json answer = call("GetMessage", {shortOf(id), str(special(1)), str(message), null(), row.max});
        ASSERT_EQ(code(answer), 0) << answer.dump();
        std::string body = "<none>";
        for (const json& field : answer["data"]["v"])
            if (field["key"] == 0x101802)
                body = field["v"]["v"];
        EXPECT_EQ(body, row.body) << row.max.dump();
    }
    // A body past the bound of one answer is cut there whatever was asked, and says its size.
    const std::string huge(YxDeviceIPCMailAdapter::kMaxAnswerBodyChars + 5, 'x');
    const std::string big = store(id, special(1), {.body = huge});
    for (const json& max : {null(), num("int", -1)}) {
        YxMail answer;
        ui([&] {
            // Read through the adapter itself: a packet of that size is past what the
            // judging client keeps comfortably in a test.
            YxObject data;
            YxObjectList args;
            args.add(YxShort(id));
            args.add(YxString(u"00000001"));
            args.add(text(big));
            args.add(YxObject());
            args.add(max.is_null() || max["t"] == "null" ? YxObject() : YxObject(YxInteger(-1)));
            const YxError error = context->mail->handleRequest(YxString(u"GetMessage"), args, data);
            EXPECT_EQ(error.getCode(), 0);
            answer = YxMail(data);
        });
        EXPECT_EQ(answer.getBody().length(), YxDeviceIPCMailAdapter::kMaxAnswerBodyChars);
        EXPECT_EQ(answer.getBodyInfo().getFullSize(), huge.size());
    }
    EXPECT_EQ(code(call("GetMessage", {shortOf(id), str(special(1)), str("0000000000000099"), null(), null()})), 101);
    EXPECT_EQ(resultOf(call("GetMessage", {shortOf(id), str(special(1)), str("nope"), null(), null()})),
              json({{"code", 101}, {"result", kNotFound}, {"desc", "the specified message does not exist"}}));
}

TEST_F(MailAdapter, LinksAreFoundInTheBodyAsAnsweredWithItsLineEndsShortened)
{
    const uint8_t id = addAccount();
    const std::string message =
        store(id, special(1), {.subject = "two\r\nlines", .body = "see http://acme.test/a\r\ncall +1 555 0100 now"});
    auto links = [&](const json& mask) {
        const json answer =
            call("GetMessageWithLinks", {shortOf(id), str(special(1)), str(message), null(), null(), mask});
        EXPECT_EQ(code(answer), 0) << answer.dump();
        return answer["data"];
    };
    const json markup = links(null());
    const json& msg = markup["v"][0]["v"];
    std::string subject, body;
    for (const json& field : msg["v"]) {
        if (field["key"] == 0x101801)
            subject = field["v"]["v"];
        if (field["key"] == 0x101802)
            body = field["v"]["v"];
    }
    EXPECT_EQ(subject, "two lines");
    EXPECT_EQ(body, "see http://acme.test/a\rcall +1 555 0100 now");
    const json elements = markup["v"][1]["v"];
    ASSERT_EQ(elements["v"].size(), 2u) << elements.dump();
    auto element = [&](int i, int key) { return elements["v"][i]["v"][key]["v"]["v"].get<int>(); };
    auto linked = [&](int i) { return body.substr(element(i, 1), element(i, 2)); };
    EXPECT_EQ(element(0, 0), 4);
    EXPECT_EQ(linked(0), "http://acme.test/a");
    // A number's link starts at the first blank before it, one of the three blanks its start
    // may take in: " +1 555 0100" at 27 of the answered body.
    EXPECT_EQ(element(1, 0), 6);
    EXPECT_EQ(element(1, 1), 27);
    EXPECT_EQ(linked(1), " +1 555 0100");
    // In the stored body, where CR LF is two characters, the parser finds it one further on:
    // the answer's offsets are the answered body's, not the store's.
    uint32_t stored = 0;
    {
        const std::u16string original = u"see http://acme.test/a\r\ncall +1 555 0100 now";
        YxRichTextViewParser parser;
        parser.setOptionMask(15);
        parser.tokenize(original.c_str(), static_cast<uint32_t>(original.size()));
        for (uint32_t i = 0; i < parser.getObjectCount(); ++i)
            if (parser.getObject(i)->getType() == YX_TEXTVIEW_RICH_TEXT &&
                static_cast<const YxRichTextViewTextObject*>(parser.getObject(i))->getLinkKind() ==
                    YX_TEXTVIEW_LINK_PHONE)
                stored = parser.getObject(i)->getStart();
    }
    EXPECT_EQ(stored, 28u);
    // A lone blank before the number when the line starts with it: the link still begins there.
    const std::string leading = store(id, special(1), {.subject = "s", .body = "a\r\n +1 555 0100"});
    const json lead = call("GetMessageWithLinks", {shortOf(id), str(special(1)), str(leading), null(), null(), null()});
    ASSERT_EQ(code(lead), 0) << lead.dump();
    const json& leadLinks = lead["data"]["v"][1]["v"]["v"];
    ASSERT_EQ(leadLinks.size(), 1u) << lead.dump();
    EXPECT_EQ(leadLinks[0]["v"][1]["v"]["v"].get<int>(), 2);
    EXPECT_EQ(leadLinks[0]["v"][2]["v"]["v"].get<int>(), 12);
    // Mask 1 finds web addresses alone; a null body is empty text.
    EXPECT_EQ(links(num("int", 1))["v"][1]["v"]["v"].size(), 1u);
    const std::string bare = store(id, special(1), {.subject = "no body"});
    const json empty = call("GetMessageWithLinks", {shortOf(id), str(special(1)), str(bare), null(), null(), null()});
    EXPECT_NE(empty.dump().find(R"({"key":1054722,"v":{"t":"string","v":""}})"), std::string::npos) << empty.dump();
}

TEST_F(MailAdapter, SummariesFailWholeOnAMissingIdAndGiveNullsForGoneMessagesAcrossAccounts)
{
    const uint8_t id = addAccount();
    const std::string older = store(id, special(1), {.subject = "older", .delivered = 1000});
    const std::string newer = store(id, special(1), {.subject = "newer", .delivered = 2000});
    const json all =
        call("GetMessageSummaries", {shortOf(id), str(special(1)), null(), null(), null(), null(), null()});
    ASSERT_EQ(code(all), 0) << all.dump();
    ASSERT_EQ(all["data"]["v"].size(), 2u);
    EXPECT_NE(all["data"]["v"][0].dump().find("newer"), std::string::npos) << "newest first";
    const json some = call("GetMessageSummaries", {shortOf(id), str(special(1)), null(),
                                                   strings({older, "0000000000000777"}), null(), null(), null()});
    EXPECT_EQ(resultOf(some)["code"], 101);
    EXPECT_EQ(resultOf(some)["result"], kNotFound);
    EXPECT_EQ(resultOf(some)["desc"], "message not found. id=0000000000000777 [Err = Not found (0xc0010005)]")
        << some.dump();
    EXPECT_FALSE(some.contains("data") && some["data"].value("t", "") == "list");

    const json mismatched =
        call("GetAllInboxMessageSummaries", {null(), strings({older, newer}), list({shortOf(id)}), null()});
    EXPECT_EQ(resultOf(mismatched)["result"], kBadParameter);
    const json gone = call("GetAllInboxMessageSummaries",
                           {null(), strings({older, "0000000000000777"}), list({shortOf(id), shortOf(id)}), null()});
    ASSERT_EQ(code(gone), 0) << gone.dump();
    ASSERT_EQ(gone["data"]["v"].size(), 2u);
    EXPECT_EQ(gone["data"]["v"][1], null());
    const json typed =
        call("GetAllMessageSummaries", {null(), strings({older, newer}), strings({special(1), special(1)}),
                                        list({shortOf(id), num("int", id)}), null()});
    EXPECT_EQ(
        resultOf(typed)["desc"],
        "message id or folder id or account id at index [1] is invalid type [Err = Invalid parameter (0xc0010002)]")
        << typed.dump();
}

// ---- lists and counts ----

TEST_F(MailAdapter, ListsAreNewestFirstByDefaultAndEqualTheStoresOwnQuery)
{
    const uint8_t id = addAccount();
    std::vector<std::string> stored;
    for (int i = 0; i < 12; ++i)
        stored.push_back(
            store(id, special(1),
                  {.subject = "m" + std::to_string(i), .delivered = 1000 + (i * 7 % 12) * 100, .unread = i % 3 == 0}));
    const json answer = call("GetMessageList", {shortOf(id), str(special(1)), null(), null()});
    ASSERT_EQ(code(answer), 0) << answer.dump();
    const std::vector<std::string> listed = texts(answer["data"]);
    // The binary framing on the phone's address answers the same.
    startServers();
    const int binary = connect(context->binary, "binary");
    EXPECT_EQ(mailAsk(binary, "GetMessageList", {shortOf(id), str(special(1)), null(), null()})["data"],
              answer["data"]);
    // The subjects in that order equal the same query run by the sqlite3 shell on the store.
    const json summaries =
        call("GetMessageSummaries", {shortOf(id), str(special(1)), null(), strings(listed), null(), null(), null()});
    std::vector<std::string> subjects;
    for (const json& mail : summaries["data"]["v"])
        for (const json& field : mail["v"])
            if (field["key"] == 0x101801)
                subjects.push_back(field["v"]["v"]);
    const auto key = [](int32_t k) { return "key_" + std::to_string(k); };
    EXPECT_EQ(subjects,
              sqlite("SELECT " + key(Yx_KEY_MAIL_SUBJECT) + " FROM maildb_table0 WHERE " + key(Yx_KEY_MAIL_ACCOUNT_ID) +
                     " = " + std::to_string(id) + " AND " + key(Yx_KEY_MAIL_PARENT_FOLDER_ID) + " = 1 ORDER BY " +
                     key(Yx_KEY_MAIL_DELIVERY_TIME) + " DESC;"));
    EXPECT_EQ(listed.size(), stored.size());
    const std::vector<std::string> oldest =
        texts(call("GetMessageList", {shortOf(id), str(special(1)), null(), num("bool", 1)})["data"]);
    EXPECT_EQ(std::vector<std::string>(oldest.rbegin(), oldest.rend()), listed);

    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(code(call("GetMessageList", {shortOf(id), str(special(n)), null(), null()})), 0) << n;
    EXPECT_EQ(resultOf(call("GetMessageList", {shortOf(id), str(special(9)), null(), null()})),
              json({{"code", 101}, {"result", kNotFound}, {"desc", "the specified folder does not exist"}}));

    EXPECT_EQ(call("GetUnreadCount", {shortOf(id), null()})["data"], num("int", 4));
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(special(1))})["data"], num("int", 12));
    EXPECT_EQ(call("GetMessageCount", {null(), null()})["data"], num("int", 12));
    EXPECT_EQ(texts(call("GetMessagesSince", {shortOf(id), null(), null()})["data"]),
              std::vector<std::string>{listed.front()});
    EXPECT_EQ(texts(call("GetMessagesSince", {shortOf(id), str(special(4)), null()})["data"]).size(), 0u);
}

// Over 20,000 stored messages (a tenth of them in CI) the Inbox's list comes from the store's
// columns and a page of 50 summaries from the messages' summaries, neither reading a record
// whole.
TEST_F(MailAdapter, TheInboxListReadsNoWholeRecordAndASummaryPageOnlyItsOwn)
{
    const uint8_t id = addAccount();
    const int messages = case_sample::Whole(case_sample::CurrentTest()) ? 20000 : 2000;
    const int others[] = {3, 4, 5, 7};
    fillUnheard(id, [&] {
        std::string stored;
        for (int i = 0; i < messages && !HasFatalFailure(); ++i)
            storeOnLoop(id, special(i % 10 == 0 ? 1 : others[i % 4]),
                        {.subject = "m" + std::to_string(i), .delivered = 1767225600000LL + i * 60000LL}, stored);
    });
    ASSERT_FALSE(HasFatalFailure());
    const auto wholeReads = [&] {
        uint64_t reads = 0;
        ui([&] { reads = platform->tables.messages->getWholeRecordReads(); });
        return reads;
    };

    uint64_t before = wholeReads();
    const json listed = call("GetMessageList", {shortOf(id), str(special(1)), null(), null()});
    ASSERT_EQ(code(listed), 0) << listed.dump().substr(0, 400);
    const std::vector<std::string> inbox = texts(listed["data"]);
    ASSERT_EQ(inbox.size(), static_cast<size_t>(messages / 10));
    EXPECT_EQ(wholeReads() - before, 0u) << "the Inbox's list";

    const std::vector<std::string> page(inbox.begin() + 50, inbox.begin() + 100);
    before = wholeReads();
    const json summaries =
        call("GetMessageSummaries", {shortOf(id), str(special(1)), null(), strings(page), null(), null(), null()});
    ASSERT_EQ(summaries["data"]["v"].size(), page.size()) << summaries.dump().substr(0, 400);
    EXPECT_EQ(wholeReads() - before, 0u) << "a summary page";
    const std::string newest = "m" + std::to_string((messages - 1) / 10 * 10 - 50 * 10);
    EXPECT_NE(summaries["data"]["v"][0].dump().find("\"" + newest + "\""), std::string::npos)
        << summaries["data"]["v"][0].dump();
}

TEST_F(MailAdapter, ABatchLoadsTheFirstMessagesWhole)
{
    const uint8_t id = addAccount();
    for (int i = 0; i < 3; ++i)
        store(id, special(1), {.subject = "b" + std::to_string(i), .delivered = 1000 + i});
    const struct {
        int batch;
        size_t maps;
    } rows[] = {{0, 0}, {2, 2}, {-1, 3}, {10, 3}};
    for (const auto& row : rows) {
        const json answer =
            call("GetMessageListAndBatch", {shortOf(id), str(special(1)), num("int", row.batch), null()});
        ASSERT_EQ(code(answer), 0) << answer.dump();
        ASSERT_EQ(answer["data"]["v"].size(), 3u);
        size_t maps = 0;
        for (const json& entry : answer["data"]["v"])
            maps += entry["t"] == "int-map";
        EXPECT_EQ(maps, row.maps) << row.batch;
        EXPECT_EQ(answer["data"]["v"][0]["t"], row.maps ? "int-map" : "string");
    }
}

// Messages whose bodies together pass one packet: a batch or a summary list that would hold
// them all answers Busy once the bound is passed, loading no message after it, and the
// connection answers the next request, in both framings.
TEST_F(MailAdapter, BatchesAndSummariesPastOnePacketAnswerBusyAndTheConnectionServesOn)
{
    const uint8_t id = addAccount();
    const std::string body(YxDeviceIPCMailAdapter::kMaxAnswerBodyChars, 'b');
    const int messages = yx::ipc::kMaxPacketBytes / body.size() + 4;
    for (int i = 0; i < messages; ++i)
        store(id, special(1), {.subject = "big" + std::to_string(i), .body = body, .delivered = 1000 + i});
    const auto wholeReads = [&] {
        uint64_t reads = 0;
        ui([&] { reads = platform->tables.messages->getWholeRecordReads(); });
        return reads;
    };
    const json bodies = intMap({{0x101802, null()}});
    startServers();
    const struct {
        const char* cmd;
        std::vector<json> args;
    } commands[] = {
        {"GetMessageListAndBatch", {shortOf(id), str(special(1)), num("int", -1), null()}},
        {"GetMessageListAndBatch", {shortOf(id), str(special(1)), num("int", messages), null()}},
        {"GetMessageSummaries", {shortOf(id), str(special(1)), bodies, null(), null(), null(), null()}},
    };
    for (const auto& [server, framing] : {std::pair{context->binary, "binary"}, std::pair{context->xml, "xml"}}) {
        const int peer = connect(server, framing);
        for (const auto& command : commands) {
            const uint64_t before = wholeReads();
            const json busy = mailAsk(peer, command.cmd, command.args);
            EXPECT_EQ(resultOf(busy), json({{"code", 100},
                                            {"result", 0xC0030006},
                                            {"desc", "the answer would not fit one packet: ask for fewer messages"}}))
                << framing << " " << command.cmd;
            EXPECT_LT(wholeReads() - before, static_cast<uint64_t>(messages)) << framing << " " << command.cmd;
            const json next = mailAsk(peer, "GetFolder", {shortOf(id), str(special(1))});
            EXPECT_EQ(code(next), 0) << framing << " " << command.cmd << " " << next.dump().substr(0, 300);
        }
        // A batch within the bound still comes whole.
        const json two = mailAsk(peer, "GetMessageListAndBatch", {shortOf(id), str(special(1)), num("int", 2), null()});
        ASSERT_EQ(code(two), 0) << framing;
        EXPECT_EQ(two["data"]["v"].size(), static_cast<size_t>(messages)) << framing;
        EXPECT_EQ(two["data"]["v"][1]["t"], "int-map") << framing;
        close(peer);
    }
}

TEST_F(MailAdapter, SearchFieldsAreCheckedBeforeTheStoreIsAsked)
{
    const uint8_t id = addAccount();
    store(id, special(1), {.subject = "quarterly report"});
    const struct {
        json text;
        json fields;
        long long result;
        std::string desc;
    } rows[] = {
        {null(), null(), 0, ""},
        {str(""), list(), 0, ""},
        {str("report"), null(), kBadParameter, "no searching field specified."},
        {str("report"), list({num("int", 0x101804)}), kBadParameter, "invalid searching field(s)"},
        {str("report"), list({str("subject")}), kBadParameter, "invalid searching field(s)"},
        {str("report"), list({num("int", 0x101801)}), 0, ""},
    };
    for (const auto& row : rows) {
        const json answer = call("GetMessageListFilteredEx", {shortOf(id), null(), row.text, row.fields, null()});
        EXPECT_EQ(result(answer), row.result) << answer.dump();
        if (row.result)
            EXPECT_EQ(resultOf(answer)["desc"], row.desc);
    }
    const json found =
        call("GetMessageListFilteredEx", {shortOf(id), null(), str("quarterly"), list({num("int", 0x101801)}), null()});
    ASSERT_EQ(code(found), 0) << found.dump();
    EXPECT_EQ(found["data"]["v"][0]["v"].size(), 1u) << found.dump();
    EXPECT_EQ(result(call("GetMessageListFilteredEx", {shortOf(id), strings({"zz"}), null(), null(), null()})),
              kBadParameter);
}

TEST_F(MailAdapter, CountsAcrossAccountsSkipThoseWithoutMail)
{
    EXPECT_EQ(call("GetUnreadCount", {null(), null()})["data"], num("int", 0)) << "no account at all";
    addAccount(false);
    EXPECT_EQ(call("GetUnreadCount", {num("short", 0), null()})["data"], num("int", 0));
    const uint8_t a = addAccount();
    const uint8_t b = addAccount();
    store(a, special(1), {.delivered = 1000});
    store(b, special(1), {.delivered = 2000});
    store(b, special(1), {.delivered = 3000, .unread = false});
    EXPECT_EQ(call("GetUnreadCount", {null(), null()})["data"], num("int", 2));
    EXPECT_EQ(call("GetMessageCount", {num("short", 0), str(special(1))})["data"], num("int", 3));
    const json all = call("GetAllMessageList", {null(), strings({special(1)}), null(), null()});
    ASSERT_EQ(code(all), 0) << all.dump();
    EXPECT_EQ(all["data"]["v"][0]["v"].size(), 3u);
    EXPECT_EQ(result(call("GetAllMessageList", {null(), list(), null(), null()})), kBadParameter);
    EXPECT_EQ(all["data"]["v"][2], list({shortOf(b), shortOf(b), shortOf(a)})) << "newest first, each with its account";
    const json inboxes = call("GetAllInboxMessageList", {null(), null()});
    ASSERT_EQ(code(inboxes), 0) << inboxes.dump();
    ASSERT_EQ(inboxes["data"]["v"].size(), 2u) << "ids and accounts";
    EXPECT_EQ(inboxes["data"]["v"][0], all["data"]["v"][0]);
    EXPECT_EQ(inboxes["data"]["v"][1], all["data"]["v"][2]);
}

// ---- conversations and senders ----

TEST_F(MailAdapter, ConversationsAndSendersGroupTheFoldersMessages)
{
    const uint8_t id = addAccount();
    EXPECT_EQ(call("GetConversationList", {shortOf(id), null()})["data"], list());
    store(id, special(1),
          {.subject = "c5 old", .delivered = 1000, .from = "a@x", .fromName = "Ann", .conversation = 5});
    store(id, special(1),
          {.subject = "c3 new", .delivered = 3000, .from = "b@x", .fromName = "Bob", .conversation = 3});
    store(
        id, special(1),
        {.subject = "c5 mid", .delivered = 2000, .from = "a@x", .fromName = "Ann", .unread = false, .conversation = 5});
    const json conversations = call("GetConversationList", {shortOf(id), null()});
    EXPECT_EQ(conversations["data"], list({num("long", 3), num("long", 5)})) << conversations.dump();
    const json summaries =
        call("GetConversationSummaries", {shortOf(id), null(), list({num("long", 5), num("long", 3)})});
    ASSERT_EQ(code(summaries), 0) << summaries.dump();
    ASSERT_EQ(summaries["data"]["v"].size(), 2u);
    EXPECT_NE(summaries["data"]["v"][0].dump().find("c5 mid"), std::string::npos) << "in the asked order";
    const json messages = call("GetConversationMessageList", {shortOf(id), null(), num("long", 5)});
    EXPECT_EQ(messages["data"]["v"][0]["v"].size(), 2u) << messages.dump();
    EXPECT_EQ(result(call("GetConversationList", {shortOf(id), strings({"zz"})})), kBadParameter);

    const json plainSenders = call("GetMessageSenderList", {shortOf(id), null(), null()});
    ASSERT_EQ(code(plainSenders), 0) << plainSenders.dump();
    EXPECT_EQ(plainSenders["data"]["v"].size(), 2u);
    EXPECT_EQ(plainSenders.dump().find("1054766"), std::string::npos) << "no counts without the flag";
    const json counted = call("GetMessageSenderList", {shortOf(id), null(), num("bool", 1)});
    EXPECT_NE(counted.dump().find("1054766"), std::string::npos) << counted.dump();
    const json ann = intMap({{0x101814, str("a@x")}, {0x101815, str("Ann")}});
    EXPECT_EQ(call("GetMessageCountBySender", {shortOf(id), null(), ann})["data"],
              intMap({{0x10182E, num("int", 2)}, {0x10182D, num("int", 1)}}));
    EXPECT_EQ(call("GetMessageCountBySender", {shortOf(id), null(), null()})["data"],
              intMap({{0x10182E, num("int", 3)}, {0x10182D, num("int", 2)}}));
    const json byAnn = call("GetMessageListBySender", {shortOf(id), null(), ann, null(), null()});
    EXPECT_EQ(byAnn["data"]["v"][0]["v"].size(), 2u) << byAnn.dump();
    EXPECT_EQ(result(call("GetMessageListBySender", {shortOf(id), strings({"zz"}), null(), null(), null()})),
              kBadParameter);
}

// One answer holds what one packet can: past it the client is told to ask for less.
TEST_F(MailAdapter, ConversationSummariesPastOnePacketAnswerBusy)
{
    const uint8_t id = addAccount();
    // The bound counts twelve values a summary (it makes nine: its map, six entries and the
    // sender's two), so that a summary with more never breaks the packet.
    const int fitting = (yx::ipc::kMaxPacketValues - 16 - 1) / 12;
    fillUnheard(id, [&] {
        YxClientMailService* service = mailOf(id);
        YxSyncFolderIdentifier* inbox = YxMailGetSpecialFolderIdentifier(service, 1);
        for (int i = 0; i <= fitting; ++i) {
            YxMail mail;
            mail.setSubject(text("c" + std::to_string(i)));
            mail.setDeliveryTime(YxDateTime(int64_t{1000} + i));
            mail.setConversationId(i + 1);
            YxSyncItemIdentifier* item = nullptr;
            ASSERT_EQ(service->getSyncDatabase()->addItem(inbox, mail, &item, nullptr), yx::kOk);
            item->release();
        }
        inbox->release();
    });
    std::vector<json> ids;
    for (int i = 0; i < fitting; ++i)
        ids.push_back(num("long", i + 1));
    const json answered = call("GetConversationSummaries", {shortOf(id), null(), list(ids)});
    ASSERT_EQ(code(answered), 0) << resultOf(answered).dump();
    EXPECT_EQ(answered["data"]["v"].size(), static_cast<size_t>(fitting));
    const json busy = call("GetConversationSummaries", {shortOf(id), null(), null()});
    EXPECT_EQ(resultOf(busy), json({{"code", 100},
                                    {"result", 0xC0030006},
                                    {"desc", "the answer would not fit one packet: ask for fewer messages"}}));
    EXPECT_EQ(code(call("GetConversationList", {shortOf(id), null()})), 0) << "a list of ids still fits";
}

// ---- id texts ----

// Lists are the client's: an entry of another type than the command reads is refused, never
// read as one.
TEST_F(MailAdapter, ListEntriesOfAnotherTypeAreRefused)
{
    const uint8_t id = addAccount();
    store(id, special(1), {.conversation = 4});
    const struct {
        const char* cmd;
        std::vector<json> args;
        long long result;
    } rows[] = {
        {"GetMessageSummaries",
         {shortOf(id), str(special(1)), null(), list({num("int", 5)}), null(), null(), null()},
         kNotFound},
        {"GetMessageListFilteredEx", {shortOf(id), list({num("int", 1)}), null(), null(), null()}, kBadParameter},
        {"GetAllMessageList", {null(), list({num("short", 1)}), null(), null()}, kBadParameter},
        {"GetConversationList", {shortOf(id), list({null()})}, kBadParameter},
        {"GetConversationSummaries", {shortOf(id), null(), list({str("4")})}, kBadParameter},
        {"GetConversationSummaries", {shortOf(id), null(), list({null()})}, kBadParameter},
        {"GetMessageSenderList", {shortOf(id), list({num("long", 1)}), null()}, kBadParameter},
        {"GetFolderSummaries", {shortOf(id), list({num("int", 1)}), null()}, kNotFound},
    };
    for (const auto& row : rows)
        EXPECT_EQ(result(call(row.cmd, row.args)), row.result) << row.cmd;
    EXPECT_EQ(code(call("GetConversationSummaries", {shortOf(id), null(), list({num("long", 4)})})), 0);
}

TEST_F(MailAdapter, IdTextsLongerThanTheirFormOrPast64BitsNameNothing)
{
    const uint8_t id = addAccount();
    const std::string message = store(id, special(1), {});
    for (const std::string& bad : {message + "00", "0" + message, "1" + std::string(16, '0'), std::string(40, 'F'),
                                   std::string("00000000000000G1"), std::string("")}) {
        const json answer = call("GetMessage", {shortOf(id), str(special(1)), str(bad), null(), null()});
        EXPECT_EQ(code(answer), 101) << bad;
        EXPECT_EQ(code(call("GetFolder", {shortOf(id), str(bad)})), 101) << bad;
    }
    EXPECT_EQ(code(call("GetMessage", {shortOf(id), str(special(1)), str(message), null(), null()})), 0);
}

// ---- moves, deletions, flags and cancellations ----

namespace changes {

constexpr long long kRefused = 0xC00B0003;
const std::string kToTrash =
    "Mail.MoveMessage does not support manually moving items to the Trash folder.  Use "
    "Mail.DeleteMessage instead.";
const std::string kToSent =
    "Mail.MoveMessage does not support manually moving items to the Sent folder.  Items "
    "will be moved automatically to the Sent folder.";

// A field of a message as answered, null when it is not there.
json fieldOf(const json& answer, int key)
{
    for (const json& field : answer["data"].value("v", json::array()))
        if (field["key"] == key)
            return field["v"];
    return null();
}
json boolean(bool v) { return num("bool", v ? 1 : 0); }
std::string descOf(const json& answer) { return resultOf(answer).value("desc", std::string("<none>")); }
// The error's text without the result's name that a formatted error appends.
std::string leadOf(const json& answer)
{
    const std::string desc = descOf(answer);
    return desc.substr(0, desc.find(" [Err = "));
}

}  // namespace changes

TEST_F(MailAdapter, AMoveIsRefusedIntoTrashSentAndItsOwnFolderAndNamesWhatIsMissing)
{
    using namespace changes;
    const uint8_t id = addAccount();
    const std::string message = store(id, special(1), {.subject = "kept"});
    const std::string drafted = store(id, special(4), {.subject = "elsewhere"});
    const std::string work = call("CreateFolder", {shortOf(id), str(special(1)), str("Work")})["data"]["v"];
    const struct {
        std::string source, message, destination;
        long long code, result;
        std::string text;
    } rows[] = {
        {special(1), message, special(3), static_cast<int32_t>(kRefused), kRefused, kToTrash},
        {special(1), message, special(5), static_cast<int32_t>(kRefused), kRefused, kToSent},
        {special(1), message, special(1), 101, kNotFound, "the destination folder is same as source folder."},
        {special(1), "zz", work, 101, kNotFound, "the specified message does not exist"},
        {"zz", message, work, 101, kNotFound, "the specified source folder does not exist"},
        {special(1), message, "zz", 101, kNotFound, "the specified destination folder does not exist"},
        {special(1), drafted, work, 101, kNotFound,
         "the specified message does not exist [Err = Not found (0xc0010005)]"},
    };
    for (const auto& row : rows) {
        const json answer = call("MoveMessage", {shortOf(id), str(row.source), str(row.message), str(row.destination)});
        EXPECT_EQ(code(answer), row.code) << answer.dump();
        EXPECT_EQ(result(answer), row.result) << answer.dump();
        EXPECT_EQ(descOf(answer), row.text);
    }
    EXPECT_EQ(code(call("GetMessageCount", {shortOf(id), str(special(1))})), 0);
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(special(1))})["data"]["v"], 1) << "a refused move moved";

    const json moved = call("MoveMessage", {shortOf(id), str(special(1)), str(message), str(work)});
    ASSERT_EQ(code(moved), 0) << moved.dump();
    const std::string now = moved["data"].value("v", message);
    EXPECT_EQ(fieldOf(call("GetMessage", {shortOf(id), str(work), str(now), null(), null()}), 0x101801)["v"], "kept");
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(special(1))})["data"]["v"], 0);
}

TEST_F(MailAdapter, MovingAFolderWithoutAListTakesItAllNewestFirstAndAFailureKeepsWhatMoved)
{
    using namespace changes;
    const uint8_t id = addAccount();
    for (const auto& [subject, when] : {std::pair{"old", 1000LL}, {"new", 3000LL}, {"mid", 2000LL}})
        store(id, special(1), {.subject = subject, .delivered = 1767225600000 + when});
    const std::string work = call("CreateFolder", {shortOf(id), str(special(1)), str("Work")})["data"]["v"];
    const json all = call("MoveMessages", {shortOf(id), str(special(1)), null(), str(work)});
    ASSERT_EQ(code(all), 0) << all.dump();
    std::vector<std::string> subjects;
    for (const std::string& moved : texts(all["data"]))
        subjects.push_back(
            fieldOf(call("GetMessage", {shortOf(id), str(work), str(moved), null(), null()}), 0x101801).value("v", ""));
    EXPECT_EQ(subjects, (std::vector<std::string>{"new", "mid", "old"}));
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(special(1))})["data"]["v"], 0);

    // Back with a list: an entry that names nothing is skipped, one that is not in the folder
    // stops the command with what was moved before it left moved.
    const std::vector<std::string> inWork = texts(all["data"]);
    const std::string drafted = store(id, special(4), {.subject = "elsewhere"});
    const json back =
        call("MoveMessages",
             {shortOf(id), str(work), list({str(inWork[0]), str("zz"), num("int", 4), str(drafted), str(inWork[1])}),
              str(special(1))});
    EXPECT_EQ(code(back), 101) << back.dump();
    EXPECT_EQ(result(back), kNotFound);
    EXPECT_EQ(descOf(back), "the specified message does not exist [Err = Not found (0xc0010005)]");
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(special(1))})["data"]["v"], 1);
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(work)})["data"]["v"], 2);

    // Into Trash or Sent the list is told as the single move is, with nothing moved.
    for (const auto& [destination, text] : {std::pair{special(3), kToTrash}, {special(5), kToSent}}) {
        const json refused = call("MoveMessages", {shortOf(id), str(work), null(), str(destination)});
        EXPECT_EQ(code(refused), static_cast<int32_t>(kRefused)) << refused.dump();
        EXPECT_EQ(result(refused), kRefused);
        EXPECT_EQ(descOf(refused), text);
    }
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(work)})["data"]["v"], 2);
    const json same = call("MoveMessages", {shortOf(id), str(work), null(), str(work)});
    EXPECT_EQ(descOf(same), "the destination folder is same as source folder.");
    const json empty = call("MoveMessages", {shortOf(id), str(special(7)), null(), str(work)});
    EXPECT_EQ(code(empty), 0) << empty.dump();
    EXPECT_TRUE(texts(empty["data"]).empty());
}

TEST_F(MailAdapter, DeletingGoesThroughTheServerUnlessToldFalseWhichPrunesTheLocalCopyOnly)
{
    using namespace changes;
    const uint8_t id = addAccount();
    const auto count = [&](int folder) {
        return call("GetMessageCount", {shortOf(id), str(special(folder))})["data"]["v"];
    };
    const std::string deleted = store(id, special(1), {.subject = "deleted"});
    const std::string pruned = store(id, special(1), {.subject = "pruned"});
    const json trashBefore = count(3);

    const json one = call("DeleteMessage", {shortOf(id), str(special(1)), str(deleted), null()});
    ASSERT_EQ(code(one), 0) << one.dump();
    EXPECT_EQ(one["data"], null());
    const json two = call("DeleteMessage", {shortOf(id), str(special(1)), str(pruned), boolean(false)});
    ASSERT_EQ(code(two), 0) << two.dump();
    EXPECT_EQ(count(1), 0);
    // The deletion goes to the Trash to be told to the server; the prune leaves no trace.
    EXPECT_EQ(count(3), trashBefore.get<int>() + 1);
    EXPECT_EQ(sqlite("SELECT count(*) FROM messages").size(), 1u);

    const struct {
        std::string folder, message;
        long long code, result;
        std::string text;
    } rows[] = {
        {special(1), deleted, 101, kNotFound, "the specified message does not exist [Err = Not found (0xc0010005)]"},
        {special(1), "zz", 101, kNotFound, "the specified message does not exist"},
        {"zz", deleted, 101, kNotFound, "the specified folder does not exist"},
    };
    for (const auto& row : rows)
        for (const json& onServer : {null(), boolean(true), boolean(false)}) {
            const json answer = call("DeleteMessage", {shortOf(id), str(row.folder), str(row.message), onServer});
            EXPECT_EQ(code(answer), row.code) << answer.dump();
            EXPECT_EQ(result(answer), row.result);
            EXPECT_EQ(descOf(answer), row.text);
        }
}

// Each write of three deletes fails in turn: the command stops at the message whose delete
// failed, naming it, with those before it deleted and it and those after it kept.
TEST_F(MailAdapter, AFailedDeleteStopsTheListKeepingThoseBeforeItDeletedAndNamesIt)
{
    using namespace changes;
    const uint8_t id = addAccount();
    // From the Trash a delete removes the record itself.
    const auto three = [&] {
        std::vector<std::string> made;
        for (int i = 0; i < 3; ++i)
            made.push_back(store(id, special(3), {.subject = "m" + std::to_string(i)}));
        return made;
    };
    const auto deleteAll = [&](const std::vector<std::string>& messages) {
        return call("DeleteMessages", {shortOf(id), str(special(3)),
                                       list({str(messages[0]), str(messages[1]), str(messages[2])}), null()});
    };
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(code(deleteAll(three())), 0);
    const long steps = Kwd::Host::WriteFaults::Steps();
    ASSERT_GT(steps, 0);

    // Each delete takes a run of some fifty writes, and a failed write shifts the writes of the
    // next runs. A sample takes every 16th, densely from where the second delete's run ended
    // until a write of the third fails it.
    const std::string sweep = case_sample::CurrentTest();
    const bool whole = case_sample::Whole(sweep);
    std::set<size_t> stoppedAt;
    bool dense = false;
    size_t taken = 0;
    for (long n = 1; n <= steps; ++n) {
        if (!whole && !dense && (n - 1) % 16 != 0)
            continue;
        ++taken;
        const std::vector<std::string> messages = three();
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(n);
        const json answer = deleteAll(messages);
        Kwd::Host::WriteFaults::Reset();
        const std::vector<std::string> left =
            texts(call("GetMessageList", {shortOf(id), str(special(3)), null(), null()})["data"]);
        const std::set<std::string> remaining(left.begin(), left.end());
        size_t stop = messages.size();
        if (code(answer) != 0) {
            ASSERT_EQ(code(answer), 3100) << "step " << n << ": " << answer.dump();
            const std::string lead = leadOf(answer);
            const auto named = std::find_if(messages.begin(), messages.end(), [&](const std::string& m) {
                return lead == "failed to delete message " + m;
            });
            ASSERT_NE(named, messages.end()) << "step " << n << ": " << lead;
            stop = static_cast<size_t>(named - messages.begin());
            stoppedAt.insert(stop);
        }
        for (size_t i = 0; i < messages.size(); ++i)
            EXPECT_EQ(remaining.count(messages[i]), i < stop ? 0u : 1u) << "step " << n << ", message " << i;
        if (whole)
            continue;
        if (stop == 2)
            break;
        dense |= stop == messages.size() && stoppedAt.count(1) == 1;
    }
    case_sample::Record(sweep, taken, static_cast<size_t>(steps));
    EXPECT_EQ(stoppedAt.count(2), 1u) << "no write of the third delete failed it";
}

TEST_F(MailAdapter, DeletingAWholeFolderTakesEveryMessageAndSkipsIdsThatNameNothing)
{
    using namespace changes;
    const uint8_t id = addAccount();
    const std::string work = call("CreateFolder", {shortOf(id), str(special(1)), str("Work")})["data"]["v"];
    const std::string listed = store(id, work, {});
    store(id, work, {});
    const json some =
        call("DeleteMessages", {shortOf(id), str(work), list({str("zz"), num("int", 1), str(listed)}), boolean(false)});
    ASSERT_EQ(code(some), 0) << some.dump();
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(work)})["data"]["v"], 1);
    const json all = call("DeleteMessages", {shortOf(id), str(work), null(), boolean(false)});
    ASSERT_EQ(code(all), 0) << all.dump();
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(work)})["data"]["v"], 0);
    const json again = call("DeleteMessages", {shortOf(id), str(work), list({str(listed)}), null()});
    EXPECT_EQ(descOf(again), "the specified message does not exist [Err = Not found (0xc0010005)]");
    EXPECT_EQ(descOf(call("DeleteMessages", {shortOf(id), str("zz"), null(), null()})),
              "the specified folder does not exist");
}

TEST_F(MailAdapter, FollowUpIsZeroToTwoAndNeverCompleteOnGmailAndUnreadIsFalseWhenNull)
{
    using namespace changes;
    const uint8_t id = addAccount();
    const uint8_t gmail = addAccount();
    ui([&] { EXPECT_EQ(accountOf(gmail)->record().setAccountBrandId(YxString(u"gmail")), yx::kOk); });
    const std::string message = store(id, special(1), {});
    const std::string other = store(gmail, special(1), {});
    const auto followUp = [&](uint8_t account, const std::string& m) {
        return fieldOf(call("GetMessage", {shortOf(account), str(special(1)), str(m), null(), null()}), 0x10181E);
    };
    const struct {
        uint8_t account;
        json status;
        long long code, result;
        std::string text;
        int stored;
    } rows[] = {
        {id, num("int", 2), 0, 0, "", 2},
        {id, num("int", 3), 101, kFailedResult, "Follow up status only for 0,1,2", 2},
        {id, num("int", -1), 101, kFailedResult, "Follow up status only for 0,1,2", 2},
        {id, num("int", 1), 0, 0, "", 1},
        {id, null(), 0, 0, "", 0},
        {gmail, num("int", 1), 101, kFailedResult, "Gmail does not support follow up complete state", -1},
        {gmail, num("int", 2), 0, 0, "", 2},
    };
    for (const auto& row : rows) {
        const std::string& m = row.account == id ? message : other;
        const json answer = call("SetMessageFollowUp", {shortOf(row.account), str(special(1)), str(m), row.status});
        EXPECT_EQ(code(answer), row.code) << answer.dump();
        if (row.code != 0) {
            EXPECT_EQ(result(answer), row.result);
            EXPECT_EQ(descOf(answer), row.text);
        }
        if (row.stored >= 0)
            EXPECT_EQ(followUp(row.account, m).value("v", -1), row.stored) << row.status.dump();
    }
    EXPECT_EQ(descOf(call("SetMessageFollowUp", {shortOf(id), str("zz"), str(message), null()})),
              "the specified folder does not exist");

    const auto flags = [&] {
        const json answer = call("GetMessage", {shortOf(id), str(special(1)), str(message), null(), null()});
        return std::pair{fieldOf(answer, 0x101804).value("v", false), fieldOf(answer, 0x101820).value("v", false)};
    };
    ASSERT_EQ(
        code(call("SetMessageUnread", {shortOf(id), str(special(1)), str(message), boolean(false), boolean(true)})), 0);
    EXPECT_EQ(flags(), std::pair(false, true));
    ASSERT_EQ(code(call("SetMessageUnread", {shortOf(id), str(special(1)), str(message), boolean(true), null()})), 0);
    EXPECT_EQ(flags(), std::pair(true, true)) << "a null receipt flag is left alone";
    ASSERT_EQ(code(call("SetMessageUnread", {shortOf(id), str(special(1)), str(message), null(), boolean(false)})), 0);
    EXPECT_EQ(flags(), std::pair(false, false));
    EXPECT_EQ(descOf(call("SetMessageUnread", {shortOf(id), str(special(1)), str("zz"), null(), null()})),
              "the specified message does not exist");
}

TEST_F(MailAdapter, CancelledSendingLeavesTheOutboxDeletedOrForDraftsAndTellsAMessageGoneInItsOwnWords)
{
    using namespace changes;
    const uint8_t id = addAccount();
    const auto count = [&](int folder) {
        return call("GetMessageCount", {shortOf(id), str(special(folder))})["data"]["v"];
    };
    const std::string dropped = store(id, special(2), {.subject = "dropped"});
    const std::string drafted = store(id, special(2), {.subject = "drafted"});

    const json toDrafts = call("CancelSendingMessage", {shortOf(id), str(drafted), boolean(true)});
    ASSERT_EQ(code(toDrafts), 0) << toDrafts.dump();
    const std::string inDrafts = toDrafts["data"].value("v", drafted);
    EXPECT_EQ(fieldOf(call("GetMessage", {shortOf(id), str(special(4)), str(inDrafts), null(), null()}), 0x101801)["v"],
              "drafted");
    ASSERT_EQ(code(call("CancelSendingMessage", {shortOf(id), str(dropped), null()})), 0);
    EXPECT_EQ(count(2), 0);
    EXPECT_EQ(count(4), 1);

    // Gone from the Outbox (sent, say): each command in its own words, as clients compare them.
    const json one = call("CancelSendingMessage", {shortOf(id), str(dropped), boolean(false)});
    EXPECT_EQ(code(one), 101);
    EXPECT_EQ(result(one), kNotFound);
    EXPECT_EQ(leadOf(one), "the specified message cannont be found. It might be sent successfully and moved to sent.");
    const json many = call("CancelSendingMessages", {shortOf(id), list({str(dropped)}), null()});
    EXPECT_EQ(code(many), 101);
    EXPECT_EQ(result(many), kNotFound);
    EXPECT_EQ(leadOf(many), "the specified message cannot be found. It might be sent successfully and moved to sent.");
    EXPECT_EQ(descOf(call("CancelSendingMessage", {shortOf(id), str("zz"), null()})),
              "the specified message does not exist");

    // The whole Outbox to Drafts answers the new ids; deleting them answers none.
    for (const char* subject : {"a", "b"})
        store(id, special(2), {.subject = subject});
    const json all = call("CancelSendingMessages", {shortOf(id), null(), boolean(true)});
    ASSERT_EQ(code(all), 0) << all.dump();
    EXPECT_EQ(texts(all["data"]).size(), 2u);
    EXPECT_EQ(count(4), 3);
    store(id, special(2), {.subject = "c"});
    const json deleted = call("CancelSendingMessages", {shortOf(id), list({str("zz")}), null()});
    ASSERT_EQ(code(deleted), 0) << deleted.dump();
    EXPECT_EQ(deleted["data"], null());
    EXPECT_EQ(count(2), 1) << "an id that names nothing cancelled something";
}

TEST_F(MailAdapter, AMeetingAnswerNeedsTheCalendarServiceBeforeTheMessageIsLookedUp)
{
    using namespace changes;
    const uint8_t id = addAccount();
    const std::string message = store(id, special(1), {});
    for (const std::string& m : {message, std::string("zz")}) {
        const json answer = call("RespondToMeetingNotice",
                                 {shortOf(id), str(special(1)), str(m), shortOf(3), shortOf(1), null(), null()});
        EXPECT_EQ(
            resultOf(answer),
            json({{"code", 101}, {"result", kNotReady}, {"desc", "calendar service must be enabled for this request"}}))
            << m;
    }
    EXPECT_EQ(code(call("RespondToMeetingNotice",
                        {shortOf(77), str(special(1)), str(message), shortOf(3), shortOf(1), null(), null()})),
              302);
}

// ---- bodies and attachments ----

namespace downloads {

constexpr long long kExists = 0xC0080004;
constexpr int kAttachmentIndexKey = 0x107028;
constexpr int kStatusKey = 0x107023;
constexpr int kErrorKey = 0x107026;

std::string hostText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<none>");
}
void writeHost(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
// The names in a host folder, sorted.
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}
// A value of a record's entry as the client read it, null when it is not there.
json entryOf(const json& record, int key)
{
    for (const json& field : record.value("v", json::array()))
        if (field["key"] == key)
            return field["v"];
    return null();
}
long long statusOf(const json& record) { return entryOf(record, kStatusKey).value("v", -1LL); }

}  // namespace downloads

class MailDownloads : public MailAdapter {
protected:
    // An Inbox message holding the attachment "notes.txt" ("bytes") that the store has.
    void SetUp() override
    {
        MailAdapter::SetUp();
        id = addAccount();
        message = store(id, special(1), {.subject = "With a file", .attachment = "notes.txt"});
        std::filesystem::create_directories(host.HostPath("/Media/Docs"));
        holdAttachment();
    }
    // The store takes the attachment's bytes as a download brings them.
    void holdAttachment()
    {
        downloads::writeHost(host.HostPath("/Home/mail/arrived.bin"), "bytes");
        ui([&] {
            YxClientMailService* service = mailOf(id);
            YxSyncFolderIdentifier* inbox = YxMailGetSpecialFolderIdentifier(service, 1);
            YxSyncItemIdentifier* item = service->getDataStore()->createItemIdentifier();
            EXPECT_EQ(item->deserializeFromString(text(message)), yx::kOk);
            EXPECT_EQ(service->getSyncDatabase()->setAttachmentData(
                          inbox, item, YxString(u"notes.txt"), 5, 0,
                          YxAbstractFile::instantiate(YxString(u"/Home/mail/arrived.bin")), YxString(u"text/plain"),
                          YxObject()),
                      yx::kOk);
            item->release();
            inbox->release();
        });
    }
    json download(const json& path, const json& overwrite = null(), int index = 0)
    {
        return call("DownloadAttachment",
                    {shortOf(id), str(special(1)), str(message), num("int", index), path, overwrite});
    }
    // The "DownloadProgress" events since the mark.
    std::vector<json> progressSince(size_t since)
    {
        std::vector<json> events;
        const json heard = client().order({{"op", "packets"}, {"conn", conn}, {"since", since}});
        for (const json& packet : heard["packets"])
            if (packet.value("cmd", "") == "Event.DownloadProgress")
                events.push_back(packet.value("data", json()));
        return events;
    }
    size_t mark() { return client().packets(conn).size(); }

    uint8_t id = 0;
    std::string message;
};

// The store holds the attachment: a file named for it is written at once, its one missing
// folder made, with one event of status 4; an existing file is kept when overwrite is false
// and replaced otherwise. The index past the list names nothing.
TEST_F(MailDownloads, AnAttachmentTheStoreHoldsIsCopiedAtOnceWithOneFinishedEvent)
{
    using namespace changes;
    using namespace downloads;
    const json past = download(str("/Media/Docs/a.txt"), null(), 1);
    EXPECT_EQ(resultOf(past),
              json({{"code", 101}, {"result", kNotFound}, {"desc", "message or attachment not found"}}));

    size_t since = mark();
    const json copied = download(str("/Media/Saved/notes.txt"));
    ASSERT_EQ(code(copied), 0) << copied.dump();
    EXPECT_EQ(statusOf(copied["data"]), 4);
    EXPECT_EQ(entryOf(copied["data"], 0x10702A).value("v", ""), "notes.txt");
    EXPECT_EQ(entryOf(copied["data"], 0x107027).value("v", true), false);
    EXPECT_EQ(entryOf(copied["data"], 0x107021).value("v", ""), message);
    EXPECT_EQ(entryOf(copied["data"], 0x107022).value("v", ""), special(1));
    EXPECT_EQ(hostText(host.HostPath("/Media/Saved/notes.txt")), "bytes") << "the missing folder was made";
    EXPECT_EQ(namesIn(host.HostPath("/Media/Saved")), std::set<std::string>{"notes.txt"}) << "nothing left beside";
    std::vector<json> events;
    for (int i = 0; i < 20 && events.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        events = progressSince(since);
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(statusOf(events[0]), 4);
    EXPECT_EQ(entryOf(events[0], 0x107029).value("v", ""), "/Media/Saved/notes.txt");

    const std::string kept = host.HostPath("/Media/Docs/kept.txt");
    writeHost(kept, "older");
    const json refused = download(str("/Media/Docs/kept.txt"), boolean(false));
    EXPECT_EQ(resultOf(refused),
              json({{"code", 3100}, {"result", kExists}, {"desc", "destination file already exists."}}));
    EXPECT_EQ(hostText(kept), "older");
    for (const json& overwrite : {boolean(true), null()}) {
        writeHost(kept, "older");
        EXPECT_EQ(code(download(str("/Media/Docs/kept.txt"), overwrite)), 0) << overwrite.dump();
        EXPECT_EQ(hostText(kept), "bytes") << overwrite.dump();
    }
    EXPECT_EQ(namesIn(host.HostPath("/Media/Docs")), std::set<std::string>{"kept.txt"});
}

// The engine writes the file a client names, so only into the folders every application
// shares: paths that climb out, leave through a link or name the engine's own files are
// refused, and nothing appears outside.
TEST_F(MailDownloads, ADestinationOutsideTheSharedFoldersIsNeverWritten)
{
    using namespace changes;
    using namespace downloads;
    std::filesystem::create_directories(host.HostPath("/Home/private"));
    std::filesystem::create_symlink(host.HostPath("/Home/private"), host.HostPath("/Media/Docs/out"));
    const std::set<std::string> homeBefore = namesIn(host.HostPath("/Home/private"));
    const char* const climbing[] = {
        "/Home/private/x.txt",
        "/Media/../Home/private/x.txt",
        "/Media/Docs/../../Home/x.txt",
        "Media/Docs/x.txt",
        "/Media/",
        "/Media/Docs/",
        "/Media//Docs/x.txt",
        "/Media/./x.txt",
        "/Res/x.txt",
    };
    for (const char* path : climbing) {
        const json answer = download(str(path));
        EXPECT_EQ(code(answer), 101) << path << ": " << answer.dump();
        EXPECT_EQ(result(answer), kBadParameter) << path;
        EXPECT_EQ(leadOf(answer), std::string("destination file ") + path + " is not in a folder it may be written to");
    }
    // A link's way out is the platform's to refuse: the copy fails.
    for (const char* path : {"/Media/Docs/out/x.txt", "/Media/Docs/out/new/x.txt"}) {
        const json answer = download(str(path));
        EXPECT_EQ(code(answer), 3100) << path << ": " << answer.dump();
        EXPECT_EQ(leadOf(answer).rfind("failed to copy attachment to destination file. Err = ", 0), 0u) << path;
    }
    // One missing folder is made, never two.
    EXPECT_EQ(code(download(str("/Media/Docs/a/b/x.txt"))), 3100);
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Media/Docs/a")));
    EXPECT_EQ(namesIn(host.HostPath("/Home/private")), homeBefore);
    EXPECT_EQ(namesIn(host.HostPath("/Home")).count("x.txt"), 0u);
}

// Each write of the copy fails in turn (a removal too): the client hears 3100 and the file is
// what it was, whole, or absent where there was none; nothing is left beside it, and a folder
// made for it goes again.
TEST_F(MailDownloads, ACopyFailingAtAnyWriteLeavesNoPartOfItAndTheOldFileOrNothing)
{
    using namespace changes;
    using namespace downloads;
    const std::string kept = host.HostPath("/Media/Docs/kept.txt");
    struct Row {
        const char* what;
        std::string path;
        bool existing;
    } rows[] = {
        {"a new file in a new folder", "/Media/New/notes.txt", false},
        {"a file replaced", "/Media/Docs/kept.txt", true},
    };
    Kwd::Host::WriteFaults::CountRemovals(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto prepare = [&] {
            std::filesystem::remove_all(host.HostPath("/Media/New"));
            if (row.existing)
                writeHost(kept, "older");
        };
        prepare();
        Kwd::Host::WriteFaults::Reset();
        ASSERT_EQ(code(download(str(row.path))), 0);
        const long steps = Kwd::Host::WriteFaults::Steps();
        ASSERT_GT(steps, 2);
        long failed = 0;
        for (long n = 1; n <= steps; ++n) {
            prepare();
            const std::set<std::string> before = namesIn(host.HostPath("/Media/Docs"));
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(n);
            const json answer = download(str(row.path));
            Kwd::Host::WriteFaults::Reset();
            const std::string now = hostText(host.HostPath(row.path));
            if (code(answer) == 0) {
                EXPECT_EQ(now, "bytes") << "step " << n;
                continue;
            }
            ++failed;
            EXPECT_EQ(code(answer), 3100) << "step " << n << ": " << answer.dump();
            if (row.existing)
                EXPECT_TRUE(now == "older" || now == "<none>") << "step " << n << ": " << now;
            else
                EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Media/New"))) << "step " << n;
            EXPECT_EQ(namesIn(host.HostPath("/Media/Docs")),
                      row.existing && now == "<none>" ? std::set<std::string>{} : before)
                << "step " << n;
        }
        EXPECT_EQ(failed, steps) << "every step of the copy is one it cannot do without";
    }
    Kwd::Host::WriteFaults::CountRemovals(false);
}

// Without a file named, or for an attachment the store lacks, the download goes to the
// server: an account that cannot exchange data now refuses it. Cancels, read-more and its
// cancel answer in their own words.
TEST_F(MailDownloads, DownloadsTheServerCannotServeNowAreRefusedInTheirOwnWords)
{
    using namespace changes;
    const json started = download(null());
    EXPECT_EQ(code(started), 3100) << started.dump();
    EXPECT_EQ(leadOf(started).rfind("failed to download attachment. Err = ", 0), 0u) << started.dump();
    const json cancel = call("CancelAttachmentDownload", {shortOf(id), str(special(1)), str(message), num("int", 0)});
    EXPECT_TRUE(code(cancel) == 0 || leadOf(cancel).rfind("failed to cancel attachment download. Err = ", 0) == 0)
        << cancel.dump();
    EXPECT_EQ(code(call("CancelAttachmentDownload", {shortOf(id), str(special(1)), str(message), num("int", 1)})), 101);
    const json more = call("ReadMore", {shortOf(id), str(message)});
    EXPECT_EQ(code(more), 100) << more.dump();
    EXPECT_EQ(leadOf(more), "failed to start download");
    EXPECT_EQ(leadOf(call("ReadMore", {shortOf(id), str("zz")})), "the specified message does not exist");
    EXPECT_EQ(code(call("ReadMore", {shortOf(77), str(message)})), 302);
    const json cancelMore = call("CancelReadMore", {shortOf(id), str(message)});
    EXPECT_TRUE(code(cancelMore) == 0 || descOf(cancelMore) == "failed to cancel read-more request")
        << cancelMore.dump();
    EXPECT_EQ(code(call("PurgeAttachments", {})), 0);
}

// What the transfer reports changes the client's record in place and goes out at once; a
// download no client asked for is not told.
TEST_F(MailDownloads, EachReportChangesTheRecordAndIsBroadcast)
{
    using namespace changes;
    using namespace downloads;
    const auto recordFor = [&](const std::string& path) {
        YxDeviceIPCObjectDownloadInfo record;
        record.setAccountId(id);
        record.setContentId(256);
        record.setItemId(text(message));
        record.put(YxDeviceIPCObjectDownloadInfo::kItemFolderId, text(special(1)));
        record.setIsBody(false);
        record.putInt(YxDeviceIPCObjectDownloadInfo::kAttachmentIndex, 0);
        record.put(YxDeviceIPCObjectDownloadInfo::kDestinationPath, path.empty() ? YxObject() : text(path));
        return record;
    };
    const YxObject noId;
    struct Row {
        const char* what;
        std::function<void(YxDeviceIPCObjectDownloadInfo&)> report;
        long long status;
        json error;  // code and result of the record's error; none for none
    } rows[] = {
        {"started", [&](auto& r) { context->mail->receptionStarted(noId, r, 300, nullptr); }, 1, json()},
        {"progressed", [&](auto& r) { context->mail->receptionProgressed(noId, r, 100, 300); }, 2, json()},
        {"cancelled", [&](auto& r) { context->mail->receptionCanceled(noId, r); }, 3, json()},
        {"failed", [&](auto& r) { context->mail->receptionFailed(noId, r, YxError(104, 0xC0010004)); }, 6,
         json({104, 0xC0010004LL})},
        {"stalled", [&](auto& r) { context->mail->receptionStalled(noId, r, 0xC0010011); }, 5,
         json({100, 0xC0010011LL})},
        {"finished", [&](auto& r) { context->mail->receptionFinished(noId, r); }, 4, json()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t since = mark();
        YxDeviceIPCObjectDownloadInfo record = recordFor("");
        ui([&] { row.report(record); });
        EXPECT_EQ(record.getInt(YxDeviceIPCObjectDownloadInfo::kStatus, 0), row.status) << "changed in place";
        const json event = waitFor(conn, {{"cmd", "Event.DownloadProgress"}}, static_cast<int>(since));
        ASSERT_TRUE(event.is_object());
        EXPECT_EQ(statusOf(event["data"]), row.status);
        const json error = entryOf(event["data"], kErrorKey);
        if (row.error.is_null())
            EXPECT_EQ(error, null());
        else
            EXPECT_EQ(json({error["v"].value("code", -1), error["v"].value("result", 0LL) & 0xFFFFFFFFLL}), row.error)
                << error.dump();
    }
    const json sizes = [&] {
        YxDeviceIPCObjectDownloadInfo record = recordFor("");
        ui([&] { context->mail->receptionProgressed(noId, record, 120, 300); });
        return json({record.getInt(YxDeviceIPCObjectDownloadInfo::kCurrentSize, -1),
                     record.getInt(YxDeviceIPCObjectDownloadInfo::kTotalSize, -1)});
    }();
    EXPECT_EQ(sizes, json({120, 300}));

    // Not the clients' download: no event.
    const size_t since = mark();
    ui([&] {
        context->mail->receptionFinished(noId, YxString(u"another part's"));
        context->mail->receptionStalled(noId, YxObject(), 0xC0010011);
    });
    EXPECT_FALSE(waitFor(conn, {{"cmd", "Event.DownloadProgress"}}, static_cast<int>(since), 200).is_object());

    // A finished download for a file: copied, or failed with 3100 when it cannot be, and when
    // its account is gone.
    struct Finish {
        const char* what;
        std::string path;
        uint8_t account;
        long long status;
    } finishes[] = {
        {"copied", "/Media/Docs/got.txt", id, 4},
        {"a folder where the file goes", "/Media/Docs", id, 6},
        {"no such folder to make", "/Media/none/deeper/got.txt", id, 6},
        {"the account gone", "/Media/Docs/other.txt", 77, 6},
    };
    for (const Finish& finish : finishes) {
        SCOPED_TRACE(finish.what);
        YxDeviceIPCObjectDownloadInfo record = recordFor(finish.path);
        record.setAccountId(finish.account);
        ui([&] { context->mail->receptionFinished(noId, record); });
        EXPECT_EQ(record.getInt(YxDeviceIPCObjectDownloadInfo::kStatus, 0), finish.status);
        if (finish.status == 6)
            EXPECT_EQ(record.getError(YxDeviceIPCObjectDownloadInfo::kError).getCode(), 3100);
    }
    EXPECT_EQ(hostText(host.HostPath("/Media/Docs/got.txt")), "bytes");
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Media/Docs/other.txt")));
}

// A meeting request answered while the calendar runs: the message keeps the answer and the
// answer mail waits in the Outbox for the organizer alone; a meeting without an organizer
// keeps the answer too but cannot be answered by mail, which the client hears.
TEST_F(MailAdapter, AMeetingAnswerIsKeptInTheMessageAndGoesToTheOrganizer)
{
    using namespace changes;
    const uint8_t id = addAccount();
    startService(id, kCalendarService);
    const auto request = [&](bool organizer) {
        std::string idText;
        ui([&] {
            YxAppointment meeting;
            meeting.setSummary(text("Review"));
            if (organizer)
                meeting.setOrganizer(YxMeetingParticipant(text("Olga"), text("olga@relay.test"), 0, 0, 0, 0));
            meeting.addAttendee(YxMeetingParticipant(text("Ann"), text("ann@relay.test"), 0, 1, 0, 0));
            YxMail mail;
            mail.setSubject(text("Invitation: Review"));
            mail.setDeliveryTime(YxDateTime(static_cast<int64_t>(1767225600000)));
            mail.setMessageType(YX_MAIL_MESSAGE_MEETING_REQUEST);
            mail.setMeetingData(meeting);
            YxSyncFolderIdentifier* inbox = YxMailGetSpecialFolderIdentifier(mailOf(id), 1);
            YxSyncItemIdentifier* made = nullptr;
            EXPECT_EQ(YxMailCreateMessage(mailOf(id), inbox, mail, &made), yx::kOk);
            idText = utf8(made->serializeToString());
            made->release();
            inbox->release();
        });
        return idText;
    };
    // The meeting's answer as the stored message keeps it.
    const auto statusOf = [&](const std::string& message) {
        int status = -1;
        ui([&] {
            YxSyncFolderIdentifier* inbox = YxMailGetSpecialFolderIdentifier(mailOf(id), 1);
            YxSyncItemIdentifier* item = mailOf(id)->getDataStore()->createItemIdentifier();
            EXPECT_EQ(item->deserializeFromString(text(message)), yx::kOk);
            const YxMail stored = YxMailGetMessage(mailOf(id), item, inbox, YxObject());
            status = YxAppointment(stored.getMeetingData()).getMeetingStatus();
            item->release();
            inbox->release();
        });
        return status;
    };
    const std::string invited = request(true);
    const json answered = call("RespondToMeetingNotice",
                               {shortOf(id), str(special(1)), str(invited), shortOf(3), shortOf(1), null(), null()});
    ASSERT_EQ(code(answered), 0) << answered.dump();
    EXPECT_EQ(statusOf(invited), 3) << "accepted";
    const std::vector<std::string> outbox =
        texts(call("GetMessageList", {shortOf(id), str(special(2)), null(), null()})["data"]);
    ASSERT_EQ(outbox.size(), 1u) << "the answer mail";
    const json sent = call("GetMessage", {shortOf(id), str(special(2)), str(outbox[0]), null(), null()});
    EXPECT_EQ(fieldOf(sent, 0x101801).value("v", ""), "Accepted: Review");
    EXPECT_NE(fieldOf(sent, 0x101806).dump().find("olga@relay.test"), std::string::npos) << sent.dump();
    EXPECT_EQ(fieldOf(sent, 0x101806).dump().find("ann@relay.test"), std::string::npos) << "the organizer alone";

    const std::string noOrganizer = request(false);
    const json refused = call("RespondToMeetingNotice",
                              {shortOf(id), str(special(1)), str(noOrganizer), shortOf(3), shortOf(1), null(), null()});
    EXPECT_EQ(resultOf(refused),
              json({{"code", 3100}, {"result", kBadParameter}, {"desc", "failed to create response"}}));
    EXPECT_EQ(texts(call("GetMessageList", {shortOf(id), str(special(2)), null(), null()})["data"]).size(), 1u);
    EXPECT_EQ(statusOf(noOrganizer), 3);
}

// ---- creation, update and copy ----

namespace creation {

json address(const std::string& text, const std::string& name)
{
    return intMap({{0x101814, str(text)}, {0x101815, str(name)}});
}

}  // namespace creation

TEST_F(MailAdapter, ANewMessageGetsEmptyTextsTheTimeTrimmedAddressesAndInDraftsItsSize)
{
    using namespace changes;
    const uint8_t id = addAccount();
    const std::string work = call("CreateFolder", {shortOf(id), str(special(1)), str("Work")})["data"]["v"];
    const long long before = YxDateTime::now(false).getMillisValue();
    for (const std::string& folder : {special(4), work}) {
        const json to = list({creation::address("  friend@relay.test \t", "Friend")});
        const json created = call("CreateMessage", {shortOf(id), str(folder), intMap({{0x101806, to}})});
        ASSERT_EQ(code(created), 0) << created.dump();
        const json stored = call("GetMessage", {shortOf(id), str(folder), created["data"], null(), null()});
        EXPECT_EQ(fieldOf(stored, 0x101801)["v"], "") << folder;
        EXPECT_EQ(fieldOf(stored, 0x101802)["v"], "") << folder;
        EXPECT_GE(fieldOf(stored, 0x101803).value("v", 0LL), before) << folder;
        EXPECT_NE(fieldOf(stored, 0x101806).dump().find("\"friend@relay.test\""), std::string::npos)
            << fieldOf(stored, 0x101806).dump();
        if (folder != work)
            EXPECT_GT(fieldOf(stored, 0x101829).value("v", 0), 0) << "a draft without its size";
    }
}

TEST_F(MailAdapter, AReplyToAnIdThatNamesNoMessageIsRefused)
{
    using namespace changes;
    const uint8_t id = addAccount();
    for (const std::string& original : {std::string("zz"), std::string("00000000000FFFFF")}) {
        const json answer = call("CreateMessage", {shortOf(id), str(special(4)), intMap({{0x10180D, str(original)}})});
        EXPECT_EQ(code(answer), 101) << answer.dump();
        EXPECT_EQ(result(answer), kBadParameter);
        EXPECT_EQ(leadOf(answer), "invalid reference message id");
    }
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(special(4))})["data"]["v"], 0);
}

TEST_F(MailAdapter, SendingKeepsTheCopyToSentFlagUpdatesMarkCompleteAndASecondCopyIsRefused)
{
    using namespace changes;
    const uint8_t id = addAccount();
    const json sent = call("SendMessage", {shortOf(id), intMap({{0x101801, str("out")}}), boolean(false)});
    ASSERT_EQ(code(sent), 0) << sent.dump();
    bool copyToSent = true;
    int flags = 0;
    ui([&] {
        YxClientMailService* service = mailOf(id);
        YxSyncItemIdentifier* item = service->getDataStore()->createItemIdentifier();
        ASSERT_EQ(item->deserializeFromString(text(sent["data"]["v"])), yx::kOk);
        YxSyncFolderIdentifier* outbox = YxMailGetSpecialFolderIdentifier(service, 2);
        const YxMail mail = YxMailGetMessage(service, item, outbox, YxObject());
        ASSERT_FALSE(mail.isNull());
        copyToSent = mail.getLocalData().getCopyToSentFlag() || mail.getLocalData().isNull();
        outbox->release();
        item->release();
    });
    EXPECT_FALSE(copyToSent) << "the flag was not kept in the local data";

    const std::string message = store(id, special(1), {.subject = "kept"});
    const json updated = call("UpdateMessage", {shortOf(id), str(special(1)), str(message),
                                                intMap({{0x101801, str("changed")}}), boolean(true)});
    ASSERT_EQ(code(updated), 0) << updated.dump();
    const json stored = call("GetMessage", {shortOf(id), str(special(1)), str(message), null(), null()});
    EXPECT_EQ(fieldOf(stored, 0x101801)["v"], "changed");
    flags = fieldOf(stored, 0x100C06).value("v", 0);
    EXPECT_EQ(flags & 1, 1) << stored.dump().substr(0, 300);
    const json gone =
        call("UpdateMessage", {shortOf(id), str(special(1)), str(special(1) + "00000001"), intMap({}), null()});
    EXPECT_EQ(code(gone), 101) << gone.dump();

    const std::string work = call("CreateFolder", {shortOf(id), str(special(1)), str("Work")})["data"]["v"];
    const json first = call("CopyMessage", {shortOf(id), str(special(1)), str(message), str(work)});
    ASSERT_EQ(code(first), 0) << first.dump();
    const json second = call("CopyMessage", {shortOf(id), str(special(1)), str(message), str(work)});
    EXPECT_EQ(resultOf(second), json({{"code", 3100}, {"result", 0xC001000F}, {"desc", "message already saved"}}));
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(work)})["data"]["v"], 1);
    EXPECT_EQ(code(call("GetMessage", {shortOf(id), str(special(1)), str(message), null(), null()})), 0);
    EXPECT_EQ(descOf(call("CopyMessage", {shortOf(id), str("zz"), str(message), str(work)})),
              "the specified source folder does not exist");
    EXPECT_EQ(descOf(call("CopyMessage", {shortOf(id), str(special(1)), str(message), str("zz")})),
              "the specified destination folder does not exist");
}

// A client attaches only files it could read itself: paths that climb out of the shared
// folders, or leave them through a link, are refused before anything is stored.
TEST_F(MailAdapter, AnAttachedLocalFileMustLieUnderTheFoldersAClientMayRead)
{
    using namespace changes;
    const uint8_t id = addAccount();
    std::filesystem::create_directories(host.HostPath("/Media/Pictures"));
    {
        std::ofstream(host.HostPath("/Media/Pictures/cat.jpg")) << "meow";
    }
    {
        std::ofstream(host.HostPath("/Home/secret.txt")) << "secret";
    }
    std::filesystem::create_symlink(host.HostPath("/Home/secret.txt"), host.HostPath("/Media/Pictures/link.txt"));
    const auto attach = [&](const json& path) {
        return call("CreateMessage",
                    {shortOf(id), str(special(4)), intMap({{0x100C13, list({intMap({{0x107865, path}})})}})});
    };
    const struct {
        std::string path;
        std::string text;
    } refused[] = {
        {"/Home/secret.txt", "is not in a folder it may be read from"},
        {"/Media/../Home/secret.txt", "is not in a folder it may be read from"},
        {"/Media/Pictures/../../Home/secret.txt", "is not in a folder it may be read from"},
        {"/Media//Pictures/cat.jpg", "is not in a folder it may be read from"},
        {"/Media/./Pictures/cat.jpg", "is not in a folder it may be read from"},
        {"Media/Pictures/cat.jpg", "is not in a folder it may be read from"},
        {"/Media/", "is not in a folder it may be read from"},
        {"/Media/Pictures/link.txt", "not found"},
        {"/Media/Pictures/none.jpg", "not found"},
        {"/Media/Pictures", "not found"},
    };
    for (const auto& row : refused) {
        const json answer = attach(str(row.path));
        EXPECT_EQ(code(answer), 101) << row.path << ": " << answer.dump();
        EXPECT_EQ(result(answer), kBadParameter) << row.path;
        EXPECT_EQ(leadOf(answer), "attachment file " + row.path + " " + row.text);
    }
    EXPECT_EQ(leadOf(attach(null())), "attachment file doesn't have path");
    EXPECT_EQ(call("GetMessageCount", {shortOf(id), str(special(4))})["data"]["v"], 0);

    const json attached = attach(str("/Media/Pictures/cat.jpg"));
    ASSERT_EQ(code(attached), 0) << attached.dump();
    const std::string list =
        fieldOf(call("GetMessage", {shortOf(id), str(special(4)), attached["data"], null(), null()}), 0x100C13).dump();
    EXPECT_NE(list.find("cat.jpg"), std::string::npos) << list;
}

// A reply carries what it answers as a reply's headers are built: the original's references, or
// lacking them what the original answered, then the original's own message id.
TEST_F(MailAdapter, AReplyTakesTheOriginalsReferencesThenItsMessageIdWhenTheConnectorCarriesThem)
{
    using namespace changes;
    const uint8_t id = addAccount();
    const auto original = [&](std::vector<std::pair<long long, json>> fields) {
        const json made = call("CreateMessage", {shortOf(id), str(special(1)), intMap(fields)});
        EXPECT_EQ(code(made), 0) << made.dump();
        return made["data"]["v"].get<std::string>();
    };
    const auto reply = [&](const std::string& to) {
        const json made = call("CreateMessage", {shortOf(id), str(special(4)), intMap({{0x10180D, str(to)}})});
        EXPECT_EQ(code(made), 0) << made.dump();
        const json stored = call("GetMessage", {shortOf(id), str(special(4)), made["data"], null(), null()});
        return std::pair{texts(fieldOf(stored, 0x101831)), fieldOf(stored, 0x101830).value("v", std::string())};
    };
    const std::string plain = original({{0x10182F, str("<m@relay.test>")}});
    const std::string answering = original({{0x10182F, str("<m2@relay.test>")}, {0x101830, str("<r@relay.test>")}});
    const std::string threaded =
        original({{0x10182F, str("<m3@relay.test>")}, {0x101831, strings({"<a@relay.test>", "<b@relay.test>"})}});
    const std::string noId = original({{0x101830, str("<r@relay.test>")}});

    // Without the connector's feature the reply is left as the client wrote it.
    EXPECT_EQ(reply(plain), (std::pair{std::vector<std::string>{}, std::string()}));
    ui([&] {
        YxObjectList features;
        features.add(YxString(u"id-fields"));
        EXPECT_EQ(YxSettingsSetValue(context.get(), id, 256, Yx_MAIL_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES,
                                     features, true),
                  yx::kOk);
    });
    EXPECT_EQ(reply(plain), (std::pair{std::vector<std::string>{"<m@relay.test>"}, std::string("<m@relay.test>")}));
    EXPECT_EQ(reply(answering), (std::pair{std::vector<std::string>{"<r@relay.test>", "<m2@relay.test>"},
                                           std::string("<m2@relay.test>")}));
    EXPECT_EQ(reply(threaded),
              (std::pair{std::vector<std::string>{"<a@relay.test>", "<b@relay.test>", "<m3@relay.test>"},
                         std::string("<m3@relay.test>")}));
    EXPECT_EQ(reply(noId), (std::pair{std::vector<std::string>{"<r@relay.test>"}, std::string("<r@relay.test>")}));
}

// A forwarded attachment goes on by name and size alone, with the content id the original's
// body refers to; one without a name is refused.
TEST_F(MailAdapter, AForwardedAttachmentKeepsItsNameSizeAndTheOriginalsContentId)
{
    using namespace changes;
    const uint8_t id = addAccount();
    std::filesystem::create_directories(host.HostPath("/Media"));
    {
        std::ofstream(host.HostPath("/Media/a.txt")) << "bytes";
    }
    const json made =
        call("CreateMessage",
             {shortOf(id), str(special(1)),
              intMap({{0x100C13, list({intMap({{0x107865, str("/Media/a.txt")}, {0x100C22, str("cid:1")}})})}})});
    ASSERT_EQ(code(made), 0) << made.dump();
    const std::string original = made["data"]["v"];
    const auto forward = [&](const json& attachment) {
        return call("CreateMessage",
                    {shortOf(id), str(special(4)),
                     intMap({{0x10180D, str(original)}, {0x101812, num("int", 2)}, {0x100C13, list({attachment})}})});
    };
    const json forwarded = forward(
        intMap({{0x100C11, str("a.txt")}, {0x100C15, intMap({{0x100C32, num("int", 5)}})}, {0x100C14, num("int", 1)}}));
    ASSERT_EQ(code(forwarded), 0) << forwarded.dump();
    const std::string list =
        fieldOf(call("GetMessage", {shortOf(id), str(special(4)), forwarded["data"], null(), null()}), 0x100C13).dump();
    EXPECT_NE(list.find("a.txt"), std::string::npos) << list;
    EXPECT_NE(list.find("cid:1"), std::string::npos) << list;
    for (const json& unnamed : {intMap({}), intMap({{0x100C11, str("")}})})
        EXPECT_EQ(leadOf(forward(unnamed)), "null or empty attachment file name");
    EXPECT_EQ(leadOf(forward(str("a.txt"))), "malformed attachment");
    EXPECT_EQ(leadOf(call("CreateMessage", {shortOf(id), str(special(4)), intMap({{0x100C13, str("x")}})})),
              "malformed attachment list");
}

// Recipients become recent contacts, except those of a draft, which may never be sent.
TEST_F(MailAdapter, RecipientsOfAMessageOutsideDraftsBecomeRecentContacts)
{
    using namespace changes;
    const uint8_t id = addAccount();
    YxClientService* recent = nullptr;
    ui([&] {
        EXPECT_EQ(platformBook.addressBook().Construct(), E_SUCCESS);
        platform->contacts.platformBook = &platformBook;
        platform->contacts.service = 279;
        auto* local = new YxClientAccountImpl(context.get(), YxClientConfig::kLocalAccount);
        context->adoptAccount(local);
        accounts.push_back(local);
        EXPECT_EQ(local->setServiceState(279, 1), yx::kOk);
    });
    for (int i = 0; i < 20 && !recent; ++i) {
        ASSERT_TRUE(host.Advance(200));
        ui([&] { recent = YxContactsGetRecentContactsService(context.get()); });
    }
    ASSERT_NE(recent, nullptr) << "the recent contacts did not start";
    const auto count = [&] {
        long n = 0;
        ui([&] { n = YxContactsGetContactList(recent, 0, true, nullptr, 0, -1).size(); });
        return n;
    };
    const std::string work = call("CreateFolder", {shortOf(id), str(special(1)), str("Work")})["data"]["v"];
    const json to = list({creation::address(" friend@relay.test ", "Friend"), creation::address("b@relay.test", "")});
    ASSERT_EQ(code(call("CreateMessage", {shortOf(id), str(special(4)), intMap({{0x101806, to}})})), 0);
    EXPECT_EQ(count(), 0) << "a draft's recipients were kept";
    ASSERT_EQ(code(call("CreateMessage", {shortOf(id), str(work), intMap({{0x101806, to}})})), 0);
    EXPECT_EQ(count(), 2);
}

}  // namespace
}  // namespace yx::test
