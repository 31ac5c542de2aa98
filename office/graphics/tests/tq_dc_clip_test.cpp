// What a clip leaves of each kind of drawing: inside it the pixels of the same drawing made
// without it, outside it the paper untouched. Figures and pictures are cut at the clip's
// pixels by the renderer, glyphs by their own loop.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "graphics/brgn2.h"
#include "graphics/dib.h"
#include "graphics/tq_kdw_pen.h"
#include "shapes_fixture.h"

namespace {

using dib_testing::Dib;
using dib_testing::MakeDib;

constexpr int kClipSide = 64;
constexpr uint16_t kPaper = 0xFFFF;

// An 8-bit mask of every level over a picture's size, so that the blend at a cut shows.
Dib GradedMask(int width, int height)
{
    Dib mask = MakeDib(width, height, 8, 91);
    DibLayout layout;
    EXPECT_TRUE(ReadDibLayout(mask.get(), &layout));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            layout.pixels[static_cast<size_t>(y) * layout.rowSize + x] = static_cast<uint8_t>((x * 37 + y * 11) % 256);
        }
    }
    return mask;
}

// A clip rectangle and a region of one rectangle, either of them the whole plane for none.
struct Clip {
    _TqRect rect;
    _TqRect region;
};
constexpr _TqRect kNoClip{-1000, -1000, 1000, 1000};

bool IsClip(const _TqRect& r) { return r.left != kNoClip.left; }
bool Inside(const _TqRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

class TqDCClip : public shapes_testing::ShapesTest {
protected:
    // The drawing's pixels on a white target, through the clip rectangle and the region of
    // one rectangle when they are given.
    std::vector<uint16_t> Drawn(const std::function<void()>& draw, const _TqRect* clip, const _TqRect* region)
    {
        Clear();
        BRgn2 own;
        if (region != nullptr) {
            EXPECT_EQ(own.addRectRgn(region->left, region->top, region->right, region->bottom, kRgnUnion), 1);
            dc->setClipRgn(&own);
        }
        dc->setClipRect(clip);
        draw();
        dc->setClipRect(nullptr);
        if (region != nullptr) {
            dc->setClipRgn(dc->ownClipRegion);
        }
        return Pixels();
    }

    // Through each clip, the drawing's pixels inside it are those drawn without one, and
    // outside it the paper is untouched.
    void ExpectClippedAsDrawnWhole(const std::function<void()>& draw, const std::vector<Clip>& clips)
    {
        const std::vector<uint16_t> unclipped = Drawn(draw, nullptr, nullptr);
        ASSERT_NE(unclipped, std::vector<uint16_t>(unclipped.size(), kPaper)) << "the drawing drew";
        for (const Clip& c : clips) {
            SCOPED_TRACE(testing::Message() << "clip " << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                            << c.rect.bottom << (IsClip(c.region) ? " with a region" : ""));
            const std::vector<uint16_t> clipped =
                Drawn(draw, IsClip(c.rect) ? &c.rect : nullptr, IsClip(c.region) ? &c.region : nullptr);
            int differing = 0;
            int outside = 0;
            for (int y = 0; y < kClipSide; ++y) {
                for (int x = 0; x < kClipSide; ++x) {
                    const size_t at = static_cast<size_t>(y) * kClipSide + x;
                    if (!Inside(c.rect, x, y) || !Inside(c.region, x, y)) {
                        outside += clipped[at] != kPaper ? 1 : 0;
                    } else {
                        differing += clipped[at] != unclipped[at] ? 1 : 0;
                    }
                }
            }
            EXPECT_EQ(differing, 0) << "pixels inside otherwise than drawn whole";
            EXPECT_EQ(outside, 0) << "pixels drawn outside";
        }
    }
};

TEST_F(TqDCClip, EachDrawingThroughAClipIsTheWholeDrawingInsideAndNothingOutside)
{
    Bind(kClipSide, kClipSide);
    Dib picture = MakeDib(24, 16, 16, 4242);
    Dib mask = GradedMask(24, 16);
    // A glyph of every grey level, as the font manager renders them.
    std::vector<uint8_t> levels(40 * 30);
    for (size_t i = 0; i < levels.size(); ++i) {
        levels[i] = static_cast<uint8_t>(i * 7 % 256);
    }
    FENNIK_BITMAP_FONT grey{40, 30, 2, 3, 2, levels.data(), 42};
    const tagBPoint from{0, 0};
    const tagBPoint to{kClipSide, kClipSide};
    const struct {
        const char* name;
        std::function<void()> draw;
        // Glyphs keep to the clip rectangle and the clip bands, not to a region: whoever
        // clips by a region gives them its bands.
        bool region = true;
    } drawings[] = {
        {"grey glyph text", [&] { dc->drawBitmapText(8, 10, &grey, 0x00304080u, nullptr); }, false},
        {"a masked picture",
         [&] { dc->bitBlt(10, 12, picture.get(), 0, 0, 24, 16, kNoTransparentColor, rop::kSourceCopy, mask.get()); }},
        {"a masked picture stretched",
         [&] {
             dc->stretchBlt(5, 7, 48, 32, picture.get(), 0, 0, 24, 16, kNoTransparentColor, rop::kSourceCopy,
                            mask.get());
         }},
        {"a picture through its mask", [&] { dc->drawMaskImage(picture.get(), 6, 20, 48, 32, mask.get()); }},
        {"a tiled picture",
         [&] {
             BRect area(3, 5, 59, 61);
             dc->tileImage(picture.get(), &area, 100);
         }},
        {"an ellipse of a pattern",
         [&] {
             UseNullPen();
             brush->createDIBPatternBrush(picture.get(), kNoTransparentColor, 100);
             dc->fillEllipse(5, 7, 58, 51);
         }},
        {"an ellipse of a masked picture",
         [&] {
             UseNullPen();
             brush->createDIBBrush(picture.get(), 0, kNoTransparentColor, rop::kSourceCopy, mask.get());
             dc->fillEllipse(4, 9, 60, 57);
         }},
        {"an ellipse of a gradient",
         [&] {
             UseNullPen();
             brush->createGradientBrush(1, 1, 0x000000FFu, 0x00FF0000u, &from, &to);
             dc->fillEllipse(3, 3, 61, 55);
         }},
        {"a wide slanted line",
         [&] {
             UsePen(0, 7);
             dc->drawLine(2, 5, 61, 44);
         }},
    };
    const std::vector<Clip> rectangles = {
        {{13, 9, 41, 37}, kNoClip},         // inside the target
        {{-5, 20, 30, 90}, kNoClip},        // over two of its edges
        {{31, 0, 32, kClipSide}, kNoClip},  // one column
        {{0, 0, kClipSide, kClipSide}, kNoClip},
    };
    std::vector<Clip> clips = rectangles;
    clips.push_back({kNoClip, {11, 14, 45, 40}});        // a region alone
    clips.push_back({{5, 5, 35, 50}, {20, 0, 64, 30}});  // a region and a rectangle that overlap
    // Turned, pictures and patterns are sampled through the inverse matrix.
    for (const int angle : {0, 30}) {
        dc->rotationAngle = static_cast<int16_t>(angle);
        for (const auto& d : drawings) {
            SCOPED_TRACE(testing::Message() << d.name << ", turned " << angle);
            ExpectClippedAsDrawnWhole(d.draw, d.region ? clips : rectangles);
        }
    }
    dc->rotationAngle = 0;
}

}  // namespace
