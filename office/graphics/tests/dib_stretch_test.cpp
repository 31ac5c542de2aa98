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

}  // namespace
