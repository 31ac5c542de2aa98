// The address of a relay endpoint: network operations centre, host and instance.
#pragma once

#include <cstdint>

#include "yx/base/result.h"

class YxOutputStream;

class YxTransportAddress {
public:
    YxTransportAddress(uint32_t nocId, uint32_t hostId, uint8_t instanceId)
        : nocId_(nocId), hostId_(hostId), instanceId_(instanceId)
    {}

    uint32_t getNOCId() const { return nocId_; }
    uint32_t getHostId() const { return hostId_; }
    uint8_t getInstanceId() const { return instanceId_; }
    // Eight bytes: (NOC id << 8 | instance) and the host id, both big-endian; the first
    // failing write's result.
    YxResult serialize(YxOutputStream* out) const;

private:
    uint32_t nocId_;
    uint32_t hostId_;
    uint8_t instanceId_;
};
