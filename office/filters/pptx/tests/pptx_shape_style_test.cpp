// Shape styles of PPTX shapes resolved into the slide model: own fills and lines against
// the style references of "p:style" into a small theme, theme colours through the page's
// colour map, gradients, patterns, arrowheads, shadows and the anchor's turn and flips.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ooxml/drawingml_effect_types.h"
#include "pptx/pptx_importer.h"
#include "pptx_model_fixture.h"

namespace {

using pptx_testing::MakeShapes;
using pptx_testing::MakeTheme;
using pptx_testing::PptxModelTest;

const char kTheme[] = R"(<a:theme><a:themeElements>
<a:clrScheme name='t'>
 <a:dk1><a:srgbClr val='000000'/></a:dk1><a:lt1><a:srgbClr val='FFFFFF'/></a:lt1>
 <a:dk2><a:srgbClr val='1F497D'/></a:dk2><a:lt2><a:srgbClr val='EEECE1'/></a:lt2>
 <a:accent1><a:srgbClr val='4F81BD'/></a:accent1><a:accent2><a:srgbClr val='C0504D'/></a:accent2>
 <a:accent3><a:srgbClr val='9BBB59'/></a:accent3><a:accent4><a:srgbClr val='8064A2'/></a:accent4>
 <a:accent5><a:srgbClr val='4BACC6'/></a:accent5><a:accent6><a:srgbClr val='F79646'/></a:accent6>
 <a:hlink><a:srgbClr val='0000FF'/></a:hlink><a:folHlink><a:srgbClr val='800080'/></a:folHlink>
</a:clrScheme>
<a:fmtScheme name='t'>
 <a:fillStyleLst>
  <a:solidFill><a:schemeClr val='phClr'/></a:solidFill>
  <a:gradFill><a:gsLst><a:gs pos='0'><a:schemeClr val='phClr'/></a:gs><a:gs pos='100000'><a:srgbClr val='FFFFFF'/></a:gs></a:gsLst><a:lin ang='5400000'/></a:gradFill>
  <a:solidFill><a:srgbClr val='112233'/></a:solidFill>
  <a:noFill/>
  <a:solidFill><a:srgbClr val='445566'/></a:solidFill>
 </a:fillStyleLst>
 <a:lnStyleLst>
  <a:ln w='6350'><a:solidFill><a:schemeClr val='phClr'/></a:solidFill></a:ln>
  <a:ln w='25400' cmpd='dbl'><a:solidFill><a:srgbClr val='445566'/></a:solidFill><a:prstDash val='dash'/><a:headEnd type='triangle'/></a:ln>
  <a:ln><a:noFill/></a:ln>
 </a:lnStyleLst>
 <a:effectStyleLst>
  <a:effectStyle><a:effectLst/></a:effectStyle>
  <a:effectStyle><a:effectLst><a:outerShdw dist='38100' dir='5400000'><a:srgbClr val='000000'><a:alpha val='40000'/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle>
  <a:effectStyle><a:effectLst><a:glow rad='1'><a:srgbClr val='FF0000'/></a:glow><a:outerShdw dist='38100' dir='10800000'><a:srgbClr val='000000'/></a:outerShdw></a:effectLst></a:effectStyle>
 </a:effectStyleLst>
 <a:bgFillStyleLst>
  <a:solidFill><a:srgbClr val='00FF00'/></a:solidFill>
  <a:solidFill><a:schemeClr val='phClr'/></a:solidFill>
 </a:bgFillStyleLst>
</a:fmtScheme></a:themeElements></a:theme>)";

uint32_t Rgb(uint32_t rrggbb) { return (rrggbb >> 16) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16; }

