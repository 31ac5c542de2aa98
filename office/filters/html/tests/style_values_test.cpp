// CSS values: lengths in twips, stored lengths, colours, border records and the font and
// box shorthands, each as a table of what pages write.
#include <gtest/gtest.h>

#include <string>

#include "base_fixture.h"
#include "html/html_object.h"
#include "html/html_style_border.h"
#include "html/html_style_length.h"

namespace {

class HtmlStyleValues : public base_testing::EngineBase {};

TEST_F(HtmlStyleValues, LengthsAndFontSizesInTwips)
{
    struct Case {
        const char* text;
        int length;
        int fontSize;
    };
    const Case cases[] = {
        {"10px", 150, 150},
        {"10pt", 200, 200},
        {"2in", 2880, 2880},
        {"12", 180, 180},
        {"100%", 1500, 240},
        {"medium", 0, 280},
        {"xx-large", 0, 720},
        {"XX-Small", 0, 160},
        {"auto", 0, 200},
        {"2.54cm", 1440, 1440},
        {"25.4mm", 1440, 1440},
        {"1pc", 240, 240},
        {"1.5em", 360, 360},
        {"2ex", 240, 240},
        {"", 0, 200},
        {"-3px", -45, -45},
        {"1e300px", 1073741824, 1073741824},
        {"-1e300in", -1073741824, -1073741824},
        {"207777777", 1073741824, 1073741824},
        {"nan", 0, 200},
        {"10.9px", 150, 150},
        {"1.5pc", 360, 360},
        {"50%", 750, 120},
        {"x", 0, 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHtmlStyleSheet::getLength(c.text), c.length) << c.text;
        EXPECT_EQ(CHtmlStyleSheet::getLengthOfFont(c.text), c.fontSize) << c.text;
    }
}

TEST_F(HtmlStyleValues, ValuesWithTheirUnitAndExactness)
{
    struct Case {
        const char* text;
        double number;
        bool hasNumber;
        int unit;
        bool exact;
        int twips;
    };
    const Case cases[] = {
        {"-0.5em", -0.5, true, 7, true, -120}, {"10px;", 10, true, 3, false, 150}, {"auto", 0, false, 11, false, 0},
        {"", 0, false, 12, false, 0},          {" 12 ", 12, true, 0, true, 180},   {".5in", 0.5, true, 6, true, 720},
        {"3 %", 3, true, 9, true, 45},         {"2 pt", 2, true, 1, true, 40},     {"1cm", 1, true, 5, true, 566},
        {"7ex", 7, true, 8, true, 840},        {"-", 0, false, 11, false, 0},      {"4pcx", 4, true, 2, false, 960},
    };
    for (const Case& c : cases) {
        bool hasNumber = !c.hasNumber;
        bool exact = !c.exact;
        int unit = -5;
        const double number = CHtmlStyleSheet::getValueUnit(c.text, hasNumber, unit, exact);
        EXPECT_DOUBLE_EQ(number, c.number) << c.text;
        EXPECT_EQ(hasNumber, c.hasNumber) << c.text;
        EXPECT_EQ(unit, c.unit) << c.text;
        EXPECT_EQ(exact, c.exact) << c.text;
        EXPECT_EQ(CHtmlStyleSheet::getTwipFromUnit(number, unit), c.twips) << c.text;
    }
    EXPECT_EQ(CHtmlStyleSheet::getTwipFromUnit(50, 9), 750);
}

TEST_F(HtmlStyleValues, StoredLengthsKeepTheirKind)
{
    struct Case {
        const char* text;
        int kind;
        double value;
        int twipsAt240;
    };
    const Case cases[] = {
        {"2em", kStyleLengthFontSize, 2.0, 480}, {"50%", kStyleLengthPercent, 50, -50},
        {"12", kStyleLengthPixels, 12, 180},     {"10pt", kStyleLengthTwips, 200, 200},
        {"1in", kStyleLengthTwips, 1440, 1440},  {"3ex", kStyleLengthFontSize, 1.5, 360},
        {"auto", kStyleLengthUnset, 0, 0},       {"", kStyleLengthUnset, 0, 0},
        {"-20%", kStyleLengthPercent, -20, 0},   {"1.5", kStyleLengthPixels, 1.5, 23},
    };
    for (const Case& c : cases) {
        CHtmlStyleLength length;
        EXPECT_EQ(length.Set(c.text), c.kind) << c.text;
        EXPECT_EQ(length.m_kind, c.kind) << c.text;
        EXPECT_DOUBLE_EQ(length.m_value, c.value) << c.text;
        EXPECT_EQ(length.GetIntLength(240), c.twipsAt240) << c.text;
    }
}

TEST_F(HtmlStyleValues, FourLengthsSpreadOverTheSides)
{
    struct Case {
        const char* text;
        int read;
        int twips[4];  // top, right, bottom, left
    };
    const Case cases[] = {
        {"1px", 1, {15, 15, 15, 15}},          {"1px 2px", 2, {15, 30, 15, 30}},
        {"1px 2px 3px", 3, {15, 30, 45, 30}},  {"1px 2px 3px 4px 5px", 4, {15, 30, 45, 60}},
        {"1px auto 3px", 1, {15, 15, 15, 15}}, {"auto", 0, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        CHtmlStyleLength4 box;
        for (CHtmlStyleLength& side : box.m_side) {
            side.Set("7");
            side.m_value = 7.0 / 15;
        }
        EXPECT_EQ(box.Set(c.text), c.read) << c.text;
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(box.m_side[side].GetIntLength(240), c.twips[side]) << c.text << " side " << side;
        }
    }
}

TEST_F(HtmlStyleValues, Colours)
{
    struct Case {
        const char* text;
        bool colour;
        int32_t value;
    };
    const Case cases[] = {
        {"#f00", true, 0x0000FF}, {"#FF0000", true, 0x0000FF},     {"ff0000", true, 0x0000FF},
        {"red", true, 0x0000FF},  {"RED", true, 0x0000FF},         {"windowtext", true, 0},
        {"grey", true, 0x808080}, {"#123456", true, 0x563412},     {"#1g3456", true, 0x563401},
        {"", false, 0},           {"reddish", false, 0},           {"#12345", false, 0},
        {"12345g", false, 0},     {"yellowgreen", true, 0x32CD9A}, {"aliceblue", true, 0xFFF8F0},
    };
    for (const Case& c : cases) {
        int32_t value = -7;
        EXPECT_EQ(CHtmlStyleBorder::get__Color(c.text, value), c.colour) << c.text;
        if (c.colour) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        int32_t border = -7;
        EXPECT_EQ(CHtmlStyleBorder::get_BorderColor(c.text, border), c.colour ? kBorderColorExplicit : -1) << c.text;
        EXPECT_EQ(border, c.colour ? c.value : 0) << c.text;
    }
}

TEST_F(HtmlStyleValues, BorderShorthandSetsEverySide)
{
    CHtmlStyleBorder border;
    EXPECT_EQ(border.IsEmpty(), 1);
    EXPECT_EQ(border.setBorder("1px solid red"), 1);
    EXPECT_EQ(border.m_bShorthand, 1);
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(border.m_widthKind[side], kBorderWidthPixel);
        EXPECT_EQ(border.m_style[side], kBorderStyleSolid);
        EXPECT_EQ(border.m_colorKind[side], kBorderColorExplicit);
        EXPECT_EQ(border.m_color[side], 0x0000FF);
    }
    EXPECT_EQ(border._getBorderTopWidth(), 15);
    EXPECT_EQ(border._getBorderLeftStyle(), 1);
    EXPECT_EQ(border._getBorderBottomColor(), 0x0000FF);

