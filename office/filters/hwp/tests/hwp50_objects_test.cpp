// HWP 5.0 objects of documents the Python writer makes (make_hwp.py): tables rebuilt from
// their cells' addresses and spans, drawings with their geometry, text boxes on their
// shapes, equations, pictures and OLE objects from the "BinData" storage, and hostile
// objects that must be read partly or dropped, never crash or hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <fstream>
#include <string>
#include <vector>

#include "hwp/hwp50_import.h"
#include "hwp50_fixture.h"
#include "hwp_objects_judge.h"
#include "testing/case_sample.h"
#include "testing/heap_peak.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_proc.h"

namespace {

using hwp::CHwp50Import;
using hwp_testing::Hwp50Import;
using wordproc_testing::RunPython;
using namespace hwp_testing;

class Hwp50Objects : public Hwp50Import {
protected:
    std::vector<std::string> Texts() const { return hwp_testing::BodyTexts(doc); }
    std::vector<CFrame*> Frames() const { return hwp_testing::BodyFrames(doc); }
    // One paragraph holding the objects (JSON), then a paragraph after them.
    int OpenObjects(const std::string& objects, const std::string& extra = "")
    {
        return Open(Write("{" + extra + R"("sections": [{"paragraphs": [{"text": "before", "objects": [)" + objects +
                          R"(]}, {"text": "after"}]}]})"));
    }
    CFrame* Only()
    {
        const std::vector<CFrame*> frames = Frames();
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? nullptr : frames.front();
    }
};

// The grid rebuilt from the cells: a first column spanning two rows, a span past the grid
// held to it, a cell without a height (1380 units before its margins), its own margins;
// every rectangle in twips (HWP units / 5).
TEST_F(Hwp50Objects, TablesRebuildTheirGridFromAddressesAndSpans)
{
    const struct {
        const char* what;
        const char* table;
        std::vector<BRect> cells;
    } kRows[] = {
        {"a first column spanning two rows",
         R"({"rows": 2, "columns": 2, "cells": [
             {"col": 0, "row": 0, "rowspan": 2, "height": 1000, "paragraphs": [{"text": "A"}]},
             {"col": 1, "row": 0, "height": 1000, "paragraphs": [{"text": "B"}]},
             {"col": 1, "row": 1, "height": 1000, "paragraphs": [{"text": "C"}]}]})",
         {BRect(0, 0, 1440, 400), BRect(1440, 0, 2880, 200), BRect(1440, 200, 2880, 400)}},
        {"a span past the grid",
         R"({"rows": 2, "columns": 2, "cells": [
             {"col": 0, "row": 0, "rowspan": 9, "height": 1000, "paragraphs": [{"text": "A"}]},
             {"col": 1, "row": 0, "colspan": 7, "height": 1000, "paragraphs": [{"text": "B"}]},
             {"col": 1, "row": 1, "height": 1000, "paragraphs": [{"text": "C"}]}]})",
         {BRect(0, 0, 1440, 400), BRect(1440, 0, 2880, 200), BRect(1440, 200, 2880, 400)}},
        {"a cell without a height, with margins",
         R"({"rows": 1, "columns": 1, "cells": [
             {"col": 0, "row": 0, "height": 0, "margins": [0, 0, 100, 120], "paragraphs": [{"text": "A"}]}]})",
         {BRect(0, 0, 1440, 320)}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        ASSERT_EQ(OpenObjects(std::string(R"({"size": [14400, 2000], "table": )") + row.table + "}"), 1);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "after"}));
        CFrame* table = Only();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->m_nType, CFrame::kTable);
        EXPECT_EQ(CellRects(*table), row.cells);
        std::vector<std::string> texts(row.cells.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            texts[i] = std::string(1, static_cast<char>('A' + i)) + "|";
        }
        EXPECT_EQ(CellTexts(*table), texts);
        int32_t right = 0, bottom = 0;
        for (const BRect& r : row.cells) {
            right = std::max(right, r.right);
            bottom = std::max(bottom, r.bottom);
        }
        EXPECT_EQ(table->m_rcFrame, BRect(0, 0, right, bottom));
        EXPECT_EQ(table->m_flags[1] & 3, 2);  // in the line as a table
        EXPECT_EQ(table->m_pAnchorLine, doc->getFirstLine());
    }
}