class ShapeStyle : public PptxModelTest {
protected:
    void SetUp() override
    {
        PptxModelTest::SetUp();
        theme = MakeTheme(kTheme);
        SetMap({"bg1",     "lt1",     "tx1",     "dk1",     "bg2",     "lt2",     "tx2",      "dk2",
                "accent1", "accent1", "accent2", "accent2", "accent3", "accent3", "accent4",  "accent4",
                "accent5", "accent5", "accent6", "accent6", "hlink",   "hlink",   "folHlink", "folHlink"});
    }
    void TearDown() override
    {
        theme.reset();
        PptxModelTest::TearDown();
    }
    // The page's colour map from `clrMap` attribute pairs.
    void SetMap(std::vector<const char*> pairs)
    {
        pairs.push_back(nullptr);
        map = FennikOfficexColorMap{};
        FennikOfficeXSetColorMap(&map, pairs.data());
    }
    // The shape of one `p:sp` with its fill and line resolved as the attribute step does.
    std::unique_ptr<QbShapeX> Resolve(const std::string& sp)
    {
        drawing = MakeShapes(sp);
        auto shape = std::make_unique<QbShapeX>();
        if (drawing->children.empty()) {
            ADD_FAILURE() << sp;
            return shape;
        }
        BCOfficeXShape& source = *drawing->children.front();
        BCOfficeXShapeProperty* property = source.GetShapeProperty();
        BCOfficeXShapeStyle* style = source.GetShapeStyle();
        BCOfficeXShapeStyleRef* fillRef = PptxStyleReference(style, kSpStyleRefFill, true);
        BCOfficeXShapeStyleRef* lineRef = PptxStyleReference(style, kSpStyleRefLine, true);
        BCOfficeXLineStyle* line = property != nullptr ? property->line : nullptr;
        if (line != nullptr || lineRef != nullptr) {
            shape->SetShapeLineStyle(line, lineRef, theme.get(), &map);
        }
        shape->SetShapeFillStyle(&slide, property != nullptr ? property->fill : nullptr, fillRef, theme.get(), &map);
        shadowSet = shape->ApplyShadowEffects(property != nullptr ? property->effects.get() : nullptr, style,
                                              PptxColorContext{theme.get(), &map});
        return shape;
    }

    std::unique_ptr<FennikDrawingCompImporter::BCOfficeXThemeX> theme;
    PptxImportManager manager{nullptr};
    QbSlideX slide{&manager, QbSlideX::Kind::kSlide, 1, 14400, 10800};
    std::unique_ptr<BCOfficeXShapeGroup> drawing;
    FennikOfficexColorMap map{};
    bool shadowSet = false;
};

std::string Styled(const std::string& spPr, const std::string& style)
{
    return "<p:sp><p:spPr>" + spPr + "</p:spPr><p:style>" + style + "</p:style></p:sp>";
}

std::string FillRef(int idx, const std::string& colour = "accent2")
{
    return "<a:fillRef idx='" + std::to_string(idx) + "'><a:schemeClr val='" + colour + "'/></a:fillRef>";
}

std::string LineRef(int idx, const std::string& colour = "accent1")
{
    return "<a:lnRef idx='" + std::to_string(idx) + "'><a:schemeClr val='" + colour + "'/></a:lnRef>";
}

TEST_F(ShapeStyle, SolidFillsComeFromTheShapeOrTheReferencedThemeFill)
{
    const struct {
        const char* name;
        std::string sp;
        uint32_t colour;  // RRGGBB
        int opacity;
    } rows[] = {
        {"own colour", Styled("<a:solidFill><a:srgbClr val='FF8000'/></a:solidFill>", FillRef(3)), 0xFF8000, 255},
        {"own colour, transparent",
         Styled("<a:solidFill><a:srgbClr val='FF8000'><a:alpha val='0'/></a:srgbClr></a:solidFill>", ""), 0xFF8000, 0},
        {"theme fill in the reference's colour", Styled("", FillRef(1)), 0xC0504D, 255},
        {"theme fill of its own colour", Styled("", FillRef(3)), 0x112233, 255},
        {"the entry after a no-fill entry keeps its place", Styled("", FillRef(5)), 0x445566, 255},
        {"own phClr: the reference decides",
         Styled("<a:solidFill><a:schemeClr val='phClr'/></a:solidFill>", FillRef(3)), 0x112233, 255},
        {"1001: first background fill", Styled("", FillRef(1001)), 0x00FF00, 255},
        {"1002: background fill in the reference's colour", Styled("", FillRef(1002, "accent6")), 0xF79646, 255},
        {"text colour through the page's map", Styled("<a:solidFill><a:schemeClr val='tx2'/></a:solidFill>", ""),
         0x1F497D, 255},
    };
    for (const auto& row : rows) {
        auto shape = Resolve(row.sp);
        ASSERT_NE(shape->fillStyle, nullptr) << row.name;
        EXPECT_EQ(shape->fillStyle->kind, kQbFillSolid) << row.name;
        EXPECT_EQ(shape->fillStyle->foreColor.ToBgr(), Rgb(row.colour)) << row.name;
        EXPECT_EQ(shape->fillStyle->opacity, row.opacity) << row.name;
        EXPECT_EQ(shape->fillStyle->effect, nullptr) << row.name;
    }
}

