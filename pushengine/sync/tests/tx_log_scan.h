// Logging a change the plain way: every entry of the list read for the item's pending and
// failed ones. What the transaction log's fold must agree with, and what it is timed against.
#pragma once

#include <vector>

#include "yx/sync/sync_tx_log.h"

inline void foldByScan(YxObjectList& list, const YxSyncItem& change, IYxLogChangeMerger& merger)
{
    auto changeAt = [&](uint32_t i) {
        return YxSyncItem(YxIntArrayMap(list.getAt(i)).getIntArrayMap(YxSyncTxLog::kEntryChange));
    };
    auto stateAt = [&](uint32_t i) { return YxIntArrayMap(list.getAt(i)).getInt(YxSyncTxLog::kEntryState, 0); };
    std::vector<uint32_t> pending, failed;
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        if (changeAt(i).getId() != change.getId())
            continue;
        if (stateAt(i) == YX_SYNC_ITEM_STATE_PENDING)
            pending.push_back(i);
        if (stateAt(i) == YX_SYNC_ITEM_STATE_FAILED)
            failed.push_back(i);
    }
    YxSyncItem merged{YxObject()};
    int64_t at = -1;
    if (pending.size() == 1) {
        if (merger.merge(change.getDataType(), changeAt(pending[0]), change, merged, false))
            at = pending[0];
    } else {
        for (uint32_t i : failed) {
            if (merger.merge(change.getDataType(), changeAt(i), change, merged, true)) {
                at = i;
                break;
            }
        }
    }
    const bool folds = at >= 0 && !merged.isNull();
    YxIntArrayMap entry;
    entry.put(YxSyncTxLog::kEntryState, YxInteger(YX_SYNC_ITEM_STATE_PENDING));
    entry.put(YxSyncTxLog::kEntryChange, folds ? merged : change.deepClone());
    if (folds)
        list.setAt(static_cast<uint32_t>(at), entry);
    else
        list.add(entry);
}
