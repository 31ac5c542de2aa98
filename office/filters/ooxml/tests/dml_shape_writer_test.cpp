// The DrawingML writer's shapes, connectors, groups, pictures and graphic frames: element
// names by document kind, non-visual blocks, transforms and the failures that end a drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dml_outline.h"
#include "fixture_cache.h"
#include "scratch_folder.h"
#include "ooxml/dml_table_records.h"
#include "ooxml/dml_writer.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::DmlWritten;
using ooxml_testing::OoxmlTest;
using ooxml_testing::Outline;

std::unique_ptr<CTqDMLNonVisualSpPro> MadeNonVisual(int32_t id, const char* name)
{
    auto pro = std::make_unique<CTqDMLNonVisualSpPro>();
    pro->drawPro = std::make_unique<CTqDMLNonVisualDrawPro>();
    pro->drawPro->id = id;
    pro->drawPro->name = BString(name);
    return pro;
}

template <class Kind = CTqDMLShape>
std::unique_ptr<Kind> MadeShape(int32_t type = -1, const char* name = "S")
{
    auto shape = std::make_unique<Kind>();
    shape->shapeType = type;
    shape->nonVisualSpPro = MadeNonVisual(2, name);
    shape->shapePro = std::make_unique<CTqDMLShapePro>();
    return shape;
}

// The outline of one shape written in `kind`; "failed" when the writer answered 0.
std::string Written(CTqDMLShape* shape, uint8_t kind = CTqDMLWriter::kPresentation)
{
    DmlWritten scratch(kind);
    if (scratch.dml.convertShape(scratch.root, shape) == 0) {
        return "failed";
    }
    return Outline(scratch);
}

// The line of the first element named `name` in the outline, or "" when there is none.
std::string LineOf(const std::string& outline, const std::string& name)
{
    size_t start = 0;
    while (start < outline.size()) {
        const size_t end = outline.find('\n', start);
        std::string line = outline.substr(start, end - start);
        const size_t first = line.find_first_not_of(' ');
        line = line.substr(first);
        if (line == name || line.rfind(name + " ", 0) == 0) {
            return line;
        }
        start = end + 1;
    }
    return "";
}

class DmlShapeWriter : public OoxmlTest {};

TEST_F(DmlShapeWriter, PlainShapeInAPresentation)
{
    auto shape = MadeShape(1, "Box");
    EXPECT_EQ(Written(shape.get()),
              "p:sp\n"
              " p:nvSpPr\n"
              "  p:cNvPr id=2 name=Box\n"
              "  p:cNvSpPr\n"
              " p:spPr\n"
              "  a:xfrm\n");
}

TEST_F(DmlShapeWriter, LineAndConnectorTypesAreConnectorsWithTheirStyle)
{
    struct Row {
        int32_t type;
        const char* element;
    };
    const Row rows[] = {{20, "p:cxnSp"}, {32, "p:cxnSp"}, {34, "p:cxnSp"}, {38, "p:cxnSp"},
                        {33, "p:sp"},    {-1, "p:sp"},    {1, "p:sp"}};
    for (const Row& row : rows) {
        auto shape = MadeShape(row.type);
        const std::string outline = Written(shape.get());
        EXPECT_EQ(outline.substr(0, outline.find('\n')), row.element) << row.type;
    }
    auto connector = MadeShape(34, "C");
    connector->nonVisualSpPro->nonVisualPro = std::make_unique<CTqDMLNonVisualPro>();
    EXPECT_EQ(Written(connector.get()),
              "p:cxnSp\n"
              " p:nvCxnSpPr\n"
              "  p:cNvPr id=2 name=C\n"
              "  p:cNvCxnSpPr\n"
              "  p:nvPr\n"
              " p:spPr\n"
              "  a:xfrm\n"
              " p:style\n"
              "  a:lnRef idx=1\n"
              "   a:schemeClr val=accent1\n"
              "  a:fillRef idx=0\n"
              "   a:schemeClr val=accent1\n"
              "  a:effectRef idx=0\n"
              "   a:schemeClr val=accent1\n"
              "  a:fontRef idx=minor\n"
              "   a:schemeClr val=tx1\n");
}

