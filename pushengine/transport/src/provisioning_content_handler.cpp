#include "yx/transport/provisioning_content_handler.h"

#include "transport_log.h"
#include "yx/base/allocator.h"
#include "yx/base/binary_form.h"
#include "yx/base/codecs.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/error_string.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/security_utils.h"
#include "yx/base/streams.h"
#include "yx/base/string_utils.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/transport_ids.h"

using namespace yx::provisioning;
using yx::transport::log;

namespace {

constexpr uint8_t kPriority = 1;
// The multiplexer records a request only with a token; the relay's registration has none.
void* const kRelayToken = reinterpret_cast<void*>(uintptr_t{1});
constexpr YxResult kFailed = 0xC0010004;
constexpr uint8_t kAckReason = Yx_TRANSPORT_NACK_APPLICATION_ERROR;
constexpr uint32_t kNoNocId = 0xFFFFFFFF;

YxError plainError(int32_t code) { return YxError(code, kFailed); }

unsigned long hostOf(const YxTransportAddress& a) { return a.getHostId(); }
unsigned long nocOf(const YxTransportAddress& a) { return a.getNOCId(); }
unsigned long instanceOf(const YxTransportAddress& a) { return a.getInstanceId(); }

YxIntArrayMap readRecord(YxInputStream* in, YxResult* result)
{
    const YxObject value = YxObject::createFromStream(in, result);
    if (yx::failed(*result))
        return YxIntArrayMap();
    if (value.getType() != YX_TYPE_INT_ARRAY_MAP) {
        *result = 0xC0020004;
        return YxIntArrayMap();
    }
    return YxIntArrayMap(value);
}

// Logs the packet with the format's wording and reads its record; *result says whether it read.
YxIntArrayMap receivedRecord(const char* format, const YxTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, YxInputStream* in, YxResult* result)
{
    const YxTransportAddress& source = header->getSource();
    log().info(format, contentIdToString(contentId).c_str(), commandIdToString(commandId, contentId).c_str(),
               nocOf(source), hostOf(source), instanceOf(source));
    const YxIntArrayMap record = readRecord(in, result);
    if (yx::failed(*result))
        log().error("Failed to deserialize content handler message");
    return record;
}

// Key 7, or key 6 when the sender sent no ephemeral key.
YxBlob ephemeralKeyOf(const YxIntArrayMap& record)
{
    YxBlob key = record.getBlob(kEphemeralKey);
    return key.isNull() ? record.getBlob(kPublicKey) : key;
}

// Names the relay key in the log without showing it, when the log would take the line.
void logFingerprint(const YxBlob& relayKey)
{
    if (!log().isInfoEnabled())
        return;
    const YxBlob fingerprint = YxSecurityUtils::getKeyFingerprint(relayKey);
    if (fingerprint.isNull())
        return;
    char16_t text[2 * 32 + 1] = {};
    YxBinaryToHex(fingerprint.getData(), static_cast<int32_t>(fingerprint.getSize()), text,
                  static_cast<int32_t>(sizeof text / sizeof text[0]));
    log().info("Fingerprint of the current relay key: %ws", text);
}

}  // namespace

// ---- the delivery observer ----

void* ProvisioningDeliveryObserver::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void ProvisioningDeliveryObserver::operator delete(void* block) noexcept { yx_free(block); }

void ProvisioningDeliveryObserver::sendSucceeded(const YxTransportAddress* peer, void* token)
{
    if (callbackId_ == kCallbackFireAndForget)
        handler_->doCallBack(token, peer, YxError(), callbackId_);
    handler_->observerDone(this);
}

void ProvisioningDeliveryObserver::sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason)
{
    handler_->doCallBack(token, peer,
                         YxError::create(kErrorNacked, kNackResultBase | reason, u"nack reason code: %d", int{reason}),
                         callbackId_);
    handler_->observerDone(this);
}

void ProvisioningDeliveryObserver::sendTimedOut(const YxTransportAddress* peer, void* token)
{
    handler_->doCallBack(token, peer, YxError(kErrorTimedOut, kFailed, YxString(u"send timed out")), callbackId_);
    handler_->observerDone(this);
}

// ---- construction ----

