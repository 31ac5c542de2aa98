#include "painter/sheet_printing.h"

#include <algorithm>
#include <new>

#include "ebase/tq_units.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "painter/document_globals.h"
#include "painter/page_composition.h"
#include "painter/painter.h"
#include "painter/printing.h"
#include "painter/sheet_borders.h"
#include "painter/sheet_cells.h"
#include "painter/sheet_painting.h"
#include "rt/engine_context.h"

SheetPrintHooks gSheetPrintHooks;

namespace {

constexpr int32_t kPrintRowLimit = 1048576;
constexpr int32_t kPrintColumnLimit = 16384;

int32_t SizeOf(Painter* painter, int32_t index, bool row)
{
    if (gSheetPrintHooks.sizeTwips != nullptr) {
        return std::max(gSheetPrintHooks.sizeTwips(painter, index, row), 0);
    }
    return SheetSizeTwips(painter, index, row);
}

// One past the last row (column) of a page starting at `first` that is `extent` twips long:
// a row that does not fit whole is left to the next page, unless it alone is longer.
int32_t PageEnd(Painter* painter, int32_t first, int64_t extent, bool row, int32_t limit)
{
    int64_t sum = 0;
    int32_t index = first;
    while (sum < extent && index < limit) {
        sum += SizeOf(painter, index, row);
        ++index;
    }
    if (sum > extent && index - 1 > first) {
        --index;
    }
    return index;
}

bool CellShowsOnPaper(Painter* painter, int32_t row, int32_t col)
{
    if (gSheetPrintHooks.cellHasContents != nullptr) {
        return gSheetPrintHooks.cellHasContents(painter, row, col);
    }
    const KDWSheet* sheet = painter->page != nullptr ? painter->page->GetSheet() : nullptr;
    if (sheet == nullptr || static_cast<uint32_t>(row) >= sheet->rows.count()) {
        return false;
    }
    const KDWRow* cells = sheet->rows[static_cast<uint32_t>(row)];
    const KDWCell* cell = cells != nullptr && static_cast<uint32_t>(col) < cells->cells.count()
                              ? cells->cells[static_cast<uint32_t>(col)]
                              : nullptr;
    if (cell != nullptr && cell->text.length() > 0) {
        return true;
    }
    const KDWSheetFormat* format = cell != nullptr ? getCellFormat_Painter(painter, row, col) : nullptr;
    return format != nullptr && (format->fillPattern != 0 || format->leftStyle != 0 || format->topStyle != 0 ||
                                 format->rightStyle != 0 || format->bottomStyle != 0 || format->diagonalStyle != 0);
}

// The view fields extendPrint_Sheet moves while it cuts, restored after.
struct SavedView {
    explicit SavedView(Painter* p)
        : painter(p),
          ptView(p->ptView),
          topRow(p->sheetTopRow),
          leftCol(p->sheetLeftCol),
          prevTop(p->sheetPrevTopRow),
          prevLeft(p->sheetPrevLeftCol),
          endRow(p->sheetEndRow),
          endCol(p->sheetEndCol),
          offsetX(p->sheetOffsetX),
          offsetY(p->sheetOffsetY)
    {}
    ~SavedView()
    {
        painter->ptView = ptView;
        painter->sheetTopRow = topRow;
        painter->sheetLeftCol = leftCol;
        painter->sheetPrevTopRow = prevTop;
        painter->sheetPrevLeftCol = prevLeft;
        painter->sheetEndRow = endRow;
        painter->sheetEndCol = endCol;
        painter->sheetOffsetX = offsetX;
        painter->sheetOffsetY = offsetY;
    }
    SavedView(const SavedView&) = delete;
    SavedView& operator=(const SavedView&) = delete;

    Painter* painter;
    BPoint ptView;
    int32_t topRow, leftCol, prevTop, prevLeft, endRow, endCol, offsetX, offsetY;
};

int32_t RowLimit(const Painter* painter)
{
    return painter->sheetRowCount > 0 ? painter->sheetRowCount : kPrintRowLimit;
}
int32_t ColumnLimit(const Painter* painter)
{
    return painter->sheetColCount > 0 ? painter->sheetColCount : kPrintColumnLimit;
}

}  // namespace

