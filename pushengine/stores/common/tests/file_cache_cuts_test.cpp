// A power cut at every write step of a body, a download and a local attachment being cached,
// and of the change keys' counter being stored (a child process each), and a failure at each:
// the file an item names is afterwards the whole old one or the whole new one, never a part,
// and no change key handed out before comes round again. A failed step fails that call only.
// YX_COMMON_STORES_EVERY_CUT runs every step of every sweep (they are short: all of them run
// unless a workload grows past the sample).
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "common_database_fixture.h"
#include "cut_sweep.h"
#include "kwd/host/read_faults.h"
#include "kwd/host/write_faults.h"
#include "yx/base/file_results.h"

using namespace yx::test;

namespace {

constexpr long kSamples = 40;
constexpr const char* kEveryCut = "YX_COMMON_STORES_EVERY_CUT";

std::string utf16(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

class CacheCuts : public CommonDatabaseTest {
protected:
    static constexpr int64_t kMessage = 1;
    const std::string oldBody = std::string(3000, 'o'), newBody = std::string(5000, 'n');
    const std::string oldAttachment = std::string(2000, 'O'), newAttachment = std::string(9000, 'N');

    // A message in the Inbox with one attachment, its old body and its old attachment cached.
    void seed(RecordDatabase& database)
    {
        YxSyncItemData data;
        YxSyncAttachment attachment(YxString(u"report.pdf"), 1, YxString(u"application/pdf"));
        YxPartialSyncDataInfo info = attachment.getDataInfo();
        info.setEstSize(7);
        data.addAttachment(attachment);
        database.records[kMessage] = data;
        ASSERT_EQ(setBody(database, oldBody), yx::kOk);
        ASSERT_EQ(download(database, oldAttachment), yx::kOk);
        ASSERT_EQ(copyLocal(database, oldAttachment), yx::kOk);
    }
    Ref<YxSyncItemIdentifier> item(RecordDatabase& database)
    {
        return Ref<YxSyncItemIdentifier>(database.createItemIdentifier(kMessage));
    }
    Ref<YxSyncFolderIdentifier> inbox(RecordDatabase& database)
    {
        return Ref<YxSyncFolderIdentifier>(database.createFolderIdentifier(1));
    }
    YxResult setBody(RecordDatabase& database, const std::string& body)
    {
        YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(body.data()),
                                     static_cast<uint32_t>(body.size()));
        return database.setBody(inbox(database).get(), item(database).get(), &in, YxStringEncoding::UTF8, 0,
                                YxObject());
    }
    YxResult download(RecordDatabase& database, const std::string& bytes)
    {
        // The transfer's file lies outside the cache; writing it is not the store's step.
        std::ofstream(hostPath("/Home/download.tmp"), std::ios::binary) << bytes;
        return database.setAttachmentData(inbox(database).get(), item(database).get(), YxString(u"report.pdf"), 0, 7,
                                          YxAbstractFile::instantiate(YxString(u"/Home/download.tmp")), YxString(u"x"),
                                          YxIntArrayMap());
    }
    // An attachment added on the phone to the message, as a draft's is; the phone's own file
    // lies outside the cache.
    YxResult copyLocal(RecordDatabase& database, const std::string& bytes)
    {
        std::ofstream(hostPath("/Home/draft.doc"), std::ios::binary) << bytes;
        YxObjectList context;
        context.add(YxString(u"local"));
        context.addInt(0);
        context.add(database.records[kMessage]);
        Ref<YxSyncFolderIdentifier> drafts(database.createFolderIdentifier(4));
        return database.setAttachmentData(drafts.get(), item(database).get(), YxString(u"report.pdf"), 0, 7,
                                          YxAbstractFile::instantiate(YxString(u"/Home/draft.doc")), YxString(u"x"),
                                          context);
    }
    // What a reader finds now: the body and the attachment as the item names them.
    std::string bodyRead(RecordDatabase& database)
    {
        YxBlob blob;
        int32_t full = 0;
        const YxResult r =
            database.getBodyData(inbox(database).get(), item(database).get(), YxString(u""), 0, 1 << 20, blob, full);
        return r == yx::kOk ? std::string(reinterpret_cast<const char*>(blob.getData()), blob.getSize()) : "(failed)";
    }
    std::string attachmentRead(RecordDatabase& database)
    {
        YxBlob blob;
        int32_t full = 0;
        const YxResult r = database.getAttachmentData(inbox(database).get(), item(database).get(),
                                                      YxString(u"report.pdf"), 0, 7, 0, 1 << 20, blob, full);
        return r == yx::kOk ? std::string(reinterpret_cast<const char*>(blob.getData()), blob.getSize()) : "(failed)";
    }
    std::string localRead(RecordDatabase& database)
    {
        YxBlob blob;
        int32_t full = 0;
        const YxResult r = database.getDataFromFile(
            database.getLocalAttachmentFilePath(inbox(database).get(), item(database).get(), 0, nullptr), 0, 1 << 20,
            blob, full);
        return r == yx::kOk ? std::string(reinterpret_cast<const char*>(blob.getData()), blob.getSize()) : "(failed)";
    }
    // The write steps a workload takes, run once on a copy of the seeded state.
    long stepsOf(const std::function<YxResult(RecordDatabase&)>& workload)
    {
        auto database = openDatabase();
        seed(*database);
        Kwd::Host::WriteFaults::Reset();
        EXPECT_EQ(workload(*database), yx::kOk);
        const long steps = Kwd::Host::WriteFaults::Steps();
        EXPECT_GT(steps, 2);
        return steps;
    }
    void eraseCache() { std::filesystem::remove_all(hostPath("/Home/yx")); }

    // Cut at each step of the workload, then a fresh database reads what `read` reads: the old
    // or the new whole, and no half file beside it once read.
    void sweepCuts(const std::function<YxResult(RecordDatabase&)>& workload,
                   const std::function<std::string(RecordDatabase&)>& read, const std::string& before,
                   const std::string& after, const std::string& cachedFile)
    {
        const long total = stepsOf(workload);
        int cuts = 0;
        for (long step : sweepSteps(total + 1, kEveryCut, kSamples)) {
            eraseCache();
            auto seeded = openDatabase();
            seed(*seeded);
            const bool cut = cutAt(step, [&] { return workload(*seeded) == yx::kOk; });
            cuts += cut;
            auto restarted = openDatabase();
            restarted->records = seeded->records;  // the records as the item names them
            const std::string found = read(*restarted);
            EXPECT_TRUE(found == before || found == after)
                << "cut at step " << step << " of " << total << ": " << found.size() << " bytes";
            if (!cut) {
                EXPECT_EQ(found, after) << "no cut at step " << step << ": the new version";
            }
            EXPECT_FALSE(std::filesystem::exists(hostPath(cachedFile + ".part"))) << step;
            EXPECT_FALSE(std::filesystem::exists(hostPath(cachedFile + ".new"))) << step;
        }
        EXPECT_EQ(cuts, total) << "every step was cut";
    }

    // A failure at each step: that call fails, the item's file stays whole, and the same call
    // then succeeds.
    void sweepFailures(const std::function<YxResult(RecordDatabase&)>& workload,
                       const std::function<std::string(RecordDatabase&)>& read, const std::string& before,
                       const std::string& after)
    {
        const long total = stepsOf(workload);
        for (long step = 1; step <= total; ++step) {
            eraseCache();
            auto database = openDatabase();
            seed(*database);
            EXPECT_TRUE(failedAt(step, [&] { return workload(*database) == yx::kOk; })) << "step " << step;
            const std::string found = read(*database);
            // Only the last rename, past the old file's deletion, can leave the new version.
            EXPECT_TRUE(found == before || (step == total && found == after))
                << "failed step " << step << " of " << total << ": " << found.size() << " bytes";
            EXPECT_EQ(workload(*database), yx::kOk) << "after a failure at step " << step;
            EXPECT_EQ(read(*database), after) << step;
        }
    }

    std::string bodyFile() { return "/Home/yx/a3/s256/download/body/body_" + std::to_string(idHash()); }
    std::string attachmentFile()
    {
        const YxCommonClientSyncItemIdentifier id(kMessage);
        return "/Home/yx/a3/s256/download/attachment/3_256_" + narrow(id.serializeToString()) + "_0.pdf";
    }
    std::string localFile()
    {
        const YxCommonClientSyncItemIdentifier id(kMessage);
        return "/Home/yx/a3/s256/local/attachment/3_256_" + narrow(id.serializeToString()) + "_0.pdf";
    }
    static uint32_t idHash() { return YxCommonClientSyncItemIdentifier(kMessage).getHashCode(); }
};

TEST_F(CacheCuts, ACutWhileABodyIsCachedLeavesTheOldOrTheNewBodyWhole)
{
    sweepCuts([&](RecordDatabase& d) { return setBody(d, newBody); }, [&](RecordDatabase& d) { return bodyRead(d); },
              utf16(oldBody), utf16(newBody), bodyFile());
}

TEST_F(CacheCuts, ACutWhileAnAttachmentIsCachedLeavesTheOldOrTheNewFileWhole)
{
    sweepCuts([&](RecordDatabase& d) { return download(d, newAttachment); },
              [&](RecordDatabase& d) { return attachmentRead(d); }, oldAttachment, newAttachment, attachmentFile());
}

TEST_F(CacheCuts, AFailedStepOfABodyFailsThatCallOnly)
{
    sweepFailures([&](RecordDatabase& d) { return setBody(d, newBody); },
                  [&](RecordDatabase& d) { return bodyRead(d); }, utf16(oldBody), utf16(newBody));
}

TEST_F(CacheCuts, AFailedStepOfAnAttachmentFailsThatCallOnly)
{
    sweepFailures([&](RecordDatabase& d) { return download(d, newAttachment); },
                  [&](RecordDatabase& d) { return attachmentRead(d); }, oldAttachment, newAttachment);
}

TEST_F(CacheCuts, ACutWhileALocalAttachmentIsCopiedLeavesTheOldOrTheNewCopyWhole)
{
    sweepCuts([&](RecordDatabase& d) { return copyLocal(d, newAttachment); },
              [&](RecordDatabase& d) { return localRead(d); }, oldAttachment, newAttachment, localFile());
}

TEST_F(CacheCuts, AFailedStepOfALocalAttachmentFailsThatCallOnly)
{
    sweepFailures([&](RecordDatabase& d) { return copyLocal(d, newAttachment); },
                  [&](RecordDatabase& d) { return localRead(d); }, oldAttachment, newAttachment);
}

// A read that fails at each step: that call fails and the cache stays as it was.
TEST_F(CacheCuts, AFailedReadFailsThatCallAndLeavesTheCacheAsItWas)
{
    const struct {
        const char* what;
        std::function<bool(RecordDatabase&)> call;
        std::function<std::string(RecordDatabase&)> read;
        std::string before;
    } cases[] = {
        {"download", [&](RecordDatabase& d) { return download(d, newAttachment) == yx::kOk; },
         [&](RecordDatabase& d) { return attachmentRead(d); }, oldAttachment},
        {"local copy", [&](RecordDatabase& d) { return copyLocal(d, newAttachment) == yx::kOk; },
         [&](RecordDatabase& d) { return localRead(d); }, oldAttachment},
        {"body read", [&](RecordDatabase& d) { return bodyRead(d) != "(failed)"; },
         [&](RecordDatabase& d) { return bodyRead(d); }, utf16(oldBody)},
        {"attachment read", [&](RecordDatabase& d) { return attachmentRead(d) != "(failed)"; },
         [&](RecordDatabase& d) { return attachmentRead(d); }, oldAttachment},
    };
    for (const auto& c : cases) {
        long reads = 0;
        {
            eraseCache();
            auto database = openDatabase();
            seed(*database);
            Kwd::Host::ReadFaults::Reset();
            EXPECT_TRUE(c.call(*database)) << c.what;
            reads = Kwd::Host::ReadFaults::Steps();
            EXPECT_GT(reads, 0) << c.what;
        }
        for (long read = 1; read <= reads; ++read) {
            eraseCache();
            auto database = openDatabase();
            seed(*database);
            Kwd::Host::ReadFaults::Reset();
            Kwd::Host::ReadFaults::FailAt(read);
            EXPECT_FALSE(c.call(*database)) << c.what << ": read " << read << " failed, the call succeeded";
            Kwd::Host::ReadFaults::Reset();
            EXPECT_EQ(c.read(*database), c.before) << c.what << ": read " << read;
        }
    }
}

// The keys a database hands out, written where the parent can read them whatever the cut.
class CounterCuts : public CommonDatabaseTest {
protected:
    static constexpr uint32_t kBlock = YxChangeKeyCounter::kReservedValues;
    std::string ledger() { return hostPath("/Home/keys.txt"); }
    // Takes keys until the next reserved block's end is crossed; each key's value to the ledger.
    bool takeKeysAcrossABlock(RecordDatabase& database, std::set<uint32_t>* taken)
    {
        std::ofstream out(ledger(), std::ios::app);
        for (uint32_t i = 0; i < kBlock + 2; ++i) {
            YxSyncItemChangeKey* key = database.createItemChangeKey();
            if (!key)
                return false;
            const uint32_t value = static_cast<YxCommonClientSyncItemChangeKey*>(key)->getValue();
            key->release();
            out << value << '\n' << std::flush;
            if (taken)
                taken->insert(value);
        }
        return true;
    }
    std::set<uint32_t> ledgerKeys()
    {
        std::set<uint32_t> keys;
        std::ifstream in(ledger());
        for (uint32_t v; in >> v;)
            keys.insert(v);
        return keys;
    }
};

TEST_F(CounterCuts, ACutWhileTheCounterIsStoredNeverLetsAKeyComeRoundAgain)
{
    long total = 0;
    {
        auto database = openDatabase();
        takeKeysAcrossABlock(*database, nullptr);  // the first lifetime: a counter on storage
        Kwd::Host::WriteFaults::Reset();
        auto second = openDatabase();
        EXPECT_TRUE(takeKeysAcrossABlock(*second, nullptr));
        total = Kwd::Host::WriteFaults::Steps();
        EXPECT_GT(total, 2);
    }
    for (long step : sweepSteps(total, kEveryCut, kSamples)) {
        std::filesystem::remove_all(hostPath("/Home/yx"));
        std::filesystem::remove(ledger());
        takeKeysAcrossABlock(*openDatabase(), nullptr);
        EXPECT_TRUE(cutAt(step, [&] { return takeKeysAcrossABlock(*openDatabase(), nullptr); })) << step;
        const std::set<uint32_t> before = ledgerKeys();
        auto restarted = openDatabase();
        std::set<uint32_t> after;
        ASSERT_TRUE(takeKeysAcrossABlock(*restarted, &after)) << "cut at step " << step;
        for (uint32_t v : after)
            EXPECT_EQ(before.count(v), 0u) << "key " << v << " again after a cut at step " << step;
    }
}

TEST_F(CounterCuts, AFailedStoreOfTheCounterFailsThatKeyOnly)
{
    auto database = openDatabase();
    std::set<uint32_t> taken;
    ASSERT_TRUE(takeKeysAcrossABlock(*database, &taken));
    for (long step = 1;; ++step) {
        // Run up to the next block's end, then fail its store at one step.
        while (static_cast<uint32_t>(*taken.rbegin()) % kBlock != 0)
            ASSERT_TRUE(takeKeysAcrossABlock(*database, &taken));
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        YxSyncItemChangeKey* refused = database->createItemChangeKey();
        const long stepsTaken = Kwd::Host::WriteFaults::Steps();
        Kwd::Host::WriteFaults::Reset();
        if (refused) {
            refused->release();
            EXPECT_GT(step, 3) << "a store that never failed";
            break;
        }
        std::set<uint32_t> next;
        ASSERT_TRUE(takeKeysAcrossABlock(*database, &next)) << "after a failure at step " << step;
        for (uint32_t v : next)
            EXPECT_TRUE(taken.insert(v).second) << "key " << v << " again after a failure at step " << step;
        ASSERT_LT(step, 20) << stepsTaken;
    }
    auto restarted = openDatabase();
    std::set<uint32_t> after;
    ASSERT_TRUE(takeKeysAcrossABlock(*restarted, &after));
    for (uint32_t v : after)
        EXPECT_EQ(taken.count(v), 0u) << "key " << v << " again after a restart";
}

TEST_F(CounterCuts, AFailedReadOfTheCounterHandsOutNoKeyUntilItReads)
{
    std::set<uint32_t> taken;
    ASSERT_TRUE(takeKeysAcrossABlock(*openDatabase(), &taken));
    auto database = openDatabase();
    Kwd::Host::ReadFaults::Reset();
    Kwd::Host::ReadFaults::FailAt(1);
    EXPECT_EQ(database->createItemChangeKey(), nullptr) << "a counter not read could start anywhere";
    Kwd::Host::ReadFaults::Reset();
    std::set<uint32_t> after;
    ASSERT_TRUE(takeKeysAcrossABlock(*database, &after));
    for (uint32_t v : after)
        EXPECT_EQ(taken.count(v), 0u) << "key " << v << " again after a failed read";
}

}  // namespace
