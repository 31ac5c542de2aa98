// The contacts data store: server adds merge into a duplicate the account already has and tag
// the contact with the account; a server delete takes only the account's tag while other
// accounts share the contact. It listens to the address book, so that a contact changed on
// the phone goes to every account whose tag it carries, and a change the engine itself wrote
// (under the reflection guard) goes to none.
#pragma once

#include <cstdint>

#include "yx/base/object_list.h"
#include "yx/core/account_services.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/common_client_contacts_sync_database.h"

class YxCommonClientContactsSyncDataStore : public YxClientSyncDataStore, public YxDeviceAddressBookListener {
public:
    static constexpr uint16_t kContentId = 258;
    static constexpr int32_t kMinTimeBetweenUpdatesMs = 100;

    // Listens to the database's book until it goes; the service forwards the phone's changes.
    YxCommonClientContactsSyncDataStore(YxCommonClientContactsSyncDatabase* database, YxSyncDataStoreService* service);
    ~YxCommonClientContactsSyncDataStore() override;

    int32_t getMinTimeBetweenMultipleUpdatesMs() override { return kMinTimeBetweenUpdatesMs; }
    YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) override;
    // A server's change: the book's reports of it go to no account's server.
    YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* newFolder, Item** outItem,
                        ChangeKey** outKey) override;
    YxResult deleteItem(Folder* folder, Item* item) override;
    // None for the content handler to adopt: the add merges a duplicate and tags it, which an
    // adoption would skip.
    YxResult findDuplicate(Folder*, const YxSyncItemData&, Item** outItem) override
    {
        *outItem = nullptr;
        return yx::kNotFound;
    }

    virtual void processDeferredUpdates();
    void onContactAdded(int64_t id, const YxContact& contact) override;
    void onContactUpdated(int64_t id, const YxContact& contact) override;
    void onContactRemoved(int64_t id) override;
    void onAllContactsUpdated() override;
    void onAllContactsRemoved(uint8_t accountId, bool prune) override;

private:
    YxCommonClientContactsSyncDatabase* contactsDatabase() const
    {
        return static_cast<YxCommonClientContactsSyncDatabase*>(getSyncDatabase());
    }
    uint8_t accountId() const;
    bool isTaggedWithAccount(int64_t id);
    void addAccountTag(int64_t id);
    // The duplicate a server add of this account joins, held for the caller; null: a new entry.
    Item* duplicateToJoin(Folder* folder, const YxSyncItemData& data);
    bool isAnotherAccountsCopy(Folder* folder, Item* entry, const YxSyncItemData& data);
    // Tells the database's handlers of a change on the phone; the key and data may be null.
    void notifyPhoneChange(int64_t id, uint8_t op, bool withKey, const YxSyncItemData* data);
    void pruneAllMappedItems();

    YxDeviceAddressBook* book_;
    YxObjectList deferredContacts_;
    bool prune_ = false;
};
