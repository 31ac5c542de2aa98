// The spreadsheet editor's zoom: bounded by the document's zoom range, about the gesture's
// centre in the cell area, kept stretched while a zoom gesture goes on and laid out and
// painted anew when it ends. The frame sits above the painter and fills the hooks.
#pragma once

#include <cstdint>

struct Painter;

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
};
extern SheetZoomHooks gSheetZoomHooks;

// 1 with the zoom applied (bounded by the document's range), 0 without a frame.
int setZoom_Painter_SheetEditor(Painter* painter, int32_t zoom, TqReleaseKeyMode mode);
