#pragma once

#include <memory>

#include "kwd/base/date_time.h"
#include "kwd/base/string.h"
#include "kwd/locales/locale.h"

namespace Kwd::Locales {

// How much of a date is written: "Sunday, July 15, 1990", "July 15, 1990", "Jul 15, 1990",
// "7/15/90" in the US.
enum class DateStyle { Full = 0, Long = 1, Medium = 2, Short = 3 };

// Days written as the locale writes them, from the common locale data, always with Latin
// digits (as numbers are written, NumberFormatter).
class DateFormatter : public Base::Object {
public:
    DateFormatter();
    ~DateFormatter() override;
    // E_INVALID_ARG for a locale whose language the data does not know (no formatter is
    // then made: callers fall back on a locale of their choice); E_INVALID_STATE when
    // constructed before.
    result Construct(const Locale& locale, DateStyle style);
    // The day of `date` (its time is not written); E_INVALID_STATE before Construct.
    result Format(const Base::DateTime& date, Base::String& out) const;

private:
    struct Icu;
    std::unique_ptr<Icu> icu_;
};

}  // namespace Kwd::Locales
