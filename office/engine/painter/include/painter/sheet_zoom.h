// The spreadsheet editor's zoom: bounded by the document's zoom range, about the gesture's
// centre in the cell area, kept stretched while a zoom gesture goes on and laid out and
// painted anew when it ends. The frame sits above the painter and fills the hooks.
#pragma once

#include <cstdint>

struct Painter;
struct _tBITMAPINFOHEADER;

// Whether a zoom request comes while the fingers still move (1) or at their release (0).
enum TqReleaseKeyMode : int {
    kZoomReleased = 0,
    kZoomGoesOn = 1,
};

struct SheetZoomHooks {
    // The row headers' width (`columnHeader` 0) or the column headers' height (1), pixels.
    int32_t (*headerSize)(Painter* painter, int columnHeader) = nullptr;
    bool (*isDrawingActionZoom)(Painter* painter) = nullptr;
    void (*setActionZoom)(Painter* painter, bool on) = nullptr;
    // The view's scale set: the new and the old zoom, the centre in the cell area, the
    // centre flag and whether the gesture goes on.
    void (*setViewScale)(Painter* painter, int32_t zoom, int32_t oldZoom, int32_t x, int32_t y, int centre,
                         int goesOn) = nullptr;
    void (*initPanningInfo)(Painter* painter) = nullptr;
    // The view's scale now (`atStart` false) or when the gesture began, in percent.
    int32_t (*viewScale)(Painter* painter, bool atStart) = nullptr;
    // Whether the pixel of the screen lies in the frozen rows (`rows` 1) or columns (0).
    bool (*inFrozen)(Painter* painter, int rows, int32_t pixel) = nullptr;
    // The sheet view's own bitmap, the gesture's source when the Painter has none; may be
    // left unset (null).
    _tBITMAPINFOHEADER* (*viewBitmap)(Painter* painter) = nullptr;
};
extern SheetZoomHooks gSheetZoomHooks;

// 1 with the zoom applied (bounded by the document's range), 0 without a frame.
int setZoom_Painter_SheetEditor(Painter* painter, int32_t zoom, TqReleaseKeyMode mode);
// The screen bitmap showing the picture of the gesture's start stretched by the zoom since,
// about the gesture's centre, the headers at their own size; null without a frame drawing a
// zoom gesture or without a picture to stretch. The three words are unused.
_tBITMAPINFOHEADER* GetImageBufferFrameActionZoom_Painter_SheetEditor(Painter* painter, int32_t, int32_t, int32_t);
