// HWP 3.0 objects of documents the Python writer makes (make_hwp.py with hwp3_writer.py):
// boxes made tables or text frames, pictures linked, embedded and of OLE objects (PIL makes
// them), lines, drawings of containers and shapes, and hostile objects read partly or
// dropped. Geometry in HWP units of 1/1800 inch, judged in twips (4/5 of them).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hwp50_fixture.h"
#include "hwp_objects_judge.h"
#include "testing/case_sample.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/tables/table.h"

namespace {

using namespace hwp_testing;
using wordproc_testing::RunPython;

class Hwp30Objects : public Hwp50Import {
protected:
    // One paragraph "a", the pieces (JSON), "z", then a paragraph "next".
    int OpenPieces(const std::string& pieces, const std::string& extra = "")
    {
        return OpenLayout("{" + extra + R"("paragraphs": [{"text": ["a", )" + pieces +
                          R"(, "z"]}, {"text": "next"}]})");
    }
    std::vector<std::string> Texts() const { return BodyTexts(doc); }
    std::vector<CFrame*> Frames() const { return BodyFrames(doc); }
    const std::vector<std::string> kInStep = {"az", "next"};
};

BString Named(const std::u16string& text)
{
    BString out;
    for (const char16_t c : text) {
        out += BChar(static_cast<uint16_t>(c));
    }
    return out;
}

std::string Box(const std::string& fields) { return R"({"box": {)" + fields + "}}"; }
std::string Picture(const std::string& fields) { return R"({"picture": {)" + fields + "}}"; }

std::vector<const CCellLine*> Pens(const CFrame& tableFrame, int side)
{
    std::vector<const CCellLine*> out;
    const auto* table = static_cast<const CBTable*>(tableFrame.m_pContent);
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            out.push_back(&cell->m_pen.lines[side]);
        }
    }
    return out;
}

