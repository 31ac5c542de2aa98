// The DrawingML writer's geometry: presets with the adjust values the engine's presets
// need, custom geometry from path records, prepared subtrees or the fixed arc.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dml_outline.h"
#include "ooxml/dml_writer.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::DmlWritten;
using ooxml_testing::OoxmlTest;
using ooxml_testing::Outline;

class DmlGeometryWriter : public OoxmlTest {};

std::string WrittenGeometry(CTqDMLCustomGeometry& geometry, uint8_t kind)
{
    DmlWritten scratch(kind);
    EXPECT_EQ(scratch.dml.writeCustomGeometry(scratch.root, &geometry), 1);
    return Outline(scratch);
}

// The preset geometry of a shape turned and flipped so.
std::string WrittenPreset(const char* preset, int32_t adjust, int32_t rotation, uint8_t flipH, uint8_t flipV)
{
    CTqDMLShapePro pro;
    pro.presetGeometry = std::make_unique<CTqDMLPresetGeometry>();
    pro.presetGeometry->presetName = BString(preset);
    pro.presetGeometry->adjustValue = adjust;
    pro.rotation = rotation;
    pro.flipH = flipH;
    pro.flipV = flipV;
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    EXPECT_EQ(scratch.dml.writePreestGeometry(scratch.root, &pro), 1) << preset;
    return Outline(scratch);
}

struct PresetRow {
    const char* preset;
    int32_t adjust;
    int32_t rotation;
    uint8_t flipH;
    uint8_t flipV;
    const char* expected;
};

constexpr PresetRow kPresetRows[] = {
    {"rect", 0, -1, 0, 0, "a:prstGeom prst=rect\n a:avLst\n"},
    {"", 0, -1, 0, 0, "a:prstGeom\n a:avLst\n"},
    {"upDownArrow", 0, -1, 0, 0,
     "a:prstGeom prst=upDownArrow\n a:avLst\n  a:gd name=adj1 fmla=val 50000\n  a:gd name=adj2 fmla=val 20000\n"},
    {"leftRightArrow", 5, -1, 0, 0,
     "a:prstGeom prst=leftRightArrow\n a:avLst\n  a:gd name=adj1 fmla=val 50000\n  a:gd name=adj2 fmla=val 20000\n"},
    {"roundRect", 0, -1, 0, 0, "a:prstGeom prst=roundRect\n a:avLst\n  a:gd name=adj fmla=val 16667\n"},
    {"roundRect", 30000, -1, 0, 0, "a:prstGeom prst=roundRect\n a:avLst\n  a:gd name=adj fmla=val 30000\n"},
    {"RoundRect", 30000, -1, 0, 0, "a:prstGeom prst=RoundRect\n a:avLst\n"},
    {"downArrowCallout", 0, 5400000, 1, 0,
     "a:prstGeom prst=downArrowCallout\n a:avLst\n  a:gd name=adj1 fmla=val 25000\n"
     "  a:gd name=adj2 fmla=val 25000\n  a:gd name=adj3 fmla=val 24838\n  a:gd name=adj4 fmla=val 80773\n"},
    {"downArrowCallout", 0, 5400000, 0, 0,
     "a:prstGeom prst=downArrowCallout\n a:avLst\n  a:gd name=adj1 fmla=val 25000\n"
     "  a:gd name=adj2 fmla=val 25000\n  a:gd name=adj3 fmla=val 17026\n  a:gd name=adj4 fmla=val 80773\n"},
};

TEST_F(DmlGeometryWriter, PresetsAndTheirAdjustValues)
{
    for (const PresetRow& row : kPresetRows) {
        EXPECT_EQ(WrittenPreset(row.preset, row.adjust, row.rotation, row.flipH, row.flipV), row.expected)
            << row.preset << " " << row.adjust;
    }
}

// The callout's third adjust value follows a quarter turn with the horizontal flip alone.
TEST_F(DmlGeometryWriter, CalloutNeckFollowsTurnAndFlips)
{
    struct Row {
        int32_t rotation;
        uint8_t flipH;
        uint8_t flipV;
        const char* adj3;
    };
    const Row rows[] = {
        {5400000, 1, 0, "val 24838"}, {5400000, 0, 0, "val 17026"}, {5400000, 1, 1, "val 17026"},
        {5400000, 0, 1, "val 17026"}, {-1, 1, 0, "val 17026"},      {16200000, 1, 0, "val 17026"},
    };
    for (const Row& row : rows) {
        EXPECT_NE(WrittenPreset("downArrowCallout", 0, row.rotation, row.flipH, row.flipV)
                      .find(std::string("a:gd name=adj3 fmla=") + row.adj3 + "\n"),
                  std::string::npos)
            << row.rotation << " " << int(row.flipH) << int(row.flipV);
    }
}

