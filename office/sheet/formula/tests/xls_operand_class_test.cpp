// Operand classes of the built tokens (reference, value, array) and array formulas, whose
// cells each take their element of the ranges and arrays they use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base_fixture.h"
#include "formula_fixture.h"
#include "rt/mem_pool_seams.h"
#include "sheetformula/xls_parser.h"

namespace {

using formula_testing::FormulaBook;
using FormulaOperandClasses = base_testing::EngineBase;
using FormulaArrays = base_testing::EngineBase;

// Each operand token of the chain as "class number:operand class" (r, v, a), operators and
// calls left out: "124:r 162:v".
std::string Classes(FormulaBook& b, const std::string& text, bool arrayFormula = false)
{
    std::unique_ptr<xlsFormula> formula(b.engine->parse(b.sheet, BString(text.c_str()), 20, 20, nullptr, arrayFormula));
    if (formula == nullptr) {
        return "<parse>";
    }
    std::string out;
    for (const xlsToken* t = formula->getFirstToken(); t != nullptr; t = t->m_next) {
        int base = t->getBaseToken();
        bool operand = base == 0x20 || base == 0x23 || base == 0x24 || base == 0x25 || base == 0x3A || base == 0x3B;
        if (!operand) {
            continue;
        }
        const char* kind = t->isRefOperand() ? "r" : (t->isValueOperand() ? "v" : (t->isArrayOperand() ? "a" : "?"));
        out += (out.empty() ? "" : " ") + std::to_string(t->getClass()) + ":" + kind;
    }
    return out;
}

TEST_F(FormulaOperandClasses, EachOperandGetsTheClassItsUserWants)
{
    FormulaBook b(false);
    b.book->setNumSheets(2);
    b.book->setDefinedName(0, 0, BString("Block"), BString("$A$1:$B$2"), 0);
    struct Case {
        const char* text;
        bool arrayFormula;
        const char* classes;
    };
    const Case cases[] = {
        // Where one value is wanted the references are values.
        {"A1+B1", false, "14:v 14:v"},
        {"A1:B2", false, "124:v"},
        {"ABS(A1)", false, "14:v"},
        {"-A1", false, "14:v"},
        // Reference arguments stay references; an operator inside one wants values again.
        {"SUM(A1:B2,C1)", false, "124:r 14:r"},
        {"SUM(A1+1)", false, "14:v"},
        {"SUM(Block)", false, "162:r"},
        {"Block", false, "162:v"},
        {"SUM(Sheet2!A1:B2)", false, "125:r"},
        {"Sheet2!A1*2", false, "169:v"},
        // The reference operators want references of what the parser made values.
        {"A1:B2 B2:C3", false, "124:r 124:r"},
        {"SUM((A1,B2))", false, "14:r 14:r"},
        // IF's test is a value, its branches references (it returns one).
        {"IF(A1,B1,C1:C2)", false, "14:v 14:r 124:r"},
        // An array constant is a value at the top, an array where a reference or an array
        // is wanted; an array argument gets the array class.
        {"{1,2}", false, "126:v"},
        {"SUM({1,2})", false, "126:a"},
        {"SUMXMY2(A1:A2,{1;2})", false, "124:a 126:a"},
        // In an array formula the operands of an operator are arrays.
        {"A1:A5*2", true, "124:a"},
        {"A1+B1", true, "14:a 14:a"},
        {"SUM(A1:B2*2)", true, "124:a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Classes(b, c.text, c.arrayFormula), c.classes) << c.text;
    }
}

TEST_F(FormulaOperandClasses, TheClassDoesNotChangeWhatAFormulaComputes)
{
    // Values read through value-class tokens, references through reference-class ones:
    // the same cells and the same errors.
    FormulaBook b;
    b.Set("A1", "2");
    b.Set("A2", "3");
    b.Set("A3", "x");
    b.Set("B1", "10");
    struct Case {
        const char* text;
        const char* at;
        const char* value;
    };
    const Case cases[] = {
        {"A1+A2", "C1", "5"},          {"A1:A3", "C2", "3"},
        {"A1:A3+1", "C2", "4"},        {"A1:A3", "C9", "#VALUE!"},
        {"SUM(A1:A3)", "C9", "5"},     {"SUM(A1:A3+1)", "C1", "3"},
        {"A3+1", "C1", "#VALUE!"},     {"SUM(A1:B1 A1:A2)", "C1", "2"},
        {"A1:B1 A1:A2", "C5", "2"},    {"-A2", "C1", "-3"},
        {"IF(A1>1,A2,B1)", "C1", "3"}, {"A9", "C1", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Eval(c.text, c.at), c.value) << c.text << " at " << c.at;
    }
}

TEST_F(FormulaOperandClasses, ADefinedNameKeepsItsReferences)
{
    // A name's formula is a reference, made a value only where its use wants one, with the
    // general builder and the fast one alike: a block is summed whole at any row.
    for (bool fast : {false, true}) {
        FormulaBook b(fast);
        b.Set("A1", "1");
        b.Set("A2", "2");
        b.Set("A3", "3");
        b.Set("C1", "10");
        b.Set("C2", "20");
        b.Set("C3", "30");
        b.book->setDefinedName(0, 0, BString("Rate"), BString("$C$1"), 0);
        b.book->setDefinedName(0, 0, BString("Data"), BString("$A$1:$A$3"), 0);
        struct Case {
            const char* text;
            const char* at;
            const char* value;
        };
        const Case cases[] = {
            {"SUM(Data)", "E9", "6"},         {"SUM(Data,Rate)", "E9", "16"},
            {"SUM((Data,Rate))", "E9", "16"}, {"SUM(Rate:C3)", "E9", "60"},
            {"SUM(A1:Rate)", "E9", "11"},     {"Rate C1:C5", "E9", "10"},
            {"SUM(Data A2:C2)", "E9", "2"},   {"Data", "E2", "2"},
            {"Data", "E9", "#VALUE!"},        {"Data+1", "E3", "4"},
            {"-Rate", "E9", "-10"},           {"Rate*Rate", "E9", "100"},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(b.Eval(c.text, c.at), c.value) << c.text << " at " << c.at << (fast ? " (fast)" : "");
        }
    }
}

// An array formula over `range` ("B1:B5") entered with its text.
bool SetArray(FormulaBook& b, const std::string& first, const std::string& last, const std::string& text)
{
    int r1, c1, r2, c2;
    formula_testing::CellOf(first, &r1, &c1);
    formula_testing::CellOf(last, &r2, &c2);
    return b.engine->setArrayFormula(b.sheet, r1, c1, r2, c2, BString(text.c_str()));
}

TEST_F(FormulaArrays, EachCellTakesItsElement)
{
    FormulaBook b;
    for (int i = 1; i <= 5; ++i) {
        b.Set("A" + std::to_string(i), std::to_string(i * 10));
    }
    ASSERT_TRUE(SetArray(b, "B1", "B5", "A1:A5"));
    ASSERT_TRUE(SetArray(b, "C1", "C6", "A1:A5*2"));
    ASSERT_TRUE(SetArray(b, "D2", "D4", "{7;8;9}"));
    ASSERT_TRUE(SetArray(b, "E1", "E2", "{5,6}"));
    ASSERT_TRUE(SetArray(b, "F1", "F2", "A1:A5"));
    ASSERT_TRUE(SetArray(b, "G3", "H3", "A1"));
    b.Set("I1", "=A1:A5");
    b.Set("I3", "=A1:A5");
    b.Recalc();
    struct Case {
        const char* cell;
        const char* value;
    };
    const Case cases[] = {
        {"B1", "10"},
        {"B3", "30"},
        {"B5", "50"},
        // Past the range the array is larger than: "#N/A".
        {"C2", "40"},
        {"C5", "100"},
        {"C6", "#N/A"},
        {"D2", "7"},
        {"D4", "9"},
        // A one-row array repeats down the column.
        {"E1", "5"},
        {"E2", "5"},
        {"F1", "10"},
        {"F2", "20"},
        // One cell repeats over the whole range.
        {"G3", "10"},
        {"H3", "10"},
        // Outside an array formula the same text is the implicit intersection.
        {"I1", "10"},
        {"I3", "30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Get(c.cell), c.value) << c.cell;
    }

    // The cells share one formula that knows its range, and prints the text back.
    int row, col;
    formula_testing::CellOf("C4", &row, &col);
    auto* cell = dynamic_cast<xlsCalcCell*>(b.sheet->getCell(row, col));
    ASSERT_NE(cell, nullptr);
    const xlsFormula* formula = cell->getCalcFormula();
    EXPECT_TRUE(formula->isArrayFormula());
    EXPECT_EQ(formula->getArrayRow1(), 0);
    EXPECT_EQ(formula->getArrayCol1(), 2);
    EXPECT_EQ(formula->getArrayRow2(), 5);
    EXPECT_EQ(formula->getArrayCol2(), 2);
    EXPECT_EQ(dynamic_cast<xlsCalcCell*>(b.sheet->getCell(0, 2))->getCalcFormula(), formula);
    EXPECT_EQ(formula_testing::Utf8(b.engine->unparse(formula, b.sheet, row, col)), "A1:A5*2");

    // A changed input reaches every cell of the array.
    b.Set("A4", "1");
    b.Recalc();
    EXPECT_EQ(b.Get("B4"), "1");
    EXPECT_EQ(b.Get("C4"), "2");
}

// An operator over blocks needs a value per element: a block past the bound, or one the
// heap refuses at any request, is an error in every cell, never a read past what it holds.
TEST_F(FormulaArrays, ABlockThatCannotBeHeldIsAnError)
{
    FormulaBook b;
    for (int i = 1; i <= 5; ++i) {
        b.Set("A" + std::to_string(i), std::to_string(i));
    }
    ASSERT_TRUE(SetArray(b, "D1", "D1", "SUM(A1:XFD1048576-1)"));
    ASSERT_TRUE(SetArray(b, "E1", "E1", "SUM(A1:A5*2)"));
    b.Recalc();
    EXPECT_EQ(b.Get("D1"), "#NUM!");
    EXPECT_EQ(b.Get("E1"), "30");
    bool refusedSome = false;
    for (long request = 1; request <= 64; ++request) {
        ASSERT_TRUE(SetArray(b, "B1", "B2", "A1:A5*2"));
        rt::RefuseHeapPoolRequest(request);
        b.Recalc();
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        const std::string first = b.Get("B1");
        EXPECT_TRUE(first == "2" || (refused && first == "#NUM!")) << request << " " << first;
        refusedSome = refusedSome || first == "#NUM!";
    }
    EXPECT_TRUE(refusedSome);
}

TEST_F(FormulaArrays, TheRangeIsPartOfTheFormulasIdentity)
{
    FormulaBook b;
    int error = 0;
    auto parse = [&]() { return b.engine->parse(b.sheet, BString("A1:A3+1"), 0, 1, &error, true); };
    const xlsFormula* first = b.engine->getFormula(parse());
    auto* again = parse();
    again->setArrayRange(b.engine, 0, 1, 2, 1);
    auto* other = parse();
    other->setArrayRange(b.engine, 0, 1, 3, 1);
    const_cast<xlsFormula*>(first)->setArrayRange(b.engine, 0, 1, 2, 1);
    // The shared formula moved to its new hash: an equal one finds it, another range not.
    EXPECT_EQ(b.engine->getFormula(again), first);
    EXPECT_NE(b.engine->getFormula(other), first);
    // A formula that is no array formula has no range and ignores one.
    std::unique_ptr<xlsFormula> plain(b.engine->parse(b.sheet, BString("A1"), 0, 1, &error));
    plain->setArrayRange(b.engine, 0, 0, 4, 4);
    EXPECT_FALSE(plain->isArrayFormula());
    EXPECT_EQ(plain->getArrayRow1(), -1);
}

TEST_F(FormulaArrays, RangesOutsideTheSheetOrUpsideDownAreRefused)
{
    FormulaBook b;
    EXPECT_FALSE(b.engine->setArrayFormula(b.sheet, 3, 0, 2, 0, BString("1")));
    EXPECT_FALSE(b.engine->setArrayFormula(b.sheet, 0, 3, 0, 2, BString("1")));
    EXPECT_FALSE(b.engine->setArrayFormula(b.sheet, -1, 0, 2, 0, BString("1")));
    EXPECT_FALSE(b.engine->setArrayFormula(b.sheet, 0, 0, xlsSheet::kLastRow + 1, 0, BString("1")));
    EXPECT_FALSE(b.engine->setArrayFormula(b.sheet, 0, 0, 1, 0, BString("1+")));
    EXPECT_EQ(b.sheet->getCell(0, 0), nullptr);
}

}  // namespace
