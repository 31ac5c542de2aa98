// What a client data store needs of the sync service it belongs to: the engine's global
// lock it forwards under, the content handler it forwards to, and the account, service and
// observers its delivery-failure notification names and reaches. The sync service
// implements it; a store without a service (contacts, recent contacts) has none.
#pragma once

#include <cstdint>

#include "yx/base/mutex.h"
#include "yx/base/object.h"
#include "yx/base/result.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item_data.h"
#include "yx/sync/sync_item_identifier.h"

// The content handler's entry points for changes made on the device.
class YxSyncLocalChangeHandler {
public:
    virtual ~YxSyncLocalChangeHandler() = default;
    // An add carries empty data: the handler reads the new item from the store.
    virtual YxResult itemChanged(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, YxSyncItemChangeKey* key,
                                 YxSyncItemIdentifier* originalItem, const YxSyncItemData& data, uint32_t flags) = 0;
    virtual YxResult folderChanged(YxSyncFolderIdentifier* parent, YxSyncFolderIdentifier* folder,
                                   YxSyncItemChangeKey* key, YxSyncFolderIdentifier* originalFolder,
                                   const YxFolder& data) = 0;
    virtual YxResult itemDeleted(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item) = 0;
    virtual YxResult folderDeleted(YxSyncFolderIdentifier* folder) = 0;
    virtual YxResult itemPruned(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, int32_t reason) = 0;
    virtual YxResult folderPruned(YxSyncFolderIdentifier* folder, int32_t reason) = 0;
};

class YxSyncDataStoreService {
public:
    virtual ~YxSyncDataStoreService() = default;
    // The client context's global lock; null when the context has none.
    virtual YxMutex* getGlobalLock() = 0;
    // Null until the service attached one.
    virtual YxSyncLocalChangeHandler* getSyncContentHandler() = 0;
    virtual uint8_t getAccountId() const = 0;
    virtual uint16_t getServiceId() const = 0;
    // Hands a client notification to the context's observer manager.
    virtual void handleClientNotification(int32_t notificationId, const YxObject& data) = 0;
};
