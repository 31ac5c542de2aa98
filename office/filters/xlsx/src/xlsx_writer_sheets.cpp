// The XLSX writer's shared strings and worksheets. Rows are handed to the XML writer and
// dropped one by one, and shared strings every ten rows, so that a large sheet never stands
// whole as an element tree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "xlsx/xlsx_text.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx_writer_elements.h"

using xlsx_write::Attribute;
using xlsx_write::Child;
using xlsx_write::Fixed;
using xlsx_write::kRelationshipTypes;
using xlsx_write::kSpreadsheetSpace;
using xlsx_write::PlainNumber;
using xlsx_write::TextChild;
using xlsx_write::YieldPace;

namespace {

constexpr int kRowsPerFlush = 10;
// A row run's XF that the format's rows never name.
constexpr int kPlainRowXf = 22;
// A width the book keeps in characters counts 1/256 of one.
constexpr double kWidthUnitsPerCharacter = 256;

// An infinity or NaN (a binary workbook can hold them) has no text a reader takes for a
// number: it is saved as the error a number out of range gives.
constexpr const char* kNumberError = "#NUM!";

bool IsUnwritableNumber(const xlsCell& cell) { return cell.isNumber() && !std::isfinite(cell.getNumber()); }

bool IsStringCell(const xlsCell& cell)
{
    return !cell.isFormulaErr() && !cell.isFormula() && (cell.isText() || cell.isLogical());
}

BString Reference(int row, int col)
{
    return xlsBook::formatRCNr(std::min(row, CXlsxWriter::kLastRow), std::min(col, CXlsxWriter::kLastCol));
}

BString RangeReference(int row1, int col1, int row2, int col2)
{
    BString text = Reference(row1, col1);
    text += BString(":");
    text += Reference(row2, col2);
    return text;
}

// A range's reference: its cell alone when it is one.
BString RangeText(const xlsTRange& range)
{
    return range.getRow1() == range.getRow2() && range.getCol1() == range.getCol2()
               ? Reference(range.getRow1(), range.getCol1())
               : RangeReference(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2());
}

// The formula text (or the text of one that did not compile) without its array braces and
// its leading "=".
BString FormulaText(xlsSheet& sheet, int row, int col)
{
    const xlsCell* cell = sheet.getCell(row, col);
    BString text = cell != nullptr && cell->isFormulaErr() ? *cell->getFormulaErr() : sheet.getFormula(row, col, 0);
    if (text.length() >= 2 && text[0] == BChar('{') && text[static_cast<int>(text.length()) - 1] == BChar('}')) {
        text = text.mid(1, text.length() - 2);
    }
    if (!text.isEmpty() && text[0] == BChar('=')) {
        text = text.mid(1);
    }
    return text;
}

// The row run that covers most rows, the first of equal runs; null when none covers two.
const xlsRCInfoItem* DefaultRowRun(const xlsSheet& sheet)
{
    const xlsRCInfoItem* best = nullptr;
    for (const xlsRCInfoItem* run = sheet.getRowInfos()->getHead(); run != nullptr; run = run->m_next) {
        if (run->m_last - run->m_first > 0 &&
            (best == nullptr || run->m_last - run->m_first > best->m_last - best->m_first)) {
            best = run;
        }
    }
    return best;
}

// The target of a link that leaves the workbook (empty for any other): its relationship's.
BString ExternalTarget(const xlsHyperLink& link)
{
    constexpr int kUrl = 1, kWeb = 3, kFile = 7, kMail = 15;
    const int kind = link.getKind();
    if (link.getTarget().isEmpty() || (kind != kUrl && kind != kWeb && kind != kFile && kind != kMail)) {
        return BString();
    }
    BString target = kind == kFile ? BString("file:///") : BString();
    target += link.getTarget();
    return target;
}

int ExternalLinkCount(const xlsSheet& sheet)
{
    const auto& links = sheet.getHyperLinks();
    return static_cast<int>(std::count_if(links.begin(), links.end(), [](const xlsHyperLink* link) {
        return link != nullptr && !ExternalTarget(*link).isEmpty();
    }));
}

bool IsHiddenRun(const xlsRCInfoItem& run) { return run.m_hidden || run.m_size <= 0; }

}  // namespace

