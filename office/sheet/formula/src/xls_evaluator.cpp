// The evaluator: stack, context, operators, implicit intersection, SUM and the chain loops.
#include "sheetformula/xls_evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>

#include "sheetformula/xls_area_walk.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_func.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"

xlsEvaluator::xlsEvaluator(xlsCalCalcEngine* engine) : m_engine(engine)
{
    // Slot 0 of the vector is the base below the first value.
    for (int i = 0; i <= kSlots; ++i) {
        m_slots.push_back(std::make_unique<xlsCalValue>());
    }
}

xlsCalValue* xlsEvaluator::getPreIncVal()
{
    ++m_top;
    if (static_cast<size_t>(m_top) >= m_slots.size()) {
        m_slots.push_back(std::make_unique<xlsCalValue>());
    }
    return getTop();
}

xlsCalValue* xlsEvaluator::getPreDecVal()
{
    --m_top;
    return getTop();
}

xlsCalValue* xlsEvaluator::getPostDecVal()
{
    xlsCalValue* top = getTop();
    --m_top;
    return top;
}

xlsCalValue* xlsEvaluator::getNextVal()
{
    if (static_cast<size_t>(m_top) + 1 >= m_slots.size()) {
        m_slots.push_back(std::make_unique<xlsCalValue>());
    }
    return m_slots[static_cast<size_t>(m_top) + 1].get();
}

void xlsEvaluator::SetSheet(xlsSheet* sheet)
{
    if (sheet != m_sheet) {
        m_sheet = sheet;
        m_book = sheet != nullptr ? sheet->getBook() : nullptr;
        m_cachedRow = -1;
        m_rowCells = nullptr;
    }
}

void xlsEvaluator::startRecalc(xlsSheet* sheet) { SetSheet(sheet); }

bool xlsEvaluator::isLotusEvaluation() const { return m_sheet != nullptr && m_sheet->isLogicalShownAsNumeric(); }

void xlsEvaluator::clearContext()
{
    m_book = nullptr;
    m_sheet = nullptr;
    m_formulaCell = nullptr;
    m_cachedRow = -1;
    m_rowCells = nullptr;
}

void xlsEvaluator::evaluate(const xlsToken* first)
{
    for (auto* token = const_cast<xlsToken*>(first); token != nullptr;) {
        token = token->evaluate(this);
    }
}

void xlsEvaluator::evaluate(const xlsFormula* formula, xlsSheet* sheet, int row, int col, bool dereference)
{
    xlsSheet* savedSheet = m_sheet;
    int savedRow = m_row;
    int savedCol = m_col;
    SetSheet(sheet);
    m_row = row;
    m_col = col;
    int result = getTopIndex() + 1;
    evaluate(formula->getFirstToken());
    if (dereference && getTopIndex() >= result) {
        getSlot(result)->checkValue(this);
    }
    SetSheet(savedSheet);
    m_row = savedRow;
    m_col = savedCol;
}

void xlsEvaluator::evaluate(xlsCalcCell* cell)
{
    clearStack();
    m_row = cell->getRow();
    m_col = cell->getCol();
    m_formulaCell = cell;
    SetSheet(cell->getSheet());
    evaluate(cell->getCalcFormula()->getFirstToken());
    m_engine->countEvaluation();
}

xlsCell* xlsEvaluator::getCell(int row, int col)
{
    if (row != m_cachedRow) {
        m_cachedRow = row;
        m_rowCells = m_sheet != nullptr ? m_sheet->getRow(row) : nullptr;
    }
    return Reached(m_rowCells != nullptr ? m_rowCells->getCell(col) : nullptr);
}

xlsCell* xlsEvaluator::getCell(xlsSheet* sheet, int row, int col)
{
    return sheet == m_sheet ? getCell(row, col) : (sheet != nullptr ? Reached(sheet->getCell(row, col)) : nullptr);
}

