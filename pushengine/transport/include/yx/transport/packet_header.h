// The relay link's units: the two-byte keep-alive and the packet, whose 25-byte header this
// is, with the numbers every body uses (opcodes, flag words, NACK reasons).
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/serializable.h"
#include "yx/base/transport_address.h"

namespace yx::transport {

inline constexpr uint16_t kPacketMagic = 0x7978;  // "yx"
inline constexpr uint16_t kLinkKeepalive = 0xDADA;
inline constexpr uint8_t kProtocolVersion = 1;
inline constexpr uint32_t kHeaderSize = 25;
inline constexpr uint32_t kHeaderSizeAfterMagic = 23;
inline constexpr uint32_t kLargestPacketSize = 0x500000;

enum Opcode : uint8_t { kData = 0, kAck = 1, kNack = 2, kPing = 3, kPack = 4, kStatus = 5 };

// DATA flags, above the two priority bits of the priority and flags word.
inline constexpr uint16_t kDataAckRequested = 0x001, kDataFragment = 0x002, kDataDoNotFragment = 0x004,
                          kDataOrdered = 0x008, kDataRequest = 0x010, kDataResponse = 0x020, kDataTrigger = 0x040,
                          kDataMorePending = 0x080, kDataUrgentTrigger = 0x100;
inline constexpr uint16_t kSequenceReset = 0x8000;

inline constexpr uint16_t kPingResponse = 0x01, kPingRecordRoute = 0x02, kPingTrigger = 0x04, kPingUrgentTrigger = 0x08,
                          kPingRespondByRelay = 0x10;

inline constexpr uint16_t kStatusAckRequested = 0x01, kStatusPacketList = 0x02, kStatusResponseRequested = 0x04,
                          kStatusResponse = 0x08, kStatusDataAvailable = 0x10, kStatusPaused = 0x20;

// Fixed body sizes of what the engine sends.
inline constexpr uint32_t kAckPacketSize = 27;   // one packet id
inline constexpr uint32_t kNackEntrySize = 11;   // packet id, failure address, reason
inline constexpr uint32_t kNackPacketSize = 36;  // one entry
inline constexpr uint32_t kPingPacketSize = 29;
inline constexpr uint32_t kStatusFixedSize = 29;

// A transport refusal as a result code: the reason in the low byte.
inline constexpr YxResult kNackCodeSpace = 0xC005FF00;
inline constexpr YxResult kInvalidMagic = 0xC0050001;
inline constexpr YxResult kUnsupportedCodec = 0xC0050002;
inline constexpr YxResult kCodecCreationFailure = 0xC0050003;
inline constexpr YxResult kUnsupportedFeature = 0xC0050004;

// A codec id in a DATA body's descriptor: one byte below 0xE0, else two, high byte first.
inline uint32_t codecIdSize(uint16_t id) { return id < 0xE0 ? 1 : 2; }
inline uint32_t writeCodecId(uint16_t id, unsigned char* out)
{
    if (id < 0xE0) {
        out[0] = static_cast<unsigned char>(id);
        return 1;
    }
    out[0] = static_cast<unsigned char>(id >> 8);
    out[1] = static_cast<unsigned char>(id);
    return 2;
}

}  // namespace yx::transport

