// The selected frames deleted, floating or standing in a line, by the command and by the
// Delete key: undo gives back every frame, anchor and the page stream byte for byte with
// the frames selected, redo takes them again, and a refused heap request at any step
// leaves the document and the history as they were.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "frame_edit_fixture.h"
#include "rt/engine_context.h"
#include "wordproc/app_static.h"
#include "wordproc/undo_frame_records.h"

namespace wordproc_testing {
namespace {

class FrameDeletes : public FrameEditing {
protected:
    bool InDocument(const CFrame* frame)
    {
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f == frame) {
                return true;
            }
        }
        return false;
    }
    // Undo and redo twice: the deleted frames come back selected in their order, and leave.
    void RoundTrip(const std::string& before, const std::string& after, const std::vector<int32_t>& selected)
    {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(State(), before);
            EXPECT_EQ(SelectedIds(), selected);
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
            EXPECT_EQ(State(), after);
            EXPECT_TRUE(SelectedIds().empty());
        }
    }
};

// Two of three placed frames deleted; undo puts them back where they stood in the list
// and the text, twice over, and redo takes them again.
TEST_F(FrameDeletes, TwoFloatingFramesDeletedComeBackAndGoAgain)
{
    TwoPages();
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    CFrame* kept = Placed(CFrame::kEllipse, 1, BRect(2500, 5000, 3500, 6000));
    CFrame* box = Placed(CFrame::kTextBox, 1, BRect(5000, 2000, 7000, 3000));
    Arrange();
    Select({box, ellipse});
    const std::vector<int32_t> ids = SelectedIds();
    const std::string before = State();
    ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1);
    EXPECT_FALSE(InDocument(ellipse));
    EXPECT_FALSE(InDocument(box));
    EXPECT_TRUE(InDocument(kept));
    EXPECT_EQ(engine().selFrames->getFirst(), nullptr);
    EXPECT_EQ(engine().caret.status, CCaret::kNone);
    const std::string after = State();
    ASSERT_NE(after, before);
    RoundTrip(before, after, ids);
}

// Delete with frames selected (caret status 0) deletes them.
// A frame whose anchor was carried to a paragraph away from the frame comes back with its
// anchor there, not where its rectangle lies.
TEST_F(FrameDeletes, ADeletedFrameComesBackWithItsAnchorWhereItStood)
{
    TwoPages();
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    const int placedAt = Offset(ellipse->m_pAnchorLine, ellipse->m_nAnchorPos);
    const CLocation away = At(400);
    ASSERT_NE(away.line, ellipse->m_pAnchorLine);
    ellipse->moveAnchorNode(away.line, static_cast<uint16_t>(away.index));
    Arrange();
    const int carriedTo = Offset(ellipse->m_pAnchorLine, ellipse->m_nAnchorPos);
    ASSERT_GT(carriedTo, placedAt + 100);
    Select({ellipse});
    const std::string before = State();
    ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1);
    const std::string after = State();
    RoundTrip(before, after, {ellipse->m_nID});
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    ASSERT_NE(ellipse->m_pAnchorLine, nullptr);
    EXPECT_EQ(Offset(ellipse->m_pAnchorLine, ellipse->m_nAnchorPos), carriedTo);
}

// A bookmark in a deleted text box's text leaves the bookmark table with the box; undo
// gives it back and redo takes it again.
TEST_F(FrameDeletes, ABookmarkInADeletedTextBoxComesBackWithIt)
{
    TwoPages();
    CFrame* box = Placed(CFrame::kTextBox, 1, BRect(5000, 2000, 7000, 3000));
    ASSERT_EQ(CTextProc::setDefaultTextFrame(doc, box, 1, 0), 1);
    Arrange();
    CLine* inBox = box->getFirstLine();
    ASSERT_NE(inBox, nullptr);
    engine().caret.update(inBox, 0, CCaret::kCaret, 0, 1);
    ASSERT_EQ(engine().InsertBookMark(BString("inbox")), 1);
    engine().caret.setCaretStatus(CCaret::kNone);
    Arrange();
    auto marked = [&]() {
        int index = 0;
        return doc->bookmarkArray.getItem(BString("inbox"), index) != nullptr;
    };
    ASSERT_TRUE(marked());
    Select({box});
    const std::string before = State();
    ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1);
    EXPECT_FALSE(marked()) << "deleted with the box";
    const std::string after = State();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        EXPECT_TRUE(marked()) << "undone";
        EXPECT_EQ(State(), before);
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        EXPECT_FALSE(marked()) << "redone";
        EXPECT_EQ(State(), after);
    }
}

