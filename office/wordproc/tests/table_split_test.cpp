// Tables standing in the text cut where their page ends into pieces, one a page, the
// heading rows' room kept at the top of every continuation, and joined back when the room
// returns; and the cutting steps themselves, also on a short heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "rt/mem_pool_seams.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"
#include "base_fixture.h"
#include "rt/engine_context.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::WordDoc;

constexpr int32_t kTableId = 41;

struct CellDump {
    int32_t left, top, width, height, split, id;
    bool operator==(const CellDump& o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height && split == o.split &&
               id == o.id;
    }
};

class TableSplit : public WordDoc {
protected:
    // A table of rows x columns, every row `rowHeight` high and keeping it, anchored as a
    // character in a paragraph of its own after `before` lines of text.
    CFrame* AnchoredTable(int rows, int columns, int32_t rowHeight, int headingRows, int before = 0)
    {
        att = Att(u"Arial", 200);
        for (int i = 0; i < before; ++i) {
            AddParagraph(u"Text above the table " + std::u16string(1, static_cast<char16_t>('a' + i % 26)), att);
        }
        CLine* line = AddParagraph(u"", att, 0, true);
        CFrame* body = BodyFrame();
        BRect rect(body->m_rcFrame.left, body->m_rcFrame.top, body->m_rcFrame.left + columns * 1440,
                   body->m_rcFrame.top + rows * rowHeight);
        int error = 0;
        CFrame* frame = CTableProc::createAnchoredTableFrame(doc, Page(1), nullptr, kTableId, rect, rows, columns,
                                                             headingRows, false, error);
        EXPECT_NE(frame, nullptr) << error;
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                cell->m_nHeight = cell->height();  // its rectangle, as the fitting measures it
            }
        }
        frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~0x03) | 0x01);
        doc->frameList.insertAtTail(frame);
        line->charSets()->InsertAt(0, CCharSet(frame->anchorId(), att, CCharSet::kAnchor, 0));
        line->setStatus(CLine::kAnchors, 1);
        tableLine = line;
        return frame;
    }
    CPage* Page(int n) { return doc->getEditingPage(n); }
    // A one-row table whose cells follow their text: `lines` one-letter paragraphs in each,
    // a to z over again, laid out and fitted.
    std::vector<CBCell*> TallRow(int columns, int lines, int before = 0)
    {
        CFrame* frame = AnchoredTable(1, columns, 450, 0, before);
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        std::vector<CBCell*> cells;
        for (CBCell* cell = table->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            FillCell(cell, lines);
            cells.push_back(cell);
        }
        return cells;
    }
    // The cell follows its text: `lines` one-letter paragraphs, a to z over again, laid out
    // and fitted.
    void FillCell(CBCell* cell, int lines)
    {
        cell->m_nHeight = 0;
        CLineList* list = cell->m_pFrame->lineList();
        list->removeAll();
        for (int i = 0; i < lines; ++i) {
            auto* line = new CLine();
            line->charSets()->Add(CCharSet(static_cast<uint16_t>('a' + i % 26), att, 0, 0));
            line->charSets()->Add(CCharSet(10, att, 0, 0));
            line->setStatus(CLine::kParaPosition, 3);
            list->insertAtTail(line);
        }
        CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
        CTableProc::resizeCellFrame(doc, cell);
    }
    CBCell* TallCell(int lines, int before = 0) { return TallRow(1, lines, before).front(); }
    // A table of `rows` rows of `rowHeight`, one column, anchored at the start of the cell's
    // first line, the cell fitted to it; with `tallLines`, its first cell follows that many
    // lines.
    CBTable* NestTableIn(CBCell* outer, int rows, int32_t rowHeight, int tallLines = 0)
    {
        CFrame* cellFrame = outer->m_pFrame;
        CLine* holder = cellFrame->getFirstLine();
        int error = 0;
        const BRect rect(cellFrame->m_rcFrame.left, cellFrame->m_rcFrame.top, cellFrame->m_rcFrame.left + 1200,
                         cellFrame->m_rcFrame.top + rows * rowHeight);
        CFrame* inner =
            CTableProc::createAnchoredTableFrame(doc, Page(1), nullptr, kTableId + 1, rect, rows, 1, 0, false, error);
        EXPECT_NE(inner, nullptr) << error;
        if (inner == nullptr) {
            return nullptr;
        }
        auto* table = static_cast<CBTable*>(inner->m_pContent);
        for (CBCell* cell = table->getFirstCell(); cell != nullptr; cell = cell->getNextInCellList()) {
            cell->m_nHeight = cell->height();
        }
        if (tallLines > 0) {
            FillCell(table->getFirstCell(), tallLines);
            for (CBCell* cell = table->getFirstCell(); cell != nullptr; cell = cell->getNextInCellList()) {
                inner->m_rcFrame.bottom = std::max(inner->m_rcFrame.bottom, cell->bottom());
            }
        }
        inner->m_flags[1] = static_cast<uint8_t>((inner->m_flags[1] & ~0x03) | 0x01);
        doc->frameList.insertAtTail(inner);
        holder->charSets()->InsertAt(0, CCharSet(inner->anchorId(), att, CCharSet::kAnchor, 0));
        holder->setStatus(CLine::kAnchors, 1);
        CTextProc::arrangeOnlyOneFrame(doc, cellFrame);
        CTableProc::resizeCellFrame(doc, outer);
        return table;
    }
    // The cell whole again, holding its `lines` paragraphs in order from letter `from`.
    static void ExpectWholeInOrder(const CBCell* cell, int lines, int from)
    {
        EXPECT_EQ(cell->m_nSplitIndex, CBCell::kWhole);
        EXPECT_EQ(cell->m_pFrame->getLineList()->getTotalLine(), static_cast<uint32_t>(lines));
        int k = from;
        for (CLine* line = cell->m_pFrame->getFirstLine(); line != nullptr; line = line->getNextInFrame(), ++k) {
            EXPECT_EQ(line->getCharSet(0)->code, 'a' + k % 26) << "line " << k << " out of order";
        }
    }
    // Every piece joined into `first`: the cell holds its one nested table again, whole,
    // with its `lines` paragraphs in order.
    void ExpectJoinedWithItsNestedTable(CBTable* first, const CBCell* outer, const CBTable* inner, int lines)
    {
        ASSERT_EQ(CTableProc::mergeTable(doc, first, nullptr), 1);
        const std::vector<CBTable*> nested = TablesInCell(outer);
        ASSERT_EQ(nested.size(), 1u);
        EXPECT_EQ(nested[0], inner);
        ExpectWholeInOrder(inner->getFirstCell(), lines, 0);
    }
    // The tables standing in the cell's lines, in order.
    std::vector<CBTable*> TablesInCell(const CBCell* cell)
    {
        std::vector<CBTable*> tables;
        for (CLine* line = cell->m_pFrame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
            AddTablesOf(line, tables);
        }
        return tables;
    }
    // The cell's text: one line holding a letter and a reference to footnote `n`.
    void ReferenceIn(CBCell* cell, int n)
    {
        CLineList* list = cell->m_pFrame->lineList();
        list->removeAll();
        auto* line = new CLine();
        line->charSets()->Add(CCharSet('x', att, 0, 0));
        line->charSets()->Add(CCharSet(10, att, 0, 0));
        line->setStatus(CLine::kParaPosition, 3);
        list->insertAtTail(line);
        AddReference(line, n, att);
        CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
    }
    // The page whose footnote frame holds note n's text.
    const CPage* NotePage(int n)
    {
        CLine* note = CTextProc::getNoteLine(doc, CTextProc::kFootnoteRef, n);
        return note != nullptr && note->getFrame() != nullptr ? note->getFrame()->m_pPage : nullptr;
    }
    // Every cell of the table and, after each cell, of the tables nested in it, each
    // relative to its own table's frame.
    std::vector<CellDump> DeepDump(const CBTable* table);
    // Every piece's page and cells, nested ones too; frame ids aside, which a new cut renews.
    std::vector<CellDump> PiecesShape()
    {
        std::vector<CellDump> cells;
        for (const CBTable* piece : Pieces()) {
            cells.push_back({piece->getPage()->m_nPageNum, 0, 0, 0, 0, 0});
            for (CellDump cell : DeepDump(piece)) {
                cell.id = 0;
                cells.push_back(cell);
            }
        }
        return cells;
    }
    // A continuation of the table without rows, anchored nowhere (the caller's to free),
    // and a second page for the cut to measure.
    CFrame* EmptyContinuation(const CFrame* upperFrame)
    {
        CTextProc::insertPage(doc, Page(1));
        int error = 0;
        return CTableProc::createAnchoredTableFrame(doc, Page(1), upperFrame, kTableId, BRect(), 0, 0, 0, true, error);
    }

    // The pieces of the table in text order, through their anchors.
    std::vector<CBTable*> Pieces()
    {
        std::vector<CBTable*> pieces;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            AddTablesOf(line, pieces);
        }
        return pieces;
    }
    // The tables the line's entries anchor, in order.
    void AddTablesOf(const CLine* line, std::vector<CBTable*>& tables) const
    {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            CFrame* frame = entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
            if (frame != nullptr && frame->m_nType == CFrame::kTable) {
                tables.push_back(static_cast<CBTable*>(frame->m_pContent));
            }
        }
    }

    uint16_t att = 0;
    CLine* tableLine = nullptr;
};

// The cell relative to its table frame's top left corner `r`.
CellDump DumpOf(const CBCell* cell, const BRect& r)
{
    return {cell->left() - r.left, cell->top() - r.top, cell->width(),
            cell->height(),        cell->m_nSplitIndex, cell->m_pFrame->m_nID};
}

// Every cell of the table, relative to its frame's top left corner.
std::vector<CellDump> Dump(const CBTable* table)
{
    std::vector<CellDump> cells;
    const BRect r = table->getTableRect();
    for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            cells.push_back(DumpOf(cell, r));
        }
    }
    return cells;
}

std::vector<CellDump> TableSplit::DeepDump(const CBTable* table)
{
    std::vector<CellDump> cells;
    const BRect r = table->getTableRect();
    for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            cells.push_back(DumpOf(cell, r));
            for (const CBTable* nested : TablesInCell(cell)) {
                const std::vector<CellDump> inner = DeepDump(nested);
                cells.insert(cells.end(), inner.begin(), inner.end());
            }
        }
    }
    return cells;
}

void ExpectSameCells(const std::vector<CellDump>& joined, const std::vector<CellDump>& whole)
{
    ASSERT_EQ(joined.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        const CellDump& a = joined[i];
        const CellDump& b = whole[i];
        ASSERT_TRUE(a == b) << "cell " << i << ": " << a.left << "," << a.top << " " << a.width << "x" << a.height
                            << " split " << a.split << " id " << a.id << " instead of " << b.left << "," << b.top << " "
                            << b.width << "x" << b.height << " split " << b.split << " id " << b.id;
    }
}

// Cells that keep no height of their own may be cut inside their row.
void LetCellsFollowTheirText(CBTable* table)
{
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            cell->m_nHeight = 0;
        }
    }
}

int TotalRows(const std::vector<CBTable*>& pieces)
{
    int rows = 0;
    for (const CBTable* p : pieces) {
        rows += p->getRowNum();
    }
    return rows;
}

// Where the body's text may end: the placement's largest line bottom, from the frame's
// extent (which counts both edges).
int32_t TextFoot(const CFrame* body) { return body->m_rcFrame.top + body->height() - body->m_rcInner.bottom; }

