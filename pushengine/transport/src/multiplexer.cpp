// The multiplexer's state, its handler tables and its sending.
#include "yx/transport/multiplexer.h"

#include <algorithm>
#include <utility>

#include "yx/base/allocator.h"
#include "yx/base/codecs.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/error_string.h"
#include "yx/base/hash.h"
#include "yx/base/streams.h"
#include "yx/transport/transport_ids.h"
#include "multiplexer_internal.h"

using namespace yx::transport;

namespace {

void putShort(unsigned char* at, uint16_t v)
{
    at[0] = static_cast<unsigned char>(v >> 8);
    at[1] = static_cast<unsigned char>(v);
}

YxHashTableBase* newTable() { return new YxHashTableBase(YxSimpleHashCodeFunction, YxSimpleComparatorFunction); }

void deleteTablesOf(YxHashTableBase& table, int depth)
{
    for (int32_t i = table.nextUsed(0); i < table.capacity(); i = table.nextUsed(i + 1)) {
        auto* inner = static_cast<YxHashTableBase*>(table.slotAt(i).value);
        if (depth > 1)
            deleteTablesOf(*inner, depth - 1);
        delete inner;
    }
    table.clear();
}

}  // namespace

void* YxTransportMultiplexer::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxTransportMultiplexer::operator delete(void* block) noexcept { yx_free(block); }

YxTransportMultiplexer::YxTransportMultiplexer(YxOutputStream* out, YxInputStream* in, YxTransportSettings* settings)
    : out_(out),
      in_(in),
      settings_(settings),
      headerStorage_(0, 0, 0, YxTransportAddress(), YxTransportAddress(), 0),
      deliveries_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction),
      received_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction),
      peerHandlers_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction),
      globalHandlers_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction),
      allowances_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction)
{
    if (settings_) {
        const YxTransportProfile profile = settings_->getProfile();
        if (!profile.isNull())
            maximumPacketSize_ = static_cast<uint32_t>(profile.getInt(yx::profile::kInputBufferCapacity, 0));
    }
}

YxTransportMultiplexer::~YxTransportMultiplexer()
{
    deleteTablesOf(peerHandlers_, 2);
    for (int32_t i = deliveries_.nextUsed(0); i < deliveries_.capacity(); i = deliveries_.nextUsed(i + 1))
        static_cast<YxTransportDeliveryInfo*>(deliveries_.slotAt(i).value)->release();
    for (int32_t i = received_.nextUsed(0); i < received_.capacity(); i = received_.nextUsed(i + 1))
        static_cast<YxTransportPendingPacketInfo*>(received_.slotAt(i).element)->release();
    for (int32_t i = allowances_.nextUsed(0); i < allowances_.capacity(); i = allowances_.nextUsed(i + 1))
        delete static_cast<YxDynamicArrayBase*>(allowances_.slotAt(i).value);
}

// ---- handler tables ----

YxTransportContentHandler* YxTransportMultiplexer::setContentHandler(uint8_t instance, const YxTransportAddress* peer,
                                                                     uint16_t contentId,
                                                                     YxTransportContentHandler* handler)
{
    void* found = nullptr;
    auto* byPeer = peerHandlers_.get(asKey(peer->getHostId()), &found) ? static_cast<YxHashTableBase*>(found) : nullptr;
    if (!byPeer && handler) {
        byPeer = newTable();
        if (!byPeer || !peerHandlers_.put(asKey(peer->getHostId()), byPeer)) {
            delete byPeer;
            log().error("Failed to register content handler: out of memory");
            return nullptr;
        }
    }
    if (!byPeer)
        return nullptr;
    auto* byKey =
        byPeer->get(asKey(peer->getNOCIdInstanceId()), &found) ? static_cast<YxHashTableBase*>(found) : nullptr;
    if (!byKey && handler) {
        byKey = newTable();
        if (!byKey || !byPeer->put(asKey(peer->getNOCIdInstanceId()), byKey)) {
            delete byKey;
            log().error("Failed to register content handler: out of memory");
            return nullptr;
        }
    }
    if (!byKey)
        return nullptr;
    const uint32_t key = instance | uint32_t{contentId} << 16;
    void* previous = nullptr;
    if (handler) {
        if (!byKey->put(asKey(key), handler, &previous))
            log().error("Failed to register content handler: out of memory");
    } else {
        byKey->remove(asKey(key), &previous);
    }
    return static_cast<YxTransportContentHandler*>(previous);
}

