// What lies under a point: the text place under a tap on random lines at several zooms
// and in side-by-side pages, the frame tests with their tolerances, and the stacking order
// of frames on a page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine_view_fixture.h"
#include "ebase/tq_units.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/mouse.h"
#include "wordproc/page.h"

namespace wordproc_testing {
namespace {

class HitTest : public EngineView {
protected:
    int32_t Boundary(const CLine* line, int i) { return static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(i)]); }
    // The place a tap at frame x reads on the line, through a screen pixel at which a
    // pixel is a twip (the dpi set against the zoom), so a twip is hit exactly.
    int PlaceAt(CLine* line, int32_t x)
    {
        CLocation at;
        EXPECT_EQ(e().getLocation(line->getFrame(), OnLine(line, x), at, 0), 1);
        EXPECT_EQ(at.line, line);
        return at.index;
    }
    // A point's frame twip is exact when a pixel is a twip: dpi x zoom = 144000.
    void ExactAt(int32_t zoom) { Relayout(zoom, 144000 / zoom); }
    void Relayout(int32_t zoom, int32_t dpi)
    {
        e().zoom = zoom;
        e().dpiX = e().dpiY = dpi;
        EngineView::Relayout();
    }
    CFrame* Box(const BRect& rect, uint8_t type = CFrame::kRect)
    {
        auto* frame = new CFrame();
        frame->m_nType = type;
        frame->m_rcFrame = rect;
        frame->setPage(doc->getEditingPage(1), 0);
        frame->m_pPage = doc->getEditingPage(1);
        doc->frameList.insertAtTail(frame);
        return frame;
    }
};

TEST_F(HitTest, TapsOnRandomLinesFindTheBoundaryNearestTheTap)
{
    Show(RandomParagraphs(108, 12, 40), 300, 100);
    const int32_t zooms[] = {50, 100, 200};
    for (const int32_t zoom : zooms) {
        ExactAt(zoom);
        std::mt19937 random(static_cast<unsigned>(zoom));
        int checked = 0;
        for (CLine* line : AllLines()) {
            if (line->getPage()->m_nPageNum != 1 || line->getCharNum() < 3) {
                continue;
            }
            const int n = line->getCharNum();
            std::uniform_int_distribution<int> pick(0, n - 3);
            const int k = pick(random);
            const int32_t a = Boundary(line, k);
            const int32_t b = Boundary(line, k + 1);
            ASSERT_LT(a, b);
            // Just inside character k, its left boundary; just before its right one, that one.
            EXPECT_EQ(PlaceAt(line, a + 1), b - a > 2 ? k : k + 1) << "zoom " << zoom;
            EXPECT_EQ(PlaceAt(line, b - 1), b - a > 2 ? k + 1 : k) << "zoom " << zoom;
            EXPECT_EQ(PlaceAt(line, a), k);
            // Halfway between the two boundaries takes the later one.
            if ((b - a) % 2 == 0) {
                EXPECT_EQ(PlaceAt(line, (a + b) / 2), k + 1) << "zoom " << zoom << ", halfway in " << k;
            } else {
                EXPECT_EQ(PlaceAt(line, (a + b) / 2), k);
                EXPECT_EQ(PlaceAt(line, (a + b) / 2 + 1), k + 1);
            }
            ++checked;
        }
        EXPECT_GT(checked, 10) << "zoom " << zoom;
    }
}

TEST_F(HitTest, RightOfALineEndIsThePlaceBeforeItsParagraphMark)
{
    Show({u"short", u"a second short paragraph"}, 300, 100);
    for (const int32_t zoom : {50, 100, 200}) {
        ExactAt(zoom);
        for (CLine* line : AllLines()) {
            ASSERT_TRUE(line->getLastLink()->isCRLink());
            const int n = line->getCharNum();
            const int32_t end = Boundary(line, n);
            // Past the mark's own boundary but inside the frame, and beyond the frame.
            EXPECT_EQ(PlaceAt(line, end + 50), n - 1) << "zoom " << zoom;
            EXPECT_EQ(PlaceAt(line, Boundary(line, n - 1) + 1), n - 1);
            CLocation at;
            ASSERT_EQ(e().getLocation(line->getFrame(), OnLine(line, line->getFrame()->width() + 40), at, 0), 1);
            EXPECT_EQ(at.index, n - 1);
        }
    }
}

