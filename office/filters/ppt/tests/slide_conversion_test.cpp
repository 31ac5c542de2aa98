// Slides built in C++ converted into pages of the editable document: the page and its
// master, the frames of each kind, and the text with its attributes, spacing, bullets,
// numbering, tab stops, hyperlink fields and the live slide number.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ppt/qbdocument.h"
#include "ppt/qbslide.h"
#include "ppt/qbtext.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc_fixture.h"

namespace {

constexpr ShapeType kLineShapeType = 20;

// A slide document whose characters name the test's own attribute table.
class TableDocument : public QbDocument {
public:
    const QbTextAttTable* TextAttributeTable() const override { return &atts; }
    QbTextAttTable atts;
};

class SlideConversion : public wordproc_testing::FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        MakeSlideDocument(11);
        ASSERT_EQ(doc->bodyPages.Add(new CPage(&doc->bodyPages)), 1);
        slides = std::make_unique<TableDocument>();
        slide = std::make_unique<QbSlide>();
        slide->width = 14400;
        slide->height = 10800;
    }

    void TearDown() override
    {
        slide.reset();
        slides.reset();
        FaceDocument::TearDown();
    }

    int32_t Att(int32_t size, const char* face = "Arial")
    {
        auto* att = new QbTextAtt();
        att->size = size;
        att->faceName = BString(face);
        return slides->atts.Add(att);
    }

    QbTextLine* Paragraph(const std::u16string& text, int32_t att)
    {
        auto* line = new QbTextLine(static_cast<int>(text.size()));
        for (size_t i = 0; i < text.size(); ++i) {
            line->text(static_cast<int>(i)).ch = text[i];
            line->text(static_cast<int>(i)).attIndex = att;
        }
        return line;
    }

    QbShape* Shape(ShapeType type, BRect box)
    {
        EXPECT_EQ(slide->getNewShape(slide->shapes, type), 1);
        QbShape* shape = slide->currentShape;
        shape->position = BPoint(box.left, box.top);
        shape->width = box.right - box.left;
        shape->height = box.bottom - box.top;
        return shape;
    }

    // A table's group over `box` with its cells, and `members` shapes in all (the lines come
    // after it).
    void TableGroup(BRect box, const std::vector<BRect>& cells, uint32_t members)
    {
        QbShape* group = Shape(1, box);
        group->shapeFlags = QbShape::kFlagGroup;
        group->tableProperty = new CPPTableProperty();
        group->childCount = members;
        for (const BRect& cell : cells) {
            Shape(1, cell)->inTable = 1;
        }
    }

    QbShape* TextShape(std::vector<QbTextLine*> paragraphs, BRect box = BRect(1000, 1000, 9000, 3000))
    {
        QbShape* shape = Shape(1, box);
        shape->OnNewTextBox(1);
        for (QbTextLine* p : paragraphs) {
            EXPECT_EQ(shape->setTextLine(p), 1);
        }
        return shape;
    }

    CPage* Convert(uint32_t page = 1) { return slides->MakeOnePage(slide.get(), page, 0); }

    std::vector<CFrame*> Frames(const CFrameList& list) const
    {
        std::vector<CFrame*> out;
        for (CFrame* f = list.getFirst(); f != nullptr; f = list.getNext(f)) {
            out.push_back(f);
        }
        return out;
    }

    // The codes of a line's characters, and their link subtypes.
    static std::u16string Codes(const CLine* line)
    {
        std::u16string out;
        for (int i = 0; i < line->getCharNum(); ++i) {
            out.push_back(static_cast<char16_t>(line->getCharSet(i)->code));
        }
        return out;
    }
    static std::vector<int> SubTypes(const CLine* line)
    {
        std::vector<int> out;
        for (int i = 0; i < line->getCharNum(); ++i) {
            out.push_back(line->getCharSet(i)->getSubType());
        }
        return out;
    }

    const CTextAtt& AttOf(const CLine* line, int i) const
    {
        return *doc->textAttArray.getAttr(line->getCharSet(i)->attrId);
    }
    const CParaAtt& ParaOf(const CLine* line) const { return *doc->paraAttArray.getAttr(line->m_nParaAttrID); }

    std::unique_ptr<TableDocument> slides;
    std::unique_ptr<QbSlide> slide;
};