YxTransportContentHandler* YxTransportMultiplexer::setDefaultContentHandler(uint8_t instance,
                                                                            const YxTransportAddress* peer,
                                                                            YxTransportContentHandler* handler)
{
    return setContentHandler(instance, peer, 0xFFFF, handler);
}

YxTransportContentHandler* YxTransportMultiplexer::setContentHandler(uint8_t instance, uint16_t contentId,
                                                                     YxTransportContentHandler* handler)
{
    const uint32_t key = instance | uint32_t{contentId} << 16;
    void* previous = nullptr;
    if (handler) {
        if (!globalHandlers_.put(asKey(key), handler, &previous))
            log().error("Failed to register content handler: out of memory");
    } else {
        globalHandlers_.remove(asKey(key), &previous);
    }
    return static_cast<YxTransportContentHandler*>(previous);
}

YxTransportContentHandler* YxTransportMultiplexer::setDefaultContentHandler(YxTransportContentHandler* handler)
{
    YxTransportContentHandler* previous = defaultHandler_;
    defaultHandler_ = handler;
    return previous;
}

YxTransportTrafficObserver* YxTransportMultiplexer::setTrafficObserver(YxTransportTrafficObserver* observer)
{
    YxTransportTrafficObserver* previous = trafficObserver_;
    trafficObserver_ = observer;
    return previous;
}

YxTransportStatusProvider* YxTransportMultiplexer::setStatusProvider(YxTransportStatusProvider* provider)
{
    YxTransportStatusProvider* previous = statusProvider_;
    statusProvider_ = provider;
    return previous;
}

void YxTransportMultiplexer::allowUnencryptedContent(uint16_t contentId, long commandId)
{
    void* found = nullptr;
    auto* list = allowances_.get(asKey(contentId), &found) ? static_cast<YxDynamicArrayBase*>(found) : nullptr;
    if (!list) {
        list = new YxDynamicArrayBase();
        if (!list || !allowances_.put(asKey(contentId), list)) {
            delete list;
            log().error("Failed to allow unencrypted content: out of memory");
            return;
        }
    }
    void* all = reinterpret_cast<void*>(static_cast<intptr_t>(-1));
    void* command = reinterpret_cast<void*>(static_cast<intptr_t>(commandId));
    if (list->contains(all, YxSimpleComparatorFunction) || list->contains(command, YxSimpleComparatorFunction))
        return;
    if (commandId == -1)
        while (list->size() > 0)
            list->remove(list->size() - 1, nullptr);
    if (!list->add(command))
        log().error("Failed to allow unencrypted content: out of memory");
}

bool YxTransportMultiplexer::isAllowedUnencrypted(uint16_t contentId, uint16_t commandId) const
{
    void* found = nullptr;
    if (!allowances_.get(asKey(contentId), &found))
        return false;
    const auto* list = static_cast<const YxDynamicArrayBase*>(found);
    return list->contains(reinterpret_cast<void*>(static_cast<intptr_t>(-1)), YxSimpleComparatorFunction) ||
           list->contains(asKey(commandId), YxSimpleComparatorFunction);
}

// ---- records ----

bool YxTransportMultiplexer::enterDelivery(uint16_t packetId, YxTransportDeliveryInfo* info)
{
    info->packetId = packetId;
    void* older = nullptr;
    if (!deliveries_.put(asKey(packetId), info, &older))
        return false;
    // The id counter wrapped while the older packet was awaited: no answer can be told apart
    // from one to the new packet, so the older is reported timed out once the new is written.
    displaced_ = static_cast<YxTransportDeliveryInfo*>(older);
    return true;
}

YxResult YxTransportMultiplexer::recordDelivery(uint16_t packetId, YxTransportDeliveryObserver* observer, void* token,
                                                const YxTransportAddress& peer, uint16_t contentId, bool isRequest,
                                                uint8_t instance, bool isStatus, YxTransportDeliveryInfo** record)
{
    *record = nullptr;
    if (!observer)
        return yx::kOk;
    auto* info = new YxTransportDeliveryInfo(observer, token, peer, contentId, isRequest, instance, isStatus);
    if (!info || !enterDelivery(packetId, info)) {
        if (info)
            info->release();
        return yx::kOutOfMemory;
    }
    *record = info;
    return yx::kOk;
}

