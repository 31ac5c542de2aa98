// RunMainQ: each queued viewer event carried out, short work here, long work on the
// long-process fiber. Rows that need the page painter's drawing reach its operations, which
// refuse until it lands.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "painter/document_globals.h"
#include "painter/page_bitmap_ext.h"
#include "painter/painter_hooks.h"
#include "painter/text_extraction.h"
#include "painter/thumbnail_pixmaps.h"
#include "painter/underlines_and_notes.h"
#include "painter/zoom.h"
#include "builder_support.h"
#include "column_events.h"
#include "common/porting.h"
#include "engine/editor_api.h"
#include "engine/event_loop.h"
#include "engine/gui_event_builders.h"
#include "engine/lifecycle.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine/print_and_save.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

namespace {

// The word and slide editors draw their own page (at each zoom, at each screen size) and send
// it whole.
bool ZoomsItsOwnPage(const Painter* painter)
{
    const int editor = IsEditorMode(painter);
    return editor == kWordEditorMode || editor == kSlideEditorMode;
}

constexpr uint16_t kEventReload = 25;
constexpr double kFlickSnapDegrees = 20;
constexpr double kFlickPageTurnDegrees = 60;
// The UI's page-turn kind (a byte) asks for flicks to turn pages with its value 8.
constexpr int kPageFlipAllowed = 8;

template <class Thread, class... Arguments>
void StartSlotThread(fennik_auto_ptr& slot, Arguments... arguments)
{
    if (FennikThread* thread = MakeThread<Thread>(Tqcontext, slot, arguments...)) {
        Tqcontext.container.manager.RunThread(thread);
    }
}

void StopBackgroundLoadUnlessPaging()
{
    if (B_IsPageBgLoad() == 0) {
        B_TerminateThread(1, kTqThreadErrCancel);
    }
}

void OpenEvent(_tagBASEEVENTTYPE* event)
{
    B_ResetErrorCode();
    B_ReadyLoadStatus();
    if (start_longprocess(event) == 0) {
        // No fiber could be had for it (no document is open, so nothing else refuses): the
        // open ended before it began, and the UI hears so as of any failed open.
        FennikThreadAtom& atom = g_FennikThreadAtom;
        atom.errorCode = kErrorOutOfMemory;
        atom.loadResult = kErrorOutOfMemory;
        atom.loadState = kLoadEnded;
        Tqcontext.openFailurePending = 1;
    }
}

void PageMoveEvent(_tagBASEEVENTTYPE* event, CInterfaceProc* consumer)
{
    B_ResetErrorCode();
    Painter* painter = gpPaint;
    if (painter == nullptr) {
        return;
    }
    const auto* move = reinterpret_cast<const FennikPageEvent*>(event);
    // The editors turn to the page in their own document and send it drawn; the viewer's
    // page reading knows no page of theirs.
    if (ZoomsItsOwnPage(painter)) {
        if (B_SetPageEditor(static_cast<uint32_t>(move->targetPage), 0) != 0) {
            Send_Fennik_PageMoveResult(event, 1, move->targetPage, B_GetPageCount());
            COM_Send_Fennik_DrawBitmap(*event);
        }
        return;
    }
    if (CanLongProcessThreadCancel() == 0) {
        return;
    }
    B_TerminateThread(2, kTqThreadErrCancel);
    if (painter->layout != nullptr && painter->layout->displayMode == kContinuousMode) {
        // The column jumps to the page and renders what the jump shows.
        const int32_t total = B_GetPageCount();
        const int32_t target = std::clamp(move->targetPage, 1, std::max(total, 1));
        PageLayoutManager& column = *painter->layout;
        column.PLMSetpage(target, BPoint(0, 0), static_cast<int32_t>(painter->curPage));
        Send_Fennik_PageMoveResult(event, 1, target, total);
        PageTaskHelper(&column, &EnginePainterState().directions.bits).StartTask(event, column.GetDrawingScreenRect());
        return;
    }
    if (gActionHelper.currentAction >= 6 && gActionHelper.currentAction <= 9) {
        // The animated page turn needs the page painter: the move is shown at once.
        gActionHelper.Clear();
    } else {
        SetBitmapWithCache(painter, Tqcontext, event);
    }
    Send_Fennik_PageMoveResult(event, 1, move->targetPage, B_GetPageCount());
    if (consumer != nullptr) {
        FennikYieldToMainThread(Tqcontext);
    }
    start_longprocess(event);
}

void PageRequestEvent(_tagBASEEVENTTYPE* event, CInterfaceProc* consumer)
{
    if (g_FennikThreadAtom.thumbnailMode == 5 && consumer != nullptr) {
        if (B_IsThreadRunning(1) != 0) {
            if (B_IsPageBgLoad() != 0) {
                consumer->event.Wait();
            } else {
                B_TerminateThread(1, kTqThreadErrCancel);
            }
        } else if (B_IsThreadRunning(2) != 0) {
            consumer->event.Wait();
        }
    }
    if (B_IsThreadRunning(1) == 0) {
        const int32_t argument = reinterpret_cast<const FennikPageRequestEvent*>(event)->page;
        StartSlotThread<CCacheThread>(g_pCacheThread, argument, event->callback);
    }
}

void BackgroundLoadEvent(_tagBASEEVENTTYPE* event)
{
    if (B_IsThreadRunning(1) == 0) {
        const int32_t page = reinterpret_cast<const FennikBgLoadEvent*>(event)->page;
        StartSlotThread<CBgLoadThread>(g_pCacheThread, page, event->callback);
    }
}

void ScaleEvent(_tagBASEEVENTTYPE* event)
{
    constexpr uint16_t kRegionZoom = 15;
    const auto* scale = reinterpret_cast<const FennikScaleEvent*>(event);
    if (PLMIDZoom(*scale, event)) {
        return;
    }
    if (event->requestCode == kRegionZoom) {
        // The region's box fills the screen; it carries no percent of its own.
        const int32_t* r = scale->region;
        if (B_SetRegionZoom(r[0], r[1], r[2], r[3]) != 0) {
            start_longprocess(event);
        }
        return;
    }
    const int kind = scale->zoomKind == kZoomToFit ? kZoomToFit : kZoomToPercent;
    if (B_Zoom(kind, scale->fitMode, scale->zoomPercent, 0) != 0) {
        start_longprocess(event);
    }
}

void ScrollEvent(_tagBASEEVENTTYPE* event)
{
    const auto* scroll = reinterpret_cast<const FennikScrollEvent*>(event);
    if (ColumnScroll(*scroll, event)) {
        return;
    }
    BPoint moved{0, 0};
    const int kind = scroll->kind == kScrollByKey ? kScrollByKey : kScrollByOffset;
    B_Scroll(kind, scroll->direction, scroll->pageStep, scroll->x, scroll->y, &moved);
    if (moved.x != 0 || moved.y != 0) {
        start_longprocess(event);
    }
}

// Request 30 turns to the event's angle, 31 a quarter clockwise, the others a quarter back.
void RotateEvent(_tagBASEEVENTTYPE* event)
{
    constexpr uint16_t kRotateTo = 30;
    constexpr uint16_t kRotateClockwise = 31;
    const auto* rotate = reinterpret_cast<const FennikWordsEvent<1>*>(event);
    const bool to = event->requestCode == kRotateTo;
    if (ColumnRotate(to ? rotate->values[0] : event->requestCode == kRotateClockwise ? 90 : 270, to ? 0 : 1, event)) {
        return;
    }
    int turned = 0;
    if (to) {
        turned = setRotate_Painter(gpPaint, static_cast<unsigned short>(rotate->values[0]), 0);
    } else {
        turned = setRotate_Painter(gpPaint, event->requestCode == kRotateClockwise ? 90 : 270, 1);
    }
    if (turned != 0) {
        StopBackgroundLoadUnlessPaging();
        start_longprocess(event);
    }
}

void SearchEvent(_tagBASEEVENTTYPE* event)
{
    StopBackgroundLoadUnlessPaging();
    if (start_longprocess(event) != 0) {
        B_ReadySearchStatus();
    }
}

// The text of the page in pieces, when the long process may make way for it; a piece
// delivered redraws the page with its marks.
void InternalStringEvent(_tagBASEEVENTTYPE* event)
{
    if (CanLongProcessThreadCancel() == 0) {
        return;
    }
    B_TerminateThread(2, kTqThreadErrCancel);
    const auto* asked = reinterpret_cast<const FennikInternalStringEvent*>(event);
    const int32_t* v = asked->values;
    if (B_SendInternalString(gpPaint, asked->options, v[0], v[1], v[2], v[3], v[4], v[5], event->callback) != 0) {
        start_longprocess(event);
    }
}

// A new screen size (request 44): the page drawn anew at it. A pivot of one page needs the
// page painter's turned screen; the column pivots.
void ScreenEvent(_tagBASEEVENTTYPE* event)
{
    constexpr uint16_t kChangeScreen = 44;
    const auto* screen = reinterpret_cast<const FennikScreenEvent*>(event);
    if (PLMPivotScreen(*screen, event) || PLMChangeScreen(*screen, event) || event->requestCode != kChangeScreen) {
        return;
    }
    const int changed = B_SetScreenViewInfo(screen->width, screen->height, screen->value12);
    Send_Fennik_ChangeScreenResult(event, changed);
    if (ZoomsItsOwnPage(gpPaint)) {
        // The editor's page takes the new size and is sent drawn at it: the UI made a new,
        // blank frame for it (a keypad shown or hidden), which the viewer's long process
        // never fills in an editor.
        B_ScreenSizeChange(static_cast<uint8_t>(changed != 0 ? 1 : 0));
        COM_Send_Fennik_DrawBitmap(*event);
    } else if (gpPaint != nullptr && IsEditorMode(gpPaint) == kSheetEditorMode) {
        // The sheet editor keeps no viewer page for the long process to reload and draw: its
        // frame's view is drawn at the new size now, else the UI's new frame (a find bar
        // docked, a keypad shown) stayed white until an edit.
        makePagePixmapWithPageMap_Painter2(gpPaint);
        COM_Send_Fennik_DrawBitmap(*event);
    } else if (changed != 0) {
        start_longprocess(event);
    }
}

void PageMapEvent(_tagBASEEVENTTYPE* event)
{
    const auto* settings = reinterpret_cast<const FennikPageMapEvent*>(event);
    applyPageMap_Painter(gpPaint, settings);
    if (settings->on != 0 && B_IsThreadRunning(2) == 0) {
        Send_Fennik_MemoList_Update(event);
        Send_Fennik_DrawBitmap(event);
    }
}

void FlickEvent(_tagBASEEVENTTYPE* event)
{
    auto* flick = reinterpret_cast<FennikFlickEvent*>(event);
    SnapFlickVelocity(flick->values[0], flick->values[1], gpPaint != nullptr ? gpPaint->rotation : 0);
    // The sheet editor's frame pans the sheet itself; the action pump steps it on.
    if (gpPaint != nullptr && IsEditorMode(gpPaint) == kSheetEditorMode) {
        gActionHelper.currentAction = event->requestCode;
        RunSheetEditor(event);
        return;
    }
    // The word and slide editors take the flick themselves (a slide show turns its slide);
    // the action pump steps their kinetic scroll on.
    if (gpPaint != nullptr && ZoomsItsOwnPage(gpPaint)) {
        gActionHelper.currentAction = event->requestCode;
        if (B_Flick(flick->values[0], flick->values[1], event) != 0) {
            DeliverResult(event->callback, {event->requestCode, kResultFlickStarted, 0, nullptr});
            COM_Send_Fennik_DrawBitmap(*event);
        }
        return;
    }
    RunFlickScroll(gpPaint, gActionHelper, event);
}

// The page's animated pictures a frame on: a frame that changed is drawn by the long process.
void AnimationEvent(_tagBASEEVENTTYPE* event)
{
    const auto* frame = reinterpret_cast<const FennikValueEvent*>(event);
    if (B_ProcessAGIF(gpPaint, frame->value) != 0 && g_FennikThreadAtom.errorCode == 1) {
        if (gpPaint->bitmapExtMap != nullptr) {
            gpPaint->bitmapExtMap->ReleaseDrawComplete();
        }
        start_longprocess(event);
    }
}

void DrawUnderlineEvent(_tagBASEEVENTTYPE* event)
{
    const auto* underline = reinterpret_cast<const FennikWordsEvent<8>*>(event);
    if (B_DrawUnderline(gpPaint, underline->values, event->callback) != 0) {
        start_longprocess(event);
    }
}

void RedrawEvent(_tagBASEEVENTTYPE* event)
{
    if (g_FennikThreadAtom.thumbnailMode == 2) {
        g_FennikThreadAtom.thumbnailMode = 0;
    }
    if (gpPaint != nullptr && gpPaint->layout != nullptr && gpPaint->layout->displayMode == kContinuousMode) {
        // The column reads and renders what it lacks on the long process, or shows the frame.
        PageLayoutManager& column = *gpPaint->layout;
        column.PLMReDraw(event->requestCode);
        PageTaskHelper(&column, &EnginePainterState().directions.bits).StartTask(event, column.GetDrawingScreenRect());
        return;
    }
    if (B_IsThreadRunning(2) == 0 && gActionHelper.currentAction == 0) {
        Send_Fennik_MemoList_Update(event);
        Send_Fennik_DrawBitmap(event);
    }
}

// One page at a time or the continuous column: the result and the mode reach the UI, and
// the view is drawn in its new mode.
void PageDisplayEvent(_tagBASEEVENTTYPE* event)
{
    if (gpPaint == nullptr || gpPaint->layout == nullptr) {
        return;
    }
    PageLayoutManager& layout = *gpPaint->layout;
    const auto mode = reinterpret_cast<const FennikValueEvent*>(event)->value == 1 ? kContinuousMode : kSinglePageMode;
    const int result = layout.SetDisplayMode(mode);
    Send_Fennik_ChangeDisplayResult(event, result, layout.displayMode);
    if (result == kDisplayModeSet) {
        RedrawEvent(event);
    }
}

}  // namespace

