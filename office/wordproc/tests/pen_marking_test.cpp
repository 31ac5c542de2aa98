// Pen gestures through the engine's entries and the selection they leave: the event
// encoding, taps, double taps and drags, handle drags, fields kept whole, and the
// exclusive-or highlight compared pixel for pixel with a fresh one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine_view_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/mouse.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {
namespace {

constexpr char16_t kFieldStart = u'\x01';
constexpr char16_t kFieldEnd = u'\x02';

class PenMarking : public EngineView {
protected:
    // The paragraphs shown at 96 dpi, full size, with every kFieldStart and kFieldEnd turned
    // into field marks.
    void ShowText(const std::vector<std::u16string>& paragraphs)
    {
        Show(paragraphs, 96, 100);
        bool marked = false;
        for (CLine* line : AllLines()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                CCharSet* c = line->getCharSet(i);
                if (c->code == kFieldStart || c->code == kFieldEnd) {
                    c->setLinkSubType(CCharSet::kField, c->code == kFieldStart ? 0x1 : 0x2);
                    c->code = 7;
                    marked = true;
                }
            }
        }
        if (marked) {
            Arrange();
        }
        Relayout();
        painter.Paint();
        caret().update(AllLines().front(), 0, CCaret::kCaret, 1, 1);
    }
    int32_t Boundary(const CLine* line, int i) { return static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(i)]); }
    // A screen point a quarter into character i of the line: its nearest boundary is i.
    BPoint Char(const CLine* line, int i)
    {
        return OnLine(line, Boundary(line, i) + (Boundary(line, i + 1) - Boundary(line, i)) / 4);
    }
    void Down(const BPoint& p, int16_t handle = 0)
    {
        e().OnLButtonDown(&painter, painter.dc, handle, 0, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y));
    }
    void Move(const BPoint& p)
    {
        e().OnMouseMove(&painter, painter.dc, 0, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y));
    }
    void Up(const BPoint& p)
    {
        e().OnLButtonUp(&painter, painter.dc, 0, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y));
    }
    void DoubleTap(const BPoint& p)
    {
        Down(p);
        Up(p);
        e().OnMouseDBClk(&painter, painter.dc, 0, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y));
    }
    // Anchor and moving end as body offsets, in text order.
    std::pair<int, int> Selection()
    {
        const int a = Offset(caret().anchorLine, caret().anchorColumn);
        const int b = Offset(caret().line, caret().column);
        return {std::min(a, b), std::max(a, b)};
    }
    // The pixels of a freshly painted bitmap with only the caret's selection highlighted.
    std::vector<uint16_t> FreshHighlight()
    {
        ScriptedPainter fresh;
        fresh.Bind();
        fresh.Paint();
        e().reverseDuringMark(fresh.dc, caret().anchorLine, caret().line, caret().anchorColumn, caret().column, -1, -1);
        return fresh.Pixels();
    }
};

TEST_F(PenMarking, SamplesEncodeIntoPressDragAndRelease)
{
    const struct {
        std::vector<std::pair<int, BPoint>> samples;
        std::vector<int> codes;
    } rows[] = {
        {{{1, {5, 5}}, {1, {5, 5}}, {0, {5, 5}}}, {1, 6, 4}},
        {{{1, {5, 5}}, {1, {9, 5}}, {0, {9, 5}}}, {1, 5, 3}},
        // Once the pen left the press point the drag stays a drag, even back on it.
        {{{1, {5, 5}}, {1, {9, 5}}, {1, {5, 5}}, {0, {5, 5}}}, {1, 5, 5, 3}},
        {{{1, {5, 5}}, {0, {5, 5}}, {0, {5, 5}}}, {1, 4, 0}},
        {{{1, {1, 1}}, {1, {1, 1}}, {1, {1, 1}}, {0, {1, 1}}}, {1, 6, 6, 4}},
    };
    CMouse mouse;
    for (const auto& r : rows) {
        mouse.eventEncode(0);
        mouse.eventEncode(0);
        std::vector<int> codes;
        for (const auto& [down, point] : r.samples) {
            mouse.eventPoint = point;
            codes.push_back(mouse.eventEncode(down));
            EXPECT_EQ(mouse.eventCode, codes.back());
        }
        EXPECT_EQ(codes, r.codes);
    }
    // A new record keeps no hit and ten creation points.
    mouse.hitCode = 24;
    mouse.message = 513;
    mouse.init();
    EXPECT_EQ(mouse.hitCode, 0);
    EXPECT_EQ(mouse.message, 513);
    EXPECT_EQ(mouse.points.count(), 10u);
}

