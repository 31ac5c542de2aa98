// The anchors of table pieces in the text: a continuation anchored after its piece, and a
// piece's anchor taken out once its rows are gone.
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kAnchorPageInPlace = 7;

CBTable* TableOfFrame(CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
}

CFrame* AnchoredTableFrame(FennikDoc* doc, const CCharSet* entry)
{
    CFrame* frame = entry != nullptr && entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
    return TableOfFrame(frame) != nullptr ? frame : nullptr;
}

// The engine must never hold a piece about to be freed: it follows the replacement (of the
// same table), else the piece before, else lets go.
CBTable* Successor(FennikDoc* doc, CBTable* piece, CBTable* replacement)
{
    if (replacement != nullptr && replacement != piece && replacement->m_nTableID == piece->m_nTableID) {
        return replacement;
    }
    return CBTable::getLinked(doc, piece, true);
}

void RetargetEngineReferences(FennikDoc* doc, CBTable* piece, CBTable* successor)
{
    CTableEngine& engine = doc->tableEngine;
    for (CBTable** held : {&engine.curTable, &engine.markFirstTable, &engine.markLastTable}) {
        if (*held == piece) {
            *held = successor;
        }
    }
    if (engine.curTable == nullptr && successor == nullptr && engine.curTableId == piece->m_nTableID) {
        engine.curTableId = -1;
    }
}

// The piece's cells go with its frame: the engine lets go of them.
void ForgetCellsOf(FennikDoc* doc, CBTable* piece)
{
    for (CCellList* row = piece != nullptr ? piece->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            doc->tableEngine.movePointersToPart(cell, nullptr);
        }
    }
}

// The caret and the selection's other end keep their character when one before them in the
// line goes; one standing at or before it stays where it is.
void KeepCaretOnItsCharacter(FennikDoc* doc, CLine* line, int index)
{
    CCaret& caret = doc->cmdEngine.caret;
    if (caret.status == CCaret::kNone) {
        return;
    }
    if (caret.line == line && caret.column > index) {
        --caret.column;
    }
    if (caret.status == CCaret::kSelection && caret.anchorLine == line && caret.anchorColumn > index) {
        --caret.anchorColumn;
    }
}

// The line holding nothing but the anchor goes with it.
bool IsAnchorOnly(const CLine* line) { return line->getCharNum() == 1; }

}  // namespace

CLine* CTableProc::makeNewTableLinkAndMoveToNextLine(FennikDoc* doc, CLine* line, CFrame* frame, int index)
{
    if (doc == nullptr || line == nullptr || frame == nullptr || index < 1 || index > line->getCharNum() ||
        line->charSets() == nullptr) {
        return nullptr;
    }
    const CCharSet anchor(frame->anchorId(), line->getCharSet(index - 1)->attrId, CCharSet::kAnchor, 0);
    CLine* next = line->getNext();
    const bool endsLine = line->endsWithParagraphMark() || line->haveSoftEnter();
    const bool nextStartsTable = next != nullptr && next->getFirstTable() != nullptr;
    CFrame* holder = line->getFrame();
    CFrame* following = nullptr;
    if (!endsLine && !nextStartsTable && holder != nullptr) {
        if (holder->m_nType == CFrame::kCell) {
            CBCell* part = getNextSplitCell(doc, static_cast<CBCell*>(holder->m_pCell));
            following = part != nullptr ? part->m_pFrame : nullptr;
        } else {
            following = CTextProc::getNextTextFrame(holder);
        }
    }
    // The rest of the line's paragraph on the next line (a line that gave it up takes it back
    // only when next measured) takes the continuation in front of it, in this frame as at the
    // next one's head: a line of its own between them would keep the rest apart on its own line.
    const bool restFollows =
        !endsLine && !nextStartsTable && next != nullptr && holder != nullptr &&
        (next->getFrame() == holder || (following != nullptr && following->getFirstLine() == next));
    CLine* target = nullptr;
    if (restFollows) {
        if (index < line->getCharNum() && CTextProc::moveToNextLine(line, index, next) == nullptr) {
            return nullptr;
        }
        int at = 0;
        while (at < next->getCharNum() && next->getCharSet(at)->isAnchorLink()) {
            const CFrame* object = next->getCharSet(at)->getFrame(doc);
            if (object == nullptr || object->isInline()) {
                break;
            }
            ++at;
        }
        if (next->charSets() == nullptr || next->charSets()->InsertAt(static_cast<uint32_t>(at), anchor) == 0) {
            return nullptr;
        }
        frame->setPage(next->getPage(), kAnchorPageInPlace);
        target = next;
    } else {
        if (line->charSets()->InsertAt(static_cast<uint32_t>(index), anchor) == 0) {
            return nullptr;
        }
        // The anchor goes out again when the move fails or the engine's stop unwinds it: its
        // frame is the caller's to drop.
        try {
            target = CTextProc::moveToNextLine(line, index, nullptr);
        } catch (...) {
            line->charSets()->RemoveAt(static_cast<uint32_t>(index));
            throw;
        }
        if (target == nullptr) {
            line->charSets()->RemoveAt(static_cast<uint32_t>(index));
            return nullptr;
        }
    }
    frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~0x03) | 0x01);
    doc->frameList.insertAtTail(frame);
    target->setStatus(CLine::kAnchors, 1);
    target->setStatus(CLine::kPositionsValid, 0);
    target->setStatus(CLine::kDirty, 1);
    line->setStatus(CLine::kDirty, 1);
    return target;
}

