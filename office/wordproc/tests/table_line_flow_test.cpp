// Tables anchored in the text: the lines that carry the parts of one table, the anchors
// pulled out of them, and a line's height taken from its tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::WordDoc;

class TableLineFlow : public WordDoc {
protected:
    // A part of table `id`: a table frame of `rows` one-cell rows, anchored as a character
    // or floating.
    CFrame* Part(int32_t id, int rows = 1, bool asCharacter = true, int32_t height = 900)
    {
        CFrame* frame = ListedFrame(CFrame::kTable, BRect(1440, 1440, 4320, 1440 + height));
        frame->m_flags[1] = asCharacter ? 1 : 0;
        auto* table = new CBTable();
        table->m_nTableID = id;
        table->m_pFrame = frame;
        frame->m_pContent = table;
        for (int r = 0; r < rows; ++r) {
            table->addCellList(new CCellList(table, 1));
        }
        return frame;
    }
    CPage* Page1() { return doc->getEditingPage(1); }
    static CCharSet Anchor(const CFrame* frame) { return AnchorEntry(frame); }
    static CCharSet Text(char16_t c) { return TextEntry(c); }
    CLine* Line(std::initializer_list<CCharSet> entries) { return EntriesLine(entries); }
};

TEST_F(TableLineFlow, PartsOfOneTableChainTheirLines)
{
    CFrame* a1 = Part(7);
    CFrame* a2 = Part(7);
    CFrame* other = Part(8);
    CLine* first = Line({Anchor(a1)});
    CLine* empty = Line({});
    CLine* second = Line({Anchor(a2), Text('x'), Text(10)});
    CLine* third = Line({Anchor(other), Text(10)});
    (void)empty;

    EXPECT_EQ(CTextProc::existLinkedTable(doc, first), a2);  // over the empty line
    EXPECT_EQ(CTextProc::getLinkedTableEndLine(doc, first), second);
    EXPECT_EQ(CTextProc::existLinkedTable(doc, second), nullptr);  // another table follows
    EXPECT_EQ(CTextProc::getLinkedTableEndLine(doc, third), third);
    EXPECT_EQ(CTextProc::existPrevLinkedTable(doc, first, first->getNext()), nullptr);
    // The first part's line must end with it: the second line ends in a mark.
    EXPECT_EQ(CTextProc::existPrevLinkedTable(doc, second, third), nullptr);
    EXPECT_EQ(CTextProc::getLinkedTableStartLine(doc, third), third);
    EXPECT_TRUE(CTextProc::isSameLogicalTable(a1, a2));
    EXPECT_FALSE(CTextProc::isSameLogicalTable(a1, other));
    EXPECT_FALSE(CTextProc::isSameLogicalTable(a1, BodyFrame()));
    EXPECT_FALSE(CTextProc::isSameLogicalTable(nullptr, nullptr));
}

TEST_F(TableLineFlow, TheChainIsWalkedBackToItsFirstLine)
{
    CFrame* a1 = Part(3);
    CFrame* a2 = Part(3);
    CFrame* a3 = Part(3);
    CLine* first = Line({Anchor(a1)});
    CLine* second = Line({Anchor(a2)});
    CLine* third = Line({Anchor(a3), Text(10)});
    EXPECT_EQ(CTextProc::existPrevLinkedTable(doc, second, third), a2);
    EXPECT_EQ(CTextProc::getLinkedTableStartLine(doc, third), first);
    EXPECT_EQ(CTextProc::getLinkedTableEndLine(doc, first), third);
}

TEST_F(TableLineFlow, TwoPartsInOneLineLinkWithinIt)
{
    CFrame* a1 = Part(5);
    CFrame* a2 = Part(5);
    CFrame* floating = Part(5, 1, false);
    CLine* line = Line({Anchor(a1), Anchor(floating), Anchor(a2), Text(10)});
    std::vector<int> indexes;
    line->getTableLinkIndex(indexes);
    EXPECT_EQ(indexes, (std::vector<int>{0, 2}));  // a floating table stands in no line
    EXPECT_EQ(CTextProc::existLinkedTable(doc, line), a2);
    EXPECT_EQ(CTextProc::getLinkedTableEndLine(doc, line), line);
}

