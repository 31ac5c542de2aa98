// The reference fix-up: a block of cells moved from a source to a destination, and every
// formula of the book following it, a shared formula copied before it changes and the
// listener told of each replacement.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "formula_fixture.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_validation_rule.h"

namespace {

using formula_testing::CellOf;
using formula_testing::FormulaBook;

using ReferenceFixup = base_testing::EngineBase;

// Every replacement heard, as "C13" or a name's text.
class HeardChanges : public xlsCalcFixupListener {
public:
    void changingFormula(xlsObj* holder, const xlsCalcFormula*) override
    {
        if (auto* cell = dynamic_cast<xlsCalcCell*>(holder)) {
            heard.push_back(std::string(1, static_cast<char>('A' + cell->getCol())) +
                            std::to_string(cell->getRow() + 1));
        } else if (auto* name = dynamic_cast<xlsDefinedName*>(holder)) {
            heard.emplace_back("name");
            // The old formula is ours once it is swapped out.
            kept.emplace_back(const_cast<xlsCalcFormula*>(name->getFormula()));
        } else if (auto* rule = dynamic_cast<xlsValidationRule*>(holder)) {
            heard.emplace_back("rule");
            kept.emplace_back(const_cast<xlsCalcFormula*>(rule->getFormula()));
        }
    }
    xlsObj* saveObject(xlsObj*) override { return nullptr; }
    std::vector<std::string> heard;
    std::vector<std::unique_ptr<xlsCalcFormula>> kept;
};

using Block = xlsCalcEngine::FixupBlock;

std::string Entry(FormulaBook& b, const std::string& cell, xlsSheet* sheet = nullptr)
{
    int r, c;
    CellOf(cell, &r, &c);
    return Utf8((sheet != nullptr ? sheet : b.sheet)->getEntry(r, c));
}

// Rows inserted before `row` (0-based) as the insert action does: the rows that stay on the
// sheet move down, and the references follow.
void InsertRows(FormulaBook& b, int row, int count, xlsCalcFixupListener* listener = nullptr)
{
    const int last = xlsSheet::kLastRow - count;
    b.sheet->move(row, 0, last, xlsSheet::kLastCol, count, 0, true);
    b.engine->fixup(Block{b.book.get(), 0, row, 0, 0, last, xlsSheet::kLastCol},
                    Block{b.book.get(), 0, row + count, 0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol}, 0, listener);
}

// Rows first..last (0-based) deleted as the delete action does: cleared, the rows below moved
// up over them, and the references following with ranges shrinking.
void DeleteRows(FormulaBook& b, int first, int last)
{
    const int height = last - first + 1;
    b.sheet->clear(first, 0, last, xlsSheet::kLastCol, true, 0, 3, false);
    b.sheet->move(last + 1, 0, xlsSheet::kLastRow, xlsSheet::kLastCol, -height, 0, false);
    b.engine->fixup(Block{b.book.get(), 0, last + 1, 0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol},
                    Block{b.book.get(), 0, first, 0, 0, xlsSheet::kLastRow - height, xlsSheet::kLastCol},
                    xlsCalCalcEngine::kFixupShrink, nullptr);
}

TEST_F(ReferenceFixup, InsertedAndDeletedRowsMoveGrowAndShrinkReferences)
{
    const struct {
        const char* formula;
        const char* inserted;  // two rows before row 5
        const char* deleted;   // rows 5 and 6
    } cases[] = {
        {"=A10", "=A12", "=A8"},
        {"=A3", "=A3", "=A3"},
        {"=A5", "=A7", "=#REF!"},
        {"=$A$10", "=$A$12", "=$A$8"},
        {"=SUM(A1:A10)", "=SUM(A1:A12)", "=SUM(A1:A8)"},
        {"=SUM(A6:A8)", "=SUM(A8:A10)", "=SUM(A5:A6)"},
        {"=SUM(A5:A6)", "=SUM(A7:A8)", "=SUM(#REF!)"},
        {"=SUM(A1:A5)", "=SUM(A1:A7)", "=SUM(A1:A4)"},
        {"=SUM(A1:A1048576)", "=SUM(A1:A1048576)", "=SUM(A1:A1048576)"},
        {"=SUM(A3:XFD3)", "=SUM(A3:XFD3)", "=SUM(A3:XFD3)"},
        {"=SUM(A7:XFD7)", "=SUM(A9:XFD9)", "=SUM(A5:XFD5)"},
        {"=A1048576", "=#REF!", "=A1048574"},
    };
    for (bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "deleted" : "inserted");
        FormulaBook b;
        for (size_t i = 0; i < std::size(cases); ++i) {
            // In the first row, above every shift, so that the cells stay where they are.
            ASSERT_TRUE(b.engine->setCellFormula(b.sheet, 0, static_cast<int>(i) + 2, BString(cases[i].formula + 1)))
                << cases[i].formula;
        }
        if (deleting) {
            DeleteRows(b, 4, 5);
        } else {
            InsertRows(b, 4, 2);
        }
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(Utf8(b.sheet->getEntry(0, static_cast<int>(i) + 2)),
                      deleting ? cases[i].deleted : cases[i].inserted)
                << cases[i].formula;
        }
    }
}

