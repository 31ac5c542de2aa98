// The engine's one transport: relay packets out of send calls, records of what was sent with
// an observer and of what arrived and still owes an answer, time-outs, and the input side
// that reads one unit per call and dispatches DATA to content handlers by local instance,
// peer and content id. Single-threaded; observers and handlers may call back in.
#pragma once

#include <cstdint>

#include "yx/base/containers.h"
#include "yx/transport/transport.h"

class YxInputStream;
class YxOutputStream;
class YxLimitingInputStream;

// One sent packet whose fate a caller wants to learn.
class YxTransportDeliveryInfo : public YxReleasable {
public:
    YxTransportDeliveryInfo(YxTransportDeliveryObserver* observer, void* token, const YxTransportAddress& peer,
                            uint16_t contentId, bool isRequest, uint8_t instance, bool isStatus);

    bool hasTimedOut(uint32_t deliveryTimeout, uint32_t requestTimeout) const;
    void timeOutSooner(uint32_t deliveryTimeout, uint32_t requestTimeout);

    YxTransportDeliveryObserver* observer;
    void* token;
    YxTransportAddress peer;
    uint16_t packetId = 0;
    uint16_t contentId;
    bool isRequest;
    uint8_t instance;
    bool acknowledged = false;
    uint32_t sentTick;
    bool isStatus;
    bool isPing = false;
    // The sender's own wait for this delivery in place of the link's delivery time-out; 0: the link's.
    uint32_t ownTimeout = 0;
    YxTransportDeliveryInfo* nextTaken = nullptr;  // while taken out of the table for a report

private:
    uint32_t timeoutFor(uint32_t deliveryTimeout, uint32_t requestTimeout) const
    {
        if (isRequest && acknowledged)
            return requestTimeout;
        return ownTimeout != 0 ? ownTimeout : deliveryTimeout;
    }
};

// One received request or acknowledgeable DATA packet; it is the handler's token.
class YxTransportPendingPacketInfo : public YxReleasable {
public:
    YxTransportPendingPacketInfo(const YxTransportAddress& peer, uint16_t packetId, bool isRequest, bool ackRequested,
                                 uint8_t instance, uint16_t contentId);

    bool hasTimedOut(uint32_t retention, uint32_t deliveryTimeout) const;

    YxTransportAddress peer;
    uint16_t packetId;
    bool isRequest;
    bool ackRequested;
    uint8_t instance;
    uint32_t lastPartialAckTick;
    uint32_t receivedTick;
    uint16_t contentId;
    YxTransportPendingPacketInfo* nextTaken = nullptr;  // while taken out of the set
};

