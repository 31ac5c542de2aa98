#include "yx/sync/sync_tx_log.h"

#include <algorithm>
#include <vector>

#include "yx/base/logger.h"

namespace {

YxLogger* txLog() { return YxLogger::getLogger("sync.txlog"); }

uint32_t sizeOf(const YxObjectList& list) { return list.isNull() ? 0 : list.getSize(); }
YxIntArrayMap entryAt(const YxObjectList& list, uint32_t i) { return YxIntArrayMap(list.getAt(i)); }
YxSyncItem changeOf(const YxIntArrayMap& entry) { return YxSyncItem(entry.getIntArrayMap(YxSyncTxLog::kEntryChange)); }
int32_t stateOf(const YxIntArrayMap& entry) { return entry.getInt(YxSyncTxLog::kEntryState, 0); }
bool belongs(const YxIntArrayMap& entry, int32_t syncId) { return changeOf(entry).getId() == syncId; }

bool matches(const YxIntArrayMap& entry, const YxSyncItem& change)
{
    const YxSyncItem logged = changeOf(entry);
    return logged.getId() == change.getId() && logged.getLocalChangeCount() == change.getLocalChangeCount() &&
           logged.getRemoteChangeCount() == change.getRemoteChangeCount();
}

// Only a failed entry carries the server's error. False, with the entry as it was, when the
// heap could not hold the new state.
bool setEntryState(YxIntArrayMap& entry, int32_t state)
{
    const YxInteger value(state);
    if (value.isNull())
        return false;
    entry.put(YxSyncTxLog::kEntryState, value);
    if (state != YX_SYNC_ITEM_STATE_FAILED)
        entry.remove(YxSyncTxLog::kEntryError);
    return true;
}

// Whole or null: an entry short of its state, its change or its error would be dropped at
// the next open, and its change lost with it.
YxIntArrayMap makeEntry(const YxSyncItem& change, int32_t state, const YxError* error)
{
    YxIntArrayMap entry;
    if (entry.isNull() || change.isNull())
        return YxIntArrayMap(YxObject());
    const YxInteger value(state);
    if (!value.isNull())
        entry.put(YxSyncTxLog::kEntryState, value);
    entry.put(YxSyncTxLog::kEntryChange, change);
    if (error)
        entry.put(YxSyncTxLog::kEntryError, *error);
    const bool whole = entry.get(YxSyncTxLog::kEntryState).getType() == YX_TYPE_INTEGER &&
                       entry.get(YxSyncTxLog::kEntryChange).getType() == YX_TYPE_INT_ARRAY_MAP &&
                       (!error || entry.get(YxSyncTxLog::kEntryError).getType() == YX_TYPE_ERROR);
    return whole ? entry : YxIntArrayMap(YxObject());
}

bool isKnownState(int32_t state) { return state >= YX_SYNC_ITEM_STATE_PENDING && state <= YX_SYNC_ITEM_STATE_FAILED; }

// Why a stored entry cannot be used, or null when it can.
const char* entryFault(const YxObject& stored)
{
    if (stored.getType() != YX_TYPE_INT_ARRAY_MAP)
        return "not a map";
    const YxIntArrayMap entry(stored);
    const YxObject state = entry.get(YxSyncTxLog::kEntryState);
    if (state.getType() != YX_TYPE_INTEGER)
        return "a state that is not an integer";
    if (!isKnownState(YxInteger(state).getValue()))
        return "an unknown state";
    if (entry.get(YxSyncTxLog::kEntryChange).getType() != YX_TYPE_INT_ARRAY_MAP)
        return "a change that is not a map";
    const YxObject error = entry.get(YxSyncTxLog::kEntryError);
    if (!error.isNull() && error.getType() != YX_TYPE_ERROR)
        return "an error that is not an error";
    return nullptr;
}

}  // namespace

