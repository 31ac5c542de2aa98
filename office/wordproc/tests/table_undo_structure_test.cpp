// Undo and redo of the structural table commands: deleted and inserted rows and columns and
// merged cells give back the same cells in the same places with their sizes, looks and
// texts; every heap request refused in turn while the command records, while it is undone
// and while it is redone leaves the table whole and the history usable or empty.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "table_cells.h"
#include "table_fixture.h"
#include "table_undo_fixture.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace {

using table_testing::At;
using table_testing::Block;

class TableUndoStructure : public table_undo_testing::UndoFixture {
public:
    // A merge made beforehand, outside the history: a cell spanning rows or columns.
    void Span(CBTable* table, const std::vector<table_testing::Cell>& cells)
    {
        Mark(table, cells);
        ASSERT_EQ(Engine().mergeCell(), 1);
        History().resetUndoData();
        Settle(table);
    }
    // As the view leaves the table after a command: the queued cells fitted, the table
    // current again.
    void Settle(CBTable* table)
    {
        Engine().adjustVerticalRedrawTable(0, 1);
        Engine().setCurTableData(table->m_nTableID);
    }
    void Caret(CBTable* table, int row, int col) { ASSERT_EQ(Engine().caretGotoCell(At(table, row, col)), 1); }
    void Release()
    {
        History().resetUndoData();
        ReleaseEngine();
        while (!frameIds.empty()) {
            doc->frameList.remove(doc->frameList.getFrame(frameIds.back()));
            frameIds.pop_back();
        }
    }
};

using T = TableUndoStructure;

struct Case {
    const char* what;
    int rows, columns;
    std::function<void(T&, CBTable*)> setUp;
    std::function<int(T&)> run;
};

// Labelled cells, the first cell bordered and filled (looks must come back with the cells).
void Dressed(T& t, CBTable* table)
{
    T::Label(table);
    t.Mark(table, Block(1, 1));
    ASSERT_EQ(t.SetBorders(), 1);
    t.History().resetUndoData();
}

// The cell's text taken away but for its paragraph mark.
void Clear(CBCell* cell)
{
    CLine* line = cell->m_pFrame->getFirstLine();
    while (line->getCharNum() > 1) {
        line->charSets()->RemoveAt(0);
    }
}

int DeleteRows(T& t) { return t.Engine().deleteCell(0); }
int DeleteColumns(T& t) { return t.Engine().deleteCell(1); }
int Merge(T& t) { return t.Engine().mergeCell(); }
std::function<int(T&)> Insert(int kind)
{
    return [kind](T& t) { return t.Engine().insertCell(kind, 1); };
}
std::function<int(T&)> Resize(int key)
{
    return [key](T& t) { return t.Engine().resizeCellWithCtrlKey(nullptr, key); };
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"two middle rows beside a cell spanning them", 4, 3,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             t.Span(table, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
             t.Mark(table, Block(2, 2, 1, 0));
         },
         DeleteRows},
        {"the caret's row", 3, 3,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             t.Caret(table, 1, 1);
         },
         DeleteRows},
        {"a heading row", 4, 2,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             table->m_nHeadingRows = 2;
             t.Mark(table, Block(1, 2, 1, 0));
         },
         DeleteRows},
        {"a marked column", 3, 3,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             t.Mark(table, Block(3, 1, 0, 1));
         },
         DeleteColumns},
        {"two columns under a cell spanning them", 3, 4,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             t.Span(table, {{0, 1}, {0, 2}, {0, 3}});
             t.Mark(table, {{1, 2}, {1, 3}, {2, 2}, {2, 3}});
         },
         DeleteColumns},
        {"two columns to the left", 2, 3,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             t.Mark(table, Block(2, 2, 0, 0));
         },
         Insert(CTableEngine::kInsertColumnsLeft)},
        {"a column right of the caret", 2, 3,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             t.Caret(table, 0, 1);
         },
         Insert(CTableEngine::kInsertColumnsRight)},
        {"two rows above", 3, 2,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             t.Mark(table, Block(2, 1, 1, 0));
         },
         Insert(CTableEngine::kInsertRowsAbove)},
        {"a row below, inside a cell spanning rows", 3, 2,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             t.Span(table, {{0, 0}, {1, 0}});
             t.Caret(table, 0, 1);
         },
         Insert(CTableEngine::kInsertRowsBelow)},
        {"a 2 x 2 block with texts", 3, 3,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             t.Mark(table, Block(2, 2, 1, 1));
         },
         Merge},
        {"a row into an empty first cell", 2, 3,
         [](T& t, CBTable* table) {
             Dressed(t, table);
             Clear(At(table, 0, 0));
             Clear(At(table, 0, 2));
             // The merged cell's empty paragraph marked apart, so that it must come back.
             At(table, 0, 0)->m_pFrame->getFirstLine()->m_nParaAttrID = 3;
             t.Mark(table, Block(1, 3));
         },
         Merge},
        {"empty cells over two rows", 3, 2, [](T& t, CBTable* table) { t.Mark(table, Block(2, 2)); }, Merge},
    };
    return cases;
}

