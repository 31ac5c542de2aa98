// The frame paints the current sheet of a workbook page through its sheet view, into the
// painter's context, and gives the painter the page's size and the range in view.
#include <algorithm>

#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/page_map.h"
#include "painter/painter.h"
#include "painter/sheet_painting.h"
#include "painter/zoom.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "sheetframe/xls_frame.h"
#include "sheetframe/xls_kdw_write.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_window_dc.h"
#include "viewer_sheet_records.h"

namespace {

constexpr int32_t kTwipsPerPixel = 15;  // at 100 % and 96 dots an inch
constexpr int kPageRowsPerYield = 256;  // rows of cells written into the page's record

// The least document a sheet page makes, in twips: a portrait A4 page.
constexpr int64_t kLeastDocWidthTwips = 5953;
constexpr int64_t kLeastDocHeightTwips = 8419;

// Twips of one row (or column), 0 when hidden; widths in characters counted at charTwips,
// as the view counts them.
int64_t LineTwips(xlsSheet* sheet, bool rows, int index, int32_t charTwips)
{
    if (rows) {
        return sheet->isRowHidden(index) ? 0 : sheet->getRowHeight(index);
    }
    return xlsViewSizer::ColumnTwips(sheet, index, charTwips);
}

// Twips of the first `count` rows (or columns) that show, stopping past `limit`.
int64_t ShownTwips(xlsSheet* sheet, bool rows, int count, int32_t charTwips, int64_t limit)
{
    int64_t total = 0;
    for (int i = 0; i < count && total <= limit; ++i) {
        total += LineTwips(sheet, rows, i, charTwips);
    }
    return total;
}

// The twips of a character of the book's first font at the painter's resolution: what
// widths kept in characters count (0 without a context).
int32_t CharTwips(Painter* painter, xlsBook* book)
{
    if (painter->dc == nullptr || book->getFont(0) == nullptr) {
        return 0;
    }
    xlsWindowDC dc(book, painter->dc, painter->dpiX, painter->dpiY);
    dc.setFont(book->getFont(0));
    const int32_t twips = dc.getCharWidthTwips(BChar(u'0'));
    dc.finishFont();
    return twips;
}

// Lines summed from the page's last upward: the highest first line (plus one) that still
// fills the screen, 1 when all of them do not, and the twips of them all.
struct PageLines {
    int32_t highestFirst = 1;
    int64_t twips = 0;
};

PageLines SumFromTheEnd(xlsSheet* sheet, bool rows, int count, int32_t charTwips, int64_t screenTwips)
{
    PageLines lines;
    bool filled = false;
    for (int i = count - 1; i >= 0; --i) {
        lines.twips += LineTwips(sheet, rows, i, charTwips);
        if (!filled && screenTwips > 0 && lines.twips >= screenTwips) {
            lines.highestFirst = i + 1;
            filled = true;
        }
    }
    return lines;
}

// Screen pixels in twips at the zoom and resolution.
int64_t ScreenTwips(int32_t pixels, int zoom, int dpi)
{
    return pixels <= 0 ? 0 : int64_t{pixels} * 1440 * 100 / (int64_t{dpi > 0 ? dpi : 96} * (zoom > 0 ? zoom : 100));
}

int ExtentHook(Painter* painter, int32_t* width, int32_t* height)
{
    return g_pXLSFrame != nullptr ? g_pXLSFrame->getSheetExtentTwips(painter, *width, *height) : 0;
}

void PaintHook(Painter* painter, int x, int y)
{
    if (g_pXLSFrame != nullptr) {
        g_pXLSFrame->paint(painter, x, y);
    }
}

void RangeHook(Painter* painter, int flag)
{
    if (g_pXLSFrame != nullptr) {
        g_pXLSFrame->setRCInfo2Painter(painter, flag);
    }
}

int SheetPageHook(Painter* painter) { return g_pXLSFrame != nullptr ? g_pXLSFrame->writeSheetPage(painter) : 0; }

// Whether the sheet holds drawing objects, which only the frame's view paints yet.
bool HasObjects(xlsSheet* sheet)
{
    const xlsGRObjList* list = sheet->getObjList();
    return list != nullptr && list->getFirstObj() != nullptr;
}

// Whether a cell of the sheet has text runs of several fonts.
bool HasRichText(xlsSheet* sheet)
{
    for (int row = 0; row < sheet->getSize(); ++row) {
        for (int col = 0; col <= sheet->getLastColForRow(row); ++col) {
            const xlsCell* cell = sheet->getCell(row, col);
            const BArray<KDWxlsFormatInfo>* runs = cell != nullptr ? cell->getFormatInfo() : nullptr;
            if (runs != nullptr && runs->count() > 0) {
                return true;
            }
        }
    }
    return false;
}

// Whether the frame's view paints the sheet (headers and all) rather than the painter's sheet
// branch from the page's record: drawing objects and runs of several fonts only the view
// paints yet.
bool FramePaintsSheet(xlsSheet* sheet)
{
    return gSheetPaintingHooks.writeSheetPage == nullptr || HasObjects(sheet) || HasRichText(sheet);
}

// The document's formats in the colours number formats give, each made once a write.
class ColouredFormats {
public:
    ColouredFormats(xlsBook* book, KDWDoc* doc) : m_book(book), m_doc(doc) {}
    // The document's format of the cell's format in `colour`; the cell's own without one.
    int FormatOf(const xlsCell* cell, int32_t colour)
    {
        const int own = cell->getFormat();
        for (const Made& made : m_made) {
            if (made.format == own && made.colour == colour) {
                return made.shown;
            }
        }
        const xlsSSFormat* format = m_book->getFormat(own);
        const int shown = format != nullptr && m_doc != nullptr
                              ? xlsKDWWrite(m_book).AppendColouredFormat(m_doc, format, colour)
                              : -1;
        // The viewer's cells keep a format index in twelve bits.
        if (shown < 0 || shown > static_cast<int>(xlsCell::kFormatMask)) {
            return own;
        }
        m_made.push_back({own, colour, shown});
        return shown;
    }

private:
    struct Made {
        int format;
        int32_t colour;
        int shown;
    };
    xlsBook* m_book;
    KDWDoc* m_doc;
    std::vector<Made> m_made;
};

// The shown text and format of the book's cell, a number format's colour in a format of its
// own. Zeros show as nothing when the sheet hides them.
ViewerCell CellOf(const xlsCell* source, bool hideZeros, ColouredFormats& formats)
{
    ViewerCell cell;
    xlsFormatBuffer shown;
    if (source->isValue() && !(hideZeros && source->isZero())) {
        source->getFormattedText(&shown, nullptr);
    }
    cell.text = shown.toString();
    cell.numeric = source->isNumber();
    cell.format =
        static_cast<int16_t>(shown.hasColour() ? formats.FormatOf(source, shown.getColour()) : source->getFormat());
    return cell;
}

// The rows' cells of the book's sheet into the record: false when the heap refused a part.
bool WriteCells(xlsSheet* sheet, KDWSheet* out, int rows, ColouredFormats& formats)
{
    if (!SizeViewerRows(out, rows)) {
        return false;
    }
    const xlsSheetViewInfo* view = sheet->getViewInfo();
    const bool hideZeros = view != nullptr && !view->isShowZeroValues();
    for (int row = 0; row < rows; ++row) {
        const int width = std::min(sheet->getLastColForRow(row) + 1, int{xlsSheet::kLastCol} + 1);
        for (int col = 0; col < width; ++col) {
            const xlsCell* source = sheet->getCell(row, col);
            if (source != nullptr && !PutViewerCell(out, row, col, width, CellOf(source, hideZeros, formats))) {
                return false;
            }
        }
        if (row % kPageRowsPerYield == kPageRowsPerYield - 1) {
            FennikThreadYield(Tqcontext);
        }
    }
    return true;
}

// Every row's and column's size up to the extent, in twips as the frame's view counts them:
// a record a run of equal sizes, so that a lookup walks few.
bool WriteSizes(xlsSheet* sheet, KDWSheet* out, bool rows, int count, int32_t charTwips)
{
    for (int first = 0; first < count;) {
        const int64_t twips = LineTwips(sheet, rows, first, charTwips);
        int last = first;
        while (last + 1 < count && LineTwips(sheet, rows, last + 1, charTwips) == twips) {
            ++last;
        }
        if (!AddViewerSizes(out, rows, first, last, twips)) {
            return false;
        }
        first = last + 1;
    }
    return true;
}

bool WriteMerges(xlsSheet* sheet, KDWSheet* out)
{
    for (int i = 0; i < sheet->getMergeCellSize(); ++i) {
        const xlsMergedCells* range = sheet->getMergedCells(i);
        if (range != nullptr &&
            !AddViewerMerge(out, range->getRow1(), range->getCol1(), range->getRow2(), range->getCol2())) {
            return false;
        }
    }
    SortViewerMerges(out);
    return true;
}

// The fonts a rich-text cell's runs name, added to the page's document as the page's own
// fonts were; a font the book lacks ends the run of additions, so indexes stay aligned.
void AppendBookFonts(KDWDoc* doc, xlsBook* book, int first, int end)
{
    xlsKDWWrite writer(book);
    for (int i = first; i < end; ++i) {
        const xlsFont* font = book->getFont(i);
        if (font == nullptr) {
            return;
        }
        writer.AppendPageFont(doc, font);
    }
}

}  // namespace