TEST_F(HitTest, TapsOnTheSecondOfSideBySidePagesReadItsLines)
{
    doc->pagination.m_bFaces = 1;
    Show(RandomParagraphs(7, 60, 40), 300, 100);
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    for (const int32_t zoom : {50, 100, 200}) {
        ExactAt(zoom);
        ASSERT_EQ(e().getWorkOrg(2).x, doc->getEditingPage(1)->m_paper.m_nWidth + 240);
        CLine* line = doc->getEditingPage(2)->getFirstLine();
        ASSERT_NE(line, nullptr);
        // Seen from a view scrolled to page 2's origin, so that its lines are on screen.
        e().scrOffsetX = e().getWorkOrg(2).x;
        e().scrOffsetY = e().getWorkOrg(2).y;
        const int32_t a = Boundary(line, 1);
        const int32_t b = Boundary(line, 2);
        EXPECT_EQ(PlaceAt(line, a + 1), b - a > 2 ? 1 : 2) << "zoom " << zoom;
        EXPECT_EQ(PlaceAt(line, (a + b + 1) / 2), 2) << "zoom " << zoom;
        // The screen point lies on page 2, which the page search finds as well.
        int n = 0;
        EXPECT_EQ(e().getPageOfCurScrPos(OnLine(line, a + 1), 1, &n), doc->getEditingPage(2));
        EXPECT_EQ(n, 2);
        e().scrOffsetX = e().scrOffsetY = 0;
    }
}

TEST_F(HitTest, AtScreenResolutionATapReadsTheTwipUnderItsPixel)
{
    Show(RandomParagraphs(3, 8, 40), 96, 100);
    for (const int32_t zoom : {50, 100, 200}) {
        Relayout(zoom, 96);
        for (CLine* line : AllLines()) {
            if (line->getPage()->m_nPageNum != 1 || line->getCharNum() < 2) {
                continue;
            }
            const CFrame* frame = line->getFrame();
            const BPoint left = Screen(frame, Boundary(line, 0), 0);
            const BPoint right = Screen(frame, Boundary(line, line->getCharNum() - 1), 0);
            for (int32_t px = left.x; px < right.x; px += 3) {
                // The twip under the pixel, as the conversion rows give it.
                const int32_t x =
                    TqMulDiv(px, 144000, 96 * zoom) + e().scrOffsetX - e().getWorkOrg(1).x - frame->m_rcFrame.left;
                int nearest = 0;
                for (int i = 1; i < line->getCharNum(); ++i) {
                    if (std::abs(Boundary(line, i) - x) <= std::abs(Boundary(line, nearest) - x)) {
                        nearest = i;
                    }
                }
                CLocation at;
                ASSERT_EQ(e().getLocation(line->getFrame(), BPoint(px, OnLine(line, 0).y), at, 0), 1);
                EXPECT_EQ(at.index, nearest) << "pixel " << px << " at zoom " << zoom;
            }
        }
    }
}

TEST_F(HitTest, AFrameWithoutLaidOutTextHasNoPlace)
{
    Show({u"text"}, 300, 100);
    CLine* line = AllLines().front();
    const int32_t base = line->m_nBase;
    line->m_nBase = CLine::kOverFrame;
    CLocation at;
    EXPECT_EQ(e().getLocation(line->getFrame(), BPoint(10, 10), at, 0), 0);
    line->m_nBase = base;
    EXPECT_EQ(e().getLocation(nullptr, BPoint(10, 10), at, 0), 0);
}

