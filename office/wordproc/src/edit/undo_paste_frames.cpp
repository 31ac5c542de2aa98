// The record of frames just pasted: where each stands, so that undo can take them out
// again as a deletion does and redo put them back.
#include <memory>

#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"
#include "wordproc/undo_frame_info2.h"
#include "wordproc/undo_frame_records.h"

CUndoResetFrame* CUndoEngine::makeUndoPasteNativeFramesData(CCmdEngine* engine)
{
    FennikDoc* doc = engine != nullptr ? engine->document : nullptr;
    CFrameSet* selection = engine != nullptr ? engine->selFrames : nullptr;
    if (doc == nullptr || selection == nullptr || selection->getFirst() == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CUndoResetFrame> record(new CUndoResetFrame());
    if (record == nullptr || (record->entries = new BArray<CUndoFrameInfo2*>()) == nullptr) {
        return nullptr;
    }
    for (CElement* e = selection->getFirst(); e != nullptr; e = selection->getNext(e)) {
        std::unique_ptr<CUndoFrameInfo2> entry(new CUndoFrameInfo2());
        if (entry == nullptr || FillFrameInfo2(*entry, doc, e->frame) == 0 ||
            record->entries->Add(entry.get()) == nullptr) {
            return nullptr;
        }
        entry.release();
    }
    return record.release();
}
