// The sheet view: binding a book and its current sheet, the view settings it keeps, the
// painter's validity, the paint bracket, and geometry for others.
#include "sheetview/xls_ss_view.h"

#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_adapter.h"

xlsSSView::xlsSSView(xlsBook* book) { setBook(book, 0); }

// A sheet view's model is only ever set to a book (setModel).
xlsBook* xlsSSView::getBook() const { return static_cast<xlsBook*>(getModel()); }

xlsSSView::~xlsSSView()
{
    // The book no longer tells a view that is gone of its changes, nor keeps it as the
    // workbook cache's active one. The book must outlive the view.
    if (getBook() != nullptr) {
        getBook()->removeBookListener(this);
    }
    if (getAdapter() != nullptr) {
        getAdapter()->viewDestroyed(this);
    }
}

void xlsSSView::setBook(xlsBook* book, int sheetIndex, bool forceBookViewInfo)
{
    const bool newBook = book != getBook();
    if (newBook) {
        setModel(book);
    }
    if (getBook() == nullptr || getBook()->getSheetCount() == 0) {
        return;
    }
    xlsSheet* sheet = getBook()->getSheet(std::clamp(sheetIndex, 0, getBook()->getSheetCount() - 1));
    if (sheet != m_sheet) {
        m_sheet = sheet;
        if (forceBookViewInfo && !newBook) {
            invalidateBookViewInfo();
        } else {
            invalidateSheetViewInfo();
        }
    }
    fixupBookViewInfo();
}

void xlsSSView::setModel(xlsBook* book)
{
    // The view hears of the book's changes (and holds a count of it) while it shows it.
    if (book != getBook()) {
        if (getBook() != nullptr) {
            getBook()->removeBookListener(this);
        }
        if (book != nullptr) {
            book->addBookListener(this);
        }
    }
    xlsView::setModel(book);
    m_bookViewInfo.reset();
    m_sheet = nullptr;
    m_modificationsTold = book != nullptr ? book->getModificationCount() : 0;
}

void xlsSSView::setSheet(xlsSheet* sheet)
{
    if (sheet == m_sheet) {
        fixupBookViewInfo();
        return;
    }
    if (m_sheet != nullptr) {
        saveViewInfo();
    }
    m_sheet = sheet;
    fixupBookViewInfo();
    invalidateSheetViewInfo();
}

void xlsSSView::setCurrentTab(int index)
{
    if (getBook() != nullptr && index >= 0 && index < getBook()->getSheetCount()) {
        setSheet(getBook()->getSheet(index));
        notifyViewUpdate();
    }
}

int xlsSSView::getCurrentTab() const { return m_sheet != nullptr ? m_sheet->getIndex() : 0; }

int xlsSSView::getTabCount() const { return getBook() != nullptr ? getBook()->getSheetCount() : 0; }

xlsBookViewInfo* xlsSSView::getBookViewInfo()
{
    if (m_bookViewInfo == nullptr && getBook() != nullptr) {
        m_bookViewInfo = std::make_unique<xlsBookViewInfo>(getBook(), nullptr);
        if (getBook()->getViewInfo() != nullptr) {
            m_bookViewInfo->copy(getBook()->getViewInfo());
        }
        invalidatePainter();
    }
    return m_bookViewInfo.get();
}

xlsSheetViewInfo* xlsSSView::getSheetViewInfo()
{
    if (m_sheetViewInfo == nullptr && m_sheet != nullptr) {
        m_sheetViewInfo = std::make_unique<xlsSheetViewInfo>(m_sheet, nullptr);
        if (m_sheet->getViewInfo() != nullptr) {
            m_sheetViewInfo->copy(m_sheet->getViewInfo());
        }
    }
    return m_sheetViewInfo.get();
}

void xlsSSView::invalidateSheetViewInfo()
{
    m_sheetViewInfo.reset();
    m_painterInvalid = true;
    invalidateFrame();
}

void xlsSSView::invalidatePainter()
{
    if (!m_painterInvalid && m_sheetViewInfo != nullptr) {
        m_sheetViewInfo->setTopRow(m_painter.getTopRow());
        m_sheetViewInfo->setLeftCol(m_painter.getLeftCol());
    }
    m_painterInvalid = true;
    invalidateFrame();
}

