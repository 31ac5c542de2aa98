// The commands on the selected objects and the caret's paragraph: the stacking order (undone
// as one step), a resize to millimetres, entering a table's text, the line-spacing step, and
// their refusals without a selection or a caret.
#include <gtest/gtest.h>

#include <string>

#include "floating_frame_maker.h"
#include "painter/document_globals.h"
#include "painter/word_editor_objects.h"
#include "painter/word_editor_tables.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/draw_unit.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/tables/table.h"
#include "wordproc/undo_engine.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

class WordEditorObjects : public WordEditorTest {
protected:
    void TearDown() override
    {
        if (doc != nullptr) {
            doc->frameSet.removeAll(0);
        }
        WordEditorTest::TearDown();
    }
    CFrame* Ellipse(const BRect& rect)
    {
        return wordproc_testing::NewFloatingFrame(doc, CFrame::kEllipse, doc->getEditingPage(1), rect, nullptr,
                                                  [](CFrame* frame) { frame->setDrawObj(new CDrawEllipse()); });
    }
    void SelectOnly(CFrame* frame)
    {
        doc->frameSet.removeAll(0);
        caret().setCaretStatus(CCaret::kNone);
        ASSERT_EQ(doc->frameSet.insertAtTail(frame), 1);
        engine().selFrames = &doc->frameSet;
    }
    // The floating frames in drawing order, by their order of making (a, b, ...).
    std::string Order(const std::vector<CFrame*>& made)
    {
        std::string order;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            for (size_t i = 0; i < made.size(); ++i) {
                order += made[i] == f ? std::string(1, static_cast<char>('a' + i)) : "";
            }
        }
        return order;
    }
    int32_t LineSpaceAtCaret()
    {
        return static_cast<int32_t>(doc->paraAttArray.getAttr(caret().line->m_nParaAttrID)->lineSpace);
    }
};

// Forward over the overlapping frame and back again; the step forward undoes as one; a page
// stream that draws them the other way round.
TEST_F(WordEditorObjects, TheStackingOrderStepsAndUndoes)
{
    Open(Pangrams());
    CFrame* a = Ellipse(BRect(1000, 1000, 3000, 3000));
    CFrame* b = Ellipse(BRect(2000, 2000, 4000, 4000));
    ASSERT_EQ(Order({a, b}), "ab");
    const std::string before = Decoded();
    SelectOnly(a);
    EXPECT_EQ(DezizEvavido_ObjectPos_ZAD(&painter, 1), 1);
    EXPECT_EQ(Order({a, b}), "ba");
    EXPECT_NE(Decoded(), before);
    engine().OnUndo(editor);
    EXPECT_EQ(Order({a, b}), "ab") << "undone";
    SelectOnly(b);
    EXPECT_EQ(DezizEvavido_ObjectPos_ZAD(&painter, 2), 1);
    EXPECT_EQ(Order({a, b}), "ba");
    EXPECT_EQ(DezizEvavido_ObjectPos_ZAD(&painter, 7), 1) << "another order does nothing";
    EXPECT_EQ(Order({a, b}), "ba");
    doc->frameSet.removeAll(0);
    EXPECT_EQ(DezizEvavido_ObjectPos_ZAD(&painter, 1), 0) << "nothing selected";
}

// The frame keeps its top-left corner and takes the size in millimetres; the same size and
// no selection are refused.
TEST_F(WordEditorObjects, AResizeToMillimetresKeepsTheTopLeftCorner)
{
    Open(Pangrams());
    CFrame* a = Ellipse(BRect(1440, 2880, 1440 + 1440, 2880 + 720));
    SelectOnly(a);
    EXPECT_EQ(DezizEvavido_ObjectResize_ZAD(&painter, 25, 13), 0) << "already 25 x 13 mm";
    ASSERT_EQ(DezizEvavido_ObjectResize_ZAD(&painter, 50, 20), 1);
    EXPECT_NEAR(CDrawUnit::twipToMM(a->width()), 50, 1);
    EXPECT_NEAR(CDrawUnit::twipToMM(a->height()), 20, 1);
    EXPECT_NEAR(a->m_rcFrame.left, 1440, 15) << "a pixel at most";
    EXPECT_NEAR(a->m_rcFrame.top, 2880, 15);
    doc->frameSet.removeAll(0);
    EXPECT_EQ(DezizEvavido_ObjectResize_ZAD(&painter, 10, 10), 0);
}

