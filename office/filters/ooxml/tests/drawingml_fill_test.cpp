// Fills as the factory makes them: gradients reduced to the slide model's shading style,
// patterns by preset, picture fills' rectangles, tiles and opacity, and fill lists where
// `noFill` takes no place.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/drawingml_effect_types.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::ParseInto;
using ooxml_testing::Rgb;

using DrawingmlFillTest = OoxmlTest;

// The one fill a list makes of `xml`.
template <class Fill>
const Fill* OneFill(BCOfficeXFillStyleList& list, const std::string& xml)
{
    EXPECT_EQ(ParseInto(xml, &list), 1) << xml;
    EXPECT_EQ(list.fills.size(), 1u) << xml;
    return list.fills.empty() ? nullptr : dynamic_cast<const Fill*>(list.fills.front().get());
}

TEST_F(DrawingmlFillTest, GradientsGiveTheirShadingStyle)
{
    struct Row {
        const char* inside;
        int angle;
        int style;
        int variant;
    };
    const Row rows[] = {
        {"<a:lin ang='5400000' scaled='1'/>", 90, 1, 4},
        {"", -1, 2, 3},
        {"<a:lin ang='2700000'/>", 45, 3, 3},
        {"<a:lin ang='8100000'/>", 135, 4, 3},
        {"<a:lin ang='16200000'/>", 270, 1, 4},
        {"<a:lin ang='21540000'/>", 359, 2, 3},
        {"<a:path path='circle'><a:fillToRect l='50000' t='50000' r='50000' b='50000'/></a:path>", -1, 6, 1},
        {"<a:path path='circle'><a:fillToRect l='100000' t='100000' r='0' b='0'/></a:path>", -1, 3, 2},
        {"<a:path path='rect'><a:fillToRect l='0' t='100000' r='100000' b='0'/></a:path>", -1, 4, 1},
        {"<a:path path='rect'><a:fillToRect l='100000' t='0' r='0' b='100000'/></a:path>", -1, 4, 2},
        {"<a:path path='rect'><a:fillToRect r='100000' b='100000'/></a:path>", -1, 3, 1},
        {"<a:path path='rect'><a:fillToRect l='1000'/></a:path>", -1, 1, 1},
        // A corner's shade over a tile of its own is the corner style; on a circle it is not.
        {"<a:path path='rect'><a:fillToRect r='100000' b='100000'/></a:path><a:tileRect/>", -1, 5, 1},
        {"<a:path path='rect'><a:fillToRect l='100000' b='100000'/></a:path><a:tileRect/>", -1, 5, 2},
        {"<a:path path='rect'><a:fillToRect t='100000' r='100000'/></a:path><a:tileRect/>", -1, 5, 3},
        {"<a:path path='rect'><a:fillToRect l='100000' t='100000'/></a:path><a:tileRect r='-100000'/>", -1, 5, 4},
        {"<a:path path='circle'><a:fillToRect l='100000' t='100000'/></a:path><a:tileRect/>", -1, 3, 2},
        {"<a:path path='rect'><a:fillToRect l='50000' t='50000' r='50000' b='50000'/></a:path><a:tileRect/>", -1, 6, 1},
        {"<a:path path='shape'/>", -1, 6, 1},
        {"<a:path path='spiral'/>", -1, 2, 3},
    };
    for (const Row& row : rows) {
        BCOfficeXFillStyleList list(nullptr);
        const auto* g = OneFill<BCOfficeXGradientFillStyle>(
            list, std::string("<a:gradFill flip='xy' rotWithShape='1'><a:gsLst><a:gs pos='0'><a:srgbClr "
                              "val='FF0000'/></a:gs><a:gs pos='100000'><a:srgbClr val='0000FF'/></a:gs>"
                              "</a:gsLst>") +
                      row.inside + "</a:gradFill>");
        ASSERT_NE(g, nullptr) << row.inside;
        int style = 0;
        int variant = 0;
        g->GetShadingStyleAndVariantType(style, variant);
        EXPECT_EQ(g->angle, row.angle) << row.inside;
        EXPECT_EQ(style, row.style) << row.inside;
        EXPECT_EQ(variant, row.variant) << row.inside;
        EXPECT_EQ(g->flip, 2);
        EXPECT_EQ(g->rotWithShape, 1);
        ASSERT_EQ(g->stops.size(), 2u);
        EXPECT_EQ(g->stops[1]->position, 100);
    }
}

