// What the judges cannot show: volatile functions recalculated every time, whole columns
// walked by their filled cells, and the walks' error and empty-argument paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>
#include <string>

#include "base_fixture.h"
#include "rt/mem_pool_seams.h"
#include "formula_fixture.h"
#include "xls_function_library.h"

namespace function_library {

using formula_testing::FormulaBook;
using FunctionLibrary = base_testing::EngineBase;

struct Case {
    const char* formula;
    const char* value;
};

struct Entry {
    const char* cell;
    const char* entry;
};

// Every entry typed into its cell.
bool Fill(FormulaBook& b, std::initializer_list<Entry> entries)
{
    return std::all_of(entries.begin(), entries.end(), [&b](const Entry& e) { return b.Set(e.cell, e.entry); });
}

// Each formula evaluated at C1 of the book gives its value.
template <size_t N>
void ExpectValues(FormulaBook& b, const Case (&cases)[N])
{
    for (const Case& c : cases) {
        EXPECT_EQ(b.Eval(c.formula, "C1"), c.value) << c.formula;
    }
}

TEST_F(FunctionLibrary, VolatileFunctionsRecalculateEveryTime)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "=RAND()"));
    ASSERT_TRUE(b.Set("A2", "=RAND()*2"));
    ASSERT_TRUE(b.Set("A3", "=NOW()"));
    ASSERT_TRUE(b.Set("A4", "=TODAY()"));
    b.Recalc();
    std::string first = b.Get("A1"), second = b.Get("A2");
    double now = std::stod(b.Get("A3")), today = std::stod(b.Get("A4"));
    // Nothing changed in the book, yet the random cells move.
    b.Recalc();
    EXPECT_NE(b.Get("A1"), first);
    EXPECT_NE(b.Get("A2"), second);
    for (int i = 0; i < 200; ++i) {
        double x = std::stod(b.Eval("RAND()*1", "C1"));
        ASSERT_GT(x, 0);
        ASSERT_LT(x, 1);
    }
    // Today is a whole serial of this century, and now lies in today.
    EXPECT_EQ(today, std::floor(today));
    EXPECT_GT(today, 36526);
    EXPECT_GE(now, today);
    EXPECT_LT(now, today + 1.0001);
}

// A cell the references reach only at run time (OFFSET, INDIRECT, CELL) changed without
// any mark: the next recalculation reads its new value.
TEST_F(FunctionLibrary, ReferenceAndInformationCallsRecalculateEveryTime)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "1"));
    ASSERT_TRUE(b.Set("B1", "=OFFSET(A1,0,0)+0"));
    ASSERT_TRUE(b.Set("B2", "=INDIRECT(\"A1\")+0"));
    ASSERT_TRUE(b.Set("B3", "=CELL(\"contents\",A1)+0"));
    ASSERT_TRUE(b.Set("B4", "=LEN(INFO(\"recalc\"))+A1*0"));
    b.Recalc();
    EXPECT_EQ(b.Get("B1"), "1");
    b.sheet->getCell(0, 0)->setValue(5.0);
    b.Recalc();
    EXPECT_EQ(b.Get("B1"), "5");
    EXPECT_EQ(b.Get("B2"), "5");
    EXPECT_EQ(b.Get("B3"), "5");
    EXPECT_EQ(b.Get("B4"), "9");
}

