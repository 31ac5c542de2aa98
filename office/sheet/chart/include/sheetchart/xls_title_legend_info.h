// The laid-out chart title and legend. Each measures itself for the painter: the title by
// its text at its font, the legend by its entries; the painter then places them.
#pragma once

#include "sheetchart/xls_legend_layout.h"
#include "sheetchart/xls_location_info.h"

class xlsAxisInfo;
class xlsChartPainter;
class xlsDataPoint;
class xlsFormatBuffer;
class xlsLegend;
class xlsPlotInfo;
class xlsSeries;
class xlsSeriesInfo;
class xlsTitle;
struct _LegendException;

class xlsTitleInfo : public xlsLocationInfo {
public:
    xlsTitleInfo(xlsChartPainter* painter, xlsTitle* title) : painter(painter), title(title) {}
    const char* className() const override { return "xlsTitleInfo"; }

    xlsTitle* getTitle() const { return title; }
    xlsLocation* getLocation() const override;
    xlsObj* getSelectedItem() const override;
    int getSelectionType() const override { return kTitleSelection; }
    // The title's size and place at the top of the chart.
    virtual void layout(xlsWindowDC* dc);
    virtual int draw(xlsWindowDC* dc, xlsChartSelection* selection);
    using xlsLocationInfo::draw;
    // The edges of what the title covers: a turned title's box turned about its centre, the
    // rectangle itself (the text's upright box) otherwise.
    virtual int32_t left() const;
    virtual int32_t top() const;
    int32_t right() const override;
    int32_t bottom() const override;
    // The angle the title is drawn at (0 upright).
    int getTurn() const { return turn; }

protected:
    // Where the title's own layout (its turned text box and its place) goes.
    virtual void layoutTitleText(xlsWindowDC* dc);
    // The text drawn in `box` at the title's turn.
    void drawTitleText(xlsWindowDC* dc, xlsFormatBuffer* text, xlsRectangle& box);

    xlsChartPainter* painter;
    xlsTitle* title;
    // The turn the layout found and half the turned box's width and height.
    int turn = 0;
    int halfTurnedWidth = 0;
    int halfTurnedHeight = 0;
};

// An axis's title beside its axis: the rectangle the axes layout left it, the text drawn
// turned with the axis and cut with "..." where longer than the axis.
class xlsAxisTitleInfo : public xlsTitleInfo {
public:
    xlsAxisTitleInfo(xlsChartPainter* painter, xlsAxisInfo* axisInfo);
    const char* className() const override { return "xlsAxisTitleInfo"; }

    void layout(xlsWindowDC* dc) override;
    int draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    // The text as drawn: one line of the room along the axis.
    BString fittedText(xlsWindowDC* dc) const;

    xlsAxisInfo* axisInfo;
    // The text's box: the room itself for upright text, else the text's upright box about the
    // room's centre, drawn turned by `textTurn` into the room.
    xlsRectangle textRect;
    int textTurn = 0;
};

// A value axis's display unit, "x 1000" and its kin, beside the axis whose labels it divides:
// above a vertical axis's labels (stacked letter under letter, as the label comes), at the
// end of a horizontal one under its labels.
class xlsDisplayUnitInfo : public xlsAxisTitleInfo {
public:
    xlsDisplayUnitInfo(xlsChartPainter* painter, xlsAxisInfo* axisInfo);
    const char* className() const override { return "xlsDisplayUnitInfo"; }

    // The value scale's display-unit title; null without one.
    xlsTitle* getTitle() const;
    // The unit's text into the title, its box and its place by the axis.
    void layout(xlsWindowDC* dc) override;
    int draw(xlsWindowDC* dc, xlsChartSelection* selection) override;
    // "x " and the divisor as the number formats show it.
    static BString unitText(double divisor);
};

class xlsLegendInfo : public xlsLocationInfo {
public:
    xlsLegendInfo(xlsChartPainter* painter, xlsLegend* legend) : painter(painter), legend(legend) {}
    const char* className() const override { return "xlsLegendInfo"; }

