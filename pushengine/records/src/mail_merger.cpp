#include "yx/records/mail_merger.h"

#include "yx/base/logger.h"
#include "yx/records/mail.h"
#include "yx/sync/folder.h"

namespace {

// The newer change's identifiers, counts and data type, the older one's update type and
// the merged data; null when the heap could not hold it whole.
YxSyncItem mergedChange(const YxSyncItem& older, const YxSyncItem& newer, const YxSyncItemData& data)
{
    YxSyncItem change(newer.getParentFolderId(), newer.getId(), newer.getLocalChangeCount(),
                      newer.getRemoteChangeCount(), newer.getDataType());
    if (change.isNull() || data.isNull() || yx::failed(change.setUpdateType(older.getUpdateType())) ||
        yx::failed(change.setItemData(data)))
        return YxSyncItem(YxObject());
    return change;
}

}  // namespace

YxSyncItem YxMailMerger::doMerge(const YxSyncItem& older, const YxSyncItem& newer)
{
    if (newer.isNull() || newer.getItemData().isNull())
        return older;
    if (newer.getDataType() == YxFolder::kDataType) {
        const YxSyncItemData olderData = older.getItemData();
        if (olderData.isNull() || !olderData.isValidObject()) {
            if (YxLogger* log = YxLogger::getLogger("YxMailMerger"))
                log->warning("doMerge - oldItem is NULL - not expected NULL here !!!");
            return YxSyncItem(YxObject());
        }
        YxFolder folder(olderData.deepClone());
        if (!folder.isNull())
            folder.applyUpdates(newer.getItemData());
        return mergedChange(older, newer, folder);
    }
    YxMail mail(older.getItemData().deepClone());
    if (!mail.isNull())
        mail.applyUpdates(newer.getItemData());
    return mergedChange(older, newer, mail);
}