YxResult YxTransportMultiplexer::writeRecorded(const YxTransportPacketHeader& header, YxTransportDeliveryInfo* record,
                                               uint16_t packetId, uint16_t flags, uint16_t contentId,
                                               uint16_t commandId, const char* failureText, const unsigned char* body,
                                               uint32_t length, const unsigned char* more, uint32_t moreLength)
{
    YxTransportDeliveryInfo* displaced = std::exchange(displaced_, nullptr);
    const YxResult r = writePacket(header, body, length, more, moreLength);
    if (yx::failed(r)) {
        if (failureText)
            log().error(failureText, getYxErrorString(r).c_str());
        if (record && takeDelivery(packetId))
            record->release();
    } else if (trafficObserver_) {
        trafficObserver_->dataSent(&header, packetId, flags, contentId, commandId);
    }
    if (displaced) {
        log().warning("Packet id %d reused while its delivery was awaited, timing the older out", packetId);
        if (displaced->observer)
            displaced->observer->sendTimedOut(&displaced->peer, displaced->token);
        displaced->release();
    }
    return r;
}

YxTransportDeliveryInfo* YxTransportMultiplexer::findDelivery(uint16_t packetId) const
{
    void* found = nullptr;
    return deliveries_.get(asKey(packetId), &found) ? static_cast<YxTransportDeliveryInfo*>(found) : nullptr;
}

YxTransportDeliveryInfo* YxTransportMultiplexer::takeDelivery(uint16_t packetId)
{
    void* found = nullptr;
    return deliveries_.remove(asKey(packetId), &found) ? static_cast<YxTransportDeliveryInfo*>(found) : nullptr;
}

YxTransportDeliveryInfo* YxTransportMultiplexer::takeDeliveryOfKind(uint16_t packetId,
                                                                    bool YxTransportDeliveryInfo::*kind)
{
    const YxTransportDeliveryInfo* found = findDelivery(packetId);
    return found && found->*kind ? takeDelivery(packetId) : nullptr;
}

YxTransportPendingPacketInfo* YxTransportMultiplexer::liveRecord(void* token) const
{
    return token && received_.contains(token) ? static_cast<YxTransportPendingPacketInfo*>(token) : nullptr;
}

bool YxTransportMultiplexer::receivedPacketExists(void* token) { return liveRecord(token) != nullptr; }

void YxTransportMultiplexer::dropRecord(YxTransportPendingPacketInfo* record)
{
    received_.remove(record);
    record->release();
}

void YxTransportMultiplexer::timeoutDeliveries(YxTransportDeliveryObserver* observer)
{
    takeOutThenReport([observer](YxTransportDeliveryInfo* info) { return info->observer == observer; },
                      [](YxTransportDeliveryInfo* info) {
                          if (info->observer)
                              info->observer->sendTimedOut(&info->peer, info->token);
                      });
}

void YxTransportMultiplexer::abandonDeliveries(YxTransportDeliveryObserver* observer)
{
    takeOutThenReport([observer](YxTransportDeliveryInfo* info) { return info->observer == observer; },
                      [](YxTransportDeliveryInfo*) {});
}

void YxTransportMultiplexer::nackReceivedPackets(uint8_t instance, uint8_t reason, uint16_t contentId)
{
    YxTransportPendingPacketInfo* taken = nullptr;
    for (int32_t i = received_.nextUsed(0); i < received_.capacity(); i = received_.nextUsed(i + 1)) {
        auto* record = static_cast<YxTransportPendingPacketInfo*>(received_.slotAt(i).element);
        if (record->instance == instance && (contentId == 0xFFFF || record->contentId == contentId)) {
            record->nextTaken = taken;
            taken = record;
        }
    }
    while (taken) {
        YxTransportPendingPacketInfo* record = taken;
        taken = record->nextTaken;
        sendNack(record->instance, &record->peer, record->packetId, reason);
        dropRecord(record);
    }
}

// ---- sending ----

YxTransportAddress YxTransportMultiplexer::sourceFor(uint8_t instance) const
{
    return settings_ ? YxTransportAddress(*settings_->getLocalAddress(), instance) : YxTransportAddress(0, 0, instance);
}

uint8_t YxTransportMultiplexer::hintFor(const YxTransportAddress& peer) const
{
    return settings_ ? settings_->getRelayIdHint(&peer) : 0;
}

