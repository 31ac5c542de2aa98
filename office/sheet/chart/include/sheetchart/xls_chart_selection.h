// The chart element the user selected in a chart window, its handles, and the hit test that
// finds the element under a tap: the layouts the point hits offer themselves while the chart
// is drawn without a context, the last (topmost) one winning.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetchart/xls_chart_listener.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_region.h"

class xlsChart;
class xlsChartSelection;
class xlsChartView;
class xlsSelectable;
class xlsWindowDC;

// What the selection's listeners are told: the selection itself.
class xlsSelectionEvent : public xlsBaseObj {
public:
    explicit xlsSelectionEvent(xlsChartSelection* source) : selection(source) {}
    const char* className() const override { return "xlsSelectionEvent"; }
    xlsChartSelection* getSelection() const { return selection; }

private:
    xlsChartSelection* selection;
};

class xlsChartSelection : public xlsBaseObj {
public:
    // The handle codes of a rectangle's eight handles in the region's reading order.
    static constexpr int16_t cursors[8] = {8, 1, 2, 7, 3, 6, 5, 4};
    static constexpr int kPlotAreaSelection = 2;
    static constexpr int kLegendSelection = 3;

    xlsChartSelection(xlsChartView* view, xlsChart* window);
    xlsChartSelection(const xlsChartSelection&) = delete;
    xlsChartSelection& operator=(const xlsChartSelection&) = delete;
    ~xlsChartSelection() override;
    const char* className() const override { return "xlsChartSelection"; }

    // ---- the hit test of a tap ----
    void init(int32_t x, int32_t y);
    void cancel() { decided = true; }
    void checkSelection();
    int32_t getX() const { return x; }
    int32_t getY() const { return y; }
    // Whether the tap's point lies in the rectangle.
    bool contains(int32_t left, int32_t top, int32_t width, int32_t height) const;

    xlsSelectable* getCurSelectable() const { return current; }
    void setCurSelectable(xlsSelectable* selectable);
    void setNewSelectable(xlsSelectable* selectable) { pending = selectable; }
    xlsSelectable* getNewSelectable() const { return pending; }
    // Of the selected and of the pending element; 0 when none.
    int getSelectionType() const;
    int getNewSelectionType() const;
    xlsObj* getSelectedItem() const { return selectedItem; }
    xlsChart* getUIChart() const { return window; }
    const xlsRgn& getRegion() const { return *region; }

    // ---- the handles ----
    void calculateRegion();
    void invert() { invert(*region); }
    void invert(const xlsRgn& area);
    void setCurSelectableAndUpdate(xlsSelectable* selectable);
    void clearSelection();
    void draw(xlsWindowDC* dc, const xlsRectangle& rect);
    // The handle code under the point: only a plot area or a legend is resized.
    int16_t hit(int32_t px, int32_t py) const;

    // ---- listeners (not owned) ----
    void addSelectionListener(xlsSelectionListener* listener) { listeners->push_back(listener); }
    void removeSelectionListener(xlsSelectionListener* listener);
    void fireSelectionChanged();

private:
    static void InvertOn(xlsWindowDC* dc, const xlsRgn& area);

    xlsChartView* view;
    xlsChart* window;
    int32_t x = 0;
    int32_t y = 0;
    xlsSelectable* current = nullptr;
    xlsSelectable* pending = nullptr;
    xlsObj* selectedItem = nullptr;
    bool decided = true;
    std::unique_ptr<xlsRgn> region;
    std::unique_ptr<std::vector<xlsSelectionListener*>> listeners;
    std::unique_ptr<xlsSelectionEvent> event;
};
