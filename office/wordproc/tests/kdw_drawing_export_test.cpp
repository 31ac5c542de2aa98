// The property records of drawing templates as the viewer's shape engine reads them:
// fills by brush type, gradient styles and variants, shadow kinds and presets with their
// offsets, drawn bullets; templates whose records the heap refuses end only that object.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "export_page_fixture.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"
#include "shapes/kdw_shape.h"
#include "graphics/dib.h"
#include "images/image_load.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "model/kdw_composer.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "viewer_graphs.h"
#include "viewer_page_paint.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/draw_arc.h"
#include "wordproc/drawing/draw_ellipse.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_pie.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_loader_doc.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_image.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/text_proc.h"
#include "table_fixture.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

template <class Prop>
Prop* Find(KDWTemplate* tmpl, uint16_t kind)
{
    for (uint32_t i = 0; i < tmpl->props.count(); ++i) {
        if (tmpl->props[i]->kind == kind) {
            return static_cast<Prop*>(tmpl->props[i]);
        }
    }
    return nullptr;
}

std::vector<int> KindsOf(const KDWTemplate* tmpl)
{
    std::vector<int> kinds;
    for (uint32_t i = 0; i < tmpl->props.count(); ++i) {
        kinds.push_back(tmpl->props[i]->kind);
    }
    return kinds;
}

std::vector<KDWTemplate*> TemplatesOf(const KDWPage& page)
{
    std::vector<KDWTemplate*> out;
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        if (page.dataObjects[i]->GetType() == kKDWTemplate) {
            out.push_back(static_cast<KDWTemplate*>(page.dataObjects[i]));
        }
    }
    return out;
}

// Between the steps of a refusal sweep: the page's templates go, its first object stays.
void DropTemplates(KDWPage& page)
{
    for (KDWTemplate* t : TemplatesOf(page)) {
        KDWDelete(t);
    }
    page.dataObjects.resize(1);
}

class DrawingRecords : public ExportPageDoc {
protected:
    void SetUp() override
    {
        ExportPageDoc::SetUp();
        tmpl = KDWNew<KDWTemplate>();
        ASSERT_NE(tmpl, nullptr);
    }
    void TearDown() override
    {
        KDWDelete(tmpl);
        ExportPageDoc::TearDown();
    }
    void Fresh()
    {
        KDWDelete(tmpl);
        tmpl = KDWNew<KDWTemplate>();
    }

    // Made on the engine's heap, so gone before the engine stops.
    KDWTemplate* tmpl = nullptr;
    CFrame frame;
};

TEST_F(DrawingRecords, EachBrushTypeWritesItsFillRecords)
{
    struct Case {
        int type;
        bool pictureFrame;
        int result;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {0, false, 1, {}},           {0, true, 0, {}},   {1, false, 1, {2, 3, 10}}, {2, false, 1, {2, 3, 4, 9}},
        {3, false, 1, {2, 3, 4, 6}}, {4, false, 0, {}},  // a picture fill without picture, no picture frame
        {5, false, 0, {}},           {-1, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Fresh();
        CBrushObj brush;
        brush.m_nFillType = c.type;
        brush.m_nForeColor = 0x00123456;
        brush.m_nBackColor = 0x00654321;
        brush.m_nPattern = 7;
        brush.m_nGradient = 5;
        brush.m_nOpacity = 128;
        frame.m_flags[1] = c.pictureFrame ? 0x80 : 0;
        EXPECT_EQ(exporter->SetKDWFillInfo(page, &frame, &brush, tmpl), c.result);
        EXPECT_EQ(KindsOf(tmpl), c.kinds);
        if (c.type >= 1 && c.type <= 3) {
            EXPECT_EQ(Find<KDWTmplPropFillType>(tmpl, 2)->value, c.type);
            EXPECT_EQ(Find<KDWTmplPropFillColor>(tmpl, 3)->value, 0x00123456);
        }
        if (c.type == 1) {
            EXPECT_EQ(Find<KDWTmplPropSemiTrans>(tmpl, 10)->value, 128);
        }
        if (c.type == 2) {
            EXPECT_EQ(Find<KDWTmplPropBackColor>(tmpl, 4)->value, 0x00654321);
            EXPECT_EQ(Find<KDWTmplPropPattern>(tmpl, 9)->value, 7);
        }
    }
    EXPECT_EQ(exporter->SetKDWFillInfo(page, &frame, nullptr, tmpl), 0) << "no brush";
}

// Style and variant of every gradient type, and types beyond the table.
TEST_F(DrawingRecords, GradientTypesGiveTheirStyleAndVariant)
{
    // Index g: style digit, variant digit, for g = 0 .. 27.
    const std::string styles = "2211221133443344555500006600";
    // Kinds 10 and 11 (from the top-right) keep the first-to-second order of their neighbours.
    const std::string variants = "1212343412123434123400002100";
    for (int g = -1; g < 28; ++g) {
        SCOPED_TRACE(g);
        Fresh();
        CBrushObj brush;
        brush.m_nFillType = 3;
        brush.m_nGradient = g;
        ASSERT_EQ(exporter->SetKDWFillInfo(page, &frame, &brush, tmpl), 1);
        auto* gradient = Find<KDWTmplPropGradientType>(tmpl, 6);
        ASSERT_NE(gradient, nullptr);
        const int style = g < 0 ? 0 : styles[static_cast<size_t>(g)] - '0';
        const int variant = g < 0 ? 1 : variants[static_cast<size_t>(g)] - '0';  // "else 1"
        EXPECT_EQ(gradient->gradientType, style);
        EXPECT_EQ(gradient->gradientVariant, variant);
    }
}

struct ShadowCase {
    const char* why;
    int type;
    int32_t dx, dy;
    int32_t t[10];
    int kind, preset;
    int32_t recordDx, recordDy;
};

TEST_F(DrawingRecords, ShadowTypesAndOffsetsGiveTheirKindPresetAndRecordOffsets)
{
    const ShadowCase cases[] = {
        {"offset up left", 0, -10, -5, {1}, 1, 1, -10, -5},
        {"offset up right", 0, 10, -5, {1}, 1, 2, 10, -5},
        {"offset down left", 0, -10, 5, {1}, 1, 5, -10, 5},
        {"offset down right", 0, 10, 5, {1}, 1, 6, 10, 5},
        {"offset on one axis", 0, 10, 0, {1}, 1, 14, 10, 0},
        {"no offset, empty transform: 44 each way", 0, 0, 0, {}, 1, 14, 44, 44},
        {"one zero offset, empty transform", 0, -10, 0, {}, 1, 14, -10, 44},
        {"double", 1, 3, 3, {1}, 2, 13, 3, 3},
        {"rich with offset, both ends negative", 2, 5, 5, {1, 0, 0, 0, 0, 0, 0, 0, -1, -2}, 3, 9, 5, 5},
        {"rich with offset, both ends positive", 2, 5, 5, {1, 0, 0, 0, 0, 0, 0, 0, 1, 2}, 3, 10, 5, 5},
        {"rich with offset, mixed ends", 2, 5, 5, {1, 0, 0, 0, 0, 0, 0, 0, 1, -2}, 3, 2, 5, 5},
        {"perspective a+ b+", 2, 0, 7, {1, 0, 0, 1150, 0, 575, 0, 0}, 3, 3, -2, -1},
        {"perspective a- b+", 2, 0, 7, {1, 0, 0, -1150, 0, 575, 0, 0}, 3, 4, 2, -1},
        {"perspective a+ b-", 2, 0, 7, {1, 0, 0, 1150, 0, -575, 0, 0}, 3, 7, -2, 1},
        {"perspective a- b-", 2, 0, 7, {1, 0, 0, -1150, 0, -575, 0, 0}, 3, 8, 2, 1},
        {"perspective a+ c-", 2, 0, 7, {1, 0, 0, 1150, 0, 0, 0, -1}, 3, 11, -2, 0},
        {"perspective a- c-", 2, 0, 7, {1, 0, 0, -1150, 0, 0, 0, -1}, 3, 12, 2, 0},
        {"perspective a+ b- c-", 2, 0, 7, {1, 0, 0, 1150, 0, -575, 0, -1}, 3, 15, -2, 1},
        {"perspective a- b- c-", 2, 0, 7, {1, 0, 0, -1150, 0, -575, 0, -1}, 3, 16, 2, 1},
        {"perspective b+ c-", 2, 0, 7, {1, 0, 0, 0, 0, 575, 0, -1}, 3, 19, 0, -1},
        {"perspective b- alone", 2, 0, 7, {1, 0, 0, 0, 0, -575, 0, 0}, 3, 20, 0, 1},
        {"perspective a+ b+ c-", 2, 0, 7, {1, 0, 0, 1150, 0, 575, 0, -1}, 3, 3, -2, -1},
        {"perspective matching no rule keeps the offsets", 2, 0, 7, {1, 0, 0, 0, 0, 0, 0, 1}, 3, 2, 0, 7},
        {"type 3", 3, 1, 1, {1}, 4, 3, 1, 1},
        {"type 4", 4, 1, 1, {1}, 5, 4, 1, 1},
        {"emboss down right", 5, 4, 4, {1}, 6, 17, 4, 4},
        {"emboss up left", 5, -4, -4, {1}, 6, 18, -4, -4},
        {"emboss mixed", 5, -4, 4, {1}, 6, 5, -4, 4},
        {"unknown type is its own preset", 9, 1, 1, {1}, 0, 9, 1, 1},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.why);
        Fresh();
        CShadowObj shadow;
        shadow.m_nShadowType = static_cast<uint8_t>(c.type);
        shadow.m_ptOffset = BPoint(c.dx, c.dy);
        int32_t* fields[10] = {&shadow.m_nOffsetX,       &shadow.m_nOffsetY,  &shadow.m_nSecondOffsetX,
                               &shadow.m_nSecondOffsetY, &shadow.m_nScale[0], &shadow.m_nScale[1],
                               &shadow.m_nScale[2],      &shadow.m_nScale[3], &shadow.m_nPerspective[0],
                               &shadow.m_nPerspective[1]};
        for (int i = 0; i < 10; ++i) {
            *fields[i] = c.t[i];
        }
        exporter->AddKDWShadowRecord(shadow, tmpl);
        auto* record = Find<KDWTmplPropShadow>(tmpl, 7);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->on, c.kind);
        EXPECT_EQ(record->preset, c.preset);
        EXPECT_EQ(record->values[2], c.recordDx);
        EXPECT_EQ(record->values[3], c.recordDy);
    }
}

