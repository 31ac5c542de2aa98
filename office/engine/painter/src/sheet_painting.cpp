// Sheet pages: the workbook hand-off to the spreadsheet frame, and the painter's own paint of
// a sheet grid with cells.
#include "painter/sheet_painting.h"

#include <algorithm>
#include <vector>

#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "painter/document_globals.h"
#include "painter/page_composition.h"
#include "painter/painter.h"
#include "painter/sheet_borders.h"
#include "painter/sheet_cells.h"
#include "painter/sheet_printing.h"
#include "painter/sheet_text.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

SheetPaintingHooks gSheetPaintingHooks;

namespace {

constexpr int kBinaryWorkbook = 10;
constexpr int kOoxmlWorkbook = 19;
constexpr int32_t kLastSpreadColumn = 16382;
constexpr int32_t kMaxColumns = 16384;
constexpr int32_t kMaxRows = 1048576;
constexpr uint32_t kGridLineColour = 0xC6C6C6;  // RGB(198, 198, 198)
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kMinMergedTextPixels = 3;
constexpr int32_t kNumberInset = 2;  // pixels a number keeps off each side of its cell
constexpr int kYieldEvery = 10;

bool EndsRow(int32_t col) { return col == 16383 || col == 255; }
bool EndsColumn(int32_t row) { return row == 1048575 || row == 65535; }

KDWSheet* SheetOf(const Painter* painter) { return painter->page != nullptr ? painter->page->GetSheet() : nullptr; }

KDWCell* CellAt(const KDWSheet* sheet, int32_t row, int32_t col)
{
    if (sheet == nullptr || row < 0 || col < 0 || static_cast<uint32_t>(row) >= sheet->rows.count()) {
        return nullptr;
    }
    const KDWRow* cells = sheet->rows[static_cast<uint32_t>(row)];
    if (cells == nullptr || static_cast<uint32_t>(col) >= cells->cells.count()) {
        return nullptr;
    }
    return cells->cells[static_cast<uint32_t>(col)];
}

bool HasText(const KDWCell* cell) { return cell != nullptr && cell->text.length() > 0; }

int32_t DeviceX(const Painter* painter, int64_t twips)
{
    return twips2DeviceX(static_cast<int32_t>(std::clamp<int64_t>(twips, INT32_MIN / 4, INT32_MAX / 4)), painter->zoom,
                         painter->dpiX);
}

int32_t DeviceY(const Painter* painter, int64_t twips)
{
    return twips2DeviceY(static_cast<int32_t>(std::clamp<int64_t>(twips, INT32_MIN / 4, INT32_MAX / 4)), painter->zoom,
                         0, painter->dpiY);
}

int32_t ScreenWidth(const Painter* painter) { return painter->paintRect.right - painter->paintRect.left; }
int32_t ScreenHeight(const Painter* painter) { return painter->paintRect.bottom - painter->paintRect.top; }

// The device edges of an axis's cells relative to the first visible one (scroll offsets not
// taken off), computed as far as a paint asks in either direction.
class AxisEdges {
public:
    AxisEdges(const Painter* painter, bool rows, int32_t first)
        : painter_(painter), rows_(rows), base_(first), twips_{0}
    {}
    // The device position of the start of cell `index`.
    int32_t Edge(int32_t index)
    {
        while (index < base_) {
            --base_;
            twips_.insert(twips_.begin(), twips_.front() - SheetSizeTwips(painter_, base_, rows_));
        }
        while (index - base_ >= static_cast<int32_t>(twips_.size())) {
            const int32_t last = base_ + static_cast<int32_t>(twips_.size()) - 1;
            twips_.push_back(twips_.back() + SheetSizeTwips(painter_, last, rows_));
        }
        const int64_t t = twips_[static_cast<size_t>(index - base_)];
        return rows_ ? DeviceY(painter_, t) : DeviceX(painter_, t);
    }
    // Twips of cell `index`, from the edges already walked (a lookup of the page's records
    // runs through all of them).
    int64_t SizeOf(int32_t index)
    {
        Edge(index + 1);
        Edge(index);
        return twips_[static_cast<size_t>(index + 1 - base_)] - twips_[static_cast<size_t>(index - base_)];
    }

private:
    const Painter* painter_;
    bool rows_;
    int32_t base_;
    std::vector<int64_t> twips_;
};

// Where a merged range lies in this paint, and whether it was drawn.
struct MergedPlace {
    KDWMergedCell* range = nullptr;
    bool drawn = false;
};

// The state of one paint of the painter's own sheet branch.
struct SheetPaint {
    explicit SheetPaint(Painter* p)
        : painter(p), sheet(SheetOf(p)), columns(p, false, p->sheetLeftCol), rows(p, true, p->sheetTopRow)
    {}
    BRect CellBox(int32_t row, int32_t col)
    {
        return {columns.Edge(col), rows.Edge(row), columns.Edge(col + 1), rows.Edge(row + 1)};
    }
    MergedPlace* PlaceOf(const KDWMergedCell* range)
    {
        for (MergedPlace& place : merged) {
            if (place.range == range) {
                return &place;
            }
        }
        return nullptr;
    }

