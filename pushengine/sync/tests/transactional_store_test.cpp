// The transactional stores: what the file-backed store writes a Python reader of object files
// reads and the reverse; the files it finds at opening, row by row; a cut at every write step
// of a workload leaves the last committed map or the one before; a failed step fails only
// its own commit.
#include <filesystem>
#include <fstream>
#include <map>

#include "cut_sweep.h"
#include "port_fixture.h"
#include "python_judge.h"
#include "value_json.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/file_utils.h"
#include "yx/sync/transactional_store.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

constexpr YxResult kCorrupted = 0xC0070002;
constexpr const char* kPrimary = "/Home/cfg.bin";
constexpr const char* kTemporary = "/Home/cfg.tmp";

struct StoreDeleter {
    void operator()(IYxTransactionalStore* store) const { destroyYxTransactionalStore(store); }
};
using StorePtr = std::unique_ptr<IYxTransactionalStore, StoreDeleter>;

YxAbstractFile* newFile(const std::string& path)
{
    return YxAbstractFile::instantiate(YxString(path.c_str(), -1, YxStringEncoding::UTF8));
}

// The stored entries of a store, as the tests name them.
using Entries = std::map<std::string, std::string>;

class Stores : public PortTest {
protected:
    YxResult open(StorePtr& store)
    {
        IYxTransactionalStore* made = nullptr;
        const YxResult result = createYxTransactionalStore(newFile(kPrimary), newFile(kTemporary), &made);
        store.reset(made);
        return result;
    }
    StorePtr opened()
    {
        StorePtr store;
        EXPECT_EQ(open(store), 0u);
        return store;
    }
    bool exists(const std::string& path) { return engineFile(path)->exists(); }
    // What the Python reader finds in an object file.
    std::string pythonReads(const std::string& path)
    {
        return askPython("port/tests/judges/objfile_judge.py", {"read " + hostPath(path)})[0];
    }
    void pythonWrites(const std::string& path, const YxObject& value)
    {
        ASSERT_EQ(askPython("port/tests/judges/objfile_judge.py", {"write " + hostPath(path) + " " + toJson(value)})[0],
                  "written");
    }
    // The store's view of the keys that the workloads use.
    static Entries entriesOf(IYxTransactionalStore& store, const std::vector<std::string>& keys)
    {
        Entries entries;
        for (const std::string& key : keys) {
            const YxObject value = store.get(key.c_str());
            if (!value.isNull())
                entries[key] = toJson(value);
        }
        return entries;
    }
};

YxArrayMap mapOf(const std::vector<std::pair<const char*, YxObject>>& entries)
{
    YxArrayMap map;
    for (const auto& [key, value] : entries)
        map.put(yx::sync::storeKey(key), value);
    return map;
}

}  // namespace

TEST_F(Stores, AFreshStoreCreatesThePrimaryHoldingAnEmptyMapAndNoTemporary)
{
    StorePtr store = opened();
    EXPECT_TRUE(exists(kPrimary));
    EXPECT_FALSE(exists(kTemporary));
    EXPECT_EQ(pythonReads(kPrimary), "ok " + toJson(YxArrayMap()));
    EXPECT_TRUE(store->get("anything").isNull());
}

TEST_F(Stores, WhatTheStoreCommitsPythonReadsAndWhatPythonWritesTheStoreLoads)
{
    RandomValues random(68);
    std::vector<std::pair<const char*, YxObject>> entries;
    static const char* const kKeys[] = {"accounts", "cfg_ver", "next_id", "dev_prof", "weekedays_array", "internal"};
    for (const char* key : kKeys)
        entries.emplace_back(key, random.tree(3));
    {
        StorePtr store = opened();
        for (const auto& [key, value] : entries)
            ASSERT_EQ(store->put(key, value), 0u);
        ASSERT_EQ(store->remove("cfg_ver"), 0u);
        ASSERT_EQ(store->commit(), 0u);
    }
    entries.erase(entries.begin() + 1);
    EXPECT_EQ(pythonReads(kPrimary), "ok " + toJson(mapOf(entries)));
    EXPECT_FALSE(exists(kTemporary));

    const YxArrayMap fromPython = mapOf({{"a", random.tree(3)}, {"b", YxBlob()}, {"c", YxInteger(-5)}});
    pythonWrites(kPrimary, fromPython);
    StorePtr store = opened();
    for (const char* key : {"a", "b", "c"})
        EXPECT_EQ(toJson(store->get(key)), toJson(fromPython.get(yx::sync::storeKey(key)))) << key;
}

