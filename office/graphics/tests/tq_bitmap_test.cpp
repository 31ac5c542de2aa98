// Bitmap and image handles, and the two pixel helpers of bitmap-font text.
#include <gtest/gtest.h>

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "rt/engine_context.h"
#include "model/kdw_text.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "tq_dc_fixture.h"

namespace {

using dc_testing::DCEngine;
using dc_testing::MakeTarget;
using dc_testing::Pixels;
using dc_testing::SetPixels;
using dc_testing::TestDC;

using Handles = DCEngine;

std::vector<uint16_t> Ramp(int32_t n)
{
    std::vector<uint16_t> p(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        p[i] = static_cast<uint16_t>(i * 977 + 1);
    }
    return p;
}

TEST_F(Handles, BitmapsAreMadeSizedAndFreed)
{
    _TqBitmap handle{reinterpret_cast<_tBITMAPINFOHEADER*>(&handle)};
    init_TqBitmap(&handle);
    EXPECT_EQ(handle.dib, nullptr);
    int32_t w = -1, h = -1;
    getSize_TqBitmap(&handle, &w, &h);
    EXPECT_EQ(w + h, 0);
    EXPECT_EQ(free_TqBitmap(&handle), 0) << "nothing to free";
    EXPECT_EQ(free_TqBitmap(nullptr), 0);
    EXPECT_EQ(getBits_TqBitmap(&handle), nullptr);
    EXPECT_EQ(getRawSize_TqBitmap(nullptr), 0);

    ASSERT_EQ(createBitmap_TqBitmap(&handle, 10, 20), 1);
    EXPECT_EQ(DibBitCount(handle.dib), 16);
    getSize_TqBitmap(&handle, &w, &h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(getRawSize_TqBitmap(&handle), 200);
    EXPECT_EQ(getBits_TqBitmap(&handle), DibPixels(handle.dib));
    EXPECT_EQ(loadBitmap_TqBitmap(&handle, 7), 0);
    drawImage_TqBitmap(&handle, 1, 1);

    // A context's target gives its depth.
    _TqBitmap eight{};
    eight.dib = MakeDeviceDIB(4, 4, 8);
    TestDC context;
    context.setBitmapDC(&eight);
    _TqBitmap compatible{};
    ASSERT_EQ(createCompatibleBitmap_TqBitmap(&compatible, &context, 10, 20), 1);
    EXPECT_EQ(DibBitCount(compatible.dib), 8);
    EXPECT_EQ(getRawSize_TqBitmap(&compatible), 200) << "pixels, whatever the depth";
    EXPECT_EQ(free_TqBitmap(&compatible), 1);
    EXPECT_EQ(compatible.dib, nullptr);
    free_TqBitmap(&eight);

    _TqBitmap refused{};
    EXPECT_EQ(createBitmap_TqBitmap(&refused, 60000, 60000), 0) << "a size that does not fit";
    EXPECT_EQ(refused.dib, nullptr);
    EXPECT_EQ(createBitmap_TqBitmap(&refused, -3, 5), 0);
    EXPECT_EQ(createBitmap_TqBitmap(nullptr, 3, 5), 0);

    const int32_t savedWidth = gnLCDWidth;
    const int32_t savedHeight = gnLCDHeight;
    gnLCDWidth = 48;
    gnLCDHeight = 80;
    EXPECT_EQ(getScreen_TqBitmap(&refused), 1);
    getSize_TqBitmap(&refused, &w, &h);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 80);
    gnLCDWidth = savedWidth;
    gnLCDHeight = savedHeight;
    free_TqBitmap(&refused);
    EXPECT_EQ(free_TqBitmap(&handle), 1);
}

TEST_F(Handles, TheLastHeaderWordIsNeverAnAddress)
{
    _TqBitmap handle{};
    MakeTarget(handle, 4, 3, 0x0101);
    uint8_t* pixels = getBits_TqBitmap(&handle);
    ASSERT_EQ(pixels, reinterpret_cast<uint8_t*>(handle.dib) + kDibHeaderSize + kDibMaskWordsSize);
    for (uint32_t word : {257u, 0x12345678u, 0xFFFFFFFFu}) {
        handle.dib->biClrImportant = word;
        EXPECT_EQ(getBits_TqBitmap(&handle), pixels) << word;
        TestDC context;
        context.setBitmapDC(&handle);
        EXPECT_NE(context.setPixel16(3, 2, 0x4242), 0);
        EXPECT_EQ(Pixels(handle.dib)[11], 0x4242);
        _tBITMAPINFOHEADER* clone = CloneBitmap_TqBitmap(&handle);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(Pixels(clone), Pixels(handle.dib));
        TqFree(clone);
    }
    free_TqBitmap(&handle);
}

TEST_F(Handles, ClonesCopiesAndScalesLeaveTheHandleAlone)
{
    _TqBitmap handle{};
    MakeTarget(handle, 6, 5, 0);
    SetPixels(handle.dib, Ramp(30));
    _tBITMAPINFOHEADER* clone = CloneBitmap_TqBitmap(&handle);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, handle.dib);
    EXPECT_EQ(Pixels(clone), Ramp(30));

