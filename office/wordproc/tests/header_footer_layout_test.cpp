// Headers and footers following their text: growing with typed lines up to half the page
// less 720 twips, shrinking back, pushing the notes above a footer, copied onto pages of
// either text direction, and a copy refused by the heap leaving the page as it was.
#include "base_fixture.h"
#include "rt/engine_context.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

// Edge to edge, as the layout measures a frame.
int32_t Height(const CFrame* f) { return f->m_rcFrame.bottom - f->m_rcFrame.top; }
int32_t Width(const CFrame* f) { return f->m_rcFrame.right - f->m_rcFrame.left; }
int LinesIn(const CFrame* f)
{
    int n = 0;
    for (CLine* l = f->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        ++n;
    }
    return n;
}

class HeaderFooterLayout : public OneParagraphDoc {
protected:
    // A header or footer of `lines` paragraphs on the page, at the page's margins.
    CFrame* Furniture(int kind, int lines, CPage* on = nullptr)
    {
        CPage* target = on != nullptr ? on : page;
        const int32_t right = target->m_paper.m_nWidth - target->m_column.m_nRight;
        const int32_t foot = target->m_paper.m_nHeight - 283;
        const BRect rect = kind == CFrame::kHeader ? BRect(target->m_column.m_nLeft, 567, right, 567 + 300)
                                                   : BRect(target->m_column.m_nLeft, foot - 300, right, foot);
        CFrame* frame = SpecialFrame(target, kind, rect, std::vector<std::u16string>(lines, u"furniture line"), att);
        CTextProc::arrangeOnlyOneFrame(doc, frame);
        return frame;
    }

