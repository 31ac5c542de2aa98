// Drawing frames written as VML: the elements, attributes and paths of the shapes without a
// preset geometry, groups and their single conditional comment, gradients and pies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "html/html_output_stream.h"
#include "html/html_page.h"
#include "html/html_vml.h"
#include "text_import_fixture.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace vml_writer_testing {
namespace {

class VmlWriterTest : public wordproc_testing::WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        body = doc->getEditingPage(1)->getFirstBasic()->m_rcFrame;
        page = std::make_unique<CHtmlPage>();
    }
    // The page's nodes live on the engine's heap: they go before it does.
    void TearDown() override
    {
        page.reset();
        WordDoc::TearDown();
    }
    // A rectangle at the text area's top-left, where floating frames are measured from.
    BRect At(int left, int top, int right, int bottom) const
    {
        return BRect(body.left + left, body.top + top, body.left + right, body.top + bottom);
    }
    // A floating drawing frame of the kind on page 1 (the document owns it).
    CFrame* Frame(int type, const BRect& rect, CDrawObj* drawing, CFrame* group = nullptr)
    {
        auto* frame = new CFrame();
        frame->m_nType = static_cast<uint8_t>(type);
        frame->m_rcFrame = rect;
        frame->m_pPage = doc->getEditingPage(1);
        doc->assignFrameId(frame);
        if (type == CFrame::kGroup) {
            frame->m_pContent = frame->newElementByType(CFrame::kGroup);
        } else {
            frame->setDrawObj(drawing);
        }
        if (group != nullptr) {
            group->getChildList()->insertAtTail(frame);
        } else {
            doc->frameList.insertAtTail(frame);
        }
        return frame;
    }
    std::string Written(CHtmlObject& node)
    {
        CHtmlOutputStream stream;
        node.saveHtml(&stream, doc, page.get(), nullptr);
        return wordproc_testing::Utf8(std::u16string(reinterpret_cast<const char16_t*>(stream.text())));
    }
    std::string Shape(CFrame* frame, const BPoint* origin = nullptr)
    {
        CHtmlVML vml;
        vml.setVMLInfo(doc, page.get(), frame, origin);
        return Written(vml);
    }
    std::unique_ptr<CHtmlPage> page;
    BRect body;
};

TEST_F(VmlWriterTest, AnOvalIsItsOwnElementWithoutAShapeType)
{
    const std::string text = Shape(Frame(CFrame::kEllipse, At(0, 0, 600, 300), new CDrawEllipse));
    EXPECT_EQ(text.rfind("<!--[if gte vml 1]>\r\n\t<v:oval", 0), 0u) << text;
    EXPECT_EQ(text.find("v:shapetype"), std::string::npos);
    EXPECT_NE(text.find("</v:oval><![endif]-->\r\n<![if !vml]><span"), std::string::npos) << text;
    EXPECT_NE(text.find("width:40;height:20"), std::string::npos) << text;
}

TEST_F(VmlWriterTest, AThinBlackLineWritesNoColourNorWeight)
{
    auto* line = new CDrawLine;
    line->setCoordinate(BPoint(0, 0), BPoint(300, 150));
    line->m_Pen.m_nColor = 0;
    line->m_Pen.m_nWidth = 10;
    line->m_Pen.m_nLineStyle = 1;
    const std::string text = Shape(Frame(CFrame::kLine, At(0, 0, 300, 150), line));
    EXPECT_NE(text.find("<v:line "), std::string::npos) << text;
    EXPECT_EQ(text.find("strokecolor"), std::string::npos) << text;
    EXPECT_EQ(text.find("strokeweight"), std::string::npos) << text;
    EXPECT_NE(text.find("from=\"7 0\" to=\"27 10\""), std::string::npos) << text;
    line->m_Pen.m_nColor = 0x0000FF;
    line->m_Pen.m_nWidth = 45;
    const std::string red = Shape(doc->frameList.getFirst());
    EXPECT_NE(red.find(" strokecolor=red strokeweight=3px"), std::string::npos) << red;
}

