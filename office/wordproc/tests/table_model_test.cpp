// The table model: rows and cells linked both ways, lookups by position, split parts joined
// back, locks, the border lines and their dialog codes, and short heaps.
#include <gtest/gtest.h>

#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/app_config.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "table_fixture.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::WordDoc;

class TableModel : public WordDoc {
protected:
    void TearDown() override
    {
        delete tableFrame;
        tableFrame = nullptr;
        WordDoc::TearDown();
    }

    CPage* Page() { return doc->getEditingPage(1); }

    // A table of rows x columns cells of the given size, its top-left corner at (x, y), in
    // a table frame of its own.
    CBTable* Table(int rows, int columns, int32_t x = 1000, int32_t y = 2000, int32_t w = 500, int32_t h = 300)
    {
        tableFrame = wordproc_testing::GridTableFrame(doc, Page(), rows, columns, x, y, w, h);
        return static_cast<CBTable*>(tableFrame->m_pContent);
    }

    CFrame* tableFrame = nullptr;
};

// Every link of the chain points back where it came from.
void ExpectLinked(const CBTable* table)
{
    const CCellList* prevRow = nullptr;
    for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        EXPECT_EQ(row->m_pTable, table);
        EXPECT_EQ(row->getPrev(), prevRow);
        const CBCell* prevCell = nullptr;
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            EXPECT_EQ(cell->m_pRow, row);
            EXPECT_EQ(cell->m_pPrev, prevCell);
            if (cell->m_pFrame != nullptr) {
                EXPECT_EQ(cell->m_pFrame->m_pCell, cell);
                EXPECT_EQ(cell->m_pFrame->m_nType, CFrame::kCell);
            }
            prevCell = cell;
        }
        prevRow = row;
    }
}

TEST(TableDefaults, NewRecordsHoldTheirStatedValues)
{
    const CCellLine line;
    EXPECT_EQ(line.color, 0u);
    EXPECT_EQ(line.lineStyle(), 1);
    EXPECT_EQ(line.lineKind(), 1);
    EXPECT_EQ(line.style, 0x0101u);
    EXPECT_EQ(line.width, 5);
    const CCrossLine cross;
    EXPECT_EQ(cross.mask, 0u);
    const CTableBorderInfo info;
    EXPECT_EQ(info.fillColor, 0xFFFFFFFFu);
    EXPECT_TRUE(info.margins.IsEmpty());
    const CBTable table;
    EXPECT_EQ(table.m_nTableID, -1);
    EXPECT_EQ(table.getFirstCellList(), nullptr);
    EXPECT_EQ(table.getRowNum(), 0);
    EXPECT_EQ(table.getFirstCell(), nullptr);
    EXPECT_EQ(table.getLastCell(), nullptr);
}