enum YxTransportNackReason : uint8_t {
    Yx_TRANSPORT_NACK_UNSUPPORTED_PROTOCOL = 0,
    Yx_TRANSPORT_NACK_INVALID_OPERATION = 1,
    Yx_TRANSPORT_NACK_DESTINATION_NOT_CONNECTED = 16,
    Yx_TRANSPORT_NACK_INVALID_SOURCE = 17,
    Yx_TRANSPORT_NACK_INVALID_DESTINATION = 18,
    Yx_TRANSPORT_NACK_NO_ROUTE = 19,
    Yx_TRANSPORT_NACK_RECEIVE_BUFFER_FULL = 20,
    Yx_TRANSPORT_NACK_NETWORK_CONGESTION = 21,
    Yx_TRANSPORT_NACK_PACKET_TOO_LARGE = 22,
    Yx_TRANSPORT_NACK_DESTINATION_UNAVAILABLE = 23,
    Yx_TRANSPORT_NACK_CONTENT_HANDLER_UNAVAILABLE = 24,
    Yx_TRANSPORT_NACK_RELOGIN_REQUIRED = 25,
    Yx_TRANSPORT_NACK_UNKNOWN_ENDPOINT = 26,
    Yx_TRANSPORT_NACK_PAUSED = 27,
    Yx_TRANSPORT_NACK_UNSUPPORTED_COMMAND = 28,
    Yx_TRANSPORT_NACK_FRAGMENT_REASSEMBLY_UNSUPPORTED = 32,
    Yx_TRANSPORT_NACK_FRAGMENT_TIMEOUT = 33,
    Yx_TRANSPORT_NACK_INSUFFICIENT_MEMORY = 34,
    Yx_TRANSPORT_NACK_INVALID_FRAGMENT_OFFSET = 35,
    Yx_TRANSPORT_NACK_UNSUPPORTED_CODEC = 48,
    Yx_TRANSPORT_NACK_CODEC_PROCESSING_ERROR = 49,
    Yx_TRANSPORT_NACK_INVALID_CODEC_DESCRIPTOR = 50,
    Yx_TRANSPORT_NACK_PACKET_OUT_OF_ORDER = 64,
    Yx_TRANSPORT_NACK_PACKET_MAX_SIZE_REACHED = 65,
    Yx_TRANSPORT_NACK_ENDPOINT_UPGRADE_REQUIRED = 66,
    Yx_TRANSPORT_NACK_ROUTING_NOT_ALLOWED = 67,
    Yx_TRANSPORT_NACK_ROUTING_ACK_NOT_ALLOWED = 68,
    Yx_TRANSPORT_NACK_SERVER_BUSY = 70,
    Yx_TRANSPORT_NACK_APPLICATION_ERROR = 255,
};

class YxTransportPacketHeader : public YxSerializable {
public:
    YxTransportPacketHeader(uint8_t version, uint8_t opcode, uint32_t packetSize, const YxTransportAddress& source,
                            const YxTransportAddress& destination, uint8_t relayIdHint);
    // The 23 bytes that follow the magic.
    explicit YxTransportPacketHeader(const unsigned char* afterMagic);
    YxTransportPacketHeader(const YxTransportPacketHeader& other) = default;
    YxTransportPacketHeader& operator=(const YxTransportPacketHeader& other) = default;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    uint8_t getVersion() const { return version_; }
    uint8_t getOpcode() const { return opcode_; }
    uint32_t getPacketSize() const { return packetSize_; }
    uint32_t getBodySize() const { return packetSize_ - yx::transport::kHeaderSize; }
    const YxTransportAddress& getSource() const { return source_; }
    const YxTransportAddress& getDestination() const { return destination_; }
    uint8_t getRelayIdHint() const { return relayIdHint_; }
    bool arrivedEncrypted() const { return arrivedEncrypted_; }
    void setArrivedEncrypted(bool encrypted) { arrivedEncrypted_ = encrypted; }

    // A header that claims less than its own 25 bytes: it has no body to skip, and its
    // body size would wrap.
    bool isShorterThanItself() const { return packetSize_ < yx::transport::kHeaderSize; }

    bool isValid();
    uint8_t getValidationReasonCode();

    YxResult serialize(YxOutputStream* out) const override;
    void dumpToLog() const;
    const char* getOpcodeString() const;
    const char* getOpcodeString2() const;

private:
    void validate();

    uint8_t version_;
    uint8_t opcode_;
    uint32_t packetSize_;
    YxTransportAddress source_;
    YxTransportAddress destination_;
    uint8_t relayIdHint_;
    bool validated_ = false;
    bool valid_ = false;
    uint8_t reasonCode_ = 0;
    bool arrivedEncrypted_ = false;
};
