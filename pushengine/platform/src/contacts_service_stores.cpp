#include "yx/platform/contacts_service_stores.h"

#include <cstdio>
#include <memory>
#include <new>

#include "yx/api/settings_api.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/core/client_observer.h"
#include "yx/platform/qxv_client_contacts_sync_database.h"
#include "yx/stores/common_client_contacts_sync_data_store.h"
#include "yx/stores/common_client_recent_contacts_sync_database.h"

#include "sync_service_store_links.h"

namespace yx::contacts_stores {
constexpr uint16_t kContactsService = 258, kLocalContactsService = 278, kRecentContactsService = 279;
}  // namespace yx::contacts_stores

namespace {

// Everything the contacts stores ask of the service, its account and the client context.
class ContactsStoreLinks final : public YxSyncServiceStoreLinks, public YxContactsSyncStoreServices {
public:
    explicit ContactsStoreLinks(YxClientSyncService* service)
        : YxSyncServiceStoreLinks(service, service->getServiceId()), service_(service)
    {}

    // ---- the contacts ----
    YxDeviceAddressBook* getAddressBook() override
    {
        return context() ? context()->getAddressBook(service_->getAccount()) : nullptr;
    }
    bool getContactsSetting(uint32_t key) override
    {
        YxObject value;
        if (YxClientContext* c = context())
            YxSettingsGetValue(c, 0, 0, key, value);
        return value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue();
    }
    YxResult startContactsResetTask(uint8_t accountId, bool deleteData, bool startSyncWhenFinished) override
    {
        return context() ? context()->startContactsResetTask(accountId, deleteData, startSyncWhenFinished)
                         : yx::kInvalidState;
    }

private:
    YxClientSyncService* service_;
};

}  // namespace

bool isContactsStoreService(uint16_t serviceId)
{
    namespace ids = yx::contacts_stores;
    return serviceId == ids::kContactsService || serviceId == ids::kLocalContactsService ||
           serviceId == ids::kRecentContactsService;
}

YxResult createContactsServiceStores(YxClientSyncService* service, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** dataStore, YxSyncServiceInfo** info)
{
    *database = nullptr;
    *dataStore = nullptr;
    *info = nullptr;
    const uint16_t id = service->getServiceId();
    if (!isContactsStoreService(id))
        return yx::kUnsupported;
    auto links = std::unique_ptr<ContactsStoreLinks>(new (std::nothrow) ContactsStoreLinks(service));
    if (!links)
        return yx::kOutOfMemory;
    std::unique_ptr<YxClientSyncDatabase> madeDatabase;
    std::unique_ptr<YxClientSyncDataStore> madeStore;
    if (id == yx::contacts_stores::kRecentContactsService) {
        madeDatabase.reset(new (std::nothrow) YxCommonClientRecentContactsSyncDatabase(links.get(), links.get()));
        if (madeDatabase)
            madeStore.reset(new (std::nothrow) YxClientSyncDataStore(madeDatabase.get(), links.get()));
    } else {
        auto* contacts = new (std::nothrow) YxQXVClientContactsSyncDatabase(links.get(), links.get(), links.get());
        madeDatabase.reset(contacts);
        if (contacts)
            madeStore.reset(new (std::nothrow) YxCommonClientContactsSyncDataStore(contacts, links.get()));
    }
    auto* context = dynamic_cast<YxClientContext*>(service->getContext());
    auto* madeInfo =
        madeStore ? new (std::nothrow) YxCommonClientSyncServiceInfo(madeStore.get(), id, context) : nullptr;
    if (!madeInfo)
        return yx::kOutOfMemory;
    service->adoptStoreLinks(std::move(links));
    *dataStore = madeStore.release();
    *database = madeDatabase.release();
    *info = madeInfo;
    return yx::kOk;
}
