// The chart group: the series in their drawing order, the axes, the plot area's border and
// fill, the options of the chart type and the group's lines and bars. Filled from the data
// source before each layout; gives the axes their limits and the layouts stacked values.
#pragma once

#include <cstdint>
#include <vector>

#include "sheetchart/xls_formattable.h"
#include "sheetmodel/xls_obj.h"

class xlsAxis;
class xlsBackDrop;
class xlsChartChart;
class xlsChartFormat;
class xlsDataSource;
class xlsDropLine;
class xlsHighLowLine;
class xlsLabelLine;
class xlsLocation;
class xlsOpenCloseBar;
class xlsRectangle;
class xlsSeries;
class xlsSeriesLine;
class xlsValueFormat;
class xlsXAxis;
class xlsYAxis;
class xlsZAxis;

// The 3-D view of a chart group.
struct xlsPlot3DView {
    int16_t rotation = 15;
    int16_t elevation = 20;
    int16_t distance = 0;
    int16_t heightPercent = 100;
    int16_t depthPercent = 100;
    int16_t gapDepth = 150;
    uint16_t flags = 16;  // bit 0 perspective, 1 clustered, 2 automatic scaling, 4 not a pie, 5 2-D walls
    bool perspective = false;
    bool clustered = false;
    bool autoScaling = true;
    bool notPie = true;
    bool walls2D = false;
    // Bit 0: rotation not 20, bit 1: elevation not 15, always with bit 2 (the binary reader's).
    uint16_t changedBits = 0;
};

// Pie of pie and bar of pie.
struct xlsPieOfPie {
    int16_t kind = 0;  // 0 none, 1 pie of pie, 2 bar of pie
    bool fromFile = false;
    bool autoSplit = true;
    int16_t splitType = 0;  // 0 by position, 1 by value, 2 by percentage, 3 custom
    int16_t splitPosition = -1;
    int16_t splitPercent = 0;
    double splitValue = 1.0;
    int16_t secondSize = 5;
    int16_t gap = 0;
};

class xlsPlot : public xlsBaseArray, public xlsFormattable {
public:
    explicit xlsPlot(xlsChartChart* owner);
    xlsPlot(const xlsPlot&) = delete;
    xlsPlot& operator=(const xlsPlot&) = delete;
    ~xlsPlot() override;
    const char* className() const override { return "xlsPlot"; }

    virtual xlsSeries* createSeries(int number);
    xlsChartFormat* getFormat() override;
    virtual void setYAxisCount(int count);
    virtual bool doStack() const;
    virtual bool doVaryColors() const;
    virtual void font2Default();
    virtual xlsDataSource* getDataSource() const;
    virtual double getMaxAbsoluteSeriesYValueTotal() const;
    virtual int getYAxesRatioTotal() const;
    virtual void init();
    virtual void invalidate() {}
    virtual void invalidateAll() {}
    virtual bool isVertical() const;
    virtual void updateData();
    virtual void update4ChartType();
    virtual double getCatLimit(int axis, int point, bool positive) const;
    virtual double getCatLimitMax(int axis, bool min) const;
    virtual double getXLimit(bool min) const;
    virtual double getYLimit(int axis, bool min) const;
    virtual void repaint();
    virtual void fixupFonts();
    virtual void fixupValueFormats();
    virtual void setFontsAsUsed();
    void setValueFormatsAsUsed();

    xlsChartChart* getChart() const { return chart; }
    xlsYAxis* createYAxis();
    xlsYAxis* getYAxis(int index) const;
    int getYAxisCount() const;
    xlsXAxis* getXAxis() const { return xAxis; }
    int getSeriesCount() const { return getSize(); }
    // Grows the array to index + 1 first.
    xlsSeries* getSeries(int index);
    // Null for an index outside the array or an unused number.
    xlsSeries* findSeries(int index) const;
    void setSeriesCount(int count);
    // Takes the series: at the index when that place is free, else at the end; false when
    // the array could not grow, the series then deleted.
    bool setSeries(xlsSeries* series, int index);
    void deleteNullSeries();
    int getOrderedSeriesCount() const { return static_cast<int>(orderedSeries.size()); }
    xlsSeries* getOrderedSeries(int index) const;
    void setOrderedSeries(xlsSeries* series, int index);
    void setOrderedSeries(const std::vector<xlsSeries*>& order);
    void setFormat(xlsChartFormat* format);