TEST_F(DmlShapeWriter, ElementNamesFollowTheDocumentKind)
{
    auto shape = MadeShape(1, "Box");
    shape->nonVisualSpPro->nonVisualPro = std::make_unique<CTqDMLNonVisualPro>();
    shape->nonVisualSpPro->drawPro->hyperlinkId = BString("rId4");
    EXPECT_EQ(Written(shape.get(), CTqDMLWriter::kSpreadsheet),
              "xdr:sp\n"
              " xdr:nvSpPr\n"
              "  xdr:cNvPr id=2 name=Box\n"
              "  xdr:cNvSpPr\n"
              " xdr:spPr\n"
              "  a:xfrm\n");
    EXPECT_EQ(LineOf(Written(shape.get()), "a:hlinkClick"), "a:hlinkClick r:id=rId4");
    EXPECT_EQ(LineOf(Written(shape.get()), "p:nvPr"), "p:nvPr");
    EXPECT_EQ(Written(shape.get(), CTqDMLWriter::kWordProcessing), "failed");
    EXPECT_EQ(Written(shape.get(), CTqDMLWriter::kNoKind), "failed");
    auto connector = MadeShape(32);
    EXPECT_EQ(LineOf(Written(connector.get(), CTqDMLWriter::kSpreadsheet), "xdr:style"), "xdr:style");
}

// Rotation in 60000ths of a degree and EMU, each value only when set.
TEST_F(DmlShapeWriter, TransformWritesOnlyTheValuesThatAreSet)
{
    struct Row {
        int32_t rotation;
        uint8_t flipH;
        uint8_t flipV;
        CTqDMLXY offset;
        CTqDMLXY extents;
        CTqDMLXY childOffset;
        CTqDMLXY childExtents;
        const char* expected;
    };
    const Row rows[] = {
        {2700000, 0, 0, {}, {}, {}, {}, "a:xfrm rot=2700000\n"},
        {-1, 0, 0, {}, {}, {}, {}, "a:xfrm\n"},
        {0, 1, 1, {}, {}, {}, {}, "a:xfrm rot=0 flipH=1 flipV=1\n"},
        {-1, 0, 0, {0, -1}, {}, {}, {}, "a:xfrm\n a:off x=0\n"},
        {-1, 0, 0, {-1, 7}, {}, {}, {}, "a:xfrm\n a:off y=7\n"},
        {-1,
         0,
         0,
         {1, 2},
         {3, 4},
         {5, 6},
         {7, 8},
         "a:xfrm\n a:off x=1 y=2\n a:ext cx=3 cy=4\n a:chOff x=5 y=6\n a:chExt cx=7 cy=8\n"},
        {-1, 0, 0, {}, {0, 0}, {}, {-1, 9}, "a:xfrm\n a:ext cx=0 cy=0\n a:chExt cy=9\n"},
    };
    for (const Row& row : rows) {
        auto shape = MadeShape(1);
        CTqDMLShapePro& pro = *shape->shapePro;
        pro.rotation = row.rotation;
        pro.flipH = row.flipH;
        pro.flipV = row.flipV;
        pro.offset = row.offset;
        pro.extents = row.extents;
        pro.childOffset = row.childOffset;
        pro.childExtents = row.childExtents;
        const std::string outline = Written(shape.get());
        const std::string transform = outline.substr(outline.find("  a:xfrm"));
        std::string unindented;
        for (size_t start = 0; start < transform.size();) {
            const size_t end = transform.find('\n', start);
            unindented += transform.substr(start + 2, end - start - 2) + "\n";
            start = end + 1;
        }
        EXPECT_EQ(unindented, row.expected) << row.rotation;
    }
}

