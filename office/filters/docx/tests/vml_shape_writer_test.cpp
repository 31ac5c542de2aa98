// The VML shape writer: each kind of shape, its style, stroke, fill, shadow and wrapping
// as written, and every drawing read back by python's xml.etree.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base_fixture.h"
#include "docx/vml_shape_writer.h"
#include "fonts/bdatastream.h"
#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"
#include "scratch_folder.h"
#include "wordproc_fixture.h"

namespace {

class VmlShapeWriter : public base_testing::EngineBase {
protected:
    // The shapes written one after another into a "w:pict", as text.
    std::string Written(std::vector<CTqVMLShape*> shapes, bool expectWritten = true)
    {
        BDataStream stream;
        CTqXmlWriter writer;
        writer.setDataStream(&stream);
        CTqXmlElement* root = writer.createElement("w:pict", 1, 0);
        for (const char* prefix : {"xmlns:w", "xmlns:v", "xmlns:o", "xmlns:w10", "xmlns:r"}) {
            writer.createNameSpaceAttribute(root, prefix, 0);
        }
        CTqVMLShapeWriter vml;
        vml.setXmlWriter(&writer);
        for (CTqVMLShape* shape : shapes) {
            EXPECT_EQ(vml.convertVMLShape(root, shape, 0) != nullptr, expectWritten);
        }
        writer.saveXmlData();
        const BCharArray& held = stream.memory()->buffer();
        const std::string bytes(held.data(), static_cast<size_t>(held.size()));
        const std::string path = scratch.Write("pict.xml", bytes);
        // Whatever is written parses.
        int code = -1;
        base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) +
                                       " -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' '" + path +
                                       "'",
                                   &code);
        EXPECT_EQ(code, 0) << bytes;
        const size_t start = bytes.find('>', bytes.find("<w:pict")) + 1;
        return bytes.substr(start, bytes.rfind("</w:pict>") - start);
    }
    std::string Written(CTqVMLShape* shape) { return Written(std::vector<CTqVMLShape*>{shape}); }

    static CTqVMLShape* Box(CTqVMLShape* shape, int32_t type)
    {
        shape->type = type;
        shape->id = 1025;
        shape->left = 10;
        shape->top = 20;
        shape->right = 110;
        shape->bottom = 70;
        return shape;
    }
    static std::unique_ptr<CTqVMLFill> Fill(int32_t type, int32_t foreground, int32_t background = -1)
    {
        auto fill = std::make_unique<CTqVMLFill>();
        fill->type = type;
        fill->foreground = foreground;
        fill->background = background;
        return fill;
    }

    base_testing::ScratchFolder scratch;
};

TEST_F(VmlShapeWriter, ARectangleWithItsStyleStrokeAndFill)
{
    CTqVMLShape* shape = Box(new CTqVMLShape, CTqVMLShape::kRectangle);
    shape->horizontalRelation = CTqVMLShape::kMargin;
    shape->verticalRelation = CTqVMLShape::kParagraph;
    shape->wrap = CTqVMLShape::kWrapSquare;
    shape->flipX = 1;
    shape->flipY = 1;
    shape->rotation = 30;
    shape->fill = Fill(CTqVMLFill::kSolid, 0x0000FF);
    shape->stroke = std::make_unique<CTqVMLStroke>();
    shape->stroke->colour = 0x563412;
    shape->stroke->weight = 2;
    EXPECT_EQ(Written(shape),
              "<v:rect id=\"_x0000_s1025\" type=\"#_x0000_t1\" style=\"position:absolute;left:0;margin-left:10pt;"
              "margin-top:20pt;width:100pt;height:50pt;flip:x y;rotation:30;z-index:251624960;"
              "mso-position-horizontal-relative:margin;mso-position-vertical-relative:paragraph\" "
              "strokecolor=\"#123456\" strokeweight=\"2pt\" fillcolor=\"red\"><w10:wrap type=\"square\" /></v:rect>");
}