// The colours, the transform values with the fourth and fifth exchanged, the value and
// the transparency go into the record.
TEST_F(DrawingRecords, AShadowRecordCarriesItsColoursAndTransformValuesInRecordOrder)
{
    CShadowObj shadow;
    shadow.m_nShadowType = 0;
    shadow.m_ptOffset = BPoint(30, 40);
    shadow.m_nForeColor = 0x00112233;
    shadow.m_nBackColor = 0x00445566;
    int32_t* fields[10] = {&shadow.m_nOffsetX,       &shadow.m_nOffsetY,  &shadow.m_nSecondOffsetX,
                           &shadow.m_nSecondOffsetY, &shadow.m_nScale[0], &shadow.m_nScale[1],
                           &shadow.m_nScale[2],      &shadow.m_nScale[3], &shadow.m_nPerspective[0],
                           &shadow.m_nPerspective[1]};
    for (int i = 0; i < 10; ++i) {
        *fields[i] = 101 + i;
    }
    shadow.m_nFurther[0] = 77;
    shadow.m_nOpacity = 99;
    exporter->AddKDWShadowRecord(shadow, tmpl);
    auto* record = Find<KDWTmplPropShadow>(tmpl, 7);
    ASSERT_NE(record, nullptr);
    const std::vector<int32_t> expected = {0x00112233, 0x00445566, 30,  40,  101, 102, 103,
                                           105,        104,        106, 107, 108, 109, 110};
    EXPECT_EQ(std::vector<int32_t>(record->values, record->values + 14), expected);
    EXPECT_EQ(record->value, 77);
    EXPECT_EQ(record->opacity, 99);
}

struct BulletCase {
    uint16_t code;
    int32_t advance;
    int32_t side;
    int kind;
};

// Arrow records: a head is written only with a kind of 1 to 5 and a size of 1 to 9 (others
// read as 0, which writes none), start as kind 16 and end as 17, and none at all for a pen
// that draws nothing.
TEST_F(DrawingRecords, ArrowRecordsTakeOnlyKindsAndSizesInRange)
{
    const struct Case {
        int32_t startType, startSize, endType, endSize;
        int8_t penType;
        std::vector<int> kinds;
    } cases[] = {
        {2, 5, 0, 0, 1, {16}},  {0, 0, 3, 9, 1, {17}}, {1, 1, 5, 9, 1, {16, 17}}, {6, 5, 2, 0, 1, {}},
        {2, 10, 4, 3, 1, {17}}, {-1, 3, 1, 0, 1, {}},  {3, 3, 3, 3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.startType << "/" << c.startSize << " " << c.endType << "/" << c.endSize
                                          << " pen " << int{c.penType});
        Fresh();
        CDrawLine line;
        line.m_Pen.m_nLineStyle = c.penType;
        ASSERT_EQ(line.m_Pen.setArrowType(c.startType, c.endType), 1);
        ASSERT_EQ(line.m_Pen.setStartArrowSizeIndex(c.startSize), 1);
        ASSERT_EQ(line.m_Pen.setEndArrowSizeIndex(c.endSize), 1);
        exporter->SetKDWArrowInfo(&line, tmpl);
        EXPECT_EQ(KindsOf(tmpl), c.kinds);
        if (auto* end = Find<KDWTmplPropArrow>(tmpl, 17); end != nullptr) {
            EXPECT_EQ(end->arrowKind, c.endType);
            EXPECT_EQ(end->arrowSize, c.endSize);
        }
        if (auto* start = Find<KDWTmplPropArrow>(tmpl, 16); start != nullptr) {
            EXPECT_EQ(start->arrowKind, c.startType);
            EXPECT_EQ(start->arrowSize, c.startSize);
        }
    }
}

TEST_F(DrawingRecords, BulletsTakeTheirSizeFactorAndShapeCode)
{
    const BulletCase cases[] = {
        {8226, 200, 51, 1},  // int(173 x 0.296)
        {117, 200, 173, 3},  {167, 200, 64, 5},    {9675, 200, 121, 2}, {108, 200, 121, 1},
        {9679, 200, 86, 1},  {118, 200, 135, 4},   {216, 200, 134, 7},  {252, 200, 140, 8},
        {9633, 200, 155, 6}, {9632, 200, 155, 13}, {9635, 200, 86, 5},  {110, 200, 121, 5},
        {9642, 200, 64, 5},  {8211, 200, 121, 9},  {45, 200, 62, 9},    {65, 200, 51, 1},  // not in the table
        {8226, 0, 0, 1},
    };
    doc->docFlags &= static_cast<uint8_t>(~FennikDoc::kWordOrigin);
    for (const BulletCase& c : cases) {
        SCOPED_TRACE(c.code);
        const int before = page->GetDataSize();
        ASSERT_EQ(exporter->AddKDWBullet(page, nullptr, 1000, 2000, c.advance, 240, 0x0000FF, c.code), 1);
        ASSERT_EQ(page->GetDataSize(), before + 1);
        auto* bullet = static_cast<KDWTemplate*>(page->dataObjects[before]);
        ASSERT_EQ(bullet->GetType(), kKDWTemplate);
        EXPECT_EQ(bullet->shapeType, 210);
        EXPECT_EQ(bullet->width, c.side);
        EXPECT_EQ(bullet->height, c.side);
        EXPECT_EQ(bullet->x, 1000);
        EXPECT_EQ(bullet->y, static_cast<int32_t>(2000 + (240 * 0.8 - c.side) / 2));
        auto* record = Find<KDWTmplPropBullet>(bullet, 22);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->bulletKind, c.kind);
        EXPECT_EQ(record->color, 0x0000FF);
    }
}

TEST_F(DrawingRecords, AWordDocumentsSectionSignBulletIsASquare)
{
    doc->docFlags |= FennikDoc::kWordOrigin;
    ASSERT_EQ(exporter->AddKDWBullet(page, nullptr, 0, 0, 200, 240, 0, 167), 1);
    auto* bullet = TemplatesOf(*page).at(0);
    EXPECT_EQ(bullet->width, 155);
    EXPECT_EQ(Find<KDWTmplPropBullet>(bullet, 22)->bulletKind, 13);
}

// Without a viewer page the bullet is kept on the frame for the editor, replacing what the
// frame kept; the frame frees it.
TEST_F(DrawingRecords, WithoutAPageTheBulletIsKeptOnTheFrame)
{
    auto* frameOwned = new CFrame();
    ASSERT_EQ(exporter->AddKDWBullet(nullptr, frameOwned, 0, 0, 200, 240, 0, 8226), 1);
    auto* first = static_cast<KDWTemplate*>(frameOwned->m_pKdwTemplate);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 51);
    ASSERT_EQ(exporter->AddKDWBullet(nullptr, frameOwned, 0, 0, 200, 240, 0, 117), 1);
    ASSERT_NE(frameOwned->m_pKdwTemplate, nullptr);
    EXPECT_EQ(static_cast<KDWTemplate*>(frameOwned->m_pKdwTemplate)->width, 173);
    EXPECT_EQ(page->GetDataSize(), 0);
    delete frameOwned;  // LSan judges that both templates went
}

// A refused request at every step of a bullet leaves either the whole template on the page
// or nothing, and no block behind. The page already holds an object, as pages with bullets
// do: its list's own growth is the page's, not the bullet's.
TEST_F(DrawingRecords, EveryRefusedRequestOfABulletLeavesAWholeTemplateOrNone)
{
    ASSERT_NE(composer->AddData(page, kKDWGraph), nullptr);
    base_testing::FailureSweep sweep;
    int result = -1;
    sweep.prepare = [&] { result = -1; };
    sweep.escape = true;
    sweep.operation = [&] { result = exporter->AddKDWBullet(page, nullptr, 0, 0, 200, 240, 0x00FF00, 9632); };
    sweep.check = [&] {
        for (KDWTemplate* t : TemplatesOf(*page)) {
            EXPECT_EQ(KindsOf(t), std::vector<int>{22}) << "a template short of its bullet record was placed";
        }
        EXPECT_LE(page->GetDataSize(), 2);
    };
    sweep.release = [&] { DropTemplates(*page); };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 3);
    EXPECT_EQ(result, 1);
}

// A table frame's painted area reaches as far as its fill shape's shadow falls, by kind.
TEST_F(DrawingRecords, ATablesPaintedAreaTakesInItsShapesShadow)
{
    struct Case {
        int kind;
        BPoint offset;
        BRect area;  // frame 1000,2000 - 2000,2600 and the 240 margin
    };
    const Case cases[] = {
        {255, BPoint(-100, 50), BRect(760, 1760, 2240, 2840)},  // no shadow
        {0, BPoint(-100, 50), BRect(760, 1760, 2240, 2840)},   {2, BPoint(-100, 50), BRect(760, 1760, 2240, 2840)},
        {3, BPoint(-100, 50), BRect(760, 1760, 2340, 2890)},   {5, BPoint(-100, 50), BRect(760, 1760, 2340, 2890)},
        {4, BPoint(-100, 50), BRect(860, 1760, 2240, 2890)},   {6, BPoint(100, 70), BRect(660, 1760, 2240, 2910)},
    };
    CFrame* table = GridTableFrame(doc, doc->getEditingPage(1), 2, 2, 1000, 2000, 500, 300);
    ASSERT_NE(table, nullptr);
    auto* cells = static_cast<CBTable*>(table->m_pContent);
    CShape* shape = CShape::createShape(1, table->m_rcFrame, false, false);
    ASSERT_NE(shape, nullptr);
    table->setShape(shape);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        shape->getShadow()->m_nShadowType = static_cast<uint8_t>(c.kind);
        shape->getShadow()->m_ptOffset = c.offset;
        EXPECT_EQ(shape->getShadowOffset(), c.kind == 255 ? BPoint(0, 0) : c.offset);
        ASSERT_EQ(CTableProc::setMaxTableRect(cells), 1);
        EXPECT_EQ(cells->m_rcMax, c.area);
    }
    delete table;
}

