// The action's part of auto-fill: what a fill drag does (copies or a series) by what the
// starting range holds, the series on every selected sheet, and the lists continued.
#include <algorithm>
#include <cmath>

#include "sheetmodel/xls_auto_filler.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_ss_view.h"

int xlsAction::getNormalFillType(int count, int kind)
{
    if (count > 1) {
        return kind >= kRangeListItems && kind <= kRangeMixed ? kFillSeries : kFillCopy;
    }
    return kind == kRangeListItems || kind == kRangeDateTimes ? kFillSeries : kFillCopy;
}

int xlsAction::getCtrlFillType(int count, int kind)
{
    return count == 1 && kind == kRangeNumbers ? kFillSeries : kFillCopy;
}

int xlsAction::getFillType(const xlsTRange& target, const xlsTRange& source, bool control)
{
    const int kind = getRangeType(source);
    auto Decide = [&](int count) { return control ? getCtrlFillType(count, kind) : getNormalFillType(count, kind); };
    // A horizontal fill wins when both hold.
    if (target.getRow1() == source.getRow1() && target.getRow2() == source.getRow2()) {
        return Decide(source.getNrCols());
    }
    if (target.getCol1() == source.getCol1() && target.getCol2() == source.getCol2()) {
        return Decide(source.getNrRows());
    }
    return kNoFill;
}

bool xlsAction::isAutoFillItem(const xlsCharBuffer& text)
{
    xlsBook* book = m_view != nullptr ? m_view->getBook() : nullptr;
    xlsAutoFiller* filler = book != nullptr ? book->getAutoFiller() : nullptr;
    return filler != nullptr && filler->isAutoFillItem(text);
}

int xlsAction::getCellType(const xlsCell* cell)
{
    if (cell == nullptr || !cell->isValue()) {
        return kCellEmpty;
    }
    xlsBook* book = m_view != nullptr ? m_view->getBook() : nullptr;
    switch (cell->getType()) {
        case xlsValue::kText: {
            xlsCharBuffer text;
            cell->getText(&text, nullptr);
            return isAutoFillItem(text) ? kCellListItem : kCellText;
        }
        case xlsValue::kNumber: {
            const xlsValueFormat* format = book != nullptr ? book->getValueFormat(cell) : nullptr;
            const int type = format != nullptr ? format->getType() : 0;
            return type == kDateValueFormat || type == kTimeValueFormat ? kCellDateTime : kCellNumber;
        }
        default: return kCellOther;
    }
}

template <class Kind>
bool xlsAction::EveryCell(const xlsTRange& range, Kind kind)
{
    xlsSheet* sheet = m_view != nullptr ? m_view->getSheet() : nullptr;
    if (sheet == nullptr) {
        return false;
    }
    for (int row = range.getRow1(); row <= range.getRow2(); ++row) {
        for (int col = range.getCol1(); col <= range.getCol2(); ++col) {
            const xlsCell* cell = sheet->getCell(row, col);
            if (cell == nullptr || !kind(getCellType(cell))) {
                return false;
            }
        }
    }
    return true;
}

bool xlsAction::isRegisteredStringRange(const xlsTRange& range)
{
    return EveryCell(range, [](int kind) { return kind == kCellListItem; });
}

bool xlsAction::isNumericRange(const xlsTRange& range)
{
    return EveryCell(range, [](int kind) { return kind == kCellNumber || kind == kCellDateTime; });
}

bool xlsAction::isDateTimeRange(const xlsTRange& range)
{
    return EveryCell(range, [](int kind) { return kind == kCellDateTime; });
}

bool xlsAction::isNullRange(const xlsTRange& range)
{
    return EveryCell(range, [](int) { return true; });
}