TEST_F(FrameDeletes, TheDeleteKeyDeletesTheSelectedFrames)
{
    TwoPages();
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    Arrange();
    Select({ellipse});
    engine().caret.setCaretStatus(CCaret::kNone);
    const std::string before = State();
    ASSERT_EQ(engine().OnEditClear(nullptr), 1);
    EXPECT_FALSE(InDocument(ellipse));
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(State(), before);
}

// A frame standing in a line leaves with its anchor character: the caret stays where the
// frame stood, in text mode; undo puts the frame and its character back.
TEST_F(FrameDeletes, AFrameInALineLeavesWithItsAnchorAndTheCaretStaysInTheText)
{
    TwoPages();
    CLine* line = doc->getEditingPage(1)->getFirstLine();
    const std::string text = Dump();
    CFrame* frame = InLine(line, 4);
    Select({frame});
    engine().caret.setCaretStatus(CCaret::kNoInput);
    const std::string before = State();
    ASSERT_EQ(engine().OnEditClear(nullptr), 1);
    EXPECT_FALSE(InDocument(frame));
    EXPECT_EQ(engine().caret.line, line);
    EXPECT_EQ(engine().caret.column, 4);
    EXPECT_EQ(engine().caret.status, CCaret::kCaret);
    EXPECT_EQ(engine().editMode, CCmdEngine::kTextEditMode);
    EXPECT_EQ(Dump(), text) << "the text without the frame's character";
    const std::string after = State();
    RoundTrip(before, after, {frame->m_nID});
}

// With undo off the frames are deleted outright and the history, which no longer fits
// the document, is cleared.
TEST_F(FrameDeletes, WithUndoOffTheFramesGoAndTheHistoryIsCleared)
{
    TwoPages();
    Type(u"x");
    ASSERT_NE(undo().isUndoAvailable(), 0);
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    CFrame* line = InLine(doc->getEditingPage(1)->getFirstLine(), 2);
    for (CFrame* frame : {ellipse, line}) {
        Select({frame});
        AppStatic().noUndo = 1;
        EXPECT_EQ(engine().clearSelFrame(nullptr, 1), 1);
        AppStatic().noUndo = 0;
        EXPECT_EQ(undo().isUndoAvailable(), 0);
    }
    EXPECT_EQ(doc->frameList.getFirst(), nullptr);
}

// A slide's page learns that a frame left it, floating or in a line; a word document's page
// is marked modified alike (its thumbnail is made again), but not changed as a slide.
TEST_F(FrameDeletes, ADeletionMarksASlidesPageChanged)
{
    TwoPages();
    for (const bool slide : {false, true}) {
        for (const bool inLine : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (slide ? "slide" : "word") << (inLine ? ", in a line" : ", floating"));
            doc->docFlags = static_cast<uint8_t>(slide ? doc->docFlags | FennikDoc::kSlideDoc
                                                       : doc->docFlags & ~FennikDoc::kSlideDoc);
            CPage* page = doc->getEditingPage(1);
            page->setModifiedFlag(0);
            page->m_bSlideChanged = 0;
            CFrame* frame =
                inLine ? InLine(page->getFirstLine(), 2) : Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
            Select({frame});
            ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1);
            EXPECT_EQ(page->m_bSlideChanged, slide ? 1 : 0);
            EXPECT_NE(page->m_flags & 0x10, 0u) << "the page marked modified";
        }
    }
}

TEST_F(FrameDeletes, NothingIsDeletedWithoutASelectionOrItsPage)
{
    TwoPages();
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    const std::string before = State();
    engine().selFrames->removeAll(0);
    EXPECT_EQ(engine().clearSelFrame(nullptr, 1), 0) << "an empty selection";
    Select({ellipse});
    ellipse->m_pPage = nullptr;
    EXPECT_EQ(engine().clearSelFrame(nullptr, 1), 0) << "a first frame without its page";
    ellipse->m_pPage = doc->getEditingPage(1);
    ellipse->m_flags[2] = static_cast<uint8_t>(ellipse->m_flags[2] | CFrame::kProtectedBit);
    EXPECT_EQ(engine().clearSelFrame(nullptr, 1), 0) << "a protected first frame";
    ellipse->m_flags[2] = static_cast<uint8_t>(ellipse->m_flags[2] & ~CFrame::kProtectedBit);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(undo().isUndoAvailable(), 0);

    CUndoResetFrame empty;
    EXPECT_EQ(CUndoEngine::undoClearFrame(&engine(), &empty), 0) << "a record without entries";
    CUndoAnchorFrame gone;
    EXPECT_EQ(CUndoEngine::undoDeleteAnchorFrame(&engine(), &gone), 0) << "a record holding no frame";
    EXPECT_EQ(CUndoEngine::makeUndoDeleteAnchorFrame(doc, doc->getEditingPage(1)->getFirstLine(), 0), nullptr)
        << "no anchor character there";
    EXPECT_EQ(State(), before);
}