TEST_F(DmlShapeWriter, DrawingPropertiesAndPlaceholders)
{
    auto shape = MadeShape(1, "A&B <1>");
    CTqDMLNonVisualSpPro& pro = *shape->nonVisualSpPro;
    pro.drawPro->id = -1;
    pro.drawPro->description = BString("says \"hi\"");
    pro.shapeDrawingPro = std::make_unique<CTqDMLNonVisualShapeDrawingPro>();
    pro.shapeDrawingPro->shapeLock = std::make_unique<CTqDMLShapeLock>();
    pro.shapeDrawingPro->shapeLock->noGrp = 1;
    pro.shapeDrawingPro->shapeLock->noRot = 1;
    pro.nonVisualPro = std::make_unique<CTqDMLNonVisualPro>();
    pro.nonVisualPro->userDrawn = 1;
    const std::string outline = Written(shape.get());
    EXPECT_EQ(LineOf(outline, "p:cNvPr"), "p:cNvPr name=A&B <1> descr=says \"hi\"");
    EXPECT_EQ(LineOf(outline, "a:spLocks"), "a:spLocks noGrp=1 noRot=1");
    EXPECT_EQ(LineOf(outline, "p:nvPr"), "p:nvPr userDrawn=1");

    struct Row {
        const char* type;
        const char* size;
        uint8_t vertical;
        int32_t index;
        const char* expected;
    };
    const Row rows[] = {
        {"", "", 0, -1, "p:ph"},
        {"title", "", 0, 0, "p:ph type=title"},
        {"body", "half", 1, 1, "p:ph type=body sz=half orient=vert idx=1"},
        {"", "quarter", 0, 13, "p:ph sz=quarter idx=13"},
    };
    for (const Row& row : rows) {
        pro.nonVisualPro->userDrawn = 0;
        pro.nonVisualPro->placeHolder = std::make_unique<CTqDMLPlaceHolder>();
        pro.nonVisualPro->placeHolder->type = BString(row.type);
        pro.nonVisualPro->placeHolder->size = BString(row.size);
        pro.nonVisualPro->placeHolder->vertical = row.vertical;
        pro.nonVisualPro->placeHolder->index = row.index;
        EXPECT_EQ(LineOf(Written(shape.get()), "p:ph"), row.expected) << row.index;
    }
}

std::unique_ptr<CTqDMLStroke> DashedLine()
{
    auto line = std::make_unique<CTqDMLStroke>();
    line->presetDash = "dash";
    line->color = 0;
    return line;
}

// Text art's letters are outlined solid and round; the lines of shapes written after it
// keep their dashes.
TEST_F(DmlShapeWriter, TextArtEndsDashesOnlyInItsOwnText)
{
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    auto before = MadeShape(1, "before");
    before->shapePro->line = DashedLine();
    auto art = MadeShape(136, "art");
    art->textArt = 1;
    art->textBody = std::make_unique<CTqDMLTextBody>();
    art->textBody->paragraphs.push_back(std::make_unique<CTqDMLParagraph>());
    auto after = MadeShape(32, "after");
    after->shapePro->line = DashedLine();
    ASSERT_EQ(scratch.dml.convertShape(scratch.root, before.get()), 1);
    EXPECT_EQ(scratch.dml.noDash, 0);
    art->textBody->paragraphs[0]->runs.push_back(std::make_unique<CTqDMLTextRun>());
    art->textBody->paragraphs[0]->runs[0]->runPro = std::make_unique<CTqDMLTextRunPro>();
    art->textBody->paragraphs[0]->runs[0]->runPro->outline = DashedLine();
    ASSERT_EQ(scratch.dml.convertShape(scratch.root, art.get()), 1);
    EXPECT_EQ(scratch.dml.noDash, 0);
    ASSERT_EQ(scratch.dml.convertShape(scratch.root, after.get()), 1);
    const std::string outline = Outline(scratch);
    const std::string first = outline.substr(0, outline.find("name=art"));
    const std::string text =
        outline.substr(outline.find("p:txBody"), outline.find("name=after") - outline.find("p:txBody"));
    const std::string last = outline.substr(outline.find("name=after"));
    EXPECT_NE(first.find("a:prstDash val=dash"), std::string::npos) << first;
    // The letters' outline is round and undashed; the shape after keeps its dash.
    EXPECT_EQ(text.find("a:prstDash"), std::string::npos) << text;
    EXPECT_NE(text.find("a:round"), std::string::npos) << text;
    EXPECT_NE(last.find("a:prstDash val=dash"), std::string::npos) << last;
    EXPECT_EQ(last.find("a:round"), std::string::npos) << last;

    // A text body of a shape that is no text art leaves the dashes.
    DmlWritten plain(CTqDMLWriter::kPresentation);
    art->textArt = 0;
    ASSERT_EQ(plain.dml.convertShape(plain.root, art.get()), 1);
    EXPECT_EQ(plain.dml.noDash, 0);
}

