// Formula text to tokens and back: precedence, the parse limits, errors and unparsing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "engine_fiber.h"
#include "formula_fixture.h"
#include "sheetformula/xls_parser.h"
#include "sheetmodel/xls_sup_book.h"

namespace {

using formula_testing::FormulaBook;
using formula_testing::Utf8;
using FormulaParser = base_testing::EngineBase;

// The formula's text as the unparser writes it, or "<error N>".
std::string RoundTrip(FormulaBook& b, const std::string& text, int row = 9, int col = 9,
                      xlsCalCalcEngine::TextOrigin origin = xlsCalCalcEngine::TextOrigin::Typed)
{
    int error = 0;
    std::unique_ptr<xlsFormula> formula(
        b.engine->parse(b.sheet, BString(text.c_str()), row, col, &error, false, false, origin));
    if (formula == nullptr) {
        return "<error " + std::to_string(error) + ">";
    }
    return Utf8(b.engine->unparse(formula.get(), b.sheet, row, col));
}

std::string Sum(int terms, const char* head, const char* joint, const char* tail)
{
    std::string text = head;
    for (int i = 0; i < terms; ++i) {
        text += (i > 0 ? joint : "") + std::string("1");
    }
    return text + tail;
}

TEST_F(FormulaParser, PrecedenceAndAssociation)
{
    FormulaBook b;
    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {"1+2*3", "7"},
        {"2^3^2", "64"},
        {"-2^2", "4"},
        {"-(2)^2", "4"},
        {"0-2^2", "-4"},
        {"50%", "0.5"},
        {"5%%", "0.00050000000000000001"},
        {"2^50%", "1.4142135623730951"},
        {"1+2=3", "TRUE"},
        {"\"a\"&1+2", "a3"},
        {"--1", "1"},
        {"(1+2)*3", "9"},
        {"2*-3", "-6"},
        {"10-4-3", "3"},
        {"12/4/3", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Eval(c.text), c.value) << c.text;
    }
}

TEST_F(FormulaParser, UnparsingGivesTheTextBack)
{
    FormulaBook b;
    const char* same[] = {"(1+2)*3", "SUM(A1,,B1)", "SUM(1,)", "NOW()", "$A$1+A$1+$A1", "A1:B2 B1:C3", "SUM((A1,B1))",
                          "IF(A1,1,2)", "CHOOSE(2,\"a\",\"b\")", "\"say \"\"hi\"\"\"", "{1,2;3,4}",
                          "{\"a\",TRUE;#N/A,-1.5}", "-A1^2", "5%%", "#DIV/0!", "1E+100", "0.1+0.2", "((1))",
                          "A1:A1048576", "ROUND(1.23456,2)",
                          // A number may not touch ":": the range operator after one keeps a space.
                          "2 :2", "1.5E+20 :A1", "A1:B2:C3", "(A1):2"};
    for (const char* text : same) {
        EXPECT_EQ(RoundTrip(b, text), text);
    }
    EXPECT_EQ(RoundTrip(b, "2 : 2"), "2 :2");
    EXPECT_EQ(b.Eval("2 :2"), "#VALUE!");
    // Relative parts are offsets from the formula's cell, so the text follows the cell.
    std::unique_ptr<xlsFormula> formula(b.engine->parse(b.sheet, BString("B2+$A$1"), 2, 2, nullptr));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(Utf8(b.engine->unparse(formula.get(), b.sheet, 2, 2)), "B2+$A$1");
    EXPECT_EQ(Utf8(b.engine->unparse(formula.get(), b.sheet, 4, 3)), "C4+$A$1");
    EXPECT_EQ(RoundTrip(b, "sum( 1 , 2 )"), "SUM(1,2)");
    EXPECT_EQ(RoundTrip(b, "true+false"), "TRUE+FALSE");
}

TEST_F(FormulaParser, TheStepLimitBoundsTheDescent)
{
    FormulaBook b;
    EXPECT_EQ(b.Eval(Sum(142, "", "+", "")), "142");
    EXPECT_EQ(RoundTrip(b, Sum(143, "", "+", "")), "<error 0>");
    // SUM takes at most 30 arguments: 31 are refused before the step limit is reached.
    EXPECT_EQ(b.Eval(Sum(30, "SUM(", ",", ")")), "30");
    EXPECT_EQ(RoundTrip(b, Sum(31, "SUM(", ",", ")")), "<error 2>");
    EXPECT_EQ(RoundTrip(b, Sum(100, "SUM(", ",", ")")), "<error 2>");
    // Nested calls cost ten steps an argument too: 99 levels of parentheses parse.
    EXPECT_EQ(b.Eval(std::string(99, '(') + "1" + std::string(99, ')')), "1");
    EXPECT_EQ(RoundTrip(b, std::string(101, '(') + "1" + std::string(101, ')')), "<error 0>");
}