// Heading rows, borders and fills from the border/fill table, a caption read and dropped,
// and a table whose cell list runs out dropped with its text kept.
TEST_F(Hwp50Objects, TablesTakeHeadingsBordersAndFills)
{
    const std::string fills =
        R"("border_fills": [{"sides": [[1, 2, 255], [1, 2, 255], [1, 2, 255], [0, 0, 0]], "solid": [65280, 0, -1]}], )";
    ASSERT_EQ(OpenObjects(R"({"size": [14400, 2000], "caption": {"paragraphs": [{"text": "lost"}]},
        "table": {"rows": 2, "columns": 1, "cells": [
          {"row": 0, "property": 327712, "margins": [500, 500, 100, 100], "border_fill": 1,
           "paragraphs": [{"text": "head"}]},
          {"row": 1, "paragraphs": [{"text": "body"}]}]}})",
                          fills),
              1);
    CFrame* frame = Only();
    ASSERT_NE(frame, nullptr);
    const auto* table = static_cast<const CBTable*>(frame->m_pContent);
    EXPECT_EQ(table->m_nHeadingRows, 1);
    EXPECT_EQ(CellTexts(*frame), (std::vector<std::string>{"head|", "body|"}));
    const CBCell* head = table->getFirstCell();
    const CCellLine& left = head->m_pen.lines[CCellPen::kLeft];
    EXPECT_EQ(left.color, 255u);
    EXPECT_EQ(left.width, CHwp50Import::getLineWidth(2));
    EXPECT_EQ(left.lineKind(), 1);
    EXPECT_TRUE(head->m_pen.lines[CCellPen::kBottom].isNone());
    ASSERT_NE(head->m_pFillShape, nullptr);
    EXPECT_EQ(head->m_pFillShape->foreColor, 0x00FF00u);
    const CBCell* body = head->m_pRow->getNext()->getFirstCell();
    for (const CCellLine& line : body->m_pen.lines) {
        EXPECT_TRUE(line.isNone());
    }
    EXPECT_EQ(body->m_pFillShape, nullptr);
    // The heading cell's own margins and centring; the body cell's the table's, at the top.
    EXPECT_EQ(head->m_pFrame->m_rcInner, BRect(100, 20, 100, 20));
    EXPECT_EQ(head->m_pFrame->verticalAlign(), 1);
    EXPECT_EQ(body->m_pFrame->m_rcInner, BRect(102, 28, 102, 28));
    EXPECT_EQ(body->m_pFrame->verticalAlign(), 0);

    // Two rows declared, one cell given: no table, the text around it whole.
    Renew();
    ASSERT_EQ(OpenObjects(R"({"size": [14400, 2000], "table": {"rows": 2, "columns": 1, "cells_per_row": [1, 1],
        "cells": [{"row": 0, "paragraphs": [{"text": "one"}]}]}})"),
              1);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "after"}));
}

// The sides a cell's pens show, as "ltrb" with '.' for a side without a line and the
// side's colour's low byte otherwise ('1' for 0x11).
std::string Sides(const CBCell& cell)
{
    std::string out;
    for (const int side : {CCellPen::kLeft, CCellPen::kTop, CCellPen::kRight, CCellPen::kBottom}) {
        const CCellLine& line = cell.m_pen.lines[side];
        out += line.isNone() ? '.' : line.color == 0x11 ? '1' : line.color == 0x22 ? '2' : '?';
    }
    return out;
}

// A zone's border/fill on the sides of its cells and its neighbours' shared sides; a table's
// outline on the cells along its edges, only with cell spacing.
TEST_F(Hwp50Objects, TablesTakeZoneAndOutlineBorders)
{
    const std::string fills = R"("border_fills": [{"sides": [[1, 2, 17], [1, 2, 17], [1, 2, 17], [1, 2, 17]]},
        {"sides": [[1, 2, 34], [1, 2, 34], [1, 2, 34], [1, 2, 34]]}], )";
    const struct {
        const char* what;
        const char* options;
        std::vector<std::string> sides;  // row by row
    } kRows[] = {
        {"a zone over the whole table", R"("zone": [0, 0, 1, 1, 1])", {"11..", ".11.", "1..1", "..11"}},
        {"a zone over the second row", R"("zone": [1, 0, 1, 1, 1])", {"...1", "...1", "11.1", ".111"}},
        {"a zone over the second column", R"("zone": [0, 1, 1, 1, 1])", {"..1.", "111.", "..1.", "1.11"}},
        {"an outline with spacing", R"("spacing": 10, "border_fill": 2)", {"22..", ".22.", "2..2", "..22"}},
        {"an outline without spacing", R"("spacing": 0, "border_fill": 2)", {"....", "....", "....", "...."}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        ASSERT_EQ(OpenObjects(std::string(R"({"size": [14400, 2000], "table": {"rows": 2, "columns": 2, )") +
                                  row.options + R"(, "cells": [{"col": 0, "row": 0, "height": 1000},
                {"col": 1, "row": 0, "height": 1000}, {"col": 0, "row": 1, "height": 1000},
                {"col": 1, "row": 1, "height": 1000}]}})",
                              fills),
                  1);
        ASSERT_NE(Only(), nullptr);
        std::vector<std::string> sides;
        const auto* table = static_cast<const CBTable*>(Only()->m_pContent);
        for (CCellList* r = table->getFirstCellList(); r != nullptr; r = r->getNext()) {
            for (CBCell* cell = r->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                sides.push_back(Sides(*cell));
            }
        }
        EXPECT_EQ(sides, row.sides);
    }
}

