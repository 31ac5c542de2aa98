// New tables through the table engine (anchored in the text, free in a drawn rectangle), the
// marked cells copied as a rectangular table, and copied cells pasted over a marking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "table_cells.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace {

using wordproc_testing::OneParagraphDoc;

using table_testing::H;
using table_testing::W;

class TableCreation : public OneParagraphDoc {
protected:
    CTableEngine& Engine() { return doc->tableEngine; }
    CLine* BodyLine() { return doc->getFirstLine(); }

    // A table anchored at the start of the body's first line.
    CFrame* Anchored(int rows, int columns, int widthMode, int heightMode, int32_t width, int32_t height,
                     int* result = nullptr, int* addBreak = nullptr)
    {
        CLocation at;
        at.setLocation(BodyLine(), 0, -1);
        int added = addBreak != nullptr ? *addBreak : 0;
        const int id = Engine().createNewTableID();
        const int r =
            Engine().createAnchoredTable(doc, id, rows, columns, widthMode, heightMode, width, height, at, added);
        if (result != nullptr) {
            *result = r;
        }
        if (addBreak != nullptr) {
            *addBreak = added;
        }
        return r == 0 ? Engine().findTableFrame(id) : nullptr;
    }

    static CBTable* TableOf(CFrame* frame) { return static_cast<CBTable*>(frame->m_pContent); }

    void Mark(CBTable* table, int rows, int columns)
    {
        table_testing::MarkCells(Engine(), table, table_testing::Block(rows, columns));
    }
    static void Write(CBCell* cell, const std::u16string& text) { table_testing::WriteText(cell, text); }
    static std::u16string TextOf(const CBCell* cell) { return table_testing::CellText(cell); }

    static int AnchorsIn(const CLine* line)
    {
        int n = 0;
        for (int i = 0; i < line->getCharNum(); ++i) {
            n += line->getCharSet(i)->isAnchorLink() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(TableCreation, AGivenSizeIsDividedIntoEqualRowsAndColumns)
{
    CFrame* frame =
        Engine().createSpecialTableFrame(doc, doc->getEditingPage(1), 3, BRect(1000, 2000, 2000, 3001), 3, 2);
    ASSERT_NE(frame, nullptr);
    CBTable* table = TableOf(frame);
    ASSERT_EQ(table->getRowNum(), 3);
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        ASSERT_EQ(row->getTotalCellNum(), 2);
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            EXPECT_EQ(W(*cell->getCellRect()), 500);
            EXPECT_EQ(H(*cell->getCellRect()), 333);
        }
    }
    delete frame;
}

TEST_F(TableCreation, AnAnchoredTableStandsInTheTextAtTheLocation)
{
    // Rows of the text's height with the cell margins, or a larger given height divided.
    CFrame* fitted = Anchored(2, 2, 2, 0, 1000, 0);
    ASSERT_NE(fitted, nullptr);
    const int32_t row = H(*TableOf(fitted)->getFirstCell()->getCellRect());
    EXPECT_GE(row, 120 + 200);
    CFrame* frame = Anchored(3, 2, 2, 1, 1000, 3000);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(H(*TableOf(frame)->getFirstCell()->getCellRect()), 1000);
    EXPECT_EQ(frame->m_pAnchorLine, BodyLine());
    EXPECT_TRUE(frame->isInline());
    EXPECT_EQ(doc->frameList.getFrame(frame->anchorId()), frame);
    const CCharSet* anchor = BodyLine()->getCharSet(0);
    ASSERT_TRUE(anchor->isAnchorLink());
    EXPECT_EQ(anchor->code, frame->anchorId());
    // Borders from the table defaults on every cell.
    EXPECT_EQ(TableOf(frame)->getLastCell()->m_pen.lines[CCellPen::kBottom].style, 0x0101u);
}

// A table made inside a line starts a line of its own: the text before it stays where it
// was, the table and the text after it go on the next line.
TEST_F(TableCreation, ATableMadeInsideALineStartsALineOfItsOwn)
{
    CLocation at;
    at.setLocation(BodyLine(), 4, -1);  // "body| text"
    int added = 0;
    const int id = Engine().createNewTableID();
    ASSERT_EQ(Engine().createAnchoredTable(doc, id, 2, 2, 0, 0, 0, 0, at, added), 0);
    CFrame* frame = Engine().findTableFrame(id);
    ASSERT_NE(frame, nullptr);
    CLine* before = BodyLine();
    ASSERT_EQ(before->getCharNum(), 4);
    EXPECT_FALSE(before->getCharSet(3)->isAnchorLink());
    CLine* own = before->getNext();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(frame->m_pAnchorLine, own);
    EXPECT_EQ(frame->m_nAnchorPos, 0);
    EXPECT_EQ(own->getCharSet(0)->code, frame->anchorId());
    EXPECT_EQ(own->getCharSet(1)->code, u' ') << "the text after the table follows it";
    EXPECT_NE(own->getStatus(CLine::kAnchors), 0);
    // Undone, the paragraph is one line of its text again.
    ASSERT_EQ(doc->undoEngine.doUndo(nullptr, &doc->cmdEngine), 1);
    EXPECT_EQ(doc->frameList.getFrame(frame->anchorId()), nullptr);
    std::u16string text;
    for (CLine* line = BodyLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            text += static_cast<char16_t>(line->getCharSet(i)->code);
        }
    }
    EXPECT_EQ(text, u"body text\n");
}

