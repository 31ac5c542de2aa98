// What hears of a sync database's changes (the data stores): each handler keeps the
// databases it registered with through registerWithDatabase and leaves them when it goes.
#pragma once

#include <cstdint>

#include "yx/base/containers.h"
#include "yx/base/result.h"

class YxClientSyncDatabase;
class YxClientSyncService;
class YxSyncFolderIdentifier;
class YxSyncItemChangeKey;
class YxSyncItemData;
class YxSyncItemIdentifier;

class YxDataStoreNotificationHandler {
public:
    YxDataStoreNotificationHandler() = default;
    // Unregisters from every database of its own list, the last first.
    virtual ~YxDataStoreNotificationHandler();
    YxDataStoreNotificationHandler(const YxDataStoreNotificationHandler&) = delete;
    YxDataStoreNotificationHandler& operator=(const YxDataStoreNotificationHandler&) = delete;

    virtual YxResult onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                        YxSyncFolderIdentifier* folder, YxSyncFolderIdentifier* folder2, uint8_t op,
                                        YxSyncItemChangeKey* key, const YxSyncItemData* data) = 0;

    // Nothing (success) when already registered with it.
    YxResult registerWithDatabase(YxClientSyncDatabase* database);
    void unregisterWithDatabase(YxClientSyncDatabase* database);

protected:
    // The database is being destroyed: whatever the handler's owner keeps of it must go.
    virtual void onDatabaseGone(YxClientSyncDatabase*) {}

private:
    friend class YxClientSyncDatabase;
    // The database dropped this handler: it must not be reached again.
    void forgetDatabase(YxClientSyncDatabase* database);

    YxDynamicArray<YxClientSyncDatabase> databases_;
};
