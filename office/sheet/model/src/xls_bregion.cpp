// Lists of cell ranges and their reference text.
#include "sheetmodel/xls_locale.h"

#include <memory>

#include "sheetmodel/xls_region.h"

namespace {

void AppendCell(xlsCharBuffer* out, int32_t row, int32_t col, bool absolute)
{
    char letters[8];
    int n = 0;
    for (int64_t c = static_cast<int64_t>(col) + 1; c > 0 && n < 7; c = (c - 1) / 26) {
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    }
    if (absolute) {
        out->append('$');
    }
    for (int i = n - 1; i >= 0; --i) {
        out->append(letters[i]);
    }
    if (absolute) {
        out->append('$');
    }
    out->append(static_cast<double>(row) + 1);
}

}  // namespace

xlsBRegion::xlsBRegion(const xlsBRegion& other) : xlsBaseObj(other), xlsParseConstants(other)
{
    add(other.getNrRanges(), other.m_ranges);
}

xlsBRegion::~xlsBRegion() { clear(); }

void xlsBRegion::clear()
{
    for (uint32_t i = 0; i < m_ranges.count(); ++i) {
        delete m_ranges[i];
    }
    m_ranges.resize(0);
}

xlsTRange* xlsBRegion::getRange(int i) const { return i >= 0 && i < getNrRanges() ? m_ranges[i] : nullptr; }

void xlsBRegion::copy(const xlsBRegion* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    clear();
    m_sheet = other->m_sheet;
    add(other->getNrRanges(), other->m_ranges);
}

void xlsBRegion::add(int n, const BArray<xlsTRange*>& ranges)
{
    for (int i = 0; i < n && i < static_cast<int>(ranges.count()); ++i) {
        if (ranges[i] != nullptr) {
            xlsTRange* range = grow();
            if (range != nullptr) {
                *range = *ranges[i];
            }
        }
    }
}

xlsTRange* xlsBRegion::grow()
{
    // Held here until the list takes it: a refusal answered with null or unwinding frees it.
    auto range = std::make_unique<xlsTRange>();
    if (m_ranges.Add(range.get()) == nullptr) {
        return nullptr;
    }
    return range.release();
}

void xlsBRegion::set(xlsSheet* sheet, int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    if (getNrRanges() != 1) {
        clear();
        grow();
    }
    m_sheet = sheet;
    if (xlsTRange* range = getRange(0)) {
        range->set(row1, col1, row2, col2);
    }
}

namespace {

// The first range's count plus that of each later range whose bounds differ from every
// earlier one's; `first` and `last` pick the rows or the columns.
template <class Bounds>
int DistinctCount(const BArray<xlsTRange*>& ranges, Bounds bounds)
{
    int total = 0;
    for (uint32_t i = 0; i < ranges.count(); ++i) {
        auto [first, last] = bounds(*ranges[i]);
        bool seen = false;
        for (uint32_t k = 0; k < i && !seen; ++k) {
            seen = bounds(*ranges[k]) == std::make_pair(first, last);
        }
        total += seen ? 0 : last - first + 1;
    }
    return total;
}

}  // namespace

int xlsBRegion::getColCount() const
{
    return DistinctCount(m_ranges, [](const xlsTRange& r) { return std::make_pair(r.getCol1(), r.getCol2()); });
}

int xlsBRegion::getRowCount() const
{
    return DistinctCount(m_ranges, [](const xlsTRange& r) { return std::make_pair(r.getRow1(), r.getRow2()); });
}

void xlsBRegion::rangesToText(int n, const BArray<xlsTRange*>& ranges, xlsCharBuffer* out, bool absolute, xlsSheet*,
                              int localSeparator)
{
    BChar separator(',');
    if (localSeparator != 0) {
        BChar list = xlsLocalInfo::getLocalInfo()->getListSeparator();
        separator = list.unicode > 0xFF ? BChar(0) : list;
    }
    out->clear();
    for (int i = 0; i < n && i < static_cast<int>(ranges.count()); ++i) {
        const xlsTRange* range = ranges[i];
        if (range == nullptr) {
            continue;
        }
        if (out->getLength() > 0) {
            out->append(separator);
        }
        AppendCell(out, range->getRow1(), range->getCol1(), absolute);
        if (!range->isSingleCell()) {
            out->append(':');
            AppendCell(out, range->getRow2(), range->getCol2(), absolute);
        }
    }
}

BString xlsBRegion::toString() const
{
    xlsCharBuffer text;
    rangesToText(getNrRanges(), m_ranges, &text, false, nullptr, 1);
    return text.toString();
}

xlsCharBuffer* xlsBRegion::rangesToText(int localSeparator) const
{
    auto* text = new xlsCharBuffer;
    rangesToText(getNrRanges(), m_ranges, text, false, nullptr, localSeparator);
    return text;
}