TEST_F(TableCreation, WidthModesFollowTheContainer)
{
    const CFrame* body = BodyLine()->getFrame();
    const int32_t text = W(body->m_rcFrame) - body->m_rcInner.left - body->m_rcInner.right;
    struct Case {
        int mode;
        int32_t width;
        int32_t expected;
    };
    const Case cases[] = {{0, 0, text}, {1, 0, W(body->m_rcFrame)}, {2, 2345, 2345}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CFrame* frame = Anchored(1, 3, c.mode, 0, c.width, 0);
        ASSERT_NE(frame, nullptr);
        // The grid drops the remainder of the division.
        EXPECT_EQ(W(frame->m_rcFrame), c.expected / 3 * 3);
    }
    // Wrapped to a window wider than the paper, the fitted width stops at a printed page's
    // text width; the other modes keep theirs.
    doc->viewFlags |= FennikDoc::kWrapToWindow;
    const CPage* first = doc->getEditingPage(1);
    const int32_t printed = first->m_paper.m_nWidth - first->m_column.m_nLeft - first->m_column.m_nRight;
    CFrame* wide = BodyLine()->getFrame();  // the window's text runs nearly edge to edge
    wide->m_rcFrame.left = 100;
    wide->m_rcInner.left = wide->m_rcInner.right = 0;
    ASSERT_GT(first->m_paper.m_nWidth - 200, printed);
    CFrame* fitted = Anchored(1, 3, 0, 0, 0, 0);
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(W(fitted->m_rcFrame), printed / 3 * 3);
    CFrame* given = Anchored(1, 3, 2, 0, printed + 3000, 0);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(W(given->m_rcFrame), (printed + 3000) / 3 * 3);
}

TEST_F(TableCreation, BadInputIsRefusedAndLeavesTheTextAlone)
{
    const int chars = BodyLine()->getCharNum();
    const int frames = doc->frameList.count();
    const int cases[][2] = {{0, 2}, {2, 0}, {-1, 1}};
    for (const auto& c : cases) {
        int result = -1;
        EXPECT_EQ(Anchored(c[0], c[1], 0, 0, 0, 0, &result), nullptr);
        EXPECT_EQ(result, 2);
    }
    CLocation nowhere;
    int added = 0;
    EXPECT_EQ(Engine().createAnchoredTable(doc, 9, 2, 2, 0, 0, 0, 0, nowhere, added), 2);
    EXPECT_EQ(BodyLine()->getCharNum(), chars);
    EXPECT_EQ(doc->frameList.count(), frames);
}

// Each heap request refused in turn: the table is anchored whole or nothing is (no anchor
// in the text, no frame in the document).
TEST_F(TableCreation, ARefusedAnchoredTableLeavesTheTextAlone)
{
    const int chars = BodyLine()->getCharNum();
    const int frames = doc->frameList.count();
    int result = -1;
    CFrame* made = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        result = -1;
        made = nullptr;
    };
    sweep.operation = [&] { made = Anchored(2, 2, 2, 0, 1000, 0, &result); };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        if (result != 0) {
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(BodyLine()->getCharNum(), chars);
            EXPECT_EQ(doc->frameList.count(), frames);
            return;
        }
        // A refusal the build could do without (an attribute looked up, not stored).
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(TableOf(made)->getRowNum(), 2);
        EXPECT_EQ(BodyLine()->getCharNum(), chars + 1);
        EXPECT_EQ(BodyLine()->getCharSet(0)->code, made->anchorId());
    };
    sweep.release = [&] {
        if (made != nullptr) {
            CTextProc::deleteAnchorLink(doc, BodyLine(), 0);
            delete made;
        }
    };
    // The build's own requests; its undo record's are swept with the records.
    AppStatic().noUndo = 1;
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    AppStatic().noUndo = 0;
}

