// The mail data store over the mail database's files: a message's life in the Outbox after
// each delivery result, the notice of a failed send, the body limit of an outgoing message,
// and a move that fails keeping the change pending until it succeeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kwd/host/write_faults.h"
#include "mail_database_fixture.h"
#include "testing/case_sample.h"
#include "yx/stores/common_client_mail_sync_data_store.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

struct MailService : YxMailSyncDataStoreServices {
    bool isFolderSynchronized(int64_t folder) override { return synchronised.count(folder) != 0; }
    YxResult uploadAttachment(YxSyncItemIdentifier*, const YxSyncAttachment&) override
    {
        ++attachmentUploads;
        return uploadResult;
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
    YxResult uploadResult = yx::kOk;
    std::vector<std::string> bodyUploads;
};

// The mail database whose reads of a message can be made to fail or to find nothing.
class ReadingDatabase : public YxCommonClientMailSyncDatabase {
public:
    enum class Read { kStored, kFails, kNull };
    using YxCommonClientMailSyncDatabase::YxCommonClientMailSyncDatabase;
    YxResult getItem(Folder* folder, Item* item, YxSyncItemData& data, const YxSyncItemData& templateData) override
    {
        if (read == Read::kFails)
            return yx::kFileError;
        if (read == Read::kNull) {
            data = YxSyncItemData(YxObject());
            return yx::kOk;
        }
        return YxCommonClientMailSyncDatabase::getItem(folder, item, data, templateData);
    }
    Read read = Read::kStored;
};

// The bytes in pieces of at most `piece`, with the failure after `failAfter` of them.
class PieceStream : public YxInputStream {
public:
    PieceStream(std::string bytes, uint32_t piece, size_t failAfter = std::string::npos)
        : bytes_(std::move(bytes)), piece_(piece), failAfter_(failAfter)
    {}
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override
    {
        *got = 0;
        if (at_ >= failAfter_)
            return yx::kFileError;
        const size_t end = std::min({bytes_.size(), failAfter_, at_ + std::min(count, piece_)});
        for (; at_ < end; ++at_)
            buffer[(*got)++] = static_cast<unsigned char>(bytes_[at_]);
        return yx::kOk;
    }
    YxResult skip(uint32_t, uint32_t* skipped) override
    {
        *skipped = 0;
        return yx::kUnsupported;
    }
    uint32_t getAvailableBytes() override { return 0; }
    bool supportsAccurateAvailableBytes() override { return false; }

private:
    std::string bytes_;
    uint32_t piece_;
    size_t failAfter_;
    size_t at_ = 0;
};

class MailDataStore : public MailDatabaseTest {
protected:
    std::unique_ptr<YxCommonClientMailSyncDatabase> makeDatabase() override
    {
        auto made = std::make_unique<ReadingDatabase>(&platform, &syncService, &services);
        reading = made.get();
        return made;
    }
    // An Inbox message with the body "old" and a body information from the server.
    int64_t addWithOldBody()
    {
        YxMail stored = mail("m", kNow);
        stored.setBody(YxString(u"old"));
        YxPartialSyncDataInfo info;
        info.setFullSize(2000);
        stored.setBodyInfo(info);
        return add(1, stored);
    }
    // The body downloaded for the Inbox message, in UTF-8.
    YxResult storeBody(int64_t id, const std::string& text)
    {
        Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        PieceStream stream(text, 64);
        return mailStore->setBody(inbox.get(), item.get(), &stream, YxStringEncoding::UTF8,
                                  static_cast<int32_t>(text.size()), YxObject());
    }
    std::string bodyOf(int64_t id)
    {
        const YxMail stored(services.messages->getRecord(id, YxObject()));
        return stored.isNull() || stored.getBody().isNull() ? "<none>" : narrow(stored.getBody());
    }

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
    ReadingDatabase* reading = nullptr;
};

using Read = ReadingDatabase::Read;

// The body as the transfer service reads it: UTF-16 little-endian, twice its characters.
TEST_F(MailDataStore, TheBodyIsReadInPiecesFromTheStoredMessage)
{
    struct Row {
        Read read;
        const char16_t* body;  // null: none
        int32_t offset, length;
        YxResult result;
        std::string bytes;
        int32_t fullSize;
        const char* why;
    } const rows[] = {
        {Read::kStored, u"Hi\u00e9", 0, 100, yx::kOk, std::string("H\0i\0\xe9\0", 6), 6, "the whole body"},
        {Read::kStored, u"Hi\u00e9", 1, 3, yx::kOk, std::string("\0i\0", 3), 6, "from an odd byte"},
        {Read::kStored, u"Hi\u00e9", 6, 10, yx::kOk, "", 6, "at the end"},
        {Read::kStored, u"Hi\u00e9", 50, 10, yx::kOk, "", 6, "past the end"},
        {Read::kStored, u"Hi\u00e9", 2, 0, yx::kOk, "", 6, "a zero length"},
        {Read::kStored, u"Hi\u00e9", -1, 4, yx::kInvalidParameter, "", 6, "a negative offset"},
        {Read::kStored, nullptr, 0, 10, yx::kOk, "", 0, "no body"},
        {Read::kFails, u"Hi", 0, 10, yx::kNotFound, "", -7, "a read that fails"},
        {Read::kNull, u"Hi", 0, 10, yx::kNotFound, "", -7, "a null message"},
    };
    for (const Row& row : rows) {
        YxMail stored = mail("m", kNow);
        if (row.body)
            stored.setBody(YxString(row.body));
        // A body information left from the server does not make the size: the body does.
        YxPartialSyncDataInfo info;
        info.setFullSize(20002);
        stored.setBodyInfo(info);
        const int64_t id = add(1, stored);
        Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        reading->read = row.read;
        YxBlob data;
        int32_t fullSize = -7;
        EXPECT_EQ(mailStore->getBodyData(inbox.get(), item.get(), YxString(u"text/plain"), row.offset, row.length, data,
                                         fullSize),
                  row.result)
            << row.why;
        EXPECT_EQ(fullSize, row.fullSize) << row.why;
        if (yx::succeeded(row.result))
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getData()), data.getSize()), row.bytes) << row.why;
        YxStringEncoding::Type encoding = YxStringEncoding::UTF8;
        int32_t size = -7;
        const YxResult described = mailStore->getBodyInfo(inbox.get(), item.get(), encoding, size);
        reading->read = Read::kStored;
        if (row.read != Read::kStored) {
            EXPECT_EQ(described, yx::kNotFound) << row.why;
            continue;
        }
        EXPECT_EQ(described, yx::kOk) << row.why;
        EXPECT_EQ(encoding, YxStringEncoding::UTF16LE) << row.why;
        EXPECT_EQ(size, row.fullSize) << row.why;
    }
}

