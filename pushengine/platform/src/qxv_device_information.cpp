#include "yx/platform/qxv_device_information.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "kwd/app/app_control.h"
#include "kwd/app/app_manager.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/system/battery.h"
#include "kwd/system/info.h"
#include "kwd/telephony/call_manager.h"
#include "kwd/telephony/sim_info.h"
#include "yx/base/allocator.h"
#include "yx/base/logger.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/core/connection_services.h"
#include "yx/port/conversions.h"
#include "yx/port/qxv_async_socket.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/port/qxv_net_manager.h"

namespace {

YxLogger* log() { return YxLogger::getLogger("plat.qxv"); }

constexpr uint32_t kChargingLevel = 100;
constexpr int kLevelWhenUnknown = 50;
// The platform reads low in this band; raised so that a phone at 18 % is not cut off early.
constexpr int kRaisedBandLow = 16;
constexpr int kRaisedBandHigh = 20;
constexpr int kRaise = 6;

const char* yesNo(bool value) { return value ? "true" : "false"; }

// The debug file's "device" value, which stands in for the platform's.
bool debugDevice(const char16_t* key, YxString& value)
{
    const YxQXVDebugConfig* config = YxQXVDebugConfig::getDebugConfig();
    return config && config->getString(u"device", key, value);
}

bool debugDevice(const char16_t* key, int& value)
{
    const YxQXVDebugConfig* config = YxQXVDebugConfig::getDebugConfig();
    return config && config->getInt(u"device", key, value);
}

// The app control's browser id: the platform names no constant for it.
constexpr const wchar_t* kBrowserAppControl = L"kwd.appcontrol.BROWSER";

struct AppArgument {
    const char16_t* key;
    const char16_t* value;  // may be null
};

// Starts the phone's app serving the operation, without waiting for its answer. An argument
// is "key:value"; one without a value is left out, so the app opens empty (the browser on its
// start page, the composer without a recipient).
YxResult startPhoneApp(const char* what, const wchar_t* appControl, const wchar_t* operation,
                       std::initializer_list<AppArgument> arguments)
{
    const std::unique_ptr<Kwd::App::AppControl> app(
        Kwd::App::AppManager::FindAppControlN(Kwd::Base::String(appControl), Kwd::Base::String(operation)));
    if (!app) {
        if (log())
            log()->warning("%s: the phone has no app for it", what);
        return yx::kUnsupported;
    }
    Kwd::Base::Collection::ArrayList list;
    list.Construct();
    for (const AppArgument& argument : arguments)
        if (argument.value && argument.value[0] != u'\0')
            list.Add(new Kwd::Base::String((std::u16string(argument.key) + u":" + argument.value).c_str()));
    const Kwd::result started = app->Start(&list, nullptr);
    list.RemoveAll(true);
    if (IsFailed(started)) {
        if (log())
            log()->error("%s: the app did not start. Err=%d", what, static_cast<int>(started));
        return yx::kFailed;
    }
    return yx::kOk;
}

}  // namespace

void* YxQXVDeviceInformation::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxQXVDeviceInformation::operator delete(void* block) noexcept { yx_free(block); }

YxQXVDeviceInformation::YxQXVDeviceInformation(Kwd::Net::Wifi::WifiManager* wifiManager, YxQXVNetManager* netManager)
    : wifiManager_(wifiManager), netManager_(netManager)
{}

YxQXVDeviceInformation::~YxQXVDeviceInformation() { delete telephony_; }

YxResult YxQXVDeviceInformation::initializeDeviceObservers()
{
    if (!telephony_) {
        telephony_ = new (std::nothrow) Kwd::Telephony::NetworkManager;
        const Kwd::result r = telephony_ ? telephony_->Construct(this) : Kwd::E_OUT_OF_MEMORY;
        if (IsFailed(r)) {
            if (log())
                log()->error("initializeDeviceObservers failed to construct NetworkManager. Err=%d",
                             static_cast<int>(r));
            delete telephony_;
            telephony_ = nullptr;
        }
    }
    if (wifiManager_ && !wifiListening_) {
        const Kwd::result r = wifiManager_->Construct(*this);
        wifiListening_ = !IsFailed(r);
        if (!wifiListening_ && log())
            log()->error("initializeDeviceObservers failed to construct WifiManager. Err=%d", static_cast<int>(r));
    }
    return yx::kOk;
}