TEST_F(SlideConversion, ASlideBecomesItsPageWithItsMastersNumberAndFlags)
{
    QbSlide master;
    master.masterFlag = 1;
    master.masterId = 77;
    master.width = 14400;
    master.height = 10800;
    CPage* masterPage = slides->MakeOnePage(&master, 0, 0);
    ASSERT_NE(masterPage, nullptr);
    EXPECT_EQ(masterPage->m_nPageNum, 1);
    EXPECT_EQ(masterPage->m_nMasterId, 77);
    EXPECT_FALSE(masterPage->appliesMaster());
    EXPECT_EQ(QbDocument::GetMasterPageNum(77), 1);
    EXPECT_EQ(QbDocument::GetMasterPageNum(78), 0);

    slide->masterId = 77;
    slide->slideId = 256;
    slide->slideFlags = 0x5;  // the master's objects and background, its own colours
    slide->slideIndex = 1;
    CPage* page = Convert();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(doc->bodyPages.getPage(1), page) << "the page took the place of the blank one";
    EXPECT_EQ(page->m_paper.m_nWidth, 14400);
    EXPECT_EQ(page->m_paper.m_nHeight, 10800);
    EXPECT_EQ(page->m_nMasterIdx, 1);
    EXPECT_EQ(page->m_nSlideId, 256);
    EXPECT_EQ(page->m_flags & 0xF,
              CPage::kAppliesMaster | CPage::kShowsMasterObjects | CPage::kFollowsMasterBackground);
    EXPECT_EQ(page->getMstPage(doc), masterPage);

    EXPECT_EQ(Convert(2), nullptr) << "a page past the array is not made";
    EXPECT_EQ(Convert(0), nullptr) << "nor page 0";
    EXPECT_EQ(doc->bodyPages.count(), 1u);
}

TEST_F(SlideConversion, TheBackgroundIsAFrameOnlyWhenItFills)
{
    struct Row {
        const char* why;
        uint16_t kind;
        QbColor colour;
        bool frame;
    };
    for (const Row& row : {Row{"white solid", kQbFillSolid, QbColor(255, 255, 255), false},
                           Row{"red solid", kQbFillSolid, QbColor(255, 0, 0), true},
                           Row{"no fill", kQbFillNone, QbColor(255, 0, 0), false},
                           Row{"a gradient without its record", kQbFillGradient, QbColor(0, 0, 255), false}}) {
        SCOPED_TRACE(row.why);
        auto* fill = new QbFillStyle();
        fill->kind = row.kind;
        fill->foreColor = row.colour;
        slide->setBackGroundInfo(fill);
        CPage* page = Convert();
        ASSERT_NE(page, nullptr);
        const std::vector<CFrame*> own = Frames(*page->m_pSpecialList);
        ASSERT_EQ(own.size(), row.frame ? 1u : 0u);
        if (row.frame) {
            const CShape* shape = own[0]->getShape();
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(own[0]->m_rcFrame, BRect(0, 0, 14400, 10800));
            EXPECT_EQ(shape->m_Brush.m_nFillType, CBrushObj::kFillSolid);
            EXPECT_EQ(shape->m_Brush.m_nForeColor, 0x0000FFu);
        }
    }
}

