// Scroll requests (21 to 27): a scroll by step or by offset, turned into a page move at the
// edge of a page, or into action-scroll events while a scroll key is held.
#include <algorithm>
#include <cstdlib>

#include "builder_support.h"
#include "engine/action_helper.h"
#include "rt/engine_hooks.h"

using namespace engine_builders;

namespace {

enum : uint16_t { kKindStep = 1, kKindOffset = 2 };
enum : uint16_t { kUp = 11, kDown = 12, kLeft = 308, kRight = 309 };
enum : uint32_t {
    kCanScrollLeft = 1,
    kCanScrollUp = 2,
    kCanScrollRight = 4,
    kCanScrollDown = 8,
    kPreviousPageAbove = 16,
    kNextPageBelow = 32,
};
enum : uint32_t { kHorizontalPageTurn = 1, kRowWrap = 2, kVerticalPageTurn = 4 };
constexpr int32_t kFarEdge = 32767;

// The scroll factor: a step in pixels, kept in the context, or a page step.
uint16_t ApplyScrollFactor(int32_t factor)
{
    switch (factor) {
        case 0: Tqcontext.container.keyScrollStep = 40; return 0;
        case -2: return 1;
        case -1: return 2;
        default: Tqcontext.container.keyScrollStep = factor < 1 ? 1 : factor; return 0;
    }
}

// A drag goes no further than the far edge: the action events carry it in 16 bits, where a
// longer one would turn round.
ScreenVector DirectionOf(const FennikScrollRequest& scroll)
{
    switch (scroll.requestCode) {
        case 21: return {0, -1};
        case 22: return {0, 1};
        case 23: return {-1, 0};
        case 24: return {1, 0};
        case 27: return {std::clamp(scroll.x, -kFarEdge, kFarEdge), std::clamp(scroll.y, -kFarEdge, kFarEdge)};
        default: return {0, 0};
    }
}

int PageRequest(const FennikRequest* request, FennikResultCallback callback, uint16_t code)
{
    if (request->requestCode == 27) {
        gActionHelper.currentAction = 27;
    }
    FennikWordsRequest page{};
    page.requestCode = code;
    return setGUISetPageEvent(reinterpret_cast<const FennikRequest*>(&page), callback);
}

// A drag over the page-thumbnail list: onto the page before or after the current one.
int ThumbnailListDrag(const FennikScrollRequest& scroll, FennikResultCallback callback)
{
    const auto* request = reinterpret_cast<const FennikRequest*>(&scroll);
    const int current = CallEngineHook(gFennikBuilderHooks.currentPage, 0);
    const bool last = current >= CallEngineHook(gFennikBuilderHooks.totalPages, 0);
    const bool inPrevious =
        CallEngineHook(gFennikBuilderHooks.pointInPageRect, 0, current - 1, scroll.x, scroll.y) != 0;
    const bool inNext = CallEngineHook(gFennikBuilderHooks.pointInPageRect, 0, current + 1, scroll.x, scroll.y) != 0;
    if (last && inPrevious) {
        return PageRequest(request, callback, 7);
    }
    if (!last && inNext) {
        return PageRequest(request, callback, 8);
    }
    if (!inPrevious && !inNext) {
        return kGuiBusy;
    }
    return Queue(MakeEvent<FennikBareEvent>(kEventRedraw, request, callback));
}

// At an edge the scroll may turn the page; 0 when it does not, else the page move's result.
int TurnAtEdge(const FennikScrollRequest& scroll, FennikResultCallback callback, ScreenVector turned,
               FennikScrollEvent& event)
{
    const FennikViewState& view = ViewState();
    const uint32_t bits = TurnedScrollBits(view.scrollInfo, view.rotation);
    const bool sideways = std::abs(turned.y) < std::abs(turned.x);
    const bool canTurnPages = view.scrollMaximum >= 2 && (view.pageTurnKind & kHorizontalPageTurn) != 0;
    const bool rowWrap = (view.pageTurnKind & kRowWrap) != 0;
    if (sideways && turned.x < 0) {
        event.direction = kLeft;
        if (canTurnPages && (bits & kCanScrollLeft) == 0) {
            event.kind = kKindStep;
            event.direction = kRight;
            event.pageStep = 2;
        } else if (rowWrap && (bits & kCanScrollLeft) == 0 && (bits & kCanScrollUp) != 0) {
            event.kind = kKindOffset;
            event.x = kFarEdge;
            event.y = -Tqcontext.container.keyScrollStep;
        }
        return 0;
    }
    if (sideways && turned.x > 0) {
        event.direction = kRight;
        if (canTurnPages && (bits & kCanScrollRight) == 0) {
            event.kind = kKindStep;
            event.direction = kLeft;
            event.pageStep = 2;
        } else if (rowWrap && (bits & kCanScrollRight) == 0 && (bits & kCanScrollDown) != 0) {
            event.kind = kKindOffset;
            event.x = -kFarEdge;
            event.y = Tqcontext.container.keyScrollStep;
        }
        return 0;
    }
    if (turned.y == 0) {
        return 0;
    }
    const bool up = turned.y < 0;
    event.direction = up ? kUp : kDown;
    const bool pagedLayout = CallEngineHook(gFennikBuilderHooks.continuousLayout, 0) == 0 &&
                             (view.pageTurnKind & kVerticalPageTurn) != 0 &&
                             !(view.twoPageFlags[0] != 0 && view.twoPageFlags[1] != 0);
    if (pagedLayout && (bits & (up ? kPreviousPageAbove : kNextPageBelow)) != 0) {
        return PageRequest(reinterpret_cast<const FennikRequest*>(&scroll), callback, up ? 7 : 9);
    }
    return 0;
}

int QueueActionScroll(const FennikScrollEvent& scroll, uint16_t state)
{
    FennikActionScrollEvent event{};
    event.header = scroll.header;
    event.header.eventCode = kEventActionScroll;
    event.header.size = sizeof(event);
    event.kind = scroll.kind;
    event.direction = scroll.direction;
    event.pageStep = scroll.pageStep;
    event.x = static_cast<int16_t>(std::clamp(scroll.x, -kFarEdge, kFarEdge));
    event.y = static_cast<int16_t>(std::clamp(scroll.y, -kFarEdge, kFarEdge));
    event.state = state;
    return Queue(event);
}

int QueueAsAction(const FennikScrollRequest& scroll, const FennikScrollEvent& event)
{
    if (scroll.keyState == kKeyActionStart) {
        gActionHelper.currentAction = scroll.requestCode;
    } else if (scroll.keyState == kKeyActionEnd) {
        TqClearActionEvent(kEventActionScroll);
    }
    if (scroll.keyState != kKeySingleStep) {
        return gActionHelper.currentAction == 0 ? kGuiNothingQueued : QueueActionScroll(event, scroll.keyState);
    }
    gActionHelper.currentAction = scroll.requestCode;
    const int first = QueueActionScroll(event, 1);
    const int second = QueueActionScroll(event, 2);
    return first == kGuiHandled && second == kGuiHandled ? kGuiHandled : kGuiNothingQueued;
}

}  // namespace