// The group writes one conditional comment and one fallback; its members neither.
TEST_F(VmlWriterTest, AGroupHoldsItsMembersInOneConditionalComment)
{
    CFrame* group = Frame(CFrame::kGroup, BRect(0, 0, 1500, 1500), nullptr);
    Frame(CFrame::kEllipse, BRect(150, 150, 750, 450), new CDrawEllipse, group);
    Frame(CFrame::kRect, BRect(300, 600, 900, 1200), new CDrawRoundRect, group);
    CHtmlParagraph paragraph;
    ASSERT_TRUE(page->addStack(new CHtmlParagraph));
    paragraph.processGroupFrame(page.get(), doc, group, nullptr);
    page->closeHtml(doc);
    const std::string text = Written(*page);
    const auto count = [&text](const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("<!--[if gte vml 1]>"), 1u) << text;
    EXPECT_EQ(count("<![if !vml]>"), 1u) << text;
    EXPECT_EQ(count("<v:group "), 1u);
    EXPECT_NE(text.find("<v:oval"), std::string::npos);
    EXPECT_NE(text.find("<v:rect"), std::string::npos);
    // Members stand from the group's top-left (and 7 pixels in).
    EXPECT_NE(text.find("margin-left:17;margin-top:10;width:40;height:20"), std::string::npos) << text;
}

// Groups nested 10,000 deep (a hostile file's) are written to the writer's bound and no
// further: no stack runs out, the output stays small.
TEST_F(VmlWriterTest, DeeplyNestedGroupsStopAtTheBound)
{
    CFrame* outer = Frame(CFrame::kGroup, At(0, 0, 1500, 1500), nullptr);
    CFrame* inner = outer;
    for (int i = 0; i < 10000; ++i) {
        inner = Frame(CFrame::kGroup, At(0, 0, 1500, 1500), nullptr, inner);
    }
    Frame(CFrame::kEllipse, At(0, 0, 600, 300), new CDrawEllipse, inner);
    CHtmlParagraph paragraph;
    ASSERT_TRUE(page->addStack(new CHtmlParagraph));
    paragraph.processGroupFrame(page.get(), doc, outer, nullptr);
    page->closeHtml(doc);
    EXPECT_EQ(page->m_nFrameDepth, 0);
    const std::string text = Written(*page);
    size_t groups = 0;
    for (size_t at = text.find("<v:group "); at != std::string::npos; at = text.find("<v:group ", at + 1)) {
        ++groups;
    }
    EXPECT_EQ(groups, static_cast<size_t>(CHtmlPage::kMaxFrameDepth));
}

// A shape's drawing lists become the sub-paths of its VML path, in 21600 units: moves and
// lines, a polygon closed, an ellipse in its box, a curve, the marks of an unfilled and an
// unstroked list, a filled outline left open closed back to its start, an undrawn list left out.
TEST_F(VmlWriterTest, AShapesDrawingListsAreItsPath)
{
    struct Unit {
        double x, y;
        uint8_t kind;
    };
    const struct {
        const char* what;
        uint8_t mode, shade;
        std::vector<Unit> units;
        const char* path;
    } rows[] = {
        {"lines", 0, 0, {{0, 0, 1}, {1000, 0, 2}, {1000, 1000, 2}}, "m0,0l21600,0,21600,21600em21600,21600l0,0e"},
        {"unfilled, unstroked", 11, 2, {{0, 0, 1}, {500, 500, 2}}, "m0,0l10800,10800nfnse"},
        {"polygon", 0, 0, {{0, 0, 6}, {500, 1000, 0}, {1000, 0, 0}}, "m0,0l10800,21600,21600,0xe"},
        {"ellipse", 0, 0, {{0, 0, 8}, {1000, 500, 0}}, "at0,0,21600,10800,0,0,0,0xe"},
        {"curve", 0, 2, {{0, 0, 1}, {100, 0, 11}, {200, 0, 0}, {300, 300, 0}}, "m0,0c2160,0,4320,0,6480,6480"},
        {"a line after a curve",
         0,
         2,
         {{0, 0, 1}, {100, 0, 11}, {200, 0, 0}, {300, 300, 0}, {400, 400, 2}},
         "m0,0c2160,0,4320,0,6480,6480m6480,6480l8640,8640nfe"},
        {"undrawn", 12, 0, {{0, 0, 1}, {1000, 1000, 2}}, ""},
        {"a second move ends the first", 0, 2, {{0, 0, 1}, {10, 0, 2}, {0, 10, 1}}, "m0,0l216,0nfem0,216nfe"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<CShape> shape(CShape::createShape(1, BRect(0, 0, 1000, 1000), false, false));
        ASSERT_NE(shape, nullptr);
        shape->reset();
        CShapeInfo* list = shape->makePolygon(static_cast<int>(row.units.size()), row.mode, row.shade);
        ASSERT_NE(list, nullptr);
        for (size_t i = 0; i < row.units.size(); ++i) {
            list->units[static_cast<uint32_t>(i)] = CShapeUnit{row.units[i].x, row.units[i].y, row.units[i].kind};
        }
        CHtmlVML vml;
        vml.MakePathString(shape.get(), nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(vml.m_path.getString())), row.path);
    }
    CHtmlVML none;
    none.MakePathString(nullptr, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(none.m_path.getString())), "");
}

