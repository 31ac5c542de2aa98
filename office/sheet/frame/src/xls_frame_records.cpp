// What the frame tells the user interface: the sheet's record, the cell and selection
// record, the kind of content selected, row heights and column widths in points, and the
// lists of sheet and font names.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ebase/tq_chars.h"
#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "painter/painter.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell_format.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_view.h"

namespace {

constexpr int kNameUnits = 31;
constexpr int kNameBytes = 94;  // 93 bytes and the terminator
constexpr int kTwipsPerPoint = 20;
// Widths kept in characters count 9 pixels of 15 twips a character, as the binary reader.
constexpr int32_t kCharTwips = 9 * 15;

void WriteName(const BString& name, char* out)
{
    std::memset(out, 0, kNameBytes);
    int units = std::min(static_cast<int>(name.length()), kNameUnits);
    if (units > 0) {
        FennikWideCharToUTF8(reinterpret_cast<const uint16_t*>(name.unicode()), units, out, kNameBytes);
    }
    out[kNameBytes - 1] = '\0';
}

void Fill(int32_t (&rect)[4], int32_t value) { std::fill(rect, rect + 4, value); }

void Put(int32_t (&out)[4], const xlsPixelRect& rect)
{
    out[0] = rect.left;
    out[1] = rect.top;
    out[2] = rect.right;
    out[3] = rect.bottom;
}

void Put(_tagFENNIKRANGE& out, const xlsTRange& range)
{
    out = {range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2()};
}

// The bits one cell adds to the content kind: 0 for a kind that stops the word.
int KindOf(int type)
{
    int bits = type < 0 ? 0x10 : 0;
    switch (type < 0 ? -type : type) {
        case 1: return bits | 1;
        case 2: return bits | 2;
        case 3: return bits | 4;
        case 4: return bits | 8;
        default: return 0;
    }
}

}  // namespace

const xlsTRange* xlsFrame::FirstSelectedRange()
{
    xlsSSView* view = CurrentView();
    xlsSheetViewInfo* info = view != nullptr ? view->getSheetViewInfo() : nullptr;
    xlsSelection* selection = info != nullptr ? info->getSelection() : nullptr;
    return selection != nullptr && selection->getRangeCount() > 0 ? &selection->getRange(0) : nullptr;
}

int xlsFrame::GetSheetInfo(Painter*, _tagFENNIKSHEETINFO* info, int visiblePosition)
{
    if (info == nullptr || book() == nullptr || visiblePosition < 0 || visiblePosition >= GetVisibleSheetCount()) {
        return 0;
    }
    xlsSheet* shown = book()->getSheet(GetSheetIndex(visiblePosition));
    if (shown == nullptr) {
        return 0;
    }
    WriteName(shown->getName(), info->sheetName);
    info->isProtected = shown->isProtected() ? 1 : 0;
    const xlsSheetViewInfo* view = shown->getViewInfo();
    info->isFrozen = view != nullptr && (view->getFixedRows() > 0 || view->getFixedCols() > 0) ? 1 : 0;
    const xlsPrintInfo* print = shown->getPrintInfo();
    bool breaks = print != nullptr && ((print->getRowBreaks() != nullptr && print->getRowBreaks()->getCount() > 0) ||
                                       (print->getColBreaks() != nullptr && print->getColBreaks()->getCount() > 0));
    info->hasPageBreaks = breaks ? 1 : 0;
    return 1;
}

int xlsFrame::LineSize(bool rows, unsigned short& points)
{
    xlsSheet* current = sheet();
    if (current == nullptr) {
        return 0;
    }
    if (current->isProtected()) {
        return kProtected;
    }
    const xlsTRange* range = FirstSelectedRange();
    if (range == nullptr) {
        return 0;
    }
    // Whole columns hold every row and have no one height; whole rows no one width.
    const bool whole = rows ? (range->getRow1() <= 0 && range->getRow2() >= xlsTRange::kLastRow)
                            : (range->getCol1() <= 0 && range->getCol2() >= xlsTRange::kLastCol);
    if (whole) {
        return 0;
    }
    auto twipsOf = [&](int index) {
        if (rows) {
            return current->getRowHeight(index);
        }
        return current->getBook()->isColWidthInTwips() ? current->getColWidth(index)
                                                       : current->getColWidth(index) * kCharTwips / 256;
    };
    const int first = rows ? range->getRow1() : range->getCol1();
    const int last = rows ? range->getRow2() : range->getCol2();
    const int size = twipsOf(first);
    bool same = true;
    for (int i = first + 1; i <= last && same; ++i) {
        same = twipsOf(i) == size;
    }
    points = same ? static_cast<unsigned short>(TqMulDiv(size, 1, kTwipsPerPoint)) : 0;
    return 1;
}

