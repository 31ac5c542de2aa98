// Effects as the factory makes them and the lists the effect style puts them in: a
// theme's effect styles into one list, shadows with their colours, codes of presets and
// alignments, containers that take only lists, and duotones of more than two colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_effect_types.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::ParseInto;
using ooxml_testing::Rgb;

using DrawingmlEffectTest = OoxmlTest;

template <class Effect>
const Effect* OneEffect(BCOfficeXEffectStyle& style, const std::string& effect)
{
    EXPECT_EQ(ParseInto("<a:effectLst>" + effect + "</a:effectLst>", &style), 1) << effect;
    EXPECT_EQ(style.effects.size(), 1u) << effect;
    return dynamic_cast<const Effect*>(style.GetEffectType(0));
}

TEST_F(DrawingmlEffectTest, ThemeEffectStylesEachKeepTheirOwnList)
{
    BCOfficeXEffectStyle style(nullptr);
    ASSERT_EQ(ParseInto("<a:effectStyle><a:effectLst><a:outerShdw blurRad='1'/></a:effectLst></a:effectStyle>"
                        "<a:effectStyle><a:effectLst/></a:effectStyle>"
                        "<a:effectStyle><a:effectLst><a:outerShdw blurRad='2'/></a:effectLst></a:effectStyle>"
                        "<a:effectStyle><a:effectLst><a:outerShdw blurRad='3'/><a:outerShdw blurRad='4'/>"
                        "</a:effectLst><a:scene3d><a:camera prst='orthographicFront'/></a:scene3d>"
                        "<a:sp3d><a:bevelT w='63500'/></a:sp3d></a:effectStyle><a:other><a:glow/></a:other>",
                        &style),
              1);
    // What a style reference names: the n-th effect style, however many effects those
    // before it hold.
    ASSERT_EQ(style.styleEffects.size(), 4u);
    const std::vector<std::vector<int>> radii = {{1}, {}, {2}, {3, 4}};
    for (int n = 0; n < 4; ++n) {
        const BCOfficeXEffectList* effects = style.GetStyleEffects(n);
        ASSERT_NE(effects, nullptr) << n;
        ASSERT_EQ(effects->size(), radii[n].size()) << n;
        for (size_t i = 0; i < effects->size(); ++i) {
            const auto* shadow = dynamic_cast<const BCOfficeXEffectType_outerShdw*>((*effects)[i].get());
            ASSERT_NE(shadow, nullptr) << n << " " << i;
            EXPECT_EQ(shadow->blurRadius, radii[n][i]);
        }
    }
    EXPECT_EQ(style.GetStyleEffects(4), nullptr);
    EXPECT_EQ(style.GetStyleEffects(-1), nullptr);
    // All of them in document order.
    for (int i = 0; i < 4; ++i) {
        const auto* shadow = dynamic_cast<const BCOfficeXEffectType_outerShdw*>(style.GetStyleEffectType(i));
        ASSERT_NE(shadow, nullptr) << i;
        EXPECT_EQ(shadow->blurRadius, i + 1);
    }
    EXPECT_EQ(style.GetStyleEffectType(4), nullptr);
    EXPECT_EQ(style.GetStyleEffectType(-1), nullptr);
    EXPECT_TRUE(style.effects.empty());
    EXPECT_TRUE(style.graphEffects.empty());
}

TEST_F(DrawingmlEffectTest, ListAndGraphKeepApart)
{
    BCOfficeXEffectStyle style(nullptr);
    ASSERT_EQ(ParseInto("<a:effectLst><a:glow rad='5'/><a:softEdge rad='6'/></a:effectLst>"
                        "<a:effectDag><a:blur rad='7' grow='1'/></a:effectDag>",
                        &style),
              1);
    ASSERT_EQ(style.effects.size(), 2u);
    ASSERT_EQ(style.graphEffects.size(), 1u);
    EXPECT_EQ(style.effects[1]->kind, BCOfficeXEffectType_softEdge::kKind);
    const auto* blur = dynamic_cast<const BCOfficeXEffectType_blur*>(style.graphEffects[0].get());
    EXPECT_EQ(blur->radius, 7);
    EXPECT_EQ(blur->grow, 1);
}

