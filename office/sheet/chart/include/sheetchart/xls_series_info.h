// The layout of one plotted series and of its points: views over the model's series and
// points, bound by the plot layout in plot order. The chart types' own series layouts lay the
// geometry out and draw it; this base lays out and draws nothing.
#pragma once

#include <memory>
#include <vector>

#include "sheetchart/xls_selectable.h"

class xlsChartPainter;
class xlsChartSelection;
class xlsDataPoint;
class xlsSeries;
class xlsAxisPlotInfo;
class xlsSeriesInfo;
class xlsWindowDC;

class xlsDataPointInfo : public xlsSelectable {
public:
    static constexpr int kSelectionType = 10;

    explicit xlsDataPointInfo(xlsSeriesInfo* owner) : seriesInfo(owner) {}
    void init(xlsDataPoint* dataPoint) { point = dataPoint; }
    xlsDataPoint* getPoint() const { return point; }
    xlsSeriesInfo* getSeriesInfo() const { return seriesInfo; }
    int getSelectionType() const override { return kSelectionType; }
    xlsObj* getSelectedItem() const override;
    bool isSelectable() const override { return true; }

private:
    xlsDataPoint* point = nullptr;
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
    int getIndex() const { return index; }
    int getSize() const { return static_cast<int>(pointInfos.size()); }
    xlsDataPointInfo* getPointInfo(int i) const;
    xlsDataPoint* getDataPoint(int i) const;
    int getDataPointCatIndex(int i) const;
    xlsDataPointInfo* getPointInfo4Category(int category) const;

    int getSelectionType() const override { return kSelectionType; }
    xlsObj* getSelectedItem() const override;
    bool isSelectable() const override { return true; }

protected:
    xlsSeries* series = nullptr;
    xlsChartPainter* painter;
    int index;
    std::vector<std::unique_ptr<xlsDataPointInfo>> pointInfos;
};

// A series layout placed on the axes of its plot's layout, which owns it.
class xlsAxisSeriesInfo : public xlsSeriesInfo {
public:
    xlsAxisSeriesInfo(xlsChartPainter* painter, xlsAxisPlotInfo* owner, int index)
        : xlsSeriesInfo(painter, index), plotInfo(owner)
    {}

    xlsAxisPlotInfo* plotInfo;
};
