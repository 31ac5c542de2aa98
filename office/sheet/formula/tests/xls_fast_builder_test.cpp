// The fast builder: which token each input becomes, and that its fused and specialised
// tokens compute and print what the general builder's tokens do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base_fixture.h"
#include "formula_fixture.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetformula/xls_fast_tokens.h"
#include "sheetformula/xls_func.h"
#include "sheetformula/xls_pro_calc_engine.h"

namespace {

using formula_testing::FormulaBook;
using formula_testing::Utf8;
using FormulaFastBuilder = base_testing::EngineBase;

// The class numbers of the whole chain: "16 179".
std::string Chain(const xlsFormula* formula)
{
    if (formula == nullptr) {
        return "<parse>";
    }
    std::string out;
    for (const xlsToken* t = formula->getFirstToken(); t != nullptr; t = t->m_next) {
        out += (out.empty() ? "" : " ") + std::to_string(t->getClass());
    }
    return out;
}

std::string Chain(FormulaBook& b, const std::string& text)
{
    std::unique_ptr<xlsFormula> formula(b.engine->parse(b.sheet, BString(text.c_str()), 20, 20, nullptr));
    return Chain(formula.get());
}

TEST_F(FormulaFastBuilder, EachInputGetsItsToken)
{
    FormulaBook b;
    ASSERT_NE(dynamic_cast<xlsProCalcEngine*>(b.engine), nullptr);
    struct Case {
        const char* text;
        const char* chain;
    };
    const Case cases[] = {
        // A value reference fuses with the arithmetic operator that takes it.
        {"$A$1+$B$1", "170 171"},
        {"A1+B1", "16 179"},
        {"$A$1-$B$1", "170 173"},
        {"A1-B1", "16 181"},
        {"$A$1*$B$1", "170 172"},
        {"A1*B1", "16 180"},
        {"$A$1/$B$1", "170 175"},
        {"A1/B1", "16 185"},
        {"$A1+A$1", "170 171"},
        // A number constant is never fused.
        {"A1*2", "16 164 137"},
        {"2*A1", "164 180"},
        {"2*$A$1", "164 172"},
        {"-A1", "182"},
        {"-$A$1", "174"},
        // The other operators keep their own token, the percent sign too.
        {"A1%", "16 145"},
        {"A1^B1", "16 16 139"},
        {"A1&B1", "16 16 142"},
        {"A1=B1", "16 16 130"},
        {"A1<>B1", "16 16 134"},
        {"+A1", "16 144"},
        // SQRT and NORMSDIST fuse with the plain value references only.
        {"SQRT(A1)", "183"},
        {"SQRT($A$1)", "170 158"},
        {"SQRT(A1+1)", "16 164 135 158"},
        {"NORMSDIST(A1)", "184"},
        {"NORMSDIST($A1)", "170 159"},
        {"EXP(1)", "164 155"},
        {"LN(1)", "164 153"},
        {"ABS(A1)", "16 154"},
        {"SIGN(A1)", "16 157"},
        {"RAND()", "156"},
        // References wanted as references stay plain, and are not fused.
        {"A1:B2", "124"},
        {"SUM(A1)", "14 186"},
        {"A1 B1:C1", "14 124 146"},
        // A reference in parentheses keeps its token (it prints as typed).
        {"A1+(B1)", "16 16 135"},
        // A fused token wanted as a reference keeps what it stands for.
        {"(A1+B1):C1", "16 179 14 140"},
        // Constants of each kind.
        {"\"a\"", "149"},
        {"TRUE", "148"},
        {"#N/A", "150"},
        {"SUM(1,,2)", "164 147 164 186"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Chain(b, c.text), c.chain) << c.text;
    }
}

TEST_F(FormulaFastBuilder, AReferenceMadeAValueGetsTheValueToken)
{
    // As a file reader hands over a reference and then changes its class.
    FormulaBook b;
    for (bool relative : {false, true}) {
        b.engine->startTokens(false);
        b.engine->putTokenRef(3, 4, relative, relative, 0x24, 0);
        xlsToken* reference = b.engine->getLastToken();
        EXPECT_EQ(reference->getClass(), 14);
        b.engine->changeOperandType(reference, xlsToken::kValueClass);
        std::unique_ptr<xlsFormula> formula(b.engine->finishTokens());
        EXPECT_EQ(Chain(formula.get()), relative ? "16" : "170");
        EXPECT_EQ(formula->getFirstToken()->getToken(), 0x44);
    }
}

// A book filled with every kind of cell, and each formula evaluated by both builders.
struct TwoBuilders {
    FormulaBook fast;
    FormulaBook general{false};

