#include "painter/sheet_zoom.h"

#include <algorithm>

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
