// The road a mail application sees: the test relay's mail connector fills an account's mailbox
// while a client listens on the engine's binary port; the client hears each new message and
// reads back what the relay sent. An application reads the engine as a whole on the same road
// and mails the engine's logs through it.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "judging_client.h"
#include "python_judge.h"
#include "wire_bytes.h"
#include "tools_common/run_command.h"
#include "mail_road.h"
#include "yx/ipc/application_adapter.h"
#include "yx/ipc/device_adapter.h"
#include "yx/ipc/event_adapter.h"
#include "yx/ipc/ipc_server.h"
#include "yx/ipc/mail_adapter.h"
#include "yx/ipc/settings_adapter.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/records/mail_keys.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/sync/sync_keys.h"

namespace yx::test {
namespace {

// The relay road's account with the engine's IPC servers beside it, as the platform context
// starts them: the Mail, Event, Settings, Application and Device adapters behind a binary
// server, here on the loopback.
class MailRelayOverIPC : public MailRoad {
protected:
    static void SetUpTestSuite() { client_ = new JudgingClient; }
    static void TearDownTestSuite()
    {
        delete client_;
        client_ = nullptr;
    }
    void SetUp() override
    {
        MailRoad::SetUp();
        if (HasFatalFailure())
            return;
        accounts = {current(), openMailAccount()};
        if (HasFatalFailure())
            return;
        violationsBefore_ = client().violations().size();
        uint16_t port = 0;
        ui([&] {
            manager_ = std::make_unique<YxDeviceIPCServerManager>(context.get());
            dispatcher_ = std::make_unique<YxDeviceIPCDispatcher>(context.get(), false);
            dispatcher_->addAdapter(mail_ = new YxDeviceIPCMailAdapter(context.get()));
            dispatcher_->addAdapter(new YxDeviceIPCEventAdapter(context.get()));
            dispatcher_->addAdapter(new YxDeviceIPCSettingsAdapter(context.get()));
            dispatcher_->addAdapter(new YxDeviceIPCApplicationAdapter(context.get()));
            dispatcher_->addAdapter(new YxDeviceIPCDeviceAdapter(context.get()));
            auto* binary =
                new YxDeviceIPCBinaryObjectServer(context.get(), dispatcher_.get(), 0, YxString(u"127.0.0.1"));
            manager_->addServer(binary);
            context->useIPCInterfaces(manager_.get(), dispatcher_.get());
            for (const RoadAccount& road : accounts)
                mail_->registerIPCSyncServiceAdapter(mailOnLoop(road));
            ASSERT_EQ(manager_->startServers(YxString(u"127.0.0.1"), 0, YxString()), yx::kOk);
            port = binary->getListeningPort();
        });
        ASSERT_NE(port, 0);
        conn = client().connect(port, "binary", "127.0.0.1");
    }
    void TearDown() override
    {
        ui([&] {
            for (const RoadAccount& road : accounts)
                if (mail_ && mailOnLoop(road))
                    mail_->unregisterIPCSyncServiceAdapter(mailOnLoop(road));
            context->useIPCInterfaces(nullptr, nullptr);
            manager_.reset();
            dispatcher_.reset();
        });
        EXPECT_EQ(client().violations().size(), violationsBefore_) << client().violations().dump(1);
        MailRoad::TearDown();
    }
    static JudgingClient& client() { return *client_; }
    json mailAsk(const std::string& cmd, const std::vector<json>& args)
    {
        return client().ask(conn, "Mail." + cmd, list(args));
    }
    // The change events heard since `since`, waiting until `count` came (or a few seconds went).
    json changesHeard(size_t since, size_t count)
    {
        json changes = json::array();
        for (int tries = 0; tries < 100 && changes.size() < count; ++tries) {
            settle();
            changes = json::array();
            const json heard = client().order({{"op", "packets"}, {"conn", conn}, {"since", since}});
            for (const json& packet : heard["packets"])
                if (packet["cmd"] == "Event.DataChange")
                    changes.push_back(packet);
        }
        return changes;
    }

