// Inserting rows and columns beside the marked cells or the caret's cell. Every new cell is
// made before the table changes, so a short heap leaves the table as it was.
#include <algorithm>
#include <vector>

#include "wordproc/caret.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "table_engine_ops.h"
#include "wordproc/tables/table_undo_records.h"

namespace {

// An empty copy of each source; false, with none left, when memory is short.
int CloneAll(const std::vector<CBCell*>& sources, std::vector<CBCell*>& clones)
{
    for (CBCell* source : sources) {
        CBCell* clone = table_ops::EmptyCopyOf(source);
        if (clone == nullptr) {
            table_ops::FreeCells(clones);
            return 0;
        }
        clones.push_back(clone);
    }
    return static_cast<int>(clones.size());
}

// The copies and rows an insert makes ahead; what the table did not take is freed with it.
struct InsertStock {
    std::vector<std::vector<CBCell*>> clones;
    std::vector<CCellList*> rows;
    InsertStock() = default;
    InsertStock(const InsertStock&) = delete;
    InsertStock& operator=(const InsertStock&) = delete;
    ~InsertStock()
    {
        for (auto& made : clones) {
            table_ops::FreeCells(made);
        }
        for (CCellList* row : rows) {
            delete row;
        }
    }
};

int LargestRow(const BVector<CFrameSet>& sets)
{
    int most = 0;
    for (uint32_t i = 0; i < sets.size(); ++i) {
        most = std::max(most, sets.at(i)->count());
    }
    return most;
}

}  // namespace

CBCell* CTableEngine::getInsertReferenceCell(int kind, int& rows, int& columns) const
{
    rows = columns = 1;
    if (cellMarkState == 0 || markFrameSets.size() == 0) {
        return getCellOfCaret();
    }
    const CFrameSet* first = markFrameSets.at(0);
    const CFrameSet* last = markFrameSets.at(markFrameSets.size() - 1);
    rows = static_cast<int>(markFrameSets.size());
    columns = LargestRow(markFrameSets);
    switch (kind) {
        case kInsertColumnsRight:
            return first->getLast() != nullptr ? table_ops::CellOf(first->getLast()->frame) : nullptr;
        case kInsertRowsBelow: return table_ops::CellOf(last->getFirstFrame());
        default: return table_ops::CellOf(first->getFirstFrame());
    }
}

int CTableEngine::insertCell(int kind, int count)
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr || curTable == nullptr || kind < kInsertColumnsLeft || kind > kInsertRowsBelow || count <= 0) {
        return 0;
    }
    joinPiecesForCommand();
    int markedRows = 1;
    int markedColumns = 1;
    CBCell* reference = getInsertReferenceCell(kind, markedRows, markedColumns);
    if (reference == nullptr || reference->getTable() == nullptr || reference->isSplitCell() ||
        (cellMarkState != 0 && hasSplitCellOfMarking(nullptr) != 0)) {
        return 0;
    }
    CBTable* table = reference->getTable();
    const bool columns = kind == kInsertColumnsLeft || kind == kInsertColumnsRight;
    const bool after = kind == kInsertColumnsRight || kind == kInsertRowsBelow;
    const int steps = count * (columns ? markedColumns : markedRows);
    // Every step copies the same cells: all copies (and rows) are made before anything moves.
    InsertStock stock;
    for (int k = 0; k < steps; ++k) {
        std::vector<CBCell*> sources;
        stock.clones.emplace_back();
        const int made = columns ? cloneColCells(reference, after ? 1 : 0, sources, stock.clones.back())
                                 : cloneRowCellList(reference, after, sources, stock.clones.back());
        if (made == 0) {
            return 0;
        }
        stock.rows.push_back(columns ? nullptr : new CCellList());
        if (!columns && stock.rows.back() == nullptr) {
            return 0;
        }
    }
    CUndoAddCell* record = table_ops::BeginInsertCellsUndo(doc, kind, cellMarkState != 0 ? 1 : 0);
    forgetMarking();
    std::vector<CBCell*> inserted;
    const BRect before = table->getTableRect();
    int done = 0;
    for (; done < steps; ++done) {
        std::vector<CBCell*>& clones = stock.clones[static_cast<size_t>(done)];
        const int made = columns ? insertColumn(reference, after, clones, inserted)
                                 : insertRow(reference, after, clones, stock.rows[static_cast<size_t>(done)], inserted);
        if (made == 0) {
            break;
        }
    }
    if (columns && done > 0) {
        resetInsertColCellPos(table, before, nullptr);
        adjustVerticalRedrawTable(1, 0);  // columns narrowed to keep the table in its column
    }
    finishStructuralChange(table);
    markNewCells(inserted);
    if (record != nullptr) {
        record->makeAddInfo(this, inserted);
    }
    table_ops::EndStructureUndo(doc, kUndoInsertCells, record);
    updateResizeHandle(table);
    return done == steps ? 1 : 0;
}

void CTableEngine::collectColSources(CBCell* reference, bool rightSide, std::vector<CBCell*>& sources) const
{
    CBTable* table = reference->getTable();
    const int32_t x = rightSide ? reference->right() : reference->left();
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            const bool covers =
                rightSide ? cell->left() < x && x <= cell->right() : cell->left() <= x && x < cell->right();
            if (covers) {
                sources.push_back(cell);
                break;
            }
        }
    }
}

int CTableEngine::cloneColCells(CBCell* reference, int rightSide, std::vector<CBCell*>& sources,
                                std::vector<CBCell*>& clones)
{
    collectColSources(reference, rightSide != 0, sources);
    return CloneAll(sources, clones);
}

