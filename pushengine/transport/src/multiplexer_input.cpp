// The input side: one keep-alive or one packet per call, DATA decoded and dispatched, answers
// applied to the delivery records.
#include <algorithm>

#include "yx/base/codecs.h"
#include "yx/base/error_string.h"
#include "yx/base/hash.h"
#include "yx/base/streams.h"
#include <initializer_list>

#include "yx/transport/multiplexer.h"
#include "yx/transport/transport_ids.h"
#include "multiplexer_internal.h"

using namespace yx::transport;

// A header that claims less than its own 25 bytes is refused with this reason and packet id 0, as
// for a size past the largest: its size check fails.
static constexpr uint8_t kShortHeaderReason = Yx_TRANSPORT_NACK_PACKET_MAX_SIZE_REACHED;
// A delivery a STATUS does not list may still be on its way to the peer when it is this young.
static constexpr uint32_t kRecentlySentMs = 500;

void YxTransportMultiplexer::resetInput()
{
    header_ = nullptr;
    magicRead_ = false;
    skippedBytes_ = 0;
    skippedPacketId_ = 0;
    skippingRefused_ = false;
}

void YxTransportMultiplexer::refuse(uint16_t packetId, uint8_t reason)
{
    const YxTransportAddress& source = header_->getSource();
    const YxTransportAddress from = sourceFor(header_->getDestination().getInstanceId());
    sendNack(from, source, hintFor(source), packetId, from, reason);
}

void YxTransportMultiplexer::refuseIfAsked(uint16_t flags, uint16_t packetId, uint8_t reason)
{
    if (flags & (kDataAckRequested | kDataRequest))
        refuse(packetId, reason);
}

YxResult YxTransportMultiplexer::readHeader()
{
    unsigned char bytes[kHeaderSizeAfterMagic];
    const YxResult r = in_->readAll(bytes, sizeof bytes);
    if (yx::failed(r)) {
        log().error("Error reading packet header: %s", getYxErrorString(r).c_str());
        resetInput();
        return r;
    }
    headerStorage_ = YxTransportPacketHeader(bytes);
    header_ = &headerStorage_;
    log().trace("Received packet header");
    if (settings_)
        settings_->setRelayIdHint(&header_->getSource(), header_->getRelayIdHint());
    return yx::kOk;
}

YxResult YxTransportMultiplexer::processInput(bool bufferFull)
{
    if (inputBusy_) {
        log().warning("Recursive input processing detected, canceling inner attempt");
        return yx::kNothingToDo;
    }
    if (!magicRead_) {
        if (in_->getAvailableBytes() < 2) {
            log().trace("Not enough bytes for magic bytes");
            return yx::kNothingToDo;
        }
        uint16_t magic = 0;
        const YxResult r = in_->readShort(&magic);
        if (yx::failed(r)) {
            log().error("Error reading magic bytes: %s", getYxErrorString(r).c_str());
            resetInput();
            return r;
        }
        if (magic == kLinkKeepalive) {
            log().debug("Received link keepalive");
            resetKeepaliveLastSent(true);
            resetInput();
            return yx::kOk;
        }
        if (magic != kPacketMagic) {
            resetInput();
            return kInvalidMagic;
        }
        magicRead_ = true;
    }
    if (!header_) {
        if (in_->getAvailableBytes() < kHeaderSizeAfterMagic) {
            log().trace("Not enough bytes for header");
            return yx::kNothingToDo;
        }
        const YxResult r = readHeader();
        if (yx::failed(r))
            return r;
        if (header_->isShorterThanItself()) {
            log().error("Received packet header claiming %d bytes, less than itself", header_->getPacketSize());
            header_->dumpToLog();
            refuse(0, kShortHeaderReason);
            resetInput();
            return yx::kInvalidParameter;
        }
    }
    const uint32_t bodySize = header_->getBodySize();
    if ((maximumPacketSize_ != 0 && header_->getPacketSize() > maximumPacketSize_) || skippingRefused_)
        return skipOversized(bufferFull);
    if (in_->getAvailableBytes() >= bodySize) {
        log().trace("Received all packet data, now processing");
        inputBusy_ = true;
        YxLimitingInputStream body(in_, bodySize);
        YxResult r = yx::kOk;
        if (header_->isValid()) {
            r = processBody(&body);
        } else {
            const YxTransportAddress& s = header_->getSource();
            log().error("Received packet with invalid header from %lx-%lx-%lx, error 0x%x (%d)", s.getNOCId(),
                        s.getHostId(), uint32_t{s.getInstanceId()}, header_->getValidationReasonCode(),
                        header_->getValidationReasonCode());
            header_->dumpToLog();
            refuse(0, header_->getValidationReasonCode());
        }
        body.releaseMark();
        body.skipToLimit();
        inputBusy_ = false;
        resetInput();
        // The packet is consumed: "nothing to do" here would have the caller wait for more
        // bytes while the units behind it are already there.
        return r == yx::kNothingToDo ? yx::kOk : r;
    }
    if (bufferFull && header_->getOpcode() == kData && in_->getAvailableBytes() >= 2) {
        uint16_t packetId = 0;
        const YxResult r = in_->readShort(&packetId);
        if (yx::failed(r)) {
            log().error("Failed to get packet id of partial packet: %s)", getYxErrorString(r).c_str());
            resetInput();
            return r;
        }
        log().warning("Receive buffer full, nacking partial data packet");
        refuse(packetId, Yx_TRANSPORT_NACK_RECEIVE_BUFFER_FULL);
        // The rest of the body still comes; it is skipped as it does, so the next unit is read
        // from its start.
        skippedPacketId_ = packetId;
        skippedBytes_ = 2;
        skippingRefused_ = true;
        return skipOversized(bufferFull);
    }
    if (bufferFull) {
        // Waiting would wait for bytes that cannot fit: the packet goes as it comes.
        log().warning("Receive buffer full, skipping partial packet");
        skippingRefused_ = true;
        return skipOversized(bufferFull);
    }
    log().trace("Not enough payload data available");
    return yx::kNothingToDo;
}

