// The sync protocol of one content type between the data store on the phone and the server:
// local changes become sync items in the transaction log and leave in "updates" packages;
// the transport's delivery outcomes and the server's results complete, retry or drop them;
// what the server sends is applied item by item (sync_content_handler_received.cpp).
// Everything runs on the engine's one event loop.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "yx/base/object_list.h"
#include "yx/base/result.h"
#include "yx/base/timer.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/sync_data_store_service.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_item_data.h"
#include "yx/sync/sync_event_observer.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_service_info.h"
#include "yx/sync/sync_tx_log.h"
#include "yx/transport/transport.h"

class YxInputStream;
class YxSyncPackage;
class YxSyncItemResult;
class YxSyncMapItem;

// The reason a data store gives for a prune; the handler passes it on unchanged.
using YxSyncItemDiscardReason = int32_t;

class YxSyncContentHandler : public YxTransportDeliveryObserver, public YxSyncLocalChangeHandler {
public:
    // How long a package the transport confirmed waits for the server's results before its
    // changes go back to pending: a server that never answers must not stop sending for good.
    static constexpr uint32_t kResultsWaitMillis = 300000;

    // A handler with nothing behind it: it accepts every call and answers nothing.
    YxSyncContentHandler();
    YxSyncContentHandler(YxSyncHandlerType handlerType, YxSyncDataStore* dataStore, YxSyncServiceInfo* serviceInfo,
                         YxSyncTxLog* transactionLog, bool retryFailedDeliveries);
    ~YxSyncContentHandler() override;
    YxSyncContentHandler(const YxSyncContentHandler&) = delete;
    YxSyncContentHandler& operator=(const YxSyncContentHandler&) = delete;

    // Creates and opens the sync map under the prefix; sent changes of a previous run go back
    // to pending.
    YxResult initialize(const YxString& prefix, bool processingPasses);
    // The engine timer that bounds the wait for results (not owned). Without one the handler
    // makes its own on the engine's loop; off the loop there is no bound.
    void setTimer(YxTimer* timer);

    YxResult addSyncEventObserver(YxSyncEventObserver* observer);
    YxResult removeSyncEventObserver(YxSyncEventObserver* observer);
    YxTransportDeliveryObserver* getTransportDeliveryObserver();

    // Starts the synchronisation afresh, as a full data recovery asks.
    virtual void reset();
    YxResult clearPendingChanges();

    // Changes made on the phone are gathered into one transaction; -1 for no size hint.
    virtual YxResult beginSyncTransaction(int32_t estimate);
    virtual YxResult endSyncTransaction(bool forceSend);
    YxResult beginChangeBatch(int32_t estimate, YxSyncFolderIdentifier* folder);
    YxResult endChangeBatch();

    // What the data store reports (flags of itemChanged: 1 force, 2 revive, 4 update flags,
    // 8 record without counting or sending).
    YxResult itemChanged(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, YxSyncItemChangeKey* changeKey,
                         YxSyncItemIdentifier* newItemId, const YxSyncItemData& itemData, uint32_t flags) override;
    YxResult itemDeleted(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item) override;
    YxResult itemPruned(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                        YxSyncItemDiscardReason reason) override;
    YxResult folderChanged(YxSyncFolderIdentifier* parentFolder, YxSyncFolderIdentifier* folder,
                           YxSyncItemChangeKey* changeKey, YxSyncFolderIdentifier* newFolderId,
                           const YxFolder& folderData) override;
    YxResult folderDeleted(YxSyncFolderIdentifier* folder) override;
    YxResult folderPruned(YxSyncFolderIdentifier* folder, YxSyncItemDiscardReason reason) override;
    virtual YxResult queuedUpdateFinished(YxSyncItemIdentifier* item, YxSyncItemChangeKey* changeKey,
                                          YxSyncItemIdentifier* newItemId, YxResult result);
    // Whether the transaction log holds changes of log `log` in the item state.
    virtual bool hasChanges(int32_t log, int32_t state);