// A downloaded body replaces the stored one and its body information, or, when it cannot
// be read, decoded or written, the stored message stays as it was.
TEST_F(MailDataStore, ADownloadedBodyReplacesTheStoredOneOrLeavesItAsItWas)
{
    struct Row {
        Read read;
        std::string stream;
        YxStringEncoding::Type encoding;
        size_t failAfter;
        YxResult result;
        std::string body;  // afterwards
        const char* why;
    } const rows[] = {
        {Read::kStored, "caf\xc3\xa9 au lait", YxStringEncoding::UTF8, std::string::npos, yx::kOk, "caf\xe9 au lait",
         "UTF-8 in pieces"},
        {Read::kStored, std::string("o\0k\0", 4), YxStringEncoding::UTF16LE, std::string::npos, yx::kOk, "ok",
         "UTF-16"},
        {Read::kStored, "", YxStringEncoding::UTF8, std::string::npos, yx::kOk, "", "an empty body"},
        {Read::kStored, "half a body", YxStringEncoding::UTF8, 4, yx::kFileError, "old", "a stream failing mid-way"},
        {Read::kStored, std::string("o\0k", 3), YxStringEncoding::UTF16LE, std::string::npos, yx::kInvalidCharacterData,
         "old", "UTF-16 ending in half a unit"},
        {Read::kStored, "caf\xc3", YxStringEncoding::UTF8, std::string::npos, yx::kInvalidCharacterData, "old",
         "UTF-8 ending inside a character"},
        {Read::kStored, "text", static_cast<YxStringEncoding::Type>(9), std::string::npos,
         yx::kUnsupportedLanguageEncoding, "old", "an unknown encoding"},
        {Read::kFails, "new body", YxStringEncoding::UTF8, std::string::npos, yx::kNotFound, "old", "a failed read"},
        {Read::kNull, "new body", YxStringEncoding::UTF8, std::string::npos, yx::kNotFound, "old", "a null message"},
    };
    for (const Row& row : rows) {
        YxMail stored = mail("m", kNow);
        stored.setBody(YxString(u"old"));
        YxPartialSyncDataInfo info;
        info.setFullSize(2000);
        stored.setBodyInfo(info);
        const int64_t id = add(1, stored);
        Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        PieceStream stream(row.stream, 3, row.failAfter);
        heard().clear();
        reading->read = row.read;
        EXPECT_EQ(mailStore->setBody(inbox.get(), item.get(), &stream, row.encoding,
                                     static_cast<int32_t>(row.stream.size()), YxObject()),
                  row.result)
            << row.why;
        reading->read = Read::kStored;
        EXPECT_EQ(bodyOf(id), row.body) << row.why;
        const YxMail after(services.messages->getRecord(id, YxObject()));
        EXPECT_EQ(after.hasBodyInfo(), yx::failed(row.result)) << row.why << ": the body information";
        EXPECT_TRUE(heard().empty()) << row.why << ": the server is not told";
        EXPECT_TRUE(mailStore->isForwardingChanges()) << row.why;
    }
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
    Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(add(1, mail("m", kNow))));
    EXPECT_EQ(mailStore->bodyDownloadCancelled(inbox.get(), item.get(), YxObject()), yx::kOk);
    EXPECT_EQ(mailStore->bodyDownloadFailed(inbox.get(), item.get(), YxObject(), yx::kFailed), yx::kOk);
}

