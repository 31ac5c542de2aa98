// The services a connector offers an account, as its login status and the configuration list
// them: what the adapters' availability checks read.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/accounts/client_config.h"

namespace yx::test {

// On the engine's loop.
inline void offerServices(YxClientConfig& config, uint8_t id, const std::vector<int16_t>& services)
{
    YxIntArrayMap offered;
    YxObjectList remote;
    for (const int16_t service : services) {
        offered.put(service, YxIntArrayMap());
        remote.addShort(service);
    }
    config.setAvailableServices(id, offered);
    config.setAvailableRemoteServices(id, remote);
}

}  // namespace yx::test
