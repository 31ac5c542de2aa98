// Tables found through the text: the pieces of one table anchored one after another, the
// table beside a text place, a table id searched through pages, lists, cells and text, the
// screen areas a table invalidates, and cells fitted across pieces and nested tables.
#include <gtest/gtest.h>

#include <initializer_list>

#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::WordDoc;

class TableFinding : public WordDoc {
protected:
    // A piece of table `id` in the anchored-object list: a table frame of one one-cell row
    // with a text frame, anchored as a character or floating.
    CFrame* Piece(int32_t id, bool asCharacter = true, int32_t top = 1440, int32_t height = 900)
    {
        CFrame* frame = ListedFrame(CFrame::kTable, BRect(1440, top, 4320, top + height));
        frame->m_flags[1] = asCharacter ? 1 : 0;
        auto* table = new CBTable();
        table->m_nTableID = id;
        table->m_pFrame = frame;
        frame->m_pContent = table;
        auto* row = new CCellList(table, 1);
        table->addCellList(row);
        const BRect rect = frame->m_rcFrame;
        EXPECT_NE(row->getFirstCell()->createFrame(doc, Page1(), &rect, nullptr), nullptr);
        return frame;
    }
    static CBTable* TableOf(const CFrame* frame) { return static_cast<CBTable*>(frame->m_pContent); }
    CPage* Page1() { return doc->getEditingPage(1); }
    static CCharSet Anchor(const CFrame* frame) { return AnchorEntry(frame); }
    static CCharSet Text(char16_t c) { return TextEntry(c); }
    CLine* Line(std::initializer_list<CCharSet> entries) { return EntriesLine(entries); }
};

TEST_F(TableFinding, TypesAndFramesOfTablesAndCells)
{
    CFrame* anchored = Piece(1);
    CFrame* floating = Piece(2, false);
    CBTable loose;
    EXPECT_EQ(CTableProc::getTableType(TableOf(anchored)), 0);
    EXPECT_EQ(CTableProc::getTableType(TableOf(floating)), 1);
    EXPECT_EQ(CTableProc::getTableType(&loose), -1);
    EXPECT_EQ(CTableProc::getTableType(nullptr), -1);
    CBCell* cell = TableOf(anchored)->getFirstCell();
    EXPECT_EQ(CTableProc::getTableFrame(cell), anchored);
    EXPECT_EQ(CTableProc::getTableFrame(nullptr), nullptr);
    CBCell orphan;
    EXPECT_EQ(CTableProc::getTableFrame(&orphan), nullptr);
    EXPECT_EQ(CTableProc::getNextRealCell(cell), nullptr);
    EXPECT_EQ(CTableProc::getFirstLineOfCell(doc, cell), cell->m_pFrame->getFirstLine());
    EXPECT_EQ(CTableProc::getFirstLineOfCell(doc, nullptr), nullptr);
}

TEST_F(TableFinding, PiecesLinkThroughAdjacentAnchorsOfTheirId)
{
    CFrame* a1 = Piece(7);
    CFrame* a2 = Piece(7);
    CFrame* a3 = Piece(7);
    CFrame* other = Piece(8);
    CFrame* floating = Piece(7, false);
    Line({Anchor(a1)});
    Line({Anchor(floating), Anchor(a2)});  // floating anchors between pieces are passed over
    Line({Anchor(a3), Text('x'), Anchor(other), Text(10)});
    CBTable* t1 = TableOf(a1);
    CBTable* t2 = TableOf(a2);
    CBTable* t3 = TableOf(a3);
    EXPECT_EQ(CTableProc::getNextTable(doc, t1), t2);
    EXPECT_EQ(CTableProc::getNextTable(doc, t2), t3);
    EXPECT_EQ(CTableProc::getNextTable(doc, t3), nullptr);  // text stands between
    EXPECT_EQ(CTableProc::getPrevTable(doc, t3), t2);
    EXPECT_EQ(CTableProc::getPrevTable(doc, t1), nullptr);
    EXPECT_EQ(CTableProc::getPrevTable(doc, TableOf(other)), nullptr);
    EXPECT_EQ(CTableProc::getFirstTable(doc, t3), t1);
    EXPECT_EQ(CTableProc::getLastTable(doc, t1), t3);
    EXPECT_EQ(CTableProc::getFirstTable(doc, TableOf(floating)), TableOf(floating));
    EXPECT_EQ(CTableProc::getLastTable(doc, TableOf(floating)), TableOf(floating));
    EXPECT_EQ(CTableProc::getNextTable(nullptr, t1), nullptr);
    // The pieces stack: a rectangle over the whole table lands in the third piece.
    BRect rect(10, a1->edgeHeight() + a2->edgeHeight() + 5, 20, a1->edgeHeight() + a2->edgeHeight() + 50);
    CTableProc::tableMarkingFrame2Page(doc, t3, rect);
    EXPECT_EQ(rect, BRect(1440 + 10, a3->m_rcFrame.top + 5, 1440 + 20, a3->m_rcFrame.top + 50));
}