// A floating object placed by its references and alignment: centred on the page, at the
// paper's right edge, by its offsets from the paragraph; a floating table taller than the
// page's text anchored in the line instead.
TEST_F(Hwp50Objects, FloatingObjectsArePlacedByTheirReferences)
{
    constexpr uint32_t kInFront = 5u << 21;
    const struct {
        const char* what;
        uint32_t property;
        int32_t x, y;
        uint8_t horizontal, vertical;
    } kRows[] = {
        // A4: 11906 wide, left margin 1701; the shape 1440 wide.
        {"centred on the page", (1u << 3) | (1u << 8) | (1u << 10) | kInFront, 11906 / 2 - 1701 - 720, 200, 1, 1},
        {"right on the paper", (2u << 10) | kInFront, 11906 - 1440, 200, 0, 0},
        {"offsets from the paragraph", (2u << 3) | (3u << 8) | kInFront, 400, 200, 2, 2},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        ASSERT_EQ(OpenObjects(R"({"property": )" + std::to_string(row.property) +
                              R"(, "offset": [2000, 1000], "size": [7200, 7200],
            "shape": {"kind": "rect", "box": [0, 0, 7200, 7200]}})"),
                  1);
        CFrame* frame = Only();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_flags[1] & 3, 0);
        EXPECT_EQ(frame->m_nOffsetX, row.x);
        EXPECT_EQ(frame->m_nOffsetY, row.y);
        EXPECT_EQ(frame->m_nHorzRel, row.horizontal);
        EXPECT_EQ(frame->m_nVertRel, row.vertical);
        EXPECT_EQ(frame->m_rcFrame, BRect(row.x, row.y, row.x + 1440, row.y + 1440));
    }
    // A floating group's children go where the group goes.
    Renew();
    ASSERT_EQ(OpenObjects(R"({"property": )" + std::to_string((2u << 10) | kInFront) +
                          R"(, "offset": [0, 1000], "size": [10000, 5000], "shape": {"kind": "container",
        "box": [0, 0, 10000, 5000], "children": [{"kind": "rect", "box": [0, 0, 5000, 5000]}, {"kind": "rect", "box": [5000, 0, 5000, 5000]}]}})"),
              1);
    ASSERT_NE(Only(), nullptr);
    ASSERT_EQ(Only()->m_nType, CFrame::kGroup);
    EXPECT_EQ(Only()->m_rcFrame, BRect(11906 - 2000, 200, 11906, 1200));
    EXPECT_EQ(Only()->getChildList()->getLast()->m_rcFrame, BRect(11906 - 1000, 200, 11906, 1200));
    Renew();
    ASSERT_EQ(OpenObjects(R"({"property": 0, "size": [14400, 900000], "table": {"rows": 1, "columns": 1,
        "cells": [{"height": 900000, "paragraphs": [{"text": "tall"}]}]}})"),
              1);
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->m_flags[1] & 3, 1);
}

// A drawing declared at another size than it is drawn: up to twice its size it keeps its
// own, half its size it is scaled.
TEST_F(Hwp50Objects, DrawingsScaleToTheirDeclaredSize)
{
    const struct {
        int32_t declared;
        BRect rect;
    } kRows[] = {{10800, BRect(0, 0, 1440, 1440)}, {3600, BRect(0, 0, 720, 720)}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.declared);
        Renew();
        const std::string size = std::to_string(row.declared);
        ASSERT_EQ(OpenObjects(R"({"size": [)" + size + ", " + size +
                              R"(], "shape": {"kind": "ellipse", "box": [0, 0, 7200, 7200]}})"),
                  1);
        ASSERT_NE(Only(), nullptr);
        EXPECT_EQ(Only()->m_nType, CFrame::kEllipse);
        EXPECT_EQ(Only()->m_rcFrame, row.rect);
    }
}

// Lines: coordinates of 0 in a thin box run along it; a placeholder end of (20, 20) twips
// runs along the width; a flip both ways exchanges the ends.
TEST_F(Hwp50Objects, LinesTakeTheirEnds)
{
    const struct {
        const char* what;
        const char* box;
        const char* coords;
        int flip;
        BPoint start, end;
    } kRows[] = {
        {"zero coordinates, 500 x 10", "[0, 0, 2500, 50]", "[0, 0, 0, 0]", 0, BPoint(0, 0), BPoint(500, 0)},
        {"zero coordinates, 10 x 500", "[0, 0, 50, 2500]", "[0, 0, 0, 0]", 0, BPoint(0, 0), BPoint(0, 500)},
        {"zero coordinates, 500 x 300", "[0, 0, 2500, 1500]", "[0, 0, 0, 0]", 0, BPoint(0, 0), BPoint(500, 300)},
        {"a placeholder end", "[0, 0, 2500, 1500]", "[0, 0, 100, 100]", 0, BPoint(0, 0), BPoint(500, 0)},
        {"flipped both ways", "[0, 0, 2500, 1500]", "[500, 250, 2000, 1000]", 3, BPoint(400, 200), BPoint(100, 50)},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        ASSERT_EQ(OpenObjects(std::string(R"({"shape": {"kind": "line", "box": )") + row.box + R"(, "coords": )" +
                              row.coords + R"(, "flip": )" + std::to_string(row.flip) + "}}"),
                  1);
        CFrame* frame = Only();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->m_nType, CFrame::kLine);
        const auto* line = static_cast<const CDrawLine*>(frame->getDrawObj());
        EXPECT_EQ(line->m_ptStart, row.start);
        EXPECT_EQ(line->m_ptEnd, row.end);
    }
}