TEST_F(SlideConversion, ShapesAreFramesInSlideOrderAndGroupsHoldTheirMembers)
{
    QbShape* group = Shape(1, BRect(0, 0, 5000, 5000));
    group->shapeFlags = QbShape::kFlagGroup;
    group->childCount = 2;
    Shape(1, BRect(100, 100, 1100, 1100))->shapeId = 11;
    Shape(3, BRect(2000, 2000, 3000, 3000))->shapeId = 12;
    QbShape* after = Shape(5, BRect(6000, 6000, 8000, 7000));
    after->shapeId = 13;
    after->rotation = -90;
    after->shapeFlags = QbShape::kFlagFlipH;
    ASSERT_NE(Convert(), nullptr);
    const std::vector<CFrame*> frames = Frames(doc->frameList);
    ASSERT_EQ(frames.size(), 2u) << "the members stand only in their group";
    ASSERT_EQ(frames[0]->m_nType, CFrame::kGroup);
    const std::vector<CFrame*> members = Frames(*frames[0]->getChildList());
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->m_nShapeId, 11u);
    EXPECT_EQ(members[1]->m_nShapeId, 12u);
    EXPECT_EQ(frames[0]->m_rcFrame, BRect(100, 100, 3000, 3000)) << "the group is the union of its members";
    EXPECT_EQ(frames[1]->m_nShapeId, 13u);
    const CShape* turned = frames[1]->getShape();
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->shapeType, 5);
    EXPECT_EQ(turned->m_nRotation, 270) << "a turn kept in 0 to 359";
    EXPECT_EQ(turned->flipHorizontal, 1);
    EXPECT_EQ(turned->flipVertical, 0);
}

// Hostile: groups nested far deeper than a file may nest them, and a group counting more
// members than its slide has. The nesting stops at 64 groups; every leaf still has a frame.
TEST_F(SlideConversion, DeepGroupsStopNestingAndCountsPastTheSlideEnd)
{
    const int depth = 200;
    for (int i = 0; i < depth; ++i) {
        QbShape* group = Shape(1, BRect(0, 0, 5000, 5000));
        group->shapeFlags = QbShape::kFlagGroup;
        group->childCount = static_cast<uint32_t>(depth - i);
    }
    Shape(1, BRect(100, 100, 200, 200))->shapeId = 99;
    ASSERT_NE(Convert(), nullptr);
    int levels = 0;
    const CFrame* frame = Frames(doc->frameList).at(0);
    while (frame->m_nType == CFrame::kGroup) {
        ++levels;
        const std::vector<CFrame*> members = Frames(*frame->getChildList());
        ASSERT_EQ(members.size(), 1u);
        frame = members[0];
    }
    EXPECT_EQ(levels, 64);
    EXPECT_EQ(frame->m_nShapeId, 99u);

    Renew();
    QbShape* group = Shape(1, BRect(0, 0, 5000, 5000));
    group->shapeFlags = QbShape::kFlagGroup;
    group->childCount = 1000;
    Shape(1, BRect(100, 100, 200, 200));
    ASSERT_NE(Convert(), nullptr);
    EXPECT_TRUE(Frames(doc->frameList).empty()) << "a member missing ends the group with no frame";
}

// Hostile: the numbers a file may put anywhere in a shape, its line and its paragraphs
// (checked by the sanitizers' integer and float checks).
TEST_F(SlideConversion, ExtremeNumbersGiveAFrameAndNoOverflow)
{
    for (const double width : {std::nan(""), 1e30, -5.0, 1e300 * 1e10}) {
        SCOPED_TRACE(width);
        Renew();
        const int32_t att = Att(INT32_MAX);
        QbTextLine* line = Paragraph(u"a\tb", att);
        line->spaceBefore = INT32_MAX;
        line->spaceBeforeInPoints = 1;
        line->spaceAfter = INT32_MIN;
        line->lineSpacing = INT32_MIN;
        line->bulletPos = INT32_MAX;
        line->textPos = INT32_MIN;
        line->indentLevel = 4;
        line->setNumber(new QbNumber(3, 0, 0, 0, 100, INT32_MAX));
        for (int i = 0; i < line->length(); ++i) {
            line->text(i).width = INT32_MAX;
        }
        QbShape* shape = TextShape({line}, BRect(INT32_MAX - 10, INT32_MIN, INT32_MAX, INT32_MAX));
        shape->width = INT32_MAX;
        shape->rotation = INT32_MIN;
        shape->baseRotation = INT32_MAX;
        shape->lineStyle.width = width;
        shape->lineStyle.compoundStyle = 1;
        ASSERT_NE(Convert(), nullptr);
        ASSERT_EQ(Frames(doc->frameList).size(), 1u);
        const CShape* object = Frames(doc->frameList)[0]->getShape();
        ASSERT_NE(object, nullptr);
        EXPECT_GE(object->m_Pen.m_nWidth, 0);
        EXPECT_LE(object->m_Pen.m_nWidth, 65535);
    }
}

