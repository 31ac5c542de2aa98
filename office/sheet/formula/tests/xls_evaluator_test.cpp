// Evaluation: arithmetic and its errors, comparison, references and implicit intersection,
// IF and CHOOSE.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "formula_fixture.h"
#include "sheetformula/xls_evaluator.h"

namespace {

using formula_testing::FormulaBook;
using formula_testing::Utf8;
using FormulaEvaluator = base_testing::EngineBase;

struct Case {
    const char* text;
    const char* at;
    const char* value;
};

void Fill(FormulaBook& b)
{
    for (int r = 1; r <= 5; ++r) {
        b.Set("A" + std::to_string(r), std::to_string(r * 10));
    }
    b.Set("B1", "text");
    b.Set("B2", "=1/0");
    b.Set("C1", "7");
    b.Recalc();
}

TEST_F(FormulaEvaluator, OperatorsAndTheirErrors)
{
    FormulaBook b;
    Fill(b);
    const Case cases[] = {
        {"0^0", "H1", "#NUM!"},        {"(-8)^(1/3)", "H1", "-2"},    {"(-8)^0.5", "H1", "#NUM!"},
        {"(-8)^1.5", "H1", "#NUM!"},   {"0^-1", "H1", "#NUM!"},       {"5/0", "H1", "#DIV/0!"},
        {"#N/A+1/0", "H1", "#N/A"},    {"1/0+#N/A", "H1", "#DIV/0!"}, {"1/0&#N/A", "H1", "#DIV/0!"},
        {"#REF!=1/0", "H1", "#REF!"},  {"1=1/0", "H1", "#DIV/0!"},    {"\"3\"+1", "H1", "4"},
        {"\"x\"+1", "H1", "#VALUE!"},  {"TRUE+1", "H1", "2"},         {"B1+1", "H1", "#VALUE!"},
        {"D9+1", "H1", "1"},           {"D9&\"a\"", "H1", "a"},       {"D9=0", "H1", "TRUE"},
        {"D9=\"\"", "H1", "TRUE"},     {"D9=FALSE", "H1", "TRUE"},    {"\"a\"=\"A\"", "H1", "TRUE"},
        {"\"b\">\"A\"", "H1", "TRUE"}, {"1<\"a\"", "H1", "TRUE"},     {"\"a\"<TRUE", "H1", "TRUE"},
        {"-\"2\"", "H1", "-2"},        {"1 A1", "H1", "#VALUE!"},     {"1E308*10", "H1", "#NUM!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Eval(c.text, c.at), c.value) << c.text;
    }
}

TEST_F(FormulaEvaluator, ReferencesAndImplicitIntersection)
{
    FormulaBook b;
    Fill(b);
    const Case cases[] = {
        {"A1:A5", "B3", "30"},
        {"A1:A5", "F9", "#VALUE!"},
        {"A1:C1", "B7", "text"},
        {"A1:A5+1", "Z2", "21"},
        {"A1:B2 B1:C3", "H1", "text"},
        {"A1:B2 C3:D4", "H1", "#NULL!"},
        {"A1:A5 A3:C3", "H9", "30"},
        {"(A1:A2,A4)", "H1", "#VALUE!"},
        {"SUM(A1:A5 A2:A3)", "H1", "50"},
        {"SUM((A1,A3,A5))", "H1", "90"},
        {"SUM(A1:A2:A4)", "H1", "100"},
        {"SUM(A1:A1048576)", "H1", "150"},
        {"SUM(A1:B5)", "H1", "#DIV/0!"},
        {"SUM(A1,\"4\",TRUE)", "H1", "15"},
        {"SUM(\"x\")", "H1", "#VALUE!"},
        {"SUM({1,2;3,4},1)", "H1", "11"},
        {"SUM(C1)", "H1", "7"},
        {"{5,6;7,8}", "H1", "5"},
        {"A1:A5", "A7", "#VALUE!"},
        {"COS(0)", "H1", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Eval(c.text, c.at), c.value) << c.text << " at " << c.at;
    }
    // A reference pushed on a slot that held an error is no error: evaluated twice, the
    // same formula gives the same value (the second run once read the first's "#NULL!").
    for (const char* text : {"2 L4&B2 L4", "(1,A1)&(A1:B2 C3:D4)", "(1 A1)&(A1 C3)"}) {
        std::string first = b.Eval(text, "H1");
        EXPECT_EQ(b.Eval(text, "H1"), first) << text;
        EXPECT_EQ(first, "#VALUE!") << text;
    }
}

TEST_F(FormulaEvaluator, IfAndChooseRunOnlyTheBranchTaken)
{
    FormulaBook b;
    Fill(b);
    const Case cases[] = {
        {"IF(1,2,3)", "H1", "2"},
        {"IF(0,2,3)", "H1", "3"},
        {"IF(0,2)", "H1", "FALSE"},
        {"IF(1,,3)", "H1", ""},
        {"IF(\"TRUE\",1,2)", "H1", "1"},
        {"IF(\"x\",1,2)", "H1", "#VALUE!"},
        {"IF(1/0,1,2)", "H1", "#DIV/0!"},
        {"IF(1,1/0,2)", "H1", "#DIV/0!"},
        {"IF(0,1/0,2)", "H1", "2"},
        {"IF(A1>15,\"big\",\"small\")", "H1", "small"},
        {"IF(IF(0,1,0),1,IF(1,5,6))+1", "H1", "6"},
        {"IF(A1:A5>25,1,2)", "H4", "1"},
        {"SUM(IF(1,A1:A2,A3),1)", "H1", "31"},
        {"CHOOSE(2,10,20,30)", "H1", "20"},
        {"CHOOSE(2.9,10,20,30)", "H1", "20"},
        {"CHOOSE(0,10,20)", "H1", "#VALUE!"},
        {"CHOOSE(3,10,20)", "H1", "#VALUE!"},
        {"CHOOSE(-1,10,20)", "H1", "#VALUE!"},
        {"CHOOSE(1/0,10,20)", "H1", "#DIV/0!"},
        {"CHOOSE(\"2\",10,20)", "H1", "20"},
        {"CHOOSE(2,1/0,20)", "H1", "20"},
        {"CHOOSE(1,CHOOSE(2,5,6),7)*2", "H1", "12"},
        {"SUM(CHOOSE(2,A1,A2:A3))", "H1", "50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Eval(c.text, c.at), c.value) << c.text;
    }
}

// A CHOOSE whose held count is smaller than its case table (as byte code may give it) must
// refuse an index past the count, never read past the table.
TEST_F(FormulaEvaluator, ChooseIsBoundedByItsCount)
{
    FormulaBook b;
    xlsCalCalcEngine* e = b.engine;
    auto number = [](double x) {
        auto v = std::make_unique<xlsValue>();
        v->setValue(x);
        return v;
    };
    for (int index : {1, 2, 3, 4, 100}) {
        e->startTokens(false);
        e->putTokenValue(number(index).get(), 0);
        e->putTokenChoose(0, 0);
        e->putTokenValue(number(10).get(), 0);
        e->putTokenGoto(0);
        e->putTokenValue(number(20).get(), 0);
        e->putTokenGoto(0);
        e->putTokenValue(number(30).get(), 0);
        e->putTokenGoto(0);
        e->putTokenFuncVar(100, 4, 0x42, 0);
        std::unique_ptr<xlsFormula> formula(e->finishTokens());
        ASSERT_NE(formula, nullptr);
        auto* choose =
            const_cast<xlsTokenChoose*>(dynamic_cast<const xlsTokenChoose*>(formula->getFirstToken()->m_next));
        ASSERT_NE(choose, nullptr);
        choose->setCount(2);
        std::string value = formula_testing::ValueText(e->evaluate(formula.get(), b.sheet, 0, 0, true));
        EXPECT_EQ(value, index == 1 ? "10" : (index == 2 ? "20" : "#VALUE!")) << index;
    }
}

// A join is cut at 32,767 units, never inside a surrogate pair: a chain of cells that each
// join the one above with itself doubles no further.
TEST_F(FormulaEvaluator, JoinedTextsStopAtTheLongestText)
{
    const std::vector<uint16_t> pair = {0xD83D, 0xDE00};  // U+1F600
    auto text = [&pair](int xs, bool withPair) {
        std::vector<uint16_t> units(static_cast<size_t>(xs), 'x');
        if (withPair) {
            units.insert(units.end(), pair.begin(), pair.end());
        }
        BString s;
        s.setUnicodeCodes(units.data(), static_cast<uint32_t>(units.size()));
        return s;
    };
    struct Case {
        int xs;
        bool withPair;
        int row;
        int units;
    };
    // 32765 x and a pair fill the text exactly; 16382 x and a pair joined with themselves put
    // the second pair at units 32767 and 32768 (row 2), which is dropped whole.
    const Case cases[] = {
        {16, false, 30, 32767}, {32765, true, 30, 32767}, {32766, false, 30, 32767}, {16382, true, 2, 32766}};
    for (const Case& c : cases) {
        FormulaBook b;
        b.sheet->initCell(0, 0)->setText(text(c.xs, c.withPair));
        for (int r = 2; r <= 30; ++r) {
            ASSERT_TRUE(b.Set("A" + std::to_string(r), "=A" + std::to_string(r - 1) + "&A" + std::to_string(r - 1)));
        }
        b.Recalc();
        const xlsCell* last = b.sheet->getCell(c.row - 1, 0);
        ASSERT_NE(last, nullptr);
        ASSERT_TRUE(last->isText()) << c.xs;
        EXPECT_EQ(last->getTextBuffer()->getLength(), c.units) << c.xs;
    }
}

TEST_F(FormulaEvaluator, DeepFormulasGrowTheStack)
{
    // Empty arguments cost no parse steps, so 145 values wait on the stack at once.
    FormulaBook b;
    std::string text = "2";
    for (int i = 0; i < 5; ++i) {
        text = "SUM(" + std::string(29, ',') + text + ")";
    }
    EXPECT_EQ(b.Eval(text), "2");
}

// A stack slot as a case writes it: a number, a text or an error code.
struct Slot {
    enum Kind { kNumber, kText, kError } kind;
    double number;
    const char* text;
};
Slot Num(double x) { return {Slot::kNumber, x, ""}; }
Slot Text(const char* t) { return {Slot::kText, 0, t}; }
Slot Err(int code) { return {Slot::kError, static_cast<double>(code), ""}; }

void Push(xlsEvaluator* evaluator, const std::vector<Slot>& slots)
{
    evaluator->clearStack();
    for (const Slot& slot : slots) {
        xlsCalValue* value = evaluator->getPreIncVal();
        switch (slot.kind) {
            case Slot::kNumber: value->setNumber(slot.number); break;
            case Slot::kText: value->setTextValue(BString(slot.text)); break;
            case Slot::kError: value->setErrorCode(static_cast<int>(slot.number)); break;
        }
    }
}

TEST_F(FormulaEvaluator, TheArgumentChecksLeaveTheFirstErrorInTheResultSlot)
{
    FormulaBook b;
    xlsEvaluator* evaluator = b.engine->getEvaluator();
    using Check = std::function<bool(xlsEvaluator*)>;
    const Check twoNumbers = [](xlsEvaluator* e) { return e->check2Numbers(0); };
    const Check twoValues = [](xlsEvaluator* e) { return e->check2Values(0); };
    const Check threeNumbers = [](xlsEvaluator* e) { return e->checkNumbers(3, 0); };
    const Check numbersFromTop = [](xlsEvaluator* e) {
        e->setTopIndex(0);
        return e->checkNumbers(3);
    };
    const Check twoTexts = [](xlsEvaluator* e) { return e->checkTexts(2, 0); };
    const Check numError = [](xlsEvaluator* e) {
        e->popAndSetError(3, 0, xlsValue::kNum);
        return true;
    };
    const Check numErrorFromTop = [](xlsEvaluator* e) {
        e->setTopIndex(0);
        e->popAndSetError(3, xlsValue::kNum);
        return true;
    };
    // Slots that were never made are no arguments: refused, nothing read.
    const Check pastTheSlots = [](xlsEvaluator* e) {
        return e->checkNumbers(2, e->getCellValues().count()) || e->check2Numbers(-2) || e->checkTexts(-1, 0);
    };
    struct CheckCase {
        const char* what;
        const Check& check;
        std::vector<Slot> slots;
        bool ok;
        Slot result;  // slot 0 afterwards
    };
    const CheckCase cases[] = {
        {"check2Numbers", twoNumbers, {Num(1), Text("2")}, true, Num(1)},
        {"check2Numbers", twoNumbers, {Num(1), Text("x")}, false, Err(xlsValue::kValueError)},
        {"check2Numbers", twoNumbers, {Err(xlsValue::kDivZero), Err(xlsValue::kNA)}, false, Err(xlsValue::kDivZero)},
        {"check2Numbers", twoNumbers, {Text("x"), Err(xlsValue::kNA)}, false, Err(xlsValue::kValueError)},
        {"check2Values", twoValues, {Num(1), Text("x")}, true, Num(1)},
        {"check2Values", twoValues, {Text("x"), Err(xlsValue::kNA)}, false, Err(xlsValue::kNA)},
        {"checkNumbers", threeNumbers, {Num(1), Text("2"), Num(3)}, true, Num(1)},
        {"checkNumbers", threeNumbers, {Num(1), Text("x"), Err(xlsValue::kNA)}, false, Err(xlsValue::kValueError)},
        {"checkNumbers", threeNumbers, {Num(1), Num(2), Err(xlsValue::kNA)}, false, Err(xlsValue::kNA)},
        {"checkNumbers from the top",
         numbersFromTop,
         {Num(4), Err(xlsValue::kRef), Num(3)},
         false,
         Err(xlsValue::kRef)},
        {"checkTexts", twoTexts, {Num(1), Text("a")}, true, Text("1")},
        {"checkTexts", twoTexts, {Num(1), Err(xlsValue::kRef)}, false, Err(xlsValue::kRef)},
        {"popAndSetError", numError, {Num(1), Num(2), Num(3)}, true, Err(xlsValue::kNum)},
        {"popAndSetError",
         numError,
         {Num(1), Err(xlsValue::kDivZero), Err(xlsValue::kNA)},
         true,
         Err(xlsValue::kDivZero)},
        {"popAndSetError from the top",
         numErrorFromTop,
         {Num(1), Text("x"), Err(xlsValue::kNA)},
         true,
         Err(xlsValue::kNA)},
        {"past the slots", pastTheSlots, {Num(1)}, false, Num(1)},
    };
    for (const CheckCase& c : cases) {
        Push(evaluator, c.slots);
        EXPECT_EQ(c.check(evaluator), c.ok) << c.what;
        const xlsCalValue* result = evaluator->getSlot(0);
        switch (c.result.kind) {
            case Slot::kNumber:
                EXPECT_TRUE(result->isNumber()) << c.what;
                EXPECT_EQ(result->getNumber(), c.result.number) << c.what;
                break;
            case Slot::kText: EXPECT_TRUE(result->isText()) << c.what; break;
            case Slot::kError:
                EXPECT_TRUE(result->isError()) << c.what;
                EXPECT_EQ(result->getError(), static_cast<int>(c.result.number)) << c.what;
                break;
        }
    }
    b.engine->release(evaluator);
}

TEST_F(FormulaEvaluator, TheStackMovesOneSlotAtATime)
{
    FormulaBook b;
    b.Set("A1", "10");
    xlsEvaluator* evaluator = b.engine->getEvaluator();
    evaluator->clearStack();
    EXPECT_EQ(evaluator->getPrevVal(), nullptr) << "nothing lies below the base";
    xlsCalValue* first = evaluator->getPreIncVal();
    first->setCell(b.sheet, 0, 0);
    evaluator->incVal();
    xlsCalValue* second = evaluator->getTop();
    second->setNumber(2);
    EXPECT_EQ(evaluator->getPrevVal(), first);
    EXPECT_EQ(evaluator->getCellValues()[0], first);
    EXPECT_EQ(evaluator->getCellValues()[1], second);
    // get2Values dereferences the left operand and pops the right.
    EXPECT_EQ(evaluator->get2Values(), first);
    EXPECT_EQ(evaluator->getTopIndex(), 0);
    EXPECT_EQ(evaluator->getNextVal(), second);
    EXPECT_TRUE(first->isNumber());
    EXPECT_EQ(first->getNumber(), 10);
    EXPECT_EQ(evaluator->getPostDecVal(), first);
    EXPECT_EQ(evaluator->getTopIndex(), -1);
    // The slot above the last one made is made on demand.
    int made = evaluator->getCellValues().count();
    evaluator->setTopIndex(made - 2);
    xlsCalValue* above = evaluator->getNextVal();
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(evaluator->getCellValues().count(), made + 1);
    evaluator->incVal();
    EXPECT_EQ(evaluator->getTop(), above);
    evaluator->clearStack();
    b.engine->release(evaluator);
}

TEST_F(FormulaEvaluator, TheBoundedChecksOfAnArgument)
{
    FormulaBook b;
    b.Set("A1", "7");
    b.Set("A2", "70000");
    xlsEvaluator* evaluator = b.engine->getEvaluator();
    using Fill = std::function<void(xlsCalValue*)>;
    const Fill empty = [](xlsCalValue* v) { v->setEmptyValue(); };
    const auto number = [](double x) { return Fill([x](xlsCalValue* v) { v->setNumber(x); }); };
    const auto text = [](const char* t) { return Fill([t](xlsCalValue* v) { v->setTextValue(BString(t)); }); };
    const Fill na = [](xlsCalValue* v) { v->setErrorCode(xlsValue::kNA); };
    const Fill cellA1 = [&b](xlsCalValue* v) { v->setCell(b.sheet, 0, 0); };
    const Fill cellA2 = [&b](xlsCalValue* v) { v->setCell(b.sheet, 1, 0); };
    const Fill blankCell = [&b](xlsCalValue* v) { v->setCell(b.sheet, 8, 3); };
    const Fill noSheet = [](xlsCalValue* v) { v->setCell(nullptr, 0, 0); };
    const Fill range = [&b](xlsCalValue* v) { v->setRange(b.sheet, xlsTRange(0, 0, 1, 0)); };
    const Fill region = [&b](xlsCalValue* v) { v->setRegion(b.sheet, {xlsTRange(0, 0, 0, 0), xlsTRange(2, 2, 2, 2)}); };
    using Check = std::function<bool(xlsCalValue*, xlsEvaluator*)>;
    const Check word = [](xlsCalValue* v, xlsEvaluator* e) { return v->checkWord(e); };
    const Check shortInt = [](xlsCalValue* v, xlsEvaluator* e) { return v->checkShort(e); };
    const Check integer = [](xlsCalValue* v, xlsEvaluator* e) { return v->checkInt(e); };
    const Check toRange = [](xlsCalValue* v, xlsEvaluator* e) { return v->checkRange(e); };
    const Check wordOr9 = [](xlsCalValue* v, xlsEvaluator* e) { return v->checkWordWithDefaultValue(e, 9); };
    const Check shortOrMinus9 = [](xlsCalValue* v, xlsEvaluator* e) { return v->checkShortWithDefaultValue(e, -9); };
    const Check intOr9 = [](xlsCalValue* v, xlsEvaluator* e) { return v->checkIntWithDefaultValue(e, 9); };
    const Check textOrDash = [](xlsCalValue* v, xlsEvaluator* e) {
        return v->checkTextWithDefaultValue(e, BString("-"));
    };
    struct ValueCheckCase {
        const char* what;
        const Check& check;
        Fill fill;
        bool ok;
        double number;  // the number afterwards, or the error code when the check fails
    };
    const ValueCheckCase cases[] = {
        {"word 0", word, number(0), true, 0},
        {"word 65535", word, number(65535), true, 65535},
        {"word 65536", word, number(65536), false, xlsValue::kValueError},
        {"word -1", word, number(-1), false, xlsValue::kValueError},
        {"word of a text", word, text("12"), true, 12},
        {"word of a bad text", word, text("x"), false, xlsValue::kValueError},
        {"word of an error", word, na, false, xlsValue::kNA},
        {"word of a cell", word, cellA1, true, 7},
        {"word of a cell too large", word, cellA2, false, xlsValue::kValueError},
        {"short -32768", shortInt, number(-32768), true, -32768},
        {"short 32768", shortInt, number(32768), false, xlsValue::kValueError},
        {"short of a cell", shortInt, cellA2, false, xlsValue::kValueError},
        {"int of a large number", integer, number(1e300), true, 1e300},
        {"int of an empty value", integer, empty, true, 0},
        {"int of a cell without sheet", integer, noSheet, false, xlsValue::kRef},
        {"range of a cell", toRange, cellA1, true, 0},
        {"range of a range", toRange, range, true, 0},
        {"range without sheet", toRange, noSheet, false, xlsValue::kRef},
        {"range of a number", toRange, number(3), false, xlsValue::kNA},
        {"range of an error", toRange, na, false, xlsValue::kNA},
        {"range of a region", toRange, region, false, xlsValue::kValueError},
        // The default stands in for a blank argument only, not for a blank cell.
        {"word default", wordOr9, empty, true, 9},
        {"word default of a blank cell", wordOr9, blankCell, true, 0},
        {"word default of a number", wordOr9, number(3), true, 3},
        {"short default", shortOrMinus9, empty, true, -9},
        {"short default of a bad number", shortOrMinus9, number(40000), false, xlsValue::kValueError},
        {"int default", intOr9, empty, true, 9},
        {"text default", textOrDash, empty, true, 0},
        {"text default of an error", textOrDash, na, false, xlsValue::kNA},
    };
    for (const ValueCheckCase& c : cases) {
        xlsCalValue value;
        c.fill(&value);
        EXPECT_EQ(c.check(&value, evaluator), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_TRUE(value.isError()) << c.what;
            EXPECT_EQ(value.getError(), static_cast<int>(c.number)) << c.what;
        } else if (value.isNumber()) {
            EXPECT_EQ(value.getNumber(), c.number) << c.what;
        }
    }
    // A cell made a range keeps its bounds; a text default is the text given.
    xlsCalValue cell;
    cell.setCell(b.sheet, 4, 2);
    ASSERT_TRUE(cell.checkRange(evaluator));
    EXPECT_TRUE(cell.isRange());
    EXPECT_EQ(cell.getRange().getRow1(), 4);
    EXPECT_EQ(cell.getRange().getCol2(), 2);
    xlsCalValue blank;
    ASSERT_TRUE(blank.checkTextWithDefaultValue(evaluator, BString("-")));
    EXPECT_EQ(Utf8(blank.getTextBuffer()->toString()), "-");
    b.engine->release(evaluator);
}

}  // namespace