// A dashed line with a spear at its start and a circle at its end, sizes 3 and 9.
TEST_F(Hwp50Objects, LinesTakeTheirDashAndArrows)
{
    const uint32_t line = 2u | 2u << 10 | 5u << 16 | 2u << 22 | 8u << 26;
    ASSERT_EQ(OpenObjects(R"({"shape": {"kind": "line", "box": [0, 0, 2500, 1500], "line": [255, 3, )" +
                          std::to_string(line) + "]}}"),
              1);
    ASSERT_NE(Only(), nullptr);
    const CPenObj& pen = static_cast<const CDrawLine*>(Only()->getDrawObj())->m_Pen;
    EXPECT_EQ(pen.m_nLineKind, 4);  // dashed
    EXPECT_EQ(pen.m_nWidth, CHwp50Import::getLineWidth(3));
    EXPECT_EQ(pen.getStartArrowType(), 2);
    EXPECT_EQ(pen.getEndArrowType(), 5);
    EXPECT_EQ(pen.getStartArrowSizeIndex(), 3);
    EXPECT_EQ(pen.getEndArrowSizeIndex(), 9);
    const std::pair<uint32_t, int32_t> heads[] = {{0, 0}, {1, 1}, {3, 2}, {6, 4}, {9, 4}, {10, 0}};
    for (const auto& [type, head] : heads) {
        EXPECT_EQ(CHwp50Import::getArrowType(type), head) << type;
    }
    const std::pair<uint8_t, uint8_t> dashes[] = {{1, 1}, {2, 4}, {3, 2}, {4, 5}, {5, 9}, {8, 1}, {255, 1}};
    for (const auto& [type, dash] : dashes) {
        EXPECT_EQ(CHwp50Import::getDashType(type), dash) << int{type};
    }
}

// Text boxes take the preset of the shape they are drawn on and keep their text; polygons
// whose last point is their first are closed; curves are curves; a shape's line and fill.
TEST_F(Hwp50Objects, TextBoxesPolygonsAndTheirAttributes)
{
    const struct {
        const char* on;
        int curvature;
        int preset;
    } kBoxes[] = {{"rect", 0, 1}, {"rect", 20, 2}, {"ellipse", 0, 3}, {"arc", 0, 19}};
    for (const auto& row : kBoxes) {
        SCOPED_TRACE(std::string(row.on) + std::to_string(row.curvature));
        Renew();
        ASSERT_EQ(
            OpenObjects(std::string(R"({"shape": {"kind": "textbox", "on": ")") + row.on + R"(", "curvature": )" +
                        std::to_string(row.curvature) + R"(, "paragraphs": [{"text": "inside"}, {"text": "two"}]}})"),
            1);
        CFrame* frame = Only();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_nType, CFrame::kTextBox);
        auto* shape = dynamic_cast<CShape*>(frame->getTemplate());
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->shapeType, row.preset);
        EXPECT_EQ(FrameText(frame), "inside|two|");
        EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "after"}));
    }
    const struct {
        const char* kind;
        const char* points;
        bool closed, curve;
    } kPolys[] = {{"polygon", "[[0, 0], [5000, 0], [5000, 5000], [0, 0]]", true, false},
                  {"polygon", "[[0, 0], [5000, 0], [5000, 5000], [0, 5]]", false, false},
                  {"curve", "[[0, 0], [5000, 0], [5000, 5000], [0, 0]]", false, true}};
    for (const auto& row : kPolys) {
        SCOPED_TRACE(row.points);
        Renew();
        ASSERT_EQ(OpenObjects(std::string(R"({"shape": {"kind": ")") + row.kind + R"(", "points": )" + row.points +
                              R"(, "line": [255, 40000, 1], "fill": {"solid": [65280, 0, -1]}}})"),
                  1);
        CFrame* frame = Only();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->m_nType, CFrame::kPoly);
        const auto* poly = static_cast<const CDrawPoly*>(frame->getDrawObj());
        ASSERT_EQ(poly->m_nCount, 4);
        EXPECT_EQ(poly->m_pPoints[2], BPoint(1000, 1000));
        EXPECT_EQ(poly->m_bClosed != 0, row.closed);
        EXPECT_EQ(poly->m_bCurve != 0, row.curve);
        EXPECT_EQ(poly->m_Pen.m_nColor, 255u);
        EXPECT_EQ(poly->m_Pen.m_nWidth, 8000);
        EXPECT_EQ(poly->m_Brush.m_nFillType, 1);
        EXPECT_EQ(poly->m_Brush.m_nForeColor, 0x00FF00u);
    }
}

