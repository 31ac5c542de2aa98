// The miscellaneous functions: POWER, RADIANS, DEGREES, AREAS, COUNTBLANK, INFO,
// GETPIVOTDATA, DATEDIF, SUBTOTAL, ROMAN, HYPERLINK, SUMPRODUCT, REGISTERID and CELL.
#include <algorithm>
#include <cmath>
#include <limits>
#include <iterator>
#include <memory>

#include "sheetformula/xls_area_walk.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_date_time.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "xls_function_library.h"
#include "xls_list_walk.h"

namespace misc_functions {

constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;

void Power(xlsEvaluator* evaluator, int index, int)
{
    evaluator->setTopIndex(index + 1);
    evaluator->power();
}

template <bool ToDegrees>
void Scale(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* x = xlsArg(evaluator, index, 0);
    if (x->checkNumber(evaluator)) {
        xlsSetNumber(x, x->getNumber() * (ToDegrees ? kDegrees : kRadians));
    }
}

void Areas(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* v = xlsArg(evaluator, index, 0);
    if (v->isRegion()) {
        v->setNumber(static_cast<double>(v->getRegion().size()));
    } else if (v->isCell() || v->isRange() || v->isRange3d()) {
        v->setNumber(1);
    } else if (!v->isError()) {
        v->setErrorCode(xlsValue::kValueError);
    }
}

class xlsCountAListFunc : public xlsListArgsFunc {
public:
    void init() override { m_count = 0; }
    void Enum(const xlsValue* v) override { m_count += v->isEmpty() ? 0 : 1; }
    void Enum(xlsEvaluator*, xlsCalValue*) override { ++m_count; }
    void finish(xlsCalValue* result) override { result->setNumber(m_count); }

private:
    int32_t m_count = 0;
};

void CountBlank(xlsEvaluator* evaluator, int index, int)
{
    xlsCalValue* range = xlsArg(evaluator, index, 0);
    xlsSheet* sheet = nullptr;
    xlsTRange r;
    if (!range->getRectangle(&sheet, &r)) {
        if (!range->isError()) {
            range->setErrorCode(xlsValue::kValueError);
        }
        return;
    }
    double cells = static_cast<double>(r.getRow2() - r.getRow1() + 1) * (r.getCol2() - r.getCol1() + 1);
    xlsCountAListFunc counta;
    if (xlsGeneralWalk(evaluator, index, 1, &counta, true)) {
        range->setNumber(cells - range->getNumber());
    }
}

void NotAvailable(xlsEvaluator* evaluator, int index, int) { xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kNA); }

bool SameName(const BString& text, const char* name)
{
    xlsCharBuffer buffer(text);
    return buffer.equalsIgnoreCase(BString(name));
}

void Info(xlsEvaluator* evaluator, int index, int count)
{
    BString type;
    if (!xlsTextArg(evaluator, index, count, 0, &type)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsSheet* sheet = evaluator->getSheet();
    if (SameName(type, "memavail") || SameName(type, "memused") || SameName(type, "totmem")) {
        into->setErrorCode(xlsValue::kNA);
    } else if (SameName(type, "recalc")) {
        into->setTextValue(BString("Automatic"));
    } else if (SameName(type, "worksheet-number") && sheet != nullptr) {
        into->setNumber(sheet->getIndex() + 1);
    } else {
        into->setErrorCode(xlsValue::kValueError);
    }
}

void DateDif(xlsEvaluator* evaluator, int index, int count)
{
    double first, last;
    BString unit;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &first) || !xlsNumberArg(evaluator, index, count, 1, 0, &last) ||
        !xlsTextArg(evaluator, index, count, 2, &unit)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    first = std::trunc(first);
    last = std::trunc(last);
    xlsDateTime start, end;
    if (!start.numberToDate(first) || !end.numberToDate(last) || last < first) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    int y1 = start.m_year, m1 = start.m_month, d1 = start.m_day;
    int y2 = end.m_year, m2 = end.m_month, d2 = end.m_day;
    int before = (m2 < m1 || (m2 == m1 && d2 < d1)) ? 1 : 0;
    if (SameName(unit, "Y")) {
        into->setNumber(y2 - y1 - before);
    } else if (SameName(unit, "M")) {
        into->setNumber((y2 - y1) * 12 + m2 - m1 - (d2 < d1 ? 1 : 0));
    } else if (SameName(unit, "D")) {
        into->setNumber(last - first);
    } else if (SameName(unit, "MD")) {
        int previous = m2 == 1 ? 12 : m2 - 1;
        into->setNumber(d2 >= d1 ? d2 - d1 : d2 + xlsDateTime::getDaysInMonth(previous, y2) - d1);
    } else if (SameName(unit, "YM")) {
        int months = m2 - m1 - (d2 < d1 ? 1 : 0) + (m1 >= m2 ? 12 : 0);
        into->setNumber(months == 12 ? 0 : months);
    } else if (SameName(unit, "YD")) {
        int o1 = start.getDayOfYear(), o2 = end.getDayOfYear();
        bool leap1 = xlsDateTime::isLeapYear(y1), leap2 = xlsDateTime::isLeapYear(y2);
        if (o2 < o1) {
            into->setNumber(o2 - o1 + (leap1 ? 366 : 365));
        } else {
            // The start moved into the end's year: from a start after February the 29th lies
            // outside the span, so the day number that counts it loses one. A start in
            // January or February keeps the 29th inside.
            o1 -= leap1 && !leap2 && m1 > 2 ? 1 : 0;
            o2 -= leap2 && !leap1 && m1 > 2 ? 1 : 0;
            into->setNumber(o2 - o1);
        }
    } else {
        into->setErrorCode(xlsValue::kNum);
    }
}

