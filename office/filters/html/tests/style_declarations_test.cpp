// Declaration blocks of rules into document styles, and of style attributes into the
// element's own attributes: what counts, what a style cannot hold, fonts, word spacing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base_fixture.h"
#include "html/html_element_style.h"
#include "html/html_page.h"
#include "html/html_style_border.h"
#include "html/html_style_item.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"

namespace {

class HtmlDeclarations : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        base_testing::EngineBase::SetUp();
        doc = std::make_unique<FennikDoc>();
        page = std::make_unique<CHtmlPage>();
        arial = doc->fontArray.getFontID("Arial");
        styles = doc->styleAttArray.count();
    }
    void TearDown() override
    {
        page.reset();
        doc.reset();
        theDOvizDoc = nullptr;  // the document made itself the current one
        base_testing::EngineBase::TearDown();
    }
    // The page's items after one sheet.
    CHtmlStyleItem* Rule(const std::string& sheet, int index = 0)
    {
        CHtmlStyleSheet::StyleParse_Head(doc.get(), page.get(), sheet.c_str());
        return page->m_styleItems.GetAt(index);
    }
    const CStyleAtt* StyleOf(const CHtmlStyleItem* item) const
    {
        return item != nullptr && item->m_nStyleId != 0 ? doc->styleAttArray.getAttr(item->m_nStyleId) : nullptr;
    }

    std::unique_ptr<FennikDoc> doc;
    std::unique_ptr<CHtmlPage> page;  // on the engine's heap, freed before it
    int arial = 0;
    uint32_t styles = 0;
};

TEST_F(HtmlDeclarations, WhatMakesARuleProduceAStyle)
{
    struct Case {
        const char* declarations;
        bool style;
    };
    const Case cases[] = {
        {"font-weight: bolder", false},
        {"font-weight: 600", true},
        {"font-weight: lighter", false},
        {"color: nocolour", false},
        {"color: red", true},
        {"display: none", false},
        {"padding: 3px", false},
        {"border: 1px solid", false},
        {"border-width: 1px", true},
        {"direction: up", false},
        {"direction: RTL", true},
        {"font-style: normal", false},
        {"text-decoration: blink", true},
        {"text-align: bogus", false},
        {"text-align: right", true},
        {"unknown: 3", false},
        {"color", false},
        {"color: ", false},
        {"word-spacing: 2px", true},
        {"word-spacing: auto", false},
        {"font-family: NoSuchFace", false},
        {"font-family: Arial", true},
        {"background: url(x) #fff", true},
        {"background: url(x)", false},
    };
    for (const Case& c : cases) {
        CHtmlPage fresh;
        const uint32_t before = doc->styleAttArray.count();
        CHtmlStyleSheet::StyleParse_Head(doc.get(), &fresh,
                                         (".c" + std::to_string(&c - cases) + " {" + c.declarations + "}").c_str());
        CHtmlStyleItem* item = fresh.m_styleItems.GetAt(0);
        ASSERT_NE(item, nullptr) << c.declarations;
        EXPECT_EQ(item->m_nStyleId != 0, c.style) << c.declarations;
        EXPECT_EQ(doc->styleAttArray.count(), before + (c.style ? 1u : 0u))
            << c.declarations << ": a rule that produces nothing leaves no style behind";
    }
}

