// Frames copied and pasted through the engine's clipboard: floating copies moved off the
// frames they would cover (turning at the paper's edge), one frame at a caret going into
// the text, each paste one undo step back to the stream byte for byte, and every heap
// request of a paste refused in turn.
#include <sstream>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "anchor_lines_judge.h"
#include "engine_view_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "wordproc/app_static.h"
#include "wordproc/data_transfer.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace wordproc_testing {
namespace {

class PasteFrames : public EngineView {
protected:
    void TearDown() override
    {
        AppStatic().clipboard.reset();
        EngineView::TearDown();
    }
    void SelectFrames(const std::vector<CFrame*>& frames)
    {
        e().setArrowMode();
        e().selFrames->removeAll(0);
        for (CFrame* f : frames) {
            e().selFrames->insertAtTail(f);
        }
        caret().setCaretStatus(CCaret::kNone);
    }
    std::vector<CFrame*> Selected()
    {
        std::vector<CFrame*> out;
        for (CElement* el = e().selFrames->getFirst(); el != nullptr; el = e().selFrames->getNext(el)) {
            out.push_back(el->frame);
        }
        return out;
    }
    int Paste() { return e().OnEditPaste(&painter, nullptr, 0, 0); }
    // A floating text box whose one line "ab" holds an anchored object between its letters.
    CFrame* BoxHoldingAnObject(CFrame*& inner)
    {
        CFrame* box = Floating(BRect(2000, 3000, 5000, 4500));
        box->m_nType = CFrame::kTextBox;
        auto* lines = new CLineList();
        lines->m_pFrame = box;
        box->m_pContent = lines;
        auto* line = new CLine();
        for (const uint16_t code : {u'a', u'b', u'\n'}) {
            line->charSets()->Add(CCharSet(code, 0, 0, 0));
        }
        lines->insertAtTail(line);
        inner = Floating(BRect(2100, 3100, 2300, 3300));
        inner->m_flags[1] = 1;
        inner->m_pAnchorLine = line;
        inner->m_nAnchorPos = 1;
        line->charSets()->InsertAt(1, CCharSet(inner->anchorId(), 0, CCharSet::kAnchor, 0));
        line->setStatus(CLine::kAnchors, 1);
        return box;
    }
    // The paragraphs shown and the one frame selected and copied.
    void ShowAndCopy(const std::vector<std::u16string>& paragraphs, const std::function<CFrame*()>& make)
    {
        Show(paragraphs, 96, 100);
        SelectFrames({make()});
        ASSERT_EQ(e().OnEditCopy(), 1);
    }
    void CopyARect(const std::vector<std::u16string>& paragraphs)
    {
        ShowAndCopy(paragraphs, [this] { return Floating(BRect(2000, 3000, 4000, 4500)); });
    }
    // "one two" shown and a box holding an anchored object copied.
    void CopyABoxHoldingAnObject(CFrame*& box, CFrame*& inner)
    {
        ShowAndCopy({u"one two"}, [&] { return box = BoxHoldingAnObject(inner); });
    }
    std::vector<CFrame*> Boxes() const
    {
        std::vector<CFrame*> out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f->m_nType == CFrame::kTextBox) {
                out.push_back(f);
            }
        }
        return out;
    }
    // Every heap request of a paste of the clipboard's one frame refused in turn, answered
    // with null and unwound by the engine's stop: the frame (and the `added` - 1 objects
    // anchored in its text) is pasted and undoes whole, or the stream, the frames and the
    // history are as they were.
    void SweepRefusedPastes(bool atACaret, int added = 1)
    {
        undo().resetUndoData();
        for (long n = 1;; ++n) {
            if (atACaret) {
                e().selFrames->removeAll(0);
                e().setTextMode(0);
                CaretAt(4);
            }
            const std::string before = Stream();
            const int frames = doc->frameList.count();
            rt::RefuseHeapPoolRequest(n);
            const int pasted = FennikEscapePoint(0, [&] { return Paste(); });
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            if (pasted == 0) {
                // A frame left behind adds requests to the next paste: the sweep stops.
                ASSERT_TRUE(Stream() == before) << "request " << n;
                ASSERT_EQ(doc->frameList.count(), frames) << "request " << n;
                EXPECT_EQ(undo().isUndoAvailable(), 0) << "request " << n;
            } else if (undo().isUndoAvailable() == 0) {
                // A step that could not be stored clears the history: the paste stands.
                EXPECT_EQ(doc->frameList.count(), frames + added) << "request " << n;
            } else {
                EXPECT_EQ(doc->frameList.count(), frames + added) << "request " << n;
                ASSERT_EQ(e().OnUndo(&painter), 1) << "request " << n;
                EXPECT_TRUE(Stream() == before) << "request " << n;
                EXPECT_EQ(doc->frameList.count(), frames) << "request " << n;
                undo().resetUndoData();
            }
            if (!refused) {
                ASSERT_EQ(pasted, 1);
                break;
            }
        }
    }
    // The document's frames as the stream does not show them all (plain rectangles write
    // nothing there): id, kind, page, inline or not and rectangle, in list order.
    std::string Frames() const
    {
        std::ostringstream out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            out << f->m_nID << ":" << static_cast<int>(f->m_nType) << "@" << f->m_nPageNum
                << (f->isInline() ? "i" : "f") << "(" << f->m_rcFrame.left << "," << f->m_rcFrame.top << ","
                << f->m_rcFrame.right << "," << f->m_rcFrame.bottom << ") ";
        }
        return out.str();
    }
    static int32_t PasteOffset() { return CDrawUnit::mmToTWIP(2); }
    // `moved` is `from` moved by (dx, dy) to the nearest whole pixel (15 twips at 96 dpi),
    // its size kept.
    static testing::AssertionResult MovedBy(const BRect& moved, const BRect& from, int32_t dx, int32_t dy)
    {
        const int32_t mx = moved.left - from.left;
        const int32_t my = moved.top - from.top;
        if (std::abs(mx - dx) >= 15 || std::abs(my - dy) >= 15 || moved.GetWidth() != from.GetWidth() ||
            moved.GetHeight() != from.GetHeight()) {
            return testing::AssertionFailure() << "moved by (" << mx << ", " << my << ") to " << moved.left << ","
                                               << moved.top << " for (" << dx << ", " << dy << ")";
        }
        return testing::AssertionSuccess();
    }
};