int xlsFrame::OnGetRowHeight(unsigned short& points) { return LineSize(true, points); }

int xlsFrame::OnGetColWidth(unsigned short& points) { return LineSize(false, points); }

int xlsFrame::GetCellInfo(Painter* painter, _tagFENNIKSHEETCELLINFO* info)
{
    xlsSSView* view = CurrentView();
    xlsSheet* current = sheet();
    xlsSheetPainter* cells = view != nullptr ? view->getPainter() : nullptr;
    xlsSheetViewInfo* viewInfo = view != nullptr ? view->getSheetViewInfo() : nullptr;
    xlsSelection* selection = viewInfo != nullptr ? viewInfo->getSelection() : nullptr;
    if (info == nullptr || m_controller == nullptr || cells == nullptr || current == nullptr || selection == nullptr ||
        painter == nullptr || painter->dc == nullptr) {
        return 0;
    }
    // The view laid out at the painter's device for the time of the query.
    xlsWindowDC dc(book(), painter->dc, painter->dpiX > 0 ? painter->dpiX : 96, painter->dpiY > 0 ? painter->dpiY : 96);
    if (!view->startPaint(&dc, true)) {
        return 0;
    }
    struct EndPaint {
        xlsSSView* view;
        ~EndPaint() { view->endPaint(); }
    } bracket{view};
    xlsPixelRect header;
    if (cells->getRowHdrRect(header)) {
        Put(info->rowHeader, header);
    }
    if (cells->getColHdrRect(header)) {
        Put(info->colHeader, header);
    }
    info->rowHeight = info->colWidth = -1;
    unsigned short points = 0;
    if (LineSize(true, points) == 1) {
        info->rowHeight = static_cast<int16_t>(points);
    }
    if (LineSize(false, points) == 1) {
        info->colWidth = static_cast<int16_t>(points);
    }
    const int row = selection->getActiveRow();
    const int col = selection->getActiveCol();
    xlsTRange active(row, col);
    if (const xlsMergedCells* merged = current->getMergedCells(row, col)) {
        active.set(merged->getRow1(), merged->getCol1(), merged->getRow2(), merged->getCol2());
    }
    Put(info->activeRange, active);
    Fill(info->activeRect, -1);
    xlsPixelRect rect;
    const bool shown =
        cells->getRect(active.getRow1(), active.getCol1(), active.getRow2(), active.getCol2(), rect, true, true);
    if (shown) {
        Put(info->activeRect, rect);
    }
    const xlsTRange* first = FirstSelectedRange();
    info->selectedRange = {-1, -1, -1, -1};
    Fill(info->selectedRect, -1);
    info->textRange = {-1, -1, -1, -1};
    Fill(info->textRect, -1);
    if (first == nullptr) {
        return 1;
    }
    Put(info->selectedRange, *first);
    xlsPixelRect selected;
    if (cells->getRect(first->getRow1(), first->getCol1(), first->getRow2(), first->getCol2(), selected, true, true)) {
        Put(info->selectedRect, selected);
    }
    if (shown) {
        // Text running past its cell is laid out by the view's painter; the record keeps
        // the cell's own area until the painter reports the columns a text reaches.
        Put(info->textRange, active);
        Put(info->textRect, rect);
    }
    return 1;
}

int xlsFrame::GetFormatInfo(Painter*, _tagFENNIKSHEETFORMATINFO* info)
{
    xlsSheet* current = sheet();
    // While a formula is typed, the range its reference picks on the sheet is what the
    // interface shows the format of.
    xlsTRange reference(0, 0);
    const bool pointing = m_sheetController != nullptr && m_sheetController->getFormulaReference(reference);
    const xlsTRange* selected = pointing ? &reference : FirstSelectedRange();
    if (info == nullptr || current == nullptr || selected == nullptr) {
        return 0;
    }
    std::memset(info, 0, sizeof *info);
    std::unique_ptr<xlsCellFormat> state =
        pointing ? std::make_unique<xlsCellFormat>(current, reference.getRow1(), reference.getCol1(),
                                                   reference.getRow2(), reference.getCol2())
                 : getCellFormat();
    if (state != nullptr) {
        state->getAllFormats(info, false);
    }
    xlsTRange used(0, 0);
    current->getActiveRange(used);
    const int r1 = std::max(used.getRow1(), selected->getRow1());
    const int r2 = std::min(used.getRow2(), selected->getRow2());
    const int c1 = std::max(used.getCol1(), selected->getCol1());
    const int c2 = std::min(used.getCol2(), selected->getCol2());
    if (r1 > r2 || c1 > c2) {
        return 1;
    }
    int kind = 0;
    bool started = false;
    for (int r = r1; r <= r2 && kind != -1; ++r) {
        for (int c = c1; c <= c2; ++c) {
            int bits = KindOf(current->getType(r, c));
            if (!started) {
                kind = bits;
                started = true;
            } else if (bits == 0 || bits != kind) {
                kind = -1;
                break;
            }
        }
    }
    auto mark = [&kind](int bit) { kind = kind == -1 ? bit : kind | bit; };
    for (int i = 0; i < current->getMergeCellSize(); ++i) {
        const xlsMergedCells* merged = current->getMergedCells(i);
        if (merged != nullptr && merged->getRow1() <= r2 && merged->getRow2() >= r1 && merged->getCol1() <= c2 &&
            merged->getCol2() >= c1) {
            mark(0x20);
            break;
        }
    }
    for (int r = r1; r <= r2; ++r) {
        if (current->isRowHidden(r)) {
            mark(0x40);
            break;
        }
    }
    for (int c = c1; c <= c2; ++c) {
        if (current->isColHidden(c)) {
            mark(0x80);
            break;
        }
    }
    info->contentKind = kind;
    return 1;
}