TEST_F(HtmlDeclarations, DeclarationsBecomeStyleValues)
{
    const CHtmlStyleItem* item = Rule(
        "p { font-weight: 600; font-style: oblique; color: #00ff00; text-decoration: underline;"
        " background-color: navy; text-align: center; text-indent: -10px; margin: 1pt 2pt;"
        " margin-top: 5pt; direction: rtl; border-style: dashed; border-color: red; border-width: 2px }");
    const CStyleAtt* style = StyleOf(item);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(std::string(style->name.latin1()), "p");
    EXPECT_EQ(style->nextStyleNo, style->styleNo);
    const CTextAtt& text = style->text.att;
    EXPECT_NE(text.styleBits & CTextAtt::kBold, 0);
    EXPECT_NE(text.styleBits & CTextAtt::kItalic, 0);
    EXPECT_NE(text.styleBits & CTextAtt::kUnderline, 0);
    EXPECT_EQ(text.textColor, 0x00FF00u);
    EXPECT_EQ(text.backColor, 0x800000u);
    EXPECT_EQ(text.backColorSet, 1);
    EXPECT_EQ(style->text.mask, 0x20u | 0x40u | 0x80u | 0x20000u | 0x40000u | 0x80000u);
    const CParaAtt& para = style->para.att;
    EXPECT_EQ(para.alignment(), 2);
    EXPECT_EQ(para.firstIndent, -150);
    EXPECT_EQ(para.spaceBefore, 100) << "margin-top comes later than the shorthand";
    EXPECT_EQ(para.spaceAfter, 20);
    EXPECT_EQ(para.leftIndent, 40);
    EXPECT_EQ(para.rightIndent, 40);
    EXPECT_TRUE(para.isRtl());
    EXPECT_EQ(para.border.lineColor, 0x0000FF);
    EXPECT_EQ(para.border.lineWidth, 30);
    EXPECT_STREQ(item->m_marginTop, "5pt");
    ASSERT_NE(item->m_pBorder, nullptr);
    EXPECT_EQ(item->m_pBorder->_getBorderTopStyle(), 2);
    EXPECT_EQ(item->m_pBorder->_getBorderTopWidth(), 30);
}

TEST_F(HtmlDeclarations, ValuesAStyleCannotHoldStayInTheItem)
{
    const CHtmlStyleItem* item = Rule(
        "div { display: block; float: RIGHT; font-size: 2em; letter-spacing: 3px; line-height: 150%;"
        " visibility: hidden; padding: 1px 2px; padding-top: 4px; padding-right: 5px; padding-bottom: 6px;"
        " padding-left: 7px; width: 50%; height: 20px; margin-bottom: -4px }");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_nDisplay, 1);
    EXPECT_EQ(item->m_nFloat, 1);
    EXPECT_EQ(item->m_fontSize.m_kind, kStyleLengthFontSize);
    EXPECT_EQ(item->m_letterSpacing.GetIntLength(240), 45);
    EXPECT_EQ(item->m_lineHeight.m_kind, kStyleLengthPercent);
    EXPECT_STREQ(item->m_visibility, "hidden");
    EXPECT_STREQ(item->m_padding, "1px 2px");
    EXPECT_STREQ(item->m_paddingTop + item->m_paddingRight + item->m_paddingBottom + item->m_paddingLeft,
                 "4px5px6px7px");
    EXPECT_STREQ(item->m_width, "50%");
    EXPECT_STREQ(item->m_height, "20px");
    const CStyleAtt* style = StyleOf(item);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->para.att.spaceAfter, 0) << "a negative margin is raised to 0";
    EXPECT_EQ(Rule("b { float: none; display: table }", 1)->m_nFloat, -1);
    EXPECT_EQ(page->m_styleItems.GetAt(1)->m_nDisplay, -1);
}

TEST_F(HtmlDeclarations, RulesOfOneSelectorAddToOneStyle)
{
    const CHtmlStyleItem* first = Rule("h1, h2 { color: red } h1, h2 { font-weight: bold } h1, h2 { padding: 1px }");
    const CHtmlStyleItem* second = page->m_styleItems.GetAt(1);
    const CHtmlStyleItem* third = page->m_styleItems.GetAt(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->m_kind, kStyleItemGroup);
    EXPECT_EQ(first->m_parts.GetSize(), 2);
    EXPECT_EQ(first->m_nStyleId, second->m_nStyleId);
    EXPECT_EQ(third->m_nStyleId, first->m_nStyleId) << "an existing style is recorded even when nothing counted";
    const CStyleAtt* style = StyleOf(second);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->text.att.textColor, 0x0000FFu);
    EXPECT_NE(style->text.att.styleBits & CTextAtt::kBold, 0);
    EXPECT_EQ(doc->styleAttArray.count(), styles + 1);
}