// Each piece stands on its own page inside the body's text area, holding as many rows as
// that area takes; every continuation leaves the heading rows' height free at its top.
void ExpectPiecesFillTheirPages(const std::vector<CBTable*>& pieces, int32_t rowHeight, int headingRows)
{
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        const CBTable* piece = pieces[i];
        ASSERT_NE(piece->getPage(), nullptr);
        EXPECT_EQ(piece->getPage()->m_nPageNum, pieces[0]->getPage()->m_nPageNum + static_cast<int>(i));
        const int32_t foot = TextFoot(piece->getPage()->getFirstBasic());
        const BRect r = piece->getTableRect();
        EXPECT_LE(r.bottom, foot);
        if (i + 1 < pieces.size()) {
            EXPECT_GT(r.bottom + rowHeight, foot) << "a further row would have fitted";
        }
        const int32_t heading = i > 0 ? headingRows * rowHeight : 0;
        EXPECT_EQ(piece->getFirstCell()->top(), r.top + heading);
        EXPECT_EQ(r.bottom - r.top, heading + piece->getRowNum() * rowHeight);
        for (const CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            EXPECT_EQ(row->getFirstCell()->m_nSplitIndex, CBCell::kWhole);  // cut at row boundaries
        }
    }
}

TEST_F(TableSplit, A200RowTableFlowsOverItsPagesWithRoomForItsHeading)
{
    struct Case {
        int rows;
        int32_t rowHeight;
        int headingRows;
        int textAbove;
    };
    for (const Case c : {Case{200, 450, 1, 0}, Case{200, 480, 2, 3}, Case{120, 451, 0, 1}, Case{60, 700, 1, 40}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.rowHeight << ", " << c.headingRows << " heading, "
                                        << c.textAbove << " lines above");
        Renew();
        CFrame* frame = AnchoredTable(c.rows, 2, c.rowHeight, c.headingRows, c.textAbove);
        const std::vector<CellDump> whole = Dump(static_cast<CBTable*>(frame->m_pContent));
        Arrange();
        std::vector<CBTable*> pieces = Pieces();
        ASSERT_GT(pieces.size(), 1u);
        EXPECT_EQ(TotalRows(pieces), c.rows);
        ExpectPiecesFillTheirPages(pieces, c.rowHeight, c.headingRows);
        for (size_t i = 1; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i]->m_nTableID, kTableId);
            EXPECT_EQ(pieces[i]->m_nHeadingRows, c.headingRows);
            // Each continuation heads its page's text.
            EXPECT_EQ(pieces[i]->m_pFrame->m_pAnchorLine->getPrevInFrame(), nullptr);
        }
        ASSERT_EQ(CTableProc::mergeTable(doc, pieces[0], nullptr), 1);
        EXPECT_EQ(Pieces().size(), 1u);
        ExpectSameCells(Dump(pieces[0]), whole);
    }
}

// Every row of every piece keeps the height it was made with, the first rows of the later
// pieces too: a cut at a row boundary takes nothing off the row below it.
TEST_F(TableSplit, EveryPieceKeepsItsRowsHeights)
{
    for (const int headingRows : {0, 1}) {
        SCOPED_TRACE(headingRows);
        Renew();
        AnchoredTable(40, 2, 600, headingRows);
        Arrange();
        const std::vector<CBTable*> pieces = Pieces();
        ASSERT_GT(pieces.size(), 1u);
        for (size_t i = 0; i < pieces.size(); ++i) {
            int n = 0;
            for (const CCellList* row = pieces[i]->getFirstCellList(); row != nullptr; row = row->getNext(), ++n) {
                for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                    ASSERT_EQ(cell->height(), 600) << "piece " << i << " row " << n;
                    ASSERT_EQ(cell->m_nHeight, 600) << "piece " << i << " row " << n;
                }
            }
        }
        // The engine's grid over the pieces spans the rows as made.
        CTableEngine& engine = doc->tableEngine;
        ASSERT_EQ(engine.setData(kTableId, pieces[1]->m_pFrame), 1);
        ASSERT_EQ(engine.logicalRowPos.count(), 41u);
        EXPECT_EQ(engine.logicalRowPos[40] - engine.logicalRowPos[0], 40u * 600u);
        engine.resetData();
        // Laid out again, nothing moves.
        const std::vector<CellDump> second = Dump(pieces[1]);
        Arrange();
        ExpectSameCells(Dump(Pieces()[1]), second);
    }
}

std::vector<int> RowsPerPiece(const std::vector<CBTable*>& pieces)
{
    std::vector<int> rows;
    for (const CBTable* p : pieces) {
        rows.push_back(p->getRowNum());
    }
    return rows;
}

// Text above the table taken out or put in: rows come back from the pieces below or move on
// into them, emptied pieces go with their lines, and the table lies over its pages as a
// fresh layout would lay it.
TEST_F(TableSplit, EditingAboveMovesRowsBetweenPieces)
{
    struct Case {
        int rows;
        int linesBefore;
        int linesAfter;
    };
    for (const Case c : {Case{200, 12, 0}, Case{40, 12, 0}, Case{30, 12, 0}, Case{200, 0, 12}, Case{40, 3, 30}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.linesBefore << " lines above, then "
                                        << c.linesAfter);
        Renew();
        AnchoredTable(c.rows, 3, 450, 1, c.linesAfter);
        Arrange();
        const std::vector<int> fresh = RowsPerPiece(Pieces());
        Renew();
        CFrame* frame = AnchoredTable(c.rows, 3, 450, 1, c.linesBefore);
        const std::vector<CellDump> whole = Dump(static_cast<CBTable*>(frame->m_pContent));
        Arrange();
        const std::vector<CBTable*> before = Pieces();
        ASSERT_GT(before.size(), 1u);
        const int firstRows = before[0]->getRowNum();
        while (doc->getFirstLine() != tableLine) {
            CTextProc::deleteOneLine(doc->getFirstLine());
        }
        for (int i = 0; i < c.linesAfter; ++i) {
            CLine* line = new CLine();
            line->charSets()->Add(CCharSet('t', att, 0, 0));
            line->charSets()->Add(CCharSet(10, att, 0, 0));
            line->setStatus(CLine::kParaPosition, 3);
            tableLine->m_pLineList->insertBefore(tableLine, line);
        }
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            line->setStatus(CLine::kDirty, 1);
        }
        Arrange();
        const std::vector<CBTable*> after = Pieces();
        EXPECT_EQ(RowsPerPiece(after), fresh);
        if (c.linesAfter < c.linesBefore) {
            EXPECT_GT(after[0]->getRowNum(), firstRows);
        } else {
            EXPECT_LT(after[0]->getRowNum(), firstRows);
        }
        ExpectPiecesFillTheirPages(after, 450, 1);
        if (after.size() == 1) {
            // Joined whole, the table's paragraph is one line again, ending in its mark.
            EXPECT_EQ(tableLine->getNext(), nullptr);
            EXPECT_TRUE(tableLine->endsWithParagraphMark());
        }
        ASSERT_EQ(CTableProc::mergeTable(doc, after[0], nullptr), 1);
        ExpectSameCells(Dump(after[0]), whole);
    }
}

TEST_F(TableSplit, ATableThatMustNotSplitMovesWhole)
{
    CFrame* frame = AnchoredTable(20, 2, 450, 1, 30);
    static_cast<CBTable*>(frame->m_pContent)->m_nFlags |= CBTable::kNeverSplit;
    Arrange();
    const std::vector<CBTable*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->getRowNum(), 20);
    EXPECT_EQ(pieces[0]->getPage()->m_nPageNum, 2);
}

// A table cut inside a row: the cells the break crosses become a first and a last part of
// one origin; a new row left with nothing in it is taken back and the parts made whole.
TEST_F(TableSplit, ACutInsideARowIsUndoneWhenItsLowerRowHoldsNothing)
{
    CFrame* upperFrame = AnchoredTable(3, 2, 600, 0);
    auto* upper = static_cast<CBTable*>(upperFrame->m_pContent);
    LetCellsFollowTheirText(upper);
    CFrame* lowerFrame = EmptyContinuation(upperFrame);
    ASSERT_NE(lowerFrame, nullptr);
    auto* lower = static_cast<CBTable*>(lowerFrame->m_pContent);
    const std::vector<CellDump> whole = Dump(upper);
    const int32_t top = upper->getTableRect().top;
    const int32_t rowHeight = upper->getFirstCell()->bottom() - upper->getFirstCell()->top();
    const int32_t brk = top + rowHeight + rowHeight / 2;
    std::vector<CBCell*>* cells = CTableProc::getSplitCellArray(upper, brk, false);
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->size(), 2u);
    // The cells' own text lines are not laid out yet: give them none, so the lower parts stay empty.
    for (CBCell* cell : *cells) {
        cell->m_pFrame->getLineList()->removeAll();
    }
    bool nothingMoved = false;
    CCellList* rows = CTableProc::makePushSplitCellList(doc, upper, lower, cells, brk, true, nothingMoved);
    ASSERT_NE(rows, nullptr);  // the third row still moves
    EXPECT_FALSE(nothingMoved);
    EXPECT_EQ(rows->getFirstCell()->top(), top + 2 * rowHeight);
    for (CBCell* cell : *cells) {
        EXPECT_EQ(cell->m_nSplitIndex, CBCell::kWhole);
        EXPECT_EQ(cell->bottom(), brk);
    }
    EXPECT_EQ(upper->getRowNum(), 2);
    EXPECT_EQ(CTableProc::attachRowsAtTop(lower, upper, rows, true), rowHeight);
    EXPECT_EQ(lower->getRowNum(), 1);
    delete cells;
    (void)whole;
    delete lowerFrame;
}

// A cut cell's parts keep its lines apart by its origin, and each shows its fill (the part
// below was left unfilled).
TEST_F(TableSplit, ACutCellKeepsItsLinesApartByOrigin)
{
    CFrame* upperFrame = AnchoredTable(2, 1, 900, 0);
    auto* upper = static_cast<CBTable*>(upperFrame->m_pContent);
    LetCellsFollowTheirText(upper);
    CFrame* lowerFrame = EmptyContinuation(upperFrame);
    ASSERT_NE(lowerFrame, nullptr);
    auto* lower = static_cast<CBTable*>(lowerFrame->m_pContent);
    CBCell* cell = upper->getFirstCell();
    cell->m_pFillShape = new CCellFillShape();
    cell->m_pFillShape->brushType = CCellFillShape::kSolidBrush;
    cell->m_pFillShape->foreColor = cell->m_pFillShape->backColor = 0xBFBFBF;
    const int32_t top = cell->top();
    const int32_t bottom = cell->bottom();
    // Four laid-out lines of 100 twips; the break falls after the second.
    CLineList* lines = cell->m_pFrame->lineList();
    lines->removeAll();
    for (int i = 0; i < 4; ++i) {
        auto* line = new CLine();
        line->m_nBase = cell->m_pFrame->m_rcInner.top + 100 * i + 80;
        line->m_nAscent = 80;
        line->m_nDescent = 20;
        line->setStatus(CLine::kPositionsValid, 1);
        lines->insertAtTail(line);
    }
    const int32_t brk = top + cell->m_pFrame->m_rcInner.top + cell->m_pFrame->m_rcInner.bottom + 200;
    ASSERT_LT(brk, bottom);
    std::vector<CBCell*>* cells = CTableProc::getSplitCellArray(upper, brk, false);
    ASSERT_NE(cells, nullptr);
    bool nothingMoved = false;
    CCellList* rows = CTableProc::makePushSplitCellList(doc, upper, lower, cells, brk, true, nothingMoved);
    ASSERT_NE(rows, nullptr);
    CBCell* part = rows->getFirstCell();
    EXPECT_EQ(cell->m_nSplitIndex, CBCell::kFirstPart);
    EXPECT_EQ(part->m_nSplitIndex, CBCell::kLastPart);
    EXPECT_EQ(part->originId(), cell->m_pFrame->m_nID);
    EXPECT_NE(part->m_pFrame->m_nID, cell->m_pFrame->m_nID);
    EXPECT_EQ(cell->bottom(), brk);
    EXPECT_EQ(part->top(), brk);
    EXPECT_EQ(cell->m_pFrame->getLineList()->getTotalLine() + part->m_pFrame->getLineList()->getTotalLine(), 4u);
    EXPECT_GT(part->m_pFrame->getLineList()->getTotalLine(), 0u);
    ASSERT_NE(part->m_pFillShape, nullptr);
    EXPECT_NE(part->m_pFillShape, cell->m_pFillShape);
    EXPECT_TRUE(part->m_pFillShape->isShown());
    EXPECT_EQ(part->m_pFillShape->foreColor, 0xBFBFBFu);
    EXPECT_EQ(rows->getNext()->getFirstCell()->top(), bottom);  // the second row follows
    delete cells;
    for (CCellList* r = rows; r != nullptr;) {
        CCellList* next = r->getNext();
        delete r;
        r = next;
    }
    delete lowerFrame;
}

