#pragma once

#include "kwd/net/net_connection.h"

namespace Kwd::Internal {

// Whether a connection can carry sockets, lookups and sessions: started, or suspended and
// resumed since.
inline bool IsUp(const Net::NetConnection& connection)
{
    Net::NetConnectionState state = connection.GetConnectionState();
    return state == Net::NET_CONNECTION_STATE_STARTED || state == Net::NET_CONNECTION_STATE_SUSPENDED ||
           state == Net::NET_CONNECTION_STATE_RESUMED;
}

}  // namespace Kwd::Internal
