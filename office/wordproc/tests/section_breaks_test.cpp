// Section records applied by the layout: page breaks that give the next page the section's
// paper and columns, continuous sections that open a column region below the text before
// them after balancing it, and pages that take over the columns the page before ends with.
#include <gtest/gtest.h>

#include <memory>

#include "base_fixture.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class SectionBreaks : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        doc->docType = 3;  // Word-compatible layout applies section records
        att = Att(u"Times New Roman", 240);
    }
    // n one-line paragraphs "<tag> k"; the line of the first.
    CLine* Paragraphs(int n, const std::u16string& tag)
    {
        CLine* first = nullptr;
        for (int k = 0; k < n; ++k) {
            CLine* l = AddParagraph(tag + u" " + std::u16string(1, static_cast<char16_t>('a' + k % 26)), att);
            first = first != nullptr ? first : l;
        }
        return first;
    }
    static CSectionInfomation* Section(uint8_t kind, int columns, int32_t gap = 340)
    {
        auto* s = new CSectionInfomation();
        s->startKind = kind;
        s->columnCount = columns;
        s->columnGap = gap;
        return s;
    }
    static std::vector<CFrame*> Basics(const CPage* page)
    {
        std::vector<CFrame*> out;
        for (CFrame* f = page->m_pBasicList->getFirst(); f != nullptr; f = page->m_pBasicList->getNext(f)) {
            out.push_back(f);
        }
        return out;
    }
    CCmdEngine& e() { return doc->cmdEngine; }
    uint16_t att = 0;
};

TEST_F(SectionBreaks, AKindPastTheKnownOnesOnlyMarksTheLineApplied)
{
    CLine* first = Paragraphs(3, u"one");
    Arrange();
    CLine* line = first->getNext();
    std::unique_ptr<CSectionInfomation> odd(Section(5, 3));
    const int pages = doc->getEditingTotalPage();
    EXPECT_EQ(line->updateSection(doc, odd.get()), 0);
    EXPECT_NE(line->m_flags2 & CLine::kSectionApplied, 0);
    EXPECT_EQ(doc->getEditingTotalPage(), pages);
    EXPECT_EQ(doc->getEditingPage(1)->m_column.m_cols[0], 1);
    EXPECT_FALSE(first->isPageOrColBreak());
    EXPECT_EQ(line->updateSection(doc, nullptr), 0);
}

TEST_F(SectionBreaks, APageBreakGivesTheNextPageTheSectionsPaperAndColumns)
{
    Paragraphs(4, u"before");
    CLine* opener = Paragraphs(6, u"after");
    CSectionInfomation* s = Section(CSectionInfomation::kNewPage, 2, 500);
    s->pageWidth = 16838;  // landscape
    s->pageHeight = 11906;
    s->left = -1000;  // margins are used by their absolute values
    s->right = 1200;
    s->top = 900;
    s->bottom = 800;
    opener->m_pSection = s;
    const std::u16string text = BodyText();
    Arrange();
    EXPECT_EQ(BodyText(), text);
    EXPECT_TRUE(opener->getPrev()->isPageBreak()) << "the mark before the section breaks the page";
    ASSERT_EQ(opener->getPage()->m_nPageNum, 2);
    CPage* first = doc->getEditingPage(1);
    CPage* second = doc->getEditingPage(2);
    EXPECT_EQ(first->m_paper.m_nWidth, 11906) << "the page before keeps its paper";
    EXPECT_EQ(second->m_paper.m_nWidth, 16838);
    EXPECT_EQ(second->m_paper.m_nHeight, 11906);
    EXPECT_EQ(second->m_bColumnsChanged, 1);
    const CColumn& c = second->m_column;
    EXPECT_EQ(c.m_nLeft, 1000);
    EXPECT_EQ(c.m_cols[0], 2);
    const int32_t width = (16838 - 1000 - 1200 - 500) / 2;
    EXPECT_EQ(c.m_width[0][0], width);
    EXPECT_EQ(c.m_height[0], 11906 - 900 - 800);
    const std::vector<CFrame*> frames = Basics(second);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->m_rcFrame.left, 1000);
    EXPECT_EQ(frames[1]->m_rcFrame.left, 1000 + width + 500);
    EXPECT_EQ(opener->getFrame(), frames[0]);
    EXPECT_NE(opener->m_flags2 & CLine::kSectionApplied, 0);
    // Laid out again, an applied record changes nothing more.
    const size_t before = Basics(second).size();
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
    }
    Arrange();
    EXPECT_EQ(Basics(doc->getEditingPage(2)).size(), before);
    EXPECT_EQ(BodyText(), text);
}

