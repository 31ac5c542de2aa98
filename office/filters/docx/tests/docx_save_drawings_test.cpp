// Drawings saved as VML: a document's shapes read, saved and laid out by LibreOffice beside
// the source, their ink compared (mask IoU).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "docx/docx_writer.h"
#include "docx_fixture.h"
#include "wordproc/drawing/grap_attr_data.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc_fixture.h"

namespace {

using DocxSaveDrawings = docx_testing::DocxSaving;

constexpr char kWordNameSpace[] =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
constexpr char kVmlNameSpaces[] =
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:w10=\"urn:schemas-microsoft-com:office:word\"";

std::string Drawing(const std::string& shape)
{
    return std::string("<w:p><w:r><w:pict ") + kVmlNameSpaces + ">" + shape + "</w:pict></w:r></w:p>";
}

std::string Placed(int left, int top, int width, int height)
{
    return "style=\"position:absolute;margin-left:" + std::to_string(left) + "pt;margin-top:" + std::to_string(top) +
           "pt;width:" + std::to_string(width) + "pt;height:" + std::to_string(height) +
           "pt;z-index:1;mso-position-horizontal-relative:page;mso-position-vertical-relative:page\"";
}

// The IoU of the two files' first pages' ink (pixels not white) as LibreOffice lays them out,
// and whether the saved file's body holds VML.
std::string InkOverlap(const std::string& source, const std::string& saved)
{
    return wordproc_testing::RunPython("paths = ['" + source + "', '" + saved + R"(']
import os, subprocess, zipfile
out = os.path.dirname(paths[0])
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", out] + paths, check=True, capture_output=True)
masks = []
for n, path in enumerate(paths):
    subprocess.run(["pdftoppm", "-r", "50", "-f", "1", "-l", "1", path[:-5] + ".pdf", out + "/ink%d" % n], check=True)
    name = [f for f in os.listdir(out) if f.startswith("ink%d" % n) and f.endswith(".ppm")][0]
    data = open(os.path.join(out, name), "rb").read()
    head = data.split(b"\n", 3)
    width = int(head[1].split()[0])
    pixels = head[3]
    # By place on the page: the pages' sizes may differ (the engine's default is A4).
    masks.append(set(divmod(i // 3, width) for i in range(0, len(pixels), 3)
                     if min(pixels[i], pixels[i + 1], pixels[i + 2]) < 200))
union = len(masks[0] | masks[1])
print("ink %d iou %.3f vml %s" % (len(masks[0]), len(masks[0] & masks[1]) / union if union else 0,
      b"<w:pict>" in zipfile.ZipFile(paths[1]).read("word/document.xml")))
)");
}

// The saved file holds VML and LibreOffice draws it as the source (IoU at least 0.95).
testing::AssertionResult DrawnAlike(const std::string& source, const std::string& saved)
{
    const std::string judged = InkOverlap(source, saved);
    if (judged.size() < 9 || judged.substr(judged.size() - 9) != "vml True\n" ||
        std::stod(judged.substr(judged.find("iou ") + 4)) < 0.95) {
        return testing::AssertionFailure() << judged;
    }
    return testing::AssertionSuccess();
}

TEST_F(DocxSaveDrawings, LibreOfficeDrawsTheSavedShapesAsTheSources)
{
    const std::string body =
        Drawing("<v:rect " + Placed(72, 72, 144, 72) + " fillcolor=\"red\" stroked=\"f\"/>") +
        Drawing("<v:oval " + Placed(288, 72, 144, 144) +
                " fillcolor=\"blue\" strokecolor=\"black\" "
                "strokeweight=\"2pt\"/>") +
        Drawing("<v:roundrect " + Placed(72, 288, 144, 72) + " arcsize=\"20%\" fillcolor=\"#00a000\" stroked=\"f\"/>") +
        Drawing(
            "<v:line from=\"300pt,300pt\" to=\"450pt,400pt\" strokecolor=\"black\" strokeweight=\"3pt\" "
            "style=\"position:absolute;z-index:2;mso-position-horizontal-relative:page;"
            "mso-position-vertical-relative:page\"/>") +
        Drawing(
            "<v:line from=\"300pt,560pt\" to=\"500pt,560pt\" strokecolor=\"black\" strokeweight=\"2pt\" "
            "style=\"position:absolute;z-index:3;mso-position-horizontal-relative:page;"
            "mso-position-vertical-relative:page\"><v:stroke startarrow=\"block\" startarrowwidth=\"medium\" "
            "startarrowlength=\"medium\" endarrow=\"classic\" endarrowwidth=\"wide\" endarrowlength=\"long\"/>"
            "</v:line>") +
        Drawing("<v:group " + Placed(72, 432, 216, 108) +
                " coordorigin=\"0,0\" coordsize=\"2000,1000\">"
                "<v:rect style=\"position:absolute;left:0;top:0;width:900;height:1000\" fillcolor=\"purple\" "
                "stroked=\"f\"/><v:oval style=\"position:absolute;left:1000;top:0;width:1000;height:1000\" "
                "fillcolor=\"teal\" stroked=\"f\"/></v:group>") +
        Drawing("<v:shape " + Placed(360, 432, 144, 144) +
                " coordsize=\"21600,21600\" o:spt=\"5\" adj=\"10800\" "
                "path=\"m10800,l,21600r21600,xe\" fillcolor=\"orange\" stroked=\"f\"/>") +
        "<w:p><w:r><w:t>After the drawings.</w:t></w:r></w:p>";
    const std::string source = MakeRawDocx("drawings.docx", body);
    const std::string saved = OpenAndSave(source, "saved.docx");
    const std::string judged = InkOverlap(source, saved);
    ASSERT_EQ(judged.substr(judged.size() - 9), "vml True\n") << judged;
    // The corner as the source gives it, not the rounded rectangle's default.
    EXPECT_EQ(
        wordproc_testing::RunPython("import zipfile, re\nprint(re.findall(rb'arcsize=\"[^\"]*\"', zipfile.ZipFile('" +
                                    saved + "').read('word/document.xml')))"),
        "[b'arcsize=\"20%\"']\n");
    // The heads keep their sizes: medium by medium at the start, wide and long at the end.
    EXPECT_EQ(wordproc_testing::RunPython("import zipfile, re\nxml = zipfile.ZipFile('" + saved +
                                          "').read('word/document.xml').decode()\n"
                                          "print([sorted(re.findall(r'(\\w*arrow\\w*)=\"([^\"]*)\"', s)) for s in "
                                          "re.findall(r'<v:stroke [^>]*arrow[^>]*>', xml)])"),
              "[[('endarrow', 'classic'), ('endarrowlength', 'long'), ('endarrowwidth', 'wide'), "
              "('startarrow', 'block'), ('startarrowlength', 'medium'), ('startarrowwidth', 'medium')]]\n");
    const double iou = std::stod(judged.substr(judged.find("iou ") + 4));
    EXPECT_GE(iou, 0.95) << judged;
}

// Shapes of their own vertices and segments (lines, curves, two subpaths) are saved with
// paths of the same outline in their own coordinate box.
TEST_F(DocxSaveDrawings, CustomGeometryKeepsItsOutline)
{
    const std::string body =
        Drawing("<v:shape " + Placed(72, 72, 144, 144) +
                " coordsize=\"1000,1000\" path=\"m0,0l1000,0,500,1000xe\" fillcolor=\"navy\" stroked=\"f\"/>") +
        Drawing("<v:shape " + Placed(288, 72, 216, 144) +
                " coordsize=\"2000,1000\" path=\"m0,500c0,0,2000,0,2000,500l1000,1000xem0,900l300,900,300,1000,0,"
                "1000xe\" fillcolor=\"#c00000\" stroked=\"f\"/>") +
        "<w:p><w:r><w:t>After the shapes.</w:t></w:r></w:p>";
    const std::string source = MakeRawDocx("custom.docx", body);
    const std::string saved = OpenAndSave(source, "saved.docx");
    EXPECT_TRUE(DrawnAlike(source, saved));
}

// Pictures go to word/media under the relationships their image data names, and the theme
// comes with them; LibreOffice draws them where the source has them. A second picture of
// another kind gets its own part and content type.
TEST_F(DocxSaveDrawings, PicturesAreSavedAsMediaWithTheTheme)
{
    const std::string source =
        MakeDocx("pictures.docx", "import re\nPLACED = re.sub(':[1-4]pt', ':%dpt', '" + Placed(1, 2, 3, 4) +
                                      "')\n"
                                      "from PIL import Image, ImageDraw\n"
                                      "im = Image.new('RGB', (80, 40), (255, 255, 255))\n"
                                      "ImageDraw.Draw(im).rectangle((0, 0, 39, 39), fill=(200, 0, 0))\n"
                                      "ImageDraw.Draw(im).ellipse((44, 4, 76, 36), fill=(0, 0, 160))\n"
                                      "im.save(folder + '/two.png')\n"
                                      "im.convert('L').save(folder + '/grey.jpg', quality=95)\n"
                                      "d.add_paragraph('Before the pictures.')\n"
                                      "for n, (name, place) in enumerate([('two.png', (72, 144, 288, 144)), "
                                      "('grey.jpg', (144, 360, 144, 72))]):\n"
                                      "    rid = d.part.get_or_add_image(folder + '/' + name)[0]\n"
                                      "    d.add_paragraph()._p.append(docx.oxml.parse_xml('<w:r " +
                                      std::string(kWordNameSpace) + " " + kVmlNameSpaces +
                                      "><w:pict><v:shape type=\"#_x0000_t75\" stroked=\"f\" %s><v:imagedata "
                                      "r:id=\"%s\"/></v:shape></w:pict></w:r>' % (PLACED % place, rid)))\n");
    const std::string saved = OpenAndSave(source, "saved.docx");
    const std::string parts = wordproc_testing::RunPython(
        "import zipfile, re, xml.etree.ElementTree as ET\nz = zipfile.ZipFile('" + saved + R"py(')
names = z.namelist()
rels = {r.get('Id'): r for r in ET.fromstring(z.read('word/_rels/document.xml.rels'))}
types = ET.fromstring(z.read('[Content_Types].xml'))
defaults = sorted(t.get('Extension') for t in types if t.tag.endswith('Default'))
ids = re.findall(rb'<v:imagedata r:id="(rId[0-9]+)"', z.read('word/document.xml'))
targets = [rels[i.decode()].get('Target') for i in ids]
print(targets, all(rels[i.decode()].get('Type').endswith('/image') for i in ids),
      all('word/' + t in names for t in targets), 'word/theme/theme1.xml' in names,
      any(r.get('Target') == 'theme/theme1.xml' for r in rels.values()), defaults)
)py");
    // The first picture skips image1.png, a name of the opened file's (python-docx's own for
    // it): a carried part may hold any of those.
    EXPECT_EQ(parts, "['media/image2.png', 'media/image2.jpeg'] True True True True ['jpeg', 'png', 'rels', 'xml']\n");
    const std::string judged = InkOverlap(source, saved);
    const double iou = std::stod(judged.substr(judged.find("iou ") + 4));
    EXPECT_GE(iou, 0.95) << judged;
}

// A pattern brush is saved as a picture of the pattern that the fill paints in its two
// colours. LibreOffice draws the picture's own black and white (it does not recolour VML
// patterns): the pattern's horizontal stripes, each row of the shape one or the other.
TEST_F(DocxSaveDrawings, APatternFillIsSavedAsItsPicture)
{
    const std::string source = MakeRawDocx(
        "pattern.docx", Drawing("<v:rect " + Placed(72, 72, 144, 144) + " fillcolor=\"blue\" stroked=\"f\"/>"));
    ASSERT_EQ(Open(source, INT_MAX), 1);
    CFrame* frame = doc->frameList.getFirst();
    while (frame != nullptr && frame->getShape() == nullptr) {
        frame = doc->frameList.getNext(frame);
    }
    ASSERT_NE(frame, nullptr);
    CBrushObj& brush = frame->getShape()->m_Brush;
    brush.m_nFillType = CBrushObj::kFillPattern;
    brush.m_nPattern = 10;  // two rows of the foreground, two of the background
    brush.m_nForeColor = 0x0000FF;
    brush.m_nBackColor = 0x00FFFF;
    const std::string saved = folder.path() + "/saved.docx";
    ASSERT_EQ(Save(saved), 1);
    const std::string judged = wordproc_testing::RunPython("path = '" + saved + R"py('
import os, re, subprocess, zipfile
z = zipfile.ZipFile(path)
body = z.read('word/document.xml').decode()
fill = re.search(r'fillcolor="([a-z]+)"><v:fill r:id="(rId[0-9]+)" type="pattern" color2="([a-z]+)"', body)
rid = fill.group(2)
rels = z.read('word/_rels/document.xml.rels').decode()
target = re.search(r'Id="%s"[^>]*Target="([^"]+)"' % rid, rels).group(1)
out = os.path.dirname(path)
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", out, path], check=True, capture_output=True)
subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", path[:-5] + ".pdf", out + "/fill"], check=True)
name = [f for f in os.listdir(out) if f.startswith("fill") and f.endswith(".ppm")][0]
data = open(os.path.join(out, name), "rb").read()
head = data.split(b"\n", 3)
width = int(head[1].split()[0])
pixels = head[3]
def at(x, y):
    i = 3 * (y * width + x)
    return tuple(pixels[i:i + 3])
dark = light = 0
uniform = 0
rows = range(90, 198)
for y in rows:
    kinds = [at(x, y) for x in range(90, 198)]
    darks = sum(1 for p in kinds if max(p) < 80)
    lights = sum(1 for p in kinds if min(p) > 200)
    dark += darks
    light += lights
    uniform += max(darks, lights) >= 0.9 * len(kinds)
total = len(rows) * len(rows)
print(fill.group(1), fill.group(3), target.startswith('media/') and target.endswith('.png'),
      'word/' + target in z.namelist(), 0.2 < dark / total < 0.8, dark + light == total, uniform >= 0.8 * len(rows))
)py");
    EXPECT_EQ(judged, "red yellow True True True True True\n");
}

// An ellipse filled with a picture (it was read as a picture rectangle), saved and read back:
// still the ellipse, filled with that picture, the saved fill naming the package's picture.
TEST_F(DocxSaveDrawings, APictureFilledShapeKeepsItsShapeAndPicture)
{
    const std::string source = MakeDocx(
        "filled.docx",
        "from PIL import Image\n"
        "Image.new('RGB', (4, 2), (0, 0, 255)).save(folder + '/blue.png')\n"
        "d.add_paragraph().add_run().add_picture(folder + '/blue.png', width=Pt(40))\n"
        "rid = [r for r, rel in d.part.rels.items() if rel.reltype.endswith('/image')][0]\n"
        "p = d.add_paragraph()\n"
        "p._p.append(docx.oxml.parse_xml('<w:r xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
        "main\"><w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:r=\"http://schemas.openxmlformats.org/"
        "officeDocument/2006/relationships\"><v:oval style=\"width:60pt;height:40pt\"><v:fill type=\"frame\" "
        "r:id=\"RID\"/></v:oval></w:pict></w:r>'.replace('RID', rid)))\n");
    const auto filledEllipse = [this]() -> const CImageObject* {
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            const auto* image = dynamic_cast<const CImageObject*>(f);
            if (image != nullptr && !image->isPictureFrame() && image->getShape() != nullptr) {
                return image;
            }
        }
        return nullptr;
    };
    ASSERT_EQ(Open(source, INT_MAX), 1);
    ASSERT_NE(filledEllipse(), nullptr);
    const std::string saved = folder.path() + "/saved.docx";
    ASSERT_EQ(Save(saved), 1);

    ASSERT_EQ(Open(saved, INT_MAX), 1);
    const CImageObject* ellipse = filledEllipse();
    ASSERT_NE(ellipse, nullptr) << "the saved ellipse filled with its picture";
    EXPECT_EQ(ellipse->getShape()->shapeType, 3);
    EXPECT_EQ(ellipse->getShape()->m_Brush.m_nFillType, CBrushObj::kFillByContext);
    EXPECT_GT(ellipse->m_nRawID, 0) << "the saved package's picture";
}

// A shape's text is saved as its text box's paragraphs, with their runs' formatting, anchored
// as the source; a WordArt shape keeps its text path. Both are drawn by LibreOffice as the
// source, and the text boxes read back with their text. A shape whose text is one paragraph
// mark gets no text box.
TEST_F(DocxSaveDrawings, TextBoxesAndWordArtKeepTheirText)
{
    const std::string body =
        Drawing("<v:rect " + Placed(72, 72, 216, 108) +
                " fillcolor=\"yellow\" strokecolor=\"black\"><v:textbox style=\"v-text-anchor:middle\">"
                "<w:txbxContent><w:p><w:r><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr><w:t>Bold words</w:t></w:r></w:p>"
                "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>Slanted line</w:t></w:r></w:p></w:txbxContent></v:textbox>"
                "</v:rect>") +
        Drawing("<v:rect " + Placed(72, 288, 144, 72) +
                " fillcolor=\"#80c0ff\" stroked=\"f\"><v:textbox><w:txbxContent><w:p/></w:txbxContent></v:textbox>"
                "</v:rect>") +
        Drawing(
            "<v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" o:spt=\"136\" adj=\"10800\" "
            "path=\"m@7,l@8,m@5,21600l@6,21600e\"><v:path textpathok=\"t\" o:connecttype=\"custom\"/>"
            "<v:textpath on=\"t\" fitshape=\"t\"/></v:shapetype><v:shape type=\"#_x0000_t136\" " +
            Placed(288, 288, 216, 72) +
            " fillcolor=\"red\" stroked=\"f\"><v:textpath style=\"font-family:&quot;Arial Black&quot;;"
            "v-text-reverse:t;v-text-kern:t\" trim=\"t\" fitpath=\"t\" string=\"Word art\"/></v:shape>") +
        "<w:p><w:r><w:t>After the boxes.</w:t></w:r></w:p>";
    const std::string source = MakeRawDocx("boxes.docx", body);
    const std::string saved = OpenAndSave(source, "saved.docx");
    const std::string read = wordproc_testing::RunPython(
        "import zipfile, xml.etree.ElementTree as ET\nz = zipfile.ZipFile('" + saved + R"py(')
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
V = '{urn:schemas-microsoft-com:vml}'
root = ET.fromstring(z.read('word/document.xml'))
# A run's own properties over its character style's.
styles = {s.get(W + 'styleId'): s.find(W + 'rPr') for s in ET.fromstring(z.read('word/styles.xml')).iter(W + 'style')}
def has(r, name):
    rpr = r.find(W + 'rPr')
    style = rpr.find(W + 'rStyle') if rpr is not None else None
    chain = [rpr, styles.get(style.get(W + 'val')) if style is not None else None]
    return any(p is not None and p.find(W + name) is not None for p in chain)
for box in root.iter(V + 'textbox'):
    print(box.get('style'))
    for p in box.iter(W + 'p'):
        for r in p.iter(W + 'r'):
            rpr = r.find(W + 'rPr')
            sz = rpr.find(W + 'sz') if rpr is not None else None
            print(''.join(t.text or '' for t in r.iter(W + 't')), has(r, 'b'), has(r, 'i'),
                  sz.get(W + 'val') if sz is not None else None)
for path in root.iter(V + 'textpath'):
    print(path.get('string'), path.get('style'))
)py");
    EXPECT_EQ(read,
              "v-text-anchor:middle\nBold words True False 32\nSlanted line False True 20\n"
              "Word art font-family:\"Arial Black\";v-text-reverse:t;v-text-kern:t\n");
    EXPECT_TRUE(DrawnAlike(source, saved));
    ASSERT_EQ(Open(saved, INT_MAX), 1);
    std::vector<std::string> texts;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        const bool box = f->m_nType == CFrame::kTextBox && f->getShape() != nullptr && f->getShape()->isWordArt() == 0;
        for (CLine* line = box ? f->getFirstLine() : nullptr; line != nullptr; line = line->getNextInFrame()) {
            texts.push_back(LineText(line));
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Bold words", "Slanted line", ""}));
}

// A text box keeps the insets its source set: saved in the source's whole millimetres and
// opened again as the source opened, a box of no inset saved with none. The save wrote no
// inset, so a box set to 0 or 5 mm came back with the 2 mm a box without one opens with.
TEST_F(DocxSaveDrawings, ATextBoxKeepsTheInsetsItWasGiven)
{
    const struct {
        const char* source;  // the "inset" attribute, none when empty
        const char* saved;
    } rows[] = {
        {"", "None"},
        {"0mm,0mm,0mm,0mm", "0mm,0mm,0mm,0mm"},
        {"5mm,2mm,10mm,3mm", "5mm,2mm,10mm,3mm"},
        {"2mm,1mm,2mm,1mm", "2mm,1mm,2mm,1mm"},
    };
    const auto insets = [&](const std::string& path) {
        std::vector<BRect> found;
        EXPECT_EQ(Open(path, INT_MAX), 1);
        for (CFrame* f = doc != nullptr ? doc->frameList.getFirst() : nullptr; f != nullptr;
             f = doc->frameList.getNext(f)) {
            if (f->m_nType == CFrame::kTextBox) {
                found.push_back(f->m_rcInner);
            }
        }
        return found;
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        const std::string inset = *row.source != '\0' ? std::string(" inset=\"") + row.source + "\"" : "";
        const std::string source = MakeRawDocx(
            "inset" + std::to_string(n) + ".docx",
            Drawing("<v:rect " + Placed(72, 72, 216, 108) + " fillcolor=\"yellow\"><v:textbox" + inset +
                    "><w:txbxContent><w:p><w:r><w:t>Boxed words</w:t></w:r></w:p></w:txbxContent></v:textbox>"
                    "</v:rect>") +
                "<w:p><w:r><w:t>After the box.</w:t></w:r></w:p>");
        const std::vector<BRect> opened = insets(source);
        ASSERT_EQ(opened.size(), 1u);
        const std::string saved = OpenAndSave(source, "inset-saved" + std::to_string(n++) + ".docx");
        EXPECT_EQ(wordproc_testing::RunPython("import zipfile, xml.etree.ElementTree as ET\nz = zipfile.ZipFile('" +
                                              saved + R"py(')
V = '{urn:schemas-microsoft-com:vml}'
print([b.get('inset') for b in ET.fromstring(z.read('word/document.xml')).iter(V + 'textbox')][0])
)py"),
                  std::string(row.saved) + "\n");
        EXPECT_EQ(insets(saved), opened);
    }
}

// A shadow keeps the offset its source cast it by, in whole points: xml.etree reads it from
// the saved file and the file opens again with it; the format's own 2 pt right and down is
// left unwritten. The save wrote 3 pt down for every shadow, one cast up and left among them.
// A shadow the editor's attribute call gives (in twips) is saved at the offset it is drawn
// at: one cast right and down was saved as the format's default 2 pt while drawn at 5 pt,
// the kept file distances still pointing its way.
TEST_F(DocxSaveDrawings, AShadowKeepsItsOffset)
{
    const struct {
        const char* source;  // the "offset" attribute, none when empty; null for no shadow
        int direction;       // the editor's after the open, 0 for none
        bool given;          // the editor's call gave the offset drawn (not the file)
        const char* saved;
        int32_t x, y;  // opened, EMU
    } rows[] = {
        {"-4pt,-4pt", 0, false, "-4pt,-4pt", -50800, -50800},
        {"0,3pt", 0, false, "0pt,3pt", 0, 38100},
        {"6pt,0", 0, false, "6pt,0pt", 76200, 0},
        {"", 0, false, "None", CShadowObj::kDefaultImportedOffset, CShadowObj::kDefaultImportedOffset},
        {nullptr, 1, true, "5pt,5pt", 63500, 63500},
        {nullptr, 2, true, "-5pt,5pt", -63500, 63500},
        {nullptr, 4, true, "-5pt,-5pt", -63500, -63500},
        {"-4pt,-4pt", 1, true, "5pt,5pt", 63500, 63500},
        // Turned the way it was cast: the file's offset stays.
        {"-4pt,-4pt", 4, false, "-4pt,-4pt", -50800, -50800},
    };
    const auto shape = [&]() -> std::pair<CFrame*, CGrapAtt*> {
        for (CFrame* f = doc != nullptr ? doc->frameList.getFirst() : nullptr; f != nullptr;
             f = doc->frameList.getNext(f)) {
            CGrapAtt* attributes = f->getShape();
            if (attributes == nullptr && CFrame::isDrawObjType(f->m_nType)) {
                attributes = f->getDrawObj();
            }
            if (attributes != nullptr) {
                return {f, attributes};
            }
        }
        return {nullptr, nullptr};
    };
    const auto offset = [&](const std::string& path) {
        EXPECT_EQ(Open(path, INT_MAX), 1);
        CGrapAtt* attributes = shape().second;
        if (attributes == nullptr || !attributes->hasShadow()) {
            return std::string("no shadow");
        }
        const CShadowObj* shadow = attributes->getShadow();
        return std::to_string(shadow->m_nOffsetX) + "," + std::to_string(shadow->m_nOffsetY);
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.source != nullptr ? row.source : "no shadow") + " direction " +
                     std::to_string(row.direction));
        const std::string attribute =
            row.source != nullptr && *row.source != '\0' ? std::string(" offset=\"") + row.source + "\"" : "";
        const std::string shadowElement = row.source != nullptr ? "<v:shadow on=\"t\"" + attribute + "/>" : "";
        const std::string source = MakeRawDocx(
            "shadow" + std::to_string(n) + ".docx",
            Drawing("<v:rect " + Placed(72, 72, 144, 72) + " fillcolor=\"yellow\">" + shadowElement + "</v:rect>") +
                "<w:p><w:r><w:t>After the shape.</w:t></w:r></w:p>");
        const std::string expected = std::to_string(row.x) + "," + std::to_string(row.y);
        const std::string saved = folder.path() + "/shadow-saved" + std::to_string(n++) + ".docx";
        if (row.direction == 0) {
            EXPECT_EQ(offset(source), expected);
            ASSERT_EQ(Open(source, INT_MAX), 1);
        } else {
            ASSERT_EQ(Open(source, INT_MAX), 1);
            CFrame* frame = shape().first;
            ASSERT_NE(frame, nullptr);
            CGrapAttrData before;
            before.getDataFromFrame(frame);
            CGrapAttrData turned = before;
            turned.m_nShadowDirection = row.direction;
            ASSERT_EQ(turned.setDataToFrame(frame, &before), frame);
            const CShadowObj* drawn = shape().second->getShadow();
            ASSERT_NE(drawn, nullptr);
            if (row.given) {
                // What the engine draws, in twips, is what the file must say.
                EXPECT_EQ(std::to_string(drawn->m_ptOffset.x * CShadowObj::kEmuPerTwip) + "," +
                              std::to_string(drawn->m_ptOffset.y * CShadowObj::kEmuPerTwip),
                          expected)
                    << "the drawn offset";
            }
        }
        ASSERT_EQ(Save(saved), 1);
        EXPECT_EQ(wordproc_testing::RunPython("import zipfile, xml.etree.ElementTree as ET\nz = zipfile.ZipFile('" +
                                              saved + R"py(')
V = '{urn:schemas-microsoft-com:vml}'
print(*[s.get('offset') for s in ET.fromstring(z.read('word/document.xml')).iter(V + 'shadow')])
)py"),
                  std::string(row.saved) + "\n");
        EXPECT_EQ(offset(saved), expected);
    }
}

}  // namespace
