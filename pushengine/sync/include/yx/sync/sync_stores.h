// What an account asks of the stores behind one of its synchronising services: the database
// the service's content lives in and the data store over it (the stores library builds both),
// the sync map of server ids (sync_map.h), the content handler that exchanges packages, and
// the service's information for the sync engine. Each is made by the platform for the service;
// of the content handler, here are only the calls an account and the platform make until the
// sync engine builds its working.
#pragma once

#include <cstdint>

#include "yx/base/result.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/client_sync_database.h"
#include "yx/stores/sync_data_store_service.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item_data.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_service_info.h"

// The data store hands it the changes made on the phone; each entry does nothing here.
class YxSyncContentHandler : public YxSyncLocalChangeHandler {
public:
    // Starts the synchronisation afresh, as a full data recovery asks.
    virtual void reset() = 0;
    // Changes made on the phone are gathered into one transaction; -1 for no size hint.
    virtual YxResult beginSyncTransaction(int32_t) { return yx::kOk; }
    virtual YxResult endSyncTransaction(bool) { return yx::kOk; }
    // The item changed on the phone (flags 4: let the server merge it).
    YxResult itemChanged(YxSyncFolderIdentifier*, YxSyncItemIdentifier*, YxSyncItemChangeKey*, YxSyncItemIdentifier*,
                         const YxSyncItemData&, uint32_t) override
    {
        return yx::kOk;
    }
    YxResult folderChanged(YxSyncFolderIdentifier*, YxSyncFolderIdentifier*, YxSyncItemChangeKey*,
                           YxSyncFolderIdentifier*, const YxFolder&) override
    {
        return yx::kOk;
    }
    YxResult itemDeleted(YxSyncFolderIdentifier*, YxSyncItemIdentifier*) override { return yx::kOk; }
    YxResult folderDeleted(YxSyncFolderIdentifier*) override { return yx::kOk; }
    YxResult itemPruned(YxSyncFolderIdentifier*, YxSyncItemIdentifier*, int32_t) override { return yx::kOk; }
    YxResult folderPruned(YxSyncFolderIdentifier*, int32_t) override { return yx::kOk; }
    // Whether the transaction log holds changes of the folder in the item state.
    virtual bool hasChanges(int32_t, int32_t) { return false; }
};
