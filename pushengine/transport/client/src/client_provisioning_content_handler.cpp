#include "yx/client_transport/client_provisioning_content_handler.h"

#include <cstring>

#include "yx/base/logger.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/security_utils.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/unattended_delivery_manager.h"
#include "connection_log.h"

using namespace yx::provisioning;

namespace {

constexpr uint8_t kPriority = 1;
constexpr uint8_t kAckReason = Yx_TRANSPORT_NACK_APPLICATION_ERROR;
constexpr YxResult kFailed = 0xC0010004;

YxError plainError(int32_t code) { return YxError(code, kFailed); }

}  // namespace

// ---- requests ----

YxResult YxClientProvisioningContentHandlerImpl::sendDirectoryRequest(uint8_t instance, void* token,
                                                                      const YxTransportAddress* address,
                                                                      uint16_t commandId, const YxIntArrayMap& record,
                                                                      uint16_t callbackId)
{
    return sendRecordRequest(instance, address ? address : getProvisioningAddress(), kDirectory, commandId, record,
                             token, callbackId, false);
}

YxResult YxClientProvisioningContentHandlerImpl::sendLogin(
    uint8_t instance, void* token, const YxTransportAddress* address, const YxString& enterprise, int16_t scope,
    const YxString& username, const YxString& password, const YxString& email, int32_t ispServerId, int32_t ispType,
    const YxString& url, bool selfSignedCert, const YxString& smtpUsername, const YxString& smtpPassword, int64_t value)
{
    YxIntArrayMap record;
    if (!enterprise.isNull())
        record.put(kEnterprise, enterprise);
    record.put(kUsername, username);
    record.put(kPassword, password);
    record.putShort(kScope, scope);
    if (!email.isNull())
        record.put(kEmail, email);
    if (ispServerId != -1)
        record.putInt(kIspServerId, ispServerId);
    if (ispType != -1)
        record.putInt(kIspType, ispType);
    if (!url.isNull())
        record.put(kUrl, url);
    if (!smtpUsername.isNull() || !smtpPassword.isNull()) {
        record.put(kSmtpUsername, smtpUsername);
        record.put(kSmtpPassword, smtpPassword);
    }
    if (selfSignedCert)
        record.putBoolean(kSelfSignedCert, true);
    if (value != -1)
        record.putLong(kLoginValue, value);
    record.putBoolean(kLoginAlways, true);
    return sendRecordRequest(instance, address, kAuthenticate, kLogin, record, token, kCallbackLogin, false);
}

YxResult YxClientProvisioningContentHandlerImpl::sendLogout(uint8_t instance, YxTransportDeliveryObserver* observer,
                                                            void* token, const YxTransportAddress* address)
{
    if (!multiplexer_)
        return yx::kUtilityError;
    const YxIntArrayMap record;
    YxObjectPayload payload(record);
    if (observer || !deliveryManager_)
        return multiplexer_->sendData(instance, address, kAuthenticate, kLogout, &payload, observer, token, false,
                                      false, kPriority, false, false, nullptr);
    YxResult found = yx::kOk;
    YxEndpointInfo* info = settings_->getEndpointInfo(instance, address, &found);
    const YxResult r = deliveryManager_->deliverData(instance, address, kAuthenticate, kLogout, &payload, false, false,
                                                     kPriority, false, false, info);
    if (info)
        info->release();
    return r;
}

YxResult YxClientProvisioningContentHandlerImpl::sendGetAvailableConnectors(uint8_t instance, void* token,
                                                                            const YxObjectList& list1,
                                                                            const YxObjectList& list2, bool flag)
{
    YxIntArrayMap record;
    record.putIfNotNull(kConnectorList, list1);
    record.putIfNotNull(kConnectorSecondList, list2);
    record.putBoolean(kConnectorFlag, flag);
    return sendDirectoryRequest(instance, token, nullptr, kGetAvailableConnectors, record,
                                kCallbackAvailableConnectors);
}