YxSyncTxLog::YxSyncTxLog(IYxTransactionalStore* store, IYxLogChangeMerger* merger, YxResult* result)
    : store_(store), merger_(merger), logs_(YxObject())
{
    const YxObject stored = store_->get(kStoreKey);
    YxResult outcome = yx::kOk;
    if (stored.getType() == YX_TYPE_ARRAY_MAP) {
        adopt(YxArrayMap(stored));
    } else {
        logs_ = YxArrayMap();
        outcome = logs_.isNull() ? yx::kOutOfMemory : commit();
    }
    if (result)
        *result = outcome;
}

void YxSyncTxLog::adopt(const YxArrayMap& stored)
{
    logs_ = stored;
    for (int32_t i = logs_.getCount() - 1; i >= 0; --i) {
        const YxObject key = logs_.getKeyAt(i);
        const YxObject value = logs_.getAt(i);
        if (key.getType() != YX_TYPE_SHORT || value.getType() != YX_TYPE_LIST) {
            if (YxLogger* log = txLog())
                log->error("Dropping a transaction log whose number or list is of the wrong type");
            logs_.removeAt(i);
            continue;
        }
        YxObjectList list(value);
        for (uint32_t e = sizeOf(list); e-- > 0;) {
            if (const char* fault = entryFault(list.getAt(e))) {
                if (YxLogger* log = txLog())
                    log->error("Dropping entry %u of transaction log %d: %s", e, YxShort(key).getValue(), fault);
                list.removeAt(e);
            }
        }
        reindex(static_cast<uint16_t>(YxShort(key).getValue()), list);
    }
}

void YxSyncTxLog::reindex(uint16_t log, const YxObjectList& list)
{
    std::vector<int32_t> ids;
    ids.reserve(sizeOf(list));
    for (uint32_t i = 0; i < sizeOf(list); ++i)
        ids.push_back(changeOf(entryAt(list, i)).getId());
    index_.load(log, ids);
}

// The log's list, or a null handle when there is none: reading makes nothing, so that a
// short heap cannot leave a reader a list it may not touch.
YxObjectList YxSyncTxLog::entries(uint16_t log) const
{
    const YxObjectList list(logs_.get(YxShort(static_cast<int16_t>(log))));
    return list.getType() == YX_TYPE_LIST ? list : YxObjectList(YxObject());
}

YxObjectList YxSyncTxLog::entriesForWriting(uint16_t log)
{
    const YxShort key(static_cast<int16_t>(log));
    YxObjectList list(logs_.get(key));
    if (list.getType() == YX_TYPE_LIST)
        return list;
    list = YxObjectList();
    if (key.isNull() || list.isNull() || !yx::sync::putChecked(logs_, key, list))
        return YxObjectList(YxObject());
    return list;
}

YxResult YxSyncTxLog::commit()
{
    const YxResult put = store_->put(kStoreKey, logs_);
    return yx::failed(put) ? put : store_->commit();
}

YxResult YxSyncTxLog::logChange(uint16_t log, const YxSyncItem& change)
{
    if (change.isNull()) {
        if (YxLogger* logger = txLog())
            logger->error(
                "Trying to log a null change to the transaction log, this would cause later spinning and "
                "invalid operation so ignoring");
        return yx::kInvalidParameter;
    }
    YxObjectList list = entriesForWriting(log);
    const YxSyncItem copy(change.deepClone());
    if (list.isNull() || copy.isNull())
        return yx::kOutOfMemory;
    const std::vector<uint32_t>& mine = index_.positions(log, copy.getId());
    int64_t pending = -1;
    uint32_t pendingCount = 0;
    for (uint32_t i : mine) {
        if (stateOf(entryAt(list, i)) == YX_SYNC_ITEM_STATE_PENDING) {
            pending = i;
            ++pendingCount;
        }
    }
    int64_t folded = -1;
    YxSyncItem merged{YxObject()};
    const uint16_t type = copy.getDataType();
    if (pendingCount == 1) {
        if (merger_->merge(type, changeOf(entryAt(list, pending)), copy, merged, false))
            folded = pending;
    } else {
        for (auto i = mine.begin(); i != mine.end() && folded < 0; ++i) {
            if (stateOf(entryAt(list, *i)) == YX_SYNC_ITEM_STATE_FAILED &&
                merger_->merge(type, changeOf(entryAt(list, *i)), copy, merged, true))
                folded = *i;
        }
    }
    // A merger that claims a merge without a change must not cost the older change its entry.
    if (merged.isNull())
        folded = -1;
    const YxIntArrayMap entry = makeEntry(folded >= 0 ? merged : copy, YX_SYNC_ITEM_STATE_PENDING, nullptr);
    if (entry.isNull())
        return yx::kOutOfMemory;
    const YxResult placed = folded >= 0 ? list.setAt(static_cast<uint32_t>(folded), entry) : list.add(entry);
    if (yx::failed(placed))
        return placed;
    if (folded >= 0)
        index_.replaced(log, static_cast<uint32_t>(folded), merged.getId());
    else
        index_.appended(log, copy.getId());
    return commit();
}