// A shape's text rectangle turned by its text angle: a quarter turn either way stands the
// rectangle on its centre; no turn and a half turn leave it.
TEST_F(DrawingRecords, AShapesTextRectangleTurnsWithItsTextAngle)
{
    struct Case {
        int32_t angle;
        int result;
        BRect turned;
    };
    const Case cases[] = {
        {0, 0, BRect(0, 0, 200, 100)},      {180, 0, BRect(0, 0, 200, 100)}, {90, 1, BRect(50, -50, 150, 150)},
        {270, 1, BRect(50, -50, 150, 150)}, {45, 1, BRect(-6, 85, 94, 285)},
    };
    CShape* shape = CShape::createShape(1, BRect(0, 0, 200, 100), false, false);
    ASSERT_NE(shape, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        shape->textRotation = c.angle;
        BRect rect(0, 0, 200, 100);
        BRect copy(-1, -1, -1, -1);
        EXPECT_EQ(CKDWExport::setFrameRectByAngle(shape, rect, copy), c.result);
        EXPECT_EQ(rect, c.turned);
        EXPECT_EQ(copy, c.result != 0 ? BRect(0, 0, 200, 100) : BRect(-1, -1, -1, -1));
    }
    delete shape;
}

// Drawing frames through the page export's dispatch: graph records where the viewer's
// plain graphs show the object, templates where it needs the shape engine.
class DrawingFrames : public DrawingRecords {
protected:
    template <class Object>
    Object* Put(CFrame& f, int type, const BRect& rect)
    {
        f.m_nType = static_cast<uint8_t>(type);
        f.m_rcFrame = rect;
        auto* object = new Object();
        f.setDrawObj(object);
        object->m_Pen.m_nColor = 0x000000FF;
        object->m_Pen.m_nWidth = 20;
        object->m_Pen.m_nLineStyle = 1;
        object->m_Pen.m_nLineKind = 1;
        return object;
    }
    std::vector<Graph> Graphs() { return GraphsOf(exporter->wholeDocument().doc, *page); }
    // The frame exported as its picture, rendered through the engine painter's context at
    // 96 dpi, as a screen would; SetImageFrame's result.
    int ExportAsPicture(CFrame& f)
    {
        Painter painter;
        gpPaint = &painter;
        doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 96;
        const int exported = exporter->SetImageFrame(page, nullptr, &f, 0);
        gpPaint = nullptr;
        resetDoc_Painter(&painter);
        return exported;
    }
    void RefuseEachRequestOfAPathTemplate(bool curve, bool escape);
    void RefuseEachRequestOfARoundedBox(bool escape);
};

TEST_F(DrawingFrames, PlainRectanglesEllipsesAndLinesBecomeGraphs)
{
    CFrame rect;
    Put<CDrawRoundRect>(rect, CFrame::kRect, BRect(100, 200, 1100, 700))->m_Brush.m_nFillType = 1;
    static_cast<CDrawObj*>(rect.getDrawObj())->m_Brush.m_nForeColor = 0x0000FF00;
    CFrame ellipse;
    Put<CDrawEllipse>(ellipse, CFrame::kEllipse, BRect(0, 0, 400, 300));
    CFrame line;
    Put<CDrawLine>(line, CFrame::kLine, BRect(1000, 1000, 2000, 1500))->setCoordinate(BPoint(0, 500), BPoint(1000, 0));
    for (CFrame* f : {&rect, &ellipse, &line}) {
        exporter->SetAFrame(page, nullptr, f);
    }
    const std::vector<Graph> expected = {
        {1, 100, 200, 1000, 500, 20, 1, 0x0000FF, 0x00FF00},
        {3, 0, 0, 400, 300, 20, 1, 0x0000FF, -1},
        {20, 1000, 1500, 2000, 1000, 20, 1, 0x0000FF, -1},  // from (x1, y1), the end in width and height
    };
    EXPECT_EQ(Graphs(), expected);
    EXPECT_TRUE(TemplatesOf(*page).empty());
}

// A plain box's label shows centred in it, as one text line of the document's default
// font, only in the label modes that show it; other modes and an empty label write none.
TEST_F(DrawingFrames, ABoxsLabelIsCentredInItInTheModesThatShowIt)
{
    const struct Case {
        int16_t mode;
        const char* label;
        bool shown;
    } cases[] = {{5, "AB", true},  {6, "AB", true},  {0, "AB", false},
                 {4, "AB", false}, {7, "AB", false}, {5, "", false}};
    const CTextAtt& att = doc->textAttArray.defaultAttr;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " '" << c.label << "'");
        ClearPage();
        CFrame box;
        auto* object = Put<CDrawRoundRect>(box, CFrame::kRect, BRect(1000, 2000, 5000, 3000));
        object->m_nValue = c.mode;
        ASSERT_NE(object->m_strings.Add(CHString(c.label)), nullptr);
        exporter->SetAFrame(page, nullptr, &box);
        KDWTextLine* line = nullptr;
        for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
            if (page->dataObjects[i]->GetType() == kKDWTextLine) {
                line = static_cast<KDWTextLine*>(page->dataObjects[i]);
            }
        }
        ASSERT_EQ(Graphs().size(), 1u) << "the box itself";
        ASSERT_EQ(line != nullptr, c.shown);
        if (line == nullptr) {
            continue;
        }
        const int32_t width = CTextProc::getStringWidth(doc, c.label, att.hanFontId, att.hanSize, 0, 100, 0);
        ASSERT_GT(width, 0);
        EXPECT_EQ(line->x, 1000 + (4000 - width) / 2);
        EXPECT_EQ(line->y, 3000 - (1000 - att.hanSize) / 2);
        EXPECT_EQ(line->width, width);
        EXPECT_EQ(line->height, att.hanSize);
        EXPECT_EQ(line->align, 2);
        ASSERT_EQ(line->GetTextSize(), 1);
        const BArray<uint16_t>& chars = line->GetText(0)->chars;
        ASSERT_EQ(chars.count(), 2u);
        EXPECT_EQ(chars[0], u'A');
        EXPECT_EQ(chars[1], u'B');
    }
    ClearPage();
}

// A drawing object that no graph or template shows (a pie) is exported as the frame rendered
// into a PNG picture, through the engine painter's context; the picture holds the pie.
TEST_F(DrawingFrames, APieBecomesAFramePictureRenderedThroughTheEnginesPainter)
{
    CFrame pieFrame;
    auto* pie = Put<CDrawPie>(pieFrame, CFrame::kPie, BRect(1440, 1440, 2880, 2880));
    pie->m_Brush.m_nFillType = 1;
    pie->m_Brush.m_nForeColor = 0x0000FF;
    pie->m_dStartAngle = 0;
    pie->m_dEndAngle = 90;
    ASSERT_EQ(exporter->SetImageFrame(page, nullptr, &pieFrame, 0), 0) << "no painter: nothing to render with";
    EXPECT_EQ(page->GetImageSize(), 0);
    ASSERT_EQ(ExportAsPicture(pieFrame), 1);
    ASSERT_EQ(page->GetImageSize(), 1);
    KDWImage* image = page->images[0];
    ASSERT_GT(image->length, 8);
    EXPECT_EQ(std::string(image->data + 1, 3), "PNG");
    ASSERT_EQ(page->GetDataSize(), 1);
    ASSERT_EQ(page->dataObjects[0]->GetType(), kKDWImageInfo);
    EXPECT_EQ(static_cast<KDWImageInfo*>(page->dataObjects[0])->imageId, 0);
    uint32_t transparent = 0xFFFFFFFFu;
    _tBITMAPINFOHEADER* dib = LoadImagePtr(reinterpret_cast<const uint8_t*>(image->data), image->length, 0, 0, 0,
                                           &transparent, nullptr, nullptr, 0, 0, nullptr, 0, nullptr);
    ASSERT_NE(dib, nullptr);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib, &layout));
    int red = 0;
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            if (layout.bits == 16 && LoadPixel16(DibPixelAddress(layout, x, y)) == 0xF800) {
                ++red;
            }
        }
    }
    TqFree(dib);
    EXPECT_GT(red, layout.width * layout.height / 8)
        << "a quarter of the box is the pie: " << layout.width << "x" << layout.height << " at " << layout.bits;
}

// A frame picture painted on the viewer page: the background it was rendered on is keyed out,
// so the page shows through beside the object, and the picture reaches as far as the pen,
// half of which strokes outside the frame.
TEST_F(DrawingFrames, AFramePictureShowsThePageBesideItAndThePenOutsideTheFrame)
{
    CFrame pieFrame;
    auto* pie = Put<CDrawPie>(pieFrame, CFrame::kPie, BRect(1440, 1440, 2880, 2880));
    pie->m_Pen.m_nColor = 0;
    pie->m_Pen.m_nWidth = 120;  // 8 pixels at 96 dpi
    pie->m_dStartAngle = 0;
    pie->m_dEndAngle = 90;
    ASSERT_EQ(ExportAsPicture(pieFrame), 1);
    base_testing::ScratchFolder folder;
    const std::string png = folder.path() + "/pie.png";
    page->property.width = page->property.height = 4320;
    ASSERT_TRUE(PaintViewerPage(&composer->doc, page, 48, png));  // 96 dpi: the box is 96 to 192
    const std::string out =
        RunPython("from PIL import Image\nim = Image.open('" + png +
                  "').convert('RGB')\nprint(min(im.getpixel((100, 185))), max(im.getpixel((150, 93))))\n");
    std::istringstream values(out);
    int beside = 0;
    int outside = 255;
    ASSERT_TRUE(values >> beside >> outside) << out;
    EXPECT_GE(beside, 250) << "the lower left quarter is the page's white, not the picture's background";
    EXPECT_LT(outside, 100) << "the arc's stroke above the frame's top edge is drawn";
}