xlsCell* xlsEvaluator::Reached(xlsCell* cell)
{
    if (cell != nullptr && m_engine != nullptr && m_engine->isDemandOpen() && cell->getFormula() != nullptr) {
        if (auto* formulaCell = dynamic_cast<xlsCalcCell*>(cell)) {
            m_engine->calculateOnDemand(formulaCell);
        }
    }
    return cell;
}

void xlsEvaluator::pushRefV(int row, bool rowRelative, int col, bool colRelative)
{
    int r = rowRelative ? (row + m_row) & 0xFFFFF : row;
    int c = colRelative ? (col + m_col) & 0x3FFF : col;
    getPreIncVal()->setCalValue(getCell(r, c));
}

bool xlsEvaluator::RefNum(int row, bool rowRelative, int col, bool colRelative, xlsCalValue* into)
{
    int r = rowRelative ? (row + m_row) & 0xFFFFF : row;
    int c = colRelative ? (col + m_col) & 0x3FFF : col;
    into->setCalValue(getCell(r, c));
    return into->checkNumber(this);
}

xlsCalValue* xlsEvaluator::getRefNumAndInc(int row, bool rowRelative, int col, bool colRelative)
{
    xlsCalValue* pushed = getPreIncVal();
    return RefNum(row, rowRelative, col, colRelative, pushed) ? pushed : nullptr;
}

const xlsValue* xlsEvaluator::getNumAndRefNum(int row, bool rowRelative, int col, bool colRelative)
{
    xlsCalValue* top = getTop();
    if (!top->checkNumber(this)) {
        return nullptr;
    }
    if (!RefNum(row, rowRelative, col, colRelative, &m_refNum)) {
        top->setErrorCode(m_refNum.getError());
        return nullptr;
    }
    return &m_refNum;
}

template <typename Function>
void xlsEvaluator::OneNumber(Function function)
{
    xlsCalValue* top = getTop();
    if (top->checkNumber(this)) {
        top->setNumber(function(top->getNumber()));
    }
}

void xlsEvaluator::Sqrt()
{
    OneNumber([](double x) { return std::sqrt(x); });
}

void xlsEvaluator::Exp()
{
    OneNumber([](double x) { return std::exp(x); });
}

void xlsEvaluator::ln()
{
    OneNumber([](double x) { return std::log(x); });
}

void xlsEvaluator::abs()
{
    OneNumber([](double x) { return std::fabs(x); });
}

void xlsEvaluator::sign()
{
    OneNumber([](double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); });
}

void xlsEvaluator::normsdist()
{
    OneNumber([](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); });
}

int32_t xlsEvaluator::m_iSeed = 0;

void xlsEvaluator::staticInit()
{
    static const bool seeded = [] {
        m_iSeed = static_cast<int32_t>(std::time(nullptr) % 60) * 1000;
        return true;
    }();
    (void)seeded;
}

void xlsEvaluator::rand()
{
    // Park and Miller's minimal standard generator, in Schrage's form (no overflow). A zero
    // seed (started in the first second of a minute) would give 0 for ever.
    m_iSeed = m_iSeed == 0 ? 1 : m_iSeed;
    int32_t seed = 16807 * (m_iSeed % 127773) - 2836 * (m_iSeed / 127773);
    m_iSeed = seed < 0 ? seed + 2147483647 : seed;
    getPreIncVal()->setNumber(m_iSeed * 4.656612875245797e-10);
}

const xlsCalcCell* xlsEvaluator::getArrayFormulaCell() const
{
    return m_formulaCell != nullptr && m_formulaCell->getCalcFormula()->isArrayFormula() ? m_formulaCell : nullptr;
}