TEST_F(SectionBreaks, ASectionAtTheFirstLineRebuildsThePageAroundAllItsText)
{
    // The section arrives with the body's first line, before any other text.
    CLine* opener = Paragraphs(90, u"words of the first section");
    opener->m_pSection = Section(CSectionInfomation::kNewPage, 3);
    const std::u16string text = BodyText();
    CPage* page = doc->getEditingPage(1);
    Arrange();
    EXPECT_EQ(BodyText(), text);
    EXPECT_EQ(page->m_column.m_cols[0], 3);
    const std::vector<CFrame*> frames = Basics(page);
    ASSERT_EQ(frames.size(), 3u) << "the old frame is gone";
    EXPECT_EQ(doc->getFirstLine(), opener);
    EXPECT_EQ(opener->getFrame(), frames[0]);
    EXPECT_NE(frames[1]->getFirstLine(), nullptr) << "the text flows into the next column";
    EXPECT_EQ(e().caret.frame == nullptr || e().caret.frame->m_pPage != nullptr, true);
}

TEST_F(SectionBreaks, AContinuousSectionBalancesTheRegionBeforeItAtHalfItsText)
{
    // Two columns; column 1 is full and column 2 holds a few lines before the section. An odd
    // number of lines puts S / 2 inside a line, so that the raise to a line's foot shows.
    CPage* page = doc->getEditingPage(1);
    e().setPaperColumnEx(page, 0, 2);
    CLine* head = Paragraphs(61, u"balanced");
    CLine* opener = Paragraphs(8, u"three");
    // The fixture appends to the last column; the text starts in the first.
    CTextProc::moveTailLinesToNextFrame(head, page->getFirstBasic());
    Arrange();
    // S and the balanced height as the region stands when the section is reached.
    CLine* prev = opener->getPrev();
    ASSERT_EQ(prev->getPage(), page);
    const std::vector<CFrame*> region = Basics(page);
    ASSERT_EQ(region.size(), 2u);
    ASSERT_EQ(prev->getFrame(), region[1]) << "the text before the section reaches column 2";
    auto used = [&](const CLine* l) { return l->m_nBase + CTextProc::getLineSpace(doc, l, false, false); };
    const int32_t s = used(region[0]->getLastLine()) + used(prev);
    int32_t expected = (s + 1) / 2;
    for (CLine* l = region[0]->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        if (used(l) >= expected) {
            expected = used(l);
            break;
        }
    }
    const int32_t end = region[1]->m_rcFrame.bottom;
    const std::u16string text = BodyText();
    CSectionInfomation* section = Section(CSectionInfomation::kContinuous, 3);
    opener->m_pSection = section;
    for (CLine* l = opener; l != nullptr; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
    }
    CTextProc::arrangeMarkingLines(doc, opener, nullptr);
    EXPECT_EQ(BodyText(), text);
    EXPECT_TRUE(prev->isColBreak()) << "the mark before a continuous section breaks the column";
    const CColumn& c = page->m_column;
    ASSERT_EQ(c.getRegionCount(), 2);
    EXPECT_EQ(c.m_height[0], expected) << "ceil(S / 2), raised to the first line reaching it";
    EXPECT_EQ(c.m_cols[1], 3);
    const std::vector<CFrame*> frames = Basics(page);
    ASSERT_EQ(frames.size(), 5u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(frames[k]->m_rcFrame.bottom, frames[k]->m_rcFrame.top + expected) << "column " << k;
        for (CLine* l = frames[k]->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            EXPECT_LE(l->m_nBase, expected) << "region 0 lines stay in the balanced height";
        }
    }
    EXPECT_NE(frames[1]->getFirstLine(), nullptr);
    const int32_t width = (11906 + 340 * (1 - 3) - 1701 - 1701) / 3;
    for (int k = 2; k < 5; ++k) {
        EXPECT_EQ(frames[k]->m_rcFrame.top, frames[0]->m_rcFrame.bottom);
        EXPECT_EQ(frames[k]->m_rcFrame.bottom, end);
        EXPECT_EQ(frames[k]->m_rcFrame.GetWidth(), width);
        EXPECT_EQ(c.m_width[1][k - 2], width);
        EXPECT_EQ(c.m_order[1][k - 2], k + 1);
    }
    EXPECT_EQ(frames[2]->m_rcFrame.left, 1701);
    EXPECT_EQ(frames[3]->m_rcFrame.left, 1701 + width + 340);
    EXPECT_EQ(opener->getFrame(), frames[2]);
    // A page that follows goes on in the three columns.
    CPage* next = CTextProc::insertPage(doc, page);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->m_column.getRegionCount(), 1);
    EXPECT_EQ(next->m_column.m_cols[0], 3);
}

