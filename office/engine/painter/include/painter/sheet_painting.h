// Sheet pages painted into the Painter's context. The spreadsheet frame, which sits above the
// painter and fills the hooks at start-up, writes a workbook page's (document types 10 and 19)
// cells into its sheet record, which is then painted here like every other page with a sheet
// grid holding cells; a workbook sheet the frame does not write (one with drawing objects) is
// handed to the frame's paint, which gives the visible range back. Painted here: grid lines, fills, borders, cell text
// with its alignment, wrapping and spreading into empty neighbours, merged ranges, the frame
// round the current find hit and the page's objects over the grid.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

class KDWMergedCell;
struct Painter;

struct SheetPaintingHooks {
    // The current page's sheet as shown at 100 % (cells in use and headers), in twips; 0
    // when there is no sheet to show.
    int (*sheetExtentTwips)(Painter* painter, int32_t* width, int32_t* height) = nullptr;
    // Paints the current page's sheet into the Painter's context, its origin at (x, y) of
    // the drawing, the part in view (ptView, paintRect).
    void (*paint)(Painter* painter, int x, int y) = nullptr;
    // Copies the view's visible range into the Painter (rows, columns, offsets).
    void (*setRCInfo2Painter)(Painter* painter, int flag) = nullptr;
    // Recomputes the Painter's boundary rows and columns from the frame's sheet.
    void (*checkBoundary)(Painter* painter) = nullptr;
    // Writes the current sheet's cells, sizes and merged ranges into the page's sheet record:
    // 1 when the record holds them and the painter paints it, 0 when the frame paints.
    int (*writeSheetPage)(Painter* painter) = nullptr;
};
extern SheetPaintingHooks gSheetPaintingHooks;

// The find frame: 2 pixels of RGB(0, 150, 150) round the hit cell (0x00BBGGRR).
constexpr uint32_t kSheetFindFrameColour = 0x969600;
constexpr int32_t kSheetFindFrameWidth = 2;
// sheetFindRect values: the edge is not on screen; the range starts before the screen.
constexpr int32_t kFindEdgeUnset = -1;
constexpr int32_t kFindEdgeBefore = -2;

// A workbook of the spreadsheet editor's types.
bool IsWorkbookOfSheetFrame(const Painter* painter);
// A workbook page's record given its sheet's cells by the frame before it is read for find
// or text, as its paint would; false when the frame keeps them (it paints the sheet).
bool WriteWorkbookSheetPage_Painter(Painter* painter);
// Paints the current sheet page; with `clearMarks` the cells' hit rectangles are dropped
// first. 1 when something was painted (handed to the frame or drawn here), else 0.
int drawSheet_Painter(Painter* painter, int clearMarks = 0);
// Whether the current page is a sheet this painter draws itself (a grid holding cells).
bool IsPaintedSheetPage(const Painter* painter);
// A workbook page painted by this painter from the record the frame wrote: its first row and
// column and their offsets set from the view's origin (ptView) over the page.
bool PlaceWorkbookSheet_Painter(Painter* painter);
// For a workbook of the frame outside the reflowed view: the frame recomputes the boundary.
void checkBoundarySheet_Painter(Painter* painter);
// A workbook page's size for the view, from the frame (the document's size in twips).
void setWorkbookExtent_Painter(Painter* painter);

// The steps of a paint, in order.
void initMergedCellLocation_Painter(Painter* painter);
void drawGrid_Painter(Painter* painter);
void drawCells_Painter(Painter* painter, int clearMarks);
void drawObjects_Painter(Painter* painter, int clearMarks);
// The sheet format index of a cell, and the merged range that holds it (or null).
int16_t getFormat_Painter(Painter* painter, int32_t row, int32_t col);
KDWMergedCell* getMergeCell_Painter(Painter* painter, int32_t row, int32_t col);
// Whether a page is being printed with its page's last row and column as the limit.
bool IsPrintingSheetPage(const Painter* painter);
// The find frame round `rect` (sheetFindRect): each edge drawn only where it lies on the
// bitmap, so a range starting left of or above the screen shows no edge there.
void drawFindFrame_Painter(Painter* painter, const int32_t rect[4]);