TEST_F(TableCreation, DeletingEveryRowDeletesTheTableAndItsAnchor)
{
    CFrame* frame = Anchored(2, 2, 2, 0, 1000, 0);
    ASSERT_NE(frame, nullptr);
    const uint16_t id = frame->anchorId();
    CBTable* table = TableOf(frame);
    ASSERT_EQ(AnchorsIn(BodyLine()), 1);
    Engine().curTable = table;
    Engine().curTableId = table->m_nTableID;
    Mark(table, 2, 1);  // the first column down: every row
    ASSERT_EQ(Engine().deleteCell(0), 1);
    EXPECT_EQ(doc->frameList.getFrame(id), nullptr);
    EXPECT_EQ(AnchorsIn(doc->getFirstLine()), 0);
    EXPECT_EQ(Engine().curTable, nullptr);
}

// Undoing the creation takes the table, its anchor and the paragraph mark the command
// added out of the text; redoing anchors the same table again.
TEST_F(TableCreation, CreatingATableIsUndoneAndRedone)
{
    auto text = [this] {
        std::u16string all;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                all += static_cast<char16_t>(line->getCharSet(i)->isAnchorLink() ? u'#' : line->getCharSet(i)->code);
            }
        }
        return all;
    };
    for (const int wantBreak : {0, 1}) {
        SCOPED_TRACE(wantBreak);
        doc->undoEngine.resetUndoData();
        const std::u16string before = text();
        int addBreak = wantBreak;
        CFrame* frame = Anchored(2, 2, 2, 0, 1000, 0, nullptr, &addBreak);
        ASSERT_NE(frame, nullptr);
        const uint16_t id = frame->anchorId();
        const std::u16string after = text();
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(doc->undoEngine.doUndo(nullptr, &doc->cmdEngine), 1);
            EXPECT_EQ(text(), before);
            EXPECT_EQ(doc->frameList.getFrame(id), nullptr);
            ASSERT_EQ(doc->undoEngine.doRedo(nullptr, &doc->cmdEngine), 1);
            EXPECT_EQ(text(), after);
            EXPECT_EQ(doc->frameList.getFrame(id), frame);
            EXPECT_EQ(AnchorsIn(BodyLine()), 1);
            // The caret back in the first cell, where the command left it.
            EXPECT_EQ(doc->cmdEngine.caret.frame, TableOf(frame)->getFirstCell()->m_pFrame);
            EXPECT_EQ(Engine().curTable, TableOf(frame));
        }
        ASSERT_EQ(doc->undoEngine.doUndo(nullptr, &doc->cmdEngine), 1);
    }
}

// The caret steps into an anchored table at its first cell and out of its last cell to
// just after the anchor; from any other cell, or before a character, it stays.
TEST_F(TableCreation, TheCaretStepsIntoATableAndOutOfItsLastCell)
{
    CFrame* frame = Anchored(2, 2, 2, 0, 1000, 0);
    ASSERT_NE(frame, nullptr);
    CBTable* table = TableOf(frame);
    CCmdEngine& cmd = doc->cmdEngine;
    const int anchor = frame->m_nAnchorPos;
    ASSERT_TRUE(BodyLine()->getCharSet(anchor)->isAnchorLink());
    ASSERT_EQ(cmd.moveCaretToNextObj(BodyLine(), anchor, 0), 1);
    EXPECT_EQ(cmd.caret.frame, table->getFirstCell()->m_pFrame);
    EXPECT_EQ(cmd.caret.column, 0);
    EXPECT_EQ(Engine().curTable, table);
    CBCell* last = table->getLastCellList()->getLastCell();
    CLine* lastLine = last->m_pFrame->getLastLine();
    EXPECT_EQ(cmd.moveCaretToNextObj(table->getFirstCell()->m_pFrame->getLastLine(), 0, 0), 0) << "not the last cell";
    ASSERT_EQ(cmd.moveCaretToNextObj(lastLine, lastLine->getCharNum() - 1, 0), 1);
    EXPECT_EQ(cmd.caret.line, frame->m_pAnchorLine);
    EXPECT_EQ(cmd.caret.column, frame->m_nAnchorPos + 1);
    // Text is no object; a missing line moves nothing.
    CLine* text = BodyLine()->getNext() != nullptr ? BodyLine()->getNext() : BodyLine();
    const int plain = text == BodyLine() ? anchor + 1 : 0;
    if (plain < text->getCharNum() - 1) {
        EXPECT_EQ(cmd.moveCaretToNextObj(text, plain, 0), 0);
    }
    EXPECT_EQ(cmd.moveCaretToNextObj(nullptr, 0, 0), 0);
}

