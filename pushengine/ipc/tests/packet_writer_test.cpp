// The writers over a send buffer that fills: a packet that does not fit is refused whole, and
// the next one, once there is room, goes out as if nothing had happened.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scripted_socket.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/ipc/packet_serializer.h"

namespace {

using yx::test::ScriptedSocket;

// Completes each send handed to the socket, and those that each completion starts.
struct SendCompleter {
    void operator()(ScriptedSocket& socket)
    {
        for (; completed < socket.sends.size(); ++completed)
            socket.listener()->dataSent(&socket, yx::kOk);
    }
    size_t completed = 0;
};

std::string joined(const std::vector<std::string>& sends, size_t from)
{
    std::string out;
    for (size_t i = from; i < sends.size(); ++i)
        out += sends[i];
    return out;
}

YxDeviceIPCPacket packetWith(const char16_t* command, uint32_t padding)
{
    YxDeviceIPCPacket packet;
    packet.put(yx::ipc::kKeyCommand, YxString(command));
    packet.putInt(yx::ipc::kKeyType, yx::ipc::kEvent);
    packet.put(yx::ipc::kKeyData, YxString(std::u16string(padding, u'x').c_str()));
    return packet;
}

TEST(PacketWriters, APacketAfterOneThatDidNotFitGoesOutWhole)
{
    struct Row {
        const char* framing;
        std::function<YxDeviceIPCPacketSerializer*()> make;
    };
    const Row rows[] = {
        {"binary", [] { return new YxDeviceIPCBinaryPacketSerializer; }},
        {"xml", [] { return new YxDeviceIPCXMLPacketSerializer(false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.framing);
        ScriptedSocket socket;
        SendCompleter completeSends;
        // Four blocks of 256 bytes: room for the first packet, not for the second.
        YxAsyncSocketSynchronizer sync(256, 1, 4, 0);
        sync.setSocket(&socket);
        YxDeviceIPCPacketSerializer* writer = row.make();
        ASSERT_EQ(writer->writePacketToStream(packetWith(u"Event.First", 100), &sync), yx::kOk);
        EXPECT_TRUE(yx::failed(writer->writePacketToStream(packetWith(u"Event.TooBig", 2000), &sync)));
        completeSends(socket);
        const size_t before = socket.sends.size();
        ASSERT_EQ(writer->writePacketToStream(packetWith(u"Event.Next", 10), &sync), yx::kOk);
        completeSends(socket);
        const std::string after = joined(socket.sends, before);
        EXPECT_NE(after.find("Next"), std::string::npos) << "the packet reported sent never left";
        EXPECT_EQ(joined(socket.sends, 0).find("TooBig"), std::string::npos);
        sync.setSocket(nullptr);
        writer->release();
    }
}

}  // namespace
