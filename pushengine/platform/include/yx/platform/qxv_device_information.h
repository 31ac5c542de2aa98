// The device information over the app platform: the battery, the cellular network's status
// and Wi-Fi, the current call, the SIM and the phone's identities, with the debug file's
// "device" section in front of the identities. A network change drops a relay link that no
// longer runs on the best bearer, then reports coverage and the registered network afresh.
// Calls, messages and web pages a client asks for open in the phone's own apps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kwd/net/wifi_manager.h"
#include "kwd/telephony/network_manager.h"
#include "yx/core/device_information.h"

class YxQXVNetManager;

class YxQXVDeviceInformation : public YxDeviceInformation,
                               public Kwd::Telephony::ITelephonyNetworkEventListener,
                               public Kwd::Net::Wifi::IWifiManagerEventListener {
public:
    static constexpr int32_t kMinBatteryLevelDisconnect = 15;

    // Neither is owned and either may be null: a phone without Wi-Fi, or no data connection
    // to tell of a Wi-Fi join. The Wi-Fi manager is constructed here, with this as listener.
    YxQXVDeviceInformation(Kwd::Net::Wifi::WifiManager* wifiManager, YxQXVNetManager* netManager);
    ~YxQXVDeviceInformation() override;
    YxQXVDeviceInformation(const YxQXVDeviceInformation&) = delete;
    YxQXVDeviceInformation& operator=(const YxQXVDeviceInformation&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    YxResult initializeDeviceObservers() override;
    bool isPhoneCallActive() override;
    // The phone's call, messaging and browser apps, started through their app controls:
    // Unsupported when the phone has no such app, Failed when it would not start.
    YxResult makeVoiceCall(const char16_t* number) override;
    YxResult sendSMS(const char16_t* number) override;
    YxResult showInBrowser(const char16_t* url) override;
    YxString getSerialNumber() override;
    YxString getMobileNumber() override;
    YxString getSubscriberId() override;
    YxResult haveTimeZone(bool& have) override;
    bool getSimInfo(YxSimInfo& out) override;
    YxResult setFastDormancyEnabled(bool enabled) override;
    int32_t getMinBatteryLevelDisconnect() override { return kMinBatteryLevelDisconnect; }
    YxInformationMode getDeviceInformationMode(YxInformationKey key) override;
    uint32_t getDeviceInformation(YxInformationKey key) override;

    // Drops a link on the wrong bearer, then reports coverage and the network afresh.
    void onNetworkStatusChange(bool force);
    // Ends a connected link that runs on packet data while Wi-Fi is joined, or on Wi-Fi
    // while it is not; `force` ends it whatever its bearer.
    void dropConnectionIfNecessary(bool force);

    // The platform's events.
    void OnTelephonyNetworkStatusChanged(const Kwd::Telephony::NetworkStatus& status) override;
    void OnWifiActivated(Kwd::result r) override;
    void OnWifiDeactivated(Kwd::result r) override;
    void OnWifiConnected(const Kwd::Base::String& ssid, Kwd::result r) override;
    void OnWifiDisconnected() override;
    void OnWifiRssiChanged(long) override {}
    void OnWifiScanCompletedN(const Kwd::Base::Collection::IList*, Kwd::result) override {}

private:
    uint32_t readBatteryLevel();
    uint32_t readNetworkFlags();
    uint32_t readRegisteredNetwork();
    void noteStatus(const Kwd::Telephony::NetworkStatus& status, const char* what);
    bool isWifiConnected() const;
    // The bearer of the relay link's socket; none when there is no link.
    int relaySocketBearer() const;

    Kwd::Telephony::NetworkManager* telephony_ = nullptr;  // owned
    Kwd::Net::Wifi::WifiManager* wifiManager_;             // not owned
    YxQXVNetManager* netManager_;                          // not owned
    bool wifiListening_ = false;
    bool callService_ = false;
    bool dataService_ = false;
    bool roaming_ = false;
};