TEST_F(Stores, ACommitWithNothingChangedTouchesNoFile)
{
    StorePtr store = opened();
    ASSERT_EQ(store->put("k", YxInteger(1)), 0u);
    ASSERT_EQ(store->commit(), 0u);
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::FailAt(1);  // any file step would fail the commit
    EXPECT_EQ(store->commit(), 0u);
    EXPECT_EQ(store->rollback(), 0u);
    EXPECT_EQ(Kwd::Host::WriteFaults::Steps(), 0);
}

// A link planted at the primary's name or at the temporary's is never written through:
// whether it dangles, names another file of the root, is relative or leads out of it, the
// commit succeeds, the primary is a plain file holding the new map, and what the link named
// stays as it was (or missing).
TEST_F(Stores, ALinkPlantedAtTheStoresNamesIsNeverWrittenThrough)
{
    const std::string inRoot = hostPath("/Home/elsewhere.bin");
    const std::string outsideRoot = (std::filesystem::path(hostPath("/Home")).parent_path() / "beyond.bin").string();
    struct Row {
        const char* plant;
        std::string target;  // as the link holds it
        std::string named;   // the host file it names
        bool targetThere;
    } rows[] = {
        {kTemporary, inRoot, inRoot, false},
        {kTemporary, inRoot, inRoot, true},
        {kTemporary, "elsewhere.bin", inRoot, false},
        {kTemporary, "elsewhere.bin", inRoot, true},
        {kTemporary, outsideRoot, outsideRoot, false},
        {kTemporary, outsideRoot, outsideRoot, true},
        {kPrimary, inRoot, inRoot, false},
        {kPrimary, inRoot, inRoot, true},
        {kPrimary, "elsewhere.bin", inRoot, true},
        {kPrimary, outsideRoot, outsideRoot, false},
        {kPrimary, outsideRoot, outsideRoot, true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.plant) + " -> " + row.target + (row.targetThere ? "" : " (dangling)"));
        std::filesystem::remove(hostPath(kTemporary));
        std::filesystem::remove(row.named);
        if (row.targetThere)
            std::ofstream(row.named, std::ios::binary) << "theirs";
        StorePtr store = opened();
        ASSERT_TRUE(store);
        std::filesystem::remove(hostPath(row.plant));
        std::filesystem::create_symlink(row.target, hostPath(row.plant));
        ASSERT_EQ(store->put("n", YxInteger(++n)), 0u);
        EXPECT_EQ(store->commit(), 0u);
        store.reset();
        EXPECT_FALSE(std::filesystem::is_symlink(hostPath(kPrimary)));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(hostPath(kTemporary))));
        EXPECT_EQ(toJson(opened()->get("n")), toJson(YxInteger(n)));
        EXPECT_EQ(std::filesystem::exists(row.named), row.targetThere);
        if (row.targetThere) {
            std::ifstream file(row.named, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "theirs");
        }
        std::filesystem::remove(row.named);
    }
}

