// The theme colour scheme: slots by name, alias and colour map, empty and unknown slots
// that leave the caller's bytes, placeholder colours, colour maps as written, and slots
// whose colours name slots again.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/drawingml_color_scheme.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::MakeColor;
using ooxml_testing::OoxmlTest;
using ooxml_testing::Parse;
using ooxml_testing::Rgb;

using ColorSchemeTest = OoxmlTest;

// A scheme read from the children of `clrScheme`, as the theme hands them on.
struct SchemeReader : ooxml_testing::Into {
    SchemeReader() : Into(&scheme) {}
    BCOfficeXColorSchemeAtom scheme{nullptr};
};

// Every slot but folHlink, each a colour of its own; lt1 and dk1 as system colours.
const char* const kScheme =
    "<a:clrScheme xmlns:a='urn:a' name='t'>"
    "<a:dk1><a:sysClr val='windowText' lastClr='010101'/></a:dk1>"
    "<a:lt1><a:sysClr val='window' lastClr='FEFEFE'/></a:lt1>"
    "<a:dk2><a:srgbClr val='000003'/></a:dk2><a:lt2><a:srgbClr val='000002'/></a:lt2>"
    "<a:accent1><a:srgbClr val='000004'/></a:accent1><a:accent2><a:srgbClr val='000005'/></a:accent2>"
    "<a:accent3><a:srgbClr val='000006'/></a:accent3><a:accent4><a:srgbClr val='000007'/></a:accent4>"
    "<a:accent5><a:srgbClr val='000008'/></a:accent5><a:accent6><a:srgbClr val='000009'/></a:accent6>"
    "<a:hlink><a:srgbClr val='00000A'/></a:hlink><a:extLst><a:dk1><a:srgbClr val='FF0000'/></a:dk1></a:extLst>"
    "</a:clrScheme>";

Rgb SchemeColor(BCOfficeXColorSchemeAtom& scheme, const char* name, const FennikOfficexColorMap* map = nullptr,
                int* result = nullptr)
{
    uint8_t r = 0xAA;
    uint8_t g = 0xBB;
    uint8_t b = 0xCC;
    const int got = scheme.GetColor(name, r, g, b, map);
    if (result != nullptr) {
        *result = got;
    }
    return {r, g, b};
}

FennikOfficexColorMap MapOf(const std::string& attributes)
{
    // The attributes of a `clrMap` as expat hands them.
    struct Reader : TqCallbackBase {
        int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
        {
            FennikOfficeXSetColorMap(&map, info->element->attributes);
            return 1;
        }
        FennikOfficexColorMap map{};
    } reader;
    EXPECT_EQ(ooxml_testing::ParseInto("<a:clrMap " + attributes + "/>", &reader), 1);
    return reader.map;
}

TEST_F(ColorSchemeTest, SlotsResolveByNameAndAlias)
{
    SchemeReader reader;
    ASSERT_EQ(Parse(kScheme, &reader), 1);
    struct Row {
        const char* name;
        Rgb expected;
        int result;
    };
    const Row rows[] = {
        {"lt1", {0xFE, 0xFE, 0xFE}, 1},
        {"bg1", {0xFE, 0xFE, 0xFE}, 1},
        {"dk1", {1, 1, 1}, 1},
        {"tx1", {1, 1, 1}, 1},
        {"lt2", {0, 0, 2}, 1},
        {"bg2", {0, 0, 2}, 1},
        {"dk2", {0, 0, 3}, 1},
        {"tx2", {0, 0, 3}, 1},
        {"accent1", {0, 0, 4}, 1},
        {"accent6", {0, 0, 9}, 1},
        {"hlink", {0, 0, 10}, 1},
        {"folHlink", {0xAA, 0xBB, 0xCC}, 0},
        {"phClr", {0xAA, 0xBB, 0xCC}, 0},
        {"accent7", {0xAA, 0xBB, 0xCC}, 0},
        {"Accent1", {0xAA, 0xBB, 0xCC}, 0},
    };
    for (const Row& row : rows) {
        int result = -1;
        EXPECT_EQ(SchemeColor(reader.scheme, row.name, nullptr, &result), row.expected) << row.name;
        EXPECT_EQ(result, row.result) << row.name;
    }
    for (int index : {-1, 11, 12, 1000}) {
        uint8_t r = 7;
        uint8_t g = 8;
        uint8_t b = 9;
        reader.scheme.GetXlsxThemeColor(index, r, g, b);
        EXPECT_EQ((Rgb{r, g, b}), (Rgb{7, 8, 9})) << "index " << index << " leaves the bytes";
    }
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    reader.scheme.GetXlsxThemeColor(4, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{0, 0, 4}));
}

