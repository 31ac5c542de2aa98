#include "ppt/qbslide.h"

#include <gtest/gtest.h>

#include <memory>

#include "base_fixture.h"
#include "model/kdw_link.h"
#include "slide_model_fixture.h"

namespace {

using ppt_test::Prop;
using ppt_test::Records;

class QbSlideTest : public ppt_test::SlideModelTest {
protected:
    QbShape& NewShape(ShapeType type, BPoint position = BPoint(100, 200), int32_t w = 1000, int32_t h = 500)
    {
        EXPECT_EQ(slide.getNewShape(slide.shapes, type), 1);
        QbShape& shape = *slide.currentShape;
        shape.position = position;
        shape.width = w;
        shape.height = h;
        shape.SetCentre();
        return shape;
    }
    KDWPage* Build(int kinds = 7)
    {
        page = composer.AddPage();
        EXPECT_EQ(slide.SetKDWData(composer, page, kinds, env), 1);
        return page;
    }
    std::vector<KDWTemplate*> Templates() { return Records<KDWTemplate>(page, kKDWTemplate); }

    QbSlide slide;
    KDWComposer composer;
    KDWPage* page = nullptr;
};

TEST_F(QbSlideTest, Lookups)
{
    const struct {
        int in, dash, line;
    } styles[] = {{0, 0, 0}, {1, 1, 1},  {2, 2, 2},    {5, 5, 5}, {8, 8, 0},
                  {9, 0, 0}, {10, 1, 0}, {4095, 0, 0}, {-1, 1, 0}};
    for (const auto& row : styles) {
        EXPECT_EQ(QbSlide::getDashStyle(row.in), row.dash) << row.in;
        EXPECT_EQ(QbSlide::getLineStyle(row.in), row.line) << row.in;
    }
    const struct {
        int kind, type;
    } images[] = {{1130, 1}, {1, 1},    {1760, 3}, {3, 3},   {1960, 4}, {4, 4},    {534, 10},
                  {10, 10},  {980, 11}, {11, 11},  {50, 50}, {12, 0},   {0x542, 0}};
    for (const auto& row : images) {
        EXPECT_EQ(QbSlide::getImageType(row.kind), row.type) << row.kind;
    }
    const int alignments[] = {3, 1, 0, 2, 3, 3, 0};
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(QbSlide::getWordArtAlignment(i), alignments[i]) << i;
    }
}

TEST_F(QbSlideTest, Backgrounds)
{
    struct Row {
        uint16_t kind;
        bool details;
        bool drawn;
    };
    const Row rows[] = {{kQbFillNone, true, false},
                        {kQbFillSolid, false, true},
                        {kQbFillGradient, false, false},
                        {kQbFillGradient, true, true}};
    for (const Row& row : rows) {
        auto* fill = new QbFillStyle();
        fill->kind = row.kind;
        fill->foreColor = QbColor(1, 2, 3);
        if (row.details) {
            auto* effect = new QbFillEffect();
            effect->effectKind = kQbFillGradient;
            effect->gradient = new QbGradient(2, 3, QbColor(1, 2, 3), QbColor(4, 5, 6));
            fill->setFillEffect(effect);
        }
        slide.setBackGroundInfo(fill);
        Build(0);
        const auto templates = Templates();
        ASSERT_EQ(templates.size(), row.drawn ? 1u : 0u) << row.kind;
        if (!row.drawn) {
            continue;
        }
        KDWTemplate* t = templates[0];
        EXPECT_EQ(t->shapeType, 401);
        EXPECT_EQ(t->x, 0);
        EXPECT_EQ(t->width, 14400);
        EXPECT_EQ(t->height, 10800);
        ASSERT_NE(Prop<KDWTmplPropFillType>(t, 2), nullptr);
        EXPECT_EQ(Prop<KDWTmplPropFillType>(t, 2)->value, row.kind == kQbFillSolid ? 1 : 3);
        EXPECT_EQ(Prop<KDWTmplPropFillColor>(t, 3)->value, 0x030201);
        if (row.kind == kQbFillGradient) {
            EXPECT_EQ(Prop<KDWTmplPropBackColor>(t, 4)->value, 0x060504);
            EXPECT_EQ(Prop<KDWTmplPropGradientType>(t, 6)->gradientType, 2);
            EXPECT_EQ(Prop<KDWTmplPropGradientType>(t, 6)->gradientVariant, 3);
        }
        EXPECT_EQ(Prop<KDWTmplPropSemiTrans>(t, 10)->value, 255);
    }
}

