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

// An object put in a line above a wrapping frame's anchor makes that line taller and pushes
// the lines below it down. A page-placed frame whose top the line above its anchor now passes
// goes to the first line of the text, once: every line from there down wraps around it, and
// the lines below the anchor follow the move. What the edit lays out is what a fresh layout
// gives, whether the frame was taken up or stayed.
TEST_F(FrameHistoryLayout, TextGrownAboveAWrappedFrameLeavesTheLinesAFreshLayoutGives)
{
    struct Case {
        const char* what;
        int32_t top;
        bool takenUp;
    };
    const Case cases[] = {
        {"the line above the anchor passes the frame's top", 4000, true},
        {"the lines stay above the frame's top", 4500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoPages();
        CFrame* frame = Wrapped(BRect(2000, c.top, 4200, c.top + 1700));
        FreshLayout();
        CLine* anchor = frame->m_pAnchorLine;
        ASSERT_NE(anchor, doc->getFirstLine());
        InLine(doc->getFirstLine(), 4);  // laid out as an edit lays it out
        EXPECT_EQ(frame->m_pAnchorLine == doc->getFirstLine(), c.takenUp);
        EXPECT_EQ(frame->m_pAnchorLine == anchor, !c.takenUp);
        const std::string laid = LayoutDump();
        FreshLayout();
        EXPECT_EQ(laid, LayoutDump());
        // Taken up once: a second object in the first line leaves it there, and settled.
        InLine(doc->getFirstLine(), 8);
        EXPECT_EQ(frame->m_pAnchorLine == doc->getFirstLine(), c.takenUp);
        const std::string again = LayoutDump();
        FreshLayout();
        EXPECT_EQ(again, LayoutDump());
        Renew();
    }
}

}  // namespace
}  // namespace wordproc_testing