TEST_F(HtmlDeclarations, FontFamiliesFallBackToTheFirstKnownName)
{
    const int hangul = doc->fontArray.getFontID("\xB1\xBC\xB8\xB2");
    struct Case {
        const char* family;
        int han;
        int eng;
    };
    const Case cases[] = {
        {"NoSuchFace, \"Arial\", serif", -1, arial},
        {"Arial", -1, arial},
        {"Nope, Neither", -1, -1},
        {"\xB1\xBC\xB8\xB2", hangul, hangul},
        {"\"Nope\",\xB1\xBC\xB8\xB2", hangul, hangul},
    };
    for (const Case& c : cases) {
        CHtmlPage fresh;
        CHtmlStyleSheet::StyleParse_Head(
            doc.get(), &fresh,
            (std::string(".f") + std::to_string(&c - cases) + " { font-family: " + c.family + "; font-family: Arial }")
                .c_str());
        const CStyleAtt* style = StyleOf(fresh.m_styleItems.GetAt(0));
        if (c.eng == -1) {
            EXPECT_NE(style, nullptr) << c.family << ": the second declaration applies when the first did not";
            EXPECT_EQ(style != nullptr ? style->text.att.engFontId : -1, arial) << c.family;
            continue;
        }
        ASSERT_NE(style, nullptr) << c.family;
        EXPECT_EQ(style->text.att.engFontId, c.eng) << c.family;
        EXPECT_EQ((style->text.mask & 0x1) != 0, c.han != -1) << c.family;
        if (c.han != -1) {
            EXPECT_EQ(style->text.att.hanFontId, c.han) << c.family;
        }
    }
    EXPECT_EQ(isHangeulFont("\xB1"), 0);
    EXPECT_EQ(isHangeulFont(nullptr), 0);
    EXPECT_EQ(isHangeulFont("Arial"), 0);
}

TEST_F(HtmlDeclarations, WordSpacingAsAPercentOfTheNormalSpace)
{
    struct Case {
        const char* value;
        int percent;  // -1: not applied
    };
    // The style's size is 200 twips: a normal space of 66, the percentage rounded.
    const Case cases[] = {{"0", 100},    {"50%", 100},   {"900%", 100},      {"1em", 403},
                          {"2pt", 161},  {"1px", 123},   {"auto", -1},       {"3px;x", 168},
                          {"1 px", 123}, {"1 px x", -1}, {"1e300px", 32767}, {"-1e300em", -32768}};
    for (const Case& c : cases) {
        CHtmlPage fresh;
        CHtmlStyleSheet::StyleParse_Head(
            doc.get(), &fresh,
            (std::string(".w") + std::to_string(&c - cases) + " { word-spacing: " + c.value + " }").c_str());
        const CStyleAtt* style = StyleOf(fresh.m_styleItems.GetAt(0));
        EXPECT_EQ(style != nullptr ? style->para.att.paraExtra : -1, c.percent) << c.value;
    }
}

TEST_F(HtmlDeclarations, CellRulesSetThePagesCellBorderDefaults)
{
    Rule("td { border-top: 2px solid #ff0000; border-left: #00ff00 3px } td.x { border-bottom: 4px solid #0000ff }");
    EXPECT_EQ(page->m_nCellBorderColor[kSideTop], 0x0000FF);
    EXPECT_EQ(page->m_nCellBorderWidth[kSideTop], 30);
    EXPECT_EQ(page->m_nCellBorderColor[kSideLeft], 0x00FF00);
    EXPECT_EQ(page->m_nCellBorderWidth[kSideLeft], 45);
    EXPECT_EQ(page->m_nCellBorderColor[kSideBottom], -1) << "only a rule of exactly td";
    EXPECT_EQ(page->m_nCellBorderWidth[kSideBottom], 0);
}

