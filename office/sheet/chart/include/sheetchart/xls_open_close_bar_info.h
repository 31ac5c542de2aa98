// The layout of a line chart's up bars or down bars: one rectangle per category, which the
// axes' layout places, drawn in the bars' line and fill.
#pragma once

#include <vector>

#include "sheetchart/xls_selectable.h"
#include "sheetmodel/xls_region.h"

class xlsChartPainter;
class xlsChartSelection;
class xlsOpenCloseBar;
class xlsWindowDC;

class xlsOpenCloseBarInfo : public xlsSelectable {
public:
    static constexpr int kUpBarsSelection = 15;
    static constexpr int kDownBarsSelection = 16;

    xlsOpenCloseBarInfo(xlsChartPainter* painter, int selectionType) : painter(painter), selectionType(selectionType) {}
    // Binds the bars and lets go of the rectangles.
    void init(xlsOpenCloseBar* bars);
    void add(int32_t x, int32_t y, int32_t width, int32_t height);
    const xlsRectangle* getRect(int index) const;
    int getSize() const { return static_cast<int>(rects.size()); }
    void draw(xlsWindowDC* dc, xlsChartSelection* selection);

    int getSelectionType() const override { return selectionType; }
    xlsObj* getSelectedItem() const override;
    // While the plot shows its up and down bars.
    bool isSelectable() const override;
    // The corners of every bar.
    void getSelectionRgn(xlsRgn& region) override;

    xlsChartPainter* painter;
    int selectionType;
    xlsOpenCloseBar* bar = nullptr;

private:
    std::vector<xlsRectangle> rects;
};