YxProvisioningContentHandler::YxProvisioningContentHandler(YxTransportMultiplexer* multiplexer,
                                                           YxTransportSettings* settings, uint32_t nocId)
    : securityUtils_(settings ? settings->getSecurityUtils() : nullptr),
      multiplexer_(multiplexer),
      settings_(settings),
      provisioningAddress_(nocId, 1, 0)
{
    if (!multiplexer_)
        return;
    for (uint16_t content : {kUnauthenticated, kDirectory, kProvision, kAuthenticate})
        multiplexer_->setContentHandler(0, content, this);
    multiplexer_->allowUnencryptedContent(kUnauthenticated, -1);
    for (long command : {1, 2, 9, 10, 11, 12})
        multiplexer_->allowUnencryptedContent(kProvision, command);
}

YxProvisioningContentHandler::~YxProvisioningContentHandler()
{
    if (multiplexer_)
        for (uint16_t content : {kUnauthenticated, kDirectory, kProvision, kAuthenticate})
            multiplexer_->setContentHandler(0, content, nullptr);
    for (ProvisioningDeliveryObserver* observer : observers_) {
        if (multiplexer_)
            multiplexer_->abandonDeliveries(observer);
        delete observer;
    }
    for (auto& entry : pendingEndpointInfos_.entries)
        if (entry.value.info)
            entry.value.info->release();
}

// ---- helpers ----

void YxProvisioningContentHandler::observerDone(ProvisioningDeliveryObserver* observer)
{
    for (auto it = observers_.begin(); it != observers_.end(); ++it)
        if (*it == observer) {
            observers_.erase(it);
            break;
        }
    delete observer;
}

YxError YxProvisioningContentHandler::relayError(const char16_t* text)
{
    return YxError(kErrorRelayRegistration, kFailed, YxString(text));
}

