// A chart shown in a chart window: it paints the chart through a painter of its own with the
// selection's handles, hears the chart's changes and runs the hit test of a tap when the
// window next updates.
#pragma once

#include <cstdint>
#include <memory>

#include "sheetchart/xls_chart_listener.h"
#include "sheetview/xls_view.h"

class xlsChart;
class xlsChartChart;
class xlsChartPainter;
class xlsChartSelection;
class xlsDataSource;
class xlsPalette;
class xlsTextLayout;
class xlsWindowDC;

class xlsChartView : public xlsView, public xlsChartListener {
public:
    // The painter takes the text layout (deleted with it).
    xlsChartView(xlsChartChart* chart, xlsChart* window, xlsTextLayout* layout);
    xlsChartView(const xlsChartView&) = delete;
    xlsChartView& operator=(const xlsChartView&) = delete;
    ~xlsChartView() override;
    // Lets go of the chart: it is told nothing more.
    void destroy();

    void paint(xlsWindowDC* dc, int32_t x, int32_t y, int32_t width, int32_t height);
    // The painter takes the view's client rectangle.
    void layoutView() override;
    void setClientRect(int32_t x, int32_t y, int32_t width, int32_t height);
    int getScale() const;
    void setScale(int zoom);
    void setAllowSelections(bool on);
    void setAllowUserChanges(bool on) { allowUserChanges = on; }
    bool isAllowSelections() const { return allowSelections; }
    bool isAllowUserChanges() const { return allowUserChanges; }
    // The window's context borrowed for inverting handles; false when it lends none.
    bool startPaint();
    void endPaint() { borrowed = nullptr; }
    xlsWindowDC* getPaintContext() const { return borrowed; }
    // A tap's hit test to run at the next update.
    void setSelectionPending() { selectionPending = true; }
    void updateGUI();
    // Repaints the part of the chart.
    void invalidate(int32_t x, int32_t y, int32_t width, int32_t height);

    xlsChartChart* getChart() const { return chart; }
    xlsPalette* getPalette() const;
    xlsDataSource* getDataSource() const;
    xlsChartPainter* getPainter() const { return painter.get(); }
    xlsChartSelection* getSelection() const { return selection.get(); }
    xlsChart* getWindow() const { return window; }

    // ---- chart listener ----
    void axisChanged(xlsChartEvent* event) override;
    void chartChanged(xlsChartEvent* event) override;
    void dataChanged(xlsChartEvent* event) override;
    void legendChanged(xlsChartEvent* event) override;
    void plotChanged(xlsChartEvent* event) override;
    void pointChanged(xlsChartEvent* event, xlsSeries* series, xlsDataPoint* point) override;
    void seriesChanged(xlsChartEvent* event, xlsSeries* series) override;
    void titleChanged(xlsChartEvent* event) override;
    void modified() override {}

private:
    xlsChartChart* chart;
    xlsChart* window;
    std::unique_ptr<xlsChartPainter> painter;
    std::unique_ptr<xlsChartSelection> selection;
    bool allowUserChanges = true;
    bool allowSelections = true;
    bool selectionPending = false;
    bool inUpdate = false;
    bool registered = false;
    int32_t clientX = 0;
    int32_t clientY = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    xlsWindowDC* borrowed = nullptr;
};