YxResult YxClientProvisioningContentHandlerImpl::sendLookupService(uint8_t instance, void* token, int16_t scope,
                                                                   const YxString& name)
{
    YxIntArrayMap record;
    record.putShort(kScope, scope);
    record.put(kName, name);
    return sendDirectoryRequest(instance, token, nullptr, kLookupService, record, kCallbackLookupService);
}

YxResult YxClientProvisioningContentHandlerImpl::sendMarketingMail(uint8_t instance, void* token, const YxString& email)
{
    YxIntArrayMap record;
    record.put(kEmail, email);
    return sendDirectoryRequest(instance, token, nullptr, kSendMarketingMail, record, kCallbackMarketingMail);
}

YxResult YxClientProvisioningContentHandlerImpl::sendAddIspServer(uint8_t instance, void* token,
                                                                  const YxTransportAddress* address,
                                                                  const YxIntArrayMap& settings)
{
    YxIntArrayMap record;
    if (!settings.isNull()) {
        enum Kind { kShortValue, kStringValue, kBooleanValue };
        const struct {
            int32_t key;
            Kind kind;
        } fields[] = {{0x101003, kShortValue},   {0x101005, kStringValue},  {0x10100E, kShortValue},
                      {0x101010, kBooleanValue}, {0x101006, kStringValue},  {0x10100F, kShortValue},
                      {0x10100A, kBooleanValue}, {0x10100B, kBooleanValue}, {0x10100C, kBooleanValue},
                      {0x101004, kStringValue},  {0x10100D, kStringValue},  {0x101007, kStringValue},
                      {0x101009, kStringValue},  {0x101008, kStringValue}};
        for (const auto& f : fields) {
            switch (f.kind) {
                case kShortValue: record.putShort(f.key, settings.getShort(f.key, 0)); break;
                case kBooleanValue: record.putBoolean(f.key, settings.getBoolean(f.key, false)); break;
                case kStringValue: record.put(f.key, settings.getString(f.key)); break;
            }
        }
    }
    return sendDirectoryRequest(instance, token, address, kAddIspServer, record, kCallbackAddIspServer);
}

YxResult YxClientProvisioningContentHandlerImpl::sendValidateURL(uint8_t instance, void* token, const YxString& url,
                                                                 int16_t scope)
{
    if (YxLogger* logger = yx::connection::logger())
        logger->info("Sending a validation of URL");
    YxIntArrayMap record;
    record.put(kUrl, url);
    record.putShort(kAccountScope, scope);
    return sendDirectoryRequest(instance, token, nullptr, kValidateUrl, record, kCallbackValidateUrl);
}

YxResult YxClientProvisioningContentHandlerImpl::sendGetInstanceBrandSettings(uint8_t instance, void* token,
                                                                              const YxString& text)
{
    if (YxLogger* logger = yx::connection::logger())
        logger->info("Sending a sendGetInstanceBrandSettings request");
    YxIntArrayMap record;
    record.put(kBrandText, text);
    return sendDirectoryRequest(instance, token, nullptr, kGetInstanceBrandSettings, record, kCallbackBrandSettings);
}

YxResult YxClientProvisioningContentHandlerImpl::sendUpdateProfile(uint32_t taskId, const YxObject& deviceProfile)
{
    return YxProvisioningContentHandler::sendUpdateProfile(0, nullptr, tokenOf(taskId), nullptr,
                                                           YxTransportProfile(deviceProfile));
}

YxResult YxClientProvisioningContentHandlerImpl::sendAddIspServer(uint32_t taskId, const YxObject& serverMap)
{
    return sendAddIspServer(0, tokenOf(taskId), nullptr,
                            serverMap.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(serverMap) : YxIntArrayMap());
}

YxResult YxClientProvisioningContentHandlerImpl::sendMarketingMail(uint32_t taskId, const YxString& text)
{
    return sendMarketingMail(0, tokenOf(taskId), text);
}

YxResult YxClientProvisioningContentHandlerImpl::sendGetAvailableConnectors(uint32_t taskId,
                                                                            const YxObjectList& connectors, bool flag)
{
    return sendGetAvailableConnectors(0, tokenOf(taskId), YxObjectList(YxObject()), connectors, flag);
}

