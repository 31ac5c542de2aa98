// The transaction log: its rows of folding and rejection, the default merger's table, what
// the store file holds after each commit as a Python reading of the layout finds it, the
// damaged logs an open finds, and a cut or a failure at every write step of a workload.
#include <filesystem>
#include <numeric>
#include <random>
#include <vector>

#include "cut_sweep.h"
#include "log_lines.h"
#include "port_fixture.h"
#include "python_judge.h"
#include "tx_log_scan.h"
#include "yx/sync/sync_tx_log.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

constexpr const char* kLogPrimary = "/Home/txlog.bin";
constexpr const char* kLogTemporary = "/Home/txlog.tmp";
constexpr const char* kTxJudge = "sync/tests/judges/txlog_judge.py";
constexpr YxResult kRejected = 0xC0010004;

YxSyncItem change(int32_t id, uint16_t local, uint32_t updateType, bool withData = true, uint16_t remote = 0)
{
    YxSyncItem item(7, id, local, remote, 101);
    item.setUpdateType(updateType);
    if (withData) {
        YxSyncItemData data;
        data.setRequestId(local);
        item.setItemData(data);
    }
    return item;
}

// As the Python judge describes an entry: STATE:ID:LOCAL:EARLIEST:REMOTE:TYPE[:data][:eRESULT].
std::string describe(const YxObjectList& entries)
{
    std::string text;
    for (uint32_t i = 0; i < entries.getSize(); ++i) {
        const YxIntArrayMap entry(entries.getAt(i));
        const YxSyncItem item(entry.getIntArrayMap(YxSyncTxLog::kEntryChange));
        char line[96];
        snprintf(line, sizeof line, "%s%d:%d:%u:%u:%u:%u", i ? "," : "", entry.getInt(YxSyncTxLog::kEntryState, 0),
                 item.getId(), item.getLocalChangeCount(), item.getEarliestLocalChangeCount(),
                 item.getRemoteChangeCount(), item.getUpdateType());
        text += line;
        if (!item.getItemData().isNull())
            text += ":data";
        const YxError error = entry.getError(YxSyncTxLog::kEntryError);
        if (!error.isNull()) {
            snprintf(line, sizeof line, ":e%x", error.getResult());
            text += line;
        }
    }
    return text;
}

struct LogStoreDeleter {
    void operator()(IYxTransactionalStore* store) const { destroyYxTransactionalStore(store); }
};
using LogStorePtr = std::unique_ptr<IYxTransactionalStore, LogStoreDeleter>;

class TxLogs : public PortTest {
protected:
    // The store over the log's files, and the log over it.
    struct Opened {
        LogStorePtr store;
        std::unique_ptr<YxSyncTxLog> log;
        YxResult result = 1;
    };
    // With a failure let in, a store that could not be made leaves the log null.
    Opened open(bool storeMayFail = false)
    {
        Opened opened;
        IYxTransactionalStore* made = nullptr;
        const YxResult created =
            createYxTransactionalStore(engineFile(kLogPrimary).release(), engineFile(kLogTemporary).release(), &made);
        if (!storeMayFail) {
            EXPECT_EQ(created, 0u);
        }
        opened.result = created;
        opened.store.reset(made);
        if (made)
            opened.log = std::make_unique<YxSyncTxLog>(made, &merger, &opened.result);
        return opened;
    }
    void removeFiles()
    {
        engineFile(kLogPrimary)->deleteFile();
        engineFile(kLogTemporary)->deleteFile();
    }
    // The primary as it stands, kept under a name of its own for the Python reader.
    std::string keep(const std::string& name)
    {
        const std::string kept = "/Home/" + name + ".bin";
        putHostBytes(kept, hostBytes(kLogPrimary));
        return "read " + hostPath(kept);
    }
    void storeRaw(const YxObject& value)
    {
        removeFiles();
        IYxTransactionalStore* made = nullptr;
        ASSERT_EQ(
            createYxTransactionalStore(engineFile(kLogPrimary).release(), engineFile(kLogTemporary).release(), &made),
            0u);
        LogStorePtr store(made);
        store->put(YxSyncTxLog::kStoreKey, value);
        ASSERT_EQ(store->commit(), 0u);
    }

    YxLogChangeMerger merger;
};

struct LogRow {
    const char* name;
    std::function<void(YxSyncTxLog&)> ops;
    const char* log0;
};

}  // namespace

