// A table copied as an object, or copied cells with no marking to land on, pasted as a table
// of its own: a new table id, new frame ids for its cells, the texts cell for cell; undo and
// redo give the page stream and the text export back byte for byte; a refused request at any
// step pastes the whole table or nothing.
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "scratch_folder.h"
#include "table_engine_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"

namespace wordproc_testing {
namespace {

class PasteTables : public TableEngineView {
protected:
    void TearDown() override
    {
        AppStatic().clipboard.reset();
        doc->frameSet.removeAll(0);
        TableEngineView::TearDown();
    }
    // The source table laid out as the engine lays it after a command (see PasteCells).
    CFrame* SettledTable()
    {
        ShowBody();
        CFrame* table = Table(3, 4, te().createNewTableID());
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                te().queueArrangeCell(Cell(table, r, c));
            }
        }
        te().adjustVerticalRedrawTable(1, 1);
        te().relayoutTable(TableOf(table));
        return table;
    }
    // No caret, no marking, no selected frame: a paste floats its objects on the page.
    void NothingChosen()
    {
        te().setCellMark(0);
        te().removeAllMarkingFrameSets(nullptr);
        doc->frameSet.removeAll(0);
        e().caret.init();
    }
    std::vector<CFrame*> Tables() const
    {
        std::vector<CFrame*> out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f->m_nType == CFrame::kTable) {
                out.push_back(f);
            }
        }
        return out;
    }
    // The cells' texts, a row a line.
    static std::string Texts(const CFrame* table)
    {
        std::string out;
        for (const CCellList* row = TableOf(table)->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                out += Utf8(Text(cell)) + (cell->m_pNext != nullptr ? " " : "\n");
            }
        }
        return out;
    }
    static std::vector<int32_t> CellFrameIds(const CFrame* table)
    {
        std::vector<int32_t> ids;
        for (const CCellList* row = TableOf(table)->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                ids.push_back(cell->m_pFrame != nullptr ? cell->m_pFrame->m_nID : 0);
            }
        }
        return ids;
    }
    std::string Saved()
    {
        const std::string path = folder.path() + "/tables.txt";
        EXPECT_EQ(doc->doExportText(BString::fromLatin1(path.c_str())), 1);
        std::ifstream in(path, std::ios::binary);
        return Stream() + "\n--text--\n" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The pasted table is one of its own: another table id, frame ids that no other frame
    // of the document holds, and the source's texts.
    void ExpectTableOfItsOwn(const CFrame* source, const CFrame* pasted, const std::string& texts)
    {
        ASSERT_NE(pasted, nullptr);
        EXPECT_NE(pasted, source);
        EXPECT_NE(TableOf(pasted)->m_nTableID, TableOf(source)->m_nTableID);
        EXPECT_EQ(TableOf(pasted)->m_pFrame, pasted);
        std::set<int32_t> ids;
        for (const CFrame* t : Tables()) {
            ids.insert(t->m_nID);
            for (int32_t id : CellFrameIds(t)) {
                EXPECT_NE(id, 0);
                EXPECT_TRUE(ids.insert(id).second) << "frame id " << id << " twice";
            }
        }
        for (const CCellList* row = TableOf(pasted)->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                EXPECT_EQ(cell->m_pFrame->m_pPage, pasted->m_pPage) << "a cell stands on its table's page";
            }
        }
        EXPECT_EQ(Texts(pasted), texts);
    }
    void UndoRedoTwice(const std::string& before, const std::string& after)
    {
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(e().OnUndo(&painter), 1) << "round " << round;
            EXPECT_EQ(Saved(), before) << "undo, round " << round;
            ASSERT_EQ(e().OnRedo(&painter), 1) << "round " << round;
            EXPECT_EQ(Saved(), after) << "redo, round " << round;
        }
    }

    base_testing::ScratchFolder folder;
};

