#pragma once

#include "kwd/base/collection/interfaces.h"
#include "kwd/locales/time_zone.h"

namespace Kwd::Locales {

// A language and a country: two-letter codes ("ko", "KR").
class Locale : public Base::Object {
public:
    Locale() = default;
    Locale(const Base::String& languageCode, const Base::String& countryCode);
    Base::String GetLanguageCodeString() const { return language_; }
    Base::String GetCountryCodeString() const { return country_; }
    // "ko_KR", or only the language when the country is empty.
    Base::String GetLocaleCodeString() const;
    bool Equals(const Base::Object& other) const override;

private:
    Base::String language_;
    Base::String country_;
};

// The device's locale and zone (from the device profile: [device] locale=ko_KR,
// zone=Asia/Seoul; "en_US" and "GMT" when the profile says nothing) and the zones known.
class LocaleManager : public Base::Object {
public:
    result Construct();
    Locale GetSystemLocale() const;
    TimeZone GetSystemTimeZone() const;
    // A new list of the zone ids (Strings); the caller deletes it with its elements.
    Base::Collection::IList* GetAvailableTimeZonesN() const;
    // The zones whose current standard offset is `rawOffset` minutes.
    Base::Collection::IList* GetAvailableTimeZonesN(int rawOffset) const;

private:
    bool constructed_ = false;
};

}  // namespace Kwd::Locales