void xlsEvaluator::getAreaV(xlsSheet* sheet, const xlsTRange& area, xlsCalValue* into)
{
    int row = m_row;
    int col = m_col;
    if (const xlsCalcCell* cell = getArrayFormulaCell()) {
        const xlsFormula* formula = cell->getCalcFormula();
        row = area.getRow1() == area.getRow2() ? area.getRow1()
                                               : area.getRow1() + cell->getRow() - formula->getArrayRow1();
        col = area.getCol1() == area.getCol2() ? area.getCol1()
                                               : area.getCol1() + cell->getCol() - formula->getArrayCol1();
        if (!area.contains(row, col)) {
            into->setErrorCode(xlsValue::kNA);
            return;
        }
    } else if (area.getCol1() == area.getCol2() && row >= area.getRow1() && row <= area.getRow2()) {
        col = area.getCol1();
    } else if (area.getRow1() == area.getRow2() && col >= area.getCol1() && col <= area.getCol2()) {
        row = area.getRow1();
    } else if (area.isSingleCell()) {
        row = area.getRow1();
        col = area.getCol1();
    }
    if (!area.contains(row, col)) {
        into->setErrorCode(xlsValue::kValueError);
        return;
    }
    into->setCalValue(getCell(sheet, row, col));
}

namespace {

// A range of more than one cell or an array: an operand an array formula takes whole.
bool IsBlock(const xlsCalValue* v)
{
    return v != nullptr && (v->isArray() || (v->isRange() && !v->getRange().isSingleCell()));
}

int BlockRows(const xlsCalValue* v)
{
    return v->isArray() ? v->getArray()->getRowCount()
                        : (v->isRange() ? v->getRange().getRow2() - v->getRange().getRow1() + 1 : 1);
}

int BlockCols(const xlsCalValue* v)
{
    return v->isArray() ? v->getArray()->getColCount()
                        : (v->isRange() ? v->getRange().getCol2() - v->getRange().getCol1() + 1 : 1);
}

// A whole column or sheet taken element by element would ask for a value per cell: past
// the bound, or when the block cannot be had, the step fails cleanly.
bool SizeResult(xlsValueArray* result, int rows, int cols)
{
    constexpr int64_t kMostElements = int64_t{1} << 26;
    if (int64_t{rows} * cols <= kMostElements) {
        result->setSize(rows, cols);
    }
    return result->getRowCount() == rows && result->getColCount() == cols;
}

// An argument a function takes as one value: those are the ones run element by element.
bool TakesOneValue(const xlsFunc* func, int i)
{
    int type = func->getArgType(i + 1);
    return type == 0 || type == xlsFunc::kValueClass;
}

}  // namespace

void xlsEvaluator::BlockElement(const xlsCalValue* v, int row, int col, xlsCalValue* into)
{
    // A block of one row or column repeats along the other direction; past its size the
    // element is "#N/A".
    int rows = BlockRows(v);
    int cols = BlockCols(v);
    row = rows == 1 ? 0 : row;
    col = cols == 1 ? 0 : col;
    if (row >= rows || col >= cols) {
        into->setErrorCode(xlsValue::kNA);
    } else if (v->isArray()) {
        into->setCalValue(v->getArray()->getValue(row, col));
    } else if (v->isRange()) {
        into->setCalValue(getCell(v->getSheet(), v->getRange().getRow1() + row, v->getRange().getCol1() + col));
        if (v->getSheet() == nullptr) {
            into->setErrorCode(xlsValue::kRef);
        }
    } else {
        into->copyFrom(v);
        into->checkValue(this);
    }
}

template <typename Apply>
void xlsEvaluator::ElementWise(Apply apply)
{
    xlsCalValue* right = getTop();
    xlsCalValue* left = getPreDecVal();
    int rows = std::max(BlockRows(left), BlockRows(right));
    int cols = std::max(BlockCols(left), BlockCols(right));
    xlsValueArray result;
    if (!SizeResult(&result, rows, cols)) {
        left->setErrorCode(xlsValue::kNum);
        return;
    }
    xlsCalValue a, b;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            BlockElement(left, row, col, &a);
            BlockElement(right, row, col, &b);
            apply(&a, &b);
            xlsValue* element = result.getValue(row, col);
            if (element == nullptr) {
                left->setErrorCode(xlsValue::kNum);
                return;
            }
            element->TqCopy(&a);
        }
    }
    left->makeArray()->copy(&result);
}

