// The laid-out chart title and legend. Each measures itself for the painter: the title by
// its text at its font, the legend by its entries; the painter then places them.
#pragma once

#include "sheetchart/xls_legend_layout.h"
#include "sheetchart/xls_location_info.h"

class xlsAxisInfo;
class xlsChartPainter;
class xlsLegend;
class xlsPlotInfo;
class xlsSeries;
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

protected:
    // Where the title's own layout (its turned text box and its place) goes.
    virtual void layoutTitleText(xlsWindowDC* dc);

    xlsChartPainter* painter;
    xlsTitle* title;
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
    xlsRectangle textRect;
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
    // Series entries: the plot's series less those whose legend entry was deleted.
    int getEntryCount() const;
    bool isEntryAvailable(int series) const;
    _LegendException* getException(int series) const;
    // The entries' keys and texts as the layout placed them.
    const std::vector<xlsLegendItemInfo>& getItems() { return grid.getItems(); }

protected:
    // Where the legend's own layout (entries, keys and their columns) goes.
    virtual void measureEntries(xlsWindowDC* dc);
    // The available series in legend order: bars unstacked and stacked columns beside the
    // plot list theirs from the last, as they are drawn.
    std::vector<xlsSeries*> OrderedEntries() const;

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
