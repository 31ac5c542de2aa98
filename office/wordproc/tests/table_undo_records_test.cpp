// Undo and redo of table edits that keep the rows and columns: resized rows and columns and
// changed borders, diagonals and fills, through the document's undo engine; records whose
// table is gone, and every heap request refused in turn while recording and while undoing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/caret.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_undo_records.h"
#include "table_cells.h"
#include "table_undo_fixture.h"
#include "wordproc_fixture.h"

namespace {

using table_testing::At;
using table_testing::Block;
using table_testing::Cell;
using table_undo_testing::kBlue;
using table_undo_testing::kRed;

using table_undo_testing::kDown;
using table_undo_testing::kLeft;
using table_undo_testing::kRight;
using table_undo_testing::kUp;

class TableUndoRecords : public table_undo_testing::UndoFixture {};

// Widening, narrowing, heightening and lowering by keys: undo gives back every cell's
// rectangle and set height and the table's rectangle, redo the edited ones, each twice.
TEST_F(TableUndoRecords, AResizeIsUndoneAndRedoneExactly)
{
    struct Case {
        const char* what;
        int key;
        int row, col;
    };
    const Case cases[] = {
        {"wider", kRight, 0, 0},
        {"narrower", kLeft, 1, 1},
        {"taller", kDown, 0, 1},
        {"lower", kUp, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBTable* table = Grid(2, 3);
        MarkOnly(table, c.row, c.col);
        const std::string before = Sizes(table);
        ASSERT_EQ(Engine().resizeCellWithCtrlKey(nullptr, c.key), 1);
        // As the next command finds it: making a table current bounds every set height by
        // its cell.
        ASSERT_EQ(Engine().setCurTableData(table->m_nTableID), 1);
        const std::string after = Sizes(table);
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(Undo(), 1);
            EXPECT_EQ(Sizes(table), before);
            ASSERT_EQ(Redo(), 1);
            EXPECT_EQ(Sizes(table), after);
        }
        EXPECT_EQ(Engine().cellMarkState, 1) << "the marking the resize was made on comes back";
        History().resetUndoData();
        ReleaseEngine();
        doc->frameList.remove(doc->frameList.getFrame(frameIds.back()));  // the next grid takes its id
        frameIds.pop_back();
    }
}

// A border and fill change on a marked block reaches the neighbours' shared lines: undo
// gives back every cell's look and rebuilds the marking; redo the changed looks.
TEST_F(TableUndoRecords, ABorderChangeOnABlockIsUndoneWithItsNeighbours)
{
    CBTable* table = Grid(3, 3);
    At(table, 1, 1)->setCrossLine(CCrossLine());
    const std::string before = Looks(table);
    Mark(table, Block(1, 1, 1, 1));
    ASSERT_EQ(SetBorders(), 1);
    const std::string after = Looks(table);
    ASSERT_NE(after, before);
    ReleaseEngine();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(Undo(), 1);
        EXPECT_EQ(Looks(table), before);
        EXPECT_EQ(Engine().cellMarkState, 1);
        ASSERT_EQ(Engine().markFrameSets.size(), 1u);
        EXPECT_EQ(Engine().markFrameSets.at(0)->getFirst()->frame, At(table, 1, 1)->m_pFrame);
        ASSERT_EQ(Redo(), 1);
        EXPECT_EQ(Looks(table), after);
    }
}

// The quick commands (a line colour, the fill) are undone one at a time, newest first; the
// colour also recolours the diagonals a cell already has, and undo gives them theirs back.
TEST_F(TableUndoRecords, QuickCommandsAreUndoneInTurn)
{
    CBTable* table = Grid(2, 2);
    CCrossLine diagonals;
    diagonals.mask = CCrossLine::kDownDiagonal | CCrossLine::kUpDiagonal;
    diagonals.upLine.setData(0, 0x0101, 10);
    diagonals.downLine.setData(0x00FF00, 0x0101, 20);
    ASSERT_EQ(At(table, 1, 0)->setCrossLine(diagonals), 1);
    const std::string plain = Looks(table);
    Mark(table, Block(2, 2));
    ASSERT_EQ(Engine().changeTableAttr(CTableEngine::kQuickLineColour, kRed), 1);
    const std::string coloured = Looks(table);
    ASSERT_EQ(Engine().changeTableAttr(CTableEngine::kQuickFillColour, kBlue), 1);
    ASSERT_NE(Looks(table), coloured);
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(Looks(table), coloured);
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(Looks(table), plain);
    EXPECT_EQ(History().isUndoAvailable(), 0);
}

