#include "yx/base/hash.h"
#include "yx/port/qxv_debug_config.h"

namespace {

YxQXVDebugConfig* gDebugConfig = nullptr;

}  // namespace

YxQXVDebugConfig::YxQXVDebugConfig() : file_(YxAbstractFile::instantiate(YxString(kPath)))
{
    if (file_ && file_->exists())
        reader_ = new YxIniReader(file_, false, false);
}

YxQXVDebugConfig::~YxQXVDebugConfig()
{
    delete reader_;
    if (file_)
        file_->release();
}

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

const char16_t* YxQXVDebugConfig::find(const char16_t* section, const char16_t* key) const
{
    return reader_ ? reader_->get(section, key) : nullptr;
}

bool YxQXVDebugConfig::getString(const char16_t* section, const char16_t* key, YxString& value) const
{
    const char16_t* text = find(section, key);
    if (!text)
        return false;
    value = YxString(text);
    return true;
}

bool YxQXVDebugConfig::getBool(const char16_t* section, const char16_t* key, bool& value) const
{
    const char16_t* text = find(section, key);
    if (!text)
        return false;
    const YxWideString word(text);
    value = word == u"1" || word == u"true";
    return true;
}

bool YxQXVDebugConfig::getInt(const char16_t* section, const char16_t* key, int& value) const
{
    const char16_t* text = find(section, key);
    if (!text)
        return false;
    value = qxv_wtoi(text);
    return true;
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