bool xlsEvaluator::evaluateOverElements(const xlsFunc* func, int index, int count)
{
    int rows = 0;
    int cols = 0;
    for (int i = 0; i < count; ++i) {
        if (const xlsCalValue* arg = getSlot(index + i); TakesOneValue(func, i) && IsBlock(arg)) {
            rows = std::max(rows, BlockRows(arg));
            cols = std::max(cols, BlockCols(arg));
        }
    }
    if (rows == 0) {
        return false;
    }
    xlsValueArray result;
    if (!SizeResult(&result, rows, cols)) {
        getSlot(index)->setErrorCode(xlsValue::kNum);
        return true;
    }
    // The function converts its argument slots in place, so each element's call starts from
    // the arguments as they came.
    std::vector<xlsCalValue> args(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        args[static_cast<size_t>(i)].copyFrom(getSlot(index + i));
    }
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            for (int i = 0; i < count; ++i) {
                const xlsCalValue* arg = &args[static_cast<size_t>(i)];
                if (TakesOneValue(func, i) && IsBlock(arg)) {
                    BlockElement(arg, row, col, getSlot(index + i));
                } else {
                    getSlot(index + i)->copyFrom(arg);
                }
            }
            setTopIndex(index + count - 1);
            func->entry(this, index, count);
            xlsCalValue* element = getSlot(index);
            element->checkValue(this);
            result.getValue(row, col)->TqCopy(element);
        }
    }
    getSlot(index)->makeArray()->copy(&result);
    return true;
}

bool xlsEvaluator::isBlock(const xlsCalValue* v) { return IsBlock(v); }

void xlsEvaluator::chooseElements(int index)
{
    xlsCalValue* tests = getSlot(index);
    const xlsCalValue* branches[2] = {getSlot(index + 1), getSlot(index + 2)};
    int rows = std::max({BlockRows(tests), BlockRows(branches[0]), BlockRows(branches[1])});
    int cols = std::max({BlockCols(tests), BlockCols(branches[0]), BlockCols(branches[1])});
    setTopIndex(index);
    xlsValueArray result;
    if (!SizeResult(&result, rows, cols)) {
        tests->setErrorCode(xlsValue::kNum);
        return;
    }
    xlsCalValue test, chosen;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            BlockElement(tests, row, col, &test);
            if (test.checkLogical(this)) {
                BlockElement(branches[test.getLogical() ? 0 : 1], row, col, &chosen);
                result.getValue(row, col)->TqCopy(&chosen);
            } else {
                result.getValue(row, col)->TqCopy(&test);
            }
        }
    }
    tests->makeArray()->copy(&result);
}

bool xlsEvaluator::OverBlocks() { return IsBlock(getTop()) || IsBlock(getPrevVal()); }

template <typename Apply>
void xlsEvaluator::Arithmetic(Apply apply)
{
    // An operator over blocks (in an array formula, or in an argument that takes arrays)
    // gives the block of its results, so a function around it sees every element.
    if (OverBlocks()) {
        ElementWise([&](xlsCalValue* a, xlsCalValue* b) {
            bool rightOk = b->checkNumber(this);
            if (a->checkNumber(this) && rightOk) {
                apply(a, a->getNumber(), b->getNumber());
                a->checkValue(this);
            } else if (!a->isError()) {
                a->setErrorCode(b->getError());
            }
        });
        return;
    }
    xlsCalValue* right = getTop();
    if (xlsCalValue* left = get2Nums()) {
        apply(left, left->getNumber(), right->getNumber());
    }
}

xlsCalValue* xlsEvaluator::get2Nums()
{
    xlsCalValue* right = getTop();
    xlsCalValue* left = getPreDecVal();
    bool rightOk = right->checkNumber(this);
    bool leftOk = left->checkNumber(this);
    if (rightOk && leftOk) {
        return left;
    }
    if (leftOk) {
        left->setErrorCode(right->getError());
    }
    return nullptr;
}

