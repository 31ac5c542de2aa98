// Content 7, the upgrade service: asks whether a newer engine build exists and turns the
// answer into one of two callbacks. The package itself arrives through the resource data
// transfer, whose reception reports this handler takes for its subclass.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/base/transport_address.h"
#include "yx/transport/data_transfer.h"
#include "yx/transport/transport.h"

#include "yx/transport/upgrade_records.h"

class YxClientUpgradeContentHandler;
class YxTransportMultiplexer;

namespace yx::upgrade {
inline constexpr uint16_t kUpgradeContent = 7;
inline constexpr uint16_t kCheckAvailability = 1, kCheckAvailabilityResponse = 2;
inline constexpr uint16_t kCallbackCheck = 1;
inline constexpr uint32_t kUpgradeServiceHost = 7;
}  // namespace yx::upgrade

// The observer of one check; it goes after its first report.
class UpgradeDeliveryObserver : public YxTransportDeliveryObserver {
public:
    UpgradeDeliveryObserver(YxClientUpgradeContentHandler* handler, uint16_t callbackId)
        : handler_(handler), callbackId_(callbackId)
    {}
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
    void sendSucceeded(const YxTransportAddress* peer, void* token) override;
    void sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* peer, void* token) override;

private:
    YxClientUpgradeContentHandler* handler_;
    uint16_t callbackId_;
};

class YxClientUpgradeContentHandler : public YxTransportContentHandler, public YxDataTransferReceptionObserver {
public:
    YxClientUpgradeContentHandler(YxTransportMultiplexer* multiplexer, YxTransportSettings* settings, uint32_t nocId,
                                  YxAutomatedDataTransferService* dataTransfer);
    ~YxClientUpgradeContentHandler() override;
    YxClientUpgradeContentHandler(const YxClientUpgradeContentHandler&) = delete;
    YxClientUpgradeContentHandler& operator=(const YxClientUpgradeContentHandler&) = delete;

    // The service only answers: a DATA or request is refused unacknowledged.
    YxResult dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          YxInputStream* in) override;
    YxResult requestReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                             YxInputStream* in) override;
    YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;
    virtual void doCallBack(void* token, const YxTransportAddress* address, const YxError& error, uint16_t callbackId);
    virtual const YxTransportAddress* getUpgradeServiceAddress() const { return &upgradeServiceAddress_; }

    // A new request describing the running build, or null.
    virtual YxCheckUpdateAvailabilityRequest* getPlatformCurrentVersion() = 0;
    virtual void checkUpgradeAvailabilityCompletedCallback(void* token,
                                                           const YxCheckUpdateAvailabilityResponse& response) = 0;
    virtual void checkUpgradeAvailabilityFailedCallback(void* token, const YxError& error) = 0;

    YxResult sendCheckUpdateAvailability(uint8_t instance, bool silent, void* token);
    // An observer that reported and goes.
    void observerDone(UpgradeDeliveryObserver* observer);

protected:
    YxTransportMultiplexer* multiplexer_;
    YxTransportSettings* settings_;
    YxAutomatedDataTransferService* dataTransfer_;
    YxTransportAddress upgradeServiceAddress_;

private:
    void handleAvailabilityResponse(void* token, const YxIntArrayMap& record);

    // Observers of checks still out, abandoned with the handler.
    std::vector<UpgradeDeliveryObserver*> observers_;
};
