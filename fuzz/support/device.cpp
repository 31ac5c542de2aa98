#include "support/device.h"

namespace fuzz_device {

kwdhost::Host& Device()
{
    static kwdhost::Host host;
    return host;
}

std::string HostFile(const std::string& homeName) { return Device().HostPath("/Home/" + homeName); }

}  // namespace fuzz_device
