// The link marker of an object, the order of sheet templates and the view position that
// hides a page's empty margins.
#include <gtest/gtest.h>

#include <algorithm>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "model/kdw_text.h"
#include "page_frame_fixture.h"
#include "painter/page_composition.h"
#include "painter/document_globals.h"
#include "painter/screen_buffers.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

using painter_testing::PageFrameTest;

class PageOverlays : public PageFrameTest {
protected:
    bool Reddish(uint16_t p) const { return (p >> 11) > 20 && ((p >> 5) & 63) < 40; }
};

// A selected link of 100 x 20 pixels at (50, 60) gets its frame from (48, 55) to (152, 82)
// and its icon at (144, 47); a 0 x 0 link and index -1 draw nothing.
TEST_F(PageOverlays, LinkMarkerFrameAndIcon)
{
    _tBITMAPINFOHEADER* target = MakeDeviceDIB(300, 200, 16);
    made.push_back(target);
    FillColorDDB(target, 0xFFFFFF, 255);
    TqDC* dc = paintContext_Painter(&painter);
    ASSERT_EQ(bindContext(dc, target), 1);
    drawHyperlinkicon(&painter, dc, -1, BRect(360, 432, 1080, 576), BRect(0, 0, 300, 200), nullptr, nullptr, 1);
    drawHyperlinkicon(&painter, dc, 3, BRect(360, 432, 360, 432), BRect(0, 0, 300, 200), nullptr, nullptr, 1);
    EXPECT_EQ(dib_testing::Pixels16(target), std::vector<uint16_t>(300 * 200, 0xFFFF));
    _tBITMAPINFOHEADER* icon = MakeDeviceDIB(8, 8, 16);
    _tBITMAPINFOHEADER* mask = MakeDeviceDIB(8, 8, 8);
    made.push_back(icon);
    made.push_back(mask);
    FillColorDDB(icon, 0x000000, 255);
    DibLayout maskLayout;
    ReadDibLayout(mask, &maskLayout);
    std::fill(maskLayout.pixels, maskLayout.pixels + maskLayout.rowSize * 8, 255);
    drawHyperlinkicon(&painter, dc, 3, BRect(360, 432, 1080, 576), BRect(0, 0, 300, 200), icon, mask, 1);
    EXPECT_TRUE(Reddish(At(target, 48, 70))) << "left side at x 48";
    EXPECT_TRUE(Reddish(At(target, 152, 70))) << "right side at x 152";
    EXPECT_TRUE(Reddish(At(target, 100, 55))) << "top raised to 55";
    EXPECT_TRUE(Reddish(At(target, 100, 82))) << "bottom at 82";
    EXPECT_EQ(At(target, 44, 70), 0xFFFF);
    EXPECT_EQ(At(target, 100, 51), 0xFFFF);
    EXPECT_EQ(At(target, 100, 70), 0xFFFF) << "inside stays clear";
    EXPECT_EQ(At(target, 144, 47), 0x0000) << "the icon's top-left";
    EXPECT_EQ(At(target, 143, 47), 0xFFFF);
    EXPECT_EQ(At(target, 144, 46), 0xFFFF);
}

TEST_F(PageOverlays, TemplateOrderNeverAnswersZero)
{
    auto* a = KDWNew<KDWTemplate>();
    auto* b = KDWNew<KDWTemplate>();
    const struct {
        int32_t ax, ay, bx, by;
        int want;
    } rows[] = {{0, 100, 0, 50, 1}, {0, 50, 0, 100, -1}, {80, 50, 20, 50, 1}, {20, 50, 80, 50, -1}, {7, 7, 7, 7, -1}};
    for (const auto& row : rows) {
        a->x = row.ax;
        a->y = row.ay;
        b->x = row.bx;
        b->y = row.by;
        EXPECT_EQ(compareTemplate(&a, &b), row.want)
            << row.ax << ", " << row.ay << " against " << row.bx << ", " << row.by;
    }
    EXPECT_EQ(compareTemplate(&b, &a), -1) << "equal positions: -1 both ways";
    KDWDelete(a);
    KDWDelete(b);
}

// With margins hidden the view moves to 10 pixels left of and 30 (zoom 100) or 50 (above)
// pixels above the first object, never below 0; an axis where the page fits stays at 0.
TEST_F(PageOverlays, HiddenMarginsMoveTheViewToTheFirstObject)
{
    auto* line = KDWNew<KDWTextLine>();
    line->x = 1440;
    line->y = 2160;
    line->width = 2000;
    line->height = 300;
    painter.page->DataReSize(1);
    painter.page->dataObjects[0] = line;
    AddGraph(1, 4000, 5000, 100, 100, AddFormat(-1, 0));
    painter.showMargins = 0;
    HideLeftTopMargin_Painter(&painter);
    EXPECT_EQ(painter.ptView, BPoint(200 - 10, 300 - 30));
    painter.ptView = BPoint(0, 0);
    painter.zoom = 150;
    EXPECT_EQ(getMinPosOfObjects_Painter(&painter), BPoint(300 - 10, 450 - 50));
    line->x = 30;
    line->y = 30;
    painter.zoom = 100;
    EXPECT_EQ(getMinPosOfObjects_Painter(&painter), BPoint(0, 0))
        << "never below 0, and a later object does not undo one at the corner";
    painter.zoom = 10;  // the whole page fits the screen
    line->x = 1440;
    line->y = 2160;
    EXPECT_EQ(getMinPosOfObjects_Painter(&painter), BPoint(0, 0));
    painter.page->Clear();
    painter.zoom = 100;
    EXPECT_EQ(getMinPosOfObjects_Painter(&painter), BPoint(0, 0)) << "no objects";
}

}  // namespace