int xlsFrame::GetSheetNameList(char** names)
{
    if (book() == nullptr || names == nullptr) {
        return 0;
    }
    int next = 0;
    for (int i = 0; i < GetSheetCount(); ++i) {
        xlsSheet* each = book()->getSheet(i);
        if (each == nullptr || each->isHidden()) {
            continue;
        }
        while (names[next] == nullptr && next < GetSheetCount()) {
            ++next;
        }
        if (next >= GetSheetCount()) {
            break;
        }
        WriteName(each->getName(), names[next++]);
    }
    return 1;
}

int xlsFrame::GetUsedFontNames(BArray<BString>& names)
{
    if (book() == nullptr || book()->getFontCount() <= 0) {
        return 0;
    }
    for (int i = 0; i < book()->getFontCount(); ++i) {
        const xlsFont* font = book()->getFont(i);
        if (font == nullptr || font->getName().isEmpty()) {
            continue;
        }
        bool seen = false;
        for (uint32_t n = 0; n < names.count() && !seen; ++n) {
            seen = names[n] == font->getName();
        }
        if (!seen) {
            names.InsertAt(names.count(), font->getName());
        }
    }
    return 1;
}

int xlsFrame::GetUseFontCount()
{
    BArray<BString> names;
    GetUsedFontNames(names);
    return static_cast<int>(names.count());
}

int xlsFrame::GetUseFontNames(char** names)
{
    BArray<BString> found;
    if (names == nullptr || GetUsedFontNames(found) == 0) {
        return 0;
    }
    for (uint32_t i = 0; i < found.count(); ++i) {
        if (names[i] == nullptr) {
            continue;
        }
        // NUL characters are left out of the name.
        BString name;
        for (uint32_t u = 0; u < found[i].length(); ++u) {
            if (found[i].at(u).unicode != 0) {
                name += found[i].at(u);
            }
        }
        WriteName(name, names[i]);
    }
    return 1;
}

int xlsFrame::GetSheetTouchString(int x, int y, char* buffer, int size)
{
    xlsSSView* view = m_view.get();
    xlsSheetPainter* cells = view != nullptr ? view->getPainter() : nullptr;
    xlsSheet* current = sheet();
    if (cells == nullptr || current == nullptr) {
        return 0;
    }
    int32_t row = 0;
    int32_t col = 0;
    if (x <= cells->getColList().getHeaderEnd() || y <= cells->getRowList().getHeaderEnd() ||
        !cells->getCellFromPos(x, y, row, col)) {
        return 0;
    }
    for (const xlsGRObjView* object = cells->getFirstObjView(); object != nullptr; object = object->getNext()) {
        const xlsPixelRect& r = object->getVisibleRect();
        if (object->isVisible() && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
            return 0;
        }
    }
    if (const xlsMergedCells* merged = current->getMergedCells(row, col)) {
        row = merged->getRow1();
        col = merged->getCol1();
    }
    const BString text = m_jBook->getFormattedText(current, row, col);
    uint32_t word = 0;
    while (word < text.length() && TqIsWhiteWCharacter(text.at(word).unicode) == 0) {
        ++word;
    }
    if (word == 0) {
        if (buffer != nullptr && size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    const auto* units = reinterpret_cast<const uint16_t*>(text.unicode());
    if (buffer == nullptr || size <= 0) {
        // Measured: each unit's UTF-8 length, a pair of surrogates four bytes.
        std::vector<char> measure(static_cast<size_t>(word) * 3 + 1);
        return FennikWideCharToUTF8(units, static_cast<int>(word), measure.data(), static_cast<int>(measure.size()));
    }
    return FennikWideCharToUTF8(units, static_cast<int>(word), buffer, size);
}

void xlsFrame::GetAuthorName(char* out)
{
    if (out != nullptr) {
        out[0] = '\0';
    }
}
