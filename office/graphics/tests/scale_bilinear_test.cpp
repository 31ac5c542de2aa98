// The two-pass bilinear scaler of pictures with alpha: its contribution tables, and PIL's
// BILINEAR resize as the judge on gentle ramps of colour and of alpha.
#include <cmath>
#include <cstring>

#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "rt/mem_pool.h"
#include "scale_fixture.h"

namespace scale_testing {
namespace {

using ScaleBilinear = ScaleTest;

TEST_F(ScaleBilinear, ContributionWindowsAreNormalisedAndInsideTheSource)
{
    const std::pair<int, int> sizes[] = {{10, 4}, {4, 10}, {7, 7}, {1, 9}, {9, 1}, {3, 100}};
    for (auto size : sizes) {
        LineContribType* table = CalcContributions(size.first, size.second);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->lineLength, size.first);
        for (int32_t i = 0; i < table->lineLength; ++i) {
            ASSERT_GE(table->left[i], 0);
            ASSERT_LE(table->right[i], size.second - 1);
            ASSERT_LT(table->right[i] - table->left[i], table->windowSize);
            double total = 0;
            for (int32_t k = table->left[i]; k <= table->right[i]; ++k) {
                total += table->weights[int64_t{i} * table->windowSize + (k - table->left[i])];
            }
            EXPECT_NEAR(total, 1.0, 1e-5) << size.first << " from " << size.second << " at " << i;
        }
        TqFree(table);
    }
    // Enlarging 4 -> 8: position 3 maps to source 1.5 and weighs its neighbours alike.
    LineContribType* table = CalcContributions(8, 4);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->left[3], 0);
    const float* weights = table->weights + 3 * table->windowSize;
    EXPECT_FLOAT_EQ(weights[1 - table->left[3]], 0.5f);
    EXPECT_FLOAT_EQ(weights[2 - table->left[3]], 0.5f);
    TqFree(table);
    EXPECT_EQ(CalcContributions(0, 4), nullptr);
    EXPECT_EQ(CalcContributions(4, -1), nullptr);
    CBilinearFilter filter;
    EXPECT_DOUBLE_EQ(filter.GetWidth(), 1.0);
    EXPECT_DOUBLE_EQ(filter.Filter(-0.25), 0.75);
    EXPECT_DOUBLE_EQ(filter.Filter(1.5), 0.0);
}

Dib Ramp(int32_t width, int32_t height)
{
    return MakeDib(width, height, 16, [&](int32_t x, int32_t y) -> uint32_t {
        uint32_t red = static_cast<uint32_t>(40 + 160 * x / width);
        uint32_t green = static_cast<uint32_t>(60 + 120 * y / height);
        uint32_t blue = static_cast<uint32_t>(200 - 100 * (x + y) / (width + height));
        return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
    });
}

Dib AlphaRamp(int32_t width, int32_t height)
{
    return MakeDib(width, height, 8, [&](int32_t x, int32_t y) -> uint32_t {
        return static_cast<uint32_t>(255 * (x + y) / (width + height));
    });
}

