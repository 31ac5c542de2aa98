// The editor's undo and redo commands: nothing to run keeps the history, and a step that
// takes pages away brings the view back onto pages that exist.
#include <string>
#include <vector>

#include "engine_view_fixture.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {
namespace {

class UndoEntries : public EngineView {};

TEST_F(UndoEntries, NothingToRunKeepsTheHistory)
{
    Show({u"one two"}, 96, 100);
    CaretAt(3);
    Type(u"abc");
    ASSERT_EQ(undo().isUndoAvailable(), 1);
    const int steps = undo().undoStack.count();
    EXPECT_EQ(e().OnRedo(&painter), 0) << "an empty redo stack";
    EXPECT_EQ(undo().undoStack.count(), steps);
    while (undo().isUndoAvailable() != 0) {
        ASSERT_EQ(e().OnUndo(&painter), 1);
    }
    const int undone = undo().redoStack.count();
    EXPECT_EQ(e().OnUndo(&painter), 0) << "an empty undo stack";
    EXPECT_EQ(e().OnUndoEx(&painter), 0) << "no attribute step";
    EXPECT_EQ(undo().redoStack.count(), undone);
    EXPECT_EQ(e().OnRedo(&painter), 1);
}

TEST_F(UndoEntries, AnUndoThatTakesPagesAwayClampsTheView)
{
    Show({u"one"}, 96, 100);
    CaretAt(3);
    std::u16string text;
    for (int i = 0; i < 120; ++i) {
        text += u"line of pasted text\n";
    }
    ASSERT_EQ(
        e().OnEditPaste(&painter, reinterpret_cast<const uint16_t*>(text.data()), 0, static_cast<int>(text.size())), 1);
    const int pages = doc->getEditingTotalPage();
    ASSERT_GT(pages, 2);
    Relayout();
    e().endPage = pages;
    painter.curPage = pages;
    ASSERT_EQ(e().OnUndo(&painter), 1);
    EXPECT_EQ(doc->getEditingTotalPage(), 1);
    EXPECT_EQ(e().endPage, 1);
    EXPECT_EQ(painter.curPage, 1);
    ASSERT_EQ(e().OnRedo(&painter), 1);
    EXPECT_EQ(doc->getEditingTotalPage(), pages);
    EXPECT_EQ(e().endPage, 1) << "a step that adds pages leaves the view as it was";
}

}  // namespace
}  // namespace wordproc_testing
