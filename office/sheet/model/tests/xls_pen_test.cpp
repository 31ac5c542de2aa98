// Pens and brushes: attributes, the checks on a file's styles and weights, the patterns
// and the colour arithmetic of shaded faces.
#include <gtest/gtest.h>

#include <climits>

#include "base_fixture.h"
#include "sheetmodel/xls_pen.h"

namespace {

using PensAndBrushes = base_testing::EngineBase;

TEST_F(PensAndBrushes, AnAutomaticPenIsOneSolidPixel)
{
    for (int style : {1, 4, 9, 255}) {
        xlsPen pen(style, 0x123456, 400, false);
        pen.setAuto(true);
        EXPECT_EQ(pen.getStyle(), 1);
        EXPECT_EQ(pen.getColor(), 0);
        EXPECT_EQ(pen.getWeight(), 1440 / 96);
        EXPECT_TRUE(pen.isAuto());
    }
    xlsPen pen;
    EXPECT_EQ(pen.getJoin(), 2);
    EXPECT_EQ(pen.set(1, 0, 15, true), 0);
    EXPECT_EQ(pen.set(1, 0, 16, true), 1);
    pen.setColor(5);
    EXPECT_FALSE(pen.isAuto());
}

// A style or weight read from a file indexes the dash and width tables only once checked.
TEST_F(PensAndBrushes, AFilesStylesAndWeightsAreChecked)
{
    const struct {
        int in;
        int style;
    } kStyles[] = {{1, 1}, {9, 9}, {255, 255}, {0, 1}, {10, 1}, {254, 1}, {-1, 1}, {INT_MAX, 1}};
    for (const auto& c : kStyles) {
        EXPECT_EQ(xlsPen::checkStyle(c.in), c.style) << c.in;
    }
    EXPECT_EQ(xlsPen::checkWeight(-5), 0);
    EXPECT_EQ(xlsPen::checkWeight(20), 20);
    EXPECT_EQ(xlsPen::checkWeight(INT_MAX), xlsPen::kMaxWeight);
    EXPECT_EQ(xlsPen::checkExcelWeight(-9), -1);
    EXPECT_EQ(xlsPen::checkExcelWeight(1), 1);
    EXPECT_EQ(xlsPen::checkExcelWeight(77), 2);
    const struct {
        int in;
        int out;
    } kFileStyles[] = {{0, 0}, {8, 8}, {9, 0}, {255, 255}, {-3, 0}};
    for (const auto& c : kFileStyles) {
        EXPECT_EQ(xlsPen::fixStyle(c.in), c.out) << c.in;
    }
}

TEST_F(PensAndBrushes, ArrowHeadsAreNotCompared)
{
    xlsPen a(4, 3, 30, false);
    xlsPen b(4, 3, 30, false);
    auto* arrow = new xlsDrawArrow;
    arrow->setArrowType(1, 0);
    b.setArrow(arrow);
    EXPECT_TRUE(a.equals(&b));
    xlsPen copy;
    copy.TqCopy(&b);
    ASSERT_NE(copy.getArrow(), nullptr);
    EXPECT_NE(copy.getArrow(), b.getArrow());
    EXPECT_TRUE(copy.checkArrowIsValid());
    copy.TqCopy(&a);
    EXPECT_EQ(copy.getArrow(), nullptr);
    auto* none = new xlsDrawArrow;
    copy.setArrow(none);
    EXPECT_FALSE(copy.checkArrowIsValid());
    delete none;  // dropped, not destroyed, by the check
}

TEST_F(PensAndBrushes, Patterns)
{
    const uint8_t kFirst[8] = {0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0x7F};
    const uint8_t kSphere[8] = {0x07, 0x07, 0x67, 0x88, 0x70, 0x70, 0x76, 0x88};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(xlsBrush::getPatternBits(2)[i], kFirst[i]);
        EXPECT_EQ(xlsBrush::getPatternBits(55)[i], kSphere[i]);
        for (int blank = 56; blank <= 60; ++blank) {
            EXPECT_EQ(xlsBrush::getPatternBits(blank)[i], 0);
        }
    }
    EXPECT_EQ(xlsBrush::getPatternBits(61), nullptr);
    EXPECT_EQ(xlsBrush::getPatternBits(1), nullptr);
    xlsBrush brush(7, 3, 9, false);
    brush.switchPattern();
    EXPECT_EQ(brush.getFillColor(), 9);
    xlsBrush solid(1, 3, 9, false);
    solid.switchPattern();
    EXPECT_EQ(solid.getFillColor(), 3);
    xlsBrush automatic;
    EXPECT_EQ(automatic.getPattern(), 1);
    EXPECT_EQ(automatic.getFillColor(), 1);
    EXPECT_EQ(automatic.getShade(), 100);
    int32_t fill = 11;
    int32_t back = 12;
    automatic.getOriginColor(&fill, &back);
    EXPECT_EQ(fill, 11);
    automatic.setOriginColor(21, 22);
    automatic.getOriginColor(&fill, &back);
    EXPECT_EQ(back, 22);
}

TEST_F(PensAndBrushes, ColourArithmetic)
{
    int h = 0;
    int s = 0;
    int v = 0;
    xlsBrush::hsv(0x808080, &h, &s, &v);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(v, 128);
    EXPECT_EQ(xlsBrush::setHsv(-1, 200, 90), 0x5A5A5A);
    const int32_t kColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x336699, 0x10E0A0, 0x7F7F00, 0xC08040};
    for (int32_t c : kColours) {
        EXPECT_EQ(xlsBrush::light(c, 0), 0);
        EXPECT_EQ(xlsBrush::dark(c, 0), 0);
        int32_t back = xlsBrush::light(c, 100);
        for (int shift : {0, 8, 16}) {
            EXPECT_LE(std::abs((back >> shift & 0xFF) - (c >> shift & 0xFF)), 3) << std::hex << c;
        }
        xlsBrush::hsv(c, &h, &s, &v);
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 360);
    }
    EXPECT_EQ(xlsBrush::light(0xFFFFFF, 130), 0xFFFFFF);
    xlsBrush::hsv(0x0000FF, &h, &s, &v);  // pure red in drawing order
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 255);
    xlsBrush::hsv(0xFF0000, &h, &s, &v);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(xlsBrush::blendColors(0xFFFFFF, 0x000000, 0.5f), 0x7F7F7F);
    uint8_t rgb[3];
    xlsBrush::setRGBValue(rgb, 0x123456);
    EXPECT_EQ(rgb[0], 0x12);
    EXPECT_EQ(rgb[2], 0x56);
}

}  // namespace
