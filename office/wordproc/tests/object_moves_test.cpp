// Frames selected and dragged with the pen in edit mode 0: a tap selects, a press on the
// selection and its drags move the outline (exclusive or), the release moves the frames by
// the pixels' twips at the zoom, limited to the paper, as one undo step; the Delete key
// deletes them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "engine_view_fixture.h"
#include "rt/engine_context.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/char_set.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/undo_frame_records.h"

namespace wordproc_testing {
namespace {

class ObjectMoves : public EngineView {
protected:
    CPage* Page1() { return doc->getEditingPage(1); }
    CFrame* Placed(int type, const BRect& rect)
    {
        auto* frame = new CFrame();
        frame->m_nType = static_cast<uint8_t>(type);
        frame->m_rcFrame = rect;
        frame->m_pPage = Page1();
        EXPECT_NE(doc->assignFrameId(frame), 0u);
        if (type == CFrame::kLine) {
            auto* line = new CDrawLine();
            line->setCoordinate(BPoint(0, 0), BPoint(rect.GetWidth(), rect.GetHeight()));
            frame->setDrawObj(line);
        } else {
            frame->setDrawObj(new CDrawEllipse());
        }
        doc->frameList.insertAtTail(frame);
        frame->makeAnchorNode();
        frame->recalcOrgDistOfFrame();
        return frame;
    }
    BPoint CentreOnScreen(const CFrame* frame)
    {
        BPoint p((frame->m_rcFrame.left + frame->m_rcFrame.right) / 2,
                 (frame->m_rcFrame.top + frame->m_rcFrame.bottom) / 2);
        e().page2Logical(frame->m_pPage, p);
        return p;
    }
    void Press(const BPoint& at) { e().OnLButtonDown(&painter, painter.dc, 0, 0, Px(at.x), Px(at.y)); }
    void MoveTo(const BPoint& at) { e().OnMouseMove(&painter, painter.dc, 0, Px(at.x), Px(at.y)); }
    void Release(const BPoint& at) { e().OnLButtonUp(&painter, painter.dc, 0, Px(at.x), Px(at.y)); }
    static int16_t Px(int32_t v) { return static_cast<int16_t>(v); }
    // A tap on the frame selects it; a press on it, drags and a release move it by d.
    void TapAndDrag(CFrame* frame, const BPoint& d)
    {
        const BPoint from = CentreOnScreen(frame);
        e().editMode = CCmdEngine::kArrowMode;
        Press(from);
        Release(from);
        ASSERT_EQ(doc->frameSet.getFirstFrame(), frame) << "the tap selects the frame";
        Press(from);
        ASSERT_EQ(e().penOp, 6) << "a press on the selection starts a move";
        MoveTo(BPoint(from.x + d.x / 2, from.y + d.y / 3));
        MoveTo(BPoint(from.x + d.x, from.y + d.y));
        Release(BPoint(from.x + d.x, from.y + d.y));
        EXPECT_EQ(e().penOp, 0);
    }
};

// A drag of d pixels moves the frame by d x 144000 / (dpi x zoom) twips at each zoom, as
// Python's model of the conversion gives them; undo moves it back, redo there again.
TEST_F(ObjectMoves, ADragMovesTheFrameByItsPixelsAtEachZoom)
{
    Show({u"Text under the frames that the pen moves about"}, 96, 100);
    std::ostringstream program;
    program << "import math\nrows = []\n";
    std::ostringstream got;
    const BPoint drags[] = {{37, 23}, {-29, 41}, {52, -17}};
    int row = 0;
    for (const int32_t zoom : {50, 100, 200}) {
        e().zoom = zoom;
        Relayout();
        for (const BPoint& d : drags) {
            SCOPED_TRACE(::testing::Message() << zoom << " %, drag " << d.x << ", " << d.y);
            CFrame* frame = Placed(CFrame::kEllipse, BRect(1500, 1500, 4380, 4380));
            const BRect before = frame->m_rcFrame;
            const int entries = undo().undoStack.count();
            painter.cachedValues[0] = painter.cachedValues[1] = 5;
            TapAndDrag(frame, d);
            EXPECT_EQ(painter.cachedValues[0], 0) << "the painter's cached values cleared";
            EXPECT_EQ(painter.cachedValues[1], 0);
            EXPECT_EQ(undo().undoStack.count(), entries + 1) << "one undo step";
            EXPECT_EQ(undo().undoStack.peek()->kind, kUndoMoveFrames);
            EXPECT_NE(frame->m_flags2 & CFrame::kModifiedSize, 0u) << "marked as moved";
            program << "rows.append((" << before.left << ", " << before.top << ", " << d.x << ", " << d.y << ", "
                    << zoom << "))\n";
            const BRect moved = frame->m_rcFrame;
            got << moved.left << " " << moved.top << " " << moved.right << " " << moved.bottom << "\n";
            ASSERT_EQ(e().OnUndo(nullptr), 1);
            EXPECT_EQ(frame->m_rcFrame, before);
            ASSERT_EQ(e().OnRedo(nullptr), 1);
            EXPECT_EQ(frame->m_rcFrame, moved);
            doc->frameSet.removeAll(0);
            undo().resetUndoData();
            frame->skipAnchorNode();
            doc->frameList.remove(frame);
            ++row;
        }
    }
    program << "def twips(p, zoom):\n"
               "    t = abs(p) * 144000 / (96 * zoom)\n"
               "    return int(math.copysign(math.floor(t + 0.5), p))\n"
               "for x, y, dx, dy, zoom in rows:\n"
               "    mx, my = twips(dx, zoom), twips(dy, zoom)\n"
               "    print(x + mx, y + my, x + 2880 + mx, y + 2880 + my)\n";
    EXPECT_EQ(got.str(), RunPython(program.str()));
}

// The move limit keeps the whole object, turned about its centre, on the paper.
TEST_F(ObjectMoves, TheLimitStopsTheTurnedObjectAtThePaperEdge)
{
    Show({u"Limits"}, 96, 100);
    BRect paper(0, 0, Page1()->m_paper.m_nWidth, Page1()->m_paper.m_nHeight);
    e().page2Logical(Page1(), paper);
    struct Row {
        const char* what;
        BRect rect;  // pixels, relative to the paper's top-left
        int32_t rotation;
        BPoint offset;
        BPoint limited;
    };
    const int32_t w = paper.right - paper.left;
    const int32_t h = paper.bottom - paper.top;
    const Row rows[] = {
        {"inside: unchanged", {100, 100, 196, 196}, 0, {30, -40}, {30, -40}},
        {"beyond the left edge", {100, 100, 196, 196}, 0, {-150, 0}, {-100, 0}},
        {"beyond the right edge", {w - 200, 100, w - 104, 196}, 0, {150, 0}, {104, 0}},
        {"beyond the top and the bottom", {100, 50, 196, h - 60}, 0, {0, -80}, {0, -50}},
        {"beyond the bottom", {100, h - 100, 196, h - 40}, 0, {0, 80}, {0, 40}},
        // A 200 x 100 box turned a quarter is 100 x 200: 50 further out sideways, 50 less up.
        {"a quarter turn on the left", {100, 300, 300, 400}, 90, {-200, 0}, {-150, 0}},
        {"a quarter turn at the top", {100, 300, 300, 400}, 90, {0, -350}, {0, -250}},
        // Turned by 45 degrees, a 100-pixel square spans 141 pixels: 20 more on each side.
        {"an eighth turn on the left", {100, 100, 200, 200}, 45, {-150, 0}, {-80, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BPoint offset = r.offset;
        e().decideDistance(Page1(), offset, paper.left + r.rect.left, paper.top + r.rect.top, paper.left + r.rect.right,
                           paper.top + r.rect.bottom, r.rotation);
        EXPECT_EQ(offset.x, r.limited.x);
        EXPECT_EQ(offset.y, r.limited.y);
    }
}

// Dragged beyond the left edge, a two-inch frame stops with its left edge on the paper.
TEST_F(ObjectMoves, ADragBeyondThePaperStopsTheFrameOnItsEdge)
{
    Show({u"Edge"}, 96, 100);
    CFrame* frame = Placed(CFrame::kEllipse, BRect(1500, 1500, 4380, 4380));
    TapAndDrag(frame, BPoint(-150, 0));  // 50 pixels past the edge; the pen stays on the page
    EXPECT_LE(frame->m_rcFrame.left, 15) << "within a pixel of the paper's left edge";
    EXPECT_GE(frame->m_rcFrame.left, 0);
    EXPECT_EQ(frame->m_rcFrame.right - frame->m_rcFrame.left, 2880);
    EXPECT_EQ(frame->m_rcFrame.top, 1500);
}

// The outline is drawn by exclusive or: drawn again it is gone, and each drag erases the
// one before, so the screen holds only the outline at the pen.
TEST_F(ObjectMoves, EachDragErasesTheOutlineItDrewBefore)
{
    Show({u"Outline"}, 96, 100);
    CFrame* frame = Placed(CFrame::kEllipse, BRect(1500, 1500, 4380, 4380));
    doc->frameSet.insertAtTail(frame);
    e().editMode = CCmdEngine::kArrowMode;
    const BPoint from = CentreOnScreen(frame);
    painter.Paint();
    const std::vector<uint16_t> clean = painter.Pixels();
    Press(from);
    ASSERT_EQ(e().penOp, 6);
    e().firstMove = 1;
    MoveTo(BPoint(from.x + 30, from.y + 10));
    EXPECT_NE(painter.Pixels(), clean) << "the outline is on screen";
    e().hideMovingBox(painter.dc);
    EXPECT_EQ(painter.Pixels(), clean) << "drawn twice it is gone";
    e().drawMovingObject(painter.dc, BPoint(from.x + 30, from.y + 10));
    e().firstMove = 1;
    MoveTo(BPoint(from.x + 50, from.y + 20));
    const std::vector<uint16_t> moved = painter.Pixels();
    painter.Paint();
    e().drawMovingObject(painter.dc, BPoint(from.x + 50, from.y + 20));
    EXPECT_EQ(painter.Pixels(), moved) << "only the outline at the pen is left";
    e().hideMovingBox(painter.dc);
    e().mouse.bandShown = 0;
    Release(from);
    EXPECT_EQ(frame->m_rcFrame.left, 1500) << "released where it was pressed: no move";
    EXPECT_EQ(undo().isUndoAvailable(), 0);
}

// Selecting by a press in edit mode 0: a line alone gives selection state 3, a box 2, a
// frame already selected 3; a press on nothing empties the selection.
TEST_F(ObjectMoves, APressSelectsAndTellsWhatItSelected)
{
    Show({u"Select"}, 96, 100);
    CFrame* line = Placed(CFrame::kLine, BRect(1500, 1500, 4000, 2500));
    CFrame* box = Placed(CFrame::kEllipse, BRect(1500, 5000, 4380, 7000));
    e().editMode = CCmdEngine::kArrowMode;
    CMouse& m = e().mouse;
    struct Row {
        CFrame* frame;
        uint8_t state;
    };
    for (const Row& r : {Row{line, 3}, Row{box, 2}, Row{box, 3}}) {
        m.point = CentreOnScreen(r.frame);
        m.page = Page1();
        m.frame = r.frame;
        m.hitCode = CMouse::kFrame;
        e().penOp = 0;
        ASSERT_EQ(e().eventSelectObject(&painter, painter.dc, m), 1);
        EXPECT_EQ(m.selectionState, r.state);
        EXPECT_EQ(doc->frameSet.getFirstFrame(), r.frame);
        EXPECT_EQ(doc->frameSet.count(), 1);
        EXPECT_EQ(e().penOp, 6);
        e().penOp = 0;
    }
    m.hitCode = CMouse::kText;
    EXPECT_EQ(e().eventSelectObject(&painter, painter.dc, m), 0) << "not a frame hit";
    m.frame = nullptr;
    e().eventDrawManager(&painter, painter.dc, m);
    EXPECT_EQ(doc->frameSet.getFirst(), nullptr);
    EXPECT_EQ(e().redraw, 1);
}

// The Delete key with a frame selected deletes it; undo brings it back.
TEST_F(ObjectMoves, TheDeleteKeyDeletesTheSelectedFrame)
{
    Show({u"Delete"}, 96, 100);
    CFrame* frame = Placed(CFrame::kEllipse, BRect(1500, 1500, 4380, 4380));
    const int32_t id = frame->m_nID;
    const std::string before = Stream();
    e().editMode = CCmdEngine::kArrowMode;
    const BPoint at = CentreOnScreen(frame);
    Press(at);
    Release(at);
    ASSERT_EQ(doc->frameSet.getFirstFrame(), frame);
    e().objFrame = frame;
    e().processOnKeyDown(&painter, painter.dc, CCaret::kDelete, 1, 0, 0, 0);
    EXPECT_EQ(CTextProc::findObjectWithID(doc, id), nullptr);
    EXPECT_EQ(e().objFrame, nullptr) << "the engine forgets the frame the record holds";
    EXPECT_EQ(e().mouse.frame, nullptr);
    ASSERT_EQ(e().OnUndo(nullptr), 1);
    EXPECT_NE(CTextProc::findObjectWithID(doc, id), nullptr);
    EXPECT_EQ(Stream(), before);
}

// Each heap request of the move refused in turn: the frame and the history stay as they
// were, or the move stands with its undo step.
TEST_F(ObjectMoves, ARefusedRequestOfTheMoveLeavesTheFrameAndTheHistory)
{
    Show({u"Refusals"}, 96, 100);
    CFrame* frame = Placed(CFrame::kEllipse, BRect(1500, 1500, 4380, 4380));
    doc->frameSet.insertAtTail(frame);
    e().editMode = CCmdEngine::kArrowMode;
    const BPoint from = CentreOnScreen(frame);
    const BRect before = frame->m_rcFrame;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        frame->m_rcFrame = before;
        frame->recalcOrgDistOfFrame();
        Press(from);
    };
    sweep.operation = [&] { e().moveObject(&painter, painter.dc, from.x + 40, from.y + 20, 0, 1); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        if (frame->m_rcFrame == before) {
            EXPECT_EQ(undo().isUndoAvailable(), 0) << "no step for a move that did not happen";
        } else {
            EXPECT_EQ(frame->m_rcFrame.left, before.left + 600);
            EXPECT_NE(undo().isUndoAvailable(), 0) << "a move that stands can be undone";
        }
    };
    sweep.release = [&] {
        undo().resetUndoData();
        e().penOp = 0;
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

// A move released off the page ends where its outline stood, not running on into the next
// press.
TEST_F(ObjectMoves, AMoveReleasedOffThePageEndsAtItsLastOutline)
{
    Show({u"Off the page"}, 96, 100);
    CFrame* frame = Placed(CFrame::kEllipse, BRect(1500, 1500, 4380, 4380));
    const BPoint from = CentreOnScreen(frame);
    e().editMode = CCmdEngine::kArrowMode;
    Press(from);
    Release(from);
    Press(from);
    ASSERT_EQ(e().penOp, 6);
    MoveTo(BPoint(from.x + 20, from.y + 10));
    const BPoint off(-30, from.y);
    ASSERT_EQ(e().getPageOfCurScrPos(off, 1), nullptr) << "the release lies off every page";
    Release(off);
    EXPECT_EQ(e().penOp, 0);
    EXPECT_EQ(frame->m_rcFrame.left, 1500 + 300) << "moved to the last point on the page";
    EXPECT_EQ(frame->m_rcFrame.top, 1500 + 150);
}

// The border band of a frame: the tolerance around its edges and its inner margins inside,
// each bound inclusive.
TEST_F(ObjectMoves, TheBorderBandReachesTheToleranceAndTheMargins)
{
    Show({u"Borders"}, 96, 100);
    CFrame* box = Placed(CFrame::kEllipse, BRect(1000, 1000, 3000, 2000));
    box->m_rcInner = BRect(100, 100, 100, 100);
    AppStatic().hitToleranceTwips = 60;
    struct Row {
        int32_t x, y;
        bool on;
    };
    const Row rows[] = {
        {2000, 1000, true},  {2000, 1500, false},                      // the top edge; the middle
        {2000, 840, true},   {2000, 839, false},                       // above: margin + tolerance
        {2000, 1030, true},  {2000, 1031, false},                      // below the top: half of it
        {1130, 1500, true},  {1131, 1500, false}, {939, 1500, false},  // the left band
        {2870, 1500, true},  {2869, 1500, false}, {3060, 1500, true},  // the right band
        {2000, 1870, true},  {2000, 1869, false}, {2000, 2060, true},  // the bottom band
        {4000, 1000, false},                                           // beyond the band's ends
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.x << ", " << r.y);
        EXPECT_EQ(e().detectBorderLine(Page1(), box, BPoint(r.x, r.y)), r.on);
    }
    EXPECT_FALSE(e().detectBorderLine(nullptr, box, BPoint(2000, 1000)));
    EXPECT_FALSE(e().detectBorderLine(Page1(), nullptr, BPoint(2000, 1000)));
}

// A press on a text box's border takes the box as an object: the engine leaves text mode
// with nothing selected and no caret. Inside the border the box stays a text box under the
// pen, and beyond the band the page's text is hit.
TEST_F(ObjectMoves, APressOnATextBoxsBorderLeavesTextMode)
{
    Show({u"Text under the box"}, 96, 100);
    CFrame* box = CTextProc::createTextFrame(doc, Page1(), BRect(2000, 3000, 5000, 5000), 0);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getFirstLine(), nullptr);
    doc->frameList.insertAtTail(box);
    box->m_rcInner = BRect(0, 0, 0, 0);
    struct Row {
        const char* where;
        int32_t x, y;  // page twips
        bool leavesTextMode;
        uint8_t hit;
    };
    const Row rows[] = {
        {"on the top edge", 3500, 3000, true, CMouse::kFrame},
        {"on the left edge", 2000, 4000, true, CMouse::kFrame},
        {"inside the border", 3500, 4000, false, CMouse::kFrame},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        e().setTextMode(0);
        e().caret.update(doc->getFirstLine(), 0, CCaret::kCaret, 1, 0);
        ASSERT_EQ(e().editMode, CCmdEngine::kTextEditMode);
        CMouse& m = e().mouse;
        m.init();
        m.point = BPoint(r.x, r.y);
        e().page2Logical(Page1(), m.point);
        ASSERT_EQ(e().detectFunc(m, 0), 1);
        EXPECT_EQ(m.frame, box);
        EXPECT_EQ(m.hitCode, r.hit);
        EXPECT_EQ(e().editMode, r.leavesTextMode ? CCmdEngine::kArrowMode : CCmdEngine::kTextEditMode);
        if (r.leavesTextMode) {
            EXPECT_EQ(e().caret.status, 0) << "no caret is left";
        }
    }
    // Beyond the band (the tolerance is the hit test's own, set by the press).
    e().setTextMode(0);
    CMouse& m = e().mouse;
    m.init();
    m.point = BPoint(3500, 3000 - 2 * AppStatic().hitToleranceTwips - 30);
    e().page2Logical(Page1(), m.point);
    e().detectFunc(m, 0);
    EXPECT_NE(m.frame, box) << "just outside the band";
    EXPECT_EQ(e().editMode, CCmdEngine::kTextEditMode);
}

// Inside a group the text frame under the point is found, the last member first and
// nested groups searched through.
TEST_F(ObjectMoves, AGroupGivesTheTextFrameUnderThePoint)
{
    Show({u"Groups"}, 96, 100);
    auto member = [&](CFrameList* list, int type, const BRect& rect) {
        auto* f = new CFrame();
        f->m_nType = static_cast<uint8_t>(type);
        f->m_rcFrame = rect;
        f->m_pPage = Page1();
        EXPECT_NE(doc->assignFrameId(f), 0u);
        if (type == CFrame::kGroup) {
            f->m_pContent = f->newElementByType(CFrame::kGroup);
        } else if (type == CFrame::kTextBox) {
            f->m_pContent = f->newElementByType(CFrame::kTextBox);
            auto* line = new CLine();
            for (char16_t c : std::u16string(u"in the box")) {
                line->charSets()->Add(CCharSet(c, 0, 0, 0));
            }
            line->charSets()->Add(CCharSet(10, 0, 0, 0));
            line->setStatus(CLine::kParaPosition, 3);
            f->lineList()->insertAtTail(line);
        } else {
            f->setDrawObj(new CDrawEllipse());
        }
        list->insertAtTail(f);
        if (type == CFrame::kTextBox) {
            CTextProc::arrangeOneFrame(doc, f);
        }
        return f;
    };
    CFrame* group = member(&doc->frameList, CFrame::kGroup, BRect(1000, 1000, 6000, 6000));
    CFrame* box = member(group->getChildList(), CFrame::kTextBox, BRect(1000, 1000, 3000, 3000));
    CFrame* inner = member(group->getChildList(), CFrame::kGroup, BRect(4000, 4000, 6000, 6000));
    CFrame* deep = member(inner->getChildList(), CFrame::kTextBox, BRect(4500, 4500, 5500, 5500));
    member(group->getChildList(), CFrame::kEllipse, BRect(1000, 4000, 2000, 5000));
    EXPECT_EQ(e().detectTextFrameInGroupFrameList(Page1(), group->getChildList(), BPoint(2000, 2000)), box);
    EXPECT_EQ(e().detectTextFrameInGroupFrameList(Page1(), group->getChildList(), BPoint(5000, 5000)), deep);
    EXPECT_EQ(e().detectTextFrameInGroupFrameList(Page1(), group->getChildList(), BPoint(1500, 4500)), nullptr)
        << "an ellipse holds no text";
    EXPECT_EQ(e().detectTextFrameInGroupFrameList(Page1(), nullptr, BPoint(2000, 2000)), nullptr);
}

}  // namespace
}  // namespace wordproc_testing