bool SheetPrintHooksSet()
{
    return gSheetPrintHooks.sizeTwips != nullptr && gSheetPrintHooks.cellHasContents != nullptr;
}

bool SheetPrintHasPageLimit(const sheetPrintHelper* helper) { return helper->pageLimit() != 0; }

sheetPrintHelper::sheetPrintHelper(Painter* painter, int8_t downFirst, int8_t pageLimit)
    : painter_(painter), downFirst_(downFirst), pageLimit_(pageLimit)
{}

bool sheetPrintHelper::checkSheetContents() const
{
    return painter_->sheetRowCount != 0 || painter_->sheetColCount != 0;
}

void sheetPrintHelper::preparePrint()
{
    if (gSheetPrintHooks.preparePrint != nullptr) {
        gSheetPrintHooks.preparePrint(painter_);
    }
}

int sheetPrintHelper::checkMaxRC()
{
    if (IsFixedMode(painter_) != 0 || pageLimit_ == 0) {
        return 0;
    }
    const BRect& screen = painter_->paintRect;
    const int64_t height = Device2twips(screen.bottom - screen.top, painter_->zoom, painter_->dpiY);
    const int64_t width = Device2twips(screen.right - screen.left, painter_->zoom, painter_->dpiX);
    painter_->sheetEndRow = PageEnd(painter_, painter_->sheetTopRow, height, true, RowLimit(painter_));
    painter_->sheetEndCol = PageEnd(painter_, painter_->sheetLeftCol, width, false, ColumnLimit(painter_));
    return 1;
}

int32_t sheetPrintHelper::addPrintInfo(const BPoint& view, const BPoint& offset, int32_t topRow, int32_t leftCol,
                                       int32_t endRow, int32_t endCol)
{
    TqSheetPrintInfo page;
    page.viewX = view.x;
    page.viewY = view.y;
    page.offsetX = offset.x;
    page.offsetY = offset.y;
    page.topRow = topRow;
    page.leftCol = leftCol;
    page.endRow = endRow;
    page.endCol = endCol;
    if (checkRCAreaContents(page) != 0) {
        // Empty pages before a page with contents are printed; only trailing ones are not.
        for (uint32_t i = 0; i < pages_.count(); ++i) {
            pages_[i].hasContents = 1;
        }
    }
    if (pages_.Add(page) == nullptr) {
        return pageCount_;
    }
    return ++pageCount_;
}

int8_t sheetPrintHelper::checkRCAreaContents(TqSheetPrintInfo& page)
{
    const int32_t lastRow = std::min(std::max(page.endRow, 0), RowLimit(painter_));
    const int32_t lastCol = std::min(std::max(page.endCol, 0), ColumnLimit(painter_));
    int8_t found = 0;
    for (int32_t row = page.topRow; row < lastRow && found == 0; ++row) {
        if (SizeOf(painter_, row, true) == 0) {
            continue;
        }
        for (int32_t col = page.leftCol; col < lastCol; ++col) {
            if (SizeOf(painter_, col, false) != 0 && CellShowsOnPaper(painter_, row, col)) {
                found = 1;
                break;
            }
        }
    }
    if (found == 0 && gSheetPrintHooks.printsObjects != nullptr && gSheetPrintHooks.printsObjects(painter_)) {
        found = 1;
    }
    page.hasContents = found;
    return found;
}

int sheetPrintHelper::getPrintInfo(int32_t index, TqSheetPrintInfo* out) const
{
    if (index < 0 || index >= pageCount_ || pages_[static_cast<uint32_t>(index)].hasContents == 0) {
        return 0;
    }
    *out = pages_[static_cast<uint32_t>(index)];
    return 1;
}

TqSheetPrintInfo* sheetPrintHelper::getSheetPrintInfo(int32_t index)
{
    return index >= 0 && index < pageCount_ ? pages_.at(static_cast<uint32_t>(index)) : nullptr;
}

