// Selected frames moved on a page and between pages, and the move and resize undo records:
// each undo and redo gives back the saved page stream byte for byte with the frames
// selected, and a refused heap request leaves the document and the history as they were.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "frame_edit_fixture.h"
#include "typing_fixture.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/page_flow.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_frame_records.h"
#include "wordproc/undo_page_records.h"

namespace wordproc_testing {
namespace {

class FrameMoves : public FrameEditing {};

TEST_F(FrameMoves, ThreeFramesMovedOnAPageGoBackAndForth)
{
    TwoPages();
    CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    CFrame* group = Floating(CFrame::kGroup, 1, BRect(4000, 4000, 6000, 6000));
    CFrame* member = Floating(CFrame::kEllipse, 1, BRect(4500, 4500, 5000, 5000), group);
    CFrame* box = Floating(CFrame::kTextBox, 1, BRect(5000, 1000, 7000, 2000));
    Select({ellipse, group, box});
    const std::string before = State();
    MoveRecorded(doc->getEditingPage(1), BPoint(20, -10));  // (300, -150) twips
    EXPECT_EQ(ellipse->m_rcFrame.left, 2300);
    EXPECT_EQ(ellipse->m_rcFrame.top, 1850);
    EXPECT_EQ(group->m_rcFrame.left, 4300);
    EXPECT_EQ(member->m_rcFrame.left, 4800) << "a group's member moves with it";
    EXPECT_EQ(member->m_rcFrame.top, 4350);
    EXPECT_EQ(box->m_rcFrame.left, 5300);
    const std::string after = State();
    ASSERT_NE(after, before);
    RoundTrip(before, after, {ellipse->m_nID, group->m_nID, box->m_nID});
}

TEST_F(FrameMoves, AnAnchoredFrameMovedToTheNextPageTakesItsAnchorAlong)
{
    TwoPages();
    CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(3000, 3000, 4000, 4000));
    ellipse->makeAnchorNode();
    ASSERT_NE(ellipse->m_pAnchorLine, nullptr);
    Arrange();
    Select({ellipse});
    const std::string before = State();
    CPage* second = doc->getEditingPage(2);
    MoveRecorded(second, BPoint(40, 40));
    EXPECT_EQ(ellipse->m_pPage, second);
    ASSERT_NE(ellipse->m_pAnchorLine, nullptr) << "the anchor is made again, never lost";
    EXPECT_EQ(ellipse->m_pAnchorLine->getPage(), second) << "in the text of the page it went to";
    const std::string after = State();
    RoundTrip(before, after, {ellipse->m_nID});
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(ellipse->m_pAnchorLine->getPage(), doc->getEditingPage(1));
}

// Two frames anchored at the start of one paragraph, standing in the margin beside it where
// no text lies under them, moved together to the next page: the undo gives each anchor back
// where it stood, in its order, though the text under the frames names no place.
TEST_F(FrameMoves, AnUndoneMoveGivesTheAnchorsBackWhereTheyStoodNotUnderTheFrames)
{
    TwoPages();
    CFrame* first = Floating(CFrame::kEllipse, 1, BRect(3000, 3000, 3500, 3500));
    CFrame* second = Floating(CFrame::kEllipse, 1, BRect(4000, 3000, 4500, 3500));
    first->makeAnchorNode();
    second->makeAnchorNode();
    ASSERT_NE(first->m_pAnchorLine, nullptr);
    ASSERT_EQ(second->m_pAnchorLine, first->m_pAnchorLine);
    for (CFrame* f : {first, second}) {
        f->m_rcFrame.Move(-2500, 0);  // into the left margin
        f->recalcOrgDistOfFrame();
    }
    Arrange();
    const int firstAt = Offset(first->m_pAnchorLine, first->m_nAnchorPos);
    const int secondAt = Offset(second->m_pAnchorLine, second->m_nAnchorPos);
    Select({second, first});  // the record's order is not the anchors' order
    const std::string before = State();
    MoveRecorded(doc->getEditingPage(2), BPoint(200, 40));
    ASSERT_EQ(first->m_pAnchorLine->getPage(), doc->getEditingPage(2));
    const std::string after = State();
    RoundTrip(before, after, {second->m_nID, first->m_nID});
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(Offset(first->m_pAnchorLine, first->m_nAnchorPos), firstAt);
    EXPECT_EQ(Offset(second->m_pAnchorLine, second->m_nAnchorPos), secondAt);
}

// A frame anchored in page 1's header, moved on its page or to the next one: the frame
// keeps one anchor entry, the one it names; the undo puts it back in the header where it
// stood, and the redo and a second undo hold.
class HeaderAnchors : public FrameEditing, public ::testing::WithParamInterface<int> {
protected:
    CLine* HeaderLineOn(CPage* page)
    {
        auto* header = new CFrame();
        header->m_nType = CFrame::kHeader;
        header->m_pContent = header->newElementByType(CFrame::kHeader);
        header->m_rcFrame = BRect(1800, 300, 10000, 700);
        header->m_pPage = page;
        EXPECT_NE(doc->assignFrameId(header), 0u);
        page->m_pSpecialList->insertAtTail(header);
        auto* line = new CLine();
        line->charSets()->Add(CCharSet(u'h', att, 0, 0));
        line->charSets()->Add(CCharSet(10, att, 0, 0));
        header->lineList()->insertAtTail(line);
        return line;
    }
    // The anchor entries of the frame in the body and in `header`.
    int Entries(const CFrame* frame, const CLine* header)
    {
        int n = 0;
        const auto count = [&](const CLine* line) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* c = line->getCharSet(i);
                n += c->isAnchorLink() && c->code == frame->anchorId() ? 1 : 0;
            }
        };
        for (const CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            count(l);
        }
        count(header);
        return n;
    }
    void ExpectOneAnchorNamed(const CFrame* frame, const CLine* header)
    {
        EXPECT_EQ(Entries(frame, header), 1);
        ASSERT_NE(frame->m_pAnchorLine, nullptr) << "the frame names no anchor";
        const CCharSet* entry = frame->m_pAnchorLine->getCharSet(frame->m_nAnchorPos);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isAnchorLink() && entry->code == frame->anchorId()) << "it names another entry";
    }
};

