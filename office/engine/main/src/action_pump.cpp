// The timer's step of a continuous scroll, flick or zoom: the next action event.
#include "builder_support.h"
#include "common/porting.h"
#include "engine/action_helper.h"
#include "engine/event_loop.h"
#include "painter/painter.h"
#include "rt/engine_hooks.h"
#include "rt/thread_manager.h"

using namespace engine_builders;

namespace {

constexpr int kLongProcessThread = 2;
constexpr uint16_t kFlickAction = 61;

struct Outcome {
    bool attempted;
    int result;
};

Outcome QueueActionScroll(FennikResultCallback callback, int action, uint16_t kind, uint16_t direction, int16_t x,
                          int16_t y, uint16_t state)
{
    FennikRequest request{static_cast<uint16_t>(action)};
    auto event = MakeEvent<FennikActionScrollEvent>(kEventActionScroll, &request, callback);
    event.kind = kind;
    event.direction = direction;
    event.x = x;
    event.y = y;
    event.state = state;
    return {true, Queue(event)};
}

// A held scroll key: one action-scroll step in the key's direction as the screen shows it.
Outcome ScrollKeyHeld(FennikResultCallback callback, int action)
{
    if (TqFindEvent(kEventActionScroll) != 0) {
        return {false, kGuiHandled};
    }
    static constexpr int kUnit[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const int x = kUnit[action - 21][0];
    const int y = kUnit[action - 21][1];
    const ScreenVector turned = TurnedByRotation({x, y}, ViewState().rotation);
    const int tx = turned.x;
    const int ty = turned.y;
    uint16_t direction = 11;
    if (tx >= 1) {
        direction = 309;
    } else if (tx < 0) {
        direction = 308;
    } else if (ty >= 1) {
        direction = 12;
    }
    return QueueActionScroll(callback, action, 1, direction, 0, 0, 1);
}

// Whether a flick component can still move the view, judged on the can-scroll bits as the
// screen is turned (bit 0 left, 1 up, 2 right, 3 down).
bool CanMove(int offset, uint32_t bits, uint32_t towardsLowEdge, uint32_t towardsHighEdge)
{
    if (offset == 0) {
        return false;
    }
    return (bits & (offset < 0 ? towardsLowEdge : towardsHighEdge)) != 0;
}

Outcome Flick(ActionHelper& helper, FennikResultCallback callback)
{
    if (const int editor = EditorMode(); editor != 0) {
        // The editors step their own flick; the action ends with it.
        const bool stepped = editor == kSheetEditorMode ? RunSheetFlickStep(kFlickAction, callback)
                                                        : RunEditorFlickStep(kFlickAction, callback);
        if (!stepped) {
            helper.Clear();
        }
        return {false, kGuiHandled};
    }
    const uint32_t elapsedMs = BGetTickCount() - static_cast<uint32_t>(helper.startTick);
    const BRVector offset = helper.getFlickOffset(static_cast<int>(elapsedMs / 10));
    const auto x = static_cast<int>(offset.x);
    const auto y = static_cast<int>(offset.y);
    const uint32_t bits = TurnedScrollBits(ViewState().scrollInfo, ViewState().rotation);
    const bool moves = CanMove(x, bits, 1, 4) || CanMove(y, bits, 2, 8);
    const uint16_t state = moves && helper.getSpeed() != 0 ? 1 : 2;
    return QueueActionScroll(callback, kFlickAction, 2, 0, static_cast<int16_t>(x), static_cast<int16_t>(y), state);
}

bool MayZoomNow()
{
    return B_IsThreadRunning(kLongProcessThread) == 0 || CallEngineHook(gFennikBuilderHooks.zoomWhileBusy, 0) != 0;
}

Outcome QueueActionScale(FennikResultCallback callback, int action, uint16_t state, int32_t zoom)
{
    FennikRequest request{static_cast<uint16_t>(action)};
    auto event = MakeEvent<FennikActionScaleEvent>(kEventActionScale, &request, callback);
    event.state = state;
    event.zoom = static_cast<uint16_t>(zoom);
    return {true, Queue(event)};
}

Outcome Zoom(ActionHelper& helper, FennikResultCallback callback, int action)
{
    Outcome outcome{false, kGuiHandled};
    if (action != 14 && TqFindEvent(kEventActionScale) == 0 && MayZoomNow()) {
        outcome = QueueActionScale(callback, action, 1, 0);
    }
    if (helper.targetZoom == 0 || TqFindEvent(kEventActionScale) != 0 || !MayZoomNow()) {
        return outcome;
    }
    const int32_t current = ViewState().zoom;
    if (helper.targetZoom == current) {
        return QueueActionScale(callback, action, 2, 0);
    }
    const auto elapsed = static_cast<int32_t>(BGetTickCount() - static_cast<uint32_t>(helper.startTick));
    return QueueActionScale(callback, action, 1, helper.getZoomAccelation(current, elapsed));
}

}  // namespace

extern "C" int ProcessActionEvent(uint8_t* queued, ActionHelper* helper, FennikResultCallback callback,
                                  int currentAction)
{
    Outcome outcome{false, kGuiHandled};
    if (helper != nullptr) {
        if (currentAction >= 21 && currentAction <= 24) {
            outcome = ScrollKeyHeld(callback, currentAction);
        } else if (currentAction == kFlickAction) {
            outcome = Flick(*helper, callback);
        } else if (currentAction >= 12 && currentAction <= 14) {
            outcome = Zoom(*helper, callback, currentAction);
        }
    }
    if (queued != nullptr) {
        *queued = outcome.attempted && outcome.result == kGuiHandled ? 1 : 0;
    }
    return outcome.result;
}
