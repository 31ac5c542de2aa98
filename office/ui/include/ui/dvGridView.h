// A table of equal cells over the client area; each grid item of the layout fills the cell
// of its position, counted row by row.
#pragma once

#include <cstdint>

#include "ui/dvViewGroup.h"

class dvGridItemWidget;

class dvGridView : public dvViewGroup {
public:
    dvGridView() = default;
    ~dvGridView() override = default;

    // The group's pass, then every grid item placed in its cell.
    void OnLayoutChanged(const dvLayout& layout) override;

    // A count of 0 is kept as 1: a cell needs a row and a column.
    void SetGridInfo(uint32_t rows, uint32_t columns);
    void GetGridInfo(uint32_t& rows, uint32_t& columns) const
    {
        rows = rows_;
        columns = columns_;
    }
    // The cell of `position`: the client area divided by the columns and rows.
    void GetItemLayoutInfo(uint32_t position, uint16_t* x, uint16_t* y, uint16_t* width, uint16_t* height);
    // The first grid item of the layout at that position; null when none is.
    dvGridItemWidget* FindWidgetByItemPosition(uint32_t position) const;

private:
    uint32_t rows_ = 1, columns_ = 1;
};
