// The writer's sheet substream: settings, print setup, rows and columns, cells, the window,
// panes, selection, zoom, merged ranges and hyperlinks.
#include <algorithm>
#include <cmath>

#include "rt/engine_context.h"
#include "sheetbiff/xls_bif_writer.h"
#include "sheetbiff/xls_postfix_ptr.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"

namespace {

constexpr int kRefMode = 0x000F;
constexpr int kPane = 0x0041;
constexpr int kSelection = 0x001D;
constexpr int kMergedPerRecord = 1027;
constexpr int kArrayReference = 0x01;
// The reader knows the record by its low byte; the file's type of both versions is this.
constexpr int kBoolErrRecord = 0x0205;

// The RK of a number: the value's own forms, then the two of a hundredth (which files of
// prices and percentages are full of, and which readers turn back into the same double).
bool RkOf(const xlsCell* cell, int32_t* rk)
{
    if (cell->getRK(rk)) {
        return true;
    }
    constexpr double kLimit = 1 << 29;  // 30 signed bits
    const double hundredths = std::round(cell->getNumber() * 100);
    if (!(hundredths >= -kLimit && hundredths < kLimit)) {
        return false;
    }
    int32_t scaled = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(hundredths)) << 2 | 3);
    if (xlsBif::RKToDouble(scaled) != cell->getNumber()) {
        return false;
    }
    *rk = scaled;
    return true;
}

// The last column of the row that holds a cell, -1 for none: the reader grows a row to the
// end its ROW record gives, past its last cell.
int LastCell(const xlsRow* cells)
{
    int col = cells != nullptr ? cells->getSize() - 1 : -1;
    while (col >= 0 && cells->getCell(col) == nullptr) {
        --col;
    }
    return col;
}

bool IsRkNumber(const xlsCell* cell, int32_t* rk)
{
    return cell != nullptr && !cell->isFormula() && cell->isNumber() && RkOf(cell, rk);
}

bool IsBlank(const xlsCell* cell) { return cell != nullptr && !cell->isFormula() && !cell->isValue(); }

}  // namespace

bool xlsBifWriter::fitRange(int* row1, int* col1, int* row2, int* col2)
{
    if (*row1 > m_limits.lastRow || *col1 > m_limits.lastCol || *row1 < 0 || *col1 < 0) {
        m_unsupported = true;
        return false;
    }
    *row2 = std::min(*row2, m_limits.lastRow);
    *col2 = std::min(*col2, m_limits.lastCol);
    return *row1 <= *row2 && *col1 <= *col2;
}

int xlsBifWriter::convertColWidth(int twips, int fileWidth)
{
    int width = twips;
    if (m_book->isColWidthInTwips() && fileWidth > 0 && colWidthToTwips(fileWidth) == twips) {
        width = fileWidth;
    } else if (m_book->isColWidthInTwips()) {
        // The least width that reads back as these twips (a twip spans about two widths): a
        // width read from a file goes back as it came whenever it was the lesser.
        int digit = digitTwips();
        width = static_cast<int>((int64_t{twips} * 256 + digit / 2) / digit);
        while (width > 0 && colWidthToTwips(width - 1) >= twips) {
            --width;
        }
        while (colWidthToTwips(width) < twips) {
            ++width;
        }
    }
    if (m_largeGrid) {
        width = static_cast<int>(width * 1.13);
    }
    return std::clamp(width, 0, 0xFFFF);
}