TEST_F(HitTest, AFramesToleranceDecidesInsideTheCoarseBox)
{
    Show({u"text"}, 300, 100);
    CFrame* picture = Box(BRect(3000, 3000, 5000, 4000));
    AppStatic().hitToleranceTwips = 100;
    CPage* page = doc->getEditingPage(1);
    const struct {
        BPoint point;
        int hit;
    } rows[] = {
        {{5250, 3500}, 0},  // passes the 300-twip box, fails the 100-twip tolerance
        {{2750, 3500}, 0}, {{4000, 4250}, 0}, {{5100, 3500}, 1}, {{4000, 2900}, 1},
        {{5000, 4000}, 1}, {{5301, 3500}, 0}, {{4000, 3500}, 1},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(e().hitTestOneFrame(page, picture, r.point, 0, 0, 0), r.hit) << r.point.x << ", " << r.point.y;
    }
    // Hidden frames are never hit; nor is anything without a page.
    picture->m_flags[2] |= 0x08;
    EXPECT_EQ(e().hitTestOneFrame(page, picture, BPoint(4000, 3500), 0, 0, 0), 0);
    picture->m_flags[2] &= static_cast<uint8_t>(~0x08);
    EXPECT_EQ(e().hitTestOneFrame(nullptr, picture, BPoint(4000, 3500), 0, 0, 0), 0);
    // An anchored frame with an anchor position keeps only 20 twips beside it.
    picture->m_flags[1] |= 0x1;
    picture->m_nAnchorPos = 3;
    AppStatic().hitToleranceTwips = 200;
    EXPECT_EQ(e().hitTestOneFrame(page, picture, BPoint(5100, 3500), 0, 0, 0), 0);
    EXPECT_EQ(e().hitTestOneFrame(page, picture, BPoint(4000, 4150), 0, 0, 0), 1);
}

TEST_F(HitTest, TheTopmostObjectIsFoundFirstAndBehindTextOnlyWhenAsked)
{
    Show({u"text"}, 300, 100);
    CFrame* below = Box(BRect(3000, 3000, 5000, 4000));
    CFrame* above = Box(BRect(4000, 3500, 6000, 4500));
    CPage* page = doc->getEditingPage(1);
    AppStatic().hitToleranceTwips = 0;
    EXPECT_EQ(e().detectOneObject(page, BPoint(4500, 3800), 0), above);
    EXPECT_EQ(e().detectOneObject(page, BPoint(3200, 3200), 0), below);
    EXPECT_EQ(e().detectOneObject(page, BPoint(100, 100), 0), nullptr);
    above->m_flags[0] |= 0x02;
    EXPECT_EQ(e().detectOneObject(page, BPoint(4500, 3800), 0), below);
    EXPECT_EQ(e().detectOneObject(page, BPoint(4500, 3800), 1), above);
}

TEST_F(HitTest, AGroupIsHitOnlyThroughOneOfItsMembers)
{
    Show({u"text"}, 300, 100);
    CFrame* group = Box(BRect(1000, 1000, 9000, 9000), CFrame::kGroup);
    auto* list = new CFrameList();
    group->m_pContent = list;
    auto* member = new CFrame();
    member->m_nType = CFrame::kRect;
    member->m_rcFrame = BRect(1000, 1000, 2000, 2000);
    member->m_pPage = doc->getEditingPage(1);
    list->insertAtTail(member);
    CPage* page = doc->getEditingPage(1);
    EXPECT_EQ(e().hitTestOneFrame(page, group, BPoint(1500, 1500), 0, 0, 0), 1);
    EXPECT_EQ(e().hitTestOneFrame(page, group, BPoint(5000, 5000), 0, 0, 0), 0);
}

TEST_F(HitTest, ATapLeftOfTheColumnStillFindsTheBodyFrame)
{
    Show({u"text"}, 300, 100);
    CPage* page = doc->getEditingPage(1);
    CFrame* body = page->getFirstBasic();
    EXPECT_EQ(e().detectTextFrameInPage(page, BPoint(body->m_rcFrame.left - 600, body->m_rcFrame.top + 100), 1), body);
    EXPECT_EQ(e().detectTextFrameInPage(page, BPoint(body->m_rcFrame.left + 100, body->m_rcFrame.top + 100), 1), body);
    EXPECT_TRUE(e().isLineMarkArea(page, body, BPoint(body->m_rcFrame.left - 1, body->m_rcFrame.top)));
    EXPECT_FALSE(e().isLineMarkArea(page, body, BPoint(body->m_rcFrame.left, body->m_rcFrame.top)));
}

