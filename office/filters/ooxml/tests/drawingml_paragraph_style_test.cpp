// Paragraph styles: attributes in twips, spacing and tab stops, bullets of each kind, the
// level styles of a list style, and the line-spacing answers of the layout.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_paragraph_style.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::ParseInto;
using ooxml_testing::Utf8;

using DrawingmlParagraphStyleTest = OoxmlTest;

std::unique_ptr<BCOfficeXParagraphStyle> Style(const std::string& xml)
{
    return ooxml_testing::MadeBy(FennikOfficeXMakeParagraphStyle, xml);
}

TEST_F(DrawingmlParagraphStyleTest, AttributesTakeTheirFields)
{
    struct Row {
        const char* xml;
        int marL, indent, marR, defTabSz, algn, fontAlgn, lvl, rtl, eaLnBrk, hangingPunct;
    };
    const Row rows[] = {
        {"<a:pPr/>", -1, -1, -1, -1, 0, 0, -1, 255, 1, 0},
        {"<a:pPr marL='342900' indent='-342900' marR='342900'/>", 540, -540, 342900, -1, 0, 0, -1, 255, 1, 0},
        {"<a:pPr defTabSz='914400' algn='ctr' fontAlgn='base' lvl='2' rtl='1' eaLnBrk='0' hangingPunct='1'/>", -1, -1,
         -1, 1440, 1, 3, 2, 1, 0, 1},
        {"<a:pPr algn='thaiDist' fontAlgn='t'/>", -1, -1, -1, -1, 7, 5, -1, 255, 1, 0},
        {"<a:pPr algn='r' fontAlgn='auto' marL='1'/>", 0, -1, -1, -1, 6, 1, -1, 255, 1, 0},
        {"<a:pPr marL='2147483647' indent='-2147483648'/>", 3381864, -3381864, -1, -1, 0, 0, -1, 255, 1, 0},
    };
    for (const Row& row : rows) {
        const auto style = Style(row.xml);
        EXPECT_EQ(style->marL, row.marL) << row.xml;
        EXPECT_EQ(style->indent, row.indent) << row.xml;
        EXPECT_EQ(style->marR, row.marR) << row.xml;
        EXPECT_EQ(style->defTabSz, row.defTabSz) << row.xml;
        EXPECT_EQ(style->algn, row.algn) << row.xml;
        EXPECT_EQ(style->fontAlgn, row.fontAlgn) << row.xml;
        EXPECT_EQ(style->lvl, row.lvl) << row.xml;
        EXPECT_EQ(style->rtl, row.rtl) << row.xml;
        EXPECT_EQ(style->eaLnBrk, row.eaLnBrk) << row.xml;
        EXPECT_EQ(style->hangingPunct, row.hangingPunct) << row.xml;
    }
}

TEST_F(DrawingmlParagraphStyleTest, CodeTables)
{
    struct Row {
        const char* name;
        int text, font, scheme;
    };
    const Row rows[] = {
        {"ctr", 1, 4, 41},
        {"dist", 2, 5, 41},
        {"just", 3, 5, 41},
        {"justLow", 4, 5, 41},
        {"l", 5, 5, 41},
        {"b", 7, 2, 41},
        {"alphaLcParenBoth", 7, 5, 1},
        {"arabicPeriod", 7, 5, 13},
        {"thaiNumParenR", 7, 5, 40},
        {"thaiNumPeriod", 7, 5, 41},
        {"ArabicPeriod", 7, 5, 41},
        {"romanUcPeriod", 7, 5, 35},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FennikOfficeXGetTextAlign(row.name), row.text) << row.name;
        EXPECT_EQ(FennikOfficeXGetFontAlign(row.name), row.font) << row.name;
        EXPECT_EQ(FennikOfficeXGetBulletAutonum(row.name), row.scheme) << row.name;
    }
    EXPECT_EQ(FennikOfficeXTextStyleLevel("lvl1pPr"), 0);
    EXPECT_EQ(FennikOfficeXTextStyleLevel("lvl9pPr"), 8);
    for (const char* other : {"lvl0pPr", "lvl10pPr", "lvl1pP", "defPPr", "lvl1pPrx", ""}) {
        EXPECT_EQ(FennikOfficeXTextStyleLevel(other), -1) << other;
    }
}