void RunMainQ(FennikThreadAppContext&, _tagBASEEVENTTYPE* event, CInterfaceProc* consumer)
{
    switch (event->eventCode) {
        case kEventOpen:
        case kEventOpenEx: OpenEvent(event); break;
        case kEventPage: PageMoveEvent(event, consumer); break;
        case kEventPageRequest: PageRequestEvent(event, consumer); break;
        case kEventScale: ScaleEvent(event); break;
        case kEventScroll: ScrollEvent(event); break;
        case kEventRotate: RotateEvent(event); break;
        case kEventBgLoad: BackgroundLoadEvent(event); break;
        case kEventPageMap: PageMapEvent(event); break;
        case kEventScreen: ScreenEvent(event); break;
        case kEventSearch: SearchEvent(event); break;
        case kEventInternalString: InternalStringEvent(event); break;
        case kEventRedraw: RedrawEvent(event); break;
        case kEventPageDisplay: PageDisplayEvent(event); break;
        case kEventActionScale: RunActionScale(gpPaint, event); break;
        case kEventActionScroll: RunActionScroll(gpPaint, event); break;
        case kEventFlick: FlickEvent(event); break;
        case kEventAgif: AnimationEvent(event); break;
        case kEventMediaLink: B_SendMediaLink(gpPaint, event->callback); break;
        case kEventDrawUnderline: DrawUnderlineEvent(event); break;
        case kEventPrint: DispatchPrintEvent(event); break;
        case kEventSave: DispatchSaveEvent(event); break;
        case kEventReload:
        case kEventBookClip:
        case kEventPdfPageJump: start_longprocess(event); break;
        default: RunEditor(gpPaint, event); break;
    }
}

