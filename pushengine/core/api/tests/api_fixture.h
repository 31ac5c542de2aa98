// The device API over a context with the real connection manager: accounts are the real
// ones (their records in /Home/cfg.bin, their settings through their mediator), their sync
// services on the recording stores, and the store files are judged by Python.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "connection_fixture.h"
#include "python_judge.h"
#include "sync_platform_fixture.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/transport/endpoint_info.h"

namespace yx::test {

inline constexpr uint16_t kMail = 0x100;
inline constexpr uint16_t kCalendar = 0x101;

class ApiTest : public ConnectionManagerTest {
protected:
    explicit ApiTest(bool realTransport = true) : ConnectionManagerTest("[storage]\nHome=200000\n", realTransport, true)
    {
        std::filesystem::create_directories(hostPath("/Home/acct"));
        ui([&] {
            ctx().dataFolder = u"/Home/acct/";
            ctx().syncPlatform = &platform;
            context->setPaused(false, 0, 0);
            context->calls.clear();
        });
    }
    ~ApiTest() override
    {
        ui([&] {
            for (YxClientAccountImpl* account : accounts)
                ctx().dropAccount(account);
            ctx().syncPlatform = nullptr;
        });
    }
    // A real account with its connector's endpoint, so that it has its settings mediator.
    YxClientAccountImpl* account(const char16_t* connectorType = u"acme")
    {
        YxClientAccountImpl* made = nullptr;
        ui([&] {
            const uint8_t id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                                   YxString(u"user@acme.test"), 7);
            ASSERT_NE(id, 0);
            context->getConfig()->setValue(id, Yx_CFG_ACCOUNT_ENTERPRISE_DISPLAY, YxString(connectorType));
            ASSERT_EQ(context->getConfig()->commit(), yx::kOk);
            made = new YxClientAccountImpl(context.get(), id);
            ctx().adoptAccount(made);
            const YxTransportAddress address(0x1A2B3C, 0x40000010, id);
            made->setEndpointAddress(address);
            const std::string key(16, 'k');
            const YxEndpointInfo info(YxTransportProfile(YxObject()), YxObjectList(YxObject()),
                                      YxBlob(reinterpret_cast<const unsigned char*>(key.data()), 16), YxBlob(),
                                      YxBlob());
            made->setEndpointInfo(address, &info);
        });
        accounts.push_back(made);
        return made;
    }
    // Started as the server confirms it.
    YxClientSyncService* activate(YxClientAccountImpl* owner, uint16_t serviceId)
    {
        ui([&] { EXPECT_EQ(owner->setServiceState(serviceId, 1), yx::kOk); });
        settle();
        settle();
        YxClientSyncService* found = nullptr;
        ui([&] { found = dynamic_cast<YxClientSyncService*>(owner->getActiveServiceById(serviceId)); });
        return found;
    }
    // What the store file holds at each path (store_judge.py's lines).
    std::vector<std::string> judged(const char* file, const std::vector<std::string>& paths)
    {
        std::string command = "store_judge.py '" + hostPath(file) + "'";
        for (const std::string& path : paths)
            command += " '" + path + "'";
        return runPython(command);
    }
    std::string judgedOne(const char* file, const std::string& path)
    {
        return judged(file, std::vector<std::string>{path}).at(0);
    }
    static std::string hexKey(int32_t key)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(key));
        return text;
    }
    // The path of a profile's mode or time in a store entry: weekday or weekend, then in the
    // window or off-peak for a mode.
    static std::string modePath(const std::string& profile, bool weekday, bool offPeak)
    {
        return profile + "/" + hexKey(weekday ? YxConnectionProfile::kWeekdayKey : YxConnectionProfile::kWeekendKey) +
               "/" + hexKey(offPeak ? YxConnectionProfile::kOffPeakKey : YxConnectionProfile::kInWindowKey) + "/" +
               hexKey(YxConnectionProfile::kModeKey);
    }
    static std::string timePath(const std::string& profile, bool weekday, bool start)
    {
        return profile + "/" + hexKey(weekday ? YxConnectionProfile::kWeekdayKey : YxConnectionProfile::kWeekendKey) +
               "/" + hexKey(start ? YxConnectionProfile::kStartTimeKey : YxConnectionProfile::kStopTimeKey);
    }
    static std::string accountEntry(uint8_t id, int32_t key)
    {
        return "accounts/" + std::to_string(id) + "/" + std::to_string(key);
    }

    StoresPlatform platform;
    std::vector<YxClientAccountImpl*> accounts;
};

}  // namespace yx::test