TEST_F(SlideConversion, ATableGroupBecomesATableOfRowsWithSnappedEdgesAndBorders)
{
    TableGroup(BRect(1000, 1000, 5000, 3000),
               {BRect(1000, 1000, 2997, 2000), BRect(3000, 1000, 5000, 2000), BRect(1000, 2005, 3000, 3000),
                BRect(3000, 2005, 5000, 3000)},
               5);
    QbShape* rule = Shape(kLineShapeType, BRect(1000, 2000, 5000, 2000));
    rule->inTable = 1;
    rule->lineStyle.width = 2;
    rule->lineStyle.color = QbColor(0, 0, 255);
    QbShape* after = Shape(1, BRect(7000, 7000, 8000, 8000));
    after->shapeId = 77;
    ASSERT_NE(Convert(), nullptr);
    const std::vector<CFrame*> frames = Frames(doc->frameList);
    ASSERT_EQ(frames.size(), 2u) << "the table and the shape after it";
    ASSERT_EQ(frames[0]->m_nType, CFrame::kTable);
    EXPECT_EQ(frames[1]->m_nShapeId, 77u) << "the index left on the table's last piece";
    const auto* table = static_cast<const CBTable*>(frames[0]->m_pContent);
    ASSERT_EQ(table->getRowNum(), 2);
    const CBCell* first = table->getFirstCell();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->m_pFrame, nullptr);
    EXPECT_EQ(first->m_pFrame->m_rcFrame.right, 3000) << "3 twips apart: one edge";
    const CBCell* below = table->getNthCellList(1)->getFirstCell();
    EXPECT_GE(below->m_pFrame->m_rcFrame.top, 2005) << "5 twips apart: two edges (the refit may lower the row)";
    EXPECT_EQ(first->m_pen.lines[CCellPen::kBottom].width, 40);
    EXPECT_EQ(first->m_pen.lines[CCellPen::kBottom].color, 0xFF0000u);
    const BRect& outline = frames[0]->m_rcFrame;
    EXPECT_EQ(BRect(outline.left, outline.top, outline.right, 0), BRect(1000, 1000, 5000, 0)) << "the union";
}

// A border line sets only the cells within its extent: a rule under the first cell leaves
// the cells to its right (and those below its start) as they were.
TEST_F(SlideConversion, ABorderLineSetsOnlyTheCellsWithinItsExtent)
{
    TableGroup(BRect(1000, 1000, 5000, 3000),
               {BRect(1000, 1000, 3000, 2000), BRect(3000, 1000, 5000, 2000), BRect(1000, 2000, 3000, 3000),
                BRect(3000, 2000, 5000, 3000)},
               6);
    QbShape* under = Shape(kLineShapeType, BRect(1000, 2000, 3000, 2000));
    QbShape* left = Shape(kLineShapeType, BRect(1000, 1000, 1000, 2000));
    for (QbShape* rule : {under, left}) {
        rule->inTable = 1;
        rule->lineStyle.width = 2;
        rule->lineStyle.color = QbColor(0, 0, 255);
    }
    ASSERT_NE(Convert(), nullptr);
    const std::vector<CFrame*> frames = Frames(doc->frameList);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0]->m_nType, CFrame::kTable);
    const auto* table = static_cast<const CBTable*>(frames[0]->m_pContent);
    ASSERT_EQ(table->getRowNum(), 2);
    const CBCell* first = table->getFirstCell();
    ASSERT_NE(first, nullptr);
    const CBCell* right = table->getNthCellList(0)->getCellOfCol(1);
    ASSERT_NE(right, nullptr);
    const CBCell* below = table->getNthCellList(1)->getFirstCell();
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(first->m_pen.lines[CCellPen::kBottom].width, 40);
    EXPECT_EQ(first->m_pen.lines[CCellPen::kLeft].width, 40);
    EXPECT_NE(right->m_pen.lines[CCellPen::kBottom].width, 40) << "right of the rule's end";
    EXPECT_NE(below->m_pen.lines[CCellPen::kLeft].width, 40) << "below the line's end";
}

