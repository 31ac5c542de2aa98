// A typed document with floating frames placed on its pages, for the tests that move,
// delete and copy frames: what the history must give back (every frame's page, place and
// anchor, the text, the page stream), the selection, and a recorded move.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "floating_frame_maker.h"
#include "typing_fixture.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_frame_records.h"

namespace wordproc_testing {

class FrameEditing : public Typing {
protected:
    void SetUp() override
    {
        Typing::SetUp();
        engine().dpiX = 96;
        engine().dpiY = 96;
        engine().zoom = 100;  // 15 twips a pixel
    }
    // Enough text for two pages, the history empty.
    void TwoPages()
    {
        std::vector<std::u16string> text;
        for (int i = 0; i < 80; ++i) {
            text.push_back(u"paragraph " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                           u" of the text that the frames float over");
        }
        Start(text);
        ASSERT_GE(doc->getEditingTotalPage(), 2);
    }
    // `pages` pages of `lines` typed paragraphs each, every page's last paragraph ended by a
    // page break, the history empty: each page keeps its own text, as the page commands
    // assume (they move and insert pages, not the text that flows over them).
    void BrokenPages(int pages, int lines)
    {
        Start({});
        for (int p = 0; p < pages; ++p) {
            for (int i = 0; i < lines; ++i) {
                CLine* line = AddParagraph(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                               u" of page " + std::u16string(1, static_cast<char16_t>(u'1' + p)),
                                           att);
                if (i == lines - 1) {
                    CCharSet* mark = line->getLastLink();
                    *mark = CCharSet(10, mark->attrId, 0, 2);
                }
            }
        }
        Arrange();
        caret().moveToStartOfDoc(1);
        undo().resetUndoData();
    }
    // A floating frame of the document on a page; a group gets one ellipse member.
    CFrame* Floating(int type, int pageNum, const BRect& rect, CFrame* group = nullptr)
    {
        return NewFloatingFrame(doc, type, doc->getEditingPage(pageNum), rect, group, [](CFrame* frame) {
            if (frame->m_nType != CFrame::kTextBox) {
                frame->setDrawObj(new CDrawEllipse());
            }
        });
    }
    // A floating frame with its anchor in the text, as a placed frame has it.
    CFrame* Placed(int type, int pageNum, const BRect& rect)
    {
        CFrame* frame = Floating(type, pageNum, rect);
        frame->makeAnchorNode();
        return frame;
    }
    // A picture-sized ellipse standing in the line at the index.
    CFrame* InLine(CLine* line, int index)
    {
        auto* frame = new CFrame();
        frame->m_nType = CFrame::kEllipse;
        frame->m_rcFrame = BRect(0, 0, 600, 400);
        EXPECT_NE(doc->assignFrameId(frame), 0u);
        frame->setDrawObj(new CDrawEllipse());
        EXPECT_EQ(engine().anchorOneFrame(line, index, frame, 1, -99999), 1);
        Arrange();
        return frame;
    }
    void Select(const std::vector<CFrame*>& frames)
    {
        engine().selFrames->removeAll(0);
        for (CFrame* f : frames) {
            ASSERT_EQ(engine().selFrames->insertAtTail(f), 1);
        }
    }
    std::vector<int32_t> SelectedIds()
    {
        std::vector<int32_t> ids;
        for (CElement* e = engine().selFrames->getFirst(); e != nullptr; e = engine().selFrames->getNext(e)) {
            ids.push_back(e->frame->m_nID);
        }
        return ids;
    }
    // What the history must give back: every frame's page, place and anchor, the text, and
    // (unless left out) the page stream.
    std::string State(bool withStream = true) { return Frames() + Dump() + (withStream ? Stream() : std::string()); }
    // Every frame's page, place, turn and anchor, and the members of groups.
    std::string Frames()
    {
        std::ostringstream out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            out << "frame " << f->m_nID << " page " << (f->m_pPage != nullptr ? f->m_pPage->m_nPageNum : 0) << " at "
                << f->m_rcFrame.left << ',' << f->m_rcFrame.top << ',' << f->m_rcFrame.right << ','
                << f->m_rcFrame.bottom << " turn " << f->GetRotation() << " offsets " << f->m_nOffsetX << ','
                << f->m_nOffsetY << " anchor "
                << (f->m_pAnchorLine != nullptr ? Offset(f->m_pAnchorLine, f->m_nAnchorPos) : -1) << '\n';
            if (CFrameList* members = f->getChildList(); members != nullptr) {
                for (CFrame* m = members->getFirst(); m != nullptr; m = members->getNext(m)) {
                    out << "  member " << m->m_nID << " at " << m->m_rcFrame.left << ',' << m->m_rcFrame.top << '\n';
                }
            }
        }
        return out.str();
    }
    // The selection moved by a pen offset from its page to `target`, recorded as one step.
    void MoveRecorded(CPage* target, const BPoint& pixels)
    {
        CFrameSet* selection = engine().selFrames;
        CPage* from = selection->getFirstFrame()->m_pPage;
        CUndoFramePos* record = undo().makeUndoMovedFrames(
            selection, from, target, engine().distanceLogical2DocX(pixels.x), engine().distanceLogical2DocY(pixels.y));
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(undo().storeUndoData(kUndoMoveFrames, record), 1);
        engine().moveSelectedFrames(target, selection, pixels, 1);
        if (target != from) {
            from->arrangeBasicFrame();
            target->arrangeBasicFrame();
        }
    }
    void RoundTrip(const std::string& before, const std::string& after, const std::vector<int32_t>& selected)
    {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(State(), before);
            EXPECT_EQ(SelectedIds(), selected) << "the moved frames are selected after undo";
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
            EXPECT_EQ(State(), after);
            EXPECT_EQ(SelectedIds(), selected) << "and after redo";
        }
    }
};

}  // namespace wordproc_testing