// A 2 x 2 table whose second row starts one twip below the first's bottom after conversion
// joins it; a cell without paragraphs holds one empty one; borders, a shade and margins.
TEST_F(Hwp30Objects, TablesTakeTheirCells)
{
    ASSERT_EQ(OpenPieces(Box(R"("width": 7200, "height": 3601, "margins": [100, 200, 300, 400], "inner": [50, 50, 0, 0],
        "cells": [
          {"x": 0, "y": 0, "width": 3600, "height": 1800, "borders": [1, 1, 1, 1], "paragraphs": [{"text": "A"}]},
          {"x": 3600, "y": 0, "width": 3600, "height": 1800, "borders": [2, 0, 1, 1], "shade": 50, "colour": 4,
           "paragraphs": [{"text": "B"}]},
          {"x": 0, "y": 1801, "width": 3600, "height": 1800, "borders": [1, 0, 1, 1], "paragraphs": [{"text": "C"}]},
          {"x": 3600, "y": 1801, "width": 3600, "height": 1800, "borders": [3, 4, 1, 1]}])")),
              1);
    ConvertAll();
    EXPECT_EQ(Texts(), kInStep);
    const std::vector<CFrame*> frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    const CFrame& table = *frames[0];
    EXPECT_EQ(table.m_nType, CFrame::kTable);
    EXPECT_TRUE(table.isInline());
    EXPECT_EQ(table.m_rcFrame, BRect(0, 0, 5760, 2881));
    EXPECT_EQ(table.m_rcDist, BRect(80, 240, 160, 320));
    EXPECT_EQ(CellRects(table), (std::vector<BRect>{BRect(0, 0, 2880, 1440), BRect(2880, 0, 5760, 1440),
                                                    BRect(0, 1440, 2880, 2881), BRect(2880, 1440, 5760, 2881)}));
    EXPECT_EQ(CellTexts(table), (std::vector<std::string>{"A|", "B|", "C|", "|"}));
    const std::vector<const CCellLine*> left = Pens(table, CCellPen::kLeft), right = Pens(table, CCellPen::kRight);
    EXPECT_EQ(left[1]->width, 30);
    EXPECT_EQ(left[3]->style, 0x0104u);   // dotted
    EXPECT_EQ(right[3]->style, 0x0201u);  // double
    EXPECT_EQ(right[3]->width, 40);
    // A right side without a line takes the next cell's left one.
    EXPECT_EQ(right[1]->isNone(), true);
    EXPECT_EQ(right[2]->style, 0x0104u);
    const auto* model = static_cast<const CBTable*>(table.m_pContent);
    const CBCell* shaded = model->getFirstCellList()->getFirstCell()->m_pNext;
    ASSERT_NE(shaded->m_pFillShape, nullptr);
    EXPECT_EQ(shaded->m_pFillShape->foreColor, 0x8080FFu);
    EXPECT_EQ(shaded->m_pFrame->m_rcInner, BRect(40, 0, 40, 0));
}

// A box in a cell: its own cells take their text, and the outer cell's text after it stays
// in the outer cell.
TEST_F(Hwp30Objects, BoxesInCellsKeepTheirText)
{
    const std::string inner = Box(R"("width": 900, "height": 900, "cells": [{"width": 900, "height": 900,
        "paragraphs": [{"text": "deep"}]}])");
    ASSERT_EQ(OpenPieces(Box(R"("width": 3600, "height": 1800, "cells": [{"width": 3600, "height": 1800,
        "paragraphs": [{"text": ["in", )" +
                             inner + R"(, "side"]}, {"text": "more"}]}])")),
              1);
    ConvertAll();
    EXPECT_EQ(Texts(), kInStep);
    const std::vector<CFrame*> frames = Frames();
    ASSERT_EQ(frames.size(), 2u);  // the table in the cell, made first, then the outer one
    const auto* outer = static_cast<const CBTable*>(frames[1]->m_pContent);
    std::string text;
    CLineList* lines = outer->getFirstCellList()->getFirstCell()->m_pFrame->lineList();
    for (CLine* line = lines->getFirst(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            text += c->getLinkType() == CCharSet::kAnchor ? '#' : c->code == 10 ? '|' : static_cast<char>(c->code);
        }
    }
    EXPECT_EQ(text, "in#side|more|");
    EXPECT_EQ(CellTexts(*frames[0]), (std::vector<std::string>{"deep|"}));
}

// Box kinds: 2 and 3 a text frame (outlined only for a formula's text with a bordered first
// cell), above 3 nothing, its cells' paragraphs read past; a floating box placed on the page.
TEST_F(Hwp30Objects, BoxKindsAndPlacement)
{
    const std::string cell = R"("cells": [{"width": 3600, "height": 1800, "borders": [1, 1, 1, 1],
        "paragraphs": [{"text": "x=1"}, {"text": "second"}]}, {"paragraphs": [{"text": "lost"}]}])";
    const struct {
        const char* what;
        std::string fields;
        int frames;
        uint32_t outline;
        bool field;  // its text a field's, each paragraph ending the field
    } kRows[] = {
        {"kind 5 builds nothing", R"("kind": 5, "width": 3600, "height": 1800, )" + cell, 0, 0, false},
        {"a formula's text frame", R"("kind": 2, "flags": 16, "width": 3600, "height": 1800, )" + cell, 1, 0, true},
        {"a text frame without the bit", R"("kind": 3, "width": 3600, "height": 1800, )" + cell, 1, 0xFFFFFFFF, false},
        {"a table of no cells", R"("kind": 0, "width": 3600, "height": 1800)", 0, 0, false},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(OpenPieces(Box(row.fields)), 1);
        ConvertAll();
        EXPECT_EQ(Texts(), kInStep);
        const std::vector<CFrame*> frames = Frames();
        ASSERT_EQ(static_cast<int>(frames.size()), row.frames);
        if (row.frames == 1) {
            EXPECT_EQ(frames[0]->m_nType, CFrame::kTextBox);
            EXPECT_EQ(frames[0]->m_rcFrame, BRect(0, 0, 2880, 1440));
            const std::string end(1, static_cast<char>(doc->fieldArray.count()));
            EXPECT_EQ(FrameText(frames[0]), row.field ? "x=1" + end + "|second" + end + "|" : "x=1|second|");
            const CCharSet* first = frames[0]->lineList()->getFirst()->getCharSet(0);
            EXPECT_EQ(first->getLinkType(), row.field ? CCharSet::kField : CCharSet::kText);
            ASSERT_NE(frames[0]->getTemplate(), nullptr);
            EXPECT_EQ(frames[0]->getTemplate()->m_Pen.m_nColor, row.outline);
        }
    }
    // Centred on the paper (11906 x 16838 twips), and by its offsets within the margins.
    const struct {
        std::string placement;
        BRect rect;
        uint8_t reference;
    } kPlaces[] = {{R"("position": 3, "x": -3, "y": -3)", BRect(4513, 7699, 7393, 9139), 0},
                   {R"("position": 2, "x": 1800, "y": 900)", BRect(1440, 720, 4320, 2160), 1},
                   {R"("position": 3, "x": -2, "y": -2)", BRect(9026, 15398, 11906, 16838), 0}};
    for (const auto& place : kPlaces) {
        SCOPED_TRACE(place.placement);
        ASSERT_EQ(OpenPieces(Box(R"("kind": 2, "width": 3600, "height": 1800, )" + place.placement + ", " + cell)), 1);
        ConvertAll();
        const std::vector<CFrame*> frames = Frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_FALSE(frames[0]->isInline());
        EXPECT_EQ(frames[0]->m_rcFrame, place.rect);
        EXPECT_EQ(frames[0]->m_nHorzRel, place.reference);
    }
}

