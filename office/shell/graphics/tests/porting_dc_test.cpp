// The porting API's drawing contexts through the graphics factory: contexts pooled and
// re-targeted, memory contexts over platform buffers, the pal side's inverted colours (the
// caller's stops left as they were) and the fixed answers of the functions without work.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/pl_results.h"
#include "framework/common_ISingleton.h"
#include "rect_compare.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIGraphicContext.h"
#include "shell_graphics/pl_dc.h"
#include "xba/xbaFrameBuffer.h"
#include "xba/xbaHostApplet.h"
#include "xba/xbaObject.h"

namespace {

class PortingDC : public ::testing::Test {
protected:
    void SetUp() override { tqCQuorlinShareObj::CreateShareObj(); }
    void TearDown() override
    {
        framework::FreeAllSingletons();
        tqCQuorlinShareObj::DeleteShareObj();
    }
};

// The factory keeps `count` (at most 2) contexts' records on its pool from here on, so that
// heap blocks counted around a step are the step's own.
void KeepContextsPooled(int count)
{
    PL_FB warm = pl_IFB_CreateBufferHandle(1, 1, 0);
    const tq_tagSIZE one{1, 1};
    PL_DC contexts[2] = {};
    for (int i = 0; i < count; ++i) {
        pl_IDC_PrepareMemDC(warm, &one, &contexts[i]);
    }
    for (int i = 0; i < count; ++i) {
        pl_IDC_ReleaseDC(contexts[i]);
    }
    pl_IFB_DestroyBufferHandle(warm);
}

// Fills `dc`'s width x height with blue and reads its far corner back.
void ExpectDrawsInto(PL_DC dc, int width, int height)
{
    const PAL_DC_BRUSH blue{0x00FF0000};
    pl_IDC_SetBrush(dc, &blue);
    tq_tagRECT rect{0, 0, width - 1, height - 1};
    pl_IDC_DrawFillRect(dc, &rect);
    uint32_t read = 0;
    EXPECT_EQ(pl_IDC_GetPixel(dc, width - 1, height - 1, &read), pl::kOk);
    EXPECT_EQ(read, 0xF80000u);
}

class SmallScreen final : public xbaHostApplet {
public:
    void UpdateScreen(int, int, int, int, bool, bool) override {}
    void GetWindowSize(uint16_t& width, uint16_t& height) const override
    {
        width = 24;
        height = 40;
    }
    bool IsBackground() const override { return false; }
};

TEST_F(PortingDC, ContextsArePooledAndReleasedOnce)
{
    PL_FB buffer = pl_IFB_CreateBufferHandle(40, 30, 0);
    ASSERT_NE(buffer, nullptr);
    const tq_tagSIZE size{40, 30};
    PL_DC memory = nullptr;
    ASSERT_EQ(pl_IDC_PrepareMemDC(buffer, &size, &memory), pl::kOk);
    tq_tagRECT clip{};
    ASSERT_EQ(pl_IDC_GetClipRect(memory, &clip), pl::kOk);
    EXPECT_EQ(clip, (tq_tagRECT{0, 0, 39, 29}));
    EXPECT_EQ(pl_IDC_ReleaseDC(memory), pl::kOk);
    EXPECT_EQ(pl_IDC_ReleaseDC(memory), pl::kOk) << "twice: once on the pool";

    PL_DC first = nullptr, second = nullptr;
    ASSERT_EQ(pl_IDC_PrepareMemDC(buffer, &size, &first), pl::kOk);
    EXPECT_EQ(first, memory) << "the pooled context re-targeted";
    ASSERT_EQ(pl_IDC_PrepareMemDC(buffer, &size, &second), pl::kOk);
    EXPECT_NE(second, first) << "released once, handed out once";
    pl_IDC_ReleaseDC(first);
    pl_IDC_ReleaseDC(second);
    pl_IFB_DestroyBufferHandle(buffer);

    PL_DC none = nullptr;
    EXPECT_EQ(pl_IDC_PrepareMemDC(buffer, nullptr, &none), pl::kFailed) << "no size";
    EXPECT_EQ(pl_IDC_PrepareImgDC(nullptr, &none), pl::kFailed) << "no image";
    EXPECT_EQ(eveClassFactory::Instance()->GetFrameBuffer(nullptr), nullptr);
    EXPECT_EQ(pl_IDC_ReleaseDC(nullptr), pl::kOk);
}

// A memory context holds the platform buffer it draws into: whichever of the handle's
// destruction and the contexts' releases comes first, the pixels live until the last of them
// (ASan sees any draw into freed pixels) and are freed once, with nothing left behind.
TEST_F(PortingDC, AMemoryContextHoldsItsBufferUntilTheLastRelease)
{
    enum Step { kDestroy, kReleaseFirst, kReleaseSecond };
    const struct {
        const char* order;
        Step steps[3];
    } orders[] = {
        {"handle destroyed first", {kDestroy, kReleaseFirst, kReleaseSecond}},
        {"between the releases", {kReleaseFirst, kDestroy, kReleaseSecond}},
        {"handle destroyed last", {kReleaseFirst, kReleaseSecond, kDestroy}},
    };
    KeepContextsPooled(2);
    for (const auto& order : orders) {
        SCOPED_TRACE(order.order);
        const long blocks = common::ComponentHeapBlocksInUse();
        PL_FB buffer = pl_IFB_CreateBufferHandle(16, 12, 0);
        ASSERT_NE(buffer, nullptr);
        const tq_tagSIZE size{16, 12};
        PL_DC contexts[2] = {};
        ASSERT_EQ(pl_IDC_PrepareMemDC(buffer, &size, &contexts[0]), pl::kOk);
        ASSERT_EQ(pl_IDC_PrepareMemDC(buffer, &size, &contexts[1]), pl::kOk);
        int live = 2;
        const auto drawInEvery = [&] {
            for (PL_DC dc : contexts) {
                if (dc != nullptr) {
                    ExpectDrawsInto(dc, 16, 12);
                }
            }
        };
        for (const Step step : order.steps) {
            if (step == kDestroy) {
                pl_IFB_DestroyBufferHandle(buffer);
            } else {
                PL_DC& dc = contexts[step == kReleaseFirst ? 0 : 1];
                pl_IDC_ReleaseDC(dc);
                dc = nullptr;
                --live;
            }
            drawInEvery();
        }
        EXPECT_EQ(live, 0);
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), blocks) << "the pixels freed with the last hold";
    }
}

