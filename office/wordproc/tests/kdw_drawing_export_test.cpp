// The property records of drawing templates as the viewer's shape engine reads them:
// fills by brush type, gradient styles and variants, shadow kinds and presets with their
// offsets, drawn bullets; templates whose records the heap refuses end only that object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "model/kdw_composer.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/shadow_obj.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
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

class DrawingRecords : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        exporter = std::make_unique<CKDWExport>();
        composer = std::make_unique<KDWComposer>();
        tmpl = KDWNew<KDWTemplate>();
        ASSERT_NE(tmpl, nullptr);
        page = composer->AddPage();
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        KDWDelete(tmpl);
        composer.reset();
        exporter.reset();
        WordDoc::TearDown();
    }
    void Fresh()
    {
        KDWDelete(tmpl);
        tmpl = KDWNew<KDWTemplate>();
    }

    // Made on the engine's heap, so gone before the engine stops.
    std::unique_ptr<CKDWExport> exporter;
    std::unique_ptr<KDWComposer> composer;
    KDWPage* page = nullptr;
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
    const std::string variants = "1212343412213434123400002100";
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
        const int variant = g < 0 ? 0 : variants[static_cast<size_t>(g)] - '0';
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
    sweep.release = [&] {
        for (KDWTemplate* t : TemplatesOf(*page)) {
            KDWDelete(t);
        }
        page->dataObjects.resize(1);
    };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 3);
    EXPECT_EQ(result, 1);
}

}  // namespace
}  // namespace wordproc_testing
