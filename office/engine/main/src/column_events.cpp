#include "column_events.h"

#include <algorithm>

#include "engine/action_helper.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "ebase/tq_units.h"
#include "engine/event_loop.h"
#include "engine/gui_event_builders.h"
#include "painter/page_layout.h"
#include "painter/page_map.h"
#include "rt/event_queue.h"
#include "rt/thread_manager.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/painter_life.h"
#include "painter/screen_rect.h"
#include "painter/scrolling.h"
#include "painter/zoom.h"

namespace {

constexpr uint16_t kPivotScreen = 33;
constexpr uint16_t kChangeScreen = 44;
constexpr uint16_t kActionEnd = 2;
constexpr uint16_t kZoomToGiven = 14;
constexpr uint16_t kRegionZoom = 15;
constexpr uint16_t kFitWidthCommand = 16;
constexpr uint16_t kFitHeightCommand = 17;
constexpr uint16_t kFitPageCommand = 19;
constexpr uint16_t kReflowCommand = 20;
constexpr uint16_t kTextOnlyCommand = 29;
constexpr signed char kTextExtension = 12;

// The column when it is the view and no text player reads (it owns the view then).
PageLayoutManager* Column()
{
    Painter* painter = gpPaint;
    if (painter == nullptr || painter->layout == nullptr || painter->layout->displayMode != kContinuousMode ||
        (painter->viewFlags & kViewTextPlayer) != 0) {
        return nullptr;
    }
    return painter->layout;
}

const uint8_t* Directions() { return &EnginePainterState().directions.bits; }

// A scroll's words as a step of the column: a key (a line, or a screen with a page step) or
// a distance.
template <class Scroll>
PageLayoutManager::ScrollStep StepOf(const Scroll& scroll, int phase)
{
    PageLayoutManager::ScrollStep step;
    step.keyScroll = scroll.kind == kScrollByKey;
    step.key = scroll.direction;
    step.byScreen = scroll.pageStep != 0;
    step.distance = BPoint(scroll.x, scroll.y);
    step.phase = phase;
    return step;
}

// The pages the column now shows are read and rendered on the long process, or the frame
// goes to the UI when nothing is left to do.
void RenderWhatShows(PageLayoutManager& column, const _tagBASEEVENTTYPE* event)
{
    PageTaskHelper(&column, Directions()).StartTask(event, column.GetDrawingScreenRect());
}

// After the view changed: painters outside dropped, the current page found, and what shows
// rendered.
void RenderTheNewScreen(PageLayoutManager& column, const _tagBASEEVENTTYPE* event)
{
    column.pages.RemovPageScreenOver(column.GetDrawingScreenRect());
    column.SetCurrentPageCount();
    RenderWhatShows(column, event);
}

// A gesture step and its end at once: one event that moves the column as a whole.
void ZoomTo(PageLayoutManager& column, int32_t zoom, const _tagBASEEVENTTYPE* event)
{
    PageLayoutManager::ScaleStep step;
    step.subType = kZoomToGiven;
    step.zoom = zoom;
    if (zoom == column.painter->zoom) {
        return;
    }
    column.PLMRunActionScale(step, event, Directions());
    step.phase = 2;
    column.PLMRunActionScale(step, event, Directions());
}

bool SwitchesAMode(uint16_t subType)
{
    return (subType >= kFitWidthCommand && subType <= kReflowCommand) || subType == kTextOnlyCommand;
}

// A zoom command leaves the reflow view (the reflow command enters it), or in text-only
// mode (and for its own command) switches that; whether a mode changed.
bool SwitchModeForZoom(PageLayoutManager& column, uint16_t subType)
{
    Painter* painter = column.painter;
    const uint16_t before = painter->viewFlags & (kViewReflow | kViewTextOnly);
    const bool textOnly = (painter->viewFlags & kViewTextOnly) != 0;
    if (getDocExt() == kTextExtension || (!textOnly && subType != kTextOnlyCommand)) {
        if (IsFixedMode(painter) != 0 || subType == kReflowCommand) {
            column.CntSetReflowMode();
        }
    } else {
        SetTextOnlyMode_Painter(painter);
    }
    if ((painter->viewFlags & (kViewReflow | kViewTextOnly)) == before) {
        return false;
    }
    column.ReadPagesAgainInTheNewView();
    return true;
}

// The current page centred on the screen across, down or both, the column with it.
void CentreCurrentPage(PageLayoutManager& column, bool across, bool down)
{
    const PagePainter* current = column.pages(static_cast<int32_t>(column.painter->curPage));
    if (current == nullptr || (!across && !down)) {
        return;
    }
    const BRect& screen = column.screenRect;
    const BRect centred =
        CoodCalcUtil::GetScreenPosOfScreenCenter(Tqcontext, SizeOf(current->screenRect), SizeOf(screen));
    const BPoint by(across ? screen.left + centred.left - current->screenRect.left : 0,
                    down ? screen.top + centred.top - current->screenRect.top : 0);
    column.pages.MoveAllPageScreenOffset(by, column.GetDrawingScreenRect());
}

}  // namespace

