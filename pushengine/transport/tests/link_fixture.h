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
#include "yx/transport/multiplexer.h"

namespace yx::test {

using Bytes = std::string;

inline Bytes u16(uint16_t v) { return Bytes{static_cast<char>(v >> 8), static_cast<char>(v)}; }
inline Bytes u32(uint32_t v) { return u16(static_cast<uint16_t>(v >> 16)) + u16(static_cast<uint16_t>(v)); }
inline Bytes address(const YxTransportAddress& a) { return u32(a.getNOCIdInstanceId()) + u32(a.getHostId()); }
inline uint16_t readU16(const Bytes& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}
inline uint32_t readU32(const Bytes& b, size_t at) { return uint32_t{readU16(b, at)} << 16 | readU16(b, at + 2); }

// The test relay's plan: relay NOC 0x1A2B3C at host 1, the device at 0x80000100.
inline const YxTransportAddress kDevice(0x1A2B3C, 0x80000100, 0);
inline const YxTransportAddress kRelay(0x1A2B3C, 1, 0);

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

// Endpoint information per peer host, counters and hints as the client's settings keep them.
class TestSettings : public YxTransportSettings {
public:
    const YxTransportAddress* getLocalAddress() const override { return &local; }
    void setRelayInfo(const YxTransportAddress*, YxEndpointInfo*) override {}
    void setEndpointInfo(uint8_t, const YxTransportAddress* peer, bool, YxEndpointInfo* info) override
    {
        endpoints[peer->getHostId()].reset(info ? info->clone() : nullptr);
        ++endpointWrites;
    }
    YxEndpointInfo* getEndpointInfo(uint8_t, const YxTransportAddress* peer, YxResult* result) override
    {
        auto found = endpoints.find(peer->getHostId());
        if (found == endpoints.end() || !found->second) {
            if (result)
                *result = yx::kNotFound;
            return nullptr;
        }
        return found->second->clone();
    }
    bool ensureKeys() override { return true; }
    void resetKeys() override {}
    YxBlob getPublicKey() override { return YxBlob(); }
    YxBlob getPrivateKey() override { return YxBlob(); }
    YxTransportProfile getProfile() override { return profile; }
    void setRelayIdHint(const YxTransportAddress* peer, uint8_t hint) override { hints[peer->getHostId()] = hint; }
    uint8_t getRelayIdHint(const YxTransportAddress* peer) override
    {
        auto found = hints.find(peer->getHostId());
        return found == hints.end() ? 0 : found->second;
    }
    YxSecurityUtils* getSecurityUtils() override { return &security; }
    uint16_t getNextPacketId() override { return nextPacketId++; }
    uint16_t getNextSendSequenceNumber(uint8_t instance, const YxTransportAddress*, uint16_t content) override
    {
        return ++sendSequence[instance << 16 | content];
    }
    void resetSendSequenceNumbers(uint8_t instance, const YxTransportAddress*, uint16_t content, uint16_t v) override
    {
        sendSequence[instance << 16 | content] = v;
    }
    uint16_t getNextReceiveSequenceNumber(uint8_t instance, const YxTransportAddress*, uint16_t content) override
    {
        return ++receiveSequence[instance << 16 | content];
    }
    void resetReceiveSequenceNumbers(uint8_t instance, const YxTransportAddress*, uint16_t content, uint16_t v) override
    {
        receiveSequence[instance << 16 | content] = v;
    }

    // Endpoint information for a peer host: a chain of codec ids and a key.
    void setPeer(uint32_t host, std::vector<int16_t> chain, const Bytes& key, const Bytes& previousKey = Bytes())
    {
        YxObjectList list;
        for (int16_t id : chain)
            list.addShort(id);
        auto blob = [](const Bytes& b) {
            return b.empty() ? YxBlob() : YxBlob(reinterpret_cast<const unsigned char*>(b.data()), b.size());
        };
        endpoints[host].reset(new YxEndpointInfo(YxTransportProfile(), list, blob(key), YxBlob(), blob(previousKey)));
    }