// Undo gives back the same cells in their rows, with every size, look and text, and the
// heading rows; redo the edited table; twice over.
TEST_F(TableUndoStructure, EachCommandIsUndoneCellForCellAndRedone)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        CBTable* table = Grid(c.rows, c.columns);
        c.setUp(*this, table);
        const std::string before = Whole(table);
        ASSERT_EQ(c.run(*this), 1);
        Settle(table);
        const std::string after = Whole(table);
        ASSERT_NE(after, before);
        ASSERT_EQ(History().undoStack.count(), 1);
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(Undo(), 1);
            table_testing::ExpectWhole(table);
            EXPECT_EQ(Whole(table), before);
            ASSERT_EQ(Redo(), 1);
            table_testing::ExpectWhole(table);
            Settle(table);
            EXPECT_EQ(Whole(table), after);
        }
        Release();
    }
}

// A table anchored in a cell goes with that cell when an undo or a redo moves it: deleting
// or inserting rows above the cell or columns left of it, or resizing them, and undoing,
// gives the nested table back its place in its cell.
TEST_F(TableUndoStructure, AnObjectAnchoredInACellGoesBackAndForthWithIt)
{
    struct Row {
        const char* what;
        std::function<int(T&)> run;
    };
    const std::vector<Row> rows = {
        {"rows deleted above", DeleteRows},
        {"columns deleted left", DeleteColumns},
        {"rows inserted above", Insert(CTableEngine::kInsertRowsAbove)},
        {"columns inserted left", Insert(CTableEngine::kInsertColumnsLeft)},
        {"the first row made taller", Resize(table_undo_testing::kDown)},
        {"the first column made wider", Resize(table_undo_testing::kRight)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CBTable* table = Grid(3, 3);
        CBCell* holder = At(table, 2, 2);
        CFrame* nested = wordproc_testing::InlineTable(doc, holder->m_pFrame->getFirstLine(), 1, 1, 400, 300, 0);
        ASSERT_NE(nested, nullptr);
        frameIds.push_back(static_cast<uint16_t>(nested->m_nID));
        Engine().queueArrangeCell(holder);  // the cell's text laid out, the table placed in it
        Settle(table);
        const BRect before = nested->m_rcFrame;
        ASSERT_GE(before.left, holder->left());
        ASSERT_GE(before.top, holder->top());
        MarkOnly(table, 0, 0);
        ASSERT_EQ(row.run(*this), 1);
        Settle(table);
        const BRect after = nested->m_rcFrame;
        ASSERT_NE(after.left == before.left && after.top == before.top, true) << "the command left it in place";
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(Undo(), 1);
            EXPECT_EQ(nested->m_rcFrame, before) << "round " << round;
            ASSERT_EQ(Redo(), 1);
            Settle(table);
            EXPECT_EQ(nested->m_rcFrame, after) << "round " << round;
        }
        Release();
    }
}

// After undo the marking or the caret stands where it stood before the command.
TEST_F(TableUndoStructure, UndoPutsTheMarkingOrTheCaretBack)
{
    CBTable* table = Grid(3, 3);
    Mark(table, Block(2, 2, 1, 1));
    ASSERT_EQ(Engine().mergeCell(), 1);
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(Engine().cellMarkState, 1);
    EXPECT_EQ(Engine().markFrameSets.size(), 2u);
    Release();

    table = Grid(3, 3);
    Caret(table, 2, 1);
    ASSERT_EQ(Engine().deleteCell(0), 1);
    ASSERT_EQ(Undo(), 1);
    EXPECT_EQ(Engine().cellMarkState, 0);
    EXPECT_EQ(Engine().getCellOfCaret(), At(table, 2, 1));
}

