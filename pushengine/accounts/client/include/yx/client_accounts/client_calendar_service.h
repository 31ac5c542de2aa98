// The calendar service of one account (content 257): it owns the calendar's sync machinery
// (the content handler with its transaction log and the appointment merger), takes the relay's
// calendar packages into the service's queue, hands the transport's delivery results to the
// content handler, and runs the calendar's reload.
#pragma once

#include <cstdint>
#include <memory>

#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/sync_transport_handlers.h"

class YxAppointmentMerger;
class YxSyncContentHandler;
class YxSyncTxLog;

// The relay's packets of the calendar content, queued as packages on the service.
class YxClientCalendarTransportContentHandler : public YxClientSyncTransportContentHandler {
public:
    using YxClientSyncTransportContentHandler::YxClientSyncTransportContentHandler;
};

// Kept by the client context, which may outlive the service: disabled, it forgets it.
class YxCalendarTransportDeliveryObserver : public YxSyncTransportDeliveryObserver {
public:
    using YxSyncTransportDeliveryObserver::YxSyncTransportDeliveryObserver;
};

class YxClientCalendarService : public YxClientSyncService {
public:
    static constexpr uint16_t kServiceId = 0x101;

    explicit YxClientCalendarService(YxClientAccountImpl* account);
    // Frees the content handler, the log and the merger; the delivery observer is disabled.
    ~YxClientCalendarService() override;

    // The base's, then the delivery observer, the merger, the log over the store and the
    // content handler; the first failure is the answer.
    YxResult initialize(const YxString& name, IYxTransactionalStore* store, YxClientSyncDataStore* dataStore,
                        YxSyncServiceInfo* info, bool flag) override;
    // Task 800, the reload, finishes as soon as it has run.
    void processTask(YxClientTask* task) override;
    bool taskTypeRequiresConnection(uint32_t type) const override;
    // A full item refresh asked of the server; the refresh flag kept until it is delivered.
    YxResult reload() override;
    int32_t getRefreshDataKey() override { return 29; }
    uint32_t reloadTaskType() override { return kReloadTaskType; }
    // Calendar items are never pruned by the engine.
    YxResult startPruneTask(int32_t) { return yx::kOk; }
    YxTransportContentHandler* getContentHandler() override { return transportHandler_.get(); }
    YxCalendarTransportDeliveryObserver* getDeliveryObserver() const { return deliveryObserver_; }

private:
    std::unique_ptr<YxClientCalendarTransportContentHandler> transportHandler_;
    std::unique_ptr<YxAppointmentMerger> merger_;
    std::unique_ptr<YxSyncTxLog> log_;
    std::unique_ptr<YxSyncContentHandler> handler_;
    YxCalendarTransportDeliveryObserver* deliveryObserver_ = nullptr;  // the context's
};