// A scroll gesture's step moves the view and shows the moved frame at once; its end (or a
// step with no gesture under way) renders the view on the long process and ends the
// gesture. The column takes them step by step.
int RunActionScroll(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    constexpr uint16_t kActionStep = 1;
    const auto& scroll = *reinterpret_cast<const FennikActionScrollEvent*>(event);
    if (painter == nullptr || CanLongProcessThreadCancel() == 0) {
        // A search, save or print holds the view: the gesture ends where it is.
        gActionHelper.Clear();
        return 0;
    }
    if (ColumnActionScroll(scroll, event)) {
        return 1;
    }
    if (gActionHelper.currentAction != 0 && !gActionHelper.ScrollUnderWay()) {
        return 0;
    }
    B_TerminateThread(2, kTqThreadErrCancel);
    StopBackgroundLoadUnlessPaging();
    if (gActionHelper.currentAction == 0 || scroll.state != kActionStep) {
        start_longprocess(event);
        gActionHelper.Clear();
        return 0;
    }
    BPoint moved(0, 0);
    B_Scroll(scroll.kind, scroll.direction, scroll.pageStep, scroll.x, scroll.y, &moved);
    EnginePainterState().directions.SetDirection(moved.x, moved.y);
    gActionHelper.offsetX += moved.x;
    gActionHelper.offsetY += moved.y;
    if (moved.x != 0 || moved.y != 0) {
        FennikEscapePoint(0, [painter] {
            FennikAtomicOperation atomic(Tqcontext);
            makePagePixmapWithPageMap_Painter(painter, 1);
            return 1;
        });
        COM_Send_Fennik_Action_DrawBitmap(*event, 0, moved.x, moved.y, 0);
    }
    return 1;
}