// The heap sweeps lay the document out again after every refusal: a suite of their own, so
// that they run beside the rest.
class TableSplitHeap : public TableSplit {};

// Each heap request refused in turn while the table is cut over its pages, between rows,
// inside a cell or a row of two cells, or joined back and cut again: no row and no line is
// lost, and the pieces join back into the table as it was. Nothing leaks.
TEST_F(TableSplitHeap, AShortHeapLeavesTheTableWhole)
{
    struct Case {
        const char* name;
        int rows;
        int32_t rowHeight;
        int lines;      // one row of cells holding this many lines, their height following them
        int textAbove;  // lines above the table, taken out after a first layout
        int columns = 2;
    };
    for (const Case c : {Case{"rows", 30, 600, 0, 0}, Case{"a cell", 1, 0, 70, 0, 1},
                         Case{"a row of two cells", 1, 0, 56, 0}, Case{"rows joined back", 30, 600, 0, 20}}) {
        SCOPED_TRACE(c.name);
        std::vector<CellDump> whole;
        std::vector<CBCell*> tall;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            MakeDocument();
            if (c.lines > 0) {
                tall = TallRow(c.columns, c.lines);
            } else {
                CFrame* frame = AnchoredTable(c.rows, c.columns, c.rowHeight, 1, c.textAbove);
                whole = Dump(static_cast<CBTable*>(frame->m_pContent));
            }
            if (c.textAbove > 0) {
                Arrange();
                while (doc->getFirstLine() != tableLine) {
                    CTextProc::deleteOneLine(doc->getFirstLine());
                }
                for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
                    line->setStatus(CLine::kDirty, 1);
                }
            }
        };
        sweep.operation = [&] { Arrange(); };
        sweep.check = [&] {
            Tqcontext.fatalErrorPending = 0;
            std::vector<CBTable*> pieces = Pieces();
            ASSERT_FALSE(pieces.empty());
            for (CBTable* piece : pieces) {
                EXPECT_EQ(piece->m_nTableID, kTableId);
            }
            ASSERT_EQ(CTableProc::mergeTable(doc, pieces[0], nullptr), 1);
            if (c.lines > 0) {
                for (const CBCell* cell : tall) {
                    ExpectWholeInOrder(cell, c.lines, 0);
                }
            } else {
                EXPECT_EQ(pieces[0]->getRowNum(), c.rows);
                ExpectSameCells(Dump(pieces[0]), whole);
            }
        };
        sweep.release = [&] { DropDocument(); };
        // CI refuses every fifth request of each case; VORN_EVERY_CASE=TableSplitHeap each in turn.
        sweep.sample = std::string("TableSplitHeap/") + c.name;
        sweep.stride = 5;
        DropDocument();
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        MakeDocument();
    }
}

// The joins themselves short of memory, over a cell cut with the table nested in it: each
// heap request refused in turn leaks nothing, frees nothing twice, leaves the engine holding
// no freed piece, and what is left joins back whole.
TEST_F(TableSplitHeap, AJoinShortOfMemoryLeavesItJoinable)
{
    enum class Join { Engine, AttachBelow };
    // The engine's join runs the layout's with its own steps around it.
    const struct {
        const char* name;
        Join join;
    } joins[] = {{"the engine's join", Join::Engine}, {"a continuation appended", Join::AttachBelow}};
    constexpr int kLines = 60;
    // CI refuses every sixth request of each join; VORN_EVERY_CASE=TableSplitHeap each in turn.
    for (const auto& j : joins) {
        SCOPED_TRACE(j.name);
        CBCell* outer = nullptr;
        CBTable* inner = nullptr;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            MakeDocument();
            outer = TallCell(2);
            inner = NestTableIn(outer, 1, 450, kLines);
            Arrange();
            // The engine holds the nested table's later piece, which the join frees.
            for (CBTable* piece : Pieces()) {
                for (CBTable* nested : TablesInCell(piece->getFirstCell())) {
                    if (nested != inner) {
                        doc->tableEngine.curTable = doc->tableEngine.markLastTable = nested;
                    }
                }
            }
        };
        sweep.operation = [&] {
            std::vector<CBTable*> pieces = Pieces();
            if (j.join == Join::Engine) {
                doc->tableEngine.mergeTableForEvent(pieces[0], nullptr);
            } else {
                CTableProc::attachRowsAtBottom(doc, pieces[pieces.size() - 2], pieces.back());
            }
        };
        sweep.check = [&] {
            Tqcontext.fatalErrorPending = 0;
            const std::vector<CBTable*> pieces = Pieces();
            ASSERT_FALSE(pieces.empty());
            std::vector<CBTable*> live = pieces;
            for (CBTable* piece : pieces) {
                EXPECT_EQ(piece->m_nTableID, kTableId);
                if (piece->getFirstCell() != nullptr) {  // an emptied piece, the layout's to take out
                    const std::vector<CBTable*> nested = TablesInCell(piece->getFirstCell());
                    live.insert(live.end(), nested.begin(), nested.end());
                }
            }
            for (CBTable* held : {doc->tableEngine.curTable, doc->tableEngine.markLastTable}) {
                EXPECT_TRUE(held == nullptr || std::find(live.begin(), live.end(), held) != live.end())
                    << "the engine holds a piece that was freed";
            }
            ExpectJoinedWithItsNestedTable(pieces[0], outer, inner, kLines);
        };
        sweep.release = [&] { DropDocument(); };
        sweep.sample = std::string("TableSplitHeap/") + j.name;
        sweep.stride = 6;
        DropDocument();
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        MakeDocument();
    }
}

// A cut short of memory either leaves the cell whole or cuts it with the cell queued for
// its re-fit as a cut with memory enough queues it: a cell left off the queue keeps a
// height its lines no longer need, and the joined table with it.
TEST_F(TableSplitHeap, ACutShortOfMemoryQueuesItsCellOrCutsNothing)
{
    CBTable* upper = nullptr;
    CBTable* lower = nullptr;
    CFrame* lowerFrame = nullptr;
    std::vector<CBCell*>* cells = nullptr;
    CCellList* rows = nullptr;
    int32_t brk = 0;
    int32_t bottom = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        MakeDocument();
        CFrame* upperFrame = AnchoredTable(1, 1, 900, 0);
        upper = static_cast<CBTable*>(upperFrame->m_pContent);
        FillCell(upper->getFirstCell(), 30);
        lowerFrame = EmptyContinuation(upperFrame);
        lower = static_cast<CBTable*>(lowerFrame->m_pContent);
        bottom = upper->getFirstCell()->bottom();
        brk = (upper->getFirstCell()->top() + bottom) / 2;
        cells = CTableProc::getSplitCellArray(upper, brk, false);
        rows = nullptr;
    };
    sweep.operation = [&] {
        bool nothingMoved = false;
        rows = CTableProc::makePushSplitCellList(doc, upper, lower, cells, brk, true, nothingMoved);
    };
    auto queued = [&] { return doc->tableEngine.arrangeCells.findRef(upper->getFirstCell()) >= 0; };
    auto release = [&] {
        delete cells;
        for (CCellList* r = rows; r != nullptr;) {
            CCellList* next = r->getNext();
            delete r;
            r = next;
        }
        rows = nullptr;
        doc->tableEngine.arrangeCells.RemoveAll();
        delete lowerFrame;
        DropDocument();
    };
    DropDocument();
    sweep.prepare();
    sweep.operation();
    ASSERT_NE(rows, nullptr);
    const bool queuedWhenCut = queued();
    release();
    sweep.check = [&] {
        CBCell* cell = upper->getFirstCell();
        if (rows == nullptr) {
            EXPECT_EQ(cell->m_nSplitIndex, CBCell::kWhole);
            EXPECT_EQ(cell->bottom(), bottom) << "a cut given up changed the cell";
        } else {
            EXPECT_EQ(cell->m_nSplitIndex, CBCell::kFirstPart);
            EXPECT_EQ(queued(), queuedWhenCut) << "the cut cell's re-fit was lost";
        }
    };
    sweep.release = release;
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    MakeDocument();
}

// Rows put at the top of the next piece short of memory: a cell that waited on the engine's
// re-fit queue is still on it afterwards, or has been re-fitted, never dropped unfitted.
TEST_F(TableSplitHeap, RowsAttachedShortOfMemoryKeepTheQueuedRefits)
{
    CBTable* lower = nullptr;
    CFrame* lowerFrame = nullptr;
    CBCell* waiting = nullptr;
    int32_t fitted = 0;
    base_testing::FailureSweep sweep;
    CCellList* rows = nullptr;
    CBTable* upper = nullptr;
    sweep.prepare = [&] {
        MakeDocument();
        CFrame* upperFrame = AnchoredTable(3, 2, 600, 0);
        upper = static_cast<CBTable*>(upperFrame->m_pContent);
        LetCellsFollowTheirText(upper);
        waiting = upper->getFirstCell();
        FillCell(waiting, 3);
        fitted = waiting->bottom();
        lowerFrame = EmptyContinuation(upperFrame);
        lower = static_cast<CBTable*>(lowerFrame->m_pContent);
        rows = CTableProc::cutOffOverflowedCellList(doc, upper, upper->getFirstCellList()->getNext());
        // An edit left the cell taller than its text and queued it for its re-fit.
        waiting->setBottom(fitted + 1000);
        doc->tableEngine.arrangeCells.RemoveAll();
        doc->tableEngine.arrangeCells.Add(waiting);
    };
    sweep.operation = [&] { CTableProc::attachRowsAtTop(lower, upper, rows, true); };
    sweep.check = [&] {
        const bool queued = doc->tableEngine.arrangeCells.findRef(waiting) >= 0;
        EXPECT_TRUE(queued || waiting->bottom() == fitted) << "a queued re-fit was dropped";
    };
    sweep.release = [&] {
        doc->tableEngine.arrangeCells.RemoveAll();
        delete lowerFrame;
        DropDocument();
    };
    DropDocument();
    sweep.prepare();
    ASSERT_NE(rows, nullptr);
    sweep.operation();
    EXPECT_GE(doc->tableEngine.arrangeCells.findRef(waiting), 0) << "the queue was not given back";
    sweep.release();
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    MakeDocument();
}