// A record whose table is gone, or whose cells the table no longer holds, fails and changes
// nothing.
TEST_F(TableUndoStructure, ARecordThatNoLongerMatchesItsTableFails)
{
    CBTable* table = Grid(3, 3);
    Mark(table, Block(1, 3, 1, 0));
    ASSERT_EQ(Engine().deleteCell(0), 1);
    // The table's cells taken apart behind the history's back: a cell the record names is gone.
    CBCell* last = table->getLastCellList()->getLastCell();
    const std::string whole = Whole(table);
    table_testing::ReleaseEngineRecords(Engine());
    last->m_pRow->removeCell(last);
    delete last;
    const std::string broken = Whole(table);
    EXPECT_EQ(Undo(), 0);
    EXPECT_EQ(Whole(table), broken);
    EXPECT_NE(broken, whole);
    EXPECT_EQ(History().undoStack.count(), 1) << "a failed run leaves the entry in place";
    History().resetUndoData();
    ReleaseEngine();
    doc->frameList.remove(doc->frameList.getFrame(frameIds.back()));
    frameIds.pop_back();
    EXPECT_EQ(Undo(), 0);
}

// Deleting every row deletes the table, which no record brings back: the records before it,
// which name the table, go with it rather than fail on every undo.
TEST_F(TableUndoStructure, DeletingTheWholeTableEmptiesTheHistory)
{
    CBTable* table = Grid(2, 2);
    Mark(table, Block(1, 1));
    ASSERT_EQ(SetBorders(), 1);
    ASSERT_EQ(History().isUndoAvailable(), 1);
    Mark(table, Block(2, 2));
    ASSERT_EQ(Engine().deleteCell(0), 1);
    EXPECT_EQ(History().isUndoAvailable(), 0);
    EXPECT_EQ(History().isRedoAvailable(), 0);
}

// Each heap request refused in turn, while the command records, while it is undone and while
// it is redone: the table is whole; a refused step changed nothing; and what the history
// keeps undoes to the table before the command (or the history is empty). The sweep's own
// count shows nothing leaked or was freed twice.
TEST_F(TableUndoStructure, ARefusedRequestLeavesTheTableWholeAndTheHistoryUsable)
{
    enum Phase { kCommand, kUndo, kRedo };
    for (const Case& c : Cases()) {
        for (const Phase phase : {kCommand, kUndo, kRedo}) {
            SCOPED_TRACE(std::string(c.what) + (phase == kCommand ? " (command)"
                                                : phase == kUndo  ? " (undo)"
                                                                  : " (redo)"));
            CBTable* table = nullptr;
            std::string before;
            std::string standing;  // the table the refused step started from
            int result = -1;
            base_testing::FailureSweep sweep;
            sweep.prepare = [&] {
                table = Grid(c.rows, c.columns);
                c.setUp(*this, table);
                before = Whole(table);
                if (phase != kCommand) {
                    ASSERT_EQ(c.run(*this), 1);
                    Settle(table);
                }
                if (phase == kRedo) {
                    ASSERT_EQ(Undo(), 1);
                }
                standing = Whole(table);
                result = -1;
            };
            sweep.operation = [&] { result = phase == kCommand ? c.run(*this) : phase == kUndo ? Undo() : Redo(); };
            sweep.check = [&] {
                Tqcontext.fatalErrorPending = 0;
                table_testing::ExpectWhole(table);
                if (phase != kCommand && result == 0) {
                    EXPECT_EQ(Whole(table), standing) << "a refused step changed the table";
                }
                if (phase == kRedo && result == 0 && History().isRedoAvailable() != 0) {
                    EXPECT_EQ(Redo(), 1) << "a kept entry could not be redone";
                }
                while (History().isUndoAvailable() != 0) {
                    ASSERT_EQ(Undo(), 1);
                }
                if (History().undoStack.count() == 0 && History().redoStack.count() > 0) {
                    EXPECT_EQ(Whole(table), before);
                }
            };
            sweep.release = [&] { Release(); };
            // Once through first, so that the history's stacks and the engine's records
            // have the room they keep between commands.
            sweep.prepare();
            if (phase == kCommand) {
                ASSERT_EQ(c.run(*this), 1);
            }
            if (phase == kRedo) {
                ASSERT_EQ(Redo(), 1);
            }
            ASSERT_EQ(Undo(), 1);
            ASSERT_EQ(Redo(), 1);
            sweep.release();
            // A sample in CI, the first request and the last stride's always among it;
            // VORN_EVERY_CASE names TableUndoStructureRefusals for every request.
            sweep.sample = std::string("TableUndoStructureRefusals/") + c.what + "/" + std::to_string(phase);
            sweep.stride = 3;
            sweep.kept = {1};
            EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        }
    }
}

}  // namespace