TEST_F(VmlWriterTest, GradientsTakeTheirFocusAndAngleFromTheTable)
{
    int focus = 0;
    int angle = 0;
    ASSERT_TRUE(CHtmlVML::gradientOf(5, focus, angle));
    EXPECT_EQ(focus, 50);
    EXPECT_EQ(angle, -90);
    EXPECT_FALSE(CHtmlVML::gradientOf(16, focus, angle));
    auto* oval = new CDrawEllipse;
    oval->m_Brush.m_nFillType = 3;
    oval->m_Brush.m_nGradient = 5;
    oval->m_Brush.m_nForeColor = 0x00FF00;
    oval->m_Brush.m_nBackColor = 0x000080;
    const std::string text = Shape(Frame(CFrame::kEllipse, At(0, 0, 600, 300), oval));
    EXPECT_NE(text.find("<v:fill q:gradid=\"5\" type=gradient color2=\"maroon\" angle=\"-90\" focus=\"50%\" "
                        "method=\"none\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" fillcolor=lime"), std::string::npos) << text;
}

TEST_F(VmlWriterTest, APieWritesItsArcAndTheLineToItsCentre)
{
    auto* pie = new CDrawPie;
    pie->m_dStartAngle = 0;
    pie->m_dEndAngle = 90;
    const std::string text = Shape(Frame(CFrame::kPie, At(0, 0, 600, 300), pie));
    const size_t path = text.find("path=\"ar0,0,40,20,");
    ASSERT_NE(path, std::string::npos) << text;
    EXPECT_NE(text.find("l20,10xe\"", path), std::string::npos) << text;
    EXPECT_NE(text.find("<v:shape type=#_fennik"), std::string::npos) << text;
    EXPECT_NE(text.find("v:shapes=\"#_fennik"), std::string::npos) << "the fallback names its shape";
}

TEST_F(VmlWriterTest, OnlyTheOwnElementsAreWrittenWithoutAShapeType)
{
    for (int kind : {1, 2, 3, 1000, 1002, 1003, 1004, 1005}) {
        EXPECT_EQ(CHtmlVML::IsApplicableShapeType(kind), 0) << kind;
    }
    for (int kind : {5, 75, 1006, 1007, 1008}) {
        EXPECT_EQ(CHtmlVML::IsApplicableShapeType(kind), 1) << kind;
    }
    CHtmlTextPool path;
    CHtmlVML::SetNoFillNoStroke(2, 11, path);
    EXPECT_EQ(std::string(path.getString()), "nfns");
    EXPECT_EQ(CHtmlVML::GetResize(500), 10800);
}

}  // namespace
}  // namespace vml_writer_testing
