// Tables of LibreOffice's Word 97 documents: cells, spans and nesting judged by python-docx's
// reading of LibreOffice's DOCX of the same file.
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "word97_fixture.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"

namespace word97_testing {
namespace {

std::string Hex(const std::string& text)
{
    if (text.empty()) {
        return "-";
    }
    std::ostringstream out;
    for (unsigned char c : text) {
        static const char kDigits[] = "0123456789abcdef";
        out << kDigits[c >> 4] << kDigits[c & 15];
    }
    return out.str();
}

// Each table's cells as the judge writes them: "TABLE ROW SPAN ROWS TEXT", the grid columns
// and rows a cell takes counted by the edges of all the table's cells.
std::vector<std::string> CellRows(FennikDoc* doc)
{
    std::vector<std::string> out;
    const std::vector<const CFrame*> tables = TablesIn(doc, doc->getFirstLine());
    for (size_t t = 0; t < tables.size(); ++t) {
        const std::vector<const CBCell*> cells = TableCells(tables[t]);
        std::set<int32_t> columns, rows;
        for (const CBCell* cell : cells) {
            columns.insert({cell->left(), cell->right()});
            rows.insert({cell->top(), cell->bottom()});
        }
        for (const CBCell* cell : cells) {
            const auto between = [](const std::set<int32_t>& edges, int32_t from, int32_t to) {
                return std::count_if(edges.begin(), edges.end(), [&](int32_t e) { return e > from && e <= to; });
            };
            const std::vector<std::string> paragraphs = CellParagraphs(doc, cell);
            std::string text;
            for (size_t i = 0; i < paragraphs.size(); ++i) {
                text += (i == 0 ? "" : "\n") + paragraphs[i];
            }
            out.push_back(std::to_string(t) + " " + std::to_string(between(rows, INT32_MIN, cell->top() - 1)) + " " +
                          std::to_string(between(columns, cell->left(), cell->right())) + " " +
                          std::to_string(between(rows, cell->top(), cell->bottom())) + " " + Hex(text));
        }
    }
    return out;
}

std::vector<std::string> JudgedCells(const std::string& name)
{
    std::vector<std::string> out;
    std::istringstream in(FileText(Documents() + "/" + name + ".judge"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("cell ", 0) == 0) {
            out.push_back(line.substr(5));
        }
    }
    return out;
}

TEST_F(Word97Open, TableCellsAndSpansAreWhatPythonDocxReads)
{
    for (const char* name : {"table", "tables"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Open(DocumentPath(name)), 1) << doc->resultCode;
        ConvertAll();
        EXPECT_EQ(CellRows(doc), JudgedCells(name));
    }
}

}  // namespace
}  // namespace word97_testing
