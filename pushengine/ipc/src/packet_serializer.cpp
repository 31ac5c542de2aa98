#include "yx/ipc/packet_serializer.h"

YxResult YxDeviceIPCPacketSerializer::writePacketToStream(const YxDeviceIPCPacket& packet, YxOutputStream* out)
{
    // Whatever fails from here, the answer to refusedAsTooLarge() is this packet's.
    tooLarge_ = false;
    // A connection that could not make its stream has nowhere to write.
    if (!out)
        return yx::kOutOfMemory;
    YxDynamicBufferOutputStream body(256);
    const YxResult encoded = encodeFrame(packet, body);
    if (yx::failed(encoded))
        return encoded;
    tooLarge_ = !yx::ipc::withinOnePacket({yx::ipc::valuesOf(packet), body.getLength()});
    if (tooLarge_)
        return yx::kBufferFull;
    const YxResult sent = sendFrame(body, out);
    // Flushed even after a refused write: the send buffer drops a packet it could not take
    // whole up to its flush, and without one it would drop the next packet too.
    const YxResult flushed = out->flush();
    return yx::failed(sent) ? sent : flushed;
}

YxResult YxDeviceIPCPacketSerializer::acceptPacket(const YxObject& object, YxDeviceIPCPacket& packet)
{
    if (object.getType() != YX_TYPE_INT_ARRAY_MAP)
        return yx::ipc::kInvalidData;
    packet = YxDeviceIPCPacket(object);
    return yx::kOk;
}