YxResult YxTransportMultiplexer::skipOversized(bool bufferFull)
{
    const uint32_t bodySize = header_->getBodySize();
    const bool isData = header_->getOpcode() == kData;
    if (isData && bodySize >= 2 && skippedBytes_ == 0) {
        if (in_->getAvailableBytes() < 2)
            return yx::kNothingToDo;
        const YxResult r = in_->readShort(&skippedPacketId_);
        if (yx::failed(r)) {
            log().error("Failed to get packet id of skipped packet: %s", getYxErrorString(r).c_str());
            resetInput();
            return r;
        }
        skippedBytes_ = 2;
    }
    // A skip may stop at the end of one of the input's blocks: it goes on while bytes are there.
    for (uint32_t wanted; (wanted = std::min(bodySize - skippedBytes_, in_->getAvailableBytes())) > 0;) {
        uint32_t skipped = 0;
        const YxResult r = in_->skip(wanted, &skipped);
        if (yx::failed(r)) {
            log().error("Failed to skip packet data (error 0x%08lx)", r);
            resetInput();
            return r;
        }
        if (skipped == 0)
            break;
        skippedBytes_ += skipped;
    }
    // A full buffer refuses the packet at once; the rest of its body is still skipped as it
    // comes, so the next unit is read from its start.
    const bool refuseNow = isData && !skippingRefused_ && (skippedBytes_ >= bodySize || bufferFull);
    if (refuseNow) {
        log().warning("Packet too large to process (%d bytes > %d bytes), nacking", header_->getPacketSize(),
                      maximumPacketSize_);
        refuse(skippedPacketId_, Yx_TRANSPORT_NACK_PACKET_TOO_LARGE);
        skippingRefused_ = true;
    }
    if (skippedBytes_ < bodySize)
        return yx::kNothingToDo;
    resetInput();
    return yx::kOk;
}

YxResult YxTransportMultiplexer::processBody(YxLimitingInputStream* body)
{
    switch (header_->getOpcode()) {
        case kData: return processDataWithKeyChangeOver(body);
        case kAck: return processAck(body);
        case kNack: return processNack(body);
        case kPing: return processPing(body);
        case kPack: return processPack(body);
        default: return processStatus(body);
    }
}

namespace {

bool hasKey(const YxBlob& key) { return !key.isNull() && key.getSize() > 0; }

bool sameKey(const YxBlob& a, const YxBlob& b) { return hasKey(a) && hasKey(b) && a.equals(b); }

void swapKeys(YxEndpointInfo* info)
{
    const YxBlob current = info->getKey();
    info->setKey(info->getPreviousKey());
    info->setPreviousKey(current);
}

}  // namespace

