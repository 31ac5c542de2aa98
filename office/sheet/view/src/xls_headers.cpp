// The column labels above the cells, the row labels beside them and the corner box.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_sheet_painter.h"

namespace {

constexpr int32_t kColumnTop = 0xF8F8F8;
constexpr int32_t kColumnBottom = 0xCDCDCD;
constexpr int32_t kRowBackground = 0x02DCDCDC;
constexpr int32_t kCorner = 0x02DCDCDC;
constexpr int32_t kSeparator = 0x027E7E74;
constexpr int32_t kLabel = 0x02000000;
constexpr int32_t kSelectedLabel = 0x02FFFFFF;
constexpr int32_t kSelectedColumnTop = 0xFBBB7D;
constexpr int32_t kSelectedColumnBottom = 0xEE9B4A;
constexpr int32_t kSelectedRow = 0x02F3A85F;
constexpr int32_t kSelectedEdge = 0x0203402E;
// The column header shades from its top to its bottom, the same all along the strip: shaded
// across, its look would hang on where the first column starts and move with every scroll.
constexpr int kShadeDownwards = 0;

// A row or column after a hidden one: its header marks the place with a double line.
bool AfterHidden(xlsSizer& sizer, int32_t index) { return index > 0 && sizer.getSize(index - 1) == 0; }

}  // namespace

int32_t xlsSheetPainter::LineColour(bool selected) const
{
    return selected && m_headersShowSelection ? kSelectedEdge : kSeparator;
}

void xlsSheetPainter::drawHdr(const xlsCharBuffer& text, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t colour1, int32_t colour2, const xlsPixelRect& clip)
{
    if (colour1 != -1 || colour2 != -1) {
        if (colour1 == colour2) {
            m_dc->fillWithColor(x1, y1, x2 - x1 + 1, y2 - y1 + 1, colour1);
        } else {
            m_dc->fillGradientColor(x1 + m_dc->getTranslateX(), y1 + m_dc->getTranslateY(),
                                    x2 + 1 + m_dc->getTranslateX(), y2 + 1 + m_dc->getTranslateY(), colour1, colour2,
                                    kShadeDownwards);
        }
    }
    if (text.getLength() > 0) {
        xlsPixelRect rect{x1, y1, x2, y2};
        xlsPixelRect within = clip.isEmpty() ? rect : rect.intersect(clip);
        m_dc->drawText(text, rect, xlsWindowDC::kAlignCentre | xlsWindowDC::kMiddle, &within);
    }
}

xlsPixelRect xlsSheetPainter::LabelClip(const xlsRCList& list, int entry)
{
    // A scrolling row or column partly scrolled under the frozen ones keeps its label out of
    // their header; the frozen ones clip nothing.
    constexpr int32_t kFar = 32000;
    if (entry < list.getFrozenEntryCount()) {
        return {};
    }
    const int32_t from = list.getFrozenEnd() + 1;
    return &list == &m_cols ? xlsPixelRect{from, -kFar, kFar, kFar} : xlsPixelRect{-kFar, from, kFar, kFar};
}

void xlsSheetPainter::PaintLineAfterHidden(xlsRCList& list, int entry, int32_t from, int32_t to, bool selected)
{
    // The line straddles the edge between the hidden ones and this one. Partly scrolled under
    // the frozen ones it is clipped as the label is: drawn into their header it would stay
    // there in a frame kept across the next scroll, which repaints no frozen header.
    const int32_t edge = list.getCell(entry)->start;
    int32_t first = edge - 1;
    if (entry >= list.getFrozenEntryCount()) {
        first = std::max(first, list.getFrozenEnd() + 1);
    }
    if (first > edge) {
        return;
    }
    const int32_t across = to - from + 1;
    const int32_t along = edge - first + 1;
    if (&list == &m_cols) {
        m_dc->fillWithColor(first, from, along, across, LineColour(selected));
    } else {
        m_dc->fillWithColor(from, first, across, along, LineColour(selected));
    }
}