    struct Releaser {
        void operator()(YxEndpointInfo* info) const { info->release(); }
    };
    YxTransportAddress local = kDevice;
    YxTransportProfile profile;
    std::map<uint32_t, std::unique_ptr<YxEndpointInfo, Releaser>> endpoints;
    std::map<uint32_t, uint8_t> hints;
    std::map<uint32_t, uint16_t> sendSequence, receiveSequence;
    uint16_t nextPacketId = 1;
    int endpointWrites = 0;
    YxSecurityUtils security;
};

// Writes what it was given: raw bytes as a serialisable object.
struct RawObject : YxSerializable {
    explicit RawObject(Bytes b) : bytes(std::move(b)) {}
    YxResult serialize(YxOutputStream* out) const override
    {
        return out->write(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }
    Bytes bytes;
};

struct Delivery {
    std::string kind;  // "data", "request", "response"
    void* token;
    uint16_t contentId, commandId;
    Bytes payload;
    bool encrypted;
    YxTransportAddress source;
};

class RecordingHandler : public YxTransportContentHandler {
public:
    YxResult dataReceived(void* token, const YxTransportPacketHeader* h, uint16_t content, uint16_t command,
                          YxInputStream* in) override
    {
        return note("data", token, h, content, command, in);
    }
    YxResult requestReceived(void* token, const YxTransportPacketHeader* h, uint16_t content, uint16_t command,
                             YxInputStream* in) override
    {
        return note("request", token, h, content, command, in);
    }
    YxResult responseReceived(void* token, const YxTransportPacketHeader* h, uint16_t content, uint16_t command,
                              YxInputStream* in) override
    {
        return note("response", token, h, content, command, in);
    }
    YxResult note(const char* kind, void* token, const YxTransportPacketHeader* h, uint16_t content, uint16_t command,
                  YxInputStream* in)
    {
        Bytes payload;
        if (readPayload) {
            unsigned char buffer[512];
            uint32_t got = 0;
            while (yx::succeeded(in->read(buffer, sizeof buffer, &got)) && got > 0)
                payload.append(reinterpret_cast<char*>(buffer), got);
        }
        deliveries.push_back({kind, token, content, command, payload, h->arrivedEncrypted(), h->getSource()});
        if (onDelivery)
            onDelivery(deliveries.back());
        return yx::kOk;
    }
    std::vector<Delivery> deliveries;
    bool readPayload = true;
    std::function<void(const Delivery&)> onDelivery;
};

class RecordingObserver : public YxTransportDeliveryObserver {
public:
    void sendSucceeded(const YxTransportAddress*, void* token) override { note("succeeded", token, -1); }
    void sendFailed(const YxTransportAddress*, void* token, uint8_t reason) override { note("failed", token, reason); }
    void sendTimedOut(const YxTransportAddress*, void* token) override { note("timedOut", token, -1); }
    void note(const char* what, void* token, int reason)
    {
        std::string e = std::string(what) + ":" + std::to_string(reinterpret_cast<uintptr_t>(token));
        if (reason >= 0)
            e += ":" + std::to_string(reason);
        events.push_back(e);
        if (onEvent)
            onEvent();
    }
    std::vector<std::string> events;
    std::function<void()> onEvent;
};

inline void* tokenOf(uintptr_t n) { return reinterpret_cast<void*>(n); }

class RecordingTraffic : public YxTransportTrafficObserver {
public:
    void dataReceived(const YxTransportPacketHeader*, uint16_t, uint8_t, uint16_t, uint16_t, uint16_t) override {}
    void dataSent(const YxTransportPacketHeader*, uint16_t, uint16_t, uint16_t, uint16_t) override {}
    void statusReceived(const YxTransportPacketHeader*, bool, bool) override {}
    void keepaliveSendSucceeded(bool succeeded) override { keepalives.push_back(succeeded); }
    std::vector<bool> keepalives;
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
        mux->setDefaultContentHandler(&handler);
        mux->setTrafficObserver(&traffic);
        // The client transport manager's values.
        mux->setDeliveryTimeout(120000);
        mux->setPartialAckInterval(10000);
        mux->setReceiveRetention(1800000);
        mux->setKeepaliveTimeout(60000);
        mux->setKeepaliveCheck(true);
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
    // The units in what was sent: each packet whole, keep-alives as two bytes.
    std::vector<Bytes> sentUnits()
    {
        const Bytes all = takeSent();
        std::vector<Bytes> units;
        for (size_t at = 0; at < all.size();) {
            if (readU16(all, at) == 0xDADA) {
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
// A NACK's reason and refused packet id.
inline uint8_t nackReason(const Bytes& unit) { return static_cast<uint8_t>(unit[25 + 10]); }

}  // namespace yx::test