xlsCalValue* xlsEvaluator::get2Texts()
{
    xlsCalValue* right = getTop();
    xlsCalValue* left = getPreDecVal();
    bool rightOk = right->checkText(this);
    bool leftOk = left->checkText(this);
    if (rightOk && leftOk) {
        return left;
    }
    if (leftOk) {
        left->setErrorCode(right->getError());
    }
    return nullptr;
}

xlsCalValue* xlsEvaluator::get2Values()
{
    xlsCalValue* right = getTop();
    xlsCalValue* left = getPreDecVal();
    right->checkValue(this);
    left->checkValue(this);
    return left;
}

bool xlsEvaluator::check2Values()
{
    xlsCalValue* left = get2Values();
    xlsCalValue* right = getNextVal();
    if (left->isError()) {
        return false;
    }
    if (right->isError()) {
        left->setErrorCode(right->getError());
        return false;
    }
    return true;
}

namespace {

bool AsNumber(xlsCalValue* value, xlsEvaluator* evaluator) { return value->checkNumber(evaluator); }

bool AsText(xlsCalValue* value, xlsEvaluator* evaluator) { return value->checkText(evaluator); }

bool Dereference(xlsCalValue* value, xlsEvaluator* evaluator)
{
    value->checkValue(evaluator);
    return !value->isError();
}

}  // namespace

bool xlsEvaluator::Check2Slots(int index, SlotCheck check)
{
    if (!SlotsMade(index, 2)) {
        return false;
    }
    xlsCalValue* first = getSlot(index);
    xlsCalValue* second = getSlot(index + 1);
    bool secondOk = check(second, this);
    if (!check(first, this)) {
        return false;
    }
    if (!secondOk) {
        first->setErrorCode(second->getError());
    }
    return secondOk;
}

bool xlsEvaluator::check2Numbers(int index) { return Check2Slots(index, AsNumber); }

bool xlsEvaluator::check2Values(int index) { return Check2Slots(index, Dereference); }

bool xlsEvaluator::CheckSlots(int count, int index, SlotCheck check)
{
    if (!SlotsMade(index, count)) {
        return false;
    }
    for (int i = index; i < index + count; ++i) {
        if (!check(getSlot(i), this)) {
            pop(count, index);
            return false;
        }
    }
    return true;
}

bool xlsEvaluator::checkNumbers(int count, int index) { return CheckSlots(count, index, AsNumber); }

bool xlsEvaluator::checkTexts(int count, int index) { return CheckSlots(count, index, AsText); }

void xlsEvaluator::popAndSetError(int count, int index, int code)
{
    if (!SlotsMade(index, std::max(count, 1))) {
        return;
    }
    pop(count, index);
    if (!getSlot(index)->isError()) {
        getSlot(index)->setErrorCode(code);
    }
}

void xlsEvaluator::add()
{
    Arithmetic([](xlsCalValue* r, double a, double b) { r->setNumber(a + b); });
}

void xlsEvaluator::sub()
{
    Arithmetic([](xlsCalValue* r, double a, double b) { r->setNumber(a - b); });
}

void xlsEvaluator::mul()
{
    Arithmetic([](xlsCalValue* r, double a, double b) { r->setNumber(a * b); });
}

void xlsEvaluator::div()
{
    Arithmetic([](xlsCalValue* r, double a, double b) {
        if (b == 0) {
            r->setErrorCode(xlsValue::kDivZero);
        } else {
            r->setNumber(a / b);
        }
    });
}

void xlsEvaluator::power()
{
    Arithmetic([](xlsCalValue* r, double b, double e) {
        if (b == 0 && e == 0) {
            r->setErrorCode(xlsValue::kNum);
            return;
        }
        if (b < 0 && e > 0 && e < 1) {
            double n = std::trunc(1 / e);
            if (std::fabs(1 / e - n) < n * 1e-15 && std::fmod(n, 2) == 1) {
                r->setNumber(-std::pow(-b, e));
            } else {
                r->setErrorCode(xlsValue::kNum);
            }
            return;
        }
        double x = std::pow(b, e);
        if (std::isfinite(x)) {
            r->setNumber(x);
        } else {
            r->setErrorCode(xlsValue::kNum);
        }
    });
}