    static int LinesOver(const CFrame* frame)
    {
        int n = 0;
        for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            n += l->isOverFrame() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(HeaderFooterLayout, TypedLinesGrowTheFrameLineByLineAndDeletingShrinksItBack)
{
    for (const int kind : {CFrame::kHeader, CFrame::kFooter}) {
        SCOPED_TRACE(kind == CFrame::kHeader ? "header" : "footer");
        CFrame* frame = Furniture(kind, 1);
        frame->m_rcInner.bottom = 100;
        const BRect start = frame->m_rcFrame;
        std::vector<int32_t> grown;
        // Each paragraph mark typed at the end of the last line makes a new line.
        for (int i = 0; i < 4; ++i) {
            CLine* last = frame->getLastLine();
            ASSERT_EQ(CTextProc::insertCharSet(doc, last, last->getCharNum() - 1, CCharSet(10, att, 0, 0), nullptr), 1);
            CTextProc::arrangeAndExpandFrame(doc, last, nullptr, 1, 7);
            EXPECT_EQ(LinesOver(frame), 0) << "after line " << i + 2;
            const CLine* bottom = frame->getLastLine();
            EXPECT_EQ(Height(frame), CTextProc::getArrangedHeightInFrame(frame, bottom) + 100)
                << "the text's height and the inner bottom margin";
            grown.push_back(Height(frame));
            if (kind == CFrame::kHeader) {
                EXPECT_EQ(frame->m_rcFrame.top, start.top) << "a header grows downwards";
            } else {
                EXPECT_EQ(frame->m_rcFrame.bottom, start.bottom) << "a footer grows upwards";
            }
        }
        for (size_t i = 1; i < grown.size(); ++i) {
            EXPECT_EQ(grown[i] - grown[i - 1], grown[1] - grown[0]) << "one line's height a line";
            EXPECT_GT(grown[i], grown[i - 1]);
        }
        // Lines taken out again: the frame shrinks through the same heights.
        for (int i = static_cast<int>(grown.size()) - 2; i >= 0; --i) {
            CTextProc::deleteOneLine(frame->getLastLine());
            CTextProc::updateTypesetFrame(doc, frame);
            EXPECT_EQ(Height(frame), grown[static_cast<size_t>(i)]);
        }
        Renew();
    }
}

TEST_F(HeaderFooterLayout, GrowthStopsAtHalfThePageLess720Twips)
{
    for (const int kind : {CFrame::kHeader, CFrame::kFooter}) {
        SCOPED_TRACE(kind == CFrame::kHeader ? "header" : "footer");
        CFrame* frame = Furniture(kind, 60);
        const int32_t limit = doc->bodyPages.getPage(1)->m_paper.m_nHeight / 2 - 720;
        ASSERT_GT(LinesOver(frame), 0);
        const BRect start = frame->m_rcFrame;
        CTextProc::updateTypesetFrame(doc, frame);
        EXPECT_LE(Height(frame), limit);
        EXPECT_GT(Height(frame), limit - 400) << "grown as far as whole lines go";
        EXPECT_GT(LinesOver(frame), 0) << "the lines beyond stay over the frame";
        EXPECT_EQ(kind == CFrame::kHeader ? frame->m_rcFrame.top : frame->m_rcFrame.bottom,
                  kind == CFrame::kHeader ? start.top : start.bottom);
        const BRect grown = frame->m_rcFrame;
        CTextProc::updateTypesetFrame(doc, frame);
        EXPECT_TRUE(frame->m_rcFrame == grown) << "a second pass changes nothing";
        Renew();
    }
}

// Growth is by whole lines, so the limit shows only where a line's foot lands on it: the
// paper is set so that the next line's foot falls exactly on the limit, or one twip past.
TEST_F(HeaderFooterLayout, TheLimitTakesALineEndingOnItButNotOneTwipPast)
{
    for (const int kind : {CFrame::kHeader, CFrame::kFooter}) {
        SCOPED_TRACE(kind == CFrame::kHeader ? "header" : "footer");
        CFrame* frame = Furniture(kind, 40);
        CTextProc::updateTypesetFrame(doc, frame);
        const int32_t grown = Height(frame);
        CLine* first = frame->getFirstLine();
        const int32_t next = grown + CTextProc::getArrangedHeightInFrame(frame, first->getNextInFrame()) -
                             CTextProc::getArrangedHeightInFrame(frame, first);
        struct Case {
            int32_t limit;
            int32_t height;
        };
        for (const Case c : {Case{next, next}, Case{next - 1, grown}, Case{next + 1, next}}) {
            SCOPED_TRACE(c.limit);
            Renew();
            page->m_paper.m_nHeight = 2 * (c.limit + 720);
            frame = Furniture(kind, 40);
            CTextProc::updateTypesetFrame(doc, frame);
            EXPECT_EQ(Height(frame), c.height);
            EXPECT_GT(LinesOver(frame), 0);
        }
        Renew();
    }
}

TEST_F(HeaderFooterLayout, AGrowingFooterPushesThePagesNotesUpWithIt)
{
    CFrame* body = page->getFirstBasic();
    auto* note = new CFrame();
    note->m_nType = CFrame::kNote;
    note->m_pContent = note->newElementByType(CFrame::kNote);
    note->m_nSplitFromID = body->m_nID;
    note->setPage(page, 0);
    note->m_rcFrame =
        BRect(body->m_rcFrame.left, body->m_rcFrame.bottom - 500, body->m_rcFrame.right, body->m_rcFrame.bottom);
    page->m_pSpecialList->insertAtTail(note);
    CFrame* footer = Furniture(CFrame::kFooter, 12);
    footer->m_rcDist.top = 40;
    CTextProc::updateTypesetFrame(doc, footer);
    ASSERT_LT(footer->m_rcFrame.top, body->m_rcFrame.bottom) << "the footer grew into the body's foot";
    EXPECT_EQ(note->m_rcFrame.bottom, footer->m_rcFrame.top - 40);
    EXPECT_EQ(Height(note), 500) << "the note keeps its height";
    // With two column regions the notes stand where they are.
    page->m_column.m_cols[1] = 1;
    const BRect stays = note->m_rcFrame;
    CTextProc::resetFnotePosFromFooter(page, footer->m_rcFrame.top - 1000);
    EXPECT_TRUE(note->m_rcFrame == stays);
}

TEST_F(HeaderFooterLayout, CopiesTurnToTheTargetPagesTextDirection)
{
    CPage* first = doc->bodyPages.getPage(1);
    CPage* second = CTextProc::insertPage(doc, first);
    ASSERT_NE(second, nullptr);
    CFrame* header = Furniture(CFrame::kHeader, 1);
    Furniture(CFrame::kFooter, 1);
    header->m_rcDist = BRect(11, 22, 33, 44);
    first->m_header.m_nDistance = 500;
    first->m_footer.m_bSepShown = 1;
    second->m_column.m_nTextDir = 1;  // vertical text
    EXPECT_EQ(CTextProc::insertHeaderFooterFrame(doc, 99, first, 3), 0) << "no such page";
    EXPECT_EQ(CTextProc::insertHeaderFooterFrame(nullptr, 2, first, 3), 0);
    ASSERT_EQ(CTextProc::insertHeaderFooterFrame(doc, 2, first, 3), 1);
    CFrame* copied = second->getFirstHeaderFrame();
    CFrame* copiedFooter = second->getFirstFooterFrame();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copiedFooter, nullptr);
    EXPECT_NE(copied, header);
    EXPECT_EQ(copied->m_pPage, second);
    EXPECT_TRUE(copied->isVertical());
    EXPECT_EQ(copied->m_rcFrame.right, second->m_paper.m_nWidth - 500) << "at the right edge";
    EXPECT_EQ(Width(copied), Height(header)) << "the old height as its width";
    EXPECT_EQ(copied->m_rcFrame.top, second->m_column.m_nTop);
    EXPECT_EQ(copied->m_rcFrame.bottom, second->m_paper.m_nHeight - second->m_column.m_nBottom);
    EXPECT_TRUE(copied->m_rcDist == BRect(44, 0, 22, 0)) << "wrap distances turned";
    EXPECT_EQ(copiedFooter->m_rcFrame.left, second->m_footer.m_nDistance) << "a footer at the left edge";
    EXPECT_EQ(second->m_header.m_nDistance, 500);
    EXPECT_EQ(second->m_footer.m_bSepShown, 1);
    EXPECT_TRUE(copied->getFirstLine()->isDirty());
    // Back onto a horizontal page: the frame spans the margins below the header distance.
    CPage* third = CTextProc::insertPage(doc, first);
    ASSERT_NE(third, nullptr);
    third->m_column.m_nTextDir = 0;
    ASSERT_EQ(CTextProc::insertHeaderFooterFrame(doc, third->m_nPageNum, second, 1), 1);
    CFrame* back = third->getFirstHeaderFrame();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(third->getFirstFooterFrame(), nullptr) << "only the header was asked for";
    EXPECT_FALSE(back->isVertical());
    EXPECT_EQ(back->m_rcFrame.top, 500);
    EXPECT_EQ(Height(back), Width(copied));
    EXPECT_EQ(back->m_rcFrame.left, third->m_column.m_nLeft);
    EXPECT_TRUE(back->m_rcDist == BRect(0, 22, 0, 44));
}

TEST_F(HeaderFooterLayout, ARefusedCopyLeavesTheTargetPageAsItWas)
{
    CPage* first = doc->bodyPages.getPage(1);
    CPage* second = CTextProc::insertPage(doc, first);
    ASSERT_NE(second, nullptr);
    Furniture(CFrame::kHeader, 3);
    Furniture(CFrame::kFooter, 2);
    first->m_header.m_nDistance = 321;
    int result = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { result = CTextProc::insertHeaderFooterFrame(doc, 2, first, 3); };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        if (result == 1) {
            // A refusal the copy could do without: then the copy is whole.
            ASSERT_EQ(second->m_pSpecialList->count(), 2);
            EXPECT_EQ(LinesIn(second->getFirstHeaderFrame()), 3);
            EXPECT_EQ(LinesIn(second->getFirstFooterFrame()), 2);
            EXPECT_EQ(second->m_header.m_nDistance, 321);
            return;
        }
        EXPECT_EQ(second->m_pSpecialList->count(), 0);
        EXPECT_NE(second->m_header.m_nDistance, 321) << "the record is not taken either";
    };
    sweep.release = [&] {
        second->m_pSpecialList->removeAll();
        second->m_header = CHeaderFooter();
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

}  // namespace
}  // namespace wordproc_testing
