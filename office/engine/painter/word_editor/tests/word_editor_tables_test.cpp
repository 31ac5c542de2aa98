// Tables in the word editor: a table inserted through the dispatch at the caret, the cell
// status the caret and the marking give, and the cell operations that status allows or
// refuses, judged on the document's table.
#include <gtest/gtest.h>

#include <string>

#include "engine/editor_api.h"
#include "engine/gui_events.h"
#include "painter/document_globals.h"
#include "painter/word_editor_registration.h"
#include "painter/word_editor_slots.h"
#include "painter/word_editor_tables.h"
#include "wordproc/app_static.h"
#include "wordproc/frame.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "editor_events.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

class WordEditorTables : public RegisteredWordEditorTest {
protected:
    int InsertTable(uint8_t rows, uint8_t columns)
    {
        auto table = EventOf<FennikTableInsertEvent>(513);
        table.rows = rows;
        table.columns = columns;
        return RunEditor(gpPaint, &table.header);
    }
    int Cells(uint16_t code, uint16_t kind, uint16_t rows = 0, uint16_t columns = 0)
    {
        auto cell = EventOf<FennikCellFunctionEvent>(code);
        cell.count = kind;
        cell.value4 = rows;
        cell.value6 = columns;
        return RunEditor(gpPaint, &cell.header);
    }
    CTableEngine& Tables() { return doc->tableEngine; }
    // The cell count of every row of the table the caret is in, in order.
    std::string RowCells()
    {
        std::string counts;
        CBTable* table = TableAtCaret();
        for (CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
             row = Tables().getNextCellList(row)) {
            counts += std::to_string(row->getTotalCellNum()) + " ";
        }
        return counts;
    }
    CBTable* TableAtCaret()
    {
        return Tables().getCellOfCaret() != nullptr ? Tables().getCellOfCaret()->getTable() : nullptr;
    }
};

// Two rows of three cells go in mid-paragraph on a paragraph of their own; the caret is in
// the first cell, where cells may be inserted; the page stream changed.
TEST_F(WordEditorTables, ATableInsertedAtTheCaretReachesThePageStream)
{
    Open(Pangrams());
    CaretAt(10);
    const std::string untouched = Decoded();
    InsertTable(2, 3);
    EXPECT_NE(Decoded(), untouched);
    EXPECT_EQ(RowCells(), "3 3 ");
    ASSERT_NE(TableAtCaret(), nullptr) << "the caret in the new table";
    EXPECT_EQ(TableAtCaret()->getRowNum(), 2);
    EXPECT_EQ(GetZADCellStatusInfo_ZAD() & kCellInTable, kCellInTable);
    EXPECT_NE(GetZADCellStatusInfo_ZAD() & kCellsInsertable, 0);
    EXPECT_NE(BodyText().find(u"The quick "), std::u16string::npos) << "the text before stays";

    uint32_t fill = 1, colour = 1, unused = 1, agree = 1;
    int32_t style = 1;
    // What the table engine leaves unwritten stays as the caller had it.
    uint32_t want[4] = {1, 1, 1, 1};
    int wantStyle = 1;
    const int answer = Tables().getCellStyle(want[0], want[1], want[2], want[3], wantStyle);
    EXPECT_EQ(GetCellProperty_ZAD(&fill, &colour, &unused, &agree, &style), answer);
    EXPECT_EQ(fill, want[0]);
    EXPECT_EQ(colour, want[1]);
    EXPECT_EQ(agree, want[3]);
    EXPECT_EQ(style, wantStyle);
    EXPECT_EQ(GetCellProperty_ZAD(&fill, nullptr, &unused, &agree, &style), 0);
    _tagGUIBORDERINFO border, wantBorder;
    EXPECT_EQ(GetBorderProperty_ZAD(&border), Tables().getBorderProperty(wantBorder));
    EXPECT_EQ(border.style, wantBorder.style);
    EXPECT_EQ(GetBorderProperty_ZAD(nullptr), 0);

    _tagTqBWPSPLITCELLMAXNUM most;
    ASSERT_EQ(GetZADSplitCellMaxNum_ZAD(&most), 1);
    EXPECT_EQ(most.rows, 10) << "the table is shorter than its page";
    EXPECT_EQ(most.columns, 10) << "the text's width, narrower than the paper";
}

// A column inserted, then the marked row's cells merged: each row holds what the table
// engine made. A merge with one cell marked is refused and changes nothing.
TEST_F(WordEditorTables, CellOperationsGoAsTheStatusAllows)
{
    Open(Pangrams());
    CaretAt(10);
    InsertTable(2, 2);
    ASSERT_NE(TableAtCaret(), nullptr);
    EXPECT_EQ(Cells(kCellInsert, CTableEngine::kInsertColumnsRight), 1);
    EXPECT_EQ(RowCells(), "3 3 ");

    const std::string before = RowCells();
    CBCell* first = TableAtCaret()->getFirstCell();
    Tables().markOneCell(first);
    EXPECT_EQ(GetCanMergeCell_ZAD(), 0) << "one cell";
    EXPECT_EQ(GetZADCellStatusInfo_ZAD() & kCellsMergeable, 0);
    EXPECT_EQ(Cells(kCellMerge, 0), 0);
    EXPECT_EQ(RowCells(), before);

    ASSERT_NE(Tables().markHorizontalCells(first), 0);
    ASSERT_NE(GetZADCellStatusInfo_ZAD() & kCellsMarked, 0);
    EXPECT_NE(GetZADCellStatusInfo_ZAD() & kCellsMergeable, 0);
    EXPECT_EQ(Cells(kCellMerge, 0), 1);
    EXPECT_EQ(RowCells(), "1 3 ");

    EXPECT_EQ(Cells(kCellInsert, 9), 0) << "no such insertion";
    EXPECT_EQ(Cells(kCellDelete, 7), 0) << "no such deletion";
}

// Refusals: no rows, no document, no caret in the table for its status.
TEST_F(WordEditorTables, RefusedInsertionsAndStatusWithoutATable)
{
    Open(Pangrams());
    CaretAt(10);
    EXPECT_EQ(GetZADCellStatusInfo_ZAD(), 0) << "body text";
    EXPECT_EQ(DezizEvavido_InsTable_ZAD(&painter, 0, 3, 0), kTableRefused);
    _tagTqBWPSPLITCELLMAXNUM most;
    EXPECT_EQ(GetZADSplitCellMaxNum_ZAD(&most), 0);
    EXPECT_EQ(Tables().curTable, nullptr) << "no table made";
    FennikDoc* open = theDOvizDoc;
    theDOvizDoc = nullptr;
    EXPECT_EQ(DezizEvavido_InsTable_ZAD(&painter, 2, 2, 0), kTableRefused);
    EXPECT_EQ(DezizEvavido_CellFunction_ZAD(&painter, kCellMerge, 0, 0, 0), 0);
    EXPECT_EQ(GetZADCellStatusInfo_ZAD(), 0);
    EXPECT_EQ(GetCanCellDelete_ZAD(), 0);
    theDOvizDoc = open;
}

}  // namespace
}  // namespace word_editor_testing