// The exported page painted at 96 dpi against the exact stroke of a centreline given as
// numpy arrays x and y of pixel positions along it (open: cut square at its ends; closed:
// the band between its two offsets): the stroke is `half` a pen each side, painted where
// the squared coverage the context gives strokes reaches half. Returns the ink's and the
// exact stroke's first and last columns and rows, and their masks' IoU.
struct InkVerdict {
    std::string inked;
    std::string expected;
    double overlap = 0;
    std::string out;
};

InkVerdict InkAgainstStroke(KDWDoc* viewerDoc, KDWPage* page, const std::string& centreline, bool closed, double half)
{
    base_testing::ScratchFolder folder;
    const std::string png = folder.path() + "/page.png";
    page->property.width = 6000;
    page->property.height = 5000;
    InkVerdict verdict;
    if (!PaintViewerPage(viewerDoc, page, 48, png)) {
        return verdict;
    }
    std::ostringstream program;
    program << "import numpy as np\nfrom PIL import Image, ImageDraw\n"
            << "ink = np.array(Image.open('" << png << "').convert('L')) < 128\n"
            << centreline << "\n"
            << "half, k, closed = " << half << ", 8, " << (closed ? "True" : "False") << "\n"
            << "tx, ty = np.gradient(x), np.gradient(y)\n"
            << "n = np.hypot(tx, ty)\n"
            << "nx, ny = ty / n, -tx / n\n"
            << "one = list(zip((x + half * nx) * k, (y + half * ny) * k))\n"
            << "two = list(zip((x - half * nx) * k, (y - half * ny) * k))\n"
            << "big = Image.new('L', (ink.shape[1] * k, ink.shape[0] * k), 0)\n"
            << "draw = ImageDraw.Draw(big)\n"
            << "def area(p):\n"
            << "    a = np.array(p)\n"
            << "    return abs(np.dot(a[:, 0], np.roll(a[:, 1], 1)) - np.dot(a[:, 1], np.roll(a[:, 0], 1)))\n"
            << "if closed:\n"
            << "    outer, inner = (one, two) if area(one) > area(two) else (two, one)\n"
            << "    draw.polygon(outer, fill=255)\n"
            << "    draw.polygon(inner, fill=0)\n"
            << "else:\n"
            << "    draw.polygon(one + two[::-1], fill=255)\n"
            << "cover = np.array(big, dtype=float).reshape(ink.shape[0], k, ink.shape[1], k).mean(axis=(1, 3))\n"
            << "exact = (cover / 255) ** 2 >= 0.5\n"
            << "def box(m):\n"
            << "    ys, xs = np.nonzero(m)\n"
            << "    return '%d,%d,%d,%d' % (xs.min(), ys.min(), xs.max(), ys.max()) if len(xs) else 'none'\n"
            << "print(box(ink), box(exact), '%.4f' % ((ink & exact).sum() / (ink | exact).sum()))\n";
    verdict.out = RunPython(program.str());
    std::istringstream values(verdict.out);
    values >> verdict.inked >> verdict.expected >> verdict.overlap;
    return verdict;
}

// The page's 8-pixel ink (half the pen, 4 pixels, each side) covers the exact stroke of the
// centreline and reaches its first and last rows and columns.
void ExpectInkOnTheExactStroke(KDWDoc* viewerDoc, KDWPage* page, const std::string& centreline, bool closed)
{
    const InkVerdict verdict = InkAgainstStroke(viewerDoc, page, centreline, closed, 4);
    SCOPED_TRACE(verdict.out);
    EXPECT_EQ(verdict.inked, verdict.expected) << "the ink's first and last columns and rows";
    EXPECT_GE(verdict.overlap, 0.95) << "the ink over the exact stroke";
}

// An arc's frame picture painted on the page lies where its quarter ellipse is: the ink of
// each quadrant's 8-pixel stroke covers the exact stroke and reaches the same first and last
// rows and columns. A picture rendered a pixel larger than its placement was squeezed into
// it and pulled the right and bottom ends of the arc a pixel inwards.
TEST_F(DrawingFrames, AnArcsFramePictureLiesOnItsQuarterEllipse)
{
    // The box at 96 dpi: 96 to 288 across, 96 to 224 down.
    const BRect box(1440, 1440, 4320, 3360);
    // The full ellipse's centre for each quadrant, and the quarter's angles (counter-clockwise
    // on the screen).
    const struct Case {
        int quadrant;
        int cx, cy, from, to;
    } cases[] = {{0, 96, 224, 0, 90}, {1, 288, 224, 90, 180}, {2, 288, 96, 180, 270}, {3, 96, 96, 270, 360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quadrant);
        ClearPage();
        CFrame f;
        auto* arc = Put<CDrawArc>(f, CFrame::kArc, box);
        arc->m_nQuadrant = c.quadrant;
        arc->m_Pen.m_nColor = 0;
        arc->m_Pen.m_nWidth = 120;  // 8 pixels
        ASSERT_EQ(ExportAsPicture(f), 1);
        std::ostringstream centreline;
        centreline << "a = np.radians(np.linspace(" << c.from << ", " << c.to << ", 2000))\n"
                   << "x, y = " << c.cx << " + 192.0 * np.cos(a), " << c.cy << " - 128.0 * np.sin(a)";
        ExpectInkOnTheExactStroke(&composer->doc, page, centreline.str(), false);
    }
    ClearPage();
}

// An arc's heads stand across its ends, beyond the pen's reach outside the frame: its frame
// picture takes them in whole. The arc of quadrant 0 ends at the box's right side, going
// down, and at its top, going left; the largest heads there spread past the right side and
// above the top by more than half the pen, where a picture grown by only half the pen
// ended.
TEST_F(DrawingFrames, AnArcsFramePictureHoldsItsArrowHeads)
{
    const BRect box(1440, 1440, 4320, 3360);  // 96 to 288 across, 96 to 224 down at 96 dpi
    for (const int32_t kind : {1, 2, 4}) {
        SCOPED_TRACE(kind);
        ClearPage();
        CFrame f;
        auto* arc = Put<CDrawArc>(f, CFrame::kArc, box);
        arc->m_nQuadrant = 0;
        arc->m_Pen.m_nColor = 0;
        arc->m_Pen.m_nWidth = 120;  // 8 pixels
        ASSERT_EQ(arc->m_Pen.setArrowType(kind, kind), 1);
        ASSERT_EQ(arc->m_Pen.setStartArrowSizeIndex(9), 1);
        ASSERT_EQ(arc->m_Pen.setEndArrowSizeIndex(9), 1);
        ASSERT_EQ(ExportAsPicture(f), 1);
        base_testing::ScratchFolder folder;
        const std::string png = folder.path() + "/arc.png";
        page->property.width = 6000;
        page->property.height = 5000;
        ASSERT_TRUE(PaintViewerPage(&composer->doc, page, 48, png));
        // The ink right of the pen's reach beside the right end, and above it beside the top.
        const std::string out = RunPython(
            "import numpy as np\nfrom PIL import Image\n"
            "ink = np.array(Image.open('" +
            png +
            "').convert('L')) < 128\n"
            "print(ink[150:240, 293:330].sum(), ink[60:92, 60:160].sum())\n");
        std::istringstream values(out);
        int right = 0;
        int above = 0;
        ASSERT_TRUE(values >> right >> above) << out;
        EXPECT_GT(right, 20) << "the head at the right end, past the pen's reach";
        EXPECT_GT(above, 20) << "the head at the top end, past the pen's reach";
    }
    ClearPage();
}

// An arc's frame picture leaves no head cut at its edge: each kind at its largest size, on a
// pen wider than the heads' base floor and on a hairline, whose heads the context still
// builds on a base of 3 pixels, leaves the picture's outermost ring of pixels blank.
TEST_F(DrawingFrames, AnArcsFramePictureCutsNoHeadAtItsEdge)
{
    const BRect box(1440, 1440, 4320, 3360);
    base_testing::ScratchFolder folder;
    std::ostringstream files;
    for (const int32_t width : {15, 120}) {
        for (const int32_t kind : {1, 2, 3, 4, 5}) {
            for (const int32_t quadrant : {0, 2}) {
                CFrame f;
                auto* arc = Put<CDrawArc>(f, CFrame::kArc, box);
                arc->m_nQuadrant = quadrant;
                arc->m_Pen.m_nColor = 0;
                arc->m_Pen.m_nWidth = width;
                ASSERT_EQ(arc->m_Pen.setArrowType(kind, kind), 1);
                ASSERT_EQ(arc->m_Pen.setStartArrowSizeIndex(9), 1);
                ASSERT_EQ(arc->m_Pen.setEndArrowSizeIndex(9), 1);
                Painter painter;
                gpPaint = &painter;
                doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 96;
                unsigned long size = 0;
                uint8_t* bytes = f.FrameToPNG(&painter, 0, &size);
                gpPaint = nullptr;
                resetDoc_Painter(&painter);
                ASSERT_NE(bytes, nullptr) << width << " " << kind << " " << quadrant;
                const std::string name = folder.path() + "/arc_" + std::to_string(width) + "_" + std::to_string(kind) +
                                         "_" + std::to_string(quadrant) + ".png";
                std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes), size);
                TqFree(bytes);
                files << "'" << name << "',";
            }
        }
    }
    // The darkest pixel of each picture's outer ring, and its ink inside as a check that
    // the heads were drawn at all.
    const std::string out = RunPython(
        "import numpy as np\nfrom PIL import Image\n"
        "for f in [" +
        files.str() +
        "]:\n"
        "    g = np.array(Image.open(f).convert('L')).astype(int)\n"
        "    ring = np.concatenate([g[0], g[-1], g[:, 0], g[:, -1]])\n"
        "    print(f.split('/')[-1], ring.min(), (g < 128).sum())\n");
    std::istringstream lines(out);
    std::string name;
    int ring = 0;
    int ink = 0;
    int seen = 0;
    while (lines >> name >> ring >> ink) {
        ++seen;
        EXPECT_GE(ring, 240) << name << ": a head reaches the picture's edge";
        EXPECT_GT(ink, 100) << name;
    }
    EXPECT_EQ(seen, 20) << out;
}

