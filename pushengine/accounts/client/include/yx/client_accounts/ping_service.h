// The ping account's service: applications register and unregister for server pings, the
// registrations live in the configuration, and pings from the relay reach the applications
// (through task 802, which the IPC ping adapter broadcasts) only for registered ones.
#pragma once

#include <cstdint>

#include "yx/client_accounts/client_service.h"
#include "yx/client_accounts/ping_registrations.h"
#include "yx/transport/transport.h"

class YxClientPingService;
class YxTransportMultiplexer;

namespace yx::ping {
inline constexpr uint16_t kPingServiceId = 0x11C;
inline constexpr uint16_t kPingContent = 4;
inline constexpr uint16_t kRegister = 1, kRegisterResponse = 2, kUnregister = 3, kPing = 3;
inline constexpr uint32_t kTaskRegister = 800, kTaskUnregister = 801, kTaskPingReceived = 802;
// Request keys of the device API, which the server gets as they are.
inline constexpr int32_t kRequestDescription = 20, kRequestKey = 15, kRequestThird = 88, kRequestFourth = 91,
                         kRequestFifth = 92;
// The server's ping message.
inline constexpr int32_t ping_packageList = 0x119000, ping_serviceDescription = 0x11900C, ping_serviceKey = 0x11900D;
inline constexpr uint32_t kRegisterTimeoutMillis = 60000;
}  // namespace yx::ping

class YxPingTransportDeliveryObserver : public YxTransportDeliveryObserver {
public:
    explicit YxPingTransportDeliveryObserver(YxClientPingService* service) : service_(service) {}
    void sendSucceeded(const YxTransportAddress*, void*) override {}
    void sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* peer, void* token) override;
    // The service goes: reports after it find none.
    void disable() { service_ = nullptr; }

private:
    void fail(void* token, uint8_t state);

    YxClientPingService* service_;
};

class YxClientPingService : public YxClientService, public YxTransportContentHandler {
public:
    explicit YxClientPingService(YxClientAccountImpl* account);
    ~YxClientPingService() override;

    bool taskTypeRequiresConnection(uint32_t type) const override;
    void processTask(YxClientTask* task) override;
    void start() override {}
    YxTransportContentHandler* getContentHandler() override { return this; }

    YxResult dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          YxInputStream* in) override;
    YxResult requestReceived(void*, const YxTransportPacketHeader*, uint16_t, uint16_t, YxInputStream*) override
    {
        return yx::kOk;
    }
    YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;

    // The stored registrations; an absent list reads as null.
    YxPingRegisterList getPingRegisterList() const;
    // False when the list could not be stored.
    bool setPingRegisterList(const YxPingRegisterList& list);
    int32_t getPingRegisterListSize() const;
    YxResult sendPingRegister(const YxIntArrayMap& request, uint32_t token);
    YxResult sendPingUnregister(const YxIntArrayMap& request, uint32_t token);
    // Drops the packages no registration stands for: all of them when none is stored, and
    // every entry that is not a map of two strings.
    void filterInvalidPingMessage(YxIntArrayMap& message) const;

    YxPingTransportDeliveryObserver* getDeliveryObserver() const { return observer_; }

private:
    void startRegister(YxClientTask* task);
    void completeRegister(YxClientTask* task);
    void startUnregister(YxClientTask* task);
    void handleRegisterResponse(void* token, const YxTransportPacketHeader* header, const YxIntArrayMap& response);
    YxResult send(bool request, uint16_t commandId, const YxIntArrayMap& record, uint32_t token);
    void logRegistrations() const;

    YxPingTransportDeliveryObserver* observer_ = nullptr;
    YxTransportMultiplexer* multiplexer_ = nullptr;
};

// The device API; each takes the context's lock while it queues its task.
uint32_t YxPingRegister(YxClientPingService* service, const YxString& description, const YxString& key,
                        const YxString& third, const YxString& fourth, const YxString& fifth);
uint32_t YxPingUnregister(YxClientPingService* service, const YxString& description, const YxString& key,
                          const YxString& third, const YxString& fourth);
int32_t YxPingGetRegisterListSize(YxClientPingService* service);
