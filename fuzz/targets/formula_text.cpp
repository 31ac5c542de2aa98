// Formula text as a cell's entry: the bytes (Latin-1) parsed at a cell of a two-sheet book
// with a defined name, as an ordinary or (first byte odd) an array formula. A text that
// parses must print back to a text that parses again and prints the same (a difference
// aborts); the formula is then evaluated, entered in a cell over a small data block and the
// book recalculated. The engine's pool must hold no more blocks afterwards.
#include <cstdlib>
#include <memory>
#include <string>

#include "harness.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "support/engine_pictures.h"

namespace {

// Longer texts only repeat what the step limit already bounds.
constexpr size_t kFormulaMaxInput = 4096;

BString TextOf(const uint8_t* data, size_t size)
{
    xlsCharBuffer text;
    for (size_t i = 0; i < size; ++i) {
        text.append(BChar(data[i]));
    }
    return text.toString();
}

void RoundTrip(xlsCalCalcEngine* engine, xlsSheet* sheet, const BString& text, bool arrayFormula)
{
    // An array formula reads its references from its range's first cell: the range is set
    // before it is printed, as the cell entry sets it.
    auto parse = [&](const BString& formulaText) {
        std::unique_ptr<xlsFormula> formula(engine->parse(sheet, formulaText, 4, 3, nullptr, arrayFormula));
        if (formula != nullptr) {
            formula->setArrayRange(nullptr, 4, 3, 6, 4);
        }
        return formula;
    };
    std::unique_ptr<xlsFormula> formula = parse(text);
    if (formula == nullptr) {
        return;
    }
    BString printed = engine->unparse(formula.get(), sheet, 4, 3);
    std::unique_ptr<xlsFormula> again = parse(printed);
    if (again == nullptr || !(engine->unparse(again.get(), sheet, 4, 3) == printed)) {
        std::abort();  // what the engine printed does not read back as itself
    }
    engine->evaluate(formula.get(), sheet, 4, 3, true);
}

}  // namespace

int FuzzFormulaText(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kFormulaMaxInput) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    bool arrayFormula = (data[0] & 1) != 0;
    BString text = TextOf(data + 1, size - 1);
    fuzz_pictures::ExpectNothingLeft([&] {
        auto book = std::make_unique<xlsBook>();
        book->init(true);
        book->setNumSheets(2);
        xlsCalCalcEngine* engine = xlsCalCalcEngine::startFor(book.get());
        xlsSheet* sheet = book->getSheet(0);
        for (int row = 0; row < 3; ++row) {
            sheet->initCell(row, 0)->setValue(row + 1.0);
            sheet->initCell(row, 1)->setText(BString("b"));
        }
        book->setDefinedName(0, 0, BString("Rate"), BString("$A$1*2"), 0);
        RoundTrip(engine, sheet, text, arrayFormula);
        bool entered =
            arrayFormula ? engine->setArrayFormula(sheet, 4, 3, 6, 4, text) : engine->setCellFormula(sheet, 4, 3, text);
        if (entered) {
            engine->recalc(book.get(), false);
        }
    });
    return 0;
}
