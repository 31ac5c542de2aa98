#include "format_edits.h"

#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/undo_engine.h"

namespace format_edits {

bool RecordsUndo(int recordUndo) { return recordUndo != 0 && AppStatic().noUndo == 0; }

void StoreOrReset(FennikDoc* doc, int32_t kind, BObject* record)
{
    if (record != nullptr && doc->undoEngine.storeUndoData(kind, record) != 0) {
        return;
    }
    delete record;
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

bool CaretPlaces::keep(FennikDoc* doc, const CCaret& caret)
{
    selection = caret.status == CCaret::kSelection && caret.anchorLine != nullptr;
    if (caret.line == nullptr || moving.setCharPos(doc, caret.line->getFrame(), caret.line, caret.column) == 0) {
        return false;
    }
    return !selection ||
           anchor.setCharPos(doc, caret.anchorLine->getFrame(), caret.anchorLine, caret.anchorColumn) != 0;
}

void CaretPlaces::settle(CCaret& caret, CLine* changed) const
{
    if (caret.settleAt(moving, changed) != 0 && selection) {
        caret.selectFrom(anchor);
    }
}

}  // namespace format_edits
