// Marked table cells copied through the engine's clipboard and pasted over other marked
// cells: the texts land cell for cell, one undo step gives the stream back byte for byte;
// a locked marking or no marking pastes nothing.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"
#include "table_engine_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/tables/table_undo_records.h"

namespace wordproc_testing {
namespace {

class PasteCells : public TableEngineView {
protected:
    void TearDown() override
    {
        AppStatic().clipboard.reset();
        TableEngineView::TearDown();
    }
    // The page stream and the UTF-16 text export, side by side.
    std::string Saved()
    {
        const std::string path = folder.path() + "/cells.txt";
        EXPECT_EQ(doc->doExportText(BString::fromLatin1(path.c_str())), 1);
        std::ifstream in(path, std::ios::binary);
        return Stream() + "\n--text--\n" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every cell's text, a row a line.
    static std::string Texts(const CFrame* table)
    {
        std::string out;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                out += Utf8(Text(Cell(table, r, c))) + (c < 3 ? " " : "\n");
            }
        }
        return out;
    }

    base_testing::ScratchFolder folder;
};

TEST_F(PasteCells, CopiedCellsLandOverTheMarkedOnesInOneStep)
{
    ShowBody();
    CFrame* table = Table(3, 4);
    MarkBlock(table, 0, 0, 0, 1);
    ASSERT_EQ(te().cellMarkState, 1);
    ASSERT_EQ(e().OnEditCopy(), 1);
    ASSERT_EQ(AppStatic().clipboard->kind, CDataTransfer::kCopiedCells);
    BArray<uint16_t> text;
    ASSERT_EQ(AppStatic().clipboard->extractText(text), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.count()), u"r0c0\tr0c1\r\n")
        << "cells apart by a tab, rows ended by CR LF";
    MarkBlock(table, 2, 2, 2, 3);
    undo().resetUndoData();
    const std::string before = Texts(table);
    ASSERT_EQ(e().OnEditPaste(&painter, nullptr, 0, 0), 1);
    EXPECT_EQ(Text(Cell(table, 2, 2)), u"r0c0");
    EXPECT_EQ(Text(Cell(table, 2, 3)), u"r0c1");
    EXPECT_EQ(Text(Cell(table, 0, 0)), u"r0c0") << "the source stays";
    const std::string after = Texts(table);
    ASSERT_EQ(e().OnUndo(&painter), 1);
    EXPECT_EQ(Texts(table), before);
    ASSERT_EQ(e().OnRedo(&painter), 1);
    EXPECT_EQ(Texts(table), after);
}

// Every heap request of a cell paste refused in turn: the cells are pasted whole, or every
// cell keeps its text and the history stays empty; nothing leaks.
TEST_F(PasteCells, ARefusedRequestAtEachStepOfACellPasteLosesNothing)
{
    ShowBody();
    CFrame* table = Table(3, 4);
    MarkBlock(table, 0, 0, 0, 1);
    ASSERT_EQ(e().OnEditCopy(), 1);
    const std::string before = Texts(table);
    for (long n = 1;; ++n) {
        MarkBlock(table, 2, 2, 2, 3);
        undo().resetUndoData();
        rt::RefuseHeapPoolRequest(n);
        const int pasted = FennikEscapePoint(0, [&] { return e().OnEditPaste(&painter, nullptr, 0, 0); });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        if (pasted == 0) {
            EXPECT_EQ(Texts(table), before) << "request " << n;
            EXPECT_EQ(undo().isUndoAvailable(), 0) << "request " << n;
        } else {
            EXPECT_EQ(Text(Cell(table, 2, 2)), u"r0c0") << "request " << n;
            EXPECT_EQ(Text(Cell(table, 2, 3)), u"r0c1") << "request " << n;
        }
        if (!refused) {
            ASSERT_EQ(pasted, 1);
            break;
        }
        if (pasted != 0) {
            // The next request starts from the cells as they were: by undo, or, when the
            // refusal cost the record (the history is then cleared), on a new table.
            if (undo().isUndoAvailable() != 0) {
                ASSERT_EQ(e().OnUndo(&painter), 1) << "request " << n;
            } else {
                ShowBody();
                table = Table(3, 4);
                MarkBlock(table, 0, 0, 0, 1);
                ASSERT_EQ(e().OnEditCopy(), 1);
            }
            ASSERT_EQ(Texts(table), before) << "request " << n;
        }
    }
}

// A cell paste over marked cells undone and redone, twice: the page stream and the text
// export come back byte for byte each way.
TEST_F(PasteCells, UndoAndRedoGiveTheStreamAndTheTextExportBack)
{
    ShowBody();
    CFrame* table = Table(3, 4);
    Settle(table);
    MarkBlock(table, 0, 0, 1, 1);
    ASSERT_EQ(e().OnEditCopy(), 1);
    MarkBlock(table, 1, 2, 2, 3);
    undo().resetUndoData();
    const std::string before = Saved();
    ASSERT_EQ(e().OnEditPaste(&painter, nullptr, 0, 0), 1);
    const std::string after = Saved();
    ASSERT_NE(after, before);
    ASSERT_EQ(Text(Cell(table, 2, 3)), u"r1c1");
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(e().OnUndo(&painter), 1);
        EXPECT_EQ(Saved(), before) << "undo, round " << round;
        ASSERT_EQ(e().OnRedo(&painter), 1);
        EXPECT_EQ(Saved(), after) << "redo, round " << round;
    }
}

