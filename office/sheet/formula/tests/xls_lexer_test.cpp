// The character level of the formula lexer: numbers, integers and A1 references.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "base_fixture.h"
#include "sheetformula/xls_range_parser.h"
#include "sheetmodel/xls_group.h"

namespace {

using FormulaLexer = base_testing::EngineBase;

struct NumberCase {
    const char* text;
    bool reads;
    double value;
    int consumed;
};

TEST_F(FormulaLexer, NumbersReadOnlyWhereTheTextIsOne)
{
    const NumberCase cases[] = {
        {"1E308", true, 1e308, 5},
        {"1E309", false, 0, 0},
        {"1E-309", false, 0, 0},
        {"1.2345678901234567E-300", true, 1.2345678901234567e-300, 23},
        {"12345678901234567E+292", true, 1.2345678901234567e308, 22},
        {"0.00012345678901234567E-300", true, 1.2345678901234567e-304, 27},
        {"0.1E-308", false, 0, 0},
        {"10E308", false, 0, 0},
        {"1E", false, 0, 0},
        {"1E+", false, 0, 0},
        {"12345678901234567890", true, 1.2345678901234567e19, 20},
        {"0.000123", true, 0.000123, 8},
        {".5", true, 0.5, 2},
        {"-.5", true, -0.5, 3},
        {"- 5", false, 0, 0},
        {"1:3", false, 0, 0},
        {"1A", false, 0, 0},
        {"1.2.3", false, 0, 0},
        {"1!", false, 0, 0},
        {"0.1", true, 0.1, 3},
        {"  +7e2 ", true, 700, 6},
        {"3.14159265358979323846", true, 3.141592653589793, 22},
        {"0.30000000000000004", true, 0.30000000000000004, 19},
    };
    for (const NumberCase& c : cases) {
        xlsStringParser parser;
        parser.set(BString(c.text));
        EXPECT_EQ(parser.clipDouble(false), c.reads) << c.text;
        EXPECT_EQ(parser.getPos(), c.consumed) << c.text;
        if (c.reads) {
            EXPECT_EQ(parser.getNumberValue(), c.value) << c.text;
        }
    }
}

TEST_F(FormulaLexer, IntegersPastTheThirtyTwoBitRangeAreRefused)
{
    struct IntCase {
        const char* text;
        bool reads;
        int value;
    };
    // A 32-bit sum once wrapped 2147483648 to a negative number and 4294967297 to 1.
    const IntCase cases[] = {{"2147483647", true, 2147483647},
                             {"2147483648", false, 0},
                             {"-2147483648", true, INT32_MIN},
                             {"-2147483649", false, 0},
                             {"4294967297", false, 0},
                             {"99999999999999999999", false, 0},
                             {"+12x", true, 12},
                             {"-", false, 0}};
    for (const IntCase& c : cases) {
        xlsStringParser parser;
        parser.set(BString(c.text));
        EXPECT_EQ(parser.clipInt(), c.reads) << c.text;
        if (c.reads) {
            EXPECT_EQ(parser.getIntValue(), c.value) << c.text;
        } else {
            EXPECT_EQ(parser.getPos(), 0) << c.text;
        }
    }
    xlsStringParser row;
    row.set(BString("A4294967297"));
    xlsRangeParser range;
    EXPECT_FALSE(range.cvtRange(&row, true)) << "a wrapped row number must not read as row 1";
}

TEST_F(FormulaLexer, KeywordsKeepTheirWordBoundary)
{
    xlsStringParser parser;
    parser.set(BString("sumif(1)"));
    EXPECT_FALSE(parser.clipToken(BString("SUM")));
    EXPECT_TRUE(parser.clipToken(BString("SUMIF")));
    EXPECT_EQ(parser.getPos(), 5);
}

TEST_F(FormulaLexer, ReferencesAndTheirCorners)
{
    struct RangeCase {
        const char* text;
        bool reads;
        int row1, col1, row2, col2;
        bool twoCorners;
        int consumed;
    };
    const RangeCase cases[] = {
        {"B7", true, 6, 1, 6, 1, false, 2},
        {"$B$7", true, 6, 1, 6, 1, false, 4},
        {"A1:C3", true, 0, 0, 2, 2, true, 5},
        {"A1..B2", true, 0, 0, 1, 1, true, 6},
        {"A1.B2", true, 0, 0, 1, 1, true, 5},
        {"B2:A1", true, 0, 0, 1, 1, true, 5},
        {"XFD1048576", true, 1048575, 16383, 1048575, 16383, false, 10},
        {"XFE1", false, 0, 0, 0, 0, false, 0},
        {"A1048577", false, 0, 0, 0, 0, false, 0},
        {"A1B", false, 0, 0, 0, 0, false, 0},
        {"A1_x", false, 0, 0, 0, 0, false, 0},
        {"A:A", false, 0, 0, 0, 0, false, 0},
        {"1:3", false, 0, 0, 0, 0, false, 0},
        {"A1:", true, 0, 0, 0, 0, false, 2},
        {"X+1", false, 0, 0, 0, 0, false, 0},
        {"A-1", false, 0, 0, 0, 0, false, 0},
    };
    for (const RangeCase& c : cases) {
        xlsStringParser parser;
        parser.set(BString(c.text));
        xlsRangeParser range;
        ASSERT_EQ(range.cvtRange(&parser, true), c.reads) << c.text;
        EXPECT_EQ(parser.getPos(), c.consumed) << c.text;
        if (c.reads) {
            EXPECT_EQ(range.getRow1(), c.row1) << c.text;
            EXPECT_EQ(range.getCol1(), c.col1) << c.text;
            EXPECT_EQ(range.getRow2(), c.row2) << c.text;
            EXPECT_EQ(range.getCol2(), c.col2) << c.text;
            EXPECT_EQ(range.isTwoCorners(), c.twoCorners) << c.text;
        }
    }
    // The absolute marks follow their coordinate when the corners are sorted.
    xlsStringParser parser;
    parser.set(BString("$B2:A$1"));
    xlsRangeParser range;
    ASSERT_TRUE(range.cvtRange(&parser, true));
    EXPECT_FALSE(range.isRow1Relative());
    EXPECT_TRUE(range.isCol1Relative());
    EXPECT_TRUE(range.isRow2Relative());
    EXPECT_FALSE(range.isCol2Relative());
}

TEST_F(FormulaLexer, TheSmallerClipsConsumeOnlyWhatTheyRead)
{
    using Clip = std::function<bool(xlsStringParser&)>;
    const Clip hex = [](xlsStringParser& p) { return p.clipHex(); };
    const Clip hexByte = [](xlsStringParser& p) { return p.clipHex(0, 255); };
    const Clip shortInt = [](xlsStringParser& p) { return p.clipShort(); };
    const Clip digits = [](xlsStringParser& p) { return p.clipDigits(); };
    const Clip spaces = [](xlsStringParser& p) {
        p.clipSpaces();
        return true;
    };
    const Clip sumString = [](xlsStringParser& p) { return p.clipString(BString("SUM")); };
    const Clip sumEquals = [](xlsStringParser& p) { return p.equalsToken(BString("SUM")); };
    enum class Value { kNone, kInt, kShort };
    constexpr Value I = Value::kInt;
    constexpr Value S = Value::kShort;
    constexpr Value N = Value::kNone;
    struct ClipCase {
        const char* what;
        const Clip& clip;
        const char* text;
        bool reads;
        int consumed;
        Value kind;
        int value;
    };
    const ClipCase cases[] = {
        {"hex", hex, "1aF!", true, 3, I, 0x1AF},
        {"hex", hex, "7FFFFFFF", true, 8, I, INT32_MAX},
        // Past the integer value's range: refused like a decimal, not wrapped.
        {"hex", hex, "80000000", false, 0, I, 0},
        {"hex", hex, "100000001", false, 0, I, 0},
        {"hex", hex, "g1", false, 0, I, 0},
        {"hex", hex, "", false, 0, I, 0},
        {"hex bounded", hexByte, "FF", true, 2, I, 255},
        {"hex bounded", hexByte, "100", false, 0, I, 0},
        {"short", shortInt, "32767", true, 5, S, 32767},
        {"short", shortInt, "-32768", true, 6, S, -32768},
        // Too large for 16 bits: false, yet the digits stay consumed and the value is cut.
        {"short", shortInt, "32768", false, 5, S, -32768},
        {"short", shortInt, "65537x", false, 5, S, 1},
        {"short", shortInt, "x", false, 0, S, 0},
        {"digits", digits, "0123a", true, 4, N, 0},
        {"digits", digits, "-1", false, 0, N, 0},
        {"spaces", spaces, "  \t1", true, 2, N, 0},
        {"spaces", spaces, "1", true, 0, N, 0},
        {"string", sumString, "sumif(", true, 3, N, 0},
        {"string", sumString, "su", false, 0, N, 0},
        {"equals", sumEquals, "Sum", true, 3, N, 0},
        {"equals", sumEquals, "SUM ", false, 0, N, 0},
        {"equals", sumEquals, "SUMIF", false, 0, N, 0},
    };
    for (const ClipCase& c : cases) {
        xlsStringParser parser;
        parser.set(BString(c.text));
        EXPECT_EQ(c.clip(parser), c.reads) << c.what << " " << c.text;
        EXPECT_EQ(parser.getPos(), c.consumed) << c.what << " " << c.text;
        if (c.kind == Value::kShort && c.consumed > 0) {
            EXPECT_EQ(parser.getShortValue(), c.value) << c.text;
        } else if (c.kind == Value::kInt && c.reads) {
            EXPECT_EQ(parser.getIntValue(), c.value) << c.what << " " << c.text;
        }
    }
}

TEST_F(FormulaLexer, CharacterClassesAndTheUnreadRest)
{
    struct CellCharCase {
        uint16_t unit;
        bool cell;
    };
    const CellCharCase chars[] = {{0, false},   {31, false}, {32, true},   {126, true},   {127, false},
                                  {159, false}, {160, true}, {0xFF, true}, {0x4E00, true}};
    for (const CellCharCase& c : chars) {
        EXPECT_EQ(xlsStringParser::isCellChar(BChar(c.unit)), c.cell) << c.unit;
    }
    const BChar wide[] = {BChar('a'), BChar(uint16_t{0xE9}), BChar(uint16_t{0x4E00}), BChar('b')};
    xlsStringParser parser;
    parser.set(BString(wide, 4));
    EXPECT_EQ(parser.getNrCharsLeft(), 4);
    EXPECT_TRUE(parser.hasWideChar());
    parser.skip(2);
    EXPECT_TRUE(parser.hasWideChar());
    parser.advance();
    EXPECT_FALSE(parser.hasWideChar()) << "only the unread rest counts";
    EXPECT_EQ(parser.getNrCharsLeft(), 1);
    parser.advance();
    EXPECT_EQ(parser.getNrCharsLeft(), 0);
}

}  // namespace
