// Two-dimensional value arrays, and the criteria test of the counting and database
// functions.
#include <algorithm>
#include <iterator>

#include "sheetmodel/xls_value.h"

xlsValueArray::~xlsValueArray()
{
    for (uint32_t r = 0; r < m_values.count(); ++r) {
        BArray<xlsValue*>* row = m_values[r];
        for (uint32_t c = 0; row != nullptr && c < row->count(); ++c) {
            delete (*row)[c];
        }
        delete row;
    }
}

namespace {

// The values a row holds before its empty last slots.
uint32_t FilledCount(const BArray<xlsValue*>& row)
{
    uint32_t n = row.count();
    while (n > 0 && row[n - 1] == nullptr) {
        --n;
    }
    return n;
}

}  // namespace

void xlsValueArray::setSize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // When memory runs out the array keeps only the rows it could fill: callers see fewer
    // rows than they asked for, and no value is lost on the way.
    if (static_cast<int>(m_values.count()) < rows && m_values.resize(static_cast<uint32_t>(rows)) == 0) {
        rows = static_cast<int>(m_values.count());
    }
    for (int r = 0; r < rows; ++r) {
        BArray<xlsValue*>*& row = m_values[r];
        if (row == nullptr) {
            row = new BArray<xlsValue*>;
        }
        // The row is sized once rather than a value at a time, a new one with its record in
        // one block: a large area reference in a formula makes thousands of rows, or rows of
        // thousands of values, at each evaluation.
        const uint32_t filled = FilledCount(*row);
        if (static_cast<int>(row->count()) < cols && row->resizeInOneBlock(static_cast<uint32_t>(cols)) == 0) {
            rows = r;
            break;
        }
        // A pool run dry raises from new and unwinds past here, leaving the row's last slots
        // empty; the next sizing fills them.
        for (auto c = filled; c < row->count(); ++c) {
            (*row)[c] = new xlsValue;
        }
    }
    m_rows = std::min(rows, static_cast<int>(m_values.count()));
    m_cols = cols;
}

xlsValue* xlsValueArray::getValue(int row, int col) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols) {
        return nullptr;
    }
    BArray<xlsValue*>* values = m_values[row];
    return values != nullptr && col < static_cast<int>(values->count()) ? (*values)[col] : nullptr;
}

const BArray<xlsValue*>* xlsValueArray::getRow(int row) const
{
    return row >= 0 && row < m_rows ? m_values[row] : nullptr;
}

bool xlsValueArray::equals(const xlsValueArray* other) const
{
    if (other == nullptr || other->m_rows != m_rows || other->m_cols != m_cols) {
        return false;
    }
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            const xlsValue* a = getValue(r, c);
            const xlsValue* b = other->getValue(r, c);
            if (a == nullptr || b == nullptr || !a->equals(b)) {
                return false;
            }
        }
    }
    return true;
}

void xlsValueArray::copy(const xlsValueArray* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    setSize(other->m_rows, other->m_cols);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (xlsValue* mine = getValue(r, c)) {
                mine->TqCopy(other->getValue(r, c));
            }
        }
    }
}

namespace {

// The operators in the order they are tried, the two-character ones first.
const char* const m_criteriaOps[] = {"<=", ">=", "<>", "<", "=", ">"};

}  // namespace

void xlsValueCriteria::init(xlsCalcGroup* group, const xlsValue* value)
{
    m_operator = kEqual;
    if (value == nullptr || !value->isText()) {
        m_criterion.TqCopy(value != nullptr ? value : xlsValue::m_zero);
        if (value == nullptr) {
            m_criterion.setEmpty();
        }
        return;
    }
    const xlsCharBuffer* text = value->getTextBuffer();
    int at = 0;
    for (int op = 0; op < static_cast<int>(std::size(m_criteriaOps)); ++op) {
        const char* token = m_criteriaOps[op];
        int n = token[1] == '\0' ? 1 : 2;
        bool match = text != nullptr && text->getLength() >= n;
        for (int i = 0; match && i < n; ++i) {
            match = text->charAt(i) == BChar(static_cast<uint8_t>(token[i]));
        }
        if (match) {
            m_operator = static_cast<int16_t>(op);
            at = n;
            break;
        }
    }
    xlsCharBuffer rest;
    if (text != nullptr) {
        rest.append(text->getUnits(), at, text->getLength() - at);
    }
    if (rest.getLength() == 0) {
        if (m_criterion.getTextBuffer() != nullptr) {
            m_criterion.makeEmptyText(0);
        } else {
            m_criterion.setEmpty();
        }
    } else if (!m_criterion.stringToNumber(group, &rest, nullptr)) {
        m_criterion.setValue(&rest);
    }
}

bool xlsValueCriteria::meetsCriteria(const xlsValue* value, bool strict) const
{
    if (value == nullptr || value->isEmpty()) {
        return false;
    }
    if (value->getType() != m_criterion.getType()) {
        if (m_operator != kNotEqual) {
            return false;
        }
        return !strict || (m_criterion.isNumber() && value->isText());
    }
    int r = value->compare(&m_criterion);
    switch (m_operator) {
        case kLessEqual: return r <= 0;
        case kGreaterEqual: return r >= 0;
        case kNotEqual: return r != 0;
        case kLess: return r < 0;
        case kGreater: return r > 0;
        default: return r == 0;
    }
}

void xlsValueCriteria::clear()
{
    m_operator = kEqual;
    m_criterion.clear();
}