TEST_F(VmlShapeWriter, NoStrokeNoFillAndAnInlineShape)
{
    CTqVMLShape* shape = Box(new CTqVMLShape, CTqVMLShape::kOval);
    shape->inlineShape = 1;
    shape->fill = Fill(CTqVMLFill::kSolid, -1);
    EXPECT_EQ(Written(shape),
              "<v:oval id=\"_x0000_s1025\" type=\"#_x0000_t3\" style=\"position:static;width:100pt;"
              "height:50pt;z-index:251624960\" stroked=\"f\" filled=\"f\"><w10:wrap type=\"none\" />"
              "<w10:anchorlock /></v:oval>");
    CTqVMLShape* behind = Box(new CTqVMLShape, CTqVMLShape::kPie);
    behind->behindText = 1;
    behind->left = 0;
    behind->top = 0;
    behind->horizontalRelation = 9;  // no name: left to the reader
    EXPECT_NE(Written(behind).find("style=\"position:absolute;left:0;width:110pt;height:70pt;z-index:-251624960;"
                                   "mso-position-vertical-relative:page\""),
              std::string::npos);
}

TEST_F(VmlShapeWriter, StrokeStylesAndArrows)
{
    struct Case {
        uint8_t dash;
        uint8_t line;
        int32_t startKind, startSize, endKind, endSize;
        uint8_t flipX;
        const char* stroke;  // the "v:stroke" element, "" for none
    } const cases[] = {
        {1, 1, 0, 0, 0, 0, 0, ""},
        {0, 1, 0, 0, 0, 0, 0, "<v:stroke dashstyle=\"no\" />"},
        {1, 0, 0, 0, 0, 0, 0, ""},
        {4, 1, 0, 0, 0, 0, 0, "<v:stroke dashstyle=\"dash\" />"},
        {0, 3, 0, 0, 0, 0, 0, "<v:stroke dashstyle=\"no\" linestyle=\"thickThin\" />"},
        {1, 0, 0, 0, 3, 5, 0, "<v:stroke endarrow=\"classic\" endarrowwidth=\"medium\" endarrowlength=\"medium\" />"},
        // Mirrored, the end arrow is written as the start's.
        {1, 0, 1, 9, 3, 1, 1,
         "<v:stroke startarrow=\"classic\" startarrowwidth=\"narrow\" startarrowlength=\"short\" endarrow=\"block\" "
         "endarrowwidth=\"wide\" endarrowlength=\"long\" />"},
        {1, 0, 7, 0, 0, 0, 0, "<v:stroke startarrow=\"none\" />"},
        {1, 0, 0, 0, 2, 10, 0, "<v:stroke endarrow=\"open\" />"},
    };
    for (const Case& c : cases) {
        CTqVMLShape* shape = Box(new CTqVMLShape, CTqVMLShape::kRectangle);
        shape->flipX = c.flipX;
        shape->stroke = std::make_unique<CTqVMLStroke>();
        shape->stroke->colour = 0;
        shape->stroke->dashStyle = c.dash;
        shape->stroke->lineStyle = c.line;
        if (c.startKind != 0) {
            shape->stroke->startArrow = std::make_unique<CTqVMLArrow>(CTqVMLArrow{c.startKind, c.startSize});
        }
        if (c.endKind != 0) {
            shape->stroke->endArrow = std::make_unique<CTqVMLArrow>(CTqVMLArrow{c.endKind, c.endSize});
        }
        const std::string written = Written(shape);
        const size_t at = written.find("<v:stroke");
        EXPECT_EQ(at == std::string::npos ? "" : written.substr(at, written.find("/>", at) + 2 - at), c.stroke)
            << written;
    }
}

