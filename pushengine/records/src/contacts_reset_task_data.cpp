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

void YxCommonClientContactsResetTaskData::store(uint8_t accountId, int32_t key, const YxObject& value)
{
    YxIntArrayMap entry = entryOf(accountId);
    if (entry.isNull())
        entry = YxIntArrayMap();
    entry.put(key, value);
    put(accountId, entry);
}

void YxCommonClientContactsResetTaskData::setState(uint8_t accountId, YxCommonClientContactsResetState state)
{
    store(accountId, kState, YxInteger(state));
}

YxCommonClientContactsResetState YxCommonClientContactsResetTaskData::getState(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return static_cast<YxCommonClientContactsResetState>(
        entry.isNull() ? 0 : static_cast<uint8_t>(entry.getInt(kState, 0)));
}

void YxCommonClientContactsResetTaskData::setIndex(uint8_t accountId, int32_t index)
{
    store(accountId, kIndex, YxInteger(index));
}

int32_t YxCommonClientContactsResetTaskData::getIndex(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return entry.isNull() ? 0 : entry.getInt(kIndex, 0);
}

void YxCommonClientContactsResetTaskData::setDeleteData(uint8_t accountId, bool deleteData)
{
    store(accountId, kDeleteData, YxBoolean(deleteData));
}

bool YxCommonClientContactsResetTaskData::getDeleteData(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return !entry.isNull() && entry.getBoolean(kDeleteData, false);
}

void YxCommonClientContactsResetTaskData::setStartSyncWhenFinished(uint8_t accountId, bool startSync)
{
    store(accountId, kStartSync, YxBoolean(startSync));
}

bool YxCommonClientContactsResetTaskData::getStartSyncWhenFinished(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return !entry.isNull() && entry.getBoolean(kStartSync, false);
}

void YxCommonClientContactsResetTaskData::setTagMap(uint8_t accountId, const YxArrayMap& tagMap)
{
    store(accountId, kTagMap, tagMap);
}

YxArrayMap YxCommonClientContactsResetTaskData::getTagMap(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return entry.isNull() ? YxArrayMap() : entry.getArrayMap(kTagMap);
}

void YxCommonClientContactsResetTaskData::setContactIdList(uint8_t accountId, const YxObjectList& ids)
{
    store(accountId, kContactIds, ids);
}

YxObjectList YxCommonClientContactsResetTaskData::getContactIdList(uint8_t accountId) const
{
    const YxIntArrayMap entry = entryOf(accountId);
    return entry.isNull() ? YxObjectList(YxObject()) : entry.getList(kContactIds);
}