TEST_F(TableFinding, TheTableBesideAPlaceLearnsWhereItsAnchorStands)
{
    CFrame* before = Piece(1);
    CFrame* after = Piece(2);
    CLine* line = Line({Anchor(before), Text('a'), Text('b')});
    CLine* next = Line({Anchor(after), Text(10)});
    before->m_pAnchorLine = nullptr;
    after->m_pAnchorLine = nullptr;
    CLocation at;
    at.setLocation(line, 2, -1);
    EXPECT_EQ(CTableProc::getNextTableOfCurPos(doc, at), TableOf(after));  // over the line end
    EXPECT_EQ(after->m_pAnchorLine, next);
    EXPECT_EQ(after->m_nAnchorPos, 0);
    at.setLocation(line, 1, -1);
    EXPECT_EQ(CTableProc::getNextTableOfCurPos(doc, at), nullptr);  // text comes first
    EXPECT_EQ(CTableProc::getPrevTableOfCurPos(doc, at), TableOf(before));
    EXPECT_EQ(before->m_pAnchorLine, line);
    at.setLocation(next, 0, -1);
    EXPECT_EQ(CTableProc::getPrevTableOfCurPos(doc, at), nullptr);
}

TEST_F(TableFinding, AnAnchorWithoutItsFrameGoesOnTheWayBack)
{
    CFrame* table = Piece(3);
    CFrame* doomed = ListedFrame(CFrame::kRect, BRect(0, 0, 100, 100));
    const CCharSet orphan = Anchor(doomed);
    doc->frameList.remove(doomed);
    CLine* line = Line({Anchor(table), orphan, Text('z')});
    CLocation at;
    at.setLocation(line, 2, -1);
    EXPECT_EQ(CTableProc::getPrevTableOfCurPos(doc, at), TableOf(table));
    ASSERT_EQ(line->getCharNum(), 2);
    EXPECT_EQ(line->getCharSet(1)->code, 'z');
}

