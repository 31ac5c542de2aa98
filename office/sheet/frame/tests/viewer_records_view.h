// The viewer records of a page read into plain values, for tests that also see the sheet
// model (whose cells name their text runs as the viewer's sheet record does).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KDWPage;

struct RunView {
    bool isRow;
    uint32_t first;
    uint32_t last;
    int32_t size;
};

struct CellView {
    int row;
    int col;
    int16_t format;
    std::string text;
    bool numeric;
};

struct SheetRecordView {
    bool present = false;
    bool isSheetType = false;
    int16_t sheetIndex = -1;
    int8_t showGridLines = 0;
    int8_t printGridLines = 0;
    int8_t sheetFlag = 0;
    int8_t emptyMark = 0;
    int16_t defaultRowHeight = 0;
    int16_t defaultColWidth = 0;
    int16_t views[4] = {};
    int32_t margins[6] = {};
    std::string header;
    std::string footer;
    std::vector<RunView> runs;
    // Cells per row, and whether every cell is empty of format 0.
    std::vector<int> cellsPerRow;
    bool cellsEmpty = true;
    // The cells present, by rows; the merged ranges (first row, column, last row, column).
    std::vector<CellView> cells;
    std::vector<std::vector<int32_t>> merged;
};

SheetRecordView ViewOfSheet(const KDWPage* page);