void SnapFlickVelocity(int32_t& vx, int32_t& vy, int32_t rotation)
{
    const engine_builders::ScreenVector v = engine_builders::TurnedByRotation({vx, vy}, rotation);
    const double degreesFromX = std::atan2(std::abs(v.y), std::abs(v.x)) * 180.0 / M_PI;
    vx = v.x;
    vy = v.y;
    if (degreesFromX <= kFlickSnapDegrees) {
        vy = 0;
    } else if (degreesFromX >= 90.0 - kFlickSnapDegrees) {
        vx = 0;
    }
}

namespace {

// The page a flick up or down asks for (request 6 previous, 8 next) when the UI lets flicks
// turn pages (scroll type 8) and a page lies that way; 0 for none.
uint16_t FlickPageRequest(Painter* painter, int32_t vx, int32_t vy)
{
    const FennikViewState* view = getViewState_Painter(painter);
    if (view == nullptr ||
        (checkScrollType(painter, static_cast<int>(view->scrollInfo), Tqcontext.container.scrollType) &
         kPageFlipAllowed) == 0) {
        return 0;
    }
    const BRVector direction = BRVector{static_cast<double>(vx), static_cast<double>(vy)}.Normalize();
    if (std::acos(std::abs(direction.y)) * 180.0 / M_PI > kFlickPageTurnDegrees) {
        return 0;
    }
    if (direction.y < 0 && (view->scrollInfo & kScrollPreviousPage) != 0) {
        return 6;
    }
    return direction.y > 0 && (view->scrollInfo & kScrollNextPage) != 0 ? 8 : 0;
}

}  // namespace

