// The painter's layout: resolution and zoom, the cell window, the row and column lists,
// and the geometry answered from them.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_sheet_painter.h"

int32_t xlsViewSizer::getHdrSize()
{
    if (!m_shown || m_sheet == nullptr) {
        return 0;
    }
    constexpr int64_t kHeaderDpi = 96;
    int64_t twips = m_rows ? m_sheet->getHdrHeight() : m_sheet->getHdrWidth();
    return static_cast<int32_t>((twips * kHeaderDpi + 720) / 1440);
}

int32_t xlsViewSizer::ColumnTwips(xlsSheet* sheet, int32_t col, int32_t charTwips)
{
    if (sheet->isColHidden(col)) {
        return 0;
    }
    int64_t width = sheet->getColWidth(col);
    if (sheet->getBook()->isColWidthInTwips()) {
        return static_cast<int32_t>(width);
    }
    return static_cast<int32_t>((width * charTwips + 128) / 256);
}

int32_t xlsViewSizer::getSize(int32_t index)
{
    if (m_rows || m_charTwips <= 0 || m_sheet == nullptr || m_sheet->getBook()->isColWidthInTwips()) {
        return xlsSizer::getSize(index);
    }
    int64_t twips = ColumnTwips(m_sheet, index, m_charTwips);
    return ShownSize(static_cast<int32_t>((twips * m_dpi * m_zoom / 100 + 720) / 1440));
}

void xlsSheetPainter::init(xlsSheet* sheet, xlsSheetViewInfo* viewInfo)
{
    if (sheet != m_sheet) {
        clearObjs();
    }
    m_objsNeedLayout = true;
    m_sheet = sheet;
    m_book = sheet != nullptr ? sheet->getBook() : nullptr;
    // Sized anew at the next context, but never from a sheet let go: it may be freed.
    m_rowSizer.bind(sheet);
    m_colSizer.bind(sheet);
    m_viewInfo = viewInfo;
    m_rows.init(this, true, false, xlsTRange::kLastRow, false);
    m_cols.init(this, false, false, xlsTRange::kLastCol, false);
    if (viewInfo != nullptr) {
        m_rows.setMinRC(viewInfo->getMinRow());
        m_cols.setMinRC(viewInfo->getMinCol());
        m_rows.setFixedRCs(viewInfo->getFixedRow1(), viewInfo->getFixedRows());
        m_cols.setFixedRCs(viewInfo->getFixedCol1(), viewInfo->getFixedCols());
        m_rows.layoutFromStart(viewInfo->getTopRow());
        m_cols.layoutFromStart(viewInfo->getLeftCol());
        m_zoom = viewInfo->getScale() > 0 ? viewInfo->getScale() : 100;
    }
    m_rows.setOrigin(m_bounds.top);
    m_rows.setExtent(m_bounds.bottom);
    m_cols.setOrigin(m_bounds.left);
    m_cols.setExtent(m_bounds.right);
    // The sizes follow the zoom: measured again now, or at the next context.
    m_zoomedDpiX = m_zoomedDpiY = 0;
    if (m_dc != nullptr) {
        setRes();
    }
}

void xlsSheetPainter::init(xlsWindowDC* dc)
{
    m_dc = dc;
    if (m_viewInfo != nullptr) {
        m_showGridLines = m_viewInfo->isShowGridLines();
        m_showRowHeaders = m_viewInfo->isShowRowHeading();
        m_showColHeaders = m_viewInfo->isShowColHeading();
    }
    dc->setZoom(m_zoom);
    if (m_zoomedDpiX == 0 || m_rowSizer.m_shown != m_showColHeaders || m_colSizer.m_shown != m_showRowHeaders) {
        setRes();
    }
}