// A write that fails at any step of storing the body: the failure is answered and the stored
// message is the old one, body information included (a sample in CI, the first and last
// step always; VORN_EVERY_CASE runs every step).
TEST_F(MailDataStore, ABodyWhoseWriteFailsAtAnyStepLeavesTheStoredMailAsItWas)
{
    const auto storeBody = [&](int64_t id) { return this->storeBody(id, "new body"); };
    const auto withOldBody = [&] { return addWithOldBody(); };
    const int64_t counted = withOldBody();
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(storeBody(counted), yx::kOk);
    const long steps = Kwd::Host::WriteFaults::Steps();
    Kwd::Host::WriteFaults::Reset();
    ASSERT_GT(steps, 0);
    int failures = 0;
    const case_sample::Sample sample(case_sample::CurrentTest(), static_cast<size_t>(steps), 6,
                                     {0, static_cast<size_t>(steps) - 1});
    for (const size_t index : sample.cases()) {
        const long step = static_cast<long>(index) + 1;
        SCOPED_TRACE("step " + std::to_string(step));
        const int64_t id = withOldBody();
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult result = storeBody(id);
        Kwd::Host::WriteFaults::Reset();
        const YxMail after(services.messages->getRecord(id, YxObject()));
        if (yx::succeeded(result)) {
            EXPECT_EQ(bodyOf(id), "new body");
            EXPECT_FALSE(after.hasBodyInfo());
            continue;
        }
        ++failures;
        EXPECT_EQ(bodyOf(id), "old");
        EXPECT_TRUE(after.hasBodyInfo());
        EXPECT_EQ(storeBody(id), yx::kOk) << "asked again";
        EXPECT_EQ(bodyOf(id), "new body");
    }
    EXPECT_GT(failures, 0) << "no step's failure reached the caller";
}

// Short of memory at an allocation of storing a body, alone or from it on: the stored body
// is the old one or the new one whole, and a success is the new one (a sample in CI with the
// first, the last and the copy of the decoded text, once found short; VORN_EVERY_CASE runs
// every allocation).
TEST_F(MailDataStore, ABodyShortOfMemoryLeavesTheOldOrTheNewBodyWhole)
{
    const auto storeNewer = [&](int64_t id) { return storeBody(id, "newer"); };
    const auto withOldBody = [&] { return addWithOldBody(); };
    const int64_t counted = withOldBody();
    yx::testing::resetAllocationCount();
    yx::testing::failOneAllocation(std::numeric_limits<int64_t>::max());  // counts, refuses none
    ASSERT_EQ(storeNewer(counted), yx::kOk);
    const auto steps = static_cast<size_t>(yx::testing::allocationCount());
    yx::testing::allowAllocations();
    ASSERT_GT(steps, 94u);
    const case_sample::Sample sample(case_sample::CurrentTest(), steps, 12, {0, 93, steps - 1});
    for (const bool alone : {true, false})
        for (const size_t step : sample.cases()) {
            const int64_t id = withOldBody();
            yx::testing::resetAllocationCount();
            alone ? yx::testing::failOneAllocation(static_cast<int64_t>(step))
                  : yx::testing::failAllocationsFrom(static_cast<int64_t>(step));
            const YxResult result = storeNewer(id);
            yx::testing::allowAllocations();
            const std::string body = bodyOf(id);
            const std::string why = "allocation " + std::to_string(step) + (alone ? " alone" : " on");
            EXPECT_TRUE(body == "old" || body == "newer") << why << ": \"" << body << "\"";
            if (yx::succeeded(result)) {
                EXPECT_EQ(body, "newer") << why << ": a success that kept the old body";
            }
        }
}

