// The shape tree: transforms, presets, adjust values, name codes, style references, fills,
// groups and their mapping into twips, connectors and pictures.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/drawingml_nonvisual.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::Parse;

using DrawingMLShape = OoxmlTest;

const std::string kNamespaces = " xmlns:p='urn:p' xmlns:a='urn:a' xmlns:r='urn:r'";

// `xml`, one shape element, read into a drawing and returned with it.
class Drawing {
public:
    explicit Drawing(const std::string& xml)
    {
        std::string root = xml;
        root.insert(root.find_first_of(" >"), kNamespaces);
        parsed = Parse(root, &group);
    }
    BCOfficeXShape& Shape(size_t i = 0) { return *group.children.at(i); }
    template <class T>
    T& As(size_t i = 0)
    {
        return static_cast<T&>(Shape(i));
    }
    BCOfficeXShapeGroup group{nullptr};
    int parsed = 0;
};

TEST_F(DrawingMLShape, RotationsAreWholeDegreesOfOneTurn)
{
    const struct {
        const char* rot;
        int32_t degrees;
    } rows[] = {{"-5400000", 270}, {"21660000", 1}, {"5400000", 90}, {"59999", 0},
                {"-59999", 0},     {"-60000", 359}, {"21600000", 0}, {"x", 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(FennikOfficeXRotationDegrees(row.rot), row.degrees) << row.rot;
        Drawing d(std::string("<p:sp><p:spPr><a:xfrm rot='") + row.rot + "'/></p:spPr></p:sp>");
        EXPECT_EQ(d.Shape().GetShapeProperty()->rotation, row.degrees) << row.rot;
    }
}

TEST_F(DrawingMLShape, PresetNamesGiveTheEngineShapeNumbers)
{
    const struct {
        const char* name;
        int16_t number;
    } rows[] = {{"roundRect", 2},
                {"wedgeRoundRectCallout", 62},
                {"nonIsoscelesTrapezoid", 337},
                {"cornerTabs", -1},
                {"accentBorderCallout1", 50},
                {"rect", 1},
                {"noSmoking", 57},
                {"leftRightRibbon", 53},
                {"roundrect", 1},
                {"cloudy", 1},
                {"", 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(FennikOfficeXPresetShapeNumber(row.name), row.number) << row.name;
    }
    Drawing d(
        "<p:sp><p:spPr><a:prstGeom prst='wedgeRoundRectCallout'><a:avLst><a:gd name='adj1' fmla='val "
        "-20833'/><a:gd name='adj2' fmla='val 62500'/></a:avLst></a:prstGeom></p:spPr></p:sp>");
    BCOfficeXShapeProperty* p = d.Shape().GetShapeProperty();
    EXPECT_EQ(p->GetPresetType(), 62);
    EXPECT_EQ(p->adjustValues, (std::vector<int32_t>{-20833, 62500}));
    EXPECT_EQ(p->adjustNameCodes[1], BCOfficeXShapeProperty::GetNameCode("adj2", 4));
    p->SetAdjustment({});
    EXPECT_EQ(p->adjustValues.size(), 2u) << "an empty list changes nothing";
    p->SetAdjustment({7});
    EXPECT_EQ(p->adjustValues, std::vector<int32_t>{7});
    EXPECT_EQ(BCOfficeXShapeProperty(nullptr).GetPresetType(), -1);
}

TEST_F(DrawingMLShape, NameCodesKeepThreeCharactersAndTheNumber)
{
    auto code = [](const char* name) { return BCOfficeXShapeProperty::GetNameCode(name, int(std::strlen(name))); };
    EXPECT_EQ(code("adj"), ('a' << 24) + ('d' << 8) + 'j');
    EXPECT_EQ(code("adj2"), ('a' << 24) + ('d' << 16) + ('j' << 8) + '2');
    EXPECT_EQ(code("gdXa12"), code("gdXb12")) << "the fourth character is not kept";
    EXPECT_NE(code("gdX12"), code("gdY12")) << "the third is";
    EXPECT_EQ(code("guide7"), code("gui_7")) << "nor what lies before the number";
    EXPECT_NE(code("guide7"), code("guide8"));
    EXPECT_EQ(code("named"), code("namex")) << "no number: its part is 0";
}

TEST_F(DrawingMLShape, TransformFillsAndStyle)
{
    Drawing d(
        "<p:sp useBgFill='1'><p:spPr><a:xfrm flipH='1'><a:off x='914400' y='-914400'/>"
        "<a:ext cx='1828800' cy='457200'/></a:xfrm><a:solidFill><a:srgbClr val='00FF00'/></a:solidFill>"
        "<a:noFill/><a:ln w='9525'/><a:ln w='1'/></p:spPr><p:style><a:lnRef idx='0'/><a:fillRef idx='2'/>"
        "<a:effectRef idx='0'/><a:fontRef idx='minor'><a:schemeClr val='tx1'/></a:fontRef></p:style></p:sp>");
    auto& shape = d.As<BCOfficeXShapeNormal>();
    BCOfficeXShapeProperty* p = shape.GetShapeProperty();
    EXPECT_EQ(p->x, 914400);
    EXPECT_EQ(p->cy, 457200);
    EXPECT_EQ(p->flipH, 1);
    EXPECT_EQ(p->flipV, 255) << "not given";
    EXPECT_EQ(p->fill, nullptr) << "noFill after solidFill leaves no fill";
    EXPECT_EQ(p->noFill, 1);
    ASSERT_NE(p->line, nullptr);
    EXPECT_EQ(p->line->width, 9525) << "the first line stays";
    EXPECT_EQ(shape.UseBackgroundColor(), 1) << "read by the group that holds the shape";
    BCOfficeXShapeStyle* style = shape.GetShapeStyle();
    ASSERT_EQ(style->references.size(), 4u);
    EXPECT_EQ(style->flags, BCOfficeXShapeStyle::kLineIndexZero | BCOfficeXShapeStyle::kEffectIndexZero);
    EXPECT_EQ(style->references[1]->idx, 2);
    EXPECT_EQ(style->references[3]->kind, kSpStyleRefFont);
    EXPECT_EQ(style->references[3]->fontIndex, "minor");
    EXPECT_EQ(style->references[3]->idx, -1);
    EXPECT_NE(style->references[3]->color.color, nullptr) << "the colour child reaches the holder";

    shape.SetTransform2D(nullptr);
    EXPECT_EQ(p->x, 1440);
    EXPECT_EQ(p->y, -1440);
    EXPECT_EQ(p->cx, 2880);
    EXPECT_EQ(p->childOffsetX, -1) << "not given stays";

    Drawing refill("<p:sp><p:spPr><a:noFill/><a:solidFill><a:srgbClr val='00FF00'/></a:solidFill></p:spPr></p:sp>");
    EXPECT_NE(refill.Shape().GetShapeProperty()->fill, nullptr);
    EXPECT_EQ(refill.Shape().GetShapeProperty()->noFill, 1) << "the mark stays";
}

// Two children of 1 inch each, the second one inch right and down: the group draws them at
// half size in its own inch.
TEST_F(DrawingMLShape, BooleanAttributesReadTrueAndFalseAsTheirDigits)
{
    for (const ooxml_testing::BooleanRow& row : ooxml_testing::kBooleanRows) {
        const std::string v = row.value;
        Drawing d("<p:sp useBgFill='" + v + "'><p:nvSpPr><p:cNvPr id='1' name='n' hidden='" + v +
                  "'/><p:cNvSpPr txBox='" + v + "'/><p:nvPr userDrawn='" + v + "' isPhoto='" + v +
                  "'><p:ph hasCustomPrompt='" + v + "'/></p:nvPr></p:nvSpPr><p:spPr><a:xfrm flipH='" + v + "' flipV='" +
                  v + "'/><a:gradFill rotWithShape='" + v + "'><a:lin ang='0' scaled='" + v +
                  "'/></a:gradFill><a:effectLst><a:blur grow='" + v + "'/><a:outerShdw rotWithShape='" + v +
                  "'/></a:effectLst></p:spPr></p:sp>");
        ASSERT_EQ(d.parsed, 1) << v;
        auto& shape = d.As<BCOfficeXShapeNormal>();
        const auto expect = [&](int got, int otherwise, const char* what) {
            EXPECT_EQ(got, row.set < 0 ? otherwise : row.set) << what << "='" << v << "'";
        };
        const BCOfficeXShapeProperty& p = *shape.GetShapeProperty();
        expect(p.flipH, 255, "flipH");
        expect(p.flipV, 255, "flipV");
        expect(shape.useBgFill, 0, "useBgFill");
        ASSERT_NE(shape.nonVisual, nullptr);
        expect(shape.nonVisual->drawingProperties->hidden, 0, "hidden");
        expect(shape.nonVisual->shapeDrawingProperties->textBox, 0, "txBox");
        const BCOfficeXNonVisualProperties& application = *shape.nonVisual->applicationProperties;
        expect(application.userDrawn, 0, "userDrawn");
        expect(application.isPhoto, 0, "isPhoto");
        expect(application.placeholder->hasCustomPrompt, 0, "hasCustomPrompt");
        const auto* gradient = dynamic_cast<const BCOfficeXGradientFillStyle*>(p.fill);
        ASSERT_NE(gradient, nullptr);
        expect(gradient->rotWithShape, 0, "gradFill rotWithShape");
        expect(gradient->scaled, 0, "scaled");
        ASSERT_EQ(p.effects->effects.size(), 2u);
        expect(static_cast<const BCOfficeXEffectType_blur&>(*p.effects->effects[0]).grow, 0, "grow");
        expect(static_cast<const BCOfficeXEffectType_outerShdw&>(*p.effects->effects[1]).rotWithShape, 0,
               "outerShdw rotWithShape");
    }
}

TEST_F(DrawingMLShape, GroupChildrenMapIntoTheGroupBox)
{
    Drawing d(
        "<p:grpSp><p:grpSpPr><a:xfrm><a:off x='914400' y='0'/><a:ext cx='914400' cy='914400'/>"
        "<a:chOff x='5' y='5'/><a:chExt cx='99' cy='99'/></a:xfrm></p:grpSpPr>"
        "<p:sp useBgFill='1'><p:spPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='914400'/></a:xfrm>"
        "</p:spPr></p:sp><p:pic><p:spPr><a:xfrm><a:off x='914400' y='914400'/><a:ext cx='914400' "
        "cy='914400'/></a:xfrm></p:spPr></p:pic><p:graphicFrame><p:xfrm><a:off x='914400' y='0'/>"
        "<a:ext cx='1828800' cy='1828800'/></p:xfrm></p:graphicFrame></p:grpSp>");
    auto& group = d.As<BCOfficeXShapeGroup>();
    ASSERT_EQ(group.children.size(), 3u);
    EXPECT_EQ(group.children[0]->UseBackgroundColor(), 1);
    group.SetTransform2D(nullptr);
    // The children's bounding box, the frame's among them: 4320 × 2880 twips drawn in 1440
    // × 1440, a third across and a half down.
    EXPECT_EQ(group.properties->childOffsetX, 0) << "in twips";
    EXPECT_EQ(group.properties->childExtentCx, 4320);
    EXPECT_EQ(group.properties->childExtentCy, 2880);
    const BCOfficeXShapeProperty* a = group.children[0]->GetShapeProperty();
    const BCOfficeXShapeProperty* b = group.children[1]->GetShapeProperty();
    EXPECT_EQ(a->x, 1440);
    EXPECT_EQ(a->cx, 480);
    EXPECT_EQ(b->x, 1920);
    EXPECT_EQ(b->y, 720);
    EXPECT_EQ(b->cy, 720);
    auto& frame = static_cast<BCOfficeXShapeGraphicFrame&>(*group.children[2]);
    EXPECT_EQ(frame.x, 1920) << "a frame maps and converts itself";
    EXPECT_EQ(frame.cx, 960);
    EXPECT_EQ(frame.cy, 1440);
    EXPECT_EQ(group.properties->x, 1440);
}

// A group of one graphic frame: the frame is the children's box, and fills the group's (a box
// of no children would map it from the far corner of the declared child space).
TEST_F(DrawingMLShape, AFrameAloneInAGroupFillsTheGroupsBox)
{
    Drawing d(
        "<p:grpSp><p:grpSpPr><a:xfrm><a:off x='914400' y='457200'/><a:ext cx='914400' cy='914400'/>"
        "<a:chOff x='0' y='0'/><a:chExt cx='1828800' cy='1828800'/></a:xfrm></p:grpSpPr>"
        "<p:graphicFrame><p:xfrm><a:off x='457200' y='457200'/><a:ext cx='1828800' cy='914400'/></p:xfrm>"
        "</p:graphicFrame></p:grpSp>");
    auto& group = d.As<BCOfficeXShapeGroup>();
    group.SetTransform2D(nullptr);
    auto& frame = static_cast<BCOfficeXShapeGraphicFrame&>(*group.children[0]);
    EXPECT_EQ(frame.x, 1440);
    EXPECT_EQ(frame.y, 720);
    EXPECT_EQ(frame.cx, 1440);
    EXPECT_EQ(frame.cy, 1440);
}

// All children have no width: the child extent is 0 and would divide by zero.
TEST_F(DrawingMLShape, AChildExtentOfZeroMapsTheChildrenUnscaled)
{
    Drawing d(
        "<p:grpSp><p:grpSpPr><a:xfrm><a:off x='914400' y='0'/><a:ext cx='914400' cy='914400'/>"
        "<a:chOff x='0' y='0'/><a:chExt cx='0' cy='0'/></a:xfrm></p:grpSpPr>"
        "<p:sp><p:spPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='0' cy='914400'/></a:xfrm></p:spPr></p:sp>"
        "<p:sp><p:spPr><a:xfrm><a:off x='0' y='914400'/><a:ext cx='0' cy='914400'/></a:xfrm></p:spPr></p:sp>"
        "<p:graphicFrame><p:xfrm><a:off x='0' y='0'/><a:ext cx='0' cy='0'/></p:xfrm></p:graphicFrame>"
        "</p:grpSp>");
    auto& group = d.As<BCOfficeXShapeGroup>();
    group.SetTransform2D(nullptr);
    EXPECT_EQ(group.properties->childExtentCx, 0);
    const BCOfficeXShapeProperty* b = group.children[1]->GetShapeProperty();
    EXPECT_EQ(b->x, 1440) << "the group's left edge, unscaled";
    EXPECT_EQ(b->cx, 0);
    EXPECT_EQ(b->y, 720) << "the other axis still scales";
    EXPECT_EQ(b->cy, 720);
    auto& frame = static_cast<BCOfficeXShapeGraphicFrame&>(*group.children[2]);
    EXPECT_EQ(frame.x, 1440);
    EXPECT_EQ(frame.cx, 0);
}

TEST_F(DrawingMLShape, ChildrenTurnedAQuarterSwapAboutTheirCentre)
{
    Drawing d(
        "<p:grpSp><p:grpSpPr><a:xfrm rot='5400000'><a:off x='0' y='0'/><a:ext cx='400' cy='200'/>"
        "<a:chOff x='0' y='0'/><a:chExt cx='400' cy='200'/></a:xfrm></p:grpSpPr><p:sp><p:spPr><a:xfrm "
        "rot='5400000'><a:off x='0' y='0'/>"
        "<a:ext cx='400' cy='200'/></a:xfrm></p:spPr></p:sp></p:grpSp>");
    auto& group = d.As<BCOfficeXShapeGroup>();
    group.SetChildOffset();
    const BCOfficeXShapeProperty* child = group.children[0]->GetShapeProperty();
    EXPECT_EQ(child->cx, 200);
    EXPECT_EQ(child->cy, 400);
    EXPECT_EQ(child->x, 100);
    EXPECT_EQ(child->y, -100);
    EXPECT_EQ(group.properties->childOffsetX, 100);
    EXPECT_EQ(group.properties->childOffsetY, -100);
    EXPECT_EQ(group.properties->childExtentCx, 200);
    EXPECT_EQ(group.properties->childExtentCy, 400);
}

TEST_F(DrawingMLShape, GroupsNestNoDeeperThanTheBound)
{
    const int depth = 10000;
    std::string xml;
    for (int i = 0; i < depth; ++i) {
        xml += "<p:grpSp>";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</p:grpSp>";
    }
    Drawing d(xml);
    int levels = 0;
    for (BCOfficeXShape* g = &d.Shape(); g != nullptr; ++levels) {
        auto& group = static_cast<BCOfficeXShapeGroup&>(*g);
        g = group.children.empty() ? nullptr : group.children[0].get();
    }
    EXPECT_EQ(levels, kFennikOfficeXGroupDepth - 1) << "under the drawing's own group";
    d.Shape().SetTransform2D(nullptr);
}

TEST_F(DrawingMLShape, ConnectorsReadTheirEndsAndPicturesTheirFill)
{
    Drawing d(
        "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id='7' name='Line 6' hidden='1'/><p:cNvCxnSpPr>"
        "<a:stCxn id='2' idx='1'/><a:endCxn id='3'/></p:cNvCxnSpPr><p:nvPr/></p:nvCxnSpPr>"
        "<p:spPr><a:prstGeom prst='straightConnector1'/></p:spPr></p:cxnSp>");
    auto& connector = d.As<BCOfficeXShapeConnection>();
    EXPECT_EQ(connector.id, 7);
    EXPECT_EQ(connector.name, "Line 6");
    EXPECT_EQ(connector.start.shapeId, 2);
    EXPECT_EQ(connector.start.siteIndex, 1);
    EXPECT_EQ(connector.end.shapeId, 3);
    EXPECT_EQ(connector.end.siteIndex, 0);
    EXPECT_EQ(connector.IsHidden(), 0) << "a connector keeps the base answers";
    EXPECT_EQ(connector.GetShapeProperty()->GetPresetType(), 32);

    Drawing pic(
        "<p:pic><p:blipFill><a:blip r:embed='rId5'/><a:srcRect l='25000' r='25000'/></p:blipFill>"
        "<p:spPr/></p:pic>");
    auto* fill = pic.Shape().GetShapeBlipFillStyle();
    ASSERT_NE(fill, nullptr);
    ASSERT_EQ(fill->kind, BCOfficeXFillStyle::kBlip);
    EXPECT_EQ(static_cast<BCOfficeXBlipFillStyle*>(fill)->relationshipId, "rId5");
}

TEST_F(DrawingMLShape, PointsTurnAboutTheCentre)
{
    BPoint points[] = {{10, 0}, {0, 10}, {3, 4}};
    rotatePointsBynDegree(points, 3, BPoint(0, 0), 90);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[0].y, 10);
    EXPECT_EQ(points[1].x, -10);
    EXPECT_EQ(points[1].y, 0);
    EXPECT_EQ(points[2].x, -4);
    EXPECT_EQ(points[2].y, 3);
}

// Extreme boxes, turned and mapped: every product stays in range (the sanitizers watch) and
// the results saturate.
TEST_F(DrawingMLShape, ExtremeBoxesSaturate)
{
    const std::string big = "2147483647";
    const std::string least = "-2147483648";
    Drawing d("<p:grpSp><p:grpSpPr><a:xfrm rot='5400000'><a:off x='" + big + "' y='" + least + "'/><a:ext cx='" + big +
              "' cy='" + big + "'/><a:chOff x='" + least + "' y='" + big + "'/><a:chExt cx='1' cy='" + least +
              "'/></a:xfrm></p:grpSpPr><p:sp><p:spPr><a:xfrm rot='16200000'><a:off x='" + least + "' y='" + big +
              "'/><a:ext cx='" + big + "' cy='" + least +
              "'/></a:xfrm></p:spPr></p:sp><p:graphicFrame><p:xfrm>"
              "<a:off x='" +
              big + "' y='" + least + "'/><a:ext cx='" + big + "' cy='" + big +
              "'/></p:xfrm></p:graphicFrame><p:grpSp><p:grpSpPr><a:xfrm><a:off x='" + big + "' y='0'/><a:ext cx='" +
              big + "' cy='0'/><a:chExt cx='" + least +
              "' cy='0'/></a:xfrm></p:grpSpPr><p:sp><p:spPr><a:xfrm>"
              "<a:off x='" +
              least + "' y='" + least + "'/></a:xfrm></p:spPr></p:sp></p:grpSp></p:grpSp>");
    d.Shape().SetTransform2D(nullptr);
    const BCOfficeXShapeProperty* child = static_cast<BCOfficeXShapeGroup&>(d.Shape()).children[0]->GetShapeProperty();
    EXPECT_GE(child->x, INT32_MIN);
    BPoint points[] = {{INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}};
    rotatePointsBynDegree(points, 2, BPoint(INT32_MIN, INT32_MAX), 45);
    EXPECT_EQ(points[1].x, INT32_MIN) << "the centre stays";
}

// The text body goes to the text body's reader once it is installed, from `txSp` too; the
// reader here counts what it made and freed and hands out tokens it never dereferences.
TEST_F(DrawingMLShape, TheTextBodyGoesToTheInstalledReader)
{
    // Tests before this one in the program may have installed the real reader.
    const FennikOfficeXShapeTextReader saved = gFennikOfficeXShapeTextReader;
    gFennikOfficeXShapeTextReader = {};
    {
        Drawing without("<p:sp><p:txBody><a:p/></p:txBody></p:sp>");
        EXPECT_EQ(without.Shape().GetShapeText(), nullptr) << "skipped without a reader";
    }

    static int made = 0;
    static int freed = 0;
    static char tokens[2];
    static ooxml_testing::Into accepting(nullptr);
    gFennikOfficeXShapeTextReader.make = [](FennikPackage*, TQ_XML_Parser_Callback_Info* info) {
        info->handler = &accepting;
        return reinterpret_cast<BCOfficeXShapeText*>(&tokens[made++ % 2]);
    };
    gFennikOfficeXShapeTextReader.destroy = [](BCOfficeXShapeText*) { ++freed; };
    {
        Drawing d("<p:sp><p:txBody/><p:txSp><p:txBody><a:p/></p:txBody></p:txSp></p:sp>");
        EXPECT_EQ(made, 2);
        EXPECT_EQ(freed, 1) << "the second body replaces the first";
        EXPECT_EQ(d.Shape().GetShapeText(), reinterpret_cast<BCOfficeXShapeText*>(&tokens[1]));
    }
    EXPECT_EQ(freed, 2);
    gFennikOfficeXShapeTextReader = saved;
}

// An effect list and an effect graph of a shape keep their effects apart, also when the
// effects have children of their own (a shadow's colour).
TEST_F(DrawingMLShape, EffectsGoToTheListTheyWereWrittenIn)
{
    Drawing d(
        "<p:sp><p:spPr><a:effectLst><a:outerShdw dist='1'><a:srgbClr val='000000'/></a:outerShdw>"
        "<a:glow rad='2'><a:srgbClr val='FF0000'/></a:glow></a:effectLst>"
        "<a:effectDag><a:blur rad='3'/></a:effectDag></p:spPr></p:sp>");
    const BCOfficeXEffectStyle* effects = d.Shape().GetShapeProperty()->effects.get();
    ASSERT_NE(effects, nullptr);
    ASSERT_EQ(effects->effects.size(), 2u);
    EXPECT_EQ(effects->effects[0]->kind, 25);
    EXPECT_EQ(effects->effects[1]->kind, 19);
    ASSERT_EQ(effects->graphEffects.size(), 1u);
    EXPECT_EQ(effects->graphEffects[0]->kind, 11);
}

}  // namespace