// Each row: what lies beside the good primary as the temporary file, and what the next open
// does with it. A damaged temporary is a commit cut short; an intact one is the newer state.
TEST_F(Stores, TheFilesFoundAtOpeningDecideTheContents)
{
    const YxArrayMap older = mapOf({{"v", YxInteger(1)}});
    const YxArrayMap newer = mapOf({{"v", YxInteger(2)}});
    std::string good;
    {
        putHostBytes(kPrimary, "");
        ASSERT_EQ(YxFileUtils::writeToBinaryFile(engineFile(kTemporary).get(), newer), 0u);
        good = hostBytes(kTemporary);
    }
    const auto flipped = [&](size_t at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 1);
        return bytes;
    };
    struct Row {
        const char* why;
        bool primary;
        std::string temporary;  // empty: none
        YxResult opens;
        int value;  // what "v" holds after the open
    };
    const Row rows[] = {
        {"intact temporary beside the primary: the newer state", true, good, 0, 2},
        {"temporary alone: renamed and loaded", false, good, 0, 2},
        {"bad magic", true, flipped(0), 0, 1},
        {"bad version", true, flipped(4), 0, 1},
        {"bad hash", true, flipped(8), 0, 1},
        {"bad size field", true, flipped(12), 0, 1},
        {"cut short", true, good.substr(0, good.size() - 1), 0, 1},
        {"longer than its size", true, good + "x", 0, 1},
        {"empty", true, std::string("\0", 0), 0, 1},
        {"damaged temporary alone: no commit ever completed", false, flipped(8), 0, 0},
        {"primary alone", true, "", 0, 1},
    };
    std::vector<std::string> pythonLines, expected;
    for (const Row& row : rows) {
        engineFile(kPrimary)->deleteFile();
        engineFile(kTemporary)->deleteFile();
        if (row.primary) {
            ASSERT_EQ(YxFileUtils::writeToBinaryFile(engineFile(kPrimary).get(), older), 0u);
        }
        if (!row.temporary.empty() || std::string(row.why) == "empty")
            putHostBytes(kTemporary, row.temporary);
        StorePtr store;
        EXPECT_EQ(open(store), row.opens) << row.why;
        ASSERT_TRUE(store) << row.why;
        EXPECT_EQ(store->get("v").isNull() ? 0 : YxInteger(store->get("v")).getValue(), row.value) << row.why;
        EXPECT_FALSE(exists(kTemporary)) << row.why;
        const std::string kept = "/Home/row-" + std::to_string(expected.size()) + ".bin";
        putHostBytes(kept, hostBytes(kPrimary));
        pythonLines.push_back("read " + hostPath(kept));
        expected.push_back("ok " + toJson(row.value ? (row.value == 1 ? older : newer) : YxArrayMap()));
    }
    EXPECT_EQ(askPython("port/tests/judges/objfile_judge.py", pythonLines), expected);
}

TEST_F(Stores, APrimaryThatIsNoMapOrDamagedIsNotHandedOut)
{
    ASSERT_EQ(YxFileUtils::writeToBinaryFile(engineFile(kPrimary).get(), YxInteger(3)), 0u);
    StorePtr store;
    EXPECT_EQ(open(store), kCorrupted);
    EXPECT_FALSE(store);
    putHostBytes(kPrimary, "QBIN");
    EXPECT_EQ(open(store), kCorrupted);
    EXPECT_FALSE(store);
    EXPECT_TRUE(exists(kPrimary));  // never deleted without an intact replacement
}

TEST_F(Stores, CreationRefusesMissingArguments)
{
    IYxTransactionalStore* store = reinterpret_cast<IYxTransactionalStore*>(1);
    EXPECT_EQ(createYxTransactionalStore(nullptr, newFile(kTemporary), &store), 0xC0010002u);
    EXPECT_EQ(store, nullptr);
    EXPECT_EQ(createYxTransactionalStore(newFile(kPrimary), nullptr, &store), 0xC0010002u);
    EXPECT_EQ(createYxTransactionalStore(newFile(kPrimary), newFile(kTemporary), nullptr), 0xC0010002u);
    EXPECT_EQ(createYxMemTransactionalStore(nullptr), 0xC0010002u);
    EXPECT_FALSE(exists(kPrimary));
    destroyYxTransactionalStore(nullptr);
}

TEST_F(Stores, StreamsCarryBlobsRawAndOtherValuesWithTheirType)
{
    StorePtr store = opened();
    const unsigned char bytes[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(store->put("blob", YxBlob(bytes, sizeof bytes)), 0u);
    ASSERT_EQ(store->put("int", YxInteger(258)), 0u);
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(store->get("blob", &out), 0u);
    EXPECT_EQ(hexOf(out.getBuffer(), out.getLength()), "000102ff");
    YxDynamicBufferOutputStream typed;
    EXPECT_EQ(store->get("int", &typed), 0u);
    EXPECT_EQ(hexOf(typed.getBuffer(), typed.getLength()), "0400000102");
    YxDynamicBufferOutputStream none;
    EXPECT_EQ(store->get("missing", &none), 0xC0010005u);
    EXPECT_EQ(none.getLength(), 0u);

    // A stream longer than the first buffer and not a multiple of the pieces.
    std::string long_(3001, 'x');
    for (size_t i = 0; i < long_.size(); ++i)
        long_[i] = static_cast<char>(i * 7);
    YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(long_.data()),
                                 static_cast<uint32_t>(long_.size()));
    ASSERT_EQ(store->put("streamed", &in), 0u);
    const YxBlob kept(store->get("streamed"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.getData()), kept.getSize()), long_);
}

