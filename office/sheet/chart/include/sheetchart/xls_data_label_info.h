// The layout of one visible data label: its text's box placed beside a bar, a point or a pie
// slice by the label's placement code, a user's move kept as an offset from the automatic
// place, clamped inside the chart, with a leader line while the plot shows them.
#pragma once

#include <cstdint>
#include <memory>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_location_info.h"
#include "sheetmodel/xls_value_format.h"

class xlsChartPainter;
class xlsDataLabel;
class xlsDataPoint;
class xlsDataPointInfo;
class xlsLocation;
class xlsSeriesInfo;
class xlsWindowDC;

class xlsDataLabelInfo : public xlsLocationInfo {
public:
    static constexpr int kSelectionType = 11;
    // Percent of the chart's width a label's text is broken within.
    static constexpr int kWidthPercent = 17;

    explicit xlsDataLabelInfo(xlsDataPointInfo* owner) : pointInfo(owner) {}
    const char* className() const override { return "xlsDataLabelInfo"; }

    // Binds the label; the leader line exists while the plot's label lines are visible.
    void init(xlsDataLabel* bound);
    // The box of the point's label text within the percent of the chart's width.
    void size(xlsWindowDC* dc, int percent = kWidthPercent);
    void layout4Bar(xlsWindowDC* dc, const xlsRectangle* bar, bool negativeBar);
    void layout4Point(xlsWindowDC* dc, int x, int y, int extra, bool unused = false);
    void layout4Polygon(xlsWindowDC* dc, int x1, int y1, int x2, int y2);
    // The leader line from (x, y) to the label's centre.
    void layoutLine(int x, int y);
    // The stored offset applied to the automatic place, then clamped inside the chart.
    void model2View();
    // Clamped inside the chart; the offset from the automatic place stored (reset: zero), and
    // the size in 1/4000 of the chart.
    void view2Model(bool reset, bool withLine);
    // The leader line, the frame and the text; without a context a hit test (1 on a hit).
    int draw(xlsWindowDC* dc, xlsChartSelection* selection);
    using xlsLocationInfo::draw;
    void addLineRect2PaintRect(xlsRectangle* rect) const;

    xlsDataPoint* getDataPoint() const;
    const xlsLineInfo* getLineInfo() const { return lineInfo.get(); }
    xlsSeriesInfo* getSeriesInfo() const;
    xlsChartPainter* getPainter() const;
    bool isLineInfo() const { return lineInfo != nullptr; }
    bool isVisible() const;
    bool isAutoLocation() const;
    // The chart is a bar chart: values run across.
    bool isHorizontal() const;
    int getDefaultPosition() const;
    int hw() const { return m_width / 2; }
    int hh() const { return m_height / 2; }
    xlsLocation* getLocation() const override;
    xlsObj* getSelectedItem() const override;
    int getSelectionType() const override { return kSelectionType; }
    bool isSelectable() const override { return isVisible(); }

    xlsDataLabel* label = nullptr;
    std::unique_ptr<xlsLineInfo> lineInfo;
    xlsDataPointInfo* pointInfo;
    bool negative = false;
    int32_t autoX = 0;
    int32_t autoY = 0;

private:
    // At the automatic place: the offset reset; otherwise the stored offset applied.
    void place(int32_t x, int32_t y, bool applyOffset);
    bool isPie() const;
    int32_t halfMarginX() const;
    int32_t halfMarginY() const;

    xlsFormatBuffer text;
};