TEST_F(TableCreation, AFreeTableIsAtLeastOneLineHigh)
{
    // The fixture's body page, drawn on right to left.
    CFrame* frame = Engine().createSpecialTableFrame(doc, page, 4, BRect(3000, 2000, 1000, 2010), 2, 2);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_nType, CFrame::kTable);
    EXPECT_EQ(frame->m_rcFrame.left, 1000);
    EXPECT_GT(H(frame->m_rcFrame), 200);
    EXPECT_EQ(TableOf(frame)->m_nTableID, 4);
    EXPECT_FALSE(frame->isInline());
    EXPECT_EQ(Engine().createSpecialTableFrame(doc, page, 4, BRect(0, 0, 100, 100), 0, 2), nullptr);
    delete frame;
}

TEST_F(TableCreation, PastingRepeatsTheCopiedCellsOverALargerMarking)
{
    CFrame* from = Anchored(1, 2, 2, 0, 1000, 0);
    CFrame* to = Anchored(2, 4, 2, 0, 2000, 0);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    Write(TableOf(from)->getFirstCell(), u"x");
    Write(TableOf(from)->getFirstCell()->m_pNext, u"y");
    CBTable* target = TableOf(to);
    Mark(target, 2, 4);
    ASSERT_EQ(Engine().pasteCellsFromDataXfer(doc, TableOf(from)), 1);
    for (int r = 0; r < 2; ++r) {
        std::u16string row;
        for (CBCell* cell = target->getNthCellList(r)->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            row += TextOf(cell);
        }
        EXPECT_EQ(row, u"xyxy");
    }
    Engine().removeAllMarkingFrameSets(nullptr);
    Engine().cellMarkState = 0;
    EXPECT_EQ(Engine().pasteCellsFromDataXfer(doc, TableOf(from)), 0);  // nothing marked
}

// A caret left in a cell whose text a paste replaces is not left on the freed lines.
TEST_F(TableCreation, APasteTakesTheCaretOffTheTextItReplaces)
{
    CFrame* from = Anchored(1, 1, 2, 0, 1000, 0);
    CFrame* to = Anchored(1, 2, 2, 0, 2000, 0);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    CBTable* target = TableOf(to);
    ASSERT_EQ(Engine().caretGotoCell(target->getFirstCell()), 1);
    Mark(target, 1, 2);
    ASSERT_EQ(Engine().pasteCellsFromDataXfer(doc, TableOf(from)), 1);
    const CCaret& caret = doc->cmdEngine.caret;
    if (caret.line != nullptr) {
        bool found = false;
        table_testing::ForEachLine(target, [&](const CLine* line) { found = found || line == caret.line; });
        for (const CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            found = found || line == caret.line;
        }
        EXPECT_TRUE(found) << "the caret stands on a freed line";
    }
}