// ---- readings ----

YxInformationMode YxQXVDeviceInformation::getDeviceInformationMode(YxInformationKey key)
{
    return key >= Yx_INFORMATION_BATTERY_LEVEL && key <= Yx_INFORMATION_REGISTERED_NETWORK ? Yx_INFORMATION_MODE_EVENTS
                                                                                           : Yx_INFORMATION_MODE_NONE;
}

uint32_t YxQXVDeviceInformation::getDeviceInformation(YxInformationKey key)
{
    switch (key) {
        case Yx_INFORMATION_BATTERY_LEVEL: return readBatteryLevel();
        case Yx_INFORMATION_NETWORK_COVERAGE: return readNetworkFlags();
        case Yx_INFORMATION_REGISTERED_NETWORK: return readRegisteredNetwork();
    }
    return 0;
}

uint32_t YxQXVDeviceInformation::readBatteryLevel()
{
    bool charging = false;
    if (!IsFailed(Kwd::System::Battery::IsCharging(charging)) && charging) {
        if (log())
            log()->info("Device is in charge mode. We treat battery level as 100");
        return kChargingLevel;
    }
    int level = kLevelWhenUnknown;
    if (IsFailed(Kwd::System::Battery::GetCurrentLevelInPercentage(level)))
        level = kLevelWhenUnknown;
    if (level >= kRaisedBandLow && level <= kRaisedBandHigh)
        level += kRaise;
    if (log())
        log()->info("Battery level is %d", level);
    return static_cast<uint32_t>(level);
}

bool YxQXVDeviceInformation::isWifiConnected() const { return wifiManager_ && wifiManager_->IsConnected(); }

uint32_t YxQXVDeviceInformation::readNetworkFlags()
{
    uint32_t flags = 0;
    Kwd::Telephony::NetworkStatus status;
    if (telephony_ && !IsFailed(telephony_->GetNetworkStatus(status))) {
        if (status.IsDataServiceAvailable())
            flags |= Yx_NETWORK_DATA_SERVICE;
        if (status.IsCallServiceAvailable())
            flags |= Yx_NETWORK_CALL_SERVICE;
    }
    if (isWifiConnected())
        flags |= Yx_NETWORK_WIFI_CONNECTED;
    if (log())
        log()->info("nNetworkFlags = %d", static_cast<int>(flags));
    return flags;
}

uint32_t YxQXVDeviceInformation::readRegisteredNetwork()
{
    if (isWifiConnected())
        return Yx_REGISTERED_NETWORK_WIFI;
    Kwd::Telephony::NetworkStatus status;
    const Kwd::result r = telephony_ ? telephony_->GetNetworkStatus(status) : Kwd::E_INVALID_STATE;
    if (IsFailed(r)) {
        if (log())
            log()->error("GetNetworkStatus failed. Err=%d", static_cast<int>(r));
        return Yx_REGISTERED_NETWORK_NONE;
    }
    noteStatus(status, "GetNetworkStatus");
    if (callService_ && dataService_) {
        if (log())
            log()->info("Registered network is %s.", roaming_ ? "roaming network" : "home network");
        return roaming_ ? Yx_REGISTERED_NETWORK_ROAMING : Yx_REGISTERED_NETWORK_HOME;
    }
    if (log())
        log()->info("Registered network don't have cs/ps service.");
    return Yx_REGISTERED_NETWORK_NONE;
}

void YxQXVDeviceInformation::noteStatus(const Kwd::Telephony::NetworkStatus& status, const char* what)
{
    callService_ = status.IsCallServiceAvailable();
    dataService_ = status.IsDataServiceAvailable();
    roaming_ = status.IsRoaming();
    if (log() && log()->isDebugEnabled())
        log()->debug("%s: hasCallService = %s, hasDataService = %s, isRoaming = %s", what, yesNo(callService_),
                     yesNo(dataService_), yesNo(roaming_));
}

// ---- network changes ----

void YxQXVDeviceInformation::OnTelephonyNetworkStatusChanged(const Kwd::Telephony::NetworkStatus& status)
{
    noteStatus(status, "OnTelephonyNetworkStatusChanged");
    onNetworkStatusChange(false);
}

void YxQXVDeviceInformation::OnWifiActivated(Kwd::result)
{
    if (log())
        log()->info("YxQXVDeviceInformation::OnWifiActivated");
}