// A container of two children is a group of two at their places; a caption beside a
// drawing groups the two; an equation keeps its script's letters and digits.
TEST_F(Hwp50Objects, ContainersCaptionsAndEquations)
{
    ASSERT_EQ(OpenObjects(R"({"size": [10000, 5000], "shape": {"kind": "container", "box": [0, 0, 10000, 5000],
        "children": [{"kind": "rect", "box": [0, 0, 5000, 5000]}, {"kind": "ellipse", "box": [5000, 0, 5000, 5000]}]}})"),
              1);
    CFrame* group = Only();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->m_nType, CFrame::kGroup);
    CFrameList* children = group->getChildList();
    ASSERT_EQ(children->count(), 2);
    EXPECT_EQ(children->getFirst()->m_nType, CFrame::kRect);
    EXPECT_EQ(children->getFirst()->m_rcFrame, BRect(0, 0, 1000, 1000));
    EXPECT_EQ(children->getLast()->m_nType, CFrame::kEllipse);
    EXPECT_EQ(children->getLast()->m_rcFrame, BRect(1000, 0, 2000, 1000));

    Renew();
    ASSERT_EQ(OpenObjects(R"({"size": [7500, 5000], "caption": {"side": 1, "width": 2000, "gap": 500,
        "paragraphs": [{"text": "caption"}]}, "shape": {"kind": "rect", "box": [0, 0, 5000, 5000]}})"),
              1);
    group = Only();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->m_nType, CFrame::kGroup);
    ASSERT_EQ(group->getChildList()->count(), 2);
    CFrame* caption = group->getChildList()->getLast();
    EXPECT_EQ(FrameText(caption), "caption|");
    EXPECT_EQ(caption->m_rcFrame.left, 1000 + 100);
    EXPECT_EQ(caption->m_rcFrame.right, 1000 + 100 + 400);

    Renew();
    ASSERT_EQ(OpenObjects(R"({"size": [5000, 1000], "equation": "x^{2} + y_1 = {z} over 3"})"), 1);
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->m_nType, CFrame::kTextBox);
    EXPECT_EQ(FrameText(Only()), "x2y1zover3|");
}

}  // namespace

namespace {

TEST(Hwp50Names, BinDataStreamNames)
{
    const auto entry = [](uint16_t property, uint16_t id, std::u16string extension, std::u16string path = u"") {
        hwp::tagHwp50BinData e;
        e.property = property;
        e.id = id;
        e.extension = std::move(extension);
        e.path = std::move(path);
        return e;
    };
    const struct {
        hwp::tagHwp50BinData entry;
        std::u16string name;
    } kRows[] = {{entry(1, 5, u"jpg"), u"BIN0005.jpg"},
                 {entry(1, 0x1A, u"jpg"), u"BIN001A.jpg"},
                 {entry(2, 0x1234, u"png"), u"BIN1234.png"},
                 {entry(1, 0xFFFF, u"bmp"), u"BINFFFF.bmp"},
                 {entry(1, 1, u"abcdefghijklmnop"), u"BIN0001.abcdefghijk"},
                 {entry(0, 0, u"", u"C:\\pictures\\a.png"), u"C:\\pictures\\a.png"},
                 {entry(3, 1, u"png"), u""}};
    for (const auto& row : kRows) {
        EXPECT_EQ(CHwp50Import::readImageName(&row.entry), row.name);
    }
    EXPECT_EQ(CHwp50Import::readImageName(nullptr), u"");
}

// A small compressed picture is inflated into room of its own size, not into the room of the
// largest picture taken: a document of many pictures must not ask for 32 MB for each.
TEST_F(Hwp50Objects, SmallPicturesInflateIntoSmallRoom)
{
    if (!heap_peak::HeapPeak::counted()) {
        GTEST_SKIP() << "allocations are watched only under the address sanitizer";
    }
    const std::string write = Write(R"({"bin_data": [{"ext": "png", "hex": "89504e470d0a1a0a"}],
        "sections": [{"paragraphs": [{"text": "before", "objects": [{"shape": {"kind": "picture",
        "box": [0, 0, 500, 250], "bin": 1}}]}, {"text": "after"}]}]})");
    heap_peak::HeapPeak heap;
    ASSERT_EQ(Open(write), 1);
    EXPECT_EQ(PictureBytes(doc, Only()), wordproc_testing::HexBytes("89504e470d0a1a0a"));
    EXPECT_LT(heap.largest(), std::size_t{8} << 20);
}