int xlsAction::getRangeType(const xlsTRange& range)
{
    xlsSheet* sheet = m_view != nullptr ? m_view->getSheet() : nullptr;
    if (sheet == nullptr) {
        return kRangeMixed;
    }
    switch (getCellType(sheet->getCell(range.getRow1(), range.getCol1()))) {
        case kCellText:
        case kCellListItem: return isRegisteredStringRange(range) ? kRangeListItems : kRangeMixed;
        case kCellNumber: return isNumericRange(range) ? kRangeNumbers : kRangeMixed;
        case kCellDateTime: return isDateTimeRange(range) ? kRangeDateTimes : kRangeMixed;
        default: return isNullRange(range) ? kRangeFilled : kRangeMixed;
    }
}

namespace {

// The sheet's clear type for contents only.
constexpr int kClearContents = 2;

// A series that went past the largest number leaves those cells empty, their formats kept,
// as other sheets' fills do, rather than showing a number it never reached. The cells hold
// the overflowed values until the whole fill is done, so each later cell continuing from
// one of them overflows too instead of starting the series again from the last number.
void EmptyCellsPastTheLargestNumber(xlsSheet* sheet, const xlsTRange& target)
{
    const int lastRow = std::min(target.getRow2(), sheet->getSize() - 1);
    for (int row = std::max(target.getRow1(), 0); row <= lastRow; ++row) {
        const int lastCol = std::min(target.getCol2(), sheet->getLastColForRow(row));
        for (int col = std::max(target.getCol1(), 0); col <= lastCol; ++col) {
            const xlsCell* cell = sheet->getCell(row, col);
            if (cell != nullptr && !cell->isFormula() && cell->isNumber() && !std::isfinite(cell->getNumber())) {
                sheet->clearRange(row, col, row, col, kClearContents);
            }
        }
    }
}

}  // namespace

int xlsAction::NumericFill(const xlsTRange& target, const xlsTRange& source, bool increasing)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        const int filled = FillInBlocks(sheet, target, source, increasing);
        FillByMonths(sheet, target, source, increasing);
        EmptyCellsPastTheLargestNumber(sheet, target);
        return filled;
    });
}

int xlsAction::FillInBlocks(xlsSheet* sheet, const xlsTRange& target, const xlsTRange& source, bool increasing)
{
    // The sheet fills a block of the source's size from the block just before it: the target
    // is filled block by block away from the source, each block from the one a source's length
    // nearer, and the last block, cut to what is left, takes its steps over the whole source
    // too, so that a drag of any length gives the start of the same series.
    const bool down = target.getCol1() == source.getCol1() && target.getCol2() == source.getCol2();
    const int n = down ? source.getNrRows() : source.getNrCols();
    const int length = down ? target.getNrRows() : target.getNrCols();
    const int first = down ? target.getRow1() : target.getCol1();
    const int last = down ? target.getRow2() : target.getCol2();
    auto Block = [&](int from, int count) {
        return down ? xlsTRange(from, target.getCol1(), from + count - 1, target.getCol2())
                    : xlsTRange(target.getRow1(), from, target.getRow2(), from + count - 1);
    };
    int result = 0;
    for (int done = 0; done < length; done += n) {
        const int count = std::min(n, length - done);
        const int from = increasing ? first + done : last - done - count + 1;
        const int origin = increasing ? from - n : from + n;
        result = increasing ? sheet->copyRangeWithNumericInc(sheet, Block(from, count), Block(origin, count), n)
                            : sheet->copyRangeWithNumericDec(sheet, Block(from, count), Block(origin, count), n);
    }
    return result;
}

int xlsAction::copyRangeWithNumericInc(const xlsTRange& target, const xlsTRange& source, int /*mode*/)
{
    return NumericFill(target, source, true);
}

int xlsAction::copyRangeWithNumericDec(const xlsTRange& target, const xlsTRange& source, int /*mode*/)
{
    return NumericFill(target, source, false);
}

int xlsAction::autoFill(int row, int col, int rows, int cols, int rowSpan, int colSpan, int minimum)
{
    return ForEachSheet([&](xlsSheet* sheet) {
        xlsAutoFiller* filler = sheet->getBook()->getAutoFiller();
        return filler != nullptr && filler->tryToFill(sheet, row, col, rows, cols, rowSpan, colSpan, minimum) ? 1 : 0;
    });
}
