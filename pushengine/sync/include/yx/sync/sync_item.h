// One change of one item or folder as it travels between the engine and the server, and the
// result that acknowledges a received change.
#pragma once

#include "yx/sync/sync_service_content_info.h"

enum YxSyncUpdateType : uint32_t {
    YX_SYNC_UPDATE_ADD = 1,
    YX_SYNC_UPDATE_CHANGE = 2,
    YX_SYNC_UPDATE_DELETE = 3,
    YX_SYNC_UPDATE_REQUEST = 4,
    YX_SYNC_UPDATE_RESPONSE = 5,
    // The item leaves the synchronised window without being deleted on the other side.
    YX_SYNC_UPDATE_PRUNE = 6,
    YX_SYNC_UPDATE_STATUS = 7,
    YX_SYNC_UPDATE_RESULT = 8,
};

// How the receiver of an add treats a local duplicate.
enum YxSyncUpdateFlags : uint32_t {
    YX_SYNC_UPDATE_FLAG_FIND_DUPLICATE = 1,
    YX_SYNC_UPDATE_FLAG_MERGE_DUPLICATE = 2,
    YX_SYNC_UPDATE_FLAG_LOCAL_WINS = 4,
};

class YxSyncItem : public YxIntArrayMap {
public:
    YxSyncItem() = default;
    explicit YxSyncItem(const YxObject& data) : YxIntArrayMap(data) {}
    // The data type is stored first after the ids; a map short of memory holds fewer keys.
    YxSyncItem(int32_t parentFolderId, int32_t id, uint16_t localChangeCount, uint16_t remoteChangeCount,
               uint16_t dataType);
    YxSyncItem(const YxSyncItem&) = default;
    YxSyncItem& operator=(const YxSyncItem&) = default;
    virtual ~YxSyncItem() = default;
    YxSyncItem clone() const { return YxSyncItem(deepClone()); }

    // The item data is judged by the content type's record class of the item's data type.
    virtual bool isValidObject(const YxSyncServiceContentInfo* info) const;

    YxResult setId(int32_t id) { return yx::sync::putInt(*this, Yx_KEY_SYNC_ID, id); }
    int32_t getId() const { return getInt(Yx_KEY_SYNC_ID, 0); }
    bool hasId() const { return containsKey(Yx_KEY_SYNC_ID); }
    YxResult setParentFolderId(int32_t id) { return yx::sync::putInt(*this, Yx_KEY_SYNC_PARENT_FOLDER_ID, id); }
    int32_t getParentFolderId() const { return getInt(Yx_KEY_SYNC_PARENT_FOLDER_ID, 0); }
    bool hasParentFolderId() const { return containsKey(Yx_KEY_SYNC_PARENT_FOLDER_ID); }
    YxResult setDataType(uint16_t type) { return yx::sync::putInt(*this, Yx_KEY_SYNC_DATA_TYPE, type); }
    uint16_t getDataType() const { return static_cast<uint16_t>(getInt(Yx_KEY_SYNC_DATA_TYPE, 0)); }
    bool hasDataType() const { return containsKey(Yx_KEY_SYNC_DATA_TYPE); }
    YxResult setUpdateFlags(uint32_t flags) { return yx::sync::putUnsigned(*this, Yx_KEY_SYNC_UPDATE_FLAGS, flags); }
    uint32_t getUpdateFlags() const { return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_UPDATE_FLAGS); }
    bool hasUpdateFlags() const { return containsKey(Yx_KEY_SYNC_UPDATE_FLAGS); }
    YxResult addUpdateFlags(uint32_t flags) { return setUpdateFlags(getUpdateFlags() | flags); }
    YxResult removeUpdateFlags(uint32_t flags) { return setUpdateFlags(getUpdateFlags() & ~flags); }
    YxResult setLocalChangeCount(uint16_t count) { return putCount(Yx_KEY_SYNC_LOCAL_CHANGE_COUNT, count); }
    uint16_t getLocalChangeCount() const { return getCount(Yx_KEY_SYNC_LOCAL_CHANGE_COUNT); }
    YxResult setRemoteChangeCount(uint16_t count) { return putCount(Yx_KEY_SYNC_REMOTE_CHANGE_COUNT, count); }
    uint16_t getRemoteChangeCount() const { return getCount(Yx_KEY_SYNC_REMOTE_CHANGE_COUNT); }
    // The first local change that a merged change covers.
    YxResult setLocalChangeCountStart(uint16_t count) { return putCount(Yx_KEY_SYNC_LOCAL_CHANGE_COUNT_START, count); }
    uint16_t getLocalChangeCountStart() const { return getCount(Yx_KEY_SYNC_LOCAL_CHANGE_COUNT_START); }
    bool hasLocalChangeCountStart() const { return containsKey(Yx_KEY_SYNC_LOCAL_CHANGE_COUNT_START); }
    uint16_t getEarliestLocalChangeCount() const
    {
        return hasLocalChangeCountStart() ? getLocalChangeCountStart() : getLocalChangeCount();
    }
    YxResult setUpdateType(uint32_t type) { return yx::sync::putUnsigned(*this, Yx_KEY_SYNC_UPDATE_TYPE, type); }
    uint32_t getUpdateType() const { return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_UPDATE_TYPE); }
    YxResult setUpdatedAfterErrors(bool updated)
    {
        return yx::sync::putBoolean(*this, Yx_KEY_SYNC_UPDATED_AFTER_ERRORS, updated);
    }
    bool getUpdatedAfterErrors() const { return getBoolean(Yx_KEY_SYNC_UPDATED_AFTER_ERRORS, false); }
    // Stores a deep copy without the local data, which never travels; the caller's record
    // keeps its own.
    YxResult setItemData(const YxSyncItemData& data);
    // Shares the stored map; the caller wraps it in the concrete record class.
    YxSyncItemData getItemData() const { return YxSyncItemData(getIntArrayMap(Yx_KEY_SYNC_ITEM_DATA)); }

private:
    YxResult putCount(int32_t key, uint16_t count)
    {
        return yx::sync::putShort(*this, key, static_cast<int16_t>(count));
    }
    uint16_t getCount(int32_t key) const { return static_cast<uint16_t>(getShort(key, 0)); }
};

class YxSyncItemResult : public YxSyncItem {
public:
    explicit YxSyncItemResult(YxResult result);
    // The answered item is shared, not copied.
    YxSyncItemResult(YxResult result, const YxSyncItem& item);
    // Over a received result map.
    explicit YxSyncItemResult(const YxObject& data) : YxSyncItem(data) {}

    bool isValidObject(const YxSyncServiceContentInfo* info) const override;

    YxResult getResult() const { return yx::sync::getUnsigned(*this, Yx_KEY_SYNC_ITEM_RESULT); }
    YxSyncItem getRemoteItem() const { return YxSyncItem(getIntArrayMap(Yx_KEY_SYNC_REMOTE_ITEM)); }
    // Id, parent folder id, the change count start (when the item has one), both counts.
    YxResult copyItemPropertiesForResult(const YxSyncItem& item);
};