TEST_F(TableFinding, TheTableInAStretchOfALineAndItsAnchorLine)
{
    CFrame* floating = Piece(1, false);
    CFrame* inline1 = Piece(2);
    CLine* line = Line({Text('a'), Anchor(floating), Anchor(inline1), Text(10)});
    int index = -9;
    EXPECT_EQ(CTableProc::searchTableFrame(doc, line, 0, -1, index), inline1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(CTableProc::searchTableFrame(doc, line, 0, 1, index), nullptr);
    EXPECT_EQ(CTableProc::searchTableFrame(doc, line, 2, 99, index), inline1);
    line->setStatus(CLine::kAnchors, 0);
    EXPECT_EQ(CTableProc::searchTableFrame(doc, line, 0, -1, index), nullptr);
    line->setStatus(CLine::kAnchors, 1);
    EXPECT_EQ(CTableProc::getAnchorTableLine(1, inline1, index), line);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(CTableProc::getAnchorTableLine(-1, inline1, index), nullptr);
    EXPECT_EQ(CTableProc::getAnchorTableLine(1, nullptr, index), nullptr);
}

TEST_F(TableFinding, TheStartOfATableIsItsFirstPiecesAnchor)
{
    CFrame* first = Piece(4);
    CFrame* second = Piece(4);
    CFrame* other = Piece(5);
    CLine* line = Line({Text('a'), Anchor(other), Anchor(first)});
    Line({Anchor(second), Text(10)});
    CLocation at;
    ASSERT_EQ(CTextProc::getTableStartPosition(doc, Page1(), second, 4, at), 1);
    EXPECT_EQ(at.line, line);
    EXPECT_EQ(at.index, 2);
    ASSERT_EQ(CTextProc::getTableStartPosition(doc, Page1(), other, 5, at), 1);
    EXPECT_EQ(at.index, 1);
    CFrame* unanchored = Piece(6);
    EXPECT_EQ(CTextProc::getTableStartPosition(doc, Page1(), unanchored, 6, at), 0);
    EXPECT_EQ(CTextProc::getTableStartPosition(doc, Page1(), BodyFrame(), 4, at), 0);
}

TEST_F(TableFinding, IdsAreFoundInBodyTextCellsAndTheListsTheMaskNames)
{
    CFrame* outer = Piece(10);
    CFrame* nested = Piece(11);
    CLine* anchorLine = Line({Anchor(outer), Text(10)});
    CLine* cellLine = TableOf(outer)->getFirstCell()->m_pFrame->getFirstLine();
    cellLine->charSets()->InsertAt(0, Anchor(nested));
    cellLine->setStatus(CLine::kAnchors, 1);
    CFrame* floating = Piece(12, false);
    doc->frameList.unLink(floating);
    Page1()->m_pSpecialList->insertAtTail(floating);

    constexpr int kBodyAndEditing = 0x2 | 0x200;
    struct Case {
        int id;
        int mask;
        CFrame* found;
    };
    const Case cases[] = {
        {10, kBodyAndEditing, outer},   {11, kBodyAndEditing, nested},
        {12, kBodyAndEditing, nullptr}, {12, 0x8 | 0x200, floating},
        {10, 0x8 | 0x200, nullptr},     {99, kBodyAndEditing, nullptr},
        {-1, kBodyAndEditing, nullptr}, {10, 0x2, outer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " mask " << c.mask);
        EXPECT_EQ(CTableProc::searchTableWithID(doc, c.id, c.mask), c.found);
    }
    CLocation at;
    EXPECT_EQ(CTableProc::searchTableWithIDInDoc(doc, 11, at, kBodyAndEditing), nested);
    EXPECT_EQ(at.line, cellLine);
    EXPECT_EQ(at.index, 0);
    EXPECT_EQ(CTableProc::searchTableWithIDInDoc(doc, 10, at, kBodyAndEditing), outer);
    EXPECT_EQ(at.line, anchorLine);
    // Only the master pages while they are edited: the body's table is not there.
    doc->viewFlags |= FennikDoc::kMasterEditing;
    EXPECT_EQ(CTableProc::searchTableWithID(doc, 10, 0x800 | 0x2), nullptr);
    doc->viewFlags &= static_cast<uint8_t>(~FennikDoc::kMasterEditing);
    // Master pages first, then (with 512) the editing pages.
    EXPECT_EQ(CTableProc::searchTableWithID(doc, 10, 0x400 | 0x2), nullptr);
    EXPECT_EQ(CTableProc::searchTableWithID(doc, 10, 0x400 | 0x200 | 0x2), outer);
    EXPECT_EQ(CTableProc::searchTableWithID(nullptr, 10, kBodyAndEditing), nullptr);
    Page1()->m_pSpecialList->unLink(floating);
    delete floating;
}

TEST_F(TableFinding, RedrawsInvalidateTheTablesAreaOrTheWholeView)
{
    doc->editMode = 1;
    doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 96;
    doc->cmdEngine.zoom = 100;
    CFrame* floating = Piece(1, false, 2000, 900);
    CBTable* table = TableOf(floating);
    ASSERT_EQ(CTableProc::redrawOneTable(doc, table), 1);
    ASSERT_TRUE(doc->hasInvalidArea());
    BRect expected(1440 - 240, 2000 - 240, 4320 + 240, 2900 + 240);
    doc->cmdEngine.page2Logical(Page1(), expected);
    EXPECT_EQ(doc->invalidArea.left, expected.left);
    EXPECT_EQ(doc->invalidArea.top, expected.top);
    EXPECT_EQ(doc->invalidArea.right, expected.right + 25);
    EXPECT_EQ(doc->invalidArea.bottom, expected.bottom);
    // Past the paper's foot: the whole view.
    doc->drawFlags = 0;
    floating->m_rcFrame.bottom = Page1()->m_paper.m_nHeight + 10;
    ASSERT_EQ(CTableProc::redrawOneTable(doc, table), 1);
    EXPECT_EQ(doc->invalidArea, doc->getClientArea());
    // The band below a cell, across the table's area.
    doc->drawFlags = 0;
    floating->m_rcFrame.bottom = 2900;
    CTableProc::setMaxTableRect(table);
    CBCell* cell = table->getFirstCell();
    ASSERT_EQ(CTableProc::redrawCellCaret(doc, table, cell), 1);
    BRect band(table->m_rcMax.left, cell->top(), table->m_rcMax.right, table->m_rcMax.bottom);
    doc->cmdEngine.page2Logical(Page1(), band);
    EXPECT_EQ(doc->invalidArea, band);
    // An anchored table lays its line out again; one anchored nowhere is left alone.
    CFrame* anchored = Piece(2);
    CLine* line = Line({Anchor(anchored), Text(10)});
    constexpr int32_t kNeverPlaced = 123456789;
    line->m_nBase = kNeverPlaced;
    EXPECT_EQ(CTableProc::redrawTable(doc, TableOf(anchored)), 1);
    EXPECT_NE(line->m_nBase, kNeverPlaced);
    EXPECT_EQ(CTableProc::redrawTable(doc, TableOf(Piece(3))), 0);
    EXPECT_EQ(CTableProc::redrawOneTable(nullptr, table), 0);
    EXPECT_EQ(CTableProc::redrawCellCaret(doc, table, nullptr), 0);
}

// A cell cut over two pieces: its last part takes what its first part's set height asks
// beyond the parts before it.
TEST_F(TableFinding, ALastPartTakesWhatItsFirstPartAsksOfTheRest)
{
    CFrame* upper = Piece(7, true, 1440, 900);
    CFrame* lower = Piece(7, true, 2400, 900);
    Line({Anchor(upper)});
    Line({Anchor(lower), Text(10)});
    CBCell* first = TableOf(upper)->getFirstCell();
    CBCell* last = TableOf(lower)->getFirstCell();
    first->m_nSplitIndex = CBCell::kFirstPart;
    first->m_nHeight = 3000;
    last->m_nSplitIndex = CBCell::kLastPart;
    last->m_nHeight = 3000;
    last->m_flags |= CBCell::kSplitHeight;
    last->m_pFrame->m_nOrgID = first->m_pFrame->m_nID;
    CTextProc::arrangeOnlyOneFrame(doc, last->m_pFrame);
    ASSERT_EQ(CTableProc::getPrevSplitCell(doc, last), first);
    EXPECT_EQ(CTableProc::resizeCellFrame(doc, last), 1);
    EXPECT_EQ(last->height(), 3000 - first->height());
    EXPECT_EQ(lower->m_rcFrame.bottom, last->bottom());
    // Without the flag the part needs its own text only.
    last->m_flags &= static_cast<uint8_t>(~CBCell::kSplitHeight);
    const int32_t own = CTableProc::stretchCellTextFrameHgt(doc, Page1(), lower, last->m_pFrame, true);
    CTableProc::resizeCellFrame(doc, last);
    EXPECT_EQ(last->height(), own);
}

// A table standing in a cell's text: fitting its cell fits the cell that holds it too.
TEST_F(TableFinding, FittingANestedTablesCellFitsTheCellHoldingIt)
{
    CFrame* outer = Piece(1, false, 1440, 600);
    CBCell* holder = TableOf(outer)->getFirstCell();
    CFrame* inner = Piece(2, true, 1500, 400);
    doc->frameList.unLink(inner);
    CLine* holderLine = holder->m_pFrame->getFirstLine();
    holderLine->charSets()->InsertAt(0, Anchor(inner));
    holderLine->setStatus(CLine::kAnchors, 1);
    holderLine->setStatus(CLine::kDirty, 1);
    inner->m_pAnchorLine = holderLine;
    CBCell* innerCell = TableOf(inner)->getFirstCell();
    const uint16_t att = Att(u"Times New Roman", 240);
    CLine* text = innerCell->m_pFrame->getFirstLine();
    for (int i = 0; i < 300; ++i) {
        text->charSets()->InsertAt(0, CCharSet(i % 6 == 5 ? u' ' : u'w', att, CCharSet::kText, 0));
    }
    text->setStatus(CLine::kDirty, 1);
    CTextProc::arrangeOnlyOneFrame(doc, innerCell->m_pFrame);
    const int32_t holderBefore = holder->height();
    EXPECT_EQ(CTableProc::resizeCellFrame(doc, innerCell), 1);
    EXPECT_GT(innerCell->height(), 401);
    EXPECT_EQ(inner->m_rcFrame.bottom, innerCell->bottom());
    const int32_t holderNeeds = CTableProc::stretchCellTextFrameHgt(doc, Page1(), outer, holder->m_pFrame, true);
    EXPECT_EQ(holder->height(), holderNeeds);
    EXPECT_NE(holder->height(), holderBefore);
    // The walk outwards through the engine comes to the same.
    doc->tableEngine.resizeParentFrame(doc, inner);
    EXPECT_EQ(holder->height(), holderNeeds);
    holderLine->charSets()->removeCharSets(0, 1);
    delete inner;
}

}  // namespace
