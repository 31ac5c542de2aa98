// The two framings of an IPC connection: a binary header before the packet's typed-object
// form, or the packet as one XML document ended by a zero byte. A reader may be handed part
// of a frame; it keeps its place and is called again when more bytes arrive.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <string>

#include "yx/base/allocator.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/object.h"
#include "yx/base/streams.h"
#include "yx/base/xml_serializer.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/ipc/packet_bound.h"

class YxDeviceIPCPacketSerializer : public YxRefObject {
public:
    // The packet as one frame, made whole before any byte goes out: a frame past what a peer
    // reads is never begun, and the connection can answer something else in its place.
    YxResult writePacketToStream(const YxDeviceIPCPacket& packet, YxOutputStream* out);
    // 0 with the packet, "Nothing to do" while the frame is incomplete, else the frame's fault.
    virtual YxResult readPacketFromStream(YxInputStream* in, YxDeviceIPCPacket& packet) = 0;
    // The last refused frame leaves the stream where nothing after it can be trusted (too
    // large, or its parts disagree): the connection must end.
    bool refusedStream() const { return refused_; }
    // The last packet written was past what a peer reads in one frame, and nothing of it
    // went out: its sender may answer something smaller instead.
    bool refusedAsTooLarge() const { return tooLarge_; }

protected:
    // The frame's body: the bytes its length bound counts.
    virtual YxResult encodeFrame(const YxDeviceIPCPacket& packet, YxDynamicBufferOutputStream& body) = 0;
    // The body with what the framing puts around it.
    virtual YxResult sendFrame(const YxDynamicBufferOutputStream& body, YxOutputStream* out) = 0;
    YxResult refuse(YxResult result)
    {
        refused_ = true;
        return result;
    }
    // The packet a frame's object makes; a reader has held the object to the writers' bound
    // on values (the binary one as it reads, the XML one once the document is converted).
    YxResult acceptPacket(const YxObject& object, YxDeviceIPCPacket& packet);
    uint32_t consumed_ = 0;  // bytes of the current frame already taken

private:
    bool refused_ = false;
    bool tooLarge_ = false;
};

class YxDeviceIPCBinaryPacketSerializer : public YxDeviceIPCPacketSerializer {
public:
    static constexpr uint16_t kMagic = 0x7A37;
    static constexpr uint16_t kHeaderLength = 8;

    YxResult readPacketFromStream(YxInputStream* in, YxDeviceIPCPacket& packet) override;

protected:
    YxResult encodeFrame(const YxDeviceIPCPacket& packet, YxDynamicBufferOutputStream& body) override;
    YxResult sendFrame(const YxDynamicBufferOutputStream& body, YxOutputStream* out) override;

private:
    uint16_t magic_ = 0;
    uint16_t headerLength_ = 0;
    uint32_t payloadLength_ = 0;
};

class YxDeviceIPCXMLPacketSerializer : public YxDeviceIPCPacketSerializer, public YxKeyNameLookupInterface {
public:
    explicit YxDeviceIPCXMLPacketSerializer(bool compact);

    YxResult readPacketFromStream(YxInputStream* in, YxDeviceIPCPacket& packet) override;
    const char16_t* getKeyName(unsigned long key) override;
    long getKeyValue(const char16_t* name) override;
    virtual YxXMLSerializer* createSerializer();

protected:
    YxResult encodeFrame(const YxDeviceIPCPacket& packet, YxDynamicBufferOutputStream& body) override;
    YxResult sendFrame(const YxDynamicBufferOutputStream& body, YxOutputStream* out) override;

private:
    bool haveSerializer();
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