// Pictures: a linked one keeps its path, an embedded one takes its block's bytes, an OLE
// object named "1OLE" is "1wmf" and takes the presentation of storage "1OOO"; a kind above 3
// builds nothing and its data is read past.
TEST_F(Hwp30Objects, PicturesLinkedEmbeddedAndOle)
{
    const std::string made = RunPython(
        "import io\nfrom PIL import Image\n"
        "out = io.BytesIO()\nImage.new('RGB', (8, 6), (255, 0, 0)).save(out, 'PNG')\n"
        "image = Image.open(io.BytesIO(out.getvalue())).convert('RGB')\n"
        "print(out.getvalue().hex(), ','.join(''.join('%02x%02x%02x' % image.getpixel((x, y)) for x in range(8)) "
        "for y in range(6)))\n");
    std::istringstream words(made);
    std::string png, pixels;
    words >> png >> pixels;
    const std::string blocks = R"("blocks": [{"id": 1, "picture": "pic1.png", "hex": ")" + png +
                               R"("}, {"id": 2, "ole": {"1OOO": ")" + png + R"("}}], )";
    const struct {
        const char* what;
        std::string fields;
        std::u16string path;
        bool shown;
    } kRows[] = {
        {"a linked picture", R"("kind": 0, "name": "C:\\pic.bmp")", u"C:\\pic.bmp", false},
        {"an embedded picture", R"("kind": 2, "name": "pic1.png", "hex": "00112233")", u"pic1.png", true},
        {"an embedded picture of no block", R"("kind": 2, "name": "other.png")", u"other.png", false},
        {"an OLE object", R"("kind": 1, "name": "1OLE")", u"1wmf", true},
        {"a kind above 3", R"("kind": 9, "name": "x", "hex": "aabbccdd")", u"", false},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(OpenPieces(Picture(R"("width": 3600, "height": 1800, )" + row.fields), blocks), 1);
        ConvertAll();
        EXPECT_EQ(Texts(), kInStep);
        const std::vector<CFrame*> frames = Frames();
        if (row.path.empty()) {
            EXPECT_TRUE(frames.empty());
            continue;
        }
        ASSERT_EQ(frames.size(), 1u);
        auto* image = dynamic_cast<CImageObject*>(frames[0]);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_rcFrame, BRect(0, 0, 2880, 1440));
        EXPECT_EQ(image->getImageName(), Named(row.path));
        EXPECT_EQ(PictureBytes(doc, image), row.shown ? wordproc_testing::HexBytes(png) : "");
        if (row.shown) {
            EXPECT_TRUE(WithinADitherStep(DecodedRows(PictureBytes(doc, image), 8, 6), JudgedRows(pixels)));
        }
    }
}

