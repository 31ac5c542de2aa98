#include "yx/transport/multiplexer.h"
#include "multiplexer_internal.h"

using yx::transport::now;

YxTransportDeliveryInfo::YxTransportDeliveryInfo(YxTransportDeliveryObserver* observer_, void* token_,
                                                 const YxTransportAddress& peer_, uint16_t contentId_, bool isRequest_,
                                                 uint8_t instance_, bool isStatus_)
    : observer(observer_),
      token(token_),
      peer(peer_),
      contentId(contentId_),
      isRequest(isRequest_),
      instance(instance_),
      sentTick(now()),
      isStatus(isStatus_)
{}

bool YxTransportDeliveryInfo::hasTimedOut(uint32_t deliveryTimeout, uint32_t requestTimeout) const
{
    const uint32_t timeout = timeoutFor(deliveryTimeout, requestTimeout);
    return timeout != 0 && now() - sentTick > timeout;
}

void YxTransportDeliveryInfo::timeOutSooner(uint32_t deliveryTimeout, uint32_t requestTimeout)
{
    const uint32_t timeout = timeoutFor(deliveryTimeout, requestTimeout);
    const uint32_t elapsed = now() - sentTick;
    if (elapsed < timeout)
        sentTick -= (timeout - elapsed) / 2;
}

YxTransportPendingPacketInfo::YxTransportPendingPacketInfo(const YxTransportAddress& peer_, uint16_t packetId_,
                                                           bool isRequest_, bool ackRequested_, uint8_t instance_,
                                                           uint16_t contentId_)
    : peer(peer_),
      packetId(packetId_),
      isRequest(isRequest_),
      ackRequested(ackRequested_),
      instance(instance_),
      lastPartialAckTick(now()),
      receivedTick(lastPartialAckTick),
      contentId(contentId_)
{}

bool YxTransportPendingPacketInfo::hasTimedOut(uint32_t retention, uint32_t deliveryTimeout) const
{
    const uint32_t t = now();
    return (retention != 0 && t - receivedTick > retention) ||
           (deliveryTimeout != 0 && t - lastPartialAckTick > deliveryTimeout);
}
