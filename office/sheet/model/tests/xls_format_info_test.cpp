// The viewer's format record read from format states, and number-format texts built from
// the format dialog's choices and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell_format.h"
#include "sheetmodel/xls_format_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_u16_text.h"

namespace {

using book_testing::NewBook;
using FormatInfo = base_testing::EngineBase;

std::string Narrow(const BString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const uint16_t u = text.at(i).unicode;
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            char hex[12];
            std::snprintf(hex, sizeof hex, "<%04X>", u);
            out += hex;
        }
    }
    return out;
}

// The record read from a cell carrying the format text.
struct Read {
    int result;
    _tagFENNIKSHEETFORMATINFO info;
};

Read ReadCode(xlsSheet* sheet, const BString& code)
{
    sheet->setNumber(0, 0, 1);
    xlsCellFormat state(sheet, 0, 0, 0, 0);
    state.init();
    EXPECT_EQ(state.setValueFormatLocal(code), 1) << Narrow(code);
    state.setCellFormats(sheet, 0, 0, 0, 0);
    xlsCellFormat read(sheet, 0, 0, 0, 0);
    Read out{};
    out.result = read.getAllFormats(&out.info, false);
    return out;
}

TEST_F(FormatInfo, NumberFormatTextsReadAsCategoryAndOptions)
{
    struct Case {
        const char16_t* code;
        int category, decimals, thousands, currency, negative, date, time, fraction;
    };
    const Case cases[] = {
        {u"General", 0, 0, 0, 0, 3, -1, -1, 0},
        {u"#,##0.00_);[Red](#,##0.00)", 1, 2, 1, 0, 0, -1, -1, 0},
        {u"0.0_);(0.0)", 1, 1, 0, 0, 1, -1, -1, 0},
        {u"0.000;[Red]0.000", 1, 3, 0, 0, 2, -1, -1, 0},
        {u"0_ ;[Red]-0\\ ", 1, 0, 0, 0, 4, -1, -1, 0},
        {u"$#,##0;[Red]-$#,##0", 2, 0, 1, 2, 4, -1, -1, 0},
        {u"[$\u20AC-2] #,##0.00", 2, 2, 1, 4, 3, -1, -1, 0},
        {u"[$\u00A5-411]#,##0", 2, 0, 1, 5, 3, -1, -1, 0},
        {u"[$\u00A5-804]#,##0", 2, 0, 1, 6, 3, -1, -1, 0},
        {u"[$\u00A3-809]#,##0.0", 2, 1, 1, 3, 3, -1, -1, 0},
        {u"\u20A9#,##0", 2, 0, 1, 1, 3, -1, -1, 0},
        {u"0.0%", 5, 1, 0, 0, 3, -1, -1, 0},
        {u"0.000E+00", 7, 3, 0, 0, 3, -1, -1, 0},
        {u"mm/dd/yyyy", 3, 0, 0, 0, 3, 0, -1, 0},
        {u"[$-409]mmmm dd, yyyy", 3, 0, 1, 0, 3, 6, -1, 0},
        {u"h:mm AM/PM", 4, 0, 0, 0, 3, -1, 2, 0},
        {u"# ??/16", 6, 0, 0, 0, 3, -1, -1, 6},
        {u"# ???/???", 6, 0, 0, 0, 3, -1, -1, 2},
        {u"@", 8, 0, 0, 0, 3, -1, -1, 0},
    };
    auto book = NewBook();
    for (const Case& c : cases) {
        const BString code = FromU16(c.code);
        SCOPED_TRACE(Narrow(code));
        const Read read = ReadCode(book->getSheet(0), code);
        ASSERT_EQ(read.result, 1);
        EXPECT_EQ(read.info.numberCategory, c.category);
        EXPECT_EQ(read.info.decimalPlaces, c.decimals);
        EXPECT_EQ(read.info.thousandsSeparator, c.thousands);
        EXPECT_EQ(read.info.currencyCode, c.currency);
        EXPECT_EQ(read.info.negativeStyle, c.negative);
        EXPECT_EQ(read.info.dateKind, c.date);
        EXPECT_EQ(read.info.timeKind, c.time);
        EXPECT_EQ(read.info.fractionKind, c.fraction);
    }
}

TEST_F(FormatInfo, WithoutARecordNothingIsRead)
{
    auto book = NewBook();
    xlsCellFormat state(book->getSheet(0), 0, 0, 0, 0);
    EXPECT_EQ(state.getAllFormats(nullptr, false), xlsCellFormat::kNoNumberFormat);
}

