// The plot and series layouts of column, bar, area and combination charts: bar rectangles
// and area polygons placed against the axes' positions, drawn in the type's order.
#pragma once

#include <memory>
#include <vector>

#include "sheetchart/xls_chart_3d.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_pie_plot_info.h"
#include "sheetchart/xls_plot_info.h"
#include "sheetmodel/xls_region.h"

class xlsBarSeriesInfo : public xlsAxisSeriesInfo {
public:
    using xlsAxisSeriesInfo::xlsAxisSeriesInfo;
    // The bound series' own when it is a column or bar series.
    int getType() const override;
    void init(xlsSeries* bound) override;
    void layout(xlsWindowDC* dc) override;
    // Every bar of the series, in point order.
    void draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    // One bar.
    virtual void draw(xlsWindowDC* dc, int point, xlsChartSelection* selection);
    // One bar's solid through the plot's projection; false for flat plots (xls_series_3d.cpp).
    bool draw3D(xlsWindowDC* dc, int point);
    bool isPaintable() const override;
    const xlsRectangle* getRect(int point) const;
    // The series of the plot that share this one's value axis and are columns or bars.
    int getBarCount() const;
    // How many of those come before this series in plot order.
    int getBarIndex() const;
    bool isMatch(const xlsSeries* other) const;

    // One empty rectangle per point layout.
    static void initRects(std::vector<xlsRectangle>& rects, int count);

    std::vector<xlsRectangle> rects;
    // Point i's front-bottom corner at i, its back-top corner at i + n.
    std::vector<_Vertex3d> vertices3D;
    double halfWidth3D = 0;
    double halfDepth3D = 0;

private:
    // The plot's series line from the bar before to this one, when shown.
    void drawSeriesLine(xlsWindowDC* dc, int point, const xlsRectangle& bar);
    void layoutBar(int i, const xlsAxisInfo& x, const xlsAxisInfo& y, bool vertical, int count, int order);
    // The solids' vertices in the plot's 3-D box (xls_series_3d.cpp).
    void layout3D(xlsWindowDC* dc) override;
    // The lowest base and highest top of the category's stack, as the solids' caps need them.
    void stackExtent(int category, float& lowest, float& highest) const;
};

XLS_AXIS_PLOT_INFO(xlsColumnPlotInfo, xlsChartType::kColumn);

// Categories run down the plot, values across it.
class xlsBarPlotInfo : public xlsColumnPlotInfo {
public:
    using xlsColumnPlotInfo::xlsColumnPlotInfo;
    const char* className() const override { return "xlsBarPlotInfo"; }
    int getType() const override { return xlsChartType::kBar; }
};

class xlsAreaSeriesInfo : public xlsAxisSeriesInfo {
public:
    using xlsAxisSeriesInfo::xlsAxisSeriesInfo;
    int getType() const override { return xlsChartType::kArea; }
    void init(xlsSeries* bound) override;
    void layout(xlsWindowDC* dc) override;
    void draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    bool isPaintable() const override;
    // A point's top and base; a step's layout has four.
    virtual int getVerticesPerDataPoint() const { return 2; }
    // The area's solid through the plot's projection; false for flat plots.
    bool draw3D(xlsWindowDC* dc);

    xlsPolygon polygon;
    std::vector<_Vertex3d> vertices3D;
    double halfDepth3D = 0;

protected:
    // The solid's outline in the plot's 3-D box (xls_series_3d.cpp).
    void layout3D(xlsWindowDC* dc) override;
};

XLS_AXIS_PLOT_INFO(xlsAreaPlotInfo, xlsChartType::kArea);

// Each series laid out by its own type; a pie series by an embedded pie layout inside the
// primary axes.
class xlsCombinationPlotInfo : public xlsAxisPlotInfo {
public:
    using xlsAxisPlotInfo::xlsAxisPlotInfo;
    ~xlsCombinationPlotInfo() override;
    const char* className() const override { return "xlsCombinationPlotInfo"; }
    int getType() const override { return xlsChartType::kCombination; }
    void init() override;
    std::unique_ptr<xlsSeriesInfo> createSeriesInfo(int index) override;
    int draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    using xlsAxisPlotInfo::draw;

    std::unique_ptr<xlsPiePlotInfo> pieInfo;
    bool hasPie = false;

private:
    std::unique_ptr<xlsSeriesInfo> createSeriesInfoOfType(int index, int seriesType);
};
