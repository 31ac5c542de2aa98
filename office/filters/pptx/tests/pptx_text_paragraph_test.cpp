// The text-box settings of PPTX body properties applied in their order, the numbering of
// auto-numbered paragraphs, and the paragraph records with their bullets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ppt/qbshape.h"
#include "pptx/pptx_text_paragraph.h"
#include "pptx_model_fixture.h"

namespace {

using pptx_testing::MakeTextStyle;
using pptx_testing::PptxModelTest;

using TextParagraph = PptxModelTest;

// The record's anchor codes: 2 b, 3 ctr, 4 dist, 5 just, 6 t; 0 not given.
std::unique_ptr<BCOfficeXTextBodyProp> Body(uint8_t anchor, uint8_t anchorCtr = 255)
{
    auto body = std::make_unique<BCOfficeXTextBodyProp>(nullptr);
    body->anchor = anchor;
    body->anchorCtr = anchorCtr;
    return body;
}

TEST_F(TextParagraph, AnchorsAreTheDrawingAnchorsWithTheirCentredForms)
{
    const struct {
        uint8_t anchor;
        uint8_t anchorCtr;
        uint32_t before;
        uint32_t after;
    } rows[] = {
        {6, 255, 2, 0}, {6, 1, 0, 3},   {3, 0, 0, 1}, {3, 1, 0, 4}, {2, 255, 0, 2}, {2, 1, 0, 5}, {4, 1, 0, 1},
        {5, 255, 2, 1}, {0, 255, 2, 2}, {0, 1, 2, 5}, {0, 0, 5, 2}, {0, 1, 7, 9},   {0, 0, 8, 6},
    };
    for (const auto& row : rows) {
        PptxBodyState state;
        state.anchor = row.before;
        getTextProperty(Body(row.anchor, row.anchorCtr).get(), state, false);
        EXPECT_EQ(state.anchor, row.after) << int{row.anchor} << " " << int{row.anchorCtr} << " from " << row.before;
    }
}

TEST_F(TextParagraph, BodiesApplyInOrderAndACentredTitleStaysMiddle)
{
    auto master = Body(6);
    master->vert = 5;  // vert
    master->autofit = 2;
    master->lIns = 10;
    auto layout = Body(0);
    layout->wrap = 0;
    layout->lIns = 20;
    auto own = Body(2);
    own->vert = 3;  // horz
    own->lIns = 30;
    PptxBodyState state;
    for (const BCOfficeXTextBodyProp* body : {master.get(), layout.get(), own.get()}) {
        getTextProperty(body, state, false);
    }
    EXPECT_EQ(state.vertical, 0);
    EXPECT_EQ(state.autofit, 2);
    EXPECT_EQ(state.wrap, 1) << "each applied body gives its wrapping";
    EXPECT_EQ(state.anchor, 2u);
    EXPECT_EQ(state.insets[0], 30);

    PptxBodyState title;
    getTextProperty(own.get(), title, true);
    EXPECT_EQ(title.anchor, 1u);
    getTextProperty(Body(6, 1).get(), title, true);
    EXPECT_EQ(title.anchor, 4u);
    getTextProperty(nullptr, title, true);
    EXPECT_EQ(title.anchor, 4u) << "no body, no change";

    QbShape shape;
    PptxSetTextBoxProperties(shape, state);
    ASSERT_NE(shape.textBox, nullptr);
    EXPECT_EQ(shape.textBox->wordWrap, 1);
    EXPECT_EQ(shape.textBox->anchor, 3) << "the box keeps the anchor + 1";
    EXPECT_EQ(shape.textBox->insetLeft, 30);
    EXPECT_EQ(shape.textBox->insetBottom, 72);
}

TEST_F(TextParagraph, NumbersRunPerLevelAndResumeAtAShallowerOne)
{
    PptxNumbering numbering;
    const int arabic = FennikOfficeXGetBulletAutonum("arabicPeriod");
    const int roman = FennikOfficeXGetBulletAutonum("romanUcPeriod");
    const struct {
        int level;
        int scheme;
        int32_t startAt;
        int32_t number;
    } rows[] = {
        {0, arabic, 1, 1}, {0, arabic, 1, 2}, {0, arabic, 1, 3}, {1, arabic, 1, 1}, {0, arabic, 1, 4},
        {0, roman, 1, 1},  {0, roman, 5, 6},  {1, roman, 1, 1},  {1, roman, 1, 2},  {2, roman, 1, 1},
        {1, roman, 1, 3},  {-4, roman, 1, 3}, {99, roman, 1, 1},
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        EXPECT_EQ(numbering.Next(rows[i].level, rows[i].scheme, rows[i].startAt), rows[i].number) << "row " << i;
    }
}

TEST_F(TextParagraph, WingdingsBulletsDropTheirPrivateUsePage)
{
    EXPECT_EQ(PptxBulletCharacter(0xF0A7, BString("Wingdings")), 0x00A7);
    EXPECT_EQ(PptxBulletCharacter(0xF0A7, BString("Wingdings 2")), 0x00A7);
    EXPECT_EQ(PptxBulletCharacter(0xF0A7, BString("Wingdings 3")), 0x00A7);
    EXPECT_EQ(PptxBulletCharacter(0xF0A7, BString("Arial")), 0xF0A7);
    EXPECT_EQ(PptxBulletCharacter(0xF100, BString("Wingdings")), 0xF100);
    EXPECT_EQ(PptxBulletCharacter(0x2022, BString("Wingdings")), 0x2022);
}

TEST_F(TextParagraph, ParagraphRecordsCarryOffsetsSpacingAndTheirBullet)
{
    auto body = MakeTextStyle(
        "<a:lstStyle><a:lvl1pPr marL='342900' indent='-342900' algn='just'><a:lnSpc><a:spcPct val='90000'/>"
        "</a:lnSpc><a:buFont typeface='Wingdings'/><a:buChar char='&#xF0A7;'/></a:lvl1pPr>"
        "<a:lvl2pPr><a:buAutoNum type='alphaLcParenR' startAt='3'/></a:lvl2pPr></a:lstStyle>");
    PptxNumbering numbering;
    const PptxParagraphContext context{{}, -1, true, &numbering};

    PptxParagraphSources first;
    changeTextProperty(kPptxTextBody, 0, PptxMasterTextStyles{nullptr, body.get(), nullptr}, nullptr, nullptr, first);
    const PptxParagraph bulleted = PptxParagraphLevel(kPptxTextBody, 0, first, context);
    EXPECT_EQ(bulleted.level.textOffset, 540);
    EXPECT_EQ(bulleted.level.bulletOffset, 0);
    EXPECT_EQ(bulleted.level.alignment, 3);
    EXPECT_EQ(bulleted.level.lineSpacing, 90);
    EXPECT_EQ(bulleted.level.lineSpacingAbsolute, 0);
    EXPECT_EQ(bulleted.level.bulletOn, 1);
    EXPECT_EQ(bulleted.level.numberingOn, 0);
    EXPECT_EQ(bulleted.level.bulletChar, 0x00A7);
    EXPECT_EQ(bulleted.bulletFontName, BString("Wingdings"));

    PptxParagraphSources second;
    changeTextProperty(kPptxTextBody, 1, PptxMasterTextStyles{nullptr, body.get(), nullptr}, nullptr, nullptr, second);
    for (const uint32_t number : {3u, 4u}) {
        const PptxParagraph numbered = PptxParagraphLevel(kPptxTextBody, 1, second, context);
        EXPECT_EQ(numbered.level.bulletOn, 1);
        EXPECT_EQ(numbered.level.numberingOn, 1);
        EXPECT_EQ(numbered.level.numberingType, 6);
        EXPECT_EQ(numbered.level.startNumber, number);
    }

    PptxParagraphSources plain;
    const PptxParagraph none = PptxParagraphLevel(kPptxTextOther, 0, plain, context);
    EXPECT_EQ(none.level.bulletOn, 0);
    EXPECT_EQ(none.level.lineSpacing, 100);
    EXPECT_EQ(none.level.defaultTab, 1440);
    EXPECT_EQ(none.level.alignment, 0);
}

}  // namespace
