// Slide frames as the shapes of a slide's shape tree: each frame is converted by the PPTX
// writer, written by the DrawingML writer into a slide part, and the part read back with
// xml.etree, one element a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fixture_cache.h"
#include "freeform_line.h"
#include "ooxml/dml_shape.h"
#include "ooxml/dml_writer.h"
#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"
#include "ppt/qbslide.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_shape.h"
#include "pptx/pptx_writer.h"
#include "pptx_model_fixture.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc_fixture.h"
#include "written_elements.h"

namespace {

constexpr int kPptxDocument = 20;

class SlideShapes : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        MakeSlideDocument(kPptxDocument);
        pptx = std::make_unique<CPptxWriter>(*doc);
        pptx->setPackage(std::make_unique<CTqXmlPackage>());
        ASSERT_EQ(pptx->openPart("ppt/slides/slide1.xml"), 1);
        tree = pptx->xmlWriter()->createElement("p:spTree", 1, 0);
        for (const char* prefix : {"xmlns:a", "xmlns:p", "xmlns:r"}) {
            pptx->xmlWriter()->createNameSpaceAttribute(tree, prefix, 0);
        }
    }

    void TearDown() override
    {
        frames.clear();
        pptx.reset();
        WordDoc::TearDown();
    }

    // A frame of the kind over the rectangle (twips), owned by the test.
    CFrame* Frame(int kind, const BRect& rect)
    {
        auto frame = std::make_unique<CFrame>();
        frame->m_nType = static_cast<uint8_t>(kind);
        frame->m_pContent = frame->newElementByType(kind);
        frame->m_rcFrame = rect;
        frames.push_back(std::move(frame));
        return frames.back().get();
    }

    // A text box with a shape object of the type.
    CFrame* ShapeFrame(int type, const BRect& rect = BRect(1440, 720, 2880, 1440))
    {
        CFrame* frame = Frame(CFrame::kTextBox, rect);
        frame->setShape(CShape::createShape(type, rect, false, false));
        return frame;
    }

    // A drawing frame of the kind holding the drawing object.
    CFrame* DrawingFrame(int kind, CDrawObj* drawing, const BRect& rect = BRect(0, 0, 1440, 1440))
    {
        CFrame* frame = Frame(kind, rect);
        frame->setDrawObj(drawing);
        return frame;
    }

    // The part as written, each element a line.
    std::vector<std::string> Written()
    {
        EXPECT_EQ(pptx->closePart(), 1);
        const CTqXmlPackage* package = pptx->outputPackage();
        EXPECT_EQ(package->partCount(), 1);
        const std::string path = package->part(0)->filePath.latin1();
        return pptx_testing::ElementLines(path);
    }

    // The lines that start with `name` (an element name followed by its attributes).
    std::vector<std::string> Elements(const std::string& name)
    {
        if (!written) {
            lines = Written();
            written = true;
        }
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            if (line == name || line.rfind(name + " ", 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::unique_ptr<CPptxWriter> pptx;
    CTqXmlElement* tree = nullptr;
    std::vector<std::unique_ptr<CFrame>> frames;
    std::vector<std::string> lines;
    bool written = false;
};

using Strings = std::vector<std::string>;

TEST_F(SlideShapes, TransformIsTheRectangleInEmu)
{
    ASSERT_EQ(pptx->convertFrame(tree, ShapeFrame(1)), 1);
    ASSERT_EQ(pptx->convertFrame(tree, ShapeFrame(1, BRect(-3, 1, 2, 7))), 1);
    // Edges past what 32 bits of EMU hold are held at its ends, extents too.
    ASSERT_EQ(pptx->convertFrame(tree, ShapeFrame(1, BRect(-INT32_MAX, 0, INT32_MAX, 10))), 1);
    EXPECT_EQ(Elements("a:off"),
              (Strings{"a:off x=914400 y=457200", "a:off x=-1905 y=635", "a:off x=-2147483648 y=0"}));
    EXPECT_EQ(Elements("a:ext"),
              (Strings{"a:ext cx=914400 cy=457200", "a:ext cx=3175 cy=3810", "a:ext cx=2147483647 cy=6350"}));
}

TEST_F(SlideShapes, AnInvertedRectangleIsWrittenByItsCorners)
{
    // A frame whose right or bottom edge lies before its left or top (a mirrored anchor of
    // an opened file) still has no negative extent, which no reader takes.
    ASSERT_EQ(pptx->convertFrame(tree, ShapeFrame(1, BRect(2880, 1440, 1440, 720))), 1);
    EXPECT_EQ(Elements("a:off"), (Strings{"a:off x=914400 y=457200"}));
    EXPECT_EQ(Elements("a:ext"), (Strings{"a:ext cx=914400 cy=457200"}));
}

TEST_F(SlideShapes, WordArtTextIsEscapedAndKeepsOnlyWhatXmlAllows)
{
    constexpr int kTextPlain = 136;
    CFrame* frame = ShapeFrame(kTextPlain);
    CShape* shape = frame->getShape();
    shape->wordartInfo = new CShapeWordartInfo();
    const uint16_t units[] = {'a', '<', '&', 0x01, 0xD800, 'b', 0xFFFF, '"', 0};
    shape->wordartInfo->text.setUnicodeCodes(units, 8);
    shape->m_Brush.m_nFillType = CBrushObj::kFillSolid;
    ASSERT_EQ(pptx->convertFrame(tree, frame), 1);
    ASSERT_EQ(pptx->closePart(), 1);
    const std::string path = pptx->outputPackage()->part(0)->filePath.latin1();
    const std::string text = wordproc_testing::RunPython(
        "import xml.etree.ElementTree as ET\n"
        "t = ET.parse('" +
        path +
        "').getroot().find('.//{http://schemas.openxmlformats.org/drawingml/2006/main}t')\n"
        "print(ascii(t.text))\n");
    EXPECT_EQ(text, "'a<&\\ufffdb\"'\n");
}

TEST_F(SlideShapes, OnlyShapeObjectsTurnAndFlip)
{
    struct Case {
        int degrees;
        bool flipH;
        const char* transform;
    };
    const Case cases[] = {
        {45, false, "a:xfrm rot=2700000"},
        {-90, true, "a:xfrm flipH=1 rot=16200000"},
        {360, false, "a:xfrm"},
        {0, false, "a:xfrm"},
    };
    for (const Case& c : cases) {
        CFrame* frame = ShapeFrame(1);
        frame->getShape()->m_nRotation = c.degrees;
        frame->getShape()->flipHorizontal = c.flipH ? 1 : 0;
        ASSERT_EQ(pptx->convertFrame(tree, frame), 1);
    }
    auto* ellipse = new CDrawEllipse();
    ellipse->m_nRotation = 45;
    ellipse->m_bFlip2 = 1;
    ASSERT_EQ(pptx->convertFrame(tree, DrawingFrame(CFrame::kEllipse, ellipse)), 1);
    Strings wanted;
    for (const Case& c : cases) {
        wanted.push_back(c.transform);
    }
    wanted.push_back("a:xfrm");
    EXPECT_EQ(Elements("a:xfrm"), wanted);
    EXPECT_EQ(Elements("a:prstGeom").back(), "a:prstGeom prst=ellipse");
    EXPECT_EQ(Elements("p:cNvPr").back(), "p:cNvPr id=6 name=Oval 4");
}

TEST_F(SlideShapes, AnUnsetOffsetHalfIsLeftOut)
{
    std::unique_ptr<CTqDMLShape> shape = pptx->convertZad2DMLShape(ShapeFrame(1, BRect(0, 0, 1440, 1440)));
    ASSERT_NE(shape, nullptr);
    shape->shapePro->offset.y = -1;
    CTqDMLWriter dml = pptx->makeDMLWriter();
    ASSERT_EQ(dml.convertShape(tree, shape.get()), 1);
    EXPECT_EQ(Elements("a:off"), (Strings{"a:off x=0"}));
}

TEST_F(SlideShapes, DownArrowCalloutAdjustFollowsTurnAndFlip)
{
    constexpr int kDownArrowCallout = 80;
    for (bool flipH : {true, false}) {
        CFrame* frame = ShapeFrame(kDownArrowCallout);
        frame->getShape()->m_nRotation = 90;
        frame->getShape()->flipHorizontal = flipH ? 1 : 0;
        ASSERT_EQ(pptx->convertFrame(tree, frame), 1);
    }
    EXPECT_EQ(Elements("a:prstGeom"),
              (Strings{"a:prstGeom prst=downArrowCallout", "a:prstGeom prst=downArrowCallout"}));
    const Strings guides = Elements("a:gd");
    EXPECT_NE(std::find(guides.begin(), guides.end(), "a:gd fmla=val 24838 name=adj3"), guides.end());
    EXPECT_NE(std::find(guides.begin(), guides.end(), "a:gd fmla=val 17026 name=adj3"), guides.end());
}

TEST_F(SlideShapes, GradientStopsSpanTheWholeRange)
{
    struct Case {
        int32_t style;
        uint8_t pictureOrText;
        std::vector<double> positions;
        int32_t angle;  // -1 a path
        uint32_t secondStop = 0x00FF00;
    };
    // Styles that shade from the second colour are written as their mirror with the colours
    // exchanged; without that they lost their shade and were written in their first colour.
    const Case cases[] = {
        {0, 0, {0, 100000}, 0},
        {7, 0, {0, 50000, 100000}, -1},
        {7, 1, {0, 100000}, 5400000},
        {12, 0, {0, 50000, 100000}, 2700000},
        {25, 0, {0, 100000}, -1},
        {1, 0, {0, 100000}, 0, 0x0000FF},
        {3, 0, {0, 100000}, 5400000, 0x0000FF},
        {5, 0, {0, 50000, 100000}, 0, 0x0000FF},
        {13, 0, {0, 50000, 100000}, 2700000, 0x0000FF},
        {15, 0, {0, 50000, 100000}, 18900000, 0x0000FF},
        {24, 0, {0, 100000}, -1, 0x0000FF},
    };
    for (const Case& c : cases) {
        CBrushObj brush;
        brush.m_nFillType = CBrushObj::kFillGradient;
        brush.m_nGradient = c.style;
        brush.m_nForeColor = 0x0000FF;
        brush.m_nBackColor = 0x00FF00;
        std::unique_ptr<CTqDMLGradientFill> gradient = pptx->convertGradientStyle(&brush, c.pictureOrText);
        ASSERT_NE(gradient, nullptr) << c.style;
        std::vector<double> positions;
        for (const auto& stop : gradient->stops) {
            positions.push_back(stop->position);
        }
        EXPECT_EQ(positions, c.positions) << c.style;
        EXPECT_EQ(gradient->linear != nullptr ? gradient->linear->angle : -1, c.angle) << c.style;
        const auto* second = static_cast<const CTqDMLSRGBColor*>(gradient->stops[1]->color.get());
        EXPECT_EQ(second->value, static_cast<int32_t>(c.secondStop)) << c.style;
    }
    CFrame* frame = ShapeFrame(1);
    CBrushObj& brush = frame->getShape()->m_Brush;
    brush.m_nFillType = CBrushObj::kFillGradient;
    brush.m_nGradient = 7;
    ASSERT_EQ(pptx->convertFrame(tree, frame), 1);
    EXPECT_EQ(Elements("a:gs"), (Strings{"a:gs pos=0", "a:gs pos=50000", "a:gs pos=100000"}));
    EXPECT_EQ(Elements("a:path"), (Strings{"a:path"}));
    CBrushObj unknown;
    unknown.m_nGradient = 20;  // a style of no shade
    EXPECT_EQ(pptx->convertGradientStyle(&unknown, 0), nullptr);
}

// The editor's path-drawn gradient styles written into a slide and read back as the PPTX
// import reads a shape's fill into the editor's brush: each comes back as the style it was,
// with its colours. The corner shades (16 to 19) are drawn on the same paths as the diagonal
// ones (9, 10) and tell themselves apart by their tile; a style shading from the second
// colour (24) comes back as its mirror (25) with the colours exchanged, which draws alike.
TEST_F(SlideShapes, PathGradientsReadBackAsTheStyleTheyWere)
{
    struct Case {
        int32_t style;
        int32_t readAs;
        bool exchanged;
    };
    const Case cases[] = {{16, 16, false}, {17, 17, false}, {18, 18, false}, {19, 19, false},
                          {9, 9, false},   {10, 10, false}, {25, 25, false}, {24, 25, true}};
    constexpr uint32_t kFirst = 0x00336699;
    constexpr uint32_t kSecond = 0x00CC9900;
    for (const Case& c : cases) {
        CFrame* frame = ShapeFrame(1);
        CBrushObj& brush = frame->getShape()->m_Brush;
        brush.m_nFillType = CBrushObj::kFillGradient;
        brush.m_nGradient = c.style;
        brush.m_nForeColor = kFirst;
        brush.m_nBackColor = kSecond;
        ASSERT_EQ(pptx->convertFrame(tree, frame), 1) << c.style;
    }
    ASSERT_EQ(pptx->closePart(), 1);
    std::ifstream in(pptx->outputPackage()->part(0)->filePath.latin1());
    const std::string part((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PptxImportManager manager(nullptr);
    QbSlideX slide(&manager, QbSlideX::Kind::kSlide, 1, 14400, 10800);
    const FennikOfficexColorMap map{};
    size_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const size_t start = part.find("<p:sp>", at);
        const size_t end = part.find("</p:sp>", start);
        ASSERT_NE(end, std::string::npos);
        at = end + 7;
        const std::unique_ptr<BCOfficeXShapeGroup> shapes = pptx_testing::MakeShapes(part.substr(start, at - start));
        ASSERT_EQ(shapes->children.size(), 1u);
        const BCOfficeXShapeProperty* property = shapes->children.front()->GetShapeProperty();
        ASSERT_NE(property, nullptr);
        QbShapeX shape;
        ASSERT_TRUE(shape.SetShapeFillStyle(&slide, property->fill, nullptr, nullptr, &map));
        CBrushObj read;
        QbSlide::setGradientAttribute(read, *shape.fillStyle);
        EXPECT_EQ(read.m_nGradient, c.readAs);
        EXPECT_EQ(CBrushObj::resolveColor(read.m_nForeColor), c.exchanged ? kSecond : kFirst);
        EXPECT_EQ(CBrushObj::resolveColor(read.m_nBackColor), c.exchanged ? kFirst : kSecond);
    }
}

TEST_F(SlideShapes, FillsAndOpacity)
{
    CFrame* translucent = ShapeFrame(1);
    CBrushObj& brush = translucent->getShape()->m_Brush;
    brush.m_nFillType = CBrushObj::kFillSolid;
    brush.m_nForeColor = 0x332211;
    brush.m_nOpacity = 128;
    CFrame* pattern = ShapeFrame(1);
    pattern->getShape()->m_Brush.m_nFillType = CBrushObj::kFillPattern;
    pattern->getShape()->m_Brush.m_nPattern = 9;  // no preset of its own
    pattern->getShape()->m_Brush.m_nForeColor = 0x0000FF;
    for (CFrame* frame : {translucent, pattern}) {
        frame->getShape()->m_Pen.m_nLineStyle = 0;  // no line: no colour of its own
        frame->getShape()->m_Pen.m_nLineKind = 0;
    }
    ASSERT_EQ(pptx->convertFrame(tree, translucent), 1);
    ASSERT_EQ(pptx->convertFrame(tree, pattern), 1);
    EXPECT_EQ(Elements("a:noFill").size(), 2u);  // the outlines' only
    EXPECT_EQ(Elements("a:srgbClr"), (Strings{"a:srgbClr val=112233", "a:srgbClr val=FF0000"}));
    EXPECT_EQ(Elements("a:alpha"), (Strings{"a:alpha val=50240"}));
    EXPECT_TRUE(Elements("a:pattFill").empty());
}

TEST_F(SlideShapes, LineWithAnEndArrowIsAConnector)
{
    auto* line = new CDrawLine();
    line->m_Pen.m_nLineStyle = 1;
    line->m_Pen.m_nLineKind = 4;
    line->m_Pen.m_nWidth = 20;
    ASSERT_EQ(line->m_Pen.setEndArrowType(1), 1);
    ASSERT_EQ(line->m_Pen.setEndArrowSizeIndex(5), 1);
    ASSERT_EQ(line->m_Pen.setStartArrowSizeIndex(5), 1);  // no head at the start all the same
    ASSERT_EQ(pptx->convertFrame(tree, DrawingFrame(CFrame::kLine, line)), 1);
    auto* unseen = new CDrawLine();
    unseen->m_Pen.m_nLineStyle = 0;
    ASSERT_EQ(pptx->convertFrame(tree, DrawingFrame(CFrame::kLine, unseen)), 1);
    EXPECT_EQ(Elements("p:cxnSp").size(), 1u);
    EXPECT_EQ(Elements("a:prstGeom"), (Strings{"a:prstGeom prst=straightConnector1"}));
    EXPECT_EQ(Elements("a:tailEnd"), (Strings{"a:tailEnd len=med type=triangle w=med"}));
    EXPECT_TRUE(Elements("a:headEnd").empty());
    EXPECT_EQ(Elements("a:ln"), (Strings{"a:ln w=12700"}));
    EXPECT_EQ(Elements("a:prstDash"), (Strings{"a:prstDash val=dash"}));
    EXPECT_EQ(Elements("p:cNvPr"), (Strings{"p:cNvPr id=6 name=Straight Connection 4"}));
}

TEST_F(SlideShapes, PlaceholdersTakeTypeSizeAndIndex)
{
    CFrame* title = ShapeFrame(1);
    title->m_nPlaceholder = 1;
    CFrame* body = ShapeFrame(1);
    body->m_nPlaceholder = 2;
    body->m_nPresB = 2;
    body->m_nTextDir = 1;
    CFrame* number = ShapeFrame(1);
    number->m_nPlaceholder = 8;
    number->m_nPresB = 3;
    for (CFrame* frame : {title, body, number}) {
        ASSERT_EQ(pptx->convertFrame(tree, frame), 1);
    }
    EXPECT_EQ(Elements("p:ph"), (Strings{"p:ph type=title", "p:ph idx=1 orient=vert sz=half type=body",
                                         "p:ph idx=12 sz=quarter type=sldNum"}));
}

TEST_F(SlideShapes, WordArtIsOneRunOverATextWarp)
{
    constexpr int kTextPlain = 136;
    CFrame* frame = ShapeFrame(kTextPlain);
    CShape* shape = frame->getShape();
    ASSERT_EQ(shape->isWordArt(), 1);
    shape->wordartInfo = new CShapeWordartInfo();
    shape->wordartInfo->text = "Hi";
    shape->wordartInfo->size = 40;
    shape->wordartInfo->bold = 1;
    shape->m_Brush.m_nFillType = CBrushObj::kFillSolid;
    shape->m_Brush.m_nForeColor = 0x0000FF;
    ASSERT_EQ(pptx->convertFrame(tree, frame), 1);
    EXPECT_EQ(Elements("a:prstGeom"), (Strings{"a:prstGeom prst=rect"}));
    EXPECT_EQ(Elements("a:prstTxWarp").size(), 1u);
    EXPECT_EQ(Elements("a:prstTxWarp")[0].rfind("a:prstTxWarp prst=textPlain", 0), 0u);
    const Strings runs = Elements("a:rPr");
    ASSERT_EQ(runs.size(), 1u);
    for (const char* field : {"altLang=ko-KR", "b=1", "lang=en-US", "sz=4000"}) {
        EXPECT_NE(runs[0].find(field), std::string::npos) << field << " in " << runs[0];
    }
    EXPECT_TRUE(Elements("a:prstDash").empty());
}

TEST_F(SlideShapes, WordArtSizesStayWithinWhatTheFormatTakes)
{
    constexpr int kTextPlain = 136;
    for (int32_t size : {0, 5000}) {
        CFrame* frame = ShapeFrame(kTextPlain);
        frame->getShape()->wordartInfo = new CShapeWordartInfo();
        frame->getShape()->wordartInfo->size = size;
        ASSERT_EQ(pptx->convertFrame(tree, frame), 1);
    }
    const Strings runs = Elements("a:rPr");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NE(runs[0].find(" sz=100"), std::string::npos) << runs[0];
    EXPECT_NE(runs[1].find(" sz=400000"), std::string::npos) << runs[1];
}

TEST_F(SlideShapes, GroupsKeepTheirShapesAndDrawings)
{
    CFrame* group = Frame(CFrame::kGroup, BRect(0, 0, 2880, 2880));
    CFrame* member = ShapeFrame(1);
    CFrame* ellipse = DrawingFrame(CFrame::kEllipse, new CDrawEllipse());
    auto* unseen = new CDrawLine();
    unseen->m_Pen.m_nLineStyle = 0;
    CFrame* line = DrawingFrame(CFrame::kLine, unseen);
    // The group's list owns its members from here.
    for (CFrame* frame : {member, ellipse, line}) {
        for (auto& owned : frames) {
            if (owned.get() == frame) {
                group->getChildList()->insertAtTail(owned.release());
            }
        }
    }
    ASSERT_EQ(pptx->convertFrame(tree, group), 1);
    EXPECT_EQ(Elements("p:grpSp").size(), 1u);
    EXPECT_EQ(Elements("p:sp").size(), 2u) << "the shape and the ellipse; a line no pen draws is left out";
    EXPECT_EQ(Elements("a:chOff"), (Strings{"a:chOff x=0 y=0"}));
    EXPECT_EQ(Elements("a:prstGeom prst=ellipse").size(), 1u);
}

TEST_F(SlideShapes, KindsNoShapeExpressesFailTheFrame)
{
    EXPECT_EQ(pptx->convertFrame(tree, Frame(CFrame::kBasic, BRect(0, 0, 10, 10))), 0);
    EXPECT_EQ(pptx->convertFrame(tree, Frame(CFrame::kCell, BRect(0, 0, 10, 10))), 0);
    EXPECT_EQ(pptx->convertFrame(tree, Frame(CFrame::kTextBox, BRect(0, 0, 10, 10))), 0);
}

TEST_F(SlideShapes, BackgroundFillsByBrushKind)
{
    struct Case {
        int32_t kind;
        int made;
        const char* fill;
        bool effects;
    };
    const Case cases[] = {
        {CBrushObj::kFillSolid, 1, "a:solidFill", false},
        {CBrushObj::kFillPattern, 1, "a:pattFill", true},
        {CBrushObj::kFillGradient, 1, "a:gradFill", true},
        {CBrushObj::kFillNone, 0, nullptr, false},
    };
    int written = 0;
    for (const Case& c : cases) {
        CFrame* background = ShapeFrame(1);
        CBrushObj& brush = background->getShape()->m_Brush;
        brush.m_nFillType = c.kind;
        brush.m_nPattern = 7;
        brush.m_nGradient = 2;
        brush.m_nForeColor = 0x0000FF;
        brush.m_nOpacity = 128;
        CTqXmlElement* properties = pptx->xmlWriter()->createElement(tree, "p:bgPr", 0);
        EXPECT_EQ(pptx->convertBackGround(properties, background), c.made) << c.kind;
        if (c.fill != nullptr) {
            EXPECT_TRUE(properties->isChildElement(c.fill)) << c.kind;
            EXPECT_EQ(properties->isChildElement("a:effectLst"), c.effects) << c.kind;
            ++written;
        }
    }
    EXPECT_EQ(Elements("p:bgPr").size(), 4u);
    EXPECT_EQ(Elements("a:alpha").size(), 2u) << "only the gradient's stops are translucent";
    EXPECT_EQ(written, 3);
}

TEST_F(SlideShapes, AnEmptyPicturePlaceholderIsARectangleWithOneParagraph)
{
    CFrame* frame = DrawingFrame(CFrame::kRect, new CDrawRoundRect());
    frame->m_nPlaceholder = 11;
    frame->m_nPresA = 11;
    ASSERT_EQ(pptx->convertFrame(tree, frame), 1);
    EXPECT_EQ(frame->getTemplate(), nullptr) << "the stand-in shape is gone";
    EXPECT_EQ(Elements("p:sp").size(), 1u);
    EXPECT_EQ(Elements("p:ph"), (Strings{"p:ph type=pic"}));
    EXPECT_EQ(Elements("a:prstGeom"), (Strings{"a:prstGeom prst=rect"}));
    EXPECT_EQ(Elements("a:p").size(), 1u);
}

TEST_F(SlideShapes, ChartsAndFramesOfOtherPagesAreLeftOut)
{
    auto chart = std::make_unique<CImageObject>();
    chart->m_nType = CFrame::kRect;
    chart->m_flags[1] |= CImageObject::kPictureFrameBit;
    chart->m_nOpenType = 50;
    chart->setDrawObj(new CDrawRoundRect());
    EXPECT_TRUE(CPptxWriter::isChart(chart.get()));
    EXPECT_EQ(pptx->convertFrame(tree, chart.get()), 1);

    CFrameList list;
    for (int page : {1, 2, 1}) {
        CFrame* frame = ShapeFrame(1);
        frame->m_nPageNum = page;
        for (auto& owned : frames) {
            if (owned.get() == frame) {
                list.insertAtTail(owned.release());
            }
        }
    }
    EXPECT_EQ(pptx->convertFrameList(tree, &list, 1), 1);
    CFrame* unwritable = new CFrame();
    unwritable->m_nType = CFrame::kBasic;
    unwritable->m_nPageNum = 1;
    list.insertAtTail(unwritable);
    EXPECT_EQ(pptx->convertFrameList(tree, &list, 1), 0) << "a frame no shape expresses fails its page";
    EXPECT_EQ(pptx->convertFrameList(tree, &list, 2), 1);
    // Two of page 1, twice, and the one of page 2.
    EXPECT_EQ(Elements("p:sp").size(), 5u);
}

TEST_F(SlideShapes, ARoundedRectangleKeepsItsCorners)
{
    CFrame* rounded = ShapeFrame(2);
    rounded->getShape()->adjust.value[0] = 5400;
    rounded->getShape()->adjust.set[0] = 1;
    ASSERT_EQ(pptx->convertFrame(tree, rounded), 1);
    ASSERT_EQ(pptx->convertFrame(tree, ShapeFrame(2)), 1);  // no value of its own: the default
    EXPECT_EQ(Elements("a:gd"), (Strings{"a:gd fmla=val 25000 name=adj", "a:gd fmla=val 16667 name=adj"}));
}

// A freeform line straight down (no width of its own) as LibreOffice draws the saved slide:
// a tall, narrow stroke where the frame stands.
TEST_F(SlideShapes, LibreOfficeDrawsAVerticalFreeformLine)
{
    constexpr int kFreeform = 206;
    CFrame* frame = ShapeFrame(kFreeform, BRect(5760, 1440, 5760, 7200));
    CShape* shape = frame->getShape();
    ASSERT_EQ(shape->geometryAtts.count(), 0u);
    pptx_testing::FreeformLine(*shape, BPoint(0, 5760));
    shape->m_Pen.m_nLineStyle = 1;
    shape->m_Pen.m_nLineKind = 4;
    shape->m_Pen.m_nWidth = 60;
    ASSERT_EQ(pptx->convertFrame(tree, frame), 1);
    ASSERT_EQ(pptx->closePart(), 1);
    std::ifstream in(pptx->outputPackage()->part(0)->filePath.latin1());
    const std::string part((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t open = part.find('>', part.find("<p:spTree")) + 1;
    const std::string shapes = part.substr(open, part.rfind("</p:spTree>") - open);
    ASSERT_NE(shapes.find("a:custGeom"), std::string::npos) << shapes;
    const std::string folder =
        base_testing::MadeFixtureFolder(PPTX_TESTS_DIR "/written_slides_judge.py", PPTX_FIXTURE_CACHE, {shapes});
    // The dark pixels' box on the page, as fractions of its width and height.
    const std::string box = wordproc_testing::RunPython(
        "import subprocess\n"
        "pgm = subprocess.run(['pdftoppm', '-gray', '-r', '40', '-f', '1', '-l', '1', '" +
        folder +
        "/written.pdf'], check=True, capture_output=True).stdout\n"
        "head = pgm.split(b'\\n', 3)\n"
        "w, h = map(int, head[1].split())\n"
        "pixels = head[3]\n"
        "dark = [(i % w, i // w) for i, v in enumerate(pixels) if v < 128]\n"
        "xs = [x for x, _ in dark]\n"
        "ys = [y for _, y in dark]\n"
        "print('%.2f %.2f %.2f %.2f' % (min(xs) / w, max(xs) / w, min(ys) / h, max(ys) / h) if dark else 'none')\n");
    ASSERT_NE(box, "none\n");
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    ASSERT_EQ(std::sscanf(box.c_str(), "%lf %lf %lf %lf", &left, &right, &top, &bottom), 4) << box;
    EXPECT_LT(right - left, 0.03) << box;
    EXPECT_GT(bottom - top, 0.3) << box;
}

TEST(PptxShapeNames, Tables)
{
    EXPECT_STREQ(CPptxWriter::convertShapeType(1), "rect");
    EXPECT_STREQ(CPptxWriter::convertShapeType(20), "line");
    EXPECT_STREQ(CPptxWriter::convertShapeType(53), "leftRightRibbon");
    EXPECT_EQ(CPptxWriter::convertShapeType(202), nullptr);
    EXPECT_STREQ(CPptxWriter::convertArrowSize(5), "med");
    EXPECT_STREQ(CPptxWriter::convertArrowLen(7), "sm");
    EXPECT_EQ(CPptxWriter::convertArrowSize(0), nullptr);
    EXPECT_STREQ(CPptxWriter::convertArrowType(9), "none");
    EXPECT_STREQ(CPptxWriter::convertLineStyle(5), "tri");
    EXPECT_EQ(CPptxWriter::convertLineStyle(1), nullptr);
    EXPECT_STREQ(CPptxWriter::convertDashStyle(3), "dot");
    EXPECT_STREQ(CPptxWriter::convertPhSz(2), "half");
    EXPECT_EQ(CPptxWriter::convertPhSz(0), nullptr);
    CBrushObj brush;
    for (const auto& [index, name] : std::vector<std::pair<int, const char*>>{
             {1, "pct5"}, {20, "smGrid"}, {26, "pct60"}, {54, "sphere"}, {9, nullptr}, {21, nullptr}, {55, nullptr}}) {
        brush.m_nPattern = index;
        const char* got = CPptxWriter::convertPatternIdx(&brush);
        EXPECT_EQ(got == nullptr ? std::string("none") : std::string(got), name == nullptr ? "none" : name) << index;
    }
    EXPECT_EQ(CPptxWriter::convertOpacity2Alpha(255), -1);
    EXPECT_EQ(CPptxWriter::convertOpacity2Alpha(1), 392);
}

}  // namespace