// A table cut over pages and laid out again, whole or joined first, is cut where it was: the
// same pieces on the same pages, cell for cell, nested cells and heading rows included.
TEST_F(TableSplit, ACutTableLaidOutAgainIsCutTheSame)
{
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a cell cut with the table nested in it", [this] { NestTableIn(TallCell(2), 1, 450, 60); }},
        {"rows under a heading row", [this] { AnchoredTable(90, 2, 450, 1); }},
        {"a cell cut twice", [this] { TallCell(120); }},
    };
    auto shape = [this] { return PiecesShape(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        c.make();
        Arrange();
        const std::vector<CellDump> cut = shape();
        ASSERT_GT(Pieces().size(), 1u);
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            line->setStatus(CLine::kDirty, 1);
        }
        Arrange();
        ExpectSameCells(shape(), cut);
        CTableEngine& engine = doc->tableEngine;
        engine.setCurTableData(kTableId);
        engine.mergeTableForEvent(Pieces()[0], nullptr);
        engine.relayoutTable(Pieces()[0]);
        Arrange();
        ExpectSameCells(shape(), cut);
        // A command's pass through the first piece's line, which joins its paragraph's rest.
        CLine* first = Pieces()[0]->m_pFrame->m_pAnchorLine;
        first->setStatus(CLine::kDirty, 1);
        CTextProc::arrangeAndExpandFrame(doc, first, first, 0, 0);
        Arrange();
        ExpectSameCells(shape(), cut);
    }
}

// Rows following their text, cut inside a row at every page's foot: each piece's rows abut,
// the part carried over and the rows below it too, and a pass through each piece's line in
// turn, as reading the pages one by one makes, leaves every piece as the whole layout cut it.
TEST_F(TableSplit, PiecesPassedThroughPageByPageKeepTheirRows)
{
    struct Case {
        int rows;
        int lines;
        int32_t rowHeight;
    };
    for (const Case c : {Case{300, 1, 450}, Case{120, 2, 900}, Case{90, 3, 450}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.lines << " lines");
        Renew();
        auto* table = static_cast<CBTable*>(AnchoredTable(c.rows, 2, c.rowHeight, 0)->m_pContent);
        for (CBCell* cell = table->getFirstCell(); cell != nullptr; cell = cell->getNextInCellList()) {
            FillCell(cell, c.lines);
        }
        Arrange();
        const std::vector<CBTable*> pieces = Pieces();
        ASSERT_GT(pieces.size(), 2u);
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "piece " << i);
            int32_t above = pieces[i]->getFirstCell()->top();
            for (const CCellList* row = pieces[i]->getFirstCellList(); row != nullptr; row = row->getNext()) {
                ASSERT_EQ(row->getFirstCell()->top(), above);
                above = row->getFirstCell()->bottom();
            }
        }
        const std::vector<CellDump> whole = PiecesShape();
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "after the pass through piece " << i);
            CLine* line = Pieces()[i]->m_pFrame->m_pAnchorLine;
            line->setStatus(CLine::kDirty, 1);
            CTextProc::arrangeAndExpandFrame(doc, line, line, 0, 0);
            ExpectSameCells(PiecesShape(), whole);
        }
    }
}

// Each refused request costs a whole layout: a suite of its own, run beside the others.
class TableLayoutHeap : public TableSplit {};

// The whole layout short of memory over a cell cut with the table nested in it: each heap
// request refused in turn leaks nothing and frees nothing twice, and once laid out again
// the pieces join back into the cell with its nested table whole.
TEST_F(TableLayoutHeap, ALayoutShortOfMemoryLeavesANestedCutCellJoinable)
{
    constexpr int kLines = 60;
    CBCell* outer = nullptr;
    CBTable* inner = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        MakeDocument();
        outer = TallCell(2);
        inner = NestTableIn(outer, 1, 450, kLines);
    };
    sweep.operation = [&] { Arrange(); };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        // A refused layout may leave a nested piece beside its earlier one in a cell: the
        // next layout carries it on.
        Arrange();
        const std::vector<CBTable*> pieces = Pieces();
        ASSERT_GT(pieces.size(), 1u);
        for (CBTable* piece : pieces) {
            EXPECT_EQ(piece->m_nTableID, kTableId);
        }
        ExpectJoinedWithItsNestedTable(pieces[0], outer, inner, kLines);
        EXPECT_EQ(Pieces().size(), 1u) << "a piece left apart";
        EXPECT_EQ(outer->m_nSplitIndex, CBCell::kWhole);
        EXPECT_EQ(outer->m_pFrame->getLineList()->getTotalLine(), 2u);
    };
    sweep.release = [&] { DropDocument(); };
    // Each of the layout's requests costs a layout: CI refuses every twenty-first,
    // VORN_EVERY_CASE=TableLayoutHeap each in turn.
    sweep.sample = "TableLayoutHeap/nested cut cell";
    sweep.stride = 21;
    DropDocument();
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    MakeDocument();
}

// The engine's current table and the marking's first and last pieces follow a piece that
// goes: to the piece that takes its rows, else the one before it, else nothing.
TEST_F(TableSplit, TheEngineNeverHoldsAPieceThatWasFreed)
{
    CTableEngine& engine = doc->tableEngine;
    {
        SCOPED_TRACE("joined into the first piece");
        AnchoredTable(200, 2, 450, 1);
        Arrange();
        const std::vector<CBTable*> pieces = Pieces();
        ASSERT_GE(pieces.size(), 4u);
        engine.curTable = pieces.back();
        engine.curTableId = kTableId;
        engine.markFirstTable = pieces[1];
        engine.markLastTable = pieces[2];
        ASSERT_EQ(CTableProc::mergeTable(doc, pieces[0], nullptr), 1);
        EXPECT_EQ(engine.curTable, pieces[0]);
        EXPECT_EQ(engine.markFirstTable, pieces[0]);
        EXPECT_EQ(engine.markLastTable, pieces[0]);
        EXPECT_EQ(engine.curTableId, kTableId);
    }
    {
        SCOPED_TRACE("a replacement of another table: the piece before");
        Renew();
        CTableEngine& renewed = doc->tableEngine;
        AnchoredTable(200, 2, 450, 1);
        Arrange();
        const std::vector<CBTable*> pieces = Pieces();
        ASSERT_GE(pieces.size(), 3u);
        int error = 0;
        CFrame* other =
            CTableProc::createAnchoredTableFrame(doc, Page(1), nullptr, kTableId + 1, BRect(), 0, 0, 0, true, error);
        renewed.curTable = pieces[2];
        renewed.markLastTable = pieces[2];
        CFrame* kept = CTableProc::removeOneTableLink(doc, pieces[2]->m_pFrame->m_pAnchorLine, -1, pieces[2],
                                                      static_cast<CBTable*>(other->m_pContent), true);
        EXPECT_EQ(renewed.curTable, pieces[1]);
        EXPECT_EQ(renewed.markLastTable, pieces[1]);
        delete kept;
        delete other;
    }
    {
        SCOPED_TRACE("no piece before it: let go");
        Renew();
        CTableEngine& renewed = doc->tableEngine;
        CFrame* frame = AnchoredTable(3, 2, 450, 0);
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        renewed.curTable = renewed.markFirstTable = renewed.markLastTable = table;
        renewed.curTableId = kTableId;
        EXPECT_EQ(CTableProc::removeOneTableLink(doc, tableLine, 0, table, nullptr, false), nullptr);
        EXPECT_EQ(renewed.curTable, nullptr);
        EXPECT_EQ(renewed.markFirstTable, nullptr);
        EXPECT_EQ(renewed.markLastTable, nullptr);
        EXPECT_EQ(renewed.curTableId, -1);
        EXPECT_EQ(tableLine->getCharNum(), 1);  // its paragraph mark stays
    }
}

// A cell taller than two pages, its height following its text: cut inside it twice into a
// first, a middle and a last part of one origin, its lines shared out in order, and joined
// back into one whole cell holding every line.
TEST_F(TableSplit, ACellCutTwiceJoinsBackWhole)
{
    constexpr int kLines = 150;
    CBCell* cell = TallCell(kLines);
    CFrame* frame = cell->getTableFrame();
    ASSERT_GT(frame->m_rcFrame.bottom - frame->m_rcFrame.top, 2 * 14853);
    Arrange();
    const std::vector<CBTable*> pieces = Pieces();
    ASSERT_GE(pieces.size(), 3u);
    const int32_t origin = cell->m_pFrame->m_nID;
    uint32_t shared = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        CBCell* part = pieces[i]->getFirstCell();
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->originId(), origin);
        const int expected =
            i == 0 ? CBCell::kFirstPart : (i + 1 == pieces.size() ? CBCell::kLastPart : CBCell::kMiddlePart);
        EXPECT_EQ(part->m_nSplitIndex, expected);
        shared += part->m_pFrame->getLineList()->getTotalLine();
        EXPECT_LE(pieces[i]->getTableRect().bottom, TextFoot(pieces[i]->getPage()->getFirstBasic()));
    }
    EXPECT_EQ(shared, static_cast<uint32_t>(kLines));
    ASSERT_EQ(CTableProc::mergeTable(doc, pieces[0], nullptr), 1);
    ASSERT_EQ(pieces[0]->getRowNum(), 1);
    ExpectWholeInOrder(cell, kLines, 0);
}

// Text taken out of a cut cell: the layout joins its parts back and the emptied piece goes.
TEST_F(TableSplit, ACutCellJoinsBackWhenItsTextShrinks)
{
    constexpr int kLines = 80;
    constexpr int kTaken = 40;
    CBCell* cell = TallCell(kLines);
    Arrange();
    ASSERT_EQ(Pieces().size(), 2u);
    ASSERT_EQ(cell->m_nSplitIndex, CBCell::kFirstPart);
    for (int i = 0; i < kTaken; ++i) {
        CTextProc::deleteOneLine(cell->m_pFrame->getFirstLine());
    }
    CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
    CTableProc::resizeCellFrame(doc, cell);
    tableLine->setStatus(CLine::kDirty, 1);
    Arrange();
    const std::vector<CBTable*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->getRowNum(), 1);
    ExpectWholeInOrder(cell, kLines - kTaken, kTaken);
}

// A cut table joined back when its cell's text shrinks leaves the text after it below it on
// its page. Once the table's line took back its paragraph mark from the line the
// continuation's anchor had left, and that line, emptied but not gone yet, was what the page
// took up from the next one: the text after the table stayed there.
TEST_F(TableSplit, TextAfterATableJoinedBackComesUpBelowIt)
{
    CBCell* cell = TallCell(80);
    CLine* after = AddParagraph(u"Text below the table", att);
    Arrange();
    ASSERT_EQ(Pieces().size(), 2u);
    ASSERT_EQ(after->getPage(), Page(2));
    for (int i = 0; i < 40; ++i) {
        CTextProc::deleteOneLine(cell->m_pFrame->getFirstLine());
    }
    CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
    CTableProc::resizeCellFrame(doc, cell);
    tableLine->setStatus(CLine::kDirty, 1);
    Arrange();
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(after->getPage(), Page(1));
    EXPECT_EQ(after->getPrev(), tableLine);
}

