// The platform HTTP client on kwdhost's HTTP stack, with the phone's data accounts (Wi-Fi
// joined): its requests made on the UI thread and each end it reports recorded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kwd/net/wifi_manager.h"
#include "support/no_wifi_events.h"
#include "task_fixture.h"
#include "yx/platform/qxv_http_client.h"

namespace yx::test {

struct Ended : YxCommonClientHTTPClientListener {
    void onHttpClientRequestComplete(const YxHTTPTransaction& transaction, YxResult result) override
    {
        transactions.push_back(transaction);
        results.push_back(result);
    }
    std::vector<YxHTTPTransaction> transactions;
    std::vector<YxResult> results;
};

class HttpClientOnHost : public PortTest {
protected:
    HttpClientOnHost()
        : PortTest("[storage]\nHome=200000\n[accounts]\nSNS=1:1\nEMail=2:1\nWIFI=3:3\n[wifi]\nssid=HomeAP\n")
    {
        host.Call([this] {
            tasks = std::make_unique<TestContext>();
            wifi = std::make_unique<Kwd::Net::Wifi::WifiManager>();
            wifi->Construct(wifiEvents);
            client = std::make_unique<YxQXVHTTPClient>(tasks.get(), wifi.get());
            client->addListener(&ended);
        });
    }
    ~HttpClientOnHost() override
    {
        host.Call([this] {
            client.reset();
            wifi.reset();
            tasks.reset();
        });
    }
    YxResult request(uint32_t id, const std::string& target, uint32_t parentTask = 0)
    {
        YxResult started = yx::kFailed;
        host.Call([&] {
            started = client->makeRequest(
                YxHTTPTransaction(id, YxString(target.c_str(), -1, YxStringEncoding::UTF8), parentTask));
        });
        return started;
    }
    bool waitForEnds(size_t count)
    {
        return host.WaitFor([&] { return ended.results.size() >= count; }, std::chrono::seconds(10));
    }

    NoWifiEvents wifiEvents;
    Ended ended;
    std::unique_ptr<TestContext> tasks;
    std::unique_ptr<Kwd::Net::Wifi::WifiManager> wifi;
    std::unique_ptr<YxQXVHTTPClient> client;
};

}  // namespace yx::test