TEST_F(DrawingmlParagraphStyleTest, SpacingAndTabs)
{
    const auto style = Style(
        "<a:pPr><a:lnSpc><a:spcPct val='90000'/></a:lnSpc><a:spcBef><a:spcPts val='600'/></a:spcBef>"
        "<a:spcAft><a:odd/></a:spcAft><a:tabLst><a:tab pos='914400' algn='ctr'/><a:tab pos='457200'/>"
        "<a:tab algn='r'/><a:tab algn='dec'/><a:tab algn='odd'/><a:spcPct val='5000'/></a:tabLst></a:pPr>");
    FennikOfficeXLineSpace spacing;
    ASSERT_EQ(style->GetLineSpace(0, spacing), 1);
    EXPECT_EQ(spacing.kind, 1);
    EXPECT_EQ(spacing.value, 90);
    EXPECT_EQ(GetLineSpaceHeight(240, spacing), 216);
    ASSERT_EQ(style->GetLineSpace(1, spacing), 1);
    EXPECT_EQ(spacing.kind, 0);
    EXPECT_EQ(spacing.value, 6);
    EXPECT_EQ(GetLineSpaceHeight(240, spacing), 120);
    ASSERT_EQ(style->GetLineSpace(2, spacing), 1);
    EXPECT_EQ(spacing.kind, 0) << "any other element: zero points";
    EXPECT_EQ(spacing.value, 0);
    spacing = {7, 7};
    EXPECT_EQ(style->GetLineSpace(3, spacing), 0);
    EXPECT_EQ(spacing.kind, 7) << "nothing copied";
    ASSERT_EQ(style->tabs.size(), 5u) << "a spacing below the tab list stores nothing";
    const int alignments[] = {0, 2, 3, 1, 3};
    const int positions[] = {1440, 720, 0, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(style->tabs[i].alignment, alignments[i]) << i;
        EXPECT_EQ(style->tabs[i].position, positions[i]) << i;
    }
    EXPECT_EQ(style->lnSpc.value, 90) << "the tab list's spacing child changed nothing";
    // The layout's product is 32-bit: a huge height wraps, it does not trap.
    EXPECT_EQ(GetLineSpaceHeight(INT32_MAX, {1, 2}), static_cast<int32_t>(static_cast<int32_t>(0xFFFFFFFEu) / 100.0));
}

TEST_F(DrawingmlParagraphStyleTest, BulletsTakeTheKindWrittenLast)
{
    const auto numbered = Style(
        "<a:pPr><a:buClr><a:srgbClr val='FF0000'/></a:buClr><a:buAutoNum type='arabicPeriod' startAt='3'/></a:pPr>");
    ASSERT_NE(numbered->bullet, nullptr);
    EXPECT_EQ(numbered->bullet->type, OfficeXBullet::kAutoNumbered);
    EXPECT_EQ(numbered->bullet->scheme, 13);
    EXPECT_EQ(numbered->bullet->startAt, 3);
    ASSERT_NE(numbered->bullet->color, nullptr);
    uint8_t r = 0, g = 0, b = 0;
    EXPECT_EQ(numbered->bullet->color->GetColor(r, g, b, nullptr, nullptr), 1);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);

    const auto character = Style(
        "<a:pPr><a:buFont typeface='Wingdings'/><a:buSzPct val='75000'/>"
        "<a:buSzPts val='1200'/><a:buChar char='&#xA7;x'/></a:pPr>");
    ASSERT_NE(character->bullet, nullptr);
    EXPECT_EQ(character->bullet->type, OfficeXBullet::kCharacter);
    EXPECT_EQ(character->bullet->character, 0xA7);
    EXPECT_EQ(Utf8(character->bullet->fontName), "Wingdings");
    EXPECT_EQ(character->bullet->sizePercent, 75);
    EXPECT_EQ(character->bullet->sizePoints, 12);

    const auto flags = Style("<a:pPr><a:buClrTx/><a:buSzPts val='1200'/><a:buSzTx/><a:buFontTx/><a:buNone/></a:pPr>");
    EXPECT_EQ(flags->bullet->followTextColor, 1);
    EXPECT_EQ(flags->bullet->followTextFont, 1);
    EXPECT_EQ(flags->bullet->sizePoints, -1);
    EXPECT_EQ(flags->bullet->none, 1);
    EXPECT_EQ(flags->bullet->startAt, 1);

    const auto picture = Style("<a:pPr><a:buBlip><a:blip r:embed='rId7'/></a:buBlip></a:pPr>");
    ASSERT_NE(picture->bullet, nullptr);
    EXPECT_EQ(picture->bullet->type, OfficeXBullet::kPicture);
    ASSERT_NE(picture->bullet->picture, nullptr);
    EXPECT_EQ(picture->bullet->picture->relationshipId, "rId7");
    EXPECT_EQ(picture->bullet->color, nullptr);

    // A colour after a picture bullet finds no colour holder and is dropped; a picture after
    // a character bullet finds no picture.
    const auto mixed = Style(
        "<a:pPr><a:buBlip><a:blip r:embed='rId7'/></a:buBlip>"
        "<a:buClr><a:srgbClr val='FF0000'/></a:buClr></a:pPr>");
    EXPECT_EQ(mixed->bullet->type, OfficeXBullet::kCharacter);
    EXPECT_EQ(mixed->bullet->color, nullptr);
    const auto late = Style("<a:pPr><a:buChar char='*'/><a:buBlip><a:blip r:embed='rId7'/></a:buBlip></a:pPr>");
    EXPECT_EQ(late->bullet->type, OfficeXBullet::kPicture);
    EXPECT_EQ(late->bullet->picture, nullptr);
}

