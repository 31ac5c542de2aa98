// The command engine's view: twips to screen pixels and back, the work origins of stacked
// and side-by-side pages, the pages on screen and the centring of a small work area.
#include <gtest/gtest.h>

#include <climits>

#include "ebase/tq_units.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class ViewCoords : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        savedScreen = {gnLCDWidth, gnLCDHeight};
        gnLCDWidth = 480;
        gnLCDHeight = 800;
        e().dpiX = e().dpiY = 96;
        e().zoom = 100;
        e().pageMode = 1;
    }
    void TearDown() override
    {
        gnLCDWidth = savedScreen.x;
        gnLCDHeight = savedScreen.y;
        WordDoc::TearDown();
    }
    CCmdEngine& e() { return doc->cmdEngine; }
    void Pages(int count)
    {
        while (doc->getEditingTotalPage() < count) {
            ASSERT_NE(CTextProc::insertPage(doc, doc->getEditingPage(doc->getEditingTotalPage())), nullptr);
        }
        e().setWorkOrgCoord(doc->getEditingPageArray(), 1);
        e().setDocEndCoord();
    }
    int32_t PageWidth() { return doc->getEditingPage(1)->m_paper.m_nWidth; }
    int32_t PageHeight() { return doc->getEditingPage(1)->m_paper.m_nHeight; }
    BPoint savedScreen{0, 0};
};

TEST_F(ViewCoords, TwipsAndPixelsConvertAtTheResolutionAndZoom)
{
    const struct {
        int32_t dpi, zoom, twips, pixels;
    } rows[] = {{96, 100, 1440, 96}, {300, 100, 1440, 300}, {300, 50, 1440, 150}, {96, 200, 720, 96}};
    for (const auto& r : rows) {
        e().dpiX = e().dpiY = r.dpi;
        e().zoom = r.zoom;
        EXPECT_EQ(e().distanceDoc2LogicalX(r.twips), r.pixels) << r.dpi << " dpi, " << r.zoom << " %";
        EXPECT_EQ(e().distanceDoc2LogicalY(r.twips), r.pixels);
        EXPECT_EQ(e().distanceLogical2DocX(r.pixels), r.twips);
        EXPECT_EQ(e().distanceLogical2DocY(r.pixels), r.twips);
    }
    // A view without scale converts nothing rather than dividing by zero.
    e().zoom = 0;
    EXPECT_EQ(e().distanceLogical2DocX(50), 0);
    EXPECT_EQ(e().doc2LogicalY(50), 0);
}

TEST_F(ViewCoords, TheScreenOffsetAndWorkOriginPlaceThePage)
{
    Pages(2);
    e().scrOffsetX = 120;
    e().scrOffsetY = 1440;
    // Page 2's top-left lies at its work origin: one page height and a gap below page 1.
    const BPoint w2 = e().getWorkOrg(2);
    EXPECT_EQ(w2, BPoint(120, 120 + PageHeight() + 240));
    BPoint p(0, 0);
    e().page2Logical(doc->getEditingPage(2), p);
    EXPECT_EQ(p, BPoint(0, TqMulDiv(w2.y - 1440, 96 * 100, 144000)));
    // And back to the same page point.
    e().logical2Page(doc->getEditingPage(2), p);
    EXPECT_NEAR(p.x, 0, 15);
    EXPECT_NEAR(p.y, 0, 15);
    EXPECT_EQ(e().doc2LogicalX(1560), 96);
    EXPECT_EQ(e().logical2DocX(96), 1560);
    // One page at a time: no work origin is added.
    e().pageMode = 0;
    BPoint q(1440, 1440);
    e().page2Logical(2, q);
    EXPECT_EQ(q, BPoint(TqMulDiv(1440 - 120, 9600, 144000), 0));
}

TEST_F(ViewCoords, SideBySidePagesAlternateBetweenTwoColumns)
{
    doc->pagination.m_bFaces = 1;
    Pages(4);
    const int32_t w = PageWidth();
    const int32_t h = PageHeight();
    EXPECT_EQ(e().getWorkOrg(1), BPoint(0, 0));
    EXPECT_EQ(e().getWorkOrg(2), BPoint(w + 240, 0));
    EXPECT_EQ(e().getWorkOrg(3), BPoint(120, h + 240));
    EXPECT_EQ(e().getWorkOrg(4), BPoint(w + 240, h + 240));
    EXPECT_EQ(e().docEndX, 2 * w + 240);
    EXPECT_EQ(e().docEndY, 2 * h + 240);
}