namespace {

// Gives some bytes, then fails.
class FailingStream : public YxMemoryBufferInputStream {
public:
    FailingStream() : YxMemoryBufferInputStream(bytes_, sizeof bytes_) {}
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override
    {
        if (++reads_ == 3) {
            *got = 0;
            return 0xC0020001;
        }
        return YxMemoryBufferInputStream::read(buffer, count < 100 ? count : 100, got);
    }

private:
    unsigned char bytes_[1000] = {};
    int reads_ = 0;
};

}  // namespace

TEST_F(Stores, AFailingStreamStoresNothing)
{
    StorePtr store = opened();
    ASSERT_EQ(store->put("k", YxInteger(1)), 0u);
    FailingStream in;
    EXPECT_EQ(store->put("k", &in), 0xC0020001u);
    EXPECT_EQ(toJson(store->get("k")), toJson(YxInteger(1)));
}

TEST_F(Stores, RollbackBringsBackTheCommittedMap)
{
    StorePtr store = opened();
    ASSERT_EQ(store->put("kept", YxInteger(1)), 0u);
    ASSERT_EQ(store->commit(), 0u);
    ASSERT_EQ(store->put("kept", YxInteger(2)), 0u);
    ASSERT_EQ(store->put("new", YxInteger(3)), 0u);
    ASSERT_EQ(store->remove("kept"), 0u);
    EXPECT_EQ(store->rollback(), 0u);
    EXPECT_EQ(entriesOf(*store, {"kept", "new"}), (Entries{{"kept", toJson(YxInteger(1))}}));
}

TEST(MemoryStore, PendingChangesShowAtOnceAndLastOnlyThroughACommit)
{
    IYxTransactionalStore* made = nullptr;
    ASSERT_EQ(createYxMemTransactionalStore(&made), 0u);
    StorePtr store(made);
    ASSERT_EQ(store->put("a", YxInteger(1)), 0u);
    ASSERT_EQ(store->put("b", YxInteger(2)), 0u);
    ASSERT_EQ(store->commit(), 0u);

    ASSERT_EQ(store->remove("a"), 0u);
    EXPECT_TRUE(store->get("a").isNull());
    ASSERT_EQ(store->put("b", YxInteger(20)), 0u);
    EXPECT_EQ(YxInteger(store->get("b")).getValue(), 20);
    ASSERT_EQ(store->rollback(), 0u);
    EXPECT_EQ(YxInteger(store->get("a")).getValue(), 1);
    EXPECT_EQ(YxInteger(store->get("b")).getValue(), 2);

    ASSERT_EQ(store->put("a", YxInteger(10)), 0u);
    ASSERT_EQ(store->remove("a"), 0u);  // the later change wins
    ASSERT_EQ(store->remove("b"), 0u);
    ASSERT_EQ(store->put("b", YxInteger(21)), 0u);
    ASSERT_EQ(store->commit(), 0u);
    EXPECT_TRUE(store->get("a").isNull());
    EXPECT_EQ(YxInteger(store->get("b")).getValue(), 21);
    EXPECT_EQ(store->rollback(), 0u);
    EXPECT_EQ(YxInteger(store->get("b")).getValue(), 21);

    YxDynamicBufferOutputStream out;
    EXPECT_EQ(store->get("a", &out), 0xC0010005u);
}

// ---- cuts and failures at every write step ----