TEST_F(TxLogs, ChangesFoldAsTheRowsSayAndTheFileHoldsWhatMemoryHolds)
{
    const YxError rejected(104, kRejected);
    const LogRow rows[] = {
        {"add then change: one add with the data",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_ADD));
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_CHANGE));
         },
         "1:1:2:1:0:1:data"},
        {"add without data then change: an add without data",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_ADD, false));
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_CHANGE));
         },
         "1:1:2:1:0:1"},
        {"change then delete: two",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_DELETE, false));
         },
         "1:1:1:1:0:2:data,1:1:2:2:0:3"},
        {"delete then prune: one delete",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_DELETE, false));
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_PRUNE, false));
         },
         "1:1:2:1:0:3"},
        {"prune then delete: one delete",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_PRUNE, false));
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_DELETE, false));
         },
         "1:1:2:1:0:3"},
        {"prune then prune: still a prune, never a delete on the server",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_PRUNE, false));
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_PRUNE, false));
         },
         "1:1:2:1:0:6"},
        {"a change after a sent one is appended",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
             log.setState(0, change(1, 1, YX_SYNC_UPDATE_CHANGE), YX_SYNC_ITEM_STATE_SENT);
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_CHANGE));
         },
         "2:1:1:1:0:2:data,1:1:2:2:0:2:data"},
        {"other items stay apart",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
             log.logChange(0, change(2, 1, YX_SYNC_UPDATE_CHANGE));
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_CHANGE));
         },
         "1:1:2:1:0:2:data,1:2:1:1:0:2:data"},
        {"two pending and no failed: the third is appended",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_DELETE, false));
             log.logChange(0, change(1, 3, YX_SYNC_UPDATE_CHANGE));
         },
         "1:1:1:1:0:2:data,1:1:2:2:0:3,1:1:3:3:0:2:data"},
        {"merged entries keep the highest count and the lowest start",
         [](YxSyncTxLog& log) {
             YxSyncItem older = change(1, 5, YX_SYNC_UPDATE_CHANGE);
             older.setLocalChangeCountStart(3);
             log.logChange(0, older);
             log.logChange(0, change(1, 4, YX_SYNC_UPDATE_CHANGE));
         },
         "1:1:5:3:0:2:data"},
        {"a rejection with a later pending change: one pending entry holding both",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
             log.setState(0, change(1, 1, 0), YX_SYNC_ITEM_STATE_SENT);
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_CHANGE));
             log.logError(0, change(1, 1, 0), YxError(104, kRejected));
         },
         "1:1:2:1:0:2:data"},
        {"a rejection with later sent changes folds them in",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
             log.setState(0, change(1, 1, 0), YX_SYNC_ITEM_STATE_SENT);
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_CHANGE));
             log.setState(0, change(1, 2, 0), YX_SYNC_ITEM_STATE_SENT);
             log.logChange(0, change(2, 1, YX_SYNC_UPDATE_CHANGE));
             log.logError(0, change(1, 1, 0), YxError(104, kRejected));
         },
         "3:1:2:1:0:2:data:ec0010004,1:2:1:1:0:2:data"},
        {"a rejection without a later pending change: failed with the error",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
             log.setState(0, change(1, 1, 0), YX_SYNC_ITEM_STATE_SENT);
             log.logError(0, change(1, 1, 0), YxError(104, kRejected));
         },
         "3:1:1:1:0:2:data:ec0010004"},
        {"a change after a failed one takes its place and drops the error",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
             log.logError(0, change(1, 1, 0), YxError(104, kRejected));
             log.logChange(0, change(2, 1, YX_SYNC_UPDATE_ADD));
             log.logChange(0, change(1, 2, YX_SYNC_UPDATE_DELETE, false));
         },
         "1:1:2:1:0:3:data,1:2:1:1:0:1:data"},
        {"sent entries go back to pending, memory only until the next write-back",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
             log.logChange(0, change(2, 1, YX_SYNC_UPDATE_CHANGE));
             log.setState(0, change(1, 1, 0), YX_SYNC_ITEM_STATE_SENT);
             log.setState(0, change(2, 1, 0), YX_SYNC_ITEM_STATE_SENT);
             EXPECT_TRUE(log.resetPendingSends(0));
             EXPECT_FALSE(log.resetPendingSends(0));
             EXPECT_TRUE(log.resetForResendToRemote(0, 2, 9));
             EXPECT_FALSE(log.resetForResendToRemote(0, 3));
             log.commit();
         },
         "1:1:1:1:0:2:data,1:2:1:1:9:2:data"},
        {"a confirmed change leaves",
         [](YxSyncTxLog& log) {
             log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
             log.logChange(0, change(2, 1, YX_SYNC_UPDATE_CHANGE));
             EXPECT_EQ(log.removeChange(0, change(1, 1, 0)), 0u);
             EXPECT_EQ(log.removeChange(0, change(1, 1, 0)), yx::kNotFound);
             EXPECT_EQ(log.removeChange(0, change(2, 1, 0), 1), yx::kNotFound);
         },
         "1:2:1:1:0:2:data"},
    };
    std::vector<std::string> reads, expected;
    for (const LogRow& row : rows) {
        removeFiles();
        Opened opened = open();
        ASSERT_EQ(opened.result, 0u) << row.name;
        row.ops(*opened.log);
        EXPECT_EQ(describe(opened.log->getAllChanges(0)), row.log0) << row.name;
        reads.push_back(keep("row" + std::to_string(reads.size())));
        expected.push_back(std::string("ok 0=") + row.log0);
        // What the next open finds is what memory held.
        Opened again = open();
        EXPECT_EQ(describe(again.log->getAllChanges(0)), row.log0) << row.name;
    }
    EXPECT_EQ(askPython(kTxJudge, reads), expected);
}

