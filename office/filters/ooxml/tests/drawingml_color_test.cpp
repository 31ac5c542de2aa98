// Colour records resolved to RGB: every transform row on its own colour, the pairs whose
// order matters, preset names at the ends of the table and past it, and hostile values
// that must clamp rather than wrap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ooxml/drawingml_color.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::Fixture;
using ooxml_testing::Judge;
using ooxml_testing::MakeColor;
using ooxml_testing::OoxmlTest;
using ooxml_testing::Resolve;
using ooxml_testing::Rgb;
using ooxml_testing::Words;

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

TEST_F(DrawingmlColorTest, HueAndSaturationMoveThroughHsv)
{
    const ColorRow rows[] = {
        {"<a:srgbClr val='FF0000'><a:hue val='20000'/></a:srgbClr>", {255, 217, 0}, "hue 0 + 51 degrees"},
        {"<a:srgbClr val='808080'><a:sat val='100000'/></a:srgbClr>", {128, 0, 0}, "saturation to full"},
        {"<a:srgbClr val='FF0000'><a:hue val='100000'/></a:srgbClr>", {64, 0, 255}, "hue stops at 255"},
        {"<a:srgbClr val='FF8000'><a:sat val='-200000'/></a:srgbClr>", {255, 255, 255}, "no saturation below 0"},
        {"<a:srgbClr val='FF0000'><a:hue val='-20000'/></a:srgbClr>", {255, 0, 0}, "no hue below 0"},
    };
    for (const ColorRow& row : rows) {
        auto colour = MakeColor(row.xml);
        EXPECT_EQ(Resolve(*colour), row.expected) << row.why << ": " << row.xml;
    }
}

// Absurd values wrap the 32-bit reader and overflow a 32-bit product: every channel must
// come out clamped, never wrapped round or undefined.
TEST_F(DrawingmlColorTest, AbsurdValuesClampEveryChannel)
{
    const ColorRow rows[] = {
        {"<a:srgbClr val='808080'><a:tint val='2147483647'/></a:srgbClr>", {0, 0, 0}, "huge tint"},
        {"<a:srgbClr val='808080'><a:tint val='-2147483648'/></a:srgbClr>", {255, 255, 255}, "negative tint"},
        {"<a:srgbClr val='808080'><a:shade val='2147483647'/></a:srgbClr>", {255, 255, 255}, "huge shade"},
        {"<a:srgbClr val='808080'><a:shade val='-5'/></a:srgbClr>", {0, 0, 0}, "negative shade"},
        {"<a:srgbClr val='808080'><a:redMod val='2147483647'/></a:srgbClr>", {255, 128, 128}, "huge redMod"},
        {"<a:srgbClr val='808080'><a:green val='-2147483648'/></a:srgbClr>", {128, 0, 128}, "negative green"},
        {"<a:srgbClr val='808080'><a:lumMod val='99999999999'/></a:srgbClr>", {255, 255, 255}, "a wrapped lumMod"},
        {"<a:srgbClr val='808080'><a:lumOff val='2147483647'/></a:srgbClr>", {255, 255, 255}, "huge lumOff"},
        {"<a:srgbClr val='808080'><a:lumOff val='-2147483648'/></a:srgbClr>", {0, 0, 0}, "negative lumOff"},
        {"<a:srgbClr val='808080'><a:sat val='2147483647'/></a:srgbClr>", {128, 0, 0}, "huge sat"},
        {"<a:srgbClr val='808080'><a:hue val='2147483647'/></a:srgbClr>", {128, 128, 128}, "no saturation, no hue"},
        {"<a:srgbClr val='GGGGGGGG'/>", {0, 0, 0}, "no hexadecimal digits"},
        {"<a:srgbClr val='123456789A'/>", {0x56, 0x78, 0x9A}, "the low 32 bits of too many digits"},
        {"<a:srgbClr/>", {0, 0, 0}, "no value"},
        {"<a:scrgbClr r='2147483647' g='-2147483648' b='50000000'/>", {255, 0, 255}, "scRGB past its range"},
        {"<a:hslClr hue='-2147483648' sat='2147483647' lum='50000'/>", {0, 133, 255}, "hue of many turns back"},
    };
    for (const ColorRow& row : rows) {
        auto colour = MakeColor(row.xml);
        EXPECT_EQ(Resolve(*colour), row.expected) << row.why << ": " << row.xml;
    }
    auto opaque = MakeColor("<a:srgbClr val='000000'><a:alpha val='-2147483648'/></a:srgbClr>");
    Resolve(*opaque);
    EXPECT_EQ(opaque->alpha, 0);
    auto clear = MakeColor("<a:srgbClr val='000000'><a:alpha val='2147483647'/></a:srgbClr>");
    Resolve(*clear);
    EXPECT_EQ(clear->alpha, 255);
}