bool YxProvisioningContentHandler::sameBlob(const YxBlob& a, const YxBlob& b)
{
    return a.getSize() == b.getSize() && (a.getSize() == 0 || memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}

YxError YxProvisioningContentHandler::keyExchangeError() const { return plainError(kErrorKeyExchange); }

void YxProvisioningContentHandler::acknowledge(const YxTransportPacketHeader* header, void* token, bool positive,
                                               uint8_t reason)
{
    if (multiplexer_)
        multiplexer_->acknowledge(header->getDestination().getInstanceId(), &header->getSource(), token, positive,
                                  reason);
}

YxResult YxProvisioningContentHandler::sendRecordRequest(uint8_t instance, const YxTransportAddress* peer,
                                                         uint16_t contentId, uint16_t commandId,
                                                         const YxIntArrayMap& record, void* token, uint16_t callbackId,
                                                         bool noEncryption, bool trigger)
{
    if (!multiplexer_)
        return yx::kUtilityError;
    auto* observer = new ProvisioningDeliveryObserver(this, callbackId);
    if (!observer)
        return yx::kOutOfMemory;
    observers_.push_back(observer);
    YxObjectPayload payload(record);
    const YxResult r = multiplexer_->sendRequest(instance, peer, contentId, commandId, &payload, observer, token,
                                                 noEncryption, kPriority, trigger, nullptr);
    // A refused send reports nothing: the observer goes now.
    if (yx::failed(r))
        observerDone(observer);
    return r;
}

YxResult YxProvisioningContentHandler::sendRecordResponse(const YxTransportPacketHeader* request, uint16_t contentId,
                                                          uint16_t commandId, const YxIntArrayMap& record, void* token,
                                                          bool noEncryption, YxEndpointInfo* endpointInfo)
{
    if (!multiplexer_)
        return yx::kUtilityError;
    YxObjectPayload payload(record);
    return multiplexer_->sendResponse(request->getDestination().getInstanceId(), &request->getSource(), contentId,
                                      commandId, &payload, token, noEncryption, kPriority, false, endpointInfo);
}

bool YxProvisioningContentHandler::newKeyPair(YxBlob* keys)
{
    return securityUtils_ && securityUtils_->generateCurve25519KeyPair(keys);
}

YxBlob YxProvisioningContentHandler::encryptProfile()
{
    return settings_ ? encryptProfile(settings_->getProfile()) : YxBlob();
}

YxBlob YxProvisioningContentHandler::encryptProfile(const YxTransportProfile& profile)
{
    if (!securityUtils_)
        return YxBlob();
    YxDynamicBufferOutputStream out;
    const YxResult r = profile.serializeAll(&out);
    if (yx::failed(r)) {
        log().error("failed to encode profile: %ld", static_cast<long>(r));
        return YxBlob();
    }
    return securityUtils_->encryptAES(securityUtils_->getDRUVANKey(), YxBlob(out.getBuffer(), out.getLength()));
}

YxTransportProfile YxProvisioningContentHandler::decryptProfile(const YxBlob& blob)
{
    // A default profile is an empty map, not a null one: every caller's check of a missing
    // profile would pass it.
    const YxTransportProfile none{YxObject()};
    if (blob.isNull() || !securityUtils_)
        return none;
    const YxBlob plain = securityUtils_->decryptAES(securityUtils_->getDRUVANKey(), blob);
    if (plain.isNull())
        return none;
    YxMemoryBufferInputStream in(plain.getData(), plain.getSize());
    YxResult r = yx::kOk;
    const YxObject value = YxObject::createFromStream(&in, &r);
    if (yx::failed(r) || value.getType() != YX_TYPE_INT_ARRAY_MAP) {
        log().error("failed to decode profile: %ld", static_cast<long>(yx::failed(r) ? r : 0xC0020004));
        return none;
    }
    return YxTransportProfile(value);
}

YxObjectList YxProvisioningContentHandler::getCodecIntersection(const YxTransportProfile& theirs,
                                                                const YxTransportProfile& own)
{
    YxObjectList chain;
    if (theirs.isNull() || own.isNull())
        return chain;
    const YxObjectList their = theirs.getList(yx::profile::kCodecs);
    const YxObjectList mine = own.getList(yx::profile::kCodecs);
    if (their.isNull() || mine.isNull())
        return chain;
    auto offered = [&](int16_t id) {
        for (uint32_t i = 0; i < mine.getSize(); ++i)
            if (mine.getShortAt(i, -1) == id)
                return true;
        return false;
    };
    bool taken[3] = {};
    for (uint32_t i = 0; i < their.getSize(); ++i) {
        const int16_t id = their.getShortAt(i, -1);
        if (id < 0 || !offered(id))
            continue;
        const int kind = (id & 0xE0) >> 5;
        if (kind >= 1 && kind <= 3) {
            if (taken[kind - 1])
                continue;
            taken[kind - 1] = true;
        }
        chain.addShort(id);
    }
    return chain;
}

// ---- receiving ----

YxResult YxProvisioningContentHandler::dataReceived(void* token, const YxTransportPacketHeader* header,
                                                    uint16_t contentId, uint16_t commandId, YxInputStream* in)
{
    const YxTransportAddress& source = header->getSource();
    YxResult r = yx::kOk;
    const YxIntArrayMap record = receivedRecord(
        "ProvisioningContentHandler received data with contentId: %ws and commandId: %ws from %06lx-%08lx-%02lx",
        header, contentId, commandId, in, &r);
    if (yx::failed(r)) {
        acknowledge(header, token, false, kAckReason);
        return r;
    }
    if (contentId == kUnauthenticated) {
        if (source.getHostId() != 1) {
            log().warning("Unauthenticated data received from source other than directory service - not processing.");
            acknowledge(header, token, true, kAckReason);
            return 0x00010001;
        }
        switch (commandId) {
            case kRegistrationInvalid:
                log().warning("Got registration invalid message from relay");
                relayRegistrationInvalidCallback(record.getError(kError));
                break;
            case kChallengeInvalid:
                log().warning("Got challenge invalid message from relay");
                relayChallengeInvalidCallback(record.getError(kError));
                break;
            case kChallenge:
                if (provisioningAddress_.getNOCId() != (kNoNocId >> 8))
                    provisioningAddress_ =
                        YxTransportAddress(source.getNOCId(), provisioningAddress_.getHostId(), source.getInstanceId());
                handleChallenge(record, false);
                break;
            default: return dataReceived(token, header, contentId, commandId, record);
        }
    } else if (contentId == kProvision && commandId == kUpdateProfile) {
        handleProfileUpdate(header, record);
    } else {
        return dataReceived(token, header, contentId, commandId, record);
    }
    acknowledge(header, token, true, kAckReason);
    return yx::kOk;
}

YxResult YxProvisioningContentHandler::requestReceived(void* token, const YxTransportPacketHeader* header,
                                                       uint16_t contentId, uint16_t commandId, YxInputStream* in)
{
    YxResult r = yx::kOk;
    const YxIntArrayMap record = receivedRecord(
        "ProvisioningContentHandler received request with contentId %ws and commandId %ws from %06lx-%08lx-%02lx",
        header, contentId, commandId, in, &r);
    if (yx::failed(r)) {
        acknowledge(header, token, false, kAckReason);
        return r;
    }
    acknowledge(header, token, true, kAckReason);
    if (contentId == kProvision && commandId == kEndpointRegister) {
        answerEndpointRegistration(token, header, record);
        return yx::kOk;
    }
    return requestReceived(token, header, contentId, commandId, record);
}

YxResult YxProvisioningContentHandler::responseReceived(void* token, const YxTransportPacketHeader* header,
                                                        uint16_t contentId, uint16_t commandId, YxInputStream* in)
{
    YxResult r = yx::kOk;
    const YxIntArrayMap record = receivedRecord(
        "ProvisioningContentHandler received response with contentId %ws and commandId %ws from %06lx-%08lx-%02lx",
        header, contentId, commandId, in, &r);
    if (yx::failed(r))
        return yx::kOk;
    if (log().isDebugEnabled()) {
        YxString text;
        record.appendToString(text);
        log().debug("deserialized response data: %ls", text.c_str());
    }
    if (contentId == kProvision && commandId == kEndpointRegisterResponse)
        handleEndpointRegistrationResponse(token, header, record);
    else if (contentId == kUnauthenticated && commandId == kRegisterDHResponse)
        handleRelayRegistrationResponse(header, record);
    else if (contentId == kUnauthenticated && commandId == kRegisterPredefinedResponse)
        handlePredefinedRegistrationResponse(header, record);
    else if (contentId == kDirectory && commandId == kGetNackCodeDetailsResponse)
        getNackCodeDetailsCallback(token, record.getError(kError), record.getInt(kNackDetails, -1));
    else
        return responseReceived(token, header, contentId, commandId, record);
    return yx::kOk;
}

YxResult YxProvisioningContentHandler::dataReceived(void* token, const YxTransportPacketHeader* header,
                                                    uint16_t contentId, uint16_t commandId, const YxIntArrayMap&)
{
    log().warning("Unknown data commandId/contendId %ld for contentId %ld", long{commandId}, long{contentId});
    acknowledge(header, token, false, Yx_TRANSPORT_NACK_UNSUPPORTED_COMMAND);
    return yx::kOk;
}

YxResult YxProvisioningContentHandler::requestReceived(void*, const YxTransportPacketHeader*, uint16_t contentId,
                                                       uint16_t commandId, const YxIntArrayMap&)
{
    log().warning("Unknown request commandId/contentId %ld for contentId %ld", long{commandId}, long{contentId});
    return yx::kOk;
}

YxResult YxProvisioningContentHandler::responseReceived(void*, const YxTransportPacketHeader*, uint16_t contentId,
                                                        uint16_t commandId, const YxIntArrayMap&)
{
    log().warning("Unknown response commandId/contentId %ld for contentId %ld", long{commandId}, long{contentId});
    return yx::kOk;
}

void YxProvisioningContentHandler::doCallBack(void* token, const YxTransportAddress*, const YxError& error,
                                              uint16_t callbackId)
{
    switch (callbackId) {
        case kCallbackRelayRegistration: relayRegistrationCompleteCallback(error); break;
        case kCallbackEndpointRegistration: registerEndpointCallback(token, error); break;
        case kCallbackNackCodeDetails: getNackCodeDetailsCallback(token, error, 0); break;
        default: log().warning("Unknown callbackId: %ld", long{callbackId}); break;
    }
}

// ---- the relay ----

void YxProvisioningContentHandler::handleChallenge(const YxIntArrayMap& record, bool invalidated)
{
    const YxBlob challenge = record.getBlob(kChallengeBytes);
    if (challenge.isNull()) {
        log().error("missing challenge");
        relayRegistrationCompleteCallback(relayError(u"missing arguments for challenge"));
        return;
    }
    YxResult found = yx::kOk;
    YxEndpointInfo* relay = settings_ ? settings_->getEndpointInfo(0, nullptr, &found) : nullptr;
    const YxBlob relayKey = relay ? relay->getKey() : YxBlob();
    if (relay)
        relay->release();
    if (relayKey.isNull() || relayKey.getSize() == 0) {
        log().info("not yet registered with relay, initiating registration");
        const YxBlob encrypted =
            securityUtils_ ? securityUtils_->encryptAES(securityUtils_->getDRUVANKey(), challenge) : YxBlob();
        if (encrypted.isNull()) {
            relayRegistrationCompleteCallback(relayError(u"failed to encrypt challenge"));
            return;
        }
        const YxResult r = sendRelayRegistration(encrypted);
        if (yx::failed(r))
            relayRegistrationCompleteCallback(YxError(kErrorRelayRegistration, r));
        return;
    }
    if (invalidated) {
        log().error("relay key was not null after it was invalidated");
        relayRegistrationCompleteCallback(relayError(u"relay key was not null after it was invalidated"));
        return;
    }
    logFingerprint(relayKey);
    log().info("already registered with relay, issuing challengeResponse");
    const YxBlob answer = YxSecurityUtils::getAuthChallengeResponse(relayKey, challenge);
    YxIntArrayMap response;
    response.put(kProof, answer);
    YxObjectPayload payload(response);
    const YxResult r =
        multiplexer_ ? multiplexer_->sendData(0, &provisioningAddress_, kUnauthenticated, kChallengeResponse, &payload,
                                              nullptr, nullptr, false, true, kPriority, false, false, nullptr)
                     : yx::kUtilityError;
    if (answer.isNull() || yx::failed(r)) {
        relayRegistrationCompleteCallback(
            YxError(kErrorRelayRegistration, yx::failed(r) ? r : kFailed, YxString(u"challenge response not sent")));
        return;
    }
    log().info("registration is complete, not waiting for response before completing registration callback");
    relayRegistrationCompleteCallback(YxError());
}

YxResult YxProvisioningContentHandler::sendRelayRegistration(const YxBlob& encryptedChallenge)
{
    if (!settings_->ensureKeys())
        return yx::kUtilityError;
    const YxTransportProfile own = settings_->getProfile();
    const int16_t type = own.isNull() ? int16_t{3} : own.getShort(yx::profile::kType, 3);
    YxIntArrayMap record;
    uint16_t command = kRegisterDH;
    if (type == static_cast<int16_t>(yx::profile::kPredefinedService)) {
        if (settings_->getPrivateKey().isNull()) {
            log().error("relay key was null for pre-defined service");
            relayRegistrationCompleteCallback(relayError(u"relay key was null for pre-defined service"));
            return yx::kOk;
        }
        log().info("registering predefined service with relay");
        command = kRegisterPredefined;
    } else {
        YxBlob pair[2];
        if (!newKeyPair(pair))
            return yx::kUtilityError;
        relayEphemeralPrivateKey_ = pair[0];
        record.put(kPublicKey, settings_->getPublicKey());
        record.put(kEphemeralKey, pair[1]);
    }
    record.put(kProfile, encryptProfile());
    record.put(kProof, encryptedChallenge);
    return sendRecordRequest(0, &provisioningAddress_, kUnauthenticated, command, record, kRelayToken,
                             kCallbackRelayRegistration, true);
}

void YxProvisioningContentHandler::handleRelayRegistrationResponse(const YxTransportPacketHeader* header,
                                                                   const YxIntArrayMap& record)
{
    const YxError error = record.getError(kError);
    if (!error.isNull()) {
        relayRegistrationCompleteCallback(error);
        return;
    }
    const YxBlob relayPublic = record.getBlob(kPublicKey);
    const YxBlob relayEphemeral = ephemeralKeyOf(record);
    const YxTransportProfile profile = decryptProfile(record.getBlob(kProfile));
    if (relayPublic.isNull() || profile.isNull()) {
        relayRegistrationCompleteCallback(relayError(u"missing parameters"));
        return;
    }
    const YxBlob staticSecret =
        YxSecurityUtils::generateCurve25519SharedSecret(settings_->getPrivateKey(), relayPublic);
    if (staticSecret.isNull()) {
        relayRegistrationCompleteCallback(relayError(u"failed to generate shared secret"));
        return;
    }
    if (relayEphemeralPrivateKey_.isNull()) {
        relayRegistrationCompleteCallback(relayError(u"ephemeral private key lost during negotiation"));
        return;
    }
    const YxBlob ephemeralSecret =
        YxSecurityUtils::generateCurve25519SharedSecret(relayEphemeralPrivateKey_, relayEphemeral);
    relayEphemeralPrivateKey_ = YxBlob();
    if (ephemeralSecret.isNull()) {
        relayRegistrationCompleteCallback(relayError(u"failed to generate ephemeral shared secret"));
        return;
    }
    const YxBlob key = YxSecurityUtils::deriveAESKey(ephemeralSecret, staticSecret, nullptr, nullptr);
    if (key.isNull()) {
        relayRegistrationCompleteCallback(relayError(u"failed to derive AES key"));
        return;
    }
    auto* info =
        new YxEndpointInfo(profile, getCodecIntersection(profile, settings_->getProfile()), key, relayPublic, YxBlob());
    if (!info) {
        relayRegistrationCompleteCallback(YxError(kErrorInternal, yx::kOutOfMemory));
        return;
    }
    settings_->setRelayInfo(&header->getDestination(), info);
    info->release();
    relayRegistrationCompleteCallback(YxError());
}

void YxProvisioningContentHandler::handlePredefinedRegistrationResponse(const YxTransportPacketHeader* header,
                                                                        const YxIntArrayMap& record)
{
    const YxError error = record.getError(kError);
    if (!error.isNull()) {
        relayRegistrationCompleteCallback(error);
        return;
    }
    const YxTransportProfile profile = decryptProfile(record.getBlob(kProfile));
    if (profile.isNull()) {
        relayRegistrationCompleteCallback(relayError(u"missing parameters"));
        return;
    }
    auto* info = new YxEndpointInfo(profile, getCodecIntersection(profile, settings_->getProfile()),
                                    securityUtils_->getDRUVANKey(), YxBlob(), YxBlob());
    if (!info) {
        relayRegistrationCompleteCallback(YxError(kErrorInternal, yx::kOutOfMemory));
        return;
    }
    settings_->setRelayInfo(&header->getDestination(), info);
    info->release();
    relayRegistrationCompleteCallback(YxError());
}

// ---- endpoint key exchange ----

YxIntArrayMap YxProvisioningContentHandler::keyExchangeRecord(const YxTransportAddress& peer, uint8_t local)
{
    YxBlob pair[2];
    if (!settings_ || !settings_->ensureKeys() || !newKeyPair(pair))
        return YxIntArrayMap(YxObject());
    YxIntArrayMap record;
    record.put(kPublicKey, settings_->getPublicKey());
    record.put(kEphemeralKey, pair[1]);
    ephemeralPrivateKeys_.put(peer, pair[0], local);
    record.put(kProfile, encryptProfile());
    ++requestIdCounter_;
    requestIds_.put(peer, requestIdCounter_, local);
    record.putInt(kRequestId, requestIdCounter_);
    return record;
}

YxResult YxProvisioningContentHandler::sendRegisterEndpoint(uint8_t instance, void* token,
                                                            const YxTransportAddress* remote)
{
    // Each account registers on its own: two accounts of one connector may register at once.
    const YxIntArrayMap record = remote ? keyExchangeRecord(*remote, instance) : YxIntArrayMap(YxObject());
    if (record.isNull())
        return yx::kUtilityError;
    uint32_t* attempts = registrationAttempts_.find(*remote, instance);
    const uint32_t count = (attempts ? *attempts : 0) + 1;
    registrationAttempts_.put(*remote, count, instance);
    return sendRecordRequest(instance, remote, kProvision, kEndpointRegister, record, token,
                             kCallbackEndpointRegistration, count % 2 == 0);
}

void YxProvisioningContentHandler::handleEndpointRegistrationResponse(void* token,
                                                                      const YxTransportPacketHeader* header,
                                                                      const YxIntArrayMap& record)
{
    const YxTransportAddress& source = header->getSource();
    const YxTransportAddress& destination = header->getDestination();
    const uint8_t account = destination.getInstanceId();
    YxBlob* stored = ephemeralPrivateKeys_.find(source, account);
    const YxBlob ephemeralPrivate = stored ? *stored : YxBlob();
    YxError error = record.getError(kError);
    if (error.isNull() && ephemeralPrivate.isNull()) {
        log().error("Private key not found for client.");
        error = keyExchangeError();
    }
    if (error.isNull()) {
        const int32_t id = record.getInt(kRequestId, -1);
        const int32_t* expectedEntry = requestIds_.find(source, account);
        const int32_t expected = expectedEntry ? *expectedEntry : -1;
        if (id != -1 && id != expected) {
            log().warning(
                "Got register diffie-hellman response with mismatching request id - expected %d but got "
                "%d. Dropping packet.",
                static_cast<int>(expected), static_cast<int>(id));
            // A late answer to an earlier attempt: the exchange in flight keeps its key, or
            // its own answer could no longer agree.
            return;
        }
    }
    ephemeralPrivateKeys_.remove(source, account);
    if (error.isNull()) {
        const YxBlob peerPublic = record.getBlob(kPublicKey);
        const YxBlob staticSecret =
            YxSecurityUtils::generateCurve25519SharedSecret(settings_->getPrivateKey(), peerPublic);
        const YxBlob ephemeralSecret =
            YxSecurityUtils::generateCurve25519SharedSecret(ephemeralPrivate, ephemeralKeyOf(record));
        const YxBlob key = staticSecret.isNull() || ephemeralSecret.isNull()
                               ? YxBlob()
                               : YxSecurityUtils::deriveAESKey(ephemeralSecret, staticSecret, &destination, &source);
        const YxTransportProfile profile = decryptProfile(record.getBlob(kProfile));
        YxResult found = yx::kOk;
        YxEndpointInfo* earlier = settings_->getEndpointInfo(account, &source, &found);
        if (peerPublic.isNull() || key.isNull() || profile.isNull()) {
            error = keyExchangeError();
        } else if (earlier && !header->arrivedEncrypted() && !earlier->getPublicKey().isNull() &&
                   !sameBlob(earlier->getPublicKey(), peerPublic)) {
            log().error(
                "Endpoint public key miscmatch during key-renewal. This may indicate some kind of phising "
                "attempt.");
            error = plainError(kErrorKeyMismatch);
        } else if (auto* info = new YxEndpointInfo(profile, getCodecIntersection(profile, settings_->getProfile()), key,
                                                   peerPublic, YxBlob())) {
            settings_->setEndpointInfo(account, &source, earlier == nullptr, info);
            info->release();
            registrationAttempts_.remove(source, account);
        } else {
            error = YxError(kErrorInternal, yx::kOutOfMemory);
        }
        if (earlier)
            earlier->release();
    }
    registerEndpointCallback(token, error);
}

void YxProvisioningContentHandler::answerEndpointRegistration(void* token, const YxTransportPacketHeader* header,
                                                              const YxIntArrayMap& record)
{
    const YxTransportAddress& source = header->getSource();
    const uint8_t instance = header->getDestination().getInstanceId();
    const bool encrypted = header->arrivedEncrypted();
    const YxBlob peerPublic = record.getBlob(kPublicKey);
    const YxTransportProfile profile = decryptProfile(record.getBlob(kProfile));
    YxResult found = yx::kOk;
    YxEndpointInfo* earlier = settings_->getEndpointInfo(instance, &source, &found);
    YxIntArrayMap answer;
    YxBlob key;
    if (peerPublic.isNull() || profile.isNull()) {
        answer.put(kError, keyExchangeError());
    } else if (!encrypted && earlier && !earlier->getPublicKey().isNull() &&
               !sameBlob(earlier->getPublicKey(), peerPublic)) {
        log().error(
            "Endpoint public key miscmatch during key-renewal. This may indicate some kind of phising attempt.");
        answer.put(kError, plainError(kErrorKeyMismatch));
    } else {
        YxBlob pair[2];
        const YxBlob staticSecret =
            YxSecurityUtils::generateCurve25519SharedSecret(settings_->getPrivateKey(), peerPublic);
        const YxBlob ephemeralSecret =
            newKeyPair(pair) ? YxSecurityUtils::generateCurve25519SharedSecret(pair[0], ephemeralKeyOf(record))
                             : YxBlob();
        if (!staticSecret.isNull() && !ephemeralSecret.isNull())
            // The own address the request came to, with its instance: the one the requester
            // derives with.
            key = YxSecurityUtils::deriveAESKey(ephemeralSecret, staticSecret, &source, &header->getDestination());
        if (key.isNull()) {
            answer.put(kError, keyExchangeError());
        } else {
            answer.put(kPublicKey, settings_->getPublicKey());
            answer.put(kEphemeralKey, pair[1]);
            answer.put(kProfile, encryptProfile());
            if (record.containsKey(kRequestId))
                answer.put(kRequestId, record.get(kRequestId));
        }
    }
    // The answer goes under the key the peer still holds, or under none.
    YxEndpointInfo* sendWith =
        earlier ? earlier->clone() : new YxEndpointInfo(profile, YxObjectList(), YxBlob(), peerPublic, YxBlob());
    if (!key.isNull()) {
        const YxBlob previous = earlier ? earlier->getKey() : YxBlob();
        if (auto* info = new YxEndpointInfo(profile, getCodecIntersection(profile, settings_->getProfile()), key,
                                            peerPublic, previous)) {
            settings_->setEndpointInfo(instance, &source, earlier == nullptr, info);
            info->release();
        } else {
            log().error("Persisting endpoint info failed (%s)", getYxErrorString(yx::kOutOfMemory).c_str());
            answer = YxIntArrayMap();
            answer.put(kError, YxError(kErrorInternal, yx::kOutOfMemory));
        }
    }
    sendRecordResponse(header, kProvision, kEndpointRegisterResponse, answer, token, !encrypted, sendWith);
    if (sendWith)
        sendWith->release();
    if (earlier)
        earlier->release();
}

// ---- profiles and lookups ----

void YxProvisioningContentHandler::handleProfileUpdate(const YxTransportPacketHeader* header,
                                                       const YxIntArrayMap& record)
{
    const YxTransportProfile profile = decryptProfile(record.getBlob(kProfile));
    if (profile.isNull()) {
        log().warning("received invalid update profile request, ignoring");
        return;
    }
    const uint8_t instance = header->getDestination().getInstanceId();
    YxResult found = yx::kOk;
    YxEndpointInfo* info = settings_->getEndpointInfo(instance, &header->getSource(), &found);
    if (!info) {
        log().warning("received update profile for an unknown endpoint, ignoring");
        return;
    }
    auto* updated = new YxEndpointInfo(profile, getCodecIntersection(profile, settings_->getProfile()), info->getKey(),
                                       info->getPublicKey(), info->getPreviousKey());
    if (updated) {
        settings_->setEndpointInfo(instance, &header->getSource(), false, updated);
        updated->release();
    }
    info->release();
}

YxResult YxProvisioningContentHandler::sendUpdateProfile(uint8_t instance, YxTransportDeliveryObserver* observer,
                                                         void* token, const YxTransportAddress* address,
                                                         const YxTransportProfile& profile)
{
    if (!multiplexer_)
        return yx::kUtilityError;
    YxIntArrayMap record;
    record.put(kProfile, encryptProfile(profile.isNull() ? settings_->getProfile() : profile));
    YxObjectPayload payload(record);
    return multiplexer_->sendData(instance, address ? address : &provisioningAddress_, kProvision, kUpdateProfile,
                                  &payload, observer, token, false, false, kPriority, false, false, nullptr);
}

YxResult YxProvisioningContentHandler::sendGetNackCodeDetails(uint8_t instance, void* token, uint32_t nocId,
                                                              uint32_t hostId, uint8_t instanceId, uint8_t nackCode)
{
    log().info("Sending get NACK code details. NOCId: %d, hostId: %d, instanceId: %d, nackCode: %d",
               static_cast<int>(nocId), static_cast<int>(hostId), int{instanceId}, int{nackCode});
    YxIntArrayMap record;
    record.putInt(kNocId, static_cast<int32_t>(nocId));
    record.putInt(kHostId, static_cast<int32_t>(hostId));
    record.putShort(kInstanceId, instanceId);
    record.putShort(kNackCode, nackCode);
    return sendRecordRequest(instance, &provisioningAddress_, kDirectory, kGetNackCodeDetails, record, token,
                             kCallbackNackCodeDetails, false);
}
