// The address of a relay endpoint: network operations centre, host and instance, held as the
// two words it has on the wire (NOC id << 8 | instance, host id).
#pragma once

#include <cstdint>

#include "yx/base/result.h"
#include "yx/base/serializable.h"

class YxTransportAddress : public YxSerializable {
public:
    static constexpr uint32_t kWireSize = 8;

    YxTransportAddress() = default;
    YxTransportAddress(uint32_t nocId, uint32_t hostId, uint8_t instanceId)
        : word1_(nocId << 8 | instanceId), word2_(hostId)
    {}
    YxTransportAddress(const YxTransportAddress& other) = default;
    YxTransportAddress(const YxTransportAddress& other, uint8_t instanceId) : YxTransportAddress(other)
    {
        setInstanceId(instanceId);
    }
    // The eight big-endian bytes at bytes + offset.
    YxTransportAddress(const unsigned char* bytes, uint32_t offset) { initialize(bytes, offset); }
    YxTransportAddress& operator=(const YxTransportAddress& other) = default;

    void initialize(const unsigned char* bytes, uint32_t offset);

    uint32_t getNOCId() const { return word1_ >> 8; }
    uint32_t getNOCType() const { return word1_ >> 30; }
    uint32_t getHostId() const { return word2_; }
    uint32_t getHostType() const { return word2_ >> 30; }
    uint8_t getInstanceId() const { return static_cast<uint8_t>(word1_); }
    uint32_t getNOCIdInstanceId() const { return word1_; }
    void setInstanceId(uint8_t instanceId) { word1_ = (word1_ & ~0xFFu) | instanceId; }
    void setAddress(const YxTransportAddress& other) { *this = other; }
    void setAddress(uint32_t word1, uint32_t word2)
    {
        word1_ = word1;
        word2_ = word2;
    }

    // Each is false against a null address.
    bool equals(const YxTransportAddress* other) const;
    bool equalsBase(const YxTransportAddress* other) const;  // instance ids ignored
    // Same network operations centre, whatever the host and instance.
    bool isLocal(const YxTransportAddress* other) const;

    // For the engine's containers of address pointers.
    static uint32_t hashCodeFunction(const void* address);
    static int compareFunction(const void* a, const void* b);

    // Eight bytes: word 1 and, when that was written, word 2, both big-endian.
    YxResult serialize(YxOutputStream* out) const override;

private:
    uint32_t word1_ = 0;
    uint32_t word2_ = 0;
};