int xlsFrame::getSheetExtentTwips(Painter* painter, int32_t& width, int32_t& height)
{
    xlsSheet* current = sheet();
    if (current == nullptr || painter == nullptr) {
        return 0;
    }
    int rows = 0;
    int cols = 0;
    if (checkMaxRC(painter, rows, cols) == 0) {
        return 0;
    }
    const int64_t limit = int64_t{kMostPagePixels} * kTwipsPerPixel;
    const xlsSheetViewInfo* info = current->getViewInfo();
    const int32_t charTwips = CharTwips(painter, book());
    int64_t w = ShownTwips(current, false, cols, charTwips, limit);
    int64_t h = ShownTwips(current, true, rows, charTwips, limit);
    const bool headers = FramePaintsSheet(current);
    if (headers && (info == nullptr || info->isShowRowHeading())) {
        w += current->getHdrWidth();
    }
    if (headers && (info == nullptr || info->isShowColHeading())) {
        h += current->getHdrHeight();
    }
    width = static_cast<int32_t>(std::clamp<int64_t>(w, kTwipsPerPixel, limit));
    height = static_cast<int32_t>(std::clamp<int64_t>(h, kTwipsPerPixel, limit));
    return 1;
}

void xlsFrame::paint(Painter* painter, int x, int y)
{
    if (painter == nullptr || painter->dc == nullptr || CurrentView() == nullptr) {
        return;
    }
    if (painter->editorMode == kSheetEditorMode && painter->printing == 0) {
        PaintEditorScreen(painter);
        return;
    }
    xlsSheetViewInfo* info = m_view->getSheetViewInfo();
    if (info == nullptr) {
        return;
    }
    // The page is the whole sheet in use: the view starts at its first row and column.
    if (info->getScale() != painter->zoom || info->getTopRow() != 0 || info->getLeftCol() != 0) {
        info->setScale(static_cast<int16_t>(painter->zoom));
        info->setTopRow(0);
        info->setLeftCol(0);
        m_view->invalidatePainter();
    }
    // The page's size as the painter took it when the page was read: a tile is painted
    // without measuring the sheet again.
    int32_t widthTwips = painter->docWidthTwips;
    int32_t heightTwips = painter->docHeightTwips;
    if ((widthTwips <= 0 || heightTwips <= 0) && getSheetExtentTwips(painter, widthTwips, heightTwips) == 0) {
        return;
    }
    xlsWindowDC dc(book(), painter->dc, painter->dpiX, painter->dpiY);
    dc.setZoom(painter->zoom);
    dc.setPainter(painter);
    const int32_t pageWidth = dc.Twips2DeviceX(widthTwips);
    const int32_t pageHeight = dc.Twips2DeviceY(heightTwips);
    m_view->setBounds({0, 0, pageWidth, pageHeight});
    dc.translate(x - painter->ptView.x, y - painter->ptView.y);
    const int32_t w = painter->paintRect.GetWidth();
    const int32_t h = painter->paintRect.GetHeight();
    m_view->paint(&dc, painter->ptView.x, painter->ptView.y, w, h);
}