// The engine holding the lower part of a cut cell (marking, drag and re-fit queue) while
// the layout joins the part back follows it into the part that takes its text, and lets go
// of the cells of an empty remainder that goes.
TEST_F(TableSplit, TheEngineNeverHoldsACellPartThatWasFreed)
{
    const auto holdAll = [this](CBCell* part) {
        CTableEngine& engine = doc->tableEngine;
        engine.markStartCell = engine.markEndCell = engine.resizeCell = engine.resizeAnchorCell = part;
        engine.arrangeCells.Add(part);
        doc->cmdEngine.caret.setFrame(part->m_pFrame);
        auto* marked = new CFrameSet();
        marked->insertAtTail(part->m_pFrame);
        engine.markFrameSets.Add(marked);
    };
    const auto expectHeldAs = [this](CBCell* part, const CBCell* kept) {
        CTableEngine& engine = doc->tableEngine;
        ASSERT_EQ(engine.markFrameSets.size(), 1u);
        EXPECT_EQ(engine.markFrameSets.at(0)->count(), 0);  // the freed part's frame is no longer marked
        for (CBCell* held : {engine.markStartCell, engine.markEndCell, engine.resizeCell, engine.resizeAnchorCell}) {
            EXPECT_EQ(held, kept);
        }
        EXPECT_EQ(engine.arrangeCells.containsRef(part), 0);
        EXPECT_EQ(doc->cmdEngine.caret.frame, kept != nullptr ? kept->m_pFrame : nullptr);
        engine.arrangeCells.RemoveAll();
    };
    constexpr int kLines = 80;
    const struct {
        const char* what;
        std::function<void(CBCell* cell, CBTable* first)> join;
    } pieceJoins[] = {
        {"joined back by the layout",
         [&](CBCell* cell, CBTable*) {
             for (int i = 0; i < kLines / 2; ++i) {
                 CTextProc::deleteOneLine(cell->m_pFrame->getFirstLine());
             }
             CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
             CTableProc::resizeCellFrame(doc, cell);
             tableLine->setStatus(CLine::kDirty, 1);
             Arrange();
         }},
        {"every piece joined into the first",
         [&](CBCell*, CBTable* first) { CTableProc::mergeTable(doc, first, nullptr); }},
    };
    for (const auto& c : pieceJoins) {
        SCOPED_TRACE(c.what);
        Renew();
        CBCell* cell = TallCell(kLines);
        Arrange();
        const std::vector<CBTable*> pieces = Pieces();
        ASSERT_EQ(pieces.size(), 2u);
        CBCell* part = pieces[1]->getFirstCell();
        ASSERT_EQ(part->m_nSplitIndex, CBCell::kLastPart);
        holdAll(part);
        c.join(cell, pieces[0]);
        ASSERT_EQ(Pieces().size(), 1u);
        expectHeldAs(part, cell);
    }
    const struct {
        const char* what;
        std::function<void(CBTable* table)> join;
    } partJoins[] = {
        {"parts left in one table",
         [&](CBTable* table) {
             std::vector<CCellList*> rows;
             for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
                 rows.push_back(row);
             }
             CTableProc::mergeSplitCellOfMergeTable(doc, rows, false);
         }},
        {"parts joined by the model", [&](CBTable* table) { table->mergeSplitCellsOfOneTable(doc); }},
    };
    for (const auto& c : partJoins) {
        SCOPED_TRACE(c.what);
        Renew();
        auto* table = static_cast<CBTable*>(AnchoredTable(2, 1, 450, 0)->m_pContent);
        CBCell* upper = table->getNthCellList(0)->getFirstCell();
        CBCell* lower = table->getNthCellList(1)->getFirstCell();
        upper->m_nSplitIndex = CBCell::kFirstPart;
        upper->m_pFrame->m_nOrgID = upper->m_pFrame->m_nID;
        lower->m_nSplitIndex = CBCell::kLastPart;
        lower->m_pFrame->m_nOrgID = upper->m_pFrame->m_nID;
        holdAll(lower);
        c.join(table);
        ASSERT_EQ(table->getRowNum(), 1);
        expectHeldAs(lower, upper);
    }
    {
        SCOPED_TRACE("an empty remainder removed");
        Renew();
        CTableEngine& renewed = doc->tableEngine;
        CFrame* upperFrame = AnchoredTable(2, 1, 450, 0);
        auto* upper = static_cast<CBTable*>(upperFrame->m_pContent);
        int error = 0;
        CFrame* lowerFrame = CTableProc::createAnchoredTableFrame(doc, Page(1), upperFrame, kTableId,
                                                                  BRect(1440, 1440, 2880, 1890), 1, 1, 0, false, error);
        ASSERT_NE(lowerFrame, nullptr);
        ASSERT_NE(CTableProc::makeNewTableLinkAndMoveToNextLine(doc, tableLine, lowerFrame, 1), nullptr);
        CBCell* above = upper->getLastCell();
        above->m_nSplitIndex = CBCell::kFirstPart;
        above->m_pFrame->m_nOrgID = above->m_pFrame->m_nID;
        CBCell* rest = static_cast<CBTable*>(lowerFrame->m_pContent)->getFirstCell();
        rest->m_nSplitIndex = CBCell::kLastPart;
        rest->m_pFrame->m_nOrgID = above->m_pFrame->m_nID;
        rest->m_pFrame->getLineList()->removeAll();
        holdAll(rest);
        ASSERT_EQ(CTableProc::getMergingTableStatus(doc, upper, static_cast<CBTable*>(lowerFrame->m_pContent), 5000),
                  3);
        for (CBCell* held :
             {renewed.markStartCell, renewed.markEndCell, renewed.resizeCell, renewed.resizeAnchorCell}) {
            EXPECT_EQ(held, nullptr);
        }
        EXPECT_EQ(renewed.arrangeCells.count(), 0u);
        EXPECT_EQ(doc->cmdEngine.caret.frame, nullptr);
        ASSERT_EQ(renewed.markFrameSets.size(), 1u);
        EXPECT_EQ(renewed.markFrameSets.at(0)->count(), 0);
    }
}

// Characters after the table in its line follow the continuation's anchor, and so do the
// caret and the selection's other end standing on them.
TEST_F(TableSplit, TextAfterTheTableFollowsItsContinuation)
{
    CFrame* frame = AnchoredTable(60, 1, 450, 0);
    tableLine->charSets()->InsertAt(1, CCharSet('x', att, 0, 0));
    tableLine->charSets()->InsertAt(2, CCharSet('y', att, 0, 0));
    CCaret& caret = doc->cmdEngine.caret;
    caret.status = CCaret::kSelection;
    caret.line = caret.anchorLine = tableLine;
    caret.column = 2;
    caret.anchorColumn = 1;
    Arrange();
    const std::vector<CBTable*> pieces = Pieces();
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(tableLine->getCharNum(), 1);
    CLine* last = pieces.back()->m_pFrame->m_pAnchorLine;
    ASSERT_NE(last, nullptr);
    ASSERT_GE(last->getCharNum(), 3);
    EXPECT_EQ(last->getCharSet(0)->getFrame(doc), pieces.back()->m_pFrame);
    EXPECT_EQ(last->getCharSet(1)->code, 'x');
    EXPECT_EQ(last->getCharSet(2)->code, 'y');
    EXPECT_EQ(caret.line, last);
    EXPECT_EQ(caret.column, 2);
    EXPECT_EQ(caret.anchorLine, last);
    EXPECT_EQ(caret.anchorColumn, 1);
    (void)frame;
}

// Whether the next piece's rows may come back into the room left below a piece.
TEST_F(TableSplit, TheNextPieceJoinsWhenItsFirstRowFits)
{
    enum Content { kLine, kEmpty };
    struct Case {
        const char* name;
        Content content;
        int splitIndex;
        int rows;
        int32_t free;
        uint8_t flags;
        int expected;
    };
    const Case cases[] = {
        {"a line that fits", kLine, CBCell::kWhole, 1, 5000, 0, 1},
        {"a line that does not fit", kLine, CBCell::kWhole, 1, 100, 0, 2},
        {"the rest of a cut cell", kLine, CBCell::kLastPart, 1, 100, 0, 1},
        {"an empty row, rows after, one fits", kEmpty, CBCell::kWhole, 2, 5000, 0, 1},
        {"an empty row, rows after, none fits", kEmpty, CBCell::kWhole, 2, 100, 0, 0},
        {"one empty row keeping its height", kEmpty, CBCell::kWhole, 1, 100, CBCell::kSplitHeight, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        CFrame* upperFrame = AnchoredTable(2, 1, 450, 0);
        auto* upper = static_cast<CBTable*>(upperFrame->m_pContent);
        int error = 0;
        CFrame* lowerFrame = CTableProc::createAnchoredTableFrame(doc, Page(1), upperFrame, kTableId,
                                                                  BRect(1440, 1440, 2880, 1440 + 450 * c.rows), c.rows,
                                                                  1, 0, false, error);
        ASSERT_NE(lowerFrame, nullptr);
        ASSERT_NE(CTableProc::makeNewTableLinkAndMoveToNextLine(doc, tableLine, lowerFrame, 1), nullptr);
        auto* lower = static_cast<CBTable*>(lowerFrame->m_pContent);
        CBCell* first = lower->getFirstCell();
        first->m_nSplitIndex = c.splitIndex;
        first->m_flags = c.flags;
        first->m_nHeight = c.flags != 0 ? 450 : 0;
        CLine* line = first->m_pFrame->getFirstLine();
        if (c.content == kEmpty) {
            first->m_pFrame->getLineList()->removeAll();
        } else {
            ASSERT_NE(line, nullptr);
            line->m_nAscent = 200;
            line->m_nDescent = 40;
        }
        EXPECT_EQ(CTableProc::getMergingTableStatus(doc, upper, lower, c.free), c.expected);
        EXPECT_EQ(Pieces().size(), 2u);
    }
    EXPECT_EQ(CTableProc::getMergingTableStatus(doc, nullptr, nullptr, 5000), 2);
}

// An empty remainder of a cut cell is no piece: the part above ends where it stands, and the
// remainder goes with its line.
TEST_F(TableSplit, AnEmptyRemainderGoesAndThePartAboveEnds)
{
    CFrame* upperFrame = AnchoredTable(2, 1, 450, 0);
    auto* upper = static_cast<CBTable*>(upperFrame->m_pContent);
    int error = 0;
    CFrame* lowerFrame = CTableProc::createAnchoredTableFrame(doc, Page(1), upperFrame, kTableId,
                                                              BRect(1440, 1440, 2880, 1890), 1, 1, 0, false, error);
    ASSERT_NE(lowerFrame, nullptr);
    CLine* lowerLine = CTableProc::makeNewTableLinkAndMoveToNextLine(doc, tableLine, lowerFrame, 1);
    ASSERT_NE(lowerLine, nullptr);
    EXPECT_EQ(tableLine->getCharNum(), 1);
    ASSERT_EQ(lowerLine->getCharNum(), 2);  // the continuation's anchor, then the paragraph mark
    EXPECT_EQ(lowerLine->getCharSet(0)->getFrame(doc), lowerFrame);
    CBCell* above = upper->getLastCell();
    above->m_nSplitIndex = CBCell::kFirstPart;
    above->m_pFrame->m_nOrgID = above->m_pFrame->m_nID;
    auto* lower = static_cast<CBTable*>(lowerFrame->m_pContent);
    CBCell* rest = lower->getFirstCell();
    rest->m_nSplitIndex = CBCell::kLastPart;
    rest->m_pFrame->m_nOrgID = above->m_pFrame->m_nID;
    rest->m_pFrame->getLineList()->removeAll();
    doc->tableEngine.curTable = lower;
    EXPECT_EQ(CTableProc::getMergingTableStatus(doc, upper, lower, 5000), 3);
    EXPECT_EQ(above->m_nSplitIndex, CBCell::kWhole);
    EXPECT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(doc->tableEngine.curTable, upper);
    EXPECT_EQ(lowerLine->getCharNum(), 1);  // the paragraph mark stays
}

// Whole rows move on only behind a first row that stays; a table of one row cannot.
TEST_F(TableSplit, WholeRowsMoveOnlyBehindAFirstRow)
{
    CFrame* upperFrame = AnchoredTable(3, 1, 450, 0);
    auto* upper = static_cast<CBTable*>(upperFrame->m_pContent);
    CFrame* lowerFrame = EmptyContinuation(upperFrame);
    ASSERT_NE(lowerFrame, nullptr);
    CTextEngine engine;
    ASSERT_EQ(engine.setData(doc, Page(1), BodyFrame(), tableLine), 1);
    EXPECT_EQ(engine.attachRowsToNext(doc, BodyFrame(), upperFrame, lowerFrame, 0, 0, 2), 1);
    EXPECT_EQ(upper->getRowNum(), 1);
    auto* lower = static_cast<CBTable*>(lowerFrame->m_pContent);
    EXPECT_EQ(lower->getRowNum(), 2);
    EXPECT_EQ(upperFrame->m_rcFrame.bottom, upper->getFirstCell()->bottom());
    EXPECT_EQ(engine.attachRowsToNext(doc, BodyFrame(), upperFrame, lowerFrame, 0, 0, 2), 0);
    EXPECT_EQ(upper->getRowNum(), 1);
    delete lowerFrame;
}

// A table standing in a cell that the break crosses is cut first, level by level: each piece
// of the outer table holds a piece of the inner one, and joining gives both back whole.
TEST_F(TableSplit, ATableInACellIsCutWithIt)
{
    CBCell* outer = TallCell(2);
    CFrame* cellFrame = outer->m_pFrame;
    CBTable* innerTable = NestTableIn(outer, 40, 450);
    Arrange();
    const std::vector<CBTable*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    int innerRows = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        CBCell* part = pieces[i]->getFirstCell();
        EXPECT_EQ(part->m_nSplitIndex, i == 0 ? CBCell::kFirstPart : CBCell::kLastPart);
        EXPECT_EQ(part->originId(), cellFrame->m_nID);
        std::vector<CBTable*> nested = TablesInCell(part);
        ASSERT_EQ(nested.size(), 1u);
        EXPECT_EQ(nested[0]->m_nTableID, kTableId + 1);
        const BRect r = nested[0]->getTableRect();
        EXPECT_GE(r.top, part->top());
        EXPECT_LE(r.bottom, part->bottom());
        innerRows += nested[0]->getRowNum();
    }
    EXPECT_EQ(innerRows, 40);
    {
        SCOPED_TRACE("cut again inside the first part");
        CBTable* upperInner = TablesInCell(outer)[0];
        CBCell* nextPart = pieces[1]->getFirstCell();
        CTextEngine engine;
        ASSERT_EQ(engine.setData(doc, Page(1), BodyFrame(), tableLine), 1);
        const int32_t brk = upperInner->getFirstCell()->top() + 10 * 450 + 100;
        ASSERT_EQ(engine.splitOneNestTable(doc, upperInner, brk), 1);
        EXPECT_EQ(upperInner->getRowNum(), 10);
        // The new piece heads the cell's next part, before the piece already there.
        const std::vector<CBTable*> below = TablesInCell(nextPart);
        ASSERT_EQ(below.size(), 2u);
        EXPECT_EQ(below[0]->m_nTableID, kTableId + 1);
        EXPECT_EQ(below[0]->getRowNum() + below[1]->getRowNum() + 10, 40);
        EXPECT_EQ(TablesInCell(outer).size(), 1u);
    }
    ASSERT_EQ(CTableProc::mergeTable(doc, pieces[0], nullptr), 1);
    EXPECT_EQ(outer->m_nSplitIndex, CBCell::kWhole);
    // The nested pieces came back with the cell's parts: nothing is left to join.
    EXPECT_EQ(CTableProc::mergeNestSplitTables(doc, pieces[0]->getFirstCellList()), 0);
    const std::vector<CBTable*> nested = TablesInCell(outer);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0], innerTable);
    ASSERT_EQ(innerTable->getRowNum(), 40);
    int32_t top = innerTable->getFirstCell()->top();
    for (CCellList* row = innerTable->getFirstCellList(); row != nullptr; row = row->getNext()) {
        EXPECT_EQ(row->getFirstCell()->top(), top);
        top = row->getFirstCell()->bottom();
    }
}

