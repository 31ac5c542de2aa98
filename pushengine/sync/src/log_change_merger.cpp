#include "yx/sync/log_change_merger.h"

#include <algorithm>

#include "yx/base/hash.h"

namespace {

bool isRemoval(uint32_t updateType)
{
    return updateType == YX_SYNC_UPDATE_DELETE || updateType == YX_SYNC_UPDATE_PRUNE;
}

// The newer change's ids, counts and data type under the given update type, without data;
// null when the heap could not hold all six.
YxSyncItem bareChange(const YxSyncItem& newer, uint32_t updateType)
{
    YxSyncItem change(newer.getParentFolderId(), newer.getId(), newer.getLocalChangeCount(),
                      newer.getRemoteChangeCount(), newer.getDataType());
    change.setUpdateType(updateType);
    constexpr int32_t kFields = 6;
    return !change.isNull() && YxIntArrayMap(change).getCount() == kFields ? change : YxSyncItem(YxObject());
}

// The merged change covers both: the newest local change and the earliest one. False when
// the heap could not store a count: the merge would claim changes it does not cover.
bool spanBoth(YxSyncItem& result, const YxSyncItem& older, const YxSyncItem& newer)
{
    const uint16_t newest = std::max(older.getLocalChangeCount(), newer.getLocalChangeCount());
    const uint16_t earliest = std::min(older.getEarliestLocalChangeCount(), newer.getEarliestLocalChangeCount());
    return yx::succeeded(result.setLocalChangeCount(newest)) &&
           yx::succeeded(result.setLocalChangeCountStart(earliest));
}

// A type of 0 must not be a null key: the table's keys are the types plus one.
void* typeKey(uint16_t type) { return reinterpret_cast<void*>(static_cast<uintptr_t>(type) + 1); }

}  // namespace

// Whole or null: a merge without the newer change's copy would send the older state of the
// item as the newest.
YxSyncItem YxLogChangeMerger::doMerge(const YxSyncItem& older, const YxSyncItem& newer)
{
    const YxSyncItem none{YxObject()};
    YxSyncItem merged(older.deepClone());
    if (merged.isNull())
        return none;
    if (newer.isNull())
        return merged;
    const YxSyncItem newest(newer.deepClone());
    if (newest.isNull())
        return none;
    merged.putAll(newest);
    return merged;
}

int YxLogChangeMerger::merge(uint16_t, const YxSyncItem& older, const YxSyncItem& newer, YxSyncItem& result, bool force)
{
    const uint32_t o = older.getUpdateType(), n = newer.getUpdateType();
    if (isRemoval(o) && isRemoval(n)) {
        // Two prunes leave the item on the server: only a delete on either side deletes it.
        const bool prune = o == YX_SYNC_UPDATE_PRUNE && n == YX_SYNC_UPDATE_PRUNE;
        result = bareChange(newer, prune ? YX_SYNC_UPDATE_PRUNE : YX_SYNC_UPDATE_DELETE);
    } else if (o == YX_SYNC_UPDATE_ADD && n == YX_SYNC_UPDATE_CHANGE && older.getItemData().isNull()) {
        result = bareChange(newer, YX_SYNC_UPDATE_ADD);
    } else if (o == YX_SYNC_UPDATE_ADD && (n == YX_SYNC_UPDATE_ADD || n == YX_SYNC_UPDATE_CHANGE)) {
        result = doMerge(older, newer);
        result.setUpdateType(YX_SYNC_UPDATE_ADD);
    } else if ((o == YX_SYNC_UPDATE_CHANGE && n == YX_SYNC_UPDATE_CHANGE) || force) {
        result = doMerge(older, newer);
    } else {
        return 0;
    }
    if (!result.isNull() && !older.isNull() && !spanBoth(result, older, newer))
        result = YxSyncItem(YxObject());
    return 1;
}

YxLogChangeMergerManager::YxLogChangeMergerManager() : mergers_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction) {}

YxResult YxLogChangeMergerManager::addMerger(uint16_t type, IYxLogChangeMerger* merger, IYxLogChangeMerger** previous)
{
    IYxLogChangeMerger* replaced = nullptr;
    if (!mergers_.put(typeKey(type), merger, &replaced))
        return yx::kUtilityError;
    if (previous)
        *previous = replaced;
    return yx::kOk;
}

YxResult YxLogChangeMergerManager::removeMerger(uint16_t type, IYxLogChangeMerger** removed)
{
    IYxLogChangeMerger* taken = nullptr;
    mergers_.remove(typeKey(type), &taken);
    if (removed)
        *removed = taken;
    return yx::kOk;
}

IYxLogChangeMerger* YxLogChangeMergerManager::getMerger(uint16_t type)
{
    IYxLogChangeMerger* merger = mergers_.get(typeKey(type));
    return merger ? merger : &default_;
}

int YxLogChangeMergerManager::merge(uint16_t type, const YxSyncItem& older, const YxSyncItem& newer, YxSyncItem& result,
                                    bool force)
{
    return getMerger(type)->merge(type, older, newer, result, force);
}

YxSyncItem YxLogChangeMergerManager::doMerge(const YxSyncItem&, const YxSyncItem&) { return YxSyncItem(YxObject()); }