    CHtmlStyleBorder none;
    EXPECT_EQ(none.setBorder("NONE 3px"), 1);
    EXPECT_EQ(none.m_style[kSideRight], kBorderStyleNone);
    EXPECT_EQ(none.m_widthKind[kSideRight], kBorderWidthNumber);
    EXPECT_EQ(none._getBorderRightColor(), -1);
    EXPECT_EQ(none._getBorderRightWidth(), 0);

    CHtmlStyleBorder stopped;
    EXPECT_EQ(stopped.setBorder("2px wavy red"), 1);
    EXPECT_EQ(stopped.m_widthKind[kSideTop], kBorderWidthPixel);
    EXPECT_EQ(stopped.m_colorKind[kSideTop], kBorderUnset) << "reading stops at the token that is nothing";
    CHtmlStyleBorder nothing;
    EXPECT_EQ(nothing.setBorder("wavy"), 0);
    EXPECT_EQ(nothing.setBorder(""), 0);
    EXPECT_EQ(nothing.IsEmpty(), 1);
}

TEST_F(HtmlStyleValues, OneSideReadersAndWidths)
{
    CHtmlStyleBorder border;
    EXPECT_EQ(border.setBorderTopWidth("thick"), 0) << "the one-side width takes no keyword";
    EXPECT_EQ(border.setBorderTop("thick solid"), 1);
    EXPECT_EQ(border._getBorderTopWidth(), 40);
    EXPECT_EQ(border.m_bShorthand, 0);
    EXPECT_EQ(border.m_style[kSideRight], kBorderUnset);

    CHtmlStyleBorder unstyled;
    EXPECT_EQ(unstyled.setBorderLeftWidth("4px"), 1);
    EXPECT_EQ(unstyled._getBorderLeftWidth(), 0) << "a side without a style has no width";
    EXPECT_EQ(unstyled.setBorderLeftStyle("dashed"), 1);
    EXPECT_EQ(unstyled._getBorderLeftWidth(), 60);
    EXPECT_EQ(unstyled._getBorderLeftStyle(), 2);
    EXPECT_EQ(unstyled.setBorderLeftStyle("wavy"), 0);
    EXPECT_EQ(unstyled.setBorderLeftWidth("3furlongs"), 0);
    EXPECT_EQ(unstyled.setBorderLeftColor("#zzz"), 1) << "three digits read as far as they are hexadecimal";

    struct Width {
        const char* text;
        int twips;
    };
    const Width widths[] = {{"thin", 15},  {"medium", 20}, {"thick", 40}, {"2", 30},    {"1pt", 20},  {"1pc", 240},
                            {"1in", 1440}, {"1cm", 566},   {"10mm", 566}, {"1em", 240}, {"1ex", 120}, {"50%", -1}};
    for (const Width& w : widths) {
        CHtmlStyleBorder b;
        b.setBorderBottomStyle("solid");
        ASSERT_EQ(b.setBorderWidth(w.text), 1) << w.text;
        EXPECT_EQ(b._getBorderBottomWidth(), w.twips) << w.text;
    }
}

