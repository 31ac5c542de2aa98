// Gestures on the device's virtual clock: a touch becomes exactly one click, drags and a
// flick, or a long press; velocities from the last 200 ms, clamped; the fling's length,
// duration, steps and end, rounded the same way in every direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "framework/proxy_pal.h"
#include "framework/sensed_touch.h"
#include "ui/mfGestureRecognizer.h"
#include "ui/mfPhysicalEngine.h"
#include "ui_fixture.h"

namespace {

// A window that writes down the messages it gets; its long-press answer is the test's.
class GestureWindow final : public mfGestureWindow {
public:
    tqResult SendMessage(uint32_t code, uint32_t p1, uint32_t p2) override
    {
        const auto x = static_cast<int16_t>(p2 & 0xffff), y = static_cast<int16_t>(p2 >> 16);
        switch (code) {
            case kMfClickMessage: seen.push_back("click " + std::to_string(x) + "," + std::to_string(y)); break;
            case kMfDragMessage: seen.push_back("drag " + std::to_string(x) + "," + std::to_string(y)); break;
            case kMfLongDownMessage: seen.push_back("long " + std::to_string(x) + "," + std::to_string(y)); break;
            case kMfFlickMessage:
                seen.push_back("flick " + std::to_string(static_cast<int32_t>(p1)) + "," +
                               std::to_string(static_cast<int32_t>(p2)));
                break;
            default: seen.push_back("? " + std::to_string(code));
        }
        return code == kMfLongDownMessage ? longDownAnswer : 0x80360101u;
    }
    void GetViewPort(int* x, int* y) override
    {
        *x = viewX;
        *y = viewY;
    }
    void ClientToScreen(tq_tagPOINT* point) override
    {
        point->x += 7;
        point->y += 9;
    }

    std::vector<std::string> seen;
    tqResult longDownAnswer = 0x80360100u;  // the base handler's: not handled
    int viewX = 0, viewY = 0;
};

class Gestures : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host.Call([this] {
            recognizer = new mfGestureRecognizer;
            recognizer->Create(&window);
        });
    }
    void TearDown() override
    {
        host.Call([this] { delete recognizer; });
        UiTest::TearDown();
    }

    // One step of a touch script: wait `after` ms on the virtual clock, then handle it, as a
    // touch the panel sensed `sensedEarlier` ms before (none: a touch the platform did not time).
    struct Step {
        long after;
        char what;  // 'd' down, 'm' move, 'u' up
        int x, y;
        std::optional<uint32_t> sensedEarlier = std::nullopt;
    };
    std::vector<std::string> Touch(const std::vector<Step>& steps)
    {
        window.seen.clear();
        for (const Step& step : steps) {
            if (step.after > 0) {
                host.Advance(step.after);
            }
            host.Call([&] {
                uint32_t now = 0;
                proxy_pal_ITime_MilliTime(&now);
                const framework::SensedTouch sensed(
                    step.sensedEarlier ? std::optional<uint32_t>(now - *step.sensedEarlier) : std::nullopt);
                switch (step.what) {
                    case 'd': recognizer->OnLButtonDown(step.x, step.y); break;
                    case 'm': recognizer->OnMouseMove(step.x, step.y); break;
                    default: recognizer->OnLButtonUp(step.x, step.y); break;
                }
            });
        }
        return window.seen;
    }

    GestureWindow window;
    mfGestureRecognizer* recognizer = nullptr;
};

using Messages = std::vector<std::string>;

TEST_F(Gestures, EachTouchEndsAsOneGesture)
{
    struct Row {
        const char* what;
        tqResult longDownAnswer;
        std::vector<Step> steps;
        Messages seen;
    } rows[] = {
        {"a tap inside 700 ms", 0x80360100u, {{0, 'd', 20, 30}, {690, 'u', 20, 30}}, {"click 20,30"}},
        {"one pixel of movement: a drag, then a slow flick",
         0x80360100u,
         {{0, 'd', 20, 30}, {10, 'm', 21, 30}, {10, 'u', 21, 30}},
         {"drag 1,0", "flick 0,0"}},
        {"a swipe: drags, then a flick past the threshold",
         0x80360100u,
         {{0, 'd', 100, 200}, {10, 'm', 100, 190}, {10, 'm', 100, 180}, {10, 'm', 100, 170}, {10, 'u', 100, 170}},
         {"drag 0,-10", "drag 0,-10", "drag 0,-10", "flick 0,-1000"}},
        {"held 700 ms, the base handler: the release still clicks",
         0x80360100u,
         {{0, 'd', 20, 30}, {720, 'u', 20, 30}},
         {"long 27,39", "click 20,30"}},
        {"held 700 ms and handled: the release flicks",
         0x40360101u,
         {{0, 'd', 20, 30}, {720, 'u', 20, 30}},
         {"long 27,39", "flick 0,0"}},
        {"a move before 700 ms cancels the long press",
         0x40360101u,
         {{0, 'd', 20, 30}, {600, 'm', 20, 30}, {300, 'u', 20, 30}},
         {"drag 0,0", "flick 0,0"}},
        {"a release without a press does nothing", 0x80360100u, {{0, 'u', 5, 5}, {10, 'm', 6, 6}}, {}},
    };
    for (const Row& row : rows) {
        window.longDownAnswer = row.longDownAnswer;
        EXPECT_EQ(Touch(row.steps), row.seen) << row.what;
        host.Advance(1000);
        EXPECT_EQ(window.seen, row.seen) << row.what << ": nothing fires after the touch";
    }
}

