// The drawing objects' commands: the selected object resized to a size in millimetres, and
// the selected objects deleted, each as one undo step.
#include <cmath>
#include <cstdint>

#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_object_host.h"
#include "sheetview/xls_ss_view.h"

namespace {

constexpr int kUndoObjectsDeleted = 0x220001A;
constexpr int kUndoObjectResized = 0x2200013;

// Millimetres to twips (1,440 an inch, rounded), then to the pixels of a resolution that
// holds the zoom.
int32_t MillimetresToPixels(int mm, int res)
{
    const int64_t twips = std::llround(static_cast<double>(mm) * 14400.0 / 254.0);
    return static_cast<int32_t>(std::llround(static_cast<double>(twips) * res / 1440.0));
}

// The far edge of a box from `start` taking `size` pixels, its last pixel included; a box
// of one pixel still reaches the next, so that it keeps a size.
int32_t FarEdge(int32_t start, int32_t size) { return start + (size > 1 ? size - 1 : 1); }

}  // namespace

int xlsFrame::OnSetObjAtt(Painter* /*painter*/, int widthMm, int heightMm)
{
    if (widthMm <= 0 || heightMm <= 0) {
        return -1;
    }
    xlsSelection* selection = CommandSelection();
    xlsSheetPainter* cells = m_view != nullptr ? m_view->getPainter() : nullptr;
    xlsGRObject* object = selection != nullptr && selection->getObjectCount() > 0 ? selection->getObject(0) : nullptr;
    const xlsGRObjView* shown = cells != nullptr && object != nullptr ? cells->findGRObjView(object) : nullptr;
    if (shown == nullptr || m_sheetController == nullptr) {
        return 0;
    }
    const int32_t width = MillimetresToPixels(widthMm, cells->getHorzRes());
    const int32_t height = MillimetresToPixels(heightMm, cells->getVertRes());
    // A copy: the record's snapshot may lay the views out again.
    const xlsPixelRect now = shown->getObjectRect();
    if (now.right - now.left + 1 == width && now.bottom - now.top + 1 == height) {
        return 1;
    }
    if (beginRecord(kUndoObjectResized) == Record::kRefused) {
        return kNoMemory;
    }
    xlsSSObjectHost host(m_sheetController.get());
    object->move(&host, BRect(now.left, now.top, FarEdge(now.left, width), FarEdge(now.top, height)));
    AfterCommand(false);
    return 1;
}

int xlsFrame::OnDeleteObj(Painter* /*painter*/)
{
    if (SheetProtected()) {
        return kProtected;
    }
    xlsSelection* selection = CommandSelection();
    xlsSheet* current = sheet();
    if (selection == nullptr || current == nullptr || m_sheetController == nullptr ||
        m_sheetController->getAction() == nullptr || selection->getObjectCount() == 0) {
        return 0;
    }
    if (beginRecord(kUndoObjectsDeleted) == Record::kRefused) {
        return kNoMemory;
    }
    DeleteSelectedObjects(selection, current);
    if (selection->getRangeCount() == 0) {
        selection->setSelection(selection->getActiveRow(), selection->getActiveCol());
    }
    AfterCommand(false);
    return 1;
}
