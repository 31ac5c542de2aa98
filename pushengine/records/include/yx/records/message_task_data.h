// The request data of the two mail tasks of the platform: a message deleted on the phone
// (task 201) and messages waiting to be placed into their conversations (task 202).
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"

// {0: account id, 1: the item id as text}.
class YxCommonClientMessageSoftDeleteTaskData : public YxIntArrayMap {
public:
    enum Key : int32_t { kAccountId = 0, kItemId = 1 };
    YxCommonClientMessageSoftDeleteTaskData() = default;
    explicit YxCommonClientMessageSoftDeleteTaskData(const YxObject& data) : YxIntArrayMap(data) {}
    YxCommonClientMessageSoftDeleteTaskData(uint8_t accountId, const YxString& itemId)
    {
        putInt(kAccountId, accountId);
        put(kItemId, itemId);
    }
    uint8_t getAccountId() const { return static_cast<uint8_t>(getInt(kAccountId, 0)); }
    // Null when absent or not text.
    YxString getItemId() const;
};

// {0: account id (short), 1: list of item ids as text}; the list is worked from its head.
class YxCommonClientBuildMessageConversationTaskData : public YxIntArrayMap {
public:
    enum Key : int32_t { kAccountId = 0, kItemIds = 1 };
    YxCommonClientBuildMessageConversationTaskData() = default;
    explicit YxCommonClientBuildMessageConversationTaskData(const YxObject& data) : YxIntArrayMap(data) {}
    YxCommonClientBuildMessageConversationTaskData(uint8_t accountId, const YxObjectList& itemIds)
    {
        put(kAccountId, YxShort(static_cast<int16_t>(accountId)));
        put(kItemIds, itemIds);
    }
    uint8_t getAccountId() const { return static_cast<uint8_t>(getShort(kAccountId, 0)); }
    // Shared with the data: taking an id off it changes the task's own list. Null when absent.
    YxObjectList getItemIds() const;
};