TEST_F(PasteTables, ASelectedTableCopiedPastesAsATableOfItsOwn)
{
    CFrame* table = SettledTable();
    NothingChosen();
    ASSERT_EQ(doc->frameSet.insertAtTail(table), 1);
    ASSERT_EQ(e().OnEditCopy(), 1);
    ASSERT_EQ(AppStatic().clipboard->kind, CDataTransfer::kCopiedFrames);
    NothingChosen();
    undo().resetUndoData();
    const std::string before = Saved();
    ASSERT_EQ(e().OnEditPaste(&painter, nullptr, 0, 0), 1);
    ASSERT_EQ(Tables().size(), 2u);
    ExpectTableOfItsOwn(table, Tables().back(), Texts(table));
    // Pasted twice: each paste is a table of its own.
    NothingChosen();
    ASSERT_EQ(e().OnEditPaste(&painter, nullptr, 0, 0), 1);
    ASSERT_EQ(Tables().size(), 3u);
    ExpectTableOfItsOwn(Tables()[1], Tables().back(), Texts(table));
    const std::string after = Saved();
    ASSERT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(e().OnUndo(&painter), 1);
        ASSERT_EQ(e().OnUndo(&painter), 1);
        EXPECT_EQ(Tables().size(), 1u);
        EXPECT_EQ(Saved(), before) << "undo all, round " << round;
        ASSERT_EQ(e().OnRedo(&painter), 1);
        ASSERT_EQ(e().OnRedo(&painter), 1);
        EXPECT_EQ(Saved(), after) << "redo all, round " << round;
    }
}

TEST_F(PasteTables, CopiedCellsWithNothingMarkedPasteAsATable)
{
    CFrame* table = SettledTable();
    MarkBlock(table, 1, 1, 2, 2);
    ASSERT_EQ(e().OnEditCopy(), 1);
    ASSERT_EQ(AppStatic().clipboard->kind, CDataTransfer::kCopiedCells);
    NothingChosen();
    undo().resetUndoData();
    const std::string before = Saved();
    const std::string sourceTexts = Texts(table);
    ASSERT_EQ(e().OnEditPaste(&painter, nullptr, 0, 0), 1);
    ASSERT_EQ(Tables().size(), 2u);
    ExpectTableOfItsOwn(table, Tables().back(), "r1c1 r1c2\nr2c1 r2c2\n");
    EXPECT_EQ(Texts(table), sourceTexts) << "the source table stays";
    UndoRedoTwice(before, Saved());
}

// Copied cells with no marking to land on are not put into a cell as a table inside it: with
// the caret in a cell's text the paste does nothing.
TEST_F(PasteTables, CopiedCellsWithTheCaretInACellPasteNothing)
{
    CFrame* table = SettledTable();
    MarkBlock(table, 1, 1, 2, 2);
    ASSERT_EQ(e().OnEditCopy(), 1);
    ASSERT_EQ(AppStatic().clipboard->kind, CDataTransfer::kCopiedCells);
    NothingChosen();
    e().caret.update(Cell(table, 0, 0)->m_pFrame->getFirstLine(), 0, CCaret::kCaret, 1, 0);
    undo().resetUndoData();
    const std::string before = Saved();
    const int frames = doc->frameList.count();
    EXPECT_EQ(e().OnEditPaste(&painter, nullptr, 0, 0), 0);
    EXPECT_EQ(Tables().size(), 1u);
    EXPECT_EQ(doc->frameList.count(), frames);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(undo().undoStack.count(), 0);
}

// Every heap request of a table paste refused in turn, answered with null and unwound by the
// engine's stop: the whole table is pasted, or the document, its frames and the history are
// as they were; nothing leaks.
TEST_F(PasteTables, ARefusedRequestAtEachStepPastesTheWholeTableOrNothing)
{
    CFrame* table = SettledTable();
    NothingChosen();
    ASSERT_EQ(doc->frameSet.insertAtTail(table), 1);
    ASSERT_EQ(e().OnEditCopy(), 1);
    NothingChosen();
    undo().resetUndoData();
    const std::string before = Saved();
    const std::string texts = Texts(table);
    int pasted = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { pasted = 0; };
    sweep.operation = [&] { pasted = e().OnEditPaste(&painter, nullptr, 0, 0); };
    sweep.check = [&] {
        const size_t tables = Tables().size();
        if (tables == 2) {
            ExpectTableOfItsOwn(table, Tables().back(), texts);
            EXPECT_EQ(undo().undoStack.count(), 1) << "a table kept is recorded";
        } else {
            EXPECT_EQ(tables, 1u);
            EXPECT_EQ(pasted, 0);
            EXPECT_EQ(Saved(), before);
            EXPECT_EQ(undo().undoStack.count(), 0);
        }
    };
    sweep.release = [&] {
        if (Tables().size() == 2) {
            ASSERT_EQ(e().OnUndo(&painter), 1);
        }
        undo().resetUndoData();
        NothingChosen();
        EXPECT_EQ(Saved(), before);
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 10);
}

}  // namespace
}  // namespace wordproc_testing