// The deepest texts the step limit lets through, parsed and evaluated on the engine's
// long-process fiber (guard page below its stack): ten frames a level of nesting once
// overflowed it under the sanitizers at 70 parentheses.
TEST_F(FormulaParser, TheDeepestTextsParseOnTheEngineFiber)
{
    std::string calls = "1";
    for (int i = 0; i < 49; ++i) {
        calls = "IF(1," + calls + ")";
    }
    struct Case {
        std::string text;
        const char* value;
    };
    const Case cases[] = {
        {std::string(99, '(') + "1" + std::string(99, ')'), "1"},
        {std::string(49, '(') + "-" + std::string(49, '(') + "2" + std::string(98, ')') + "^2", "4"},
        {calls, "1"},
        {std::string(990, '-') + "A1", "0"},
    };
    std::vector<std::string> values;
    wordproc_testing::EngineFiber fiber([&] {
        FormulaBook b;
        for (const Case& c : cases) {
            values.push_back(b.Eval(c.text));
        }
    });
    ASSERT_TRUE(fiber.started());
    fiber.finish();
    ASSERT_EQ(values.size(), std::size(cases));
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i], cases[i].value) << cases[i].text.substr(0, 60);
    }
}

// A function nothing here provides is an add-in's, called by its name, in text turned back
// from a file's byte code only: typed, it is an error, and leaves no name a save would write.
// Another book's name stands behind its bracketed file name, typed or read. Both print as
// written and reach no value.
TEST_F(FormulaParser, CallsByNameAndOtherBooksNames)
{
    using Origin = xlsCalCalcEngine::TextOrigin;
    struct Case {
        const char* text;
        const char* printed;
        const char* value;
        bool callByName;
    };
    const Case cases[] = {
        {"NOSUCH(1)", "NOSUCH(1)", "#VALUE!", true},
        {"MYFUN()", "MYFUN()", "#VALUE!", true},
        {"MYFUN(1,A1:B2,\"x\")", "MYFUN(1,A1:B2,\"x\")", "#VALUE!", true},
        {"ISERROR(MYFUN(2))", "ISERROR(MYFUN(2))", "TRUE", true},
        // Quoted: names that would read as a cell, a constant, a built-in or not at all.
        {"'MY FUN'(1)", "'MY FUN'(1)", "#VALUE!", true},
        {"'A1'()", "'A1'()", "#VALUE!", true},
        {"'SUM'(1,2)", "'SUM'(1,2)", "#VALUE!", true},
        {"1+'IT''S'(1)", "1+'IT''S'(1)", "#VALUE!", true},
        {"'[o.xls]'!Rate", "'[o.xls]'!Rate", "#NAME?", false},
        {"[o.xls]!Rate*2", "'[o.xls]'!Rate*2", "#NAME?", false},
        {"'[My Book.xls]'!Rate", "'[My Book.xls]'!Rate", "#NAME?", false},
        {"SUM(A1 (A1:B2))", "SUM(A1 (A1:B2))", "0", false},
    };
    // The names every supporting book holds, a save would write.
    auto externNames = [](FormulaBook& in) {
        std::vector<std::string> names;
        xlsExternTables& tables = in.engine->getExternTables();
        for (int i = 0; i < tables.getSupBookCount(); ++i) {
            const xlsSupBook* book = tables.getSupBook(i);
            for (int n = 0; n < book->getExternNameCount(); ++n) {
                names.push_back(Utf8(book->getExternName(n)->getName()));
            }
        }
        return names;
    };
    FormulaBook typed;
    for (const Case& c : cases) {
        EXPECT_EQ(RoundTrip(typed, c.text), c.callByName ? "<error 1>" : c.printed) << c.text;
        EXPECT_EQ(typed.Eval(c.text), c.callByName ? "<parse>" : c.value) << c.text;
        EXPECT_EQ(typed.Set("C1", std::string("=") + c.text), !c.callByName) << c.text;
    }
    for (const std::string& name : externNames(typed)) {
        EXPECT_EQ(name, "Rate");  // never an add-in's function
    }

    FormulaBook b;
    for (const Case& c : cases) {
        EXPECT_EQ(RoundTrip(b, c.text, 9, 9, Origin::ByteCode), c.printed) << c.text;
        EXPECT_EQ(b.Eval(c.text, "A100", Origin::ByteCode), c.value) << c.text;
    }
    // One entry for each name however often it is written.
    ASSERT_NE(RoundTrip(b, "'[o.xls]'!Rate+'[o.xls]'!Rate"), "");
    std::vector<std::string> names = externNames(b);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Rate"), 2);  // o.xls and My Book.xls
    for (const char* bad : {"[o.xls]!A1", "'[o.xls]'!", "[o.xls]!Rate(1)", "[]!Rate", "'MY FUN'", "'MY FUN (1)"}) {
        EXPECT_EQ(RoundTrip(b, bad).rfind("<error", 0), 0u) << bad;
    }
}