TEST_F(DmlGeometryWriter, PresetNeedsItsRecords)
{
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    CTqDMLShapePro pro;
    EXPECT_EQ(scratch.dml.writePreestGeometry(scratch.root, &pro), 0);
    EXPECT_EQ(scratch.dml.writePreestGeometry(scratch.root, nullptr), 0);
    EXPECT_EQ(Outline(scratch), "");
}

std::unique_ptr<CTqDMLPathChildItem> Item(int16_t kind, std::initializer_list<BPoint> points)
{
    auto item = std::make_unique<CTqDMLPathChildItem>(kind);
    item->points.assign(points);
    return item;
}

TEST_F(DmlGeometryWriter, SheetPathsSkipCommandsOfUnknownKinds)
{
    CTqDMLCustomGeometry geometry;
    auto path = std::make_unique<CTqDMLShapePath>();
    path->width = 100;
    path->items.push_back(Item(4, {BPoint(0, 0)}));
    path->items.push_back(Item(8, {BPoint(5, 5)}));
    path->items.push_back(Item(1, {BPoint(100, 0)}));
    path->items.push_back(Item(2, {BPoint(1, 2), BPoint(3, 4), BPoint(5, 6)}));
    path->items.push_back(Item(16, {}));
    geometry.paths.push_back(std::move(path));
    geometry.paths.push_back(std::make_unique<CTqDMLShapePath>());
    // Ignored in sheets: only the paths are written there.
    geometry.arc = 1;
    geometry.textRect = 1;
    EXPECT_EQ(WrittenGeometry(geometry, CTqDMLWriter::kSpreadsheet),
              "a:custGeom\n"
              " a:pathLst\n"
              "  a:path w=100\n"
              "   a:moveTo\n"
              "    a:pt x=0 y=0\n"
              "   a:lnTo\n"
              "    a:pt x=100 y=0\n"
              "   a:cubicBezTo\n"
              "    a:pt x=1 y=2\n"
              "    a:pt x=3 y=4\n"
              "    a:pt x=5 y=6\n"
              "   a:close\n"
              "  a:path\n");

    CTqDMLCustomGeometry none;
    EXPECT_EQ(WrittenGeometry(none, CTqDMLWriter::kSpreadsheet), "a:custGeom\n a:pathLst\n");
}

TEST_F(DmlGeometryWriter, PathCommandNames)
{
    struct Row {
        int16_t kind;
        const char* name;
    };
    const Row rows[] = {{1, "a:lnTo"}, {2, "a:cubicBezTo"}, {4, "a:moveTo"}, {16, "a:close"}, {0, ""}, {3, ""}, {8, ""},
                        {-1, ""}};
    for (const Row& row : rows) {
        EXPECT_STREQ(convertChildPathName(row.kind), row.name) << row.kind;
    }
}

std::unique_ptr<CTqXmlElement> Prepared(const char* name)
{
    auto element = std::make_unique<CTqXmlElement>(name);
    element->empty = 1;
    return element;
}

TEST_F(DmlGeometryWriter, PreparedSubtreesPassToTheTreeInOrder)
{
    CTqDMLCustomGeometry geometry;
    geometry.pathList = Prepared("a:pathLst");
    geometry.connectionSiteList = Prepared("a:cxnLst");
    geometry.handleList = Prepared("a:ahLst");
    geometry.guideList = Prepared("a:gdLst");
    geometry.adjustValueList = Prepared("a:avLst");
    geometry.textRect = 1;
    EXPECT_EQ(WrittenGeometry(geometry, CTqDMLWriter::kPresentation),
              "a:custGeom\n a:avLst\n a:gdLst\n a:ahLst\n a:cxnLst\n a:rect l=l t=t r=r b=b\n a:pathLst\n");
    EXPECT_EQ(geometry.adjustValueList, nullptr);
    EXPECT_EQ(geometry.guideList, nullptr);
    EXPECT_EQ(geometry.handleList, nullptr);
    EXPECT_EQ(geometry.connectionSiteList, nullptr);
    EXPECT_EQ(geometry.pathList, nullptr);

    CTqDMLCustomGeometry partial;
    partial.pathList = Prepared("a:pathLst");
    EXPECT_EQ(WrittenGeometry(partial, CTqDMLWriter::kPresentation), "a:custGeom\n a:pathLst\n");
}

