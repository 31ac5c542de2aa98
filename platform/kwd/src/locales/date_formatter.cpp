#include "kwd/locales/date_formatter.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <limits>
#include <string>

#include "icu_text.h"

namespace Kwd::Locales {

namespace {

bool DataKnowsLanguage(const std::string& language)
{
    if (language.empty()) {
        return false;
    }
    int32_t count = 0;
    const icu::Locale* known = icu::DateFormat::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        if (language == known[i].getLanguage()) {
            return true;
        }
    }
    return false;
}

icu::DateFormat::EStyle IcuStyleOf(DateStyle style)
{
    switch (style) {
        case DateStyle::Full: return icu::DateFormat::kFull;
        case DateStyle::Long: return icu::DateFormat::kLong;
        case DateStyle::Short: return icu::DateFormat::kShort;
        case DateStyle::Medium: break;
    }
    return icu::DateFormat::kMedium;
}

}  // namespace

struct DateFormatter::Icu {
    std::unique_ptr<icu::DateFormat> format;
};

DateFormatter::DateFormatter() = default;
DateFormatter::~DateFormatter() = default;

result DateFormatter::Construct(const Locale& locale, DateStyle style)
{
    if (icu_) {
        return Kwd::E_INVALID_STATE;
    }
    if (!DataKnowsLanguage(locale.GetLanguageCodeString().ToUtf8())) {
        return Kwd::E_INVALID_ARG;
    }
    const std::string id = locale.GetLocaleCodeString().ToUtf8() + "@numbers=latn";
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(IcuStyleOf(style), icu::Locale(id.c_str())));
    if (!format) {
        return Kwd::E_INVALID_ARG;
    }
    // Dates carry no zone: they are written as they stand, on the Gregorian calendar
    // throughout, as DateTime counts them.
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(*icu::TimeZone::getGMT(), icu::Locale(id.c_str()), status);
    if (U_FAILURE(status)) {
        return E_FAILURE;
    }
    calendar->setGregorianChange(-std::numeric_limits<double>::infinity(), status);
    format->adoptCalendar(calendar.release());
    icu_ = std::make_unique<Icu>();
    icu_->format = std::move(format);
    return E_SUCCESS;
}

result DateFormatter::Format(const Base::DateTime& date, Base::String& out) const
{
    if (!icu_) {
        return Kwd::E_INVALID_STATE;
    }
    const double sinceEpoch = static_cast<double>(date.GetTime().GetTicks() - Base::DateTime::kUnixEpochTicks);
    icu::UnicodeString text;
    icu_->format->format(sinceEpoch, text);
    out = Internal::FromUnicode(text);
    return E_SUCCESS;
}

}  // namespace Kwd::Locales