// SUBTOTAL's running figures over every value it adds.
struct SubTotals {
    int32_t count = 0;
    double sum = 0;
    double squares = 0;
    double product = 1;
    double min = std::numeric_limits<double>::max();
    double max = -std::numeric_limits<double>::max();

    void add(double x)
    {
        ++count;
        sum += x;
        squares += x * x;
        product *= x;
        min = std::min(min, x);
        max = std::max(max, x);
    }
    void finish(int type, xlsCalValue* result) const
    {
        double n = count;
        switch (type) {
            case 1:
                if (count < 1) {
                    result->setErrorCode(xlsValue::kDivZero);
                } else {
                    result->setNumber(sum / n);
                }
                return;
            case 2:
            case 3: result->setNumber(n); return;
            case 4: result->setNumber(count < 1 ? 0 : max); return;
            case 5: result->setNumber(count < 1 ? 0 : min); return;
            case 6: result->setNumber(count < 1 ? 0 : product); return;
            case 9: result->setNumber(sum); return;
            default: break;
        }
        bool sample = type == 7 || type == 10;
        if (count <= (sample ? 1 : 0)) {
            result->setErrorCode(xlsValue::kDivZero);
            return;
        }
        double v = (n * squares - sum * sum) / (sample ? n * (n - 1) : n * n);
        xlsSetNumber(result, type == 7 || type == 8 ? std::sqrt(v) : v);
    }
};

void SubTotal(xlsEvaluator* evaluator, int index, int count)
{
    double kind;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &kind)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    int type = static_cast<int>(std::trunc(std::fmin(std::fmax(kind, -1), 1000)));
    bool skipHidden = type > 100;
    type = skipHidden ? type - 100 : type;
    if (type < 1 || type > 11) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    SubTotals totals;
    int error = 0;
    // Under Lotus evaluation every value met counts: a logical as 1 or 0, the others as 0.
    bool lotus = evaluator->isLotusEvaluation();
    auto add = [&totals, lotus](const xlsValue* v) {
        if (v->isNumber()) {
            totals.add(v->getNumber());
        } else if (lotus) {
            totals.add(v->isLogical() && v->getNumber() != 0 ? 1 : 0);
        }
    };
    auto area = [&](xlsSheet* sheet, const xlsTRange& r) {
        if (error != 0) {
            return;
        }
        xlsEachCell(evaluator, sheet, r, [&](int row, int col, const xlsCell* cell) {
            if (skipHidden && sheet->isRowHidden(row)) {
                return true;
            }
            if (cell->isError()) {
                error = cell->getError();
                return false;
            }
            if (!(skipHidden && sheet->isColHidden(col)) && !cell->hasSubtotal()) {
                add(cell);
            }
            return true;
        });
    };
    for (int i = 1; i < count && error == 0; ++i) {
        xlsCalValue* arg = xlsArg(evaluator, index, i);
        if (arg->isCell() || arg->isRange()) {
            if (arg->getSheet() == nullptr) {
                error = xlsValue::kRef;
            } else {
                area(arg->getSheet(), arg->getRange());
            }
        } else if (arg->isRegion()) {
            for (const xlsTRange& r : arg->getRegion()) {
                area(arg->getSheet(), r);
            }
        } else if (arg->isRange3d()) {
            error = xlsValue::kValueError;
        } else if (arg->isArray()) {
            const xlsValueArray* array = arg->getArray();
            for (int r = 0; r < array->getRowCount() && error == 0; ++r) {
                for (int c = 0; c < array->getColCount(); ++c) {
                    const xlsValue* v = array->getValue(r, c);
                    if (v->isError()) {
                        error = v->getError();
                        break;
                    }
                    add(v);
                }
            }
        } else if (arg->isError()) {
            error = arg->getError();
        } else if (arg->isNumber()) {
            totals.add(arg->getNumber());
        } else if (type == 3) {
            totals.add(0);
        }
    }
    if (error != 0) {
        into->setErrorCode(error);
    } else {
        totals.finish(type, into);
    }
}