void xlsBifWriter::writeSheet(xlsSheet* sheet)
{
    if (sheet->getProtectionVerifier() != 0) {
        writeSimple(kPassword, sheet->getProtectionVerifier());
    }
    writeSimple(kCalcMode, m_book->isAutoRecalc() ? 1 : 0);
    writeSimple(kCalcCount, m_book->getIterationMax());
    writeSimple(kRefMode, 1);
    writeSimple(kIteration, m_book->isIterationEnabled() ? 1 : 0);
    start(kDelta);
    write(m_book->getIterationMaxChange());
    write();
    writeSimple(kSaveRecalc, m_book->isRecalcBeforeSave() ? 1 : 0);
    m_rowDefault = chooseRowDefault(sheet);
    writeDefaultRowHeight(m_rowDefault);
    if (!m_biff8) {
        start(kCountry);
        write(int16_t{1}), write(int16_t{1});
        write();
    }
    writePrintInfo(sheet, sheet->getPrintInfo());
    writeSimple(kProtect, sheet->isProtected() ? 1 : 0);
    if (!m_biff8) {
        writeExternSheets(sheet);
    }
    writeSimple(kDefColWidth, 8);
    writeDimensions(sheet);
    writeRCInfo(sheet);
    writeFormatInfo(sheet);
    writeObjectInfo(sheet);
    writeWindow2(sheet);
    writePane(sheet);
    writeSelection(sheet);
    int zoom = sheet->getViewInfo()->getScale();
    if (zoom != 100) {
        start(kScl);
        write(static_cast<int16_t>(zoom)), write(int16_t{100});
        write();
    }
    writeMergedCells(sheet);
    // A background picture has no writer here yet.
    m_unsupported = m_unsupported || sheet->getBGImageIndex() >= 0;
    writeHyperLink(sheet);
}

// ---- settings ----

xlsBifWriter::RowDefault xlsBifWriter::chooseRowDefault(xlsSheet* sheet) const
{
    const xlsRCInfoList* rows = sheet->getRowInfos();
    const xlsRCInfoItem* longest = nullptr;
    for (const xlsRCInfoItem* run = rows->getHead(); run != nullptr; run = run->m_next) {
        if (run->m_last > run->m_first &&
            (longest == nullptr || run->m_last - run->m_first > longest->m_last - longest->m_first)) {
            longest = run;
        }
    }
    if (longest == nullptr) {
        return {rows->getDefSize(), true, false};
    }
    return {longest->m_size, longest->m_automatic, longest->m_hidden};
}

void xlsBifWriter::writeDefaultRowHeight(const RowDefault& chosen)
{
    start(kDefaultRowHeight);
    write(static_cast<int16_t>((chosen.automatic ? 0 : 1) | (chosen.hidden ? 2 : 0)));
    write(static_cast<int16_t>(chosen.size));
    write();
}

void xlsBifWriter::writePrintInfo(xlsSheet* sheet, const xlsPrintInfo* print)
{
    writeSimple(kPrintHeaders, print->m_printRowHeadings || print->m_printColHeadings ? 1 : 0);
    writeSimple(kPrintGridLines, print->m_printGridLines ? 1 : 0);
    writeSimple(kWsBool, (print->m_fitToPage ? 0x05C1 : 0x04C1) | (sheet->isLogicalShownAsNumeric() ? 0x4000 : 0));
    writePageBreaks(print->getRowBreaks(), kHorizontalPageBreaks, m_limits.lastCol);
    writePageBreaks(print->getColBreaks(), kVerticalPageBreaks, m_limits.lastRow);
    for (int type : {int{kHeader}, int{kFooter}}) {
        const BString& text = type == kHeader ? print->m_header : print->m_footer;
        // An empty text is written as one, not as an empty record, which readers take for
        // "none" and give the default header.
        start(type);
        writeString(cutText(text, kLongestOldText));
        write();
    }
    writeSimple(kHCenter, print->m_centreHorizontally ? 1 : 0);
    writeSimple(kVCenter, print->m_centreVertically ? 1 : 0);
    const struct {
        int type;
        double value;
    } margins[] = {{kLeftMargin, print->m_leftMargin},
                   {kRightMargin, print->m_rightMargin},
                   {kTopMargin, print->m_topMargin},
                   {kBottomMargin, print->m_bottomMargin}};
    for (const auto& margin : margins) {
        start(margin.type);
        write(margin.value);
        write();
    }
    start(kSetup);
    write(static_cast<int16_t>(print->m_paperSize)), write(static_cast<int16_t>(print->m_scale));
    write(static_cast<int16_t>(print->m_firstPage)), write(static_cast<int16_t>(print->m_fitWidth));
    write(static_cast<int16_t>(print->m_fitHeight));
    write(static_cast<int16_t>((print->m_leftToRight ? 1 : 0) | (print->m_landscape ? 0 : 2) |
                               (print->m_noPrinterSettings ? 4 : 0) | (print->m_blackAndWhite ? 8 : 0) |
                               (print->m_automaticFirstPage ? 0 : 0x80)));
    write(static_cast<int16_t>(print->m_resolution[0])), write(static_cast<int16_t>(print->m_resolution[1]));
    write(print->m_headerMargin), write(print->m_footerMargin);
    write(static_cast<int16_t>(print->m_copies));
    write();
}