namespace {

// Three commits, each changing the map: the map after each is the workload's state n.
const std::vector<std::string> kWorkloadKeys = {"n", "gone", "blob"};

void putState(IYxTransactionalStore& store, int n)
{
    store.put("n", YxInteger(n));
    if (n == 1)
        store.put("gone", YxString(u"soon removed"));
    if (n == 2) {
        store.remove("gone");
        store.put("blob", YxBlob(reinterpret_cast<const unsigned char*>("0123456789"), 10));
    }
}

Entries stateEntries(int n)
{
    if (n < 0)
        return {};
    Entries entries{{"n", toJson(YxInteger(n))}};
    if (n == 1)
        entries["gone"] = toJson(YxString(u"soon removed"));
    if (n == 2)
        entries["blob"] = toJson(YxBlob(reinterpret_cast<const unsigned char*>("0123456789"), 10));
    return entries;
}

}  // namespace

class StoreFaults : public Stores {
protected:
    // Opens (creating the files), then commits states 0, 1 and 2; the steps taken when each
    // commit has ended (the open's own commit first).
    std::vector<long> workload()
    {
        std::vector<long> ends;
        StorePtr store;
        if (yx::failed(open(store)))
            return ends;
        ends.push_back(Kwd::Host::WriteFaults::Steps());
        for (int n = 0; n <= 2; ++n) {
            putState(*store, n);
            if (yx::failed(store->commit()))
                return ends;
            ends.push_back(Kwd::Host::WriteFaults::Steps());
        }
        return ends;
    }
    void removeFiles()
    {
        engineFile(kPrimary)->deleteFile();
        engineFile(kTemporary)->deleteFile();
    }
};

// The run ends at each write step in turn (in a child, as a power cut would end it): the next
// open always succeeds and gives the state of the last commit that ended or of the one the cut
// fell in, never a mix, and leaves no temporary file behind.
TEST_F(StoreFaults, ACutAtAnyWriteStepLeavesTheLastCommittedMapOrTheOneBefore)
{
    removeFiles();
    Kwd::Host::WriteFaults::Reset();
    const std::vector<long> ends = workload();
    ASSERT_EQ(ends.size(), 4u);
    std::vector<std::string> pythonLines;
    bool done = false;
    for (long step = 1; !done; ++step) {
        ASSERT_LT(step, 100);
        removeFiles();
        const bool cut = cutAt(step, [&] { return workload().size() == 4; });
        done = !cut;
        // The commit the cut fell in: state n - 1 (the open's empty map as -1) or n.
        int n = 0;
        while (n < 3 && step > ends[static_cast<size_t>(n)])
            ++n;
        StorePtr store;
        ASSERT_EQ(open(store), 0u) << "step " << step;
        const Entries found = entriesOf(*store, kWorkloadKeys);
        if (!cut) {
            EXPECT_EQ(found, stateEntries(2));
        } else {
            EXPECT_TRUE(found == stateEntries(n - 2) || found == stateEntries(n - 1))
                << "step " << step << " in commit " << n;
        }
        EXPECT_FALSE(exists(kTemporary)) << "step " << step;
        const std::string kept = "/Home/after-cut-" + std::to_string(step) + ".bin";
        putHostBytes(kept, hostBytes(kPrimary));
        pythonLines.push_back("read " + hostPath(kept));
    }
    for (const std::string& answer : askPython("port/tests/judges/objfile_judge.py", pythonLines))
        EXPECT_EQ(answer.substr(0, 3), "ok ") << answer;
}

// Each write step fails in turn: that commit (and only it) reports the failure and stays
// pending; the files hold the state before it (or, when only the final rename failed, the
// verified new one beside no primary), and the next commit writes it.
TEST_F(StoreFaults, AFailedStepFailsItsCommitOnly)
{
    StorePtr store = opened();
    putState(*store, 0);
    ASSERT_EQ(store->commit(), 0u);
    bool done = false;
    for (long step = 1; !done; ++step) {
        ASSERT_LT(step, 20);
        putState(*store, 1);
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult failedCommit = store->commit();
        done = Kwd::Host::WriteFaults::Steps() < step;
        Kwd::Host::WriteFaults::Reset();
        if (done) {
            EXPECT_EQ(failedCommit, 0u);
            break;
        }
        EXPECT_EQ(failedCommit, 0xC0010004u) << "step " << step;
        {
            StorePtr reopened;
            ASSERT_EQ(open(reopened), 0u) << "step " << step;
            const Entries found = entriesOf(*reopened, kWorkloadKeys);
            EXPECT_TRUE(found == stateEntries(0) || found == stateEntries(1)) << "step " << step;
        }
        EXPECT_EQ(store->commit(), 0u) << "step " << step;  // still dirty: written now
        StorePtr reopened;
        ASSERT_EQ(open(reopened), 0u);
        EXPECT_EQ(entriesOf(*reopened, kWorkloadKeys), stateEntries(1)) << "step " << step;
        putState(*store, 0);
        store->remove("gone");
        ASSERT_EQ(store->commit(), 0u);
    }
}