TEST_F(ViewCoords, TheOriginTableFollowsThePageCount)
{
    Pages(3);
    ASSERT_EQ(e().workOrgs.count(), 3);
    EXPECT_EQ(e().getDocPageStartY(3), 120 + 2 * (PageHeight() + 240));
    EXPECT_EQ(e().getDocPageStartY(0), -1);
    EXPECT_EQ(e().getDocPageStartY(4), -1);
    // Status 12 keeps the table's length in line but leaves its points alone.
    e().viewFlag.setStatus(12, 1);
    e().setWorkOrg(2, 7, 7);
    e().setWorkOrgCoord(doc->getEditingPageArray(), 1);
    EXPECT_EQ(e().getWorkOrg(2), BPoint(7, 7));
    e().viewFlag.setStatus(12, 0);
    e().setWorkOrgCoord(doc->getEditingPageArray(), 1);
    EXPECT_EQ(e().getWorkOrg(2).x, 120);
}

// Pages of a file's size so large that the column runs past the coordinates: the column
// and the document's end stop at their edge instead of wrapping round, stacked, side by side
// and as slides.
TEST_F(ViewCoords, AColumnPastTheCoordinatesEndsAtTheirEdge)
{
    Pages(4);
    for (int n = 1; n <= 4; ++n) {
        doc->getEditingPage(n)->m_paper.m_nWidth = 1008394672;
        doc->getEditingPage(n)->m_paper.m_nHeight = 1008394672;
    }
    e().setWorkOrgCoord(doc->getEditingPageArray(), 1);
    e().setDocEndCoord();
    EXPECT_EQ(e().getWorkOrg(2).y, 120 + 1008394672 + 240);
    EXPECT_EQ(e().getWorkOrg(4).y, INT32_MAX);
    EXPECT_EQ(e().docEndY, INT32_MAX);
    doc->pagination.m_bFaces = 1;
    e().setWorkOrgCoord(doc->getEditingPageArray(), 1);
    EXPECT_GT(e().getWorkOrg(2).x, 0);
    doc->pagination.m_bFaces = 0;
    doc->docFlags |= FennikDoc::kSlideDoc;
    doc->slideWidth = doc->slideHeight = 1008394672;
    e().setDocEndCoord();
    EXPECT_EQ(e().docEndY, INT32_MAX);
    EXPECT_EQ(e().docEndX, 1008394672 + 240);
}

TEST_F(ViewCoords, TheTwoRectangleFormsMayDifferByAPixelOnTheFarSides)
{
    Pages(1);
    e().dpiX = e().dpiY = 300;
    e().zoom = 33;
    for (int32_t x = 0; x < 5000; x += 37) {
        BRect byPage(x, x, x + 1001, x + 999);
        BRect byNumber = byPage;
        e().page2Logical(doc->getEditingPage(1), byPage);
        e().page2Logical(1, byNumber);
        EXPECT_EQ(byPage.left, byNumber.left);
        EXPECT_EQ(byPage.top, byNumber.top);
        EXPECT_LE(std::abs(byPage.right - byNumber.right), 1);
        EXPECT_LE(std::abs(byPage.bottom - byNumber.bottom), 1);
    }
    // The extent form keeps equal sizes equal wherever the rectangle lies.
    BRect a(0, 0, 1000, 1000);
    BRect b(333, 333, 1333, 1333);
    e().page2LogicalExt(1, a);
    e().page2LogicalExt(1, b);
    EXPECT_EQ(a.GetWidth(), b.GetWidth());
}

TEST_F(ViewCoords, VisiblePagesFollowTheScrollOrigin)
{
    Pages(4);
    const int32_t pitch = PageHeight() + 240;
    const int32_t screen = e().distanceLogical2DocY(800);
    const struct {
        int32_t scrollY;
        int start, end;
    } rows[] = {
        {0, 1, 1 + (120 + pitch <= screen ? 1 : 0)},
        {pitch + 200, 2, 2},
        {3 * pitch + 200, 4, 4},
        {10 * pitch, 1, 4},
    };
    for (const auto& r : rows) {
        e().scrOrgDy = r.scrollY;
        e().setScrPgNum();
        EXPECT_EQ(e().startPage, r.start) << "scrolled to " << r.scrollY;
        EXPECT_EQ(e().endPage, r.end) << "scrolled to " << r.scrollY;
    }
}

