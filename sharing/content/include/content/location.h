#pragma once

#include "kwd/base/string.h"
#include "kwd/result.h"

namespace Vexel {

// A location content's description: "{latitude,longitude}address", blanks around it
// ignored. Anything else gives 0, 0, an empty address and E_FAILURE.
Kwd::result ReadLocationAndAddress(const Kwd::Base::String& text, double& latitude, double& longitude,
                                   Kwd::Base::String& address);

// "latitude,longitude" in the shortest text that reads back as the same numbers.
std::string CoordinatesText(double latitude, double longitude);

}  // namespace Vexel
