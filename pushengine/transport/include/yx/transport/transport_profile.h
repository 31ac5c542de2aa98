// The typed record that describes an endpoint to the relay: its kind, name, software version,
// the codecs it speaks and, for a device, what it is and where its triggers go.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"

namespace yx::profile {
inline constexpr int32_t kType = 1, kName = 2, kVersion = 3, kBrandId = 5, kPlatformName = 6, kPlatformVersion = 7,
                         kPlatformName2 = 8, kVendor = 102, kModel = 103, kHardwareId = 104, kMobileNumber = 105,
                         kLocale = 106, kDeviceValue107 = 107, kTriggerPort = 108, kTriggerUse = 109, kModelName = 110,
                         kTriggerHeader = 111, kDeviceValue112 = 112, kConnectorFlag = 150, kConnectorValue = 152,
                         kCodecs = 200, kInputBufferCapacity = 202;
inline constexpr uint16_t kRelay = 0, kDevice = 1, kConnector = 2, kTemporaryClient = 3, kPredefinedService = 4;
}  // namespace yx::profile

class YxTransportProfile : public YxIntArrayMap {
public:
    YxTransportProfile() = default;
    explicit YxTransportProfile(const YxObject& other) : YxIntArrayMap(other) {}
    YxTransportProfile(uint16_t profileType, const YxString& name, const YxString& version, const YxObjectList& codecs);

    // Every codec the engine speaks, in the order it offers them.
    static YxObjectList getAllCodecs();
    static void clearAllCodecs() {}

    static YxTransportProfile createDeviceProfile(const YxString& name, const YxString& version,
                                                  const YxObjectList& codecs, const YxString& mobile,
                                                  const YxString& platformName, const YxString& vendor,
                                                  const YxString& model, const YxString& platformVersion,
                                                  const YxString& hardwareId, const YxString& brandId,
                                                  const YxString& locale, const YxString& platformName2,
                                                  const YxString& modelName, const YxString& value107, long triggerPort,
                                                  const YxString& triggerHeader, const YxString& value112);
    static YxTransportProfile createConnectorProfile(const YxString& name, const YxString& version,
                                                     const YxString& value152, const YxObjectList& codecs, bool flag,
                                                     const YxString& brandId, const YxString& value6,
                                                     const YxString& value7, const YxString& value8);
    static YxTransportProfile createTemporaryClientProfile(const YxString& name, const YxString& version);
    static YxTransportProfile createPredefinedServiceProfile(const YxString& name, const YxString& version);
    static YxTransportProfile createRelayProfile(const YxString& version);
};
