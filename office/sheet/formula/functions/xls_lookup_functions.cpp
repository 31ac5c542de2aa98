// Lookups and references: the one search behind LOOKUP, HLOOKUP, VLOOKUP and MATCH; INDEX,
// OFFSET, INDIRECT, ADDRESS, ROW, COLUMN, CALL; COUNTIF and SUMIF with their criteria.
#include <algorithm>
#include <cmath>
#include <memory>

#include "sheetformula/xls_area_walk.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"
#include "xls_function_library.h"

namespace lookup_functions {

constexpr int kLastRow = xlsSheet::kLastRow;
constexpr int kLastCol = xlsSheet::kLastCol;

// A searched or returned block: a rectangle of a sheet, or an array constant (rows and
// columns from 0).
struct Block {
    xlsSheet* sheet = nullptr;
    const xlsValueArray* array = nullptr;
    xlsTRange range;

    int rows() const { return range.getRow2() - range.getRow1() + 1; }
    int cols() const { return range.getCol2() - range.getCol1() + 1; }
};

// A reference or an array as a block; false for anything else.
bool AsBlock(const xlsCalValue* v, Block* block)
{
    if (v->isArray()) {
        block->array = v->getArray();
        block->range = xlsTRange(0, 0, v->getArray()->getRowCount() - 1, v->getArray()->getColCount() - 1);
        return true;
    }
    return v->getRectangle(&block->sheet, &block->range) && block->sheet != nullptr;
}

enum MatchType { kDescending = -1, kExact = 0, kAscending = 1, kWildcard = 2 };

// The candidates along the first column (down) or the first row (across), only those that
// exist: rows past the sheet's last, cells past a row's last and empty elements are never
// visited. The visitor answers false to stop.
template <typename Visit>
void EachCandidate(xlsEvaluator* evaluator, const Block& block, bool down, Visit visit)
{
    const xlsTRange& r = block.range;
    if (block.array != nullptr) {
        int n = down ? block.array->getRowCount() : block.array->getColCount();
        for (int i = 0; i < n; ++i) {
            const xlsValue* v = down ? block.array->getValue(i, 0) : block.array->getValue(0, i);
            if (!v->isEmpty() && !visit(i, v)) {
                return;
            }
        }
        return;
    }
    // One column down, one row across.
    xlsTRange line(r.getRow1(), r.getCol1(), down ? r.getRow2() : r.getRow1(), down ? r.getCol1() : r.getCol2());
    xlsEachCell(evaluator, block.sheet, line, [&](int row, int col, const xlsCell* cell) {
        return cell->isEmpty() || visit(down ? row : col, static_cast<const xlsValue*>(cell));
    });
}

bool SameKind(const xlsValue& a, const xlsValue& b) { return a.getType() == b.getType(); }

// The row (down) or column (across) of the match in the block's own numbering, or -1.
int Search(xlsEvaluator* evaluator, const xlsValue& key, const Block& block, int matchType, bool down)
{
    int found = -1;
    if (matchType == kExact) {
        EachCandidate(evaluator, block, down, [&](int at, const xlsValue* candidate) {
            if (SameKind(key, *candidate) && key.compare(candidate) == 0) {
                found = at;
                return false;
            }
            return true;
        });
        return found;
    }
    if (matchType == kWildcard) {
        EachCandidate(evaluator, block, down, [&](int at, const xlsValue* candidate) {
            if (candidate->isText() && xlsObj::strMatch(key.getTextBuffer(), candidate->getTextBuffer())) {
                found = at;
                return false;
            }
            return true;
        });
        return found;
    }
    int current = -1;
    bool stopped = false;
    EachCandidate(evaluator, block, down, [&](int at, const xlsValue* candidate) {
        int c = key.compare(candidate) * (matchType == kDescending ? -1 : 1);
        if (c > 0) {
            if (SameKind(key, *candidate) || (candidate->isText() && key.isNumber())) {
                current = at;
            }
            return true;
        }
        if (c < 0) {
            if (current >= 0) {
                found = at - 1;
                stopped = true;
                return false;
            }
            return true;
        }
        if (key.isText() == candidate->isText()) {
            found = at;
            stopped = true;
            return false;
        }
        return true;
    });
    return stopped ? found : current;
}

// The search as the sheet's evaluation wants it: under Lotus evaluation an empty or logical
// key is made a number, a text key is found only exactly (wildcards stay), and nothing
// found is "#VALUE!" rather than "#N/A" (in `into`); -1 then.
int SearchFor(xlsEvaluator* evaluator, xlsValue* key, const Block& block, int matchType, bool down, xlsCalValue* into)
{
    bool lotus = evaluator->isLotusEvaluation();
    if (lotus && (key->isEmpty() || key->isLogical())) {
        key->setValue(key->getNumber());
    }
    if (lotus && key->isText() && matchType != kWildcard) {
        matchType = kExact;
    }
    int at = Search(evaluator, *key, block, matchType, down);
    if (at < 0) {
        into->setErrorCode(lotus ? xlsValue::kValueError : xlsValue::kNA);
    }
    return at;
}

// The value at row and column (of the block's own numbering) of the result block into
// `into`: an array's element copied, a sheet's cell as a reference.
void TakeResult(const Block& result, int row, int col, xlsCalValue* into)
{
    if (row < 0 || row > kLastRow || col < 0 || col > kLastCol) {
        into->setErrorCode(xlsValue::kNA);
    } else if (result.array != nullptr) {
        if (row >= result.array->getRowCount() || col >= result.array->getColCount()) {
            into->setErrorCode(xlsValue::kNA);
            return;
        }
        xlsValue copy;
        copy.TqCopy(result.array->getValue(row, col));
        into->setCalValue(&copy);
    } else {
        into->setCell(result.sheet, row, col);
    }
}

// The key resolved to its value; an error key is the result.
bool Key(xlsEvaluator* evaluator, int index, xlsValue* key)
{
    xlsCalValue* arg = xlsArg(evaluator, index, 0);
    arg->checkValue(evaluator);
    if (arg->isError()) {
        return false;
    }
    key->TqCopy(arg);
    return true;
}

// The first error among the arguments, else `code`.
void Fail(xlsEvaluator* evaluator, int index, int count, int code) { evaluator->popAndSetError(count, index, code); }

template <bool Down>
void TableLookup(xlsEvaluator* evaluator, int index, int count)
{
    xlsValue key;
    if (!Key(evaluator, index, &key)) {
        return;
    }
    Block table;
    if (!AsBlock(xlsArg(evaluator, index, 1), &table) || xlsArg(evaluator, index, 1)->isArray()) {
        Fail(evaluator, index, count, xlsValue::kValueError);
        return;
    }
    double n;
    bool approximate;
    if (!xlsNumberArg(evaluator, index, count, 2, 0, &n) ||
        !xlsLogicalArg(evaluator, index, count, 3, true, &approximate)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    n = std::trunc(n);
    if (n < 1) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    if (n > (Down ? table.cols() : table.rows())) {
        into->setErrorCode(xlsValue::kRef);
        return;
    }
    int at = SearchFor(evaluator, &key, table, approximate ? kAscending : kExact, Down, into);
    if (at < 0) {
        return;
    }
    int offset = static_cast<int>(n) - 1;
    TakeResult(table, Down ? at : table.range.getRow1() + offset, Down ? table.range.getCol1() + offset : at, into);
}

void Lookup(xlsEvaluator* evaluator, int index, int count)
{
    xlsValue key;
    if (!Key(evaluator, index, &key)) {
        return;
    }
    Block vector, result;
    if (!AsBlock(xlsArg(evaluator, index, 1), &vector) ||
        !AsBlock(xlsArg(evaluator, index, count == 3 ? 2 : 1), &result)) {
        Fail(evaluator, index, count, xlsValue::kValueError);
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (count == 3 && result.rows() != 1 && result.cols() != 1) {
        into->setErrorCode(xlsValue::kNA);
        return;
    }
    bool down = vector.rows() >= vector.cols();
    int at = SearchFor(evaluator, &key, vector, kAscending, down, into);
    if (at < 0) {
        return;
    }
    int k = at - (down ? vector.range.getRow1() : vector.range.getCol1());
    if (count < 3) {
        // The last column (down) or row (across) of the vector itself.
        TakeResult(vector, down ? at : vector.range.getRow2(), down ? vector.range.getCol2() : at, into);
        return;
    }
    // A result line takes the match's place along its own length.
    bool resultDown = result.cols() == 1 && result.rows() > 1 ? true : (result.rows() == 1 ? false : down);
    TakeResult(result, resultDown ? result.range.getRow1() + k : result.range.getRow1(),
               resultDown ? result.range.getCol1() : result.range.getCol1() + k, into);
}

void Match(xlsEvaluator* evaluator, int index, int count)
{
    xlsValue key;
    if (!Key(evaluator, index, &key)) {
        return;
    }
    Block area;
    xlsCalValue* areaArg = xlsArg(evaluator, index, 1);
    if (!AsBlock(areaArg, &area)) {
        Fail(evaluator, index, count, xlsValue::kNA);
        return;
    }
    double type;
    if (!xlsNumberArg(evaluator, index, count, 2, 1, &type)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (area.rows() > 1 && area.cols() > 1) {
        into->setErrorCode(xlsValue::kNA);
        return;
    }
    type = std::trunc(type);
    int matchType = type > 0 ? kAscending : (type < 0 ? kDescending : (key.isText() ? kWildcard : kExact));
    bool down = area.rows() >= area.cols();
    int at = SearchFor(evaluator, &key, area, matchType, down, into);
    if (at >= 0) {
        into->setNumber(at - (down ? area.range.getRow1() : area.range.getCol1()) + 1);
    }
}

// An index argument: empty (or below 1) is the whole line, else its 1-based number; false
// after an error.
bool Line(xlsEvaluator* evaluator, int index, int count, int i, int size, int* line)
{
    double x;
    if (xlsArgOmitted(evaluator, index, count, i)) {
        *line = size == 1 ? 1 : 0;
        return true;
    }
    if (!xlsNumberArg(evaluator, index, count, i, 0, &x)) {
        return false;
    }
    x = std::trunc(x);
    *line = x < 1 ? 0 : static_cast<int>(std::min(x, 2e9));
    if (*line > size) {
        xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kRef);
        return false;
    }
    return true;
}

void Index(xlsEvaluator* evaluator, int index, int count)
{
    xlsCalValue* ref = xlsArg(evaluator, index, 0);
    double areaNumber = 1;
    if (count == 4 && !xlsNumberArg(evaluator, index, count, 3, 1, &areaNumber)) {
        return;
    }
    areaNumber = std::trunc(areaNumber);
    if (areaNumber < 1) {
        Fail(evaluator, index, count, xlsValue::kValueError);
        return;
    }
    if (ref->isRegion()) {
        if (areaNumber > static_cast<double>(ref->getRegion().size())) {
            ref->setErrorCode(xlsValue::kRef);
            return;
        }
        ref->setRange(ref->getSheet(), ref->getRegion()[static_cast<size_t>(areaNumber) - 1]);
    } else if (areaNumber != 1) {
        Fail(evaluator, index, count, xlsValue::kRef);
        return;
    }
    Block block;
    if ((!ref->getRectangle(&block.sheet, &block.range) && !(count < 4 && ref->isArray())) || !AsBlock(ref, &block)) {
        Fail(evaluator, index, count, xlsValue::kValueError);
        return;
    }
    int row, col = 0;
    if (!Line(evaluator, index, count, 1, block.rows(), &row) ||
        (count >= 3 && !Line(evaluator, index, count, 2, block.cols(), &col))) {
        return;
    }
    const xlsTRange& r = block.range;
    if (block.array != nullptr) {
        if (row == 0 && col == 0) {
            return;
        }
        auto reduced = std::make_unique<xlsValueArray>();
        reduced->setSize(row == 0 ? block.rows() : 1, col == 0 ? block.cols() : 1);
        for (int i = 0; i < reduced->getRowCount(); ++i) {
            for (int j = 0; j < reduced->getColCount(); ++j) {
                reduced->getValue(i, j)->TqCopy(block.array->getValue(row == 0 ? i : row - 1, col == 0 ? j : col - 1));
            }
        }
        if (row != 0 && col != 0) {
            xlsValue element;
            element.TqCopy(reduced->getValue(0, 0));
            ref->setCalValue(&element);
        } else {
            ref->makeArray()->copy(reduced.get());
        }
        return;
    }
    int row1 = row == 0 ? r.getRow1() : r.getRow1() + row - 1;
    int row2 = row == 0 ? r.getRow2() : row1;
    int col1 = col == 0 ? r.getCol1() : r.getCol1() + col - 1;
    int col2 = col == 0 ? r.getCol2() : col1;
    if (row1 == row2 && col1 == col2) {
        ref->setCell(block.sheet, row1, col1);
    } else {
        ref->setRange(block.sheet, xlsTRange(row1, col1, row2, col2));
    }
}

void Offset(xlsEvaluator* evaluator, int index, int count)
{
    xlsCalValue* ref = xlsArg(evaluator, index, 0);
    xlsSheet* sheet = nullptr;
    xlsTRange r;
    if (!ref->getRectangle(&sheet, &r)) {
        Fail(evaluator, index, count, xlsValue::kValueError);
        return;
    }
    double rows, cols, height, width;
    if (!xlsNumberArg(evaluator, index, count, 1, 0, &rows) || !xlsNumberArg(evaluator, index, count, 2, 0, &cols) ||
        !xlsNumberArg(evaluator, index, count, 3, r.getRow2() - r.getRow1() + 1, &height) ||
        !xlsNumberArg(evaluator, index, count, 4, r.getCol2() - r.getCol1() + 1, &width)) {
        return;
    }
    double row1 = r.getRow1() + std::trunc(rows);
    double col1 = r.getCol1() + std::trunc(cols);
    height = std::trunc(height);
    width = std::trunc(width);
    double row2 = row1 + height - 1;
    double col2 = col1 + width - 1;
    if (height < 1 || width < 1 || row1 < 0 || col1 < 0 || row2 > kLastRow || col2 > kLastCol) {
        ref->setErrorCode(xlsValue::kRef);
    } else if (row1 == row2 && col1 == col2) {
        ref->setCell(sheet, static_cast<int>(row1), static_cast<int>(col1));
    } else {
        ref->setRange(sheet, xlsTRange(static_cast<int>(row1), static_cast<int>(col1), static_cast<int>(row2),
                                       static_cast<int>(col2)));
    }
}

void Indirect(xlsEvaluator* evaluator, int index, int count)
{
    BString text;
    bool a1;
    if (!xlsTextArg(evaluator, index, count, 0, &text) || !xlsLogicalArg(evaluator, index, count, 1, true, &a1)) {
        return;
    }
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    xlsSheet* sheet = evaluator->getSheet();
    if (sheet == nullptr || evaluator->getEngine() == nullptr) {
        into->setErrorCode(xlsValue::kRef);
        return;
    }
    int error = 0;
    std::unique_ptr<xlsFormula> formula(
        evaluator->getEngine()->parse(sheet, text, evaluator->getRow(), evaluator->getCol(), &error, false, true));
    const xlsCalValue* value =
        formula != nullptr
            ? evaluator->getEngine()->evaluate(formula.get(), sheet, evaluator->getRow(), evaluator->getCol(), false)
            : nullptr;
    if (value != nullptr && (value->isReference() || value->isRange3d())) {
        into->copyFrom(value);
    } else {
        into->setErrorCode(xlsValue::kRef);
    }
}

void Address(xlsEvaluator* evaluator, int index, int count)
{
    double row, col, kind;
    bool a1;
    BString sheetName("");
    if (!xlsNumberArg(evaluator, index, count, 0, 0, &row) || !xlsNumberArg(evaluator, index, count, 1, 0, &col) ||
        !xlsNumberArg(evaluator, index, count, 2, 1, &kind) || !xlsLogicalArg(evaluator, index, count, 3, true, &a1) ||
        (!xlsArgOmitted(evaluator, index, count, 4) && !xlsTextArg(evaluator, index, count, 4, &sheetName))) {
        return;
    }
    row = std::trunc(row);
    col = std::trunc(col);
    kind = std::trunc(kind);
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (row < 1 || row > kLastRow + 1 || col < 1 || col > kLastCol + 1 || kind < 1 || kind > 8 || !a1) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    int k = static_cast<int>(kind) - 1;
    xlsCharBuffer text;
    if (!sheetName.isEmpty()) {
        text.append(sheetName);
        text.append('!');
    }
    xlsBook::formatRCNr(static_cast<int>(row) - 1, static_cast<int>(col) - 1, (k & 2) == 0, (k & 1) == 0, text);
    into->setTextValue(text.toString());
}

template <bool Rows>
void Position(xlsEvaluator* evaluator, int index, int count)
{
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (count == 0) {
        into->setNumber((Rows ? evaluator->getRow() : evaluator->getCol()) + 1);
        return;
    }
    if (into->isRegion() && into->getRegion().size() == 1) {
        into->setRange(into->getSheet(), into->getRegion()[0]);
    }
    xlsSheet* sheet = nullptr;
    xlsTRange r;
    if (!into->getRectangle(&sheet, &r)) {
        into->setErrorCode(xlsValue::kRef);
        return;
    }
    if (r.isSingleCell()) {
        into->setNumber((Rows ? r.getRow1() : r.getCol1()) + 1);
        return;
    }
    int first = Rows ? r.getRow1() : r.getCol1();
    int n = Rows ? r.getRow2() - first + 1 : r.getCol2() - first + 1;
    auto numbers = std::make_unique<xlsValueArray>();
    if (!xlsSizeArray(numbers.get(), Rows ? n : 1, Rows ? 1 : n)) {
        into->setErrorCode(xlsValue::kNum);
        return;
    }
    for (int i = 0; i < n; ++i) {
        (Rows ? numbers->getValue(i, 0) : numbers->getValue(0, i))->setValue(static_cast<double>(first + i + 1));
    }
    into->makeArray()->copy(numbers.get());
}

void Call(xlsEvaluator* evaluator, int index, int) { xlsArg(evaluator, index, 0)->setErrorCode(xlsValue::kNA); }

// COUNTIF and SUMIF: the criterion a number or a text, the ranges references; the range's
// existing cells tested row by row.
bool Criterion(xlsEvaluator* evaluator, int index, int count, xlsValueCriteria* criteria, Block* range)
{
    xlsCalValue* criterion = xlsArg(evaluator, index, 1);
    criterion->checkValue(evaluator);
    xlsCalValue* first = xlsArg(evaluator, index, 0);
    if (!(criterion->isNumber() || criterion->isText()) || first->isArray() || !AsBlock(first, range)) {
        Fail(evaluator, index, count, xlsValue::kValueError);
        return false;
    }
    criteria->init(nullptr, criterion);
    return true;
}

template <typename Visit>
void EachCell(xlsEvaluator* evaluator, const Block& block, Visit visit)
{
    xlsEachCell(evaluator, block.sheet, block.range, [&](int row, int col, const xlsCell* cell) {
        return visit(row, col, static_cast<const xlsValue*>(cell));
    });
}

void CountIf(xlsEvaluator* evaluator, int index, int count)
{
    xlsValueCriteria criteria;
    Block range;
    if (!Criterion(evaluator, index, count, &criteria, &range)) {
        return;
    }
    int n = 0;
    EachCell(evaluator, range, [&](int, int, const xlsValue* v) {
        n += criteria.meetsCriteria(v, evaluator->isLotusEvaluation()) ? 1 : 0;
        return true;
    });
    xlsArg(evaluator, index, 0)->setNumber(n);
}

void SumIf(xlsEvaluator* evaluator, int index, int count)
{
    xlsValueCriteria criteria;
    Block range, sums;
    if (!Criterion(evaluator, index, count, &criteria, &range)) {
        return;
    }
    sums = range;
    xlsCalValue* sumArg = count == 3 ? xlsArg(evaluator, index, 2) : nullptr;
    if (sumArg != nullptr && (sumArg->isArray() || !AsBlock(sumArg, &sums))) {
        Fail(evaluator, index, count, xlsValue::kValueError);
        return;
    }
    double total = 0;
    int error = 0;
    EachCell(evaluator, range, [&](int row, int col, const xlsValue* v) {
        if (!criteria.meetsCriteria(v, evaluator->isLotusEvaluation())) {
            return true;
        }
        int sumRow = sums.range.getRow1() + row - range.range.getRow1();
        int sumCol = sums.range.getCol1() + col - range.range.getCol1();
        xlsCell* cell = evaluator->getCell(sums.sheet, sumRow, sumCol);
        if (cell != nullptr && cell->isNumber()) {
            total += cell->getNumber();
        } else if (cell != nullptr && cell->isError()) {
            error = cell->getError();
            return false;
        }
        return true;
    });
    xlsCalValue* into = xlsArg(evaluator, index, 0);
    if (error != 0) {
        into->setErrorCode(error);
    } else {
        into->setNumber(total);
    }
}

constexpr xlsFunctionEntry kEntries[] = {
    {8, Position<true>},
    {9, Position<false>},
    {28, Lookup},
    {29, Index},
    {64, Match},
    {78, Offset},
    {101, TableLookup<false>},
    {102, TableLookup<true>},
    {148, Indirect},
    {150, Call},
    {219, Address},
    {345, SumIf},
    {346, CountIf},
};

}  // namespace lookup_functions

std::span<const xlsFunctionEntry> xlsLookupFunctions() { return lookup_functions::kEntries; }
