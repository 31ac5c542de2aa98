#include "painter/sheet_scrolling.h"

#include <algorithm>
#include <vector>

#include "ebase/tq_units.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/screen_buffers.h"
#include "painter/sheet_borders.h"
#include "painter/sheet_cells.h"
#include "painter/sheet_painting.h"
#include "painter/sheet_text.h"
#include "painter/text_lines.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

// An HTML view's row height and column width without a sheet.
constexpr int32_t kHtmlCellTwips = 255;

// The screen, not the last paint's target: a find or a point asks between paints, when that
// may be a tile, a print page or nothing yet.
int32_t ScreenW(const Painter* painter) { return RotatedScreenSize(painter).width; }
int32_t ScreenH(const Painter* painter) { return RotatedScreenSize(painter).height; }

int32_t DevicePixels(const Painter* painter, int64_t twips, bool row)
{
    const auto t = static_cast<int32_t>(std::clamp<int64_t>(twips, 0, INT32_MAX / 4));
    return row ? twips2DeviceY(t, painter->zoom, 0, painter->dpiY) : twips2DeviceX(t, painter->zoom, painter->dpiX);
}

// The index whose cell holds `target` (device pixels) walking from 0, bounded by `limit`,
// and the device position of its start.
struct Found {
    int32_t index;
    int32_t start;
};

Found IndexAt(Painter* painter, int32_t target, int32_t limit, bool row)
{
    int64_t sum = 0;
    int32_t index = 0;
    while (index < limit) {
        FennikThreadYield(Tqcontext);
        const int64_t next = sum + SheetSizeTwips(painter, index, row);
        if (DevicePixels(painter, next, row) > target) {
            break;
        }
        sum = next;
        ++index;
    }
    return {std::clamp(index, 0, std::max(limit, 0)), DevicePixels(painter, sum, row)};
}

int32_t CellDevice(Painter* painter, int32_t index, bool row)
{
    return DevicePixels(painter, SheetSizeTwips(painter, index, row), row);
}

}  // namespace

void checkLargeRowCol_Painter(Painter* painter, int32_t residualX, int32_t residualY)
{
    if (residualY != -1 && residualY > ScreenH(painter) / 2) {
        ++painter->sheetTopRow;
    }
    if (residualX != -1 && residualX > ScreenW(painter) / 2) {
        ++painter->sheetLeftCol;
    }
}

void calcRowCol_Painter(Painter* painter, const BPoint& point, int32_t residualX, int32_t residualY)
{
    const int32_t oldTop = painter->sheetTopRow;
    const int32_t oldLeft = painter->sheetLeftCol;
    const Found row = IndexAt(painter, point.y, std::max(painter->sheetRowCount - 2, 0), true);
    const Found col = IndexAt(painter, point.x, std::max(painter->sheetColCount - 1, 0), false);
    painter->sheetTopRow = row.index;
    painter->sheetLeftCol = col.index;
    if (painter->printing != 0) {
        // A printed page starts at a whole row and column.
        painter->sheetOffsetX = painter->sheetOffsetY = 0;
        painter->ptView = BPoint(col.start, row.start);
    }
    residualX = painter->sheetLeftCol == oldLeft ? residualX : -1;
    residualY = painter->sheetTopRow == oldTop ? residualY : -1;
    if (residualX != -1 || residualY != -1) {
        checkLargeRowCol_Painter(painter, residualX, residualY);
    }
}

int IsCellOverflowAtScreen(Painter* painter, int32_t row, int32_t col)
{
    if (IsViewerHtmlType(painter) != 0) {
        return 0;
    }
    int bits = 0;
    if (CellDevice(painter, col, false) > ScreenW(painter)) {
        bits |= 1;
    }
    if (CellDevice(painter, row, true) > ScreenH(painter)) {
        bits |= 2;
    }
    return bits;
}

void scrollToFindTextAtXls_Painter(Painter* painter, int32_t row, int32_t col)
{
    if (painter->page == nullptr || painter->page->GetSheet() == nullptr) {
        return;
    }
    painter->sheetTopRow = row;
    int64_t sum = 0;
    for (int32_t r = row; r >= 0; --r) {
        sum += SheetSizeTwips(painter, r, true);
        painter->sheetTopRow = r;
        if (DevicePixels(painter, sum, true) > ScreenH(painter) / 2) {
            break;
        }
    }
    painter->sheetOffsetX = painter->sheetOffsetY = 0;
    painter->sheetLeftCol = col;
    offsetToFindTextAtXls_Painter(painter, row, col);
}

namespace {

// The first index shown for a hit at `pixel` (already bounded) on an axis of equal cells:
// the hit's own, walked back while the cells from there to the hit fill at most half the
// screen; 0 when the document has no second index.
int32_t FirstOfEqualCells(int32_t pixel, int32_t cell, int32_t screen, int32_t last)
{
    if (last < 1 || cell <= 0) {
        return 0;
    }
    int32_t first = pixel / cell;
    int64_t sum = 0;
    for (int32_t index = first; index >= 0; --index) {
        sum += cell;
        first = index;
        if (sum > screen / 2) {
            break;
        }
    }
    return first;
}

// The hit's position on an axis bounded by the grid, 0 when the screen holds the grid whole.
int32_t BoundedToGrid(int32_t pixel, int64_t grid, int32_t screen)
{
    if (screen >= grid) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(pixel, 0, grid));
}

}  // namespace

