#include "yx/transport/packet_header.h"

#include "yx/base/allocator.h"
#include "yx/base/logger.h"
#include "transport_log.h"
#include "yx/base/streams.h"

using namespace yx::transport;

namespace {

uint32_t bigEndian32(const unsigned char* b)
{
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

}  // namespace

void* YxTransportPacketHeader::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxTransportPacketHeader::operator delete(void* block) noexcept { yx_free(block); }

YxTransportPacketHeader::YxTransportPacketHeader(uint8_t version, uint8_t opcode, uint32_t packetSize,
                                                 const YxTransportAddress& source,
                                                 const YxTransportAddress& destination, uint8_t relayIdHint)
    : version_(version),
      opcode_(opcode),
      packetSize_(packetSize),
      source_(source),
      destination_(destination),
      relayIdHint_(relayIdHint)
{}

YxTransportPacketHeader::YxTransportPacketHeader(const unsigned char* afterMagic)
    : version_(afterMagic[0]),
      opcode_(afterMagic[1]),
      packetSize_(bigEndian32(afterMagic + 2)),
      source_(afterMagic, 6),
      destination_(afterMagic, 14),
      relayIdHint_(afterMagic[22])
{}

void YxTransportPacketHeader::validate()
{
    validated_ = true;
    valid_ = true;
    reasonCode_ = Yx_TRANSPORT_NACK_UNSUPPORTED_PROTOCOL;
    if (version_ != kProtocolVersion)
        valid_ = false;
    if (opcode_ > kStatus) {
        valid_ = false;
        reasonCode_ = Yx_TRANSPORT_NACK_INVALID_OPERATION;
    }
    if (packetSize_ > kLargestPacketSize) {
        valid_ = false;
        reasonCode_ = Yx_TRANSPORT_NACK_PACKET_MAX_SIZE_REACHED;
    }
}

bool YxTransportPacketHeader::isValid()
{
    if (!validated_)
        validate();
    return valid_;
}

uint8_t YxTransportPacketHeader::getValidationReasonCode()
{
    if (!validated_)
        validate();
    return reasonCode_;
}

YxResult YxTransportPacketHeader::serialize(YxOutputStream* out) const
{
    yx::transport::log().trace("Serializing transport packet header");
    YxResult r = out->writeShort(kPacketMagic);
    if (yx::succeeded(r))
        r = out->writeByte(version_);
    if (yx::succeeded(r))
        r = out->writeByte(opcode_);
    if (yx::succeeded(r))
        r = out->writeInt(packetSize_);
    if (yx::succeeded(r))
        r = source_.serialize(out);
    if (yx::succeeded(r))
        r = destination_.serialize(out);
    if (yx::succeeded(r))
        r = out->writeByte(relayIdHint_);
    return r;
}

const char* YxTransportPacketHeader::getOpcodeString() const
{
    static const char* const kNames[] = {"data", "ACK", "NACK", "ping", "PACK", "status"};
    return opcode_ <= kStatus ? kNames[opcode_] : "unknown";
}

const char* YxTransportPacketHeader::getOpcodeString2() const
{
    static const char* const kPhrases[] = {"a data message", "an acknowledgment",        "a negative acknowledgment",
                                           "a ping",         "a partial acknowledgment", "a status packet"};
    return opcode_ <= kStatus ? kPhrases[opcode_] : "an unknown";
}

void YxTransportPacketHeader::dumpToLog() const
{
    static const char* const kLowerNames[] = {"data", "ack", "nack", "ping", "pack", "status"};
    yx::transport::log().debug(
        "    version %ld, opcode %s, packet size %ld, source %lx-%lx-%lx, destination %lx-%lx-%lx, "
        "relay hint %ld",
        uint32_t{version_}, opcode_ <= kStatus ? kLowerNames[opcode_] : "unknown", packetSize_, source_.getNOCId(),
        source_.getHostId(), uint32_t{source_.getInstanceId()}, destination_.getNOCId(), destination_.getHostId(),
        uint32_t{destination_.getInstanceId()}, uint32_t{relayIdHint_});
}