// ROMAN: the subtractive pairs by form, first value to last value.
struct Pair {
    const char* text;
    int first;
    int last;
};
const Pair kForm0[] = {{"IV", 4, 4}, {"IX", 9, 9}, {"XL", 40, 49}, {"XC", 90, 99}, {"CD", 400, 499}, {"CM", 900, 999}};
const Pair kForm1[] = {{"VL", 45, 49}, {"VC", 95, 99}, {"LD", 450, 499}, {"LM", 950, 999}};
const Pair kForm2[] = {{"IL", 49, 49}, {"IC", 99, 99}, {"XD", 490, 499}, {"XM", 990, 999}};
const Pair kForm3[] = {{"VD", 495, 499}, {"VM", 995, 999}};
const Pair kForm4[] = {{"ID", 499, 499}, {"IM", 999, 999}};
const std::span<const Pair> kForms[] = {kForm0, kForm1, kForm2, kForm3, kForm4};
const int kLetterValues[] = {1000, 500, 100, 50, 10, 5, 1};
const char kLetters[] = "MDCLXVI";

void roman(int value, int form, xlsCharBuffer* out)
{
    int c = value;
    for (int l = 0; l < 7 && c > 0; ++l) {
        int e = kLetterValues[l];
        if (c < e) {
            continue;
        }
        for (int f = form; f >= 0 && c >= e; --f) {
            for (const Pair& pair : kForms[f]) {
                if (pair.first > c) {
                    break;
                }
                if (pair.last >= c) {
                    out->append(pair.text, 0, 2);
                    c -= pair.first;
                    break;
                }
            }
        }
        while (c >= e) {
            out->append(kLetters[l]);
            c -= e;
        }
    }
}

void Roman(xlsEvaluator* evaluator, int index, int count)
{
    double number;
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &number)) {
        return;
    }
    double form = 0;
    if (!xlsArgOmitted(evaluator, index, count, 1)) {
        xlsCalValue* formArg = xlsArg(evaluator, index, 1);
        formArg->checkValue(evaluator);
        if (formArg->isLogical()) {
            form = formArg->getLogical() ? 0 : 4;
        } else if (!xlsNumberArg(evaluator, index, count, 1, 0, &form)) {
            return;
        }
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    number = std::trunc(number);
    form = std::trunc(form);
    if (number < 0 || number > 3999 || form < 0 || form > 4) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    xlsCharBuffer text;
    roman(static_cast<int>(number), static_cast<int>(form), &text);
    into->setTextValue(text.toString());
}

void Hyperlink(xlsEvaluator* evaluator, int index, int) { xlsArg(evaluator, index, 0)->checkValue(evaluator); }

// A SUMPRODUCT argument: a sheet rectangle read in place, or the array of any other value.
struct Factor {
    xlsSheet* sheet = nullptr;
    xlsTRange range;
    xlsValueArray array;
    int rows = 0;
    int cols = 0;
    // Rows past this one hold no cell: they add nothing.
    int usedRows = 0;

    const xlsValue* at(xlsEvaluator* evaluator, int r, int c) const
    {
        return sheet != nullptr ? evaluator->getCell(sheet, range.getRow1() + r, range.getCol1() + c)
                                : array.getValue(r, c);
    }
};

bool MakeFactor(xlsEvaluator* evaluator, const xlsCalValue* v, Factor* f)
{
    if (v->getRectangle(&f->sheet, &f->range) && f->sheet != nullptr) {
        f->rows = f->range.getRow2() - f->range.getRow1() + 1;
        f->cols = f->range.getCol2() - f->range.getCol1() + 1;
        f->usedRows = std::clamp(f->sheet->getSize() - f->range.getRow1(), 0, f->rows);
        return true;
    }
    f->sheet = nullptr;
    if (!xlsArgAsArray(evaluator, v, &f->array)) {
        return false;
    }
    f->rows = f->usedRows = f->array.getRowCount();
    f->cols = f->array.getColCount();
    return true;
}

