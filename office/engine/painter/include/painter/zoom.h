// Zoom limits and fit zooms, applying a zoom about its centre, and rotating the view.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"
#include "painter/painter.h"

// Fit modes of getPageZoomScale_Painter.
enum : int {
    kFitPage = 0,
    kFitWidth = 1,
    kFitHeight = 2,
};

// Bits of getZoomInfo_Painter.
enum : int {
    kZoomAtLowest = 1,
    kZoomBetween = 2,
    kZoomAtHighest = 4,
    kZoomNearLowest = 0x10,
    kZoomNearHighest = 0x20,
    kZoomFitWidth = 0x100,
    kZoomFitHeight = 0x200,
    kZoomFitPage = 0x400,
};

// The fit zoom of `mode` in percent; never below 1, however small the screen.
int32_t getPageZoomScale_Painter(Painter* painter, int mode);
void SetInitialZoom_Painter(Painter* painter);
int getZoomInfo_Painter(Painter* painter);
// Applies a requested zoom within the view's limits: 1, or -1 without a document.
int setZoom_Painter(Painter* painter, int32_t zoom, int keyMode);
int setPageZoom_Painter(Painter* painter, int mode);
BPoint getViewerZoomCenter(const Painter* painter);
void CalcPtByCenterOrientedZoom_Painter(Painter* painter, int32_t oldZoom, int32_t newZoom);
// Zooms so that the screen rectangle (x1, y1)-(x2, y2) (any corners, unrotated screen
// pixels) fills the screen, its top-left corner at the view's: 1, or 0 when it misses the
// page or no document is open. Sheet views zoom through their sheet, not built: 0.
int SetRegionZoom_Painter(Painter* painter, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Sets the rotation (or adds `angle` when `relative`): 1, or 0 without a document or for an
// angle that is not a multiple of 90 degrees.
int setRotate_Painter(Painter* painter, int angle, int relative);
// One zoom key step from `zoom`, in or out: the Painter's zoom step in points when the
// viewer counts steps, else that share in percent of `zoom`, at least 1, held within
// `minimum` to `maximum`.
int32_t ZoomKeyStep_Painter(const Painter* painter, int32_t zoom, bool in, int32_t minimum, int32_t maximum);
// The lowest and highest zoom of the view, published in the engine context for the UI.
void getMinMaxZoom_Painter(Painter* painter, int32_t* minimum, int32_t* maximum);
