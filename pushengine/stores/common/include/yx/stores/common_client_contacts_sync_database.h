// The contacts sync database over the phone's address book: items are contacts or categories
// named by their 64-bit record id; nothing lives in an engine table. A server add finds its
// duplicate by the exact name; an update merges into the stored contact unless the
// platform's book merges itself.
#pragma once

#include <cstdint>

#include "yx/stores/common_client_sync_database.h"
#include "yx/stores/contacts_sync_store_services.h"

class YxDeviceAddressBook;

class YxCommonClientContactsSyncDatabase : public YxCommonClientSyncDatabase {
public:
    // Marks a category (a Boolean true).
    static constexpr int32_t kIsCategoryKey = 0x10202A;

    // None is owned; the address book is bound at initialize.
    YxCommonClientContactsSyncDatabase(YxCommonSyncDatabaseContext* context, YxCommonSyncDatabaseService* service,
                                       YxContactsSyncStoreServices* contacts);

    YxResult initialize(const YxString& name) override;
    virtual bool isContactMergeNeeded() { return true; }

    IdList getItemList(Folder* folder) override;
    // Categories when the chain asks for cont_is_cat; otherwise the book answers, or the
    // generic path when it cannot.
    IdList getItemList(Folder* folder, uint32_t sortKey, bool ascending, const YxCondition* chain, int32_t start,
                       int32_t limit) override;
    bool hasItem(Folder* folder, Item* item) override;
    YxResult getItem(Folder* folder, Item* item, YxSyncItemData& data, const YxSyncItemData& templateData) override;
    YxResult getItemSummary(Folder* folder, Item* item, YxSyncItemData& data,
                            const YxSyncItemData& templateData) override
    {
        return getItem(folder, item, data, templateData);
    }
    // The book tells the data store of the new contact; nothing is notified here.
    YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) override;
    YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* newFolder, Item** outItem,
                        ChangeKey** outKey) override;
    // An id the book does not know: "Not found".
    YxResult deleteItem(Folder* folder, Item* item) override;

    // The book numbers categories apart from contacts, so one id may name a category and a
    // contact at once, or a deleted category's id a contact. A caller that names the kind
    // reaches only a record of that kind: any other id is "Not found".
    enum class RecordKind { kContact, kCategory };
    YxResult getItemOfKind(Item* item, RecordKind kind, YxSyncItemData& data, const YxSyncItemData& templateData);
    YxResult updateItemOfKind(Item* item, RecordKind kind, const YxSyncItemData& data);
    YxResult deleteItemOfKind(Item* item, RecordKind kind);
    YxResult findDuplicate(Folder* folder, const YxSyncItemData& data, Item** outItem) override;
    // The first duplicate the account's tags hold.
    YxResult findDuplicate(uint8_t accountId, Folder* folder, const YxSyncItemData& data, Item** outItem);
    // At most one: the first contact of the exact structured name, else of the formatted name.
    IdList findDuplicates(Folder* folder, const YxSyncItemData& data);
    YxResult mergeEntries(const YxSyncItemData& old, const YxSyncItemData& update, YxSyncItemData& merged) override
    {
        return mergeEntries(old, update, merged, false);
    }
    YxResult mergeEntries(const YxSyncItemData& old, const YxSyncItemData& update, YxSyncItemData& merged,
                          bool mergeMode);
    // The update's keys over a clone of old, no contact rules.
    YxSyncItemData mergeSyncItems(const YxSyncItemData& old, const YxSyncItemData& update) override;
    YxResult pruneOldItems() override { return yx::kOk; }
    // Deletes the account's contacts and synchronises again, through the reset task.
    YxResult resetData() override;
    void onSyncComplete() override;

    YxDeviceAddressBook* getAddressBook() const { return book_; }
    YxContactsSyncStoreServices* getContactsServices() const { return contacts_; }
    // The service's sync map; null without one.
    YxSyncMap* getServiceSyncMap() const { return getSyncService() ? getSyncService()->getSyncMap() : nullptr; }
    // The store that asks for the deferred updates at the end of a sync.
    void setDataStore(class YxCommonClientContactsSyncDataStore* store) { store_ = store; }

private:
    static bool isCategory(const YxSyncItemData& data);
    bool isCategoryId(int64_t id);
    bool isOfKind(int64_t id, RecordKind kind);
    YxResult readRecord(int64_t id, bool category, YxSyncItemData& data, const YxSyncItemData& templateData);
    YxResult writeRecord(int64_t id, bool category, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey);
    YxResult removeRecord(int64_t id, bool category);

    YxContactsSyncStoreServices* contacts_;
    YxDeviceAddressBook* book_ = nullptr;
    class YxCommonClientContactsSyncDataStore* store_ = nullptr;
};