void xlsBifWriter::writeDimensions(xlsSheet* sheet)
{
    int firstRow = -1, lastRow = -1, firstCol = m_limits.lastCol, lastCol = -1;
    for (int row = sheet->getNextHeld(0); row >= 0 && row <= m_limits.lastRow; row = sheet->getNextHeld(row + 1)) {
        const xlsRow* cells = sheet->getRow(row);
        const int last = std::min(LastCell(cells), m_limits.lastCol);
        if (last < 0 || cells->getFirst() > m_limits.lastCol) {
            continue;
        }
        firstRow = firstRow < 0 ? row : firstRow;
        lastRow = row;
        firstCol = std::min(firstCol, cells->getFirst());
        lastCol = std::max(lastCol, last);
    }
    if (lastRow < 0) {
        firstRow = firstCol = 0;  // an empty sheet: all zero
        lastCol = -1;
    }
    start(kDimensions);
    if (m_biff8) {
        write(static_cast<int32_t>(firstRow)), write(static_cast<int32_t>(lastRow + 1));
    } else {
        write(static_cast<int16_t>(firstRow)), write(static_cast<int16_t>(lastRow + 1));
    }
    write(static_cast<int16_t>(firstCol)), write(static_cast<int16_t>(lastCol + 1));
    write(int16_t{0});
    write();
}

// ---- columns and rows ----

void xlsBifWriter::writeRCInfo(xlsSheet* sheet)
{
    writeColInfos(sheet);
    writeRowsOfCells(sheet);
    writeRemainingRows(sheet);
}

void xlsBifWriter::writeColInfos(xlsSheet* sheet)
{
    // DEFCOLWIDTH says 8 characters: a sheet of another default width gives its default
    // columns their width.
    const bool standardDefault = sheet->getDefaultColWidth() == xlsSheet::kDefaultColWidth;
    for (const xlsRCInfoItem* run = sheet->getColInfos()->getHead(); run != nullptr && saving(); run = run->m_next) {
        bool plain = run->m_usesDefaultSize && standardDefault && run->m_xf == xlsRCInfoItem::kDefaultXf &&
                     !run->m_hidden && run->m_outlineLevel == 0 && !run->m_collapsed;
        if (plain) {
            continue;
        }
        if (run->m_first > m_limits.lastCol) {
            m_unsupported = true;  // columns past the grid: left out
            continue;
        }
        start(kColInfo);
        write(static_cast<int16_t>(run->m_first));
        // A run to the sheet's last column ends at the grid's.
        write(static_cast<int16_t>(std::min(run->m_last, m_limits.lastCol)));
        write(static_cast<int16_t>(
            convertColWidth(run->m_usesDefaultSize ? sheet->getDefaultColWidth() : run->m_size, run->m_fileSize)));
        write(static_cast<int16_t>(run->m_xf));
        write(static_cast<int16_t>(run->m_outlineLevel << 8 | (run->m_hidden ? 1 : 0) |
                                   (run->m_collapsed ? 0x1000 : 0) | 2));
        write(int16_t{0});
        write();
    }
}

int xlsBifWriter::rowFlags(xlsSheet* sheet, const xlsRCInfoItem* run) const
{
    bool formatted = run->m_xf != xlsRCInfoItem::kDefaultXf && sheet->modifiesColFormats(run->m_xf) != 0;
    return (run->m_outlineLevel & 7) | (run->m_collapsed ? 0x10 : 0) | (run->m_hidden ? 0x20 : 0) |
           (formatted ? 0x80 : 0);
}

bool xlsBifWriter::isDefaultRow(const xlsRCInfoItem* run) const
{
    return run->m_usesDefaultSize ||
           (run->m_automatic == m_rowDefault.automatic && (m_rowDefault.automatic || run->m_size == m_rowDefault.size));
}

