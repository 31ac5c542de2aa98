// The mail data store over the mail database's files: a message's life in the Outbox after
// each delivery result, the notice of a failed send, the body limit of an outgoing message,
// and a move that fails keeping the change pending until it succeeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwd/host/write_faults.h"
#include "mail_database_fixture.h"
#include "testing/case_sample.h"
#include "yx/stores/common_client_mail_sync_data_store.h"

using namespace yx::test;

namespace {

struct MailService : YxMailSyncDataStoreServices {
    bool isFolderSynchronized(int64_t folder) override { return synchronised.count(folder) != 0; }
    YxResult uploadAttachment(YxSyncItemIdentifier*, const YxSyncAttachment&) override
    {
        ++attachmentUploads;
        return yx::kOk;
    }
    YxResult uploadBody(YxSyncItemIdentifier*, const YxString& type) override
    {
        bodyUploads.push_back(narrow(type));
        return yx::kOk;
    }
    int32_t getMinTimeBetweenMultipleUpdatesMs(uint16_t) override { return -1; }
    YxString getCommonString(const char16_t* name) override
    {
        const std::u16string key(name);
        if (key == u"error.undeliverable_prefix")
            return YxString(u"Undeliverable");
        if (key == u"error.undeliverable_notice")
            return YxString(u"Your message could not be delivered.");
        return YxString(u"Vorn Mail");
    }
    YxMailAddress getAccountAddress() override { return YxMailAddress(0, YxString(u"me@x.org"), YxString(u"Me"), 0); }
    std::set<int64_t> synchronised{1, 2, 4, 5};
    int attachmentUploads = 0;
    std::vector<std::string> bodyUploads;
};

class MailDataStore : public MailDatabaseTest {
protected:
    void SetUp() override
    {
        MailDatabaseTest::SetUp();
        // The mail data store stands in for the plain one.
        services.store = nullptr;
        store.reset();
        mailStore = std::make_unique<YxCommonClientMailSyncDataStore>(database.get(), &storeService, &mailService);
        services.store = mailStore.get();
    }
    void TearDown() override
    {
        services.store = nullptr;
        mailStore.reset();
    }
    int64_t folderOf(int64_t id)
    {
        const YxIntArrayMap record(services.messages->getRecord(id, YxObject()));
        return record.isNull() ? -1 : record.getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, -1);
    }
    bool delivered(int64_t id, YxResult result)
    {
        Ref<YxCommonClientSyncFolderIdentifier> outbox(folder(2));
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        YxSyncItem change;
        return mailStore->itemDataDeliveryNotification(outbox.get(), item.get(), change, result);
    }
    std::vector<std::string>& heard() { return storeService.heard.calls; }

    MailService mailService;
    std::unique_ptr<YxCommonClientMailSyncDataStore> mailStore;
};

TEST_F(MailDataStore, TheOutboxAfterEachDeliveryResult)
{
    struct Row {
        YxResult result;
        bool sentSynchronised;
        bool copyToSent;
        bool finished;
        int64_t after;  // -1 gone
        const char* why;
    } const rows[] = {
        {YxCommonClientMailSyncDataStore::kQueued, true, true, false, 2, "queued: stays, pending"},
        {YxCommonClientMailSyncDataStore::kConsumed, true, true, true, -1, "consumed, Sent synchronised: removed"},
        {yx::kOk, true, true, true, 5, "a plain success: moved to Sent"},
        {YxCommonClientMailSyncDataStore::kConsumed, false, true, true, 5, "Sent not synchronised: moved"},
        {YxCommonClientMailSyncDataStore::kConsumed, false, false, true, 3, "no copy to Sent: deleted (soft)"},
        {0xC0010011, true, true, false, 2, "a temporary failure: pending"},
    };
    for (const Row& row : rows) {
        mailService.synchronised = {1, 2, 4};
        services.synchronised = {1, 2, 4};
        if (row.sentSynchronised)
            mailService.synchronised.insert(5), services.synchronised.insert(5);
        YxMail outgoing = mail("Hello", kNow);
        YxSyncItemLocalData local;
        local.setCopyToSentFlag(row.copyToSent);
        outgoing.setLocalData(local);
        const int64_t id = add(2, outgoing);
        heard().clear();
        EXPECT_EQ(delivered(id, row.result), row.finished) << row.why;
        EXPECT_EQ(folderOf(id), row.after) << row.why;
        EXPECT_TRUE(heard().empty()) << row.why << ": the server is not told";
        EXPECT_TRUE(mailStore->isForwardingChanges()) << row.why;
        EXPECT_TRUE(database->getSoftDelete()) << row.why;
    }
}