    // The packets heard since `since` of that command, waiting until `done` says they are all
    // there (or a few seconds went).
    json heardUntil(size_t since, const std::string& cmd, const std::function<bool(const json&)>& done)
    {
        json found = json::array();
        for (int tries = 0; tries < 200; ++tries) {
            settle();
            found = json::array();
            const json heard = client().order({{"op", "packets"}, {"conn", conn}, {"since", since}});
            for (const json& packet : heard["packets"])
                if (packet.value("cmd", "") == cmd)
                    found.push_back(packet);
            if (done(found))
                break;
        }
        return found;
    }
    size_t packetMark() { return client().order({{"op", "packets"}, {"conn", conn}})["packets"].size(); }
    // Inbox mails of the current account from these records; their sync ids in order.
    std::vector<int32_t> fillInbox(const std::vector<nlohmann::json>& records)
    {
        nlohmann::json messages = nlohmann::json::array();
        for (const nlohmann::json& record : records)
            messages.push_back({{"folder", "inbox"}, {"data", record}});
        const std::size_t relayMark = relay.eventCount();
        const nlohmann::json filled = mailOp({{"fill", {{"messages", messages}}}});
        std::vector<int32_t> ids;
        for (auto it = filled["items"].begin(); it != filled["items"].end(); ++it)
            ids.push_back(std::stoi(it.key()));
        std::sort(ids.begin(), ids.end());
        untilApplied(filled["packet_ids"].size(), relayMark);
        return ids;
    }
    // The id texts of a folder's messages, newest first.
    std::vector<std::string> listed(const std::string& folder)
    {
        std::vector<std::string> ids;
        const json answer = mailAsk("GetMessageList", {shortOf(id), str(folder), null(), null()});
        const json data = answer.is_object() ? answer.value("data", json::object()) : json::object();
        for (const json& item : data.is_object() ? data.value("v", json::array()) : json::array())
            ids.push_back(item.value("v", ""));
        return ids;
    }

