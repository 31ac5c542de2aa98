#include "sheetchart/xls_chart_view.h"

#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetchart/xls_chart_selection.h"
#include "sheetchart/xls_chart_window.h"
#include "sheetview/xls_window_dc.h"

xlsChartView::xlsChartView(xlsChartChart* chart, xlsChart* window, xlsTextLayout* layout)
    : chart(chart),
      window(window),
      painter(std::make_unique<xlsChartPainter>(chart, layout)),
      selection(std::make_unique<xlsChartSelection>(this, window))
{
    setModel(chart);
    painter->setView(this);
    if (chart != nullptr) {
        chart->addChartListener(this);
        registered = true;
    }
}

xlsChartView::~xlsChartView() { destroy(); }

void xlsChartView::destroy()
{
    if (registered) {
        chart->removeChartListener(this);
        registered = false;
    }
}

void xlsChartView::paint(xlsWindowDC* dc, int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/)
{
    if (dc == nullptr) {
        return;
    }
    dc->offsetWindowOrg(-clientX, -clientY);
    painter->draw(dc, selection.get());
    dc->offsetWindowOrg(clientX, clientY);
}

void xlsChartView::setClientRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    clientX = x;
    clientY = y;
    clientWidth = width;
    clientHeight = height;
    layoutView();
}

void xlsChartView::layoutView()
{
    // The chart's own coordinates start at the window's client corner.
    painter->setBounds(0, 0, clientWidth, clientHeight);
    painter->invalidate();
}

int xlsChartView::getScale() const { return painter->getZoom(); }

void xlsChartView::setScale(int zoom)
{
    if (zoom == painter->getZoom()) {
        return;
    }
    painter->setZoom(zoom);
    painter->invalidate();
    invalidate(0, 0, clientWidth, clientHeight);
}

void xlsChartView::setAllowSelections(bool on)
{
    allowSelections = on;
    if (!on) {
        selection->clearSelection();
    }
}

bool xlsChartView::startPaint()
{
    borrowed = window != nullptr ? window->getPaintContext() : nullptr;
    return borrowed != nullptr;
}

void xlsChartView::updateGUI()
{
    if (!selectionPending || inUpdate) {
        return;
    }
    inUpdate = true;
    selection->checkSelection();
    selectionPending = false;
    inUpdate = false;
}

void xlsChartView::invalidate(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (window != nullptr) {
        window->repaint(x + clientX, y + clientY, width, height);
    }
}

xlsPalette* xlsChartView::getPalette() const { return chart != nullptr ? chart->getPalette() : nullptr; }

xlsDataSource* xlsChartView::getDataSource() const { return chart != nullptr ? chart->getDataSource() : nullptr; }

void xlsChartView::axisChanged(xlsChartEvent* event) { painter->checkEvent(event); }
void xlsChartView::chartChanged(xlsChartEvent* event) { painter->checkEvent(event); }
void xlsChartView::dataChanged(xlsChartEvent* event) { painter->checkEvent(event); }
void xlsChartView::legendChanged(xlsChartEvent* event) { painter->checkEvent(event); }
void xlsChartView::plotChanged(xlsChartEvent* event) { painter->checkEvent(event); }
void xlsChartView::pointChanged(xlsChartEvent* event, xlsSeries*, xlsDataPoint*) { painter->checkEvent(event); }
void xlsChartView::seriesChanged(xlsChartEvent* event, xlsSeries*) { painter->checkEvent(event); }
void xlsChartView::titleChanged(xlsChartEvent* event) { painter->checkEvent(event); }