void SumProduct(xlsEvaluator* evaluator, int index, int count)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    std::vector<std::unique_ptr<Factor>> factors;
    int usedRows = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i) {
        auto f = std::make_unique<Factor>();
        if (!MakeFactor(evaluator, xlsArg(evaluator, index, i), f.get()) ||
            (i > 0 && (f->rows != factors[0]->rows || f->cols != factors[0]->cols))) {
            into->setErrorCode(xlsValue::kValueError);
            return;
        }
        usedRows = std::min(usedRows, f->usedRows);
        factors.push_back(std::move(f));
    }
    // A position where any factor is no number adds 0, so the rows past the shortest used
    // extent add nothing and are not read.
    double sum = 0;
    for (int r = 0; r < usedRows; ++r) {
        for (int c = 0; c < factors[0]->cols; ++c) {
            double product = 1;
            bool numbers = true;
            for (const auto& f : factors) {
                const xlsValue* v = f->at(evaluator, r, c);
                numbers = numbers && v != nullptr && v->isNumber();
                if (!numbers) {
                    break;
                }
                product *= v->getNumber();
            }
            sum += numbers ? product : 0;
        }
    }
    xlsSetNumber(into, sum);
}

// The label prefixes of a Lotus-style spreadsheet, by horizontal alignment code 0 to 6.
constexpr const char* strings123[] = {"'", "'", "^", "\"", "\\", "'", "^"};

// CELL's "prefix": a text cell's label prefix, empty for every other cell.
const char* Prefix(xlsSheet* sheet, const xlsCell* cell)
{
    if (cell == nullptr || !cell->isText()) {
        return "";
    }
    const xlsSSFormat* format = sheet->getBook()->getFormat(cell);
    int align = format != nullptr ? format->getHorizontalAlignment() : 0;
    return align >= 0 && align < static_cast<int>(std::size(strings123)) ? strings123[align] : "";
}

void Cell(xlsEvaluator* evaluator, int index, int count)
{
    BString type;
    if (!xlsTextArg(evaluator, index, count, 0, &type)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsSheet* sheet = evaluator->getSheet();
    int row = evaluator->getRow(), col = evaluator->getCol();
    if (count == 2) {
        xlsCalValue* ref = xlsArg(evaluator, index, 1);
        xlsTRange r;
        if (!ref->getRectangle(&sheet, &r)) {
            into->copyFrom(ref);
            return;
        }
        row = r.getRow1();
        col = r.getCol1();
    }
    if (sheet == nullptr) {
        into->setErrorCode(xlsValue::kRef);
        return;
    }
    const xlsCell* cell = evaluator->getCell(sheet, row, col);
    const bool blank = cell == nullptr || cell->isEmpty();
    if (SameName(type, "address")) {
        xlsCharBuffer text;
        xlsBook::formatRCNr(row, col, true, true, text);
        into->setTextValue(text.toString());
    } else if (SameName(type, "row") || SameName(type, "col")) {
        into->setNumber((SameName(type, "row") ? row : col) + 1);
    } else if (SameName(type, "contents")) {
        into->setCalValue(cell);
    } else if (SameName(type, "type")) {
        bool constantText = !blank && cell->isText() && cell->getFormula() == nullptr;
        into->setTextValue(BString(blank ? "b" : (constantText ? "l" : "v")));
    } else if (SameName(type, "datatype")) {
        const char* kind = blank ? "b" : (cell->isText() ? "l" : (cell->isNA() ? "n" : (cell->isError() ? "e" : "v")));
        into->setTextValue(BString(kind));
    } else if (SameName(type, "prefix")) {
        into->setTextValue(BString(Prefix(sheet, cell)));
    } else if (SameName(type, "color") || SameName(type, "filedate") || SameName(type, "filename") ||
               SameName(type, "format") || SameName(type, "orientation") || SameName(type, "parentheses") ||
               SameName(type, "protect") || SameName(type, "rotation")) {
        into->setErrorCode(xlsValue::kNA);
    } else {
        into->setErrorCode(xlsValue::kValueError);
    }
}

constexpr xlsFunctionEntry kEntries[] = {
    {75, Areas},    {125, Cell},         {228, SumProduct},   {244, Info},      {267, NotAvailable},
    {337, Power},   {342, Scale<false>}, {343, Scale<true>},  {344, SubTotal},  {347, CountBlank},
    {351, DateDif}, {354, Roman},        {358, NotAvailable}, {359, Hyperlink},
};

}  // namespace misc_functions

std::span<const xlsFunctionEntry> xlsMiscFunctions() { return misc_functions::kEntries; }
