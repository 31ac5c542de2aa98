// The value helpers' rows: colours, shading, border styles, list formats and level texts,
// units and the bounded text fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "docx/docx_conv.h"
#include "docx/docx_style_att.h"
#include "docx/docx_util.h"

namespace docx_testing {
namespace {

TEST(DocxValues, ColoursAreTheEnginesBlueGreenRedWords)
{
    struct Row {
        const char* value;
        int colour;
    };
    for (const Row& r : {Row{"FF0000", 0x0000FF}, Row{"#F00", 0x0000FF}, Row{"0000FF", 0xFF0000}, Row{"auto", 0},
                         Row{"xyz", 0xFFFFFF}, Row{"#1a2", 0x22AA11}, Row{"darkCyan", 0x808000},
                         Row{"fill lighten(51)", 0xFFFFFF}, Row{"FFFFFFFFFFFF", 0xFFFFFF}}) {
        EXPECT_EQ(CDocxUtil::getColor(r.value), r.colour) << r.value;
    }
    struct Relative {
        const char* value;
        unsigned long base;
        int colour;
    };
    for (const Relative& r :
         {Relative{"fill lighten(128)", 0x000000, 0x7F7F7F}, Relative{"fill darken(128)", 0xFFFFFF, 0x808080},
          Relative{"fill", 0x123456, 0x123456}, Relative{"#00FF00", 0, 0x00FF00},
          Relative{"fill other(3)", 0xFFFFFF, 0}, Relative{"fill darken(99999999999)", 0xFFFFFF, 0xFFFFFF}}) {
        EXPECT_EQ(CDocxUtil::getColor2(r.value, r.base), r.colour) << r.value;
    }
    EXPECT_EQ(CDocxUtil::getBGRColorValue(0x123456), 0x563412);
    EXPECT_EQ(CDocxUtil::getBGRColorValue(static_cast<int>(0xFF123456)), 0x563412);
    EXPECT_EQ(CDocxUtil::MSEMUtoTWIP(914400), 1440);
    EXPECT_EQ(CDocxUtil::MSEMUtoTWIP(12700), 20);
    EXPECT_EQ(CDocxUtil::PTtoTWIPDocx(10.99), 219);
    EXPECT_EQ(CDocxUtil::PTtoTWIPDocx(1e300), 0);
}

TEST(DocxValues, ShadingGivesTheGreyOfItsPerCentOrItsColour)
{
    struct Row {
        const char* val;  // null: no w:val
        const char* color;
        const char* fill;
        int colour;
    };
    for (const Row& r : {Row{"pct25", "auto", nullptr, 0xBFBFBF}, Row{"pct50", "auto", nullptr, 0x808080},
                         Row{"pct12", "auto", nullptr, 0xDFDFDF}, Row{"pct50", "0000FF", nullptr, 0xFF0000},
                         Row{"pct33", "auto", nullptr, 0xFFFFFF}, Row{"clear", "auto", "FF0000", 0x0000FF},
                         Row{"clear", "auto", "auto", 0xFFFFFF}, Row{nullptr, "00FF00", nullptr, 0x00FF00},
                         Row{"solid", "000080", nullptr, 0x800000}}) {
        CDocxShd shd;
        shd.hasVal = r.val != nullptr;
        DocxCopyText(shd.val, r.val);
        shd.hasColor = true;
        DocxCopyText(shd.color, r.color);
        shd.hasFill = r.fill != nullptr;
        DocxCopyText(shd.fill, r.fill);
        EXPECT_EQ(CDocxConv::getShadeColor(&shd), r.colour) << (r.val != nullptr ? r.val : "-") << " " << r.color;
    }
}

TEST(DocxValues, BorderValuesGiveTheirLineStyles)
{
    struct Row {
        const char* value;
        int style, second;
    };
    for (const Row& r :
         {Row{"nil", 0, 0}, Row{"none", 0, 0}, Row{"single", 1, 1}, Row{"inset", 1, 1}, Row{"dotted", 2, 1},
          Row{"dashSmallGap", 4, 1}, Row{"dashDotStroked", 5, 1}, Row{"dotDotDash", 9, 1}, Row{"triple", 1, 2},
          Row{"thinThickLargeGap", 1, 3}, Row{"thickThinSmallGap", 1, 4}, Row{"thinThickThinMediumGap", 1, 5},
          Row{"dash", 1, 1}, Row{"singl", 1, 1}}) {
        int style = 1;
        int second = 1;
        CDocxConv::getLineStyle(r.value, style, second);
        EXPECT_EQ(style, r.style) << r.value;
        EXPECT_EQ(second, r.second) << r.value;
    }
}

TEST(DocxValues, LevelTextsExpandTheirPlaceholders)
{
    struct Row {
        const char* text;
        int format;
        std::u16string front, number, back;
    };
    const int32_t counters[9] = {3, 4, 0, 0, 0, 0, 0, 0, 0};
    for (const Row& r :
         {Row{"%1.%2.", 0, u"", u"3.4", u"."}, Row{"(%1)", 0, u"(", u"3", u")"}, Row{"%2", 2, u"", u"iv", u""},
          Row{"%x%1.", 0, u"", u"3", u"."}, Row{"Step %1:", 3, u"Step ", u"C", u":"}, Row{"%", 0, u"%", u"", u""}}) {
        std::u16string front, number, back;
        CDocxConv::expandLevelText(r.text, counters, r.format, front, number, back);
        EXPECT_EQ(front, r.front) << r.text;
        EXPECT_EQ(number, r.number) << r.text;
        EXPECT_EQ(back, r.back) << r.text;
    }
    struct Format {
        const char* name;
        int type;
    };
    for (const Format& f :
         {Format{"decimal", 0}, Format{"upperRoman", 1}, Format{"lowerRoman", 2}, Format{"upperLetter", 3},
          Format{"lowerLetter", 4}, Format{"ganada", 5}, Format{"koreanLegal", 5}, Format{"decimalEnclosedCircle", 7},
          Format{"chosung", 8}, Format{"bullet", 127}, Format{"ordinal", 0}, Format{nullptr, 0}}) {
        EXPECT_EQ(CDocxConv::getNumType(f.name), f.type) << (f.name != nullptr ? f.name : "none");
    }
}

// Fixed text fields are cut at the last whole character that fits: a multi-byte character
// is never split, whatever the field's size.
TEST(DocxValues, FixedTextFieldsAreCutAtACharacterBoundary)
{
    const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a, ä, €, 😀, z
    const size_t starts[] = {0, 1, 3, 6, 10, 11};
    for (size_t capacity = 1; capacity <= text.size() + 2; ++capacity) {
        char field[32];
        std::memset(field, 'x', sizeof(field));
        DocxCopyText(field, capacity, text.c_str());
        const size_t length = std::strlen(field);
        EXPECT_LT(length, capacity);
        size_t expected = 0;
        for (size_t s : starts) {
            if (s < capacity) {
                expected = s;
            }
        }
        if (text.size() < capacity) {
            expected = text.size();
        }
        EXPECT_EQ(length, expected) << "capacity " << capacity;
        EXPECT_EQ(std::string(field), text.substr(0, expected));
    }
}

// Face names are held in UTF-16 units: a cut never splits a surrogate pair.
TEST(DocxValues, FaceNamesAreCutBetweenCharacters)
{
    const std::string text = "a\xF0\x9F\x98\x80\xF0\x9F\x98\x81z";  // a, two pairs, z
    const std::u16string units = u"a\U0001F600\U0001F601z";
    const size_t starts[] = {0, 1, 3, 5, 6};
    for (int capacity = 0; capacity <= 7; ++capacity) {
        char16_t field[8];
        std::fill(std::begin(field), std::end(field), u'x');
        DocxUtf16Name(field, capacity, text.c_str());
        size_t expected = 0;
        for (size_t start : starts) {
            if (start <= static_cast<size_t>(capacity)) {
                expected = start;
            }
        }
        EXPECT_EQ(std::u16string(field), units.substr(0, expected)) << "capacity " << capacity;
    }
}

TEST(DocxValues, NumbersAreReadAsTheLibraryReadsThemButHeldToThirtyTwoBits)
{
    struct Row {
        const char* text;
        int32_t value;
    };
    for (const Row& r : {Row{"12", 12}, Row{" -7x", -7}, Row{"", 0}, Row{"abc", 0}, Row{"2147483648", INT32_MAX},
                         Row{"-99999999999999999999", INT32_MIN}, Row{"+5", 5}}) {
        EXPECT_EQ(DocxDecimal(r.text), r.value) << r.text;
    }
    EXPECT_EQ(DocxDecimal(nullptr), 0);
    for (const char* number : {"12", " -7 ", "+5", "2147483648", "0\t"}) {
        EXPECT_TRUE(DocxIsDecimal(number)) << number;
    }
    for (const char* other : {"", " ", "-", "+-1", "NaN", "INF", "1e30", "8.5in", "12 3", "0x10"}) {
        EXPECT_FALSE(DocxIsDecimal(other)) << other;
    }
    EXPECT_FALSE(DocxIsDecimal(nullptr));
    EXPECT_EQ(DocxHex("81", 255), 0x81);
    EXPECT_EQ(DocxHex("zz", 255), 255);
}

}  // namespace
}  // namespace docx_testing
