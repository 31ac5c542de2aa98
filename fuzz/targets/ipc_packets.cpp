// The device IPC servers' two framings, as a peer on the port sends them: the input is the
// connection's bytes, read packet after packet as the connection reads them until the
// reader waits for more or refuses the stream. Every packet read must write again; in the
// binary framing it must also read back from what was written as an equal packet. A crash,
// a sanitizer report, a hang or a failed round trip (abort) is the finding.
#include <cstdlib>

#include "harness.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/core/client_context.h"
#include "yx/ipc/packet_serializer.h"

// The phone's program makes the engine's context; the IPC library's adapters name that maker,
// and a harness of packets alone makes none.
YxClientContext* YxClientContext::create(void*) { return nullptr; }

namespace {

constexpr size_t kIpcPacketMaxInput = 1u << 16;

void MustHold(bool holds)
{
    if (!holds)
        std::abort();
}

// What the writer makes of a packet read; a packet that was read always writes.
template <typename Serializer>
void WriteBack(Serializer& serializer, const YxDeviceIPCPacket& packet, bool readBack)
{
    YxDynamicBufferOutputStream out;
    MustHold(yx::succeeded(serializer.writePacketToStream(packet, &out)));
    if (!readBack)
        return;
    Serializer again;
    YxMemoryBufferInputStream written(out.getBuffer(), out.getLength());
    YxDeviceIPCPacket copy;
    MustHold(again.readPacketFromStream(&written, copy) == yx::kOk && copy.equals(packet) &&
             written.getAvailableBytes() == 0);
}

// Packets read one after another, as a connection reads them; a frame refused without
// ending the stream (the binary magic in the other byte order) lets the next be read.
template <typename Serializer>
void ReadAll(Serializer& serializer, const uint8_t* data, size_t size, bool readBack)
{
    if (size > kIpcPacketMaxInput)
        return;
    YxMemoryBufferInputStream in(data, static_cast<uint32_t>(size));
    for (;;) {
        const uint32_t before = in.getPosition();
        YxDeviceIPCPacket packet;
        const YxResult result = serializer.readPacketFromStream(&in, packet);
        if (result == yx::kOk)
            WriteBack(serializer, packet, readBack);
        else if (result == yx::kNothingToDo || serializer.refusedStream() || in.getPosition() == before)
            return;
    }
}

// The XML server's serializer: keys written with their names.
class NamedXMLSerializer : public YxDeviceIPCXMLPacketSerializer {
public:
    NamedXMLSerializer() : YxDeviceIPCXMLPacketSerializer(false) {}
};

}  // namespace

int FuzzIpcBinaryPacket(const uint8_t* data, size_t size)
{
    YxDeviceIPCBinaryPacketSerializer serializer;
    ReadAll(serializer, data, size, true);
    return 0;
}

// Held only to writing what it read: the XML form does not carry every value back unchanged
// (a blob's or a time zone's text is read leniently), so an equal packet is not asked.
int FuzzIpcXmlPacket(const uint8_t* data, size_t size)
{
    NamedXMLSerializer serializer;
    ReadAll(serializer, data, size, false);
    return 0;
}