// An embedded picture past 32 MB with its block's head is read past, not taken (the
// document's memory would refuse it and the document with it): the background block after
// it is read in step.
TEST_F(Hwp30Objects, EmbeddedPicturesPastTheCapAreReadPast)
{
    constexpr size_t kCap = size_t{32} << 20, kHead = 32;
    const std::string background = std::string(2 * 284, '0') + "44332201" + std::string(2 * 40, '0');
    ASSERT_EQ(OpenPieces(Picture(R"("kind": 2, "width": 900, "height": 900, "name": "big.png")"),
                         R"("blocks": [{"id": 1, "picture": "big.png", "zeros": )" + std::to_string(kCap + 1 - kHead) +
                             R"(}, {"id": 6, "hex": ")" + background + R"("}], )"),
              1);
    ConvertAll();
    EXPECT_EQ(Texts(), kInStep);
    const std::vector<CFrame*> frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(PictureBytes(doc, frames[0]), "");
    EXPECT_EQ(doc->backgroundColor, 0x01223344);
}

// A line of shade 100 rising from its bottom left; one of another shade a box of that shade
// without an outline. Each box starts its line's width right of its position.
TEST_F(Hwp30Objects, LinesAndShadedLines)
{
    ASSERT_EQ(OpenPieces(R"({"line": {"width": 1800, "height": 900, "ends": [0, 900, 1800, 0], "line_width": 50,
        "colour": 4}}, {"line": {"width": 1800, "height": 900, "shade": 50, "colour": 4, "position": 3, "x": 900,
        "y": 1800, "line_width": 25}})"),
              1);
    ConvertAll();
    EXPECT_EQ(Texts(), kInStep);
    const std::vector<CFrame*> frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[0]->m_nType, CFrame::kLine);
    EXPECT_EQ(frames[0]->m_rcFrame, BRect(40, 0, 1480, 720));
    const auto* line = static_cast<const CDrawLine*>(frames[0]->getDrawObj());
    EXPECT_EQ(line->m_ptStart, BPoint(0, 720));
    EXPECT_EQ(line->m_ptEnd, BPoint(1440, 0));
    EXPECT_EQ(line->m_Pen.m_nWidth, 40);
    EXPECT_EQ(line->m_Pen.m_nColor, 0x0000FFu);
    ASSERT_EQ(frames[1]->m_nType, CFrame::kRect);
    EXPECT_EQ(frames[1]->m_rcFrame, BRect(720 + 20, 1440, 2160 + 20, 2160));
    EXPECT_EQ(frames[1]->getDrawObj()->m_Brush.m_nForeColor, 0x8080FFu);
    EXPECT_EQ(frames[1]->getDrawObj()->m_Pen.m_nColor, 0xFFFFFFFFu);
}

// A line's box starts its line width right of where it is placed, however it is placed: a
// line kept at its own left moves by its width once, not twice.
TEST_F(Hwp30Objects, ALineStartsItsWidthRightOfItsPlace)
{
    const struct {
        const char* what;
        const char* placement;
        int32_t left;
    } kRows[] = {
        {"flowing with the text", R"("position": 0)", 20},
        {"on the paper", R"("position": 3, "x": 900, "y": 1800)", 720 + 20},
        {"at its own left", R"("position": 3, "x": -1, "y": 1800)", 20},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(OpenPieces(std::string(R"({"line": {"width": 1800, "height": 900, "line_width": 25, )") +
                             row.placement + "}}"),
                  1);
        ConvertAll();
        const std::vector<CFrame*> frames = Frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0]->m_rcFrame.left, row.left);
        EXPECT_EQ(frames[0]->m_rcFrame.right, row.left + 1440);
    }
}