// A selected table's text is entered at its first cell; a shape holds none.
TEST_F(WordEditorObjects, ObjectTextEditEntersATablesFirstCell)
{
    Open(Pangrams());
    CaretAt(10);
    ASSERT_EQ(DezizEvavido_InsTable_ZAD(&painter, 2, 2, 0), kTableInserted);
    CFrame* table = doc->tableEngine.curTable != nullptr ? doc->tableEngine.curTable->m_pFrame : nullptr;
    ASSERT_NE(table, nullptr);
    SelectOnly(table);
    ASSERT_EQ(DezizEvavido_ObjectTextEdit_ZAD(&painter), 1);
    const CBTable* content = static_cast<const CBTable*>(table->m_pContent);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(caret().line->getFrame(), content->getFirstCell()->m_pFrame);
    EXPECT_EQ(engine().editMode, CCmdEngine::kTextEditMode);

    SelectOnly(Ellipse(BRect(1000, 1000, 2000, 2000)));
    EXPECT_EQ(DezizEvavido_ObjectTextEdit_ZAD(&painter), 0);
    doc->frameSet.removeAll(0);
    EXPECT_EQ(DezizEvavido_ObjectTextEdit_ZAD(&painter), 0);
}

// A step wider then narrower comes back; without a caret nothing changes; no cell to
// resize, no cell-resize caret mode.
TEST_F(WordEditorObjects, TheLineSpacingStepsAndTheCellResizeMode)
{
    Open(Pangrams());
    CaretAt(3);
    const int32_t before = LineSpaceAtCaret();
    ASSERT_EQ(DezizEvavido_LineSpace_ZAD(&painter, 1), 1);
    const int32_t wider = LineSpaceAtCaret();
    EXPECT_GT(wider, before);
    ASSERT_EQ(DezizEvavido_LineSpace_ZAD(&painter, 0), 1);
    EXPECT_EQ(LineSpaceAtCaret(), before);
    caret().setCaretStatus(CCaret::kNone);
    EXPECT_EQ(DezizEvavido_LineSpace_ZAD(&painter, 1), 0);
    EXPECT_EQ(DezizEvavido_SetCellSizeMode_ZAD(&painter, 0), 1);
    EXPECT_EQ(caret().caretMode, 0);
    FennikDoc* open = theDOvizDoc;
    theDOvizDoc = nullptr;
    EXPECT_EQ(DezizEvavido_SetCellSizeMode_ZAD(&painter, 0), 0);
    EXPECT_EQ(DezizEvavido_LineSpace_ZAD(&painter, 1), 0);
    theDOvizDoc = open;
}

// Dragging the end handle moves the selection's moving end to the text under the point, the
// start handle its anchor; the handles follow; without a selection nothing moves.
TEST_F(WordEditorObjects, DraggingASelectionHandleMovesThatEnd)
{
    Open(Pangrams());
    Select(4, 9);
    const auto screen = [this](int offset) {
        const CLocation at = At(offset);
        BPoint point(CTextProc::getCharPos(doc, at.line, at.index), at.line->m_nBase - at.line->m_nAscent / 2);
        engine().frame2Logical(at.line->getFrame(), point);
        return point;
    };
    const BPoint end = screen(15);
    ASSERT_EQ(DezizEvavido_DetailMarking_ZAD(&painter, 0, end.x, end.y), 1);
    EXPECT_EQ(caret().column, At(15).index);
    EXPECT_EQ(caret().anchorColumn, At(4).index);
    const BPoint start = screen(0);
    ASSERT_EQ(DezizEvavido_DetailMarking_ZAD(&painter, kStartHandle, start.x, start.y), 1);
    EXPECT_EQ(caret().anchorColumn, 0);
    EXPECT_EQ(caret().column, At(15).index);
    CaretAt(3);
    EXPECT_EQ(DezizEvavido_DetailMarking_ZAD(&painter, 0, end.x, end.y), 0);
    EXPECT_EQ(caret().column, At(3).index);
}