namespace {

// The right text joined to the left one's, in the left one.
void Join(xlsCalValue* left, const xlsCalValue* right)
{
    BString text = left->getTextBuffer()->toString();
    xlsCharBuffer joined(text);
    joined.append(right->getTextBuffer());
    // A text holds at most kLongestText units, else a chain of joins doubles without end;
    // the cut never splits a surrogate pair.
    int keep = joined.getLength();
    if (keep > xlsEvaluator::kLongestText) {
        keep = xlsEvaluator::kLongestText;
        uint16_t last = joined.charAt(keep - 1).unicode;
        keep -= last >= 0xD800 && last <= 0xDBFF ? 1 : 0;
        joined.Delete(keep, joined.getLength() - keep);
    }
    left->setTextValue(joined.toString());
}

}  // namespace

void xlsEvaluator::concat()
{
    if (OverBlocks()) {
        ElementWise([&](xlsCalValue* a, xlsCalValue* b) {
            bool rightOk = b->checkText(this);
            if (a->checkText(this) && rightOk) {
                Join(a, b);
            } else if (!a->isError()) {
                a->setErrorCode(b->getError());
            }
        });
        return;
    }
    xlsCalValue* right = getTop();
    if (xlsCalValue* left = get2Texts()) {
        Join(left, right);
    }
}

namespace {

// The comparison of two values: an empty one is 0 beside a number, "" beside a text,
// FALSE beside a logical.
int CompareValues(const xlsCalValue* left, const xlsCalValue* right)
{
    xlsValue l, r;
    l.TqCopy(left);
    r.TqCopy(right);
    auto blank = [](xlsValue* v, const xlsValue* other) {
        if (!v->isEmpty()) {
            return;
        }
        if (other->isText()) {
            v->setText(BString(""));
        } else if (other->isLogical()) {
            v->setValue(false);
        } else {
            v->setValue(0.0);
        }
    };
    blank(&l, &r);
    blank(&r, &l);
    return l.compare(&r, false, true);
}

}  // namespace

template <typename Test>
void xlsEvaluator::Compare(Test test)
{
    if (OverBlocks()) {
        ElementWise([&](xlsCalValue* a, xlsCalValue* b) {
            if (b->isError() && !a->isError()) {
                a->setErrorCode(b->getError());
            } else if (!a->isError()) {
                a->setLogical(test(CompareValues(a, b)));
            }
        });
        return;
    }
    xlsCalValue* right = getTop();
    if (!check2Values()) {
        return;
    }
    xlsCalValue* left = getTop();
    left->setLogical(test(CompareValues(left, right)));
}

void xlsEvaluator::lt()
{
    Compare([](int c) { return c < 0; });
}

void xlsEvaluator::le()
{
    Compare([](int c) { return c <= 0; });
}

void xlsEvaluator::eq()
{
    Compare([](int c) { return c == 0; });
}

void xlsEvaluator::ge()
{
    Compare([](int c) { return c >= 0; });
}

void xlsEvaluator::gt()
{
    Compare([](int c) { return c > 0; });
}

void xlsEvaluator::ne()
{
    Compare([](int c) { return c != 0; });
}

bool xlsEvaluator::ReferenceOperands(xlsSheet** sheet, xlsTRange* left, xlsTRange* right)
{
    xlsCalValue* r = getTop();
    xlsCalValue* l = getPreDecVal();
    xlsSheet* leftSheet = nullptr;
    xlsSheet* rightSheet = nullptr;
    if (l->getRectangle(&leftSheet, left) && r->getRectangle(&rightSheet, right)) {
        *sheet = leftSheet;
        if (leftSheet == rightSheet) {
            return true;
        }
        l->setErrorCode(xlsValue::kNull);
        return false;
    }
    int error = l->isError() ? l->getError() : (r->isError() ? r->getError() : xlsValue::kValueError);
    l->setErrorCode(error);
    return false;
}

