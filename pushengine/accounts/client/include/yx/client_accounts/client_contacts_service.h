// The contacts service of one account (content 258): the relay's contacts packets become
// packages of its content handler over the account's contacts data store, the transport's
// delivery results go to that handler, and the contact merger folds the changes its
// transaction log holds; task 800 asks the server for all contacts again.
#pragma once

#include <cstdint>
#include <memory>

#include "yx/client_accounts/client_merging_sync_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/sync_transport_handlers.h"

class YxContactMerger;

// The relay's packets of the contacts content, each a package queued on the service.
class YxClientContactsTransportContentHandler : public YxClientSyncTransportContentHandler {
public:
    using YxClientSyncTransportContentHandler::YxClientSyncTransportContentHandler;
};

// Kept by the client context, which may outlive the service: disabled, it forgets it.
class YxContactsTransportDeliveryObserver : public YxSyncTransportDeliveryObserver {
public:
    using YxSyncTransportDeliveryObserver::YxSyncTransportDeliveryObserver;
};

class YxClientContactsService
    : public YxClientMergingSyncService<YxContactMerger, YxClientContactsTransportContentHandler,
                                        YxContactsTransportDeliveryObserver> {
public:
    static constexpr uint16_t kServiceId = 0x102;
    static constexpr int32_t kRefreshDataKey = 28;

    explicit YxClientContactsService(YxClientAccountImpl* account);
    // Out of line, where the merger is complete.
    ~YxClientContactsService() override;

    // A full item refresh asked of the server; the refresh flag kept until it is delivered.
    YxResult reload() override;
    void processTask(YxClientTask* task) override;
    bool taskTypeRequiresConnection(uint32_t type) const override;
    int32_t getRefreshDataKey() override { return kRefreshDataKey; }
    uint32_t reloadTaskType() override { return kReloadTaskType; }
};
