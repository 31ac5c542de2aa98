#include "yx/port/qxv_resource_manager.h"

#include "kwd/locales/locale.h"
#include "yx/base/logger.h"
#include "yx/port/conversions.h"

YxResourceManager* YxResourceManager::createResourceManager(const YxString& directory)
{
    return new YxQXVResourceManager(directory);
}

YxString YxQXVResourceManager::getDeviceLocaleString()
{
    YxString language, country;
    Kwd::Locales::LocaleManager manager;
    if (!IsFailed(manager.Construct())) {
        const Kwd::Locales::Locale locale = manager.GetSystemLocale();
        language = kwdStringToYxString(locale.GetLanguageCodeString());
        country = kwdStringToYxString(locale.GetCountryCodeString());
    }
    YxLogger* log = YxLogger::getLogger("util.qxv");
    if (language.length() == 0) {
        YxString fallback(u"en_US");
        if (log)
            log->info("Couldn't automatically detect user locale, defaulting to '%ws'", fallback.c_str());
        return fallback;
    }
    if (country.length() > 0) {
        language.append(u'_');
        language.append(country);
    }
    if (log)
        log->info("Auto-detected user locale '%ws'", language.c_str());
    return language;
}
