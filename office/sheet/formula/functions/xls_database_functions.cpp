// The database functions: the rows of a database range whose values meet a criteria range
// (criteria joined by AND along a row, rows by OR) and one field aggregated over them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_math.h"
#include "sheetmodel/xls_sheet.h"
#include "xls_function_library.h"

namespace database_functions {

enum Op { kDAverage, kDCount, kDCountA, kDGet, kDMax, kDMin, kDProduct, kDStdev, kDStdevP, kDSum, kDVar, kDVarP };

// The wildcard comparison of a criterion text (the pattern) with a cell text, both read
// upper-cased: "?" any one character, "*" any run; -1, 0 or 1.
int compareWild(const BChar* pattern, int p, int pn, const BChar* text, int t, int tn)
{
    while (p < pn) {
        BChar c = pattern[p].upper();
        if (c.unicode == '*') {
            if (p + 1 == pn) {
                return 0;
            }
            for (int at = t; at <= tn; ++at) {
                if (compareWild(pattern, p + 1, pn, text, at, tn) == 0) {
                    return 0;
                }
            }
            return 1;
        }
        if (t >= tn) {
            return 1;
        }
        BChar d = text[t].upper();
        if (c.unicode != '?' && c != d) {
            return c.unicode > d.unicode ? 1 : -1;
        }
        ++p;
        ++t;
    }
    return t == tn ? 0 : -1;
}

int TypeCode(const xlsValue& v) { return v.getType(); }

// The criterion value against a cell's value.
int Compare(const xlsValue& criterion, const xlsValue& cell)
{
    if (criterion.isNumber() && (cell.isNumber() || cell.isEmpty())) {
        return xlsMath::compare(criterion.getNumber(), cell.isEmpty() ? 0 : cell.getNumber());
    }
    if (criterion.isText() && cell.isText()) {
        const xlsCharBuffer* a = criterion.getTextBuffer();
        const xlsCharBuffer* b = cell.getTextBuffer();
        if (a->getLength() == 0 || b->getLength() == 0) {
            return a->getLength() > 0 ? 1 : (b->getLength() > 0 ? -1 : 0);
        }
        return compareWild(a->getUnits(), 0, a->getLength(), b->getUnits(), 0, b->getLength());
    }
    if ((criterion.isLogical() && cell.isLogical()) || (criterion.isError() && cell.isError())) {
        return xlsMath::compare(criterion.getNumber(), cell.getNumber());
    }
    return TypeCode(criterion) < TypeCode(cell) ? -1 : (TypeCode(criterion) > TypeCode(cell) ? 1 : 0);
}

struct xlsSortingValueCriteria {
    enum Type : int16_t { kLessEqual, kGreaterEqual, kNotEqual, kLess, kEqual, kGreater, kComputed };
    int16_t type = kEqual;
    int column = 0;
    xlsValue value;
    // A computed criterion's formula, read as if written at the database's first data row
    // and first column, so that each row evaluates it at its own first cell.
    std::unique_ptr<xlsFormula> formula;
    int firstColumn = 0;

    // False when the formula, written out at its own cell, does not parse again at the
    // database's first data row.
    bool init(xlsEvaluator* evaluator, const xlsCell* cell, xlsSheet* sheet, int row, int col, xlsSheet* dbSheet,
              const xlsTRange& db, int databaseColumn)
    {
        column = databaseColumn;
        type = kComputed;
        firstColumn = db.getCol1();
        auto* own = dynamic_cast<const xlsFormula*>(cell->getFormula());
        if (own == nullptr) {
            return false;
        }
        xlsCalCalcEngine* engine = evaluator->getEngine();
        BString text = engine->unparse(own, sheet, row, col);
        int error = 0;
        formula.reset(engine->parse(dbSheet, text, db.getRow1() + 1, db.getCol1(), &error));
        return formula != nullptr;
    }

    bool meetsComputed(xlsEvaluator* evaluator, xlsSheet* dbSheet, int row) const
    {
        const xlsCalValue* result = evaluator->getEngine()->evaluate(formula.get(), dbSheet, row, firstColumn, true);
        return result != nullptr && result->isLogical() && result->getNumber() != 0;
    }

