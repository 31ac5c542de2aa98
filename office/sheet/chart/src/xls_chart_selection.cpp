#include "sheetchart/xls_chart_selection.h"

#include <algorithm>

#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_view.h"
#include "sheetchart/xls_selectable.h"
#include "sheetview/xls_window_dc.h"

xlsChartSelection::xlsChartSelection(xlsChartView* view, xlsChart* window)
    : view(view),
      window(window),
      region(std::make_unique<xlsRgn>()),
      listeners(std::make_unique<std::vector<xlsSelectionListener*>>()),
      event(std::make_unique<xlsSelectionEvent>(this))
{
    region->clear();
}

xlsChartSelection::~xlsChartSelection() = default;

void xlsChartSelection::init(int32_t px, int32_t py)
{
    x = px;
    y = py;
    pending = nullptr;
    decided = false;
}

bool xlsChartSelection::contains(int32_t left, int32_t top, int32_t width, int32_t height) const
{
    return x >= left && x < left + width && y >= top && y < top + height;
}

void xlsChartSelection::checkSelection()
{
    if (decided) {
        return;
    }
    if (pending != nullptr && pending->getSelectedItem() != selectedItem) {
        current = pending;
        selectedItem = pending->getSelectedItem();
        decided = true;
        // Only the pixels where the old and the new handles differ flip.
        xlsRgn changed;
        changed.copy(*region);
        calculateRegion();
        changed.Xor(*region);
        invert(changed);
        fireSelectionChanged();
    }
    pending = nullptr;
}

void xlsChartSelection::setCurSelectable(xlsSelectable* selectable)
{
    current = selectable;
    selectedItem = selectable != nullptr ? selectable->getSelectedItem() : nullptr;
}

int xlsChartSelection::getSelectionType() const { return current != nullptr ? current->getSelectionType() : 0; }

int xlsChartSelection::getNewSelectionType() const { return pending != nullptr ? pending->getSelectionType() : 0; }

void xlsChartSelection::calculateRegion()
{
    region->clear();
    if (current != nullptr) {
        current->getSelectionRgn(*region);
    }
}

void xlsChartSelection::InvertOn(xlsWindowDC* dc, const xlsRgn& area)
{
    // Solid squares flipped, the context's own pen and fill given back after.
    const xlsPen keptPen = dc->getLineStyle();
    xlsBrush& fill = dc->getFillStyle();
    const int pattern = fill.getPattern();
    const int32_t fillColour = fill.getFillColor();
    const int32_t patternColour = fill.getPatternColor();
    const bool automatic = fill.isAuto();
    fill.setPattern(1);
    dc->setXORMode();
    for (int i = 0; i < area.getCount(); ++i) {
        const BRect r = area.getRect(i);
        dc->patInvert(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    dc->setPaintMode();
    dc->getLineStyle() = keptPen;
    fill.set(pattern, fillColour, patternColour, automatic);
}

void xlsChartSelection::invert(const xlsRgn& area)
{
    if (area.isEmpty() || view == nullptr || !view->startPaint()) {
        return;
    }
    InvertOn(view->getPaintContext(), area);
    view->endPaint();
}

void xlsChartSelection::setCurSelectableAndUpdate(xlsSelectable* selectable)
{
    setCurSelectable(selectable);
    calculateRegion();
    invert();
}

void xlsChartSelection::clearSelection()
{
    invert();
    region->clear();
    current = nullptr;
    pending = nullptr;
    selectedItem = nullptr;
}

void xlsChartSelection::draw(xlsWindowDC* dc, const xlsRectangle& rect)
{
    if (current == nullptr) {
        return;
    }
    if (!current->isSelectable()) {
        clearSelection();
        return;
    }
    calculateRegion();
    if (dc == nullptr) {
        return;
    }
    xlsRgn within;
    within.copy(*region);
    within.intersect(rect.m_x, rect.m_y, rect.m_x + rect.m_width, rect.m_y + rect.m_height);
    InvertOn(dc, within);
}

int16_t xlsChartSelection::hit(int32_t px, int32_t py) const
{
    const int type = getSelectionType();
    if (type != kPlotAreaSelection && type != kLegendSelection) {
        return 0;
    }
    const int n = std::min(region->getCount(), static_cast<int>(std::size(cursors)));
    for (int i = 0; i < n; ++i) {
        const BRect r = region->getRect(i);
        if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) {
            return cursors[i];
        }
    }
    return 0;
}

void xlsChartSelection::removeSelectionListener(xlsSelectionListener* listener)
{
    listeners->erase(std::remove(listeners->begin(), listeners->end(), listener), listeners->end());
}

void xlsChartSelection::fireSelectionChanged()
{
    for (auto it = listeners->rbegin(); it != listeners->rend(); ++it) {
        (*it)->selectionChanged(event.get());
    }
}
