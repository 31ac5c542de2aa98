// A frame's shape drawn by the editor: through the template the exporter keeps on the frame
// and the viewer's preset shape engine, where the frame stands now; nothing without the
// filter face's exporter; no template left behind without a picture.
#include <gtest/gtest.h>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "painter/screen_buffers.h"
#include "shapes/kdw_shape.h"
#include "text_draw_fixture.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"

namespace wordproc_testing {
namespace {

constexpr uint32_t kRed = 0x0000FF;

class FrameShapeDraw : public TextDrawing {
protected:
    void SetUp() override
    {
        TextDrawing::SetUp();
        InstallKDWShapeHooks();
        unit.xResolution = unit.yResolution = kDpi;
        unit.zoom = 100;
        frame = new CFrame();
        frame->m_nType = CFrame::kTextBox;
        // 200 x 100 pixels at (100, 100) at 200 dots an inch.
        frame->m_rcFrame = BRect(720, 720, 2160, 1440);
        CShape* shape = CShape::createShape(1, frame->m_rcFrame, false, false);
        ASSERT_NE(shape, nullptr);
        frame->setShape(shape);
        shape->m_Brush.m_nFillType = 1;
        shape->m_Brush.m_nForeColor = kRed;
        shape->m_Pen.m_nLineStyle = 0;
        shape->m_Pen.m_nColor = CDrawObj::kNoColour;
    }
    void TearDown() override
    {
        delete frame;
        TextDrawing::TearDown();
    }

    Bitmap Draw()
    {
        Bitmap canvas(MakeDeviceDIB(600, 400, 0));
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        EXPECT_EQ(bindContext(Context(), canvas.dib), 1);
        frame->drawBoundary(&painter, Context(), unit, BRect(0, 0, 600, 400));
        return canvas;
    }

    CDrawUnit unit;
    CFrame* frame = nullptr;
};

TEST_F(FrameShapeDraw, TheShapeIsDrawnWhereTheFrameStandsAndNoTemplateIsKept)
{
    NewDocumentThroughTheFace();
    ASSERT_NE(GetKDWExport_ZAD(), nullptr);
    Bitmap first = Draw();
    EXPECT_GE(CountColour(first, kRed, 102, 102, 297, 197), 195 * 95) << "the box filled";
    EXPECT_EQ(CountColour(first, kRed, 310, 0, 599, 399), 0) << "nothing right of it";
    EXPECT_EQ(frame->m_pKdwTemplate, nullptr) << "a template without picture is not kept";
    frame->m_rcFrame = BRect(2160, 1440, 3600, 2160);  // moved by (200, 100) pixels
    Bitmap moved = Draw();
    EXPECT_GE(CountColour(moved, kRed, 302, 202, 497, 297), 195 * 95);
    EXPECT_EQ(CountColour(moved, kRed, 100, 100, 290, 190), 0) << "drawn at the frame's new place only";
    DezizEvavido_Close_Zad();
    doc = nullptr;
}

// A line with an arrow head is drawn by the viewer's shape engine from the template the
// exporter builds for it, head and all, where the line stands; the template goes once drawn.
TEST_F(FrameShapeDraw, ALineWithAnArrowHeadIsDrawnFromItsTemplateWhichGoesAfter)
{
    NewDocumentThroughTheFace();
    ASSERT_NE(GetKDWExport_ZAD(), nullptr);
    doc->cmdEngine.drawState = CCmdEngine::kOffscreenDrawing;
    CFrame line;
    line.m_nType = CFrame::kLine;
    auto* object = new CDrawLine();
    line.setDrawObj(object);
    object->m_Pen.m_nColor = kRed;
    object->m_Pen.m_nWidth = 20;
    object->m_Pen.m_nLineStyle = 1;
    object->m_Pen.m_nLineKind = 1;
    object->m_Pen.setArrowType(0, 2);
    object->m_Pen.setEndArrowSizeIndex(9);
    for (int32_t shift : {0, 720}) {  // then moved down by 100 pixels
        SCOPED_TRACE(shift);
        // From (100, 200) to (400, 200) pixels at 200 dots an inch.
        line.m_rcFrame = BRect(720, 1440 + shift, 2880, 1440 + shift + 1);
        object->setCoordinate(BPoint(0, 0), BPoint(2160, 0));
        Bitmap canvas(MakeDeviceDIB(600, 400, 0));
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        ASSERT_EQ(bindContext(Context(), canvas.dib), 1);
        line.draw(&painter, Context(), unit);
        const int32_t y = 200 + shift * kDpi / 1440;
        EXPECT_GT(CountColour(canvas, kRed, 150, y - 1, 350, y + 1), 150) << "the line";
        EXPECT_GT(CountColour(canvas, kRed, 380, y - 8, 400, y - 3), 0) << "the head spreads beside the end";
        EXPECT_EQ(CountColour(canvas, kRed, 150, y - 8, 350, y - 4), 0) << "and only there";
        EXPECT_EQ(line.m_pKdwTemplate, nullptr) << "a line's template serves one drawing";
    }
    // Width 0 leaves the viewer's line without colours: nothing shows, as in the viewer.
    object->m_Pen.m_nWidth = 0;
    Bitmap canvas(MakeDeviceDIB(600, 400, 0));
    FillColorDDB(canvas.dib, 0xFFFFFF, 255);
    ASSERT_EQ(bindContext(Context(), canvas.dib), 1);
    line.draw(&painter, Context(), unit);
    EXPECT_EQ(CountColour(canvas, kRed, 0, 0, 599, 399), 0);
    DezizEvavido_Close_Zad();
    doc = nullptr;
}

TEST_F(FrameShapeDraw, WithoutTheExporterNothingIsDrawn)
{
    ASSERT_EQ(GetKDWExport_ZAD(), nullptr);
    Bitmap canvas = Draw();
    EXPECT_EQ(CountColour(canvas, kRed, 0, 0, 599, 399), 0);
}

}  // namespace
}  // namespace wordproc_testing