void xlsSheetPainter::PaintLinesAfterHidden(xlsRCList& list, int first, int last, int32_t from, int32_t to)
{
    // The entry just past the painted ones counts too: its line reaches one pixel back into
    // them, which a strip painted up to it has just covered with their header.
    const bool rows = &list == &m_rows;
    xlsViewSizer& sizer = rows ? m_rowSizer : m_colSizer;
    const int end = std::min(last + 1, list.getEntryCount() - 1);
    for (int i = first; i <= end; ++i) {
        const int32_t index = list.getCell(i)->index;
        if (AfterHidden(sizer, index)) {
            PaintLineAfterHidden(list, i, from, to, isSelectedRCHeader(index, rows));
        }
    }
}

xlsFont xlsSheetPainter::headerFont()
{
    // One label font for both headers: the book's first, made smaller while it is taller
    // than the column header or the last row's label wider than the row header. The last
    // row laid out counts and the headers shown, not the last row and the headers painted
    // now: a strip painted after a scroll takes the font of the frame around it.
    xlsFont font;
    if (const xlsFont* first = m_book->getFont(0)) {
        font = *first;
    }
    if (m_dc == nullptr || (!m_showRowHeaders && !m_showColHeaders)) {
        return font;
    }
    const int32_t columnHeaderHeight = m_rows.getHeaderEnd() - m_bounds.top;
    const int32_t rowHeaderWidth = m_cols.getHeaderEnd() - m_bounds.left;
    xlsCharBuffer label;
    if (m_showRowHeaders && m_rows.getEntryCount() > 0) {
        xlsBook::formatRowNr(m_rows.getCell(m_rows.getEntryCount() - 1)->index, label);
    }
    auto tooLarge = [&] {
        selectFont(&font);
        const bool tooTall = m_showColHeaders && m_dc->getLineHeight() > columnHeaderHeight;
        const bool tooWide = m_showRowHeaders && m_dc->getTextExtentExact(label, 0, label.getLength()) > rowHeaderWidth;
        return tooTall || tooWide;
    };
    while (tooLarge() && font.m_height > 10) {
        font.m_height -= 10;
    }
    deselectFont();
    return font;
}

bool xlsSheetPainter::isSelectedRCHeader(int32_t index, bool isRow) const
{
    const xlsSelection* selection = m_viewInfo != nullptr ? m_viewInfo->getSelection() : nullptr;
    if (selection == nullptr) {
        return false;
    }
    for (int i = 0; i < selection->getRangeCount(); ++i) {
        const xlsTRange& range = selection->getRange(i);
        const int32_t first = isRow ? range.getRow1() : range.getCol1();
        const int32_t last = isRow ? range.getRow2() : range.getCol2();
        if (index >= first && index <= last) {
            return true;
        }
    }
    return false;
}

void xlsSheetPainter::PaintHeaderCell(const xlsCharBuffer& label, const xlsPixelRect& cell, bool isRow, bool selected,
                                      const xlsPixelRect& clip)
{
    if (!selected || !m_headersShowSelection) {
        drawHdr(label, cell.left, cell.top, cell.right - 1, cell.bottom - 1, -1, -1, clip);
        if (isRow) {
            m_dc->fillWithColor(cell.left, cell.bottom, cell.right - cell.left + 1, 1, kSeparator);
        } else {
            m_dc->fillWithColor(cell.right, cell.top, 1, cell.bottom - cell.top + 1, kSeparator);
        }
        return;
    }
    // The selected look fills the whole cell, so a scrolling one keeps it out of the
    // frozen part's header as it does its label.
    const bool clipped = !clip.isEmpty();
    if (clipped && m_dc->narrowClip(clip) == 2) {
        m_dc->restoreClip();
        return;
    }
    m_dc->setTextColor(kSelectedLabel);
    const int32_t width = cell.right - cell.left;
    const int32_t height = cell.bottom - cell.top;
    if (isRow) {
        drawHdr(label, cell.left, cell.top, cell.right, cell.bottom, kSelectedRow, kSelectedRow, clip);
        m_dc->fillWithColor(cell.left, cell.top - 1, width + 1, 1, kSelectedEdge);
        m_dc->fillWithColor(cell.left, cell.bottom, width + 1, 1, kSelectedEdge);
        m_dc->fillWithColor(cell.right, cell.top, 1, height, kSelectedEdge);
    } else {
        drawHdr(label, cell.left, cell.top, cell.right, cell.bottom, kSelectedColumnTop, kSelectedColumnBottom, clip);
        m_dc->fillWithColor(cell.left - 1, cell.top, 1, height + 1, kSelectedEdge);
        m_dc->fillWithColor(cell.right, cell.top, 1, height + 1, kSelectedEdge);
        m_dc->fillWithColor(cell.left, cell.bottom, width, 1, kSelectedEdge);
    }
    m_dc->setTextColor(kLabel);
    if (clipped) {
        m_dc->restoreClip();
    }
}

