#include "yx/transport/connector_provisioning_content_handler.h"

#include "transport_log.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/security_utils.h"
#include "yx/transport/endpoint_info.h"
#include "yx/transport/multiplexer.h"
#include "yx/transport/unattended_delivery_manager.h"

using namespace yx::provisioning;

namespace {

constexpr uint8_t kDevicePriority = 1;
constexpr uint8_t kConnectorAckReason = 255;
constexpr YxResult kLoginNotFound = 0xC0010005;

// Text of key `key`, or `fallback` when the record has none.
YxString textOr(const YxIntArrayMap& record, int32_t key, const YxString& fallback)
{
    const YxObject value = record.get(key);
    return value.getType() == YX_TYPE_STRING ? YxString(value) : fallback;
}

void putText(YxIntArrayMap& record, int32_t key, const YxString& text) { record.put(key, text); }

// The connector's description as registration and information update both carry it.
void putConnectorInfo(YxIntArrayMap& record, const YxString& connectorId, const YxString& text85, const YxString& email,
                      const YxString& msisdn, const YxString& text84, const YxString& text83)
{
    putText(record, prov_name, connectorId);
    putText(record, kConnectorText85, text85);
    putText(record, prov_email, email);
    putText(record, prov_MSISDN, msisdn);
    putText(record, kConnectorText84, text84);
    putText(record, kConnectorText83, text83);
}

void putIfText(YxIntArrayMap& record, int32_t key, const YxString& text)
{
    if (!text.isNull())
        record.put(key, text);
}

}  // namespace

YxConnectorProvisioningContentHandler::~YxConnectorProvisioningContentHandler()
{
    pendingLogins_.clear();
    for (auto& entry : pendingEndpointInfos_.entries)
        if (entry.value.info) {
            entry.value.info->release();
            entry.value.info = nullptr;
        }
    pendingEndpointInfos_.entries.clear();
}

// ---- sending ----

YxResult YxConnectorProvisioningContentHandler::sendDirectory(uint8_t instance, void* token, uint16_t commandId,
                                                              const YxIntArrayMap& record, uint16_t callbackId)
{
    return sendRecordRequest(instance, &provisioningAddress_, kDirectory, commandId, record, token, callbackId, false);
}

YxResult YxConnectorProvisioningContentHandler::sendRegisterConnectorWithConnectorId(
    uint8_t instance, void* token, int16_t scope, const YxString& connectorId, const YxString& text85,
    const YxString& email, const YxString& msisdn, const YxString& text84, const YxString& text83,
    const YxString& password, const YxString& text32)
{
    YxIntArrayMap record;
    record.putShort(prov_scope, scope);
    putConnectorInfo(record, connectorId, text85, email, msisdn, text84, text83);
    putIfText(record, prov_password, password);
    putIfText(record, kRegisterText32, text32);
    return sendDirectory(instance, token, kRegisterConnector, record, kCallbackRegisterConnector);
}

YxResult YxConnectorProvisioningContentHandler::sendUpdateConnectorInfo(uint8_t instance, void* token,
                                                                        const YxString& connectorId,
                                                                        const YxString& text85, const YxString& email,
                                                                        const YxString& msisdn, const YxString& text84,
                                                                        const YxString& text83)
{
    YxIntArrayMap record;
    putConnectorInfo(record, connectorId, text85, email, msisdn, text84, text83);
    return sendDirectory(instance, token, kConnectorInfoUpdate, record, kCallbackRegisterConnector);
}

YxResult YxConnectorProvisioningContentHandler::sendUnregisterConnector(uint8_t instance, void* token)
{
    return sendDirectory(instance, token, kUnregisterConnector, YxIntArrayMap(), kCallbackUnregisterConnector);
}