TEST_F(PenMarking, ATapPlacesThePlainCaretAndLeavesNoSelection)
{
    ShowText({u"first paragraph of text", u"second one"});
    CLine* line = AllLines().front();
    Down(Char(line, 6));
    EXPECT_EQ(e().penOp, 0) << "a press on text edits in place";
    Up(Char(line, 6));
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(caret().line, line);
    EXPECT_EQ(caret().column, 6);
    EXPECT_EQ(e().penDown, 0);
    EXPECT_EQ(painter.Pixels(), FreshHighlight()) << "nothing is highlighted";
}

TEST_F(PenMarking, ADragWithoutADoubleTapPansAndSelectsNothing)
{
    ShowText(RandomParagraphs(5, 40, 40));
    CLine* line = AllLines().front();
    const BPoint from = Char(line, 3);
    Down(from);
    Move(BPoint(from.x, from.y - 60));
    EXPECT_EQ(e().penOp, 10);
    Move(BPoint(from.x, from.y - 120));
    EXPECT_GT(painter.offsetY, 0) << "dragging up moves the view down the document";
    Up(BPoint(from.x, from.y - 120));
    EXPECT_NE(caret().status, CCaret::kSelection);
    EXPECT_EQ(e().redraw, 18);
}

TEST_F(PenMarking, ADoubleTapSelectsTheWordUnderThePen)
{
    ShowText({u"alpha beta gamma", u"delta"});
    CLine* line = AllLines().front();
    DoubleTap(Char(line, 7));
    ASSERT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(Selection(), std::make_pair(6, 10));
    EXPECT_EQ(e().penOp, 11);
    EXPECT_EQ(e().textPenState, 4);
    EXPECT_EQ(painter.Pixels(), FreshHighlight());
}

TEST_F(PenMarking, ADoubleTapOnAFieldWordTakesItsMarksAlong)
{
    ShowText({std::u16string(u"go ") + kFieldStart + u"word" + kFieldEnd + u" now"});
    CLine* line = AllLines().front();
    ASSERT_TRUE(line->getCharSet(3)->isFieldStartLink());
    DoubleTap(Char(line, 5));
    ASSERT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(Selection(), std::make_pair(3, 9));
}

TEST_F(PenMarking, ADoubleTapOnAnEmptyParagraphSelectsItsMark)
{
    ShowText({u"text", u"", u"more"});
    CLine* empty = AllLines()[1];
    ASSERT_EQ(empty->getCharNum(), 1);
    DoubleTap(OnLine(empty, 10));
    ASSERT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(caret().anchorLine, empty);
    EXPECT_EQ(Selection(), std::make_pair(Offset(empty, 0), Offset(empty, 1)));
}

TEST_F(PenMarking, DraggingBackUnhighlightsExactlyWhatWasLeft)
{
    ShowText(RandomParagraphs(11, 6, 30));
    std::vector<CLine*> lines = AllLines();
    ASSERT_GE(lines.size(), 4u);
    DoubleTap(Char(lines[0], 2));
    const std::pair<int, int> word = Selection();
    // Forward over three lines, back to the second, back onto the first.
    const BPoint stops[] = {Char(lines[3], 4), Char(lines[2], 1), Char(lines[1], 5), Char(lines[0], 8)};
    for (const BPoint& stop : stops) {
        Move(stop);
        EXPECT_EQ(painter.Pixels(), FreshHighlight()) << "after the move to " << stop.x << ", " << stop.y;
    }
    Up(stops[3]);
    EXPECT_EQ(painter.Pixels(), FreshHighlight());
    EXPECT_EQ(Selection().first, word.first);
    EXPECT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(e().dragMarking, 0);
}

