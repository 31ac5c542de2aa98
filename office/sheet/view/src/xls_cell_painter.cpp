// The paint pipeline and one row of cells: fills, merged ranges, the text of each cell with
// its alignment, overflow into empty neighbours and the "#" of numbers that do not fit.
#include <algorithm>
#include <cstdlib>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_sheet_painter.h"

namespace {

constexpr int kGeneral = 0;
constexpr int kLeft = 1;
constexpr int kCentre = 2;
constexpr int kRight = 3;
constexpr int kFill = 4;
constexpr int kJustify = 5;
constexpr int kMaxShown = 255;

}  // namespace

bool xlsSheetPainter::FlowsRight(const xlsSSFormat* format)
{
    int a = format->getHorizontalAlignment();
    return !format->isWrap() && (a == kGeneral || a == kLeft || a == kCentre || a == kCentreAcross);
}

bool xlsSheetPainter::FlowsLeft(const xlsSSFormat* format)
{
    int a = format->getHorizontalAlignment();
    return !format->isWrap() && (a == kCentre || a == kRight || a == kCentreAcross);
}

const xlsMergedCells* xlsSheetPainter::getMergedCells(int32_t row, int32_t col) const
{
    return m_sheet->getMergedCells(row, col);
}

const xlsMergedCells* xlsSheetPainter::getMergedCells(int index) const { return m_sheet->getMergedCells(index); }

int xlsSheetPainter::getMergedCellSize() const { return m_sheet->getMergeCellSize(); }

bool xlsSheetPainter::isValueCell(const xlsCell* cell) { return cell != nullptr && cell->isValue(); }

const xlsSSFormat* xlsSheetPainter::getPaintFormat(const xlsRow* row, int32_t rowIndex, int32_t col)
{
    const xlsCell* cell = row != nullptr ? row->getCell(col) : nullptr;
    if (cell != nullptr) {
        if (const xlsSSFormat* format = m_book->getFormat(cell)) {
            return format;
        }
    }
    return m_sheet->getTmpFormat(rowIndex, col, 0);
}

xlsPixelRect xlsSheetPainter::CellRect(int rowEntry, int colEntry)
{
    const xlsRCListEntry* row = m_rows.getCell(rowEntry);
    const xlsRCListEntry* col = m_cols.getCell(colEntry);
    return {col->start, row->start, col->end, row->end};
}

xlsPixelRect xlsSheetPainter::MergedRect(const xlsTRange& range, int rowEntry, int colEntry)
{
    // The whole range, the parts scrolled out included: its text keeps its place while the
    // sheet scrolls.
    xlsPixelRect rect = CellRect(rowEntry, colEntry);
    auto reach = [](xlsRCList& list, xlsSizer& sizer, int entry, int32_t first, int32_t last, int32_t& start,
                    int32_t& end) {
        int n = entry;
        while (n > 0 && list.getCell(n - 1)->index >= first && list.getCell(n - 1)->index < list.getCell(n)->index) {
            --n;
        }
        start = list.getCell(n)->start - SizeBetween(sizer, first, list.getCell(n)->index - 1);
        end += SizeBetween(sizer, list.getCell(entry)->index + 1, last);
    };
    reach(m_rows, m_rowSizer, rowEntry, range.getRow1(), range.getRow2(), rect.top, rect.bottom);
    reach(m_cols, m_colSizer, colEntry, range.getCol1(), range.getCol2(), rect.left, rect.right);
    return rect;
}

void xlsSheetPainter::FillRun(const xlsPixelRect& rect, int32_t colour)
{
    m_dc->fillWithColor(rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1, colour);
}

void xlsSheetPainter::fillCell(int32_t left, int32_t top, int32_t right, int32_t bottom, const xlsSSFormat* format)
{
    const xlsFill* fill = format != nullptr ? m_book->getFill(format->getFillIndex()) : nullptr;
    if (fill == nullptr || fill->getPattern() == 0) {
        m_dc->fillWithColor(left, top, right - left + 2, bottom - top + 2,
                            m_viewInfo != nullptr ? m_viewInfo->getBackColor() : kWhite);
        return;
    }
    xlsBrush& style = m_dc->getFillStyle();
    style.setPattern(fill->getPattern());
    style.setFillColor(fill->getForeground());
    style.setPatternColor(fill->getBackground());
    m_dc->patCopy(left, top, right - left + 2, bottom - top + 2);
    style.setPattern(0);
}

