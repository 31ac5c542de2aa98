// What every sync service's stores ask of the service and the client context: the service's
// data files, the context's observers, lock and notifications, the service's sync map and
// content handler. A content's links add what its own stores need.
#pragma once

#include <cstdint>
#include <cstdio>

#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/core/client_context.h"
#include "yx/core/client_observer.h"
#include "yx/stores/common_sync_database_services.h"
#include "yx/stores/sync_data_store_service.h"

class YxSyncServiceStoreLinks : public YxClientSyncService::StoreLinks,
                                public YxCommonSyncDatabaseContext,
                                public YxCommonSyncDatabaseService,
                                public YxSyncDataStoreService {
public:
    YxSyncServiceStoreLinks(YxClientSyncService* service, uint16_t content)
        : service_(service), account_(service->getAccount()), content_(content)
    {}

    // ---- the database's place ----
    YxString getServiceDataFilePath(uint8_t account, uint16_t service, const YxString& name) override
    {
        char folder[16];
        std::snprintf(folder, sizeof folder, "s%u/", unsigned{service});
        YxString path(folder, -1, YxStringEncoding::UTF8);
        if (!name.isNull())
            path.append(name);
        return context() ? context()->getDataFilePath(account, path) : YxString(YxObject());
    }
    YxResult addClientObserver(YxClientObserver* observer) override
    {
        return context() ? context()->addClientObserver(observer) : yx::kInvalidState;
    }
    YxResult removeClientObserver(YxClientObserver* observer) override
    {
        return context() ? context()->removeClientObserver(observer) : yx::kInvalidState;
    }

    // ---- the service, for the database and the data store ----
    uint8_t getAccountId() const override { return account_->getAccountId(); }
    uint16_t getServiceId() const override { return content_; }
    YxSyncServiceInfo* getServiceInfo() const override { return service_->getServiceInfo(); }
    YxSyncMap* getSyncMap() const override { return service_->getSyncMap(); }
    YxMutex* getGlobalLock() override { return context() ? context()->getGlobalLock() : nullptr; }
    YxSyncLocalChangeHandler* getSyncContentHandler() override { return service_->getSyncContentHandler(); }
    void handleClientNotification(int32_t id, const YxObject& data) override
    {
        if (YxClientContext* c = context())
            if (YxClientObserverManager* observers = c->getObserverManager())
                observers->handleClientNotification(id, data);
    }

protected:
    YxClientContext* context() const { return dynamic_cast<YxClientContext*>(service_->getContext()); }
    YxClientAccountImpl* account() const { return account_; }

private:
    YxClientSyncService* service_;
    YxClientAccountImpl* account_;
    uint16_t content_;
};
