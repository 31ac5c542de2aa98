// The worksheet function table: the attributes of its entries, their setters, and the
// number sort the statistical functions use.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base_fixture.h"
#include "sheetformula/xls_func.h"
#include "sheetmodel/xls_value.h"

namespace {

using FormulaFunctionTable = base_testing::EngineBase;

TEST_F(FormulaFunctionTable, EachEntryCarriesItsLibraryAndWriteFlags)
{
    xlsFunc::staticInit();
    struct EntryCase {
        const char* name;
        int num;
        int libraryClass;
        int32_t writeFlags;
        int32_t writeDeleteFlags;
        int arg1, arg2, arg3;  // token classes of the first three arguments
        int returnType;
        int formulaFlags;
    };
    const EntryCase cases[] = {
        {"SUM", 4, 0, 0, 0, 32, 32, 32, 0, 0},
        {"CALL", 150, 0, 4096, 0, 0, 0, 0, 0, 0},
        {"NOW", 74, 0, 0, 0, 0, 0, 0, 0, 1},
        {"CHOOSE", 100, 0, 0, 0, 64, 32, 32, 32, 0},
        // The database placeholders: three arguments, the first and third references.
        {"DSUM", 41, 1, 4128, 0, 32, 0, 32, 0, 0},
        {"DVARP", 196, 1, 4128, 0, 32, 0, 32, 0, 0},
        {"LINEST", 49, 2, 4128, 0, 32, 32, 32, 96, 0},
        {"MAXA", 362, 2, 4144, 16, 32, 32, 32, 0, 0},
        {"VARA", 367, 2, 4144, 16, 32, 32, 32, 0, 0},
        {"BETADIST", 270, 3, 4128, 0, 0, 0, 0, 0, 0},
        {"POWER", 337, 4, 4128, 0, 0, 0, 0, 0, 0},
        {"GETPIVOTDATA", 358, 4, 12336, 16, 32, 0, 0, 0, 0},
        {"HYPERLINK", 359, 4, 12336, 16, 0, 0, 0, 0, 0},
        {"SUMPRODUCT", 228, 4, 4096, 0, 96, 96, 96, 0, 0},
        {"REGISTERID", 267, 4, 4096, 0, 0, 0, 0, 0, 0},
        // SUBTOTAL tells the formula it is one: bit 4 of the formula's flags.
        {"SUBTOTAL", 344, 4, 4128, 0, 64, 32, 32, 0, 4},
    };
    for (const EntryCase& c : cases) {
        const xlsFunc* func = xlsFunc::getFunc(c.num);
        ASSERT_NE(func, nullptr) << c.name;
        EXPECT_STREQ(func->name, c.name);
        EXPECT_EQ(xlsFunc::findByName(BString(c.name)), func) << c.name;
        EXPECT_EQ(func->getFuncNum(), c.num) << c.name;
        EXPECT_EQ(func->libraryClass, c.libraryClass) << c.name;
        EXPECT_EQ(func->getWriteFlags(), c.writeFlags) << c.name;
        EXPECT_EQ(func->getWriteDeleteFlags(), c.writeDeleteFlags) << c.name;
        EXPECT_EQ(func->getArgType(1), c.arg1) << c.name;
        EXPECT_EQ(func->getArgType(2), c.arg2) << c.name;
        EXPECT_EQ(func->getArgType(3), c.arg3) << c.name;
        EXPECT_EQ(func->getReturnType(), c.returnType) << c.name;
        EXPECT_EQ(func->getFormulaFlags(), c.formulaFlags) << c.name;
        // Placeholders are registered as basic entries too; only a loaded library's own
        // descriptors are not.
        EXPECT_TRUE(func->isBasic) << c.name;
        EXPECT_EQ(func->isExcelCompatible(), 1) << c.name;
    }
    int registered = 0;
    for (int num = 0; num < xlsFunc::kTableSize; ++num) {
        registered += xlsFunc::getFunc(num) != nullptr ? 1 : 0;
    }
    // 246 numbers with a function; the generic add-in entry (255) is not in the table.
    EXPECT_EQ(registered, 245);
}

TEST_F(FormulaFunctionTable, TheSettersChangeOnlyWhatTheyName)
{
    xlsFunc::staticInit();
    xlsFunc func = *xlsFunc::getFunc(xlsFunc::kSum);
    struct Step {
        const char* what;
        std::function<void(xlsFunc&)> apply;
        uint16_t argTypes;
        int returnType;
    };
    const Step steps[] = {
        {"resetAllRefArgs", [](xlsFunc& f) { f.resetAllRefArgs(); }, 0x0000, 0},
        {"setRefArg(1)", [](xlsFunc& f) { f.setRefArg(1); }, 0x0001, 0},
        {"setArrayArg(8)", [](xlsFunc& f) { f.setArrayArg(8); }, 0xC001, 0},
        {"resetRefArg(1)", [](xlsFunc& f) { f.resetRefArg(1); }, 0xC002, 0},
        {"setRefArg(3)", [](xlsFunc& f) { f.setRefArg(3); }, 0xC012, 0},
        {"setArrayArg(3)", [](xlsFunc& f) { f.setArrayArg(3); }, 0xC032, 0},
        // No slot 0 or 9, and no class other than the three: nothing changes.
        {"setArgType(0, 32)", [](xlsFunc& f) { f.setArgType(0, 32); }, 0xC032, 0},
        {"setArgType(9, 32)", [](xlsFunc& f) { f.setArgType(9, 32); }, 0xC032, 0},
        {"setArgType(2, 48)", [](xlsFunc& f) { f.setArgType(2, 48); }, 0xC032, 0},
        {"setArgType(2, 0)", [](xlsFunc& f) { f.setArgType(2, 0); }, 0xC032, 0},
        {"setReturnsRef", [](xlsFunc& f) { f.setReturnsRef(); }, 0xC032, 32},
        {"setReturnsArray", [](xlsFunc& f) { f.setReturnsArray(); }, 0xC032, 96},
        {"setReturnType(0)", [](xlsFunc& f) { f.setReturnType(0); }, 0xC032, 0},
        {"setAllRefArgs", [](xlsFunc& f) { f.setAllRefArgs(); }, 0x5555, 0},
        {"setAllArrayArgs", [](xlsFunc& f) { f.setAllArrayArgs(); }, 0xFFFF, 0},
    };
    for (const Step& step : steps) {
        step.apply(func);
        EXPECT_EQ(func.argTypes, step.argTypes) << step.what;
        EXPECT_EQ(func.getReturnType(), step.returnType) << step.what;
    }
    func.resetAllRefArgs();
    func.setArrayArg(8);
    EXPECT_EQ(func.getArgType(8), 96);
    EXPECT_EQ(func.getArgType(30), 96) << "later arguments take the eighth's class";
    EXPECT_EQ(func.getArgType(7), 0);
    // The flag words are 32 bits; their setters take 16 and extend the sign.
    func.setWriteFlags(-1);
    func.setWriteDeleteFlags(16);
    EXPECT_EQ(func.getWriteFlags(), -1);
    EXPECT_EQ(func.getWriteDeleteFlags(), 16);
    EXPECT_EQ(xlsFunc::getFunc(xlsFunc::kSum)->argTypes, 0x5555) << "the table's own entry is untouched";
}

TEST_F(FormulaFunctionTable, ShellSortOrdersTheFirstValues)
{
    struct SortCase {
        std::vector<double> numbers;
        int n;
        bool descending;
        std::vector<double> sorted;
    };
    const SortCase cases[] = {
        {{5, 1, 4, 2, 3}, 5, false, {1, 2, 3, 4, 5}},
        {{5, 1, 4, 2, 3}, 5, true, {5, 4, 3, 2, 1}},
        {{3, -1, 3, 0, -1, 2}, 6, false, {-1, -1, 0, 2, 3, 3}},
        {{3, -1, 3, 0, -1, 2}, 6, true, {3, 3, 2, 0, -1, -1}},
        // Only the first n move.
        {{9, 8, 7, 1, 0}, 3, false, {7, 8, 9, 1, 0}},
        // Below two entries nothing moves; a count past the array's end sorts what is there.
        {{2, 1}, 1, false, {2, 1}},
        {{2, 1}, 0, true, {2, 1}},
        {{2, 1}, -4, false, {2, 1}},
        {{4, 2, 3}, 100, false, {2, 3, 4}},
        {{1e308, -1e308, 0, 5e-324, -0.5, 7, 6, 8, 1, 2, 3},
         11,
         false,
         {-1e308, -0.5, 0, 5e-324, 1, 2, 3, 6, 7, 8, 1e308}},
    };
    for (const SortCase& c : cases) {
        std::vector<std::unique_ptr<xlsValue>> owned;
        BArray<xlsValue*> values;
        ASSERT_EQ(values.resize(static_cast<uint32_t>(c.numbers.size())), 1);
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            owned.push_back(std::make_unique<xlsValue>());
            owned.back()->setValue(c.numbers[i]);
            values[static_cast<int>(i)] = owned.back().get();
        }
        xlsFunc::shellSort(values, c.n, c.descending);
        std::vector<double> got;
        for (uint32_t i = 0; i < values.count(); ++i) {
            got.push_back(values[i]->getNumber());
        }
        EXPECT_EQ(got, c.sorted) << "n " << c.n << (c.descending ? " descending" : " ascending");
    }
}

}  // namespace
