// Typed values: setters, text output, conversion to numbers, comparison and RK numbers.
#include "sheetmodel/xls_value.h"

#include <cmath>
#include <cstring>

#include "sheetmodel/xls_double_to_digits.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_math.h"

namespace {

// BIFF codes of the errors 1 to 6; 7 and every other code are 42 (#N/A).
constexpr int kBiffErrors[] = {0, 7, 15, 23, 29, 36};
constexpr int kBiffNA = 42;

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

const xlsValue* xlsValue::m_zero = nullptr;

void xlsValue::staticInit()
{
    if (m_zero == nullptr) {
        m_zero = new xlsValue;  // lives with the process
    }
}

xlsValue::~xlsValue()
{
    delete m_text;
    delete m_formulaError;
}

int xlsValue::cvtToExcelError(int code) { return code >= 1 && code <= 6 ? kBiffErrors[code - 1] : kBiffNA; }

int xlsValue::cvtFromExcelError(int biffCode)
{
    for (int code = 1; code <= 6; ++code) {
        if (kBiffErrors[code - 1] == biffCode) {
            return code;
        }
    }
    return kNA;
}

void xlsValue::clear()
{
    m_type = kEmpty;
    m_number = 0;
    delete m_text;
    m_text = nullptr;
}

int xlsValue::compare(const xlsObj* other) const
{
    const auto* value = dynamic_cast<const xlsValue*>(other);
    return value != nullptr && equals(value) ? 0 : 1;
}

bool xlsValue::isTrue() const
{
    if (isNumber() || isLogical()) {
        return m_number != 0;
    }
    return isText() && m_text != nullptr && m_text->equals(BString("TRUE"));
}

void xlsValue::setValue(double v)
{
    m_type = kNumber;
    m_number = v;
}

void xlsValue::setValue(bool v)
{
    m_type = kLogical;
    m_number = v ? 1.0 : 0.0;
}

void xlsValue::setError(int code)
{
    m_type = kError;
    m_number = code;
}

void xlsValue::setEmpty()
{
    m_type = kEmpty;
    m_number = 0;
}

xlsCharBuffer* xlsValue::makeEmptyText(int capacity)
{
    if (m_text == nullptr) {
        m_text = new xlsCharBuffer(capacity);
    } else {
        m_text->clear();
        m_text->growSize(capacity);
    }
    m_type = kText;
    return m_text;
}

void xlsValue::setText(const BString& text) { makeEmptyText(static_cast<int>(text.length()))->append(text); }

void xlsValue::setValue(const xlsCharBuffer* text)
{
    xlsCharBuffer* mine = makeEmptyText(text != nullptr ? text->getLength() : 0);
    if (text != mine) {
        mine->append(text);
    }
}

void xlsValue::setValue(const char* bytes, int start, int n) { makeEmptyText(n)->append(bytes, start, n); }

void xlsValue::setValue(BChar c) { makeEmptyText(1)->append(c); }

void xlsValue::setCharBuffer(xlsCharBuffer* buffer)
{
    if (buffer != m_text) {
        delete m_text;
        m_text = buffer;
    }
    m_type = kText;
}

void xlsValue::setDoubleFromBytes(const uint8_t* bytes, int offset) { setValue(xlsMath::bytesToDouble(bytes, offset)); }

void xlsValue::getBytesFromDouble(uint8_t* bytes, int offset) const { xlsMath::doubleToBytes(m_number, bytes, offset); }

void xlsValue::TqCopy(const xlsValue* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    if (other->isText()) {
        setValue(other->m_text);
    }
    m_type = other->m_type;
    m_number = other->m_number;
    std::memcpy(m_flags, other->m_flags, sizeof m_flags);
    if (other->m_formulaError != nullptr) {
        setFormulaErr(*other->m_formulaError);
    } else {
        deleteFormulaErr();
    }
}

void xlsValue::setFormulaErr(const BString& text)
{
    if (m_formulaError == nullptr) {
        m_formulaError = new BString(text);
    } else {
        *m_formulaError = text;
    }
}

void xlsValue::deleteFormulaErr()
{
    delete m_formulaError;
    m_formulaError = nullptr;
}

void xlsValue::appendValue(xlsCharBuffer* buffer, xlsCalcGroup*, int mode) const
{
    switch (m_type) {
        case kNumber: {
            xlsDoubleToDigits digits;
            digits.appendDoubleToBuf(m_number, buffer, mode == 1);
            break;
        }
        case kText: buffer->append(m_text); break;
        case kLogical:
            if (isLogicalShownAsNumeric()) {
                buffer->append(getLogical() ? '1' : '0');
            } else {
                buffer->append(getLogical());
            }
            break;
        case kError: buffer->append(xlsLocalInfo::getLocalInfo()->getValueErrorText(getError())); break;
        default: break;
    }
}

void xlsValue::getText(xlsCharBuffer* buffer, xlsCalcGroup* group) const
{
    buffer->clear();
    appendValue(buffer, group, 1);
}

xlsCharBuffer* xlsValue::getCharBuffer(xlsCalcGroup* group)
{
    if (m_text == nullptr) {
        m_text = new xlsCharBuffer;
    }
    if (!isText()) {
        getText(m_text, group);
    }
    return m_text;
}

bool xlsValue::checkNumber(xlsCalcGroup* group)
{
    switch (m_type) {
        case kNumber: return true;
        case kLogical:
        case kEmpty: m_type = kNumber; return true;
        case kText: {
            xlsValue read;
            if (read.stringToNumber(group, m_text, nullptr) && (read.isNumber() || read.isLogical())) {
                setValue(read.getNumber());
                return true;
            }
            setError(kValueError);
            return false;
        }
        default: return false;
    }
}

double xlsValue::cvtValueToNumber(xlsCalcGroup* group) const
{
    xlsValue scratch;
    scratch.TqCopy(this);
    return scratch.checkNumber(group) ? scratch.getNumber() : 0;
}

double xlsValue::getNumber(xlsCalcGroup* group) const { return isNumber() ? m_number : cvtValueToNumber(group); }

bool xlsValue::getLogical(xlsCalcGroup* group) const
{
    return (isNumber() || isLogical() ? m_number : cvtValueToNumber(group)) != 0;
}

bool xlsValue::getRK(int32_t* rk) const
{
    if (!isNumber()) {
        return false;
    }
    uint64_t bits = 0;
    std::memcpy(&bits, &m_number, sizeof bits);
    auto high = static_cast<uint32_t>(bits >> 32);
    if (static_cast<uint32_t>(bits) == 0 && (high & 3) == 0) {
        *rk = static_cast<int32_t>(high);
        return true;
    }
    constexpr double kLimit = 1 << 29;  // 30 signed bits
    if (m_number >= -kLimit && m_number < kLimit && m_number == std::trunc(m_number)) {
        *rk = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(m_number)) << 2 | 2);
        return true;
    }
    return false;
}

