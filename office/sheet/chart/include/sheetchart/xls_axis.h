// The model of a chart axis: its line, tick marks, grid lines, label font and number format,
// title and scale. Nothing here draws; the axes layout asks the scales for their divisions,
// label values and texts.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetchart/xls_formattable.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_pen.h"

class xlsAxisTitle;
class xlsChartChart;
class xlsDataLabel;
class xlsFormatBuffer;
class xlsPlot;
class xlsScale;

// A line with its own pen; visible unless the pen style is 255.
class xlsLine : public xlsBaseObj {
public:
    xlsLine();
    xlsLine(const xlsLine&) = delete;
    xlsLine& operator=(const xlsLine&) = delete;
    ~xlsLine() override;
    const char* className() const override { return "xlsLine"; }
    virtual xlsChartChart* getChart() const { return nullptr; }
    virtual void invalidate() {}
    bool isVisible() const { return pen->getStyle() != xlsPen::kNoLine; }
    xlsPen* getPen() const { return pen; }

    xlsPen* pen = nullptr;
};

class xlsAxis;
class xlsAxisInfo;
class xlsWndDC;
struct xlsLineInfo;

class xlsTick : public xlsBaseObj {
public:
    explicit xlsTick(xlsAxis* owner) : axis(owner) {}
    const char* className() const override { return "xlsTick"; }
    void setStyle(int16_t value);
    bool isVisible() const { return style != 0 && length != 0; }
    void invalidate();
    // The tick's segment from the point (x, y) on the axis line, to the side its style asks.
    void layout(xlsWndDC* dc, const xlsAxisInfo* info, xlsLineInfo* line, int32_t x, int32_t y) const;
    // How far the tick reaches outside the axis line.
    int32_t getOffsetFromAxis(xlsWndDC* dc, const xlsAxisInfo* info) const;

    xlsAxis* axis = nullptr;
    int32_t length = 60;  // twips
    int16_t style = 2;    // 0 none, 1 inside, 2 outside, 3 cross
    int16_t labelMode = 3;
};

class xlsGridLine : public xlsLine, public xlsFormattable {
public:
    explicit xlsGridLine(xlsAxis* owner) : axis(owner) {}
    const char* className() const override { return "xlsGridLine"; }
    xlsChartChart* getChart() const override;
    void invalidate() override;
    xlsChartFormat* getFormat() override;

    xlsAxis* axis = nullptr;
};

class xlsAxis : public xlsLine, public xlsFormattable {
public:
    explicit xlsAxis(xlsPlot* owner);
    ~xlsAxis() override;
    const char* className() const override { return "xlsAxis"; }

    xlsChartChart* getChart() const override;
    // Tells the chart that an axis changed.
    void invalidate() override;
    virtual int getType() const { return -1; }
    virtual bool isVertical() const { return false; }
    virtual void update4ChartType() {}
    xlsChartFormat* getFormat() override;
    virtual bool instanceof (const BString& name) const;
    using xlsObj:: instanceof ;
    virtual void setFormat(xlsChartFormat* format);

    virtual void init();
    void setScaleType(int16_t type);
    xlsScale* getScale() const { return scale; }
    void setTitle(const BString& text);
    BString getTitle() const;
    bool isTitleVisible() const { return !titleText.isEmpty(); }
    void setLabelPosition(int16_t position);
    bool isVisible() const { return labelPosition != 0; }
    void setVisible(bool on);
    bool isPercent() const;
    bool isAValueAxis() const;
    int getFontIndex() const;
    int getFontColorIndex() const;
    void setFontIndex(int index) { fontIndex = index; }
    void setFontColorIndex(int index) { fontColorIndex = index; }
    void font2Default()
    {
        fontIndex = -1;
        fontColorIndex = -1;
    }
    void fixupFont();
    void fixupValueFormat();
    void title2Buffer(xlsFormatBuffer* buffer) const;
    int getValueFormatIndex(const BString& code) const;
    BString getValueFormatString(int index) const;
    xlsPlot* getPlot() const { return plot; }

    bool formatLinked = false;
    int32_t valueFormatIndex = 0;
    xlsScale* scale = nullptr;
    xlsTick* majorTick = nullptr;
    xlsTick* minorTick = nullptr;
    xlsGridLine* majorGrid = nullptr;
    xlsGridLine* minorGrid = nullptr;
    xlsPlot* plot = nullptr;
    int32_t fontColorIndex = -1;
    int32_t fontIndex = -1;
    BString titleText;
    xlsDataLabel* labelFormat = nullptr;
    xlsAxisTitle* title = nullptr;
    uint16_t tickFlags = 0;
    int32_t labelRotation = 0;
    bool autoRotation = true;
    int32_t labelOffset = 100;
    int16_t labelPosition = 3;  // 0 none, 1 low, 2 high, 3 next to axis
    // Flags the readers and writers carry unchanged.
    uint16_t fileFlags[4] = {};
};

// The category axis, or the X value axis of scatter and bubble charts.
class xlsXAxis : public xlsAxis {
public:
    using xlsAxis::xlsAxis;
    const char* className() const override { return "xlsXAxis"; }
    int getType() const override { return 0; }
    bool isVertical() const override;
    void update4ChartType() override;
};

class xlsYAxis : public xlsAxis {
public:
    using xlsAxis::xlsAxis;
    const char* className() const override { return "xlsYAxis"; }
    int getType() const override { return 1; }
    bool isVertical() const override;
    void update4ChartType() override;

    int16_t showXAxis = 1;
    int16_t secondFlag = 1;
    // The two ratio fields the plot sets to 1 when it creates the axis.
    int16_t ratios[2] = {1, 1};
};

// The depth axis of 3-D charts.
class xlsZAxis : public xlsAxis {
public:
    using xlsAxis::xlsAxis;
    const char* className() const override { return "xlsZAxis"; }
    int getType() const override { return 2; }
    void update4ChartType() override;
};
