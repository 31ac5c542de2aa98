// The legend's own arithmetic: how many rows and columns its entries take in each position,
// the room they need, and where each entry's key and text go. Positions are relative to the
// legend's corner until translateItems moves them onto the chart.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_region.h"

class xlsBand;
class xlsDataPoint;
class xlsSeries;
class xlsTextLayout;

// One legend entry: its key (symbol) and the start of its text.
class xlsLegendItemInfo {
public:
    void init(xlsSeries* entry);
    void init(xlsDataPoint* entry);
    void init(const xlsBand* entry);
    // The key centred on (cx, cy); the text from textX with its baseline at textBottom.
    void set(int32_t cx, int32_t cy, int32_t symbolWidth, int32_t symbolHeight, int32_t textX, int32_t textBottom,
             int32_t ascent);
    void translate(int32_t dx, int32_t dy);

    xlsSeries* series = nullptr;
    xlsDataPoint* point = nullptr;
    // A surface's colour band.
    const xlsBand* band = nullptr;
    xlsRectangle textRect{0, 0, 0, 0};
    xlsRectangle symbolRect{0, 0, 0, 0};
    int fontIndex = -1;
    int colorIndex = -1;
    int lines = 0;
    // False when the legend's room ran out before this entry.
    bool placed = false;
};

class xlsLegendLayout {
public:
    // What the arithmetic needs of the chart around the legend (pixels).
    struct Frame {
        xlsRectangle chart;
        xlsRectangle plot;
        int32_t marginY = 0;
        int16_t position = 0;
        bool vertical = true;
        // The legend's stored bounds: an automatic layout keeps it above the chart's bottom.
        bool storedBounds = false;
    };
    // The measures of the legend's font and its entries (pixels).
    struct Metrics {
        int32_t ascent = 0;
        int32_t lineHeight = 0;
        int32_t maxWidth = 0;
        int32_t header = 0;
        int32_t symbol = 0;
    };

    static bool isSide(int16_t position);
    // The key's width (100 twips) and the header reserved before the text, 2 or 4 keys wide.
    static int32_t symbolSize(int zoom, int dpiX);
    static int32_t headerLength(int32_t symbol, bool lineKeys) { return (lineKeys ? 4 : 2) * symbol; }

    // The entry texts measured at the legend's font; without a layout every width is 0.
    void setEntries(xlsTextLayout* layout, std::vector<BString> texts);
    // The widest entry on one line; records the most line breaks an entry holds.
    int32_t getMaxWidth();
    // Every entry broken into width: the most line breaks; width becomes the widest broken line.
    int getMaxBreaks(int32_t& width);

    // The legend's size (rect's width may carry a current width) and its entries, by position.
    void autoLayout(const Frame& frame, const Metrics& metrics, xlsRectangle& rect);
    // The entries in a grid over the legend's present size.
    void manualLayout(const Frame& frame, const Metrics& metrics, xlsRectangle& rect);
    // A side legend stays within the plot's height, a top or bottom one within its width.
    static void checkBounds(const Frame& frame, xlsRectangle& rect);
    // Entries moved from the legend's corner onto the chart.
    void translateItems(const xlsRectangle& rect);

    std::vector<xlsLegendItemInfo>& getItems() { return items; }
    int getRows() const { return rows; }
    int getColumns() const { return columns; }

private:
    void StackSideItems(const Metrics& metrics, int32_t pitch, int32_t firstY, int breaks);

    xlsTextLayout* layout = nullptr;
    std::vector<BString> texts;
    std::vector<xlsLegendItemInfo> items;
    int maxBreaks = 0;
    int rows = 0;
    int columns = 0;
};