namespace {

class TouchedWord : public PageFrameTest {
protected:
    bool Grey(uint16_t p) const { return p != 0xFFFF && (p >> 11) > 20 && (p & 31) > 20; }
    uint16_t FrameAt(int32_t x, int32_t y) const { return At(painter.screenBitmap, x, y); }
};

// A touched word on one row draws one box; one that wraps draws three, the middle one
// across the whole screen; with ordinary marks off nothing shows.
TEST_F(TouchedWord, OneBoxOrThreeForAWrappedWord)
{
    const int32_t firstRow[4] = {720, 720, 2160, 1008};  // (100, 100) to (300, 140)
    const int32_t lastRow[4] = {0, 1440, 1440, 1728};    // (0, 200) to (200, 240)
    std::copy(firstRow, firstRow + 4, painter.doc->selection);
    painter.findWordPage = 1;
    Frame();
    EXPECT_TRUE(Grey(FrameAt(200, 120)));
    EXPECT_EQ(FrameAt(240, 170), 0xFFFF) << "one row: one box";
    EXPECT_EQ(FrameAt(350, 120), 0xFFFF);
    std::copy(lastRow, lastRow + 4, painter.doc->selectionExtra);
    Frame();
    EXPECT_TRUE(Grey(FrameAt(200, 120)));
    for (int32_t x : {0, 240, 479}) {
        EXPECT_TRUE(Grey(FrameAt(x, 170))) << "the middle box across the screen at x " << x;
    }
    EXPECT_TRUE(Grey(FrameAt(150, 220)));
    EXPECT_EQ(FrameAt(300, 220), 0xFFFF) << "the last row ends at its word";
    EXPECT_EQ(FrameAt(240, 260), 0xFFFF);
    Tqcontext.viewer.searchMarkAll = 0;
    Frame();
    EXPECT_EQ(FrameAt(200, 120), 0xFFFF) << "ordinary marks off";
    Tqcontext.viewer.searchMarkAll = 1;
    painter.findWordPage = 2;
    Frame();
    EXPECT_EQ(FrameAt(200, 120), 0xFFFF) << "the word is on another page";
}

TEST_F(TouchedWord, CurrentHitBoxIsOpaqueExceptInPdfWhileBlack)
{
    _tBITMAPINFOHEADER* target = MakeDeviceDIB(100, 100, 16);
    made.push_back(target);
    TqDC* dc = paintContext_Painter(&painter);
    ASSERT_EQ(bindContext(dc, target), 1);
    const struct {
        signed char docType;
        uint32_t colour;
        uint16_t want;
    } rows[] = {{3, 0x000000, 0x0000}, {3, 0x0000FF, 0xF800}, {12, 0x0000FF, 0xF800}};
    for (const auto& row : rows) {
        FillColorDDB(target, 0xFFFFFF, 255);
        setDocType(row.docType);
        Tqcontext.viewer.currentHitColor = row.colour;
        drawSearchMarkBox(&painter, dc, 10, 50, 10, 50, 1, BPoint(0, 0), 0);
        EXPECT_EQ(At(target, 30, 30), row.want) << int{row.docType};
        EXPECT_EQ(dc->fillAlpha, 255);
    }
    FillColorDDB(target, 0xFFFFFF, 255);
    setDocType(12);
    Tqcontext.viewer.currentHitColor = 0;
    drawSearchMarkBox(&painter, dc, 10, 50, 10, 50, 1, BPoint(0, 0), 0);
    const uint16_t half = At(target, 30, 30);
    EXPECT_TRUE(half != 0 && half != 0xFFFF) << "half-transparent black in a PDF: " << half;
    // Turned by 90 degrees about the box's centre a wide box becomes a tall one.
    FillColorDDB(target, 0xFFFFFF, 255);
    setDocType(3);
    drawSearchMarkBox(&painter, dc, 20, 80, 40, 60, 1, BPoint(50, 50), 90);
    EXPECT_EQ(At(target, 50, 25), 0x0000);
    EXPECT_EQ(At(target, 25, 50), 0xFFFF);
}

}  // namespace

namespace {

class DrawingScreenRect : public PageFrameTest {};

TEST_F(DrawingScreenRect, NineScreensAroundTheScreenKeptInsideThePage)
{
    const struct {
        const char* why;
        int32_t widthTwips, heightTwips;
        int16_t zoom;
        BPoint view;
        BRect want;
    } rows[] = {
        {"a page that fits: the page", painter_testing::kA4Width, painter_testing::kA4Height, 10, {0, 0}, {0, 0, 0, 0}},
        {"a tall page: a block of nine screens' pixels centred on the screen",
         3456,
         72000,
         100,
         {0, 4000},
         {0, -3200, 480, 4000}},
        {"the same at its top: kept inside the page", 3456, 72000, 100, {0, 0}, {0, 0, 480, 7200}},
    };
    for (const auto& row : rows) {
        SetPage(row.widthTwips, row.heightTwips);
        painter.docWidthTwips = row.widthTwips;
        painter.docHeightTwips = row.heightTwips;
        painter.zoom = row.zoom;
        painter.ptView = row.view;
        const BRect want = row.want.right != 0 ? row.want : PageScreenRect(&painter);
        EXPECT_EQ(getDrawingScreenRect(&painter, 0), want) << row.why;
    }
    KDWDelete(painter.page);
    painter.page = nullptr;
    EXPECT_EQ(getDrawingScreenRect(&painter, 0), BRect(-480, -800, 960, 1600)) << "no page";
    EXPECT_EQ(getDrawingScreenRect(&painter, 90), BRect(-800, -480, 1600, 960)) << "turned";
}

}  // namespace
