// Scrolling the sheet: by pixels (panning with the finger) and by whole rows and columns.
// The lists are laid out again from their new first index; the next paint moves the last
// frame by what the content travelled.
#include <algorithm>

#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_trange.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_view.h"

namespace {

// The kinds of move scroll() takes.
constexpr int kForward = 1;
constexpr int kBack = 2;
constexpr int kToIndex = 601;

}  // namespace

int32_t xlsSheetPainter::LowestScrollIndex(bool rows) const
{
    const xlsRCList& list = rows ? m_rows : m_cols;
    int32_t lowest = list.getMinRC();
    if (m_viewInfo != nullptr) {
        int32_t frozen = rows ? m_viewInfo->getFixedRows() : m_viewInfo->getFixedCols();
        int32_t firstFrozen = rows ? m_viewInfo->getFixedRow1() : m_viewInfo->getFixedCol1();
        if (frozen > 0) {
            lowest = std::max(lowest, firstFrozen + frozen);
        }
    }
    return std::min(lowest, list.getMaxRC());
}

bool xlsSheetPainter::panList(bool rows, int32_t delta)
{
    xlsRCList& list = rows ? m_rows : m_cols;
    xlsSizer& sizer = rows ? static_cast<xlsSizer&>(m_rowSizer) : static_cast<xlsSizer&>(m_colSizer);
    const int32_t first = list.getFirstRC();
    const int32_t offset = list.getOffset();
    const int32_t highest = list.getMaxRC();
    int32_t index = first;
    int32_t newOffset = offset;
    if (delta <= 0) {
        // Towards higher indexes: whole sizes pass until what is left fits in one. An index
        // scrolled out to its last pixel passes too: none is left first with nothing shown.
        int64_t left = -int64_t{delta};
        int64_t size = sizer.getSize(index);
        int64_t base = offset;
        while (size - base <= left && !(left == 0 && size > 0)) {
            if (index >= highest) {
                left = 0;
                base = 0;
                break;
            }
            left -= size - base;
            ++index;
            size = sizer.getSize(index);
            base = 0;
        }
        newOffset = static_cast<int32_t>(index == first ? left + offset : left);
    } else {
        // Towards lower indexes, not before the lowest one the view may show first.
        const int32_t lowest = LowestScrollIndex(rows);
        int64_t left = int64_t{delta} - offset;
        int64_t size = 0;
        while (size < left) {
            if (index <= lowest) {
                left = size;
                break;
            }
            left -= size;
            --index;
            size = sizer.getSize(index);
        }
        newOffset = static_cast<int32_t>(size - left);
    }
    if (index >= highest) {
        index = highest;
        newOffset = 0;
    }
    if (index == first && newOffset == offset) {
        return false;
    }
    list.setNewOffset(newOffset);
    list.layoutFromStart(index);
    return true;
}

int64_t xlsSheetPainter::scrollDistance(bool rows, int32_t fromFirst, int32_t fromOffset)
{
    xlsRCList& list = rows ? m_rows : m_cols;
    xlsSizer& sizer = rows ? static_cast<xlsSizer&>(m_rowSizer) : static_cast<xlsSizer&>(m_colSizer);
    const int32_t first = list.getFirstRC();
    int64_t distance = int64_t{list.getOffset()} - fromOffset;
    for (int32_t i = std::min(first, fromFirst); i < std::max(first, fromFirst); ++i) {
        distance += (first > fromFirst ? 1 : -1) * int64_t{sizer.getSize(i)};
    }
    return distance;
}

bool xlsSheetPainter::scrollList(bool rows, int type, int32_t target)
{
    xlsRCList& list = rows ? m_rows : m_cols;
    const int32_t first = list.getFirstRC();
    switch (type) {
        case 1: target = first + 1; break;
        case 3: target = first - 1; break;
        case 4: target = list.getLastCompleteRC() + 1; break;
        case 5:
        case 601: break;
        case 2:
        default: target = type == 2 ? first - 1 : first; break;
    }
    target = std::clamp(target, LowestScrollIndex(rows), list.getMaxRC());
    int32_t current = type == 3 ? list.getLastCompleteRC() : first;
    if (target == current && list.getOffset() == 0) {
        return false;
    }
    list.setNewOffset(0);
    if (type == 3) {
        list.layoutFromEnd(target);
    } else {
        list.layoutFromStart(target);
    }
    return true;
}

bool xlsSSView::panningScroll(int32_t dx, int32_t dy)
{
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        return false;
    }
    painter->checkLayout();
    ListPlace cols;
    ListPlace rows;
    placesBeforeScroll(cols, rows);
    bool moved = painter->panList(false, dx);
    moved = painter->panList(true, dy) || moved;
    if (moved) {
        painter->checkLayout();
        afterScroll(cols, rows);
    }
    return moved;
}