YxResult YxTransportMultiplexer::processDataWithKeyChangeOver(YxLimitingInputStream* body)
{
    const uint8_t instance = header_->getDestination().getInstanceId();
    const YxTransportAddress& source = header_->getSource();
    YxEndpointInfo* info = settings_ ? settings_->getEndpointInfo(instance, &source, nullptr) : nullptr;
    const bool changingOver = info && hasKey(info->getPreviousKey());
    const bool marked =
        changingOver && body->supportsMark() && body->mark(static_cast<int32_t>(header_->getBodySize()));

    YxResult r = processData(body);
    const bool keyFailure = r == yx::kEncryptionFailed || r == yx::kCompressionFailed;
    if (keyFailure && marked && body->resetToMark()) {
        swapKeys(info);
        log().info(
            "Processing packet failed with decryption failed error code and we have pending encryption key. "
            "Retrying with old encryption key");
        settings_->setEndpointInfo(instance, &source, false, info);
        r = processData(body);
        if (yx::failed(r)) {
            swapKeys(info);
            settings_->setEndpointInfo(instance, &source, false, info);
        } else {
            log().info("Processing data with old encryption key succeeded. Swapped keys but not persisting yet");
        }
    } else if (yx::succeeded(r) && changingOver) {
        YxEndpointInfo* stored = settings_->getEndpointInfo(instance, &source, nullptr);
        const bool storedMovedOn = stored && sameKey(stored->getPreviousKey(), info->getKey());
        if (stored)
            stored->release();
        if (!storedMovedOn) {
            log().info("Got data with currently active encryption key. Invalidating other encryption key");
            info->setPreviousKey(YxBlob());
            settings_->setEndpointInfo(instance, &source, false, info);
        }
    }
    // Whatever the outcome, the body is consumed from here on.
    body->releaseMark();
    if (info)
        info->release();
    return r;
}

// The fields of a DATA body before its content: the packet's id, flags and sequence number,
// and the codec ids of its descriptor in the order they were applied last first.
struct YxTransportMultiplexer::DataPrefix {
    uint16_t packetId = 0;
    uint16_t flags = 0;
    uint16_t sequence = 0;
    uint16_t ids[255];
    uint32_t idCount = 0;
};

// The decoders of one packet, outermost first; deleted last created first.
struct YxTransportMultiplexer::DecoderChain {
    ~DecoderChain()
    {
        while (count > 0)
            delete decoders[--count];
    }
    YxInputStream* innermost(YxInputStream* body) { return count > 0 ? decoders[count - 1] : body; }

    YxInputStream* decoders[255];
    uint32_t count = 0;
    YxBlob key;  // the key shared with the source, empty when none
};

YxResult YxTransportMultiplexer::readDataPrefix(YxInputStream* body, DataPrefix& prefix)
{
    uint16_t word = 0;
    YxResult r = body->readShort(&prefix.packetId);
    if (yx::failed(r)) {
        log().error("Failed to read packet identifier: %s", getYxErrorString(r).c_str());
        return r;
    }
    r = body->readShort(&word);
    if (yx::failed(r)) {
        log().error("Failed to read data packet flags and priority: %s", getYxErrorString(r).c_str());
        return r;
    }
    prefix.flags = word >> 2;
    if (prefix.flags & kDataFragment) {
        refuse(prefix.packetId, Yx_TRANSPORT_NACK_FRAGMENT_REASSEMBLY_UNSUPPORTED);
        return kUnsupportedFeature;
    }
    if (prefix.flags & kDataOrdered) {
        r = body->readShort(&prefix.sequence);
        if (yx::failed(r)) {
            log().error("Failed to read packet sequence number: %s", getYxErrorString(r).c_str());
            return r;
        }
    }
    unsigned char remaining = 0;
    r = body->readByte(&remaining);
    if (yx::failed(r)) {
        log().error("Failed to read codec chain length: %s", getYxErrorString(r).c_str());
        return r;
    }
    while (remaining > 0) {
        unsigned char b = 0;
        r = body->readByte(&b);
        if (yx::succeeded(r) && b >= 0xE0) {
            if (remaining < 2) {
                log().error("Codec chain descriptor ended unexpectedly: %s",
                            getYxErrorString(yx::kNotEnoughData).c_str());
                refuseIfAsked(prefix.flags, prefix.packetId, Yx_TRANSPORT_NACK_INVALID_CODEC_DESCRIPTOR);
                return yx::kInvalidParameter;
            }
            unsigned char low = 0;
            r = body->readByte(&low);
            prefix.ids[prefix.idCount++] = static_cast<uint16_t>(b << 8 | low);
            remaining -= 2;
        } else {
            prefix.ids[prefix.idCount++] = b;
            --remaining;
        }
        if (yx::failed(r)) {
            log().error("Failed to read codec chain descriptor: %s", getYxErrorString(r).c_str());
            refuseIfAsked(prefix.flags, prefix.packetId, Yx_TRANSPORT_NACK_INVALID_CODEC_DESCRIPTOR);
            return r;
        }
    }
    return yx::kOk;
}

