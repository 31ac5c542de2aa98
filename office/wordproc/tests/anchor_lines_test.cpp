// Text edits around a floating frame's anchor entry, each undone and redone: after every one,
// each frame's anchor line is a live line of the document holding its entry, and a frame
// whose entry the edit took out is out of the document until undo puts it back.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "anchor_lines_judge.h"
#include "base_fixture.h"
#include "frame_edit_fixture.h"
#include "wordproc/app_static.h"

namespace wordproc_testing {
namespace {

class AnchorLines : public FrameEditing {
protected:
    using FrameEditing::Select;
    using Typing::Select;
    bool Listed(const CFrame* frame)
    {
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f == frame) {
                return true;
            }
        }
        return false;
    }
    // A placed text box whose own line holds "x", a picture anchored after it and its mark.
    CFrame* BoxHoldingAPicture(CFrame*& picture)
    {
        CFrame* box = Placed(CFrame::kTextBox, 1, BRect(5000, 2000, 7000, 3000));
        auto* lines = new CLineList();
        box->m_pContent = lines;
        lines->m_pFrame = box;
        auto* own = new CLine();
        own->charSets()->Add(CCharSet('x', att, 0, 0));
        own->charSets()->Add(CCharSet(10, att, 0, 0));
        own->setStatus(CLine::kParaPosition, 3);
        lines->insertAtTail(own);
        picture = InLine(own, 1);
        Arrange();
        return box;
    }
    void SweepPastesOfAnAnchoredFrame(int wrap);
    void Insert(const std::u16string& text)
    {
        engine().doInsertString(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 1, 1, 0,
                                0);
    }
};

TEST_F(AnchorLines, EachFrameNamesALiveLineHoldingItsEntryAfterEveryEdit)
{
    struct Row {
        const char* edit;
        bool takesTheFrameOut;
        // `at` is the anchor entry's offset, `line` the characters of its line.
        std::function<void(int at, int line)> run;
    };
    const Row rows[] = {
        {"typing before the anchor that rewraps its paragraph", false,
         [&](int at, int) {
             CaretAt(at);
             Insert(u"many more words typed in front of the anchored frame's entry so that lines break anew ");
         }},
        {"the paragraph mark before it deleted", false,
         [&](int at, int) {
             Select(at - 1, at);
             engine().OnEditClear(nullptr);
         }},
        {"the line holding it deleted", true,
         [&](int at, int line) {
             Select(at - 1, at + line - 1);
             engine().OnEditClear(nullptr);
         }},
        {"a paste over it", true,
         [&](int at, int) {
             Select(0, 12);
             engine().OnEditCopy();
             Select(at - 3, at + 3);
             engine().OnEditPaste(nullptr, nullptr, 0, 0);
         }},
        {"paragraphs typed before it, moving it to the next page", false,
         [&](int at, int) {
             CaretAt(at);
             std::u16string marks;
             for (int i = 0; i < 60; ++i) {
                 marks += u"\r\n";
             }
             Insert(marks);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edit);
        Renew();
        TwoPages();
        CFrame* frame = Floating(CFrame::kEllipse, 1, BRect(2000, 2500, 3000, 3500));
        frame->makeAnchorNode();
        Arrange();
        ASSERT_NE(frame->m_pAnchorLine, nullptr);
        ASSERT_EQ(AnchorLineProblems(doc), "");
        const int at = Offset(frame->m_pAnchorLine, frame->m_nAnchorPos);
        ASSERT_GT(at, 3);
        const int pageBefore = frame->m_pAnchorLine->getPage()->m_nPageNum;
        row.run(at, frame->m_pAnchorLine->getCharNum());
        Arrange();
        EXPECT_EQ(AnchorLineProblems(doc), "") << "after the edit";
        EXPECT_EQ(Listed(frame), !row.takesTheFrameOut) << "after the edit";
        if (!row.takesTheFrameOut && frame->m_pAnchorLine != nullptr && row.edit[0] == 'p') {
            EXPECT_GT(frame->m_pAnchorLine->getPage()->m_nPageNum, pageBefore) << "its line moved on";
        }
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            Arrange();
            EXPECT_EQ(AnchorLineProblems(doc), "") << "after undo";
            EXPECT_TRUE(Listed(frame)) << "undo puts the frame back";
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
            Arrange();
            EXPECT_EQ(AnchorLineProblems(doc), "") << "after redo";
            EXPECT_EQ(Listed(frame), !row.takesTheFrameOut) << "after redo";
        }
    }
}

