// The continuous layout's page painters: the list's order, removal by screen and by range,
// the visible run, the page under a point, and the page objects they own.
#include <gtest/gtest.h>

#include <vector>

#include "model/kdw_data.h"
#include "model/kdw_page.h"
#include "painter/page_painters.h"
#include "painter_fixture.h"

namespace {

using painter_testing::PainterTest;

class PagePainters : public PainterTest {
protected:
    // The painters live in the engine's heap, which the floor's tear-down frees.
    void TearDown() override
    {
        list.Clear();
        PainterTest::TearDown();
    }
    // Pages stacked in a column, each 400 high with 10 between, the first at the top.
    void Stack(std::initializer_list<int32_t> pages)
    {
        for (int32_t n : pages) {
            auto* p = new PagePainter(n);
            p->screenRect = BRect(40, (n - 1) * 410, 440, (n - 1) * 410 + 400);
            ASSERT_TRUE(list.Insert(p));
        }
    }
    std::vector<int32_t> Numbers() const
    {
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < list.count(); ++i) {
            numbers.push_back(list.GetPagePainter(i)->pageNo);
        }
        return numbers;
    }
    PagePainterList list;
};

TEST_F(PagePainters, InsertKeepsPageOrderAndFindAnswersTheIndex)
{
    Stack({5, 2, 9, 1, 7});
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 2, 5, 7, 9}));
    int32_t index = 0;
    EXPECT_EQ(list.Find(7, &index)->pageNo, 7);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(list.Find(4, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list(9)->pageNo, 9);
    EXPECT_EQ(list.GetPagePainter(5), nullptr);
    EXPECT_EQ(list.GetPagePainter(-1), nullptr);
    list.Remove(5);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 2, 7, 9}));
    list.RemovePageRangeOver(2, 7);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{2, 7}));
}

// A painter that only touches the rectangle along an edge is deleted; the visible run
// counts touching edges.
TEST_F(PagePainters, ScreenRemovalAndVisibleRun)
{
    Stack({1, 2, 3, 4});
    int32_t first = -1;
    int32_t last = -1;
    ASSERT_TRUE(list.GetVisiblePageOnScreen(BRect(0, 400, 480, 820), &first, &last));
    EXPECT_EQ(first, 0) << "page 1 ends at 400: touching counts";
    EXPECT_EQ(last, 2);
    EXPECT_FALSE(list.GetVisiblePageOnScreen(BRect(0, 5000, 480, 5800), &first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    list.RemovPageScreenOver(BRect(0, 400, 480, 820));
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{2})) << "pages 1 and 3 only touched the rectangle";
}

TEST_F(PagePainters, PageUnderAPointOrNearest)
{
    EXPECT_EQ(list.GetPtInRectPage(BPoint(0, 0)), nullptr);
    Stack({1, 2, 3});
    EXPECT_EQ(list.GetPtInRectPage(BPoint(40, 410))->pageNo, 2) << "left and top inclusive";
    EXPECT_EQ(list.GetPtInRectPage(BPoint(440, 300))->pageNo, 1) << "right exclusive: nearest centre";
    EXPECT_EQ(list.GetPtInRectPage(BPoint(240, 405))->pageNo, 1) << "the gap: the first of equals";
    EXPECT_EQ(list.GetPtInRectPage(BPoint(240, 9000))->pageNo, 3);
}

// A page painter owns its page: deleting it frees the page and clears the Painter's pointer
// when that page is the current one (ASan sees a double free or a dangling read).
TEST_F(PagePainters, DeletedPagesLeaveNoDanglingCurrentPage)
{
    Stack({1, 2});
    list(1)->page = KDWNew<KDWPage>();
    list(2)->page = KDWNew<KDWPage>();
    painter.page = list(2)->page;
    EXPECT_EQ(list.Find(painter.page)->pageNo, 2);
    list.Remove(2);
    EXPECT_EQ(painter.page, nullptr);
    list.DeleteAllKDWPage(&painter);
    EXPECT_EQ(list(1)->page, nullptr);
    BPoint delta(0, -410);
    EXPECT_TRUE(list(1)->MovePageScreenOffset(delta, BRect(0, -410, 480, -10)));
    EXPECT_TRUE(list(1)->IsDrawComplete(BRect(0, 1000, 10, 1010))) << "off the page";
}

}  // namespace
