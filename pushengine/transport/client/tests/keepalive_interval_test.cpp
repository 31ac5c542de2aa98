// The keep-alive interval: growth while keep-alives go through, the forgiven failure, the
// fall-back to the last good period and below it, traffic that keeps failures from
// counting, and the configured value's floor.
#include <gtest/gtest.h>

#include "connection_fixture.h"

namespace yx::test {
namespace {

class KeepaliveInterval : public ConnectionManagerTest {
protected:
    uint32_t period()
    {
        uint32_t p = 0;
        ui([&] { p = manager().getKeepalivePeriod(); });
        return p;
    }
    uint32_t sent(bool ok)
    {
        ui([&] { manager().updateKeepaliveSendTime(ok); });
        return period();
    }
};

TEST_F(KeepaliveInterval, GrowsByStepsUpToTheCeilingThenStays)
{
    EXPECT_EQ(period(), 289000u);
    for (uint32_t expected : {409000u, 529000u, 649000u, 769000u, 889000u, 1009000u, 1009000u, 1009000u})
        EXPECT_EQ(sent(true), expected);
}

TEST_F(KeepaliveInterval, OneFailureIsForgivenTheNextFallsBackAndAtTheLastGoodPeriodResets)
{
    EXPECT_EQ(sent(true), 409000u);  // last good 289
    EXPECT_EQ(sent(true), 529000u);  // last good 409
    EXPECT_EQ(sent(false), 529000u) << "forgiven";
    EXPECT_EQ(sent(false), 409000u) << "back to the last good period";
    EXPECT_EQ(sent(false), 409000u) << "forgiven again after the fall-back";
    EXPECT_EQ(sent(false), 289000u) << "at the last good period above the configured value: configured - 11 s";
    EXPECT_EQ(sent(false), 289000u) << "forgiven";
    EXPECT_EQ(sent(false), 49000u) << "at the last good period within the configured value: floor - 11 s";
    EXPECT_EQ(sent(true), 169000u) << "probing upwards again";
}

TEST_F(KeepaliveInterval, AFirstFailureAtTheStartIsNotForgiven) { EXPECT_EQ(sent(false), 49000u); }

TEST_F(KeepaliveInterval, AFallBackBelowHalfTheConfiguredValueProbesAgainAfterThreeSuccesses)
{
    sent(false);                     // 49
    EXPECT_EQ(sent(true), 169000u);  // last good 49
    sent(false);                     // forgiven
    EXPECT_EQ(sent(false), 49000u) << "fell back";
    EXPECT_EQ(sent(true), 49000u);
    EXPECT_EQ(sent(true), 49000u);
    EXPECT_EQ(sent(true), 49000u) << "the third success ends the fall-back";
    EXPECT_EQ(sent(true), 169000u);
}

TEST_F(KeepaliveInterval, AFallBackAtOrAboveHalfTheConfiguredValueHoldsForADay)
{
    sent(true);   // 409, last good 289
    sent(false);  // forgiven
    EXPECT_EQ(sent(false), 289000u) << "fell back";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sent(true), 289000u);
    advance(86400000);
    EXPECT_EQ(sent(true), 289000u) << "the day is over: reassessing from the next success";
    EXPECT_EQ(sent(true), 409000u);
}

TEST_F(KeepaliveInterval, FailuresWithinAMinuteOfTrafficNeverCount)
{
    sent(true);
    ui([&] { manager().noteDataActivity(); });
    advance(59000);
    EXPECT_EQ(sent(false), 409000u);
    EXPECT_EQ(sent(false), 409000u);
    EXPECT_EQ(sent(false), 409000u);
    advance(2000);
    EXPECT_EQ(sent(false), 409000u) << "the first that counts is forgiven";
    EXPECT_EQ(sent(false), 289000u);
}

TEST_F(KeepaliveInterval, FailuresWithoutCoverageOrDuringACallNeverCount)
{
    sent(true);
    ui([&] { device().coverage = false; });
    EXPECT_EQ(sent(false), 409000u);
    EXPECT_EQ(sent(false), 409000u);
    ui([&] { device().coverage = true; });
    EXPECT_EQ(sent(false), 409000u) << "forgiven: the earlier ones did not count";
    EXPECT_EQ(sent(false), 289000u);
}

TEST_F(KeepaliveInterval, TheConfiguredValueIsAtLeast44Seconds)
{
    const struct {
        uint32_t given, configured, period;
    } rows[] = {{30000, 44000, 33000}, {0, 44000, 33000}, {44000, 44000, 33000}, {120000, 120000, 109000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        ui([&] { manager().setInitKeepaliveSendTime(row.given); });
        ui([&] {
            EXPECT_EQ(manager().getConfiguredKeepalive(), row.configured);
            EXPECT_EQ(manager().getKeepalivePeriod(), row.period);
            EXPECT_EQ(manager().getLastGoodKeepalivePeriod(), row.period);
        });
    }
}

}  // namespace
}  // namespace yx::test
