#include "sheetchart/xls_chart_controller.h"

#include <algorithm>

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_selection.h"
#include "sheetchart/xls_chart_undoable_edit.h"
#include "sheetchart/xls_chart_view.h"
#include "sheetchart/xls_chart_window.h"
#include "sheetchart/xls_data_label_info.h"
#include "sheetchart/xls_data_source.h"
#include "sheetchart/xls_location.h"

namespace {

constexpr int kPlotArea = 2;
constexpr int kLegend = 3;
constexpr int kTitle = 4;
constexpr int kSeries = 8;
constexpr int kSeriesLabels = 9;
constexpr int kDataPoint = 10;
constexpr int kDataLabel = 11;

// The undo step's name: what the drag did and, for the elements that have one, whose.
BString EditName(bool resize, int type)
{
    BString name(resize ? "Resize" : "Move");
    switch (type) {
        case kPlotArea: name += BString(" Plot"); break;
        case kLegend: name += BString(" Legend"); break;
        case kTitle: name += BString(" Title"); break;
        case kDataLabel: name += BString(" Data Label"); break;
        default: break;
    }
    return name;
}

// The value within [low, high]; low wins when the bounds cross.
int32_t Bound(int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(value, high)); }

// Along one axis, of an element at `start` with `extent` in a chart from `chartStart` over
// `chartExtent`, `m` the half margin: the pointer moved from `last` to `pointer`. What a
// bound cut off stays between the pointer and the element, so that it follows again only
// once the pointer is back where the element stopped.
void MoveAlong(int32_t& start, int32_t extent, int32_t chartStart, int32_t chartExtent, int32_t m, int32_t pointer,
               int32_t& last)
{
    const int32_t wanted = start + pointer - last;
    start = Bound(wanted, chartStart + m, chartStart + chartExtent - extent - m);
    last = pointer + start - wanted;
}

// The far edge (right or bottom) follows the pointer, at most to half a margin before the
// chart's end, the element at least a margin long.
void SizeFarEdge(int32_t start, int32_t& extent, int32_t chartEnd, int32_t m, int32_t pointer, int32_t& last)
{
    const int32_t wanted = extent + pointer - last;
    extent = std::max(std::min(wanted, chartEnd - start - m), 2 * m);
    last = pointer + extent - wanted;
}

// The near edge (left or top) follows the pointer, the far edge staying.
void SizeNearEdge(int32_t& start, int32_t& extent, int32_t chartStart, int32_t m, int32_t pointer, int32_t& last)
{
    const int32_t end = start + extent;
    const int32_t wanted = start + pointer - last;
    start = Bound(wanted, chartStart + m, end - 2 * m);
    extent = end - start;
    last = pointer + start - wanted;
}

}  // namespace

bool xlsChartController::m_bRBtnClick = false;

xlsChartController::xlsChartController(xlsChartView* view)
    : view(view),
      selection(view->getSelection()),
      painter(view->getPainter()),
      before(std::make_unique<xlsRectangle>()),
      after(std::make_unique<xlsRectangle>())
{}

xlsChartController::~xlsChartController() { delete edit; }

bool xlsChartController::wantsInput() const
{
    xlsDataSource* source = view->getDataSource();
    if (source != nullptr && source->isLocked()) {
        return false;
    }
    const xlsChart* window = view->getWindow();
    return view->isAllowSelections() && (window == nullptr || !window->isControlDown());
}

int xlsChartController::keyPressed(xlsComponent* /*component*/, unsigned key)
{
    if (key != kEscape || !wantsInput()) {
        return 0;
    }
    selection->clearSelection();
    return 1;
}

bool xlsChartController::mouseDown(xlsComponent* /*component*/, int32_t /*x*/, int32_t /*y*/) { return true; }

bool xlsChartController::isDraggable() const
{
    if (dragging) {
        return true;
    }
    const int type = selection->getSelectionType();
    return type == kPlotArea || type == kLegend || type == kTitle || type == kDataLabel;
}

bool xlsChartController::doDelay() const
{
    const int selected = selection->getSelectionType();
    const int next = selection->getNewSelectionType();
    return (selected == kSeries && next == kDataPoint) || (selected == kSeriesLabels && next == kDataLabel);
}

bool xlsChartController::setObjectDragFlag()
{
    switch (selection->getSelectionType()) {
        case 5:
        case 6:
        case 7:
        case kSeriesLabels:
        case kDataPoint:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16: objectDrag = true; break;
        default: objectDrag = false; break;
    }
    return objectDrag;
}

