// The rows below a fitted row moved once per settling: see row_shifts.h.
#include "wordproc/tables/row_shifts.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/expand_cell.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace {

// The lines the row's own cells stand between, all of them framed and below `above`; false
// when one is not.
bool RowSpan(const CCellList* row, int32_t above, int32_t& top, int32_t& bottom, CFrame*& deepest)
{
    const CBCell* first = row->getFirstCell();
    if (first == nullptr) {
        return false;
    }
    top = INT32_MAX;
    bottom = INT32_MIN;
    for (const CBCell* cell = first; cell != nullptr; cell = cell->m_pNext) {
        CFrame* frame = cell->m_pFrame;
        if (frame == nullptr || cell->m_pRow != row || frame->m_rcFrame.bottom <= frame->m_rcFrame.top ||
            frame->m_rcFrame.top < above) {
            return false;
        }
        top = std::min(top, frame->m_rcFrame.top);
        if (frame->m_rcFrame.bottom > bottom) {
            bottom = frame->m_rcFrame.bottom;
            deepest = frame;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<CRowShifts> CRowShifts::forTable(FennikDoc* doc, CBTable* table)
{
    if (doc == nullptr || table == nullptr) {
        return nullptr;
    }
    // A band ends where no cell of it reaches below the next row's top; no row reaches above
    // the bands before its own.
    std::vector<Band> bands;
    int32_t reach = INT32_MIN;
    int32_t above = INT32_MIN;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        int32_t top = 0;
        int32_t bottom = 0;
        CFrame* deepest = nullptr;
        if (!RowSpan(row, above, top, bottom, deepest)) {
            return nullptr;
        }
        if (bands.empty() || top >= reach) {
            if (!bands.empty()) {
                bands.back().end = row;
                above = reach;
            }
            bands.push_back(Band{row, nullptr, deepest});
            reach = bottom;
        } else if (bottom > reach) {
            bands.back().bottom = deepest;
            reach = bottom;
        }
    }
    if (bands.size() < 2) {
        return nullptr;
    }
    return std::make_unique<CRowShifts>(doc, table, std::move(bands));
}

CRowShifts::CRowShifts(FennikDoc* doc, CBTable* table, std::vector<Band> bands)
    : m_pDoc(doc),
      m_pTable(table),
      m_bands(std::move(bands)),
      m_joined(m_bands.size()),
      m_firstMoving(static_cast<int>(m_bands.size()))
{
    for (size_t i = 0; i < m_bands.size(); ++i) {
        for (CCellList* row = m_bands[i].first; row != m_bands[i].end; row = row->getNext()) {
            m_index.emplace(row, static_cast<int>(i));
        }
    }
}

CRowShifts::~CRowShifts() = default;

int CRowShifts::indexOf(const CCellList* row) const
{
    const auto found = m_index.find(row);
    return found != m_index.end() ? found->second : -1;
}

bool CRowShifts::isPlainRow(int index) const
{
    const Band& b = band(index);
    if (b.first->getNext() != b.end) {
        return false;
    }
    const BRect& line = b.bottom->m_rcFrame;
    for (const CBCell* cell = b.first->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        if (cell->m_pFrame->m_rcFrame.top != line.top || cell->m_pFrame->m_rcFrame.bottom != line.bottom) {
            return false;
        }
    }
    return true;
}

void CRowShifts::place(int index, bool layOut)
{
    Joined& joined = m_joined[static_cast<size_t>(index)];
    if (joined.shifts == m_shifts) {
        return;
    }
    const auto owed = static_cast<int32_t>(m_total - joined.total);
    joined = Joined{m_total, m_shifts};
    const Band& b = band(index);
    for (CCellList* row = b.first; row != b.end; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            CFrame* frame = cell->m_pFrame;
            frame->m_rcFrame.top += owed;
            frame->m_rcFrame.bottom += owed;
            ++m_pDoc->tableEngine.movedRowFrames;
            if (layOut) {
                CExpandCell::arrangeFrameOf(m_pDoc, frame, owed);
            } else {
                CExpandCell::translateContents(m_pDoc, frame, owed);
            }
        }
    }
}

void CRowShifts::prepareFit(int index)
{
    const int count = static_cast<int>(m_bands.size());
    if (index < 0 || index >= count) {
        return;
    }
    if (index >= m_firstMoving) {
        // Bands above the fitted one and the fitted one itself stop moving with its shifts.
        for (int i = m_firstMoving; i <= index; ++i) {
            place(i, true);
        }
    } else {
        for (int i = index + 1; i < m_firstMoving; ++i) {
            m_joined[static_cast<size_t>(i)] = Joined{m_total, m_shifts};
        }
    }
    m_firstMoving = index + 1;
    if (index + 1 < count) {
        place(index + 1, true);
    }
}

void CRowShifts::shiftRowsBelow(int index, int32_t distance)
{
    if (m_firstMoving != index + 1) {
        prepareFit(index);
    }
    m_total += distance;
    ++m_shifts;
}

int32_t CRowShifts::lastRowBottom() const
{
    const size_t last = m_bands.size() - 1;
    const int32_t bottom = m_bands[last].bottom->m_rcFrame.bottom;
    if (static_cast<int>(last) < m_firstMoving || m_joined[last].shifts == m_shifts) {
        return bottom;
    }
    return bottom + static_cast<int32_t>(m_total - m_joined[last].total);
}

void CRowShifts::settle(bool layOut)
{
    for (int i = m_firstMoving; i < static_cast<int>(m_bands.size()); ++i) {
        place(i, layOut);
    }
    m_firstMoving = static_cast<int>(m_bands.size());
}

CRowShiftScope::CRowShiftScope(FennikDoc* doc)
    : m_pDoc(doc), m_pOuter(doc != nullptr ? doc->tableEngine.rowShifts : nullptr)
{
    if (m_pDoc != nullptr) {
        m_pDoc->tableEngine.rowShifts = this;
    }
}

CRowShiftScope::~CRowShiftScope()
{
    if (m_pDoc == nullptr) {
        return;
    }
    // Unlinked first: a text laid out while the rows settle fits its tables on its own.
    m_pDoc->tableEngine.rowShifts = m_pOuter;
    // An unwinding stop lays out nothing: the cell it cut is fitted at the next settling.
    const bool layOut = std::uncaught_exceptions() == 0;
    for (auto& shifts : m_shifts) {
        shifts->settle(layOut);
    }
}

CRowShifts* CRowShiftScope::of(FennikDoc* doc, CBTable* table)
{
    CRowShiftScope* innermost = doc != nullptr ? doc->tableEngine.rowShifts : nullptr;
    if (innermost == nullptr || table == nullptr) {
        return nullptr;
    }
    for (const CRowShiftScope* scope = innermost; scope != nullptr; scope = scope->m_pOuter) {
        for (const auto& shifts : scope->m_shifts) {
            if (shifts->table() == table) {
                return shifts.get();
            }
        }
        for (const CBTable* refused : scope->m_refused) {
            if (refused == table) {
                return nullptr;
            }
        }
    }
    std::unique_ptr<CRowShifts> made = CRowShifts::forTable(doc, table);
    if (made == nullptr) {
        innermost->m_refused.push_back(table);
        return nullptr;
    }
    innermost->m_shifts.push_back(std::move(made));
    return innermost->m_shifts.back().get();
}
