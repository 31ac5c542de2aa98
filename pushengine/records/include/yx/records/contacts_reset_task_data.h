// The request data of a contacts reset (task 200): per account, what was asked and how far the
// reset has come, so that the task can be queued again with the same data and go on.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/object_list.h"

enum YxCommonClientContactsResetState : uint8_t {
    Yx_CONTACTS_RESET_REQUESTED = 0,
    Yx_CONTACTS_RESET_IN_PROGRESS = 1,
    Yx_CONTACTS_RESET_FINISHED = 2,
};

// Keyed by account id; 254 is the phone's own contacts. An account is pending while it has an
// entry.
class YxCommonClientContactsResetTaskData : public YxIntArrayMap {
public:
    static constexpr uint8_t kLocalAccount = 254;

    YxCommonClientContactsResetTaskData() = default;
    // Shares the task's map, so that every change lands in the task's own data.
    explicit YxCommonClientContactsResetTaskData(const YxObject& data) : YxIntArrayMap(data) {}

    void removeAccount(uint8_t accountId);
    bool hasAccountPendingReset() const;
    bool isResetPendingForAccount(uint8_t accountId) const;
    // The local contacts first, then the smallest account id; 254 when nothing is pending.
    uint8_t getNextAccountPendingReset() const;

    // Each setter answers false when memory ran out: the value was not stored.
    bool setState(uint8_t accountId, YxCommonClientContactsResetState state);
    YxCommonClientContactsResetState getState(uint8_t accountId) const;
    bool setIndex(uint8_t accountId, int32_t index);
    int32_t getIndex(uint8_t accountId) const;
    bool setDeleteData(uint8_t accountId, bool deleteData);
    bool getDeleteData(uint8_t accountId) const;
    bool setStartSyncWhenFinished(uint8_t accountId, bool startSync);
    bool getStartSyncWhenFinished(uint8_t accountId) const;
    // Stored by reference.
    bool setTagMap(uint8_t accountId, const YxArrayMap& tagMap);
    // A new empty map for an account without an entry; null when the entry has no tag map.
    YxArrayMap getTagMap(uint8_t accountId) const;
    bool setContactIdList(uint8_t accountId, const YxObjectList& ids);
    // Null for an account without an entry or without a list.
    YxObjectList getContactIdList(uint8_t accountId) const;

private:
    YxIntArrayMap entryOf(uint8_t accountId) const
    {
        return isNull() ? YxIntArrayMap(YxObject()) : getIntArrayMap(accountId);
    }
    bool store(uint8_t accountId, int32_t key, const YxObject& value);
    // A value made here is null when memory ran out: storing it would read as the default.
    bool storeMade(uint8_t accountId, int32_t key, const YxObject& value)
    {
        return !value.isNull() && store(accountId, key, value);
    }
};
