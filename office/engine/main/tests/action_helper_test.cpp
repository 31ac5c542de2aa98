// The motion of flicks and zoom actions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/action_helper.h"

namespace {

TEST(ActionHelperTest, VelocityIsCappedAtFiveHundred)
{
    struct Case {
        double vx;
        double vy;
        double speed;
    } cases[] = {{300, 400, 500}, {600, 800, 500}, {-3000, 0, 500}, {30, 40, 50}, {0, 0, 0}};
    for (const Case& c : cases) {
        ActionHelper helper;
        helper.setVelocity(c.vx, c.vy);
        EXPECT_NEAR(helper.getSpeed(), c.speed, 1e-9) << c.vx << ", " << c.vy;
        if (c.speed > 0) {
            // Capping keeps the direction.
            EXPECT_NEAR(helper.velocity.x * c.vy, helper.velocity.y * c.vx, 1e-6);
        }
    }
}

TEST(ActionHelperTest, FlickSlowsDownAndStops)
{
    ActionHelper helper;
    helper.setVelocity(200, -100);
    const BRVector offset = helper.getFlickOffset(30);
    // 200 * 0.3 - 0.2 * 200 * 0.09 / 2 = 58.2, and the same for -100.
    EXPECT_NEAR(offset.x, 58.2, 1e-9);
    EXPECT_NEAR(offset.y, -29.1, 1e-9);
    EXPECT_NEAR(helper.velocity.x, 200 - 0.2 * 200 * 0.3, 1e-9);
    EXPECT_NEAR(helper.velocity.y, -100 + 0.2 * 100 * 0.3, 1e-9);

    // A step long enough to turn an axis back stops it rather than moving backwards.
    ActionHelper longStep;
    longStep.setVelocity(100, 0);
    const BRVector far = longStep.getFlickOffset(1100);
    EXPECT_EQ(far.x, 0);
    EXPECT_EQ(longStep.getSpeed(), 0);

    ActionHelper slow;
    slow.setVelocity(9, 0);
    slow.getFlickOffset(1);
    EXPECT_EQ(slow.getSpeed(), 0) << "below 10 pixels a second the flick stops";
}

TEST(ActionHelperTest, ZoomAccelerationNeverPassesTheTarget)
{
    struct Case {
        int32_t start;
        int32_t target;
        int32_t current;
        int32_t ms;
        int32_t next;
    } cases[] = {
        {100, 200, 100, 50, 125},  // a quarter of the way in a quarter of the time
        {100, 200, 190, 50, 200},  // limited to the target
        {200, 100, 200, 50, 175},  // zooming out
        {200, 100, 110, 50, 100}, {100, 100, 100, 50, 100},
    };
    for (const Case& c : cases) {
        ActionHelper helper;
        helper.targetZoom = c.target;
        helper.setZoomAccelationTime(c.start);
        EXPECT_EQ(helper.getZoomAccelation(c.current, c.ms), c.next) << c.start << " to " << c.target;
    }
}

TEST(ActionHelperTest, ClearEndsTheActionAndKeepsTheParameters)
{
    ActionHelper helper;
    helper.currentAction = 61;
    helper.targetZoom = 150;
    helper.setVelocity(100, 100);
    helper.Clear();
    EXPECT_EQ(helper.currentAction, 0);
    EXPECT_EQ(helper.targetZoom, 0);
    EXPECT_EQ(helper.getSpeed(), 0);
    EXPECT_EQ(helper.parameters[0], 20);
    EXPECT_EQ(helper.zoomDuration, 200);
}

TEST(DirectionMgrTest, KeepsTheLastNonZeroDirectionPerAxis)
{
    DirectionMgr directions;
    directions.SetDirection(5, -3);
    EXPECT_EQ(directions.bits, 1);
    directions.SetDirection(0, 4);
    EXPECT_EQ(directions.bits, 3);
    directions.SetDirection(-1, 0);
    EXPECT_EQ(directions.bits, 2);
}

}  // namespace