TEST_F(HtmlStyleValues, StylesAndTheirLineTypes)
{
    struct Case {
        const char* keyword;
        int code;
        int lineType;
    };
    const Case cases[] = {{"none", 0, 0},   {"hidden", 1, 0},  {"dotted", 15, 3},       {"dashed", 16, 2},
                          {"SOLID", 17, 1}, {"double", 18, 6}, {"dot-dot-dash", 19, 5}, {"groove", 20, 6},
                          {"ridge", 21, 6}, {"inset", 22, 6},  {"outset", 23, 6},       {"wavy", -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CHtmlStyleBorder::get_BorderStyle(c.keyword), c.code) << c.keyword;
        EXPECT_EQ(CHtmlStyleBorder::LineTypeOf(c.code), c.lineType) << c.keyword;
    }
    for (int code : {2, 14, 24, 100, -2}) {
        EXPECT_EQ(CHtmlStyleBorder::LineTypeOf(code), -1) << code;
    }
    EXPECT_EQ(CHtmlStyleSheet::isLineTypeString("Groove"), 1);
    EXPECT_EQ(CHtmlStyleSheet::isLineTypeString("hidden"), 0);
    EXPECT_EQ(CHtmlStyleSheet::getBorderNewLineType("dotted"), CHtmlObject::getNewLineType(3));
    EXPECT_EQ(CHtmlStyleSheet::getBorderNewLineType("dot-dot-dash"), CHtmlObject::getNewLineType(0));
}

