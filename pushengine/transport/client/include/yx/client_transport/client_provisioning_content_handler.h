// The device's side of the provisioning contents: what it asks of the directory and the
// authentication service, what the servers push to it, and its half of a connector's key
// renewal. Each answer becomes one callback, implemented by the client's handler.
#pragma once

#include <cstdint>

#include "yx/core/connection_services.h"
#include "yx/transport/provisioning_content_handler.h"

namespace yx::provisioning {
inline constexpr uint16_t kGetAvailableConnectors = 1, kLookupService = 3, kSendMarketingMail = 15, kAddIspServer = 17,
                          kValidateUrl = 23, kGetInstanceBrandSettings = 33;
inline constexpr uint16_t kCallbackLookupService = 16, kCallbackLogin = 17, kCallbackAvailableConnectors = 18,
                          kCallbackMarketingMail = 19, kCallbackAddIspServer = 20, kCallbackValidateUrl = 21,
                          kCallbackBrandSettings = 22;
inline constexpr uint32_t kRenewalTokenSize = 256;
}  // namespace yx::provisioning

class YxClientProvisioningContentHandlerImpl : public YxProvisioningContentHandler,
                                               public YxClientProvisioningContentHandler {
public:
    YxClientProvisioningContentHandlerImpl(YxTransportMultiplexer* multiplexer, YxTransportSettings* settings,
                                           uint32_t nocId)
        : YxProvisioningContentHandler(multiplexer, settings, nocId)
    {}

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

    virtual void getAvailableConnectorsCallback(void* token, const YxError& error, const YxIntArrayMap& record) = 0;
    virtual void getAddIspServerCallback(void* token, const YxError& error, const YxIntArrayMap& record) = 0;
    virtual void validateURLCallback(void* token, const YxError& error, const YxString& url) = 0;
    virtual void lookupServiceCallback(void* token, const YxError& error, const YxTransportAddress* address,
                                       int16_t scope) = 0;
    virtual void loginStatusCallback(void* token, const YxTransportAddress* address, const YxError& error,
                                     const YxObjectList& services, const YxIntArrayMap& parameters, bool exclusive,
                                     const YxObjectList& list) = 0;
    virtual void sendMarketingMailCallback(void* token, const YxError& error) = 0;
    virtual void getInstanceBrandSettingsCallback(void* token, const YxError& error, const YxIntArrayMap& record) = 0;
    virtual YxResult reloginRequiredNotification(const YxTransportAddress* source,
                                                 const YxTransportAddress* destination, bool flag,
                                                 const YxError& error) = 0;
    virtual YxResult wipeDeviceNotification(const YxTransportAddress* source,
                                            const YxTransportAddress* destination) = 0;
    virtual YxResult fullDataRecoveryNotification(const YxTransportPacketHeader* header, void* token,
                                                  const YxIntArrayMap& record) = 0;
    virtual YxResult SetMSISDNNotification(const YxIntArrayMap& record) = 0;
    virtual YxResult FetchPasswordNotification(const YxTransportPacketHeader* header, void* token,
                                               const YxIntArrayMap& record) = 0;
    virtual YxResult sendGetAvailableConnectors(uint8_t instance, void* token, const YxObjectList& list1,
                                                const YxObjectList& list2, bool flag);
    virtual YxResult sendLookupService(uint8_t instance, void* token, int16_t scope, const YxString& name);
    virtual YxResult sendMarketingMail(uint8_t instance, void* token, const YxString& email);

    // Null strings and -1 values are left out of the record.
    YxResult sendLogin(uint8_t instance, void* token, const YxTransportAddress* address, const YxString& enterprise,
                       int16_t scope, const YxString& username, const YxString& password, const YxString& email,
                       int32_t ispServerId, int32_t ispType, const YxString& url, bool selfSignedCert,
                       const YxString& smtpUsername, const YxString& smtpPassword, int64_t value);
    YxResult sendLogout(uint8_t instance, YxTransportDeliveryObserver* observer, void* token,
                        const YxTransportAddress* address);
    YxResult sendAddIspServer(uint8_t instance, void* token, const YxTransportAddress* address,
                              const YxIntArrayMap& settings);
    YxResult sendValidateURL(uint8_t instance, void* token, const YxString& url, int16_t scope);
    YxResult sendGetInstanceBrandSettings(uint8_t instance, void* token, const YxString& text);

    // What the client context asks, each carrying its task id as token.
    YxResult sendUpdateProfile(uint32_t taskId, const YxObject& deviceProfile) override;
    YxResult sendAddIspServer(uint32_t taskId, const YxObject& serverMap) override;
    YxResult sendMarketingMail(uint32_t taskId, const YxString& text) override;
    YxResult sendGetAvailableConnectors(uint32_t taskId, const YxObjectList& connectors, bool flag) override;
    YxResult sendLookupService(uint32_t taskId, int16_t service, const YxString& name) override;
    YxResult sendValidateURL(uint32_t taskId, const YxString& url, int16_t scope) override;
    YxResult sendGetInstanceBrandSettings(uint32_t taskId, const YxString& brand) override
    {
        return sendGetInstanceBrandSettings(0, reinterpret_cast<void*>(static_cast<uintptr_t>(taskId)), brand);
    }
    YxTransportAddress* getDirectoryAddress() override { return getProvisioningAddress(); }
    YxResult sendAccountLogout(uint8_t instance, const YxTransportAddress* address) override
    {
        return sendLogout(instance, nullptr, nullptr, address);
    }

    // The task id a token carries, never a pointer.
    static void* tokenOf(uint32_t taskId) { return reinterpret_cast<void*>(uintptr_t{taskId}); }
    static uint32_t taskIdOf(void* token) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token)); }

private:
    void renewKey(void* token, const YxTransportPacketHeader* header, const YxIntArrayMap& record);
    void validateKey(void* token, const YxTransportPacketHeader* header, const YxIntArrayMap& record);
    YxResult sendDirectoryRequest(uint8_t instance, void* token, const YxTransportAddress* address, uint16_t commandId,
                                  const YxIntArrayMap& record, uint16_t callbackId);
};