TEST_F(PenMarking, TheHighlightDrawnTwiceLeavesTheBitmapAsItWas)
{
    ShowText(RandomParagraphs(2, 5, 30));
    const std::vector<uint16_t> before = painter.Pixels();
    std::vector<CLine*> lines = AllLines();
    const struct {
        int line1, pos1, line2, pos2;
    } rows[] = {{0, 0, 0, 5}, {0, 3, 2, 7}, {1, 0, 1, 1}, {0, 0, 4, -1}};
    for (const auto& r : rows) {
        CLine* l2 = lines[static_cast<size_t>(r.line2)];
        const int pos2 = r.pos2 < 0 ? l2->getCharNum() : r.pos2;
        e().reverseMark(painter.dc, lines[static_cast<size_t>(r.line1)], l2, r.pos1, pos2, -1, -1);
        EXPECT_NE(painter.Pixels(), before) << "a highlight shows";
        e().reverseMark(painter.dc, lines[static_cast<size_t>(r.line1)], l2, r.pos1, pos2, -1, -1);
        EXPECT_EQ(painter.Pixels(), before) << "lines " << r.line1 << " to " << r.line2;
    }
    // Lines on pages off screen are left alone.
    e().startPage = e().endPage = 2;
    e().reverseMark(painter.dc, lines[0], lines[1], 0, 3, -1, -1);
    EXPECT_EQ(painter.Pixels(), before);
}

TEST_F(PenMarking, AStartHandleDragMovesTheAnchorOnly)
{
    ShowText({u"one two three four five six seven"});
    CLine* line = AllLines().front();
    DoubleTap(Char(line, 9));
    Up(Char(line, 9));
    ASSERT_EQ(Selection(), std::make_pair(8, 13));
    e().penOp = 0;
    // Selector 1 takes the start handle wherever the pen is.
    Down(Char(line, 20), 1);
    EXPECT_EQ(e().penOp, 13);
    EXPECT_EQ(e().mouse.hitCode, CMouse::kStartHandle);
    const BPoint to = Char(line, 2);
    // The start handle is held 45 pixels below the text.
    Move(BPoint(to.x, to.y - 45));
    EXPECT_EQ(Selection(), std::make_pair(2, 13));
    EXPECT_EQ(painter.Pixels(), FreshHighlight());
    Up(BPoint(to.x, to.y - 45));
    EXPECT_EQ(e().penOp, 0);
    EXPECT_EQ(Selection(), std::make_pair(2, 13));
    EXPECT_EQ(e().redraw, 1);
}

TEST_F(PenMarking, ASelectionEndInsideAFieldTakesTheWholeField)
{
    ShowText({std::u16string(u"see ") + kFieldStart + u"linked text" + kFieldEnd + u" after it"});
    CLine* line = AllLines().front();
    // The field's start mark is entry 4 and its end mark entry 16.
    const struct {
        int anchor, moving;
        int anchorAfter, movingAfter;
        const char* what;
    } rows[] = {
        {1, 8, 1, 17, "a forward moving end goes past the end mark"},
        {20, 8, 20, 4, "a backward moving end goes before the start mark"},
        {8, 20, 4, 20, "an anchor inside goes before the start mark"},
        {8, 1, 17, 1, "a backward anchor inside goes past the end mark"},
        {6, 10, 6, 10, "both ends in one field stay"},
        {1, 3, 1, 3, "no field between them"},
    };
    for (const auto& r : rows) {
        caret().updateMS(line, r.anchor, -1);
        caret().update(line, r.moving, CCaret::kSelection, 0, 1);
        CLine* painted = line;
        int paintedPos = r.moving;
        e().adjustMarkingRegionForField(painter.dc, painted, paintedPos);
        EXPECT_EQ(caret().anchorColumn, r.anchorAfter) << r.what;
        EXPECT_EQ(caret().column, r.movingAfter) << r.what;
    }
}

