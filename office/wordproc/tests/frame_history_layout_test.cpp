// Frame commands over text that flows around the frames: every undo and redo lays out what
// it changed, so that what it leaves (the page stream, the lines) is what a fresh layout of
// the document gives, and each step gives back its state byte for byte.
#include <functional>
#include <string>
#include <vector>

#include "frame_edit_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/data_transfer.h"
#include "wordproc/undo_engine.h"

namespace wordproc_testing {
namespace {

class FrameHistoryLayout : public FrameEditing {
protected:
    void TearDown() override
    {
        AppStatic().clipboard.reset();
        FrameEditing::TearDown();
    }
    // A placed ellipse the text flows around, listed in its page's run-around area.
    CFrame* Wrapped(const BRect& rect)
    {
        CFrame* frame = Placed(CFrame::kEllipse, 1, rect);
        frame->m_flags[0] = static_cast<uint8_t>(frame->m_flags[0] | 0x10);
        CTextProc::updateRunAroundArea(doc, doc->getEditingPage(1), 0);
        return frame;
    }
    // The state an undo or redo leaves, which a fresh layout must not change.
    std::string Settled(const std::string& what)
    {
        const std::string written = State() + LayoutDump();
        FreshLayout();
        EXPECT_TRUE(State() + LayoutDump() == written) << what << ": a fresh layout changed the document";
        return written;
    }
    // The command done once over the text, then undone and redone twice: each step leaves
    // a settled document, the one before the command or the one it made.
    void RoundTrip(const std::function<void()>& command)
    {
        Arrange();
        undo().resetUndoData();
        const std::string before = Settled("before");
        command();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(undo().isUndoAvailable(), 1);
        const std::string after = Settled("done");
        ASSERT_NE(before, after);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(Settled("undone"), before);
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
            EXPECT_EQ(Settled("redone"), after);
        }
    }
};

TEST_F(FrameHistoryLayout, FloatingFramesDeleted)
{
    TwoPages();
    Select({Wrapped(BRect(2000, 1500, 4200, 3200))});
    RoundTrip([&] { ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1); });
}

TEST_F(FrameHistoryLayout, AFrameInALineDeleted)
{
    TwoPages();
    Select({InLine(doc->getFirstLine(), 4)});
    engine().caret.setCaretStatus(CCaret::kNoInput);
    RoundTrip([&] { ASSERT_EQ(engine().OnEditClear(nullptr), 1); });
}

TEST_F(FrameHistoryLayout, FramesMoved)
{
    TwoPages();
    Select({Wrapped(BRect(2000, 1500, 4200, 3200))});
    RoundTrip([&] { MoveRecorded(doc->getEditingPage(1), BPoint(60, 45)); });
}

TEST_F(FrameHistoryLayout, AFramesAttributesChanged)
{
    TwoPages();
    CFrame* frame = Wrapped(BRect(2000, 1500, 4200, 3200));
    Select({frame});
    RoundTrip([&] {
        ASSERT_EQ(undo().makeUndoChangeFrameAttr(&engine(), engine().selFrames), 1);
        frame->m_flags[0] = static_cast<uint8_t>(frame->m_flags[0] & ~0x30);  // no longer wrapped
        CTextProc::updateRunAroundArea(doc, frame->m_pPage, 0);
    });
}

TEST_F(FrameHistoryLayout, FramesPasted)
{
    TwoPages();
    Select({Wrapped(BRect(2000, 1500, 4200, 3200))});
    engine().caret.setCaretStatus(CCaret::kNone);
    ASSERT_EQ(engine().OnEditCopy(), 1);
    RoundTrip([&] { ASSERT_EQ(engine().OnEditPaste(nullptr, nullptr, 0, 0), 1); });
}

// One copied frame pasted at a caret stands in the line there, which takes its height.
TEST_F(FrameHistoryLayout, AFramePastedAtACaret)
{
    TwoPages();
    Select({Floating(CFrame::kEllipse, 1, BRect(2000, 1500, 3500, 2700))});
    engine().caret.setCaretStatus(CCaret::kNone);
    ASSERT_EQ(engine().OnEditCopy(), 1);
    engine().selFrames->removeAll(0);
    engine().setTextMode(0);
    caret().update(doc->getFirstLine()->getNext(), 6, CCaret::kCaret, 0, 0);
    RoundTrip([&] { ASSERT_EQ(engine().OnEditPaste(nullptr, nullptr, 0, 0), 1); });
}

// Disabled (reported): an object put in a line above a wrapping frame's anchor makes that line
// taller, and the lines laid out after it still meet the frame's area where it stood before:
// some lines now in its band run across it, and some below it still wrap. A fresh layout
// wraps the lines its area now meets. The run-around upkeep of the layout passes keeps the
// old area; the command-script round trip of a frame pasted in a line shows the same.
TEST_F(FrameHistoryLayout, DISABLED_TextGrownAboveAWrappedFrameLeavesTheLinesAFreshLayoutGives)
{
    TwoPages();
    Wrapped(BRect(2000, 4000, 4200, 5700));
    FreshLayout();
    InLine(doc->getFirstLine(), 4);  // laid out as an edit lays it out
    const std::string laid = LayoutDump();
    FreshLayout();
    EXPECT_EQ(laid, LayoutDump());
}

}  // namespace
}  // namespace wordproc_testing