TEST_F(TxLogs, LookupsAndCountsReadTheLogInOrder)
{
    removeFiles();
    Opened opened = open();
    YxSyncTxLog& log = *opened.log;
    EXPECT_TRUE(log.getAllChanges(0).isEmpty());
    EXPECT_FALSE(log.getAllChanges(0).isNull());
    log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
    log.logChange(0, change(2, 1, YX_SYNC_UPDATE_ADD));
    log.logChange(0, change(1, 2, YX_SYNC_UPDATE_DELETE, false));
    log.logChange(1, change(1, 9, YX_SYNC_UPDATE_ADD));
    log.setState(0, change(2, 1, 0), YX_SYNC_ITEM_STATE_SENT);
    EXPECT_EQ(log.getChangeCount(0, YX_SYNC_ITEM_STATE_PENDING), 2u);
    EXPECT_EQ(log.getChangeCount(0, YX_SYNC_ITEM_STATE_SENT), 1u);
    EXPECT_FALSE(log.hasChanges(0, YX_SYNC_ITEM_STATE_FAILED));
    EXPECT_TRUE(log.hasChanges(1, YX_SYNC_ITEM_STATE_PENDING));
    EXPECT_EQ(log.getChangeCount(2, YX_SYNC_ITEM_STATE_PENDING), 0u);
    uint32_t from = 1;
    EXPECT_EQ(log.getFirstChange(0, YX_SYNC_ITEM_STATE_PENDING, &from).getLocalChangeCount(), 2);
    EXPECT_EQ(from, 2u);
    from = 3;
    EXPECT_TRUE(log.getFirstChange(0, YX_SYNC_ITEM_STATE_PENDING, &from).isNull());
    EXPECT_EQ(from, 3u);
    YxSyncItem found;
    from = 1;
    EXPECT_EQ(log.getChange(0, 1, &from, &found), 0u);
    EXPECT_EQ(from, 2u);
    EXPECT_EQ(found.getUpdateType(), static_cast<uint32_t>(YX_SYNC_UPDATE_DELETE));
    EXPECT_EQ(log.getChange(0, 3, &from, &found), yx::kNotFound);
    EXPECT_EQ(log.getMostRecentChange(0, 1, &found), 0u);
    EXPECT_EQ(found.getLocalChangeCount(), 2);
    EXPECT_EQ(log.getMostRecentChange(0, 5, &found), yx::kNotFound);
    EXPECT_EQ(log.getState(0, change(2, 1, 0)), YX_SYNC_ITEM_STATE_SENT);
    EXPECT_EQ(log.getState(0, change(2, 1, 0), 2), 0);
    EXPECT_EQ(log.getState(0, change(2, 1, 0, true, 4)), 0) << "the remote count is part of the match";
    EXPECT_EQ(log.setState(0, change(9, 1, 0), YX_SYNC_ITEM_STATE_SENT), yx::kNotFound);
    // A state an open would not keep is refused: the entry would be gone after a restart.
    for (const int32_t unknown : {0, 4, -1}) {
        EXPECT_EQ(log.setState(0, change(2, 1, 0), static_cast<YxSyncItemState>(unknown)), yx::kInvalidParameter);
        EXPECT_EQ(log.getState(0, change(2, 1, 0)), YX_SYNC_ITEM_STATE_SENT) << unknown;
    }
    EXPECT_EQ(log.logError(0, change(9, 1, 0), YxError(104)), yx::kNotFound);
    EXPECT_EQ(log.obliterate(), 0u);
    EXPECT_TRUE(log.getAllChanges(0).isEmpty());
    EXPECT_EQ(askPython(kTxJudge, {keep("obliterated")}), std::vector<std::string>{"ok "});
}

namespace {

// Says the two became one but hands back nothing, as a manager's own doMerge does.
class ClaimsWithoutResult : public YxLogChangeMerger {
public:
    int merge(uint16_t, const YxSyncItem&, const YxSyncItem&, YxSyncItem& result, bool) override
    {
        result = YxSyncItem(YxObject());
        return 1;
    }
};

}  // namespace

TEST_F(TxLogs, AMergeWithoutAResultKeepsBothChanges)
{
    removeFiles();
    Opened opened = open();
    ClaimsWithoutResult claims;
    YxResult result = 1;
    YxSyncTxLog log(opened.store.get(), &claims, &result);
    ASSERT_EQ(result, 0u);
    log.logChange(0, change(1, 1, YX_SYNC_UPDATE_CHANGE));
    log.logChange(0, change(1, 2, YX_SYNC_UPDATE_CHANGE));
    log.logError(0, change(1, 1, 0), YxError(104, kRejected));
    log.logChange(0, change(1, 3, YX_SYNC_UPDATE_CHANGE));
    EXPECT_EQ(describe(log.getAllChanges(0)), "3:1:1:1:0:2:data:ec0010004,1:1:2:2:0:2:data,1:1:3:3:0:2:data");
}

TEST_F(TxLogs, ANullChangeIsRefusedWithItsLine)
{
    removeFiles();
    Opened opened = open();
    LogLines* lines = new LogLines("sync.txlog");
    EXPECT_EQ(opened.log->logChange(0, YxSyncItem(YxObject())), yx::kInvalidParameter);
    const std::vector<std::string> logged = lines->lines;
    lines->detach();
    EXPECT_EQ(logged, std::vector<std::string>{"Trying to log a null change to the transaction log, this would cause "
                                               "later spinning and invalid operation so ignoring"});
    EXPECT_TRUE(opened.log->getAllChanges(0).isEmpty());
}

