// What every synchronised content (mail, calendar) hangs on the transport: the handler that
// reads the relay's packets as packages of the service's content handler and queues them on the
// service, and the observer that hands the delivery results of sent packages to the content
// handler. Each content names its own, derived from these.
#pragma once

#include <cstdint>

#include "yx/transport/transport.h"

class YxClientSyncService;
class YxSyncContentHandler;
class YxSyncServiceInfo;

class YxClientSyncTransportContentHandler : public YxTransportContentHandler {
public:
    explicit YxClientSyncTransportContentHandler(YxClientSyncService* service) : service_(service) {}

    YxResult dataReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          YxInputStream* in) override;
    YxResult requestReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, YxInputStream* in) override;
    YxResult responseReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;
    // The package's reading failure is the answer (nothing queued); a queued package is the
    // service's. "Invalid state" before the service has its content handler.
    YxResult processSyncData(void* context, const YxTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, YxInputStream* in, uint8_t callType);

private:
    YxClientSyncService* service_;
};

// Kept by the client context, which may outlive the service: disabled, it forgets it.
class YxSyncTransportDeliveryObserver : public YxTransportDeliveryObserver {
public:
    explicit YxSyncTransportDeliveryObserver(YxClientSyncService* service) : service_(service) {}

    void sendSucceeded(const YxTransportAddress* address, void* context) override;
    void sendFailed(const YxTransportAddress* address, void* context, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* address, void* context) override;
    void disable() { service_ = nullptr; }

private:
    YxSyncContentHandler* handler() const;

    YxClientSyncService* service_;
};

// False (the observer deleted) when the service has no client context or it would not take it.
bool yxHandDeliveryObserverToContext(YxClientSyncService* service, YxSyncTransportDeliveryObserver* observer);
void yxSetInfoDeliveryObserver(YxSyncServiceInfo* info, YxSyncTransportDeliveryObserver* observer);

// The observer made for the service handed to its client context, which keeps it; the one the
// service holds (made unless it holds one already), null when the context would not take it.
// The service information's deliveries go through it.
template <typename Observer, typename Service>
Observer* yxKeepDeliveryObserver(Service* service, YxSyncServiceInfo* info, Observer* held)
{
    if (!held) {
        auto* made = new Observer(service);
        held = yxHandDeliveryObserverToContext(service, made) ? made : nullptr;
    }
    yxSetInfoDeliveryObserver(info, held);
    return held;
}
