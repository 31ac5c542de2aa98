// The client's hub of the relay link: it builds the transport settings and the multiplexer
// over the connection manager's streams, keeps the connection manager's activity and
// keep-alive bookkeeping current from the traffic, acts on the relay's refusals per
// account, routes every payload no other handler claims to the account service that owns
// its content id, and finishes context tasks by the delivery of what they sent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/error.h"
#include "yx/core/connection_services.h"
#include "yx/transport/transport.h"

class YxClientAccount;
class YxClientContext;
class YxClientProvisioningHandler;
class YxClientDiagnosticDataProvider;
class YxSimpleDataTransferServiceProvider;
class YxAutomatedDataTransferServiceProvider;
class YxAutomatedDataTransferServiceImpl;
class YxAutomatedDataTransferServiceTemporaryFileCreator;
class YxClientStatisticsContentHandler;
class YxClientTransportManagerImpl;
class YxClientTransportSettings;
class YxSecurityUtils;
class YxTransportMultiplexer;

// For sends whose outcome does not matter.
class YxClientTransportDeliveryObserver : public YxTransportDeliveryObserver {
public:
    explicit YxClientTransportDeliveryObserver(YxClientTransportManagerImpl* manager) : manager_(manager) {}
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
    void sendSucceeded(const YxTransportAddress*, void*) override {}
    void sendFailed(const YxTransportAddress*, void*, uint8_t) override {}
    void sendTimedOut(const YxTransportAddress*, void*) override {}

private:
    YxClientTransportManagerImpl* manager_;
};

// The delivery token is the id of a context task, which the outcome finishes.
class YxClientTaskTransportDeliveryObserver : public YxTransportDeliveryObserver {
public:
    explicit YxClientTaskTransportDeliveryObserver(YxClientTransportManagerImpl* manager) : manager_(manager) {}
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
    void sendSucceeded(const YxTransportAddress* peer, void* token) override;
    void sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* peer, void* token) override;

private:
    void finish(void* token, uint8_t state, const char* outcome);
    YxClientTransportManagerImpl* manager_;
};

// The multiplexer's default handler: hands a payload to the service of its account that owns
// the content id, or refuses it with the reason the relay passes on to the connector.
class YxClientTransportContentHandler : public YxTransportContentHandler {
public:
    explicit YxClientTransportContentHandler(YxClientTransportManagerImpl* manager) : manager_(manager) {}
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
    YxResult dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          YxInputStream* in) override;
    YxResult requestReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                             YxInputStream* in) override;
    YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;

private:
    enum Style { kData, kRequest, kResponse };
    YxResult route(Style style, void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                   uint16_t commandId, YxInputStream* in);
    void acknowledge(const YxTransportPacketHeader* header, void* token, bool positive, uint8_t reason);
    YxClientTransportManagerImpl* manager_;
};

