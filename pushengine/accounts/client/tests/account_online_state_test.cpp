// The decisions an account takes on its online state alone: where a push-window refresh
// leads, how long it waits for the next one (past and distant transitions included), and
// whether the account takes requests.
#include <gtest/gtest.h>

#include <cstdint>

#include "yx/client_accounts/account_online_state.h"

using namespace yx::accounts;

namespace {

const YxOnlineState kAllStates[] = {Yx_ONLINE_STATE_UNKNOWN,      Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW,
                                    Yx_ONLINE_STATE_PAUSED,       Yx_ONLINE_STATE_AWAITING_SILENCE,
                                    Yx_ONLINE_STATE_TASK_PENDING, Yx_ONLINE_STATE_IN_PUSH_WINDOW};

}  // namespace

// Each row: the state before a refresh outside the window without a connection task, and
// the state after; inside the window or with such a task the answer is the same from any state.
TEST(AccountOnlineState, APushWindowRefreshLeadsWhereTheWindowAndTheTasksSay)
{
    const struct {
        YxOnlineState before, after;
    } outside[] = {{Yx_ONLINE_STATE_UNKNOWN, Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW},
                   {Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW, Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW},
                   {Yx_ONLINE_STATE_AWAITING_SILENCE, Yx_ONLINE_STATE_AWAITING_SILENCE},
                   {Yx_ONLINE_STATE_TASK_PENDING, Yx_ONLINE_STATE_AWAITING_SILENCE},
                   {Yx_ONLINE_STATE_IN_PUSH_WINDOW, Yx_ONLINE_STATE_AWAITING_SILENCE}};
    for (const auto& row : outside)
        EXPECT_EQ(nextPushWindowState(row.before, false, false), row.after) << int{row.before};
    for (const YxOnlineState state : kAllStates) {
        EXPECT_EQ(nextPushWindowState(state, true, false), Yx_ONLINE_STATE_IN_PUSH_WINDOW) << int{state};
        EXPECT_EQ(nextPushWindowState(state, true, true), Yx_ONLINE_STATE_IN_PUSH_WINDOW) << int{state};
        EXPECT_EQ(nextPushWindowState(state, false, true), Yx_ONLINE_STATE_TASK_PENDING) << int{state};
    }
}

// Each row: the next transition's distance from now, and the wait. Cut to 32 bits, a transition
// 2^32 + 5 ms away would wait 5 ms and one 1 ms past nearly fifty days.
TEST(AccountOnlineState, TheNextRefreshWaitsForTheTransitionClampedToATasksDelay)
{
    const int64_t day = 86400000;
    const int64_t now = 1798761600000;  // 2027-01-01
    const struct {
        int64_t distance;
        uint32_t wait;
    } rows[] = {{0, 0},
                {-1, 0},
                {-30 * day, 0},
                {1, 1},
                {8 * 3600000, 8 * 3600000},
                {int64_t{UINT32_MAX}, UINT32_MAX},
                {int64_t{UINT32_MAX} + 1, UINT32_MAX},
                {(int64_t{1} << 32) + 5, UINT32_MAX},
                {400 * day, UINT32_MAX}};
    for (const auto& row : rows)
        EXPECT_EQ(pushWindowRefreshDelay(YxDateTime(now), YxDateTime(now + row.distance)), row.wait) << row.distance;
    EXPECT_EQ(pushWindowRefreshDelay(YxDateTime(INT64_MIN), YxDateTime(INT64_MAX)), UINT32_MAX)
        << "counts at the ends of the range";
    EXPECT_EQ(pushWindowRefreshDelay(YxDateTime(INT64_MAX), YxDateTime(INT64_MIN)), 0u);
}

TEST(AccountOnlineState, RequestsAreTakenWhileInitialisingOrWhenTheAccountMayBeOnline)
{
    const struct {
        YxOnlineState state;
        bool accepts;
    } rows[] = {{Yx_ONLINE_STATE_UNKNOWN, true},      {Yx_ONLINE_STATE_OUTSIDE_PUSH_WINDOW, false},
                {Yx_ONLINE_STATE_PAUSED, false},      {Yx_ONLINE_STATE_AWAITING_SILENCE, false},
                {Yx_ONLINE_STATE_TASK_PENDING, true}, {Yx_ONLINE_STATE_IN_PUSH_WINDOW, true}};
    for (const auto& row : rows) {
        EXPECT_EQ(onlineStateAcceptsRequests(row.state, true), row.accepts) << int{row.state};
        EXPECT_TRUE(onlineStateAcceptsRequests(row.state, false)) << "initialising, " << int{row.state};
    }
}
