// The road a mail application sees: the test relay's mail connector fills an account's mailbox
// while a client listens on the engine's binary port; the client hears each new message and
// reads back what the relay sent.
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "judging_client.h"
#include "mail_road.h"
#include "yx/ipc/event_adapter.h"
#include "yx/ipc/ipc_server.h"
#include "yx/ipc/mail_adapter.h"
#include "yx/records/mail_keys.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/sync/sync_keys.h"

namespace yx::test {
namespace {

// The relay road's account with the engine's IPC servers beside it, as the platform context
// starts them: the Mail and Event adapters behind a binary server, here on the loopback.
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

}  // namespace
}  // namespace yx::test