// The engine joins a cut table before a command as the layout joins it: the same rows,
// parts folded into whole cells holding every line in order, tables nested in cut cells
// one again; the engine then re-fits the cells it folded into.
TEST_F(TableSplit, TheEngineJoinsPiecesAsTheLayoutDoes)
{
    enum class Shape { Rows, CellCutTwice, TableInACell };
    const struct {
        const char* name;
        Shape shape;
    } shapes[] = {{"200 rows", Shape::Rows},
                  {"a cell cut twice", Shape::CellCutTwice},
                  {"a table in a cut cell", Shape::TableInACell}};
    for (const auto& shape : shapes) {
        for (const bool byEngine : {false, true}) {
            SCOPED_TRACE(testing::Message() << shape.name << (byEngine ? ", by the engine" : ", by the layout"));
            Renew();
            CBCell* tall = nullptr;
            CBTable* table = nullptr;
            if (shape.shape == Shape::Rows) {
                table = static_cast<CBTable*>(AnchoredTable(200, 2, 450, 1)->m_pContent);
            } else {
                tall = TallCell(shape.shape == Shape::CellCutTwice ? 150 : 2);
                table = tall->getTable();
                if (shape.shape == Shape::TableInACell) {
                    ASSERT_NE(NestTableIn(tall, 40, 450), nullptr);
                }
            }
            const std::vector<CellDump> whole = DeepDump(table);
            Arrange();
            const std::vector<CBTable*> pieces = Pieces();
            ASSERT_GT(pieces.size(), 1u);
            ASSERT_EQ(pieces[0], table);
            if (byEngine) {
                doc->tableEngine.mergeTableForEvent(table, nullptr);
            } else {
                ASSERT_EQ(CTableProc::mergeTable(doc, table, nullptr), 1);
            }
            EXPECT_EQ(Pieces().size(), 1u);
            if (tall != nullptr && shape.shape == Shape::CellCutTwice) {
                ExpectWholeInOrder(tall, 150, 0);
            }
            if (tall != nullptr) {
                // The parts' heights were what their pages held: the whole cell fits its text again.
                if (byEngine) {
                    EXPECT_TRUE(doc->tableEngine.arrangeCells.containsRef(tall) != 0);
                    doc->tableEngine.adjustVerticalRedrawTable(0, 0);
                } else {
                    CTableProc::resizeCellFrame(doc, tall);
                }
            }
            ExpectSameCells(DeepDump(table), whole);
        }
    }
}

// Where each piece stands and what it holds, without the frame ids a layout gives out.
std::vector<CellDump> Shape(std::vector<CellDump> cells)
{
    for (CellDump& c : cells) {
        c.id = 0;
    }
    return cells;
}

// A cell holding a nested table, cut over pages with it, comes back when the text above it
// goes: the nested parts join their parts above, an emptied nested piece goes with its
// anchor, and the table lies over its pages as a fresh layout lays it; joined whole, it is
// the table it was, nested cells included.
TEST_F(TableSplit, ANestedTableJoinsBackWithItsCell)
{
    const struct {
        const char* name;
        int rows;
        int tallLines;
    } cases[] = {{"a nested cell cut, its continuation one row", 1, 60}, {"nested rows cut between", 40, 0}};
    constexpr int kAbove = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        CBCell* freshCell = TallCell(2);
        NestTableIn(freshCell, c.rows, 450, c.tallLines);
        Arrange();
        std::vector<std::vector<CellDump>> fresh;
        for (const CBTable* piece : Pieces()) {
            fresh.push_back(Shape(DeepDump(piece)));
        }
        Renew();
        CBCell* outer = TallCell(2, kAbove);
        CBTable* inner = NestTableIn(outer, c.rows, 450, c.tallLines);
        const std::vector<CellDump> whole = DeepDump(outer->getTable());
        Arrange();
        ASSERT_GT(Pieces().size(), 1u);
        while (doc->getFirstLine() != tableLine) {
            CTextProc::deleteOneLine(doc->getFirstLine());
        }
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            line->setStatus(CLine::kDirty, 1);
        }
        Arrange();
        const std::vector<CBTable*> pieces = Pieces();
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "piece " << i);
            ExpectSameCells(Shape(DeepDump(pieces[i])), fresh[i]);
            for (CBTable* nested : TablesInCell(pieces[i]->getFirstCell())) {
                EXPECT_NE(nested->getFirstCellList(), nullptr) << "an empty nested piece kept its anchor";
            }
        }
        ASSERT_EQ(CTableProc::mergeTable(doc, pieces[0], nullptr), 1);
        // The parts' heights were what their pages held; re-fitted, inside out, as the layout
        // does before it cuts the table again, they are the cells they were.
        CTableProc::resizeCellFrame(doc, inner->getFirstCell());
        CTableProc::resizeCellFrame(doc, outer);
        ASSERT_EQ(TablesInCell(outer).size(), 1u);
        EXPECT_EQ(TablesInCell(outer)[0], inner);
        EXPECT_EQ(inner->getRowNum(), c.rows);
        if (c.tallLines > 0) {
            ExpectWholeInOrder(inner->getFirstCell(), c.tallLines, 0);
        }
        ExpectSameCells(DeepDump(outer->getTable()), whole);
    }
}

// The join step itself, on a nested piece that is only the cut nested cell's last part: the
// part joins its first part, the emptied piece's frame and anchor go, and the engine,
// holding that piece, holds the piece its rows joined instead.
TEST_F(TableSplit, AnEmptiedNestedPieceGoesWithItsAnchor)
{
    CBCell* outer = TallCell(2);
    CBTable* inner = NestTableIn(outer, 1, 450, 60);
    const int32_t wholeHeight = inner->getFirstCell()->height();
    Arrange();
    // The piece whose cell part holds the nested table's first part, and the next.
    std::vector<CBTable*> pieces = Pieces();
    size_t k = 0;
    while (k < pieces.size() && TablesInCell(pieces[k]->getFirstCell()).empty()) {
        ++k;
    }
    ASSERT_LT(k + 1, pieces.size());
    CBTable* upper = pieces[k];
    CBTable* lower = pieces[k + 1];
    ASSERT_EQ(TablesInCell(upper->getFirstCell())[0], inner);
    const std::vector<CBTable*> lowerNested = TablesInCell(lower->getFirstCell());
    ASSERT_EQ(lowerNested.size(), 1u);
    CBTable* gone = lowerNested[0];
    ASSERT_EQ(gone->getRowNum(), 1);
    ASSERT_EQ(gone->getFirstCell()->m_nSplitIndex, CBCell::kLastPart);
    const uint16_t goneId = gone->m_pFrame->m_nID;
    doc->tableEngine.curTable = gone;
    doc->tableEngine.markLastTable = gone;
    const long blocks = rt::HeapPoolBlocksInUse();
    ASSERT_GT(CTableProc::attachRowsAtBottom(doc, upper, lower), 0);
    EXPECT_LT(rt::HeapPoolBlocksInUse(), blocks);
    EXPECT_EQ(doc->frameList.getFrame(goneId), nullptr);
    const std::vector<CBTable*> nested = TablesInCell(upper->getFirstCell());
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0], inner);
    EXPECT_EQ(inner->getRowNum(), 1);
    EXPECT_EQ(inner->getFirstCell()->height(), wholeHeight);  // joined and fitted to its text
    EXPECT_GE(inner->getTableRect().bottom, inner->getFirstCell()->bottom());
    EXPECT_EQ(doc->tableEngine.curTable, inner);
    EXPECT_EQ(doc->tableEngine.markLastTable, inner);
    ExpectWholeInOrder(inner->getFirstCell(), 60, 0);
}

// Footnotes referenced from a table's cells go on with the rows that reference them when the
// table is cut: a note of a row that stays stays, the notes of moved rows stand on the
// continuation's page.
TEST_F(TableSplit, FootnotesInCellsGoOnWithTheirRows)
{
    CFrame* frame = AnchoredTable(40, 2, 450, 0);
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    const struct {
        int row, column, note;
    } refs[] = {{2, 0, 1}, {34, 1, 2}, {38, 0, 3}};
    for (const auto& r : refs) {
        ReferenceIn(table->getNthCellList(r.row)->getCellOfCol(r.column), r.note);
        AddFootnote(r.note, u"note", att);
    }
    const std::vector<CellDump> whole = Dump(table);
    Arrange();
    const std::vector<CBTable*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_LE(pieces[0]->getRowNum(), 34);  // rows 34 and 38 moved on
    EXPECT_EQ(NotePage(1), pieces[0]->getPage());
    EXPECT_EQ(NotePage(2), pieces[1]->getPage());
    EXPECT_EQ(NotePage(3), pieces[1]->getPage());
    std::vector<tagTABLEARRANGEFNOTEINFO> notes;
    EXPECT_EQ(pieces[1]->getFnoteInfo(doc, BodyFrame(2), nullptr, notes, 0), 2);
    // Joined back by the engine: the table as it was made, every reference in its cell.
    doc->tableEngine.mergeTableForEvent(pieces[0], nullptr);
    ASSERT_EQ(Pieces().size(), 1u);
    ExpectSameCells(Dump(table), whole);
    notes.clear();
    ASSERT_EQ(table->getFnoteInfo(doc, BodyFrame(1), nullptr, notes, 0), 3);
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].noteNumber, refs[i].note);
        EXPECT_EQ(notes[i].line->getFrame(),
                  table->getNthCellList(refs[i].row)->getCellOfCol(refs[i].column)->m_pFrame);
    }
}