void sheetPrintHelper::clearPrintInfo()
{
    pages_.resize(0);
    pageCount_ = 0;
}

void sheetPrintHelper::CutPages()
{
    SavedView saved(painter_);
    const bool down = downFirst_ != 0;
    int32_t& inner = down ? painter_->sheetTopRow : painter_->sheetLeftCol;
    int32_t& outer = down ? painter_->sheetLeftCol : painter_->sheetTopRow;
    const int32_t& innerEnd = down ? painter_->sheetEndRow : painter_->sheetEndCol;
    const int32_t& outerEnd = down ? painter_->sheetEndCol : painter_->sheetEndRow;
    const int32_t innerLimit = down ? RowLimit(painter_) : ColumnLimit(painter_);
    const int32_t outerLimit = down ? ColumnLimit(painter_) : RowLimit(painter_);
    painter_->sheetOffsetX = 0;
    painter_->sheetOffsetY = 0;
    outer = 0;
    do {
        inner = 0;
        do {
            checkMaxRC();
            int32_t y = 0;
            const int32_t x = getStartRowColPos_Painter(painter_, &y, nullptr);
            addPrintInfo(BPoint(x, y), BPoint(0, 0), painter_->sheetTopRow, painter_->sheetLeftCol,
                         painter_->sheetEndRow, painter_->sheetEndCol);
            inner = innerEnd;
        } while (inner < innerLimit && inner > 0);
        checkMaxRC();
        outer = outerEnd;
    } while (outer < outerLimit && outer > 0);
}

int sheetPrintHelper::extendPrint_Sheet(FennikResultCallback callback, char* buffer, const char* name, int32_t* printed,
                                        int32_t page, int32_t* counter)
{
    CutPages();
    int result = 1;
    for (int32_t i = 0; i < pageCount_; ++i) {
        TqSheetPrintInfo info;
        if (getPrintInfo(i, &info) == 0) {
            continue;
        }
        painter_->sheetTopRow = painter_->sheetPrevTopRow = info.topRow;
        painter_->sheetLeftCol = painter_->sheetPrevLeftCol = info.leftCol;
        painter_->sheetOffsetX = info.offsetX;
        painter_->sheetOffsetY = info.offsetY;
        painter_->ptView = BPoint(info.viewX, info.viewY);
        checkMaxRC();
        if (makePagePixmapWithPageMap_Painter2(painter_) == 0) {
            return 0;
        }
        result = makePrintImage(painter_, callback, buffer, name, printed, page, counter);
        if (result == 0 || result == -1) {
            return result;
        }
        // The sheet's first image prints the page; the ones after it extend it.
        if (counter != nullptr && *counter == 0) {
            *counter = 1;
        }
    }
    return result;
}

int PrintSheet_Painter(Painter* painter, FennikResultCallback callback, char* path, const char* folder,
                       int32_t* printed, int32_t page, int32_t* extensions)
{
    if (painter->sheetPrint == nullptr) {
        painter->sheetPrint = new (std::nothrow) sheetPrintHelper(painter, 1, 1);
        if (painter->sheetPrint == nullptr) {
            return 0;
        }
    }
    sheetPrintHelper& helper = *painter->sheetPrint;
    helper.clearPrintInfo();
    const KDWSheet* sheet = painter->page != nullptr ? painter->page->GetSheet() : nullptr;
    if (sheet != nullptr && IsWorkbookOfSheetFrame(painter) == 0) {
        // A viewer page's grid ends with its last row and its longest row of cells.
        int32_t columns = 0;
        for (uint32_t r = 0; r < sheet->rows.count(); ++r) {
            columns = std::max(columns, sheet->rows[r] != nullptr ? sheet->rows[r]->GetCellSize() : 0);
        }
        painter->sheetRowCount = static_cast<int32_t>(sheet->rows.count());
        painter->sheetColCount = columns;
    }
    helper.preparePrint();
    return helper.extendPrint_Sheet(callback, path, folder, printed, page, extensions);
}