TEST_F(PenMarking, ParagraphMarkingOfTheLastParagraphLeavesTheFinalMarkOut)
{
    ShowText({u"first", u"last words"});
    CLine* last = AllLines().back();
    caret().update(last, 0, CCaret::kCaret, 1, 1);
    e().doParaMarking(painter.dc, Char(last, 2));
    ASSERT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(caret().anchorColumn, 0);
    EXPECT_EQ(caret().column, last->getCharNum() - 1);
}

// The handles stand 35 pixels above the start's line and below the end's (their letters as
// drawn), where the editor draws them from the published rectangle; the pen finds each
// there, the start's first.
TEST_F(PenMarking, EachHandleIsFoundWhereItIsPublishedTheStartsFirst)
{
    ShowText({u"ab", u"cd", u"ef", u"gh", u"ij"});
    CLine* first = AllLines().front();
    caret().updateMS(first, 0, -1);
    caret().update(first, 1, CCaret::kSelection, 0, 1);
    ASSERT_EQ(caret().SetMarkingCaretPos(), 1);
    const BRect published = AppStatic().objectHandle.rect;
    int32_t drawnTop = 0, drawnFoot = 0;
    CTextProc::getDrawnLineSpan(e().document, first, drawnTop, drawnFoot);
    BPoint top(Boundary(first, 0), drawnTop);
    BPoint foot(Boundary(first, 1), drawnFoot);
    e().frame2Logical(first->getFrame(), top);
    e().frame2Logical(first->getFrame(), foot);
    EXPECT_EQ(published.left, top.x);
    EXPECT_EQ(published.top, top.y - 35);
    EXPECT_EQ(published.right, foot.x);
    EXPECT_EQ(published.bottom, foot.y + 35);
    EXPECT_EQ(e().isMarkDetailArea(BPoint(published.left, published.top)), 34);
    EXPECT_EQ(e().isMarkDetailArea(BPoint(published.right + 24, published.bottom)), 35);
    EXPECT_EQ(e().isMarkDetailArea(foot), 0) << "the line itself is text, not a handle";
    // Marked from a later line back to the first, the anchor's handle above that line and the
    // moving end's below the first can meet: the start handle takes the press.
    CLine* later = nullptr;
    for (CLine* line : AllLines()) {
        const int32_t apart = e().selectionHandlePoint(line, 0, true).y - e().selectionHandlePoint(first, 0, false).y;
        if (line != first && std::abs(apart) < 25) {
            later = line;
        }
    }
    ASSERT_NE(later, nullptr);
    caret().updateMS(later, 0, -1);
    caret().update(first, 0, CCaret::kSelection, 0, 1);
    const BPoint endHandle = e().selectionHandlePoint(first, 0, false);
    EXPECT_EQ(e().isMarkDetailArea(endHandle), 34);
    EXPECT_EQ(e().isMarkDetailArea(BPoint(endHandle.x - 200, endHandle.y)), 0);
}

// The end handle held where the editor draws it and dragged along: the engine's lift takes
// the pen back onto the line, so the end follows the finger along it and the view stays
// (lifted from a handle at the line's foot, the point left the line and the view scrolled).
TEST_F(PenMarking, AnEndHandleHeldWhereItIsDrawnDragsTheEndAlongItsLine)
{
    ShowText({u"one two three four five six seven"});
    CLine* line = AllLines().front();
    DoubleTap(Char(line, 5));
    Up(Char(line, 5));
    ASSERT_EQ(Selection(), std::make_pair(4, 7));
    e().penOp = 0;
    ASSERT_EQ(caret().SetMarkingCaretPos(), 1);
    const BRect published = AppStatic().objectHandle.rect;
    const int32_t keptX = painter.offsetX, keptY = painter.offsetY;
    Down(BPoint(published.right, published.bottom));
    EXPECT_EQ(e().penOp, 13);
    EXPECT_EQ(e().mouse.hitCode, CMouse::kEndHandle);
    for (const int i : {9, 11, 13}) {
        Move(BPoint(Char(line, i).x, published.bottom));
        EXPECT_EQ(Selection(), std::make_pair(4, i)) << i;
    }
    Up(BPoint(Char(line, 13).x, published.bottom));
    EXPECT_EQ(Selection(), std::make_pair(4, 13));
    EXPECT_EQ(painter.offsetX, keptX);
    EXPECT_EQ(painter.offsetY, keptY);
}