TEST_F(DmlGeometryWriter, FixedArc)
{
    CTqDMLCustomGeometry geometry;
    geometry.arc = 1;
    geometry.pathList = Prepared("a:pathLst");
    EXPECT_EQ(WrittenGeometry(geometry, CTqDMLWriter::kPresentation),
              "a:custGeom\n"
              " a:avLst\n"
              " a:gdLst\n"
              "  a:gd name=G0 fmla=+- 0 0 0\n"
              "  a:gd name=G1 fmla=+- 21600 0 0\n"
              "  a:gd name=G2 fmla=+- 21600 0 0\n"
              "  a:gd name=T0 fmla=*/ 0 w 21600\n"
              "  a:gd name=T1 fmla=*/ 0 h 21600\n"
              "  a:gd name=T2 fmla=*/ 21600 w 21600\n"
              "  a:gd name=T3 fmla=*/ 21600 h 21600\n"
              "  a:gd name=T4 fmla=*/ 0 w 21600\n"
              "  a:gd name=T5 fmla=*/ 21600 h 21600\n"
              " a:ahLst\n"
              " a:cxnLst\n"
              "  a:cxn ang=0\n"
              "   a:pos x=T0 y=T1\n"
              "  a:cxn ang=0\n"
              "   a:pos x=T2 y=T3\n"
              "  a:cxn ang=0\n"
              "   a:pos x=T4 y=T5\n"
              " a:rect l=l t=t r=r b=b\n"
              " a:pathLst\n"
              "  a:path w=21600 h=21600 fill=none extrusionOk=0\n"
              "   a:moveTo\n"
              "    a:pt x=-1 y=0\n"
              "   a:cubicBezTo\n"
              "    a:pt x=11929 y=0\n"
              "    a:pt x=21600 y=9670\n"
              "    a:pt x=21600 y=21600\n"
              "  a:path w=21600 h=21600 stroke=0 extrusionOk=0\n"
              "   a:moveTo\n"
              "    a:pt x=-1 y=0\n"
              "   a:cubicBezTo\n"
              "    a:pt x=11929 y=0\n"
              "    a:pt x=21600 y=9670\n"
              "    a:pt x=21600 y=21600\n"
              "   a:lnTo\n"
              "    a:pt x=0 y=21600\n"
              "   a:close\n");
    // The arc is written in place of the prepared subtrees, which stay the record's.
    EXPECT_NE(geometry.pathList, nullptr);
}

TEST_F(DmlGeometryWriter, GuidesAdjustValuesSitesAndHandles)
{
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    CTqDMLWriter& dml = scratch.dml;
    CTqDMLShapeAdjustValue value;
    value.guide = std::make_unique<CTqDMLShapeGuide>();
    value.guide->name = "adj";
    value.guide->formula = "val 10";
    EXPECT_EQ(dml.writeShapeAdjustValue(scratch.root, &value), 1);
    CTqDMLShapeAdjustValue noGuide;
    EXPECT_EQ(dml.writeShapeAdjustValue(scratch.root, &noGuide), 1);
    EXPECT_EQ(dml.writeShapeAdjustValue(scratch.root, nullptr), 1);
    EXPECT_EQ(dml.writeShapeAdjustValue(nullptr, &value), 0);
    CTqDMLShapeGuide nameOnly;
    nameOnly.name = "g";
    EXPECT_EQ(dml.writeShapeGuide(scratch.root, &nameOnly), 1);
    CTqDMLShapeConnectionSite site;
    site.x = "w";
    EXPECT_EQ(dml.writeShapeCxnSite(scratch.root, &site), 1);
    site.angle = 5400000;
    site.y = "vc";
    EXPECT_EQ(dml.writeShapeCxnSite(scratch.root, &site), 1);
    CTqDMLShapeAdjustHandle handle;
    EXPECT_EQ(dml.writeShapeAdjustHandle(scratch.root, &handle), 1);
    EXPECT_EQ(Outline(scratch),
              "a:gd name=adj fmla=val 10\n"
              "a:gd\n"
              "a:gd\n"
              "a:gd name=g\n"
              "a:cxn\n"
              " a:pos x=w\n"
              "a:cxn ang=5400000\n"
              " a:pos x=w y=vc\n");
}

// Geometry sits in the shape properties after the transform.
TEST_F(DmlGeometryWriter, ShapePropertiesHoldTransformThenPresetThenCustom)
{
    CTqDMLShape shape;
    shape.nonVisualSpPro = std::make_unique<CTqDMLNonVisualSpPro>();
    shape.nonVisualSpPro->drawPro = std::make_unique<CTqDMLNonVisualDrawPro>();
    shape.shapePro = std::make_unique<CTqDMLShapePro>();
    shape.shapePro->presetGeometry = std::make_unique<CTqDMLPresetGeometry>();
    shape.shapePro->presetGeometry->presetName = BString("ellipse");
    shape.shapePro->customGeometry = std::make_unique<CTqDMLCustomGeometry>();
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    ASSERT_EQ(scratch.dml.convertShape(scratch.root, &shape), 1);
    const std::string outline = Outline(scratch);
    EXPECT_EQ(outline.substr(outline.find(" p:spPr")),
              " p:spPr\n  a:xfrm\n  a:prstGeom prst=ellipse\n   a:avLst\n  a:custGeom\n");
}

}  // namespace