TEST_F(QbSlideTest, ShapeTemplateProperties)
{
    QbShape& shape = NewShape(1);
    shape.rotation = -90;
    shape.shapeFlags = QbShape::kFlagFlipH;
    shape.setFillStyle(384, 0);
    shape.setFillStyle(385, 0x00FF8000);
    shape.setFillStyle(386, 0x8000);
    shape.lineStyle.setLineStyle(448, 0x000000FF);
    shape.lineStyle.setLineStyle(459, 25400);
    shape.lineStyle.setLineStyle(462, 1);
    shape.lineStyle.setLineStyle(461, 1);
    shape.setArrowStyle(464, 1, 2, 2);
    shape.setShadow(512, 0);
    shape.setShadow(517, 25400);
    shape.setShadow(518, 25400);
    shape.setShadowStyle();
    shape.setRuleInfo(328, 777);
    Build();
    const auto templates = Templates();
    ASSERT_EQ(templates.size(), 1u);
    KDWTemplate* t = templates[0];
    EXPECT_EQ(t->shapeType, 1);
    EXPECT_EQ(t->x, 100);
    EXPECT_EQ(t->y, 200);
    EXPECT_EQ(t->width, 1000);
    EXPECT_EQ(Prop<KDWTmplPropRotate>(t, 0)->value, 270) << "-90 degrees is written as 270";
    EXPECT_EQ(Prop<KDWTmplPropFlip>(t, 1)->value, 2);
    EXPECT_EQ(Prop<KDWTmplPropFillType>(t, 2)->value, 1);
    EXPECT_EQ(Prop<KDWTmplPropFillColor>(t, 3)->value, 0xFF8000);
    EXPECT_EQ(Prop<KDWTmplPropSemiTrans>(t, 10)->value, 127);
    EXPECT_EQ(Prop<KDWTmplPropDashStyle>(t, 11)->value, 4);
    EXPECT_EQ(Prop<KDWTmplPropLineStyle>(t, 12)->value, 2);
    EXPECT_EQ(Prop<KDWTmplPropLineFColor>(t, 13)->value, 0x0000FF);
    EXPECT_EQ(Prop<KDWTmplPropLineBColor>(t, 14)->value, 0xFFFFFF);
    EXPECT_EQ(Prop<KDWTmplPropLineWidth>(t, 15)->value, 40);
    ASSERT_NE(Prop<KDWTmplPropArrow>(t, 16), nullptr);
    EXPECT_EQ(Prop<KDWTmplPropArrow>(t, 16)->arrowKind, 1);
    EXPECT_EQ(Prop<KDWTmplPropArrow>(t, 16)->arrowSize, 9);
    EXPECT_EQ(Prop<KDWTmplPropArrow>(t, 17), nullptr) << "the end arrow is none";
    auto* shadow = Prop<KDWTmplPropShadow>(t, 7);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->preset, 1);
    EXPECT_EQ(shadow->values[2], 44);
    EXPECT_EQ(shadow->value, 6);
    auto* adjust = Prop<KDWTmplPropAdjust>(t, 8);
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(adjust->index, 1);
    EXPECT_EQ(adjust->value, 777u);
    EXPECT_EQ(Prop<KDWTmplPropWordArt>(t, 19), nullptr);
}

TEST_F(QbSlideTest, AShapeWithoutALineOrFillWritesNoLineAndNoFill)
{
    NewShape(1);
    Build();
    KDWTemplate* t = Templates().at(0);
    EXPECT_EQ(Prop<KDWTmplPropFillType>(t, 2), nullptr);
    EXPECT_EQ(Prop<KDWTmplPropDashStyle>(t, 11)->value, 0);
    EXPECT_EQ(Prop<KDWTmplPropRotate>(t, 0), nullptr);
    EXPECT_EQ(Prop<KDWTmplPropFlip>(t, 1), nullptr);
}

TEST_F(QbSlideTest, HiddenShapesAndAMastersFieldsAreNotDrawn)
{
    QbShape& hidden = NewShape(1);
    hidden.visible = 0;
    hidden.setHyperlink(BString("http://hidden.example/"));
    QbShape& field = NewShape(1);
    field.headerFooterKind = 3;
    Build();
    EXPECT_EQ(Templates().size(), 1u) << "the slide-number shape shows on a slide";
    EXPECT_EQ(composer.doc.GetHyperLinkSize(), 0) << "a hidden shape registers no hyperlink";
    slide.masterFlag = 1;
    Build();
    EXPECT_EQ(Templates().size(), 0u) << "a master never draws its own date, footer or number";
}

