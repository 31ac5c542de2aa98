// The direct solid fill and the stretch blit of the base context: rows against plain loops,
// resampling against PIL's BOX filter, mirroring, masks, refusals, the lent screen bitmap
// and a refused allocation at every step.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <sstream>

#include "ebase/tq_image_loading.h"
#include "graphics/dib.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"
#include "tq_dc_fixture.h"

namespace {

using dc_testing::DCEngine;
using dc_testing::MakeTarget;
using dc_testing::Pixels;
using dc_testing::SetPixels;
using dc_testing::TestDC;

class DCDirect : public DCEngine {
protected:
    void SetUp() override
    {
        DCEngine::SetUp();
        Bind(80, 60);
    }
    void TearDown() override
    {
        free_TqBitmap(&picture);
        gpPaint = nullptr;
        DCEngine::TearDown();
    }
    // A 40 × 30 picture of ramps, red across, green down, blue along the diagonal.
    void MakePicture(int32_t w = 40, int32_t h = 30)
    {
        MakeTarget(picture, w, h, 0);
        std::vector<uint16_t> p;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                int r = x * 31 / w, g = y * 63 / h, b = (x + y) * 31 / (w + h);
                p.push_back(static_cast<uint16_t>(r << 11 | g << 5 | b));
            }
        }
        SetPixels(picture.dib, p);
    }
    std::vector<uint16_t> Region(int32_t left, int32_t top, int32_t w, int32_t h)
    {
        std::vector<uint16_t> out;
        for (int32_t y = top; y < top + h; ++y) {
            for (int32_t x = left; x < left + w; ++x) {
                out.push_back(dc.getPixel16(x, y));
            }
        }
        return out;
    }
    void Clear() { SetPixels(bitmap.dib, std::vector<uint16_t>(80 * 60, 0xFFFF)); }
    _TqBitmap picture{};
};

TEST_F(DCDirect, SolidFillRows)
{
    struct Row {
        const char* why;
        int32_t left, top, right, bottom;      // given, inclusive
        int32_t eLeft, eTop, eRight, eBottom;  // filled, inclusive; eRight < eLeft: none
    } rows[] = {
        {"inside", 3, 4, 10, 12, 3, 4, 10, 12},
        {"the whole bitmap at once", -1, 0, 80, 60, 0, 0, 79, 59},
        {"the whole bitmap row by row", 0, 0, 79, 59, 0, 0, 79, 59},
        {"reversed", 10, 12, 3, 4, 3, 4, 10, 12},
        {"clamped at the edges", -5, -5, 100, 20, 0, 0, 79, 20},
        {"one pixel", 79, 59, 79, 59, 79, 59, 79, 59},
        {"beside the bitmap on the right", 80, 0, 90, 10, 1, 0, 0, 0},
        {"below the bitmap", 0, 60, 10, 70, 1, 0, 0, 0},
        {"left of the bitmap", -10, 0, -1, 10, 1, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Clear();
        dc.ncFillSolidRect(nullptr, row.left, row.top, row.right, row.bottom, 0x10, 0x20, 0x30);
        for (int32_t y = 0; y < 60; ++y) {
            for (int32_t x = 0; x < 80; ++x) {
                bool in = x >= row.eLeft && x <= row.eRight && y >= row.eTop && y <= row.eBottom;
                ASSERT_EQ(dc.getPixel16(x, y), in ? 0x1106 : 0xFFFF) << x << ", " << y;
            }
        }
    }
    MakeTarget(picture, 5, 3, 0);
    dc.ncFillSolidRect(picture.dib, 1, 1, 2, 1, 255, 255, 255);
    EXPECT_EQ(Pixels(picture.dib), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0, 0, 0}))
        << "another DIB than the target";
}