TEST_F(HtmlStyleValues, ManyValuesSpreadAndUpdate)
{
    CHtmlStyleBorder border;
    EXPECT_EQ(border.setBorderColor("red green blue"), 1);
    EXPECT_EQ(border._getBorderTopColor(), 0x0000FF);
    EXPECT_EQ(border._getBorderRightColor(), 0x008000);
    EXPECT_EQ(border._getBorderBottomColor(), 0xFF0000);
    EXPECT_EQ(border._getBorderLeftColor(), 0x008000);
    EXPECT_EQ(border.setBorderStyle("solid dotted"), 1);
    EXPECT_EQ(border.m_style[kSideBottom], kBorderStyleSolid);
    EXPECT_EQ(border.m_style[kSideLeft], kBorderStyleDotted);
    EXPECT_EQ(border.setBorderStyle("bogus solid"), 0);
    EXPECT_EQ(border.m_style[kSideTop], kBorderStyleSolid) << "no value, no change";

    CHtmlStyleBorder kept;
    kept.setBorderTopStyle("dashed");
    kept.Update(border, false);
    EXPECT_EQ(kept.m_style[kSideTop], kBorderStyleDashed);
    EXPECT_EQ(kept.m_style[kSideLeft], kBorderStyleDotted);
    EXPECT_EQ(kept._getBorderTopColor(), 0x0000FF);
    kept.Update(border, true);
    EXPECT_EQ(kept.m_style[kSideTop], kBorderStyleSolid);

    CHtmlStyleBorderArray named;
    auto* first = new CHtmlStyleBorder;
    EXPECT_EQ(named.Add(first), -1) << "a border without a name is refused";
    first->m_name = "frame";
    EXPECT_EQ(named.Add(first), 0);
    CHtmlStyleBorder again;
    again.m_name = "FRAME";
    again.setBorderRightStyle("double");
    EXPECT_EQ(named.Add(&again), -1);
    EXPECT_EQ(first->m_style[kSideRight], kBorderStyleDouble);
    EXPECT_EQ(named.Find("  Frame "), 0);
    EXPECT_EQ(named.Find(""), -1);
    EXPECT_EQ(named.GetAt(3), nullptr);
}

TEST_F(HtmlStyleValues, FontShorthandParts)
{
    struct Case {
        const char* value;
        int result;
        const char* style;
        const char* weight;
        const char* size;
        const char* lineHeight;
        const char* family;
    };
    const Case cases[] = {
        {"italic bold 12pt/14pt Arial, serif", 1, "italic", "bold", "12pt", "14pt", "Arial,serif"},
        {"12pt / 1.5 Arial", 1, "", "", "12pt", "1.5", "Arial"},
        {"12pt /1.5 Arial", 1, "", "", "12pt", "1.5", "Arial"},
        {"bold", 1, "", "bold", "", "", ""},
        {"x-large \"Times New Roman\"", 1, "", "", "x-large", "", "\"TimesNewRoman\""},
        {"/12pt Arial", 0, "", "", "", "", ""},
        {"12pt Arial/x", 0, "", "", "", "", ""},
        {"", 1, "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        CHString style, variant, weight, size, lineHeight, family;
        EXPECT_EQ(CHtmlStyleSheet::analyzeFont(c.value, style, variant, weight, size, lineHeight, family), c.result)
            << c.value;
        if (c.result == 0) {
            continue;
        }
        EXPECT_STREQ(style, c.style) << c.value;
        EXPECT_STREQ(weight, c.weight) << c.value;
        EXPECT_STREQ(size, c.size) << c.value;
        EXPECT_STREQ(lineHeight, c.lineHeight) << c.value;
        EXPECT_STREQ(family, c.family) << c.value;
    }
}

TEST_F(HtmlStyleValues, BoxShorthandsInTwips)
{
    struct Case {
        const char* text;
        int values;
        int twips[4];  // top, right, bottom, left
    };
    const Case cases[] = {
        {"10px", 1, {150, 150, 150, 150}},
        {"10px 20px", 2, {150, 300, 150, 300}},
        {"1pt 2pt 3pt", 3, {20, 40, 60, 40}},
        {"1pt 2pt 3pt 4pt 5pt", 4, {20, 40, 60, 80}},
        {"10 px 2", 2, {150, 30, 150, 30}},
        {"auto", 0, {0, 0, 0, 0}},
        {"", 0, {0, 0, 0, 0}},
        {"10px auto", 2, {150, 0, 150, 0}},
        {"1in;", 1, {1440, 1440, 0, 1440}},
        {"\t0\n1em\r", 2, {0, 240, 0, 240}},
    };
    for (const Case& c : cases) {
        int top = -1, right = -1, bottom = -1, left = -1;
        EXPECT_EQ(CHtmlStyleSheet::getStyleMargin(c.text, top, right, bottom, left), c.values) << c.text;
        EXPECT_EQ(top, c.twips[0]) << c.text;
        EXPECT_EQ(right, c.twips[1]) << c.text;
        EXPECT_EQ(bottom, c.twips[2]) << c.text;
        EXPECT_EQ(left, c.twips[3]) << c.text;
    }
}

}  // namespace
