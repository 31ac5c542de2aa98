// One data point of a series: the values the data source delivers (slot 0 Y, 1 X, 2 Z; they
// belong to the data source) and the point's own format, marker, label and explosion.
#pragma once

#include <cstdint>

#include "sheetchart/xls_formattable.h"
#include "sheetmodel/xls_obj.h"

class xlsBackDrop;
class xlsChartChart;
class xlsChartFormat;
class xlsDataLabel;
class xlsDataSource;
class xlsFormatBuffer;
class xlsMarker;
class xlsPlot;
class xlsSeries;
class xlsValue;
class xlsValueFormat;

class xlsDataPoint : public xlsBaseArray, public xlsFormattable {
public:
    static constexpr int kYSlot = 0;
    static constexpr int kXSlot = 1;
    static constexpr int kZSlot = 2;
    static constexpr int kMaxExplosion = 400;
    // The value flags a data source sets on the values it hands out: a value made for a
    // missing category, and a value that lies in a hidden row or column.
    static constexpr int kDefaultValueFlag = 0;
    static constexpr int kHiddenValueFlag = 1;

    xlsDataPoint(xlsSeries* owner, int pointIndex);
    xlsDataPoint(const xlsDataPoint&) = delete;
    xlsDataPoint& operator=(const xlsDataPoint&) = delete;
    ~xlsDataPoint() override;
    const char* className() const override { return "xlsDataPoint"; }

    void init();
    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    xlsChartChart* getChart() const;
    xlsPlot* getPlot() const;
    xlsDataSource* getDataSource() const;
    xlsChartFormat* getFormat() override;
    void setFormat(xlsChartFormat* format);
    bool equalsSeriesDataFormat() const;
    void setExplosion(int value);
    void setInvertNegative(bool on) { invertNegative = on; }
    bool doInvertNegative() const;
    void updateData();
    void update4ChartType();
    xlsValue* getValue(int slot) const;
    double getDouble(int slot) const;
    double getYValue() const { return getDouble(kYSlot); }
    double getXValue() const;
    double getZValue() const;
    double getAbsoluteYValue() const;
    bool isValidValues() const;
    const xlsValueFormat* getYValueFormat() const;
    void text2Buffer(xlsFormatBuffer* buffer);
    void x2Buffer(xlsFormatBuffer* buffer);
    void value2Buffer(xlsValue* value, xlsFormatBuffer* buffer);
    void percent2Buffer(xlsFormatBuffer* buffer);
    int getOtherPercentValue() const;
    void verifyType();
    void setSize(int n, bool exact) override;
    using xlsArray::setSize;

    xlsSeries* getSeries() const { return series; }
    int getIndex() const { return index; }
    xlsBackDrop* getBackDrop() const { return format; }
    xlsMarker* getMarker() const { return marker; }
    xlsDataLabel* getLabel() const { return label; }
    bool isHidden() const { return hidden; }

    xlsBackDrop* format = nullptr;
    xlsMarker* marker = nullptr;
    xlsDataLabel* label = nullptr;
    xlsSeries* series = nullptr;
    int32_t index = 0;
    bool invertNegative = false;
    int16_t explosion = 0;
    bool primaryPie = true;
    bool hidden = false;
    int16_t percentCorrection = 0;
    bool autoSliceColor = true;

private:
    // The value part of a label whose show flags' parts are `parts`.
    void ValueText(int16_t parts, xlsFormatBuffer* buffer);
    // |y| x 100 / the series total, rounded at 0.525, with the pie layout's correction.
    int RoundedPercent() const;
    // The percentage part of a label that shows more than the percentage.
    void PercentText(xlsFormatBuffer* buffer) const;
    // The last point of a pie of pie or bar of pie, which stands for the combined points.
    bool IsCombinedPoint() const;
};