TEST_F(QbSlideTest, TextShapesAreTaggedAndHyperlinked)
{
    const int32_t att = Att(20);
    QbShape& shape = NewShape(1);
    shape.OnNewTextBox(1);
    shape.setTextLine(Paragraph(u"Text", att));
    shape.setFillStyle(384, 0);
    shape.setHyperlink(BString("http://shape.example/"));
    Build();
    ASSERT_EQ(page->GetDataSize(), 4);
    EXPECT_EQ(page->dataObjects[0]->GetType(), kKDWTag);
    EXPECT_EQ(page->dataObjects[1]->GetType(), kKDWTemplate);
    EXPECT_EQ(page->dataObjects[2]->GetType(), kKDWTextLine);
    EXPECT_EQ(page->dataObjects[3]->GetType(), kKDWTag);
    EXPECT_EQ(static_cast<KDWTag*>(page->dataObjects[3])->tagKind, 5u);
    EXPECT_EQ(Templates()[0]->linkId, 0);

    QbSlide placeholderOnly;
    placeholderOnly.getNewShape(placeholderOnly.shapes, 1);
    placeholderOnly.currentShape->OnNewTextBox(1);
    placeholderOnly.currentShape->setTextLine(Paragraph(u"Style", att));
    placeholderOnly.currentShape->ownText = 0;
    KDWPage* other = composer.AddPage();
    placeholderOnly.SetKDWData(composer, other, 7, env);
    EXPECT_TRUE(Records<KDWTextLine>(other, kKDWTextLine).empty()) << "a placeholder without its own text";
}

TEST_F(QbSlideTest, AnEmptyTextBoxOpensNoTag)
{
    QbShape& shape = NewShape(1);
    shape.OnNewTextBox(1);
    shape.setFillStyle(384, 0);
    Build();
    EXPECT_TRUE(Records<KDWTag>(page, kKDWTag).empty()) << "no tag is left open";
    EXPECT_EQ(Templates().size(), 1u);
}

TEST_F(QbSlideTest, GroupsOpenAndCloseATag)
{
    QbShape& outer = NewShape(1, BPoint(0, 0), 5000, 5000);
    outer.shapeFlags |= QbShape::kFlagGroup;
    QbShape& member = NewShape(1);
    member.parent = &outer;
    NewShape(1);  // not a member: the group's tag closes before it
    Build();
    ASSERT_EQ(page->GetDataSize(), 4);
    EXPECT_EQ(static_cast<KDWTag*>(page->dataObjects[0])->tagKind, 4u);
    EXPECT_EQ(page->dataObjects[1]->GetType(), kKDWTemplate);
    EXPECT_EQ(static_cast<KDWTag*>(page->dataObjects[2])->tagKind, 5u);
    EXPECT_EQ(page->dataObjects[3]->GetType(), kKDWTemplate);
}

TEST_F(QbSlideTest, SlideNotes)
{
    const int32_t att = Att(12);
    QbShape& body = NewShape(1);
    body.placeholderType = 12;
    body.OnNewTextBox(1);
    body.setTextLine(Paragraph(u"First", att));
    body.setTextLine(Paragraph(u"Second", att));
    QbShape& title = NewShape(1);
    title.placeholderType = 1;
    title.OnNewTextBox(1);
    title.setTextLine(Paragraph(u"Not a note", att));
    slide.slideIndex = 4;
    KDWPage* notes = composer.AddPage();
    slide.SetSlideNote(notes);
    EXPECT_TRUE(notes->GetSlideNote().compare(BString("FirstSecond")) == 0);

    QbSlide empty;
    KDWPage* none = composer.AddPage();
    empty.SetSlideNote(none);
    EXPECT_TRUE(none->GetSlideNote().isEmpty());
}

TEST_F(QbSlideTest, PicturesMoveIntoThePagesImages)
{
    QbShape& frame = NewShape(75);
    frame.picture = new QbPicture();
    frame.picture->kind = 3;
    frame.picture->raw = static_cast<uint8_t*>(TqMalloc(4));
    frame.picture->rawSize = 4;
    std::copy_n("\x89PNG", 4, frame.picture->raw);
    QbShape& empty = NewShape(75);
    empty.picture = new QbPicture();
    Build();
    ASSERT_EQ(page->GetImageSize(), 1);
    EXPECT_EQ(page->GetImage(0)->length, 4);
    EXPECT_EQ(page->GetImage(0)->imageType, 3);
    const auto templates = Templates();
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(Prop<KDWTmplPropImageInfo>(templates[0], 5)->imageId, 0);
    EXPECT_EQ(Prop<KDWTmplPropImageInfo>(templates[1], 5)->imageId, -1) << "no bytes and no loader";
}

