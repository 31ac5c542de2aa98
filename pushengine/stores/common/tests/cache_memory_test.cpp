// Short of memory at each allocation (every one from it on, or it alone): a cached file's
// name is whole or none, since a name cut short (say, without its extension) names another
// file; a body, a download or a local copy being cached leaves the old file or the new one,
// whole; and the change key counter never hands out a key twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "common_database_fixture.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

class CacheMemory : public CommonDatabaseTest {
protected:
    // Runs op with allocation `step` refused, alone or from it on; whether one was refused.
    template <typename Op>
    static bool refusingAt(int64_t step, bool alone, Op op)
    {
        yx::testing::resetAllocationCount();
        alone ? yx::testing::failOneAllocation(step) : yx::testing::failAllocationsFrom(step);
        op();
        const bool refused = yx::testing::allocationCount() > step;
        yx::testing::allowAllocations();
        return refused;
    }
};

TEST_F(CacheMemory, ACachedFilesNameIsWholeOrNone)
{
    auto database = openDatabase();
    YxSyncItemData data;
    data.addAttachment(YxSyncAttachment(YxString(u"report.pdf"), 1, YxString(u"t")));
    database->records[9] = data;
    Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(9));
    Ref<YxSyncFolderIdentifier> inbox(database->createFolderIdentifier(1));
    const std::string attachment = narrow(database->getAttachmentFilePath(inbox.get(), item.get(), 0));
    const std::string body = narrow(database->getBodyFilePath(item.get()));
    ASSERT_NE(attachment.find(".pdf"), std::string::npos);
    for (const bool alone : {true, false})
        for (int64_t step = 0;; ++step) {
            YxString madeAttachment, madeBody;
            const bool refused = refusingAt(step, alone, [&] {
                madeAttachment = database->getAttachmentFilePath(inbox.get(), item.get(), 0);
                madeBody = database->getBodyFilePath(item.get());
            });
            if (!madeAttachment.isNull()) {
                EXPECT_EQ(narrow(madeAttachment), attachment) << "allocation " << step << (alone ? " alone" : " on");
            }
            if (!madeBody.isNull()) {
                EXPECT_EQ(narrow(madeBody), body) << "allocation " << step << (alone ? " alone" : " on");
            }
            if (!refused)
                break;
        }
}