// A missing log, or one of the wrong type, starts empty and is written at once; stored
// entries that cannot be used are dropped, each with its line.
TEST_F(TxLogs, AnOpenStartsEmptyOverAMissingOrDamagedLog)
{
    removeFiles();
    {
        Opened opened = open();
        EXPECT_EQ(opened.result, 0u);
    }
    EXPECT_EQ(askPython(kTxJudge, {keep("fresh")}), std::vector<std::string>{"ok "});
    storeRaw(YxObjectList());
    {
        Opened opened = open();
        EXPECT_EQ(opened.result, 0u);
        EXPECT_TRUE(opened.log->getAllChanges(0).isEmpty());
    }
    EXPECT_EQ(askPython(kTxJudge, {keep("was-a-list")}), std::vector<std::string>{"ok "});

    auto entry = [](const YxObject& state, const YxObject& item) {
        YxIntArrayMap e;
        e.put(YxSyncTxLog::kEntryState, state);
        e.put(YxSyncTxLog::kEntryChange, item);
        return e;
    };
    YxObjectList entries;
    entries.add(entry(YxInteger(1), change(1, 1, YX_SYNC_UPDATE_CHANGE)));
    entries.add(entry(YxString(u"1"), change(2, 1, YX_SYNC_UPDATE_CHANGE)));
    entries.add(entry(YxInteger(2), YxObjectList()));
    entries.add(entry(YxInteger(7), change(3, 1, YX_SYNC_UPDATE_CHANGE)));
    entries.add(YxString(u"entry"));
    YxIntArrayMap badError = entry(YxInteger(3), change(4, 1, YX_SYNC_UPDATE_CHANGE));
    badError.put(YxSyncTxLog::kEntryError, YxInteger(1));
    entries.add(badError);
    entries.add(entry(YxInteger(2), change(5, 1, YX_SYNC_UPDATE_ADD)));
    YxArrayMap logs;
    logs.put(YxShort(0), entries);
    logs.put(YxInteger(1), YxObjectList());
    logs.put(YxShort(2), YxString(u"not a list"));
    storeRaw(logs);
    LogLines* lines = new LogLines("sync.txlog");
    Opened opened = open();
    const std::vector<std::string> logged = lines->lines;
    lines->detach();
    EXPECT_EQ(opened.result, 0u);
    EXPECT_EQ(describe(opened.log->getAllChanges(0)), "1:1:1:1:0:2:data,2:5:1:1:0:1:data");
    EXPECT_EQ(logged.size(), 7u);
    // The states were read as they stand: nothing of the dropped entries is worked.
    EXPECT_EQ(opened.log->getChangeCount(0, YX_SYNC_ITEM_STATE_SENT), 1u);
    opened.log->commit();
    EXPECT_EQ(askPython(kTxJudge, {keep("cleaned")}),
              std::vector<std::string>{"ok 0=1:1:1:1:0:2:data,2:5:1:1:0:1:data"});
}

TEST(LogChangeMerger, TheDefaultTableByUpdateType)
{
    const struct {
        uint32_t older, newer;
        bool olderData, force;
        int merged;
        uint32_t updateType;  // of the result
        bool data;
    } rows[] = {
        {1, 1, true, false, 1, 1, true},   {1, 2, true, false, 1, 1, true},   {1, 2, false, false, 1, 1, false},
        {1, 3, true, false, 0, 0, false},  {1, 3, true, true, 1, 3, true},    {1, 6, true, false, 0, 0, false},
        {2, 2, true, false, 1, 2, true},   {2, 3, true, false, 0, 0, false},  {2, 6, true, true, 1, 6, true},
        {3, 3, false, false, 1, 3, false}, {3, 6, true, false, 1, 3, false},  {6, 3, false, false, 1, 3, false},
        {6, 6, true, false, 1, 6, false},  {3, 2, false, false, 0, 0, false}, {3, 1, false, true, 1, 1, true},
        {2, 1, true, false, 0, 0, false},  {4, 5, true, false, 0, 0, false},  {4, 5, true, true, 1, 5, true},
    };
    YxLogChangeMerger merger;
    for (const auto& row : rows) {
        const YxSyncItem older = change(1, 3, row.older, row.olderData);
        const YxSyncItem newer = change(1, 2, row.newer, true, 4);
        YxSyncItem result{YxObject()};
        EXPECT_EQ(merger.merge(101, older, newer, result, row.force), row.merged) << row.older << "," << row.newer;
        if (!row.merged)
            continue;
        EXPECT_EQ(result.getUpdateType(), row.updateType) << row.older << "," << row.newer;
        EXPECT_EQ(!result.getItemData().isNull(), row.data) << row.older << "," << row.newer;
        EXPECT_EQ(result.getLocalChangeCount(), 3) << "the larger count";
        EXPECT_EQ(result.getEarliestLocalChangeCount(), 2) << "the smaller start";
        EXPECT_EQ(result.getRemoteChangeCount(), 4) << "the newer's remote count";
    }
}