void xlsBifWriter::writeRowRecord(int row, int firstCol, int lastCol, const xlsRCInfoItem* run, int flags)
{
    start(kRow);
    write(static_cast<int16_t>(row));
    write(static_cast<int16_t>(firstCol)), write(static_cast<int16_t>(lastCol));
    write(static_cast<int16_t>(run->m_size & 0x7FFF));
    write(int32_t{0});
    write(static_cast<int16_t>(flags | (run->m_automatic ? 0 : 0x40) | 0x100));
    write(static_cast<int16_t>((flags & 0x80) != 0 ? run->m_xf : xlsRCInfoItem::kDefaultXf));
    write();
}

// The rows of the sheet's row list the grid holds, by runs of like rows: every row of a run
// that needs a record, only the rows holding cells of a plain one, so a sparse sheet costs
// its rows rather than its length.
void xlsBifWriter::writeRowsOfCells(xlsSheet* sheet)
{
    xlsYieldSchedule yields(50);
    const int end = std::min(sheet->getSize(), m_limits.lastRow + 1);
    int held = sheet->getNextHeld(0);
    for (const xlsRCInfoItem* run = sheet->getRowInfos()->getHead(); run != nullptr && run->m_first < end && saving();
         run = run->m_next) {
        const int flags = rowFlags(sheet, run);
        // Under a hidden default every row among the cells has its record: the default hides
        // a shown row without one, and LibreOffice shows a hidden one there.
        const bool everyRow = m_rowDefault.hidden || needsRowRecord(run, flags);
        const int last = std::min(run->m_last, end - 1);
        for (int row = everyRow ? run->m_first : held; row >= 0 && row <= last && saving(); yields.step()) {
            const xlsRow* cells = row == held ? sheet->getRow(row) : nullptr;
            int first = cells != nullptr ? std::min(cells->getCell1(), m_limits.lastCol) : 0;
            writeRowRecord(row, first, std::min(LastCell(cells), m_limits.lastCol) + 1, run, flags);
            held = row == held ? sheet->getNextHeld(row + 1) : held;
            row = everyRow ? row + 1 : held;
        }
    }
    // Rows past the grid are left out, never moved onto its last row.
    m_unsupported = m_unsupported || sheet->getLast() > m_limits.lastRow;
}

void xlsBifWriter::writeRemainingRows(xlsSheet* sheet)
{
    xlsYieldSchedule yields(50);
    const int from = sheet->getSize();
    // Under a hidden default LibreOffice shows a row without a record that lies before the
    // last record, so the hidden rows before it have theirs too.
    const int coveredTo = m_rowDefault.hidden ? lastRowNeedingRecord(sheet, from) : -1;
    for (const xlsRCInfoItem* run = sheet->getRowInfos()->getHead(); run != nullptr && saving(); run = run->m_next) {
        if (run->m_last < from || run->m_first > m_limits.lastRow) {
            continue;
        }
        int flags = rowFlags(sheet, run);
        const int last =
            needsRowRecord(run, flags) ? std::min(run->m_last, m_limits.lastRow) : std::min(run->m_last, coveredTo);
        for (int row = std::max(run->m_first, from); row <= last && saving(); ++row, yields.step()) {
            writeRowRecord(row, 0, 0, run, flags);
        }
    }
}

// Rows hidden or shown as the default says need no record; any other flag does.
bool xlsBifWriter::needsRowRecord(const xlsRCInfoItem* run, int flags) const
{
    return !isDefaultRow(run) || flags != (m_rowDefault.hidden ? 0x20 : 0);
}

int xlsBifWriter::lastRowNeedingRecord(xlsSheet* sheet, int from) const
{
    int last = -1;
    for (const xlsRCInfoItem* run = sheet->getRowInfos()->getHead(); run != nullptr; run = run->m_next) {
        if (run->m_last >= from && run->m_first <= m_limits.lastRow && needsRowRecord(run, rowFlags(sheet, run))) {
            last = std::min(run->m_last, m_limits.lastRow);
        }
    }
    return last;
}

// ---- cells ----

