// Tables in the word editor: a table inserted through the dispatch at the caret, the cell
// status the caret and the marking give, and the cell operations that status allows or
// refuses, judged on the document's table.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/editor_api.h"
#include "engine/gui_events.h"
#include "painter/document_globals.h"
#include "painter/word_editor_registration.h"
#include "painter/word_editor_slots.h"
#include "painter/word_editor_tables.h"
#include "wordproc/app_static.h"
#include "wordproc/frame_list.h"
#include "wordproc/frame.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "editor_events.h"
#include "word_editor_fixture.h"
#include "whole_redraw.h"
#include "table_cells.h"

namespace word_editor_testing {
namespace {

// A selection code with its kind (the position of 516) and the cells it leaves marked.
struct SelectionCase {
    const char* name;
    int32_t code;
    int32_t kind;
    std::string marked;
};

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
    // The marked cells, row by row, as "row.column" counted over the whole chain.
    std::string Marked()
    {
        std::string cells;
        if (!Tables().hasCellMarking()) {
            return cells;
        }
        for (uint32_t r = 0; r < Tables().markFrameSets.size(); ++r) {
            const CFrameSet* set = Tables().markFrameSets[r];
            for (const CElement* e = set->getFirst(); e != nullptr; e = set->getNext(e)) {
                const auto* cell = static_cast<const CBCell*>(e->frame->m_pCell);
                cells += std::to_string(Tables().getRowOrderOfCellList(cell->m_pRow)) + "." +
                         std::to_string(CTableEngine::getColNum(cell)) + " ";
            }
        }
        return cells;
    }
    // The pangrams with a table of `rows` by `columns` inserted in the first line; null
    // when it did not go in.
    CBTable* OpenTable(uint8_t rows, uint8_t columns)
    {
        Open(Pangrams());
        CaretAt(10);
        EXPECT_EQ(InsertTable(rows, columns), 1);
        return TableAtCaret();
    }
    // The next Open replaces the lines the table stands in: the selected objects, the
    // marking and the current table are given up first.
    void Leave()
    {
        doc->cmdEngine.clearAllStatus();
        Tables().resetData();
    }
    // The caret in the cell of the chain's row and column.
    void CaretInCell(CBTable* table, int row, int column)
    {
        CCellList* list = Tables().getCellListOfRow(table, row);
        ASSERT_NE(list, nullptr);
        CBCell* cell = list->getFirstCell();
        for (int c = 0; c < column && cell != nullptr; ++c) {
            cell = cell->m_pNext;
        }
        ASSERT_NE(cell, nullptr);
        caret().update(cell->m_pFrame->getFirstLine(), 0, CCaret::kCaret, 1, 0);
        ASSERT_EQ(Tables().setCurTableData(cell->m_pFrame), 1);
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

// The selection codes through the dispatch on the caret's cell (row 1, column 1 of a table
// of three rows of three): each marks what its kind names, the caret mode follows, and the
// screen is the page drawn whole. The whole table of a table of one piece is the selected
// object instead.
TEST_F(WordEditorTables, EachSelectionCodeMarksWhatItNamesOnTheCaretsCell)
{
    const struct {
        const char* name;
        int32_t code;
        int32_t position;
        std::string marked;
        int caretMode;
    } cases[] = {
        {"one cell (515)", 515, -1, "1.1 ", 2},          {"the whole table (516, 0)", 516, 0, "", 3},
        {"the row (516, 1)", 516, 1, "1.0 1.1 1.2 ", 3}, {"the column (516, 2)", 516, 2, "0.1 1.1 2.1 ", 3},
        {"the one cell (516, 3)", 516, 3, "1.1 ", 3},    {"an unknown kind (516, 9)", 516, 9, "", 0},
        {"text selection mode (517)", 517, -1, "", 1},   {"plain caret (518)", 518, -1, "", 0},
        {"an unknown code (519)", 519, -1, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBTable* table = OpenTable(3, 3);
        ASSERT_NE(table, nullptr);
        CaretInCell(table, 1, 1);
        makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
        EXPECT_EQ(B_SelectInfo(c.code, c.position), 1);
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(caret().caretMode, c.caretMode);
        if (c.code == 516 && c.position == 0) {
            EXPECT_EQ(doc->cmdEngine.editMode, CCmdEngine::kArrowMode);
            ASSERT_NE(doc->cmdEngine.selFrames, nullptr);
            EXPECT_EQ(doc->cmdEngine.selFrames->getFirstFrame(), table->m_pFrame) << "the table is the object";
            EXPECT_EQ(B_SelectInfo(516, 0), 1);
            EXPECT_EQ(doc->cmdEngine.selFrames->count(), 1) << "selected once";
        }
        EXPECT_EQ(DifferingFromAWholeRedraw(), 0);
        Leave();
    }
}

// With cells marked the marking's cell is the one the codes select from (the caret is off
// the table); the plain modes give the marking up for a caret in the marked cell.
TEST_F(WordEditorTables, TheSelectionCodesSelectFromTheMarkedCell)
{
    const SelectionCase cases[] = {
        {"one cell", 515, -1, "2.0 "},    {"the row", 516, 1, "2.0 2.1 "},      {"the column", 516, 2, "0.0 1.0 2.0 "},
        {"the one cell", 516, 3, "2.0 "}, {"text selection mode", 517, -1, ""}, {"plain caret", 518, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBTable* table = OpenTable(3, 2);
        ASSERT_NE(table, nullptr);
        CaretInCell(table, 2, 0);
        ASSERT_EQ(Tables().markOneCell(Tables().getCellOfCaret()), 1);
        ASSERT_EQ(caret().status, CCaret::kNone);
        EXPECT_EQ(B_SelectInfo(c.code, c.kind), 1);
        EXPECT_EQ(Marked(), c.marked);
        if (c.marked.empty()) {
            EXPECT_EQ(caret().status, CCaret::kCaret) << "the caret back";
            ASSERT_NE(Tables().getCellOfCaret(), nullptr);
            EXPECT_EQ(Tables().getRowOrderOfCellList(Tables().getCellOfCaret()->m_pRow), 2);
        }
        EXPECT_EQ(DifferingFromAWholeRedraw(), 0);
        Leave();
    }
}

// Outside any table the table modes are not taken and change nothing; the plain ones are.
// Cell resizing is entered from a table cell, its cell marked first, and not from body text.
TEST_F(WordEditorTables, TheTableModesNeedATableAndCellResizingMarksTheCell)
{
    Open(Pangrams());
    CaretAt(10);
    for (const int32_t kind : {0, 1, 2, 3}) {
        EXPECT_EQ(B_SelectInfo(516, kind), 1);
        EXPECT_EQ(caret().caretMode, 0);
    }
    EXPECT_EQ(B_SelectInfo(515, -1), 1);
    EXPECT_EQ(caret().caretMode, 0);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(doc->cmdEngine.editMode, CCmdEngine::kTextEditMode);
    EXPECT_EQ(B_CellSize(0), 1);
    EXPECT_EQ(caret().caretMode, 0) << "no cell to resize";
    EXPECT_EQ(B_SelectInfo(517, -1), 1);
    EXPECT_EQ(caret().caretMode, 1);

    CBTable* table = OpenTable(2, 2);
    ASSERT_NE(table, nullptr);
    CaretInCell(table, 1, 0);
    makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
    EXPECT_EQ(B_CellSize(0), 1);
    EXPECT_EQ(caret().caretMode, 4);
    EXPECT_EQ(Marked(), "1.0 ") << "the cell to resize marked";
    EXPECT_EQ(DifferingFromAWholeRedraw(), 0);
}

// A table of sixty rows set in the text runs on into a second piece on the next page. From
// a cell of either piece a row is that row, a column runs through both pieces from the first
// row, and the whole table, which cannot be picked up as one object, has all its cells
// marked.
TEST_F(WordEditorTables, SelectionsOfATableCutOverPagesReachEveryPiece)
{
    constexpr int kRows = 60;
    auto column = [](int c) {
        std::string cells;
        for (int r = 0; r < kRows; ++r) {
            cells += std::to_string(r) + "." + std::to_string(c) + " ";
        }
        return cells;
    };
    std::string everything;
    for (int r = 0; r < kRows; ++r) {
        everything += std::to_string(r) + ".0 " + std::to_string(r) + ".1 ";
    }
    const struct {
        const char* name;
        int row;
        int column;
        int32_t code;
        int32_t position;
        std::string marked;
        bool fromMarkedCell = false;
    } cases[] = {
        {"one cell of the second piece", 40, 1, 515, -1, "40.1 "},
        {"a row of the second piece", 40, 1, 516, 1, "40.0 40.1 "},
        {"a column from the second piece", 40, 1, 516, 2, column(1)},
        {"a column from the first piece", 5, 0, 516, 2, column(0)},
        {"the whole table from the second piece", 40, 1, 516, 0, everything},
        {"the whole table from the first piece", 0, 0, 516, 0, everything},
        {"the one cell", 40, 0, 516, 3, "40.0 "},
        {"the whole table from a marked cell", 45, 0, 516, 0, everything, true},
        {"a column from a marked cell", 45, 1, 516, 2, column(1), true},
        {"one cell from a marked cell", 45, 1, 515, -1, "45.1 ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBTable* table = OpenTable(kRows, 2);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(Tables().getFirstTable(table), Tables().getLastTable(table)) << "two pieces";
        CaretInCell(table, c.row, c.column);
        if (c.fromMarkedCell) {
            ASSERT_EQ(Tables().markOneCell(Tables().getCellOfCaret()), 1);
        }
        makePagePixmap_Painter_ZAD(gpPaint, 0, 1, nullptr, 1, 0, 0);
        EXPECT_EQ(B_SelectInfo(c.code, c.position), 1);
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(caret().caretMode, c.code == 515 ? 2 : 3);
        EXPECT_EQ(doc->cmdEngine.editMode, CCmdEngine::kTextEditMode) << "no object selected";
        EXPECT_EQ(DifferingFromAWholeRedraw(), 0);
        Leave();
    }
}

// On merged cells a marking is the rectangle its cells cover: a row or a column through a
// merged cell takes every row or column the merged cell spans, and a column under a cell
// merged across columns runs from the head cell over those columns. Cells are named by
// their place in their row's list, "row.place".
TEST_F(WordEditorTables, SelectionsOverMergedCellsCoverWhatTheMergedCellSpans)
{
    using table_testing::Cell;
    const struct {
        const char* name;
        std::vector<Cell> merged;
        int row;
        int place;
        int32_t kind;
        std::string marked;
    } cases[] = {
        {"across columns: the column beside the merged cell", {{0, 0}, {0, 1}}, 1, 2, 2, "0.1 1.2 2.2 "},
        {"across columns: a column under it", {{0, 0}, {0, 1}}, 1, 1, 2, "0.0 1.0 1.1 2.0 2.1 "},
        {"across columns: the merged cell's column", {{0, 0}, {0, 1}}, 0, 0, 2, "0.0 1.0 1.1 2.0 2.1 "},
        {"across columns: the merged cell's row", {{0, 0}, {0, 1}}, 0, 0, 1, "0.0 0.1 "},
        {"across columns: a row under it", {{0, 0}, {0, 1}}, 1, 1, 1, "1.0 1.1 1.2 "},
        {"across columns: the merged cell alone", {{0, 0}, {0, 1}}, 0, 0, 3, "0.0 "},
        {"across rows: the column under the merged cell", {{0, 0}, {1, 0}}, 2, 0, 2, "0.0 2.0 "},
        {"across rows: a column beside it", {{0, 0}, {1, 0}}, 1, 0, 2, "0.1 1.0 2.1 "},
        {"across rows: a row beside it", {{0, 0}, {1, 0}}, 1, 0, 1, "1.0 1.1 "},
        {"across rows: the merged cell's row", {{0, 0}, {1, 0}}, 0, 0, 1, "0.0 0.1 0.2 1.0 1.1 "},
        {"across rows: the row under it", {{0, 0}, {1, 0}}, 2, 0, 1, "2.0 2.1 2.2 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBTable* table = OpenTable(3, 3);
        ASSERT_NE(table, nullptr);
        table_testing::MarkCells(Tables(), table, c.merged);
        ASSERT_EQ(Cells(kCellMerge, 0), 1);
        CaretInCell(table, c.row, c.place);
        EXPECT_EQ(B_SelectInfo(516, c.kind), 1);
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(caret().caretMode, 3);
        Leave();
    }
}

// In a table inside a cell the selections are the inner table's: its row, its column, its
// cell, and the whole inner table as the selected object, the outer one left alone.
TEST_F(WordEditorTables, SelectionsInANestedTableAreTheInnerTables)
{
    const SelectionCase cases[] = {
        {"one cell", 515, -1, "1.1 "},    {"the row", 516, 1, "1.0 1.1 "}, {"the column", 516, 2, "0.1 1.1 "},
        {"the one cell", 516, 3, "1.1 "}, {"the whole table", 516, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBTable* outer = OpenTable(3, 3);
        ASSERT_NE(outer, nullptr);
        CaretInCell(outer, 1, 1);
        ASSERT_EQ(InsertTable(2, 2), 1);
        CBTable* inner = TableAtCaret();
        ASSERT_NE(inner, nullptr);
        ASSERT_NE(inner->m_nTableID, outer->m_nTableID) << "the table went into the cell";
        CaretInCell(inner, 1, 1);
        EXPECT_EQ(B_SelectInfo(c.code, c.kind), 1);
        EXPECT_EQ(Marked(), c.marked);
        if (c.kind == 0) {
            ASSERT_NE(doc->cmdEngine.selFrames, nullptr);
            EXPECT_EQ(doc->cmdEngine.selFrames->getFirstFrame(), inner->m_pFrame);
            EXPECT_EQ(doc->cmdEngine.selFrames->count(), 1);
        } else {
            EXPECT_EQ(Tables().curTable, inner);
        }
        Leave();
    }
}

// A table set in at each place from well before a page's end to after it: kept whole on a
// page it is the selected object, cut at the page's end it has every cell marked; its last
// row and a column are the same either way.
TEST_F(WordEditorTables, SelectionsOfATableAtAPagesEnd)
{
    std::vector<std::u16string> lines;
    for (int k = 0; k < 60; ++k) {
        lines.push_back(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + k % 26)));
    }
    std::set<bool> seen;
    for (int before = 32; before < 42; ++before) {
        for (const int32_t kind : {0, 1, 2}) {
            SCOPED_TRACE(::testing::Message() << before << " lines before, kind " << kind);
            Open(lines);
            CaretAt(before * static_cast<int>(lines[0].size() + 1));
            ASSERT_EQ(InsertTable(4, 2), 1);
            CBTable* table = TableAtCaret();
            ASSERT_NE(table, nullptr);
            const bool cut = Tables().getFirstTable(table) != Tables().getLastTable(table);
            seen.insert(cut);
            CaretInCell(table, 3, 1);
            EXPECT_EQ(B_SelectInfo(516, kind), 1);
            const std::string marked[] = {cut ? "0.0 0.1 1.0 1.1 2.0 2.1 3.0 3.1 " : "", "3.0 3.1 ",
                                          "0.1 1.1 2.1 3.1 "};
            EXPECT_EQ(Marked(), marked[kind]);
            if (kind == 0 && !cut) {
                ASSERT_NE(doc->cmdEngine.selFrames, nullptr);
                EXPECT_EQ(doc->cmdEngine.selFrames->getFirstFrame(), table->m_pFrame);
            }
            Leave();
        }
    }
    EXPECT_EQ(seen.size(), 2u) << "tables kept whole and cut";
}

// A row or a column marked from the caret's cell (row 1, column 1) takes the caret off the
// table, as every marking does: both one-cell codes then mark the marking's start cell, and
// the plain caret comes back in it.
TEST_F(WordEditorTables, ARowOrAColumnFromTheCaretTakesTheCaretOffTheTable)
{
    const struct {
        const char* name;
        int32_t first;
        int32_t code;
        int32_t kind;
        std::string marked;
        int caretRow;
    } cases[] = {
        {"one cell after the row", 1, 515, -1, "1.0 ", -1},    {"the one cell after the row", 1, 516, 3, "1.0 ", -1},
        {"one cell after the column", 2, 515, -1, "0.1 ", -1}, {"the one cell after the column", 2, 516, 3, "0.1 ", -1},
        {"the plain caret after the row", 1, 518, -1, "", 1},  {"the plain caret after the column", 2, 518, -1, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBTable* table = OpenTable(3, 3);
        ASSERT_NE(table, nullptr);
        CaretInCell(table, 1, 1);
        ASSERT_EQ(B_SelectInfo(516, c.first), 1);
        ASSERT_NE(Marked(), "");
        EXPECT_EQ(caret().status, CCaret::kNone) << "no caret while cells are marked";
        EXPECT_EQ(B_SelectInfo(c.code, c.kind), 1);
        EXPECT_EQ(Marked(), c.marked);
        if (c.caretRow >= 0) {
            EXPECT_EQ(caret().status, CCaret::kCaret) << "the caret back";
            ASSERT_NE(Tables().getCellOfCaret(), nullptr);
            EXPECT_EQ(Tables().getRowOrderOfCellList(Tables().getCellOfCaret()->m_pRow), c.caretRow);
        }
        Leave();
    }
}

}  // namespace
}  // namespace word_editor_testing