// A table's references numbered in text order from the first number given (or the first
// reference's own), their notes renumbered with them; a cut cell's references once, by its
// first part; the references found again ascending by number, nested tables' included.
TEST_F(TableSplit, ReferencesInCellsAreNumberedInTextOrder)
{
    {
        SCOPED_TRACE("rows of one table, a table nested in the last");
        CFrame* frame = AnchoredTable(3, 1, 900, 0);
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        const int codes[] = {7, 3, 5};
        for (int row = 0; row < 3; ++row) {
            ReferenceIn(table->getNthCellList(row)->getFirstCell(), codes[row]);
            AddFootnote(codes[row], std::u16string(1, static_cast<char16_t>('a' + row)), att);
        }
        CBTable* inner = NestTableIn(table->getNthCellList(2)->getFirstCell(), 1, 300);
        ReferenceIn(inner->getFirstCell(), 9);
        AddFootnote(9, u"d", att);
        for (const auto& [from, numbers] :
             {std::pair<int, std::vector<int>>{0, {7, 8, 9, 10}}, std::pair<int, std::vector<int>>{1, {1, 2, 3, 4}}}) {
            SCOPED_TRACE(from);
            int first = from;
            int count = 0;
            table->reNumNoteNode(doc, CTextProc::kFootnoteRef, first, count);
            EXPECT_EQ(count, 4);
            EXPECT_EQ(first, numbers.back() + 1);
            std::vector<tagTABLEARRANGEFNOTEINFO> found;
            ASSERT_EQ(table->getFnoteInfo(doc, BodyFrame(), nullptr, found, 0), 4);
            for (size_t i = 0; i < found.size(); ++i) {
                EXPECT_EQ(found[i].noteNumber, numbers[i]);
                // Each note keeps its own text under its reference's new number: the nested
                // table stands before the reference in its line.
                CLine* note = CTextProc::getNoteLine(doc, CTextProc::kFootnoteRef, numbers[i]);
                ASSERT_NE(note, nullptr);
                EXPECT_EQ(note->getCharSet(1)->code, u"abdc"[i]);
                EXPECT_EQ(note->getCharSet(0)->code, numbers[i]);  // its number mark
            }
            EXPECT_LT(found[0].position, found[1].position);
        }
    }
    {
        SCOPED_TRACE("a cell cut over pieces");
        Renew();
        CBCell* cell = TallCell(150);
        CLine* early = cell->m_pFrame->getFirstLine();
        CLine* late = cell->m_pFrame->getLastLine();
        AddReference(early, 4, att);
        AddReference(late, 2, att);
        AddFootnote(2, u"b", att);
        AddFootnote(4, u"a", att);
        CTextProc::arrangeOnlyOneFrame(doc, cell->m_pFrame);
        Arrange();
        const std::vector<CBTable*> pieces = Pieces();
        ASSERT_GE(pieces.size(), 3u);
        ASSERT_NE(late->getFrame(), cell->m_pFrame);  // in a later part
        int first = 1;
        int count = 0;
        for (CBTable* piece : pieces) {
            piece->reNumNoteNode(doc, CTextProc::kFootnoteRef, first, count);
        }
        EXPECT_EQ(count, 2);
        EXPECT_EQ(early->getCharSet(early->getCharNum() - 2)->code, 1);
        EXPECT_EQ(late->getCharSet(late->getCharNum() - 2)->code, 2);
        EXPECT_EQ(CTextProc::getNoteLine(doc, CTextProc::kFootnoteRef, 1)->getCharSet(1)->code, 'a');
    }
}

// A cut cell's part given room again pulls its next part's head line up after its last; a
// nested table's later piece that comes up so joins its earlier piece there while it fits.
TEST_F(TableSplit, ANestedPiecePulledUpInACellJoinsItsPiece)
{
    CBCell* outer = TallCell(2);
    CBTable* inner = NestTableIn(outer, 40, 450);
    Arrange();
    const std::vector<CBTable*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    CFrame* upperPart = pieces[0]->getFirstCell()->m_pFrame;
    CFrame* lowerPart = pieces[1]->getFirstCell()->m_pFrame;
    ASSERT_EQ(TablesInCell(pieces[1]->getFirstCell()).size(), 1u);
    CBTable* later = TablesInCell(pieces[1]->getFirstCell())[0];
    ASSERT_EQ(lowerPart->getFirstLine()->getFirstTable(), later->m_pFrame);
    CLine* last = upperPart->getLastLine();
    ASSERT_EQ(last->getFirstTable(), inner->m_pFrame);
    const int innerRows = inner->getRowNum();
    const int laterRows = later->getRowNum();
    {
        SCOPED_TRACE("no room for it: the later piece stays at the head of its part");
        CTextProc::arrangeOneLine(doc, last, 0, 1, 0);
        ASSERT_EQ(TablesInCell(pieces[1]->getFirstCell()).size(), 1u);
        EXPECT_EQ(lowerPart->getFirstLine()->getFirstTable(), later->m_pFrame);
        EXPECT_EQ(upperPart->getLastLine(), last);
    }
    // Room for the later piece below the earlier one, as when the page grows.
    upperPart->m_rcFrame.bottom += later->getTableRect().GetHeight() + 2000;
    {
        SCOPED_TRACE("a pass that does not pull leaves the parts as they are");
        CTextProc::arrangeOneLine(doc, last, 0, 0, 0);
        EXPECT_EQ(TablesInCell(pieces[1]->getFirstCell()).size(), 1u);
    }
    CTextProc::arrangeOneLine(doc, last, 0, 1, 0);
    const std::vector<CBTable*> up = TablesInCell(pieces[0]->getFirstCell());
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0], inner);
    EXPECT_EQ(inner->getRowNum(), innerRows + laterRows);
    EXPECT_TRUE(TablesInCell(pieces[1]->getFirstCell()).empty());
}

// A table standing in a cut cell that holds nothing any more loses its anchor there, and
// its frame goes with it: nothing of it is left held or unfreed.
TEST_F(TableSplit, AnEmptyTableInACutCellGoes)
{
    CBCell* outer = TallCell(60);
    CFrame* cellFrame = outer->m_pFrame;
    const int32_t brk = outer->top() + outer->height() / 2;
    CLine* holder = cellFrame->getFirstLine();
    while (holder != nullptr && cellFrame->m_rcFrame.top + holder->m_nBase + holder->m_nDescent <= brk) {
        holder = holder->getNextInFrame();
    }
    ASSERT_NE(holder, nullptr);
    int error = 0;
    CFrame* empty =
        CTableProc::createAnchoredTableFrame(doc, Page(1), nullptr, kTableId + 1, BRect(), 0, 0, 0, true, error);
    ASSERT_NE(empty, nullptr);
    empty->m_flags[1] = static_cast<uint8_t>((empty->m_flags[1] & ~0x03) | 0x01);
    doc->frameList.insertAtTail(empty);
    holder->charSets()->InsertAt(0, CCharSet(empty->anchorId(), att, CCharSet::kAnchor, 0));
    holder->setStatus(CLine::kAnchors, 1);
    doc->tableEngine.curTable = static_cast<CBTable*>(empty->m_pContent);
    const long blocks = rt::HeapPoolBlocksInUse();
    std::vector<std::vector<CBTable*>> levels;
    EXPECT_EQ(CTableProc::getSplitNestTable(doc, levels, outer->getTable(), brk), 0);
    EXPECT_TRUE(TablesInCell(outer).empty());
    EXPECT_EQ(doc->tableEngine.curTable, nullptr);
    EXPECT_LT(rt::HeapPoolBlocksInUse(), blocks);
}

// Rows taken off the top of a piece: before a row, or the top's height, cutting the cells
// that reach across it into parts that stay.
TEST_F(TableSplit, TheTopOfAPieceComesOffAtARowOrInsideIt)
{
    {
        SCOPED_TRACE("before the third row");
        CFrame* frame = AnchoredTable(4, 2, 450, 0);
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        CCellList* third = table->getNthCellList(2);
        const int32_t top = third->getFirstCell()->top();
        CCellList* off = CTableProc::cutOffUnderflowedCellList(doc, table, third);
        ASSERT_NE(off, nullptr);
        EXPECT_EQ(table->getFirstCellList(), third);
        EXPECT_EQ(table->getRowNum(), 2);
        EXPECT_EQ(frame->m_rcFrame.top, top);
        int detached = 0;
        for (CCellList* row = off; row != nullptr;) {
            CCellList* next = row->getNext();
            ++detached;
            delete row;
            row = next;
        }
        EXPECT_EQ(detached, 2);
        EXPECT_EQ(CTableProc::cutOffUnderflowedCellList(doc, table, table->getFirstCellList()), nullptr);
    }
    {
        SCOPED_TRACE("a row and a half");
        Renew();
        CFrame* frame = AnchoredTable(3, 1, 900, 0);
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        LetCellsFollowTheirText(table);
        const int32_t top = table->getFirstCell()->top();
        const int32_t newTop = top + 900 + 450;
        std::vector<CBCell*>* cells = CTableProc::getSplitCellArray(table, newTop, false);
        ASSERT_NE(cells, nullptr);
        CBCell* crossed = cells->front();
        CCellList* off = CTableProc::makePullSplitCellList(doc, nullptr, table, cells, newTop - top);
        delete cells;
        ASSERT_NE(off, nullptr);
        EXPECT_EQ(off->getNext(), crossed->m_pRow);
        EXPECT_EQ(crossed->m_nSplitIndex, CBCell::kFirstPart);
        EXPECT_EQ(crossed->bottom(), newTop);
        CBCell* rest = table->getFirstCell();
        EXPECT_EQ(rest->m_nSplitIndex, CBCell::kLastPart);
        EXPECT_EQ(rest->originId(), crossed->m_pFrame->m_nID);
        EXPECT_EQ(rest->top(), newTop);
        EXPECT_EQ(frame->m_rcFrame.top, newTop);
        EXPECT_EQ(table->getRowNum(), 2);
        for (CCellList* row = off; row != nullptr;) {
            CCellList* next = row->getNext();
            delete row;
            row = next;
        }
    }
}

