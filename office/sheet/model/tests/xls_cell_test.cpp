// Cells and rows: the format word, writing into formula cells, copies between books and
// the 8-byte result of a formula record.
#include <gtest/gtest.h>

#include <memory>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_sheet.h"

namespace {

using book_testing::CountingEngine;
using book_testing::NewBook;
using CellsAndRows = base_testing::EngineBase;

TEST_F(CellsAndRows, TheFormatKeepsTheBookkeepingBits)
{
    xlsCell cell(nullptr);
    EXPECT_EQ(cell.getFormat(), 15);
    cell.setFlagWord(xlsCell::kFormula | 0x8000 | 7);
    cell.setOrdered();
    cell.setCircular();
    cell.setFormat(20);
    EXPECT_EQ(cell.getFormat(), 20);
    EXPECT_TRUE(cell.isFormula() && cell.isOrdered() && cell.isCircular());
    EXPECT_EQ(cell.getFlagWord() & 0x8000, 0x8000);
    cell.resetOrderedAndCircular();
    EXPECT_TRUE(cell.isUnorderedFormula());
    cell.resetCircularAndSetOrdered();
    EXPECT_FALSE(cell.isUnorderedFormula());
}

TEST_F(CellsAndRows, WritingIntoAFormulaCellReplacesIt)
{
    int requests = 0;
    auto book = std::make_unique<xlsBook>();
    book->setCalcEngine(new CountingEngine(&requests));
    book->init(true);
    xlsSheet* sheet = book->getSheet(0);
    xlsRow* row = sheet->initRow(2);
    xlsCell* far = row->initCell(sheet, 9);
    EXPECT_EQ(far->getFormat(), 15);
    EXPECT_EQ(row->getSize(), 10);
    EXPECT_EQ(row->getCell(4), nullptr);
    far->setFlagWord(xlsCell::kFormula | 30);
    far->setValue(1.0);
    requests = 0;
    xlsCell* plain = row->initCell(sheet, 9);
    EXPECT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isFormula());
    EXPECT_FALSE(plain->isValue());
    EXPECT_EQ(plain->getFormat(), 30);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(row->initCell(sheet, 9), plain);
    EXPECT_EQ(row->initCell(sheet, -1), nullptr);
    EXPECT_EQ(row->initCell(sheet, 16384), nullptr);
}

TEST_F(CellsAndRows, FormulaResultBytes)
{
    const struct {
        const char* what;
        void (*set)(xlsCell&);
        uint8_t bytes[8];
    } kCases[] = {
        {"error 2", [](xlsCell& c) { c.setError(2); }, {2, 0, 7, 0, 0, 0, 0xFF, 0xFF}},
        {"true", [](xlsCell& c) { c.setValue(true); }, {1, 0, 1, 0, 0, 0, 0xFF, 0xFF}},
        {"false", [](xlsCell& c) { c.setValue(false); }, {1, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
        {"text", [](xlsCell& c) { c.setText(BString("x")); }, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
        {"1.5", [](xlsCell& c) { c.setValue(1.5); }, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
    };
    for (const auto& c : kCases) {
        xlsCell cell(nullptr);
        c.set(cell);
        uint8_t out[10] = {};
        cell.getExcelValue(out, 1);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(out[1 + i], c.bytes[i]) << c.what << " byte " << i;
        }
        xlsCell back(nullptr);
        back.setExcelValue(c.bytes);
        if (!cell.isText()) {
            EXPECT_TRUE(back.equals(static_cast<const xlsValue*>(&cell))) << c.what;
        } else {
            EXPECT_FALSE(back.isValue()) << c.what;  // the text comes in its own record
        }
    }
}

// A cell copied into another book takes the XF of that book that shows it the same way.
TEST_F(CellsAndRows, ACopyBetweenBooksMapsTheFormat)
{
    auto source = NewBook();
    auto target = NewBook();
    auto* font = new xlsFont;
    font->setFont(333, BString("Liberation Sans"), true, false);
    int fontIndex = source->makeNewFont(font, true);
    auto* xf = new xlsSSFormat;
    xf->set(fontIndex, 10, true, false, false, false, 0, 3, false, 2, 0, 0, true, true, true, false, false, false, 0,
            false);
    int xfIndex = source->newFormat(xf);
    xlsCell* cell = source->getSheet(0)->initCell(0, 0);
    cell->setValue(2.5);
    cell->setFormat(xfIndex);
    source->getFormats()->setNewIndexToUnused();
    source->getFonts()->setNewIndexToUnused();
    source->getValueFormats()->setNewIndexToUnused();
    source->getValidationRules()->setNewIndexToUnused();
    xlsSSCopyInfo info(target->getSheet(0), source->getSheet(0));
    ASSERT_TRUE(info.isCopyBetweenBooks());
    xlsRow* row = target->getSheet(0)->initRow(0);
    row->copy(source->getSheet(0)->getRow(0), &info);
    const xlsCell* copied = row->getCell(0);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getNumber(), 2.5);
    EXPECT_EQ(copied->getSheet(), target->getSheet(0));
    const xlsSSFormat* mapped = target->getFormat(copied->getFormat());
    EXPECT_EQ(mapped->getHorizontalAlignment(), 3);
    EXPECT_EQ(target->getFont(mapped)->m_height, 333);
    EXPECT_EQ(mapped->getValueFormatIndex(), 10);
}

}  // namespace