TEST_F(DmlShapeWriter, MissingRecordsEndTheDrawing)
{
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    auto shape = MadeShape(1);
    EXPECT_EQ(scratch.dml.convertShape(nullptr, shape.get()), 0);
    EXPECT_EQ(scratch.dml.convertShape(scratch.root, nullptr), 0);
    EXPECT_EQ(scratch.dml.convertDrawingObj(scratch.root, nullptr), 0);
    EXPECT_EQ(scratch.dml.convertGraphicFrame(scratch.root, nullptr), 0);
    EXPECT_EQ(scratch.dml.writeGraphic(scratch.root, nullptr), 0);

    auto noDrawing = MadeShape(1);
    noDrawing->nonVisualSpPro->drawPro.reset();
    EXPECT_EQ(Written(noDrawing.get()), "failed");
    auto noNonVisual = MadeShape(1);
    noNonVisual->nonVisualSpPro.reset();
    EXPECT_EQ(Written(noNonVisual.get()), "failed");
    auto connector = MadeShape(20);
    connector->shapePro.reset();
    EXPECT_EQ(Written(connector.get()), "failed");
    auto group = MadeShape<CTqDMLGroupShape>();
    group->shapePro.reset();
    EXPECT_EQ(Written(group.get()), "failed");
    // A plain shape needs no shape properties.
    auto bare = MadeShape(1);
    bare->shapePro.reset();
    EXPECT_EQ(Written(bare.get()), "p:sp\n p:nvSpPr\n  p:cNvPr id=2 name=S\n  p:cNvSpPr\n");
    // The group flag on a record that is no group: refused, not misread.
    auto flagged = MadeShape(1);
    flagged->group = 1;
    EXPECT_EQ(Written(flagged.get()), "failed");
    auto misflagged = MadeShape<CTqDMLGroupShape>();
    misflagged->children.push_back(MadeShape(1));
    misflagged->children.back()->graphicData = 1;
    EXPECT_EQ(Written(misflagged.get()), "failed");
    CTqDMLGraphicData notAPicture(CTqDMLGraphicData::kPictureData);
    DmlWritten scratchTwo(CTqDMLWriter::kPresentation);
    EXPECT_EQ(scratchTwo.dml.convertDrawingObj(scratchTwo.root, &notAPicture), 0);
}

TEST_F(DmlShapeWriter, GroupWritesAndDestroysEachChildInOrder)
{
    auto group = MadeShape<CTqDMLGroupShape>(-1, "G");
    group->shapePro->offset = {10, 20};
    group->children.push_back(MadeShape(1, "first"));
    auto inner = MadeShape<CTqDMLGroupShape>(-1, "inner");
    inner->children.push_back(MadeShape(32, "line"));
    group->children.push_back(std::move(inner));
    group->children.push_back(nullptr);
    auto picture = std::make_unique<CTqDMLPicture>();
    picture->nonVisualPicturePro = std::make_unique<CTqDMLNonVisualPicturePro>();
    picture->nonVisualPicturePro->drawPro = std::make_unique<CTqDMLNonVisualDrawPro>();
    picture->nonVisualPicturePro->drawPro->name = BString("pic");
    group->children.push_back(std::move(picture));
    const std::string outline = Written(group.get());
    EXPECT_EQ(outline.substr(0, outline.find(" p:grpSpPr")),
              "p:grpSp\n"
              " p:nvGrpSpPr\n"
              "  p:cNvPr id=2 name=G\n"
              "  p:cNvGrpSpPr\n");
    EXPECT_EQ(LineOf(outline, "a:off"), "a:off x=10 y=20");
    for (const char* name : {"name=first", "name=inner", "name=line", "name=pic"}) {
        EXPECT_NE(outline.find(name), std::string::npos) << name;
    }
    EXPECT_LT(outline.find("name=first"), outline.find("name=inner"));
    EXPECT_LT(outline.find("name=line"), outline.find("name=pic"));
    EXPECT_NE(outline.find("  p:cxnSp"), std::string::npos);
    for (const auto& child : group->children) {
        EXPECT_EQ(child, nullptr);
    }
}

