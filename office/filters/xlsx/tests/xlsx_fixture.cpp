#include "python_judge.h"
#include "xlsx_fixture.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "opc/utf8_text.h"
#include "rt/engine_context.h"
#include "sheetframe/workbook_filters.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_value_format.h"
#include "tools_common/run_command.h"
#include "xlsx/xlsx_reader.h"

namespace xlsx_testing {

std::map<std::string, std::vector<std::string>> ScriptLines(const std::string& script, const std::string& arguments)
{
    auto outcome = base_testing::RunPythonJudge(XLSX_TESTS_DIR "/" + script + " " + arguments);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    std::map<std::string, std::vector<std::string>> lines;
    std::istringstream text(outcome.out);
    std::string book;
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("book ", 0) == 0) {
            book = line.substr(5);
        } else if (!book.empty()) {
            lines[book].push_back(line);
        }
    }
    for (auto& entry : lines) {
        std::sort(entry.second.begin(), entry.second.end());
    }
    return lines;
}

const Books& MadeBooks()
{
    static const Books made = [] {
        Books books;
        books.folder = biff_testing::ScratchFolder() + "/xlsx-books";
        books.expected = ScriptLines("make_books.py", books.folder);
        return books;
    }();
    return made;
}

std::map<std::string, std::vector<std::string>> RecalculatedByLibreOffice()
{
    return ScriptLines("make_books.py", "--recalculated " + MadeBooks().folder);
}

int OpenPage(const std::string& path, int page, frame_testing::Record& record)
{
    g_FennikThreadAtom.errorCode = 1;
    return DezizEvavido_GetPagePtr_XlsX(path.c_str(), page, record.get(), false);
}

void XlsxTest::SetUp()
{
    frame_testing::FrameTest::SetUp();
    RegisterXlsxReader();
}