// A formula cell that moves keeps pointing at what it pointed at; moving with its cells, its
// stored offsets stay.
TEST_F(ReferenceFixup, AMovedCellKeepsItsReferences)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("B1", "=A1"));
    b.sheet->move(0, 1, 0, 1, 3, 0, false);
    b.engine->fixup(Block{b.book.get(), 0, 0, 1, 0, 0, 1}, Block{b.book.get(), 0, 3, 1, 0, 3, 1}, 0, nullptr);
    EXPECT_EQ(Entry(b, "B4"), "=A1");

    FormulaBook both;
    ASSERT_TRUE(both.Set("B1", "=A1"));
    const xlsObj* before = both.sheet->getCell(0, 1)->getFormula();
    both.sheet->move(0, 0, 0, 1, 3, 0, false);
    both.engine->fixup(Block{both.book.get(), 0, 0, 0, 0, 0, 1}, Block{both.book.get(), 0, 3, 0, 0, 3, 1}, 0, nullptr);
    EXPECT_EQ(Entry(both, "B4"), "=A4");
    EXPECT_EQ(both.sheet->getCell(3, 1)->getFormula(), before) << "nothing changed, nothing copied";
}

// A block dragged onto cells: references to it follow, references to the cells it covered
// become #REF!.
TEST_F(ReferenceFixup, ReferencesToOverwrittenCellsBecomeRefErrors)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("E1", "=A1"));
    ASSERT_TRUE(b.Set("E2", "=C2"));
    ASSERT_TRUE(b.Set("E3", "=SUM(C1:C2)"));
    b.sheet->move(0, 0, 1, 0, 0, 2, false);
    b.engine->fixup(Block{b.book.get(), 0, 0, 0, 0, 1, 0}, Block{b.book.get(), 0, 0, 2, 0, 1, 2}, 0, nullptr);
    EXPECT_EQ(Entry(b, "E1"), "=C1");
    EXPECT_EQ(Entry(b, "E2"), "=#REF!");
    EXPECT_EQ(Entry(b, "E3"), "=SUM(#REF!)");
}

// Two cells sharing one formula: the one whose references change gets a copy, the other keeps
// the very formula it had; the listener hears of the one replaced.
TEST_F(ReferenceFixup, ASharedFormulaIsCopiedForTheCellItChangesFor)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("C11", "=A10"));
    ASSERT_TRUE(b.Set("C21", "=A20"));
    const xlsObj* shared = b.sheet->getCell(10, 2)->getFormula();
    ASSERT_EQ(b.sheet->getCell(20, 2)->getFormula(), shared) << "equal offsets share one formula";
    HeardChanges listener;
    InsertRows(b, 10, 2, &listener);
    EXPECT_EQ(Entry(b, "C13"), "=A10");
    EXPECT_EQ(Entry(b, "C23"), "=A22");
    EXPECT_NE(b.sheet->getCell(12, 2)->getFormula(), shared);
    EXPECT_EQ(b.sheet->getCell(22, 2)->getFormula(), shared);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"C13"});
}

