#include "yx/client_accounts/client_contacts_service.h"

#include "yx/base/logger.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/records/contact_merger.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

#include "sync_package_reception.h"

namespace {

YxLogger* contactsLog() { return YxLogger::getLogger("sdapi.contacts"); }

void fineTrace(const char* text)
{
    if (YxLogger* log = contactsLog())
        log->fineTrace("%s", text);
}

}  // namespace

// ---- the transport content handler ----

YxResult YxClientContactsTransportContentHandler::dataReceived(void* context, const YxTransportPacketHeader* header,
                                                               uint16_t contentId, uint16_t commandId,
                                                               YxInputStream* in)
{
    return processSyncData(context, header, contentId, commandId, in, YX_SYNC_CALL_DATA);
}

YxResult YxClientContactsTransportContentHandler::requestReceived(void* context, const YxTransportPacketHeader* header,
                                                                  uint16_t contentId, uint16_t commandId,
                                                                  YxInputStream* in)
{
    return processSyncData(context, header, contentId, commandId, in, YX_SYNC_CALL_REQUEST);
}

YxResult YxClientContactsTransportContentHandler::responseReceived(void* context, const YxTransportPacketHeader* header,
                                                                   uint16_t contentId, uint16_t commandId,
                                                                   YxInputStream* in)
{
    return processSyncData(context, header, contentId, commandId, in, YX_SYNC_CALL_RESPONSE);
}

YxResult YxClientContactsTransportContentHandler::processSyncData(void* context, const YxTransportPacketHeader* header,
                                                                  uint16_t, uint16_t, YxInputStream* in,
                                                                  uint8_t callType)
{
    fineTrace("YxClientContactsTransportContentHandler::processSyncData");
    const YxResult queued = queueReceivedSyncPackage(service_, context, header, in, callType);
    if (queued == yx::kInvalidState)
        if (YxLogger* log = contactsLog())
            log->error("YxClientContactsTransportContentHandler::processSyncData - cannot construct sync package");
    return queued;
}

// ---- the delivery observer ----

void YxContactsTransportDeliveryObserver::sendSucceeded(const YxTransportAddress* address, void* context)
{
    fineTrace("YxContactsTransportDeliveryObserver::sendSucceeded");
    if (YxSyncContentHandler* handler = deliveryHandlerOf(service_))
        handler->sendSucceeded(address, context);
}

void YxContactsTransportDeliveryObserver::sendFailed(const YxTransportAddress* address, void* context, uint8_t reason)
{
    fineTrace("YxContactsTransportDeliveryObserver::sendFailed");
    if (YxSyncContentHandler* handler = deliveryHandlerOf(service_))
        handler->sendFailed(address, context, reason);
}

void YxContactsTransportDeliveryObserver::sendTimedOut(const YxTransportAddress* address, void* context)
{
    fineTrace("YxContactsTransportDeliveryObserver::sendTimedOut");
    if (YxSyncContentHandler* handler = deliveryHandlerOf(service_))
        handler->sendTimedOut(address, context);
}

void YxContactsTransportDeliveryObserver::disable()
{
    fineTrace("YxContactsTransportDeliveryObserver::disable");
    service_ = nullptr;
}

// ---- the service ----

YxClientContactsService::YxClientContactsService(YxClientAccountImpl* account)
    : YxClientSyncService(account, kServiceId),
      transportHandler_(std::make_unique<YxClientContactsTransportContentHandler>(this))
{}

YxClientContactsService::~YxClientContactsService()
{
    setSyncContentHandler(nullptr);
    handler_.reset();
    log_.reset();
    merger_.reset();
    if (deliveryObserver_)
        deliveryObserver_->disable();
}

YxResult YxClientContactsService::initialize(const YxString& name, IYxTransactionalStore* store,
                                             YxClientSyncDataStore* dataStore, YxSyncServiceInfo* info, bool flag)
{
    const YxResult base = YxClientSyncService::initialize(name, store, dataStore, info, flag);
    if (yx::failed(base))
        return base;
    deliveryObserver_ = registerDeliveryObserver(this, info, deliveryObserver_);
    merger_ = std::make_unique<YxContactMerger>();
    return makeSyncContentHandler(this, name, flag, store, dataStore, info, merger_.get(), log_, handler_);
}

YxResult YxClientContactsService::reload()
{
    if (YxLogger* log = contactsLog())
        log->info("Refreshing client data...");
    if (handler_)
        handler_->requestFullItemRefresh();
    setPendingRefreshData(true);
    return yx::kOk;
}

void YxClientContactsService::processTask(YxClientTask* task)
{
    if (task->type == kReloadTaskType && task->state == Yx_TASK_STATE_PENDING) {
        reload();
        sysTaskFinished(task, yx::kOk, true);
        return;
    }
    YxClientSyncService::processTask(task);
}

bool YxClientContactsService::taskTypeRequiresConnection(uint32_t type) const
{
    return type == kReloadTaskType || YxClientSyncService::taskTypeRequiresConnection(type);
}
