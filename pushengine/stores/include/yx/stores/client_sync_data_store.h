// The data store: what the sync content handler works on. It applies the server's changes
// to the content type's database and, hearing of every change the database reports, hands
// the ones an application made to the content handler as local changes to send. A change
// made on the server's behalf runs under a reflection guard and is not sent back.
#pragma once

#include <cstdint>
#include <utility>

#include "yx/stores/client_sync_database.h"
#include "yx/stores/data_store_notification_handler.h"
#include "yx/stores/sync_data_store_service.h"

// The content handler's view of a store.
class YxSyncDataStore {
public:
    using Folder = YxSyncFolderIdentifier;
    using Item = YxSyncItemIdentifier;
    using ChangeKey = YxSyncItemChangeKey;

    virtual ~YxSyncDataStore() = default;
    virtual YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) = 0;
    virtual bool hasItem(Folder* folder, Item* item) = 0;
    virtual YxResult getItem(Folder* folder, Item* item, YxSyncItemData& data, const YxSyncItemData& templateData) = 0;
    virtual YxResult getItemSummary(Folder* folder, Item* item, YxSyncItemData& data,
                                    const YxSyncItemData& templateData);
    virtual YxResult prepareItem(Folder* folder, Item* item, uint8_t op);
    virtual YxResult getItemForResolve(Folder* folder, Item* item, YxSyncItemData& data,
                                       const YxSyncItemData& templateData);
    virtual YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* newFolder,
                                Item** outItem, ChangeKey** outKey) = 0;
    // updateItem in place; the second pair of outputs is left as it is.
    virtual YxResult replaceItem(Folder* folder, Item* item, const YxSyncItemData& data, Item** outItem,
                                 ChangeKey** outKey, Item** outSecondItem, ChangeKey** outSecondKey);
    virtual YxResult deleteItem(Folder* folder, Item* item) = 0;
    virtual YxResult findDuplicate(Folder* folder, const YxSyncItemData& data, Item** outItem);
    virtual YxResult mergeEntries(const YxSyncItemData& old, const YxSyncItemData& update, YxSyncItemData& merged);
    virtual YxResult pruneOldItems();
    virtual YxResult processReceivedItemResponse(Folder* folder, Item* item, const YxSyncItemData& data, Item** outItem,
                                                 ChangeKey** outKey) = 0;
    virtual bool issueItemDataDeliveryNotifications(Folder* folder, Item* item, YxSyncItem& syncItem, YxResult result);
    // Whether the change is finished: true unless the failure is retryable.
    virtual bool itemDataDeliveryNotification(Folder* folder, Item* item, YxSyncItem& syncItem, YxResult result);
    virtual YxResult resetData() = 0;
    virtual YxResult refreshAllRequested();
    virtual YxResult checkForUpdatesRequested();
    virtual YxResult getSpecialFolderIdentifier(int32_t type, Folder** outFolder);
    virtual YxResult getSyncSpecialFolderIdentifier(Folder* folder, int32_t* type);
    virtual YxResult addFolder(Folder* parent, const YxFolder& folder, Folder** outFolder, ChangeKey** outKey);
    virtual bool hasFolder(Folder* folder);
    virtual YxResult getFolder(Folder* folder, YxFolder& data, const YxFolder& templateData);
    virtual YxResult updateFolder(Folder* folder, const YxFolder& data, Folder* newParent, Folder** outFolder,
                                  ChangeKey** outKey);
    virtual YxResult deleteFolder(Folder* folder);
    virtual void dataDeliveryPending(YxSyncPackageType type, void* data);
    virtual void packageDataDeliveryNotification(YxSyncPackageType type, void* data, YxResult result);
    virtual bool isItemUpToDateForChange(Folder* folder, Item* item, ChangeKey* key, const YxSyncItem& syncItem);
    virtual YxResult prepareForProcessingReceivedItem(const YxSyncItem& syncItem);
    virtual YxResult purgeFolderContents(Folder* folder);
    virtual void remotePurgeFolderContentsCompleted(Folder* folder, YxResult result);
};

class YxClientSyncDataStore : public YxSyncDataStore, public YxDataStoreNotificationHandler {
public:
    // The client notification of a local change whose delivery failed for good.
    static constexpr int32_t kDeliveryFailedNotification = 42;
    static constexpr int32_t kDeliveryFailedErrorCode = 104;

    YxClientSyncDataStore() = default;
    // Registers with the database (not owned; null for none); the service may be null.
    YxClientSyncDataStore(YxClientSyncDatabase* database, YxSyncDataStoreService* service);

    YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) override;
    bool hasItem(Folder* folder, Item* item) override;
    YxResult getItem(Folder* folder, Item* item, YxSyncItemData& data, const YxSyncItemData& templateData) override;
    YxResult getItemSummary(Folder* folder, Item* item, YxSyncItemData& data,
                            const YxSyncItemData& templateData) override;
    YxResult prepareItem(Folder* folder, Item* item, uint8_t op) override;
    YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* newFolder, Item** outItem,
                        ChangeKey** outKey) override;
    YxResult deleteItem(Folder* folder, Item* item) override;
    YxResult findDuplicate(Folder* folder, const YxSyncItemData& data, Item** outItem) override;
    YxResult mergeEntries(const YxSyncItemData& old, const YxSyncItemData& update, YxSyncItemData& merged) override;
    YxResult pruneOldItems() override;
    YxResult processReceivedItemResponse(Folder* folder, Item* item, const YxSyncItemData& data, Item** outItem,
                                         ChangeKey** outKey) override;
    // Sends client notification 42 for a failure that finishes the change, when the store
    // has a service; answers as itemDataDeliveryNotification.
    bool issueItemDataDeliveryNotifications(Folder* folder, Item* item, YxSyncItem& syncItem, YxResult result) override;
    bool itemDataDeliveryNotification(Folder* folder, Item* item, YxSyncItem& syncItem, YxResult result) override;
    YxResult resetData() override;
    YxResult getSpecialFolderIdentifier(int32_t type, Folder** outFolder) override;
    YxResult getSyncSpecialFolderIdentifier(Folder* folder, int32_t* type) override;
    YxResult addFolder(Folder* parent, const YxFolder& folder, Folder** outFolder, ChangeKey** outKey) override;
    bool hasFolder(Folder* folder) override;
    YxResult getFolder(Folder* folder, YxFolder& data, const YxFolder& templateData) override;
    YxResult updateFolder(Folder* folder, const YxFolder& data, Folder* newParent, Folder** outFolder,
                          ChangeKey** outKey) override;
    YxResult deleteFolder(Folder* folder) override;
    void dataDeliveryPending(YxSyncPackageType type, void* data) override;
    void packageDataDeliveryNotification(YxSyncPackageType type, void* data, YxResult result) override;
    bool isItemUpToDateForChange(Folder* folder, Item* item, ChangeKey* key, const YxSyncItem& syncItem) override;
    YxResult prepareForProcessingReceivedItem(const YxSyncItem& syncItem) override;

    virtual int32_t getMinTimeBetweenMultipleUpdatesMs() { return 0; }
    // Forwards an application's change to the content handler; always success.
    YxResult onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                YxSyncFolderIdentifier* folder, YxSyncFolderIdentifier* folder2, uint8_t op,
                                YxSyncItemChangeKey* key, const YxSyncItemData* data) override;

    Item* createItemIdentifier();
    Folder* createFolderIdentifier();
    ChangeKey* createItemChangeKey();

    // Sets whether the database's changes are forwarded; answers the value it replaced.
    bool syncDatabaseChanges(bool forward);
    bool isForwardingChanges() const { return forwardChanges_; }
    YxClientSyncDatabase* getSyncDatabase() const { return database_; }
    YxSyncDataStoreService* getService() const { return service_; }

protected:
    void onDatabaseGone(YxClientSyncDatabase* database) override;

private:
    // The database's answer, or `without` when the store has none (never given one, or it
    // went first): nothing is reached through a pointer to a database that is gone.
    template <typename R, typename... Params, typename... Args>
    R delegate(R (YxClientSyncDatabase::*operation)(Params...), R without, Args&&... args)
    {
        return database_ ? (database_->*operation)(std::forward<Args>(args)...) : without;
    }

    void forward(YxSyncLocalChangeHandler* handler, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                 YxSyncFolderIdentifier* folder2, uint8_t op, YxSyncItemChangeKey* key, const YxSyncItemData* data);
    void notifyDeliveryFailed(Folder* folder, Item* item, YxResult result);

    YxClientSyncDatabase* database_ = nullptr;
    bool forwardChanges_ = true;
    YxSyncDataStoreService* service_ = nullptr;
};

// While it lives, the store's database changes are the server's and are not forwarded;
// guards nest, each restoring what it found.
class StReflectionGaurd {
public:
    explicit StReflectionGaurd(YxClientSyncDataStore* store) : store_(store), saved_(store->syncDatabaseChanges(false))
    {}
    ~StReflectionGaurd() { store_->syncDatabaseChanges(saved_); }
    StReflectionGaurd(const StReflectionGaurd&) = delete;
    StReflectionGaurd& operator=(const StReflectionGaurd&) = delete;

private:
    YxClientSyncDataStore* store_;
    bool saved_;
};