    Painter* painter;
    KDWSheet* sheet;
    AxisEdges columns;
    AxisEdges rows;
    std::vector<MergedPlace> merged;
    int16_t fontOfRow = -1;
};

// The paint under way (one at a time: the Painter and the model do not change during it).
SheetPaint* gPaint = nullptr;

// The yield of the long loops: after every 10 items, when time has passed since the start.
class LoopYield {
public:
    void Step()
    {
        if (++count_ % kYieldEvery == 0) {
            FennikThreadYield(Tqcontext);
        }
    }

private:
    int count_ = 0;
};

// A format with only the borders on the given sides of a merged range's cell.
KDWSheetFormat EdgesOnly(const KDWSheetFormat* format, bool top, bool bottom, bool left, bool right)
{
    KDWSheetFormat copy;
    if (format != nullptr) {
        copy.TqCopy(format);
    }
    copy.fillPattern = 0;
    copy.diagonalStyle = 0;
    if (!top) {
        copy.topStyle = 0;
    }
    if (!bottom) {
        copy.bottomStyle = 0;
    }
    if (!left) {
        copy.leftStyle = 0;
    }
    if (!right) {
        copy.rightStyle = 0;
    }
    return copy;
}

bool HitInRange(const Painter* painter, const KDWMergedCell* range)
{
    const KDWDoc* doc = painter->doc;
    return doc != nullptr && doc->hitLine >= 0 && range->Contains(doc->hitLine, doc->hitRun);
}

void drawMergeCell_Painter(SheetPaint& paint, KDWMergedCell* range, int clearMarks)
{
    Painter* painter = paint.painter;
    if (range->firstRow >= painter->sheetRowCount && painter->sheetRowCount > 0) {
        return;
    }
    const KDWSheetFormat* format = getCellFormat_Painter(painter, range->firstRow, range->firstCol);
    BRect box = paint.CellBox(range->firstRow, range->firstCol);
    box.right =
        EndsRow(range->lastCol) ? ScreenWidth(painter) + painter->sheetOffsetX : paint.columns.Edge(range->lastCol + 1);
    box.bottom = EndsColumn(range->lastRow) ? ScreenHeight(painter) + painter->sheetOffsetY
                                            : paint.rows.Edge(range->lastRow + 1);
    // The inside is cleared of the grid lines, the outer lines kept: the line of an edge at
    // device x covers the pixel column x - 1.
    BRect inside(box.left, box.top, box.right - 1, box.bottom - 1);
    if (IsPrintingSheetPage(painter)) {
        inside.right = std::min(inside.right, paint.columns.Edge(painter->sheetEndCol));
        inside.bottom = std::min(inside.bottom, paint.rows.Edge(painter->sheetEndRow));
    }
    painter->dc->fillSolidRect(inside.left - painter->sheetOffsetX, inside.top - painter->sheetOffsetY,
                               inside.right - painter->sheetOffsetX, inside.bottom - painter->sheetOffsetY,
                               static_cast<unsigned long>(kWhite));
    fillCell_Painter(painter, getCellFillRect(format, box, range->firstRow, range->firstCol), format, 0);
    KDWCell* cell = CellAt(paint.sheet, range->firstRow, range->firstCol);
    const KDWFont* font = painter->doc != nullptr && format != nullptr
                              ? painter->doc->GetKDWFont(static_cast<uint32_t>(std::max<int16_t>(format->fontId, 0)))
                              : nullptr;
    const int32_t height = font != nullptr ? DeviceY(painter, font->size) : 0;
    if (HasText(cell) && (height >= kMinMergedTextPixels || cell->runs != nullptr)) {
        uint32_t flags = CellTextFlags(cell, format) | (CellTextWraps(format) ? kCellTextWrap : 0);
        const BRect shown(box.left - painter->sheetOffsetX, box.top - painter->sheetOffsetY,
                          box.right - painter->sheetOffsetX, box.bottom - painter->sheetOffsetY);
        BRect clip(shown.left, shown.top, shown.right - 1, shown.bottom - 1);
        if (IsPrintingSheetPage(painter)) {
            clip.right = std::min(clip.right, inside.right - painter->sheetOffsetX);
            clip.bottom = std::min(clip.bottom, inside.bottom - painter->sheetOffsetY);
        }
        drawCellText(painter, clip, shown, flags, cell, clearMarks);
    }
    drawBoth_Painter(painter, box, format);
}

// The merged range's own borders that pass through one of its cells.
void drawMergedEdges(SheetPaint& paint, const KDWMergedCell* range, int32_t row, int32_t col, const BRect& box)
{
    Painter* painter = paint.painter;
    const KDWSheetFormat* format = getCellFormat_Painter(painter, row, col);
    KDWSheetFormat edges =
        EdgesOnly(format, row == range->firstRow, row == range->lastRow, col == range->firstCol, col == range->lastCol);
    _tagPRECELLINFO info;
    int flags = (row == range->firstRow ? kPreCellTop : 0) | (col == range->firstCol ? kPreCellLeft : 0);
    getPreCellInfo(painter, &edges, &info, row, col, flags);
    if (row != range->firstRow) {
        info.topStyle = 0;
    }
    if (col != range->firstCol) {
        info.leftStyle = 0;
    }
    info.topPattern = 1;  // no grid lines inside a range
    BRect at = box;
    drawBorder_Painter(painter, at, &edges, &info, 0);
}

// The columns a cell's text covers: [first, last], inside the spread limits, over
// neighbours that hold no text and are not merged.
struct Strip {
    int32_t first;
    int32_t last;
};

bool FreeForSpread(SheetPaint& paint, int32_t row, int32_t col, int8_t sameAlign)
{
    if (col < 0 || col > kLastSpreadColumn || HasText(CellAt(paint.sheet, row, col)) ||
        getMergeCell_Painter(paint.painter, row, col) != nullptr) {
        return false;
    }
    if (sameAlign >= 0) {
        const KDWSheetFormat* format = getCellFormat_Painter(paint.painter, row, col);
        return format != nullptr && format->hAlign == sameAlign;
    }
    return true;
}

Strip SpreadStrip(SheetPaint& paint, int32_t row, int32_t col, const KDWSheetFormat* format, uint32_t flags,
                  int32_t textWidth)
{
    Strip strip{col, col};
    const int8_t align = format != nullptr ? format->hAlign : kAlignGeneral;
    const auto width = [&] { return paint.columns.Edge(strip.last + 1) - paint.columns.Edge(strip.first); };
    if (align == kAlignFill || align == kAlignCentreAcross) {
        while (FreeForSpread(paint, row, strip.last + 1, align)) {
            ++strip.last;
        }
        return strip;
    }
    const int32_t need = textWidth + 2;
    if ((flags & kCellTextCentre) != 0) {
        const BRect own = paint.CellBox(row, col);
        const int32_t centre = (own.left + own.right) / 2;
        const int32_t half = (need + 1) / 2;
        if (need <= own.right - own.left + 1) {
            return strip;
        }
        while (centre - paint.columns.Edge(strip.first) < half && FreeForSpread(paint, row, strip.first - 1, -1)) {
            --strip.first;
        }
        while (paint.columns.Edge(strip.last + 1) - centre < half && FreeForSpread(paint, row, strip.last + 1, -1)) {
            ++strip.last;
        }
        return strip;
    }
    if ((flags & kCellTextLeft) != 0) {
        while (width() < need && FreeForSpread(paint, row, strip.last + 1, -1)) {
            ++strip.last;
        }
    } else if ((flags & kCellTextRight) != 0) {
        while (width() < need && FreeForSpread(paint, row, strip.first - 1, -1)) {
            --strip.first;
        }
    }
    return strip;
}

// The strip's cells painted again as one: cleared, filled, and bordered without the
// vertical borders inside it.
void PaintStrip(SheetPaint& paint, int32_t row, const Strip& strip)
{
    Painter* painter = paint.painter;
    const BRect first = paint.CellBox(row, strip.first);
    const BRect last = paint.CellBox(row, strip.last);
    painter->dc->fillSolidRect(first.left - painter->sheetOffsetX, first.top - painter->sheetOffsetY,
                               last.right - 1 - painter->sheetOffsetX, last.bottom - 1 - painter->sheetOffsetY,
                               static_cast<unsigned long>(kWhite));
    for (int32_t col = strip.first; col <= strip.last; ++col) {
        const KDWSheetFormat* format = getCellFormat_Painter(painter, row, col);
        KDWSheetFormat copy;
        if (format != nullptr) {
            copy.TqCopy(format);
        }
        if (col != strip.first) {
            copy.leftStyle = 0;
        }
        if (col != strip.last) {
            copy.rightStyle = 0;
        }
        BRect box = paint.CellBox(row, col);
        _tagPRECELLINFO info;
        getPreCellInfo(painter, &copy, &info, row, col, col == strip.first ? kPreCellBoth : kPreCellTop);
        if (col != strip.first) {
            info.leftStyle = 0;
        }
        fillCell_Painter(painter, getCellFillRect(&copy, box, row, col), &copy, 0);
        if (!IsFindHitCell(painter, row, col)) {
            drawBorder_Painter(painter, box, &copy, &info, 0);
        }
    }
}

// A number wider than its cell: hashes across the cell, centred, as many as fit. True when
// the number was too wide and the hashes were drawn.
bool DrawNumberHashes(SheetPaint& paint, int32_t row, int32_t col, KDWCell* cell, const KDWSheetFormat* format)
{
    Painter* painter = paint.painter;
    const BRect box = paint.CellBox(row, col);
    const int32_t room = box.right - box.left - 2 * kNumberInset;
    if (cell->numeric == 0 || CellTextWraps(format) || GetCellStringWidth(painter, painter->doc, cell) <= room) {
        return false;
    }
    KDWCell hashes;
    hashes.formatWord = cell->formatWord;
    hashes.text = BString(BChar(u'#'));
    const int32_t hash = std::max(GetCellStringWidth(painter, painter->doc, &hashes), 1);
    BString text;
    for (int32_t width = hash; width <= room; width += hash) {
        text += BString(BChar(u'#'));
    }
    hashes.text = text;
    hashes.charCount = static_cast<int16_t>(text.length());
    const int32_t dx = -painter->sheetOffsetX;
    const int32_t dy = -painter->sheetOffsetY;
    const BRect shown(box.left + dx, box.top + dy, box.right + dx, box.bottom + dy);
    const BRect clip(shown.left, shown.top, shown.right - 1, shown.bottom - 1);
    const uint32_t flags = (CellTextFlags(cell, format) & ~(kCellTextLeft | kCellTextRight)) | kCellTextCentre;
    drawCellText(painter, clip, shown, flags, &hashes, 0);
    return true;
}

// One cell's text: laid out in its box, spreading over empty neighbours unless it wraps.
// The last column the text covers.
int32_t drawCellContent(SheetPaint& paint, int32_t row, int32_t col, KDWCell* cell, int clearMarks)
{
    Painter* painter = paint.painter;
    const KDWSheetFormat* format = getCellFormat_Painter(painter, row, col);
    if (DrawNumberHashes(paint, row, col, cell, format)) {
        return col;  // a number never spreads
    }
    uint32_t flags = CellTextFlags(cell, format);
    const int8_t align = format != nullptr ? format->hAlign : kAlignGeneral;
    const bool spreads = !CellTextWraps(format) || align == kAlignFill;
    const BRect box = paint.CellBox(row, col);
    Strip strip{col, col};
    if (spreads) {
        strip = SpreadStrip(paint, row, col, format, flags, GetCellStringWidth(painter, painter->doc, cell));
        if (strip.first != col || strip.last != col) {
            PaintStrip(paint, row, strip);
        }
        if (align == kAlignCentreAcross) {
            flags = (flags & ~(kCellTextLeft | kCellTextRight)) | kCellTextCentre;
        }
    } else {
        flags |= kCellTextWrap;
    }
    const KDWFont* font = painter->doc != nullptr && format != nullptr
                              ? painter->doc->GetKDWFont(static_cast<uint32_t>(std::max<int16_t>(format->fontId, 0)))
                              : nullptr;
    if ((font != nullptr && font->size > 0) || cell->runs != nullptr) {
        BRect textBox = box;
        if (align == kAlignCentreAcross || align == kAlignFill) {
            textBox.right = paint.columns.Edge(strip.last + 1);
        }
        const BRect shift(-painter->sheetOffsetX, -painter->sheetOffsetY, -painter->sheetOffsetX,
                          -painter->sheetOffsetY);
        const BRect shown(textBox.left + shift.left, textBox.top + shift.top, textBox.right + shift.right,
                          textBox.bottom + shift.bottom);
        const BRect clip(paint.columns.Edge(strip.first) + shift.left, box.top + shift.top,
                         paint.columns.Edge(strip.last + 1) - 1 + shift.right, box.bottom - 1 + shift.bottom);
        drawCellText(painter, clip, shown, flags, cell, clearMarks);
    }
    return strip.last;
}

// The first column a row's loop starts at, taking in text that comes from the left.
int32_t RowStart(SheetPaint& paint, int32_t row)
{
    int32_t start = paint.painter->sheetLeftCol;
    if (start <= 0 || HasText(CellAt(paint.sheet, row, start))) {
        return start;
    }
    while (start > 0 && !HasText(CellAt(paint.sheet, row, start))) {
        --start;
    }
    return start;
}

// The column past a row's loop, taking in text that comes from the right.
int32_t RowEnd(SheetPaint& paint, int32_t row, int32_t endCol)
{
    const KDWRow* cells = static_cast<uint32_t>(row) < paint.sheet->rows.count()
                              ? paint.sheet->rows[static_cast<uint32_t>(row)]
                              : nullptr;
    if (cells == nullptr) {
        return endCol;
    }
    for (int32_t col = std::max(endCol - 1, 0); col < cells->GetCellSize() && col <= kLastSpreadColumn; ++col) {
        KDWCell* cell = cells->cells[static_cast<uint32_t>(col)];
        if (paint.columns.SizeOf(col) == 0 || !HasText(cell)) {
            continue;
        }
        const uint32_t flags = CellTextFlags(cell, getCellFormat_Painter(paint.painter, row, col));
        return (flags & (kCellTextCentre | kCellTextRight)) != 0 ? col + 1 : endCol;
    }
    return endCol;
}

void drawRow_Painter(SheetPaint& paint, int32_t row, int32_t endCol, int clearMarks)
{
    Painter* painter = paint.painter;
    if (SheetSizeTwips(painter, row, true) <= 0) {
        return;
    }
    const int32_t end = RowEnd(paint, row, endCol);
    int32_t covered = -1;  // cells up to here lie under a text strip already painted
    for (int32_t col = RowStart(paint, row); col < end; ++col) {
        if (IsPrintingSheetPage(painter) && col >= painter->sheetEndCol && col != painter->sheetLeftCol) {
            break;
        }
        const bool shown = col >= painter->sheetLeftCol && paint.columns.SizeOf(col) > 0;
        const BRect box = paint.CellBox(row, col);
        KDWMergedCell* range = getMergeCell_Painter(painter, row, col);
        if (range != nullptr) {
            MergedPlace* place = paint.PlaceOf(range);
            if (place != nullptr && !place->drawn) {
                place->drawn = true;
                drawMergeCell_Painter(paint, range, clearMarks);
            }
            if (shown && !HitInRange(painter, range)) {
                drawMergedEdges(paint, range, row, col, box);
            }
            continue;
        }
        if (shown && col > covered) {
            drawCell_painter(painter, getCellFormat_Painter(painter, row, col), box, row, col);
        }
        KDWCell* cell = CellAt(paint.sheet, row, col);
        if (HasText(cell) && paint.columns.SizeOf(col) > 0) {
            covered = std::max(covered, drawCellContent(paint, row, col, cell, clearMarks));
        }
    }
}

// The target of the find frame: the merged range holding the hit, else the hit cell.
struct FindTarget {
    bool any = false;
    int32_t firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
};

FindTarget TargetOf(Painter* painter)
{
    FindTarget target;
    const KDWDoc* doc = painter->doc;
    if (doc == nullptr || doc->hitLine < 0 || doc->hitRun < 0) {
        return target;
    }
    target.any = true;
    target.firstRow = target.lastRow = doc->hitLine;
    target.firstCol = target.lastCol = doc->hitRun;
    if (const KDWMergedCell* range = getMergeCell_Painter(painter, doc->hitLine, doc->hitRun)) {
        target.firstRow = range->firstRow;
        target.lastRow = range->lastRow;
        target.firstCol = range->firstCol;
        target.lastCol = range->lastCol;
    }
    return target;
}

// One axis of the grid: its lines drawn, the find edges along it, and the index past the
// screen. `edges` receives the find frame's start and end on this axis.
int32_t GridAxis(Painter* painter, bool rows, bool lines, const FindTarget& target, int32_t edges[2])
{
    const int32_t first = rows ? painter->sheetTopRow : painter->sheetLeftCol;
    const int32_t offset = rows ? painter->sheetOffsetY : painter->sheetOffsetX;
    const int32_t screen = rows ? ScreenHeight(painter) : ScreenWidth(painter);
    const int32_t across = rows ? ScreenWidth(painter) : ScreenHeight(painter);
    const int32_t limit = rows ? kMaxRows : kMaxColumns;
    const int32_t targetFirst = rows ? target.firstRow : target.firstCol;
    const int32_t targetLast = rows ? target.lastRow : target.lastCol;
    int64_t twips = 0;
    int32_t device = -offset;
    int32_t index = first;
    for (; index < limit && device < screen; ++index) {
        if (target.any && index == targetFirst) {
            edges[0] = device;
        }
        const int32_t size = SheetSizeTwips(painter, index, rows);
        if (size == 0) {
            continue;
        }
        twips += size;
        device = (rows ? DeviceY(painter, twips) : DeviceX(painter, twips)) - offset;
        if (lines) {
            if (rows) {
                painter->dc->drawLine(0, device, across, device);
            } else {
                painter->dc->drawLine(device, 0, device, across - 1);
            }
        }
        if (target.any && index == targetLast) {
            edges[1] = device;
        }
    }
    if (target.any) {
        if (edges[0] == kFindEdgeUnset && first > targetFirst && first <= targetLast) {
            edges[0] = kFindEdgeBefore;
        }
        if (edges[1] == kFindEdgeUnset && edges[0] != kFindEdgeUnset) {
            edges[1] = screen + 2;
        }
    }
    return index;
}

}  // namespace