TEST_F(ShapeStyle, ReferencesToNoEntryOrOutsideTheListsSetNoFill)
{
    // 4 names the theme's no-fill entry.
    for (const int idx : {0, 1000, 4, 6, 2000, 1003, -1, 999999}) {
        auto shape = Resolve(Styled("", FillRef(idx)));
        EXPECT_EQ(shape->fillStyle, nullptr) << idx;
    }
    auto own = Resolve(Styled("<a:solidFill><a:schemeClr val='phClr'/></a:solidFill>", ""));
    EXPECT_EQ(own->fillStyle, nullptr) << "a style colour with no reference to give it";
}

TEST_F(ShapeStyle, TheColourMapDecidesWhatTextAndBackgroundNamesMean)
{
    SetMap({"bg1", "dk1", "tx1", "lt1", "bg2", "dk2", "tx2", "lt2", "accent1", "accent1", "accent2", "accent2"});
    auto shape = Resolve(Styled("<a:solidFill><a:schemeClr val='tx2'/></a:solidFill>", ""));
    ASSERT_NE(shape->fillStyle, nullptr);
    EXPECT_EQ(shape->fillStyle->foreColor.ToBgr(), Rgb(0xEEECE1));
}

TEST_F(ShapeStyle, GradientsKeepTheirEndColoursAndVariant)
{
    auto themed = Resolve(Styled("", FillRef(2, "accent1")));
    ASSERT_NE(themed->fillStyle, nullptr);
    EXPECT_EQ(themed->fillStyle->kind, kQbFillGradient);
    ASSERT_NE(themed->fillStyle->effect, nullptr);
    const QbGradient* gradient = themed->fillStyle->effect->gradient;
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->first.ToBgr(), Rgb(0x4F81BD)) << "the first stop takes the reference's colour";
    EXPECT_EQ(gradient->second.ToBgr(), Rgb(0xFFFFFF));
    EXPECT_EQ(gradient->variant, 1) << "stops 100 apart";

    // Three stops whose first and third agree: the variant that shades out and back.
    const std::string mirrored =
        "<a:gradFill><a:gsLst><a:gs pos='0'><a:srgbClr val='FF0000'/></a:gs><a:gs pos='50000'><a:srgbClr "
        "val='00FF00'/></a:gs><a:gs pos='100000'><a:srgbClr val='FF0000'/></a:gs></a:gsLst><a:lin "
        "ang='0'/></a:gradFill>";
    auto shape = Resolve(Styled(mirrored, ""));
    auto& fill = static_cast<BCOfficeXGradientFillStyle&>(*drawing->children.front()->GetShapeProperty()->fill);
    int style = 0;
    int variant = 0;
    fill.GetShadingStyleAndVariantType(style, variant);
    ASSERT_NE(shape->fillStyle, nullptr);
    ASSERT_NE(shape->fillStyle->effect, nullptr);
    ASSERT_NE(shape->fillStyle->effect->gradient, nullptr);
    EXPECT_EQ(shape->fillStyle->effect->gradient->style, style);
    EXPECT_EQ(shape->fillStyle->effect->gradient->variant, variant == 1 ? 3 : variant == 2 ? 4 : variant);
    EXPECT_EQ(shape->fillStyle->effect->gradient->second.ToBgr(), Rgb(0x00FF00));
}