YxResult YxClientProvisioningContentHandlerImpl::sendLookupService(uint32_t taskId, int16_t service,
                                                                   const YxString& name)
{
    return sendLookupService(0, tokenOf(taskId), service, name);
}

YxResult YxClientProvisioningContentHandlerImpl::sendValidateURL(uint32_t taskId, const YxString& url, int16_t scope)
{
    return sendValidateURL(0, tokenOf(taskId), url, scope);
}

// ---- answers ----

YxResult YxClientProvisioningContentHandlerImpl::responseReceived(void* token, const YxTransportPacketHeader* header,
                                                                  uint16_t contentId, uint16_t commandId,
                                                                  const YxIntArrayMap& record)
{
    const YxError error = record.getError(kError);
    if (contentId == kDirectory) {
        switch (commandId) {
            case kGetAvailableConnectors + 1: getAvailableConnectorsCallback(token, error, record); return yx::kOk;
            case kLookupService + 1: {
                const int16_t scope = record.getShort(kScope, 0);
                if (!error.isNull()) {
                    lookupServiceCallback(token, error, nullptr, scope);
                } else {
                    const YxTransportAddress found(static_cast<uint32_t>(record.getInt(kNocId, -1)),
                                                   static_cast<uint32_t>(record.getInt(kHostId, -1)), 0);
                    lookupServiceCallback(token, error, &found, scope);
                }
                return yx::kOk;
            }
            case kSendMarketingMail + 1: sendMarketingMailCallback(token, error); return yx::kOk;
            case kAddIspServer + 1: getAddIspServerCallback(token, error, record); return yx::kOk;
            case kValidateUrl + 1: validateURLCallback(token, error, record.getString(kUrl)); return yx::kOk;
            case kGetInstanceBrandSettings + 1: getInstanceBrandSettingsCallback(token, error, record); return yx::kOk;
            default: break;
        }
    } else if (contentId == kAuthenticate && commandId == kLoginStatus) {
        const YxTransportAddress& source = header->getSource();
        const YxTransportAddress address(source.getNOCId(), source.getHostId(),
                                         static_cast<uint8_t>(record.getShort(kInstanceId, 0)));
        loginStatusCallback(token, &address, error, record.getList(kRemoteServices),
                            record.getIntArrayMap(kContentParameters), record.getBoolean(kExclusive, false),
                            record.getList(kSecondList));
        return yx::kOk;
    }
    if (YxLogger* logger = yx::connection::logger()) {
        if (contentId == kDirectory || contentId == kAuthenticate)
            logger->warning("Unknown response commandId %ld for contentId %ld", long{commandId}, long{contentId});
        else
            logger->warning("Unknown response contentId %ld for contentId %ld", long{contentId}, long{contentId});
    }
    return yx::kOk;
}

YxResult YxClientProvisioningContentHandlerImpl::dataReceived(void* token, const YxTransportPacketHeader* header,
                                                              uint16_t contentId, uint16_t commandId,
                                                              const YxIntArrayMap& record)
{
    const YxTransportAddress* source = &header->getSource();
    const YxTransportAddress* destination = &header->getDestination();
    YxResult result = yx::kOk;
    if (contentId == kProvision && commandId == kSetMsisdn) {
        result = SetMSISDNNotification(record.deepClone());
    } else if (contentId == kProvision && commandId == kFullDataRecovery) {
        result = fullDataRecoveryNotification(header, token, record);
    } else if (contentId == kProvision && commandId == kWipeDevice) {
        result = wipeDeviceNotification(source, destination);
    } else if (contentId == kAuthenticate && commandId == kLogout) {
        settings_->logout(source, destination);
    } else if (contentId == kAuthenticate && commandId == kReloginRequired) {
        result = reloginRequiredNotification(source, destination, record.getBoolean(kReloginFlag, false),
                                             record.getError(kError));
    } else {
        if (YxLogger* logger = contentId != kProvision ? yx::connection::logger() : nullptr)
            logger->warning("Unknown data commandId %ld for contentId %ld", long{commandId}, long{contentId});
        return YxProvisioningContentHandler::dataReceived(token, header, contentId, commandId, record);
    }
    if (result != kQueued)
        acknowledge(header, token, true, kAckReason);
    return yx::kOk;
}

