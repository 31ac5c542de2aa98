// Sheet substreams, read on demand.
#include <algorithm>
#include <memory>
#include <vector>

#include "rt/engine_context.h"
#include "sheetbiff/xls_bif_object_reader.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"

namespace {

constexpr int kStreamEnded = 48;
constexpr int kCheckpointRows = 50;
// The page setup's header and footer margins stand after its eight words (a setup of the
// oldest versions ends before them).
constexpr int kSetupMarginsAt = 16;
constexpr int kSetupMarginsEnd = kSetupMarginsAt + 16;

// A margin of the file, inches; one that is no length a page has keeps the one before.
void SetMargin(double& margin, double read)
{
    constexpr double kWidestMargin = 49;
    if (read >= 0 && read <= kWidestMargin) {
        margin = read;
    }
}
// What one cell costs the engine, for the budget: the cell and its slot in the row.
constexpr int64_t kCellCost = static_cast<int64_t>(sizeof(xlsCell) + sizeof(void*));

int64_t gMemoryBudget = -1;  // none: the host has no figure of free memory
int64_t gCellsMade = 0;

}  // namespace

int64_t xlsBifReader::GetMemSizeForContents() { return gMemoryBudget; }

void xlsBifReader::setMemoryBudgetForTests(int64_t bytes) { gMemoryBudget = bytes; }

int xlsBifReader::readPage(int index, int* result)
{
    xlsSheet* sheet = m_book->getSheet(index);
    if (sheet == nullptr || index >= static_cast<int>(m_sheetPositions.size())) {
        return 0;
    }
    if (sheet->isLoadMarked()) {
        return 1;
    }
    m_result = result;
    m_rowLimit = -1;
    m_checkpoint = kCheckpointRows;
    m_stop = false;
    m_memoryStart = gCellsMade;
    m_memoryBudget = GetMemSizeForContents();
    m_sharedFormulas.clear();
    m_lastObject = nullptr;
    m_objectReader.reset();  // groups and shape settings are the sheet's own
    m_openGroups.clear();
    if (!seekStream(static_cast<uint32_t>(m_sheetPositions[index])) || !readRecord()) {
        *result = -4;
        return 0;
    }
    int substream = 0;
    if (checkBof(&substream) != 1) {
        *result = kStreamEnded;
        return 1;
    }
    sheet->setSubstreamType(substream);
    if (sheet->isChartSheet()) {
        if (!readChartEntireSheet(sheet)) {
            *result = kStreamEnded;
            return 1;
        }
        sheet->setLoadMark(true);
        readChartDataSheets(sheet);
        return 1;
    }
    xlsYieldSchedule yields(50);
    for (;; yields.step()) {
        if (!readRecord()) {
            closeOpenGroups();
            *result = kStreamEnded;
            return 1;
        }
        if (m_type == kEof) {
            break;
        }
        if (!readSheetRecord(sheet) || m_short) {
            closeOpenGroups();
            *result = kStreamEnded;
            return 1;
        }
    }
    closeOpenGroups();
    sheet->sortMergedCells();
    sheet->setLoadMark(true);
    if (m_stop) {
        *result = kSheetCut;
        g_FennikThreadAtom.errorCode = kSheetCut;
    }
    return 1;
}

void xlsBifReader::readChartDataSheets(xlsSheet* sheet)
{
    // Marked loaded before: a series naming the chart sheet itself reads nothing again.
    std::vector<int> wanted;
    xlsGRIterator objects(sheet->getObjList());
    for (xlsGRObject* object = objects.getObj(); object != nullptr; object = objects.next()) {
        auto* chart = dynamic_cast<xlsShapeChart*>(object);
        if (chart == nullptr) {
            continue;
        }
        chart->validateData();
        for (int s = 0; s < chart->getSeriesCount(); ++s) {
            const xlsSeriesData* data = chart->getSeriesData(s);
            for (int part = 0; data != nullptr && part < xlsSeriesData::kPartCount; ++part) {
                const xlsSheet* of = data->getCalValue(part)->getSheet();
                if (of != nullptr && !of->isLoadMarked() &&
                    std::find(wanted.begin(), wanted.end(), of->getIndex()) == wanted.end()) {
                    wanted.push_back(of->getIndex());
                }
            }
        }
        chart->invalidate();  // its series take the cells once they are read
    }
    for (const int index : wanted) {
        int result = 0;
        readPage(index, &result);
    }
}

