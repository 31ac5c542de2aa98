// The phone as the connection rules see it: battery, network coverage, the kind of network
// it is registered on, calls, and its identities. The base reacts to changes by switching
// the connection profile type and rescheduling the next connection transition, and drops a
// connected link when coverage goes; a platform class reads the values and reports events.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/result.h"
#include "yx/base/string.h"

class YxClientConnectionManager;
class YxClientContext;
class YxConnectionSettings;

enum YxInformationKey : int32_t {
    Yx_INFORMATION_BATTERY_LEVEL = 0,
    Yx_INFORMATION_NETWORK_COVERAGE = 1,
    Yx_INFORMATION_REGISTERED_NETWORK = 2,
};

// How a value reaches the base: not at all, by polling, or by the platform's events.
enum YxInformationMode : int32_t {
    Yx_INFORMATION_MODE_NONE = 0,
    Yx_INFORMATION_MODE_POLLED = 1,
    Yx_INFORMATION_MODE_EVENTS = 2,
};

enum YxRegisteredNetwork : uint8_t {
    Yx_REGISTERED_NETWORK_NONE = 0,
    Yx_REGISTERED_NETWORK_HOME = 1,
    Yx_REGISTERED_NETWORK_ROAMING = 2,
    Yx_REGISTERED_NETWORK_WIFI = 3,
    Yx_REGISTERED_NETWORK_OTHER = 4,
};

// The platform's network flags.
enum YxNetworkFlag : uint32_t {
    Yx_NETWORK_DATA_SERVICE = 0x1,
    Yx_NETWORK_CALL_SERVICE = 0x2,
    Yx_NETWORK_WIFI_CONNECTED = 0x4,
};

// The SIM's card id and network codes, the codes as decimal text.
class YxSimInfo {
public:
    YxSimInfo() = default;
    YxSimInfo(const YxString& iccId, int32_t mcc, int32_t mnc);

    const YxString& getIccId() const { return iccId_; }
    const YxString& getMcc() const { return mcc_; }
    const YxString& getMnc() const { return mnc_; }

private:
    YxString iccId_;
    YxString mcc_;
    YxString mnc_;
};

class YxDeviceInformation {
public:
    static constexpr int32_t kMinBatteryLevelReconnect = 30;

    YxDeviceInformation() = default;
    virtual ~YxDeviceInformation() = default;
    YxDeviceInformation(const YxDeviceInformation&) = delete;
    YxDeviceInformation& operator=(const YxDeviceInformation&) = delete;

    void initializeDeviceInformation(YxClientConnectionManager* manager, YxConnectionSettings* settings);
    // Starts the platform's observers, then polls or reads each value once.
    void startObservers();

    // Platform events, each under the context's global lock.
    void onBatteryLevelChanged(uint8_t level);
    void onNetworkCoverageChanged(bool hasCoverage, uint32_t detail);
    void onRegisteredNetworkChanged(YxRegisteredNetwork network);

    // Read, process, and queue the next poll.
    virtual void pollBattery();
    virtual void pollNetworkCoverage();
    virtual void pollRegisteredNetwork();

    virtual bool isSmartPowerMgmtEnabled();
    virtual bool isBatteryBad();
    virtual bool isBatteryGood();
    virtual bool wasOldBatteryBad();
    virtual void resetOldBatteryBad();
    virtual int32_t getBatteryLevel() { return batteryLevel_; }
    virtual bool hasNetworkCoverage() { return hasNetworkCoverage_; }
    uint32_t getNetworkCoverageDetail() const { return networkCoverageDetail_; }
    YxRegisteredNetwork getRegisteredNetwork() const { return static_cast<YxRegisteredNetwork>(registeredNetwork_); }

    void processBatteryLevelChanged(uint8_t level);
    void processNetworkCoverageChanged(bool hasCoverage, uint32_t detail);
    void processRegisteredNetworkChanged(YxRegisteredNetwork network);

    // What the platform tells; the base answers "none" or "unsupported".
    virtual YxResult initializeDeviceObservers() = 0;
    virtual bool isPhoneCallActive() { return false; }
    virtual bool isEmergencyCallbackMode() { return false; }
    virtual YxResult makeVoiceCall(const char16_t*) { return yx::kUnsupported; }
    virtual YxResult sendSMS(const char16_t*) { return yx::kUnsupported; }
    virtual YxResult showInBrowser(const char16_t*) { return yx::kUnsupported; }
    virtual YxResult openFileInViewer(const char16_t*) { return yx::kUnsupported; }
    virtual YxString getSerialNumber() { return YxString(); }
    virtual YxString getMobileNumber() { return YxString(); }
    virtual YxString getSubscriberId() { return YxString(); }
    virtual YxIntArrayMap getTimeZoneMap() { return YxIntArrayMap(); }
    virtual YxResult haveTimeZone(bool&) { return yx::kUnsupported; }
    virtual bool getSimInfo(YxSimInfo&) { return false; }
    virtual YxResult setFastDormancyEnabled(bool) { return yx::kUnsupported; }
    virtual int32_t getMinBatteryLevelDisconnect() { return 20; }
    virtual int32_t getMinBatteryLevelReconnect() { return kMinBatteryLevelReconnect; }
    virtual YxInformationMode getDeviceInformationMode(YxInformationKey key) = 0;
    virtual uint32_t getDeviceInformation(YxInformationKey key) = 0;

protected:
    YxClientConnectionManager* getConnectionManager() const { return connectionManager_; }
    YxClientContext* getClientContext() const;
    bool isBatteryBadAt(int32_t level);
    void rescheduleConnection();

private:
    YxClientConnectionManager* connectionManager_ = nullptr;
    YxConnectionSettings* connectionSettings_ = nullptr;
    uint8_t registeredNetwork_ = Yx_REGISTERED_NETWORK_HOME;
    uint8_t batteryLevel_ = 100;
    uint8_t previousBatteryLevel_ = 100;
    bool hasNetworkCoverage_ = true;
    uint32_t networkCoverageDetail_ = 0;
};

// Whether the engine has been set up: an account of the user's, or the system account with
// ping registrations.
bool YxIsProvisioned(YxClientContext* context);
