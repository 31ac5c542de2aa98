// The stretch blit with alpha: only the visible part of the target rectangle is scaled, from
// the matching part of the source, and drawn plainly or through the scaled alpha plane.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "rt/mem_pool_seams.h"

using namespace dib_testing;

namespace {

class DibStretchTest : public DibTest {};

// The steps of RGB565 between an engine pixel and a model pixel (0xRRGGBB), the largest
// over the three channels.
int Steps(uint16_t pixel, long model)
{
    int red = std::abs(static_cast<int>(pixel >> 11) - static_cast<int>((model >> 16 & 255) >> 3));
    int green = std::abs(static_cast<int>(pixel >> 5 & 63) - static_cast<int>((model >> 8 & 255) >> 2));
    int blue = std::abs(static_cast<int>(pixel & 31) - static_cast<int>((model & 255) >> 3));
    return std::max({red, green, blue});
}

// The stretch of the whole rectangle into a target large enough to hold it, moved back by
// the margin: what the visible part of a clipped stretch must show.
std::vector<uint16_t> Unclipped(const Dib& source, int sw, int sh, int x, int y, int w, int h, int width, int height)
{
    constexpr int kMargin = 30;
    Dib big = SolidDib(width + 2 * kMargin, height + 2 * kMargin, 0);
    EXPECT_EQ(StretchBltAlpha(x + kMargin, y + kMargin, w, h, big.get(), 0, 0, sw, sh, source.get(), nullptr), 1);
    std::vector<uint16_t> all = Pixels16(big.get());
    std::vector<uint16_t> out;
    for (int ty = 0; ty < height; ++ty) {
        for (int tx = 0; tx < width; ++tx) {
            out.push_back(all[static_cast<size_t>((ty + kMargin) * (width + 2 * kMargin) + tx + kMargin)]);
        }
    }
    return out;
}

uint32_t Widened(uint16_t p) { return (p >> 11) << 19 | (p >> 5 & 63) << 10 | (p & 31) << 3; }

// Rectangles whose visible part maps onto whole source pixels, so the part scaled alone
// matches the whole scaled (up to the dither's one step): a part taken from the wrong place
// or drawn at the wrong place differs by far more on a random picture.
TEST_F(DibStretchTest, StretchBltAlphaScalesOnlyTheVisiblePartInPlace)
{
    struct Row {
        const char* why;
        int sw, sh, x, y, w, h;
    } rows[] = {
        {"same size: a plain copy", 12, 10, 2, 1, 12, 10},
        {"same size, clipped", 12, 10, -3, 6, 12, 10},
        {"2x enlargement clipped left and top", 12, 10, -4, -2, 24, 20},
        {"2x enlargement clipped right and bottom", 12, 10, 2, 4, 24, 20},
        {"2x shrink clipped left", 24, 20, -4, 2, 12, 10},
        {"shrink one way, enlarge the other", 24, 8, 1, -4, 12, 16},
        {"1.5x enlargement inside", 8, 6, 2, 2, 12, 9},
    };
    uint32_t seed = 900;
    for (const Row& r : rows) {
        Dib target = MakeDib(16, 14, 16, seed++);
        Dib source = MakeDib(r.sw, r.sh, 16, seed++);
        std::vector<uint16_t> before = Pixels16(target.get());
        std::vector<uint16_t> whole = Unclipped(source, r.sw, r.sh, r.x, r.y, r.w, r.h, 16, 14);
        EXPECT_EQ(StretchBltAlpha(r.x, r.y, r.w, r.h, target.get(), 0, 0, r.sw, r.sh, source.get(), nullptr), 1)
            << r.why;
        std::vector<uint16_t> drawn = Pixels16(target.get());
        for (int ty = 0; ty < 14; ++ty) {
            for (int tx = 0; tx < 16; ++tx) {
                size_t p = static_cast<size_t>(16 * ty + tx);
                bool visible = tx >= r.x && tx < r.x + r.w && ty >= r.y && ty < r.y + r.h;
                if (visible) {
                    EXPECT_LE(Steps(drawn[p], Widened(whole[p])), 1) << r.why << " at " << tx << ", " << ty;
                } else {
                    EXPECT_EQ(drawn[p], before[p]) << r.why << ": drawn outside at " << tx << ", " << ty;
                }
            }
        }
    }
}

TEST_F(DibStretchTest, TheAlphaPlaneIsScaledWithThePicture)
{
    Dib source = MakeDib(12, 10, 16, 33);
    Dib plain = MakeDib(16, 14, 16, 1);
    EXPECT_EQ(StretchBltAlpha(-4, -2, 24, 20, plain.get(), 0, 0, 12, 10, source.get(), nullptr), 1);
    struct Row {
        int level;
        const char* why;
    } rows[] = {{255, "opaque alpha draws as without one"}, {0, "clear alpha leaves the target"}};
    for (const Row& r : rows) {
        Dib alpha = MakeDib(12, 10, 8, 2);
        DibLayout a;
        ASSERT_TRUE(ReadDibLayout(alpha.get(), &a));
        std::memset(a.pixels, r.level, a.rowSize * static_cast<size_t>(a.height));
        Dib target = MakeDib(16, 14, 16, 1);
        std::string before = BlockBytes(target.get());
        EXPECT_EQ(StretchBltAlpha(-4, -2, 24, 20, target.get(), 0, 0, 12, 10, source.get(), alpha.get()), 1) << r.why;
        if (r.level == 255) {
            EXPECT_EQ(Pixels16(target.get()), Pixels16(plain.get())) << r.why;
        } else {
            EXPECT_EQ(BlockBytes(target.get()), before) << r.why;
        }
    }
}

TEST_F(DibStretchTest, StretchAlphaClipFasterDrawsThroughBothClipsOnly)
{
    Dib source = MakeDib(12, 10, 16, 31);
    std::vector<uint16_t> a = Unclipped(source, 12, 10, 0, 0, 24, 20, 16, 14);
    Dib clipped = SolidDib(16, 14, 0);
    _TqRect first{0, 0, 15, 3};
    _TqRect second{0, 0, 5, 13};
    EXPECT_EQ(StretchAlpha_ClipFaster(clipped.get(), 0, 0, 24, 20, &first, &second, source.get(), nullptr), 1);
    std::vector<uint16_t> b = Pixels16(clipped.get());
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 16; ++x) {
            size_t p = static_cast<size_t>(16 * y + x);
            bool inClip = y <= 3 || x <= 5;
            if (!inClip) {
                EXPECT_EQ(b[p], 0) << "outside both clips at " << x << ", " << y;
            } else {
                EXPECT_LE(Steps(b[p], Widened(a[p])), 1) << x << ", " << y;
            }
        }
    }
}