// Each heap request of deleting the line that holds a frame's anchor, of its undo and of its
// redo refused in turn, for a plain frame and for a box holding a picture: the text and the
// frames are wholly before or wholly after, and no frame names a line that is gone.
TEST_F(AnchorLines, RefusedRequestsOfDeletingTheAnchorsLineChangeAllOrNothing)
{
    const uint32_t firstId = doc->frameIdCounter;
    CFrame* frame = nullptr;
    // A frame anchored in the text of `frame` (a box's picture), or null.
    CFrame* inner = nullptr;
    bool boxed = false;
    int at = 0;
    int length = 0;
    const std::vector<std::u16string> text(12,
                                           u"a paragraph of the text that a frame is anchored in, long enough to wrap");
    auto setUp = [&] {
        Start(text);
        if (boxed) {
            frame = BoxHoldingAPicture(inner);
        } else {
            frame = Floating(CFrame::kEllipse, 1, BRect(2000, 2500, 3000, 3500));
            frame->makeAnchorNode();
        }
        Arrange();
        at = Offset(frame->m_pAnchorLine, frame->m_nAnchorPos);
        length = frame->m_pAnchorLine->getCharNum();
    };
    auto deleteIt = [&] {
        Select(at - 1, at + length - 1);
        engine().OnEditClear(nullptr);
    };
    // The text as it was and no frame: what each run starts from and leaves.
    auto restore = [&] {
        undo().resetUndoData();
        engine().setArrowMode();
        // Last first: a box's picture leaves its line before the box deletes it.
        while (CFrame* f = doc->frameList.getLast()) {
            f->skipAnchorNode();
            doc->frameList.unLink(f);
            delete f;
        }
        doc->frameIdCounter = firstId;
        Start(text);
    };
    auto state = [&] {
        return Dump() + (Listed(frame) ? "listed" : "out") + (inner == nullptr ? "" : Listed(inner) ? "+" : "-");
    };
    const char* strideSetting = std::getenv("VORN_WORDPROC_FAULT_STRIDE");
    const long stride = strideSetting != nullptr ? std::max(1L, std::atol(strideSetting)) : 7;
    for (const int run : {0, 1, 2, 3, 4, 5}) {
        const int phase = run % 3;
        boxed = run >= 3;
        SCOPED_TRACE(boxed ? "a box holding a picture" : "a frame");
        SCOPED_TRACE(phase == 0 ? "delete" : phase == 1 ? "undo" : "redo");
        setUp();
        const std::string before = state();
        deleteIt();
        Arrange();
        const std::string after = state();
        ASSERT_NE(before, after);
        restore();
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            setUp();
            if (phase > 0) {
                deleteIt();
            }
            if (phase == 2) {
                ASSERT_EQ(engine().OnUndo(nullptr), 1);
            }
        };
        sweep.operation = [&] { RunPhase(phase, deleteIt); };
        sweep.check = [&] {
            Arrange();
            ASSERT_EQ(AnchorLineProblems(doc), "");
            const std::string now = state();
            const std::string& done = phase == 1 ? before : after;
            const std::string& undone = phase == 1 ? after : before;
            ASSERT_TRUE(now == done || now == undone) << "a partial change:\n" << now;
        };
        sweep.release = restore;
        // A spread sample in CI; every request with VORN_WORDPROC_FAULT_STRIDE=1.
        sweep.stride = stride;
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
}

// Copied text holding a frame's anchor pasted twice: each paste brings a copy of the frame
// with an id of its own that its entry names, the clipboard keeps its own for the next; undo
// takes each copy out with its text and redo puts it back, the page stream byte for byte.
TEST_F(AnchorLines, PastedTextBringsACopyOfEachFrameAnchoredInIt)
{
    TwoPages();
    CFrame* frame = Floating(CFrame::kEllipse, 1, BRect(2000, 2500, 3000, 3500));
    frame->makeAnchorNode();
    Arrange();
    const int at = Offset(frame->m_pAnchorLine, frame->m_nAnchorPos);
    Select(at - 2, at + 6);
    ASSERT_EQ(engine().OnEditCopy(), 1);
    undo().resetUndoData();
    const std::string before = State();
    std::vector<std::string> states;
    for (const int paste : {0, 1}) {
        SCOPED_TRACE(paste);
        const int target = static_cast<int>(BodyText().size()) - 30 - paste * 200;
        CaretAt(target);
        ASSERT_EQ(engine().OnEditPaste(nullptr, nullptr, 0, 0), 1);
        Arrange();
        EXPECT_EQ(AnchorLineProblems(doc), "");
        const CLocation pasted = At(target + 2);
        const CCharSet* entry = pasted.line->getCharSet(pasted.index);
        ASSERT_TRUE(entry->isAnchorLink()) << "the anchor came with the text";
        const CFrame* copy = doc->frameList.getFrame(entry->code);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, frame);
        EXPECT_EQ(copy->m_rcFrame.GetWidth(), frame->m_rcFrame.GetWidth());
        states.push_back(State());
    }
    int frames = 0;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int groups = GroupCount();
        for (int g = 0; g < groups; ++g) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
        }
        Arrange();
        EXPECT_EQ(State(), before) << "undo takes the copies out";
        for (int g = 0; g < groups; ++g) {
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
        }
        Arrange();
        EXPECT_EQ(State(), states.back()) << "redo puts them back";
    }
}