YxResult YxConnectorProvisioningContentHandler::sendAddStagedAccount(uint8_t instance, void* token,
                                                                     const YxString& username, const YxString& msisdn)
{
    YxIntArrayMap record;
    putText(record, prov_username, username);
    putText(record, prov_MSISDN, msisdn);
    return sendDirectory(instance, token, kAddStagedAccount, record, kCallbackAddStagedAccount);
}

YxResult YxConnectorProvisioningContentHandler::sendDeleteStagedAccount(uint8_t instance, void* token,
                                                                        const YxString& msisdn)
{
    YxIntArrayMap record;
    putText(record, prov_MSISDN, msisdn);
    return sendDirectory(instance, token, kDeleteStagedAccount, record, kCallbackDeleteStagedAccount);
}

YxResult YxConnectorProvisioningContentHandler::sendUpdateStagedAccount(uint8_t instance, void* token,
                                                                        const YxString& username,
                                                                        const YxString& msisdn, bool flag)
{
    YxIntArrayMap record;
    putText(record, prov_username, username);
    putText(record, prov_MSISDN, msisdn);
    record.putBoolean(kStagedFlag, flag);
    return sendDirectory(instance, token, kUpdateStagedAccount, record, kCallbackUpdateStagedAccount);
}

YxResult YxConnectorProvisioningContentHandler::sendUpdateAccount(uint8_t instance, void* token, uint32_t nocId,
                                                                  uint32_t hostId, uint8_t instanceId,
                                                                  const YxString& username, const YxString& text29,
                                                                  const YxString& email, const YxObject& object77,
                                                                  const YxObject& object86)
{
    YxIntArrayMap record;
    record.putInt(prov_nocId, static_cast<int32_t>(nocId));
    record.putInt(prov_hostId, static_cast<int32_t>(hostId));
    record.putShort(kInstanceId, instanceId);
    putIfText(record, prov_username, username);
    putIfText(record, kAccountText29, text29);
    putIfText(record, prov_email, email);
    record.putIfNotNull(kAccountObject77, object77);
    record.putIfNotNull(kAccountObject86, object86);
    return sendDirectory(instance, token, kUpdateAccount, record, kCallbackUpdateAccount);
}

YxResult YxConnectorProvisioningContentHandler::sendDeleteAccount(uint8_t instance, void* token, uint32_t nocId,
                                                                  uint32_t hostId, uint8_t instanceId)
{
    YxIntArrayMap record;
    record.putInt(prov_nocId, static_cast<int32_t>(nocId));
    record.putInt(prov_hostId, static_cast<int32_t>(hostId));
    record.putShort(kInstanceId, instanceId);
    return sendDirectory(instance, token, kDeleteAccount, record, kCallbackDeleteAccount);
}

YxResult YxConnectorProvisioningContentHandler::sendRecoverClientList(uint8_t instance, void* token,
                                                                      const YxObjectList& list, const YxObject& map)
{
    YxIntArrayMap record;
    record.put(kRecoveryList, list);
    record.put(prov_stagedAccounts, map);
    return sendDirectory(instance, token, kRecoverClientList, record, kCallbackRecoverClientList);
}

YxResult YxConnectorProvisioningContentHandler::sendToDevice(uint8_t instance, YxTransportDeliveryObserver* observer,
                                                             void* token, const YxTransportAddress* address,
                                                             uint16_t contentId, uint16_t commandId,
                                                             const YxIntArrayMap& record, bool trigger,
                                                             bool urgentTrigger)
{
    if (!multiplexer_ || !address)
        return yx::kUtilityError;
    YxObjectPayload payload(record);
    if (observer || !deliveryManager_)
        return multiplexer_->sendData(instance, address, contentId, commandId, &payload, observer, token, false, false,
                                      kDevicePriority, trigger, urgentTrigger, nullptr);
    YxResult found = yx::kOk;
    YxEndpointInfo* info = settings_ ? settings_->getEndpointInfo(instance, address, &found) : nullptr;
    const YxResult handed = deliveryManager_->deliverData(instance, address, contentId, commandId, &payload, false,
                                                          false, kDevicePriority, trigger, urgentTrigger, info);
    if (info)
        info->release();
    return handed;
}