TEST_F(TableCreation, ACopiedRangeIsARectangularTable)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> marked;  // the columns marked in rows 0 and 1
        std::vector<int> cellsPerRow;          // of the copy
        int32_t width;
    };
    const Case cases[] = {
        {"a block", {{0, 1}, {0, 1}}, {2, 2}, 1000},
        {"rows of different widths", {{0, 1}, {1, 2}}, {2, 2}, 1500},
        {"a gap in the first row", {{0, 2}, {0, 1, 2}}, {3, 3}, 1500},
        {"one row", {{1}}, {1}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        CFrame* frame = Anchored(2, 3, 2, 0, 1500, 0);
        ASSERT_NE(frame, nullptr);
        CBTable* table = TableOf(frame);
        CBCell* head = table->getNthCellList(0)->getCellOfCol(c.marked[0][0]);
        Write(head, u"a");
        head->m_pFillShape = new CCellFillShape();
        head->m_pFillShape->brushType = CCellFillShape::kSolidBrush;
        head->m_pFillShape->foreColor = 0xFF;
        std::vector<table_testing::Cell> cells;
        for (size_t r = 0; r < c.marked.size(); ++r) {
            for (int col : c.marked[r]) {
                cells.push_back({static_cast<int>(r), col});
            }
        }
        table_testing::MarkCells(Engine(), table, cells);
        CFrameList clipboard;
        ASSERT_EQ(Engine().createDataXferTable(doc, &clipboard, nullptr), 1);
        CFrame* copied = clipboard.getFirst();
        ASSERT_NE(copied, nullptr);
        CBTable* copy = TableOf(copied);
        EXPECT_EQ(copy->m_nTableID, 1);
        EXPECT_EQ(W(copied->m_rcFrame), c.width);
        table_testing::ExpectWhole(copy);
        ASSERT_EQ(copy->getRowNum(), static_cast<int>(c.cellsPerRow.size()));
        for (size_t r = 0; r < c.cellsPerRow.size(); ++r) {
            EXPECT_EQ(copy->getNthCellList(static_cast<int>(r))->getTotalCellNum(), c.cellsPerRow[r]);
        }
        EXPECT_EQ(TextOf(copy->getFirstCell()), u"a");
        ASSERT_NE(copy->getFirstCell()->m_pFillShape, nullptr);  // its fill goes with it
        EXPECT_EQ(copy->getFirstCell()->m_pFillShape->foreColor, 0xFFu);
        EXPECT_EQ(TextOf(table->getNthCellList(0)->getCellOfCol(c.marked[0][0])), u"a");  // the source keeps it
    }
}

// Each heap request refused in turn: a refused paste changes no cell, a refused copy leaves
// nothing behind.
TEST_F(TableCreation, ARefusedRequestChangesNothing)
{
    CFrame* from = Anchored(1, 2, 2, 0, 1000, 0);
    CFrame* to = Anchored(2, 2, 2, 0, 1000, 0);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    Write(TableOf(from)->getFirstCell(), u"p");
    CBTable* target = TableOf(to);
    Write(target->getFirstCell(), u"q");
    Mark(target, 2, 2);
    // The paste's and the copy's own requests; the undo record's are swept with the records.
    AppStatic().noUndo = 1;
    // Pasted once: a paste's copies share their source's characters, so from here on a
    // complete paste leaves the heap as it found it.
    ASSERT_EQ(Engine().pasteCellsFromDataXfer(doc, TableOf(from)), 1);
    Engine().arrangeCells.clear();
    // Characters are shared until written, and a copy refused its own keeps sharing: a
    // refused request may leave fewer blocks in use than a complete paste, never more.
    const long settled = rt::HeapPoolBlocksInUse();
    int runs = 0;
    for (long n = 1; n < 1000; ++n, ++runs) {
        SCOPED_TRACE(testing::Message() << "paste, request " << n << " refused");
        rt::RefuseHeapPoolRequest(n);
        const int result = Engine().pasteCellsFromDataXfer(doc, TableOf(from));
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        Tqcontext.fatalErrorPending = 0;
        Engine().arrangeCells.clear();
        EXPECT_LE(rt::HeapPoolBlocksInUse(), settled);
        for (int r = 0; r < 2; ++r) {
            CBCell* cell = target->getNthCellList(r)->getFirstCell();
            EXPECT_EQ(TextOf(cell), u"p");
            ASSERT_NE(cell->m_pFrame->getFirstLine(), nullptr);
            EXPECT_EQ(cell->m_pFrame->getLineList()->m_pFrame, cell->m_pFrame);
        }
        if (!refused) {
            EXPECT_EQ(result, 1);
            break;
        }
    }
    EXPECT_GT(runs, 0);
    int result = -1;
    base_testing::FailureSweep copy;
    CFrameList clipboard;
    copy.prepare = [&] { result = -1; };
    copy.operation = [&] { result = Engine().createDataXferTable(doc, &clipboard, nullptr); };
    copy.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(clipboard.isEmpty());
    };
    copy.release = [&] { clipboard.removeAll(); };
    SCOPED_TRACE("copy");
    EXPECT_GT(base_testing::SweepAllocationFailures(copy), 0);
    AppStatic().noUndo = 0;
}

}  // namespace