// A rounded box's outline template painted on the page strokes its corners as wide as its
// sides: the ink of an 8-pixel pen covers the exact stroke along the quarter ellipses of
// its corners, for a slight, a middling and the largest rounding. Corners sent as points a
// few twips apart were painted through whole-pixel vertices that zigzag, and the pen's
// joins at each turn widened the corners by two or three pixels.
TEST_F(DrawingFrames, ARoundedBoxsOutlineStrokesItsCornersAsWideAsItsSides)
{
    InstallKDWShapeHooks();  // the page painter draws templates through the shape engine
    // 96 to 288 across, 96 to 224 down at 96 dpi.
    const BRect box(1440, 1440, 4320, 3360);
    for (const int32_t rounding : {20, 60, 99}) {
        SCOPED_TRACE(rounding);
        ClearPage();
        CFrame f;
        auto* object = Put<CDrawRoundRect>(f, CFrame::kRect, box);
        object->m_nRound = rounding;
        object->m_Pen.m_nColor = 0;
        object->m_Pen.m_nWidth = 120;
        ASSERT_EQ(exporter->SetImageFrame(page, nullptr, &f, 0), 1);
        ASSERT_EQ(TemplatesOf(*page).size(), 1u);
        // The corner ellipse's radii in pixels (its size in twips is the shared rule's).
        const BSize corner = CDrawRoundRect::cornerEllipse(2880, 1920, rounding, rounding);
        std::ostringstream centreline;
        centreline << "rx, ry = " << corner.width / 30.0 << ", " << corner.height / 30.0 << "\n"
                   << "t = np.radians(np.linspace(0, 90, 500))\n"
                   << "xs, ys = [], []\n"
                   << "for cx, cy, sx, sy in ((288 - rx, 96 + ry, 1, -1), (96 + rx, 96 + ry, -1, -1),\n"
                   << "                       (96 + rx, 224 - ry, -1, 1), (288 - rx, 224 - ry, 1, 1)):\n"
                   << "    u = t if sx * sy < 0 else t[::-1]\n"
                   << "    xs.append(cx + sx * rx * np.cos(u)); ys.append(cy + sy * ry * np.sin(u))\n"
                   << "x, y = np.concatenate(xs), np.concatenate(ys)";
        ExpectInkOnTheExactStroke(&composer->doc, page, centreline.str(), true);
    }
    ClearPage();
}

// A box with rounded corners keeps them: a closed points template of its own outline, the
// corner cut by a quarter ellipse of the rounding's share of each side; a square box stays a
// graph. The fill and the pen go with the template.
TEST_F(DrawingFrames, ARoundedBoxBecomesATemplateOfItsOwnOutline)
{
    const BRect box(1000, 2000, 5000, 3000);
    // Roundings: none, the least, a middling one, and one past the 99 at which it stops.
    for (const int32_t rounding : {0, 1, 50, 150}) {
        SCOPED_TRACE(rounding);
        ClearPage();
        CFrame f;
        auto* object = Put<CDrawRoundRect>(f, CFrame::kRect, box);
        object->m_nRound = rounding;
        object->m_Brush.m_nFillType = 1;
        object->m_Brush.m_nForeColor = 0x00FF00;
        ASSERT_EQ(exporter->SetImageFrame(page, nullptr, &f, 0), 1);
        const std::vector<KDWTemplate*> templates = TemplatesOf(*page);
        if (rounding == 0) {
            EXPECT_TRUE(templates.empty());
            EXPECT_EQ(Graphs().size(), 1u) << "a square box keeps its graph";
            continue;
        }
        EXPECT_TRUE(Graphs().empty());
        ASSERT_EQ(templates.size(), 1u);
        KDWTemplate* t = templates[0];
        EXPECT_EQ(t->shapeType, 206);
        EXPECT_EQ(t->x, box.left);
        EXPECT_EQ(t->width, box.right - box.left);
        EXPECT_EQ(Find<KDWTmplPropFillColor>(t, 3)->value, 0x00FF00);
        EXPECT_EQ(Find<KDWTmplPropLineFColor>(t, 13)->value, 0x0000FF);
        EXPECT_EQ(Find<KDWTmplPropLineWidth>(t, 15)->value, 20);
        auto* outline = Find<KDWTmplLinePoints>(t, 18);
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->closed, 1);
        // A path of its own: from the top side, each side a line and each corner a cubic,
        // closed; the viewer draws a template's path from these segments.
        auto* path = Find<KDWGeometryAtts>(t, 23);
        ASSERT_NE(path, nullptr);
        ASSERT_NE(path->segments, nullptr);
        std::vector<std::pair<int, int>> segments;
        for (uint32_t i = 0; i < path->segments->count(); ++i) {
            segments.emplace_back((*path->segments)[i].kind, (*path->segments)[i].count);
        }
        const std::vector<std::pair<int, int>> expected = {{4, 1}, {1, 1}, {2, 1}, {1, 1},  {2, 1}, {1, 1},
                                                           {2, 1}, {1, 1}, {2, 1}, {16, 0}, {17, 0}};
        EXPECT_EQ(segments, expected);
        ASSERT_EQ(outline->GetPointsSize(), 17);
        for (uint32_t i = 0; i < outline->points.count(); ++i) {
            const tagBPoint& p = outline->points[i];
            EXPECT_TRUE(p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom) << p.x << "," << p.y;
            EXPECT_FALSE(p.x == box.left && p.y == box.top) << "the corner is cut";
        }
        EXPECT_EQ(outline->points[0].x, outline->points[16].x) << "closed where it starts";
        EXPECT_EQ(outline->points[0].y, outline->points[16].y);
        // The top-left corner's cubic (the last) at its middle is the corner ellipse's point at
        // 45 degrees; its radii are the rounding's share (at most 99 %) of each half side.
        const double share = std::min(rounding, 99) / 400.0;
        const double rx = (box.right - box.left - 1) * share;
        const double ry = (box.bottom - box.top - 1) * share;
        const double midX = box.left + rx - rx / std::sqrt(2.0);
        const double midY = box.top + ry - ry / std::sqrt(2.0);
        const auto middle = [&](auto coordinate) {
            return (coordinate(outline->points[13]) + 3.0 * coordinate(outline->points[14]) +
                    3.0 * coordinate(outline->points[15]) + coordinate(outline->points[16])) /
                   8;
        };
        const double x = middle([](const tagBPoint& p) { return static_cast<double>(p.x); });
        const double y = middle([](const tagBPoint& p) { return static_cast<double>(p.y); });
        EXPECT_LT(std::hypot(x - midX, y - midY), 3) << "the corner's cubic follows its quarter ellipse";
    }
    ClearPage();
}

TEST_F(DrawingFrames, AGradientRectangleBecomesATemplateNotAGraph)
{
    CFrame rect;
    auto* object = Put<CDrawRoundRect>(rect, CFrame::kRect, BRect(100, 200, 1100, 700));
    object->m_Brush.m_nFillType = 3;
    object->m_Brush.m_nGradient = 22;
    rect.setShape(CShape::createShape(1, rect.m_rcFrame, false, false));
    ASSERT_NE(rect.getTemplate(), nullptr);
    static_cast<CShape*>(rect.getTemplate())->m_Brush.m_nFillType = 3;
    static_cast<CShape*>(rect.getTemplate())->m_Brush.m_nGradient = 22;
    exporter->SetAFrame(page, nullptr, &rect);
    EXPECT_TRUE(Graphs().empty());
    const std::vector<KDWTemplate*> templates = TemplatesOf(*page);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0]->x, 100);
    EXPECT_EQ(templates[0]->width, 1000);
    EXPECT_EQ(Find<KDWTmplPropFillType>(templates[0], 2)->value, 3);
    auto* gradient = Find<KDWTmplPropGradientType>(templates[0], 6);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->gradientType, 0) << "type 22 has style 0";
    EXPECT_EQ(gradient->gradientVariant, 0);
}

TEST_F(DrawingFrames, ALineWithAnEndArrowBecomesALineTemplateWithItsHead)
{
    struct Case {
        const char* why;
        BPoint from, to;
        int flip;
    };
    const Case cases[] = {
        {"down right", BPoint(0, 0), BPoint(1000, 500), 0},
        {"left", BPoint(1000, 0), BPoint(0, 500), 2},
        {"up", BPoint(0, 500), BPoint(1000, 0), 1},
        {"left and up", BPoint(1000, 500), BPoint(0, 0), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CFrame line;
        CDrawLine* object = Put<CDrawLine>(line, CFrame::kLine, BRect(2000, 3000, 3000, 3500));
        object->setCoordinate(c.from, c.to);
        object->m_Pen.setArrowType(0, 2);
        object->m_Pen.setEndArrowSizeIndex(5);
        const size_t before = TemplatesOf(*page).size();
        exporter->SetAFrame(page, nullptr, &line);
        const std::vector<KDWTemplate*> templates = TemplatesOf(*page);
        ASSERT_EQ(templates.size(), before + 1);
        KDWTemplate* t = templates.back();
        EXPECT_EQ(t->shapeType, 20);
        EXPECT_EQ(t->x, 2000);
        EXPECT_EQ(t->y, 3000);
        EXPECT_EQ(t->width, 1000);
        EXPECT_EQ(t->height, 500);
        auto* flip = Find<KDWTmplPropFlip>(t, 1);
        EXPECT_EQ(flip != nullptr ? flip->value : 0, c.flip);
        EXPECT_EQ(Find<KDWTmplPropArrow>(t, 16), nullptr) << "no start head";
        auto* head = Find<KDWTmplPropArrow>(t, 17);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->arrowKind, 2);
        EXPECT_EQ(head->arrowSize, 5);
    }
    EXPECT_TRUE(Graphs().empty());
}