// A crop equal to the picture takes nothing; one that starts a fifth in is kept on the
// frame as fractions.
TEST_F(Hwp50Objects, PicturesKeepTheirCrop)
{
    const struct {
        const char* crop;
        uint8_t mode;
        double left;
    } kRows[] = {{"[0, 0, 5000, 2500]", 0, 0}, {"[0, 0, 10000, 5000]", 0, 0}, {"[2000, 0, 12000, 5000]", 1, 0.002}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.crop);
        Renew();
        ASSERT_EQ(OpenObjects(std::string(R"({"shape": {"kind": "picture", "box": [0, 0, 5000, 2500], "bin": 1,
            "crop": )") + row.crop +
                                  "}}",
                              R"("bin_data": [{"ext": "png", "hex": "89504e470d0a1a0a"}], )"),
                  1);
        auto* image = dynamic_cast<CImageObject*>(Only());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_bCropMode, row.mode);
        EXPECT_DOUBLE_EQ(image->m_dCrop[0], row.left);
    }
}

// Pictures from the "BinData" storage: a PNG and a JPEG kept as embedded, compressed and
// not; an OLE object's presentation past its 40-byte header, none when it holds only the
// header; a link, a missing stream and an id past the table give a frame without picture.
TEST_F(Hwp50Objects, PicturesComeFromTheBinDataStorage)
{
    const std::string made = RunPython(
        "import io\n"
        "from PIL import Image\n"
        "def encoded(kind, colour):\n"
        "    out = io.BytesIO()\n"
        "    Image.new('RGB', (8, 6), colour).save(out, kind)\n"
        "    return out.getvalue().hex()\n"
        "def pixels(data):\n"
        "    image = Image.open(io.BytesIO(bytes.fromhex(data))).convert('RGB')\n"
        "    return ','.join(''.join('%02x%02x%02x' % image.getpixel((x, y)) for x in range(8)) for y in range(6))\n"
        "png, jpeg = encoded('PNG', (255, 0, 0)), encoded('JPEG', (20, 60, 240))\n"
        "print(png, jpeg, pixels(png), pixels(jpeg))\n");
    std::istringstream words(made);
    std::string png, jpeg, pngPixels, jpegPixels;
    words >> png >> jpeg >> pngPixels >> jpegPixels;
    const std::map<std::string, std::vector<std::vector<uint16_t>>> judged = {
        {wordproc_testing::HexBytes(png), JudgedRows(pngPixels)},
        {wordproc_testing::HexBytes(jpeg), JudgedRows(jpegPixels)}};
    const std::string bins = R"("bin_data": [{"ext": "png", "hex": ")" + png + R"("}, {"ext": "jpg", "hex": ")" + jpeg +
                             R"("}, {"ext": "OLE", "ole": ")" + png + R"("}, {"ext": "OLE", "ole": ""},
        {"link": "C:\\a.png"}, {"ext": "png", "stream": false}], )";
    const struct {
        int bin;
        std::string bytes;
    } kRows[] = {{1, wordproc_testing::HexBytes(png)},
                 {2, wordproc_testing::HexBytes(jpeg)},
                 {3, wordproc_testing::HexBytes(png)},
                 {4, ""},
                 {5, ""},
                 {6, ""},
                 {9, ""}};
    for (const bool compressed : {true, false}) {
        for (const auto& row : kRows) {
            SCOPED_TRACE(std::to_string(row.bin) + (compressed ? " compressed" : " plain"));
            Renew();
            const char* kind = row.bin == 3 || row.bin == 4 ? "ole" : "picture";
            ASSERT_EQ(OpenObjects(R"({"size": [5000, 2500], "shape": {"kind": ")" + std::string(kind) +
                                      R"(", "box": [0, 0, 5000, 2500], "bin": )" + std::to_string(row.bin) + "}}",
                                  bins + (compressed ? R"("compressed": true, )" : R"("compressed": false, )")),
                      1);
            CFrame* frame = Only();
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->m_nType, CFrame::kRect);
            EXPECT_TRUE(frame->isPictureFrame());
            EXPECT_EQ(frame->m_rcFrame, BRect(0, 0, 1000, 500));
            // Its shape is filled with the picture, without a border: the drawing's own line
            // and fill do not reach it.
            ASSERT_NE(frame->getTemplate(), nullptr);
            EXPECT_EQ(frame->getTemplate()->m_Brush.m_nFillType, 4);
            EXPECT_EQ(frame->getTemplate()->m_Pen.m_nColor, 0xFFFFFFFFu);
            EXPECT_EQ(PictureBytes(doc, frame), row.bytes);
            EXPECT_EQ(static_cast<CImageObject*>(frame)->m_bCropMode, 0);
            // Its pixels as PIL decodes the bytes the file embedded, in the screen's 16 bits.
            if (!row.bytes.empty()) {
                EXPECT_TRUE(WithinADitherStep(DecodedRows(PictureBytes(doc, frame), 8, 6), judged.at(row.bytes)));
            }
            EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "after"}));
        }
    }
}

}  // namespace