TEST_F(MailDataStore, AFailedSendPutsANoticeInTheInboxAndTheMessageBackInDrafts)
{
    YxMail outgoing = mail("Budget", kNow, "me@x.org");
    outgoing.setBody(YxString(u"Numbers attached."));
    const int64_t id = add(2, outgoing);
    EXPECT_TRUE(delivered(id, yx::kFailed));
    EXPECT_EQ(folderOf(id), 4);
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
    const YxClientSyncDatabase::IdList notices = database->getItemList(inbox.get());
    ASSERT_EQ(notices.size(), 1);
    YxSyncItemData read;
    ASSERT_EQ(database->getItem(inbox.get(), notices.get(0), read, YxSyncItemData(YxObject())), yx::kOk);
    const YxMail notice(read);
    EXPECT_EQ(narrow(notice.getSubject()), "Undeliverable: Budget");
    const std::string body = narrow(notice.getBody());
    EXPECT_EQ(body.substr(0, 36), "Your message could not be delivered.");
    EXPECT_EQ(body.substr(body.size() - 17), "Numbers attached.");
    EXPECT_EQ(narrow(notice.getRecipient(YX_MAIL_RECIPIENT_TO, 0).getAddress()), "me@x.org");
    EXPECT_TRUE(notice.isHighImportance());
    EXPECT_TRUE(notice.getUnread());
}

TEST_F(MailDataStore, ABodyOverTenThousandCharactersGoesUpSeparately)
{
    for (const uint32_t length : {10000u, 10001u}) {
        YxMail outgoing = mail("long", kNow);
        outgoing.setBody(YxString(std::u16string(length, u'x').c_str()));
        const int64_t id = add(2, outgoing);
        Ref<YxCommonClientSyncFolderIdentifier> outbox(folder(2));
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        mailService.bodyUploads.clear();
        YxSyncItemData prepared;
        ASSERT_EQ(mailStore->getItem(outbox.get(), item.get(), prepared, YxSyncItemData(YxObject())), yx::kOk);
        const YxMail sent(prepared);
        if (length == 10000) {
            EXPECT_EQ(sent.getBody().length(), 10000u);
            EXPECT_FALSE(sent.hasBodyInfo());
            EXPECT_TRUE(mailService.bodyUploads.empty());
        } else {
            EXPECT_EQ(sent.getBody().length(), 0u);
            EXPECT_EQ(sent.getBodyInfo().getFullSize(), 20002u);
            EXPECT_EQ(mailService.bodyUploads, (std::vector<std::string>{"text/plain"}));
        }
    }
}

// The mended fault: a move after a delivery result that fails keeps the change pending.
TEST_F(MailDataStore, AMoveThatFailsKeepsTheChangePendingUntilItSucceeds)
{
    for (const YxResult result : {yx::kOk, yx::kFailed, YxCommonClientMailSyncDataStore::kConsumed}) {
        const int64_t id = add(2, mail("m", kNow));
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(1);
        const bool finished = delivered(id, result);
        Kwd::Host::WriteFaults::Reset();
        if (folderOf(id) == 2) {
            EXPECT_FALSE(finished) << std::hex << result;
            EXPECT_TRUE(delivered(id, result)) << std::hex << result << ": the answer again, now written";
        }
        EXPECT_NE(folderOf(id), 2) << std::hex << result;
    }
}

