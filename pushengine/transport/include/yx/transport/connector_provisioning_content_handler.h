// The connector's side of the provisioning contents: what a connector built on this library
// asks of the directory (its registration, its staged and live accounts, the recovery of
// its client list), how it answers a device's login, what it pushes to devices, and its
// half of a key renewal. Every outcome is a callback a connector implements.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "yx/transport/packet_header.h"
#include "yx/transport/provisioning_content_handler.h"

namespace yx::provisioning {
inline constexpr uint16_t kRegisterConnector = 5, kRegisterConnectorResponse = 6, kAddStagedAccount = 7,
                          kAddStagedAccountResponse = 8, kUpdateAccount = 9, kUpdateAccountResponse = 10,
                          kDeleteAccount = 11, kDeleteAccountResponse = 12, kUnregisterConnector = 13,
                          kUnregisterConnectorResponse = 14, kDeleteStagedAccount = 19,
                          kDeleteStagedAccountResponse = 20, kUpdateStagedAccount = 21,
                          kUpdateStagedAccountResponse = 22, kRecoverClientList = 27, kRecoverClientListResponse = 28,
                          kConnectorInfoUpdate = 31;
inline constexpr int32_t prov_scope = 10, prov_name = 11, prov_email = 12, prov_password = 15, prov_nocId = 16,
                         prov_hostId = 17, prov_username = 20, prov_url = 24, prov_MSISDN = 26,
                         prov_stagedAccounts = 27;
inline constexpr int32_t kConnectorNumber = 18, kAccountText29 = 29, kRegisterText32 = 32, kStagedText = 37,
                         kStagedFlag = 61, kRecoveryList = 71, kRecoveryValue = 76, kAccountObject77 = 77,
                         kConnectorText83 = 83, kConnectorText84 = 84, kConnectorText85 = 85, kAccountObject86 = 86;
inline constexpr uint16_t kCallbackRegisterConnector = 4, kCallbackAddStagedAccount = 5, kCallbackUpdateAccount = 6,
                          kCallbackDeleteAccount = 7, kCallbackUnregisterConnector = 8,
                          kCallbackDeleteStagedAccount = 9, kCallbackUpdateStagedAccount = 10,
                          kCallbackRecoverClientList = 12, kCallbackRenewKey = 13, kCallbackValidateKey = 14;
inline constexpr YxResult kLoginNotFinished = 0x00010002;
}  // namespace yx::provisioning

class YxConnectorProvisioningContentHandler : public YxProvisioningContentHandler {
public:
    YxConnectorProvisioningContentHandler(YxTransportMultiplexer* multiplexer, YxTransportSettings* settings,
                                          uint32_t nocId)
        : YxProvisioningContentHandler(multiplexer, settings, nocId)
    {}
    ~YxConnectorProvisioningContentHandler() override;

