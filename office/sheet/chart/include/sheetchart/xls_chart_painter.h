// A chart model turned into pixels: the chart area, the plot, the title and the legend laid
// out in device pixels at the painter's zoom (the chart's top-left corner at the painter's x
// and y), drawn in that order, their positions kept in the model in 1/4000 of the chart, and
// the automatic pens, brushes and markers of series and points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "sheetchart/xls_location_info.h"

class xlsChartChart;
class xlsChartEvent;
class xlsChartView;
class xlsDataPoint;
class xlsDataSource;
class xlsFont;
class xlsFormatBuffer;
class xlsLabel;
class xlsLegend;
class xlsLegendInfo;
class xlsMarker;
class xlsPlot;
class xlsPlotInfo;
class xlsSeries;
class xlsTextLayout;
class xlsTitle;
class xlsTitleInfo;

class xlsChartPainter : public xlsLocationInfo {
public:
    // The flags size2Text breaks its text with: lines broken, the height (and width) set.
    static constexpr int kSizeTextFlags = 2816;
    // 144 twips of margin, 36 of gap.
    static constexpr int32_t kMarginTwips = 144;
    static constexpr int32_t kGapTwips = 36;

    // Takes the text layout: it is deleted with the painter.
    xlsChartPainter(xlsChartChart* chart, xlsTextLayout* layout);
    xlsChartPainter(const xlsChartPainter&) = delete;
    xlsChartPainter& operator=(const xlsChartPainter&) = delete;
    ~xlsChartPainter() override;
    const char* className() const override { return "xlsChartPainter"; }

    xlsLocation* getLocation() const override { return nullptr; }
    xlsObj* getSelectedItem() const override;
    int getSelectionType() const override { return kChartAreaSelection; }
    void getSelectionRgn(xlsRgn& /*region*/) override {}

    void init();
    void invalidate();
    void invalidatePlotInfo();
    void invalidateLegendInfo();

    // ---- layout ----
    void layout(xlsWindowDC* dc);
    void autoLayout(xlsWindowDC* dc);
    void manualLayout(xlsWindowDC* dc);
    void layoutLegend(xlsWindowDC* dc, bool plotAuto);
    void model2View(xlsLocationInfo* info);
    void view2Model(xlsLocationInfo* info);
    void checkBounds(xlsRectangle* rect);
    // The part of the chart neither legend nor title takes: left, top, right, bottom.
    void getLayoutRect(xlsWindowDC* dc, BRect& rect);

    // ---- drawing ----
    void draw(xlsWindowDC* dc, xlsChartSelection* selection);
    void draw(xlsWindowDC* dc) { draw(dc, nullptr); }
    using xlsLocationInfo::draw;
    void checkEvent(xlsChartEvent* event);
    // Without a context: the element under the selection's point becomes its new selectable.
    void hitTest(xlsChartSelection* selection);

    // ---- text ----
    // The text layout set to the workbook font at the painter's zoom; null without one.
    xlsTextLayout* getTextLayout(xlsWindowDC* dc, int fontIndex);
    void setTextLayout(xlsTextLayout* layout);
    // The rectangle's width becomes the percent of the chart's, its height the broken text's.
    void size2Text(xlsWindowDC* dc, xlsRectangle* rect, xlsFormatBuffer* text, int fontIndex, int percent);
    // The same measured by the context in the label's font, the face drawText draws with: the
    // lines broken at the text's breaks and within the percent of the chart's width, the width
    // the widest line's.
    void size2DrawnText(xlsWindowDC* dc, xlsRectangle* rect, xlsFormatBuffer* text, xlsLabel* label, int percent);
    // The text in the rectangle by the flags and the label's alignments, at the label's font
    // and colour. A non-zero angle (degrees, counter-clockwise) draws the rectangle's lines
    // turned about its centre: broken by the context's own line cutter, so that the lines
    // measured are the lines drawn.
    void drawText(xlsWindowDC* dc, xlsFormatBuffer* text, xlsLabel* label, xlsRectangle* rect, int flags, int angle);
    void drawChars(xlsWindowDC* dc, xlsFormatBuffer* text, xlsRectangle* rect);
    void selectFont(xlsWindowDC* dc, int fontIndex, int colourIndex);
    // The workbook font of the index, the first one when the index names none.
    xlsFont* fontOf(int fontIndex) const;
    void deselectFont(xlsWindowDC* dc);
    void drawError(xlsWindowDC* dc, const BString& text);
    // The alignment flags a label's alignments add to a text's.
    static int alignmentFlags(const xlsLabel* label);

    // ---- pens, brushes and markers ----
    void selectBrush(xlsWindowDC* dc, xlsSeries* series);
    void selectBrush(xlsWindowDC* dc, xlsDataPoint* point);
    void selectPen(xlsWindowDC* dc, xlsSeries* series);
    void selectPen(xlsWindowDC* dc, xlsDataPoint* point);
    void selectMarker(xlsWindowDC* dc, xlsMarker* marker, int seriesIndex);