YxResult YxTransportMultiplexer::writePacket(const YxTransportPacketHeader& header, const unsigned char* body,
                                             uint32_t length, const unsigned char* more, uint32_t moreLength)
{
    YxResult r = header.serialize(out_);
    if (yx::succeeded(r) && length > 0)
        r = out_->write(body, length);
    if (yx::succeeded(r) && moreLength > 0)
        r = out_->write(more, moreLength);
    // A packet cut short is withdrawn up to its flush, so the flush comes even after a failure.
    const YxResult flushed = out_->flush();
    return yx::failed(r) ? r : flushed;
}

void YxTransportMultiplexer::logMessage(const YxTransportPacketHeader& header, bool sending, uint16_t contentId,
                                        uint16_t commandId, YxTransportDeliveryObserver* observer, void* token,
                                        bool noEncryption, uint16_t flags, uint16_t packetId, uint8_t nackReason)
{
    if (!log().isDebugEnabled())
        return;
    const YxString line = transportMessageToString(&header, sending, contentId, commandId, observer, token,
                                                   noEncryption, 1, flags, packetId, nackReason);
    log().debug("%ws", line.c_str());
}

YxResult YxTransportMultiplexer::sendIdPacket(uint8_t opcode, const YxTransportAddress& source,
                                              const YxTransportAddress& destination, uint16_t packetId, uint16_t flags)
{
    const YxTransportPacketHeader header(kProtocolVersion, opcode, kAckPacketSize, source, destination,
                                         hintFor(destination));
    unsigned char body[2];
    putShort(body, packetId);
    logMessage(header, true, 0, 0, nullptr, nullptr, false, 0, packetId, 0);
    return writeRecorded(header, nullptr, packetId, flags, 0, 0, nullptr, body, sizeof body);
}

YxResult YxTransportMultiplexer::sendLinkKeepalive()
{
    log().debug("Sending link keepalive");
    YxResult r = out_->writeShort(kLinkKeepalive);
    const YxResult flushed = out_->flush();
    if (yx::succeeded(r))
        r = flushed;
    if (yx::succeeded(r) && !keepaliveOutstanding_) {
        keepaliveOutstanding_ = true;
        keepaliveSentTick_ = now();
    }
    return r;
}

void YxTransportMultiplexer::resetKeepaliveLastSent(bool succeeded)
{
    keepaliveOutstanding_ = false;
    keepaliveSentTick_ = 0;
    if (trafficObserver_)
        trafficObserver_->keepaliveSendSucceeded(succeeded);
}

YxResult YxTransportMultiplexer::sendNack(uint8_t instance, const YxTransportAddress* peer, uint16_t packetId,
                                          uint8_t reason)
{
    const YxTransportAddress source = sourceFor(instance);
    return sendNack(source, *peer, hintFor(*peer), packetId, source, reason);
}

YxResult YxTransportMultiplexer::sendNack(const YxTransportAddress& source, const YxTransportAddress& destination,
                                          uint8_t relayIdHint, uint16_t packetId,
                                          const YxTransportAddress& failureAddress, uint8_t reason)
{
    const YxTransportPacketHeader header(kProtocolVersion, kNack, kNackPacketSize, source, destination, relayIdHint);
    unsigned char body[kNackEntrySize];
    putShort(body, packetId);
    YxMemoryBufferOutputStream address(body + 2, YxTransportAddress::kWireSize);
    failureAddress.serialize(&address);
    body[10] = reason;
    logMessage(header, true, 0, 0, nullptr, nullptr, false, 0, packetId, reason);
    return writeRecorded(header, nullptr, packetId, 0, 0, 0, "Failed to send nack: %s", body, sizeof body);
}

YxResult YxTransportMultiplexer::sendPing(uint8_t instance, YxTransportAddress* peer,
                                          YxTransportDeliveryObserver* observer, void* token, bool recordRoute,
                                          bool trigger, bool urgentTrigger, bool respondByRelay)
{
    const uint16_t packetId = settings_->getNextPacketId();
    const uint16_t flags = (recordRoute ? kPingRecordRoute : 0) | (trigger ? kPingTrigger : 0) |
                           (urgentTrigger ? kPingUrgentTrigger : 0) | (respondByRelay ? kPingRespondByRelay : 0);
    YxTransportDeliveryInfo* record = nullptr;
    const YxResult entered = recordDelivery(packetId, observer, token, *peer, 0, false, instance, false, &record);
    if (yx::failed(entered))
        return entered;
    if (record)
        record->isPing = true;
    const YxTransportPacketHeader header(kProtocolVersion, kPing, kPingPacketSize, sourceFor(instance), *peer,
                                         hintFor(*peer));
    unsigned char body[4];
    putShort(body, packetId);
    putShort(body + 2, flags);
    logMessage(header, true, 0, 0, observer, token, false, flags, packetId, 0);
    return writeRecorded(header, record, packetId, flags, 0, 0, "Failed to send ping: %s", body, sizeof body);
}