// Short of memory at any step of a put and a commit: the put or the commit says so, and the
// files hold the old map or the new one.
TEST_F(StoreFaults, RunningOutOfMemoryAtEachStepNeverLosesTheCommittedMap)
{
    StorePtr store = opened();
    putState(*store, 0);
    ASSERT_EQ(store->commit(), 0u);
    YxResult put = 0, committed = 0;
    const int runs = yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            put = store->put("n", YxInteger(1));
            committed = yx::succeeded(put) ? store->commit() : put;
        },
        [&](bool failedRun) {
            yx::testing::allowAllocations();
            StorePtr reopened;
            ASSERT_EQ(open(reopened), 0u);
            const Entries found = entriesOf(*reopened, kWorkloadKeys);
            if (!failedRun || committed == 0)
                EXPECT_EQ(found, (Entries{{"n", toJson(YxInteger(1))}}));
            else
                EXPECT_TRUE(found == stateEntries(0) || found == (Entries{{"n", toJson(YxInteger(1))}}));
            store->rollback();  // back to what the files hold, for the next run
            putState(*store, 0);
            ASSERT_EQ(store->commit(), 0u);
        });
    EXPECT_GT(runs, 3);
}

// Short of memory at any step of a put or a removal, in either kind of store: the change is
// made under its own key, or the call says it failed.
TEST_F(StoreFaults, APutOrRemovalShortOfMemoryChangesItsKeyOrFails)
{
    IYxTransactionalStore* inMemory = nullptr;
    ASSERT_EQ(createYxMemTransactionalStore(&inMemory), 0u);
    const StorePtr stores[] = {opened(), StorePtr(inMemory)};
    for (const StorePtr& store : stores) {
        for (int64_t n = 0;; ++n) {
            ASSERT_EQ(store->put("k", YxInteger(1)), 0u);
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(n);
            const YxResult removed = store->remove("k");
            const bool reached = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
            if (removed == 0) {
                EXPECT_TRUE(store->get("k").isNull()) << "allocation " << n;
            }
            if (!reached)
                break;
        }
        for (int64_t n = 0;; ++n) {
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(n);
            const YxResult put = store->put("p", YxInteger(static_cast<int32_t>(n)));
            const bool reached = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
            if (put == 0) {
                EXPECT_EQ(toJson(store->get("p")), toJson(YxInteger(static_cast<int32_t>(n)))) << "allocation " << n;
            }
            EXPECT_TRUE(store->get("").isNull()) << "allocation " << n;
            if (!reached)
                break;
        }
    }
}

// Short of memory at any step of making a store of either kind: none is handed out, or one
// that works.
TEST_F(StoreFaults, ACreationShortOfMemoryHandsOutNoStoreOrAWholeOne)
{
    const auto works = [](IYxTransactionalStore* store) {
        yx::testing::allowAllocations();
        EXPECT_EQ(store->put("k", YxInteger(1)), 0u);
        EXPECT_EQ(store->commit(), 0u);
        EXPECT_EQ(toJson(store->get("k")), toJson(YxInteger(1)));
    };
    removeFiles();
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            IYxTransactionalStore* made = nullptr;
            const YxResult result = createYxMemTransactionalStore(&made);
            EXPECT_EQ(result == 0, made != nullptr);
            if (made)
                works(StorePtr(made).get());
        },
        [](bool) {});
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            StorePtr store;
            const YxResult result = open(store);
            EXPECT_EQ(result == 0, store != nullptr);
            if (store)
                works(store.get());
        },
        [&](bool) { removeFiles(); });
}