namespace {

bool HasPattern(const xlsBook* book, const xlsSSFormat* format)
{
    const xlsFill* fill = format != nullptr ? book->getFill(format->getFillIndex()) : nullptr;
    return fill != nullptr && fill->getPattern() != 0;
}

}  // namespace

xlsSheetPainter::CellText xlsSheetPainter::LayoutText(const xlsCell* cell, const xlsSSFormat* format,
                                                      const xlsPixelRect& rect)
{
    CellText out;
    m_buffer.clear();
    m_buffer.resetFormat();
    if (cell == nullptr || !cell->isValue() || format == nullptr) {
        return out;
    }
    bool hideZero = m_viewInfo != nullptr && !m_viewInfo->isShowZeroValues() && cell->isZero();
    if (!hideZero) {
        cell->getFormattedText(&m_buffer, nullptr);
    }
    if (m_buffer.getLength() == 0) {
        return out;
    }
    xlsFont* font = m_book->getFont(format);
    selectFont(font);
    out.present = true;
    out.numeric = cell->isNumber() || (cell->getType() == xlsValue::kLogical && m_sheet->isLogicalShownAsNumeric());
    int alignment = format->getHorizontalAlignment();
    switch (alignment) {
        case kGeneral: out.flags = cell->isText() ? 1 : (out.numeric ? 4 : 2); break;
        case kLeft: out.flags = 1; break;
        case kRight: out.flags = 4; break;
        case kJustify: out.flags = 9; break;
        default: out.flags = 2; break;
    }
    out.wraps = format->isWrap() || alignment == kJustify;
    // Rich text is drawn by the page painter, which only the frame's painting has.
    out.rich = xlsWindowDC::HasRichText(cell) && m_dc->getPainter() != nullptr;
    int32_t available = std::min(rect.right - rect.left, 30000) - 3 - m_dc->getTextWidth(BChar(u' '));
    int32_t width =
        out.rich ? RichTextWidth(cell, format) : m_dc->getTextExtentExact(m_buffer, 0, m_buffer.getLength());
    if (!out.wraps) {
        if (available < width && out.numeric && m_buffer.hasGeneralNumber()) {
            while (available < width && m_buffer.shrinkGeneralFormattedString()) {
                width = m_dc->getTextExtentExact(m_buffer, 0, m_buffer.getLength());
            }
        }
        if (alignment == kFill && width > 0) {
            xlsCharBuffer copy(m_buffer.toString());
            int32_t copyWidth = width;
            while (m_buffer.getLength() + copy.getLength() <= kMaxShown && available >= width + copyWidth) {
                m_buffer.append(copy.toString());
                width += copyWidth;
            }
        }
        if (out.numeric && available < width) {
            // A number that does not fit shows "#" across its cell, centred.
            int32_t cellWidth = rect.right - rect.left;
            m_buffer.clear();
            int32_t hash = std::max(m_dc->getTextWidth(BChar(u'#')), 1);
            width = 0;
            while (m_buffer.getLength() < kMaxShown && width + hash + 4 < cellWidth) {
                m_buffer.append(BString(BChar(u'#')));
                width += hash;
            }
            out.flags = 2;
        }
    }
    if (out.flags == 1 || out.flags == 9) {
        out.left = rect.left + 2;
        out.right = out.left + width - 1;
    } else if (out.flags == 4) {
        out.right = rect.right - 3;
        out.left = rect.right - 2 - width;
        if (font != nullptr && font->m_italic) {
            out.left -= m_dc->getAscent() / 3;
            out.right -= m_dc->getAscent() / 3;
        }
    } else {
        out.left = rect.left + (rect.right - rect.left + 1) / 2 - width / 2;
        out.right = out.left + width - 1;
    }
    const int32_t d = m_dc->getDescent() * 2 / 3;
    switch (format->getVerticalAlignment()) {
        case 1: out.y = std::max(Midpoint(rect.top, rect.bottom) - m_dc->getAscent() / 2, rect.top + d); break;
        case 2: out.y = m_dc->BottomAlignedTop(rect.top, rect.bottom, 1); break;
        default: out.y = rect.top + d; break;
    }
    // The top margin gives way before the tails do: in a new book's 17-pixel rows a top or
    // centred line would otherwise hang its descenders on the gridline.
    out.y = std::max(std::min(out.y, rect.bottom - m_dc->getLineHeight()), rect.top);
    out.colour = m_buffer.hasColour() ? m_buffer.getColour() : (font != nullptr ? font->m_colour : 0);
    out.overflows = !out.wraps && !out.numeric && alignment != kFill;
    if (alignment == kFill) {
        out.left = std::max(out.left, rect.left);
        out.right = std::min(out.right, rect.right);
    }
    return out;
}

