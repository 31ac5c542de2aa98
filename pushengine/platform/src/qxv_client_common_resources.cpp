#include "yx/platform/qxv_client_common_resources.h"

#include <initializer_list>
#include <new>

#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"
#include "yx/port/qxv_debug_config.h"

namespace {

YxObjectList textList(std::initializer_list<const char16_t*> texts)
{
    YxObjectList list;
    for (const char16_t* text : texts)
        list.add(YxString(text));
    return list;
}

}  // namespace

YxCommonClientCommonResources* YxCommonClientCommonResources::newClientCommonResources(
    YxCommonClientResourceSource* context)
{
    return new (std::nothrow) YxQXVClientCommonResources(context);
}

YxObject YxQXVClientCommonResources::getGlobalDefaultSettingValue(uint8_t account, uint32_t key)
{
    if (key != 25 && key != 26)
        return YxCommonClientCommonResources::getGlobalDefaultSettingValue(account, key);
    const YxQXVDebugConfig* debug = YxQXVDebugConfig::getDebugConfig();
    const YxQXVDruvanConfig site;
    YxString siteUrl;
    if (key == 25) {
        bool enabled = false;
        if (debug && debug->getBool(u"relay", u"gsd_enabled", enabled))
            return YxBoolean(enabled);
        if (site.getGsdUrl(siteUrl))
            return YxBoolean(true);
    } else {
        YxString url;
        if (debug && debug->getString(u"relay", u"gsd_url", url))
            return url;
        if (site.getGsdUrl(siteUrl))
            return siteUrl;
        YxString relay;
        // An installation that names its relay looks for no directory.
        if (site.getRelayHostname(relay))
            return YxString(u"");
    }
    return YxCommonClientCommonResources::getGlobalDefaultSettingValue(account, key);
}

YxObject YxQXVClientCommonResources::getCalendarDefaultSettingValue(uint8_t account, uint32_t key)
{
    switch (key) {
        case 6: return YxInteger(2);
        case 7: return YxBoolean(true);
        case 9: return textList({u"folders"});
        default: return YxCommonClientCommonResources::getCalendarDefaultSettingValue(account, key);
    }
}

YxObject YxQXVClientCommonResources::getContactsDefaultSettingValue(uint8_t account, uint32_t key)
{
    switch (key) {
        case 6: return textList({u"image/jpeg", u"image/gif", u"image/png", u"image/bmp", u"image/vnd.wap.wbmp"});
        case 8: return YxBoolean(true);
        case 10: return textList({u"sync_categories"});
        default: return YxCommonClientCommonResources::getContactsDefaultSettingValue(account, key);
    }
}
