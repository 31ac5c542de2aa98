// The platform device the harnesses that reach files share: one for the process, as its UI
// thread and the platform's globals are.
#pragma once

#include <string>

#include "kwdhost/host.h"

namespace fuzz_device {

kwdhost::Host& Device();
// The host path of a file of the app's home folder.
std::string HostFile(const std::string& homeName);

}  // namespace fuzz_device