// Through clips that overlap every way, a half-transparent picture is blended once: a
// pixel drawn twice would show the picture at three quarters. The clips' edges fall on
// whole source pixels of the 2x enlargement, so each part matches the whole stretch.
TEST_F(DibStretchTest, StretchAlphaClipFasterBlendsEachPixelOnce)
{
    Dib source = MakeDib(12, 10, 16, 41);
    Dib alpha = AlphaDib(12, 10, 42);
    DibLayout a;
    ASSERT_TRUE(ReadDibLayout(alpha.get(), &a));
    std::memset(a.pixels, 128, a.rowSize * static_cast<size_t>(a.height));
    Dib model = MakeDib(16, 14, 16, 43);
    EXPECT_EQ(StretchBltAlpha(0, 0, 24, 20, model.get(), 0, 0, 12, 10, source.get(), alpha.get()), 1);
    struct Row {
        _TqRect first, second;
        const char* why;
    } rows[] = {
        {{0, 0, 9, 9}, {4, 4, 15, 13}, "corners overlapping"},
        {{4, 4, 9, 9}, {0, 0, 15, 13}, "the first inside the second"},
        {{0, 4, 15, 7}, {4, 0, 7, 13}, "a cross"},
        {{0, 0, 15, 13}, {2, 2, 5, 5}, "the second inside the first"},
    };
    for (const Row& r : rows) {
        Dib target = MakeDib(16, 14, 16, 43);
        std::vector<uint16_t> before = Pixels16(target.get());
        EXPECT_EQ(StretchAlpha_ClipFaster(target.get(), 0, 0, 24, 20, &r.first, &r.second, source.get(), alpha.get()),
                  1)
            << r.why;
        std::vector<uint16_t> drawn = Pixels16(target.get());
        std::vector<uint16_t> want = Pixels16(model.get());
        auto inside = [](const _TqRect& c, int x, int y) {
            return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        };
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 16; ++x) {
                size_t p = static_cast<size_t>(16 * y + x);
                if (inside(r.first, x, y) || inside(r.second, x, y)) {
                    EXPECT_LE(Steps(drawn[p], Widened(want[p])), 1) << r.why << " at " << x << ", " << y;
                } else {
                    EXPECT_EQ(drawn[p], before[p]) << r.why << ": outside both clips at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(DibStretchTest, NothingIsDrawnForEmptyRectanglesOrWithoutMemory)
{
    Dib source = MakeDib(12, 10, 16, 33);
    Dib target = MakeDib(16, 14, 16, 3);
    std::string before = BlockBytes(target.get());
    struct Row {
        int x, y, w, h, sw, sh;
        const char* why;
    } rows[] = {
        {0, 0, 0, 10, 12, 10, "zero width"},
        {0, 0, 10, -4, 12, 10, "negative height"},
        {0, 0, 10, 10, 0, 10, "empty source"},
        {16, 0, 10, 10, 12, 10, "right of the target"},
        {-30, 0, 10, 10, 12, 10, "left of the target"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(StretchBltAlpha(r.x, r.y, r.w, r.h, target.get(), 0, 0, r.sw, r.sh, source.get(), nullptr), 0)
            << r.why;
    }
    EXPECT_EQ(BlockBytes(target.get()), before);
    // Every allocation of a scaled draw refused in turn, small (the refusal ends the call)
    // and large (the pool answers null): the target is untouched and nothing is held.
    struct Size {
        int sourceWidth, sourceHeight, targetWidth, targetHeight;
    } sizes[] = {{12, 10, 16, 14}, {80, 70, 150, 130}};
    for (const Size& z : sizes) {
        Dib picture = MakeDib(z.sourceWidth, z.sourceHeight, 16, 5);
        Dib alpha = AlphaDib(z.sourceWidth, z.sourceHeight, 4);
        Dib canvas = MakeDib(z.targetWidth, z.targetHeight, 16, 6);
        std::string untouched = BlockBytes(canvas.get());
        auto draw = [&] {
            return StretchBltAlpha(-4, -2, 2 * z.sourceWidth, 2 * z.sourceHeight, canvas.get(), 0, 0, z.sourceWidth,
                                   z.sourceHeight, picture.get(), alpha.get());
        };
        for (long n = 1;; ++n) {
            long held = rt::HeapPoolBlocksInUse();
            int done = -1;
            bool came = WithRefusal(n, [&] { done = draw(); });
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), held) << "request " << n;
            if (!came) {
                EXPECT_EQ(done, 1);
                break;
            }
            EXPECT_NE(done, 1) << "request " << n;
            EXPECT_EQ(BlockBytes(canvas.get()), untouched) << "request " << n;
        }
    }
}

// A strong enlargement seen through a window narrower than one source pixel's image: the
// window still shows that pixel, scaled, wherever it lies.
TEST_F(DibStretchTest, AWindowInsideOneEnlargedPixelShowsThatPixel)
{
    Dib source = SolidDib(4, 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            StorePixel16(DibPixelAddress(source.get(), x, y), static_cast<uint16_t>(0x0841 * (1 + x + 4 * y)));
        }
    }
    Dib alpha = AlphaDib(4, 4, 1);
    DibLayout a;
    ASSERT_TRUE(ReadDibLayout(alpha.get(), &a));
    std::memset(a.pixels, 255, a.rowSize * static_cast<size_t>(a.height));
    struct Row {
        int x, y;
        int sourceX, sourceY;
        const char* why;
    } rows[] = {
        {0, 0, 0, 0, "the top-left corner of a 100x enlargement"},
        {-130, -250, 1, 2, "a window inside source pixel (1, 2)"},
        {-390, -390, 3, 3, "the bottom-right pixel"},
    };
    for (const _tBITMAPINFOHEADER* plane :
         {static_cast<const _tBITMAPINFOHEADER*>(nullptr), static_cast<const _tBITMAPINFOHEADER*>(alpha.get())}) {
        for (const Row& r : rows) {
            Dib target = SolidDib(8, 8, 0);
            EXPECT_EQ(StretchBltAlpha(r.x, r.y, 400, 400, target.get(), 0, 0, 4, 4, source.get(), plane), 1) << r.why;
            uint16_t want = static_cast<uint16_t>(0x0841 * (1 + r.sourceX + 4 * r.sourceY));
            EXPECT_EQ(Pixels16(target.get()), std::vector<uint16_t>(64, want)) << r.why;
        }
    }
}

// A source rectangle running off the source bitmap: the part of the target rectangle whose
// source is missing is left, and the rest shows the picture at the asked scale, not the
// part that is there stretched over the whole rectangle.
TEST_F(DibStretchTest, ASourceRectangleOffTheSourceDrawsOnlyWhatItCovers)
{
    struct Row {
        int sx, sy;
        int placeX, placeY;  // where the whole source lands at the same scale
        const char* why;
    } rows[] = {
        {6, -5, -12, 10, "off the right and the top"},
        {-3, 4, 6, -8, "off the left and the bottom"},
    };
    uint32_t seed = 950;
    for (const Row& r : rows) {
        Dib source = MakeDib(12, 10, 16, seed++);
        Dib target = MakeDib(30, 24, 16, seed++);
        Dib model = MakeDib(30, 24, 16, seed - 1);
        std::vector<uint16_t> before = Pixels16(target.get());
        EXPECT_EQ(StretchBltAlpha(0, 0, 24, 20, target.get(), r.sx, r.sy, 12, 10, source.get(), nullptr), 1) << r.why;
        EXPECT_EQ(StretchBltAlpha(r.placeX, r.placeY, 24, 20, model.get(), 0, 0, 12, 10, source.get(), nullptr), 1);
        std::vector<uint16_t> drawn = Pixels16(target.get());
        std::vector<uint16_t> want = Pixels16(model.get());
        for (size_t p = 0; p < drawn.size(); ++p) {
            int x = static_cast<int>(p % 30);
            int y = static_cast<int>(p / 30);
            bool covered = x < 24 && y < 20 && x >= r.placeX && x < r.placeX + 24 && y >= r.placeY && y < r.placeY + 20;
            if (covered) {
                EXPECT_LE(Steps(drawn[p], Widened(want[p])), 1) << r.why << " at " << x << ", " << y;
            } else {
                EXPECT_EQ(drawn[p], before[p]) << r.why << ": drawn without a source at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