// A finger is timed by when the panel sensed it: a busy UI thread that handles the lift a
// second late, or a burst of touches at once, leaves a flick the speed the finger had, and a
// slow drag handled late stays a drag.
TEST_F(Gestures, AFlickIsTimedByWhenTheFingerMovedNotByWhenItWasHandled)
{
    // A finger down at (100, 200), three moves of `step` pixels up, and the lift where it is;
    // each handled `after` ms after the one before, as sensed `earlier` ms before that.
    struct Timing {
        long after;
        uint32_t earlier;
    };
    const auto upwards = [](int step, const std::array<Timing, 5>& timings) {
        std::vector<Step> steps;
        for (size_t k = 0; k < timings.size(); ++k) {
            const char what = k == 0 ? 'd' : k + 1 == timings.size() ? 'u' : 'm';
            const int y = 200 - step * static_cast<int>(std::min<size_t>(k, 3));
            steps.push_back({timings[k].after, what, 100, y, timings[k].earlier});
        }
        return steps;
    };
    const Messages swipe = {"drag 0,-10", "drag 0,-10", "drag 0,-10", "flick 0,-1000"};
    struct Row {
        const char* what;
        std::vector<Step> steps;
        Messages seen;
    } rows[] = {
        {"a swipe whose lift is handled a second late",
         upwards(10, {{{0, 0}, {10, 0}, {10, 0}, {10, 0}, {1010, 1000}}}), swipe},
        {"a swipe handled in one burst after the lift", upwards(10, {{{0, 40}, {0, 30}, {0, 20}, {0, 10}, {0, 0}}}),
         swipe},
        {"a slow drag whose lift is handled a second late",
         upwards(1, {{{0, 0}, {100, 0}, {100, 0}, {100, 0}, {1100, 1000}}}),
         {"drag 0,-1", "drag 0,-1", "drag 0,-1", "flick 0,0"}},
    };
    for (const Row& row : rows) {
        host.Advance(1000);
        EXPECT_EQ(Touch(row.steps), row.seen) << row.what;
    }
}

TEST_F(Gestures, VelocityTakesTheLast200MillisecondsAndClamps)
{
    struct Row {
        const char* what;
        std::vector<std::array<int, 3>> samples;  // x, y, time
        int vx, vy;
    } rows[] = {
        {"older samples than 200 ms before the newest are ignored; of 5 the newest is left out",
         {{0, 0, 0}, {900, 0, 100}, {1000, 0, 300}, {1010, 5, 310}, {1020, 10, 320}, {5000, 5000, 330}},
         1000,
         500},
        {"8000 clamps to 6000", {{0, 0, 0}, {80, -80, 10}, {160, -160, 20}}, 6000, -6000},
        {"three samples: all used, averaged", {{0, 0, 0}, {10, 0, 10}, {10, 0, 20}}, 750, 0},
        {"a sample at the same time counts nothing", {{0, 0, 50}, {40, 0, 50}, {40, 0, 60}}, 4000, 0},
        {"one sample", {{3, 3, 5}}, 0, 0},
    };
    host.Call([&] {
        for (const Row& row : rows) {
            recognizer->InitVelocityInfo();
            for (const auto& [x, y, t] : row.samples) {
                recognizer->AddMovement(x, y, t);
            }
            int vx = 1, vy = 1;
            recognizer->ComputeCurrentVelocity(1000, 6000, &vx, &vy);
            EXPECT_EQ(vx, row.vx) << row.what;
            EXPECT_EQ(vy, row.vy) << row.what;
        }
    });
}

