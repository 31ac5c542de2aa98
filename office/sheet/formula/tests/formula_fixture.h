// A book with the formula engine started, filled from a cell table, and its values as text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_sheet.h"
#include "sheet_text.h"

namespace formula_testing {

using ::Utf8;

// A value as the tests compare it: numbers with 17 digits, logicals and errors by name.
inline std::string ValueText(const xlsValue* value)
{
    if (value == nullptr) {
        return "";
    }
    switch (value->getType()) {
        case xlsValue::kNumber: {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", value->getNumber());
            return text;
        }
        case xlsValue::kText: return Utf8(value->getTextBuffer()->toString());
        case xlsValue::kLogical: return value->getLogical() ? "TRUE" : "FALSE";
        case xlsValue::kError: return Utf8(xlsLocalInfo::getLocalInfo()->getValueErrorText(value->getError()));
        default: return "";
    }
}

// A judge's or our text as a number; a trailing "%" (LibreOffice writes a result it gives
// a percent format as such) divides by 100.
inline bool AsNumber(const std::string& text, double* x)
{
    if (text.empty()) {
        return false;
    }
    bool percent = text.back() == '%';
    std::string digits = percent ? text.substr(0, text.size() - 1) : text;
    char* end = nullptr;
    *x = std::strtod(digits.c_str(), &end);
    *x = percent ? *x / 100 : *x;
    return !digits.empty() && end != nullptr && *end == 0;
}

// "B3" to row 2, column 1.
inline void CellOf(const std::string& name, int* row, int* col)
{
    size_t i = 0;
    *col = 0;
    for (; i < name.size() && name[i] >= 'A' && name[i] <= 'Z'; ++i) {
        *col = *col * 26 + (name[i] - 'A' + 1);
    }
    *col -= 1;
    *row = std::stoi(name.substr(i)) - 1;
}

struct FormulaBook {
    std::unique_ptr<xlsBook> book;
    xlsCalCalcEngine* engine;
    xlsSheet* sheet;

    // The open-book cache's engine builds specialised and fused tokens; `fast` false gives
    // the book the general builder instead.
    explicit FormulaBook(bool fast = true) : book(std::make_unique<xlsBook>())
    {
        book->init(true);
        book->setNumSheets(1);
        if (fast) {
            engine = xlsCalCalcEngine::startFor(book.get());
        } else {
            engine = new xlsCalCalcEngine;
            engine->init(book->getCache());
            book->setCalcEngine(engine);
        }
        sheet = book->getSheet(0);
    }

    // A number, a text or (starting with "=") a formula; false when a formula does not parse.
    bool Set(const std::string& cell, const std::string& entry)
    {
        int row, col;
        CellOf(cell, &row, &col);
        if (!entry.empty() && entry[0] == '=') {
            return engine->setCellFormula(sheet, row, col, BString(entry.substr(1).c_str()));
        }
        char* end = nullptr;
        double x = std::strtod(entry.c_str(), &end);
        xlsCell* target = sheet->initCell(row, col);
        if (!entry.empty() && end != nullptr && *end == 0) {
            target->setValue(x);
        } else {
            target->setText(BString(entry.c_str()));
        }
        book->invalidateRecalc();
        return true;
    }

    std::string Get(const std::string& cell) const
    {
        int row, col;
        CellOf(cell, &row, &col);
        return ValueText(sheet->getCell(row, col));
    }

    void Recalc() { engine->recalc(book.get(), false); }

    // The value of formula text evaluated at a cell, without storing it.
    std::string Eval(const std::string& text, const std::string& at = "A100",
                     xlsCalCalcEngine::TextOrigin origin = xlsCalCalcEngine::TextOrigin::Typed)
    {
        int row, col;
        CellOf(at, &row, &col);
        std::unique_ptr<xlsFormula> formula(
            engine->parse(sheet, BString(text.c_str()), row, col, nullptr, false, false, origin));
        if (formula == nullptr) {
            return "<parse>";
        }
        return ValueText(engine->evaluate(formula.get(), sheet, row, col, true));
    }
};

// A cell just set, as one row of the judges' table: the cell, its entry (a formula as typed,
// a number in its exact hexadecimal form after "n:", a text after "t:") and, for a formula,
// the engine's printed form. Empty when a formula entry left the cell without a formula.
inline std::string JudgeRow(FormulaBook& b, const std::string& cell, const std::string& entry)
{
    std::string written = entry, unparsed;
    if (entry[0] == '=') {
        int r, c;
        CellOf(cell, &r, &c);
        auto* formula = dynamic_cast<const xlsFormula*>(b.sheet->getCell(r, c)->getFormula());
        if (formula == nullptr) {
            return "";
        }
        unparsed = Utf8(b.engine->unparse(formula, b.sheet, r, c));
    } else {
        double x;
        char hex[40];
        std::snprintf(hex, sizeof hex, "%a", AsNumber(entry, &x) ? x : 0.0);
        written = AsNumber(entry, &x) ? std::string("n:") + hex : "t:" + entry;
    }
    return cell + '\t' + written + '\t' + unparsed + '\n';
}

}  // namespace formula_testing