YxResult YxTransportMultiplexer::buildDecoders(YxInputStream* body, const DataPrefix& prefix, DecoderChain& chain)
{
    const uint8_t instance = header_->getDestination().getInstanceId();
    const YxTransportAddress& source = header_->getSource();
    YxResult lookup = yx::kOk;
    if (settings_) {
        if (YxEndpointInfo* info = settings_->getEndpointInfo(instance, &source, &lookup)) {
            chain.key = info->getKey();
            info->release();
        }
    }
    for (uint32_t i = 0; i < prefix.idCount; ++i) {
        const uint16_t id = prefix.ids[i];
        if (!isKeyedCodec(id) && id != yx::kCodecZLib) {
            log().error("Unknown codec id %d", id);
            refuseIfAsked(prefix.flags, prefix.packetId, Yx_TRANSPORT_NACK_UNSUPPORTED_CODEC);
            return kUnsupportedCodec;
        }
        if (isKeyedCodec(id) && !hasKey(chain.key)) {
            log().error("received message from unknown address %06lx-%08lx-%02lx", source.getNOCId(),
                        source.getHostId(), uint32_t{source.getInstanceId()});
            refuseIfAsked(prefix.flags, prefix.packetId,
                          lookup == yx::kNotFound ? Yx_TRANSPORT_NACK_UNKNOWN_ENDPOINT
                                                  : Yx_TRANSPORT_NACK_CODEC_PROCESSING_ERROR);
            return yx::kInvalidState;
        }
        YxInputStream* upstream = chain.innermost(body);
        YxInputStream* decoder = nullptr;
        YxSecurityUtils* security = settings_->getSecurityUtils();
        switch (id) {
            case yx::kCodecZLib: decoder = YxZLibCompressionCodec::getDecoder(upstream); break;
            case yx::kCodecAES:
                decoder = YxAESEncryptionCodec::getDecoder(security, chain.key, upstream);
                header_->setArrivedEncrypted(true);
                break;
            default:
                decoder = YxHMACCodec::getDecoder(security, chain.key, upstream, id == yx::kCodecHMACMD5 ? 1 : 2);
                break;
        }
        if (!decoder) {
            refuse(prefix.packetId, Yx_TRANSPORT_NACK_CODEC_PROCESSING_ERROR);
            return kCodecCreationFailure;
        }
        chain.decoders[chain.count++] = decoder;
    }
    log().debug("Codec chain built with %d codecs", chain.count);
    return yx::kOk;
}

YxResult YxTransportMultiplexer::processData(YxLimitingInputStream* body)
{
    header_->setArrivedEncrypted(false);
    DataPrefix prefix;
    YxResult r = readDataPrefix(body, prefix);
    if (yx::failed(r))
        return r;
    DecoderChain chain;
    r = buildDecoders(body, prefix, chain);
    if (yx::failed(r))
        return r;
    YxInputStream* content = chain.innermost(body);
    uint16_t contentId = 0, commandId = 0;
    r = content->readShort(&contentId);
    if (yx::succeeded(r))
        r = content->readShort(&commandId);
    if (yx::failed(r)) {
        log().error("Failed to read packet contentId or commandId: %s", getYxErrorString(r).c_str());
        return r;
    }
    if (!header_->arrivedEncrypted() && hasKey(chain.key) && !isAllowedUnencrypted(contentId, commandId)) {
        if (log().isWarningEnabled()) {
            const YxTransportAddress& source = header_->getSource();
            const YxString contentName = contentIdToString(contentId);
            const YxString commandName = commandIdToString(commandId, contentId);
            log().warning(
                "Received unencrypted data (content id %ws, command id %ws) from endpoint with which we "
                "share an encryption key (%x-%x-%x) => ignoring data",
                contentName.c_str(), commandName.c_str(), source.getNOCId(), source.getHostId(),
                uint32_t{source.getInstanceId()});
        }
        refuseIfAsked(prefix.flags, prefix.packetId, Yx_TRANSPORT_NACK_CODEC_PROCESSING_ERROR);
        return yx::kOk;
    }
    return dispatchData(content, prefix.packetId, prefix.flags, prefix.sequence, contentId, commandId);
}

