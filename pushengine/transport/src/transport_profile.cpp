#include "yx/transport/transport_profile.h"

#include <initializer_list>

#include "yx/base/codecs.h"

using namespace yx::profile;

YxTransportProfile::YxTransportProfile(uint16_t profileType, const YxString& name, const YxString& version,
                                       const YxObjectList& codecs)
{
    putShort(kType, static_cast<int16_t>(profileType));
    put(kName, name);
    put(kVersion, version);
    put(kCodecs, codecs);
}

YxObjectList YxTransportProfile::getAllCodecs()
{
    YxObjectList codecs;
    for (uint16_t id : {yx::kCodecZLib, yx::kCodecAES, yx::kCodecHMACSHA1, yx::kCodecHMACMD5})
        codecs.addShort(static_cast<int16_t>(id));
    return codecs;
}

YxTransportProfile YxTransportProfile::createDeviceProfile(
    const YxString& name, const YxString& version, const YxObjectList& codecs, const YxString& mobile,
    const YxString& platformName, const YxString& vendor, const YxString& model, const YxString& platformVersion,
    const YxString& hardwareId, const YxString& brandId, const YxString& locale, const YxString& platformName2,
    const YxString& modelName, const YxString& value107, long triggerPort, const YxString& triggerHeader,
    const YxString& value112)
{
    YxTransportProfile p(kDevice, name, version, codecs);
    p.put(kPlatformName, platformName);
    p.put(kVendor, vendor);
    p.put(kModel, model);
    p.put(kPlatformVersion, platformVersion);
    p.putIfNotNull(kHardwareId, hardwareId);
    p.putIfNotNull(kBrandId, brandId);
    p.putIfNotNull(kLocale, locale);
    p.put(kPlatformName2, platformName2);
    p.putIfNotNull(kModelName, modelName);
    p.put(kMobileNumber, mobile);
    p.putIfNotNull(kDeviceValue107, value107);
    if (triggerPort != -1)
        p.putInt(kTriggerPort, static_cast<int32_t>(triggerPort));
    p.putIfNotNull(kTriggerHeader, triggerHeader);
    p.putIfNotNull(kDeviceValue112, value112);
    return p;
}

YxTransportProfile YxTransportProfile::createConnectorProfile(const YxString& name, const YxString& version,
                                                              const YxString& value152, const YxObjectList& codecs,
                                                              bool flag, const YxString& brandId,
                                                              const YxString& value6, const YxString& value7,
                                                              const YxString& value8)
{
    YxTransportProfile p(kConnector, name, version, codecs);
    if (flag)
        p.putBoolean(kConnectorFlag, true);
    p.putIfNotNull(kConnectorValue, value152);
    p.putIfNotNull(kBrandId, brandId);
    p.putIfNotNull(kPlatformName, value6);
    p.putIfNotNull(kPlatformVersion, value7);
    p.putIfNotNull(kPlatformName2, value8);
    return p;
}

YxTransportProfile YxTransportProfile::createTemporaryClientProfile(const YxString& name, const YxString& version)
{
    return YxTransportProfile(kTemporaryClient, name, version, getAllCodecs());
}

YxTransportProfile YxTransportProfile::createPredefinedServiceProfile(const YxString& name, const YxString& version)
{
    return YxTransportProfile(kPredefinedService, name, version, getAllCodecs());
}

YxTransportProfile YxTransportProfile::createRelayProfile(const YxString& version)
{
    return YxTransportProfile(kRelay, YxString(u"Relay Server"), version, getAllCodecs());
}