bool xlsBifReader::readSheetRecord(xlsSheet* sheet)
{
    switch (m_type) {
        case kBof: return readEmbeddedSubstream();
        case kDimensions: readDimensions(sheet); break;
        case kBlank: {
            int row = readWord();
            int col = readWord();
            int xf = readFormatIndex();
            cellAt(sheet, row, col, xf);
            break;
        }
        case kMulBlank: readMulCells(sheet, false); break;
        case kNumber: readNumberCell(sheet, false); break;
        case kRk: readNumberCell(sheet, true); break;
        case kMulRk: readMulCells(sheet, true); break;
        case kBoolErr: readBoolErr(sheet); break;
        case kLabel:
        case kRString: readLabel(sheet, false); break;
        case kLabelSst: readLabel(sheet, true); break;
        case kFormula: Formula25(sheet); break;
        case kRow: readRow(sheet); break;
        case kDefaultRowHeight: readDefaultRowHeight(sheet); break;
        case kColInfo: readColInfo(sheet); break;
        case kStandardWidth: sheet->setDefaultColWidth(colWidthToTwips(readWord())); break;
        case kMergedCells: readMergedCells(sheet); break;
        case kExternSheet:
            if (!m_biff8) {
                readOldExternSheet();
            }
            break;
        case kExternCount:
        case kExternName: readExternRecord(); break;
        case kHLink:
            if (m_biff8) {
                readHyperLink(sheet);
            }
            break;
        case kHLinkToolTip:
            if (m_biff8) {
                readToolTip(sheet);
            }
            break;
        case kWindow2: readWindow2(sheet); break;
        case kScl: {
            int numerator = readWord();
            int denominator = readWord();
            if (denominator != 0) {
                sheet->getViewInfo()->setScale(static_cast<int16_t>(numerator * 100 / denominator));
            }
            break;
        }
        case kHeader:
        case kFooter:
        case kLeftMargin:
        case kRightMargin:
        case kTopMargin:
        case kBottomMargin:
        case kSetup:
        case kPrintHeaders:
        case kPrintGridLines:
        case kHCenter:
        case kVCenter:
        case kWsBool: readPrintRecord(sheet); break;
        case kObj: readCatch(sheet); break;
        case kKrellixObj:
            if (!m_biff8 && isKrellix()) {
                readCatch(sheet);
            }
            break;
        case kKrellixObjName:
            if (isKrellix() && m_lastObject != nullptr) {
                readName(m_lastObject);
            }
            break;
        case kMsoDrawing:
        case kMsoDrawingSelection: readDrawing(sheet); break;
        case kTxo: readTextObject(); break;
        case kVerticalPageBreaks: readPageBreaks(sheet, false); break;
        case kHorizontalPageBreaks: readPageBreaks(sheet, true); break;
        case kProtect: sheet->setEnableProtection(readWord() != 0, false); break;
        case kPassword: sheet->setProtectionVerifier(static_cast<uint16_t>(readWord())); break;
        default: break;
    }
    return true;
}

bool xlsBifReader::cellAllowed(int row)
{
    if (m_stop || row > m_lastRow || (m_rowLimit > 0 && row >= m_rowLimit)) {
        return false;
    }
    if (row >= m_checkpoint) {
        if (m_memoryBudget >= 0 && (gCellsMade - m_memoryStart) * kCellCost > m_memoryBudget) {
            m_stop = true;
            return false;
        }
        m_checkpoint = row + kCheckpointRows;
    }
    return true;
}

