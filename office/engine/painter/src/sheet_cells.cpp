#include "painter/sheet_cells.h"

#include <algorithm>

#include "ebase/tq_units.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "rt/engine_context.h"

namespace {

// A run of equal columns (or rows) from one information record, or one default column.
struct Run {
    int64_t size;  // twips of each; 0 for hidden or damaged ones
    int64_t span;
};

// Where the next information record of the axis after `index` starts; the default cells
// run until there, so a walk costs one step per record, however many cells the sheet has.
int64_t NextRecordStart(const KDWPage* page, int64_t index, bool rows)
{
    int64_t next = INT64_MAX;
    const KDWSheet* sheet = page->GetSheet();
    for (uint32_t i = 0; sheet != nullptr && i < sheet->rcInfos.count(); ++i) {
        const KDWRCInfo* info = sheet->rcInfos[i];
        if (info != nullptr && (info->isRow != 0) == rows && info->first > index) {
            next = std::min<int64_t>(next, info->first);
        }
    }
    return next;
}

Run RunAt(const KDWPage* page, int64_t index, bool rows, int32_t defaultSize)
{
    // A walk may start before the first cell (a view's damaged first row or column).
    const KDWRCInfo* info =
        index >= 0 && index <= UINT32_MAX ? page->GetRCInfo(static_cast<uint32_t>(index), rows) : nullptr;
    if (info == nullptr) {
        const int64_t next = NextRecordStart(page, index, rows);
        return {std::max(defaultSize, 0), next == INT64_MAX ? INT64_MAX : std::max<int64_t>(1, next - index)};
    }
    const int64_t span = std::max<int64_t>(1, int64_t{info->last} - index + 1);
    // A width from a damaged page may be 0 or negative: such a run is never a divisor.
    return {info->hidden != 0 ? 0 : std::max(info->size, 0), span};
}

struct AxisPosition {
    int64_t index;
    int64_t origin;
};

// Walks from `from` to the cell holding `target` (twips). The walk is bounded by the count
// of runs, each at least one cell long; past the sheet's cells default cells continue it.
AxisPosition Walk(const KDWPage* page, bool rows, AxisPosition from, int64_t target, int64_t count, int32_t defaultSize)
{
    AxisPosition at = from;
    if (target < at.origin) {
        return at;  // before the start: the start's cell
    }
    while (at.index < count) {
        const Run run = RunAt(page, at.index, rows, defaultSize);
        const int64_t span = std::min(run.span, count - at.index);
        const int64_t edge = at.origin + run.size * span;
        if (edge <= target) {
            at.origin = edge;
            at.index += span;
            continue;
        }
        const int64_t k = (target - at.origin) / run.size;  // size > 0: the edge passed the target
        at.origin += run.size * k;
        at.index += k;
        return at;
    }
    if (defaultSize > 0) {
        const int64_t k = (target - at.origin) / defaultSize;
        at.origin += k * defaultSize;
        at.index += k;
    }
    return at;
}

// Sum of the pixel sizes of the first `before` cells of an axis.
int64_t PixelsBefore(const KDWPage* page, bool rows, int64_t before, int32_t defaultSize, int32_t zoom, int32_t dpi)
{
    int64_t pixels = 0;
    for (int64_t index = 0; index < before;) {
        const Run run = RunAt(page, index, rows, defaultSize);
        const int64_t span = std::min(run.span, before - index);
        const int32_t each = rows ? twips2DeviceY(static_cast<int32_t>(run.size), zoom, 0, dpi)
                                  : twips2DeviceX(static_cast<int32_t>(run.size), zoom, dpi);
        pixels += int64_t{each} * span;
        index += span;
    }
    return pixels;
}

int32_t Narrowed(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

constexpr int kHtmlSheetView = 1;

}  // namespace

namespace CoodCalcSheet {

ExtCellInfo GetTwipPtCell(const KDWPage* page, const ExtCellInfo& start, const BPoint& p, const BPairPoint& dpi,
                          int32_t zoom)
{
    const KDWSheet* sheet = page->GetSheet();
    const int32_t dw = sheet != nullptr ? sheet->defaultColWidth : 0;
    const int32_t dh = sheet != nullptr ? sheet->defaultRowHeight : 0;
    const BPoint twips(Device2twips(p.x, zoom, dpi.first), Device2twips(p.y, zoom, dpi.second));
    const AxisPosition column =
        Walk(page, false, {start.cell.x, start.cellOrigin.x}, twips.x, page->property.width, dw);
    const AxisPosition row = Walk(page, true, {start.cell.y, start.cellOrigin.y}, twips.y, page->property.height, dh);
    ExtCellInfo found;
    found.cell = BPoint(Narrowed(column.index), Narrowed(row.index));
    found.cellOrigin = BPoint(Narrowed(column.origin), Narrowed(row.origin));
    found.offset = BPoint(Narrowed(twips.x - column.origin), Narrowed(twips.y - row.origin));
    return found;
}

BPoint GetPtView(const KDWPage* page, const _DisplayOffset& offset, const BPairPoint& dpi, int32_t zoom)
{
    if (offset.sheetLeftCol >= page->property.width || offset.sheetTopRow >= page->property.height ||
        offset.sheetLeftCol < 0 || offset.sheetTopRow < 0) {
        return {0, 0};
    }
    const KDWSheet* sheet = page->GetSheet();
    const int32_t dw = sheet != nullptr ? sheet->defaultColWidth : 0;
    const int32_t dh = sheet != nullptr ? sheet->defaultRowHeight : 0;
    return {Narrowed(PixelsBefore(page, false, offset.sheetLeftCol, dw, zoom, dpi.first) + offset.sheetOffsetX),
            Narrowed(PixelsBefore(page, true, offset.sheetTopRow, dh, zoom, dpi.second) + offset.sheetOffsetY)};
}

}  // namespace CoodCalcSheet

int32_t getStartRowColPos_Painter(Painter* painter, int32_t* y, int32_t* x)
{
    int64_t top = 0;
    int64_t left = 0;
    const KDWPage* page = painter != nullptr ? painter->page : nullptr;
    const KDWSheet* sheet = page != nullptr ? page->GetSheet() : nullptr;
    if (sheet != nullptr && IsSheetType(painter) != 0) {
        if (getDocType() == kHtmlSheetView) {
            top =
                int64_t{twips2DeviceY(sheet->defaultRowHeight, painter->zoom, 0, painter->dpiY)} * painter->sheetTopRow;
            left = int64_t{twips2DeviceX(sheet->defaultColWidth, painter->zoom, painter->dpiX)} * painter->sheetLeftCol;
        } else {
            top = PixelsBefore(page, true, painter->sheetTopRow, sheet->defaultRowHeight, painter->zoom, painter->dpiY);
            left =
                PixelsBefore(page, false, painter->sheetLeftCol, sheet->defaultColWidth, painter->zoom, painter->dpiX);
        }
    }
    if (y != nullptr) {
        *y = Narrowed(top);
    }
    if (x != nullptr) {
        *x = Narrowed(left);
    }
    return Narrowed(left);
}

namespace {

KDWRCInfo* RcInfoOf(const Painter* painter, int index, bool rows)
{
    if (painter == nullptr || painter->page == nullptr || index < 0 || getDocType() == kHtmlSheetView) {
        return nullptr;
    }
    return painter->page->GetRCInfo(static_cast<uint32_t>(index), rows);
}

}  // namespace

KDWRCInfo* getRowInfo_Painter(Painter* painter, int row) { return RcInfoOf(painter, row, true); }

KDWRCInfo* getColInfo_Painter(Painter* painter, int col) { return RcInfoOf(painter, col, false); }

namespace {

bool Hidden(const KDWRCInfo* info) { return info != nullptr && info->hidden != 0; }

// `first` moved past hidden rows (columns): forward, not beyond `last`, when it grew since
// `before`, else back, not below 0.
int32_t FirstShown(Painter* painter, int32_t first, int32_t before, int32_t last, bool rows)
{
    const auto hidden = [&](int32_t index) { return Hidden(RcInfoOf(painter, index, rows)); };
    if (first > before) {
        while (first < last && hidden(first)) {
            ++first;
        }
    } else {
        while (first > 0 && hidden(first)) {
            --first;
        }
    }
    return first;
}

}  // namespace

void RecheckBoundarySheet_Painter(Painter* painter)
{
    const bool heldInMemory = (g_FennikThreadAtom.openFlags >> 4 & 0xF) == 1;
    KDWPage* page = painter->page;
    const KDWSheet* sheet = page != nullptr ? page->GetSheet() : nullptr;
    if (!heldInMemory || painter->doc == nullptr || IsSheetType(painter) == 0 || sheet == nullptr) {
        return;
    }
    int64_t height = 0;
    for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
        KDWData* object = page->GetKDWData(i);
        if (object != nullptr && object->GetType() != kKDWSheet) {
            height += std::max(object->GetHeight(0), 0);
        }
    }
    const int64_t device = twips2DeviceY(Narrowed(height), painter->zoom, 0, painter->dpiY);
    const int64_t screen = painter->paintRect.bottom - painter->paintRect.top;
    const int64_t row = std::max(twips2DeviceY(sheet->defaultRowHeight, painter->zoom, 0, painter->dpiY), 1);
    if (device >= screen) {
        painter->sheetLastRow = Narrowed((device - screen) / row + 1);
    }
}

void validScrollRC_Painter(Painter* painter)
{
    RecheckBoundarySheet_Painter(painter);
    if (IsViewerHtmlType(painter) != 0) {
        getStartRowColPos_Painter(painter, &painter->ptView.y, &painter->ptView.x);
        return;
    }
    painter->sheetTopRow =
        FirstShown(painter, painter->sheetTopRow, painter->sheetPrevTopRow, painter->sheetLastRow, true);
    painter->sheetLeftCol =
        FirstShown(painter, painter->sheetLeftCol, painter->sheetPrevLeftCol, painter->sheetLastCol, false);
}

int32_t SheetSizeTwips(const Painter* painter, int32_t index, bool row)
{
    const KDWPage* page = painter != nullptr ? painter->page : nullptr;
    const KDWSheet* sheet = page != nullptr ? page->GetSheet() : nullptr;
    if (sheet == nullptr || index < 0) {
        return 0;
    }
    const KDWRCInfo* info = page->GetRCInfo(static_cast<uint32_t>(index), row);
    if (info == nullptr) {
        return std::max<int32_t>(row ? sheet->defaultRowHeight : sheet->defaultColWidth, 0);
    }
    return info->hidden != 0 ? 0 : std::max(info->size, 0);
}