// A change made with the caret in a cell: undo puts the caret back there, unmarked.
TEST_F(TableUndoRecords, ABorderChangeAtTheCaretPutsTheCaretBack)
{
    CBTable* table = Grid(2, 2);
    const std::string before = Looks(table);
    ASSERT_EQ(Engine().caretGotoCell(At(table, 1, 0)), 1);
    ASSERT_EQ(doc->cmdEngine.caret.status, CCaret::kCaret);
    ASSERT_EQ(SetBorders(), 1);
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(Looks(table), before);
    EXPECT_EQ(Engine().cellMarkState, 0);
    EXPECT_EQ(doc->cmdEngine.caret.status, CCaret::kCaret);
    EXPECT_EQ(Engine().getCellOfCaret(), At(table, 1, 0));
}

// Pasting a range over a larger marking replaces the marked cells' texts: undo gives every
// cell its own text back, redo the pasted ones.
TEST_F(TableUndoRecords, APasteOfARangeIsUndoneCellByCell)
{
    CBTable* table = Grid(2, 4);
    Label(table);
    CBTable* source = Source();
    const std::string before = Texts(table);
    Mark(table, Block(2, 3, 0, 1));
    ASSERT_EQ(Engine().pasteCellsFromDataXfer(doc, source), 1);
    const std::string after = Texts(table);
    EXPECT_EQ(after, "00| x| y| x| \n10| x| y| x| \n");
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(Undo(), 1);
        EXPECT_EQ(Texts(table), before);
        ASSERT_EQ(Redo(), 1);
        EXPECT_EQ(Texts(table), after);
    }
}

// The replaced texts held a bookmark and an anchored box: both leave the document with
// them, come back on undo and leave again on redo.
TEST_F(TableUndoRecords, APasteKeepsTheBookmarksAndAnchoredFramesOfTheTextsItReplaced)
{
    CBTable* table = Grid(1, 3);
    Label(table);
    CBTable* source = Source();
    CBookMark* mark = doc->bookmarkArray.addItem(BString("kept"), CLocation(), CLocation());
    ASSERT_NE(mark, nullptr);
    const auto markId = static_cast<uint16_t>(mark->id);
    CCharSetArray* first = At(table, 0, 0)->m_pFrame->getFirstLine()->charSets();
    first->InsertAt(0, CCharSet(markId, 0, CCharSet::kBookmark, 1));
    first->InsertAt(2, CCharSet(markId, 0, CCharSet::kBookmark, 2));
    auto* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_pPage = doc->getEditingPage(1);
    doc->assignFrameId(box);
    doc->frameList.insertAtTail(box);
    const auto boxId = static_cast<uint16_t>(box->m_nID);
    At(table, 0, 1)->m_pFrame->getFirstLine()->charSets()->InsertAt(0, CCharSet(boxId, 0, CCharSet::kAnchor, 0));
    const std::string before = Texts(table);
    Mark(table, Block(1, 2));
    ASSERT_EQ(Engine().pasteCellsFromDataXfer(doc, source), 1);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(doc->bookmarkArray.getItem(markId), nullptr);
        EXPECT_EQ(doc->frameList.getFrame(boxId), nullptr);
        ASSERT_EQ(Undo(), 1);
        EXPECT_EQ(Texts(table), before);
        EXPECT_NE(doc->bookmarkArray.getItem(markId), nullptr);
        EXPECT_EQ(doc->frameList.getFrame(boxId), box);
        ASSERT_EQ(Redo(), 1);
    }
}

// Splitting a marked cell, or the caret's, into parts over new rows and columns: undo takes
// every made cell and row out and gives every size back, redo puts them in again.
// The engine's cells (marking ends, resize cells, the re-fit queue, the caret's cell) are
// the table's: none is a cell an undo took out.
void ExpectEngineHoldsOnlyCellsOf(CTableEngine& engine, const CBTable* table)
{
    std::set<const CBCell*> cells;
    for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            cells.insert(cell);
        }
    }
    const auto check = [&](const CBCell* cell, const char* what) {
        EXPECT_TRUE(cell == nullptr || cells.count(cell) == 1) << what << " names a cell out of the table";
    };
    check(engine.markStartCell, "the marking's start");
    check(engine.markEndCell, "the marking's end");
    check(engine.resizeCell, "the resize cell");
    check(engine.resizeAnchorCell, "the resize anchor");
    for (uint32_t i = 0; i < engine.arrangeCells.size(); ++i) {
        check(engine.arrangeCells.at(i), "the re-fit queue");
    }
    const CCaret* caret = engine.getCaret();
    const CFrame* frame = caret != nullptr ? caret->frame : nullptr;
    if (frame != nullptr && frame->m_nType == CFrame::kCell) {
        check(static_cast<const CBCell*>(frame->m_pCell), "the caret");
    }
}