TEST(LogChangeMerger, DoMergeLetsTheNewerKeysWinAndCopiesBoth)
{
    YxLogChangeMerger merger;
    YxSyncItem older = change(1, 1, YX_SYNC_UPDATE_ADD);
    older.setUpdateFlags(1);
    const YxSyncItem newer = change(1, 2, YX_SYNC_UPDATE_CHANGE, true, 5);
    const YxSyncItem merged = merger.doMerge(older, newer);
    EXPECT_EQ(merged.getUpdateType(), static_cast<uint32_t>(YX_SYNC_UPDATE_CHANGE));
    EXPECT_EQ(merged.getUpdateFlags(), 1u);
    EXPECT_EQ(merged.getRemoteChangeCount(), 5);
    EXPECT_EQ(merged.getItemData().getRequestId(), 2u);
    older.setUpdateFlags(2);
    newer.getItemData().setRequestId(8);
    EXPECT_EQ(merged.getUpdateFlags(), 1u);
    EXPECT_EQ(merged.getItemData().getRequestId(), 2u);
}

// Short of memory, a merge is whole or none: one without the newer change (its data onto a
// delete, its flags) would send the older state of the item as the newest.
TEST(LogChangeMerger, ShortOfMemoryAMergeIsWholeOrNone)
{
    YxLogChangeMerger merger;
    const YxSyncItem older = change(1, 1, YX_SYNC_UPDATE_DELETE, false);
    YxSyncItem newer = change(1, 2, YX_SYNC_UPDATE_CHANGE, true, 5);
    newer.setUpdateFlags(4);
    const std::string whole = narrow(merger.doMerge(older, newer).toString());
    for (const bool alone : {false, true}) {
        for (int64_t failing = 0;; ++failing) {
            yx::testing::resetAllocationCount();
            alone ? yx::testing::failOneAllocation(failing) : yx::testing::failAllocationsFrom(failing);
            YxSyncItem merged = merger.doMerge(older, newer);
            const bool ranShort = yx::testing::allocationCount() > failing;
            yx::testing::allowAllocations();
            EXPECT_TRUE(merged.isNull() || narrow(merged.toString()) == whole) << "allocation " << failing;
            EXPECT_EQ(merged.isNull(), ranShort) << "allocation " << failing;
            if (!ranShort)
                break;
        }
    }
}

namespace {

// Data type 5's merger: every pair becomes one, the newer change alone.
class NewerWins : public YxLogChangeMerger {
public:
    YxSyncItem doMerge(const YxSyncItem&, const YxSyncItem& newer) override { return newer; }
    int merge(uint16_t, const YxSyncItem&, const YxSyncItem& newer, YxSyncItem& result, bool) override
    {
        result = newer;
        return 1;
    }
};

}  // namespace

TEST(LogChangeMerger, TheManagerDispatchesByType)
{
    YxLogChangeMergerManager manager;
    NewerWins mine, other;
    IYxLogChangeMerger* previous = &mine;
    EXPECT_EQ(manager.addMerger(5, &mine, &previous), 0u);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(manager.addMerger(0, &other, &previous), 0u);
    EXPECT_EQ(manager.getMerger(5), &mine);
    EXPECT_EQ(manager.getMerger(0), &other);
    EXPECT_NE(manager.getMerger(6), &mine);
    YxSyncItem result{YxObject()};
    EXPECT_EQ(manager.merge(5, change(1, 1, 2), change(1, 2, 3), result, false), 1);
    EXPECT_EQ(manager.merge(6, change(1, 1, 2), change(1, 2, 3), result, false), 0);
    EXPECT_EQ(manager.addMerger(5, &other, &previous), 0u);
    EXPECT_EQ(previous, &mine);
    IYxLogChangeMerger* removed = nullptr;
    EXPECT_EQ(manager.removeMerger(5, &removed), 0u);
    EXPECT_EQ(removed, &other);
    EXPECT_EQ(manager.removeMerger(5, &removed), 0u);
    EXPECT_EQ(removed, nullptr);
    EXPECT_EQ(manager.getMerger(5), manager.getMerger(6));
    EXPECT_TRUE(manager.doMerge(change(1, 1, 2), change(1, 2, 2)).isNull());
}

namespace {

// A seeded run over three items: changes logged, sent, confirmed and rejected, each op
// resolved against the log as it stands, so every op writes the log back once.
class Workload {
public:
    static constexpr int kOps = 20;
    enum Kind { kLog, kSend, kConfirm, kReject };

    explicit Workload(uint32_t seed) : random_(seed) {}

    YxResult step(YxSyncTxLog& log) { return prepare(log)(); }