namespace {

std::string Utf8(const BString& text) { return Utf8Of(text); }

std::string Ref(int row, int col) { return Utf8(xlsBook::formatRCNr(row, col)); }

std::string ColumnLetters(int col)
{
    std::string letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string ValueText(const xlsCell& cell)
{
    static const char* const kErrors[] = {"", "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
    switch (cell.getType()) {
        case xlsValue::kNumber: return Number(cell.getNumber());
        case xlsValue::kLogical: return cell.getLogical() ? "TRUE" : "FALSE";
        case xlsValue::kError: return cell.getError() >= 1 && cell.getError() <= 7 ? kErrors[cell.getError()] : "#ERR";
        case xlsValue::kText: {
            const xlsCharBuffer* text = cell.getTextBuffer();
            return text != nullptr ? Utf8(text->toString()) : "";
        }
        default: return "";
    }
}

std::string State(int visibility) { return visibility == 1 ? "hidden" : visibility == 2 ? "veryHidden" : "visible"; }

void DumpCells(xlsBook* book, int index, xlsSheet* sheet, std::vector<std::string>& lines)
{
    const std::string s = std::to_string(index);
    for (int row = 0; row < sheet->getSize(); ++row) {
        const xlsRow* cells = sheet->getRow(row);
        for (int col = 0; cells != nullptr && col < cells->getSize(); ++col) {
            const xlsCell* cell = cells->getCell(col);
            if (cell == nullptr || (cell->getType() == xlsValue::kEmpty && !cell->isFormula())) {
                continue;
            }
            const std::string at = s + " " + Ref(row, col);
            if (cell->isFormula()) {
                lines.push_back("formula " + at + " " + Utf8(sheet->getFormula(row, col, 0)));
            }
            lines.push_back("value " + at + " " + ValueText(*cell));
            const xlsSSFormat* format = book->getFormat(cell->getFormat());
            const xlsValueFormat* number = book->getValueFormat(format);
            if (number != nullptr && format->getValueFormatIndex() != 0) {
                xlsCharBuffer code;
                number->unparse(nullptr, 768, &code);
                if (code.toString() != BString("General")) {  // a file's own id for it
                    lines.push_back("numfmt " + at + " " + Utf8(code.toString()));
                }
            }
            if (const xlsFont* font = book->getFont(format)) {
                lines.push_back("font " + at + " " + (font->m_bold ? "1" : "0") + " " + (font->m_italic ? "1" : "0") +
                                " " + std::to_string(font->m_height));
            }
            const xlsFill* fill = format != nullptr ? book->getFill(format->getFillIndex()) : nullptr;
            if (fill != nullptr && fill->getPattern() == 1) {
                char rgb[8];
                std::snprintf(rgb, sizeof rgb, "%06X", book->getPalette()->getRGB(fill->getForeground()) & 0xFFFFFF);
                lines.push_back("fill " + at + " " + rgb);
            }
            const xlsBorder* border = format != nullptr ? book->getBorder(format->getBorderIndex()) : nullptr;
            if (border != nullptr && (border->getLeftStyle() | border->getRightStyle() | border->getTopStyle() |
                                      border->getBottomStyle()) != 0) {
                lines.push_back("border " + at + " " + std::to_string(border->getLeftStyle()) + " " +
                                std::to_string(border->getRightStyle()) + " " + std::to_string(border->getTopStyle()) +
                                " " + std::to_string(border->getBottomStyle()));
            }
        }
    }
}

void DumpSheet(xlsBook* book, int index, xlsSheet* sheet, std::vector<std::string>& lines)
{
    const std::string s = std::to_string(index);
    lines.push_back("sheet " + s + " " + Utf8(sheet->getName()) + " " + State(sheet->getVisibility()));
    DumpCells(book, index, sheet, lines);
    for (int col = 0; col < 64; ++col) {
        const xlsRCInfoItem* info = sheet->getColInfo(col);
        if (info != nullptr && !info->m_usesDefaultSize) {
            // In the book's characters, as the format counts them.
            char characters[32];
            std::snprintf(characters, sizeof(characters), "%.2f",
                          static_cast<double>(info->m_size) / book->measureDigitTwips());
            lines.push_back("width " + s + " " + ColumnLetters(col) + " " + characters);
        }
    }
    for (int row = 0; row < 64; ++row) {
        const xlsRCInfoItem* info = sheet->getRowInfo(row);
        if (info != nullptr && !info->m_automatic) {
            lines.push_back("height " + s + " " + std::to_string(row + 1) + " " + std::to_string(info->m_size));
        }
    }
    for (int i = 0; i < sheet->getMergeCellSize(); ++i) {
        const xlsMergedCells* merged = sheet->getMergedCells(i);
        lines.push_back("merge " + s + " " + Ref(merged->getRow1(), merged->getCol1()) + ":" +
                        Ref(merged->getRow2(), merged->getCol2()));
    }
    const xlsSheetViewInfo* view = sheet->getViewInfo();
    if (view->getFixedRows() > 0 || view->getFixedCols() > 0) {
        lines.push_back("freeze " + s + " " +
                        Ref(view->getFixedRow1() + view->getFixedRows(), view->getFixedCol1() + view->getFixedCols()));
    }
    for (int i = 0; i < sheet->getHyperLinkCount(); ++i) {
        const xlsHyperLink* link = sheet->getHyperLink(i);
        lines.push_back("link " + s + " " + Ref(link->getRange().getRow1(), link->getRange().getCol1()) + " " +
                        Utf8(link->getTarget()));
    }
}

}  // namespace

std::vector<std::string> DumpOpenBook()
{
    std::vector<std::string> lines;
    if (g_pXLSFrame == nullptr) {
        return lines;
    }
    xlsBook* book = g_pXLSFrame->book();
    int status = 1;
    for (int i = 0; i < book->getSheetCount(); ++i) {
        g_pXLSFrame->readPage(i, &status);
    }
    book->recalc();
    for (int i = 0; i < book->getSheetCount(); ++i) {
        DumpSheet(book, i, book->getSheet(i), lines);
    }
    for (int i = 0; i < book->getDefinedNameCount(); ++i) {
        const xlsDefinedName* name = book->getDefinedName(i);
        lines.push_back("name " + Utf8(name->getName()) + " " + Utf8(name->getFormula(book, 0, 0, 256)));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void WritePackage(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts)
{
    const std::string folder = path + ".parts";
    std::string script = "import zipfile, sys\nwith zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n";
    std::remove(path.c_str());
    int n = 0;
    std::string args;
    for (const auto& [name, text] : parts) {
        const std::string file = path + ".part" + std::to_string(n);
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        script +=
            "    z.write(sys.argv[" + std::to_string(2 + 2 * n) + "], sys.argv[" + std::to_string(3 + 2 * n) + "])\n";
        args += " '" + file + "' '" + name + "'";
        ++n;
    }
    const std::string scriptPath = path + ".py";
    FILE* out = std::fopen(scriptPath.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(script.data(), 1, script.size(), out);
    std::fclose(out);
    auto outcome =
        vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " '" + scriptPath + "' '" + path + "'" + args);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.out;
}

}  // namespace xlsx_testing
