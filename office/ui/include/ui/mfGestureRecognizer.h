// One touch of a window made into exactly one of: a click, drags followed by a flick (maybe
// of zero velocity), or a long press; each sent to the window as a framework message.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/tqRect.h"

// The messages the recognizer sends its window: points and deltas packed x low, y high.
enum EMF_GESTURE_MESSAGE : uint32_t {
    kMfClickMessage = 0x200004,
    kMfFlickMessage = 0x200005,
    kMfDragMessage = 0x200007,
    kMfLongDownMessage = 0x200008,
};

// What the recognizer needs of the window it serves (the window framework's window).
class mfGestureWindow {
public:
    // Delivers the message at once; the handler's result word.
    virtual tqResult SendMessage(uint32_t code, uint32_t param1, uint32_t param2) = 0;
    virtual void GetViewPort(int* x, int* y) = 0;
    // A point of the window's client area on the screen.
    virtual void ClientToScreen(tq_tagPOINT* point) = 0;

protected:
    ~mfGestureWindow() = default;
};

class mfGestureRecognizer : public common_IHeapOpInline {
public:
    static constexpr int kSamples = 10;
    static constexpr int32_t kEmptySample = INT32_MIN;
    static constexpr int32_t kVelocityWindow = 200;  // milliseconds
    static constexpr int kVelocityUnits = 1000;      // pixels per second
    static constexpr int kMaximumVelocity = 6000;
    static constexpr int kFlickThreshold = 75;
    static constexpr unsigned kLongPressTime = 700;  // milliseconds
    static constexpr tqResult kHandled = 0x80360101u;
    static constexpr ECLSID kTimerClassId = 4119;

    mfGestureRecognizer() = default;
    virtual ~mfGestureRecognizer();
    mfGestureRecognizer(const mfGestureRecognizer&) = delete;
    mfGestureRecognizer& operator=(const mfGestureRecognizer&) = delete;

    tqResult Create(mfGestureWindow* window);
    tqResult OnLButtonDown(int x, int y);
    tqResult OnMouseMove(int x, int y);
    tqResult OnLButtonUp(int x, int y);
    tqResult OnLButtonDoubleClick(int x, int y);
    tqResult OnKeyDown(int) { return kHandled; }
    tqResult OnKeyUp(int) { return kHandled; }
    static unsigned int OnLongDownTimer(void* user);
    void LongDownTimerOff();
    // The current touch ends as a flick, not a click.
    void IgnoreClickEvent() { ignoreClick_ = 1; }
    int IsLongDownProc() const { return longPressDone_; }

    void InitVelocityInfo();
    void AddMovement(int x, int y, int32_t time);
    void ComputeCurrentVelocity(int units, int maximum, int* vx, int* vy) const;

    // (x, y) packed as the messages carry points: x low, y high 16 bits.
    static uint32_t Pack(int x, int y);

private:
    struct Sample {
        int32_t x, y, time;
    };
    // A pointer position (window coordinates) on the screen, as the samples keep it.
    tq_tagPOINT OnScreen(int x, int y) const;
    // When the touch being handled was sensed: a lift handled late still times the finger's
    // speed as the finger made it. The clock now for a touch the platform did not time.
    static int32_t SensedNow();

    mfGestureWindow* window_ = nullptr;
    uint8_t pressed_ = 0, moved_ = 0, longPressDone_ = 0, ignoreClick_ = 0;
    int32_t lastX_ = 0, lastY_ = 0;
    uint32_t downTime_ = 0;
    tq_tagPOINT downPoint_{};
    uint32_t lastMoveTime_ = 0;
    tq_tagPOINT downPointCopy_{};
    tqSmartPTR longPressTimer_;
    Sample samples_[kSamples] = {};
    int32_t newest_ = 0;
};