void xlsEvaluator::range()
{
    xlsSheet* sheet;
    xlsTRange a, b;
    if (ReferenceOperands(&sheet, &a, &b)) {
        xlsTRange spanned(std::min(a.getRow1(), b.getRow1()), std::min(a.getCol1(), b.getCol1()),
                          std::max(a.getRow2(), b.getRow2()), std::max(a.getCol2(), b.getCol2()));
        getTop()->setRange(sheet, spanned);
    }
}

void xlsEvaluator::iSect()
{
    xlsSheet* sheet;
    xlsTRange a, b;
    if (!ReferenceOperands(&sheet, &a, &b)) {
        return;
    }
    xlsTRange common(std::max(a.getRow1(), b.getRow1()), std::max(a.getCol1(), b.getCol1()),
                     std::min(a.getRow2(), b.getRow2()), std::min(a.getCol2(), b.getCol2()));
    if (common.getRow1() > common.getRow2() || common.getCol1() > common.getCol2()) {
        // No common cell: "#NULL!", as every spreadsheet gives.
        getTop()->setErrorCode(xlsValue::kNull);
    } else if (common.isSingleCell()) {
        getTop()->setCell(sheet, common.getRow1(), common.getCol1());
    } else {
        getTop()->setRange(sheet, common);
    }
}

void xlsEvaluator::Union()
{
    xlsCalValue* r = getTop();
    xlsCalValue* l = getPreDecVal();
    if (!r->isReference() || !l->isReference()) {
        int error = l->isError() ? l->getError() : (r->isError() ? r->getError() : xlsValue::kValueError);
        l->setErrorCode(error);
        return;
    }
    if (l->getSheet() != r->getSheet()) {
        l->setErrorCode(xlsValue::kValueError);
        return;
    }
    std::vector<xlsTRange> ranges = l->isRegion() ? l->getRegion() : std::vector<xlsTRange>{l->getRange()};
    if (r->isRegion()) {
        ranges.insert(ranges.end(), r->getRegion().begin(), r->getRegion().end());
    } else {
        ranges.push_back(r->getRange());
    }
    l->setRegion(l->getSheet(), ranges);
}

template <typename Apply>
void xlsEvaluator::Prefix(Apply apply)
{
    xlsCalValue* top = getTop();
    if (!IsBlock(top)) {
        if (top->checkNumber(this)) {
            apply(top, top->getNumber());
        }
        return;
    }
    xlsValueArray result;
    result.setSize(BlockRows(top), BlockCols(top));
    xlsCalValue a;
    for (int row = 0; row < BlockRows(top); ++row) {
        for (int col = 0; col < BlockCols(top); ++col) {
            BlockElement(top, row, col, &a);
            if (a.checkNumber(this)) {
                apply(&a, a.getNumber());
            }
            result.getValue(row, col)->TqCopy(&a);
        }
    }
    top->makeArray()->copy(&result);
}

void xlsEvaluator::uMinus()
{
    Prefix([](xlsCalValue* r, double x) { r->setNumber(-x); });
}

void xlsEvaluator::percent()
{
    Prefix([](xlsCalValue* r, double x) { r->setNumber(x / 100); });
}

void xlsEvaluator::missArg() { getPreIncVal()->setEmptyValue(); }

void xlsEvaluator::pop(int count, int index)
{
    for (int i = index; i < index + count; ++i) {
        if (getSlot(i)->isError()) {
            getSlot(index)->setErrorCode(getSlot(i)->getError());
            return;
        }
    }
}

