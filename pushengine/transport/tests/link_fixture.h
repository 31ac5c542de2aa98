// A multiplexer on the relay connection's synchronizer (4096-byte blocks, 2 to 64 of them,
// packets dropped after 120 s) over a scripted socket, on the platform's virtual clock, with
// settings, handlers and observers that record what they are told. Bytes go in as the socket
// would deliver them; what the engine sends comes out as the socket got it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "kwdhost/host.h"
#include "yx/base/async_socket.h"
#include "yx/base/security_utils.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/port/clock.h"
#include "transport_recorders.h"
#include "yx/transport/multiplexer.h"

namespace yx::test {

inline Bytes u16(uint16_t v) { return Bytes{static_cast<char>(v >> 8), static_cast<char>(v)}; }
inline Bytes u32(uint32_t v) { return u16(static_cast<uint16_t>(v >> 16)) + u16(static_cast<uint16_t>(v)); }
inline Bytes address(const YxTransportAddress& a) { return u32(a.getNOCIdInstanceId()) + u32(a.getHostId()); }
inline uint16_t readU16(const Bytes& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}
inline uint32_t readU32(const Bytes& b, size_t at) { return uint32_t{readU16(b, at)} << 16 | readU16(b, at + 2); }

inline Bytes header(uint8_t opcode, uint32_t size, const YxTransportAddress& source,
                    const YxTransportAddress& destination, uint8_t hint = 7, uint8_t version = 1)
{
    return u16(0x7978) + Bytes{static_cast<char>(version), static_cast<char>(opcode)} + u32(size) + address(source) +
           address(destination) + Bytes(1, static_cast<char>(hint));
}

// A whole packet around a body.
inline Bytes packet(uint8_t opcode, const Bytes& body, const YxTransportAddress& source = kRelay,
                    const YxTransportAddress& destination = kDevice)
{
    return header(opcode, static_cast<uint32_t>(25 + body.size()), source, destination) + body;
}

struct ScriptedSocket : YxAsyncSocket {
    YxResult bind(const YxSockAddr&) override { return yx::kOk; }
    YxResult connect(const YxSockAddr&) override { return yx::kOk; }
    YxResult send(const unsigned char* data, uint32_t length) override
    {
        sent.append(reinterpret_cast<const char*>(data), length);
        return yx::kOk;
    }
    YxResult close(bool) override { return yx::kOk; }
    YxResult getSocketAddress(YxSockAddr&) override { return yx::kOk; }
    YxResult getSocketPeerAddress(YxSockAddr&) override { return yx::kOk; }
    YxResult listen(const YxSockAddr&, int) override { return yx::kOk; }
    YxResult accept() override { return yx::kOk; }
    bool isConnected() override { return true; }
    Bytes sent;
};

class Link : public ::testing::Test {
public:
    Link() : host("", "yxtransport") { yxForgetClockReadings(); }
    void SetUp() override { attach(); }
    void attach(uint32_t maximumBlocks = 64)
    {
        mux.reset();
        if (sync)
            sync->setSocket(nullptr);
        socket.setAsyncSocketListener(nullptr);
        sync = std::make_unique<YxAsyncSocketSynchronizer>(4096, 2, maximumBlocks, 120000);
        sync->setSocket(&socket);
        mux.reset(new YxTransportMultiplexer(sync.get(), sync.get(), &settings));
        configureAsClient(*mux, &handler, &traffic);
    }
    // The socket's data, then input processing as long as units are consumed.
    std::vector<YxResult> feed(const Bytes& bytes, bool bufferFull = false)
    {
        deliver(bytes);
        return process(bufferFull);
    }
    void deliver(const Bytes& bytes)
    {
        sync->dataReceived(&socket, yx::kOk, reinterpret_cast<const unsigned char*>(bytes.data()),
                           static_cast<uint32_t>(bytes.size()));
    }
    std::vector<YxResult> process(bool bufferFull = false)
    {
        std::vector<YxResult> results;
        for (int guard = 0; guard < 10000; ++guard) {
            const YxResult r = mux->processInput(bufferFull);
            if (r == yx::kNothingToDo)
                break;
            results.push_back(r);
        }
        return results;
    }
    // Everything the socket got since the last call; each send completes at once.
    Bytes takeSent()
    {
        for (size_t before = SIZE_MAX; before != socket.sent.size();) {
            before = socket.sent.size();
            if (sync->getQueuedPackets() > 0)
                sync->dataSent(&socket, yx::kOk);
        }
        Bytes out;
        out.swap(socket.sent);
        return out;
    }
    // The units in what was sent: each packet whole, keep-alives as two bytes unless left out.
    std::vector<Bytes> sentUnits(bool keepalives = true)
    {
        const Bytes all = takeSent();
        std::vector<Bytes> units;
        for (size_t at = 0; at < all.size();) {
            if (readU16(all, at) == 0xDADA) {
                if (keepalives)
                    units.push_back(all.substr(at, 2));
                at += 2;
                continue;
            }
            const uint32_t size = readU32(all, at + 4);
            EXPECT_GE(size, 25u);
            units.push_back(all.substr(at, size));
            at += std::max<uint32_t>(size, 25);
        }
        return units;
    }
    // The link still reads units from their start: a ping is answered.
    void expectPingAnswered(const std::string& what);
    void advance(long long ms)
    {
        host.Advance(ms);
        mux->processTimeouts();
    }