void YxQXVDeviceInformation::OnWifiDeactivated(Kwd::result)
{
    if (log())
        log()->info("YxQXVDeviceInformation::OnWifiDeactivated");
}

void YxQXVDeviceInformation::OnWifiConnected(const Kwd::Base::String&, Kwd::result)
{
    if (log())
        log()->info("YxQXVDeviceInformation::OnWifiConnected");
    // A new access point deserves a fresh try even if Wi-Fi failed before.
    if (netManager_)
        netManager_->setPreviousFailedConnectBearer(Kwd::Net::NET_BEARER_NONE);
    onNetworkStatusChange(false);
}

void YxQXVDeviceInformation::OnWifiDisconnected()
{
    if (log())
        log()->info("YxQXVDeviceInformation::OnWifiDisconnected");
    if (relaySocketBearer() == Kwd::Net::NET_BEARER_WIFI)
        onNetworkStatusChange(true);
}

void YxQXVDeviceInformation::onNetworkStatusChange(bool force)
{
    dropConnectionIfNecessary(force);
    const uint32_t flags = readNetworkFlags();
    onNetworkCoverageChanged(flags != 0, flags);
    onRegisteredNetworkChanged(static_cast<YxRegisteredNetwork>(readRegisteredNetwork()));
}

int YxQXVDeviceInformation::relaySocketBearer() const
{
    YxClientConnectionManager* manager = getConnectionManager();
    const YxAsyncSocketSynchronizer* streams = manager ? manager->getSynchronizer() : nullptr;
    // The relay socket comes from the platform's net manager, so it is the platform's socket.
    const auto* socket = dynamic_cast<const YxQXVAsyncSocket*>(streams ? streams->getSocket() : nullptr);
    return socket ? socket->getBearerType() : Kwd::Net::NET_BEARER_NONE;
}

void YxQXVDeviceInformation::dropConnectionIfNecessary(bool force)
{
    YxClientConnectionManager* manager = getConnectionManager();
    if (!manager)
        return;
    if (manager->connectionState == Yx_CONNECTION_STATE_DISCONNECTED ||
        manager->connectionState == Yx_CONNECTION_STATE_DISCONNECTING) {
        if (log())
            log()->info("dropConnectionIfNecessary already disco'd");
        return;
    }
    const YxAsyncSocketSynchronizer* streams = manager->getSynchronizer();
    if (!streams || !streams->getSocket())
        return;
    bool drop = force;
    if (!force) {
        const int bearer = relaySocketBearer();
        const bool wifi = isWifiConnected();
        if (log())
            log()->info("dropConnectionIfNecessary checking socket with bearer %d", bearer);
        const bool packetData = bearer == Kwd::Net::NET_BEARER_PS || bearer == Kwd::Net::NET_BEARER_CS;
        if (packetData && wifi) {
            if (log())
                log()->info("dropConnectionIfNecessary has ps socket, wifi avail, drop ok");
            drop = true;
        } else if (bearer == Kwd::Net::NET_BEARER_WIFI && !wifi) {
            if (log())
                log()->info("dropConnectionIfNecessary has wifi socket, wifi NOT avail, drop ok");
            drop = true;
        } else if (log()) {
            log()->info("dropConnectionIfNecessary keeps existing connection");
        }
    }
    if (!drop)
        return;
    if (log())
        log()->info("dropConnectionIfNecessary dropping connection");
    onNetworkCoverageChanged(false, 0);
}

// ---- the phone's apps ----

YxResult YxQXVDeviceInformation::makeVoiceCall(const char16_t* number)
{
    return startPhoneApp("makeVoiceCall", Kwd::App::APPCONTROL_PROVIDER_CALL, Kwd::App::APPCONTROL_OPERATION_CALL,
                         {{u"tel", number}, {u"type", u"voice"}});
}

YxResult YxQXVDeviceInformation::sendSMS(const char16_t* number)
{
    return startPhoneApp("sendSMS", Kwd::App::APPCONTROL_PROVIDER_MESSAGE, Kwd::App::APPCONTROL_OPERATION_COMPOSE,
                         {{u"type", u"SMS"}, {u"to", number}});
}

YxResult YxQXVDeviceInformation::showInBrowser(const char16_t* url)
{
    return startPhoneApp("showInBrowser", kBrowserAppControl, Kwd::App::APPCONTROL_OPERATION_VIEW, {{u"url", url}});
}