YxResult YxTransportMultiplexer::sendStatus(uint8_t instance, const YxTransportAddress* peer,
                                            YxTransportDeliveryObserver* observer, void* token, bool packetList,
                                            bool dataAvailable, bool paused)
{
    return sendStatus(instance, peer, observer, token, packetList, dataAvailable, paused, false,
                      settings_->getNextPacketId());
}

YxResult YxTransportMultiplexer::sendStatus(uint8_t instance, const YxTransportAddress* peer,
                                            YxTransportDeliveryObserver* observer, void* token, bool packetList,
                                            bool dataAvailable, bool paused, bool response, uint16_t packetId)
{
    const uint16_t flags = (observer ? kStatusAckRequested | kStatusResponseRequested : 0) |
                           (packetList ? kStatusPacketList : 0) | (dataAvailable ? kStatusDataAvailable : 0) |
                           (paused ? kStatusPaused : 0) | (response ? kStatusResponse : 0);
    YxDynamicBufferOutputStream body(64);
    body.writeShort(packetId);
    body.writeShort(flags);
    if (packetList) {
        const bool logIds = log().isTraceEnabled();
        YxString ids;
        for (int32_t i = received_.nextUsed(0); i < received_.capacity(); i = received_.nextUsed(i + 1)) {
            const auto* record = static_cast<const YxTransportPendingPacketInfo*>(received_.slotAt(i).element);
            if (!record->peer.equals(peer) || record->instance != instance)
                continue;
            if (yx::failed(body.writeShort(record->packetId)))
                return yx::kOutOfMemory;
            if (logIds)
                ids.formatAppend(YxStringEncoding::UTF8, ids.length() ? ", %d" : "%d", record->packetId);
        }
        if (logIds)
            log().trace("The status message %d contains following packet ids: %ws", packetId, ids.c_str());
    }
    if (body.getLength() < 4)
        return yx::kOutOfMemory;
    YxTransportDeliveryInfo* record = nullptr;
    const YxResult entered = recordDelivery(packetId, observer, token, *peer, 0xFFFF, false, instance, true, &record);
    if (yx::failed(entered))
        return entered;
    const YxTransportPacketHeader header(kProtocolVersion, kStatus, kHeaderSize + body.getLength(), sourceFor(instance),
                                         *peer, hintFor(*peer));
    logMessage(header, true, 0, 0, observer, token, false, flags, packetId, 0);
    return writeRecorded(header, record, packetId, flags, 0, 0, "Failed to send status: %s", body.getBuffer(),
                         body.getLength());
}

YxResult YxTransportMultiplexer::acknowledge(uint8_t instance, const YxTransportAddress* peer, void* token,
                                             bool positive, uint8_t reason)
{
    YxTransportPendingPacketInfo* record = liveRecord(token);
    if (!record || (positive && !record->ackRequested))
        return yx::kNothingToDo;
    const YxTransportAddress recordPeer = record->peer;
    const uint16_t packetId = record->packetId;
    if (!record->isRequest || !positive)
        dropRecord(record);
    if (!positive)
        return sendNack(instance, &recordPeer, packetId, reason);
    return sendIdPacket(kAck, sourceFor(instance), recordPeer, packetId, 0);
}

// ---- DATA ----

struct YxTransportMultiplexer::DataSend {
    uint8_t instance;
    const YxTransportAddress* peer;
    uint16_t contentId;
    uint16_t commandId;
    YxSerializable* object;
    YxTransportDeliveryObserver* observer;
    void* token;
    uint16_t packetId;
    uint16_t flags;
    bool noEncryption;
    uint8_t priority;
    YxEndpointInfo* endpointInfo;
};

// The encoders of one packet, innermost last; deleted last created first.
struct YxTransportMultiplexer::CodecChain {
    ~CodecChain()
    {
        while (count > 0)
            delete encoders[--count];
    }
    YxOutputStream* innermost(YxOutputStream* body) { return count > 0 ? encoders[count - 1] : body; }