    // Sending.
    YxResult sendData(bool immediately, uint8_t op);
    // Builds and sends "updates" packages; whether more data waits (false after a failure).
    virtual bool sendPendingChanges(bool force);
    virtual YxResult checkForUpdates();
    YxResult requestFullItemRefresh();
    YxResult sendPurgeFolderContents(YxSyncFolderIdentifier* folder);
    YxResult getRemoteItemData(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                               const YxSyncItemData& requestData);
    YxResult getRemoteAttachment(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, int32_t requestId,
                                 const YxString& fileName, uint32_t startPos, uint32_t requestedSize, uint32_t fullSize,
                                 uint32_t estSize);
    YxResult sendSyncItemResults(void* token, const YxObjectList& results);
    virtual YxResult sendAllSyncItemResultsIfNeeded(void* token, uint8_t callType, YxObjectList& results);
    bool sendCurPackage(YxResult& result, uint32_t sendFlags, uint8_t type);
    YxResult sendAllCurPackageData(uint32_t sendFlags, uint8_t type);
    // Sent packages whose outcome has not come yet.
    virtual int32_t getPackagesInDeliveryCount() const { return static_cast<int32_t>(inDelivery_.size()); }

    // Delivery outcomes; the token is the package.
    void sendSucceeded(const YxTransportAddress* peer, void* token) override;
    void sendFailed(const YxTransportAddress* peer, void* token, uint8_t reasonCode) override;
    void sendTimedOut(const YxTransportAddress* peer, void* token) override;
    virtual YxResult processReceivedItemResults(void* token, YxSyncPackage* resultsPackage);

    // What a sync package asks of the handler that owns it.
    virtual uint8_t getEnabledCallType(uint8_t callType) const;
    virtual YxSyncHandlerType getHandlerType() const { return handlerType_; }
    virtual YxSyncMap* getSyncMap() { return map_; }
    virtual YxSyncTxLog* getTransactionLog() { return log_; }
    virtual YxSyncDataStore* getDataStore() { return store_; }
    virtual const YxSyncServiceContentInfo* getContentInfo() const;
    virtual int32_t getCurChangeBatchSizeEst() const { return batchEstimate_; }
    virtual void decreaseCurChangeBatchSizeEst(int32_t n);
    virtual bool hasOpenSyncTransactions() const { return openTransactions_ > 0; }
    // The result map of one received change: applied through the data store and the sync
    // map, refused as obsolete or conflicting, or the store's failure.
    virtual YxObject processReceivedItem(void* token, const YxSyncItem& item);
    // The server starts a full refresh: map and log start afresh, the store reports every
    // item again as new.
    virtual YxResult sendFullItemRefreshResponse();
    // The server asks what changed: the data store reports its pending changes.
    virtual YxResult sendCheckForUpdatesResponse()
    {
        YxSyncDataStore* store = getDataStore();
        return store ? store->checkForUpdatesRequested() : yx::kOk;
    }
    // A purge the server asks for is carried out and answered; the answer to the device's own.
    virtual YxResult processPurgeFolderContentsRequest(void* token, YxSyncPackage* package);
    virtual YxResult processPurgeFolderContentsResponse(void* token, YxSyncPackage* package);
    // A whole received package from the stream, its results sent back when it was a request.
    YxResult processData(void* token, YxInputStream* stream, uint8_t callType);
    // Tells the sync event observers that a package that is not outdated arrived.
    virtual void syncPackageReceived(YxSyncPackage* package);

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
    // A request for an item's data, answered by an "item data" package with its token.
    YxSyncItemResult processReceivedItemRequest(void* token, const YxSyncItem& item);
    YxResult processReceivedConflict(YxSyncItem& item, YxSyncMapItem* entry, bool& conflictSeen, bool& resendLocal,
                                     YxSyncItemResult& refusal);

    // Whether the failure is final for the item: the data store decides when the item is
    // still mapped, else it is final.
    bool itemDataDeliveryNotification(YxSyncItem& item, YxResult result);
    void deliveryFailed(void* token, YxResult result);

private:
    class ResultsWait;