int xlsSheetPainter::OverflowEnd(int32_t row, const xlsRow* rowObject, int colEntry, int lastColEntry,
                                 int32_t textRight)
{
    // The walk ends where the text ends: a long text never makes the row scan its grid.
    int end = colEntry;
    while (end < lastColEntry && textRight > m_cols.getCell(end)->end) {
        int32_t next = m_cols.getCell(end + 1)->index;
        const xlsCell* cell = rowObject != nullptr ? rowObject->getCell(next) : nullptr;
        if (isValueCell(cell) || getMergedCells(row, next) != nullptr) {
            break;
        }
        ++end;
    }
    return end;
}

int xlsSheetPainter::OverflowStart(int32_t row, const xlsRow* rowObject, int colEntry, int firstColEntry,
                                   int32_t textLeft)
{
    int start = colEntry;
    while (start > firstColEntry && textLeft < m_cols.getCell(start)->start) {
        int32_t previous = m_cols.getCell(start - 1)->index;
        const xlsCell* cell = rowObject != nullptr ? rowObject->getCell(previous) : nullptr;
        if (isValueCell(cell) || getMergedCells(row, previous) != nullptr) {
            break;
        }
        --start;
    }
    return start;
}

void xlsSheetPainter::ClearPassedCells(int32_t row, const xlsRow* rowObject, int32_t top, int32_t bottom, int first,
                                       int last, int filled)
{
    for (int c = first; c <= last; ++c) {
        if (c == filled) {
            continue;
        }
        const xlsRCListEntry* column = m_cols.getCell(c);
        const xlsSSFormat* passedFormat = getPaintFormat(rowObject, row, column->index);
        if (HasPattern(m_book, passedFormat)) {
            fillCell(column->start, top, column->end - 1, bottom - 1, passedFormat);
        }
    }
    // No gridline crosses the text: the lines between the cells it covers go.
    for (int c = first; c < last; ++c) {
        ClearGridlineAfter(row, rowObject, top, bottom, c, m_cols.getCell(c + 1)->index);
    }
}

void xlsSheetPainter::ClearGridlineOnward(int32_t row, const xlsRow* rowObject, int32_t top, int32_t bottom,
                                          int colEntry, int last, int32_t textRight)
{
    // The painted columns may end before the pane does: a text running on past the last of
    // them crosses its right gridline too.
    const int frozen = m_cols.getFrozenEntryCount();
    const int paneLast = colEntry < frozen ? frozen - 1 : m_cols.getEntryCount() - 1;
    if (last < paneLast && OverflowEnd(row, rowObject, last, paneLast, textRight) > last) {
        ClearGridlineAfter(row, rowObject, top, bottom, last, m_cols.getCell(last + 1)->index);
    }
}

void xlsSheetPainter::ClearGridlineAfter(int32_t row, const xlsRow* rowObject, int32_t top, int32_t bottom,
                                         int colEntry, int32_t nextCol)
{
    const xlsRCListEntry* entry = m_cols.getCell(colEntry);
    const xlsSSFormat* right = getPaintFormat(rowObject, row, nextCol);
    if (!HasPattern(m_book, right)) {
        FillRun({entry->end, top, entry->end, bottom - 1}, m_viewInfo != nullptr ? m_viewInfo->getBackColor() : kWhite);
    }
}