TEST_F(ShapeStyle, LinearGradientsRunningBackKeepTheirDirection)
{
    // Angles in 60,000ths of a degree; the first colour where the gradient starts.
    const struct {
        const char* angle;
        uint32_t first;
    } rows[] = {{"0", 0x112233},        {"5400000", 0x112233}, {"10800000", 0x445566},
                {"16200000", 0x445566}, {"2700000", 0x112233}, {"18900000", 0x445566}};
    for (const auto& row : rows) {
        auto shape =
            Resolve(Styled(std::string("<a:gradFill><a:gsLst><a:gs pos='0'><a:srgbClr val='112233'/></a:gs>"
                                       "<a:gs pos='100000'><a:srgbClr val='445566'/></a:gs></a:gsLst><a:lin ang='") +
                               row.angle + "'/></a:gradFill>",
                           ""));
        ASSERT_NE(shape->fillStyle, nullptr) << row.angle;
        ASSERT_NE(shape->fillStyle->effect, nullptr) << row.angle;
        ASSERT_NE(shape->fillStyle->effect->gradient, nullptr) << row.angle;
        EXPECT_EQ(shape->fillStyle->effect->gradient->variant, 1) << row.angle;
        EXPECT_EQ(shape->fillStyle->effect->gradient->first.ToBgr(), Rgb(row.first)) << row.angle;
        EXPECT_EQ(shape->fillStyle->foreColor.ToBgr(), Rgb(row.first)) << row.angle;
    }
}

TEST_F(ShapeStyle, AGradientOfOneStopPaintsThatStopsColour)
{
    auto shape = Resolve(
        Styled("<a:gradFill><a:gsLst><a:gs pos='30000'><a:srgbClr val='336699'/></a:gs></a:gsLst></a:gradFill>", ""));
    ASSERT_NE(shape->fillStyle, nullptr);
    EXPECT_EQ(shape->fillStyle->kind, kQbFillSolid);
    EXPECT_EQ(shape->fillStyle->foreColor.ToBgr(), Rgb(0x336699));
}

TEST_F(ShapeStyle, PatternsKeepTheirIndexAndBothColours)
{
    auto shape =
        Resolve(Styled("<a:pattFill prst='pct50'><a:fgClr><a:srgbClr val='FF0000'/></a:fgClr><a:bgClr><a:srgbClr "
                       "val='0000FF'><a:alpha val='0'/></a:srgbClr></a:bgClr></a:pattFill>",
                       ""));
    ASSERT_NE(shape->fillStyle, nullptr);
    EXPECT_EQ(shape->fillStyle->kind, kQbFillPattern);
    EXPECT_EQ(shape->fillStyle->foreColor.ToBgr(), Rgb(0xFF0000));
    EXPECT_EQ(shape->fillStyle->backColor.ToBgr(), Rgb(0x0000FF));
    EXPECT_EQ(shape->fillStyle->opacity, 0) << "the background colour's alpha";
    ASSERT_NE(shape->fillStyle->effect, nullptr);
    ASSERT_NE(shape->fillStyle->effect->pattern, nullptr);
    EXPECT_EQ(shape->fillStyle->effect->pattern->index, FennikGetPatternIndex("pct50"));
}

TEST_F(ShapeStyle, LinesTakeWhatTheyLeaveUnsetFromTheReferencedThemeLine)
{
    const struct {
        const char* name;
        std::string sp;
        uint32_t colour;
        uint32_t backColour;
        uint16_t compound;  // the slide model's: property 461 + 1
        uint16_t dash;      // the slide model's dash style
        double points;
    } rows[] = {
        {"bare line: simple, solid, 9525 EMU", Styled("<a:ln/>", ""), 0x000000, 0x000000, 1, 1, 0.75},
        {"own values",
         Styled("<a:ln w='12700' cmpd='thickThin'><a:solidFill><a:srgbClr val='00FF00'/></a:solidFill><a:prstDash "
                "val='sysDot'/></a:ln>",
                ""),
         0x00FF00, 0x000000, 3, 2, 1.0},
        {"theme line in the reference's colour", Styled("", LineRef(1)), 0x4F81BD, 0x4F81BD, 1, 1, 0.5},
        {"theme line of its own", Styled("", LineRef(2)), 0x445566, 0x000000, 2, 4, 2.0},
        {"own width over the theme's", Styled("<a:ln w='3175'/>", LineRef(2)), 0x445566, 0x000000, 2, 4, 0.25},
        {"index 0: the first theme line's details",
         Styled("<a:ln><a:solidFill><a:srgbClr val='0000FF'/></a:solidFill></a:ln>", LineRef(0)), 0x0000FF, 0x000000, 1,
         1, 0.5},
    };
    for (const auto& row : rows) {
        auto shape = Resolve(row.sp);
        const QbLineStyle& line = shape->lineStyle;
        EXPECT_EQ(line.color.ToBgr(), Rgb(row.colour)) << row.name;
        EXPECT_EQ(line.backColor.ToBgr(), Rgb(row.backColour)) << row.name;
        EXPECT_EQ(line.compoundStyle, row.compound) << row.name;
        EXPECT_EQ(line.dashStyle, row.dash) << row.name;
        EXPECT_DOUBLE_EQ(line.width, row.points) << row.name;
    }
}

