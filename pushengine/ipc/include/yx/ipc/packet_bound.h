// What one packet may hold, measured as its reader counts it: a frame past either bound is
// refused by the peer, so nothing that large is ever sent.
#pragma once

#include <cstdint>

#include "yx/base/object.h"

namespace yx::ipc {

struct PacketMeasure {
    uint64_t values = 0;  // every value, each container, entry, key and null
    uint64_t bytes = 0;   // of the binary typed-object form
};

// The values the object makes when read back: what kMaxPacketValues bounds.
uint64_t valuesOf(const YxObject& value);
// Its values and the length of its binary form.
PacketMeasure measureOf(const YxObject& value);
// Whether a packet of that measure can be read by a peer.
bool withinOnePacket(const PacketMeasure& measure);

}  // namespace yx::ipc