TEST_F(FunctionLibrary, WholeColumnsCostTheirFilledCells)
{
    FormulaBook b;
    constexpr int kFilled = 50000;
    double sum = 0, squares = 0;
    for (int row = 0; row < kFilled; ++row) {
        double x = (row % 97) - 40.5;
        b.sheet->initCell(row, 0)->setValue(x);
        sum += x;
        squares += x * x;
    }
    b.book->invalidateRecalc();
    const double mean = sum / kFilled;
    std::vector<double> sorted;
    double positives = 0, positiveSum = 0;
    for (int row = 0; row < kFilled; ++row) {
        double x = (row % 97) - 40.5;
        sorted.push_back(x);
        positives += x > 0 ? 1 : 0;
        positiveSum += x > 0 ? x : 0;
    }
    std::sort(sorted.begin(), sorted.end());
    const double median = (sorted[kFilled / 2 - 1] + sorted[kFilled / 2]) / 2;
    struct Figure {
        const char* formula;
        double value;
    };
    const Figure figures[] = {
        {"SUM(A1:A1048576)", sum},
        {"AVERAGE(A1:A1048576)", mean},
        {"COUNT(A1:A1048576)", kFilled},
        {"COUNTA(A1:A1048576,B1:B1048576)", kFilled},
        {"MAX(A1:A1048576)", 55.5},
        {"MIN(A1:A1048576)", -40.5},
        {"SUMSQ(A1:A1048576)", squares},
        {"VARP(A1:A1048576)", squares / kFilled - mean * mean},
        {"LARGE(A1:A1048576,3)", 55.5},
        {"SMALL(A1:A1048576,600)", -39.5},
        {"MEDIAN(A1:A1048576)", median},
        {"COUNTIF(A1:A1048576,\">0\")", positives},
        {"SUMIF(A1:A1048576,\">0\")", positiveSum},
        {"SUMPRODUCT(A1:A1048576,A1:A1048576)", squares},
        {"SUMPRODUCT(A1:A1048576)", sum},
    };
    for (const Figure& c : figures) {
        double ours = std::stod(b.Eval(c.formula, "C1"));
        EXPECT_NEAR(ours, c.value, 1e-9 * std::fmax(1, std::fabs(c.value))) << c.formula;
    }
}

// The list accumulators walk a whole column's filled cells without asking the heap for
// anything; a text made over the same column shows that the watch sees requests.
TEST_F(FunctionLibrary, SumOverAWholeColumnAsksTheHeapForNothing)
{
    FormulaBook b;
    constexpr int kFilled = 50000;
    for (int row = 0; row < kFilled; ++row) {
        b.sheet->initCell(row, 0)->setValue(static_cast<double>(row % 7));
    }
    struct Walk {
        const char* formula;
        bool allocates;
    };
    const Walk walks[] = {
        {"=SUM(A1:A1048576)", false},
        {"=SUM(A1:A1048576,B1:B1048576,7)", false},
        {"=REPT(\"ab\",SUM(A1:A1048576)/149997)", true},
    };
    for (const Walk& w : walks) {
        ASSERT_TRUE(b.Set("C1", w.formula)) << w.formula;
        b.Recalc();
        const std::string first = b.Get("C1");
        b.book->invalidateRecalc();
        rt::RefuseHeapPoolRequest(1);
        b.Recalc();
        const bool untouched = rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        EXPECT_EQ(untouched, !w.allocates) << w.formula;
        if (untouched) {
            EXPECT_EQ(b.Get("C1"), first) << w.formula;
        }
    }
    EXPECT_EQ(b.Eval("SUM(A1:A1048576)", "D1"), "149997");
}

// A formula in a criteria range is read again at every database row: its relative
// references move with the row, absolute ones stay; criteria of one row join by AND.
TEST_F(FunctionLibrary, ComputedCriteriaReadTheirFormulaAtEveryRow)
{
    FormulaBook b;
    const char* const cells[][2] = {
        {"A1", "Tree"},   {"B1", "Height"},   {"A2", "Apple"},  {"B2", "18"},
        {"A3", "Pear"},   {"B3", "12"},       {"A4", "Apple"},  {"B4", "14"},
        {"E1", "Height"}, {"E2", "=B2>12"},   {"F1", "Tree"},   {"F2", "=A2=\"Apple\""},
        {"G1", "Height"}, {"G2", "=B2>$B$3"}, {"H1", "Height"}, {"H2", "=B2"},
    };
    for (const auto& [cell, entry] : cells) {
        ASSERT_TRUE(b.Set(cell, entry)) << cell;
    }
    b.Recalc();
    const Case cases[] = {
        {"DSUM(A1:B4,2,E1:E2)", "32"},
        {"DCOUNT(A1:B4,,E1:F2)", "2"},
        {"DGET(A1:B4,2,E1:F2)", "#NUM!"},
        {"DSUM(A1:B4,2,G1:G2)", "32"},
        // A result that is not a logical meets nothing.
        {"DCOUNT(A1:B4,,H1:H2)", "0"},
    };
    ExpectValues(b, cases);
    b.sheet->getCell(2, 1)->setValue(20.0);
    b.Recalc();
    EXPECT_EQ(b.Eval("DSUM(A1:B4,2,E1:E2)", "C1"), "52");
}