TEST_F(DmlShapeWriter, AFailingChildStopsTheGroup)
{
    auto group = MadeShape<CTqDMLGroupShape>(-1, "G");
    group->children.push_back(MadeShape(1, "first"));
    auto broken = MadeShape(1, "broken");
    broken->nonVisualSpPro.reset();
    group->children.push_back(std::move(broken));
    group->children.push_back(MadeShape(1, "never"));
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    EXPECT_EQ(scratch.dml.convertShape(scratch.root, group.get()), 0);
    const std::string outline = Outline(scratch);
    EXPECT_NE(outline.find("name=first"), std::string::npos);
    EXPECT_EQ(outline.find("name=never"), std::string::npos);
    EXPECT_NE(group->children[2], nullptr);
}

// Groups are written in presentations only; elsewhere the call fails with nothing written.
TEST_F(DmlShapeWriter, GroupOutsideAPresentationFailsUnwritten)
{
    for (const uint8_t kind : {CTqDMLWriter::kSpreadsheet, CTqDMLWriter::kWordProcessing}) {
        auto group = MadeShape<CTqDMLGroupShape>();
        group->children.push_back(MadeShape(1));
        DmlWritten scratch(kind);
        EXPECT_EQ(scratch.dml.convertShape(scratch.root, group.get()), 0);
        EXPECT_EQ(Outline(scratch), "");
    }
}

TEST_F(DmlShapeWriter, PicturesByDocumentKind)
{
    struct Row {
        uint8_t kind;
        const char* expected;
    };
    const Row rows[] = {
        {CTqDMLWriter::kPresentation,
         "p:pic\n p:nvPicPr\n  p:cNvPr id=5 name=Photo\n   a:hlinkClick r:id=rId9\n  p:cNvPicPr\n"
         "   a:picLocks noChangeAspect=1\n  p:nvPr\n"},
        {CTqDMLWriter::kSpreadsheet,
         "xdr:pic\n xdr:nvPicPr\n  xdr:cNvPr id=5 name=Photo\n  xdr:cNvPicPr\n   a:picLocks noChangeAspect=1\n"
         "  xdr:nvPr\n"},
        {CTqDMLWriter::kWordProcessing,
         "pic:pic xmlns:pic=http://schemas.openxmlformats.org/drawingml/2006/picture\n pic:nvPicPr\n"
         "  pic:cNvPr id=5 name=Photo\n  pic:cNvPicPr\n   a:picLocks noChangeAspect=1 noChangeArrowheads=1\n"
         "  pic:nvPr\n"},
    };
    for (const Row& row : rows) {
        CTqDMLPicture picture;
        picture.nonVisualPicturePro = std::make_unique<CTqDMLNonVisualPicturePro>();
        CTqDMLNonVisualPicturePro& pro = *picture.nonVisualPicturePro;
        pro.drawPro = std::make_unique<CTqDMLNonVisualDrawPro>();
        pro.drawPro->id = 5;
        pro.drawPro->name = BString("Photo");
        pro.drawPro->hyperlinkId = BString("rId9");
        pro.pictureDrawPro = std::make_unique<CTqDMLNonVisualPictureDrawPro>();
        pro.pictureDrawPro->pictureLock = std::make_unique<CTqDMLPictureLock>();
        pro.pictureDrawPro->pictureLock->noChangeAspect = 1;
        pro.nonVisualPro = std::make_unique<CTqDMLNonVisualPro>();
        DmlWritten scratch(row.kind);
        ASSERT_EQ(scratch.dml.convertDrawingObj(scratch.root, &picture), 1);
        EXPECT_EQ(Outline(scratch), row.expected) << int(row.kind);
    }
}

TEST_F(DmlShapeWriter, OnlyPicturesAreDrawingObjects)
{
    CTqDMLChart chart;
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    EXPECT_EQ(scratch.dml.convertDrawingObj(scratch.root, &chart), 1);
    EXPECT_EQ(Outline(scratch), "");
}

// Its own shape properties without a fill say so; the picture's fill is its blip fill.
TEST_F(DmlShapeWriter, PictureWithoutAFillOfItsOwnHasNoFill)
{
    CTqDMLPicture picture;
    picture.shapePro = std::make_unique<CTqDMLShapePro>();
    picture.shapePro->presetGeometry = std::make_unique<CTqDMLPresetGeometry>();
    picture.shapePro->presetGeometry->presetName = BString("rect");
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    ASSERT_EQ(scratch.dml.convertDrawingObj(scratch.root, &picture), 1);
    EXPECT_EQ(Outline(scratch), "p:pic\n p:spPr\n  a:xfrm\n  a:prstGeom prst=rect\n   a:avLst\n  a:noFill\n");
}