YxResult YxClientProvisioningContentHandlerImpl::requestReceived(void* token, const YxTransportPacketHeader* header,
                                                                 uint16_t contentId, uint16_t commandId,
                                                                 const YxIntArrayMap& record)
{
    if (contentId == kProvision && commandId == kRenewKey) {
        renewKey(token, header, record);
        return yx::kOk;
    }
    if (contentId == kProvision && commandId == kValidateKey) {
        validateKey(token, header, record);
        return yx::kOk;
    }
    if (contentId == kAuthenticate) {
        if (commandId == kFetchPassword)
            return FetchPasswordNotification(header, token, record);
        if (YxLogger* logger = yx::connection::logger())
            logger->warning("Unknown data commandId %ld for contentId %ld", long{commandId}, long{contentId});
        return yx::kOk;
    }
    return YxProvisioningContentHandler::requestReceived(token, header, contentId, commandId, record);
}

void YxClientProvisioningContentHandlerImpl::doCallBack(void* token, const YxTransportAddress* address,
                                                        const YxError& error, uint16_t callbackId)
{
    switch (callbackId) {
        case kCallbackLookupService: lookupServiceCallback(token, error, nullptr, 0); break;
        case kCallbackLogin:
            loginStatusCallback(token, address, error, YxObjectList(), YxIntArrayMap(), false, YxObjectList());
            break;
        case kCallbackAvailableConnectors: getAvailableConnectorsCallback(token, error, YxIntArrayMap()); break;
        case kCallbackMarketingMail: sendMarketingMailCallback(token, error); break;
        case kCallbackAddIspServer: getAddIspServerCallback(token, error, YxIntArrayMap()); break;
        case kCallbackValidateUrl: validateURLCallback(token, error, YxString(u"")); break;
        case kCallbackBrandSettings: getInstanceBrandSettingsCallback(token, error, YxIntArrayMap()); break;
        default: YxProvisioningContentHandler::doCallBack(token, address, error, callbackId); break;
    }
}

// ---- key renewal ----

void YxClientProvisioningContentHandlerImpl::renewKey(void* token, const YxTransportPacketHeader* header,
                                                      const YxIntArrayMap& record)
{
    const YxTransportAddress& source = header->getSource();
    const YxTransportAddress& local = header->getDestination();
    const uint8_t instance = local.getInstanceId();
    YxIntArrayMap answer;
    const YxBlob peerPublic = record.getBlob(kPublicKey);
    YxBlob peerEphemeral = record.getBlob(kEphemeralKey);
    if (peerEphemeral.isNull())
        peerEphemeral = peerPublic;
    const YxTransportProfile profile = decryptProfile(record.getBlob(kProfile));
    YxResult found = yx::kOk;
    YxEndpointInfo* stored = settings_->getEndpointInfo(instance, &source, &found);
    if (peerPublic.isNull() || profile.isNull()) {
        answer.put(kError, plainError(kErrorKeyExchange));
    } else if (!stored) {
        if (YxLogger* logger = yx::connection::logger())
            logger->warning("No old endpoing information found. Cannot trust this endpoint.");
        answer.put(kError, plainError(kErrorKeyMismatch));
    } else if (!stored->getPublicKey().isNull() && !sameBlob(stored->getPublicKey(), peerPublic)) {
        if (YxLogger* logger = yx::connection::logger())
            logger->error(
                "Endpoint public key mismatch during key-renewal. This may indicate some kind of phising attempt.");
        answer.put(kError, plainError(kErrorKeyMismatch));
    } else {
        YxBlob pair[2];
        const YxBlob staticSecret =
            YxSecurityUtils::generateCurve25519SharedSecret(settings_->getPrivateKey(), peerPublic);
        const YxBlob ephemeralSecret =
            newKeyPair(pair) ? YxSecurityUtils::generateCurve25519SharedSecret(pair[0], peerEphemeral) : YxBlob();
        const YxBlob key = staticSecret.isNull() || ephemeralSecret.isNull()
                               ? YxBlob()
                               : YxSecurityUtils::deriveAESKey(ephemeralSecret, staticSecret, &source, &local);
        // Without random bytes the token would prove nothing: the renewal ends here.
        const YxBlob tokenBytes = securityUtils_ ? securityUtils_->getRandomData(kRenewalTokenSize) : YxBlob();
        const bool random = !tokenBytes.isNull() && tokenBytes.getSize() == kRenewalTokenSize;
        if (YxLogger* logger = random ? nullptr : yx::connection::logger())
            logger->error("Getting random bytes failed.");
        auto* pending = key.isNull() || !random
                            ? nullptr
                            : new YxEndpointInfo(profile, getCodecIntersection(profile, settings_->getProfile()), key,
                                                 peerPublic, YxBlob());
        if (!pending) {
            answer.put(kError, YxError(kErrorInternal, random ? yx::kOutOfMemory : kFailed));
        } else {
            answer.put(kPublicKey, settings_->getPublicKey());
            answer.put(kEphemeralKey, pair[1]);
            answer.put(kProfile, encryptProfile());
            if (EndpointInfoRef* earlier = pendingEndpointInfos_.find(local); earlier && earlier->info)
                earlier->info->release();
            pendingEndpointInfos_.put(local, EndpointInfoRef{pending});
            renewalTokens_.put(local, tokenBytes);
            answer.put(kRenewalToken, tokenBytes);
        }
    }
    if (stored)
        stored->release();
    if (record.containsKey(kRequestId))
        answer.put(kRequestId, record.get(kRequestId));
    sendRecordResponse(header, kProvision, kRenewKeyResponse, answer, token, true, nullptr);
}