TEST_F(TableUndoRecords, ASplitIsUndoneAndRedoneExactly)
{
    struct Case {
        const char* what;
        bool marked;
        int rows, columns;
    };
    const Case cases[] = {
        {"marked, 2 x 3", true, 2, 3},
        {"caret, 3 x 1", false, 3, 1},
        {"marked, 1 x 2", true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBTable* table = Grid(2, 2);
        Label(table);
        if (c.marked) {
            Mark(table, Block(1, 1, 0, 1));
        } else {
            ASSERT_EQ(Engine().caretGotoCell(At(table, 0, 1)), 1);
        }
        const std::string before = Sizes(table) + Texts(table);
        ASSERT_EQ(Engine().splitCell(c.rows, c.columns, 0), 1);
        const std::string after = Sizes(table) + Texts(table);
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(Undo(), 1);
            EXPECT_EQ(Sizes(table) + Texts(table), before);
            EXPECT_EQ(Engine().cellMarkState != 0, c.marked);
            ExpectEngineHoldsOnlyCellsOf(Engine(), table);
            ASSERT_EQ(Redo(), 1);
            EXPECT_EQ(Sizes(table) + Texts(table), after);
        }
        // Undone once more, the parts the split made are the record's alone: the history
        // dropped, they are freed, and the engine must name none of them.
        ASSERT_EQ(Undo(), 1);
        ExpectEngineHoldsOnlyCellsOf(Engine(), table);
        History().resetUndoData();
        ReleaseEngine();
        doc->frameList.remove(doc->frameList.getFrame(frameIds.back()));
        frameIds.pop_back();
    }
}

// Seeded scripts of column resizes, borders, fills, splits and pastes on one grid: undoing them
// all gives back the first cells exactly, redoing them all the last. Seeds 1 to 6 and a spread
// that moves on with each commit in CI; VANTOR_TABLE_UNDO_EVERY_SEED=1 runs every seed.
TEST_F(TableUndoRecords, SeededScriptsUndoAllAndRedoAll)
{
    History().undoStack.setMaxSize(1000);
    for (unsigned seed : table_undo_testing::SweepSeeds("TableUndoRecords", 200, 100, {1, 2, 3, 4, 5, 6})) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        CBTable* table = Grid(3, 3);
        Label(table);
        CBTable* source = Source();
        auto dump = [&] { return Sizes(table) + Looks(table) + Texts(table); };
        const std::string first = dump();
        int stored = 0;
        for (int step = 0; step < 12 && stored < CUndoEngine::kMaxGroups - 1; ++step) {
            const int rows = table->getRowNum();
            const int row = static_cast<int>(random() % static_cast<unsigned>(rows));
            const int cols = table->getNthCellList(row)->getTotalCellNum();
            const int col = static_cast<int>(random() % static_cast<unsigned>(cols));
            MarkOnly(table, row, col);
            int done = 0;
            switch (random() % 5) {
                case 0: done = Engine().resizeCellWithCtrlKey(nullptr, random() % 2 != 0 ? kLeft : kRight); break;
                case 1: done = SetBorders(); break;
                case 2: done = Engine().changeTableAttr(CTableEngine::kQuickFillColour, kRed); break;
                case 3: done = Engine().splitCell(1 + static_cast<int>(random() % 2), 2, 0); break;
                default: done = Engine().pasteCellsFromDataXfer(doc, source); break;
            }
            stored += done != 0 ? 1 : 0;
            // Settled as the view leaves it after a command: the queued cells fitted.
            Engine().adjustVerticalRedrawTable(0, 1);
            Engine().setCurTableData(table->m_nTableID);
        }
        const std::string last = dump();
        ASSERT_EQ(History().undoStack.count(), stored);
        while (History().isUndoAvailable() != 0) {
            ASSERT_EQ(Undo(), 1);
        }
        EXPECT_EQ(dump(), first);
        while (History().isRedoAvailable() != 0) {
            ASSERT_EQ(Redo(), 1);
        }
        Engine().setCurTableData(table->m_nTableID);
        EXPECT_EQ(dump(), last);
        History().resetUndoData();
        ReleaseEngine();
        while (!frameIds.empty()) {
            doc->frameList.remove(doc->frameList.getFrame(frameIds.back()));
            frameIds.pop_back();
        }
    }
}

// A record whose table has gone fails and changes nothing; the history is the caller's
// to reset.
TEST_F(TableUndoRecords, ARecordWhoseTableIsGoneFails)
{
    CBTable* table = Grid(2, 2);
    Mark(table, Block(1, 1));
    ASSERT_EQ(SetBorders(), 1);
    MarkOnly(table, 0, 0);
    ASSERT_EQ(Engine().resizeCellWithCtrlKey(nullptr, kRight), 1);
    ReleaseEngine();
    doc->frameList.remove(doc->frameList.getFrame(frameIds.back()));
    EXPECT_EQ(Undo(), 0);
    EXPECT_EQ(History().undoStack.count(), 2) << "a failed run leaves the entry in place";
}