namespace {

// Hostile objects: each file opens, its text whole, and the object it describes read partly
// or dropped.
TEST_F(Hwp50Objects, HostileObjectsAreReadPartlyOrDropped)
{
    // Containers nested as deep as the record levels go, then on at the deepest level; a
    // picture whose data inflates to 4 GB of zeros.
    const std::string made = RunPython(
        "import sys, struct, zlib\n"
        "sys.path.insert(0, '" HWP_TESTS_DIR
        "')\n"
        "import make_hwp as m\n"
        "head = struct.pack('<IIiiiii4hI', m.fourcc('gso '), 1, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0)\n"
        "nested = m.record(71, 1, head)\n"
        "for depth in range(10000):\n"
        "    body = struct.pack('<I', m.fourcc('$con')) * (2 if depth == 0 else 1)\n"
        "    body += struct.pack('<iiHHiiiiIHiiH', 0, 0, 0, 1, 100, 100, 100, 100, 0, 0, 0, 0, 0) + bytes(48)\n"
        "    body += struct.pack('<HI', 1, 1)\n"
        "    nested += m.record(76, min(2 + depth, 1023), body)\n"
        "c = zlib.compressobj(9, zlib.DEFLATED, -15)\n"
        "block = c.compress(bytes(1 << 24)) + c.flush(zlib.Z_FULL_FLUSH)\n"
        "print(nested.hex(), (block * 256 + c.flush()).hex())\n");
    const std::string nested = made.substr(0, made.find(' '));
    const std::string zeros = made.substr(made.find(' ') + 1, made.size() - made.find(' ') - 2);
    const struct {
        const char* what;
        std::string objects, extra;
        int frames;
    } kRows[] = {
        {"containers nested 10,000 deep", R"({"shape": {}, "raw": ")" + nested + R"("})", "", 1},
        {"a picture inflating to 4 GB", R"({"shape": {"kind": "picture", "bin": 1}})",
         R"("bin_data": [{"ext": "png", "raw": ")" + zeros + R"("}], )", 1},
        {"a shape record of no kind", R"({"shape": {"kind": "unknown", "tag": 86}})", "", 0},
        {"an ellipse of another property", R"({"shape": {"kind": "ellipse", "arc": 7}})", "", 0},
        {"a table of 65,535 rows and two cells",
         R"({"table": {"rows": 65535, "columns": 65535, "cells_per_row": [65535],
             "cells": [{"paragraphs": [{"text": "x"}]}, {"paragraphs": [{"text": "y"}]}]}})",
         "", 0},
        {"a form", R"({"form": 1})", "", 0},
        {"coordinates at the ends of 32 bits",
         R"({"property": 6293504, "offset": [2147483647, -2147483648], "size": [2147483647, 2147483647],
             "shape": {"kind": "container", "box": [-2147483648, 2147483647, 2147483647, 2147483647], "children": [
               {"kind": "rect", "box": [2147483647, -2147483648, 2147483647, 2147483647],
                "corners": [-2147483648, 2147483647, 0, 0, 2147483647, -2147483648, 0, 0]},
               {"kind": "line", "box": [-2147483648, -2147483648, 1, 2147483647], "coords": [2147483647, 0, -2147483648, 5]},
               {"kind": "picture", "bin": 1, "crop": [-2147483648, 0, 2147483647, 0],
                "corners": [2147483647, 0, 0, 0, -2147483648, 1, 0, 0]}]}},
            {"size": [1, 1], "caption": {"side": 0, "width": 2147483647, "gap": 65535},
             "shape": {"kind": "polygon", "box": [-2147483648, 0, 2147483647, 1],
                       "points": [[2147483647, -2147483648], [-2147483648, 2147483647]]}})",
         R"("bin_data": [{"ext": "png", "hex": "89504e470d0a1a0a"}], )", 2},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        ASSERT_EQ(OpenObjects(row.objects, row.extra), 1);
        ConvertAll();
        EXPECT_TRUE(doc->isFullyLoaded());
        EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "after"}));
        EXPECT_EQ(Frames().size(), static_cast<size_t>(row.frames));
        for (CFrame* frame : Frames()) {
            EXPECT_EQ(PictureBytes(doc, frame), "");
        }
    }
}

