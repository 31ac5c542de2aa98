// Deep copies of a table: for the clipboard and frame copies (texts, borders, fills) and
// for copied frame attributes (sizes, borders and a copy of each cell's frame).
#include "rt/engine_context.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// The rows of `source` copied into `table`; false when memory or a copy fails.
template <class CopyCell>
bool CopyEachRow(CBTable* table, const CBTable* source, CopyCell& copyCell, int refusedBefore)
{
    for (const CCellList* from = source->getFirstCellList(); from != nullptr; from = from->getNext()) {
        auto* row = new CCellList();
        if (row == nullptr) {
            return false;
        }
        table->addCellList(row);
        row->m_nMergedRowsBelow = from->m_nMergedRowsBelow;
        for (CBCell* cell = from->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            auto* copy = new CBCell(row);
            if (copy == nullptr) {
                return false;
            }
            row->insertAtTail(copy);
            if (copyCell(copy, cell) == 0 || (Tqcontext.fatalErrorPending != 0 && refusedBefore == 0)) {
                return false;
            }
        }
    }
    return true;
}

// A new table's skeleton of the source's rows and cells, each cell filled by `copyCell`;
// null when memory or a copy fails, nothing left behind.
template <class CopyCell>
CBTable* CopyRows(const CBTable* source, CopyCell copyCell)
{
    // A text copy that lost a refused request carries on short: the copy is refused whole.
    const int refusedBefore = Tqcontext.fatalErrorPending;
    auto* table = new CBTable();
    if (table == nullptr) {
        return nullptr;
    }
    try {
        if (!CopyEachRow(table, source, copyCell, refusedBefore)) {
            delete table;
            return nullptr;
        }
    } catch (...) {
        delete table;  // a stop of the engine unwinds the half-made copy
        throw;
    }
    return table;
}

// The frame takes the copy, freeing a table it held.
void Hold(CFrame* frame, CBTable* table)
{
    if (frame->m_nType == CFrame::kTable) {
        delete static_cast<CBTable*>(frame->m_pContent);
    }
    table->m_pFrame = frame;
    frame->m_pContent = table;
}

}  // namespace

CBTable* CTableProc::copyTable(FennikDoc* doc, CPage*, CFrame* newFrame, CFrame* sourceFrame, CBTable* source,
                               CDataTransfer* transfer)
{
    if (doc == nullptr || newFrame == nullptr || sourceFrame == nullptr || source == nullptr) {
        return nullptr;
    }
    CBTable* table = CopyRows(source, [&](CBCell* copy, CBCell* from) {
        return from->m_pFrame != nullptr
                   ? copy->copyData(from, true, false, true, true, false, true, &from->m_pFrame->m_rcFrame, transfer)
                   : 1;
    });
    if (table == nullptr) {
        return nullptr;
    }
    // A clipboard copy stands for the same table; any other is a table of its own.
    table->m_nTableID = transfer != nullptr ? source->m_nTableID : doc->tableEngine.createNewTableID();
    table->m_rcMax = source->m_rcMax;
    Hold(newFrame, table);
    return table;
}

int CTableProc::copyTable(CFrame* newFrame, CFrame* sourceFrame)
{
    const auto* source = sourceFrame != nullptr && sourceFrame->m_nType == CFrame::kTable
                             ? static_cast<const CBTable*>(sourceFrame->m_pContent)
                             : nullptr;
    if (newFrame == nullptr || source == nullptr) {
        return 0;
    }
    CBTable* table = CopyRows(source, [](CBCell* copy, CBCell* from) {
        copy->m_nHeight = from->m_nHeight;
        copy->m_pen = from->m_pen;
        if (from->m_pCrossLine != nullptr && copy->setCrossLine(*from->m_pCrossLine) == 0) {
            return 0;
        }
        if (from->m_pFrame == nullptr) {
            return 1;
        }
        CFrame* frame = CTextProc::copyFrame(from->m_pFrame);
        if (frame == nullptr) {
            return 0;
        }
        copy->setFrame(frame);
        return 1;
    });
    if (table == nullptr) {
        return 0;
    }
    table->m_nTableID = source->m_nTableID;
    table->m_rcMax = source->m_rcMax;
    Hold(newFrame, table);
    return 1;
}
