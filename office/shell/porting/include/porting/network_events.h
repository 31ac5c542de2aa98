// The shell events that carry the network's notifications: one code for the connection's
// and the resolved names', then one a socket event, in the order of kSocketEventBits.
#pragma once

#include <cstdint>

namespace porting {

inline constexpr uint32_t kNetworkEventCode = 0x3000;
inline constexpr uint32_t kSocketEventBits[] = {1, 2, 4, 8, 32, 16};
inline constexpr uint32_t kSocketEventKinds = sizeof kSocketEventBits / sizeof kSocketEventBits[0];

// The shell event that carries a socket event bit; 0 for a bit none carries.
constexpr uint32_t SocketEventCode(uint32_t bit)
{
    for (uint32_t k = 0; k < kSocketEventKinds; ++k) {
        if (kSocketEventBits[k] == bit) {
            return kNetworkEventCode + 1 + k;
        }
    }
    return 0;
}

// The socket event bit a shell event carries; 0 for a code that carries none.
constexpr uint32_t SocketEventBit(uint32_t code)
{
    return code > kNetworkEventCode && code <= kNetworkEventCode + kSocketEventKinds
               ? kSocketEventBits[code - kNetworkEventCode - 1]
               : 0;
}

}  // namespace porting