xlsCell* xlsBifReader::cellAt(xlsSheet* sheet, int row, int col, int xf)
{
    if (col > m_lastCol || !cellAllowed(row)) {
        return nullptr;
    }
    xlsCell* cell = sheet->initCell(row, col);
    if (cell != nullptr) {
        ++gCellsMade;
        cell->setFormat(xf < m_book->getFormatCount() ? xf : xlsCell::kDefaultFormat);
    }
    return cell;
}

void xlsBifReader::readDimensions(xlsSheet* sheet)
{
    int last = m_biff8 ? readInt(), readInt() : (readWord(), readWord());
    m_rowLimit = last;
    readWord();
    // One past the last row and column in use, as the file gave them.
    sheet->setRecordedExtent(last, readWord());
    if (last > 0) {
        sheet->growRows(std::min(kCheckpointRows, last - 1));
    }
}

void xlsBifReader::readNumberCell(xlsSheet* sheet, bool rk)
{
    int row = readWord();
    int col = readWord();
    int xf = readFormatIndex();
    double value = rk ? readRK() : readDouble();
    if (xlsCell* cell = cellAt(sheet, row, col, xf)) {
        cell->setValue(value);
    }
}

void xlsBifReader::readMulCells(xlsSheet* sheet, bool rk)
{
    int row = readWord();
    int col = readWord();
    // Each cell takes its XF (and RK) from the record: the bytes bound the count.
    const int width = rk ? 6 : 2;
    while (remaining() - 2 >= width) {
        int xf = readFormatIndex();
        double value = rk ? readRK() : 0;
        xlsCell* cell = cellAt(sheet, row, col, xf);
        if (cell != nullptr && rk) {
            cell->setValue(value);
        }
        ++col;
    }
}

void xlsBifReader::readBoolErr(xlsSheet* sheet)
{
    int row = readWord();
    int col = readWord();
    int xf = readFormatIndex();
    int value = readByte();
    int isError = readByte();
    if (xlsCell* cell = cellAt(sheet, row, col, xf)) {
        if (isError != 0) {
            cell->setExcelError(value);
        } else {
            cell->setValue(value != 0);
        }
    }
}

void xlsBifReader::readLabel(xlsSheet* sheet, bool sst)
{
    int row = readWord();
    int col = readWord();
    int xf = readFormatIndex();
    auto runs = std::make_unique<std::vector<KDWxlsFormatInfo>>();
    BString text;
    if (sst) {
        int32_t index = readInt();
        text = getSSTString(index, runs.get());
        if (text.length() == 0 && g_FennikThreadAtom.errorCode == kSheetCut) {
            m_stop = true;
            return;
        }
    } else {
        text = readString(false, runs.get());
        if (!m_biff8 && m_type == kRString) {
            int count = readByte();
            for (int i = 0; i < count && !m_short; ++i) {
                KDWxlsFormatInfo run;
                run.start = readByte();
                run.font = readByte();
                runs->push_back(run);
            }
        }
    }
    xlsCell* cell = cellAt(sheet, row, col, xf);
    if (cell == nullptr) {
        return;
    }
    cell->setText(text);
    if (!runs->empty()) {
        auto* kept = new BArray<KDWxlsFormatInfo>();
        for (const KDWxlsFormatInfo& run : *runs) {
            uint32_t n = kept->count();
            if (kept->resize(n + 1)) {
                (*kept)[n] = run;
            }
        }
        cell->setFormatInfo(kept);
    }
}

