// The platform's contacts stores over an address book, for the contacts service only: a book
// in memory, or the platform's own where a test needs its searches.
#pragma once

#include <memory>
#include <set>

#include "memory_address_book.h"
#include "sync_platform_fixture.h"
#include "yx/stores/common_client_contacts_sync_data_store.h"
#include "yx/stores/common_client_contacts_sync_database.h"
#include "yx/stores/common_client_sync_identifiers.h"

namespace yx::test {

inline constexpr uint16_t kContacts = 0x102;

// The deletes the phone reports to an account's server.
struct HeardDeletes : YxSyncLocalChangeHandler {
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
    YxResult itemDeleted(YxSyncFolderIdentifier*, YxSyncItemIdentifier* item) override
    {
        deleted.insert(yx::stores::numberOf(item));
        return yx::kOk;
    }
    YxResult folderDeleted(YxSyncFolderIdentifier*) override { return yx::kOk; }
    YxResult itemPruned(YxSyncFolderIdentifier*, YxSyncItemIdentifier*, int32_t) override { return yx::kOk; }
    YxResult folderPruned(YxSyncFolderIdentifier*, int32_t) override { return yx::kOk; }
    std::set<int64_t> deleted;
};

// The platform's contacts stores over the book, for the contacts service only.
class ContactsPlatform : public StoresPlatform {
public:
    struct Links : YxCommonSyncDatabaseContext,
                   YxCommonSyncDatabaseService,
                   YxContactsSyncStoreServices,
                   YxSyncDataStoreService {
        Links(YxDeviceAddressBook& book, uint8_t account, uint16_t service = kContacts)
            : book(book), account(account), service(service)
        {}
        YxString getServiceDataFilePath(uint8_t, uint16_t, const YxString&) override { return YxString(u"/Home/c/"); }
        YxResult addClientObserver(YxClientObserver*) override { return yx::kOk; }
        YxResult removeClientObserver(YxClientObserver*) override { return yx::kOk; }
        uint8_t getAccountId() const override { return account; }
        uint16_t getServiceId() const override { return service; }
        YxSyncServiceInfo* getServiceInfo() const override { return nullptr; }
        YxSyncMap* getSyncMap() const override { return nullptr; }
        YxDeviceAddressBook* getAddressBook() override { return &book; }
        // The phone's own new contacts stay the user's.
        bool getContactsSetting(uint32_t key) override { return key != kSyncAddsFromClient; }
        YxResult startContactsResetTask(uint8_t, bool, bool) override { return yx::kOk; }
        YxMutex* getGlobalLock() override { return nullptr; }
        YxSyncLocalChangeHandler* getSyncContentHandler() override { return &server; }
        void handleClientNotification(int32_t, const YxObject&) override {}
        YxDeviceAddressBook& book;
        uint8_t account;
        uint16_t service;
        HeardDeletes server;
    };

    YxResult createSyncServiceStores(YxClientAccount* account, uint16_t id, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** data, YxSyncServiceInfo** info) override
    {
        if (id != service)
            return StoresPlatform::createSyncServiceStores(account, id, database, data, info);
        links = std::make_unique<Links>(platformBook ? *platformBook : book, account->getAccountId(), id);
        auto* made = new YxCommonClientContactsSyncDatabase(links.get(), links.get(), links.get());
        *database = made;
        *data = new YxCommonClientContactsSyncDataStore(made, links.get());
        *info = new YxCommonClientSyncServiceInfo(*data, id, dynamic_cast<YxClientContext*>(account->getContext()));
        return yx::kOk;
    }

    // The contacts service these stores are for: an account's, or the local address book.
    uint16_t service = kContacts;
    MemoryBook book;
    // The platform's own book instead, where a test needs its searches.
    YxDeviceAddressBook* platformBook = nullptr;
    std::unique_ptr<Links> links;
};

}  // namespace yx::test
