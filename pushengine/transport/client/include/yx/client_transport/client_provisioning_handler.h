// The client's provisioning handler: turns each provisioning outcome into the client's
// state. It finishes or re-runs the context task that started the exchange, completes or
// fails the connect task, keeps what a login returns, and passes the servers' notifications
// to the accounts and the context.
#pragma once

#include "yx/client_transport/client_provisioning_content_handler.h"

class YxClientAccount;
class YxClientContext;
class YxClientTask;
class YxClientTransportManagerImpl;

class YxClientProvisioningHandler : public YxClientProvisioningContentHandlerImpl {
public:
    // The provisional NOC id, until the relay's challenge tells the real one.
    static constexpr uint32_t kProvisionalNocId = 15;
    static constexpr uint32_t kTaskFullDataRecovery = 311;
    static constexpr int32_t kNotifyWipeDevice = 10;
    static constexpr int32_t kNotifyPhoneNumber = 22;
    static constexpr int32_t kErrorWrongTask = 300;
    static constexpr int32_t kErrorRedirect = 308;

    YxClientProvisioningHandler(YxTransportMultiplexer* multiplexer, YxTransportSettings* settings,
                                YxClientTransportManagerImpl* manager);
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // 12 (retry) without error or for codes 100 and 106, else 11 (pause).
    static uint8_t getRelayFailureReason(const YxError& error);

    void relayRegistrationCompleteCallback(const YxError& error) override;
    void relayRegistrationInvalidCallback(const YxError& error) override;
    void relayChallengeInvalidCallback(const YxError& error) override;
    void registerEndpointCallback(void* token, const YxError& error) override;
    void getNackCodeDetailsCallback(void* token, const YxError& error, int32_t code) override;
    void getAvailableConnectorsCallback(void* token, const YxError& error, const YxIntArrayMap& record) override;
    void getAddIspServerCallback(void* token, const YxError& error, const YxIntArrayMap& record) override;
    void validateURLCallback(void* token, const YxError& error, const YxString& url) override;
    void lookupServiceCallback(void* token, const YxError& error, const YxTransportAddress* address,
                               int16_t scope) override;
    void loginStatusCallback(void* token, const YxTransportAddress* address, const YxError& error,
                             const YxObjectList& services, const YxIntArrayMap& parameters, bool exclusive,
                             const YxObjectList& list) override;
    void sendMarketingMailCallback(void* token, const YxError& error) override;
    void getInstanceBrandSettingsCallback(void* token, const YxError& error, const YxIntArrayMap& record) override;
    YxResult reloginRequiredNotification(const YxTransportAddress* source, const YxTransportAddress* destination,
                                         bool flag, const YxError& error) override;
    YxResult wipeDeviceNotification(const YxTransportAddress* source, const YxTransportAddress* destination) override;
    YxResult fullDataRecoveryNotification(const YxTransportPacketHeader* header, void* token,
                                          const YxIntArrayMap& record) override;
    YxResult SetMSISDNNotification(const YxIntArrayMap& record) override;
    YxResult FetchPasswordNotification(const YxTransportPacketHeader* header, void* token,
                                       const YxIntArrayMap& record) override;

private:
    // The live task the token names; null when it is gone or done.
    YxClientTask* liveTask(void* token) const;
    void finish(YxClientTask* task, const YxObject& response, const YxError& error);
    void finishWithError(YxClientTask* task, const char* failure, const YxError& error);
    void failConnect(const char* text, const YxError& error);

    YxClientTransportManagerImpl* manager_;
    YxClientContext* context_;
};