void scrollToFindTextAtHtml_Painter(Painter* painter, int32_t firstObject, int32_t firstRun)
{
    KDWPage* page = painter != nullptr ? painter->page : nullptr;
    if (page == nullptr || firstObject < 0 || firstObject >= page->GetDataSize()) {
        return;
    }
    painter->sheetLeftCol = firstRun;
    painter->sheetTopRow = firstObject;
    painter->sheetOffsetX = painter->sheetOffsetY = 0;
    const KDWSheet* sheet = page->GetSheet();
    const int32_t rowH = DevicePixels(painter, sheet != nullptr ? sheet->defaultRowHeight : kHtmlCellTwips, true);
    const int32_t colW = DevicePixels(painter, sheet != nullptr ? sheet->defaultColWidth : kHtmlCellTwips, false);
    TqDC* dc = paintContext_Painter(painter);
    BPoint hit;
    bool found = false;
    for (int32_t i = firstObject; dc != nullptr && !found && i < page->GetDataSize(); ++i) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
        if (object != nullptr && object->GetType() == kKDWTextLine) {
            found =
                CurrentHitPlace(painter, dc, static_cast<KDWTextLine*>(object), i == firstObject ? firstRun : 0, &hit);
        }
    }
    if (!found) {
        return;
    }
    const int32_t x = BoundedToGrid(hit.x, int64_t{painter->sheetColCount} * colW, ScreenW(painter));
    const int32_t y = BoundedToGrid(hit.y, int64_t{painter->sheetRowCount} * rowH, ScreenH(painter));
    painter->ptView = BPoint(x, y);
    painter->sheetLeftCol = FirstOfEqualCells(x, colW, ScreenW(painter), painter->sheetLastCol);
    painter->sheetTopRow = FirstOfEqualCells(y, rowH, ScreenH(painter), painter->sheetLastRow);
}

void offsetToFindTextAtXls_Painter(Painter* painter, int32_t row, int32_t col)
{
    const KDWSheet* sheet = painter->page != nullptr ? painter->page->GetSheet() : nullptr;
    if (sheet == nullptr || IsCellOverflowAtScreen(painter, row, col) == 0 || row < 0 || col < 0 ||
        static_cast<uint32_t>(row) >= sheet->rows.count() || sheet->rows[static_cast<uint32_t>(row)] == nullptr) {
        return;
    }
    const KDWRow* cells = sheet->rows[static_cast<uint32_t>(row)];
    KDWCell* cell =
        static_cast<uint32_t>(col) < cells->cells.count() ? cells->cells[static_cast<uint32_t>(col)] : nullptr;
    if (cell == nullptr) {
        return;
    }
    const KDWSheetFormat* format = getCellFormat_Painter(painter, row, col);
    const uint32_t flags = CellTextFlags(cell, format) | (CellTextWraps(format) ? kCellTextWrap : 0);
    int64_t width = 0;
    int64_t height = 0;
    if (const KDWMergedCell* range = getMergeCell_Painter(painter, row, col)) {
        for (int32_t c = range->firstCol; c <= range->lastCol; ++c) {
            width += SheetSizeTwips(painter, c, false);
        }
        for (int32_t r = range->firstRow; r <= range->lastRow; ++r) {
            height += SheetSizeTwips(painter, r, true);
        }
    } else {
        width = SheetSizeTwips(painter, col, false);
        height = SheetSizeTwips(painter, row, true);
    }
    offsetCellText_Painter(
        painter, BRect(0, 0, DevicePixels(painter, width, false), DevicePixels(painter, height, true)), flags, cell);
}

void offsetCellText_Painter(Painter* painter, const BRect& box, uint32_t flags, KDWCell* cell)
{
    const int32_t w = box.right - box.left;
    const int32_t h = box.bottom - box.top;
    if (cell == nullptr || cell->text.length() == 0 || w < 1 || h < 1) {
        return;
    }
    int32_t hitLine = 0;
    const std::vector<SheetTextLine> lines = GetTextLineInfo(painter, cell, w, std::min(w, ScreenW(painter)),
                                                             std::min(h, ScreenH(painter)), flags, &hitLine);
    int32_t total = 0;
    for (const SheetTextLine& line : lines) {
        total += line.height;
    }
    if (h > ScreenH(painter) && total < h) {
        if ((flags & kCellTextMiddle) != 0) {
            painter->sheetOffsetY += h / 2 - total / 2;
        } else if ((flags & kCellTextBottom) != 0) {
            painter->sheetOffsetY += h - total;
        }
    }
    if (w > ScreenW(painter) && !lines.empty()) {
        const SheetTextLine& line = lines[static_cast<size_t>(std::clamp<int32_t>(hitLine, 0, lines.size() - 1))];
        if ((flags & kCellTextCentre) != 0) {
            painter->sheetOffsetX += (w - line.width) / 2 + 2;
        } else if ((flags & kCellTextRight) != 0) {
            painter->sheetOffsetX += w - line.width;
        } else {
            painter->sheetOffsetX += 2;
        }
    }
}