TEST_P(HeaderAnchors, AFrameAnchoredInAHeaderKeepsItsAnchorThroughAMoveAndItsUndo)
{
    TwoPages();
    CLine* header = HeaderLineOn(doc->getEditingPage(1));
    CFrame* frame = Floating(CFrame::kEllipse, 1, BRect(3000, 1500, 3500, 2000));
    ASSERT_EQ(frame->moveAnchorNode(header, 0), 1);
    Arrange();
    Select({frame});
    MoveRecorded(doc->getEditingPage(GetParam()), BPoint(20, 10));
    ExpectOneAnchorNamed(frame, header);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        ExpectOneAnchorNamed(frame, header);
        EXPECT_EQ(frame->m_pAnchorLine, header);
        EXPECT_EQ(frame->m_nAnchorPos, 0);
        EXPECT_EQ(frame->m_pPage, doc->getEditingPage(1));
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        ExpectOneAnchorNamed(frame, header);
    }
}

INSTANTIATE_TEST_SUITE_P(OnItsPageAndTheNext, HeaderAnchors, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "SamePage" : "NextPage"; });

struct SnapCase {
    const char* what;
    BRect from;
    BPoint pixels;
    BRect to;
};

TEST_F(FrameMoves, ATextBoxNearThePaperEdgeSnapsOntoItAndGrows)
{
    Start({u"text"});
    const CPage* page = doc->getEditingPage(1);
    const int32_t w = page->m_paper.m_nWidth;
    const int32_t h = page->m_paper.m_nHeight;
    const SnapCase cases[] = {
        {"20 twips from the left", BRect(995, 1000, 3000, 2000), BPoint(-65, 0), BRect(0, 1000, 2025, 2000)},
        {"24 twips from the top", BRect(1000, 1014, 3000, 2000), BPoint(0, -66), BRect(1000, 0, 3000, 1010)},
        {"25 twips from the top stays", BRect(1000, 1015, 3000, 2000), BPoint(0, -66), BRect(1000, 25, 3000, 1010)},
        {"near the right and bottom", BRect(w - 3000, h - 2000, w - 1010, h - 1010), BPoint(66, 66),
         BRect(w - 2010, h - 1010, w, h)},
        {"26 twips from the right stays", BRect(w - 3000, 1000, w - 1016, 2000), BPoint(66, 0),
         BRect(w - 2010, 1000, w - 26, 2000)},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFrame* box = Floating(CFrame::kTextBox, 1, c.from);
        Select({box});
        engine().moveSelectedFrames(doc->getEditingPage(1), engine().selFrames, c.pixels, 1);
        EXPECT_EQ(box->m_rcFrame.left, c.to.left);
        EXPECT_EQ(box->m_rcFrame.top, c.to.top);
        EXPECT_EQ(box->m_rcFrame.right, c.to.right);
        EXPECT_EQ(box->m_rcFrame.bottom, c.to.bottom);
    }
}

