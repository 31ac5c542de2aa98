// The settings API: one setting of the client (account 0), an account or one of its services,
// read and written whatever holds it: the client's global settings, the account's settings
// mediator, the configuration, the connection manager or the connection profiles (the push
// properties 2 to 6 of service 0).
#pragma once

#include <cstdint>

#include "yx/accounts/settings_storage_handler.h"
#include "yx/base/maps.h"
#include "yx/core/client_context.h"

// What YxSettingsGet reports of one setting.
class YxSettingsObject : public YxIntArrayMap {
public:
    static constexpr int32_t kKeyKey = 0x101012;
    static constexpr int32_t kValueKey = 0x101013;
    static constexpr int32_t kDefaultKey = 0x101014;
    static constexpr int32_t kFlagsKey = 0x101020;
    static constexpr int32_t kForcedFlag = 0x01;
    static constexpr int32_t kDefaultFlag = 0x40;

    YxSettingsObject() = default;
    explicit YxSettingsObject(const YxObject& other) : YxIntArrayMap(other) {}
};

// Reading never fails: what is absent reads as a null object. Each answers 0.
YxResult YxSettingsGetValue2(YxClientContext* context, unsigned char accountId, const YxSetting& setting,
                             YxObject& value);
YxResult YxSettingsGetValue(YxClientContext* context, unsigned char accountId, unsigned short serviceId,
                            unsigned long key, YxObject& value);
YxResult YxSettingsGet(YxClientContext* context, unsigned char accountId, unsigned short serviceId, unsigned long key,
                       YxSettingsObject& result);

// "Invalid parameter" (nothing written) for a mail age outside 0 to 120, a calendar age
// outside 0 to 180 or push-window minutes outside 0 to 1,439; 0xC0090005 while the server owns
// the working days; a failing commit is reported.
YxResult YxSettingsSetValue2(YxClientContext* context, unsigned char accountId, const YxSetting& setting,
                             const YxObject& value, bool commit);
YxResult YxSettingsSetValue(YxClientContext* context, unsigned char accountId, unsigned short serviceId,
                            unsigned long key, const YxObject& value, bool commit);
// The entries in key order, only the last with commit; the first failure stops the batch and
// takes back what the batch wrote before it.
YxResult YxSettingsSetAllValues(YxClientContext* context, unsigned char accountId, unsigned short serviceId,
                                const YxIntArrayMap& values, bool commit);
// The push properties 3 to 6 in map order, then 2, on the profiles of the account (0: the
// global ones), stored once at the end; the first store that failed is the result.
YxResult YxSettingsSetPushProperties(YxClientContext* context, unsigned char accountId,
                                     const YxIntArrayMap& properties);

namespace yx::api {
inline constexpr YxResult kSettingForcedByServer = 0xC0090005;
}  // namespace yx::api