TEST_F(MailDataStore, AnAttachmentIsFoundByItsNameAndFullSize)
{
    YxMail stored = mail("m", kNow);
    for (const auto& [name, size, type] :
         {std::tuple{u"a.txt", 10u, u"text/plain"}, std::tuple{u"a.txt", 20u, u"image/png"},
          std::tuple{u"a.txt", 20u, u"image/gif"}, std::tuple{u"b.txt", 30u, u"text/html"}}) {
        YxSyncAttachment attachment;
        attachment.setFilename(YxString(name));
        attachment.setContentType(YxString(type));
        YxPartialSyncDataInfo info;
        info.setFullSize(size);
        info.setEstSize(size + 1);  // not what is matched
        attachment.setDataInfo(info);
        stored.addAttachment(attachment);
    }
    const int64_t withAttachments = add(1, stored);
    const int64_t without = add(1, mail("bare", kNow));
    Ref<YxCommonClientSyncFolderIdentifier> inbox(folder(1));
    struct Row {
        Read read;
        bool bare;  // the message without attachments
        const char16_t* name;
        int32_t size;
        YxResult result;
        const char* type;
    } const rows[] = {
        {Read::kStored, false, u"a.txt", 10, yx::kOk, "text/plain"},
        {Read::kStored, false, u"a.txt", 20, yx::kOk, "image/png"},  // the first of two
        {Read::kStored, false, u"b.txt", 30, yx::kOk, "text/html"},
        {Read::kStored, false, u"a.txt", 11, yx::kNotFound, ""},  // the estimate is not the size
        {Read::kStored, false, u"a.txt", 30, yx::kNotFound, ""},
        {Read::kStored, false, u"c.txt", 10, yx::kNotFound, ""},
        {Read::kStored, true, u"a.txt", 10, yx::kNotFound, ""},
        {Read::kFails, false, u"a.txt", 10, yx::kNotFound, ""},
        {Read::kNull, false, u"a.txt", 10, yx::kNotFound, ""},
    };
    for (const Row& row : rows) {
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(row.bare ? without : withAttachments));
        reading->read = row.read;
        YxString type;
        int32_t fullSize = -1;
        // As the mail service asks: the full size, then the estimate.
        EXPECT_EQ(mailStore->getAttachmentInfo(inbox.get(), item.get(), YxString(row.name), row.size, row.size + 1,
                                               type, fullSize),
                  row.result)
            << narrow(YxString(row.name)) << " " << row.size << (row.bare ? " bare" : "");
        reading->read = Read::kStored;
        if (row.result != yx::kOk)
            continue;
        EXPECT_EQ(narrow(type), row.type);
        EXPECT_EQ(fullSize, row.size);
    }
}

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

// A refused attachment upload while the message is prepared for sending: a refusal no retry
// can change fails the sending (back to Drafts, one notice) and drops the change ("Not found"),
// so that the next change goes; one a later try may pass, or a move to Drafts that failed,
// keeps the message in the Outbox with the change pending.
TEST_F(MailDataStore, AnUnsendableMessageFailsItsSendingOnceAndLetsTheNextGo)
{
    const struct {
        YxResult upload;
        int failedWrite;  // 0: none
        YxResult prepared;
        int64_t after;
        int notices;
        const char* why;
    } rows[] = {
        {YxCommonClientMailSyncDataStore::kUnsendable, 0, yx::kNotFound, 4, 1, "unsendable: failed, dropped"},
        {YxCommonClientMailSyncDataStore::kUnsendable, 1, YxCommonClientMailSyncDataStore::kUnsendable, 2, 0,
         "unsendable, the move fails: tried again"},
        {yx::kUnsupported, 0, yx::kUnsupported, 2, 0, "no transfer service now: tried again"},
    };
    for (const auto& row : rows) {
        YxMail outgoing = mail("two of a name", kNow);
        YxSyncAttachment attachment(YxString(u"same.txt"), 4096, YxString(u"text/plain"));
        outgoing.addAttachment(attachment);
        const int64_t id = add(2, outgoing);
        Ref<YxCommonClientSyncFolderIdentifier> outbox(folder(2)), inbox(folder(1));
        Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(id));
        const auto notices = [&] { return static_cast<int>(database->getItemList(inbox.get()).size()); };
        const int before = notices();
        mailService.uploadResult = row.upload;
        Kwd::Host::WriteFaults::Reset();
        if (row.failedWrite)
            Kwd::Host::WriteFaults::FailAt(row.failedWrite);
        YxSyncItemData prepared;
        EXPECT_EQ(mailStore->getItem(outbox.get(), item.get(), prepared, YxSyncItemData(YxObject())), row.prepared)
            << row.why;
        Kwd::Host::WriteFaults::Reset();
        mailService.uploadResult = yx::kOk;
        EXPECT_EQ(folderOf(id), row.after) << row.why;
        EXPECT_EQ(notices() - before, row.notices) << row.why;
        if (row.after == 2)
            ASSERT_EQ(mailStore->getItem(outbox.get(), item.get(), prepared, YxSyncItemData(YxObject())), yx::kOk)
                << row.why << ": the next try, its upload taken";
    }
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