TEST_F(DrawingmlFillTest, GradientOpacityIsTheFirstStops)
{
    BCOfficeXFillStyleList empty(nullptr);
    EXPECT_EQ(OneFill<BCOfficeXGradientFillStyle>(empty, "<a:gradFill/>")->GetSemiTransparent(), 255);
    BCOfficeXFillStyleList stops(nullptr);
    const auto* g = OneFill<BCOfficeXGradientFillStyle>(
        stops,
        "<a:gradFill><a:gsLst><a:gs pos='0'><a:srgbClr val='FF0000'><a:alpha val='50000'/></a:srgbClr></a:gs>"
        "<a:gs pos='100000'><a:schemeClr val='phClr'/></a:gs></a:gsLst>"
        "<a:tileRect l='-10000' r='20000'/></a:gradFill>");
    // The stop colours resolve when asked: the opacity is that of the last resolution.
    uint8_t r = 0;
    uint8_t gr = 0;
    uint8_t b = 0;
    const_cast<BCOfficeXSolidFillStyle&>(g->stops[0]->holder).GetColor(r, gr, b, nullptr, nullptr);
    EXPECT_EQ(g->GetSemiTransparent(), 127);
    EXPECT_TRUE(g->UseStyleColor()) << "a placeholder stop";
    EXPECT_EQ(g->tileRect.left, -10);
    EXPECT_EQ(g->tileRect.right, 20);
}

TEST_F(DrawingmlFillTest, PatternsByPresetWithTheirColours)
{
    struct Row {
        const char* prst;
        int index;
    };
    const Row rows[] = {{"diagCross", 20}, {"cross", 20},  {"smGrid", 20},    {"pct5", 1},
                        {"pct60", 26},     {"sphere", 54}, {"horz", 16},      {"ltHorz", 16},
                        {"upDiag", 19},    {"pct15", -1},  {"DiagCross", -1}, {"", -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(FennikGetPatternIndex(row.prst), row.index) << row.prst;
    }
    BCOfficeXFillStyleList list(nullptr);
    auto* p = const_cast<BCOfficeXPattFillStyle*>(OneFill<BCOfficeXPattFillStyle>(
        list,
        "<a:pattFill prst='pct25'><a:fgClr><a:srgbClr val='102030'/></a:fgClr><a:bgClr><a:schemeClr "
        "val='phClr'/></a:bgClr><a:extLst/></a:pattFill>"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pattern, 4);
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    EXPECT_EQ(p->GetColor(r, g, b, nullptr, nullptr), 1);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{0x10, 0x20, 0x30}));
    EXPECT_TRUE(p->UseStyleColor()) << "the background is the placeholder";
    BCOfficeXFillStyleList bare(nullptr);
    auto* none = const_cast<BCOfficeXPattFillStyle*>(OneFill<BCOfficeXPattFillStyle>(bare, "<a:pattFill/>"));
    EXPECT_EQ(none->pattern, -1);
    r = 5;
    EXPECT_EQ(none->GetColor(r, g, b, nullptr, nullptr), 0);
    EXPECT_EQ(none->GetBgColor(r, g, b, nullptr, nullptr), 0);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(none->GetSemiTransparent(), 255);
}

