#include <memory>

#include "yx/base/allocator.h"
#include "yx/ipc/packet_serializer.h"

namespace {

void putLittle16(unsigned char* at, uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void putLittle32(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint16_t little16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

uint32_t little32(const unsigned char* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

YxResult YxDeviceIPCBinaryPacketSerializer::encodeFrame(const YxDeviceIPCPacket& packet,
                                                        YxDynamicBufferOutputStream& body)
{
    return packet.serializeAll(&body);
}

YxResult YxDeviceIPCBinaryPacketSerializer::sendFrame(const YxDynamicBufferOutputStream& body, YxOutputStream* out)
{
    unsigned char header[kHeaderLength];
    putLittle16(header, kMagic);
    putLittle16(header + 2, kHeaderLength);
    putLittle32(header + 4, body.getLength());
    const YxResult result = out->write(header, sizeof header);
    return yx::succeeded(result) ? out->write(body.getBuffer(), body.getLength()) : result;
}

YxResult YxDeviceIPCBinaryPacketSerializer::readPacketFromStream(YxInputStream* in, YxDeviceIPCPacket& packet)
{
    uint32_t available = in->getAvailableBytes();
    if (consumed_ == 0) {
        in->mark(0);
        if (available < kHeaderLength)
            return yx::kNothingToDo;
        unsigned char header[kHeaderLength];
        uint32_t got = 0;
        const YxResult read = in->read(header, sizeof header, &got);
        if (yx::failed(read))
            return read;
        if (got < sizeof header)
            return yx::kFailed;
        magic_ = little16(header);
        headerLength_ = little16(header + 2);
        payloadLength_ = little32(header + 4);
        if (magic_ != kMagic)
            return yx::ipc::kInvalidData;
        if (headerLength_ != kHeaderLength)
            return refuse(yx::ipc::kInvalidData);
        if (payloadLength_ > yx::ipc::kMaxPacketBytes)
            return refuse(yx::kBufferFull);
        consumed_ = kHeaderLength;
        available -= kHeaderLength;
    }
    if (available < payloadLength_)
        return yx::kNothingToDo;
    consumed_ = 0;
    // The object is read from the frame's own bytes: it must end exactly where the frame does,
    // never reaching into the next one.
    yx::ipc::HeapBytes payload(static_cast<unsigned char*>(yx_allocate(payloadLength_ ? payloadLength_ : 1)));
    if (!payload)
        return refuse(yx::kOutOfMemory);
    const YxResult read = in->readAll(payload.get(), payloadLength_);
    in->mark(0);
    if (yx::failed(read))
        return read;
    YxMemoryBufferInputStream frame(payload.get(), payloadLength_);
    YxResult result = yx::kOk;
    const YxObject object = YxObject::createFromStream(&frame, &result, yx::ipc::kMaxPacketValues);
    if (yx::failed(result) || frame.getAvailableBytes() != 0)
        return refuse(yx::ipc::kInvalidData);
    return acceptPacket(object, packet);
}
