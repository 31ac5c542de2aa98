// What the transport's tests plug into a multiplexer: settings that keep endpoints, counters
// and hints as the client's do, and handlers and observers that record what they are told;
// with the byte helpers and the sweep stride the transport's tests share.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "yx/base/security_utils.h"
#include "yx/base/streams.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/transport.h"
#include "quiet_transport.h"

namespace yx::test {

using Bytes = std::string;

inline std::string hexOf(const Bytes& b)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : b)
        out += {digits[c >> 4], digits[c & 15]};
    return out;
}

inline Bytes bytesOfHex(const std::string& hex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

inline YxBlob blobOfBytes(const std::string& bytes)
{
    return YxBlob(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// n bytes that look random, the same for one seed.
inline std::string pattern(size_t n, unsigned seed = 1)
{
    std::string s(n, '\0');
    std::mt19937 random(seed);
    for (char& c : s)
        c = static_cast<char>(random());
    return s;
}

// Every how many steps a sweep samples: 7 in CI, all of them with YX_TRANSFER_CUT_STRIDE=1.
inline long sweepStride()
{
    const char* env = std::getenv("YX_TRANSFER_CUT_STRIDE");
    return env && std::atol(env) > 0 ? std::atol(env) : 7;
}

// The test relay's plan: relay NOC 0x1A2B3C at host 1, the device at 0x80000100.
inline const YxTransportAddress kDevice(0x1A2B3C, 0x80000100, 0);
inline const YxTransportAddress kRelay(0x1A2B3C, 1, 0);
// The key the device shares with the relay on a test link.
inline const Bytes kLinkKey("0123456789abcdef", 16);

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
        return answer;
    }
    std::vector<Delivery> deliveries;
    YxResult answer = yx::kOk;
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

// A multiplexer set up as the client transport manager sets it up: its handler, traffic
// observer and time-outs.
inline void configureAsClient(YxTransportMultiplexer& mux, YxTransportContentHandler* handler,
                              YxTransportTrafficObserver* traffic)
{
    mux.setDefaultContentHandler(handler);
    mux.setTrafficObserver(traffic);
    mux.setDeliveryTimeout(120000);
    mux.setPartialAckInterval(10000);
    mux.setReceiveRetention(1800000);
    mux.setKeepaliveTimeout(60000);
    mux.setKeepaliveCheck(true);
}

}  // namespace yx::test
