#include "yx/base/allocator.h"
#include "yx/port/qxv_debug_config.h"

namespace {

YxQXVDebugConfig* gDebugConfig = nullptr;

}  // namespace

void* YxQXVDebugConfig::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxQXVDebugConfig::operator delete(void* block) noexcept { yx_free(block); }

YxQXVDebugConfig* YxQXVDebugConfig::getDebugConfig()
{
    if (!gDebugConfig)
        gDebugConfig = new YxQXVDebugConfig;
    return gDebugConfig;
}

void YxQXVDebugConfig::destroyDebugConfig()
{
    delete gDebugConfig;
    gDebugConfig = nullptr;
}

bool YxQXVDebugConfig::getString(const char16_t* section, const char16_t* key, YxString& value) const
{
    return file_.getString(section, key, value);
}

bool YxQXVDebugConfig::getBool(const char16_t* section, const char16_t* key, bool& value) const
{
    return file_.getBool(section, key, value);
}

bool YxQXVDebugConfig::getInt(const char16_t* section, const char16_t* key, int& value) const
{
    return file_.getInt(section, key, value);
}

namespace yx::debug {

bool get(const BoolKey& key)
{
    bool value = key.fallback;
    YxQXVDebugConfig* config = YxQXVDebugConfig::getDebugConfig();
    if (config)
        config->getBool(key.section, key.key, value);
    return value;
}

int get(const IntKey& key)
{
    int value = key.fallback;
    YxQXVDebugConfig* config = YxQXVDebugConfig::getDebugConfig();
    if (config)
        config->getInt(key.section, key.key, value);
    return value;
}

int keepalivePercent()
{
    const int percent = get(kKeepalivePercent);
    return percent <= 100 ? percent : kKeepalivePercent.fallback;
}

}  // namespace yx::debug
