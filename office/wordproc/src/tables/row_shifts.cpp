// The rows below a fitted row moved once per settling: see row_shifts.h.
#include "wordproc/tables/row_shifts.h"

#include <exception>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/expand_cell.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace {

// Whether every cell of the row has a frame and all of them span the same band, below `above`.
bool IsPlainBand(const CCellList* row, int32_t above, int32_t& top, int32_t& bottom)
{
    const CBCell* first = row->getFirstCell();
    if (first == nullptr || first->m_pFrame == nullptr) {
        return false;
    }
    top = first->m_pFrame->m_rcFrame.top;
    bottom = first->m_pFrame->m_rcFrame.bottom;
    if (bottom <= top || top < above) {
        return false;
    }
    for (const CBCell* cell = first; cell != nullptr; cell = cell->m_pNext) {
        const CFrame* frame = cell->m_pFrame;
        if (frame == nullptr || cell->m_pRow != row || frame->m_rcFrame.top != top ||
            frame->m_rcFrame.bottom != bottom) {
            return false;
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
    std::vector<CCellList*> rows;
    int32_t above = INT32_MIN;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        int32_t top = 0;
        int32_t bottom = 0;
        if (!IsPlainBand(row, above, top, bottom)) {
            return nullptr;
        }
        above = bottom;
        rows.push_back(row);
    }
    if (rows.size() < 2) {
        return nullptr;
    }
    return std::make_unique<CRowShifts>(doc, table, std::move(rows));
}

CRowShifts::CRowShifts(FennikDoc* doc, CBTable* table, std::vector<CCellList*> rows)
    : m_pDoc(doc),
      m_pTable(table),
      m_rows(std::move(rows)),
      m_joined(m_rows.size()),
      m_firstMoving(static_cast<int>(m_rows.size()))
{
    m_index.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_index.emplace(m_rows[i], static_cast<int>(i));
    }
}

CRowShifts::~CRowShifts() = default;

int CRowShifts::indexOf(const CCellList* row) const
{
    const auto found = m_index.find(row);
    return found != m_index.end() ? found->second : -1;
}

void CRowShifts::place(int row, bool layOut)
{
    Joined& joined = m_joined[static_cast<size_t>(row)];
    if (joined.shifts == m_shifts) {
        return;
    }
    const auto owed = static_cast<int32_t>(m_total - joined.total);
    joined = Joined{m_total, m_shifts};
    for (CBCell* cell = m_rows[static_cast<size_t>(row)]->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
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

void CRowShifts::prepareFit(int row)
{
    const int rows = static_cast<int>(m_rows.size());
    if (row < 0 || row >= rows) {
        return;
    }
    if (row >= m_firstMoving) {
        // Rows above the fitted one and the fitted one itself stop moving with its shifts.
        for (int i = m_firstMoving; i <= row; ++i) {
            place(i, true);
        }
    } else {
        for (int i = row + 1; i < m_firstMoving; ++i) {
            m_joined[static_cast<size_t>(i)] = Joined{m_total, m_shifts};
        }
    }
    m_firstMoving = row + 1;
    if (row + 1 < rows) {
        place(row + 1, true);
    }
}

void CRowShifts::shiftRowsBelow(int row, int32_t distance)
{
    if (m_firstMoving != row + 1) {
        prepareFit(row);
    }
    m_total += distance;
    ++m_shifts;
}

int32_t CRowShifts::lastRowBottom() const
{
    const size_t last = m_rows.size() - 1;
    const int32_t bottom = m_rows[last]->getFirstCell()->m_pFrame->m_rcFrame.bottom;
    if (static_cast<int>(last) < m_firstMoving || m_joined[last].shifts == m_shifts) {
        return bottom;
    }
    return bottom + static_cast<int32_t>(m_total - m_joined[last].total);
}

void CRowShifts::settle(bool layOut)
{
    for (int i = m_firstMoving; i < static_cast<int>(m_rows.size()); ++i) {
        place(i, layOut);
    }
    m_firstMoving = static_cast<int>(m_rows.size());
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
