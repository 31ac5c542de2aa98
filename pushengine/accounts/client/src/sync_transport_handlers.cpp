#include "yx/client_accounts/sync_transport_handlers.h"

#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"

YxResult YxClientSyncTransportContentHandler::dataReceived(void* context, const YxTransportPacketHeader* header,
                                                           uint16_t contentId, uint16_t commandId, YxInputStream* in)
{
    return processSyncData(context, header, contentId, commandId, in, YX_SYNC_CALL_DATA);
}

YxResult YxClientSyncTransportContentHandler::requestReceived(void* context, const YxTransportPacketHeader* header,
                                                              uint16_t contentId, uint16_t commandId, YxInputStream* in)
{
    return processSyncData(context, header, contentId, commandId, in, YX_SYNC_CALL_REQUEST);
}

YxResult YxClientSyncTransportContentHandler::responseReceived(void* context, const YxTransportPacketHeader* header,
                                                               uint16_t contentId, uint16_t commandId,
                                                               YxInputStream* in)
{
    return processSyncData(context, header, contentId, commandId, in, YX_SYNC_CALL_RESPONSE);
}

YxResult YxClientSyncTransportContentHandler::processSyncData(void* context, const YxTransportPacketHeader* header,
                                                              uint16_t, uint16_t, YxInputStream* in, uint8_t callType)
{
    YxSyncContentHandler* handler = service_->getSyncContentHandler();
    if (!handler)
        return yx::kInvalidState;  // not initialised: nothing could apply the package
    auto* package = new YxSyncPackage(handler, 0, callType, 0);
    package->setRequestToken(context);
    const YxResult read = package->deserialize(in);
    if (yx::failed(read)) {
        delete package;
        return read;
    }
    const YxResult queued = service_->schedulePackageProcessing(package, header, context);
    if (yx::failed(queued))
        delete package;  // not taken
    return queued;
}

YxSyncContentHandler* YxSyncTransportDeliveryObserver::handler() const
{
    return service_ ? service_->getSyncContentHandler() : nullptr;
}

void YxSyncTransportDeliveryObserver::sendSucceeded(const YxTransportAddress* address, void* context)
{
    if (YxSyncContentHandler* h = handler())
        h->sendSucceeded(address, context);
}

void YxSyncTransportDeliveryObserver::sendFailed(const YxTransportAddress* address, void* context, uint8_t reason)
{
    if (YxSyncContentHandler* h = handler())
        h->sendFailed(address, context, reason);
}

void YxSyncTransportDeliveryObserver::sendTimedOut(const YxTransportAddress* address, void* context)
{
    if (YxSyncContentHandler* h = handler())
        h->sendTimedOut(address, context);
}

bool yxHandDeliveryObserverToContext(YxClientSyncService* service, YxSyncTransportDeliveryObserver* observer)
{
    auto* context = dynamic_cast<YxClientContext*>(service->getContext());
    if (context && context->manageDeliveryObserver(observer))
        return true;
    delete observer;
    return false;
}

void yxSetInfoDeliveryObserver(YxSyncServiceInfo* info, YxSyncTransportDeliveryObserver* observer)
{
    if (auto* common = dynamic_cast<YxCommonClientSyncServiceInfo*>(info))
        common->setTransportDeliveryObserver(observer);
}