TEST_F(FunctionLibrary, WalksEndAtTheFirstErrorTheyMayNotPass)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "1"));
    ASSERT_TRUE(b.Set("A2", "=1/0"));
    ASSERT_TRUE(b.Set("A3", "=NA()"));
    ASSERT_TRUE(b.Set("A4", "x"));
    b.Recalc();
    const Case cases[] = {
        // The number walk stops at the first error cell, the general one lets counts pass it.
        {"AVERAGE(A1:A4)", "#DIV/0!"},
        {"MAX(A3:A4,A2)", "#N/A"},
        {"COUNT(A1:A4)", "1"},
        {"COUNTA(A1:A4)", "4"},
        {"AND(A1:A4)", "#DIV/0!"},
        {"MAXA(A1:A4)", "#DIV/0!"},
        // A direct argument that is no number ends the number walk.
        {"SUM(1)+MIN(1,\"x\")", "#VALUE!"},
        {"PRODUCT(A4)", "0"},
        // Means of numbers that are not positive, moments of equal numbers.
        {"GEOMEAN(A4)", "#NUM!"},
        {"HARMEAN(A1,-1)", "#NUM!"},
        {"SKEW(A1,A1,A1)", "#DIV/0!"},
        {"COUNTA(1,)", "2"},
        {"STDEVPA(A4)", "0"},
    };
    ExpectValues(b, cases);
}

TEST_F(FunctionLibrary, SolversReportNoRateWhenTheyNeverSettle)
{
    FormulaBook b;
    const Case cases[] = {
        // Payments and present value of one sign: no rate balances them.
        {"RATE(10,100,800)", "#NUM!"}, {"RATE(10,-100,-800,-50)", "#NUM!"},
        {"IRR({100,50,60})", "#NUM!"}, {"IRR({-100})", "#NUM!"},
        {"IRR(1/0)", "#DIV/0!"},       {"NPV(\"x\",1,2)", "#VALUE!"},
    };
    ExpectValues(b, cases);
    // A rate that settles balances the annuity it was asked about.
    EXPECT_NEAR(std::stod(b.Eval("PV(RATE(10,-100,800),10,-100)", "C1")), 800, 1e-9);
}

TEST_F(FunctionLibrary, SubtotalsSkipNestedSubtotalsAndHiddenRows)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "1"));
    ASSERT_TRUE(b.Set("A2", "=SUBTOTAL(9,A1)"));
    ASSERT_TRUE(b.Set("A3", "4"));
    ASSERT_TRUE(b.Set("A4", "16"));
    ASSERT_TRUE(b.Set("B1", "100"));
    ASSERT_TRUE(b.Set("B3", "=SUM(A1:A2)"));
    b.sheet->setRowHidden(3, 3, true);
    b.sheet->setColHidden(1, 1, true);
    b.Recalc();
    const Case cases[] = {
        // A2 calls SUBTOTAL and is skipped; B3 only sums one and is added.
        {"SUBTOTAL(9,A1:A4)", "21"},
        {"SUBTOTAL(9,A1:B4)", "123"},
        // 109 also leaves out row 4 and column B, which are hidden.
        {"SUBTOTAL(109,A1:B4)", "5"},
        {"SUBTOTAL(102,A1:B4)", "2"},
        {"SUBTOTAL(9,(A1,A3),A4)", "21"},
        {"SUBTOTAL(0,A1)", "#VALUE!"},
        {"SUBTOTAL(112,A1)", "#VALUE!"},
        {"SUBTOTAL(9,{1,2;3,4})", "10"},
    };
    ExpectValues(b, cases);
}

