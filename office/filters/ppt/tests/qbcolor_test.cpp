#include "ppt/qbcolor.h"

#include <gtest/gtest.h>

#include "slide_model_fixture.h"

#include <cstdlib>
#include <random>

namespace {

using QbColorTest = ppt_test::EngineFloorTest;
using QbGradientTest = ppt_test::EngineFloorTest;

struct Rgb {
    int r, g, b;
};

testing::AssertionResult Same(const QbColor& got, Rgb want)
{
    if (got.red == want.r && got.green == want.g && got.blue == want.b) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << int(got.red) << ", " << int(got.green) << ", " << int(got.blue)
                                       << ") instead of (" << want.r << ", " << want.g << ", " << want.b << ")";
}

TEST_F(QbColorTest, LighteningAndDarkening)
{
    struct Row {
        Rgb from;
        bool lighten;
        int factor;
        Rgb want;
        const char* why;
    };
    const Row rows[] = {
        {{255, 0, 0}, true, 150, {255, 127, 127}, "value 382 clipped to 255, saturation falls by 127"},
        {{10, 20, 30}, false, 0, {10, 20, 30}, "a factor of 0 returns the colour"},
        {{10, 20, 30}, true, -5, {10, 20, 30}, "a negative factor returns the colour"},
        {{100, 100, 100}, true, 200, {200, 200, 200}, "a grey doubles its value"},
        {{200, 100, 50}, false, 200, {100, 50, 25}, "darkening by 200 halves the value"},
        {{200, 100, 50}, true, 50, {100, 50, 25}, "lightening below 100 darkens by 10000 / factor"},
        {{100, 50, 25}, false, 50, {200, 100, 50}, "darkening below 100 lightens"},
        {{0, 0, 0}, true, 206, {0, 0, 0}, "black stays black"},
        {{255, 255, 255}, false, 150, {170, 170, 170}, "white darkened by 150"},
    };
    for (const Row& row : rows) {
        const QbColor c(row.from.r, row.from.g, row.from.b);
        EXPECT_TRUE(Same(row.lighten ? c.light(row.factor) : c.dark(row.factor), row.want)) << row.why;
    }
}

TEST_F(QbColorTest, HsvOfTheSixSectorsAndGreys)
{
    struct Row {
        Rgb rgb;
        int h, s, v;
    };
    const Row rows[] = {
        {{255, 0, 0}, 0, 255, 255},     {{255, 255, 0}, 60, 255, 255}, {{0, 255, 0}, 120, 255, 255},
        {{0, 255, 255}, 180, 255, 255}, {{0, 0, 255}, 240, 255, 255},  {{255, 0, 255}, 300, 255, 255},
        {{128, 128, 128}, -1, 0, 128},  {{0, 0, 0}, -1, 0, 0},         {{255, 128, 0}, 30, 255, 255},
    };
    for (const Row& row : rows) {
        int h = 0;
        int s = 0;
        int v = 0;
        QbColor(row.rgb.r, row.rgb.g, row.rgb.b).hsv(h, s, v);
        EXPECT_EQ(h, row.h) << row.rgb.r << "," << row.rgb.g << "," << row.rgb.b;
        EXPECT_EQ(s, row.s);
        EXPECT_EQ(v, row.v);
    }
}

// setHsv undoes hsv to within the rounding of the integer steps, for any colour.
TEST_F(QbColorTest, HsvRoundTripsWithinRounding)
{
    std::mt19937 random(185);
    for (int i = 0; i < 20000; ++i) {
        const QbColor c(static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()));
        int h = 0;
        int s = 0;
        int v = 0;
        c.hsv(h, s, v);
        QbColor back;
        back.setHsv(h, s, v);
        ASSERT_LE(std::abs(back.red - c.red), 3) << i;
        ASSERT_LE(std::abs(back.green - c.green), 3) << i;
        ASSERT_LE(std::abs(back.blue - c.blue), 3) << i;
    }
}

TEST_F(QbColorTest, HueAbove359WrapsAndGreyIgnoresHue)
{
    QbColor a;
    a.setHsv(360 + 120, 255, 255);
    EXPECT_TRUE(Same(a, {0, 255, 0}));
    QbColor grey;
    grey.setHsv(200, 0, 77);
    EXPECT_TRUE(Same(grey, {77, 77, 77}));
    EXPECT_EQ(QbColor(1, 2, 3).ToBgr(), 0x030201u);
    EXPECT_TRUE(Same(QbColor::FromBytes(0x08332211), {0x11, 0x22, 0x33}));
}

TEST_F(QbGradientTest, CopiesItsValues)
{
    const QbGradient g(3, 2, QbColor(1, 2, 3), QbColor(4, 5, 6));
    EXPECT_EQ(g.style, 3);
    EXPECT_EQ(g.variant, 2);
    EXPECT_EQ(g.first, QbColor(1, 2, 3));
    EXPECT_EQ(g.second, QbColor(4, 5, 6));
    EXPECT_EQ(g.reserved, 0u);
}

}  // namespace