// The record after an owner's FORMULA: its shared formula (kept for the cells that share
// it) or its array formula (placed over its range); anything else is left for the loop.
BString xlsBifReader::readOwnedFormula(xlsSheet* sheet, int row, int col, bool* placed)
{
    if (!peekRecord(kShrFmla) && (m_short || !peekRecord(kArray))) {
        return BString();
    }
    int row1 = readWord();
    int row2 = readWord();
    int col1 = readByte();
    int col2 = readByte();
    readWord();  // options, or the reserved byte and the use count
    if (m_type == kArray) {
        readInt();
    }
    int size = readWord();
    int start = m_position;
    std::vector<uint8_t> bytes(m_buffer.begin() + start, m_buffer.begin() + m_length);
    int length = std::min(size, m_length - start);
    if (m_type == kShrFmla) {
        m_sharedFormulas[{row, col}] = {std::move(bytes), length};
        const SharedFormula& shared = m_sharedFormulas[{row, col}];
        return m_calcReader.readFormula(shared.bytes.data(), 0, shared.length, static_cast<int>(shared.bytes.size()),
                                        row, col, true);
    }
    // Every cell of the range is made: a few bytes may ask for the whole grid, so the range
    // counts against the budget as the cells of their own records do.
    int lastRow = std::min(row2, m_lastRow);
    int lastCol = std::min(col2, m_lastCol);
    int64_t cells = int64_t{std::max(lastRow - row1 + 1, 0)} * std::max(lastCol - col1 + 1, 0);
    if (m_memoryBudget >= 0 && (gCellsMade - m_memoryStart + cells) * kCellCost > m_memoryBudget) {
        m_stop = true;
        return BString();
    }
    BString text = m_calcReader.readFormula(bytes.data(), 0, length, static_cast<int>(bytes.size()), row, col, true);
    *placed =
        m_engine->setArrayFormula(sheet, row1, col1, lastRow, lastCol, text, xlsCalCalcEngine::TextOrigin::ByteCode);
    if (*placed && cells > 1) {
        gCellsMade += cells - 1;  // the owner's cell is counted with the other formulas
    }
    return BString();
}

void xlsBifReader::Formula25(xlsSheet* sheet)
{
    int row = readWord();
    int col = readWord();
    int xf = readFormatIndex();
    uint8_t result[8];
    Read(result, 8);
    readWord();  // options
    readInt();
    int size = readWord();
    int start = m_position;
    if (col > m_lastCol || !cellAllowed(row)) {
        return;
    }
    if (m_engine == nullptr) {
        m_engine = xlsCalCalcEngine::startFor(m_book);  // which builds the function table
    }
    BString text;
    bool placed = false;
    int length = std::min(size, m_length - start);
    if (length >= 5 && m_buffer[static_cast<size_t>(start)] == 0x01) {
        // A cell of a shared or array formula, pointing at the formula's first cell.
        int ownerRow = readWord(start + 1);
        int ownerCol = m_biff8 ? readWord(start + 3) : m_buffer[static_cast<size_t>(start) + 3];
        auto shared = m_sharedFormulas.find({ownerRow, ownerCol});
        if (ownerRow == row && ownerCol == col) {
            text = readOwnedFormula(sheet, row, col, &placed);
        } else if (shared != m_sharedFormulas.end()) {
            text = m_calcReader.readFormula(shared->second.bytes.data(), 0, shared->second.length,
                                            static_cast<int>(shared->second.bytes.size()), row, col, true);
        } else {
            xlsCell* member = sheet->getCell(row, col);
            placed = member != nullptr && member->isFormula();  // a cell of an array placed before
        }
    } else if (length > 0) {
        text = m_calcReader.readFormula(m_buffer.data(), start, length, m_length, row, col, true);
    }
    if (!placed && text.length() > 0 && m_engine != nullptr) {
        placed = m_engine->setCellFormula(sheet, row, col, text, xlsCalCalcEngine::TextOrigin::ByteCode);
    }
    xlsCell* cell = placed ? sheet->getCell(row, col) : nullptr;
    if (cell != nullptr) {
        ++gCellsMade;
        cell->setFormat(xf < m_book->getFormatCount() ? xf : xlsCell::kDefaultFormat);
    } else if ((cell = cellAt(sheet, row, col, xf)) == nullptr) {
        return;
    }
    // The cached result: a number, or a marked text, logical, error or empty value.
    cell->setExcelValue(result);
    if (result[6] == 0xFF && result[7] == 0xFF && result[0] == 0) {
        // The text follows in a STRING record.
        if (peekRecord(kString)) {
            cell->setText(readString(false, nullptr));  // a 16-bit count in both versions
        }
    }
}

