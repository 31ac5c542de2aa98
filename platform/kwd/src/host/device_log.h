#pragma once

#include <string>
#include <vector>

#include "kwd/result.h"

// The device's logs of what apps asked of the platform ("appcontrol", "notifications"): one
// line per request in <device>/logs/<name>.log, its fields separated by tabs and escaped as
// escaped_text.h says.
namespace Kwd::Internal {

// E_INVALID_STATE without an open device; the write's failure when the line could not be
// added whole (a line that is the record of what was done must say so).
result AppendDeviceLog(const std::string& name, const std::vector<std::string>& fields);

}  // namespace Kwd::Internal
