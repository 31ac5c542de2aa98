// The connector instances that status messages from the device reached, as the relay logged
// them since an event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "support/relay_client.h"

namespace yx::test {

inline std::set<int> pingedConnectors(RelayClient& relay, uint32_t connectorHost, std::size_t since)
{
    std::set<int> instances;
    for (const auto& event : relay.events(since)) {
        if (event.value("kind", "") == "status" && event.value("dir", "") == "in" && event.contains("to") &&
            event["to"].value("host", 0u) == connectorHost)
            instances.insert(event["to"].value("instance", -1));
    }
    return instances;
}

}  // namespace yx::test