    YxOutputStream* encoders[255];
    uint32_t count = 0;
    unsigned char descriptor[255];
    uint32_t descriptorLength = 0;
};

namespace {

YxResult buildEncoders(YxTransportSettings* settings, const YxObjectList& chain, YxBlob key, bool noEncryption,
                       YxOutputStream* body, unsigned char* descriptor, uint32_t& descriptorLength,
                       YxOutputStream** encoders, uint32_t& count)
{
    const uint32_t size = chain.isNull() ? 0 : chain.getSize();
    YxOutputStream* downstream = body;
    for (uint32_t i = size; i-- > 0;) {
        const auto id = static_cast<uint16_t>(chain.getShortAt(i, 0));
        if (isKeyedCodec(id) && noEncryption)
            continue;
        if (isKeyedCodec(id) && (key.isNull() || key.getSize() == 0)) {
            log().error("trying to encrypt packet, but don't have a key for the endpoint");
            return yx::kInvalidState;
        }
        if (descriptorLength + codecIdSize(id) > 255)
            return yx::kInvalidParameter;
        YxOutputStream* encoder = nullptr;
        switch (id) {
            case yx::kCodecZLib: encoder = YxZLibCompressionCodec::getEncoder(downstream); break;
            case yx::kCodecAES:
                encoder = YxAESEncryptionCodec::getEncoder(settings->getSecurityUtils(), key, downstream);
                break;
            case yx::kCodecHMACMD5:
            case yx::kCodecHMACSHA1:
                encoder = YxHMACCodec::getEncoder(settings->getSecurityUtils(), key, downstream,
                                                  id == yx::kCodecHMACMD5 ? 1 : 2);
                break;
            default: log().error("unsupported codec %d", id); return kUnsupportedCodec;
        }
        if (!encoder)
            return kCodecCreationFailure;
        encoders[count++] = encoder;
        descriptorLength += writeCodecId(id, descriptor + descriptorLength);
        downstream = encoder;
    }
    log().debug("Codec chain built with %d codecs", count);
    return yx::kOk;
}

YxResult writeContent(YxOutputStream* innermost, uint16_t contentId, uint16_t commandId, YxSerializable* object,
                      bool encoded)
{
    YxResult r = innermost->writeShort(contentId);
    if (yx::succeeded(r))
        r = innermost->writeShort(commandId);
    if (yx::succeeded(r) && object)
        r = object->serialize(innermost);
    if (yx::succeeded(r))
        r = innermost->flush();
    if (yx::succeeded(r) && encoded)
        r = innermost->finish();
    return r;
}

}  // namespace

