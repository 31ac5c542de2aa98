// This platform's client context: the shared platform context over the phone's Wi-Fi and data
// connection, with its device information, the engine's connection and transport managers,
// its accounts and the upgrade handler. Once the network manager runs, the local servers'
// task (31) is queued; its end starts the agent app. What the phone's SMS, calendar, HTTP
// stack, device profile and info file need comes with their own classes.
#pragma once

#include "yx/base/async_socket.h"
#include "yx/platform/common_platform_context.h"
#include "yx/platform/qxv_protected_storage.h"

namespace Kwd::Net::Wifi {
class WifiManager;
}
class YxQXVNetManager;
class YxQXVHTTPClient;

class YxQXVClientPlatformContext : public YxCommonClientPlatformContext, public YxNetworkLinkListener {
public:
    static constexpr uint32_t kStartAsyncServerTask = 31;

    explicit YxQXVClientPlatformContext(void* application);
    ~YxQXVClientPlatformContext() override;

    // The Wi-Fi manager and the HTTP client, then the common start-up; its failure is the result.
    YxResult initialize() override;
    // The common shutdown, then the HTTP client and the Wi-Fi manager.
    void uninitialize() override;

    YxDeviceInformation* createDeviceInformation() override;
    YxClientUpgradeHandler* createPlatformUpgradeHandler() override;
    // The link with Wi-Fi allowed unless the debug file's "allow_wifi_always" says no; a refusal
    // is told to the connection manager at once, and its answer is the result.
    YxResult establishNetworkLinkPlat() override;
    YxResult cancelEstablishNetworkLinkPlat() override;
    YxResult sendSMSPlat(const YxString&, const YxString&) override { return yx::kOk; }
    YxResult reducePlatformNetworkPowerIfPossible() override { return yx::kOk; }
    // "text/html", then "text/plain".
    void getMailContentTypeSupport(YxObjectList& types) override;
    YxString getResourcePath() override { return YxString(u"/Home"); }
    // "data" under the root message folder, made when missing; "/Home/data" when it cannot
    // be. Chosen once: the engine's files never move while it runs.
    YxString getRootDataFilePath() override;
    // The phone's own book's when it has a book and the book names some; else the engine's.
    YxContactCapabilities getContactCapabilities() override;
    // The phone's store of secrets: the accounts seal their connectors' keys in it, and without
    // it a key that arrives before the device's store key exists could not be kept at all.
    YxProtectedStorage* getProtectedStorage() override { return &protectedStorage_; }
    // The port's log collection: the rolled logs of /Home/logs packed for mailing.
    YxObjectList getLogFilePaths(YxResult& result) override;
    YxObjectList getLogDirectories() override;

    void onNetworkLinkEstablished(YxResult result) override;
    void onNetworkLinkLost() override;

protected:
    // Once; the local servers' task follows a manager that started.
    YxResult initNetManager() override;
    void deleteNetManager() override;
    YxClientConnectionManager* createConnectionManager() override;
    YxClientTransportManager* createTransportManager() override;
    YxClientAccount* constructAccount(uint8_t id) override;

private:
    Kwd::Net::Wifi::WifiManager* wifiManager_ = nullptr;
    YxQXVNetManager* qxvNetManager_ = nullptr;
    YxQXVHTTPClient* qxvHttpClient_ = nullptr;
    YxQXVProtectedStorage protectedStorage_;
    YxString rootDataPath_{YxObject()};
};