// The top of a piece pulled up to the piece above: the part of a cut cell that goes up may
// hold, beyond the height taken, the room its earlier part leaves below its last line; the
// rest of the lines stay in the part left below, none lost.
TEST_F(TableSplit, APulledUpPartBorrowsTheRoomLeftAboveIt)
{
    constexpr int kLines = 20;
    constexpr int32_t kTaken = 1000;
    std::vector<uint32_t> pulledLines;
    for (const bool lender : {false, true}) {
        SCOPED_TRACE(lender ? "its earlier part has room" : "nothing lent");
        Renew();
        auto* lower = static_cast<CBTable*>(AnchoredTable(2, 1, 450, 0)->m_pContent);
        CBCell* cut = lower->getFirstCell();
        FillCell(cut, kLines);
        int error = 0;
        CFrame* upperFrame = CTableProc::createAnchoredTableFrame(doc, Page(1), nullptr, kTableId,
                                                                  BRect(0, 0, 1440, 3000), 1, 1, 0, false, error);
        ASSERT_NE(upperFrame, nullptr);
        auto* upper = static_cast<CBTable*>(upperFrame->m_pContent);
        CBCell* earlier = upper->getFirstCell();
        FillCell(earlier, 1);
        earlier->setBottom(earlier->top() + 3000);
        CTextProc::arrangeOnlyOneFrame(doc, earlier->m_pFrame);
        if (lender) {
            earlier->m_nSplitIndex = CBCell::kFirstPart;
            earlier->m_pFrame->m_nOrgID = earlier->m_pFrame->m_nID;
            cut->m_nSplitIndex = CBCell::kLastPart;
            cut->m_pFrame->m_nOrgID = earlier->m_pFrame->m_nID;
        }
        const CLine* used = earlier->m_pFrame->getLastLine();
        const int32_t spare =
            earlier->height() - (used->m_nBase + used->m_nDescent) - earlier->m_pFrame->m_rcInner.bottom;
        std::vector<CBCell*>* cells = CTableProc::getSplitCellArray(lower, cut->top() + kTaken, false);
        ASSERT_NE(cells, nullptr);
        CCellList* off = CTableProc::makePullSplitCellList(doc, upper, lower, cells, kTaken);
        delete cells;
        ASSERT_NE(off, nullptr);
        ASSERT_EQ(off->getFirstCell(), cut);
        CBCell* rest = lower->getFirstCell();
        ASSERT_NE(rest, cut);
        const uint32_t up = cut->m_pFrame->getLineList()->getTotalLine();
        EXPECT_EQ(up + rest->m_pFrame->getLineList()->getTotalLine(), static_cast<uint32_t>(kLines));
        const CLine* last = cut->m_pFrame->getLastLine();
        EXPECT_LE(last->m_nBase + last->m_nDescent, kTaken + (lender ? spare : 0));
        pulledLines.push_back(up);
        for (CCellList* row = off; row != nullptr;) {
            CCellList* next = row->getNext();
            delete row;
            row = next;
        }
        delete upperFrame;
    }
    EXPECT_GT(pulledLines[1], pulledLines[0] + 3) << "the lent room took more lines up";
}

// A piece's anchor taken out of a line: the caret and the selection's other end keep their
// place in the text (one past the anchor steps back, one at it stays); a line holding only
// the anchor goes, the caret to the next line.
TEST_F(TableSplit, TheCaretKeepsItsCharacterWhenAnAnchorGoes)
{
    CFrame* frame = AnchoredTable(2, 1, 450, 0);
    tableLine->charSets()->InsertAt(0, CCharSet('x', att, 0, 0));
    CCaret& caret = doc->cmdEngine.caret;
    caret.status = CCaret::kSelection;
    caret.line = tableLine;
    caret.column = 2;  // before the paragraph mark
    caret.anchorLine = tableLine;
    caret.anchorColumn = 1;  // before the anchor
    EXPECT_EQ(
        CTableProc::removeOneTableLink(doc, tableLine, -1, static_cast<CBTable*>(frame->m_pContent), nullptr, true),
        frame);
    EXPECT_EQ(caret.status, CCaret::kSelection);
    EXPECT_EQ(caret.column, 1);
    EXPECT_EQ(caret.anchorColumn, 1);  // still before the paragraph mark's place, after x
    EXPECT_EQ(tableLine->getCharNum(), 2);
    EXPECT_EQ(doc->frameList.getFrame(frame->anchorId()), nullptr);
    delete frame;

    Renew();
    CFrame* lone = AnchoredTable(2, 1, 450, 0);
    CLine* after = AddParagraph(u"after", att);
    tableLine->charSets()->RemoveAt(1);  // the line holds the anchor alone
    CCaret& renewed = doc->cmdEngine.caret;
    renewed.status = CCaret::kCaret;
    renewed.line = tableLine;
    renewed.column = 1;
    EXPECT_EQ(CTableProc::removeUnlinkAnchorLine(doc, tableLine, nullptr, 0, false), nullptr);
    EXPECT_EQ(renewed.line, after);
    EXPECT_EQ(renewed.column, 0);
    EXPECT_EQ(doc->getFirstLine(), after);
    (void)lone;
}

// Pieces of one table anchored in a run of lines of one frame join while the joined table
// stays inside the frame's text area; at the first that would not, the walk stops.
TEST_F(TableSplit, PiecesInARunOfLinesJoinWhileTheyFit)
{
    struct Case {
        int rowsEach;
        int pieces;
        int expectedPieces;
    };
    for (const Case c : {Case{3, 3, 1}, Case{12, 3, 2}, Case{20, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << c.pieces << " pieces of " << c.rowsEach << " rows");
        Renew();
        CFrame* first = AnchoredTable(c.rowsEach, 2, 450, 0);
        CLine* last = tableLine;
        for (int i = 1; i < c.pieces; ++i) {
            int error = 0;
            const BRect r = first->m_rcFrame;
            CFrame* piece = CTableProc::createAnchoredTableFrame(doc, Page(1), first, kTableId,
                                                                 BRect(r.left, 0, r.right, c.rowsEach * 450),
                                                                 c.rowsEach, 2, 0, false, error);
            ASSERT_NE(piece, nullptr);
            last = CTableProc::makeNewTableLinkAndMoveToNextLine(doc, last, piece, 1);
            ASSERT_NE(last, nullptr);
        }
        const int expectedJoin = c.expectedPieces < c.pieces ? 1 : 0;
        EXPECT_EQ(CTableProc::mergeTableOfLines(doc, tableLine, last), expectedJoin);
        const std::vector<CBTable*> pieces = Pieces();
        ASSERT_EQ(static_cast<int>(pieces.size()), c.expectedPieces);
        EXPECT_EQ(TotalRows(pieces), c.rowsEach * c.pieces);
        const CBTable* joined = pieces[0];
        EXPECT_EQ(joined->getTableRect().bottom - joined->getTableRect().top, joined->getRowNum() * 450);
        int32_t top = joined->getFirstCell()->top();
        for (const CCellList* row = joined->getFirstCellList(); row != nullptr; row = row->getNext()) {
            EXPECT_EQ(row->getFirstCell()->top(), top);
            top = row->getFirstCell()->bottom();
        }
    }
}

// Parts of one cell left in one table after rows came together are joined; a last part
// without its first becomes whole, a middle one a first.
TEST_F(TableSplit, PartsLeftInOneTableJoin)
{
    CFrame* frame = AnchoredTable(4, 1, 450, 0);
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    CBCell* upper = table->getNthCellList(0)->getFirstCell();
    CBCell* lower = table->getNthCellList(1)->getFirstCell();
    CBCell* orphan = table->getNthCellList(2)->getFirstCell();
    CBCell* middle = table->getNthCellList(3)->getFirstCell();
    upper->m_nSplitIndex = CBCell::kFirstPart;
    upper->m_pFrame->m_nOrgID = upper->m_pFrame->m_nID;
    lower->m_nSplitIndex = CBCell::kLastPart;
    lower->m_pFrame->m_nOrgID = upper->m_pFrame->m_nID;
    orphan->m_nSplitIndex = CBCell::kLastPart;
    orphan->m_pFrame->m_nOrgID = 60000;
    middle->m_nSplitIndex = CBCell::kMiddlePart;
    middle->m_pFrame->m_nOrgID = 60001;
    const uint32_t lines =
        upper->m_pFrame->getLineList()->getTotalLine() + lower->m_pFrame->getLineList()->getTotalLine();
    std::vector<CCellList*> rows;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        rows.push_back(row);
    }
    EXPECT_EQ(CTableProc::mergeSplitCellOfMergeTable(doc, rows, false), 1);
    EXPECT_EQ(table->getRowNum(), 3);  // the joined part's row was left empty
    EXPECT_EQ(upper->m_nSplitIndex, CBCell::kWhole);
    EXPECT_EQ(upper->m_pFrame->getLineList()->getTotalLine(), lines);
    // The joined cell is fitted to the text of both parts, and the rows below follow it.
    EXPECT_FALSE(upper->m_pFrame->getLastLine()->isOverFrame());
    EXPECT_GE(upper->height(), upper->m_pFrame->getLastLine()->m_nBase);
    int32_t top = upper->top();
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        EXPECT_EQ(row->getFirstCell()->top(), top);
        top = row->getFirstCell()->bottom();
    }
    EXPECT_EQ(frame->m_rcFrame.bottom, top);
    EXPECT_EQ(orphan->m_nSplitIndex, CBCell::kWhole);
    EXPECT_EQ(middle->m_nSplitIndex, CBCell::kFirstPart);
}

}  // namespace

namespace {

// Laid-out lines of `pitch` twips each in the cell, from its text's top; each line ends its
// spacing (half the pitch, for a line without text) below.
void LayLines(CBCell* cell, int count, int32_t pitch)
{
    CLineList* lines = cell->m_pFrame->lineList();
    lines->removeAll();
    for (int i = 0; i < count; ++i) {
        auto* line = new CLine();
        line->m_nBase = cell->m_pFrame->m_rcInner.top + pitch * i + pitch * 4 / 5;
        line->m_nAscent = pitch * 4 / 5;
        line->m_nDescent = pitch / 5;
        line->setStatus(CLine::kPositionsValid, 1);
        lines->insertAtTail(line);
    }
}

}  // namespace

// A break crossing a row moves up to where its cells' text may break: after the last line
// of a cell that ends above it with the cell's inset below, the lowest such of the row's
// cells. The first row too, with
// no row boundary above it (it stayed where the page ended, through a line, and a row of
// spaced lines then went to the next page whole); a set height moves a later row whole, never
// the first, which has nothing above to stay behind.
TEST_F(TableSplit, ABreakCrossingARowMovesUpToItsCellsText)
{
    const struct Row {
        const char* what;
        int rows;
        int32_t pitches[2];  // of the two cells' lines in the crossed row
        bool setHeight;      // the crossed row keeps its height
        int32_t brkAfter;    // past the crossed row's text top and the cell's inset
        int32_t expected;    // past the crossed row's text top, before the inset (line ends:
                             // 1.5 pitches, 2.5, ...); -1: the row's top
    } rows[] = {
        {"the first row, one pitch", 1, {100, 100}, false, 300, 250},
        {"the first row, the lower of two cells", 1, {100, 80}, false, 300, 280},
        {"the first row of a set height", 1, {100, 100}, true, 300, 250},
        {"the second row", 2, {100, 100}, false, 300, 250},
        {"the second row of a set height", 2, {100, 100}, true, 300, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Renew();
        CFrame* frame = AnchoredTable(r.rows, 2, 2000, 0);
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        LetCellsFollowTheirText(table);
        CCellList* crossed = table->getNthCellList(r.rows - 1);
        int column = 0;
        for (CBCell* cell = crossed->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            LayLines(cell, 20, r.pitches[column++]);
            cell->m_nHeight = r.setHeight ? cell->height() : 0;
        }
        CBCell* first = crossed->getFirstCell();
        const int32_t textTop = first->top() + first->m_pFrame->m_rcInner.top;
        // A line stays above the break with the cell's inset below it: a line ending within
        // the inset of the break went with the part, which could not hold it, and on to the
        // next page.
        const int32_t inset = first->m_pFrame->m_rcInner.bottom;
        ASSERT_GT(inset, 0);
        int32_t brk = textTop + r.brkAfter + inset;
        ASSERT_LT(brk, first->bottom());
        EXPECT_EQ(table->readjustSplitAvailHgt(doc, brk, table->getFirstCell()->top(), false, false), 1);
        EXPECT_EQ(brk, r.expected < 0 ? first->top() : textTop + r.expected + inset);
    }
}