TEST_F(SlideConversion, AFreeFormTakesItsGeometryAndTheShapeLetsItGo)
{
    QbShape* form = Shape(0, BRect(1000, 1000, 3000, 3000));
    auto* rect = KDWNew<BRect>(0, 0, 21600, 21600);
    auto* vertices = KDWNew<BArray<_tagShapeVertices>>();
    ASSERT_NE(vertices->Add(_tagShapeVertices{0, 10, 0, 20}), nullptr);
    ASSERT_NE(vertices->Add(_tagShapeVertices{1, 3, 0, 40}), nullptr);
    form->geometry.Add(_tagShapeProperty{1, reinterpret_cast<intptr_t>(rect)});
    form->geometry.Add(_tagShapeProperty{3, reinterpret_cast<intptr_t>(vertices)});
    form->geometry.Add(_tagShapeProperty{5, 7});
    ASSERT_NE(Convert(), nullptr);
    const CShape* object = Frames(doc->frameList).at(0)->getShape();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->shapeType, 100) << "a free form";
    ASSERT_EQ(object->geometryAtts.count(), 3u);
    const auto* box = static_cast<const int32_t*>(object->geometryAtts[0].data);
    EXPECT_EQ(box[2], 21600);
    const auto* points = static_cast<const BArray<shape_geometry::_tagShapeVertices>*>(object->geometryAtts[1].data);
    ASSERT_EQ(points->count(), 2u);
    EXPECT_EQ((*points)[1].x.kind, 1);
    EXPECT_EQ((*points)[1].y.value, 40);
    EXPECT_EQ(*static_cast<const int32_t*>(object->geometryAtts[2].data), 7);
    EXPECT_EQ(form->geometry.count(), 0u) << "the shape's list emptied";
}

TEST_F(SlideConversion, AFieldsLoneStarGivesNoFrameOnASlideButOnAMaster)
{
    const int32_t att = Att(18);
    TextShape({Paragraph(u"*", att)});
    ASSERT_NE(Convert(), nullptr);
    EXPECT_TRUE(Frames(doc->frameList).empty());
    slide->masterFlag = 1;
    ASSERT_NE(Convert(), nullptr);
    EXPECT_EQ(Frames(doc->masterFrameList).size(), 1u);
}

TEST_F(SlideConversion, TextTakesItsSizesStylesAndSpacing)
{
    const int32_t big = Att(18);
    const int32_t none = Att(0);
    slides->atts.Get(big).bold = 1;
    slides->atts.Get(big).italic = 1;
    QbTextLine* single = Paragraph(u"Big\r", big);
    single->lineSpacing = 100;
    single->spaceBefore = 83;
    QbTextLine* exact = Paragraph(u"Exact", big);
    exact->lineSpacing = 24;
    exact->lineSpacingInPoints = 1;
    QbTextLine* zero = Paragraph(u"zero", none);
    zero->lineSpacing = 100;
    TextShape({single, exact, zero});
    ASSERT_NE(Convert(), nullptr);
    const std::vector<CFrame*> frames = Frames(doc->frameList);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0]->m_nType, CFrame::kTextBox);
    const CLine* first = frames[0]->getFirstLine();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Codes(first), u"Big\n") << "a carriage return ends the paragraph";
    EXPECT_EQ(AttOf(first, 0).hanSize, 360);
    EXPECT_EQ(AttOf(first, 0).styleBits & (CTextAtt::kBold | CTextAtt::kItalic), CTextAtt::kBold | CTextAtt::kItalic);
    EXPECT_EQ(FaceOf(AttOf(first, 0).hanFontId), u"Arial");
    EXPECT_EQ(ParaOf(first).lineSpaceKind, CParaAtt::kPercent);
    EXPECT_DOUBLE_EQ(ParaOf(first).lineSpace, 100.0 * 100 / 83 - 5);
    EXPECT_EQ(ParaOf(first).spaceBefore, 18 * 20) << "83 per cent of a line is the largest size";
    const CLine* second = first->getNextInFrame();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Codes(second), u"Exact\n") << "a paragraph without its own end gets one";
    EXPECT_EQ(ParaOf(second).lineSpaceKind, CParaAtt::kFixed);
    EXPECT_DOUBLE_EQ(ParaOf(second).lineSpace, 120) << "24 points over 18-point text";
    const CLine* third = second->getNextInFrame();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(AttOf(third, 0).hanSize, 200) << "a size of 0 is 10-point text";
    EXPECT_DOUBLE_EQ(ParaOf(third).lineSpace, 100.0 * 100 / 83 - 5) << "no size to divide by: the default size";
}