TEST_F(ViewCoords, ThePageUnderAScreenPointIsFoundByItsRectangle)
{
    Pages(3);
    e().startPage = 1;
    e().endPage = 3;
    const int32_t y2 = e().getWorkOrg(2).y;
    e().scrOffsetY = y2 - 1440;
    e().scrOffsetX = 0;
    int n = 0;
    EXPECT_EQ(e().getPageOfCurScrPos(BPoint(100, 200), 1, &n), doc->getEditingPage(2));
    EXPECT_EQ(n, 2);
    // The gap between pages 1 and 2 belongs to neither.
    EXPECT_EQ(e().getPageOfCurScrPos(BPoint(100, 96 - 10), 1, &n), nullptr);
    // Left of every page's work origin.
    EXPECT_EQ(e().getPageOfCurScrPos(BPoint(1, 200), 1, nullptr), nullptr);
}

TEST_F(ViewCoords, TheCurrentPageBeyondTheCountIsTheLastPage)
{
    Pages(3);
    e().startPage = 1;
    e().endPage = 9;
    e().curPage = 9;
    EXPECT_EQ(e().getCurrentPage(0), doc->getEditingPage(3));
    e().curPage = 2;
    EXPECT_EQ(e().getCurrentPageNum(0), 2);
}

TEST_F(ViewCoords, ASmallWorkAreaIsCentredWithANegativeOrigin)
{
    Pages(1);
    e().zoom = 25;
    e().setDocEndCoord();
    const int32_t w = e().distanceLogical2DocX(480);
    const int32_t h = e().distanceLogical2DocY(800);
    ASSERT_LT(e().docEndX, w);
    e().centeringDoc();
    EXPECT_EQ(e().scrOrgDx, -(w - e().docEndX) / 2);
    if (e().docEndY < h) {
        EXPECT_EQ(e().scrOrgDy, -(h - e().docEndY) / 2);
    }
    // A large one keeps the origin inside it.
    e().zoom = 400;
    e().scrOrgDx = -500;
    e().scrOrgDy = 1 << 24;
    e().centeringDoc();
    EXPECT_GE(e().scrOrgDx, 0);
    EXPECT_EQ(e().scrOrgDy, e().docEndY - e().distanceLogical2DocY(800));
}

TEST_F(ViewCoords, AScreenPointIsClampedOntoThePage)
{
    Pages(1);
    e().scrOffsetX = e().scrOffsetY = 0;
    BPoint p(-50, 100000);
    e().workPageCoordOf(doc->getEditingPage(1), p);
    BRect page(0, 0, PageWidth(), PageHeight());
    e().page2Logical(doc->getEditingPage(1), page);
    EXPECT_EQ(p, BPoint(page.left, page.bottom));
}

TEST_F(ViewCoords, FacingPagesPairTheirColumnsByFace)
{
    Pages(3);
    for (int n = 1; n <= 3; ++n) {
        doc->getEditingPage(n)->m_column.m_nLeft = 1000 * n;
    }
    e().startPage = 1;
    e().endPage = 3;
    CColumn first;
    CColumn second;
    e().curPage = 2;
    doc->pagination.m_bFaces = 0;
    EXPECT_EQ(e().getCurrentPaperColumn(first, second), 2);
    EXPECT_EQ(first.m_nLeft, 2000);
    EXPECT_EQ(second.m_nLeft, 2000);
    EXPECT_EQ(first.m_nFace, 0);
    EXPECT_EQ(second.m_nFace, 1);
    doc->pagination.m_bFaces = 1;
    for (int n = 1; n <= 3; ++n) {
        e().curPage = n;
        ASSERT_EQ(e().getCurrentPaperColumn(first, second), n);
        const bool firstFace = doc->pagination.getCurrentFace(n) == 1;
        EXPECT_EQ(firstFace ? first.m_nLeft : second.m_nLeft, 1000 * n) << "page " << n;
        const int32_t partner = firstFace ? second.m_nLeft : first.m_nLeft;
        EXPECT_TRUE(partner == 1000 * (n - 1) || partner == 1000 * (n + 1)) << "page " << n;
    }
}

class PageColumns : public ViewCoords {
protected:
    // n body paragraphs of the text, each told apart by a last letter, laid out.
    void Fill(int n, const std::u16string& text)
    {
        for (int i = 0; i < n; ++i) {
            AddParagraph(text + std::u16string(1, static_cast<char16_t>('a' + i % 26)), Att(u"Times New Roman", 240));
        }
        Arrange();
    }
};

