// Formula text as a cell's entry: the bytes (Latin-1) parsed at a cell of a two-sheet book
// with a defined name, as an ordinary or (first byte odd) an array formula. A text that
// parses must print to a text that parses to the same value, and printing and reading again
// must settle, and the general builder's tokens must print and compute what the fast
// builder's do (a difference aborts); the formula is then entered in a cell
// over a small data block and the book recalculated. The engine's pool must hold no more blocks afterwards.
#include <cstdlib>
#include <memory>
#include <string>

#include "harness.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "support/engine_pictures.h"

namespace {

// Longer texts only repeat what the step limit already bounds.
constexpr size_t kFormulaMaxInput = 4096;
// Rounds of printing and reading a text must settle within (or still be shortening).
constexpr int kRounds = 16;

BString TextOf(const uint8_t* data, size_t size)
{
    xlsCharBuffer text;
    for (size_t i = 0; i < size; ++i) {
        text.append(BChar(data[i]));
    }
    return text.toString();
}

// The formula's value at the harness's cell, kept past the next evaluation.
void ValueOf(xlsCalCalcEngine* engine, xlsSheet* sheet, const xlsFormula* formula, xlsValue* value)
{
    value->TqCopy(engine->evaluate(formula, sheet, 4, 3, true));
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
    // Printing and reading may change the text while it settles: a plus sign before digits
    // is read with the number ("++1" prints "+1", then "1"), and the range operator between
    // two cells prints as an area (L2 :J4, then L2:J4, then J2:L4). The text must settle,
    // or at least still be getting shorter after the last round; what is printed computes
    // the same value.
    BString printed = engine->unparse(formula.get(), sheet, 4, 3);
    std::unique_ptr<xlsFormula> again = parse(printed);
    if (again == nullptr) {
        std::abort();  // what the engine printed does not parse
    }
    BString last = printed;
    bool settled = false;
    bool shorter = false;
    for (int round = 0; round < kRounds && !settled; ++round) {
        std::unique_ptr<xlsFormula> next = parse(last);
        if (next == nullptr) {
            std::abort();  // a printed text does not parse
        }
        BString reprinted = engine->unparse(next.get(), sheet, 4, 3);
        settled = reprinted == last;
        shorter = reprinted.length() < last.length();
        last = reprinted;
    }
    if (!settled && !shorter) {
        std::abort();  // the printed text does not settle
    }
    xlsValue first;
    xlsValue second;
    ValueOf(engine, sheet, formula.get(), &first);
    ValueOf(engine, sheet, again.get(), &second);
    bool isVolatile = (formula->getFlags() & 1) != 0;
    bool bothNaN = first.isNumber() && second.isNumber() && first.getNumber() != first.getNumber() &&
                   second.getNumber() != second.getNumber();
    if (!isVolatile && !bothNaN && !first.equals(&second)) {
        std::abort();  // the printed text computes another value
    }
}

// The general builder's tokens against the fast builder's: the same text parses or fails
// alike, prints alike and, where the general tokens can compute it (the one-function calls
// the fast builder computes are "#NAME?" there), gives the same value.
void SameAsTheGeneralBuilder(xlsCalCalcEngine* fast, xlsSheet* sheet, const BString& text, bool arrayFormula)
{
    xlsCalCalcEngine general;
    general.init(sheet->getBook()->getCache());
    std::unique_ptr<xlsFormula> ours(fast->parse(sheet, text, 4, 3, nullptr, arrayFormula));
    std::unique_ptr<xlsFormula> plain(general.parse(sheet, text, 4, 3, nullptr, arrayFormula));
    if ((ours == nullptr) != (plain == nullptr)) {
        std::abort();  // one builder refuses what the other takes
    }
    if (ours == nullptr) {
        return;
    }
    ours->setArrayRange(nullptr, 4, 3, 6, 4);
    plain->setArrayRange(nullptr, 4, 3, 6, 4);
    if (!(fast->unparse(ours.get(), sheet, 4, 3) == general.unparse(plain.get(), sheet, 4, 3))) {
        std::abort();  // the fast tokens print another text
    }
    xlsValue fastValue;
    xlsValue generalValue;
    ValueOf(fast, sheet, ours.get(), &fastValue);
    ValueOf(&general, sheet, plain.get(), &generalValue);
    auto notComputed = [](const xlsValue& v) { return v.isError() && v.getError() == xlsValue::kName; };
    bool bothNaN = fastValue.isNumber() && generalValue.isNumber() && fastValue.getNumber() != fastValue.getNumber() &&
                   generalValue.getNumber() != generalValue.getNumber();
    if ((ours->getFlags() & 1) == 0 && !notComputed(generalValue) && !notComputed(fastValue) && !bothNaN &&
        !fastValue.equals(&generalValue)) {
        std::abort();  // a fast token computes another value
    }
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
        SameAsTheGeneralBuilder(engine, sheet, text, arrayFormula);
        bool entered =
            arrayFormula ? engine->setArrayFormula(sheet, 4, 3, 6, 4, text) : engine->setCellFormula(sheet, 4, 3, text);
        if (entered) {
            engine->recalc(book.get(), false);
        }
    });
    return 0;
}