// Each row the judge prints for `command`: its first three words make the colour element
// (`xml`), its last three are the channels the judge expects, each to within `tolerance`.
void ExpectJudgedColours(const std::string& command,
                         const std::function<std::string(const std::vector<std::string>&)>& xml, int tolerance)
{
    const std::vector<std::string> lines = Judge(command);
    ASSERT_FALSE(lines.empty()) << command;
    for (const std::string& line : lines) {
        const std::vector<std::string> w = Words(line);
        ASSERT_EQ(w.size(), 6u) << line;
        auto colour = MakeColor(xml(w));
        const Rgb got = Resolve(*colour, {1, 2, 3});
        const Rgb want = {std::stoi(w[3]), std::stoi(w[4]), std::stoi(w[5])};
        EXPECT_LE(std::abs(got.r - want.r), tolerance) << line << " gave " << got;
        EXPECT_LE(std::abs(got.g - want.g), tolerance) << line << " gave " << got;
        EXPECT_LE(std::abs(got.b - want.b), tolerance) << line << " gave " << got;
    }
}

// HSL colours once kept their values without any RGB: they resolve as colorsys says, to
// within one (a channel of exactly half a step rounds either way in floating point).
TEST_F(DrawingmlColorTest, HslColorsResolveAsColorsysSays)
{
    ExpectJudgedColours(
        "hsl", [](const auto& w) { return "<a:hslClr hue='" + w[0] + "' sat='" + w[1] + "' lum='" + w[2] + "'/>"; }, 1);
}

// scRGB colours once kept whole percents without any RGB: linear light goes through the
// sRGB transfer curve, from the values as written; the whole percents stay as well.
TEST_F(DrawingmlColorTest, ScrgbColorsResolveThroughTheSrgbCurve)
{
    ExpectJudgedColours(
        "scrgb", [](const auto& w) { return "<a:scrgbClr r='" + w[0] + "' g='" + w[1] + "' b='" + w[2] + "'/>"; }, 0);
    auto colour = MakeColor("<a:scrgbClr r='50000' g='1999' b='100000'/>");
    EXPECT_EQ((Rgb{colour->red, colour->green, colour->blue}), (Rgb{50, 1, 100}));
}

// Luminance changes, the form theme tints and shades are written in, as colorsys says.
TEST_F(DrawingmlColorTest, LuminanceChangesAsColorsysSays)
{
    ExpectJudgedColours(
        "lum",
        [](const auto& w) {
            return "<a:srgbClr val='" + w[0] + "'>" + (w[1] != "0" ? "<a:lumMod val='" + w[1] + "'/>" : "") +
                   (w[2] != "0" ? "<a:lumOff val='" + w[2] + "'/>" : "") + "</a:srgbClr>";
        },
        0);
}

// Every preset name of the table is found with its CSS value; the long CSS spellings and
// names off either end of the table are not.
TEST_F(DrawingmlColorTest, PresetsHoldTheirCssValues)
{
    const std::vector<std::string> judged = Judge("presets", Fixture("preset_names.txt"));
    ASSERT_EQ(judged.size(), 140u);
    for (const std::string& line : judged) {
        const std::vector<std::string> w = Words(line);
        uint8_t r = 1;
        uint8_t g = 2;
        uint8_t b = 3;
        ASSERT_EQ(BCOfficeXColorType_prstClr::GetPresetColor(w[0].c_str(), r, g, b), 1) << w[0];
        const auto value = static_cast<uint32_t>(std::strtoul(w[1].c_str(), nullptr, 16));
        EXPECT_EQ((Rgb{r, g, b}), (Rgb{int(value >> 16), int((value >> 8) & 0xFF), int(value & 0xFF)})) << w[0];
    }
    for (const char* missing : {"darkGray", "lightGray", "AliceBlue", "", "a", "zzz", "yellowGreen ", "aliceBlu"}) {
        uint8_t r = 1;
        uint8_t g = 2;
        uint8_t b = 3;
        EXPECT_EQ(BCOfficeXColorType_prstClr::GetPresetColor(missing, r, g, b), 0) << missing;
        EXPECT_EQ((Rgb{r, g, b}), (Rgb{1, 2, 3})) << missing;
    }
}

TEST_F(DrawingmlColorTest, OnlyColorElementsMakeRecords)
{
    for (const char* name : {"srgbClr", "schemeClr", "prstClr", "sysClr", "scrgbClr", "hslClr"}) {
        EXPECT_NE(MakeColor(std::string("<a:") + name + "/>"), nullptr) << name;
    }
    for (const char* name : {"solidFill", "srgbclr", "tint", "clr"}) {
        EXPECT_EQ(MakeColor(std::string("<a:") + name + "><a:srgbClr val='FF0000'/></a:" + name + ">"), nullptr)
            << name << " and what it holds are skipped";
    }
}

}  // namespace