    void setBarGapRatio(int16_t ratio);
    void setVaryColors(bool on);
    void setOpenCloseBarsVisible(bool on);
    void fenniksetXGapRatio(int16_t ratio);
    void setDoughnutPercent(int16_t percent);
    void setStartAngle(int16_t angle);
    void setBubbleSize(int16_t kind);
    void setBubbleSizeRatio(int16_t ratio);
    void setNegBubbles(bool on);
    void setAlwaysAutoPlotArea(bool on);
    void setPlotVisOnly(bool on);
    void setStacked(bool on);
    void setPercent(bool on);
    // A new rectangle, the caller's.
    xlsRectangle* getBounds() const;
    void setBounds(const xlsRectangle* rect);
    bool isDefaultBackDrop() const;
    void setDefaultBackDrop();
    void copy(const xlsPlot* source, xlsCopyInfo* info);
    using xlsObj::copy;
    // The series take the data source's point for (series, point) updates: pie of pie.
    bool isPieOfPie() const { return pieOfPie.kind == 1 || pieOfPie.kind == 2; }
    int getHiddenSeriesCount() const { return hiddenSeriesCount; }

    xlsBackDrop* plotArea = nullptr;
    xlsLocation* location = nullptr;
    xlsXAxis* xAxis = nullptr;
    xlsZAxis* zAxis = nullptr;
    xlsBackDrop* categorySideArea = nullptr;
    xlsBackDrop* valueSideArea = nullptr;
    xlsOpenCloseBar* upBars = nullptr;
    xlsOpenCloseBar* downBars = nullptr;
    xlsLabelLine* labelLine = nullptr;
    xlsHighLowLine* highLowLine = nullptr;
    xlsDropLine* dropLine = nullptr;
    xlsSeriesLine* seriesLine = nullptr;
    xlsChartChart* chart = nullptr;
    // The drawing order; owns the series.
    std::vector<xlsSeries*> orderedSeries;
    std::vector<xlsYAxis*> yAxes;
    bool upDownBarsVisible = false;
    bool stacked = false;
    bool percent = false;
    bool varyColors = false;
    int16_t categoryGapRatio = 100;
    int16_t barGapRatio = 0;
    int16_t startAngle = 0;
    int16_t doughnutPercent = 50;
    int16_t bubbleSizeKind = 0;
    int16_t bubbleSizeRatio = 100;
    bool showNegativeBubbles = false;
    bool radarShadow = false;
    xlsPlot3DView view3D;
    bool is3D = false;
    int16_t barShape = 0;
    bool hasFillEffects = false;
    bool surfaceTopView = false;
    int16_t radarKind = 0;
    xlsPieOfPie pieOfPie;
    bool surfaceWireframe = false;
    bool surfaceShading = true;
    bool alwaysAutoPlotArea = false;
    bool plotVisibleOnly = false;
    int16_t blanksAs = 0;  // 0 gap, 1 zero, 2 interpolated
    bool radarAxisLabels = true;
    int32_t highestSeriesNumber = 0;
    int32_t hiddenSeriesCount = 0;
    // Series numbers in the order of the file, for the readers and writers.
    std::vector<int32_t> fileSeriesOrder;
    std::vector<int32_t> fileSeriesNumbers;

private:
    void DeleteYAxes(int keep);
    // The parts the plot makes at construction, and the 3-D ones.
    void DeleteParts();
    void UpdateAxes();
    // The number format an unstacked value axis without its own takes: the first series' on
    // it, from its data label's format, else its first point's first value made from a cell.
    const xlsValueFormat* FirstSeriesFormat(int axis) const;
    static void CopyAxis(xlsAxis* to, const xlsAxis* from);
    static void CopyArea(xlsBackDrop*& to, const xlsBackDrop* from);
    void CopyOptions(const xlsPlot* source);
};