    // ---- what the elements share ----
    xlsChartChart* getChart() const { return chart; }
    xlsPlot* getPlot() const { return plot; }
    xlsTitle* getTitle() const { return title; }
    xlsLegend* getLegend() const { return legend; }
    xlsPlotInfo* getPlotInfo() const { return plotInfo.get(); }
    xlsTitleInfo* getTitleInfo() const { return titleInfo.get(); }
    xlsLegendInfo* getLegendInfo() const { return legendInfo.get(); }
    // The view's selection; null without a view.
    xlsChartSelection* getSelection() const;
    // The chart view that paints through the painter (not owned).
    void setView(xlsChartView* owner) { view = owner; }
    xlsDataSource* getDataSource() const;
    // Cleared.
    xlsFormatBuffer* getGlobalBuffer();
    // The series' values of the point in the scratch array.
    double* getPlotValues(xlsSeries* series, int point, bool stacked);
    int32_t getPlotInfoWidth() const;
    int32_t getPlotInfoHeight() const;
    bool clipIntersects(const xlsRectangle* rect) const;
    // One pixel wider and higher, so that the frame's last line lies on the rectangle's edge.
    void rectangleFix(xlsWindowDC* dc, const xlsRectangle* rect);
    static xlsRectangle* getRect(xlsArray* rects, int index);

    void setZoom(int percent) { zoom = percent > 0 ? percent : 100; }
    int getZoom() const { return zoom; }
    int getDpiX() const { return dpiX; }
    void setTextDpi(int dpi) { textDpi = dpi > 0 ? dpi : 96; }
    int getTextDpi() const { return textDpi; }
    bool isDirty() const { return dirty; }
    int32_t getMarginX() const { return marginX; }
    int32_t getMarginY() const { return marginY; }
    int32_t getHalfMarginX() const { return halfMarginX; }
    int32_t getHalfMarginY() const { return halfMarginY; }
    int32_t getGap() const { return gap; }

    // ---- selection handles ----
    static void addSelRgn(xlsRgn& region, int32_t x, int32_t y);
    static void getSelRgn4Line(xlsRgn& region, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool mid, bool ends);
    static void getSelRgn4Line(xlsRgn& region, const BRect& line, bool mid, bool ends);
    static void getSelRgn4Rect(xlsRgn& region, const xlsRectangle& rect);
    static void getSelRgn4RectCorners(xlsRgn& region, const xlsRectangle& rect);
    static void getSelRgn4RectEnds(xlsRgn& region, const xlsRectangle& rect);
    static void getSelRgn4RectSides(xlsRgn& region, const xlsRectangle& rect);
    static void getSelRgn4RectCenter(xlsRgn& region, const xlsRectangle& rect);
    static void getSelRgn4RectsCenter(xlsRgn& region, xlsArray* rects);
    static void getSelRgn4PolyCenter(xlsRgn& region, const std::vector<BPoint>& points);
    static void getSelRgn4MidPieSlice(xlsRgn& region, const std::vector<BPoint>& points);
    static void getSelRgn4MidDoughnutSlice(xlsRgn& region, const std::vector<BPoint>& points);

private:
    // The plot info of the chart type, made anew when the type changed.
    void MakePlotInfo();
    void MakeTitleAndLegendInfos();
    void MarginsFor(xlsWindowDC* dc);
    void AutoPlotRect();
    void MakeTitleFont();
    // Automatic layouts only: the plot gives way to the X and first Y axis's titles.
    void MakeRoomForAxisTitles(xlsWindowDC* dc);
    void StoreChartSize();
    void PlaceAutoLegend(xlsWindowDC* dc, bool plotAuto);
    void PlaceManualLegend(xlsWindowDC* dc, bool plotAuto);
    void MendNegativePlotSize();
    // The default colour index of the series (or point) number for the count.
    int DefaultColour(int number, int count);
    bool OffsetsLineColours(const xlsSeries* series) const;

    xlsChartChart* chart;
    xlsPlot* plot = nullptr;
    xlsTitle* title = nullptr;
    xlsLegend* legend = nullptr;
    std::unique_ptr<xlsPlotInfo> plotInfo;
    std::unique_ptr<xlsTitleInfo> titleInfo;
    std::unique_ptr<xlsLegendInfo> legendInfo;
    std::unique_ptr<xlsRectangle> clipRect;
    std::unique_ptr<xlsRectangle> spareRect;
    std::unique_ptr<xlsTextLayout> textLayout;
    std::unique_ptr<xlsFormatBuffer> globalBuffer;
    xlsChartView* view = nullptr;
    std::unique_ptr<xlsRgn> selRegion;
    std::vector<double> plotValues;
    bool dirty = true;
    // Set while a surface's chart is laid out again for the bands its first layout made.
    bool relayingBands = false;
    int zoom = 100;
    int textDpi = 96;
    int32_t marginX = 0;
    int32_t marginY = 0;
    int32_t halfMarginX = 0;
    int32_t halfMarginY = 0;
    int32_t gap = 0;
    int dpiX = 96;
    int dpiY = 96;
};