bool IsWorkbookOfSheetFrame(const Painter* painter)
{
    const int type = getDocType();
    return painter != nullptr && (type == kBinaryWorkbook || type == kOoxmlWorkbook) && IsFixedMode(painter) == 0;
}

bool WriteWorkbookSheetPage_Painter(Painter* painter)
{
    return IsWorkbookOfSheetFrame(painter) && gSheetPaintingHooks.writeSheetPage != nullptr &&
           gSheetPaintingHooks.writeSheetPage(painter) != 0;
}

bool IsPaintedSheetPage(const Painter* painter)
{
    const KDWSheet* sheet = painter != nullptr ? SheetOf(painter) : nullptr;
    return sheet != nullptr && sheet->rows.count() > 0 && !IsWorkbookOfSheetFrame(painter) &&
           IsViewerHtmlType(painter) == 0;
}

bool PlaceWorkbookSheet_Painter(Painter* painter)
{
    if (!IsWorkbookOfSheetFrame(painter) || painter->dc == nullptr || gSheetPaintingHooks.writeSheetPage == nullptr ||
        gSheetPaintingHooks.writeSheetPage(painter) == 0) {
        return false;
    }
    // The page is the whole sheet from its first cell; the view's origin lies in the first
    // row and column shown, the part of them above and left of it the offsets.
    const auto place = [painter](bool rows, int32_t origin, int32_t count, int32_t& first, int32_t& offset) {
        int64_t twips = 0;
        int32_t index = 0;
        int32_t edge = 0;
        for (;;) {
            const int64_t next = twips + SheetSizeTwips(painter, index, rows);
            const int32_t nextEdge = rows ? DeviceY(painter, next) : DeviceX(painter, next);
            if (nextEdge > origin || index + 1 >= count) {
                break;
            }
            twips = next;
            edge = nextEdge;
            ++index;
        }
        first = index;
        offset = std::max(origin, 0) - edge;
    };
    if (painter->printing != 0) {
        return true;  // a print page sets its own first row and column
    }
    const int32_t shownRows = static_cast<int32_t>(SheetOf(painter)->rows.count());
    const int32_t rowLimit = std::max(painter->sheetRowCount > 0 ? painter->sheetRowCount : shownRows, 1);
    const int32_t colLimit = painter->sheetColCount > 0 ? painter->sheetColCount : kMaxColumns;
    place(true, painter->ptView.y, rowLimit, painter->sheetTopRow, painter->sheetOffsetY);
    place(false, painter->ptView.x, colLimit, painter->sheetLeftCol, painter->sheetOffsetX);
    return true;
}