TEST_F(ShapeStyle, LinesWithoutFillSetNothing)
{
    for (const std::string& sp : {Styled("<a:ln><a:noFill/></a:ln>", LineRef(2)), Styled("", LineRef(3))}) {
        auto shape = Resolve(sp);
        EXPECT_EQ(shape->lineStyle.compoundSet, 0) << sp;
        EXPECT_EQ(shape->lineStyle.dashSet, 0) << sp;
        EXPECT_EQ(shape->arrowHeads, nullptr) << sp;
    }
}

TEST_F(ShapeStyle, ArrowheadsKeepTypeWidthAndLength)
{
    // The slide model's styles (none 1, triangle 2, open 3, stealth 4, diamond 5, oval 6) and
    // sizes (3 × width + length + 1, each sm 0, med 1, lg 2).
    const struct {
        const char* end;
        uint16_t style;
        uint16_t size;
    } rows[] = {
        {"<a:tailEnd type='stealth' w='sm' len='lg'/>", 4, 3},
        {"<a:tailEnd type='arrow'/>", 3, 5},
        {"<a:tailEnd type='diamond' w='lg' len='sm'/>", 5, 7},
        {"<a:tailEnd type='oval' w='lg' len='lg'/>", 6, 9},
        {"<a:tailEnd type='none'/>", 1, 5},
    };
    for (const auto& row : rows) {
        auto shape = Resolve(Styled(std::string("<a:ln>") + row.end + "</a:ln>", ""));
        ASSERT_NE(shape->arrowHeads, nullptr) << row.end;
        EXPECT_EQ(shape->arrowHeads->endStyle, row.style) << row.end;
        EXPECT_EQ(shape->arrowHeads->endSize, row.size) << row.end;
        EXPECT_EQ(shape->arrowHeads->startStyle, 1) << row.end;
    }
    auto themed = Resolve(Styled("<a:ln w='12700'/>", LineRef(2)));
    ASSERT_NE(themed->arrowHeads, nullptr) << "the theme line's head end";
    EXPECT_EQ(themed->arrowHeads->startStyle, 2);
    EXPECT_EQ(themed->arrowHeads->startSize, 5);
}