TEST_F(DrawingFrames, UnfilledPolygonsBecomeLinesAClosedOneBackToItsStart)
{
    const BPoint points[] = {BPoint(0, 0), BPoint(100, 0), BPoint(100, 100)};
    for (int closed : {0, 1}) {
        SCOPED_TRACE(closed);
        ClearPage();
        CFrame poly;
        CDrawPoly* object = Put<CDrawPoly>(poly, CFrame::kPoly, BRect(1000, 1000, 2000, 2000));
        ASSERT_EQ(object->setPoints(points, 3), 1);
        object->m_bClosed = static_cast<uint8_t>(closed);
        exporter->SetAFrame(page, nullptr, &poly);
        std::vector<Graph> expected = {{20, 1000, 1000, 2000, 1000, 20, 1, 0x0000FF, -1},
                                       {20, 2000, 1000, 2000, 2000, 20, 1, 0x0000FF, -1}};
        if (closed != 0) {
            expected.push_back({20, 2000, 2000, 1000, 1000, 20, 1, 0x0000FF, -1});
        }
        EXPECT_EQ(Graphs(), expected);
    }
}

// An open polyline with a head at either end keeps it: a template of its straight path, for
// the viewer puts a pen's heads only on a path's ends; separate graph lines would carry
// none. A closed one shows no heads and stays lines.
TEST_F(DrawingFrames, AnOpenPolylineWithHeadsBecomesATemplateOfItsPath)
{
    using Path = std::vector<std::pair<int, int>>;  // segment kind, count
    struct HeadCase {
        const char* why;
        int32_t start, end;
        int closed;
        int fill;
        Path path;  // empty: graph lines
    };
    const HeadCase cases[] = {
        {"end head", 0, 2, 0, 0, {{4, 1}, {1, 2}, {17, 0}}},
        {"start head", 3, 0, 0, 0, {{4, 1}, {1, 2}, {17, 0}}},
        {"both, filled", 1, 5, 0, 1, {{4, 1}, {1, 2}, {17, 0}}},
        {"closed: no heads to show", 1, 5, 1, 0, {}},
    };
    const BPoint points[] = {BPoint(0, 0), BPoint(100, 0), BPoint(100, 100)};
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.why);
        ClearPage();
        CFrame poly;
        CDrawPoly* object = Put<CDrawPoly>(poly, CFrame::kPoly, BRect(1000, 1000, 2000, 2000));
        ASSERT_EQ(object->setPoints(points, 3), 1);
        object->m_bClosed = static_cast<uint8_t>(c.closed);
        object->m_Brush.m_nFillType = static_cast<uint8_t>(c.fill);
        ASSERT_EQ(object->m_Pen.setArrowType(c.start, c.end), 1);
        ASSERT_EQ(object->m_Pen.setStartArrowSizeIndex(4), 1);
        ASSERT_EQ(object->m_Pen.setEndArrowSizeIndex(6), 1);
        exporter->SetAFrame(page, nullptr, &poly);
        const std::vector<KDWTemplate*> templates = TemplatesOf(*page);
        if (c.path.empty()) {
            EXPECT_TRUE(templates.empty());
            EXPECT_EQ(Graphs().size(), 3u);
            continue;
        }
        EXPECT_TRUE(Graphs().empty()) << "no line of the polyline is drawn twice";
        ASSERT_EQ(templates.size(), 1u);
        KDWTemplate* t = templates[0];
        EXPECT_EQ(t->shapeType, 206);
        for (const auto& [kind, type, size] : {std::tuple{16, c.start, 4}, std::tuple{17, c.end, 6}}) {
            auto* head = Find<KDWTmplPropArrow>(t, kind);
            if (type == 0) {
                EXPECT_EQ(head, nullptr) << kind;
                continue;
            }
            ASSERT_NE(head, nullptr) << kind;
            EXPECT_EQ(head->arrowKind, type);
            EXPECT_EQ(head->arrowSize, size);
        }
        auto* geometry = Find<KDWGeometryAtts>(t, 23);
        ASSERT_NE(geometry, nullptr);
        ASSERT_NE(geometry->segments, nullptr);
        Path got;
        for (uint32_t i = 0; i < geometry->segments->count(); ++i) {
            got.emplace_back((*geometry->segments)[i].kind, (*geometry->segments)[i].count);
        }
        EXPECT_EQ(got, c.path) << "open: no closing segment";
        ASSERT_EQ(Find<KDWTmplLinePoints>(t, 18)->GetPointsSize(), 3);
    }
    ClearPage();
}

TEST_F(DrawingFrames, AFilledPolygonBecomesAPointsTemplate)
{
    const BPoint points[] = {BPoint(0, 0), BPoint(100, 0), BPoint(100, 100), BPoint(0, 100)};
    for (int type : {3, 0}) {
        SCOPED_TRACE(type);
        exporter->docType = static_cast<int8_t>(type);
        CFrame poly;
        CDrawPoly* object = Put<CDrawPoly>(poly, CFrame::kPoly, BRect(1000, 1000, 2000, 1500));
        ASSERT_EQ(object->setPoints(points, 4), 1);
        object->m_bClosed = 1;
        object->m_Brush.m_nFillType = 1;
        ASSERT_NE(object->m_values.Add(7), nullptr);
        const size_t before = TemplatesOf(*page).size();
        exporter->SetAFrame(page, nullptr, &poly);
        ASSERT_EQ(TemplatesOf(*page).size(), before + 1);
        KDWTemplate* t = TemplatesOf(*page).back();
        EXPECT_EQ(t->shapeType, 206);
        const std::vector<int> kinds = type == 3 ? std::vector<int>{2, 3, 10, 11, 12, 13, 18, 20, 15}
                                                 : std::vector<int>{2, 3, 10, 11, 12, 13, 18, 15};
        EXPECT_EQ(KindsOf(t), kinds);
        auto* line = Find<KDWTmplLinePoints>(t, 18);
        ASSERT_EQ(line->GetPointsSize(), 5) << "closed: the first point again";
        EXPECT_EQ(line->points[4].x, 1000);
        EXPECT_EQ(line->points[2].x, 2000);
        EXPECT_EQ(line->points[2].y, 1500);
        EXPECT_EQ(line->closed, type == 3 ? 0 : 1);
        if (type == 3) {
            EXPECT_EQ(Find<KDWTmplLinePointsSegments>(t, 20)->segments.count(), 1u);
        }
    }
}

// A curve's points are a cubic chain from the first: its template's geometry record carries
// that path (the viewer reads no other), whatever the document type, and a Word 97 document
// keeps its own segment values besides.
TEST_F(DrawingFrames, ACurveTemplateCarriesTheCubicPathOfItsPoints)
{
    using Path = std::vector<std::pair<int, int>>;  // segment kind, count
    struct CurveCase {
        const char* why;
        int count;
        int closed;
        int docType;
        Path path;
    };
    const CurveCase cases[] = {
        {"open chain of two pieces", 7, 0, 0, {{4, 1}, {2, 2}, {17, 0}}},
        {"closed: a straight edge back to the start", 7, 1, 0, {{4, 1}, {2, 2}, {1, 1}, {16, 0}, {17, 0}}},
        {"a point past the last piece goes straight", 5, 0, 0, {{4, 1}, {2, 1}, {1, 1}, {17, 0}}},
        {"too few points for a piece", 3, 0, 0, {{4, 1}, {1, 2}, {17, 0}}},
        {"a single point", 1, 0, 0, {{4, 1}, {17, 0}}},
        {"Word 97", 7, 1, 3, {{4, 1}, {2, 2}, {1, 1}, {16, 0}, {17, 0}}},
    };
    const BPoint points[] = {BPoint(0, 500),    BPoint(200, 0),     BPoint(400, 0),   BPoint(600, 500),
                             BPoint(800, 1000), BPoint(1000, 1000), BPoint(1200, 500)};
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.why);
        ClearPage();
        exporter->docType = static_cast<int8_t>(c.docType);
        CFrame poly;
        CDrawPoly* object = Put<CDrawPoly>(poly, CFrame::kPoly, BRect(1000, 1000, 2200, 2000));
        ASSERT_EQ(object->setPoints(points, c.count), 1);
        object->m_bCurve = 1;
        object->m_bClosed = static_cast<uint8_t>(c.closed);
        ASSERT_NE(object->m_values.Add(7), nullptr);
        exporter->SetAFrame(page, nullptr, &poly);
        ASSERT_EQ(TemplatesOf(*page).size(), 1u);
        KDWTemplate* t = TemplatesOf(*page).back();
        EXPECT_EQ(t->shapeType, 206);
        const std::vector<int> kinds =
            c.docType == 3 ? std::vector<int>{11, 12, 13, 18, 23, 20, 15} : std::vector<int>{11, 12, 13, 18, 23, 15};
        EXPECT_EQ(KindsOf(t), kinds);
        auto* geometry = Find<KDWGeometryAtts>(t, 23);
        ASSERT_NE(geometry, nullptr);
        ASSERT_NE(geometry->segments, nullptr);
        EXPECT_EQ(geometry->rect, nullptr) << "the points record places the path";
        Path got;
        for (uint32_t i = 0; i < geometry->segments->count(); ++i) {
            got.emplace_back((*geometry->segments)[i].kind, (*geometry->segments)[i].count);
        }
        EXPECT_EQ(got, c.path);
        if (c.docType == 3) {
            auto* values = Find<KDWTmplLinePointsSegments>(t, 20);
            ASSERT_EQ(values->segments.count(), 1u);
            EXPECT_EQ(values->segments[0u], 7u) << "Word 97's own value kept";
        }
    }
    exporter->docType = 0;
}