void xlsSheetPainter::setRes()
{
    if (m_dc == nullptr || m_sheet == nullptr) {
        return;
    }
    m_dpiX = m_dc->getLogPixelsX();
    m_dpiY = m_dc->getLogPixelsY();
    m_zoomedDpiX = ZoomedRes(m_dpiX);
    m_zoomedDpiY = ZoomedRes(m_dpiY);
    // Widths kept in characters count the "0" of the book's first font at 100 % and 96
    // dots an inch, as the model's sizes do; the sizers then scale them.
    int32_t zeroWidth = 7;
    int32_t zeroTwips = 0;
    if (xlsFont* font = m_book->getFont(0)) {
        selectFont(font);
        zeroTwips = m_dc->getCharWidthTwips(BChar(u'0'));
        zeroWidth = std::max((zeroTwips * 96 + 720) / 1440, 1);
        deselectFont();
    }
    m_rowSizer.init(m_sheet, true, m_dpiX, m_dpiY, m_zoom, zeroWidth);
    m_colSizer.init(m_sheet, false, m_dpiX, m_dpiY, m_zoom, zeroWidth);
    // The row list's header is the column header above the cells, and the other way round.
    m_rowSizer.m_shown = m_showColHeaders;
    m_colSizer.m_shown = m_showRowHeaders;
    m_rowSizer.m_sheet = m_colSizer.m_sheet = m_sheet;
    m_rowSizer.m_rows = true;
    m_colSizer.m_rows = false;
    m_colSizer.m_charTwips = zeroTwips;
    m_colSizer.m_dpi = m_dpiX;
    m_colSizer.m_zoom = m_zoom;
    m_colSizer.setShowFormulas(m_viewInfo != nullptr && m_viewInfo->isShowFormulas());
    SetNeedLayoutRC();
}

void xlsSheetPainter::setBounds(int32_t x, int32_t y, int32_t width, int32_t height)
{
    xlsPixelRect bounds{x, y, x + width, y + height};
    if (bounds.left == m_bounds.left && bounds.top == m_bounds.top && bounds.right == m_bounds.right &&
        bounds.bottom == m_bounds.bottom) {
        return;
    }
    m_bounds = bounds;
    m_cols.setOrigin(bounds.left);
    m_cols.setExtent(bounds.right);
    m_rows.setOrigin(bounds.top);
    m_rows.setExtent(bounds.bottom);
    SetNeedLayoutRC();
}

void xlsSheetPainter::SetNeedLayoutRC()
{
    m_rows.layoutFromStart(getTopRow());
    m_cols.layoutFromStart(getLeftCol());
}

bool xlsSheetPainter::checkLayout()
{
    bool laid = false;
    for (xlsRCList* list : {&m_rows, &m_cols}) {
        if (list->needsLayout()) {
            list->layout();
            laid = true;
        }
    }
    return laid;
}

int32_t xlsSheetPainter::getTopRow() const
{
    if (m_rows.getEntryCount() == 0 && m_viewInfo != nullptr) {
        return m_viewInfo->getTopRow();
    }
    return m_rows.getFirstRC();
}

int32_t xlsSheetPainter::getLeftCol() const
{
    if (m_cols.getEntryCount() == 0 && m_viewInfo != nullptr) {
        return m_viewInfo->getLeftCol();
    }
    return m_cols.getFirstRC();
}

bool xlsSheetPainter::getRect(int32_t r1, int32_t c1, int32_t r2, int32_t c2, xlsPixelRect& out, bool rowsScroll,
                              bool colsScroll)
{
    if (!m_rows.getRCPos(r1, r2, rowsScroll)) {
        return false;
    }
    int32_t top = m_rows.getRangeStart();
    int32_t bottom = m_rows.getRangeEnd();
    if (!m_cols.getRCPos(c1, c2, colsScroll)) {
        return false;
    }
    out = {m_cols.getRangeStart(), top, m_cols.getRangeEnd(), bottom};
    return true;
}

bool xlsSheetPainter::getCellFromPos(int32_t x, int32_t y, int32_t& row, int32_t& col)
{
    bool found = true;
    int32_t index = 0;
    if (m_rows.getRCFromPos(y, &index, false)) {
        row = index;
    } else {
        found = false;
    }
    if (m_cols.getRCFromPos(x, &index, false)) {
        col = index;
    } else {
        found = false;
    }
    return found;
}

bool xlsSheetPainter::getTopLeftHdrRect(xlsPixelRect& out) const
{
    int32_t xh = m_cols.getHeaderEnd();
    int32_t yh = m_rows.getHeaderEnd();
    out = {0, 0, xh, yh};
    return xh > 0 && yh > 0;
}

bool xlsSheetPainter::getRowHdrRect(xlsPixelRect& out)
{
    int32_t xh = m_cols.getHeaderEnd();
    int32_t yh = m_rows.getHeaderEnd();
    out = {0, yh, xh, m_rows.getEntriesEnd()};
    return yh < m_rows.getEntriesEnd() && xh > 0;
}

bool xlsSheetPainter::getColHdrRect(xlsPixelRect& out)
{
    int32_t xh = m_cols.getHeaderEnd();
    int32_t yh = m_rows.getHeaderEnd();
    out = {xh, 0, m_cols.getEntriesEnd(), yh};
    return xh < m_cols.getEntriesEnd() && yh > 0;
}