TEST_F(DCDirect, StretchesMatchPILsBoxFilter)
{
    MakePicture();
    std::vector<uint16_t> source = Pixels(picture.dib);
    const std::string sourcePath = dc_testing::ScratchPath("stretch-source.raw");
    dc_testing::WriteFile(sourcePath, source.data(), source.size() * 2);
    // 99% of the pixels within one RGB565 step of PIL, none beyond two, whichever way each
    // side goes.
    struct Row {
        const char* why;
        int32_t w, h;
        double within;
    } rows[] = {
        {"shrink", 20, 15, 0.99},          {"shrink unevenly", 27, 11, 0.99},
        {"enlarge", 64, 45, 0.99},         {"narrower and taller", 25, 50, 0.99},
        {"wider and lower", 70, 20, 0.99}, {"height only", 40, 55, 0.99},
    };
    std::ostringstream judge;
    judge << "import numpy\nfrom PIL import Image\n"
             "def rgb(p):\n"
             "    return numpy.stack([(p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3], -1).astype(numpy.uint8)\n"
             "src = numpy.fromfile('"
          << sourcePath
          << "', numpy.uint16).reshape(30, 40).astype(int)\n"
             "image = Image.fromarray(rgb(src), 'RGB')\n";
    for (const Row& row : rows) {
        Clear();
        ASSERT_EQ(dc.ncStretchBlt(3, 2, row.w, row.h, picture.dib, 0, 0, 40, 30, -1), 1) << row.why;
        std::vector<uint16_t> got = Region(3, 2, row.w, row.h);
        std::string path = dc_testing::ScratchPath(std::string("stretch-") + std::to_string(row.w) + "x" +
                                                   std::to_string(row.h) + ".raw");
        dc_testing::WriteFile(path, got.data(), got.size() * 2);
        judge << "want = numpy.asarray(image.resize((" << row.w << ", " << row.h
              << "), Image.BOX)).astype(int)\n"
                 "got = numpy.fromfile('"
              << path << "', numpy.uint16).reshape(" << row.h << ", " << row.w
              << ").astype(int)\n"
                 "d = numpy.abs(numpy.stack([got >> 11, (got >> 5) & 63, got & 31], -1) -\n"
                 "              numpy.stack([want[..., 0] >> 3, want[..., 1] >> 2, want[..., 2] >> 3], -1)).max(-1)\n"
                 "print('"
              << row.w << "x" << row.h << "', " << row.within << ", float((d <= 1).mean()), int(d.max()))\n";
    }
    std::istringstream out(dc_testing::RunPython(judge.str()));
    std::string name;
    double wanted = 0;
    double within = 0;
    int worst = 0;
    int judged = 0;
    while (out >> name >> wanted >> within >> worst) {
        SCOPED_TRACE(name);
        EXPECT_GE(within, wanted) << "within one RGB565 step";
        EXPECT_LE(worst, 2);
        ++judged;
    }
    EXPECT_EQ(judged, 6) << out.str();
}

TEST_F(DCDirect, NegativeSizesMirror)
{
    MakePicture();
    ASSERT_EQ(dc.ncStretchBlt(0, 0, 20, 15, picture.dib, 0, 0, 40, 30, -1), 1);
    std::vector<uint16_t> plain = Region(0, 0, 20, 15);
    auto flippedX = [&](const std::vector<uint16_t>& p) {
        std::vector<uint16_t> f(p.size());
        for (int32_t y = 0; y < 15; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                f[y * 20 + x] = p[y * 20 + (19 - x)];
            }
        }
        return f;
    };
    auto flippedY = [&](const std::vector<uint16_t>& p) {
        std::vector<uint16_t> f(p.size());
        for (int32_t y = 0; y < 15; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                f[y * 20 + x] = p[(14 - y) * 20 + x];
            }
        }
        return f;
    };
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(30, 5, -20, 15, picture.dib, 0, 0, 40, 30, -1), 1);
    EXPECT_EQ(Region(10, 5, 20, 15), flippedX(plain)) << "the block lies left of x";
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(10, 40, 20, -15, picture.dib, 0, 0, 40, 30, -1), 1);
    EXPECT_EQ(Region(10, 25, 20, 15), flippedY(plain)) << "and above y";
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(30, 40, -20, -15, picture.dib, 0, 0, 40, 30, -1), 1);
    EXPECT_EQ(Region(10, 25, 20, 15), flippedY(flippedX(plain)));

    // Partly outside the target: the visible part is that part of the whole mirrored picture.
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(10, 0, -20, 15, picture.dib, 0, 0, 40, 30, -1), 1);
    std::vector<uint16_t> whole = flippedX(plain);
    std::vector<uint16_t> part = Region(0, 0, 10, 15);
    for (int32_t y = 0; y < 15; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            EXPECT_EQ(part[y * 10 + x], whole[y * 20 + 10 + x]) << x << ", " << y;
        }
    }
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(0, 10, 20, -15, picture.dib, 0, 0, 40, 30, -1), 1);
    std::vector<uint16_t> upside = flippedY(plain);
    part = Region(0, 0, 20, 10);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            EXPECT_EQ(part[y * 20 + x], upside[(5 + y) * 20 + x]) << x << ", " << y;
        }
    }
}

