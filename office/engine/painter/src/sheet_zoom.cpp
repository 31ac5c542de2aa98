#include "painter/sheet_zoom.h"

#include <algorithm>
#include <cmath>

#include "graphics/dib_blit.h"
#include "graphics/dib_scale.h"

#include "painter/painter.h"
#include "painter/sheet_painting.h"
#include "rt/engine_context.h"

SheetZoomHooks gSheetZoomHooks;

int setZoom_Painter_SheetEditor(Painter* painter, int32_t zoom, TqReleaseKeyMode mode)
{
    const SheetZoomHooks& frame = gSheetZoomHooks;
    if (painter == nullptr || frame.headerSize == nullptr || frame.isDrawingActionZoom == nullptr ||
        frame.setActionZoom == nullptr || frame.setViewScale == nullptr || frame.initPanningInfo == nullptr) {
        return 0;
    }
    painter->savedZoom = painter->zoom;
    const int32_t low = Tqcontext.documentMinZoom > 0 ? Tqcontext.documentMinZoom : zoom;
    const int32_t high = Tqcontext.documentMaxZoom > 0 ? Tqcontext.documentMaxZoom : zoom;
    painter->zoom = static_cast<int16_t>(std::clamp(zoom, std::min(low, high), std::max(low, high)));
    int32_t x = 0;
    int32_t y = 0;
    if (painter->haveZoomCenter()) {
        x = std::max(painter->zoomCenterX - frame.headerSize(painter, 0), 0);
        y = std::max(painter->zoomCenterY - frame.headerSize(painter, 1), 0);
    }
    if (mode == kZoomGoesOn) {
        if (!frame.isDrawingActionZoom(painter)) {
            frame.setActionZoom(painter, true);
        }
        frame.setViewScale(painter, painter->zoom, painter->savedZoom, x, y, 1, 1);
        return 1;
    }
    if (frame.isDrawingActionZoom(painter)) {
        frame.setActionZoom(painter, false);
    }
    painter->zoomCenterX = painter->zoomCenterY = -1;
    frame.setViewScale(painter, painter->zoom, painter->savedZoom, x, y, 1, 0);
    frame.initPanningInfo(painter);
    drawSheet_Painter(painter, 1);
    return 1;
}

namespace {

constexpr uint32_t kGestureWhite = 0x00FFFFFF;

int32_t WidthOf(const _tBITMAPINFOHEADER* dib) { return dib->biWidth; }
int32_t HeightOf(const _tBITMAPINFOHEADER* dib) { return std::abs(dib->biHeight); }

// The gesture's centre in the cell area (0 on an axis where it lies in the frozen part or
// is unset), bounded by the area.
int32_t CentreOnAxis(Painter* painter, const SheetZoomHooks& frame, int rows, int32_t header, int32_t extent)
{
    const int32_t screen = rows != 0 ? painter->zoomCenterY : painter->zoomCenterX;
    if (!painter->haveZoomCenter() || (frame.inFrozen != nullptr && frame.inFrozen(painter, rows, screen))) {
        return 0;
    }
    return std::clamp(screen - header, 0, std::max(extent, 0));
}

}  // namespace

_tBITMAPINFOHEADER* GetImageBufferFrameActionZoom_Painter_SheetEditor(Painter* painter, int32_t, int32_t, int32_t)
{
    const SheetZoomHooks& frame = gSheetZoomHooks;
    if (painter == nullptr || frame.headerSize == nullptr || frame.isDrawingActionZoom == nullptr ||
        frame.viewScale == nullptr || !frame.isDrawingActionZoom(painter)) {
        return nullptr;
    }
    const _tBITMAPINFOHEADER* source = painter->drawBitmap;
    if (source == nullptr && frame.viewBitmap != nullptr) {
        source = frame.viewBitmap(painter);
    }
    _tBITMAPINFOHEADER* target = painter->screenBitmap;
    const int32_t start = frame.viewScale(painter, true);
    // A picture stretched onto itself would read what it has just written.
    if (source == nullptr || target == nullptr || source == target || start <= 0) {
        return nullptr;
    }
    const double f = static_cast<double>(frame.viewScale(painter, false)) / start;
    const int32_t hx = std::max(frame.headerSize(painter, 0), 0);
    const int32_t hy = std::max(frame.headerSize(painter, 1), 0);
    const int32_t cellW = WidthOf(source) - hx;
    const int32_t cellH = HeightOf(source) - hy;
    const int32_t areaW = WidthOf(target) - hx;
    const int32_t areaH = HeightOf(target) - hy;
    if (cellW <= 0 || cellH <= 0 || areaW <= 0 || areaH <= 0 || !(f > 0)) {
        return nullptr;
    }
    const int32_t cx = CentreOnAxis(painter, frame, 0, hx, cellW);
    const int32_t cy = CentreOnAxis(painter, frame, 1, hy, cellH);
    if (f < 1) {
        FillColorDDB(target, kGestureWhite, 255);
    } else {
        FillRectColorDDB(target, 0, 0, WidthOf(target), hy, kGestureWhite, 255);
        FillRectColorDDB(target, 0, 0, hx, HeightOf(target), kGestureWhite, 255);
    }
    StretchDIBImage(target, 0, 0, hx, hy, source, 0, 0, hx, hy, nullptr, 0);
    StretchDIBImage(target, hx, 0, cellW, hy, source, hx, 0, cellW, hy, nullptr, 0);
    StretchDIBImage(target, 0, hy, hx, cellH, source, 0, hy, hx, cellH, nullptr, 0);
    if (f < 1) {
        // The whole cell area shrunk, the centre staying where it was.
        StretchDIBImage(target, hx + static_cast<int32_t>(std::lround(cx * (1 - f))),
                        hy + static_cast<int32_t>(std::lround(cy * (1 - f))),
                        static_cast<int32_t>(std::lround(cellW * f)), static_cast<int32_t>(std::lround(cellH * f)),
                        source, hx, hy, cellW, cellH, nullptr, 0);
    } else {
        // The part round the centre that covers the area once enlarged.
        StretchDIBImage(target, hx, hy, areaW, areaH, source, hx + static_cast<int32_t>(std::lround(cx * (1 - 1 / f))),
                        hy + static_cast<int32_t>(std::lround(cy * (1 - 1 / f))),
                        std::max(1, static_cast<int32_t>(std::lround(areaW / f))),
                        std::max(1, static_cast<int32_t>(std::lround(areaH / f))), nullptr, 0);
    }
    return target;
}