// A copy pasted over its source moves by the paste offsets; a second paste moves again,
// off both. The copy has an id of its own and is the selection; one undo takes it out and
// gives the stream back byte for byte, redo puts it back.
TEST_F(PasteFrames, AFloatingCopyMovesOffTheFramesItWouldCover)
{
    Show({u"one two", u"three"}, 96, 100);
    CFrame* source = Floating(BRect(2000, 3000, 4000, 4500));
    SelectFrames({source});
    ASSERT_EQ(e().OnEditCopy(), 1);
    ASSERT_EQ(AppStatic().clipboard->kind, CDataTransfer::kCopiedFrames);
    undo().resetUndoData();
    const std::string before = Stream();
    const std::string framesBefore = Frames();
    ASSERT_EQ(Paste(), 1);
    ASSERT_EQ(Selected().size(), 1u);
    CFrame* pasted = Selected()[0];
    EXPECT_NE(pasted, source);
    EXPECT_NE(pasted->m_nID, source->m_nID);
    EXPECT_EQ(doc->frameList.getFrame(static_cast<uint16_t>(pasted->m_nID)), pasted);
    EXPECT_TRUE(MovedBy(pasted->m_rcFrame, source->m_rcFrame, PasteOffset(), PasteOffset()));
    const std::string once = Stream();
    const std::string framesOnce = Frames();
    ASSERT_EQ(Paste(), 1);
    CFrame* again = Selected()[0];
    EXPECT_TRUE(MovedBy(again->m_rcFrame, pasted->m_rcFrame, PasteOffset(), PasteOffset()))
        << "off the source and off the first copy";
    const std::string twice = Stream();
    const std::string framesTwice = Frames();
    ASSERT_EQ(e().OnUndo(&painter), 1);
    EXPECT_TRUE(Stream() == once);
    EXPECT_EQ(Frames(), framesOnce);
    ASSERT_EQ(e().OnUndo(&painter), 1);
    EXPECT_TRUE(Stream() == before);
    EXPECT_EQ(Frames(), framesBefore);
    EXPECT_EQ(undo().isUndoAvailable(), 0) << "one step a paste";
    ASSERT_EQ(e().OnRedo(&painter), 1);
    EXPECT_TRUE(Stream() == once);
    EXPECT_EQ(Frames(), framesOnce);
    ASSERT_EQ(e().OnRedo(&painter), 1);
    EXPECT_TRUE(Stream() == twice);
    EXPECT_EQ(Frames(), framesTwice);
}

