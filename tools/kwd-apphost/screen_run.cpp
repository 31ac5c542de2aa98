#include "screen_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "hangul_keys.h"
#include "kwd/host/app_run.h"
#include "kwd/host/driving.h"
#include "kwd/host/screen.h"

namespace apphost {

namespace {

// Guards against a hang in real time: how long an app may take to show its first frame, and
// a step to be taken in.
constexpr std::chrono::milliseconds kFrameCap{60000};
constexpr std::chrono::milliseconds kStepCap{60000};
constexpr std::chrono::milliseconds kPoll{5};
// How often a wait for a text looks at the screen: each look redraws it.
constexpr std::chrono::milliseconds kTextPoll{50};
// A wait on the virtual clock goes in pieces of this, so that an app ended meanwhile ends it.
constexpr long long kVirtualWaitPiece = 100;
constexpr std::chrono::milliseconds kFingerPace{16};
// A double tap's two taps: well within the platform's double-press time.
constexpr std::chrono::milliseconds kBetweenTaps{120};

// A finger already down at fromX, fromY moved to toX, toY in `moves` moves: each lands on the
// straight line, the last one on the end; the app takes each in turn.
bool MoveFinger(bool (*finger)(Kwd::Ui::TouchStatus, int, int), int fromX, int fromY, int toX, int toY, int moves)
{
    for (int k = 1; k <= moves; ++k) {
        const int x = fromX + (toX - fromX) * k / moves;
        const int y = fromY + (toY - fromY) * k / moves;
        if (!finger(Kwd::Ui::TOUCH_MOVED, x, y) || !Kwd::Host::RunUntilIdle(kStepCap)) {
            return false;
        }
    }
    return true;
}

// One text of the trace as its line: position, size, then the text with its own line breaks
// and backslashes escaped, so that every text stays one line.
std::string TraceLine(const Kwd::Host::Screen::DrawnText& drawn)
{
    std::string line = std::to_string(drawn.x) + " " + std::to_string(drawn.y) + " " + std::to_string(drawn.width) +
                       " " + std::to_string(drawn.height) + " ";
    for (const char c : drawn.text) {
        if (c == '\\') {
            line += "\\\\";
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    return line + "\n";
}

// Writes the screen's texts to `path`; false with `error` when the file is not written whole.
bool WriteTextTrace(const std::string& path, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Kwd::Host::Screen::DrawnText& drawn : Kwd::Host::Screen::TextTrace()) {
        out << TraceLine(drawn);
    }
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

ScreenRun::ScreenRun(std::string screenPng, bool script, std::vector<InputStep> steps, bool virtualClock)
    : screenPng_(std::move(screenPng)), script_(script), virtualClock_(virtualClock), steps_(std::move(steps))
{
    Kwd::Host::SetLoopEndedHook([this] {
        loopEnded_ = true;
        SaveScreenOnce();
    });
}

ScreenRun::~ScreenRun()
{
    Kwd::Host::SetLoopEndedHook(nullptr);
    if (player_.joinable()) {
        player_.join();
    }
}

bool ScreenRun::Failed(const std::string& what)
{
    std::fprintf(stderr, "kwd-apphost: %s\n", what.c_str());
    failed_ = true;
    return false;
}

void ScreenRun::SaveScreenOnce()
{
    if (screenPng_.empty() || saved_) {
        return;
    }
    // Only a run that ends unsaved fails: the loop's end saves what an earlier try did not.
    std::string error;
    if (Kwd::Host::Screen::Snapshot(screenPng_, error)) {
        saved_ = true;
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        unsaved_ = error;
    }
}

void ScreenRun::End(bool forced)
{
    // On the UI thread, so that nobody waits on a loop that may be ending by itself.
    Kwd::Host::RequestTerminate(forced, [this] { SaveScreenOnce(); });
}

void ScreenRun::Start()
{
    if (script_) {
        player_ = std::thread([this] { Play(); });
    }
}

bool ScreenRun::Finish()
{
    // An app that ends without running its loop (it refused to start) ends the script too.
    loopEnded_ = true;
    if (player_.joinable()) {
        player_.join();
    }
    if (!screenPng_.empty() && !saved_) {
        std::lock_guard<std::mutex> lock(mutex_);
        Failed("the screen was not saved to " + screenPng_ + ": " + (unsaved_.empty() ? "no screen" : unsaved_));
    }
    return !failed_;
}

void ScreenRun::Play()
{
    const auto deadline = std::chrono::steady_clock::now() + kFrameCap;
    while (!Kwd::Host::Screen::HasFrame() && !loopEnded_) {
        if (std::chrono::steady_clock::now() >= deadline) {
            Failed("the app showed no screen for the input script");
            Kwd::Host::RequestTerminate(false);
            return;
        }
        Pass(kPoll);
    }
    Kwd::Host::RunUntilIdle(kStepCap);
    for (const InputStep& step : steps_) {
        if (loopEnded_) {
            Failed("the app ended before line " + std::to_string(step.line) + " of the input script");
            return;
        }
        if (!RunStep(step)) {
            break;
        }
    }
    // The script is what the user did: then the app is closed.
    End(false);
}

bool ScreenRun::Wait(std::chrono::milliseconds span)
{
    if (virtualClock_) {
        // Nothing but this moves the clock: the app runs what falls due and comes to rest.
        for (long long left = span.count(); left > 0 && !loopEnded_; left -= kVirtualWaitPiece) {
            Kwd::Host::Advance(std::min(left, kVirtualWaitPiece), kStepCap);
        }
        return !loopEnded_;
    }
    // In steps, so that an app ended meanwhile (a signal, or by itself) ends the run at once.
    const auto until = std::chrono::steady_clock::now() + span;
    for (auto now = std::chrono::steady_clock::now(); now < until && !loopEnded_;
         now = std::chrono::steady_clock::now()) {
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPoll, until - now));
    }
    return !loopEnded_;
}

bool ScreenRun::Pass(std::chrono::milliseconds span)
{
    if (virtualClock_) {
        return Kwd::Host::Advance(span.count(), kStepCap);
    }
    std::this_thread::sleep_for(span);
    return true;
}

bool ScreenRun::WaitForText(const InputStep& step)
{
    const std::string line = "line " + std::to_string(step.line) + " of the input script: ";
    for (long long waited = 0;; waited += kTextPoll.count()) {
        Kwd::Host::RunUntilIdle(kStepCap);
        for (const Kwd::Host::Screen::DrawnText& drawn : Kwd::Host::Screen::TextTrace()) {
            if (drawn.text.find(step.text) != std::string::npos) {
                return true;
            }
        }
        if (waited >= step.milliseconds) {
            return Failed(line + "no text holding '" + step.text + "' was drawn within " +
                          std::to_string(step.milliseconds) + " ms");
        }
        if (!Wait(kTextPoll)) {
            return Failed("the app ended during " + line.substr(0, line.size() - 2));
        }
    }
}

// A flick's moves at a finger's pace: the app's speed gauge sees the finger's speed even
// when drawing each step of the page takes it longer than the finger takes to move.
bool ScreenRun::FlickFinger(const InputStep& step)
{
    for (int k = 1; k <= step.moves; ++k) {
        Pass(kFingerPace);
        const int x = step.x + (step.toX - step.x) * k / step.moves;
        const int y = step.y + (step.toY - step.y) * k / step.moves;
        if (!Kwd::Host::Screen::Touch(Kwd::Ui::TOUCH_MOVED, x, y)) {
            return false;
        }
    }
    Pass(kFingerPace);
    return true;
}

bool ScreenRun::OnScreen(const InputStep& step, int x, int y)
{
    // A finger lands on the screen or nowhere: a point off it is a mistake in the script.
    const int width = Kwd::Host::Screen::Width(), height = Kwd::Host::Screen::Height();
    if (x < width && y < height) {
        return true;
    }
    return Failed("line " + std::to_string(step.line) + " of the input script: " +
                  (step.kind == InputStep::Kind::kDrag    ? "drag to "
                   : step.kind == InputStep::Kind::kHold  ? "hold "
                   : step.kind == InputStep::Kind::kPinch ? "pinch "
                                                          : "tap ") +
                  std::to_string(x) + " " + std::to_string(y) + " is off the " + std::to_string(width) + " x " +
                  std::to_string(height) + " screen");
}

bool ScreenRun::Drag(const InputStep& step)
{
    namespace Screen = Kwd::Host::Screen;
    if (!Screen::Touch(Kwd::Ui::TOUCH_PRESSED, step.x, step.y) || !Kwd::Host::RunUntilIdle(kStepCap)) {
        return false;
    }
    if (step.fingerPaced) {
        return FlickFinger(step) && Screen::Touch(Kwd::Ui::TOUCH_RELEASED, step.toX, step.toY);
    }
    return MoveFinger(Screen::Touch, step.x, step.y, step.toX, step.toY, step.moves) &&
           Screen::Touch(Kwd::Ui::TOUCH_RELEASED, step.toX, step.toY);
}

bool ScreenRun::DoubleTap(const InputStep& step)
{
    namespace Screen = Kwd::Host::Screen;
    for (int tap = 0; tap < 2; ++tap) {
        Pass(tap == 0 ? std::chrono::milliseconds(0) : kBetweenTaps);
        if (!Screen::Touch(Kwd::Ui::TOUCH_PRESSED, step.x, step.y)) {
            return false;
        }
        Pass(kFingerPace);
        if (!Screen::Touch(Kwd::Ui::TOUCH_RELEASED, step.x, step.y)) {
            return false;
        }
    }
    return true;
}

bool ScreenRun::Pinch(const InputStep& step)
{
    namespace Screen = Kwd::Host::Screen;
    if (!Screen::Touch(Kwd::Ui::TOUCH_PRESSED, step.x, step.y) || !Kwd::Host::RunUntilIdle(kStepCap) ||
        !Screen::SecondTouch(Kwd::Ui::TOUCH_PRESSED, step.fromX, step.fromY) || !Kwd::Host::RunUntilIdle(kStepCap)) {
        return false;
    }
    return MoveFinger(Screen::SecondTouch, step.fromX, step.fromY, step.toX, step.toY, step.moves) &&
           Screen::SecondTouch(Kwd::Ui::TOUCH_RELEASED, step.toX, step.toY) && Kwd::Host::RunUntilIdle(kStepCap) &&
           Screen::Touch(Kwd::Ui::TOUCH_RELEASED, step.x, step.y);
}

bool ScreenRun::TypeKeyByKey(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8CharacterLength(text, at);
        if (length == 0 || !Kwd::Host::Screen::Type(text.substr(at, length)) || !Kwd::Host::RunUntilIdle(kStepCap)) {
            return false;
        }
        at += length;
    }
    return true;
}

bool ScreenRun::ComposeJamo(const std::string& keys)
{
    std::vector<std::string> shown;
    std::string wrong;
    if (!ComposeHangul(keys, shown, wrong)) {
        return false;
    }
    for (const std::string& composed : shown) {
        if (!Kwd::Host::Screen::Compose(composed) || !Kwd::Host::RunUntilIdle(kStepCap)) {
            return false;
        }
    }
    return true;
}

bool ScreenRun::RunStep(const InputStep& step)
{
    namespace Screen = Kwd::Host::Screen;
    bool posted = true;
    switch (step.kind) {
        case InputStep::Kind::kTap:
        case InputStep::Kind::kDrag: {
            if (!OnScreen(step, step.x, step.y) ||
                (step.kind == InputStep::Kind::kDrag && !OnScreen(step, step.toX, step.toY))) {
                return false;
            }
            if (step.kind == InputStep::Kind::kDrag) {
                posted = Drag(step);
            } else if (step.fingerPaced) {
                posted = DoubleTap(step);
            } else {
                posted = Screen::Touch(Kwd::Ui::TOUCH_PRESSED, step.x, step.y) && Kwd::Host::RunUntilIdle(kStepCap) &&
                         Screen::Touch(Kwd::Ui::TOUCH_RELEASED, step.x, step.y);
            }
            break;
        }
        case InputStep::Kind::kPinch:
            if (!OnScreen(step, step.x, step.y) || !OnScreen(step, step.fromX, step.fromY) ||
                !OnScreen(step, step.toX, step.toY)) {
                return false;
            }
            posted = Pinch(step);
            break;
        case InputStep::Kind::kHold:
            // The finger stays while the app's own clock runs: its long press is its to tell.
            if (!OnScreen(step, step.x, step.y)) {
                return false;
            }
            posted = Screen::Touch(Kwd::Ui::TOUCH_PRESSED, step.x, step.y) && Kwd::Host::RunUntilIdle(kStepCap);
            if (posted && !Wait(std::chrono::milliseconds(step.milliseconds))) {
                return Failed("the app ended during line " + std::to_string(step.line) + " of the input script");
            }
            posted = posted && Screen::Touch(Kwd::Ui::TOUCH_RELEASED, step.x, step.y);
            break;
        case InputStep::Kind::kKey:
            posted = Screen::Key(step.key, Kwd::Ui::KEY_PRESSED) && Screen::Key(step.key, Kwd::Ui::KEY_RELEASED);
            break;
        case InputStep::Kind::kText: posted = Screen::Type(step.text); break;
        case InputStep::Kind::kKeys: posted = TypeKeyByKey(step.text); break;
        case InputStep::Kind::kJamo: posted = ComposeJamo(step.text); break;
        case InputStep::Kind::kTurn: posted = Screen::Turn(step.side); break;
        case InputStep::Kind::kWait:
            if (!Wait(std::chrono::milliseconds(step.milliseconds))) {
                return Failed("the app ended during line " + std::to_string(step.line) + " of the input script");
            }
            break;
        case InputStep::Kind::kUntil:
            if (!WaitForText(step)) {
                return false;
            }
            break;
        case InputStep::Kind::kShot: {
            Kwd::Host::RunUntilIdle(kStepCap);
            std::string error;
            if (!Screen::Snapshot(step.text, error)) {
                return Failed("line " + std::to_string(step.line) + " of the input script: " + error);
            }
            break;
        }
        case InputStep::Kind::kTexts: {
            Kwd::Host::RunUntilIdle(kStepCap);
            std::string error;
            if (!WriteTextTrace(step.text, error)) {
                return Failed("line " + std::to_string(step.line) + " of the input script: " + error);
            }
            break;
        }
    }
    if (!posted) {
        return Failed("line " + std::to_string(step.line) + " of the input script: the app shows no screen");
    }
    if (!Kwd::Host::RunUntilIdle(kStepCap)) {
        return Failed("line " + std::to_string(step.line) + " of the input script: the app did not come to rest");
    }
    return true;
}

}  // namespace apphost
