// An account with one connector endpoint over the real connection manager, whose
// synchronising services take the stores a test platform gives them.
#pragma once

#include <filesystem>

#include "connection_fixture.h"
#include "sync_platform_fixture.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/transport/endpoint_info.h"

namespace yx::test {

constexpr uint16_t kMailId = 0x100;
constexpr uint16_t kCalendarId = 0x101;
constexpr uint16_t kContactsId = 0x102;
constexpr uint32_t kSyncConnectorHost = 0x40000010;
constexpr uint32_t kSyncRelayNoc = 0x1A2B3C;
constexpr YxResult kBusyResult = 0xC0030006;

class SyncServices : public ConnectionManagerTest {
protected:
    // Without the real transport there is no multiplexer: received packets are not looked up
    // nor acknowledged.
    explicit SyncServices(bool realTransport = true) : ConnectionManagerTest("[storage]\nHome=200000\n", realTransport)
    {
        // The account's data folder, as the platform gives it.
        std::filesystem::create_directories(hostPath("/Home/acct"));
        ui([&] {
            ctx().dataFolder = u"/Home/acct/";
            ctx().syncPlatform = &platform;
            id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                     YxString(u"user@acme.test"), 7);
        });
        start();
    }
    ~SyncServices() override
    {
        ui([&] {
            ctx().dropAccount(account);
            ctx().syncPlatform = nullptr;
        });
    }
    void start()
    {
        ui([&] {
            account = new YxClientAccountImpl(context.get(), id);
            ctx().adoptAccount(account);
            const YxTransportAddress address(kSyncRelayNoc, kSyncConnectorHost, 1);
            account->setEndpointAddress(address);
            const YxEndpointInfo info = connectorEndpointInfo();
            account->setEndpointInfo(address, &info);
        });
    }
    void restart()
    {
        ui([&] { ctx().dropAccount(account); });
        start();
    }
    // Started as the server confirms it.
    void activate(uint16_t serviceId)
    {
        ui([&] { EXPECT_EQ(account->setServiceState(serviceId, 1), yx::kOk); });
        settle();
        settle();
    }
    YxClientSyncService* service(uint16_t serviceId)
    {
        YxClientSyncService* found = nullptr;
        ui([&] { found = dynamic_cast<YxClientSyncService*>(account->getActiveServiceById(serviceId)); });
        return found;
    }
    uint8_t storedState(uint16_t serviceId)
    {
        uint8_t state = 255;
        ui([&] { state = context->getConfig()->getServiceState(id, serviceId); });
        return state;
    }
    bool contactsHeld()
    {
        bool held = false;
        ui([&] {
            const YxObject value = account->getSettingsMediator()
                                       ->getSettingsMediator(kContactsId)
                                       ->getLatestValue(0, 4, nullptr, nullptr);
            held = value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue();
        });
        return held;
    }
    StoresPlatform platform;
    uint8_t id = 0;
    YxClientAccountImpl* account = nullptr;
};

}  // namespace yx::test