    int conn = 0;
    std::vector<RoadAccount> accounts;  // the relay's two accounts on the engine

private:
    static inline JudgingClient* client_ = nullptr;
    size_t violationsBefore_ = 0;
    std::unique_ptr<YxDeviceIPCServerManager> manager_;
    std::unique_ptr<YxDeviceIPCDispatcher> dispatcher_;
    YxDeviceIPCMailAdapter* mail_ = nullptr;
};

// The Inbox's folder id text.
const std::string kInbox = "00000001";

// 200 mails from the relay to two accounts, bodies and all: one change event each without the
// body, and each account's list, a summary page and whole messages give the relay's subjects,
// senders, dates and bodies in the order the sqlite3 shell finds in the store's files.
TEST_F(MailRelayOverIPC, TwoHundredMailsFromTheRelayAsAClientReadsThem)
{
    constexpr int kMails = 200;
    const int perAccount = kMails / static_cast<int>(accounts.size());
    std::map<std::string, std::string> expected;  // subject -> "sender|date|body"
    const size_t since = client().order({{"op", "packets"}, {"conn", conn}})["packets"].size();
    for (size_t a = 0; a < accounts.size(); ++a) {
        nlohmann::json messages = nlohmann::json::array();
        for (int i = 0; i < perAccount; ++i) {
            const std::string mark = std::to_string(a) + "." + std::to_string(i);
            const std::string subject = "Mail " + mark;
            const std::string body = "Body of mail " + mark;
            nlohmann::json record = mailRecord(i, subject);
            record["v"].push_back({Yx_KEY_MAIL_BODY, utf16(body)});
            if (i % 10 == 0)
                record["v"].push_back(
                    {Yx_KEY_SYNC_ATTACHMENT_LIST,
                     {{"t", "list"}, {"v", {attachmentRecord("file" + mark + ".txt", "text/plain", "cid:f", 5)}}}});
            messages.push_back({{"folder", "inbox"}, {"data", record}});
            expected[subject] = "sender" + std::to_string(i % 7) + "@relay.test|" +
                                std::to_string(kFirstDelivery + i * 60000LL) + "|" + body;
        }
        use(accounts[a]);
        const std::size_t relayMark = relay.eventCount();
        const nlohmann::json filled = mailOp({{"fill", {{"messages", messages}}}});
        untilApplied(filled["packet_ids"].size(), relayMark);
    }
    use(accounts[0]);

    // Each change without the body or attachment content, with the attachment list.
    const json changes = changesHeard(since, kMails);
    EXPECT_EQ(changes.size(), static_cast<size_t>(kMails));
    std::set<std::string> attachmentsHeard;
    for (const json& change : changes) {
        const std::string text = change.dump();
        EXPECT_EQ(text.find("Body of mail"), std::string::npos) << text;
        EXPECT_EQ(text.find("\"key\":" + std::to_string(Yx_KEY_SYNC_ATTACHMENT_DATA)), std::string::npos) << text;
        const auto file = text.find("\"file");
        if (file != std::string::npos)
            attachmentsHeard.insert(text.substr(file + 1, text.find('"', file + 1) - file - 1));
    }
    std::set<std::string> attachmentsSent;
    for (size_t a = 0; a < accounts.size(); ++a)
        for (int i = 0; i < perAccount; i += 10)
            attachmentsSent.insert("file" + std::to_string(a) + "." + std::to_string(i) + ".txt");
    EXPECT_EQ(attachmentsHeard, attachmentsSent);

    const auto field = [](const json& mail, int32_t key) {
        for (const json& entry : mail["v"])
            if (entry["key"] == key)
                return entry["v"];
        return json();
    };
    const auto key = [](int32_t k) { return "key_" + std::to_string(k); };
    for (const RoadAccount& road : accounts) {
        SCOPED_TRACE("account " + std::to_string(road.id));
        const json listed = mailAsk("GetMessageList", {shortOf(road.id), str(kInbox), null(), null()});
        std::vector<std::string> ids;
        for (const json& item : listed["data"].value("v", json::array()))
            ids.push_back(item.value("v", ""));
        ASSERT_EQ(ids.size(), static_cast<size_t>(perAccount)) << listed.dump().substr(0, 400);
        const json page = mailAsk("GetMessageSummaries",
                                  {shortOf(road.id), str(kInbox), null(), strings(ids), null(), null(), null()});
        ASSERT_EQ(page["data"]["v"].size(), ids.size()) << page.dump().substr(0, 400);
        std::vector<std::string> rows;
        for (size_t i = 0; i < ids.size(); ++i) {
            const json& summary = page["data"]["v"][i];
            const std::string subject = field(summary, Yx_KEY_MAIL_SUBJECT).value("v", "");
            ASSERT_EQ(expected.count(subject), 1u) << summary.dump();
            const std::string& sent = expected.at(subject);
            EXPECT_NE(summary.dump().find(sent.substr(0, sent.find('|'))), std::string::npos) << summary.dump();
            EXPECT_NE(field(summary, Yx_KEY_MAIL_DELIVERY_TIME).dump().find(sent.substr(sent.find('|') + 1, 13)),
                      std::string::npos)
                << summary.dump();
            EXPECT_EQ(field(summary, Yx_KEY_MAIL_BODY), json()) << "summaries leave the body out";
            rows.push_back(subject);
            if (i % 50 == 0) {
                const json whole = mailAsk("GetMessage", {shortOf(road.id), str(kInbox), str(ids[i]), null(), null()});
                EXPECT_EQ(field(whole["data"], Yx_KEY_MAIL_BODY).value("v", ""), sent.substr(sent.rfind('|') + 1))
                    << whole.dump().substr(0, 400);
            }
        }
        EXPECT_EQ(rows, sqlite("SELECT " + key(Yx_KEY_MAIL_SUBJECT) + " FROM maildb_table0 WHERE " +
                               key(Yx_KEY_MAIL_ACCOUNT_ID) + " = " + std::to_string(road.id) + " ORDER BY " +
                               key(Yx_KEY_MAIL_DELIVERY_TIME) + " DESC;"));
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

std::string hexOf(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string hexed;
    for (unsigned char c : bytes)
        hexed += {digits[c >> 4], digits[c & 15]};
    return hexed;
}

// The first field sha256sum prints for a host file.
std::string sha256Of(const std::string& hostFile)
{
    const auto outcome = vorn::tools::run_command("sha256sum " + vorn::tools::shell_quoted(hostFile));
    return outcome.out.substr(0, outcome.out.find(' '));
}

// A value of a record's entry as the client read it, null when it is not there.
json entryOf(const json& record, int key)
{
    for (const json& field : record.value("v", json::array()))
        if (field["key"] == key)
            return field["v"];
    return json();
}
long long numberOf(const json& record, int key)
{
    const json entry = entryOf(record, key);
    return entry.is_object() ? entry.value("v", -1LL) : -1;
}
constexpr int kStatus = 0x107023, kCurrentSize = 0x107024, kTotalSize = 0x107025;

// An attachment of three chunks asked for into a file: the client hears it start, move on
// three times with growing sizes and finish, each event naming the same download, and the
// file's SHA-256 is that of the relay's copy. A body read on is followed the same way.
TEST_F(MailRelayOverIPC, ADownloadIntoAFileIsFollowedToItsEndAndHoldsTheRelaysBytes)
{
    std::string data;
    for (std::size_t i = 0; i < 3 * 32768; ++i)
        data += static_cast<char>((i * 7 + i / 251) & 0xFF);
    nlohmann::json record = mailRecord(0, "With a report");
    record["v"].push_back({Yx_KEY_MAIL_AVAILABLE_CONTENT_TYPES, {{"t", "list"}, {"v", {utf16("text/plain")}}}});
    record["v"].push_back(
        {Yx_KEY_SYNC_ATTACHMENT_LIST,
         {{"t", "list"}, {"v", {attachmentRecord("report.bin", "application/pdf", "cid:r", data.size())}}}});
    const std::vector<int32_t> syncIds = fillInbox({record});
    ASSERT_EQ(syncIds.size(), 1u);
    std::string body;
    for (int i = 0; i < 4096; ++i)
        body += {static_cast<char>('a' + i % 26), '\0'};
    mailOp({{"attachments",
             {{{"id", syncIds[0]},
               {"name", "report.bin"},
               {"type", "application/pdf"},
               {"uri", "cid:r"},
               {"data", hexOf(data)}}}},
            // A read-more names no part: the body of the empty content type.
            {"bodies", {{{"id", syncIds[0]}, {"type", ""}, {"data", hexOf(body)}}}}});
    const std::vector<std::string> ids = listed(kInbox);
    ASSERT_EQ(ids.size(), 1u);

    size_t since = packetMark();
    const json asked = mailAsk("DownloadAttachment", {shortOf(id), str(kInbox), str(ids[0]), num("int", 0),
                                                      str("/Media/Reports/report.bin"), null()});
    ASSERT_EQ(resultOf(asked).value("code", -1), 0) << asked.dump();
    EXPECT_EQ(numberOf(asked["data"], kStatus), 1);
    const auto ended = [](const json& events) {
        return !events.empty() && numberOf(events.back()["data"], kStatus) >= 4;
    };
    json events = heardUntil(since, "Event.DownloadProgress", ended);
    std::vector<long long> statuses, sizes;
    for (const json& event : events) {
        statuses.push_back(numberOf(event["data"], kStatus));
        sizes.push_back(numberOf(event["data"], kCurrentSize));
        EXPECT_EQ(entryOf(event["data"], 0x107021).value("v", ""), ids[0]);
        EXPECT_EQ(entryOf(event["data"], 0x107022).value("v", ""), kInbox);
        EXPECT_EQ(numberOf(event["data"], 0x107028), 0);
        EXPECT_EQ(entryOf(event["data"], 0x10702A).value("v", ""), "report.bin");
    }
    EXPECT_EQ(statuses, (std::vector<long long>{1, 2, 2, 2, 4})) << events.dump().substr(0, 2000);
    for (size_t i = 2; i + 1 < sizes.size(); ++i)
        EXPECT_GT(sizes[i], sizes[i - 1]) << "growing sizes";
    if (!events.empty())
        EXPECT_EQ(numberOf(events.back()["data"], kTotalSize), static_cast<long long>(data.size()));
    const std::string expected = hostPath("/Home/expected-report");
    std::ofstream(expected, std::ios::binary) << data;
    EXPECT_EQ(sha256Of(hostPath("/Media/Reports/report.bin")), sha256Of(expected));

    since = packetMark();
    const json more = mailAsk("ReadMore", {shortOf(id), str(ids[0])});
    ASSERT_EQ(resultOf(more).value("code", -1), 0) << more.dump();
    EXPECT_EQ(numberOf(more["data"], kStatus), 1);
    EXPECT_EQ(entryOf(more["data"], 0x107027).value("v", false), true);
    events = heardUntil(since, "Event.DownloadProgress", ended);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(numberOf(events.back()["data"], kStatus), 4) << events.dump().substr(0, 2000);
    EXPECT_EQ(entryOf(events.back()["data"], 0x107021).value("v", ""), ids[0]);
    const json whole = mailAsk("GetMessage", {shortOf(id), str(kInbox), str(ids[0]), null(), null()});
    EXPECT_NE(whole.dump().find("abcdefghij"), std::string::npos) << whole.dump().substr(0, 600);
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A download into a file with overwrite false, held at the relay while a file appears at the
// destination: the end fails with 3100 as an existing file does, and that file stays as it was.
TEST_F(MailRelayOverIPC, AFileThatAppearsWhileItDownloadsIsKeptWhenOverwriteIsFalse)
{
    const std::string data(3000, 'r');
    nlohmann::json record = mailRecord(0, "With a late file");
    record["v"].push_back(
        {Yx_KEY_SYNC_ATTACHMENT_LIST,
         {{"t", "list"}, {"v", {attachmentRecord("late.bin", "application/pdf", "cid:l", data.size())}}}});
    const std::vector<int32_t> syncIds = fillInbox({record});
    ASSERT_EQ(syncIds.size(), 1u);
    mailOp({{"attachments",
             {{{"id", syncIds[0]},
               {"name", "late.bin"},
               {"type", "application/pdf"},
               {"uri", "cid:l"},
               {"data", hexOf(data)}}}}});
    const std::vector<std::string> ids = listed(kInbox);
    ASSERT_EQ(ids.size(), 1u);
    const std::string planted = hostPath("/Media/late.bin");
    std::filesystem::remove(planted);

    ASSERT_TRUE(relay.require({{"op", "transfer"}, {"silent", true}}).has_value());
    const size_t since = packetMark();
    const json asked = mailAsk("DownloadAttachment", {shortOf(id), str(kInbox), str(ids[0]), num("int", 0),
                                                      str("/Media/late.bin"), num("bool", 0)});
    ASSERT_EQ(resultOf(asked).value("code", -1), 0) << asked.dump();
    waitUntil([&] {
        return !relay.require({{"op", "transfer"}}).value_or(json()).value("in_flight", json::array()).empty();
    });
    std::ofstream(planted, std::ios::binary) << "the user's";
    ASSERT_TRUE(relay.require({{"op", "transfer"}, {"silent", false}, {"release", true}}).has_value());
    const json events = heardUntil(since, "Event.DownloadProgress", [](const json& heard) {
        return !heard.empty() && numberOf(heard.back()["data"], kStatus) >= 4;
    });
    ASSERT_FALSE(events.empty());
    const json& last = events.back()["data"];
    EXPECT_EQ(numberOf(last, kStatus), 6) << events.dump().substr(0, 2000);
    const json entry = entryOf(last, 0x107026);
    const json error = entry.is_object() ? entry.value("v", json::object()) : json::object();
    EXPECT_EQ(error.value("code", -1), 3100) << error.dump();
    EXPECT_EQ(error.value("result", 0LL) & 0xFFFFFFFFLL, 0xC0080004LL) << error.dump();
    EXPECT_EQ(error.value("desc", ""), "destination file already exists.") << error.dump();
    std::ifstream kept(planted, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's");
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The road of a reply: the client reads a message and answers it with SendMessage; the relay's
// mail connector, which carries "id-fields", receives it answering the original (references
// [M] and in-reply-to M; for an original that answered R without references, [R, M]), and
// after the server's success it lies in Sent.
TEST_F(MailRelayOverIPC, AReplyWrittenByTheClientReachesTheServerAnsweringItsOriginal)
{
    const nlohmann::json features = mailOp({});
    nlohmann::json listedFeatures = nlohmann::json::array();
    for (const auto& feature : features["features"])
        listedFeatures.push_back(utf16(feature.get<std::string>()));
    fromConnector(
        kRequestFlag,
        {{"values",
          {{kMailContent, 0, features["features_setting"].get<int>(), {{"t", "list"}, {"v", listedFeatures}}, 0}}}});
    nlohmann::json plain = mailRecord(0, "Plain");
    plain["v"].push_back({Yx_KEY_MAIL_INTERNET_MESSAGE_ID, utf16("<m@relay.test>")});
    nlohmann::json answering = mailRecord(1, "Answering");
    answering["v"].push_back({Yx_KEY_MAIL_INTERNET_MESSAGE_ID, utf16("<m2@relay.test>")});
    answering["v"].push_back({Yx_KEY_MAIL_IN_REPLY_TO, utf16("<r@relay.test>")});
    fillInbox({plain, answering});
    const std::vector<std::string> ids = listed(kInbox);  // newest first
    ASSERT_EQ(ids.size(), 2u);

    struct Row {
        std::string original;
        nlohmann::json references;
        std::string inReplyTo;
    } rows[] = {
        {ids[1], {"<m@relay.test>"}, "<m@relay.test>"},
        {ids[0], {"<r@relay.test>", "<m2@relay.test>"}, "<m2@relay.test>"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.inReplyTo);
        const json read = mailAsk("GetMessage", {shortOf(id), str(kInbox), str(row.original), null(), null()});
        ASSERT_EQ(resultOf(read).value("code", -1), 0) << read.dump();
        const json to = list({intMap({{0x101814, str("sender@relay.test")}, {0x101815, str("Sender")}})});
        const json sent = mailAsk("SendMessage", {shortOf(id),
                                                  intMap({{0x101801, str("Re: the original")},
                                                          {0x101802, str("Thanks.")},
                                                          {0x101806, to},
                                                          {0x10180D, str(row.original)},
                                                          {0x101812, num("int", 1)}}),
                                                  null()});
        ASSERT_EQ(resultOf(sent).value("code", -1), 0) << sent.dump();
        nlohmann::json adds;
        waitUntil([&] {
            adds = mailOp({})["outbox_adds"];
            return adds.size() > i;
        });
        ASSERT_GT(adds.size(), i);
        EXPECT_EQ(adds[i]["threading"]["references"], row.references) << adds[i].dump();
        EXPECT_EQ(adds[i]["threading"]["in_reply_to"], row.inReplyTo) << adds[i].dump();
        waitUntil([&] { return listed("00000005").size() == i + 1; });
        EXPECT_EQ(listed("00000005").size(), i + 1) << "after the server's success, in Sent";
        EXPECT_TRUE(listed("00000002").empty()) << "no longer in the Outbox";
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The value of a key in one of the relay's integer maps, or null.
nlohmann::json relayField(const nlohmann::json& map, int32_t key)
{
    for (const auto& entry : map.value("v", nlohmann::json::array()))
        if (entry[0] == key)
            return entry[1];
    return nullptr;
}

// A message the email package built (a Hangul subject, two recipients, a 2 MiB PDF and a text
// file), created by the client in the Outbox through CreateMessage: while the server holds the
// add as queued, each attachment goes up whole, the relay's copies having the sha256sum of the
// files the client named, and the add carries the subject's Hangul as it stands.
// The account has heard no server data store version yet: the server's first answer names one,
// and the mail the uploads read must outlive it. The relay reports digests, not the bytes.
TEST_F(MailRelayOverIPC, AHangulMessageWithTwoMiBAttachedReachesTheRelayWhole)
{
    const std::string folder = hostPath("/Media/outgoing");
    std::filesystem::create_directories(folder);
    const std::vector<std::string> lines =
        runPython("outgoing_mail.py " + vorn::tools::shell_quoted(folder) + " " + std::to_string(2 << 20));
    ASSERT_EQ(lines.size(), 1u);
    const nlohmann::json built = nlohmann::json::parse(lines[0]);
    ASSERT_EQ(built["attachments"].size(), 2u);
    std::vector<json> attachments;
    for (const auto& file : built["attachments"])
        attachments.push_back(
            intMap({{Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, str("/Media/outgoing/" + file["name"].get<std::string>())},
                    {Yx_KEY_SYNC_CONTENT_TYPE, str(file["type"])}}));
    const json to = list(
        {intMap({{Yx_KEY_MAIL_ADDRESS, str("minjun@relay.test")}, {Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME, str("김민준")}}),
         intMap({{Yx_KEY_MAIL_ADDRESS, str("bob@relay.test")}})});
    mailOp({{"outbox", {"queued"}}});
    const json created = mailAsk("CreateMessage", {shortOf(id), str("00000002"),
                                                   intMap({{Yx_KEY_MAIL_SUBJECT, str(built["subject"])},
                                                           {Yx_KEY_MAIL_BODY, str(built["body"])},
                                                           {Yx_KEY_MAIL_RECIPIENT_TO, to},
                                                           {Yx_KEY_SYNC_ATTACHMENT_LIST, list(attachments)}})});
    ASSERT_EQ(resultOf(created).value("code", -1), 0) << created.dump();

    nlohmann::json uploads;
    waitUntil(
        [&] {
            uploads = relay.require({{"op", "transfer"}, {"data", false}})
                          .value_or(nlohmann::json())
                          .value("uploads", json::array());
            return std::count_if(uploads.begin(), uploads.end(),
                                 [](const json& upload) { return upload.value("complete", false); }) == 2;
        },
        LoopPace{.turns = 300});
    ASSERT_EQ(uploads.size(), 2u) << uploads.dump().substr(0, 600);
    for (const auto& file : built["attachments"]) {
        const std::string name = file["name"];
        SCOPED_TRACE(name);
        const auto upload = std::find_if(uploads.begin(), uploads.end(), [&](const json& u) {
            const json named = relayField(u["id"], Yx_KEY_SYNC_FILENAME);
            return named.is_object() && named["v"] == utf16(name)["v"];
        });
        ASSERT_NE(upload, uploads.end()) << uploads.dump().substr(0, 600);
        EXPECT_TRUE((*upload)["complete"].get<bool>());
        EXPECT_EQ((*upload)["sha256"], sha256Of(folder + "/" + name));
    }
    const nlohmann::json adds = mailOp({})["outbox_adds"];
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(relayField(adds[0]["record"], Yx_KEY_MAIL_SUBJECT)["v"], built["subject16"]);
    EXPECT_EQ(relayField(adds[0]["record"], Yx_KEY_MAIL_BODY)["v"], built["body16"]);
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The road an application takes to the engine as a whole, over the binary port beside the
// relay's accounts: the accounts as the relay knows them, the device profile without its private
// keys, the log level, the device folder as the files say, the relay kept by nulls, and the
// logs mailed through the first account: the relay's mail connector gets the message, and
// Python's zipfile reads the package the engine uploaded, the rolled log in it byte for byte.
TEST_F(MailRelayOverIPC, AnApplicationReadsTheEngineAndMailsItsLogsToTheRelay)
{
    const json listed = client().ask(conn, "Application.GetAccounts", list({null(), null()}))["data"];
    std::set<int> ids;
    for (const json& entry : listed.value("v", json::array())) {
        ids.insert(valueAt(entry, 0x10281B).value("v", -1));
        EXPECT_EQ(valueAt(entry, 0x102803), str("user@acme.test")) << entry.dump();
    }
    EXPECT_EQ(ids, (std::set<int>{accounts[0].id, accounts[1].id}));

    const json profile = client().ask(conn, "Application.GetDeviceProfile", list())["data"];
    ASSERT_FALSE(profile.value("v", json::array()).empty()) << profile.dump();
    for (const json& entry : profile["v"]) {
        const long long key = entry.value("key", 0LL);
        EXPECT_TRUE(key > 0x108000 && key < 0x108000 + 1024) << key;
        EXPECT_TRUE(key != 0x108000 + 200 && key != 0x108000 + 201 && key != 0x108000 + 202) << key;
    }

    const json level = client().ask(conn, "Settings.SetLogLevel", list({num("int", 4), num("int", 65536)}));
    EXPECT_EQ(resultOf(level).value("code", -1), 0);
    const json now = client().ask(conn, "Settings.GetLogLevel", list())["data"];
    EXPECT_EQ(valueAt(now, 0x107866), num("int", 4));

    std::set<std::string> onDisk, answered;
    for (const auto& entry : std::filesystem::directory_iterator(hostPath("/Home")))
        onDisk.insert("/Home/" + entry.path().filename().string());
    const json files = client().ask(conn, "Device.GetFileList", list({str("/Home"), null(), null()}))["data"];
    for (const json& entry : files.value("v", json::array()))
        answered.insert(valueAt(entry, 0x107046).value("v", ""));
    EXPECT_EQ(answered, onDisk);

    std::string host;
    int port = 0;
    const auto relayNow = [&] {
        ui([&] {
            host = yx::test::utf8(context->getRelayHost());
            port = context->getRelayPort();
        });
    };
    relayNow();
    const std::pair<std::string, int> before{host, port};
    ASSERT_NE(port, 0) << "the engine knows its relay: " << host;
    EXPECT_EQ(resultOf(client().ask(conn, "Application.SetRelayInfo", list({null(), null(), null(), null(), null()})))
                  .value("code", -1),
              0);
    relayNow();
    EXPECT_EQ(std::make_pair(host, port), before) << "nulls keep the relay";

    std::filesystem::create_directories(hostPath("/Home/logs"));
    std::string rolled;
    for (int i = 0; i < 4000; ++i)
        rolled += "line " + std::to_string(i) + " of yesterday's log\n";
    std::ofstream(hostPath("/Home/logs/yx-2026-12-31.log"), std::ios::binary) << rolled;
    ui([&] {
        ctx().logFilePaths = [](YxResult& result) { return YxQXVLogFiles::getLogFilePaths(&result); };
        ctx().logDirectories = [] { return YxQXVLogFiles::getLogDirectories(); };
    });
    const json to = list({intMap({{Yx_KEY_MAIL_ADDRESS, str("support@relay.test")}})});
    const json sent = client().ask(conn, "Application.SendLogFiles",
                                   list({null(), intMap({{Yx_KEY_MAIL_SUBJECT, str("Engine logs")},
                                                         {Yx_KEY_MAIL_BODY, str("Attached.")},
                                                         {Yx_KEY_MAIL_RECIPIENT_TO, to}})}));
    ASSERT_EQ(resultOf(sent).value("code", -1), 0) << sent.dump();
    std::vector<std::string> packages;
    for (const auto& entry : std::filesystem::directory_iterator(hostPath("/Home/logs")))
        if (entry.path().extension() == ".zip")
            packages.push_back(entry.path().string());
    ASSERT_EQ(packages.size(), 1u);

    nlohmann::json adds;
    nlohmann::json uploads;
    waitUntil(
        [&] {
            adds = mailOp({})["outbox_adds"];
            uploads = relay.require({{"op", "transfer"}, {"data", false}})
                          .value_or(nlohmann::json())
                          .value("uploads", json::array());
            return adds.size() == 1 && uploads.size() == 1 && uploads[0].value("complete", false);
        },
        LoopPace{.turns = 300});
    ASSERT_EQ(adds.size(), 1u) << "one message reached the relay's mail connector";
    EXPECT_EQ(relayField(adds[0]["record"], Yx_KEY_MAIL_SUBJECT)["v"], utf16("Engine logs")["v"]);
    ASSERT_EQ(uploads.size(), 1u) << uploads.dump().substr(0, 600);
    EXPECT_EQ(uploads[0]["sha256"], sha256Of(packages[0])) << "the package went up whole";
    const JudgeRun judged =
        runJudge(std::string(YX_IPC_JUDGES_DIR) + "/log_package_judge.py", {packages[0], hostPath("/Home/logs")}, "");
    EXPECT_EQ(judged.exitStatus, 0);
    EXPECT_EQ(linesOf(judged.out), (std::vector<std::string>{"yx-2026-12-31.log same", "crc ok"}));
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

}  // namespace
}  // namespace yx::test