// The shell passes on only every third move of a finger: a handle released past the last
// move that came through ends where the pen lifted, the start's as the end's.
TEST_F(PenMarking, AHandleReleasedPastItsLastMoveEndsWhereThePenLifted)
{
    ShowText({u"one two three four five six seven"});
    CLine* line = AllLines().front();
    const struct {
        bool start;
        int moved, lifted;
        std::pair<int, int> selected;
    } rows[] = {
        {false, 9, 13, {4, 13}},
        {true, 2, 1, {1, 7}},
        // Released where it was pressed, the handle keeps its end.
        {false, -1, -1, {4, 7}},
    };
    for (const auto& row : rows) {
        DoubleTap(Char(line, 5));
        Up(Char(line, 5));
        ASSERT_EQ(Selection(), std::make_pair(4, 7));
        e().penOp = 0;
        ASSERT_EQ(caret().SetMarkingCaretPos(), 1);
        const BRect published = AppStatic().objectHandle.rect;
        const BPoint held =
            row.start ? BPoint(published.left, published.top) : BPoint(published.right, published.bottom);
        Down(held);
        ASSERT_EQ(e().penOp, 13);
        const auto along = [&](int i) { return i < 0 ? held : BPoint(Char(line, i).x, held.y); };
        if (row.moved >= 0) {
            Move(along(row.moved));
        }
        Up(along(row.lifted));
        EXPECT_EQ(Selection(), row.selected) << row.start << " " << row.lifted;
        EXPECT_EQ(e().penOp, 0);
    }
}

TEST_F(PenMarking, ShiftArrowsExtendAndControlArrowsMoveByWord)
{
    ShowText({u"one two three"});
    CLine* line = AllLines().front();
    caret().update(line, 0, CCaret::kCaret, 1, 1);
    e().processOnKeyDown(&painter, painter.dc, CCaret::kRight, 1, 0, 0, 1);
    EXPECT_EQ(caret().column, 4);
    e().processOnKeyDown(&painter, painter.dc, CCaret::kRight, 1, 0, 1, 0);
    EXPECT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(Selection(), std::make_pair(4, 5));
}

// A finger drawn up the text pans the page with it, to where it lifted: the release past the
// last move that came through pans the rest.
TEST_F(PenMarking, APanReleasedPastItsLastMoveFollowsTheFingerThere)
{
    ShowText({u"one two three four five six seven", u"more", u"and more"});
    const BPoint from = Char(AllLines().front(), 5);
    const int32_t keptY = painter.offsetY;
    Down(from);
    Move(BPoint(from.x, from.y - 30));
    ASSERT_EQ(e().penOp, 10);
    ASSERT_EQ(painter.offsetY, keptY + 30);
    Up(BPoint(from.x, from.y - 50));
    EXPECT_EQ(painter.offsetY, keptY + 50);
    EXPECT_EQ(e().penOp, 0);
    // A press and release with no move between is a tap: nothing pans.
    Down(from);
    Up(BPoint(from.x, from.y - 4));
    EXPECT_EQ(painter.offsetY, keptY + 50);
}

TEST_F(PenMarking, ATapBesideThePagesPansAndLeavesTheCaret)
{
    ShowText({u"text"});
    caret().update(AllLines().front(), 2, CCaret::kCaret, 1, 1);
    // Left of the page, in the work area's margin: no page, so no frame.
    const BPoint empty(2, 400);
    Down(empty);
    EXPECT_EQ(e().penOp, 10) << "a press on nothing pans";
    Up(empty);
    EXPECT_EQ(e().penDown, 0);
    EXPECT_EQ(e().penOp, 0) << "the pan ends with the release, placed or not";
    EXPECT_EQ(e().editMode, CCmdEngine::kTextEditMode);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(caret().column, 2);
}

