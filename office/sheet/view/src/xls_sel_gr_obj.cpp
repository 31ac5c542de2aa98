// The knob region of a selected drawing object.
#include "sheetview/xls_sel_gr_obj.h"

#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_region.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetview/xls_sheet_painter.h"

void xlsSelGRObj::getRgn(const xlsSheetPainter* painter, xlsGRObjectHost* host, xlsRgn& out) const
{
    out.clear();
    const xlsGRObjView* view =
        painter != nullptr && host != nullptr && m_object != nullptr ? painter->findGRObjView(m_object) : nullptr;
    if (view == nullptr) {
        return;
    }
    const xlsPixelRect& box = view->getObjectRect();
    m_object->getKnobs(host, out, box.right - box.left, box.bottom - box.top);
    out.offset(box.left, box.top);
    // The region is half-open; the view's pixels are inclusive.
    const xlsPixelRect& shown = view->getVisibleRect();
    BRect visible(shown.left, shown.top, shown.right + 1, shown.bottom + 1);
    if (xlsGRObject::isQuarterTurned(m_object->getRotation())) {
        xlsGRObject::swapWidthHeight(visible);
    }
    xlsRgn clip;
    clip.setRectRgn(visible);
    out.intersect(clip);
}