int CXlsxWriter::createSharedString()
{
    if (openPart("xl/sharedStrings.xml") == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("sst", kSpreadsheetSpace);
    if (root == nullptr) {
        return 0;
    }
    const auto eachString = [this](bool flush, auto&& visit) {
        YieldPace pace;
        for (int s = 0; s < book->getSheetCount(); ++s) {
            xlsSheet* sheet = book->getSheet(s);
            for (int r = 0; sheet != nullptr && r < sheet->getSize(); ++r) {
                const xlsRow* row = sheet->getRow(r);
                pace.pass();
                for (int c = row != nullptr ? row->getCell1() : 0; row != nullptr && c < row->getSize(); ++c) {
                    const xlsCell* cell = row->getCell(c);
                    if (cell != nullptr && IsStringCell(*cell)) {
                        const BString text = sheet->getFormattedText(r, c);
                        if (!text.isEmpty() && !visit(text)) {
                            return false;
                        }
                    }
                }
                if (flush && row != nullptr && r % kRowsPerFlush == 0) {
                    writer->saveXmlData(writer->getRoot(), 0);
                }
            }
        }
        return true;
    };
    int count = 0;
    eachString(false, [&count](const BString&) { return ++count > 0; });
    if (!Attribute(root, "count", count) || !Attribute(root, "uniqueCount", count)) {
        return 0;
    }
    // Equal texts are not merged: every string cell has its entry, in the order the
    // worksheets meet them.
    if (count > 0 && !eachString(true, [this, root](const BString& text) {
            return TextChild(*writer, Child(*writer, root, "si"), "t", xlsx::EscapedText(text)) != nullptr;
        })) {
        return 0;
    }
    return closePart();
}

int CXlsxWriter::createSheets()
{
    nextSharedString = 0;
    YieldPace pace;
    for (int i = 0; i < book->getSheetCount(); ++i) {
        pace.pass();
        if (createSheet(i) == 0) {
            return 0;
        }
    }
    return 1;
}

int CXlsxWriter::createSheet(int index)
{
    xlsSheet* sheet = book->getSheet(index);
    const std::string name = "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml";
    if (sheet == nullptr || openPart(name.c_str()) == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("worksheet", kSpreadsheetSpace);
    if (root == nullptr || writer->createNameSpaceAttribute(root, "xmlns:r", 0) == nullptr ||
        createSheetView(*sheet, index, root) == 0 || createSheetFormat(*sheet, root) == 0 ||
        createSheetCols(*sheet, root) == 0 || createSheetData(*sheet, root) == 0) {
        return 0;
    }
    if (createSheetProtection(*sheet, root) == 0) {
        return 0;
    }
    if (createMergeCells(*sheet, root) == 0 ||
        Child(*writer, root, "phoneticPr", {{"fontId", "1"}, {"type", "noConversion"}}) == nullptr ||
        createHyperlinks(*sheet, root) == 0 || createPageMargins(*sheet, root) == 0) {
        return 0;
    }
    // The drawing's relationship follows the links', the background picture's the drawing's
    // (createSheetRel makes them).
    int relation = ExternalLinkCount(*sheet) + 1;
    if (hasDrawing(*sheet) &&
        Child(*writer, root, "drawing", {{"r:id", "rId" + std::to_string(relation++)}}) == nullptr) {
        return 0;
    }
    if (savesPicture(sheet->getBGImageIndex()) &&
        Child(*writer, root, "picture", {{"r:id", "rId" + std::to_string(relation)}}) == nullptr) {
        return 0;
    }
    return closePart();
}

// A right-to-left sheet is written so whether or not it has frozen panes: its direction is
// the sheet's, not the panes'.
int CXlsxWriter::createSheetView(const xlsSheet& sheet, int index, CTqXmlElement* worksheet)
{
    CTqXmlElement* view = Child(*writer, Child(*writer, worksheet, "sheetViews"), "sheetView");
    const xlsSheetViewInfo* info = sheet.getViewInfo();
    const xlsBookViewInfo* bookView = book->getViewInfo();
    if (view == nullptr) {
        return 0;
    }
    int frozenRow = info != nullptr ? info->getFixedRow1() : 0, frozenRows = info != nullptr ? info->getFixedRows() : 0;
    int frozenCol = info != nullptr ? info->getFixedCol1() : 0, frozenCols = info != nullptr ? info->getFixedCols() : 0;
    const auto clip = [](int& first, int& count, int last) {
        if (first >= last || first < 0) {
            first = 0, count = 0;
        } else if (count > last - first) {
            count = last - first;
        }
        count = std::max(count, 0);
    };
    clip(frozenRow, frozenRows, kLastRow);
    clip(frozenCol, frozenCols, kLastCol);
    const int top = std::max(frozenRows > 0 ? frozenRow : (info != nullptr ? info->getTopRow() : 0), 0);
    const int left = std::max(frozenCols > 0 ? frozenCol : (info != nullptr ? info->getLeftCol() : 0), 0);
    const bool atA1 = top == 0 && left == 0;
    if ((!atA1 && !Attribute(view, "topLeftCell", Reference(top, left))) ||
        (bookView != nullptr && bookView->getCurrentSheet() == index && !Attribute(view, "tabSelected", "1")) ||
        (info != nullptr && !info->isShowGridLines() && !Attribute(view, "showGridLines", "0")) ||
        (info != nullptr && info->m_rightToLeft && !Attribute(view, "rightToLeft", "1")) ||
        !Attribute(view, "workbookViewId", "0")) {
        return 0;
    }
    if (frozenRows == 0 && frozenCols == 0) {
        return createSheetSelections(info, view, {});
    }
    CTqXmlElement* pane = Child(*writer, view, "pane");
    const char* active =
        frozenRows > 0 && frozenCols > 0 ? "bottomRight" : (frozenRows > 0 ? "bottomLeft" : "topRight");
    if ((frozenCols > 0 && !Attribute(pane, "xSplit", frozenCols)) ||
        (frozenRows > 0 && !Attribute(pane, "ySplit", frozenRows)) ||
        !Attribute(pane, "topLeftCell", Reference(frozenRow + frozenRows, frozenCol + frozenCols)) ||
        !Attribute(pane, "activePane", active) || !Attribute(pane, "state", "frozen")) {
        return 0;
    }
    // The pane above and left of the frozen ones shows the view's top-left cell.
    if (!atA1 && Child(*writer, view, "selection",
                       {{"activeCell", Reference(top, left)}, {"sqref", Reference(top, left)}}) == nullptr) {
        return 0;
    }
    const PaneSelection panes[] = {
        {"topRight", frozenCols > 0, frozenRow, frozenCol + frozenCols},
        {"bottomLeft", frozenRows > 0, frozenRow + frozenRows, frozenCol},
        {"bottomRight", frozenRows > 0 && frozenCols > 0, frozenRow + frozenRows, frozenCol + frozenCols}};
    for (const PaneSelection& selection : panes) {
        if (selection.shown &&
            createSheetSelections(info, view, selection, std::strcmp(selection.pane, active) == 0) == 0) {
            return 0;
        }
    }
    return 1;
}

// The active pane (or a view without panes) holds the view's selection and active cell; the
// others their first cell.
int CXlsxWriter::createSheetSelections(const xlsSheetViewInfo* info, CTqXmlElement* view, const PaneSelection& pane,
                                       bool active)
{
    CTqXmlElement* selection = Child(*writer, view, "selection");
    if (pane.pane != nullptr && !Attribute(selection, "pane", pane.pane)) {
        return 0;
    }
    if (!active) {
        const BString first = Reference(pane.row, pane.col);
        return Attribute(selection, "activeCell", first) && Attribute(selection, "sqref", first) ? 1 : 0;
    }
    const xlsSelection* selected = info != nullptr ? info->getSelection() : nullptr;
    const BString cell = selected != nullptr
                             ? Reference(std::max(selected->getActiveRow(), 0), std::max(selected->getActiveCol(), 0))
                             : Reference(0, 0);
    const int ranges = selected != nullptr ? selected->getRangeCount() : 0;
    BString sqref = ranges == 0 ? cell : BString();
    for (int i = 0; i < ranges; ++i) {
        if (i > 0) {
            sqref += BString(" ");
        }
        sqref += RangeText(selected->getRange(i));
    }
    // The range that holds the active cell is the selection's current one.
    if (ranges > 1 && !Attribute(selection, "activeCellId", std::clamp(selected->getCurrentRange(), 0, ranges - 1))) {
        return 0;
    }
    return Attribute(selection, "activeCell", cell) && Attribute(selection, "sqref", sqref) ? 1 : 0;
}

// The stored password is the format's own sixteen-bit hash of it, written as it stands.
int CXlsxWriter::createSheetProtection(const xlsSheet& sheet, CTqXmlElement* worksheet)
{
    if (!sheet.isProtected()) {
        return 1;
    }
    CTqXmlElement* protection = Child(*writer, worksheet, "sheetProtection", {{"sheet", "1"}});
    char hash[8];
    std::snprintf(hash, sizeof(hash), "%04X", sheet.getProtectionVerifier());
    return protection != nullptr && (sheet.getProtectionVerifier() == 0 || Attribute(protection, "password", hash)) ? 1
                                                                                                                    : 0;
}

int CXlsxWriter::createSheetFormat(xlsSheet& sheet, CTqXmlElement* worksheet)
{
    const xlsRCInfoItem* run = DefaultRowRun(sheet);
    const int height = run != nullptr ? run->m_size : sheet.getDefaultRowHeight();
    CTqXmlElement* format = Child(*writer, worksheet, "sheetFormatPr");
    // The default width is written whatever it is: a reader's own default is another
    // width, and every column and drawing object past the first would move.
    if (format == nullptr || !Attribute(format, "defaultColWidth", columnWidth(sheet.getDefaultColWidth())) ||
        !Attribute(format, "defaultRowHeight", Fixed(height / 20.0)) ||
        (run != nullptr && IsHiddenRun(*run) && !Attribute(format, "zeroHeight", "1"))) {
        return 0;
    }
    return 1;
}

// A width is a count of the default font's digits, its padding included, as a binary
// workbook's is: the twips it was read as are turned back into those digits exactly (a width
// cut to whole characters would change every column at each save).
std::string CXlsxWriter::columnWidth(int32_t width)
{
    if (!book->isColWidthInTwips()) {
        return PlainNumber(width / kWidthUnitsPerCharacter);
    }
    if (digitTwips <= 0) {
        digitTwips = book->measureDigitTwips();
    }
    return PlainNumber(static_cast<double>(width) / digitTwips);
}

int CXlsxWriter::createSheetCols(const xlsSheet& sheet, CTqXmlElement* worksheet)
{
    CTqXmlElement* cols = nullptr;
    for (const xlsRCInfoItem* run = sheet.getColInfos()->getHead(); run != nullptr && run->m_first <= kLastCol;
         run = run->m_next) {
        const bool hidden = IsHiddenRun(*run);
        if (run->m_usesDefaultSize && run->m_xf == kDefaultXf && !(sheet.getDefaultColWidth() != 0 && hidden)) {
            continue;
        }
        if (cols == nullptr && (cols = Child(*writer, worksheet, "cols")) == nullptr) {
            return 0;
        }
        CTqXmlElement* col = Child(*writer, cols, "col",
                                   {{"min", run->m_first + 1},
                                    {"max", std::min(run->m_last, kLastCol) + 1},
                                    {"width", columnWidth(run->m_size)}});
        if (col == nullptr || (run->m_xf != kDefaultXf && !Attribute(col, "style", run->m_xf)) ||
            (hidden && !Attribute(col, "hidden", "1")) || !Attribute(col, "customWidth", "1")) {
            return 0;
        }
    }
    return 1;
}

// The sheet's own margins, inches: a reader's defaults would move every printed page.
int CXlsxWriter::createPageMargins(const xlsSheet& sheet, CTqXmlElement* worksheet)
{
    const xlsPrintSettings defaults;
    const xlsPrintSettings& print = sheet.getPrintInfo() != nullptr ? *sheet.getPrintInfo() : defaults;
    return Child(*writer, worksheet, "pageMargins",
                 {{"left", PlainNumber(print.m_leftMargin)},
                  {"right", PlainNumber(print.m_rightMargin)},
                  {"top", PlainNumber(print.m_topMargin)},
                  {"bottom", PlainNumber(print.m_bottomMargin)},
                  {"header", PlainNumber(print.m_headerMargin)},
                  {"footer", PlainNumber(print.m_footerMargin)}}) != nullptr
               ? 1
               : 0;
}

int CXlsxWriter::createSheetData(xlsSheet& sheet, CTqXmlElement* worksheet)
{
    CTqXmlElement* data = Child(*writer, worksheet, "sheetData");
    if (data == nullptr) {
        return 0;
    }
    // Everything before the rows goes out now, the rows after it one by one.
    writer->saveXmlData(data, 0);
    YieldPace pace;
    const int rows = sheet.getSize();
    for (int r = 0; r < rows && r <= kLastRow; ++r) {
        pace.pass();
        if (createSheetRow(sheet, r, data) == 0) {
            return 0;
        }
        writer->saveXmlData(data, 0);
    }
    // Hidden runs past the last row object keep their rows hidden. The default run is found
    // once: a sheet hiding every other row has as many runs as rows.
    const xlsRCInfoItem* defaultRun = DefaultRowRun(sheet);
    for (const xlsRCInfoItem* run = sheet.getRowInfos()->getHead(); run != nullptr; run = run->m_next) {
        if (run->m_last < rows || !IsHiddenRun(*run) || run == defaultRun) {
            continue;
        }
        for (int r = std::max(run->m_first, rows); r <= std::min(run->m_last, kLastRow); ++r) {
            if (Child(*writer, data, "row", {{"r", r + 1}, {"hidden", "1"}}) == nullptr) {
                return 0;
            }
            if (r % kRowsPerFlush == 0) {
                writer->saveXmlData(data, 0);
            }
        }
    }
    writer->saveXmlData(data, 1);
    return writer->writeFailed() ? 0 : 1;
}

int CXlsxWriter::createSheetRow(xlsSheet& sheet, int r, CTqXmlElement* data)
{
    const xlsRow* row = sheet.getRow(r);
    const xlsRCInfoItem* run = sheet.getRowInfos()->getInfo(r);
    const bool hidden = run != nullptr && IsHiddenRun(*run);
    if (row == nullptr) {
        return !hidden || Child(*writer, data, "row", {{"r", r + 1}, {"hidden", "1"}}) != nullptr ? 1 : 0;
    }
    CTqXmlElement* element = Child(*writer, data, "row", {{"r", r + 1}});
    if (element == nullptr) {
        return 0;
    }
    bool anyCell = false;
    for (int c = row->getCell1(); c < row->getSize() && c <= kLastCol; ++c) {
        if (row->getCell(c) != nullptr) {
            anyCell = true;
            if (createCell(sheet, r, c, element) == 0) {
                return 0;
            }
        }
    }
    if (anyCell &&
        !Attribute(element, "spans", std::to_string(row->getCell1() + 1) + ":" + std::to_string(row->getSize()))) {
        return 0;
    }
    if (run == nullptr) {
        return 1;
    }
    if (run->m_xf >= 1 && run->m_xf != kDefaultXf && run->m_xf != kPlainRowXf &&
        (!Attribute(element, "s", run->m_xf) || !Attribute(element, "customFormat", "1"))) {
        return 0;
    }
    if (hidden) {
        return Attribute(element, "hidden", "1") ? 1 : 0;
    }
    if (!run->m_usesDefaultSize && run->m_size != sheet.getDefaultRowHeight() &&
        (!Attribute(element, "ht", Fixed(run->m_size / 20.0)) || !Attribute(element, "customHeight", "1"))) {
        return 0;
    }
    return 1;
}

int CXlsxWriter::createCell(xlsSheet& sheet, int r, int c, CTqXmlElement* rowElement)
{
    const xlsCell* cell = sheet.getRow(r)->getCell(c);
    CTqXmlElement* element = Child(*writer, rowElement, "c", {{"r", Reference(r, c)}});
    const int xf = cell->getFormat();
    if (element == nullptr || (xf >= 0 && xf != kDefaultXf && !Attribute(element, "s", xf))) {
        return 0;
    }
    const auto value = [&](const xlsx_write::Value& text) {
        return TextChild(*writer, element, "v", text) != nullptr ? 1 : 0;
    };
    if (!cell->isFormula() && !cell->isFormulaErr()) {
        if (IsUnwritableNumber(*cell)) {
            return Attribute(element, "t", "e") ? value(kNumberError) : 0;
        }
        if (cell->isNumber()) {
            return value(PlainNumber(cell->getNumber()));
        }
        const BString text = sheet.getFormattedText(r, c);
        if (cell->isError()) {
            return Attribute(element, "t", "e") ? value(text) : 0;
        }
        if (!IsStringCell(*cell) || text.isEmpty()) {
            return 1;
        }
        // The index createSharedString gave this cell: the same walk, the same order.
        return Attribute(element, "t", "s") ? value(nextSharedString++) : 0;
    }
    // A formula kept only as its text is written with the value it showed, as a text.
    const bool kept = cell->isFormulaErr();
    const bool unwritable = !kept && IsUnwritableNumber(*cell);
    const char* type = kept                ? "str"
                       : cell->isLogical() ? "b"
                                           : (cell->isError() || unwritable ? "e" : (cell->isText() ? "str" : nullptr));
    if (type != nullptr && !Attribute(element, "t", type)) {
        return 0;
    }
    int row1 = r, col1 = c, row2 = r, col2 = c;
    const bool array = !kept && cell->isArrayFormula() && cell->getArrayRange(&row1, &col1, &row2, &col2);
    if (!array || (row1 == r && col1 == c)) {
        CTqXmlElement* formula = TextChild(*writer, element, "f", FormulaText(sheet, r, c));
        if (formula == nullptr || (array && (!Attribute(formula, "t", "array") ||
                                             !Attribute(formula, "ref", RangeReference(row1, col1, row2, col2))))) {
            return 0;
        }
    }
    if (!kept && cell->isLogical()) {
        return value(cell->getLogical() ? "1" : "0");
    }
    if (unwritable) {
        return value(kNumberError);
    }
    if (!kept && cell->isNumber()) {
        return value(PlainNumber(cell->getNumber()));
    }
    return value(xlsx::EscapedText(sheet.getFormattedText(r, c)));
}

int CXlsxWriter::createMergeCells(const xlsSheet& sheet, CTqXmlElement* worksheet)
{
    const int count = sheet.getMergeCellSize();
    if (count == 0) {
        return 1;
    }
    CTqXmlElement* merges = Child(*writer, worksheet, "mergeCells", {{"count", count}});
    for (int i = 0; i < count; ++i) {
        const xlsMergedCells* range = sheet.getMergedCells(i);
        if (range != nullptr &&
            Child(*writer, merges, "mergeCell",
                  {{"ref", RangeReference(range->getRow1(), range->getCol1(), range->getRow2(), range->getCol2())}}) ==
                nullptr) {
            return 0;
        }
    }
    return merges != nullptr ? 1 : 0;
}

// Relationship numbers of a sheet's links run from 1 in the links' order, here and in
// createSheetRel alike, so that each r:id meets its relationship.
int CXlsxWriter::createHyperlinks(const xlsSheet& sheet, CTqXmlElement* worksheet)
{
    constexpr int kPlace = 32;
    if (sheet.getHyperLinkCount() == 0) {
        return 1;
    }
    CTqXmlElement* links = Child(*writer, worksheet, "hyperlinks");
    int number = 1;
    for (const xlsHyperLink* link : sheet.getHyperLinks()) {
        if (link == nullptr) {
            continue;
        }
        CTqXmlElement* element = Child(*writer, links, "hyperlink");
        if (element == nullptr) {
            return 0;
        }
        if (link->getKind() == kPlace && !link->getTextMark().isEmpty()) {
            BString display("#");
            display += link->getTextMark();
            if (!Attribute(element, "location", link->getTextMark()) || !Attribute(element, "display", display)) {
                return 0;
            }
        } else if (!ExternalTarget(*link).isEmpty() && !Attribute(element, "r:id", "rId" + std::to_string(number++))) {
            return 0;
        }
        if ((!link->getToolTip().isEmpty() && !Attribute(element, "tooltip", link->getToolTip())) ||
            !Attribute(element, "ref", RangeText(link->getRange()))) {
            return 0;
        }
    }
    return 1;
}

int CXlsxWriter::createSheetRels()
{
    for (int i = 0; i < book->getSheetCount(); ++i) {
        if (createSheetRel(i) == 0 || createDrawings(i) == 0) {
            return 0;
        }
    }
    return 1;
}

int CXlsxWriter::createSheetRel(int index)
{
    xlsSheet* sheet = book->getSheet(index);
    if (sheet == nullptr) {
        return 0;
    }
    const auto& links = sheet->getHyperLinks();
    const bool picture = savesPicture(sheet->getBGImageIndex());
    const int drawing = drawingNumber(index);
    if (ExternalLinkCount(*sheet) == 0 && !picture && drawing == 0) {
        return 1;
    }
    const std::string name = "xl/worksheets/_rels/sheet" + std::to_string(index + 1) + ".xml.rels";
    if (openPart(name.c_str()) == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("Relationships", -1);
    int number = 1;
    for (const xlsHyperLink* link : links) {
        const BString target = link != nullptr ? ExternalTarget(*link) : BString();
        if (target.isEmpty()) {
            continue;
        }
        if (Child(*writer, root, "Relationship",
                  {{"Id", "rId" + std::to_string(number++)},
                   {"Type", std::string(kRelationshipTypes) + "hyperlink"},
                   {"Target", target},
                   {"TargetMode", "External"}}) == nullptr) {
            return 0;
        }
    }
    if (drawing != 0 && Child(*writer, root, "Relationship",
                              {{"Id", "rId" + std::to_string(number++)},
                               {"Type", std::string(kRelationshipTypes) + "drawing"},
                               {"Target", "../drawings/drawing" + std::to_string(drawing) + ".xml"}}) == nullptr) {
        return 0;
    }
    const _XlsxRelItem* image = picture ? makeImageRelItem(index + 1, sheet->getBGImageIndex(), number) : nullptr;
    if (image != nullptr && Child(*writer, root, "Relationship",
                                  {{"Id", image->relationId},
                                   {"Type", std::string(kRelationshipTypes) + "image"},
                                   {"Target", image->target}}) == nullptr) {
        return 0;
    }
    return closePart();
}