TEST_F(DCDirect, SameSizeCopiesAndKeysAreKept)
{
    MakePicture();
    ASSERT_EQ(dc.ncStretchBlt(5, 6, 40, 30, picture.dib, 0, 0, 0, 0, -1), 1);
    EXPECT_EQ(Region(5, 6, 40, 30), Pixels(picture.dib)) << "no scaling at the same size";
    EXPECT_TRUE(dc.blits.empty()) << "a direct copy";

    // A keyed picture: the key survives shrinking and its pixels are left.
    std::vector<uint16_t> keyed(40 * 30, 0x07E0);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 20; x < 40; ++x) {
            keyed[y * 40 + x] = 0xF800;
        }
    }
    SetPixels(picture.dib, keyed);
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(0, 0, 20, 15, picture.dib, 0, 0, 40, 30, static_cast<int32_t>(0x1000F800)), 1);
    ASSERT_EQ(dc.blits.size(), 1u);
    EXPECT_EQ(dc.blits[0].transparent, 0x1000F800ul);
    EXPECT_EQ(dc.getPixel16(2, 2), 0x07E0);
    EXPECT_EQ(dc.getPixel16(17, 2), 0xFFFF) << "keyed pixels leave the target";
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(0, 0, 20, 15, picture.dib, 0, 0, 40, 30, 0x0000F8), 1);
    EXPECT_EQ(dc.getPixel16(17, 2), 0xFFFF) << "the key as 0x00BBGGRR";
}

TEST_F(DCDirect, PaletteSourcesTakeTheirKeyFromAnIndex)
{
    // Green (index 0) on the left half, red (index 1) on the right, at every palette depth.
    struct Row {
        const char* why;
        int32_t key;
        uint16_t right;  // what the right half of the 20 × 15 stretch shows
    } rows[] = {
        {"a negative key names palette entry 1", static_cast<int32_t>(0x80000001u), 0xFFFF},
        {"only its low byte counts", static_cast<int32_t>(0xFFFFFF01u), 0xFFFF},
        {"a colour key names no entry", 0x000000FF, 0xF800},
        {"no key", -1, 0xF800},
    };
    for (int bits : {1, 4, 8}) {
        _TqBitmap source{};
        source.dib = MakeDeviceDIB(40, 30, bits);
        DibLayout layout;
        ASSERT_TRUE(ReadDibLayout(source.dib, &layout));
        const uint8_t entries[] = {0, 255, 0, 0, 0, 0, 255, 0};
        std::memcpy(layout.palette, entries, sizeof(entries));
        std::memset(layout.pixels, 0, layout.rowSize * 30);
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 20; x < 40; ++x) {
                const int shift = bits == 8 ? 0 : bits == 4 ? ((x & 1) == 0 ? 4 : 0) : 7 - (x & 7);
                *DibPixelAddress(layout, x, y) |= static_cast<uint8_t>(1 << shift);
            }
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << bits << "-bit source: " << row.why);
            Clear();
            ASSERT_EQ(dc.ncStretchBlt(0, 0, 20, 15, source.dib, 0, 0, 40, 30, row.key), 1);
            std::vector<uint16_t> expected;
            for (int32_t y = 0; y < 15; ++y) {
                for (int32_t x = 0; x < 20; ++x) {
                    expected.push_back(x < 10 ? 0x07E0 : row.right);
                }
            }
            EXPECT_EQ(Region(0, 0, 20, 15), expected);
        }
        free_TqBitmap(&source);
    }
}