class YxTransportMultiplexer : public YxTransport {
public:
    // With null settings no profile is read.
    YxTransportMultiplexer(YxOutputStream* out, YxInputStream* in, YxTransportSettings* settings);
    ~YxTransportMultiplexer() override;
    YxTransportMultiplexer(const YxTransportMultiplexer&) = delete;
    YxTransportMultiplexer& operator=(const YxTransportMultiplexer&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    YxTransportContentHandler* setContentHandler(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId,
                                                 YxTransportContentHandler* handler) override;
    YxTransportContentHandler* setDefaultContentHandler(uint8_t instance, const YxTransportAddress* peer,
                                                        YxTransportContentHandler* handler) override;
    YxTransportContentHandler* setContentHandler(uint8_t instance, uint16_t contentId,
                                                 YxTransportContentHandler* handler) override;
    YxTransportContentHandler* setDefaultContentHandler(YxTransportContentHandler* handler) override;
    YxResult sendLinkKeepalive() override;
    YxResult sendPing(uint8_t instance, YxTransportAddress* peer, YxTransportDeliveryObserver* observer, void* token,
                      bool recordRoute, bool trigger, bool urgentTrigger, bool respondByRelay) override;
    YxResult sendData(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId, uint16_t commandId,
                      YxSerializable* object, YxTransportDeliveryObserver* observer, void* token, bool ordered,
                      bool noEncryption, uint8_t priority, bool trigger, bool urgentTrigger,
                      YxEndpointInfo* endpointInfo) override;
    YxResult sendRequest(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId, uint16_t commandId,
                         YxSerializable* object, YxTransportDeliveryObserver* observer, void* token, bool noEncryption,
                         uint8_t priority, bool trigger, YxEndpointInfo* endpointInfo) override;
    YxResult sendResponse(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId, uint16_t commandId,
                          YxSerializable* object, void* requestToken, bool noEncryption, uint8_t priority, bool trigger,
                          YxEndpointInfo* endpointInfo) override;
    YxResult acknowledge(uint8_t instance, const YxTransportAddress* peer, void* token, bool positive,
                         uint8_t reason) override;
    YxResult sendStatus(uint8_t instance, const YxTransportAddress* peer, YxTransportDeliveryObserver* observer,
                        void* token, bool packetList, bool dataAvailable, bool paused) override;
    void abandonDeliveries(YxTransportDeliveryObserver* observer) override;
    void nackReceivedPackets(uint8_t instance, uint8_t reason, uint16_t contentId) override;
    void timeoutDeliveries(YxTransportDeliveryObserver* observer) override;
    virtual bool receivedPacketExists(void* token);

    YxTransportTrafficObserver* setTrafficObserver(YxTransportTrafficObserver* observer);
    YxTransportStatusProvider* setStatusProvider(YxTransportStatusProvider* provider);
    bool hasPendingData() const { return deliveries_.count() > 0 || received_.count() > 0; }
    void resetInput();
    // One keep-alive or one packet per call; 0x10001 while more bytes are needed.
    YxResult processInput(bool bufferFull);
    void processTimeouts();
    // commandId -1: every command of the content.
    void allowUnencryptedContent(uint16_t contentId, long commandId);
    YxResult sendStatus(uint8_t instance, const YxTransportAddress* peer, YxTransportDeliveryObserver* observer,
                        void* token, bool packetList, bool dataAvailable, bool paused, bool response,
                        uint16_t packetId);
    YxResult sendNack(uint8_t instance, const YxTransportAddress* peer, uint16_t packetId, uint8_t reason);
    YxResult sendNack(const YxTransportAddress& source, const YxTransportAddress& destination, uint8_t relayIdHint,
                      uint16_t packetId, const YxTransportAddress& failureAddress, uint8_t reason);
    void resetKeepaliveLastSent(bool succeeded);

    void setDeliveryTimeout(uint32_t ms) { m_deliveryTimeout = ms; }
    void setRequestTimeout(uint32_t ms) { m_requestTimeout = ms; }
    // The delivery the observer waits for under the token waits ms, not the link's delivery
    // time-out: for a request whose sender promises a longer wait for its answer than the link
    // keeps. False when no such delivery is waiting.
    bool setDeliveryTimeout(YxTransportDeliveryObserver* observer, void* token, uint32_t ms);
    // The deliveries the observer waits for under the token report to it no more (a request a
    // newer sending replaces); an answer to one still reaches the content handler with the token.
    void silenceDeliveries(YxTransportDeliveryObserver* observer, void* token);
    void setKeepaliveTimeout(uint32_t ms) { keepaliveTimeout_ = ms; }
    uint32_t getKeepaliveTimeout() const { return keepaliveTimeout_; }
    void setPartialAckInterval(uint32_t ms) { m_partialAckInterval = ms; }
    void setReceiveRetention(uint32_t ms) { receiveRetention_ = ms; }
    void setKeepaliveCheck(bool on) { keepaliveCheck_ = on; }
    void setConnectorsAllowed(bool allowed) { connectorsAllowed_ = allowed; }
    uint32_t getMaximumPacketSize() const { return maximumPacketSize_; }

private:
    struct DataSend;
    struct CodecChain;
    struct DataPrefix;
    struct DecoderChain;

    // Sending.
    YxResult sendDataPacket(const DataSend& send);
    YxResult writePacket(const YxTransportPacketHeader& header, const unsigned char* body, uint32_t length,
                         const unsigned char* more = nullptr, uint32_t moreLength = 0);
    YxResult sendIdPacket(uint8_t opcode, const YxTransportAddress& source, const YxTransportAddress& destination,
                          uint16_t packetId, uint16_t flags);
    YxTransportAddress sourceFor(uint8_t instance) const;
    uint8_t hintFor(const YxTransportAddress& peer) const;
    bool enterDelivery(uint16_t packetId, YxTransportDeliveryInfo* info);
    // The record of a packet about to be written, entered under its id; none without an observer.
    YxResult recordDelivery(uint16_t packetId, YxTransportDeliveryObserver* observer, void* token,
                            const YxTransportAddress& peer, uint16_t contentId, bool isRequest, uint8_t instance,
                            bool isStatus, YxTransportDeliveryInfo** record);
    // Writes a packet: on success the traffic observer hears of it, on failure its record goes
    // without a report.
    YxResult writeRecorded(const YxTransportPacketHeader& header, YxTransportDeliveryInfo* record, uint16_t packetId,
                           uint16_t flags, uint16_t contentId, uint16_t commandId, const char* failureText,
                           const unsigned char* body, uint32_t length, const unsigned char* more = nullptr,
                           uint32_t moreLength = 0);
    YxTransportDeliveryInfo* takeDelivery(uint16_t packetId);
    YxTransportDeliveryInfo* findDelivery(uint16_t packetId) const;
    // The record of the id when it is of that kind (a ping's, a status packet's), taken out.
    YxTransportDeliveryInfo* takeDeliveryOfKind(uint16_t packetId, bool YxTransportDeliveryInfo::*kind);
    YxTransportPendingPacketInfo* liveRecord(void* token) const;
    void dropRecord(YxTransportPendingPacketInfo* record);
    void logMessage(const YxTransportPacketHeader& header, bool sending, uint16_t contentId, uint16_t commandId,
                    YxTransportDeliveryObserver* observer, void* token, bool noEncryption, uint16_t flags,
                    uint16_t packetId, uint8_t nackReason);
    // Calls apply() on each delivery record the observer waits for under the token; how many.
    template <typename Apply>
    int applyToDeliveriesOf(YxTransportDeliveryObserver* observer, void* token, Apply apply);
    // Takes every delivery record for which take() holds out of the table, then reports each.
    template <typename Take, typename Report>
    void takeOutThenReport(Take take, Report report);

    // Receiving.
    YxResult readHeader();
    YxResult skipOversized(bool bufferFull);
    YxResult processBody(YxLimitingInputStream* body);
    YxResult processDataWithKeyChangeOver(YxLimitingInputStream* body);
    YxResult processData(YxLimitingInputStream* body);
    YxResult readDataPrefix(YxInputStream* body, DataPrefix& prefix);
    // The decoders of the prefix's codec ids over the body, and the key they use.
    YxResult buildDecoders(YxInputStream* body, const DataPrefix& prefix, DecoderChain& chain);
    YxResult dispatchData(YxInputStream* content, uint16_t packetId, uint16_t flags, uint16_t sequence,
                          uint16_t contentId, uint16_t commandId);
    YxResult processAck(YxInputStream* body);
    YxResult processNack(YxInputStream* body);
    YxResult processPack(YxInputStream* body);
    YxResult processPing(YxInputStream* body);
    YxResult processStatus(YxInputStream* body);
    YxResult applyPacketList(YxInputStream* body, uint16_t packetId, bool response);
    void refuse(uint16_t packetId, uint8_t reason);
    void refuseIfAsked(uint16_t flags, uint16_t packetId, uint8_t reason);
    YxTransportContentHandler* findPeerHandler(uint32_t word1, uint32_t exactKey) const;
    bool isAllowedUnencrypted(uint16_t contentId, uint16_t commandId) const;

    YxOutputStream* out_;
    YxInputStream* in_;
    YxTransportSettings* settings_;
    bool inputBusy_ = false;
    bool magicRead_ = false;
    // The header of the packet being received points into its own storage: reading a header
    // needs no memory, so running short never costs the stream its place.
    YxTransportPacketHeader* header_ = nullptr;
    YxTransportPacketHeader headerStorage_;
    uint32_t m_deliveryTimeout = 0;
    uint32_t m_requestTimeout = 0;
    uint32_t keepaliveTimeout_ = 0;
    uint32_t m_partialAckInterval = 0;
    uint32_t receiveRetention_ = 0;
    uint32_t keepaliveSentTick_ = 0;
    bool keepaliveOutstanding_ = false;  // a tick count of 0 is a real time on a fresh clock
    bool keepaliveCheck_ = false;
    uint32_t maximumPacketSize_ = 0;
    // A record whose id a new one took, reported once the new packet is written.
    YxTransportDeliveryInfo* displaced_ = nullptr;
    uint16_t skippedPacketId_ = 0;
    uint32_t skippedBytes_ = 0;
    bool skippingRefused_ = false;  // the packet being skipped was already refused
    // packet id → YxTransportDeliveryInfo*
    YxHashTableBase deliveries_;
    // YxTransportPendingPacketInfo*, by identity
    YxHashSetBase received_;
    // host id → (peer word 1 → (instance | content id << 16 → handler))
    YxHashTableBase peerHandlers_;
    YxHashTableBase globalHandlers_;
    YxTransportContentHandler* defaultHandler_ = nullptr;
    YxTransportTrafficObserver* trafficObserver_ = nullptr;
    YxTransportStatusProvider* statusProvider_ = nullptr;
    // content id → YxDynamicArrayBase of command ids
    YxHashTableBase allowances_;
    bool connectorsAllowed_ = true;
};