TEST_F(FormulaParser, ErrorsOfMalformedText)
{
    FormulaBook b;
    struct Case {
        const char* text;
        int error;
    };
    const Case cases[] = {
        {"ROUND(1)", 7},   {"ROUND(1,2,3)", 2}, {"{1,2;3}", 1},   {"{1,A1}", 1},    {"{}", 1}, {"(1", 2},
        {"()", 1},         {"1+", 1},           {"\"open", 5},    {"SUM(1", 2},     {"@", 1},  {"A1B", 1},
        {"NOSUCH (1)", 1}, {"IF(1,2,3,4)", 2},  {"CHOOSE(1)", 7}, {"NOSUCH(1)", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundTrip(b, c.text), "<error " + std::to_string(c.error) + ">") << c.text;
    }
    // Text left over, and empty text, fail without an error code of their own.
    EXPECT_EQ(RoundTrip(b, "1)"), "<error 0>");
    EXPECT_EQ(RoundTrip(b, ""), "<error 0>");
    std::string longest(255, 'x');
    EXPECT_EQ(b.Eval("\"" + longest + "\""), longest);
    EXPECT_EQ(RoundTrip(b, "\"" + longest + "x\""), "<error 6>");
    EXPECT_EQ(b.Eval("\"" + std::string(253, 'x') + "\"\"\"\"\""), std::string(253, 'x') + "\"\"");
}

TEST_F(FormulaParser, TheOwnCellIsRefused)
{
    FormulaBook b;
    xlsParser* parser = b.engine->getParser(b.book.get(), b.sheet, 1, 1);
    parser->setFormulaCell(1, 1);
    for (const char* text : {"B2", "A1:C3+1"}) {
        EXPECT_EQ(parser->parse(BString(text), false, false), nullptr) << text;
        EXPECT_EQ(parser->getError(), 8) << text;
    }
    std::unique_ptr<xlsFormula> fine(parser->parse(BString("B3"), false, false));
    EXPECT_NE(fine, nullptr);
    b.engine->release(parser);
}

TEST_F(FormulaParser, EqualFormulasAreShared)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("B1", "=A1*2"));
    ASSERT_TRUE(b.Set("B2", "=A2*2"));
    ASSERT_TRUE(b.Set("B3", "=A1*2"));
    EXPECT_EQ(b.engine->getFormulaCount(), 2) << "B1 and B2 hold the same relative formula";
    EXPECT_FALSE(b.Set("B4", "=1+"));
    EXPECT_EQ(b.Get("B4"), "");
}

// A copy outlives the formula it was made from: its jumps aim at its own tokens, so every
// branch still runs where it should.
TEST_F(FormulaParser, ACopiedFormulaJumpsWithinItself)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "2"));
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"IF(A1>1,10,20)", "10"},         {"IF(A1<1,10,20)", "20"},  {"IF(A1<1,10)", "FALSE"},
        {"IF(A1>1,IF(A1>5,1,2),3)", "2"}, {"CHOOSE(A1,5,6,7)", "6"}, {"CHOOSE(A1+1,5,6,IF(A1=2,7,8))", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int error = 0;
        std::unique_ptr<xlsFormula> formula(b.engine->parse(b.sheet, BString(c.text), 9, 9, &error, false));
        ASSERT_NE(formula, nullptr);
        std::unique_ptr<xlsFormula> copy(formula->cloneFormula());
        formula.reset();
        EXPECT_EQ(formula_testing::ValueText(b.engine->evaluate(copy.get(), b.sheet, 9, 9, true)), c.value);
    }
}

}  // namespace

namespace {

// A sheet qualifier read as a chart's link reads it, with every heap request refused in turn
// (the sheet names' comparisons among them), answered with null or unwound: the text reads
// as the reference it names or not at all, and the engine's table of other books and their
// sheets is as it was; a refused comparison never makes the qualifier another book's sheet.
TEST_F(FormulaParser, ARefusedSheetLookupIsAFailureAndMakesNothing)
{
    FormulaBook b;
    b.book->setNumSheets(2);
    b.book->setName(BString("Own.xls"));
    const char* texts[] = {"Sheet1!$A$1:$C$4", "'Sheet2'!B2", "Sheet1:Sheet2!A1", "[Own.xls]Sheet2!A1"};
    xlsExternTables& tables = b.engine->getExternTables();
    auto Tables = [&] {
        return std::to_string(tables.getSupBookCount()) + " books " + std::to_string(tables.getExternSheetCount()) +
               " sheets";
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::unique_ptr<xlsFormula> once(b.engine->parse(b.sheet, BString(text), 9, 9, nullptr, false, true));
        ASSERT_NE(once, nullptr);
        const std::string whole = Utf8(b.engine->unparse(once.get(), b.sheet, 9, 9));
        once.reset();
        const std::string before = Tables();
        std::unique_ptr<xlsFormula> read;
        base_testing::FailureSweep sweep;
        sweep.prepare = [] {};
        // As a chart's link reads it: a reference kept at the top.
        sweep.operation = [&] {
            read.reset(b.engine->parse(b.sheet, BString(text), 9, 9, nullptr, false, true,
                                       xlsCalCalcEngine::TextOrigin::ByteCode));
        };
        // Printed once the heap gives again: the reference named, or none.
        sweep.check = [&] {
            if (read != nullptr) {
                EXPECT_EQ(Utf8(b.engine->unparse(read.get(), b.sheet, 9, 9)), whole);
            }
            EXPECT_EQ(Tables(), before) << "a refused lookup left an entry behind";
        };
        sweep.release = [&] { read.reset(); };
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
}

}  // namespace
