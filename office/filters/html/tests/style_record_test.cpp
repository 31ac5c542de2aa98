// The CSS property record: property names, declarations read by property, values resolved
// through the parent, and the cascade between records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "html/html_style_ext.h"
#include "wordproc/font_table.h"

namespace {

class HtmlStyleRecord : public base_testing::EngineBase {};

TEST_F(HtmlStyleRecord, PropertyNamesAndInheritance)
{
    struct Case {
        const char* name;
        int id;
        bool inherited;
    };
    const Case cases[] = {
        {"background", 0, false},    {"border-collapse", 11, true}, {"color", 32, true},
        {"display", 38, false},      {"font-family", 42, true},     {"mso-hansi-font-family", 42, true},
        {"word-spacing", 100, true}, {"z-index", 101, false},       {"widows", 98, true},
        {"Color", 255, false},       {"colour", 255, false},        {"", 255, false},
        {"margin", 57, false},       {"white-space", 97, true},     {"vertical-align", 95, false},
    };
    for (const Case& c : cases) {
        const int id = CHtmlStyleProperty::GetHtmlStylePropertyId(c.name);
        EXPECT_EQ(id, c.id) << c.name;
        EXPECT_EQ(CHtmlStyleProperty::IsAutoInheritProperty(id), c.inherited) << c.name;
    }
    EXPECT_EQ(CHtmlStyleProperty::GetHtmlStylePropertyId(nullptr), 255);
    int inherited = 0;
    for (int id = 0; id < 256; ++id) {
        inherited += CHtmlStyleProperty::IsAutoInheritProperty(id) ? 1 : 0;
    }
    EXPECT_EQ(inherited, 31);
}

TEST_F(HtmlStyleRecord, InitialKinds)
{
    CHtmlStyleExt record;
    EXPECT_EQ(record.m_nKind[kCssFontSize], 62);
    EXPECT_EQ(record.m_nKind[kCssColor], kCssColorValue);
    EXPECT_EQ(record.m_nKind[kCssBorderTopWidth], kCssMedium);
    EXPECT_DOUBLE_EQ(record.m_dValue[kCssBorderLeftWidth], 1.0);
    EXPECT_DOUBLE_EQ(record.m_dValue[kCssWidows], 2.0);
    EXPECT_EQ(record.m_nKind[kCssVisibility], kCssInherit);
    EXPECT_EQ(record.m_nKind[kCssWidth], kCssAuto);
    for (uint8_t set : record.m_bSet) {
        ASSERT_EQ(set, 0);
    }
    EXPECT_EQ(record._getFontSize(), 240);
    EXPECT_EQ(record._getWidth(), -999999);
    EXPECT_EQ(record._getMarginTop(), -999999);
    EXPECT_EQ(record._getPaddingTop(), 0);
    EXPECT_EQ(record._getLineHeight(), -120);
    EXPECT_EQ(record._getBorderTopWidth(), 0) << "no style, no width";
}

TEST_F(HtmlStyleRecord, DeclarationsByProperty)
{
    struct Case {
        const char* style;
        int id;
        int kind;  // -1: refused, the set flag stays off
        double value;
    };
    const Case cases[] = {
        {"display: none", kCssDisplay, 1, 0},
        {"visibility: hidden", kCssVisibility, 45, 0},
        {"left: 10px", kCssLeft, 6, 10},
        {"z-index: 0", kCssZIndex, 3, 0},
        {"z-index: auto", kCssZIndex, -1, 0},
        {"z-index: 7", kCssZIndex, 3, 7},
        {"width: .5in", kCssWidth, 9, 0.5},
        {"width: auto", kCssWidth, 19, 0},
        {"width: 5 px", kCssWidth, -1, 0},
        {"COLOR: RED", kCssColor, 2, 0x0000FF},
        {"color: inherit", kCssColor, 0, 0},
        {"background-color: transparent", kCssBackgroundColor, 117, 0},
        {"outline-color: invert", kCssOutlineColor, 116, 0},
        {"text-align: middle", kCssTextAlign, 32, 0},
        {"text-align: adjust", kCssTextAlign, 33, 0},
        {"font-size: medium", kCssFontSize, 58, 0},
        {"font-size: 120%", kCssFontSize, 12, 120},
        {"font-weight: 600", kCssFontWeight, 89, 0},
        {"font-weight: heavy", kCssFontWeight, -1, 0},
        {"border-top-width: thick", kCssBorderTopWidth, -1, 0},
        {"border-top-width: 2pt", kCssBorderTopWidth, 4, 2},
        {"border-left-style: dot-dot-dash", kCssBorderLeftStyle, 56, 0},
        {"outline-style: hidden", kCssOutlineStyle, -1, 0},
        {"vertical-align: text-top", kCssVerticalAlign, 41, 0},
        {"vertical-align: -3px", kCssVerticalAlign, 6, -3},
        {"list-style-type: katakana-iroha", kCssListStyleType, 112, 0},
        {"widows: 3", kCssWidows, -1, 2},
        {"border-spacing: 2px", kCssBorderSpacing, -1, 0},
        {"padding-top: auto", kCssPaddingTop, -1, 0},
        {"margin-top: auto", kCssMarginTop, 19, 0},
        {"line-height: normal", kCssLineHeight, 27, 0},
        {"cursor: pointer", kCssCursor, -1, 0},
        {"text-indent: 1em", kCssTextIndent, 10, 1},
    };
    for (const Case& c : cases) {
        CHtmlStyleExt record;
        const double before = record.m_dValue[c.id];
        EXPECT_EQ(record.SetStyleValue(c.style), 1);
        EXPECT_STREQ(record.m_styleText, c.style);
        EXPECT_EQ(record.m_bSet[c.id], c.kind == -1 ? 0 : 1) << c.style;
        if (c.kind != -1) {
            EXPECT_EQ(record.m_nKind[c.id], c.kind) << c.style;
            EXPECT_DOUBLE_EQ(record.m_dValue[c.id], c.value) << c.style;
        } else {
            EXPECT_DOUBLE_EQ(record.m_dValue[c.id], before) << c.style;
        }
    }
}

TEST_F(HtmlStyleRecord, DecorationsImagesAndFamilies)
{
    CHtmlStyleExt record;
    record.SetStyleValue("text-decoration: underline blink");
    EXPECT_EQ(record._getTextDecoration(), 9);
    record.SetStyleValue("text-decoration: underline wavy overline");
    EXPECT_EQ(record._getTextDecoration(), 1);
    EXPECT_EQ(record.setTextDecoration("wavy"), 0);
    EXPECT_EQ(record._getTextDecoration(), 1);

    record.SetStyleValue("background-image: url( \"a b.png\" )");
    EXPECT_EQ(record.m_backgroundImage, "a b.png");
    EXPECT_EQ(record.m_nKind[kCssBackgroundImage], kCssUri);
    EXPECT_EQ(record.setListStyleImage("url('x.gif')"), 1);
    EXPECT_EQ(record.m_listStyleImage, "x.gif");
    EXPECT_EQ(record.setBackgroundImage("none at all"), 1);
    EXPECT_EQ(record.m_nKind[kCssBackgroundImage], kCssNone);
    EXPECT_EQ(record.setBackgroundImage("url(x"), 0);

    record.SetStyleValue("font-family: 'Gulim', serif");
    record.SetStyleValue("font-family: Arial");
    EXPECT_EQ(record.m_fontFamilies, (std::vector<std::string>{"arial", "gulim", "serif"}))
        << "a later declaration goes in front";
    EXPECT_EQ(record.setFontFamily(" , "), 0);
}

TEST_F(HtmlStyleRecord, Shorthands)
{
    CHtmlStyleExt font;
    EXPECT_EQ(font.setFont("italic bold 12pt/14pt Arial, serif"), 1);
    EXPECT_EQ(font.m_nKind[kCssFontStyle], 79);
    EXPECT_EQ(font.m_nKind[kCssFontWeight], 81);
    EXPECT_EQ(font.m_nKind[kCssFontSize], 4);
    EXPECT_DOUBLE_EQ(font.m_dValue[kCssFontSize], 12);
    EXPECT_EQ(font.m_nKind[kCssLineHeight], 4);
    EXPECT_DOUBLE_EQ(font.m_dValue[kCssLineHeight], 14);
    EXPECT_EQ(font.m_fontFamilies, (std::vector<std::string>{"Arial", "serif"}));
    CHtmlStyleExt bold;
    EXPECT_EQ(bold.setFont("bold"), 0) << "no size";
    EXPECT_EQ(bold.setFont("12pt"), 0) << "no family";
    EXPECT_EQ(bold.m_bSet[kCssFontWeight] + bold.m_bSet[kCssFontSize], 0);
    EXPECT_EQ(bold.setFont("12pt / 1.5 Arial"), 1);
    EXPECT_EQ(bold.m_nKind[kCssLineHeight], kCssNumber);
    EXPECT_EQ(bold._getLineHeight(), -150);

    CHtmlStyleExt outline;
    EXPECT_EQ(outline.setOutline("red dashed thin"), 1);
    EXPECT_EQ(outline.m_nKind[kCssOutlineColor], kCssColorValue);
    EXPECT_EQ(outline.m_nKind[kCssOutlineStyle], 49);
    EXPECT_EQ(outline.m_nKind[kCssOutlineWidth], 57);

    CHtmlStyleExt margin;
    EXPECT_EQ(margin.setMargin("1px 2px"), 1);
    EXPECT_EQ(margin._getMarginTop(), 15);
    EXPECT_EQ(margin._getMarginBottom(), 15);
    EXPECT_EQ(margin._getMarginRight(), 30);
    EXPECT_EQ(margin._getMarginLeft(), 30);
    for (int id : {kCssMarginTop, kCssMarginRight, kCssMarginBottom, kCssMarginLeft}) {
        EXPECT_EQ(margin.m_bSet[id], 1);
    }
    EXPECT_EQ(margin.setPadding("1px auto"), 1);
    EXPECT_EQ(margin._getPaddingLeft(), 15) << "reading stops at auto: one value";

    CHtmlStyleExt border;
    EXPECT_EQ(border.setBorder("2px solid #00f"), 1);
    EXPECT_EQ(border._getBorderLeftWidth(), 30);
    EXPECT_EQ(border._getBorderTopStyle(), 1);
    EXPECT_EQ(border._getBorderBottomColor(), 0xFF0000);
    EXPECT_EQ(border.setBorderRight("inherit"), 1);
    EXPECT_EQ(border.m_nKind[kCssBorderRightStyle], kCssInherit);
    EXPECT_EQ(border.setBorderTop("thick"), 1);
    EXPECT_EQ(border._getBorderTopWidth(), 40);

    CHtmlStyleExt background;
    EXPECT_EQ(background.setBackground("url(p.png) no-repeat fixed yellow center"), 1);
    EXPECT_EQ(background.m_backgroundImage, "p.png");
    EXPECT_EQ(background.m_nKind[kCssBackgroundRepeat], 121);
    EXPECT_EQ(background.m_nKind[kCssBackgroundAttachment], 31);
    EXPECT_EQ(background._getBackgroundColor(), 0x00FFFF);
    EXPECT_EQ(background.m_nKind[kCssBackgroundPosition], 32);

    CHtmlStyleExt list;
    EXPECT_EQ(list.setListStyle("square inside url(b.gif)"), 1);
    EXPECT_EQ(list.m_nKind[kCssListStyleType], 95);
    EXPECT_EQ(list.m_nKind[kCssListStylePosition], 114);
    EXPECT_EQ(list.m_listStyleImage, "b.gif");
}

TEST_F(HtmlStyleRecord, AccessorsInTwips)
{
    struct Case {
        const char* style;
        int (CHtmlStyleExt::*get)() const;
        int twips;
    };
    const Case cases[] = {
        {"width: 50%", &CHtmlStyleExt::_getWidth, -50},
        {"width: auto", &CHtmlStyleExt::_getWidth, -999999},
        {"width: 2em", &CHtmlStyleExt::_getWidth, 480},
        {"width: -2px", &CHtmlStyleExt::_getWidth, -999999},
        {"height: 1in", &CHtmlStyleExt::_getHeight, 1440},
        {"font-size: 10pt; width: 2em", &CHtmlStyleExt::_getWidth, 400},
        {"font-size: xx-large", &CHtmlStyleExt::_getFontSize, 720},
        {"font-size: medium", &CHtmlStyleExt::_getFontSize, 270},
        {"font-size: larger", &CHtmlStyleExt::_getFontSize, 288},
        {"font-size: 150%", &CHtmlStyleExt::_getFontSize, 360},
        {"font-size: -3px", &CHtmlStyleExt::_getFontSize, 240},
        {"line-height: 2em", &CHtmlStyleExt::_getLineHeight, 480},
        {"text-indent: 1cm", &CHtmlStyleExt::_getTextIndent, 566},
        {"text-indent: 50%", &CHtmlStyleExt::_getTextIndent, 0},
        {"margin-left: 1.5pc", &CHtmlStyleExt::_getMarginLeft, 360},
        {"margin-left: auto", &CHtmlStyleExt::_getMarginLeft, -999999},
        {"border-style: hidden; border-width: 5px", &CHtmlStyleExt::_getBorderTopWidth, 0},
        {"border-style: groove; border-width: 50%", &CHtmlStyleExt::_getBorderTopWidth, 0},
        {"border-style: groove", &CHtmlStyleExt::_getBorderTopWidth, 20},
        {"border-style: groove", &CHtmlStyleExt::_getBorderTopStyle, 6},
        {"text-align: right", &CHtmlStyleExt::_getTextAlign, 1},
        {"vertical-align: text-bottom", &CHtmlStyleExt::_getVerticalAlign, 2},
        {"vertical-align: 3px", &CHtmlStyleExt::_getVerticalAlign, 1},
        {"font-weight: bolder", &CHtmlStyleExt::_getFontWeight, 1},
        {"font-weight: 500", &CHtmlStyleExt::_getFontWeight, 0},
        {"color: ff0000", &CHtmlStyleExt::_getColor, 0x0000FF},
        {"background-color: transparent", &CHtmlStyleExt::_getBackgroundColor, -1},
    };
    for (const Case& c : cases) {
        CHtmlStyleExt record;
        record.SetStyleValue(c.style);
        EXPECT_EQ((record.*c.get)(), c.twips) << c.style;
    }
    EXPECT_EQ(CHtmlStyleExt::getLength(8, 2.54), 1440);
    EXPECT_EQ(CHtmlStyleExt::getLength(10, 1), -1);
}

TEST_F(HtmlStyleRecord, InheritanceAndCascade)
{
    CHtmlStyleExt parent;
    parent.SetStyleValue("color: blue; font-size: 20pt; width: 3px; border-top-style: solid; font-family: Arial");
    CHtmlStyleExt child;
    child.SetStyleValue("width: inherit; font-size: 50%; border-top-width: 2px");
    child.InheritFrom(&parent);
    EXPECT_EQ(child._getColor(), 0xFF0000) << "colour is inherited";
    EXPECT_EQ(child._getWidth(), 45) << "inherit asks the parent";
    EXPECT_EQ(child._getFontSize(), 200) << "a percentage of the parent's size";
    EXPECT_EQ(child._getBorderTopWidth(), 0) << "border styles are not inherited";
    child.InheritBorderFrom(&parent);
    EXPECT_EQ(child._getBorderTopWidth(), 30);
    EXPECT_EQ(child.m_fontFamilies, (std::vector<std::string>{"arial"}));

    CHtmlStyleExt orphan;
    orphan.SetStyleValue("width: inherit; color: inherit");
    EXPECT_EQ(orphan._getWidth(), -999999);
    EXPECT_EQ(orphan._getColor(), -1);
    orphan.InheritFrom(&orphan);
    EXPECT_EQ(orphan.m_pParent, nullptr) << "a record is not its own parent";

    CHtmlStyleExt base, over;
    base.SetStyleValue("color: red; width: 1px");
    over.SetStyleValue("color: lime; text-decoration: underline");
    CHtmlStyleExt soft = base;
    soft.ApplyStyle(over);
    EXPECT_EQ(soft._getColor(), 0x0000FF);
    EXPECT_EQ(soft._getTextDecoration(), 1);
    CHtmlStyleExt hard = base;
    hard.ApplyStyleForce(over);
    EXPECT_EQ(hard._getColor(), 0x00FF00);
    EXPECT_EQ(hard._getWidth(), 15);

    CFontArray fonts;
    fonts.init();
    const int arial = fonts.getFontID("Arial");
    CHtmlStyleExt families;
    families.SetStyleValue("font-family: NoSuchFace, ARIAL");
    EXPECT_EQ(families._getFontFamily(&fonts), arial);
    EXPECT_EQ(families._getFontFamily(nullptr), 0);
}

TEST_F(HtmlStyleRecord, HostileTexts)
{
    CHtmlStyleExt huge_numbers;
    huge_numbers.SetStyleValue(
        "width: 1e300px; height: -1e300em; font-size: 1e300%; line-height: 1e300;"
        " z-index: 99999999999; text-indent: 1e300in; border-top-style: solid;"
        " border-top-width: 1e300em; margin-left: 1e308pt");
    EXPECT_EQ(huge_numbers._getWidth(), 1073741824);
    EXPECT_EQ(huge_numbers._getHeight(), -999999);
    EXPECT_EQ(huge_numbers._getFontSize(), 1073741824);
    EXPECT_EQ(huge_numbers._getLineHeight(), -1073741824);
    EXPECT_EQ(huge_numbers._getTextIndent(), 1073741824);
    EXPECT_EQ(huge_numbers._getBorderTopWidth(), 1073741824);
    EXPECT_EQ(huge_numbers._getMarginLeft(), 1073741824);
    EXPECT_DOUBLE_EQ(huge_numbers.m_dValue[kCssZIndex], INT32_MAX);

    CHtmlStyleExt record;
    std::string huge;
    for (int i = 0; i < 20000; ++i) {
        huge += "color:red;;:;width:" + std::to_string(i) + "px;";
    }
    EXPECT_EQ(record.SetStyleValue(huge.c_str()), 1);
    EXPECT_EQ(record._getWidth(), 19999 * 15);
    EXPECT_EQ(record.SetStyleValue(nullptr), 1);
    EXPECT_EQ(record.setFont(std::string(100000, '/').c_str()), 0);
    // A pass over the text ran, so the shorthand reports success, but nothing is stored.
    EXPECT_EQ(record.setBackground(std::string(50000, '(').c_str()), 1);
    EXPECT_EQ(record.setBackground("url(((((((("), 1);
    EXPECT_EQ(record.m_bSet[kCssBackgroundImage] + record.m_bSet[kCssBackgroundColor], 0);
    // Shorthands of hundreds of kilobytes are read in one pass: a walk that copied the rest at every
    // word would take minutes here.
    std::string families = "12pt a";
    std::string colours, weights;
    for (int i = 0; i < 50000; ++i) {
        families += ",b";
        colours += "red ";
        weights += "bold ";
    }
    EXPECT_EQ(record.setFont(families.c_str()), 1);
    EXPECT_EQ(record.m_fontFamilies.size(), 50001u);
    EXPECT_EQ(record.setFontFamily(families.c_str() + 5), 1);
    EXPECT_EQ(record.setBackground(colours.c_str()), 1);
    EXPECT_EQ(record.setListStyle((colours + "square").c_str()), 0);
    EXPECT_EQ(record.setFont((weights + "12pt Arial").c_str()), 1);
    EXPECT_EQ(record.m_nKind[kCssFontWeight], 81);
}

}  // namespace