void xlsFrame::checkBoundary(Painter* painter)
{
    xlsSheet* current = sheet();
    if (painter == nullptr || current == nullptr) {
        return;
    }
    const xlsSheetViewInfo* info = current->getViewInfo();
    const bool headers = FramePaintsSheet(current);
    const int64_t headerHeight = headers && (info == nullptr || info->isShowColHeading()) ? current->getHdrHeight() : 0;
    const int64_t headerWidth = headers && (info == nullptr || info->isShowRowHeading()) ? current->getHdrWidth() : 0;
    const int32_t charTwips = CharTwips(painter, book());
    const BRect& screen = painter->paintRect;
    const PageLines rows = SumFromTheEnd(current, true, painter->sheetRowCount, charTwips,
                                         ScreenTwips(screen.bottom - screen.top, painter->zoom, painter->dpiY));
    const PageLines cols = SumFromTheEnd(current, false, painter->sheetColCount, charTwips,
                                         ScreenTwips(screen.right - screen.left, painter->zoom, painter->dpiX));
    painter->sheetLastRow = rows.highestFirst;
    painter->sheetLastCol = cols.highestFirst;
    constexpr int64_t kMost = INT32_MAX;
    painter->docWidthTwips =
        static_cast<int32_t>(std::min(std::max(headerWidth + cols.twips, kLeastDocWidthTwips), kMost));
    painter->docHeightTwips =
        static_cast<int32_t>(std::min(std::max(headerHeight + rows.twips, kLeastDocHeightTwips), kMost));
}

