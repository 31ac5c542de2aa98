// What a series or a point shows next to its mark, and where: the label's show flags,
// placement, number format and own text. Axes use a free one for their tick labels.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetchart/xls_label.h"

class xlsDataPoint;
class xlsSeries;

class xlsDataLabel : public xlsLabel, public xlsFormattable {
public:
    // The class id of a data label, its selection type.
    static constexpr int kClassNumber = 302;
    // Show flags.
    static constexpr int16_t kShowSeriesName = 1 << 0;
    static constexpr int16_t kShowCategory = 1 << 1;
    static constexpr int16_t kShowValue = 1 << 2;
    static constexpr int16_t kShowPercent = 1 << 3;
    static constexpr int16_t kShowBubbleSize = 1 << 4;
    static constexpr int16_t kShowPercentAlt = 1 << 5;
    static constexpr int16_t kHidden = 1 << 7;
    static constexpr int16_t kShowParts = 0x3F;

    // The label of a series, of a data point, or a free label of a chart.
    xlsDataLabel(xlsChartChart* chart, xlsSeries* owner);
    xlsDataLabel(xlsChartChart* chart, xlsDataPoint* owner);
    explicit xlsDataLabel(xlsChartChart* chart);
    const char* className() const override { return "xlsDataLabel"; }
    bool instanceof (int classNumber) const override { return classNumber == kClassNumber; }
    bool instanceof (const BString& name) const;

    void init();
    BString getText();
    void setText(const BString& value, bool clear);
    bool isAutoText() const { return text.isEmpty(); }
    bool isVisible() const;
    void setInVisible();
    int16_t getDefaultPosition() const;
    void getBasicFormat(xlsChartFormat* format) const;
    void setBasicFormat(xlsChartFormat* format);
    xlsChartFormat* getFormat() override;
    void setFormat(xlsChartFormat* format);
    bool isDefaultFormat() const;
    bool equals(const xlsDataLabel* other) const;
    using xlsLabel::equals;
    void TqCopy(const xlsDataLabel* other);
    using xlsLabel::TqCopy;
    void fixupValueFormat();
    // The series whose type decides: the label's own, or its point's.
    xlsSeries* getOwnerSeries() const;

    bool formatLinked = true;
    int32_t valueFormatIndex = 0;
    int16_t position = 0;
    int16_t showFlags = 0;
    BString text;
    BString separator;
    bool hasOwnSettings = false;
    xlsDataPoint* point = nullptr;
    xlsSeries* series = nullptr;
};
