// What the store links of every sync service answer alike: the service's data folder
// ("s<service>/" in the account's data folder), the client context's observers, its global
// lock and its notifications. Each service's links add what its own stores ask.
#pragma once

#include <cstdio>

#include "yx/client_accounts/client_sync_service.h"
#include "yx/core/client_context.h"
#include "yx/core/client_observer.h"
#include "yx/stores/common_sync_database_services.h"
#include "yx/stores/sync_data_store_service.h"

class YxServiceStoreLinks : public YxClientSyncService::StoreLinks,
                            public YxCommonSyncDatabaseContext,
                            public YxSyncDataStoreService {
public:
    explicit YxServiceStoreLinks(YxClientSyncService* service) : owner_(service) {}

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
    YxMutex* getGlobalLock() override { return context() ? context()->getGlobalLock() : nullptr; }
    YxSyncLocalChangeHandler* getSyncContentHandler() override { return owner_->getSyncContentHandler(); }
    void handleClientNotification(int32_t id, const YxObject& data) override
    {
        if (YxClientContext* c = context())
            if (YxClientObserverManager* observers = c->getObserverManager())
                observers->handleClientNotification(id, data);
    }

protected:
    YxClientContext* context() const { return dynamic_cast<YxClientContext*>(owner_->getContext()); }

private:
    YxClientSyncService* owner_;
};