// An array formula moves whole: its range with its cells, every cell the one new formula.
TEST_F(ReferenceFixup, AnArrayFormulaMovesWithItsRange)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "1"));
    ASSERT_TRUE(b.Set("A2", "2"));
    ASSERT_TRUE(b.engine->setArrayFormula(b.sheet, 4, 2, 5, 2, BString("A1:A2*10")));
    HeardChanges listener;
    InsertRows(b, 0, 2, &listener);
    EXPECT_EQ(Entry(b, "C7"), "{=A3:A4*10}");
    EXPECT_EQ(Entry(b, "C8"), "{=A3:A4*10}");
    EXPECT_EQ(b.sheet->getCell(6, 2)->getFormula(), b.sheet->getCell(7, 2)->getFormula());
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"C7", "C8"}));
    b.Recalc();
    EXPECT_EQ(b.Get("C8"), "20");
}

// Another sheet's references into the moved sheet follow; its own references stay. A name
// and a validation rule replaced are heard, and their old formulas left to the listener.
TEST_F(ReferenceFixup, OtherSheetsAndNamesFollowTheMovedSheet)
{
    FormulaBook b;
    b.book->setNumSheets(2);
    b.sheet = b.book->getSheet(0);
    xlsSheet* other = b.book->getSheet(1);
    ASSERT_TRUE(b.engine->setCellFormula(other, 0, 0, BString("Sheet1!A10+A10")));
    ASSERT_EQ(b.book->setDefinedName(0, 0, BString("Total"), BString("$A$10"), 0), 1);
    auto* rule = new xlsValidationRule;
    rule->set(b.engine->parse(b.book.get(), BString("$A$10>0"), 0, 0, 0), BString("positive"));
    const int ruleIndex = b.book->newValidationRule(rule);
    ASSERT_GT(ruleIndex, 0);
    HeardChanges listener;
    InsertRows(b, 4, 2, &listener);
    EXPECT_EQ(Entry(b, "A1", other), "=Sheet1!A12+A10");
    EXPECT_EQ(Utf8(b.book->getDefinedName(BString("Total"), 0, 0, 0)), "$A$12");
    EXPECT_EQ(Utf8(b.engine->unparse(b.book->getValidationRule(ruleIndex)->getFormula(), b.book.get(), 0, 0, 0)),
              "$A$12>0");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"A1", "name", "rule"}));
}

// Sheets inserted and deleted: the book's own references keep naming the sheets they named,
// one to a deleted sheet becomes #REF!, a span loses the sheets that went.
TEST_F(ReferenceFixup, InsertedAndDeletedSheetsKeepTheSheetsReferencesName)
{
    FormulaBook b;
    b.book->setNumSheets(4);
    b.sheet = b.book->getSheet(0);
    for (int s = 1; s < 4; ++s) {
        b.book->getSheet(s)->setNumber(0, 0, s * 10);
    }
    ASSERT_TRUE(b.engine->setCellFormula(b.sheet, 0, 0, BString("Sheet3!A1+Sheet2!A1")));
    ASSERT_TRUE(b.engine->setCellFormula(b.sheet, 1, 0, BString("SUM(Sheet2:Sheet4!A1)")));
    HeardChanges listener;
    ASSERT_EQ(b.book->insertSheets(1, 1, &listener), 1);
    EXPECT_EQ(Entry(b, "A1"), "=Sheet3!A1+Sheet2!A1");
    EXPECT_EQ(Entry(b, "A2"), "=SUM(Sheet2:Sheet4!A1)");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"A1", "A2"}));
    b.Recalc();
    EXPECT_EQ(b.Get("A1"), "30");
    EXPECT_EQ(b.Get("A2"), "60");
    ASSERT_EQ(b.book->deleteSheets(2, 1, nullptr), 1);
    EXPECT_EQ(Entry(b, "A1"), "=Sheet3!A1+#REF!");
    EXPECT_EQ(Entry(b, "A2"), "=SUM(Sheet3:Sheet4!A1)");
    b.Recalc();
    EXPECT_EQ(b.Get("A2"), "50");
}

}  // namespace
