// What the multiplexer's files share: the log, the clock and the keys of its tables.
#pragma once

#include <cstdint>

#include "yx/base/codecs.h"
#include "yx/base/datetime.h"
#include "transport_log.h"
#include "yx/transport/multiplexer.h"

namespace yx::transport {

inline uint32_t now() { return static_cast<uint32_t>(YxDateTime::getTicks()); }
// The engine's tables hold untyped pointers; numbers ride in them as their values.
inline void* asKey(uint32_t value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }
inline uint32_t fromKey(const void* key) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key)); }

// The codecs that need the key shared with the peer.
inline bool isKeyedCodec(uint16_t id) { return id == kCodecAES || id == kCodecHMACMD5 || id == kCodecHMACSHA1; }

}  // namespace yx::transport

template <typename Take, typename Report>
void YxTransportMultiplexer::takeOutThenReport(Take take, Report report)
{
    YxTransportDeliveryInfo* taken = nullptr;
    for (int32_t i = deliveries_.nextUsed(0); i < deliveries_.capacity(); i = deliveries_.nextUsed(i + 1)) {
        auto* info = static_cast<YxTransportDeliveryInfo*>(deliveries_.slotAt(i).value);
        if (take(info)) {
            info->nextTaken = taken;
            taken = info;
        }
    }
    for (YxTransportDeliveryInfo* info = taken; info; info = info->nextTaken)
        deliveries_.remove(yx::transport::asKey(info->packetId));
    // Observers may send (and so enter records) from their reports: the table is no longer walked.
    while (taken) {
        YxTransportDeliveryInfo* info = taken;
        taken = info->nextTaken;
        report(info);
        info->release();
    }
}