TEST_F(DCDirect, MasksGateTheScaledPicture)
{
    MakePicture();
    ASSERT_EQ(dc.ncStretchBlt(0, 0, 20, 15, picture.dib, 0, 0, 40, 30, -1), 1);
    std::vector<uint16_t> plain = Region(0, 0, 20, 15);
    _TqBitmap mask{};
    MakeTarget(mask, 40, 30, 0);
    Clear();
    ASSERT_EQ(dc.ncStretchMaskBlt(0, 0, 20, 15, picture.dib, 0, 0, 40, 30, -1, mask.dib), 1);
    EXPECT_EQ(Region(0, 0, 20, 15), std::vector<uint16_t>(300, 0xFFFF)) << "a zero mask leaves the target";
    SetPixels(mask.dib, std::vector<uint16_t>(40 * 30, 0xFFFF));
    Clear();
    ASSERT_EQ(dc.ncStretchMaskBlt(0, 0, 20, 15, picture.dib, 0, 0, 40, 30, -1, mask.dib), 1);
    EXPECT_EQ(Region(0, 0, 20, 15), plain) << "a full mask passes the picture";

    // Mirrored through a full mask, inside the target or partly outside it: the same picture
    // as mirrored without one.
    for (auto [dx, dy, dw, dh] :
         {std::array{30, 5, -20, 15}, {10, 40, 20, -15}, {30, 40, -20, -15}, {10, 0, -20, 15}, {0, 10, 20, -15}}) {
        SCOPED_TRACE(::testing::Message() << dw << " x " << dh);
        Clear();
        ASSERT_EQ(dc.ncStretchBlt(dx, dy, dw, dh, picture.dib, 0, 0, 40, 30, -1), 1);
        const std::vector<uint16_t> mirrored = Pixels(bitmap.dib);
        Clear();
        ASSERT_EQ(dc.ncStretchMaskBlt(dx, dy, dw, dh, picture.dib, 0, 0, 40, 30, -1, mask.dib), 1);
        EXPECT_EQ(Pixels(bitmap.dib), mirrored);
    }
    free_TqBitmap(&mask);
}