TEST_F(TableLineFlow, TheLinesSplittableTableHasMoreThanOneRow)
{
    CFrame* oneRow = Part(1, 1);
    CFrame* floating = Part(2, 4, false);
    CFrame* twoRows = Part(3, 2);
    EXPECT_EQ(CTextProc::checkSplitTableLine(doc, Line({Anchor(oneRow), Anchor(floating), Anchor(twoRows)})), twoRows);
    EXPECT_EQ(CTextProc::checkSplitTableLine(doc, Line({Anchor(oneRow), Text(10)})), nullptr);
}

TEST_F(TableLineFlow, PullingTakesThePartsUpToTheFirstOtherEntry)
{
    CFrame* a1 = Part(9);
    CFrame* a2 = Part(9);
    CFrame* a3 = Part(9);
    CLine* first = Line({Text('w'), Anchor(a1)});
    CLine* second = Line({Anchor(a2), Text('x'), Anchor(a3), Text(10)});
    CFrameList pulled;
    EXPECT_EQ(CTextProc::pullLinkedTableLink(doc, first, 1, a1, &pulled), 2);
    EXPECT_EQ(pulled.getFirst(), a2);
    EXPECT_EQ(pulled.count(), 2);
    EXPECT_EQ(first->getCharNum(), 1);
    ASSERT_EQ(second->getCharNum(), 3);
    EXPECT_EQ(second->getCharSet(0)->code, 'x');
    EXPECT_EQ(second->getCharSet(1)->getFrame(doc), a3);  // beyond the other entry: stays
    EXPECT_EQ(doc->frameList.getFrame(a1->anchorId()), nullptr);
    EXPECT_EQ(CTextProc::pullLinkedTableLink(doc, second, 0, a3, &pulled), 0);
}

TEST_F(TableLineFlow, ALinesHeightCountsOnlyTablesStandingInIt)
{
    struct Case {
        bool vertical;
        int32_t expected;
    };
    for (const Case c : {Case{false, 901}, Case{true, 2881}}) {
        SCOPED_TRACE(c.vertical);
        CFrame* inline_ = Part(1, 1, true, 900);
        CFrame* floating = Part(2, 1, false, 5000);
        CLine* line = Line({Text('a'), Anchor(inline_), Anchor(floating)});
        {
            CTextEngine engine;
            engine.doc = doc;
            engine.line = line;
            engine.writesVertically = c.vertical ? 1 : 0;
            ASSERT_NE(engine.charHeights.resize(3), 0);
            const int32_t given[] = {200, 0, 5001};
            for (int i = 0; i < 3; ++i) {
                *engine.charHeights.at(static_cast<uint32_t>(i)) = given[i];
            }
            ASSERT_EQ(engine.resetHeightOfTableLine(), 1);
            EXPECT_EQ(engine.hasInlineTable, 1);
            EXPECT_EQ(*engine.charHeights.at(2), 0);
            EXPECT_EQ(engine.maxHeight, c.expected);
            EXPECT_EQ(engine.minHeight, 200);
            EXPECT_EQ(engine.ascent, c.expected);
            EXPECT_EQ(engine.descent, 0);
            // An anchor whose frame is gone stops it.
            line->charSets()->Add(CCharSet(60000, 0, CCharSet::kAnchor, 0));
            ASSERT_NE(engine.charHeights.resize(4), 0);
            EXPECT_EQ(engine.resetHeightOfTableLine(), 0);
        }
        Renew();
    }
}

