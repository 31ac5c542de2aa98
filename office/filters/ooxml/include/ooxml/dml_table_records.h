// What the DrawingML writer makes a graphic frame's table and chart reference from. Tables
// are written as their records say (spans and merge flags included; the format writers
// decide them). A record owns what it points to; "none" is an empty pointer, text or -1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ooxml/dml_fill_records.h"
#include "ooxml/dml_shape.h"
#include "ooxml/dml_text_records.h"

struct CTqDMLTableGrid {
    std::vector<int32_t> columnWidths;  // EMU
};

struct CTqDMLTableProperty {
    uint8_t firstRow = 0;
    uint8_t bandRow = 0;
    std::string styleId;  // "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"; empty none
};

// Where a cell's text sits.
enum CTqDMLCellAnchor : int32_t {
    kDMLCellTop = 0,
    kDMLCellCentre = 1,
    kDMLCellBottom = 2,
};

struct CTqDMLTableCellProperty {
    // Each names its own element ("a:lnL", "a:lnR", "a:lnT", "a:lnB", ...).
    std::vector<std::unique_ptr<CTqDMLStroke>> borders;
    int32_t marginLeft = -1;  // EMU
    int32_t marginTop = -1;
    int32_t marginRight = -1;
    int32_t marginBottom = -1;
    int32_t anchor = kDMLCellTop;
    std::unique_ptr<CTqDMLFill> fill;
};

struct CTqDMLTableCell {
    std::unique_ptr<CTqDMLTableCellProperty> properties;
    std::unique_ptr<CTqDMLTextBody> textBody;
    int32_t gridSpan = -1;
    int32_t rowSpan = -1;
    uint8_t hMerge = 0;  // covered by the cell on its left
    uint8_t vMerge = 0;  // covered by the cell above
};

struct CTqDMLTableRow {
    std::vector<std::unique_ptr<CTqDMLTableCell>> cells;
    int32_t height = -1;  // EMU
};

class CTqDMLTable : public CTqDMLGraphicData {
public:
    CTqDMLTable() : CTqDMLGraphicData(kTableData) {}

    std::unique_ptr<CTqDMLTableGrid> grid;
    std::unique_ptr<CTqDMLTableProperty> properties;
    std::vector<std::unique_ptr<CTqDMLTableRow>> rows;
};

class CTqDMLChart : public CTqDMLGraphicData {
public:
    CTqDMLChart() : CTqDMLGraphicData(kChartData) {}

    std::string relationshipId;  // "rId2"; empty none
};