TEST_F(DmlShapeWriter, GraphicFrameHoldsItsGraphicAndClearsItsFlag)
{
    CTqDMLGraphicFrame frame;
    frame.offset = {100, 200};
    frame.extents = {300, -1};
    frame.nameSpace = "http://schemas.openxmlformats.org/drawingml/2006/main";
    frame.nonVisualGraphicFramePro = std::make_unique<CTqDMLNonVisualGraphicFramePro>();
    frame.nonVisualGraphicFramePro->drawPro = std::make_unique<CTqDMLNonVisualDrawPro>();
    frame.nonVisualGraphicFramePro->drawPro->id = 4;
    frame.nonVisualGraphicFramePro->drawPro->name = BString("Table 3");
    frame.nonVisualGraphicFramePro->graphicFrameDrawPro = std::make_unique<CTqDMLNonVisualGraphicFrameDrawPro>();
    frame.nonVisualGraphicFramePro->nonVisualPro = std::make_unique<CTqDMLNonVisualPro>();
    frame.graphic = std::make_unique<CTqDMLGraphic>();
    frame.graphic->nameSpace = 1;
    auto chart = std::make_unique<CTqDMLChart>();
    chart->uri = "http://schemas.openxmlformats.org/drawingml/2006/chart";
    frame.graphic->graphicData = std::move(chart);
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    ASSERT_EQ(scratch.dml.convertGraphicFrame(scratch.root, &frame), 1);
    EXPECT_EQ(scratch.dml.graphicFrame, 0);
    const std::string outline = Outline(scratch);
    EXPECT_EQ(outline.substr(0, outline.find("   c:chart")),
              "p:graphicFrame xmlns:a=http://schemas.openxmlformats.org/drawingml/2006/main\n"
              " p:nvGraphicFramePr\n"
              "  p:cNvPr id=4 name=Table 3\n"
              "  p:cNvGraphicFramePr\n"
              "   a:graphicFrameLocks noGrp=1\n"
              "  p:nvPr\n"
              " p:xfrm\n"
              "  a:off x=100 y=200\n"
              "  a:ext cx=300\n"
              " a:graphic xmlns:a=http://schemas.openxmlformats.org/drawingml/2006/main\n"
              "  a:graphicData uri=http://schemas.openxmlformats.org/drawingml/2006/chart\n");
    EXPECT_NE(LineOf(outline, "c:chart"), "");
}

// A frame whose graphic is missing stops with the flag still set, as the line writer
// inside it saw it.
TEST_F(DmlShapeWriter, GraphicFrameWithoutAGraphicFails)
{
    CTqDMLGraphicFrame frame;
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    EXPECT_EQ(scratch.dml.convertGraphicFrame(scratch.root, &frame), 0);
    EXPECT_EQ(scratch.dml.graphicFrame, 1);
    CTqDMLGraphic empty;
    EXPECT_EQ(scratch.dml.writeGraphic(scratch.root, &empty), 0);
}

TEST_F(DmlShapeWriter, GraphicOfAPictureAndOfAnUnknownKind)
{
    CTqDMLGraphic graphic;
    auto picture = std::make_unique<CTqDMLPicture>();
    picture->uri = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    graphic.graphicData = std::move(picture);
    DmlWritten scratch(CTqDMLWriter::kPresentation);
    ASSERT_EQ(scratch.dml.writeGraphic(scratch.root, &graphic), 1);
    EXPECT_EQ(Outline(scratch),
              "a:graphic\n a:graphicData uri=http://schemas.openxmlformats.org/drawingml/2006/picture\n  p:pic\n");

    CTqDMLGraphic unknown;
    unknown.graphicData = std::make_unique<CTqDMLGraphicData>(CTqDMLGraphicData::kNoData);
    DmlWritten other(CTqDMLWriter::kPresentation);
    ASSERT_EQ(other.dml.writeGraphic(other.root, &unknown), 1);
    EXPECT_EQ(Outline(other), "a:graphic\n a:graphicData\n");
}

}  // namespace