TEST_F(TableLineFlow, AVerticalBodySplitsATableWiderThanItself)
{
    struct Case {
        int32_t tableWidth;
        uint8_t vertical;
        int expected;
    };
    const int32_t frameWidth = BodyFrame()->width();
    for (const Case c : {Case{frameWidth + 1, 1, 1}, Case{frameWidth, 1, 0}, Case{frameWidth + 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.tableWidth << " vertical " << int{c.vertical});
        CFrame* table = Part(1);
        table->m_rcFrame.right = table->m_rcFrame.left + c.tableWidth - 1;
        CTextEngine engine;
        engine.doc = doc;
        engine.frame = BodyFrame();
        engine.line = Line({Anchor(table)});
        engine.writesVertically = c.vertical;
        engine.hasInlineTable = 1;
        EXPECT_EQ(engine.isSplitTableOfSeroDir(), c.expected);
    }
}

TEST_F(TableLineFlow, APieceFindsItsNeighboursInTheText)
{
    CFrame* a1 = Part(4);
    CFrame* a2 = Part(4);
    CFrame* other = Part(6);
    CFrame* loose = Part(4);  // never anchored
    Line({Text('w'), Anchor(a1)});
    Line({Anchor(a2), Anchor(other), Text(10)});
    auto table = [](CFrame* f) { return static_cast<CBTable*>(f->m_pContent); };
    EXPECT_EQ(CBTable::getLinked(doc, table(a2), true), table(a1));  // across the line end
    EXPECT_EQ(CBTable::getLinked(doc, table(a1), false), table(a2));
    EXPECT_EQ(CBTable::getLinked(doc, table(a2), false), nullptr);  // another table
    EXPECT_EQ(CBTable::getLinked(doc, table(a1), true), nullptr);   // text before it
    EXPECT_EQ(CBTable::getLinked(doc, table(loose), true), nullptr);
    EXPECT_EQ(CBTable::getLinked(nullptr, table(a1), false), nullptr);
}

// A place lies on a run of one table's pieces when the entries on both sides of it anchor
// pieces of that table; at a line's start the previous line's last entry stands before it,
// at its end the next line's first after it.
TEST_F(TableLineFlow, APlaceBetweenTwoPiecesOfOneTableLiesInIt)
{
    CFrame* a1 = Part(4);
    CFrame* a2 = Part(4);
    CFrame* a3 = Part(4);
    CFrame* other = Part(6);
    CLine* first = Line({Text('w'), Anchor(a1)});
    CLine* second = Line({Anchor(a2), Anchor(a3), Anchor(other), Text(10)});
    struct Case {
        const char* name;
        CLine* line;
        int index;
        bool inside;
    } cases[] = {
        {"text before the first piece", first, 1, false},
        {"the line end before the next line's piece", first, 2, true},
        {"the line start after the previous line's piece", second, 0, true},
        {"between two pieces in one line", second, 1, true},
        {"between a piece and another table", second, 2, false},
        {"between a table and text", second, 3, false},
        {"the last line's end", second, 4, false},
        {"the first line's start", first, 0, false},
        {"past the line's end", second, 5, false},
        {"before the line's start", second, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTextProc::isInSameLogicalTable(doc, c.line, c.index), c.inside) << c.name;
    }
    EXPECT_FALSE(CTextProc::isInSameLogicalTable(nullptr, second, 1));
    EXPECT_FALSE(CTextProc::isInSameLogicalTable(doc, nullptr, 0));
}

// Selected tables standing in the text: a piece of a table cut over pages leaves the
// selection, a table in one piece and other frames stay; a status 4 caret becomes 0 only
// when a table left.
TEST_F(TableLineFlow, ATableCutOverPagesLeavesTheFrameSelection)
{
    CFrame* piece1 = Part(4);
    CFrame* piece2 = Part(4);
    CFrame* whole = Part(6);
    CFrame* box = ListedFrame(CFrame::kTextBox, BRect(100, 100, 900, 900));
    Line({Text('w'), Anchor(piece1)});
    Line({Anchor(piece2), Text(10)});
    Line({Text('v'), Anchor(whole), Text(10)});
    for (CFrame* f : {piece1, piece2, whole}) {
        f->m_pPage = Page1();
    }
    CCmdEngine& engine = doc->cmdEngine;
    ASSERT_NE(engine.selFrames, nullptr);
    auto selected = [&] {
        std::vector<CFrame*> out;
        for (const CElement* e = engine.selFrames->getFirst(); e != nullptr; e = engine.selFrames->getNext(e)) {
            out.push_back(e->frame);
        }
        return out;
    };
    for (CFrame* f : {whole, piece1, box, piece2}) {
        ASSERT_EQ(engine.selFrames->insertAtTail(f), 1);
    }
    engine.caret.setCaretStatus(CCaret::kNoInput);
    EXPECT_EQ(engine.deselectAnchoredTableFromSEL(), 1);
    EXPECT_EQ(selected(), (std::vector<CFrame*>{whole, box})) << "both pieces leave, in order the rest stays";
    EXPECT_EQ(engine.caret.status, CCaret::kNone);

    engine.caret.setCaretStatus(CCaret::kNoInput);
    EXPECT_EQ(engine.deselectAnchoredTableFromSEL(), 0) << "nothing cut over pages is left";
    EXPECT_EQ(selected(), (std::vector<CFrame*>{whole, box}));
    EXPECT_EQ(engine.caret.status, CCaret::kNoInput);
    engine.selFrames->removeAll(0);
}

// A piece of a table cut over pages resized while the caret stands one character before
// the place between its pieces: the pen states and the history, which no longer fit the
// table, are dropped; with the caret elsewhere both stay.
TEST_F(TableLineFlow, ResizingACutTableAtTheCaretDropsThePenStatesAndTheHistory)
{
    for (const bool atTable : {false, true}) {
        SCOPED_TRACE(atTable ? "caret before the place between the pieces" : "caret before the text");
        CFrame* piece1 = Part(4);
        CFrame* piece2 = Part(4);
        CLine* first = Line({Text('w'), Anchor(piece1)});
        Line({Anchor(piece2), Text(10)});
        for (CFrame* f : {piece1, piece2}) {
            f->m_pPage = Page1();
        }
        CCmdEngine& engine = doc->cmdEngine;
        engine.caret.line = first;
        engine.caret.column = atTable ? 1 : 0;
        engine.caret.setCaretStatus(CCaret::kCaret);
        engine.selFrames->removeAll(0);
        ASSERT_EQ(engine.selFrames->insertAtTail(piece1), 1);
        AppStatic().resizeOrigin = 6;
        AppStatic().resizeOriginPoint = BPoint(0, 0);
        AppStatic().resizeReference = BPoint(100, 100);
        engine.resizeObject(nullptr, piece1, 100, 100, 0, 1);
        EXPECT_EQ(engine.selFrames->getFirst() == nullptr, atTable);
        EXPECT_EQ(engine.caret.status == CCaret::kNone, atTable);
        EXPECT_EQ(doc->undoEngine.isUndoAvailable() == 0, atTable);
        engine.selFrames->removeAll(0);
        doc->undoEngine.resetUndoData();
    }
}

TEST_F(TableLineFlow, ATableInACellClimbsToTheBodyAddingMargins)
{
    CFrame* outer = Part(1);
    Line({Anchor(outer), Text(10)});
    CFrame* body = BodyFrame();
    body->m_rcInner = BRect(0, 100, 0, 200);
    auto* outerTable = static_cast<CBTable*>(outer->m_pContent);
    CBCell* cell = outerTable->getFirstCell();
    const BRect cellRect(1440, 1440, 4320, 2340);
    ASSERT_NE(cell->createFrame(doc, Page1(), &cellRect, nullptr), nullptr);
    cell->m_pFrame->m_rcInner = BRect(60, 30, 60, 40);
    CFrame* inner = Part(2);
    CLine* cellLine = cell->m_pFrame->getFirstLine();
    ASSERT_NE(cellLine, nullptr);
    cellLine->charSets()->InsertAt(0, Anchor(inner));
    cellLine->setStatus(CLine::kAnchors, 1);

    int32_t offset = 0;
    EXPECT_EQ(CBTable::getMostParentFrame(outerTable, offset), body);
    EXPECT_EQ(offset, 300);
    offset = 0;
    EXPECT_EQ(CBTable::getMostParentFrame(static_cast<CBTable*>(inner->m_pContent), offset), body);
    EXPECT_EQ(offset, 370);
    EXPECT_EQ(inner->m_pAnchorLine, cellLine);  // kept for the next call
    offset = 0;
    CFrame* loose = Part(3);
    EXPECT_EQ(CBTable::getMostParentFrame(static_cast<CBTable*>(loose->m_pContent), offset), nullptr);
}

TEST_F(TableLineFlow, TheAssignedHeightStaysWithinTheFrameHoldingTheTable)
{
    CFrame* frame = Part(1);
    Line({Anchor(frame), Text(10)});
    CFrame* body = BodyFrame();
    body->m_rcInner = BRect(0, 0, 0, 0);
    frame->m_rcDist = BRect(0, 50, 0, 50);
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    const int32_t room = body->height() - 100;
    struct Case {
        int32_t height;
        int32_t expected;
    };
    for (const Case c : {Case{500, 500}, Case{room - 1, room - 1}, Case{room, room - 1}, Case{room + 900, room - 1}}) {
        SCOPED_TRACE(c.height);
        table->getFirstCell()->m_nHeight = c.height;
        EXPECT_EQ(table->getMinAssignHeight(), c.expected);
    }
}

TEST_F(TableLineFlow, ACellsLeastHeightIsItsSetHeightOrWhatItsLineNeeds)
{
    CFrame* frame = Part(1);
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    CBCell* cell = table->getFirstCell();
    EXPECT_EQ(cell->getMinHeight(doc, true, false, false), 0);  // no frame
    const BRect rect(1440, 1440, 4320, 2340);
    ASSERT_NE(cell->createFrame(doc, Page1(), &rect, nullptr), nullptr);
    cell->m_pFrame->m_rcInner = BRect(0, 30, 0, 40);
    CLine* line = cell->m_pFrame->getFirstLine();
    line->m_nAscent = 180;
    line->m_nDescent = 60;
    const int32_t spacing = CTextProc::getLineSpace(doc, line, true, false);
    const int32_t content = 30 + 40 + 180 + 60 + spacing;
    const int32_t font = 30 + 40 + line->getFirstLink()->attr()->engSize + spacing;
    struct Case {
        int32_t height;
        uint8_t flags;
        bool fontHeight;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 0, false, content},
        {content + 500, 0, false, content + 500},
        {content + 500, CBCell::kSplitHeight, false, content},  // a total over the parts
        {0, 0, true, font},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << int{c.flags} << " " << c.fontHeight);
        cell->m_nHeight = c.height;
        cell->m_flags = c.flags;
        EXPECT_EQ(cell->getMinHeight(doc, true, c.fontHeight, false), c.expected);
    }
    cell->m_nHeight = 0;
    cell->m_flags = 0;
    EXPECT_EQ(table->getSplitMinHeight(doc, false), content);
    // The paragraph's space after counts only where the line ends its paragraph: cut below a
    // first line its paragraph goes on from, the cell keeps none of it (a table cut so at a
    // column's foot, laid out again, found the room it had left too short and moved on).
    CParaAtt spaced;
    spaced.spaceAfter = 200;
    line->m_nParaAttrID = doc->paraAttArray.getAttrID(spaced);
    const int32_t spacedContent = 30 + 40 + 180 + 60 + CTextProc::getLineSpace(doc, line, true, false);
    for (const bool endsParagraph : {true, false}) {
        SCOPED_TRACE(endsParagraph);
        line->setStatus(CLine::kParaPosition, 1 | (endsParagraph ? 2 : 0));
        EXPECT_EQ(cell->getMinHeight(doc, true, false, false), spacedContent + (endsParagraph ? 200 : 0));
    }
    cell->m_pFrame->lineList()->removeAll();
    EXPECT_EQ(cell->getMinHeight(doc, true, false, false), 0);
}