TEST_F(FormatInfo, CellsOfTwoNumberFormatsReadMixed)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 1);
    sheet->setNumber(0, 1, 2);
    xlsCellFormat percent(sheet, 0, 1, 0, 1);
    percent.init();
    ASSERT_EQ(percent.setValueFormatLocal(BString("0.00%")), 1);
    percent.setCellFormats(sheet, 0, 1, 0, 1);
    xlsCellFormat both(sheet, 0, 0, 0, 1);
    _tagFENNIKSHEETFORMATINFO info = {};
    info.decimalPlaces = 7;
    ASSERT_EQ(both.getAllFormats(&info, true), 1);
    EXPECT_EQ(info.numberCategory, -1);
    EXPECT_EQ(info.decimalPlaces, 0);
}

TEST_F(FormatInfo, FontBordersFillAndAlignmentReadInDrawingOrder)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    for (int col = 0; col < 2; ++col) {
        sheet->setNumber(0, col, col);
    }
    xlsCellFormat state(sheet, 0, 0, 0, 1);
    state.init();
    state.setFontName(FromU16(u"Caf\u00E9 Sans"));
    state.setFontSizeInPoints(14);
    state.setFontBold(true);
    state.setFontColor(0x00FF0000);
    state.setHorizontalAlignment(3);
    state.setVerticalAlignment(1);
    state.setWrap(true);
    state.setPattern(1);
    state.setPatternFG(0x000000FF);
    state.setBorderStyle(xlsCellFormat::kTop, 2);
    state.setBorderColor(xlsCellFormat::kTop, 0x00FF0000);
    state.setCellFormats(sheet, 0, 0, 0, 1);
    // A second cell with another italic flag leaves italic out of the mask.
    xlsCellFormat italic(sheet, 0, 1, 0, 1);
    italic.init();
    italic.setFontItalic(true);
    italic.setCellFormats(sheet, 0, 1, 0, 1);

    xlsCellFormat read(sheet, 0, 0, 0, 1);
    _tagFENNIKSHEETFORMATINFO info = {};
    info.definedMask = 0x80000000;  // a bit the export leaves as it was
    ASSERT_EQ(read.getAllFormats(&info, false), 1);
    EXPECT_STREQ(info.fontName, "Caf\xC3\xA9 Sans");
    EXPECT_EQ(info.fontSize, 14);
    EXPECT_EQ(info.bold, 1);
    EXPECT_EQ(info.fontColor, 0x000000FF);
    EXPECT_EQ(info.definedMask & xlsFormatInfo::kMaskItalic, 0U);
    EXPECT_EQ(info.definedMask & (xlsFormatInfo::kMaskBold | xlsFormatInfo::kMaskFontSize),
              xlsFormatInfo::kMaskBold | xlsFormatInfo::kMaskFontSize);
    EXPECT_NE(info.definedMask & 0x80000000, 0U);
    EXPECT_EQ(info.horizontalAlignment, xlsFormatInfo::kAlignRight);
    EXPECT_EQ(info.verticalAlignment, xlsFormatInfo::kAlignMiddle);
    EXPECT_EQ(info.wrapText, 1);
    EXPECT_EQ(info.fillColor, 0x00FF0000);
    EXPECT_EQ((info.borderStyles >> xlsFormatInfo::kBorderShift[1]) & 0xF, 2U);  // top
    EXPECT_EQ(info.borderColors[1], 0x000000FF);
    EXPECT_EQ((info.borderStyles >> xlsFormatInfo::kBorderShift[3]) & 0xF, 0U);  // bottom: no line
    EXPECT_EQ(info.borderColors[3], 0);
    EXPECT_EQ(info.contentKind, 0);  // the frame's field
}

