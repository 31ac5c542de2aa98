// Where a drag of selected text may drop and where a press starts one.
#include "engine_view_fixture.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {
namespace {

class DragDrop : public EngineView {};

// "one two three|four five|": the selection runs over offsets [from, to), the drop lands at
// `drop`; -1 for `drop` is no drop line.
TEST_F(DragDrop, ADropInsideTheSelectionIsRefusedItsEdgesOnlyOnRequest)
{
    const struct {
        const char* name;
        int from, to, drop, edge;
        int expected;
    } rows[] = {
        {"before the selection", 4, 7, 3, 0, 1},
        {"on its first character", 4, 7, 4, 0, 0},
        {"inside it", 4, 7, 5, 0, 0},
        {"right behind it", 4, 7, 7, 0, 0},
        {"its start, edges allowed", 4, 7, 4, 1, 1},
        {"its end, edges allowed", 4, 7, 7, 1, 1},
        {"inside it, edges allowed", 4, 7, 6, 1, 0},
        {"after it", 4, 7, 9, 0, 1},
        {"an empty selection", 4, 4, 9, 0, 0},
        {"no drop line", 4, 7, -1, 0, 0},
        {"a later line inside a two-line selection", 8, 17, 16, 0, 0},
        {"a later line behind the selection", 8, 16, 20, 0, 1},
        {"the first line inside a two-line selection", 8, 17, 12, 0, 0},
        {"the first line before a two-line selection", 8, 17, 2, 0, 1},
    };
    Start({u"one two three", u"four five"});
    for (const auto& row : rows) {
        const CLocation start = At(row.from);
        const CLocation end = At(row.to);
        const CLocation drop = row.drop >= 0 ? At(row.drop) : CLocation();
        caret().update(start.line, start.index, CCaret::kCaret, 0, 0);
        EXPECT_EQ(
            engine().isAvialableDragDrop(start.line, end.line, start.index, end.index, drop.line, drop.index, row.edge),
            row.expected)
            << row.name;
    }
    caret().setCaretStatus(CCaret::kNone);
    const CLocation start = At(4);
    const CLocation end = At(7);
    const CLocation drop = At(9);
    EXPECT_EQ(engine().isAvialableDragDrop(start.line, end.line, 4, 7, drop.line, drop.index, 0), 0)
        << "without a caret";
}

TEST_F(DragDrop, APressOverTheSelectedTextStartsADrag)
{
    Show({u"one two three", u"four five"}, 96, 100);
    engine().setTextMode(0);
    const CLocation start = At(4);
    const CLocation end = At(7);
    caret().update(end.line, end.index, CCaret::kCaret, 0, 0);
    CCharPos anchor;
    ASSERT_EQ(anchor.setCharPos(doc, start.line->getFrame(), start.line, start.index), 1);
    ASSERT_EQ(caret().selectFrom(anchor), 1);
    CFrame* frame = start.line->getFrame();
    BRect part;
    ASSERT_EQ(CTextProc::getMarkingArea(doc, frame, start.line, 4, 7, part), 1);
    engine().page2Logical(frame->m_pPage, part);
    const BPoint inside((part.left + part.right) / 2, (part.top + part.bottom) / 2);
    const BPoint beside(part.right + (part.right - part.left), inside.y);
    EXPECT_EQ(engine().isDragAndDropArea(frame, inside), 1);
    EXPECT_EQ(engine().isDragAndDropArea(frame, beside), 0) << "over unselected text";
    engine().penOp = 3;
    EXPECT_EQ(engine().isDragAndDropArea(frame, inside), 0) << "while a pen operation runs";
    engine().penOp = 0;
    engine().setArrowMode();
    EXPECT_EQ(engine().isDragAndDropArea(frame, inside), 0) << "outside text mode";
}

}  // namespace
}  // namespace wordproc_testing
