// The drawing objects under the pointer: controls take their own clicks; any other object
// is selected by a press and moved or resized by a drag through its own pointer work, under
// one undo edit fired once it moved.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetview/xls_mousers.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"

namespace {

// An object with nothing drawn is passed over unless it is of type 1 (a group).
bool Skipped(const xlsGRObjView* view) { return view->getObjectRect().isEmpty() && view->getObject()->getType() != 1; }

bool OneChartSelected(const xlsSelection* selection)
{
    return selection != nullptr && selection->getObjectCount() == 1 && selection->getObject(0) != nullptr &&
           selection->getObject(0)->getType() == xlsGRObject::kChart;
}

}  // namespace

// ---- controls ----

bool xlsObjClickerMouser::hit()
{
    m_target = nullptr;
    xlsSheetPainter* cells = Painter();
    if (cells == nullptr || isControlDown()) {
        return false;
    }
    const int32_t x = getX();
    const int32_t y = getY();
    for (xlsGRObjView* view = cells->getFirstObjView(); view != nullptr && m_target == nullptr;
         view = view->getNext()) {
        xlsGRObject* object = view->getObject();
        if (Skipped(view) || object->isSelected() || !InRect(view->getObjectRect(), x, y)) {
            continue;
        }
        // Only controls have a click of their own among the objects the sheet holds.
        if (xlsGRObject::isControl(object->getType())) {
            m_target = object;
        }
    }
    return m_target != nullptr;
}

bool xlsObjClickerMouser::Pass() const
{
    return m_target == nullptr || m_target->isSelected() || isControlDown() ||
           !xlsGRObject::isControl(m_target->getType());
}

bool xlsObjClickerMouser::dblClk(int32_t, int32_t)
{
    if (m_target != nullptr && !m_target->isSelected() && !isControlDown() &&
        !xlsGRObject::isControl(m_target->getType())) {
        sheetController()->notifyObjectDoubleClicked(m_target);
    }
    return true;
}

// ---- grabbing ----

xlsObjMouser::xlsObjMouser(xlsSSController* controller)
    : xlsSheetMouser(controller, kCursor, true), m_host(controller, this)
{}

xlsObjMouser::~xlsObjMouser() = default;

bool xlsObjMouser::hit()
{
    m_target = nullptr;
    xlsSheetPainter* cells = Painter();
    if (cells == nullptr) {
        return false;
    }
    setCursor(kCursor);
    const int32_t x = getX();
    const int32_t y = getY();
    // Every hit replaces the last: the object drawn on top wins. A selected object's own
    // test takes its handles first, and a handle it holds (its cursor shown) ends the walk.
    for (xlsGRObjView* view = cells->getFirstObjView(); view != nullptr && getCursor() == kCursor;
         view = view->getNext()) {
        xlsGRObject* object = view->getObject();
        const xlsPixelRect& r = view->getObjectRect();
        const bool selected = m_host.isObjectSelected(object);
        // No test of the frame first: a handle reaches past the frame, a turned object's
        // corners do, and every object is hit within a tolerance outside it.
        if (!selected && Skipped(view)) {
            continue;
        }
        if (object->hit(&m_host, r.right - r.left + 1, r.bottom - r.top + 1, x - r.left, y - r.top, selected) != 0) {
            m_target = object;
        }
    }
    return m_target != nullptr;
}

bool xlsObjMouser::down(int32_t x, int32_t y)
{
    xlsSSController* controller = sheetController();
    xlsSheetViewInfo* info = controller->getSheetViewInfo();
    xlsSelection* selection = controller->getSelection();
    m_rButtonClick = false;
    m_grabbed = false;
    if (selection == nullptr) {
        return true;
    }
    if (m_target != nullptr && info != nullptr && info->isAllowSelections() && info->isAllowObjectSelections() &&
        !controller->getSheet()->isProtected() && controller->endEdit(true, false)) {
        m_pressX = x;
        m_pressY = y;
        // The object's frame as its view shows it, the far edges one past the pixels.
        const xlsPixelRect shown = Painter()->objectBounds(m_target);
        m_target->mouseDown(&m_host, BRect(shown.left, shown.top, shown.right + 1, shown.bottom + 1), x, y);
        getView()->SetSelectionInvalid();  // the press may have taken others out
        m_grabbed = true;
    }
    if (isRBtnClick()) {
        const bool chartGrabbed = m_target != nullptr && m_target->getType() == xlsGRObject::kChart;
        if (!(selection->getObjectCount() == 1 && chartGrabbed)) {
            FireMenu("ObjectMouserItems");
        }
        m_rButtonClick = true;
    }
    return true;
}

bool xlsObjMouser::move(int32_t x, int32_t y)
{
    if (!m_rButtonClick && m_target != nullptr && m_grabbed) {
        m_target->mouseMove(&m_host, Offset(x, m_pressX), Offset(y, m_pressY));
    }
    return !m_rButtonClick;
}

int32_t xlsObjMouser::Offset(int32_t at, int32_t pressed)
{
    return static_cast<int32_t>(std::clamp(int64_t{at} - pressed, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

bool xlsObjMouser::up(int32_t x, int32_t y)
{
    if (!m_rButtonClick && m_target != nullptr && m_grabbed) {
        bool moves = !isClick();
        if (moves) {
            xlsSSController* controller = sheetController();
            // The snapshot goes first: an object moved without one could not be moved back.
            moves = controller->beginRecord(nullptr, controller->getSelection(), kUndoObjectMoved) !=
                    xlsSSController::Record::kRefused;
        }
        if (moves) {
            m_target->mouseUp(&m_host, Offset(x, m_pressX), Offset(y, m_pressY));
        } else {
            m_target->mouseUp(&m_host, 0, 0);
        }
    }
    Drop();
    return true;
}

void xlsObjMouser::Drop()
{
    m_target = nullptr;
    m_grabbed = false;
}

bool xlsObjMouser::dblClk(int32_t, int32_t)
{
    FireMenu(OneChartSelected(sheetController()->getSelection()) ? "ChartMouserItems" : "ObjectMouserItems");
    return true;
}
