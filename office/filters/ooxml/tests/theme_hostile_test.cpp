// Theme parts that are not what they should be: nested past the glue's stack, cut short,
// malformed, declaring entities, slots without colours, values at the ends of the integer
// range, and every heap request of an import refused in turn. Each is answered with a
// code; nothing crashes, leaks or reads what was freed (the sanitizers watch).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/case_sample.h"
#include "ooxml/drawingml_effect_types.h"
#include "ooxml/theme.h"
#include "ooxml_fixture.h"
#include "opc/fennik_package.h"
#include "opc/xml_glue.h"
#include "scratch_folder.h"

namespace {

using ooxml_testing::Fixture;
using ooxml_testing::OoxmlTest;
using ooxml_testing::Parse;
using ooxml_testing::PythonDocxFiles;
using ooxml_testing::Rgb;
using Theme = FennikDrawingCompImporter::BCOfficeXThemeX;

using ThemeHostileTest = OoxmlTest;

std::string InFormats(const std::string& inside)
{
    return "<a:theme xmlns:a='urn:a'><a:themeElements><a:fmtScheme>" + inside +
           "</a:fmtScheme></a:themeElements></a:theme>";
}

// What every theme must survive after any import: each slot, fill, line and effect asked
// for its colour with the style colour preset, through the scheme and a map.
void ResolveEverything(Theme& theme)
{
    FennikOfficexColorMap map{};
    FennikOfficeXSetColorMap(&map, nullptr);
    uint8_t r = 1;
    uint8_t g = 2;
    uint8_t b = 3;
    for (int i = -1; i <= kSchemeSlotCount; ++i) {
        theme.colorScheme->GetXlsxThemeColor(i, r, g, b);
    }
    for (BCOfficeXFillStyleList* list : {theme.fillStyleList.get(), theme.bgFillStyleList.get()}) {
        for (int i = 0; list != nullptr && static_cast<size_t>(i) < list->fills.size(); ++i) {
            BCOfficeXFillStyle* fill = list->GetFillStyle(i);
            if (fill == nullptr) {
                continue;
            }
            fill->GetColor(r, g, b, theme.colorScheme.get(), &map);
            fill->GetBgColor(r, g, b, theme.colorScheme.get(), nullptr);
            fill->GetSemiTransparent();
        }
    }
    for (int i = 0; theme.lineStyleList != nullptr && theme.lineStyleList->GetLineStyle(i) != nullptr; ++i) {
        const BCOfficeXLineStyle* line = theme.lineStyleList->GetLineStyle(i);
        if (line->fill != nullptr) {
            line->fill->GetColor(r, g, b, theme.colorScheme.get(), &map);
        }
    }
}

TEST_F(ThemeHostileTest, NestingPastTheStackIsRefused)
{
    struct Row {
        int depth;
        int result;
    };
    // The theme, its elements, the format scheme, the list and the style take five levels.
    constexpr int kDeepest = kTqXmlStackDepth - 5;
    for (const Row row : {Row{50, 1}, Row{kDeepest, 1}, Row{kDeepest + 1, 0}, Row{10000, 0}}) {
        std::string nested;
        for (int i = 0; i < row.depth; ++i) {
            nested += i % 2 == 0 ? "<a:alphaMod>" : "<a:effectLst>";
        }
        for (int i = row.depth - 1; i >= 0; --i) {
            nested += i % 2 == 0 ? "</a:alphaMod>" : "</a:effectLst>";
        }
        Theme theme(nullptr);
        EXPECT_EQ(Parse(InFormats("<a:effectStyleLst><a:effectStyle>" + nested +
                                  "</a:effectStyle>"
                                  "</a:effectStyleLst>"),
                        &theme),
                  row.result)
            << row.depth << " deep";
        ASSERT_NE(theme.effectStyle, nullptr);
        ASSERT_EQ(theme.effectStyle->styleEffects.size(), 1u);
        EXPECT_EQ(theme.effectStyle->styleEffects[0].size(), 1u) << "only the outermost effect is the style's";
        ResolveEverything(theme);
    }
}

TEST_F(ThemeHostileTest, BrokenPartsAreRefusedAndKeepWhatWasRead)
{
    const std::string whole = Fixture("small_theme.xml");
    const std::string cut = whole.substr(0, whole.find("<a:accent4>") + 20);
    const char* const refused[] = {
        "<a:theme xmlns:a='urn:a'><a:themeElements><a:clrScheme><a:dk1></a:lt1></a:clrScheme>",
        "<!DOCTYPE a [<!ENTITY e 'x'>]><a:theme xmlns:a='urn:a'>&e;</a:theme>",
        "<a:theme xmlns:a='urn:a'><a:themeElements><a:fontScheme><a:majorFont><a:latin typeface='\x80'/>",
        "",
        "\xEF\xBB\xBF<a:theme",
    };
    {
        Theme theme(nullptr);
        EXPECT_EQ(Parse(cut, &theme), 0);
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        theme.colorScheme->GetXlsxThemeColor(kSchemeSlot_accent1 + 2, r, g, b);
        EXPECT_EQ((Rgb{r, g, b}), (Rgb{0xA5, 0xA5, 0xA5})) << "slots read before the cut stay";
        ResolveEverything(theme);
    }
    for (const char* xml : refused) {
        Theme theme(nullptr);
        EXPECT_EQ(Parse(xml, &theme), 0) << xml;
        ResolveEverything(theme);
    }
}

TEST_F(ThemeHostileTest, SlotsWithoutColoursLeaveTheCallersBytes)
{
    Theme theme(nullptr);
    ASSERT_EQ(Parse("<a:theme xmlns:a='urn:a'><a:themeElements><a:clrScheme>"
                    "<a:dk1/><a:lt1><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill></a:lt1>"
                    "<a:dk2><a:srgbClr val='010203'/><a:bogus/></a:dk2>"
                    "<a:accent1><a:schemeClr/></a:accent1><a:accent2><a:prstClr val='nope'/></a:accent2>"
                    "<a:accent3><a:scrgbClr/></a:accent3><a:hlink>text</a:hlink>"
                    "</a:clrScheme><a:clrScheme><a:lt2><a:srgbClr val='040506'/></a:lt2></a:clrScheme>"
                    "</a:themeElements></a:theme>",
                    &theme),
              1);
    struct Row {
        int slot;
        Rgb expected;
        const char* why;
    };
    const Row rows[] = {
        {kSchemeSlot_dk1, {7, 8, 9}, "no colour element"},
        {kSchemeSlot_lt1, {7, 8, 9}, "a fill is no colour"},
        {kSchemeSlot_dk2, {7, 8, 9}, "a later child that is no colour leaves the slot without one"},
        {kSchemeSlot_lt2, {4, 5, 6}, "a second scheme adds its slots"},
        {kSchemeSlot_accent1, {7, 8, 9}, "a scheme colour naming nothing"},
        {kSchemeSlot_accent1 + 1, {7, 8, 9}, "an unknown preset"},
        {kSchemeSlot_accent1 + 2, {0, 0, 0}, "scRGB without values is black"},
        {kSchemeSlot_hlink, {7, 8, 9}, "text, no colour"},
        {kSchemeSlot_folHlink, {7, 8, 9}, "no slot at all"},
    };
    for (const Row& row : rows) {
        uint8_t r = 7;
        uint8_t g = 8;
        uint8_t b = 9;
        theme.colorScheme->GetXlsxThemeColor(row.slot, r, g, b);
        EXPECT_EQ((Rgb{r, g, b}), row.expected) << row.why;
    }
}

TEST_F(ThemeHostileTest, ValuesAtTheEndsOfTheRangeAreKeptWithoutOverflow)
{
    Theme theme(nullptr);
    ASSERT_EQ(Parse(InFormats("<a:fillStyleLst><a:gradFill rotWithShape='99999999999'><a:gsLst>"
                              "<a:gs pos='-2147483648'><a:srgbClr val='FFFFFF'><a:lumMod val='-2147483648'/>"
                              "<a:lumOff val='2147483647'/><a:hue val='2147483647'/><a:sat val='-2147483648'/>"
                              "</a:srgbClr></a:gs></a:gsLst><a:lin ang='-2147483648' scaled='2147483647'/>"
                              "<a:fillToRect l='2147483647' t='-2147483648'/></a:gradFill></a:fillStyleLst>"
                              "<a:lnStyleLst><a:ln w='99999999999999'><a:custDash><a:ds d='-2147483648'/>"
                              "</a:custDash></a:ln></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst>"
                              "<a:outerShdw dir='-2147483648' blurRad='2147483647' sx='-2147483648'/>"
                              "<a:lum bright='-2147483648'/></a:effectLst></a:effectStyle></a:effectStyleLst>"),
                    &theme),
              1);
    const auto* g = dynamic_cast<const BCOfficeXGradientFillStyle*>(theme.fillStyleList->GetFillStyle(0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->angle, INT32_MIN / 60000);
    EXPECT_EQ(g->stops[0]->position, INT32_MIN / 1000);
    int style = 0;
    int variant = 0;
    g->GetShadingStyleAndVariantType(style, variant);
    EXPECT_EQ(style, 2) << "a negative angle falls in the first row";
    const auto* shadow = dynamic_cast<const BCOfficeXEffectType_outerShdw*>(theme.effectStyle->GetStyleEffectType(0));
    EXPECT_EQ(shadow->direction, INT32_MIN / 60000);
    ResolveEverything(theme);
}

// Every request of the engine's heap refused in turn while python-docx's theme is read on
// the DOCX loader's road and, zipped into a presentation, through its slide master: each
// refusal is reported and nothing of the pool is left behind, whether it answers null or
// unwinds the import; the theme is whole or partly read, never broken (every colour still
// resolves).
TEST_F(ThemeHostileTest, AShortHeapAtEachRequestLeavesNothingBehind)
{
    base_testing::ScratchFolder scratch;
    const std::string docx = PythonDocxFiles() + "/default.docx";
    base_testing::CheckedShell("cp '" + PythonDocxFiles() + "/theme1.xml' '" + scratch.path() + "/theme1.xml'");
    ooxml_testing::Judge("make-pptx '" + scratch.path() + "/theme1.xml'");
    const std::string pptx = scratch.path() + "/theme1.pptx";
    struct Road {
        const char* name;
        const std::string& path;
        std::function<void(FennikPackage&)> read;
    };
    const Road roads[] = {
        {"docx", docx,
         [](FennikPackage& package) {
             Theme theme(&package);
             const tagCallbackParam param = {&theme, 0, 0};
             package.ReadTheme_DOCX(&param);
             ResolveEverything(theme);
         }},
        {"pptx", pptx,
         [](FennikPackage& package) {
             FennikDrawingCompImporter importer(&package);
             importer.ReadTheme("rId1");
             ResolveEverything(*importer.theme);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        base_testing::FailureSweep sweep;
        sweep.prepare = [] {};
        sweep.operation = [&] {
            FennikPackage package;
            if (package.InitPackage(BString(road.path.c_str())) == 1) {
                road.read(package);
            }
        };
        sweep.check = [] {};
        sweep.release = [] {};
        // CI refuses a spread of the requests, moving with each commit, and always the last
        // stride's; VORN_EVERY_CASE=ThemeHostileTest.AShortHeapAtEachRequestLeavesNothingBehind
        // refuses every one on both roads.
        sweep.stride = 7;
        sweep.sample = case_sample::CurrentTest() + "/" + road.name;
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 10);
    }
}

}  // namespace
