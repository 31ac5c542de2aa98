#include "sheetchart/xls_wnd_chart.h"

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_controller.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_selection.h"
#include "sheetchart/xls_chart_view.h"
#include "sheetchart/xls_data_source.h"

xlsWndChart::xlsWndChart(xlsTextLayout* layout) : ownChart(std::make_unique<xlsChartChart>())
{
    ownChart->CreateInit(nullptr);
    ownChart->init();
    setDef(ownChart.get(), layout);
}

xlsWndChart::xlsWndChart(xlsChartChart* chart, xlsTextLayout* layout) { setDef(chart, layout); }

xlsWndChart::~xlsWndChart()
{
    if (view != nullptr) {
        view->destroy();
    }
    controller.reset();
    view.reset();
}

void xlsWndChart::setDef(xlsChartChart* chart, xlsTextLayout* layout)
{
    controller.reset();
    view = std::make_unique<xlsChartView>(chart, this, layout);
    controller = std::make_unique<xlsChartController>(view.get());
}

xlsChartChart* xlsWndChart::getChart() const { return view->getChart(); }

xlsChartSelection* xlsWndChart::getSelection() const { return view->getSelection(); }

int xlsWndChart::getSelectionType() const { return view->getSelection()->getSelectionType(); }

bool xlsWndChart::getObjectDragFlag() const { return controller->getObjectDragFlag(); }

bool xlsWndChart::mouseDown(int32_t x, int32_t y)
{
    pressed = true;
    // The tap's hit test: the element under it offers itself, decided at once.
    if (controller->wantsInput()) {
        xlsChartSelection* selection = view->getSelection();
        selection->init(x, y);
        view->getPainter()->draw(nullptr, selection);
        view->setSelectionPending();
        view->updateGUI();
    }
    return controller->mouseDown(nullptr, x, y);
}

bool xlsWndChart::mouseMove(int32_t x, int32_t y) { return controller->mouseMove(nullptr, x, y); }

bool xlsWndChart::mouseUp(int32_t x, int32_t y)
{
    pressed = false;
    return controller->mouseUp(nullptr, x, y);
}

void xlsWndChart::paint(xlsWindowDC* dc)
{
    xlsWindowDC* kept = lent;
    lent = dc;
    view->paint(dc, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
    lent = kept;
}

bool xlsWndChart::wantsInput() const
{
    xlsDataSource* source = view->getDataSource();
    return (source == nullptr || !source->isLocked()) && view->isAllowUserChanges();
}

void xlsWndChart::setAllowSelections(bool on) { view->setAllowSelections(on); }

void xlsWndChart::setAllowUserChanges(bool on) { view->setAllowUserChanges(on); }

void xlsWndChart::setViewScale(int zoom) { view->setScale(zoom); }

void xlsWndChart::setBounds(int32_t x, int32_t y, int32_t width, int32_t height)
{
    bounds = {x, y, x + width, y + height};
    view->setClientRect(x, y, width, height);
}

xlsPixelRect xlsWndChart::getPreferredSize() const
{
    return {0, 0, bounds.right - bounds.left + 1, bounds.bottom - bounds.top + 1};
}