void xlsBifWriter::writeFormatInfo(xlsSheet* sheet)
{
    xlsYieldSchedule yields(50);
    for (int row = sheet->getNextHeld(0); row >= 0 && saving(); row = sheet->getNextHeld(row + 1), yields.step()) {
        const xlsRow* cells = sheet->getRow(row);
        if (cells->getFirst() < 0) {
            continue;
        }
        if (row > m_limits.lastRow) {
            m_unsupported = true;  // past the grid: left out, never moved onto its last row
            continue;
        }
        writeCells(row, cells);
    }
}

void xlsBifWriter::writeCells(int row, const xlsRow* cells)
{
    for (int col = cells->getFirst(); col < cells->getSize(); ++col) {
        if (cells->getCell(col) == nullptr) {
            continue;
        }
        if (col > m_limits.lastCol) {
            m_unsupported = true;
            return;
        }
        col = writeCell(row, col, cells);
    }
}

void xlsBifWriter::writeCellHeader(int type, int row, int col, const xlsCell* cell)
{
    start(type);
    write(static_cast<int16_t>(row)), write(static_cast<int16_t>(col));
    write(static_cast<int16_t>(cell->getFormat()));
}

int xlsBifWriter::writeCell(int row, int col, const xlsRow* cells)
{
    const xlsCell* cell = cells->getCell(col);
    if (cell->isFormula() && cell->getFormula() != nullptr) {
        if (writeFormulaCell(row, col, cell)) {
            return col;
        }
        m_unsupported = true;  // the formula too long for its record: its value alone
    }
    if (cell->getFormatInfo() != nullptr) {
        m_unsupported = true;  // rich-text runs: a LABEL holds the text alone
    }
    switch (cell->getType()) {
        case xlsValue::kNumber: return writeNumbers(row, col, cells);
        case xlsValue::kText: {
            writeCellHeader(kLabel, row, col, cell);
            const xlsCharBuffer* text = cell->getTextBuffer();
            writeStringAndShort(text != nullptr ? text->toString() : BString());
            write();
            return col;
        }
        case xlsValue::kLogical:
        case xlsValue::kError:
            writeCellHeader(kBoolErrRecord, row, col, cell);
            write(static_cast<uint8_t>(cell->isError() ? cell->getExcelError() : (cell->getLogical() ? 1 : 0)));
            write(static_cast<uint8_t>(cell->isError() ? 1 : 0));
            write();
            return col;
        default: return writeBlanks(row, col, cells);
    }
}

// The run of like cells from `col` to the grid's edge: the last column it covers.
template <class Like>
static int RunEnd(const xlsRow* cells, int col, int lastCol, Like like)
{
    int end = col;
    while (end + 1 < cells->getSize() && end + 1 <= lastCol && like(cells->getCell(end + 1))) {
        ++end;
    }
    return end;
}

int xlsBifWriter::writeNumbers(int row, int col, const xlsRow* cells)
{
    const xlsCell* cell = cells->getCell(col);
    int32_t rk = 0;
    if (!RkOf(cell, &rk)) {
        writeCellHeader(kNumber, row, col, cell);
        write(cell->getNumber());
        write();
        return col;
    }
    int end = RunEnd(cells, col, m_limits.lastCol, [](const xlsCell* next) {
        int32_t ignored = 0;
        return IsRkNumber(next, &ignored);
    });
    if (end == col) {
        writeCellHeader(kRk, row, col, cell);
        write(rk);
        write();
        return col;
    }
    start(kMulRk);
    write(static_cast<int16_t>(row)), write(static_cast<int16_t>(col));
    for (int c = col; c <= end; ++c) {
        const xlsCell* each = cells->getCell(c);
        RkOf(each, &rk);
        write(static_cast<int16_t>(each->getFormat()));
        write(rk);
    }
    write(static_cast<int16_t>(end));
    write();
    return end;
}

int xlsBifWriter::writeBlanks(int row, int col, const xlsRow* cells)
{
    const xlsCell* cell = cells->getCell(col);
    int end = RunEnd(cells, col, m_limits.lastCol, IsBlank);
    if (end == col) {
        writeCellHeader(kBlank, row, col, cell);
        write();
        return col;
    }
    start(kMulBlank);
    write(static_cast<int16_t>(row)), write(static_cast<int16_t>(col));
    for (int c = col; c <= end; ++c) {
        write(static_cast<int16_t>(cells->getCell(c)->getFormat()));
    }
    write(static_cast<int16_t>(end));
    write();
    return end;
}

