// Stretching a source rectangle onto a rectangle of a 16-bit target: clipping with the
// proportional crop, the work buffer of the two-step path, and refusals.
#include <cstring>

#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "scale_fixture.h"

namespace scale_testing {
namespace {

using StretchDib = ScaleTest;

constexpr uint16_t kFill = 0x0841;

Dib Target(int32_t width, int32_t height)
{
    return MakeDib(width, height, 16, [](int32_t, int32_t) -> uint32_t { return kFill; });
}

Dib Smooth(int32_t width, int32_t height)
{
    return MakeDib(width, height, 16, [&](int32_t x, int32_t y) { return SmoothRgb565(x, y, width, height); });
}

// The target's pixels inside (x, y, width, height) as a DIB, and a check that every pixel
// outside kept the fill.
Dib Drawn(const Dib& target, int32_t x, int32_t y, int32_t width, int32_t height)
{
    for (int32_t ty = 0; ty < DibHeight(target.get()); ++ty) {
        for (int32_t tx = 0; tx < DibWidth(target.get()); ++tx) {
            bool inside = tx >= x && tx < x + width && ty >= y && ty < y + height;
            if (!inside) {
                EXPECT_EQ(PixelOf(target.get(), tx, ty), kFill) << "outside at " << tx << ", " << ty;
            }
        }
    }
    return MakeDib(width, height, 16, [&](int32_t px, int32_t py) { return PixelOf(target.get(), x + px, y + py); });
}

// Stretches agree with PIL's BOX resize of the source rectangle; a target rectangle that
// runs off the bitmap shows the matching part of the full stretch.
TEST_F(StretchDib, StretchesAgreeWithPilBoxResize)
{
    struct Case {
        int32_t x, y, width, height, sx, sy, sw, sh;
        const char* path;
    } cases[] = {
        {4, 3, 30, 20, 2, 6, 60, 40, "shrink"},
        {2, 2, 60, 45, 10, 5, 40, 30, "enlarge"},
        {0, 5, 70, 20, 5, 0, 40, 40, "mixed, work buffer"},
        {-20, -10, 90, 60, 0, 0, 60, 40, "enlarge cut at the top left"},
        {30, 20, 64, 48, 0, 0, 64, 48, "equal sizes cut at the bottom right"},
    };
    const int32_t sourceWidth = 64, sourceHeight = 48;
    Dib source = Smooth(sourceWidth, sourceHeight);
    JudgeBatch judge(Scratch("stretch"));
    std::vector<std::string> references;
    for (const Case& c : cases) {
        Dib part =
            MakeDib(c.sw, c.sh, 16, [&](int32_t x, int32_t y) { return PixelOf(source.get(), c.sx + x, c.sy + y); });
        references.push_back(judge.Resize("box", part.get(), c.width, c.height));
    }
    judge.Run();
    const int32_t targetWidth = 80, targetHeight = 60;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Dib target = Target(targetWidth, targetHeight);
        std::vector<uint8_t> work(4 * 70 * 40);
        ASSERT_EQ(StretchDIBImage(target.get(), c.x, c.y, c.width, c.height, source.get(), c.sx, c.sy, c.sw, c.sh,
                                  work.data(), work.size()),
                  1)
            << c.path;
        // The visible part of the target rectangle, and the same part of the judge's picture.
        int32_t left = std::max(c.x, 0), top = std::max(c.y, 0);
        int32_t right = std::min(c.x + c.width, targetWidth);
        int32_t bottom = std::min(c.y + c.height, targetHeight);
        Dib drawn = Drawn(target, left, top, right - left, bottom - top);
        std::vector<uint8_t> full = ReadBytes(references[i]);
        ASSERT_EQ(full.size(), 3u * c.width * c.height) << c.path;
        std::vector<uint8_t> visible;
        for (int32_t y = top; y < bottom; ++y) {
            const uint8_t* row = full.data() + 3 * (static_cast<size_t>(y - c.y) * c.width + (left - c.x));
            visible.insert(visible.end(), row, row + 3 * (right - left));
        }
        ExpectCloseToJudge(drawn.get(), visible, c.path);
    }
}

// The intermediate picture of the two-step path goes into the caller's work buffer only
// when it fits: too small a buffer (or none) is replaced by memory of the call's own, and
// the picture is the same either way.
TEST_F(StretchDib, AWorkBufferTooSmallForTheIntermediateIsNotWrittenPast)
{
    Dib source = Smooth(40, 40);
    Dib reference = Target(60, 60);
    // Four bytes a pixel of the intermediate, 60 x 40.
    std::vector<uint8_t> roomy(4 * 60 * 40);
    ASSERT_EQ(StretchDIBImage(reference.get(), 0, 0, 60, 20, source.get(), 0, 0, 40, 40, roomy.data(), roomy.size()),
              1);
    EXPECT_TRUE(std::any_of(roomy.begin(), roomy.end(), [](uint8_t b) { return b != 0; }))
        << "a buffer that fits holds the intermediate";
    for (size_t capacity : {size_t{0}, size_t{4}, 4 * size_t{60} * 40 - 1}) {
        Dib target = Target(60, 60);
        // The buffer sits in a larger block whose tail must stay untouched.
        std::vector<uint8_t> block(capacity + 64, 0xA5);
        ASSERT_EQ(StretchDIBImage(target.get(), 0, 0, 60, 20, source.get(), 0, 0, 40, 40,
                                  capacity == 0 ? nullptr : block.data(), capacity),
                  1)
            << capacity;
        EXPECT_TRUE(
            std::all_of(block.begin() + static_cast<long>(capacity), block.end(), [](uint8_t b) { return b == 0xA5; }))
            << "written past a buffer of " << capacity;
        EXPECT_EQ(PixelsOf(target.get()), PixelsOf(reference.get())) << capacity;
    }
}

TEST_F(StretchDib, NothingIsDrawnForUnusableArguments)
{
    Dib source = Smooth(20, 20);
    Dib target = Target(30, 30);
    Dib palette = MakeDib(30, 30, 8, [](int32_t, int32_t) -> uint32_t { return 1; });
    const std::string before = BlockOf(target.get());
    struct Case {
        const char* why;
        _tBITMAPINFOHEADER* target;
        const _tBITMAPINFOHEADER* source;
        int x, y, width, height, sx, sy, sw, sh;
    } cases[] = {
        {"no target", nullptr, source.get(), 0, 0, 10, 10, 0, 0, 20, 20},
        {"no source", target.get(), nullptr, 0, 0, 10, 10, 0, 0, 20, 20},
        {"8-bit target", palette.get(), source.get(), 0, 0, 10, 10, 0, 0, 20, 20},
        {"zero width", target.get(), source.get(), 0, 0, 0, 10, 0, 0, 20, 20},
        {"zero source height", target.get(), source.get(), 0, 0, 10, 10, 0, 0, 20, 0},
        {"negative width", target.get(), source.get(), 0, 0, -10, 10, 0, 0, 20, 20},
        {"target rectangle off the bitmap", target.get(), source.get(), 40, 0, 10, 10, 0, 0, 20, 20},
        {"source rectangle off the bitmap", target.get(), source.get(), 0, 0, 10, 10, 25, 0, 20, 20},
        {"sizes past 32 bits", target.get(), source.get(), 0x7fffff00, 0, 0x7fffffff, 10, 0, 0, 20, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StretchDIBImage(c.target, c.x, c.y, c.width, c.height, c.source, c.sx, c.sy, c.sw, c.sh, nullptr, 0),
                  0)
            << c.why;
    }
    EXPECT_EQ(BlockOf(target.get()), before);
}

TEST_F(StretchDib, CropRectanglesFollowTheVisiblePart)
{
    struct Case {
        _TqRect full, visible, source, expected;
    } cases[] = {
        {{0, 0, 99, 49}, {0, 0, 99, 49}, {0, 0, 49, 24}, {0, 0, 49, 24}},
        {{-50, 0, 49, 49}, {0, 0, 49, 49}, {0, 0, 9, 9}, {5, 0, 9, 9}},
        {{0, 0, 19, 19}, {0, 0, 9, 4}, {10, 20, 19, 39}, {10, 20, 14, 24}},
        {{10, 10, 13, 13}, {12, 12, 13, 13}, {0, 0, 2, 2}, {1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        _TqRect result{};
        ASSERT_EQ(CalcCropRect(&c.full, &c.visible, &c.source, &result), 1);
        EXPECT_EQ(result.left, c.expected.left);
        EXPECT_EQ(result.top, c.expected.top);
        EXPECT_EQ(result.right, c.expected.right);
        EXPECT_EQ(result.bottom, c.expected.bottom);
    }
    _TqRect empty{5, 5, 4, 9}, any{0, 0, 9, 9}, result{};
    EXPECT_EQ(CalcCropRect(&empty, &any, &any, &result), 0) << "an empty full rectangle";
}

}  // namespace
}  // namespace scale_testing