    // The next op with everything it passes already made, so that only the log's own work
    // remains for the call.
    std::function<YxResult()> prepare(YxSyncTxLog& log)
    {
        static constexpr Kind kKinds[] = {kLog, kLog, kSend, kSend, kConfirm, kReject, kReject};
        const Kind kind = kKinds[random_() % 7];
        const int32_t id = static_cast<int32_t>(random_() % 3) + 1;
        const uint32_t types[] = {YX_SYNC_UPDATE_ADD, YX_SYNC_UPDATE_CHANGE, YX_SYNC_UPDATE_DELETE,
                                  YX_SYNC_UPDATE_PRUNE};
        const uint32_t type = types[random_() % 4];
        uint32_t from = 0;
        const YxSyncItem pending = log.getFirstChange(0, YX_SYNC_ITEM_STATE_PENDING, &from);
        from = 0;
        const YxSyncItem sent = log.getFirstChange(0, YX_SYNC_ITEM_STATE_SENT, &from);
        if (kind == kSend && !pending.isNull())
            return planned(kSend, [&log, pending] { return log.setState(0, pending, YX_SYNC_ITEM_STATE_SENT); });
        if (kind == kConfirm && !sent.isNull())
            return planned(kConfirm, [&log, sent] { return log.removeChange(0, sent); });
        if (kind == kReject && !sent.isNull()) {
            const YxError error(104, kRejected);
            return planned(kReject, [&log, sent, error] { return log.logError(0, sent, error); });
        }
        ++count_;
        const YxSyncItem logged =
            change(id, count_, type, type != YX_SYNC_UPDATE_DELETE && type != YX_SYNC_UPDATE_PRUNE);
        return planned(kLog, [&log, logged] { return log.logChange(0, logged); });
    }

    // How many ops of each kind ran.
    int runs[4] = {};

private:
    std::function<YxResult()> planned(Kind kind, std::function<YxResult()> op)
    {
        ++runs[kind];
        return op;
    }

    std::mt19937 random_;
    uint16_t count_ = 0;
};

constexpr uint32_t kSeed = 92;

class TxLogFaults : public TxLogs {
protected:
    // The clean run: the log after the open (0) and after each op, the write steps at the
    // end of each, and the Python reading of each file.
    struct Baseline {
        std::vector<std::string> logs;
        std::vector<long> ends;
    };
    Baseline baseline()
    {
        removeFiles();
        Kwd::Host::WriteFaults::Reset();
        Baseline run;
        Opened opened = open();
        EXPECT_EQ(opened.result, 0u);
        std::vector<std::string> reads, expected;
        auto record = [&] {
            run.logs.push_back(describe(opened.log->getAllChanges(0)));
            run.ends.push_back(Kwd::Host::WriteFaults::Steps());
            reads.push_back(keep("commit" + std::to_string(reads.size())));
            expected.push_back(run.logs.size() == 1 ? "ok " : "ok 0=" + run.logs.back());
        };
        record();
        Workload workload(kSeed);
        for (int op = 0; op < Workload::kOps; ++op) {
            EXPECT_EQ(workload.step(*opened.log), 0u) << "op " << op;
            record();
            EXPECT_GT(run.ends[run.ends.size() - 1], run.ends[run.ends.size() - 2]) << "op " << op << " wrote nothing";
        }
        for (int kind = Workload::kLog; kind <= Workload::kReject; ++kind)
            EXPECT_GE(workload.runs[kind], 2) << "the seeded run must work every kind of op";
        // After each commit the file holds the log as memory held it, read from its layout alone.
        EXPECT_EQ(askPython(kTxJudge, reads), expected);
        return run;
    }
    bool runAll()
    {
        Opened opened = open();
        if (opened.result != 0)
            return false;
        Workload workload(kSeed);
        for (int op = 0; op < Workload::kOps; ++op) {
            if (workload.step(*opened.log) != 0)
                return false;
        }
        return true;
    }
    std::string reopened()
    {
        Opened opened = open();
        EXPECT_EQ(opened.result, 0u);
        return opened.log ? describe(opened.log->getAllChanges(0)) : "no log";
    }
    // The commit (0: the open's) that write step `step` belongs to.
    static size_t commitOf(const Baseline& run, long step)
    {
        size_t n = 0;
        while (n + 1 < run.ends.size() && step > run.ends[n])
            ++n;
        return n;
    }
};

}  // namespace

// The run ends at each write step in turn, as a power cut would end it: the next open gives
// the log of the last commit that ended or of the one the cut fell in. One run in a child
// keeps the files each cut leaves, and those of its end (the step after the last: the run
// met no cut, its log and store closed).
TEST_F(TxLogFaults, ACutAtAnyWriteStepLeavesTheLastCommittedLogOrTheOneBefore)
{
    const Baseline run = baseline();
    const long total = run.ends.back();
    std::vector<long> steps(static_cast<size_t>(total));
    std::iota(steps.begin(), steps.end(), 1);
    const std::filesystem::path home = hostPath("/Home/"), cuts = host.DeviceFolder() + "/cuts";
    removeFiles();
    ASSERT_TRUE(keptInChild([] { return true; }, steps, home, cuts,
                            [&] {
                                const bool ran = runAll();
                                std::filesystem::create_directories(cuts / std::to_string(total + 1));
                                std::filesystem::copy(home, cuts / std::to_string(total + 1),
                                                      std::filesystem::copy_options::recursive);
                                return ran;
                            }));
    for (long step = 1; step <= total + 1; ++step) {
        restoreKept(home, cuts, step);
        const std::string found = reopened();
        if (step > total) {
            EXPECT_EQ(found, run.logs.back());
            continue;
        }
        const size_t n = commitOf(run, step);
        EXPECT_TRUE(found == run.logs[n] || (n > 0 && found == run.logs[n - 1]))
            << "step " << step << " in commit " << n << ": " << found;
    }
}