bool RunEditorFlickStep(uint16_t requestCode, FennikResultCallback callback)
{
    constexpr uint16_t kEventFlickStep = 37;
    _tagBASEEVENTTYPE step{kEventFlickStep, sizeof(_tagBASEEVENTTYPE), requestCode, 0, callback};
    if (B_Flick_OnTimer(&step) == 0) {
        return false;
    }
    COM_Send_Fennik_DrawBitmap(step);
    return true;
}

bool RunSheetFlickStep(uint16_t requestCode, FennikResultCallback callback)
{
    const int moved = B_SheetFlick_OnTimer();
    if (moved == 0) {
        return false;
    }
    // Answered as the flick's own event is.
    _tagBASEEVENTTYPE step{kEventFlick, sizeof(_tagBASEEVENTTYPE), requestCode, 0, callback};
    _tagFENNIKSHEETEDITORRESULT result{};
    Send_Fennik_SheetEditorResult(&step, &result, moved);
    makePagePixmapWithPageMap_Painter(getPainter(), 1);
    COM_Send_Fennik_DrawBitmap(step);
    return true;
}

// A flick up or down at the page's edge turns the page; any other flick scrolls, as far as
// the Painter can.
int RunFlickScroll(Painter* painter, ActionHelper& helper, const _tagBASEEVENTTYPE* event)
{
    const auto* flick = reinterpret_cast<const FennikFlickEvent*>(event);
    helper.currentAction = event->requestCode;
    helper.setVelocity(flick->values[0], flick->values[1]);
    const BRVector offset = helper.getFlickOffset(30);
    if (const uint16_t pageRequest = FlickPageRequest(painter, flick->values[0], flick->values[1])) {
        FennikWordsRequest move{};
        move.requestCode = pageRequest;
        const int result = setGUISetPageEvent(reinterpret_cast<const FennikRequest*>(&move), event->callback);
        if (result != kGuiBusy) {
            helper.Clear();
            helper.currentAction = pageRequest;
        }
        return result;
    }
    FennikActionScrollEvent scroll{};
    scroll.header = {kEventActionScroll, sizeof scroll, event->requestCode, 0, event->callback};
    scroll.kind = 2;
    scroll.x = static_cast<int16_t>(offset.x);
    scroll.y = static_cast<int16_t>(offset.y);
    scroll.state = 1;
    return RunActionScroll(painter, &scroll.header);
}

