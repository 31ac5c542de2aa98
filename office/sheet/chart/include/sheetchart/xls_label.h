// The chart's framed texts: the label (back-drop, font, colour, alignment, angle and stored
// location), the chart title and axis titles with their default texts, and the legend.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_formattable.h"
#include "sheetchart/xls_location.h"

class xlsAxis;
class xlsCharBuffer;
class xlsChartChart;
class xlsChartPainter;
class xlsChartSelection;
class xlsFormatBuffer;
class xlsRectangle;
class xlsTextLayout;
class xlsWndDC;

class xlsLabel : public xlsBackDrop {
public:
    explicit xlsLabel(xlsChartChart* chart);
    const char* className() const override { return "xlsLabel"; }

    virtual void draw(xlsWndDC* dc, xlsChartSelection* selection, xlsCharBuffer* text, xlsChartPainter* painter,
                      xlsRectangle& rect);

    // The back-drop (hidden or automatic), location reset, fonts inherited, both alignments 2.
    void init(bool hidden);
    // The chart-area label gets font 0 and colour 0, every other label -1 (inherit).
    void font2Default();
    int getFontIndex() const;
    int getFontColorIndex() const;
    void setFontIndex(int index) { fontIndex = index; }
    void setFontColorIndex(int index) { fontColorIndex = index; }
    void fixupFont();
    void SetAngle(int16_t value, bool automatic)
    {
        angle = value;
        autoAngle = automatic;
    }
    int16_t GetAngle() const { return angle; }
    // A new rectangle, the caller's.
    xlsRectangle* getBounds() const;
    void setBounds(const xlsRectangle* rect);
    xlsChartFormat* getFormat() const;
    void setFormat(xlsChartFormat* format);
    bool equals(const xlsLabel* other) const;
    using xlsBackDrop::equals;
    bool isDefaultFormat() const;
    void TqCopy(const xlsLabel* other);
    using xlsBackDrop::TqCopy;
    xlsChartChart* getChart() const { return chart; }
    xlsLocation* getLocation() { return &location; }
    // Whether this is the chart's own chart-area label, whose font the others inherit.
    bool isChartAreaLabel() const;
    // Text broken into lines that do not all fit a box of `boxHeight` (pixels, lines of
    // `lineHeight`): the lines that fit (one less than the box holds once it holds two), the
    // last of them cut to its characters less 3 (1 when it has fewer than 5) and "...".
    static void cutToFit(std::vector<BString>& lines, int boxHeight, int lineHeight);

    xlsLocation location;
    int16_t hAlign = 2;  // 1 left, 2 centre, 3 right, 4 justified, 5 distributed
    int16_t vAlign = 2;  // 1 top, 2 centre, 3 bottom
    xlsChartChart* chart = nullptr;
    int32_t fontColorIndex = -1;
    int32_t fontIndex = -1;
    int16_t angle = 0;  // 0-90 upward, 91-180 downward, 255 stacked
    bool autoAngle = true;
};

class xlsTitle : public xlsLabel, public xlsFormattable {
public:
    explicit xlsTitle(xlsChartChart* chart);
    const char* className() const override { return "xlsTitle"; }

    virtual void init();
    virtual BString getDefaultTitleText() const;
    virtual bool isDefaultTitleText() const;
    xlsChartFormat* getFormat() override;

    BString getText() const { return text; }
    void setText(const BString& value);
    bool isVisible() const { return !text.isEmpty(); }
    void invalidate();
    void text2Buffer(xlsFormatBuffer* buffer) const;
    void TqCopy(const xlsTitle* other);
    using xlsLabel::TqCopy;

    BString text;
};

class xlsAxisTitle : public xlsTitle {
public:
    xlsAxisTitle(xlsChartChart* chart, xlsAxis* axis);
    const char* className() const override { return "xlsAxisTitle"; }

    void init() override;
    BString getDefaultTitleText() const override;
    bool isDefaultTitleText() const override;
    void getExtent(xlsWndDC* dc, xlsChartPainter* painter, int& width, int& height, int& halfW, int& halfH);
    // The box a text turned by `angle` degrees may take within the limits along the axis and
    // across it (the chart title's rule too): `along` and `across` reshaped, in pixels.
    static void rotatedBox(int angle, int& along, int& across);
    // Half the width and height of a width x height box turned by `angle` degrees.
    static void turnedHalves(int angle, int width, int height, int& halfW, int& halfH);
    // The text's width and line height at the measurer, turned by `angle`: the half extents
    // across and along, as the axes take their room by.
    static void extentOf(xlsTextLayout* layout, const BString& text, int angle, int& width, int& height, int& halfW,
                         int& halfH);
    // The angle the title is drawn at: a vertical axis's automatic title stands upright.
    int drawnAngle() const;
    // The text as one line of at most `length` pixels, cut with "..." where longer.
    static BString fitLine(xlsTextLayout* layout, const BString& text, int32_t length);

    xlsAxis* axis = nullptr;
};

class xlsLegend : public xlsLabel, public xlsFormattable {
public:
    explicit xlsLegend(xlsChartChart* chart);
    const char* className() const override { return "xlsLegend"; }

    xlsChartFormat* getFormat() override;
    void init();
    bool isVisible() const { return visible; }
    void setVisible(bool on);
    int16_t getPlacement() const { return position; }
    // Positions 0 to 4; any other value is stored as 3 (right).
    void setPlacement(int16_t placement);
    bool isShowSeries() const;
    void invalidate();
    void TqCopy(const xlsLegend* other);
    using xlsLabel::TqCopy;

    int32_t widthPt = 72;
    int32_t heightPt = 72;
    int16_t spacing = 2;
    uint8_t autoFlag = 1;
    uint8_t flagBytes[5] = {1, 1, 1, 1, 0};
    bool vertical = true;  // the fourth flag byte: entries may stack in one column
    bool fixedSize = false;
    bool visible = false;
    int16_t position = 3;
    // The Legend record's flags, kept for the writer, and whether a position record placed it.
    uint16_t fileFlags = 0;
    bool hasStoredPosition = false;
};