TEST_F(PenMarking, APressOnAPictureOnlyPansUntilTheReleaseSelectsIt)
{
    ShowText({u"body text here"});
    auto* picture = new CFrame();
    picture->m_nType = CFrame::kRect;
    picture->m_rcFrame = BRect(6000, 9000, 8000, 11000);
    picture->m_pPage = doc->getEditingPage(1);
    doc->frameList.insertAtTail(picture);
    e().editMode = CCmdEngine::kArrowMode;
    const BPoint on = Screen(doc->getEditingPage(1)->getFirstBasic(), 0, 0);
    BPoint at(7000, 10000);
    e().page2Logical(doc->getEditingPage(1), at);
    Down(at);
    EXPECT_EQ(e().mouse.hitCode, CMouse::kFrame);
    EXPECT_EQ(e().penOp, 10);
    Up(at);
    EXPECT_EQ(doc->frameSet.getFirstFrame(), picture);
    EXPECT_EQ(e().editMode, CCmdEngine::kArrowMode);
    // A press on the body's text edits it in place.
    doc->frameSet.removeAll(0);
    Down(Char(AllLines().front(), 3));
    EXPECT_EQ(e().penOp, 0);
    EXPECT_EQ(e().editMode, CCmdEngine::kTextEditMode);
    (void)on;
}

TEST_F(PenMarking, EventsThatCannotBePlacedChangeNothing)
{
    ShowText({u"some words to tap"});
    CLine* line = AllLines().front();
    caret().update(line, 4, CCaret::kCaret, 1, 1);
    const BPoint tap = Char(line, 8);
    const struct {
        const char* what;
        void (*arrange)(FennikDoc*);
        void (*restore)(FennikDoc*);
    } rows[] = {
        {"a busy document", [](FennikDoc* d) { d->busy = 1; }, [](FennikDoc* d) { d->busy = 0; }},
        {"a bulk insertion", [](FennikDoc*) { AppStatic().bulkInsertion = 1; },
         [](FennikDoc*) { AppStatic().bulkInsertion = 0; }},
    };
    for (const auto& r : rows) {
        e().penDown = 1;
        r.arrange(doc);
        Move(tap);
        Up(tap);
        r.restore(doc);
        EXPECT_EQ(caret().line, line) << r.what;
        EXPECT_EQ(caret().column, 4) << r.what;
        EXPECT_EQ(e().penDown, 0) << r.what;
        EXPECT_EQ(painter.offsetY, 0) << r.what;
    }
    // A release off every page, and the flags word that only asks for a redraw.
    e().penDown = 1;
    Up(BPoint(-500, -500));
    EXPECT_EQ(e().penDown, 0);
    EXPECT_EQ(caret().column, 4);
    e().OnLButtonUp(&painter, painter.dc, 27, static_cast<int16_t>(tap.x), static_cast<int16_t>(tap.y));
    EXPECT_EQ(e().redraw, 18);
    EXPECT_EQ(caret().column, 4);
    // A cancel ends the gesture and shows the caret again.
    Down(tap);
    e().OnLButtonCancel();
    EXPECT_EQ(e().penDown, 0);
    EXPECT_EQ(e().penOp, 0);
    EXPECT_EQ(e().redraw, 1);
}

TEST_F(PenMarking, TheTextPenProcedurePlacesTheCaretOnATap)
{
    ShowText({u"first line of text", u"second"});
    CLine* second = AllLines()[1];
    const BPoint tap = Char(second, 3);
    e().mouseProcTextEdit(&painter, painter.dc, CMouse::kPress, tap, 0);
    EXPECT_EQ(e().textPenState, 2);
    EXPECT_EQ(e().redraw, 18);
    EXPECT_EQ(AppStatic().pressPoint, tap);
    e().mouseProcTextEdit(&painter, painter.dc, CMouse::kTapRelease, tap, 0);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(caret().line, second);
    EXPECT_EQ(caret().column, 3);
    EXPECT_EQ(e().redraw, 13);
    EXPECT_EQ(e().textPenState, 0);
    // A press beside every page leaves text editing.
    e().mouseProcTextEdit(&painter, painter.dc, CMouse::kPress, BPoint(2, 400), 0);
    EXPECT_EQ(caret().status, CCaret::kNone);
    EXPECT_EQ(e().textPenState, 0);
}