YxTransportContentHandler* YxTransportMultiplexer::findPeerHandler(uint32_t word1, uint32_t exactKey) const
{
    void* found = nullptr;
    if (!peerHandlers_.get(asKey(header_->getSource().getHostId()), &found))
        return nullptr;
    const auto* byPeer = static_cast<const YxHashTableBase*>(found);
    if (!byPeer->get(asKey(word1), &found))
        return nullptr;
    const auto* byKey = static_cast<const YxHashTableBase*>(found);
    const uint32_t instance = exactKey & 0xFF;
    for (uint32_t key : {exactKey, exactKey & 0xFFFF0000u, 0xFFFF0000u | instance, 0xFFFF0000u})
        if (byKey->get(asKey(key), &found))
            return static_cast<YxTransportContentHandler*>(found);
    return nullptr;
}

YxResult YxTransportMultiplexer::dispatchData(YxInputStream* content, uint16_t packetId, uint16_t flags,
                                              uint16_t sequence, uint16_t contentId, uint16_t commandId)
{
    const uint8_t instance = header_->getDestination().getInstanceId();
    const YxTransportAddress& source = header_->getSource();
    if (trafficObserver_)
        trafficObserver_->dataReceived(header_, packetId, 0, flags, contentId, commandId);

    const uint32_t exactKey = instance | uint32_t{contentId} << 16;
    YxTransportContentHandler* handler = findPeerHandler(source.getNOCIdInstanceId(), exactKey);
    if (!handler && source.getInstanceId() != 0)
        handler = findPeerHandler(source.getNOCId() << 8, exactKey);
    if (!connectorsAllowed_ && exactKey != 0x00010000) {
        log().warning("Payload processing is blocked => MSISDN validation failed");
        refuseIfAsked(flags, packetId, Yx_TRANSPORT_NACK_CONTENT_HANDLER_UNAVAILABLE);
        return yx::kOk;
    }
    void* found = nullptr;
    if (!handler &&
        (globalHandlers_.get(asKey(exactKey), &found) || globalHandlers_.get(asKey(exactKey & 0xFFFF0000u), &found)))
        handler = static_cast<YxTransportContentHandler*>(found);
    if (!handler)
        handler = defaultHandler_;
    if (!handler) {
        log().warning("No content handler available => ignoring data");
        refuseIfAsked(flags, packetId, Yx_TRANSPORT_NACK_CONTENT_HANDLER_UNAVAILABLE);
        return yx::kOk;
    }

    if (flags & kDataOrdered) {
        log().debug("Received sequence number %d", sequence);
        if (sequence & kSequenceReset) {
            settings_->resetReceiveSequenceNumbers(instance, &source, contentId, sequence & 0x7FFF);
        } else {
            const uint16_t expected = settings_->getNextReceiveSequenceNumber(instance, &source, contentId);
            if ((expected & 0x7FFF) != sequence) {
                log().warning("Received packet out of order");
                refuse(packetId, Yx_TRANSPORT_NACK_PACKET_OUT_OF_ORDER);
                return yx::kOk;
            }
        }
    }

    YxResult r = yx::kOk;
    if (flags & kDataResponse) {
        YxTransportDeliveryInfo* record = (flags & kDataMorePending) ? nullptr : findDelivery(packetId);
        if (record && !record->peer.equalsBase(&source)) {
            log().warning("Received response with matching packet (%d), but different transport address.", packetId);
            record = nullptr;
        }
        // Pings and status packets have records too; only a request's is answered by a response.
        if (record && !record->isRequest)
            record = nullptr;
        if (!record) {
            log().warning("Received response for unknown packet id %d", packetId);
            return yx::kOk;
        }
        takeDelivery(packetId);
        if (record->contentId == contentId) {
            if (record->observer)
                record->observer->sendSucceeded(&source, record->token);
            logMessage(*header_, false, contentId, commandId, nullptr, record->token, false, flags, packetId, 0);
            log().debug("passing response to content handler, original token 0x%x (%d)",
                        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record->token)),
                        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record->token)));
            r = handler->responseReceived(record->token, header_, contentId, commandId, content);
        } else {
            log().warning(
                "Received response (packet id %d) whose content id (%d) does not match the content id of "
                "the original request (%d) - ignoring packet",
                packetId, contentId, record->contentId);
        }
        record->release();
    } else {
        const bool isRequest = (flags & kDataRequest) != 0;
        YxTransportPendingPacketInfo* record = nullptr;
        if (isRequest || (flags & kDataAckRequested)) {
            record = new YxTransportPendingPacketInfo(source, packetId, isRequest, (flags & kDataAckRequested) != 0,
                                                      instance, contentId);
            if (!record || !received_.add(record)) {
                if (record)
                    record->release();
                log().error("No memory for the record of packet %d", packetId);
                refuse(packetId, Yx_TRANSPORT_NACK_RECEIVE_BUFFER_FULL);
                return yx::kOutOfMemory;
            }
        }
        logMessage(*header_, false, contentId, commandId, nullptr, record, false, flags, packetId, 0);
        if (isRequest) {
            log().debug("passing request to content handler");
            r = handler->requestReceived(record, header_, contentId, commandId, content);
        } else {
            log().debug("passing data to content handler...");
            r = handler->dataReceived(record, header_, contentId, commandId, content);
        }
    }
    log().debug("...content handler returned result code: 0x%x", r);
    return r;
}

