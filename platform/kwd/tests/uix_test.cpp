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

namespace {

struct Speech : ITextToSpeechEventListener {
    void OnTextToSpeechStatusChanged(TextToSpeechStatus status) override { statuses.push_back(status); }
    void OnTextToSpeechErrorOccurred(result r) override { errors.push_back(r); }
    std::vector<int> statuses;
    std::vector<result> errors;
};

}  // namespace

TEST(Uix, SpeechIsLoggedAndEndsOnALaterTurnOrWhenStopped)
{
    kwdhost::Host host;
    Speech heard;
    TextToSpeech tts;
    host.Call([&] {
        ASSERT_EQ(tts.Construct(heard), E_SUCCESS);
        EXPECT_EQ(tts.Speak(L"too early"), E_INVALID_STATE);
        ASSERT_EQ(tts.Initialize(), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    host.Call([&] {
        EXPECT_EQ(tts.Speak(L""), E_INVALID_ARG);
        EXPECT_EQ(tts.Speak(L"Hello"), E_SUCCESS);
        EXPECT_EQ(tts.Speak(L"over it"), E_INVALID_STATE);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(heard.statuses, (std::vector<int>{TEXT_TO_SPEECH_STATUS_INITIALIZED, TEXT_TO_SPEECH_STATUS_PLAYING,
                                                TEXT_TO_SPEECH_STATUS_DONE}));
    // A pause holds the end back until the speaking resumes; a stop ends it once.
    heard.statuses.clear();
    host.Call([&] {
        EXPECT_EQ(tts.Pause(), E_INVALID_STATE);
        ASSERT_EQ(tts.Speak(L"Paused then resumed"), E_SUCCESS);
        EXPECT_EQ(tts.Resume(), E_INVALID_STATE);
        ASSERT_EQ(tts.Pause(), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(tts.GetCurrentStatus(), TEXT_TO_SPEECH_STATUS_PAUSED);
    host.Call([&] { ASSERT_EQ(tts.Resume(), E_SUCCESS); });
    ASSERT_TRUE(host.RunUntilIdle());
    host.Call([&] {
        ASSERT_EQ(tts.Speak(L"Stopped"), E_SUCCESS);
        ASSERT_EQ(tts.Stop(), E_SUCCESS);
        EXPECT_EQ(tts.Stop(), E_INVALID_STATE);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(heard.statuses, (std::vector<int>{TEXT_TO_SPEECH_STATUS_PLAYING, TEXT_TO_SPEECH_STATUS_PAUSED,
                                                TEXT_TO_SPEECH_STATUS_PLAYING, TEXT_TO_SPEECH_STATUS_DONE,
                                                TEXT_TO_SPEECH_STATUS_PLAYING, TEXT_TO_SPEECH_STATUS_DONE}));
    EXPECT_TRUE(heard.errors.empty());
    EXPECT_EQ(host.DeviceLog("speech"),
              (std::vector<std::string>{"speak\tHello", "speak\tPaused then resumed", "speak\tStopped"}));
}