int xlsSheetPainter::PaintCellText(int32_t row, const xlsRow* rowObject, int colEntry, int firstColEntry,
                                   int lastColEntry, const xlsPixelRect& rect, const xlsCell* cell,
                                   const xlsSSFormat* format, bool merged)
{
    CellText text = LayoutText(cell, format, rect);
    if (!text.present || m_buffer.getLength() == 0) {
        deselectFont();
        return colEntry;
    }
    m_dc->setTextColor(text.colour);
    xlsPixelRect section = m_dc->getClipRect();
    if (text.wraps) {
        int flags = text.flags | xlsWindowDC::kWrap;
        int vertical = format->getVerticalAlignment();
        flags |= vertical == 1 ? xlsWindowDC::kMiddle : (vertical == 2 ? xlsWindowDC::kBottom : 0);
        xlsPixelRect inner{rect.left + 2, rect.top, rect.right - 1, rect.bottom};
        // The lines cut at the cell's bottom stop above its gridline.
        xlsPixelRect clip = xlsPixelRect{rect.left, rect.top, rect.right, rect.bottom - 1}.intersect(section);
        if (text.rich) {
            m_dc->drawCellTexts(cell, inner, clip, format->getFontIndex(), flags);
        } else {
            m_dc->drawText(m_buffer, inner, flags, &clip);
        }
        deselectFont();
        return colEntry;
    }
    // A line taller than its row is cut above the gridline.
    xlsPixelRect reach{rect.left, rect.top, rect.right, rect.bottom - 1};
    int last = colEntry;
    if (!merged && text.overflows && (text.left < rect.left || text.right > rect.right)) {
        last = OverflowEnd(row, rowObject, colEntry, lastColEntry, text.right);
        int first = OverflowStart(row, rowObject, colEntry, firstColEntry, text.left);
        ClearPassedCells(row, rowObject, rect.top, rect.bottom, first, last, colEntry);
        ClearGridlineOnward(row, rowObject, rect.top, rect.bottom, colEntry, last, text.right);
        reach.left = m_cols.getCell(first)->start;
        reach.right = m_cols.getCell(last)->end;
    }
    DrawShownText(cell, format, text, rect, reach.intersect(section));
    deselectFont();
    return last;
}

int xlsSheetPainter::PaintEnteringText(int32_t row, const xlsRow* rowObject, int colEntry, int firstColEntry,
                                       int lastColEntry, const xlsPixelRect& rect, int32_t lastUsed, bool fromLeft)
{
    // The nearest value cell beyond the painted ones on that side, not beyond the farthest
    // source; the empty columns between count for its place.
    const int32_t col = m_cols.getCell(colEntry)->index;
    const int32_t step = fromLeft ? -1 : 1;
    int32_t position = fromLeft ? rect.left : rect.right + 1;
    int32_t nextShown = -1;  // the first shown column on the source's side
    for (int32_t k = col + step;
         k >= 0 && (fromLeft || k <= lastUsed) && std::abs(position - rect.left) < kFarthestSource; k += step) {
        const int32_t size = m_colSizer.getSize(k);
        position += fromLeft ? -size : 0;
        const int32_t start = position;
        position += fromLeft ? 0 : size;
        if (size == 0 || k > lastUsed) {
            continue;
        }
        nextShown = nextShown < 0 ? k : nextShown;
        const xlsCell* source = rowObject != nullptr ? rowObject->getCell(k) : nullptr;
        if (getMergedCells(row, k) != nullptr) {
            return colEntry;
        }
        if (!isValueCell(source)) {
            continue;
        }
        const xlsSSFormat* sourceFormat = getPaintFormat(rowObject, row, k);
        int first = colEntry;
        int last = colEntry;
        if (source->isText() && (fromLeft ? FlowsRight(sourceFormat) : FlowsLeft(sourceFormat))) {
            xlsPixelRect sourceRect{start, rect.top, start + size - 1, rect.bottom};
            CellText text = LayoutText(source, sourceFormat, sourceRect);
            if (text.present && (fromLeft ? text.right >= rect.left : text.left <= rect.right)) {
                // As where the source itself is painted: the cells it passes filled first,
                // no gridline across it.
                if (fromLeft) {
                    last = OverflowEnd(row, rowObject, colEntry, lastColEntry, text.right);
                    ClearGridlineOnward(row, rowObject, rect.top, rect.bottom, colEntry, last, text.right);
                } else {
                    first = OverflowStart(row, rowObject, colEntry, firstColEntry, text.left);
                }
                ClearPassedCells(row, rowObject, rect.top, rect.bottom, first, last, colEntry);
                if (!fromLeft) {
                    ClearGridlineAfter(row, rowObject, rect.top, rect.bottom, colEntry, nextShown);  // toward it
                }
                m_dc->setTextColor(text.colour);
                xlsPixelRect clip{m_cols.getCell(first)->start, rect.top, m_cols.getCell(last)->end, rect.bottom};
                DrawShownText(source, sourceFormat, text, sourceRect, clip.intersect(m_dc->getClipRect()));
            }
        }
        deselectFont();
        return last;
    }
    return colEntry;
}

