#include "yx/sync/sync_item.h"

#include "yx/sync/record_check.h"
#include "yx/base/logger.h"

YxSyncItem::YxSyncItem(int32_t parentFolderId, int32_t id, uint16_t localChangeCount, uint16_t remoteChangeCount,
                       uint16_t dataType)
{
    setParentFolderId(parentFolderId);
    setId(id);
    setDataType(dataType);
    setLocalChangeCount(localChangeCount);
    setRemoteChangeCount(remoteChangeCount);
}

YxResult YxSyncItem::setItemData(const YxSyncItemData& data)
{
    if (data.isNull())
        return yx::sync::putValue(*this, Yx_KEY_SYNC_ITEM_DATA, data);
    YxIntArrayMap copy = data.deepClone();
    if (copy.isNull() || copy.getCount() != data.getCount())
        return yx::kOutOfMemory;
    copy.remove(Yx_KEY_SYNC_LOCAL_DATA);
    return yx::sync::putValue(*this, Yx_KEY_SYNC_ITEM_DATA, copy);
}

bool YxSyncItem::isValidObject(const YxSyncServiceContentInfo* info) const
{
    static constexpr yx::sync::KeyRule kRules[] = {
        {Yx_KEY_SYNC_PARENT_FOLDER_ID, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_PARENT_FOLDER_ID)", false},
        {Yx_KEY_SYNC_ID, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_ID)", true},
        {Yx_KEY_SYNC_DATA_TYPE, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_DATA_TYPE)", false},
        {Yx_KEY_SYNC_UPDATE_FLAGS, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_UPDATE_FLAGS)", false},
        {Yx_KEY_SYNC_LOCAL_CHANGE_COUNT, YX_TYPE_SHORT, "get(Yx_KEY_SYNC_LOCAL_CHANGE_COUNT)", false},
        {Yx_KEY_SYNC_REMOTE_CHANGE_COUNT, YX_TYPE_SHORT, "get(Yx_KEY_SYNC_REMOTE_CHANGE_COUNT)", false},
        {Yx_KEY_SYNC_LOCAL_CHANGE_COUNT_START, YX_TYPE_SHORT, "get(Yx_KEY_SYNC_LOCAL_CHANGE_COUNT_START)", false},
        {Yx_KEY_SYNC_UPDATE_TYPE, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_UPDATE_TYPE)", false},
        {Yx_KEY_SYNC_UPDATED_AFTER_ERRORS, YX_TYPE_BOOLEAN, "get(Yx_KEY_SYNC_UPDATED_AFTER_ERRORS)", false},
        {Yx_KEY_SYNC_ITEM_DATA, YX_TYPE_INT_ARRAY_MAP, "get(Yx_KEY_SYNC_ITEM_DATA)", false},
    };
    if (!yx::sync::checkRecord(*this, kRules))
        return false;
    const YxSyncItemData data = getItemData();
    if (data.isNull())
        return true;
    // Item data no content type can judge is not taken on trust.
    if (!info) {
        if (YxLogger* log = YxLogger::getLogger("sync.common"))
            log->error("The object '%s' has no content type to check it", "get(Yx_KEY_SYNC_ITEM_DATA)");
        return false;
    }
    return info->isObjectValid(data, getDataType());
}

YxSyncItemResult::YxSyncItemResult(YxResult result)
{
    setUpdateType(YX_SYNC_UPDATE_RESULT);
    yx::sync::putUnsigned(*this, Yx_KEY_SYNC_ITEM_RESULT, result);
}

YxSyncItemResult::YxSyncItemResult(YxResult result, const YxSyncItem& item) : YxSyncItemResult(result)
{
    yx::sync::putValue(*this, Yx_KEY_SYNC_REMOTE_ITEM, item);
}

bool YxSyncItemResult::isValidObject(const YxSyncServiceContentInfo* info) const
{
    static constexpr yx::sync::KeyRule kRules[] = {
        {Yx_KEY_SYNC_ITEM_RESULT, YX_TYPE_INTEGER, "get(Yx_KEY_SYNC_ITEM_RESULT)", true},
    };
    return YxSyncItem::isValidObject(info) && yx::sync::checkRecord(*this, kRules);
}

YxResult YxSyncItemResult::copyItemPropertiesForResult(const YxSyncItem& item)
{
    YxResult result = setId(item.getId());
    if (yx::succeeded(result))
        result = setParentFolderId(item.getParentFolderId());
    if (yx::succeeded(result) && item.hasLocalChangeCountStart())
        result = setLocalChangeCountStart(item.getLocalChangeCountStart());
    if (yx::succeeded(result))
        result = setLocalChangeCount(item.getLocalChangeCount());
    if (yx::succeeded(result))
        result = setRemoteChangeCount(item.getRemoteChangeCount());
    return result;
}