// Objects the text runs over (wrap kind 1) lie in front of it when a picture, or a drawing
// whose attribute word has its top bit, and behind it otherwise; objects that push the text
// aside stay in front.
TEST_F(Hwp30Objects, ObjectsTheTextRunsOverLieInFrontOrBehindIt)
{
    const std::string square = R"({"type": 2, "width": 900, "height": 900})";
    const struct {
        const char* what;
        std::string fields;
        bool behind;
    } kRows[] = {
        {"a linked picture", R"("kind": 0, "name": "pic.bmp")", false},
        {"an embedded picture", R"("kind": 2, "name": "pic.png")", false},
        {"an OLE object", R"("kind": 1, "name": "1OLE")", true},
        {"a drawing in front", R"("kind": 3, "drawing": {"attribute": 2147483648, "top": )" + square + "}", false},
        {"a drawing without the bit", R"("kind": 3, "drawing": {"attribute": 268435456, "top": )" + square + "}", true},
        {"an OLE object pushing the text aside", R"("kind": 1, "name": "1OLE", "wrap": 0)", false},
        {"a drawing pushing the text aside", R"("kind": 3, "wrap": 2, "drawing": {"top": )" + square + "}", false},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        const std::string fields =
            row.fields.find("\"wrap\"") == std::string::npos ? row.fields + R"(, "wrap": 1)" : row.fields;
        ASSERT_EQ(OpenPieces(Picture(R"("position": 3, "x": 900, "y": 900, "width": 900, "height": 900, )" + fields)),
                  1);
        ConvertAll();
        EXPECT_EQ(Texts(), kInStep);
        const std::vector<CFrame*> frames = Frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ((frames[0]->m_flags[0] & 0x02) != 0, row.behind);  // the behind-text bit
        EXPECT_EQ(frames[0]->m_rcFrame, BRect(720, 720, 1440, 1440));
    }
}