bool IsPrintingSheetPage(const Painter* painter)
{
    return painter->printing != 0 && painter->sheetPrint != nullptr && SheetPrintHasPageLimit(painter->sheetPrint);
}

int16_t getFormat_Painter(Painter* painter, int32_t row, int32_t col)
{
    if (painter == nullptr || painter->page == nullptr || row < 0 || col < 0) {
        return 0;
    }
    return static_cast<int16_t>(painter->page->GetFormat(static_cast<uint32_t>(row), static_cast<uint32_t>(col)));
}

KDWMergedCell* getMergeCell_Painter(Painter* painter, int32_t row, int32_t col)
{
    const KDWSheet* sheet = painter != nullptr ? SheetOf(painter) : nullptr;
    return sheet != nullptr && sheet->GetMergedCellSize() > 0 ? sheet->GetMergedCells(row, col) : nullptr;
}

void checkBoundarySheet_Painter(Painter* painter)
{
    if (IsWorkbookOfSheetFrame(painter) && gSheetPaintingHooks.checkBoundary != nullptr) {
        gSheetPaintingHooks.checkBoundary(painter);
    }
}

void initMergedCellLocation_Painter(Painter* painter)
{
    if (gPaint == nullptr || IsFixedMode(painter) != 0) {
        return;
    }
    KDWSheet* sheet = gPaint->sheet;
    LoopYield yield;
    gPaint->merged.clear();
    for (int i = 0; sheet != nullptr && i < sheet->GetMergedCellSize(); ++i) {
        if (KDWMergedCell* range = sheet->getMergedCells(static_cast<uint32_t>(i))) {
            gPaint->merged.push_back({range, false});
        }
        yield.Step();
    }
}

