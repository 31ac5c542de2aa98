// The transport as its users see it: what a content handler calls to send (YxTransport), what
// the transport calls back (content handlers, delivery and traffic observers, the status
// provider) and what it asks of its settings. The virtual order is the interfaces' own.
#pragma once

#include <cstdint>

#include "yx/base/blob.h"
#include "yx/base/error.h"
#include "yx/base/result.h"
#include "yx/base/serializable.h"
#include "yx/base/string.h"
#include "yx/base/transport_address.h"
#include "yx/transport/endpoint_info.h"
#include "yx/transport/packet_header.h"
#include "yx/transport/transport_profile.h"

class YxInputStream;
class YxSecurityUtils;

// Called with what arrived for it; the stream starts after the command id and ends with the
// decoded content. What it leaves unread is discarded.
class YxTransportContentHandler {
public:
    virtual ~YxTransportContentHandler() {}
    virtual YxResult dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                                  uint16_t commandId, YxInputStream* in) = 0;
    virtual YxResult requestReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                                     uint16_t commandId, YxInputStream* in) = 0;
    virtual YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                                      uint16_t commandId, YxInputStream* in) = 0;
};

// At most one call per recorded delivery.
class YxTransportDeliveryObserver {
public:
    virtual ~YxTransportDeliveryObserver() {}
    virtual void sendSucceeded(const YxTransportAddress* peer, void* token) = 0;
    virtual void sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason) = 0;
    virtual void sendTimedOut(const YxTransportAddress* peer, void* token) = 0;
};

class YxTransportTrafficObserver {
public:
    virtual ~YxTransportTrafficObserver() {}
    virtual void dataReceived(const YxTransportPacketHeader* header, uint16_t packetId, uint8_t nackReason,
                              uint16_t flags, uint16_t contentId, uint16_t commandId) = 0;
    virtual void dataSent(const YxTransportPacketHeader* header, uint16_t packetId, uint16_t flags, uint16_t contentId,
                          uint16_t commandId) = 0;
    virtual void statusReceived(const YxTransportPacketHeader* header, bool dataAvailable, bool paused) = 0;
    virtual void keepaliveSendSucceeded(bool succeeded) = 0;
};

class YxTransportStatusProvider {
public:
    virtual ~YxTransportStatusProvider() {}
    virtual bool isPaused(uint8_t instance, const YxTransportAddress* peer) = 0;
    virtual bool isDataAvailable(uint8_t instance, const YxTransportAddress* peer) = 0;
};

class YxTransportSettings {
public:
    virtual ~YxTransportSettings() {}
    virtual const YxTransportAddress* getLocalAddress() const = 0;
    virtual void setRelayInfo(const YxTransportAddress* relay, YxEndpointInfo* info) = 0;
    // Keeps a copy of info.
    virtual void setEndpointInfo(uint8_t instance, const YxTransportAddress* peer, bool persist,
                                 YxEndpointInfo* info) = 0;
    // A new copy the caller releases, or null; *result 0xC0010005 when the peer is unknown.
    virtual YxEndpointInfo* getEndpointInfo(uint8_t instance, const YxTransportAddress* peer, YxResult* result) = 0;
    virtual bool ensureKeys() = 0;
    virtual void resetKeys() = 0;
    // Reads the relay address and the network choices from the configuration again.
    virtual void loadNetworkSettings() {}
    virtual YxBlob getPublicKey() = 0;
    virtual YxBlob getPrivateKey() = 0;
    virtual YxTransportProfile getProfile() = 0;
    virtual YxError login(const YxTransportAddress* relay, const YxTransportAddress* account, void* token,
                          const YxString& user, uint16_t service, const YxString& password, const YxString& server,
                          const YxString& domain, long flags, const YxString& value1, const YxString& value2,
                          const YxString& value3)
    {
        return YxError();
    }
    virtual void logout(const YxTransportAddress* relay, const YxTransportAddress* account) {}
    virtual void setRelayIdHint(const YxTransportAddress* peer, uint8_t hint) = 0;
    virtual uint8_t getRelayIdHint(const YxTransportAddress* peer) = 0;
    virtual YxSecurityUtils* getSecurityUtils() = 0;
    virtual uint16_t getNextPacketId() = 0;
    virtual uint16_t getNextSendSequenceNumber(uint8_t instance, const YxTransportAddress* peer,
                                               uint16_t contentId) = 0;
    virtual void resetSendSequenceNumbers(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId,
                                          uint16_t value) = 0;
    virtual uint16_t getNextReceiveSequenceNumber(uint8_t instance, const YxTransportAddress* peer,
                                                  uint16_t contentId) = 0;
    virtual void resetReceiveSequenceNumbers(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId,
                                             uint16_t value) = 0;
};

class YxTransport {
public:
    virtual ~YxTransport() {}
    virtual YxTransportContentHandler* setContentHandler(uint8_t instance, const YxTransportAddress* peer,
                                                         uint16_t contentId, YxTransportContentHandler* handler) = 0;
    virtual YxTransportContentHandler* setDefaultContentHandler(uint8_t instance, const YxTransportAddress* peer,
                                                                YxTransportContentHandler* handler) = 0;
    virtual YxTransportContentHandler* setContentHandler(uint8_t instance, uint16_t contentId,
                                                         YxTransportContentHandler* handler) = 0;
    virtual YxTransportContentHandler* setDefaultContentHandler(YxTransportContentHandler* handler) = 0;
    virtual YxResult sendLinkKeepalive() = 0;
    virtual YxResult sendPing(uint8_t instance, YxTransportAddress* peer, YxTransportDeliveryObserver* observer,
                              void* token, bool recordRoute, bool trigger, bool urgentTrigger, bool respondByRelay) = 0;
    virtual YxResult sendData(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId, uint16_t commandId,
                              YxSerializable* object, YxTransportDeliveryObserver* observer, void* token, bool ordered,
                              bool noEncryption, uint8_t priority, bool trigger, bool urgentTrigger,
                              YxEndpointInfo* endpointInfo) = 0;
    virtual YxResult sendRequest(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId,
                                 uint16_t commandId, YxSerializable* object, YxTransportDeliveryObserver* observer,
                                 void* token, bool noEncryption, uint8_t priority, bool trigger,
                                 YxEndpointInfo* endpointInfo) = 0;
    virtual YxResult sendResponse(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId,
                                  uint16_t commandId, YxSerializable* object, void* requestToken, bool noEncryption,
                                  uint8_t priority, bool trigger, YxEndpointInfo* endpointInfo) = 0;
    virtual YxResult acknowledge(uint8_t instance, const YxTransportAddress* peer, void* token, bool positive,
                                 uint8_t reason) = 0;
    virtual YxResult sendStatus(uint8_t instance, const YxTransportAddress* peer, YxTransportDeliveryObserver* observer,
                                void* token, bool packetList, bool dataAvailable, bool paused) = 0;
    virtual void abandonDeliveries(YxTransportDeliveryObserver* observer) = 0;
    virtual void nackReceivedPackets(uint8_t instance, uint8_t reason, uint16_t contentId) = 0;
    virtual void timeoutDeliveries(YxTransportDeliveryObserver* observer) = 0;
};
