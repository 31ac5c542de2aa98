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
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_tx_log.h"

class YxSyncPackage;
class YxSyncItemResult;
class YxSyncMapItem;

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

    // What a sync package asks of the handler that owns it. The defaults stand for a handler
    // with no map, log or store, which accepts everything and answers nothing.
    virtual uint8_t getEnabledCallType(uint8_t callType) const { return callType; }
    virtual YxSyncHandlerType getHandlerType() const { return kYxSyncClientHandler; }
    virtual YxSyncMap* getSyncMap() { return nullptr; }
    virtual YxSyncTxLog* getTransactionLog() { return nullptr; }
    virtual YxSyncDataStore* getDataStore() { return nullptr; }
    virtual const YxSyncServiceContentInfo* getContentInfo() const { return nullptr; }
    // How many more changes the open batch expects, and whether sync transactions are open.
    virtual int32_t getCurChangeBatchSizeEst() const { return 0; }
    virtual void decreaseCurChangeBatchSizeEst(int32_t) {}
    virtual bool hasOpenSyncTransactions() const { return false; }
    // The result map of one received change: applied through the data store and the sync
    // map, refused as obsolete or conflicting, or the store's failure.
    virtual YxObject processReceivedItem(void* token, const YxSyncItem& item);
    virtual YxResult sendFullItemRefreshResponse() { return yx::kOk; }
    // The server asks what changed: the data store reports its pending changes.
    virtual YxResult sendCheckForUpdatesResponse()
    {
        YxSyncDataStore* store = getDataStore();
        return store ? store->checkForUpdatesRequested() : yx::kOk;
    }
    virtual YxResult processReceivedItemResults(void* token, YxSyncPackage* results)
    {
        (void)token, (void)results;
        return yx::kOk;
    }
    virtual YxResult processPurgeFolderContentsRequest(void* token, YxSyncPackage* package)
    {
        (void)token, (void)package;
        return yx::kOk;
    }
    virtual YxResult processPurgeFolderContentsResponse(void* token, YxSyncPackage* package)
    {
        (void)token, (void)package;
        return yx::kOk;
    }
    // Tells the sync event observers that a package that is not outdated arrived.
    virtual void syncPackageReceived(YxSyncPackage*) {}

    // What the sync service asks of the sending side. The defaults stand for a handler that
    // has nothing to send and nothing in delivery.
    // Sends an "updates" package of the pending local changes; whether more data waits.
    virtual bool sendPendingChanges(bool force)
    {
        (void)force;
        return false;
    }
    // Asks the server for its changes.
    virtual YxResult checkForUpdates() { return yx::kOk; }
    // Answers a received request with the results of its items and empties the list.
    virtual YxResult sendAllSyncItemResultsIfNeeded(void* token, uint8_t callType, YxObjectList& results)
    {
        (void)token, (void)callType, (void)results;
        return yx::kOk;
    }
    // Sent packages whose delivery or results have not come yet.
    virtual int32_t getPackagesInDeliveryCount() const { return 0; }

    // What a data store asks after a processing pass (sync_content_handler_passes.cpp): whether
    // entries of the folder were not touched by the current pass, or whose items are gone from
    // the store; and to prune or delete, as local changes, what the pass did not touch.
    bool hasUnprocessedItems(YxSyncFolderIdentifier* folder);
    bool hasItemMissingFromDataStore();
    YxResult pruneUnprocessedItems(YxSyncFolderIdentifier* folder);
    YxResult deleteUnprocessedItems(YxSyncFolderIdentifier* folder);

protected:
    // The steps of a received change (sync_content_handler_received.cpp).
    YxSyncItemResult processReceivedItemChange(const YxSyncItem& item);
    YxSyncItemResult processReceivedItemChangeForNewItem(const YxSyncItem& item);
    YxSyncItemResult processReceivedItemChangeForExistingItem(YxSyncItem item, YxSyncMapItem* entry);
    YxSyncItemResult processReceivedItemResponse(const YxSyncItem& item);
    YxResult processReceivedConflict(YxSyncItem& item, YxSyncMapItem* entry, bool& conflictSeen, bool& resendLocal,
                                     YxSyncItemResult& refusal);

private:
    YxResult removeUnprocessedItems(YxSyncFolderIdentifier* folder, bool prune);
    YxSyncItemResult addDuplicate(const YxSyncItem& item, YxSyncFolderIdentifier* folder,
                                  YxSyncItemIdentifier* duplicate);
    YxResult applyReceivedChange(const YxSyncItem& item, YxSyncMapItem* entry);
};