void xlsBifReader::readWindow2(xlsSheet* sheet)
{
    int options = readWord();
    int top = readWord();
    int left = readWord();
    xlsSheetViewInfo* view = sheet->getViewInfo();
    view->setShowFormulas((options & 1) != 0);
    view->setShowGridLines((options & 2) != 0);
    view->setShowZeroValues((options & 0x10) != 0);
    view->m_defaultGridColour = (options & 0x20) != 0;
    view->m_rightToLeft = (options & 0x40) != 0;
    view->m_showOutlineSymbols = (options & 0x80) != 0;
    view->setTopRow(std::min(top, m_lastRow));
    view->setLeftCol(std::min(left, m_lastCol));
}

void xlsBifReader::readPrintRecord(xlsSheet* sheet)
{
    xlsPrintInfo* print = sheet->getPrintInfo();
    switch (m_type) {
        case kHeader:
        case kFooter: {
            if (m_length == 0) {
                break;  // none: the defaults stay
            }
            BString text = m_biff8 ? readString(false, nullptr) : readString(true, nullptr);
            (m_type == kHeader ? print->m_header : print->m_footer) = text;
            break;
        }
        case kLeftMargin: SetMargin(print->m_leftMargin, readDouble()); break;
        case kRightMargin: SetMargin(print->m_rightMargin, readDouble()); break;
        case kTopMargin: SetMargin(print->m_topMargin, readDouble()); break;
        case kBottomMargin: SetMargin(print->m_bottomMargin, readDouble()); break;
        case kSetup:
            if (m_length >= kSetupMarginsEnd) {
                skip(kSetupMarginsAt);
                SetMargin(print->m_headerMargin, readDouble());
                SetMargin(print->m_footerMargin, readDouble());
            }
            break;
        case kPrintHeaders: print->m_printRowHeadings = print->m_printColHeadings = readWord() != 0; break;
        case kPrintGridLines: print->m_printGridLines = readWord() != 0; break;
        case kHCenter: print->m_centreHorizontally = readWord() != 0; break;
        case kVCenter: print->m_centreVertically = readWord() != 0; break;
        case kWsBool: {
            int options = readWord();
            print->m_fitToPage = (options & 0x100) != 0;
            sheet->setLotusEvaluation((options & 0x4000) != 0);
            break;
        }
        default: break;
    }
}

void xlsBifReader::readTextObject()
{
    if (m_lastObject == nullptr || !m_biff8) {
        return;
    }
    int options = readWord();
    int rotation = readWord();
    skip(6);
    int textLength = readWord();
    int runsLength = readWord();
    if (textLength == 0 || !peekRecord(kContinue)) {
        return;
    }
    // A text longer than one record goes on in the CONTINUE records after it, each opening
    // with its own option byte; the record after the text's holds its runs.
    BString text;
    for (;;) {
        const int width = readByte();
        if (width > 1) {
            return;
        }
        const int left = textLength - static_cast<int>(text.length());
        readChars(std::min(left, width == 1 ? remaining() / 2 : remaining()), width == 1, text);
        if (!peekRecord(kContinue)) {
            return;  // neither text nor runs without their record
        }
        if (static_cast<int>(text.length()) >= textLength) {
            break;
        }
    }
    std::vector<KDWxlsFormatInfo>& runs = m_lastObject->getTextRuns();
    runs.clear();
    for (int i = 0; i < runsLength / 8 && remaining() >= 8; ++i) {
        KDWxlsFormatInfo run;
        run.start = readWord();
        run.font = readWord();
        skip(4);
        runs.push_back(run);
    }
    m_lastObject->setText(text);
    // Any object's text is drawn, not a text box's alone: rectangles and callouts hold
    // theirs in the same record.
    m_lastObject->setHasText(!text.isEmpty());
    m_lastObject->setTextRotation(rotation);
    m_lastObject->setTextAlign(options);
}

