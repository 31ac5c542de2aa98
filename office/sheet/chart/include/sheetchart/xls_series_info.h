// The layout of one plotted series and of its points: views over the model's series and
// points, bound by the plot layout in plot order. The chart types' own series layouts lay the
// geometry out and draw it; this base lays out and draws nothing.
#pragma once

#include <memory>
#include <vector>

#include "ebase/tq_geometry.h"
#include "sheetchart/xls_data_label_info.h"
#include "sheetchart/xls_selectable.h"

class xlsAxisInfo;
class xlsChartPainter;
class xlsChartSelection;
class xlsDataLabel;
class xlsDataPoint;
class xlsFormatBuffer;
class xlsRectangle;
class xlsSeries;
class xlsAxisPlotInfo;
class xlsSeriesInfo;
class xlsWindowDC;

class xlsDataPointInfo : public xlsSelectable {
public:
    static constexpr int kSelectionType = 10;

    explicit xlsDataPointInfo(xlsSeriesInfo* owner) : seriesInfo(owner) {}
    xlsDataPointInfo(const xlsDataPointInfo&) = delete;
    xlsDataPointInfo& operator=(const xlsDataPointInfo&) = delete;
    ~xlsDataPointInfo() override;
    void init(xlsDataPoint* dataPoint) { point = dataPoint; }
    xlsDataPoint* getPoint() const { return point; }
    xlsSeriesInfo* getSeriesInfo() const { return seriesInfo; }
    int getSelectionType() const override { return kSelectionType; }
    xlsObj* getSelectedItem() const override;
    bool isSelectable() const override { return true; }

    // The label's layout placed beside a bar, at a point or along a slice's radius; nothing
    // for a point whose label is hidden (xls_data_label_info.cpp).
    void layoutLabel4Bar(xlsWindowDC* dc, const xlsRectangle* bar, bool negative);
    void layoutLabel4Point(xlsWindowDC* dc, int x, int y, int extra);
    void layoutLabel4Polygon(xlsWindowDC* dc, int x1, int y1, int x2, int y2);
    // The label's layout made while the label is visible, dropped otherwise.
    xlsDataLabelInfo* checkLabelInfo();

    std::unique_ptr<xlsDataLabelInfo> labelInfo;

private:
    xlsDataPoint* point = nullptr;
    xlsSeriesInfo* seriesInfo;
};

// The data labels of one series selected together (xls_series_selection.cpp).
class xlsSeriesDataLabelInfo : public xlsSelectable {
public:
    static constexpr int kSelectionType = 9;

    explicit xlsSeriesDataLabelInfo(xlsSeriesInfo* owner) : seriesInfo(owner) {}
    // The handles of every visible label of the series.
    void getSelectionRgn(xlsRgn& region) override;
    int getSelectionType() const override { return kSelectionType; }
    // The series' own data label.
    xlsObj* getSelectedItem() const override;
    // While one of the series' labels shows.
    bool isSelectable() const override;

private:
    xlsSeriesInfo* seriesInfo;
};

class xlsSeriesInfo : public xlsSelectable {
public:
    static constexpr int kSelectionType = 8;

    xlsSeriesInfo(xlsChartPainter* painter, int index) : painter(painter), index(index) {}
    xlsSeriesInfo(const xlsSeriesInfo&) = delete;
    xlsSeriesInfo& operator=(const xlsSeriesInfo&) = delete;
    ~xlsSeriesInfo() override = default;

    virtual void draw(xlsWindowDC* /*dc*/, xlsChartSelection* /*selection*/) {}
    virtual int getType() const { return -1; }
    virtual bool isPaintable() const { return false; }
    virtual void layout(xlsWindowDC* /*dc*/) {}
    // Binds the series: one point layout per (valid, when the series plots valid values
    // only) model point.
    virtual void init(xlsSeries* bound);

    xlsSeries* getSeries() const { return series; }
    xlsChartPainter* getPainter() const { return painter; }
    int getIndex() const { return index; }
    int getSize() const { return static_cast<int>(pointInfos.size()); }
    xlsDataPointInfo* getPointInfo(int i) const;
    xlsDataPoint* getDataPoint(int i) const;
    int getDataPointCatIndex(int i) const;
    xlsDataPointInfo* getPointInfo4Category(int category) const;

    int getSelectionType() const override { return kSelectionType; }
    xlsObj* getSelectedItem() const override;
    bool isSelectable() const override { return true; }

    // ---- selection (xls_series_selection.cpp) ----
    // A hit on the point: the series is the new selectable, or the point once the series or
    // one of its points is selected.
    void checkSelection(xlsChartSelection* selection, xlsDataPointInfo* pointInfo);
    // A hit on one of the series' labels: all its labels first, the one hit once they are.
    void checkDataLabelSelection(xlsChartSelection* selection);
    xlsSeriesDataLabelInfo* initSeriesDataLabelInfo();

    // ---- trend lines (xls_trend_line_info.cpp): a trend-line series' layout over its
    // parent's points ----
    // The fitted curve against the parent's axes; false when it widened a value bound, so
    // that the plot lays its axes out again.
    bool layoutTrendLine(xlsWindowDC* dc);
    void drawTrendLine(xlsWindowDC* dc, xlsChartSelection* selection);
    // "y=" and the fitted equation.
    void function2Buffer(xlsFormatBuffer* buffer) const;
    // The equation, the coefficient of determination, or both, as the series shows them.
    void trendLabel2Buffer(xlsFormatBuffer* buffer) const;

    // The fitted curve's device points.
    std::vector<tagBPoint> points;
    // Highest power first; the other kinds use the first only.
    std::vector<double> trendCoefficients;
    double trendIntercept = 0;
    double trendXMax = 1;
    double trendXMin = 1;
    // The fit's coefficient of determination (of the logarithms for exponential and power fits).
    double trendRSquared = 0;

protected:
    // The label beside the last point, kept inside the plot area.
    void drawTrendLabel(xlsWindowDC* dc);
    // The label takes its font's colour as the data source now gives it.
    void syncTrendLabelColour(xlsDataLabel* label) const;

    xlsSeries* series = nullptr;
    xlsChartPainter* painter;
    int index;
    std::vector<std::unique_ptr<xlsDataPointInfo>> pointInfos;
    std::unique_ptr<xlsSeriesDataLabelInfo> seriesLabels;
};

// The layout of a trend-line series: its parent's points, laid out and drawn by the plot
// after the other series (layoutTrendLine, drawTrendLine), whatever the chart type.
class xlsTrendLineInfo : public xlsSeriesInfo {
public:
    using xlsSeriesInfo::xlsSeriesInfo;
    int getType() const override;
    bool isPaintable() const override;
    void init(xlsSeries* bound) override;
};

// A series layout placed on the axes of its plot's layout, which owns it.
class xlsAxisSeriesInfo : public xlsSeriesInfo {
public:
    xlsAxisSeriesInfo(xlsChartPainter* painter, xlsAxisPlotInfo* owner, int index)
        : xlsSeriesInfo(painter, index), plotInfo(owner)
    {}

    xlsAxisPlotInfo* plotInfo;

protected:
    // The opening every such layout shares: nothing without a series or a plot; a 3-D plot's
    // solids first (`layout3D`); then the series' two axes, false when either is missing.
    bool axesForLayout(xlsWindowDC* dc, const xlsAxisInfo*& x, const xlsAxisInfo*& y);
    // The 3-D vertices of the series; the layouts without solids have none.
    virtual void layout3D(xlsWindowDC* /*dc*/) {}
};