void xlsEvaluator::sum(int index, int count)
{
    double total = 0;
    int error = 0;
    auto area = [&](xlsSheet* sheet, const xlsTRange& r) {
        if (error != 0) {
            return;
        }
        if (sheet == nullptr) {
            error = xlsValue::kRef;
            return;
        }
        xlsEachCell(this, sheet, r, [&](int, int, const xlsCell* cell) {
            if (cell->isNumber()) {
                total += cell->getNumber();
            } else if (cell->isError()) {
                error = cell->getError();
            }
            return error == 0;
        });
    };
    for (int i = index; i < index + count && error == 0; ++i) {
        xlsCalValue* arg = getSlot(i);
        switch (arg->getKind()) {
            case xlsCalValue::kCell:
            case xlsCalValue::kRange: area(arg->getSheet(), arg->getRange()); break;
            case xlsCalValue::kRegion:
                for (const xlsTRange& r : arg->getRegion()) {
                    area(arg->getSheet(), r);
                }
                break;
            case xlsCalValue::kRange3d:
                for (int s = arg->getFirstSheet(); s <= arg->getLastSheet() && error == 0; ++s) {
                    area(arg->getSheet()->getBook()->getSheet(s), arg->getRange());
                }
                break;
            case xlsCalValue::kArray:
                for (int r = 0; r < arg->getArray()->getRowCount() && error == 0; ++r) {
                    for (int c = 0; c < arg->getArray()->getColCount(); ++c) {
                        const xlsValue* v = arg->getArray()->getValue(r, c);
                        if (v->isNumber()) {
                            total += v->getNumber();
                        } else if (v->isError()) {
                            error = v->getError();
                            break;
                        }
                    }
                }
                break;
            default:
                if (arg->isError()) {
                    error = arg->getError();
                } else if (!arg->isEmpty() && arg->checkNumber(this)) {
                    total += arg->getNumber();
                } else if (arg->isError()) {
                    error = arg->getError();
                }
                break;
        }
    }
    if (error != 0) {
        getSlot(index)->setErrorCode(error);
    } else {
        getSlot(index)->setNumber(total);
    }
}

double xlsEvaluator::recalcCell(xlsCalcCell* cell, bool precisionAsDisplayed, bool* wasNumber, double* old)
{
    if (m_engine != nullptr && m_engine->isDemandOpen()) {
        return m_engine->calculateInChain(this, cell, precisionAsDisplayed, wasNumber, old);
    }
    return calculate(cell, precisionAsDisplayed, wasNumber, old);
}

double xlsEvaluator::calculate(xlsCalcCell* cell, bool precisionAsDisplayed, bool* wasNumber, double* old)
{
    *wasNumber = cell->isNumber();
    *old = cell->getNumber();
    // A cell this one reads may be calculated on the way, with its own unreached references.
    int outerUnreached = m_unreachedExtern;
    m_unreachedExtern = 0;
    evaluate(cell);
    int unreached = m_unreachedExtern;
    m_unreachedExtern = outerUnreached;
    xlsCalValue* result = getSlot(0);
    constexpr double kLargest = std::numeric_limits<double>::max();
    if (!precisionAsDisplayed && cell->isNumber() && result->getKind() == xlsCalValue::kPlain && result->isNumber() &&
        result->getNumber() > -kLargest && result->getNumber() < kLargest) {
        cell->setValue(result->getNumber());
        return result->getNumber();
    }
    result->checkValue(this);
    if (result->isEmpty()) {
        result->setNumber(0);
    }
    if (precisionAsDisplayed && result->isNumber()) {
        if (const xlsValueFormat* format = cell->getValueFormat()) {
            format->setPrecisionAsDisplayed(nullptr, result);
        }
    }
    cell->setRecalcValue(result, unreached);
    return result->isNumber() ? result->getNumber() : 0;
}

void xlsEvaluator::recalcAll(xlsCalcCell* first)
{
    bool wasNumber;
    double old;
    for (xlsCalcCell* cell = first; cell != nullptr; cell = cell->m_nextInChain) {
        recalcCell(cell, false, &wasNumber, &old);
    }
}