TEST_F(QbSlideTest, InitEmptiesTheSlideButKeepsItsIds)
{
    NewShape(1);
    slide.setBackGroundInfo(new QbFillStyle());
    slide.masterId = 9;
    slide.init();
    EXPECT_EQ(slide.shapes.count(), 0u);
    EXPECT_EQ(slide.background, nullptr);
    EXPECT_EQ(slide.currentShape, nullptr);
    EXPECT_EQ(slide.masterId, 9);
}

}  // namespace

namespace {

// Anchors and sizes from a hostile file reach the arithmetic as 32-bit values of any size;
// under the sanitizers every step must stay defined, and the page keep sane boxes.
TEST_F(QbSlideTest, HostileGeometryAndSizesStayInside)
{
    const int32_t huge = Att(INT32_MAX);
    const int32_t extremes[] = {INT32_MIN, -1, 0, INT32_MAX};
    for (int32_t v : extremes) {
        QbShape& shape = NewShape(1, BPoint(v, v), v, v);
        shape.rotation = v;
        shape.shapeFlags = QbShape::kFlagFlipH | QbShape::kFlagFlipV;
        shape.OnNewTextBox(1);
        QbTextLine* p = Paragraph(u"Text with words \t and tabs\vnumbers", huge);
        p->setNumber(new QbNumber(3, 0, 0, 0, 400, v));
        p->lineSpacing = v;
        p->spaceBefore = v;
        p->textPos = v / 4;
        shape.setTextLine(p);
        shape.textBox->wordWrap = 1;
    }
    auto* group = new QbGroup(0);
    group->position = BPoint(INT32_MAX, INT32_MIN);
    group->width = INT32_MAX;
    group->height = 1;
    group->rotation = 91;
    for (uint32_t i = 0; i < slide.shapes.count(); ++i) {
        group->AddChild(slide.shapes.at(i));
    }
    group->PlaceChildren();
    group->FixupObjs();
    delete group;
    Build();
    for (KDWTemplate* t : Templates()) {
        EXPECT_LE(std::abs(static_cast<int64_t>(t->x)), int64_t{1} << 28);
        EXPECT_GE(t->width, 0);
    }
}

}  // namespace

namespace {

// A refused heap request anywhere while a slide becomes a viewer page, answered with null or
// unwound by the engine's escape: the slide and the page free all they hold.
TEST_F(QbSlideTest, EveryRefusedHeapRequestLeavesNothingBehind)
{
    const int32_t att = Att(20);
    std::unique_ptr<QbSlide> built;
    std::unique_ptr<KDWComposer> target;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        built = std::make_unique<QbSlide>();
        auto* fill = new QbFillStyle();
        fill->kind = kQbFillSolid;
        built->setBackGroundInfo(fill);
        built->getNewShape(built->shapes, 1);
        QbShape& text = *built->currentShape;
        text.width = 3000;
        text.height = 2000;
        text.setFillStyle(384, 7);
        text.setGradient(90);
        text.OnNewTextBox(1);
        text.textBox->wordWrap = 1;
        QbTextLine* bulleted = Paragraph(u"Several words to wrap\tand a tab", att);
        bulleted->setBullet(new QbBullet());
        bulleted->hyperlinks.push_back(QbTextHyperlink{BString("http://a.example/"), 2, 3});
        text.setTextLine(bulleted);
        QbTextLine* numbered = Paragraph(u"Numbered", att);
        numbered->setNumber(new QbNumber(3, 0, 0, 0, 100, 4));
        text.setTextLine(numbered);
        text.setHyperlink(BString("http://shape.example/"));
        built->getNewShape(built->shapes, 75);
        QbShape& frame = *built->currentShape;
        frame.picture = new QbPicture();
        frame.picture->raw = static_cast<uint8_t*>(TqMalloc(8));
        frame.picture->rawSize = frame.picture->raw != nullptr ? 8 : 0;
        target = std::make_unique<KDWComposer>();
    };
    sweep.operation = [&] {
        KDWPage* made = target->AddPage();
        if (made != nullptr) {
            built->SetKDWData(*target, made, 7, env);
        }
    };
    sweep.check = [] {};
    sweep.release = [&] {
        built.reset();
        target.reset();
    };
    sweep.stride = 3;
    sweep.sample = "QbSlideTest.EveryRefusedHeapRequestLeavesNothingBehind";
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 5);
}

}  // namespace