extern "C" int setGUIScrollEvent(const FennikRequest* request, FennikResultCallback callback)
{
    const auto& scroll = As<FennikScrollRequest>(request);
    const uint16_t code = scroll.requestCode;
    const bool noAction = gActionHelper.currentAction == 0;
    if (IsViewerIdleMode() == 0 || (scroll.keyState == kKeyActionEnd && noAction) ||
        (ThumbnailListShown() && code != 27)) {
        return kGuiBusy;
    }
    auto event = MakeEvent<FennikScrollEvent>(kEventScroll, request, callback);
    event.kind = kKindStep;
    if (code == 25 || code == 26) {
        event.kind = kKindOffset;
        event.x = event.y = code == 25 ? -kFarEdge : kFarEdge;
    }
    event.pageStep = ApplyScrollFactor(scroll.scrollFactor);
    if (code == 27 && ThumbnailListShown()) {
        return ThumbnailListDrag(scroll, callback);
    }
    const bool viewer = EditorMode() == 0;
    const ScreenVector turned = TurnedByRotation(DirectionOf(scroll), ViewState().rotation);
    if (viewer && noAction) {
        if (int turnedPage = TurnAtEdge(scroll, callback, turned, event); turnedPage != 0) {
            return turnedPage;
        }
    }
    if (code == 27) {
        event.kind = kKindOffset;
        event.x = turned.x;
        event.y = turned.y;
    }
    if (viewer && IsUsableAction(code, scroll.keyState) != 0) {
        return QueueAsAction(scroll, event);
    }
    return Queue(event);
}