TEST_F(FrameMoves, APenMoveDropsTheAlignmentToTheAnchorAndAnUndoMoveKeepsIt)
{
    Start({u"text"});
    CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(1000, 1000, 2000, 2000));
    ellipse->m_flags[1] = 0x0C;
    Select({ellipse});
    engine().moveSelectedFrames(doc->getEditingPage(1), engine().selFrames, BPoint(1, 1), 0);
    EXPECT_EQ(ellipse->m_flags[1], 0x0C);
    engine().moveSelectedFrames(doc->getEditingPage(1), engine().selFrames, BPoint(1, 1), 1);
    EXPECT_EQ(ellipse->m_flags[1], 0);
}

TEST_F(FrameMoves, TheBuilderAndTheHandlerRefuseWhatTheyCannotMove)
{
    Start({u"text"});
    CPage* page = doc->getEditingPage(1);
    CFrameSet empty;
    EXPECT_EQ(undo().makeUndoMovedFrames(&empty, page, page, 10, 10), nullptr) << "no selection";
    CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(1000, 1000, 2000, 2000));
    Select({ellipse});
    EXPECT_EQ(undo().makeUndoMovedFrames(engine().selFrames, nullptr, page, 10, 10), nullptr) << "no page";
    EXPECT_EQ(undo().makeUndoMovedFrames(nullptr, page, page, 10, 10), nullptr);

    CUndoFramePos* record = undo().makeUndoMovedFrames(engine().selFrames, page, page, 150, 0);
    ASSERT_NE(record, nullptr);
    record->frames[0u].frameId = 0x7FFF;  // a frame deleted since
    const std::string before = State();
    EXPECT_EQ(CUndoEngine::undoMovedFrames(&engine(), record), 0) << "none of its frames is left";
    EXPECT_EQ(record->xOffset, 150) << "a failed run keeps the record as it was";
    EXPECT_EQ(State(), before);
    record->frames[0u].frameId = ellipse->m_nID;
    record->pageNum = 9;  // a page removed since
    EXPECT_EQ(CUndoEngine::undoMovedFrames(&engine(), record), 0);
    EXPECT_EQ(State(), before);
    delete record;
}

// Each heap request of the builder, of the undo and of the redo refused in turn: the
// document and the history are wholly before or wholly after, and a kept history still runs.
TEST_F(FrameMoves, RefusedRequestsOfAMoveAndItsUndoChangeAllOrNothing)
{
    // The pages are made once: the sweep adds and removes only the frames and the history.
    TwoPages();
    const uint32_t firstId = doc->frameIdCounter;
    auto setUp = [&] {
        CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(3000, 3000, 4000, 4000));
        ellipse->makeAnchorNode();
        CFrame* group = Floating(CFrame::kGroup, 1, BRect(5000, 5000, 6000, 6000));
        Floating(CFrame::kEllipse, 1, BRect(5100, 5100, 5500, 5500), group);
        Arrange();
        Select({ellipse, group});
    };
    // The frames and their anchors taken out and their ids given from the same place again,
    // so that every run's stream names the same ids.
    auto release = [&] {
        undo().resetUndoData();
        engine().selFrames->removeAll(0);
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            f->skipAnchorNode();
        }
        doc->frameList.removeAll();
        doc->frameIdCounter = firstId;
        Arrange();
    };
    const char* strideSetting = std::getenv("VORN_WORDPROC_FAULT_STRIDE");
    const long stride = strideSetting != nullptr ? std::max(1L, std::atol(strideSetting)) : 41;
    for (const int phase : {0, 1, 2}) {
        SCOPED_TRACE(phase == 0 ? "builder" : phase == 1 ? "undo" : "redo");
        setUp();
        const std::string before = State(phase == 0);
        MoveRecorded(doc->getEditingPage(2), BPoint(30, 20));
        const std::string after = State(phase == 0);
        release();
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            setUp();
            if (phase > 0) {
                MoveRecorded(doc->getEditingPage(2), BPoint(30, 20));
            }
            if (phase == 2) {
                ASSERT_EQ(engine().OnUndo(nullptr), 1);
            }
        };
        sweep.operation = [&] {
            RunPhase(phase, [this] {
                CUndoFramePos* record = undo().makeUndoMovedFrames(engine().selFrames, doc->getEditingPage(1),
                                                                   doc->getEditingPage(2), 450, 300);
                if (record != nullptr && undo().storeUndoData(kUndoMoveFrames, record) == 0) {
                    delete record;
                }
            });
        };
        sweep.check = [&] {
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            // The handlers' own changes are all or nothing. The layout they start is not: one
            // cut short can leave a paragraph on the next page that a new layout keeps there,
            // so the undo and redo runs compare the text and the frames without the stream.
            Arrange();
            const std::string now = State(phase == 0);
            if (phase == 0) {
                ASSERT_EQ(now, before) << "the builder never changes the document";
                return;
            }
            const std::string& done = phase == 1 ? before : after;
            const std::string& undone = phase == 1 ? after : before;
            ASSERT_TRUE(now == done || now == undone) << "a partial change:\n" << now;
            const bool kept = phase == 1 ? undo().isUndoAvailable() != 0 : undo().isRedoAvailable() != 0;
            if (now == undone && kept) {
                ASSERT_EQ(phase == 1 ? engine().OnUndo(nullptr) : engine().OnRedo(nullptr), 1);
                EXPECT_EQ(State(false), done) << "the history kept runs once memory is back";
            }
        };
        sweep.release = release;
        // The builder's requests each time; the undo's and redo's, hundreds with their layout,
        // a spread sample in CI (each with VORN_WORDPROC_FAULT_STRIDE=1).
        sweep.stride = phase == 0 ? 1 : stride;
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
}