bool xlsBifWriter::writeFormulaCell(int row, int col, const xlsCell* cell)
{
    const auto* formula = dynamic_cast<const xlsFormula*>(cell->getFormula());
    uint8_t result[8] = {};
    cell->getExcelValue(result, 0);
    bool text = cell->isText() || cell->getType() == xlsValue::kEmpty;
    if (m_biff8 && cell->getType() == xlsValue::kEmpty) {
        result[0] = 3;  // an empty result, no STRING after it
        text = false;
    }
    bool array = formula != nullptr && formula->isArrayFormula();
    int length = 0;
    if (!array && formula != nullptr) {
        length = prepareFormula(formula, row, col, xlsPostfixPtr::kAbsoluteMode);
        // Cell, result, options, 0 and the length before the bytes.
        constexpr size_t kFormulaFields = 22;
        if (kFormulaFields + m_formulaBytes.size() > m_record.size() - 4) {
            return false;
        }
    }
    writeCellHeader(kFormula, row, col, cell);
    write(result, 0, 8);
    write(int16_t{0});
    write(int32_t{0});
    if (array) {
        write(int16_t{5});
        write(static_cast<uint8_t>(kArrayReference));
        write(static_cast<int16_t>(formula->getArrayRow1())), write(static_cast<int16_t>(formula->getArrayCol1()));
    } else {
        write(static_cast<int16_t>(length));
        writeFormula();
    }
    write();
    if (array && row == formula->getArrayRow1() && col == formula->getArrayCol1()) {
        int row1 = formula->getArrayRow1(), col1 = formula->getArrayCol1();
        int row2 = formula->getArrayRow2(), col2 = formula->getArrayCol2();
        fitRange(&row1, &col1, &row2, &col2);
        length = prepareFormula(formula, row, col, xlsPostfixPtr::kAbsoluteMode | xlsPostfixPtr::kArrayMode);
        start(kArray);
        write(static_cast<int16_t>(row1)), write(static_cast<int16_t>(row2));
        write(static_cast<uint8_t>(col1)), write(static_cast<uint8_t>(col2));
        write(int16_t{0});
        write(int32_t{0});
        write(static_cast<int16_t>(length));
        writeFormula();
        write();
    }
    if (text) {
        const xlsCharBuffer* value = cell->getTextBuffer();
        start(kString);
        writeStringAndShort(cell->isText() && value != nullptr ? value->toString() : BString());
        write();
    }
    return true;
}

// ---- view ----

void xlsBifWriter::writeWindow2(xlsSheet* sheet)
{
    const xlsSheetViewInfo* view = sheet->getViewInfo();
    bool frozenRows = view->getFixedRows() > 0;
    bool frozenCols = view->getFixedCols() > 0;
    bool selected = m_book->getViewInfo()->isSheetSelected(sheet->getIndex()) ||
                    m_book->getViewInfo()->getCurrentSheet() == sheet->getIndex();
    int options = (view->isShowFormulas() ? 1 : 0) | (view->isShowGridLines() ? 2 : 0) | 4 |
                  (frozenRows || frozenCols ? 8 : 0) | (view->isShowZeroValues() ? 0x10 : 0) |
                  (view->m_defaultGridColour ? 0x20 : 0) | (view->m_rightToLeft ? 0x40 : 0) |
                  (view->m_showOutlineSymbols ? 0x80 : 0) | (selected ? 0x200 : 0);
    int top = frozenRows ? view->getFixedRow1() : view->getTopRow();
    int left = frozenCols ? view->getFixedCol1() : view->getLeftCol();
    start(kWindow2);
    write(static_cast<int16_t>(options));
    write(static_cast<int16_t>(std::clamp(top, 0, m_limits.lastRow)));
    write(static_cast<int16_t>(std::clamp(left, 0, m_limits.lastCol)));
    write(int32_t{0});
    if (m_biff8) {
        write(int16_t{0}), write(int16_t{0});
        write(int32_t{0});
    }
    write();
}