// With the application's undo off nothing is recorded.
TEST_F(TableUndoRecords, NothingIsRecordedWithUndoOff)
{
    CBTable* table = Grid(2, 2);
    AppStatic().noUndo = 1;
    Mark(table, Block(2, 2));
    ASSERT_EQ(SetBorders(), 1);
    MarkOnly(table, 0, 0);
    ASSERT_EQ(Engine().resizeCellWithCtrlKey(nullptr, kRight), 1);
    AppStatic().noUndo = 0;
    EXPECT_EQ(History().isUndoAvailable(), 0);
}

// Each heap request refused in turn, while the command records, while its undo runs and
// while its redo runs: the table is whole, a refused step changes nothing, and the history
// either undoes to the state before the command or is empty.
TEST_F(TableUndoRecords, ARefusedRequestLeavesTheHistoryIntactOrEmpty)
{
    struct Case {
        const char* what;
        std::function<std::string(const CBTable*)> dump;
        std::function<void(TableUndoRecords&, CBTable*)> mark;
        std::function<int(TableUndoRecords&)> run;
    };
    const Case cases[] = {
        {"borders", &TableUndoRecords::Looks, [](TableUndoRecords& t, CBTable* table) { t.Mark(table, Block(2, 2)); },
         [](TableUndoRecords& t) { return t.SetBorders(); }},
        {"resize", &TableUndoRecords::Sizes, [](TableUndoRecords& t, CBTable* table) { t.MarkOnly(table, 0, 0); },
         [](TableUndoRecords& t) { return t.Engine().resizeCellWithCtrlKey(nullptr, kRight); }},
        {"split", &TableUndoRecords::Sizes, [](TableUndoRecords& t, CBTable* table) { t.MarkOnly(table, 1, 1); },
         [](TableUndoRecords& t) { return t.Engine().splitCell(2, 2, 0); }},
        {"paste", &TableUndoRecords::Texts,
         [](TableUndoRecords& t, CBTable* table) {
             Label(table);
             t.pasteSource = t.Source();
             t.Mark(table, Block(2, 2, 1, 1));
         },
         [](TableUndoRecords& t) { return t.Engine().pasteCellsFromDataXfer(t.Document(), t.pasteSource); }},
    };
    enum Phase { kCommand, kUndo, kRedo };
    const char* const phaseNames[] = {" (command)", " (undo)", " (redo)"};
    for (const Case& c : cases) {
        for (const Phase phase : {kCommand, kUndo, kRedo}) {
            SCOPED_TRACE(std::string(c.what) + phaseNames[phase]);
            CBTable* table = nullptr;
            std::string before;
            std::string after;
            int result = -1;
            base_testing::FailureSweep sweep;
            sweep.prepare = [&] {
                table = Grid(3, 3);
                c.mark(*this, table);
                before = c.dump(table);
                if (phase != kCommand) {
                    ASSERT_EQ(c.run(*this), 1);
                    after = c.dump(table);
                }
                if (phase == kRedo) {
                    ASSERT_EQ(Undo(), 1);
                }
                result = -1;
            };
            sweep.operation = [&] { result = phase == kCommand ? c.run(*this) : phase == kUndo ? Undo() : Redo(); };
            sweep.check = [&] {
                Tqcontext.fatalErrorPending = 0;
                table_testing::ExpectWhole(table);
                if (phase == kUndo && result == 0) {
                    EXPECT_EQ(c.dump(table), after) << "a refused undo changed the table";
                }
                if (phase == kRedo) {
                    EXPECT_EQ(c.dump(table), result == 1 ? after : before) << "redo gave " << result;
                    if (result == 0 && History().isRedoAvailable() != 0) {
                        ASSERT_EQ(Redo(), 1);
                        EXPECT_EQ(c.dump(table), after) << "the redo kept after a refusal";
                    }
                }
                if (History().isUndoAvailable() != 0) {
                    ASSERT_EQ(Undo(), 1);
                    EXPECT_EQ(c.dump(table), before);
                }
                EXPECT_EQ(History().isUndoAvailable(), 0);
            };
            sweep.release = [&] {
                History().resetUndoData();
                ReleaseEngine();
                while (!frameIds.empty()) {
                    doc->frameList.remove(doc->frameList.getFrame(frameIds.back()));
                    frameIds.pop_back();
                }
            };
            // Once through first, so that the history's stacks and the engine's records
            // have the room they keep between commands.
            sweep.prepare();
            if (phase == kCommand) {
                ASSERT_EQ(c.run(*this), 1);
            }
            if (phase != kRedo) {
                ASSERT_EQ(Undo(), 1);
            }
            ASSERT_EQ(Redo(), 1);
            sweep.release();
            EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        }
    }
}

}  // namespace
