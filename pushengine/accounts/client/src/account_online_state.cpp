#include "yx/client_accounts/account_online_state.h"

#include <algorithm>

namespace yx::accounts {

YxOnlineState nextPushWindowState(YxOnlineState current, bool insideWindow, bool hasTaskRequiringConnection)
{
    if (insideWindow)
        return Yx_ONLINE_STATE_IN_PUSH_WINDOW;
    if (hasTaskRequiringConnection)
        return Yx_ONLINE_STATE_TASK_PENDING;
    if (current == Yx_ONLINE_STATE_UNKNOWN || current == Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW)
        return Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW;
    return Yx_ONLINE_STATE_AWAITING_SILENCE;
}

uint32_t pushWindowRefreshDelay(const YxDateTime& now, const YxDateTime& next)
{
    // In 64 bits without overflow: both counts may lie anywhere a peer or the clock put them.
    const int64_t from = now.getMillisValue(), to = next.getMillisValue();
    if (to <= from)
        return 0;
    const uint64_t difference = static_cast<uint64_t>(to) - static_cast<uint64_t>(from);
    return static_cast<uint32_t>(std::min<uint64_t>(difference, UINT32_MAX));
}

bool onlineStateAcceptsRequests(YxOnlineState state, bool dataInitializationComplete)
{
    if (!dataInitializationComplete)
        return true;
    return state == Yx_ONLINE_STATE_UNKNOWN || state == Yx_ONLINE_STATE_TASK_PENDING ||
           state == Yx_ONLINE_STATE_IN_PUSH_WINDOW;
}

}  // namespace yx::accounts
