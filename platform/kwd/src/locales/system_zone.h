#pragma once

#include <memory>

#include "kwd/locales/time_zone.h"

namespace Kwd::Locales {

// The zone the device profile names ("GMT" when it names none or one the zone data lacks),
// shared, not copied: the clock asks for it at every reading. The zone data is read again
// only when the profile names another zone than at the last call.
std::shared_ptr<const TimeZone> SystemZone();

}  // namespace Kwd::Locales
