#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kwd/host/motion.h"
#include "kwd/uix.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Uix;

namespace {

struct Shakes : IMotionEventListener {
    void OnShakeDetected(MotionState state) override { states.push_back(state); }
    std::vector<int> states;
};

}  // namespace

TEST(Uix, TouchEffectsLandInTheTouchLog)
{
    kwdhost::Host host;
    TouchEffect effect;
    EXPECT_EQ(effect.Play(), E_INVALID_STATE);
    ASSERT_EQ(effect.Construct(), E_SUCCESS);
    EXPECT_EQ(effect.Construct(), E_INVALID_STATE);
    EXPECT_EQ(effect.Play(), E_SUCCESS);
    EXPECT_EQ(effect.Play(TOUCH_EFFECT_TYPE_VIBRATION), E_SUCCESS);
    EXPECT_EQ(effect.Play(static_cast<TouchEffectType>(5)), E_INVALID_ARG);
    EXPECT_EQ(host.DeviceLog("touch"), (std::vector<std::string>{"play\tsound", "play\tvibration"}));
}

TEST(Uix, AShakeReachesOnlyTheDetectorsEnabledForIt)
{
    kwdhost::Host host;
    Shakes enabled;
    Shakes disabled;
    Shakes gone;
    Motion first;
    Motion second;
    auto third = std::make_unique<Motion>();
    Motion offThread;
    EXPECT_EQ(offThread.Construct(enabled), E_INVALID_STATE);
    EXPECT_EQ(offThread.SetEnabled(MOTION_TYPE_SHAKE), E_INVALID_STATE);
    host.Call([&] {
        ASSERT_EQ(first.Construct(enabled), E_SUCCESS);
        ASSERT_EQ(second.Construct(disabled), E_SUCCESS);
        ASSERT_EQ(third->Construct(gone), E_SUCCESS);
        EXPECT_EQ(first.SetEnabled(MOTION_TYPE_SHAKE), E_SUCCESS);
        EXPECT_EQ(first.SetEnabled(MOTION_TYPE_SHAKE), E_SUCCESS);  // twice is still once
        EXPECT_EQ(first.SetEnabled(MOTION_TYPE_SHAKE | 1), E_INVALID_ARG);
        EXPECT_EQ(first.GetEnabled(), static_cast<unsigned long>(MOTION_TYPE_SHAKE));
        EXPECT_EQ(second.SetEnabled(MOTION_TYPE_SHAKE), E_SUCCESS);
        EXPECT_EQ(second.SetEnabled(0), E_SUCCESS);
        EXPECT_EQ(third->SetEnabled(MOTION_TYPE_SHAKE), E_SUCCESS);
        third.reset();
    });
    EXPECT_EQ(Host::Shake(), 1);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(enabled.states, (std::vector<int>{MOTION_STARTED, MOTION_ENDED}));
    EXPECT_TRUE(disabled.states.empty());
    EXPECT_TRUE(gone.states.empty());
}
