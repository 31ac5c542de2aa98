// The laid-out rectangle of one chart element (device pixels of the drawing context), with
// its frame drawn from a back-drop and its eight selection handles.
#pragma once

#include <cstdint>

#include "sheetchart/xls_selectable.h"
#include "sheetmodel/xls_region.h"

class xlsBackDrop;
class xlsChartSelection;
class xlsLocation;
class xlsWindowDC;

class xlsLocationInfo : public xlsRectangle, public xlsSelectable {
public:
    // Selection types of the chart's elements.
    static constexpr int kChartAreaSelection = 1;
    static constexpr int kPlotAreaSelection = 2;
    static constexpr int kLegendSelection = 3;
    static constexpr int kTitleSelection = 4;
    static constexpr int kAxisSelection = 5;

    xlsLocationInfo() = default;
    const char* className() const override { return "xlsLocationInfo"; }

    // The model's stored location of the element; none here.
    virtual xlsLocation* getLocation() const { return nullptr; }
    // The frame over the element's own rectangle; 1 when a hit test (no context) hit it.
    virtual int draw(xlsWindowDC* dc, xlsChartSelection* selection, xlsBackDrop* backDrop);
    // Shadow, then the back-drop's line and fill over the rectangle given. Without a context
    // it is a hit test at the selection's point: 1 when the point lies inside.
    virtual int draw(xlsWindowDC* dc, xlsChartSelection* selection, xlsBackDrop* backDrop, int32_t x, int32_t y,
                     int32_t width, int32_t height);
    // What a change of the element repaints: the element itself.
    virtual const xlsRectangle* getPaintRect() const { return this; }
    xlsObj* getSelectedItem() const override { return nullptr; }
    int getSelectionType() const override { return 0; }
    // The eight handles of the rectangle.
    void getSelectionRgn(xlsRgn& region) override;
    bool isSelectable() const override { return true; }
};