// Each heap request of the deletion, of its undo and of its redo refused in turn: the
// document and the history are wholly before or wholly after.
TEST_F(FrameDeletes, RefusedRequestsOfADeletionAndItsUndoChangeAllOrNothing)
{
    TwoPages();
    const uint32_t firstId = doc->frameIdCounter;
    for (const bool inLine : {false, true}) {
        auto setUp = [&] {
            if (inLine) {
                Select({InLine(doc->getEditingPage(1)->getFirstLine(), 3)});
            } else {
                CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(3000, 3000, 4000, 4000));
                CFrame* box = Placed(CFrame::kTextBox, 1, BRect(5000, 5000, 6000, 6000));
                Arrange();
                Select({ellipse, box});
            }
        };
        auto release = [&] {
            undo().resetUndoData();
            engine().selFrames->removeAll(0);
            while (CFrame* f = doc->frameList.getFirst()) {
                if (f->isInline() && f->m_pAnchorLine != nullptr) {
                    CTextProc::deleteAnchorLink(doc, f->m_pAnchorLine, f->m_nAnchorPos);
                } else {
                    f->skipAnchorNode();
                }
                doc->frameList.unLink(f);
                delete f;
            }
            doc->frameList.removeAll();
            doc->frameIdCounter = firstId;
            engine().setArrowMode();
            Arrange();
        };
        const char* strideSetting = std::getenv("VORN_WORDPROC_FAULT_STRIDE");
        const long stride = strideSetting != nullptr ? std::max(1L, std::atol(strideSetting)) : 89;
        for (const int phase : {0, 1, 2}) {
            SCOPED_TRACE(::testing::Message() << (inLine ? "in line, " : "floating, ")
                                              << (phase == 0   ? "delete"
                                                  : phase == 1 ? "undo"
                                                               : "redo"));
            setUp();
            const std::string before = State(phase == 0);
            ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1);
            const std::string after = State(phase == 0);
            release();
            base_testing::FailureSweep sweep;
            sweep.prepare = [&] {
                setUp();
                if (phase > 0) {
                    ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1);
                }
                if (phase == 2) {
                    ASSERT_EQ(engine().OnUndo(nullptr), 1);
                }
            };
            sweep.operation = [&] { RunPhase(phase, [this] { engine().clearSelFrame(nullptr, 1); }); };
            sweep.check = [&] {
                g_FennikThreadAtom = FennikThreadAtom{};
                Tqcontext.fatalErrorPending = 0;
                Arrange();
                const std::string now = State(phase == 0);
                const std::string& done = phase == 1 ? before : after;
                const std::string& undone = phase == 1 ? after : before;
                ASSERT_TRUE(now == done || now == undone) << "a partial change:\n" << now;
                if (phase == 0 && now == after) {
                    ASSERT_NE(undo().isUndoAvailable(), 0) << "a deletion that stands can be undone";
                }
            };
            sweep.release = release;
            // The floating deletion's few requests each time; the rest, hundreds with their
            // layout, a spread sample in CI (each with VORN_WORDPROC_FAULT_STRIDE=1).
            sweep.stride = phase == 0 && !inLine ? 1 : stride;
            EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        }
    }
}

// The selection copied onto the next page, moved by an offset: the copies take new ids and
// the originals' places in the selection; undo takes the copies away, redo brings them.
TEST_F(FrameDeletes, SelectedFramesCopiedOntoAPageAndUndone)
{
    TwoPages();
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    CFrame* box = Placed(CFrame::kTextBox, 1, BRect(5000, 2000, 7000, 3000));
    Arrange();
    Select({ellipse, box});
    const std::string before = State();
    CPage* second = doc->getEditingPage(2);
    ASSERT_EQ(engine().copySelectedFrames(nullptr, second, BPoint(20, 10)), 1);
    const std::vector<int32_t> copies = SelectedIds();
    ASSERT_EQ(copies.size(), 2u);
    for (size_t i = 0; i < copies.size(); ++i) {
        const CFrame* original = i == 0 ? ellipse : box;
        const CFrame* copy = CTextProc::findObjectWithID(doc, copies[i]);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->m_nID, original->m_nID);
        EXPECT_EQ(copy->m_pPage, second);
        EXPECT_EQ(copy->m_rcFrame.left, original->m_rcFrame.left + 300);
        EXPECT_EQ(copy->m_rcFrame.top, original->m_rcFrame.top + 150);
        EXPECT_EQ(copy->m_nType, original->m_nType);
    }
    EXPECT_EQ(ellipse->m_rcFrame.left, 2000) << "the original stays";
    const std::string after = State();
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(State(), before);
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(State(), after);
}