TEST_F(FunctionLibrary, CollectingStopsAtItsBound)
{
    FormulaBook b;
    for (int row = 0; row < 40; ++row) {
        b.sheet->initCell(row, 0)->setValue(static_cast<double>(row));
    }
    b.book->invalidateRecalc();
    const size_t bound = xlsMostCollectedNumbers();
    xlsSetMostCollectedNumbers(39);
    // One number past the bound: the call fails cleanly, whatever collects.
    for (const char* formula : {"MEDIAN(A1:A40)", "LARGE(A1:A40,7)", "PERCENTILE(A1:A40,0.5)", "MODE(A1:A40,1)",
                                "ROWS(FREQUENCY(A1:A40,{5}))"}) {
        EXPECT_EQ(b.Eval(formula, "C1"), "#NUM!") << formula;
    }
    xlsSetMostCollectedNumbers(40);
    EXPECT_EQ(b.Eval("MEDIAN(A1:A40)", "C1"), "19.5");
    xlsSetMostCollectedNumbers(bound);
}

// A range of more cells than one column of the largest grid is no array a call makes: the
// call fails at once rather than making a value for each of millions of empty cells.
TEST_F(FunctionLibrary, ArraysOfWholeSheetsFailAtOnce)
{
    FormulaBook b;
    b.sheet->initCell(0, 0)->setValue(1.0);
    for (const char* formula : {"SUM(TRANSPOSE(A1:IV5000))", "ROWS(LINEST(A1:IV65536))"}) {
        ASSERT_TRUE(b.engine->setArrayFormula(b.sheet, 0, 2, 0, 2, BString(formula))) << formula;
        b.Recalc();
        EXPECT_EQ(b.Get("C1")[0], '#') << formula << ": " << b.Get("C1");
    }
    ASSERT_TRUE(b.engine->setArrayFormula(b.sheet, 0, 2, 0, 2, BString("SUM(TRANSPOSE(A1:D4096))")));
    b.Recalc();
    EXPECT_EQ(b.Get("C1"), "1") << "a block of 2^14 cells";
}

// Arrays a call cannot hold (past the collecting bound, or refused by the heap at any
// request) fail as errors; no element is read that was never made.
TEST_F(FunctionLibrary, ArraysThatCannotBeHeldFailCleanly)
{
    FormulaBook b;
    for (int row = 0; row < 5; ++row) {
        b.sheet->initCell(row, 0)->setValue(static_cast<double>(row + 1));
    }
    const size_t bound = xlsMostCollectedNumbers();
    // Array formulas, so that each call hands its whole array to SUM.
    for (const char* formula : {"SUM(ROW(A1:A5))", "SUM(TRANSPOSE(A1:A5))", "SUM(MMULT(A1:A5,TRANSPOSE(A1:A5)))",
                                "SUM(MINVERSE({2,0;0,4}))"}) {
        ASSERT_TRUE(b.engine->setArrayFormula(b.sheet, 0, 2, 0, 2, BString(formula))) << formula;
        b.Recalc();
        const std::string whole = b.Get("C1");
        EXPECT_EQ(whole[0] == '#', false) << formula << " " << whole;
        xlsSetMostCollectedNumbers(3);
        b.book->invalidateRecalc();
        b.Recalc();
        EXPECT_EQ(b.Get("C1")[0], '#') << formula << " past the bound: " << b.Get("C1");
        xlsSetMostCollectedNumbers(bound);
        bool refusedSome = false;
        for (long request = 1; request <= 64; ++request) {
            b.book->invalidateRecalc();
            rt::RefuseHeapPoolRequest(request);
            b.Recalc();
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            const std::string value = b.Get("C1");
            EXPECT_TRUE(value == whole || (refused && value[0] == '#')) << formula << " " << request << " " << value;
            refusedSome = refusedSome || value != whole;
        }
        EXPECT_TRUE(refusedSome) << formula;
    }
}

