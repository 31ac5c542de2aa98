// The default value of every setting never set: global, mail, calendar and contacts
// settings, mostly from the resource configuration ("common_strings").
#pragma once

#include <cstdint>

#include "yx/accounts/accounts_context.h"
#include "yx/base/object.h"
#include "yx/base/resource_manager.h"

// Where the defaults find the resource configuration; the platform context makes the
// manager after the resources, so it is asked each time.
class YxCommonClientResourceSource {
public:
    virtual ~YxCommonClientResourceSource() = default;
    // Null before the start-up made it.
    virtual YxResourceManager* getResourceManager() = 0;
};

class YxCommonClientCommonResources : public YxClientCommonResources {
public:
    explicit YxCommonClientCommonResources(YxCommonClientResourceSource* context) : context_(context) {}

    // By service: 0 global, 256 mail, 257 calendar, 258 contacts; null for any other service
    // and for a key without a default. Each answer is a new object the caller may change.
    YxObject getDefaultSettingValue(uint8_t account, uint16_t service, const YxLong& key) override;

    virtual YxObject getGlobalDefaultSettingValue(uint8_t account, uint32_t key);
    virtual YxObject getMailDefaultSettingValue(uint8_t account, uint32_t key);
    virtual YxObject getCalendarDefaultSettingValue(uint8_t account, uint32_t key);
    virtual YxObject getContactsDefaultSettingValue(uint8_t account, uint32_t key);

    // The platform's defaults (the port's class over the same context).
    static YxCommonClientCommonResources* newClientCommonResources(YxCommonClientResourceSource* context);

protected:
    // The configuration, or an empty one before the manager exists (every key its default).
    YxResourceManager& resources();

private:
    YxCommonClientResourceSource* context_;
    YxResourceManager noResources_{YxString(), true};
};
