// The chart window: a chart shown inside the sheet with its view and controller, painting
// into the drawing context the frame lends it, a press hit-testing the chart before the
// controller sees it. Its dialogs and the rest of its interface are the UI's.
#pragma once

#include <cstdint>
#include <memory>

#include "sheetchart/xls_chart_window.h"
#include "sheetview/xls_window_dc.h"

class xlsChartChart;
class xlsChartController;
class xlsChartSelection;
class xlsChartView;
class xlsTextLayout;

class xlsWndChart : public xlsChart {
public:
    static constexpr int kWndChart = 189;

    // A new default chart of its own.
    explicit xlsWndChart(xlsTextLayout* layout);
    // The chart is the caller's; the text layout goes to the view's painter.
    xlsWndChart(xlsChartChart* chart, xlsTextLayout* layout);
    xlsWndChart(const xlsWndChart&) = delete;
    xlsWndChart& operator=(const xlsWndChart&) = delete;
    ~xlsWndChart() override;
    int instanceof () const { return kWndChart; }

    void setDef(xlsChartChart* chart, xlsTextLayout* layout);
    xlsChartChart* getChart() const;
    xlsChartView* getView() const { return view.get(); }
    xlsChartController* getController() const { return controller.get(); }
    xlsChartSelection* getSelection() const;
    int getSelectionType() const;
    bool getObjectDragFlag() const;

    bool mouseDown(int32_t x, int32_t y);
    bool mouseMove(int32_t x, int32_t y);
    bool mouseUp(int32_t x, int32_t y);
    // The chart and its handles drawn into the context, which stays lent while it paints.
    void paint(xlsWindowDC* dc);
    bool wantsInput() const;
    void setAllowSelections(bool on);
    void setAllowUserChanges(bool on);
    void setViewScale(int zoom);
    void setBounds(int32_t x, int32_t y, int32_t width, int32_t height);
    xlsPixelRect getBounds() const { return bounds; }
    xlsPixelRect getPreferredSize() const;
    // The context the frame lends for inverting handles between paints; null takes it back.
    void setPaintContext(xlsWindowDC* dc) { lent = dc; }

    // ---- what the view and controller ask of the window ----
    xlsWindowDC* getPaintContext() override { return lent; }
    bool isButtonDown() const override { return pressed; }

private:
    std::unique_ptr<xlsChartChart> ownChart;
    std::unique_ptr<xlsChartView> view;
    std::unique_ptr<xlsChartController> controller;
    xlsPixelRect bounds{0, 0, 0, 0};
    xlsWindowDC* lent = nullptr;
    bool pressed = false;
};