void xlsFrame::setRCInfoFromPainter(Painter* painter)
{
    xlsRCList* rows = painter != nullptr ? getRCList(1) : nullptr;
    xlsRCList* cols = painter != nullptr ? getRCList(0) : nullptr;
    if (rows == nullptr || cols == nullptr) {
        return;
    }
    rows->layoutFromStart(painter->sheetTopRow);
    rows->setNewOffset(painter->sheetOffsetY);
    cols->layoutFromStart(painter->sheetLeftCol);
    cols->setNewOffset(painter->sheetOffsetX);
    MarkViewForRepaint();
}

void xlsFrame::setRCInfo2Painter(Painter* painter, int flag)
{
    if (painter == nullptr || m_view == nullptr) {
        return;
    }
    xlsSheetPainter* shown = m_view->getPainter();
    if (shown == nullptr) {
        return;
    }
    painter->sheetPrevTopRow = painter->sheetTopRow;
    painter->sheetPrevLeftCol = painter->sheetLeftCol;
    painter->sheetTopRow = shown->getTopRow();
    painter->sheetLeftCol = shown->getLeftCol();
    painter->sheetEndRow = shown->getRowList().getLastRC() + 1;
    painter->sheetEndCol = shown->getColList().getLastRC() + 1;
    painter->sheetOffsetX = shown->getColList().getOffset();
    painter->sheetOffsetY = shown->getRowList().getOffset();
    int rows = 0;
    int cols = 0;
    if (flag == 0 || painter->page == nullptr || checkMaxRC(painter, rows, cols) == 0) {
        return;
    }
    painter->sheetRowCount = rows;
    painter->sheetColCount = cols;
    checkBoundary(painter);
    setDocSize_Painter(painter);
    int32_t leastZoom = 0;
    int32_t mostZoom = 0;
    getMinMaxZoom_Painter(painter, &leastZoom, &mostZoom);
    makePageMap_Painter(painter, nullptr);
}

int xlsFrame::writeSheetPage(Painter* painter)
{
    xlsSheet* current = sheet();
    KDWSheet* out = painter != nullptr ? SheetOfPage(painter->page) : nullptr;
    KDWDoc* doc = painter != nullptr ? painter->doc : nullptr;
    if (out == nullptr || doc == nullptr || current == nullptr) {
        return 0;
    }
    SheetPageStamp& stamp = m_sheetPage;
    if (stamp.record == out && stamp.sheet == current && stamp.generation == m_changeGeneration &&
        stamp.formats == doc->GetSheetFormatSize()) {
        return stamp.written ? 1 : 0;
    }
    // A write refused is not tried again before a change.
    stamp = SheetPageStamp{out, current, m_changeGeneration, false, doc->GetSheetFormatSize()};
    if (FramePaintsSheet(current)) {
        return 0;
    }
    ClearViewerSheet(out);
    int rows = 0;
    int cols = 0;
    if (checkMaxRC(painter, rows, cols) == 0) {
        return 0;
    }
    // The record is a copy the frame's own paint can do without: a short heap gives the paint
    // back to the frame rather than ending the page.
    TqQuietRequests quiet;
    // The formats and fonts of cells edited since the page was read.
    xlsKDWWrite writer(book());
    writer.GetPageFonts(doc);
    writer.GetPageFormats(doc);
    const xlsSheetViewInfo* info = current->getViewInfo();
    SetViewerGridLines(out, info == nullptr || info->isShowGridLines());
    const int32_t charTwips = CharTwips(painter, book());
    ColouredFormats formats(book(), doc);
    if (!WriteSizes(current, out, true, rows, charTwips) || !WriteSizes(current, out, false, cols, charTwips) ||
        !WriteCells(current, out, rows, formats) || !WriteMerges(current, out)) {
        ClearViewerSheet(out);
        stamp.formats = doc->GetSheetFormatSize();
        return 0;
    }
    stamp.written = true;
    stamp.formats = doc->GetSheetFormatSize();
    return 1;
}

void RegisterSheetPainting()
{
    gSheetPaintingHooks.writeSheetPage = SheetPageHook;
    gSheetPaintingHooks.sheetExtentTwips = ExtentHook;
    gSheetPaintingHooks.paint = PaintHook;
    gSheetPaintingHooks.setRCInfo2Painter = RangeHook;
    gSheetPaintingHooks.checkBoundary = [](Painter* painter) {
        if (g_pXLSFrame != nullptr) {
            g_pXLSFrame->checkBoundary(painter);
        }
    };
    xlsWindowDC::setPageFontAppender(AppendBookFonts);
}