void YxClientProvisioningContentHandlerImpl::validateKey(void* token, const YxTransportPacketHeader* header,
                                                         const YxIntArrayMap& record)
{
    const YxTransportAddress& local = header->getDestination();
    YxIntArrayMap answer;
    EndpointInfoRef* pending = pendingEndpointInfos_.find(local);
    YxBlob* storedToken = pending ? renewalTokens_.find(local) : nullptr;
    const YxBlob sent = record.getBlob(kRenewalToken);
    if (!pending || !pending->info) {
        if (YxLogger* logger = yx::connection::logger())
            logger->warning("Temporary endpoint info not found.");
        answer.put(kError, plainError(kErrorRenewalStateMissing));
    } else if (!storedToken || storedToken->isNull()) {
        if (YxLogger* logger = yx::connection::logger())
            logger->warning("Stored provisioning token not found.");
        answer.put(kError, plainError(kErrorRenewalStateMissing));
    }
    if (answer.containsKey(kError) && sent.isNull()) {
        if (YxLogger* logger = yx::connection::logger())
            logger->warning("No token sent by connector.");
        answer.put(kError, plainError(kErrorKeyExchange));
    }
    if (!answer.containsKey(kError)) {
        const YxBlob plain =
            sent.isNull() || !securityUtils_ ? YxBlob() : securityUtils_->decryptAES(pending->info->getKey(), sent);
        if (plain.isNull()) {
            if (YxLogger* logger = yx::connection::logger())
                logger->warning("Decrypting connector encrypted token failed.");
            answer.put(kError, plainError(kErrorKeyExchange));
        } else if (sameBlob(plain, *storedToken)) {
            answer.put(kRenewalToken, plain);
            YxEndpointInfo* info = pending->info;
            settings_->setEndpointInfo(local.getInstanceId(), &header->getSource(), false, info);
            info->release();
            pendingEndpointInfos_.remove(local);
            renewalTokens_.remove(local);
            if (YxLogger* logger = yx::connection::logger())
                logger->info("Successfully changed connector encryption key.");
        } else {
            if (YxLogger* logger = yx::connection::logger())
                logger->warning(
                    "Decrypted connector token does not match clients token. Ecryption key exchange "
                    "failed.");
            answer.put(kError, plainError(kErrorKeyExchange));
        }
    }
    if (record.containsKey(kRequestId))
        answer.put(kRequestId, record.get(kRequestId));
    sendRecordResponse(header, kProvision, kValidateKeyResponse, answer, token, true, nullptr);
}