TEST_F(DrawingmlFillTest, PictureFillsKeepWhatTheirChildrenSay)
{
    struct Row {
        const char* inside;
        uint8_t fullStretch;
        double srcLeft;
        uint8_t opacity;
    };
    const Row rows[] = {
        {"<a:stretch><a:fillRect/></a:stretch>", 1, 0, 255},
        {"<a:stretch><a:fillRect l='10000'/></a:stretch>", 0, 0, 255},
        {"<a:srcRect l='25000'/>", 0, 0.25, 255},
        {"<a:srcRect l='0' t='0' r='0' b='0'/>", 0, 0, 255},
        {"<a:blip r:embed='rId7'><a:alphaModFix amt='50000'/><a:extLst/></a:blip>", 0, 0, 127},
        {"<a:blip r:embed='rId7'><a:alphaModFix amt='50000'/><a:grayscl/></a:blip>", 0, 0, 255},
        {"<a:blip r:embed='rId7'><a:alphaModFix amt='250000'/></a:blip>", 0, 0, 255},
        {"<a:blip r:embed='rId7'><a:alphaModFix amt='-50000'/></a:blip>", 0, 0, 0},
    };
    for (const Row& row : rows) {
        BCOfficeXFillStyleList list(nullptr);
        const auto* p =
            OneFill<BCOfficeXBlipFillStyle>(list, std::string("<a:blipFill rotWithShape='1'>") + row.inside +
                                                      "<a:unknown><a:blip r:embed='rId9'/></a:unknown></a:blipFill>");
        ASSERT_NE(p, nullptr) << row.inside;
        EXPECT_EQ(p->fullStretch, row.fullStretch) << row.inside;
        EXPECT_DOUBLE_EQ(p->srcLeft, row.srcLeft) << row.inside;
        EXPECT_EQ(p->GetSemiTransparent(), row.opacity) << row.inside;
        EXPECT_EQ(p->rotWithShape, 1);
        EXPECT_NE(p->relationshipId, "rId9") << "a blip below an unknown child is skipped";
    }
    BCOfficeXFillStyleList list(nullptr);
    const auto* tiled = OneFill<BCOfficeXBlipFillStyle>(
        list,
        "<a:blipFill><a:blip r:embed='rId3'/><a:tile algn='ctrLongerThanSeven' flip='xy' sx='50000' "
        "ty='-7'/></a:blipFill>");
    ASSERT_NE(tiled->tile, nullptr);
    EXPECT_EQ(std::string(tiled->tile->align), "ctrLong");
    EXPECT_EQ(std::string(tiled->tile->flip), "xy");
    EXPECT_EQ(tiled->tile->sx, 50000);
    EXPECT_EQ(tiled->tile->ty, -7);
    EXPECT_EQ(tiled->relationshipId, "rId3");
}

TEST_F(DrawingmlFillTest, ListsHoldTheFillsMadeAndNoFillsInTheirPlaces)
{
    BCOfficeXFillStyleList list(nullptr);
    ASSERT_EQ(ParseInto("<a:noFill/><a:solidFill><a:srgbClr val='010203'/></a:solidFill><a:bogusFill/>"
                        "<a:grpFill/><a:noFill><a:solidFill/></a:noFill><a:pattFill prst='cross'/>"
                        "<a:solidFill><a:tint/></a:solidFill>",
                        &list),
              1);
    // A style reference counts the no-fill entries: the unknown takes no place.
    ASSERT_EQ(list.fills.size(), 6u);
    EXPECT_TRUE(list.IsNoFill(0));
    EXPECT_EQ(list.GetFillStyle(0), nullptr);
    EXPECT_EQ(list.GetFillStyle(1)->kind, BCOfficeXFillStyle::kSolid);
    EXPECT_EQ(list.GetFillStyle(2)->kind, BCOfficeXFillStyle::kGroup);
    EXPECT_TRUE(list.IsNoFill(3)) << "its children are not read";
    EXPECT_EQ(list.GetFillStyle(4)->kind, BCOfficeXFillStyle::kPattern);
    for (const int index : {1, 2, 4, 5, 6, -1}) {
        EXPECT_FALSE(list.IsNoFill(index)) << index;
    }
    EXPECT_EQ(list.GetFillStyle(6), nullptr);
    EXPECT_EQ(list.GetFillStyle(-1), nullptr);
    const auto* noColour = dynamic_cast<BCOfficeXSolidFillStyle*>(list.GetFillStyle(5));
    ASSERT_NE(noColour, nullptr);
    EXPECT_EQ(noColour->color, nullptr) << "a child that is no colour leaves the fill without one";
    uint8_t r = 4;
    uint8_t g = 5;
    uint8_t b = 6;
    EXPECT_EQ(list.GetFillStyle(2)->GetColor(r, g, b, nullptr, nullptr), 0);
    EXPECT_EQ(list.GetFillStyle(1)->GetColor(r, g, b, nullptr, nullptr), 1);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{1, 2, 3}));
}

}  // namespace
