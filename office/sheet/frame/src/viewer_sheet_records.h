// The viewer's sheet records, made apart from the sheet model: the model names its cells'
// text runs as the viewer's sheet record names its own (two layouts under one name), so a
// file includes the one or the other, and this one compiles alone.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class KDWPage;
class KDWSheet;

// What the page of a sheet says of it.
struct ViewerSheetSettings {
    int8_t showGridLines = 1;
    int8_t absoluteAnchors = 0;
    int16_t page = 0;
    bool hasPrint = false;
    int8_t printGridLines = 0;
    // Left, right, top, bottom, header, footer, in twips.
    int32_t margins[6] = {};
    BString header;
    BString footer;
};

// A new sheet record with the default sizes of sheet pages (null when the heap refuses).
KDWSheet* NewViewerSheet(const ViewerSheetSettings& settings);
// The substitute page's sheet: grid lines, the default sizes, a run of every row and of
// every column, and one row of one empty cell of format 0.
KDWSheet* NewSubstituteSheet();
// The sheet into the page's data objects: false, the sheet still the caller's, when the
// page cannot take it.
bool AddSheetToPage(KDWPage* page, KDWSheet* sheet);
// A sheet of neither rows nor columns in use.
void MarkSheetEmpty(KDWSheet* sheet);
void DeleteViewerSheet(KDWSheet* sheet);

// The records the painter's sheet branch paints a workbook sheet from.
KDWSheet* SheetOfPage(KDWPage* page);
// The sheet's rows, size records and merged ranges dropped.
void ClearViewerSheet(KDWSheet* sheet);
void SetViewerGridLines(KDWSheet* sheet, bool shown);
// A size record of rows (or columns) first to last, in twips (0: hidden); records of one
// kind go in ascending order. False when the heap refuses it.
bool AddViewerSizes(KDWSheet* sheet, bool rows, int first, int last, int64_t twips);
// Room for `rows` rows of cells, all empty.
bool SizeViewerRows(KDWSheet* sheet, int rows);
// A cell as the viewer shows it: its format, shown text and whether it is a number (which
// aligns right).
struct ViewerCell {
    int16_t format = 0;
    BString text;
    bool numeric = false;
};
// The cell at (row, col) of a row within the rows sized; `width` the cells the row takes.
bool PutViewerCell(KDWSheet* sheet, int row, int col, int width, const ViewerCell& cell);
bool AddViewerMerge(KDWSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol);
void SortViewerMerges(KDWSheet* sheet);