TEST_F(VmlShapeWriter, FillsByTypeAndOpacity)
{
    struct Case {
        int32_t type;
        int32_t gradient;
        int32_t alpha;
        uint8_t wordArt;
        const char* written;  // after the stroke attribute
    } const cases[] = {
        {CTqVMLFill::kPattern, 0, 255, 0,
         " fillcolor=\"lime\"><v:fill r:id=\"rId7\" type=\"pattern\" color2=\"white\" />"},
        {CTqVMLFill::kGradient, 3, 255, 0,
         " fillcolor=\"lime\"><v:fill color2=\"white\" method=\"linear sigma\" type=\"gradient\" />"},
        {CTqVMLFill::kGradient, 13, 255, 0,
         " fillcolor=\"lime\"><v:fill color2=\"white\" angle=\"-135\" method=\"linear sigma\" focus=\"50%\" "
         "type=\"gradient\" />"},
        {CTqVMLFill::kGradient, 18, 255, 0,
         " fillcolor=\"lime\"><v:fill color2=\"white\" focusposition=\",1\" focussize=\"\" method=\"linear sigma\" "
         "focus=\"100%\" type=\"gradientRadial\"><o:fill v:ext=\"view\" type=\"gradientCenter\" /></v:fill>"},
        {CTqVMLFill::kGradient, 20, 255, 0, " fillcolor=\"lime\"><v:fill color2=\"white\" />"},
        {CTqVMLFill::kPicture, 0, 255, 0, "><v:fill r:id=\"rId7\" recolor=\"t\" rotate=\"t\" type=\"frame\" />"},
        {CTqVMLFill::kSolid, 0, 255, 1, " fillcolor=\"lime\"><v:fill color2=\"white\" />"},
        // Opacity as the fraction of full opacity: once 255 / alpha, and alpha 0 divided by.
        {CTqVMLFill::kSolid, 0, 128, 0, " fillcolor=\"lime\"><v:fill opacity=\"0.502\" />"},
        {CTqVMLFill::kSolid, 0, 51, 0, " fillcolor=\"lime\"><v:fill opacity=\"0.200\" />"},
        {CTqVMLFill::kSolid, 0, 0, 0, " fillcolor=\"lime\"><v:fill opacity=\"0.000\" />"},
        {CTqVMLFill::kGradient, 3, 204, 0,
         " fillcolor=\"lime\"><v:fill color2=\"white\" method=\"linear sigma\" type=\"gradient\" opacity=\"0.800\" />"},
    };
    for (const Case& c : cases) {
        CTqVMLShape* shape = Box(new CTqVMLShape, CTqVMLShape::kRectangle);
        shape->wordArt = c.wordArt;
        shape->fill = Fill(c.type, 0x00FF00, 0xFFFFFF);
        shape->fill->gradientKind = c.gradient;
        shape->fill->alpha = c.alpha;
        std::snprintf(shape->fill->relationshipId, sizeof(shape->fill->relationshipId), "rId7");
        const std::string written = Written(shape);
        const size_t at = written.find("stroked=\"f\"") + 11;
        EXPECT_EQ(written.substr(at, written.find("</v:rect>") - at), c.written) << c.type << " " << c.gradient;
    }
}