TEST_F(DCDirect, RefusalsDrawNothing)
{
    MakePicture();
    uint8_t huge[kDibHeaderSize + kDibMaskWordsSize] = {};
    SetDeviceDIB(huge, 100, 100, 16);
    const uint32_t wide = 60000;
    std::memcpy(huge + 4, &wide, 4);
    std::memcpy(huge + 8, &wide, 4);
    struct Row {
        const char* why;
        int32_t dx, dy, dw, dh;
        _tBITMAPINFOHEADER* source;
    } rows[] = {
        {"no source", 0, 0, 20, 15, nullptr},
        {"no width", 0, 0, 0, 15, picture.dib},
        {"no height", 0, 0, 20, 0, picture.dib},
        {"wholly outside", 80, 0, 20, 15, picture.dib},
        {"wholly above", 0, -15, 20, 15, picture.dib},
        {"a visible part smaller than one source pixel", 0, 59, 20, 1000, picture.dib},
        {"a header describing 60,000 × 60,000 pixels", 0, 0, 20, 15, reinterpret_cast<_tBITMAPINFOHEADER*>(huge)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Clear();
        EXPECT_EQ(dc.ncStretchBlt(row.dx, row.dy, row.dw, row.dh, row.source, 0, 0, 40, 30, -1), 0);
        EXPECT_EQ(Pixels(bitmap.dib), std::vector<uint16_t>(80 * 60, 0xFFFF));
    }
}

TEST_F(DCDirect, ARefusedAllocationAtAnyStepAnswersWhetherItDrew)
{
    MakePicture();
    for (auto size : {std::pair{20, 15}, {64, 45}, {25, 50}}) {
        const int w = size.first, h = size.second;
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        Clear();
        ASSERT_EQ(dc.ncStretchBlt(0, 0, w, h, picture.dib, 0, 0, 40, 30, -1), 1);
        const std::vector<uint16_t> drawn = Pixels(bitmap.dib);
        int answer = -1;
        base_testing::SweepAllocationFailures(
            {[&] { Clear(); }, [&] { answer = dc.ncStretchBlt(0, 0, w, h, picture.dib, 0, 0, 40, 30, -1); },
             [&] {
                 std::vector<uint16_t> now = Pixels(bitmap.dib);
                 EXPECT_EQ(answer, now == drawn ? 1 : 0) << "1 only when it drew";
                 if (answer == 0) {
                     EXPECT_EQ(now, std::vector<uint16_t>(80 * 60, 0xFFFF)) << "refused: nothing drawn";
                 }
             },
             nullptr});
    }
}

_tBITMAPINFOHEADER* gScreen = nullptr;

TEST_F(DCDirect, TheScreenBitmapIsLentOnlyWhenNotInTheCall)
{
    MakePicture();
    ASSERT_EQ(dc.ncStretchBlt(0, 0, 25, 50, picture.dib, 0, 0, 40, 30, -1), 1);
    const std::vector<uint16_t> reference = Pixels(bitmap.dib);
    static char painter;
    gpPaint = reinterpret_cast<Painter*>(&painter);
    gFennikEngineHooks.painterScreenBitmap = [] { return static_cast<void*>(gScreen); };

    _TqBitmap screen{};
    MakeTarget(screen, 80, 60, 0x1234);
    std::vector<uint8_t> header(reinterpret_cast<uint8_t*>(screen.dib),
                                reinterpret_cast<uint8_t*>(screen.dib) + kDibHeaderSize);
    gScreen = screen.dib;
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(0, 0, 25, 50, picture.dib, 0, 0, 40, 30, -1), 1);
    EXPECT_EQ(Pixels(bitmap.dib), reference) << "through the lent screen bitmap";
    EXPECT_EQ(std::memcmp(header.data(), screen.dib, kDibHeaderSize), 0) << "its header given back";
    EXPECT_NE(Pixels(screen.dib), std::vector<uint16_t>(80 * 60, 0x1234)) << "it was used";

    gScreen = bitmap.dib;
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(0, 0, 25, 50, picture.dib, 0, 0, 40, 30, -1), 1);
    EXPECT_EQ(Pixels(bitmap.dib), reference) << "the target is never the scratch";
    const std::vector<uint16_t> pictureBefore = Pixels(picture.dib);
    gScreen = picture.dib;
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(0, 0, 25, 50, picture.dib, 0, 0, 40, 30, -1), 1);
    EXPECT_EQ(Pixels(bitmap.dib), reference) << "nor the source";
    EXPECT_EQ(Pixels(picture.dib), pictureBefore);

    _TqBitmap small{};
    MakeTarget(small, 4, 4, 0x1234);
    gScreen = small.dib;
    Clear();
    ASSERT_EQ(dc.ncStretchBlt(0, 0, 25, 50, picture.dib, 0, 0, 40, 30, -1), 1);
    EXPECT_EQ(Pixels(bitmap.dib), reference) << "too small to lend";
    EXPECT_EQ(Pixels(small.dib), std::vector<uint16_t>(16, 0x1234));
    gScreen = nullptr;
    free_TqBitmap(&small);
    free_TqBitmap(&screen);
}

}  // namespace