TEST_F(DrawingmlEffectTest, AnOuterShadowKeepsItsValuesAndColour)
{
    BCOfficeXEffectStyle style(nullptr);
    const auto* s = OneEffect<BCOfficeXEffectType_outerShdw>(
        style,
        "<a:outerShdw blurRad='40000' dist='23000' dir='5400000' rotWithShape='0' algn='tl' kx='-60000' "
        "sx='90000' sy='-100000'><a:srgbClr val='000000'><a:alpha val='35000'/></a:srgbClr></a:outerShdw>");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->blurRadius, 40000);
    EXPECT_EQ(s->distance, 23000);
    EXPECT_EQ(s->direction, 90);
    EXPECT_EQ(s->rotWithShape, 0);
    EXPECT_EQ(s->alignment, 7);
    EXPECT_EQ(s->kx, -60000);
    EXPECT_EQ(s->sx, 90000);
    EXPECT_EQ(s->sy, -100000);
    uint8_t r = 9;
    uint8_t g = 9;
    uint8_t b = 9;
    auto& colour = const_cast<BCOfficeXSolidFillStyle&>(s->color);
    EXPECT_EQ(colour.GetColor(r, g, b, nullptr, nullptr), 1);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{0, 0, 0}));
    EXPECT_EQ(colour.GetSemiTransparent(), 89);
}

TEST_F(DrawingmlEffectTest, CodesOfAlignmentsAndPresetShadows)
{
    struct Row {
        const char* value;
        int code;
    };
    const Row alignments[] = {{"b", 0}, {"bl", 1}, {"br", 2}, {"ctr", 3}, {"l", 4}, {"r", 5},
                              {"t", 6}, {"tl", 7}, {"tr", 8}, {"", 3},    {"TL", 3}};
    for (const Row& row : alignments) {
        EXPECT_EQ(FennikOfficeXGetRCAlign(row.value), row.code) << row.value;
    }
    EXPECT_EQ(FennikOfficeXGetRCAlign(nullptr), 3);
    const Row presets[] = {{"shdw1", 0},   {"shdw13", 12}, {"shdw14", 13}, {"shdw15", 14},
                           {"shdw19", 18}, {"shdw20", 13}, {"shdw0", 13},  {"", 13}};
    for (const Row& row : presets) {
        BCOfficeXEffectStyle style(nullptr);
        const auto* s =
            OneEffect<BCOfficeXEffectType_prstShdw>(style, std::string("<a:prstShdw prst='") + row.value + "'/>");
        ASSERT_NE(s, nullptr) << row.value;
        EXPECT_EQ(s->preset, row.code) << row.value;
    }
}

TEST_F(DrawingmlEffectTest, ValuesKeepTheirUnits)
{
    BCOfficeXEffectStyle xfrmStyle(nullptr);
    const auto* x = OneEffect<BCOfficeXEffectType_xfrm>(xfrmStyle, "<a:xfrm sx='50000' sy='70000' tx='-12700'/>");
    EXPECT_EQ(x->sx, 50000);
    EXPECT_EQ(x->sy, 70000);
    EXPECT_EQ(x->tx, -12700);
    BCOfficeXEffectStyle lumStyle(nullptr);
    const auto* l = OneEffect<BCOfficeXEffectType_lum>(lumStyle, "<a:lum bright='25000' contrast='-40000'/>");
    EXPECT_EQ(l->brightness, 25);
    EXPECT_EQ(l->contrast, -40);
    BCOfficeXEffectStyle reflectionStyle(nullptr);
    const auto* f = OneEffect<BCOfficeXEffectType_reflection>(
        reflectionStyle,
        "<a:reflection blurRad='6350' stA='52000' endA='300' endPos='35000' dir='5400000' "
        "fadeDir='5400000' sy='-100000' algn='bl' rotWithShape='1'/>");
    EXPECT_EQ(f->startAlpha, 52000);
    EXPECT_EQ(f->endPosition, 35000);
    EXPECT_EQ(f->direction, 90);
    EXPECT_EQ(f->fadeDirection, 5400000) << "as written";
    EXPECT_EQ(f->alignment, 1);
    BCOfficeXEffectStyle blendStyle(nullptr);
    const auto* bl = OneEffect<BCOfficeXEffectType_blend>(blendStyle, "<a:blend blend='screen'/>");
    EXPECT_EQ(bl->blendMode, 4);
    BCOfficeXEffectStyle contStyle(nullptr);
    const auto* c = OneEffect<BCOfficeXEffectType_cont>(contStyle, "<a:cont type='tree' name='n'/>");
    EXPECT_EQ(c->type, 1);
    EXPECT_EQ(c->name, "n");
    BCOfficeXEffectStyle overlayStyle(nullptr);
    const auto* o = OneEffect<BCOfficeXEffectType_fillOverlay>(
        overlayStyle, "<a:fillOverlay blend='mult'><a:noFill/><a:solidFill/></a:fillOverlay>");
    EXPECT_EQ(o->blendMode, 2);
    ASSERT_EQ(o->fills.fills.size(), 2u);
    EXPECT_TRUE(o->fills.IsNoFill(0));
}

