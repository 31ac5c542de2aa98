// What the view answers of its state: layout needs, scroll limits, the selection's presence
// and the active cell's format, and the book view's current sheet.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

constexpr int kNoSelection = 35;

}  // namespace

void xlsSSView::invalidateBookViewInfo()
{
    m_bookViewInfo.reset();
    invalidateSheetViewInfo();
}

void xlsSSView::fixupBookViewInfo()
{
    if (m_sheet == nullptr || m_bookViewInfo == nullptr || getBook() == nullptr) {
        return;
    }
    const int index = m_sheet->getIndex();
    if (!m_bookViewInfo->isSheetSelected(index)) {
        m_bookViewInfo->setOneSheetSelected(index);
    }
    m_bookViewInfo->setCurrentSheet(index);
    m_bookViewInfo->shrinkSheetsSelected(getBook()->getSheetCount());
}

bool xlsSSView::isActive() const { return getAdapter() != nullptr && getAdapter()->isActive(); }

bool xlsSSView::ShownBySetting(int setting) const
{
    constexpr int kShown = 1;
    constexpr int kWhileActive = 2;
    return setting == kShown || (setting == kWhileActive && isActive());
}

bool xlsSSView::isShowHScrollbar()
{
    const xlsSheetViewInfo* info = getSheetViewInfo();
    return info != nullptr && ShownBySetting(info->getShowHScrollbar());
}

bool xlsSSView::isShowVScrollbar()
{
    const xlsSheetViewInfo* info = getSheetViewInfo();
    return info != nullptr && ShownBySetting(info->getShowVScrollbar());
}

bool xlsSSView::updateShowSelections()
{
    const xlsSheetViewInfo* info = getSheetViewInfo();
    const bool shown = info != nullptr && ShownBySetting(info->getShowSelections());
    if (shown != m_showSelections) {
        m_showSelections = shown;
        SetSelectionInvalid();
    }
    return shown;
}

void xlsSSView::SetSelectionInvalid()
{
    // The highlight, its frame and handles where they were last shown, and where they come.
    xlsSelectionRgn last = m_selectionRgn;
    calcSelectionRgn();
    for (const xlsSelectionRgn* region : {&last, &m_selectionRgn}) {
        for (const xlsPixelRect& part : {region->bounds, region->fillHandle, region->headerHandle}) {
            if (!part.isEmpty()) {
                invalidate(xlsPixelRect{part.left - kFrameWidth, part.top - kFrameWidth, part.right + kFrameWidth,
                                        part.bottom + kFrameWidth});
            }
        }
    }
}

bool xlsSSView::isValidMode(int mode) { return (mode >= 0 && mode <= 9) || mode == 101 || mode == 102; }

bool xlsSSView::needsLayout() { return needsRowLayout() || needsColLayout(); }

xlsRCList* xlsSSView::LaidOutList(bool rows)
{
    xlsSheetPainter* painter = m_painterInvalid ? nullptr : getPainter();
    return painter == nullptr ? nullptr : rows ? &painter->getRowList() : &painter->getColList();
}

bool xlsSSView::needsRowLayout()
{
    const xlsRCList* list = LaidOutList(true);
    return list == nullptr || list->needsLayout();
}

bool xlsSSView::needsColLayout()
{
    const xlsRCList* list = LaidOutList(false);
    return list == nullptr || list->needsLayout();
}

int32_t xlsSSView::getFirstScrollRow() { return ScrollLimit(true, false); }

int32_t xlsSSView::getFirstScrollCol() { return ScrollLimit(false, false); }

int32_t xlsSSView::getLastScrollRow() { return ScrollLimit(true, true); }

int32_t xlsSSView::getLastScrollCol() { return ScrollLimit(false, true); }

int32_t xlsSSView::ScrollLimit(bool rows, bool last)
{
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        return 0;
    }
    const xlsRCList& list = rows ? painter->getRowList() : painter->getColList();
    return last ? list.getLastScrollRC() : list.getMinRC();
}

int xlsSSView::checkAtLeastOneSelection()
{
    xlsSheetViewInfo* info = getSheetViewInfo();
    const xlsSelection* selection = info != nullptr ? info->getSelection() : nullptr;
    const int ranges = selection != nullptr ? selection->getRangeCount() : 0;
    if (ranges == 0) {
        xlsLocal::showExceptionMessage(kNoSelection);
    }
    return ranges;
}

const xlsSSFormat* xlsSSView::getCurFormat()
{
    xlsSheetViewInfo* info = getSheetViewInfo();
    const xlsSelection* selection = info != nullptr ? info->getSelection() : nullptr;
    if (selection == nullptr || m_sheet == nullptr) {
        return nullptr;
    }
    const int row = selection->getActiveRow();
    const int col = selection->getActiveCol();
    if (const xlsCell* cell = m_sheet->getCell(row, col)) {
        if (const xlsSSFormat* format = getBook()->getFormat(cell)) {
            return format;
        }
    }
    return m_sheet->getTmpFormat(row, col, 0);
}

int xlsSSView::rangeToTwips(xlsWindowDC* dc, int32_t r1, int32_t c1, int32_t r2, int32_t c2, xlsPixelRect& out)
{
    const int visibility = rangeToPixels(dc, r1, c1, r2, c2, out);
    if (visibility <= 0) {
        return visibility;
    }
    const int64_t dpiX = std::max(dc->getLogPixelsX(), 1);
    const int64_t dpiY = std::max(dc->getLogPixelsY(), 1);
    auto twips = [](int32_t pixels, int64_t dpi) { return static_cast<int32_t>(int64_t{pixels} * 1440 / dpi); };
    out = {twips(out.left, dpiX), twips(out.top, dpiY), twips(out.right, dpiX), twips(out.bottom, dpiY)};
    return visibility;
}

int xlsSSView::objectPosToTwips(xlsWindowDC* dc, double row1, double col1, double row2, double col2, xlsPixelRect& out)
{
    auto index = [](double at) { return static_cast<int32_t>(std::clamp(at, -1.0, 2147483647.0)); };
    const int visibility = rangeToTwips(dc, index(row1), index(col1), index(row2), index(col2), out);
    if (visibility > 0) {
        out.right -= out.left;
        out.bottom -= out.top;
    }
    return visibility;
}

xlsMouser* xlsSSView::getMouser() const
{
    xlsController* controller = getController();
    return controller != nullptr ? controller->curMouser() : nullptr;
}