    kwdhost::Host host;
    ScriptedSocket socket;
    TestSettings settings;
    RecordingHandler handler;
    RecordingObserver observer;
    RecordingTraffic traffic;
    std::unique_ptr<YxAsyncSocketSynchronizer> sync;
    std::unique_ptr<YxTransportMultiplexer> mux;
};

// A DATA body as the relay writes it: the descriptor in wire order and content already
// passed through it.
struct Data {
    uint16_t packetId = 1;
    uint16_t flags = 0;
    uint16_t contentId = 256;
    uint16_t commandId = 2;
    Bytes payload;
    Bytes descriptor;  // the codec id bytes
    Bytes encoded;     // the content after the chain; empty: the plain content
    int sequence = -1;
    uint8_t priority = 1;

    Bytes content() const { return u16(contentId) + u16(commandId) + payload; }
    Bytes body() const
    {
        Bytes b = u16(packetId) + u16(static_cast<uint16_t>(priority | flags << 2));
        if (sequence >= 0)
            b += u16(static_cast<uint16_t>(sequence));
        b += Bytes(1, static_cast<char>(descriptor.size())) + descriptor;
        return b + (descriptor.empty() ? content() : encoded);
    }
    Bytes packet(const YxTransportAddress& source = kRelay, const YxTransportAddress& destination = kDevice) const
    {
        return yx::test::packet(0, body(), source, destination);
    }
};

// Fields of a sent unit.
inline uint8_t opcodeOf(const Bytes& unit) { return static_cast<uint8_t>(unit[3]); }
inline uint32_t sizeOf(const Bytes& unit) { return readU32(unit, 4); }
inline uint16_t bodyU16(const Bytes& unit, size_t at) { return readU16(unit, 25 + at); }

inline void Link::expectPingAnswered(const std::string& what)
{
    feed(packet(3, u16(0xBEEF) + u16(0)));
    const std::vector<Bytes> units = sentUnits();
    ASSERT_FALSE(units.empty()) << what;
    EXPECT_EQ(opcodeOf(units.back()), 3) << what;
    EXPECT_EQ(bodyU16(units.back(), 0), 0xBEEF) << what;
}
// A NACK's reason and refused packet id.
inline uint8_t nackReason(const Bytes& unit) { return static_cast<uint8_t>(unit[25 + 10]); }

}  // namespace yx::test