TEST_F(SlideConversion, BulletsAndNumbersStandBeforeTheirLines)
{
    const int32_t att = Att(20, "Liberation Serif");
    QbTextLine* bulleted = Paragraph(u"Item", att);
    auto* bullet = new QbBullet();
    bullet->ch = 0xF0B7;
    bullet->fontName = BString("Arial");
    bulleted->setBullet(bullet);
    QbTextLine* numbered = Paragraph(u"First", att);
    numbered->setNumber(new QbNumber(2, 0, 0, 0, 100, 1));
    QbTextLine* dotted = Paragraph(u"Second", att);
    dotted->setNumber(new QbNumber(1, 0, 0, 0, 100, 2));
    TextShape({bulleted, numbered, dotted});
    ASSERT_NE(Convert(), nullptr);
    const CLine* first = Frames(doc->frameList)[0]->getFirstLine();
    EXPECT_EQ(Codes(first), std::u16string(u"\u00B7\tItem\n")) << "a symbol bullet by its low byte, then a tab";
    EXPECT_EQ(SubTypes(first)[0], 8);
    EXPECT_EQ(SubTypes(first)[1], 8);
    EXPECT_EQ(SubTypes(first)[2], 0);
    EXPECT_EQ(FaceOf(AttOf(first, 0).hanFontId), u"Liberation Serif") << "an Arial bullet takes the text's font";
    ASSERT_GT(first->m_nBulletID, 0);
    const CBullet* definition = doc->bulletArray.getAttr(first->m_nBulletID - 1);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->levelCount, 1);
    EXPECT_TRUE(definition->isBulletType());

    const CLine* second = first->getNextInFrame();
    EXPECT_EQ(Codes(second), u"1) \tFirst\n");
    const CBullet* numbering = doc->bulletArray.getAttr(second->m_nBulletID - 1);
    ASSERT_NE(numbering, nullptr);
    EXPECT_EQ(numbering->levelCount, 9);
    EXPECT_EQ(numbering->getBulletItem(0)->getBackStr(), BString(") "));
    const CLine* third = second->getNextInFrame();
    EXPECT_EQ(Codes(third), u"2. \tSecond\n");
    EXPECT_EQ(third->m_nBulletNum, 2);
    EXPECT_EQ(doc->bulletArray.getAttr(third->m_nBulletID - 1)->getBulletItem(0)->getBackStr(), BString(". "));
    EXPECT_NE(second->m_nBulletID, third->m_nBulletID) << "another suffix, another definition";
}