// Each write step fails in turn: only the commit it belongs to reports the failure, memory
// keeps that op's change, the later commits carry it to the file.
TEST_F(TxLogFaults, AFailedStepFailsThatCommitOnlyAndMemoryKeepsTheChange)
{
    const Baseline run = baseline();
    const long total = run.ends.back();
    for (long step = 1; step <= total; ++step) {
        removeFiles();
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const size_t failing = commitOf(run, step);
        Opened opened = open(true);
        EXPECT_EQ(yx::failed(opened.result), failing == 0) << "step " << step;
        if (!opened.log) {
            EXPECT_EQ(failing, 0u) << "step " << step;
            continue;
        }
        EXPECT_EQ(describe(opened.log->getAllChanges(0)), run.logs[0]);
        Workload workload(kSeed);
        for (int op = 1; op <= Workload::kOps; ++op) {
            const YxResult result = workload.step(*opened.log);
            EXPECT_EQ(yx::failed(result), static_cast<size_t>(op) == failing) << "step " << step << " op " << op;
            EXPECT_EQ(describe(opened.log->getAllChanges(0)), run.logs[static_cast<size_t>(op)])
                << "step " << step << " op " << op;
        }
        Kwd::Host::WriteFaults::Reset();
        opened = Opened();
        const std::string found = reopened();
        if (failing + 1 < run.logs.size()) {
            EXPECT_EQ(found, run.logs.back()) << "step " << step;
        } else {
            EXPECT_TRUE(found == run.logs.back() || found == run.logs[failing - 1]) << "step " << step;
        }
    }
}

namespace {

// Whether every entry in memory is one an open would keep: a half-built entry written by a
// later commit would be dropped from the file, a change lost.
bool wellFormed(const YxObjectList& entries)
{
    for (uint32_t i = 0; i < entries.getSize(); ++i) {
        const YxIntArrayMap entry(entries.getAt(i));
        if (entry.getType() != YX_TYPE_INT_ARRAY_MAP ||
            entry.get(YxSyncTxLog::kEntryState).getType() != YX_TYPE_INTEGER ||
            entry.get(YxSyncTxLog::kEntryChange).getType() != YX_TYPE_INT_ARRAY_MAP)
            return false;
    }
    return true;
}

}  // namespace

// The heap runs short at each allocation of each op of the workload in turn: an op that
// answers success has the log after it (or, where a merge fell short, with the two changes
// kept apart) in memory and in the file; one that fails leaves memory at the log before or
// after it, the file at the log before it or at memory's, and never a half-built entry.
TEST_F(TxLogFaults, ShortOfMemoryAnOpGivesTheLogBeforeOrAfterIt)
{
    const Baseline run = baseline();
    // The file and the workload as each op finds them.
    std::vector<std::string> files;
    std::vector<Workload> workloads;
    {
        removeFiles();
        Opened opened = open();
        Workload workload(kSeed);
        for (int op = 0; op < Workload::kOps; ++op) {
            files.push_back(hostBytes(kLogPrimary));
            workloads.push_back(workload);
            ASSERT_EQ(workload.step(*opened.log), 0u);
        }
    }
    auto restore = [&](size_t op) {
        removeFiles();
        putHostBytes(kLogPrimary, files[op]);
        return open();
    };
    for (size_t op = 0; op < files.size(); ++op) {
        // Every value of every entry, the changes' data included, as the op leaves them with
        // the heap whole: its merges made, or (a merge the heap cut short yields no change)
        // declined, which keeps the two changes apart.
        auto whole = [&](IYxLogChangeMerger& merging) {
            Opened opened = restore(op);
            YxResult made = 1;
            YxSyncTxLog log(opened.store.get(), &merging, &made);
            Workload workload = workloads[op];
            EXPECT_EQ(workload.prepare(log)(), 0u);
            return narrow(log.getAllChanges(0).toString());
        };
        ClaimsWithoutResult claims;
        const std::string after = whole(merger), apart = whole(claims);
        const std::string before = narrow(restore(op).log->getAllChanges(0).toString());
        // Every allocation from one on failing, or that one alone, as when one large request
        // cannot be met and the smaller ones after it can.
        for (const bool alone : {false, true}) {
            for (int64_t failing = 0;; ++failing) {
                Opened opened = restore(op);
                Workload workload = workloads[op];
                const std::function<YxResult()> write = workload.prepare(*opened.log);
                yx::testing::resetAllocationCount();
                if (alone)
                    yx::testing::failOneAllocation(failing);
                else
                    yx::testing::failAllocationsFrom(failing);
                const YxResult result = write();
                const bool ranShort = yx::testing::allocationCount() > failing;
                yx::testing::allowAllocations();
                const std::string where = "op " + std::to_string(op) + (alone ? " allocation " : " allocations from ") +
                                          std::to_string(failing);
                const std::string memory = narrow(opened.log->getAllChanges(0).toString());
                EXPECT_TRUE(wellFormed(opened.log->getAllChanges(0))) << where;
                opened = Opened();
                const std::string found = narrow(open().log->getAllChanges(0).toString());
                if (yx::succeeded(result)) {
                    EXPECT_TRUE(memory == after || memory == apart) << where << ": " << memory;
                    EXPECT_EQ(found, memory) << where;
                } else {
                    EXPECT_TRUE(ranShort) << where;
                    EXPECT_TRUE(memory == before || memory == after || memory == apart) << where << ": " << memory;
                    EXPECT_TRUE(found == before || found == memory) << where << ": " << found;
                }
                if (!ranShort)
                    break;
            }
        }
    }
}