    YxResult removeUnprocessedItems(YxSyncFolderIdentifier* folder, bool prune);
    YxResult findDuplicateToAdopt(const YxSyncItem& item, YxSyncFolderIdentifier* folder,
                                  YxSyncItemIdentifier** outDuplicate);
    YxSyncItemResult addDuplicate(const YxSyncItem& item, YxSyncFolderIdentifier* folder,
                                  YxSyncItemIdentifier* duplicate);
    YxResult applyReceivedChange(const YxSyncItem& item, YxSyncMapItem* entry);

    // Local changes (sync_content_handler_local.cpp).
    YxResult itemOperation(YxResult result);
    YxResult mapFolder(YxSyncFolderIdentifier* folder, int32_t* syncFolderId);
    YxSyncItem outgoingItem(int32_t parent, int32_t syncId, const YxSyncMapItem* entry, uint32_t update);
    YxResult logOutgoing(const YxSyncItem& item, uint8_t op);
    YxResult logReported(YxSyncItem& outgoing, uint32_t flags, uint8_t op);
    YxResult itemAddedLocally(YxSyncFolderIdentifier* folder, int32_t parent, YxSyncMapItem* entry,
                              YxSyncItemIdentifier* item, YxSyncItemChangeKey* changeKey,
                              YxSyncItemIdentifier* newItemId, const YxSyncItemData& itemData, uint32_t flags);
    YxResult itemChangedLocally(int32_t parent, YxSyncMapItem* entry, YxSyncItemChangeKey* changeKey,
                                YxSyncItemIdentifier* newItemId, const YxSyncItemData& itemData, uint32_t flags);
    void markContentsDeleted(int32_t folderSyncId);
    YxResult removalTarget(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item, int32_t* parent,
                           YxSyncMapItem** entry);
    YxResult logRemoval(int32_t parent, YxSyncMapItem* entry, YxResult recorded, uint32_t update);

    // Sending (sync_content_handler_sending.cpp).
    YxResult startPackage(uint8_t type, uint8_t callType);
    YxResult handOver(YxSyncPackage* package, bool trigger);
    void track(YxSyncPackage* package);
    bool untrack(YxSyncPackage* package);
    void deletePackage(YxSyncPackage* package);
    void failedBeforeLeaving(YxSyncPackage* package, YxResult result);

    // Results (sync_content_handler_results.cpp).
    bool answersChange(const YxSyncItem& sent, const YxSyncItemResult& result) const;
    YxResult peerCode(const YxSyncItemResult& result, const YxSyncItem& sent, bool& resend, bool& skip);
    void completeChange(const YxSyncItem& sent, YxResult result, bool updates);
    void processUntrackedResults(YxSyncPackage* resultsPackage);
    bool returnUnanswered(const YxObjectList& sentItems, const std::vector<bool>& answered);
    void waitForResults(YxSyncPackage* package);
    void stopWaitingForResults(YxSyncPackage* package);
    void resultsWaitExpired(YxSyncPackage* package);
    void notifyDelivery(YxSyncPackage* package, YxResult result);

    YxSyncHandlerType handlerType_ = kYxSyncClientHandler;
    YxSyncMap* map_ = nullptr;
    YxSyncDataStore* store_ = nullptr;
    YxSyncServiceInfo* serviceInfo_ = nullptr;
    YxSyncTxLog* log_ = nullptr;
    YxSyncPackage* curPackage_ = nullptr;
    YxSyncFolderIdentifier* batchFolder_ = nullptr;
    bool batchOpen_ = false;
    int32_t batchEstimate_ = 0;
    int32_t openTransactions_ = 0;
    bool changesRecorded_ = false;
    bool sendRequested_ = false;
    bool retryFailedDeliveries_ = true;
    std::unordered_set<YxSyncPackage*> inDelivery_;
    std::unordered_set<YxSyncEventObserver*> observers_;
    std::unordered_map<int32_t, int32_t> retries_;
    YxTimer* timer_ = nullptr;
    bool ownsTimer_ = false;
    ResultsWait* resultsWait_ = nullptr;
};