TEST_F(FrameMoves, AResizedGroupGetsBackItsMembersAndALineItsPoints)
{
    Start({u"text"});
    CFrame* group = Floating(CFrame::kGroup, 1, BRect(2000, 2000, 4000, 4000));
    CFrame* member = Floating(CFrame::kEllipse, 1, BRect(3000, 3000, 4000, 4000), group);
    CFrame* inner = Floating(CFrame::kGroup, 1, BRect(2000, 2000, 3000, 3000), group);
    CFrame* deep = Floating(CFrame::kEllipse, 1, BRect(2500, 2500, 3000, 3000), inner);
    CFrame* line = Floating(CFrame::kLine, 1, BRect(5000, 5000, 7000, 6000));
    Select({group, line});
    const std::string before = State();

    CUndoFrameResize* record = undo().makeUndoResizeFrame(engine().selFrames);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->frames.count(), 5u) << "two members, the inner group's member, the group, the line";
    EXPECT_EQ(record->frames[0u]->frameId, member->m_nID) << "members come before their group";
    EXPECT_EQ(record->frames[1u]->frameId, deep->m_nID) << "a nested group's members before it";
    EXPECT_EQ(record->frames[3u]->frameId, group->m_nID);
    EXPECT_EQ(record->frames[3u]->member, 0);
    EXPECT_EQ(record->frames[0u]->member, 1);
    EXPECT_NE(record->frames[4u]->savedObject, nullptr) << "a line keeps a copy of its points";
    ASSERT_EQ(undo().storeUndoData(kUndoResizeFrame, record), 1);
    BRect wider(2000, 2000, 6000, 4000);
    CTextProc::resizeFrame(doc, nullptr, group, wider);
    line->m_rcFrame = BRect(5000, 5000, 9000, 7000);
    static_cast<CDrawLine*>(line->getDrawObj())->setCoordinate(BPoint(0, 0), BPoint(4000, 2000));
    const std::string after = State();
    ASSERT_NE(after, before);
    ASSERT_NE(member->m_rcFrame.left, 3000);
    RoundTrip(before, after, {group->m_nID, line->m_nID});
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(member->m_rcFrame.left, 3000);
    EXPECT_EQ(deep->m_rcFrame.left, 2500);
    EXPECT_EQ(line->m_rcFrame.right, 7000);
}

TEST_F(FrameMoves, TheResizeBuilderAndHandlerRefuseWhatTheyCannotResize)
{
    Start({u"text"});
    CFrameSet empty;
    EXPECT_EQ(undo().makeUndoResizeFrame(&empty), nullptr);
    EXPECT_EQ(undo().makeUndoResizeFrame(static_cast<CFrameSet*>(nullptr)), nullptr);
    EXPECT_EQ(undo().makeUndoResizeFrame(static_cast<CFrame*>(nullptr)), nullptr);
    CUndoFrameResize none;
    EXPECT_EQ(CUndoEngine::undoResizeFrame(&engine(), &none), 0) << "an empty record";
    CFrame* ellipse = Floating(CFrame::kEllipse, 1, BRect(1000, 1000, 2000, 2000));
    CUndoFrameResize* one = undo().makeUndoResizeFrame(ellipse);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->frames.count(), 1u);
    EXPECT_EQ(one->frames[0u]->savedObject, nullptr) << "an ellipse's object keeps no points";
    delete one;
}

