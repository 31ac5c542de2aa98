#include "kwd/locales/locale.h"

#include <mutex>
#include <string>

#include "kwd/base/collection/array_list.h"
#include "kwd/host/device.h"
#include "system_zone.h"
#include "zone_timeline.h"

namespace Kwd::Locales {

Locale::Locale(const Base::String& languageCode, const Base::String& countryCode)
    : language_(languageCode), country_(countryCode)
{}

Base::String Locale::GetLocaleCodeString() const
{
    if (country_.IsEmpty()) {
        return language_;
    }
    return language_ + Base::String(L"_") + country_;
}

bool Locale::Equals(const Base::Object& other) const
{
    const auto* locale = dynamic_cast<const Locale*>(&other);
    return locale != nullptr && locale->language_ == language_ && locale->country_ == country_;
}

result LocaleManager::Construct()
{
    constructed_ = true;
    return E_SUCCESS;
}

Locale LocaleManager::GetSystemLocale() const
{
    std::string code = Host::Device::Profile("device", "locale").value_or("en_US");
    std::size_t underscore = code.find('_');
    if (underscore == std::string::npos) {
        return Locale(Base::String(code.c_str()), Base::String());
    }
    return Locale(Base::String(code.substr(0, underscore).c_str()), Base::String(code.substr(underscore + 1).c_str()));
}

std::shared_ptr<const TimeZone> SystemZone()
{
    static std::mutex mutex;
    static std::string loadedId;
    static std::shared_ptr<const TimeZone> loaded;
    std::string id = Host::Device::Profile("device", "zone").value_or("GMT");
    std::lock_guard<std::mutex> lock(mutex);
    if (!loaded || id != loadedId) {
        auto zone = std::make_shared<TimeZone>();
        if (IsFailed(TimeZone::GetTimeZone(Base::String(id.c_str()), *zone))) {
            *zone = TimeZone::GetGmtTimeZone();
        }
        loaded = std::move(zone);
        loadedId = std::move(id);
    }
    return loaded;
}

TimeZone LocaleManager::GetSystemTimeZone() const { return *SystemZone(); }

Base::Collection::IList* LocaleManager::GetAvailableTimeZonesN() const
{
    auto* ids = new Base::Collection::ArrayList();
    for (const std::string& id : ListZoneIds()) {
        ids->Add(*new Base::String(id.c_str()));
    }
    SetLastResult(E_SUCCESS);
    return ids;
}

Base::Collection::IList* LocaleManager::GetAvailableTimeZonesN(int rawOffset) const
{
    auto* ids = new Base::Collection::ArrayList();
    for (const ZoneOffset& zone : ZoneRawOffsets()) {
        if (zone.rawOffset == rawOffset * 60000LL) {
            ids->Add(*new Base::String(zone.id.c_str()));
        }
    }
    SetLastResult(E_SUCCESS);
    return ids;
}

}  // namespace Kwd::Locales