// A refused request at every step of a curve's template, or of a headed polyline's, leaves
// either the whole template, its path with it, on the page or nothing, and no block behind.
// The page already holds an object: its list's own growth is the page's, not the figure's.
TEST_F(DrawingFrames, EveryRefusedRequestOfACurveLeavesAWholeTemplateOrNone)
{
    for (const bool escape : {true, false}) {
        for (const bool curve : {true, false}) {
            SCOPED_TRACE(std::string(curve ? "curve" : "polyline with a head") +
                         (escape ? ", unwinding" : ", returned"));
            RefuseEachRequestOfAPathTemplate(curve, escape);
        }
    }
}

void DrawingFrames::RefuseEachRequestOfAPathTemplate(bool curve, bool escape)
{
    ClearPage();
    ASSERT_NE(composer->AddData(page, kKDWGraph), nullptr);
    const BPoint points[] = {BPoint(0, 0), BPoint(100, 0), BPoint(200, 100), BPoint(300, 100)};
    CFrame poly;
    CDrawPoly* object = Put<CDrawPoly>(poly, CFrame::kPoly, BRect(1000, 1000, 1300, 1100));
    ASSERT_EQ(object->setPoints(points, 4), 1);
    object->m_bCurve = curve ? 1 : 0;
    if (!curve) {
        ASSERT_EQ(object->m_Pen.setArrowType(0, 1), 1);
        ASSERT_EQ(object->m_Pen.setEndArrowSizeIndex(5), 1);
    }
    base_testing::FailureSweep sweep;
    int result = -1;
    sweep.prepare = [&] { result = -1; };
    sweep.escape = escape;
    sweep.operation = [&] { result = exporter->AddKDWPolyTemlpate(page, nullptr, &poly); };
    sweep.check = [&] {
        for (KDWTemplate* t : TemplatesOf(*page)) {
            auto* geometry = Find<KDWGeometryAtts>(t, 23);
            ASSERT_NE(geometry, nullptr) << "a curve without its path was placed";
            ASSERT_NE(geometry->segments, nullptr);
            EXPECT_EQ(geometry->segments->count(), 3u);
        }
    };
    sweep.release = [&] { DropTemplates(*page); };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 3);
    EXPECT_EQ(result, 1);
}

// A rounded box's template with each request refused in turn: placed whole, its 17 points and
// the path of four sides and four corners, or not at all; the viewer would draw a template
// without its path as the polygon of its points.
TEST_F(DrawingFrames, EveryRefusedRequestOfARoundedBoxLeavesAWholeTemplateOrNone)
{
    // Refusals unwinding through the engine's escape point, and refusals returned as nulls
    // that each step must report itself.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "unwinding" : "returned");
        RefuseEachRequestOfARoundedBox(escape);
    }
}

void DrawingFrames::RefuseEachRequestOfARoundedBox(bool escape)
{
    ClearPage();
    ASSERT_NE(composer->AddData(page, kKDWGraph), nullptr);
    CFrame f;
    auto* box = Put<CDrawRoundRect>(f, CFrame::kRect, BRect(1000, 2000, 5000, 3000));
    box->m_nRound = 50;
    base_testing::FailureSweep sweep;
    int result = -1;
    sweep.prepare = [&] { result = -1; };
    sweep.escape = escape;
    sweep.operation = [&] { result = exporter->AddRoundRectTemplate(page, &f, *box); };
    sweep.check = [&] {
        const std::vector<KDWTemplate*> templates = TemplatesOf(*page);
        EXPECT_EQ(templates.size(), result == 1 ? 1u : 0u);
        for (KDWTemplate* t : templates) {
            auto* points = Find<KDWTmplLinePoints>(t, 18);
            ASSERT_NE(points, nullptr) << "a rounded box without its outline was placed";
            EXPECT_EQ(points->GetPointsSize(), 17);
            auto* geometry = Find<KDWGeometryAtts>(t, 23);
            ASSERT_NE(geometry, nullptr) << "a rounded box without its path was placed";
            ASSERT_NE(geometry->segments, nullptr);
            EXPECT_EQ(geometry->segments->count(), 11u);
        }
    };
    sweep.release = [&] { DropTemplates(*page); };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 4);
    EXPECT_EQ(result, 1);
}

// A shape's template carries its rotation with the text's, its flips by the mode byte, its
// adjust values, shadow and pen; without a page it is kept on the frame for the editor.
TEST_F(DrawingFrames, AShapeTemplateCarriesItsRecordsAndIsKeptOnTheFrameWithoutAPage)
{
    auto* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_rcFrame = BRect(500, 600, 2500, 1600);
    CShape* shape = CShape::createShape(5, box->m_rcFrame, false, false);
    ASSERT_NE(shape, nullptr);
    box->setShape(shape);
    shape->m_nRotation = 30;
    shape->textRotation = 15;
    shape->flipHorizontal = 1;
    shape->adjust.set[0] = 1;
    shape->adjust.value[0] = 5400;
    shape->adjust.set[3] = 1;
    shape->adjust.value[3] = 0;
    shape->getShadow()->m_nShadowType = 0;
    shape->getShadow()->m_ptOffset = BPoint(-10, 5);
    shape->m_Pen.m_nColor = 0x00102030;
    shape->m_Pen.m_nWidth = 40;
    ASSERT_EQ(exporter->AddKDWTemlpate(nullptr, nullptr, box, 0), 1);
    auto* kept = static_cast<KDWTemplate*>(box->m_pKdwTemplate);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->shapeType, shape->shapeType);
    EXPECT_EQ(Find<KDWTmplPropRotate>(kept, 0)->value, 45);
    EXPECT_EQ(Find<KDWTmplPropFlip>(kept, 1)->value, 2) << "mode byte clear: pair B, mirrored left to right";
    std::vector<int> adjusts;
    for (uint32_t i = 0; i < kept->props.count(); ++i) {
        if (kept->props[i]->kind == 8) {
            adjusts.push_back(static_cast<KDWTmplPropAdjust*>(kept->props[i])->index);
        }
    }
    EXPECT_EQ(adjusts, (std::vector<int>{0, 3})) << "only the set values, a set 0 too";
    auto* shadow = Find<KDWTmplPropShadow>(kept, 7);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->on, 1);
    EXPECT_EQ(shadow->preset, 5);
    EXPECT_EQ(Find<KDWTmplPropLineFColor>(kept, 13)->value, 0x00102030);
    EXPECT_EQ(Find<KDWTmplPropLineWidth>(kept, 15)->value, 40);
    EXPECT_EQ(page->GetDataSize(), 0);
    shape->groupMode2 = 1;
    shape->m_bFlip1 = 1;
    ASSERT_EQ(exporter->AddKDWTemlpate(page, nullptr, box, 0), 1);
    EXPECT_EQ(Find<KDWTmplPropFlip>(TemplatesOf(*page).at(0), 1)->value, 1) << "mode byte set: pair A, upside down";
    delete box;  // LSan: the kept template goes with the frame
}

// A picture frame's bytes become an image record of the page with a placement over the
// frame; a picture without bytes leaves an empty placement and an empty image, so that
// the page's image indexes stay in step; a shaped picture frame takes its picture as the
// template's picture fill.
TEST_F(DrawingFrames, APictureFrameBecomesAnImageWithItsPlacement)
{
    const std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    auto* raw = new CFennikImage();
    BArray<uint8_t> array;
    for (uint8_t b : bytes) {
        ASSERT_NE(array.Add(b), nullptr);
    }
    ASSERT_EQ(raw->SetImage(array), 1);
    const int32_t id = doc->imageArray.AddImageObject(raw, 3, 0);
    ASSERT_NE(id, 0);
    auto* picture = new CImageObject();
    picture->m_nType = CFrame::kRect;
    picture->m_flags[1] |= CImageObject::kPictureFrameBit;
    picture->m_rcFrame = BRect(1000, 2000, 4000, 4000);
    picture->m_nRawID = static_cast<uint16_t>(id);
    exporter->SetAFrame(page, nullptr, picture);
    ASSERT_EQ(page->GetImageSize(), 1);
    KDWImage* image = page->images[0];
    EXPECT_EQ(std::vector<uint8_t>(image->data, image->data + image->length), bytes);
    ASSERT_EQ(page->GetDataSize(), 1);
    ASSERT_EQ(page->dataObjects[0]->GetType(), kKDWImageInfo);
    auto* placement = static_cast<KDWImageInfo*>(page->dataObjects[0]);
    EXPECT_EQ(placement->imageId, 0);
    EXPECT_EQ(placement->x, 1000);
    EXPECT_EQ(placement->y, 2000);
    EXPECT_EQ(placement->width, 3000);
    EXPECT_EQ(placement->height, 2000);

    picture->m_nRawID = 0;  // no bytes to read
    exporter->SetAFrame(page, nullptr, picture);
    ASSERT_EQ(page->GetImageSize(), 2);
    EXPECT_EQ(page->images[1]->length, 0);
    auto* empty = static_cast<KDWImageInfo*>(page->dataObjects[page->GetDataSize() - 1]);
    ASSERT_EQ(empty->GetType(), kKDWImageInfo);
    EXPECT_EQ(empty->imageId, -1);

    picture->m_nRawID = static_cast<uint16_t>(id);
    CShape* shape = CShape::createShape(1, picture->m_rcFrame, false, false);
    ASSERT_NE(shape, nullptr);
    picture->setShape(shape);
    ClearPage();
    ASSERT_EQ(exporter->AddKDWImageByMemory(page, picture, nullptr), 1);
    const std::vector<KDWTemplate*> templates = TemplatesOf(*page);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(Find<KDWTmplPropFillType>(templates[0], 2)->value, 4);
    auto* info = Find<KDWTmplPropImageInfo>(templates[0], 5);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->imageId, 2) << "the page's third image";
    EXPECT_EQ(info->value2, bytes.size());
    EXPECT_EQ(info->isFill, 1) << "a rectangle draws no picture of its own: the picture is its fill";
    delete picture;
}

