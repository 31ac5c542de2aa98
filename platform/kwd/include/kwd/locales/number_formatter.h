#pragma once

#include "kwd/base/string.h"
#include "kwd/locales/locale.h"

namespace Kwd::Locales {

// Whole numbers written as a locale writes them: digits in groups of three with the
// locale's grouping mark ("1,234,567" in English, "1.234.567" in German, "1 234 567" with
// a no-break space in French and Russian). Locales it does not know group with ",".
class NumberFormatter : public Base::Object {
public:
    result Construct(const Locale& locale);
    // E_INVALID_STATE before Construct.
    result Format(long long value, Base::String& out) const;
    // The locale's grouping mark.
    Base::String GetGroupingSeparator() const { return separator_; }

private:
    bool constructed_ = false;
    Base::String separator_;
};

}  // namespace Kwd::Locales
