// This platform's defaults, asked before the common ones: richer calendar and contacts
// capabilities, and the service-directory lookup from the testers' debug file or the
// installation's site file.
#pragma once

#include "yx/platform/common_resources.h"

class YxQXVClientCommonResources : public YxCommonClientCommonResources {
public:
    using YxCommonClientCommonResources::YxCommonClientCommonResources;

    YxObject getGlobalDefaultSettingValue(uint8_t account, uint32_t key) override;
    YxObject getCalendarDefaultSettingValue(uint8_t account, uint32_t key) override;
    YxObject getContactsDefaultSettingValue(uint8_t account, uint32_t key) override;
};