TEST_F(ShapeStyle, OuterShadowsBecomeOffsetsColourAndOpacity)
{
    const struct {
        const char* name;
        std::string sp;
        bool set;
        int32_t offsetX;  // EMU
        int32_t offsetY;
    } rows[] = {
        {"downwards",
         Styled("<a:effectLst><a:outerShdw dist='38100' dir='5400000'><a:srgbClr val='000000'><a:alpha "
                "val='40000'/></a:srgbClr></a:outerShdw></a:effectLst>",
                ""),
         true, 0, 38100},
        {"to the left",
         Styled("<a:effectLst><a:outerShdw dist='38100' dir='10800000'><a:srgbClr "
                "val='102030'/></a:outerShdw></a:effectLst>",
                ""),
         true, -38100, 0},
        {"preset shadow",
         Styled("<a:effectLst><a:prstShdw prst='shdw1' dist='20000' dir='2700000'><a:srgbClr "
                "val='102030'/></a:prstShdw></a:effectLst>",
                ""),
         true, 14142, 14142},
        {"empty list: none, whatever the style says",
         Styled("<a:effectLst/>", "<a:effectRef idx='1'><a:schemeClr val='accent1'/></a:effectRef>"), false, 0, 0},
        {"no effects: the first effect style has none",
         Styled("", "<a:effectRef idx='1'><a:schemeClr val='accent1'/></a:effectRef>"), false, 0, 0},
        {"no effects: the second effect style's shadow",
         Styled("", "<a:effectRef idx='2'><a:schemeClr val='accent1'/></a:effectRef>"), true, 0, 38100},
        {"no effects: the third effect style's shadow, its glow not",
         Styled("", "<a:effectRef idx='3'><a:schemeClr val='accent1'/></a:effectRef>"), true, -38100, 0},
        {"effect reference 0", Styled("", "<a:effectRef idx='0'><a:schemeClr val='accent1'/></a:effectRef>"), false, 0,
         0},
        {"effect reference past the list",
         Styled("", "<a:effectRef idx='4'><a:schemeClr val='accent1'/></a:effectRef>"), false, 0, 0},
    };
    for (const auto& row : rows) {
        auto shape = Resolve(row.sp);
        EXPECT_EQ(shadowSet, row.set) << row.name;
        if (!row.set) {
            EXPECT_EQ(shape->shadow, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(shape->shadow, nullptr) << row.name;
        // The shadow properties' offsets are kept as the slide model divides them.
        EXPECT_EQ(shape->shadow->offsetX, row.offsetX / 575) << row.name;
        EXPECT_EQ(shape->shadow->offsetY, row.offsetY / 575) << row.name;
        EXPECT_EQ(shape->shadow->type, 0) << row.name;
    }
    auto shape = Resolve(rows[0].sp);
    const BCOfficeXEffectStyle* effects = drawing->children.front()->GetShapeProperty()->effects.get();
    ASSERT_NE(effects, nullptr);
    ASSERT_FALSE(effects->effects.empty()) << effects->graphEffects.size() << " " << effects->styleEffects.size();
    auto& outer = static_cast<BCOfficeXEffectType_outerShdw&>(*effects->effects.front());
    ASSERT_NE(shape->shadow, nullptr);
    EXPECT_EQ(shape->shadow->opacity, outer.color.GetSemiTransparent()) << "the colour's alpha comes back whole";
    EXPECT_LT(shape->shadow->opacity, 255);
}

TEST_F(ShapeStyle, OneFlipTurnsTheRotationTheOtherWay)
{
    const struct {
        const char* xfrm;
        int32_t rotation;
        bool flipH;
        bool flipV;
    } rows[] = {
        {"rot='1800000'", 30, false, false},
        {"rot='1800000' flipH='1'", 330, true, false},
        {"rot='1800000' flipV='1'", 330, false, true},
        {"rot='1800000' flipH='1' flipV='1'", 30, true, true},
        {"flipH='1'", 0, true, false},
        {"rot='16200000' flipV='1'", 90, false, true},
        {"rot='-5400000' flipH='1'", 90, true, false},
    };
    for (const auto& row : rows) {
        drawing = MakeShapes(std::string("<p:sp><p:spPr><a:xfrm ") + row.xfrm +
                             "><a:off x='100' y='200'/><a:ext cx='3000' cy='4000'/></a:xfrm></p:spPr></p:sp>");
        QbShapeX shape;
        EXPECT_TRUE(shape.NeedToSetAnchor());
        shape.SetClientAnchor(drawing->children.front()->GetShapeProperty());
        EXPECT_FALSE(shape.NeedToSetAnchor()) << row.xfrm;
        EXPECT_EQ(shape.rotation, row.rotation) << row.xfrm;
        EXPECT_EQ(shape.FlipH(), row.flipH) << row.xfrm;
        EXPECT_EQ(shape.FlipV(), row.flipV) << row.xfrm;
        EXPECT_EQ(shape.position, BPoint(100, 200)) << row.xfrm;
        EXPECT_EQ(shape.width, 3000) << row.xfrm;
        EXPECT_EQ(shape.height, 4000) << row.xfrm;
        EXPECT_EQ(shape.centre, BPoint(1600, 2200)) << row.xfrm;
        EXPECT_EQ(shape.anchorWidth, 3000) << row.xfrm;
    }
    QbShapeX untouched;
    untouched.SetClientAnchor(nullptr);
    EXPECT_TRUE(untouched.NeedToSetAnchor());
}

}  // namespace