// Each heap request of the resize builder refused in turn: no record, the document as it was.
TEST_F(FrameMoves, ARefusedRequestOfTheResizeBuilderMakesNoRecord)
{
    Start({u"text"});
    CFrame* group = Floating(CFrame::kGroup, 1, BRect(2000, 2000, 4000, 4000));
    Floating(CFrame::kEllipse, 1, BRect(3000, 3000, 4000, 4000), group);
    CFrame* line = Floating(CFrame::kLine, 1, BRect(5000, 5000, 7000, 6000));
    Select({group, line});
    const std::string before = State();
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { delete undo().makeUndoResizeFrame(engine().selFrames); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(State(), before);
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 2);
}

// Locked and protected frames stay where they are when the selection moves.
TEST_F(FrameMoves, LockedAndProtectedFramesAreNotMoved)
{
    Start({u"text"});
    CFrame* plain = Floating(CFrame::kEllipse, 1, BRect(1000, 1000, 2000, 2000));
    CFrame* locked = Floating(CFrame::kEllipse, 1, BRect(3000, 1000, 4000, 2000));
    CFrame* kept = Floating(CFrame::kEllipse, 1, BRect(5000, 1000, 6000, 2000));
    locked->m_flags[0] = static_cast<uint8_t>(locked->m_flags[0] | 0x01);
    kept->m_flags[2] = static_cast<uint8_t>(kept->m_flags[2] | CFrame::kProtectedBit);
    Select({plain, locked, kept});
    engine().moveSelectedFrames(doc->getEditingPage(1), engine().selFrames, BPoint(10, 0), 1);
    EXPECT_EQ(plain->m_rcFrame.left, 1150);
    EXPECT_EQ(locked->m_rcFrame.left, 3000);
    EXPECT_EQ(kept->m_rcFrame.left, 5000);
}

// Up to 100 moved frames have their anchors follow the text under them; more move with the
// anchors they had.
TEST_F(FrameMoves, AnchorsFollowAMoveOfAtMostAHundredFrames)
{
    TwoPages();
    std::vector<CFrame*> placed;
    for (int i = 0; i < 101; ++i) {
        placed.push_back(Placed(CFrame::kEllipse, 1, BRect(3000 + 10 * i, 3000, 3500 + 10 * i, 3500)));
    }
    CLine* before = placed.front()->m_pAnchorLine;
    ASSERT_NE(before, nullptr);
    auto move = [&](size_t count, int32_t dy) {
        engine().selFrames->removeAll(0);
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(engine().selFrames->insertAtTail(placed[i]), 1);
        }
        engine().moveSelectedFrames(doc->getEditingPage(1), engine().selFrames, BPoint(0, dy), 1);
    };
    move(101, 400);
    EXPECT_EQ(placed.front()->m_rcFrame.top, 3000 + 400 * 15) << "the frames moved";
    EXPECT_EQ(placed.front()->m_pAnchorLine, before) << "101 frames keep their anchors";
    move(100, 10);
    EXPECT_NE(placed.front()->m_pAnchorLine, before) << "100 frames take the text under them";
    engine().selFrames->removeAll(0);
}

// A pen move drops a frame's alignment to its anchor; undo gives the alignment back with
// the place, and redo drops it again.
TEST_F(FrameMoves, UndoOfAPenMoveGivesBackTheAlignmentToTheAnchor)
{
    TwoPages();
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(3000, 3000, 4000, 4000));
    CFrame* plain = Placed(CFrame::kEllipse, 1, BRect(5000, 3000, 6000, 4000));
    ellipse->m_flags[1] = static_cast<uint8_t>(ellipse->m_flags[1] | 0x0C);
    Arrange();
    Select({ellipse, plain});
    MoveRecorded(doc->getEditingPage(1), BPoint(20, 10));
    ASSERT_EQ(ellipse->m_flags[1] & 0x0C, 0) << "the pen move places it freely";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        EXPECT_EQ(ellipse->m_flags[1] & 0x0C, 0x0C) << "undone";
        EXPECT_EQ(plain->m_flags[1] & 0x0C, 0);
        EXPECT_EQ(ellipse->m_rcFrame.left, 3000);
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        EXPECT_EQ(ellipse->m_flags[1] & 0x0C, 0) << "redone";
        EXPECT_EQ(ellipse->m_rcFrame.left, 3300);
    }
}