TEST_F(ColorSchemeTest, AMapRenamesSlotsBeforeTheFixedNames)
{
    SchemeReader reader;
    ASSERT_EQ(Parse(kScheme, &reader), 1);
    const FennikOfficexColorMap swapped = MapOf("bg1='dk1' tx1='lt1' bg2='lt2' tx2='dk2' accent1='accent2'");
    EXPECT_EQ(SchemeColor(reader.scheme, "tx1", &swapped), (Rgb{0xFE, 0xFE, 0xFE})) << "mapped to lt1";
    EXPECT_EQ(SchemeColor(reader.scheme, "bg1", &swapped), (Rgb{1, 1, 1})) << "mapped to dk1";
    EXPECT_EQ(SchemeColor(reader.scheme, "accent1", &swapped), (Rgb{0, 0, 5})) << "mapped to accent2";
    EXPECT_EQ(SchemeColor(reader.scheme, "accent3", &swapped), (Rgb{0, 0, 6})) << "not in the map";
    EXPECT_EQ(SchemeColor(reader.scheme, "tx1"), (Rgb{1, 1, 1})) << "no map: tx1 is dk1";
    const FennikOfficexColorMap toEmpty = MapOf("tx1='folHlink'");
    int result = 0;
    EXPECT_EQ(SchemeColor(reader.scheme, "tx1", &toEmpty, &result), (Rgb{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(result, 1) << "a map entry that matched answers 1 even for an empty slot";
}

TEST_F(ColorSchemeTest, ColorMapsKeepTwelveEntriesAndCutLongNames)
{
    const std::string longName(40, 'n');
    std::string attributes = longName + "='accent3' ";
    for (int i = 1; i < 13; ++i) {
        attributes += "x" + std::to_string(i) + "='lt2' ";
    }
    const FennikOfficexColorMap map = MapOf(attributes + "odd='unknown'");
    EXPECT_EQ(std::string(map.entries[0].name), longName.substr(0, 31));
    EXPECT_EQ(map.entries[0].slot, 6);
    EXPECT_EQ(std::string(map.entries[11].name), "x11");
    EXPECT_EQ(map.entries[11].slot, 2);
    const FennikOfficexColorMap usual = MapOf(
        "bg1='lt1' tx1='dk1' bg2='lt2' tx2='dk2' accent1='accent1' accent2='accent2' accent3='accent3' "
        "accent4='accent4' accent5='accent5' accent6='accent6' hlink='hlink' folHlink='folHlink'");
    const int slots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(usual.entries[i].slot, slots[i]) << usual.entries[i].name;
    }
    EXPECT_EQ(MapOf("tx1='tx2'").entries[0].slot, 0) << "a value that is no slot element gives 0";
    FennikOfficexColorMap copy{};
    FennikOfficeXCopyColorMap(&copy, &usual);
    EXPECT_EQ(std::string(copy.entries[10].name), "hlink");
    EXPECT_EQ(copy.entries[10].slot, 10);
}

TEST_F(ColorSchemeTest, SchemeColorsApplyTheirTransformsToTheSlot)
{
    SchemeReader reader;
    ASSERT_EQ(
        Parse("<a:clrScheme xmlns:a='urn:a'><a:accent1><a:srgbClr val='000000'/></a:accent1></a:clrScheme>", &reader),
        1);
    auto tinted = MakeColor("<a:schemeClr val='accent1'><a:tint val='50000'/></a:schemeClr>");
    uint8_t r = 9;
    uint8_t g = 9;
    uint8_t b = 9;
    EXPECT_EQ(tinted->GetColor(r, g, b, &reader.scheme, nullptr), 1);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{127, 127, 127}));
    EXPECT_FALSE(tinted->UseStyleColor());

    r = g = b = 9;
    EXPECT_EQ(tinted->GetColor(r, g, b, nullptr, nullptr), 1);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{9, 9, 9})) << "without a scheme neither base nor transforms";

    auto placeholder = MakeColor("<a:schemeClr val='phClr'><a:shade val='50000'/></a:schemeClr>");
    EXPECT_TRUE(placeholder->UseStyleColor());
    r = g = b = 200;
    placeholder->GetColor(r, g, b, &reader.scheme, nullptr);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{100, 100, 100})) << "the style colour the caller preset, shaded";
    EXPECT_FALSE(MakeColor("<a:srgbClr val='phClr'/>")->UseStyleColor());
    EXPECT_FALSE(MakeColor("<a:schemeClr val='phclr'/>")->UseStyleColor());
}