TEST_F(DrawingmlParagraphStyleTest, DefaultRunPropertiesAndSharedBullets)
{
    const auto style = Style(
        "<a:pPr><a:defRPr sz='1000'/><a:defRPr sz='2400' b='1'><a:latin typeface='X'/>"
        "</a:defRPr><a:extLst><a:buNone/></a:extLst></a:pPr>");
    ASSERT_NE(style->defRPr, nullptr);
    EXPECT_EQ(style->defRPr->size, 24);
    EXPECT_EQ(style->defRPr->bold, 1);
    EXPECT_EQ(style->bullet, nullptr) << "the extension list is skipped whole";

    OfficeXBullet shared(nullptr, OfficeXBullet::kCharacter);
    {
        BCOfficeXParagraphStyle borrower(nullptr);
        borrower.bullet = &shared;
        borrower.flags = BCOfficeXParagraphStyle::kSharedBullet;
    }
    EXPECT_EQ(shared.type, OfficeXBullet::kCharacter);
}

TEST_F(DrawingmlParagraphStyleTest, TextStylesAnswerFromDefPPrOrTheLevel)
{
    BCOfficeXTextStyle withDefault(nullptr);
    ooxml_testing::Into intoDefault(&withDefault);
    ASSERT_EQ(ParseInto("<a:lstStyle><a:defPPr><a:lnSpc><a:spcPct val='80000'/></a:lnSpc></a:defPPr>"
                        "<a:lvl3pPr><a:spcBef><a:spcPts val='1200'/></a:spcBef></a:lvl3pPr><a:odd/></a:lstStyle>",
                        &intoDefault),
              1);
    ASSERT_NE(withDefault.defPPr, nullptr);
    ASSERT_NE(withDefault.levels[2], nullptr);
    FennikOfficeXLineSpace spacing{0, 5};
    EXPECT_EQ(withDefault.GetLineSpace(2, 1, spacing), 1);
    EXPECT_EQ(spacing.kind, 255) << "defPPr answers even what it does not give";
    EXPECT_EQ(spacing.value, -1);

    BCOfficeXTextStyle levelsOnly(nullptr);
    ooxml_testing::Into into(&levelsOnly);
    ASSERT_EQ(ParseInto("<a:lstStyle><a:lvl1pPr><a:lnSpc><a:spcPts val='1800'/></a:lnSpc></a:lvl1pPr>"
                        "<a:lvl9pPr algn='r'/></a:lstStyle>",
                        &into),
              1);
    spacing = {0, 5};
    EXPECT_EQ(levelsOnly.GetLineSpace(2, 0, spacing), 1);
    EXPECT_EQ(spacing.value, 5) << "no third level: untouched";
    EXPECT_EQ(levelsOnly.GetLineSpace(-4, 0, spacing), 1);
    EXPECT_EQ(spacing.value, 18) << "a negative level is the first";
    EXPECT_EQ(levelsOnly.GetLineSpace(40, 0, spacing), 1) << "past the ninth: untouched";
    EXPECT_EQ(levelsOnly.levels[8]->algn, 6);
}

}  // namespace
