#include "yx/platform/client_calendar_sync_data_store.h"

#include "calendar_db_log.h"

YxClientCalendarSyncDataStore::YxClientCalendarSyncDataStore(YxClientSyncDatabase* database,
                                                             YxSyncDataStoreService* service,
                                                             YxCalendarSyncDataStoreServices* calendar)
    : YxClientSyncDataStore(database, service), calendar_(calendar)
{}

bool YxClientCalendarSyncDataStore::isDefaultFolder(YxSyncFolderIdentifier* folder)
{
    YxSyncFolderIdentifier* byDefault = nullptr;
    YxClientSyncDatabase* database = getSyncDatabase();
    if (!folder || !database || yx::failed(database->getSpecialFolderIdentifier(0, &byDefault)) || !byDefault)
        return false;
    const bool same = byDefault->equals(folder);
    byDefault->release();
    return same;
}

bool YxClientCalendarSyncDataStore::isFolderSynchronized(YxSyncFolderIdentifier* folder)
{
    if (!folder || !calendar_ || !getService())
        return false;
    if (isDefaultFolder(folder))
        return true;
    switch (calendar_->getFolderSyncMode()) {
        case YxCalendarSyncDataStoreServices::kAllFolders: return true;
        case YxCalendarSyncDataStoreServices::kPerFolder: return calendar_->getSyncFolderFlag(folder);
        default: return false;
    }
}

bool YxClientCalendarSyncDataStore::isReadOnly(YxSyncFolderIdentifier* folder)
{
    YxCalendarFolder stored;
    if (yx::failed(getFolder(folder, stored, YxCalendarFolder())) || stored.isNull())
        return false;
    const YxCalendarFolderAccessLevel access = stored.getAccessLevel();
    return access == 1 || access == 2;
}

YxResult YxClientCalendarSyncDataStore::onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                                           YxSyncFolderIdentifier* parent,
                                                           YxSyncFolderIdentifier* folder, uint8_t op,
                                                           YxSyncItemChangeKey* key, const YxSyncItemData* data)
{
    if (!isForwardingChanges() || yx::stores::isAllItemsMarker(item) || yx::stores::isAllItemsMarker(folder))
        return yx::kOk;
    yx::caldb::Log::trace("onDataStoreChanged; changeType=%d", int{op});
    const bool synchronised = !folder || isDefaultFolder(folder) || isFolderSynchronized(folder);
    const bool readOnly = folder && item && isReadOnly(folder);
    yx::caldb::Log::trace("onDataStoreChanged: is sync folder       %d", int{synchronised});
    yx::caldb::Log::trace("onDataStoreChanged: is read only         %d", int{readOnly});
    if (!synchronised || readOnly) {
        yx::caldb::debug("update will not be sent to the server - folder is not sync'ed or read only");
        return yx::kOk;
    }
    return YxClientSyncDataStore::onDataStoreChanged(service, item, parent, folder, op, key, data);
}