bool PLMIDZoom(const FennikScaleEvent& scale, _tagBASEEVENTTYPE* event)
{
    PageLayoutManager* column = Column();
    if (column == nullptr) {
        return false;
    }
    if (event->requestCode == kRegionZoom) {
        ClearAllTask();
        // The box as the UI sent it: put in order and cut to the screen on the way.
        B_SetRegionZoom(scale.region[0], scale.region[1], scale.region[2], scale.region[3]);
        RenderTheNewScreen(*column, event);
        return true;
    }
    ClearAllTask();
    const uint16_t subType = event->requestCode;
    const bool switched = SwitchesAMode(subType) && SwitchModeForZoom(*column, subType);
    Painter* painter = column->painter;
    int32_t lowest = 0;
    int32_t highest = 0;
    getMinMaxZoom_Painter(painter, &lowest, &highest);
    if (scale.zoomKind == kZoomToFit || scale.zoomKind == kZoomToPercent) {
        const int32_t asked = scale.zoomKind == kZoomToFit ? getPageZoomScale_Painter(painter, scale.fitMode)
                                                           : int32_t{scale.zoomPercent};
        ZoomTo(*column, std::clamp(asked, lowest, std::max(lowest, highest)), event);
    } else if (painter->zoom < lowest) {
        ZoomTo(*column, lowest, event);
    }
    // The zoom started the tasks over pages that now move again.
    ClearAllTask();
    CentreCurrentPage(*column, switched || subType == kFitWidthCommand || subType == kFitPageCommand,
                      switched || subType == kFitHeightCommand || subType == kFitPageCommand);
    const BRect& screen = column->screenRect;
    column->MakeUpTheLayout(BPoint((screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2), painter->zoom,
                            painter->zoom);
    RenderTheNewScreen(*column, event);
    return true;
}

bool ColumnScroll(const FennikScrollEvent& scroll, _tagBASEEVENTTYPE* event)
{
    PageLayoutManager* column = Column();
    if (column == nullptr) {
        return false;
    }
    BPoint moved(0, 0);
    column->PLMRunActionScroll(StepOf(scroll, 1), event, Directions(), &moved);
    column->PLMRunActionScroll(StepOf(scroll, 2), event, Directions(), &moved);
    return true;
}

bool ColumnRotate(int angle, int relative, _tagBASEEVENTTYPE* event)
{
    PageLayoutManager* column = Column();
    if (column == nullptr) {
        return false;
    }
    column->PLMRotate(angle, relative);
    RenderWhatShows(*column, event);
    return true;
}

// The column on a screen that took a new size: laid out again from the current page's
// top-left at `zoom`, the page map made anew, painters outside dropped, every tile to be
// drawn again when `redrawAll`, thumbnails standing in, the lowest zoom kept (thumbnails of
// another size dropped) and the reading position stored.
void SettleOnTheNewScreen(PageLayoutManager& column, int32_t zoom, bool redrawAll)
{
    Painter* painter = column.painter;
    const PagePainter* current = column.pages(static_cast<int32_t>(painter->curPage));
    const BPoint anchor = current != nullptr ? current->screenRect.TopLeft() : column.screenRect.TopLeft();
    column.MakeUpTheLayout(anchor, painter->zoom, zoom);
    painter->zoom = static_cast<int16_t>(zoom);
    makePageMap_Painter(painter, painter->pageMapThumb);
    column.pages.RemovPageScreenOver(column.GetDrawingScreenRect());
    if (redrawAll) {
        column.pages.ReleaseAllPaintBitmap();
    }
    column.SetBitmapWithCache(PageLayoutManager::kFillExactOrMinimum);
    column.AdjustMinZoomAndDeleteThumbnail();
    column.SetCurrentPageCount();
    column.StoreReadingPosition();
}

// The screen pivoted to (w, h) for orientation `code`: the column settles on it at the zoom
// kept for the new screen and the page map shows again; false when the screen buffer cannot
// take the size (the old one stays).
bool PivotTheColumn(PageLayoutManager& column, int code, int32_t w, int32_t h)
{
    Painter* painter = column.painter;
    const int32_t zoomBefore = painter->zoom;
    int32_t lowestBefore = 0;
    int32_t highestBefore = 0;
    getMinMaxZoom_Painter(painter, &lowestBefore, &highestBefore);
    if (!column.CntPivot_Painter(w, h)) {
        return false;
    }
    const int32_t zoom =
        painter->getValidZoomAfterScreenSizeChange(zoomBefore, zoomBefore == lowestBefore ? 1 : 0, code);
    SettleOnTheNewScreen(column, zoom, IsFixedMode(painter) != 0);
    B_StartAutomap();
    return true;
}

bool PLMPivotScreen(const FennikScreenEvent& screen, _tagBASEEVENTTYPE* event)
{
    PageLayoutManager* column = Column();
    if (column == nullptr || event->requestCode != kPivotScreen) {
        return false;
    }
    ClearAllTask();
    // The follow-up of a pivot made at once finds its size in place: the frame handed out
    // then still points into the screen buffer, so it is not made again.
    const bool inForce = gnLCDWidth == screen.width && gnLCDHeight == screen.height;
    if (inForce || PivotTheColumn(*column, Tqcontext.config.landscape, screen.width, screen.height)) {
        RenderTheNewScreen(*column, event);
    }
    return true;
}

const void* PLMPivotScreen(int code, int32_t* width, int32_t* height, FennikResultCallback callback)
{
    PageLayoutManager* column = Column();
    if (column == nullptr) {
        return nullptr;
    }
    ClearAllTask();
    if (!PivotTheColumn(*column, code, *width, *height)) {
        return nullptr;
    }
    const void* frame = column->PLMGetImageBufferFrameActionZoom(Tqcontext.viewer.swapTemporaryFrames,
                                                                 column->painter->zoom, width, height, 1);
    // The tiles behind the frame are rendered by the event that follows.
    FennikScreenEvent followUp{};
    followUp.header.eventCode = kEventScreen;
    followUp.header.size = static_cast<uint16_t>(sizeof(followUp));
    followUp.header.requestCode = kPivotScreen;
    followUp.header.callback = callback;
    followUp.width = gnLCDWidth;
    followUp.height = gnLCDHeight;
    if (TqSetEvent(&followUp.header) == 1 && B_IsThreadRunning(0) == 0) {
        Send_Fennik_TimerRequest(1, 0, callback, 0);
        if (FennikThread* consumer = MakeThread<CInterfaceProc>(Tqcontext, g_pGeneralThread)) {
            Tqcontext.container.manager.RunThread(consumer);
        }
    }
    return frame;
}

bool PLMChangeScreen(const FennikScreenEvent& screen, _tagBASEEVENTTYPE* event)
{
    PageLayoutManager* column = Column();
    if (column == nullptr || event->requestCode != kChangeScreen) {
        return false;
    }
    ClearAllTask();
    Painter* painter = column->painter;
    const int32_t zoomBefore = painter->zoom;
    const bool atTheFit = zoomBefore == getPageZoomScale_Painter(painter, kFitPage);
    const bool changed = column->CntChangeScreenViewInfo(screen.width, screen.height, screen.value12);
    Send_Fennik_ChangeScreenResult(event, changed ? 1 : 0);
    if (changed) {
        const int32_t zoom = painter->getValidZoomAfterScreenSizeChange(zoomBefore, atTheFit ? 1 : 0, screen.value12);
        SettleOnTheNewScreen(*column, zoom, true);
        RenderTheNewScreen(*column, event);
    }
    return true;
}

bool ColumnActionScroll(const FennikActionScrollEvent& step, const _tagBASEEVENTTYPE* event)
{
    PageLayoutManager* column = Column();
    if (column == nullptr) {
        return false;
    }
    if (gActionHelper.currentAction != 0 && !gActionHelper.ScrollUnderWay()) {
        return true;  // another gesture's: not the column's to move or end
    }
    // A step left in the queue after its gesture ended only settles the column.
    const bool running = step.state != kActionEnd && gActionHelper.ScrollUnderWay();
    const PageLayoutManager::ScrollStep move = StepOf(step, running ? 1 : 2);
    BPoint moved(0, 0);
    column->PLMRunActionScroll(move, event, Directions(), &moved);
    if (running) {
        // A step shows the strips it drew at once; its end renders the rest.
        COM_Send_Fennik_DrawBitmap(*event);
    } else {
        gActionHelper.Clear();
    }
    return true;
}

bool ColumnActionScale(const FennikActionScaleEvent& step, const _tagBASEEVENTTYPE* event)
{
    PageLayoutManager* column = Column();
    if (column == nullptr) {
        return false;
    }
    PageLayoutManager::ScaleStep zoom;
    zoom.subType = event->requestCode;
    zoom.phase = step.state == kActionEnd ? 2 : 1;
    zoom.zoom = step.zoom;
    column->PLMRunActionScale(zoom, event, Directions());
    if (zoom.phase == 1) {
        COM_Send_Fennik_DrawBitmap(*event);
    } else {
        gActionHelper.Clear();
    }
    return true;
}