YxResult YxConnectorProvisioningContentHandler::sendReloginRequired(uint8_t instance,
                                                                    YxTransportDeliveryObserver* observer, void* token,
                                                                    const YxTransportAddress* address, bool flag,
                                                                    const YxError& error)
{
    YxIntArrayMap record;
    record.putBoolean(kReloginFlag, flag);
    record.putIfNotNull(kError, error);
    return sendToDevice(instance, observer, token, address, kAuthenticate, kReloginRequired, record, true, false);
}

YxResult YxConnectorProvisioningContentHandler::sendLogout(uint8_t instance, YxTransportDeliveryObserver* observer,
                                                           void* token, const YxTransportAddress* address)
{
    return sendToDevice(instance, observer, token, address, kAuthenticate, kLogout, YxIntArrayMap(), false, false);
}

YxResult YxConnectorProvisioningContentHandler::sendWipeDevice(uint8_t instance, YxTransportDeliveryObserver* observer,
                                                               void* token, const YxTransportAddress* address)
{
    return sendToDevice(instance, observer, token, address, kProvision, kWipeDevice, YxIntArrayMap(), true, true);
}

YxResult YxConnectorProvisioningContentHandler::sendFullDataRecovery(uint8_t instance, void* token,
                                                                     const YxTransportAddress* address)
{
    return sendRecovery(instance, token, address, YxIntArrayMap());
}

YxResult YxConnectorProvisioningContentHandler::sendFullDataRecovery(uint8_t instance, void* token,
                                                                     const YxTransportAddress* address, int16_t value)
{
    YxIntArrayMap record;
    record.putShort(kRecoveryValue, value);
    return sendRecovery(instance, token, address, record);
}

// Reported as soon as its delivery is acknowledged.
YxResult YxConnectorProvisioningContentHandler::sendRecovery(uint8_t instance, void* token,
                                                             const YxTransportAddress* address,
                                                             const YxIntArrayMap& record)
{
    if (!multiplexer_ || !address)
        return yx::kUtilityError;
    auto* observer = new ProvisioningDeliveryObserver(this, kCallbackFireAndForget);
    if (!observer)
        return yx::kOutOfMemory;
    observers_.push_back(observer);
    const YxResult sent =
        sendToDevice(instance, observer, token, address, kProvision, kFullDataRecovery, record, false, false);
    if (yx::failed(sent))
        observerDone(observer);
    return sent;
}

YxResult YxConnectorProvisioningContentHandler::sendRenewEncryptionKey(uint8_t instance, void* token,
                                                                       const YxTransportAddress* address)
{
    const YxIntArrayMap record = address ? keyExchangeRecord(*address) : YxIntArrayMap(YxObject());
    if (record.isNull())
        return yx::kUtilityError;
    // In the clear and with the trigger flag: the device may have lost the old key.
    return sendRecordRequest(instance, address, kProvision, kRenewKey, record, token, kCallbackRenewKey, true, true);
}

// ---- a device's login ----

void YxConnectorProvisioningContentHandler::handleLogin(void* token, const YxTransportPacketHeader* header,
                                                        const YxIntArrayMap& record)
{
    pendingLogins_.emplace_back(token, *header);
    const YxError error =
        settings_
            ? settings_->login(
                  &header->getSource(), &header->getDestination(), token,
                  textOr(record, kEnterprise, YxString(YxObject())), static_cast<uint16_t>(record.getShort(kScope, -1)),
                  textOr(record, kUsername, YxString(YxObject())), textOr(record, kPassword, YxString(YxObject())),
                  textOr(record, kEmail, YxString(YxObject())), record.getInt(kIspServerId, 0),
                  textOr(record, kUrl, YxString(YxObject())), textOr(record, kSmtpUsername, YxString(YxObject())),
                  textOr(record, kSmtpPassword, YxString(YxObject())))
            : YxError();
    if (!error.isNull() && error.getCode() == 0 && error.getResult() == kLoginNotFinished) {
        yx::transport::log().info("The login is handled asynchronously (token %p)", token);
        return;
    }
    loginComplete(token, error, YxObjectList(), false, YxIntArrayMap(), YxObjectList());
}