    xlsLegend* getLegend() const { return legend; }
    xlsLocation* getLocation() const override;
    xlsObj* getSelectedItem() const override;
    int getSelectionType() const override { return kLegendSelection; }
    // A surface chart's bands are the entries: the plot info hands them over.
    void setPlotInfo(xlsPlotInfo* info) { plotInfo = info; }
    xlsPlotInfo* getPlotInfo() const { return plotInfo; }
    // The legend's size from its entries.
    virtual void layout(xlsWindowDC* dc);
    // The entries placed in the legend's rectangle where it now lies.
    virtual void moveItems();
    virtual int draw(xlsWindowDC* dc, xlsChartSelection* selection);
    using xlsLocationInfo::draw;
    void invalidate() { dirty = true; }
    // The widest entry and the header before the entries (pixels), as the free area needs.
    int32_t getWidestEntry() const { return widestEntry; }
    int32_t getHeaderWidth() const { return headerWidth; }
    int32_t getLineHeight() const { return lineHeight; }
    // The plot's series, or the points of its first series when the legend lists points (one
    // series whose points vary their colours), less those whose legend entry was deleted.
    int getEntryCount() const;
    // A surface's legend measured before its plot made the bands it lists now.
    bool listsStaleBands() const { return plotInfo != nullptr && entryCount != getEntryCount(); }
    bool isEntryAvailable(int entry) const;
    _LegendException* getException(int entry) const;
    // The width before each entry's text: two keys, four when a series' key is a line.
    int32_t getHeaderLength(xlsWindowDC* dc, int symbol) const;
    // The entries' keys and texts as the layout placed them.
    const std::vector<xlsLegendItemInfo>& getItems() { return grid.getItems(); }

protected:
    // Where the legend's own layout (entries, keys and their columns) goes.
    virtual void measureEntries(xlsWindowDC* dc);
    // One entry: a series, or a point of the first series.
    struct Entry {
        xlsSeries* series = nullptr;
        xlsDataPoint* point = nullptr;
        const xlsBand* band = nullptr;
    };
    // The first series, whose points the legend lists; null when it lists series.
    xlsSeries* listedPointsOf() const;
    // How many entries the legend lists, the deleted ones still counted: series, or points of
    // the first series (a pie of pie's combined point has none).
    int listedCount() const;
    // The available entries in legend order: bars unstacked and stacked columns beside the
    // plot list theirs from the last, as they are drawn.
    std::vector<Entry> OrderedEntries() const;
    // A series' name, a point's category, a band's range.
    static BString EntryText(xlsSeries* series, xlsDataPoint* point, const xlsBand* band = nullptr);
    // A surface's bands while its plot has them, in band order; empty for other charts.
    std::vector<Entry> BandEntries() const;
    // A band's box in the band's fill and line.
    void drawBandKey(xlsWindowDC* dc, const xlsLegendItemInfo& item);
    // The entry's key: a line series' line and marker, a bubble, or a box in the fill; a
    // point's line (a line series') or box in the point's own colours.
    void drawKey(xlsWindowDC* dc, const xlsLegendItemInfo& item);
    void drawPointKey(xlsWindowDC* dc, const xlsLegendItemInfo& item);
    // A line three keys long through the key's centre, in the pen selected.
    static void drawLineKey(xlsWindowDC* dc, const xlsRectangle& key);
    // A box one pixel larger than the key in the fill selected; without an outline of its
    // own, its border takes the fill's colour.
    static void drawBoxKey(xlsWindowDC* dc, const xlsRectangle& key);
    // The series' layout in the plot's, which draws its marker.
    xlsSeriesInfo* seriesInfoOf(const xlsSeries* series) const;
    // How far the frame reaches out of the legend: 2 pixels, or a border of 3 or more.
    static int32_t FrameThickness(xlsWindowDC* dc, const xlsLegend* of);

    xlsChartPainter* painter;
    xlsLegend* legend;
    xlsPlotInfo* plotInfo = nullptr;
    bool dirty = true;
    int32_t widestEntry = 0;
    int32_t headerWidth = 0;
    int32_t lineHeight = 0;
    int entryCount = 0;
    int32_t ascent = 0;
    xlsLegendLayout grid;
};
