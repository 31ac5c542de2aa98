// What a run shows: the input script played on the app's screen from a thread of its own,
// and the screen saved when the app ends: right before the host ends it (the script's end, a
// signal), since ending closes its open popups, or when its event loop ends by itself.
// On the virtual clock the script alone moves time: a wait, a hold and a finger's pace
// advance it, running what falls due on the way, so a run does the same whatever the load.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "input_script.h"

namespace apphost {

class ScreenRun {
public:
    // `screenPng` (empty: none) is written when the app's loop ends. With `script` the steps
    // are played once the app shows its frame, and the app is then asked to end. With
    // `virtualClock` the platform's clock is virtual and the steps move it.
    ScreenRun(std::string screenPng, bool script, std::vector<InputStep> steps, bool virtualClock = false);
    ~ScreenRun();
    ScreenRun(const ScreenRun&) = delete;
    ScreenRun& operator=(const ScreenRun&) = delete;

    // Starts playing the steps (if any) beside the app, which runs on the calling thread.
    void Start();
    // Saves the screen (once) and asks the app to end.
    void End(bool forced);
    // Waits for the steps to end: false with each failure printed on stderr (a step that
    // did not run, a screen not saved).
    bool Finish();

private:
    void Play();
    bool RunStep(const InputStep& step);
    // Whether a step's point lies on the screen; a failure said when not.
    bool OnScreen(const InputStep& step, int x, int y);
    // A finger pressed, moved and lifted as the step says: false when the app shows no screen.
    bool Drag(const InputStep& step);
    bool DoubleTap(const InputStep& step);
    // The second finger's way while the first is held.
    bool Pinch(const InputStep& step);
    // Each character of `text` typed on its own, the app at rest before the next.
    bool TypeKeyByKey(const std::string& text);
    // The keypad's composition of each jamo in turn.
    bool ComposeJamo(const std::string& keys);
    // Lets `span` pass: false when the app's loop ended first.
    bool Wait(std::chrono::milliseconds span);
    // A short span passed on the run's clock (a finger's pace, a poll): on the virtual clock
    // it is advanced and what falls due runs; false when the app did not come to rest.
    bool Pass(std::chrono::milliseconds span);
    // Time passes until the screen draws a text holding `text`, at most `bound`: false when
    // it does not (said), or the app ended first.
    bool WaitForText(const InputStep& step);
    bool FlickFinger(const InputStep& step);
    // The screen saved, unless it was already; a failure is kept for Finish.
    void SaveScreenOnce();
    bool Failed(const std::string& what);

    std::string screenPng_;
    bool script_;
    bool virtualClock_;
    std::vector<InputStep> steps_;
    std::thread player_;
    std::atomic<bool> loopEnded_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> saved_{false};
    std::mutex mutex_;
    std::string unsaved_;  // why the last save failed
};

}  // namespace apphost