namespace {

constexpr char kPresentationNs[] = "{http://schemas.openxmlformats.org/presentationml/2006/main}";
constexpr char kDrawingNs[] = "{http://schemas.openxmlformats.org/drawingml/2006/main}";

// Every element the count of the in-process outline, each under its own namespace, as
// python's namespace-aware reader sees them.
void ExpectJudgedAsOutlined(DmlWritten& written, const std::vector<std::string>& tags)
{
    const std::string outline = Outline(written);
    const std::vector<std::string> judged = written.Judged();
    ASSERT_FALSE(judged.empty());
    const size_t elements = static_cast<size_t>(std::count(outline.begin(), outline.end(), '\n'));
    EXPECT_EQ(judged.size(), elements + 1) << outline;  // the root's line too
    for (const std::string& tag : tags) {
        EXPECT_TRUE(std::any_of(judged.begin(), judged.end(), [&](const std::string& line) {
            return line.rfind(tag + " ", 0) == 0;
        })) << tag;
    }
}

TEST_F(DmlShapeWriter, WrittenDrawingsReadAsDrawingMLByPython)
{
    DmlWritten slide(CTqDMLWriter::kPresentation);
    auto group = MadeShape<CTqDMLGroupShape>(-1, "G");
    auto shape = MadeShape(2, "R & D");
    shape->shapePro->presetGeometry = std::make_unique<CTqDMLPresetGeometry>();
    shape->shapePro->presetGeometry->presetName = BString("roundRect");
    shape->nonVisualSpPro->drawPro->hyperlinkId = BString("rId2");
    shape->nonVisualSpPro->nonVisualPro = std::make_unique<CTqDMLNonVisualPro>();
    shape->nonVisualSpPro->nonVisualPro->placeHolder = std::make_unique<CTqDMLPlaceHolder>();
    shape->nonVisualSpPro->nonVisualPro->placeHolder->index = 2;
    group->children.push_back(std::move(shape));
    auto arc = MadeShape(19, "arc");
    arc->shapePro->customGeometry = std::make_unique<CTqDMLCustomGeometry>();
    arc->shapePro->customGeometry->arc = 1;
    group->children.push_back(std::move(arc));
    group->children.push_back(MadeShape(32, "connector"));
    ASSERT_EQ(slide.dml.convertShape(slide.root, group.get()), 1);
    ExpectJudgedAsOutlined(slide, {std::string(kPresentationNs) + "grpSp", std::string(kPresentationNs) + "ph",
                                   std::string(kDrawingNs) + "hlinkClick", std::string(kDrawingNs) + "cubicBezTo",
                                   std::string(kPresentationNs) + "cxnSp"});

    DmlWritten document(CTqDMLWriter::kWordProcessing);
    CTqDMLPicture picture;
    picture.nonVisualPicturePro = std::make_unique<CTqDMLNonVisualPicturePro>();
    picture.nonVisualPicturePro->drawPro = std::make_unique<CTqDMLNonVisualDrawPro>();
    picture.shapePro = std::make_unique<CTqDMLShapePro>();
    ASSERT_EQ(document.dml.convertDrawingObj(document.root, &picture), 1);
    ExpectJudgedAsOutlined(document, {"{http://schemas.openxmlformats.org/drawingml/2006/picture}pic"});
}

}  // namespace