TEST_F(SectionBreaks, ARegionPastTheTableIsRefused)
{
    CPage* page = doc->getEditingPage(1);
    Paragraphs(3, u"full");
    CLine* opener = Paragraphs(2, u"next");
    Arrange();
    CColumn& c = page->m_column;
    for (int i = 0; i < CColumn::kMax; ++i) {
        c.m_cols[i] = 1;
    }
    std::unique_ptr<CSectionInfomation> s(Section(CSectionInfomation::kContinuous, 2));
    const size_t frames = Basics(page).size();
    EXPECT_EQ(opener->createNewColumn(c, s.get()), nullptr) << "14 regions leave no room for one more";
    EXPECT_EQ(Basics(page).size(), frames);
}

TEST_F(SectionBreaks, SectionColumnCountsAreClampedToTheTable)
{
    CColumn c;
    CSectionInfomation s;
    s.columnCount = 200;
    s.columnGap = 0;
    int32_t width = 0;
    CLine::createColumn(c, s, &width);
    EXPECT_EQ(c.m_cols[0], CColumn::kMax);
    EXPECT_EQ(width, (11906 - 1701 - 1701) / CColumn::kMax);
    EXPECT_TRUE(CLine::isSameColumnInfo(c, s));
    s.columnCount = 0;
    CLine::createColumn(c, s, &width);
    EXPECT_EQ(c.m_cols[0], 1);
    EXPECT_EQ(width, 0);
    // Unequal columns with fewer widths than columns fall back to equal ones.
    s.columnCount = 3;
    s.equalWidth = 0;
    s.columnWidths.Add(1000);
    CLine::createColumn(c, s, &width);
    EXPECT_EQ(c.m_width[0][0], c.m_width[0][2]);
    s.columnWidths.Add(2000);
    s.columnWidths.Add(3000);
    s.columnGaps.Add(111);
    CLine::createColumn(c, s, &width);
    EXPECT_EQ(c.m_width[0][1], 2000);
    EXPECT_EQ(c.m_gap[0][0], 111);
    EXPECT_EQ(c.m_gap[0][1], 0) << "gaps the array lacks are the section's gap";
}

TEST_F(SectionBreaks, APageTakesOverTheTwoColumnsThePageBeforeEndsWith)
{
    Paragraphs(120, u"flowing text");
    Arrange();
    ASSERT_GE(doc->getEditingTotalPage(), 3);
    CPage* first = doc->getEditingPage(1);
    e().setPaperColumnEx(first, 0, 2);
    CPage* second = doc->getEditingPage(2);
    CPage* third = doc->getEditingPage(3);
    ASSERT_EQ(second->m_column.m_cols[0], 1);
    third->m_bColumnsChanged = 1;  // as a section left it
    CLine* head = second->getFirstLine();
    head->checkColumnInfo(doc, second);
    EXPECT_EQ(second->m_column.m_cols[0], 2);
    EXPECT_EQ(Basics(second).size(), 2u);
    head->checkColumnInfo(doc, third);
    EXPECT_EQ(third->m_column.m_cols[0], 1) << "columns a section set are kept";
}

TEST_F(SectionBreaks, AShortHeapLosesNoTextAtAnyStep)
{
    // Each run gets a document of its own, made before the refusal and deleted after it,
    // so that the heap is the same before and after every run.
    struct Case {
        uint8_t kind;
        bool atFirstLine;
    };
    for (const Case c : {Case{CSectionInfomation::kNewPage, false}, Case{CSectionInfomation::kContinuous, false},
                         Case{CSectionInfomation::kNewPage, true}}) {
        DropDocument();
        CLine* opener = nullptr;
        std::u16string text;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            MakeDocument();
            doc->docType = 3;
            CLine* head = Paragraphs(4, u"kept text");
            CLine* tail = Paragraphs(4, u"section text");
            opener = c.atFirstLine ? head : tail;
            Arrange();
            opener->m_pSection = Section(c.kind, 2);
            text = BodyText();
        };
        sweep.operation = [&] { opener->updateSection(doc, opener->m_pSection); };
        sweep.check = [&] {
            EXPECT_EQ(BodyText(), text) << "kind " << int(c.kind) << (c.atFirstLine ? " at the first line" : "");
            ASSERT_NE(opener->getFrame(), nullptr);
            EXPECT_NE(opener->getFrame()->m_pPage, nullptr);
        };
        sweep.release = [&] { DropDocument(); };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        MakeDocument();
    }
}

}  // namespace
}  // namespace wordproc_testing