// A drawing: a container of two linked children is a group of two; shapes with their pens,
// brushes, corners, text and points.
TEST_F(Hwp30Objects, DrawingsBecomeGroupsOfFrames)
{
    const std::string drawing = R"({"top": {"type": 0, "width": 9000, "height": 9000, "children": [
        {"type": 2, "flags": 1, "width": 1800, "height": 900, "fill": [255, 0, 0], "line_width": 25},
        {"type": 1, "direction": 1, "x": 1800, "width": 1800, "height": 900, "line": null},
        {"type": 3, "y": 1800, "width": 1800, "height": 900, "margins": [100, 50], "paragraphs": [{"text": "in"}]},
        {"type": 5, "flags": 32, "width": 1800, "height": 1800, "points": [[0, 0], [1800, 0], [900, 1800]]},
        {"type": 6, "width": 3600, "height": 900, "paragraphs": [{"text": "box"}]},
        {"type": 2, "hatch": 16777218, "fill": [0, 255, 0], "pattern": [0, 0, 255], "width": 900, "height": 900},
        {"type": 2, "hatch": 16777222, "fill": [0, 255, 0], "width": 900, "height": 900},
        {"type": 0, "x": 900, "width": 900, "height": 900, "children": [{"type": 3, "width": 900, "height": 900},
                                                                       {"type": 3, "width": 450, "height": 450}]}]}})";
    ASSERT_EQ(OpenPieces(Picture(R"("kind": 3, "width": 9000, "height": 9000, "drawing": )" + drawing)), 1);
    ConvertAll();
    EXPECT_EQ(Texts(), kInStep);
    const std::vector<CFrame*> frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0]->m_nType, CFrame::kGroup);
    EXPECT_EQ(frames[0]->m_rcFrame, BRect(0, 0, 7200, 7200));
    std::vector<CFrame*> children;
    for (CFrame* f = frames[0]->getChildList()->getFirst(); f != nullptr; f = frames[0]->getChildList()->getNext(f)) {
        children.push_back(f);
    }
    ASSERT_EQ(children.size(), 8u);
    const auto* rect = static_cast<const CDrawRoundRect*>(children[0]->getDrawObj());
    EXPECT_EQ(children[0]->m_nType, CFrame::kRect);
    EXPECT_EQ(rect->m_nRound, 45);
    EXPECT_EQ(rect->m_Brush.m_nFillType, 1);
    EXPECT_EQ(rect->m_Brush.m_nForeColor, 0x0000FFu);
    EXPECT_EQ(rect->m_Pen.m_nWidth, 20);
    const auto* line = static_cast<const CDrawLine*>(children[1]->getDrawObj());
    EXPECT_EQ(children[1]->m_rcFrame, BRect(1440, 0, 2880, 720));
    EXPECT_EQ(line->m_ptStart, BPoint(0, 720));  // direction 1: from the bottom left
    EXPECT_EQ(line->m_ptEnd, BPoint(1440, 0));
    EXPECT_EQ(line->m_Pen.m_nColor, 0xFFFFFFFFu);
    EXPECT_EQ(line->m_Pen.m_nWidth, 0);
    EXPECT_EQ(children[2]->m_nType, CFrame::kTextBox);
    EXPECT_EQ(FrameText(children[2]), "in|");
    EXPECT_EQ(children[2]->m_rcInner, BRect(80, 40, 80, 40));
    const auto* poly = static_cast<const CDrawPoly*>(children[3]->getDrawObj());
    ASSERT_EQ(poly->m_nCount, 3);
    EXPECT_EQ(poly->m_pPoints[2], BPoint(720, 1440));
    EXPECT_EQ(poly->m_bClosed, 1);
    EXPECT_EQ(FrameText(children[4]), "box|");
    EXPECT_EQ(children[4]->m_flags[1] & 0x30, 0x30);
    const CBrushObj& hatched = children[5]->getDrawObj()->m_Brush;
    EXPECT_EQ(hatched.m_nPattern, 12);
    EXPECT_EQ(hatched.m_nBackColor, 0x00FF00u);
    EXPECT_EQ(hatched.m_nForeColor, 0xFF0000u);
    EXPECT_EQ(children[6]->getDrawObj()->m_Brush.m_nPattern, -1);
    ASSERT_EQ(children[7]->m_nType, CFrame::kGroup);
    int inner = 0;
    for (CFrame* f = children[7]->getChildList()->getFirst(); f != nullptr;
         f = children[7]->getChildList()->getNext(f)) {
        ++inner;
    }
    EXPECT_EQ(inner, 2);
}