bool xlsChartController::mouseMove(xlsComponent* /*component*/, int32_t x, int32_t y)
{
    if (m_bRBtnClick || (x == prevX && y == prevY)) {
        return true;
    }
    prevX = x;
    prevY = y;
    const xlsChart* window = view->getWindow();
    const bool pressed = window != nullptr && window->isButtonDown();
    if (!pressed || !wantsInput()) {
        lastX = x;
        lastY = y;
        handle = selection->hit(x, y);
        if (xlsChart* shown = view->getWindow()) {
            shown->setCursor(handle);
        }
        return true;
    }
    setObjectDragFlag();
    if (!isDraggable()) {
        return true;
    }
    if (!dragging) {
        StartDrag();
    }
    if (dragged != nullptr) {
        DragStep(x, y);
    }
    return true;
}

void xlsChartController::StartDrag()
{
    dragging = true;
    const int type = selection->getSelectionType();
    dragged = dynamic_cast<xlsLocationInfo*>(selection->getCurSelectable());
    selection->clearSelection();
    if (wantsUndoableEdit()) {
        delete edit;
        edit = new xlsChartUndoableEdit(view->getChart(), EditName(handle != 0, type));
    }
}

void xlsChartController::DragStep(int32_t x, int32_t y)
{
    before->setBounds(dragged->m_x, dragged->m_y, dragged->m_width, dragged->m_height);
    if (xlsLocation* location = dragged->getLocation()) {
        if (handle == 0) {
            location->setAutoLocation(false);
        } else {
            location->setAutoSize(false);
        }
    }
    if (handle == 0) {
        move(x, y);
    } else {
        size(x, y);
    }
    after->setBounds(dragged->m_x, dragged->m_y, dragged->m_width, dragged->m_height);
    if (!StoreDragged()) {
        return;
    }
    xlsRectangle repaint(*before);
    repaint.add(*after);
    if (const auto* label = dynamic_cast<const xlsDataLabelInfo*>(dragged)) {
        label->addLineRect2PaintRect(&repaint);
    }
    view->invalidate(repaint.m_x, repaint.m_y, repaint.m_width, repaint.m_height);
}

bool xlsChartController::StoreDragged()
{
    if (before->m_x == after->m_x && before->m_y == after->m_y && before->m_width == after->m_width &&
        before->m_height == after->m_height) {
        return false;
    }
    switch (dragged->getSelectionType()) {
        case kPlotArea:
            painter->view2Model(dragged);
            painter->invalidatePlotInfo();
            break;
        case kLegend:
            painter->view2Model(dragged);
            painter->invalidateLegendInfo();
            break;
        case kTitle: painter->view2Model(dragged); break;
        case kDataLabel: static_cast<xlsDataLabelInfo*>(dragged)->view2Model(false, true); break;
        default: break;
    }
    return true;
}

int32_t xlsChartController::HalfMarginX() const { return painter->getHalfMarginX(); }
int32_t xlsChartController::HalfMarginY() const { return painter->getHalfMarginY(); }

void xlsChartController::move(int32_t x, int32_t y)
{
    MoveAlong(dragged->m_x, dragged->m_width, painter->m_x, painter->m_width, HalfMarginX(), x, lastX);
    MoveAlong(dragged->m_y, dragged->m_height, painter->m_y, painter->m_height, HalfMarginY(), y, lastY);
}

void xlsChartController::size(int32_t x, int32_t y)
{
    switch (handle) {
        case 1: sizeNorth(y); break;
        case 2:
            sizeNorth(y);
            sizeEast(x);
            break;
        case 3: sizeEast(x); break;
        case 4:
            sizeSouth(y);
            sizeEast(x);
            break;
        case 5: sizeSouth(y); break;
        case 6:
            sizeSouth(y);
            sizeWest(x);
            break;
        case 7: sizeWest(x); break;
        case 8:
            sizeNorth(y);
            sizeWest(x);
            break;
        default: break;
    }
}

void xlsChartController::sizeEast(int32_t x)
{
    SizeFarEdge(dragged->m_x, dragged->m_width, painter->m_x + painter->m_width, HalfMarginX(), x, lastX);
}

void xlsChartController::sizeSouth(int32_t y)
{
    SizeFarEdge(dragged->m_y, dragged->m_height, painter->m_y + painter->m_height, HalfMarginY(), y, lastY);
}

void xlsChartController::sizeNorth(int32_t y)
{
    SizeNearEdge(dragged->m_y, dragged->m_height, painter->m_y, HalfMarginY(), y, lastY);
}

void xlsChartController::sizeWest(int32_t x)
{
    SizeNearEdge(dragged->m_x, dragged->m_width, painter->m_x, HalfMarginX(), x, lastX);
}

bool xlsChartController::mouseUp(xlsComponent* /*component*/, int32_t /*x*/, int32_t /*y*/)
{
    if (dragging) {
        if (dragged != nullptr) {
            selection->setCurSelectableAndUpdate(dragged);
        }
        dragging = false;
        dragged = nullptr;
        view->getChart()->fireModified();
        if (edit != nullptr) {
            xlsChartUndoableEdit* done = edit;
            edit = nullptr;
            fireUndoableEditEvent(done);
        }
    }
    objectDrag = false;
    m_bRBtnClick = false;
    return true;
}