TEST_F(SlideConversion, AHyperlinkIsAFieldOverItsCharacters)
{
    const int32_t att = Att(18);
    QbTextLine* line = Paragraph(u"Click here", att);
    line->hyperlinks.push_back(QbTextHyperlink{BString("http://example.org/"), 0, 5});
    QbTextLine* empty = Paragraph(u"None", att);
    empty->hyperlinks.push_back(QbTextHyperlink{BString(), 0, 4});
    TextShape({line, empty});
    const uint32_t fieldsBefore = doc->fieldArray.count();
    ASSERT_NE(Convert(), nullptr);
    const CLine* first = Frames(doc->frameList)[0]->getFirstLine();
    const std::u16string codes = Codes(first);
    ASSERT_EQ(codes.size(), 13u);
    EXPECT_EQ(codes.substr(1, 5), u"Click");
    EXPECT_EQ(codes.substr(7), u" here\n");
    const std::vector<int> kinds = SubTypes(first);
    EXPECT_EQ(kinds[0], 193);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(kinds[static_cast<size_t>(i)], 196);
    }
    EXPECT_EQ(kinds[6], 194);
    EXPECT_EQ(first->getCharSet(0)->getLinkType(), CCharSet::kField);
    ASSERT_EQ(doc->fieldArray.count(), fieldsBefore + 1) << "one field; a link without a target makes none";
    const auto* field = static_cast<const CFieldHyper*>(doc->fieldArray.getField(first->getCharSet(0)->code));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->kind, CField::kHyperlink);
    EXPECT_EQ(field->linkType, CFieldHyper::kAddress);
    EXPECT_EQ(field->getTarget(), BString("http://example.org/"));
    EXPECT_EQ(field->getDispText(), BString("Click"));
    EXPECT_EQ(Codes(first->getNextInFrame()), u"None\n");
}

TEST_F(SlideConversion, TabsAddStopsAtTheirRunningPositionUpToTen)
{
    const int32_t att = Att(18);
    QbTextLine* line = Paragraph(u"a\tb\t\tc\t\t\t\t\t\t\t\t\t", att);
    for (int i = 0; i < line->length(); ++i) {
        line->text(i).width = 360;
    }
    TextShape({line});
    ASSERT_NE(Convert(), nullptr);
    const CParaAtt& para = ParaOf(Frames(doc->frameList)[0]->getFirstLine());
    ASSERT_EQ(para.getTabCount(), 10) << "twelve tabs, ten stops";
    EXPECT_EQ(para.tabPos[0], 720) << "the tab's own width counts";
    EXPECT_EQ(para.tabPos[1], 1440);
}

TEST_F(SlideConversion, AMastersSlideNumberFieldHoldsTheLivePageNumber)
{
    slide->masterFlag = 1;
    const int32_t att = Att(12);
    QbShape* field = TextShape({Paragraph(u"<#>", att), Paragraph(u"x", att)});
    field->headerFooterKind = 3;
    field->ooxml = 1;
    ASSERT_NE(Convert(), nullptr);
    const std::vector<CFrame*> frames = Frames(doc->masterFrameList);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->m_nType, CFrame::kFooter);
    const CLine* first = frames[0]->getFirstLine();
    EXPECT_EQ(Codes(first), u"\u0084\n");
    EXPECT_TRUE(first->getCharSet(0)->isPageNumLink());
    EXPECT_EQ(Codes(first->getNextInFrame()), u"\u0084\n") << "one page number a paragraph";
    EXPECT_EQ(frames[0]->m_flags[2] & 0x08, 0) << "shown";

    Renew();
    slide->masterFlag = 1;
    TextShape({Paragraph(u"<#>", Att(12))})->headerFooterKind = 3;
    ASSERT_NE(Convert(), nullptr);
    EXPECT_NE(Frames(doc->masterFrameList)[0]->m_flags[2] & 0x08, 0) << "a PowerPoint 97 master's field is not shown";
}