void drawGrid_Painter(Painter* painter)
{
    if (IsFixedMode(painter) != 0) {
        return;
    }
    const KDWSheet* sheet = SheetOf(painter);
    const bool lines = painter->printing == 0 && sheet != nullptr && sheet->showGridLines != 0;
    TqKdwPen pen(1, 1, kGridLineColour);
    TqPen* previous = painter->dc->setPen(&pen);
    int32_t* rect = painter->sheetFindRect;
    std::fill(rect, rect + 4, kFindEdgeUnset);
    const FindTarget target = TargetOf(painter);
    int32_t columns[2] = {kFindEdgeUnset, kFindEdgeUnset};
    int32_t rows[2] = {kFindEdgeUnset, kFindEdgeUnset};
    const int32_t endCol = GridAxis(painter, false, lines, target, columns);
    const int32_t endRow = GridAxis(painter, true, lines, target, rows);
    if (!IsPrintingSheetPage(painter)) {
        painter->sheetEndCol = endCol;
        painter->sheetEndRow = endRow;
    }
    rect[0] = columns[0];
    rect[2] = columns[1];
    rect[1] = rows[0];
    rect[3] = rows[1];
    if (target.any && target.lastCol >= painter->sheetLeftCol && target.lastCol <= painter->sheetEndCol &&
        rect[2] == kFindEdgeUnset) {
        rect[2] = ScreenWidth(painter) + 2;
    }
    if (target.any && target.lastRow >= painter->sheetTopRow && target.lastRow <= painter->sheetEndRow &&
        rect[3] == kFindEdgeUnset) {
        rect[3] = ScreenHeight(painter) + 2;
    }
    painter->dc->setPen(previous);
}