int CTableEngine::insertColumn(CBCell* reference, bool rightSide, std::vector<CBCell*>& clones,
                               std::vector<CBCell*>& inserted)
{
    FennikDoc* doc = getDocument();
    CBTable* table = reference->getTable();
    std::vector<CBCell*> sources;
    collectColSources(reference, rightSide, sources);
    if (sources.empty() || sources.size() != clones.size()) {
        return 0;
    }
    int32_t width = table_ops::WidthOf(reference);
    for (const CBCell* source : sources) {
        width = std::min(width, table_ops::WidthOf(source));
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        CBCell* source = sources[i];
        const int32_t at = rightSide ? source->right() : source->left();
        // Cells of the rows the source spans that start at or right of the new cell move over.
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            const int32_t top = row->getMostTopPos();
            if (top < source->top() || top >= source->bottom()) {
                continue;
            }
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (cell->left() >= at) {
                    table_ops::MoveCell(doc, cell, width, 0);
                }
            }
        }
        CBCell* clone = clones[i];
        clone->m_pFrame->m_rcFrame = BRect(at, source->top(), at + width, source->bottom());
        if (rightSide) {
            source->insertAfter(clone);
        } else {
            source->insertBefore(clone);
        }
        clone->m_nHeight = source->m_nHeight;
        inserted.push_back(clone);
    }
    clones.clear();  // the table's now
    table->m_pFrame->m_rcFrame.right += width;
    return 1;
}

void CTableEngine::resetInsertColCellPos(CBTable* table, const BRect& before, BObject*)
{
    const CFrame* container =
        table != nullptr && table->m_pFrame != nullptr && table->m_pFrame->m_pAnchorLine != nullptr
            ? table->m_pFrame->m_pAnchorLine->getFrame()
            : nullptr;
    if (container == nullptr) {
        return;  // a free table simply stays wider
    }
    const int32_t room = table_ops::WidthOf(container) - container->m_rcInner.left - container->m_rcInner.right;
    const int32_t former = table_ops::WidthOf(before);
    BRect& frame = table->m_pFrame->m_rcFrame;
    const int32_t now = table_ops::WidthOf(frame);
    if (former > room || now < room || now <= 0) {
        return;
    }
    const int32_t left = frame.left;
    const int32_t right = frame.right;
    auto scaled = [&](int32_t x) {
        if (x == right) {
            return left + former;
        }
        const int64_t offset = static_cast<int64_t>(x - left) * former;
        return left + static_cast<int32_t>((offset + now / 2) / now);
    };
    table_ops::ForEachCell(table, [&](CBCell* cell) {
        cell->setLeft(scaled(cell->left()));
        cell->setRight(scaled(cell->right()));
        queueArrangeCell(cell);
    });
    frame.right = left + former;
}

void CTableEngine::collectRowSources(CBCell* reference, bool below, std::vector<CBCell*>& sources) const
{
    CBTable* table = reference->getTable();
    const BRect rect = table->getTableRect();
    const int32_t line = below ? reference->bottom() : reference->top();
    // Along the line's upper side for rows below, its lower side for rows above.
    const int32_t y = below ? line - 1 : line;
    for (int32_t x = rect.left; x < rect.right;) {
        CBCell* cell = table->getCellOfPoint(x, y);
        if (cell == nullptr || cell->right() <= x) {
            break;
        }
        sources.push_back(cell);
        x = cell->right();
    }
}

int CTableEngine::cloneRowCellList(CBCell* reference, bool below, std::vector<CBCell*>& sources,
                                   std::vector<CBCell*>& clones)
{
    collectRowSources(reference, below, sources);
    return CloneAll(sources, clones);
}

int CTableEngine::insertRow(CBCell* reference, bool below, std::vector<CBCell*>& clones, CCellList*& row,
                            std::vector<CBCell*>& inserted)
{
    FennikDoc* doc = getDocument();
    CBTable* table = reference->getTable();
    std::vector<CBCell*> sources;
    collectRowSources(reference, below, sources);
    if (sources.empty() || sources.size() != clones.size() || row == nullptr) {
        return 0;
    }
    const int32_t line = below ? reference->bottom() : reference->top();
    int32_t height = table_ops::HeightOf(sources.front());
    for (const CBCell* source : sources) {
        height = std::max<int32_t>(1, std::min(height, table_ops::HeightOf(source)));
    }
    // The rows from the line down move, cells crossing it grow.
    CCellList* after = nullptr;
    for (CCellList* r = table->getFirstCellList(); r != nullptr; r = r->getNext()) {
        if (r->getMostTopPos() < line) {
            after = r;
        }
        for (CBCell* cell = r->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->top() >= line) {
                table_ops::MoveCell(doc, cell, 0, height);
            } else if (cell->bottom() > line) {
                cell->setBottom(cell->bottom() + height);
                queueArrangeCell(cell);
            }
        }
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        CBCell* source = sources[i];
        if (source->top() < line && source->bottom() > line) {
            delete clones[i];  // the spanning cell grew instead
            continue;
        }
        CBCell* clone = clones[i];
        clone->m_pFrame->m_rcFrame = BRect(source->left(), line, source->right(), line + height);
        clone->m_nHeight = height;
        row->insertAtTail(clone);
        inserted.push_back(clone);
    }
    clones.clear();  // the table's now, or freed
    if (row->getFirstCell() != nullptr) {
        if (after == nullptr) {
            table->getFirstCellList()->insertBefore(row);
        } else {
            after->insertAfter(row);
        }
        row = nullptr;  // the table's now
    }
    table->m_pFrame->m_rcFrame.bottom += height;
    return 1;
}