TEST_F(VmlShapeWriter, ShadowsAndPictures)
{
    // The offset in points as it was kept; the format's own 2 pt right and down left unwritten.
    const struct {
        int32_t x, y;
        const char* written;
    } offsets[] = {{-4, -4, " offset=\"-4pt,-4pt\""}, {0, 3, " offset=\"0pt,3pt\""}, {2, 2, ""}};
    for (const auto& c : offsets) {
        CTqVMLShape* shadowed = Box(new CTqVMLShape, CTqVMLShape::kOval);
        shadowed->shadow = std::make_unique<CTqVMLShadow>();
        shadowed->shadow->kind = CTqVMLShadow::kPerspective;
        shadowed->shadow->fill.foreground = 0x808080;
        shadowed->shadow->offsetX = c.x;
        shadowed->shadow->offsetY = c.y;
        const std::string expected =
            std::string("<v:shadow on=\"t\" type=\"perspective\" color=\"gray\"") + c.written + " />";
        EXPECT_NE(Written(shadowed).find(expected), std::string::npos) << expected;
    }

    EXPECT_EQ(Written({Box(new CTqVMLShape, CTqVMLShape::kPicture)}, false), "") << "a picture needs its fill";
    CTqVMLShape* picture = Box(new CTqVMLShape, CTqVMLShape::kPicture);
    picture->fill = Fill(CTqVMLFill::kPicture, -1);
    std::snprintf(picture->fill->relationshipId, sizeof(picture->fill->relationshipId), "rId9");
    picture->fill->gain = 2;
    picture->fill->blackLevel = 10;
    picture->stroke = std::make_unique<CTqVMLStroke>();
    picture->stroke->colour = 0;
    // A picture's border is its stroke; without one it is told to have none, as readers
    // draw one otherwise.
    CTqVMLShape* unbordered = Box(new CTqVMLShape, CTqVMLShape::kPicture);
    unbordered->fill = Fill(CTqVMLFill::kPicture, -1);
    EXPECT_NE(Written(unbordered).find("stroked=\"f\"><v:imagedata"), std::string::npos);
    EXPECT_EQ(Written(picture),
              "<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t75\" style=\"position:absolute;left:0;margin-left:10pt;"
              "margin-top:20pt;width:100pt;height:50pt;z-index:251624960;mso-position-horizontal-relative:page;"
              "mso-position-vertical-relative:page\" strokecolor=\"black\"><v:imagedata r:id=\"rId9\" o:title=\"75\" "
              "gain=\"131072\" "
              "blacklevel=\"3270\" /></v:shape>");
}

TEST_F(VmlShapeWriter, PresetsBringTheirDefinitions)
{
    const std::string triangle = Written(Box(new CTqVMLShape, 5));
    EXPECT_EQ(triangle.substr(0, triangle.find("<v:shape ")),
              "<v:shapetype id=\"_x0000_t5\" coordsize=\"21600,21600\" o:spt=\"5\" adj=\"10800\" "
              "path=\"m@0,l,21600r21600,xe\"><v:stroke joinStyle=\"miter\" /><v:formulas><v:f eqn=\"val #0\" />"
              "<v:f eqn=\"prod #0 1 2\" /><v:f eqn=\"sum @1 10800 0\" /></v:formulas><v:path o:connecttype=\"custom\" "
              "o:connectlocs=\"@0,0;@1,10800;0,21600;10800,21600;21600,21600;@2,10800\" "
              "textboxrect=\"0,10800,10800,18000;5400,10800,16200,18000;10800,10800,21600,18000;0,7200,7200,21600;"
              "7200,7200,14400,21600;14400,7200,21600,21600\" /></v:shapetype>");
    const std::string line = Written(Box(new CTqVMLShape, 32));
    EXPECT_NE(line.find("o:spt=\"32\" o:oned=\"t\" path=\"m,l21600,21600e\" filled=\"f\"><v:stroke"),
              std::string::npos);
    const std::string unknown = Written(Box(new CTqVMLShape, 170));
    EXPECT_EQ(unknown.substr(0, unknown.find("<v:shape ")),
              "<v:shapetype id=\"_x0000_t170\" coordsize=\"21600,21600\" o:spt=\"170\"></v:shapetype>");
    // A text box is a rectangle with its text: written as the preset of type 202.
    CTqVMLShape* box = Box(new CTqVMLShape, CTqVMLShape::kRectangle);
    box->textElement = std::make_unique<CTqXmlElement>("v:textbox");
    box->textElement->setContent("words");
    const std::string text = Written(box);
    EXPECT_EQ(text.find("<v:shapetype id=\"_x0000_t202\""), 0u) << text;
    EXPECT_NE(text.find("<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t202\""), std::string::npos);
    EXPECT_NE(text.find("<v:textbox>words</v:textbox></v:shape>"), std::string::npos);
    // Each preset shape writes its own definition, also after one of its type.
    const std::string two = Written({Box(new CTqVMLShape, 5), Box(new CTqVMLShape, 5)});
    EXPECT_NE(two.find("<v:shapetype", two.find("</v:shape>")), std::string::npos);
}

