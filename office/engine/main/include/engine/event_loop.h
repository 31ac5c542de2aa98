// The GUI event entry, the main dispatcher and the event-consumer fiber. The entry runs on
// the UI's main fiber; queued events run at once there or on the consumer fiber.
#pragma once

#include <cstdint>

#include "engine/action_helper.h"
#include "engine/gui_events.h"
#include "rt/event_queue.h"
#include "rt/thread.h"

struct Painter;

// The event-consumer thread (slot 0): carries out queued events that may have to wait for
// another fiber (search and memo events, page requests in thumbnail mode 5).
class CInterfaceProc : public FennikThreadImpl {
public:
    explicit CInterfaceProc(FennikThreadAppContext& context);
    ~CInterfaceProc() override;
    void Run(FennikThreadAppContext& context) override;

    _tagBASEEVENTTYPE* currentEvent = nullptr;
    // What the dispatcher waits on for the long-process or background-load fiber.
    FennikEvent event;
};

// When the timer request started measuring (ms of the platform tick).
extern uint32_t nStartTime;

// The time the timer request lends the engine fibers: 20 ms without progress; with it,
// growing from 20 ms to 120 ms over the first 500 ms since the start tick, then from 100 ms
// by 50 ms a second up to 250 ms.
int TimerBudget(uint32_t elapsedMs, bool progressActive);

// Carries out one event; `consumer` is the consumer fiber when called there, else null.
void RunMainQ(FennikThreadAppContext& context, _tagBASEEVENTTYPE* event, CInterfaceProc* consumer);

// The flick velocity as the page lies under the screen (turned by minus `rotation`), snapped
// to an axis it runs within 20 degrees of.
void SnapFlickVelocity(int32_t& vx, int32_t& vy, int32_t rotation);

// The action runners; scrolling and zooming answer 0 while the Painter cannot do either by
// itself; a flick may turn the page (the page-move builder's result).
int RunActionScroll(Painter* painter, const _tagBASEEVENTTYPE* event);
int RunFlickScroll(Painter* painter, ActionHelper& helper, const _tagBASEEVENTTYPE* event);
int RunActionScale(Painter* painter, const _tagBASEEVENTTYPE* event);
// A step of the word or slide editor's own flick (on the editor's flick timer or the action
// pump) with the moved screen sent; false once the flick has ended.
bool RunEditorFlickStep(uint16_t requestCode, FennikResultCallback callback);
// A step of the sheet editor's flick on the action pump: its result (type 37, the flick's) and
// the screen drawn again with the page map sent; false once the flick has ended.
bool RunSheetFlickStep(uint16_t requestCode, FennikResultCallback callback);

// The timer request (46); `queued` tells whether it queued an event.
int RunTimerRequest(const FennikRequest* request, FennikResultCallback callback, bool& queued);
// Whether an engine fiber besides the main one waits for its turn.
bool EngineFiberReady();
// The deferred failures the entry and the timer deliver.
void DeliverFatalError(FennikResultCallback callback);
void ReportFailedOpen(FennikResultCallback callback);

extern "C" {

// The only entry of the UI into the engine.
int TqSetGUIEvent(const FennikRequest* request, FennikResultCallback callback);
int B_CancelLoading();
int B_CancelSearching();
int B_CancelPrinting();

}  // extern "C"