YxResult YxConnectorProvisioningContentHandler::loginComplete(void* token, const YxError& error,
                                                              const YxObjectList& services, bool exclusive,
                                                              const YxIntArrayMap& parameters, const YxObjectList& list)
{
    auto pending = pendingLogins_.begin();
    while (pending != pendingLogins_.end() && pending->first != token)
        ++pending;
    if (pending == pendingLogins_.end()) {
        yx::transport::log().warning("loginComplete called with nonexisting login token %p", token);
        return kLoginNotFound;
    }
    const YxTransportPacketHeader request = pending->second;
    pendingLogins_.erase(pending);
    YxIntArrayMap answer;
    answer.putShort(kInstanceId, request.getDestination().getInstanceId());
    answer.putIfNotNull(kError, error);
    answer.putIfNotNull(kRemoteServices, services);
    answer.putIfNotNull(kSecondList, list);
    answer.putIfNotNull(kContentParameters, parameters);
    answer.putBoolean(kExclusive, exclusive);
    return sendRecordResponse(&request, kAuthenticate, kLoginStatus, answer, token, false, nullptr);
}

// ---- receiving ----

YxResult YxConnectorProvisioningContentHandler::requestReceived(void* token, const YxTransportPacketHeader* header,
                                                                uint16_t contentId, uint16_t commandId,
                                                                const YxIntArrayMap& record)
{
    if (contentId == kAuthenticate && commandId == kLogin) {
        handleLogin(token, header, record);
        return yx::kOk;
    }
    yx::transport::log().warning("Unknown request contentId %ld for commandId %ld", long{contentId}, long{commandId});
    return yx::kOk;
}

YxResult YxConnectorProvisioningContentHandler::dataReceived(void* token, const YxTransportPacketHeader* header,
                                                             uint16_t contentId, uint16_t commandId,
                                                             const YxIntArrayMap& record)
{
    if (contentId == kAuthenticate && commandId == kLogout) {
        if (settings_)
            settings_->logout(&header->getSource(), &header->getDestination());
    } else if (contentId == kDirectory && commandId == kConnectorInfoUpdate) {
        connectorInfoNotification(header, token, record);
    } else {
        return YxProvisioningContentHandler::dataReceived(token, header, contentId, commandId, record);
    }
    acknowledge(header, token, true, kConnectorAckReason);
    return yx::kOk;
}

YxResult YxConnectorProvisioningContentHandler::responseReceived(void* token, const YxTransportPacketHeader* header,
                                                                 uint16_t contentId, uint16_t commandId,
                                                                 const YxIntArrayMap& record)
{
    const YxError error = record.getError(kError);
    if (contentId == kDirectory) {
        switch (commandId) {
            case kRegisterConnectorResponse: handleRegisterConnectorResponse(token, header, record); return yx::kOk;
            case kAddStagedAccountResponse:
                addStagedAccountCallback(token, error, textOr(record, kStagedText, YxString(u"")));
                return yx::kOk;
            case kUpdateAccountResponse: updateAccountCallback(token, error); return yx::kOk;
            case kDeleteAccountResponse: deleteAccountCallback(token, error); return yx::kOk;
            case kUnregisterConnectorResponse: unregisterConnectorCallback(token, error); return yx::kOk;
            case kDeleteStagedAccountResponse: deleteStagedAccountCallback(token, error); return yx::kOk;
            case kUpdateStagedAccountResponse:
                updateStagedAccountCallback(token, error, textOr(record, kStagedText, YxString(u"")));
                return yx::kOk;
            case kRecoverClientListResponse:
                recoverClientListCallback(token, error, record.getList(kRecoveryList), record.get(prov_stagedAccounts));
                return yx::kOk;
            default: break;
        }
    } else if (contentId == kProvision && commandId == kRenewKeyResponse) {
        handleRenewalResponse(token, header, record);
        return yx::kOk;
    } else if (contentId == kProvision && commandId == kValidateKeyResponse) {
        handleValidationResponse(token, header, record);
        return yx::kOk;
    }
    yx::transport::log().warning("Unknown response commandId %ld for contentId %ld", long{commandId}, long{contentId});
    return yx::kOk;
}

