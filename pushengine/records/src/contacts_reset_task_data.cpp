#include "yx/records/contacts_reset_task_data.h"

#include <algorithm>

namespace {
enum EntryKey : int32_t { kState = 0, kIndex = 1, kDeleteData = 2, kStartSync = 3, kTagMap = 4, kContactIds = 5 };
}

void YxCommonClientContactsResetTaskData::removeAccount(uint8_t accountId)
{
    if (!isNull())
        remove(accountId);
}

bool YxCommonClientContactsResetTaskData::hasAccountPendingReset() const { return !isNull() && getCount() > 0; }

bool YxCommonClientContactsResetTaskData::isResetPendingForAccount(uint8_t accountId) const
{
    return !isNull() && containsKey(accountId);
}

uint8_t YxCommonClientContactsResetTaskData::getNextAccountPendingReset() const
{
    if (!hasAccountPendingReset() || containsKey(kLocalAccount))
        return kLocalAccount;
    // The map keeps its keys in the order they came, so the smallest is looked for.
    int32_t smallest = getKeyAt(0);
    for (int32_t i = 1; i < getCount(); ++i)
        smallest = std::min(smallest, getKeyAt(i));
    return static_cast<uint8_t>(smallest);
}

// A map made while memory ran out is null, and a refused growth leaves a map without the key:
// either would read back as the default, not as what was set.
bool YxCommonClientContactsResetTaskData::store(uint8_t accountId, int32_t key, const YxObject& value)
{
    if (isNull())
        return false;
    YxIntArrayMap entry = entryOf(accountId);
    if (entry.isNull())
        entry = YxIntArrayMap();
    if (entry.isNull())
        return false;
    entry.put(key, value);
    if (!entry.containsKey(key))
        return false;
    put(accountId, entry);
    return containsKey(accountId);
}

bool YxCommonClientContactsResetTaskData::setState(uint8_t accountId, YxCommonClientContactsResetState state)
{
    return storeMade(accountId, kState, YxInteger(state));
}

YxCommonClientContactsResetState YxCommonClientContactsResetTaskData::getState(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return static_cast<YxCommonClientContactsResetState>(
        entry.isNull() ? 0 : static_cast<uint8_t>(entry.getInt(kState, 0)));
}

bool YxCommonClientContactsResetTaskData::setIndex(uint8_t accountId, int32_t index)
{
    return storeMade(accountId, kIndex, YxInteger(index));
}

int32_t YxCommonClientContactsResetTaskData::getIndex(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return entry.isNull() ? 0 : entry.getInt(kIndex, 0);
}

bool YxCommonClientContactsResetTaskData::setDeleteData(uint8_t accountId, bool deleteData)
{
    return storeMade(accountId, kDeleteData, YxBoolean(deleteData));
}

bool YxCommonClientContactsResetTaskData::getDeleteData(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return !entry.isNull() && entry.getBoolean(kDeleteData, false);
}

bool YxCommonClientContactsResetTaskData::setStartSyncWhenFinished(uint8_t accountId, bool startSync)
{
    return storeMade(accountId, kStartSync, YxBoolean(startSync));
}

bool YxCommonClientContactsResetTaskData::getStartSyncWhenFinished(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return !entry.isNull() && entry.getBoolean(kStartSync, false);
}

bool YxCommonClientContactsResetTaskData::setTagMap(uint8_t accountId, const YxArrayMap& tagMap)
{
    return store(accountId, kTagMap, tagMap);
}

YxArrayMap YxCommonClientContactsResetTaskData::getTagMap(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return entry.isNull() ? YxArrayMap() : entry.getArrayMap(kTagMap);
}

bool YxCommonClientContactsResetTaskData::setContactIdList(uint8_t accountId, const YxObjectList& ids)
{
    return store(accountId, kContactIds, ids);
}

YxObjectList YxCommonClientContactsResetTaskData::getContactIdList(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return entry.isNull() ? YxObjectList(YxObject()) : entry.getList(kContactIds);
}