CFrame* CTableProc::removeOneTableLink(FennikDoc* doc, CLine* line, int index, CBTable* piece, CBTable* replacement,
                                       bool keepFrame)
{
    if (doc == nullptr || line == nullptr) {
        return nullptr;
    }
    if (index < 0) {
        for (int i = 0; i < line->getCharNum() && index < 0; ++i) {
            if (TableOfFrame(AnchoredTableFrame(doc, line->getCharSet(i))) == piece) {
                index = i;
            }
        }
    }
    CFrame* frame = index >= 0 ? AnchoredTableFrame(doc, line->getCharSet(index)) : nullptr;
    if (frame == nullptr) {
        return nullptr;
    }
    piece = TableOfFrame(frame);
    RetargetEngineReferences(doc, piece, Successor(doc, piece, replacement));
    CCaret& caret = doc->cmdEngine.caret;
    const uint8_t status = caret.status;
    // Joining a table's pieces is the layout's, not an edit: the document stays as changed as
    // it was (an unedited one, laid out, is saved as a copy of its file).
    const uint8_t modified = doc->drawFlags & FennikDoc::kModified;
    const uint8_t changed = doc->stateFlags & FennikDoc::kChanged;
    const int removed = CTextProc::deleteAnchorLink(doc, line, index);
    doc->drawFlags = static_cast<uint8_t>((doc->drawFlags & ~FennikDoc::kModified) | modified);
    doc->stateFlags = static_cast<uint8_t>((doc->stateFlags & ~FennikDoc::kChanged) | changed);
    if (removed == 0) {
        return nullptr;
    }
    caret.setCaretStatus(status);
    KeepCaretOnItsCharacter(doc, line, index);
    if (doc->anchorCache.line == line) {
        CTextProc::resetAnchorPositionCache(doc);
    }
    if (keepFrame) {
        return frame;
    }
    ForgetCellsOf(doc, piece);
    delete frame;
    return nullptr;
}

CFrame* CTableProc::removeUnlinkAnchorLine(FennikDoc* doc, CLine* line, CBTable* replacement, int deleteMode,
                                           bool keepFrame)
{
    (void)deleteMode;
    if (doc == nullptr || line == nullptr || !IsAnchorOnly(line)) {
        return nullptr;
    }
    CFrame* frame = AnchoredTableFrame(doc, line->getCharSet(0));
    if (frame == nullptr) {
        return nullptr;
    }
    CFrame* kept = removeOneTableLink(doc, line, 0, TableOfFrame(frame), replacement, keepFrame);
    CCharSetArray rest;
    if (line->getCharNum() > 0) {
        CTextProc::pullCharSets(line, 0, line->getCharNum(), &rest);
    }
    CCaret& caret = doc->cmdEngine.caret;
    if (caret.line == line) {
        caret.line = line->getNext() != nullptr ? line->getNext() : line->getPrev();
        caret.column = 0;
    }
    if (caret.anchorLine == line) {
        caret.anchorLine = caret.line;
        caret.anchorColumn = 0;
    }
    CTextProc::deleteOneLine(line);
    return kept;
}