namespace {

constexpr int kZoomGestureStep = 1;
constexpr int kZoomGestureRelease = 2;

}  // namespace

// A zoom action's step: to its percent, towards the held target, or a zoom step in or out
// (requests 12 and 13), shown at once (the viewer as a stretched frame, the editors as their
// page); the end draws the view anew at the zoom reached and ends the action.
int RunActionScale(Painter* painter, const _tagBASEEVENTTYPE* event)
{
    constexpr uint16_t kActionEnd = 2;
    constexpr uint16_t kZoomIn = 12;
    constexpr uint16_t kZoomOut = 13;
    const auto* scale = reinterpret_cast<const FennikActionScaleEvent*>(event);
    if (ColumnActionScale(*scale, event)) {
        return 1;
    }
    if (painter == nullptr) {
        gActionHelper.Clear();
        return 0;
    }
    if (scale->state == kActionEnd) {
        if (ZoomsItsOwnPage(painter)) {
            // The release ends the editor's gesture: its page is drawn whole at the zoom.
            B_Zoom(kZoomToPercent, -1, scale->zoom != 0 ? scale->zoom : painter->zoom, kZoomGestureRelease);
            COM_Send_Fennik_DrawBitmap(*event);
        } else {
            // The steps showed stretched frames: the view is drawn anew at the zoom they reached.
            start_longprocess(event);
        }
        gActionHelper.Clear();
        return 0;
    }
    int32_t lowest = 0;
    int32_t highest = 0;
    getMinMaxZoom_Painter(painter, &lowest, &highest);
    int32_t target = 0;
    if (scale->zoom != 0) {
        target = std::max<int32_t>(scale->zoom, lowest);
    } else if (gActionHelper.targetZoom > 0) {
        constexpr int32_t kAccelerationStepMs = 50;
        gActionHelper.setZoomAccelationTime(painter->zoom);
        target = gActionHelper.getZoomAccelation(painter->zoom, kAccelerationStepMs);
    } else if (event->requestCode == kZoomIn || event->requestCode == kZoomOut) {
        target = ZoomKeyStep_Painter(painter, painter->zoom, event->requestCode == kZoomIn, lowest, highest);
    }
    if (target <= 0 || B_Zoom(kZoomToPercent, -1, target, kZoomGestureStep) == 0) {
        return 0;
    }
    if (ZoomsItsOwnPage(painter)) {
        COM_Send_Fennik_DrawBitmap(*event);
    } else {
        COM_Send_Fennik_Action_DrawBitmap(*event, painter->zoom, 0, 0, 0);
    }
    return 1;
}

CInterfaceProc::CInterfaceProc(FennikThreadAppContext& owner) : FennikThreadImpl(owner, {0, kConsumerStackSize}) {}

CInterfaceProc::~CInterfaceProc() { TqEventFreeEx(currentEvent); }

void CInterfaceProc::Run(FennikThreadAppContext& appContext)
{
    currentEvent = TqGetEvent();
    FennikPMTTry(
        appContext,
        [this, &appContext] {
            while (currentEvent != nullptr) {
                FennikYieldToMainThread(appContext);
                RunMainQ(appContext, currentEvent, this);
                TqEventFreeEx(currentEvent);
                currentEvent = TqGetEvent();
            }
        },
        [this, &appContext](FennikPMTTryHelper& frame) {
            TqEventFreeEx(currentEvent);
            currentEvent = nullptr;
            ReThrowTqThreadError(appContext, frame.errorType);
        });
}