    using YxProvisioningContentHandler::dataReceived;
    using YxProvisioningContentHandler::requestReceived;
    using YxProvisioningContentHandler::responseReceived;
    YxResult dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          const YxIntArrayMap& record) override;
    YxResult requestReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                             const YxIntArrayMap& record) override;
    YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, const YxIntArrayMap& record) override;
    void doCallBack(void* token, const YxTransportAddress* address, const YxError& error, uint16_t callbackId) override;

    // ---- the outcomes, the connector's to implement ----
    virtual void registerConnectorCallback(void* token, const YxError& error, int32_t number, const YxString& text) = 0;
    virtual void unregisterConnectorCallback(void* token, const YxError& error) = 0;
    virtual void addStagedAccountCallback(void* token, const YxError& error, const YxString& text) = 0;
    virtual void updateAccountCallback(void* token, const YxError& error) = 0;
    virtual void deleteAccountCallback(void* token, const YxError& error) = 0;
    virtual void deleteStagedAccountCallback(void* token, const YxError& error) = 0;
    virtual void updateStagedAccountCallback(void* token, const YxError& error, const YxString& text) = 0;
    virtual void recoverClientListCallback(void* token, const YxError& error, const YxObjectList& list,
                                           const YxObject& map) = 0;
    virtual void renewEncryptionKeyCallback(void* token, const YxError& error) = 0;
    virtual void fullDataRecoveryCallback(void* token, const YxError& error) = 0;
    virtual void connectorInfoNotification(const YxTransportPacketHeader* header, void* token,
                                           const YxIntArrayMap& record) = 0;

    // ---- requests to the directory ----
    YxResult sendRegisterConnectorWithConnectorId(uint8_t instance, void* token, int16_t scope,
                                                  const YxString& connectorId, const YxString& text85,
                                                  const YxString& email, const YxString& msisdn, const YxString& text84,
                                                  const YxString& text83, const YxString& password,
                                                  const YxString& text32);
    YxResult sendUpdateConnectorInfo(uint8_t instance, void* token, const YxString& connectorId, const YxString& text85,
                                     const YxString& email, const YxString& msisdn, const YxString& text84,
                                     const YxString& text83);
    YxResult sendUnregisterConnector(uint8_t instance, void* token);
    YxResult sendAddStagedAccount(uint8_t instance, void* token, const YxString& username, const YxString& msisdn);
    YxResult sendDeleteStagedAccount(uint8_t instance, void* token, const YxString& msisdn);
    YxResult sendUpdateStagedAccount(uint8_t instance, void* token, const YxString& username, const YxString& msisdn,
                                     bool flag);
    YxResult sendUpdateAccount(uint8_t instance, void* token, uint32_t nocId, uint32_t hostId, uint8_t instanceId,
                               const YxString& username, const YxString& text29, const YxString& email,
                               const YxObject& object77, const YxObject& object86);
    YxResult sendDeleteAccount(uint8_t instance, void* token, uint32_t nocId, uint32_t hostId, uint8_t instanceId);
    YxResult sendRecoverClientList(uint8_t instance, void* token, const YxObjectList& list, const YxObject& map);

    // ---- messages to a device ----
    YxResult sendReloginRequired(uint8_t instance, YxTransportDeliveryObserver* observer, void* token,
                                 const YxTransportAddress* address, bool flag, const YxError& error);
    YxResult sendLogout(uint8_t instance, YxTransportDeliveryObserver* observer, void* token,
                        const YxTransportAddress* address);
    YxResult sendWipeDevice(uint8_t instance, YxTransportDeliveryObserver* observer, void* token,
                            const YxTransportAddress* address);
    YxResult sendFullDataRecovery(uint8_t instance, void* token, const YxTransportAddress* address);
    YxResult sendFullDataRecovery(uint8_t instance, void* token, const YxTransportAddress* address, int16_t value);
    YxResult sendRenewEncryptionKey(uint8_t instance, void* token, const YxTransportAddress* address);

    // ---- a device's login ----
    // Answers the login of `token` with "Login status"; 0xC0010005 for a token not pending.
    YxResult loginComplete(void* token, const YxError& error, const YxObjectList& services, bool exclusive,
                           const YxIntArrayMap& parameters, const YxObjectList& list);

private:
    YxResult sendDirectory(uint8_t instance, void* token, uint16_t commandId, const YxIntArrayMap& record,
                           uint16_t callbackId);
    YxResult sendToDevice(uint8_t instance, YxTransportDeliveryObserver* observer, void* token,
                          const YxTransportAddress* address, uint16_t contentId, uint16_t commandId,
                          const YxIntArrayMap& record, bool trigger, bool urgentTrigger);
    YxResult sendRecovery(uint8_t instance, void* token, const YxTransportAddress* address,
                          const YxIntArrayMap& record);
    void handleLogin(void* token, const YxTransportPacketHeader* header, const YxIntArrayMap& record);
    void handleRegisterConnectorResponse(void* token, const YxTransportPacketHeader* header,
                                         const YxIntArrayMap& record);
    void handleRenewalResponse(void* token, const YxTransportPacketHeader* header, const YxIntArrayMap& record);
    void handleValidationResponse(void* token, const YxTransportPacketHeader* header, const YxIntArrayMap& record);

    // Pending logins: the login request's token and a copy of its header.
    std::vector<std::pair<void*, YxTransportPacketHeader>> pendingLogins_;
};