TEST_F(VmlShapeWriter, AGroupAndItsShapesInStackingOrder)
{
    auto* group = static_cast<CTqVMLShapeGroup*>(Box(new CTqVMLShapeGroup, CTqVMLShape::kFreeForm));
    group->coordOriginX = 0;
    group->coordOriginY = 0;
    group->coordSizeWidth = 1000;
    group->coordSizeHeight = 500;
    for (int n = 0; n < 2; ++n) {
        CTqVMLShape* child = Box(new CTqVMLShapeRect, n == 0 ? CTqVMLShape::kRoundRectangle : CTqVMLShape::kOval);
        child->id = 1026 + n;
        child->left = n * 500;
        child->top = 0;
        child->right = n * 500 + 400;
        child->bottom = 500;
        group->children.emplace_back(child);
    }
    const std::string written = Written(group);
    EXPECT_EQ(written.substr(0, written.find("><") + 1),
              "<v:group id=\"_x0000_s1025\" style=\"position:absolute;left:0;margin-left:10pt;margin-top:20pt;"
              "width:100pt;height:50pt;z-index:251624960;mso-position-horizontal-relative:page;"
              "mso-position-vertical-relative:page\" coordorigin=\"0,0\" coordsize=\"1000,500\">");
    EXPECT_NE(written.find("<v:roundrect id=\"_x0000_s1026\" type=\"#_x0000_t2\" style=\"position:absolute;left:0;"
                           "top:0;width:400;height:500;z-index:251624961;"),
              std::string::npos);
    EXPECT_NE(written.find("arcsize=\"10923f\""), std::string::npos) << "the default arc";
    EXPECT_NE(written.find("<v:oval id=\"_x0000_s1027\" type=\"#_x0000_t3\" style=\"position:absolute;left:500;top:0;"
                           "width:400;height:500;z-index:251624962;"),
              std::string::npos);
    CTqVMLShapeRect* rounded = static_cast<CTqVMLShapeRect*>(Box(new CTqVMLShapeRect, CTqVMLShape::kRoundRectangle));
    rounded->arcSize = 20;
    EXPECT_NE(Written(rounded).find("arcsize=\"20%\""), std::string::npos);
}

TEST_F(VmlShapeWriter, AFreeFormTakesItsPath)
{
    CTqVMLShape* shape = Box(new CTqVMLShape, CTqVMLShape::kFreeForm);
    shape->coordWidth = 2000;
    shape->coordHeight = 1000;
    shape->path.reset(CTqXmlWriter::createAttribute("path"));
    shape->path->setText("m0,0l2000,1000e");
    EXPECT_EQ(Written(shape),
              "<v:shape id=\"_x0000_s1025\" style=\"position:absolute;left:0;margin-left:10pt;"
              "margin-top:20pt;width:100pt;height:50pt;z-index:251624960;"
              "mso-position-horizontal-relative:page;mso-position-vertical-relative:page\" "
              "coordsize=\"2000,1000\" path=\"m0,0l2000,1000e\" stroked=\"f\" filled=\"f\"></v:shape>");
    CTqVMLShapeWriter unset;
    EXPECT_EQ(unset.convertVMLShape(nullptr, new CTqVMLShape, 0), nullptr);
}