// A Word 97 picture is exported without its bytes, its image referring to a loader of the
// exporter keyed by the picture record's place and the frame's crops: the same picture with
// the same crops on another page shares the loader, other crops take one of their own.
TEST_F(DrawingFrames, AWordPictureIsDeferredToALoaderSharedByEqualCrops)
{
    exporter->docType = 3;
    auto* picture = new CImageObject();
    picture->m_nType = CFrame::kRect;
    picture->m_flags[1] |= CImageObject::kPictureFrameBit;
    picture->m_rcFrame = BRect(0, 0, 2000, 1000);
    auto* source = new CImageLoader_ZAD();
    source->m_nStream = 2;
    source->m_nOffset = 1234;
    picture->m_pExternalSource = source;
    picture->m_dCrop[0] = 0.1;
    KDWPage* second = composer->AddPage();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(exporter->AddKDWImageByMemory(page, picture, nullptr), 1);
    ASSERT_EQ(exporter->AddKDWImageByMemory(second, picture, nullptr), 1);
    ASSERT_EQ(page->GetImageSize(), 1);
    ASSERT_EQ(second->GetImageSize(), 1);
    KDWImage* first = page->images[0];
    EXPECT_EQ(first->length, 0) << "nothing read at export";
    EXPECT_EQ(first->data, nullptr);
    ASSERT_NE(first->loader, nullptr);
    EXPECT_NE(first->loader, source) << "the exporter's own loader, not the import's";
    EXPECT_EQ(second->images[0]->loader, first->loader) << "equal crops share the loader";
    auto* loader = static_cast<CImageLoader_doc*>(first->loader);
    EXPECT_EQ(loader->m_nStream, 2);
    EXPECT_EQ(loader->m_nOffset, 1234);
    picture->m_dCrop[0] = 0.2;
    ASSERT_EQ(exporter->AddKDWImageByMemory(second, picture, nullptr), 1);
    EXPECT_NE(second->images[1]->loader, first->loader) << "other crops, another loader";
    delete picture;
}

// A cropped picture of the document's table (a DOCX picture with a `srcRect`): the viewer's
// image record has no crop, so the picture is deferred to a loader that decodes the table's
// bytes and cuts them; equal crops share it, and an uncropped picture keeps its bytes.
TEST_F(DrawingFrames, ACroppedPictureOfTheTableIsDeferredToALoaderThatCutsIt)
{
    exporter->docType = 15;
    // A 4 x 2 BMP of 24 bits, bottom-up rows: red on the left half, blue on the right.
    std::vector<uint8_t> bmp = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0,  0,
                                4,   0,   0,  0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 24, 0,
                                0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0,  0};
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 4; ++x) {
            const bool red = x < 2;
            bmp.insert(bmp.end(), {static_cast<uint8_t>(red ? 0 : 255), 0, static_cast<uint8_t>(red ? 255 : 0)});
        }
    }
    int type = 0;
    const int32_t id = doc->AddPictureBytes(bmp.data(), bmp.size(), nullptr, type);
    ASSERT_GT(id, 0);
    auto picturePlaced = [&](double cropLeft) {
        auto* picture = new CImageObject();
        picture->m_nType = CFrame::kRect;
        picture->m_flags[1] |= CImageObject::kPictureFrameBit;
        picture->m_rcFrame = BRect(0, 0, 2000, 1000);
        picture->m_nRawID = static_cast<uint16_t>(id);
        CImageClipInfo clip;
        clip.cropSet = cropLeft != 0 ? 1 : 0;
        clip.crop[0] = cropLeft;
        picture->SetClipInfo(clip);
        return std::unique_ptr<CImageObject>(picture);
    };
    const std::unique_ptr<CImageObject> cropped = picturePlaced(0.5), again = picturePlaced(0.5),
                                        whole = picturePlaced(0);
    EXPECT_EQ(cropped->m_bCropMode, 1);
    EXPECT_EQ(whole->m_bCropMode, 0);
    for (CImageObject* picture : {cropped.get(), again.get(), whole.get()}) {
        ASSERT_EQ(exporter->AddKDWImageByMemory(page, picture, nullptr), 1);
    }
    ASSERT_EQ(page->GetImageSize(), 3);
    KDWImage* image = page->images[0];
    EXPECT_EQ(image->length, 0) << "nothing read at export";
    auto* loader = dynamic_cast<CImageLoader_table*>(image->loader);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(page->images[1]->loader, loader) << "equal crops share the loader";
    EXPECT_EQ(page->images[2]->loader, nullptr);
    EXPECT_EQ(page->images[2]->length, static_cast<int32_t>(bmp.size())) << "an uncropped picture keeps its bytes";
    int32_t size = 0, owned = 0;
    _tBITMAPINFOHEADER* dib = loader->LoadDisplayImage(nullptr, size, owned, 0);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(DibWidth(dib), 2) << "the left half cut";
    EXPECT_EQ(DibHeight(dib), 2);
    // The device's 16-bit pixels: blue alone in the low five bits.
    ASSERT_EQ(DibBitCount(dib), 16);
    const uint16_t pixel = LoadPixel16(DibPixelAddress(dib, 0, 0));
    EXPECT_EQ(pixel, 0x001F) << "the blue half stays";
    if (owned != 0) {
        TqFree(dib);
    }
    int32_t rawSize = 0;
    void* bytes = loader->LoadRawImage(rawSize, 0);
    EXPECT_EQ(rawSize, static_cast<int32_t>(bmp.size())) << "the picture as stored";
    TqFree(bytes);
}

// An RTF picture is deferred to a loader of the file the import saved, found by the frame's
// picture name: another frame of another file must not share it.
TEST_F(DrawingFrames, AnRtfPictureIsDeferredToALoaderOfItsOwnFile)
{
    exporter->docType = 7;
    auto pictureNamed = [](const char* name) {
        auto* picture = new CImageObject();
        picture->m_nType = CFrame::kRect;
        picture->m_flags[1] |= CImageObject::kPictureFrameBit;
        picture->m_rcFrame = BRect(0, 0, 2000, 1000);
        picture->SetPath(BString(name));
        return picture;
    };
    // Paths that name no file: the loaders remove theirs when the exporter goes.
    std::unique_ptr<CImageObject> first(pictureNamed("/nonexistent/rtf-picture-1.png"));
    std::unique_ptr<CImageObject> other(pictureNamed("/nonexistent/rtf-picture-2.png"));
    ASSERT_EQ(exporter->AddKDWImageByMemory(page, first.get(), nullptr), 1);
    ASSERT_EQ(exporter->AddKDWImageByMemory(page, first.get(), nullptr), 1);
    ASSERT_EQ(exporter->AddKDWImageByMemory(page, other.get(), nullptr), 1);
    ASSERT_EQ(page->GetImageSize(), 3);
    EXPECT_EQ(page->images[0]->data, nullptr) << "nothing read at export";
    auto* loader = dynamic_cast<CImageLoader_rtf*>(page->images[0]->loader);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->m_strPath.compare(first->getImageName()), 0);
    EXPECT_EQ(page->images[1]->loader, loader) << "the same file, the same loader";
    auto* another = dynamic_cast<CImageLoader_rtf*>(page->images[2]->loader);
    ASSERT_NE(another, nullptr);
    EXPECT_NE(another, loader);
    EXPECT_EQ(another->m_strPath.compare(other->getImageName()), 0);
}

// A shape's custom geometry goes into the template as the viewer's geometry record, each
// guide, vertex and segment converted to the viewer's layout.
TEST_F(DrawingFrames, AShapesCustomGeometryBecomesTheGeometryRecord)
{
    namespace sg = shape_geometry;
    auto* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_rcFrame = BRect(0, 0, 1000, 1000);
    CShape* shape = CShape::createShape(1, box->m_rcFrame, false, false);
    ASSERT_NE(shape, nullptr);
    box->setShape(shape);
    // Made as the shape makes its own: engine blocks it frees with the shape.
    auto make = [](auto sample, int n) {
        using T = decltype(sample);
        auto* array = new (TqMalloc(static_cast<int>(sizeof(BArray<T>)))) BArray<T>();
        for (int i = 0; i < n; ++i) {
            EXPECT_NE(array->Add(sample), nullptr);
        }
        return static_cast<void*>(array);
    };
    ASSERT_NE(shape->geometryAtts.Add(sg::_tagShapeProperty{2, make(sg::_tagCSCalculation{0x2001, {3, 7, 21600}}, 2)}),
              nullptr);
    ASSERT_NE(shape->geometryAtts.Add(sg::_tagShapeProperty{3, make(sg::_tagShapeVertices{{0, 10800}, {1, 5}}, 3)}),
              nullptr);
    ASSERT_NE(shape->geometryAtts.Add(sg::_tagShapeProperty{4, make(sg::_tagShapeSegment{4, 70000}, 1)}), nullptr);
    ASSERT_EQ(exporter->AddKDWTemlpate(page, nullptr, box, 0), 1);
    auto* geometry = Find<KDWGeometryAtts>(TemplatesOf(*page).at(0), 23);
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(geometry->guides, nullptr);
    ASSERT_EQ(geometry->guides->count(), 2u);
    EXPECT_EQ((*geometry->guides)[1].flags, 0x2001);
    EXPECT_EQ((*geometry->guides)[1].params[2], 21600);
    ASSERT_EQ(geometry->vertices->count(), 3u);
    EXPECT_EQ((*geometry->vertices)[0].x, 10800);
    EXPECT_EQ((*geometry->vertices)[0].yKind, 1);
    EXPECT_EQ((*geometry->vertices)[0].y, 5);
    ASSERT_EQ(geometry->segments->count(), 1u);
    EXPECT_EQ((*geometry->segments)[0].kind, 4);
    EXPECT_EQ((*geometry->segments)[0].count, static_cast<uint16_t>(70000));
    EXPECT_EQ(geometry->rect, nullptr) << "no bounds given";
    delete box;
}

}  // namespace
}  // namespace wordproc_testing