void drawFindFrame_Painter(Painter* painter, const int32_t rect[4])
{
    const int32_t width = ScreenWidth(painter);
    const int32_t height = ScreenHeight(painter);
    const int32_t l = rect[0];
    const int32_t t = rect[1];
    const int32_t r = rect[2];
    const int32_t b = rect[3];
    // Each edge is a band of the frame's width centred on the cell's edge line; an edge
    // outside the bitmap is not drawn, and the others are cut to it.
    const auto band = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width);
        y1 = std::min(y1, height);
        if (x0 < x1 && y0 < y1) {
            painter->dc->fillSolidRect(x0, y0, x1, y1, static_cast<unsigned long>(kSheetFindFrameColour));
        }
    };
    const int32_t half = kSheetFindFrameWidth / 2;
    band(l - half, t - half, r + half, t + half);  // top
    band(l - half, b - half, r + half, b + half);  // bottom
    band(l - half, t - half, l + half, b + half);  // left
    band(r - half, t - half, r + half, b + half);  // right
}

void drawCells_Painter(Painter* painter, int clearMarks)
{
    if (IsFixedMode(painter) != 0 || gPaint == nullptr || gPaint->sheet == nullptr ||
        gPaint->sheet->rows.count() == 0) {
        return;
    }
    SheetPaint& paint = *gPaint;
    int32_t endCol = painter->sheetLeftCol;
    const int32_t columnLimit = painter->sheetColCount > 0 ? painter->sheetColCount : kMaxColumns;
    while (endCol < columnLimit && paint.columns.Edge(endCol) - painter->sheetOffsetX < ScreenWidth(painter)) {
        ++endCol;
    }
    LoopYield yield;
    const int32_t screenBottom = ScreenHeight(painter) + painter->sheetOffsetY;
    for (int32_t row = std::max(painter->sheetTopRow, 0);
         static_cast<uint32_t>(row) < paint.sheet->rows.count() && paint.rows.Edge(row) < screenBottom; ++row) {
        if (IsPrintingSheetPage(painter) && row >= painter->sheetEndRow) {
            break;
        }
        drawRow_Painter(paint, row, endCol, clearMarks);
        yield.Step();
    }
    FennikThreadYield(Tqcontext);
    const int32_t* rect = painter->sheetFindRect;
    if (std::none_of(rect, rect + 4, [](int32_t v) { return v == kFindEdgeUnset; })) {
        drawFindFrame_Painter(painter, rect);
    }
    g_FennikThreadAtom.progressDone = g_FennikThreadAtom.progressTotal;
}

