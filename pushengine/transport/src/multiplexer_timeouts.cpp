// Time-outs of deliveries, partial acknowledgements of what is still being worked on, and the
// keep-alive's answer.
#include "yx/base/datetime.h"
#include "yx/base/string.h"
#include "yx/transport/multiplexer.h"
#include "multiplexer_internal.h"

using namespace yx::transport;

template <typename Apply>
int YxTransportMultiplexer::applyToDeliveriesOf(YxTransportDeliveryObserver* observer, void* token, Apply apply)
{
    int applied = 0;
    for (int32_t i = deliveries_.nextUsed(0); i < deliveries_.capacity(); i = deliveries_.nextUsed(i + 1)) {
        auto* info = static_cast<YxTransportDeliveryInfo*>(deliveries_.slotAt(i).value);
        if (observer && info->observer == observer && info->token == token) {
            apply(info);
            ++applied;
        }
    }
    return applied;
}

bool YxTransportMultiplexer::setDeliveryTimeout(YxTransportDeliveryObserver* observer, void* token, uint32_t ms)
{
    return applyToDeliveriesOf(observer, token, [ms](YxTransportDeliveryInfo* info) { info->ownTimeout = ms; }) > 0;
}

void YxTransportMultiplexer::silenceDeliveries(YxTransportDeliveryObserver* observer, void* token)
{
    applyToDeliveriesOf(observer, token, [](YxTransportDeliveryInfo* info) { info->observer = nullptr; });
}

void YxTransportMultiplexer::processTimeouts()
{
    log().trace(
        "processTimeouts. %d pending deliveries, %d pending rcvd, m_partialAckInterval=%dms, "
        "m_deliveryTimeout=%dms, m_requestTimeout=%dms",
        deliveries_.count(), received_.count(), m_partialAckInterval, m_deliveryTimeout, m_requestTimeout);
    if (deliveries_.count() > 0 && (m_deliveryTimeout != 0 || m_requestTimeout != 0)) {
        takeOutThenReport(
            [this](YxTransportDeliveryInfo* info) { return info->hasTimedOut(m_deliveryTimeout, m_requestTimeout); },
            [](YxTransportDeliveryInfo* info) {
                if (info->observer)
                    info->observer->sendTimedOut(&info->peer, info->token);
            });
    }
    if (received_.count() > 0 && (m_partialAckInterval != 0 || receiveRetention_ != 0)) {
        YxTransportPendingPacketInfo* expired = nullptr;
        for (int32_t i = received_.nextUsed(0); i < received_.capacity(); i = received_.nextUsed(i + 1)) {
            auto* record = static_cast<YxTransportPendingPacketInfo*>(received_.slotAt(i).element);
            if (record->hasTimedOut(receiveRetention_, m_deliveryTimeout)) {
                record->nextTaken = expired;
                expired = record;
            } else if (m_partialAckInterval != 0 && now() - record->lastPartialAckTick > m_partialAckInterval) {
                if (yx::succeeded(sendIdPacket(kPack, sourceFor(record->instance), record->peer, record->packetId, 0)))
                    record->lastPartialAckTick = now();
            }
        }
        while (expired) {
            YxTransportPendingPacketInfo* record = expired;
            expired = record->nextTaken;
            if (log().isInfoEnabled()) {
                const YxTransportAddress local = sourceFor(record->instance);
                log().info("Removing receive information for packet [%lx-%lx-%lx:%d] from %lx-%lx-%lx",
                           local.getNOCId(), local.getHostId(), uint32_t{local.getInstanceId()}, record->packetId,
                           record->peer.getNOCId(), record->peer.getHostId(), uint32_t{record->peer.getInstanceId()});
            }
            dropRecord(record);
        }
    }
    if (keepaliveCheck_ && keepaliveOutstanding_ && keepaliveTimeout_ != 0 &&
        now() - keepaliveSentTick_ > keepaliveTimeout_) {
        if (log().isWarningEnabled()) {
            // The tick count has no date; the sending's is now less the time it has waited.
            YxDateTime sentAt = YxDateTime::now(true);
            if (!sentAt.isNull())
                sentAt.dt()->addMillis(-static_cast<int32_t>(now() - keepaliveSentTick_));
            log().warning("Keepalive timed out (based on keepalive sent at %ws)", sentAt.toString().c_str());
        }
        resetKeepaliveLastSent(false);
    }
}