// A slot whose colour names a slot (itself, or round a ring of slots) once recursed until
// the stack ran out: it resolves no deeper than the scheme has slots.
TEST_F(ColorSchemeTest, SlotsNamingSlotsEndTheirLookup)
{
    struct Row {
        const char* scheme;
        Rgb expected;  // the caller's bytes, or the colour at the end of the chain
        bool shaded;   // the ring darkens them on its way back: only "no brighter" is promised
    };
    const Row rows[] = {
        {"<a:accent1><a:schemeClr val='accent1'/></a:accent1>", {0xAA, 0xBB, 0xCC}, false},
        {"<a:accent1><a:schemeClr val='accent2'/></a:accent1><a:accent2><a:schemeClr val='accent1'>"
         "<a:shade val='99000'/></a:schemeClr></a:accent2>",
         {0xAA, 0xBB, 0xCC},
         true},
        {"<a:accent1><a:schemeClr val='dk1'/></a:accent1><a:dk1><a:srgbClr val='102030'/></a:dk1>",
         {0x10, 0x20, 0x30},
         false},
    };
    const FennikOfficexColorMap map = MapOf("accent1='accent1' accent2='accent2'");
    for (const Row& row : rows) {
        SchemeReader reader;
        ASSERT_EQ(Parse(std::string("<a:clrScheme xmlns:a='urn:a'>") + row.scheme + "</a:clrScheme>", &reader), 1);
        for (const FennikOfficexColorMap* through : {static_cast<const FennikOfficexColorMap*>(nullptr), &map}) {
            const Rgb got = SchemeColor(reader.scheme, "accent1", through);
            if (row.shaded) {
                EXPECT_TRUE(got.r < row.expected.r && got.g < row.expected.g && got.b < row.expected.b)
                    << row.scheme << " gave " << got;
            } else {
                EXPECT_EQ(got, row.expected) << row.scheme;
            }
        }
    }
}

TEST_F(ColorSchemeTest, ExtraSchemesShareOneSchemeAndKeepTheirMap)
{
    struct Reader : TqCallbackBase {
        int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
        {
            info->handler = &extra;
            return 1;
        }
        BCOfficeXExtraColorSchemeAtom extra{nullptr};
    } reader;
    ASSERT_EQ(Parse("<a:extraClrSchemeLst xmlns:a='urn:a'>"
                    "<a:extraClrScheme><a:clrScheme><a:accent1><a:srgbClr val='111111'/></a:accent1></a:clrScheme>"
                    "<a:clrMap bg1='dk1' tx1='lt1'/></a:extraClrScheme>"
                    "<a:extraClrScheme><a:clrScheme><a:accent2><a:srgbClr val='222222'/></a:accent2></a:clrScheme>"
                    "<a:other><a:clrScheme/></a:other></a:extraClrScheme></a:extraClrSchemeLst>",
                    &reader),
              1);
    ASSERT_NE(reader.extra.scheme, nullptr);
    EXPECT_EQ(SchemeColor(*reader.extra.scheme, "accent1"), (Rgb{0x11, 0x11, 0x11}));
    EXPECT_EQ(SchemeColor(*reader.extra.scheme, "accent2"), (Rgb{0x22, 0x22, 0x22}));
    EXPECT_EQ(std::string(reader.extra.scheme->colorMap.entries[1].name), "tx1");
    EXPECT_EQ(reader.extra.scheme->colorMap.entries[1].slot, 0);
}

}  // namespace
