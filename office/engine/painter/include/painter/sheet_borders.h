// The cells of a sheet page drawn into the Painter's context: their fills (solid or one of
// the seventeen 8 x 8 patterns), their borders in the thirteen border styles with the
// neighbours' borders winning on shared edges, the grid lines where no border or fill
// stands, and the diagonals.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

class TqKdwPen;
struct KDWSheetFormat;
struct Painter;

// The styles of the two neighbours that share a cell's left and top edges.
struct _tagPRECELLINFO {
    int8_t leftStyle = 0;
    int8_t topStyle = 0;
    uint32_t leftColor = 0;
    uint32_t topColor = 0;
    int16_t leftPattern = 0;
    int16_t topPattern = 0;
};

// Where getPreCellInfo takes each half from: bit 1 the cell to the left, bit 2 the cell
// above (else the cell itself).
enum : int {
    kPreCellLeft = 1,
    kPreCellTop = 2,
    kPreCellBoth = 3,
};

// The grid lines' colour where a cell has no border of its own.
constexpr uint32_t kSheetGridColour = 0xC8C8C8;  // RGB(200, 200, 200), as 0x00BBGGRR

// The pen of a border style (pen style and width from the style table) in `colour`.
void setPenByStyle(TqKdwPen* pen, int style, uint32_t colour);
// Styles drawn as thicker lines, whose neighbours make room for them.
bool IsWideBorderStyle(int style);

// The sheet format of a cell of the current page, or null.
KDWSheetFormat* getCellFormat_Painter(const Painter* painter, int32_t row, int32_t col);
void getPreCellInfo(const Painter* painter, const KDWSheetFormat* format, _tagPRECELLINFO* info, int32_t row,
                    int32_t col, int flags);
// The part of a cell box its fill covers: a left (top) grid line stays visible where the
// cell has neither a border nor a fill on that side.
BRect getCellFillRect(const KDWSheetFormat* format, const BRect& box, int32_t row, int32_t col);
// The box filled in the format's pattern (shifted by the scroll offsets unless `noOffset`).
void fillCell_Painter(Painter* painter, BRect box, const KDWSheetFormat* format, int noOffset);
// A cell's borders (and grid lines with `grid`), the neighbours' styles winning on the
// shared edges; while printing a box at the page's top or left edge is moved in by one.
void drawBorder_Painter(Painter* painter, BRect& box, const KDWSheetFormat* format, const _tagPRECELLINFO* info,
                        int grid);
void drawHorizontal_Painter(Painter* painter, int topEdge, int32_t y, int32_t x1, int32_t x2, int style,
                            uint32_t colour, const KDWSheetFormat* format, const _tagPRECELLINFO* info);
void drawVertical_Painter(Painter* painter, int leftEdge, int32_t x, int32_t y1, int32_t y2, int style, uint32_t colour,
                          const KDWSheetFormat* format, const _tagPRECELLINFO* info);
void drawBoth_Painter(Painter* painter, const BRect& box, const KDWSheetFormat* format);
// One cell's fill and (unless it holds the current find hit) borders; `box` in device
// pixels before the scroll offsets.
void drawCell_painter(Painter* painter, const KDWSheetFormat* format, BRect box, int32_t row, int32_t col);
// Whether (row, col) is the cell of the document's current find hit.
bool IsFindHitCell(const Painter* painter, int32_t row, int32_t col);