class YxClientTransportManagerImpl : public YxClientTransportManager,
                                     public YxTransportTrafficObserver,
                                     public YxTransportStatusProvider {
public:
    static constexpr uint32_t kDeliveryTimeoutMillis = 120000;
    static constexpr uint32_t kPartialAckIntervalMillis = 10000;
    static constexpr uint32_t kReceiveRetentionMillis = 1800000;
    static constexpr uint32_t kDefaultKeepaliveTimeoutMillis = 60000;
    static constexpr uint32_t kDeferredRemovalDelayMillis = 2000;
    // The device profile's entry for the input buffer the multiplexer may count on.
    static constexpr int32_t kProfileInputCapacityKey = 202;
    // The account task that takes a STATUS packet's news, and the one a relogin cancels
    // when no connector ping is pending.
    static constexpr uint32_t kTaskStatusReceived = 307;
    static constexpr uint32_t kTaskConnectorLoginCheck = 315;
    // An error code that ends the account's login for good.
    static constexpr int32_t kErrorCertificateRefused = 510;

    explicit YxClientTransportManagerImpl(YxClientContext* context);
    ~YxClientTransportManagerImpl() override;
    YxClientTransportManagerImpl(const YxClientTransportManagerImpl&) = delete;
    YxClientTransportManagerImpl& operator=(const YxClientTransportManagerImpl&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    YxResult initialize() override;
    YxClientContext* getContext() const { return context_; }
    YxTransportMultiplexer* getMultiplexer() override { return multiplexer_; }
    YxTransportSettings* getTransportSettings() override;
    YxClientProvisioningContentHandler* getProvisioningHandler() override;
    // The relay registration and the accounts' logins; null without a multiplexer.
    YxClientProvisioningHandler* getClientProvisioningHandler() const { return provisioningHandler_; }
    YxClientUpgradeHandler* getUpgradeHandler() override { return upgradeHandler_; }
    YxTransportDeliveryObserver* getDeliveryObserver() const { return deliveryObserver_; }
    YxTransportDeliveryObserver* getTaskDeliveryObserver() const { return taskDeliveryObserver_; }
    bool isLinkReady() override;
    void updateLinkKeepAliveTimeout() override;
    void setConnectionAvailableToDataProvider(bool available) override;
    // The relay-side data transfers: content 254's handler and the resource service (content 6)
    // with the peer (NOC 15, host 7, instance 0); null without a relay link.
    YxSimpleDataTransferServiceProvider* getSimpleDataTransferProvider() const { return simpleDataTransferProvider_; }
    YxAutomatedDataTransferServiceProvider* getAutomatedDataTransferProvider() const
    {
        return automatedDataTransferProvider_;
    }
    YxAutomatedDataTransferServiceImpl* getResourceDataTransferService();

    // Traffic the multiplexer reports.
    void dataReceived(const YxTransportPacketHeader* header, uint16_t packetId, uint8_t nackReason, uint16_t flags,
                      uint16_t contentId, uint16_t commandId) override;
    void dataSent(const YxTransportPacketHeader* header, uint16_t packetId, uint16_t flags, uint16_t contentId,
                  uint16_t commandId) override;
    void statusReceived(const YxTransportPacketHeader* header, bool dataAvailable, bool paused) override;
    void keepaliveSendSucceeded(bool answered) override;
    bool isPaused(uint8_t instanceId, const YxTransportAddress* peer) override;
    bool isDataAvailable(uint8_t, const YxTransportAddress*) override { return true; }

    void keepaliveSucceeded();
    void keepaliveTimedOut();
    // `error` null when there is none.
    void execReloginRequired(YxClientAccount* account, bool silent, const YxError* error);

    // The account whose relay instance is the id, removed ones included; null when none.
    YxClientAccount* findAccount(uint8_t instanceId) const;
    static bool isPausedState(int32_t pauseState) { return pauseState == 1 || pauseState == 2; }

private:
    void handleNack(YxClientAccount* account, uint8_t reason);
    void createDataTransferProviders();
    void startRemoval(YxClientAccount* account, uint8_t reason);

    YxClientContext* context_;
    YxClientTransportDeliveryObserver* deliveryObserver_ = nullptr;
    YxClientTaskTransportDeliveryObserver* taskDeliveryObserver_ = nullptr;
    YxClientTransportContentHandler* contentHandler_ = nullptr;
    YxClientTransportDeliveryObserver* secondDeliveryObserver_ = nullptr;
    YxSecurityUtils* securityUtils_ = nullptr;
    YxClientTransportSettings* transportSettings_ = nullptr;
    YxTransportMultiplexer* multiplexer_ = nullptr;
    YxClientProvisioningHandler* provisioningHandler_ = nullptr;
    YxClientUpgradeHandler* upgradeHandler_ = nullptr;
    YxClientDiagnosticDataProvider* diagnosticDataProvider_ = nullptr;
    YxClientStatisticsContentHandler* statisticsContentHandler_ = nullptr;
    YxSimpleDataTransferServiceProvider* simpleDataTransferProvider_ = nullptr;
    YxAutomatedDataTransferServiceTemporaryFileCreator* transferFileCreator_ = nullptr;
    YxAutomatedDataTransferServiceProvider* automatedDataTransferProvider_ = nullptr;
};