// Each answer of the server with a failed write at each step of what it makes the store do:
// the change is finished only when the message has reached its folder, and one left pending
// is still in the Outbox, where the same answer again, written now, takes it there (a
// sample in CI, the first and last step always; VORN_EVERY_CASE runs every step).
TEST_F(MailDataStore, AnAnswerWhoseWriteFailsAtAnyStepIsFinishedOnlyOnceTheMessageMoved)
{
    struct Row {
        YxResult result;
        bool sentSynchronised;
        int64_t after;  // -1 gone
        const char* name;
    } const rows[] = {
        {yx::kOk, true, 5, "success"},
        {yx::kFailed, true, 4, "failed"},
        {YxCommonClientMailSyncDataStore::kConsumed, true, -1, "consumed"},
        {YxCommonClientMailSyncDataStore::kConsumed, false, 5, "consumed, Sent not synchronised"},
    };
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
    for (const Row& row : rows) {
        mailService.synchronised = {1, 2, 4};
        services.synchronised = {1, 2, 4};
        if (row.sentSynchronised)
            mailService.synchronised.insert(5), services.synchronised.insert(5);
        const int64_t counted = add(2, mail("m", kNow));
        Kwd::Host::WriteFaults::Reset();
        ASSERT_TRUE(delivered(counted, row.result)) << row.name;
        const long total = Kwd::Host::WriteFaults::Steps();
        Kwd::Host::WriteFaults::Reset();
        ASSERT_GT(total, 0) << row.name;
        const std::string sweep = case_sample::CurrentTest() + "/" + row.name;
        const case_sample::Sample sample(sweep, static_cast<size_t>(total), 6, {0, static_cast<size_t>(total) - 1});
        for (const size_t index : sample.cases()) {
            const long step = static_cast<long>(index) + 1;
            SCOPED_TRACE(sweep + " step " + std::to_string(step));
            const int64_t id = add(2, mail("m", kNow));
            const int32_t notices = database->getItemList(inbox.get()).size();
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            const bool finished = delivered(id, row.result);
            Kwd::Host::WriteFaults::Reset();
            if (finished) {
                EXPECT_EQ(folderOf(id), row.after);
                continue;
            }
            EXPECT_EQ(folderOf(id), 2) << "pending, so still in the Outbox";
            EXPECT_TRUE(delivered(id, row.result)) << "the answer again";
            EXPECT_EQ(folderOf(id), row.after);
            if (row.result == yx::kFailed)
                EXPECT_LE(database->getItemList(inbox.get()).size(), notices + 1) << "one notice at most";
        }
    }
}

TEST_F(MailDataStore, AServerDeleteIsHardAndAnEmptiedTrashEmptiesLocally)
{
    const int64_t id = add(1, mail("m", kNow));
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1)), trash(folder(3));
    Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
    {
        StReflectionGaurd server(mailStore.get());
        ASSERT_EQ(mailStore->deleteItem(inbox.get(), item.get()), yx::kOk);
    }
    EXPECT_EQ(folderOf(id), -1) << "even with the Trash not synchronised";
    EXPECT_TRUE(database->getSoftDelete());
    const int64_t a = add(3, mail("a", kNow)), b = add(3, mail("b", kNow));
    mailStore->remotePurgeFolderContentsCompleted(trash.get(), yx::kFailed);
    EXPECT_EQ(folderOf(a), 3);
    mailStore->remotePurgeFolderContentsCompleted(trash.get(), yx::kOk);
    EXPECT_EQ(folderOf(a), -1);
    EXPECT_EQ(folderOf(b), -1);
    EXPECT_EQ(mailStore->getMinTimeBetweenMultipleUpdatesMs(), 100);
}

}  // namespace