bool xlsSheetPainter::paintHeader(int firstRowEntry, int lastRowEntry, int firstColEntry, int lastColEntry,
                                  bool paintRowHeader, bool paintColHeader)
{
    int32_t xh = m_cols.getHeaderEnd();
    int32_t yh = m_rows.getHeaderEnd();
    int32_t ox = m_bounds.left;
    int32_t oy = m_bounds.top;
    xlsFont font = headerFont();
    xlsCharBuffer label;
    selectFont(&font);
    m_dc->setTextColor(kLabel);
    if (paintColHeader && firstColEntry <= lastColEntry) {
        int32_t start = m_cols.getCell(firstColEntry)->start;
        int32_t end = m_cols.getCell(lastColEntry)->end;
        drawHdr(xlsCharBuffer(), start, oy, end, yh, kColumnTop, kColumnBottom);
        m_dc->fillWithColor(xh, yh, end - xh + 1, 1, kSeparator);
        for (int c = firstColEntry; c <= lastColEntry; ++c) {
            const xlsRCListEntry* entry = m_cols.getCell(c);
            label.clear();
            BString own = m_sheet->getColText(entry->index);
            if (own.length() > 0) {
                label.init(own);
            } else {
                xlsBook::formatColNr(entry->index, label);
            }
            const bool selected = isSelectedRCHeader(entry->index, false);
            PaintHeaderCell(label, {entry->start, oy, entry->end, yh}, false, selected, LabelClip(m_cols, c));
        }
        PaintLinesAfterHidden(m_cols, firstColEntry, lastColEntry, oy, yh);
    }
    if (paintRowHeader && firstRowEntry <= lastRowEntry) {
        int32_t start = m_rows.getCell(firstRowEntry)->start;
        int32_t end = m_rows.getCell(lastRowEntry)->end;
        drawHdr(xlsCharBuffer(), ox, start, xh, end, kRowBackground, kRowBackground);
        m_dc->fillWithColor(xh, yh, 1, end - yh + 1, kSeparator);
        for (int r = firstRowEntry; r <= lastRowEntry; ++r) {
            const xlsRCListEntry* entry = m_rows.getCell(r);
            label.clear();
            BString own = m_sheet->getRowText(entry->index);
            if (own.length() > 0) {
                label.init(own);
            } else {
                xlsBook::formatRowNr(entry->index, label);
            }
            const bool selected = isSelectedRCHeader(entry->index, true);
            PaintHeaderCell(label, {ox, entry->start, xh, entry->end}, true, selected, LabelClip(m_rows, r));
        }
        PaintLinesAfterHidden(m_rows, firstRowEntry, lastRowEntry, ox, xh);
    }
    deselectFont();
    if (xh > ox && yh > oy) {
        label.init(m_sheet->getTopLeftText());
        drawHdr(label, ox, oy, xh - 1, yh - 1, kCorner, kCorner);
        m_dc->fillWithColor(ox, yh, xh - ox + 1, 1, kSeparator);
        m_dc->fillWithColor(xh, oy, 1, yh - oy + 1, kSeparator);
    }
    return true;
}