void drawObjects_Painter(Painter* painter, int clearMarks)
{
    if (gPaint == nullptr || painter->page == nullptr) {
        return;
    }
    (void)clearMarks;
    KDWPage* page = painter->page;
    // The objects are placed in page twips; the origin is where the screen's corner lies.
    int64_t left = 0;
    for (int32_t col = 0; col < painter->sheetLeftCol; ++col) {
        left += SheetSizeTwips(painter, col, false);
    }
    FennikThreadYield(Tqcontext);
    int64_t top = 0;
    for (int32_t row = 0; row < painter->sheetTopRow; ++row) {
        top += SheetSizeTwips(painter, row, true);
    }
    FennikThreadYield(Tqcontext);
    const BPoint before = painter->ptView;
    painter->ptView =
        BPoint(DeviceX(painter, left) + painter->sheetOffsetX, DeviceY(painter, top) + painter->sheetOffsetY);
    const BRect visible(static_cast<int32_t>(left), static_cast<int32_t>(top),
                        static_cast<int32_t>(left) + Device2twips(ScreenWidth(painter), painter->zoom, painter->dpiX),
                        static_cast<int32_t>(top) + Device2twips(ScreenHeight(painter), painter->zoom, painter->dpiY));
    LoopYield yield;
    for (int k = 0; k < page->GetDataSize(); ++k) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        if (object == nullptr || object->GetType() == kKDWSheet) {
            continue;
        }
        const BRect at = ObjectRectTwip(painter, object);
        if (at.right < visible.left || at.left > visible.right || at.bottom < visible.top || at.top > visible.bottom) {
            continue;
        }
        DrawObject(painter, page, object, 0);
        yield.Step();
    }
    painter->ptView = before;
}

