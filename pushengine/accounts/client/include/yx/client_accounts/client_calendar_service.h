// The calendar service of one account (content 257): it owns the calendar's sync machinery
// (the content handler with its transaction log and the appointment merger), takes the relay's
// calendar packages into the service's queue, hands the transport's delivery results to the
// content handler, and runs the calendar's reload.
#pragma once

#include <cstdint>
#include <memory>

#include "yx/client_accounts/client_merging_sync_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/sync_transport_handlers.h"

class YxAppointmentMerger;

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

class YxClientCalendarService
    : public YxClientMergingSyncService<YxAppointmentMerger, YxClientCalendarTransportContentHandler,
                                        YxCalendarTransportDeliveryObserver> {
public:
    static constexpr uint16_t kServiceId = 0x101;

    explicit YxClientCalendarService(YxClientAccountImpl* account);
    // Out of line, where the merger is complete.
    ~YxClientCalendarService() override;

    // Task 800, the reload, finishes as soon as it has run.
    void processTask(YxClientTask* task) override;
    bool taskTypeRequiresConnection(uint32_t type) const override;
    // A full item refresh asked of the server; the refresh flag kept until it is delivered.
    YxResult reload() override;
    int32_t getRefreshDataKey() override { return 29; }
    uint32_t reloadTaskType() override { return kReloadTaskType; }
    // Calendar items are never pruned by the engine.
    YxResult startPruneTask(int32_t) { return yx::kOk; }
};
