// Stack values: setting them, and their checks (dereference, number, text, logical).
#include "sheetformula/xls_cal_value.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetmodel/xls_cell.h"

void xlsCalValue::setNumber(double x)
{
    Plain();
    setValue(x);
}

void xlsCalValue::setLogical(bool on)
{
    Plain();
    setValue(on);
}

void xlsCalValue::setErrorCode(int code)
{
    Plain();
    setError(code);
}

void xlsCalValue::setTextValue(const BString& text)
{
    Plain();
    setText(text);
}

void xlsCalValue::setEmptyValue()
{
    Plain();
    setEmpty();
}

void xlsCalValue::setCalValue(const xlsValue* value)
{
    Plain();
    if (value == nullptr) {
        setEmpty();
    } else {
        TqCopy(value);
    }
}

void xlsCalValue::setCell(xlsSheet* sheet, int row, int col)
{
    // A reference holds no value of its own: what the slot held before must not show
    // through (an earlier error read as the reference's).
    setEmpty();
    m_kind = kCell;
    m_sheet = sheet;
    m_range.set(row, col);
}

void xlsCalValue::setRange(xlsSheet* sheet, const xlsTRange& range)
{
    setEmpty();
    m_kind = kRange;
    m_sheet = sheet;
    m_range = range;
}

void xlsCalValue::setRange3d(xlsSheet* firstSheet, int first, int last, const xlsTRange& range)
{
    setEmpty();
    m_kind = kRange3d;
    m_sheet = firstSheet;
    m_firstSheet = first;
    m_lastSheet = last;
    m_range = range;
}

void xlsCalValue::setRegion(xlsSheet* sheet, const std::vector<xlsTRange>& ranges)
{
    setEmpty();
    m_kind = kRegion;
    m_sheet = sheet;
    m_region = ranges;
}

xlsValueArray* xlsCalValue::makeArray()
{
    setEmpty();
    m_kind = kArray;
    if (m_array == nullptr) {
        m_array = std::make_unique<xlsValueArray>();
    }
    return m_array.get();
}

void xlsCalValue::copyFrom(const xlsCalValue* other)
{
    TqCopy(other);
    m_kind = other->m_kind;
    m_sheet = other->m_sheet;
    m_range = other->m_range;
    m_region = other->m_region;
    m_firstSheet = other->m_firstSheet;
    m_lastSheet = other->m_lastSheet;
    if (other->m_kind == kArray) {
        makeArray()->copy(other->m_array.get());
    }
}

bool xlsCalValue::getRectangle(xlsSheet** sheet, xlsTRange* range) const
{
    if (m_kind != kCell && m_kind != kRange) {
        return false;
    }
    *sheet = m_sheet;
    *range = m_range;
    return true;
}

void xlsCalValue::cvtRangeToValue(xlsEvaluator* evaluator)
{
    xlsTRange area = m_range;
    evaluator->getAreaV(m_sheet, area, this);
}

void xlsCalValue::cvtArrayToValue(xlsEvaluator* evaluator)
{
    // In an array formula each cell takes the element at its offset in the array's range,
    // a one-row or one-column array repeating along the other direction.
    int row = 0;
    int col = 0;
    if (const xlsCalcCell* cell = evaluator->getArrayFormulaCell()) {
        row = cell->getRow() - cell->getCalcFormula()->getArrayRow1();
        col = cell->getCol() - cell->getCalcFormula()->getArrayCol1();
    }
    const xlsValueArray* array = m_array.get();
    row = array->getRowCount() == 1 ? 0 : row;
    col = array->getColCount() == 1 ? 0 : col;
    if (row < 0 || col < 0 || row >= array->getRowCount() || col >= array->getColCount()) {
        setErrorCode(kNA);
        return;
    }
    xlsValue copy;
    copy.TqCopy(array->getValue(row, col));
    setCalValue(&copy);
}