YxResult YxTransportMultiplexer::processAck(YxInputStream* body)
{
    const YxTransportAddress source = header_->getSource();
    const uint32_t count = header_->getBodySize() / 2;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t packetId = 0;
        const YxResult r = body->readShort(&packetId);
        if (yx::failed(r)) {
            log().error("Failed to read packet id from ack packet: %s", getYxErrorString(r).c_str());
            break;
        }
        if (i == 0 && trafficObserver_)
            trafficObserver_->dataReceived(header_, packetId, 0, 0, 0, 0);
        logMessage(*header_, false, 0, 0, nullptr, nullptr, false, 0, packetId, 0);
        YxTransportDeliveryInfo* record = findDelivery(packetId);
        if (!record) {
            log().debug("Received ack for unknown packet id %d", packetId);
            continue;
        }
        if (!record->peer.equalsBase(&source)) {
            log().warning("Received ack with matching packet (%d), but different transport address.", packetId);
            continue;
        }
        const bool keep = record->isRequest;
        if (keep)
            record->acknowledged = true;
        else
            takeDelivery(packetId);
        YxTransportDeliveryObserver* observer = record->observer;
        void* token = record->token;
        record->observer = nullptr;
        if (!keep)
            record->release();
        if (observer)
            observer->sendSucceeded(&source, token);
    }
    return yx::kOk;
}

YxResult YxTransportMultiplexer::processNack(YxInputStream* body)
{
    const YxTransportAddress source = header_->getSource();
    const uint8_t instance = header_->getDestination().getInstanceId();
    const uint32_t count = header_->getBodySize() / kNackEntrySize;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t packetId = 0;
        unsigned char failure[YxTransportAddress::kWireSize];
        unsigned char reason = 0;
        YxResult r = body->readShort(&packetId);
        if (yx::failed(r)) {
            log().error("Failed to read packet id from nack packet: %s", getYxErrorString(r).c_str());
            break;
        }
        r = body->readAll(failure, sizeof failure);
        if (yx::failed(r)) {
            log().error("Failed to read failure address from nack packet: %s", getYxErrorString(r).c_str());
            break;
        }
        r = body->readByte(&reason);
        if (yx::failed(r)) {
            log().error("Failed to read reason code from nack packet: %s", getYxErrorString(r).c_str());
            break;
        }
        logMessage(*header_, false, 0, 0, nullptr, nullptr, false, 0, packetId, reason);
        YxTransportDeliveryInfo* record = findDelivery(packetId);
        if (!record) {
            log().debug("Received nack for unknown packet id %d", packetId);
            continue;
        }
        if (!record->peer.equalsBase(&source)) {
            log().warning("Received nack with matching packet (%d), but different transport address.", packetId);
            continue;
        }
        takeDelivery(packetId);
        if (reason == Yx_TRANSPORT_NACK_PACKET_OUT_OF_ORDER && settings_) {
            const uint16_t next = settings_->getNextSendSequenceNumber(instance, &source, record->contentId);
            settings_->resetSendSequenceNumbers(instance, &source, record->contentId,
                                                static_cast<uint16_t>(now() + next));
        }
        if (trafficObserver_)
            trafficObserver_->dataReceived(header_, packetId, reason, 0, 0, 0);
        if (record->observer)
            record->observer->sendFailed(&source, record->token, reason);
        record->release();
    }
    return yx::kOk;
}