TEST_F(DrawingmlEffectTest, ContainersTakeOnlyEffectLists)
{
    BCOfficeXEffectStyle style(nullptr);
    const auto* m = OneEffect<BCOfficeXEffectType_alphaMod>(
        style, "<a:alphaMod><a:cont><a:alphaModFix amt='1'/></a:cont></a:alphaMod>");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->container.effects.empty());
    EXPECT_TRUE(m->container.styleEffects.empty());
    BCOfficeXEffectStyle listed(nullptr);
    const auto* withList = OneEffect<BCOfficeXEffectType_alphaMod>(
        listed, "<a:alphaMod><a:effectLst><a:alphaModFix amt='1'/></a:effectLst></a:alphaMod>");
    EXPECT_EQ(withList->container.effects.size(), 1u);
}

TEST_F(DrawingmlEffectTest, DuotoneKeepsTwoColoursAndColourChangeItsPair)
{
    BCOfficeXEffectStyle style(nullptr);
    const auto* d =
        OneEffect<BCOfficeXEffectType_duotone>(style,
                                               "<a:duotone><a:srgbClr val='010101'/><a:bogus/><a:prstClr val='red'/>"
                                               "<a:srgbClr val='030303'><a:tint val='1'/></a:srgbClr></a:duotone>");
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->first, nullptr);
    ASSERT_NE(d->second, nullptr);
    EXPECT_EQ(d->first->red, 1);
    EXPECT_EQ(d->second->value, "red");
    EXPECT_TRUE(d->first->transforms.empty() && d->second->transforms.empty());
    BCOfficeXEffectStyle changeStyle(nullptr);
    const auto* c = OneEffect<BCOfficeXEffectType_clrChange>(
        changeStyle,
        "<a:clrChange useA='1'><a:clrFrom><a:srgbClr val='FFFFFF'/></a:clrFrom>"
        "<a:clrTo><a:srgbClr val='000000'><a:alpha val='0'/></a:srgbClr></a:clrTo><a:x/></a:clrChange>");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->useAlpha, 1);
    ASSERT_NE(c->colorFrom.color, nullptr);
    ASSERT_NE(c->colorTo.color, nullptr);
    EXPECT_EQ(c->colorFrom.color->red, 255);
    EXPECT_EQ(c->colorTo.color->transforms.size(), 1u);
}

TEST_F(DrawingmlEffectTest, EveryEffectElementMakesItsKind)
{
    const char* const names[] = {"alphaBiLevel", "alphaCeiling", "alphaFloor", "alphaInv", "alphaMod", "alphaModFix",
                                 "alphaOutset",  "alphaRepl",    "biLevel",    "blend",    "blur",     "clrChange",
                                 "clrRepl",      "cont",         "duotone",    "effect",   "fill",     "fillOverlay",
                                 "glow",         "grayscl",      "hsl",        "lum",      "relOff",   "innerShdw",
                                 "outerShdw",    "prstShdw",     "reflection", "softEdge", "tint",     "xfrm"};
    std::string all;
    for (const char* name : names) {
        all += std::string("<a:") + name + "/>";
    }
    BCOfficeXEffectStyle style(nullptr);
    ASSERT_EQ(ParseInto("<a:effectLst>" + all + "<a:scene3d/><a:alphaModfix/></a:effectLst>", &style), 1);
    ASSERT_EQ(style.effects.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(style.effects[static_cast<size_t>(i)]->kind, i + 1) << names[i];
    }
}

}  // namespace