TEST_F(TableLineFlow, ACutCellsEarlierPartStandsInThePreviousPiece)
{
    CFrame* upperFrame = Part(4);
    CFrame* lowerFrame = Part(4);
    Line({Anchor(upperFrame)});
    Line({Anchor(lowerFrame), Text(10)});
    CBCell* upper = static_cast<CBTable*>(upperFrame->m_pContent)->getFirstCell();
    CBCell* lower = static_cast<CBTable*>(lowerFrame->m_pContent)->getFirstCell();
    ASSERT_NE(upper->createFrame(doc, Page1(), nullptr, nullptr), nullptr);
    ASSERT_NE(lower->createFrame(doc, Page1(), nullptr, nullptr), nullptr);
    upper->m_nSplitIndex = CBCell::kFirstPart;
    lower->m_nSplitIndex = CBCell::kLastPart;
    lower->m_pFrame->m_nOrgID = upper->m_pFrame->m_nID;
    EXPECT_EQ(CTableProc::getPrevSplitCell(doc, lower), upper);
    EXPECT_EQ(CTableProc::getPrevSplitCell(doc, upper), nullptr);  // a first part
    lower->m_pFrame->m_nOrgID = upper->m_pFrame->m_nID + 1;        // another cell's part
    EXPECT_EQ(CTableProc::getPrevSplitCell(doc, lower), nullptr);
}