YxResult YxTransportMultiplexer::processPack(YxInputStream* body)
{
    const YxTransportAddress& source = header_->getSource();
    const uint32_t count = header_->getBodySize() / 2;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t packetId = 0;
        const YxResult r = body->readShort(&packetId);
        if (yx::failed(r)) {
            log().error("Failed to read packet id from pack packet: %s", getYxErrorString(r).c_str());
            break;
        }
        if (trafficObserver_)
            trafficObserver_->dataReceived(header_, packetId, 0, 0, 0, 0);
        logMessage(*header_, false, 0, 0, nullptr, nullptr, false, 0, packetId, 0);
        YxTransportDeliveryInfo* record = findDelivery(packetId);
        if (record && record->peer.equalsBase(&source)) {
            log().debug("Received partial ack for packet id %d", packetId);
            record->sentTick = now();
        } else if (record) {
            log().warning("Received pack with matching packet (%d), but different transport address.", packetId);
        } else {
            log().debug("Received partial ack for unknown packet id %d", packetId);
        }
    }
    return yx::kOk;
}

namespace {

// The two words every PING and STATUS body starts with.
YxResult readIdAndFlags(YxInputStream* body, uint16_t* packetId, uint16_t* flags, const char* idFailure,
                        const char* flagsFailure)
{
    YxResult r = body->readShort(packetId);
    if (yx::failed(r)) {
        log().error(idFailure, getYxErrorString(r).c_str());
        return r;
    }
    r = body->readShort(flags);
    if (yx::failed(r))
        log().error(flagsFailure, getYxErrorString(r).c_str());
    return r;
}

}  // namespace

YxResult YxTransportMultiplexer::processPing(YxInputStream* body)
{
    uint16_t packetId = 0, flags = 0;
    YxResult r = readIdAndFlags(body, &packetId, &flags, "Failed to read packet id from ping packet: %s",
                                "Failed to read flags from ping packet: %s");
    if (yx::failed(r))
        return r;
    if (trafficObserver_)
        trafficObserver_->dataReceived(header_, packetId, 0, flags, 0, 0);
    logMessage(*header_, false, 0, 0, nullptr, nullptr, false, flags, packetId, 0);
    if (flags & kPingRecordRoute) {
        // The route is read to check it is whole; nothing here uses it.
        const uint32_t size = header_->getPacketSize();
        const uint32_t hops = size < kPingPacketSize ? 0 : (size - kPingPacketSize) / YxTransportAddress::kWireSize;
        for (uint32_t i = 0; i < hops; ++i) {
            r = body->skipAll(YxTransportAddress::kWireSize);
            if (yx::failed(r)) {
                log().error("Failed to read ping link address: %s", getYxErrorString(r).c_str());
                return r;
            }
        }
    }
    const YxTransportAddress source = header_->getSource();
    if (flags & kPingResponse) {
        // Only a ping's record: a ping response never tells that a DATA or status packet arrived.
        YxTransportDeliveryInfo* record = takeDeliveryOfKind(packetId, &YxTransportDeliveryInfo::isPing);
        if (!record) {
            log().debug("Received ping response for unknown packet id %d", packetId);
            return yx::kOk;
        }
        if (record->observer)
            record->observer->sendSucceeded(&source, record->token);
        record->release();
        return yx::kOk;
    }
    // The reply carries no route, so it announces the 29 bytes it has.
    const YxTransportPacketHeader reply(kProtocolVersion, kPing, kPingPacketSize, header_->getDestination(), source,
                                        hintFor(source));
    const uint16_t replyFlags = flags | kPingResponse;
    unsigned char replyBody[4] = {static_cast<unsigned char>(packetId >> 8), static_cast<unsigned char>(packetId),
                                  static_cast<unsigned char>(replyFlags >> 8), static_cast<unsigned char>(replyFlags)};
    logMessage(reply, true, 0, 0, nullptr, nullptr, false, replyFlags, packetId, 0);
    r = writePacket(reply, replyBody, sizeof replyBody);
    if (yx::failed(r))
        log().error("Failed to send ping reply: %s", getYxErrorString(r).c_str());
    else if (trafficObserver_)
        trafficObserver_->dataSent(&reply, packetId, replyFlags, 0, 0);
    return r;
}

