// The painter's zoom of the sheet editor reaches the frame here: the headers' sizes, the
// action zoom of a gesture with the scale it began at, the frozen panes and the view's scale. The frame's view scales
// about its corner, so the gesture's centre the painter hands on is not used.
#include "painter/sheet_zoom.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_frame.h"

namespace {

int32_t HeaderHook(Painter*, int columnHeader)
{
    // The rows' list ends its header below the column headers, the columns' list right of
    // the row headers.
    return g_pXLSFrame != nullptr ? g_pXLSFrame->getHdrPos(columnHeader != 0 ? 1 : 0, 0) : 0;
}

bool DrawingHook(Painter*) { return g_pXLSFrame != nullptr && g_pXLSFrame->isDrawing_ActionZoom() != 0; }

void ActionZoomHook(Painter*, bool on)
{
    if (g_pXLSFrame == nullptr) {
        return;
    }
    if (on) {
        g_pXLSFrame->init_ActionZoom(1);
    } else {
        g_pXLSFrame->setDrawing_ActionZoom(0);
    }
}

void ScaleHook(Painter*, int32_t zoom, int32_t, int32_t, int32_t, int, int)
{
    if (g_pXLSFrame != nullptr) {
        g_pXLSFrame->setViewScale(zoom);
    }
}

int32_t ViewScaleHook(Painter*, bool atStart)
{
    if (g_pXLSFrame == nullptr) {
        return 0;
    }
    return atStart ? g_pXLSFrame->getOrgScale_ActionZoom() : g_pXLSFrame->getViewScale();
}

bool FrozenHook(Painter*, int rows, int32_t pixel)
{
    return g_pXLSFrame != nullptr && g_pXLSFrame->isInFixedRC(rows != 0 ? 1 : 0, pixel);
}

void PanningHook(Painter*)
{
    if (g_pXLSFrame != nullptr) {
        g_pXLSFrame->initPanningInfo();
    }
}

}  // namespace

void RegisterSheetZoom()
{
    // The view paints into the Painter's bitmap: it has none of its own to hand over.
    gSheetZoomHooks =
        SheetZoomHooks{HeaderHook, DrawingHook, ActionZoomHook, ScaleHook, PanningHook, ViewScaleHook, FrozenHook};
}
