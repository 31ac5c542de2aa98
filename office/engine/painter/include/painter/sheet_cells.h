// Between pixel positions of a sheet page and its cells: the cell under a point and the pixel
// view origin of a sheet view position.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"

class KDWPage;
class KDWRCInfo;
struct Painter;

// A cell and where it starts, in twips, with a point's offset inside it.
struct ExtCellInfo {
    BPoint cell{0, 0};  // column, row
    BPoint cellOrigin{0, 0};
    BPoint offset{0, 0};
};

// The sheet view position of the Painter read as one record.
struct _DisplayOffset {
    BPoint ptView{0, 0};
    int32_t sheetTopRow = 0;
    int32_t sheetLeftCol = 0;
    int32_t sheetOffsetX = 0;
    int32_t sheetOffsetY = 0;
};

namespace CoodCalcSheet {

// The cell under the pixel point `p`, walking from `start` (which must lie at or before it).
ExtCellInfo GetTwipPtCell(const KDWPage* page, const ExtCellInfo& start, const BPoint& p, const BPairPoint& dpi,
                          int32_t zoom);
// The pixel view origin of a sheet view position; (0, 0) outside the sheet.
BPoint GetPtView(const KDWPage* page, const _DisplayOffset& offset, const BPairPoint& dpi, int32_t zoom);

}  // namespace CoodCalcSheet

// The device position of the sheet view's first visible row (`y`) and column (returned, and
// in `x`): on an HTML page's grid its default sizes times the first row and column, in a
// workbook the sizes of the rows above and the columns left of them; 0 and 0 without a
// sheet (other documents).
int32_t getStartRowColPos_Painter(Painter* painter, int32_t* y, int32_t* x);

// The row (column) information record of the current sheet page that covers `row` (`col`);
// null in the HTML view, without a page, for a negative index or one no record covers.
KDWRCInfo* getRowInfo_Painter(Painter* painter, int row);
KDWRCInfo* getColInfo_Painter(Painter* painter, int col);

// Twips of a row (column) of the current sheet page: 0 when hidden or damaged, the sheet's
// default without a record; 0 without a sheet or for a negative index.
int32_t SheetSizeTwips(const Painter* painter, int32_t index, bool row);

// The rows the sheet view may start at, when the document is held in memory: as many as the
// height of the page's objects leaves below one screen (`sheetLastRow`).
void RecheckBoundarySheet_Painter(Painter* painter);
// Before a paint of a sheet: the first visible row and column moved off hidden ones, on in
// the direction the view last moved; in the HTML view the view position follows them.
void validScrollRC_Painter(Painter* painter);