// ---- identities ----

YxString YxQXVDeviceInformation::getSerialNumber()
{
    YxString value;
    if (debugDevice(u"imei", value))
        return value;
    Kwd::Base::String imei;
    const Kwd::result r = Kwd::System::SystemInfo::GetImei(imei);
    if (IsFailed(r)) {
        if (log())
            log()->error("getSerialNumber failed. Err=%d", static_cast<int>(r));
        return YxString();
    }
    value = kwdStringToYxString(imei);
    if (log())
        log()->info("getSerialNumber Success, IMEI=%ws", value.c_str());
    return value;
}

YxString YxQXVDeviceInformation::getMobileNumber()
{
    YxString value;
    if (debugDevice(u"msisdn", value))
        return value;
    Kwd::Base::String number;
    const Kwd::result r = Kwd::System::SystemInfo::GetValue(Kwd::Base::String(u"PhoneNumber"), number);
    if (IsFailed(r)) {
        if (log())
            log()->error("getMobileNumber FAILED (r=%d)", static_cast<int>(r));
        return YxString();
    }
    value = kwdStringToYxString(number);
    if (log())
        log()->info("getMobileNumber SUCCESS, msisdn='%ws'", value.c_str());
    return value;
}

YxString YxQXVDeviceInformation::getSubscriberId()
{
    YxString value;
    if (debugDevice(u"imsi", value))
        return value;
    Kwd::Telephony::SimInfo sim;
    if (!IsFailed(sim.Construct()))
        value = kwdStringToYxString(sim.GetImsi());
    if (value.length() == 0) {
        if (log())
            log()->error("getSubscriberID FAILED");
        return YxString();
    }
    if (log())
        log()->info("getSubscriberId SUCCESS, IMSI='%ws'", value.c_str());
    return value;
}

bool YxQXVDeviceInformation::getSimInfo(YxSimInfo& out)
{
    Kwd::Telephony::SimInfo sim;
    if (IsFailed(sim.Construct())) {
        if (log())
            log()->error("GetIccId FAILED");
        return false;
    }
    const YxString iccId = kwdStringToYxString(sim.GetIccId());
    int mcc = sim.GetMcc();
    int mnc = sim.GetMnc();
    if (log()) {
        log()->info("GetIccId SUCCESS, iccId='%ws'", iccId.c_str());
        log()->info("GetMcc SUCCESS, mcc='%d'", mcc);
        log()->info("GetMnc SUCCESS, mnc='%d'", mnc);
    }
    debugDevice(u"mcc", mcc);
    debugDevice(u"mnc", mnc);
    // A code the card does not hold readably is no code: "-1" would pass for a network.
    if (mcc < 0 || mnc < 0) {
        if (log())
            log()->error("GetMcc or GetMnc FAILED");
        return false;
    }
    out = YxSimInfo(iccId, mcc, mnc);
    return true;
}

// ---- calls, time zone, radio ----

bool YxQXVDeviceInformation::isPhoneCallActive()
{
    Kwd::Telephony::CallManager calls;
    const Kwd::result r = calls.Construct();
    if (IsFailed(r)) {
        if (log())
            log()->error("isPhoneCallActive failed to init CallManager. Err=%d", static_cast<int>(r));
        return false;
    }
    const bool active = calls.GetCurrentCallType() == Kwd::Telephony::TYPE_VOICE &&
                        calls.GetCurrentCallStatus() == Kwd::Telephony::CALL_STATUS_COMMUNICATING;
    if (log())
        log()->info("isPhoneCallActive = %d", active ? 1 : 0);
    return active;
}

YxResult YxQXVDeviceInformation::haveTimeZone(bool& have)
{
    have = true;
    return yx::kOk;
}

YxResult YxQXVDeviceInformation::setFastDormancyEnabled(bool)
{
    const Kwd::Net::NetConnection* connection = netManager_ ? netManager_->getNetConnection() : nullptr;
    const Kwd::Net::NetConnectionInfo* info = connection ? connection->GetNetConnectionInfo() : nullptr;
    if (!info) {
        if (log())
            log()->info("setFastDormancyEnabled called when no network is available - ignoring");
    } else if (info->GetBearerType() == Kwd::Net::NET_BEARER_WIFI) {
        if (log())
            log()->info("setFastDormancyEnabled called when we are using wi-fi connection - ignoring");
    }
    return yx::kOk;
}
