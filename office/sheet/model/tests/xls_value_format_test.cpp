// Number format codes and formatting: the sections a code gives, what fails, writing back,
// and the display texts of the stated rows.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "sheet_text.h"
#include "sheetmodel/xls_value_format.h"

namespace {

using NumberFormat = base_testing::EngineBase;

bool Parse(xlsValueFormat& format, const char* code, int flags = 0)
{
    xlsCharBuffer text{BString(code)};
    return format.parse(nullptr, &text, nullptr, flags);
}

// The display text (spaces of a width shown as spaces) of a value under a code; "#FMT!"
// when the code fails, as the owner then marks the format.
std::string Shown(const char* code, const xlsValue& value, int32_t* colour = nullptr)
{
    xlsValueFormat format;
    if (!Parse(format, code)) {
        xlsCharBuffer text{BString(code)};
        format.setInvalidText(&text);
    }
    xlsFormatBuffer buffer;
    format.format(nullptr, &value, &buffer);
    if (colour != nullptr) {
        *colour = buffer.hasColour() ? buffer.getColour() : -1;
    }
    return Utf8(buffer.toDisplayString());
}

std::string Shown(const char* code, double x, int32_t* colour = nullptr)
{
    xlsValue value;
    value.setValue(x);
    return Shown(code, value, colour);
}

TEST_F(NumberFormat, StatedRows)
{
    const struct {
        const char* code;
        double value;
        const char* shown;
    } cases[] = {
        {"#,##0.00", -1234.567, "-1,234.57"},
        {"#,##0.00", 0.005, "0.01"},
        {"#,##0,", 1500000, "1,500"},
        {"0.00", -2, "-2.00"},
        {"# ?/?", 0.5, " 1/2"},
        {"# ?/?", 2, "2    "},
        {"# ?\?/?\?", 3.14159, "3 14/99"},
        {"# ?/8", 1.3, "1 2/8"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E-00", 12345, "1.23E04"},
        {"h:mm AM/PM", 0.75, "6:00 PM"},
        {"[h]:mm", 1.5, "36:00"},
        {"[h]:mm:ss", 0.99999999999, "24:00:00"},  // rounded up into the next day
        {"[mm]:ss", 1.99999999999, "2880:00"},
        {"[s]", 0.99999999999, "86400"},
        {"ss.00", 0.5 / 86400, "00.50"},
        {"0.0%", 0.123, "12.3%"},
        {"0.0E+00%", 0.5, "5.0E-01%"},
        {"[>100]0;0", 150, "150"},
        {"[>100]0;0", -5, "-5"},
        {"[<0]0", 5, "5"},
        {"d-mmm-yyyy", 40355, "26-Jun-2010"},
        {"dddd", 40355, "Saturday"},
        {"mmmmm", 40355, "J"},
        {"yy", 40355, "10"},
        {"mm:ss", 0.5 / 24 + 65.0 / 86400, "31:05"},
        {"[s]", 2.0 / 86400, "02"},
        {"0;0;0;@", 0, "0"},
        {"\"x\"0", 5, "x5"},
        {"0*-", 5, "5"},
        {"0_)", 5, "5 "},
        {"$#,##0", 1234, "$1,234"},
        {"0,000", 5, "0,005"},
        {"#,##0", 1234567, "1,234,567"},
        {"General", -1.5, "-1.5"},
        {"General", 1e12, "1E+12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shown(c.code, c.value), c.shown) << c.code << " with " << c.value;
    }
    EXPECT_EQ(Shown("d-mmm-yyyy", -1), std::string(255, '#'));
    xlsValue text;
    text.setText(BString("abc"));
    EXPECT_EQ(Shown("d-mmm-yyyy", text), "abc");
    EXPECT_EQ(Shown("0;0;0;\"t\"@", text), "tabc");
}

TEST_F(NumberFormat, ColoursOfSections)
{
    int32_t colour = 0;
    EXPECT_EQ(Shown("0.00;[Red](0.00)", -2, &colour), "(2.00)");
    EXPECT_EQ(colour, 0x020000FF);
    EXPECT_EQ(Shown("0.00;[Red](0.00)", 2, &colour), "2.00");
    EXPECT_EQ(colour, -1);
    EXPECT_EQ(Shown("[Color10]0", 1, &colour), "1");
    EXPECT_EQ(colour, 17);
    EXPECT_EQ(Shown("[blue]0", 1, &colour), "1");
    EXPECT_EQ(colour, 0x02FF0000);
}

TEST_F(NumberFormat, CodesThatFail)
{
    for (const char* code : {"0;0;0;@;0", "@;0", "0E0", "[Color57]0", "[Color0]0", "0;0;[>1]0", "\"abc", "0*", "0_",
                             "0\\", "[$abc", "[Red][Blue]0", "[>1][<2]0", "# ?/", "[zz]0", "0.0@", "yyyy0"}) {
        xlsValueFormat format;
        EXPECT_FALSE(Parse(format, code)) << code;
        EXPECT_EQ(Shown(code, 1), "#FMT!") << code;
    }
}

TEST_F(NumberFormat, SectionsAndTheirConditions)
{
    xlsValueFormat format;
    ASSERT_TRUE(Parse(format, "0.00;[Red]-0.00"));
    ASSERT_EQ(format.getSectionCount(), 2);
    EXPECT_EQ(format.getSection(0).m_operator, xlsSingleFormat::kGreaterEqual);
    EXPECT_EQ(format.getSection(1).m_operator, xlsSingleFormat::kLess);
    EXPECT_EQ(Shown("0.00;[Red]-0.00", -3), "-3.00");  // the minus comes from the literal
    ASSERT_TRUE(Parse(format, "[<0]0"));
    ASSERT_EQ(format.getSectionCount(), 2);
    EXPECT_EQ(format.getSection(1).m_kind, xlsSingleFormat::kGeneral);
    ASSERT_TRUE(Parse(format, "[>100]0;0"));
    EXPECT_EQ(format.getSection(1).m_operator, xlsSingleFormat::kAlwaysAssigned);
    ASSERT_TRUE(Parse(format, "h:mm"));
    EXPECT_TRUE(format.isTime());
    EXPECT_EQ(format.getSection(0).m_elements[2].code, xlsSingleFormat::Code::Minute2);
    ASSERT_TRUE(Parse(format, "h:m"));
    EXPECT_EQ(format.getSection(0).m_elements[2].code, xlsSingleFormat::Code::Minute1);
    ASSERT_TRUE(Parse(format, "mm/dd"));
    EXPECT_TRUE(format.isDate());
    EXPECT_EQ(format.getSection(0).m_elements[0].code, xlsSingleFormat::Code::Month2);
    ASSERT_TRUE(Parse(format, "mm:ss"));
    EXPECT_EQ(format.getSection(0).m_elements[0].code, xlsSingleFormat::Code::Minute2);
    ASSERT_TRUE(Parse(format, "[h]:mm:ss"));
    EXPECT_EQ(format.getSection(0).m_elapsed, 1);
    ASSERT_TRUE(Parse(format, "#,##0,"));
    EXPECT_EQ(format.getSection(0).m_scale, 3);
    ASSERT_TRUE(Parse(format, "0.0%"));
    EXPECT_EQ(format.getSection(0).m_scale, -2);
    EXPECT_EQ(format.getSection(0).m_digits[1].count, 1);
    ASSERT_TRUE(Parse(format, "0.0E+00%"));
    EXPECT_EQ(format.getSection(0).m_scale, 0);
    ASSERT_TRUE(Parse(format, "# ?/8"));
    EXPECT_EQ(format.getSection(0).m_fixedDenominator, 8);
    EXPECT_EQ(format.getType(), xlsSingleFormat::kFraction);
    ASSERT_TRUE(Parse(format, "# ?\?/?\?"));
    EXPECT_EQ(format.getSection(0).m_digits[2].count, 2);
    ASSERT_TRUE(Parse(format, "d/m/yyyy", 768));  // file mode: "/" separates dates
    EXPECT_EQ(format.getSection(0).m_elements[1].code, xlsSingleFormat::Code::DateSeparator);
    ASSERT_TRUE(Parse(format, "d/m/yyyy"));  // the locale's separator is "-"
    EXPECT_EQ(format.getSection(0).m_elements[1].code, xlsSingleFormat::Code::Literal);
    ASSERT_TRUE(Parse(format, "d-m-yyyy"));
    EXPECT_EQ(format.getSection(0).m_elements[1].code, xlsSingleFormat::Code::DateSeparator);
}

TEST_F(NumberFormat, WritingBack)
{
    const struct {
        const char* code;
        const char* written;
    } cases[] = {
        {"[color10]0", "[Color10]0"},
        {"[Color10]0", "[Color10]0"},
        {"#,##0.00", "#,##0.00"},
        {"0.00;[Red]\\-0.00", "0.00;[Red]-0.00"},
        {"#,##0,", "#,##0,"},
        {"[h]:mm:ss", "[h]:mm:ss"},
        {"[>100]0;0", "[>100]0;0"},
        {"\"$\"#,##0", "$#,##0"},
        {"0.00E+00", "0.00E+00"},
        {"# ?/8", "# ?/8"},
        {"ss.00", "ss.00"},
        {"[$-409]h:mm AM/PM", "[$-409]h:mm AM/PM"},
        {"@", "@"},
        {"0_)", "0_)"},
    };
    for (const auto& c : cases) {
        xlsValueFormat format;
        ASSERT_TRUE(Parse(format, c.code)) << c.code;
        xlsCharBuffer out;
        format.unparse(nullptr, 0, &out);
        EXPECT_EQ(Utf8(out.toString()), c.written) << c.code;
    }
    xlsValueFormat invalid;
    xlsCharBuffer stored{BString("0;0;0;@;0")};
    invalid.setInvalidText(&stored);
    xlsCharBuffer out;
    invalid.unparse(nullptr, 0, &out);
    EXPECT_EQ(Utf8(out.toString()), "0;0;0;@;0");
    EXPECT_EQ(invalid.getType(), 0);
}

// Placeholders and scales from a file are bounded: beyond 30 placeholders a part shows the
// rest as text, and scales stay within the double's range, where they once overflowed the
// digit buffers and made the power of ten infinite.
TEST_F(NumberFormat, HugeCodesStayBounded)
{
    std::string zeros(5000, '0');
    std::string shown = Shown(zeros.c_str(), 7);
    EXPECT_EQ(shown, std::string(29, '0') + "7" + std::string(5000 - 30, '0'));
    std::string decimals = "0." + std::string(400, '0');
    shown = Shown(decimals.c_str(), 1.5);
    EXPECT_EQ(shown.substr(0, 4), "1.50");
    EXPECT_EQ(shown.size(), 402u);
    std::string commas = "0" + std::string(200, ',');
    shown = Shown(commas.c_str(), 1e300);
    EXPECT_EQ(shown, "0" + std::string(98, ','));  // 102 separators scale by 10^306, the rest are text
    std::string percents = "0" + std::string(300, '%');
    shown = Shown(percents.c_str(), 1e-300);
    EXPECT_EQ(shown, "100000000" + std::string(300, '%'));  // 154 signs scale by 10^308
}

TEST_F(NumberFormat, PrecisionAsDisplayed)
{
    xlsValueFormat format;
    ASSERT_TRUE(Parse(format, "0.00;(0.0)"));
    xlsValue value;
    value.setValue(2.675);
    format.setPrecisionAsDisplayed(nullptr, &value);
    EXPECT_EQ(value.getNumber(), 2.68);
    value.setValue(-2.675);
    format.setPrecisionAsDisplayed(nullptr, &value);
    EXPECT_EQ(value.getNumber(), -2.7);
    ASSERT_TRUE(Parse(format, "0%"));
    value.setValue(0.1234);
    format.setPrecisionAsDisplayed(nullptr, &value);
    EXPECT_EQ(value.getNumber(), 0.12);
}

TEST_F(NumberFormat, TheBufferKeepsFillSpacesAndGeneralSpans)
{
    xlsValueFormat format;
    ASSERT_TRUE(Parse(format, "_(* General_)"));
    xlsValue value;
    value.setValue(123456.789);
    xlsFormatBuffer buffer;
    format.format(nullptr, &value, &buffer);
    EXPECT_EQ(Utf8(buffer.toString()), "123456.789");
    EXPECT_EQ(buffer.getSpaceCount(), 2);
    EXPECT_TRUE(buffer.hasFill());
    buffer.insertFillChar(3);
    EXPECT_EQ(Utf8(buffer.toString()), "   123456.789");
    EXPECT_EQ(buffer.getSpaceChar(1).position, 13);
    ASSERT_TRUE(buffer.shrinkGeneralFormattedString());
    EXPECT_EQ(Utf8(buffer.toString()), "   123456.79");
    EXPECT_EQ(buffer.getSpaceChar(1).position, 12);
    while (buffer.shrinkGeneralFormattedString()) {
    }
    EXPECT_EQ(Utf8(buffer.toString()), "   123457");  // fewer digits are no shorter
}

}  // namespace

namespace {

TEST_F(NumberFormat, APlainValueFormatsAsItsText)
{
    xlsValue value;
    value.setValue(0.25);
    xlsFormatBuffer buffer;
    buffer.append('x');
    value.getFormattedText(&buffer, nullptr);
    EXPECT_EQ(Utf8(buffer.toString()), "0.25");
}

}  // namespace

namespace {

// While a document is being saved the texts carry no thousands separators and no currency.
TEST_F(NumberFormat, SavedTextsHaveNoSeparatorsOrCurrency)
{
    struct SaveState {
        SaveState() { g_FennikThreadAtom.saveState = 16386; }
        ~SaveState() { g_FennikThreadAtom.saveState = kSaveIdle; }
    };
    {
        SaveState saving;
        EXPECT_EQ(Shown("$#,##0.00", 1234.5), "1234.50");
        EXPECT_EQ(Shown("\"$\"#,##0", 1234567), "1234567");
    }
    EXPECT_EQ(Shown("$#,##0.00", 1234.5), "$1,234.50");
}

}  // namespace

namespace {

// Codes come from files: random ones of the grammar's characters parse or fail without
// harm, format every kind of value, and what parses writes back a code that parses to the
// same format.
TEST_F(NumberFormat, RandomCodesAreHandledSafely)
{
    std::mt19937 random(146);
    const std::string alphabet = "0#?.,%/Ee+-@*_\\\"[]$;hmsdyAMP:<>=Color12Red General\xE9 ";
    xlsValue values[5];
    values[0].setValue(-1234.5678);
    values[1].setValue(40355.75);
    values[2].setValue(0.0);
    values[3].setText(BString("text"));
    values[4].setValue(1e300);
    int parsed = 0;
    // The codes that once wrote back a different format, then random ones.
    const std::vector<std::string> caught = {"m;%$,dEaGl2", "P2<_l/la\\aa",    ">/#*o;0,2?%", "e+do-[h]nhC",
                                             "1E#;G0r\\/%", "0>\\//\\+l2]<l$", "l$.M\\  :G"};
    for (size_t round = 0; round < caught.size() + 8000; ++round) {
        std::string code;
        for (int i = static_cast<int>(random() % 14); i > 0; --i) {
            code += alphabet[random() % alphabet.size()];
        }
        if (round < caught.size()) {
            code = caught[round];
        }
        xlsValueFormat format;
        xlsCharBuffer text(code.data(), 0, static_cast<int>(code.size()));
        int error = -2;
        if (!format.parse(nullptr, &text, &error, random() % 2 == 0 ? 0 : 768)) {
            ASSERT_GE(error, -1) << code;
            ASSERT_LT(error, static_cast<int>(code.size()) + 1) << code;
            continue;
        }
        ++parsed;
        for (const xlsValue& value : values) {
            xlsFormatBuffer buffer;
            format.format(nullptr, &value, &buffer);
            ASSERT_LE(buffer.getLength(), 4000) << code;
        }
        xlsCharBuffer written;
        format.unparse(nullptr, 0, &written);
        xlsValueFormat again;
        ASSERT_TRUE(again.parse(nullptr, &written, nullptr, 0)) << code << " wrote " << Utf8(written.toString());
        xlsCharBuffer rewritten;
        again.unparse(nullptr, 0, &rewritten);
        ASSERT_TRUE(rewritten.equals(&written))
            << code << ": " << Utf8(written.toString()) << " then " << Utf8(rewritten.toString());
    }
    EXPECT_GT(parsed, 800);
}

}  // namespace