// A range deletion takes a text box's anchor; the box holds a picture anchored in its own
// text. The picture leaves with its box and comes back with it, standing on the box's line:
// delete, undo and redo twice, every frame's anchor line live and holding its entry, the
// page stream byte for byte.
TEST_F(AnchorLines, AFrameAnchoredInADeletedBoxsTextGoesAndComesBackWithIt)
{
    TwoPages();
    CFrame* picture = nullptr;
    CFrame* box = BoxHoldingAPicture(picture);
    const CLine* own = box->getLineList()->getFirst();
    ASSERT_TRUE(Listed(picture));
    ASSERT_EQ(picture->m_pAnchorLine, own);
    ASSERT_EQ(AnchorLineProblems(doc), "");
    const int at = Offset(box->m_pAnchorLine, box->m_nAnchorPos);
    const std::string before = Stream();
    Select(at - 1, at + 2);
    ASSERT_EQ(engine().OnEditClear(nullptr), 1);
    Arrange();
    EXPECT_EQ(AnchorLineProblems(doc), "") << "after the deletion";
    EXPECT_FALSE(Listed(box));
    EXPECT_FALSE(Listed(picture)) << "the picture goes with its box";
    const std::string after = Stream();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        Arrange();
        EXPECT_EQ(AnchorLineProblems(doc), "") << "after undo";
        EXPECT_TRUE(Listed(box) && Listed(picture)) << "undo gives both back";
        EXPECT_EQ(picture->m_pAnchorLine, own) << "on the box's own line";
        EXPECT_TRUE(Stream() == before) << "undo";
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        Arrange();
        EXPECT_EQ(AnchorLineProblems(doc), "") << "after redo";
        EXPECT_FALSE(Listed(box) || Listed(picture)) << "redo takes both";
        EXPECT_TRUE(Stream() == after) << "redo";
    }
}

void AnchorLines::SweepPastesOfAnAnchoredFrame(int wrap)
{
    const uint32_t firstId = doc->frameIdCounter;
    const std::vector<std::u16string> text(12,
                                           u"a paragraph of the text that a frame is anchored in, long enough to wrap");
    int at = 0;
    auto restore = [&] {
        undo().resetUndoData();
        AppStatic().clipboard.reset();
        while (CFrame* f = doc->frameList.getFirst()) {
            f->skipAnchorNode();
            doc->frameList.unLink(f);
            delete f;
        }
        doc->frameIdCounter = firstId;
        Start(text);
    };
    auto frames = [&] {
        int n = 0;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            ++n;
        }
        return n;
    };
    auto state = [&] { return Dump() + std::to_string(frames()); };
    auto copied = [&] {
        CFrame* frame = Floating(CFrame::kEllipse, 1, BRect(2000, 2500, 3000, 3500));
        frame->m_flags[0] = static_cast<uint8_t>((frame->m_flags[0] & ~0x30) | (wrap << 4));
        frame->makeAnchorNode();
        Arrange();
        at = Offset(frame->m_pAnchorLine, frame->m_nAnchorPos);
        Select(at - 2, at + 6);
        ASSERT_EQ(engine().OnEditCopy(), 1);
        CaretAt(at + 300);
    };
    auto paste = [&] { engine().OnEditPaste(nullptr, nullptr, 0, 0); };
    restore();
    copied();
    const std::string before = state();
    paste();
    Arrange();
    const std::string after = state();
    ASSERT_NE(before, after);
    restore();
    base_testing::FailureSweep sweep;
    sweep.prepare = copied;
    sweep.operation = paste;
    sweep.check = [&] {
        // A stopped paste leaves the lines its layout had not reached dirty: laid out as the
        // editor's next layout lays them, from the caret.
        CTextProc::arrangeDirtyLine(doc, caret().line);
        Arrange();
        ASSERT_EQ(AnchorLineProblems(doc), "");
        const std::string now = state();
        ASSERT_TRUE(now == before || now == after) << "a partial change:\n" << now;
    };
    sweep.release = restore;
    const char* strideSetting = std::getenv("VORN_WORDPROC_FAULT_STRIDE");
    sweep.stride = strideSetting != nullptr ? std::max(1L, std::atol(strideSetting)) : 5;
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

// Each heap request of pasting text that holds a frame's anchor refused in turn, answered with
// null and unwound by the engine's stop: the text and the frames are wholly as before or
// wholly pasted, and nothing is left behind. The text flows around the second row's frame,
// whose anchor the paste's layout moves up to the body's first line, out of the pasted run.
TEST_F(AnchorLines, RefusedRequestsOfPastingAFramesAnchorChangeAllOrNothing)
{
    for (const int wrap : {0, 1}) {
        SCOPED_TRACE(wrap != 0 ? "a frame the text flows around" : "a frame over the text");
        SweepPastesOfAnAnchoredFrame(wrap);
    }
}
}  // namespace
}  // namespace wordproc_testing
