#include "yx/platform/common_resources.h"

#include "yx/base/config_defaults.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"

namespace {

namespace config = yx::config;

// The roaming setting is the opposite of "always on when roaming", whose default here (off)
// makes push while roaming on unless the configuration says otherwise.
constexpr config::BoolKey kAlwaysOnRoamForSetting{"push.default.always_on_roam", false};

enum ContentId : uint16_t { kGlobal = 0, kMail = 256, kCalendar = 257, kContacts = 258 };

// 1 January 2002 at the hour, the form every push-window default takes.
YxDateTime windowDefault(int32_t hour)
{
    YxDateTime t(int64_t{0});
    t.setDate(2002, 1, 1, hour, 0, 0, 0);
    return t;
}

YxObject emptyList() { return YxObjectList(); }

}  // namespace

YxResourceManager& YxCommonClientCommonResources::resources()
{
    YxResourceManager* manager = context_ ? context_->getResourceManager() : nullptr;
    return manager ? *manager : noResources_;
}

YxObject YxCommonClientCommonResources::getDefaultSettingValue(uint8_t account, uint16_t service, const YxLong& key)
{
    // Keys are 32-bit: a wider one names no setting rather than the one its low half does.
    const int64_t wide = key.isNull() ? -1 : key.getValue();
    if (wide < 0 || wide > int64_t{UINT32_MAX})
        return YxObject();
    const uint32_t id = static_cast<uint32_t>(wide);
    switch (service) {
        case kGlobal: return getGlobalDefaultSettingValue(account, id);
        case kMail: return getMailDefaultSettingValue(account, id);
        case kCalendar: return getCalendarDefaultSettingValue(account, id);
        case kContacts: return getContactsDefaultSettingValue(account, id);
        default: return YxObject();
    }
}

YxObject YxCommonClientCommonResources::getGlobalDefaultSettingValue(uint8_t, uint32_t key)
{
    YxResourceManager& r = resources();
    switch (key) {
        case 0: return YxBoolean(false);
        case 1: return YxBoolean(config::get(r, config::kAlwaysOnHome));
        case 2: return YxBoolean(!config::get(r, kAlwaysOnRoamForSetting));
        case 3: return windowDefault(config::get(r, config::kWeekdayStart));
        case 4: return windowDefault(config::get(r, config::kWeekdayStop));
        case 5: return windowDefault(config::get(r, config::kWeekendStart));
        case 6: return windowDefault(config::get(r, config::kWeekendStop));
        case 7: return YxShort(static_cast<int16_t>(config::get(r, config::kPushWorkingDays)));
        case 8: return YxBoolean(config::get(r, config::kAllowLogTransfer));
        case 14: return YxShort(static_cast<int16_t>(config::get(r, config::kDefaultLogLevel)));
        case 18: return YxBoolean(config::get(r, config::kTurnOffAtLowPower));
        case 20: return YxInteger(60);
        case 25: return YxBoolean(config::get(r, config::kGlobalServiceDiscoveryEnabled));
        case 26: return config::get(r, config::kGlobalServiceDiscoveryUrl);
        case 27: return config::get(r, config::kIspLookupUrl);
        case 0x10000001: return YxBoolean(true);
        case 0x1000001E: return YxInteger(60);
        case 0x10000028: return YxBoolean(config::get(r, config::kMergeDuplicatesOnClient));
        case 0x10000029: return YxBoolean(config::get(r, config::kMergeDuplicatesOnServer));
        case 0x1000002A: return YxBoolean(config::get(r, config::kSyncAddsFromClient));
        default: return YxObject();
    }
}

YxObject YxCommonClientCommonResources::getMailDefaultSettingValue(uint8_t, uint32_t key)
{
    YxResourceManager& r = resources();
    switch (key) {
        case 1: return YxInteger(config::get(r, config::kEmailsFromPastDays));
        case 2: return YxInteger(config::get(r, config::kEmailTruncationKb));
        case 4: return YxInteger(0);
        case 6: return config::get(r, config::kMailSignature);
        case 7: return YxBoolean(config::get(r, config::kEmailAddSignature));
        case 11: return YxBoolean(false);
        case 12: return emptyList();
        case 0x10000001: return YxBoolean(false);
        default: return YxObject();
    }
}

YxObject YxCommonClientCommonResources::getCalendarDefaultSettingValue(uint8_t, uint32_t key)
{
    switch (key) {
        case 1: return YxInteger(14);
        case 2: return YxInteger(20);
        case 4: return YxBoolean(false);
        case 6: return YxInteger(0);
        case 7: return YxBoolean(false);
        case 9: return emptyList();
        default: return YxObject();
    }
}

YxObject YxCommonClientCommonResources::getContactsDefaultSettingValue(uint8_t, uint32_t key)
{
    switch (key) {
        case 1: return YxInteger(20);
        case 2: return YxBoolean(false);
        case 6: return emptyList();
        case 8: return YxBoolean(false);
        case 10: return emptyList();
        default: return YxObject();
    }
}