// Delete over marked cells empties their texts in one step; undone and redone, twice, the
// page stream and the text export come back byte for byte. A locked cell in the marking
// keeps every text.
TEST_F(PasteCells, DeletingMarkedCellsUndoesAndRedoesWhole)
{
    ShowBody();
    CFrame* table = Table(3, 4);
    Settle(table);
    MarkBlock(table, 1, 1, 2, 2);
    undo().resetUndoData();
    const std::string texts = Texts(table);
    const std::string before = Saved();
    ASSERT_EQ(e().OnEditClear(&painter), 1);
    EXPECT_EQ(Texts(table), "r0c0 r0c1 r0c2 r0c3\nr1c0   r1c3\nr2c0   r2c3\n");
    ASSERT_EQ(undo().undoStack.count(), 1);
    EXPECT_EQ(undo().undoStack.peek()->kind, kUndoClearCellText);
    const std::string after = Saved();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(e().OnUndo(&painter), 1);
        EXPECT_EQ(Saved(), before) << "undo, round " << round;
        EXPECT_EQ(Texts(table), texts);
        ASSERT_EQ(e().OnRedo(&painter), 1);
        EXPECT_EQ(Saved(), after) << "redo, round " << round;
    }
    ASSERT_EQ(e().OnUndo(&painter), 1);
    MarkBlock(table, 0, 0, 0, 1);
    Cell(table, 0, 1)->m_flags |= CBCell::kLocked;
    EXPECT_EQ(e().OnEditClear(&painter), 0);
    EXPECT_EQ(Texts(table), texts);
}

// Text pasted over marked cells, the engine's own and the platform's: the marked cells lose
// their texts and the text goes into the first of them. Undo all gives the stream and the
// text export back byte for byte, redo all the pasted ones; over a locked cell nothing.
TEST_F(PasteCells, TextPastedOverMarkedCellsGoesIntoTheFirst)
{
    ShowBody();
    CFrame* table = Table(3, 4);
    Settle(table);
    const std::u16string platform = u"pf";
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "the engine's text" : "platform text");
        std::u16string text = platform;
        if (native) {
            CLine* body = FirstLineOfPage(1);
            caret().update(body, 0, CCaret::kCaret, 0, 0);
            CCharPos anchor;
            ASSERT_EQ(anchor.setCharPos(doc, body->getFrame(), body, 3), 1);
            ASSERT_EQ(caret().selectFrom(anchor), 1);
            ASSERT_EQ(e().OnEditCopy(), 1);
            BArray<uint16_t> copied;
            ASSERT_EQ(AppStatic().clipboard->extractText(copied), 1);
            text.assign(reinterpret_cast<const char16_t*>(copied.data()), copied.count());
        }
        caret().setCaretStatus(CCaret::kNone);
        MarkBlock(table, 2, 2, 2, 3);
        undo().resetUndoData();
        const std::string texts = Texts(table);
        const std::string before = Saved();
        const auto paste = [&] {
            return native ? e().OnEditPaste(&painter, nullptr, 0, 0)
                          : e().OnEditPaste(&painter, reinterpret_cast<const uint16_t*>(platform.data()), 0,
                                            static_cast<int>(platform.size()));
        };
        ASSERT_EQ(paste(), 1);
        EXPECT_EQ(Text(Cell(table, 2, 2)), text);
        EXPECT_EQ(Text(Cell(table, 2, 3)), u"") << "the other marked cell cleared";
        EXPECT_EQ(Text(Cell(table, 1, 2)), u"r1c2");
        EXPECT_EQ(caret().status, CCaret::kCaret);
        EXPECT_EQ(caret().line->getFrame(), Cell(table, 2, 2)->m_pFrame);
        const std::string after = Saved();
        while (undo().isUndoAvailable() != 0) {
            ASSERT_EQ(e().OnUndo(&painter), 1);
        }
        EXPECT_EQ(Saved(), before);
        EXPECT_EQ(Texts(table), texts);
        while (undo().isRedoAvailable() != 0) {
            ASSERT_EQ(e().OnRedo(&painter), 1);
        }
        EXPECT_EQ(Saved(), after);
        while (undo().isUndoAvailable() != 0) {
            ASSERT_EQ(e().OnUndo(&painter), 1);
        }
        caret().setCaretStatus(CCaret::kNone);
        MarkBlock(table, 2, 2, 2, 3);
        Cell(table, 2, 3)->m_flags |= CBCell::kLocked;
        EXPECT_EQ(paste(), 0) << "a locked cell in the marking";
        EXPECT_EQ(Texts(table), texts);
        Cell(table, 2, 3)->m_flags &= static_cast<uint8_t>(~CBCell::kLocked);
    }
}

// Copied cells pasted over a marking that holds a locked cell paste nothing. (With nothing
// marked they paste as a table of their own: PasteTables.)
TEST_F(PasteCells, OverALockedMarkingNothingIsPasted)
{
    ShowBody();
    CFrame* table = Table(3, 4);
    MarkBlock(table, 0, 0, 0, 1);
    ASSERT_EQ(e().OnEditCopy(), 1);
    const std::string before = Stream();
    MarkBlock(table, 1, 1, 1, 2);
    Cell(table, 1, 2)->m_flags |= CBCell::kLocked;
    EXPECT_EQ(e().OnEditPaste(&painter, nullptr, 0, 0), 0);
    EXPECT_TRUE(Stream() == before);
}

}  // namespace
}  // namespace wordproc_testing