xlsSheetPainter* xlsSSView::getPainter()
{
    if (m_sheet == nullptr) {
        return nullptr;
    }
    if (m_painterInvalid) {
        m_painter.init(m_sheet, getSheetViewInfo());
        m_painter.setBounds(m_client.x, m_client.y, m_client.width, m_client.height);
        m_painterInvalid = false;
    }
    return &m_painter;
}

int32_t xlsSSView::getTopRow()
{
    if (m_painterInvalid) {
        return getSheetViewInfo() != nullptr ? getSheetViewInfo()->getTopRow() : 0;
    }
    return m_painter.getTopRow();
}

int32_t xlsSSView::getLeftCol()
{
    if (m_painterInvalid) {
        return getSheetViewInfo() != nullptr ? getSheetViewInfo()->getLeftCol() : 0;
    }
    return m_painter.getLeftCol();
}

bool xlsSSView::isBorder()
{
    xlsBookViewInfo* info = getBookViewInfo();
    return info == nullptr || info->isBorder();
}

void xlsSSView::setBounds(const xlsViewBounds& bounds)
{
    m_window = bounds;
    m_client = bounds;
    if (isBorder()) {
        m_client = {bounds.x + 1, bounds.y + 1, std::max(bounds.width - 2, 0), std::max(bounds.height - 2, 0)};
    }
    if (!m_painterInvalid) {
        m_painter.setBounds(m_client.x, m_client.y, m_client.width, m_client.height);
    }
    invalidateFrame();
}

void xlsSSView::layoutView()
{
    if (getAdapter() == nullptr) {
        return;
    }
    const xlsPixelRect bounds = getAdapter()->getBounds();
    setBounds({bounds.left, bounds.top, std::max(bounds.right - bounds.left + 1, 0),
               std::max(bounds.bottom - bounds.top + 1, 0)});
}

void xlsSSView::saveViewInfo()
{
    constexpr int32_t kTwipsPerPixel = 15;
    if (xlsBookViewInfo* book = getBookViewInfo()) {
        book->init4(m_window.x * kTwipsPerPixel, m_window.y * kTwipsPerPixel,
                    (m_window.x + m_window.width) * kTwipsPerPixel, (m_window.y + m_window.height) * kTwipsPerPixel);
        if (getBook()->getViewInfo() != nullptr) {
            getBook()->getViewInfo()->copy(book);
        }
    }
    if (m_sheetViewInfo != nullptr) {
        m_sheetViewInfo->setTopRow(getTopRow());
        m_sheetViewInfo->setLeftCol(getLeftCol());
        if (m_sheet->getViewInfo() != nullptr) {
            m_sheet->getViewInfo()->copy(m_sheetViewInfo.get());
        }
        saveGRSelections();
    }
}

void xlsSSView::saveGRSelections()
{
    xlsGRObjList* objects = m_sheet != nullptr ? m_sheet->getObjList() : nullptr;
    xlsSheetViewInfo* info = getSheetViewInfo();
    if (objects == nullptr || info == nullptr) {
        return;
    }
    for (xlsGRObject* object = objects->getFirstObj(); object != nullptr; object = object->getNextObject()) {
        object->setSelected(false);
    }
    const xlsSelection* selection = info->getSelection();
    for (int i = 0; selection != nullptr && i < selection->getObjectCount(); ++i) {
        if (xlsGRObject* object = selection->getObject(i)) {
            object->setSelected(true);
        }
    }
}

void xlsSSView::copyAll(xlsSSView* other)
{
    if (other == nullptr || getBook() == nullptr || other->getBook() == nullptr || other->getBook() == getBook()) {
        return;
    }
    getBook()->copy(other->getBook());
    // The view shows the sheet the copy's window settings name current.
    invalidateBookViewInfo();
    const xlsBookViewInfo* settings = getBook()->getViewInfo();
    setBook(getBook(), settings != nullptr ? settings->getCurrentSheet() : 0);
    getBookViewInfo();
    fixupBookViewInfo();
}