void xlsBifReader::readPageBreaks(xlsSheet* sheet, bool rows)
{
    int count = readWord();
    const int width = m_biff8 ? 6 : 2;
    count = std::min(count, remaining() / width);
    for (int i = 0; i < count; ++i) {
        int at = readWord();
        bool kept = true;
        if (m_biff8) {
            int start = readWord();
            int end = readWord();
            kept = start == 0 && end == (rows ? 255 : 65535);
        }
        if (kept) {
            if (rows) {
                sheet->addRowPageBreak(at);
            } else {
                sheet->addColPageBreak(at);
            }
        }
    }
}

void xlsBifReader::readRow(xlsSheet* sheet)
{
    int row = readWord();
    readWord();  // first column
    int lastCol = readWord();
    int height = readWord();
    readInt();
    int options = readInt();
    if (m_stop || row > m_lastRow) {
        return;
    }
    // A row past the recorded extent holds no cells but keeps its height and hiding.
    xlsRow* rowObject = cellAllowed(row) ? sheet->initRow(row) : nullptr;
    if (rowObject != nullptr) {
        rowObject->growCells(std::min(lastCol, m_lastCol), false);
    }
    int size = height & 0x7FFF;
    bool automatic = (options & 0x40) == 0;
    int xf = (options & 0x80) != 0 ? ((options >> 16) & 0x0FFF) : 15;
    bool useDefault =
        automatic == sheet->isDefaultRowHeightAutomatic() && (automatic || size == sheet->getDefaultRowHeight());
    sheet->setRowInfo(row, row, useDefault, automatic, size, xf, options & 7, (options & 0x10) != 0,
                      (options & 0x20) != 0);
}

void xlsBifReader::readDefaultRowHeight(xlsSheet* sheet)
{
    int height = 0;
    bool automatic = true;
    bool hidden = false;
    if (m_length > 3) {
        int options = readWord();
        height = readWord();
        automatic = (options & 1) == 0;
        hidden = (options & 2) != 0;
    } else {
        int word = readWord();
        height = word & 0x7FFF;
        automatic = (word & 0x8000) == 0;
    }
    sheet->setDefaultRowHeight(automatic ? xlsSheet::kDefaultRowHeight : height, automatic);
    if (automatic && height > 0) {
        // The height rows of an automatic default have in the file (their font's): taken for
        // 300 it would move every row, and all anchored to rows, down.
        sheet->setRowHeight(0, xlsSheet::kLastRow, height, true, true);
    }
    if (hidden) {
        sheet->setRowHidden(0, 1048575, true);
    }
}

void xlsBifReader::readColInfo(xlsSheet* sheet)
{
    int first = readWord();
    int last = readWord();
    int width = readWord();
    int xf = readFormatIndex();
    int options = readWord();
    // A run to the last column of the file's grid (255, or 256 as some writers give it) runs
    // to the sheet's last, as a merged range to column 255 does.
    if (last == 256 || (last == 255 && m_lastCol == 255)) {
        last = 16383;
    }
    first = std::min(first, 16383);
    last = std::min(last, 16383);
    if (first > last) {
        return;
    }
    bool hidden = (options & 1) != 0;
    sheet->setColInfo(first, last, false, hidden ? 0 : colWidthToTwips(width), xf, (options >> 8) & 7,
                      (options & 0x1000) != 0, hidden);
    xlsRCInfoList* columns = sheet->getColInfos();
    for (xlsRCInfoItem* run = columns->getInfo(first); run != nullptr && run->m_first <= last; run = run->m_next) {
        run->m_fileSize = width;
    }
}