TEST_F(Gestures, AFlingLastsAndTravelsAsItsVelocitySays)
{
    host.Call([] {
        tag_FLING_INFO fling;
        mfPhysicalEngine::Fling(0, 0, 600, 800, 0, 0x7fffffff, 0, 0x7fffffff, &fling);
        EXPECT_FLOAT_EQ(fling.velocity, 1000.0f);
        EXPECT_EQ(fling.duration, 719);
        EXPECT_EQ(fling.finalX, 215);  // 359 x 0.6
        EXPECT_EQ(fling.finalY, 287);  // 359 x 0.8
        mfPhysicalEngine::Fling(10, 10, 0, 1000, 0, 0x7fffffff, 0, 0x7fffffff, &fling);
        EXPECT_EQ(fling.finalY - fling.startY, 359);
        EXPECT_FLOAT_EQ(fling.directionX, 0.0f);
        mfPhysicalEngine::Fling(5, 5, 0, 0, 0, 100, 0, 100, &fling);
        EXPECT_EQ(fling.duration, 0);
        EXPECT_FLOAT_EQ(fling.directionX, 1.0f) << "a still flick points (1, 1)";
        EXPECT_EQ(fling.finalX, 5);
        mfPhysicalEngine::Fling(50, 50, 6000, -6000, 0, 100, 20, 100, &fling);
        EXPECT_EQ(fling.finalX, 100) << "kept at the maximum";
        EXPECT_EQ(fling.finalY, 20) << "kept at the minimum";
        // A flick message carries any 32-bit velocity: its duration and distance are held at
        // the largest rather than overflowing.
        mfPhysicalEngine::Fling(0, 0, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, &fling);
        EXPECT_EQ(fling.duration, INT32_MAX);
        EXPECT_EQ(fling.finalX, fling.finalY);
        EXPECT_LT(fling.finalX, -1500000000) << "the largest distance, up and left";
    });
}

TEST_F(Gestures, FlingsUpAndLeftRoundAsFarAsDownAndRight)
{
    // The products 359 x 0.6 = 215.4 and 359 x 0.8 = 287.2 each way; truncating 0.5 plus a
    // negative product would stop at 214 and 286.
    host.Call([] {
        for (const int sign : {1, -1}) {
            tag_FLING_INFO fling;
            mfPhysicalEngine::Fling(100000, 100000, sign * 600, sign * 800, 0, 0x7fffffff, 0, 0x7fffffff, &fling);
            EXPECT_EQ(std::abs(fling.finalX - 100000), 215) << sign;
            EXPECT_EQ(std::abs(fling.finalY - 100000), 287) << sign;
        }
        struct Row {
            float distance, direction;
            int expected;
        } rows[] = {{1, 0.5f, 1}, {1, -0.5f, -1}, {3, 0.5f, 2}, {3, -0.5f, -2}, {10, -0.04f, 0}, {10, -0.06f, -1}};
        for (const Row& row : rows) {
            EXPECT_EQ(mfPhysicalEngine::Place(0, row.distance, row.direction, INT32_MIN, INT32_MAX), row.expected)
                << row.distance << " x " << row.direction;
        }
        EXPECT_EQ(mfPhysicalEngine::Place(0x7fffffff, 500, -1, 0, 0x7fffffff), 0x7fffffff - 500);
        EXPECT_EQ(mfPhysicalEngine::Place(0x7fffff00, 500, 1, 0, 0x7fffffff), 0x7fffffff) << "no wrap-around";
    });
}

TEST_F(Gestures, FlingStepsFollowTheClockAndEndAtTheFinalPoint)
{
    tag_FLING_INFO fling;
    std::vector<int> results;
    host.Advance(1000);  // off the clock's start, where a step time of 0 means "none yet"
    host.Call([&] {
        EXPECT_EQ(mfPhysicalEngine::ComputeOffset(&fling), 0) << "idle";
        mfPhysicalEngine::Fling(0, 1000, 0, -1000, 0, 1000, 0, 1000, &fling);
    });
    int lastY = 1000;
    for (long waited = 0; waited <= 760; waited += 20) {
        host.Call([&] {
            const int result = mfPhysicalEngine::ComputeOffset(&fling);
            results.push_back(result);
            if (result == 1) {
                EXPECT_LE(fling.currentY, lastY) << "it never moves back";
                lastY = fling.currentY;
            }
        });
        host.Advance(20);
    }
    EXPECT_EQ(results.front(), 1);
    EXPECT_EQ(results[1], 2) << "20 ms after a step is too soon";
    EXPECT_EQ(results[2], 1);
    EXPECT_EQ(fling.state, 0);
    EXPECT_EQ(fling.currentY, 1000 - 359);
    EXPECT_EQ(results.back(), 0);
}

}  // namespace