    TwoBuilders()
    {
        for (FormulaBook* b : {&fast, &general}) {
            b->Set("A1", "16");
            b->Set("A2", "0");
            b->Set("A3", "x");
            b->Set("A4", "3");  // a number
            b->Set("A5", "=1/0");
            b->Set("A6", "=TRUE");
            b->Set("A7", "=-4");
            b->Set("B1", "=#N/A");
            b->Set("B2", "2.5");
            b->Recalc();
        }
        // A text that reads as a number.
        fast.sheet->initCell(7, 0)->setText(BString("5"));
        general.sheet->initCell(7, 0)->setText(BString("5"));
    }
};

TEST_F(FormulaFastBuilder, FusedTokensComputeAsTheGeneralOnes)
{
    TwoBuilders two;
    // Each formula evaluated by both builders at three cells, and printed back as typed.
    const char* texts[] = {
        "A1+A4",
        "A4-A1",
        "A1*B2",
        "A1/B2",
        "A1/A2",
        "A1/A3",
        "A1+A3",
        "A3+A1",
        "A5+A1",
        "A1+A5",
        "B1+A5",
        "A5+B1",
        "A1+A9",
        "A9-A1",
        "A6+A1",
        "A1*A6",
        "A8+1",
        "A8*A1",
        "-A1",
        "-A9",
        "-A3",
        "-A5",
        "-A6",
        "-A8",
        "2*A1",
        "1/A2",
        "A7/A2",
        "A1+B2*A4-A1/B2",
        "IF(A6,-A1,A1+A4)",
        "IF(A2,-A1,-A4)",
        "CHOOSE(2,A1,-A4,A1*A1)",
        "CHOOSE(3,A1,-A4,A1/A2)",
        "SUM(A1,-A4,A1*A4)",
        "A1:A2+A4",
        "$A$1+A1",
        "$A1-A$4",
    };
    for (const char* text : texts) {
        for (const char* at : {"D1", "D4", "E9"}) {
            EXPECT_EQ(two.fast.Eval(text, at), two.general.Eval(text, at)) << text << " at " << at;
        }
        std::unique_ptr<xlsFormula> formula(two.fast.engine->parse(two.fast.sheet, BString(text), 3, 3, nullptr));
        ASSERT_NE(formula, nullptr) << text;
        EXPECT_EQ(Utf8(two.fast.engine->unparse(formula.get(), two.fast.sheet, 3, 3)), text);
    }
    // The general builder calls no other function yet: a fused call must give what the
    // specialised call gives for its argument in parentheses (which is not fused).
    const char* calls[] = {"SQRT", "NORMSDIST", "ABS", "SIGN", "EXP", "LN"};
    const char* arguments[] = {"A1", "A2", "A3", "A5", "A6", "A7", "A8", "A9", "$A$1", "B1"};
    for (const char* call : calls) {
        for (const char* argument : arguments) {
            std::string fused = std::string(call) + "(" + argument + ")";
            std::string apart = std::string(call) + "((" + argument + "))";
            EXPECT_EQ(two.fast.Eval(fused, "D4"), two.fast.Eval(apart, "D4")) << fused;
        }
    }
}

TEST_F(FormulaFastBuilder, TheFusedStepsGiveTheirValues)
{
    TwoBuilders two;
    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {"SQRT(A1)", "4"},
        {"SQRT($A$1)", "4"},
        {"A1/A2", "#DIV/0!"},
        {"A1/A3", "#VALUE!"},
        {"A5+B1", "#DIV/0!"},
        {"B1+A5", "#N/A"},
        {"SQRT(A7)", "#NUM!"},
        {"NORMSDIST(A2)", "0.5"},
        {"-A9", "-0"},
        {"A8*A1", "80"},
        {"SIGN(A7)", "-1"},
        {"LN(A2)", "#NUM!"},
        {"CHOOSE(2,A1,-A4,SQRT(A1))", "-3"},
        {"IF(A6,-A1,A1+A4)", "-16"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(two.fast.Eval(c.text, "D1"), c.value) << c.text;
    }
}

TEST_F(FormulaFastBuilder, FusedNumberTokensApplyTheirConstant)
{
    // The builder never makes these; they compute, print and copy on their own.
    FormulaBook b;
    xlsValue two;
    two.setValue(2.0);
    xlsValue left;
    struct Case {
        double leftNumber;
        const char* leftText;
        xlsToken* (*make)(const xlsValue*);
        const char* value;
        const char* printed;
    };
    const Case cases[] = {
        {5, nullptr, [](const xlsValue* v) -> xlsToken* { return new xlsTokenNumAdd(v, 0); }, "7", "5+2"},
        {5, nullptr, [](const xlsValue* v) -> xlsToken* { return new xlsTokenNumSub(v, 0); }, "3", "5-2"},
        {5, nullptr, [](const xlsValue* v) -> xlsToken* { return new xlsTokenNumMul(v, 0); }, "10", "5*2"},
        {5, nullptr, [](const xlsValue* v) -> xlsToken* { return new xlsTokenNumDiv(v, 0); }, "2.5", "5/2"},
        {0, "x", [](const xlsValue* v) -> xlsToken* { return new xlsTokenNumAdd(v, 0); }, "#VALUE!", "\"x\"+2"},
        {0, "4", [](const xlsValue* v) -> xlsToken* { return new xlsTokenNumMul(v, 0); }, "8", "\"4\"*2"},
    };
    for (const Case& c : cases) {
        if (c.leftText != nullptr) {
            left.setText(BString(c.leftText));
        } else {
            left.setValue(c.leftNumber);
        }
        b.engine->startTokens(false);
        b.engine->putTokenValue(&left, 0);
        b.engine->putToken(c.make(&two), 0);
        std::unique_ptr<xlsFormula> formula(b.engine->finishTokens());
        ASSERT_NE(formula, nullptr);
        EXPECT_EQ(formula_testing::ValueText(b.engine->evaluate(formula.get(), b.sheet, 0, 0, true)), c.value);
        EXPECT_EQ(Utf8(b.engine->unparse(formula.get(), b.sheet, 0, 0)), c.printed);
        std::unique_ptr<xlsFormula> copy(formula->cloneFormula());
        EXPECT_TRUE(copy->equals(formula.get()));
        EXPECT_EQ(copy->hashCode(), formula->hashCode());
    }
    std::unique_ptr<xlsToken> zero(new xlsTokenNumDiv(&left, 0));
    xlsValue none;
    none.setValue(0.0);
    b.engine->startTokens(false);
    b.engine->putTokenValue(&two, 0);
    b.engine->putToken(new xlsTokenNumDiv(&none, 0), 0);
    std::unique_ptr<xlsFormula> byZero(b.engine->finishTokens());
    EXPECT_EQ(formula_testing::ValueText(b.engine->evaluate(byZero.get(), b.sheet, 0, 0, true)), "#DIV/0!");
}

TEST_F(FormulaFastBuilder, RandomNumbersStayInsideTheOpenInterval)
{
    FormulaBook b;
    // Started in the first second of a minute, the seed is 0: it must not stay there.
    xlsEvaluator::m_iSeed = 0;
    for (int i = 0; i < 1000; ++i) {
        double x = std::stod(b.Eval("RAND()"));
        ASSERT_GT(x, 0);
        ASSERT_LT(x, 1);
    }
    // The generator is the minimal standard one: from seed 1 its 10,000th state is known.
    xlsEvaluator::m_iSeed = 1;
    for (int i = 0; i < 10000; ++i) {
        b.Eval("RAND()");
    }
    EXPECT_EQ(xlsEvaluator::m_iSeed, 1043618065);
}

}  // namespace
