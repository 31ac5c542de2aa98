// The document's side of HTML reading and web layout: shared picture loaders, spacing lines
// below floating objects, inline objects sized to their container, one page of reading.
#include <gtest/gtest.h>

#include "base_fixture.h"

#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/html_reading.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class HtmlReading : public WordDoc {
protected:
    CFrame* Floating(int32_t top, int32_t bottom, bool inLine = false)
    {
        auto* f = new CFrame();
        f->m_nType = CFrame::kRect;
        f->m_rcFrame = BRect(2000, top, 4000, bottom);
        f->m_flags[1] = inLine ? 0x01 : 0;
        doc->frameList.insertAtTail(f);
        return f;
    }
};

TEST_F(HtmlReading, SourcesDifferingOnlyInCaseShareOneLoader)
{
    const int part = 0;
    CImageLoader_HTML* a = doc->GetHtmlImageLoader("Pics/Logo.PNG", "pics/logo.png", nullptr, nullptr, 1, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(doc->GetHtmlImageLoader("pics/logo.png", "", nullptr, nullptr, 0, 0), a);
    CImageLoader_HTML* b = doc->GetHtmlImageLoader("cid:part1", "", &part, nullptr, 0, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->mimePart(), &part) << "made from the MIME part";
    EXPECT_EQ(a->m_pNext, b) << "appended at the chain's end";
    EXPECT_EQ(doc->GetHtmlImageLoader("", "x.png", nullptr, nullptr, 0, 0), nullptr) << "no identity";
    EXPECT_EQ(doc->GetHtmlImageLoader("unknown", "", nullptr, nullptr, 0, 0), nullptr) << "no source";
    doc->DeleteHtmlImageLoader();
    EXPECT_EQ(doc->htmlImageLoaders, nullptr);
    // Loaders left in the chain go with the document (the leak check sees any that stay).
    EXPECT_NE(doc->GetHtmlImageLoader("kept.gif", "kept.gif", nullptr, nullptr, 0, 0), nullptr);
}

TEST_F(HtmlReading, SpacingLinesReachTheFloatingObjectsBottom)
{
    CLine* last = AddParagraph(u"text", Att(u"Arial", 200));
    Arrange();
    const int32_t end = BodyFrame()->m_rcFrame.top + last->m_nBase;
    Floating(end - 500, end + 1000);
    Floating(0, end + 5000, true);  // an object in a line does not count
    EXPECT_EQ(doc->getMaxDocEndDyForSpecialFrame(), end + 1000);
    EXPECT_EQ(doc->getMaxFrameYForWeb(), end + 5000);
    doc->addEmptyLineForVML();
    std::vector<uint16_t> added;
    for (CLine* l = last->getNext(); l != nullptr; l = l->getNext()) {
        ASSERT_EQ(l->getCharNum(), 1);
        added.push_back(l->getCharSet(0)->code);
        EXPECT_FALSE(l->isDirty()) << "laid out";
    }
    EXPECT_EQ(added, (std::vector<uint16_t>{11, 11, 11, 10})) << "1000 / 300 + 1 lines, the last a paragraph end";
}

TEST_F(HtmlReading, NoSpacingLinesAfterAPageBreakOrWithoutObjects)
{
    CLine* last = AddParagraph(u"text", Att(u"Arial", 200));
    Arrange();
    doc->addEmptyLineForVML();
    EXPECT_EQ(last->getNext(), nullptr) << "no floating objects";
    Floating(0, 100000);
    last->getLastLink()->setSubType(2);  // the mark breaks the page
    ASSERT_TRUE(last->isPageBreak());
    doc->addEmptyLineForVML();
    EXPECT_EQ(last->getNext(), nullptr);
}

TEST_F(HtmlReading, InlineObjectsTakeTheirPercentageAndTheCellsWidth)
{
    AddParagraph(u"text", Att(u"Arial", 200));
    Arrange();
    CFrame* body = BodyFrame();
    body->m_rcInner = BRect(50, 30, 50, 70);
    CFrame* picture = Floating(1000, 1100, true);
    picture->m_pPage = body->m_pPage;
    picture->m_nSpecHeight = -50;
    doc->cmdEngine.dpiY = 160;
    doc->cmdEngine.zoom = 100;
    doc->adjustWidthOfAnchoredFrame(picture, body);
    const int32_t screen = doc->cmdEngine.distanceLogical2DocY(320);
    ASSERT_EQ(screen, 2880);
    EXPECT_EQ(picture->m_rcFrame.bottom - picture->m_rcFrame.top, (2880 - 100) / 2)
        << "half the screen height less the frame's vertical insets";
    CFrame cell;
    cell.m_nType = CFrame::kCell;
    cell.m_pPage = body->m_pPage;
    cell.m_rcFrame = BRect(3000, 1000, 3800, 3000);
    cell.m_rcInner = BRect(40, 0, 60, 0);
    picture->m_nSpecHeight = 0;
    doc->adjustWidthOfAnchoredFrame(picture, &cell);
    EXPECT_EQ(picture->m_rcFrame.left, 3040);
    EXPECT_EQ(picture->m_rcFrame.right, 3740) << "no wider than the cell within its insets";
    CFrame floating;
    floating.m_rcFrame = BRect(0, 0, 5000, 100);
    floating.m_nSpecHeight = -50;
    doc->adjustWidthOfAnchoredFrame(&floating, &cell);
    EXPECT_EQ(floating.m_rcFrame, BRect(0, 0, 5000, 100)) << "only inline objects";
    doc->adjustWidthOfAnchoredFrame(nullptr, &cell);
}

TEST_F(HtmlReading, ReadingAPageLaysOutOnlyDirtyText)
{
    const uint16_t att = Att(u"Arial", 200);
    for (int k = 0; k < 40; ++k) {
        AddParagraph(u"a line of text", att);
    }
    Arrange();
    EXPECT_EQ(doc->IsReadOnePageHtml(), 0) << "a clean flow lays out nothing";
    EXPECT_EQ(doc->htmlPageCounter, 1);
    EXPECT_EQ(doc->IsHtmlInlineFrameOver(), 0) << "no inline frame";
}

// Without a reflow width a screenful keeps to the edge the reader noted, or to the frame's own
// while none is noted: an edge of 0 would lay the text out a letter a line.
TEST_F(HtmlReading, AScreenfulKeepsToTheNotedEdgeOrTheFramesOwn)
{
    const uint16_t att = Att(u"Arial", 200);
    std::u16string words;
    for (int k = 0; k < 60; ++k) {
        words += u"word ";
    }
    CFrame* body = BodyFrame();
    const int32_t right = body->m_rcFrame.right;
    ASSERT_EQ(doc->htmlPageWidth, 0);
    std::vector<CLine*> firsts;
    for (const int32_t noted : {0, body->m_rcFrame.left + (right - body->m_rcFrame.left) / 2}) {
        doc->htmlFrameRight = noted;
        CLine* first = AddParagraph(words, att);
        first->setStatus(CLine::kDirty, 1);
        firsts.push_back(first);
        doc->cmdEngine.caret.line = first;
        EXPECT_EQ(doc->IsReadOnePageHtml(), 0) << "less than a screenful";
        EXPECT_EQ(body->m_rcFrame.right, right) << "the frame's edge is given back";
    }
    const std::vector<int> lines = LinesPerParagraph(firsts);
    EXPECT_GT(firsts[0]->getCharNum(), 20) << "words to a line at the frame's own edge";
    EXPECT_LT(lines[0], 30);
    EXPECT_GT(lines[1], lines[0]) << "the noted edge, half the frame's width, takes more lines";
    EXPECT_GT(firsts[1]->getCharNum(), 5);
}

// A refusal may stop the layout too: what was made stays whole, for the next pass.
TEST_F(HtmlReading, AShortHeapLeavesWholeSpacingLines)
{
    CLine* last = AddParagraph(u"text", Att(u"Arial", 200));
    Arrange();
    const int32_t end = BodyFrame()->m_rcFrame.top + last->m_nBase;
    Floating(end, end + 1000);
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { doc->addEmptyLineForVML(); };
    sweep.check = [&] {
        EXPECT_EQ(last->getCharNum(), 5) << "the text is kept";
        for (CLine* l = last->getNext(); l != nullptr; l = l->getNext()) {
            ASSERT_EQ(l->getCharNum(), 1) << "every line made is whole";
            EXPECT_TRUE(l->getCharSet(0)->code == 10 || l->getCharSet(0)->code == 11);
        }
    };
    sweep.release = [&] {
        while (CLine* l = last->getNext()) {
            CTextProc::deleteOneLine(l);
        }
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

}  // namespace
}  // namespace wordproc_testing