void xlsSheetPainter::DrawShownText(const xlsCell* cell, const xlsSSFormat* format, const CellText& text,
                                    const xlsPixelRect& rect, const xlsPixelRect& clip)
{
    if (text.rich) {
        m_dc->drawCellTexts(cell, rect, clip, format->getFontIndex(), text.flags | xlsWindowDC::kNoHeightLimit);
        return;
    }
    m_dc->textOut(text.left, text.y, true, clip, m_buffer, 0, m_buffer.getLength());
}

int32_t xlsSheetPainter::RichTextWidth(const xlsCell* cell, const xlsSSFormat* format)
{
    const BArray<KDWxlsFormatInfo>& runs = *cell->getFormatInfo();
    xlsPixelRect extent{0, 0, 0, 0};
    m_dc->getLayoutTexts(m_buffer, runs.at(0), static_cast<int>(runs.count()), extent, format->getFontIndex(),
                         xlsWindowDC::kNoHeightLimit);
    return static_cast<int32_t>(int64_t{extent.right - extent.left} * m_dc->getZoom() / 100);
}

bool xlsSheetPainter::PaintMerged(int32_t row, int rowEntry, int lastRowEntry, int colEntry, int lastColEntry,
                                  int32_t col)
{
    const xlsMergedCells* range = getMergedCells(row, col);
    if (range == nullptr) {
        return false;
    }
    // Painted once, at its last row and column among the painted entries.
    if (rowEntry < lastRowEntry && m_rows.getCell(rowEntry + 1)->index <= range->getRow2()) {
        return true;
    }
    if (colEntry < lastColEntry && m_cols.getCell(colEntry + 1)->index <= range->getCol2()) {
        return true;
    }
    xlsPixelRect rect = MergedRect(*range, rowEntry, colEntry);
    const xlsRow* top = m_sheet->getRow(range->getRow1());
    const xlsCell* cell = top != nullptr ? top->getCell(range->getCol1()) : nullptr;
    const xlsSSFormat* format = getPaintFormat(top, range->getRow1(), range->getCol1());
    // The fill (or the background) hides the gridlines inside the range.
    if (HasPattern(m_book, format)) {
        fillCell(rect.left, rect.top, rect.right - 1, rect.bottom - 1, format);
    } else {
        FillRun({rect.left, rect.top, rect.right - 1, rect.bottom - 1},
                m_viewInfo != nullptr ? m_viewInfo->getBackColor() : kWhite);
    }
    PaintCellText(range->getRow1(), top, colEntry, colEntry, colEntry, rect, cell, format, true);
    return true;
}

int xlsSheetPainter::SkipEmpty(int32_t row, int32_t top, int32_t bottom, int firstColEntry, int lastColEntry,
                               bool paint)
{
    const xlsRow* rowObject = m_sheet->getRow(row);
    for (int c = firstColEntry; c <= lastColEntry; ++c) {
        const xlsRCListEntry* entry = m_cols.getCell(c);
        if (getMergedCells(row, entry->index) != nullptr) {
            return c;
        }
        const xlsSSFormat* format = paint ? getPaintFormat(rowObject, row, entry->index) : nullptr;
        if (format != nullptr && HasPattern(m_book, format)) {
            fillCell(entry->start, top, entry->end - 1, bottom - 1, format);
        }
    }
    return lastColEntry + 1;
}

int xlsSheetPainter::skipEmptyCells(int32_t row, int32_t top, int32_t bottom, int firstColEntry, int lastColEntry)
{
    return SkipEmpty(row, top, bottom, firstColEntry, lastColEntry, true);
}

int xlsSheetPainter::skipEmptyCells2(int32_t row, int32_t top, int32_t bottom, int firstColEntry, int lastColEntry)
{
    return SkipEmpty(row, top, bottom, firstColEntry, lastColEntry, false);
}

