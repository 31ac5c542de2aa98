// The laid-out axes of a chart with axes: the plot rectangle inside its tick labels and axis
// titles, the axis lines, tick marks, grid lines and label rectangles in device pixels, the
// labels' rotation, line breaks and skipping, and the mapping of values and categories to
// pixels that the series layouts place their marks by. 3-D plots take their box from the 3-D
// projection, which this build does not have: `get3DAxis` says so and the plot stays flat.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "sheetchart/xls_selectable.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_region.h"

class xlsAxesInfo;
class xlsAxis;
class xlsAxisPlotInfo;
class xlsCategoryScale;
class xlsChart3D;
class xlsChartSelection;
class xlsDisplayUnitInfo;
class xlsFormatBuffer;
class xlsLineArrayInfo;
class xlsOpenCloseBarInfo;
class xlsPlot;
class xlsScale;
class xlsSeries;
class xlsTextLayout;
class xlsTick;
class xlsValueScale;
class xlsWndDC;
class xlsWindowDC;

// One straight segment in device pixels.
struct xlsLineInfo {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    void set(int32_t ax, int32_t ay, int32_t bx, int32_t by)
    {
        x1 = ax;
        y1 = ay;
        x2 = bx;
        y2 = by;
    }
};

// What the chart painter tells the axes: the chart area, its margins and gap at the context's
// resolution, and the text measurer it sets to the axis fonts.
struct xlsAxisRoom {
    xlsRectangle chart;
    int32_t marginX = 10;
    int32_t marginY = 10;
    int32_t halfMarginY = 5;
    int32_t gap = 2;
    int zoom = 100;
    // The legend's width when the legend stands beside a radar plot.
    int32_t legendWidth = 0;
    xlsTextLayout* textLayout = nullptr;
};

class xlsAxisInfo : public xlsBaseArray, public xlsSelectable {
public:
    xlsAxisInfo(xlsAxesInfo* owner, const xlsAxisRoom* room);
    xlsAxisInfo(const xlsAxisInfo&) = delete;
    xlsAxisInfo& operator=(const xlsAxisInfo&) = delete;
    ~xlsAxisInfo() override;
    const char* className() const override { return "xlsAxisInfo"; }

    // Selection: an axis is item type 5, its handles the axis line's ends
    // (xls_chart_hit_test.cpp).
    int getSelectionType() const override { return 5; }
    xlsObj* getSelectedItem() const override;
    bool isSelectable() const override { return visible; }
    void getSelectionRgn(xlsRgn& region) override;
    // Without a context: the axis line or one of its labels under the point selects the axis.
    void hitTest(xlsChartSelection* selection);

    void preInit(xlsAxis* owner);
    void init();
    void initScale(xlsWndDC* dc);
    void layout(xlsWndDC* dc);

    // Mapping, for the series layouts.
    int32_t getLength() const;
    int32_t getPointOfCategory(int index) const;
    int32_t getMidPointOfCategory(int index) const;
    int32_t getLengthOfCategory(int index) const;
    int32_t getCrossingPointOfCategory(int index) const;
    int32_t getPointOfValue(double value) const;
    int32_t getPointOfDateValue(double date) const;
    int32_t getPointOfIntersection() const;

    xlsCategoryScale* getCatScale() const;
    xlsValueScale* getValScale() const;
    xlsRectangle* getLabelRect(int index) const;
    // The text a label shows once laid out (cut to its lines, "..." where cut).
    const BString& getLabelText(int index) const;
    // The painter's measurer set to the axis font; its line height and ascent as well.
    xlsTextLayout* getTextLayout(xlsWndDC* dc);
    // The measurer set to the axis title's font (the labels' metrics kept).
    xlsTextLayout* getTitleTextLayout() const;
    int32_t textWidthInset();
    int32_t textHeightInset();
    bool isVisible() const;

    // The largest label width (or height), turned by the label rotation.
    int32_t maxLabel(xlsTextLayout* layout, bool heights);
    // Room the axis takes beside the plot: labels, ticks and title.
    int32_t getOffset(xlsWndDC* dc);
    // The room the axis title takes across the axis beyond the labels (0 without one).
    int32_t titleRoom(xlsTextLayout* layout);
    // The room the display unit's label takes across the axis beyond the labels (0 without).
    int32_t displayUnitRoom(xlsTextLayout* layout) const;
    // Between the labels and the axis title: twice a line and a half at the label offset.
    int32_t titleGap() const;
    // Whether the axis counts as vertical; 2-D plots leave the side as it is.
    bool getTickDirection(bool& side) const;
    void autoLabelRotate(int32_t span, int count);
    bool isEnableBreaked(xlsTextLayout* layout, int32_t space);
    void layoutValue(xlsWndDC* dc);
    void layoutCategory(xlsWndDC* dc);
    void layoutRadarValue(xlsWndDC* dc);
    void layoutRadarCategory(xlsWndDC* dc);
    void layoutHorizontalLabel(xlsWndDC* dc, int index, int32_t px, int32_t py, int32_t spacing);
    void layoutTitle(xlsWndDC* dc);
    void drawGrid(xlsWndDC* dc);
    void drawAxisLabels(xlsWndDC* dc);
    // The axis line with its tick marks.
    void drawAxisLine(xlsWndDC* dc);
    void draw(xlsWndDC* dc);
    void add2PlotPaintRect(xlsRectangle* rect);

