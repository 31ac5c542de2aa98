#include "format_edits.h"

#include <memory>

#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/style_att.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/undo_engine.h"

namespace format_edits {

bool RecordsUndo(int recordUndo) { return recordUndo != 0 && AppStatic().noUndo == 0; }

void StoreOrReset(FennikDoc* doc, int32_t kind, BObject* record)
{
    // The record stays ours until the history has room for it, also when the engine's stop
    // unwinds through the request for that room.
    std::unique_ptr<BObject> held(record);
    if (held != nullptr && doc->undoEngine.storeUndoData(kind, held.get()) != 0) {
        held.release();
        return;
    }
    held.reset();
    doc->undoEngine.resetUndoData();
}

bool FramesOrCellsTargeted(const CCmdEngine& engine)
{
    return (engine.selFrames != nullptr && engine.selFrames->count() > 0) ||
           (engine.getTableEngine() != nullptr && engine.getTableEngine()->hasCellMarking());
}

void MarkForLayout(CLine* first, CLine* last)
{
    for (CLine* l = first; l != nullptr; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
        l->setStatus(CLine::kPositionsValid, 0);
        if (l == last) {
            break;
        }
    }
}

bool IsBulletedParagraph(const CLine* line)
{
    const CLine* first = line->getStartLineOfPara();
    return (first != nullptr ? first : line)->m_nBulletID != 0;
}

CBCell* CellOf(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kCell ? static_cast<CBCell*>(frame->m_pCell) : nullptr;
}

uint16_t AppliedId(FennikDoc* doc, uint16_t id, const CTextAtt& att, uint32_t mask, int step)
{
    CTextAtt changed;
    doc->textAttArray.getAttr(changed, id);
    CTextAtt::setTextAttWithApply(changed, att, mask, step);
    return doc->textAttArray.getAttrID(changed);
}

void AttributeWalk::apply(CLine* line, int from, int to)
{
    const bool bulletsPassOn = (doc->formatFlags & FennikDoc::kBulletMarkToParaMark) != 0;
    for (int i = from; i < to; ++i) {
        CCharSet* c = line->getCharSet(i);
        if (c == nullptr) {
            break;
        }
        if (c->isBulletLink()) {
            c->attrId = AppliedId(doc, c->attrId, att, mask & ~CDlgSetFont::kNotOnBullets, step);
            if (bulletsPassOn) {
                CTextAtt taken;
                doc->textAttArray.getAttr(taken, c->attrId);
                CLine* last = line->getLastLineOfPara();
                (last != nullptr ? last : line)->setCRAttr(doc, taken);
            }
            continue;
        }
        if (bulletsPassOn && c->isCRLink() && IsBulletedParagraph(line)) {
            continue;
        }
        if (c->attrId != lastId || !seen) {
            lastId = c->attrId;
            lastResult = AppliedId(doc, c->attrId, att, mask, step);
            seen = true;
        }
        c->attrId = lastResult;
    }
}

void AttributeWalk::applyToFrame(CFrame* frame)
{
    ForEachLineOf(frame, [&](CLine* l) {
        apply(l, 0, l->getCharNum());
        l->setStatus(CLine::kDirty, 1);
        l->setStatus(CLine::kPositionsValid, 0);
    });
}

bool CaretPlaces::keep(FennikDoc* doc, const CCaret& caret)
{
    selection = caret.status == CCaret::kSelection && caret.anchorLine != nullptr;
    if (caret.line == nullptr || moving.setCharPos(doc, caret.line->getFrame(), caret.line, caret.column) == 0) {
        return false;
    }
    return !selection ||
           anchor.setCharPos(doc, caret.anchorLine->getFrame(), caret.anchorLine, caret.anchorColumn) != 0;
}

bool CaretPlaces::settle(CCaret& caret, CLine* changed) const
{
    if (caret.settleAt(moving, changed) == 0) {
        return false;
    }
    if (selection) {
        caret.selectFrom(anchor);
    }
    return true;
}

}  // namespace format_edits