// Neither judge knows USDOLLAR: its format is "_("$"#,##0.00_);\("$"#,##0.00\)".
TEST_F(FunctionLibrary, UsDollarFormatsInItsOwnCurrencyFormat)
{
    FormulaBook b;
    const Case cases[] = {
        {"USDOLLAR(1234.567)", "$1,234.57"}, {"USDOLLAR(-1234.567,1)", "($1,234.6)"},
        {"USDOLLAR(1234.567,-2)", "$1,200"}, {"USDOLLAR(1,128)", "#VALUE!"},
        {"USDOLLAR(\"x\")", "#VALUE!"},
    };
    ExpectValues(b, cases);
}

// Decimal counts far past any integer: above 127 the call fails, far below 0 the number
// rounds to 0, and neither reaches an integer conversion it does not fit.
TEST_F(FunctionLibrary, DecimalCountsPastAnyIntegerStayInRange)
{
    FormulaBook b;
    const Case cases[] = {
        {"FIXED(1,2^31)", "#VALUE!"},
        {"FIXED(1,-2^31)", "0"},
        {"FIXED(12345,-1e300)", "0"},
        {"FIXED(12345.678,-2)", "12,300"},
        {"DOLLAR(1,2^31)", "#VALUE!"},
        {"USDOLLAR(1234.5,127)",
         "$1,234.5000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000"},
    };
    ExpectValues(b, cases);
}

}  // namespace function_library

namespace function_library {

// Where an array is wanted (an array-class argument such as SUMPRODUCT's), a function that
// takes one value runs once per element of a block it is given, and so do the functions
// nested in it; a call where one value is wanted still takes the implicit intersection.
TEST_F(FunctionLibrary, ValueFunctionsRunOverTheElementsOfAnArrayArgument)
{
    FormulaBook b;
    ASSERT_TRUE(Fill(b, {{"A1", "1"},
                         {"A2", "-2"},
                         {"A3", "3.14159"},
                         {"A4", "-4.5"},
                         {"A5", "0.5"},
                         {"B1", "abc"},
                         {"B2", "de"},
                         {"B3", "x"}}));
    const Case cases[] = {
        {"SUMPRODUCT(ABS(A1:A5*1))", "11.141590000000001"},
        {"SUMPRODUCT(ABS(A1:A5))", "11.141590000000001"},
        {"SUMPRODUCT(ABS({-1,2;-3,4}))", "10"},
        {"SUMPRODUCT(ROUND(A1:A5,1))", "-1.8999999999999999"},
        {"SUMPRODUCT(ROUND(A1:A3,{0;1;2}))", "2.1400000000000001"},
        {"SUMPRODUCT(ISNA(ROUND(A1:A3,{0;1}))*1)", "1"},
        {"SUMPRODUCT(ROUND(A1:A3,{0,1}))", "4.0999999999999996"},
        {"SUMPRODUCT(LEN(B1:B3))", "6"},
        {"SUMPRODUCT(LEN(B1:B3&\"yz\"))", "12"},
        {"SUMPRODUCT(ABS(ROUND(A1:A5,0)))", "12"},
        {"SUMPRODUCT(ABS(A1:A5),LEN(B1:B5&\"\"))", "10.141590000000001"},
        {"SUMPRODUCT(ISERROR(ABS(B1:B3))*1)", "3"},
        {"SUMPRODUCT(ISNUMBER(A1:B3)*1)", "3"},
        {"SUMPRODUCT(ABS(INDIRECT(\"A1:A5\")))", "11.141590000000001"},
        {"SUMPRODUCT(ABS(OFFSET(A1,0,0,5,1)))", "11.141590000000001"},
        {"SUMPRODUCT(IF(A1:A5>1,A1:A5,0))", "3.1415899999999999"},
        {"SUMPRODUCT(IF(A1:A5>1,1))", "1"},
        {"SUMPRODUCT(IF(A1:A5<0,-A1:A5*2,LEN(B1:B5)))", "17"},
        {"SUMPRODUCT(IF(B1:B3=\"de\",{1;2;3},{10;20;30}))", "42"},
        {"SUMPRODUCT(ISERROR(IF(A1:A3/(A1:A3-1),1))*1)", "1"},
        {"SUMPRODUCT(IF(A1>0,A1:A5,0))", "-1.8584100000000001"},
        // One value wanted: the element in the formula's row, or none.
        {"ABS(A1:A5)", "1"},
        {"ROUND(A3:A4,2)", "#VALUE!"},
    };
    ExpectValues(b, cases);
    EXPECT_EQ(b.Eval("ABS(A1:A5)", "C2"), "2");
    EXPECT_EQ(b.Eval("ABS(A1:A5)", "C7"), "#VALUE!");
}

}  // namespace function_library