// A memory context over the LCD buffer holds it as well: giving the hold back leaves the
// container's slot (and the screen) alone, and the container finalized first leaves the
// pixels to the context's release; an explicit destroy still clears the slot.
TEST_F(PortingDC, AMemoryContextOverTheLcdBufferLeavesItsSlotToTheContainer)
{
    enum Step { kRelease, kFinalize, kDestroy };
    const struct {
        const char* order;
        Step steps[2];
    } orders[] = {
        {"context released, then the container finalized", {kRelease, kFinalize}},
        {"container finalized first", {kFinalize, kRelease}},
        {"LCD buffer destroyed first", {kDestroy, kRelease}},
        {"context released, then the LCD buffer destroyed", {kRelease, kDestroy}},
    };
    SmallScreen screen;
    xbaHostApplet::setInstance(&screen);
    KeepContextsPooled(1);
    for (const auto& order : orders) {
        SCOPED_TRACE(order.order);
        xbaGlVarMgr_initialize(nullptr);
        const long blocks = common::ComponentHeapBlocksInUse();
        PL_FB lcd = pl_IFB_GetBufferHandle(nullptr);
        ASSERT_NE(lcd, nullptr);
        const tq_tagSIZE size{40, 40};
        PL_DC dc = nullptr;
        ASSERT_EQ(pl_IDC_PrepareMemDC(lcd, &size, &dc), pl::kOk);
        bool slotKept = true;
        for (const Step step : order.steps) {
            if (step == kRelease) {
                pl_IDC_ReleaseDC(dc);
                dc = nullptr;
                if (slotKept) {
                    EXPECT_EQ(pl_IFB_GetBufferHandle(nullptr), lcd) << "the slot still holds the screen's buffer";
                }
            } else {
                if (step == kFinalize) {
                    xbaGlVarMgr_finalize();
                } else {
                    pl_IFB_DestroyBufferHandle(lcd);
                    EXPECT_EQ(xbaFrameBuffer::existingLcdFrameBuffer(), nullptr);
                }
                slotKept = false;
            }
            if (dc != nullptr) {
                ExpectDrawsInto(dc, 40, 40);
            }
        }
        xbaGlVarMgr_finalize();
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), blocks) << "the buffer freed with the last hold";
    }
    xbaHostApplet::setInstance(nullptr);
}