bool xlsSSView::panningScroll(int32_t dx, int32_t dy, bool absoluteX, bool absoluteY)
{
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        return false;
    }
    painter->checkLayout();
    auto axis = [&](bool rows, int32_t delta, bool absolute) {
        if (delta == 0) {
            return false;
        }
        if (absolute) {
            const xlsRCList& list = rows ? painter->getRowList() : painter->getColList();
            return scroll(rows, kToIndex, list.getFirstRC() - delta, true);
        }
        return scroll(rows, delta < 0 ? kForward : kBack, 0, true);
    };
    const bool across = axis(false, dx, absoluteX);
    return axis(true, dy, absoluteY) || across;
}

bool xlsSSView::scroll(bool vertical, int type, int32_t index, bool layoutNow, bool invalidateAll)
{
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        return false;
    }
    painter->checkLayout();
    ListPlace cols;
    ListPlace rows;
    placesBeforeScroll(cols, rows);
    bool moved = painter->scrollList(vertical, type, index);
    if (moved && layoutNow) {
        painter->checkLayout();
        afterScroll(cols, rows);
    } else if (moved) {
        invalidateFrame();
    }
    if (invalidateAll) {
        invalidate();
    }
    return moved;
}

void xlsSSView::checkScroll(const xlsMouser* mouser, int32_t x, int32_t y)
{
    xlsSheetPainter* painter = getPainter();
    xlsSheetViewInfo* info = getSheetViewInfo();
    if (mouser == nullptr || painter == nullptr || info == nullptr || isPanning()) {
        return;
    }
    const xlsSelection* selection = info->getSelection();
    const xlsTRange* anchor = mouser->getScrollAnchor();
    if (anchor == nullptr && selection->getRangeCount() > 0) {
        anchor = &selection->getRange(0);
    }
    const xlsTRange start = anchor != nullptr ? *anchor : xlsTRange(0, 0);
    // Past the frozen part: back to the start when the drag began in the frozen part, else
    // on at the far edge. Over the frozen part or the header: back when it began scrolled.
    auto scrollAxis = [&](bool rows, int32_t at, int32_t anchorIndex) {
        const xlsRCList& list = rows ? painter->getRowList() : painter->getColList();
        const int32_t farEdge = rows ? m_client.y + m_client.height - 1 : m_client.x + m_client.width - 1;
        const bool fromFrozen = anchorIndex < painter->LowestScrollIndex(rows);
        if (at > list.getFrozenEnd()) {
            if (at < farEdge && fromFrozen) {
                scroll(rows, kToIndex, 0, true, true);
            } else if (at >= farEdge) {
                scroll(rows, kForward, 0, true, true);
            }
        } else if (!fromFrozen) {
            scroll(rows, kBack, 0, true, true);
        } else if (at >= farEdge) {
            scroll(rows, kForward, 0, true, true);
        }
    };
    if (mouser->isScrollX()) {
        scrollAxis(false, x, start.getCol1());
    }
    if (mouser->isScrollY()) {
        scrollAxis(true, y, start.getRow1());
    }
    invalidScrollPos();
}

bool xlsSSView::offsetScrollAndLayout()
{
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        return false;
    }
    const bool moved = painter->needsLayout();
    painter->checkLayout();
    if (moved) {
        afterScroll(m_colsBefore, m_rowsBefore);
        m_scrollPosInvalid = true;
    }
    return moved;
}

bool xlsSSView::scrollAndLayout()
{
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        return false;
    }
    for (xlsRCList* list : {&painter->getRowList(), &painter->getColList()}) {
        if (list->needsLayout()) {
            list->setNewOffset(0);
        }
    }
    return offsetScrollAndLayout();
}

bool xlsSSView::showCell(int32_t row, int32_t col)
{
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        return false;
    }
    painter->checkLayout();
    placesBeforeScroll(m_colsBefore, m_rowsBefore);
    bool moved = painter->getRowList().showRC(row) != 0;
    moved = painter->getColList().showRC(col) != 0 || moved;
    return moved && scrollAndLayout();
}

bool xlsSSView::showActiveCell()
{
    xlsSheetViewInfo* info = getSheetViewInfo();
    if (info == nullptr) {
        return false;
    }
    const xlsSelection* selection = info->getSelection();
    return showCell(selection->getActiveRow(), selection->getActiveCol());
}

void xlsSSView::setScrollValue()
{
    if (xlsSheetPainter* painter = getPainter()) {
        painter->getRowList().updateLastScrollRC();
        painter->getColList().updateLastScrollRC();
    }
    m_scrollPosInvalid = false;
}

void xlsSSView::invalidScrollPos()
{
    if (m_scrollPosInvalid) {
        setScrollValue();
    }
}