// The fill and borders dialog's record on the caret's cell: refused outside a table; in a
// cell the touched lines and the fill change the table, as one undo step.
TEST_F(WordEditorObjects, TheBorderRecordGoesToTheCaretsCell)
{
    Open(Pangrams());
    // Left and top bold in blue, the fill cyan: the flags of the lines, styles, colours, fill.
    const int32_t nine[9] = {0x1 | 0x2 | 0x100 | 0xE00, 0x220000, 0xFF0000, 0, 0xFF0000, 0, 0, 0, 0xFFFF00};
    CaretAt(10);
    EXPECT_EQ(DezizEvavido_CellBorderProperty_ZAD(&painter, nine, 1), 0) << "a caret outside a table";
    EXPECT_EQ(DezizEvavido_CellBorderProperty_ZAD(&painter, nullptr, 1), 0);
    ASSERT_EQ(DezizEvavido_InsTable_ZAD(&painter, 2, 2, 0), kTableInserted);
    const std::string table = Decoded();
    EXPECT_NE(DezizEvavido_CellBorderProperty_ZAD(&painter, nine, 1), 0);
    EXPECT_NE(Decoded(), table) << "the cell's lines and fill";
    engine().OnUndo(editor);
    EXPECT_EQ(Decoded(), table) << "undone as one step";
}

// The selected shape's fill and line colours, each undone as a step; with the caret in a
// table cell, that cell alone; other targets and nothing to colour are refused.
TEST_F(WordEditorObjects, ColoursOfTheSelectedShapeAndTheCaretsCell)
{
    Open(Pangrams());
    CFrame* a = Ellipse(BRect(1000, 1000, 3000, 3000));
    SelectOnly(a);
    const std::string before = Decoded();
    ASSERT_EQ(DezizEvavido_SetColors_ZAD(&painter, 1, 0x00FF00, 0, 1), 1);
    EXPECT_EQ(a->getDrawObj()->m_Brush.m_nForeColor, 0x00FF00u);
    EXPECT_EQ(a->getDrawObj()->m_Brush.m_nFillType, 1);
    EXPECT_NE(Decoded(), before);
    ASSERT_EQ(DezizEvavido_SetColors_ZAD(&painter, 2, 0x0000FF, 0, 1), 1);
    EXPECT_EQ(a->getDrawObj()->m_Pen.m_nColor, 0x0000FFu);
    engine().OnUndo(editor);
    EXPECT_NE(a->getDrawObj()->m_Pen.m_nColor, 0x0000FFu) << "the line colour undone";
    engine().OnUndo(editor);
    EXPECT_EQ(Decoded(), before) << "both undone";
    EXPECT_EQ(DezizEvavido_SetColors_ZAD(&painter, 3, 0x0000FF, 0, 1), 0);
    doc->frameSet.removeAll(0);
    EXPECT_EQ(DezizEvavido_SetColors_ZAD(&painter, 1, 0x0000FF, 0, 1), 0) << "nothing selected";

    CaretAt(10);
    EXPECT_EQ(DezizEvavido_SetColors_ZAD(&painter, 1, 0x0000FF, 0, 1), 0) << "a caret outside a table";
    ASSERT_EQ(DezizEvavido_InsTable_ZAD(&painter, 2, 2, 0), kTableInserted);
    const std::string table = Decoded();
    EXPECT_NE(DezizEvavido_SetColors_ZAD(&painter, 1, 0x00FFFF, 0, 1), 0);
    EXPECT_NE(Decoded(), table) << "the cell filled";
}

}  // namespace
}  // namespace word_editor_testing