TEST_F(PenMarking, ALongPressMagnifiesAndItsReleaseStartsASelection)
{
    ShowText({u"a long press places the caret under a magnifier", u"second line"});
    CLine* line = AllLines().front();
    const BPoint target = Char(line, 7);
    const BPoint pen(target.x, target.y + 40);
    const int16_t px = static_cast<int16_t>(pen.x);
    const int16_t py = static_cast<int16_t>(pen.y);
    BPoint before(CTextProc::getCharPos(doc, line, 7), line->m_nBase - line->m_nAscent);
    e().frame2Logical(line->getFrame(), before);
    e().OnButtonLongPress(&painter, painter.dc, 0, px, py);
    EXPECT_EQ(e().penOp, 12);
    EXPECT_EQ(painter.zoom, 200);
    EXPECT_EQ(e().zoom, 200);
    EXPECT_EQ(painter.savedZoom, 100);
    EXPECT_EQ(caret().line, line);
    EXPECT_EQ(caret().column, 7);
    // The caret's line stays where it was on screen, within a pixel.
    BPoint top(CTextProc::getCharPos(doc, line, 7), line->m_nBase - line->m_nAscent);
    e().frame2Logical(line->getFrame(), top);
    EXPECT_NEAR(top.x, before.x, 2);
    EXPECT_NEAR(top.y, before.y, 2);
    EXPECT_EQ(e().redraw, 1);
    e().OnLButtonUp(&painter, painter.dc, 0, px, py);
    EXPECT_EQ(painter.zoom, 100);
    EXPECT_EQ(e().zoom, 100);
    EXPECT_EQ(painter.savedZoom, 0);
    EXPECT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(caret().anchorLine, line);
    EXPECT_EQ(caret().anchorColumn, 7);
    EXPECT_EQ(e().penOp, 0);
    // The zoom never passes the highest one.
    painter.zoom = e().zoom = 300;
    e().OnButtonLongPress(&painter, painter.dc, 0, px, py);
    EXPECT_LE(painter.zoom, CCmdEngine::kMaxZoom);
}

TEST_F(PenMarking, AGestureNeedsNoHeapAndLeavesAValidCaret)
{
    ShowText(RandomParagraphs(19, 4, 25));
    std::vector<CLine*> lines = AllLines();
    const std::u16string text = BodyText();
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        caret().update(lines[0], 0, CCaret::kCaret, 1, 1);
        e().penOp = e().textPenState = 0;
        e().penDown = e().penBusy = e().dragMarking = e().wordMarking = 0;
        painter.Paint();
    };
    sweep.operation = [&] {
        DoubleTap(Char(lines[0], 3));
        Move(Char(lines[2], 4));
        Move(Char(lines[1], 2));
        Up(Char(lines[1], 2));
    };
    sweep.check = [&] {
        EXPECT_EQ(BodyText(), text) << "a pen gesture never changes the text";
        if (caret().line != nullptr) {
            EXPECT_LE(caret().column, caret().line->getCharNum());
        }
        if (caret().status == CCaret::kSelection && caret().anchorLine != nullptr) {
            EXPECT_LE(caret().anchorColumn, caret().anchorLine->getCharNum());
        }
    };
    // On left-to-right text a whole gesture asks the heap for nothing, so no refusal can
    // leave a highlight half drawn; a request added to this path must bring its failure
    // handling (and this sweep then runs it at every step).
    EXPECT_EQ(base_testing::SweepAllocationFailures(sweep), 0);
    EXPECT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(painter.Pixels(), FreshHighlight());
}