TEST_F(PageColumns, NewColumnFramesKeepTheIdsAndEveryLine)
{
    Fill(30, u"text of a paragraph that fills the page ");
    const std::u16string before = BodyText();
    CPage* page = doc->getEditingPage(1);
    const int32_t id = page->getFirstBasic()->m_nID;
    CColumn& columns = page->m_column;
    columns.m_cols[0] = 2;
    columns.m_gap[0][0] = 400;
    columns.m_width[0][0] = columns.m_width[0][1] =
        (page->m_paper.m_nWidth - columns.m_nLeft - columns.m_nRight - columns.m_gap[0][0]) / 2;
    e().caret.update(doc->getFirstLine(), 3, CCaret::kCaret, 0, 0);
    e().updateBasicFrameWithCV(page);
    ASSERT_EQ(page->m_pBasicList->count(), 2);
    EXPECT_EQ(page->getFirstBasic()->m_nID, id);
    EXPECT_NE(page->getLastBasic()->m_nID, id);
    EXPECT_EQ(BodyText(), before);
    EXPECT_EQ(e().caret.frame, page->getFirstBasic());
    Arrange();
    EXPECT_EQ(BodyText(), before);
    EXPECT_LT(page->getLastBasic()->m_rcFrame.right, page->m_paper.m_nWidth);
}

TEST_F(PageColumns, ARefusedFrameLeavesThePageAsItWas)
{
    AddParagraph(u"some body text", Att(u"Times New Roman", 240));
    Arrange();
    const std::u16string before = BodyText();
    CPage* page = doc->getEditingPage(1);
    const int32_t id = page->getFirstBasic()->m_nID;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { page->m_column.m_cols[0] = 2; };
    sweep.operation = [&] { e().updateBasicFrameWithCV(page); };
    sweep.check = [&] {
        EXPECT_EQ(BodyText(), before);
        EXPECT_EQ(page->getFirstBasic()->m_nID, id);
    };
    sweep.release = [&] {
        // Back to one column for the next run.
        page->m_column.m_cols[0] = 1;
        e().updateBasicFrameWithCV(page);
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

TEST_F(PageColumns, TwoColumnsCarryTheSameTextAndAnUnchangedCountNothing)
{
    Fill(60, u"words to fill more than one column of the page ");
    const std::u16string before = BodyText();
    CPage* page = doc->getEditingPage(1);
    doc->setModifiedFlag(0);
    e().setPaperColumnEx(page, 0, 1);
    EXPECT_EQ(page->m_pBasicList->count(), 1);
    EXPECT_EQ(doc->drawFlags & FennikDoc::kModified, 0) << "nothing changed, nothing modified";
    e().setPaperColumnEx(page, 0, 2);
    ASSERT_EQ(page->m_pBasicList->count(), 2);
    EXPECT_EQ(BodyText(), before);
    EXPECT_NE(page->getLastBasic()->getFirstLine(), nullptr) << "text flows into the second column";
    EXPECT_LT(page->getFirstBasic()->m_rcFrame.right, page->getLastBasic()->m_rcFrame.left);
    EXPECT_NE(doc->drawFlags & FennikDoc::kModified, 0);
    e().setPaperColumn(1, 3);
    for (int n = 1; n <= doc->getEditingTotalPage(); ++n) {
        EXPECT_EQ(doc->getEditingPage(n)->m_column.m_cols[0], 3) << "page " << n;
    }
    EXPECT_EQ(BodyText(), before);
}

TEST_F(PageColumns, WrappedToTheWindowTheTextIsAsWideAsTheScreen)
{
    for (int i = 0; i < 8; ++i) {
        AddParagraph(
            u"a paragraph long enough to wrap at a narrow width several times over, and then some more "
            u"words that take it over a few lines of the page",
            Att(u"Times New Roman", 240));
    }
    Arrange();
    const std::u16string before = BodyText();
    const size_t linesBefore = Lines().size();
    e().wrapToWindow(1);
    CPage* page = doc->getEditingPage(1);
    const CFrame* body = page->getFirstBasic();
    const int32_t mx = e().distanceLogical2DocX(10);
    EXPECT_EQ(body->m_rcFrame.left, mx);
    EXPECT_EQ(body->m_rcFrame.right, e().distanceLogical2DocX(480) - mx);
    EXPECT_EQ(BodyText(), before);
    EXPECT_GE(Lines().size(), linesBefore);
    for (const LaidLine& line : Lines()) {
        EXPECT_LE(line.positions.back(), body->width() + 200) << "every line fits the new width";
    }
    // Without keeping the width the web paper's width holds, in frames made anew.
    e().wrapToWindow(0);
    EXPECT_EQ(page->m_paper.m_nWidth, 11906);
    EXPECT_EQ(BodyText(), before);
}

}  // namespace
}  // namespace wordproc_testing