// A table's break looks at a cut cell's lines in the next piece as if they stood below the
// ones it kept: a cell an earlier layout cut at its top, its lines all gone on, once counted
// as standing whole above the break, and the break stayed where that layout had put it.
TEST_F(TableLineFlow, ACutCellsBreakCountsTheLinesItsNextPartHolds)
{
    CFrame* upperFrame = Part(4, 2, true, 1200);
    CFrame* lowerFrame = Part(4);
    Line({Anchor(upperFrame)});
    Line({Anchor(lowerFrame), Text(10)});
    auto* upper = static_cast<CBTable*>(upperFrame->m_pContent);
    CBCell* above = upper->getFirstCell();
    CBCell* cut = upper->getNthCellList(1)->getFirstCell();
    CBCell* rest = static_cast<CBTable*>(lowerFrame->m_pContent)->getFirstCell();
    const BRect aboveRect(1440, 1440, 4320, 1740);
    const BRect cutRect(1440, 1740, 4320, 2640);
    const BRect restRect(1440, 5000, 4320, 5600);
    ASSERT_NE(above->createFrame(doc, Page1(), &aboveRect, nullptr), nullptr);
    ASSERT_NE(cut->createFrame(doc, Page1(), &cutRect, nullptr), nullptr);
    ASSERT_NE(rest->createFrame(doc, Page1(), &restRect, nullptr), nullptr);
    cut->m_nSplitIndex = CBCell::kFirstPart;
    rest->m_nSplitIndex = CBCell::kLastPart;
    rest->m_pFrame->m_nOrgID = cut->m_pFrame->m_nID;
    cut->m_pFrame->lineList()->removeAll();  // cut at its top: every line went on
    CLine* first = rest->m_pFrame->getFirstLine();
    first->m_nBase = 150;
    first->m_nDescent = 50;
    auto* second = new CLine();
    second->charSets()->Add(CCharSet('x', 0, CCharSet::kText, 0));
    second->m_nBase = 350;
    second->m_nDescent = 50;
    rest->m_pFrame->lineList()->insertAtTail(second);
    ASSERT_EQ(CTableProc::getNextSplitCell(doc, cut), rest);
    const int32_t firstEnd = 1740 + 200 + CTextProc::getLineSpace(doc, first, false, false);
    const int32_t secondEnd = 1740 + 400 + CTextProc::getLineSpace(doc, second, false, false);
    struct Case {
        const char* what;
        int32_t brk;
        int result;
        int32_t expected;
    };
    const Case cases[] = {
        {"its first line crosses the break: the break goes up to the row line", firstEnd - 1, 1, 1740},
        {"its first line fits: the break stays after it", secondEnd - 1, 1, firstEnd},
        {"all of it fits: the break is left as it was", secondEnd, 0, secondEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t brk = c.brk;
        EXPECT_EQ(upper->readjustSplitAvailHgt(doc, brk, 1440, false, false), c.result);
        EXPECT_EQ(brk, c.expected);
    }
}

TEST_F(TableLineFlow, TheMergedPartStandsFirstInTheNextLineHoldingAnything)
{
    CFrame* a1 = Part(5);
    CFrame* a2 = Part(5);
    CLine* first = Line({Anchor(a1)});
    Line({});
    CLine* third = Line({Anchor(a2), Text(10)});
    a2->m_pPage = nullptr;
    EXPECT_EQ(CTableProc::getMergeTableFrame(doc, a1, first), a2);
    EXPECT_EQ(a2->m_pPage, third->getPage());  // brought to its line's page
    EXPECT_EQ(CTableProc::getMergeTableFrame(doc, a2, third), nullptr);
    auto* rows = static_cast<CBTable*>(a2->m_pContent);
    CCellList* row = rows->getFirstCellList();
    rows->unLinkCellList(row);
    delete row;
    EXPECT_EQ(CTableProc::getMergeTableFrame(doc, a1, first), nullptr);  // an emptied part
    rows->m_nTableID = 6;
    rows->addCellList(new CCellList(rows, 1));
    EXPECT_EQ(CTableProc::getMergeTableFrame(doc, a1, first), nullptr);  // another table
}

// Three pieces of table 4 on consecutive lines, each holding a part of one cut cell.
class CutCellParts : public TableLineFlow {
protected:
    void SetUp() override
    {
        TableLineFlow::SetUp();
        for (int n = 0; n < 3; ++n) {
            CFrame* frame = Part(4);
            Line(n < 2 ? std::initializer_list<CCharSet>{Anchor(frame)}
                       : std::initializer_list<CCharSet>{Anchor(frame), Text(10)});
            pieces[n] = static_cast<CBTable*>(frame->m_pContent);
            parts[n] = pieces[n]->getFirstCell();
            ASSERT_NE(parts[n]->createFrame(doc, Page1(), nullptr, nullptr), nullptr);
            parts[n]->m_nSplitIndex = n + 1;
        }
        parts[1]->m_pFrame->m_nOrgID = parts[2]->m_pFrame->m_nOrgID = parts[0]->m_pFrame->m_nID;
    }

    CBTable* pieces[3] = {};
    CBCell* parts[3] = {};
};

TEST_F(CutCellParts, EachPartFindsTheOthersAcrossThePieces)
{
    EXPECT_EQ(CTableProc::getNextSplitCell(doc, parts[0]), parts[1]);
    EXPECT_EQ(CTableProc::getNextSplitCell(doc, parts[1]), parts[2]);
    EXPECT_EQ(CTableProc::getNextSplitCell(doc, parts[2]), nullptr);
    EXPECT_EQ(CTableProc::getPrevSplitCell(doc, parts[2]), parts[1]);
    EXPECT_EQ(CTableProc::getPrevSplitCell(doc, parts[1]), parts[0]);
    EXPECT_EQ(CTableProc::getPrevSplitCell(doc, parts[0]), nullptr);
    EXPECT_EQ(CTableProc::getStartSplitCell(doc, parts[2]), parts[0]);
    EXPECT_EQ(CTableProc::getStartSplitCell(doc, parts[0]), parts[0]);
    parts[1]->m_nSplitIndex = CBCell::kWhole;  // the chain broken in the middle
    EXPECT_EQ(CTableProc::getPrevSplitCell(doc, parts[2]), parts[0]);
    EXPECT_EQ(CTableProc::getStartSplitCell(doc, parts[1]), parts[1]);
}

TEST_F(CutCellParts, APieceHoldingOnlyAnEmptyLastPartIsNotValid)
{
    EXPECT_TRUE(CTableProc::isValidTable(doc, pieces[2]));  // its cell has a line
    parts[2]->m_pFrame->lineList()->removeAll();
    parts[2]->m_flags |= CBCell::kSplitHeight;
    EXPECT_TRUE(CTableProc::isValidTable(doc, pieces[2]));
    parts[2]->m_flags = 0;
    EXPECT_FALSE(CTableProc::isValidTable(doc, pieces[2]));
    EXPECT_EQ(parts[1]->m_nSplitIndex, CBCell::kLastPart);  // the middle part now ends
    parts[1]->m_pFrame->lineList()->removeAll();
    EXPECT_FALSE(CTableProc::isValidTable(doc, pieces[1]));
    EXPECT_EQ(parts[0]->m_nSplitIndex, CBCell::kWhole);
    // An empty whole cell is not valid either, and changes nothing.
    parts[0]->m_pFrame->lineList()->removeAll();
    EXPECT_FALSE(CTableProc::isValidTable(doc, pieces[0]));
    pieces[0]->addCellList(new CCellList(pieces[0], 1));
    EXPECT_TRUE(CTableProc::isValidTable(doc, pieces[0]));  // a second row
    EXPECT_FALSE(CTableProc::isValidTable(doc, nullptr));
}

}  // namespace