namespace {

// One shape of each road through the writer, on a slide LibreOffice opens.
std::string JudgedSlideShapes()
{
    DmlWritten slide(CTqDMLWriter::kPresentation);
    const auto placed = [](CTqDMLShape& shape, const char* preset, CTqDMLXY offset, CTqDMLXY extents) {
        shape.shapePro->offset = offset;
        shape.shapePro->extents = extents;
        if (preset != nullptr) {
            shape.shapePro->presetGeometry = std::make_unique<CTqDMLPresetGeometry>();
            shape.shapePro->presetGeometry->presetName = BString(preset);
        }
    };
    auto round = MadeShape(2, "round");
    placed(*round, "roundRect", {360000, 360000}, {1800000, 720000});
    round->shapePro->presetGeometry->adjustValue = 30000;
    auto callout = MadeShape(80, "callout");
    placed(*callout, "downArrowCallout", {2880000, 360000}, {1080000, 1440000});
    callout->shapePro->rotation = 5400000;
    callout->shapePro->flipH = 1;
    auto ellipse = MadeShape(3, "turned");
    placed(*ellipse, "ellipse", {4680000, 360000}, {1440000, 720000});
    ellipse->shapePro->rotation = 2700000;
    auto arc = MadeShape(19, "arc");
    placed(*arc, nullptr, {360000, 2520000}, {1080000, 1080000});
    arc->shapePro->customGeometry = std::make_unique<CTqDMLCustomGeometry>();
    arc->shapePro->customGeometry->arc = 1;
    auto connector = MadeShape(32, "connector");
    placed(*connector, "straightConnector1", {2160000, 2520000}, {1440000, 0});
    auto group = MadeShape<CTqDMLGroupShape>(-1, "group");
    placed(*group, nullptr, {4320000, 2520000}, {1440000, 1440000});
    group->shapePro->childOffset = {0, 0};
    group->shapePro->childExtents = {1440000, 1440000};
    auto inner = MadeShape(1, "inner");
    placed(*inner, "rect", {0, 0}, {720000, 720000});
    group->children.push_back(std::move(inner));
    for (CTqDMLShape* shape : {static_cast<CTqDMLShape*>(round.get()), static_cast<CTqDMLShape*>(callout.get()),
                               static_cast<CTqDMLShape*>(ellipse.get()), static_cast<CTqDMLShape*>(arc.get()),
                               static_cast<CTqDMLShape*>(connector.get()), static_cast<CTqDMLShape*>(group.get())}) {
        shape->nonVisualSpPro->drawPro->id = -1;
        EXPECT_EQ(slide.dml.convertShape(slide.root, shape), 1);
    }
    const std::string folder =
        base_testing::MadeFixtureFolder(OOXML_TESTS_DIR "/drawing_judge.py", OOXML_FIXTURE_CACHE, {slide.Fragment()});
    std::ifstream in(folder + "/shapes.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line of the shape named so, as LibreOffice read it; "" when it drew none.
std::string JudgedLine(const std::string& judged, const std::string& name)
{
    for (const std::string& line : base_testing::LinesOf(judged)) {
        if (line.find(" name=" + name + " ") != std::string::npos || line.ends_with(" name=" + name)) {
            return line;
        }
    }
    return "";
}

// Within 2 hundredths of a millimetre, as LibreOffice rounds EMU.
void ExpectBox(const std::string& line, int x, int y, int w, int h)
{
    const size_t at = line.find("box=");
    ASSERT_NE(at, std::string::npos) << line;
    int got[4] = {};
    ASSERT_EQ(std::sscanf(line.c_str() + at, "box=%d,%d,%d,%d", &got[0], &got[1], &got[2], &got[3]), 4) << line;
    const int want[4] = {x, y, w, h};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], want[i], 2) << line;
    }
}

// LibreOffice reads the presets by name with the adjust values written, the turn, the
// arc's own geometry, the connector's ends and the group's child where they were put.
TEST_F(DmlShapeWriter, LibreOfficeDrawsTheWrittenShapes)
{
    const std::string judged = JudgedSlideShapes();
    const std::string round = JudgedLine(judged, "round");
    EXPECT_NE(round.find(" type=ooxml-roundRect modifiers=30000"), std::string::npos) << judged;
    ExpectBox(round, 1000, 1000, 5000, 2000);
    EXPECT_NE(JudgedLine(judged, "callout").find(" type=ooxml-downArrowCallout modifiers=25000 25000 24838 80773"),
              std::string::npos)
        << judged;
    const std::string turned = JudgedLine(judged, "turned");
    EXPECT_NE(turned.find(" rotate=45 type=ooxml-ellipse"), std::string::npos) << judged;
    const std::string arc = JudgedLine(judged, "arc");
    EXPECT_NE(arc.find(" type=ooxml-non-primitive"), std::string::npos) << judged;
    ExpectBox(arc, 1000, 7000, 3000, 3000);
    EXPECT_EQ(JudgedLine(judged, "connector"), "connector name=connector ends=6000,7000,10000,7000") << judged;
    EXPECT_EQ(JudgedLine(judged, "group"), "g name=group") << judged;
    const std::string inner = JudgedLine(judged, "inner");
    EXPECT_EQ(inner.rfind(" custom-shape", 0), 0U) << judged;
    ExpectBox(inner, 12000, 7000, 2000, 2000);
}

}  // namespace