    int labelCount = 0;
    xlsAxis* axis = nullptr;
    xlsScale* scale = nullptr;
    xlsLineInfo axisLine;
    xlsLineInfo labelLine;
    int labelInterval = 1;
    bool visible = false;
    bool vertical = false;
    bool otherSide = false;
    bool betweenCategories = true;
    bool isValueAxis = false;
    xlsRectangle titleRect;
    xlsAxesInfo* axesInfo = nullptr;
    const xlsAxisRoom* room = nullptr;
    std::vector<xlsLineInfo> majorTicks;
    std::vector<xlsLineInfo> minorTicks;
    std::vector<xlsLineInfo> majorGrid;
    std::vector<xlsLineInfo> minorGrid;
    // The rotation the layout chose (the axis's own, or the automatic one).
    int32_t rotation = 0;
    // Labels broken into lines because every word fits the room per label.
    bool breakLabels = false;
    // The display unit's label of a value axis that has one (made by the plot's layout,
    // which knows the painter).
    std::unique_ptr<xlsDisplayUnitInfo> displayUnitInfo;

    int32_t getLineHeight() const { return lineHeight; }
    int32_t pointAlong(const xlsLineInfo& line, double fraction) const;

private:
    friend class xlsAxesInfo;
    void setLabelSlots(int count);
    // The measurer at the font, its line height and ascent kept as the labels'.
    xlsTextLayout* LayoutAtFont(int fontIndex);
    // The text of the label value at the index.
    BString labelText(int index);
    int32_t labelDistance() const;
    // The tick at position p along the axis, and the grid segment across the plot there.
    void placeTickAndGrid(xlsWndDC* dc, const xlsTick* tick, std::vector<xlsLineInfo>& ticks,
                          std::vector<xlsLineInfo>& grid, size_t index, int32_t p);
    // The other axis's length: how far grid lines run across the plot.
    int32_t crossLength() const;
    int32_t lineHeight = 0;
    int32_t ascent = 0;
    std::vector<BString> texts;
};

class xlsAxesInfo : public xlsRectangle {
public:
    xlsAxesInfo(xlsPlot* owner, const xlsAxisRoom* room);
    xlsAxesInfo(const xlsAxesInfo&) = delete;
    xlsAxesInfo& operator=(const xlsAxesInfo&) = delete;
    ~xlsAxesInfo() override;
    const char* className() const override { return "xlsAxesInfo"; }

    // The group's axes, the secondary value axis when the plot has one.
    void init(xlsAxis* yAxis);
    bool isPaintable() const { return true; }
    void useY2(bool on);
    // Room the labels need on each side of `plotRect`: left, top, right, bottom.
    void getAxisOffset(xlsWndDC* dc, const xlsRectangle& plotRect, int32_t offsets[4]);
    // Places the axes around the rectangle now held.
    void layoutAxes(xlsWndDC* dc);
    void layout(xlsWndDC* dc);
    void lineUpYs(int32_t start, int32_t end, int interval);
    void layoutRadarAxes(xlsWndDC* dc);
    // A 3-D plot's box fitted into the rectangle, which becomes the box's projected front;
    // false for flat plots (xls_axes_3d.cpp).
    bool get3DAxis(xlsWndDC* dc);
    void drawFirst(xlsWndDC* dc);
    // A 3-D plot's walls, floor and grid lines by the projection.
    void drawFirst3D(xlsWndDC* dc);
    // The axis lines over a 3-D plot's solids (those its view shows) and, seen from below a
    // lying box, its value grid again.
    void drawSecond3D(xlsWndDC* dc);
    void drawValueGrid3D(xlsWindowDC* dc);
    // Whether a 3-D plot's view shows the axis's line and labels (all of them in 2-D).
    bool showsAxisIn3D(const xlsAxisInfo* info) const;
    // A 3-D plot's axis lines and category labels moved onto the projected box's edges.
    void alignTo3DBox();
    // The radar's rings, one per major division with a corner per category, and its spokes.
    void DrawRadarFirst(xlsWndDC* dc);
    void drawSecond(xlsWndDC* dc);
    bool isVertical() const;
    bool isRadar() const;
    bool isArea() const;
    // A line series drawn against these axes: the series a stock chart's lines and bars join.
    bool isLineSeries(const xlsSeries* series) const;
    // The drop lines, high-low lines and up and down bars of a stock-style line chart, placed
    // per category against the laid-out axes; dropped when the chart shows none of them.
    void layoutStockOptions(xlsWndDC* dc);

    std::unique_ptr<xlsAxisInfo> xInfo;
    std::unique_ptr<xlsAxisInfo> yInfo;
    std::unique_ptr<xlsAxisInfo> y2Info;
    xlsPlot* plot = nullptr;
    const xlsAxisRoom* room = nullptr;
    // The plot layout that owns these axes; null when laid out alone.
    xlsAxisPlotInfo* axisPlotInfo = nullptr;
    int32_t bottomLeft[2] = {};
    int32_t bottomRight[2] = {};
    int32_t topRight[2] = {};
    int32_t topLeft[2] = {};
    // The radar's centre and radius.
    int32_t radarX = 0;
    int32_t radarY = 0;
    int32_t radarRadius = 0;
    std::unique_ptr<xlsLineArrayInfo> highLowLines;
    std::unique_ptr<xlsLineArrayInfo> dropLines;
    std::unique_ptr<xlsOpenCloseBarInfo> upBars;
    std::unique_ptr<xlsOpenCloseBarInfo> downBars;
    // A 3-D plot's projection, made anew by every layout; null for flat plots.
    std::unique_ptr<xlsChart3D> chart3D;

private:
    void placeAxisLines();
    void crossAxes();
};