void YxConnectorProvisioningContentHandler::handleRegisterConnectorResponse(void* token,
                                                                            const YxTransportPacketHeader* header,
                                                                            const YxIntArrayMap& record)
{
    const YxError error = record.getError(kError);
    const int32_t number = error.isNull() ? record.getInt(kConnectorNumber, -1) : -1;
    const YxString text = error.isNull() ? textOr(record, kUrl, YxString(u"")) : YxString(u"");
    const YxTransportAddress& destination = header->getDestination();
    const YxTransportAddress* local = settings_ ? settings_->getLocalAddress() : nullptr;
    if (local && (destination.getNOCId() != local->getNOCId() || destination.getHostId() != local->getHostId())) {
        yx::transport::log().info("received new address in register connector response");
        YxResult found = yx::kOk;
        YxEndpointInfo* relay = settings_->getEndpointInfo(0, nullptr, &found);
        settings_->setRelayInfo(&destination, relay);
        if (relay)
            relay->release();
    }
    registerConnectorCallback(token, error, number, text);
}

void YxConnectorProvisioningContentHandler::handleRenewalResponse(void* token, const YxTransportPacketHeader* header,
                                                                  const YxIntArrayMap& record)
{
    const YxTransportAddress& device = header->getSource();
    const YxTransportAddress& local = header->getDestination();
    YxBlob* stored = ephemeralPrivateKeys_.find(device);
    const YxBlob ephemeralPrivate = stored ? *stored : YxBlob();
    ephemeralPrivateKeys_.remove(device);
    YxError error = record.getError(kError);
    if (error.isNull() && ephemeralPrivate.isNull()) {
        yx::transport::log().error("Private key not found for client.");
        error = keyExchangeError();
    }
    const int32_t* expected = requestIds_.find(device);
    if (error.isNull() && record.containsKey(kRequestId) && (!expected || record.getInt(kRequestId, -1) != *expected)) {
        yx::transport::log().error("Expecting encryption request id %d for client but got %d",
                                   expected ? int{*expected} : -1, static_cast<int>(record.getInt(kRequestId, -1)));
        error = keyExchangeError();
    }
    if (!error.isNull()) {
        renewEncryptionKeyCallback(token, error);
        return;
    }
    const YxBlob peerPublic = record.getBlob(kPublicKey);
    YxBlob peerEphemeral = record.getBlob(kEphemeralKey);
    if (peerEphemeral.isNull())
        peerEphemeral = peerPublic;
    const YxBlob staticSecret = YxSecurityUtils::generateCurve25519SharedSecret(settings_->getPrivateKey(), peerPublic);
    const YxBlob ephemeralSecret = YxSecurityUtils::generateCurve25519SharedSecret(ephemeralPrivate, peerEphemeral);
    const YxBlob key = staticSecret.isNull() || ephemeralSecret.isNull()
                           ? YxBlob()
                           : YxSecurityUtils::deriveAESKey(ephemeralSecret, staticSecret, &local, &device);
    const YxTransportProfile profile = decryptProfile(record.getBlob(kProfile));
    const YxBlob renewalToken = record.getBlob(kRenewalToken);
    if (renewalToken.isNull()) {
        yx::transport::log().error("Encryption token missing from renew encryption response.");
        renewEncryptionKeyCallback(token, keyExchangeError());
        return;
    }
    const YxBlob encryptedToken =
        key.isNull() || !securityUtils_ ? YxBlob() : securityUtils_->encryptAES(key, renewalToken);
    auto* pending = encryptedToken.isNull() || profile.isNull()
                        ? nullptr
                        : new YxEndpointInfo(profile, getCodecIntersection(profile, settings_->getProfile()), key,
                                             peerPublic, YxBlob());
    if (!pending) {
        renewEncryptionKeyCallback(token, keyExchangeError());
        return;
    }
    if (EndpointInfoRef* earlier = pendingEndpointInfos_.find(device); earlier && earlier->info)
        earlier->info->release();
    pendingEndpointInfos_.put(device, EndpointInfoRef{pending});
    ++requestIdCounter_;
    requestIds_.put(device, requestIdCounter_);
    YxIntArrayMap validation;
    validation.putInt(kRequestId, requestIdCounter_);
    validation.put(kRenewalToken, encryptedToken);
    const YxResult sent = sendRecordRequest(local.getInstanceId(), &device, kProvision, kValidateKey, validation, token,
                                            kCallbackValidateKey, false);
    if (yx::failed(sent))
        renewEncryptionKeyCallback(token, YxError(kErrorInternal, sent));
}