TEST_F(PenMarking, TheTextOfTheSelectionAndAroundTheCaret)
{
    ShowText({u"one two", u"three"});
    CLine* first = AllLines()[0];
    CLine* second = AllLines()[1];
    const auto text = [](const uint16_t* b) { return std::u16string(reinterpret_cast<const char16_t*>(b)); };
    uint16_t buffer[32];
    caret().update(second, 2, CCaret::kCaret, 1, 1);
    EXPECT_EQ(e().getCaretBeforeString(buffer, 5), 1);
    EXPECT_EQ(text(buffer), u"wo\nth");
    EXPECT_EQ(e().getCaretAfterString(buffer, 4), 1);
    EXPECT_EQ(text(buffer), u"ree\n");
    // Asked for more than there is: what there is.
    EXPECT_EQ(e().getCaretBeforeString(buffer, 30), 1);
    EXPECT_EQ(text(buffer), u"one two\nth");
    caret().update(first, 0, CCaret::kCaret, 1, 1);
    EXPECT_EQ(e().getCaretBeforeString(buffer, 3), 0);
    EXPECT_EQ(text(buffer), u"");
    const struct {
        int anchor, moving;
        const char16_t* word;
        const char16_t* hyper;
    } rows[] = {{0, 7, u"one", u"one two"}, {3, 7, u"two", u" two"}, {4, 6, u"tw", u"tw"}};
    for (const auto& r : rows) {
        caret().updateMS(first, r.anchor, -1);
        caret().update(first, r.moving, CCaret::kSelection, 0, 1);
        BString word;
        e().getSeparateMarkString(word);
        EXPECT_TRUE(word == BString(reinterpret_cast<const BChar*>(r.word),
                                    static_cast<uint32_t>(std::char_traits<char16_t>::length(r.word))))
            << r.anchor;
        BString hyper;
        e().getHyperMarkString(hyper);
        EXPECT_TRUE(hyper == BString(reinterpret_cast<const BChar*>(r.hyper),
                                     static_cast<uint32_t>(std::char_traits<char16_t>::length(r.hyper))))
            << r.anchor;
        std::fill(std::begin(buffer), std::end(buffer), 0);
        e().GetMarkingString(buffer, 31);
        EXPECT_EQ(text(buffer), r.hyper) << r.anchor;
    }
    caret().setCaretStatus(CCaret::kNone);
    EXPECT_EQ(e().getCaretAfterString(buffer, 4), 0);
    EXPECT_EQ(e().GetMarkingString(buffer, 31), 0);
}

TEST(PenWithoutDocument, AnEngineWithoutDocumentAnswersNothing)
{
    CCmdEngine engine;
    CLocation at;
    EXPECT_EQ(engine.getLocation(nullptr, BPoint(1, 1), at, 0), 0);
    EXPECT_EQ(engine.getPageOfCurScrPos(BPoint(1, 1), 1), nullptr);
    EXPECT_EQ(engine.getCurrentPage(0), nullptr);
    EXPECT_EQ(engine.detectTextFrameInPage(nullptr, BPoint(1, 1), 1), nullptr);
    EXPECT_EQ(engine.doPanning(nullptr, 5, 5, 0), 0);
    EXPECT_EQ(engine.startSlideShow(nullptr, 1), 0);
    engine.reverseMark(nullptr, nullptr, nullptr, 0, 1, -1, -1);
    engine.checkCaretPosition(nullptr, 0, 0, 0);
    EXPECT_EQ(engine.getCaretPos(), 0);
}

TEST(HyperLinkTargets, ABareAddressGetsTheMailScheme)
{
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"someone@example.org", "mailto:someone@example.org"},
        {"http://example.org/a@b.c", "http://example.org/a@b.c"},
        {"name@host", "name@host"},
        {"a.b@host", "a.b@host"},
        {"", ""},
    };
    for (const auto& r : rows) {
        BString target(r.in);
        CCmdEngine::chkHyperLinkString(target);
        EXPECT_TRUE(target == BString(r.out)) << r.in;
    }
}

}  // namespace
}  // namespace wordproc_testing
