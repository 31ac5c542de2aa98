// The drawing context's lifetime, binding of a target, selection of pens, brushes and
// fonts, and what an unbound context does.
#include <gtest/gtest.h>

#include "fonts/bfont.h"
#include "graphics/brgn2.h"
#include "graphics/dib.h"
#include "graphics/tq_kdw_pen.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "tq_dc_context_fixture.h"
#include "tq_dc_fixture.h"

namespace {

using dc_testing::DCContext;
using dc_testing::To565;

class Target : public DCContext {
protected:
    // The target filled solid through the pipeline; the colour its last pixel took.
    uint16_t FillWhole(uint8_t r, uint8_t g, uint8_t b)
    {
        dc->setBrush(&brush);
        brush.createSolidBrush(r, g, b);
        AddRect(0, 0, dc->width, dc->height);
        Fill(0, 0, dc->width, dc->height);
        return Pixel(dc->width - 1, dc->height - 1);
    }
};

// A plain-row DIB of any depth in one engine block (MakeDeviceDIB gives 16 bits for depths
// above 8).
_tBITMAPINFOHEADER* PlainDib(int32_t width, int32_t height, int bits)
{
    const int palette = bits <= 8 ? 4 << bits : 0;
    const int rowSize = (bits * width + 7) / 8;
    auto* dib = static_cast<_tBITMAPINFOHEADER*>(TqMalloc(40 + palette + rowSize * height));
    *dib = _tBITMAPINFOHEADER{40, width, height, 1, static_cast<uint16_t>(bits), 0, 0, 0, 0, 0, 0};
    return dib;
}

TEST_F(Target, ANewContextHasItsOwnPenBrushAndFontUnbound)
{
    EXPECT_NE(dc->curPen, nullptr);
    EXPECT_EQ(dc->curPen, dc->ownPen);
    EXPECT_NE(dc->curBrush, nullptr);
    EXPECT_EQ(dc->curBrush, dc->ownBrush);
    EXPECT_NE(dc->curFont, nullptr);
    EXPECT_EQ(dc->curFont, dc->ownFont);
    EXPECT_FALSE(dc->isBound());
    EXPECT_EQ(dc->pixelFormat, nullptr);
    EXPECT_EQ(dc->renderBuffer.buf, nullptr);
    EXPECT_EQ(dc->renderBuffer.key16, -1);
    EXPECT_EQ(dc->renderBuffer.key32, 0xFFFFFFFFu);
    EXPECT_EQ(dc->strokeGammaMode, 1);
    EXPECT_EQ(dc->recording, 0);
    EXPECT_EQ(dc->figureClipBox, nullptr);
}

TEST_F(Target, BindsSixteenBitBitmapsWithByteAlignedRows)
{
    for (int32_t w : {1, 3, 64}) {
        SCOPED_TRACE(w);
        Bind(w, 5);
        EXPECT_TRUE(dc->isBound());
        EXPECT_EQ(dc->target, bitmap.dib);
        EXPECT_EQ(dc->width, w);
        EXPECT_EQ(dc->height, 5);
        EXPECT_EQ(dc->renderBuffer.width, w);
        EXPECT_EQ(dc->renderBuffer.stride, 2 * w);
        EXPECT_EQ(dc->renderBuffer.bitsPerPixel, 16);
        EXPECT_EQ(dc->renderBuffer.buf, DibPixels(bitmap.dib));
        EXPECT_EQ(dc->renderBuffer.firstRow, DibPixels(bitmap.dib));
        EXPECT_EQ(dc->pixelFormat->get_rop2(), kTqRopCopy);
    }
}

TEST_F(Target, HeaderWordThirtySixIsACountNeverAnAddress)
{
    dc_testing::MakeTarget(bitmap, 4, 4, 0);
    bitmap.dib->biClrImportant = 0x12345678;
    ASSERT_EQ(dc->setBitmapDC(&bitmap), 1);
    EXPECT_EQ(dc->renderBuffer.buf, DibPixels(bitmap.dib));
    EXPECT_EQ(FillWhole(255, 0, 0), To565(255, 0, 0));
}

TEST_F(Target, RefusesWhatItCannotDrawIntoAndKeepsTheBinding)
{
    Bind(8, 8);
    _tBITMAPINFOHEADER* const bound = dc->target;
    struct Row {
        const char* why;
        int bits;  // 0: no DIB
    };
    const Row rows[] = {{"no DIB", 0}, {"1-bit", 1}, {"4-bit", 4}, {"8-bit", 8}, {"24-bit", 24}, {"32-bit", 32}};
    EXPECT_EQ(dc->setBitmapDC(nullptr), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        _TqBitmap other{};
        other.dib = row.bits != 0 ? PlainDib(8, 8, row.bits) : nullptr;
        _tBITMAPINFOHEADER* const made = other.dib;
        EXPECT_EQ(dc->setBitmapDC(&other), 0);
        EXPECT_EQ(dc->target, bound);
        EXPECT_EQ(dc->renderBuffer.buf, DibPixels(bound));
        DibLayout layout;
        EXPECT_EQ(row.bits != 0 && ReadDibLayout(made, &layout), row.bits != 0) << "a readable DIB is refused";
        TqFree(made);
    }
    EXPECT_EQ(FillWhole(0, 0, 255), To565(0, 0, 255));
}

TEST_F(Target, AShortHeapKeepsThePreviousBinding)
{
    Bind(8, 8);
    _TqBitmap other{};
    dc_testing::MakeTarget(other, 4, 4, 0);
    rt::RefuseHeapPoolRequest(1);
    EXPECT_EQ(dc->setBitmapDC(&other), 0);
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(dc->target, bitmap.dib);
    EXPECT_TRUE(dc->isBound());
    free_TqBitmap(&other);
}

TEST_F(Target, UnbindingReturnsToTheUnboundState)
{
    Bind(8, 8);
    dc->clearBitmapDC();
    EXPECT_FALSE(dc->isBound());
    EXPECT_EQ(dc->target, nullptr);
    EXPECT_EQ(dc->width, 0);
    EXPECT_EQ(dc->height, 0);
    EXPECT_EQ(dc->pixelFormat, nullptr);
    EXPECT_EQ(dc->renderer, nullptr);
    EXPECT_EQ(dc->renderBuffer.buf, nullptr);
    EXPECT_EQ(dc->renderBuffer.key16, -1);
}

TEST_F(Target, NothingIsDrawnUnboundAndTheRasterizerIsLeftReset)
{
    Bind(16, 16);
    dc->clearBitmapDC();
    brush.createSolidBrush(255, 0, 0);
    AddRect(0, 0, 16, 16);
    Fill(0, 0, 16, 16);
    dc->clear(0, 0, 255);
    EXPECT_EQ(Painted(), 0);
    // What the unbound fill was given is gone when a target comes.
    ASSERT_EQ(dc->setBitmapDC(&bitmap), 1);
    AddRect(0, 0, 2, 2);
    Fill(0, 0, 2, 2);
    EXPECT_EQ(Painted(), 4);
}

TEST_F(Target, RasterOperationSetBeforeBindingStaysInTheBaseOnly)
{
    EXPECT_EQ(dc->setROP2(kTqRopXor), kTqRopCopy);
    Bind(4, 4);
    EXPECT_EQ(dc->rop2, kTqRopXor);
    EXPECT_EQ(dc->pixelFormat->get_rop2(), kTqRopCopy);
    EXPECT_EQ(dc->setROP2(kTqRopXor), kTqRopXor);
    EXPECT_EQ(dc->pixelFormat->get_rop2(), kTqRopXor);
}

TEST_F(Target, ClearFillsTheWholeTargetWhateverTheClipRegionAndRasterOperation)
{
    Bind(10, 6, 0);
    const _TqRect clip{2, 2, 4, 4};
    dc->setClipRect(&clip);
    BRgn2 region;
    ASSERT_EQ(region.addRectRgn(0, 0, 1, 1, kRgnUnion), 1);
    dc->setClipRgn(&region);
    dc->setROP2(kTqRopXor);
    dc->clear(0x00FF0000u);
    for (uint16_t p : AllPixels()) {
        ASSERT_EQ(p, To565(0, 0, 255));
    }
    dc->clear(0, 255, 0);
    for (uint16_t p : AllPixels()) {
        ASSERT_EQ(p, To565(0, 255, 0));
    }
    dc->setClipRgn(dc->ownClipRegion);
}

TEST_F(Target, SelectingIgnoresNullAndHandsBackThePrevious)
{
    TqKdwPen pen;
    TqPen basePen;
    TqKdwBrush other;
    BFont font;
    TqPen* const ownPen = dc->curPen;
    EXPECT_EQ(dc->setPen(static_cast<TqPen*>(nullptr)), nullptr);
    EXPECT_EQ(dc->setPen(static_cast<TqKdwPen*>(nullptr)), nullptr);
    EXPECT_EQ(dc->curPen, ownPen);
    EXPECT_EQ(dc->setPen(&pen), ownPen);
    EXPECT_EQ(dc->setPen(&basePen), &pen);
    EXPECT_EQ(dc->curPen, &basePen);

    TqKdwBrush* const ownBrush = dc->curBrush;
    EXPECT_EQ(dc->setBrush(nullptr), nullptr);
    EXPECT_EQ(dc->setBrush(&other), ownBrush);
    EXPECT_EQ(dc->curBrush, &other);

    BFont* const ownFont = dc->curFont;
    EXPECT_EQ(dc->setFont(nullptr), nullptr);
    EXPECT_EQ(dc->setFont(&font), ownFont);
    EXPECT_EQ(dc->curFont, &font);
    // The caller's objects outlive the context's use of them only until here.
    dc->setPen(ownPen);
    dc->setBrush(ownBrush);
    dc->setFont(ownFont);
}

TEST_F(Target, CapAndJoinComeFromAVisiblePen)
{
    TqKdwPen pen(1, 3, 0u);
    pen.lineCap = 2;
    pen.lineJoin = 3;
    dc->setPen(&pen);
    EXPECT_EQ(dc->getLineCap(), 2);
    EXPECT_EQ(dc->getLineJoin(), 3);
    pen.style = 255;
    EXPECT_EQ(dc->getLineCap(), 0);
    EXPECT_EQ(dc->getLineJoin(), 0);
    dc->setPen(dc->ownPen);
}

TEST_F(Target, MoveToSetsTheCurrentPointBoundOrNot)
{
    dc->moveTo(3.5, -2);
    EXPECT_EQ(dc->curPoint.x, 3.5);
    EXPECT_EQ(dc->curPoint.y, -2);
    Bind(4, 4);
    dc->moveTo(1, 2);
    EXPECT_EQ(dc->curPoint.x, 1);
    EXPECT_EQ(dc->curPoint.y, 2);
}

TEST_F(Target, TheFigureClipBoxIsKeptUntilClearedAndAShortHeapLeavesItAbsent)
{
    rt::RefuseHeapPoolRequest(1);
    dc->setFigureClipBox(1, 2, 3, 4);
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(dc->figureClipBox, nullptr);
    dc->setFigureClipBox(1, 2, 3, 4);
    ASSERT_NE(dc->figureClipBox, nullptr);
    _TqRect* const box = dc->figureClipBox;
    dc->setFigureClipBox(_TqRect{5, 6, 7, 8});
    EXPECT_EQ(dc->figureClipBox, box);
    EXPECT_EQ(box->left, 5);
    EXPECT_EQ(box->bottom, 8);
    dc->clearFigureClipBox();
    EXPECT_EQ(dc->figureClipBox, nullptr);
}

}  // namespace