// A section of every object kind cut at every byte, plain: each cut opens with the text
// before it, its objects read as far as they go.
TEST_F(Hwp50Objects, EveryCutOfASectionOfObjectsOpens)
{
    const std::string made = RunPython(
        "import sys, io\n"
        "from PIL import Image\n"
        "sys.path.insert(0, '" HWP_TESTS_DIR
        "')\n"
        "import make_hwp as m\n"
        "png = io.BytesIO()\n"
        "Image.new('RGB', (4, 4), (0, 255, 0)).save(png, 'PNG')\n"
        "cells = [{'col': 0, 'row': 0, 'rowspan': 2, 'paragraphs': [{'text': 'A'}]},\n"
        "         {'col': 1, 'row': 0, 'paragraphs': [{'text': 'B'}]}, {'col': 1, 'row': 1, 'paragraphs': [{'text': "
        "'C'}]}]\n"
        "objects = [{'size': [14400, 2000], 'table': {'rows': 2, 'columns': 2, 'zone': [0, 0, 1, 1, 1], 'cells': "
        "cells}},\n"
        "  {'shape': {'kind': 'textbox', 'on': 'ellipse', 'paragraphs': [{'text': 'box'}]}},\n"
        "  {'shape': {'kind': 'container', 'children': [{'kind': 'line'}, {'kind': 'polygon', 'points': [[0, 0], [5, "
        "5]]}]}},\n"
        "  {'shape': {'kind': 'picture', 'bin': 1}}, {'shape': {'kind': 'ole', 'bin': 2}}, {'equation': 'x+1'}]\n"
        "layout = {'compressed': False, 'border_fills': [{'sides': [[1, 1, 0]] * 4}],\n"
        "  'bin_data': [{'ext': 'png', 'hex': png.getvalue().hex()}, {'ext': 'OLE', 'ole': png.getvalue().hex()}],\n"
        "  'sections': [{'paragraphs': [{'text': 'first'}, {'text': 'objects', 'objects': objects}, {'text': "
        "'last'}]}]}\n"
        "body = m.section(layout['sections'][0])\n"
        "for cut in range(len(body)):\n"
        "    open('" +
        folder.path() +
        "/cut%d.hwp' % cut, 'wb').write(m.document(dict(layout, sections=[{'raw': body[:cut].hex()}])))\n"
        "print(len(body))\n");
    const size_t count = std::stoul(made);
    ASSERT_GT(count, 500u);
    const std::vector<std::string> whole = {"first", "objects", "last"};
    const case_sample::Sample sample("Hwp50Objects.EveryCutOfASectionOfObjectsOpens", count, 7);
    for (const size_t cut : sample.cases()) {
        const std::string path = folder.path() + "/cut" + std::to_string(cut) + ".hwp";
        Renew();
        ASSERT_EQ(Open(path), 1) << path;
        ConvertAll();
        EXPECT_TRUE(doc->isFullyLoaded()) << path;
        std::vector<std::string> read;
        for (const std::string& text : Texts()) {
            if (!text.empty()) {
                read.push_back(text);
            }
        }
        ASSERT_LE(read.size(), whole.size()) << path;
        for (size_t p = 0; p < read.size(); ++p) {
            EXPECT_EQ(whole[p].compare(0, read[p].size(), read[p]), 0) << path << " " << read[p];
        }
    }
}

}  // namespace

namespace {

// Each piece of the body's tables in text order: its page, then each row's top and height
// from the piece's own top.
std::vector<int32_t> PieceRows(FennikDoc* doc)
{
    std::vector<int32_t> out;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            const CFrame* frame = entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
            if (frame == nullptr || frame->m_nType != CFrame::kTable) {
                continue;
            }
            const auto* piece = static_cast<const CBTable*>(frame->m_pContent);
            out.push_back(-(piece->getPage() != nullptr ? piece->getPage()->m_nPageNum : 0));
            for (const CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
                out.push_back(row->getFirstCell()->top() - frame->m_rcFrame.top);
                out.push_back(row->getFirstCell()->height());
            }
        }
    }
    return out;
}

}  // namespace

// A long table of rows lower than their text, cut inside a row at every page's foot: each
// piece's line passed through in turn, as reading the pages one by one does, leaves every
// row of every piece where the whole layout put it.
TEST_F(Hwp50Objects, ALongTableReadPageByPageKeepsItsRows)
{
    for (const char* text : {"x", ""}) {
        SCOPED_TRACE(testing::Message() << "rows of \"" << text << "\"");
        constexpr int kRows = 240;
        std::string cells;
        for (int row = 0; row < kRows; ++row) {
            cells += std::string(row > 0 ? ", " : "") + R"({"row": )" + std::to_string(row) +
                     R"(, "height": 15, "paragraphs": [{"text": ")" + text + R"("}]})";
        }
        Renew();
        ASSERT_EQ(
            OpenObjects(R"({"size": [7200, 3600], "table": {"rows": 240, "columns": 1, "cells": [)" + cells + "]}}"),
            1);
        ConvertAll();
        Arrange();
        const std::vector<int32_t> whole = PieceRows(doc);
        ASSERT_GT(std::count_if(whole.begin(), whole.end(), [](int32_t v) { return v < 0; }), 3);
        for (int piece = 0;; ++piece) {
            std::vector<CLine*> anchors;
            for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
                if (line->getFirstTable() != nullptr) {
                    anchors.push_back(line);
                }
            }
            if (piece >= static_cast<int>(anchors.size())) {
                break;
            }
            SCOPED_TRACE(testing::Message() << "after the pass through piece " << piece);
            CLine* line = anchors[static_cast<size_t>(piece)];
            line->setStatus(CLine::kDirty, 1);
            CTextProc::arrangeAndExpandFrame(doc, line, line, 0, 0);
            ASSERT_EQ(PieceRows(doc), whole);
        }
    }
}