void xlsSheetPainter::paintRow(int rowEntry, int lastRowEntry, int firstColEntry, int lastColEntry, bool, bool)
{
    const xlsRCListEntry* rowInfo = m_rows.getCell(rowEntry);
    int32_t row = rowInfo->index;
    const xlsRow* rowObject = m_sheet->getRow(row);
    int32_t lastUsed = m_sheet->getLastColForRow(row);
    bool showFormulas = m_viewInfo != nullptr && m_viewInfo->isShowFormulas();
    for (int c = firstColEntry; c <= lastColEntry; ++c) {
        int32_t col = m_cols.getCell(c)->index;
        if (PaintMerged(row, rowEntry, lastRowEntry, c, lastColEntry, col)) {
            continue;
        }
        xlsPixelRect rect = CellRect(rowEntry, c);
        const xlsCell* cell = rowObject != nullptr ? rowObject->getCell(col) : nullptr;
        const bool empty = !isValueCell(cell) && !showFormulas;
        const bool enteringFromLeft = empty && c == firstColEntry;
        const bool enteringFromRight = empty && c == lastColEntry && col < lastUsed;
        if (col > lastUsed && !enteringFromLeft) {
            c = skipEmptyCells(row, rowInfo->start, rowInfo->end, c, lastColEntry) - 1;
            if (c >= lastColEntry) {
                break;
            }
            continue;
        }
        const xlsSSFormat* format = getPaintFormat(rowObject, row, col);
        if (HasPattern(m_book, format)) {
            fillCell(rect.left, rect.top, rect.right - 1, rect.bottom - 1, format);
        }
        // The columns a text runs over are done with it: painting their fills again would
        // hide it.
        if (empty) {
            const int reached = enteringFromLeft ? PaintEnteringText(row, rowObject, c, firstColEntry, lastColEntry,
                                                                     rect, lastUsed, true)
                                                 : c;
            if (enteringFromRight) {
                PaintEnteringText(row, rowObject, c, firstColEntry, lastColEntry, rect, lastUsed, false);
            }
            c = reached;
        } else if (isValueCell(cell)) {
            c = PaintCellText(row, rowObject, c, firstColEntry, lastColEntry, rect, cell, format, false);
        }
    }
}

void xlsSheetPainter::paintSection(int32_t left, int32_t top, int32_t right, int32_t bottom, int firstRowEntry,
                                   int lastRowEntry, int firstColEntry, int lastColEntry, bool rowsScroll,
                                   bool colsScroll)
{
    if (firstRowEntry > lastRowEntry || firstColEntry > lastColEntry) {
        return;
    }
    if (m_dc->narrowClip({left, top, right, bottom}) == 2) {
        m_dc->restoreClip();
        return;
    }
    paintBorderFromAbove(firstRowEntry, firstColEntry, lastColEntry, rowsScroll);
    for (int r = firstRowEntry; r <= lastRowEntry; ++r) {
        paintRow(r, lastRowEntry, firstColEntry, lastColEntry, rowsScroll, colsScroll);
    }
    for (int r = firstRowEntry; r <= lastRowEntry; ++r) {
        paintBorder(r, lastRowEntry, firstColEntry, lastColEntry);
    }
    paintBorderFromBelow(lastRowEntry, firstColEntry, lastColEntry, rowsScroll);
    m_dc->restoreClip();
}

void xlsSheetPainter::PaneEntries(xlsRCList& list, bool scroll, int& first, int& last)
{
    // Counted by the list, not by position: a scrolling entry partly scrolled under the
    // header or the frozen part starts there too, and painted as frozen it would cover them.
    const int frozen = list.getFrozenEntryCount();
    if (scroll) {
        first = std::max(first, frozen);
    } else {
        last = std::min(last, frozen - 1);
    }
}