TEST_F(CacheMemory, ABodyOrADownloadShortOfMemoryLeavesTheOldOrTheNewFileWhole)
{
    auto database = openDatabase();
    YxSyncItemData message;
    YxSyncAttachment attachment(YxString(u"report.pdf"), 1, YxString(u"application/pdf"));
    YxPartialSyncDataInfo info = attachment.getDataInfo();
    info.setEstSize(7);
    message.addAttachment(attachment);
    database->records[1] = message;
    Ref<YxSyncItemIdentifier> item(database->createItemIdentifier(1));
    Ref<YxSyncFolderIdentifier> inbox(database->createFolderIdentifier(1));
    const auto setBody = [&](const std::string& body) {
        YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(body.data()),
                                     static_cast<uint32_t>(body.size()));
        return database->setBody(inbox.get(), item.get(), &in, YxStringEncoding::UTF8, 0, YxObject());
    };
    const auto download = [&](const std::string& bytes) {
        putHostBytes("/Home/download.tmp", bytes);
        return database->setAttachmentData(inbox.get(), item.get(), YxString(u"report.pdf"), 0, 7,
                                           YxAbstractFile::instantiate(YxString(u"/Home/download.tmp")), YxString(u"x"),
                                           YxIntArrayMap());
    };
    // Made before any allocation is refused: a context short of its "local" is a download's.
    YxObjectList local;
    local.add(YxString(u"local"));
    local.addInt(0);
    local.add(database->records[1]);
    const auto copyLocal = [&](const std::string& bytes) {
        putHostBytes("/Home/draft.doc", bytes);
        return database->setAttachmentData(inbox.get(), item.get(), YxString(u"report.pdf"), 0, 7,
                                           YxAbstractFile::instantiate(YxString(u"/Home/draft.doc")), YxString(u"x"),
                                           local);
    };
    const auto asRead = [](YxResult r, const YxBlob& blob) {
        return r == yx::kOk ? std::string(reinterpret_cast<const char*>(blob.getData()), blob.getSize())
                            : std::string("(failed)");
    };
    const auto bodyRead = [&] {
        YxBlob blob;
        int32_t full = 0;
        return asRead(database->getBodyData(inbox.get(), item.get(), YxString(u""), 0, 1 << 20, blob, full), blob);
    };
    const auto attachmentRead = [&] {
        YxBlob blob;
        int32_t full = 0;
        return asRead(
            database->getAttachmentData(inbox.get(), item.get(), YxString(u"report.pdf"), 0, 7, 0, 1 << 20, blob, full),
            blob);
    };
    const auto localRead = [&] {
        YxBlob blob;
        int32_t full = 0;
        return asRead(
            database->getDataFromFile(database->getLocalAttachmentFilePath(inbox.get(), item.get(), 0, nullptr), 0,
                                      1 << 20, blob, full),
            blob);
    };
    const struct {
        const char* what;
        std::function<YxResult(const std::string&)> store;
        std::function<std::string()> read;
        std::string before, after;
    } cases[] = {
        {"body", setBody, bodyRead, std::string("o\0l\0d\0", 6), std::string("n\0e\0w\0e\0r\0", 10)},
        {"download", download, attachmentRead, "old", "newer"},
        {"local copy", copyLocal, localRead, "old", "newer"},
    };
    for (const auto& c : cases)
        for (const bool alone : {true, false})
            for (int64_t step = 0;; ++step) {
                ASSERT_EQ(c.store("old"), yx::kOk) << c.what;
                YxResult result = yx::kOk;
                const bool refused = refusingAt(step, alone, [&] { result = c.store("newer"); });
                const std::string found = c.read();
                const std::string why =
                    std::string(c.what) + ", allocation " + std::to_string(step) + (alone ? " alone" : " on");
                EXPECT_TRUE(found == c.before || found == c.after) << why << ": " << found.size() << " bytes";
                if (yx::succeeded(result)) {
                    EXPECT_EQ(found, c.after) << why << ": a success that kept the old file";
                }
                if (!refused)
                    break;
                ASSERT_LT(step, 2000);
            }
}

// Each allocation refused while the counter reserves its next block: that key is refused or
// whole, and none comes round again, in this lifetime or the next.
TEST_F(CacheMemory, TheCounterShortOfMemoryNeverHandsOutAKeyTwice)
{
    const auto take = [](RecordDatabase& database, std::set<uint32_t>& taken) {
        YxSyncItemChangeKey* key = database.createItemChangeKey();
        if (!key)
            return false;
        EXPECT_TRUE(taken.insert(static_cast<YxCommonClientSyncItemChangeKey*>(key)->getValue()).second)
            << static_cast<YxCommonClientSyncItemChangeKey*>(key)->getValue();
        key->release();
        return true;
    };
    for (const bool alone : {true, false})
        for (int64_t step = 0;; ++step) {
            std::filesystem::remove_all(hostPath("/Home/yx"));
            std::set<uint32_t> taken;
            bool refused = false;
            {
                auto database = openDatabase();
                while (taken.size() < YxChangeKeyCounter::kReservedValues)
                    ASSERT_TRUE(take(*database, taken));
                refused = refusingAt(step, alone, [&] { take(*database, taken); });
                ASSERT_TRUE(take(*database, taken)) << "the next call, with memory again, at " << step;
            }
            auto restarted = openDatabase();
            ASSERT_TRUE(take(*restarted, taken)) << "after a restart, allocation " << step;
            if (!refused)
                break;
            ASSERT_LT(step, 2000);
        }
}

}  // namespace
