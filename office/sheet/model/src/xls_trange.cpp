// Cell-range geometry.
#include "sheetmodel/xls_trange.h"

#include <algorithm>
#include <utility>

xlsTRange xlsTRange::m_subtractRanges[4];

void xlsTRange::copy(const xlsObj* source, xlsCopyInfo*)
{
    if (const auto* other = dynamic_cast<const xlsTRange*>(source)) {
        *this = *other;
    }
}

int xlsTRange::compare(const xlsObj* other) const
{
    const auto* range = dynamic_cast<const xlsTRange*>(other);
    return range != nullptr && equals(*range) ? 0 : 1;
}

bool xlsTRange::isInvalid() const
{
    return m_row1 < 0 || m_row2 < m_row1 || m_row2 > kLastRow || m_col1 < 0 || m_col2 < m_col1 || m_col2 > kLastCol;
}

void xlsTRange::constrain()
{
    m_row1 = std::clamp(m_row1, 0, kLastRow);
    m_row2 = std::clamp(m_row2, 0, kLastRow);
    m_col1 = std::clamp(m_col1, 0, kLastCol);
    m_col2 = std::clamp(m_col2, 0, kLastCol);
}

void xlsTRange::normalize()
{
    if (m_row2 < m_row1) {
        switchRows();
    }
    if (m_col2 < m_col1) {
        switchCols();
    }
}

void xlsTRange::switchRows() { std::swap(m_row1, m_row2); }

void xlsTRange::switchCols() { std::swap(m_col1, m_col2); }

bool xlsTRange::equals(const xlsTRange& other) const
{
    return m_row1 == other.m_row1 && m_row2 == other.m_row2 && m_col1 == other.m_col1 && m_col2 == other.m_col2;
}

bool xlsTRange::IsIntersect(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const
{
    // In 64 bits: the bounds come from callers and files, their differences may not fit.
    return int64_t{std::min(m_col2, col2)} - std::max(m_col1, col1) >= 0 &&
           int64_t{std::min(m_row2, row2)} - std::max(m_row1, row1) >= 0;
}

bool xlsTRange::IsIntersect(const xlsTRange& other) const
{
    return IsIntersect(other.m_row1, other.m_col1, other.m_row2, other.m_col2);
}

bool xlsTRange::intersect(const xlsTRange& a, const xlsTRange& b)
{
    set(std::max(a.m_row1, b.m_row1), std::max(a.m_col1, b.m_col1), std::min(a.m_row2, b.m_row2),
        std::min(a.m_col2, b.m_col2));
    return !isInvalid();
}

void xlsTRange::Union(const xlsTRange& a, const xlsTRange& b)
{
    set(std::min(a.m_row1, b.m_row1), std::min(a.m_col1, b.m_col1), std::max(a.m_row2, b.m_row2),
        std::max(a.m_col2, b.m_col2));
}

namespace {

xlsBaseArray* ArrayOf(const xlsTRange* ranges, int n)
{
    auto* array = new xlsBaseArray;
    for (int i = 0; i < n; ++i) {
        auto* range = new xlsTRange(ranges[i]);
        if (array->add(range) < 0) {
            delete range;
        }
    }
    return array;
}

}  // namespace

xlsBaseArray* xlsTRange::Union(const xlsTRange& other) const
{
    const xlsTRange& upper = m_row1 <= other.m_row1 ? *this : other;
    const xlsTRange& lower = &upper == this ? other : *this;
    xlsTRange overlap;
    if (!overlap.intersect(upper, lower)) {
        xlsTRange both[2] = {upper, lower};
        return ArrayOf(both, 2);
    }
    xlsTRange pieces[3];
    int n = 0;
    if (upper.m_row1 < overlap.m_row1) {
        pieces[n++].set(upper.m_row1, upper.m_col1, overlap.m_row1 - 1, upper.m_col2);
    }
    pieces[n++].set(overlap.m_row1, std::min(upper.m_col1, lower.m_col1), overlap.m_row2,
                    std::max(upper.m_col2, lower.m_col2));
    if (upper.m_row2 > overlap.m_row2) {
        pieces[n++].set(overlap.m_row2 + 1, upper.m_col1, upper.m_row2, upper.m_col2);
    } else if (lower.m_row2 > overlap.m_row2) {
        pieces[n++].set(overlap.m_row2 + 1, lower.m_col1, lower.m_row2, lower.m_col2);
    }
    return ArrayOf(pieces, n);
}

int xlsTRange::subtract(const xlsTRange& other, xlsTRange* out) const
{
    xlsTRange overlap;
    if (!overlap.intersect(*this, other)) {
        out[0] = *this;
        return 1;
    }
    int n = 0;
    if (m_row1 < overlap.m_row1) {
        out[n++].set(m_row1, m_col1, overlap.m_row1 - 1, m_col2);
    }
    if (m_col1 < overlap.m_col1) {
        out[n++].set(overlap.m_row1, m_col1, overlap.m_row2, overlap.m_col1 - 1);
    }
    if (overlap.m_col2 < m_col2) {
        out[n++].set(overlap.m_row1, overlap.m_col2 + 1, overlap.m_row2, m_col2);
    }
    if (overlap.m_row2 < m_row2) {
        out[n++].set(overlap.m_row2 + 1, m_col1, m_row2, m_col2);
    }
    return n;
}

xlsBaseArray* xlsTRange::subtract(const xlsTRange& other) const
{
    int n = subtract(other, m_subtractRanges);
    return ArrayOf(m_subtractRanges, n);
}

void xlsTRange::add(int32_t rows, int32_t cols)
{
    if (!isWholeCols()) {
        m_row1 += rows;
        m_row2 += rows;
    }
    if (!isWholeRows()) {
        m_col1 += cols;
        m_col2 += cols;
    }
}

void xlsTRange::offsetRows(int32_t first, int32_t last, int32_t delta)
{
    if (m_row1 == 0 && m_row2 == kLastRow) {
        return;
    }
    if (first <= m_row1 && m_row1 <= last) {
        m_row1 += delta;
    }
    if (first <= m_row2 && m_row2 <= last) {
        m_row2 += delta;
    }
}