void xlsSSView::sheetsReplaced()
{
    // The old sheets are freed: nothing of them is saved or read on the way out, and a cut
    // waiting to be pasted has lost its source (its paste is a copy).
    g_pXlsBookCutSheet = nullptr;
    m_painter.clearObjs();
    const int current = m_bookViewInfo != nullptr ? m_bookViewInfo->getCurrentSheet() : 0;
    m_sheet = nullptr;
    invalidateSheetViewInfo();
    setBook(getBook(), current);
    // The scroll bars read the painter's lists whether it is current or not.
    getPainter();
}

void xlsSSView::prepareToClearBook()
{
    if (xlsController* controller = getController()) {
        controller->cancelEdit();
    }
    m_painter.clearObjs();
    if (xlsSheetViewInfo* info = m_sheetViewInfo.get(); info != nullptr && info->getSelection() != nullptr) {
        info->getSelection()->clearObjs();
    }
}

bool xlsSSView::startPaint(xlsWindowDC* dc, bool checkLayout)
{
    if (dc == nullptr) {
        return false;
    }
    ++m_paintNesting;
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        --m_paintNesting;
        return false;
    }
    if (m_paintNesting == 1) {
        painter->init(dc);
        painter->setHeadersShowSelection((getEditViewMode() & kEditMode) != 0);
        m_paintDC = dc;
        if (checkLayout) {
            painter->checkLayout();
        }
    }
    return true;
}

void xlsSSView::endPaint()
{
    if (m_paintNesting > 0 && --m_paintNesting == 0) {
        m_painter.unInit();
        m_paintDC = nullptr;
    }
}

void xlsSSView::paint(xlsWindowDC* dc, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!startPaint(dc, true)) {
        return;
    }
    xlsPixelRect area{x, y, x + w - 1, y + h - 1};
    xlsPixelRect bounds = m_client.pixels();
    if (!area.intersect(bounds).isEmpty()) {
        dc->saveClip();
        xlsPixelRect clip = area.intersect(bounds);
        dc->clipEx(clip.left, clip.top, clip.right, clip.bottom);
        m_frameMoved = paintFromLastFrame(dc, clip);
        if (!m_frameMoved) {
            m_painter.paint(clip.left, clip.top, clip.right - clip.left + 1, clip.bottom - clip.top + 1);
        }
        dc->restoreClip();
        updateViewImage(dc);
    }
    endPaint();
    if (isBorder() && m_window.width > 0 && m_window.height > 0) {
        xlsPen& pen = dc->getLineStyle();
        xlsPen kept = pen;
        pen.set(xlsPen::kSolid, kFrameColour, 0, false);
        dc->setNullFill();
        dc->rectangle(m_window.x, m_window.y, m_window.width, m_window.height);
        pen = kept;
    }
}

int xlsSSView::rangeToPixels(xlsWindowDC* dc, int32_t r1, int32_t c1, int32_t r2, int32_t c2, xlsPixelRect& out)
{
    if (!startPaint(dc, true)) {
        return -1;
    }
    int visibility = 0;
    if (m_painter.getRect(r1, c1, r2, c2, out, true, true)) {
        const xlsRCList& rows = m_painter.getRowList();
        const xlsRCList& cols = m_painter.getColList();
        bool whole = out.right <= cols.getEntriesEnd() && out.bottom <= rows.getEntriesEnd();
        visibility = whole ? 1 : 2;
    }
    endPaint();
    return visibility;
}

void xlsSSView::twipsToRC(xlsWindowDC* dc, int32_t x, int32_t y, int32_t& row, int32_t& col)
{
    row = col = -1;
    if (!startPaint(dc, true)) {
        return;
    }
    int32_t px = (x * dc->getLogPixelsX() + 720) / 1440;
    int32_t py = (y * dc->getLogPixelsY() + 720) / 1440;
    m_painter.getCellFromPos(px, py, row, col);
    if (px <= m_painter.getColList().getHeaderEnd()) {
        col = -1;
    }
    if (py <= m_painter.getRowList().getHeaderEnd()) {
        row = -1;
    }
    endPaint();
}
