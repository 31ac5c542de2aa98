// Whether an account's connector is reachable and where the account stands towards its push
// window, and the decisions the account takes on them that depend on nothing else: the state
// a push-window refresh leads to, the wait before the next refresh, and whether the account
// takes requests.
#pragma once

#include <cstdint>

#include "yx/base/datetime.h"

// YxEndpointStatus.
enum YxEndpointStatus : uint8_t {
    Yx_ENDPOINT_STATUS_UNKNOWN = 0,
    Yx_ENDPOINT_STATUS_UP = 1,
    Yx_ENDPOINT_STATUS_DOWN = 2,
};

enum YxOnlineState : uint8_t {
    Yx_ONLINE_STATE_UNKNOWN = 0,              // not evaluated yet, also right after a resume
    Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW = 1,  // and offline
    Yx_ONLINE_STATE_PAUSED = 2,               // by the user (account key 52)
    Yx_ONLINE_STATE_AWAITING_SILENCE = 3,     // left the window; offline once the transport is quiet
    Yx_ONLINE_STATE_TASK_PENDING = 4,         // outside the window, online for a task needing the link
    Yx_ONLINE_STATE_IN_PUSH_WINDOW = 5,
};

namespace yx::accounts {

// The state a push-window refresh of an account that is not paused leads to.
YxOnlineState nextPushWindowState(YxOnlineState current, bool insideWindow, bool hasTaskRequiringConnection);

// Milliseconds from `now` to the window's next transition at `next` (both exist), kept within
// what a task's delay holds: 0 for a transition already past, the longest delay for one
// further away (the refresh then looks again). Cut to 32 bits, the difference would wrap to a
// wait of a moment for a distant transition and to weeks for a past one.
uint32_t pushWindowRefreshDelay(const YxDateTime& now, const YxDateTime& next);

// Whether the account takes requests: always while its services' data initialisation is
// incomplete, else when it is or may go online (states 0, 4 and 5).
bool onlineStateAcceptsRequests(YxOnlineState state, bool dataInitializationComplete);

}  // namespace yx::accounts