int drawSheet_Painter(Painter* painter, int clearMarks)
{
    if (painter == nullptr) {
        return 0;
    }
    if (IsWorkbookOfSheetFrame(painter) && !PlaceWorkbookSheet_Painter(painter)) {
        if (gSheetPaintingHooks.paint == nullptr) {
            return 0;
        }
        gSheetPaintingHooks.paint(painter, 0, 0);
        if (gSheetPaintingHooks.setRCInfo2Painter != nullptr) {
            gSheetPaintingHooks.setRCInfo2Painter(painter, 0);
        }
        return 1;
    }
    KDWSheet* sheet = SheetOf(painter);
    if (sheet == nullptr || painter->dc == nullptr) {
        return 0;
    }
    if (clearMarks != 0) {
        for (uint32_t r = 0; r < sheet->rows.count(); ++r) {
            for (uint32_t c = 0; sheet->rows[r] != nullptr && c < sheet->rows[r]->cells.count(); ++c) {
                if (KDWCell* cell = sheet->rows[r]->cells[c]) {
                    cell->charRects.resize(0);
                }
            }
        }
    }
    SheetPaint paint(painter);
    SheetPaint* outer = gPaint;
    gPaint = &paint;
    struct Restore {
        SheetPaint* outer;
        ~Restore() { gPaint = outer; }
    } restore{outer};
    SheetFontScope fonts(painter);
    initMergedCellLocation_Painter(painter);
    validScrollRC_Painter(painter);
    // The first row and column may have moved off hidden ones: the edges start there.
    paint.columns = AxisEdges(painter, false, painter->sheetLeftCol);
    paint.rows = AxisEdges(painter, true, painter->sheetTopRow);
    drawGrid_Painter(painter);
    drawCells_Painter(painter, clearMarks);
    drawObjects_Painter(painter, clearMarks);
    return 1;
}

void setWorkbookExtent_Painter(Painter* painter)
{
    if (!IsWorkbookOfSheetFrame(painter) || gSheetPaintingHooks.sheetExtentTwips == nullptr) {
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (gSheetPaintingHooks.sheetExtentTwips(painter, &width, &height) != 0) {
        painter->docWidthTwips = width;
        painter->docHeightTwips = height;
        // The zooms that fit the page are the sheet's now shown, not the last one's: a larger
        // sheet after a smaller one would otherwise have its fitting zoom run away.
        setDocSize_Painter(painter);
    }
}