// Each heap request of a copy refused in turn: no copy, or all of them with their undo step.
TEST_F(FrameDeletes, ARefusedRequestOfACopyLeavesTheDocumentAsItWas)
{
    TwoPages();
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    CFrame* box = Placed(CFrame::kTextBox, 1, BRect(5000, 2000, 7000, 3000));
    Arrange();
    const uint32_t firstId = doc->frameIdCounter;
    const std::string before = State();
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { Select({ellipse, box}); };
    sweep.operation = [&] { engine().copySelectedFrames(nullptr, doc->getEditingPage(1), BPoint(20, 10)); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        if (undo().isUndoAvailable() == 0) {
            EXPECT_EQ(State(), before) << "a refused copy leaves nothing behind";
        } else {
            EXPECT_EQ(engine().OnUndo(nullptr), 1);
            Arrange();
            EXPECT_EQ(State(), before) << "a copy that stands is undone whole";
        }
    };
    sweep.release = [&] {
        if (undo().isUndoAvailable() != 0) {
            engine().OnUndo(nullptr);
        }
        undo().resetUndoData();
        engine().selFrames->removeAll(0);
        doc->frameIdCounter = firstId;
        Arrange();
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

// A frame whose remembered anchor line no longer holds its character (edits merged lines
// since) is found again by that character: the deletion takes the right one out, and undo
// puts it back where it stood.
TEST_F(FrameDeletes, AFrameWhoseAnchorLineWentStaleIsFoundByItsCharacter)
{
    TwoPages();
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    Arrange();
    ASSERT_NE(ellipse->m_pAnchorLine, nullptr);
    Select({ellipse});
    const std::string before = State();
    ellipse->m_pAnchorLine = doc->getEditingPage(2)->getFirstLine();  // a line without its character
    ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(State(), before);
}

// A frame still naming a line after its anchor character left the text (as an edit can
// leave it, the line even gone): its deletion records no anchor place from that line, and
// undo anchors it again where its rectangle lies.
TEST_F(FrameDeletes, AFrameWhoseAnchorCharacterIsGoneIsNotAnchoredByItsOldLine)
{
    TwoPages();
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    Arrange();
    ASSERT_NE(ellipse->m_pAnchorLine, nullptr);
    const int placedAt = Offset(ellipse->m_pAnchorLine, ellipse->m_nAnchorPos);
    ASSERT_GT(ellipse->skipAnchorNode(), 0);
    ellipse->m_pAnchorLine = doc->getEditingPage(2)->getFirstLine();
    ellipse->m_nAnchorPos = 1;
    Select({ellipse});
    ASSERT_EQ(engine().clearSelFrame(nullptr, 1), 1);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    ASSERT_NE(ellipse->m_pAnchorLine, nullptr);
    EXPECT_EQ(Offset(ellipse->m_pAnchorLine, ellipse->m_nAnchorPos), placedAt);
    const CCharSet* c = ellipse->m_pAnchorLine->getCharSet(ellipse->m_nAnchorPos);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isAnchorLink() && c->code == ellipse->anchorId()) << "its own character";
}

// A locked frame is not copied and stays selected; undo takes only the copies away.
TEST_F(FrameDeletes, ALockedFrameIsNotCopied)
{
    TwoPages();
    CFrame* ellipse = Placed(CFrame::kEllipse, 1, BRect(2000, 2000, 3000, 3000));
    CFrame* locked = Placed(CFrame::kEllipse, 1, BRect(5000, 2000, 6000, 3000));
    locked->m_flags[0] = static_cast<uint8_t>(locked->m_flags[0] | 0x01);
    Arrange();
    Select({ellipse, locked});
    const int frames = doc->frameList.count();
    ASSERT_EQ(engine().copySelectedFrames(nullptr, doc->getEditingPage(1), BPoint(20, 10)), 1);
    EXPECT_EQ(doc->frameList.count(), frames + 1);
    const std::vector<int32_t> selected = SelectedIds();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_NE(selected[0], ellipse->m_nID);
    EXPECT_EQ(selected[1], locked->m_nID) << "the locked frame keeps its place in the selection";
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(doc->frameList.count(), frames);
    EXPECT_TRUE(InDocument(locked));
    EXPECT_TRUE(InDocument(ellipse));
}

}  // namespace
}  // namespace wordproc_testing