// A frame moved to another page after a page edit, and the move undone: every frame, the
// text and the page stream are as before the move; the page edit's undo and both redos
// hold. The page edit puts a page before the one whose text holds the frames' anchors:
// another page moved there, or an empty page put in.
// On pages each ended by a page break the pages keep their own text. On text that flows from
// page to page the edit leaves room before the later page (the short last page moved before
// a full one, or the empty page): were it left, a frame move laid out there would pull that
// page's first lines up into it, a frame anchored in them along, and the move's undo would
// bring neither back.
struct PageEditCase {
    bool brokenPages;
    bool insert;
    int source;   // the page whose text the frames are anchored in: it comes after the edit
    int witness;  // the page the witness stands on after the edit
    int target;   // the page the frame moves to, another than its own
};
class FrameMovesAfterPageEdits : public FrameEditing, public ::testing::WithParamInterface<PageEditCase> {};

TEST_P(FrameMovesAfterPageEdits, AFrameMoveUndoesToTheSamePages)
{
    if (GetParam().brokenPages) {
        BrokenPages(2, 30);
    } else {
        TwoPages();
    }
    ASSERT_EQ(doc->getEditingTotalPage(), 2);
    // The witness is anchored in the first lines, which room left before them would pull up.
    CFrame* witness = Placed(CFrame::kEllipse, GetParam().source, BRect(3000, 1500, 3500, 2000));
    CFrame* mover = Placed(CFrame::kEllipse, GetParam().source, BRect(3000, 7000, 3500, 7500));
    Arrange();
    const std::string unedited = State();
    if (GetParam().insert) {
        CPage* added = CTextProc::insertPage(doc, doc->getEditingPage(1));
        ASSERT_NE(added, nullptr);
        CUndoMakePage* record = CUndoEngine::makeUndoCreatePage(&engine(), added);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(undo().storeUndoData(kUndoCreatePage, record), 1);
        page_flow::FillRoom(doc, doc->getEditingPageArray(), added->m_nPageNum);
    } else {
        ASSERT_EQ(CTextProc::movePage(doc, 2, 1, 1), 1);
    }
    Arrange();
    const CPage* later = witness->m_pPage;
    // Pages that keep their text keep the frames after the page the edit put in; where the
    // text flows, the edit fills that page's room at once, and the witness goes up with its
    // anchor line.
    ASSERT_EQ(later, doc->getEditingPage(GetParam().witness)) << "the edit put a page before the frames";
    ASSERT_EQ(witness->m_pAnchorLine->getPage(), later);
    ASSERT_EQ(mover->m_pPage, mover->m_pAnchorLine->getPage());
    ASSERT_NE(mover->m_pPage, doc->getEditingPage(GetParam().target)) << "the move stays on its page";
    const std::string before = State();
    Select({mover});
    MoveRecorded(doc->getEditingPage(GetParam().target), BPoint(20, 0));
    engine().selFrames->removeAll(0);
    Arrange();
    const std::string moved = State();
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    Arrange();
    EXPECT_EQ(witness->m_pPage, later);
    EXPECT_EQ(State(), before);
    // The page edit's own undo gives each line and frame back to its page, and both redo.
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    Arrange();
    EXPECT_EQ(State(), unedited) << "the page edit's undo";
    for (const std::string* redone : {&before, &moved}) {
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        Arrange();
        EXPECT_EQ(State(), *redone) << "a redo";
    }
}

// Page 2 moved before page 1, or a page put in after page 1.
INSTANTIATE_TEST_SUITE_P(BrokenPages, FrameMovesAfterPageEdits,
                         ::testing::Values(PageEditCase{true, false, 1, 2, 1}, PageEditCase{true, true, 2, 3, 2}),
                         [](const auto& info) { return info.param.insert ? "Inserted" : "Moved"; });
// Where the text flows, the inserted page takes both frames with their text: the mover goes
// to the page before it.
INSTANTIATE_TEST_SUITE_P(FlowingText, FrameMovesAfterPageEdits,
                         ::testing::Values(PageEditCase{false, false, 1, 1, 1}, PageEditCase{false, true, 2, 2, 1}),
                         [](const auto& info) { return info.param.insert ? "Inserted" : "Moved"; });

}  // namespace
}  // namespace wordproc_testing