// Over a frame at the paper's right and bottom edges the copy goes left and up instead.
TEST_F(PasteFrames, AtThePapersEdgeTheCopyTurnsBack)
{
    Show({u"one"}, 96, 100);
    const CPaperSize& paper = doc->getEditingPage(1)->m_paper;
    const BRect edge(paper.m_nWidth - 1500, paper.m_nHeight - 1000, paper.m_nWidth, paper.m_nHeight);
    SelectFrames({Floating(edge)});
    ASSERT_EQ(e().OnEditCopy(), 1);
    ASSERT_EQ(Paste(), 1);
    const BRect moved = Selected()[0]->m_rcFrame;
    EXPECT_TRUE(MovedBy(moved, edge, -PasteOffset(), -PasteOffset()));
}

// One frame pasted at a caret goes into the text there (a 2007 step); two frames stay
// floating even with a caret.
TEST_F(PasteFrames, OneFrameAtACaretGoesIntoTheTextTwoStayFloating)
{
    Show({u"one two", u"three"}, 96, 100);
    CFrame* a = Floating(BRect(2000, 3000, 2600, 3400));
    CFrame* b = Floating(BRect(5000, 3000, 5600, 3400));
    SelectFrames({a});
    ASSERT_EQ(e().OnEditCopy(), 1);
    e().selFrames->removeAll(0);
    e().setTextMode(0);
    CaretAt(4);
    undo().resetUndoData();
    const std::string before = Stream();
    ASSERT_EQ(Paste(), 1);
    const CLocation at = At(4);
    const CCharSet* entry = at.line->getCharSet(at.index);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isAnchorLink());
    CFrame* inText = entry->getFrame(doc);
    ASSERT_NE(inText, nullptr);
    EXPECT_NE(inText, a);
    EXPECT_TRUE(inText->isInline());
    EXPECT_EQ(Offset(caret().line, caret().column), 5) << "the caret behind the object";
    const std::string pasted = Stream();
    ASSERT_EQ(e().OnUndo(&painter), 1);
    EXPECT_TRUE(Stream() == before);
    ASSERT_EQ(e().OnRedo(&painter), 1);
    EXPECT_TRUE(Stream() == pasted);

    SelectFrames({a, b});
    ASSERT_EQ(e().OnEditCopy(), 1);
    e().selFrames->removeAll(0);
    e().setTextMode(0);
    CaretAt(2);
    const int frames = doc->frameList.count();
    const std::string framesBefore = Frames();
    ASSERT_EQ(Paste(), 1);
    EXPECT_EQ(doc->frameList.count(), frames + 2);
    EXPECT_EQ(Selected().size(), 2u) << "pasted floating and selected";
    for (CFrame* f : Selected()) {
        EXPECT_FALSE(f->isInline());
    }
    const std::string framesPasted = Frames();
    ASSERT_EQ(e().OnUndo(&painter), 1);
    EXPECT_EQ(Frames(), framesBefore) << "both pasted frames taken out";
    ASSERT_EQ(e().OnRedo(&painter), 1);
    EXPECT_EQ(Frames(), framesPasted);
}

