// The persistent outbox of a sync content handler: every local change that must reach the
// server, with its state, folded with the item's earlier change where the merger allows, kept
// in the transactional store under "tx_logs" and written back at every change that has to
// survive a restart. Every operation works on the memory copy, which keeps a change also when
// its write-back failed; the next write-back carries it.
#pragma once

#include "yx/sync/log_change_merger.h"
#include "yx/sync/transactional_store.h"
#include "yx/sync/tx_log_item_index.h"

enum YxSyncItemState : int32_t {
    YX_SYNC_ITEM_STATE_PENDING = 1,
    YX_SYNC_ITEM_STATE_SENT = 2,
    YX_SYNC_ITEM_STATE_FAILED = 3,
};

class YxSyncTxLog {
public:
    static constexpr const char* kStoreKey = "tx_logs";
    // The keys of an entry; they have no key names.
    static constexpr int32_t kEntryChange = 0x102401;
    static constexpr int32_t kEntryState = 0x102402;
    static constexpr int32_t kEntryError = 0x102403;

    // Neither is owned. A missing or damaged log starts empty and is written at once (result:
    // that commit's); malformed entries of a stored log are dropped with an error line.
    YxSyncTxLog(IYxTransactionalStore* store, IYxLogChangeMerger* merger, YxResult* result);

    // "Invalid parameter", nothing logged, for a null change.
    YxResult logChange(uint16_t log, const YxSyncItem& change);
    // The first entry at or after *from in that state, *from at it; a null change and *from at
    // the end when none.
    YxSyncItem getFirstChange(uint16_t log, YxSyncItemState state, uint32_t* from) const;
    YxResult getChange(uint16_t log, int32_t syncId, uint32_t* from, YxSyncItem* change) const;
    YxResult getMostRecentChange(uint16_t log, int32_t syncId, YxSyncItem* change) const;
    // On the first entry matching the change (sync id and both counts) at or after `from`.
    YxResult setState(uint16_t log, const YxSyncItem& change, YxSyncItemState state, uint32_t from = 0);
    // 0 when none matches.
    int32_t getState(uint16_t log, const YxSyncItem& change, uint32_t from = 0) const;
    YxResult removeChange(uint16_t log, const YxSyncItem& change, uint32_t from = 0);
    // A server rejection: the item's later sent changes and its first later pending one fold
    // into the entry; with a pending one it goes out again, without it stays failed with the error.
    YxResult logError(uint16_t log, const YxSyncItem& change, const YxError& error);
    bool hasChanges(uint16_t log, YxSyncItemState state) const { return getChangeCount(log, state) != 0; }
    uint32_t getChangeCount(uint16_t log, YxSyncItemState state) const;
    // The log's own list of entries (shared, for reading: the log's index of where each item's
    // entries stand follows only the changes made through the log); an empty list for a log that
    // does not exist.
    YxObjectList getAllChanges(uint16_t log) const;
    // These three change the memory only; the next write-back carries them.
    bool resetPendingSends(uint16_t log);
    bool resetForResendToRemote(uint16_t log, int32_t syncId);
    bool resetForResendToRemote(uint16_t log, int32_t syncId, uint16_t remoteChangeCount);
    YxResult obliterate();
    YxResult commit();

private:
    YxObjectList entries(uint16_t log) const;
    // The log's list, made when absent; null when memory runs out.
    YxObjectList entriesForWriting(uint16_t log);
    int64_t findMatching(const YxObjectList& list, const YxSyncItem& change, uint32_t from) const;
    bool resetItem(uint16_t log, int32_t syncId, const uint16_t* remoteChangeCount);
    void adopt(const YxArrayMap& stored);
    void reindex(uint16_t log, const YxObjectList& list);

    IYxTransactionalStore* store_;
    IYxLogChangeMerger* merger_;
    YxArrayMap logs_;
    YxTxLogItemIndex index_;
};