    _TqBitmap target{};
    MakeTarget(target, 4, 4, 0xFFFF);
    CopyBitmap_TqBitmap(target.dib, 1, 2, handle.dib, 2, 3, 10, 10);
    std::vector<uint16_t> p = Pixels(target.dib);
    EXPECT_EQ(p[2 * 4 + 1], Ramp(30)[3 * 6 + 2]);
    EXPECT_EQ(p[3 * 4 + 3], Ramp(30)[4 * 6 + 4]);
    EXPECT_EQ(p[0], 0xFFFF);

    _tBITMAPINFOHEADER* scaled = linearScale_TqBitmap(&handle, 12, 10);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(DibWidth(scaled), 12);
    EXPECT_EQ(DibHeight(scaled), 10);
    EXPECT_EQ(Pixels(handle.dib), Ramp(30)) << "the handle keeps its picture";
    EXPECT_EQ(linearScale_TqBitmap(nullptr, 12, 10), nullptr);
    EXPECT_EQ(CloneBitmap_TqBitmap(nullptr), nullptr);
    TqFree(scaled);
    TqFree(clone);
    free_TqBitmap(&target);
    free_TqBitmap(&handle);
}

TEST_F(Handles, RotationReplacesThePictureOnlyWhenItSucceeds)
{
    _TqBitmap handle{};
    MakeTarget(handle, 3, 2, 0);
    SetPixels(handle.dib, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(rotateBitmap_TqBitmap(&handle, 90), 1);
    EXPECT_EQ(DibWidth(handle.dib), 2);
    EXPECT_EQ(DibHeight(handle.dib), 3);
    EXPECT_EQ(Pixels(handle.dib), (std::vector<uint16_t>{4, 1, 5, 2, 6, 3})) << "a quarter clockwise";

    _tBITMAPINFOHEADER* held = handle.dib;
    EXPECT_EQ(rotateBitmap_TqBitmap(&handle, 45), 0);
    EXPECT_EQ(handle.dib, held) << "a refused angle keeps the picture";
    base_testing::SweepAllocationFailures({[] {}, [&] { rotateBitmap_TqBitmap(&handle, 180); },
                                           [&] { EXPECT_NE(handle.dib, nullptr) << "a failed turn keeps it"; },
                                           nullptr});
    EXPECT_EQ(rotateBitmap_TqBitmap(nullptr, 90), 0);
    free_TqBitmap(&handle);
}

TEST_F(Handles, ImagesAreWholeEmptyHandles)
{
    _TqImage* image = createTqImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(getBitmapPtr(image), nullptr) << "made empty";
    int32_t w = -1, h = -1;
    getSize_TqImage(image, &w, &h);
    EXPECT_EQ(w + h, 0);
    EXPECT_EQ(free_TqImage(image), 0);
    image->image = MakeDeviceDIB(7, 3, 16);
    getSize_TqImage(image, &w, &h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(free_TqImage(image), 1);
    EXPECT_EQ(getBitmapPtr(image), nullptr);
    image->image = reinterpret_cast<_tBITMAPINFOHEADER*>(image);
    init_TqImage(image);
    EXPECT_EQ(image->image, nullptr);
    TqFree(image);
    EXPECT_EQ(getBitmapPtr(nullptr), nullptr);

    rt::RefuseHeapPoolRequest(1);
    EXPECT_EQ(createTqImage(), nullptr);
    rt::RefuseHeapPoolRequest(0);
    g_FennikThreadAtom = FennikThreadAtom{};
    Tqcontext.fatalErrorPending = 0;
}

TEST_F(Handles, BitmapFontGlyphsBecomeRGB565)
{
    struct Row {
        int16_t width;
        int rowBytes;
    } rows[] = {{8, 2}, {12, 2}, {16, 2}, {17, 4}, {20, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        KDWBitmapFont glyph;
        glyph.width = row.width;
        glyph.height = 3;
        glyph.dataLength = static_cast<int16_t>(row.rowBytes * 3);
        glyph.data = static_cast<char*>(TqMalloc(glyph.dataLength));
        // Row r sets only pixel r and the last pixel.
        for (int r = 0; r < 3; ++r) {
            for (int b = 0; b < row.rowBytes; ++b) {
                glyph.data[r * row.rowBytes + b] = 0;
            }
            glyph.data[r * row.rowBytes] = static_cast<char>(0x80 >> r);
            int last = row.width - 1;
            glyph.data[r * row.rowBytes + last / 8] =
                static_cast<char>(glyph.data[r * row.rowBytes + last / 8] | (0x80 >> (last % 8)));
        }
        std::vector<uint16_t> out(static_cast<size_t>(row.width) * 3 + 1, 0x1111);
        EXPECT_EQ(BitmapFontToRGB16(&glyph, out.data(), out.size(), 0x0042), static_cast<size_t>(row.width) * 3);
        for (int r = 0; r < 3; ++r) {
            for (int x = 0; x < row.width; ++x) {
                bool set = x == r || x == row.width - 1;
                EXPECT_EQ(out[r * row.width + x], set ? 0x0042 : 0xFFFF) << r << ", " << x;
            }
        }
        EXPECT_EQ(out.back(), 0x1111) << "nothing past the glyph";
        EXPECT_EQ(BitmapFontToRGB16(&glyph, out.data(), static_cast<size_t>(row.width) * 3 - 1, 0), 0u)
            << "an output too small";
    }
    // Sizes from a page stream that cannot be trusted.
    KDWBitmapFont bad;
    bad.data = static_cast<char*>(TqMalloc(8));
    std::vector<uint16_t> out(64, 0x1111);
    struct Bad {
        int16_t width, height, length;
    } bads[] = {{0, 3, 8}, {-4, 3, 8}, {8, -1, 8}, {8, 0, 8}, {8, 5, 8}, {40, 2, 8}, {8, 2, -1}};
    for (const Bad& b : bads) {
        bad.width = b.width;
        bad.height = b.height;
        bad.dataLength = b.length;
        EXPECT_EQ(BitmapFontToRGB16(&bad, out.data(), out.size(), 0), 0u) << b.width << " x " << b.height;
    }
    EXPECT_EQ(out, std::vector<uint16_t>(64, 0x1111));
    EXPECT_EQ(BitmapFontToRGB16(nullptr, out.data(), out.size(), 0), 0u);
}

TEST_F(Handles, TransparentCopiesAreClippedAndKeyed)
{
    _TqBitmap source{};
    MakeTarget(source, 8, 4, 0);
    std::vector<uint16_t> p = Ramp(32);
    p[1 * 8 + 6] = 0xF7BE;
    SetPixels(source.dib, p);
    _TqBitmap target{};
    struct Row {
        const char* why;
        int32_t x, y;
    } rows[] = {{"inside", 1, 1},
                {"left of the target", -5, 0},
                {"over the bottom right", 5, 4},
                {"above", 0, -3},
                {"outside", 10, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        free_TqBitmap(&target);
        MakeTarget(target, 10, 6, 0x0001);
        CopyBitmapDataTransColor(&target, &source, row.x, row.y, 0xF7BE);
        std::vector<uint16_t> got = Pixels(target.dib);
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                int32_t sx = x - row.x, sy = y - row.y;
                uint16_t expected = 0x0001;
                if (sx >= 0 && sx < 8 && sy >= 0 && sy < 4 && p[sy * 8 + sx] != 0xF7BE) {
                    expected = p[sy * 8 + sx];
                }
                ASSERT_EQ(got[y * 10 + x], expected) << x << ", " << y;
            }
        }
    }
    // Only 16-bit pictures: an 8-bit one is not read as pixels.
    _TqBitmap eight{};
    eight.dib = MakeDeviceDIB(8, 4, 8);
    free_TqBitmap(&target);
    MakeTarget(target, 10, 6, 0x0001);
    CopyBitmapDataTransColor(&target, &eight, 0, 0, 0xF7BE);
    CopyBitmapDataTransColor(&eight, &target, 0, 0, 0xF7BE);
    EXPECT_EQ(Pixels(target.dib), std::vector<uint16_t>(60, 0x0001));
    CopyBitmapDataTransColor(&target, nullptr, 0, 0, 0);
    free_TqBitmap(&eight);
    free_TqBitmap(&target);
    free_TqBitmap(&source);
}

}  // namespace