TEST_F(HitTest, WhereARectangleLiesAgainstTheScreenIsToldAboveFirst)
{
    Show({u"text"}, 96, 100);
    const CPage* page = doc->getEditingPage(1);
    BRect client(0, 0, 480, 800);
    e().logical2Page(page, client);
    const struct {
        BRect rect;
        int where;
    } rows[] = {
        {{client.left - 900, client.top - 900, client.left - 800, client.top - 800}, 1},
        {{client.left + 10, client.bottom + 10, client.left + 20, client.bottom + 20}, 2},
        {{client.left - 900, client.top + 10, client.left - 800, client.top + 20}, 3},
        {{client.right + 10, client.top + 10, client.right + 20, client.top + 20}, 4},
        {{client.left + 10, client.top + 10, client.left + 20, client.top + 20}, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(e().isInWorkArea(page, r.rect, 0), r.where);
    }
    EXPECT_EQ(e().isInWorkArea(BPoint(12, 12), BSize(12, 12)), 1);
    EXPECT_EQ(e().isInWorkArea(BPoint(11, 400), BSize(12, 12)), 0);
}

TEST_F(HitTest, APressOnALinkedPictureIsAFieldHitInTextMode)
{
    Show({u"text"}, 96, 100);
    CFrame* picture = Box(BRect(3000, 6000, 5000, 8000));
    auto* link = new CFieldHyper(CFieldHyper::kAddress, 0, BString("site"), BString("http://example.org"), BString());
    ASSERT_GE(doc->fieldArray.insertField(link, picture, 0), 0);
    BPoint at(4000, 7000);
    e().page2Logical(doc->getEditingPage(1), at);
    const struct {
        int mode;
        uint8_t hit;
    } rows[] = {{CCmdEngine::kTextEditMode, CMouse::kField}, {CCmdEngine::kArrowMode, CMouse::kFrame}};
    for (const auto& r : rows) {
        e().editMode = r.mode;
        e().mouse.init();
        e().mouse.point = at;
        ASSERT_EQ(e().detectFunc(e().mouse, 0), 1);
        EXPECT_EQ(e().mouse.hitCode, r.hit) << "mode " << r.mode;
        EXPECT_EQ(e().mouse.frame, picture);
    }
    // Entering the link's field switches to text editing; a frame without one does not.
    e().editMode = CCmdEngine::kArrowMode;
    EXPECT_EQ(e().activeFrameField(doc->getEditingPage(1)->getFirstBasic()), 0);
    EXPECT_EQ(e().editMode, CCmdEngine::kArrowMode);
    EXPECT_EQ(e().activeFrameField(picture), 1);
    EXPECT_EQ(e().editMode, CCmdEngine::kTextEditMode);
}

TEST_F(HitTest, HalfwayBetweenTwoRightToLeftLettersTakesTheRightBoundary)
{
    Show({u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05d9\u05e4\u05d4"}, 300, 100);
    // The letters carry a right-to-left attribute, as typing them gives.
    for (CLine* l : AllLines()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            CCharSet* c = l->getCharSet(i);
            if (CCharSet::isRTLReading(c->code)) {
                c->attrId = caret().typingAttIdFor(c->code);
            }
        }
    }
    Arrange();
    ExactAt(100);
    CLine* line = AllLines().front();
    ASSERT_TRUE(line->isRtl());
    ASSERT_NE(FennikDoc::isBidiCharSet(line->getCharSet(0)), 0);
    int checked = 0;
    for (int i = 0; i + 1 < line->getCharNum() - 1; ++i) {
        const CCharSet* c = line->getCharSet(i);
        if (!CCharSet::isRTLReading(c->code)) {
            continue;
        }
        // The boundaries on either side of letter i, whichever lies left.
        const int32_t b0 = Boundary(line, i);
        const int32_t b1 = Boundary(line, i + 1);
        const int iL = b0 < b1 ? i : i + 1;
        const int iR = b0 < b1 ? i + 1 : i;
        const int32_t left = std::min(b0, b1);
        const int32_t right = std::max(b0, b1);
        if ((right - left) % 2 != 0 || right - left < 4) {
            continue;
        }
        CLocation at;
        ASSERT_EQ(e().getLocation(line->getFrame(), OnLine(line, (left + right) / 2), at, 0), 1);
        EXPECT_EQ(at.index, iR) << "letter " << i;
        if (CCharSet::isRTLReading(line->getCharSet(iL)->code)) {
            EXPECT_EQ(at.realColumn, iL) << "letter " << i;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace wordproc_testing