TEST_F(FormatInfo, BuiltTextsParseAndReadBackTheirChoices)
{
    struct Case {
        int category, decimals, thousands, currency, negative, date, time, fraction;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, 3, 1, 0, 0, 0, 0, 0, u"General"},
        {1, 2, 1, 0, 1, 0, 0, 0, u"#,##0.00_);(#,##0.00)"},
        {1, 0, 0, 0, 0, 0, 0, 0, u"0_);[Red](0)"},
        {1, 1, 0, 0, 2, 0, 0, 0, u"0.0;[Red]0.0"},
        {1, 1, 0, 0, 3, 0, 0, 0, u"0.0_ "},
        {1, 1, 1, 0, 4, 0, 0, 0, u"#,##0.0_ ;[Red]-#,##0.0 "},
        {2, 2, 0, 2, 3, 0, 0, 0, u"$#,##0.00"},
        {2, 0, 0, 2, 4, 0, 0, 0, u"$#,##0;[Red]-$#,##0"},
        {2, 0, 0, 6, 4, 0, 0, 0, u"[$\u00A5-804]#,##0;[Red][$\u00A5-804]-#,##0"},
        {2, 1, 0, 4, 2, 0, 0, 0, u"[$\u20AC-2] #,##0.0;[Red][$\u20AC-2] #,##0.0"},
        {2, 0, 0, 1, 3, 0, 0, 0, u"\u20A9#,##0"},
        {3, 0, 0, 0, 0, 6, 0, 0, u"mmmm dd, yyyy;@"},
        {3, 0, 0, 0, 0, 8, 0, 0, u""},
        {4, 0, 0, 0, 0, 0, 3, 0, u"h:mm:ss AM/PM;@"},
        {4, 0, 0, 0, 0, 0, 4, 0, u""},
        {5, 1, 0, 0, 0, 0, 0, 0, u"0.0%"},
        {6, 0, 0, 0, 0, 0, 0, 8, u"# ??/100"},
        {7, 0, 0, 0, 0, 0, 0, 0, u"0.E+00"},
        {7, 45, 0, 0, 0, 0, 0, 0, u"0.000000000000000000000000000000E+00"},
        {8, 0, 0, 0, 0, 0, 0, 0, u"@"},
        {9, 0, 0, 0, 0, 0, 0, 0, u""},
    };
    auto book = NewBook();
    for (const Case& c : cases) {
        BString text;
        xlsCellFormat::makeSingleFormatString(text, c.category, c.decimals, c.thousands != 0, c.currency, c.negative,
                                              c.date, c.time, c.fraction);
        SCOPED_TRACE(Narrow(text));
        EXPECT_EQ(Narrow(text), Narrow(FromU16(c.text)));
        if (text.length() == 0 || c.category == 7 || c.category == 0) {
            continue;
        }
        // What the dialog chose comes back from the record.
        const Read read = ReadCode(book->getSheet(0), text);
        ASSERT_EQ(read.result, 1);
        EXPECT_EQ(read.info.numberCategory, c.category);
        if (c.category == 1 || c.category == 2) {
            EXPECT_EQ(read.info.decimalPlaces, c.decimals);
            EXPECT_EQ(read.info.currencyCode, c.currency);
            EXPECT_EQ(read.info.negativeStyle, c.negative);
        }
    }
}

TEST_F(FormatInfo, CurrencyTextsAndTheirLocales)
{
    struct Case {
        int code;
        const char16_t* text;
        int16_t locale;
    };
    const Case cases[] = {
        {0, u"", 0},
        {1, u"\u20A9", 77},
        {2, u"$", 77},
        {3, u"[$\u00A3-809]", 0x0809},
        {4, u"[$\u20AC-2] ", 0x0002},
        {5, u"[$\u00A5-411]", 0x0411},
        {6, u"[$\u00A5-804]", 0x0804},
        {7, u"", 0},
    };
    for (const Case& c : cases) {
        BString text;
        int16_t locale = 77;
        xlsCellFormat::getCurrencyString(c.code, text, &locale);
        EXPECT_EQ(Narrow(text), Narrow(FromU16(c.text))) << c.code;
        EXPECT_EQ(locale, c.locale) << c.code;
    }
}

TEST_F(FormatInfo, AnAccountingFormatIsRebuiltWithTheNewChoices)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    const BString accounting =
        FromU16(u"_-[$\u20AC-2] * #,##0.00_-;-[$\u20AC-2] * #,##0.00_-;_-[$\u20AC-2] * \"-\"??_-;_-@_-");
    ASSERT_EQ(ReadCode(sheet, accounting).result, 1);
    xlsCellFormat state(sheet, 0, 0, 0, 0);
    BString text;
    ASSERT_EQ(state.changeAccountingFormat(text, 2, 1, true, 2, 0, 0, 0, 0), 1);
    SCOPED_TRACE(Narrow(text));
    // Four sections, the negative one red in brackets, every one with one decimal.
    EXPECT_EQ(Narrow(text), "_-$ * #,##0.0_ ;[Red]_-($ * #,##0.0) ;_-$ * \"-\"?_ ;_-@_-");
    const Read read = ReadCode(sheet, text);
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(read.info.numberCategory, 2);
    EXPECT_EQ(read.info.decimalPlaces, 1);
    EXPECT_EQ(read.info.currencyCode, 2);

    // Not an accounting layout, or another category asked: nothing written.
    ASSERT_EQ(ReadCode(sheet, BString("$#,##0.00")).result, 1);
    xlsCellFormat plain(sheet, 0, 0, 0, 0);
    BString untouched("kept");
    EXPECT_EQ(plain.changeAccountingFormat(untouched, 2, 1, true, 2, 0, 0, 0, 0), 0);
    EXPECT_EQ(state.changeAccountingFormat(untouched, 1, 1, true, 2, 0, 0, 0, 0), 0);
    EXPECT_EQ(Narrow(untouched), "kept");
}

}  // namespace