// The ids a STATUS lists are still being worked on at the peer; the deliveries to it that
// it does not list, and that are old enough, were lost.
YxResult YxTransportMultiplexer::applyPacketList(YxInputStream* body, uint16_t packetId, bool response)
{
    const YxTransportAddress source = header_->getSource();
    const uint8_t instance = header_->getDestination().getInstanceId();
    YxHashSetBase listed(YxSimpleHashCodeFunction, YxSimpleComparatorFunction);
    const uint32_t count = (header_->getPacketSize() - 28) / 2;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t id = 0;
        const YxResult r = body->readShort(&id);
        if (yx::failed(r)) {
            log().error("Failed to read packet id from 'status' packet: %s", getYxErrorString(r).c_str());
            return r;
        }
        if (!listed.add(asKey(id)))
            return yx::kOutOfMemory;
    }
    if (response && !listed.add(asKey(packetId)))
        return yx::kOutOfMemory;
    const uint32_t t = now();
    takeOutThenReport(
        [&](YxTransportDeliveryInfo* info) {
            if (!info->peer.equals(&source) || info->instance != instance)
                return false;
            if (listed.contains(asKey(info->packetId))) {
                if (info->packetId != packetId || !response)
                    log().debug("Received partial ack for packet id %d (via STATUS packet)", info->packetId);
                info->sentTick = t;
                return false;
            }
            if (t - info->sentTick < kRecentlySentMs) {
                log().debug(
                    "Packet %d was not listed in received STATUS packet but it was sent recently. Not "
                    "resending it yet.",
                    info->packetId);
                return false;
            }
            if (info->isStatus) {
                log().debug(
                    "Timing out STATUS packet %d sooner (not immediately) because it was not listed in "
                    "received STATUS packet",
                    info->packetId);
                info->timeOutSooner(m_deliveryTimeout, m_requestTimeout);
                return false;
            }
            if (response && info->packetId >= packetId)
                return false;
            log().info("Timing out packet %d immediately because it was not listed in received STATUS packet",
                       info->packetId);
            return true;
        },
        [](YxTransportDeliveryInfo* info) {
            if (info->observer)
                info->observer->sendTimedOut(&info->peer, info->token);
        });
    return yx::kOk;
}

YxResult YxTransportMultiplexer::processStatus(YxInputStream* body)
{
    uint16_t packetId = 0, flags = 0;
    YxResult r = readIdAndFlags(body, &packetId, &flags, "Failed to read packet identifier: %s",
                                "Failed to read flags from 'status' packet: %s");
    if (yx::failed(r))
        return r;
    if (trafficObserver_)
        trafficObserver_->dataReceived(header_, packetId, 0, flags, 0, 0);
    const bool response = (flags & kStatusResponse) != 0;
    // A status response answers a status packet's record only, never a DATA or ping record.
    const YxTransportDeliveryInfo* asked = response ? findDelivery(packetId) : nullptr;
    if (response && !(asked && asked->isStatus)) {
        log().debug("Ignoring an unexpected status response with packet id %d", packetId);
        return yx::kNothingToDo;
    }
    logMessage(*header_, false, 0, 0, nullptr, nullptr, false, flags, packetId, 0);
    const YxTransportAddress source = header_->getSource();
    const uint8_t instance = header_->getDestination().getInstanceId();
    if (flags & kStatusPacketList) {
        r = applyPacketList(body, packetId, response);
        if (yx::failed(r))
            return r;
    }
    if (trafficObserver_)
        trafficObserver_->statusReceived(header_, (flags & kStatusDataAvailable) != 0, (flags & kStatusPaused) != 0);
    if (response) {
        YxTransportDeliveryInfo* record = takeDeliveryOfKind(packetId, &YxTransportDeliveryInfo::isStatus);
        if (!record) {
            log().debug("Received status response for unknown packet id %d", packetId);
            return yx::kOk;
        }
        if (record->observer)
            record->observer->sendSucceeded(&source, record->token);
        record->release();
    } else if (flags & kStatusResponseRequested) {
        const bool available = statusProvider_ && statusProvider_->isDataAvailable(instance, &source);
        const bool paused = statusProvider_ && statusProvider_->isPaused(instance, &source);
        r = sendStatus(instance, &source, nullptr, nullptr, (flags & kStatusPacketList) != 0, available, paused, true,
                       packetId);
    } else if (flags & kStatusAckRequested) {
        r = sendIdPacket(kAck, header_->getDestination(), source, packetId, flags);
    }
    return r;
}
