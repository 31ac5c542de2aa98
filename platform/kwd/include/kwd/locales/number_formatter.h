#pragma once

#include <string>

#include "kwd/base/string.h"
#include "kwd/locales/locale.h"

namespace Kwd::Locales {

// Whole numbers written as the locale writes them, from the common locale data: the
// grouping mark and group sizes of the language as its country uses it ("1,234,567" in the
// US, "1.234.567" in Germany, "1’234’567" in Switzerland, "12,34,567" in India). Digits
// and the sign are always the Latin ones, so that a price's fraction written after them
// matches. A locale the data does not know groups by three with ",".
class NumberFormatter : public Base::Object {
public:
    result Construct(const Locale& locale);
    // E_INVALID_STATE before Construct; E_FAILURE when the locale data cannot write it.
    result Format(long long value, Base::String& out) const;

private:
    bool constructed_ = false;
    std::string localeId_;
};

}  // namespace Kwd::Locales
