#pragma once

#include <string>
#include <vector>

// The device's logs of what apps asked of the platform ("appcontrol", "notifications"): one
// line per request in <device>/logs/<name>.log, its fields separated by tabs and escaped as
// escaped_text.h says.
namespace Kwd::Internal {

void AppendDeviceLog(const std::string& name, const std::vector<std::string>& fields);

}  // namespace Kwd::Internal