YxSyncItem YxSyncTxLog::getFirstChange(uint16_t log, YxSyncItemState state, uint32_t* from) const
{
    const YxObjectList list = entries(log);
    for (uint32_t i = from ? *from : 0; i < sizeOf(list); ++i) {
        if (stateOf(entryAt(list, i)) == state) {
            if (from)
                *from = i;
            return changeOf(entryAt(list, i));
        }
    }
    if (from)
        *from = sizeOf(list);
    return YxSyncItem(YxObject());
}

YxResult YxSyncTxLog::getChange(uint16_t log, int32_t syncId, uint32_t* from, YxSyncItem* change) const
{
    const YxObjectList list = entries(log);
    for (uint32_t i = from ? *from : 0; i < sizeOf(list); ++i) {
        if (belongs(entryAt(list, i), syncId)) {
            if (from)
                *from = i;
            if (change)
                *change = changeOf(entryAt(list, i));
            return yx::kOk;
        }
    }
    return yx::kNotFound;
}

YxResult YxSyncTxLog::getMostRecentChange(uint16_t log, int32_t syncId, YxSyncItem* change) const
{
    const YxObjectList list = entries(log);
    for (uint32_t i = sizeOf(list); i-- > 0;) {
        if (belongs(entryAt(list, i), syncId)) {
            if (change)
                *change = changeOf(entryAt(list, i));
            return yx::kOk;
        }
    }
    return yx::kNotFound;
}

int64_t YxSyncTxLog::findMatching(const YxObjectList& list, const YxSyncItem& change, uint32_t from) const
{
    if (change.isNull())
        return -1;
    for (uint32_t i = from; i < sizeOf(list); ++i) {
        if (matches(entryAt(list, i), change))
            return i;
    }
    return -1;
}

YxResult YxSyncTxLog::setState(uint16_t log, const YxSyncItem& change, YxSyncItemState state, uint32_t from)
{
    // An open drops an entry of any other state, and its change with it.
    if (!isKnownState(state))
        return yx::kInvalidParameter;
    const YxObjectList list = entries(log);
    const int64_t at = findMatching(list, change, from);
    if (at < 0)
        return yx::kNotFound;
    YxIntArrayMap entry = entryAt(list, static_cast<uint32_t>(at));
    return setEntryState(entry, state) ? commit() : yx::kOutOfMemory;
}

int32_t YxSyncTxLog::getState(uint16_t log, const YxSyncItem& change, uint32_t from) const
{
    const YxObjectList list = entries(log);
    const int64_t at = findMatching(list, change, from);
    return at < 0 ? 0 : stateOf(entryAt(list, static_cast<uint32_t>(at)));
}

YxResult YxSyncTxLog::removeChange(uint16_t log, const YxSyncItem& change, uint32_t from)
{
    YxObjectList list = entries(log);
    const int64_t at = findMatching(list, change, from);
    if (at < 0)
        return yx::kNotFound;
    list.removeAt(static_cast<uint32_t>(at));
    index_.removed(log, static_cast<uint32_t>(at));
    return commit();
}