namespace function_library {

// The same calls on a sheet without and with Lotus evaluation: there the number walks feed
// the text and logical cells they meet (a text as 0), except the functions that take only
// numbers (AVERAGE, MAX, MIN, PRODUCT, STDEV, STDEVP, VAR, VARP); SUBTOTAL counts every
// value; MOD keeps the sign of n; COUNTIF's criteria meet across kinds as Lotus ones do.
TEST_F(FunctionLibrary, LotusEvaluationChangesWhatTheWalksCount)
{
    struct LotusCase {
        const char* formula;
        const char* plain;
        const char* lotus;
    };
    const LotusCase cases[] = {
        {"COUNT(A1:A5)", "2", "2"},
        {"AVERAGE(A1:A5)", "3", "3"},
        {"MAX(A1:A5)", "4", "4"},
        {"MIN(A1:A5)", "2", "2"},
        {"PRODUCT(A1:A5)", "8", "8"},
        {"VAR(A1:A5)", "2", "2"},
        {"VARP(A1:A5)", "1", "1"},
        {"STDEVP(A1:A5)", "1", "1"},
        {"SUMSQ(A1:A5)", "20", "21"},
        {"DEVSQ(A1:A5)", "2", "11.199999999999999"},
        {"GEOMEAN(A2,A4,A5)", "2.8284271247461903", "#NUM!"},
        {"SUBTOTAL(3,A1:A5)", "2", "5"},
        {"SUBTOTAL(9,A1:A5)", "6", "7"},
        {"SUBTOTAL(1,A1:A5)", "3", "1.3999999999999999"},
        {"SUBTOTAL(9,{1,TRUE,\"x\"})", "1", "2"},
        {"MOD(-7,3)", "2", "-1"},
        {"MOD(7.9,-3.2)", "-1.7000000000000011", "1"},
        {"MOD(5,0)", "#DIV/0!", "#DIV/0!"},
        {"COUNTIF(A1:A5,\"<>3\")", "5", "3"},
        // Lookups over 1, 3, 5 beside texts: nothing found is "#VALUE!", a text key is
        // found only exactly, a logical key is a number.
        {"VLOOKUP(4,G1:H3,2)", "three", "three"},
        {"VLOOKUP(0,G1:H3,2)", "#N/A", "#VALUE!"},
        {"HLOOKUP(0,G1:H3,1)", "#N/A", "#VALUE!"},
        {"MATCH(9,G1:G3,0)", "#N/A", "#VALUE!"},
        {"LOOKUP(0,G1:G3)", "#N/A", "#VALUE!"},
        {"VLOOKUP(\"four\",H1:H3,1)", "five", "#VALUE!"},
        {"VLOOKUP(TRUE,G1:H3,2,FALSE)", "#N/A", "one"},
        {"MATCH(\"th*\",H1:H3,0)", "2", "2"},
        // The database E1:E6 under the header "v", every row selected by F1:F2 (no condition).
        {"DSUM(E1:E6,1,F1:F2)", "6", "7"},
        {"DAVERAGE(E1:E6,\"v\",F1:F2)", "3", "1.3999999999999999"},
        {"DCOUNT(E1:E6,1,F1:F2)", "2", "5"},
        {"DCOUNTA(E1:E6,1,F1:F2)", "5", "5"},
        // DATEVALUE keeps a number and takes a logical's; a text is read as a date.
        {"DATEVALUE(45000)", "#VALUE!", "45000"},
        {"DATEVALUE(A3)", "#VALUE!", "1"},
        {"DATEVALUE(\"2023-03-15\")", "45000", "45000"},
        // VALUE reads a text as a formula reads a number, and only when that is all of it.
        {"VALUE(\"1.5E3\")", "1500", "1500"},
        {"VALUE(\"-.5\")", "-0.5", "-0.5"},
        {"VALUE(\"50%\")", "0.5", "#VALUE!"},
        {"VALUE(\"2023-03-15\")", "45000", "#VALUE!"},
        {"VALUE(\"12 \")", "12", "#VALUE!"},
        {"VALUE(\"12x\")", "#VALUE!", "#VALUE!"},
        {"VALUE(\"\")", "#VALUE!", "#VALUE!"},
        {"VALUE(A1)", "#VALUE!", "#VALUE!"},
        {"VALUE(A2)", "2", "2"},
        {"VALUE(A3)", "#VALUE!", "#VALUE!"},
    };
    for (bool lotus : {false, true}) {
        FormulaBook b;
        ASSERT_TRUE(Fill(b, {{"A1", "abc"},
                             {"A2", "2"},
                             {"A3", "=TRUE"},
                             {"A4", "4"},
                             {"A5", "=FALSE"},
                             {"E1", "v"},
                             {"E2", "=A1"},
                             {"E3", "=A2"},
                             {"E4", "=A3"},
                             {"E5", "=A4"},
                             {"E6", "=A5"},
                             {"F1", "v"},
                             {"G1", "1"},
                             {"G2", "3"},
                             {"G3", "5"},
                             {"H1", "one"},
                             {"H2", "three"},
                             {"H3", "five"}}));
        b.sheet->setLotusEvaluation(lotus);
        b.Recalc();
        for (const LotusCase& c : cases) {
            EXPECT_EQ(b.Eval(c.formula, "C1"), lotus ? c.lotus : c.plain) << c.formula << (lotus ? " (Lotus)" : "");
        }
    }
}

}  // namespace function_library

