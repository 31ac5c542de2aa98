// Cell values: error codes of the binary format, RK numbers, typed numbers and the other
// texts the recogniser reads, comparison, text output, arrays and criteria.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "sheetmodel/xls_value.h"

namespace {

using CellValue = base_testing::EngineBase;

std::string TextOf(const xlsValue& value)
{
    xlsCharBuffer out;
    value.getText(&out, nullptr);
    return out.toString().latin1();
}

TEST_F(CellValue, ErrorCodesOfTheBinaryFormat)
{
    const int biff[] = {0, 7, 15, 23, 29, 36, 42, 42, 42, 42};
    for (int code = 1; code <= 10; ++code) {
        EXPECT_EQ(xlsValue::cvtToExcelError(code), biff[code - 1]) << code;
    }
    EXPECT_EQ(xlsValue::cvtToExcelError(0), 42);
    EXPECT_EQ(xlsValue::cvtFromExcelError(42), 7);
    EXPECT_EQ(xlsValue::cvtFromExcelError(8), 7);
    EXPECT_EQ(xlsValue::cvtFromExcelError(36), 6);
    xlsValue error;
    error.setExcelError(29);
    EXPECT_EQ(error.getError(), 5);
    EXPECT_EQ(TextOf(error), "#NAME?");
    error.setError(9);
    EXPECT_EQ(TextOf(error), "#ERROR!");
    EXPECT_EQ(error.getExcelError(), 42);
}

// RK as the binary format reads it: bit 1 an integer in bits 2 to 31, else the high word of
// a double; bit 0 divides by 100.
double ReadRK(int32_t rk)
{
    double value = 0;
    if ((rk & 2) != 0) {
        value = rk >> 2;
    } else {
        uint64_t bits = uint64_t{static_cast<uint32_t>(rk) & 0xFFFFFFFCu} << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) != 0 ? value / 100 : value;
}

TEST_F(CellValue, RKNumbers)
{
    EXPECT_EQ(ReadRK(2), 0);
    EXPECT_EQ(ReadRK(7), 0.01);
    EXPECT_EQ(ReadRK(0x3FF00000), 1.0);
    const struct {
        double number;
        bool has;
        int32_t rk;
    } cases[] = {
        // A whole number that the IEEE form holds takes that form (3 as 0x40080000, not 14).
        {1.0, true, 0x3FF00000},
        {3, true, 0x40080000},
        {0.1, false, 0},
        {-4, true, static_cast<int32_t>(0xC0100000)},
        {536870911, true, 2147483646},
        {-536870911, true, -2147483642},
        {536870912, true, 0x41C00000},
        {536870913, false, 0},
        {123456789, true, 493827158},
        {0.5, true, 0x3FE00000},
        {1e300, false, 0},
    };
    for (const auto& c : cases) {
        xlsValue value;
        value.setValue(c.number);
        int32_t rk = 0;
        ASSERT_EQ(value.getRK(&rk), c.has) << c.number;
        if (c.has) {
            EXPECT_EQ(rk, c.rk) << c.number;
            EXPECT_EQ(ReadRK(rk), c.number) << c.number;
        }
    }
    xlsValue text;
    text.setText(BString("1"));
    int32_t rk = 0;
    EXPECT_FALSE(text.getRK(&rk));
}

struct TypedNumber {
    const char* text;
    bool read;
    int16_t type;
    double value;
    int16_t formatCode;
};

TEST_F(CellValue, TypedTextsTable)
{
    const TypedNumber cases[] = {
        {"1,234.5", true, xlsValue::kNumber, 1234.5, 0},
        {"1,23", false, 0, 0, 0},
        {"$-5", true, xlsValue::kNumber, -5, 1},
        {"-$5", true, xlsValue::kNumber, -5, 1},
        {"$5.25", true, xlsValue::kNumber, 5.25, 2},
        {"5$", true, xlsValue::kNumber, 5, 1},
        {"(5)", true, xlsValue::kNumber, -5, 0},
        {"(5%)", true, xlsValue::kNumber, -0.05, 5},
        {"5%", true, xlsValue::kNumber, 0.05, 5},
        {"5.0%", true, xlsValue::kNumber, 0.05, 21},
        {"1.5E3", true, xlsValue::kNumber, 1500, 7},
        {"  42  ", true, xlsValue::kNumber, 42, 0},
        {".5", true, xlsValue::kNumber, 0.5, 0},
        {"$5%", false, 0, 0, 0},
        {"(5", false, 0, 0, 0},
        {"1E", false, 0, 0, 0},
        {"$1E5", false, 0, 0, 0},
        {"1.2.3", false, 0, 0, 0},
        {"0 1/2", true, xlsValue::kNumber, 0.5, 6},
        {"3 3/4", true, xlsValue::kNumber, 3.75, 6},
        {"1 1/0", false, 0, 0, 0},
        {"true", true, xlsValue::kLogical, 1, 0},
        {"FALSE ", true, xlsValue::kLogical, 0, 0},
        {"TRUEX", false, 0, 0, 0},
        {"#N/A", true, xlsValue::kError, 7, 0},
        {"#div/0!", true, xlsValue::kError, 2, 0},
        {"#FORMULA!", false, 0, 0, 0},
        {"2010-6-26", true, xlsValue::kNumber, 40355, 8},
        {"1/2", true, xlsValue::kNumber, -1, 18},  // a date: 2 January of this year
        {"", false, 0, 0, 0},
        {"abc", false, 0, 0, 0},
    };
    for (const TypedNumber& c : cases) {
        xlsValue value;
        int16_t code = 0;
        xlsCharBuffer text{BString(c.text)};
        ASSERT_EQ(value.stringToNumber(nullptr, &text, &code), c.read) << c.text;
        if (!c.read) {
            continue;
        }
        EXPECT_EQ(value.getType(), c.type) << c.text;
        if (c.value >= -0.5) {
            EXPECT_EQ(value.getNumber(), c.value) << c.text;
        }
        EXPECT_EQ(code, c.formatCode) << c.text;
    }
}

TEST_F(CellValue, ErrorTokensAcceptTheFormulaError)
{
    xlsValue value;
    xlsCharBuffer text{BString("=#FORMULA!+1")};
    int at = 1;
    ASSERT_TRUE(value.getErrorToken(text, &at));
    EXPECT_EQ(value.getError(), 8);
    EXPECT_EQ(at, 10);
    xlsCharBuffer named{BString("#N/Ax")};
    at = 0;
    EXPECT_FALSE(value.getErrorToken(named, &at));  // a name character follows the A
}

TEST_F(CellValue, CheckNumberConvertsInPlace)
{
    xlsValue value;
    value.setText(BString("12.5"));
    EXPECT_TRUE(value.checkNumber(nullptr));
    EXPECT_EQ(value.getNumber(), 12.5);
    value.setText(BString("x"));
    EXPECT_FALSE(value.checkNumber(nullptr));
    EXPECT_TRUE(value.isError());
    EXPECT_EQ(value.getError(), 3);
    value.setValue(true);
    EXPECT_TRUE(value.checkNumber(nullptr));
    EXPECT_EQ(value.getType(), xlsValue::kNumber);
    EXPECT_EQ(value.getNumber(), 1);
    value.setError(4);
    EXPECT_FALSE(value.checkNumber(nullptr));
    EXPECT_EQ(value.getError(), 4);
    xlsValue text;
    text.setText(BString("7"));
    EXPECT_EQ(text.getNumber(nullptr), 7);
    EXPECT_TRUE(text.isText());  // a conversion on a copy
    EXPECT_TRUE(text.getLogical(nullptr));
}

TEST_F(CellValue, ComparisonOrders)
{
    xlsValue a, empty, minus3, one, onePlus, t, f, err, upper;
    a.setText(BString("a"));
    upper.setText(BString("A"));
    minus3.setValue(-3.0);
    one.setValue(1.0);
    onePlus.setValue(1 + 2e-16);
    t.setValue(true);
    f.setValue(false);
    err.setError(2);
    EXPECT_EQ(a.compare(&empty), 1);
    EXPECT_EQ(a.compare(&empty, true, true), -1);
    EXPECT_EQ(empty.compare(&minus3), 1);
    EXPECT_EQ(empty.compare(&minus3, true, true), 1);
    EXPECT_EQ(one.compare(&onePlus), 0);
    EXPECT_EQ(a.compare(&upper), 0);
    EXPECT_EQ(a.compare(&upper, false, false), 1);
    EXPECT_EQ(t.compare(&f), 1);
    EXPECT_EQ(one.compare(&a), -1);  // by type: number before text
    EXPECT_EQ(err.compare(&t), 1);
    EXPECT_EQ(empty.compare(&empty, true, true), 0);
    EXPECT_EQ(empty.compare(&err, true, true), 1);
    EXPECT_EQ(err.compare(&empty, true, true), -1);
    EXPECT_FALSE(one.equals(&onePlus));  // equality is exact
    EXPECT_FALSE(a.equals(&upper));
}

TEST_F(CellValue, TextOutputAndCopies)
{
    xlsValue value;
    value.setValue(1.0 / 3);
    EXPECT_EQ(TextOf(value), "0.333333333333333");
    value.setValue(false);
    EXPECT_EQ(TextOf(value), "FALSE");
    value.setEmpty();
    EXPECT_EQ(TextOf(value), "");
    value.setText(BString("kept"));
    value.setValue(5.0);
    EXPECT_NE(value.getTextBuffer(), nullptr);  // the buffer survives the type change
    EXPECT_EQ(std::string(value.getCharBuffer(nullptr)->toString().latin1()), "5");
    value.setFormulaErr(BString("=SUM("));
    value.setFlag(1, true);
    xlsValue copy;
    copy.TqCopy(&value);
    EXPECT_TRUE(copy.equals(&value));
    EXPECT_TRUE(copy.isFormulaErr());
    EXPECT_TRUE(copy.getFlag(1));
    value.clear();
    EXPECT_EQ(value.getTextBuffer(), nullptr);
    xlsValue truth;
    truth.setText(BString("TRUE"));
    EXPECT_TRUE(truth.isTrue());
    truth.setText(BString("true"));
    EXPECT_FALSE(truth.isTrue());
}

TEST_F(CellValue, ArraysGrowWithEmptyValues)
{
    xlsValueArray array;
    array.setSize(2, 3);
    ASSERT_NE(array.getValue(1, 2), nullptr);
    EXPECT_TRUE(array.getValue(1, 2)->isEmpty());
    EXPECT_EQ(array.getValue(2, 0), nullptr);
    EXPECT_EQ(array.getValue(0, -1), nullptr);
    array.getValue(0, 1)->setValue(4.0);
    xlsValueArray copy;
    copy.copy(&array);
    EXPECT_TRUE(copy.equals(&array));
    copy.getValue(1, 1)->setText(BString("x"));
    EXPECT_FALSE(copy.equals(&array));
    array.setSize(1, 1);
    EXPECT_EQ(array.getRowCount(), 1);
    EXPECT_EQ(array.getValue(0, 1), nullptr);
}

// A pool run dry ends the operation from inside setSize: each request refused in turn, the
// values made so far belong to the array (the leak checker judges) and its rows stay whole.
TEST_F(CellValue, ArraysGrowingWhenThePoolRunsDryLoseNoValue)
{
    for (long refused = 1; refused <= 12; ++refused) {
        SCOPED_TRACE(refused);
        xlsValueArray array;
        rt::RefuseHeapPoolRequest(refused);
        FennikEscapePoint(0, [&] {
            array.setSize(3, 4);
            return 1;
        });
        const bool stopped = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        if (!stopped) {
            EXPECT_EQ(array.getRowCount(), 3);
            continue;
        }
        for (int r = 0; r < array.getRowCount(); ++r) {
            EXPECT_NE(array.getValue(r, array.getColCount() - 1), nullptr);
        }
    }
}

TEST_F(CellValue, Criteria)
{
    struct Criterion {
        explicit Criterion(const char* text)
        {
            xlsValue value;
            value.setText(BString(text));
            criteria.init(nullptr, &value);
        }
        bool meetsCriteria(const xlsValue* value, bool strict) const { return criteria.meetsCriteria(value, strict); }
        int16_t getOperator() const { return criteria.getOperator(); }
        const xlsValue& getCriterion() const { return criteria.getCriterion(); }
        xlsValueCriteria criteria;
    };
    auto criterion = [](const char* text) { return std::make_unique<Criterion>(text); };
    xlsValue x, three, ten, empty;
    x.setText(BString("x"));
    three.setValue(3.0);
    ten.setValue(10.000000000000002);
    EXPECT_TRUE(criterion("<>5")->meetsCriteria(&x, false));
    EXPECT_TRUE(criterion("<>5")->meetsCriteria(&x, true));
    EXPECT_TRUE(criterion("<>a")->meetsCriteria(&three, false));
    EXPECT_FALSE(criterion("<>a")->meetsCriteria(&three, true));
    EXPECT_TRUE(criterion("=10")->meetsCriteria(&ten, false));
    EXPECT_TRUE(criterion(">=3")->meetsCriteria(&three, false));
    EXPECT_FALSE(criterion("<3")->meetsCriteria(&three, false));
    EXPECT_TRUE(criterion("X")->meetsCriteria(&x, false));  // texts ignore case
    for (const char* text : {"<>5", "=", "", ">0"}) {
        EXPECT_FALSE(criterion(text)->meetsCriteria(&empty, false)) << text;
    }
    EXPECT_EQ(criterion("<=2")->getOperator(), xlsValueCriteria::kLessEqual);
    EXPECT_TRUE(criterion("=")->getCriterion().isEmpty());
    xlsValueCriteria reused;
    reused.init(nullptr, &x);
    xlsValue bare;
    bare.setText(BString("<>"));
    reused.init(nullptr, &bare);
    EXPECT_TRUE(reused.getCriterion().isText());  // the criterion has held text: an empty text
    EXPECT_EQ(reused.getOperator(), xlsValueCriteria::kNotEqual);
}

}  // namespace
