// The device's description the relay keeps (the device profile), and its renewal when the
// phone's locale changes before an account is made.
#include "kwd/system/info.h"
#include "yx/api/client_info_api.h"
#include "yx/base/config_defaults.h"
#include "yx/base/logger.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/core/device_information.h"
#include "yx/platform/qxv_client_platform_context.h"
#include "yx/port/conversions.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/transport/transport_profile.h"

namespace {

YxLogger* profileLog() { return YxLogger::getLogger("sdapi.qxv"); }

YxString systemValue(const char16_t* key)
{
    Kwd::Base::String value;
    if (IsFailed(Kwd::System::SystemInfo::GetValue(Kwd::Base::String(key), value)))
        return YxString(u"");
    return kwdStringToYxString(value);
}

YxString profileText(const YxTransportProfile& profile, int32_t key)
{
    const YxObject value = profile.get(key);
    return YxString(value.getType() == YX_TYPE_STRING ? value : YxObject());
}

bool sameIgnoringCase(const YxString& a, const YxString& b)
{
    return !a.isNull() && !b.isNull() && a.text().equalsIgnoreCase(b.text());
}

// A string that may be null, for the log's %ls.
const char16_t* shown(const YxString& text) { return text.isNull() ? u"" : text.c_str(); }

// What the profile says of this phone, read afresh each time it is built.
struct DeviceFacts {
    YxString platformVersion, model, mobile, imei, locale, clientVersion, triggerHeader, imsi, brandId;
    int32_t triggerPort = 0;
    bool triggersEnabled = false;
};

DeviceFacts gatherDeviceFacts(YxResourceManager& resources, YxDeviceInformation* device, const YxString& model)
{
    namespace config = yx::config;
    DeviceFacts facts;
    facts.platformVersion = systemValue(u"PlatformVersion");
    facts.model = model;
    facts.mobile = device ? device->getMobileNumber() : YxString(u"");
    facts.imei = device ? device->getSerialNumber() : YxString(u"");
    facts.imsi = device ? device->getSubscriberId() : YxString(u"");
    facts.locale = resources.getDeviceLocaleString();
    facts.clientVersion = config::get(resources, config::kBinaryVersion);
    facts.triggerHeader = config::get(resources, config::kTriggerHeader);
    facts.triggerPort = config::get(resources, config::kTriggerPort);
    facts.triggersEnabled = config::get(resources, config::kEnableTrigger);
    YxString siteBrand;
    facts.brandId = YxQXVDruvanConfig().getBrandId(siteBrand) && !siteBrand.isNull() && siteBrand.length() > 0
                        ? siteBrand
                        : config::get(resources, config::kBrandId);
    return facts;
}

int32_t triggerMode(const DeviceFacts& facts)
{
    return facts.triggersEnabled ? YxQXVClientPlatformContext::kTriggerModeSms
                                 : YxQXVClientPlatformContext::kTriggerModeNone;
}

YxTransportProfile newDeviceProfile(const DeviceFacts& f)
{
    const YxString os(YxQXVClientPlatformContext::kOperatingSystem);
    YxTransportProfile profile = YxTransportProfile::createDeviceProfile(
        YxString(YxQXVClientPlatformContext::kProfileName), f.clientVersion, YxTransportProfile::getAllCodecs(),
        f.mobile, os, YxString(YxQXVClientPlatformContext::kVendor), f.model, f.platformVersion, f.imei, f.brandId,
        f.locale, os, f.model, YxString(YxObject()), f.triggerPort, f.triggerHeader, f.imsi);
    profile.putInt(yx::profile::kTriggerUse, triggerMode(f));
    if (YxLogger* log = profileLog())
        log->info(
            "\r\n---DeviceProfile---\r\n  Client Version: %ls\r\n  Mobile: %ls\r\n  Vendor: %ls\r\n  Model: "
            "%ls\r\n  OS: %ls\r\n  HardwareID: %ls\r\n  BrandID: %ls\r\n  Locale: %ls\r\n  TriggerHdr: "
            "%ls\r\n  UseTrigger:%ls\r\n-----------",
            shown(f.clientVersion), shown(f.mobile), YxQXVClientPlatformContext::kVendor, shown(f.model), u"Nuvra",
            shown(f.imei), shown(f.brandId), shown(f.locale), shown(f.triggerHeader),
            f.triggersEnabled ? u"true" : u"false");
    return profile;
}

}  // namespace

YxResult YxQXVClientPlatformContext::createDefaultDeviceProfile(bool force)
{
    YxTransportProfile profile = YxGetDeviceProfileInfo(this);
    YxClientConnectionManager* connection = getConnectionManager();
    if (modelName_.isNull())
        modelName_ = systemValue(u"ModelName");
    const DeviceFacts facts =
        gatherDeviceFacts(*getResourceManager(), connection ? connection->getDeviceInformation() : nullptr, modelName_);
    if (profile.isNull() || force) {
        profile = newDeviceProfile(facts);
    } else {
        if (sameIgnoringCase(profileText(profile, yx::profile::kVersion), facts.clientVersion))
            return yx::kOk;
        profile.put(yx::profile::kBrandId, facts.brandId);
        profile.put(yx::profile::kVersion, facts.clientVersion);
        profile.putInt(yx::profile::kTriggerUse, triggerMode(facts));
        profile.put(yx::profile::kModelName, facts.model);
    }
    if (profile.isNull())
        return yx::kOutOfMemory;
    return YxSetDeviceProfileInfo(this, profile);
}

void YxQXVClientPlatformContext::prepareForAccountCreation()
{
    const YxString stored = profileText(YxGetDeviceProfileInfo(this), yx::profile::kLocale);
    YxResourceManager* resources = getResourceManager();
    const YxString current = resources ? resources->getDeviceLocaleString() : YxString(YxObject());
    if (stored.isNull() || current.isNull() || sameIgnoringCase(stored, current))
        return;
    YxLogger* log = profileLog();
    if (log)
        log->info("locale change detected: old locale %ws, new locale %ws", stored.c_str(), current.c_str());
    const YxResult rebuilt = createDefaultDeviceProfile(true);
    if (yx::failed(rebuilt)) {
        if (log)
            log->error("failed to reset device profile. err=0x%x)", static_cast<unsigned>(rebuilt));
        return;
    }
    YxSendPendingDeviceProfileInfoUpdates(this);
}