void xlsBifReader::readMergedCells(xlsSheet* sheet)
{
    int count = readWord();
    // The count asks for no more ranges than the record holds.
    count = std::min(count, remaining() / 8);
    for (int i = 0; i < count; ++i) {
        int firstRow = readWord();
        int lastRow = readWord();
        int firstCol = readWord();
        int lastCol = readWord();
        lastRow = lastRow == 65535 ? 1048575 : lastRow;
        lastCol = lastCol == 255 ? 16383 : lastCol;
        xlsTRange range(firstRow, firstCol, lastRow, lastCol);
        if (firstRow <= lastRow && firstCol <= lastCol) {
            sheet->addMergeCell(new xlsMergedCells(range));
        }
    }
}

void xlsBifReader::readHyperLink(xlsSheet* sheet)
{
    int firstRow = readWord();
    int lastRow = readWord();
    int firstCol = readWord();
    int lastCol = readWord();
    skip(20);  // class id and version
    int32_t options = readInt();
    auto wideText = [&]() {
        BString text;
        int32_t count = readInt();
        if (count < 0 || count > remaining() / 2) {
            m_short = true;
            return text;
        }
        readChars(count, true, text);
        // Stored with their terminating zero.
        while (text.length() > 0 && text.at(text.length() - 1).unicode == 0) {
            text.truncate(text.length() - 1);
        }
        return text;
    };
    if ((options & 0x14) != 0) {
        wideText();  // the display name
    }
    if ((options & 0x80) != 0) {
        wideText();  // the target frame
    }
    BString target;
    int kind = 0;
    if ((options & 0x100) != 0) {
        target = wideText();
        kind = 7;
    } else if ((options & 1) != 0) {
        uint32_t moniker = static_cast<uint32_t>(readInt());
        skip(12);
        if (moniker == 0x00000303) {
            readWord();
            int32_t length = readInt();
            if (length < 0 || length > remaining()) {
                m_short = true;
                return;
            }
            readChars(length, false, target);
            while (target.length() > 0 && target.at(target.length() - 1).unicode == 0) {
                target.truncate(target.length() - 1);
            }
            skip(24);
            int32_t extended = readInt();
            if (extended > 0) {
                skip(extended);
            }
            kind = 1;
        } else if (moniker == 0x79EAC9E0) {
            int32_t length = readInt();
            if (length < 0 || length > remaining()) {
                m_short = true;
                return;
            }
            BString all;
            readChars(length / 2, true, all);
            for (uint32_t i = 0; i < all.length() && all.at(i).unicode != 0; ++i) {
                target += all.at(i);
            }
            BString scheme;
            for (uint32_t i = 0; i < 7 && i < target.length(); ++i) {
                uint16_t c = target.at(i).unicode;
                scheme += BChar(static_cast<uint16_t>(c >= 'A' && c <= 'Z' ? c + 32 : c));
            }
            kind = scheme == BString("mailto:") ? 15 : 3;
        }
    }
    BString mark;
    if ((options & 8) != 0) {
        mark = wideText();
        kind = kind == 0 ? 32 : kind;
    }
    auto link = std::make_unique<xlsHyperLink>();
    link->getRange() = xlsTRange(firstRow, firstCol, lastRow, lastCol);
    link->setHyperLinkStr(target, kind);
    link->setTextMarkStr(mark);
    sheet->appendHyperLink(link.release());
}

void xlsBifReader::readToolTip(xlsSheet* sheet)
{
    readWord();
    int firstRow = readWord();
    int lastRow = readWord();
    int firstCol = readWord();
    int lastCol = readWord();
    BString tip;
    while (remaining() >= 2) {
        uint16_t c = static_cast<uint16_t>(readWord());
        if (c == 0) {
            break;
        }
        tip += BChar(c);
    }
    if (xlsHyperLink* link = sheet->getHyperLink(xlsTRange(firstRow, firstCol, lastRow, lastCol))) {
        link->setToolTipStr(tip);
    }
}