namespace {

// What logging a change must leave, found by the plain scan on a copy of the list as it stood.
YxObjectList foldedByScan(const YxObjectList& before, const YxSyncItem& change, IYxLogChangeMerger& merger)
{
    YxObjectList list = before.deepClone();
    foldByScan(list, change, merger);
    return list;
}

enum class LogStep { Log, Send, Confirm, Reject, ResetSends, ResetItem, Clear, Reload };

struct SequenceRow {
    const char* name;
    std::vector<LogStep> mix;  // drawn from evenly; a step listed twice comes twice as often
};

}  // namespace

// Each seeded sequence changes the log every way it can change; before every logged change the
// plain scan of the list as it stands says what the fold must leave, and the log must agree.
TEST_F(TxLogs, EveryFoldAgreesWithAScanOfTheWholeLogWhateverChangedItBefore)
{
    using S = LogStep;
    const std::vector<SequenceRow> rows = {
        {"adds and folds only", {S::Log}},
        {"sends and confirmations between them", {S::Log, S::Log, S::Send, S::Confirm}},
        {"rejections folding later entries", {S::Log, S::Log, S::Send, S::Send, S::Reject}},
        {"resets after a lost connection", {S::Log, S::Log, S::Send, S::ResetSends, S::ResetItem, S::Confirm}},
        {"clears and reloads", {S::Log, S::Log, S::Send, S::Confirm, S::Reject, S::Clear, S::Reload}},
    };
    constexpr uint32_t kSeeds = 12, kSteps = 60;
    const uint32_t kUpdateTypes[] = {YX_SYNC_UPDATE_ADD, YX_SYNC_UPDATE_CHANGE, YX_SYNC_UPDATE_DELETE,
                                     YX_SYNC_UPDATE_PRUNE};
    for (const SequenceRow& row : rows) {
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            removeFiles();
            Opened opened = open();
            std::mt19937 random(seed);
            auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
            // A random entry's change, or a null one on an empty log.
            auto anyEntry = [&](YxSyncTxLog& log) {
                const YxObjectList all = log.getAllChanges(0);
                if (all.isEmpty())
                    return YxSyncItem(YxObject());
                const YxIntArrayMap entry(all.getAt(pick(all.getSize())));
                return YxSyncItem(entry.getIntArrayMap(YxSyncTxLog::kEntryChange));
            };
            uint16_t local = 0;
            for (uint32_t step = 0; step < kSteps; ++step) {
                YxSyncTxLog& log = *opened.log;
                const std::string where =
                    std::string(row.name) + ", seed " + std::to_string(seed) + ", step " + std::to_string(step);
                const YxSyncItem some = anyEntry(log);
                switch (row.mix[pick(static_cast<uint32_t>(row.mix.size()))]) {
                    case S::Log: {
                        const YxSyncItem next =
                            change(static_cast<int32_t>(1 + pick(4)), ++local, kUpdateTypes[pick(4)], pick(3) != 0);
                        const std::string expected = describe(foldedByScan(log.getAllChanges(0), next, merger));
                        ASSERT_EQ(log.logChange(0, next), 0u) << where;
                        ASSERT_EQ(describe(log.getAllChanges(0)), expected) << where;
                        break;
                    }
                    case S::Send:
                        if (!some.isNull())
                            log.setState(0, some, YX_SYNC_ITEM_STATE_SENT);
                        break;
                    case S::Confirm:
                        if (!some.isNull())
                            ASSERT_EQ(log.removeChange(0, some), 0u) << where;
                        break;
                    case S::Reject:
                        if (!some.isNull())
                            ASSERT_EQ(log.logError(0, some, YxError(kRejected)), 0u) << where;
                        break;
                    case S::ResetSends: log.resetPendingSends(0); break;
                    case S::ResetItem: log.resetForResendToRemote(0, static_cast<int32_t>(1 + pick(4))); break;
                    case S::Clear: ASSERT_EQ(log.obliterate(), 0u) << where; break;
                    case S::Reload: {
                        ASSERT_EQ(log.commit(), 0u) << where;
                        const std::string before = describe(log.getAllChanges(0));
                        opened.log.reset();
                        opened.store.reset();
                        opened = open();
                        ASSERT_EQ(describe(opened.log->getAllChanges(0)), before) << where;
                        break;
                    }
                }
            }
        }
    }
}