TEST_F(HtmlDeclarations, StyleAttributesWriteTheElementsOwnAttributes)
{
    CHtmlObject element;
    element.m_style =
        "font: 12pt/1.5 Arial; color: blue; margin: 1px 2px; border-left-style: dotted;"
        " FONT-WEIGHT : BOLD ; font-size: 30px; word-spacing: 1em";
    element.m_nFontSize = 300;
    const uint32_t before = doc->styleAttArray.count();
    ASSERT_EQ(CHtmlStyleItem().FirstFontSizeParseData(doc.get(), page.get(), &element), 1);
    CHtmlElementStyle& own = element.elementStyle();
    EXPECT_EQ(own.m_item.m_fontSize.GetIntLength(240), 450) << "the last size wins";
    EXPECT_EQ(own.m_item.m_lineHeight.m_kind, kStyleLengthUnset) << "the first pass reads sizes only";
    own.m_item.m_fontSize = CHtmlStyleLength();
    ASSERT_EQ(CHtmlStyleItem().InlineParseData(doc.get(), page.get(), &element), 1);
    EXPECT_EQ(own.m_item.m_fontSize.m_kind, kStyleLengthUnset) << "sizes are left to the first pass";
    EXPECT_EQ(own.m_item.m_lineHeight.m_kind, kStyleLengthPixels);
    EXPECT_DOUBLE_EQ(own.m_item.m_lineHeight.m_value, 1.5);
    EXPECT_EQ(own.m_att.text.att.engFontId, arial);
    EXPECT_EQ(own.m_att.text.att.textColor, 0xFF0000u);
    EXPECT_NE(own.m_att.text.att.styleBits & CTextAtt::kBold, 0);
    EXPECT_EQ(own.m_att.para.att.spaceBefore, 15);
    EXPECT_EQ(own.m_att.para.att.spaceAfter, 15);
    EXPECT_EQ(own.m_att.para.att.leftIndent, 30);
    EXPECT_EQ(own.m_att.para.att.rightIndent, 30);
    EXPECT_EQ(own.m_att.para.att.paraExtra, 400) << "word spacing in em of the element's size";
    ASSERT_NE(own.m_item.m_pBorder, nullptr);
    EXPECT_EQ(own.m_item.m_pBorder->_getBorderLeftStyle(), 3);
    EXPECT_EQ(doc->styleAttArray.count(), before) << "a style attribute stores no document style";

    CHtmlObject plain;
    EXPECT_EQ(CHtmlStyleItem().InlineParseData(doc.get(), page.get(), &plain), 0);
    EXPECT_EQ(plain.m_pElementStyle, nullptr);
}

