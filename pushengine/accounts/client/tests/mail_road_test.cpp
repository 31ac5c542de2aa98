// The mail service of an account logged in at the test relay: the connector turns the mail
// service on and sets its folder sync mode through the settings exchange, the relay's mail
// connector fills the mailbox, and the mail store's files, read by the sqlite3 shell, hold
// what the server sent; which local changes reach the server follows the sync mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mail_road.h"
#include "mail_platform.h"
#include "kwd/host/clock.h"
#include "log_lines.h"
#include "wire_bytes.h"
#include "kwd/host/write_faults.h"
#include "testing/case_sample.h"
#include "yx/api/mail_api.h"
#include "yx/api/mail_list_api.h"
#include "yx/api/settings_api.h"
#include "yx/api/voicemail_api.h"
#include "yx/base/object_list.h"
#include "tools_common/run_command.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/platform/common_client_keyword_index.h"
#include "yx/platform/common_client_mail_conversation_manager.h"
#include "yx/platform/mail_service_stores.h"
#include "yx/records/mail.h"
#include "yx/stores/common_client_mail_sync_data_store.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/stores/common_client_sync_identifiers.h"
#include "yx/stores/simple_db.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_keys.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

namespace yx::test {
namespace {

// 300 mails in the Inbox, Sent and a user folder reach the mail store: the sqlite3 shell
// finds every subject with its sender, date and folder as the relay sent them; every package
// was answered with successes only and no record the engine sent broke a key type.
TEST_F(MailRoad, ThreeHundredMailsFromTheRelayLandInTheMailStore)
{
    nlohmann::json messages = nlohmann::json::array();
    std::map<std::string, std::string> expected;  // subject -> "sender|date|folder"
    const char* folders[] = {"inbox", "sent", "Work"};
    for (int i = 0; i < 300; ++i) {
        const std::string subject = "Mail " + std::to_string(i);
        const char* folder = folders[i % 3];
        messages.push_back({{"folder", folder}, {"data", mailRecord(i, subject)}});
        expected[subject] = "sender" + std::to_string(i % 7) + "@relay.test|" +
                            std::to_string(kFirstDelivery + i * 60000LL) + "|" + folder;
    }
    const nlohmann::json filled = mailOp({{"fill", {{"folders", {{{"name", "Work"}}}}, {"messages", messages}}}});
    ASSERT_EQ(filled["packet_ids"].size(), 8u) << "301 adds in packages of 40";
    untilApplied(8);

    int64_t workFolder = -1;
    ui([&] {
        YxSyncFolderIdentifier* work = nullptr;
        ASSERT_EQ(mailOnLoop()->getSyncMap()->getNativeFolderIdFromSyncFolderId(filled["folders"]["Work"], &work),
                  yx::kOk);
        workFolder = yx::stores::numberOf(work);
        work->release();
    });
    const std::map<std::string, std::string> folderNames{
        {"1", "inbox"}, {"5", "sent"}, {std::to_string(workFolder), "Work"}};
    const auto key = [](int32_t k) { return "key_" + std::to_string(k); };
    const std::vector<std::string> rows =
        sqlite("SELECT " + key(Yx_KEY_MAIL_SUBJECT) + "," + key(Yx_KEY_MAIL_SENDER) + "_" +
               std::to_string(Yx_KEY_MAIL_ADDRESS) + "," + key(Yx_KEY_MAIL_DELIVERY_TIME) + "," +
               key(Yx_KEY_MAIL_PARENT_FOLDER_ID) + " FROM maildb_table0 WHERE " + key(Yx_KEY_MAIL_ACCOUNT_ID) + " = " +
               std::to_string(id) + ";");
    std::map<std::string, std::string> stored;
    for (const std::string& row : rows) {
        const auto bar = row.find('|'), last = row.rfind('|');
        ASSERT_NE(bar, std::string::npos) << row;
        const auto folder = folderNames.find(row.substr(last + 1));
        stored[row.substr(0, bar)] =
            row.substr(bar + 1, last - bar) + (folder == folderNames.end() ? row.substr(last + 1) : folder->second);
    }
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(sqlite("PRAGMA integrity_check;"), (std::vector<std::string>{"ok"}));
    // The folder store: the account's one user folder, at the top, its name after the name key
    // (row numbers start at the store's first id).
    EXPECT_EQ(sqlite("SELECT x + 4096, " + key(Yx_KEY_MAIL_PARENT_FOLDER_ID) +
                         ", instr(object, CAST('Work' AS BLOB)) > instr(object, X'00100C1A') FROM folderdb_table0 "
                         "WHERE " +
                         key(Yx_KEY_MAIL_ACCOUNT_ID) + " = " + std::to_string(id) + ";",
                     kFolderDb),
              (std::vector<std::string>{std::to_string(workFolder) + "|0|1"}));
    EXPECT_EQ(sqlite("PRAGMA integrity_check;", kFolderDb), (std::vector<std::string>{"ok"}));

    const auto report = relay.require({{"op", "sync"}, {"content", kMailContent}, {"instance", id}});
    ASSERT_TRUE(report.has_value());
    std::size_t answered = 0;
    for (const auto& got : (*report)["received"])
        for (const auto& result : got["items"]) {
            ++answered;
            EXPECT_EQ(result[1], 0) << got.dump();
        }
    EXPECT_EQ(answered, 301u);
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A body in UTF-16 as the relay serves it, `chars` characters of a pattern.
std::string bodyBytes(std::size_t chars)
{
    std::string bytes;
    for (std::size_t i = 0; i < chars; ++i) {
        bytes += static_cast<char>('a' + i % 26);
        bytes += '\0';
    }
    return bytes;
}

std::string hexOf(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string hexed;
    for (unsigned char c : bytes) {
        hexed += digits[c >> 4];
        hexed += digits[c & 15];
    }
    return hexed;
}

bool writeHostFile(const std::string& hostFile, const std::string& bytes)
{
    FILE* out = fopen(hostFile.c_str(), "wb");
    if (!out)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return fclose(out) == 0 && written;
}

// The first field sha256sum prints for a host file.
std::string sha256Of(const std::string& hostFile)
{
    const auto outcome = vorn::tools::run_command("sha256sum " + vorn::tools::shell_quoted(hostFile));
    return outcome.out.substr(0, outcome.out.find(' '));
}

// Arms the write faults as a download arrives, just before the mail service stores it (the
// transfer service tells its observers in the order they came).

// Hears only that a download arrived; added ahead of the mail service, it acts first.
struct ArrivalObserver : YxDataTransferReceptionObserver {
    void receptionStarted(YxObject, YxObject, long, bool*) override {}
    void receptionProgressed(YxObject, YxObject, long, long) override {}
    void receptionCanceled(YxObject, YxObject) override {}
    void receptionFailed(YxObject, YxObject, YxError) override {}
    void receptionStalled(YxObject, YxObject, YxResult) override {}
};

struct FaultsAtArrival : ArrivalObserver {
    long failAt = 0;
    void receptionFinished(YxObject, YxObject) override
    {
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(failAt);
    }
};

// Mails prepared for a store-failure sweep: each sampled step takes a fresh one (a mail that
// holds its download already would store it differently). The whole sweep needs one per step.
constexpr int kFaultMails = 8;
constexpr int kEveryCaseFaultMails = 200;

// One attachment of each mail the download road fills, as the server names it and serves it.
struct ServedAttachment {
    std::string name = "report.pdf";
    std::string type = "application/pdf";
    std::string uri = "cid:report";
    std::string data;

    nlohmann::json record() const { return attachmentRecord(name, type, uri, data.size()); }
    // The relay's transfer peer serves it for each mail.
    nlohmann::json served(const std::vector<int32_t>& syncIds) const
    {
        nlohmann::json all = nlohmann::json::array();
        for (const int32_t id : syncIds)
            all.push_back({{"id", id}, {"name", name}, {"type", type}, {"uri", uri}, {"data", hexOf(data)}});
        return all;
    }
};

class MailDownloadRoad : public MailRoad {
protected:
    // `count` Inbox mails listing these available content types, each holding one of the
    // attachments in turn when given; their sync ids kept in order, the first in `syncId`.
    void fillOneMail(const std::vector<std::string>& types, int count = 1,
                     const std::vector<ServedAttachment>& attachments = {})
    {
        std::vector<std::vector<ServedAttachment>> held(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < held.size() && !attachments.empty(); ++i)
            held[i].push_back(attachments[i % attachments.size()]);
        fillMails(types, held);
    }
    // One Inbox mail for each list of attachments, holding them in order.
    void fillMails(const std::vector<std::string>& types, const std::vector<std::vector<ServedAttachment>>& held)
    {
        nlohmann::json listed = nlohmann::json::array();
        for (const std::string& type : types)
            listed.push_back(utf16(type));
        nlohmann::json messages = nlohmann::json::array();
        for (std::size_t i = 0; i < held.size(); ++i) {
            nlohmann::json record = mailRecord(static_cast<int>(i), "With a long body");
            record["v"].push_back({Yx_KEY_MAIL_AVAILABLE_CONTENT_TYPES, {{"t", "list"}, {"v", listed}}});
            nlohmann::json attachments = nlohmann::json::array();
            for (const ServedAttachment& attachment : held[i])
                attachments.push_back(attachment.record());
            if (!held[i].empty())
                record["v"].push_back({Yx_KEY_SYNC_ATTACHMENT_LIST, {{"t", "list"}, {"v", attachments}}});
            messages.push_back({{"folder", "inbox"}, {"data", record}});
        }
        const nlohmann::json filled = mailOp({{"fill", {{"messages", messages}}}});
        ASSERT_EQ(filled["items"].size(), held.size());
        for (auto it = filled["items"].begin(); it != filled["items"].end(); ++it)
            syncIds.push_back(std::stoi(it.key()));
        std::sort(syncIds.begin(), syncIds.end());
        syncId = syncIds.front();
        untilApplied(filled["packet_ids"].size());
    }
    YxAutomatedDataTransferService* transfersOnLoop()
    {
        return account().getAutomatedDataTransferService(kMailContent);
    }
    // Runs the engine until the mail's transfer service holds nothing.
    void untilTransfersEnd()
    {
        waitUntil([&] {
            bool idle = false;
            ui([&] {
                YxAutomatedDataTransferService* t = transfersOnLoop();
                idle = t && t->getPendingDownloads().isEmpty() && t->getReceivedObjects().isEmpty();
            });
            return idle;
        });
    }
    // Those keys of the stored mail.
    YxMail storedKeys(std::initializer_list<int32_t> keys)
    {
        YxMail mail;
        ui([&] {
            const auto [item, folder] = nativeOf(syncId);
            YxSyncItemData wanted, read;
            for (const int32_t key : keys)
                wanted.putBoolean(key, true);
            EXPECT_EQ(mailOnLoop()->getSyncDatabase()->getItem(folder, item, read, wanted), yx::kOk);
            mail = YxMail(read);
            folder->release();
            item->release();
        });
        return mail;
    }
    // The stored mail's body path and content type (not the body itself: the store reads it
    // in character by character).
    YxMail storedMail() { return storedKeys({Yx_KEY_MAIL_BODY_LOCAL_PATH, Yx_KEY_MAIL_CONTENT_TYPE}); }
    YxResult askForBody(const wchar_t* type)
    {
        YxResult asked = yx::kFailed;
        ui([&] {
            const auto [item, folder] = nativeOf(syncId);
            asked = YxMailReadMore(mailOnLoop(), item, type);
            folder->release();
            item->release();
        });
        return asked;
    }

    // The mail's first (or that) attachment as the store holds it.
    YxSyncAttachment storedAttachment(uint32_t index = 0)
    {
        const YxObjectList list = storedKeys({Yx_KEY_SYNC_ATTACHMENT_LIST}).getAttachmentList();
        return list.isNull() || list.getSize() <= index ? YxSyncAttachment() : YxSyncAttachment(list.getAt(index));
    }
    YxResult askForAttachment(int32_t index = 0)
    {
        YxResult asked = yx::kFailed;
        ui([&] {
            const auto [item, folder] = nativeOf(syncId);
            asked = YxMailGetAttachment(mailOnLoop(), item, folder, index, YxObject());
            folder->release();
            item->release();
        });
        return asked;
    }
    // Whether the relay, which holds the transfer requests it hears while silent, heard the
    // engine's next request of that command since the last one awaited.
    bool heldByRelay(int command)
    {
        const bool heard = awaitRelay({{"kind", "transfer"}, {"command", command}}, heldSince_).has_value();
        heldSince_ = relay.eventCount();
        return heard;
    }
    bool releaseHeld() { return relay.require({{"op", "transfer"}, {"release", true}}).has_value(); }
    // Asks for a download with the relay's transfer peer silent and lets it move data: the
    // information and the first chunks are answered, the next chunks held.
    void askUntilDataMoved(const std::function<YxResult()>& ask)
    {
        ASSERT_TRUE(relay.require({{"op", "transfer"}, {"silent", true}}));
        heldSince_ = relay.eventCount();
        ASSERT_EQ(ask(), yx::kOk);
        ASSERT_TRUE(heldByRelay(1)) << "the information";
        ASSERT_TRUE(releaseHeld());
        ASSERT_TRUE(heldByRelay(4)) << "the first chunks";
        ASSERT_TRUE(releaseHeld());
        ASSERT_TRUE(heldByRelay(4)) << "data moved, the next chunks";
    }
    // The SHA-256 of the file at a phone path, or "" for a null path.
    std::string hashAt(const YxString& path) { return path.isNull() ? std::string() : sha256Of(hostPath(utf8(path))); }
    // The stored attachment's and body's files.
    std::string storedAttachmentHash(uint32_t index = 0)
    {
        return hashAt(storedAttachment(index).getString(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH));
    }
    std::string storedBodyHash() { return hashAt(storedMail().getString(Yx_KEY_MAIL_BODY_LOCAL_PATH)); }
    // The SHA-256 of these bytes, by sha256sum over a file of them.
    std::string hashOf(const std::string& bytes)
    {
        const std::string file = hostPath("/Home/expected-bytes");
        EXPECT_TRUE(writeHostFile(file, bytes));
        return sha256Of(file);
    }

    int faultMails() const
    {
        return case_sample::Whole(case_sample::CurrentTest()) ? kEveryCaseFaultMails : kFaultMails;
    }

    // A store write failing at each sampled step of storing what `download` asks for (its
    // stored SHA-256, or "" when nothing was stored) never leaves a part of it: the mail
    // has it whole, or not at all and asking again brings it whole.
    void sweep(const std::string& whole, const std::function<std::string()>& download)
    {
        FaultsAtArrival arm;
        ui([&] { transfersOnLoop()->addReceptionObserver(&arm); });
        const auto attempt = [&](long failAt, long* steps) {
            arm.failAt = failAt;
            const std::string got = download();
            ui([&] {
                *steps = Kwd::Host::WriteFaults::Steps();
                Kwd::Host::WriteFaults::Reset();
            });
            return got;
        };
        long total = 0;
        ASSERT_EQ(attempt(0, &total), whole);
        ASSERT_GT(total, 0);
        // A stride that leaves a fresh mail for every sampled step and both ends.
        const size_t mails = syncIds.size();
        const case_sample::Sample sample(case_sample::CurrentTest(), static_cast<size_t>(total),
                                         static_cast<size_t>(total) / (kFaultMails - 3) + 1,
                                         {0, static_cast<size_t>(total) - 1});
        ASSERT_LT(sample.count(), mails) << total << " steps: raise kEveryCaseFaultMails";
        std::size_t mail = 1;  // each step on a mail without its download yet
        int failedStores = 0;
        for (const size_t index : sample.cases()) {
            syncId = syncIds[mail++];
            const long step = static_cast<long>(index) + 1;
            long steps = 0;
            const std::string got = attempt(step, &steps);
            failedStores += got.empty();
            if (got.empty())
                EXPECT_EQ(attempt(0, &steps), whole) << "step " << step << " of " << total << ": asked again";
            else
                EXPECT_EQ(got, whole) << "step " << step << " of " << total;
        }
        EXPECT_GT(failedStores, 0) << "the sample reaches steps where nothing can be stored";
        ui([&] { transfersOnLoop()->removeReceptionObserver(&arm); });
    }

    int liveRecoveries()
    {
        int n = 0;
        YxClientMailService* mail = mailOnLoop();
        for (int32_t i = 0; i < mail->getLocalTaskCount(); ++i)
            n += mail->getLocalTaskAt(i)->type == Yx_TASK_MAIL_RECOVER_STALLED_TRANSFERS &&
                 !mail->getLocalTaskAt(i)->isDone();
        return n;
    }

    int32_t syncId = 0;
    std::vector<int32_t> syncIds;

private:
    std::size_t heldSince_ = 0;
};

// A 200 KiB body asked for arrives whole (its SHA-256 is the relay's copy's) and the mail,
// which lists "TEXT/HTML" among its types, takes that type as it is written.
TEST_F(MailDownloadRoad, ABodyAskedForArrivesWholeAndKeepsTheListedHtmlType)
{
    fillOneMail({"text/plain", "TEXT/HTML"});
    ASSERT_FALSE(HasFatalFailure());
    const std::string body = bodyBytes(100 * 1024);
    mailOp({{"bodies", {{{"id", syncId}, {"type", "text/html"}, {"data", hexOf(body)}}}}});
    ASSERT_EQ(askForBody(L"text/html"), yx::kOk);
    ui([&] { EXPECT_NE(mailOnLoop()->getTaskByType(Yx_TASK_MAIL_CONNECT_FOR_TRANSFER, Yx_TASK_STATE_NONE), nullptr); });
    untilTransfersEnd();

    const YxMail mail = storedMail();
    const YxString path = mail.getString(Yx_KEY_MAIL_BODY_LOCAL_PATH);
    ASSERT_FALSE(path.isNull()) << "the body was stored";
    const std::string expected = hostPath("/Home/expected-body");
    ASSERT_TRUE(writeHostFile(expected, body));
    EXPECT_EQ(sha256Of(hostPath(utf8(path))), sha256Of(expected));
    EXPECT_EQ(utf8(mail.getContentType()), "TEXT/HTML");
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A 3 MiB attachment asked for arrives whole in the store's cache (its SHA-256 is the
// relay's copy's) and the mail's attachment names its file and reads downloaded; the engine
// was asked to connect for it.
TEST_F(MailDownloadRoad, AnAttachmentAskedForArrivesWhole)
{
    ServedAttachment attachment;
    for (std::size_t i = 0; i < (3u << 20); ++i)
        attachment.data += static_cast<char>((i * 7 + i / 251) & 0xFF);
    fillOneMail({"text/plain"}, 1, {attachment});
    ASSERT_FALSE(HasFatalFailure());
    mailOp({{"attachments", attachment.served(syncIds)}});
    ASSERT_EQ(askForAttachment(), yx::kOk);
    ui([&] { EXPECT_NE(mailOnLoop()->getTaskByType(Yx_TASK_MAIL_CONNECT_FOR_TRANSFER, Yx_TASK_STATE_NONE), nullptr); });
    untilTransfersEnd();

    EXPECT_EQ(storedAttachmentHash(), hashOf(attachment.data));
    EXPECT_TRUE(storedAttachment().getIsDownloaded());
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The body's file is its one copy: storing an attachment (or the body again) after the body
// arrived writes no copy of the body into the mail's record, so with the file gone the mail
// has no body rather than an old one.
TEST_F(MailDownloadRoad, TheMailsRecordNeverHoldsACopyOfItsDownloadedBody)
{
    ServedAttachment attachment;
    attachment.data = "an attachment";
    fillOneMail({"text/plain"}, 1, {attachment});
    ASSERT_FALSE(HasFatalFailure());
    mailOp({{"attachments", attachment.served(syncIds)}});
    for (const std::size_t size : {2048, 1024}) {
        const std::string body = bodyBytes(size);
        mailOp({{"bodies", {{{"id", syncId}, {"type", "text/plain"}, {"data", hexOf(body)}}}}});
        ASSERT_EQ(askForBody(L"text/plain"), yx::kOk);
        untilTransfersEnd();
        ASSERT_EQ(storedBodyHash(), hashOf(body));
    }
    ASSERT_EQ(askForAttachment(), yx::kOk);
    untilTransfersEnd();
    ASSERT_EQ(storedAttachmentHash(), hashOf(attachment.data));
    const YxString path = storedMail().getString(Yx_KEY_MAIL_BODY_LOCAL_PATH);
    ASSERT_FALSE(path.isNull());
    ASSERT_EQ(vorn::tools::run_command("rm " + vorn::tools::shell_quoted(hostPath(utf8(path)))).exit_code, 0);
    EXPECT_TRUE(storedKeys({Yx_KEY_MAIL_BODY}).getBody().isNull());
}

// Whatever the server calls an attachment, its download is cached in the store's attachment
// folder under the store's own name (the message's number and the attachment's index, the
// extension's letters and digits only): nothing is written where the name points, and an
// index the message has no attachment at is "Not found".
TEST_F(MailDownloadRoad, AnAttachmentIsCachedUnderTheStoresNameWhateverTheServerCallsIt)
{
    const std::string names[] = {"../../../../Home/planted.sh",
                                 "/Home/absolute.txt",
                                 "dir/../../x.pdf",
                                 "..",
                                 "report.p/../../df",
                                 "name.with space.ex e",
                                 ".hidden",
                                 "a\\..\\b.exe",
                                 "C:\\Windows\\..\\..\\Home\\drive.ini",
                                 std::string("cut\0/../../Home/after-nul.sh", 29),
                                 std::string(3000, 'n') + "." + std::string(300, 'x'),
                                 "..\\..\\Home\\back.txt"};
    std::vector<ServedAttachment> attachments;
    for (const std::string& name : names) {
        ServedAttachment attachment;
        attachment.name = name;
        attachment.data = std::string("bytes of ") + name;
        attachments.push_back(attachment);
    }
    fillOneMail({"text/plain"}, static_cast<int>(attachments.size()), attachments);
    ASSERT_FALSE(HasFatalFailure());
    nlohmann::json served = nlohmann::json::array();
    for (std::size_t i = 0; i < attachments.size(); ++i)
        served.push_back(attachments[i].served({syncIds[i]})[0]);
    mailOp({{"attachments", served}});
    std::set<std::string> cached;
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        SCOPED_TRACE(attachments[i].name);
        syncId = syncIds[i];
        EXPECT_EQ(askForAttachment(1), yx::kNotFound) << "one attachment only";
        ASSERT_EQ(askForAttachment(), yx::kOk);
        untilTransfersEnd();
        EXPECT_EQ(storedAttachmentHash(), hashOf(attachments[i].data));
        const std::string path = utf8(storedAttachment().getString(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH));
        const std::string folder = path.substr(0, path.rfind('/') + 1), file = path.substr(path.rfind('/') + 1);
        EXPECT_EQ(folder.substr(folder.size() - std::string("/download/attachment/").size()), "/download/attachment/")
            << path;
        EXPECT_EQ(file.find(".."), std::string::npos) << path;
        EXPECT_EQ(file.find_first_of(std::string(" \\\0:", 4)), std::string::npos) << path;
        EXPECT_LT(file.size(), 64u) << "a short name whatever the server's length";
        EXPECT_TRUE(cached.insert(path).second) << "two attachments share " << path;
    }
    for (const char* planted :
         {"/Home/planted.sh", "/Home/absolute.txt", "/Home/after-nul.sh", "/Home/drive.ini", "/Home/back.txt"})
        EXPECT_NE(vorn::tools::run_command("test -e " + vorn::tools::shell_quoted(hostPath(planted))).exit_code, 0)
            << planted;
}

// Cancelling a mail's downloads ends every download of it still waiting (with the connection
// down they wait, so a cancel ends them at once), and nothing of the mail is left in the
// transfer service.
TEST_F(MailDownloadRoad, CancellingTheDownloadsOfAMailEndsEachOfThem)
{
    ServedAttachment attachment;
    attachment.data = "an attachment";
    fillOneMail({"text/plain"}, 1, {attachment});
    ASSERT_FALSE(HasFatalFailure());
    YxAutomatedDataTransferServiceImpl* service = nullptr;
    ui([&] {
        const auto [item, folder] = nativeOf(syncId);
        // The mail service binds the transfer service on first use, which reads the connection.
        EXPECT_FALSE(mailOnLoop()->hasPendingUploads(item));
        service = dynamic_cast<YxAutomatedDataTransferServiceImpl*>(transfersOnLoop());
        ASSERT_NE(service, nullptr);
        service->setConnectionAvailable(false);
        folder->release();
        item->release();
    });
    ASSERT_EQ(askForBody(L"text/plain"), yx::kOk);
    ASSERT_EQ(askForAttachment(), yx::kOk);
    ui([&] {
        const auto [item, folder] = nativeOf(syncId);
        EXPECT_EQ(transfersOnLoop()->getPendingDownloads().getSize(), 2u);
        EXPECT_EQ(YxMailCancelDownloads(mailOnLoop(), item), yx::kOk);
        EXPECT_TRUE(transfersOnLoop()->getPendingDownloads().isEmpty());
        EXPECT_TRUE(transfersOnLoop()->getReceivedObjects().isEmpty());
        service->setConnectionAvailable(true);
        folder->release();
        item->release();
    });
}

// A body's or an attachment's download cancelled on its own (while it waits) leaves nothing in
// the transfer service, and asked again afterwards, under the same identifier, it arrives whole.
TEST_F(MailDownloadRoad, ADownloadCancelledOnItsOwnArrivesWholeWhenAskedAgain)
{
    enum class Cancel { ReadMore, Attachment, Downloads };
    const Cancel rows[] = {Cancel::ReadMore, Cancel::Attachment, Cancel::Downloads};
    ServedAttachment attachment;
    attachment.data = "an attachment asked for twice";
    fillOneMail({"text/plain"}, static_cast<int>(std::size(rows)), {attachment});
    ASSERT_FALSE(HasFatalFailure());
    const std::string body = bodyBytes(1024);
    nlohmann::json bodies = nlohmann::json::array();
    for (const int32_t id : syncIds)
        bodies.push_back({{"id", id}, {"type", "text/plain"}, {"data", hexOf(body)}});
    mailOp({{"bodies", bodies}, {"attachments", attachment.served(syncIds)}});
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        syncId = syncIds[row];
        const bool ofBody = rows[row] == Cancel::ReadMore;
        const YxSyncAttachment listed = storedAttachment();
        YxAutomatedDataTransferServiceImpl* service = nullptr;
        ui([&] {
            const auto [item, folder] = nativeOf(syncId);
            // Bound first: binding reads the connection.
            EXPECT_FALSE(mailOnLoop()->hasPendingUploads(item));
            service = dynamic_cast<YxAutomatedDataTransferServiceImpl*>(transfersOnLoop());
            if (service)
                service->setConnectionAvailable(false);
            folder->release();
            item->release();
        });
        ASSERT_NE(service, nullptr);
        ASSERT_EQ(ofBody ? askForBody(L"text/plain") : askForAttachment(), yx::kOk);
        ui([&] {
            const auto [item, folder] = nativeOf(syncId);
            EXPECT_EQ(transfersOnLoop()->getPendingDownloads().getSize(), 1u);
            switch (rows[row]) {
                // A waiting download is dropped at once: "nothing to do" is the transfer service's word.
                case Cancel::ReadMore:
                    EXPECT_TRUE(yx::succeeded(YxMailCancelReadMore(mailOnLoop(), item, L"text/plain")));
                    break;
                case Cancel::Attachment:
                    EXPECT_TRUE(yx::succeeded(mailOnLoop()->cancelAttachmentDownload(item, listed, YxObject())));
                    break;
                case Cancel::Downloads: EXPECT_EQ(YxMailCancelDownloads(mailOnLoop(), item), yx::kOk); break;
            }
            EXPECT_TRUE(transfersOnLoop()->getPendingDownloads().isEmpty());
            service->setConnectionAvailable(true);
            folder->release();
            item->release();
        });
        ASSERT_EQ(ofBody ? askForBody(L"text/plain") : askForAttachment(), yx::kOk);
        untilTransfersEnd();
        if (ofBody)
            EXPECT_EQ(storedBodyHash(), hashOf(body));
        else
            EXPECT_EQ(storedAttachmentHash(), hashOf(attachment.data));
    }
}

// A download cancelled once its data moves is cancelled only when the server answers the
// cancel. Asked for again before that, the transfer service still holds the cancelled one
// ("nothing to do"): a body or an attachment is asked for anew once the cancel has landed,
// and arrives whole rather than never.
TEST_F(MailDownloadRoad, ADownloadAskedAgainWhileItsCancelIsInFlightArrivesWhole)
{
    ServedAttachment attachment;
    attachment.data = bodyBytes(150 * 1024);
    fillOneMail({"text/plain"}, 2, {attachment});
    ASSERT_FALSE(HasFatalFailure());
    const std::string body = bodyBytes(200 * 1024);
    mailOp({{"bodies", {{{"id", syncIds[0]}, {"type", "text/plain"}, {"data", hexOf(body)}}}},
            {"attachments", attachment.served(syncIds)}});
    for (const bool ofBody : {true, false}) {
        SCOPED_TRACE(ofBody ? "body" : "attachment");
        syncId = syncIds[ofBody ? 0 : 1];
        const YxSyncAttachment listed = storedAttachment();
        const auto ask = [&] { return ofBody ? askForBody(L"text/plain") : askForAttachment(); };
        askUntilDataMoved(ask);
        ASSERT_FALSE(HasFatalFailure());
        ui([&] {
            const auto [item, folder] = nativeOf(syncId);
            EXPECT_EQ(ofBody ? YxMailCancelReadMore(mailOnLoop(), item, L"text/plain")
                             : mailOnLoop()->cancelAttachmentDownload(item, listed, YxObject()),
                      yx::kOk)
                << "the cancel goes out";
            folder->release();
            item->release();
        });
        ASSERT_TRUE(heldByRelay(7)) << "the cancel";
        ASSERT_EQ(ask(), yx::kOk) << "asked again while the cancel is out";
        ASSERT_TRUE(relay.require({{"op", "transfer"}, {"silent", false}, {"release", true}}));
        untilTransfersEnd();
        EXPECT_EQ(ofBody ? storedBodyHash() : storedAttachmentHash(), hashOf(ofBody ? body : attachment.data));
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// However the cancel of a body's download went out (the mail's cancel of all its downloads,
// the give-up of a stalled download, the account's cancel of all followed by the mail's, a
// cancel sent twice), a download asked for again before it lands starts anew and arrives
// whole; cancelled once more after that ask, it stays cancelled.
TEST_F(MailDownloadRoad, EveryCancelOutWaitsForTheAskAfterIt)
{
    enum class Route { Downloads, GivenUp, AfterCancelOfAll, TwiceAskedTwice, AskedThenCancelled };
    const Route rows[] = {Route::Downloads, Route::GivenUp, Route::AfterCancelOfAll, Route::TwiceAskedTwice,
                          Route::AskedThenCancelled};
    fillOneMail({"text/plain"}, static_cast<int>(std::size(rows)));
    ASSERT_FALSE(HasFatalFailure());
    const std::string body = bodyBytes(300 * 1024);
    nlohmann::json bodies = nlohmann::json::array();
    for (const int32_t id : syncIds)
        bodies.push_back({{"id", id}, {"type", "text/plain"}, {"data", hexOf(body)}});
    mailOp({{"bodies", bodies}});
    const auto ask = [&] { return askForBody(L"text/plain"); };
    const auto cancel = [&](Route route) {
        ui([&] {
            const auto [item, folder] = nativeOf(syncId);
            if (route == Route::Downloads) {
                EXPECT_EQ(YxMailCancelDownloads(mailOnLoop(), item), yx::kOk);
            } else if (route == Route::AfterCancelOfAll) {
                // The account's cancel of every download went out first; the mail's own finds
                // it out ("nothing to do").
                EXPECT_EQ(transfersOnLoop()->cancelAllDownloads(), yx::kOk);
                EXPECT_EQ(YxMailCancelReadMore(mailOnLoop(), item, L"text/plain"), yx::kNothingToDo);
            } else if (route == Route::GivenUp) {
                YxMailAttachmentDataTransferIdentifier id;
                EXPECT_EQ(mailOnLoop()->getBodyTransferId(item, YxString(u"text/plain"), id), yx::kOk);
                for (int i = 0; i <= YxClientMailService::kMaxStalledRecoveries; ++i)
                    mailOnLoop()->receptionStalled(id, YxString(u"text/plain"), yx::transfer::kTemporaryFailure);
            } else {
                EXPECT_TRUE(yx::succeeded(YxMailCancelReadMore(mailOnLoop(), item, L"text/plain")));
            }
            folder->release();
            item->release();
        });
    };
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        syncId = syncIds[row];
        askUntilDataMoved(ask);
        ASSERT_FALSE(HasFatalFailure());
        cancel(rows[row]);
        ASSERT_TRUE(heldByRelay(7)) << "the cancel";
        ASSERT_EQ(ask(), yx::kOk) << "asked again while the cancel is out";
        if (rows[row] == Route::TwiceAskedTwice) {
            cancel(rows[row]);
            ASSERT_EQ(ask(), yx::kOk) << "asked a third time";
        } else if (rows[row] == Route::AskedThenCancelled) {
            cancel(rows[row]);
        }
        ASSERT_TRUE(relay.require({{"op", "transfer"}, {"silent", false}, {"release", true}}));
        untilTransfersEnd();
        EXPECT_EQ(storedBodyHash(), rows[row] == Route::AskedThenCancelled ? std::string() : hashOf(body));
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// Two attachments of one mail with one name and size: the store finds an attachment by
// those, so only the first of them, and only when the server knows it by an identifier of its
// own, can be downloaded; any other is refused ("Unsupported") rather than have its bytes
// saved as the first's. Attachments with other names are each downloaded as themselves.
TEST_F(MailDownloadRoad, AttachmentsTheStoreCannotTellApartAreRefusedNotSwapped)
{
    struct Row {
        const char* why;
        const char* secondName;
        const char* secondUri;
        YxResult first, second;
    } rows[] = {
        {"another name", "notes.pdf", "cid:b", yx::kOk, yx::kOk},
        {"the same name, another URI", "report.pdf", "cid:b", yx::kOk, yx::kUnsupported},
        {"the same identifier", "report.pdf", "cid:a", yx::kUnsupported, yx::kUnsupported},
    };
    std::vector<std::pair<ServedAttachment, ServedAttachment>> pairs;
    std::vector<std::vector<ServedAttachment>> held;
    for (const Row& row : rows) {
        ServedAttachment first, second;
        first.uri = "cid:a";
        first.data = std::string(4096, 'a');
        second.name = row.secondName;
        second.uri = row.secondUri;
        second.data = std::string(4096, 'b');
        pairs.emplace_back(first, second);
        held.push_back({first, second});
    }
    fillMails({"text/plain"}, held);
    ASSERT_FALSE(HasFatalFailure());
    nlohmann::json served = nlohmann::json::array();
    for (std::size_t i = 0; i < pairs.size(); ++i)
        for (const ServedAttachment* attachment : {&pairs[i].first, &pairs[i].second})
            for (const nlohmann::json& entry : attachment->served({syncIds[i]}))
                served.push_back(entry);
    mailOp({{"attachments", served}});
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].why);
        syncId = syncIds[i];
        EXPECT_EQ(askForAttachment(0), rows[i].first);
        EXPECT_EQ(askForAttachment(1), rows[i].second);
        untilTransfersEnd();
        EXPECT_EQ(storedAttachmentHash(0), rows[i].first == yx::kOk ? hashOf(pairs[i].first.data) : std::string());
        EXPECT_EQ(storedAttachmentHash(1), rows[i].second == yx::kOk ? hashOf(pairs[i].second.data) : std::string());
    }
}

// Which transfer a stall table row stalls.
enum class Stalled { Body, Attachment, Upload };

// A stalled transfer, a body's or an attachment's download or an upload, is recovered 30 s
// later, again at each stall up to the bound; the next stall gives it up (the store is told
// it failed) and schedules no further recovery.
TEST_F(MailDownloadRoad, AStalledTransferIsGivenUpAfterTheBound)
{
    ServedAttachment attachment;
    attachment.data = "a small attachment";
    fillOneMail({"text/plain"}, 1, {attachment});
    ASSERT_FALSE(HasFatalFailure());
    const YxSyncAttachment stored = storedAttachment();
    for (const Stalled kind : {Stalled::Body, Stalled::Attachment, Stalled::Upload}) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::vector<int> recoveries, expected;
        ui([&] {
            // The recoveries of an earlier row stay scheduled: this row counts its own.
            const auto [item, folder] = nativeOf(syncId);
            const YxString type(u"text/plain");
            YxMailAttachmentDataTransferIdentifier id;
            YxClientMailService* mail = mailOnLoop();
            if (kind == Stalled::Body) {
                EXPECT_EQ(mail->downloadBody(item, type), yx::kOk);
                EXPECT_EQ(mail->getBodyTransferId(item, type, id), yx::kOk);
            } else {
                EXPECT_EQ(kind == Stalled::Upload ? mail->uploadAttachment(item, stored, YxObject())
                                                  : mail->downloadAttachment(item, stored, YxObject()),
                          yx::kOk);
                EXPECT_EQ(mail->getAttachmentTransferId(item, stored, id), yx::kOk);
                EXPECT_FALSE(id.isBodyRequest());
            }
            const int before = liveRecoveries();
            for (int i = 0; i <= YxClientMailService::kMaxStalledRecoveries; ++i) {
                if (kind == Stalled::Upload)
                    mail->transmissionStalled(id, YxObject(), yx::transfer::kTemporaryFailure);
                else
                    mail->receptionStalled(id, YxObject(), yx::transfer::kTemporaryFailure);
                recoveries.push_back(liveRecoveries() - before);
                expected.push_back(std::min(i + 1, int{YxClientMailService::kMaxStalledRecoveries}));
            }
            folder->release();
            item->release();
        });
        EXPECT_EQ(recoveries, expected) << "one recovery per stall up to the bound, none after";
    }
}

// The bound counts stalls with nothing between them: a download that moves on (a chunk
// arrived, or one finished) between stalls starts the count again, so a slow link that keeps
// moving is never given up.
TEST_F(MailDownloadRoad, ProgressBetweenStallsStartsTheBoundAgain)
{
    fillOneMail({"text/plain"});
    ASSERT_FALSE(HasFatalFailure());
    const int bound = YxClientMailService::kMaxStalledRecoveries;
    ui([&] {
        const auto [item, folder] = nativeOf(syncId);
        const YxString type(u"text/plain");
        YxMailAttachmentDataTransferIdentifier id;
        EXPECT_EQ(mailOnLoop()->downloadBody(item, type), yx::kOk);
        EXPECT_EQ(mailOnLoop()->getBodyTransferId(item, type, id), yx::kOk);
        const auto stall = [&](int times) {
            for (int i = 0; i < times; ++i)
                mailOnLoop()->receptionStalled(id, type, yx::transfer::kTemporaryFailure);
        };
        const std::pair<const char*, std::function<void()>> moves[] = {
            {"a chunk arrived", [&] { mailOnLoop()->receptionProgressed(id, type, 10, 100); }},
            {"a download finished", [&] { mailOnLoop()->receptionFinished(id, type); }},
        };
        int expected = 0;
        for (const auto& [what, move] : moves) {
            stall(bound);
            expected += bound;
            move();
            stall(1);
            expected += 1;
            EXPECT_EQ(liveRecoveries(), expected) << "a stall after " << what << " is recovered";
            stall(bound - 1);
            expected += bound - 1;
            mailOnLoop()->receptionProgressed(id, type, 20, 100);
        }
        folder->release();
        item->release();
    });
}

TEST_F(MailDownloadRoad, ABodyWhoseStoreWriteFailsAtAnyStepCanBeAskedAgain)
{
    fillOneMail({"text/plain"}, faultMails());
    ASSERT_FALSE(HasFatalFailure());
    const std::string body = bodyBytes(2048);
    nlohmann::json bodies = nlohmann::json::array();
    for (const int32_t id : syncIds)
        bodies.push_back({{"id", id}, {"type", "text/plain"}, {"data", hexOf(body)}});
    mailOp({{"bodies", bodies}});
    sweep(hashOf(body), [&] {
        EXPECT_EQ(askForBody(L"text/plain"), yx::kOk);
        untilTransfersEnd();
        return storedBodyHash();
    });
}

TEST_F(MailDownloadRoad, AnAttachmentWhoseStoreWriteFailsAtAnyStepCanBeAskedAgain)
{
    ServedAttachment attachment;
    attachment.data = std::string(4096, 'x') + "end";
    fillOneMail({"text/plain"}, faultMails(), {attachment});
    ASSERT_FALSE(HasFatalFailure());
    mailOp({{"attachments", attachment.served(syncIds)}});
    sweep(hashOf(attachment.data), [&] {
        EXPECT_EQ(askForAttachment(), yx::kOk);
        untilTransfersEnd();
        return storedAttachmentHash();
    });
}

// Empties the sync map as a body arrives, just before the mail service stores it: the mail
// is no longer known.
struct MailGoneAtArrival : ArrivalObserver {
    YxSyncMap* map = nullptr;
    int32_t syncId = 0;
    bool left = false;  // the mail left the map
    void receptionFinished(YxObject, YxObject) override
    {
        YxSyncItemIdentifier* item = nullptr;
        left = map->resetAll(false) == yx::kOk && yx::failed(map->getNativeIdFromSyncId(syncId, &item));
        if (item)
            item->release();
    }
};

// A body that arrives for a mail no longer in the map is still dropped from the transfer
// service, which would otherwise keep the received copy for good.
TEST_F(MailDownloadRoad, ABodyForAMailGoneMeanwhileIsNotKeptByTheTransferService)
{
    fillOneMail({"text/plain"});
    ASSERT_FALSE(HasFatalFailure());
    mailOp({{"bodies", {{{"id", syncId}, {"type", "text/plain"}, {"data", hexOf(bodyBytes(2048))}}}}});
    MailGoneAtArrival gone;
    ui([&] {
        gone.map = mailOnLoop()->getSyncMap();
        gone.syncId = syncId;
        // Ahead of the mail service, which the transfer service tells in the order they came.
        transfersOnLoop()->removeReceptionObserver(mailOnLoop());
        transfersOnLoop()->addReceptionObserver(&gone);
        transfersOnLoop()->addReceptionObserver(mailOnLoop());
    });
    ASSERT_EQ(askForBody(L"text/plain"), yx::kOk);
    untilTransfersEnd();
    ui([&] {
        EXPECT_TRUE(gone.left) << "the mail left the map as its body arrived";
        EXPECT_TRUE(transfersOnLoop()->getReceivedObjects().isEmpty());
        transfersOnLoop()->removeReceptionObserver(&gone);
    });
}

// Conversations made of messages in the Inbox and a user folder: summaries come in the order
// asked for (one without messages keeps counts of 0), newest first when none is asked for,
// each standing for its newest message with the counts of its messages and unread ones.
TEST_F(MailRoad, ConversationSummariesComeInTheRequestedOrder)
{
    const struct {
        const char* folder;
        int64_t conversation;
        int minute;
        bool unread;
        const char* subject;
    } rows[] = {
        {"inbox", 11, 1, true, "a1"},  {"Work", 11, 5, false, "a2"}, {"inbox", 11, 3, true, "a3"},
        {"inbox", 22, 2, false, "b1"}, {"Work", 33, 9, true, "c1"},  {"inbox", 33, 7, true, "c2"},
    };
    nlohmann::json messages = nlohmann::json::array();
    for (const auto& row : rows) {
        nlohmann::json record = mailRecord(row.minute, row.subject);
        for (auto& entry : record["v"])
            if (entry[0] == Yx_KEY_MAIL_UNREAD)
                entry[1]["v"] = row.unread;
        record["v"].push_back({Yx_KEY_MAIL_CONVERSATION_ID, {{"t", "long"}, {"v", row.conversation}}});
        messages.push_back({{"folder", row.folder}, {"data", record}});
    }
    const nlohmann::json filled = mailOp({{"fill", {{"folders", {{{"name", "Work"}}}}, {"messages", messages}}}});
    untilApplied(filled["packet_ids"].size());

    // "id:count/unread:subject" of each summary.
    const auto described = [](const YxObjectList& summaries) {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < summaries.getSize(); ++i) {
            const YxMail summary(summaries.getAt(i));
            const YxString subject = summary.getSubject();
            out.push_back(std::to_string(summary.getConversationId()) + ":" +
                          std::to_string(summary.getInt(Yx_KEY_MAIL_TOTAL_COUNT, -1)) + "/" +
                          std::to_string(summary.getInt(Yx_KEY_MAIL_UNREAD_COUNT, -1)) + ":" +
                          (subject.isNull() ? "" : utf8(subject)));
        }
        return out;
    };
    ui([&] {
        YxClientMailService* mail = mailOnLoop();
        YxSyncFolderIdentifier* inbox = YxMailGetSpecialFolderIdentifier(mail, 1);
        YxSyncFolderIdentifier* work = nullptr;
        ASSERT_EQ(mail->getSyncMap()->getNativeFolderIdFromSyncFolderId(filled["folders"]["Work"], &work), yx::kOk);
        YxSyncItemIdentifierList folders;
        folders.add(inbox);
        folders.add(work);

        YxObjectList asked, summaries;
        for (const int64_t id : {22, 99, 33})
            asked.add(YxLong(id));
        EXPECT_EQ(YxMailGetConversationSummaries(mail, summaries, folders, asked), yx::kOk);
        EXPECT_EQ(described(summaries), (std::vector<std::string>{"22:1/0:b1", "99:0/0:", "33:2/2:c1"}));
        YxObjectList newestFirst;
        EXPECT_EQ(YxMailGetConversationSummaries(mail, newestFirst, folders, YxObjectList()), yx::kOk);
        EXPECT_EQ(described(newestFirst), (std::vector<std::string>{"33:2/2:c1", "11:3/2:a2", "22:1/0:b1"}));

        YxMailConversationSummary one;
        EXPECT_EQ(YxMailGetConversationSummary(mail, one, folders, 11), yx::kOk);
        YxObjectList oneList;
        oneList.add(one);
        EXPECT_EQ(described(oneList), (std::vector<std::string>{"11:3/2:a2"}));
        EXPECT_EQ(YxMailGetConversationSummary(mail, one, folders, 99), yx::kNotFound);

        YxObjectList ids;
        EXPECT_EQ(YxMailGetConversationList(mail, ids, folders, Yx_KEY_MAIL_DELIVERY_TIME, false), yx::kOk);
        std::vector<int64_t> listed;
        for (uint32_t i = 0; i < ids.getSize(); ++i)
            listed.push_back(YxLong(ids.getAt(i)).getValue());
        EXPECT_EQ(listed, (std::vector<int64_t>{33, 11, 22})) << "by their messages' time";

        YxSyncItemIdentifierList inConversation, theirFolders;
        EXPECT_EQ(YxMailGetConversationMessageList(mail, inConversation, theirFolders, folders, 11,
                                                   Yx_KEY_MAIL_DELIVERY_TIME, true),
                  yx::kOk);
        EXPECT_EQ(inConversation.size(), 3);
        EXPECT_EQ(theirFolders.size(), 3);
        inbox->release();
        work->release();
    });
}

// A folder's messages listed by time, by page and by sender, and counted by sender.
TEST_F(MailRoad, MessagesAreListedByTimePageAndSender)
{
    nlohmann::json messages = nlohmann::json::array();
    for (int i = 0; i < 6; ++i)
        messages.push_back({{"folder", "inbox"}, {"data", mailRecord(i, "Listed " + std::to_string(i))}});
    const nlohmann::json filled = mailOp({{"fill", {{"messages", messages}}}});
    untilApplied(filled["packet_ids"].size());
    ui([&] {
        YxClientMailService* mail = mailOnLoop();
        YxSyncFolderIdentifier* inbox = YxMailGetSpecialFolderIdentifier(mail, 1);
        const auto subjects = [&](const YxSyncItemIdentifierList& ids) {
            std::vector<std::string> out;
            for (int32_t i = 0; i < ids.size(); ++i)
                out.push_back(utf8(YxMailGetMessage(mail, ids.get(i), inbox, YxObject()).getSubject()));
            return out;
        };
        EXPECT_EQ(subjects(YxMailGetMessagesSince(mail, inbox, YxDateTime(kFirstDelivery + 3 * 60000LL))),
                  (std::vector<std::string>{"Listed 5", "Listed 4"}));
        EXPECT_EQ(subjects(YxMailGetMessagesSince(mail, inbox, YxDateTime(YxObject()))),
                  (std::vector<std::string>{"Listed 5"}))
            << "no time: the newest";
        // Pages at the ends, and a start or count beyond what the store counts in.
        const struct {
            unsigned long start;
            long count;
            std::vector<std::string> subjects;
        } pages[] = {
            {1, 2, {"Listed 1", "Listed 2"}},
            {0, -1, {"Listed 0", "Listed 1", "Listed 2", "Listed 3", "Listed 4", "Listed 5"}},
            {0, 0, {}},
            {4, 5, {"Listed 4", "Listed 5"}},
            {5, 1, {"Listed 5"}},
            {6, 1, {}},
            {7, -1, {}},
            {0x80000000ul, -1, {}},
            {0x100000000ul, 2, {}},
            {0xFFFFFFFFFFFFFFFFul, -1, {}},
            {4, 0x100000000l, {"Listed 4", "Listed 5"}},
            {4, 0x80000000l, {"Listed 4", "Listed 5"}},
        };
        for (const auto& page : pages) {
            SCOPED_TRACE("start " + std::to_string(page.start) + " count " + std::to_string(page.count));
            EXPECT_EQ(subjects(YxMailGetMessageList(mail, inbox, Yx_KEY_MAIL_DELIVERY_TIME, true, nullptr, page.start,
                                                    page.count, nullptr)),
                      page.subjects);
        }
        YxSyncFolderIdentifier* drafts = YxMailGetSpecialFolderIdentifier(mail, 4);
        EXPECT_TRUE(
            subjects(YxMailGetMessageList(mail, drafts, Yx_KEY_MAIL_DELIVERY_TIME, true, nullptr, 0, -1, nullptr))
                .empty());
        EXPECT_TRUE(subjects(YxMailGetMessagesSince(mail, drafts, YxDateTime(YxObject()))).empty())
            << "an empty folder";
        EXPECT_EQ(YxMailGetMessageCount(mail, drafts), 0);
        drafts->release();

        YxSyncItemIdentifierList folders;
        folders.add(inbox);
        YxObjectList accounts;
        accounts.addShort(static_cast<int16_t>(mail->getAccount()->getAccountId()));
        EXPECT_EQ(YxMailGetMessageSenderList(mail, accounts, folders).getSize(), 6u);
        YxIntArrayMap sender;
        sender.put(Yx_KEY_MAIL_ADDRESS, text("sender2@relay.test"));
        sender.put(Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME, text("Sender"));
        int total = -1, unread = -1;
        EXPECT_EQ(YxMailGetMessageCountBySender(mail, total, unread, accounts, folders, sender), yx::kOk);
        EXPECT_EQ(std::make_pair(total, unread), std::make_pair(1, 1));
        YxSyncItemIdentifierList ids, theirFolders;
        YxObjectList theirAccounts;
        EXPECT_EQ(YxMailGetMessageListBySender(mail, ids, theirFolders, theirAccounts, accounts, folders, sender,
                                               Yx_KEY_MAIL_DELIVERY_TIME, false, 0, -1, nullptr),
                  yx::kOk);
        EXPECT_EQ(subjects(ids), (std::vector<std::string>{"Listed 2"}));
        inbox->release();
    });
}

// A mail packet whose package does not decode is refused with an application error and
// leaves nothing queued; the next good one is applied.
TEST_F(MailRoad, APackageThatDoesNotDecodeIsRefusedAndTheNextOneApplied)
{
    const std::size_t since = relay.eventCount();
    ASSERT_TRUE(relay.require({{"op", "data"},
                               {"content", kMailContent},
                               {"command", 2},
                               {"flags", kRequestFlag},
                               {"object", "0b00000005"},
                               {"from", connectorAddress()},
                               {"to", engine}}));
    EXPECT_TRUE(awaitRelay({{"dir", "in"}, {"kind", "nack"}}, since).has_value()) << relay.events(since).dump();
    ui([&] { EXPECT_EQ(mailOnLoop()->getQueuedPackageCount(), 0); });
    mailOp({{"fill", {{"messages", {{{"folder", "inbox"}, {"data", mailRecord(1, "after")}}}}}}});
    untilApplied(1, since);
    EXPECT_EQ(sqlite("SELECT count(*) FROM maildb_table0;"), (std::vector<std::string>{"1"}));
}

// The reload of the mail runs as the blocking task 800, not in the caller's turn: the
// service's reload ("Refreshing client data...") comes once the task has run.
TEST_F(MailRoad, AReloadRunsAsItsBlockingTask)
{
    LogLines& log = *new LogLines("sdapi.mail");
    const auto refreshed = [&] {
        std::size_t n = 0;
        ui([&] { n = std::count(log.lines.begin(), log.lines.end(), "Refreshing client data..."); });
        return n;
    };
    uint32_t blocking = 0;
    ui([&] {
        EXPECT_EQ(YxMailReload(mailOnLoop()), yx::kOk);
        if (const YxClientTask* task = mailOnLoop()->getBlockingTask())
            blocking = task->type;
    });
    EXPECT_EQ(blocking, uint32_t{Yx_TASK_MAIL_RELOAD});
    EXPECT_EQ(refreshed(), 0u) << "the reload waits for its task";
    waitUntil([&] { return refreshed() > 0; });
    EXPECT_EQ(refreshed(), 1u);
    EXPECT_EQ(YxMailReload(nullptr), yx::kInvalidParameter);
    ui([&] { log.detach(); });
}

// Which local changes the server hears: a message marked read in each folder under the
// folder sync mode the connector set (Trash and Sent listed as supported): mode 2 sends all
// but Sent, mode 3 sends Sent and the user folder too though the folder test says neither is
// synchronised (undetermined), mode 0 only the Inbox.
TEST_F(MailRoad, TheFolderSyncModeTheConnectorSetsDecidesWhichChangesReachTheServer)
{
    nlohmann::json messages = nlohmann::json::array();
    const char* folders[] = {"inbox", "sent", "Work"};
    for (int round = 0; round < 3; ++round)
        for (int f = 0; f < 3; ++f)
            messages.push_back(
                {{"folder", folders[f]}, {"data", mailRecord(round * 3 + f, "m" + std::to_string(round * 3 + f))}});
    const nlohmann::json filled = mailOp({{"fill", {{"folders", {{{"name", "Work"}}}}, {"messages", messages}}}});
    untilApplied(1);
    const int32_t firstMail = filled["folders"]["Work"].get<int32_t>() + 1;

    const struct {
        int mode;
        int folder;  // index into folders
        bool sent, synchronised;
    } rows[] = {
        {2, 0, true, true}, {2, 1, false, false}, {2, 2, true, true},    // all but Sent (and Trash)
        {3, 0, true, true}, {3, 1, true, false},  {3, 2, true, false},   // undetermined counts as sent
        {0, 0, true, true}, {0, 1, false, false}, {0, 2, false, false},  // the Inbox only
    };
    int used = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE("mode " + std::to_string(row.mode) + " in " + folders[row.folder]);
        fromConnector(kRequestFlag, {{"values", {mode(row.mode)}}});
        const int32_t syncId = firstMail + (used / 3) * 3 + row.folder;
        ++used;
        const std::size_t since = relay.eventCount();
        ui([&] {
            auto [item, folder] = nativeOf(syncId);
            ASSERT_NE(folder, nullptr);
            auto* store = dynamic_cast<YxCommonClientMailSyncDataStore*>(mailOnLoop()->getDataStore());
            bool undetermined = false;
            EXPECT_EQ(store->isFolderSynchronized(folder, &undetermined), row.synchronised);
            EXPECT_EQ(undetermined, row.mode == 3 && row.folder != 0);
            YxMail read;
            read.setUnread(false);
            YxSyncItemIdentifier* moved = nullptr;
            YxSyncItemChangeKey* changeKey = nullptr;
            EXPECT_EQ(mailOnLoop()->getSyncDatabase()->updateItem(folder, item, read, nullptr, &moved, &changeKey),
                      yx::kOk);
            for (YxRefObject* made : {static_cast<YxRefObject*>(moved), static_cast<YxRefObject*>(changeKey),
                                      static_cast<YxRefObject*>(item), static_cast<YxRefObject*>(folder)})
                if (made)
                    made->release();
        });
        // Changes wait with the low-priority data: sent now instead.
        ui([&] { mailOnLoop()->sendPendingData(); });
        const auto heard = awaitRelay({{"kind", "sync"}, {"type", 2}}, since, row.sent ? 100 : 10);
        EXPECT_EQ(heard.has_value(), row.sent) << relay.events(since).dump();
        if (heard)
            untilApplied(0);
    }
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// Server folders that do not fit the tree and an add the server repeats: a folder whose parent
// the store does not know is refused, and so is a message in it or in a folder never sent; an
// add of a known id again is an old update that changes nothing; moves that would make a
// folder its own ancestor (under its child, under itself) are refused, so the tree stays
// walkable from the root: removing a folder takes what lies below.
TEST_F(MailRoad, ServerFoldersThatDoNotFitTheTreeLeaveTheStoreSound)
{
    const auto folder = [](const char* name, int32_t parent) {
        return nlohmann::json{{"op", "add"},
                              {"parent", parent},
                              {"data_type", 1},
                              {"data", {{"t", "imap"}, {"v", {{0x100C1A, utf16(name)}}}}}};
    };
    const auto message = [](int32_t parent, int index, const std::string& subject) {
        return nlohmann::json{
            {"op", "add"}, {"parent", parent}, {"data_type", 101}, {"data", mailRecord(index, subject)}};
    };
    const auto moved = [&](int32_t syncId, const char* name, int32_t parent) {
        nlohmann::json change = folder(name, parent);
        change["op"] = "change";
        change["id"] = syncId;
        return change;
    };
    constexpr int32_t a = 4097, b = 4098, self = 4099, inA = 4101, inB = 4102;
    nlohmann::json repeated = message(1, 9, "again");
    repeated["id"] = inA;
    const nlohmann::json changes = {
        folder("A", 0),
        folder("B", a),
        folder("Self", 0),
        folder("Orphan", 999999),
        message(a, 1, "in A"),
        message(b, 2, "in B"),
        message(4100, 3, "in Orphan"),
        message(999998, 4, "nowhere"),
        repeated,
        moved(a, "A", b),
        moved(self, "Self", self),
    };
    const std::size_t since = relay.eventCount();
    ASSERT_TRUE(relay.require({{"op", "sync"},
                               {"content", kMailContent},
                               {"instance", id},
                               {"from", connectorAddress()},
                               {"to", engine},
                               {"send", {{"kind", "updates"}, {"changes", changes}}}}));
    untilApplied(1, since);
    const auto report = relay.require({{"op", "sync"}, {"content", kMailContent}, {"instance", id}});
    ASSERT_TRUE(report.has_value());
    std::vector<std::pair<int64_t, bool>> answered;
    for (const auto& got : (*report)["received"])
        for (const auto& result : got["items"])
            answered.emplace_back(result[0].get<int64_t>(), result[1].get<int64_t>() == 0);
    const std::vector<std::pair<int64_t, bool>> expected{{a, true},    {b, true},   {self, true},  {4100, false},
                                                         {inA, true},  {inB, true}, {4103, false}, {4104, false},
                                                         {inA, false}, {a, false},  {self, false}};
    EXPECT_EQ(answered, expected);
    const std::string subject = "key_" + std::to_string(Yx_KEY_MAIL_SUBJECT);
    EXPECT_EQ(sqlite("SELECT " + subject + " FROM maildb_table0 ORDER BY " + subject + ";"),
              (std::vector<std::string>{"in A", "in B"}));
    ui([&] {
        YxSyncFolderIdentifier* top = nullptr;
        ASSERT_EQ(mailOnLoop()->getSyncMap()->getNativeFolderIdFromSyncFolderId(a, &top), yx::kOk);
        EXPECT_EQ(YxMailDeleteFolder(mailOnLoop(), top), yx::kOk);
        top->release();
        YxSyncFolderIdentifier* loop = nullptr;
        ASSERT_EQ(mailOnLoop()->getSyncMap()->getNativeFolderIdFromSyncFolderId(self, &loop), yx::kOk);
        EXPECT_EQ(YxMailDeleteFolder(mailOnLoop(), loop), yx::kOk);
        loop->release();
    });
    EXPECT_EQ(sqlite("SELECT count(*) FROM maildb_table0;"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(sqlite("PRAGMA integrity_check;"), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

}  // namespace
}  // namespace yx::test

// The device API's start makes the context through the platform's factory; these tests
// make their own context.
YxClientContext* YxClientContext::create(void*) { return nullptr; }

namespace yx::test {
namespace {

// The device API over the live service: folders by path, the folder settings each mode gives,
// a folder's message count only when its sync type says so, and the extra features.
class MailApiRoad : public MailRoad {
protected:
    void SetUp() override
    {
        MailRoad::SetUp();
        if (HasFatalFailure())
            return;
        const nlohmann::json filled =
            mailOp({{"fill", {{"folders", {{{"name", "Work"}}, {{"name", "Sub"}, {"parent", "Work"}}}}}}});
        untilApplied(1);
        work = filled["folders"]["Work"].get<int32_t>();
        sub = filled["folders"]["Sub"].get<int32_t>();
    }
    // The native folder of a server folder id (the caller releases it), or a special one.
    YxSyncFolderIdentifier* folderOf(int32_t syncId)
    {
        YxSyncFolderIdentifier* folder = nullptr;
        if (syncId <= 7)
            return YxMailGetSpecialFolderIdentifier(mailOnLoop(), syncId);
        EXPECT_EQ(mailOnLoop()->getSyncMap()->getNativeFolderIdFromSyncFolderId(syncId, &folder), yx::kOk);
        return folder;
    }
    int32_t work = 0, sub = 0;
};

TEST_F(MailApiRoad, AFolderIsFoundByItsPath)
{
    const struct {
        const char* path;
        YxResult result;
        int32_t folder;  // sync folder id (special folders by number), -1 for none
    } rows[] = {
        {"", yx::kNotFound, -1},
        {"mail", yx::kOk, 0},  // no '/': the root
        {"/Inbox", yx::kOk, 1},
        {"x/SentItems/", yx::kOk, 5},
        {"/DeletedItems", yx::kOk, 3},
        {"/Work", yx::kOk, -2},       // -2: Work
        {"/Work/Sub/", yx::kOk, -3},  // -3: Sub
        {"/Work/Sub", yx::kOk, -2},   // a last component without '/' is not looked up
        {"/Work/Nope/", yx::kNotFound, -1},
        {"/Work//", yx::kInvalidParameter, -1},
        {"//", yx::kInvalidParameter, -1},
        {"/Nowhere", yx::kNotFound, -1},
        {"/inbox", yx::kNotFound, -1},  // names are case-sensitive
    };
    ui([&] {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.path);
            YxSyncFolderIdentifier* found = nullptr;
            EXPECT_EQ(YxMailGetFolderIdByPath(mailOnLoop(), text(row.path), &found), row.result);
            if (row.folder == -1) {
                EXPECT_EQ(found, nullptr);
                continue;
            }
            ASSERT_NE(found, nullptr);
            YxSyncFolderIdentifier* expected =
                row.folder >= 0 ? folderOf(row.folder) : folderOf(row.folder == -2 ? work : sub);
            ASSERT_NE(expected, nullptr);
            EXPECT_TRUE(found->equals(expected));
            found->release();
            expected->release();
        }
    });
}

// A folder's sync flag, move test and state as the device reports them: the account-wide mode
// decides (in mode 2 only the Inbox of the predefined folders, in mode 4 also the Trash and Sent),
// or, per folder and in modes above those known, the folder's own settings (none stored yet).
TEST_F(MailApiRoad, FolderSettingsFollowTheSyncModeAndTheStoredValues)
{
    // The folders in the order of each row's columns: the special ones by number, then a user one.
    const int32_t folders[] = {1, 2, 3, 4, 5, 6, 0};  // Inbox Outbox Trash Drafts Sent Junk user
    const struct {
        int mode;
        const char* flag;     // '1' synchronised
        const char* movable;  // '1' a valid move source or destination
        const char* state;    // '1', '0', '-' a null Integer
    } rows[] = {
        {0, "1000000", "1100000", "1000000"}, {2, "1000001", "1100001", "1000001"},
        {3, "1000000", "1100001", "1000000"}, {4, "1010101", "1110101", "1010101"},
        {1, "1000000", "1100000", "1------"}, {5, "1000000", "1100000", "-------"},
    };
    for (const auto& row : rows) {
        fromConnector(kRequestFlag, {{"values", {mode(row.mode)}}});
        for (size_t column = 0; column < std::size(folders); ++column) {
            ui([&] {
                const int32_t syncId = folders[column] == 0 ? work : folders[column];
                SCOPED_TRACE("mode " + std::to_string(row.mode) + " folder " + std::to_string(syncId));
                YxSyncFolderIdentifier* folder = folderOf(syncId);
                ASSERT_NE(folder, nullptr);
                EXPECT_EQ(YxMailGetFolderSyncMode(mailOnLoop()), row.mode);
                bool flag = row.flag[column] != '1';
                EXPECT_EQ(YxMailGetFolderSyncFlag(mailOnLoop(), folder, flag), yx::kOk);
                EXPECT_EQ(flag, row.flag[column] == '1');
                EXPECT_EQ(YxMailFolderIsValidForMessageMove(mailOnLoop(), folder), row.movable[column] == '1');
                YxInteger state(7);
                EXPECT_EQ(YxMailGetFolderSyncState(mailOnLoop(), folder, state), yx::kOk);
                if (row.state[column] == '-')
                    EXPECT_TRUE(state.isNull());
                else
                    EXPECT_EQ(state.getValue(), row.state[column] - '0');
                folder->release();
            });
        }
    }
    // Per folder: the stored flag and state; the type decides whether the count is there.
    ui([&] {
        YxSyncFolderIdentifier* folder = folderOf(work);
        EXPECT_EQ(YxMailSetFolderSyncFlag(mailOnLoop(), folder, true), yx::kOk);
        EXPECT_EQ(YxMailSetFolderSyncState(mailOnLoop(), folder, YxInteger(4)), yx::kOk);
        bool flag = false;
        YxInteger state;
        EXPECT_EQ(YxMailGetFolderSyncFlag(mailOnLoop(), folder, flag), yx::kOk);
        EXPECT_TRUE(flag);
        EXPECT_EQ(YxMailGetFolderSyncState(mailOnLoop(), folder, state), yx::kOk);
        EXPECT_EQ(state.getValue(), 4);
        int count = -1;
        EXPECT_EQ(YxMailSetFolderNumMessages(mailOnLoop(), folder, 25), yx::kOk);
        EXPECT_EQ(YxMailGetFolderNumMessages(mailOnLoop(), folder, count), yx::kNotFound) << "no sync type";
        EXPECT_EQ(YxMailSetFolderSyncType(mailOnLoop(), folder, YxFolderSyncType(2)), yx::kOk);
        EXPECT_EQ(YxMailGetFolderNumMessages(mailOnLoop(), folder, count), yx::kNotFound) << "type 2";
        EXPECT_EQ(YxMailSetFolderSyncType(mailOnLoop(), folder, Yx_FOLDER_SYNC_TYPE_NUMBER_OF_MESSAGES), yx::kOk);
        YxFolderSyncType type = Yx_FOLDER_SYNC_TYPE_UNSET;
        EXPECT_EQ(YxMailGetFolderSyncType(mailOnLoop(), folder, type), yx::kOk);
        EXPECT_EQ(type, Yx_FOLDER_SYNC_TYPE_NUMBER_OF_MESSAGES);
        EXPECT_EQ(YxMailGetFolderNumMessages(mailOnLoop(), folder, count), yx::kOk);
        EXPECT_EQ(count, 25);
        YxDateTime loaded;
        EXPECT_EQ(YxMailGetFolderLastLoadTS(mailOnLoop(), folder, loaded), yx::kNotFound);
        EXPECT_EQ(YxMailSetFolderLastLoadTS(mailOnLoop(), folder, YxDateTime(kFirstDelivery)), yx::kOk);
        EXPECT_EQ(YxMailGetFolderLastLoadTS(mailOnLoop(), folder, loaded), yx::kOk);
        EXPECT_EQ(loaded.getMillisValue(), kFirstDelivery);
        folder->release();
        // A folder the server never named has no settings of its own.
        YxCommonClientSyncFolderIdentifier unknown(0x7777);
        EXPECT_EQ(YxMailSetFolderSyncFlag(mailOnLoop(), &unknown, true), yx::kNotFound);
        EXPECT_EQ(YxMailGetFolderSyncType(mailOnLoop(), &unknown, type), yx::kNotFound);
    });
}

// A folder made, renamed, moved and deleted through the API: the list, the record and the path
// follow each step, the server hears of the new folder (mode 2 synchronises user folders), and
// a folder that is gone is not found again.
TEST_F(MailApiRoad, AFolderMadeRenamedMovedAndDeletedThroughTheApi)
{
    const std::size_t since = relay.eventCount();
    YxSyncFolderIdentifier* made = nullptr;
    const auto names = [&](YxSyncFolderIdentifier* parent) {
        std::vector<std::string> seen;
        const YxSyncItemIdentifierList list = YxMailGetFolderList(mailOnLoop(), parent);
        for (int32_t i = 0; i < list.size(); ++i)
            seen.push_back(
                utf8(YxMailGetFolder(mailOnLoop(), static_cast<YxSyncFolderIdentifier*>(list.get(i))).getFolderName()));
        std::sort(seen.begin(), seen.end());
        return seen;
    };
    YxSyncFolderIdentifier* root = nullptr;
    ui([&] {
        root = YxMailGetSpecialFolderIdentifier(mailOnLoop(), 0);
        ASSERT_EQ(YxMailAddFolder(mailOnLoop(), text("Plans"), root, &made), yx::kOk);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(names(root), (std::vector<std::string>{"Plans", "Work"}));
        mailOnLoop()->sendPendingData();
    });
    // Before it goes again: an add and a delete that were never sent leave nothing to send.
    EXPECT_TRUE(awaitRelay({{"kind", "sync"}, {"type", 2}}, since).has_value()) << "the server hears of the folder";
    ASSERT_NE(made, nullptr);
    ui([&] {
        EXPECT_EQ(YxMailRenameFolder(mailOnLoop(), made, text("Plans 2027")), yx::kOk);
        EXPECT_EQ(utf8(YxMailGetFolder(mailOnLoop(), made).getFolderName()), "Plans 2027");
        YxSyncFolderIdentifier* byPath = nullptr;
        EXPECT_EQ(YxMailGetFolderIdByPath(mailOnLoop(), text("/Plans 2027"), &byPath), yx::kOk);
        EXPECT_TRUE(byPath && byPath->equals(made));
        if (byPath)
            byPath->release();
        YxSyncFolderIdentifier* workFolder = folderOf(work);
        YxSyncFolderIdentifier* moved = nullptr;
        EXPECT_EQ(YxMailMoveFolder(mailOnLoop(), YxMailGetFolder(mailOnLoop(), made), made, workFolder, &moved),
                  yx::kOk);
        EXPECT_EQ(names(workFolder), (std::vector<std::string>{"Plans 2027", "Sub"}));
        EXPECT_EQ(names(root), (std::vector<std::string>{"Work"}));
        YxSyncFolderIdentifier* current = moved ? moved : made;
        EXPECT_EQ(YxMailDeleteFolder(mailOnLoop(), current), yx::kOk);
        EXPECT_EQ(names(workFolder), (std::vector<std::string>{"Sub"}));
        EXPECT_EQ(YxMailGetFolderIdByPath(mailOnLoop(), text("/Work/Plans 2027/"), &byPath), yx::kNotFound);
        for (YxSyncFolderIdentifier* held : {moved, made, workFolder, root})
            if (held)
                held->release();
    });
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The value of a key in a to_json integer map, or null.
nlohmann::json fieldOf(const nlohmann::json& map, int32_t key)
{
    for (const auto& entry : map.value("v", nlohmann::json::array()))
        if (entry[0] == key)
            return entry[1];
    return nullptr;
}

// A meeting request answered: the message keeps the answer; the answer mail goes from the
// Outbox to the organizer and, when asked, every attendee, with the default subject ("Accepted:
// " and the summary, or the word alone) and body (two line feeds) unless given; none when not
// asked for. A meeting without organizer cannot be answered by mail. (The road's account has
// no calendar, so a declined meeting has no copy to delete and the mail still goes.)
TEST_F(MailApiRoad, AMeetingAnswerGoesToTheOrganizerAndAsAskedEveryAttendee)
{
    const auto participant = [](const char* name, const char* address, uint8_t role) {
        return YxMeetingParticipant(text(name), text(address), 0, role, 0, 0);
    };
    const auto request = [&](bool summary, bool organizer) {
        YxAppointment meeting;
        if (summary)
            meeting.setSummary(text("Review"));
        if (organizer)
            meeting.setOrganizer(participant("Olga", "olga@relay.test", 0));
        meeting.addAttendee(participant("Ann", "ann@relay.test", 1));
        meeting.addAttendee(participant("Bob", "bob@relay.test", 1));
        YxMail mail;
        mail.setSubject(text("Invitation: Review"));
        mail.setDeliveryTime(YxDateTime(kFirstDelivery));
        mail.setMessageType(YX_MAIL_MESSAGE_MEETING_REQUEST);
        mail.setMeetingData(meeting);
        YxSyncItemIdentifier* made = nullptr;
        YxSyncFolderIdentifier* inbox = folderOf(1);
        EXPECT_EQ(YxMailCreateMessage(mailOnLoop(), inbox, mail, &made), yx::kOk);
        inbox->release();
        return made;
    };
    struct Row {
        const char* why;
        YxAppointmentMeetingStatus status;
        YxAppointmentMeetingResponseRecipient recipients;
        const char *subject, *body;  // given, or null
        bool summary, organizer;
        YxResult result;
        const char* sentSubject;  // null: no answer mail
        const char* sentBody;
        std::vector<std::string> to;
    } rows[] = {
        {"accepted, to the organizer, defaults",
         3,
         Yx_MEETING_RESPONSE_ORGANIZER,
         nullptr,
         nullptr,
         true,
         true,
         yx::kOk,
         "Accepted: Review",
         "\n\n",
         {"olga@relay.test"}},
        {"tentative, to everyone, as given",
         5,
         Yx_MEETING_RESPONSE_ORGANIZER_AND_ATTENDEES,
         "Maybe",
         "Later",
         true,
         true,
         yx::kOk,
         "Maybe",
         "Later",
         {"olga@relay.test", "ann@relay.test", "bob@relay.test"}},
        {"declined, empty texts, no summary",
         4,
         Yx_MEETING_RESPONSE_ORGANIZER_AND_ATTENDEES,
         "",
         "",
         false,
         true,
         yx::kOk,
         "Declined",
         "\n\n",
         {"olga@relay.test", "ann@relay.test", "bob@relay.test"}},
        {"accepted, no mail asked for",
         3,
         Yx_MEETING_RESPONSE_NONE,
         nullptr,
         nullptr,
         true,
         true,
         yx::kOk,
         nullptr,
         nullptr,
         {}},
        {"no organizer",
         3,
         Yx_MEETING_RESPONSE_ORGANIZER,
         nullptr,
         nullptr,
         true,
         false,
         yx::kInvalidParameter,
         nullptr,
         nullptr,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const std::size_t before = mailOp({})["outbox_adds"].size();
        YxSyncFolderIdentifier* inbox = nullptr;
        YxSyncItemIdentifier* item = nullptr;
        ui([&] {
            item = request(row.summary, row.organizer);
            inbox = folderOf(1);
            EXPECT_EQ(YxMailRespondToMeetingNotice(mailOnLoop(), item, inbox, row.status, row.recipients,
                                                   row.subject ? text(row.subject) : YxString(),
                                                   row.body ? text(row.body) : YxString()),
                      row.result);
            const YxAppointment kept(YxMailGetMessage(mailOnLoop(), item, inbox, YxObject()).getMeetingData());
            EXPECT_EQ(kept.getMeetingStatus(), row.status) << "the message keeps the answer";
            EXPECT_TRUE(kept.hasCriticalTime());
            mailOnLoop()->sendPendingData();
        });
        if (row.sentSubject)
            waitUntil([&] { return mailOp({})["outbox_adds"].size() > before; });
        const nlohmann::json adds = mailOp({})["outbox_adds"];
        ASSERT_EQ(adds.size(), before + (row.sentSubject ? 1 : 0));
        if (row.sentSubject) {
            const nlohmann::json& record = adds.back()["record"];
            EXPECT_EQ(fieldOf(record, Yx_KEY_MAIL_SUBJECT)["v"], utf16(row.sentSubject)["v"]);
            EXPECT_EQ(fieldOf(record, Yx_KEY_MAIL_BODY)["v"], utf16(row.sentBody)["v"]);
            std::vector<std::string> to;
            const nlohmann::json recipients = fieldOf(record, Yx_KEY_MAIL_RECIPIENT_TO);
            for (const auto& address : recipients["v"])
                to.push_back(fieldOf(address, Yx_KEY_MAIL_ADDRESS)["v"]);
            std::vector<std::string> expected;
            for (const std::string& address : row.to)
                expected.push_back(utf16(address)["v"]);
            EXPECT_EQ(to, expected);
            EXPECT_FALSE(fieldOf(record, Yx_KEY_MAIL_MEETING_DATA).is_null()) << "the answered meeting goes along";
        }
        ui([&] {
            inbox->release();
            item->release();
        });
    }
    ui([&] {
        YxCommonClientSyncItemIdentifier missing(0x7777);
        YxSyncFolderIdentifier* inbox = folderOf(1);
        EXPECT_EQ(YxMailRespondToMeetingNotice(mailOnLoop(), &missing, inbox, 3, Yx_MEETING_RESPONSE_ORGANIZER,
                                               YxString(), YxString()),
                  yx::kNotFound);
        inbox->release();
    });
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A message created in the Outbox reaches the relay as one add with its subject and
// recipients; the server's answer moves it: success to Sent, "failed" back to Drafts with the
// undeliverable notice in the Inbox. One the server has not answered cannot be stopped while
// connected (0xC0010007) and stays in the Outbox.
TEST_F(MailApiRoad, TheOutboxSendsAndTheServersAnswerMovesTheMessage)
{
    const auto countIn = [&](int32_t number) {
        long n = 0;
        ui([&] {
            YxSyncFolderIdentifier* folder = folderOf(number);
            n = YxMailGetMessageCount(mailOnLoop(), folder);
            folder->release();
        });
        return n;
    };
    const auto send = [&](const std::string& subject, YxSyncItemIdentifier** made) {
        const std::size_t since = relay.eventCount();
        ui([&] {
            YxMail mail;
            mail.setSubject(text(subject));
            mail.setBody(text("Body of " + subject));
            mail.setDeliveryTime(YxDateTime(kFirstDelivery));
            mail.addRecipientsFromString(YX_MAIL_RECIPIENT_TO, text("Ann <ann@relay.test>, bob@relay.test"));
            mail.setCompleteObject();
            YxSyncFolderIdentifier* outbox = folderOf(2);
            EXPECT_EQ(YxMailCreateMessage(mailOnLoop(), outbox, mail, made), yx::kOk);
            outbox->release();
            mailOnLoop()->sendPendingData();
        });
        return awaitRelay({{"kind", "sync"}, {"type", 2}}, since).has_value();
    };
    const long inbox = countIn(1);
    mailOp({{"outbox", {"success", "failed"}}});

    YxSyncItemIdentifier* first = nullptr;
    ASSERT_TRUE(send("Quarterly plan", &first));
    waitUntil([&] { return countIn(5) == 1; });
    EXPECT_EQ(countIn(2), 0);
    EXPECT_EQ(countIn(5), 1) << "success: in Sent";
    const nlohmann::json adds = mailOp({})["outbox_adds"];
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_NE(adds[0]["record"].dump().find(utf16("Quarterly plan")["v"].get<std::string>()), std::string::npos);

    YxSyncItemIdentifier* second = nullptr;
    ASSERT_TRUE(send("Lunch", &second));
    waitUntil([&] { return countIn(4) == 1; });
    EXPECT_EQ(countIn(4), 1) << "failed: back in Drafts";
    EXPECT_EQ(countIn(1), inbox + 1) << "the undeliverable notice";
    EXPECT_EQ(countIn(2), 0);

    ASSERT_TRUE(relay.require({{"op", "sync"}, {"content", kMailContent}, {"instance", id}, {"mode", "never"}}));
    YxSyncItemIdentifier* third = nullptr;
    ASSERT_TRUE(send("Unanswered", &third));
    ui([&] {
        YxSyncFolderIdentifier* outbox = folderOf(2);
        EXPECT_EQ(YxMailDeleteMessage(mailOnLoop(), third, outbox), yx::kInvalidState);
        EXPECT_EQ(YxMailGetMessageCount(mailOnLoop(), outbox), 1);
        YxSyncFolderIdentifier* drafts = folderOf(4);
        EXPECT_EQ(YxMailCancelSendingMessage(mailOnLoop(), third, drafts), yx::kInvalidParameter) << "not the Outbox";
        // Without the connection nothing can still be on its way: the same delete goes through.
        YxClientConnectionManager* connection = ctx().getConnectionManager();
        ASSERT_NE(connection, nullptr);
        const uint8_t was = connection->connectionState;
        connection->connectionState = Yx_CONNECTION_STATE_DISCONNECTED;
        EXPECT_EQ(YxMailDeleteMessage(mailOnLoop(), third, outbox), yx::kOk);
        connection->connectionState = was;
        EXPECT_EQ(YxMailGetMessageCount(mailOnLoop(), outbox), 0);
        for (YxRefObject* held :
             {static_cast<YxRefObject*>(outbox), static_cast<YxRefObject*>(drafts), static_cast<YxRefObject*>(first),
              static_cast<YxRefObject*>(second), static_cast<YxRefObject*>(third)})
            if (held)
                held->release();
    });
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// Hears the mail's uploads end, after the mail service (added after it, it is told after it).
struct UploadEnds : YxDataTransferTransmissionObserver {
    YxClientMailService* mail = nullptr;
    std::vector<int> resends;  // the live tasks 802 as each upload finished
    std::vector<YxObject> resendData;
    std::vector<long long> finishedAt;  // the virtual clock as each upload finished
    int failed = 0;
    void transmissionStarted(YxObject, YxObject, long) override {}
    void transmissionProgressed(YxObject, YxObject, long, long) override {}
    void transmissionCanceled(YxObject, YxObject) override {}
    void transmissionFinished(YxObject, YxObject) override
    {
        int live = 0;
        for (int32_t i = 0; i < mail->getLocalTaskCount(); ++i) {
            const YxClientTask* task = mail->getLocalTaskAt(i);
            if (task->type == Yx_TASK_MAIL_RESEND && !task->isDone()) {
                ++live;
                resendData.push_back(task->requestData);
            }
        }
        resends.push_back(live);
        finishedAt.push_back(Kwd::Host::Clock::Ticks());
    }
    void transmissionFailed(YxObject, YxObject, YxError) override { ++failed; }
    void transmissionStalled(YxObject, YxObject, YxResult) override {}
};

class MailSendingRoad : public MailApiRoad {
protected:
    static constexpr const char* kOutgoing = "/Home/outgoing";

    void TearDown() override
    {
        ui([&] {
            if (uploads.mail)
                transfers()->removeTransmissionObserver(&uploads);
        });
        MailApiRoad::TearDown();
    }
    // The message outgoing_mail.py built with the email package and read back; its
    // attachments lie in /Home/outgoing.
    nlohmann::json buildMessage()
    {
        const std::string folder = hostPath(kOutgoing);
        vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(folder));
        const std::vector<std::string> lines = runPython("outgoing_mail.py " + vorn::tools::shell_quoted(folder));
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines[0], nullptr, false);
    }
    // The engine's record of it, its attachments named by their files.
    static YxMail mailOf(const nlohmann::json& built)
    {
        YxMail mail;
        mail.setSubject(text(built["subject"]));
        mail.setBody(text(built["body"]));
        mail.setDeliveryTime(YxDateTime(kFirstDelivery));
        mail.addRecipientsFromString(YX_MAIL_RECIPIENT_TO, text(built["to"]));
        for (const auto& file : built["attachments"]) {
            const uint32_t size = file["size"];
            YxSyncAttachment attachment(text(file["name"]), size, text(file["type"]));
            YxPartialSyncDataInfo info = attachment.getDataInfo();
            info.setEstSize(size);
            attachment.put(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH,
                           text(std::string(kOutgoing) + "/" + file["name"].get<std::string>()));
            mail.addAttachment(attachment);
        }
        mail.setCompleteObject();
        return mail;
    }
    // Creates it in the Outbox and sends.
    void send(const nlohmann::json& built, YxSyncItemIdentifier** made)
    {
        ui([&] {
            YxSyncFolderIdentifier* outbox = folderOf(2);
            EXPECT_EQ(YxMailCreateMessage(mailOnLoop(), outbox, mailOf(built), made), yx::kOk);
            outbox->release();
            // The mail service binds the transfer service on first use: once it has, the
            // observer hears each upload end after it.
            EXPECT_FALSE(mailOnLoop()->hasPendingUploads(*made));
            uploads.mail = mailOnLoop();
            transfers()->addTransmissionObserver(&uploads);
            mailOnLoop()->sendPendingData();
        });
    }
    YxAutomatedDataTransferService* transfers() { return account().getAutomatedDataTransferService(kMailContent); }
    long countIn(int32_t number)
    {
        long n = 0;
        ui([&] {
            YxSyncFolderIdentifier* folder = folderOf(number);
            n = YxMailGetMessageCount(mailOnLoop(), folder);
            folder->release();
        });
        return n;
    }
    // The relay's uploads, once as many as the message's attachments are complete.
    nlohmann::json completeUploads(std::size_t count)
    {
        nlohmann::json report;
        waitUntil([&] {
            report = relay.require({{"op", "transfer"}}).value_or(nlohmann::json());
            std::size_t complete = 0;
            for (const auto& upload : report.value("uploads", nlohmann::json::array()))
                complete += upload.value("complete", false);
            return complete == count;
        });
        return report.value("uploads", nlohmann::json::array());
    }

    UploadEnds uploads;
};

// A message built with the email package (a Hangul subject, two recipients, a 50 KiB PDF
// and a text file) reaches the relay as one add with its subject, recipients and body, and
// each attachment as an upload of exactly its bytes; the first upload to finish schedules
// nothing, the second the resend of the mail's change; the server's success puts it in Sent.
TEST_F(MailSendingRoad, AMessageWithTwoAttachmentsGoesOutWithTheirUploads)
{
    const nlohmann::json built = buildMessage();
    ASSERT_TRUE(built.is_object());
    ASSERT_EQ(built["attachments"].size(), 2u);
    YxSyncItemIdentifier* made = nullptr;
    send(built, &made);
    const nlohmann::json sent = completeUploads(2);
    waitUntil([&] {
        std::size_t heard = 0;
        ui([&] { heard = uploads.resends.size(); });
        return heard == 2 && countIn(5) == 1;
    });
    EXPECT_EQ(countIn(2), 0);

    const nlohmann::json adds = mailOp({})["outbox_adds"];
    ASSERT_EQ(adds.size(), 1u);
    const nlohmann::json& record = adds[0]["record"];
    EXPECT_EQ(fieldOf(record, Yx_KEY_MAIL_SUBJECT)["v"], built["subject16"]);
    EXPECT_EQ(fieldOf(record, Yx_KEY_MAIL_BODY)["v"], built["body16"]);
    const nlohmann::json to = fieldOf(record, Yx_KEY_MAIL_RECIPIENT_TO)["v"];
    ASSERT_EQ(to.size(), built["recipients"].size());
    for (std::size_t i = 0; i < to.size(); ++i) {
        EXPECT_EQ(fieldOf(to[i], Yx_KEY_MAIL_ADDRESS)["v"], built["recipients"][i]["address16"]);
        const nlohmann::json name = fieldOf(to[i], Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME);
        EXPECT_EQ(name.is_null() ? "" : name["v"].get<std::string>(), built["recipients"][i]["name16"]);
    }
    std::map<std::string, std::string> uploaded;  // file name (UTF-16 hex) -> bytes in hex
    for (const auto& upload : sent)
        uploaded[fieldOf(upload["id"], YxMailAttachmentDataTransferIdentifier::kFileName)["v"]] = upload["data"];
    for (const auto& file : built["attachments"]) {
        const std::string name = file["name"];
        const auto bytes = vorn::tools::run_command(
            "xxd -p " + vorn::tools::shell_quoted(hostPath(kOutgoing) + "/" + name) + " | tr -d '\\n'");
        EXPECT_EQ(uploaded[utf16(name)["v"].get<std::string>()], bytes.out) << name;
    }

    ui([&] {
        int32_t syncId = 0;
        EXPECT_EQ(mailOnLoop()->getSyncMap()->getSyncIdFromNativeId(made, &syncId), yx::kOk);
        EXPECT_FALSE(mailOnLoop()->hasPendingUploads(made));
        made->release();
        EXPECT_EQ(uploads.resends, (std::vector<int>{0, 1})) << "only the last upload schedules the resend";
        ASSERT_EQ(uploads.resendData.size(), 1u);
        EXPECT_TRUE(uploads.resendData[0].equals(YxInteger(syncId)));
    });
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// The resend of a mail's change waits five minutes after its last upload: the task is still
// waiting a second before, and at 300,000 ms it asks the log to send the pending add again.
// (Unanswered, the add is also retried by the content handler meanwhile, which uploads and
// schedules anew: the task of the first round is the one followed.)
TEST_F(MailSendingRoad, TheLastUploadResendsTheMailsChangeFiveMinutesLater)
{
    const nlohmann::json built = buildMessage();
    ASSERT_TRUE(built.is_object());
    // Only a change still pending is sent again.
    ASSERT_TRUE(relay.require({{"op", "sync"}, {"content", kMailContent}, {"instance", id}, {"mode", "never"}}));
    const std::size_t since = relay.eventCount();
    YxSyncItemIdentifier* made = nullptr;
    send(built, &made);
    ASSERT_TRUE(awaitRelay({{"kind", "sync"}, {"type", 2}}, since).has_value());
    completeUploads(2);
    waitUntil([&] {
        std::size_t heard = 0;
        ui([&] { heard = uploads.resends.size(); });
        return heard == 2;
    });
    int32_t syncId = 0;
    uint32_t resend = 0;
    long long scheduledAt = 0, now = 0;
    ui([&] {
        EXPECT_EQ(mailOnLoop()->getSyncMap()->getSyncIdFromNativeId(made, &syncId), yx::kOk);
        made->release();
        ASSERT_EQ(uploads.resends, (std::vector<int>{0, 1}));
        scheduledAt = uploads.finishedAt.back();
        now = Kwd::Host::Clock::Ticks();
        const YxClientTask* task = mailOnLoop()->getTaskByType(Yx_TASK_MAIL_RESEND, Yx_TASK_STATE_NONE);
        ASSERT_NE(task, nullptr);
        resend = task->id;
    });
    const auto waiting = [&] {
        bool live = false;
        ui([&] {
            for (int32_t i = 0; i < mailOnLoop()->getLocalTaskCount(); ++i) {
                const YxClientTask* task = mailOnLoop()->getLocalTaskAt(i);
                live |= task->id == resend && !task->isDone();
            }
        });
        return live;
    };
    char line[80];
    std::snprintf(line, sizeof line, "Performing a resend for outgoing email 0x%08x", static_cast<unsigned>(syncId));
    const auto resent = [&](const std::vector<std::string>& lines) {
        return std::count(lines.begin(), lines.end(), std::string(line));
    };
    const std::vector<std::string> before = linesLoggedDuring(
        "sdapi.mail", [&] { advance(scheduledAt + YxClientMailService::kResendDelayMillis - 1000 - now); });
    EXPECT_TRUE(waiting()) << "a second before the five minutes";
    EXPECT_EQ(resent(before), 0);
    const std::vector<std::string> at = linesLoggedDuring("sdapi.mail", [&] { advance(1000); });
    EXPECT_FALSE(waiting()) << "ran at the five minutes";
    EXPECT_EQ(resent(at), 1) << "the pending add is sent again";
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

// A failed upload cancels every other upload of the mail before the store hears of it (with
// the connection down the uploads wait, so a cancel ends them at once).
TEST_F(MailSendingRoad, AFailedUploadCancelsTheMailsOtherUploads)
{
    const nlohmann::json built = buildMessage();
    ASSERT_TRUE(built.is_object());
    ui([&] {
        auto* service = dynamic_cast<YxAutomatedDataTransferServiceImpl*>(transfers());
        ASSERT_NE(service, nullptr);
        YxSyncFolderIdentifier* drafts = folderOf(4);
        YxSyncItemIdentifier* made = nullptr;
        ASSERT_EQ(YxMailCreateMessage(mailOnLoop(), drafts, mailOf(built), &made), yx::kOk);
        YxSyncItemData wanted, read;
        wanted.putBoolean(Yx_KEY_SYNC_ATTACHMENT_LIST, true);
        EXPECT_EQ(mailOnLoop()->getSyncDatabase()->getItem(drafts, made, read, wanted), yx::kOk);
        const YxObjectList attachments = read.getAttachmentList();
        EXPECT_EQ(attachments.getSize(), 2u);
        EXPECT_FALSE(mailOnLoop()->hasPendingUploads(made));
        service->setConnectionAvailable(false);
        for (uint32_t i = 0; i < attachments.getSize(); ++i)
            EXPECT_EQ(mailOnLoop()->uploadAttachment(made, YxSyncAttachment(attachments.getAt(i)), YxObject()),
                      yx::kOk);
        YxMailAttachmentDataTransferIdentifier first;
        EXPECT_EQ(mailOnLoop()->getAttachmentTransferId(made, YxSyncAttachment(attachments.getAt(0)), first), yx::kOk);
        EXPECT_TRUE(mailOnLoop()->hasPendingUploads(made));
        EXPECT_EQ(transfers()->getPendingUploads().getSize(), 2u);

        mailOnLoop()->transmissionFailed(first, YxObject(), YxError(100, yx::kFailed));
        EXPECT_FALSE(mailOnLoop()->hasPendingUploads(made)) << "the other upload went with the failed one";
        EXPECT_TRUE(transfers()->getPendingUploads().isEmpty());
        service->setConnectionAvailable(true);
        drafts->release();
        made->release();
    });
}

// A message whose change went out but whose uploads are still pending can still be cancelled
// (its uploads are cancelled) and is deleted; one without pending uploads could not be.
TEST_F(MailSendingRoad, AMessageWhoseUploadsArePendingCanStillBeCancelled)
{
    const nlohmann::json built = buildMessage();
    ASSERT_TRUE(built.is_object());
    ASSERT_TRUE(relay.require({{"op", "sync"}, {"content", kMailContent}, {"instance", id}, {"mode", "never"}}));
    ASSERT_TRUE(relay.require({{"op", "transfer"}, {"silent", true}}));
    const std::size_t since = relay.eventCount();
    YxSyncItemIdentifier* made = nullptr;
    send(built, &made);
    ASSERT_TRUE(awaitRelay({{"kind", "sync"}, {"type", 2}}, since).has_value());
    ui([&] {
        YxSyncFolderIdentifier* outbox = folderOf(2);
        EXPECT_TRUE(mailOnLoop()->hasPendingUploads(made));
        EXPECT_EQ(YxMailCancelSendingMessage(mailOnLoop(), made, outbox), yx::kOk);
        EXPECT_EQ(YxMailGetMessageCount(mailOnLoop(), outbox), 0);
        outbox->release();
        made->release();
    });
    ASSERT_TRUE(relay.require({{"op", "transfer"}, {"silent", false}}));
}

// The transfer service reads an upload's bytes from the service by range: each range gives
// exactly the file's bytes there, fewer at the end and none past it, the whole size besides;
// a range beyond 32 bits or negative is refused, and an identifier that is not the mail's is
// none of its business (0x00010001) everywhere, releasing its resources too.
TEST_F(MailSendingRoad, AnUploadsBytesAreReadByRangeAsTheFileHoldsThem)
{
    const nlohmann::json built = buildMessage();
    ASSERT_TRUE(built.is_object());
    // The uploads are read while the message waits in the Outbox for them, as a server that
    // waits for a partial message's attachments leaves it. Answered at once, the add would
    // race the reads: the answer ends the sending and moves the message to Sent, where its
    // attachments are not kept, so no upload could read them any more.
    ASSERT_TRUE(relay.require({{"op", "sync"}, {"content", kMailContent}, {"instance", id}, {"mode", "never"}}));
    ASSERT_TRUE(relay.require({{"op", "transfer"}, {"silent", true}}));
    const std::size_t since = relay.eventCount();
    YxSyncItemIdentifier* made = nullptr;
    send(built, &made);
    ASSERT_TRUE(awaitRelay({{"kind", "sync"}, {"type", 2}}, since).has_value()) << "the add reached the server";
    waitUntil([&] {
        uint32_t pending = 0;
        ui([&] { pending = transfers()->getPendingUploads().getSize(); });
        return pending == 2;
    });
    EXPECT_EQ(countIn(2), 1) << "still in the Outbox";
    ui([&] {
        const YxObjectList pending = transfers()->getPendingUploads();
        for (uint32_t u = 0; u < pending.getSize(); ++u) {
            const YxMailAttachmentDataTransferIdentifier id(pending.getAt(u));
            const std::string name = utf8(id.getAttachmentName());
            SCOPED_TRACE(name);
            const auto hex = vorn::tools::run_command(
                "xxd -p " + vorn::tools::shell_quoted(hostPath(kOutgoing) + "/" + name) + " | tr -d '\\n'");
            const long size = static_cast<long>(hex.out.size() / 2);
            ASSERT_GT(size, 2);
            long total = -1;
            YxObject info;
            EXPECT_EQ(mailOnLoop()->getObjectInfo(id, &total, &info), yx::kOk);
            EXPECT_EQ(total, size);
            EXPECT_EQ(info.getType(), YX_TYPE_STRING) << "the content type";
            const struct {
                long offset, length;
                YxResult result;
                long from, count;  // the file's bytes expected
            } ranges[] = {
                {0, size, yx::kOk, 0, size},
                {1, 2, yx::kOk, 1, 2},
                {size - 1, 10, yx::kOk, size - 1, 1},
                {size, 10, yx::kOk, 0, 0},
                {size + 100, 10, yx::kOk, 0, 0},
                {0, 0, yx::kOk, 0, 0},
                {-1, 10, yx::kInvalidParameter, 0, 0},
                {0, -1, yx::kInvalidParameter, 0, 0},
                {0x80000000l, 1, yx::kInvalidParameter, 0, 0},
                {0, 0x100000000l, yx::kInvalidParameter, 0, 0},
            };
            for (const auto& range : ranges) {
                SCOPED_TRACE("offset " + std::to_string(range.offset) + " length " + std::to_string(range.length));
                YxBlob data;
                long whole = -1;
                ASSERT_EQ(mailOnLoop()->getObjectData(id, range.offset, range.length, &data, &whole, nullptr),
                          range.result);
                if (yx::failed(range.result))
                    continue;
                EXPECT_EQ(whole, size);
                std::string got;
                for (uint32_t i = 0; i < data.getSize(); ++i) {
                    static const char digits[] = "0123456789abcdef";
                    got += digits[data.getData()[i] >> 4];
                    got += digits[data.getData()[i] & 15];
                }
                EXPECT_EQ(got, hex.out.substr(2 * range.from, 2 * range.count));
            }
            EXPECT_EQ(mailOnLoop()->releaseProviderResources(id), yx::kOk);
            const std::string shown = utf8(mailOnLoop()->getObjectIdString(id));
            EXPECT_EQ(shown.rfind("{SyncID=", 0), 0u) << shown;
            EXPECT_EQ(shown.substr(shown.size() - std::min<std::size_t>(shown.size(), 12)), "Type=\"Mail\"}") << shown;
        }
        YxMailAttachmentDataTransferIdentifier body;
        body.setMailId(1);
        EXPECT_TRUE(mailOnLoop()->getObjectIdString(body).isNull()) << "a body's";
        const YxInteger foreign(7);
        long total = -1;
        YxBlob data;
        EXPECT_EQ(mailOnLoop()->getObjectInfo(foreign, &total, nullptr), yx::kNothingToDo);
        EXPECT_EQ(mailOnLoop()->getObjectData(foreign, 0, 1, &data, &total, nullptr), yx::kNothingToDo);
        EXPECT_EQ(mailOnLoop()->releaseProviderResources(foreign), yx::kNothingToDo);
        EXPECT_TRUE(mailOnLoop()->getObjectIdString(foreign).isNull());
        YxSyncFolderIdentifier* outbox = folderOf(2);
        EXPECT_EQ(YxMailCancelSendingMessage(mailOnLoop(), made, outbox), yx::kOk);
        outbox->release();
        made->release();
    });
    ASSERT_TRUE(relay.require({{"op", "transfer"}, {"silent", false}}));
}

// An upload the relay refuses fails the sending: the message, still waiting in the Outbox for
// the server, goes back to Drafts with the undeliverable notice in the Inbox, and no upload of
// it is left.
TEST_F(MailSendingRoad, ARefusedUploadSendsTheMessageBackToDrafts)
{
    const nlohmann::json built = buildMessage();
    ASSERT_TRUE(built.is_object());
    const long inbox = countIn(1);
    mailOp({{"outbox", {"queued"}}});
    ASSERT_TRUE(relay.require({{"op", "transfer"}, {"errors", {{"10", {100, 0xC0010004}}}}}));
    YxSyncItemIdentifier* made = nullptr;
    send(built, &made);
    // The message's other uploads are cancelled on a later turn than its return to Drafts.
    const auto noUploadLeft = [&] {
        bool none = false;
        ui([&] { none = transfers()->getPendingUploads().isEmpty(); });
        return none;
    };
    waitUntil([&] { return countIn(4) == 1 && noUploadLeft(); });
    EXPECT_EQ(countIn(2), 0);
    EXPECT_EQ(countIn(1), inbox + 1) << "the undeliverable notice";
    ui([&] {
        EXPECT_GE(uploads.failed, 1);
        EXPECT_TRUE(transfers()->getPendingUploads().isEmpty());
        made->release();
    });
    ASSERT_TRUE(relay.require({{"op", "transfer"}, {"errors", nlohmann::json::object()}}));
}

// An outgoing message with two attachments of one name and size (their types the same or
// not): the store would read the first's bytes for both, so the second's upload is refused and
// the message is not sent, rather than go out with the first's bytes in place of the second's
// or without it. No retry could change that: its sending fails once, as a refused delivery
// does (back to Drafts, the notice in the Inbox, no upload of it left going), and the message
// behind it in the Outbox goes out. Of two types the first's upload may have started before
// the second is refused; of one, the two cannot be told apart and neither starts.
TEST_F(MailSendingRoad, TwoAttachmentsOfOneNameAndSizeNeverGoOutAsOne)
{
    const std::string bytes[] = {std::string(4096, 'a'), std::string(4096, 'b')};
    const char* const folders[] = {"/Home/outgoing/a", "/Home/outgoing/b"};
    for (int i = 0; i < 2; ++i) {
        vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(hostPath(folders[i])));
        ASSERT_TRUE(writeHostFile(hostPath(std::string(folders[i]) + "/same.txt"), bytes[i]));
    }
    const struct {
        const char* secondType;
        std::size_t uploaded;
    } cases[] = {{"text/csv", 1}, {"text/plain", 0}};
    for (const auto& row : cases) {
        const char* const secondType = row.secondType;
        const std::size_t uploaded = row.uploaded;
        SCOPED_TRACE(secondType);
        LogLines& log = *new LogLines("sdapi.mail");
        YxMail mail;
        mail.setSubject(text("two of a name"));
        mail.setBody(text("body"));
        mail.setDeliveryTime(YxDateTime(kFirstDelivery));
        mail.addRecipientsFromString(YX_MAIL_RECIPIENT_TO, text("x@acme.test"));
        const char* const types[] = {"text/plain", secondType};
        for (int i = 0; i < 2; ++i) {
            YxSyncAttachment attachment(text("same.txt"), 4096, text(types[i]));
            YxPartialSyncDataInfo info = attachment.getDataInfo();
            info.setEstSize(4096);
            attachment.put(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, text(std::string(folders[i]) + "/same.txt"));
            mail.addAttachment(attachment);
        }
        mail.setCompleteObject();
        YxMail after;
        after.setSubject(text("after it"));
        after.setBody(text("body"));
        after.setDeliveryTime(YxDateTime(kFirstDelivery));
        after.addRecipientsFromString(YX_MAIL_RECIPIENT_TO, text("y@acme.test"));
        after.setCompleteObject();
        const long drafts = countIn(4), inbox = countIn(1);
        const std::size_t adds = mailOp({})["outbox_adds"].size();
        YxSyncItemIdentifier* made = nullptr;
        int32_t syncId = 0;
        ui([&] {
            YxSyncFolderIdentifier* folder = folderOf(2);
            EXPECT_EQ(YxMailCreateMessage(mailOnLoop(), folder, mail, &made), yx::kOk);
            YxSyncItemIdentifier* next = nullptr;
            EXPECT_EQ(YxMailCreateMessage(mailOnLoop(), folder, after, &next), yx::kOk);
            if (next)
                next->release();
            folder->release();
            EXPECT_EQ(mailOnLoop()->getSyncMap()->getSyncIdFromNativeId(made, &syncId), yx::kOk);
            mailOnLoop()->sendPendingData();
        });
        ASSERT_NE(made, nullptr);
        waitUntil([&] { return countIn(4) == drafts + 1 && mailOp({})["outbox_adds"].size() > adds; });
        EXPECT_EQ(countIn(4), drafts + 1) << "back in Drafts";
        EXPECT_EQ(countIn(1), inbox + 1) << "the undeliverable notice";
        const nlohmann::json sent = mailOp({})["outbox_adds"];
        ASSERT_EQ(sent.size(), adds + 1) << "only the message behind it";
        EXPECT_EQ(fieldOf(sent.back()["record"], Yx_KEY_MAIL_SUBJECT)["v"], utf16("after it")["v"]);
        // This message's refusals: each the line after one naming its attachment by the mail's id.
        const std::string named = "=" + std::to_string(syncId) + ",";
        int refusals = 0;
        ui([&] {
            bool ours = false;
            for (const std::string& line : log.lines) {
                refusals += ours && line.find("cannot be told from another") != std::string::npos;
                ours = line.find("attachment DTI") != std::string::npos && line.find(named) != std::string::npos;
            }
            bool pending = false;
            const YxObjectList uploads = transfers()->getPendingUploads();
            for (uint32_t i = 0; i < uploads.getSize(); ++i)
                pending = pending || YxMailAttachmentDataTransferIdentifier(uploads.getAt(i)).getMailId() == syncId;
            EXPECT_FALSE(pending) << "no upload of it left going";
            log.detach();
            made->release();
        });
        EXPECT_EQ(refusals, 1) << "refused once, not retried";
        // The relay holds an upload as zeros until its chunks arrive: bytes are judged only
        // of one it holds complete.
        std::size_t ours = 0;
        const nlohmann::json report = relay.require({{"op", "transfer"}}).value_or(nlohmann::json());
        for (const auto& upload : report.value("uploads", nlohmann::json::array())) {
            if (fieldOf(upload["id"], YxMailAttachmentDataTransferIdentifier::kMailId)["v"] != syncId)
                continue;
            ++ours;
            if (upload.value("complete", false))
                EXPECT_EQ(upload["data"], hexOf(bytes[0])) << "only the first, with its own bytes";
        }
        EXPECT_LE(ours, uploaded) << "only the first starts, and only when it can be told apart";
    }
}

// Moves under folder sync mode 2: never into the Trash or Sent (0xC00B0003, nothing moved);
// between synchronised folders the database moves the message; into a folder that is not
// synchronised (Drafts) it is deleted and added there again.
TEST_F(MailApiRoad, AMessageMovesAsTheFoldersAllow)
{
    ui([&] {
        YxSyncFolderIdentifier* inbox = folderOf(1);
        YxSyncFolderIdentifier* workFolder = folderOf(work);
        YxSyncFolderIdentifier* drafts = folderOf(4);
        YxSyncItemIdentifier* item = nullptr;
        YxSyncFolderIdentifier* folder = nullptr;
        for (const char* subject : {"move 0", "move 1"}) {
            YxMail mail;
            mail.setSubject(text(subject));
            mail.setDeliveryTime(YxDateTime(kFirstDelivery));
            YxSyncItemIdentifier* made = nullptr;
            EXPECT_EQ(YxMailCreateMessage(mailOnLoop(), inbox, mail, &made), yx::kOk);
            if (item)
                made->release();
            else
                item = made;
        }
        ASSERT_NE(item, nullptr);
        const struct {
            int32_t to;
            YxResult result;
        } refused[] = {{3, 0xC00B0003}, {5, 0xC00B0003}};
        for (const auto& row : refused) {
            YxSyncFolderIdentifier* to = folderOf(row.to);
            EXPECT_EQ(YxMailMoveMessage(mailOnLoop(), item, inbox, to, nullptr), row.result) << row.to;
            to->release();
        }
        EXPECT_EQ(YxMailGetMessageCount(mailOnLoop(), inbox), 2);
        YxSyncItemIdentifier* moved = nullptr;
        EXPECT_EQ(YxMailMoveMessage(mailOnLoop(), item, inbox, workFolder, &moved), yx::kOk);
        EXPECT_EQ(YxMailGetMessageCount(mailOnLoop(), inbox), 1);
        EXPECT_EQ(YxMailGetMessageCount(mailOnLoop(), workFolder), 1);
        ASSERT_NE(moved, nullptr);
        YxSyncItemIdentifier* again = nullptr;
        EXPECT_EQ(YxMailMoveMessage(mailOnLoop(), moved, workFolder, drafts, &again), yx::kOk);
        EXPECT_EQ(YxMailGetMessageCount(mailOnLoop(), workFolder), 0);
        EXPECT_EQ(YxMailGetMessageCount(mailOnLoop(), drafts), 1);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(utf8(YxMailGetMessage(mailOnLoop(), again, drafts, YxObject()).getSubject()), "move 0");
        for (YxRefObject* held :
             {static_cast<YxRefObject*>(inbox), static_cast<YxRefObject*>(workFolder),
              static_cast<YxRefObject*>(drafts), static_cast<YxRefObject*>(item), static_cast<YxRefObject*>(folder),
              static_cast<YxRefObject*>(moved), static_cast<YxRefObject*>(again)})
            if (held)
                held->release();
    });
}

// A move that must delete and add (out of the Outbox, which is never a valid source) with a
// write failing at each step: the message is never lost, and a success leaves it only in the
// destination.
TEST_F(MailApiRoad, AMoveByDeleteAndAddNeverLosesTheMessageWhenAWriteFails)
{
    fromConnector(kRequestFlag, {{"values", {mode(4)}}});  // the Trash too: deletes are hard
    const auto attempt = [&](long failAt, long* steps) {
        YxResult result = yx::kOk;
        int32_t outbox = 0, drafts = 0;
        ui([&] {
            YxSyncFolderIdentifier* from = folderOf(2);
            YxSyncFolderIdentifier* to = folderOf(4);
            YxMail mail;
            mail.setSubject(text("to move"));
            mail.setDeliveryTime(YxDateTime(kFirstDelivery));
            YxSyncItemIdentifier* item = nullptr;
            EXPECT_EQ(YxMailCreateMessage(mailOnLoop(), from, mail, &item), yx::kOk);
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(failAt);
            YxSyncItemIdentifier* moved = nullptr;
            result = YxMailMoveMessage(mailOnLoop(), item, from, to, &moved);
            *steps = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::Reset();
            outbox = YxMailGetMessageCount(mailOnLoop(), from);
            drafts = YxMailGetMessageCount(mailOnLoop(), to);
            // Empty again for the next step.
            for (YxSyncFolderIdentifier* folder : {from, to}) {
                YxClientSyncDatabase* database = mailOnLoop()->getSyncDatabase();
                const YxClientSyncDatabase::IdList ids = database->getItemList(folder);
                for (int32_t i = 0; i < ids.size(); ++i)
                    database->deleteItem(folder, ids.get(i));
            }
            for (YxRefObject* held : {static_cast<YxRefObject*>(from), static_cast<YxRefObject*>(to),
                                      static_cast<YxRefObject*>(item), static_cast<YxRefObject*>(moved)})
                if (held)
                    held->release();
        });
        return std::make_tuple(result, outbox, drafts);
    };
    long total = 0;
    ASSERT_EQ(attempt(0, &total), std::make_tuple(yx::kOk, 0, 1));
    ASSERT_GT(total, 1);
    const case_sample::Sample sample(case_sample::CurrentTest(), static_cast<size_t>(total), 6,
                                     {0, static_cast<size_t>(total) - 1});
    for (const size_t index : sample.cases()) {
        const long step = static_cast<long>(index) + 1;
        long steps = 0;
        const auto [result, outbox, drafts] = attempt(step, &steps);
        EXPECT_EQ(outbox + drafts, 1) << "step " << step << " of " << total << ": one copy, never none";
        if (yx::succeeded(result))
            EXPECT_EQ(drafts, 1) << "step " << step;
    }
}

// Pruning keeps the Inbox whole while the account has no maximum age for mail (a missing
// value would otherwise mean 0 days: everything); once the connector sets 7 days, messages
// older than that go two per pass, each pass "Not finished" until none is left.
TEST_F(MailApiRoad, PruningTakesOnlyWhatIsOlderThanTheMaximumAgeTheConnectorSet)
{
    const int64_t now = YxDateTime::now(false).getMillisValue();
    const int64_t day = 24LL * 60 * 60 * 1000;
    ui([&] {
        YxSyncFolderIdentifier* inbox = folderOf(1);
        for (int i = 0; i < 5; ++i) {
            YxMail mail;
            mail.setSubject(text("old " + std::to_string(i)));
            mail.setDeliveryTime(YxDateTime(now - (30 + i) * day));
            EXPECT_EQ(YxMailCreateMessage(mailOnLoop(), inbox, mail, nullptr), yx::kOk);
        }
        YxMail recent;
        recent.setSubject(text("recent"));
        recent.setDeliveryTime(YxDateTime(now - day));
        EXPECT_EQ(YxMailCreateMessage(mailOnLoop(), inbox, recent, nullptr), yx::kOk);
        EXPECT_EQ(mailOnLoop()->pruneOldItems(), yx::kOk) << "no maximum age: nothing is old";
        EXPECT_EQ(YxMailGetMessageCount(mailOnLoop(), inbox), 6);
        inbox->release();
        const YxClientTask* prune = mailOnLoop()->getTaskByType(Yx_TASK_MAIL_PRUNE, Yx_TASK_STATE_NONE);
        EXPECT_NE(prune, nullptr) << "pruning is scheduled from the start";
    });
    fromConnector(kRequestFlag, {{"values", {{kMailContent, 0, 1, {{"t", "int"}, {"v", 7}}, 0}}}});
    ui([&] {
        YxSyncFolderIdentifier* inbox = folderOf(1);
        std::vector<YxResult> passes;
        for (int i = 0; i < 5 && (passes.empty() || passes.back() != yx::kOk); ++i)
            passes.push_back(mailOnLoop()->pruneOldItems());
        EXPECT_EQ(passes, (std::vector<YxResult>{0x00010002, 0x00010002, 0x00010002, yx::kOk}));
        EXPECT_EQ(YxMailGetMessageCount(mailOnLoop(), inbox), 1) << "the recent one stays";
        inbox->release();
    });
}

// Counts the passes of pruning as the mail service logs them, on the loop where it logs.
struct PrunePasses : LogLines {
    PrunePasses() : LogLines("sdapi.mail") {}
    void logEvent(const YxLogEvent& event) override { count += std::string(event.getMessage()) == kLine; }
    static constexpr const char* kLine = "Pruning old mail items";
    int count = 0;
};

// Pruning runs on the engine's timer: 20 s after the device narrows the mail's maximum age,
// again 1 s after each pass that was "Not finished", and 12 h after a pass that found nothing
// old; a mail that grows too old meanwhile goes at that pass, not before. Each bound is
// checked a millisecond before and at the bound. The context is paused first, so that the
// link is down: what a pass sends reaches the relay in real time, and its answer, arriving at
// whatever virtual time the clock has then reached, starts tasks that the timer runs ahead of
// the pass.
TEST_F(MailApiRoad, PruningRunsASecondAfterAnUnfinishedPassAndHalfADayAfterAFinishedOne)
{
    ui([&] { ctx().setPaused(true, 0, 0); });
    waitUntil([&] { return state() == Yx_CONNECTION_STATE_DISCONNECTED; });
    ASSERT_EQ(state(), Yx_CONNECTION_STATE_DISCONNECTED);
    const int64_t day = 24LL * 60 * 60 * 1000, hour = 60LL * 60 * 1000;
    PrunePasses* passes = nullptr;
    long long narrowedAt = 0;
    ui([&] {
        const int64_t now = YxDateTime::now(false).getMillisValue();
        YxSyncFolderIdentifier* inbox = folderOf(1);
        // Five long past the 7 days, one 6 h short of them, one recent.
        std::vector<int64_t> ages;
        for (int i = 0; i < 5; ++i)
            ages.push_back((30 + i) * day);
        ages.push_back(7 * day - 6 * hour);
        ages.push_back(day);
        for (const int64_t age : ages) {
            YxMail mail;
            mail.setSubject(text("aged " + std::to_string(age)));
            mail.setDeliveryTime(YxDateTime(now - age));
            EXPECT_EQ(YxMailCreateMessage(mailOnLoop(), inbox, mail, nullptr), yx::kOk);
        }
        inbox->release();
        passes = new PrunePasses;
        EXPECT_EQ(YxSettingsSetValue(context.get(), id, kMailContent, 1, YxInteger(7), true), yx::kOk);
        narrowedAt = Kwd::Host::Clock::Ticks();
    });
    const auto seen = [&] {
        std::pair<int, long> now;
        ui([&] {
            YxSyncFolderIdentifier* inbox = folderOf(1);
            now = {passes->count, YxMailGetMessageCount(mailOnLoop(), inbox)};
            inbox->release();
        });
        return now;
    };
    const struct {
        const char* pass;
        long long after;  // ms after the previous pass, or after the narrowing
        long inbox;       // mails in the Inbox once it ran
    } rows[] = {
        {"first, 20 s after the narrowing", 20000, 5},
        {"after a Not finished", 1000, 3},
        {"after a Not finished, the last of the five", 1000, 2},
        {"after a Not finished, nothing left", 1000, 2},
        {"half a day after a finished pass: the 6 h short one is old now", 12 * hour, 1},
        {"after a Not finished", 1000, 1},
        {"half a day after a finished pass again", 12 * hour, 1},
    };
    long long last = narrowedAt;
    int count = 0;
    long inbox = 7;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pass);
        advance(last + row.after - 1 - Kwd::Host::Clock::Ticks());
        EXPECT_EQ(seen(), std::make_pair(count, inbox)) << "a millisecond before";
        advance(1);
        EXPECT_EQ(seen(), std::make_pair(count + 1, row.inbox)) << "at the bound";
        last += row.after;
        ++count;
        inbox = row.inbox;
    }
    ui([&] { passes->detach(); });
}

TEST_F(MailApiRoad, ExtraFeaturesOfTheConnectorAndOfThisClient)
{
    const nlohmann::json features{{"t", "list"}, {"v", {utf16("threads"), utf16("Push")}}};
    fromConnector(kRequestFlag, {{"values", {{kMailContent, 0, 16, features, 0}}}});
    ui([&] {
        YxClientAccount* mine = &account();
        EXPECT_TRUE(YxMailConnectorExtraFeatureSupported(mailOnLoop(), text("threads")));
        EXPECT_FALSE(YxMailConnectorExtraFeatureSupported(mailOnLoop(), text("push"))) << "case-sensitive";
        EXPECT_FALSE(YxMailClientExtraFeatureSupported(mine, text("threads")));
        EXPECT_EQ(YxMailAddClientExtraFeature(nullptr, text("threads"), false), yx::kInvalidParameter);
        EXPECT_EQ(YxMailAddClientExtraFeature(mine, text(""), false), yx::kInvalidParameter);
        EXPECT_EQ(YxMailAddClientExtraFeature(mine, text("threads"), true), yx::kOk);
        EXPECT_EQ(YxMailAddClientExtraFeature(mine, text("threads"), true), yx::kOk) << "listed once";
        EXPECT_EQ(YxMailAddClientExtraFeature(mine, text("flags"), true), yx::kOk);
        EXPECT_TRUE(YxMailClientExtraFeatureSupported(mine, text("threads")));
        EXPECT_TRUE(YxMailClientExtraFeatureSupported(mine, text("flags")));
        bool notPending = false, flag = false;
        const YxObjectList listed(account()
                                      .getSettingsMediator()
                                      ->getSettingsMediator(kMailContent)
                                      ->getLatestValue(0, 17, &notPending, &flag));
        EXPECT_EQ(listed.getSize(), 2u);
    });
}

// ---- voicemail over the mail road ----

// A voicemail record as the relay's mail connector takes it: its caller, time, text, seen flag
// and its audio in the attachment list.
nlohmann::json voicemailRecord(int index, bool seen, const ServedAttachment& audio)
{
    const nlohmann::json caller{{"t", "imap"},
                                {"v",
                                 {{0x101814, utf16("+1555000" + std::to_string(1000 + index))},
                                  {0x101815, utf16("Caller " + std::to_string(index))}}}};
    return {{"t", "imap"},
            {"v",
             {{Yx_KEY_VOICEMAIL_FROM, caller},
              {Yx_KEY_VOICEMAIL_DATE_RECEIVED, {{"t", "date"}, {"v", kFirstDelivery + index * 60000LL}}},
              {Yx_KEY_VOICEMAIL_BODY, utf16("Voicemail " + std::to_string(index))},
              {Yx_KEY_VOICEMAIL_SEEN, {{"t", "bool"}, {"v", seen}}},
              {Yx_KEY_SYNC_ATTACHMENT_LIST, {{"t", "list"}, {"v", {audio.record()}}}}}}};
}

// Fifty voicemails with their WAV audio come from the relay into the account's mail-class
// store; each audio file the device calls download holds the relay's bytes, and Python's wave
// module reads the channels, rate and frames the relay made.
TEST_F(MailDownloadRoad, FiftyVoicemailsLandAndTheirAudioPlaysAsTheRelayMadeIt)
{
    constexpr int kVoicemails = 50;
    const int rates[] = {8000, 11025, 16000, 22050, 44100};
    std::vector<std::string> shapes, commands;
    for (int i = 0; i < kVoicemails; ++i) {
        const int channels = 1 + i % 2, rate = rates[i % 5], frames = 200 + 37 * i;
        shapes.push_back(std::to_string(channels) + " " + std::to_string(rate) + " " + std::to_string(frames) + " 2");
        commands.push_back("make " + std::to_string(channels) + " " + std::to_string(rate) + " " +
                           std::to_string(frames));
    }
    const std::vector<std::string> made = askPython("voicemail_audio_judge.py", commands);
    ASSERT_EQ(made.size(), static_cast<std::size_t>(kVoicemails));
    std::vector<ServedAttachment> audio(kVoicemails);
    nlohmann::json messages = nlohmann::json::array();
    int unseen = 0;
    for (int i = 0; i < kVoicemails; ++i) {
        audio[i].name = "voicemail-" + std::to_string(i) + ".wav";
        audio[i].type = "audio/wav";
        audio[i].uri = "cid:vm" + std::to_string(i);
        for (std::size_t c = 0; c + 1 < made[i].size(); c += 2)
            audio[i].data += static_cast<char>(std::stoi(made[i].substr(c, 2), nullptr, 16));
        const bool seen = i % 3 == 0;
        unseen += !seen;
        messages.push_back({{"folder", "inbox"}, {"voicemail", voicemailRecord(i, seen, audio[i])}});
    }
    const nlohmann::json filled = mailOp({{"fill", {{"messages", messages}}}});
    ASSERT_EQ(filled["items"].size(), static_cast<std::size_t>(kVoicemails)) << filled.dump().substr(0, 400);
    for (auto it = filled["items"].begin(); it != filled["items"].end(); ++it)
        syncIds.push_back(std::stoi(it.key()));
    std::sort(syncIds.begin(), syncIds.end());
    untilApplied(filled["packet_ids"].size());
    nlohmann::json served = nlohmann::json::array();
    for (int i = 0; i < kVoicemails; ++i)
        for (const nlohmann::json& entry : audio[i].served({syncIds[i]}))
            served.push_back(entry);
    mailOp({{"attachments", served}});

    ui([&] {
        YxSyncFolderIdentifier* inbox = YxVoicemailGetSpecialFolderIdentifier(mailOnLoop(), 1);
        ASSERT_NE(inbox, nullptr);
        EXPECT_EQ(YxVoicemailGetMessageCount(mailOnLoop(), inbox), kVoicemails);
        EXPECT_EQ(YxVoicemailGetUnreadCount(mailOnLoop(), inbox), unseen);
        inbox->release();
    });
    // Each voicemail as the device reads it, then its audio asked for.
    for (int i = 0; i < kVoicemails; ++i) {
        SCOPED_TRACE(i);
        syncId = syncIds[i];
        ui([&] {
            const auto [item, folder] = nativeOf(syncId);
            const YxVoicemail voicemail = YxVoicemailGetMessage(mailOnLoop(), item, folder, YxObject());
            ASSERT_FALSE(voicemail.isNull());
            EXPECT_EQ(utf8(voicemail.getBody()), "Voicemail " + std::to_string(i));
            EXPECT_EQ(utf8(voicemail.getFrom().getAddress()), "+1555000" + std::to_string(1000 + i));
            EXPECT_EQ(voicemail.getFrom().getAddressId(), Yx_VOICEMAIL_CALLER_OTHER) << "no address book";
            EXPECT_EQ(voicemail.getDateReceived().getMillisValue(), kFirstDelivery + i * 60000LL);
            EXPECT_EQ(voicemail.getSeen(), i % 3 == 0);
            EXPECT_EQ(YxVoicemailGetAttachment(mailOnLoop(), item, folder, 0, YxObject()), yx::kOk);
            EXPECT_EQ(YxVoicemailGetAttachment(mailOnLoop(), item, folder, 1, YxObject()), yx::kNotFound);
            folder->release();
            item->release();
        });
    }
    untilTransfersEnd();
    std::vector<std::string> reads;
    for (int i = 0; i < kVoicemails; ++i) {
        SCOPED_TRACE(i);
        syncId = syncIds[i];
        const YxSyncAttachment stored = storedAttachment();
        EXPECT_TRUE(stored.getIsDownloaded());
        const YxString path = stored.getString(Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
        ASSERT_FALSE(path.isNull());
        EXPECT_EQ(hashAt(path), hashOf(audio[i].data)) << "byte for byte the relay's";
        reads.push_back("read " + hostPath(utf8(path)));
    }
    EXPECT_EQ(askPython("voicemail_audio_judge.py", reads), shapes);
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

}  // namespace
}  // namespace yx::test
