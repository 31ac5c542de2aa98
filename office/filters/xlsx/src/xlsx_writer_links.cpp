// The XLSX writer's external links and calculation chain. Only a book read from a package
// keeps the workbooks its formulas name (their file, sheets and the values cached of them),
// and it writes them back in the order it read them, so that a formula's "[n]" still names
// the n-th link.
#include <strings.h>

#include <cstring>
#include <string>

#include "opc/xml_writer.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx_writer_elements.h"

using xlsx_write::Attribute;
using xlsx_write::Child;
using xlsx_write::kRelationshipTypes;
using xlsx_write::kSpreadsheetSpace;
using xlsx_write::PlainNumber;
using xlsx_write::TextChild;

namespace {

constexpr int kLogicalCell = 3;
constexpr int kTextCell = 6;

// A logical cached of a linked book keeps the text its part stored.
const char* LogicalValue(const BString& text)
{
    const char* latin = text.latin1();
    return latin != nullptr && (std::strcmp(latin, "1") == 0 || strcasecmp(latin, "true") == 0) ? "1" : "0";
}

// Calls visit(row, col) for each cell of the sheet that keeps a formula only as its text (one
// that did not compile), rows and cells in ascending order; false as soon as visit is.
template <class Visit>
bool EachFormulaText(const xlsSheet& sheet, Visit&& visit)
{
    for (int r = 0; r < sheet.getSize() && r <= CXlsxWriter::kLastRow; ++r) {
        const xlsRow* row = sheet.getRow(r);
        for (int c = row != nullptr ? row->getCell1() : 0;
             row != nullptr && c < row->getSize() && c <= CXlsxWriter::kLastCol; ++c) {
            const xlsCell* cell = row->getCell(c);
            if (cell != nullptr && cell->isFormulaErr() && !visit(r, c)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

const std::vector<std::unique_ptr<xls2007ExternalLink>>* CXlsxWriter::externalLinks() const
{
    const auto* read = dynamic_cast<const xlsxBook*>(book);
    return read != nullptr ? &read->externalLinks() : nullptr;
}

int CXlsxWriter::getExternalLinkCount() const
{
    const auto* links = externalLinks();
    return links != nullptr ? static_cast<int>(links->size()) : 0;
}

// The chain is written with the links only, and only with a cell to list: the format asks
// for one at least.
bool CXlsxWriter::hasCalcChain() const
{
    if (getExternalLinkCount() == 0) {
        return false;
    }
    for (int s = 0; s < book->getSheetCount(); ++s) {
        const xlsSheet* sheet = book->getSheet(s);
        if (sheet != nullptr && !EachFormulaText(*sheet, [](int, int) { return false; })) {
            return true;
        }
    }
    return false;
}

int CXlsxWriter::createExternalReferences(CTqXmlElement* workbook)
{
    const int links = getExternalLinkCount();
    if (links == 0) {
        return 1;
    }
    CTqXmlElement* references = Child(*writer, workbook, "externalReferences");
    for (int l = 1; l <= links; ++l) {
        // The number the workbook's relationships give the link: after the sheets and the theme.
        if (Child(*writer, references, "externalReference",
                  {{"r:id", "rId" + std::to_string(book->getSheetCount() + 1 + l)}}) == nullptr) {
            return 0;
        }
    }
    return 1;
}

int CXlsxWriter::createExternalLinkRels()
{
    const int links = getExternalLinkCount();
    for (int l = 1; l <= links; ++l) {
        if (createExternalLinkRel(l) == 0 || createExternalLink(l) == 0) {
            return 0;
        }
    }
    return hasCalcChain() ? createCalcChain() : 1;
}

int CXlsxWriter::createExternalLinkRel(int number)
{
    const xls2007ExternalLink& link = *(*externalLinks())[static_cast<size_t>(number - 1)];
    const std::string name = "xl/externalLinks/_rels/externalLink" + std::to_string(number) + ".xml.rels";
    if (openPart(name.c_str()) == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("Relationships", -1);
    if (Child(*writer, root, "Relationship",
              {{"Id", "rId1"},
               {"Type", std::string(kRelationshipTypes) + "externalLinkPath"},
               {"Target", link.fileName},
               {"TargetMode", "External"}}) == nullptr) {
        return 0;
    }
    return closePart();
}

int CXlsxWriter::createExternalLink(int number)
{
    const xls2007ExternalLink& link = *(*externalLinks())[static_cast<size_t>(number - 1)];
    const std::string name = "xl/externalLinks/externalLink" + std::to_string(number) + ".xml";
    if (openPart(name.c_str()) == 0) {
        return 0;
    }
    CTqXmlElement* externalBook = Child(*writer, createRoot("externalLink", kSpreadsheetSpace), "externalBook");
    if (externalBook == nullptr || writer->createNameSpaceAttribute(externalBook, "xmlns:r", 0) == nullptr ||
        !Attribute(externalBook, "r:id", "rId1")) {
        return 0;
    }
    // The format's lists hold one item at least: a link of no sheets has neither.
    if (!link.sheets.empty() &&
        (createSheetNames(link, externalBook) == 0 || createSheetDataSet(link, externalBook) == 0)) {
        return 0;
    }
    return closePart();
}

int CXlsxWriter::createSheetNames(const xls2007ExternalLink& link, CTqXmlElement* externalBook)
{
    CTqXmlElement* names = Child(*writer, externalBook, "sheetNames");
    for (const auto& sheet : link.sheets) {
        if (Child(*writer, names, "sheetName", {{"val", sheet->name}}) == nullptr) {
            return 0;
        }
    }
    return 1;
}

// Numbers are written as the shortest text that reads back as the same double, as in the
// sheets: six decimals would lose the digits of small and precise values.
int CXlsxWriter::createSheetDataSet(const xls2007ExternalLink& link, CTqXmlElement* externalBook)
{
    CTqXmlElement* dataSet = Child(*writer, externalBook, "sheetDataSet");
    for (size_t j = 0; j < link.sheets.size(); ++j) {
        CTqXmlElement* data = Child(*writer, dataSet, "sheetData", {{"sheetId", static_cast<int>(j)}});
        if (data == nullptr) {
            return 0;
        }
        const auto& rows = link.sheets[j]->rows;
        for (size_t k = 0; k < rows.size(); ++k) {
            if (rows[k] == nullptr) {
                continue;
            }
            CTqXmlElement* row = Child(*writer, data, "row", {{"r", static_cast<int>(k) + 1}});
            const auto& cells = rows[k]->cells;
            for (size_t i = 0; i < cells.size(); ++i) {
                const xls2007ExternalCell* cell = cells[i].get();
                if (cell == nullptr) {
                    continue;
                }
                CTqXmlElement* element =
                    Child(*writer, row, "cell", {{"r", xlsBook::formatRCNr(static_cast<int>(k), static_cast<int>(i))}});
                const char* type = cell->type == kTextCell ? "str" : cell->type == kLogicalCell ? "b" : nullptr;
                if (element == nullptr || (type != nullptr && !Attribute(element, "t", type))) {
                    return 0;
                }
                const xlsx_write::Value value = cell->type == kTextCell ? xlsx_write::Value(cell->text)
                                                : cell->type == kLogicalCell
                                                    ? xlsx_write::Value(LogicalValue(cell->text))
                                                    : xlsx_write::Value(PlainNumber(cell->number));
                if (TextChild(*writer, element, "v", value) == nullptr) {
                    return 0;
                }
            }
        }
    }
    return 1;
}

int CXlsxWriter::createCalcChain()
{
    if (openPart("xl/calcChain.xml") == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("calcChain", kSpreadsheetSpace);
    if (root == nullptr) {
        return 0;
    }
    for (int s = book->getSheetCount() - 1; s >= 0; --s) {
        const xlsSheet* sheet = book->getSheet(s);
        bool first = true;
        const auto entry = [&](int r, int c) {
            CTqXmlElement* cell = Child(*writer, root, "c", {{"r", xlsBook::formatRCNr(r, c)}});
            const bool written = cell != nullptr && (!first || Attribute(cell, "i", s + 1));
            first = false;
            return written;
        };
        if (sheet != nullptr && !EachFormulaText(*sheet, entry)) {
            return 0;
        }
    }
    return closePart();
}