int xlsValue::compare(const xlsValue* other, bool emptiesLast, bool ignoreCase) const
{
    const int16_t a = m_type;
    const int16_t b = other->m_type;
    auto textEmpty = [](const xlsValue* v) { return v->m_text == nullptr || v->m_text->getLength() == 0; };
    if (a == kNumber && b == kNumber) {
        return xlsMath::compare(m_number, other->m_number);
    }
    if (a == kNumber && b == kEmpty) {
        return emptiesLast ? -1 : xlsMath::compare(m_number, 0);
    }
    if (a == kText && b == kText) {
        return m_text != nullptr ? Sign(m_text->compare(other->m_text, ignoreCase)) : 0;
    }
    if (a == kText && b == kEmpty) {
        return emptiesLast ? -1 : (textEmpty(this) ? 0 : 1);
    }
    if (a == b && (a == kLogical || a == kError)) {
        return Sign(m_number - other->m_number);
    }
    if (a == kEmpty && b == kNumber) {
        return emptiesLast ? 1 : xlsMath::compare(0, other->m_number);
    }
    if (a == kEmpty && b == kText) {
        return emptiesLast ? 1 : (textEmpty(other) ? 0 : -1);
    }
    if (emptiesLast && (a == kEmpty || b == kEmpty)) {
        return a == b ? 0 : (a == kEmpty ? 1 : -1);
    }
    return Sign(a - b);
}

bool xlsValue::equals(const xlsValue* other) const
{
    if (other == nullptr || other->m_type != m_type) {
        return false;
    }
    if (isText()) {
        int n = m_text != nullptr ? m_text->getLength() : 0;
        int m = other->m_text != nullptr ? other->m_text->getLength() : 0;
        return n == m && (n == 0 || m_text->equals(other->m_text));
    }
    return m_number == other->m_number;
}
