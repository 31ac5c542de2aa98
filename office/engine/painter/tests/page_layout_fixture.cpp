#include "page_layout_fixture.h"

#include <gtest/gtest.h>

#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/page_layout.h"
#include "painter/screen_rect.h"
#include "painter/zoom.h"

namespace painter_testing {

void ColumnTest::TearDown()
{
    layout.pages.Clear();
    gContinuousLayoutHooks = ContinuousLayoutHooks{};
    PainterTest::TearDown();
}

void ColumnTest::OpenDocument(uint32_t pages, int32_t widthTwips, int32_t heightTwips)
{
    layout.pages.Clear();
    layout.displayMode = kSinglePageMode;
    layout.docSize = DocSizeManager{};
    setCacheArray(&painter, 0);
    setDocType(3);
    setTotalPages(pages);
    SetPage(widthTwips, heightTwips);
    ASSERT_EQ(setCacheArray(&painter, static_cast<int32_t>(pages)), 1);
    for (uint32_t n = 1; n <= pages; ++n) {
        SetPageSize(n, widthTwips, heightTwips);
    }
    painter.ptView = BPoint(0, 0);
}

void ColumnTest::SetPageSize(uint32_t page, int32_t widthTwips, int32_t heightTwips)
{
    PageCacheEntry* entry = CacheEntryOf(&painter, page);
    ASSERT_NE(entry, nullptr);
    entry->pageWidth = widthTwips;
    entry->pageHeight = heightTwips;
    layout.docSize.SetMaxDocSize({widthTwips, heightTwips}, {painter.dpiX, painter.dpiY});
}

BSize ColumnTest::PageSize(uint32_t page) const { return getPageZoomSize(&painter, painter.zoom, page); }

int32_t ColumnTest::LowestZoom()
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(&painter, &minimum, &maximum);
    return minimum;
}

void ColumnTest::EnterColumn()
{
    layout.displayMode = kSinglePageMode;
    layout.pages.Clear();
    ASSERT_EQ(layout.SetDisplayMode(kContinuousMode), kDisplayModeSet);
}

void ColumnTest::ShowColumn(uint32_t pages, int16_t zoom, int32_t page)
{
    OpenDocument(pages, kPageWidth, kPageHeight);
    painter.zoom = zoom == kLowestZoom ? static_cast<int16_t>(LowestZoom()) : zoom;
    EnterColumn();
    layout.CntSetpage(page, 1);
}

void ColumnTest::ExpectColumnSound() const
{
    const PagePainterList& pages = layout.pages;
    ASSERT_GT(pages.count(), 0);
    const int32_t gap = layout.GetPageGap(painter.zoom);
    const BRect drawing = layout.GetDrawingScreenRect();
    for (int32_t i = 0; i < pages.count(); ++i) {
        const PagePainter* p = pages.GetPagePainter(i);
        SCOPED_TRACE(p->pageNo);
        const BSize size = getPageZoomSize(&painter, painter.zoom, static_cast<uint32_t>(p->pageNo));
        if (IsFixedMode(&painter) == 0) {  // reflowed pages take the size their reflow gives
            EXPECT_EQ(p->screenRect.right - p->screenRect.left, size.width);
            EXPECT_EQ(p->screenRect.bottom - p->screenRect.top, size.height);
        }
        EXPECT_TRUE(Overlaps(p->screenRect, drawing)) << "a page outside the drawing rectangle stayed";
        if (i > 0) {
            const PagePainter* above = pages.GetPagePainter(i - 1);
            EXPECT_EQ(p->pageNo, above->pageNo + 1) << "a hole in the column";
            EXPECT_EQ(p->screenRect.top, above->screenRect.bottom + gap);
        }
    }
    const PagePainter* first = pages.GetPagePainter(0);
    const PagePainter* last = pages.GetPagePainter(pages.count() - 1);
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(const_cast<Painter*>(&painter), &minimum, &maximum);
    const int32_t t = layout.GetTopAndBottomGapSize(painter.zoom, minimum);
    EXPECT_TRUE(first->screenRect.top <= drawing.top + gap || (first->pageNo == 1 && first->screenRect.top == t))
        << "empty space above the column";
    if (IsFixedMode(&painter) == 0) {
        EXPECT_TRUE(last->screenRect.bottom >= drawing.bottom - gap ||
                    (static_cast<uint32_t>(last->pageNo) == getTotalPages() &&
                     last->screenRect.bottom >= layout.screenRect.bottom - t))
            << "empty space below the column";
    }
}

}  // namespace painter_testing