namespace function_library {

// Arguments far outside what the functions take: each ends with its error, without an
// integer conversion of a number out of range (which the sanitizer stops) and without a
// series that never settles (a + 1 is a for a shape past 2^53).
TEST_F(FunctionLibrary, HostileArgumentsEndInTheirErrors)
{
    const std::pair<const char*, const char*> cases[] = {
        {"=SEARCH(\"a\",\"abc\",-1E300)", "#VALUE!"},
        {"=FIND(\"a\",\"abc\",-2147483649)", "#VALUE!"},
        {"=FINDB(\"a\",\"abc\",-1E300)", "#VALUE!"},
        {"=GAMMADIST(1E300,1E300,1,TRUE)", "#NUM!"},
        {"=GAMMADIST(4E15,4E15,1,TRUE)", "#NUM!"},
        {"=POISSON(1E300,1E300,TRUE)", "#NUM!"},
        {"=GAMMAINV(0.5,1E300,1)", ""},
    };
    for (const auto& [formula, expected] : cases) {
        formula_testing::FormulaBook b;
        ASSERT_TRUE(b.Set("A1", formula)) << formula;
        b.Recalc();
        if (*expected != 0) {
            EXPECT_EQ(b.Get("A1"), expected) << formula;
        }
    }
}

}  // namespace function_library
