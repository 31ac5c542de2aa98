#include <algorithm>
#include <cstdint>
#include <iterator>

#include "sheetformula/xls_cal_value.h"
#include "sheetmodel/xls_sheet.h"

namespace {

bool runsDown(const xlsTRange& range) { return range.getNrRows() >= range.getNrCols(); }

// The flag of a fetched point that tells a chart its row or column is hidden.
constexpr int kHiddenPointFlag = 1;

// A sheet's cell as a point, marked hidden with its row or column; null where none is.
xlsValue* liveCell(xlsSheet* sheet, int row, int col)
{
    xlsCell* cell = sheet != nullptr ? sheet->getCell(row, col) : nullptr;
    if (cell != nullptr)
        cell->setFlag(kHiddenPointFlag, sheet->isRowHidden(row) || sheet->isColHidden(col));
    return cell;
}

}  // namespace

int xlsCalValue::existingLength(const xlsTRange& range) const
{
    if (m_sheet == nullptr || range.getRow1() < 0 || range.getCol1() < 0)
        return 0;
    if (runsDown(range)) {
        int last = std::min(range.getRow2(), m_sheet->getSize() - 1);
        return std::max(0, last - range.getRow1() + 1);
    }
    // The points lie in the range's first row only, so that row alone bounds them: measuring
    // every row of a block would cost the block's height on each point fetched.
    const int lastCol = m_sheet->getLastColForRow(range.getRow1());
    return std::max(0, std::min(range.getCol2(), lastCol) - range.getCol1() + 1);
}

bool xlsCalValue::pointPosition(const xlsTRange& range, int index, int* row, int* col) const
{
    if (index < 0 || index >= existingLength(range))
        return false;
    *row = runsDown(range) ? range.getRow1() + index : range.getRow1();
    *col = runsDown(range) ? range.getCol1() : range.getCol1() + index;
    return true;
}

int xlsCalValue::getDataPointCount() const
{
    if (readsCache())
        return getCachedCount();
    switch (m_kind) {
        case kCell: return 1;
        case kRange: return existingLength(m_range);
        case kRegion: {
            int count = 0;
            for (const xlsTRange& range : m_region)
                count += existingLength(range);
            return count;
        }
        case kArray: return m_array != nullptr ? std::max(m_array->getRowCount(), m_array->getColCount()) : 0;
        default: return hasCachedArray() ? getCachedCount() : 1;
    }
}

int xlsCalValue::getNamedPointCount() const
{
    auto named = [](const xlsTRange& range) {
        return std::max(0, runsDown(range) ? range.getNrRows() : range.getNrCols());
    };
    switch (m_kind) {
        case kRange: return named(m_range);
        case kRegion: {
            int64_t count = 0;
            for (const xlsTRange& range : m_region)
                count += named(range);
            return static_cast<int>(std::min<int64_t>(count, INT32_MAX));
        }
        default: return getDataPointCount();
    }
}

xlsValue* xlsCalValue::getDataPoint(int index)
{
    if (index < 0)
        return nullptr;
    if (readsCache())
        return getCachedValue(index);
    int row = 0, col = 0;
    switch (m_kind) {
        case kCell: return index == 0 ? liveCell(m_sheet, m_range.getRow1(), m_range.getCol1()) : nullptr;
        case kRange: return pointPosition(m_range, index, &row, &col) ? liveCell(m_sheet, row, col) : nullptr;
        case kRegion:
            for (const xlsTRange& range : m_region) {
                int length = existingLength(range);
                if (index < length)
                    return pointPosition(range, index, &row, &col) ? liveCell(m_sheet, row, col) : nullptr;
                index -= length;
            }
            return nullptr;
        case kArray:
            if (m_array == nullptr)
                return nullptr;
            return m_array->getRowCount() >= m_array->getColCount() ? m_array->getValue(index, 0)
                                                                    : m_array->getValue(0, index);
        default:
            if (hasCachedArray())
                return getCachedValue(index);
            return index == 0 ? this : nullptr;
    }
}

int xlsCalValue::getRowCount() const
{
    if (m_kind == kArray && m_array != nullptr)
        return m_array->getRowCount();
    return m_kind == kCell || m_kind == kRange ? m_range.getNrRows() : 1;
}

int xlsCalValue::getColCount() const
{
    if (m_kind == kArray && m_array != nullptr)
        return m_array->getColCount();
    return m_kind == kCell || m_kind == kRange ? m_range.getNrCols() : 1;
}

void xlsCalValue::getRange(int& row1, int& col1, int& row2, int& col2) const
{
    row1 = m_range.getRow1();
    col1 = m_range.getCol1();
    row2 = m_range.getRow2();
    col2 = m_range.getCol2();
}

void xlsCalValue::retireCache()
{
    std::move(m_cached.begin(), m_cached.end(), std::back_inserter(m_retired));
    m_cached.clear();
}

void xlsCalValue::setCachedArray(std::vector<std::unique_ptr<xlsValue>> values, bool texts)
{
    retireCache();
    m_cached = std::move(values);
    m_cachedText = texts;
}

xlsValue* xlsCalValue::getCachedValue(int index) const
{
    return index >= 0 && index < getCachedCount() ? m_cached[index].get() : nullptr;
}

void xlsCalValue::clearCachedArray()
{
    retireCache();
    m_cachedText = false;
}

xlsValue* xlsCalValue::handOut(int point, std::unique_ptr<xlsValue> value)
{
    std::unique_ptr<xlsValue>& slot = m_handedOut[point];
    slot = std::move(value);
    return slot.get();
}

void xlsCalValue::copy(const xlsCalValue* other)
{
    copyFrom(other);
    retireCache();
    for (const auto& value : other->m_cached) {
        auto copied = std::make_unique<xlsValue>();
        copied->TqCopy(value.get());
        m_cached.push_back(std::move(copied));
    }
    m_cachedText = other->m_cachedText;
    m_external = other->m_external;
    m_externalBook = other->m_externalBook;
    m_externalSheet = other->m_externalSheet;
}

void xlsCalValue::setExternalSource(const BString& book, const BString& sheet)
{
    m_external = true;
    m_externalBook = book;
    m_externalSheet = sheet;
}

void xlsCalValue::clearExternalSource()
{
    m_external = false;
    m_externalBook = BString();
    m_externalSheet = BString();
}

// The cells of another book's range are not this book's: its points are only the cached ones.
bool xlsCalValue::readsCache() const { return (m_useCached && hasCachedArray()) || m_external; }
