// The resource manager over the platform: the device's locale from its system locale.
#pragma once

#include "yx/base/resource_manager.h"

class YxQXVResourceManager : public YxResourceManager {
public:
    explicit YxQXVResourceManager(const YxString& directory) : YxResourceManager(directory, false) {}
    // language_COUNTRY, the language alone without a country, "en_US" without a language.
    YxString getDeviceLocaleString() override;
};
