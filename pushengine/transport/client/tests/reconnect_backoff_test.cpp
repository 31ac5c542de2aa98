// The wait before a reconnection, drawn from the seeded generator: its doubling ranges, the
// one-hour cap, no change within the current wait, and which reasons reset or grow it.
#include <gtest/gtest.h>

#include <set>

#include "connection_fixture.h"

namespace yx::test {
namespace {

constexpr uint32_t kHour = YxClientConnectionManagerImpl::kMaxReconnectWaitMillis;

class ReconnectBackoff : public ConnectionManagerTest {
protected:
    uint32_t wait()
    {
        uint32_t w = 0;
        ui([&] { w = manager().reconnectWaitMillis; });
        return w;
    }
    // One update once the current wait has passed.
    uint32_t grow()
    {
        advance(wait() + 1);
        ui([&] { manager().updateReconnectWaitTime(false); });
        return wait();
    }
    void reset()
    {
        ui([&] { manager().updateReconnectWaitTime(true); });
    }
};

TEST_F(ReconnectBackoff, WaitsFallInDoublingRangesUpToAnHourAndStayThere)
{
    std::set<uint32_t> thirdWaits;  // drawn, not fixed: clients that lost the relay together spread out
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        reset();
        uint32_t low = 0, high = 3000;
        for (int step = 0; step < 11; ++step) {
            const uint32_t w = grow();
            EXPECT_GE(w, low) << "step " << step;
            EXPECT_LT(w, high) << "step " << step;
            if (step == 2)
                thirdWaits.insert(w);
            low = high;
            high *= 2;
        }
        // From 3,072,000 on the range passes the hour: capped, and then left there.
        const uint32_t capped = grow();
        EXPECT_GE(capped, 3072000u);
        EXPECT_LE(capped, kHour);
        uint32_t w = capped;
        for (int i = 0; i < 4 && w < kHour; ++i)
            w = grow();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(grow(), w);
    }
    EXPECT_GT(thirdWaits.size(), 4u);
    reset();
    EXPECT_EQ(wait(), 0u);
}

TEST_F(ReconnectBackoff, AnUpdateWithinTheCurrentWaitChangesNothing)
{
    grow();
    const uint32_t second = grow();
    ASSERT_GE(second, 3000u);
    advance(second - 1);  // the tick of the last draw plus the whole wait: not yet past it
    ui([&] { manager().updateReconnectWaitTime(false); });
    EXPECT_EQ(wait(), second);
    advance(2);
    ui([&] { manager().updateReconnectWaitTime(false); });
    EXPECT_GE(wait(), 6000u);
    EXPECT_LT(wait(), 12000u);
}

TEST_F(ReconnectBackoff, ReasonsResetGrowOrLeaveTheWait)
{
    enum Effect { kReset, kGrow, kLeave };
    const struct {
        uint8_t state;
        YxConnectionReason reason;
        Effect effect;
    } rows[] = {
        {1, 1, kReset},  {1, 9, kReset},  {1, 13, kReset}, {6, 16, kReset}, {1, 19, kReset}, {1, 21, kReset},
        {6, 22, kReset}, {1, 2, kGrow},   {1, 7, kGrow},   {6, 8, kGrow},   {1, 11, kGrow},  {1, 12, kGrow},
        {1, 17, kGrow},  {6, 20, kGrow},  {1, 0, kLeave},  {1, 10, kLeave}, {1, 14, kLeave}, {1, 23, kLeave},
        {3, 7, kLeave},  {2, 13, kLeave}, {4, 1, kLeave},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "state " << int(row.state) << " reason " << int(row.reason));
        reset();
        grow();
        const uint32_t before = grow();  // in [3000, 6000)
        advance(before + 1);
        ui([&] { manager().updateReconnectWaitTimeForConnectionReason(row.state, row.reason); });
        const uint32_t after = wait();
        switch (row.effect) {
            case kReset: EXPECT_EQ(after, 0u); break;
            case kGrow:
                EXPECT_GE(after, 6000u);
                EXPECT_LT(after, 12000u);
                break;
            case kLeave: EXPECT_EQ(after, before); break;
        }
    }
    ui([&] { manager().updateReconnectWaitTimeForConnectionReason(Yx_CONNECTION_STATE_CONNECTED, 7); });
    EXPECT_EQ(wait(), 0u) << "reaching the connected state resets it";
}

TEST_F(ReconnectBackoff, ALinkErrorWhileConnectedCountsAsAFailedKeepAliveButInactivityDoesNot)
{
    for (const YxConnectionReason reason : {YxConnectionReason{7}, YxConnectionReason{8}}) {
        SCOPED_TRACE(int(reason));
        uint32_t period = 0;
        ui([&] {
            manager().setInitKeepaliveSendTime(300000);
            manager().updateKeepaliveSendTime(true);   // 409 s, the next failure forgiven
            manager().updateKeepaliveSendTime(false);  // forgiven
            manager().connectionState = Yx_CONNECTION_STATE_CONNECTED;
            manager().updateReconnectWaitTimeForConnectionReason(Yx_CONNECTION_STATE_DISCONNECTED, reason);
            period = manager().getKeepalivePeriod();
            manager().connectionState = Yx_CONNECTION_STATE_DISCONNECTED;
        });
        EXPECT_EQ(period, reason == 7 ? 289000u : 409000u);
        advance(3600001);
    }
}

}  // namespace
}  // namespace yx::test