void xlsCalValue::checkValue(xlsEvaluator* evaluator)
{
    switch (m_kind) {
        case kCell: {
            if (m_sheet == nullptr) {
                setErrorCode(kRef);
                break;
            }
            xlsCell* cell = evaluator->getCell(m_sheet, m_range.getRow1(), m_range.getCol1());
            setCalValue(cell);
            break;
        }
        case kRange: cvtRangeToValue(evaluator); break;
        case kRegion:
        case kRange3d: setErrorCode(kValueError); break;
        case kArray: cvtArrayToValue(evaluator); break;
        default: break;
    }
    if (isNumber() && !std::isfinite(getNumber())) {
        setErrorCode(kNum);
    }
}

bool xlsCalValue::checkNumber(xlsEvaluator* evaluator)
{
    checkValue(evaluator);
    return xlsValue::checkNumber(nullptr);
}

bool xlsCalValue::NumberWithin(xlsEvaluator* evaluator, double low, double high)
{
    if (!checkNumber(evaluator)) {
        return false;
    }
    if (getNumber() < low || getNumber() > high) {
        setErrorCode(kValueError);
        return false;
    }
    return true;
}

bool xlsCalValue::checkWord(xlsEvaluator* evaluator) { return NumberWithin(evaluator, 0, UINT16_MAX); }

bool xlsCalValue::checkShort(xlsEvaluator* evaluator) { return NumberWithin(evaluator, INT16_MIN, INT16_MAX); }

bool xlsCalValue::checkInt(xlsEvaluator* evaluator)
{
    constexpr double kLargest = std::numeric_limits<double>::max();
    return NumberWithin(evaluator, -kLargest, kLargest);
}

bool xlsCalValue::checkRange(xlsEvaluator*)
{
    switch (m_kind) {
        case kCell:
        case kRange:
            if (m_sheet == nullptr) {
                setErrorCode(kRef);
                return false;
            }
            m_kind = kRange;
            return true;
        case kRegion:
        case kRange3d: setErrorCode(kValueError); return false;
        default:
            if (!isError()) {
                setErrorCode(kNA);
            }
            return false;
    }
}

bool xlsCalValue::checkTextWithDefaultValue(xlsEvaluator* evaluator, const BString& text)
{
    if (getKind() == kPlain && isEmpty()) {
        setTextValue(text);
        return true;
    }
    return checkText(evaluator);
}

bool xlsCalValue::checkWordWithDefaultValue(xlsEvaluator* evaluator, int n)
{
    if (getKind() == kPlain && isEmpty()) {
        setNumber(n);
    }
    return checkWord(evaluator);
}

bool xlsCalValue::checkShortWithDefaultValue(xlsEvaluator* evaluator, int n)
{
    if (getKind() == kPlain && isEmpty()) {
        setNumber(n);
    }
    return checkShort(evaluator);
}

bool xlsCalValue::checkIntWithDefaultValue(xlsEvaluator* evaluator, double n)
{
    if (getKind() == kPlain && isEmpty()) {
        setNumber(n);
    }
    return checkInt(evaluator);
}

bool xlsCalValue::checkText(xlsEvaluator* evaluator)
{
    checkValue(evaluator);
    if (isError()) {
        return false;
    }
    if (!isText()) {
        xlsCharBuffer text;
        if (isNumber() || isLogical()) {
            getText(&text, nullptr);
        }
        setTextValue(text.toString());
    }
    return true;
}

bool xlsCalValue::checkLogical(xlsEvaluator* evaluator)
{
    checkValue(evaluator);
    switch (getType()) {
        case kNumber:
        case kLogical: setLogical(getNumber() != 0); return true;
        case kEmpty: setLogical(false); return true;
        case kText: {
            BString text = getTextBuffer()->toString();
            xlsCharBuffer upper(text);
            if (upper.equalsIgnoreCase(BString("TRUE")) || upper.equalsIgnoreCase(BString("FALSE"))) {
                setLogical(upper.equalsIgnoreCase(BString("TRUE")));
                return true;
            }
            setErrorCode(kValueError);
            return false;
        }
        default: return false;
    }
}
