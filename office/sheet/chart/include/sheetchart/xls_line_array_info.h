// A row of laid-out segments drawn with one model line's pen: the high-low lines and drop lines
// of stock-style line charts, and the data labels' leader lines.
#pragma once

#include <vector>

#include "sheetchart/xls_axis_info.h"
#include "sheetchart/xls_selectable.h"

class xlsChartSelection;
class xlsLine;
class xlsWindowDC;

class xlsLineArrayInfo : public xlsSelectable {
public:
    static constexpr int kLabelLinesSelection = 12;
    static constexpr int kHighLowLinesSelection = 13;
    static constexpr int kDropLinesSelection = 14;

    explicit xlsLineArrayInfo(int selectionType) : selectionType(selectionType) {}
    xlsLineArrayInfo(int selectionType, bool firstEnd, bool secondEnd)
        : selectionType(selectionType), selectFirstEnd(firstEnd), selectSecondEnd(secondEnd)
    {}
    // Selecting the segments selects the owner instead, of whose kind they are.
    explicit xlsLineArrayInfo(xlsSelectable* owner) : selectionType(owner->getSelectionType()), owner(owner) {}

    // Within three pixels of the segment.
    static bool hits(const xlsLineInfo& segment, int32_t x, int32_t y);
    // Binds the line and makes `count` segments, all at the origin.
    void init(xlsLine* model, int count);
    void set(int index, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    const xlsLineInfo* getLineInfo(int index) const;
    xlsLine* getLine() const { return line; }
    int getSize() const { return static_cast<int>(segments.size()); }
    // Nothing while the line is hidden; hit testing goes with the chart's selection, which the
    // chart view brings.
    void draw(xlsWindowDC* dc, xlsChartSelection* selection);

    int getSelectionType() const override { return selectionType; }
    xlsObj* getSelectedItem() const override;
    bool isSelectable() const override;
    // A handle at each segment's first end, its second, or both, as the flags say.
    void getSelectionRgn(xlsRgn& region) override;

    xlsLine* line = nullptr;
    int selectionType;
    bool selectFirstEnd = true;
    bool selectSecondEnd = false;
    xlsSelectable* owner = nullptr;

private:
    std::vector<xlsLineInfo> segments;
};