void xlsBifWriter::writePane(xlsSheet* sheet)
{
    const xlsSheetViewInfo* view = sheet->getViewInfo();
    if (view->getFixedRows() <= 0 && view->getFixedCols() <= 0) {
        return;
    }
    start(kPane);
    write(static_cast<int16_t>(std::clamp(view->getFixedCols(), 0, m_limits.lastCol)));
    write(static_cast<int16_t>(std::clamp(view->getFixedRows(), 0, m_limits.lastRow)));
    write(static_cast<int16_t>(std::clamp(view->getTopRow(), 0, m_limits.lastRow)));
    write(static_cast<int16_t>(std::clamp(view->getLeftCol(), 0, m_limits.lastCol)));
    write(static_cast<int16_t>(getPane(view)));
    write();
}

void xlsBifWriter::writeSelection(xlsSheet* sheet)
{
    const xlsSheetViewInfo* view = sheet->getViewInfo();
    const xlsSelection* selection = view->getSelection();
    int activeRow = selection != nullptr ? selection->getActiveRow() : 0;
    int activeCol = selection != nullptr ? selection->getActiveCol() : 0;
    std::vector<xlsTRange> ranges;
    int current = 0;
    for (int i = 0; selection != nullptr && i < selection->getRangeCount(); ++i) {
        xlsTRange range = selection->getRange(i);
        int row1 = range.getRow1(), col1 = range.getCol1(), row2 = range.getRow2(), col2 = range.getCol2();
        if (static_cast<int>(ranges.size()) < kMostSelectedRanges && fitRange(&row1, &col1, &row2, &col2)) {
            current = i == selection->getCurrentRange() ? static_cast<int>(ranges.size()) : current;
            ranges.emplace_back(row1, col1, row2, col2);
        }
    }
    if (activeRow > m_limits.lastRow || activeCol > m_limits.lastCol) {
        activeRow = activeCol = 0;
    }
    if (ranges.empty()) {
        // A selection of no range: the active cell alone, for this record only.
        ranges.emplace_back(activeRow, activeCol, activeRow, activeCol);
    }
    start(kSelection);
    write(static_cast<uint8_t>(getPane(view)));
    write(static_cast<int16_t>(activeRow)), write(static_cast<int16_t>(activeCol));
    write(static_cast<int16_t>(current));
    write(static_cast<int16_t>(ranges.size()));
    for (const xlsTRange& range : ranges) {
        write(static_cast<int16_t>(range.getRow1())), write(static_cast<int16_t>(range.getRow2()));
        write(static_cast<uint8_t>(range.getCol1())), write(static_cast<uint8_t>(range.getCol2()));
    }
    write();
}

void xlsBifWriter::writeMergedCells(xlsSheet* sheet)
{
    if (!m_biff8) {
        // A record of Excel 97 only: the ranges are left out.
        m_unsupported = m_unsupported || sheet->getMergeCellSize() > 0;
        return;
    }
    std::vector<xlsTRange> ranges;
    for (int i = 0; i < sheet->getMergeCellSize(); ++i) {
        const xlsMergedCells* merged = sheet->getMergedCells(i);
        int row1 = merged->getRow1(), col1 = merged->getCol1(), row2 = merged->getRow2(), col2 = merged->getCol2();
        if (fitRange(&row1, &col1, &row2, &col2)) {
            ranges.emplace_back(row1, col1, row2, col2);
        }
    }
    // Readers take a list of ranges from one record each: a long list goes into several.
    for (size_t at = 0; at < ranges.size(); at += kMergedPerRecord) {
        size_t n = std::min(ranges.size() - at, static_cast<size_t>(kMergedPerRecord));
        start(kMergedCells);
        write(static_cast<int16_t>(n));
        for (size_t i = at; i < at + n; ++i) {
            write(static_cast<int16_t>(ranges[i].getRow1())), write(static_cast<int16_t>(ranges[i].getRow2()));
            write(static_cast<int16_t>(ranges[i].getCol1())), write(static_cast<int16_t>(ranges[i].getCol2()));
        }
        write();
    }
}