YxResult YxSyncTxLog::logError(uint16_t log, const YxSyncItem& change, const YxError& error)
{
    YxObjectList list = entries(log);
    const int64_t at = findMatching(list, change, 0);
    if (at < 0)
        return yx::kNotFound;
    YxSyncItem merged = changeOf(entryAt(list, static_cast<uint32_t>(at)));
    const int32_t syncId = merged.getId();
    const uint16_t type = merged.getDataType();
    std::vector<uint32_t> absorbed;
    // An entry the merger could not fold in stays where it is.
    auto absorb = [&](uint32_t i) {
        YxSyncItem result{YxObject()};
        if (!merger_->merge(type, merged, changeOf(entryAt(list, i)), result, true) || result.isNull())
            return false;
        merged = result;
        absorbed.push_back(i);
        return true;
    };
    for (uint32_t i = static_cast<uint32_t>(at) + 1; i < sizeOf(list); ++i) {
        if (belongs(entryAt(list, i), syncId) && stateOf(entryAt(list, i)) == YX_SYNC_ITEM_STATE_SENT)
            absorb(i);
    }
    bool resend = false;
    for (uint32_t i = static_cast<uint32_t>(at) + 1; i < sizeOf(list); ++i) {
        if (belongs(entryAt(list, i), syncId) && stateOf(entryAt(list, i)) == YX_SYNC_ITEM_STATE_PENDING) {
            resend = absorb(i);
            break;
        }
    }
    // Built whole before anything changes: a half-made entry would be dropped at the next open.
    const YxIntArrayMap replacement =
        makeEntry(merged, resend ? YX_SYNC_ITEM_STATE_PENDING : YX_SYNC_ITEM_STATE_FAILED, resend ? nullptr : &error);
    if (replacement.isNull() || yx::failed(list.setAt(static_cast<uint32_t>(at), replacement)))
        return yx::kOutOfMemory;
    index_.replaced(log, static_cast<uint32_t>(at), merged.getId());
    std::sort(absorbed.begin(), absorbed.end());
    for (auto i = absorbed.rbegin(); i != absorbed.rend(); ++i) {
        list.removeAt(*i);
        index_.removed(log, *i);
    }
    return commit();
}

uint32_t YxSyncTxLog::getChangeCount(uint16_t log, YxSyncItemState state) const
{
    const YxObjectList list = entries(log);
    uint32_t count = 0;
    for (uint32_t i = 0; i < sizeOf(list); ++i)
        count += stateOf(entryAt(list, i)) == state ? 1 : 0;
    return count;
}

YxObjectList YxSyncTxLog::getAllChanges(uint16_t log) const
{
    const YxObjectList list = entries(log);
    return list.isNull() ? YxObjectList() : list;
}

bool YxSyncTxLog::resetPendingSends(uint16_t log)
{
    const YxObjectList list = entries(log);
    bool any = false;
    for (uint32_t i = 0; i < sizeOf(list); ++i) {
        YxIntArrayMap entry = entryAt(list, i);
        if (stateOf(entry) == YX_SYNC_ITEM_STATE_SENT)
            any = setEntryState(entry, YX_SYNC_ITEM_STATE_PENDING) || any;
    }
    return any;
}

bool YxSyncTxLog::resetItem(uint16_t log, int32_t syncId, const uint16_t* remoteChangeCount)
{
    const YxObjectList list = entries(log);
    bool any = false;
    for (uint32_t i = 0; i < sizeOf(list); ++i) {
        YxIntArrayMap entry = entryAt(list, i);
        if (!belongs(entry, syncId))
            continue;
        if (!setEntryState(entry, YX_SYNC_ITEM_STATE_PENDING))
            continue;
        if (remoteChangeCount)
            changeOf(entry).setRemoteChangeCount(*remoteChangeCount);
        any = true;
    }
    return any;
}

bool YxSyncTxLog::resetForResendToRemote(uint16_t log, int32_t syncId) { return resetItem(log, syncId, nullptr); }

bool YxSyncTxLog::resetForResendToRemote(uint16_t log, int32_t syncId, uint16_t remoteChangeCount)
{
    return resetItem(log, syncId, &remoteChangeCount);
}

YxResult YxSyncTxLog::obliterate()
{
    logs_.clear();
    index_.clear();
    return commit();
}
