// The word editor's view: the Painter's current page, zoom and pixel scroll offset kept in
// step with the command engine's current page, zoom, scroll origin (twips) and pages on
// screen; page jumps, centring, fit zooms and zoom steps.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

struct Painter;

// Fit kinds of GetPageZoomScale_ZAD.
enum : int { kFitWholePage = 0, kFitPageWidth = 1, kFitPageHeight = 2 };
// Modes of setZoom_Painter_ZAD.
enum : int { kZoomStep = 0, kZoomGestureRunning = 1, kZoomGestureReleased = 2 };

// The current page 1 and the default font added.
void initPages_Painter_ZAD(Painter* painter);
// The Painter's current page brought in line with the caret and the page count.
void SetCorrectPage_ZAD(Painter* painter);
// 1 done, 0 without a document or for a page outside 1 .. the page count.
int setPage_Painter_ZAD(Painter* painter, uint32_t page);
// A document narrower (shorter) than the screen gets the negative offset that centres it;
// otherwise a negative offset becomes 0.
void setCenteringDoc_ZAD(BPoint& offset);
// The Painter's scroll offset into the command engine.
void SetScrOffset_ZAD(Painter* painter);
// The view scrolled so that the caret shows.
void SetChkCaretPosition_ZAD();
// The document's width and height handed to the page-size globals.
void setPageBitmapSize_ZAD();
// The screen took a new size (`changed` 0: the same size given again): the zoom (a landscape
// screen shows the page's width), the scroll offset and the caret on screen follow, and the
// whole screen is drawn next. 1, 0 without a document in the editor.
int setScreenSizeChange_ZAD(Painter* painter, uint8_t changed);
// The screen turned: the zoom a landscape or portrait screen asks for (as a size change
// takes it), the text wrapped again in the web layout, the caret shown, the screen drawn.
void pivot_Painter_ZAD(Painter* painter);
// The zoom (percent) that fits the current page to the screen; 0 without a page.
int32_t GetPageZoomScale_ZAD(Painter* painter, int kind);
// The zoom applied about the pivot (the caret when none is set) and the screen redrawn;
// 1 done, 0 when a gesture step asks for the zoom it has.
int setZoom_Painter_ZAD(Painter* painter, uint32_t zoom, int mode);

// View mode codes of DezizEvavido_ViewMode_ZAD and display codes of
// DezizEvavido_ScreenMode_ZAD.
enum : int32_t {
    kEnterEditor = 256,
    kLeaveEditor = 257,
    kEnterWebLayout = 258,
    kLeaveWebLayout = 259,
    kLeaveEditorToo = 260,
    kContinuousDisplay = 292,
    kSinglePageDisplay = 293,
    kRedrawDisplay = 304,
};
// The view taken from the viewer into the editor, and back.
void Set_ViewModeToEditModeChange_ScrOffset_ZAD(Painter* painter);
void Set_EditModeToViewModeChange_ScrOffset_ZAD(Painter* painter);
// Editing entered (256) or left (257, 260); the web view entered (258: the text reflowed
// to the screen's width on one page, refused until the document is fully loaded) or left
// (259: the pages laid out again). 1 done.
int DezizEvavido_ViewMode_ZAD(Painter* painter, int32_t code, uint8_t reload);
// Continuous (292) or single-page (293) display, or a redraw (304); 1, 0 in a slide show.
int DezizEvavido_ScreenMode_ZAD(Painter* painter, int16_t code);
// The command engine's own adjustment of the view.
void AdjustScreenPosition_ZAD(Painter* painter);
// The work origins and the document end recomputed when the page count changed.
void SetScrollInfo_ZAD(Painter* painter);
// The zoom and the display mode to return to on a portrait screen; the Painter.
Painter* save_Zoom_Painter_ZAD(Painter* painter);
// A flick: the kinetic scroll started with each velocity within -500 .. 500 and the view
// panned; 1, or 0 without a document or movement.
int DezizEvavido_Flick_ZAD(Painter* painter, int32_t vx, int32_t vy);
// One step of the kinetic scroll: 1, or 0 without a document, with no flick under way or
// when an engine error unwinds it.
int DezizEvavido_Flick_OnTimer_ZAD(Painter* painter);
