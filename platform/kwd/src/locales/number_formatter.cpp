#include "kwd/locales/number_formatter.h"

#include <unicode/numberformatter.h>

#include "icu_text.h"

namespace Kwd::Locales {

using Internal::FromUnicode;

result NumberFormatter::Construct(const Locale& locale)
{
    // Latin digits whatever the locale's own, since callers append Latin text to them.
    localeId_ = locale.GetLocaleCodeString().ToUtf8() + "@numbers=latn";
    constructed_ = true;
    return E_SUCCESS;
}

result NumberFormatter::Format(long long value, Base::String& out) const
{
    if (!constructed_) {
        return E_INVALID_STATE;
    }
    // Grouped wherever a group is full: a four-digit price is grouped in every locale. The
    // sign is a plain "-", as the rest of the text around it is plain Latin text (some
    // locales' own minus carries a direction mark).
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(icu::Locale(localeId_.c_str()))
                                        .grouping(UNUM_GROUPING_ON_ALIGNED)
                                        .sign(UNUM_SIGN_NEVER)
                                        .formatInt(value, status)
                                        .toString(status);
    if (U_FAILURE(status)) {
        return E_FAILURE;
    }
    out = value < 0 ? Base::String(L"-") + FromUnicode(text) : FromUnicode(text);
    return E_SUCCESS;
}

}  // namespace Kwd::Locales
