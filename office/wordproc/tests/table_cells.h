// Helpers of the table engine's tests: extents as tables count them, cells by row and
// column, a marking made directly, cell texts written and read, and the check that a
// table's cells tile it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ebase/brect.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "table_fixture.h"

namespace table_testing {

// Cells share their edges, so a cell reaches from its left edge to its right one (BRect's
// own extents count both edges).
inline int32_t W(const BRect& r) { return r.right - r.left; }
inline int32_t H(const BRect& r) { return r.bottom - r.top; }

struct Cell {
    int row;
    int col;  // the place in the row, from 0
};

inline CBCell* At(const CBTable* table, int row, int col) { return table->getNthCellList(row)->getCellOfCol(col); }

// A free table of rows x columns cells of w x h twips at (x, y) of page 1, in the
// document's frame list (which frees it), current in the document's table engine.
inline CBTable* MakeGrid(FennikDoc* doc, int rows, int columns, int32_t w = 500, int32_t h = 300, int32_t x = 1000,
                         int32_t y = 2000)
{
    CFrame* frame = wordproc_testing::GridTableFrame(doc, doc->getEditingPage(1), rows, columns, x, y, w, h);
    doc->assignFrameId(frame);
    doc->frameList.insertAtTail(frame);
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    table->m_nTableID = 7;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            cell->m_nHeight = h;
        }
    }
    doc->tableEngine.curTable = table;
    doc->tableEngine.curTableId = table->m_nTableID;
    return table;
}

// The cells marked, one frame set per row as the engine keeps them.
inline void MarkCells(CTableEngine& e, CBTable* table, const std::vector<Cell>& cells)
{
    e.removeAllMarkingFrameSets(nullptr);
    int lastRow = -1;
    CFrameSet* set = nullptr;
    for (const Cell& c : cells) {
        if (c.row != lastRow) {
            set = new CFrameSet();
            e.markFrameSets.Add(set);
            lastRow = c.row;
        }
        set->insertAtTail(At(table, c.row, c.col)->m_pFrame);
    }
    e.cellMarkState = 1;
    e.curTable = e.markFirstTable = e.markLastTable = table;
    e.curTableId = table->m_nTableID;
    e.updateMarkingRectForMergeTable();
}

// The engine's marking given back to the heap, its queue and grid emptied, no table current.
inline void ReleaseEngineRecords(CTableEngine& e)
{
    e.removeAllMarkingFrameSets(nullptr);
    e.cellMarkState = 0;
    e.curTable = nullptr;
    e.arrangeCells.clear();
    e.logicalRowPos.resize(0);
    e.logicalColPos.resize(0);
}

// Every cell of rows x columns from the top left.
inline std::vector<Cell> Block(int rows, int columns, int row = 0, int col = 0)
{
    std::vector<Cell> cells;
    for (int r = row; r < row + rows; ++r) {
        for (int c = col; c < col + columns; ++c) {
            cells.push_back({r, c});
        }
    }
    return cells;
}

// Text in the cell's first line before its paragraph mark.
inline void WriteText(CBCell* cell, const std::u16string& text)
{
    CLine* line = cell->m_pFrame->getFirstLine();
    for (size_t i = 0; i < text.size(); ++i) {
        line->charSets()->InsertAt(static_cast<uint32_t>(i), CCharSet(text[i], 0, 0, 0));
    }
}

// The cell's characters; paragraph marks as `mark` (none when 0).
inline std::u16string CellText(const CBCell* cell, char16_t mark = 0)
{
    std::u16string text;
    for (const CLine* line = cell->m_pFrame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const uint16_t code = line->getCharSet(i)->code;
            if (code != 10 && code != 13) {
                text += static_cast<char16_t>(code);
            } else if (mark != 0) {
                text += mark;
            }
        }
    }
    return text;
}

// Every line of every cell's text.
template <class Visit>
void ForEachLine(const CBTable* table, Visit visit)
{
    for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            for (const CLine* line = cell->m_pFrame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
                visit(line);
            }
        }
    }
}

// The cells cover the table frame exactly, without overlaps, every row starting at one top,
// every link pointing back.
inline void ExpectWhole(const CBTable* table)
{
    const BRect frame = table->getTableRect();
    int64_t area = 0;
    std::vector<BRect> seen;
    const CCellList* prevRow = nullptr;
    for (const CCellList* row = table->getFirstCellList(); row != nullptr; prevRow = row, row = row->getNext()) {
        ASSERT_EQ(row->m_pTable, table);
        ASSERT_EQ(row->getPrev(), prevRow);
        ASSERT_NE(row->getFirstCell(), nullptr) << "an empty row was left";
        const CBCell* prev = nullptr;
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; prev = cell, cell = cell->m_pNext) {
            ASSERT_EQ(cell->m_pRow, row);
            ASSERT_EQ(cell->m_pPrev, prev);
            ASSERT_NE(cell->m_pFrame, nullptr);
            EXPECT_EQ(cell->m_pFrame->m_pCell, cell);
            EXPECT_EQ(cell->top(), row->getFirstCell()->top());
            if (prev != nullptr) {
                EXPECT_LE(prev->right(), cell->left());
            }
            const BRect r = *cell->getCellRect();
            EXPECT_GT(W(r), 0);
            EXPECT_GT(H(r), 0);
            EXPECT_GE(r.left, frame.left);
            EXPECT_LE(r.right, frame.right);
            EXPECT_GE(r.top, frame.top);
            EXPECT_LE(r.bottom, frame.bottom);
            for (const BRect& o : seen) {
                const bool apart = r.right <= o.left || o.right <= r.left || r.bottom <= o.top || o.bottom <= r.top;
                EXPECT_TRUE(apart) << "cells overlap";
            }
            seen.push_back(r);
            area += int64_t(W(r)) * H(r);
        }
    }
    EXPECT_EQ(area, int64_t(W(frame)) * H(frame)) << "cells leave a hole";
}

}  // namespace table_testing