// Hostile objects: each file opens with the text before the object, and the object is read
// partly or dropped.
TEST_F(Hwp30Objects, HostileObjectsAreReadPartlyOrDropped)
{
    const std::string nested =
        RunPython("import sys, struct\nsys.path.insert(0, '" HWP_TESTS_DIR
                  "')\nimport hwp3_writer as w\n"
                  "head = w.draw_object({'type': 0, 'links': 3, 'children': []})\n"
                  "data = struct.pack('<I', 24) + bytes(24) + head * 10000 + w.draw_object({'type': 2, 'width': 9})\n"
                  "print(data.hex())\n");
    std::string boxes = R"({"text": "deep"})";
    for (int i = 0; i < 40; ++i) {
        boxes = R"({"text": [{"box": {"width": 900, "height": 900, "cells": [{"width": 900, "height": 900,
            "paragraphs": [)" +
                boxes + "]}]}}]}";
    }
    const struct {
        const char* what;
        std::string pieces;
        bool whole;  // the text after the object read in step
    } kRows[] = {
        {"containers nested 10,000 deep",
         Picture(R"("kind": 3, "hex": ")" + nested.substr(0, nested.size() - 1) + "\""), true},
        {"a header size past the drawing",
         Picture(R"("kind": 3, "drawing": {"top": {"type": 2, "size": 100000, "width": 9}})"), true},
        {"a drawing longer than its data",
         Picture(R"("kind": 3, "length": 30, "drawing": {"top": {"type": 2, "width": 9}})"), false},
        {"a picture kind above 3 with data", Picture(R"("kind": 4, "hex": ")" + std::string(2000, 'e') + "\""), true},
        {"a box of more cells than the file holds", Box(R"("cells_said": 65535, "cells": [{"width": 9}])"), false},
        {"a box whose lists are missing", Box(R"("lists": 0, "cells": [{"width": 9}, {"width": 9}])"), false},
        {"boxes nested 40 deep", R"({"box": {"cells": [{"paragraphs": [)" + boxes + "]}]}}", false},
        {"a polygon of more points than its data",
         Picture(R"("kind": 3, "drawing": {"top": {"type": 5, "points": [[1, 1]]}}, "length": 130)"), false},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        const int opened =
            Open(Write3(R"({"paragraphs": [{"text": ["a", )" + row.pieces + R"(, "z"]}, {"text": "next"}]})"));
        ASSERT_EQ(opened, 1);
        ConvertAll();
        EXPECT_TRUE(doc->isFullyLoaded());
        const std::vector<std::string> texts = Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].substr(0, 1), "a");
        if (row.whole) {
            EXPECT_EQ(texts, kInStep);
        }
    }
}

// A file of objects cut at every byte: refused, or read up to the cut.
TEST_F(Hwp30Objects, EveryCutOfAFileOfObjectsIsReadPartly)
{
    const std::string made = RunPython(
        "import sys\nsys.path.insert(0, '" HWP_TESTS_DIR
        "')\nimport hwp3_writer as w\n"
        "box = {'box': {'width': 3600, 'height': 1800, 'cells': [{'width': 1800, 'height': 1800, 'borders': [1, 1, 1, "
        "1], 'paragraphs': [{'text': 'A'}]}, {'x': 1800, 'width': 1800, 'height': 1800}]}}\n"
        "drawing = {'picture': {'kind': 3, 'drawing': {'top': {'type': 0, 'width': 90, 'height': 90, 'children': "
        "[{'type': 6, 'width': 90, 'height': 90, 'paragraphs': [{'text': 'in'}]}, {'type': 5, 'points': [[0, 0], [9, "
        "9]]}]}}}}\n"
        "line = {'line': {'width': 90, 'height': 9}}\n"
        "layout = {'compressed': False, 'paragraphs': [{'text': ['one', box, 'two', drawing, line, 'three']}, "
        "{'text': 'last'}], 'blocks': [{'id': 1, 'picture': 'p', 'hex': '00' * 40}]}\n"
        "data = w.document(layout)\n"
        "for cut in range(len(data)):\n"
        "    open('" +
        folder.path() + "/cut%d.hwp' % cut, 'wb').write(data[:cut])\nprint(len(data))\n");
    const size_t count = std::stoul(made);
    const case_sample::Sample sample("Hwp30Objects.EveryCut", count, 11, {1166, count - 1});
    for (const size_t cut : sample.cases()) {
        SCOPED_TRACE(cut);
        Renew();
        if (Open(folder.path() + "/cut" + std::to_string(cut) + ".hwp") == 0) {
            EXPECT_NE(doc->resultCode, 1);
            continue;
        }
        ConvertAll();
        EXPECT_TRUE(doc->isFullyLoaded());
        if (cut == count - 1) {
            EXPECT_EQ(Texts(), (std::vector<std::string>{"onetwothree", "last"}));
            EXPECT_EQ(Frames().size(), 3u);
        }
    }
}

}  // namespace