TEST_F(SlideConversion, NotesBecomeTheSlidesNotesFrameWithoutBullets)
{
    slides->NewSlides();
    QbSlide* notes = slides->NotesSlide();
    ASSERT_EQ(notes->getNewShape(notes->shapes, 1), 1);
    QbShape* body = notes->currentShape;
    body->placeholderType = 12;
    body->OnNewTextBox(1);
    QbTextLine* said = Paragraph(u"Say this", Att(12));
    said->setBullet(new QbBullet());
    body->setTextLine(said);
    ASSERT_EQ(notes->getNewShape(notes->shapes, 1), 1);
    notes->currentShape->placeholderType = 12;
    notes->currentShape->OnNewTextBox(1);
    notes->currentShape->setTextLine(Paragraph(u"*", Att(12)));
    notes->slideId = 300;
    CPage* page = Convert();
    ASSERT_NE(page, nullptr);
    const CFrame* frame = page->getPPTNoteFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Codes(frame->getFirstLine()), u"Say this\n");
    EXPECT_EQ(Frames(*page->m_pSpecialList).size(), 1u) << "a lone star gives no notes frame";
    EXPECT_EQ(page->m_nNotesId, 300);
}

TEST_F(SlideConversion, ATextlessPlaceholderEndsInAParagraphMarkOfItsSize)
{
    QbShape* title = Shape(1, BRect(1000, 1000, 9000, 2000));
    title->isPlaceholder = 1;
    title->placeholderType = 13;
    title->OnNewTextBox(1);
    Shape(20, BRect(0, 5000, 9000, 5000));
    ASSERT_NE(Convert(), nullptr);
    const std::vector<CFrame*> frames = Frames(doc->frameList);
    ASSERT_EQ(frames.size(), 2u);
    const CLine* mark = frames[0]->getFirstLine();
    EXPECT_EQ(Codes(mark), u"\n");
    EXPECT_EQ(AttOf(mark, 0).hanSize, 880);
    EXPECT_EQ(ParaOf(mark).alignment(), 2) << "a title is centred";
    EXPECT_EQ(frames[0]->m_nPlaceholder, 13);
    EXPECT_EQ(frames[1]->getFirstLine()->getCharNum(), 0) << "a line takes no text";
}

TEST(SlideConversionTables, GradientsAndPlaceholdersMapByTheirTables)
{
    struct Gradient {
        uint16_t type;
        int16_t variant;
        int32_t style;
    };
    for (const Gradient& g : {Gradient{1, 1, 2}, Gradient{1, 4, 7}, Gradient{2, 2, 1}, Gradient{3, 3, 12},
                              Gradient{4, 1, 11}, Gradient{4, 2, 10}, Gradient{5, 4, 19}, Gradient{6, 1, 25},
                              Gradient{6, 2, 24}, Gradient{6, 3, -1}, Gradient{7, 1, -1}, Gradient{1, 5, -1}}) {
        QbFillStyle fill;
        fill.kind = kQbFillGradient;
        fill.gradientType = g.type;
        fill.gradientVariant = g.variant;
        CBrushObj brush;
        QbSlide::setGradientAttribute(brush, fill);
        EXPECT_EQ(brush.m_nFillType, CBrushObj::kFillGradient);
        EXPECT_EQ(brush.m_nGradient, g.style) << g.type << "/" << g.variant;
    }
    struct Placeholder {
        int type;
        int master;
        int slide;
    };
    for (const Placeholder& p : {Placeholder{0, 2, 19}, Placeholder{1, 2, 14}, Placeholder{2, 23, 23},
                                 Placeholder{4, 3, 15}, Placeholder{6, 7, 0}, Placeholder{12, 5, 11},
                                 Placeholder{13, 8, 8}, Placeholder{16, 1, 13}, Placeholder{17, 0, 0}}) {
        EXPECT_EQ(QbSlide::getPPTPlaceHolderType(p.type, true), p.master) << p.type;
        EXPECT_EQ(QbSlide::getPPTPlaceHolderType(p.type, false), p.slide) << p.type;
    }
    EXPECT_STREQ(QbShape::getBulletBackStr(2), ") ");
    EXPECT_STREQ(QbShape::getBulletBackStr(1), ". ");
    EXPECT_STREQ(QbShape::getBulletBackStr(8), " ");
    EXPECT_EQ(QbShape::getNumType(4), 3);
    EXPECT_EQ(QbShape::getNumType(0), 0);
    EXPECT_EQ(QbShape::getNumType(12), 0);
}

}  // namespace
