// The record through which one chart element's format is read and changed: the cell format's
// font, fill, border and number-format parts with their defined flags, and the chart's own
// marker, data-label and alignment values with theirs.
#pragma once

#include <array>
#include <cstdint>

#include "sheetmodel/xls_cell_format.h"

class xlsBrush;
class xlsChartChart;
class xlsDataSource;
class xlsFont;
class xlsMarker;
class xlsPen;

class xlsChartFormat : public xlsFormat {
public:
    // The chart's defined flags, after those of the cell format.
    enum ChartAttribute {
        kHorizontalAlignment = 50,
        kVerticalAlignment = 51,
        kLabelShowFlags = 52,
        kLabelPosition = 53,
        kMarkerStyle = 54,
        kMarkerForeground = 55,
        kMarkerBackground = 56,
        kMarkerSize = 57,
        kMarkerAuto = 58,
        kFormatLinked = 59,
    };
    static constexpr int kFirstChartAttribute = kHorizontalAlignment;
    static constexpr int kChartAttributeCount = 10;

    explicit xlsChartFormat(xlsChartChart* chart);
    ~xlsChartFormat() override;
    const char* className() const override { return "xlsChartFormat"; }

    xlsGroup* getGroup() const override;
    xlsPalette* getPalette() const override;
    xlsDataSource* getDataSource() const;
    xlsChartChart* getChart() const { return chart; }

    // Apply what is defined to an object.
    void format2Brush(xlsBrush* brush) const;
    void format2Pen(xlsPen* pen) const;
    void format2Marker(xlsMarker* marker) const;
    // The workbook's index of the font at `fontIndex` (-1: the chart area's) with the defined
    // parts replaced; -1 without a data source.
    int format2Font(int fontIndex);
    // Fill from an object without touching the defined flags.
    void brush2Format(const xlsBrush* brush);
    void pen2Format(const xlsPen* pen);
    void marker2Format(const xlsMarker* marker);
    void font2Format(int fontIndex, int colorIndex);
    void indexes2Values() override;
    void values2Indexes() override;
    // 1 to 4 only.
    void setHorizontalAlignment(int alignment);

    bool isUndefined(int attribute) const override;
    void setUndefined(int attribute, bool undefined) override;
    void setAllDefined(bool defined) override;
    void init() override;
    // -1 (automatic) passes through unchanged.
    int color2Index(int32_t colour, int hint) const;
    int32_t index2Color(int index) const;

    xlsChartChart* chart = nullptr;
    xlsFont* font = nullptr;
    // Marker values.
    bool hasMarkerValues = false;
    int16_t markerStyle = 0;
    int32_t markerSize = 0;
    int32_t markerForeIndex = -1;
    int32_t markerBackIndex = -1;
    int32_t markerForeColor = 0;
    int32_t markerBackColor = 0;
    bool markerAuto = false;
    // Data-label values.
    bool hasLabelValues = false;
    int16_t labelShowFlags = 0;
    int16_t labelPosition = 0;
    int32_t labelValueFormatIndex = 0;
    bool labelFormatLinked = true;
    // Alignment of a text label.
    bool hasAlignment = false;
    int16_t hAlign = 2;
    int16_t vAlign = 2;

private:
    static bool IsChartAttribute(int attribute)
    {
        return attribute >= kFirstChartAttribute && attribute < kFirstChartAttribute + kChartAttributeCount;
    }
    std::array<bool, kChartAttributeCount> chartDefined = {};
};