TEST_F(HtmlDeclarations, ResolvedStylesReachTheElementsFields)
{
    CHtmlTextAttr attr;
    attr.m_style =
        "color: #0000ff; font-style: italic; font-weight: 400; text-decoration: line-through;"
        " background: lime; direction: rtl; text-align: justify";
    attr.m_bBold = 1;
    CHtmlStyleItem().InlineParseData(doc.get(), page.get(), &attr);
    CHtmlStyleSheet::SetVariable(doc.get(), &attr, attr.m_style);
    EXPECT_EQ(attr.m_nColor, 0xFF0000);
    EXPECT_EQ(attr.m_bItalic, 1);
    EXPECT_EQ(attr.m_bBold, 0) << "a given normal weight clears bold";
    EXPECT_EQ(attr.m_bStrike, 1);
    EXPECT_EQ(attr.m_bUnderline, 0);
    EXPECT_EQ(attr.m_nBackColor, 0x00FF00);
    EXPECT_EQ(attr.m_nDirection, 2);
    EXPECT_EQ(attr.m_nHorizAlign, 3);
    EXPECT_EQ(attr.m_bDelete, 0);

    struct Case {
        const char* style;
        int sides, lineStyle, width, color;
    };
    const Case borders[] = {
        {"border: 1px solid red", 15, 1, 15, 0x0000FF},
        {"border-left-style: dotted; border-bottom-style: solid; border-top-width: 2px", 6, -1, 0, -1},
        {"border-top: 3px dashed #00ff00", 1, 2, 45, 0x00FF00},
    };
    for (const Case& c : borders) {
        CHtmlParagraph paragraph;
        paragraph.m_style = c.style;
        CHtmlStyleItem().InlineParseData(doc.get(), page.get(), &paragraph);
        CHtmlStyleSheet::SetVariable(doc.get(), &paragraph, paragraph.m_style);
        EXPECT_EQ(paragraph.m_nBorderSides, c.sides) << c.style;
        EXPECT_EQ(paragraph.m_nBorderStyle, c.lineStyle) << c.style;
        EXPECT_EQ(paragraph.m_nBorderWidth, c.width) << c.style;
        EXPECT_EQ(paragraph.m_nBorderColor, c.color) << c.style;
    }

    CHtmlParagraph paragraph;
    paragraph.m_style = "margin: 1pt 2pt 3pt 4pt; text-indent: 2em; text-align: center; visibility: hidden";
    CHtmlStyleItem().InlineParseData(doc.get(), page.get(), &paragraph);
    CHtmlStyleSheet::SetVariable(doc.get(), &paragraph, paragraph.m_style);
    EXPECT_EQ(paragraph.m_nSpaceBefore, 20);
    EXPECT_EQ(paragraph.m_nRightMargin, 40);
    EXPECT_EQ(paragraph.m_nSpaceAfter, 60);
    EXPECT_EQ(paragraph.m_nLeftMargin, 80);
    EXPECT_EQ(paragraph.m_nFirstIndent, 480);
    EXPECT_EQ(paragraph.m_nHorizAlign, 2);
    EXPECT_EQ(paragraph.m_nAlign, -1) << "the align attribute's own slot, which wins over the style";
    EXPECT_EQ(paragraph.m_bDelete, 1) << "a hidden element is dropped";

    CHtmlObject table(kHtmlTable);
    table.m_style = "width: 50%; height: 30px; display: none";
    CHtmlStyleItem().InlineParseData(doc.get(), page.get(), &table);
    CHtmlStyleSheet::SetVariable(doc.get(), &table, table.m_style);
    EXPECT_EQ(table.m_nDeclaredWidth, -50);
    EXPECT_EQ(table.m_nDeclaredHeight, 30);
    EXPECT_EQ(table.m_bDelete, 1);

    CHtmlObject plain;
    CHtmlStyleSheet::SetVariable(doc.get(), &plain, "");
    EXPECT_EQ(plain.m_pElementStyle, nullptr);
}

TEST_F(HtmlDeclarations, MergingCompletesTheFirstStyleFromTheSecond)
{
    CStyleAtt first, second, out;
    first.text.mask = 0x20;
    first.text.att.styleBits = 0;
    first.para.mask = CDlgSetupPara::kLeftIndent;
    first.para.att.leftIndent = 100;
    second.text.mask = 0x20 | 0x40 | 0x4;
    second.text.att.styleBits = CTextAtt::kBold | CTextAtt::kItalic;
    second.text.att.hanSize = 0;
    second.text.att.engSize = 0;
    second.para.mask = CDlgSetupPara::kLeftIndent | CDlgSetupPara::kRightIndent;
    second.para.att.leftIndent = 999;
    second.para.att.rightIndent = 77;
    ASSERT_EQ(CHtmlStyleSheet::MergeStyle(doc.get(), &doc->styleAttArray, first, second, out), 1);
    EXPECT_EQ(out.text.att.styleBits & CTextAtt::kBold, 0) << "the first style's own bold stays";
    EXPECT_NE(out.text.att.styleBits & CTextAtt::kItalic, 0);
    EXPECT_EQ(out.text.mask, 0x20u | 0x40u | 0x4u);
    EXPECT_EQ(out.text.att.hanSize, 200);
    EXPECT_EQ(out.text.att.engSize, 200);
    EXPECT_EQ(out.para.att.leftIndent, 100);
    EXPECT_EQ(out.para.att.rightIndent, 77);
}