// One frame copied and pasted at a caret: a picture at an offset from what places it stays
// floating and selected; a picture at no offset, or another object at one, goes into the
// text. Each paste undoes to the stream byte for byte and redoes.
TEST_F(PasteFrames, APictureAtAnOffsetStaysFloatingAtACaret)
{
    struct Case {
        const char* name;
        bool picture;
        int32_t offsetX;
        int32_t offsetY;
        bool floating;
    };
    const Case cases[] = {
        {"picture offset across", true, 300, 0, true},
        {"picture offset down", true, 0, -200, true},
        {"picture at no offset", true, 0, 0, false},
        {"rectangle offset", false, 300, 300, false},
    };
    Show({u"one two", u"three"}, 96, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrame* source = nullptr;
        if (c.picture) {
            source = new CImageObject();
            source->m_flags[1] |= CImageObject::kPictureFrameBit;
            source->m_pPage = doc->getEditingPage(1);
            source->m_nPageNum = 1;
            source->m_rcFrame = BRect(2000, 3000, 2600, 3400);
            ASSERT_NE(doc->assignFrameId(source), 0u);
            doc->frameList.insertAtTail(source);
        } else {
            source = Floating(BRect(2000, 3000, 2600, 3400));
        }
        source->m_nOffsetX = c.offsetX;
        source->m_nOffsetY = c.offsetY;
        SelectFrames({source});
        ASSERT_EQ(e().OnEditCopy(), 1);
        e().selFrames->removeAll(0);
        e().setTextMode(0);
        CaretAt(4);
        undo().resetUndoData();
        const std::string before = Stream();
        const int frames = doc->frameList.count();
        ASSERT_EQ(Paste(), 1);
        EXPECT_EQ(doc->frameList.count(), frames + 1);
        const CLocation at = At(4);
        const CCharSet* entry = at.line->getCharSet(at.index);
        const bool inText = entry != nullptr && entry->isAnchorLink();
        EXPECT_EQ(inText, !c.floating) << "into the text";
        if (c.floating) {
            ASSERT_EQ(Selected().size(), 1u);
            EXPECT_FALSE(Selected()[0]->isInline());
            EXPECT_NE(Selected()[0], source);
            EXPECT_NE(e().editMode, CCmdEngine::kTextEditMode);
        }
        const std::string pasted = Stream();
        const std::string framesPasted = Frames();
        ASSERT_EQ(e().OnUndo(&painter), 1);
        EXPECT_TRUE(Stream() == before);
        EXPECT_EQ(doc->frameList.count(), frames);
        ASSERT_EQ(e().OnRedo(&painter), 1);
        EXPECT_TRUE(Stream() == pasted);
        EXPECT_EQ(Frames(), framesPasted);
        ASSERT_EQ(e().OnUndo(&painter), 1);
    }
}

// Every heap request of a copy of frames refused in turn: a refused copy keeps the old
// clipboard; nothing leaks.
TEST_F(PasteFrames, ARefusedRequestAtEachStepOfACopyKeepsTheOldClipboard)
{
    Show({u"one"}, 96, 100);
    CFrame* a = Floating(BRect(2000, 3000, 4000, 4500));
    CFrame* b = Floating(BRect(5000, 3000, 6000, 4500));
    SelectFrames({a});
    ASSERT_EQ(e().OnEditCopy(), 1);
    for (long n = 1;; ++n) {
        const CDataTransfer* kept = AppStatic().clipboard.get();
        SelectFrames({a, b});
        rt::RefuseHeapPoolRequest(n);
        const int copied = FennikEscapePoint(0, [&] { return e().OnEditCopy(); });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        ASSERT_NE(AppStatic().clipboard, nullptr) << "request " << n;
        if (copied == 0) {
            EXPECT_EQ(AppStatic().clipboard.get(), kept) << "request " << n;
            EXPECT_EQ(AppStatic().clipboard->copiedFrames->count(), 1) << "request " << n;
        } else {
            EXPECT_EQ(AppStatic().clipboard->copiedFrames->count(), 2) << "request " << n;
        }
        if (!refused) {
            ASSERT_EQ(copied, 1);
            break;
        }
        SelectFrames({a});
        ASSERT_EQ(e().OnEditCopy(), 1);
    }
}

// Every heap request of a floating paste refused in turn: a paste that fails leaves the
// stream and the history as they were; nothing leaks.
TEST_F(PasteFrames, ARefusedRequestAtEachStepOfAPasteLosesNothing)
{
    ASSERT_NO_FATAL_FAILURE(CopyARect({u"one"}));
    SweepRefusedPastes(false);
}

