// The two framings of an IPC connection: a binary header before the packet's typed-object
// form, or the packet as one XML document ended by a zero byte. A reader may be handed part
// of a frame; it keeps its place and is called again when more bytes arrive.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <string>

#include "yx/base/allocator.h"
#include "yx/base/object.h"
#include "yx/base/streams.h"
#include "yx/base/xml_serializer.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/ipc/packet_bound.h"

class YxDeviceIPCPacketSerializer : public YxRefObject {
public:
    virtual YxResult writePacketToStream(const YxDeviceIPCPacket& packet, YxOutputStream* out) = 0;
    // 0 with the packet, "Nothing to do" while the frame is incomplete, else the frame's fault.
    virtual YxResult readPacketFromStream(YxInputStream* in, YxDeviceIPCPacket& packet) = 0;
    // The last refused frame leaves the stream where nothing after it can be trusted (too
    // large, or its parts disagree): the connection must end.
    bool refusedStream() const { return refused_; }
    // The last packet written was past what a peer reads in one frame, and nothing of it
    // went out: its sender may answer something smaller instead.
    bool refusedAsTooLarge() const { return tooLarge_; }

protected:
    // Flushes even after a refused write: the send buffer drops a packet it could not take
    // whole up to its flush, and without one it would drop the next packet too.
    static YxResult endPacket(YxOutputStream* out, YxResult written)
    {
        const YxResult flushed = out->flush();
        return yx::failed(written) ? written : flushed;
    }
    YxResult refuse(YxResult result)
    {
        refused_ = true;
        return result;
    }
    // Whether a frame of that many bytes, holding the packet, is one a peer reads; else
    // remembered for refusedAsTooLarge().
    bool fitsOneFrame(const YxDeviceIPCPacket& packet, uint64_t frameBytes)
    {
        tooLarge_ = frameBytes > yx::ipc::kMaxPacketBytes || yx::ipc::valuesOf(packet) > yx::ipc::kMaxPacketValues;
        return !tooLarge_;
    }
    uint32_t consumed_ = 0;  // bytes of the current frame already taken

private:
    bool refused_ = false;
    bool tooLarge_ = false;
};

class YxDeviceIPCBinaryPacketSerializer : public YxDeviceIPCPacketSerializer {
public:
    static constexpr uint16_t kMagic = 0x7A37;
    static constexpr uint16_t kHeaderLength = 8;

    YxResult writePacketToStream(const YxDeviceIPCPacket& packet, YxOutputStream* out) override;
    YxResult readPacketFromStream(YxInputStream* in, YxDeviceIPCPacket& packet) override;

private:
    uint16_t magic_ = 0;
    uint16_t headerLength_ = 0;
    uint32_t payloadLength_ = 0;
};

class YxDeviceIPCXMLPacketSerializer : public YxDeviceIPCPacketSerializer, public YxKeyNameLookupInterface {
public:
    explicit YxDeviceIPCXMLPacketSerializer(bool compact);

    YxResult writePacketToStream(const YxDeviceIPCPacket& packet, YxOutputStream* out) override;
    YxResult readPacketFromStream(YxInputStream* in, YxDeviceIPCPacket& packet) override;
    const char16_t* getKeyName(unsigned long key) override;
    long getKeyValue(const char16_t* name) override;
    virtual YxXMLSerializer* createSerializer();

private:
    YxResult parseDocument(const unsigned char* bytes, uint32_t count, YxDeviceIPCPacket& packet);

    bool compact_;
    std::unique_ptr<YxXMLSerializer> serializer_;
    std::unordered_map<std::u16string, long> keys_;
};

namespace yx::ipc {
struct FreeBlock {
    void operator()(unsigned char* block) const { yx_free(block); }
};
using HeapBytes = std::unique_ptr<unsigned char, FreeBlock>;
}  // namespace yx::ipc