TEST(TableDefaults, LinesCompareColourTheWholeStyleWordAndWidth)
{
    struct Case {
        const char* what;
        void (*change)(CCellLine&);
    };
    const Case cases[] = {
        {"colour", [](CCellLine& l) { l.color = 0xFF; }}, {"dash", [](CCellLine& l) { l.setLineStyle(2); }},
        {"kind", [](CCellLine& l) { l.setLineKind(3); }}, {"upper bytes", [](CCellLine& l) { l.style |= 0x10000; }},
        {"width", [](CCellLine& l) { l.width = 6; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCellLine a;
        CCellLine b;
        c.change(b);
        EXPECT_FALSE(a.isEqual(b));
        CCellPen pa;
        CCellPen pb;
        c.change(pb.lines[CCellPen::kBottom]);
        EXPECT_FALSE(pa.isEqual(pb));
        CCrossLine ca;
        CCrossLine cb;
        c.change(cb.upLine);
        EXPECT_FALSE(ca.isEqual(cb));
        b.setData(a);
        EXPECT_TRUE(a.isEqual(b));
    }
    CCrossLine a;
    CCrossLine b;
    b.mask = CCrossLine::kDownDiagonal;
    EXPECT_FALSE(a.isEqual(b));
}

TEST(TableDefaults, DialogCodesReadBackAsWritten)
{
    // Codes with a line of their own come back as themselves; 8, 10 and 12 are written as a
    // thin single line and read as one; 0 and unknown codes are no line.
    struct Case {
        int written;
        int read;
        uint32_t word;
        int32_t width;
    };
    const Case cases[] = {
        {0, 0, 0, 0},         {1, 1, 0x0101, 10},  {2, 2, 0x0101, 60}, {3, 3, 0x0104, 10},
        {4, 4, 0x0102, 10},   {8, 1, 0x0101, 10},  {9, 9, 0x0105, 10}, {10, 1, 0x0101, 10},
        {11, 11, 0x0109, 10}, {12, 1, 0x0101, 10}, {7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        CCellLine line;
        SetBorderLineStyle(line, c.written);
        EXPECT_EQ(line.style, c.word);
        EXPECT_EQ(line.width, c.width);
        EXPECT_EQ(GetBorderLineStyle(line), c.read);
    }
    // The dash is what names the code, whatever the compound kind beside it.
    CCellLine compound;
    compound.setData(0, 0x0304, 10);
    EXPECT_EQ(GetBorderLineStyle(compound), 3);
    compound.setData(0, 0x0A01, 10);  // past the words the dialog knows
    EXPECT_EQ(GetBorderLineStyle(compound), 0);
}

TEST_F(TableModel, RowsAndCellsLinkBothWaysAndCount)
{
    CBTable* table = Table(2, 3);
    ExpectLinked(table);
    EXPECT_EQ(table->getRowNum(), 2);
    EXPECT_EQ(table->getNthCellList(2), nullptr);
    EXPECT_EQ(table->getNthCellList(-1), nullptr);
    CCellList* second = table->getNthCellList(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(table->getLastCellList(), second);
    EXPECT_EQ(second->getTotalCellNum(), 3);
    EXPECT_EQ(second->getCellOfCol(3), nullptr);
    EXPECT_EQ(second->getColOrderOfCell(second->getCellOfCol(2)), 2);
    EXPECT_EQ(second->getColOrderOfCell(nullptr), -1);
    EXPECT_EQ(table->getLastCell(), second->getCellOfCol(2));
    EXPECT_EQ(table->getFirstCell()->getNextInCellList()->getNextInCellList()->getNextInCellList(),
              second->getFirstCell());
    EXPECT_EQ(table->getLastCell()->getNextInCellList(), nullptr);

    // Across rows, the ends of the table have no neighbour.
    CCellList* first = table->getFirstCellList();
    EXPECT_EQ(first->getPrevCell(first->getFirstCell(), true), nullptr);
    EXPECT_EQ(second->getNextCell(second->getLastCell(), true), nullptr);
    EXPECT_EQ(second->getPrevCell(second->getFirstCell(), true), first->getLastCell());
    EXPECT_EQ(first->getNextCell(first->getLastCell(), true), second->getFirstCell());
    EXPECT_EQ(first->getNextCell(first->getLastCell(), false), nullptr);

    // A row put before the first becomes the table's first; unlinking returns the next.
    auto* head = new CCellList(nullptr, 1);
    first->insertBefore(head);
    EXPECT_EQ(table->getFirstCellList(), head);
    EXPECT_EQ(head->m_pTable, table);
    EXPECT_EQ(table->unLinkCellList(head), first);
    EXPECT_EQ(table->getFirstCellList(), first);
    EXPECT_EQ(first->getPrev(), nullptr);
    delete head;
    table->removeCellList(second);
    EXPECT_EQ(table->getRowNum(), 1);
    EXPECT_EQ(first->getNext(), nullptr);
    delete second;
    ExpectLinked(table);
}

TEST_F(TableModel, CellsInsertAndLeaveTheirRowInOrder)
{
    CBTable* table = Table(1, 2);
    CCellList* row = table->getFirstCellList();
    CBCell* a = row->getCellOfCol(0);
    CBCell* b = row->getCellOfCol(1);
    auto* front = new CBCell();
    a->insertBefore(front);
    EXPECT_EQ(row->getFirstCell(), front);
    auto* middle = new CBCell();
    a->insertAfter(middle);
    EXPECT_EQ(a->m_pNext, middle);
    EXPECT_EQ(middle->m_pNext, b);
    EXPECT_EQ(b->m_pPrev, middle);
    ExpectLinked(table);
    row->removeCell(front);
    row->removeCell(middle);
    EXPECT_EQ(row->getFirstCell(), a);
    EXPECT_EQ(a->m_pNext, b);
    EXPECT_EQ(b->m_pPrev, a);
    delete front;
    delete middle;
    // An empty row takes a cell as its first, links cleared.
    CCellList empty;
    auto* lone = new CBCell();
    lone->m_pNext = b;
    empty.insertAtTail(lone);
    EXPECT_EQ(empty.getFirstCell(), lone);
    EXPECT_EQ(lone->m_pNext, nullptr);
    EXPECT_EQ(lone->m_pRow, &empty);
}

TEST_F(TableModel, PointsFindCellsOnlyAtTheirExactLeftEdge)
{
    CBTable* table = Table(2, 2, 1000, 2000, 500, 300);
    const CBCell* lowerRight = table->getNthCellList(1)->getCellOfCol(1);
    struct Case {
        int32_t x;
        int32_t y;
        const CBCell* found;
    };
    const Case cases[] = {
        {1500, 2300, lowerRight},  // its top
        {1500, 2599, lowerRight},  // above its bottom
        {1501, 2400, nullptr},     // inside, but not on the left edge
        {1500, 2600, nullptr},     // its bottom belongs to no row below
        {1000, 2000, table->getFirstCell()},
        {1000, 1999, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(table->getCellOfPoint(c.x, c.y), c.found);
    }
    EXPECT_EQ(table->getCellListOfPos(2300), table->getNthCellList(1));
    EXPECT_EQ(table->getCellListOfPos(2301), nullptr);
    EXPECT_EQ(table->getRowMinHeight(1), 300);  // edge to edge
    EXPECT_EQ(table->getRowMinHeight(2), 0);
    EXPECT_EQ(table->getNthCellList(1)->getMostTopPos(), 2300);
}

TEST_F(TableModel, TwoPiecesMatchCellsRelativeToTheirFrames)
{
    CBTable* upper = Table(1, 2, 1000, 2000, 500, 300);
    CFrame* upperFrame = tableFrame;
    tableFrame = nullptr;
    CBTable* lower = Table(1, 2, 3000, 500, 500, 300);  // the next page's piece, further right
    const CBCell* lowerSecond = lower->getFirstCellList()->getCellOfCol(1);
    CBCell* upperSecond = upper->getFirstCellList()->getCellOfCol(1);
    EXPECT_EQ(lower->getFirstCellList()->getSamePosCell(upperSecond), lowerSecond);
    EXPECT_EQ(lower->getFirstCellList()->hasSameXPosCell(upperSecond), lowerSecond);
    upperSecond->setRight(upperSecond->right() - 1);
    EXPECT_EQ(lower->getFirstCellList()->hasSameXPosCell(upperSecond), nullptr);
    EXPECT_EQ(lower->getFirstCellList()->getSamePosCell(upperSecond), lowerSecond);
    delete upperFrame;
}

TEST_F(TableModel, LocksOfTheTableOverrideThoseOfItsCells)
{
    CBTable* table = Table(1, 2);
    CBCell* open = table->getFirstCell();
    CBCell* locked = open->m_pNext;
    locked->m_flags |= CBCell::kLocked;
    EXPECT_TRUE(table->isCellUnlocked(open));
    EXPECT_FALSE(table->isCellUnlocked(locked));
    EXPECT_FALSE(table->isCellUnlocked(nullptr));
    table->m_nFlags |= CBTable::kLockedTable;
    EXPECT_FALSE(table->isCellUnlocked(open));
}

TEST_F(TableModel, InitDataKeepsOnlyTheSplitHeightFlag)
{
    CBCell cell;
    cell.m_flags = 0xFF;
    cell.m_nSplitIndex = CBCell::kMiddlePart;
    cell.m_nHeight = 400;
    cell.initData();
    EXPECT_EQ(cell.m_flags, 0xFF & ~(0x01 | 0x04 | 0x08));
    EXPECT_EQ(cell.m_nSplitIndex, 0);
    EXPECT_EQ(cell.m_nHeight, 0);
    cell.setModifiedLine(true);
    EXPECT_NE(cell.m_flags & CBCell::kModified, 0);
    cell.setModifiedLine(false);
    EXPECT_EQ(cell.m_flags & CBCell::kModified, 0);
}

TEST_F(TableModel, AssignedHeightIsTheFirstRowsLeastNonZeroHeight)
{
    CBTable* table = Table(2, 3);
    EXPECT_EQ(table->getMinAssignHeight(), 0);
    CCellList* first = table->getFirstCellList();
    first->getCellOfCol(0)->m_nHeight = 500;
    first->getCellOfCol(1)->m_nHeight = 200;
    table->getNthCellList(1)->getFirstCell()->m_nHeight = 100;  // not the first row
    EXPECT_EQ(table->getMinAssignHeight(), 200);
    first->getCellOfCol(1)->m_flags |= CBCell::kSplitHeight;  // a total, not a height to keep
    EXPECT_EQ(table->getMinAssignHeight(), 500);
    EXPECT_EQ(first->getMinHeight(), 0);
}

TEST_F(TableModel, SplitPartsJoinByTheirIndices)
{
    struct Case {
        int upper;
        int lower;
        int result;  // 1 joined
        int index;
    };
    const Case cases[] = {
        {1, 3, 1, 0}, {2, 3, 1, 3}, {2, 2, 1, 2}, {3, 2, 1, 2}, {1, 2, 1, 1}, {0, 3, 0, 0}, {1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upper << "+" << c.lower);
        delete tableFrame;
        CBTable* table = Table(2, 1, 1000, 2000, 500, 300);
        CBCell* upper = table->getFirstCell();
        CBCell* lower = table->getLastCell();
        upper->m_nSplitIndex = c.upper;
        lower->m_nSplitIndex = c.lower;
        auto* line = new CLine();
        lower->m_pFrame->lineList()->insertAtTail(line);
        // The parts share an edge: the joined cell reaches from the upper top to the lower bottom.
        const int32_t heights = (upper->bottom() - upper->top()) + (lower->bottom() - lower->top());
        EXPECT_EQ(upper->mergeSplitCell(lower), c.result);
        EXPECT_EQ(upper->m_nSplitIndex, c.index);
        if (c.result == 1) {
            EXPECT_EQ(upper->bottom() - upper->top(), heights);
            EXPECT_EQ(upper->m_pFrame->getLastLine(), line);
            EXPECT_TRUE(lower->m_pFrame->getLineList()->isEmpty());
        } else {
            EXPECT_EQ(lower->m_pFrame->getLastLine(), line);
        }
    }
}

TEST_F(TableModel, SplitPartsAreFoundByOriginId)
{
    CBTable* table = Table(3, 2);
    CBCell* firstPart = table->getFirstCell();
    CBCell* lastPart = table->getNthCellList(2)->getCellOfCol(1);
    firstPart->m_nSplitIndex = CBCell::kFirstPart;
    lastPart->m_nSplitIndex = CBCell::kLastPart;
    lastPart->m_pFrame->m_nOrgID = firstPart->m_pFrame->m_nID;
    const int32_t origin = firstPart->m_pFrame->m_nID;
    // The first part matches by its own id, its origin id being 0.
    EXPECT_EQ(table->getFirstCellList()->getSplitCell(origin, doc, table), firstPart);
    EXPECT_EQ(table->getNthCellList(1)->getSplitCell(origin, doc, table), lastPart);
    lastPart->m_nSplitIndex = CBCell::kWhole;  // a whole cell is no part
    EXPECT_EQ(table->getNthCellList(1)->getSplitCell(origin, doc, table), nullptr);
    lastPart->m_nSplitIndex = CBCell::kLastPart;
    std::vector<CBCell*> parts;
    table->getNthCellList(2)->getSplitCellArray(parts);
    EXPECT_EQ(parts, std::vector<CBCell*>{lastPart});
}

TEST_F(TableModel, AppendedRowsGrowFromTheCellsOnTheTableFoot)
{
    CBTable* table = Table(2, 3);
    // The middle cell of the first row reaches down to the foot (a merged cell).
    CBCell* tall = table->getFirstCellList()->getCellOfCol(1);
    tall->setBottom(tableFrame->m_rcFrame.bottom);
    CCellList* last = table->getLastCellList();
    CBCell* under = last->getCellOfCol(1);
    last->removeCell(under);
    delete under;
    std::vector<CBCell*> base;
    table->getBaseCellsForAppendRow(base);
    ASSERT_EQ(base.size(), 3u);
    EXPECT_EQ(base[0], last->getCellOfCol(0));
    EXPECT_EQ(base[1], tall);
    EXPECT_EQ(base[2], last->getCellOfCol(1));
}

TEST_F(TableModel, DiagonalsAreCopiedIntoTheCellsOwnRecord)
{
    CBTable* table = Table(1, 1);
    CBCell* cell = table->getFirstCell();
    CCrossLine lines;
    lines.mask = CCrossLine::kDownDiagonal | CCrossLine::kUpDiagonal;
    lines.downLine.color = 0xFF;
    ASSERT_EQ(cell->setCrossLine(lines), 1);
    ASSERT_NE(cell->m_pCrossLine, nullptr);
    EXPECT_TRUE(cell->m_pCrossLine->isEqual(lines));
    CCrossLine* record = cell->m_pCrossLine;
    lines.mask = 0;
    ASSERT_EQ(cell->setCrossLine(lines), 1);
    EXPECT_EQ(cell->m_pCrossLine, record);
    EXPECT_EQ(cell->m_pCrossLine->mask, 0u);
}

TEST_F(TableModel, CellFramesTakeTheirPatternOrTheDefaults)
{
    CBTable* table = Table(1, 2);
    CBCell* cell = table->getFirstCell();
    CFrame* pattern = cell->m_pFrame;
    pattern->m_rcInner = BRect(60, 30, 60, 30);
    pattern->m_flags[0] = 0x0C;
    CBCell fresh;
    const BRect reversed(900, 800, 100, 200);
    CFrame* made = fresh.createFrame(doc, nullptr, &reversed, pattern);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_pCell, &fresh);
    EXPECT_EQ(made->m_nType, CFrame::kCell);
    EXPECT_NE(made->m_nID, pattern->m_nID);
    EXPECT_EQ(made->m_pPage, pattern->m_pPage);
    EXPECT_EQ(made->m_rcInner, pattern->m_rcInner);
    EXPECT_EQ(made->verticalAlign(), 3);
    EXPECT_EQ(made->m_rcFrame, BRect(100, 200, 900, 800));
    CFrame* plain = fresh.createFrame(doc, Page(), nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->m_rcFrame.IsEmpty());
    EXPECT_NE(plain->getFirstLine(), nullptr);  // the default paragraph of a text frame
}

// Each request refused in turn: what was made stays linked and whole, a frame refused leaves
// the cell its old one, and nothing leaks.
TEST_F(TableModel, AShortHeapLeavesEveryStepWhole)
{
    CBTable* table = Table(1, 1);
    CBCell* patterned = table->getFirstCell();
    CFrame* old = patterned->m_pFrame;
    CCellList* row = nullptr;
    CBCell* cell = nullptr;
    CFrame* made = nullptr;
    CFrame* remade = nullptr;
    int diagonals = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        row = nullptr;
        cell = nullptr;
        made = remade = nullptr;
        diagonals = 0;
    };
    sweep.operation = [&] {
        row = new CCellList(table, 4);
        cell = new CBCell();
        if (cell == nullptr) {
            return;
        }
        CCrossLine lines;
        lines.mask = 3;
        diagonals = cell->setCrossLine(lines);
        const BRect rect(0, 0, 100, 100);
        made = cell->createFrame(doc, Page(), &rect, old);
        if (made != nullptr) {
            remade = cell->createFrame(doc, Page(), &rect, nullptr);  // replaces the first
        }
    };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        if (row != nullptr) {
            EXPECT_LE(row->getTotalCellNum(), 4);
            for (CBCell* c = row->getFirstCell(); c != nullptr; c = c->m_pNext) {
                EXPECT_EQ(c->m_pRow, row);
            }
        }
        if (cell == nullptr) {
            return;
        }
        EXPECT_EQ(diagonals == 1, cell->m_pCrossLine != nullptr);
        CFrame* kept = remade != nullptr ? remade : made;
        EXPECT_EQ(cell->m_pFrame, kept);
        if (kept != nullptr) {
            EXPECT_EQ(kept->m_pCell, cell);
        }
    };
    sweep.release = [&] {
        delete row;
        delete cell;
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    EXPECT_EQ(patterned->m_pFrame, old);
}

// The table goes with its frame, and with it every row, cell, cell frame and diagonal.
TEST_F(TableModel, DeletingTheTableFrameFreesEverything)
{
    const long before = rt::HeapPoolBlocksInUse();
    CBTable* table = Table(3, 3);
    CCrossLine lines;
    ASSERT_EQ(table->getLastCell()->setCrossLine(lines), 1);
    EXPECT_GT(rt::HeapPoolBlocksInUse(), before);
    delete tableFrame;
    tableFrame = nullptr;
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
}

TEST_F(TableModel, PartsOfACellInOneTableJoinAndFreeEmptiedRows)
{
    // The second column's cell is cut in three; the first column's cells are whole.
    CBTable* table = Table(3, 2);
    CBCell* parts[3];
    for (int r = 0; r < 3; ++r) {
        parts[r] = table->getNthCellList(r)->getCellOfCol(1);
        parts[r]->m_nSplitIndex = r + 1;
    }
    parts[1]->m_pFrame->m_nOrgID = parts[2]->m_pFrame->m_nOrgID = parts[0]->m_pFrame->m_nID;
    // Parts share their edges: the joined cell ends where the last part did.
    const int32_t bottom = parts[2]->bottom();
    EXPECT_EQ(table->mergeSplitCellsOfOneTable(doc), 2);
    EXPECT_EQ(parts[0]->m_nSplitIndex, CBCell::kWhole);
    EXPECT_EQ(parts[0]->bottom(), bottom);
    EXPECT_EQ(table->getRowNum(), 3);
    EXPECT_EQ(table->getNthCellList(1)->getTotalCellNum(), 1);
    ExpectLinked(table);

    // A row left without cells goes with its last part.
    delete tableFrame;
    table = Table(2, 1);
    CBCell* first = table->getFirstCell();
    CBCell* last = table->getLastCell();
    first->m_nSplitIndex = CBCell::kFirstPart;
    last->m_nSplitIndex = CBCell::kLastPart;
    last->m_pFrame->m_nOrgID = first->m_pFrame->m_nID;
    EXPECT_EQ(table->mergeSplitCellsOfOneTable(doc), 1);
    EXPECT_EQ(table->getRowNum(), 1);
    EXPECT_EQ(first->m_nSplitIndex, CBCell::kWhole);
    // Another cell's parts are left alone.
    EXPECT_EQ(table->mergeSplitCellsOfOneTable(doc), 0);
}

TEST_F(TableModel, AMoveAtAHeightSortsTheCellFramesAboveAndBelow)
{
    CBTable* table = Table(3, 1, 1000, 2000, 500, 300);  // rows 2000-2300, 2300-2600, 2600-2900
    CFrame* rows[3];
    for (int r = 0; r < 3; ++r) {
        rows[r] = table->getNthCellList(r)->getFirstCell()->m_pFrame;
    }
    struct Case {
        int32_t y;
        std::vector<CFrame*> upper;
        std::vector<CFrame*> lower;
    };
    const Case cases[] = {
        {2300, {rows[0]}, {rows[1], rows[2]}},
        {2450, {rows[1]}, {rows[2]}},  // the first row ends above: in neither
        {1000, {}, {rows[0], rows[1], rows[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        CFrameSet upper;
        CFrameSet lower;
        ASSERT_EQ(table->setFrameSetChangePos(&upper, &lower, c.y), 1);
        auto frames = [](const CFrameSet& set) {
            std::vector<CFrame*> out;
            for (CElement* e = set.getFirst(); e != nullptr; e = set.getNext(e)) {
                out.push_back(e->frame);
            }
            return out;
        };
        EXPECT_EQ(frames(upper), c.upper);
        EXPECT_EQ(frames(lower), c.lower);
    }
    CFrameSet one;
    EXPECT_EQ(table->setFrameSetChangePos(&one, nullptr, 2300), 0);
}

// A 2 x 2 table of rows 2000-2300 and 2300-2600 asked to break at 2450.
class SplitBreaks : public TableModel {
protected:
    void SetUp() override
    {
        TableModel::SetUp();
        table = Table(2, 2, 1000, 2000, 500, 300);
        a = table->getNthCellList(1)->getCellOfCol(0);
        b = table->getNthCellList(1)->getCellOfCol(1);
        // a: a line ending above the break, a second ending below the break; b's one line fits.
        CLine* first = a->m_pFrame->getFirstLine();
        first->m_nBase = 20;
        first->m_nDescent = 10;
        second = new CLine();
        second->charSets()->Add(CCharSet('x', 0, CCharSet::kText, 0));
        second->m_nBase = 200;
        second->m_nDescent = 10;
        a->m_pFrame->lineList()->insertAtTail(second);
        firstEnd = 2300 + 30 + CTextProc::getLineSpace(doc, first, false, false);
    }

    CBTable* table = nullptr;
    CBCell* a = nullptr;
    CBCell* b = nullptr;
    CLine* second = nullptr;
    int32_t firstEnd = 0;
};

TEST_F(SplitBreaks, TheBreakMovesUpToWhereEveryCutCellCanBreak)
{
    struct Case {
        const char* what;
        void (*arrange)(CBCell* a, CBCell* b, CLine* second, FennikDoc* doc);
        int32_t lowest;
        bool clampOnly;
        int result;
        int32_t expected;  // 0: the first line's end
    };
    const Case cases[] = {
        {"below a's first line", [](CBCell*, CBCell*, CLine*, FennikDoc*) {}, 2000, false, 1, 0},
        {"a cell keeping its height",
         [](CBCell* upper, CBCell* lower, CLine* crossing, FennikDoc* document) { lower->m_nHeight = 300; }, 2000,
         false, 1, 2300},
        {"a kept height that fits",
         [](CBCell* upper, CBCell* lower, CLine* crossing, FennikDoc* document) { lower->m_nHeight = 100; }, 2000,
         false, 1, 0},
        {"web layout keeps no height",
         [](CBCell* upper, CBCell* lower, CLine* crossing, FennikDoc* document) {
             lower->m_nHeight = 300;
             document->stateFlags |= FennikDoc::kWebLayout;
         },
         2000, false, 1, 0},
        {"a table in the crossing line",
         [](CBCell* upper, CBCell* lower, CLine* crossing, FennikDoc* document) {
             crossing->setStatus(CLine::kTableAnchor, 1);
         },
         2000, false, 1, 2450},
        {"a height over the parts reaches down",
         [](CBCell* upper, CBCell* lower, CLine* crossing, FennikDoc* document) {
             upper->m_nHeight = 140;
             upper->m_flags |= CBCell::kSplitHeight;
         },
         2000, false, 1, 2300 + 140},
        {"clamping a break inside", [](CBCell*, CBCell*, CLine*, FennikDoc*) {}, 2000, true, 1, 0},
        // Its text starting at the break itself once kept the break there, a part of the row
        // without a line that passed the break by its least height.
        {"a first line crossing the break moves the row on whole",
         [](CBCell* upper, CBCell* lower, CLine* crossing, FennikDoc* document) {
             upper->m_pFrame->m_rcInner.top = 150;
             upper->m_pFrame->getFirstLine()->m_nBase = 200;
         },
         2000, false, 1, 2300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        c.arrange(a, b, second, doc);
        int32_t brk = 2450;
        EXPECT_EQ(table->readjustSplitAvailHgt(doc, brk, c.lowest, false, c.clampOnly), c.result);
        ASSERT_LT(firstEnd, 2440);
        EXPECT_EQ(brk, c.expected != 0 ? c.expected : firstEnd);
    }
}

// A cut inside the row keeps the lines of a cell that all fit above the break: once it went
// where the crossing cell breaks, and those lines went on with the rest.
TEST_F(SplitBreaks, ACellWhoseLinesAllFitKeepsThemAboveACutInsideTheRow)
{
    CLine* fits = b->m_pFrame->getFirstLine();
    fits->m_nBase = 100;
    fits->m_nDescent = 10;
    const int32_t fitsEnd = 2300 + 110 + CTextProc::getLineSpace(doc, fits, false, false);
    second->m_nBase = 300;
    int32_t brk = 2550;
    ASSERT_GT(fitsEnd, firstEnd);
    ASSERT_LE(fitsEnd, brk);
    EXPECT_EQ(table->readjustSplitAvailHgt(doc, brk, 2000, false, false), 1);
    EXPECT_EQ(brk, fitsEnd);
}

TEST_F(SplitBreaks, ABreakBelowTheTableOrWithoutABoundaryStays)
{
    int32_t brk = 2700;
    EXPECT_EQ(table->readjustSplitAvailHgt(doc, brk, 2000, false, true), 0);
    EXPECT_EQ(brk, 2700);
    brk = 2100;  // no row ends between 2050 and 2100
    EXPECT_EQ(table->readjustSplitAvailHgt(doc, brk, 2050, false, false), 0);
    EXPECT_EQ(brk, 2100);
    EXPECT_EQ(table->readjustSplitAvailHgt(nullptr, brk, 2050, false, false), 0);
}

TEST(TableSettings, NewTablesTakeEveryDefaultLineAndMargin)
{
    tagTableInitSet defaults;
    defaults.cellMargins = BRect(10, 20, 30, 40);
    for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
        defaults.lines[i].setData(0x10u * static_cast<uint32_t>(i), 0x0101, 5 + i);
    }
    defaults.graphic.m_nFillForeColor = 0x00FF00;
    CTableBorderInfo info;
    info.singleCell = info.hasDiagonals = info.fillFlag = 1;
    CTableProc::tableInitValueToBorderInfo(info, defaults);
    EXPECT_EQ(info.singleCell, 0);
    EXPECT_EQ(info.hasDiagonals, 0);
    EXPECT_EQ(info.innerVertical, 1);
    EXPECT_EQ(info.innerHorizontal, 1);
    EXPECT_EQ(info.margins, defaults.cellMargins);
    EXPECT_EQ(info.marginsFlag, 1);
    EXPECT_EQ(info.diagonalFlag, 1);
    EXPECT_EQ(info.diagonals.mask, 0u);
    for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
        EXPECT_TRUE(info.lines[i].isEqual(defaults.lines[i])) << i;
    }
    EXPECT_EQ(info.lineMask, 63u);
    EXPECT_EQ(info.graphic.m_nFillForeColor, 0x00FF00u);
    EXPECT_EQ(info.widthFlag + info.styleFlag + info.colourFlag, 3);
    EXPECT_EQ(info.fillFlag, 0);
}

TEST_F(TableModel, ThePaintedAreaWidensOnlyWhereTheFrameLeavesIt)
{
    CBTable* table = Table(2, 2, 1000, 2000, 500, 300);   // frame 1000,2000 - 2000,2600
    EXPECT_EQ(CTableProc::updateMaxTableRect(table), 1);  // nothing stored yet
    EXPECT_EQ(table->m_rcMax, BRect(760, 1760, 2240, 2840));
    tableFrame->m_rcFrame.right = 2300;  // grown to the right
    tableFrame->m_rcFrame.top = 2100;    // shrunk from the top
    EXPECT_EQ(CTableProc::updateMaxTableRect(table), 1);
    EXPECT_EQ(table->m_rcMax, BRect(760, 1760, 2540, 2840));
    EXPECT_EQ(CTableProc::setMaxTableRect(table), 1);
    EXPECT_EQ(table->m_rcMax, BRect(760, 1860, 2540, 2840));
    CBTable loose;
    EXPECT_EQ(CTableProc::setMaxTableRect(&loose), 0);
    EXPECT_EQ(CTableProc::updateMaxTableRect(&loose), 0);
}

TEST_F(TableModel, NewTablesAreGridsOfEqualCellsDroppingTheRemainder)
{
    BRect rect(0, 0, 1000, 1001);
    int error = -1;
    CBTable* table = CTableProc::makeTable(doc, Page(), rect, 3, 2, false, false, error);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(table->getRowNum(), 3);
    EXPECT_EQ(table->getFirstCellList()->getTotalCellNum(), 2);
    const CBCell* cell = table->getNthCellList(1)->getCellOfCol(1);
    EXPECT_EQ(*cell->getCellRect(), BRect(500, 333, 1000, 666));
    EXPECT_EQ(cell->m_pFrame->m_rcInner, g_pAppConfig->tableSetting.cellMargins);
    EXPECT_EQ(cell->m_pFrame->m_pPage, Page());
    EXPECT_EQ(cell->m_nHeight, 0);
    EXPECT_EQ(rect, BRect(0, 0, 1000, 999));
    ExpectLinked(table);
    delete table;

    struct Case {
        int rows;
        int columns;
        bool force;
        bool made;
        int error;
    };
    for (const Case c : {Case{3, 2, false, false, 1}, Case{0, 2, false, false, 1}, Case{0, 2, true, true, 0},
                         Case{2, 0, true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns << " force " << c.force);
        BRect small(0, 0, 1000, c.rows == 3 ? 2 : 1000);
        const BRect before = small;
        CBTable* made = CTableProc::makeTable(doc, Page(), small, c.rows, c.columns, false, c.force, error);
        EXPECT_EQ(made != nullptr, c.made);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(small, before);
        if (made != nullptr) {
            EXPECT_EQ(made->getRowNum(), 0);
        }
        delete made;
    }
}

TEST_F(TableModel, ANewTableRefusedMemoryLeavesNothing)
{
    CBTable* made = nullptr;
    int error = -1;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { made = nullptr; };
    sweep.operation = [&] {
        BRect rect(0, 0, 3000, 900);
        made = CTableProc::makeTable(doc, Page(), rect, 3, 3, false, false, error);
    };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(error, 2);
    };
    sweep.release = [&] {
        delete made;
        made = nullptr;
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

TEST_F(TableModel, CellsMoveFromAGivenCellOrRowOn)
{
    CBTable* table = Table(2, 2, 1000, 2000, 500, 300);
    CBCell* second = table->getFirstCellList()->getCellOfCol(1);
    CTableProc::readjustCellPos(doc, Page(), second, 10, 20, false);
    EXPECT_EQ(table->getFirstCell()->left(), 1000);  // before the given cell: stays
    EXPECT_EQ(*second->getCellRect(), BRect(1510, 2020, 2010, 2320));
    CTableProc::readjustCellListsPos(doc, Page(), table->getNthCellList(1), -5, 100);
    EXPECT_EQ(*table->getLastCell()->getCellRect(), BRect(1495, 2400, 1995, 2700));
    EXPECT_EQ(table->getFirstCell()->top(), 2000);
    CTableProc::readjustCellFrames(doc, Page(), tableFrame, 0, -100);
    EXPECT_EQ(table->getFirstCell()->top(), 1900);
    EXPECT_EQ(table->getLastCell()->top(), 2300);
    EXPECT_EQ(tableFrame->m_pPage, Page());
}

TEST_F(TableModel, AnAnchoredTableFrameIsPlacedOnThePageAndTakesItsPattern)
{
    CFrame pattern;
    pattern.m_nTextDir = 1;
    pattern.m_flags[1] = 0x01;
    pattern.m_rcDist = BRect(1, 2, 3, 4);
    int error = -1;
    CFrame* frame = CTableProc::createAnchoredTableFrame(doc, Page(), &pattern, 42, BRect(-100, -50, 900, 550), 2, 2, 1,
                                                         false, error);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(frame->m_nType, CFrame::kTable);
    EXPECT_EQ(frame->m_rcFrame, BRect(0, 0, 1000, 600));
    EXPECT_EQ(frame->m_nTextDir, 1);
    EXPECT_TRUE(frame->isInline());
    EXPECT_EQ(frame->m_rcDist, pattern.m_rcDist);
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    EXPECT_EQ(table->m_pFrame, frame);
    EXPECT_EQ(table->m_nTableID, 42);
    EXPECT_EQ(table->m_nHeadingRows, 1);
    EXPECT_EQ(table->getFirstCell()->left(), 0);
    delete frame;
    EXPECT_EQ(CTableProc::createAnchoredTableFrame(doc, Page(), nullptr, 1, BRect(0, 0, 1, 1), 3, 3, 0, false, error),
              nullptr);
    EXPECT_EQ(error, 1);
}

// Six lines told apart by their widths 11 to 16, in the info's order.
CTableBorderInfo SixLines(uint32_t mask)
{
    CTableBorderInfo info;
    info.lineMask = mask;
    info.widthFlag = info.styleFlag = info.colourFlag = 1;
    for (int i = 0; i < CTableBorderInfo::kLineCount; ++i) {
        info.lines[i].setData(0x100u + static_cast<uint32_t>(i), 0x0102, 11 + i);
    }
    return info;
}

TEST_F(TableModel, BorderSettingsReachTheOuterAndInnerEdges)
{
    CBTable* table = Table(2, 3);
    CTableProc::setAttToCellLines(table, SixLines(CTableBorderInfo::kAllLines));
    // Widths of the left, top, right and bottom borders of each cell, row by row.
    const int32_t expected[2][3][4] = {
        {{11, 12, 15, 16}, {15, 12, 15, 16}, {15, 12, 13, 16}},
        {{11, 16, 15, 14}, {15, 16, 15, 14}, {15, 16, 13, 14}},
    };
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const CBCell* cell = table->getNthCellList(r)->getCellOfCol(c);
            for (int side = 0; side < 4; ++side) {
                EXPECT_EQ(cell->m_pen.lines[side].width, expected[r][c][side]) << r << "," << c << " side " << side;
            }
        }
    }
    EXPECT_EQ(table->getFirstCell()->m_pen.lines[CCellPen::kLeft].color, 0x100u);
    EXPECT_EQ(table->getFirstCell()->m_pen.lines[CCellPen::kLeft].style, 0x0102u);
}

TEST_F(TableModel, BorderSettingsApplyOnlyTheMaskedLinesAndParts)
{
    CBTable* table = Table(1, 2);
    CTableBorderInfo info = SixLines(16);  // the inner vertical line alone
    info.styleFlag = info.colourFlag = 0;  // its width alone
    CTableProc::setAttToCellLines(table, info);
    const CBCell* left = table->getFirstCell();
    const CBCell* right = left->m_pNext;
    EXPECT_EQ(left->m_pen.lines[CCellPen::kRight].width, 15);
    EXPECT_EQ(left->m_pen.lines[CCellPen::kRight].style, 0x0101u);
    EXPECT_EQ(left->m_pen.lines[CCellPen::kRight].color, 0u);
    EXPECT_EQ(right->m_pen.lines[CCellPen::kLeft].width, 15);
    EXPECT_EQ(left->m_pen.lines[CCellPen::kLeft].width, 5);
    EXPECT_EQ(right->m_pen.lines[CCellPen::kRight].width, 5);
    EXPECT_EQ(left->m_pen.lines[CCellPen::kTop].width, 5);
    // One row: the inner horizontal line has nowhere to go.
    CTableProc::setAttToCellLines(table, SixLines(32));
    EXPECT_EQ(left->m_pen.lines[CCellPen::kBottom].width, 5);
    // A neighbour that does not share the whole edge keeps its left border.
    table->getFirstCell()->m_pNext->setTop(table->getFirstCell()->top() + 1);
    CTableProc::setAttToCellLines(table, SixLines(16));
    EXPECT_EQ(right->m_pen.lines[CCellPen::kLeft].style, 0x0101u);
}

TEST_F(TableModel, MarginsAndHeadingsCoverEveryCell)
{
    CBTable* table = Table(3, 2, 1000, 2000, 500, 300);
    CTableProc::setCellTextMargin(table, BRect(1, 2, 3, 4));
    EXPECT_EQ(table->getLastCell()->m_pFrame->m_rcInner, BRect(1, 2, 3, 4));
    struct Case {
        int heading;
        int32_t height;
    };
    for (const Case c : {Case{0, 0}, Case{1, 300}, Case{2, 600}, Case{4, 0}}) {
        table->m_nHeadingRows = c.heading;
        EXPECT_EQ(CTableProc::getHeadingHeight(doc, table), c.height) << c.heading;
    }
    table->m_nHeadingRows = 1;
    table->getFirstCellList()->getCellOfCol(1)->setBottom(2450);  // a taller heading cell
    EXPECT_EQ(CTableProc::getHeadingHgt(doc, table), 450);
}

TEST_F(TableModel, ACellNeedsTheHeightOfItsTextAndMargins)
{
    CBTable* table = Table(1, 1, 1440, 1440, 2000, 300);
    CBCell* cell = table->getFirstCell();
    CFrame* frame = cell->m_pFrame;
    frame->m_rcInner = BRect(60, 30, 60, 40);
    const uint16_t att = Att(u"Times New Roman", 240);
    auto needed = [&](bool useCellHeight) {
        return CTableProc::stretchCellTextFrameHgt(doc, Page(), tableFrame, frame, useCellHeight);
    };
    auto fill = [&](int words) {
        CLine* line = frame->getFirstLine();
        for (int w = 0; w < words; ++w) {
            for (char16_t c : std::u16string(u"word ")) {
                line->charSets()->InsertAt(0, CCharSet(c, att, CCharSet::kText, 0));
            }
        }
        line->setStatus(CLine::kDirty, 1);
    };
    fill(1);
    const int32_t oneLine = needed(false);
    EXPECT_GT(oneLine, 70 + 200);
    EXPECT_EQ(frame->height(), 301);  // the frame itself is left as it was
    fill(60);
    const int32_t lines = needed(false);
    EXPECT_GT(lines, 3 * (oneLine - 70));
    cell->m_nHeight = lines + 1000;
    EXPECT_EQ(needed(true), lines + 1000);
    EXPECT_EQ(needed(false), lines);
    cell->m_nSplitIndex = CBCell::kFirstPart;  // a part keeps no set height
    EXPECT_EQ(needed(true), lines);
    EXPECT_EQ(CTableProc::stretchCellTextFrameHgt(nullptr, Page(), tableFrame, frame, false), 0);
    frame->m_rcFrame.bottom = frame->m_rcFrame.top + 1683800;
    EXPECT_EQ(needed(false), -1);
    CFrame bare;
    bare.m_nType = CFrame::kCell;
    EXPECT_EQ(CTableProc::stretchCellTextFrameHgt(doc, Page(), tableFrame, &bare, false), 20);
}

// The text of a cell's frame, a character a code.
std::u16string CellText(const CBCell* cell)
{
    std::u16string text;
    for (const CLine* line = cell->m_pFrame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            text += static_cast<char16_t>(line->getCharSet(i)->code);
        }
    }
    return text;
}

class CellCopies : public TableModel {
protected:
    void SetUp() override
    {
        TableModel::SetUp();
        CBTable* table = Table(1, 2);
        source = table->getFirstCell();
        target = source->m_pNext;
        source->m_pFrame->getFirstLine()->charSets()->InsertAt(0, CCharSet('a', 0, CCharSet::kText, 0));
        source->m_pFrame->m_nTextDir = 1;
        source->m_pen.lines[CCellPen::kTop].setData(0xFF, 0x0102, 30);
        CCrossLine lines;
        lines.mask = CCrossLine::kUpDiagonal;
        ASSERT_EQ(source->setCrossLine(lines), 1);
        source->m_nHeight = 700;
        source->m_nSplitIndex = CBCell::kLastPart;
        target->m_pEquation = new CCellEquation();
    }

    CBCell* source = nullptr;
    CBCell* target = nullptr;
};

TEST_F(CellCopies, ACopyTakesBordersDiagonalsHeightsAndText)
{
    CFrame* old = target->m_pFrame;
    ASSERT_EQ(target->copyData(source, true), 1);
    EXPECT_NE(target->m_pFrame, old);
    EXPECT_NE(target->m_pFrame, source->m_pFrame);
    EXPECT_EQ(target->m_pFrame->m_pCell, target);
    EXPECT_EQ(CellText(target), CellText(source));
    EXPECT_EQ(target->m_pFrame->m_rcFrame, source->m_pFrame->m_rcFrame);
    EXPECT_EQ(target->m_pFrame->m_nTextDir, 1);
    EXPECT_TRUE(target->m_pen.isEqual(source->m_pen));
    ASSERT_NE(target->m_pCrossLine, nullptr);
    EXPECT_NE(target->m_pCrossLine, source->m_pCrossLine);
    EXPECT_TRUE(target->m_pCrossLine->isEqual(*source->m_pCrossLine));
    EXPECT_EQ(target->m_nHeight, 700);
    EXPECT_EQ(target->m_nSplitIndex, CBCell::kLastPart);
    EXPECT_EQ(target->m_pEquation, nullptr);
    EXPECT_EQ(target->m_pNext, nullptr);
    EXPECT_EQ(target->m_pPrev, nullptr);

    // Without text the fresh frame holds only its own paragraph; a source without diagonals
    // takes the copy's away.
    delete source->m_pCrossLine;
    source->m_pCrossLine = nullptr;
    ASSERT_EQ(target->copyData(source, false), 1);
    EXPECT_EQ(CellText(target), u"\n");
    EXPECT_EQ(target->m_pCrossLine, nullptr);
}

TEST_F(CellCopies, TheLongFormCopiesTheFrameOnlyWhenAsked)
{
    CFrame* old = target->m_pFrame;
    const BRect oldRect = old->m_rcFrame;
    ASSERT_EQ(target->copyData(source, true, false, false, false, false, false, nullptr, nullptr), 1);
    EXPECT_EQ(target->m_pFrame, old);
    EXPECT_EQ(CellText(target), u"\n");
    EXPECT_EQ(target->m_nHeight, 700);
    EXPECT_TRUE(target->m_pen.isEqual(source->m_pen));
    EXPECT_EQ(target->m_pEquation, nullptr);
    ASSERT_EQ(target->copyData(source, true, true, false, true, false, false, nullptr, nullptr), 1);
    EXPECT_EQ(target->m_pFrame, old);
    EXPECT_EQ(CellText(target), u"a\n");
    EXPECT_EQ(old->m_rcFrame, oldRect);  // geometry not asked for
    EXPECT_EQ(old->m_nTextDir, 1);       // the direction always
    ASSERT_EQ(target->copyData(source, false, false, true, true, false, false, nullptr, nullptr), 1);
    EXPECT_EQ(old->m_rcFrame, source->m_pFrame->m_rcFrame);
}

TEST_F(CellCopies, ARefusedCopyLeavesTheCellAsItWas)
{
    CFrame* frame = target->m_pFrame;
    int result = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        frame = target->m_pFrame;
        delete target->m_pCrossLine;
        target->m_pCrossLine = nullptr;
        target->m_nHeight = 0;
    };
    sweep.operation = [&] { result = target->copyData(source, true); };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        if (result == 0) {
            EXPECT_EQ(target->m_pFrame, frame);
            EXPECT_EQ(target->m_nHeight, 0);
            EXPECT_EQ(CellText(target), u"\n");
        } else {
            EXPECT_EQ(CellText(target), u"a\n");
        }
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

// A cell's changed lines mark its table frame and the page, in word and slide editing only.
TEST_F(TableModel, ChangedCellLinesMarkTheTableFrameAndThePage)
{
    struct Case {
        int8_t editMode;
        bool marks;
    };
    for (const Case c : {Case{1, true}, Case{3, true}, Case{2, false}, Case{0, false}}) {
        SCOPED_TRACE(static_cast<int>(c.editMode));
        Renew();
        doc->editMode = c.editMode;
        CBTable* table = Table(2, 2);
        CBCell* cell = table->getFirstCell()->m_pNext;
        Page()->setModifiedFlag(0);
        cell->setModifiedLine(true);
        EXPECT_NE(cell->m_flags & CBCell::kModified, 0);
        EXPECT_EQ(tableFrame->isModifiedAttribute(), c.marks);
        EXPECT_EQ(Page()->isFrameModified(), c.marks);
        EXPECT_EQ((Page()->m_flags & 0x10) != 0, c.marks) << "the page itself is changed";
        cell->setModifiedLine(false);
        EXPECT_FALSE(tableFrame->isModifiedAttribute());
        // The cell's text frame passes its mark on to the table frame too.
        cell->m_pFrame->setModifiedAttribute(1);
        EXPECT_EQ(cell->m_pFrame->isModifiedAttribute(), c.marks);
        EXPECT_EQ(tableFrame->isModifiedAttribute(), c.marks);
    }
}

// Every edit mark of a cell's text frame (text, size, attribute, text and paragraph
// attributes) goes on to its table frame and marks the page changed, in word and slide
// editing only: the slide writers decide from these marks what they write anew. (Outside
// editing the size and the text and paragraph attribute marks stay on the frame itself.)
TEST_F(TableModel, EveryEditMarkOfACellMarksItsTableFrameAndThePage)
{
    const struct {
        const char* name;
        uint32_t bit;
        void (*mark)(CFrame&);
    } kMarks[] = {
        {"text", CFrame::kModifiedText, [](CFrame& f) { f.setModifiedText(1); }},
        {"size", CFrame::kModifiedSize, [](CFrame& f) { f.setModifiedSize(); }},
        {"attribute", CFrame::kModifiedAttribute, [](CFrame& f) { f.setModifiedAttribute(1); }},
        {"text attribute", CFrame::kModifiedTextAttribute, [](CFrame& f) { f.setModifiedTextAttribute(); }},
        {"paragraph attribute", CFrame::kModifiedParaAttribute, [](CFrame& f) { f.setModifiedParaAttribute(); }},
    };
    for (const auto& mark : kMarks) {
        for (const int8_t editMode : {1, 3, 0}) {
            SCOPED_TRACE(testing::Message() << mark.name << " in edit mode " << static_cast<int>(editMode));
            Renew();
            doc->editMode = editMode;
            CBTable* table = Table(2, 2);
            CFrame* cellFrame = table->getFirstCell()->m_pNext->m_pFrame;
            Page()->setModifiedFlag(0);
            mark.mark(*cellFrame);
            const bool marks = editMode != 0;
            if (marks) {
                EXPECT_NE(cellFrame->m_flags2 & mark.bit, 0u);
            }
            EXPECT_EQ((tableFrame->m_flags2 & mark.bit) != 0, marks);
            EXPECT_EQ(Page()->isFrameModified(), marks);
        }
    }
}

}  // namespace