TEST_F(ScaleBilinear, GentleRampsAgreeWithPilBilinear)
{
    struct Case {
        int32_t width, height, targetWidth, targetHeight;
    } cases[] = {{64, 48, 96, 72}, {64, 48, 40, 30}, {30, 40, 61, 23}};
    JudgeBatch judge(Scratch("ramps"));
    std::vector<std::pair<std::string, std::string>> references;
    for (const Case& c : cases) {
        Dib colour = Ramp(c.width, c.height);
        std::vector<uint8_t> grey;
        for (uint32_t a : PixelsOf(AlphaRamp(c.width, c.height).get())) {
            grey.insert(grey.end(), 3, static_cast<uint8_t>(a));
        }
        references.emplace_back(judge.Resize("bilinear", colour.get(), c.targetWidth, c.targetHeight),
                                judge.Resize("bilinear", grey, c.width, c.height, c.targetWidth, c.targetHeight));
    }
    judge.Run();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(::testing::Message()
                     << c.width << " x " << c.height << " to " << c.targetWidth << " x " << c.targetHeight);
        Dib colour = Ramp(c.width, c.height);
        Dib scaled(ScaleAlphaImagePtr(colour.get(), c.targetWidth, c.targetHeight));
        ASSERT_NE(scaled.get(), nullptr);
        std::vector<uint8_t> judged = ReadBytes(references[i].first);
        ASSERT_EQ(judged.size(), 3u * c.targetWidth * c.targetHeight);
        for (int32_t y = 0; y < c.targetHeight; ++y) {
            for (int32_t x = 0; x < c.targetWidth; ++x) {
                const uint8_t* rgb = judged.data() + 3 * (static_cast<size_t>(y) * c.targetWidth + x);
                ASSERT_LE(StepsApart(static_cast<uint16_t>(PixelOf(scaled.get(), x, y)), rgb), 1) << x << ", " << y;
            }
        }
        Dib alpha = AlphaRamp(c.width, c.height);
        Dib scaledAlpha(ScaleAlphaImagePtr(alpha.get(), c.targetWidth, c.targetHeight));
        ASSERT_NE(scaledAlpha.get(), nullptr);
        EXPECT_EQ(DibBitCount(scaledAlpha.get()), 8);
        EXPECT_EQ(0, std::memcmp(DibPalette(scaledAlpha.get()), DibPalette(alpha.get()), 1024));
        judged = ReadBytes(references[i].second);
        for (int32_t y = 0; y < c.targetHeight; ++y) {
            for (int32_t x = 0; x < c.targetWidth; ++x) {
                // PIL centres target pixels half a pixel apart from this scaler: a few levels.
                int expected = judged[3 * (static_cast<size_t>(y) * c.targetWidth + x)];
                ASSERT_LE(std::abs(static_cast<int>(PixelOf(scaledAlpha.get(), x, y)) - expected), 3)
                    << "alpha at " << x << ", " << y;
            }
        }
    }
}

// A cropped scale equals the scale of the cropped picture; parts are cut to the source.
TEST_F(ScaleBilinear, CropsScaleOnlyTheirPart)
{
    Dib source = Ramp(40, 30);
    Dib part = MakeDib(20, 10, 16, [&](int32_t x, int32_t y) { return PixelOf(source.get(), 10 + x, 5 + y); });
    Dib whole(ScaleAlphaImagePtr(part.get(), 33, 17));
    Dib cropped(ScaleCropAlphaImagePtr(source.get(), 10, 5, 20, 10, 33, 17));
    ASSERT_NE(cropped.get(), nullptr);
    EXPECT_EQ(PixelsOf(cropped.get()), PixelsOf(whole.get()));
    Dib cut(ScaleCropAlphaImagePtr(source.get(), 30, 20, 50, 50, 5, 5));
    ASSERT_NE(cut.get(), nullptr) << "a part running off the source is cut to it";
    EXPECT_EQ(ScaleCropAlphaImagePtr(source.get(), 40, 0, 5, 5, 5, 5), nullptr) << "nothing left";
    Dib area(ScaleCropImagePtr(source.get(), 10, 5, 20, 10, 33, 17));
    Dib areaWhole(ScaleImagePtr(part.get(), 33, 17, nullptr));
    ASSERT_NE(area.get(), nullptr);
    EXPECT_EQ(PixelsOf(area.get()), PixelsOf(areaWhole.get()));
    Dib palette = MakeDib(4, 4, 4, [](int32_t, int32_t) -> uint32_t { return 1; });
    EXPECT_EQ(ScaleAlphaImagePtr(palette.get(), 8, 8), nullptr) << "4-bit pictures have no alpha scaler";
    EXPECT_EQ(ScaleAlphaImagePtr(source.get(), 0, 8), nullptr);
}

}  // namespace
}  // namespace scale_testing
