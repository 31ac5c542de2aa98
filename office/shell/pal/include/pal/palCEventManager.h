// Turns one window's raw pen events into clicks and double taps. A window with click
// synthesis (style 0x400000) has its pen ups held until a 300 ms timer or a second tap says
// which they were; any other window gets a click after every pen up.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqRect.h"
#include "pal/efIWindow.h"

class palCTimer;
class palCWindow;

class palCEventManager : public common_IHeapOpInline {
public:
    static constexpr uint32_t kTapMs = 300;
    static constexpr int32_t kDoubleTapDistance = 20;

    // Double taps are on when the shell's profile service 14 is.
    explicit palCEventManager(palCWindow* window);
    ~palCEventManager();
    palCEventManager(const palCEventManager&) = delete;
    palCEventManager& operator=(const palCEventManager&) = delete;

    // True when the event is consumed (it reaches neither the handler nor the window).
    bool CheckEvent(PAL_WINDOW_EVENT* event);
    void MouseOut();
    void SetTimer();
    void KillTimer();
    void InitEventState();
    // Posts a copy of `event` with `code` (0: its own) to the window, as an own event.
    void MouseEventPush(const PAL_WINDOW_EVENT* event, uint32_t code);
    void CreateClickEvent(const PAL_WINDOW_EVENT* event);
    void CreateDobuleClickEvent(const PAL_WINDOW_EVENT* event);
    bool IsAllowDBLClickDistance(uint32_t point) const;
    static unsigned int MouseEventTimerProc(void* manager);

    bool TimerRunning() const { return timerRunning_ != 0; }

private:
    // Tells the applet this manager's click timer runs, or no longer does.
    void TellApplet(bool running);
    enum Pending : int32_t { kNone = 0, kClickDue = 1, kDoubleTapDue = 2 };
    bool CheckSynthesised(PAL_WINDOW_EVENT* event);
    bool OwnEventSeen();
    void ResetCounts();

    palCWindow* window_;
    uint8_t downs_ = 0;
    uint8_t ups_ = 0;
    uint8_t ownEvents_ = 0;
    int32_t doubleTapEnabled_ = 0;
    int32_t pending_ = kNone;
    PAL_WINDOW_EVENT stored_ = {};
    palCTimer* timer_ = nullptr;
    uint8_t timerRunning_ = 0;
};