TEST_F(HtmlDeclarations, CombinedStyleNames)
{
    CHtmlStyleAttArray cache;
    for (const char* name : {"main", "note", "p"}) {
        auto* entry = new CHtmlStyleAtt;
        entry->m_kind = kHtmlStyleAttCombined;
        entry->m_name = name;
        ASSERT_GE(cache.Add(entry), 0);
    }
    EXPECT_STREQ(cache.getName(0, 1, 2), "p.note#main");
    EXPECT_STREQ(cache.getName(-1, 1, -1), "note");
    EXPECT_STREQ(cache.getName(0, -1, 2), "p#main");
    EXPECT_STREQ(cache.getName(-1, -1, -1), "");
    EXPECT_STREQ(CHtmlStyleAttArray::getName("main", "", "p"), "p#main");
    EXPECT_STREQ(CHtmlStyleAttArray::getName("main", "note", nullptr), ".note#main");
    EXPECT_EQ(cache.getIndex(kHtmlStyleAttCombined, "NOTE"), 1);
    EXPECT_EQ(cache.getIndex(0, "note"), -1);
    EXPECT_EQ(cache.getIndex("P"), 2);
    EXPECT_EQ(cache.getIndex(-1, -1, 2), 2);
}

}  // namespace

namespace {

class HtmlApplicationDefaults : public base_testing::EngineBase {
protected:
    void TearDown() override
    {
        AppStatic().reset();
        base_testing::EngineBase::TearDown();
    }
};

TEST_F(HtmlApplicationDefaults, StyleTextsSetTheReadersDefaults)
{
    CAppStatic& app = AppStatic();
    CHtmlStyleSheet::StyleParse_Api(nullptr,
                                    "ignored { font-family: Gulim; font-size: 12pt; margin: 3px 1px 6px }"
                                    " body { line-height: 1.5; margin-top: 30px }");
    EXPECT_STREQ(app.htmlDefaultFace, "gulim");
    EXPECT_EQ(app.htmlDefaultFontPoints, 12);
    EXPECT_EQ(app.htmlDefaultLineSpaceKind, 1);
    EXPECT_EQ(app.htmlDefaultLineSpace, 150);
    EXPECT_EQ(app.htmlDefaultMarginTop, 30);
    EXPECT_EQ(app.htmlDefaultMarginBottom, 6);
    EXPECT_EQ(CHtmlStyleSheet::getLengthOfFont("none"), 240) << "the default size backs a text without one";

    struct Case {
        const char* lineHeight;
        int kind;
        int value;
    };
    const Case cases[] = {{"2em", 1, 200},  {"200%", 0, 480}, {"2ex", 0, 240},
                          {"18pt", 2, 360}, {"auto", 2, 360}, {"3px;", 2, 45}};
    for (const Case& c : cases) {
        CHtmlStyleSheet::StyleParse_Api(nullptr, (std::string("p { line-height: ") + c.lineHeight + " }").c_str());
        EXPECT_EQ(app.htmlDefaultLineSpaceKind, c.kind) << c.lineHeight;
        EXPECT_EQ(app.htmlDefaultLineSpace, c.value) << c.lineHeight;
    }
    const std::string longFace = "p { font-family: " + std::string(500, 'x') + " }";
    CHtmlStyleSheet::StyleParse_Api(nullptr, longFace.c_str());
    EXPECT_EQ(std::string(app.htmlDefaultFace), std::string(63, 'x')) << "a long face is cut to the field";
    CHtmlStyleSheet::StyleParse_Api(nullptr, "p { font-size: 9pt");
    EXPECT_EQ(app.htmlDefaultFontPoints, 12) << "an unclosed block sets nothing";
}

}  // namespace
