// The writers over a send buffer that fills: a packet that does not fit is refused whole, and
// the next one, once there is room, goes out as if nothing had happened.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "yx/base/socket_synchronizer.h"
#include "yx/ipc/packet_serializer.h"

namespace {

// A socket that takes each send and completes it only when the test says so.
struct SlowSocket : YxAsyncSocket {
    YxResult bind(const YxSockAddr&) override { return yx::kOk; }
    YxResult connect(const YxSockAddr&) override { return yx::kOk; }
    YxResult send(const unsigned char* data, uint32_t length) override
    {
        sent.append(reinterpret_cast<const char*>(data), length);
        busy = true;
        return yx::kOk;
    }
    YxResult close(bool) override { return yx::kOk; }
    YxResult getSocketAddress(YxSockAddr&) override { return yx::kOk; }
    YxResult getSocketPeerAddress(YxSockAddr&) override { return yx::kOk; }
    YxResult listen(const YxSockAddr&, int) override { return yx::kOk; }
    YxResult accept() override { return yx::kOk; }
    bool isConnected() override { return true; }
    // Completes every send, the ones that each completion starts too.
    void completeSends()
    {
        while (busy) {
            busy = false;
            listener_->dataSent(this, yx::kOk);
        }
    }

    std::string sent;
    bool busy = false;
};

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
        SlowSocket socket;
        // Four blocks of 256 bytes: room for the first packet, not for the second.
        YxAsyncSocketSynchronizer sync(256, 1, 4, 0);
        sync.setSocket(&socket);
        YxDeviceIPCPacketSerializer* writer = row.make();
        ASSERT_EQ(writer->writePacketToStream(packetWith(u"Event.First", 100), &sync), yx::kOk);
        EXPECT_TRUE(yx::failed(writer->writePacketToStream(packetWith(u"Event.TooBig", 2000), &sync)));
        socket.completeSends();
        const size_t before = socket.sent.size();
        ASSERT_EQ(writer->writePacketToStream(packetWith(u"Event.Next", 10), &sync), yx::kOk);
        socket.completeSends();
        const std::string after = socket.sent.substr(before);
        EXPECT_NE(after.find("Next"), std::string::npos) << "the packet reported sent never left";
        EXPECT_EQ(socket.sent.find("TooBig"), std::string::npos);
        sync.setSocket(nullptr);
        writer->release();
    }
}

}  // namespace