    void init(const xlsValue* cell, int databaseColumn)
    {
        column = databaseColumn;
        type = kEqual;
        if (!cell->isText()) {
            value.TqCopy(cell);
            return;
        }
        static const char* const kOps[] = {"<=", ">=", "<>", "<", "=", ">"};
        BString text = cell->getTextBuffer()->toString();
        uint32_t at = 0;
        for (int op = 0; op < 6; ++op) {
            BString token(kOps[op]);
            if (text.startsWith(token)) {
                type = static_cast<int16_t>(op);
                at = token.length();
                break;
            }
        }
        BString rest = at < text.length() ? BString(text.unicode() + at, text.length() - at) : BString("");
        xlsCharBuffer restBuffer(rest);
        xlsValue number;
        if (!rest.isEmpty() && number.stringToNumber(nullptr, &restBuffer, nullptr) && number.isNumber()) {
            value.setValue(number.getNumber());
        } else {
            value.setText(rest);
        }
    }

    bool meetsCriteria(const xlsValue* cell) const
    {
        if (cell == nullptr || cell->isEmpty() || cell->getType() != value.getType()) {
            // An empty criterion text meets empty cells only under "=".
            return false;
        }
        int c = Compare(value, *cell);
        switch (type) {
            case kLessEqual: return c >= 0;
            case kGreaterEqual: return c <= 0;
            case kNotEqual: return c != 0;
            case kLess: return c > 0;
            case kGreater: return c < 0;
            default: return c == 0;
        }
    }
};

// The first column of the range whose header cell is the text `name`, or -1.
int match(xlsEvaluator* evaluator, const BString& name, xlsSheet* sheet, const xlsTRange& range)
{
    xlsCharBuffer wanted(name);
    for (int col = range.getCol1(); col <= range.getCol2(); ++col) {
        const xlsCell* cell = evaluator->getCell(sheet, range.getRow1(), col);
        if (cell != nullptr && cell->isText() && cell->getTextBuffer()->equalsIgnoreCase(&wanted)) {
            return col;
        }
    }
    return -1;
}

// The criteria rows, each a list of criteria on database columns.
std::vector<std::vector<std::unique_ptr<xlsSortingValueCriteria>>> setupCriteria(xlsEvaluator* evaluator,
                                                                                 xlsSheet* dbSheet, const xlsTRange& db,
                                                                                 xlsSheet* sheet,
                                                                                 const xlsTRange& criteria)
{
    std::vector<std::vector<std::unique_ptr<xlsSortingValueCriteria>>> rows;
    for (int row = criteria.getRow1() + 1; row <= criteria.getRow2(); ++row) {
        std::vector<std::unique_ptr<xlsSortingValueCriteria>> list;
        for (int col = criteria.getCol1(); col <= criteria.getCol2(); ++col) {
            const xlsCell* cell = evaluator->getCell(sheet, row, col);
            bool computed = cell != nullptr && cell->isFormula();
            if (cell == nullptr || !(computed || cell->isText() || cell->isNumber())) {
                continue;
            }
            const xlsCell* header = evaluator->getCell(sheet, criteria.getRow1(), col);
            int column = header != nullptr && header->isText()
                             ? match(evaluator, header->getTextBuffer()->toString(), dbSheet, db)
                             : -1;
            if (column < 0) {
                // A header that names no field ends the setup: the rows so far stand.
                return rows;
            }
            list.push_back(std::make_unique<xlsSortingValueCriteria>());
            if (!computed) {
                list.back()->init(cell, column);
            } else if (!list.back()->init(evaluator, cell, sheet, row, col, dbSheet, db, column)) {
                list.pop_back();
            }
        }
        rows.push_back(std::move(list));
    }
    return rows;
}

struct Totals {
    int n = 0, numbers = 0, values = 0;
    // The Lotus sum adds the logicals to the numbers.
    double sum = 0, lotusSum = 0, squares = 0, product = 1;
    double min = std::numeric_limits<double>::max(), max = -std::numeric_limits<double>::max();
    int error = 0;
    const xlsValue* first = nullptr;
    int selected = 0;
};

template <Op O>
void Database(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsCalValue* fieldArg = xlsArg(evaluator, index, 1);
    xlsCalValue* criteriaArg = xlsArg(evaluator, index, 2);
    xlsSheet *dbSheet = nullptr, *criteriaSheet = nullptr;
    xlsTRange db, criteria;
    if (!into->getRectangle(&dbSheet, &db) || dbSheet == nullptr ||
        !criteriaArg->getRectangle(&criteriaSheet, &criteria) || criteriaSheet == nullptr) {
        into->setErrorCode(xlsValue::kRef);
        return;
    }
    fieldArg->checkValue(evaluator);
    bool counting = O == kDCount || O == kDCountA;
    bool noField = counting && fieldArg->isEmpty();
    int column = -1;
    if (!noField) {
        if (fieldArg->isNumber()) {
            double f = std::trunc(fieldArg->getNumber());
            column = f >= 1 && f <= db.getCol2() - db.getCol1() + 1 ? db.getCol1() + static_cast<int>(f) - 1 : -1;
        } else if (fieldArg->checkText(evaluator)) {
            column = match(evaluator, fieldArg->getTextBuffer()->toString(), dbSheet, db);
        }
        if (column < 0) {
            into->setErrorCode(xlsValue::kValueError);
            return;
        }
    }
    auto rows = setupCriteria(evaluator, dbSheet, db, criteriaSheet, criteria);
    Totals t;
    xlsValue firstValue;
    bool lotus = evaluator->isLotusEvaluation();
    for (int row = db.getRow1() + 1; row <= std::min(db.getRow2(), dbSheet->getSize() - 1); ++row) {
        bool selected = false;
        for (const auto& list : rows) {
            bool all = true;
            for (const auto& c : list) {
                all = all && (c->type == xlsSortingValueCriteria::kComputed
                                  ? c->meetsComputed(evaluator, dbSheet, row)
                                  : c->meetsCriteria(evaluator->getCell(dbSheet, row, c->column)));
            }
            if (all) {
                selected = true;
                break;
            }
        }
        if (!selected) {
            continue;
        }
        ++t.selected;
        if (noField) {
            continue;
        }
        const xlsCell* cell = evaluator->getCell(dbSheet, row, column);
        if (t.selected == 1 && cell != nullptr) {
            firstValue.TqCopy(cell);
            t.first = &firstValue;
        }
        if (cell == nullptr || cell->isEmpty()) {
            continue;
        }
        ++t.values;
        if (cell->isNumber()) {
            double x = cell->getNumber();
            ++t.n;
            ++t.numbers;
            t.sum += x;
            t.lotusSum += x;
            t.squares += x * x;
            t.product *= x;
            t.min = std::min(t.min, x);
            t.max = std::max(t.max, x);
        } else if (cell->isLogical()) {
            double x = cell->getNumber();
            t.numbers += lotus ? 1 : 0;
            t.lotusSum += x;
            t.product *= x;
            t.min = std::min(t.min, x);
            t.max = std::max(t.max, x);
        } else if (cell->isText()) {
            t.numbers += lotus ? 1 : 0;
        } else if (cell->isError() && t.error == 0) {
            t.error = cell->getError();
        }
    }
    if (noField) {
        into->setNumber(t.selected);
        return;
    }
    if (t.error != 0 && !counting) {
        into->setErrorCode(t.error);
        return;
    }
    double n = t.n;
    auto variance = [&](bool sample, bool root) {
        if (n <= (sample ? 1 : 0)) {
            into->setErrorCode(xlsValue::kDivZero);
            return;
        }
        double v = (n * t.squares - t.sum * t.sum) / (sample ? n * (n - 1) : n * n);
        xlsSetNumber(into, root ? std::sqrt(v) : v);
    };
    switch (O) {
        case kDAverage:
            if ((lotus ? t.values : t.numbers) == 0) {
                into->setErrorCode(xlsValue::kDivZero);
            } else {
                into->setNumber(lotus ? t.lotusSum / t.values : t.sum / t.numbers);
            }
            break;
        case kDCount: into->setNumber(t.numbers); break;
        case kDCountA: into->setNumber(t.values); break;
        case kDGet:
            if (t.selected == 1 && t.first != nullptr && !t.first->isEmpty()) {
                into->setCalValue(t.first);
            } else {
                into->setErrorCode(t.selected > 1 ? xlsValue::kNum : xlsValue::kValueError);
            }
            break;
        case kDMax: into->setNumber(t.values == 0 ? 0 : t.max); break;
        case kDMin: into->setNumber(t.values == 0 ? 0 : t.min); break;
        case kDProduct: into->setNumber(t.values == 0 ? 0 : t.product); break;
        case kDStdev: variance(true, true); break;
        case kDStdevP: variance(false, true); break;
        case kDSum: into->setNumber(lotus ? t.lotusSum : t.sum); break;
        case kDVar: variance(true, false); break;
        case kDVarP: variance(false, false); break;
    }
}

constexpr xlsFunctionEntry kEntries[] = {
    {40, Database<kDCount>},   {41, Database<kDSum>},   {42, Database<kDAverage>}, {43, Database<kDMin>},
    {44, Database<kDMax>},     {45, Database<kDStdev>}, {47, Database<kDVar>},     {189, Database<kDProduct>},
    {195, Database<kDStdevP>}, {196, Database<kDVarP>}, {199, Database<kDCountA>}, {235, Database<kDGet>},
};

}  // namespace database_functions

std::span<const xlsFunctionEntry> xlsDatabaseFunctions() { return database_functions::kEntries; }