YxResult YxTransportMultiplexer::sendDataPacket(const DataSend& send)
{
    // An account with no endpoint yet (a removal before its registration ended) has no peer.
    if (!send.peer) {
        log().error("No address to send data to");
        return yx::kInvalidParameter;
    }
    YxEndpointInfo* fetched = nullptr;
    const YxEndpointInfo* info = send.endpointInfo;
    if (!info && settings_)
        info = fetched = settings_->getEndpointInfo(send.instance, send.peer, nullptr);
    if (send.noEncryption)
        log().debug("disabling encryption for this message");
    const YxObjectList chain = info ? info->getCodecChain() : YxObjectList(YxObject());
    const YxBlob key = info && !send.noEncryption ? info->getKey() : YxBlob();

    YxDynamicBufferOutputStream content(256);
    CodecChain codecs;
    YxResult r = buildEncoders(settings_, chain, key, send.noEncryption, &content, codecs.descriptor,
                               codecs.descriptorLength, codecs.encoders, codecs.count);
    if (fetched)
        fetched->release();
    if (yx::failed(r))
        return r;

    r = writeContent(codecs.innermost(&content), send.contentId, send.commandId, send.object, codecs.count > 0);
    if (yx::failed(r)) {
        log().error("Failed to serialize data %s", getYxErrorString(r).c_str());
        return r;
    }
    const bool ordered = (send.flags & kDataOrdered) != 0;
    // Packet id, flags word, sequence number when ordered, descriptor length and bytes.
    const uint32_t prefixLength = 4 + (ordered ? 2 : 0) + 1 + codecs.descriptorLength;
    const uint32_t packetSize = kHeaderSize + prefixLength + content.getLength();
    log().debug("Payload size after codec processing: %d", packetSize);
    // The relay refuses a larger packet by its header alone and reads on after those 25 bytes,
    // so the rest of the body would arrive as units of its own.
    if (content.getLength() > kLargestPacketSize - kHeaderSize - prefixLength) {
        log().error("Packet too large to send (%u bytes > %u bytes)", packetSize, kLargestPacketSize);
        return kNackCodeSpace | Yx_TRANSPORT_NACK_PACKET_MAX_SIZE_REACHED;
    }
    YxTransportDeliveryInfo* record = nullptr;
    r = recordDelivery(send.packetId, send.observer, send.token, *send.peer, send.contentId,
                       (send.flags & kDataRequest) != 0, send.instance, false, &record);
    if (yx::failed(r))
        return r;

    unsigned char prefix[7 + sizeof codecs.descriptor];
    unsigned char* at = prefix;
    putShort(at, send.packetId);
    putShort(at + 2, static_cast<uint16_t>((send.priority & 3) | send.flags << 2));
    at += 4;
    if (ordered) {
        // Taken only for a packet that goes: a number skipped makes the peer refuse the next.
        const uint16_t sequence = settings_->getNextSendSequenceNumber(send.instance, send.peer, send.contentId);
        log().debug("Sending with sequence number %d", sequence);
        putShort(at, sequence);
        at += 2;
    }
    *at++ = static_cast<unsigned char>(codecs.descriptorLength);
    std::copy(codecs.descriptor, codecs.descriptor + codecs.descriptorLength, at);
    const YxTransportPacketHeader header(kProtocolVersion, kData, packetSize, sourceFor(send.instance), *send.peer,
                                         hintFor(*send.peer));
    logMessage(header, true, send.contentId, send.commandId, send.observer, send.token, send.noEncryption, send.flags,
               send.packetId, 0);
    return writeRecorded(header, record, send.packetId, send.flags, send.contentId, send.commandId,
                         "Failed to send data: %s", prefix, prefixLength, content.getBuffer(), content.getLength());
}

YxResult YxTransportMultiplexer::sendData(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId,
                                          uint16_t commandId, YxSerializable* object,
                                          YxTransportDeliveryObserver* observer, void* token, bool ordered,
                                          bool noEncryption, uint8_t priority, bool trigger, bool urgentTrigger,
                                          YxEndpointInfo* endpointInfo)
{
    const uint16_t flags = (ordered ? kDataOrdered : 0) | (trigger ? kDataTrigger : 0) |
                           (urgentTrigger ? kDataUrgentTrigger : 0) | (observer ? kDataAckRequested : 0);
    return sendDataPacket({instance, peer, contentId, commandId, object, observer, token, settings_->getNextPacketId(),
                           flags, noEncryption, priority, endpointInfo});
}

YxResult YxTransportMultiplexer::sendRequest(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId,
                                             uint16_t commandId, YxSerializable* object,
                                             YxTransportDeliveryObserver* observer, void* token, bool noEncryption,
                                             uint8_t priority, bool trigger, YxEndpointInfo* endpointInfo)
{
    if (!observer || !token) {
        log().error(!observer ? "must pass delivery observer to sendRequest" : "must pass token to sendRequest");
        return yx::kInvalidParameter;
    }
    const uint16_t flags = kDataRequest | (trigger ? kDataTrigger : 0);
    return sendDataPacket({instance, peer, contentId, commandId, object, observer, token, settings_->getNextPacketId(),
                           flags, noEncryption, priority, endpointInfo});
}

YxResult YxTransportMultiplexer::sendResponse(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId,
                                              uint16_t commandId, YxSerializable* object, void* requestToken,
                                              bool noEncryption, uint8_t priority, bool trigger,
                                              YxEndpointInfo* endpointInfo)
{
    if (!requestToken)
        log().error("must pass token from requestReceived() back to sendResponse");
    YxTransportPendingPacketInfo* record = liveRecord(requestToken);
    if (!record)
        return yx::kInvalidParameter;
    const YxTransportAddress requester = record->peer;
    const uint16_t packetId = record->packetId;
    dropRecord(record);
    const uint16_t flags = kDataResponse | (trigger ? kDataTrigger : 0);
    return sendDataPacket({instance, &requester, contentId, commandId, object, nullptr, nullptr, packetId, flags,
                           noEncryption, priority, endpointInfo});
}