void YxConnectorProvisioningContentHandler::handleValidationResponse(void* token, const YxTransportPacketHeader* header,
                                                                     const YxIntArrayMap& record)
{
    const YxTransportAddress& device = header->getSource();
    const int32_t* expected = requestIds_.find(device);
    YxError error;
    if (!expected || record.getInt(kRequestId, -1) != *expected) {
        yx::transport::log().error("Key validation is expecting encryption request id %d for client but got %d",
                                   expected ? int{*expected} : -1, static_cast<int>(record.getInt(kRequestId, -1)));
        error = keyExchangeError();
    } else {
        error = record.getError(kError);
    }
    EndpointInfoRef* pending = pendingEndpointInfos_.find(device);
    YxEndpointInfo* info = pending ? pending->info : nullptr;
    // The exchange ends here either way: its new key is taken or dropped.
    pendingEndpointInfos_.remove(device);
    if (error.isNull() && !info) {
        yx::transport::log().error("Client's temporary endpoint info not found. Encryption key exchange failed.");
        error = keyExchangeError();
    }
    if (error.isNull())
        settings_->setEndpointInfo(header->getDestination().getInstanceId(), &device, false, info);
    if (info)
        info->release();
    renewEncryptionKeyCallback(token, error);
}

void YxConnectorProvisioningContentHandler::doCallBack(void* token, const YxTransportAddress* address,
                                                       const YxError& error, uint16_t callbackId)
{
    switch (callbackId) {
        case kCallbackNackCodeDetails: getNackCodeDetailsCallback(token, error, -1); break;
        case kCallbackRegisterConnector: registerConnectorCallback(token, error, -1, YxString(u"")); break;
        case kCallbackAddStagedAccount: addStagedAccountCallback(token, error, YxString(YxObject())); break;
        case kCallbackUpdateAccount: updateAccountCallback(token, error); break;
        case kCallbackDeleteAccount: deleteAccountCallback(token, error); break;
        case kCallbackUnregisterConnector: unregisterConnectorCallback(token, error); break;
        case kCallbackDeleteStagedAccount: deleteStagedAccountCallback(token, error); break;
        case kCallbackUpdateStagedAccount: updateStagedAccountCallback(token, error, YxString(YxObject())); break;
        case kCallbackRecoverClientList:
            recoverClientListCallback(token, error, YxObjectList(), YxIntArrayMap());
            break;
        case kCallbackRenewKey:
        case kCallbackValidateKey: renewEncryptionKeyCallback(token, error); break;
        case kCallbackFireAndForget: fullDataRecoveryCallback(token, error); break;
        default: YxProvisioningContentHandler::doCallBack(token, address, error, callbackId); break;
    }
}