// A size beyond the buffer's own would clear and draw past its pixels.
TEST_F(PortingDC, AMemoryContextLargerThanItsBufferIsRefused)
{
    PL_FB buffer = pl_IFB_CreateBufferHandle(16, 12, 0);
    ASSERT_NE(buffer, nullptr);
    for (const tq_tagSIZE size : {tq_tagSIZE{17, 12}, tq_tagSIZE{16, 13}, tq_tagSIZE{INT_MAX, INT_MAX}}) {
        PL_DC dc = reinterpret_cast<PL_DC>(&buffer);
        EXPECT_EQ(pl_IDC_PrepareMemDC(buffer, &size, &dc), pl::kFailed) << size.cx << " x " << size.cy;
        EXPECT_EQ(dc, nullptr);
    }
    PL_DC smaller = nullptr;
    const tq_tagSIZE size{8, 6};
    ASSERT_EQ(pl_IDC_PrepareMemDC(buffer, &size, &smaller), pl::kOk);
    pl_IDC_ReleaseDC(smaller);
    pl_IFB_DestroyBufferHandle(buffer);
}

// Each request of a memory context's making refused in turn, until one is made: a refusal
// answers a failure with no context and leaves nothing behind, neither a block nor a hold on
// the handle (whose pixels then go with its destruction).
TEST_F(PortingDC, AMemoryContextThatCannotBeMadeLeavesNothingBehind)
{
    ASSERT_NE(eveClassFactory::Instance(), nullptr);
    const tq_tagSIZE size{16, 12};
    long refusals = 0;
    for (long n = 1; n < 64; ++n) {
        SCOPED_TRACE(n);
        const long blocks = common::ComponentHeapBlocksInUse();
        PL_FB buffer = pl_IFB_CreateBufferHandle(16, 12, 0);
        ASSERT_NE(buffer, nullptr);
        PL_DC dc = reinterpret_cast<PL_DC>(&buffer);
        common::RefuseComponentHeapRequest(n);
        const tqResult answer = pl_IDC_PrepareMemDC(buffer, &size, &dc);
        common::RefuseComponentHeapRequest(0);
        if (answer == pl::kOk) {
            ExpectDrawsInto(dc, 16, 12);
            pl_IDC_ReleaseDC(dc);
            pl_IFB_DestroyBufferHandle(buffer);
            break;
        }
        ++refusals;
        EXPECT_EQ(answer, pl::kFailed);
        EXPECT_EQ(dc, nullptr);
        pl_IFB_DestroyBufferHandle(buffer);
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), blocks);
    }
    EXPECT_GE(refusals, 2) << "the frame buffer's request and the context's";
}

