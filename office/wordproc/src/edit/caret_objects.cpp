// The caret into an object anchored in the text and out of it again: a table is entered at
// its first cell, a text frame at its first line; leaving puts the caret after the anchor.
#include "wordproc/cmd_engine.h"

#include "wordproc/app_config.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

bool HoldsText(const CFrame* frame)
{
    switch (frame->m_nType) {
        case CFrame::kBasic:
        case CFrame::kTextBox:
        case CFrame::kCell:
        case 18:
        case 19:
        case 20: return true;
        default: return false;
    }
}

// The anchor character after `index` belongs to a further piece of the same table.
bool NextPieceFollows(FennikDoc* doc, const CLine* line, int index, int32_t tableId)
{
    const CCharSet* next = line->getCharSet(index + 1);
    const CFrame* frame = next != nullptr && next->isAnchorLink() ? next->getFrame(doc) : nullptr;
    return frame != nullptr && frame->m_nType == CFrame::kTable && frame->m_pContent != nullptr &&
           static_cast<const CBTable*>(frame->m_pContent)->m_nTableID == tableId;
}

}  // namespace

int CCmdEngine::moveCaretToNextObj(CLine* line, int index, int)
{
    FennikDoc* doc = document;
    CFrame* holder = line != nullptr ? line->getFrame() : nullptr;
    if (doc == nullptr || holder == nullptr) {
        return 0;
    }
    const CCharSet* entry = line->getCharSet(index);
    CFrame* object = entry != nullptr && entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
    if (object != nullptr && object->isInline()) {
        if (object->m_nType == CFrame::kTable && object->m_pContent != nullptr) {
            if (g_pAppConfig != nullptr && g_pAppConfig->engine.caretEntersTables == 0) {
                return 0;
            }
            auto* table = static_cast<CBTable*>(object->m_pContent);
            if (doc->tableEngine.caretGotoCell(table->getFirstCell()) == 0) {
                return 0;
            }
        } else if (HoldsText(object) && object->getFirstLine() != nullptr) {
            caret.update(object->getFirstLine(), 0, CCaret::kCaret, 1, 0);
        } else {
            return 0;
        }
        caret.show();
        checkCaretPosition(caret.line, caret.column, 0, 0);
        return 1;
    }
    if (line != holder->getLastLine() || index < line->getCharNum() - 1) {
        return 0;
    }
    CFrame* leaving = holder;
    int32_t tableId = -1;
    if (holder->m_nType == CFrame::kCell) {
        const auto* cell = static_cast<const CBCell*>(holder->m_pCell);
        CBTable* last = cell != nullptr ? CTableProc::getLastTable(doc, cell->getTable()) : nullptr;
        const CCellList* lastRow = last != nullptr ? last->getLastCellList() : nullptr;
        if (lastRow == nullptr || lastRow->getLastCell() != cell) {
            return 0;
        }
        leaving = last->m_pFrame;
        tableId = last->m_nTableID;
    }
    CLocation at;
    if (leaving == nullptr || !leaving->isInline() ||
        CTextProc::getAnchorPositionInDoc(doc, leaving->anchorId(), at, CTextProc::kSearchDoc) == 0 ||
        at.line == nullptr) {
        return 0;
    }
    const CFrame* outer = at.line->getFrame();
    if (tableId >= 0 && outer != nullptr && outer->m_nType == CFrame::kBasic &&
        NextPieceFollows(doc, at.line, at.index, tableId)) {
        return 0;
    }
    if (outer != nullptr && outer->m_nType == CFrame::kCell && outer->m_pCell != nullptr) {
        CBTable* enclosing = static_cast<const CBCell*>(outer->m_pCell)->getTable();
        doc->tableEngine.setData(enclosing->m_nTableID, enclosing->m_pFrame);
    }
    caret.update(at.line, at.index + 1, CCaret::kCaret, 1, 0);
    caret.show();
    checkCaretPosition(caret.line, caret.column, 0, 0);
    return 1;
}