// A page of drawings in a document LibreOffice lays out: each shape's colour where it
// should be, and the page's white where its outline leaves the box.
TEST_F(VmlShapeWriter, LibreOfficeDrawsTheShapesWhereTheyStand)
{
    const auto placed = [](CTqVMLShape* shape, int32_t type, int32_t left, int32_t top, int32_t width, int32_t height,
                           int32_t colour) {
        shape->type = type;
        shape->left = left;
        shape->top = top;
        shape->right = left + width;
        shape->bottom = top + height;
        shape->fill = std::make_unique<CTqVMLFill>();
        shape->fill->type = CTqVMLFill::kSolid;
        shape->fill->foreground = colour;
        return shape;
    };
    std::vector<CTqVMLShape*> shapes = {
        placed(new CTqVMLShape, CTqVMLShape::kRectangle, 72, 72, 144, 72, 0x0000FF),  // red
        placed(new CTqVMLShape, CTqVMLShape::kOval, 72, 216, 144, 144, 0xFF0000),     // blue
        placed(new CTqVMLShape, 5, 288, 72, 144, 144, 0x008000),                      // a green triangle
        placed(new CTqVMLShape, 13, 288, 288, 144, 144, 0x00FFFF),                    // yellow, by number
    };
    CTqVMLShape* faint = placed(new CTqVMLShape, CTqVMLShape::kRectangle, 72, 432, 144, 72, 0x0000FF);
    faint->fill->alpha = 128;
    shapes.push_back(faint);
    auto* group = new CTqVMLShapeGroup;
    group->type = CTqVMLShape::kFreeForm;
    group->left = 288;
    group->top = 504;
    group->right = 432;
    group->bottom = 576;
    group->coordSizeWidth = 2000;
    group->coordSizeHeight = 1000;
    group->children.emplace_back(placed(new CTqVMLShape, CTqVMLShape::kRectangle, 0, 0, 1000, 1000, 0x800080));
    group->children.emplace_back(placed(new CTqVMLShape, CTqVMLShape::kOval, 1000, 0, 1000, 1000, 0x008080));
    shapes.push_back(group);
    int id = 1025;
    for (CTqVMLShape* shape : shapes) {
        shape->id = id++;
    }
    for (auto& child : group->children) {
        child->id = id++;
    }
    // One drawing a "w:pict", as documents hold them.
    std::string drawings;
    for (CTqVMLShape* shape : shapes) {
        drawings += "<w:r><w:pict>" + Written(shape) + "</w:pict></w:r>";
    }
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:v=\"urn:schemas-microsoft-com:vml\" "
        "xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:w10=\"urn:schemas-microsoft-com:office:word\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body><w:p>" +
        drawings +
        "</w:p><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
        "w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr></w:body></w:document>";
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    CTqXmlPackage package;
    for (const auto& [name, text] : {std::pair{"[Content_Types].xml", types}, std::pair{"_rels/.rels", rels},
                                     std::pair{"word/document.xml", document}}) {
        BDataStream* stream = package.createOnePakage(name, 1);
        ASSERT_NE(stream, nullptr);
        stream->writeRawBytes(text.data(), static_cast<int>(text.size()));
    }
    const std::string path = scratch.path() + "/drawings.docx";
    ASSERT_EQ(package.serialize(BString::fromLatin1((path + ".qbk").c_str()), BString::fromLatin1(path.c_str()), 0, 0,
                                nullptr),
              1);
    // At 72 dots an inch a pixel is a point: "x y" samples and the colour each must be.
    const std::string judged = wordproc_testing::RunPython("path = '" + path + R"('
import os, subprocess
out = os.path.dirname(path)
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", out, path], check=True, capture_output=True)
subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", path[:-5] + ".pdf", out + "/page"], check=True)
data = open(out + "/page-1.ppm", "rb").read()
head = data.split(b"\n", 3)
width, height = map(int, head[1].split())
pixels = head[3]
def at(x, y):
    i = (y * width + x) * 3
    r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
    return "%s%s%s" % tuple("h" if c > 200 else "m" if c > 90 else "l" for c in (r, g, b))
samples = [("red box", 144, 108), ("blue oval", 144, 288), ("oval's corner", 76, 220),
           ("triangle", 360, 190), ("triangle's corner", 292, 76), ("by number", 360, 360),
           ("by number's corner", 292, 292),
           ("half red", 144, 468), ("group's first", 324, 540), ("group's second", 396, 540),
           ("group's second corner", 362, 506)]
for name, x, y in samples:
    print(name, at(x, y))
)");
    EXPECT_EQ(judged,
              "red box hll\nblue oval llh\noval's corner hhh\ntriangle lml\ntriangle's corner hhh\n"
              "by number hhl\nby number's corner hhh\nhalf red hmm\ngroup's first mlm\ngroup's second mml\ngroup's "
              "second corner hhh\n");
}

}  // namespace