TEST_F(PortingDC, PalColoursArriveWithTheirTopByteInverted)
{
    PL_FB buffer = pl_IFB_CreateBufferHandle(8, 8, 0);
    const tq_tagSIZE size{8, 8};
    PL_DC dc = nullptr;
    ASSERT_EQ(pl_IDC_PrepareMemDC(buffer, &size, &dc), pl::kOk);
    const PAL_DC_PEN pen{0x000000FF, 2};
    pl_IDC_SetPen(dc, &pen);
    EXPECT_EQ(dc->GetPen()->color, 0xFF0000FFu) << "pal alpha 0 is opaque";
    ST_EVE_GRADIENT_STOP stops[2] = {{0, 1, 2, 3, 0x00}, {0x10000, 4, 5, 6, 0x7F}};
    PAL_DC_BRUSH_EXINFO gradient{kEveBrushLinear, stops, 2, {}, nullptr};
    const PAL_DC_BRUSH brush{0x10FFFFFF};
    pl_IDC_SetBrushEx(dc, &brush, &gradient);
    EXPECT_EQ(dc->GetBrush()->color, 0xEFFFFFFFu);
    ASSERT_EQ(dc->GetBrush()->stopCount, 2);
    EXPECT_EQ(dc->GetBrush()->stops[0].alpha, 0xFF);
    EXPECT_EQ(dc->GetBrush()->stops[1].alpha, 0x80);
    EXPECT_EQ(stops[0].alpha, 0x00) << "the caller's stops are as they were";
    EXPECT_EQ(stops[1].alpha, 0x7F);

    tq_tagRECT rect{0, 0, 7, 7};
    const PAL_DC_BRUSH red{0x000000FF};
    pl_IDC_SetBrush(dc, &red);
    pl_IDC_DrawFillRect(dc, &rect);
    EXPECT_EQ(static_cast<uint16_t*>(pl_IFB_GetBufferPointer(buffer))[9], 0xF800);
    uint32_t read = 0;
    EXPECT_EQ(pl_IDC_GetPixel(dc, 3, 3, &read), pl::kOk);
    EXPECT_EQ(read, 0xF8u);
    pl_IDC_ReleaseDC(dc);
    pl_IFB_DestroyBufferHandle(buffer);
}

TEST_F(PortingDC, ScreenFiguresComeFromTheFactorysFrameBuffer)
{
    uint32_t word = 7;
    EXPECT_EQ(pl_IFB_GetInfo(1, &word), 0x80300000u) << "no factory yet";
    ASSERT_NE(eveClassFactory::Instance(), nullptr);
    EXPECT_EQ(pl_IFB_GetInfo(6, &word), 0x40300000u);
    EXPECT_EQ(word, 0u);
    double gamma = 0;
    EXPECT_EQ(pl_IFB_GetInfo(8, &gamma), 0x40300000u);
    EXPECT_EQ(gamma, 2.2);
    EXPECT_EQ(pl_IFB_GetInfo(9, &word), 0x80300000u) << "kinds above 8";
    EXPECT_EQ(pl_IFB_GetInfo(1, nullptr), 0x80300000u);
    EXPECT_EQ(pl_IFB_SetInfo(9, 0x101), 0x40300000u);
    EXPECT_EQ(pl_IFB_SetInfo(3, 1), 0x80300000u) << "only kind 9";
    framework::FreeAllSingletons();
    EXPECT_EQ(pl_IFB_GetInfo(6, &word), 0x80300000u) << "the factory gone";
}

TEST_F(PortingDC, FixedAnswers)
{
    int pixels = -1;
    EXPECT_EQ(pl_IDC_GetDPI(nullptr, &pixels), pl::kFailed);
    EXPECT_EQ(pixels, 96);
    struct Row {
        int unit;
        float value;
        int pixels;
    } rows[] = {
        {5, 12.0f, 16},
        {1, 1440.0f, 96},
        {0, 2.9f, 2},
        {7, 5.0f, 0},
        {4, -1.5f, -144},
        {3, 25.4f, 96},
        {2, 2.54f, 96},
        {6, 1.0f, 16},
        {0, -2.9f, -2},
        // Values no pixel count holds write 0.
        {0, NAN, 0},
        {4, NAN, 0},
        {0, INFINITY, 0},
        {5, -INFINITY, 0},
        {0, 1e30f, 0},
        {4, 3e7f, 0},
        {0, 2147483520.0f, 2147483520},
        {0, -2147483648.0f, INT32_MIN},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(pl_IDC_UnitConvToPixel(nullptr, row.unit, &pixels, row.value), pl::kFailed);
        EXPECT_EQ(pixels, row.pixels) << "unit " << row.unit << " of " << row.value;
    }
    EXPECT_EQ(pl_IDC_DrawFillTriangle(nullptr), pl::kFailed);
    EXPECT_EQ(pl_IDC_SetOutLineFontBrush(nullptr, nullptr), pl::kOk);
    tq_tagRECT rect{};
    EXPECT_EQ(pl_IDC_DrawRect(nullptr, &rect), pl::kFailed) << "a null DC";
}

}  // namespace
