// The drawing objects under the pointer: controls take their own clicks; any other object
// is selected by a press and moved by a drag, under one undo edit fired once it moved.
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

// The sheet's pixels are 96 to the inch at 100 %.
constexpr int64_t kSheetDpi = 96;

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

xlsObjMouser::xlsObjMouser(xlsSSController* controller) : xlsSheetMouser(controller, kCursor, true) {}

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
    // Every hit replaces the last: the object drawn on top wins.
    for (xlsGRObjView* view = cells->getFirstObjView(); view != nullptr; view = view->getNext()) {
        if ((!view->getObject()->isSelected() && Skipped(view)) || !InRect(view->getObjectRect(), x, y)) {
            continue;
        }
        m_target = view->getObject();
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
        if (!selection->isSelected(m_target)) {
            if (isShiftDown() || isControlDown()) {
                selection->addSelection(m_target);
            } else {
                selection->setSelection(m_target);
            }
            getView()->SetSelectionInvalid();
        }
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

bool xlsObjMouser::move(int32_t, int32_t) { return !m_rButtonClick; }

void xlsObjMouser::MoveTarget(int32_t dx, int32_t dy)
{
    xlsSheet* on = sheetController()->getSheet();
    xlsSheetPainter* cells = Painter();
    if (on == nullptr || cells == nullptr || cells->getHorzRes() <= 0 || cells->getVertRes() <= 0) {
        return;
    }
    // View pixels at the zoom to the sheet's pixels.
    const auto sheetX = static_cast<int32_t>(int64_t{dx} * kSheetDpi / cells->getHorzRes());
    const auto sheetY = static_cast<int32_t>(int64_t{dy} * kSheetDpi / cells->getVertRes());
    const bool twips = on->isAbsoluteAnchors();
    int32_t rect[4] = {0, 0, 0, 0};
    on->rangeToPos(m_target->getAnchor(), rect, twips);
    const int32_t width = rect[2] - rect[0];
    const int32_t height = rect[3] - rect[1];
    // The object keeps its size and stays on the sheet.
    rect[0] = std::max(0, rect[0] + sheetX);
    rect[1] = std::max(0, rect[1] + sheetY);
    rect[2] = rect[0] + width;
    rect[3] = rect[1] + height;
    on->posToRange(m_target->getAnchor(), rect, twips);
    on->updateObj(m_target, true, true);
    cells->invalidateObjects();
    getView()->invalidate();
}

bool xlsObjMouser::up(int32_t x, int32_t y)
{
    if (!m_rButtonClick && m_target != nullptr && m_grabbed) {
        if (!isClick()) {
            xlsSSController* controller = sheetController();
            if (controller->beginRecord(nullptr, controller->getSelection(), kUndoObjectMoved) !=
                xlsSSController::Record::kRefused) {
                MoveTarget(
                    static_cast<int32_t>(std::clamp(int64_t{x} - m_pressX, int64_t{INT32_MIN}, int64_t{INT32_MAX})),
                    static_cast<int32_t>(std::clamp(int64_t{y} - m_pressY, int64_t{INT32_MIN}, int64_t{INT32_MAX})));
            }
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