// A copied text box whose text holds an anchored object, pasted floating and into the text
// at a caret: each copy's anchor names an object of its own, anchored in the copy's line.
TEST_F(PasteFrames, ACopiedBoxCarriesItsOwnAnchoredObject)
{
    CFrame* inner = nullptr;
    CFrame* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(CopyABoxHoldingAnObject(box, inner));
    for (const bool atACaret : {false, true}) {
        SCOPED_TRACE(atACaret ? "into the text at a caret" : "floating");
        if (atACaret) {
            e().selFrames->removeAll(0);
            e().setTextMode(0);
            CaretAt(4);
        } else {
            SelectFrames({});
        }
        const std::vector<CFrame*> boxesBefore = Boxes();
        const int before = doc->frameList.count();
        ASSERT_EQ(Paste(), 1);
        EXPECT_EQ(doc->frameList.count(), before + 2) << "the box and its object";
        const std::vector<CFrame*> boxes = Boxes();
        ASSERT_EQ(boxes.size(), boxesBefore.size() + 1);
        CFrame* pasted = boxes.back();
        CLine* copied = pasted->getFirstLine();
        const CCharSet* entry = copied->getCharSet(1);
        ASSERT_TRUE(entry != nullptr && entry->isAnchorLink());
        CFrame* object = entry->getFrame(doc);
        ASSERT_NE(object, nullptr);
        EXPECT_NE(object, inner);
        EXPECT_NE(object->m_nID, inner->m_nID);
        EXPECT_EQ(object->m_pAnchorLine, copied);
        EXPECT_EQ(object->m_nPageNum, pasted->m_nPageNum);
        EXPECT_EQ(AnchorLineProblems(doc), "");
    }
}

// The source box deleted after the paste, then the pasted one, each one undo step: every
// frame's anchor line stays live and names its entry at each step, and undoing both gives
// the stream back byte for byte at each step.
TEST_F(PasteFrames, DeletingEitherBoxLeavesTheOthersObjectStanding)
{
    CFrame* inner = nullptr;
    CFrame* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(CopyABoxHoldingAnObject(box, inner));
    SelectFrames({});
    ASSERT_EQ(Paste(), 1);
    CFrame* pasted = Selected().at(0);
    undo().resetUndoData();
    std::vector<std::string> streams{Stream()};
    for (CFrame* gone : {box, pasted}) {
        SelectFrames({gone});
        ASSERT_EQ(e().OnEditClear(nullptr), 1);
        ASSERT_EQ(AnchorLineProblems(doc), "");
        streams.push_back(Stream());
    }
    EXPECT_EQ(Boxes().size(), 0u);
    for (size_t k = streams.size() - 1; k > 0; --k) {
        ASSERT_EQ(e().OnUndo(&painter), 1) << "undo " << k;
        EXPECT_EQ(AnchorLineProblems(doc), "") << "undo " << k;
        EXPECT_TRUE(Stream() == streams[k - 1]) << "undo " << k;
    }
    for (CFrame* b : Boxes()) {
        const CCharSet* entry = b->getFirstLine()->getCharSet(1);
        ASSERT_TRUE(entry != nullptr && entry->isAnchorLink());
        EXPECT_NE(entry->getFrame(doc), nullptr) << "box " << b->m_nID << " names a live object";
    }
    EXPECT_EQ(Boxes().size(), 2u);
}

// The same sweep over a frame pasted into the text at a caret.
TEST_F(PasteFrames, ARefusedRequestAtEachStepOfAPasteIntoTheTextLosesNothing)
{
    ASSERT_NO_FATAL_FAILURE(CopyARect({u"one two"}));
    SweepRefusedPastes(true);
}

// The same sweeps over a box holding an anchored object: a refused paste leaves no copy of
// the object behind, floating or at a caret.
TEST_F(PasteFrames, ARefusedRequestAtEachStepOfABoxsPasteLeavesNoObjectBehind)
{
    CFrame* inner = nullptr;
    CFrame* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(CopyABoxHoldingAnObject(box, inner));
    for (const bool atACaret : {false, true}) {
        SCOPED_TRACE(atACaret ? "into the text at a caret" : "floating");
        SelectFrames({});
        SweepRefusedPastes(atACaret, 2);
        EXPECT_EQ(AnchorLineProblems(doc), "");
    }
}

}  // namespace
}  // namespace wordproc_testing
