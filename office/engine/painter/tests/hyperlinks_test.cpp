// Links on a page: the first tap selects, the second opens, a tap beside clears; link
// indexes the document's table does not hold are no links; targets are cut to the caller's
// buffer; the selected link is framed over the frame.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_link.h"
#include "page_frame_fixture.h"
#include "painter/hyperlinks.h"
#include "painter/page_composition.h"
#include "rt/mem_pool.h"

namespace {

using painter_testing::Px;

class Hyperlinks : public painter_testing::PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        auto* link = KDWNew<KDWHyperLink>();
        link->target = BString("http://example.org/page");
        painter.doc->hyperlinks.Add(link);
        graph = AddGraph(1, 1440, 1440, 1440, 720, AddFormat(-1, 0));
        graph->linkId = 0;
        painter.hyperlinkMode = 1;
    }
    void TearDown() override
    {
        freeHyperlinkText(&painter);
        PageFrameTest::TearDown();
    }
    // The screen point of a page twips position.
    BPoint At(int32_t x, int32_t y) const
    {
        const BRect page = PageScreenRect(&painter);
        return BPoint(page.left + Px(x, 100) - painter.ptView.x, page.top + Px(y, 100) - painter.ptView.y);
    }
    bool Tap(BPoint p, char* display, char* target, int targetSize = 64)
    {
        return processHyperLink(&painter, p.x, p.y, &found, display, 64, target, targetSize, nullptr);
    }

    KDWGraph* graph = nullptr;
    int found = -1;
};

TEST_F(Hyperlinks, TheFirstTapSelectsTheSecondOpensABesideClears)
{
    char display[64] = {};
    char target[64] = {};
    const BPoint on = At(2000, 1800);
    EXPECT_FALSE(Tap(on, display, target));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(painter.hyperlinkIndex, 0) << "selected";
    EXPECT_TRUE(Tap(on, display, target));
    EXPECT_STREQ(target, "http://example.org/page");
    EXPECT_EQ(painter.hyperlinkIndex, -1);

    EXPECT_FALSE(Tap(on, display, target));
    EXPECT_FALSE(Tap(At(200, 200), display, target)) << "beside every link";
    EXPECT_EQ(found, 0);
    EXPECT_EQ(painter.hyperlinkIndex, -1) << "the selection cleared";

    // Without a display buffer the tap opens at once and keeps the target.
    EXPECT_TRUE(processHyperLink(&painter, on.x, on.y, nullptr, nullptr, 0, nullptr, 0, nullptr));
    ASSERT_NE(painter.hyperlinkText, nullptr);
    EXPECT_STREQ(painter.hyperlinkText, "http://example.org/page");
    EXPECT_EQ(painter.hyperlinkTextSize, 23);

    painter.hyperlinkMode = 0;
    EXPECT_FALSE(processHyperLink(&painter, on.x, on.y, nullptr, nullptr, 0, nullptr, 0, nullptr)) << "link mode off";
}

TEST_F(Hyperlinks, IndexesOutsideTheTableAreNoLinksAndTargetsAreCut)
{
    char display[64] = {};
    char target[8];
    std::memset(target, 'x', sizeof(target));
    const BPoint on = At(2000, 1800);
    for (int16_t bad : {int16_t{1}, int16_t{-2}, int16_t{32767}}) {
        graph->linkId = bad;
        EXPECT_FALSE(Tap(on, display, target, 8)) << bad;
        EXPECT_EQ(found, 0) << bad;
    }
    graph->linkId = 0;
    painter.hyperlinkIndex = 0;
    EXPECT_TRUE(Tap(on, display, target, 8));
    EXPECT_STREQ(target, "http://") << "seven bytes and the NUL";
}

TEST_F(Hyperlinks, TheSelectedLinkIsFramedOverTheFrame)
{
    _tBITMAPINFOHEADER* frame = MakeDeviceDIB(480, 800, 16);
    made.push_back(frame);
    const uint16_t red = ColorWordTo565(0x0000FF);
    const auto reds = [&] {
        int n = 0;
        for (uint16_t w : dib_testing::Pixels16(frame)) {
            n += w == red ? 1 : 0;
        }
        return n;
    };
    FillColorDDB(frame, 0xFFFFFF, 255);
    drawHyperlink_Painter(&painter, frame);
    EXPECT_EQ(reds(), 0) << "not selected";
    painter.hyperlinkIndex = 0;
    drawHyperlink_Painter(&painter, frame);
    EXPECT_GT(reds(), 100) << "a red frame";
    FillColorDDB(frame, 0xFFFFFF, 255);
    painter.viewFlags |= kViewReflow;
    drawHyperlink_Painter(&painter, frame);
    EXPECT_EQ(reds(), 0) << "none in the reflow view";
}

}  // namespace