void xlsSheetPainter::paint(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (m_dc == nullptr || m_sheet == nullptr) {
        return;
    }
    if (m_viewInfo != nullptr) {
        m_viewInfo->setScale(static_cast<int16_t>(m_zoom));
    }
    m_sheet->sortMergedCells();
    checkLayout();
    int rowCount = m_rows.getEntryCount();
    int colCount = m_cols.getEntryCount();
    FillRun({x, y, x + w - 1, y + h - 1}, kWhite);
    int32_t lastColEnd = colCount > 0 ? m_cols.getCell(colCount - 1)->end : m_cols.getHeaderEnd();
    int32_t lastRowEnd = rowCount > 0 ? m_rows.getCell(rowCount - 1)->end : m_rows.getHeaderEnd();
    int32_t extra = m_viewInfo != nullptr ? m_viewInfo->getExtraColor() : kWhite;
    if (lastColEnd + 1 <= m_bounds.right) {
        FillRun({lastColEnd + 1, m_bounds.top, m_bounds.right, m_bounds.bottom}, extra);
    }
    if (lastRowEnd + 1 <= m_bounds.bottom) {
        FillRun({m_bounds.left, lastRowEnd + 1, lastColEnd + 2, m_bounds.bottom}, extra);
    }
    int firstRow = 0;
    while (firstRow < rowCount && m_rows.getCell(firstRow)->end < y) {
        ++firstRow;
    }
    int lastRow = rowCount - 1;
    while (lastRow >= firstRow && m_rows.getCell(lastRow)->start >= y + h) {
        --lastRow;
    }
    int firstCol = 0;
    while (firstCol < colCount && m_cols.getCell(firstCol)->end < x) {
        ++firstCol;
    }
    int lastCol = colCount - 1;
    while (lastCol >= firstCol && m_cols.getCell(lastCol)->start >= x + w) {
        --lastCol;
    }
    m_paintedRows[0] = firstRow;
    m_paintedRows[1] = lastRow;
    m_paintedCols[0] = firstCol;
    m_paintedCols[1] = lastCol;
    bool rowHeader = m_showRowHeaders && m_cols.getHeaderEnd() >= x;
    bool colHeader = m_showColHeaders && m_rows.getHeaderEnd() >= y;
    if (rowHeader || colHeader) {
        paintHeader(firstRow, lastRow, firstCol, lastCol, rowHeader, colHeader);
    }
    if (firstRow > lastRow || firstCol > lastCol) {
        return;
    }
    int32_t left = m_cols.getCell(firstCol)->start;
    int32_t top = m_rows.getCell(firstRow)->start;
    int32_t right = m_cols.getCell(lastCol)->end;
    int32_t bottom = m_rows.getCell(lastRow)->end;
    // The background and the gridlines keep off the headers, which the first row and column
    // reach under when scrolled by a part of themselves.
    const int32_t cellsLeft = std::max(left, m_cols.getHeaderEnd() + 1);
    const int32_t cellsTop = std::max(top, m_rows.getHeaderEnd() + 1);
    int32_t background = m_viewInfo != nullptr ? m_viewInfo->getBackColor() : kWhite;
    if (m_dc->GetMFCColor(background) != m_dc->GetMFCColor(kWhite)) {
        FillRun({cellsLeft, cellsTop, right + 1, bottom + 1}, background);
    }
    if (m_showGridLines && !paintGridLines(cellsLeft, cellsTop, right, bottom, firstRow, lastRow, firstCol, lastCol)) {
        return;
    }
    int32_t frozenRowEnd = m_rows.getFrozenEnd();
    int32_t frozenColEnd = m_cols.getFrozenEnd();
    struct Part {
        bool rowsScroll;
        bool colsScroll;
    };
    for (Part part : {Part{false, false}, Part{false, true}, Part{true, false}, Part{true, true}}) {
        int fr = firstRow;
        int lr = lastRow;
        int fc = firstCol;
        int lc = lastCol;
        PaneEntries(m_rows, part.rowsScroll, fr, lr);
        PaneEntries(m_cols, part.colsScroll, fc, lc);
        if (fr > lr || fc > lc) {
            continue;
        }
        int32_t paneLeft = part.colsScroll ? std::max(left, frozenColEnd + 1) : left;
        int32_t paneTop = part.rowsScroll ? std::max(top, frozenRowEnd + 1) : top;
        paintSection(paneLeft, paneTop, m_cols.getCell(lc)->end, m_rows.getCell(lr)->end, fr, lr, fc, lc,
                     part.rowsScroll, part.colsScroll);
    }
    checkLayoutObjects();
    paintObjects(left, top, right, bottom, firstRow, lastRow, firstCol, lastCol, false, false);
}
