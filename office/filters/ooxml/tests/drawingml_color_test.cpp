// Colour records resolved to RGB: every transform row on its own colour, the pairs whose
// order matters, preset names at the ends of the table and past it, and hostile values
// that must clamp rather than wrap.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/drawingml_color.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::MakeColor;
using ooxml_testing::OoxmlTest;
using ooxml_testing::Resolve;
using ooxml_testing::Rgb;

using DrawingmlColorTest = OoxmlTest;

struct ColorRow {
    const char* xml;
    Rgb expected;
    const char* why;
};

TEST_F(DrawingmlColorTest, TransformsResolveAsTheirRowsSay)
{
    const ColorRow rows[] = {
        {"<a:srgbClr val='000000'><a:tint val='50000'/></a:srgbClr>", {127, 127, 127}, "tint halfway to white"},
        {"<a:srgbClr val='FFFFFF'><a:shade val='50000'/></a:srgbClr>", {127, 127, 127}, "shade halfway to black"},
        {"<a:srgbClr val='0A141E'><a:inv/></a:srgbClr>", {245, 235, 225}, "inverse"},
        {"<a:srgbClr val='000000'><a:red val='100000'/></a:srgbClr>", {255, 0, 0}, "red sets the channel"},
        {"<a:srgbClr val='C80000'><a:redMod val='50000'/></a:srgbClr>", {100, 0, 0}, "redMod scales it"},
        {"<a:srgbClr val='C80000'><a:redOff val='50000'/></a:srgbClr>", {127, 0, 0}, "redOff sets it as red does"},
        {"<a:srgbClr val='00C800'><a:greenMod val='50000'/></a:srgbClr>", {0, 100, 0}, "greenMod"},
        {"<a:srgbClr val='0000C8'><a:blue val='20000'/></a:srgbClr>", {0, 0, 51}, "blue"},
        {"<a:srgbClr val='FF0064'><a:lumMod val='100000'/></a:srgbClr>", {255, 0, 100}, "negative hue wrapped"},
        {"<a:srgbClr val='FAFAFA'><a:lumMod val='110000'/></a:srgbClr>", {255, 255, 255}, "clamped, not wrapped"},
        {"<a:srgbClr val='4472C4'><a:lumMod val='60000'/><a:lumOff val='40000'/></a:srgbClr>",
         {143, 170, 220},
         "a theme tint: the offset alone counts"},
        {"<a:srgbClr val='4472C4'><a:lumOff val='40000'/></a:srgbClr>", {143, 170, 220}, "a lone offset, the same"},
        {"<a:srgbClr val='4472C4'><a:lumMod val='75000'/></a:srgbClr>", {47, 85, 151}, "luminance times 0.75"},
        {"<a:srgbClr val='123456'><a:alpha val='50000'/></a:srgbClr>", {0x12, 0x34, 0x56}, "alpha leaves RGB"},
        {"<a:srgbClr val='123456'><a:satMod val='50000'/><a:gamma/><a:extLst/></a:srgbClr>",
         {0x12, 0x34, 0x56},
         "kept transforms without effect, unknown children ignored"},
        {"<a:sysClr val='windowText' lastClr='102030'/>", {16, 32, 48}, "the system colour is its lastClr"},
        {"<a:prstClr val='dkGray'/>", {0xA9, 0xA9, 0xA9}, "dkGray is lighter than gray"},
        {"<a:prstClr val='aliceBlue'/>", {0xF0, 0xF8, 0xFF}, "first preset"},
        {"<a:prstClr val='yellowGreen'/>", {0x9A, 0xCD, 0x32}, "last preset"},
        {"<a:prstClr val='darkGray'/>", {1, 2, 3}, "the long alias is no preset: the caller's bytes"},
    };
    for (const ColorRow& row : rows) {
        auto colour = MakeColor(row.xml);
        ASSERT_NE(colour, nullptr) << row.xml;
        EXPECT_EQ(Resolve(*colour, {1, 2, 3}), row.expected) << row.why << ": " << row.xml;
    }
}

TEST_F(DrawingmlColorTest, AlphaIsTheRecordsOpacity)
{
    auto colour = MakeColor("<a:srgbClr val='123456'><a:alpha val='50000'/></a:srgbClr>");
    Resolve(*colour);
    EXPECT_EQ(colour->alpha, 127);
}

}  // namespace
